#!/usr/bin/env python3
"""UI pictures (bundle "thumb/ui") and the contact icons (loose "Sprite/" pictures).
Usage: gen_ui.py OUT_DIR. Views refer to these as "thumb/ui:<name>"."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import softshapes as S  # noqa: E402
from softshapes import (PLUM, WHITE, PINK, PINK_DEEP, ROSE, PEACH, CORAL, BUTTER, LEMON, MINT,  # noqa: E402
                        MINT_DEEP, SKY, SKY_DEEP, LILAC, LILAC_DEEP, CREAM, WOOD, WOOD_DEEP, GREY,
                        rect, circle, ellipse, path, line, grad, rgrad, star_d, heart_d, cloud_d, shine)

BUTTON_COLOURS = {"pink": (PINK, PINK_DEEP), "mint": (MINT, MINT_DEEP), "sky": (SKY, SKY_DEEP),
                  "lemon": (BUTTER, LEMON), "lilac": (LILAC, LILAC_DEEP), "peach": (PEACH, CORAL),
                  "grey": ("#eeeaf2", GREY)}


def button(top, bottom, w=360, h=120):
    """A pill button with a soft drop edge and gloss; flat sides so it stretches sideways."""
    gid = "g"
    return (grad(gid, top, bottom) +
            rect(6, 14, w - 12, h - 20, (h - 20) / 2, PLUM, PLUM, 0, 'opacity="0.25"') +
            rect(6, 6, w - 12, h - 20, (h - 20) / 2, "url(#g)", PLUM, 6) +
            rect(30, 16, w - 60, (h - 20) * 0.32, (h - 20) * 0.16, WHITE, "none", 0, 'opacity="0.5"'))


def round_button(fill, glyph, size=140):
    """A round icon button: coloured disc, white ring, glyph drawn in a 100x100 box at the centre."""
    c = size / 2
    return (circle(c, c + 5, c - 8, PLUM, "none", 0, 'opacity="0.25"') + circle(c, c, c - 8, fill, PLUM, 6) +
            circle(c, c, c - 20, "none", WHITE, 4, 'opacity="0.6"') +
            '<g transform="translate(%g %g)">%s</g>' % (c - 50, c - 50, glyph) +
            ellipse(c - 22, c - 34, 18, 9, WHITE, "none", 0, 'opacity="0.55"'))


# Glyphs, each in a 100x100 box, white with plum lines so they read on every button colour.
def g_save():
    return (rect(18, 18, 64, 64, 12, WHITE, PLUM, 5) + rect(32, 18, 36, 22, 4, SKY, PLUM, 4) +
            rect(30, 54, 40, 28, 6, PINK, PLUM, 4))


def g_home():
    return path("M14,50 L50,18 L86,50", "none", PLUM, 7) + path("M26,46 L26,84 L74,84 L74,46 L50,26 Z", WHITE, PLUM, 5) + \
        rect(42, 60, 16, 24, 4, PINK_DEEP, PLUM, 4)


def g_back():
    return path("M62,20 L30,50 L62,80", "none", PLUM, 16) + path("M62,20 L30,50 L62,80", "none", WHITE, 7)


def g_dice():
    pips = "".join(circle(x, y, 7, PLUM, "none", 0) for x, y in ((34, 34), (66, 34), (50, 50), (34, 66), (66, 66)))
    return rect(16, 16, 68, 68, 18, WHITE, PLUM, 5) + pips


def g_palette():
    return (path("M50,14 C84,14 92,44 80,56 C70,66 56,56 56,70 C56,84 44,88 34,84 C14,76 10,52 16,38 C22,22 36,14 50,14 Z",
                 WHITE, PLUM, 5) +
            "".join(circle(x, y, 8, c, PLUM, 3) for x, y, c in ((34, 38, PINK_DEEP), (52, 28, LEMON), (70, 38, MINT_DEEP),
                                                                (30, 60, SKY_DEEP))))


def g_note(off=False):
    g = (path("M36,72 L36,24 L76,16 L76,64", "none", PLUM, 7) + ellipse(28, 72, 12, 9, WHITE, PLUM, 5) +
         ellipse(68, 64, 12, 9, WHITE, PLUM, 5))
    if off:
        g += line(16, 16, 86, 86, PLUM, 14) + line(16, 16, 86, 86, ROSE, 7)
    return g


def g_camera():
    return (rect(14, 30, 72, 52, 14, WHITE, PLUM, 5) + rect(34, 20, 30, 14, 5, WHITE, PLUM, 4) +
            circle(50, 56, 16, SKY, PLUM, 5) + circle(72, 42, 4, PINK_DEEP, "none", 0))


def g_trash():
    return (rect(26, 32, 48, 54, 10, WHITE, PLUM, 5) + rect(18, 22, 64, 12, 6, WHITE, PLUM, 5) +
            rect(40, 12, 20, 12, 5, WHITE, PLUM, 4) + line(42, 44, 42, 74, PLUM, 4) + line(58, 44, 58, 74, PLUM, 4))


def g_plus():
    return path("M50,18 L50,82 M18,50 L82,50", "none", PLUM, 20) + path("M50,18 L50,82 M18,50 L82,50", "none", WHITE, 10)


def g_book():
    return (path("M50,24 Q34,14 14,18 L14,80 Q34,76 50,86 Z", WHITE, PLUM, 5) +
            path("M50,24 Q66,14 86,18 L86,80 Q66,76 50,86 Z", WHITE, PLUM, 5) + path(heart_d(32, 46, 9), PINK_DEEP, "none", 0))


def g_menu():
    return "".join(line(22, y, 78, y, PLUM, 14) + line(22, y, 78, y, WHITE, 6) for y in (28, 50, 72))


def g_arrow_down():
    return path("M22,36 L50,66 L78,36", "none", PLUM, 16) + path("M22,36 L50,66 L78,36", "none", WHITE, 7)


def g_close():
    return path("M26,26 L74,74 M74,26 L26,74", "none", PLUM, 18) + path("M26,26 L74,74 M74,26 L26,74", "none", WHITE, 8)


def g_share():
    return (line(30, 50, 70, 28, PLUM, 6) + line(30, 50, 70, 72, PLUM, 6) + circle(30, 50, 12, WHITE, PLUM, 5) +
            circle(70, 28, 12, WHITE, PLUM, 5) + circle(70, 72, 12, WHITE, PLUM, 5))


def g_sticker():
    """A heart sticker with its corner peeling up."""
    return (path(heart_d(48, 50, 36), WHITE, PLUM, 5) + path("M62,70 L80,52 L66,52 Q62,56 62,70 Z", "#f3eef6", PLUM, 4))


def g_heart():
    return path(heart_d(50, 52, 34), WHITE, PLUM, 5)


def g_chat():
    return path("M50,16 C78,16 88,32 88,46 C88,64 70,74 52,74 L32,88 L34,72 C18,68 12,58 12,46 C12,32 24,16 50,16 Z",
                WHITE, PLUM, 5) + "".join(circle(x, 46, 5, PLUM, "none", 0) for x in (34, 50, 66))


def g_game():
    return (rect(12, 30, 76, 44, 22, WHITE, PLUM, 5) + path("M30,44 L30,62 M21,53 L39,53", "none", PLUM, 6) +
            circle(64, 46, 6, PINK_DEEP, "none", 0) + circle(74, 58, 6, SKY_DEEP, "none", 0))


def g_undo(mirror=False):
    """A curved arrow turning back to the left; mirrored it goes forward (redo)."""
    d = "M30,40 L66,40 Q84,40 84,60 Q84,80 64,80 L40,80"
    head = "M42,22 L24,40 L42,58"
    g = path(d, "none", PLUM, 16) + path(head, "none", PLUM, 16) + path(d, "none", WHITE, 7) + path(head, "none", WHITE, 7)
    return '<g transform="translate(100 0) scale(-1 1)">%s</g>' % g if mirror else g


ICONS = {"icon_save": (MINT_DEEP, g_save), "icon_home": (PINK_DEEP, g_home), "icon_back": (SKY_DEEP, g_back),
         "icon_dice": (LILAC_DEEP, g_dice), "icon_palette": (CORAL, g_palette),
         "icon_music_on": (SKY_DEEP, g_note), "icon_music_off": ("#c9c1d3", lambda: g_note(True)),
         "icon_camera": (PINK_DEEP, g_camera), "icon_trash": (CORAL, g_trash), "icon_add": (MINT_DEEP, g_plus),
         "icon_book": (LEMON, g_book), "icon_menu": (LILAC_DEEP, g_menu), "icon_arrow": (SKY_DEEP, g_arrow_down),
         "icon_close": (ROSE, g_close), "icon_share": (MINT_DEEP, g_share), "icon_sticker": (PINK_DEEP, g_sticker),
         "icon_heart": (PINK_DEEP, g_heart),
         "icon_contact": (SKY_DEEP, g_chat), "icon_game": (LEMON, g_game),
         "icon_undo": (LILAC_DEEP, g_undo), "icon_redo": (LILAC_DEEP, lambda: g_undo(True))}


def video_badge():
    return (rect(6, 6, 108, 68, 22, ROSE, PLUM, 5) + path("M48,22 L78,40 L48,58 Z", WHITE, PLUM, 4) +
            rect(20, 14, 40, 10, 5, WHITE, "none", 0, 'opacity="0.45"'))


def lock():
    return (path("M28,44 L28,32 Q28,12 50,12 Q72,12 72,32 L72,44", "none", PLUM, 14) +
            path("M28,44 L28,32 Q28,12 50,12 Q72,12 72,32 L72,44", "none", GREY, 6) +
            rect(16, 42, 68, 50, 14, LEMON, PLUM, 5) + circle(50, 62, 7, PLUM, "none", 0) + rect(47, 62, 6, 16, 3, PLUM, "none", 0))


def lock_open():
    """The lock with its shackle swung open: the category is drawn at random."""
    return (path("M72,44 L72,30 Q72,10 90,10", "none", PLUM, 14) + path("M72,44 L72,30 Q72,10 90,10", "none", GREY, 6) +
            rect(16, 42, 68, 50, 14, "#f3eef6", PLUM, 5) + circle(50, 62, 7, PLUM, "none", 0) +
            rect(47, 62, 6, 16, 3, PLUM, "none", 0))


def star(lit):
    fill, edge = (LEMON, PLUM) if lit else ("#e7e1ec", "#b8aec2")
    return path(star_d(60, 64, 54, 0.5), fill, edge, 6) + (shine(34, 34, 22, 14, 0.7) if lit else "")


def gift():
    return (rect(30, 110, 180, 120, 16, PINK, PLUM, 6) + rect(16, 80, 208, 48, 16, PINK_DEEP, PLUM, 6) +
            rect(104, 80, 32, 150, 0, LEMON, PLUM, 5) +
            path("M120,80 Q60,10 52,48 Q52,80 120,80 Q188,80 188,48 Q180,10 120,80 Z", LEMON, PLUM, 6) +
            shine(40, 120, 30, 60, 0.45))


def rays(size=800, n=12):
    c = size / 2
    out = rgrad("rg", WHITE, WHITE, 0.9, 0)
    for i in range(n):
        a = i * 2 * math.pi / n
        b = a + math.pi / n * 0.8
        out += path("M%g,%g L%g,%g L%g,%g Z" % (c, c, c + c * math.cos(a), c + c * math.sin(a), c + c * math.cos(b),
                                               c + c * math.sin(b)), "url(#rg)", "none", 0)
    return out


def glow(size=400):
    c = size / 2
    return (rgrad("gl", "#fffbe0", LEMON, 1, 0) + circle(c, c, c, "url(#gl)", "none", 0) +
            "".join(path(star_d(c + 120 * math.cos(a), c + 120 * math.sin(a), 18, 0.3, 4), WHITE, "none", 0)
                    for a in (0.6, 2.4, 4.2)))


def airdrop():
    """The parachute gift that falls across the dress screen."""
    canopy = path("M20,160 Q20,20 150,20 Q280,20 280,160 Q245,140 215,160 Q182,140 150,160 Q118,140 85,160 Q55,140 20,160 Z",
                  PINK, PLUM, 6)
    stripes = path("M150,20 Q110,80 85,160 M150,20 Q190,80 215,160", "none", WHITE, 6)
    cords = "".join(line(x, 160, 150 + (x - 150) * 0.3, 270, PLUM, 3) for x in (20, 85, 215, 280))
    box = (rect(90, 260, 120, 100, 14, LEMON, PLUM, 6) + rect(140, 260, 20, 100, 0, PINK_DEEP, PLUM, 4) +
           path("M150,262 Q118,226 110,246 Q110,262 150,262 Q190,262 190,246 Q182,226 150,262 Z", PINK_DEEP, PLUM, 4))
    return canopy + stripes + cords + box + shine(60, 50, 60, 26, 0.55)


def cloud(w=400, h=200):
    return path(cloud_d(14, 20, w - 28, h - 34), WHITE, "#d9c8e6", 6)


def panel(w, h, fill=CREAM, edge=PINK_DEEP, r=56):
    """A window panel: uniform border and flat fill so nine-slicing keeps the corners."""
    return (rect(8, 16, w - 16, h - 24, r, PLUM, PLUM, 0, 'opacity="0.2"') + rect(8, 8, w - 16, h - 24, r, fill, PLUM, 6) +
            rect(26, 26, w - 52, h - 60, r - 18, "none", edge, 5, 'stroke-dasharray="18 14" opacity="0.7"'))


# Deep enough that the white titles on it read at 4.5 : 1 and more.
BERRY = "#b23a6c"


def title_ribbon(w=600, h=140):
    return (path("M10,50 L90,50 L70,85 L90,120 L10,120 Z", PINK_DEEP, PLUM, 6) +
            path("M590,50 L510,50 L530,85 L510,120 L590,120 Z", PINK_DEEP, PLUM, 6) +
            rect(60, 20, 480, 90, 30, BERRY, PLUM, 6) + rect(90, 28, 420, 14, 7, WHITE, "none", 0, 'opacity="0.3"'))


def toast_bg(w=720, h=140):
    return rect(6, 6, w - 12, h - 12, (h - 12) / 2, PLUM, WHITE, 6, 'fill-opacity="0.85"')


def bar(w, h, fill, edge):
    r = h / 2 - 3
    return rect(3, 3, w - 6, h - 6, r, fill, edge, 5) + rect(h / 2, 8, w - h, (h - 16) * 0.35, 4, WHITE, "none", 0,
                                                             'opacity="0.5"')


def slider_handle():
    return circle(40, 42, 32, PLUM, "none", 0, 'opacity="0.2"') + circle(40, 38, 32, WHITE, PLUM, 6) + \
        path(heart_d(40, 40, 14), PINK_DEEP, "none", 0)


# A selected tab or frame stands 3 : 1 and more against the unselected ones and the panel.
SELECTED_RING = "#c92f63"


def tab(selected, w=200, h=120):
    fill, edge = (WHITE, SELECTED_RING) if selected else (PINK, PLUM)
    return (path("M6,%g L6,40 Q6,8 38,8 L%g,8 Q%g,8 %g,40 L%g,%g" % (h, w - 38, w - 6, w - 6, w - 6, h), fill, edge, 6))


def logo(w=860, h=320):
    """The title "Atelier": chunky outlined lettering with a heart and sparkles."""
    word = ('<g transform="rotate(-4 %g %g)">' % (w / 2, h / 2) +
            S.text(w / 2 + 10, 218, "Atelier", 170, PLUM, PLUM, 30) +
            S.text(w / 2, 208, "Atelier", 170, PINK, PLUM, 22) +
            '</g>')
    deco = (path(heart_d(760, 70, 40), PINK_DEEP, PLUM, 6) + path(star_d(90, 70, 40, 0.4, 4), LEMON, PLUM, 5) +
            path(star_d(800, 260, 26, 0.4, 4), WHITE, PLUM, 4) + path(star_d(60, 250, 22, 0.4, 4), SKY, PLUM, 4))
    return path(cloud_d(80, 90, 700, 210), CREAM, "#f5d6e3", 6) + word + deco


def new_badge():
    return rect(6, 6, 108, 52, 26, CORAL, PLUM, 5) + S.text(60, 46, "NEW", 30, WHITE, PLUM, 6)


def check():
    return circle(40, 40, 34, MINT_DEEP, PLUM, 5) + path("M22,42 L36,56 L60,28", "none", WHITE, 9)


def sparkle():
    return path(star_d(40, 40, 36, 0.25, 4), WHITE, "none", 0) + path(star_d(40, 40, 18, 0.3, 4), BUTTER, "none", 0)


def item_frame(selected):
    ring = SELECTED_RING if selected else "#e5d9ea"
    return rect(8, 8, 184, 184, 36, CREAM, ring, 8 if selected else 6)


# Contact icons: the row icons of the contact panel (loose pictures under "Sprite/").
def c_mail():
    return (rect(14, 30, 92, 64, 14, WHITE, PLUM, 5) + path("M16,34 L60,68 L104,34", "none", PLUM, 5) +
            path(heart_d(60, 80, 10), PINK_DEEP, "none", 0))


def c_web():
    return (circle(60, 60, 44, WHITE, PLUM, 5) + ellipse(60, 60, 18, 44, "none", PLUM, 4) + line(16, 60, 104, 60, PLUM, 4) +
            path("M24,38 Q60,48 96,38 M24,82 Q60,72 96,82", "none", PLUM, 4))


def c_group():
    return (circle(42, 46, 16, WHITE, PLUM, 5) + circle(80, 46, 16, WHITE, PLUM, 5) +
            path("M14,96 Q42,60 70,96 Z", WHITE, PLUM, 5) + path("M52,96 Q80,60 108,96 Z", WHITE, PLUM, 5))


def c_video():
    return rect(12, 26, 96, 68, 20, WHITE, PLUM, 5) + path("M50,42 L78,60 L50,78 Z", ROSE, PLUM, 4)


def c_news():
    return (path("M20,44 L70,24 L70,96 L20,76 Z", WHITE, PLUM, 5) + rect(70, 40, 18, 40, 8, WHITE, PLUM, 5) +
            path("M94,44 Q106,60 94,76", "none", PLUM, 5) + rect(26, 74, 16, 26, 6, WHITE, PLUM, 4))


CONTACT = {"contact_mail": (CORAL, c_mail), "contact_web": (SKY_DEEP, c_web), "contact_group": (MINT_DEEP, c_group),
           "contact_video": (PINK_DEEP, c_video), "contact_news": (LILAC_DEEP, c_news)}


# The application icon: a hanger over a little dress on a pink tile, drawn in a 256 box.
APP_ICON_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)


def app_icon():
    tile = (grad("tile", "#ffd6e6", PINK) +
            rect(12, 16, 232, 232, 56, PLUM, "none", 0, 'opacity="0.25"') +
            rect(12, 10, 232, 232, 56, "url(#tile)", PLUM, 8))
    hanger = (path("M128,40 C128,28 146,28 146,40 C146,50 128,52 128,62", "none", PLUM, 8) +
              path("M54,96 L128,62 L202,96 Z", "none", PLUM, 9))
    dress = (path("M104,96 L152,96 L160,128 L196,210 L60,210 L96,128 Z", MINT, PLUM, 8) +
             path("M96,128 L160,128", "none", PLUM, 6) +
             circle(128, 112, 7, WHITE, PLUM, 4))
    return tile + hanger + dress + shine(70, 52, 30, 16, 0.55) + path(heart_d(196, 176, 22), PINK_DEEP, PLUM, 5)


def build(out_dir):
    m = S.Manifest(out_dir)

    def ui(name, w, h, body):
        m.add("ui_" + name, "thumb/ui", name, w, h, body)

    for cname, (top, bottom) in BUTTON_COLOURS.items():
        ui("btn_" + cname, 360, 120, button(top, bottom))
        ui("btn_small_" + cname, 220, 100, button(top, bottom, 220, 100))
    for name, (fill, glyph) in ICONS.items():
        ui(name, 140, 140, round_button(fill, glyph()))
    ui("badge_video", 120, 80, video_badge())
    ui("badge_new", 120, 64, new_badge())
    ui("lock", 100, 100, lock())
    ui("lock_open", 100, 100, lock_open())
    ui("star_on", 120, 120, star(True))
    ui("star_off", 120, 120, star(False))
    ui("gift", 240, 240, gift())
    ui("rays", 800, 800, rays())
    ui("glow", 400, 400, glow())
    ui("airdrop", 300, 370, airdrop())
    ui("cloud", 400, 200, cloud())
    ui("sparkle", 80, 80, sparkle())
    ui("check", 80, 80, check())
    ui("heart", 120, 120, path(heart_d(60, 62, 48), PINK_DEEP, PLUM, 6) + shine(26, 30, 26, 16, 0.6))
    ui("toast_bg", 720, 140, toast_bg())
    ui("panel_window", 720, 960, panel(720, 960))
    ui("panel_dialog", 640, 420, panel(640, 420, WHITE, SKY_DEEP))
    ui("panel_list", 1000, 560, panel(1000, 560, "#fff3f7", PINK, 44))
    ui("title_ribbon", 600, 140, title_ribbon())
    ui("bar_back", 600, 44, bar(600, 44, "#f0e6f2", PLUM))
    ui("bar_fill", 600, 44, bar(600, 44, PINK_DEEP, PLUM))
    ui("slider_track", 560, 30, bar(560, 30, LILAC, PLUM))
    ui("slider_handle", 80, 80, slider_handle())
    ui("tab_on", 200, 120, tab(True))
    ui("tab_off", 200, 120, tab(False))
    ui("item_frame_on", 200, 200, item_frame(True))
    ui("item_frame_off", 200, 200, item_frame(False))
    ui("logo", 860, 320, logo())
    ui("dim", 16, 16, '<rect width="16" height="16" fill="%s" opacity="0.55"/>' % PLUM)
    for size in APP_ICON_SIZES:
        m.add("app_icon_%d" % size, "res:Sprite/AppIcon_%d" % size, "AppIcon_%d" % size, size, size, app_icon(),
              view=(256, 256))
    for name, (fill, glyph) in CONTACT.items():
        m.add("sprite_" + name, "res:Sprite/" + name, name, 120, 120,
              circle(60, 60, 56, fill, "none", 0) + '<g transform="translate(10 10) scale(0.833)">%s</g>' % glyph())
    m.write()


if __name__ == "__main__":
    build(S.out_dir_from_args())
