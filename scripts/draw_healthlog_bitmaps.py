#!/usr/bin/python3
"""Draws the diagnostics report's own pictures into resources/bitmaps/healthlog/: the program's icon
(a screen with a red tick), the progress dialog's running mark (a red hourglass), its done mark (a
red tick) and the frames of its scan animation (a screen whose scan line runs down under a
magnifier).

Run it again after changing a drawing; the PNG files are kept in the repository.
"""
from pathlib import Path

from PIL import Image, ImageDraw

OUT = Path(__file__).resolve().parent.parent / "resources" / "bitmaps" / "healthlog"
RED, DARK_RED = (200, 20, 20, 255), (120, 0, 0, 255)
NAVY, GREY, SILVER, GREEN = (20, 40, 90), (128, 128, 128), (212, 208, 200), (40, 170, 60)
FRAMES = 8


def program_icon():
    image = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rectangle([2, 3, 29, 22], fill=NAVY, outline=GREY, width=2)  # the screen
    draw.rectangle([13, 22, 18, 26], fill=GREY)  # its foot
    draw.rectangle([8, 26, 23, 28], fill=GREY)
    for row in (7, 11, 15):  # report lines
        draw.line([(6, row), (6 + row, row)], fill=(160, 180, 220), width=1)
    draw.line([(14, 13), (19, 18), (27, 6)], fill=RED, width=3)  # the tick
    image.save(OUT / "128_PROGRAM.png")


def hourglass():
    image = Image.new("RGBA", (16, 16), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.line([(3, 1), (12, 1)], fill=DARK_RED, width=2)
    draw.line([(3, 14), (12, 14)], fill=DARK_RED, width=2)
    draw.polygon([(4, 2), (11, 2), (8, 7), (7, 7)], outline=RED, fill=(255, 200, 200, 255))
    draw.polygon([(7, 8), (8, 8), (11, 13), (4, 13)], outline=RED, fill=RED)
    image.save(OUT / "134_RUNNING.png")


def tick():
    image = Image.new("RGBA", (16, 16), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.line([(2, 8), (6, 12), (13, 3)], fill=RED, width=3)
    image.save(OUT / "135_DONE.png")


def scan_frame(index):
    """One frame: the screen, its scan line at this frame's height and the magnifier beside it."""
    image = Image.new("RGB", (96, 96), SILVER)
    draw = ImageDraw.Draw(image)
    draw.rectangle([8, 10, 80, 62], fill=NAVY, outline=GREY, width=2)  # the screen
    draw.rectangle([36, 62, 52, 72], fill=GREY)  # its foot
    draw.rectangle([24, 72, 64, 76], fill=GREY)
    y = 14 + index * 44 // (FRAMES - 1)
    draw.line([(12, y), (76, y)], fill=GREEN, width=2)  # the scan line
    for row in range(14, y, 6):  # the lines read so far
        draw.line([(14, row), (14 + (row * 7) % 40 + 16, row)], fill=(160, 180, 220), width=1)
    cx, cy = 58 + (index % 4) * 3, 44 + (index // 4) * 4
    draw.ellipse([cx - 12, cy - 12, cx + 12, cy + 12], outline=(60, 60, 60), width=3)  # the magnifier
    draw.line([(cx + 8, cy + 8), (cx + 20, cy + 20)], fill=(60, 60, 60), width=5)
    return image


def scan_animation():
    for index in range(FRAMES):
        scan_frame(index).save(OUT / f"{3456 + index}_SCAN_FRAME_{index + 1}.png")


if __name__ == "__main__":
    OUT.mkdir(parents=True, exist_ok=True)
    program_icon()
    hourglass()
    tick()
    scan_animation()
