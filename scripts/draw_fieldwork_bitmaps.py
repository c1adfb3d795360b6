#!/usr/bin/python3
"""Draws the field work's pictures into resources/bitmaps/: the selection toolbar's icon (32 x 32 with
transparency; its drawing keeps to the middle 22 x 22, the button square it shows in).

Run it again after changing a drawing; the PNG files are kept in the repository.
"""
from pathlib import Path

from PIL import Image, ImageDraw

OUT = Path(__file__).resolve().parent.parent / "resources" / "bitmaps"
BLACK, GREY = (0, 0, 0), (225, 225, 225)
CLEAR = (255, 255, 255, 0)


def selection_icon():
    """A list of value bars with a pointer down: the menu of the bar's displays."""
    image = Image.new("RGBA", (32, 32), CLEAR)
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((5, 5, 26, 26), radius=3, outline=BLACK, fill=GREY)
    for y in (9, 13, 17):
        draw.line((8, y, 19, y), fill=BLACK, width=2)
    draw.polygon(((16, 21), (23, 21), (19, 25)), fill=BLACK)
    return image


def main():
    selection_icon().save(OUT / "20624_IDI_FIELDWORK_SELECTION.png")


if __name__ == "__main__":
    main()
