#!/usr/bin/env python3
"""Book covers (bundle "thumb/book"), the two dress-panel backgrounds and the loading-screen
backgrounds. Usage: gen_books.py OUT_DIR. Book IDs come from assets/tables/deploy_book.txt,
picture IDs of the backgrounds from assets/tables/global.txt."""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import softshapes as S  # noqa: E402
from softshapes import (PLUM, WHITE, PINK, PINK_DEEP, ROSE, PEACH, CORAL, BUTTER, LEMON, MINT,  # noqa: E402
                        MINT_DEEP, SKY, SKY_DEEP, LILAC, LILAC_DEEP, CREAM, WOOD, WOOD_DEEP,
                        rect, circle, ellipse, path, line, grad, rgrad, star_d, heart_d, cloud_d, shine)

TABLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "tables")
W, H = 1080, 1920
CW, CH = 360, 480  # cover size

# Theme per book, in book ID order: (card top, card bottom, dress, trim, motif)
THEMES = {
    1: ("#ffe0e8", "#ffc2d4", ROSE, WHITE, "berry"),
    2: ("#4f4a8c", "#8f83d8", "#3e4a8a", LEMON, "star"),
    3: ("#d7efff", "#a9d8fb", WHITE, "#3e5a9a", "anchor"),
    4: ("#fff0f5", "#ffd6e4", PINK, WHITE, "petal"),
    5: ("#f3e6ff", "#ffd1e8", LILAC_DEEP, LEMON, "candy"),
    6: ("#f2fbff", "#d4ecfb", WHITE, SKY_DEEP, "snow"),
    7: ("#e6f7e3", "#bfe6bb", "#8fcf8a", CREAM, "leaf"),
    8: ("#fffbe0", "#ffeb9c", LEMON, WHITE, "lemon"),
}


def read_table(name):
    """Rows of a line-per-record table, or [] when it is not there yet."""
    fname = os.path.join(TABLES, name)
    if not os.path.exists(fname):
        return []
    with open(fname, encoding="utf-8") as f:
        lines = f.read().split("\n")
    rows = []
    for ln in lines[1:-1]:
        ln = ln.strip().rstrip(",")
        if ln and ln != "]":
            rows.append(json.loads(ln))
    return rows


def global_value(key, default):
    for r in read_table("global.txt"):
        if r.get("stringID") == key:
            return r.get("param1", default)
    return default


