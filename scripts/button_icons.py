"""Icons for the icon buttons of the bars (imported by the drawing scripts).

An icon button draws a grey cell of 25 x 26 pixels with a black frame and the icon, loaded at
32 x 32, two pixels in from the cell's top-left corner at its own size. The part of the icon that
the cell shows whole, inside the frame with a grey pixel left all round, is its top-left 21 x 22;
the cell's centre lies at (10, 10.5) of the icon. Whatever an icon holds beyond that is drawn over
the frame and the next cell, or cut off by the bar's edge.
"""
from PIL import Image, ImageDraw

SIZE = 32
WINDOW = (21, 22)
CLEAR = (255, 255, 255, 0)


def button_icon(drawing):
    """The 32 x 32 icon that shows `drawing` whole and centred in an icon button's cell.

    `drawing` is an RGBA image, or an RGB one whose white around the picture is its background.
    The picture (the pixels that are not transparent) is moved into the shown window, made smaller
    first (keeping its proportions) when it does not fit.
    """
    image = drawing.convert("RGBA")
    if drawing.mode != "RGBA":
        for corner in ((0, 0), (image.width - 1, 0), (0, image.height - 1), (image.width - 1, image.height - 1)):
            if image.getpixel(corner) == (255, 255, 255, 255):
                ImageDraw.floodfill(image, corner, CLEAR, thresh=0)
    box = image.getchannel("A").getbbox()
    icon = Image.new("RGBA", (SIZE, SIZE), CLEAR)
    if box is None:
        return icon
    picture = image.crop(box)
    scale = min(WINDOW[0] / picture.width, WINDOW[1] / picture.height)
    if scale < 1:
        size = (max(1, round(picture.width * scale)), max(1, round(picture.height * scale)))
        picture = picture.resize(size, Image.LANCZOS)
        inner = picture.getchannel("A").getbbox()
        if inner is not None:
            picture = picture.crop(inner)
    icon.paste(picture, ((WINDOW[0] - picture.width) // 2, (WINDOW[1] - picture.height) // 2))
    return icon
