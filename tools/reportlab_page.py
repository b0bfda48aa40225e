#!/usr/bin/python3
"""Draws pages like the printed payment form with reportlab and prints its cost per page.

usage: reportlab_page.py PAGE.tsv [PAGE.tsv ...] FEW MANY   (run with /usr/bin/python3)

Each PAGE.tsv describes one page: "font ID FILE", "line X1 Y1 X2 Y2 WIDTH",
"box X Y W H WIDTH" and "text FONT SIZE X BASELINE TEXT" rows, lengths in millimetres from
the sheet's top-left corner, sizes in points. The pages are drawn into a PDF in memory,
FEW and then MANY pages (the first page repeated when one file is given, the files in turn
otherwise), with the TrueType fonts embedded; the cost of a page is the slope between the
two, in ms: (time(MANY) - time(FEW)) / (MANY - FEW).
"""
import io
import sys
import time

from reportlab.lib.units import mm
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

PAGE_WIDTH, PAGE_HEIGHT = 210 * mm, 297 * mm


def read_page(path):
    fonts, lines, boxes, texts = {}, [], [], []
    with open(path, encoding="utf-8") as source:
        for row in source:
            cells = row.rstrip("\n").split("\t")
            kind = cells[0]
            if kind == "font":
                fonts[cells[1]] = cells[2]
            elif kind == "line":
                lines.append(tuple(float(c) for c in cells[1:6]))
            elif kind == "box":
                boxes.append(tuple(float(c) for c in cells[1:6]))
            elif kind == "text":
                texts.append((cells[1], float(cells[2]), float(cells[3]), float(cells[4]), cells[5]))
    return fonts, lines, boxes, texts


def draw(pages, count):
    out = io.BytesIO()
    c = canvas.Canvas(out, pagesize=(PAGE_WIDTH, PAGE_HEIGHT))
    for number in range(count):
        _, lines, boxes, texts = pages[number % len(pages)]
        for x1, y1, x2, y2, width in lines:
            c.setLineWidth(width * mm)
            c.line(x1 * mm, PAGE_HEIGHT - y1 * mm, x2 * mm, PAGE_HEIGHT - y2 * mm)
        for x, y, w, h, width in boxes:
            c.setLineWidth(width * mm)
            c.rect(x * mm, PAGE_HEIGHT - (y + h) * mm, w * mm, h * mm, stroke=1, fill=0)
        for font, size, x, baseline, text in texts:
            c.setFont(font, size)
            c.drawString(x * mm, PAGE_HEIGHT - baseline * mm, text)
        c.showPage()
    c.save()
    return len(out.getvalue())


def main():
    *paths, few, many = sys.argv[1:]
    few, many = int(few), int(many)
    pages = [read_page(path) for path in paths]
    for font, path in pages[0][0].items():
        pdfmetrics.registerFont(TTFont(font, path))
    draw(pages, 1)  # fonts parsed once, as a long-running program would have them
    times = {}
    for count in (few, many):
        start = time.perf_counter()
        size = draw(pages, count)
        times[count] = ((time.perf_counter() - start) * 1000.0, size)
    slope = (times[many][0] - times[few][0]) / (many - few)
    kb_per_page = (times[many][1] - times[few][1]) / (many - few) / 1024.0
    print(f"{slope:.4f} {kb_per_page:.3f}")


if __name__ == "__main__":
    main()
