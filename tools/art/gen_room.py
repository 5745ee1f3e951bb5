#!/usr/bin/env python3
"""Room art: backgrounds, furniture and decorations, speech bubbles, lettering, thumbnails
and tab icons. Usage: gen_room.py OUT_DIR [--tables DIR] (DIR gets deploy_room.txt and
roomfilepath.txt)."""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from softshapes import *  # noqa: E402,F401,F403
import softshapes as S  # noqa: E402

# Room categories (value, picName, lockTab); the picName is both the tab icon in
# "roomcommon" and the thumbnail bundle of the category.
CATEGORIES = [(1, "roombody", 0), (2, "roombg", 0), (3, "roomdecorate", 0),
              (4, "roomchat", 0), (5, "roomword", 1)]
BG, DECO, CHAT, WORD = 2, 3, 4, 5
FIRST_ID = {BG: 20001, DECO: 30001, CHAT: 40001, WORD: 50001}
W, H = 1080, 1920
TILE = 256


# ---------------------------------------------------------------- backgrounds
def wall_floor(wall_top, wall_bottom, floor, floor_line, horizon=1380, extra_wall="",
               extra_floor=""):
    """A room corner: gradient wall, skirting board, floor with planks."""
    planks = "".join(line(0, y, W, y, floor_line, 4) for y in range(horizon + 90, H, 110))
    return (grad("wall", wall_top, wall_bottom) + grad("floor", floor, floor_line) +
            '<rect width="%d" height="%d" fill="url(#wall)"/>' % (W, horizon) + extra_wall +
            '<rect y="%d" width="%d" height="%d" fill="url(#floor)"/>' % (horizon, W, H - horizon) +
            planks + extra_floor +
            '<rect y="%d" width="%d" height="34" fill="%s"/>' % (horizon - 30, W, CREAM) +
            line(0, horizon - 30, W, horizon - 30, PLUM, 5) + line(0, horizon + 4, W, horizon + 4, PLUM, 5))


def stripes(color, step=120, width=48, op=0.35, bottom=1380):
    return "".join('<rect x="%d" width="%d" height="%d" fill="%s" opacity="%g"/>'
                   % (x, width, bottom, color, op) for x in range(0, W, step))


def dots(color, step=150, r=14, op=0.45, bottom=1350):
    out = []
    for j, y in enumerate(range(70, bottom, step)):
        for x in range(75 if j % 2 else 0, W + 80, step):
            out.append('<circle cx="%d" cy="%d" r="%d" fill="%s" opacity="%g"/>' % (x, y, r, color, op))
    return "".join(out)


def hearts(color, step=170, s=22, op=0.4, bottom=1350):
    out = []
    for j, y in enumerate(range(90, bottom, step)):
        for x in range(85 if j % 2 else 0, W + 90, step):
            out.append('<path d="%s" fill="%s" opacity="%g"/>' % (heart_d(x, y, s), color, op))
    return "".join(out)


def window(x, y, w, h, sky_top=SKY, sky_bottom=WHITE, night=False):
    g = grad("win%d" % x, sky_top, sky_bottom)
    inner = ('<rect x="%g" y="%g" width="%g" height="%g" rx="40" fill="url(#win%d)"/>'
             % (x, y, w, h, x))
    if night:
        inner += "".join('<path d="%s" fill="%s"/>' % (star_d(x + w * fx, y + h * fy, 14), LEMON)
                         for fx, fy in ((.2, .25), (.7, .2), (.45, .6), (.8, .7), (.25, .8)))
        inner += circle(x + w * 0.68, y + h * 0.38, 42, LEMON, PLUM, 4)
        inner += circle(x + w * 0.68 + 22, y + h * 0.38 - 12, 36, sky_top, "none", 0)
    else:
        inner += '<path d="%s" fill="#fff" opacity="0.9"/>' % cloud_d(x + w * .12, y + h * .25, w * .4, h * .14)
        inner += '<path d="%s" fill="#fff" opacity="0.8"/>' % cloud_d(x + w * .5, y + h * .55, w * .35, h * .12)
    frame = (rect(x, y, w, h, 40, "none", PLUM, 8) + line(x + w / 2, y, x + w / 2, y + h, PLUM, 7) +
             line(x, y + h / 2, x + w, y + h / 2, PLUM, 7))
    sill = rect(x - 30, y + h - 6, w + 60, 34, 14, CREAM)
    return g + inner + frame + sill


def curtain(x, y, w, h, color):
    d = "M%g,%g L%g,%g Q%g,%g %g,%g Q%g,%g %g,%g Z" % (
        x, y, x + w, y, x + w * 0.35, y + h * 0.5, x + w * 0.6, y + h,
        x + w * 0.1, y + h * 0.9, x, y + h)
    return path(d, color, PLUM, 5)


def bg_bedroom():
    w = window(300, 330, 480, 560)
    return wall_floor(PINK, "#ffe3ec", WOOD, WOOD_DEEP,
                      extra_wall=stripes(WHITE) + w + curtain(240, 300, 130, 640, PINK_DEEP) +
                      '<g transform="translate(1080,0) scale(-1,1)">%s</g>' % curtain(240, 300, 130, 640, PINK_DEEP) +
                      rect(220, 280, 640, 26, 13, WOOD_DEEP, PLUM, 5),
                      extra_floor=ellipse(540, 1690, 420, 120, LILAC, PLUM, 5, 'opacity="0.9"'))


