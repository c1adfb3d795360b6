// The framework's reading of a command line.

#include "platform/ui/framework/CommandLineInfo.h"

inline namespace marvek_platform {

void CCommandLineInfo::ParseParam(const CString& param, BOOL isFlag, BOOL isLast) {
  if (isFlag) {
    // Flags are compared as whole words, so the order of "pt" and "p" makes no difference.
    if (param.CompareNoCase(u"pt") == 0) {
      m_nShellCommand = FilePrintTo;
    } else if (param.CompareNoCase(u"p") == 0) {
      m_nShellCommand = FilePrint;
    } else if (param.CompareNoCase(u"Unregister") == 0 || param.CompareNoCase(u"Unreg") == 0) {
      m_nShellCommand = AppUnregister;
    } else if (param.CompareNoCase(u"dde") == 0) {
      m_nShellCommand = FileDDE;
    } else if (param.CompareNoCase(u"Embedding") == 0) {
      m_bRunEmbedded = TRUE;
      m_bShowSplash = FALSE;
    } else if (param.CompareNoCase(u"Automation") == 0) {
      m_bRunAutomated = TRUE;
      m_bShowSplash = FALSE;
    }
  } else if (m_strFileName.IsEmpty()) {
    // A plain argument goes to the first empty slot. "-pt a.txt Laser" gives the file a.txt and
    // the printer Laser; without "-pt" before it, Laser is dropped.
    m_strFileName = param;
  } else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty()) {
    m_strPrinterName = param;
  } else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty()) {
    m_strDriverName = param;
  } else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty()) {
    m_strPortName = param;
  }
  // Runs for flags too, so in "a.txt -x" the unknown last flag still turns the command into
  // FileOpen.
  ParseLast(isLast);
}

void CCommandLineInfo::ParseLast(BOOL isLast) {
  // Only the default FileNew is replaced: "-p a.txt" stays FilePrint.
  if (isLast && m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) m_nShellCommand = FileOpen;
}

void CCommandLineInfo::ParseCommandLine(const std::vector<std::string>& arguments) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool leader = !argument.empty() && (argument[0] == '/' || argument[0] == '-');
    const CString word = CString::FromUtf8(leader ? argument.substr(1) : argument);
    // "/home/a.txt" yields the word "home/a.txt", which is no known flag, so the whole argument is
    // passed on as a plain one. "-x" is a flag even when unknown.
    const bool flag = leader && (argument[0] == '-' || IsKnownFlag(word));
    ParseParam(flag ? word : CString::FromUtf8(argument), flag, i + 1 == arguments.size());
  }
}

bool CCommandLineInfo::IsKnownFlag(const CString& flag) const {
  // A flag that ParseParam handles but this list lacks would work after "-" only; after "/" it
  // would be taken as a file name.
  for (const char16_t* known : {u"p", u"pt", u"dde", u"Unregister", u"Unreg", u"Embedding", u"Automation"})
    if (flag.CompareNoCase(known) == 0) return true;
  return false;
}

}  // inline namespace marvek_platform
