"""Clothes drawn to the doll's frame: tops, coats, trousers, skirts, dresses, socks and shoes."""
from artlib import (OUTLINE, circle, ellipse, path, tube, mix, lighten, darken, star_points, heart_path, mirror_x)
from dress_body import ARM_R, ARM_L, LEG_R, LEG_L, FEET, arm_path, leg_path

TOP = ("M 432 872 Q 540 858 648 872 Q 684 884 680 930 L 652 1075 Q 662 1120 660 1165 "
       "Q 540 1192 420 1165 Q 418 1120 428 1075 L 400 930 Q 396 884 432 872 Z")
BODICE = ("M 432 872 Q 540 858 648 872 Q 684 884 680 930 L 652 1090 Q 540 1110 428 1090 L 400 930 "
          "Q 396 884 432 872 Z")


def _sleeves(fill, t1, width=76):
    return [tube(arm_path(arm, 0.0, t1), width, fill) for arm in (ARM_R, ARM_L)]


def _cuffs(color, t1, width=78):
    return [tube(arm_path(arm, t1 - 0.06, t1), width, color) for arm in (ARM_R, ARM_L)]


def _dots(color, x0, y0, x1, y1, step=56, r=9):
    out = []
    for row, y in enumerate(range(y0, y1, step)):
        for x in range(x0 + (row % 2) * step // 2, x1, step):
            out.append(circle(x, y, r, color, stroke="none", opacity="0.8"))
    return out


def _clip(doc, clip_d, children):
    cid = "c%d" % len(doc.defs)
    doc.defs[("clip", cid)] = (cid, '<clipPath id="%s"><path d="%s"/></clipPath>' % (cid, clip_d))
    return ['<g clip-path="url(#%s)">%s</g>' % (cid, "".join(children))]


def _pattern(doc, look, outline_d, box):
    c2 = look["c2"] or "#ffffff"
    x0, y0, x1, y1 = box
    inner = []
    if look.get("dots"):
        inner = _dots(c2, x0, y0, x1, y1)
    elif look.get("stripe"):
        inner = [path("M %d %d L %d %d" % (x0, y, x1, y), stroke=c2, sw=16, opacity="0.85")
                 for y in range(y0 + 20, y1, 48)]
    elif look.get("stars"):
        inner = [path(star_points(x, y, 14, 6), fill="#fff3a8", stroke="none")
                 for y in range(y0 + 30, y1, 90) for x in range(x0 + ((y // 90) % 2) * 40, x1, 90)]
    elif look.get("petals"):
        inner = [path(heart_path(x, y, 12), fill="#ffffff", stroke="none", opacity="0.8")
                 for y in range(y0 + 30, y1, 80) for x in range(x0 + ((y // 80) % 2) * 40, x1, 80)]
    return _clip(doc, outline_d, inner) if inner else []


def top(doc, look):
    c1, c2 = look["c1"], look["c2"] or lighten(look["c1"], 0.5)
    k = look["kind"]
    f = doc.grad(c1, 0.35)
    long_sleeve = k in ("sweater", "hoodie", "blouse")
    out = [] if k == "vest" else _sleeves(f, 0.86 if long_sleeve else 0.32)
    if long_sleeve:
        out += _cuffs(c2, 0.86)
    out.append(path(TOP, fill=f))
    out += _pattern(doc, look, TOP, (400, 880, 690, 1190))
    if k == "blouse":
        out += [path("M 540 872 L 490 930 L 470 880 Z", fill=c2, sw=6), path("M 540 872 L 590 930 L 610 880 Z",
                fill=c2, sw=6), circle(540, 990, 8, c2, sw=4), circle(540, 1060, 8, c2, sw=4)]
    elif k == "sweater":
        out += [path("M 485 868 Q 540 905 595 868", stroke=c2, sw=18),
                path("M 424 1150 Q 540 1178 656 1150", stroke=c2, sw=16)]
    elif k == "vest":
        out += [path("M 540 872 L 540 1170", sw=6), circle(520, 980, 9, c2, sw=4), circle(520, 1060, 9, c2, sw=4),
                path("M 470 870 L 540 960 L 610 870", fill="#fff3f6", sw=6)]
    elif k == "hoodie":
        out += [path("M 450 872 Q 540 940 630 872", fill=c2, sw=6),
                path("M 505 910 L 500 990 M 575 910 L 580 990", sw=5),
                path("M 470 1080 L 610 1080 L 600 1140 L 480 1140 Z", fill=lighten(c1, 0.3), sw=5)]
    elif k == "sailor":
        out += [path("M 440 870 L 540 990 L 640 870 L 660 930 L 540 1040 L 420 930 Z", fill=doc.grad(c2, 0.3), sw=6),
                path("M 505 1000 L 540 1030 L 575 1000 L 560 1060 L 540 1040 L 520 1060 Z", fill="#ff7b8f", sw=5)]
    else:  # tee
        out.append(path("M 492 866 Q 540 900 588 866", sw=6))
    return out


def coat(doc, look):
    c1, c2 = look["c1"], look["c2"] or "#ffffff"
    k = look["kind"]
    f = doc.grad(c1, 0.3)
    if k == "cape":
        d = "M 450 860 Q 540 850 630 860 Q 760 1000 740 1180 Q 540 1230 340 1180 Q 320 1000 450 860 Z"
        return [path(d, fill=f), path("M 440 880 Q 540 960 640 880", stroke=c2, sw=18),
                circle(540, 918, 16, c2), path("M 380 1170 Q 540 1210 700 1170", stroke=c2, sw=10, opacity="0.8")]
    hem = {"coat": 1400, "jacket": 1200, "cardigan": 1240}[k]
    out = _sleeves(f, 0.9, 84) + _cuffs(c2 if k != "jacket" else darken(c1, 0.2), 0.9, 86)
    left = "M 436 866 Q 470 862 505 866 L 530 %d L 398 %d Q 392 1100 404 930 Q 400 880 436 866 Z" % (hem, hem - 20)
    for d in (left, mirror_x(left)):
        out.append(path(d, fill=f))
    if k == "coat":
        out += [path("M 505 866 L 470 960 L 445 880", fill=c2, sw=6), path(mirror_x("M 505 866 L 470 960 L 445 880"),
                fill=c2, sw=6)]
        for y in (1010, 1110, 1210):
            out += [circle(508, y, 10, c2, sw=4), circle(572, y, 10, c2, sw=4)]
        if look.get("fur"):
            out.append(path("M 404 %d L 530 %d" % (hem - 16, hem), stroke="#ffffff", sw=34))
            out.append(path("M 676 %d L 550 %d" % (hem - 16, hem), stroke="#ffffff", sw=34))
    elif k == "jacket":
        out += [path("M 430 1040 L 490 1040", sw=5), path("M 590 1040 L 650 1040", sw=5),
                path("M 505 866 L 480 930 L 450 878", fill=lighten(c1, 0.4), sw=6),
                path(mirror_x("M 505 866 L 480 930 L 450 878"), fill=lighten(c1, 0.4), sw=6)]
    else:
        out += [path("M 404 %d L 528 %d" % (hem - 30, hem - 12), stroke=c2, sw=16),
                path("M 676 %d L 552 %d" % (hem - 30, hem - 12), stroke=c2, sw=16)]
        for y in (960, 1050, 1140):
            out.append(circle(516, y, 8, c2, sw=4))
    return out


def trousers(doc, look):
    c1 = look["c1"]
    k = look["kind"]
    f = doc.grad(c1, 0.3)
    end = 1330 if k == "shorts" else 1665
    out = [tube(leg_path(leg, 1190, end), 110, f) for leg in (LEG_R, LEG_L)]
    out.append(path("M 426 1060 L 654 1060 L 662 1210 Q 600 1250 540 1240 Q 480 1250 418 1210 Z", fill=f))
    out += [path("M 540 1130 L 540 1238", sw=5), path("M 426 1100 L 654 1100", sw=5)]
    if k == "overall":
        out += [path("M 460 940 L 620 940 L 630 1100 L 450 1100 Z", fill=f),
                path("M 465 945 L 450 872 M 615 945 L 630 872", sw=14, stroke=darken(c1, 0.2)),
                circle(470, 955, 9, "#ffe08a", sw=4), circle(610, 955, 9, "#ffe08a", sw=4),
                path("M 500 980 L 580 980 L 575 1040 L 505 1040 Z", fill=lighten(c1, 0.3), sw=5)]
    elif k == "shorts":
        out += [path("M 436 1322 L 544 1322 M 536 1322 L 644 1322", sw=6, stroke=darken(c1, 0.25))]
    return out


def skirt(doc, look):
    c1, c2 = look["c1"], look["c2"]
    k = look["kind"]
    hem = {"pleat": 1340, "aline": 1360, "tutu": 1300, "long": 1500}[k]
    flare = {"pleat": 190, "aline": 200, "tutu": 250, "long": 210}[k]
    d = ("M 430 1062 Q 540 1052 650 1062 L %d %d Q 540 %d %d %d Z" %
         (540 + flare, hem, hem + 40, 540 - flare, hem))
    f = doc.grad(c1, 0.35)
    out = []
    if k == "tutu":
        d = "M 430 1062 Q 540 1052 650 1062 L %d %d " % (540 + flare, hem)
        d += " ".join("Q %d %d %d %d" % (540 + flare - 50 * i - 25, hem + 40, 540 + flare - 50 * (i + 1), hem)
                      for i in range(2 * flare // 50)) + " Z"
        out.append(path(d, fill=f, opacity="0.95"))
        out.append(path(d.replace(str(hem), str(hem - 60)), fill=lighten(c1, 0.4), sw=5, opacity="0.9"))
    else:
        out.append(path(d, fill=f))
        out += _pattern(doc, look, d, (340, 1070, 760, hem + 40))
    if k == "pleat":
        for i in range(-3, 4):
            out.append(path("M %d 1075 L %d %d" % (540 + 30 * i, 540 + 58 * i, hem + 20 - abs(i) * 4), sw=4,
                            stroke=darken(c1, 0.3)))
        if c2:
            out.append(path("M %d %d Q 540 %d %d %d" % (540 - flare + 10, hem - 24, hem + 14, 540 + flare - 10, hem - 24),
                            stroke=c2, sw=12))
    out.append(path("M 432 1070 Q 540 1062 648 1070", stroke=darken(c1, 0.25), sw=14))
    return out


def dress(doc, look):
    c1, c2 = look["c1"], look["c2"] or "#ffffff"
    k = look["kind"]
    f = doc.grad(c1, 0.35)
    hem = {"sun": 1380, "puff": 1350, "long": 1580}[k]
    flare = {"sun": 210, "puff": 220, "long": 240}[k]
    out = []
    if k == "long":
        out += _sleeves(f, 0.88, 80) + _cuffs(c2, 0.88)
    skirt_d = ("M 428 1080 Q 540 1070 652 1080 L %d %d Q 540 %d %d %d Z" %
               (540 + flare, hem, hem + 44, 540 - flare, hem))
    out.append(path(skirt_d, fill=f))
    out.append(path(BODICE, fill=f))
    box = (330, 860, 760, hem + 50)
    out += _pattern(doc, look, skirt_d, box) + _pattern(doc, look, BODICE, box)
    out.append(path("M %d %d Q 540 %d %d %d" % (540 - flare + 12, hem - 20, hem + 22, 540 + flare - 12, hem - 20),
                    stroke=c2, sw=14))
    if k == "sun":
        out += [path("M 470 880 L 462 866 M 610 880 L 618 866", sw=16, stroke=c2)]
    elif k == "puff":
        for x in (418, 662):
            out.append(ellipse(x, 910, 52, 44, doc.grad(lighten(c1, 0.2), 0.4)))
        out.append(path("M 490 866 Q 540 905 590 866", stroke=c2, sw=14))
    else:
        out.append(path("M 480 868 Q 540 920 600 868", stroke=c2, sw=12))
    out += [path("M 428 1085 Q 540 1100 652 1085", stroke=c2, sw=14),
            path(heart_path(540, 1090, 20), fill=c2)]
    return out


def socks(doc, look):
    c1, c2 = look["c1"], look["c2"]
    top_y = {"ankle": 1620, "knee": 1430, "thigh": 1290}[look["kind"]]
    f = doc.grad(c1, 0.3)
    out = []
    for leg, (fx, fy) in zip((LEG_R, LEG_L), FEET):
        out.append(tube(leg_path(leg, top_y, 1700), 90, f))
        out.append(ellipse(fx, fy, 54, 35, f))
        if look.get("stripe") and c2:
            out.append(path(leg_path(leg, top_y + 30, 1690), stroke=c2, sw=90, stroke_dasharray="22 26",
                            stroke_linecap="butt"))
        if look.get("frill"):
            out.append(path(leg_path(leg, top_y - 6, top_y + 10), stroke="#ffffff", sw=112, opacity="0.95"))
        out.append(path(leg_path(leg, top_y, top_y + 16), stroke=c2 or lighten(c1, 0.5), sw=92, stroke_linecap="butt"))
    return out


def shoes(doc, look):
    c1, c2 = look["c1"], look["c2"] or "#ffffff"
    k = look["kind"]
    f = doc.grad(c1, 0.4)
    out = []
    for leg, (x, y) in zip((LEG_R, LEG_L), FEET):
        if k == "boot":
            out.append(tube(leg_path(leg, 1540, 1700), 100, f))
            out.append(path(leg_path(leg, 1540, 1556), stroke=c2, sw=104, stroke_linecap="butt"))
        shoe = ("M %d %d Q %d %d %d %d Q %d %d %d %d Q %d %d %d %d Q %d %d %d %d Z" %
                (x - 58, y + 4, x - 58, y - 40, x, y - 42, x + 58, y - 40, x + 58, y + 4,
                 x + 58, y + 40, x, y + 40, x - 58, y + 40, x - 58, y + 4))
        out.append(path(shoe, fill=f))
        if k == "sneaker":
            out += [path("M %d %d Q %d %d %d %d" % (x - 58, y + 14, x, y + 30, x + 58, y + 14), stroke=c2, sw=16),
                    path("M %d %d L %d %d M %d %d L %d %d" % (x - 18, y - 26, x + 18, y - 18, x - 18, y - 10,
                                                              x + 18, y - 2), sw=5, stroke=c2)]
        elif k == "mary":
            out += [path("M %d %d L %d %d" % (x - 48, y - 22, x + 48, y - 22), sw=12, stroke=darken(c1, 0.3)),
                    circle(x + 30, y - 22, 8, "#ffe08a", sw=4)]
        elif k == "heel":
            out += [path(heart_path(x, y - 18, 18), fill=c2, sw=5),
                    path("M %d %d Q %d %d %d %d" % (x - 40, y + 28, x, y + 16, x + 40, y + 28), stroke=c2, sw=6)]
        out.append(ellipse(x - 22, y - 20, 14, 8, "#ffffff", stroke="none", opacity="0.6"))
    return out
