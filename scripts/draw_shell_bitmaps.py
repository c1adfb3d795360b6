#!/usr/bin/python3
"""Draws the application shell's own bitmaps into resources/bitmaps/: the splash picture, the about
box's picture, the system information's title bar button and its list images.

Run it again after changing a drawing; the PNG files are kept in the repository.
"""
from pathlib import Path

from PIL import Image, ImageDraw

OUT = Path(__file__).resolve().parent.parent / "resources" / "bitmaps"
WHITE, NAVY, AMBER, GREY = (255, 255, 255), (20, 40, 90), (230, 150, 0), (128, 128, 128)


def splash():
    """A site at dusk: the ground line, a staked survey pole and its target, on a plain frame."""
    width, height = 240, 120
    image = Image.new("RGB", (width, height), NAVY)
    draw = ImageDraw.Draw(image)
    draw.rectangle([0, 84, width - 1, height - 1], fill=GREY)  # the ground
    draw.polygon([(0, 84), (70, 60), (130, 76), (width - 1, 52), (width - 1, 84)], fill=(60, 90, 60))
    draw.line([(120, 30), (120, 96)], fill=WHITE, width=3)  # the pole
    draw.ellipse([110, 20, 130, 40], outline=AMBER, width=3)  # its target
    draw.polygon([(114, 96), (126, 96), (120, 106)], fill=AMBER)  # the stake
    draw.rectangle([0, 0, width - 1, height - 1], outline=AMBER)
    image.save(OUT / "20699_IDB_SPLASH.png")


def about_picture():
    """The about box's picture: a survey pole with its target over a staked grade line."""
    size = 56
    image = Image.new("RGB", (size, size), WHITE)
    draw = ImageDraw.Draw(image)
    draw.rectangle([0, 0, size - 1, size - 1], outline=NAVY, width=2)
    draw.polygon([(2, 45), (20, 37), (36, 42), (size - 3, 31), (size - 3, size - 3), (2, size - 3)], fill=(60, 90, 60))
    draw.line([(28, 13), (28, 45)], fill=NAVY, width=3)  # the pole
    draw.ellipse([21, 5, 35, 19], outline=AMBER, width=2)  # its target
    draw.polygon([(24, 45), (32, 45), (28, 51)], fill=AMBER)  # the stake
    image.save(OUT / "15688_IDB_ABOUT_PICTURE.png")


def system_info_button():
    """The title bar's button of the system information: an "i" in a circle, as large as the map button."""
    width, height = 24, 22
    image = Image.new("RGB", (width, height), WHITE)
    draw = ImageDraw.Draw(image)
    draw.ellipse([2, 1, 21, 20], fill=NAVY)
    draw.rectangle([11, 5, 12, 6], fill=WHITE)  # the dot
    draw.rectangle([11, 9, 12, 16], fill=WHITE)  # the stem
    draw.rectangle([9, 9, 12, 9], fill=WHITE)
    draw.rectangle([9, 16, 14, 16], fill=WHITE)
    image.save(OUT / "14319_IDB_SYSTEM_INFO_BUTTON.png")


def system_info_images():
    """The list's images, 12 by 12 each on white (the transparent colour): a closed item (pointing
    right), an item with nothing more to show (pointing down) and the warning of an old firmware."""
    image = Image.new("RGB", (36, 12), WHITE)
    draw = ImageDraw.Draw(image)
    draw.polygon([(3, 1), (9, 6), (3, 11)], fill=NAVY)
    draw.polygon([(13, 3), (23, 3), (18, 9)], fill=NAVY)
    draw.polygon([(30, 0), (35, 11), (24, 11)], fill=AMBER)
    draw.rectangle([29, 3, 30, 7], fill=(0, 0, 0))  # the exclamation mark
    draw.rectangle([29, 9, 30, 10], fill=(0, 0, 0))
    image.save(OUT / "14323_IDB_SYSTEM_INFO_IMAGES.png")


if __name__ == "__main__":
    splash()
    about_picture()
    system_info_button()
    system_info_images()
