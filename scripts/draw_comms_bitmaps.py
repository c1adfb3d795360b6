#!/usr/bin/python3
"""Draws the communications dialogs' bitmaps into resources/bitmaps/ (white is the transparent
colour): the monitoring status page's failed-mail indicator and the help button of its e-mail page,
the inbox's page buttons and the picture of its message dialog.

Run it again after changing a drawing; the PNG files are kept in the repository.
"""
from pathlib import Path

from PIL import Image, ImageDraw

OUT = Path(__file__).resolve().parent.parent / "resources" / "bitmaps"
WHITE, BLACK, RED, BLUE = (255, 255, 255), (0, 0, 0), (220, 0, 0), (0, 0, 200)


def mail_failed():
    image = Image.new("RGB", (26, 22), WHITE)
    draw = ImageDraw.Draw(image)
    draw.rectangle((2, 4, 21, 17), outline=BLACK, fill=(250, 240, 200))
    draw.line((2, 4, 11, 11, 21, 4), fill=BLACK)
    draw.line((15, 11, 24, 20), fill=RED, width=3)
    draw.line((24, 11, 15, 20), fill=RED, width=3)
    return image


def help_button():
    image = Image.new("RGB", (28, 28), WHITE)
    draw = ImageDraw.Draw(image)
    draw.ellipse((1, 1, 26, 26), outline=BLUE, fill=BLUE)
    draw.arc((8, 5, 19, 15), 180, 90, fill=WHITE, width=3)
    draw.line((13, 15, 13, 18), fill=WHITE, width=3)
    draw.rectangle((12, 20, 15, 23), fill=WHITE)
    return image


def page_arrow(right):
    image = Image.new("RGB", (22, 22), WHITE)
    draw = ImageDraw.Draw(image)
    points = [(6, 3), (17, 11), (6, 19)] if right else [(16, 3), (5, 11), (16, 19)]
    draw.polygon(points, outline=BLACK, fill=BLUE)
    return image


def message():
    image = Image.new("RGB", (32, 32), WHITE)
    draw = ImageDraw.Draw(image)
    draw.rectangle((1, 6, 30, 25), outline=BLACK, fill=(250, 240, 200))
    draw.line((1, 6, 15, 17, 30, 6), fill=BLACK, width=2)
    return image


DRAWINGS = {
    "20581_IDB_MONITORING_MAIL_FAILED.png": mail_failed,
    "15689_IDB_MONITORING_HELP.png": help_button,
    "43030_IDB_INBOX_NEXT_PAGE.png": lambda: page_arrow(True),
    "14499_IDB_INBOX_PREVIOUS_PAGE.png": lambda: page_arrow(False),
    "14492_IDB_INBOX_MESSAGE.png": message,
}


def main():
    for name, drawing in DRAWINGS.items():
        drawing().save(OUT / name)


if __name__ == "__main__":
    main()
