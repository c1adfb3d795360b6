#pragma once
// A program's command line as the framework reads it: each argument to ParseParam, flags (after
// "/" or "-") compared ignoring case, the file name, and the shell command it asks for.

#include <string>
#include <vector>

#include "platform/core/CString.h"

inline namespace marvek_platform {

class CCommandLineInfo {
 public:
  enum Shell { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister, FileNothing };

  virtual ~CCommandLineInfo() = default;

  // One argument: `isFlag` when it began with "/" or "-" (`param` is then without it), `isLast`
  // for the last one. Flags: "Embedding" and "Automation" (run for another program, no window),
  // "p" (print the file), "pt" (print it to the printer, driver and port that follow), "dde",
  // "Unregister" or "Unreg"; other flags are ignored. The first plain argument is the file name;
  // after "pt" the next three name the printer, its driver and its port. A file name with no
  // other command asks to open it.
  virtual void ParseParam(const CString& param, BOOL isFlag, BOOL isLast);

  // Every argument in turn (the program's own, after its name). "-" begins a flag; "/" begins
  // one only when IsKnownFlag takes the word after it, since "/" also begins every absolute path.
  void ParseCommandLine(const std::vector<std::string>& arguments);
  // The framework's flags above; a program adds its own.
  virtual bool IsKnownFlag(const CString& flag) const;

  BOOL m_bShowSplash = TRUE;
  BOOL m_bRunEmbedded = FALSE;
  BOOL m_bRunAutomated = FALSE;
  Shell m_nShellCommand = FileNew;
  CString m_strFileName;
  CString m_strPrinterName;
  CString m_strDriverName;
  CString m_strPortName;

 protected:
  // After the last argument: a file name with no other command asks to open it.
  void ParseLast(BOOL isLast);
};

}  // inline namespace marvek_platform