def bg_living():
    art = rect(150, 420, 220, 280, 20, CREAM) + '<path d="%s" fill="%s"/>' % (heart_d(260, 560, 60), PINK_DEEP)
    art2 = rect(700, 380, 240, 200, 20, CREAM) + circle(760, 450, 30, LEMON, PLUM, 4) + path(
        "M715,560 L790,480 L850,540 L890,500 L925,560 Z", MINT_DEEP, PLUM, 4)
    return wall_floor(MINT, "#eafaf2", WOOD, WOOD_DEEP, extra_wall=dots(WHITE) + art + art2)


def bg_night():
    stars = "".join('<path d="%s" fill="%s" opacity="0.8"/>' % (star_d(x, y, 12), BUTTER)
                    for x, y in ((120, 160), (900, 240), (640, 120), (200, 1000), (960, 900), (420, 1120),
                                 (80, 620), (1000, 560)))
    return wall_floor("#9b86d6", LILAC, "#c3b1e8", "#a58fd6",
                      extra_wall=stars + window(300, 330, 480, 560, "#3f3566", "#7d6bb8", night=True))


def bg_garden():
    sky = grad("sky", "#9fd7ff", "#e8f6ff")
    clouds = "".join('<path d="%s" fill="#fff" stroke="%s" stroke-width="4" opacity="0.95"/>'
                     % (cloud_d(x, y, w, w * 0.45), "#d7ecfb")
                     for x, y, w in ((80, 260, 300), (650, 180, 340), (420, 620, 240)))
    sun = circle(880, 620, 90, LEMON, "#ffc94d", 8)
    hills = (path("M-20,1300 Q300,1080 620,1280 T1100,1240 L1100,1940 L-20,1940 Z", "#bfeccd", PLUM, 5) +
             path("M-20,1520 Q360,1360 760,1500 T1100,1460 L1100,1940 L-20,1940 Z", "#9fdcb6", PLUM, 5))
    flowers = "".join(circle(x, y, 18, c, PLUM, 4) + circle(x, y, 7, LEMON, "none", 0)
                      for x, y, c in ((140, 1640, PINK), (330, 1760, WHITE), (610, 1690, PINK_DEEP),
                                      (820, 1800, LILAC), (960, 1620, WHITE), (460, 1580, PEACH)))
    return (sky + '<rect width="%d" height="%d" fill="url(#sky)"/>' % (W, H) + sun + clouds + hills + flowers)


def bg_kitchen():
    tiles = "".join('<rect x="%d" y="%d" width="118" height="118" rx="12" fill="#fff" opacity="0.45"/>'
                    % (x, y) for x in range(6, W, 135) for y in range(760, 1350, 135))
    checker = "".join('<rect x="%d" y="%d" width="135" height="135" fill="%s" opacity="0.55"/>'
                      % (x, y, WHITE) for i, x in enumerate(range(0, W, 135))
                      for j, y in enumerate(range(1380, H, 135)) if (i + j) % 2 == 0)
    shelf = rect(160, 520, 760, 30, 12, WOOD_DEEP) + "".join(
        rect(x, 420, 80, 100, 24, c) for x, c in ((220, PINK), (340, MINT), (460, SKY), (580, LEMON), (700, LILAC)))
    return wall_floor(BUTTER, "#fff8dc", "#ffd0c0", CORAL, extra_wall=tiles + shelf, extra_floor=checker)


def bg_cafe():
    awning = "".join(path("M%d,0 L%d,0 L%d,190 Q%d,240 %d,190 Z" % (x, x + 120, x + 120, x + 60, x), c, PLUM, 5)
                     for x, c in zip(range(0, W, 120), [PINK_DEEP, WHITE] * 5))
    counter = rect(-10, 1100, 1100, 300, 0, WOOD, PLUM, 6) + rect(-10, 1080, 1100, 50, 20, CREAM)
    cakes = "".join(rect(x, 980, 110, 100, 30, c) + circle(x + 55, 970, 16, ROSE, PLUM, 4)
                    for x, c in ((160, PINK), (470, BUTTER), (780, MINT)))
    return wall_floor(PEACH, "#fff0e6", "#d9a882", "#b88462",
                      extra_wall=hearts(WHITE) + awning + counter + cakes)


def bg_beach():
    sky = grad("sky", "#ffd6e6", "#cfeeff")
    sea = grad("sea", "#8fd3f4", "#bfe9fb")
    waves = "".join(path("M0,%d Q135,%d 270,%d T540,%d T810,%d T1080,%d" % (y, y - 26, y, y, y, y),
                         "none", WHITE, 8) for y in (1120, 1220, 1320))
    sun = circle(540, 920, 170, "#fff3b0", "#ffd77a", 8)
    sand = path("M-20,1400 Q540,1300 1100,1400 L1100,1940 L-20,1940 Z", "#ffe9bf", PLUM, 6)
    shells = "".join('<path d="%s" fill="%s" stroke="%s" stroke-width="4"/>' % (star_d(x, y, 34, 0.45), c, PLUM)
                     for x, y, c in ((200, 1700, CORAL), (860, 1760, PINK_DEEP), (560, 1620, LEMON)))
    return (sky + sea + '<rect width="%d" height="%d" fill="url(#sky)"/>' % (W, 1000) + sun +
            '<rect y="1000" width="%d" height="500" fill="url(#sea)"/>' % W + waves + sand + shells)


