#!/usr/bin/python3
"""Draws the robotic total station's bitmaps into resources/bitmaps/: the status item's icons
(idle, active and link lost for the three instrument families, the search mark's two phases,
external power), the control panel's button icons (enabled and disabled, per family), the search
window's corner pictures and the search settings button.

Run it again after changing a drawing; the PNG files are kept in the repository.
"""
from pathlib import Path

from PIL import Image, ImageDraw

OUT = Path(__file__).resolve().parent.parent / "resources" / "bitmaps"
WHITE, BLACK, GREY, RED = (255, 255, 255), (0, 0, 0), (150, 150, 150), (220, 30, 30)
FAMILIES = [(20, 40, 90), (0, 110, 120), (40, 110, 50)]  # older, newer, capability 26
ORANGE, DISABLED = (250, 160, 30), (170, 170, 170)


def instrument(draw, colour, x=0, y=0):
    """A small total station: the tripod head, the standards and the telescope."""
    draw.rectangle([x + 2, y + 13, x + 11, y + 15], fill=colour)
    draw.rectangle([x + 3, y + 5, x + 4, y + 13], fill=colour)
    draw.rectangle([x + 9, y + 5, x + 10, y + 13], fill=colour)
    draw.ellipse([x + 4, y + 4, x + 9, y + 9], fill=colour)
    draw.rectangle([x + 6, y + 1, x + 7, y + 11], fill=colour)


def status_icons():
    for family, colour in enumerate(FAMILIES):
        for number, kind in ((21651 + family, "LINK_LOST"), (21654 + family, "IDLE"), (21657 + family, "ACTIVE")):
            image = Image.new("RGB", (14, 18), WHITE)
            draw = ImageDraw.Draw(image)
            instrument(draw, GREY if kind == "IDLE" else colour)
            if kind == "LINK_LOST":
                draw.line([(0, 0), (13, 17)], fill=RED, width=2)
                draw.line([(13, 0), (0, 17)], fill=RED, width=2)
            image.save(OUT / f"{number}_IDB_TS_STATUS_{kind}_{family}.png")
    for phase in (0, 1):
        image = Image.new("RGB", (16, 16), WHITE)
        draw = ImageDraw.Draw(image)
        draw.ellipse([2, 2, 13, 13], outline=ORANGE, width=2)
        if phase:
            draw.ellipse([6, 6, 9, 9], fill=ORANGE)
        image.save(OUT / f"{21660 + phase}_IDB_TS_STATUS_SEARCH_{phase}.png")
    image = Image.new("RGB", (12, 18), WHITE)
    draw = ImageDraw.Draw(image)
    draw.rectangle([2, 6, 9, 13], fill=BLACK)
    draw.line([(4, 1), (4, 6)], fill=BLACK, width=2)
    draw.line([(8, 1), (8, 6)], fill=BLACK, width=2)
    draw.line([(6, 13), (6, 17)], fill=BLACK, width=2)
    image.save(OUT / "21662_IDB_TS_STATUS_EXTERNAL_POWER.png")


def pictogram(draw, kind, colour):
    """The 32 x 22 picture of a panel command."""
    if kind == "dr":
        for i in range(3):
            draw.arc([4 + 6 * i, 4, 16 + 6 * i, 18], 300, 60, fill=colour, width=2)
        draw.ellipse([2, 9, 6, 13], fill=colour)
    elif kind == "edm":
        draw.rectangle([4, 6, 12, 16], outline=colour, width=2)
        draw.line([(12, 11), (28, 11)], fill=colour, width=2)
        draw.polygon([(28, 7), (31, 11), (28, 15)], fill=colour)
    elif kind == "vistrel":
        draw.ellipse([10, 2, 22, 14], outline=colour, width=2)
        draw.rectangle([13, 14, 19, 19], fill=colour)
    elif kind == "level":
        draw.ellipse([6, 1, 26, 21], outline=colour, width=2)
        draw.ellipse([13, 8, 19, 14], fill=colour)
    elif kind == "turnto":
        draw.arc([4, 3, 28, 27], 200, 340, fill=colour, width=2)
        draw.polygon([(25, 4), (30, 10), (23, 11)], fill=colour)
    elif kind == "servo":
        draw.rectangle([9, 10, 23, 20], fill=colour)
        draw.arc([11, 2, 21, 16], 180, 360, fill=colour, width=2)
    elif kind == "search":
        draw.ellipse([6, 2, 20, 16], outline=colour, width=2)
        draw.line([(18, 14), (26, 21)], fill=colour, width=3)
    elif kind == "laser":
        draw.rectangle([2, 7, 10, 15], fill=colour)
        draw.line([(10, 11), (31, 11)], fill=RED if colour != DISABLED else colour, width=2)
    elif kind == "joystick":
        for points in (((16, 1), (12, 6), (20, 6)), ((16, 21), (12, 16), (20, 16)),
                       ((5, 11), (10, 7), (10, 15)), ((27, 11), (22, 7), (22, 15))):
            draw.polygon(points, fill=colour)
        draw.ellipse([13, 8, 19, 14], fill=colour)


