#!/usr/bin/python3
"""Draws the mode bars' own bitmaps into resources/bitmaps/ (white is the transparent colour): the plain
button of the caption bars and the faces of the bars' buttons.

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


def framed(draw_inside, size=(22, 22)):
    """A button face: a grey rounded square with a drawing inside."""
    image = Image.new("RGB", size, WHITE)
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((1, 1, size[0] - 2, size[1] - 2), radius=3, outline=BLACK, fill=(225, 225, 225))
    draw_inside(draw)
    return image


def site_setup(draw):
    """A flag on a pole."""
    draw.line((7, 4, 7, 18), fill=BLACK, width=2)
    draw.polygon([(8, 4), (16, 7), (8, 10)], fill=(200, 0, 0))


def settings(draw):
    """Three sliders."""
    for y, x in ((6, 13), (11, 8), (16, 11)):
        draw.line((4, y, 17, y), fill=BLACK)
        draw.rectangle((x - 1, y - 2, x + 1, y + 2), fill=BLACK)


def point_list(draw):
    """A list of three rows with bullets."""
    for y in (6, 11, 16):
        draw.rectangle((4, y - 1, 6, y + 1), fill=BLACK)
        draw.line((8, y, 17, y), fill=BLACK)


def pick(draw):
    """A cross hair."""
    draw.ellipse((5, 5, 16, 16), outline=BLACK)
    draw.line((10, 2, 10, 19), fill=BLACK)
    draw.line((2, 10, 19, 10), fill=BLACK)


def line_results(draw):
    """A line between two points with a sum sign."""
    draw.line((4, 16, 17, 5), fill=BLACK, width=2)
    draw.rectangle((3, 15, 5, 17), fill=(0, 0, 200))
    draw.rectangle((16, 4, 18, 6), fill=(0, 0, 200))


def stake_line(draw):
    """A stake beside a line."""
    draw.line((3, 17, 18, 17), fill=BLACK, width=2)
    draw.polygon([(9, 4), (13, 4), (11, 14)], fill=(200, 120, 0))


def vertical_first(draw):
    """An arrow to the right: the horizontal distance."""
    draw.line((4, 11, 17, 11), fill=BLACK, width=2)
    draw.polygon([(17, 7), (17, 15), (20, 11)], fill=BLACK)


def vertical_second(draw):
    """An arrow up: the vertical distance."""
    draw.line((11, 5, 11, 18), fill=BLACK, width=2)
    draw.polygon([(7, 6), (15, 6), (11, 2)], fill=BLACK)


def previous(draw):
    """An arrow back."""
    draw.polygon([(15, 4), (15, 18), (5, 11)], fill=BLACK)


def next_arrow(draw):
    """An arrow on."""
    draw.polygon([(7, 4), (7, 18), (17, 11)], fill=BLACK)


def insert(draw):
    """A plus sign."""
    draw.line((11, 4, 11, 18), fill=BLACK, width=3)
    draw.line((4, 11, 18, 11), fill=BLACK, width=3)


def delete(draw):
    """A cross."""
    draw.line((5, 5, 17, 17), fill=(200, 0, 0), width=3)
    draw.line((5, 17, 17, 5), fill=(200, 0, 0), width=3)


BAR_BUTTONS = {
    "14329_IDB_MODE_SITE_SETUP.png": site_setup,
    "14327_IDB_MODE_SETTINGS.png": settings,
    "14337_IDB_MODE_LIST.png": point_list,
    "20578_IDB_MODE_PICK.png": pick,
    "20717_IDB_MODE_LINE_RESULTS.png": line_results,
    "14176_IDB_MODE_STAKE_LINE.png": stake_line,
    "20725_IDB_MODE_HORIZONTAL_DISTANCE.png": vertical_first,
    "20724_IDB_MODE_VERTICAL_DISTANCE.png": vertical_second,
    "14428_IDB_MODE_PREVIOUS.png": previous,
    "20722_IDB_MODE_INSERT.png": insert,
    "20723_IDB_MODE_DELETE.png": delete,
    "20575_IDB_MODE_NEXT_STATION.png": next_arrow,
    "20576_IDB_MODE_PREVIOUS_STATION.png": previous,
    "20718_IDB_MODE_CLEAR_POINTS.png": delete,
}


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    plain_button().save(OUT / "14385_IDB_MODE_PLAIN_BUTTON.png")
    for name, drawing in BAR_BUTTONS.items():
        framed(drawing).save(OUT / name)


if __name__ == "__main__":
    main()
