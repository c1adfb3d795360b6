#pragma once
// Opening a help page (or any document or address) in the desktop's own viewer.

#include <memory>
#include <string>
#include <vector>

namespace marvek {

class HelpLauncher {
 public:
  virtual ~HelpLauncher();
  // Opens `target` (a "file://" address, a URL or a path) without waiting for the viewer.
  // False when the viewer cannot be started.
  virtual bool Open(const std::string& target) = 0;
};

// Starts "xdg-open <target>" (or another opener, for tests), the opener found in the system's
// program folders (FindSystemProgram), never through PATH. The target is one argument of the
// started program, never shell text; a target starting with '-' is refused so that it cannot be
// read as an option. One thread of the launcher, started with the first opener, reaps every
// opener as it ends.
class XdgOpenLauncher final : public HelpLauncher {
 public:
  explicit XdgOpenLauncher(std::string program = "xdg-open");
  ~XdgOpenLauncher() override;
  bool Open(const std::string& target) override;
  // Waits until every opener started so far has ended (tests; the destructor does it too).
  void WaitForOpeners();

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

class RecordingHelpLauncher final : public HelpLauncher {
 public:
  bool Open(const std::string& target) override {
    opened.push_back(target);
    return succeed;
  }
  std::vector<std::string> opened;
  bool succeed = true;
};

// The launcher in use: XdgOpenLauncher until another is installed.
HelpLauncher& Help();
// Installs a launcher (null restores the default) and returns the one installed before.
// Install at start-up (or in a test) before other threads use the one in place.
std::unique_ptr<HelpLauncher> SetHelpLauncher(std::unique_ptr<HelpLauncher> launcher);

}  // namespace marvek
