// Drag and drop inside the process: targets by window and the drag loop.

#include "platform/ui/DragDrop.h"

#include <map>

#include "platform/ui/Clipboard.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinUser.h"

namespace marvek::ui {
namespace {

// Windows of the UI threads and their targets; only the thread owning a window uses its entry.
std::map<HWND, DropTarget*>& Targets() {
  static std::map<HWND, DropTarget*> targets;
  return targets;
}

thread_local bool t_dragging = false;

constexpr const char16_t* kLoopClass = u"MarvekDragLoop";

LRESULT LoopProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// The hidden window that holds the capture while the drag runs.
HWND CreateLoopWindow() {
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = &LoopProc;
    wc.lpszClassName = kLoopClass;
    return RegisterClass(&wc) != 0;
  }();
  if (!registered) return nullptr;
  return CreateWindowEx(0, kLoopClass, u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
}

// The registered window under the point, or its nearest registered ancestor.
DropTarget* TargetAt(POINT screen) {
  for (HWND hwnd = WindowFromPoint(screen); hwnd; hwnd = GetParent(hwnd)) {
    auto found = Targets().find(hwnd);
    if (found != Targets().end()) return IsWindow(hwnd) ? found->second : nullptr;
  }
  return nullptr;
}

// The effect the target offers, limited to what the source allows (copy before move).
DROPEFFECT Allowed(DROPEFFECT offered, DROPEFFECT allowed) {
  const DROPEFFECT both = offered & allowed;
  return (both & DROPEFFECT_COPY) ? DROPEFFECT_COPY : (both & DROPEFFECT_MOVE) ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
}

}  // namespace

const std::vector<std::uint8_t>* DataObject::Get(UINT format) const {
  auto found = blocks_.find(format);
  return found == blocks_.end() ? nullptr : &found->second;
}

DataObject DataObject::FromClipboard(HWND owner, const std::vector<UINT>& formats) {
  DataObject data;
  if (!OpenClipboard(owner)) return data;
  for (UINT format : formats) {
    std::vector<std::uint8_t> bytes;
    if (GetClipboardBytes(format, bytes)) data.Set(format, std::move(bytes));
  }
  CloseClipboard();
  return data;
}

BOOL RegisterDragDrop(HWND hwnd, DropTarget* target) {
  if (!IsWindow(hwnd) || !target) return FALSE;
  Targets()[hwnd] = target;
  return TRUE;
}

BOOL RevokeDragDrop(HWND hwnd) { return Targets().erase(hwnd) ? TRUE : FALSE; }

bool IsDragging() { return t_dragging; }

DROPEFFECT DoDragDrop(const DataObject& data, DROPEFFECT allowed, DropSource* source) {
  if (t_dragging) return DROPEFFECT_NONE;
  HWND loop = CreateLoopWindow();
  if (!loop) return DROPEFFECT_NONE;
  t_dragging = true;
  SetCapture(loop);
  DropTarget* over = nullptr;
  DROPEFFECT effect = DROPEFFECT_NONE;
  DROPEFFECT result = DROPEFFECT_NONE;
  auto feedback = [&](DROPEFFECT now) {
    effect = now;
    if (!source || !source->GiveFeedback(effect)) SetCursor(LoadCursor(nullptr, IDC_ARROW));
  };
  auto track = [&](POINT screen, DWORD keys) {
    DropTarget* target = TargetAt(screen);
    if (target != over) {
      if (over) over->DragLeave();
      over = target;
      feedback(over ? Allowed(over->DragEnter(data, keys, screen), allowed) : DROPEFFECT_NONE);
    } else {
      feedback(over ? Allowed(over->DragOver(data, keys, screen), allowed) : DROPEFFECT_NONE);
    }
  };
  for (;;) {
    MSG msg{};
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      // The program is ending: the quit stays for the loops outside.
      if (over) over->DragLeave();
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // The pointer's messages, to the capture or to windows they were addressed to before it.
    const bool mouse = msg.hwnd && (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP);
    if (mouse) {
      POINT screen{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
      ClientToScreen(msg.hwnd, &screen);
      track(screen, static_cast<DWORD>(msg.wParam));
      if (msg.message == WM_LBUTTONUP) {
        if (over && effect != DROPEFFECT_NONE && over->Drop(data, effect, screen)) result = effect;
        else if (over) over->DragLeave();
        break;
      }
      continue;
    }
    if ((msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) || msg.message == WM_RBUTTONDOWN) {
      if (over) over->DragLeave();
      break;
    }
    if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    if (GetCapture() != loop) {
      // Something took the capture away (a window shown over the drag): the drag ends.
      if (over) over->DragLeave();
      break;
    }
  }
  if (GetCapture() == loop) ReleaseCapture();
  DestroyWindow(loop);
  t_dragging = false;
  return result;
}

}  // namespace marvek::ui
