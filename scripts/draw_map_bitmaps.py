#!/usr/bin/python3
"""Draws the map controls' pictures into resources/bitmaps/: the icons of the two map bars (32 x 32
with transparency, each drawing moved into the part of the icon that a bar's button shows) and the
bitmaps of the map views (white is their transparent colour): the view icons, the centre of the
position, the instrument pictures and the centre-line marker.

Run it again after changing a drawing; the PNG files are kept in the repository.
"""
from pathlib import Path

from PIL import Image, ImageDraw

from button_icons import button_icon

OUT = Path(__file__).resolve().parent.parent / "resources" / "bitmaps"
WHITE, BLACK, GREY, BLUE, RED, GREEN = (255, 255, 255), (0, 0, 0), (128, 128, 128), (0, 0, 200), (200, 0, 0), (0, 150, 0)
CLEAR = (255, 255, 255, 0)


def icon():
    image = Image.new("RGBA", (32, 32), CLEAR)
    return image, ImageDraw.Draw(image)


def magnifier(draw, sign):
    draw.ellipse((4, 4, 20, 20), outline=BLACK, width=2)
    draw.line((18, 18, 27, 27), fill=BLACK, width=4)
    draw.line((8, 12, 16, 12), fill=BLACK, width=2)
    if sign == "+":
        draw.line((12, 8, 12, 16), fill=BLACK, width=2)


def switch_bar():
    image, draw = icon()
    draw.polygon(((6, 10), (16, 3), (26, 10)), fill=BLACK)
    draw.polygon(((6, 22), (16, 29), (26, 22)), fill=BLACK)
    return image


def zoom_extents():
    image, draw = icon()
    draw.rectangle((4, 4, 27, 27), outline=BLACK, width=2)
    for x0, y0, x1, y1 in ((9, 9, 4, 4), (22, 9, 27, 4), (9, 22, 4, 27), (22, 22, 27, 27)):
        draw.line((x0, y0, x1, y1), fill=BLACK, width=2)
    return image


def zoom_rectangle():
    image, draw = icon()
    for x in range(3, 28, 4):
        draw.line((x, 5, x + 2, 5), fill=BLACK)
        draw.line((x, 26, x + 2, 26), fill=BLACK)
    for y in range(5, 27, 4):
        draw.line((3, y, 3, y + 2), fill=BLACK)
        draw.line((28, y, 28, y + 2), fill=BLACK)
    draw.line((10, 15, 21, 15), fill=BLACK, width=2)
    draw.line((15, 10, 15, 21), fill=BLACK, width=2)
    return image


def centre_position():
    image, draw = icon()
    draw.ellipse((6, 6, 25, 25), outline=BLUE, width=2)
    draw.ellipse((13, 13, 18, 18), fill=BLUE)
    for a, b in (((15, 1), (15, 6)), ((15, 25), (15, 30)), ((1, 15), (6, 15)), ((25, 15), (30, 15))):
        draw.line((a, b), fill=BLACK, width=2)
    return image


def pan():
    image, draw = icon()
    draw.line((15, 4, 15, 27), fill=BLACK, width=2)
    draw.line((4, 15, 27, 15), fill=BLACK, width=2)
    for tip in (((15, 2), (11, 7), (19, 7)), ((15, 29), (11, 24), (19, 24)),
                ((2, 15), (7, 11), (7, 19)), ((29, 15), (24, 11), (24, 19))):
        draw.polygon(tip, fill=BLACK)
    return image


def zoom(sign):
    image, draw = icon()
    magnifier(draw, sign)
    return image


def display_options():
    image, draw = icon()
    for y in (7, 15, 23):
        draw.rectangle((4, y - 3, 10, y + 3), outline=BLACK)
        draw.line((6, y, 8, y + 2), fill=GREEN, width=1)
        draw.line((8, y + 2, 10, y - 3), fill=GREEN, width=1)
        draw.line((14, y, 27, y), fill=BLACK, width=2)
    return image


def bitmap(width, height):
    image = Image.new("RGB", (width, height), WHITE)
    return image, ImageDraw.Draw(image)


def view_icon(kind):
    image, draw = bitmap(24, 24)
    draw.rectangle((0, 0, 23, 23), outline=BLACK, fill=(230, 230, 230))
    if kind == "plan":
        draw.line((4, 18, 10, 8, 15, 14, 20, 5), fill=BLUE, width=2)
    elif kind == "section":
        draw.line((3, 10, 9, 14, 15, 14, 21, 10), fill=BLACK, width=2)
        draw.line((12, 4, 12, 20), fill=RED)
    else:
        draw.line((3, 17, 8, 12, 14, 13, 21, 6), fill=BLACK, width=2)
        draw.line((3, 20, 21, 20), fill=GREY)
    return image


def position_centre():
    image, draw = bitmap(9, 9)
    draw.ellipse((0, 0, 8, 8), outline=BLUE, fill=(120, 160, 255))
    return image


def instrument(colour):
    image, draw = bitmap(16, 16)
    draw.polygon(((8, 1), (2, 14), (14, 14)), outline=BLACK, fill=colour)
    draw.ellipse((6, 5, 10, 9), fill=BLACK)
    return image


def centre_line_marker():
    image, draw = bitmap(9, 12)
    draw.polygon(((0, 0), (8, 0), (4, 11)), fill=RED)
    return image


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    icons = {
        348: ("MAP_SWITCH_BAR", switch_bar),
        227: ("MAP_ZOOM_EXTENTS", zoom_extents),
        20019: ("MAP_ZOOM_WINDOW", zoom_rectangle),
        20613: ("MAP_CENTRE_POSITION", centre_position),
        14031: ("MAP_PAN", pan),
        20017: ("MAP_ZOOM_IN", lambda: zoom("+")),
        20018: ("MAP_ZOOM_OUT", lambda: zoom("-")),
        20022: ("MAP_DISPLAY_OPTIONS", display_options),
    }
    for number, (name, draw) in icons.items():
        button_icon(draw()).save(OUT / f"{number}_IDI_{name}.png")
    bitmaps = {
        14250: ("MAP_VIEW_ACTIVE", lambda: view_icon("plan")),
        14251: ("MAP_VIEW_SECTION", lambda: view_icon("section")),
        14252: ("MAP_VIEW_PROFILE", lambda: view_icon("profile")),
        14253: ("MAP_POSITION_CENTRE", position_centre),
        14254: ("MAP_INSTRUMENT_ROBOTIC", lambda: instrument((255, 200, 0))),
        14255: ("MAP_INSTRUMENT_NEWER", lambda: instrument((0, 200, 255))),
        14256: ("MAP_INSTRUMENT", lambda: instrument((200, 200, 200))),
        14257: ("MAP_CENTRE_LINE_MARKER", centre_line_marker),
    }
    for number, (name, draw) in bitmaps.items():
        draw().save(OUT / f"{number}_IDB_{name}.png")


if __name__ == "__main__":
    main()
