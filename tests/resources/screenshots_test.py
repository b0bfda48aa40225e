#!/usr/bin/env python3
"""tools/make_screenshots.py against the built program: it makes every screenshot the AppStream
file names, each a picture of the window (wide enough for a software centre, of many colours,
not a blank or black screen), the order and the request different pictures; and each of them
is committed in resources/screenshots."""

import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_pixels import rgba_pixels

ROOT, BUILD = sys.argv[1], sys.argv[2]
failures = []
with open(os.path.join(ROOT, "resources", "desktop", "vyr.metainfo.xml.in"), encoding="utf-8") as file:
    named = re.findall(r"<image>[^<]*?([^/<@]+\.png)</image>", file.read())
if len(named) < 2:
    failures.append("the AppStream file names %d screenshots" % len(named))

with tempfile.TemporaryDirectory() as out:
    subprocess.run([sys.executable, os.path.join(ROOT, "tools", "make_screenshots.py"), BUILD, out], check=True,
                   timeout=150)
    pictures = {}
    for name in named:
        path = os.path.join(out, name)
        if not os.path.exists(path):
            failures.append("%s is named by the AppStream file but not made" % name)
            continue
        if not os.path.exists(os.path.join(ROOT, "resources", "screenshots", name)):
            failures.append("%s is not committed in resources/screenshots" % name)
        width, height, rows = rgba_pixels(open(path, "rb").read())
        colours = {pixel for row in rows[::4] for pixel in row[::4]}
        dark = sum(1 for row in rows[::4] for pixel in row[::4] if sum(pixel[:3]) < 60)
        print("%s: %dx%d, %d colours, %d of %d samples dark" % (
            name, width, height, len(colours), dark, len(rows[::4]) * len(rows[0][::4])))
        if width < 620 or height < 400:
            failures.append("%s is %dx%d, smaller than a window of the program" % (name, width, height))
        if len(colours) < 50:
            failures.append("%s has %d colours: not a picture of the window" % (name, len(colours)))
        if dark * 2 > len(rows[::4]) * len(rows[0][::4]):
            failures.append("%s is mostly black: the window was not painted" % name)
        pictures[name] = rows
    if "payment-order.png" in pictures and pictures.get("payment-order.png") == pictures.get("payment-request.png"):
        failures.append("the order and the request are the same picture")

for failure in failures:
    print("FAIL", failure)
sys.exit(1 if failures else 0)
