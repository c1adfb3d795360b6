#pragma once
// Internal state of the window kernel, shared by its .cpp files only.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Sync.h"
#include "platform/ui/WinUser.h"

namespace marvek {
class LanguageFile;
}

inline namespace marvek_platform {

class CWnd;

}  // inline namespace marvek_platform

namespace marvek::ui::detail {

// In a key message's lParam (a bit Windows leaves unused): the key of a keyboard whose text
// comes on its own, so TranslateMessage types no printable character for it.
constexpr LPARAM kKeyWithoutText = 0x02000000;

struct ClassRec {
  std::u16string name;
  WNDCLASS wc{};
};

struct WindowRec {
  HWND handle = nullptr;
  // The texts of the library that made the window (null: the program's); its messages run with them.
  std::shared_ptr<const marvek::LanguageFile> moduleTexts;
  ClassRec* cls = nullptr;
  WNDPROC proc = nullptr;
  CWnd* object = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  LONG_PTR id = 0;
  HMENU menu = nullptr;  // the menu bar of a top-level window
  HICON icons[2] = {};   // WM_SETICON's small and big icons (not owned)
  LONG_PTR userData = 0;
  std::vector<LONG_PTR> extra;  // cbWndExtra slots (DWLP_* of dialogs)
  std::u16string text;
  HWND parent = nullptr;  // children only
  HWND owner = nullptr;   // pop-ups and overlapped windows only
  std::vector<HWND> children;  // z-order, top first
  RECT rect{};        // window rectangle: parent client coordinates for children, screen otherwise
  RECT client{};      // client rectangle in window coordinates
  bool hasRegion = false;  // SetWindowRgn: the window shows and is hit only inside `region`
  RECT region{};           // in window coordinates
  DWORD threadId = 0;
  RECT update{};      // update area in client coordinates; empty when valid
  bool erase = false;
  bool internalPaint = false;
  bool ncDirty = false;    // the frame needs WM_NCPAINT
  bool destroying = false;
  bool created = false;
  int modalState = 0;  // 0 none, 1 running, 2 ended
  INT_PTR modalResult = 0;
  std::map<std::u16string, void*> props;
};

struct TimerRec {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  TIMERPROC proc = nullptr;
  std::uint64_t due = 0;
  DWORD threadId = 0;
};

struct SentMessage {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  bool done = false;
  bool notify = false;   // SendNotifyMessage: nobody waits
  bool dropped = false;  // the receiving thread ended first
  DWORD senderThread = 0;
  marvek::Event doneEvent{marvek::EventReset::Manual};
};

struct ThreadQueue {
  DWORD threadId = 0;
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;
  bool quit = false;
  int quitCode = 0;
  marvek::Event wake{marvek::EventReset::Auto};
  int inSendHandling = 0;
  int modalDepth = 0;
  MSG last{};
  BYTE keyState[256] = {};
};

struct Kernel {
  std::recursive_mutex mutex;
  std::unordered_map<std::uintptr_t, std::unique_ptr<WindowRec>> windows;
  std::uintptr_t nextHandle = 0x10010;
  std::vector<HWND> topLevel;  // z-order, top first
  std::map<std::u16string, std::unique_ptr<ClassRec>> classes;  // upper-cased names
  std::map<std::u16string, UINT> registeredMessages;
  std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
  std::vector<TimerRec> timers;
  UINT_PTR nextThreadTimerId = 0x7FF0;
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  HWND closePressed = nullptr;  // the window whose close box a press holds down
  HCURSOR cursor = nullptr;
  std::function<void(UINT)> beepObserver;  // tests hear MessageBeep through it
  POINT cursorPos{};
  BYTE asyncKeys[256] = {};  // bit 0x80 down, bit 0x01 pressed since last query
  // Double-tap detection.
  HWND lastDownWindow = nullptr;
  std::uint64_t lastDownTime = 0;
  POINT lastDownPos{};
  bool lastDownWasDouble = false;
};

Kernel& K();
WindowRec* Find(HWND hwnd);  // caller holds K().mutex; null for a bad or destroyed handle
ThreadQueue& CurrentQueue();
std::shared_ptr<ThreadQueue> QueueOf(DWORD threadId);  // null when the thread has none
void WakeThread(DWORD threadId);
// Runs the handlers of the calling thread's wait sources that fired (UiKernel.h).
void ServeWaitSources();
std::uint64_t NowMs();

// Geometry in screen coordinates (caller holds the mutex).
RECT WindowScreenRect(const WindowRec& w);
RECT ClientScreenRect(const WindowRec& w);
bool IsVisibleChain(const WindowRec& w);

// Calls a window's procedure on the calling thread (no lock held).
LRESULT CallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Painting support.
bool FindPaintWindow(DWORD threadId, HWND filter, HWND* out);  // a window of the thread needing WM_PAINT
void InvalidateScreenArea(const RECT& screenRect, HWND except);

// DCs on the screen image or on bitmaps (Gdi.cpp).
HDC CreateScreenDc(POINT origin, const std::vector<RECT>& visibleScreenRects, HWND window);
void ReleaseScreenDc(HDC dc);
// A window's paint of these screen rectangles begins: the texts it drew there go (ScreenTexts.cpp).
void NoteWindowRepainted(HWND window, const std::vector<RECT>& screenRects);
void FillScreenRects(const std::vector<RECT>& rects, COLORREF colour);
std::vector<RECT> VisibleRects(HWND hwnd, bool clientOnly);
// The window's screen rectangle cut to its window region; empty when nothing of it shows.
RECT ShapeScreenRect(const WindowRec& w);

// Hooks for the CWnd layer (Wnd.cpp).
bool CWndPreTranslate(HWND hwnd, MSG& msg);
void OnWindowAllocated(HWND hwnd);  // attaches a CWnd being created on this thread
void OnWindowGone(HWND hwnd);       // after WM_NCDESTROY

}  // namespace marvek::ui::detail
