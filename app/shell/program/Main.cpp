// The field program: the start-up of the shell on the desktop display when one can be opened, and
// on the headless display otherwise or when asked for (a scripted run, with screenshots).
//
//   Marvek [--headless] [--script FILE] [--screenshots DIR] [--scale N]
//
// Exit status: 0 after the main loop ended, 1 when start-up stopped, 2 for bad arguments or an
// unreadable script.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/startup/Startup.h"
#include "app/shell/startup/StartupLog.h"
#include "platform/core/Clock.h"
#include "platform/ui/Display.h"
#include "platform/ui/UiKernel.h"

namespace {

int Usage(const char* why) {
  std::fprintf(stderr, "Marvek: %s\nusage: Marvek [--headless] [--script FILE] [--screenshots DIR] [--scale N]\n", why);
  return 2;
}

std::filesystem::path ProgramPath(const char* argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::absolute(argv0) : self;
}

}  // namespace

// fontconfig keeps blocks of its configuration for the life of the process in ways the leak
// checker cannot see; they are not ours to free. Read only by sanitizer builds.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv) {
  using namespace marvek::ui;
  bool headless = false;
  std::string scriptPath, screenshots;
  int scale = 2;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      headless = true;
    } else if (a == "--script") {
      if (!value(scriptPath)) return Usage("--script needs a file");
    } else if (a == "--screenshots") {
      if (!value(screenshots)) return Usage("--screenshots needs a folder");
    } else if (a == "--scale") {
      if (!value(v) || (scale = std::atoi(v.c_str())) < 1 || scale > 8) return Usage("--scale needs 1 to 8");
    } else {
      return Usage(("unknown argument " + a).c_str());
    }
  }
  std::vector<ScriptStep> steps;
  if (!scriptPath.empty()) {
    std::ifstream in(scriptPath);
    if (!in) return Usage(("cannot read " + scriptPath).c_str());
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!ParseInputScript(text.str(), steps, error)) return Usage(error.c_str());
  }

  std::unique_ptr<Display> display;
  std::unique_ptr<marvek::TestClock> clock;
  std::unique_ptr<marvek::ScopedClock> scopedClock;
  if (!headless) {
    std::string error;
    display = CreateDesktopDisplay(DesktopOptions{scale, "Marvek"}, error);
    if (!display) std::fprintf(stderr, "Marvek: no desktop display (%s); running headless\n", error.c_str());
  }
  if (!display) {
    // Headless runs are scripted: their time is the script's, so waits take no real time.
    clock = std::make_unique<marvek::TestClock>(marvek::SystemClock().UtcNow(), 1000);
    scopedClock = std::make_unique<marvek::ScopedClock>(*clock);
    display = std::make_unique<HeadlessDisplay>();
  }
  SetDisplay(display.get());
  if (!screenshots.empty()) display->script().SetScreenshotFolder(screenshots);
  if (!scriptPath.empty() || !screenshots.empty() || dynamic_cast<HeadlessDisplay*>(display.get()))
    display->script().SetScript(steps);

  marvek::shell::StartupServices services;
  marvek::shell::StartupOptions options;
  options.programPath = ProgramPath(argv[0]);
  int code = 1;
  {
    marvek::shell::CFSProgram program(services, options);
    if (program.InitInstance()) code = 0;
    program.ExitInstance();
  }
  for (const std::string& line : marvek::shell::StartupLogLines()) std::fprintf(stderr, "Marvek: %s\n", line.c_str());
  for (const auto& e : display->script().errors()) std::fprintf(stderr, "Marvek: %s\n", e.c_str());
  ResetWindowSystem();
  SetDisplay(nullptr);
  return code;
}
