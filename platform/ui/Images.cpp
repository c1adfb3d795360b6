// Image files to bitmaps and icons, and PNG output.

#include "platform/ui/Images.h"

#include <cstring>
#include <vector>

#include "platform/core/lang/LanguageFile.h"
#include "platform/ui/GdiState.h"

namespace marvek::ui {

namespace {

using namespace detail;

// Decodes PNG and BMP bytes into cairo image surfaces, wraps them as GDI bitmap and icon objects,
// and reads such objects back as cursor pixels or PNG data. Both loaders go through Decode, which
// yields premultiplied ARGB32; icons keep that surface, while bitmaps are flattened to RGB24 with
// the alpha divided out. Finished surfaces are handed to AddObject inside a GdiObject, whose
// handle the caller receives. Functions that take a handle hold GdiMutex from the lookup until
// they finish with the surface.
struct Reader {
  const std::uint8_t* bytes;
  std::size_t size;
  std::size_t pos;
};

// Copies exactly the requested length or fails without advancing, so a truncated PNG ends as a
// decode error instead of a read past the buffer.
cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length) {
  auto* r = static_cast<Reader*>(closure);
  if (r->pos + length > r->size) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, r->bytes + r->pos, length);
  r->pos += length;
  return CAIRO_STATUS_SUCCESS;
}

// Assembling single bytes works at unaligned offsets and on either host byte order. The top byte
// is widened before its shift because a value of 0x80 or more would not fit a signed int.
std::uint32_t Le32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24); }
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// An ARGB32 surface (premultiplied) from PNG or BMP bytes, or null.
cairo_surface_t* Decode(const std::uint8_t* bytes, std::size_t size) {
  if (!bytes) return nullptr;
  static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (size >= 8 && std::memcmp(bytes, kPng, 8) == 0) {
    Reader r{bytes, size, 0};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(ReadPng, &r);
    // On failure cairo returns a surface in an error state, not null, so the status decides and
    // the surface is still released.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(s);
      return nullptr;
    }
    // A PNG without alpha arrives in another format such as RGB24. Painting it onto a fresh ARGB32
    // surface gives callers one pixel layout to read.
    if (cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32) return s;
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(out);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return out;
  }
  // 54 bytes cover the 14-byte file header and the 40-byte info header, so the fixed-offset reads
  // below stay inside the buffer.
  if (size < 54 || bytes[0] != 'B' || bytes[1] != 'M') return nullptr;
  const std::uint32_t offset = Le32(bytes + 10);
  const std::uint32_t header = Le32(bytes + 14);
  if (header < 40 || 14 + header > size) return nullptr;
  const std::int32_t width = static_cast<std::int32_t>(Le32(bytes + 18));
  const std::int32_t rawHeight = static_cast<std::int32_t>(Le32(bytes + 22));
  const int bpp = Le16(bytes + 28);
  const std::uint32_t compression = Le32(bytes + 30);
  std::uint32_t colours = Le32(bytes + 46);
  // A negative height marks rows stored top first. Bounding it before the negation below keeps
  // that negation from overflowing, and the limits keep stride times height at 2^30 bytes or less.
  if (width <= 0 || width > 16384 || rawHeight == 0 || rawHeight < -16384 || rawHeight > 16384) return nullptr;
  if (compression != 0 && !(compression == 3 && bpp == 32)) return nullptr;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return nullptr;
  const bool topDown = rawHeight < 0;
  const int height = topDown ? -rawHeight : rawHeight;
  // Zero colours means a full palette: 256 entries at 8 bits per pixel, 16 at 4.
  if (bpp <= 8 && colours == 0) colours = 1u << bpp;
  const std::size_t paletteAt = 14 + header;
  if (bpp <= 8 && (colours > 256 || paletteAt + colours * 4 > size)) return nullptr;
  // Rows are padded to four bytes: 5 pixels at 24 bits are 120 bits, which round up to 16 bytes.
  const std::size_t stride = ((static_cast<std::size_t>(width) * bpp + 31) / 32) * 4;
  // The offset is compared first so that size - offset cannot wrap around.
  if (offset > size || stride * static_cast<std::size_t>(height) > size - offset) return nullptr;
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  auto* px = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(out));
  const int ostride = cairo_image_surface_get_stride(out) / 4;
  for (int y = 0; y < height; ++y) {
    // Bottom-up files store the last row first, so with a height of 10, output row 0 reads stored
    // row 9.
    const std::uint8_t* row = bytes + offset + stride * static_cast<std::size_t>(topDown ? y : height - 1 - y);
    for (int x = 0; x < width; ++x) {
      std::uint32_t c = 0;
      if (bpp == 24) {
        c = 0xFF000000u | (row[x * 3 + 2] << 16) | (row[x * 3 + 1] << 8) | row[x * 3];
      } else if (bpp == 32) {
        // The fourth byte is ignored, so 32-bit BMP pixels come out opaque, as do those of the
        // other depths.
        c = 0xFF000000u | (row[x * 4 + 2] << 16) | (row[x * 4 + 1] << 8) | row[x * 4];
      } else {
        // The leftmost pixel sits in the highest bits. At 1 bit per pixel, x = 10 reads byte 1
        // shifted right by 5; at 4 bits, even x takes the high half of the byte.
        unsigned index = bpp == 8 ? row[x] : bpp == 4 ? ((row[x / 2] >> ((x % 2) ? 0 : 4)) & 0xF) : ((row[x / 8] >> (7 - x % 8)) & 1);
        // An index beyond the palette falls back to entry 0, which keeps the lookup within the
        // entries counted above.
        if (index >= colours) index = 0;
        const std::uint8_t* q = bytes + paletteAt + index * 4;
        c = 0xFF000000u | (q[2] << 16) | (q[1] << 8) | q[0];
      }
      px[y * ostride + x] = c;
    }
  }
  cairo_surface_mark_dirty(out);
  return out;
}

}  // namespace

