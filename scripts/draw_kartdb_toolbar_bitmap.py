#!/usr/bin/python3
"""Draws the coordinate-system editor's toolbar pictures into resources/bitmaps/kartdb/: one strip
of 16 x 16 pictures side by side in the order of the toolbar's buttons (New, Open, Save, Copy,
Paste, Delete, Properties, Refresh), on the light grey (192, 192, 192) the toolbar shows through.

Run it again after changing a drawing; the PNG file is kept in the repository.
"""
from pathlib import Path

from PIL import Image, ImageDraw

OUT = Path(__file__).resolve().parent.parent / "resources" / "bitmaps" / "kartdb"
KEY = (192, 192, 192)
BLACK, WHITE, GREY = (0, 0, 0), (255, 255, 255), (128, 128, 128)
NAVY, YELLOW, OLIVE = (0, 0, 128), (255, 255, 0), (128, 128, 0)
RED, GREEN, TEAL = (200, 0, 0), (0, 128, 0), (0, 128, 128)


def page(draw, x0, y0, x1, y1):
    """A sheet of paper with a folded corner."""
    draw.polygon([(x0, y0), (x1 - 3, y0), (x1, y0 + 3), (x1, y1), (x0, y1)], fill=WHITE, outline=BLACK)
    draw.line([(x1 - 3, y0), (x1 - 3, y0 + 3), (x1, y0 + 3)], fill=BLACK)


def new(draw):
    page(draw, 3, 1, 12, 14)


def open_folder(draw):
    draw.polygon([(1, 4), (5, 4), (6, 5), (12, 5), (12, 13), (1, 13)], fill=YELLOW, outline=OLIVE)
    draw.polygon([(3, 8), (15, 8), (12, 13), (1, 13)], fill=(255, 230, 120), outline=OLIVE)
    draw.line([(9, 1), (12, 1), (14, 3)], fill=NAVY)  # the arrow of opening
    draw.line([(14, 3), (14, 1)], fill=NAVY)


def save(draw):
    draw.rectangle([1, 1, 14, 14], fill=NAVY, outline=BLACK)  # the disk
    draw.rectangle([4, 1, 11, 6], fill=WHITE)  # its label
    draw.rectangle([4, 9, 11, 14], fill=GREY)  # its shutter
    draw.rectangle([9, 10, 10, 13], fill=NAVY)


def copy(draw):
    page(draw, 1, 1, 9, 10)
    page(draw, 6, 5, 14, 14)
    for y in (8, 10, 12):
        draw.line([(8, y), (12, y)], fill=NAVY)


def paste(draw):
    draw.rectangle([1, 2, 10, 14], fill=OLIVE, outline=BLACK)  # the board
    draw.rectangle([3, 1, 8, 3], fill=GREY, outline=BLACK)  # its clip
    page(draw, 6, 6, 14, 15)
    for y in (9, 11, 13):
        draw.line([(8, y), (12, y)], fill=NAVY)


def delete(draw):
    draw.line([(3, 3), (12, 12)], fill=RED, width=3)
    draw.line([(12, 3), (3, 12)], fill=RED, width=3)


def properties(draw):
    page(draw, 2, 1, 11, 14)
    for y in (5, 7, 9, 11):
        draw.line([(4, y), (9, y)], fill=NAVY)
    draw.rectangle([10, 8, 14, 14], fill=TEAL, outline=BLACK)  # a check box of settings
    draw.line([(11, 11), (12, 12), (13, 9)], fill=WHITE)


def refresh(draw):
    draw.arc([2, 2, 13, 13], 200, 340, fill=GREEN, width=2)
    draw.arc([2, 2, 13, 13], 20, 160, fill=GREEN, width=2)
    draw.polygon([(12, 2), (14, 7), (9, 6)], fill=GREEN)  # arrow heads
    draw.polygon([(3, 13), (1, 8), (6, 9)], fill=GREEN)


PICTURES = [new, open_folder, save, copy, paste, delete, properties, refresh]


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    strip = Image.new("RGB", (16 * len(PICTURES), 16), KEY)
    for i, draw_picture in enumerate(PICTURES):
        picture = Image.new("RGB", (16, 16), KEY)
        draw_picture(ImageDraw.Draw(picture))
        strip.paste(picture, (16 * i, 0))
    strip.save(OUT / "128_IDR_MAINFRAME.png")


if __name__ == "__main__":
    main()
