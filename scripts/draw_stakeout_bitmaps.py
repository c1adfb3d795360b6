#!/usr/bin/python3
"""Draws the stakeout's explanatory pictures into resources/bitmaps/: the vertical staking
methods, the grade marks on a stake, the catch-point stakes, the batter rails and the stake
report's stakes (240 x 150,
black on white, the design in blue and the ground in brown).

Run it again after changing a drawing; the PNG files are kept in the repository.
"""
from pathlib import Path

from PIL import Image, ImageDraw

OUT = Path(__file__).resolve().parent.parent / "resources" / "bitmaps"
SIZE = (240, 150)
WHITE, BLACK, GROUND, DESIGN, MARK = (255, 255, 255), (0, 0, 0), (140, 90, 40), (0, 70, 200), (200, 0, 0)


# The stake report's pictures stand left of the report's lines: narrower, the stake at the left
# and the labels printed from x 52 on.
REPORT_SIZE = (150, 150)


def canvas(size=SIZE):
    image = Image.new("RGB", size, WHITE)
    return image, ImageDraw.Draw(image)


def ground(draw, y=110, width=SIZE[0]):
    draw.line((0, y, width, y), fill=GROUND, width=3)
    for x in range(6, width, 14):
        draw.line((x, y + 2, x - 6, y + 10), fill=GROUND)


def stake(draw, x, top, bottom=125):
    draw.rectangle((x - 4, top, x + 4, bottom), outline=BLACK, fill=(235, 215, 170))
    draw.polygon(((x - 4, bottom), (x + 4, bottom), (x, bottom + 8)), fill=BLACK)


def mark(draw, x, y):
    draw.line((x - 10, y, x + 10, y), fill=MARK, width=3)


def arrow(draw, x, y0, y1):
    draw.line((x, y0, x, y1), fill=BLACK)
    d = 4 if y1 > y0 else -4
    draw.polygon(((x, y1), (x - 3, y1 - d), (x + 3, y1 - d)), fill=BLACK)


def design(draw, y, width=SIZE[0]):
    draw.line((10, y, width - 10, y), fill=DESIGN, width=2)


def from_ground():
    image, draw = canvas()
    ground(draw)
    design(draw, 50)
    stake(draw, 120, 40)
    mark(draw, 120, 62)
    arrow(draw, 150, 108, 64)
    return image


def from_top():
    image, draw = canvas()
    ground(draw)
    design(draw, 60)
    stake(draw, 120, 30)
    mark(draw, 120, 70)
    arrow(draw, 150, 32, 68)
    return image


def ground_only():
    image, draw = canvas()
    ground(draw)
    design(draw, 50)
    stake(draw, 120, 70)
    arrow(draw, 150, 108, 52)
    return image


def grade_marks():
    image, draw = canvas()
    ground(draw)
    stake(draw, 120, 20)
    for y in (45, 70):
        mark(draw, 120, y)
    arrow(draw, 90, 108, 22)   # working stake length
    arrow(draw, 150, 108, 72)  # stake mark height
    arrow(draw, 170, 22, 43)   # top-of-stake spacing
    return image


def slope(draw, cut):
    # A side slope meeting the ground at the catch point (x 120).
    if cut:
        draw.line((120, 110, 200, 40), fill=DESIGN, width=2)
    else:
        draw.line((40, 40, 120, 110), fill=DESIGN, width=2)


def catch_stake(cut):
    image, draw = canvas()
    ground(draw)
    slope(draw, cut)
    stake(draw, 120, 70)
    return image


def offset_stake(cut):
    image, draw = canvas()
    ground(draw)
    slope(draw, cut)
    stake(draw, 120, 70)
    stake(draw, 60 if cut else 180, 60)
    draw.line((64 if cut else 124, 90, 116 if cut else 176, 90), fill=BLACK)
    return image


def single_nail():
    image, draw = canvas()
    ground(draw)
    slope(draw, True)
    stake(draw, 120, 60)
    draw.ellipse((116, 76, 124, 84), fill=MARK)
    return image


