#pragma once
// The window kernel's own services beyond the flat window interface: message loops with idle
// processing, modal loops, the pre-translate chain, input injection (what the displays and the
// test drivers feed in) and the screen.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/ui/WinUser.h"

namespace marvek::ui {

// ---- message loops ----

// Reads one message (waiting for it), passes it through the pre-translate chain and dispatches
// it. False when the message was WM_QUIT (the quit stays posted for the enclosing loops).
bool PumpMessage();

// Handles every message, paint and due timer that is waiting now, without waiting; returns how
// many were handled. Tests call it after each step of input.
std::size_t PumpPending();

// Called while the queue is empty with the idle count (0 after each ordinary message, then 1,
// 2, ...); return true to be called again before the loop waits.
using IdleHandler = std::function<bool(long count)>;

// The thread's main loop: pumps until WM_QUIT and returns its exit code.
int RunMessageLoop(const IdleHandler& onIdle = {});

// Descriptors a thread's message loops wait on besides its queue (sockets a server answers
// on, for instance). While one of `descriptors()` is readable, `ready` runs on the calling thread
// from its next GetMessage, PeekMessage or WaitMessage, as an incoming sent message does, but only
// while no more than `maxModalDepth` modal loops run (0: only outside every modal loop, so it
// never runs inside a dialog's command), and never inside itself: a loop that `ready` runs does
// not run it again. `descriptors` is asked again after each run, on the same thread. Returns the
// source's id (0 when it cannot be made); sources end with their thread.
int AddWaitSource(std::function<std::vector<int>()> descriptors, std::function<void()> ready, int maxModalDepth = 0);
void RemoveWaitSource(int id);
// Whether the source's descriptors were found readable and its handler waits to run.
bool IsWaitSourcePending(int id);

// ---- modal loops ----

// Marks `hwnd` as modal before its loop starts, so that EndDialog from WM_INITDIALOG (before
// RunModalLoop) ends the loop at once.
void BeginModal(HWND hwnd);

// Pumps messages until EndDialog(hwnd, result) or the window is destroyed (result -1) or
// WM_QUIT is read (result -1; the quit is posted again for the enclosing loop). Posted messages
// to any window are handled inside, so loops nest: EndDialog of an outer window ends its loop
// only once the inner loops have returned. While the queue is empty, WM_KICKIDLE is sent to
// `hwnd` with the idle count until it answers 0, and the thread's modal idle handler (below) is
// called with its own count until it answers false; the loop waits only when both are done.
INT_PTR RunModalLoop(HWND hwnd);

// The application's idle work inside every modal loop of the calling thread, as the main loop's
// handler runs it outside them (so a map drawn in the background under a modal dialog is drawn
// whole before the loop waits). Returns the handler it replaces; an empty one removes it.
IdleHandler SetModalLoopIdleHandler(IdleHandler handler);

// Runs `hwnd` as a modal window: disables its owner, shows and activates it, runs the modal
// loop, then re-enables and activates the owner and hides the window. Returns the loop's result.
INT_PTR DoModalWindow(HWND hwnd);

bool IsModalLoopRunning(HWND hwnd);
int ModalLoopDepth();  // modal loops running on the calling thread
// Whether a WM_QUIT waits in the calling thread's queue: the program is asked to end (the end of
// a headless input script, the desktop window closed). Until a loop takes it, every modal loop
// ends at once with -1, so a screen that would ask again ends its loop instead.
bool IsQuitPosted();

// ---- pre-translate chain ----

// Each message read by a loop passes, in order: the hooks (added order), then
// CWnd::PreTranslateMessage of the target window and of each parent up to the top-level window.
// The first that answers true consumes the message.
using MessageHook = std::function<bool(MSG& msg)>;
int AddMessageHook(MessageHook hook);
void RemoveMessageHook(int id);
bool PreTranslate(MSG& msg);

// ---- input ----

// Input as the displays deliver it; posted to the queue of the window that receives it (the
// focus window for keys, the capture window or the window under the point for the mouse).
void InjectKey(UINT virtualKey, bool down);
// A key of a keyboard whose text comes on its own (InjectChar, the desktop's text input): its
// WM_KEYDOWN makes no printable character (Enter, Tab, Esc, Backspace and Ctrl's still do).
void InjectKeyWithoutText(UINT virtualKey, bool down);
// A key let go because the desktop took the keyboard away while it was held (another of the
// desktop's windows activated by Alt+Tab): Alt's release then selects no menu bar.
void InjectKeyTakenAway(UINT virtualKey);
// The wheel turned by `delta` (120 a notch, away from the user positive) with the pointer at a
// screen point: WM_MOUSEWHEEL to the focus window (DefWindowProc passes it to the parent).
void InjectMouseWheel(int delta, int screenX, int screenY);
void InjectKeyPress(UINT virtualKey);  // down and up
void InjectChar(char16_t ch);          // WM_CHAR to the focus window
// Called with the type of every MessageBeep (null: none); returns the observer it replaces.
std::function<void(UINT)> SetBeepObserver(std::function<void(UINT)> observer);
enum class MouseButton { Left, Right };
void InjectMouseMove(int screenX, int screenY);
void InjectMouseButton(MouseButton button, bool down, int screenX, int screenY);
void InjectTap(int screenX, int screenY);  // left press and release
// The character TranslateMessage makes of a key with the given shift state, or 0.
char16_t CharFromVirtualKey(UINT virtualKey, bool shift);

// ---- the screen ----

// The screen is one image all windows draw on: 320 x 240 unless set otherwise before the first
// window is shown. Pixels are 0x00RRGGBB.
void SetScreenSize(int width, int height);
int ScreenWidth();
int ScreenHeight();
COLORREF GetScreenPixel(int x, int y);
const std::uint32_t* ScreenPixels(int* strideInPixels);
bool SaveScreenPng(const std::filesystem::path& path);
// Counts every change to the screen image; displays present when it moved.
std::uint64_t ScreenGeneration();

// Destroys every window and timer and drops the queues of the calling thread; for tests and
// program exit.
void ResetWindowSystem();

}  // namespace marvek::ui
