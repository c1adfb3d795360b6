#pragma once
// Displays: where the screen image goes and where input comes from.
//
// The kernel draws every window into one screen image (platform/ui/UiKernel.h). A display
// shows that image and feeds input. The desktop display is an SDL2 window showing the screen
// scaled; the headless display keeps the image in memory, takes input from a script and writes
// PNG screenshots. With no display installed the kernel behaves as a headless display without a
// script (tests drive input through InjectKey/InjectTap and PumpPending).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Sync.h"
#include "platform/ui/WinUser.h"

namespace marvek::ui {

class ScriptRunner;

class Display {
 public:
  Display();
  virtual ~Display();

  // Called by a UI thread whose queue is empty: waits until `wake` is signalled or `timeoutMs`
  // of the current clock have passed (INFINITE: no limit), feeding input meanwhile. Both
  // displays first feed the next step of their input script, if one is running.
  virtual void WaitForInput(HANDLE wake, DWORD timeoutMs);

  // The screen image changed; called before the UI thread waits.
  virtual void Present() {}

  // The cursor shown changed: a LoadCursor number (IDC_...) or an icon (GetCursorPicture).
  virtual void CursorChanged(HCURSOR) {}

  // The display's input script (see ScriptStep).
  ScriptRunner& script() { return *m_script; }

 private:
  std::unique_ptr<ScriptRunner> m_script;
};

// Installs the display of the process (null: none). The display must outlive its use.
void SetDisplay(Display* display);
Display* CurrentDisplay();

// ---- headless display ----

// One step of an input script. Script text, one step a line, '#' starts a comment:
//   key NAME [NAME...]   press and release keys in turn; NAME is a key name (ENTER, ESC, TAB,
//                        F1..F12, UP, DOWN, LEFT, RIGHT, DELETE, BACK, SPACE, HOME, END, a
//                        letter or digit) or CTRL+NAME / SHIFT+NAME / ALT+NAME (ALT alone too)
//   text TEXT            types the characters of TEXT (letters, digits, space, . , - + / * = _ ( ))
//   tap X Y              left press and release at screen X, Y
//   down X Y / up X Y    left press or release
//   move X Y             mouse move
//   drop X Y PATH        the file PATH (the rest of the line) dropped at screen X, Y, as from
//                        the desktop (platform/ui/DropFiles.h)
//   wait MS              lets MS milliseconds of the clock pass, firing timers in order; on the
//                        system clock the program's loops run on meanwhile and the next step
//                        comes after it
//   screenshot NAME      writes NAME.png into the screenshot folder
//   signal WORD          prints "signal WORD" on a line of standard output, so that whatever
//                        runs the program (a demo's simulated instruments) can follow the script
//   await PATH           waits, in real time, until the file PATH exists (another process's
//                        cue), the program's loop running meanwhile; after 60 s the script goes
//                        on, the error noted
//   until TEXT           holds the script until the screen shows TEXT (the rest of the line):
//                        a visible window's text (a caption, a control's text, '&' marks as
//                        shown) or a line of text a visible window drew; the program's loops
//                        run meanwhile. After 30 s of real time the step fails: the error (its
//                        line, the texts shown) is noted and the run ends as at the script's end
//   quit                 ends the run as at the script's end
//
// The end of a script (its last step, quit, or a step of await or until that failed) posts
// WM_QUIT, so that every modal loop returns and the program's main loop ends. When the program
// opens screens again and again instead (a loop that asks anew when its screen was left), the
// runner's stuck handler ends the run.
struct ScriptStep {
  std::string verb;
  std::vector<std::string> args;
  int line = 0;
};

// Parses a script; on a bad line returns false and names it in `error`.
bool ParseInputScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error);

// Runs an input script step by step and writes screenshots.
class ScriptRunner {
 public:
  // Starts a script (an empty one too). When its last step is done the runner writes the
  // screenshot "final.png" (when a folder is set) and posts WM_QUIT. `wait` advances the clock
  // when it is a manual (test) clock; else it pauses the script: the program's message loops
  // go on (a progress loop that waits for input in steps too) and FeedNext feeds nothing until
  // the time has passed.
  void SetScript(std::vector<ScriptStep> steps);
  void SetScreenshotFolder(const std::filesystem::path& folder);
  bool Screenshot(const std::string& name);
  // Feeds the next step, or finishes the script; false when there is nothing to do.
  bool FeedNext();
  // Stops the script where it is, without the last screenshot or the quit (a program that
  // starts its script later, SetScript again).
  void Stop() { m_running = false; }
  // Runs one step now; false for "quit".
  bool RunStep(const ScriptStep& step);

