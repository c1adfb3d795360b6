#!/usr/bin/python3
"""Draws the road stakeout's own bitmaps into resources/bitmaps/ (white is the transparent
colour): the section view's mirror buttons, the feature selection bars' buttons (the stake
offset location, the three choices of an intersection or a segment, the base node) and the
cross-section item bar's arrows and extra button.

Run it again after changing a drawing; the PNG files are kept in the repository.
"""
from pathlib import Path

from draw_road_bitmaps import BLACK, BLUE, RED, framed

OUT = Path(__file__).resolve().parent.parent / "resources" / "bitmaps"


def mirror(left_heavy):
    """A centre line with a road falling to one side, the heavy side where the view puts the left."""
    def inside(draw):
        draw.line((11, 4, 11, 18), fill=BLACK)
        draw.line((3, 13, 11, 9), fill=RED if left_heavy else BLACK, width=3 if left_heavy else 1)
        draw.line((11, 9, 19, 13), fill=BLACK if left_heavy else RED, width=1 if left_heavy else 3)
    return inside


def offset_location(draw):
    """A feature node with an offset point beside it."""
    draw.line((3, 14, 11, 9), fill=BLACK)
    draw.ellipse((9, 7, 13, 11), outline=BLACK)
    draw.line((13, 9, 18, 9), fill=RED)
    draw.ellipse((16, 7, 20, 11), fill=RED)


def choice(first, second, node):
    """Two segments meeting at a node; the chosen parts heavy."""
    def inside(draw):
        draw.line((3, 14, 11, 9), fill=RED if first else BLACK, width=3 if first else 1)
        draw.line((11, 9, 19, 13), fill=RED if second else BLACK, width=3 if second else 1)
        draw.ellipse((9, 7, 13, 11), outline=BLACK, fill=RED if node else None)
    return inside


def base_node(draw):
    """A node marked as the base of the offset."""
    draw.line((3, 14, 19, 14), fill=BLACK)
    draw.rectangle((8, 8, 14, 14), outline=BLUE, width=2)


def arrow(right):
    """A step to the next (right) or previous (left) item."""
    def inside(draw):
        points = [(7, 5), (16, 11), (7, 17)] if right else [(15, 5), (6, 11), (15, 17)]
        draw.polygon(points, fill=BLACK)
    return inside


def tie_extra(draw):
    """A hinge with a tie slope going out and up."""
    draw.line((3, 14, 10, 14), fill=BLACK, width=2)
    draw.line((10, 14, 19, 5), fill=BLUE, width=2)


BITMAPS = {
    "14504_IDB_XSECTION_MIRRORED.png": mirror(True),
    "14505_IDB_XSECTION_UNMIRRORED.png": mirror(False),
    "14506_IDB_STAKE_OFFSET_LOCATION.png": offset_location,
    "15542_IDB_FEATURE_TWO_SEGMENTS.png": choice(True, True, False),
    "15543_IDB_FEATURE_FIRST_SEGMENT.png": choice(True, False, False),
    "15544_IDB_FEATURE_SECOND_SEGMENT.png": choice(False, True, False),
    "14513_IDB_FEATURE_BASE_NODE.png": base_node,
    "14181_IDB_XSECTION_ITEM_PREVIOUS.png": arrow(False),
    "14182_IDB_XSECTION_ITEM_NEXT.png": arrow(True),
    "20751_IDB_XSECTION_ITEM_EXTRA.png": tie_extra,
}

if __name__ == "__main__":
    for name, drawing in BITMAPS.items():
        framed(drawing).save(OUT / name)
