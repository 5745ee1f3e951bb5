"""Hair, face and head decorations, bags, wings and necklaces drawn to the doll's frame."""
import math

from artlib import (OUTLINE, circle, ellipse, path, tube, group, mix, lighten, darken, star_points,
                    heart_path, mirror_x)
from dress_body import HEAD, EYES, CHEEKS, HAND

HAIR_NEUTRAL = "#fbf7f2"   # near white: the game tints hair with the chosen colour
HAIR_SHADE = "#e4d9d2"

# Fringe edges, right to left across the forehead, as (x, y) points.
FRINGES = {
    "straight": [(770, 470), (700, 500), (620, 495), (540, 500), (460, 495), (380, 500), (310, 470)],
    "side": [(770, 430), (700, 420), (620, 450), (540, 500), (460, 540), (380, 560), (310, 520)],
    "parted": [(770, 520), (690, 470), (600, 420), (540, 380), (480, 420), (390, 470), (310, 520)],
    "curly": [(770, 470), (720, 510), (660, 470), (600, 510), (540, 470), (480, 510), (420, 470), (360, 510),
              (310, 470)],
    "ahoge": [(770, 480), (690, 510), (610, 480), (540, 510), (470, 480), (390, 510), (310, 480)],
    "pixie": [(780, 540), (720, 450), (640, 470), (580, 430), (500, 470), (430, 440), (300, 540)],
    "curtain": [(770, 560), (680, 470), (580, 420), (540, 440), (500, 420), (400, 470), (310, 560)],
    "hime": [(770, 480), (700, 485), (620, 485), (540, 485), (460, 485), (380, 485), (310, 480)],
    "mbang": [(770, 470), (690, 520), (620, 450), (540, 520), (460, 450), (390, 520), (310, 470)],
    "swoop": [(770, 560), (720, 470), (640, 430), (560, 430), (480, 460), (400, 520), (310, 600)],
}


def _smooth(points):
    """Path text through points using midpoint quadratic curves (continues an open path)."""
    d = " L %d %d" % points[0]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        d += " Q %d %d %d %d" % (x0, y0, (x0 + x1) / 2, (y0 + y1) / 2)
    return d + " L %d %d" % points[-1]


def _pointed(points):
    """Fringe with pointed strands: straight to each tip, curved up between tips."""
    d = " L %d %d" % points[0]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        mx, my = (x0 + x1) / 2, min(y0, y1) - 40
        d += " Q %d %d %d %d" % (mx, my + 30, x1, y1)
    return d


def front_hair(doc, look, color=HAIR_NEUTRAL):
    k = look["kind"]
    f = doc.grad(color, 0.5)
    edge = _smooth(FRINGES[k]) if k in ("curly",) else _pointed(FRINGES[k])
    d = "M 290 600 C 268 360 420 262 540 262 C 660 262 812 360 790 600 L 780 600" + edge + " L 300 600 Z"
    out = [path(d, fill=f)]
    locks = {"hime": 800, "curtain": 760, "side": 720, "straight": 720, "mbang": 740}
    if k in locks:
        y = locks[k]
        for side_d in ("M 296 480 Q 270 620 300 %d Q 330 %d 345 %d Q 340 600 350 500 Z" % (y, y + 20, y - 20),):
            out += [path(side_d, fill=f), path(mirror_x(side_d), fill=f)]
    if k == "ahoge":
        out.append(path("M 540 268 Q 520 200 580 180 Q 560 220 560 268", fill=f))
    if k == "curly":
        for x in (330, 750):
            out.append(circle(x, 560, 34, f))
    strands = [path("M %d 300 Q %d 380 %d 440" % (x, x + (x - 540) * 0.1, x + (x - 540) * 0.15),
                    stroke=HAIR_SHADE if color == HAIR_NEUTRAL else darken(color, 0.25), sw=6)
               for x in (450, 540, 630)]
    return out + strands


def front_hair_light(doc, look):
    return [path("M 380 360 Q 540 300 700 360", stroke="#ffffff", sw=26, opacity="0.85",
                 stroke_dasharray="70 28"),
            circle(660, 332, 10, "#ffffff", stroke="none", opacity="0.9")]


