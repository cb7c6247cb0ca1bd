#!/usr/bin/env python3
"""Draws the reader's source icons (small PNGs: a coloured disc with a letter).

Run from the repository root; writes SubProjects/TmwReader/Resources/images/.
Standard library only, so the pictures can be remade anywhere.
"""
import os
import struct
import zlib

SIZE = 64
OUT = "SubProjects/TmwReader/Resources/images"

# 5x7 letters, one string per row ("#" = ink).
LETTERS = {
    "J": ["..###", "...#.", "...#.", "...#.", "#..#.", "#..#.", ".##.."],
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
}

ICONS = {
    "mode_juhe": ("J", (0x2E, 0x7D, 0x32)),
    "mode_zhineng": ("Z", (0x6A, 0x1B, 0x9A)),
    "mode_easou": ("E", (0x15, 0x65, 0xC0)),
    "mode_leidian": ("L", (0xEF, 0x6C, 0x00)),
    "mode_sogou": ("S", (0xC6, 0x28, 0x28)),
    "mode_baidu": ("B", (0x1E, 0x88, 0xE5)),
    "mode_tieba": ("T", (0x00, 0x83, 0x8F)),
}


def pixel(x, y, letter, colour):
    centre = (SIZE - 1) / 2
    dx, dy = x - centre, y - centre
    radius = SIZE / 2 - 1
    if dx * dx + dy * dy > radius * radius:
        return (0, 0, 0, 0)
    cell = 6
    left = (SIZE - 5 * cell) // 2
    top = (SIZE - 7 * cell) // 2
    col, row = (x - left) // cell, (y - top) // cell
    if 0 <= col < 5 and 0 <= row < 7 and x >= left and y >= top:
        if LETTERS[letter][row][col] == "#":
            return (255, 255, 255, 255)
    return colour + (255,)


def png(rows):
    """A PNG file of rows of (r, g, b, a) pixels."""
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (letter, colour) in ICONS.items():
        rows = [[pixel(x, y, letter, colour) for x in range(SIZE)] for y in range(SIZE)]
        with open(os.path.join(OUT, name + ".png"), "wb") as f:
            f.write(png(rows))


if __name__ == "__main__":
    main()
