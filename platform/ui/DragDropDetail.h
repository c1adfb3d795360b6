#pragma once
// What the drag loop and the drags between processes share; inside platform_ui only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/DragDrop.h"

namespace marvek::ui::detail {

// The target of the registered, enabled window under the screen point or of its nearest
// registered parent (that window given back); null when there is none.
DropTarget* DropTargetAt(POINT screen, HWND* window);
// Whether `target` is still the one registered for the live window.
bool IsDropTargetOf(HWND window, DropTarget* target);
// The effect a target offers, limited to what the source allows (copy before move).
DROPEFFECT ChooseEffect(DROPEFFECT offered, DROPEFFECT allowed);
// Whether any live window of the process has a target.
bool HasDropTargets();

// The process's listening for other processes' drags: opened (on the calling thread, which
// serves it) while the process has targets, closed when it has none left.
void UpdateDropEndpoint();

// The source's side of a drag over other processes' screens, for one run of the drag loop.
class RemoteDrag {
 public:
  // Connects to the user's processes that take drops; `answered` runs after their answers came
  // in (the effect may have changed).
  RemoteDrag(const DataObject& data, DROPEFFECT allowed, std::function<void()> answered);
  ~RemoteDrag();  // the processes are told the drag is over
  RemoteDrag(const RemoteDrag&) = delete;
  RemoteDrag& operator=(const RemoteDrag&) = delete;

  // The pointer at a desktop point off this process's screen: the frontmost screen there gets it.
  void Track(POINT desktop, DWORD keys);
  // The pointer is back on this process's screen, or the drag ends without a drop.
  void Leave();
  // The effect the target under the pointer offered last.
  DROPEFFECT Effect() const;
  // The drop at the desktop point: waits for the answers still due (a process that gives none
  // within a few seconds is left out) and returns the effect taken, DROPEFFECT_NONE when none was.
  DROPEFFECT Drop(POINT desktop, DWORD keys);

 private:
  struct Peer;
  void Serve();
  void Send(Peer& peer, const std::int32_t (&words)[8], int passFd = -1);
  void SendPosition(Peer& peer);
  // Serves the processes until none still open is `waiting`; those still waiting after a few
  // seconds are left out of the drag.
  void WaitFor(const std::function<bool(const Peer&)>& waiting);
  int DataFile();

  const DataObject& data_;
  DROPEFFECT allowed_;
  std::function<void()> answered_;
  std::vector<std::unique_ptr<Peer>> peers_;
  Peer* current_ = nullptr;
  bool tracking_ = false;
  POINT last_{0, 0};
  DWORD lastKeys_ = 0;
  int dataFd_ = -1;
  int source_ = 0;
};

}  // namespace marvek::ui::detail
