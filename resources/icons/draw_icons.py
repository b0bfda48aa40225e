#!/usr/bin/env python3
"""Draws the icons the program ships: the toolbar fallbacks (16 and 32 pixels) and the
program icon (16, 32, 48 and 256 pixels, and from the same shapes the scalable
program/scalable.svg). Pure standard library: every shape is an inside test, sampled
several times per pixel and blended over what is below, and an SVG element.

Run from anywhere: python3 resources/icons/draw_icons.py [FOLDER]
The PNG and SVG files are written beside this script (or into FOLDER) and committed with it.
"""

import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def rgba(hex_colour, alpha=255):
    value = int(hex_colour.lstrip("#"), 16)
    return ((value >> 16) & 255, (value >> 8) & 255, value & 255, alpha)


# ---------------------------------------------------------------- shapes
# A shape is (bounding box, inside test, SVG element) in design units; the element is a
# function of the paint attributes (fill or stroke) that the shape is drawn with.


def number(value):
    return ("%.3f" % value).rstrip("0").rstrip(".")


def svg_paint(colour, kind):
    r, g, b, a = colour
    paint = '%s="#%02x%02x%02x"' % (kind, r, g, b)
    if a < 255:
        paint += ' %s-opacity="%s"' % (kind, number(a / 255))
    return paint


def rect(x0, y0, x1, y1):
    def svg(colour):
        return '<rect x="%s" y="%s" width="%s" height="%s" %s/>' % (
            number(x0), number(y0), number(x1 - x0), number(y1 - y0), svg_paint(colour, "fill"))
    return (x0, y0, x1, y1), lambda x, y: x0 <= x < x1 and y0 <= y < y1, svg


def circle(cx, cy, r):
    def svg(colour):
        return '<circle cx="%s" cy="%s" r="%s" %s/>' % (number(cx), number(cy), number(r), svg_paint(colour, "fill"))
    return (cx - r, cy - r, cx + r, cy + r), lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, svg


def ring(cx, cy, r_outer, r_inner):
    def inside(x, y):
        d = (x - cx) ** 2 + (y - cy) ** 2
        return r_inner * r_inner <= d <= r_outer * r_outer

    def svg(colour):
        return '<circle cx="%s" cy="%s" r="%s" fill="none" %s stroke-width="%s"/>' % (
            number(cx), number(cy), number((r_outer + r_inner) / 2), svg_paint(colour, "stroke"),
            number(r_outer - r_inner))
    return (cx - r_outer, cy - r_outer, cx + r_outer, cy + r_outer), inside, svg


def arc(cx, cy, r, width, start_degrees, end_degrees):
    """A stroked arc; angles clockwise from the right, y pointing down."""
    half = width / 2

    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > half:
            return False
        angle = math.degrees(math.atan2(y - cy, x - cx))
        while angle < start_degrees:
            angle += 360
        return angle <= end_degrees

    def svg(colour):
        start, end = math.radians(start_degrees), math.radians(end_degrees)
        large = 1 if end_degrees - start_degrees > 180 else 0
        return '<path d="M %s %s A %s %s 0 %d 1 %s %s" fill="none" %s stroke-width="%s"/>' % (
            number(cx + r * math.cos(start)), number(cy + r * math.sin(start)), number(r), number(r), large,
            number(cx + r * math.cos(end)), number(cy + r * math.sin(end)), svg_paint(colour, "stroke"),
            number(width))
    return (cx - r - half, cy - r - half, cx + r + half, cy + r + half), inside, svg


def segment(x0, y0, x1, y1, width):
    """A line with round ends."""
    half = width / 2
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy or 1e-9

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx - x, y0 + t * dy - y
        return px * px + py * py <= half * half
    def svg(colour):
        return '<line x1="%s" y1="%s" x2="%s" y2="%s" %s stroke-width="%s" stroke-linecap="round"/>' % (
            number(x0), number(y0), number(x1), number(y1), svg_paint(colour, "stroke"), number(width))
    box = (min(x0, x1) - half, min(y0, y1) - half, max(x0, x1) + half, max(y0, y1) + half)
    return box, inside, svg


