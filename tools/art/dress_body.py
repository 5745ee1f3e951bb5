"""The doll: body geometry shared by every layer, the bodies and the face parts."""
from artlib import (OUTLINE, circle, ellipse, path, tube, quad_part, mirror_x, mix, lighten, star_points, group)

HEAD = (540, 545, 250, 250)          # cx, cy, rx, ry: top of head at y 295, hair reaches ~262
EYES = ((448, 615), (632, 615))
BROW_Y = 530
MOUTH = (540, 715)
CHEEKS = ((400, 690), (680, 690))
# Doll's right arm (viewer's left): shoulder, bend and wrist; the hand holds bags at HAND.
ARM_R = ((418, 905), (330, 1030), (272, 1192))
ARM_L = tuple((1080 - x, y) for x, y in ARM_R)
HAND = (262, 1228)
HAND_R = 44
LEG_R = ((490, 1185), (494, 1690))
LEG_L = ((590, 1185), (586, 1690))
FEET = ((492, 1722), (588, 1722))
TORSO = ("M 440 868 Q 540 852 640 868 Q 672 880 668 920 L 640 1070 Q 668 1150 665 1215 "
         "Q 540 1262 415 1215 Q 412 1150 440 1070 L 412 920 Q 408 880 440 868 Z")


def arm_path(arm, t0=0.0, t1=1.0):
    return quad_part(arm[0], arm[1], arm[2], t0, t1)


def leg_path(leg, y0=None, y1=None):
    (x0, ya), (x1, yb) = leg
    y0 = ya if y0 is None else y0
    y1 = yb if y1 is None else y1
    fx = lambda y: x0 + (x1 - x0) * (y - ya) / (yb - ya)
    return "M %.1f %.1f L %.1f %.1f" % (fx(y0), y0, fx(y1), y1)


def body(doc, skin):
    s = doc.grad(skin, 0.35)
    shade = mix(skin, "#e58f8f", 0.25)
    parts = []
    for leg in (LEG_R, LEG_L):
        parts.append(tube(leg_path(leg), 84, skin))
    for fx, fy in FEET:
        parts.append(ellipse(fx, fy, 50, 32, s))
    for arm in (ARM_R, ARM_L):
        parts.append(tube(arm_path(arm), 56, skin))
    parts.append(path(TORSO, fill=s))
    # Simple cream leotard so an undressed doll still looks finished.
    parts.append(path("M 452 905 Q 540 930 628 905 L 640 1070 Q 666 1150 662 1212 Q 540 1255 418 1212 "
                      "Q 414 1150 440 1070 Z", fill=doc.grad("#fff3f6", 0.5)))
    parts.append(path("M 470 905 L 466 872 M 610 905 L 614 872", sw=6))
    parts.append(path("M 525 950 Q 540 962 555 950", sw=5, stroke="#e89ab4"))
    for (hx, hy) in (HAND, (1080 - HAND[0], HAND[1])):
        parts.append(circle(hx, hy, HAND_R, s))
    parts.append(path("M 505 760 L 505 875 Q 540 890 575 875 L 575 760 Z", fill=skin))
    parts.append(path("M 510 840 Q 540 858 570 840", stroke=shade, sw=8))
    for ex in (295, 785):
        parts.append(ellipse(ex, 590, 38, 48, s))
    cx, cy, rx, ry = HEAD
    parts.append(ellipse(cx, cy, rx, ry, doc.radial(lighten(skin, 0.3), skin)))
    for (x, y) in CHEEKS:
        parts.append(ellipse(x, y, 42, 24, "#ff9fb4", stroke="none", opacity="0.45"))
    parts.append(path("M 536 668 Q 540 674 546 668", sw=5))
    return parts


def hand_line(doc):
    """Fingers closed over a handle, drawn white so the game tints them with the skin colour."""
    hx, hy = HAND
    return [path("M %d %d Q %d %d %d %d Q %d %d %d %d Q %d %d %d %d Z" %
                 (hx - 40, hy - 6, hx - 36, hy + 34, hx, hy + 36, hx + 38, hy + 34, hx + 40, hy - 6,
                  hx, hy - 22, hx - 40, hy - 6), fill="#ffffff"),
            path("M %d %d L %d %d M %d %d L %d %d" % (hx - 13, hy + 4, hx - 13, hy + 28, hx + 13, hy + 4,
                                                      hx + 13, hy + 28), sw=4)]


# ---- face parts -------------------------------------------------------------

