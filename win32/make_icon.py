#!/usr/bin/env python3
"""Draws the program's icon into a Windows .ico (256 pixels as PNG; 48, 32 and 16 as DIBs):
the design of qt/icon/orbelin.svg redone with plain Python (the cross
build has no SVG renderer), a subtitle card in the gauge's blue whose pair
of timing braces lifts off the first line. The braces are drawn as strokes, not from a font.
At 16 pixels a scaled drawing blurs the braces into a smudge, so that size is
drawn pixel by pixel (SMALL) in the same colours."""
import math
import struct
import sys
import zlib

SIZE = 256
SAMPLES = 3  # per axis, for smooth edges

CARD = (68, 68, 138)
LINE = (236, 236, 244)
BRACE = (176, 176, 240)


def in_rounded_rect(x, y, left, top, width, height, radius):
    if not (left <= x <= left + width and top <= y <= top + height):
        return False
    cx = min(max(x, left + radius), left + width - radius)
    cy = min(max(y, top + radius), top + height - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def brace_path(cx, cy, height, mirror):
    """Points along a curly brace, Catmull-Rom through its key points."""
    keys = [(0.55, 0.0), (0.25, 0.08), (0.22, 0.38), (0.0, 0.5), (0.22, 0.62), (0.25, 0.92), (0.55, 1.0)]
    width = height * 0.45
    pts = [(cx + ((0.5 - kx) if mirror else (kx - 0.5)) * width, cy + (ky - 0.5) * height) for kx, ky in keys]
    ext = [pts[0]] + pts + [pts[-1]]
    out = []
    for i in range(1, len(ext) - 2):
        p0, p1, p2, p3 = ext[i - 1], ext[i], ext[i + 1], ext[i + 2]
        for s in range(8):
            t = s / 8
            out.append(tuple(0.5 * (2 * p1[k] + (-p0[k] + p2[k]) * t + (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t * t
                                    + (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * t ** 3) for k in (0, 1)))
    out.append(pts[-1])
    return out


def bounds(path, margin):
    xs = [p[0] for p in path]
    ys = [p[1] for p in path]
    return min(xs) - margin, min(ys) - margin, max(xs) + margin, max(ys) + margin


def near_path(x, y, path, half_width):
    left, top, right, bottom = BOUNDS.get(id(path)) or bounds(path, half_width)
    if not (left <= x <= right and top <= y <= bottom):
        return False
    for (ax, ay), (bx, by) in zip(path, path[1:]):
        dx, dy = bx - ax, by - ay
        length2 = dx * dx + dy * dy or 1e-9
        t = min(1.0, max(0.0, ((x - ax) * dx + (y - ay) * dy) / length2))
        px, py = ax + t * dx - x, ay + t * dy - y
        if px * px + py * py <= half_width * half_width:
            return True
    return False


OPEN = brace_path(68, 72, 74, False)
CLOSE = brace_path(104, 58, 74, True)
BOUNDS = {id(OPEN): bounds(OPEN, 7), id(CLOSE): bounds(CLOSE, 7)}


# The 16-pixel icon: C card, B brace, L line, . transparent. One-pixel
# strokes, the closing brace a pixel higher, as it lifts off in the drawing.
SMALL = [
    "................",
    ".CCCCCBBCCCCCCC.",
    "CCCBBCCBCCCCCCCC",
    "CCCBCCCBCCCCCCCC",
    "CCCBCCCCBCCCCCCC",
    "CCBCCCCBCCCCCCCC",
    "CCCBCCCBCCCCCCCC",
    "CCCBCCBBCCCCCCCC",
    "CCCBBCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCC",
    "CCCCCCLLLLLLLLCC",
    "CCCCCCCCCCCCCCCC",
    "CCLLLLLLLLLLLLCC",
    "CCCCCCCCCCCCCCCC",
    ".CCCCCCCCCCCCCC.",
    "................",
]


def pixel_art(rows):
    colours = {"C": CARD + (255,), "B": BRACE + (255,), "L": LINE + (255,), ".": (0, 0, 0, 0)}
    return [[colours[c] for c in row] for row in rows]


def colour_at(x, y):
    """(r, g, b, a) of the drawing at a point, later shapes over earlier."""
    for path in (OPEN, CLOSE):
        if near_path(x, y, path, 6.5):
            return BRACE + (255,)
    if in_rounded_rect(x, y, 96, 120, 124, 22, 11) or in_rounded_rect(x, y, 40, 164, 180, 22, 11):
        return LINE + (255,)
    if in_rounded_rect(x, y, 12, 28, 232, 200, 28):
        return CARD + (255,)
    return (0, 0, 0, 0)


def render():
    pixels = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            acc = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    r, g, b, a = colour_at(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(acc[k] / acc[3]) for k in range(3)) + (round(alpha),))
        pixels.append(row)
    return pixels


def scaled(pixels, size):
    """Box-filtered down to `size`, colours weighted by their alpha."""
    step = SIZE / size
    out = []
    for y in range(size):
        row = []
        for x in range(size):
            y0, y1 = int(y * step), max(int(y * step) + 1, int((y + 1) * step))
            x0, x1 = int(x * step), max(int(x * step) + 1, int((x + 1) * step))
            acc = [0, 0, 0, 0]
            for yy in range(y0, y1):
                for xx in range(x0, x1):
                    r, g, b, a = pixels[yy][xx]
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = (y1 - y0) * (x1 - x0)
            row.append((0, 0, 0, 0) if acc[3] == 0 else tuple(round(acc[k] / acc[3]) for k in range(3)) + (round(acc[3] / n),))
        out.append(row)
    return out


def dib(pixels):
    """A 32-bit icon image: header, bottom-up BGRA rows, then the AND mask."""
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for row in reversed(pixels) for (r, g, b, a) in row)
    mask_row = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(pixels):
        bits = bytearray(mask_row)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + colour + bytes(mask)


def png(pixels):
    """The image as a PNG (RGBA, 8 bits a channel), the form Windows has read
    inside an .ico since Vista; a 256-pixel DIB would take 256 KiB."""
    size = len(pixels)
    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icon.py OUTPUT.ico")
    full = render()
    # The small sizes stay DIBs: older readers of the icon expect them so.
    images = [(16, dib(pixel_art(SMALL)))] + [(s, dib(scaled(full, s))) for s in (32, 48)] + [(SIZE, png(full))]
    offset = 6 + 16 * len(images)
    out = struct.pack("<HHH", 0, 1, len(images))
    for size, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
