#!/usr/bin/env python3
"""Draws Tomewick's application icon: an open book under a candle flame on a
rounded teal square (256 x 256 PNG, 4 x 4 supersampled).

Run from the repository root; writes Tomewick/Resources/images/AppIcon.png.
Standard library only, so the picture can be remade anywhere.
"""
import math
import os

from make_reader_icons import png

SIZE = 256
SAMPLES = 4
OUT = "Tomewick/Resources/images/AppIcon.png"


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def in_rounded_square(x, y):
    margin, radius = 10.0, 52.0
    lo, hi = margin + radius, SIZE - margin - radius
    cx = min(max(x, lo), hi)
    cy = min(max(y, lo), hi)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def page_bounds(x):
    """Top and bottom of the open pages at x, or None outside them."""
    spread = 92.0
    d = abs(x - 128.0) / spread
    if d > 1.0:
        return None
    top = 132.0 - 20.0 * math.sqrt(d)
    bottom = 204.0 - 12.0 * d
    return top, bottom


def cover_bounds(x):
    spread = 100.0
    d = abs(x - 128.0) / spread
    if d > 1.0:
        return None
    top = 140.0 - 20.0 * math.sqrt(d)
    bottom = 214.0 - 12.0 * d
    return top, bottom


def in_teardrop(x, y, top, base, width):
    if y < top or y > base:
        return False
    t = (y - top) / (base - top)
    return abs(x - 128.0) <= width * (t ** 0.75) * ((1.0 - t) ** 0.45)


def flame(x, y):
    """Flame intensity at (x, y): 0 outside, 1 at the edge, 2 in the core."""
    if in_teardrop(x, y, 66.0, 109.0, 19.0):
        return 2
    return 1 if in_teardrop(x, y, 40.0, 112.0, 37.0) else 0


def colour_at(x, y):
    if not in_rounded_square(x, y):
        return None
    background = mix((0x25, 0x5F, 0x73), (0x13, 0x35, 0x42), y / SIZE)
    f = flame(x, y)
    if f == 2:
        return mix((0xFF, 0xF4, 0xC2), (0xFF, 0xD8, 0x5C), (y - 80.0) / 32.0)
    if f == 1:
        return mix((0xFF, 0xB3, 0x3B), (0xE8, 0x6A, 0x1C), (y - 40.0) / 72.0)
    # The wick between flame and spine.
    if abs(x - 128.0) <= 2.0 and 108.0 <= y <= 122.0:
        return (0x2B, 0x22, 0x1C)
    pages = page_bounds(x)
    if pages and pages[0] <= y <= pages[1]:
        d = abs(x - 128.0) / 92.0
        if d < 0.03:
            return (0xC9, 0xB9, 0x96)
        base = mix((0xE2, 0xD3, 0xB0), (0xFA, 0xF1, 0xDC), min(1.0, d * 4.0))
        # Text lines: short strokes across each page.
        line = (y - pages[0] - 14.0) % 11.0
        if 0.12 < d < 0.86 and y < pages[1] - 10.0 and y > pages[0] + 12.0 and line < 2.4:
            return mix(base, (0x9C, 0x8C, 0x6E), 0.55)
        return base
    cover = cover_bounds(x)
    if cover and cover[0] <= y <= cover[1]:
        return mix((0x9E, 0x2B, 0x25), (0x6E, 0x1C, 0x18), (y - cover[0]) / 70.0)
    # A soft glow around the flame.
    glow = math.hypot(x - 128.0, (y - 86.0) * 0.8)
    if glow < 70.0:
        return mix((0x4F, 0x86, 0x7E), background, glow / 70.0)
    return background


def render():
    rows = []
    step = 1.0 / SAMPLES
    n = SAMPLES * SAMPLES
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            r = g = b = a = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour_at(px + (sx + 0.5) * step, py + (sy + 0.5) * step)
                    if c is None:
                        continue
                    r, g, b, a = r + c[0], g + c[1], b + c[2], a + 1.0
            if a == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(r / a), round(g / a), round(b / a), round(255 * a / n)))
        rows.append(row)
    return rows


def main():
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "wb") as f:
        f.write(png(render()))
    print("wrote", OUT)


if __name__ == "__main__":
    main()