def rail(cut, traveler_above):
    image, draw = canvas()
    ground(draw)
    slope(draw, cut)
    inner, outer = (150, 190) if cut else (90, 50)
    for x in (inner, outer):
        stake(draw, x, 45)
    top = 60 if cut else 75
    draw.line((min(inner, outer) - 6, top, max(inner, outer) + 6, top - 12 if cut else top + 12), fill=BLACK,
              width=4)
    if traveler_above is not None:
        y = top - 30 if traveler_above else top
        draw.line((outer, y, outer, y + 30), fill=MARK, width=3)
    return image


def report(cut, from_top):
    """A stake in the report: the mark above (cut) or below (fill) the design, its distance
    measured from the ground or from the top of the stake."""
    image, draw = canvas(REPORT_SIZE)
    ground(draw, width=REPORT_SIZE[0])
    design_y, mark_y = (80, 60) if cut else (45, 62)
    design(draw, design_y, REPORT_SIZE[0])
    stake(draw, 25, 30)
    mark(draw, 25, mark_y)
    if from_top:
        arrow(draw, 42, 32, mark_y - 2)
    else:
        arrow(draw, 42, 108, mark_y + 2)
    return image


def no_marks():
    image, draw = canvas(REPORT_SIZE)
    ground(draw, width=REPORT_SIZE[0])
    design(draw, 60, REPORT_SIZE[0])
    stake(draw, 25, 70)
    arrow(draw, 42, 108, 62)
    return image


def road_stake():
    image, draw = canvas(REPORT_SIZE)
    ground(draw, width=REPORT_SIZE[0])
    draw.line((5, 60, 50, 60), fill=DESIGN, width=2)
    draw.line((50, 60, 140, 100), fill=DESIGN, width=2)
    stake(draw, 25, 40)
    mark(draw, 25, 70)
    return image


def two_marks(first_cut, second_cut, from_top):
    """A road feature's stake with two marks: the feature's design (left) and the second
    feature's (right), each mark above its design for a cut and below it for a fill, measured
    from the ground or from the top of the stake."""
    image, draw = canvas(REPORT_SIZE)
    ground(draw, width=REPORT_SIZE[0])
    first_design, first_mark = (78, 58) if first_cut else (44, 64)
    second_design, second_mark = (100, 84) if second_cut else (70, 88)
    draw.line((5, first_design, 60, first_design), fill=DESIGN, width=2)
    draw.line((60, first_design, 140, second_design), fill=DESIGN, width=2)
    stake(draw, 25, 30)
    mark(draw, 25, first_mark)
    mark(draw, 25, second_mark)
    if from_top:
        arrow(draw, 42, 32, first_mark - 2)
    else:
        arrow(draw, 42, 108, first_mark + 2)
    return image


def pole_on_stake():
    image, draw = canvas(REPORT_SIZE)
    ground(draw, width=REPORT_SIZE[0])
    stake(draw, 60, 80)
    draw.line((60, 10, 60, 80), fill=BLACK, width=3)
    draw.ellipse((52, 4, 68, 20), outline=BLACK, width=2)
    arrow(draw, 90, 78, 14)
    return image


def picture_button():
    """The report's picture key: a small framed picture, 20 x 18 with transparency."""
    image = Image.new("RGBA", (20, 18), (255, 255, 255, 0))
    draw = ImageDraw.Draw(image)
    draw.rectangle((1, 1, 18, 16), outline=BLACK, fill=WHITE)
    draw.line((3, 13, 8, 7, 12, 11, 16, 5), fill=DESIGN, width=2)
    return image


def button_face(draw_inside):
    """A title bar button's face, 22 x 22 on white (the transparent colour), framed in grey."""
    image = Image.new("RGB", (22, 22), WHITE)
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((1, 1, 20, 20), radius=3, outline=BLACK, fill=(225, 225, 225))
    draw_inside(draw)
    return image


