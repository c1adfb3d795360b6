#!/usr/bin/python3
"""Draws the total-station operation's bitmaps into resources/bitmaps/: the electronic level's
background and its three bubbles (magenta is transparent), and the pictures of the external
battery types.

Run it again after changing a drawing; the PNG files are kept in the repository.
"""
from pathlib import Path

from PIL import Image, ImageDraw

OUT = Path(__file__).resolve().parent.parent / "resources" / "bitmaps"
WHITE, BLACK, GREY, MAGENTA = (255, 255, 255), (0, 0, 0), (150, 150, 150), (255, 0, 255)
GLASS, BUBBLE, NAVY, AMBER = (225, 240, 225), (60, 160, 60), (20, 40, 90), (230, 150, 0)


def level_background():
    """The circular level (centre 56, 56 of the image) and the two vials beside and below it."""
    size = 140
    image = Image.new("RGB", (size, size), WHITE)
    draw = ImageDraw.Draw(image)
    draw.ellipse([0, 0, 112, 112], fill=GLASS, outline=GREY, width=2)
    draw.rounded_rectangle([122, 4, 136, 108], radius=6, fill=GLASS, outline=GREY, width=2)  # vertical vial
    draw.rounded_rectangle([4, 122, 108, 136], radius=6, fill=GLASS, outline=GREY, width=2)  # horizontal vial
    image.save(OUT / "20622_IDB_TS_LEVEL_BACKGROUND.png")


def bubble(width, height, name):
    image = Image.new("RGB", (width, height), MAGENTA)
    ImageDraw.Draw(image).ellipse([0, 0, width - 1, height - 1], fill=BUBBLE, outline=BLACK)
    image.save(OUT / name)


def battery(number, name, cells, colour):
    """A battery pack of `cells` cells with its terminals."""
    width, height = 96, 60
    image = Image.new("RGB", (width, height), WHITE)
    draw = ImageDraw.Draw(image)
    draw.rectangle([8, 14, 88, 54], fill=colour, outline=BLACK, width=2)
    draw.rectangle([22, 8, 32, 14], fill=GREY, outline=BLACK)
    draw.rectangle([64, 8, 74, 14], fill=GREY, outline=BLACK)
    step = 80 // cells
    for cell in range(1, cells):
        draw.line([(8 + cell * step, 18), (8 + cell * step, 50)], fill=WHITE, width=1)
    image.save(OUT / f"{number}_{name}.png")


def custom_battery():
    """The operator's own battery type: a pack outline with a question of its make."""
    width, height = 96, 60
    image = Image.new("RGB", (width, height), WHITE)
    draw = ImageDraw.Draw(image)
    draw.rectangle([8, 14, 88, 54], outline=NAVY, width=2)
    draw.rectangle([22, 8, 32, 14], outline=NAVY)
    draw.rectangle([64, 8, 74, 14], outline=NAVY)
    draw.line([(30, 34), (66, 34)], fill=AMBER, width=3)
    draw.line([(48, 22), (48, 46)], fill=AMBER, width=3)
    image.save(OUT / "14274_IDB_TS_BATTERY_CUSTOM.png")


if __name__ == "__main__":
    level_background()
    bubble(16, 16, "20619_IDB_TS_LEVEL_BUBBLE.png")
    bubble(10, 18, "20621_IDB_TS_LEVEL_VERTICAL_BUBBLE.png")
    bubble(18, 10, "20620_IDB_TS_LEVEL_HORIZONTAL_BUBBLE.png")
    battery(14271, "IDB_TS_BATTERY_LITHIUM", 3, NAVY)
    battery(14272, "IDB_TS_BATTERY_LEAD_ACID", 6, (70, 70, 70))
    battery(14273, "IDB_TS_BATTERY_NIMH", 10, (40, 110, 60))
    custom_battery()
