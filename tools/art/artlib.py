"""Shared helpers for the art generators: SVG documents, soft gradients, outlines, manifests."""
import json
import math
import os

OUTLINE = "#5a3d5c"      # dark plum line used on every character piece
OUTLINE_W = 7             # outline width in frame units (1080 x 1920)
FRAME_W, FRAME_H = 1080, 1920
LAYER_PX = (540, 960)     # character layers are rasterised at half size
THUMB_PX = (200, 200)


def hex_rgb(color):
    color = color.lstrip("#")
    return tuple(int(color[i:i + 2], 16) for i in (0, 2, 4))


def rgb_hex(rgb):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(c)))) for c in rgb)


def mix(a, b, t):
    """Blends colour a towards b by t (0..1)."""
    ra, rb = hex_rgb(a), hex_rgb(b)
    return rgb_hex([x + (y - x) * t for x, y in zip(ra, rb)])


def lighten(color, t):
    return mix(color, "#ffffff", t)


def darken(color, t):
    return mix(color, OUTLINE, t)


class Svg:
    """One SVG document with a viewBox and a growing set of gradient definitions."""

    def __init__(self, view=(0, 0, FRAME_W, FRAME_H)):
        self.view = view
        self.defs = {}
        self.body = []

    def grad(self, color, light=0.45, vertical=True):
        """A soft top-light gradient ending in `color`; returns the fill reference."""
        key = ("g", color, light, vertical)
        if key not in self.defs:
            gid = "g%d" % len(self.defs)
            x2, y2 = ("0", "1") if vertical else ("1", "0")
            self.defs[key] = (gid, '<linearGradient id="%s" x1="0" y1="0" x2="%s" y2="%s">'
                              '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/>'
                              '</linearGradient>' % (gid, x2, y2, lighten(color, light), color))
        return "url(#%s)" % self.defs[key][0]

    def radial(self, inner, outer):
        key = ("r", inner, outer)
        if key not in self.defs:
            gid = "g%d" % len(self.defs)
            self.defs[key] = (gid, '<radialGradient id="%s" cx="0.5" cy="0.45" r="0.6">'
                              '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/>'
                              '</radialGradient>' % (gid, inner, outer))
        return "url(#%s)" % self.defs[key][0]

    def add(self, *elements):
        self.body.extend(elements)
        return self

    def text(self):
        x, y, w, h = self.view
        defs = "".join(d for _, d in self.defs.values())
        return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="%g %g %g %g" width="%g" height="%g">'
                '<defs>%s</defs>%s</svg>\n' % (x, y, w, h, w, h, defs, "".join(self.body)))


def attrs(**kw):
    return " ".join('%s="%s"' % (k.rstrip("_").replace("_", "-"), v) for k, v in kw.items() if v is not None)


def path(d, fill="none", stroke=OUTLINE, sw=OUTLINE_W, **kw):
    opts = dict(fill=fill, stroke=stroke, stroke_width=sw if stroke != "none" else None,
                stroke_linejoin="round", stroke_linecap="round")
    opts.update(kw)
    return '<path d="%s" %s/>' % (d, attrs(**opts))


def circle(cx, cy, r, fill, stroke=OUTLINE, sw=OUTLINE_W, **kw):
    return '<circle %s/>' % attrs(cx=cx, cy=cy, r=r, fill=fill, stroke=stroke,
                                  stroke_width=sw if stroke != "none" else None, **kw)


def ellipse(cx, cy, rx, ry, fill, stroke=OUTLINE, sw=OUTLINE_W, **kw):
    return '<ellipse %s/>' % attrs(cx=cx, cy=cy, rx=rx, ry=ry, fill=fill, stroke=stroke,
                                   stroke_width=sw if stroke != "none" else None, **kw)


def rect(x, y, w, h, rx, fill, stroke=OUTLINE, sw=OUTLINE_W, **kw):
    return '<rect %s/>' % attrs(x=x, y=y, width=w, height=h, rx=rx, fill=fill, stroke=stroke,
                                stroke_width=sw if stroke != "none" else None, **kw)