def back_hair(doc, look, color=HAIR_NEUTRAL):
    k = look["kind"]
    f = doc.grad(color, 0.45)
    head = "M 270 620 C 230 330 420 240 540 240 C 660 240 850 330 810 620 Q 540 700 270 620 Z"
    out = []
    if k in ("long", "wavy"):
        if k == "long":
            d = "M 290 470 C 220 800 230 1120 270 1260 Q 540 1300 810 1260 C 850 1120 860 800 790 470 Z"
        else:
            wave = " ".join("Q %d %d %d %d" % (840 + (20 if i % 2 else -20), 560 + 120 * i + 60, 820, 560 + 120 * (i + 1))
                            for i in range(6))
            d = "M 300 460 C 650 420 780 420 790 460 L 820 560 %s Q 540 1340 260 1280 " % wave
            d += " ".join("Q %d %d %d %d" % (240 + (20 if i % 2 else -20), 1280 - 120 * i - 60, 260, 1280 - 120 * (i + 1))
                          for i in range(6)) + " Z"
        out.append(path(d, fill=f))
    elif k == "twintail":
        for side in (1, -1):
            d = "M 330 420 C 170 520 130 900 210 1160 Q 260 1200 280 1120 C 250 900 300 640 380 470 Z"
            out.append(path(d if side == 1 else mirror_x(d), fill=f))
        out += [circle(340, 430, 22, "#ff9fb4"), circle(740, 430, 22, "#ff9fb4")]
    elif k == "bun":
        out += [circle(380, 300, 90, f), circle(700, 300, 90, f)]
    elif k == "bob":
        out.append(path("M 262 480 C 240 700 240 820 300 850 Q 540 880 780 850 C 840 820 840 700 818 480 Z", fill=f))
    elif k == "ponytail":
        out.append(path("M 700 330 C 900 300 940 700 860 1000 Q 830 1040 820 990 C 850 760 820 520 680 420 Z", fill=f))
        out.append(circle(705, 370, 26, "#b8ddff"))
    elif k == "braids":
        for x in (300, 780):
            for i in range(7):
                out.append(ellipse(x + (6 if i % 2 else -6), 640 + 70 * i, 40, 44, f))
            out.append(circle(x, 1150, 20, "#ff9fb4"))
    elif k == "sidetail":
        d = "M 320 400 C 140 460 110 900 200 1080 Q 250 1110 260 1050 C 230 860 280 600 380 470 Z"
        out.append(path(d, fill=f))
        out.append(circle(345, 420, 24, "#c4f0d8"))
    elif k == "fluffy":
        for x, y in ((300, 480), (262, 620), (280, 760), (340, 870), (430, 930), (540, 950), (650, 930),
                     (740, 870), (800, 760), (818, 620), (780, 480)):
            out.append(circle(x, y, 92, f))
    out.append(path(head, fill=f))
    return out


def back_hair_light(doc, look):
    k = look["kind"]
    out = [path("M 340 420 Q 360 560 330 640", stroke="#ffffff", sw=18, opacity="0.7"),
           path("M 740 420 Q 720 560 750 640", stroke="#ffffff", sw=18, opacity="0.7")]
    if k in ("long", "wavy"):
        out += [path("M 300 800 Q 290 1000 310 1180", stroke="#ffffff", sw=16, opacity="0.6"),
                path("M 780 800 Q 790 1000 770 1180", stroke="#ffffff", sw=16, opacity="0.6")]
    elif k in ("twintail", "sidetail"):
        out.append(path("M 230 700 Q 200 880 230 1040", stroke="#ffffff", sw=16, opacity="0.6"))
    elif k == "bun":
        out += [circle(360, 270, 22, "#ffffff", stroke="none", opacity="0.7"),
                circle(680, 270, 22, "#ffffff", stroke="none", opacity="0.7")]
    elif k == "ponytail":
        out.append(path("M 860 600 Q 880 760 850 900", stroke="#ffffff", sw=16, opacity="0.6"))
    elif k == "braids":
        out += [path("M 290 700 L 290 1060", stroke="#ffffff", sw=10, opacity="0.6", stroke_dasharray="30 40")]
    return out


