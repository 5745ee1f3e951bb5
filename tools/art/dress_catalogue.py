"""The dress catalogue: categories, items and books. The tables and the dress art both come from here."""

# Category value -> (enum name, picName, lockTab, layer, small slot)
CATEGORIES = {
    1: ("Body", "dress_body", 0, 3, 1),
    2: ("FrontHair", "dress_fronthair", 0, 16, 2),
    3: ("BackHair", "dress_backhair", 0, 2, 3),
    4: ("Eye", "dress_eye", 0, 12, 4),
    5: ("Brow", "dress_brow", 0, 13, 5),
    6: ("Mouth", "dress_mouth", 0, 14, 6),
    7: ("Waistcoat", "dress_waistcoat", 0, 8, 7),
    8: ("Coat", "dress_coat", 0, 10, 8),
    9: ("Trosers", "dress_trosers", 0, 6, 9),
    10: ("Skirt", "dress_skirt", 0, 7, 9),
    11: ("Dress", "dress_dress", 0, 9, 9),
    12: ("Sock", "dress_sock", 0, 4, 12),
    13: ("Shoes", "dress_shoes", 0, 5, 13),
    14: ("FaceDress", "dress_facedress", 1, 15, 14),
    15: ("HeadDress", "dress_headdress", 0, 17, 15),
    16: ("Package", "dress_package", 0, 18, 16),
    17: ("Wing", "dress_wing", 1, 1, 17),
    18: ("Neck", "dress_neck", 1, 11, 18),
}

# Skin colours: total_color rows 1..4 (type 1); body k uses colour row k.
SKIN = ["ffe3d3", "f9cfae", "dca27c", "a8704f"]
# Hair swatches offered by the colour panel (type 0), rows 101...
HAIR_SWATCHES = ["5b3a29", "8a5a3b", "c98b5a", "f2d27a", "fff1c9", "2f2a3a", "e27d9a", "ffb6d1",
                 "b79cf0", "7fb6f0", "8fd6c0", "f08a5d", "d9d9e3", "a3435b"]

P = {  # pastel palette
    "pink": "#ffbcd3", "rose": "#ff8fae", "peach": "#ffcfae", "lemon": "#fff0a0", "mint": "#bdeed3",
    "sky": "#b8ddff", "lav": "#d8c6ff", "lilac": "#f2c6ee", "cream": "#fff5e2", "white": "#fdfbff",
    "coral": "#ff9a9a", "navy": "#7e93d6", "berry": "#e0607e", "leaf": "#8fd49a", "choc": "#b98a74",
    "gold": "#ffd66e", "snow": "#e9f4ff", "plum": "#a87cc4", "denim": "#8fb0e0", "grey": "#d9d4e4",
}

# Books: (ID, name, countdown seconds). Each book's six items are marked with book=ID below, and its
# packs are its items two by two in catalogue order.
BOOKS = [(1, "strawberry", 300), (2, "starry", 420), (3, "sailor", 480), (4, "sakura", 540),
         (5, "candy", 600), (6, "snow", 660), (7, "forest", 720), (8, "lemon", 780)]

# Animation: (aminType, num_frames, tim_frames, loop_Sum, tim_Delay)
RESTAR3 = (1, 3, 0.15, 2, 1.5)
YOYO4 = (2, 4, 0.08, 3, 1.0)


def I(kind, c1=None, c2=None, unlock=False, book=None, anim=None, **extra):
    d = {"kind": kind, "c1": P.get(c1, c1), "c2": P.get(c2, c2), "unlock": unlock, "book": book, "anim": anim}
    d.update(extra)
    return d