def slope_line(draw, colour=GROUND):
    """A hinge at the upper left and the slope falling to the lower right."""
    draw.line((3, 7, 7, 7), fill=DESIGN, width=2)
    draw.line((7, 7, 18, 16), fill=colour, width=2)


def catch_point_face(draw):
    slope_line(draw)
    draw.line((3, 16, 19, 16), fill=GROUND)
    draw.ellipse((15, 13, 20, 18), fill=MARK)


def hinge_face(draw):
    slope_line(draw)
    draw.ellipse((4, 4, 10, 10), fill=MARK)


def slope_point_face(draw):
    slope_line(draw)
    draw.ellipse((10, 9, 15, 14), fill=MARK)


def nearest_face(draw):
    """A line with a stake moving along it."""
    draw.line((3, 17, 18, 17), fill=BLACK, width=2)
    draw.polygon(((9, 4), (13, 4), (11, 14)), fill=(200, 120, 0))
    draw.line((4, 9, 7, 9), fill=BLACK)
    draw.line((15, 9, 18, 9), fill=BLACK)


def main():
    pictures = {
        "14165_IDB_SLOPE_POINT_TARGET": button_face(slope_point_face),
        "14166_IDB_CATCH_POINT_TARGET": button_face(catch_point_face),
        "14167_IDB_HINGE_TARGET": button_face(hinge_face),
        "14175_IDB_STAKE_NEAREST": button_face(nearest_face),
        "14215_IDB_TOP_OF_STAKE_POLE": pole_on_stake(),
        "14234_IDB_REPORT_PICTURE_BUTTON": picture_button(),
        "14056_IDB_REPORT_GROUND_CUT": report(True, False),
        "14227_IDB_REPORT_GROUND_FILL": report(False, False),
        "14179_IDB_REPORT_TOP_CUT": report(True, True),
        "14233_IDB_REPORT_TOP_FILL": report(False, True),
        "14225_IDB_REPORT_NO_MARKS": no_marks(),
        "14177_IDB_REPORT_ROAD": road_stake(),
        "14178_IDB_REPORT_ROAD_TWO_MARKS": two_marks(True, True, False),
        "14239_IDB_REPORT_ROAD_GROUND_CUT_CUT": two_marks(True, True, False),
        "14240_IDB_REPORT_ROAD_GROUND_CUT_FILL": two_marks(True, False, False),
        "14241_IDB_REPORT_ROAD_GROUND_FILL_CUT": two_marks(False, True, False),
        "14242_IDB_REPORT_ROAD_GROUND_FILL_FILL": two_marks(False, False, False),
        "14243_IDB_REPORT_ROAD_TOP_CUT_CUT": two_marks(True, True, True),
        "14244_IDB_REPORT_ROAD_TOP_CUT_FILL": two_marks(True, False, True),
        "14245_IDB_REPORT_ROAD_TOP_FILL_CUT": two_marks(False, True, True),
        "14246_IDB_REPORT_ROAD_TOP_FILL_FILL": two_marks(False, False, True),
        "14054_IDB_STAKE_FROM_GROUND": from_ground(),
        "20711_IDB_STAKE_FROM_TOP": from_top(),
        "14208_IDB_STAKE_GROUND_ONLY": ground_only(),
        "14209_IDB_STAKE_GRADE_MARKS": grade_marks(),
        "14520_IDB_DUAL_CATCH_STAKE": catch_stake(True),
        "14521_IDB_DUAL_OFFSET_STAKE": offset_stake(True),
        "14524_IDB_SINGLE_CATCH_STAKE": catch_stake(False),
        "14525_IDB_SINGLE_NAIL": single_nail(),
        "14156_IDB_CUT_BATTER_RAIL": rail(True, None),
        "20709_IDB_FILL_RAIL_TRAVELER_ABOVE": rail(False, True),
        "15693_IDB_FILL_RAIL_TRAVELER_ON": rail(False, False),
    }
    for name, image in pictures.items():
        image.save(OUT / f"{name}.png")


if __name__ == "__main__":
    main()