def bg_candy():
    sky = grad("sky", LILAC, "#ffe6f0")
    rainbow = "".join('<path d="M%d,1300 A%d,%d 0 0 1 %d,1300" fill="none" stroke="%s" stroke-width="56"/>'
                      % (540 - r, r, r, 540 + r, c)
                      for r, c in ((460, "#ffb3c7"), (404, "#ffd3a8"), (348, "#fff0a8"), (292, "#c9f2c6"),
                                   (236, "#bfe3ff"), (180, "#dcc8ff")))
    clouds = (path(cloud_d(20, 1180, 300, 160), WHITE, PLUM, 5) + path(cloud_d(760, 1180, 300, 160), WHITE, PLUM, 5))
    ground = path("M-20,1360 Q540,1250 1100,1360 L1100,1940 L-20,1940 Z", PINK, PLUM, 6)
    lollies = "".join(line(x, 1640, x, 1470, WOOD_DEEP, 10) + circle(x, 1440, 60, c, PLUM, 6) +
                      '<path d="M%d,1440 m-30,0 a30,30 0 1 1 30,30" fill="none" stroke="#fff" stroke-width="10"/>' % x
                      for x, c in ((180, MINT_DEEP), (900, SKY_DEEP)))
    return sky + '<rect width="%d" height="%d" fill="url(#sky)"/>' % (W, H) + rainbow + clouds + ground + lollies


def tile(base, motif):
    return '<rect width="%d" height="%d" fill="%s"/>' % (TILE, TILE, base) + motif


def tile_hearts():
    return tile(PINK, '<path d="%s" fill="#fff" opacity="0.7"/>' % heart_d(64, 64, 26) +
                '<path d="%s" fill="%s" opacity="0.6"/>' % (heart_d(192, 192, 26), PINK_DEEP))


def tile_dots():
    return tile(MINT, "".join(circle(x, y, 16, WHITE, "none", 0, 'opacity="0.75"')
                              for x, y in ((64, 64), (192, 192), (192, 64), (64, 192))))


def tile_stars():
    return tile(LILAC, '<path d="%s" fill="%s"/>' % (star_d(64, 64, 30), BUTTER) +
                '<path d="%s" fill="#fff" opacity="0.8"/>' % star_d(192, 192, 22) +
                circle(192, 60, 6, WHITE, "none", 0) + circle(60, 196, 6, WHITE, "none", 0))


def tile_gingham():
    band = 'fill="%s" opacity="0.45"' % SKY_DEEP
    return tile(WHITE, '<rect x="0" y="0" width="128" height="256" %s/>' % band +
                '<rect x="0" y="0" width="256" height="128" %s/>' % band)


BACKGROUNDS = [(bg_bedroom, False), (bg_living, False), (bg_night, False), (bg_garden, False),
               (bg_kitchen, False), (bg_cafe, False), (bg_beach, False), (bg_candy, False),
               (tile_hearts, True), (tile_dots, True), (tile_stars, True), (tile_gingham, True)]


# ---------------------------------------------------------------- furniture
def legs(x1, x2, y, h, c=WOOD_DEEP):
    return rect(x1, y, 22, h, 8, c) + rect(x2 - 22, y, 22, h, 8, c)


def f_bed():
    return 520, 400, (rect(20, 60, 60, 320, 26, WOOD) + rect(440, 140, 60, 240, 26, WOOD) +
                      rect(40, 200, 440, 130, 36, WHITE) + rect(150, 190, 340, 150, 40, PINK) +
                      '<path d="%s" fill="%s" opacity="0.5"/>' % (heart_d(320, 262, 28), WHITE) +
                      rect(80, 150, 120, 70, 30, CREAM) + shine(190, 200, 200, 20))


def f_sofa():
    return 560, 360, (rect(60, 40, 440, 200, 60, MINT) + rect(10, 150, 110, 180, 46, MINT) +
                      rect(440, 150, 110, 180, 46, MINT) + rect(100, 190, 360, 110, 36, "#dcf7ea") +
                      legs(70, 490, 320, 30) + shine(120, 70, 200, 30))


def f_armchair():
    return 360, 380, (rect(60, 30, 240, 220, 70, LILAC) + rect(10, 150, 90, 180, 40, LILAC) +
                      rect(260, 150, 90, 180, 40, LILAC) + rect(90, 200, 180, 100, 30, "#f0e8fc") +
                      legs(50, 310, 320, 40) + shine(100, 60, 120, 28))


def f_table():
    return 440, 300, (ellipse(220, 70, 200, 50, WOOD) + rect(190, 100, 60, 160, 16, WOOD_DEEP) +
                      ellipse(220, 270, 110, 24, WOOD_DEEP) + shine(110, 48, 140, 16, 0.4))


def f_chair():
    return 240, 380, (rect(40, 20, 160, 170, 50, PEACH) + rect(20, 180, 200, 50, 20, WOOD) +
                      legs(30, 210, 225, 140) + path(heart_d(120, 100, 30), CORAL, PLUM, 4))


def f_floorlamp():
    return 240, 560, (path("M40,160 L80,20 L160,20 L200,160 Z", BUTTER) + rect(108, 160, 24, 340, 10, GREY) +
                      ellipse(120, 520, 80, 24, GREY) + shine(80, 40, 40, 80, 0.5))


