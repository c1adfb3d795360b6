#!/usr/bin/python3
"""Draws the calibration dialogs' own bitmaps into resources/bitmaps/: the check boxes of the
calibration point lists and the two instrument pictures of a station set-up's list.

Run it again after changing a drawing; the PNG files are kept in the repository.
"""
from pathlib import Path

from PIL import Image, ImageDraw

OUT = Path(__file__).resolve().parent.parent / "resources" / "bitmaps"
WHITE, BLACK, GREY, DARK, AMBER = (255, 255, 255), (0, 0, 0), (150, 150, 150), (60, 60, 60), (230, 150, 0)


def check_boxes():
    """Two 13 x 13 boxes side by side on white (the transparent colour): empty, then ticked."""
    image = Image.new("RGB", (26, 13), WHITE)
    draw = ImageDraw.Draw(image)
    for left in (0, 13):
        draw.rectangle([left + 1, 1, left + 11, 11], outline=BLACK, fill=(254, 254, 254))
    draw.line([(16, 6), (18, 9), (23, 3)], fill=BLACK, width=2)
    image.save(OUT / "14296_IDB_CALIBRATION_CHECKS.png")


def instrument(name, robotic):
    """A total station on its tripod, 36 x 48: the older one with a plain telescope and its
    display, the newer robotic one with its round drive housings."""
    image = Image.new("RGB", (36, 48), WHITE)
    draw = ImageDraw.Draw(image)
    for foot in ((6, 47), (30, 47), (18, 47)):  # the tripod
        draw.line([(18, 30), foot], fill=DARK, width=2)
    draw.rectangle([10, 27, 26, 30], fill=DARK)  # the tribrach
    draw.rectangle([12, 10, 24, 27], outline=BLACK, fill=GREY)  # the standards
    draw.rectangle([15, 5, 21, 21], outline=BLACK, fill=WHITE)  # the telescope
    draw.ellipse([16, 6, 20, 10], outline=BLACK)
    if robotic:
        draw.ellipse([5, 14, 11, 22], outline=BLACK, fill=AMBER)
        draw.ellipse([25, 14, 31, 22], outline=BLACK, fill=AMBER)
    else:
        draw.rectangle([14, 23, 22, 26], fill=BLACK)  # the display
    image.save(OUT / name)


if __name__ == "__main__":
    check_boxes()
    instrument("14293_IDB_SETUP_INSTRUMENT_NEW.png", True)
    instrument("14294_IDB_SETUP_INSTRUMENT.png", False)
