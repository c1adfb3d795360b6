#pragma once
// Bitmaps and icons from image files (PNG, or BMP as the resource bundle may hold), and PNG output.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/ui/WinDef.h"

namespace marvek {
class LanguageFile;
}

namespace marvek::ui {

// A bitmap from the bytes of a PNG or BMP file (recognised by their signatures); null for
// anything else or a damaged file. Transparent PNG pixels become their straight colour.
// BMP: uncompressed 1, 4, 8, 24 and 32 bits per pixel, bottom-up or top-down.
HBITMAP LoadBitmapFromImage(const std::uint8_t* bytes, std::size_t size);

// An icon (drawn with its transparency by DrawIcon/DrawIconEx) from PNG or BMP bytes.
HICON LoadIconFromImage(const std::uint8_t* bytes, std::size_t size);

// The bitmap or icon numbered `id` in the language file's bundle; null when it has none or its
// image does not decode.
HBITMAP LoadBundleBitmap(const LanguageFile& file, std::uint32_t id);
HICON LoadBundleIcon(const LanguageFile& file, std::uint32_t id);

// An icon of the bitmap's pixels, those of the `transparent` colour left out; null for no bitmap.
HICON CreateIconFromBitmap(HBITMAP bitmap, COLORREF transparent);

// An icon's picture as a cursor shows it: straight (not premultiplied) ARGB pixels row by row,
// the hot spot at the centre, as an icon's is. False for a handle that is no icon (the system's
// cursors of LoadCursor are numbers, not pictures).
struct CursorPicture {
  int width = 0, height = 0;
  int hotX = 0, hotY = 0;
  std::vector<std::uint32_t> argb;
};
bool GetCursorPicture(HCURSOR cursor, CursorPicture& picture);

// Writes a bitmap (or icon) as a PNG file.
bool SaveBitmapPng(HGDIOBJ bitmap, const std::filesystem::path& path);
// The bytes of a bitmap (or icon) as a PNG file; none for a handle that is neither.
std::vector<std::uint8_t> EncodeBitmapPng(HGDIOBJ bitmap);

}  // namespace marvek::ui
