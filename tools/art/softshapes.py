"""Shared drawing helpers for the room, book and UI generators: palette, shapes, manifest."""
import json
import math
import os
import sys

# One soft palette for every room, book and UI picture.
PLUM = "#5a3d5c"
INK = "#7a5a7c"
WHITE = "#ffffff"
PINK = "#ffc8d9"
PINK_DEEP = "#ff8fb1"
ROSE = "#f76d98"
PEACH = "#ffd9bf"
CORAL = "#ffab91"
BUTTER = "#fff0b3"
LEMON = "#ffdf6e"
MINT = "#c6f0dc"
MINT_DEEP = "#7fd6b0"
SKY = "#cce8ff"
SKY_DEEP = "#8cc8f5"
LILAC = "#e3d6f7"
LILAC_DEEP = "#b59ae6"
WOOD = "#e8bf97"
WOOD_DEEP = "#c9936a"
CREAM = "#fff8ee"
GREY = "#d9d2e0"

SW = 6  # outline width of room and UI pieces, matches the doll's line weight


def checked_out_dir(path):
    """`path` as an output folder; exits with status 2 for a missing one or an option word.

    A folder named like an option ("--help", "-o") is a mistyped command, not a place to fill
    with hundreds of files."""
    if not path or path.startswith("-"):
        sys.stderr.write("%s: %r is not an output folder (usage: %s OUT_DIR)\n"
                         % (os.path.basename(sys.argv[0]), path, os.path.basename(sys.argv[0])))
        sys.exit(2)
    return path


def out_dir_from_args(argv=None):
    """The output folder: first positional argument or --out DIR."""
    args = list(sys.argv[1:] if argv is None else argv)
    if "--out" in args:
        i = args.index("--out")
        return checked_out_dir(args[i + 1] if i + 1 < len(args) else "")
    if len(args) != 1:
        checked_out_dir("")
    return checked_out_dir(args[0])


class Manifest:
    """Collects SVG files and their bundle entries, then writes manifest.json."""

    def __init__(self, out_dir):
        self.out_dir = out_dir
        self.entries = []
        os.makedirs(out_dir, exist_ok=True)

    def add(self, name, bundle, picture, width, height, body, view=None):
        """Writes one SVG (body = inner markup) and records where the packer puts it."""
        vw, vh = view if view else (width, height)
        svg = ('<svg xmlns="http://www.w3.org/2000/svg" '
               'xmlns:xlink="http://www.w3.org/1999/xlink" '
               'width="%d" height="%d" viewBox="0 0 %g %g">\n%s\n</svg>\n'
               % (width, height, vw, vh, body))
        fname = name + ".svg"
        with open(os.path.join(self.out_dir, fname), "w", encoding="utf-8") as f:
            f.write(svg)
        self.entries.append({"svg": fname, "bundle": bundle, "picture": picture,
                             "width": width, "height": height})

    def write(self):
        with open(os.path.join(self.out_dir, "manifest.json"), "w", encoding="utf-8") as f:
            json.dump(self.entries, f, indent=1)
        print("%s: %d pictures" % (self.out_dir, len(self.entries)))


def grad(gid, top, bottom, vertical=True):
    """A two-stop linear gradient definition."""
    x2, y2 = ("0", "1") if vertical else ("1", "0")
    return ('<linearGradient id="%s" x1="0" y1="0" x2="%s" y2="%s">'
            '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/>'
            '</linearGradient>' % (gid, x2, y2, top, bottom))


def rgrad(gid, inner, outer, inner_op=1.0, outer_op=1.0):
    """A radial gradient definition centred in its shape."""
    return ('<radialGradient id="%s" cx="0.5" cy="0.5" r="0.5">'
            '<stop offset="0" stop-color="%s" stop-opacity="%g"/>'
            '<stop offset="1" stop-color="%s" stop-opacity="%g"/>'
            '</radialGradient>' % (gid, inner, inner_op, outer, outer_op))


def rect(x, y, w, h, r, fill, stroke=PLUM, sw=SW, extra=""):
    return ('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s" stroke="%s" '
            'stroke-width="%g" %s/>' % (x, y, w, h, r, fill, stroke, sw, extra))