def face_dress(doc, look):
    k, c1 = look["kind"], look["c1"]
    out = []
    if k == "glasses":
        for x, y in EYES:
            out.append(circle(x, y, 74, "#ffffff", stroke=c1, sw=12, fill_opacity="0.18"))
        out.append(path("M 522 600 Q 540 588 558 600", stroke=c1, sw=10))
    elif k == "heartshades":
        for x, y in EYES:
            out.append(path(heart_path(x, y + 4, 78), fill=c1, sw=8, fill_opacity="0.85"))
            out.append(ellipse(x - 28, y - 22, 16, 10, "#ffffff", stroke="none", opacity="0.8"))
        out.append(path("M 520 590 Q 540 578 560 590", sw=9))
    elif k == "freckles":
        for x, y in CHEEKS:
            for dx, dy in ((-20, -6), (0, 8), (20, -6), (8, -20)):
                out.append(circle(x + dx, y + dy, 6, "#c98b5a", stroke="none"))
    elif k == "stickers":
        for x, y in CHEEKS:
            out.append(path(star_points(x, y, 28, 12), fill=doc.grad(c1, 0.4), sw=5))
    elif k == "monocle":
        x, y = EYES[1]
        out += [circle(x, y, 76, "#ffffff", stroke=c1, sw=12, fill_opacity="0.2"),
                path("M %d %d Q %d %d %d %d" % (x + 70, y + 30, x + 120, y + 160, x + 60, y + 260), stroke=c1, sw=5)]
    elif k == "blush":
        for x, y in CHEEKS:
            out += [ellipse(x, y, 54, 30, c1, stroke="none", opacity="0.55"),
                    path("M %d %d L %d %d M %d %d L %d %d M %d %d L %d %d" %
                         (x - 24, y + 8, x - 14, y - 8, x - 4, y + 8, x + 6, y - 8, x + 16, y + 8, x + 26, y - 8),
                         stroke=darken(c1, 0.2), sw=4)]
    elif k == "starpaint":
        x, y = CHEEKS[1]
        out += [path(star_points(x + 6, y - 10, 30, 13), fill=doc.grad(c1, 0.3), sw=5),
                path(star_points(x - 36, y + 24, 14, 6), fill="#ffe08a", sw=4)]
    elif k == "candypaint":
        x, y = CHEEKS[0]
        out += [path(heart_path(x, y, 28), fill=doc.grad(c1, 0.3), sw=5),
                path(heart_path(CHEEKS[1][0], y, 20), fill="#b8ddff", sw=4)]
    return out