def polygon(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]

    def inside(x, y):
        result = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result

    def svg(colour):
        return '<polygon points="%s" %s/>' % (
            " ".join("%s,%s" % (number(x), number(y)) for x, y in points), svg_paint(colour, "fill"))
    return (min(xs), min(ys), max(xs), max(ys)), inside, svg


def gear(cx, cy, r_teeth, r_body, r_hole, teeth):
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if d < r_hole or d > r_teeth:
            return False
        if d <= r_body:
            return True
        angle = math.atan2(y - cy, x - cx) * teeth / (2 * math.pi)
        return (angle - math.floor(angle)) < 0.5

    def svg(colour):
        # The body as a ring (the hole left out by the even-odd rule), each tooth a sector.
        path = []
        for r in (r_body, r_hole):
            path.append("M %s %s A %s %s 0 1 1 %s %s A %s %s 0 1 1 %s %s Z" % (
                number(cx + r), number(cy), number(r), number(r), number(cx - r), number(cy), number(r), number(r),
                number(cx + r), number(cy)))
        for tooth in range(teeth):
            a0 = 2 * math.pi * tooth / teeth
            a1 = 2 * math.pi * (tooth + 0.5) / teeth
            point = lambda r, a: "%s %s" % (number(cx + r * math.cos(a)), number(cy + r * math.sin(a)))
            path.append("M %s L %s A %s %s 0 0 1 %s L %s Z" % (
                point(r_body, a0), point(r_teeth, a0), number(r_teeth), number(r_teeth), point(r_teeth, a1),
                point(r_body, a1)))
        return '<path d="%s" fill-rule="evenodd" %s/>' % (" ".join(path), svg_paint(colour, "fill"))
    return (cx - r_teeth, cy - r_teeth, cx + r_teeth, cy + r_teeth), inside, svg


# ---------------------------------------------------------------- painting


class Canvas:
    def __init__(self, pixels, design_units):
        self.size = pixels
        self.scale = pixels / design_units
        self.samples = 4 if pixels <= 64 else 3
        self.data = [[(0.0, 0.0, 0.0, 0.0)] * pixels for _ in range(pixels)]

    def fill(self, shape, colour):
        (bx0, by0, bx1, by1), inside, _ = shape
        s = self.scale
        n = self.samples
        px0 = max(0, int(math.floor(bx0 * s)))
        py0 = max(0, int(math.floor(by0 * s)))
        px1 = min(self.size, int(math.ceil(bx1 * s)) + 1)
        py1 = min(self.size, int(math.ceil(by1 * s)) + 1)
        r, g, b, a = (c / 255 for c in colour)
        for py in range(py0, py1):
            row = self.data[py]
            for px in range(px0, px1):
                hits = 0
                for sy in range(n):
                    y = (py + (sy + 0.5) / n) / s
                    for sx in range(n):
                        if inside((px + (sx + 0.5) / n) / s, y):
                            hits += 1
                if not hits:
                    continue
                cover = a * hits / (n * n)
                dr, dg, db, da = row[px]
                out_a = cover + da * (1 - cover)
                if out_a <= 0:
                    continue
                blend = lambda top, below: (top * cover + below * da * (1 - cover)) / out_a
                row[px] = (blend(r, dr), blend(g, dg), blend(b, db), out_a)

    def outlined(self, shape_points, fill_colour, line_colour, width):
        """A polygon filled and then stroked along its edges."""
        self.fill(polygon(shape_points), fill_colour)
        self.stroke(shape_points, line_colour, width)

    def stroke(self, points, colour, width, closed=True):
        pairs = list(zip(points, points[1:] + points[:1])) if closed else list(zip(points, points[1:]))
        for (x0, y0), (x1, y1) in pairs:
            self.fill(segment(x0, y0, x1, y1, width), colour)

    def png(self):
        raw = bytearray()
        for row in self.data:
            raw.append(0)
            for r, g, b, a in row:
                raw.extend(round(c * 255) for c in (r, g, b, a))

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
        header = struct.pack(">IIBBBBB", self.size, self.size, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
                chunk(b"IEND", b""))


