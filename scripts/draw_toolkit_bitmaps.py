#!/usr/bin/python3
"""Draws the user-interface toolkit's own simple bitmaps into resources/bitmaps/.

White is the transparent colour of every bitmap the toolkit draws, so backgrounds are white.
Run it again after changing a drawing; the PNG files are kept in the repository.
"""
from pathlib import Path

from PIL import Image, ImageDraw

from button_icons import button_icon

OUT = Path(__file__).resolve().parent.parent / "resources" / "bitmaps"
WHITE, BLACK, GREY, GREEN, RED, AMBER = (255, 255, 255), (0, 0, 0), (128, 128, 128), (0, 160, 0), (200, 0, 0), (230, 150, 0)


def save(number, name, image):
    image.save(OUT / f"{number}_{name}.png")


def key_cap(width, height):
    image = Image.new("RGB", (width, height), WHITE)
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((0, 0, width - 1, height - 1), radius=3, outline=BLACK, fill=(235, 235, 235))
    return image, draw


def esc_key():
    image, draw = key_cap(22, 16)
    # "Esc" in 3x5 strokes
    for x0, strokes in ((4, "E"), (9, "s"), (14, "c")):
        if strokes == "E":
            draw.line((x0, 5, x0, 10), fill=BLACK)
            for y in (5, 7, 10):
                draw.line((x0, y, x0 + 3, y), fill=BLACK)
        elif strokes == "s":
            draw.line((x0, 7, x0 + 3, 7), fill=BLACK)
            draw.line((x0, 7, x0, 8), fill=BLACK)
            draw.line((x0, 8, x0 + 3, 8), fill=BLACK)
            draw.line((x0 + 3, 8, x0 + 3, 10), fill=BLACK)
            draw.line((x0, 10, x0 + 3, 10), fill=BLACK)
        else:
            draw.line((x0, 7, x0 + 3, 7), fill=BLACK)
            draw.line((x0, 7, x0, 10), fill=BLACK)
            draw.line((x0, 10, x0 + 3, 10), fill=BLACK)
    return image


def enter_key():
    image, draw = key_cap(22, 16)
    draw.line((16, 4, 16, 10), fill=BLACK)
    draw.line((6, 10, 16, 10), fill=BLACK)
    draw.polygon(((5, 10), (9, 7), (9, 13)), fill=BLACK)
    return image


def backspace_key():
    image, draw = key_cap(22, 16)
    draw.line((7, 8, 17, 8), fill=BLACK)
    draw.polygon(((4, 8), (8, 5), (8, 11)), fill=BLACK)
    return image


def map_button():
    image = Image.new("RGB", (24, 22), WHITE)
    draw = ImageDraw.Draw(image)
    draw.polygon(((2, 4), (8, 2), (15, 4), (21, 2), (21, 18), (15, 20), (8, 18), (2, 20)), outline=BLACK, fill=(210, 235, 200))
    draw.line((8, 2, 8, 18), fill=GREY)
    draw.line((15, 4, 15, 20), fill=GREY)
    draw.line((4, 14, 11, 9, 19, 12), fill=RED)
    return image


def height_button():
    image = Image.new("RGB", (18, 22), WHITE)
    draw = ImageDraw.Draw(image)
    draw.ellipse((4, 1, 13, 6), outline=BLACK, fill=(200, 200, 200))
    draw.line((8, 6, 8, 20), fill=BLACK)
    draw.line((15, 3, 15, 20), fill=RED)
    draw.line((13, 3, 17, 3), fill=RED)
    draw.line((13, 20, 17, 20), fill=RED)
    draw.line((3, 20, 13, 20), fill=BLACK)
    return image


