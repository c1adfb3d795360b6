#pragma once
// Drag and drop between windows: a data object of blocks by clipboard format, drop targets
// registered per window, and the drag loop that carries a data object from its source to the
// target under the pointer, in this process or in another of the user's.
//
// DoDragDrop runs until the left button is let go (a drop on the target under the pointer, when
// it takes the data) or Esc cancels it. It holds the mouse capture meanwhile; the other messages
// of the thread are handled as in a modal loop. A target is the registered, enabled window under
// the pointer or its nearest registered parent.
//
// Between processes: each process's screen lies somewhere on the user's desktop
// (SetScreenPlacement; the desktop display keeps it to its window). A process with drop targets
// listens on "drop-PID" in the private runtime folder and takes connections of the same user only
// (peer credentials checked both ways). When the pointer leaves the source's screen, the source
// asks those processes where their screens lie and talks to the frontmost under the pointer: it
// hands over the data once (a sealed memory file), then the pointer's positions; that process
// runs its target's DragEnter/DragOver/DragLeave/Drop as a drag of its own would, from its message
// loops (inside dialogs too; a window disabled under a modal one takes nothing), and answers the
// effect. The drop is answered as soon as it is taken, before the target works on it.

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
  const std::map<UINT, std::vector<std::uint8_t>>& Blocks() const { return blocks_; }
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

// Where this process's screen lies on the user's desktop: the desktop point of its top-left
// pixel, desktop pixels per screen pixel, and when it last came to the front (PlacementStamp()),
// which decides between screens that overlap. Until set: at 0, 0, scale 1, never raised.
struct ScreenPlacement {
  POINT origin{0, 0};
  int scale = 1;
  std::int64_t raisedAt = 0;
};
void SetScreenPlacement(const ScreenPlacement& placement);
ScreenPlacement GetScreenPlacement();
// Now, in nanoseconds of the machine's steady clock, which every process shares (the program's
// own clock may be a test clock of its own).
std::int64_t PlacementStamp();

// A window's target until it is revoked or the window is destroyed. FALSE for no window.
BOOL RegisterDragDrop(HWND hwnd, DropTarget* target);
BOOL RevokeDragDrop(HWND hwnd);

// The drag of the data, `allowed` the effects the source permits; returns the effect of the
// drop, DROPEFFECT_NONE when it was cancelled or refused. Only one drag runs at a time (a nested
// call returns DROPEFFECT_NONE at once).
DROPEFFECT DoDragDrop(const DataObject& data, DROPEFFECT allowed, DropSource* source);
// Whether a drag runs on this thread now (not counting drags of other processes over its windows).
bool IsDragging();

}  // namespace marvek::ui
