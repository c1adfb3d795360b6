#pragma once
// The editor program's start: its command line (the display's "--" options aside, the flags
// SETUP, DATA=<folder>, UPGRADE, Automation and Embedding after "/" or "-", compared ignoring
// case; any other argument, an absolute path included, is the one file name), the registration of its automation class and file type at an
// interactive start, and the runs that end without a window.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/CString.h"
#include "platform/ui/framework/CommandLineInfo.h"
#include "platform/ui/framework/WinApp.h"

class CKARTDBDoc2;

// The framework's command line with the editor's flags: "SETUP", "DATA=<folder>" and "UPGRADE"
// (compared ignoring case, after "/" or "-"); a second file name is an error.
class CKartdbCommandLineInfo : public CCommandLineInfo {
 public:
  void ParseParam(const CString& param, BOOL isFlag, BOOL isLast) override;
  bool IsKnownFlag(const CString& flag) const override;

  bool setup = false;
  bool upgrade = false;
  CString dataDirectory;
  std::string error;
};

struct KartdbCommandLine {
  CString file;
  bool setup = false;
  bool upgrade = false;
  bool automation = false;  // "Automation" or "Embedding"
  CString dataDirectory;
  std::string error;  // a second file name
};

namespace kartdb_editor {

constexpr const char16_t* kEditorClsid = u"{19FC5C60-0C29-11D0-9BAB-0000C0BFB2D1}";
constexpr unsigned kTextNotADirectory = 158;
constexpr unsigned kTextNoDirectory = 159;

// The program's own arguments (after argv[0], the display options left out).
KartdbCommandLine ParseKartdbCommandLine(const std::vector<std::string>& arguments);

// Writes the editor's automation class, its ProgIDs and its icon entries under the classes root,
// every value overwritten; `programPath` stands for "%3". False when a key cannot be written.
bool RegisterEditorClass(const CString& programPath);

// Exit codes of SETUP and UPGRADE runs that fail.
constexpr int kExitNoFile = 1;
constexpr int kExitDatabaseFailed = 3;  // the database cannot be made, opened or saved
constexpr int kExitUpgradeFailed = 4;

// What the command line asks before a window opens. Returns -1 to go on with the window, else
// the process's exit code: 2 (DATA= names nothing), 20 (DATA= names no folder), 0 after SETUP
// or UPGRADE, or one of the codes above when they fail (an upgrade that fails saves nothing).
int ProcessCommandLine(const KartdbCommandLine& command, CKARTDBDoc2& document);

}  // namespace kartdb_editor

// The editor's application object for a user's start: its class and file type registered, the
// command line's runs (SETUP, UPGRADE and DATA=, ending the program when they say so), then the
// file (else the system database) opened to be edited in the frame, whose title and bars follow
// the database while the program is idle. The exit code is the run's, else the loop's.
class CKARTDBApp : public CWinApp {
 public:
  explicit CKARTDBApp(const KartdbCommandLine& command);
  ~CKARTDBApp() override;

  BOOL InitInstance() override;
  BOOL OnIdle(LONG count) override;
  int ExitInstance() override;

 private:
  struct Parts;
  KartdbCommandLine command_;
  std::unique_ptr<Parts> parts_;
};