def f_desklamp():
    return 240, 280, (path("M40,110 Q120,-10 200,110 Z", PINK) + line(120, 110, 120, 230, PLUM, 14) +
                      line(120, 110, 120, 230, GREY, 6) + ellipse(120, 245, 70, 20, PINK_DEEP))


def f_bookshelf():
    books = ""
    for row, y in enumerate((60, 200, 340)):
        x = 40
        for k, (bw, c) in enumerate(((40, PINK_DEEP), (50, SKY_DEEP), (36, LEMON), (46, MINT_DEEP), (40, LILAC_DEEP))):
            hh = 100 - ((k + row) % 3) * 12
            books += rect(x, y + 110 - hh, bw, hh, 8, c, PLUM, 4)
            x += bw + 8
    return 360, 500, (rect(20, 20, 320, 460, 26, WOOD) + rect(40, 40, 280, 420, 14, "#f7dcc2", PLUM, 4) +
                      books + "".join(rect(30, y, 300, 16, 8, WOOD_DEEP, PLUM, 4) for y in (170, 310)))


def f_wardrobe():
    return 380, 600, (rect(20, 20, 340, 540, 40, LILAC) + line(190, 40, 190, 540) +
                      circle(165, 300, 12, LEMON, PLUM, 4) + circle(215, 300, 12, LEMON, PLUM, 4) +
                      path(heart_d(105, 140, 34), PINK, PLUM, 4) + path(heart_d(275, 140, 34), PINK, PLUM, 4) +
                      legs(40, 340, 555, 36) + shine(50, 60, 40, 120, 0.45))


def f_dresser():
    drawers = "".join(rect(60, y, 320, 90, 22, CREAM) + circle(220, y + 45, 12, PINK_DEEP, PLUM, 4)
                      for y in (90, 200))
    return 440, 360, (rect(30, 60, 380, 260, 36, PEACH) + drawers + legs(50, 390, 315, 36) +
                      rect(170, 10, 100, 56, 20, MINT) + circle(220, 14, 20, PINK, PLUM, 4))


def f_mirror():
    return 300, 460, (ellipse(150, 190, 120, 170, PINK) + ellipse(150, 190, 90, 138, SKY, PLUM, 4) +
                      '<path d="M100,120 L150,80 M95,170 L170,100" stroke="#fff" stroke-width="14" stroke-linecap="round"/>' +
                      rect(110, 360, 80, 80, 24, PINK) + path(heart_d(150, 30, 24), ROSE, PLUM, 4))


def f_rug():
    return 600, 260, (ellipse(300, 130, 280, 110, SKY) + ellipse(300, 130, 210, 76, WHITE, SKY_DEEP, 6) +
                      ellipse(300, 130, 130, 42, PINK, SKY_DEEP, 6))


def f_plant():
    leaves = "".join(path("M150,230 Q%g,%g %g,%g Q%g,%g 150,230 Z" % (150 + dx * 0.3, 150 + dy * 0.3, 150 + dx, 230 + dy,
                                                                   150 + dx * 0.9, 230 + dy * 0.4), MINT_DEEP, PLUM, 5)
                     for dx, dy in ((-110, -120), (-40, -200), (50, -190), (120, -110), (0, -140)))
    return 300, 420, (leaves + path("M80,240 L220,240 L200,400 L100,400 Z", CORAL) + rect(70, 230, 160, 36, 14, PEACH))


def f_cactus():
    return 240, 360, (rect(90, 60, 64, 220, 32, MINT_DEEP) + rect(40, 120, 40, 90, 20, MINT_DEEP) +
                      rect(164, 100, 40, 80, 20, MINT_DEEP) + line(80, 190, 92, 190) + line(152, 160, 164, 160) +
                      circle(122, 56, 18, PINK_DEEP, PLUM, 4) + path("M50,270 L190,270 L175,350 L65,350 Z", PINK) +
                      circle(106, 150, 4, WHITE, "none", 0) + circle(130, 200, 4, WHITE, "none", 0))


def f_vase():
    fl = "".join(line(150, 200, x, y, MINT_DEEP, 7) + circle(x, y, 28, c, PLUM, 5) + circle(x, y, 10, LEMON, "none", 0)
                 for x, y, c in ((90, 80, PINK), (150, 50, WHITE), (212, 90, LILAC)))
    return 300, 400, fl + path("M95,200 Q60,300 110,380 L190,380 Q240,300 205,200 Z", SKY) + shine(110, 240, 26, 70, 0.5)


def f_window():
    return 420, 480, window(40, 30, 340, 400)


def f_frame():
    return 300, 260, (rect(20, 20, 260, 220, 26, WOOD) + rect(50, 50, 200, 160, 12, SKY, PLUM, 4) +
                      path("M50,210 L120,120 L170,170 L200,140 L250,210 Z", MINT_DEEP, PLUM, 4) +
                      circle(205, 90, 18, LEMON, PLUM, 4))


def f_clock():
    return 280, 280, (circle(140, 140, 118, PINK) + circle(140, 140, 90, CREAM, PLUM, 4) +
                      line(140, 140, 140, 80, PLUM, 8) + line(140, 140, 185, 160, PLUM, 8) +
                      "".join(circle(140 + 72 * math.cos(a * math.pi / 2), 140 + 72 * math.sin(a * math.pi / 2), 7,
                                     PLUM, "none", 0) for a in range(4)))


