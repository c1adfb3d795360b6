// The outlines of dragged items: made from a list, drawn, erased, and carried with the data.

#include "csys/editor/program/DragImages.h"

#include <cstring>

#include "platform/ui/Clipboard.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/controls/CommonControls.h"

namespace {

// Keeps an icon and a label rectangle for each dragged item, relative to the drag point, so that
// one offset places them all. BuildFromList fills the list at the source and WriteToDataSource
// packs it into the drag's data; ReadFromDataObject rebuilds it from that data. Draw and Erase
// rely on inverting: the rectangles last drawn are remembered and drawn again to remove them.
constexpr std::size_t kRecordBytes = 32;

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Shifted(const RECT& r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// An outline inverted: drawing it twice leaves nothing.
void Invert(HDC dc, const RECT& r) {
  if (!IsEmpty(r)) ::DrawFocusRect(dc, &r);
}

int32_t ReadLong(const std::vector<uint8_t>& bytes, std::size_t at) {
  int32_t value = 0;
  // Copied bytewise, as the offset need not be aligned; the caller checks the size first.
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

void AppendLong(std::vector<uint8_t>& bytes, int32_t value) {
  const auto* p = reinterpret_cast<const uint8_t*>(&value);
  bytes.insert(bytes.end(), p, p + sizeof value);
}

}  // namespace

// The system gives the same number for the same name, so source and target programs agree on it.
unsigned CDragImages::ImagesFormat() {
  static const unsigned format = ::RegisterClipboardFormat(u"Multiple Drag & Drop Images");
  return format;
}
unsigned CDragImages::ShellOffsetsFormat() {
  static const unsigned format = ::RegisterClipboardFormat(u"Shell Object Offsets");
  return format;
}
unsigned CDragImages::ShellIdListFormat() {
  static const unsigned format = ::RegisterClipboardFormat(u"Shell IDList Array");
  return format;
}

void CDragImages::BuildFromList(const CListCtrl& list, POINT dragPoint) {
  clear();
  // The search starts after the given index, so -1 includes item 0; a negative result ends it.
  for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED)) {
    SDragImage image;
    list.GetItemRect(i, &image.icon, LVIR_ICON);
    list.GetItemRect(i, &image.label, LVIR_LABEL);
    // Item rectangles are in the list's client coordinates, so dragPoint must be too: a left edge
    // of 30 with the drag point at 50 becomes -20.
    image.icon = Shifted(image.icon, -dragPoint.x, -dragPoint.y);
    image.label = Shifted(image.label, -dragPoint.x, -dragPoint.y);
    // A two-pixel line from six to eight pixels below the label's top.
    image.label.top += 6;
    image.label.bottom = image.label.top + 2;
    push_back(image);
  }
  cursor = dragPoint;
  ::ClientToScreen(list.m_hWnd, &cursor);
}

void CDragImages::Draw(HDC dc, int dx, int dy) {
  for (SDragImage& image : *this) {
    // The old outline goes before its position is overwritten; afterwards nothing would know where
    // to invert it.
    Invert(dc, image.drawnIcon);
    Invert(dc, image.drawnLabel);
    image.drawnIcon = Shifted(image.icon, dx, dy);
    image.drawnLabel = Shifted(image.label, dx, dy);
    Invert(dc, image.drawnIcon);
    Invert(dc, image.drawnLabel);
  }
}

void CDragImages::Erase(HDC dc) {
  for (const SDragImage& image : *this) {
    Invert(dc, image.drawnIcon);
    Invert(dc, image.drawnLabel);
  }
  // With the list emptied, a second Erase inverts nothing and cannot bring the outlines back.
  clear();
}

void CDragImages::WriteToDataSource(marvek::ui::DataObject& data) const {
  std::vector<uint8_t> bytes;
  bytes.reserve(4 + 2 * kRecordBytes * size());
  AppendLong(bytes, static_cast<int32_t>(size()));
  for (const SDragImage& image : *this)
    for (const RECT* r : {&image.icon, &image.label})
      for (LONG v : {r->left, r->top, r->right, r->bottom}) AppendLong(bytes, static_cast<int32_t>(v));
  // Zeros fill the block to 64 bytes an item, behind the packed 32-byte records: three items take
  // 4 + 96 bytes, then 96 zeros.
  bytes.resize(4 + 2 * kRecordBytes * size(), 0);
  data.Set(ImagesFormat(), std::move(bytes));
}

void CDragImages::ReadFromDataObject(const marvek::ui::DataObject& data) {
  const std::vector<uint8_t>* offsets = data.Get(ShellOffsetsFormat());
  const std::vector<uint8_t>* idList = data.Get(ShellIdListFormat());
  // Shell data wins when both its formats are present; if it is too short, the list stays as it
  // was and the other format is not tried.
  if (offsets && idList) {
    // Items from the shell: the ID list's count, and the offsets of the items (after the first
    // point) in quarter pixels.
    if (idList->size() < 4) return;
    // Widened to 64 bits so that the size check below cannot wrap, even for a count of 0xFFFFFFFF.
    const uint64_t n = static_cast<uint32_t>(ReadLong(*idList, 0));
    if (offsets->size() < 8 * (n + 1)) return;
    const int iconWidth = ::GetSystemMetrics(SM_CXSMICON), iconHeight = ::GetSystemMetrics(SM_CYSMICON);
    clear();
    for (uint64_t i = 0; i < n; ++i) {
      const int x = ReadLong(*offsets, static_cast<std::size_t>(8 * (i + 1))) / 4;
      const int y = ReadLong(*offsets, static_cast<std::size_t>(8 * (i + 1) + 4)) / 4;
      SDragImage image;
      // Centred on y: a height of 16 at y 50 spans 42 to 58. Adding the full height to the top
      // keeps odd heights whole.
      image.icon = RECT{x, y - iconHeight / 2, x + iconWidth, y - iconHeight / 2 + iconHeight};
      image.label = RECT{image.icon.right + 1, y - 1, x + 100, y + 1};
      push_back(image);
    }
    return;
  }
  const std::vector<uint8_t>* block = data.Get(ImagesFormat());
  if (!block || block->size() < 4) return;
  const uint64_t n = static_cast<uint32_t>(ReadLong(*block, 0));
  // Only the packed records are required, not the zeros behind them.
  if (block->size() < 4 + kRecordBytes * n) return;
  clear();
  for (uint64_t i = 0; i < n; ++i) {
    const std::size_t at = static_cast<std::size_t>(4 + kRecordBytes * i);
    SDragImage image;
    image.icon = RECT{ReadLong(*block, at), ReadLong(*block, at + 4), ReadLong(*block, at + 8), ReadLong(*block, at + 12)};
    image.label =
        RECT{ReadLong(*block, at + 16), ReadLong(*block, at + 20), ReadLong(*block, at + 24), ReadLong(*block, at + 28)};
    push_back(image);
  }
}
