// Image lists: every image is held as a bitmap of the list's size, with a key colour for its
// transparent pixels when it has any (from a mask colour, a mask bitmap or an icon).

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/ui/Images.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/controls/CommonControls.h"

namespace {

// The colour transparent pixels of icons and mask bitmaps become inside the list.
constexpr COLORREF kKey = RGB(254, 0, 254);

// Copying this copies the handle, not the pixels, and nothing is freed on destruction. The list's
// record owns the bitmap, so code that drops an entry must delete its bitmap once. Without a key
// colour the image is opaque.
struct Image {
  HBITMAP bitmap = nullptr;
  std::optional<COLORREF> transparent;
};

struct ImageListRec {
  int cx = 0, cy = 0;
  UINT flags = 0;
  std::vector<Image> images;
  // Slot 0 stays -1, because overlay number 0 in a draw style means no overlay.
  int overlays[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};  // image of overlay n
};

// The mutex guards the map and the records in it. It isn't recursive, so a function holding it
// must not call a public ImageList_ function that locks again.
struct ListTable {
  std::mutex mutex;
  std::map<std::uintptr_t, std::unique_ptr<ImageListRec>> lists;
  // Handles are map keys, not pointers, so an unknown or destroyed one is simply not found. The
  // counter goes up by 4 before use, which makes the first handle 0x1104.
  std::uintptr_t next = 0x1100;
};

ListTable& Table() {
  static ListTable table;
  return table;
}

using Lock = std::lock_guard<std::mutex>;

// Call with the table's mutex held, and drop the pointer before unlocking: ImageList_Destroy can
// free the record as soon as the lock is released.
ImageListRec* Find(HIMAGELIST list) {
  auto it = Table().lists.find(reinterpret_cast<std::uintptr_t>(list));
  return it == Table().lists.end() ? nullptr : it->second.get();
}

// A memory DC with a bitmap selected, released at the end of the scope.
class MemoryDc {
 public:
  explicit MemoryDc(HBITMAP bitmap) : m_dc(CreateCompatibleDC(nullptr)), m_old(SelectObject(m_dc, bitmap)) {}
  // The old bitmap goes back in first, so that ours is no longer selected when it is later deleted
  // or selected into another DC.
  ~MemoryDc() {
    SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
  }
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;
  HDC dc() const { return m_dc; }

 private:
  // Must stay declared before m_old, whose initialiser already uses it.
  HDC m_dc;
  HGDIOBJ m_old;
};

HBITMAP NewBitmap(int cx, int cy) {
  HDC screen = GetDC(nullptr);
  // Made from the screen DC because a bitmap compatible with a fresh memory DC would be
  // monochrome. The caller owns the result.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, cx, cy);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

// Cuts `strip` into images of the list's width; `mask` (white: transparent) or `maskColour`
// mark transparent pixels. Returns the index of the first image added, or -1.
int AddStrip(HIMAGELIST list, HBITMAP strip, HBITMAP mask, std::optional<COLORREF> maskColour) {
  BITMAP bm{};
  if (!strip || !GetObject(strip, sizeof bm, &bm)) return -1;
  Lock lock(Table().mutex);
  ImageListRec* rec = Find(list);
  if (!rec || rec->cx <= 0 || bm.bmWidth < rec->cx) return -1;
  const int first = static_cast<int>(rec->images.size());
  // Without ILC_MASK, both the mask bitmap and the mask colour are ignored and the images are
  // opaque.
  const bool masked = (rec->flags & ILC_MASK) != 0;
  MemoryDc source(strip);
  std::optional<MemoryDc> maskSource;
  if (mask && masked) maskSource.emplace(mask);
  // Whole images only: a strip 40 wide with cx 16 gives images at x 0 and 16, and the last 8
  // columns are left out.
  for (int x = 0; x + rec->cx <= bm.bmWidth; x += rec->cx) {
    Image image;
    image.bitmap = NewBitmap(rec->cx, rec->cy);
    MemoryDc target(image.bitmap);
    BitBlt(target.dc(), 0, 0, rec->cx, rec->cy, source.dc(), x, 0, SRCCOPY);
    if (maskSource) {
      // The mask is laid out like the strip, so pixel 3 of the second 16-wide image is looked up
      // at x 19. White pixels are overwritten with the key colour in our copy, never in the
      // caller's strip.
      for (int py = 0; py < rec->cy; ++py)
        for (int px = 0; px < rec->cx; ++px)
          if ((GetPixel(maskSource->dc(), x + px, py) & 0xFFFFFF) == RGB(255, 255, 255)) SetPixelV(target.dc(), px, py, kKey);
      image.transparent = kKey;
    } else if (masked && maskColour) {
      // The pixels stay as they are; drawing skips those of this colour.
      image.transparent = *maskColour;
    }
    rec->images.push_back(image);
  }
  return first;
}

}  // namespace

inline namespace marvek_platform {

// The two unnamed parameters, initial size and growth, have no effect, since the vector grows as
// needed.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int) {
  if (cx <= 0 || cy <= 0) return nullptr;
  Lock lock(Table().mutex);
  auto rec = std::make_unique<ImageListRec>();
  rec->cx = cx;
  rec->cy = cy;
  rec->flags = flags;
  Table().next += 4;
  Table().lists[Table().next] = std::move(rec);
  return reinterpret_cast<HIMAGELIST>(Table().next);
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  // Declared outside the locked block so that the record outlives it: the handle disappears from
  // the table under the lock, then the bitmaps are deleted without holding up other callers.
  std::unique_ptr<ImageListRec> rec;
  {
    Lock lock(Table().mutex);
    auto it = Table().lists.find(reinterpret_cast<std::uintptr_t>(list));
    if (it == Table().lists.end()) return FALSE;
    rec = std::move(it->second);
    Table().lists.erase(it);
  }
  for (const Image& image : rec->images) DeleteObject(image.bitmap);
  return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) { return AddStrip(list, image, mask, std::nullopt); }

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask) { return AddStrip(list, image, nullptr, mask); }

