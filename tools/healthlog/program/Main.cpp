// The diagnostics report program: the report of this computer and the set's components in a
// window, on the desktop display when one can be opened, else (or when asked) headless.
//
//   Healthlog [--headless] [--script FILE] [--screenshots DIR] [--scale N]
//
// Exit status: the window's (1 once it was closed, 0 when it could not be made), 2 for bad
// arguments or an unreadable script.

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/files/Paths.h"
#include "platform/ui/ProgramDisplay.h"
#include "platform/ui/UiKernel.h"
#include "tools/healthlog/ReportFrame.h"

// fontconfig keeps blocks of its configuration for the life of the process in ways the leak
// checker cannot see; they are not ours to free. Read only by sanitizer builds.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv) {
  using namespace marvek::ui;
  // The report's window is 800 x 600, shown at its own size on the desktop unless asked otherwise.
  SetScreenSize(800, 600);
  ProgramDisplayOptions options;
  options.scale = 1;
  ProgramDisplay display;
  std::string error;
  if (!ReadProgramDisplayEnvironment(options, error) || !ParseProgramDisplayOptions(argc, argv, options, error) ||
      !display.Open(options, "Healthlog", error)) {
    std::fprintf(stderr,
                 "Healthlog: %s\nusage: Healthlog [--headless] [--script FILE] [--screenshots DIR] [--scale N]\n",
                 error.c_str());
    return 2;
  }
  const int code = marvek::healthlog::RunApplication(marvek::ProgramPath());
  display.Close();
  return code;
}
