#!/usr/bin/python3
"""Draws the point-creation screen's icons and its elevation button into resources/bitmaps/
(white is the transparent colour): one icon per way of creating points, the icon of the deletion
of created points and the button that chooses how new points get their elevation.

Run it again after changing a drawing; the PNG files are kept in the repository.
"""
from pathlib import Path

from PIL import Image, ImageDraw

from button_icons import button_icon

OUT = Path(__file__).resolve().parent.parent / "resources" / "bitmaps"
WHITE, BLACK, BLUE, GREEN, RED = (255, 255, 255), (0, 0, 0), (0, 0, 220), (0, 150, 0), (200, 0, 0)


def framed(draw_inside, size=(22, 22)):
    """A button face: a grey rounded square with a drawing inside."""
    image = Image.new("RGB", size, WHITE)
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((1, 1, size[0] - 2, size[1] - 2), radius=3, outline=BLACK, fill=(225, 225, 225))
    draw_inside(draw)
    return image


def dot(draw, x, y, colour=RED, r=2):
    draw.ellipse((x - r, y - r, x + r, y + r), fill=colour)


def offsets(draw):
    """A line and a row of points beside it."""
    draw.line((3, 15, 19, 15), fill=GREEN, width=2)
    for x in (5, 11, 17):
        dot(draw, x, 8)


def station_offset(draw):
    """A line, a station on it and a point out from it."""
    draw.line((3, 16, 19, 16), fill=GREEN, width=2)
    draw.line((11, 16, 11, 7), fill=BLACK)
    dot(draw, 11, 6)


def mid_point(draw):
    """A line with its middle marked."""
    draw.line((3, 15, 19, 7), fill=GREEN, width=2)
    dot(draw, 11, 11)


def subdivide(draw):
    """A line cut into equal parts."""
    draw.line((3, 11, 19, 11), fill=GREEN, width=2)
    for x in (3, 8, 14, 19):
        draw.line((x, 8, x, 14), fill=RED, width=1)


def intersection(draw):
    """Two lines and the point where they cross."""
    draw.line((3, 5, 19, 17), fill=GREEN, width=2)
    draw.line((3, 17, 19, 5), fill=BLUE, width=2)
    dot(draw, 11, 11)


def deflection(draw):
    """A line and a leg turned off it."""
    draw.line((3, 16, 19, 16), fill=GREEN, width=2)
    draw.line((10, 16, 17, 5), fill=BLUE, width=1)
    dot(draw, 17, 5)
    draw.arc((5, 11, 15, 21), start=300, end=360, fill=BLACK)


def delete_points(draw):
    """A point struck out."""
    dot(draw, 11, 11, BLUE, 3)
    draw.line((5, 5, 17, 17), fill=RED, width=2)
    draw.line((5, 17, 17, 5), fill=RED, width=2)


def free_pick(draw):
    """A stylus tap and the point it leaves."""
    draw.line((18, 3, 10, 11), fill=BLACK, width=2)
    dot(draw, 8, 14)
    dot(draw, 15, 17, GREEN)


def radius(draw):
    """An arc and its centre."""
    draw.arc((3, 3, 19, 19), start=200, end=340, fill=GREEN, width=2)
    draw.line((11, 11, 18, 8), fill=BLACK)
    dot(draw, 11, 11)


def direction(draw):
    """An arrow from a point."""
    dot(draw, 5, 16, BLUE)
    draw.line((5, 16, 17, 5), fill=BLACK, width=2)
    draw.polygon([(17, 5), (11, 7), (15, 11)], fill=BLACK)
    dot(draw, 17, 5)


def key_in(draw):
    """Keys and a point."""
    for x in (4, 10):
        for y in (11, 16):
            draw.rectangle((x, y, x + 4, y + 3), outline=BLACK, fill=WHITE)
    dot(draw, 17, 6)


def end_points(draw):
    """A line with both ends marked."""
    draw.line((4, 16, 18, 6), fill=GREEN, width=2)
    dot(draw, 4, 16)
    dot(draw, 18, 6)


def first_line(draw):
    """The first line, in blue."""
    draw.line((4, 17, 18, 5), fill=BLUE, width=3)
    draw.text((4, 3), "1", fill=BLACK)


def second_line(draw):
    """The second line, in green."""
    draw.line((4, 5, 18, 17), fill=GREEN, width=3)
    draw.text((13, 3), "2", fill=BLACK)


def turn(clockwise):
    """A quarter-turn arrow."""
    def draw_turn(draw):
        if clockwise:
            draw.arc((4, 4, 18, 18), start=180, end=90, fill=BLACK, width=2)
            draw.polygon([(11, 15), (11, 21), (7, 18)], fill=BLACK)
        else:
            draw.arc((4, 4, 18, 18), start=90, end=0, fill=BLACK, width=2)
            draw.polygon([(11, 15), (11, 21), (15, 18)], fill=BLACK)
    return draw_turn


def elevation(draw):
    """A height arrow beside a point."""
    dot(draw, 7, 16, BLUE)
    draw.line((15, 17, 15, 4), fill=BLACK, width=2)
    draw.polygon([(15, 3), (12, 8), (18, 8)], fill=BLACK)
    draw.line((12, 17, 18, 17), fill=BLACK)


ICONS = {
    "14361_IDI_CREATE_OFFSET_POINTS.png": offsets,
    "14359_IDI_CREATE_STATION_OFFSET.png": station_offset,
    "14360_IDI_CREATE_MID_POINTS.png": mid_point,
    "14364_IDI_CREATE_SUBDIVIDE.png": subdivide,
    "14358_IDI_CREATE_INTERSECTION.png": intersection,
    "14353_IDI_CREATE_DEFLECTION.png": deflection,
    "41400_IDI_CREATE_DELETE_POINTS.png": delete_points,
    "14356_IDI_CREATE_FREE_PICK.png": free_pick,
    "14362_IDI_CREATE_ARC_CENTRE.png": radius,
    "14365_IDI_CREATE_DIRECTION.png": direction,
    "14357_IDI_CREATE_KEY_IN.png": key_in,
    "14355_IDI_CREATE_END_POINTS.png": end_points,
    "14437_IDB_CREATE_ELEVATION.png": elevation,
    "41402_IDB_CREATE_FIRST_LINE.png": first_line,
    "14394_IDB_CREATE_TURN_CLOCKWISE.png": turn(True),
    "14395_IDB_CREATE_TURN_COUNTER_CLOCKWISE.png": turn(False),
    "41403_IDB_CREATE_SECOND_LINE.png": second_line,
}


def main():
    for name, drawing in ICONS.items():
        face = framed(drawing)
        # The icons go on icon buttons, which show only a corner of a 32 x 32 icon.
        (button_icon(face) if "_IDI_" in name else face).save(OUT / name)


if __name__ == "__main__":
    main()
