#!/usr/bin/python3
"""Draws the road design's own bitmaps into resources/bitmaps/: the edit bars' buttons (white is the
transparent colour): the marks of the key-in road's two side slopes, the copy-side and side
buttons, the segment buttons of the road-feature projection bars, the template positions' buttons; and
the key-in road's icons.

Run it again after changing a drawing; the PNG files are kept in the repository.
"""
from pathlib import Path

from PIL import Image, ImageDraw

from button_icons import button_icon

OUT = Path(__file__).resolve().parent.parent / "resources" / "bitmaps"
WHITE, BLACK, RED, BLUE = (255, 255, 255), (0, 0, 0), (200, 0, 0), (0, 0, 200)


def framed(draw_inside, size=(22, 22)):
    """A button face: a grey rounded square with a drawing inside."""
    image = Image.new("RGB", size, WHITE)
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((1, 1, size[0] - 2, size[1] - 2), radius=3, outline=BLACK, fill=(225, 225, 225))
    draw_inside(draw)
    return image


def slope(number):
    """A road edge with a slope falling away, and the slope's number in dots."""
    def inside(draw):
        draw.line((3, 7, 10, 7), fill=BLACK, width=2)
        draw.line((10, 7, 18, 16), fill=RED, width=2)
        for i in range(number):
            draw.rectangle((4 + 4 * i, 14, 5 + 4 * i, 15), fill=BLACK)
    return inside


def copy_side(draw):
    """Two mirrored halves of a template with an arrow between them."""
    draw.line((3, 10, 9, 8), fill=BLACK, width=2)
    draw.line((13, 8, 19, 10), fill=BLUE, width=2)
    draw.polygon([(9, 14), (13, 14), (11, 17)], fill=BLACK)


def side(right):
    """A centre line with the side being edited drawn heavy."""
    def inside(draw):
        draw.line((11, 4, 11, 18), fill=BLACK)
        x0, x1 = (11, 19) if right else (3, 11)
        draw.line((x0, 11, x1, 11), fill=RED, width=3)
    return inside


def segment(first, second):
    """A cross-section's two segments meeting at a feature; the chosen ones heavy."""
    def inside(draw):
        draw.line((3, 14, 11, 9), fill=RED if first else BLACK, width=3 if first else 1)
        draw.line((11, 9, 19, 13), fill=RED if second else BLACK, width=3 if second else 1)
        draw.ellipse((9, 7, 13, 11), outline=BLACK)
    return inside


def template_mark(draw):
    """A template's cross-section: the mark beside the template arrows."""
    draw.line((3, 9, 8, 13, 14, 13, 19, 9), fill=BLACK, width=2)


def edit_template(draw):
    """A template's cross-section with a pencil."""
    draw.line((3, 15, 7, 17, 15, 17, 19, 15), fill=BLACK, width=2)
    draw.line((9, 12, 17, 4), fill=BLUE, width=3)


def delete_template(draw):
    """A template's cross-section crossed out."""
    draw.line((3, 13, 7, 15, 15, 15, 19, 13), fill=BLACK, width=2)
    draw.line((6, 5, 16, 11), fill=RED, width=2)
    draw.line((6, 11, 16, 5), fill=RED, width=2)


def file_arrow(into):
    """A template file with an arrow into it (export) or out of it (import)."""
    def inside(draw):
        draw.rectangle((11, 4, 18, 17), outline=BLACK, fill=WHITE)
        y = 10
        if into:
            draw.line((3, y, 10, y), fill=BLUE, width=2)
            draw.polygon([(10, y - 3), (10, y + 3), (13, y)], fill=BLUE)
        else:
            draw.line((6, y, 13, y), fill=BLUE, width=2)
            draw.polygon([(6, y - 3), (6, y + 3), (3, y)], fill=BLUE)
    return inside


BUTTONS = {
    "20747_IDB_ROAD_IMPORT_TEMPLATE.png": file_arrow(False),
    "20748_IDB_ROAD_EXPORT_TEMPLATE.png": file_arrow(True),
    "20746_IDB_ROAD_TEMPLATE_MARK.png": template_mark,
    "20721_IDB_ROAD_EDIT_TEMPLATE.png": edit_template,
    "14487_IDB_ROAD_DELETE_TEMPLATE.png": delete_template,
    "20726_IDB_ROAD_FIRST_SLOPE.png": slope(1),
    "20727_IDB_ROAD_SECOND_SLOPE.png": slope(2),
    "20728_IDB_ROAD_COPY_SIDE.png": copy_side,
    "20729_IDB_ROAD_RIGHT_SIDE.png": side(True),
    "20749_IDB_ROAD_LEFT_SIDE.png": side(False),
    "20720_IDB_ROAD_ADJACENT_FIRST.png": segment(True, False),
    "14482_IDB_ROAD_ADJACENT_SECOND.png": segment(False, True),
    "14515_IDB_ROAD_DUAL_FIRST.png": segment(True, False),
    "14517_IDB_ROAD_DUAL_SECOND.png": segment(False, True),
    "14514_IDB_ROAD_DUAL_BOTH.png": segment(True, True),
}


CLEAR = (255, 255, 255, 0)


def icon(draw_inside):
    """A key-in road icon: a face of 21 x 21, moved into the part of the icon its button shows."""
    image = Image.new("RGBA", (32, 32), CLEAR)
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((5, 5, 25, 25), radius=3, outline=BLACK, fill=(225, 225, 225))
    draw_inside(draw)
    return button_icon(image)


def road_create(draw):
    """A road's centre line with a plus: create or edit a road."""
    draw.line((8, 23, 15, 14, 23, 10), fill=BLACK, width=2)
    draw.line((19, 17, 19, 25), fill=RED, width=2)
    draw.line((15, 21, 23, 21), fill=RED, width=2)


def template_positions(draw):
    """A centre line crossed by template marks."""
    draw.line((8, 16, 24, 16), fill=BLACK, width=2)
    for x in (11, 16, 21):
        draw.line((x, 10, x, 22), fill=BLUE, width=2)


def station_offset(draw):
    """A point beside a line, with the offset to it."""
    draw.line((8, 22, 24, 22), fill=BLACK, width=2)
    draw.line((16, 22, 16, 12), fill=BLUE)
    draw.ellipse((13, 8, 19, 14), fill=RED)


def deflection(draw):
    """A point off a line along a turned direction."""
    draw.line((8, 22, 24, 22), fill=BLACK, width=2)
    draw.line((10, 22, 20, 12), fill=BLUE)
    draw.ellipse((18, 8, 24, 14), fill=RED)


ICONS = {
    "14477_IDI_KEYIN_ROAD_CREATE.png": road_create,
    "14479_IDI_KEYIN_ROAD_TEMPLATES.png": template_positions,
    "14363_IDI_KEYIN_ROAD_STATION_OFFSET.png": station_offset,
    "20627_IDI_KEYIN_ROAD_DEFLECTION.png": deflection,
}


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, drawing in BUTTONS.items():
        framed(drawing).save(OUT / name)
    for name, drawing in ICONS.items():
        icon(drawing).save(OUT / name)


if __name__ == "__main__":
    main()
