#!/usr/bin/env python3
"""Saves the X screen named by DISPLAY as a PNG: python3 grab_screen.py OUT.png,
or only the area W x H at X, Y of it: python3 grab_screen.py OUT.png X Y W H,
or prints one pixel's colour as "R G B": python3 grab_screen.py --pixel X Y,
or the first and last row of the stretch of that colour through X, Y, up and
down, as "TOP BOTTOM": python3 grab_screen.py --run X Y (a pixel of column
X + 1 counts too, so a dotted line across does not end it).
Uses libX11 through ctypes and zlib, so it needs no image tool."""
import ctypes
import ctypes.util
import struct
import sys
import zlib


def grab(x=0, y=0, size=None):
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XGetImage.restype = ctypes.c_void_p
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XGetPixel.restype = ctypes.c_ulong
    x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    x11.XDisplayWidth.argtypes = x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("grab_screen: cannot open the display")
    width, height = size or (x11.XDisplayWidth(display, 0), x11.XDisplayHeight(display, 0))
    root = x11.XDefaultRootWindow(display)
    image = x11.XGetImage(display, root, x, y, width, height, 0xFFFFFFFF, 2)  # ZPixmap

    # XImage: width, height, xoffset, format, data pointer, byte_order,
    # bitmap_unit, bitmap_bit_order, bitmap_pad, depth, bytes_per_line, bits_per_pixel
    class XImage(ctypes.Structure):
        _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                    ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                    ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                    ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]
    info = XImage.from_address(image)
    if info.bits_per_pixel != 32:
        sys.exit("grab_screen: only 32-bit screens are read")
    raw = ctypes.string_at(info.data, info.bytes_per_line * height)
    rows = []
    for y in range(height):
        line = raw[y * info.bytes_per_line:y * info.bytes_per_line + width * 4]
        rgb = bytearray(width * 3)
        rgb[0::3] = line[2::4]
        rgb[1::3] = line[1::4]
        rgb[2::3] = line[0::4]
        rows.append(b"\0" + bytes(rgb))
    return width, height, b"".join(rows)


def png(width, height, data):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(data, 6)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--pixel":
        _, _, d = grab(int(sys.argv[2]), int(sys.argv[3]), (1, 1))
        print(d[1], d[2], d[3])
        sys.exit(0)
    if len(sys.argv) == 4 and sys.argv[1] == "--run":
        x, y = int(sys.argv[2]), int(sys.argv[3])
        w, h, d = grab()
        stride = 1 + 3 * w
        colour = lambda row, col: d[row * stride + 1 + 3 * col:row * stride + 4 + 3 * col]
        wanted = colour(y, x)
        inside = lambda row: wanted in (colour(row, x), colour(row, x + 1))
        top = bottom = y
        while top > 0 and inside(top - 1):
            top -= 1
        while bottom < h - 1 and inside(bottom + 1):
            bottom += 1
        print(top, bottom)
        sys.exit(0)
    if len(sys.argv) not in (2, 6):
        sys.exit("usage: grab_screen.py OUT.png [X Y W H] | --pixel X Y | --run X Y")
    if len(sys.argv) == 6:
        x, y, w, h = map(int, sys.argv[2:])
        w, h, d = grab(x, y, (w, h))
    else:
        w, h, d = grab()
    with open(sys.argv[1], "wb") as f:
        f.write(png(w, h, d))
