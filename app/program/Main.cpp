// The field program: the start-up of the shell on the desktop display when one can be opened, and
// on the headless display otherwise or when asked for (a scripted run, with screenshots), with the
// program's assembly (ProgramServices.h) behind the hooks of the layers below.
//
//   Marvek [--headless] [--real-time] [--script FILE] [--screenshots DIR] [--scale N] [--until-limit S]
//
// Exit status: 0 after the main loop ended, 1 when start-up stopped, 2 for bad arguments or an
// unreadable script, 3 when a step of the script failed (an `until` whose text never showed, an
// unknown key; each named on the error output), which ends the run there.
//
// With MARVEK_DEFAULTS_RAN=1 in the environment the program notes the hook and service defaults
// that ran and lists them on its error output at the exit ("Marvek: default ran: NAME"), for the
// tests that hold them against the program's own-default list. Every text number the run loaded
// that the language file has no text for is named there too ("Marvek: no text NUMBER").

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/foundation/util/DefaultRan.h"
#include "app/program/ProgramServices.h"
#include "app/shell/startup/Startup.h"
#include "app/shell/startup/StartupLog.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/ui/ProgramDisplay.h"

namespace {

int Usage(const char* why) {
  std::fprintf(stderr,
               "Marvek: %s\nusage: Marvek [--headless] [--real-time] [--script FILE] [--screenshots DIR] [--scale N] "
               "[--until-limit S]\n",
               why);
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

  const char* listDefaults = std::getenv("MARVEK_DEFAULTS_RAN");
  const bool noteDefaults = listDefaults != nullptr && std::string(listDefaults) == "1";
  marvek::RecordDefaultsRan(noteDefaults);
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
  if (noteDefaults)
    for (const std::string& method : marvek::DefaultsRan())
      std::fprintf(stderr, "Marvek: default ran: %s\n", method.c_str());
  for (std::uint32_t number : marvek::MissingTextsMet())
    std::fprintf(stderr, "Marvek: no text %u\n", static_cast<unsigned>(number));
  if (code == 0 && display.ScriptFailed()) code = ProgramDisplay::kScriptFailedStatus;
  display.Close();
  return code;
}