def panel_icons():
    # (kind, per family: enabled number, disabled number)
    table = [
        ("dr", [(20638, 20673), (14038, 14046), (14278, 14279)]),
        ("edm", [(20634, 20672), (14039, 14047), (14280, 14281)]),
        ("vistrel", [(20640, 20676), (14040, 20676), (14288, 20676)]),
        ("level", [(20637, 20674)] * 3),
        ("turnto", [(20643, 20677), (14041, 14048), (14290, 14291)]),
        ("servo", [(20644, 20636), (14042, 14045), (14275, 14276)]),
        ("search", [(20645, 20675), (14043, 14049), (14285, 14286)]),
        ("laser", [(20639, 20635), (14044, 14050), (14283, 14284)]),
        ("joystick", [(20642, None)] * 3),
    ]
    done = set()
    for kind, variants in table:
        for family, (enabled, disabled) in enumerate(variants):
            for number, colour in ((enabled, FAMILIES[family] if kind != "joystick" else ORANGE), (disabled, DISABLED)):
                if number is None or number in done:
                    continue
                done.add(number)
                image = Image.new("RGB", (32, 22), WHITE)
                pictogram(ImageDraw.Draw(image), kind, colour)
                state = "OFF" if colour == DISABLED else "ON"
                image.save(OUT / f"{number}_IDB_TS_PANEL_{kind.upper()}_{state}_{family}.png")


def window_picture(number, name, corners, inverted=False):
    """The search window (96 x 128) with its captured corners: ul, lr, ll, ur."""
    ground, ink = (BLACK, WHITE) if inverted else (WHITE, BLACK)
    image = Image.new("RGB", (96, 128), ground)
    draw = ImageDraw.Draw(image)
    box = [12, 16, 84, 112]
    pair_done = {"ul", "lr"} <= corners or {"ll", "ur"} <= corners
    draw.rectangle(box, outline=ink if pair_done else GREY, width=2 if pair_done else 1)
    places = {"ul": (box[0], box[1]), "lr": (box[2], box[3]), "ll": (box[0], box[3]), "ur": (box[2], box[1])}
    for corner, (x, y) in places.items():
        if corner in corners:
            draw.ellipse([x - 6, y - 6, x + 6, y + 6], fill=ORANGE)
        else:
            draw.ellipse([x - 4, y - 4, x + 4, y + 4], outline=GREY)
    image.save(OUT / f"{number}_{name}.png")


def search_pictures():
    window_picture(14299, "IDB_TS_WINDOW_NONE", set())
    window_picture(14298, "IDB_TS_WINDOW_UPPER_LEFT", {"ul"})
    window_picture(14297, "IDB_TS_WINDOW_LOWER_RIGHT", {"lr"})
    window_picture(20704, "IDB_TS_WINDOW_UL_LR", {"ul", "lr"})
    window_picture(14406, "IDB_TS_WINDOW_LOWER_LEFT", {"ll"})
    window_picture(14405, "IDB_TS_WINDOW_UPPER_RIGHT", {"ur"})
    window_picture(14409, "IDB_TS_WINDOW_LL_UR", {"ll", "ur"})
    window_picture(14407, "IDB_TS_WINDOW_BLINK_UL_LR", {"ul", "lr"}, True)
    window_picture(14408, "IDB_TS_WINDOW_BLINK_LL_UR", {"ll", "ur"}, True)
    image = Image.new("RGB", (22, 22), WHITE)
    draw = ImageDraw.Draw(image)
    draw.ellipse([3, 3, 18, 18], outline=BLACK, width=3)
    draw.ellipse([8, 8, 13, 13], fill=BLACK)
    for x, y in ((10, 0), (10, 18), (0, 10), (18, 10)):
        draw.rectangle([x, y, x + 3, y + 3], fill=BLACK)
    image.save(OUT / "14500_IDB_TS_SEARCH_SETTINGS.png")


if __name__ == "__main__":
    status_icons()
    panel_icons()
    search_pictures()
