#!/usr/bin/python3
"""Draws the scan wizards' bitmaps into resources/bitmaps/ (white is the transparent colour): the
stockpile and profile diagrams with their done and pressed states, and the cell pictures of the
measuring screen's icon help.

Run it again after changing a drawing; the PNG files are kept in the repository.
"""
from pathlib import Path

from PIL import Image, ImageDraw

OUT = Path(__file__).resolve().parent.parent / "resources" / "bitmaps"
WHITE, BLACK, BROWN, BLUE = (255, 255, 255), (0, 0, 0), (140, 90, 40), (0, 0, 220)
SIZE = (150, 110)

STOCKPILE_AREAS = [(71, 9, 89, 25), (8, 57, 26, 73), (45, 78, 63, 94), (114, 67, 132, 83)]
PROFILE_AREAS = [(59, 9, 75, 26), (59, 78, 75, 95)]


def stockpile(mark):
    image = Image.new("RGB", SIZE, WHITE)
    draw = ImageDraw.Draw(image)
    draw.polygon([(17, 65), (80, 17), (123, 75), (54, 86)], outline=BROWN, fill=(230, 205, 160))
    for area in STOCKPILE_AREAS:
        draw.ellipse(area, outline=BLACK, fill=mark)
    return image


def profile(mark):
    image = Image.new("RGB", SIZE, WHITE)
    draw = ImageDraw.Draw(image)
    draw.polygon([(10, 95), (67, 17), (140, 95)], outline=BROWN, fill=(230, 205, 160))
    draw.line((5, 87, 145, 87), fill=BLUE, width=2)
    for area in PROFILE_AREAS:
        draw.ellipse(area, outline=BLACK, fill=mark)
    return image


def cell(fill):
    image = Image.new("RGB", (16, 16), WHITE)
    ImageDraw.Draw(image).rectangle((1, 1, 14, 14), outline=BLACK, fill=fill)
    return image


def marking():
    image = cell(WHITE)
    ImageDraw.Draw(image).rectangle((3, 3, 12, 12), outline=BLUE)
    return image


DRAWINGS = {
    "41501_IDB_STOCKPILE_SCAN_DIAGRAM.png": lambda: stockpile(WHITE),
    "20730_IDB_STOCKPILE_SCAN_DIAGRAM_PRESSED.png": lambda: stockpile((255, 220, 0)),
    "20745_IDB_STOCKPILE_SCAN_DIAGRAM_DONE.png": lambda: stockpile((0, 170, 0)),
    "14488_IDB_PROFILE_SCAN_DIAGRAM.png": lambda: profile(WHITE),
    "14489_IDB_PROFILE_SCAN_DIAGRAM_PRESSED.png": lambda: profile((255, 220, 0)),
    "14490_IDB_PROFILE_SCAN_DIAGRAM_DONE.png": lambda: profile((0, 170, 0)),
    "14493_IDB_SCAN_CELL_MARKED.png": lambda: cell((0, 0, 255)),
    "14494_IDB_SCAN_CELL_CURRENT.png": lambda: cell((255, 0, 0)),
    "14495_IDB_SCAN_MARKING.png": marking,
    "14496_IDB_SCAN_CELL_MEASURED.png": lambda: cell((0, 255, 0)),
    "14497_IDB_SCAN_CELL_FAILED.png": lambda: cell((160, 160, 160)),
    "14498_IDB_SCAN_CELL_CLOSED.png": lambda: cell(BLACK),
}


def main():
    for name, drawing in DRAWINGS.items():
        drawing().save(OUT / name)


if __name__ == "__main__":
    main()