def height_kind(target, extra=None, inverted=False):
    """The height button's picture of a height kind, 18 x 22: the pole with its target (a
    receiver's antenna, a prism, or none for a reflectorless shot), the height mark in red, and
    what the kind adds (a walker, a vehicle's wheels, a tripod, the averaging's bars, the beam)."""
    image = Image.new("RGB", (18, 22), WHITE)
    draw = ImageDraw.Draw(image)
    if target == "antenna":
        draw.ellipse((4, 1, 13, 6), outline=BLACK, fill=(200, 200, 200))
    elif target == "prism":
        draw.ellipse((5, 1, 11, 7), outline=BLACK, fill=AMBER)
    if target != "none":
        draw.line((8, 6, 8, 20), fill=BLACK)
    draw.line((15, 3, 15, 20), fill=RED)
    draw.line((13, 3, 17, 3), fill=RED)
    draw.line((13, 20, 17, 20), fill=RED)
    draw.line((1, 20, 13, 20), fill=BLACK)
    if extra == "walking":
        draw.ellipse((1, 7, 4, 10), outline=BLACK)
        draw.line((2, 10, 2, 15), fill=BLACK)
        draw.line((2, 15, 0, 19), fill=BLACK)
        draw.line((2, 15, 4, 19), fill=BLACK)
        draw.line((2, 12, 7, 11), fill=BLACK)
    elif extra == "vehicle":
        draw.rectangle((1, 13, 12, 17), outline=BLACK)
        draw.ellipse((2, 16, 5, 19), outline=BLACK, fill=WHITE)
        draw.ellipse((8, 16, 11, 19), outline=BLACK, fill=WHITE)
    elif extra == "tripod":
        draw.line((8, 12, 3, 20), fill=BLACK)
        draw.line((8, 12, 13, 20), fill=BLACK)
    elif extra == "averaging":
        for x, top in ((1, 14), (3, 11), (5, 15)):
            draw.line((x, top, x, 19), fill=GREEN)
    elif extra in ("beam", "beam-tracked"):
        for x in range(0, 12, 3):
            draw.line((x, 3 + x // 2, x + 1, 3 + x // 2), fill=RED)
        draw.ellipse((10, 17, 13, 20), fill=RED)
        if extra == "beam-tracked":
            draw.line((1, 14, 6, 14), fill=BLACK)
            draw.polygon(((6, 12), (8, 14), (6, 16)), fill=BLACK)
    if inverted:
        image = Image.eval(image, lambda v: 255 - v)
    return image


def battery(level):
    """A battery standing up, 9 x 18, filled to `level` fifths."""
    image = Image.new("RGB", (9, 18), WHITE)
    draw = ImageDraw.Draw(image)
    draw.rectangle((3, 0, 5, 1), fill=BLACK)
    draw.rectangle((0, 2, 8, 17), outline=BLACK)
    colour = GREEN if level >= 3 else AMBER if level >= 2 else RED
    for step in range(level):
        top = 14 - step * 3
        draw.rectangle((2, top, 6, top + 1), fill=colour)
    return image


def mains():
    image = Image.new("RGB", (19, 18), WHITE)
    draw = ImageDraw.Draw(image)
    draw.rectangle((1, 6, 7, 12), outline=BLACK, fill=(60, 60, 60))
    draw.line((8, 8, 9, 8), fill=BLACK)
    draw.line((8, 10, 9, 10), fill=BLACK)
    draw.line((0, 9, 1, 9), fill=BLACK)
    image.paste(battery(5), (10, 0))
    return image


def gnss_device():
    image = Image.new("RGB", (16, 16), WHITE)
    draw = ImageDraw.Draw(image)
    draw.rectangle((6, 6, 9, 9), fill=BLACK)
    draw.rectangle((1, 5, 4, 10), outline=BLACK, fill=(80, 120, 220))
    draw.rectangle((11, 5, 14, 10), outline=BLACK, fill=(80, 120, 220))
    draw.line((7, 10, 7, 14), fill=BLACK)
    draw.arc((3, 11, 11, 17), 200, 340, fill=BLACK)
    return image


def ts_device():
    image = Image.new("RGB", (16, 16), WHITE)
    draw = ImageDraw.Draw(image)
    draw.rectangle((4, 1, 11, 6), outline=BLACK, fill=(230, 200, 60))
    draw.line((7, 7, 7, 8), fill=BLACK)
    draw.line((7, 8, 2, 15), fill=BLACK)
    draw.line((7, 8, 7, 15), fill=BLACK)
    draw.line((7, 8, 12, 15), fill=BLACK)
    return image


def check_mark():
    image = Image.new("RGB", (12, 12), WHITE)
    draw = ImageDraw.Draw(image)
    draw.line((2, 6, 5, 9, 10, 2), fill=BLACK, width=2)
    return image


# The shared bitmaps and icons have no picture of their own in this program's design: each gets a
# plain tile with one of a few marks, its colour and mark chosen by its number, so that screens
# tell them apart.
PALETTE = [(40, 110, 200), (200, 60, 40), (40, 150, 70), (220, 160, 20), (130, 60, 170), (20, 150, 160)]


def mark(draw, kind, box, colour):
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) // 2, (y0 + y1) // 2
    if kind == 0:
        draw.ellipse(box, fill=colour, outline=BLACK)
    elif kind == 1:
        draw.rectangle(box, fill=colour, outline=BLACK)
    elif kind == 2:
        draw.polygon(((cx, y0), (x1, y1), (x0, y1)), fill=colour, outline=BLACK)
    elif kind == 3:
        draw.polygon(((cx, y0), (x1, cy), (cx, y1), (x0, cy)), fill=colour, outline=BLACK)
    elif kind == 4:
        draw.line((x0, cy, x1, cy), fill=colour, width=3)
        draw.line((cx, y0, cx, y1), fill=colour, width=3)
    else:
        for i, x in enumerate(range(x0, x1, max(1, (x1 - x0) // 3))):
            draw.rectangle((x, y1 - (i + 1) * (y1 - y0) // 3, x + max(1, (x1 - x0) // 4), y1), fill=colour)


def tile(number, size, alpha=False):
    mode, ground = ("RGBA", (255, 255, 255, 0)) if alpha else ("RGB", WHITE)
    image = Image.new(mode, (size, size), ground)
    draw = ImageDraw.Draw(image)
    inset = max(1, size // 8)
    mark(draw, number % 6, (inset, inset, size - 1 - inset, size - 1 - inset), PALETTE[(number // 6) % len(PALETTE)])
    return image


# The file browser's icons, 16 x 16 with transparency: its buttons (up one folder, list view, new
# folder, details view, the small icon of the title line) and the pictures of its lists (folder,
# file, the file-system drive, a memory card).
def icon():
    image = Image.new("RGBA", (16, 16), (255, 255, 255, 0))
    return image, ImageDraw.Draw(image)


def folder_shape(draw):
    draw.polygon(((1, 4), (6, 4), (7, 5), (14, 5), (14, 13), (1, 13)), fill=AMBER, outline=BLACK)


def folder_icon():
    image, draw = icon()
    folder_shape(draw)
    return image


def up_folder_icon():
    image, draw = icon()
    folder_shape(draw)
    draw.line((8, 12, 8, 7), fill=BLACK, width=2)
    draw.polygon(((5, 8), (8, 5), (11, 8)), fill=BLACK)
    return image


def new_folder_icon():
    image, draw = icon()
    folder_shape(draw)
    draw.line((8, 7, 8, 12), fill=GREEN, width=2)
    draw.line((5, 9, 11, 9), fill=GREEN, width=2)
    return image


def list_view_icon():
    image, draw = icon()
    for y in (3, 7, 11):
        draw.rectangle((1, y, 3, y + 2), fill=(40, 110, 200))
        draw.line((5, y + 1, 14, y + 1), fill=BLACK)
    return image


def details_view_icon():
    image, draw = icon()
    draw.rectangle((1, 2, 14, 4), fill=GREY)
    for y in (6, 9, 12):
        draw.line((1, y, 6, y), fill=BLACK)
        draw.line((8, y, 10, y), fill=BLACK)
        draw.line((12, y, 14, y), fill=BLACK)
    return image


def file_icon():
    image, draw = icon()
    draw.polygon(((3, 1), (10, 1), (13, 4), (13, 14), (3, 14)), fill=WHITE, outline=BLACK)
    draw.line((10, 1, 10, 4, 13, 4), fill=BLACK)
    for y in (7, 9, 11):
        draw.line((5, y, 11, y), fill=GREY)
    return image


def open_file_icon():
    image, draw = icon()
    folder_shape(draw)
    draw.polygon(((4, 1), (10, 1), (12, 3), (12, 9), (4, 9)), fill=WHITE, outline=BLACK)
    return image


def disk_icon():
    image, draw = icon()
    draw.rectangle((1, 5, 14, 11), fill=(200, 200, 200), outline=BLACK)
    draw.line((2, 9, 13, 9), fill=GREY)
    draw.rectangle((11, 6, 12, 7), fill=GREEN)
    return image


def card_icon():
    image, draw = icon()
    draw.polygon(((3, 1), (10, 1), (13, 4), (13, 14), (3, 14)), fill=(40, 110, 200), outline=BLACK)
    for x in (5, 7, 9, 11):
        draw.line((x, 2, x, 4), fill=AMBER)
    return image


FILE_BROWSER_ICONS = [(14079, "UP_FOLDER", up_folder_icon), (14081, "LIST_VIEW", list_view_icon),
                      (14082, "NEW_FOLDER", new_folder_icon), (14083, "DETAILS_VIEW", details_view_icon),
                      (14084, "OPEN_FILE", open_file_icon), (14085, "FOLDER", folder_icon),
                      (14086, "FILE", file_icon), (14087, "DRIVE", disk_icon), (14088, "CARD", card_icon)]


SHARED_BITMAPS = [20545, 14120, 20706, 20707, 14117, 20598, 20587, 20588, 20605, 20615, 20698, 20616, 20686, 20687,
                  14036, 14037, 14051, 14138, 14201, 14202, 14203, 14139, 14136, 14137, 14169, 14168, 14484, 14200,
                  14287, 14277, 14328, 14333, 14334, 14206, 14205]
SMALL_ICONS = [310, 20049, 20007, 20006, 20608, 20607, 14032, 14148, 14147, 14216]
# The main menu's six pictures, 40 x 40 on white, each drawn as what its function does, in the
# program's colours (PALETTE, with black outlines): drawn four times as large and reduced, so
# that their slanted edges stay smooth at the screen's size.
MENU_SCALE = 4
BLUE, ORANGE, DARK = PALETTE[0], (235, 120, 20), (60, 60, 60)


def menu_canvas():
    image = Image.new("RGB", (40 * MENU_SCALE, 40 * MENU_SCALE), WHITE)
    return image, ImageDraw.Draw(image)


def menu_done(image):
    return image.resize((40, 40), Image.LANCZOS)


def s(*values):
    return tuple(v * MENU_SCALE for v in values)


def work_orders_picture():
    """A clipboard with its sheet of lines, one line ticked."""
    image, draw = menu_canvas()
    w = 2 * MENU_SCALE // 2
    draw.rounded_rectangle(s(7, 4, 33, 37), radius=2 * MENU_SCALE, fill=(190, 140, 80), outline=BLACK, width=w)
    draw.rectangle(s(10, 8, 30, 34), fill=WHITE, outline=BLACK, width=w // 2 + 1)
    draw.rounded_rectangle(s(14, 2, 26, 8), radius=MENU_SCALE, fill=GREY, outline=BLACK, width=w // 2 + 1)
    for y in (14, 20, 26):
        draw.line(s(17, y, 27, y), fill=DARK, width=2 * MENU_SCALE)
    draw.line(s(11, 14, 13, 17, 16, 11), fill=GREEN, width=2 * MENU_SCALE)
    draw.rectangle(s(12, 19, 15, 22), outline=DARK, width=MENU_SCALE // 2 + 1)
    draw.rectangle(s(12, 25, 15, 28), outline=DARK, width=MENU_SCALE // 2 + 1)
    return menu_done(image)


def measure_picture():
    """A measuring pole with its receiver on top, standing on a point, and the satellites' signal."""
    image, draw = menu_canvas()
    draw.rectangle(s(18, 14, 22, 35), fill=(220, 30, 30), outline=BLACK, width=MENU_SCALE // 2)
    for y in (19, 27):  # the pole's white bands
        draw.rectangle(s(18, y, 22, y + 3), fill=WHITE, outline=BLACK, width=MENU_SCALE // 2)
    draw.chord(s(12, 6, 28, 18), 180, 360, fill=BLUE, outline=BLACK, width=MENU_SCALE)
    draw.rectangle(s(12, 12, 28, 14), fill=DARK, outline=BLACK, width=MENU_SCALE // 2)
    for r in (5, 9):  # the signal's arcs above the antenna
        draw.arc(s(20 - r - 4, 6 - r, 20 + r + 4, 6 + r), 225, 315, fill=DARK, width=2 * MENU_SCALE)
    draw.line(s(10, 37, 30, 37), fill=(120, 90, 50), width=2 * MENU_SCALE)
    draw.polygon(s(20, 37, 17, 34, 23, 34), fill=BLACK)
    return menu_done(image)


def stake_out_picture():
    """A peg driven in at its point, the arrow leading to it and the point's cross."""
    image, draw = menu_canvas()
    draw.line(s(4, 33, 36, 33), fill=(120, 90, 50), width=2 * MENU_SCALE)
    draw.polygon(s(22, 8, 28, 8, 28, 28, 25, 33, 22, 28), fill=(225, 180, 110), outline=BLACK)
    draw.rectangle(s(22, 8, 28, 12), fill=ORANGE, outline=BLACK, width=MENU_SCALE // 2)
    draw.line(s(4, 20, 15, 20), fill=PALETTE[2], width=3 * MENU_SCALE)
    draw.polygon(s(19, 20, 13, 15, 13, 25), fill=PALETTE[2])
    draw.line(s(21, 37, 29, 37), fill=(200, 0, 0), width=MENU_SCALE)  # the point below the peg
    draw.line(s(25, 35, 25, 39), fill=(200, 0, 0), width=MENU_SCALE)
    return menu_done(image)


def settings_picture():
    """A gear wheel."""
    import math
    image, draw = menu_canvas()
    cx = cy = 20 * MENU_SCALE
    outer, inner, hole = 16 * MENU_SCALE, 12 * MENU_SCALE, 5 * MENU_SCALE
    points = []
    teeth = 8
    for i in range(teeth * 4):
        angle = 2 * math.pi * i / (teeth * 4)
        r = outer if i % 4 in (1, 2) else inner
        points.append((cx + r * math.cos(angle), cy + r * math.sin(angle)))
    draw.polygon(points, fill=GREY, outline=BLACK, width=MENU_SCALE)
    draw.ellipse((cx - 8 * MENU_SCALE, cy - 8 * MENU_SCALE, cx + 8 * MENU_SCALE, cy + 8 * MENU_SCALE),
                 outline=DARK, width=MENU_SCALE)
    draw.ellipse((cx - hole, cy - hole, cx + hole, cy + hole), fill=WHITE, outline=BLACK, width=MENU_SCALE)
    return menu_done(image)


def compute_picture():
    """A calculator: its display and its keys."""
    image, draw = menu_canvas()
    draw.rounded_rectangle(s(8, 3, 32, 37), radius=2 * MENU_SCALE, fill=DARK, outline=BLACK, width=MENU_SCALE)
    draw.rectangle(s(11, 6, 29, 13), fill=(200, 230, 200), outline=BLACK, width=MENU_SCALE // 2)
    draw.line(s(20, 11, 27, 11), fill=BLACK, width=MENU_SCALE)
    for row in range(3):
        for column in range(3):
            x, y = 11 + column * 6, 16 + row * 6
            colour = ORANGE if column == 2 else (230, 230, 230)
            draw.rectangle(s(x, y, x + 4, y + 4), fill=colour, outline=BLACK, width=MENU_SCALE // 2)
    draw.rectangle(s(11, 34 - 0, 27, 34), fill=(230, 230, 230))
    return menu_done(image)


def instrument_picture():
    """A total station on its tripod: the telescope between the standards, the legs below."""
    image, draw = menu_canvas()
    for x in (8, 20, 32):  # the legs
        draw.line(s(20, 24, x, 38), fill=(150, 110, 60), width=2 * MENU_SCALE)
    draw.rectangle(s(14, 21, 26, 24), fill=DARK, outline=BLACK, width=MENU_SCALE // 2)  # the base
    draw.rectangle(s(13, 6, 27, 21), fill=(230, 200, 40), outline=BLACK, width=MENU_SCALE)  # the standards
    draw.rectangle(s(16, 9, 24, 18), fill=WHITE, outline=BLACK, width=MENU_SCALE // 2)
    draw.ellipse(s(17, 10, 23, 16), fill=BLUE, outline=BLACK, width=MENU_SCALE // 2)  # the telescope
    draw.rectangle(s(23, 12, 31, 14), fill=DARK, outline=BLACK, width=MENU_SCALE // 2)
    draw.line(s(33, 13, 37, 13), fill=(200, 0, 0), width=MENU_SCALE)  # its beam
    return menu_done(image)


# The field screens' three work modes (their menu and the title bar's work-mode button), 20 x 20:
# measuring (the pole and its receiver), checking a plane (a sloped plane and the level's tick) and
# navigating (an arrow heading for the target's flag). Drawn on the main menu's 40-unit grid,
# eight times as large, and reduced.
def work_mode_canvas():
    image = Image.new("RGB", (40 * MENU_SCALE, 40 * MENU_SCALE), WHITE)
    return image, ImageDraw.Draw(image)


def work_mode_done(image):
    return image.resize((20, 20), Image.LANCZOS)


def measure_mode_picture():
    image, draw = work_mode_canvas()
    draw.rectangle(s(16, 16, 24, 36), fill=(220, 30, 30), outline=BLACK, width=2 * MENU_SCALE)
    draw.rectangle(s(16, 23, 24, 28), fill=WHITE, outline=BLACK, width=2 * MENU_SCALE)
    draw.chord(s(7, 3, 33, 23), 180, 360, fill=BLUE, outline=BLACK, width=2 * MENU_SCALE)
    draw.rectangle(s(7, 12, 33, 16), fill=DARK, outline=BLACK, width=MENU_SCALE)
    return work_mode_done(image)


def check_plane_mode_picture():
    image, draw = work_mode_canvas()
    draw.polygon(s(2, 30, 16, 20, 38, 24, 24, 36), fill=PALETTE[2], outline=BLACK)
    draw.line(s(2, 30, 16, 20, 38, 24, 24, 36, 2, 30), fill=BLACK, width=2 * MENU_SCALE)
    draw.line(s(8, 10, 15, 17, 30, 3), fill=BLUE, width=5 * MENU_SCALE)
    return work_mode_done(image)


def navigate_mode_picture():
    image, draw = work_mode_canvas()
    draw.line(s(27, 8, 27, 36), fill=BLACK, width=3 * MENU_SCALE)  # the target's flag on its pole
    draw.polygon(s(27, 4, 39, 10, 27, 16), fill=(220, 30, 30), outline=BLACK)
    draw.line(s(3, 36, 17, 22), fill=BLUE, width=6 * MENU_SCALE)  # the arrow heading for it
    draw.polygon(s(23, 16, 10, 19, 20, 29), fill=BLUE)
    return work_mode_done(image)


WORK_MODE_BITMAPS = {14328: measure_mode_picture, 14333: check_plane_mode_picture, 14334: navigate_mode_picture}

MENU_BITMAPS = [("WORKORDER", work_orders_picture), ("SURVEY", measure_picture), ("STAKEOUT", stake_out_picture),
                ("CONFIGURATION", settings_picture), ("VOLUME", compute_picture), ("SYSTEMSETUP", instrument_picture)]


HEIGHT_KINDS = [
    (15519, "SELECTED", height_kind("antenna", "vehicle", inverted=True)),
    (20551, "GNSS_STANDING", height_kind("antenna")),
    (20550, "GNSS_WALKING", height_kind("antenna", "walking")),
    (14384, "GNSS_STATIC", height_kind("antenna", "tripod")),
    (14092, "TS_STANDING", height_kind("prism")),
    (14093, "TS_WALKING", height_kind("prism", "walking")),
    (14467, "TS_AVERAGING", height_kind("prism", "averaging")),
    (20648, "TS_REFLECTORLESS", height_kind("none", "beam")),
    (20649, "TS_REFLECTORLESS_TRACKED", height_kind("none", "beam-tracked")),
]


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    save(14128, "IDB_CHECK_MARK", check_mark())
    for number in SHARED_BITMAPS:
        picture = WORK_MODE_BITMAPS.get(number)
        save(number, f"IDB_SHARED_{number}", picture() if picture else tile(number, 20))
    # 20615 is also the icon of the field work's collapse button, which shows only a corner of it.
    save(20615, "IDB_SHARED_20615", button_icon(tile(20615, 20)))
    for number in SMALL_ICONS:
        save(number, f"IDI_SHARED_{number}", tile(number, 16, alpha=True))
    save(14410, "IDI_SHARED_14410", tile(14410, 32, alpha=True))
    for index, (name, picture) in enumerate(MENU_BITMAPS):
        image = picture()
        (OUT / f"IDB_MENU_{name}.png").unlink(missing_ok=True)
        image.save(OUT / f"{name_number(index)}_IDB_MENU_{name}.png")
    save(20539, "IDB_KEY_ESC", esc_key())
    save(20540, "IDB_KEY_ENTER", enter_key())
    save(20591, "IDB_KEY_BACKSPACE", backspace_key())
    save(20542, "IDB_HEIGHT_BUTTON", height_button())
    # The height button's pictures of the other height kinds (20542 is the vehicle's antenna and
    # the total station's vehicle prism; 15519 its selected form).
    for number, name, picture in HEIGHT_KINDS:
        save(number, f"IDB_HEIGHT_{name}", picture)
    save(20543, "IDB_MAP_BUTTON", map_button())
    for number, level in ((20600, 5), (20548, 4), (20546, 3), (20547, 2), (20549, 0)):
        save(number, f"IDB_BATTERY_{level * 20}", battery(level))
    save(20599, "IDB_AC_POWER", mains())
    save(20544, "IDB_DEVICE_GNSS", gnss_device())
    save(14282, "IDB_DEVICE_TS", ts_device())
    for number, name, draw in FILE_BROWSER_ICONS:
        save(number, f"IDI_{name}", draw())


def name_number(index):
    """Bitmaps found by name take numbers of their own in the bundle, above the program's."""
    return 60001 + index


if __name__ == "__main__":
    main()