def face(cx, cy, s=1.0):
    return (circle(cx - 22 * s, cy, 7 * s, PLUM, "none", 0) + circle(cx + 22 * s, cy, 7 * s, PLUM, "none", 0) +
            path("M%g,%g Q%g,%g %g,%g" % (cx - 10 * s, cy + 14 * s, cx, cy + 24 * s, cx + 10 * s, cy + 14 * s),
                 "none", PLUM, 4) +
            ellipse(cx - 38 * s, cy + 16 * s, 12 * s, 7 * s, PINK_DEEP, "none", 0, 'opacity="0.6"') +
            ellipse(cx + 38 * s, cy + 16 * s, 12 * s, 7 * s, PINK_DEEP, "none", 0, 'opacity="0.6"'))


def f_teddy():
    c = WOOD
    return 320, 360, (circle(80, 70, 44, c) + circle(240, 70, 44, c) + ellipse(160, 270, 110, 90, c) +
                      circle(160, 140, 100, c) + ellipse(160, 175, 40, 28, CREAM, PLUM, 4) + face(160, 135) +
                      path(heart_d(160, 270, 30), PINK, PLUM, 4))


def f_bunny():
    c = WHITE
    return 300, 400, (ellipse(105, 90, 32, 90, c) + ellipse(195, 90, 32, 90, c) + ellipse(105, 95, 12, 60, PINK, "none", 0) +
                      ellipse(195, 95, 12, 60, PINK, "none", 0) + ellipse(150, 320, 100, 76, c) +
                      circle(150, 210, 92, c) + face(150, 210))


def f_cake():
    return 320, 360, (ellipse(160, 330, 150, 24, WHITE) + rect(40, 190, 240, 130, 40, PINK) +
                      rect(70, 100, 180, 100, 34, CREAM) +
                      path("M70,140 Q100,170 130,140 Q160,170 190,140 Q220,170 250,140", "none", PINK_DEEP, 8) +
                      rect(150, 40, 20, 60, 8, SKY) + path("M160,4 Q176,24 160,40 Q144,24 160,4 Z", LEMON, PLUM, 4) +
                      "".join(circle(x, 250, 10, ROSE, "none", 0) for x in (90, 160, 230)))


def f_cupcake():
    return 240, 300, (path("M50,160 L190,160 L170,280 L70,280 Z", SKY) +
                      path(cloud_d(30, 60, 180, 110), PINK) + circle(120, 50, 20, ROSE, PLUM, 4) +
                      "".join(line(x, 175, x - 6, 265, SKY_DEEP, 5) for x in (95, 125, 155)))


def f_teapot():
    handle = "M72,120 Q8,128 22,182 Q34,222 78,204"
    return 340, 280, (path("M236,140 Q296,128 306,52 Q318,46 330,54 Q316,176 246,196 Z", MINT) +
                      path(handle, "none", PLUM, 22) + path(handle, "none", MINT, 10) +
                      ellipse(160, 170, 110, 90, MINT) + ellipse(160, 90, 60, 18, "#dcf7ea") + circle(160, 64, 14, PINK, PLUM, 4) +
                      path(heart_d(160, 175, 28), WHITE, "none", 0) + shine(90, 120, 40, 60, 0.5))


def f_cup():
    return 240, 220, (path("M170,80 Q230,80 225,130 Q220,170 170,160", "none", PLUM, 12) +
                      path("M40,60 L180,60 Q180,190 110,190 Q40,190 40,60 Z", PEACH) + ellipse(110, 60, 70, 16, "#b07c5c") +
                      ellipse(120, 200, 100, 14, WHITE) + path("M90,30 Q80,10 95,0 M125,30 Q115,10 130,0", "none", GREY, 5))


def f_balloons():
    out = ""
    for x, y, c in ((100, 110, PINK_DEEP), (200, 80, SKY_DEEP), (150, 170, LEMON)):
        out += path("M%g,%g Q%g,%g 150,460" % (x, y + 70, x + 20, y + 200), "none", PLUM, 3)
    for x, y, c in ((100, 110, PINK_DEEP), (200, 80, SKY_DEEP), (150, 170, LEMON)):
        out += ellipse(x, y, 58, 72, c) + shine(x - 34, y - 46, 22, 32, 0.6)
    return 300, 480, out


def f_gift():
    return 280, 300, (rect(30, 120, 220, 160, 20, PINK) + rect(16, 90, 248, 56, 18, PINK_DEEP) +
                      rect(124, 90, 32, 190, 0, LEMON, PLUM, 4) +
                      path("M140,90 Q80,20 70,60 Q70,90 140,90 Q200,90 210,60 Q200,20 140,90 Z", LEMON, PLUM, 5))


def f_candle():
    return 160, 300, (rect(45, 110, 70, 170, 20, BUTTER) + ellipse(80, 280, 70, 14, CREAM) +
                      path("M80,20 Q110,60 80,100 Q50,60 80,20 Z", "#ffb347", PLUM, 4) +
                      path("M80,50 Q92,72 80,92 Q68,72 80,50 Z", LEMON, "none", 0) + line(80, 100, 80, 112, PLUM, 4))


