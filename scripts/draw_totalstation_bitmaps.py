#!/usr/bin/python3
"""Draws the total-station operation's bitmaps into resources/bitmaps/: the electronic level's
background and its three bubbles (magenta is transparent), the pictures of the external battery
types, of the target heights of each way of carrying the target and of the instrument height's
two kinds, and the measure-up's points, keys and machine.

Run it again after changing a drawing; the PNG files are kept in the repository.
"""
from pathlib import Path

from PIL import Image, ImageDraw

OUT = Path(__file__).resolve().parent.parent / "resources" / "bitmaps"
WHITE, BLACK, GREY, MAGENTA = (255, 255, 255), (0, 0, 0), (150, 150, 150), (255, 0, 255)
GLASS, BUBBLE, NAVY, AMBER = (225, 240, 225), (60, 160, 60), (20, 40, 90), (230, 150, 0)


def level_background():
    """The circular level (centre 56, 56 of the image) and the two vials beside and below it."""
    size = 140
    image = Image.new("RGB", (size, size), WHITE)
    draw = ImageDraw.Draw(image)
    draw.ellipse([0, 0, 112, 112], fill=GLASS, outline=GREY, width=2)
    draw.rounded_rectangle([122, 4, 136, 108], radius=6, fill=GLASS, outline=GREY, width=2)  # vertical vial
    draw.rounded_rectangle([4, 122, 108, 136], radius=6, fill=GLASS, outline=GREY, width=2)  # horizontal vial
    image.save(OUT / "20622_IDB_TS_LEVEL_BACKGROUND.png")


def bubble(width, height, name):
    image = Image.new("RGB", (width, height), MAGENTA)
    ImageDraw.Draw(image).ellipse([0, 0, width - 1, height - 1], fill=BUBBLE, outline=BLACK)
    image.save(OUT / name)


def battery(number, name, cells, colour):
    """A battery pack of `cells` cells with its terminals."""
    width, height = 96, 60
    image = Image.new("RGB", (width, height), WHITE)
    draw = ImageDraw.Draw(image)
    draw.rectangle([8, 14, 88, 54], fill=colour, outline=BLACK, width=2)
    draw.rectangle([22, 8, 32, 14], fill=GREY, outline=BLACK)
    draw.rectangle([64, 8, 74, 14], fill=GREY, outline=BLACK)
    step = 80 // cells
    for cell in range(1, cells):
        draw.line([(8 + cell * step, 18), (8 + cell * step, 50)], fill=WHITE, width=1)
    image.save(OUT / f"{number}_{name}.png")


def custom_battery():
    """The operator's own battery type: a pack outline with a question of its make."""
    width, height = 96, 60
    image = Image.new("RGB", (width, height), WHITE)
    draw = ImageDraw.Draw(image)
    draw.rectangle([8, 14, 88, 54], outline=NAVY, width=2)
    draw.rectangle([22, 8, 32, 14], outline=NAVY)
    draw.rectangle([64, 8, 74, 14], outline=NAVY)
    draw.line([(30, 34), (66, 34)], fill=AMBER, width=3)
    draw.line([(48, 22), (48, 46)], fill=AMBER, width=3)
    image.save(OUT / "14274_IDB_TS_BATTERY_CUSTOM.png")


