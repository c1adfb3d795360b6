#pragma once
// Displays: where the screen image goes and where input comes from.
//
// The kernel draws every window into one screen image (platform/ui/UiKernel.h). A display
// shows that image and feeds input. The desktop display is an SDL2 window showing the screen
// scaled; the headless display keeps the image in memory, takes input from a script and writes
// PNG screenshots. With no display installed the kernel behaves as a headless display without a
// script (tests drive input through InjectKey/InjectTap and PumpPending).

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Sync.h"
#include "platform/ui/WinUser.h"

namespace marvek::ui {

class Display {
 public:
  virtual ~Display() = default;

  // Called by a UI thread whose queue is empty: waits until `wake` is signalled or `timeoutMs`
  // of the current clock have passed (INFINITE: no limit), feeding input meanwhile.
  virtual void WaitForInput(HANDLE wake, DWORD timeoutMs);

  // The screen image changed; called before the UI thread waits.
  virtual void Present() {}

  // The cursor shown changed (LoadCursor values).
  virtual void CursorChanged(HCURSOR) {}
};

// Installs the display of the process (null: none). The display must outlive its use.
void SetDisplay(Display* display);
Display* CurrentDisplay();

// ---- headless display ----

// One step of an input script. Script text, one step a line, '#' starts a comment:
//   key NAME [NAME...]   press and release keys in turn; NAME is a key name (ENTER, ESC, TAB,
//                        F1..F12, UP, DOWN, LEFT, RIGHT, DELETE, BACK, SPACE, HOME, END, a
//                        letter or digit) or CTRL+NAME / SHIFT+NAME
//   text TEXT            types the characters of TEXT (letters, digits, space, . - + ,)
//   tap X Y              left press and release at screen X, Y
//   down X Y / up X Y    left press or release
//   move X Y             mouse move
//   wait MS              lets MS milliseconds of the clock pass, firing timers in order
//   screenshot NAME      writes NAME.png into the screenshot folder
//   quit                 posts WM_QUIT
struct ScriptStep {
  std::string verb;
  std::vector<std::string> args;
  int line = 0;
};

// Parses a script; on a bad line returns false and names it in `error`.
bool ParseInputScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error);

class HeadlessDisplay final : public Display {
 public:
  HeadlessDisplay();
  ~HeadlessDisplay() override;

  // Input script and screenshot folder. Each step is fed when the UI thread's queue is empty;
  // after the last step the display writes a screenshot "final.png" (when a folder is set) and
  // posts WM_QUIT. `wait` advances the clock when it is a manual (test) clock, else sleeps.
  void SetScript(std::vector<ScriptStep> steps);
  void SetScreenshotFolder(const std::filesystem::path& folder);
  bool Screenshot(const std::string& name);
  // Screenshots written so far, in order.
  const std::vector<std::filesystem::path>& screenshots() const { return m_screenshots; }
  bool scriptDone() const { return m_next >= m_steps.size(); }
  // Script errors met while running (an unknown key name, a failed screenshot).
  const std::vector<std::string>& errors() const { return m_errors; }

  // Runs one step now; false for "quit".
  bool RunStep(const ScriptStep& step);

  void WaitForInput(HANDLE wake, DWORD timeoutMs) override;
  void CursorChanged(HCURSOR cursor) override { m_cursor = cursor; }
  HCURSOR cursor() const { return m_cursor; }

 private:

  std::vector<ScriptStep> m_steps;
  std::size_t m_next = 0;
  bool m_finished = false;
  std::filesystem::path m_folder;
  std::vector<std::filesystem::path> m_screenshots;
  std::vector<std::string> m_errors;
  HCURSOR m_cursor = nullptr;
};

// Runs `steps` on the calling thread without a message loop: feeds each step and handles
// everything it caused before the next. For tests; true when no step failed.
bool RunInputScript(const std::vector<ScriptStep>& steps, HeadlessDisplay& display);

// Presses `name` (a script key name, "CTRL+K" form allowed); false for an unknown name.
bool PressNamedKey(const std::string& name);
UINT VirtualKeyFromName(const std::string& name);  // 0 when unknown

// ---- desktop display ----

struct DesktopOptions {
  int scale = 2;  // screen pixels per image pixel
  std::string title = "Marvek";
};

// The SDL2 display, or null (with a reason in `error`) when no video device can be opened.
// Mouse presses become taps; the PC keyboard is the keypad (Enter, Esc, arrows, F1-F12, digits).
std::unique_ptr<Display> CreateDesktopDisplay(const DesktopOptions& options, std::string& error);

}  // namespace marvek::ui