# Items per category, after the clear item. Book items are hidden until owned (isShowStore).
ITEMS = {
    1: [I("body", skin=k) for k in range(4)],
    2: [I(k, unlock=(i % 4 == 3)) for i, k in enumerate(
        ["straight", "side", "parted", "curly", "ahoge", "pixie", "curtain", "hime", "mbang", "swoop"])],
    3: [I(k, unlock=(i % 4 == 3)) for i, k in enumerate(
        ["long", "twintail", "bun", "bob", "ponytail", "wavy", "braids", "short", "sidetail", "fluffy"])],
    4: [I("round", "#7a5bd6"), I("round", "#4aa3d8"), I("happy"), I("star", "#f07aa8", unlock=True),
        I("sleepy", "#6b8f5e"), I("wink", "#c4664f"), I("sparkle", "#e8a33d"), I("round", "#d65b8c", unlock=True)],
    5: [I("arc"), I("thick"), I("worried"), I("short", unlock=True), I("raised"), I("angled")],
    6: [I("smile"), I("open"), I("cat"), I("o"), I("tongue", unlock=True), I("grin"), I("pout"),
        I("line", unlock=True)],
    7: [I("tee", "sky"), I("blouse", "white", "rose"), I("sweater", "lemon", "peach"),
        I("vest", "mint", "white", unlock=True), I("hoodie", "lav", "white"), I("tee", "pink", unlock=True),
        I("sailor", "white", "navy", book=3), I("tee", "lemon", "white", book=8, stripe=True)],
    8: [I("coat", "peach", "cream"), I("cardigan", "lav", "white"), I("jacket", "denim", "white"),
        I("coat", "mint", "white", unlock=True), I("cardigan", "pink", "white"), I("cape", "rose", "gold", unlock=True),
        I("cape", "plum", "lemon", book=5), I("coat", "snow", "white", book=6, fur=True)],
    9: [I("long", "denim"), I("shorts", "peach"), I("long", "choc"), I("overall", "sky", unlock=True),
        I("shorts", "lav"), I("shorts", "mint", book=8)],
    10: [I("pleat", "pink"), I("aline", "sky"), I("tutu", "lilac"), I("pleat", "navy", unlock=True),
         I("aline", "lemon", dots=True), I("tutu", "mint", unlock=True), I("long", "lav"), I("aline", "coral"),
         I("pleat", "navy", "white", book=3)],
    11: [I("sun", "sky", "white"), I("puff", "pink", "white"), I("long", "lav", "gold", unlock=True),
         I("sun", "lemon", "white", dots=True), I("puff", "rose", "white", book=1, dots=True),
         I("long", "navy", "gold", book=2, stars=True), I("puff", "pink", "white", book=4, petals=True),
         I("sun", "lilac", "mint", book=5, stripe=True), I("long", "snow", "sky", book=6),
         I("sun", "leaf", "cream", book=7)],
    12: [I("ankle", "white"), I("knee", "pink"), I("knee", "navy", "white", stripe=True), I("thigh", "lav", unlock=True),
         I("ankle", "rose", "white", book=1, frill=True), I("knee", "white", "navy", book=3, stripe=True),
         I("ankle", "lemon", "white", book=8)],
    13: [I("mary", "rose"), I("sneaker", "sky", "white"), I("boot", "choc"), I("mary", "navy", unlock=True),
         I("mary", "berry", book=1), I("heel", "navy", "gold", book=2), I("sneaker", "white", "navy", book=3),
         I("heel", "pink", "white", book=4), I("boot", "plum", "lemon", book=5), I("boot", "snow", "white", book=6),
         I("mary", "leaf", book=7), I("sneaker", "lemon", "white", book=8)],
    14: [I("glasses", "#8a6db0"), I("heartshades", "rose"), I("freckles"), I("stickers", "gold", unlock=True),
         I("monocle", "gold"), I("blush", "rose"), I("starpaint", "navy", book=2), I("candypaint", "rose", book=5)],
    15: [I("bow", "rose"), I("headband", "sky", "white"), I("catears", "cream", "pink", unlock=True),
         I("beret", "coral"), I("starclip", "gold", anim=RESTAR3), I("bow", "berry", book=1, dots=True),
         I("crown", "gold", "navy", book=2), I("sailorhat", "white", "navy", book=3),
         I("flowers", "pink", "white", book=4), I("witch", "plum", "lemon", book=5),
         I("crown", "snow", "sky", book=6), I("flowers", "leaf", "lemon", book=7), I("cap", "lemon", "white", book=8)],
    16: [I("handbag", "rose"), I("tote", "mint"), I("heart", "pink", unlock=True), I("basket", "choc", "berry", book=1),
         I("shell", "sky", book=3), I("wand", "pink", "gold", book=4), I("candy", "coral", "plum", book=5),
         I("lantern", "leaf", "gold", book=7), I("racket", "lemon", "white", book=8)],
    17: [I("angel", "white"), I("butterfly", "lilac", "sky", anim=YOYO4), I("bat", "plum", unlock=True),
         I("fairy", "gold", "white", book=2), I("fairy", "pink", "white", book=4), I("angel", "snow", book=6, anim=YOYO4),
         I("butterfly", "leaf", "lemon", book=7)],
    18: [I("pendant", "rose"), I("pearls", "white"), I("choker", "navy", "gold"), I("star", "gold", anim=RESTAR3),
         I("pearls", "berry", book=1), I("star", "gold", "navy", book=2), I("flowers", "pink", book=4),
         I("scarf", "sky", "white", book=6), I("leaves", "leaf", book=7)],
}


def item_id(category, k):
    return category * 100 + k


def catalogue():
    """Rows in table order: per category the clear item (k = 1, except bodies) then its items."""
    rows = []
    for c in sorted(CATEGORIES):
        name = CATEGORIES[c][0]
        first = 1
        if c != 1:
            rows.append(dict(I("none"), id=item_id(c, 1), category=c, clear=True,
                             stringID="%s_none" % name.lower()))
            first = 2
        for k, look in enumerate(ITEMS[c], start=first):
            row = dict(look, id=item_id(c, k), category=c, clear=False,
                       stringID="%s_%s_%d" % (name.lower(), look["kind"], k))
            rows.append(row)
    return rows


def delete_id(category):
    return item_id(category, 1)


def book_items(book):
    return [r["id"] for r in catalogue() if r.get("book") == book]