def ground(draw, width, height):
    draw.line([(4, height - 12), (width - 5, height - 12)], fill=GREY, width=2)
    draw.polygon([(width // 2 - 5, height - 12), (width // 2 + 5, height - 12), (width // 2, height - 4)], fill=AMBER)


def height_arrow(draw, x, top, bottom):
    """A measured height: a line with arrow heads at both ends."""
    draw.line([(x, top), (x, bottom)], fill=NAVY, width=1)
    draw.polygon([(x - 3, top + 5), (x + 3, top + 5), (x, top)], fill=NAVY)
    draw.polygon([(x - 3, bottom - 5), (x + 3, bottom - 5), (x, bottom)], fill=NAVY)


def target_height(name, carrier, slope):
    """The target on its carrier over the point; `slope`: measured to the height mark aslant."""
    width, height = 140, 160
    image = Image.new("RGB", (width, height), WHITE)
    draw = ImageDraw.Draw(image)
    ground(draw, width, height)
    pole_x, top = width // 2, 30
    if carrier == "vehicle":
        draw.rectangle([20, 90, 120, 130], outline=NAVY, width=2)  # the vehicle's body
        draw.ellipse([28, 124, 48, 144], outline=NAVY, width=2)
        draw.ellipse([92, 124, 112, 144], outline=NAVY, width=2)
        top = 40
    draw.line([(pole_x, top), (pole_x, height - 12)], fill=BLACK, width=3)  # the pole
    draw.ellipse([pole_x - 10, top - 10, pole_x + 10, top + 10], outline=AMBER, width=3)  # the prism
    if carrier == "walking":
        draw.ellipse([pole_x + 18, 40, pole_x + 30, 52], outline=NAVY, width=2)  # the walker's head
        draw.line([(pole_x + 24, 52), (pole_x + 24, 100), (pole_x + 14, 146)], fill=NAVY, width=2)
        draw.line([(pole_x + 24, 100), (pole_x + 34, 146)], fill=NAVY, width=2)
        draw.line([(pole_x + 24, 66), (pole_x + 2, 76)], fill=NAVY, width=2)
    if slope:
        draw.line([(pole_x - 30, height - 12), (pole_x - 4, top + 6)], fill=NAVY, width=1)
        draw.text((6, 70), "S", fill=NAVY)
    else:
        height_arrow(draw, pole_x - 24, top, height - 12)
        draw.text((6, 70), "H", fill=NAVY)
    image.save(OUT / name)


def instrument_height(name, slope):
    """The instrument on its tripod over the point, its height vertical or to the height mark."""
    width, height = 140, 160
    image = Image.new("RGB", (width, height), WHITE)
    draw = ImageDraw.Draw(image)
    ground(draw, width, height)
    centre = width // 2
    draw.rectangle([centre - 16, 30, centre + 16, 62], outline=BLACK, width=2)  # the instrument
    draw.ellipse([centre - 6, 40, centre + 6, 52], outline=AMBER, width=2)
    for foot in (centre - 40, centre, centre + 40):  # the tripod
        draw.line([(centre, 66), (foot, height - 12)], fill=GREY, width=2)
    if slope:
        draw.line([(centre + 16, 56), (centre + 6, height - 12)], fill=NAVY, width=1)
    else:
        height_arrow(draw, centre + 30, 46, height - 12)
    image.save(OUT / name)


def cabling(name, kind):
    """A step of the machine target's editor: the controller, and the cable or link of the step."""
    width, height = 120, 150
    image = Image.new("RGB", (width, height), WHITE)
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([8, 70, 52, 140], radius=6, outline=NAVY, width=2)  # the controller
    draw.rectangle([14, 78, 46, 110], outline=GREY)
    draw.rectangle([26, 136, 34, 144], fill=BLACK)  # its serial port
    if kind == "unplug":
        draw.line([(30, 144), (30, 149)], fill=GREY, width=3)
        draw.line([(60, 120), (100, 120)], fill=GREY, width=3)
        draw.line([(80, 100), (100, 140)], fill=AMBER, width=3)  # the cable, crossed out
        draw.line([(100, 100), (80, 140)], fill=AMBER, width=3)
    elif kind == "radio":
        for r in (10, 18, 26):
            draw.arc([30 - r, 60 - r, 30 + r, 60 + r], 220, 320, fill=GREY, width=2)
        draw.line([(10, 20), (50, 60)], fill=AMBER, width=3)
    else:
        draw.rectangle([78, 20, 112, 54], outline=BLACK, width=2)  # the machine target
        draw.ellipse([86, 28, 104, 46], outline=AMBER, width=3)
        draw.line([(30, 144), (30, 148), (95, 148), (95, 54)], fill=BLACK, width=2)  # its cable
        if kind == "switch-on":
            draw.ellipse([100, 60, 112, 72], fill=(60, 160, 60))
    image.save(OUT / name)


def measure_point(name, fill, mark):
    """A measure point of the machine measure-up: a ring, filled once measured, crossed when flagged."""
    image = Image.new("RGBA", (16, 16), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.ellipse([2, 2, 13, 13], fill=fill, outline=BLACK, width=2)
    if mark:
        draw.line([(3, 3), (12, 12)], fill=(200, 0, 0), width=2)
        draw.line([(12, 3), (3, 12)], fill=(200, 0, 0), width=2)
    image.save(OUT / name)


def measure_up_key(name, kind):
    """The measure-up page's keys: measure (a target cross) and the laser on or off."""
    image = Image.new("RGB", (20, 20), WHITE)
    draw = ImageDraw.Draw(image)
    if kind == "measure":
        draw.ellipse([3, 3, 16, 16], outline=BLACK, width=2)
        draw.line([(10, 0), (10, 19)], fill=BLACK)
        draw.line([(0, 10), (19, 10)], fill=BLACK)
    else:
        colour = (220, 0, 0) if kind == "on" else GREY
        draw.line([(2, 17), (17, 2)], fill=colour, width=3)
        draw.ellipse([13, 0, 19, 6], fill=colour)
    image.save(OUT / name)


def kerb_machine(name, mold):
    """The kerb-and-gutter machine as the measure-up pages show it: the platform with its masts
    and body (the platform and calibration pages' point positions), or the mold in profile."""
    width, height = 300, 190
    image = Image.new("RGB", (width, height), WHITE)
    draw = ImageDraw.Draw(image)
    if mold:
        draw.polygon([(40, 118), (60, 130), (100, 170), (180, 160), (170, 132), (240, 120), (240, 180),
                      (40, 180)], outline=NAVY, fill=(215, 225, 240))
        draw.line([(20, 182), (280, 182)], fill=GREY, width=2)  # the ground
    else:
        draw.rectangle([80, 110, 240, 140], outline=NAVY, fill=(215, 225, 240), width=2)  # the platform
        draw.rectangle([150, 140, 220, 172], outline=NAVY, width=2)  # the body and mold
        for x, top in ((100, 10), (217, 20)):
            draw.line([(x, top + 8), (x, 110)], fill=BLACK, width=3)  # a mast
            draw.ellipse([x - 6, top, x + 6, top + 12], outline=AMBER, width=3)  # its active target
        draw.line([(20, 182), (280, 182)], fill=GREY, width=2)
    image.save(OUT / name)


if __name__ == "__main__":
    kerb_machine("14330_IDB_TS_KERB_MACHINE.png", False)
    kerb_machine("14331_IDB_TS_KERB_MOLD.png", True)
    measure_point("545_IDI_TS_MEASURE_POINT.png", WHITE, False)
    measure_point("14332_IDI_TS_MEASURE_POINT_MEASURED.png", (60, 160, 60), False)
    measure_point("544_IDI_TS_MEASURE_POINT_FLAGGED.png", WHITE, True)
    measure_up_key("14463_IDB_TS_MEASURE_UP_MEASURE.png", "measure")
    measure_up_key("14464_IDB_TS_MEASURE_UP_LASER_ON.png", "on")
    measure_up_key("14465_IDB_TS_MEASURE_UP_LASER_OFF.png", "off")
    cabling("14390_IDB_TS_QUILL_UNPLUG.png", "unplug")
    cabling("14393_IDB_TS_QUILL_RADIO.png", "radio")
    cabling("14391_IDB_TS_QUILL_CABLE.png", "cable")
    cabling("14392_IDB_TS_QUILL_SWITCH_ON.png", "switch-on")
    target_height("20646_IDB_TS_STANDING_HEIGHT.png", "standing", False)
    target_height("20756_IDB_TS_STANDING_SLOPE_HEIGHT.png", "standing", True)
    target_height("20697_IDB_TS_WALKING_HEIGHT.png", "walking", False)
    target_height("20757_IDB_TS_WALKING_SLOPE_HEIGHT.png", "walking", True)
    target_height("20647_IDB_TS_VEHICLE_HEIGHT.png", "vehicle", False)
    instrument_height("14076_IDB_TS_INSTRUMENT_VERTICAL_HEIGHT.png", False)
    instrument_height("14077_IDB_TS_INSTRUMENT_SLOPE_HEIGHT.png", True)
    level_background()
    bubble(16, 16, "20619_IDB_TS_LEVEL_BUBBLE.png")
    bubble(10, 18, "20621_IDB_TS_LEVEL_VERTICAL_BUBBLE.png")
    bubble(18, 10, "20620_IDB_TS_LEVEL_HORIZONTAL_BUBBLE.png")
    battery(14271, "IDB_TS_BATTERY_LITHIUM", 3, NAVY)
    battery(14272, "IDB_TS_BATTERY_LEAD_ACID", 6, (70, 70, 70))
    battery(14273, "IDB_TS_BATTERY_NIMH", 10, (40, 110, 60))
    custom_battery()