def group(children, **kw):
    return '<g %s>%s</g>' % (attrs(**kw), "".join(children))


def tube(d, width, fill, outline=OUTLINE, ow=OUTLINE_W):
    """A round-capped outlined stroke: arms, legs, sleeves and trouser legs."""
    return (path(d, stroke=outline, sw=width + 2 * ow) +
            path(d, stroke=fill, sw=width))


def quad_point(p0, p1, p2, t):
    return tuple((1 - t) ** 2 * a + 2 * (1 - t) * t * b + t * t * c for a, b, c in zip(p0, p1, p2))


def quad_part(p0, p1, p2, t0, t1):
    """Path text for the piece t0..t1 of a quadratic curve."""
    a = quad_point(p0, p1, p2, t0)
    c = quad_point(p0, p1, p2, t1)
    # Control point of the sub-curve: the tangent lines at its two ends meet there.
    d0 = tuple(2 * (1 - t0) * (b - x) + 2 * t0 * (y - b) for x, b, y in zip(p0, p1, p2))
    ctrl = tuple(ai + di * (t1 - t0) / 2 for ai, di in zip(a, d0))
    return "M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (a + ctrl + c)


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append("%.1f %.1f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return "M " + " L ".join(pts) + " Z"


def heart_path(cx, cy, s):
    """A heart of half-width s centred at (cx, cy)."""
    return ("M %g %g C %g %g %g %g %g %g C %g %g %g %g %g %g Z" %
            (cx, cy + 0.9 * s, cx - 1.3 * s, cy + 0.1 * s, cx - 0.9 * s, cy - 1.0 * s, cx, cy - 0.35 * s,
             cx + 0.9 * s, cy - 1.0 * s, cx + 1.3 * s, cy + 0.1 * s, cx, cy + 0.9 * s))


def mirror_x(d, cx=540):
    """Mirrors a path made of absolute M/L/Q/C/Z commands with numeric pairs around x = cx."""
    out, tokens, coord = [], d.replace(",", " ").split(), 0
    for tok in tokens:
        if tok.isalpha():
            out.append(tok)
            coord = 0
            continue
        v = float(tok)
        out.append("%.1f" % (2 * cx - v if coord % 2 == 0 else v))
        coord += 1
    return " ".join(out)


class Manifest:
    """Collects generated SVG files and the bundle pictures they become."""

    def __init__(self, out_dir):
        self.out_dir = out_dir
        self.entries = []
        self.seen = set()
        os.makedirs(os.path.join(out_dir, "svg"), exist_ok=True)

    def add(self, svg, bundle, picture, size):
        key = (bundle.lower(), picture)
        if key in self.seen:
            raise ValueError("picture %s appears twice in bundle %s" % (picture, bundle))
        self.seen.add(key)
        name = "%s__%s.svg" % (bundle.replace("/", "_").replace(":", "_"), picture)
        rel = os.path.join("svg", name)
        text = svg.text() if isinstance(svg, Svg) else svg
        target = os.path.join(self.out_dir, rel)
        # Unchanged files keep their time stamp, so nothing downstream sees a change.
        if not os.path.exists(target) or open(target, encoding="utf-8").read() != text:
            with open(target, "w", encoding="utf-8") as f:
                f.write(text)
        self.entries.append({"svg": rel, "bundle": bundle, "picture": picture,
                             "width": size[0], "height": size[1]})

    def write(self):
        with open(os.path.join(self.out_dir, "manifest.json"), "w", encoding="utf-8") as f:
            json.dump(self.entries, f, indent=0)


def write_table(path, rows):
    """Writes a line-per-record table: "[", one JSON object per line, "]"."""
    lines = ["["]
    for i, row in enumerate(rows):
        lines.append(json.dumps(row, ensure_ascii=False, separators=(", ", ": ")) +
                     ("," if i + 1 < len(rows) else ""))
    lines.append("]")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
