#!/usr/bin/env python3
"""The shipped icons are what resources/icons/draw_icons.py draws (every PNG and the SVG, byte
for byte), and the scalable program icon, rendered by librsvg at 48 pixels, is the picture of
the 48-pixel PNG: each pixel within a small difference of shading, the whole nearly equal."""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_pixels import rgba_pixels

ROOT = sys.argv[1]
ICONS = os.path.join(ROOT, "resources", "icons")
failures = []


def over_white(pixel):
    r, g, b, a = pixel
    return tuple((c * a + 255 * (255 - a)) / 255 for c in (r, g, b))


with tempfile.TemporaryDirectory() as drawn:
    subprocess.run([sys.executable, os.path.join(ICONS, "draw_icons.py"), drawn], check=True)
    for folder, _, files in os.walk(drawn):
        for name in files:
            relative = os.path.relpath(os.path.join(folder, name), drawn)
            committed = os.path.join(ICONS, relative)
            if not os.path.exists(committed):
                failures.append("%s is drawn but not committed" % relative)
            elif open(committed, "rb").read() != open(os.path.join(folder, name), "rb").read():
                failures.append("%s differs from what draw_icons.py draws: run it and commit the result" % relative)
    with open(os.path.join(ICONS, "program", "scalable.svg"), "rb") as svg:
        rendered = subprocess.run(["rsvg-convert", "--width", "48", "--height", "48"], stdin=svg,
                                  capture_output=True, check=True).stdout

width, height, ours = rgba_pixels(open(os.path.join(ICONS, "program", "48.png"), "rb").read())
rendered_width, rendered_height, theirs = rgba_pixels(rendered)
if (rendered_width, rendered_height) != (width, height):
    failures.append("the SVG renders at %dx%d, not 48x48" % (rendered_width, rendered_height))
else:
    differences = [max(abs(a - b) for a, b in zip(over_white(ours[y][x]), over_white(theirs[y][x])))
                   for y in range(height) for x in range(width)]
    worst, mean = max(differences), sum(differences) / len(differences)
    far = sum(1 for d in differences if d > 64)
    # Edges are shaded by two painters; shapes, colours and places must be the same.
    if mean > 6 or far > 40:
        failures.append("the SVG is not the picture of 48.png: mean difference %.1f, %d pixels differ by more "
                        "than 64 of 255 (worst %.0f)" % (mean, far, worst))
    print("scalable.svg against 48.png: mean difference %.2f, %d pixels past 64, worst %.0f" % (mean, far, worst))

for failure in failures:
    print("FAIL", failure)
sys.exit(1 if failures else 0)