class SvgCanvas:
    """The same drawing as a scalable picture: each shape becomes one SVG element, painted
    in the order it is drawn, as the pixels are blended."""

    def __init__(self, design_units):
        self.units = design_units
        self.elements = []

    fill_element = staticmethod(lambda shape, colour: shape[2](colour))

    def fill(self, shape, colour):
        self.elements.append(self.fill_element(shape, colour))

    outlined = Canvas.outlined
    stroke = Canvas.stroke

    def svg(self):
        size = number(self.units)
        return ('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">\n'
                % (size, size, size, size) + "".join("  %s\n" % element for element in self.elements) + "</svg>\n")


def box(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


# ---------------------------------------------------------------- toolbar icons (16 units)

INK = rgba("#4a5562")
PAPER = rgba("#ffffff")
TEXT_LINE = rgba("#9aa5b1")
BLUE = rgba("#2f6fc0")
DARK_BLUE = rgba("#1b4a85")


def page_with_fold(c, x0=3.5, y0=1.5, x1=12.5, y1=14.5, fold=3):
    c.outlined([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)], PAPER, INK, 1)
    c.outlined([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)], rgba("#dde3ea"), INK, 1)


def text_lines(c, x0, x1, rows):
    for y in rows:
        c.fill(rect(x0, y, x1, y + 1), TEXT_LINE)


def document_new(c):
    page_with_fold(c)
    text_lines(c, 5, 9, [7, 9])
    c.fill(rect(8, 10, 16, 14), PAPER)
    c.fill(rect(10, 8, 14, 16), PAPER)
    green = rgba("#2e9e3e")
    c.fill(rect(9, 11, 15, 13), green)
    c.fill(rect(11, 9, 13, 15), green)


def document_open(c):
    line = rgba("#7a5a12")
    c.outlined([(1.5, 3.5), (5.5, 3.5), (6.5, 4.5), (13.5, 4.5), (13.5, 13.5), (1.5, 13.5)], rgba("#d9a93a"), line, 1)
    c.outlined([(4.5, 7.5), (15.5, 7.5), (13.5, 13.5), (1.5, 13.5)], rgba("#f3cd62"), line, 1)


def document_save(c):
    c.outlined(box(1.5, 1.5, 14.5, 14.5), rgba("#3d6fb6"), DARK_BLUE, 1)
    c.outlined(box(4.5, 1.5, 11.5, 6.5), rgba("#dfe6ee"), DARK_BLUE, 1)
    c.fill(rect(9, 2, 11, 6), rgba("#3d6fb6"))
    c.outlined(box(3.5, 8.5, 12.5, 14.5), PAPER, DARK_BLUE, 1)
    text_lines(c, 5, 11, [10, 12])


def edit_cut(c):
    steel = rgba("#6b7785")
    c.fill(segment(5.8, 9.6, 11.2, 1.6, 1.7), steel)
    c.fill(segment(10.2, 9.6, 4.8, 1.6, 1.7), steel)
    c.fill(circle(8, 6.4, 0.8), rgba("#2b323a"))
    red = rgba("#c0392b")
    c.fill(ring(4.6, 11.8, 2.9, 1.5), red)
    c.fill(ring(11.4, 11.8, 2.9, 1.5), red)


def edit_copy(c):
    c.outlined(box(1.5, 1.5, 9.5, 11.5), PAPER, INK, 1)
    text_lines(c, 3, 8, [4, 6, 8])
    c.outlined(box(5.5, 4.5, 13.5, 14.5), PAPER, INK, 1)
    text_lines(c, 7, 12, [7, 9, 11])


def edit_paste(c):
    c.outlined(box(2.5, 2.5, 13.5, 14.5), rgba("#b07a3c"), rgba("#6b4a20"), 1)
    c.outlined(box(4.5, 5.5, 11.5, 13.5), PAPER, rgba("#8a96a3"), 1)
    text_lines(c, 6, 10, [8, 10])
    c.outlined(box(5.5, 1.5, 10.5, 4.5), rgba("#c9ced6"), INK, 1)


