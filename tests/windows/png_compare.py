#!/usr/bin/env python3
"""Compares two PNG pictures of the same size pixel by pixel.

  png_compare.py A B [--tolerance T] [--share S] [--skip X,Y,W,H ...]

A pixel matches when no colour channel differs by more than T (default 8);
the pictures match when at least the share S (default 0.99) of the pixels
outside the skipped rectangles match. Prints the share; exits 0 on a match,
1 otherwise, 2 when a file is no 8-bit RGB or RGBA PNG or the sizes differ.
Reads PNG with the standard library alone (zlib), as cairo writes it.
"""
import argparse
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, header = 8, [], None
    while pos < len(data):
        (n,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
    w, h, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: depth {depth}, colour type {colour}, interlace {interlace}")
    bpp = 4 if colour == 6 else 3
    raw = zlib.decompress(b"".join(idat))
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append(line)
        prev = line
    return w, h, bpp, rows


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("a")
    ap.add_argument("b")
    ap.add_argument("--tolerance", type=int, default=8)
    ap.add_argument("--share", type=float, default=0.99)
    ap.add_argument("--skip", action="append", default=[])
    args = ap.parse_args()
    try:
        wa, ha, ba, ra = read_png(args.a)
        wb, hb, bb, rb = read_png(args.b)
    except (ValueError, OSError, zlib.error) as e:
        print(e)
        return 2
    if (wa, ha) != (wb, hb):
        print(f"sizes differ: {wa}x{ha} and {wb}x{hb}")
        return 2
    skips = [tuple(int(v) for v in s.split(",")) for s in args.skip]
    counted = matched = 0
    for y in range(ha):
        spans = [(x, x + w) for x, sy, w, h in skips if sy <= y < sy + h]
        for x in range(wa):
            if any(x0 <= x < x1 for x0, x1 in spans):
                continue
            counted += 1
            pa, pb = ra[y][x * ba:x * ba + 3], rb[y][x * bb:x * bb + 3]
            if all(abs(u - v) <= args.tolerance for u, v in zip(pa, pb)):
                matched += 1
    share = matched / counted if counted else 1.0
    print(f"{share:.4f} of {counted} pixels within {args.tolerance}")
    return 0 if share >= args.share else 1


if __name__ == "__main__":
    sys.exit(main())