def head_dress(doc, look, frame=0):
    k, c1, c2 = look["kind"], look["c1"], look["c2"] or "#ffffff"
    f = doc.grad(c1, 0.4)
    out = []
    if k == "bow":
        x, y = 680, 330
        out += [path("M %d %d Q %d %d %d %d Q %d %d %d %d Z" % (x, y, x - 90, y - 80, x - 100, y + 10, x - 90, y + 70,
                                                                 x, y), fill=f),
                path("M %d %d Q %d %d %d %d Q %d %d %d %d Z" % (x, y, x + 90, y - 80, x + 100, y + 10, x + 90, y + 70,
                                                                 x, y), fill=f),
                circle(x, y, 26, f)]
        if look.get("dots"):
            out += [circle(x - 55, y - 5, 8, "#ffffff", stroke="none"), circle(x + 55, y - 5, 8, "#ffffff", stroke="none")]
    elif k == "headband":
        out += [path("M 300 470 C 320 300 450 268 540 268 C 630 268 760 300 780 470", stroke=OUTLINE, sw=44),
                path("M 300 470 C 320 300 450 268 540 268 C 630 268 760 300 780 470", stroke=c1, sw=30),
                path(heart_path(660, 300, 26), fill=c2)]
    elif k == "catears":
        for d in ("M 330 380 L 340 190 L 470 300 Z", "M 360 350 L 365 240 L 440 305 Z"):
            fill = f if "190" in d else c2
            out += [path(d, fill=fill), path(mirror_x(d), fill=fill)]
    elif k == "beret":
        out += [path("M 330 380 Q 320 240 540 230 Q 770 240 760 360 Q 540 320 330 380 Z", fill=f),
                path("M 540 232 L 548 200", sw=12)]
    elif k == "starclip":
        out.append(path(star_points(690, 390, 52, 22), fill=f))
        sparkles = [(760, 320), (630, 330), (740, 450)]
        if frame:
            x, y = sparkles[frame % 3]
            out.append(path(star_points(x, y, 24, 6, 4), fill="#ffffff", sw=4))
            out.append(path(star_points(690, 390, 30, 12), fill="#ffffff", stroke="none", opacity="0.6"))
    elif k == "crown":
        d = "M 430 320 L 410 200 L 480 260 L 540 180 L 600 260 L 670 200 L 650 320 Q 540 300 430 320 Z"
        out += [path(d, fill=f), circle(540, 250, 16, c2), circle(470, 290, 10, c2), circle(610, 290, 10, c2)]
    elif k == "sailorhat":
        out += [path("M 400 330 Q 380 250 540 240 Q 700 250 680 330 Q 540 300 400 330 Z", fill=f),
                path("M 390 330 Q 540 290 690 330", stroke=c2, sw=20)]
    elif k == "flowers":
        for i in range(7):
            a = math.radians(200 + i * 23.3)
            x, y = 540 + 255 * math.cos(a), 540 + 255 * math.sin(a)
            col = c1 if i % 2 == 0 else c2
            for j in range(5):
                b = math.radians(j * 72)
                out.append(circle(x + 20 * math.cos(b), y + 20 * math.sin(b), 18, col, sw=4))
            out.append(circle(x, y, 10, "#ffe08a", sw=3))
    elif k == "witch":
        out += [path("M 300 380 Q 540 300 780 380 Q 800 410 760 410 Q 540 360 320 410 Q 280 410 300 380 Z", fill=f),
                path("M 400 370 Q 500 200 560 60 Q 600 40 620 90 Q 640 200 680 360 Q 540 330 400 370 Z", fill=f),
                path("M 410 350 Q 540 320 670 345", stroke=c2, sw=22), path(star_points(600, 200, 26, 11), fill=c2, sw=4)]
    elif k == "cap":
        out += [path("M 320 400 Q 320 230 540 225 Q 760 230 760 400 Q 540 360 320 400 Z", fill=f),
                path("M 320 400 Q 540 360 760 400 Q 800 440 740 440 Q 540 410 340 440 Q 280 440 320 400 Z", fill=c2),
                circle(540, 228, 14, c2)]
    return out


def _held_handle(cx, top, half_w):
    """Handle arc rising through the hand."""
    hx, hy = HAND
    return "M %d %d Q %d %d %d %d" % (cx - half_w, top, hx, hy - 90, cx + half_w, top)