def document_print(c):
    c.outlined(box(4.5, 1.5, 11.5, 6.5), PAPER, INK, 1)
    c.outlined(box(1.5, 5.5, 14.5, 11.5), rgba("#8d99a6"), rgba("#3c4652"), 1)
    c.fill(circle(12.5, 7.5, 0.9), rgba("#3ecf4a"))
    c.outlined(box(4.5, 9.5, 11.5, 14.5), PAPER, INK, 1)
    text_lines(c, 6, 10, [11, 13])


def document_properties(c):
    page_with_fold(c, 2.5, 1.5, 11.5, 14.5)
    text_lines(c, 4, 8, [6, 8, 10])
    c.fill(circle(11.5, 11.5, 4.4), PAPER)
    c.fill(gear(11.5, 11.5, 4.0, 3.0, 1.2, 6), rgba("#3c4652"))


def accessories_dictionary(c):
    line = rgba("#6d1f17")
    c.outlined(box(3.5, 12.5, 13.5, 14.5), PAPER, line, 1)
    c.outlined(box(2.5, 1.5, 13.5, 12.5), rgba("#b03a2e"), line, 1)
    c.fill(rect(3, 2, 5, 12), rgba("#7d251c"))
    c.outlined(box(6.5, 4.5, 11.5, 7.5), rgba("#f2d57e"), line, 1)


ARROW = [(1.5, 6.5), (8.5, 6.5), (8.5, 2.5), (14.5, 8), (8.5, 13.5), (8.5, 9.5), (1.5, 9.5)]


def go_next(c):
    c.outlined(ARROW, rgba("#3b86d6"), DARK_BLUE, 1)


def go_previous(c):
    c.outlined([(16 - x, y) for x, y in ARROW], rgba("#3b86d6"), DARK_BLUE, 1)


def accessories_text_editor(c):
    c.outlined(box(1.5, 1.5, 10.5, 14.5), PAPER, INK, 1)
    text_lines(c, 3, 9, [4, 6, 8])
    c.fill(segment(6.6, 13.0, 13.4, 4.2, 4.2), rgba("#6b4a10"))
    c.fill(segment(6.6, 13.0, 13.4, 4.2, 2.4), rgba("#f0b429"))
    c.fill(polygon([(4.6, 15.4), (5.0, 11.8), (8.0, 14.4)]), rgba("#f5d7a1"))
    c.fill(polygon([(4.6, 15.4), (4.8, 13.8), (6.1, 14.9)]), rgba("#2b323a"))
    c.fill(segment(12.4, 5.4, 14.0, 3.4, 2.4), rgba("#e58fa0"))


def help_disc(c):
    c.fill(circle(8, 8, 7.4), DARK_BLUE)
    c.fill(circle(8, 8, 6.4), BLUE)


def help_contents(c):
    help_disc(c)
    c.fill(arc(8, 6.1, 2.3, 1.9, -185, 60), PAPER)
    c.fill(segment(9.15, 8.1, 8.0, 9.0, 1.9), PAPER)
    c.fill(segment(8.0, 9.0, 8.0, 9.6, 1.9), PAPER)
    c.fill(circle(8, 12.2, 1.15), PAPER)


def help_about(c):
    help_disc(c)
    c.fill(circle(8, 4.6, 1.25), PAPER)
    c.fill(rect(7, 6.5, 9, 12.5), PAPER)


def tax_payment(c):
    page_with_fold(c)
    text_lines(c, 5, 10, [5, 7])
    gold = rgba("#d9a93a")
    c.fill(circle(10.5, 11, 4.5), rgba("#7a5a12"))
    c.fill(circle(10.5, 11, 3.6), gold)
    # The ruble sign: a stem, its bowl and the cross bar.
    c.fill(rect(9.2, 8.6, 10.2, 13.8), PAPER)
    c.fill(ring(10.6, 10.0, 1.6, 0.7), PAPER)
    c.fill(rect(8.2, 12.0, 12.0, 12.8), PAPER)


