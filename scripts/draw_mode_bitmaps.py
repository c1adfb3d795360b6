#!/usr/bin/python3
"""Draws the mode bars' own bitmaps into resources/bitmaps/ (white is the transparent colour).

Run it again after changing a drawing; the PNG files are kept in the repository.
"""
from pathlib import Path

from PIL import Image, ImageDraw

OUT = Path(__file__).resolve().parent.parent / "resources" / "bitmaps"
WHITE, BLACK = (255, 255, 255), (0, 0, 0)


def plain_button():
    """The plain button of the caption bars: a small square with three lines."""
    image = Image.new("RGB", (20, 20), WHITE)
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((1, 1, 18, 18), radius=3, outline=BLACK, fill=(225, 225, 225))
    for y in (6, 10, 14):
        draw.line((5, y, 14, y), fill=BLACK)
    return image


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    plain_button().save(OUT / "14385_IDB_MODE_PLAIN_BUTTON.png")


if __name__ == "__main__":
    main()