HBITMAP LoadBitmapFromImage(const std::uint8_t* bytes, std::size_t size) {
  cairo_surface_t* argb = Decode(bytes, size);
  if (!argb) return nullptr;
  int w = cairo_image_surface_get_width(argb), h = cairo_image_surface_get_height(argb);
  cairo_surface_t* rgb = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  auto* src = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(argb));
  auto* dst = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(rgb));
  int ss = cairo_image_surface_get_stride(argb) / 4, ds = cairo_image_surface_get_stride(rgb) / 4;
  cairo_surface_flush(argb);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = src[y * ss + x], a = p >> 24;
      std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      // Undoes the premultiplication: alpha 128 with red 64 gives 64 * 255 / 128 = 127. Alpha 0 is
      // skipped to avoid dividing by zero, and 255 needs no change.
      if (a > 0 && a < 255) r = r * 255 / a, g = g * 255 / a, b = b * 255 / a;
      // A channel larger than its alpha would exceed 255 after the division and spill into its
      // neighbour, hence the clamp.
      dst[y * ds + x] = (std::min<std::uint32_t>(r, 255) << 16) | (std::min<std::uint32_t>(g, 255) << 8) | std::min<std::uint32_t>(b, 255);
    }
  cairo_surface_mark_dirty(rgb);
  cairo_surface_destroy(argb);
  auto o = std::make_unique<GdiObject>();
  o->kind = GdiKind::Bitmap;
  // The object takes over this surface, so only the intermediate ARGB one is destroyed here.
  o->surface = rgb;
  return static_cast<HBITMAP>(AddObject(std::move(o)));
}

// Keeps the decoded surface as it is, premultiplied alpha included, so no second copy is made.
HICON LoadIconFromImage(const std::uint8_t* bytes, std::size_t size) {
  cairo_surface_t* argb = Decode(bytes, size);
  if (!argb) return nullptr;
  auto o = std::make_unique<GdiObject>();
  o->kind = GdiKind::Icon;
  o->surface = argb;
  return static_cast<HICON>(AddObject(std::move(o)));
}

HBITMAP LoadBundleBitmap(const LanguageFile& file, std::uint32_t id) {
  const BitmapResource* r = file.FindBitmap(id);
  return r ? LoadBitmapFromImage(r->bytes.data(), r->bytes.size()) : nullptr;
}

// Icons are looked up through FindBitmap too, so an id names the same resource here as in
// LoadBundleBitmap; only the resulting object differs.
HICON LoadBundleIcon(const LanguageFile& file, std::uint32_t id) {
  const BitmapResource* r = file.FindBitmap(id);
  return r ? LoadIconFromImage(r->bytes.data(), r->bytes.size()) : nullptr;
}

