"""Generates the doll and every dress item (item pictures, lights, hand lines, animation frames,
thumbnails, category icons) as SVG plus a manifest; with --tables it writes the dress tables instead.

usage: gen_dress.py <out dir>          art + manifest.json
       gen_dress.py --tables <dir>     deploy_dressup, filepath, total_color, deploy_shopsuit, deploy_book
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import artlib as A  # noqa: E402
import dress_body as B  # noqa: E402
import dress_clothes as C  # noqa: E402
import dress_extras as X  # noqa: E402
import dress_catalogue as K  # noqa: E402
from softshapes import checked_out_dir  # noqa: E402

THUMB_HAIR = "#b07a55"   # thumbnails are not tinted by the game, so hair shows a warm brown there

# Square crop of the frame that each category's thumbnail shows.
THUMB_VIEW = {1: (190, 250, 700, 700), 2: (230, 200, 620, 620), 3: (-10, 200, 1100, 1100),
              4: (340, 415, 400, 400), 5: (340, 330, 400, 400), 6: (430, 605, 220, 220),
              7: (220, 820, 640, 640), 8: (140, 820, 800, 800), 9: (140, 1030, 800, 800),
              10: (190, 1030, 700, 700), 11: (90, 840, 900, 900), 12: (300, 1280, 480, 480),
              13: (360, 1460, 360, 360), 14: (290, 420, 500, 500), 15: (240, 30, 600, 600),
              16: (50, 990, 440, 440), 17: (0, 420, 1080, 1080), 18: (410, 780, 260, 260)}


def draw(doc, row, frame=0, hair=X.HAIR_NEUTRAL):
    """Elements of one item in frame coordinates."""
    c = row["category"]
    if row["clear"]:
        return []
    if c == 1:
        return B.body(doc, "#" + K.SKIN[row["skin"]])
    table = {2: lambda: X.front_hair(doc, row, hair), 3: lambda: X.back_hair(doc, row, hair),
             4: lambda: B.eyes(doc, row), 5: lambda: B.brows(doc, row), 6: lambda: B.mouth(doc, row),
             7: lambda: C.top(doc, row), 8: lambda: C.coat(doc, row), 9: lambda: C.trousers(doc, row),
             10: lambda: C.skirt(doc, row), 11: lambda: C.dress(doc, row), 12: lambda: C.socks(doc, row),
             13: lambda: C.shoes(doc, row), 14: lambda: X.face_dress(doc, row),
             15: lambda: X.head_dress(doc, row, frame), 16: lambda: X.bag(doc, row, frame),
             17: lambda: X.wings(doc, row, frame), 18: lambda: X.necklace(doc, row, frame)}
    return table[c]()


def layer(elements_fn):
    doc = A.Svg()
    doc.add(*elements_fn(doc))
    return doc


def none_icon():
    doc = A.Svg((0, 0, 200, 200))
    doc.add(A.circle(100, 100, 58, "#fff3f8", stroke="#d9b8d0", sw=10),
            A.path("M 62 138 L 138 62", stroke="#d9b8d0", sw=12))
    return doc


def thumb(row):
    if row["clear"]:
        return none_icon()
    doc = A.Svg(THUMB_VIEW[row["category"]])
    if row["category"] in (4, 5, 6, 14):   # face parts read better on a bit of face
        x, y, w, _ = THUMB_VIEW[row["category"]]
        doc.add(A.ellipse(540, 560, 250, 250, "#fff1e8", stroke="none", opacity="0.9"))
    doc.add(*draw(doc, row, hair=THUMB_HAIR))
    if row["category"] in (2, 3):
        light = X.front_hair_light if row["category"] == 2 else X.back_hair_light
        doc.add(*light(doc, row))
    if row.get("anim"):
        doc.add(*[])
    return doc


SELECTED_RING = "#c92f63"


def frame_pictures(doc_rows):
    """Names and SVGs of the common dress pictures: item frames, badges and tab pieces."""
    out = {}
    # The selected ring stands 3 : 1 and more against the unselected frames and the list.
    for name, fill, stroke, sw in (("dressItemSelect", "#fff0f6", SELECTED_RING, 12),
                                   ("dressItemUnSelect", "#ffffff", "#e7dcef", 8)):
        doc = A.Svg((0, 0, 200, 200))
        doc.add(A.rect(8, 8, 184, 184, 34, doc.grad(fill, 0.6), stroke=stroke, sw=sw))
        if name == "dressItemSelect":
            doc.add(A.path(A.heart_path(166, 34, 16), fill="#ff8fb8", stroke="#ffffff", sw=4))
        out[name] = (doc, (200, 200))
    doc = A.Svg((0, 0, 64, 64))
    doc.add(A.rect(4, 10, 56, 44, 14, doc.grad("#ffb13b", 0.4), stroke="#ffffff", sw=4),
            A.path("M 26 22 L 44 32 L 26 42 Z", fill="#ffffff", stroke="none"))
    out["dressAdsBadge"] = (doc, (64, 64))
    doc = A.Svg((0, 0, 64, 64))
    doc.add(A.circle(32, 32, 26, doc.grad("#b8a4ff", 0.4), stroke="#ffffff", sw=4),
            A.path(A.star_points(32, 33, 16, 7, 4), fill="#ffffff", stroke="none"))
    out["dressAnimBadge"] = (doc, (64, 64))
    doc = A.Svg((0, 0, 80, 40))
    doc.add(A.rect(3, 3, 74, 34, 17, doc.grad("#ff7b9c", 0.3), stroke="#ffffff", sw=4),
            '<text x="40" y="28" font-family="DejaVu Sans" font-weight="bold" font-size="20" '
            'text-anchor="middle" fill="#ffffff">NEW</text>')
    out["dressNewBadge"] = (doc, (80, 40))
    for name, fill, stroke in (("dressTabBg", "#ffffff", "#eadff0"), ("dressTabSelect", "#ffe3ef", SELECTED_RING)):
        doc = A.Svg((0, 0, 160, 160))
        doc.add(A.rect(6, 6, 148, 148, 40, doc.grad(fill, 0.6), stroke=stroke, sw=8))
        out[name] = (doc, (160, 160))
    return out


def tab_icon(row):
    """Category icon: the category's first real item on a round pastel badge."""
    x, y, w, h = THUMB_VIEW[row["category"]]
    doc = A.Svg((x - w * 0.1, y - h * 0.1, w * 1.2, h * 1.2))
    doc.add(A.circle(x + w / 2, y + h / 2, w * 0.56, doc.radial("#ffffff", "#ffe6f0"), stroke="#f3c6da", sw=w / 40))
    doc.add(*draw(doc, row, hair=THUMB_HAIR))
    return doc


