#!/usr/bin/python3
"""Draws the compute screens' own bitmaps into resources/bitmaps/ (white is the transparent colour):
the report, close-area and icon-help buttons and the icons of the compute mode groups.

Run it again after changing a drawing; the PNG files are kept in the repository.
"""
from pathlib import Path

from PIL import Image, ImageDraw

from button_icons import button_icon

OUT = Path(__file__).resolve().parent.parent / "resources" / "bitmaps"
WHITE, BLACK, BLUE, GREEN, BROWN = (255, 255, 255), (0, 0, 0), (0, 0, 220), (0, 150, 0), (140, 90, 40)


def framed(draw_inside, size=(22, 22)):
    """A button face: a grey rounded square with a drawing inside."""
    image = Image.new("RGB", size, WHITE)
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((1, 1, size[0] - 2, size[1] - 2), radius=3, outline=BLACK, fill=(225, 225, 225))
    draw_inside(draw)
    return image


def report(draw):
    """A sheet with lines of text."""
    draw.rectangle((6, 4, 15, 17), outline=BLACK, fill=WHITE)
    for y in (7, 10, 13):
        draw.line((8, y, 13, y), fill=BLACK)


def close_area(draw):
    """A polygon closed by a last side in red."""
    draw.line([(5, 16), (6, 6), (15, 5), (17, 14)], fill=BLACK, width=1)
    draw.line([(17, 14), (5, 16)], fill=(200, 0, 0), width=2)


def icon_help(draw):
    """A question mark."""
    draw.arc((7, 4, 15, 11), start=180, end=90, fill=BLACK, width=2)
    draw.line((11, 11, 11, 14), fill=BLACK, width=2)
    draw.point((11, 17), fill=BLACK)
    draw.point((12, 17), fill=BLACK)


def distance(draw):
    """Two points and the line between them."""
    draw.line((5, 16, 16, 5), fill=BLUE, width=2)
    draw.ellipse((3, 14, 7, 18), fill=GREEN)
    draw.ellipse((14, 3, 18, 7), fill=BLUE)


def area(draw):
    """A shaded polygon."""
    draw.polygon([(4, 16), (6, 5), (16, 4), (18, 15)], outline=BLACK, fill=(150, 190, 255))


def volume(draw):
    """A pile between two surfaces."""
    draw.polygon([(3, 16), (11, 5), (19, 16)], outline=BROWN, fill=(220, 190, 140))
    draw.line((2, 17, 19, 17), fill=BLUE, width=2)


def total_distance(draw):
    """A chain of points."""
    draw.line([(4, 16), (9, 8), (13, 13), (18, 4)], fill=BLUE, width=2)
    for x, y in ((4, 16), (9, 8), (13, 13), (18, 4)):
        draw.ellipse((x - 2, y - 2, x + 2, y + 2), fill=BLUE)


def angle(draw):
    """Two legs from a vertex with the arc between them."""
    draw.line([(17, 5), (5, 16), (18, 16)], fill=BLUE, width=2)
    draw.arc((-1, 10, 11, 22), start=300, end=360, fill=(200, 0, 0), width=2)


def thickness(draw):
    """A slab of a thickness over its area."""
    draw.polygon([(3, 12), (9, 8), (19, 8), (13, 12)], outline=BLACK, fill=(150, 190, 255))
    draw.rectangle((3, 12, 13, 16), outline=BLACK, fill=(110, 150, 230))
    draw.polygon([(13, 12), (19, 8), (19, 12), (13, 16)], outline=BLACK, fill=(90, 130, 210))


def down_out(draw):
    """A line, a point beside it and the perpendicular to it."""
    draw.line((3, 17, 19, 5), fill=GREEN, width=2)
    draw.line((8, 13, 13, 19), fill=(200, 0, 0), width=1)
    draw.ellipse((12, 17, 16, 21), fill=(200, 0, 0))


def start_button(draw):
    """The letter S on a line's first point."""
    draw.ellipse((3, 13, 8, 18), fill=BLUE)
    draw.text((10, 4), "S", fill=BLACK)