HICON CreateIconFromBitmap(HBITMAP bitmap, COLORREF transparent) {
  std::lock_guard<std::recursive_mutex> lock(GdiMutex());
  GdiObject* source = FindObject(bitmap);
  if (!source || !source->surface || source->kind != GdiKind::Bitmap) return nullptr;
  // Completes pending cairo drawing before the pixels are read directly.
  cairo_surface_flush(source->surface);
  const int w = cairo_image_surface_get_width(source->surface), h = cairo_image_surface_get_height(source->surface);
  cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  const auto* src = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(source->surface));
  auto* dst = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(argb));
  const int ss = cairo_image_surface_get_stride(source->surface) / 4, ds = cairo_image_surface_get_stride(argb) / 4;
  // COLORREF holds red in its lowest byte while the pixels hold blue there, so the channels are
  // reordered: RGB(255, 0, 128) is 0x008000FF and becomes 0xFF0080.
  const std::uint32_t key = (static_cast<std::uint32_t>(GetRValue(transparent)) << 16) |
                            (static_cast<std::uint32_t>(GetGValue(transparent)) << 8) | GetBValue(transparent);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The top byte of an RGB24 pixel carries no colour and is masked off, or equal colours could
      // fail to match the key.
      const std::uint32_t p = src[y * ss + x] & 0xFFFFFF;
      // Only exact matches become transparent. The rest get full alpha, where premultiplied and
      // straight values are the same.
      dst[y * ds + x] = p == key ? 0 : (0xFF000000u | p);
    }
  cairo_surface_mark_dirty(argb);
  auto o = std::make_unique<GdiObject>();
  o->kind = GdiKind::Icon;
  o->surface = argb;
  return static_cast<HICON>(AddObject(std::move(o)));
}

// The picture is written only after the handle passes its checks, so a false return leaves it
// untouched.
bool GetCursorPicture(HCURSOR cursor, CursorPicture& picture) {
  std::lock_guard<std::recursive_mutex> lock(GdiMutex());
  GdiObject* o = FindObject(cursor);
  if (!o || !o->surface || o->kind != GdiKind::Icon) return false;
  cairo_surface_flush(o->surface);
  picture.width = cairo_image_surface_get_width(o->surface);
  picture.height = cairo_image_surface_get_height(o->surface);
  // Integer division rounds down: a width of 33 puts the hot spot at 16.
  picture.hotX = picture.width / 2;
  picture.hotY = picture.height / 2;
  // Replaces whatever the caller's picture held. The result is packed at width pixels per row,
  // whereas the source is stepped by its own stride.
  picture.argb.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height), 0);
  const auto* src = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(o->surface));
  const int stride = cairo_image_surface_get_stride(o->surface) / 4;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t p = src[y * stride + x], a = p >> 24;
      std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (a > 0 && a < 255) r = std::min<std::uint32_t>(255, r * 255 / a), g = std::min<std::uint32_t>(255, g * 255 / a),
                            b = std::min<std::uint32_t>(255, b * 255 / a);
      picture.argb[static_cast<std::size_t>(y * picture.width + x)] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  return true;
}

// Accepts any object that has a surface, without checking its kind.
std::vector<std::uint8_t> EncodeBitmapPng(HGDIOBJ bitmap) {
  std::lock_guard<std::recursive_mutex> lock(GdiMutex());
  GdiObject* o = FindObject(bitmap);
  std::vector<std::uint8_t> bytes;
  if (!o || !o->surface) return bytes;
  // Cairo delivers the PNG in pieces, and each call appends the next one to the vector passed as
  // closure.
  auto append = [](void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
  };
  // A write that fails midway may have left some bytes, so they are dropped and the caller sees an
  // empty result, as for a bad handle.
  if (cairo_surface_write_to_png_stream(o->surface, append, &bytes) != CAIRO_STATUS_SUCCESS) bytes.clear();
  return bytes;
}

// False covers both a handle without a surface and a failed write. The lock stays held during the
// file output because the surface is in use until then.
bool SaveBitmapPng(HGDIOBJ bitmap, const std::filesystem::path& path) {
  std::lock_guard<std::recursive_mutex> lock(GdiMutex());
  GdiObject* o = FindObject(bitmap);
  if (!o || !o->surface) return false;
  return cairo_surface_write_to_png(o->surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace marvek::ui