def bag(doc, look, frame=0):
    k, c1, c2 = look["kind"], look["c1"], look["c2"] or "#ffffff"
    hx, hy = HAND
    f = doc.grad(c1, 0.4)
    out = []
    if k in ("handbag", "tote", "heart", "shell", "basket", "candy"):
        top = hy + 50
        out.append(path(_held_handle(hx, top, 50 if k != "tote" else 70), stroke=OUTLINE, sw=20))
        out.append(path(_held_handle(hx, top, 50 if k != "tote" else 70), stroke=lighten(c1, 0.2) if k != "basket"
                        else c1, sw=9))
    if k == "handbag":
        out += [rect_path(hx - 80, hy + 46, 160, 120, 30, f), path("M %d %d L %d %d" % (hx - 80, hy + 90, hx + 80, hy + 90),
                sw=5), circle(hx, hy + 92, 12, "#ffe08a", sw=4)]
    elif k == "tote":
        out += [path("M %d %d L %d %d L %d %d L %d %d Z" % (hx - 90, hy + 46, hx + 90, hy + 46, hx + 80, hy + 220,
                                                             hx - 80, hy + 220), fill=f),
                path(heart_path(hx, hy + 130, 26), fill="#ffffff", sw=5)]
    elif k == "heart":
        out += [path(heart_path(hx, hy + 120, 80), fill=f), ellipse(hx - 30, hy + 90, 14, 9, "#ffffff", stroke="none")]
    elif k == "basket":
        out += [path("M %d %d L %d %d Q %d %d %d %d Z" % (hx - 90, hy + 60, hx + 90, hy + 60, hx, hy + 230, hx - 90,
                                                           hy + 60), fill=f)]
        for i in range(3):
            x = hx - 50 + 50 * i
            out += [path(heart_path(x, hy + 60, 24), fill=c2, sw=5), circle(x, hy + 40, 6, "#8fd49a", sw=3)]
        out.append(path("M %d %d L %d %d" % (hx - 70, hy + 120, hx + 70, hy + 120), sw=5, stroke=darken(c1, 0.3)))
    elif k == "shell":
        out.append(path("M %d %d Q %d %d %d %d Q %d %d %d %d Z" % (hx - 90, hy + 160, hx, hy - 10, hx + 90, hy + 160,
                                                                    hx, hy + 200, hx - 90, hy + 160), fill=f))
        for dx in (-50, -25, 0, 25, 50):
            out.append(path("M %d %d L %d %d" % (hx, hy + 185, hx + dx * 1.5, hy + 70), sw=4))
    elif k == "candy":
        out += [path("M %d %d Q %d %d %d %d Q %d %d %d %d Z" % (hx - 85, hy + 60, hx - 100, hy + 220, hx, hy + 220,
                                                                 hx + 100, hy + 220, hx + 85, hy + 60), fill=f),
                path("M %d %d L %d %d L %d %d Z" % (hx - 40, hy + 120, hx - 20, hy + 150, hx - 60, hy + 150),
                     fill=OUTLINE, stroke="none"),
                path("M %d %d L %d %d L %d %d Z" % (hx + 40, hy + 120, hx + 20, hy + 150, hx + 60, hy + 150),
                     fill=OUTLINE, stroke="none"),
                path("M %d %d Q %d %d %d %d" % (hx - 40, hy + 180, hx, hy + 200, hx + 40, hy + 180), sw=7)]
    elif k == "wand":
        out += [tube("M %d %d L %d %d" % (hx + 10, hy + 130, hx - 30, hy - 160), 14, c2),
                path(star_points(hx - 34, hy - 190, 60, 26), fill=f),
                circle(hx - 60, hy - 250, 8, "#ffffff", sw=3)]
    elif k == "lantern":
        out += [path("M %d %d L %d %d" % (hx, hy, hx, hy + 70), sw=8),
                rect_path(hx - 55, hy + 70, 110, 140, 40, doc.radial("#fff6c0", c2)),
                rect_path(hx - 65, hy + 60, 130, 24, 10, f), rect_path(hx - 65, hy + 200, 130, 24, 10, f)]
    elif k == "racket":
        out += [tube("M %d %d L %d %d" % (hx, hy + 60, hx + 10, hy - 40), 22, c2),
                ellipse(hx + 30, hy - 150, 80, 100, "#ffffff", stroke=OUTLINE, sw=22, fill_opacity="0.3"),
                ellipse(hx + 30, hy - 150, 80, 100, "none", stroke=c1, sw=10)]
    return out


def rect_path(x, y, w, h, r, fill):
    from artlib import rect
    return rect(x, y, w, h, r, fill)


