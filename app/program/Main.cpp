// The field program: the start-up of the shell on the desktop display when one can be opened, and
// on the headless display otherwise or when asked for (a scripted run, with screenshots), with the
// program's assembly (ProgramServices.h) behind the hooks of the layers below.
//
//   Marvek [--headless] [--real-time] [--script FILE] [--screenshots DIR] [--scale N]
//
// Exit status: 0 after the main loop ended, 1 when start-up stopped, 2 for bad arguments or an
// unreadable script.

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/program/ProgramServices.h"
#include "app/shell/startup/Startup.h"
#include "app/shell/startup/StartupLog.h"
#include "platform/ui/ProgramDisplay.h"

namespace {

int Usage(const char* why) {
  std::fprintf(stderr, "Marvek: %s\nusage: Marvek [--headless] [--real-time] [--script FILE] [--screenshots DIR] [--scale N]\n", why);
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
  ProgramDisplayOptions displayOptions;
  ProgramDisplay display;
  std::string error;
  if (!ParseProgramDisplayOptions(argc, argv, displayOptions, error) || !display.Open(displayOptions, "Marvek", error))
    return Usage(error.c_str());

  marvek::program::ProgramAssembly assembly;
  marvek::shell::StartupOptions options;
  options.programPath = ProgramPath(argv[0]);
  assembly.Apply(options);
  int code = 1;
  {
    marvek::shell::CFSProgram program(assembly.StartupServices(), options);
    if (program.InitInstance()) code = 0;
    program.ExitInstance();
  }
  for (const std::string& line : marvek::shell::StartupLogLines()) std::fprintf(stderr, "Marvek: %s\n", line.c_str());
  display.Close();
  return code;
}