// An index of -1 appends, while an existing index replaces that image. The key colour is set
// whether or not the list has ILC_MASK.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
  if (!icon) return -1;
  Lock lock(Table().mutex);
  ImageListRec* rec = Find(list);
  if (!rec || index < -1 || index >= static_cast<int>(rec->images.size())) return -1;
  // The icon is copied: drawn over the key colour at the list's size.
  Image image;
  image.bitmap = NewBitmap(rec->cx, rec->cy);
  image.transparent = kKey;
  {
    MemoryDc target(image.bitmap);
    RECT all{0, 0, rec->cx, rec->cy};
    HBRUSH key = CreateSolidBrush(kKey);
    // Must come before the icon: pixels the icon leaves untouched keep the key colour and so
    // become transparent.
    FillRect(target.dc(), &all, key);
    DeleteObject(key);
    DrawIconEx(target.dc(), 0, 0, icon, rec->cx, rec->cy, 0, nullptr, DI_NORMAL);
  }
  if (index == -1) {
    rec->images.push_back(image);
    return static_cast<int>(rec->images.size()) - 1;
  }
  // The list owns the replaced bitmap, and its handle would be lost by the assignment below.
  DeleteObject(rec->images[static_cast<std::size_t>(index)].bitmap);
  rec->images[static_cast<std::size_t>(index)] = image;
  return index;
}

