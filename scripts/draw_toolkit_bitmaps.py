#!/usr/bin/python3
"""Draws the user-interface toolkit's own simple bitmaps into resources/bitmaps/.

White is the transparent colour of every bitmap the toolkit draws, so backgrounds are white.
Run it again after changing a drawing; the PNG files are kept in the repository.
"""
from pathlib import Path

from PIL import Image, ImageDraw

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


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    save(20539, "IDB_KEY_ESC", esc_key())
    save(20540, "IDB_KEY_ENTER", enter_key())
    save(20591, "IDB_KEY_BACKSPACE", backspace_key())
    save(20542, "IDB_HEIGHT_BUTTON", height_button())
    save(20543, "IDB_MAP_BUTTON", map_button())
    for number, level in ((20600, 5), (20548, 4), (20546, 3), (20547, 2), (20549, 0)):
        save(number, f"IDB_BATTERY_{level * 20}", battery(level))
    save(20599, "IDB_AC_POWER", mains())
    save(20544, "IDB_DEVICE_GNSS", gnss_device())
    save(14282, "IDB_DEVICE_TS", ts_device())


if __name__ == "__main__":
    main()