def motif(kind, x, y, s):
    """One small theme motif centred on (x, y), size s."""
    if kind == "berry":
        return (path("M%g,%g Q%g,%g %g,%g Q%g,%g %g,%g Z" % (x, y + s, x - s, y + s * 0.1, x - s * 0.7, y - s * 0.5,
                                                            x + s * 0.7, y - s * 0.5, x + s, y + s * 0.1), ROSE, PLUM, 3) +
                path("M%g,%g l%g,%g l%g,%g l%g,%g Z" % (x - s * 0.6, y - s * 0.5, s * 0.6, -s * 0.4, s * 0.6, s * 0.4,
                                                       -s * 0.6, s * 0.15), MINT_DEEP, PLUM, 3))
    if kind == "star":
        return path(star_d(x, y, s), LEMON, PLUM, 3)
    if kind == "anchor":
        return (circle(x, y - s * 0.7, s * 0.25, "none", "#3e5a9a", 4) + line(x, y - s * 0.45, x, y + s * 0.8, "#3e5a9a", 5) +
                path("M%g,%g Q%g,%g %g,%g" % (x - s * 0.7, y + s * 0.3, x, y + s * 1.3, x + s * 0.7, y + s * 0.3),
                     "none", "#3e5a9a", 5))
    if kind == "petal":
        return "".join(ellipse(x + s * 0.45 * math.cos(a), y + s * 0.45 * math.sin(a), s * 0.35, s * 0.22, PINK, PLUM, 2,
                               'transform="rotate(%g %g %g)"' % (math.degrees(a), x + s * 0.45 * math.cos(a),
                                                                  y + s * 0.45 * math.sin(a)))
                       for a in [i * 2 * math.pi / 5 for i in range(5)]) + circle(x, y, s * 0.18, LEMON, "none", 0)
    if kind == "candy":
        return (path("M%g,%g l%g,%g l0,%g Z M%g,%g l%g,%g l0,%g Z" % (x - s * 0.4, y, -s * 0.5, -s * 0.35, s * 0.7,
                                                                     x + s * 0.4, y, s * 0.5, -s * 0.35, s * 0.7),
                     PINK_DEEP, PLUM, 3) + circle(x, y, s * 0.45, LEMON, PLUM, 3))
    if kind == "snow":
        return "".join(line(x - s * math.cos(a), y - s * math.sin(a), x + s * math.cos(a), y + s * math.sin(a), WHITE, 5)
                       for a in (0, math.pi / 3, 2 * math.pi / 3)) + circle(x, y, s * 0.2, WHITE, "none", 0)
    if kind == "leaf":
        return path("M%g,%g Q%g,%g %g,%g Q%g,%g %g,%g Z" % (x - s, y + s * 0.6, x - s, y - s, x + s, y - s * 0.6,
                                                           x + s * 0.6, y + s, x - s, y + s * 0.6), MINT_DEEP, PLUM, 3)
    # lemon slice
    return (circle(x, y, s, LEMON, PLUM, 3) + circle(x, y, s * 0.75, "#fff6b8", "none", 0) +
            "".join(line(x, y, x + s * 0.7 * math.cos(a), y + s * 0.7 * math.sin(a), LEMON, 3)
                    for a in [i * math.pi / 3 for i in range(6)]))


def dress_figure(cx, top, dress, trim):
    """A dress on a hanger: the book's outfit in silhouette."""
    return (path("M%g,%g Q%g,%g %g,%g" % (cx - 8, top, cx - 8, top - 26, cx + 6, top - 24), "none", PLUM, 5) +
            path("M%g,%g L%g,%g L%g,%g Z" % (cx - 70, top + 30, cx, top, cx + 70, top + 30), "none", PLUM, 5) +
            path("M%g,%g Q%g,%g %g,%g L%g,%g L%g,%g Q%g,%g %g,%g L%g,%g Q%g,%g %g,%g Z" % (
                cx - 50, top + 30, cx, top + 54, cx + 50, top + 30, cx + 40, top + 120, cx + 110, top + 250,
                cx, top + 280, cx - 110, top + 250, cx - 40, top + 120, cx - 56, top + 70, cx - 50, top + 30),
                dress, PLUM, 6) +
            rect(cx - 44, top + 110, 88, 20, 10, trim, PLUM, 4) +
            path(heart_d(cx, top + 122, 14), PINK_DEEP, PLUM, 3) +
            path("M%g,%g Q%g,%g %g,%g Q%g,%g %g,%g" % (cx - 106, top + 246, cx - 70, top + 232, cx - 36, top + 250,
                                                      cx, top + 232, cx + 36, top + 250), "none", trim, 6))


