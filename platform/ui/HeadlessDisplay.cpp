// The headless display: the screen stays in memory, input comes from a script, screenshots
// are PNG files.

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/Clock.h"
#include "platform/ui/Fonts.h"
#include "platform/core/Thread.h"
#include "platform/core/WideChar.h"
#include "platform/ui/Display.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/KernelState.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/controls/Controls.h"

namespace marvek::ui {

namespace {
std::atomic<Display*> g_display{nullptr};

std::string UpperAscii(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool ParseInt(const std::string& s, int& out) {
  try {
    std::size_t used = 0;
    long v = std::stol(s, &used);
    if (used != s.size()) return false;
    out = static_cast<int>(v);
    return true;
  } catch (...) {
    return false;
  }
}

// Milliseconds until the next timer of the calling thread is due; INFINITE when none.
DWORD NextTimerDue() {
  using namespace detail;
  std::lock_guard<std::recursive_mutex> lock(K().mutex);
  std::uint64_t now = NowMs(), best = UINT64_MAX;
  DWORD me = GetCurrentThreadId();
  for (const TimerRec& t : K().timers)
    if (t.threadId == me) best = std::min(best, t.due);
  if (best == UINT64_MAX) return INFINITE;
  return best <= now ? 0 : static_cast<DWORD>(std::min<std::uint64_t>(best - now, INFINITE - 1));
}

// Lets `ms` of the clock pass, stopping at each timer due on the way so that its WM_TIMER is
// handled at its time.
void PassTime(DWORD ms) {
  Clock& clock = CurrentClock();
  if (!clock.IsManual()) {
    Sleep(ms);
    PumpPending();
    return;
  }
  auto& test = static_cast<TestClock&>(clock);
  DWORD left = ms;
  PumpPending();
  while (left > 0) {
    DWORD step = std::min(left, std::max<DWORD>(NextTimerDue(), 1));
    test.Advance(step);
    left -= step;
    PumpPending();
  }
}

// The text a window shows of its window text: a single '&' marks the next letter, "&&" is '&'.
std::u16string ShownText(const std::u16string& text) {
  std::u16string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}
}  // namespace

std::vector<std::u16string> VisibleWindowTexts() {
  using namespace detail;
  std::lock_guard<std::recursive_mutex> lock(K().mutex);
  std::vector<std::u16string> texts;
  std::vector<HWND> pending(K().topLevel.rbegin(), K().topLevel.rend());
  while (!pending.empty()) {
    const WindowRec* w = Find(pending.back());
    pending.pop_back();
    if (!w || !(w->style & WS_VISIBLE) || w->destroying) continue;
    // A password edit's text is what the operator typed, never what the screen shows.
    const bool password = w->cls && _wcsicmp(w->cls->name.c_str(), u"Edit") == 0 && (w->style & ES_PASSWORD);
    if (!w->text.empty() && !password) texts.push_back(ShownText(w->text));
    pending.insert(pending.end(), w->children.rbegin(), w->children.rend());
  }
  return texts;
}

bool ScreenShowsText(const std::u16string& text) {
  // A no-break space reads as a space: "0.000 m" is what the operator sees of a value tied to
  // its unit.
  const auto read = [](std::u16string s) {
    std::replace(s.begin(), s.end(), u'\u00A0', u' ');
    return s;
  };
  const std::u16string wanted = read(text);
  for (const auto& texts : {VisibleWindowTexts(), ScreenTextLines()})
    for (const std::u16string& shown : texts)
      if (read(shown).find(wanted) != std::u16string::npos) return true;
  return false;
}

void Display::WaitForInput(HANDLE wake, DWORD timeoutMs) {
  if (script().FeedNext()) return;
  const DWORD pause = script().PauseLeftMs();
  WaitForSingleObject(wake, pause > 0 ? std::min(timeoutMs, pause) : timeoutMs);
}

void SetDisplay(Display* display) { g_display = display; }
Display* CurrentDisplay() { return g_display.load(); }

UINT VirtualKeyFromName(const std::string& rawName) {
  const std::string name = UpperAscii(rawName);
  static const std::pair<const char*, UINT> kNames[] = {
      {"ENTER", VK_RETURN}, {"RETURN", VK_RETURN}, {"ESC", VK_ESCAPE},   {"ESCAPE", VK_ESCAPE}, {"TAB", VK_TAB},
      {"UP", VK_UP},        {"DOWN", VK_DOWN},     {"LEFT", VK_LEFT},    {"RIGHT", VK_RIGHT},   {"DELETE", VK_DELETE},
      {"DEL", VK_DELETE},   {"BACK", VK_BACK},     {"BACKSPACE", VK_BACK}, {"SPACE", VK_SPACE}, {"HOME", VK_HOME},
      {"END", VK_END},      {"PGUP", VK_PRIOR},    {"PGDN", VK_NEXT},    {"INSERT", VK_INSERT}, {"SHIFT", VK_SHIFT},
      {"CTRL", VK_CONTROL}, {"CONTROL", VK_CONTROL}, {"ALT", VK_MENU}, {"PERIOD", VK_OEM_PERIOD}, {"MINUS", VK_OEM_MINUS},
      {"COMMA", VK_OEM_COMMA}, {"PLUS", VK_ADD}, {"CAPSLOCK", VK_CAPITAL}, {"NUMLOCK", VK_NUMLOCK},
      {"SCROLLLOCK", VK_SCROLL}};
  for (const auto& [n, vk] : kNames)
    if (name == n) return vk;
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) return static_cast<UINT>(name[0]);
  if (name.size() >= 2 && name[0] == 'F') {
    int n = 0;
    if (ParseInt(name.substr(1), n) && n >= 1 && n <= 12) return VK_F1 + static_cast<UINT>(n - 1);
  }
  return 0;
}

// The keys a step of the script holds down. A key that opens a modal loop (a menu, a dialog) runs
// the next steps inside that loop before its own step lets go of it: the next step lets go first,
// as a hand does, so that Alt held from the menu bar does not turn a dialog's keys into system
// keys (Esc, the letters of a typed name).
std::vector<UINT>& HeldKeys() {
  static std::vector<UINT> held;
  return held;
}

void PressKey(UINT vk) {
  InjectKey(vk, true);
  HeldKeys().push_back(vk);
  PumpPending();
}

// Lets go of a key the script holds; nothing when a later step has let go of it already.
void ReleaseKey(UINT vk) {
  std::vector<UINT>& held = HeldKeys();
  const auto at = std::find(held.begin(), held.end(), vk);
  if (at == held.end()) return;
  held.erase(at);
  InjectKey(vk, false);
  PumpPending();
}

void ReleaseHeldKeys() {
  while (!HeldKeys().empty()) ReleaseKey(HeldKeys().back());
}

bool PressNamedKey(const std::string& name) {
  std::vector<UINT> modifiers;
  std::string rest = name;
  for (;;) {
    std::string upper = UpperAscii(rest);
    if (upper.rfind("CTRL+", 0) == 0) {
      modifiers.push_back(VK_CONTROL);
      rest = rest.substr(5);
    } else if (upper.rfind("SHIFT+", 0) == 0) {
      modifiers.push_back(VK_SHIFT);
      rest = rest.substr(6);
    } else if (upper.rfind("ALT+", 0) == 0) {
      modifiers.push_back(VK_MENU);
      rest = rest.substr(4);
    } else {
      break;
    }
  }
  UINT vk = VirtualKeyFromName(rest);
  if (!vk) return false;
  ReleaseHeldKeys();
  for (UINT m : modifiers) PressKey(m);
  PressKey(vk);
  ReleaseKey(vk);
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) ReleaseKey(*it);
  return true;
}

