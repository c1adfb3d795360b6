/*
 * Turns command-line or environment options into an installed display and takes it down again.
 * ReadProgramDisplayEnvironment splits its variable into words and hands them to the command-line
 * parser, so both sources share the same checks. Open then reads the script, tries the desktop
 * display unless a headless one is asked for, falls back to the headless one and sets up the
 * script on whichever it got. Close undoes this in an order that depends on what refers to what.
 */
#include "platform/ui/ProgramDisplay.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/ui/Display.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/UiKernel.h"

namespace marvek::ui {

// Writes each option as it is read, so after a failure `options` may already hold earlier ones, or
// the refused value itself. `return error = ..., false` sets the reason and then yields false.
bool ParseProgramDisplayOptions(int argc, char** argv, ProgramDisplayOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      options.headless = true;
    } else if (a == "--script") {
      if (!value(options.scriptPath)) return error = "--script needs a file", false;
    } else if (a == "--screenshots") {
      if (!value(options.screenshots)) return error = "--screenshots needs a folder", false;
    } else if (a == "--real-time") {
      options.realTime = true;
    } else if (a == "--scale") {
      // atoi gives 0 for text that is no number, so the lower bound refuses "abc" as well as "0".
      if (!value(v) || (options.scale = std::atoi(v.c_str())) < 1 || options.scale > 8)
        return error = "--scale needs 1 to 8", false;
    } else if (a == "--until-limit") {
      if (!value(v) || (options.untilLimitSeconds = std::atoi(v.c_str())) < 1 || options.untilLimitSeconds > 3600)
        return error = "--until-limit needs 1 to 3600 seconds", false;
    } else if (a == "--screen-at") {
      char comma = 0;
      // "100,200" fills all three fields, but so does "100;200", hence the extra test of the
      // separator.
      if (!value(v) || std::sscanf(v.c_str(), "%d%c%d", &options.screenX, &comma, &options.screenY) != 3 || comma != ',')
        return error = "--screen-at needs X,Y", false;
    } else {
      return error = "unknown argument " + a, false;
    }
  }
  return true;
}

bool ReadProgramDisplayEnvironment(ProgramDisplayOptions& options, std::string& error) {
  const char* text = std::getenv("MARVEK_DISPLAY_OPTIONS");
  if (!text) return true;
  // Stands in for argv[0], which the parser skips.
  std::vector<std::string> words{"MARVEK_DISPLAY_OPTIONS"};
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  std::vector<char*> argv;
  // Pointers are taken only once `words` is complete: a later push_back could move the strings and
  // leave them dangling.
  for (std::string& w : words) argv.push_back(w.data());
  if (ParseProgramDisplayOptions(static_cast<int>(argv.size()), argv.data(), options, error)) return true;
  error = "MARVEK_DISPLAY_OPTIONS: " + error;
  return false;
}

ProgramDisplay::ProgramDisplay() = default;

ProgramDisplay::~ProgramDisplay() { Close(); }

bool ProgramDisplay::Open(const ProgramDisplayOptions& options, const char* name, std::string& error) {
  m_name = name;
  // The script is parsed before a display is made, so a bad one fails with nothing installed.
  std::vector<ScriptStep> steps;
  if (!options.scriptPath.empty()) {
    std::ifstream in(options.scriptPath);
    if (!in) return error = "cannot read " + options.scriptPath, false;
    std::stringstream text;
    text << in.rdbuf();
    if (!ParseInputScript(text.str(), steps, error)) return false;
  }
  if (!options.headless) {
    std::string why;
    m_display = CreateDesktopDisplay(DesktopOptions{options.scale, name, options.desktopInput}, why);
    if (!m_display) std::fprintf(stderr, "%s: no desktop display (%s); running headless\n", name, why.c_str());
  }
  if (!m_display) {
    if (!options.realTime) {
      m_clock = std::make_unique<TestClock>(SystemClock().UtcNow(), 1000);
      // A flash or a short pause of the program takes no real time and needs no script step.
      m_clock->SetAdvanceOnUiThreadWaits(true);
      // Built on *m_clock, so it must be released before that clock.
      m_scopedClock = std::make_unique<ScopedClock>(*m_clock);
    }
    m_display = std::make_unique<HeadlessDisplay>();
    SetScreenPlacement(ScreenPlacement{POINT{options.screenX, options.screenY}, 1, PlacementStamp()});
  }
  SetDisplay(m_display.get());
  // A program that keeps opening screens after its script ended is ended here, its errors told.
  m_display->script().SetStuckHandler([this] {
    PrintScriptErrors();
    std::fprintf(stderr, "%s: the script ended but the program kept opening screens; it stops here\n",
                 m_name.c_str());
    // _Exit runs no destructors and need not flush streams, so the messages are flushed first.
    std::fflush(stderr);
    std::_Exit(ScriptFailed() ? kScriptFailedStatus : 0);
  });
  if (!options.screenshots.empty()) m_display->script().SetScreenshotFolder(options.screenshots);
  if (options.untilLimitSeconds > 0)
    m_display->script().SetUntilLimitMs(static_cast<std::uint64_t>(options.untilLimitSeconds) * 1000);
  if (!options.scriptPath.empty() || !options.screenshots.empty() || IsHeadless()) m_display->script().SetScript(steps);
  // A scripted run with screenshots names every text its screens cut off (Fonts.h).
  if (!options.screenshots.empty()) StartTextFitCheck();
  return true;
}

void ProgramDisplay::PrintScriptErrors() const {
  for (const auto& e : m_display->script().errors()) std::fprintf(stderr, "%s: %s\n", m_name.c_str(), e.c_str());
}

// Without a display the answer is false, so ask before Close.
bool ProgramDisplay::ScriptFailed() const { return m_display && m_display->script().stepFailed(); }

// A second call, such as the destructor's after an explicit Close, returns at once. The errors are
// read while the display still holds the script, and the display is uninstalled before it is
// destroyed.
void ProgramDisplay::Close() {
  if (!m_display) return;
  PrintScriptErrors();
  StopTextFitCheck();
  ResetWindowSystem();
  SetDisplay(nullptr);
  m_display.reset();
  m_scopedClock.reset();
  m_clock.reset();
}

}  // namespace marvek::ui