def wings(doc, look, frame=0):
    k, c1, c2 = look["kind"], look["c1"], look["c2"] or "#ffffff"
    f = doc.grad(c1, 0.5, vertical=False)
    # Flapping narrows the wings towards the body.
    sx = 1.0 - 0.12 * frame
    shapes = {
        "angel": ["M 500 930 C 380 760 180 720 150 800 C 200 840 180 900 220 930 C 200 980 240 1030 290 1030 "
                  "C 300 1080 380 1110 500 1020 Z"],
        "butterfly": ["M 510 960 C 380 700 150 700 170 860 C 180 960 330 1000 510 980 Z",
                      "M 510 990 C 330 1000 220 1100 270 1180 C 330 1240 470 1130 510 1000 Z"],
        "bat": ["M 510 940 C 400 820 230 780 140 860 Q 200 900 190 960 Q 250 950 270 1010 Q 320 980 350 1040 "
                "Q 420 990 510 1000 Z"],
        "fairy": ["M 510 950 C 420 720 230 640 210 720 C 200 820 380 920 510 960 Z",
                  "M 510 980 C 400 1000 260 1120 300 1170 C 350 1210 460 1090 510 990 Z"],
    }
    out = []
    for d in shapes[k]:
        fill = f if k != "fairy" else doc.grad(c1, 0.6, vertical=False)
        op = "0.8" if k == "fairy" else None
        out.append(path(d, fill=fill, opacity=op))
        out.append(path(mirror_x(d), fill=fill, opacity=op))
    if k == "angel":
        for d in ("M 230 850 Q 330 880 450 930", "M 260 960 Q 360 980 470 990"):
            out += [path(d, stroke=HAIR_SHADE, sw=6), path(mirror_x(d), stroke=HAIR_SHADE, sw=6)]
    if k == "butterfly":
        out += [circle(280, 850, 30, c2, sw=5), circle(800, 850, 30, c2, sw=5)]
    # Drawn small around the shoulders, then enlarged so they show beside long back hair.
    return [group(out, transform="translate(540 960) scale(%.3f 1.35) translate(-540 -960)" % (1.35 * sx))]


def necklace(doc, look, frame=0):
    k, c1, c2 = look["kind"], look["c1"], look["c2"] or "#ffffff"
    arc = "M 498 858 Q 540 950 582 858"
    out = []
    if k in ("pendant", "star"):
        out.append(path(arc, stroke="#e6c26a", sw=6))
        if k == "pendant":
            out.append(path(heart_path(540, 922, 22), fill=doc.grad(c1, 0.4), sw=5))
        else:
            out.append(path(star_points(540, 928, 30, 13), fill=doc.grad(c1, 0.4), sw=5))
            if frame:
                out.append(path(star_points(540 + (frame * 40 - 60), 900, 18, 5, 4), fill="#ffffff", sw=3))
                out.append(circle(540, 928, 40 + 6 * frame, "#fff6c0", stroke="none", opacity="0.35"))
    elif k == "pearls":
        for i in range(9):
            t = i / 8
            x = (1 - t) ** 2 * 490 + 2 * (1 - t) * t * 540 + t * t * 590
            y = (1 - t) ** 2 * 858 + 2 * (1 - t) * t * 960 + t * t * 858
            out.append(circle(x, y, 11, doc.radial("#ffffff", c1), sw=4))
    elif k == "choker":
        out += [path("M 505 830 Q 540 845 575 830", stroke=OUTLINE, sw=26), path("M 505 830 Q 540 845 575 830",
                stroke=c1, sw=14), path(heart_path(540, 858, 14), fill=c2, sw=4)]
    elif k == "scarf":
        out += [path("M 470 850 Q 540 900 610 850 L 620 890 Q 540 950 460 890 Z", fill=doc.grad(c1, 0.4)),
                path("M 570 900 L 600 1060 L 640 1040 L 600 890 Z", fill=doc.grad(c1, 0.4)),
                path("M 480 875 Q 540 915 600 875", stroke=c2, sw=8)]
    elif k in ("flowers", "leaves"):
        for i in range(7):
            t = i / 6
            x = (1 - t) ** 2 * 480 + 2 * (1 - t) * t * 540 + t * t * 600
            y = (1 - t) ** 2 * 858 + 2 * (1 - t) * t * 970 + t * t * 858
            if k == "flowers":
                out += [circle(x, y, 18, doc.grad(c1 if i % 2 else "#fff0a0", 0.4), sw=4),
                        circle(x, y, 6, "#ffffff", stroke="none")]
            else:
                out.append(ellipse(x, y, 12, 22, doc.grad(c1, 0.4), sw=4,
                                   transform="rotate(%d %.1f %.1f)" % (i * 30 - 90, x, y)))
    return out