// An index of -1 empties the list. Otherwise later images move down: after removing 1 from 0 to 3,
// the former 2 is 1.
BOOL ImageList_Remove(HIMAGELIST list, int index) {
  std::vector<HBITMAP> gone;
  {
    Lock lock(Table().mutex);
    ImageListRec* rec = Find(list);
    if (!rec || index < -1 || index >= static_cast<int>(rec->images.size())) return FALSE;
    if (index == -1) {
      for (const Image& image : rec->images) gone.push_back(image.bitmap);
      rec->images.clear();
    } else {
      gone.push_back(rec->images[static_cast<std::size_t>(index)].bitmap);
      rec->images.erase(rec->images.begin() + index);
    }
  }
  for (HBITMAP bitmap : gone) DeleteObject(bitmap);
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
  Lock lock(Table().mutex);
  ImageListRec* rec = Find(list);
  // An unknown handle gives 0, just like an empty list.
  return rec ? static_cast<int>(rec->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  Lock lock(Table().mutex);
  ImageListRec* rec = Find(list);
  if (!rec) return FALSE;
  if (cx) *cx = rec->cx;
  if (cy) *cy = rec->cy;
  return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
  Image image;
  std::optional<Image> overlay;
  int cx = 0, cy = 0;
  {
    Lock lock(Table().mutex);
    ImageListRec* rec = Find(list);
    if (!rec || index < 0 || index >= static_cast<int>(rec->images.size())) return FALSE;
    image = rec->images[static_cast<std::size_t>(index)];
    cx = rec->cx;
    cy = rec->cy;
    // The overlay number sits in bits 8 to 11 of the style: 0x0200 picks slot 2. The image index
    // found there is checked again here, as the list may have shrunk since it was set.
    const int over = rec->overlays[(style & ILD_OVERLAYMASK) >> 8];
    if ((style & ILD_OVERLAYMASK) && over >= 0 && over < static_cast<int>(rec->images.size()))
      overlay = rec->images[static_cast<std::size_t>(over)];
  }
  auto draw = [&](const Image& one) {
    MemoryDc source(one.bitmap);
    if (one.transparent) return TransparentBlt(dc, x, y, cx, cy, source.dc(), 0, 0, cx, cy, *one.transparent);
    return BitBlt(dc, x, y, cx, cy, source.dc(), 0, 0, SRCCOPY);
  };
  // The result speaks for the main image alone; a failed overlay doesn't change it.
  const BOOL drawn = draw(image);
  if (drawn && overlay) draw(*overlay);
  return drawn;
}

BOOL ImageList_SetOverlayImage(HIMAGELIST list, int image, int overlay) {
  Lock lock(Table().mutex);
  ImageListRec* rec = Find(list);
  // Overlay numbers run from 1 to 15, and image -1 clears the slot.
  if (!rec || overlay < 1 || overlay > 15 || image < -1 || image >= static_cast<int>(rec->images.size())) return FALSE;
  rec->overlays[overlay] = image;
  return TRUE;
}

// Makes a new one-image list that the caller must destroy. It takes no lock around the calls to
// the other functions, as each of them locks for itself.
HIMAGELIST ImageList_Merge(HIMAGELIST first, int firstIndex, HIMAGELIST second, int secondIndex, int dx, int dy) {
  int cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
  if (!ImageList_GetIconSize(first, &cx1, &cy1) || !ImageList_GetIconSize(second, &cx2, &cy2)) return nullptr;
  if (firstIndex < 0 || firstIndex >= ImageList_GetImageCount(first) || secondIndex < 0 ||
      secondIndex >= ImageList_GetImageCount(second))
    return nullptr;
  // Wide enough for both: two 16-wide images with dx 8 need max(16, 24) = 24. A negative dx or dy
  // doesn't extend the canvas, so what falls left of or above it is cut off.
  const int cx = std::max(cx1, dx + cx2), cy = std::max(cy1, dy + cy2);
  HBITMAP merged = NewBitmap(cx, cy);
  {
    MemoryDc target(merged);
    RECT all{0, 0, cx, cy};
    HBRUSH key = CreateSolidBrush(kKey);
    // Areas that neither image covers keep the key colour and stay transparent in the result.
    FillRect(target.dc(), &all, key);
    DeleteObject(key);
    ImageList_Draw(first, firstIndex, target.dc(), 0, 0, ILD_TRANSPARENT);
    ImageList_Draw(second, secondIndex, target.dc(), dx, dy, ILD_TRANSPARENT);
  }
  HIMAGELIST list = ImageList_Create(cx, cy, ILC_MASK | ILC_COLOR24, 1, 0);
  {
    Lock lock(Table().mutex);
    // The new list takes over the merged bitmap, already released by its DC at the end of the
    // block above.
    Find(list)->images.push_back(Image{merged, kKey});
  }
  return list;
}

HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT) {
  Image image;
  {
    Lock lock(Table().mutex);
    ImageListRec* rec = Find(list);
    if (!rec || index < 0 || index >= static_cast<int>(rec->images.size())) return nullptr;
    image = rec->images[static_cast<std::size_t>(index)];
  }
  // An image without a key colour has every pixel: a colour no pixel has is given instead.
  return marvek::ui::CreateIconFromBitmap(image.bitmap, image.transparent.value_or(RGB(1, 2, 3)));
}

}  // inline namespace marvek_platform