def cover(book_id, kind):
    """A 360x480 cover: themed card, arched window, the outfit, a ribbon, motifs around."""
    top, bottom, dress, trim, mot = THEMES[(book_id - 1) % len(THEMES) + 1]
    gid = "c%d" % book_id
    body = grad(gid, top, bottom) + rect(8, 8, CW - 16, CH - 16, 40, "url(#%s)" % gid, PLUM, 8)
    body += path("M60,420 L60,170 Q60,70 180,70 Q300,70 300,170 L300,420 Z", WHITE, PLUM, 6,
                 'fill-opacity="0.75"')
    for x, y, s in ((48, 50, 18), (312, 60, 16), (40, 300, 14), (320, 250, 18), (300, 440, 14), (60, 444, 12)):
        body += motif(mot, x, y, s)
    if kind == "Room":
        body += (path("M100,250 L180,170 L260,250 Z", CORAL, PLUM, 6) + rect(112, 250, 136, 130, 10, CREAM) +
                 rect(160, 300, 40, 80, 8, WOOD) + rect(124, 268, 30, 30, 6, SKY, PLUM, 4) +
                 rect(206, 268, 30, 30, 6, SKY, PLUM, 4))
    elif kind == "Dress":
        body += (path("M110,200 L150,170 Q180,196 210,170 L250,200 L230,240 L215,230 L215,370 L145,370 L145,230 "
                      "L130,240 Z", dress, PLUM, 6) + path(star_d(180, 260, 26), trim, PLUM, 4))
    else:
        body += dress_figure(180, 120, dress, trim)
    body += (path("M120,392 L240,392 L252,428 L180,414 L108,428 Z", PINK_DEEP, PLUM, 5) +
             path(heart_d(180, 400, 18), WHITE, PLUM, 3))
    body += shine(30, 30, 70, 24, 0.45)
    return body


