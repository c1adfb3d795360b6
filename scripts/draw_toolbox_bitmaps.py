#!/usr/bin/python3
"""Draws the toolbox pictures of our controls: 16 x 16 pictures in the sixteen standard colours,
written as 4-bit BMP files (a host's toolbox shows them beside the controls' names). Into
resources/bitmaps/quantix/ the value converter library's eleven edit controls, each an edit field
with the sign of its kind: a globe with a parallel (latitude) or a meridian (longitude), an angle,
a north arrow, a hatched area, a ruler, a clock, a decimal number, a speedometer, a station stake
and a calendar; into resources/bitmaps/orbview/ the globe control, a globe with its land.

Run it again after changing a drawing; the BMP files are kept in the repository.
"""
import struct
from pathlib import Path

from PIL import Image, ImageDraw

BITMAPS = Path(__file__).resolve().parent.parent / "resources" / "bitmaps"

# The sixteen standard colours, in their usual order.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER, GREY, RED, LIME, YELLOW, BLUE, FUCHSIA, \
    AQUA, WHITE = PALETTE


def field():
    """The edit field every picture starts from: a white box with a sunken grey frame on the
    toolbox's silver, the sign drawn above its text line."""
    image = Image.new("RGB", (16, 16), SILVER)
    draw = ImageDraw.Draw(image)
    draw.rectangle([0, 9, 15, 15], fill=WHITE, outline=GREY)
    draw.line([(1, 14), (14, 14)], fill=SILVER)
    draw.line([(2, 12), (8, 12)], fill=BLACK)  # the field's text
    draw.line([(9, 11), (9, 13)], fill=BLACK)  # its caret
    return image, draw


def globe(draw):
    draw.ellipse([3, 0, 12, 9], fill=AQUA, outline=NAVY)


def latitude():
    image, draw = field()
    globe(draw)
    draw.line([(4, 3), (11, 3)], fill=RED)  # the parallel
    return image


def longitude():
    image, draw = field()
    globe(draw)
    draw.line([(7, 1), (7, 8)], fill=RED)  # the meridian
    draw.line([(8, 1), (8, 8)], fill=RED)
    return image


def angle():
    image, draw = field()
    draw.line([(2, 8), (13, 8)], fill=NAVY)
    draw.line([(2, 8), (10, 0)], fill=NAVY)
    draw.arc([-3, 3, 9, 13], 300, 360, fill=RED)
    return image


def azimuth():
    image, draw = field()
    draw.polygon([(7, 0), (10, 7), (7, 5), (4, 7)], fill=RED, outline=MAROON)  # the north arrow
    draw.point((7, 8), fill=BLACK)
    return image


def area():
    image, draw = field()
    draw.rectangle([3, 1, 12, 8], fill=YELLOW, outline=OLIVE)
    for x in range(2, 9, 3):  # hatching
        draw.line([(x + 1, 7), (x + 4, 2)], fill=OLIVE)
    draw.rectangle([3, 1, 12, 8], outline=OLIVE)
    return image


def length():
    image, draw = field()
    draw.rectangle([1, 3, 14, 7], fill=YELLOW, outline=BLACK)  # the ruler
    for x in range(3, 14, 2):
        draw.line([(x, 4), (x, 5 if x % 4 else 6)], fill=BLACK)
    return image


def duration():
    image, draw = field()
    draw.ellipse([3, 0, 12, 9], fill=WHITE, outline=NAVY)
    draw.line([(7, 2), (7, 5)], fill=BLACK)  # the hands
    draw.line([(7, 5), (10, 5)], fill=RED)
    return image


def real():
    image, draw = field()
    # "1.5" in pixels: a one, a point, a five.
    draw.line([(4, 1), (4, 7)], fill=NAVY)
    draw.point((3, 2), fill=NAVY)
    draw.point((6, 7), fill=RED)
    draw.line([(8, 1), (11, 1)], fill=NAVY)
    draw.line([(8, 1), (8, 4)], fill=NAVY)
    draw.line([(8, 4), (10, 4)], fill=NAVY)
    draw.line([(11, 5), (11, 6)], fill=NAVY)
    draw.line([(8, 7), (10, 7)], fill=NAVY)
    return image


def speed():
    image, draw = field()
    draw.pieslice([2, 1, 13, 13], 180, 360, fill=WHITE, outline=NAVY)  # the dial
    draw.line([(7, 7), (11, 3)], fill=RED)  # the needle
    draw.line([(2, 7), (13, 7)], fill=NAVY)
    return image


def stationing():
    image, draw = field()
    draw.line([(3, 8), (13, 8)], fill=GREY)  # the alignment
    draw.rectangle([6, 1, 8, 8], fill=WHITE, outline=MAROON)  # the stake
    draw.rectangle([6, 1, 8, 2], fill=RED)
    return image


def date_time():
    image, draw = field()
    draw.rectangle([3, 1, 12, 8], fill=WHITE, outline=NAVY)  # the calendar sheet
    draw.rectangle([3, 1, 12, 2], fill=RED)
    for y in (4, 6):
        for x in (5, 7, 9, 11):
            draw.point((x, y), fill=BLACK)
    return image


def globe_control():
    image = Image.new("RGB", (16, 16), SILVER)
    draw = ImageDraw.Draw(image)
    draw.ellipse([1, 1, 14, 14], fill=BLUE, outline=NAVY)
    draw.polygon([(4, 4), (8, 3), (9, 6), (6, 9), (4, 8)], fill=GREEN)  # the land
    draw.polygon([(10, 9), (12, 8), (12, 11), (10, 12)], fill=GREEN)
    draw.arc([1, 5, 14, 10], 0, 180, fill=AQUA)  # a parallel
    return image


QUANTIX = [
    (122, "LATITUDE_EDIT", latitude), (123, "LONGITUDE_EDIT", longitude), (124, "ANGLE_EDIT", angle),
    (127, "AZIMUTH_EDIT", azimuth), (129, "AREA_EDIT", area), (138, "LENGTH_EDIT", length),
    (140, "DURATION_EDIT", duration), (142, "REAL_EDIT", real), (144, "SPEED_EDIT", speed),
    (146, "STATIONING_EDIT", stationing), (148, "DATE_TIME_EDIT", date_time),
]


def write_bmp16(image, path):
    """A 4-bit BMP of a picture in the sixteen colours: bottom-up rows of two pixels a byte, each
    row padded to four bytes."""
    width, height = image.size
    index = {colour: i for i, colour in enumerate(PALETTE)}
    row_bytes = ((width + 1) // 2 + 3) // 4 * 4
    rows = []
    for y in reversed(range(height)):
        row = bytearray(row_bytes)
        for x in range(width):
            colour = image.getpixel((x, y))
            if colour not in index:
                raise ValueError(f"{path.name}: colour {colour} at {x},{y} is not one of the sixteen")
            row[x // 2] |= index[colour] << (0 if x % 2 else 4)
        rows.append(bytes(row))
    pixels = b"".join(rows)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(pixels), 2835, 2835, 16, 0)
    path.write_bytes(header + info + palette + pixels)


ORBVIEW = [(1, "GLOBE", globe_control)]


def main():
    for folder, pictures in (("quantix", QUANTIX), ("orbview", ORBVIEW)):
        out = BITMAPS / folder
        out.mkdir(parents=True, exist_ok=True)
        for number, name, draw in pictures:
            write_bmp16(draw(), out / f"{number}_{name}.bmp")


if __name__ == "__main__":
    main()
