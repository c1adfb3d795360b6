#!/usr/bin/python3
"""Draws the application shell's own bitmaps into resources/bitmaps/: the splash picture.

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


if __name__ == "__main__":
    splash()