def dress_background(variant):
    """Dressing-room backdrops: soft, low-contrast, with the middle kept calm for the doll."""
    if variant == 0:  # boutique: curtains, spotlight, stage
        body = (grad("wall", "#ffe9f1", "#fff6fa") + rgrad("spot", WHITE, "#ffe9f1", 0.9, 0) +
                '<rect width="%d" height="%d" fill="url(#wall)"/>' % (W, H) +
                S.path(S.cloud_d(-60, 1500, 520, 260), WHITE, "#ffd5e3", 6) +
                S.path(S.cloud_d(620, 1520, 520, 240), WHITE, "#ffd5e3", 6) +
                '<ellipse cx="540" cy="1000" rx="520" ry="760" fill="url(#spot)"/>' +
                ellipse(540, 1760, 430, 90, "#ffd0e0", PLUM, 6) + ellipse(540, 1745, 380, 60, "#ffe6ef", "none", 0))
        for x in (0, 1):
            curtain = ("M0,0 L260,0 Q200,500 120,760 Q60,980 0,1000 Z" if x == 0 else
                       "M1080,0 L820,0 Q880,500 960,760 Q1020,980 1080,1000 Z")
            body += path(curtain, PINK_DEEP, PLUM, 6) + path(curtain, "none", "#fff", 4, 'opacity="0.35" stroke-dasharray="2 30"')
        body += rect(-10, -10, 1100, 110, 0, ROSE, PLUM, 6) + "".join(
            path("M%d,100 Q%d,150 %d,100" % (x, x + 60, x + 120), ROSE, PLUM, 5) for x in range(0, W, 120))
        body += "".join(path(star_d(x, y, s), BUTTER, "none", 0, 'opacity="0.8"')
                        for x, y, s in ((200, 300, 22), (880, 360, 18), (150, 1200, 16), (930, 1100, 22)))
    else:  # wardrobe room: mint wall, clothes rails at the sides
        body = grad("wall", "#e4f7ef", "#f7fdfa") + '<rect width="%d" height="%d" fill="url(#wall)"/>' % (W, H)
        body += "".join('<circle cx="%d" cy="%d" r="10" fill="#fff" opacity="0.8"/>' % (x, y)
                        for y in range(80, 1500, 140) for x in range(70 if (y // 140) % 2 else 0, W + 70, 140))
        for side in (0, 1):
            x0 = -20 if side == 0 else 800
            body += rect(x0, 420, 300, 20, 10, WOOD_DEEP) + rect(x0 + 140, 440, 20, 1130, 10, WOOD_DEEP)
            for k, c in enumerate((PINK, SKY, LEMON, LILAC, MINT_DEEP)):
                cx = x0 + 40 + k * 56
                body += (line(cx, 430, cx, 480, PLUM, 5) +
                         path("M%d,480 Q%d,500 %d,480 L%d,820 L%d,820 Z" % (cx - 24, cx, cx + 24, cx + 44, cx - 44), c, PLUM, 6))
        body += (rect(-10, 1560, 1100, 380, 0, "#cdebdc", PLUM, 6) + ellipse(540, 1760, 420, 80, WHITE, MINT_DEEP, 6) +
                 path(S.heart_d(540, 1758, 30), PINK, "none", 0))
    return body


def loading_background(k):
    """Loading screens: a sunburst in one pastel, clouds and sparkles, room for the bar low down."""
    pal = [(PINK, "#ffe3ec", PINK_DEEP), (SKY, "#e9f5ff", SKY_DEEP), (MINT, "#eefbf4", MINT_DEEP),
           (LILAC, "#f4eefc", LILAC_DEEP), (BUTTER, "#fffbe8", LEMON)][k % 5]
    base, light, deep = pal
    rays = "".join(path("M540,820 L%g,%g L%g,%g Z" % (540 + 1600 * math.cos(a), 820 + 1600 * math.sin(a),
                                                    540 + 1600 * math.cos(a + math.pi / 16),
                                                    820 + 1600 * math.sin(a + math.pi / 16)),
                        light, "none", 0, 'opacity="0.8"') for a in [i * math.pi / 8 for i in range(16)])
    body = '<rect width="%d" height="%d" fill="%s"/>' % (W, H, base) + rays
    body += circle(540, 820, 250, WHITE, deep, 10) + circle(540, 820, 210, light, "none", 0)
    centre = [dress_figure(540, 660, deep, WHITE),
              S.path(S.heart_d(540, 830, 150), PINK_DEEP, PLUM, 8),
              S.path(S.star_d(540, 830, 170), LEMON, PLUM, 8),
              dress_figure(540, 660, PINK, LEMON),
              S.path(S.cloud_d(400, 760, 280, 140), WHITE, PLUM, 6)][k % 5]
    body += '<g transform="translate(540 820) scale(1.45) translate(-540 -820)">%s</g>' % centre
    body += "".join(S.path(S.cloud_d(x, y, w, w * 0.5), WHITE, deep, 6)
                    for x, y, w in ((-80, 1520, 420), (380, 1600, 360), (760, 1500, 400), (60, 180, 260), (760, 240, 240)))
    body += "".join(S.path(S.star_d(x, y, s, 0.3, 4), WHITE, "none", 0)
                    for x, y, s in ((180, 560, 40), (900, 600, 34), (240, 1200, 30), (860, 1220, 44), (540, 300, 30)))
    return body


def book_rows():
    rows = read_table("deploy_book.txt")
    if not rows:  # the book table is not written yet: the documented IDs
        return [(i, "Suit") for i in range(1, 9)] + [(9, "Dress"), (10, "Dress"), (11, "Room")]
    kinds = {0: "Suit", 1: "Dress", 2: "Room"}
    out = []
    for r in rows:
        kind = r.get("isSuit", "Suit")
        out.append((int(r["ID"]), kinds.get(kind, kind) if isinstance(kind, int) else str(kind)))
    return out


def build(out_dir):
    m = S.Manifest(out_dir)
    for bid, kind in book_rows():
        m.add("book_%d" % bid, "thumb/book", str(bid), CW, CH, cover(bid, kind))
    for k, name in enumerate(global_value("DressupBackground", "61001#61002").split("#")):
        m.add("dressbg_%s" % name, "item/%s" % name, name, W, H, dress_background(k % 2))
    lo = int(global_value("BGsmallID", "60001"))
    hi = int(global_value("BGbigId", "60005"))
    for k, pid in enumerate(range(lo, hi + 1)):
        m.add("loading_%d" % pid, "item/%d" % pid, str(pid), W, H, loading_background(k))
    m.write()


if __name__ == "__main__":
    build(S.out_dir_from_args())