def end_button(draw):
    """The letter E on a line's last point."""
    draw.ellipse((13, 13, 18, 18), fill=GREEN)
    draw.text((4, 4), "E", fill=BLACK)


def break_line(draw):
    """A line bent at three points over the ground."""
    draw.line([(3, 15), (8, 8), (13, 12), (19, 5)], fill=(200, 0, 0), width=2)
    for x, y in ((3, 15), (8, 8), (13, 12), (19, 5)):
        draw.ellipse((x - 1, y - 1, x + 1, y + 1), fill=BLACK)


def outer_boundary(draw):
    """A closed outline with its points."""
    corners = [(4, 5), (17, 4), (18, 17), (5, 16)]
    draw.polygon(corners, outline=(200, 0, 0))
    for x, y in corners:
        draw.ellipse((x - 1, y - 1, x + 1, y + 1), fill=BLACK)


def volume_boundary(draw):
    """A closed outline inside a grey one."""
    draw.rectangle((2, 2, 19, 19), outline=(150, 150, 150))
    corners = [(6, 7), (15, 6), (15, 15), (7, 14)]
    draw.polygon(corners, outline=(200, 0, 0))


def delete_points(draw):
    """Two points, one struck out."""
    draw.ellipse((4, 12, 8, 16), fill=BLACK)
    draw.ellipse((13, 5, 17, 9), fill=BLACK)
    draw.line((11, 3, 19, 11), fill=(200, 0, 0), width=2)
    draw.line((19, 3, 11, 11), fill=(200, 0, 0), width=2)


def contours(draw):
    """Three nested contour rings of a hill."""
    draw.ellipse((3, 4, 18, 17), outline=BROWN)
    draw.ellipse((6, 7, 15, 14), outline=BROWN)
    draw.ellipse((9, 9, 12, 12), outline=BROWN)


def delete_lines(draw):
    """A line with its points, struck out."""
    draw.line([(3, 16), (9, 9), (15, 14)], fill=BLACK, width=1)
    for x, y in ((3, 16), (9, 9), (15, 14)):
        draw.ellipse((x - 1, y - 1, x + 1, y + 1), fill=BLACK)
    draw.line((11, 2, 19, 10), fill=(200, 0, 0), width=2)
    draw.line((19, 2, 11, 10), fill=(200, 0, 0), width=2)


BUTTONS = {
    "14426_IDB_MODE_REPORT.png": report,
    "14427_IDB_MODE_CLOSE_AREA.png": close_area,
    "14462_IDB_MODE_ICON_HELP.png": icon_help,
    "31980_IDI_COMPUTE_DISTANCE.png": distance,
    "31981_IDI_COMPUTE_AREA.png": area,
    "31982_IDI_COMPUTE_VOLUME.png": volume,
    "31983_IDI_COMPUTE_TOTAL_DISTANCE.png": total_distance,
    "31984_IDI_COMPUTE_ANGLE.png": angle,
    "31985_IDI_COMPUTE_THICKNESS.png": thickness,
    "31986_IDI_COMPUTE_DOWN_OUT.png": down_out,
    "31987_IDI_COMPUTE_VOLUME_IN_BOUNDARIES.png": volume,
    "41516_IDI_VOLUME_DEFINE_BREAK_LINE.png": break_line,
    "41517_IDI_VOLUME_DEFINE_OUTER_BOUNDARY.png": outer_boundary,
    "41518_IDI_VOLUME_DEFINE_VOLUME_BOUNDARY.png": volume_boundary,
    "41523_IDI_VOLUME_DELETE_POINTS.png": delete_points,
    "41524_IDI_VOLUME_DELETE_LINES.png": delete_lines,
    "41525_IDI_VOLUME_CONTOURS.png": contours,
    "14443_IDB_MODE_LINE_START.png": start_button,
    "14448_IDB_MODE_LINE_END.png": end_button,
}


def main():
    for name, drawing in BUTTONS.items():
        face = framed(drawing)
        # The groups' icons go on icon buttons, which show only a corner of a 32 x 32 icon.
        (button_icon(face) if "_IDI_" in name else face).save(OUT / name)


if __name__ == "__main__":
    main()