def generate_art(out_dir):
    m = A.Manifest(out_dir)
    rows = K.catalogue()
    icon_rows = {}
    for row in rows:
        rid, c = str(row["id"]), row["category"]
        pic = K.CATEGORIES[c][1]
        m.add(layer(lambda d: draw(d, row)), "item/" + rid, rid, A.LAYER_PX)
        m.add(thumb(row), "thumb/" + pic, rid, A.THUMB_PX)
        if not row["clear"]:
            icon_rows.setdefault(c, row)
        if c == 2 and not row["clear"]:
            m.add(layer(lambda d: X.front_hair_light(d, row)), "item/%slight" % rid, rid + "light", A.LAYER_PX)
        if c == 3 and not row["clear"]:
            m.add(layer(lambda d: X.back_hair_light(d, row)), "item/%slight" % rid, rid + "light", A.LAYER_PX)
        if c == 16 and not row["clear"]:
            m.add(layer(lambda d: B.hand_line(d)), "item/%sline" % rid, rid + "line", A.LAYER_PX)
        if row.get("anim"):
            for k in range(1, row["anim"][1]):
                m.add(layer(lambda d: draw(d, row, frame=k)), "item/%s_%d" % (rid, k), "%s_%d" % (rid, k),
                      A.LAYER_PX)
    for c, row in icon_rows.items():
        m.add(tab_icon(row), "thumb/dresscommon", K.CATEGORIES[c][1], (120, 120))
    for name, (doc, size) in frame_pictures(rows).items():
        m.add(doc, "thumb/dresscommon", name, size)
    m.write()


def table_rows():
    rows = K.catalogue()
    dress = []
    for r in rows:
        c = r["category"]
        anim = r.get("anim") or (0, 1, 0.0, 0, 0.0)
        dress.append({"ID": r["id"], "stringID": r["stringID"], "BigEquipTypeID": c,
                      "isShowStore": r.get("book") is not None, "SmallEquipType": K.CATEGORIES[c][4],
                      "layerIndex01": K.CATEGORIES[c][3], "isNew": r.get("book") is not None,
                      "isUnlock": bool(r.get("unlock")), "aminType": anim[0], "tim_Delay": anim[4],
                      "num_frames": anim[1], "tim_frames": anim[2], "loop_Sum": anim[3],
                      "colorId": r["skin"] + 1 if c == 1 else 0})
    paths = [{"ID": c, "stringID": name, "path": "Dress/" + name, "DeleteID": K.delete_id(c) if c != 1 else 101,
              "picName": pic, "lockTab": lock}
             for c, (name, pic, lock, _, _) in sorted(K.CATEGORIES.items())]
    colors = [{"ID": i + 1, "stringID": "skin%d" % (i + 1), "type": 1, "colorLabel": s} for i, s in enumerate(K.SKIN)]
    colors += [{"ID": 101 + i, "stringID": "hair%d" % (i + 1), "type": 0, "colorLabel": h}
               for i, h in enumerate(K.HAIR_SWATCHES)]
    suits = [{"ID": 1, "stringID": "rate_reward", "group": {"suitId": [8]}},
             {"ID": 2, "stringID": "winter_forest", "group": {"suitId": [6, 7]}}]
    books = []
    for bid, name, countdown in K.BOOKS:
        items = K.book_items(bid)
        packs = ["#".join(str(i) for i in items[j:j + 2]) for j in (0, 2, 4)]
        books.append({"ID": bid, "stringID": name, "isSuit": 0, "group": {"suitId": items}, "AdvUnlockNum": 3,
                      "Countdown": countdown, "UnlockPack1": packs[0], "UnlockPack2": packs[1],
                      "UnlockPack3": packs[2]})
    # Single-item and room rows: carried by the table, read by no book rule.
    for bid, name, kind, items in ((9, "bow_single", 1, [201]), (10, "wings_single", 1, [1702]),
                                   (11, "room_single", 2, [])):
        items = [i for i in items if i in {r["id"] for r in rows}] if kind == 1 else items
        books.append({"ID": bid, "stringID": name, "isSuit": kind, "group": {"suitId": items}, "AdvUnlockNum": 1,
                      "Countdown": 0, "UnlockPack1": "#".join(map(str, items)), "UnlockPack2": "", "UnlockPack3": ""})
    return {"deploy_dressup": dress, "filepath": paths, "total_color": colors, "deploy_shopsuit": suits,
            "deploy_book": books}


def main(argv):
    if len(argv) == 3 and argv[1] == "--tables":
        for name, rows in table_rows().items():
            A.write_table(os.path.join(checked_out_dir(argv[2]), name + ".txt"), rows)
        return 0
    if len(argv) != 2 or argv[1].startswith("-"):
        print(__doc__, file=sys.stderr)
        return 2
    generate_art(checked_out_dir(argv[1]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