bool ParseInputScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  steps.clear();
  while (std::getline(in, line)) {
    ++number;
    // A comment goes with the blanks before it, which a text step would otherwise type.
    if (auto hash = line.find('#'); hash != std::string::npos) {
      line.erase(hash);
      line.erase(line.find_last_not_of(" \t") + 1);
    }
    std::istringstream words(line);
    ScriptStep step;
    step.line = number;
    if (!(words >> step.verb)) continue;
    step.verb = UpperAscii(step.verb);
    if (step.verb == "TEXT" || step.verb == "UNTIL") {
      std::string rest;
      std::getline(words, rest);
      std::size_t start = rest.find_first_not_of(' ');
      step.args.push_back(start == std::string::npos ? std::string() : rest.substr(start));
    } else if (step.verb == "DROP") {
      // X, Y, then the file's path to the end of the line (blanks in it kept).
      std::string x, y, rest;
      if (words >> x >> y) {
        step.args = {x, y};
        std::getline(words, rest);
        const std::size_t start = rest.find_first_not_of(" \t");
        if (start != std::string::npos) step.args.push_back(rest.substr(start));
      }
    } else {
      std::string w;
      while (words >> w) step.args.push_back(w);
    }
    auto bad = [&](const char* why) {
      error = "script line " + std::to_string(number) + ": " + why;
      return false;
    };
    int v = 0;
    if (step.verb == "KEY") {
      if (step.args.empty()) return bad("key needs a key name");
    } else if (step.verb == "TAP" || step.verb == "DOWN" || step.verb == "UP" || step.verb == "MOVE") {
      if (step.args.size() != 2 || !ParseInt(step.args[0], v) || !ParseInt(step.args[1], v))
        return bad("needs two whole numbers X Y");
    } else if (step.verb == "DROP") {
      if (step.args.size() != 3 || !ParseInt(step.args[0], v) || !ParseInt(step.args[1], v))
        return bad("drop needs X Y and a file");
    } else if (step.verb == "WAIT") {
      if (step.args.size() != 1 || !ParseInt(step.args[0], v) || v < 0) return bad("wait needs milliseconds");
    } else if (step.verb == "SCREENSHOT") {
      if (step.args.size() != 1) return bad("screenshot needs one name");
      const std::string& n = step.args[0];
      if (n.find('/') != std::string::npos || n.find('\\') != std::string::npos || n == "." || n == "..")
        return bad("a screenshot name may not hold a path");
    } else if (step.verb == "SIGNAL") {
      if (step.args.size() != 1) return bad("signal needs one word");
    } else if (step.verb == "AWAIT") {
      if (step.args.size() != 1) return bad("await needs one file");
    } else if (step.verb == "UNTIL") {
      if (step.args.empty() || step.args[0].empty()) return bad("until needs a text");
    } else if (step.verb != "TEXT" && step.verb != "QUIT") {
      return bad("unknown step");
    }
    steps.push_back(step);
  }
  return true;
}

