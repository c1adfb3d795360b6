#!/usr/bin/python3
"""Draws the field work's pictures into resources/bitmaps/: the selection toolbar's icon (32 x 32 with
transparency; its drawing keeps to the middle 22 x 22, the button square it shows in) and the
measure dialogs' title button.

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


def line_menu_button():
    """The measure dialogs' title button: a polyline with its vertices (white is transparent)."""
    image = Image.new("RGB", (20, 20), (255, 255, 255))
    draw = ImageDraw.Draw(image)
    points = [(2, 16), (7, 6), (12, 12), (18, 3)]
    draw.line(points, fill=BLACK, width=2)
    for x, y in points:
        draw.rectangle((x - 1, y - 1, x + 1, y + 1), fill=(200, 0, 0))
    return image


def main():
    selection_icon().save(OUT / "20624_IDI_FIELDWORK_SELECTION.png")
    line_menu_button().save(OUT / "20705_IDB_FIELDWORK_LINE_MENU.png")


if __name__ == "__main__":
    main()