  bool running() const { return m_running; }
  // Milliseconds left of a `wait` on the system clock; 0 when the script is not paused.
  DWORD PauseLeftMs() const;
  // Screenshots written so far, in order.
  const std::vector<std::filesystem::path>& screenshots() const { return m_screenshots; }
  // Script errors met while running (an unknown key name, a failed screenshot, a text that
  // did not show).
  const std::vector<std::string>& errors() const { return m_errors; }
  // The script has ended (its last step, quit, or a failed step) and posted WM_QUIT.
  bool ended() const { return m_ended; }
  // A step failed (an await or until that timed out, a key or character it cannot give, a drop
  // that no window took); its error names it.
  bool stepFailed() const { return m_stepFailed; }
  // A WM_QUIT was posted. After the script's end, so many of them that the program is reopening
  // its screens (kStuckQuits) call the stuck handler once.
  void NoteQuitPosted();
  static constexpr int kStuckQuits = 10000;
  void SetStuckHandler(std::function<void()> handler) { m_onStuck = std::move(handler); }
  // How long, in real milliseconds, an `until` holds before its error (30 s unless set).
  void SetUntilLimitMs(std::uint64_t ms) { m_untilLimitMs = ms; }

 private:
  static bool IsHoldStep(const ScriptStep& step);
  std::uint64_t HoldLimitMs(const ScriptStep& step) const;
  bool HoldIsOver(const ScriptStep& step) const;
  std::string HoldError(const ScriptStep& step) const;

  std::vector<ScriptStep> m_steps;
  std::size_t m_next = 0;
  bool m_running = false;
  std::uint64_t m_resumeAt = 0;  // the system clock's ms at which a paused script goes on
  std::filesystem::path m_folder;
  std::vector<std::filesystem::path> m_screenshots;
  std::vector<std::string> m_errors;
  // The system clock's ms at which the await or until step the script is at gives up (0: not
  // at one yet).
  std::uint64_t m_holdDeadline = 0;
  std::uint64_t m_untilLimitMs = 30000;
  std::set<std::string> m_cutReported;  // the text-fit check's texts named already, with their screen
  bool m_ended = false;
  bool m_stepFailed = false;
  int m_quitsAfterEnd = 0;
  std::function<void()> m_onStuck;
  // Ends the run: no more steps, WM_QUIT posted.
  void End();
  void StepFailed(std::string error);
};

// The texts of the visible windows, the topmost window first, each before its children (as
// shown: a mnemonic's '&' left out).
std::vector<std::u16string> VisibleWindowTexts();
// The lines of text drawn on the screen by the visible windows, top to bottom: the runs drawn
// side by side, left to right, one line with a blank between them (ScreenTexts.cpp).
std::vector<std::u16string> ScreenTextLines();
// True when a visible window's text, or a line of text drawn on the screen, holds `text` (a
// no-break space reads as a space).
bool ScreenShowsText(const std::u16string& text);

// The display without a screen: the image stays in memory.
class HeadlessDisplay final : public Display {
 public:
  ~HeadlessDisplay() override;
  void CursorChanged(HCURSOR cursor) override { m_cursor = cursor; }
  HCURSOR cursor() const { return m_cursor; }

 private:
  HCURSOR m_cursor = nullptr;
};

// Runs `steps` on the calling thread without a message loop: feeds each step and handles
// everything it caused before the next. For tests; true when no step failed.
bool RunInputScript(const std::vector<ScriptStep>& steps, ScriptRunner& runner);

// Presses `name` (a script key name, "CTRL+K" form allowed); false for an unknown name.
bool PressNamedKey(const std::string& name);
UINT VirtualKeyFromName(const std::string& name);  // 0 when unknown

// ---- desktop display ----

struct DesktopOptions {
  int scale = 2;  // screen pixels per image pixel
  std::string title = "Marvek";
  // The desktop programs' input: typed text comes from the desktop's text input (any character
  // the user's keyboard makes; the right Alt, AltGr on many keyboards, only types), the wheel
  // turns as WM_MOUSEWHEEL, and the window's title is the active window's. Without it the
  // keyboard is the keypad and the title stays.
  bool desktopInput = false;
};

// The SDL2 display, or null (with a reason in `error`) when no video device can be opened.
// Mouse presses become taps; the PC keyboard is the keypad (Enter, Esc, arrows, F1-F12, digits).
// Files dropped on the window from the desktop reach the window under the pointer that accepts
// them (WM_DROPFILES, platform/ui/DropFiles.h).
std::unique_ptr<Display> CreateDesktopDisplay(const DesktopOptions& options, std::string& error);

// What a desktop display shows (for its tests, which run it on SDL's dummy video driver):
// the window's title, and the cursor last asked of the desktop, which may have none to show.
struct DesktopShown {
  std::string title;
  struct Cursor {
    int system = 0;  // an SDL_SystemCursor, or -1 for a colour cursor of a picture
    int width = 0, height = 0, hotX = 0, hotY = 0;  // the picture's
  } cursor;
};
// False when `display` is not a desktop display.
bool GetDesktopShown(const Display& display, DesktopShown& shown);

}  // namespace marvek::ui