def qr_payment(c):
    # A QR code: its three finder squares and a few modules, over the ruble coin's corner.
    ink = rgba("#1f2933")
    c.fill(rect(1, 1, 15, 15), PAPER)
    for x, y in ((1.5, 1.5), (9.5, 1.5), (1.5, 9.5)):
        c.fill(rect(x, y, x + 5, y + 5), ink)
        c.fill(rect(x + 1, y + 1, x + 4, y + 4), PAPER)
        c.fill(rect(x + 1.8, y + 1.8, x + 3.2, y + 3.2), ink)
    for x, y in ((9.5, 9.5), (12, 9.5), (10.8, 11), (9.5, 12.5), (13, 12.5), (11.5, 13.5)):
        c.fill(rect(x, y, x + 1.3, y + 1.3), ink)
    c.fill(rect(7.3, 1.5, 8.6, 2.8), ink)
    c.fill(rect(7.3, 4.2, 8.6, 5.5), ink)
    c.fill(rect(1.5, 7.3, 2.8, 8.6), ink)
    c.fill(rect(4.2, 7.3, 5.5, 8.6), ink)


TOOLBAR_ICONS = {
    "document-new": document_new,
    "document-open": document_open,
    "document-save": document_save,
    "edit-cut": edit_cut,
    "edit-copy": edit_copy,
    "edit-paste": edit_paste,
    "document-print": document_print,
    "document-properties": document_properties,
    "accessories-dictionary": accessories_dictionary,
    "go-previous": go_previous,
    "go-next": go_next,
    "accessories-text-editor": accessories_text_editor,
    "help-contents": help_contents,
    "help-about": help_about,
    "tax-payment": tax_payment,
    "qr-payment": qr_payment,
}

# ---------------------------------------------------------------- program icon (48 units)


def program_icon(c):
    # A payment document: the sheet with its header band, filled-in lines and a coin.
    line = rgba("#34404d")
    sheet = [(7, 3), (31, 3), (40, 12), (40, 45), (7, 45)]
    c.fill(polygon([(x + 1.2, y + 1.2) for x, y in sheet]), rgba("#000000", 60))
    c.outlined(sheet, PAPER, line, 1.6)
    c.outlined([(31, 3), (31, 12), (40, 12)], rgba("#dde3ea"), line, 1.6)
    c.fill(rect(11, 8, 27, 12), rgba("#2f6fc0"))
    for y in (16, 20, 24):
        c.fill(rect(11, y, 36, y + 1.6), TEXT_LINE)
    c.fill(rect(11, 28, 22, 29.6), TEXT_LINE)
    gold, rim, mark = rgba("#f2b632"), rgba("#9a6a08"), rgba("#6b4604")
    c.fill(circle(35, 35, 11.5), rim)
    c.fill(circle(35, 35, 10), gold)
    c.fill(ring(35, 35, 8.2, 7.4), rgba("#f8d77a"))
    # The rouble sign: a stem, a bowl at its top and a bar below the bowl.
    c.fill(segment(32.2, 28.6, 32.2, 41.6, 2.4), mark)
    c.fill(arc(35.0, 32.0, 3.4, 2.4, -90, 90), mark)
    c.fill(segment(32.2, 28.6, 35.0, 28.6, 2.4), mark)
    c.fill(segment(32.2, 35.4, 35.0, 35.4, 2.4), mark)
    c.fill(segment(29.4, 38.6, 36.4, 38.6, 2.0), mark)


def write(path, canvas):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as file:
        file.write(canvas.png())


def main():
    # Another folder to draw into (the tests compare what is drawn with what is committed).
    out = sys.argv[1] if len(sys.argv) > 1 else HERE
    for name, draw in TOOLBAR_ICONS.items():
        for pixels in (16, 32):
            canvas = Canvas(pixels, 16)
            draw(canvas)
            write(os.path.join(out, str(pixels), name + ".png"), canvas)
    for pixels in (16, 32, 48, 256):
        canvas = Canvas(pixels, 48)
        program_icon(canvas)
        write(os.path.join(out, "program", "%d.png" % pixels), canvas)
    # The scalable program icon, for the icon theme's scalable/apps.
    scalable = SvgCanvas(48)
    program_icon(scalable)
    with open(os.path.join(out, "program", "scalable.svg"), "w", encoding="utf-8") as file:
        file.write(scalable.svg())


if __name__ == "__main__":
    main()