def f_bunting():
    flags = "".join(path("M%d,%d L%d,%d L%d,%d Z" % (x, 40 + sag, x + 80, 42 + sag, x + 40, 140 + sag), c, PLUM, 4)
                    for x, sag, c in ((30, 0, PINK_DEEP), (120, 18, LEMON), (210, 26, MINT_DEEP), (300, 26, SKY_DEEP),
                                      (390, 18, LILAC_DEEP), (480, 0, CORAL)))
    return 600, 200, path("M20,40 Q300,90 580,40", "none", PLUM, 5) + flags


def f_fairylights():
    bulbs = "".join(ellipse(x, 60 + 40 * math.sin(x / 90.0) + 30, 16, 22, c, PLUM, 4)
                    for x, c in zip(range(50, 600, 70), [LEMON, PINK, MINT, SKY, LILAC, PEACH, LEMON, PINK]))
    wire = path("M10,60 " + " ".join("L%d,%d" % (x, 60 + 40 * math.sin(x / 90.0) + 10) for x in range(10, 620, 20)),
                "none", PLUM, 4)
    return 620, 160, wire + bulbs


def f_cushion():
    return 260, 220, rect(20, 30, 220, 160, 60, SKY) + path(heart_d(130, 112, 40), WHITE, "none", 0) + shine(50, 50, 60, 20)


def f_heartpillow():
    return 280, 260, path(heart_d(140, 140, 120), PINK_DEEP) + shine(60, 70, 50, 30) + face(140, 120, 0.8)


def f_fishbowl():
    return 300, 300, (circle(150, 160, 120, "#dff3ff") + path("M40,180 Q150,150 260,180 Q250,270 150,280 Q50,270 40,180 Z",
                                                             SKY, "none", 0, 'opacity="0.8"') +
                      ellipse(150, 48, 70, 16, WHITE) + path("M120,200 Q150,170 180,200 Q150,230 120,200 Z M180,200 L205,182 L205,218 Z",
                                                            CORAL, PLUM, 4) + shine(70, 90, 30, 50, 0.7))


def f_cat():
    return 300, 320, (path("M230,270 Q300,240 280,170", "none", PLUM, 22) + path("M230,270 Q300,240 280,170", "none", PEACH, 12) +
                      ellipse(150, 250, 100, 60, PEACH) + path("M70,80 L90,10 L130,60 Z M230,80 L210,10 L170,60 Z", PEACH) +
                      circle(150, 120, 90, PEACH) + face(150, 120) +
                      line(60, 130, 20, 120, PLUM, 3) + line(240, 130, 280, 120, PLUM, 3))


def f_tv():
    return 380, 340, (rect(30, 40, 320, 230, 40, LILAC) + rect(60, 70, 200, 170, 24, SKY, PLUM, 4) +
                      circle(300, 110, 14, PINK_DEEP, PLUM, 4) + circle(300, 160, 14, LEMON, PLUM, 4) +
                      line(140, 40, 100, 0) + line(180, 40, 220, 0) + legs(60, 320, 268, 50) +
                      path(heart_d(160, 155, 30), WHITE, "none", 0, 'opacity="0.7"'))


def f_beanbag():
    return 360, 300, (path("M40,260 Q10,120 120,60 Q200,20 260,80 Q350,150 330,260 Q180,300 40,260 Z", LEMON) +
                      path("M110,170 Q180,200 260,170", "none", PLUM, 5) + shine(120, 90, 60, 26))


def f_stool():
    return 220, 260, ellipse(110, 50, 90, 30, PINK) + legs(40, 180, 60, 180) + rect(50, 160, 120, 16, 8, WOOD_DEEP, PLUM, 4)


def f_piano():
    keys = "".join(rect(60 + i * 34, 170, 34, 70, 4, WHITE, PLUM, 3) for i in range(8))
    blacks = "".join(rect(84 + i * 34, 170, 20, 40, 4, PLUM, PLUM, 2) for i in (0, 1, 3, 4, 5))
    return 420, 380, (rect(40, 30, 340, 220, 30, SKY) + keys + blacks + legs(60, 360, 248, 110) +
                      path(heart_d(210, 95, 30), WHITE, "none", 0))


def f_bathtub():
    bubbles = "".join(circle(x, y, r, WHITE, SKY_DEEP, 4) for x, y, r in ((120, 110, 40), (180, 80, 46), (250, 105, 42),
                                                                         (320, 90, 36), (370, 120, 30)))
    return 480, 320, (bubbles + rect(30, 130, 420, 140, 60, WHITE) + rect(30, 130, 420, 40, 20, SKY) +
                      legs(70, 410, 262, 40) + path("M40,130 L40,40 Q40,20 70,20 L90,20", "none", GREY, 10))


def f_rainbowlamp():
    arcs = "".join('<path d="M%d,220 A%d,%d 0 0 1 %d,220" fill="none" stroke="%s" stroke-width="24"/>'
                   % (160 - r, r, r, 160 + r, c) for r, c in ((120, "#ffb3c7"), (96, "#ffe0a8"), (72, "#c9f2c6"), (48, "#bfe3ff")))
    return 320, 280, ('<path d="M28,220 A132,132 0 0 1 292,220" fill="none" stroke="%s" stroke-width="6"/>' % PLUM +
                      arcs + rect(20, 216, 280, 40, 20, CREAM))


def f_starpillow():
    return 260, 260, path(star_d(130, 138, 120, 0.55), LEMON) + face(130, 140, 0.7)