def _round_eye(doc, x, y, iris, lash=True, extra_sparkle=False):
    out = [ellipse(x, y, 50, 60, "#ffffff"),
           ellipse(x, y + 6, 38, 50, doc.grad(iris, 0.5), stroke="none"),
           ellipse(x, y + 10, 18, 24, mix(iris, OUTLINE, 0.7), stroke="none"),
           circle(x + 14, y - 14, 12, "#ffffff", stroke="none"),
           circle(x - 14, y + 24, 6, "#ffffff", stroke="none")]
    if lash:
        side = -1 if x < 540 else 1
        out.append(path("M %d %d Q %d %d %d %d L %d %d" % (x - 56, y - 20, x, y - 86, x + 56, y - 20,
                                                            x + 56 + side * 12 if side > 0 else x + 56, y - 32),
                        sw=12))
    if extra_sparkle:
        out.append(path(star_points(x - 10, y - 4, 16, 6, 4), fill="#ffffff", stroke="none"))
    return out


def eyes(doc, look):
    kind, iris = look["kind"], look["c1"] or "#7a5bd6"
    out = []
    for i, (x, y) in enumerate(EYES):
        if kind == "happy" or (kind == "wink" and i == 1):
            out.append(path("M %d %d Q %d %d %d %d" % (x - 46, y + 10, x, y - 50, x + 46, y + 10), sw=12))
        elif kind == "sleepy":
            out += _round_eye(doc, x, y + 8, iris, lash=False)
            out.append(path("M %d %d Q %d %d %d %d Z" % (x - 56, y - 2, x, y - 80, x + 56, y - 2),
                            fill="#ffe9e0", stroke="none"))
            out.append(path("M %d %d Q %d %d %d %d" % (x - 56, y - 2, x, y + 8, x + 56, y - 2), sw=11))
        elif kind == "star":
            out += [ellipse(x, y, 50, 60, "#ffffff"),
                    path(star_points(x, y + 6, 40, 18), fill=doc.grad(iris, 0.4), stroke=OUTLINE, sw=4),
                    circle(x + 10, y - 6, 7, "#ffffff", stroke="none"),
                    path("M %d %d Q %d %d %d %d" % (x - 56, y - 20, x, y - 86, x + 56, y - 20), sw=12)]
        else:
            out += _round_eye(doc, x, y, iris, extra_sparkle=(kind == "sparkle"))
    return out


def brows(doc, look):
    kind = look["kind"]
    shapes = {"arc": (-40, -26, 40, 0, 7), "thick": (-38, -18, 38, 0, 14), "worried": (-40, -30, 40, 12, 8),
              "short": (-18, -14, 18, 0, 12), "raised": (-40, -44, 40, -8, 7), "angled": (-40, 0, 40, -24, 9)}
    x0, ymid, x1, tilt, w = shapes[kind]
    out = []
    for (ex, _), side in zip(EYES, (-1, 1)):
        y = BROW_Y
        ya, yb = (y + tilt, y) if side < 0 else (y, y + tilt)
        out.append(path("M %d %d Q %d %d %d %d" % (ex + x0, ya, ex, y + ymid, ex + x1, yb), sw=w,
                        stroke=mix(OUTLINE, "#8a5a3b", 0.35)))
    return out


def mouth(doc, look):
    x, y = MOUTH
    k = look["kind"]
    red = "#f0708c"
    if k == "smile":
        return [path("M %d %d Q %d %d %d %d" % (x - 30, y - 6, x, y + 22, x + 30, y - 6), sw=7)]
    if k == "open":
        return [path("M %d %d Q %d %d %d %d Z" % (x - 34, y - 8, x, y + 50, x + 34, y - 8), fill=red),
                path("M %d %d Q %d %d %d %d" % (x - 16, y + 22, x, y + 10, x + 16, y + 22), fill="#ffb3c4",
                     stroke="none")]
    if k == "cat":
        return [path("M %d %d Q %d %d %d %d Q %d %d %d %d" % (x - 34, y - 4, x - 17, y + 20, x, y,
                                                               x + 17, y + 20, x + 34, y - 4), sw=7)]
    if k == "o":
        return [ellipse(x, y + 6, 14, 18, red)]
    if k == "tongue":
        return [path("M %d %d Q %d %d %d %d" % (x - 30, y - 4, x, y + 20, x + 30, y - 4), sw=7),
                path("M %d %d Q %d %d %d %d" % (x + 2, y + 8, x + 14, y + 36, x + 26, y + 2), fill="#ff9fb4", sw=5)]
    if k == "grin":
        return [path("M %d %d Q %d %d %d %d Z" % (x - 40, y - 8, x, y + 44, x + 40, y - 8), fill="#ffffff"),
                path("M %d %d L %d %d" % (x - 36, y + 4, x + 36, y + 4), sw=4)]
    if k == "pout":
        return [ellipse(x, y + 6, 16, 11, red), path("M %d %d L %d %d" % (x - 8, y + 6, x + 8, y + 6), sw=3)]
    return [path("M %d %d L %d %d" % (x - 20, y + 4, x + 20, y + 4), sw=7)]
