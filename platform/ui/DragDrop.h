#pragma once
// Drag and drop between the windows of this process: a data object of blocks by clipboard
// format, drop targets registered per window, and the drag loop that carries a data object from
// its source to the target under the pointer.
//
// DoDragDrop runs until the left button is let go (a drop on the target under the pointer, when
// it takes the data) or Esc cancels it. It holds the mouse capture meanwhile; the other messages
// of the thread are handled as in a modal loop. A target is the registered window under the
// pointer or its nearest registered parent. Nothing crosses to other processes.

#include <cstdint>
#include <map>
#include <vector>

#include "platform/ui/WinDef.h"

namespace marvek::ui {

using DROPEFFECT = DWORD;
constexpr DROPEFFECT DROPEFFECT_NONE = 0;
constexpr DROPEFFECT DROPEFFECT_COPY = 1;
constexpr DROPEFFECT DROPEFFECT_MOVE = 2;

// Blocks of bytes by clipboard format, as a clipboard or a drag carries them.
class DataObject {
 public:
  void Set(UINT format, std::vector<std::uint8_t> bytes) { blocks_[format] = std::move(bytes); }
  bool Has(UINT format) const { return blocks_.count(format) != 0; }
  // The block of the format; null when there is none.
  const std::vector<std::uint8_t>* Get(UINT format) const;
  bool Empty() const { return blocks_.empty(); }
  // The blocks of the formats that the process's clipboard holds (opened and closed for it).
  static DataObject FromClipboard(HWND owner, const std::vector<UINT>& formats);

 private:
  std::map<UINT, std::vector<std::uint8_t>> blocks_;
};

// A window that takes drops. Points are in screen coordinates; `keys` the MK_ flags.
class DropTarget {
 public:
  virtual DROPEFFECT DragEnter(const DataObject& data, DWORD keys, POINT point) = 0;
  virtual DROPEFFECT DragOver(const DataObject& data, DWORD keys, POINT point) = 0;
  virtual void DragLeave() = 0;
  // True when the data was taken.
  virtual bool Drop(const DataObject& data, DROPEFFECT effect, POINT point) = 0;

 protected:
  ~DropTarget() = default;
};

// The source's view of the drag: the effect the target under the pointer offers now.
class DropSource {
 public:
  // False: the drag loop sets the default cursor for the effect.
  virtual bool GiveFeedback(DROPEFFECT effect) = 0;

 protected:
  ~DropSource() = default;
};

// A window's target until it is revoked or the window is destroyed. FALSE for no window.
BOOL RegisterDragDrop(HWND hwnd, DropTarget* target);
BOOL RevokeDragDrop(HWND hwnd);

// The drag of the data, `allowed` the effects the source permits; returns the effect of the
// drop, DROPEFFECT_NONE when it was cancelled or refused. Only one drag runs at a time (a nested
// call returns DROPEFFECT_NONE at once).
DROPEFFECT DoDragDrop(const DataObject& data, DROPEFFECT allowed, DropSource* source);
// Whether a drag runs on this thread now.
bool IsDragging();

}  // namespace marvek::ui