def f_moonlamp():
    return 280, 320, (path("M200,40 A110,110 0 1 0 210,240 A90,90 0 1 1 200,40 Z", BUTTER) +
                      line(140, 240, 140, 290) + ellipse(140, 292, 70, 18, LILAC) +
                      path(star_d(210, 110, 20), LEMON, PLUM, 4))


FURNITURE = [f_bed, f_sofa, f_armchair, f_table, f_chair, f_floorlamp, f_desklamp, f_bookshelf, f_wardrobe,
             f_dresser, f_mirror, f_rug, f_plant, f_cactus, f_vase, f_window, f_frame, f_clock, f_teddy, f_bunny,
             f_cake, f_cupcake, f_teapot, f_cup, f_balloons, f_gift, f_candle, f_bunting, f_fairylights, f_cushion,
             f_heartpillow, f_fishbowl, f_cat, f_tv, f_beanbag, f_stool, f_piano, f_bathtub, f_rainbowlamp,
             f_starpillow, f_moonlamp]


# ---------------------------------------------------------------- speech bubbles
# Each bubble keeps a clear, flat area at its centre for the player's text.
def b_round():
    return 520, 380, path("M260,30 C410,30 500,100 500,170 C500,250 410,300 300,300 L230,370 L230,296 "
                          "C110,285 20,240 20,170 C20,100 110,30 260,30 Z", WHITE)


def b_cloud():
    return 540, 400, (path(cloud_d(30, 40, 480, 250), WHITE) + circle(120, 330, 22, WHITE) + circle(80, 375, 13, WHITE))


def b_rect():
    return 540, 360, path("M60,20 L480,20 Q520,20 520,60 L520,240 Q520,280 480,280 L340,280 L380,345 L260,280 "
                          "L60,280 Q20,280 20,240 L20,60 Q20,20 60,20 Z", PINK)


def b_heart():
    return 500, 460, path(heart_d(250, 230, 220), "#ffe4ee") + path(heart_d(250, 230, 190), "none", PINK_DEEP, 4,
                                                                    'stroke-dasharray="14 12"')


def b_shout():
    return 560, 460, path(star_d(280, 230, 260, 0.78, 14, -90), BUTTER)


def b_oval():
    return 540, 360, (ellipse(270, 160, 250, 140, MINT) + path("M380,270 Q420,320 470,340 Q400,330 330,290 Z", MINT) +
                      ellipse(270, 160, 220, 112, "none", WHITE, 5, 'stroke-dasharray="2 16"'))


def b_scroll():
    return 580, 300, (path("M70,50 L510,50 L510,250 L70,250 Z", CREAM) +
                      rect(20, 30, 80, 240, 40, PEACH) + rect(480, 30, 80, 240, 40, PEACH))


def b_double():
    return 560, 400, (path("M110,330 L150,250 L200,300 Z", SKY) + ellipse(300, 180, 240, 150, SKY) +
                      ellipse(300, 180, 205, 118, WHITE, "none", 0))


def b_think():
    return 520, 420, (ellipse(280, 170, 220, 140, LILAC) + ellipse(280, 170, 190, 112, "#f4eefc", "none", 0) +
                      circle(110, 330, 28, LILAC) + circle(70, 390, 16, LILAC))


def b_star():
    return 480, 480, (path(star_d(240, 250, 230, 0.62), "#fff6c8") +
                      circle(240, 260, 110, "#fffbe6", "none", 0))


BUBBLES = [b_round, b_cloud, b_rect, b_heart, b_shout, b_oval, b_scroll, b_double, b_think, b_star]


# ---------------------------------------------------------------- lettering
def letter_word(word, fill, size=150, w=560, h=260, tilt=-6):
    body = ('<g transform="rotate(%g %g %g)">' % (tilt, w / 2, h / 2) +
            S.text(w / 2 + 8, h / 2 + size * 0.36 + 8, word, size, PLUM, PLUM, 22) +
            S.text(w / 2, h / 2 + size * 0.36, word, size, fill, PLUM, 16) +
            '</g>')
    return w, h, body


def w_star():
    return 300, 300, path(star_d(150, 158, 130, 0.5), LEMON, PLUM, 10) + shine(95, 90, 40, 26, 0.7)


def w_heart():
    return 300, 280, path(heart_d(150, 150, 120), PINK_DEEP, PLUM, 10) + shine(70, 80, 50, 30, 0.7)


def w_sparkles():
    return 320, 300, (path(star_d(130, 160, 110, 0.28, 4), BUTTER, PLUM, 8) +
                      path(star_d(250, 70, 50, 0.3, 4), WHITE, PLUM, 6) + path(star_d(260, 240, 36, 0.3, 4), PINK, PLUM, 6))


LETTERING = [lambda: letter_word("LOVE", PINK_DEEP), lambda: letter_word("Hi!", SKY_DEEP, 170, 420),
             w_star, lambda: letter_word("Sweet", PINK, 140, 600), lambda: letter_word("Party", LEMON, 140, 600, tilt=5),
             lambda: letter_word("Cute", MINT_DEEP, 150, 500), lambda: letter_word("Wow", CORAL, 160, 520, tilt=4),
             lambda: letter_word("Yay!", LILAC_DEEP, 150, 520), lambda: letter_word("Happy", LEMON, 130, 600),
             lambda: letter_word("XOXO", ROSE, 130, 560, tilt=3), w_heart, lambda: letter_word("Dream", SKY, 130, 600, tilt=-4),
             w_sparkles]