Display::Display() : m_script(std::make_unique<ScriptRunner>()) {}
Display::~Display() {
  if (CurrentDisplay() == this) SetDisplay(nullptr);
}

HeadlessDisplay::~HeadlessDisplay() = default;

void ScriptRunner::SetScript(std::vector<ScriptStep> steps) {
  m_steps = std::move(steps);
  m_next = 0;
  m_running = true;
  m_ended = false;
  m_stepFailed = false;
  m_quitsAfterEnd = 0;
}

void ScriptRunner::SetScreenshotFolder(const std::filesystem::path& folder) { m_folder = folder; }

bool ScriptRunner::Screenshot(const std::string& name) {
  if (m_folder.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(m_folder, ec);
  PumpPending();
  // The text-fit check measures what this screen shows: every window drawn again, the texts
  // cut off then named with the screenshot (texts drawn on the way between screens are not).
  std::vector<CutText> cut;
  if (TextFitCheckRunning()) {
    TakeCutTexts();
    EnumWindows(
        [](HWND window, LPARAM) {
          if (IsWindowVisible(window))
            RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
          return TRUE;
        },
        0);
    PumpPending();
    cut = TakeCutTexts();
    for (CutText& covered : CoveredScreenTexts()) cut.push_back(std::move(covered));
    if (ScreenShowsNothing()) m_errors.push_back("screen shows nothing on " + name);
  }
  std::filesystem::path path = m_folder / (name + ".png");
  if (!SaveScreenPng(path)) {
    m_errors.push_back("cannot write " + path.string());
    return false;
  }
  m_screenshots.push_back(path);
  // Each cut text once, on the first screen that shows it.
  for (const CutText& text : cut) {
    const long width = text.rect.right - text.rect.left, height = text.rect.bottom - text.rect.top;
    const std::string line = Utf16ToUtf8(std::u16string_view(text.text));
    char size[128];
    if (text.covered && text.pixelsCovered == 0)
      std::snprintf(size, sizeof size, "\" at %ld, %ld, drawn over %d pixels of a drawing", static_cast<long>(text.at.x),
                    static_cast<long>(text.at.y), text.pixelsBeneath);
    else if (text.covered)
      std::snprintf(size, sizeof size, "\" at %ld, %ld, %d of its %d pixels drawn over", static_cast<long>(text.at.x),
                    static_cast<long>(text.at.y), text.pixelsCovered, text.pixels);
    else
      std::snprintf(size, sizeof size, "\" in %ld x %ld, needs %ld x %ld", width, height, static_cast<long>(text.need.cx),
                    static_cast<long>(text.need.cy));
    const std::string what = text.covered ? "text covered on " : "text cut off on ";
    std::string key;
    key.reserve(what.size() + line.size() + sizeof size);
    key += what;
    key += line;
    if (!text.covered) key += size;
    if (!m_cutReported.insert(std::move(key)).second) continue;
    m_errors.push_back(what + name + ": \"" + line + size);
  }
  return true;
}

DWORD ScriptRunner::PauseLeftMs() const {
  if (m_resumeAt == 0) return 0;
  const std::uint64_t now = CurrentClock().MonotonicMs();
  return now >= m_resumeAt ? 0 : static_cast<DWORD>(std::min<std::uint64_t>(m_resumeAt - now, INFINITE - 1));
}

bool ScriptRunner::FeedNext() {
  if (!m_running) return false;
  if (m_resumeAt != 0) {
    if (PauseLeftMs() > 0) return false;
    m_resumeAt = 0;
  }
  if (m_next < m_steps.size()) {
    // The loop handles what the step caused before it asks for the next. The step runs inside
    // the message wait of the innermost loop; a null message wakes that loop, so a modal loop
    // whose dialog the step ended sees it and returns before the next step is fed.
    // A step that holds for a condition (await, until) leaves the loop running (on a null
    // message) while it checks now and then.
    if (IsHoldStep(m_steps[m_next])) {
      const ScriptStep& step = m_steps[m_next];
      const std::uint64_t now = SystemClock().MonotonicMs();
      if (m_holdDeadline == 0) m_holdDeadline = now + HoldLimitMs(step);
      if (HoldIsOver(step)) {
        m_holdDeadline = 0;
        ++m_next;
      } else if (now > m_holdDeadline) {
        // The step failed: the run ends here, the step named in the errors.
        StepFailed(HoldError(step));
        m_holdDeadline = 0;
        End();
        return true;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      PostThreadMessage(GetCurrentThreadId(), WM_NULL, 0, 0);
      return true;
    }
    const ScriptStep step = m_steps[m_next++];
    if (!RunStep(step)) End();
    PostThreadMessage(GetCurrentThreadId(), WM_NULL, 0, 0);
    return true;
  }
  if (!m_folder.empty()) Screenshot("final");
  End();
  return true;
}

void ScriptRunner::StepFailed(std::string error) {
  m_errors.push_back(std::move(error));
  m_stepFailed = true;
}

void ScriptRunner::End() {
  m_running = false;
  if (m_ended) return;
  m_ended = true;
  PostQuitMessage(0);
}

void ScriptRunner::NoteQuitPosted() {
  if (!m_ended || !m_onStuck) return;
  if (++m_quitsAfterEnd == kStuckQuits) m_onStuck();
}

bool ScriptRunner::IsHoldStep(const ScriptStep& step) { return step.verb == "AWAIT" || step.verb == "UNTIL"; }

std::uint64_t ScriptRunner::HoldLimitMs(const ScriptStep& step) const {
  // Another process's cue may take its start-up; a screen shows what it waits for sooner.
  return step.verb == "AWAIT" ? 60000 : m_untilLimitMs;
}

bool ScriptRunner::HoldIsOver(const ScriptStep& step) const {
  if (step.verb == "AWAIT") return std::filesystem::exists(step.args[0]);
  return ScreenShowsText(Utf8ToUtf16(step.args[0]));
}

std::string ScriptRunner::HoldError(const ScriptStep& step) const {
  const std::string where = "line " + std::to_string(step.line) + ": ";
  if (step.verb == "AWAIT") return where + step.args[0] + " did not appear";
  std::string shown;
  // The lines drawn first: they are what the screen shows; many windows' texts are their names.
  std::vector<std::u16string> texts = ScreenTextLines();
  for (std::u16string& text : VisibleWindowTexts()) texts.push_back(std::move(text));
  for (const std::u16string& text : texts) {
    if (shown.size() > 400) {
      shown += ", ...";
      break;
    }
    shown += (shown.empty() ? "" : ", ") + ("\"" + Utf16ToUtf8(text) + "\"");
  }
  const std::string limit = m_untilLimitMs % 1000 == 0 ? std::to_string(m_untilLimitMs / 1000) + " s"
                                                       : std::to_string(m_untilLimitMs) + " ms";
  return where + "no window showed \"" + step.args[0] + "\" within " + limit + " (shown: " +
         (shown.empty() ? "nothing" : shown) + ")";
}

bool ScriptRunner::RunStep(const ScriptStep& step) {
  auto num = [&](std::size_t i) {
    int v = 0;
    ParseInt(step.args[i], v);
    return v;
  };
  if (step.verb == "KEY") {
    for (const auto& name : step.args)
      if (!PressNamedKey(name)) StepFailed("line " + std::to_string(step.line) + ": unknown key " + name);
  } else if (step.verb == "TEXT") {
    for (char c : step.args[0]) {
      unsigned char u = static_cast<unsigned char>(c);
      UINT vk = 0;
      bool shift = false;
      if (std::isdigit(u)) vk = u;
      else if (std::isupper(u)) vk = u, shift = true;
      else if (std::islower(u)) vk = static_cast<UINT>(std::toupper(u));
      else {
        // The marks that names and values hold ("ED50(ED77)", "Adindan / UTM zone 37N").
        static constexpr struct {
          char c;
          UINT vk;
          bool shift;
        } kMarks[] = {{' ', VK_SPACE, false},     {'.', VK_OEM_PERIOD, false}, {'-', VK_OEM_MINUS, false},
                      {',', VK_OEM_COMMA, false}, {'+', VK_ADD, false},        {'/', VK_DIVIDE, false},
                      {'*', VK_MULTIPLY, false},  {'=', VK_OEM_PLUS, false},   {'_', VK_OEM_MINUS, true},
                      {'(', '9', true},           {')', '0', true}};
        for (const auto& mark : kMarks)
          if (mark.c == c) vk = mark.vk, shift = mark.shift;
      }
      ReleaseHeldKeys();
      if (!vk && u >= 0x20 && u < 0x7F) {
        // A mark without a key of its own here (":", "\\", ...) comes as its character, as a
        // desktop's text input brings it.
        InjectChar(static_cast<char16_t>(u));
        PumpPending();
        continue;
      }
      if (!vk) {
        StepFailed("line " + std::to_string(step.line) + ": cannot type '" + std::string(1, c) + "'");
        continue;
      }
      if (shift) PressKey(VK_SHIFT);
      PressKey(vk);
      ReleaseKey(vk);
      if (shift) ReleaseKey(VK_SHIFT);
    }
  } else if (step.verb == "TAP") {
    ReleaseHeldKeys();
    InjectMouseButton(MouseButton::Left, true, num(0), num(1));
    PumpPending();
    InjectMouseButton(MouseButton::Left, false, num(0), num(1));
  } else if (step.verb == "DOWN") {
    InjectMouseButton(MouseButton::Left, true, num(0), num(1));
  } else if (step.verb == "UP") {
    InjectMouseButton(MouseButton::Left, false, num(0), num(1));
  } else if (step.verb == "MOVE") {
    InjectMouseMove(num(0), num(1));
  } else if (step.verb == "DROP") {
    if (!InjectDropFiles(num(0), num(1), {std::filesystem::path(step.args[2])}))
      StepFailed("line " + std::to_string(step.line) + ": no window takes files at the drop point");
  } else if (step.verb == "WAIT") {
    if (CurrentClock().IsManual())
      PassTime(static_cast<DWORD>(num(0)));
    else
      m_resumeAt = CurrentClock().MonotonicMs() + static_cast<std::uint64_t>(num(0)) + 1;
  } else if (step.verb == "SCREENSHOT") {
    Screenshot(step.args[0]);
  } else if (step.verb == "SIGNAL") {
    std::printf("signal %s\n", step.args[0].c_str());
    std::fflush(stdout);
  } else if (IsHoldStep(step)) {
    // Without a loop of the program's: what other threads post is handled here while it holds.
    const std::uint64_t deadline = SystemClock().MonotonicMs() + HoldLimitMs(step);
    PumpPending();
    while (!HoldIsOver(step)) {
      if (SystemClock().MonotonicMs() > deadline) {
        StepFailed(HoldError(step));
        return false;  // a failed step ends the script
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      PumpPending();
    }
  } else if (step.verb == "QUIT") {
    End();
    return false;
  }
  return true;
}

bool RunInputScript(const std::vector<ScriptStep>& steps, ScriptRunner& runner) {
  PumpPending();
  for (const ScriptStep& step : steps) {
    if (!runner.RunStep(step)) break;
    if (const DWORD pause = runner.PauseLeftMs()) PassTime(pause);  // no loop runs meanwhile
    PumpPending();
  }
  return runner.errors().empty();
}

}  // namespace marvek::ui
