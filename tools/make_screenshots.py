#!/usr/bin/env python3
"""Makes the screenshots the AppStream file names: the program's window on an X server of
its own (Xvfb), started as on a first start from a copy of the build's program folder, with
the shipped samples opened and the journal shown. Standard library only: the window is found
and its pixels read through Xlib, the keys pressed through the XTest extension (ctypes).

    python3 tools/make_screenshots.py [BUILD_DIR] [OUT_DIR]

BUILD_DIR defaults to build/, OUT_DIR to resources/screenshots/ (committed with this script).
"""

import ctypes
import ctypes.util
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCREEN = (1280, 800)
# What a run writes into the program folder; a first start has none of it.
WRITTEN = {"vyr_l.ini", "hist", "journal", "banks", "groups", "gallery"}


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, those read here.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


IS_VIEWABLE = 2
Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF
REVERT_TO_PARENT = 2


class Display:
    def __init__(self, name):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                      ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                      ctypes.POINTER(ctypes.c_uint)]
        self.x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.x.XStringToKeysym.restype = ctypes.c_ulong
        self.x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x.XOpenDisplay(name.encode())
        if not self.display:
            raise RuntimeError("cannot open the display " + name)
        self.root = self.x.XDefaultRootWindow(self.display)

    def largest_window(self):
        """The largest viewable top-level window and its size, or None."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x.XQueryTree(self.display, self.root, ctypes.byref(root), ctypes.byref(parent),
                                 ctypes.byref(children), ctypes.byref(count)):
            return None
        best = None
        for i in range(count.value):
            attributes = XWindowAttributes()
            if not self.x.XGetWindowAttributes(self.display, children[i], ctypes.byref(attributes)):
                continue
            if attributes.map_state == IS_VIEWABLE and (best is None or
                                                        attributes.width * attributes.height > best[1] * best[2]):
                best = (children[i], attributes.width, attributes.height)
        if children:
            self.x.XFree(children)
        return best

    def png(self, window, width, height):
        image = self.x.XGetImage(self.display, window, 0, 0, width, height, ALL_PLANES, Z_PIXMAP)
        if not image or image.contents.bits_per_pixel != 32:
            raise RuntimeError("cannot read the window's pixels")
        line = image.contents.bytes_per_line
        data = ctypes.string_at(image.contents.data, line * height)
        raw = bytearray()
        for y in range(height):
            row = data[y * line:y * line + width * 4]
            rgb = bytearray(width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = row[2::4], row[1::4], row[0::4]
            raw += b"\0" + rgb
        self.x.XFree(ctypes.c_void_p(image.contents.data))
        self.x.XFree(image)

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))

    def focus(self, window):
        self.x.XSetInputFocus(self.display, window, REVERT_TO_PARENT, 0)
        self.x.XSync(self.display, 0)

    def keys(self, *names):
        """Presses the keys in their order and lets them go in the reverse one (a chord)."""
        codes = [self.x.XKeysymToKeycode(self.display, self.x.XStringToKeysym(name.encode())) for name in names]
        for code in codes:
            self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        for code in reversed(codes):
            self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x.XSync(self.display, 0)


def start_server():
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % SCREEN,
                               "-nolisten", "tcp", "-noreset"], pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        piece = os.read(read, 16)
        if not piece:
            raise RuntimeError("Xvfb did not start")
        number += piece
    os.close(read)
    return server, ":" + number.decode().strip()


def wait_for_window(display, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = display.largest_window()
        if found and found[1] >= 600:
            return found
        time.sleep(0.2)
    raise RuntimeError("the window did not appear")


def shoot(display, path, settle=1.5):
    time.sleep(settle)
    window, width, height = wait_for_window(display)
    with open(path, "wb") as file:
        file.write(display.png(window, width, height))
    print("%s: %dx%d" % (os.path.relpath(path), width, height))


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    out = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "resources", "screenshots"))
    work = tempfile.mkdtemp(prefix="vyr-screenshots-")
    server = program = None
    try:
        folder = os.path.join(work, "vyr")
        os.makedirs(folder)
        for entry in os.listdir(os.path.join(build, "vyr")):
            if entry in WRITTEN:
                continue
            source = os.path.join(build, "vyr", entry)
            (shutil.copytree if os.path.isdir(source) else shutil.copy2)(source, os.path.join(folder, entry))
        documents = os.path.join(work, "documents")
        os.makedirs(documents)
        for name in ("payment-order.kyd", "payment-request.kyd"):
            shutil.copy2(os.path.join(ROOT, "resources", "samples", name), documents)
        runtime = os.path.join(work, "runtime")
        os.makedirs(runtime, mode=0o700)
        env = {key: value for key, value in os.environ.items() if not key.startswith(("QT_", "XDG_", "VYR_"))}
        env.update(HOME=os.path.join(work, "home"), XDG_CONFIG_HOME=os.path.join(work, "config"),
                   XDG_RUNTIME_DIR=runtime, LC_ALL="C.UTF-8", QT_QPA_PLATFORM="xcb")
        vyr = os.path.join(folder, "vyr")
        # The journal lists the sample documents.
        subprocess.run([vyr, "--reindex", documents], env=env, check=True, stdout=subprocess.DEVNULL)

        server, name = start_server()
        env["DISPLAY"] = name
        display = Display(name)
        os.makedirs(out, exist_ok=True)
        program = subprocess.Popen([vyr, os.path.join(documents, "payment-order.kyd")], env=env,
                                   stderr=subprocess.DEVNULL)
        window = wait_for_window(display)[0]
        display.focus(window)
        shoot(display, os.path.join(out, "payment-order.png"))
        # A second start hands its document to the running window.
        subprocess.run([vyr, os.path.join(documents, "payment-request.kyd")], env=env, timeout=30,
                       stderr=subprocess.DEVNULL)
        shoot(display, os.path.join(out, "payment-request.png"))
        display.focus(window)
        display.keys("Control_L", "j")
        shoot(display, os.path.join(out, "journal.png"))
    finally:
        if program is not None:
            program.terminate()
            program.wait(10)
        if server is not None:
            server.terminate()
            server.wait(10)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
