#!/usr/bin/env python3
"""Saves a rectangle of Xvfb's framebuffer file as a PNG picture.

  window_png.py FRAMEBUFFER X Y W H OUT.png

The framebuffer is the XWD file that Xvfb -fbdir keeps (32 bits per pixel,
blue, green, red, unused). Uses the standard library alone.
"""
import struct
import sys
import zlib


def main():
    fb, x, y, w, h, out = sys.argv[1], *map(int, sys.argv[2:6]), sys.argv[6]
    with open(fb, "rb") as f:
        data = f.read()
    head = struct.unpack(">25I", data[:100])
    size, bpp, stride, ncolours = head[0], head[11], head[12], head[19]
    base = size + ncolours * 12
    rows = []
    for r in range(y, y + h):
        line = bytearray(b"\x00")
        at = base + r * stride + x * bpp // 8
        for c in range(w):
            b, g, rd = data[at + 4 * c:at + 4 * c + 3]
            line += bytes((rd, g, b))
        rows.append(bytes(line))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b"")
    with open(out, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
