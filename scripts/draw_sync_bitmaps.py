#!/usr/bin/python3
"""Draws the cloud synchronisation's bitmaps into resources/bitmaps/: the image strip of the
choices list (14-pixel images; grey, RGB 128, 128, 128, is their transparent colour). The first
image marks a row whose action can be changed through its menu.

Run it again after changing a drawing; the PNG files are kept in the repository.
"""
from pathlib import Path

from PIL import Image, ImageDraw

OUT = Path(__file__).resolve().parent.parent / "resources" / "bitmaps"
GREY, BLACK, BLUE, WHITE = (128, 128, 128), (0, 0, 0), (0, 0, 200), (255, 255, 255)


def action_menu_mark():
    image = Image.new("RGB", (14, 14), GREY)
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((1, 1, 12, 12), radius=2, outline=BLACK, fill=WHITE)
    draw.polygon(((3, 5), (10, 5), (6, 9)), fill=BLUE)
    return image


DRAWINGS = {
    "14466_IDB_SYNC_ACTIONS.png": action_menu_mark,
}


def main():
    for name, drawing in DRAWINGS.items():
        drawing().save(OUT / name)


if __name__ == "__main__":
    main()