def circle(cx, cy, r, fill, stroke=PLUM, sw=SW, extra=""):
    return ('<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="%g" %s/>'
            % (cx, cy, r, fill, stroke, sw, extra))


def ellipse(cx, cy, rx, ry, fill, stroke=PLUM, sw=SW, extra=""):
    return ('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" stroke="%s" '
            'stroke-width="%g" %s/>' % (cx, cy, rx, ry, fill, stroke, sw, extra))


def path(d, fill, stroke=PLUM, sw=SW, extra=""):
    return ('<path d="%s" fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round" '
            'stroke-linecap="round" %s/>' % (d, fill, stroke, sw, extra))


def line(x1, y1, x2, y2, stroke=PLUM, sw=SW):
    return ('<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="%s" stroke-width="%g" '
            'stroke-linecap="round"/>' % (x1, y1, x2, y2, stroke, sw))


def shine(x, y, w, h, op=0.55):
    """A soft white highlight blob, the set's signature gloss."""
    return ('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#fff" opacity="%g"/>'
            % (x + w / 2, y + h / 2, w / 2, h / 2, op))


def star_d(cx, cy, r, inner=0.5, points=5, rot=-90):
    """Path data of a star with slightly rounded look (many-pointed stars work too)."""
    pts = []
    for i in range(points * 2):
        rr = r if i % 2 == 0 else r * inner
        a = math.radians(rot + i * 180.0 / points)
        pts.append("%.1f,%.1f" % (cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return "M" + " L".join(pts) + " Z"


def heart_d(cx, cy, s):
    """Path data of a heart of width about 2*s, centred on (cx, cy)."""
    return ("M%g,%g C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,%g "
            "C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,%g Z" % (
                cx, cy + s * 0.9,
                cx - s * 0.2, cy + s * 0.7, cx - s, cy + s * 0.2, cx - s, cy - s * 0.3,
                cx - s, cy - s * 0.8, cx - s * 0.35, cy - s * 1.05, cx, cy - s * 0.55,
                cx + s * 0.35, cy - s * 1.05, cx + s, cy - s * 0.8, cx + s, cy - s * 0.3,
                cx + s, cy + s * 0.2, cx + s * 0.2, cy + s * 0.7, cx, cy + s * 0.9))


def cloud_d(x, y, w, h):
    """Path data of a puffy cloud filling the box (x, y, w, h)."""
    b = y + h
    return ("M%g,%g C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,%g "
            "C%g,%g %g,%g %g,%g Z" % (
                x + w * 0.15, b,
                x - w * 0.05, b, x - w * 0.02, y + h * 0.45, x + w * 0.22, y + h * 0.5,
                x + w * 0.22, y + h * 0.05, x + w * 0.62, y - h * 0.05, x + w * 0.66, y + h * 0.38,
                x + w * 0.8, y + h * 0.2, x + w * 1.05, y + h * 0.45, x + w * 0.92, y + h * 0.75,
                x + w * 1.05, y + h * 0.9, x + w * 1.0, b, x + w * 0.85, b))


def text(x, y, s, size, fill=WHITE, stroke=PLUM, sw=10, anchor="middle", extra=""):
    """Outlined bold lettering in DejaVu Sans (installed by setup); the outline sits behind."""
    s = s.replace("&", "&amp;").replace("<", "&lt;")
    common = ('x="%g" y="%g" font-family="DejaVu Sans" font-weight="bold" font-size="%g" '
              'text-anchor="%s" %s' % (x, y, size, anchor, extra))
    return ('<text %s fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round">%s</text>'
            '<text %s fill="%s">%s</text>' % (common, stroke, stroke, sw, s, common, fill, s))


def thumb(inner_w, inner_h, body, card=CREAM, ring=PINK, pad=22, size=200, defs=""):
    """A 200x200 catalogue card with the picture fitted inside (keeps the aspect ratio)."""
    return (defs + rect(6, 6, size - 12, size - 12, 34, card, ring, 6) +
            '<svg x="%g" y="%g" width="%g" height="%g" viewBox="0 0 %g %g" '
            'preserveAspectRatio="xMidYMid meet">%s</svg>'
            % (pad, pad, size - 2 * pad, size - 2 * pad, inner_w, inner_h, body))