# ---------------------------------------------------------------- tab icons
def tab_icon(kind):
    """Tab icons for "roomcommon" (120x120), one per room category."""
    if kind == 1:  # saved dolls: a little doll head
        body = (path("M20,116 Q60,60 100,116 Z", PINK) + circle(60, 52, 34, "#ffe8d6") +
                path("M26,52 Q28,14 60,14 Q92,14 94,52 Q80,30 60,34 Q40,30 26,52 Z", WOOD, PLUM, 5) +
                circle(48, 56, 4, PLUM, "none", 0) + circle(72, 56, 4, PLUM, "none", 0))
    elif kind == 2:  # backgrounds: a landscape picture
        body = (rect(12, 20, 96, 80, 16, SKY) + circle(84, 44, 10, LEMON, PLUM, 4) +
                path("M14,92 L46,56 L70,80 L86,66 L106,92 Z", MINT_DEEP, PLUM, 4))
    elif kind == 3:  # furniture: a sofa
        return 120, 120, f_sofa()[2].join(['<g transform="translate(4,22) scale(0.2)">', '</g>'])
    elif kind == 4:  # speech bubbles
        body = path("M60,16 C96,16 110,36 110,54 C110,76 90,90 66,90 L44,108 L46,88 C26,84 10,72 10,54 "
                    "C10,36 26,16 60,16 Z", WHITE) + "".join(circle(x, 54, 6, PLUM, "none", 0) for x in (40, 60, 80))
    else:  # lettering
        body = S.text(60, 86, "Aa", 64, PINK_DEEP, PLUM, 10)
    return 120, 120, body


# ---------------------------------------------------------------- output
def build(out_dir, tables_dir=None):
    m = Manifest(out_dir)
    rows = []

    def add_row(rid, cat, repeat=False, unlock=False, new=False):
        rows.append({"ID": rid, "stringID": str(rid), "categoryId": cat, "isRepeat": repeat,
                     "isNew": new, "isUnlock": unlock, "aminType": False})

    for k, (fn, repeat) in enumerate(BACKGROUNDS):
        rid = FIRST_ID[BG] + k
        body = fn()
        size = (TILE, TILE) if repeat else (W, H)
        m.add("bg_%d" % rid, "item/%d" % rid, str(rid), size[0], size[1], body)
        if repeat:  # the catalogue card shows the tile repeated, as the room will
            tiles = "".join('<svg x="%d" y="%d" width="%d" height="%d">%s</svg>' % (x, y, TILE, TILE, body)
                            for x in (0, TILE) for y in (0, TILE))
            card = S.thumb(2 * TILE, 2 * TILE, tiles, ring=LILAC)
        else:
            card = S.thumb(W, W, '<svg y="0" width="%d" height="%d" viewBox="0 %d %d %d">%s</svg>'
                           % (W, W, (H - W) // 2 + 200, W, W, body), ring=LILAC, pad=16)
        m.add("bg_%d_thumb" % rid, "thumb/roombg", str(rid), 200, 200, card)
        add_row(rid, BG, repeat, unlock=k in (5, 7, 11), new=k == 7)

    groups = [(DECO, FURNITURE, "deco", PINK), (CHAT, BUBBLES, "chat", SKY), (WORD, LETTERING, "word", BUTTER)]
    for cat, fns, tag, ring in groups:
        pic = dict((c, p) for c, p, _ in CATEGORIES)[cat]
        for k, fn in enumerate(fns):
            rid = FIRST_ID[cat] + k
            w, h, body = fn()
            m.add("%s_%d" % (tag, rid), "item/%d" % rid, str(rid), w, h, body)
            m.add("%s_%d_thumb" % (tag, rid), "thumb/" + pic, str(rid), 200, 200, S.thumb(w, h, body, ring=ring))
            add_row(rid, cat, unlock=(k % 6 == 5), new=(k >= len(fns) - 2))

    for cat, pic, _ in CATEGORIES:
        w, h, body = tab_icon(cat)
        m.add("tab_%s" % pic, "thumb/roomcommon", pic, w, h, body)
    m.write()

    if tables_dir:
        write_table(os.path.join(tables_dir, "deploy_room.txt"), rows)
        write_table(os.path.join(tables_dir, "roomfilepath.txt"),
                    [{"ID": c, "stringID": p, "path": "thumb/" + p, "DeleteID": 0, "picName": p, "lockTab": lock}
                     for c, p, lock in CATEGORIES])


def write_table(fname, rows):
    """Line-per-record table: "[" line, one record a line, "]" line."""
    lines = ["["] + [json.dumps(r, ensure_ascii=False) + ("," if i < len(rows) - 1 else "")
                     for i, r in enumerate(rows)] + ["]"]
    with open(fname, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    args = sys.argv[1:]
    tables = None
    if "--tables" in args:
        i = args.index("--tables")
        tables = S.checked_out_dir(args[i + 1] if i + 1 < len(args) else "")
        del args[i:i + 2]
    if args:
        build(S.out_dir_from_args(args), tables)
    elif tables:
        import tempfile
        with tempfile.TemporaryDirectory() as tmp:
            build(tmp, tables)
    else:
        S.out_dir_from_args(args)
