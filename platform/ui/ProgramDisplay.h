#pragma once
// The display a windowed program runs on, chosen from its command line:
//
//   PROGRAM [--headless] [--real-time] [--script FILE] [--screenshots DIR] [--scale N]
//           [--screen-at X,Y] [--until-limit SECONDS]
//
// The desktop display unless a headless one is asked for or none can be opened; a headless run
// is scripted, so it runs on a clock of the script's time and its waits take no real time. With
// --real-time a headless run keeps the system clock, as a desktop run does: its waits and pauses
// take their time, so that instruments outside the process (the simulated receiver and total
// station on serial lines) answer within the program's time-outs. --screen-at places a headless
// screen on the user's desktop (its top-left pixel at desktop X, Y; else at 0, 0), so that drags
// reach it from other programs' screens; the desktop display is where its window is.
// --until-limit sets how long the script's `until` holds before its step fails (30 s unless set).
//
// A program whose command line is its own (the coordinate-system editor's "/x" flags, for one)
// also takes the same options from the environment, MARVEK_DISPLAY_OPTIONS, words separated by
// blanks (a path with blanks in it goes on the command line), read before its command line so
// that the command line wins.

#include <memory>
#include <string>

namespace marvek {
class TestClock;
class ScopedClock;
}  // namespace marvek

namespace marvek::ui {

class Display;

struct ProgramDisplayOptions {
  bool headless = false;
  std::string scriptPath;
  std::string screenshots;
  int scale = 2;  // screen pixels per image pixel, 1 to 8
  bool realTime = false;
  int screenX = 0;  // --screen-at
  int screenY = 0;
  bool desktopInput = false;  // the desktop display's input of desktop programs (DesktopOptions)
  int untilLimitSeconds = 0;  // --until-limit; 0: the script's own limit
};

// Reads the arguments after argv[0]; false with the reason in `error` for an unknown or
// incomplete argument.
bool ParseProgramDisplayOptions(int argc, char** argv, ProgramDisplayOptions& options, std::string& error);
// The options of MARVEK_DISPLAY_OPTIONS, when set; false with the reason (naming the variable) for
// a bad one.
bool ReadProgramDisplayEnvironment(ProgramDisplayOptions& options, std::string& error);

class ProgramDisplay {
 public:
  ProgramDisplay();
  ~ProgramDisplay();  // closes
  ProgramDisplay(const ProgramDisplay&) = delete;
  ProgramDisplay& operator=(const ProgramDisplay&) = delete;

  // Reads the script, opens the display and installs it with its script and screenshot folder.
  // False with the reason in `error` when the script cannot be read or parsed; notes on stderr,
  // under `name`, when the desktop display cannot be opened.
  bool Open(const ProgramDisplayOptions& options, const char* name, std::string& error);
  // Prints the script's errors under the program's name, resets the window system and removes
  // the display. Windows must be gone by then.
  void Close();

  Display& display() { return *m_display; }
  bool IsHeadless() const { return m_clock != nullptr; }
  // A step of the script failed (named on the error output by Close).
  bool ScriptFailed() const;
  // The exit status of a run whose script failed.
  static constexpr int kScriptFailedStatus = 3;

 private:
  void PrintScriptErrors() const;
  std::string m_name;
  std::unique_ptr<Display> m_display;
  std::unique_ptr<TestClock> m_clock;
  std::unique_ptr<ScopedClock> m_scopedClock;
};

}  // namespace marvek::ui
