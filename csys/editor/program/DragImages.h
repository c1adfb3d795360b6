#pragma once
// The outlines of dragged list items: per item its icon's rectangle and a short line under the
// top of its label, relative to the point where the drag began, drawn inverted under the pointer
// and erased again. They travel with the drag's data ("Multiple Drag & Drop Images"), so the list
// the pointer is over draws the outlines of items dragged from another list.

#include <cstdint>
#include <vector>

#include "platform/ui/WinDef.h"

inline namespace marvek_platform {
class CListCtrl;
}
namespace marvek::ui {
class DataObject;
}

struct SDragImage {
  RECT icon{};
  RECT label{};
  // What was drawn last (empty: nothing).
  RECT drawnIcon{};
  RECT drawnLabel{};
};

class CDragImages : public std::vector<SDragImage> {
 public:
  // The clipboard formats the outlines are read from.
  static unsigned ImagesFormat();        // "Multiple Drag & Drop Images"
  static unsigned ShellOffsetsFormat();  // "Shell Object Offsets"
  static unsigned ShellIdListFormat();   // "Shell IDList Array"

  // The selected items of the list, relative to `dragPoint` (client coordinates of the list);
  // the pointer's screen position is kept.
  void BuildFromList(const CListCtrl& list, POINT dragPoint);
  // Moves the outlines to (dx, dy): what was drawn is erased, the outlines drawn there.
  void Draw(HDC dc, int dx, int dy);
  // Erases what was drawn and forgets every outline.
  void Erase(HDC dc);

  // The outlines as their data block: a 32-bit count n, then n records of the icon's and the
  // label's left, top, right, bottom (32-bit each); the block is 4 + 64 x n bytes long, the
  // second half unused.
  void WriteToDataSource(marvek::ui::DataObject& data) const;
  // Items dragged from the desktop's shell (both shell formats), else the outlines' block; a block
  // too short for the count it gives, or no such data, leaves the outlines as they were.
  void ReadFromDataObject(const marvek::ui::DataObject& data);

  POINT cursor{};
};
