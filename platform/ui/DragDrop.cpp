// Drag and drop: targets by window and the drag loop (other processes' screens: DragBetweenProcesses.cpp).

#include "platform/ui/DragDrop.h"

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>

#include "platform/ui/Clipboard.h"
#include "platform/ui/DragDropDetail.h"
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

std::mutex g_placementLock;
ScreenPlacement g_placement;

bool OnScreen(POINT p) { return p.x >= 0 && p.y >= 0 && p.x < ScreenWidth() && p.y < ScreenHeight(); }

POINT DesktopOf(POINT screen) {
  const ScreenPlacement place = GetScreenPlacement();
  return POINT{place.origin.x + screen.x * place.scale, place.origin.y + screen.y * place.scale};
}

}  // namespace

namespace detail {

DropTarget* DropTargetAt(POINT screen, HWND* window) {
  for (HWND hwnd = WindowFromPoint(screen); hwnd; hwnd = GetParent(hwnd)) {
    auto found = Targets().find(hwnd);
    if (found == Targets().end()) continue;
    // A window disabled under a modal one takes nothing.
    if (!IsWindow(hwnd) || !IsWindowEnabled(GetAncestor(hwnd, GA_ROOT))) return nullptr;
    if (window) *window = hwnd;
    return found->second;
  }
  return nullptr;
}

bool IsDropTargetOf(HWND window, DropTarget* target) {
  auto found = Targets().find(window);
  return found != Targets().end() && found->second == target && IsWindow(window);
}

DROPEFFECT ChooseEffect(DROPEFFECT offered, DROPEFFECT allowed) {
  const DROPEFFECT both = offered & allowed;
  return (both & DROPEFFECT_COPY) ? DROPEFFECT_COPY : (both & DROPEFFECT_MOVE) ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
}

bool HasDropTargets() {
  std::erase_if(Targets(), [](const auto& entry) { return !IsWindow(entry.first); });
  return !Targets().empty();
}

}  // namespace detail

void SetScreenPlacement(const ScreenPlacement& placement) {
  std::lock_guard guard(g_placementLock);
  g_placement = placement;
  if (g_placement.scale < 1) g_placement.scale = 1;
}

ScreenPlacement GetScreenPlacement() {
  std::lock_guard guard(g_placementLock);
  return g_placement;
}

std::int64_t PlacementStamp() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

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
  detail::UpdateDropEndpoint();
  return TRUE;
}

BOOL RevokeDragDrop(HWND hwnd) {
  const bool revoked = Targets().erase(hwnd) != 0;
  detail::UpdateDropEndpoint();
  return revoked ? TRUE : FALSE;
}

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
  // Off this process's screen the pointer is over another process's, if over any.
  std::unique_ptr<detail::RemoteDrag> remote;
  bool offScreen = false;
  auto track = [&](POINT screen, DWORD keys) {
    if (!OnScreen(screen)) {
      if (over) over->DragLeave();
      over = nullptr;
      offScreen = true;
      if (!remote)
        remote = std::make_unique<detail::RemoteDrag>(data, allowed, [&] {
          if (offScreen) feedback(remote->Effect());
        });
      remote->Track(DesktopOf(screen), keys);
      feedback(remote->Effect());
      return;
    }
    if (offScreen && remote) remote->Leave();
    offScreen = false;
    DropTarget* target = detail::DropTargetAt(screen, nullptr);
    if (target != over) {
      if (over) over->DragLeave();
      over = target;
      feedback(over ? detail::ChooseEffect(over->DragEnter(data, keys, screen), allowed) : DROPEFFECT_NONE);
    } else {
      feedback(over ? detail::ChooseEffect(over->DragOver(data, keys, screen), allowed) : DROPEFFECT_NONE);
    }
  };
  auto cancel = [&] {
    if (over) over->DragLeave();
    over = nullptr;
    if (remote) remote->Leave();
    offScreen = false;
  };
  for (;;) {
    MSG msg{};
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      // The program is ending: the quit stays for the loops outside.
      cancel();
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
        if (offScreen && remote) {
          offScreen = false;
          result = remote->Drop(DesktopOf(screen), static_cast<DWORD>(msg.wParam));
        } else if (over && effect != DROPEFFECT_NONE && over->Drop(data, effect, screen)) {
          result = effect;
        } else if (over) {
          over->DragLeave();
        }
        break;
      }
      continue;
    }
    if ((msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) || msg.message == WM_RBUTTONDOWN) {
      cancel();
      break;
    }
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) continue;  // keys only end it
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    if (GetCapture() != loop) {
      // Something took the capture away (a window shown over the drag): the drag ends.
      cancel();
      break;
    }
  }
  remote.reset();
  if (GetCapture() == loop) ReleaseCapture();
  DestroyWindow(loop);
  t_dragging = false;
  return result;
}

}  // namespace marvek::ui
