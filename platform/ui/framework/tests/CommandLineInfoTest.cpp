// The framework's command line: flags after "-" (after "/" when they are known, as an absolute
// path begins with "/"), the file name and the shell command.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/ui/framework/CommandLineInfo.h"

namespace {

TEST(CommandLineInfoTest, FlagsFileNameAndShellCommand) {
  struct Case {
    std::vector<std::string> arguments;
    CCommandLineInfo::Shell shell;
    const char16_t* file;
    bool embedded, automated;
  };
  // The leader decides how an unknown word is read: "/x" is no known flag and so becomes a file
  // name, while "-X" is still a flag and is ignored. Known flags match in any letter case, and of
  // two file names the first one stays.
  const Case cases[] = {
      {{}, CCommandLineInfo::FileNew, u"", false, false},
      {{"site.csd"}, CCommandLineInfo::FileOpen, u"site.csd", false, false},
      {{"/srv/data/site.csd"}, CCommandLineInfo::FileOpen, u"/srv/data/site.csd", false, false},
      {{"/x"}, CCommandLineInfo::FileOpen, u"/x", false, false},
      {{"-X"}, CCommandLineInfo::FileNew, u"", false, false},
      {{"/p", "site.csd"}, CCommandLineInfo::FilePrint, u"site.csd", false, false},
      {{"-DDE"}, CCommandLineInfo::FileDDE, u"", false, false},
      {{"/Unregister"}, CCommandLineInfo::AppUnregister, u"", false, false},
      {{"-unreg"}, CCommandLineInfo::AppUnregister, u"", false, false},
      {{"/Embedding"}, CCommandLineInfo::FileNew, u"", true, false},
      {{"-AUTOMATION", "a.csd"}, CCommandLineInfo::FileOpen, u"a.csd", false, true},
      {{"a.csd", "b.csd"}, CCommandLineInfo::FileOpen, u"a.csd", false, false},
  };
  for (const Case& c : cases) {
    // The empty argument list needs its own label, as front() on an empty vector is undefined.
    SCOPED_TRACE(c.arguments.empty() ? std::string("(none)") : c.arguments.front());
    CCommandLineInfo info;
    info.ParseCommandLine(c.arguments);
    EXPECT_EQ(info.m_nShellCommand, c.shell);
    EXPECT_EQ(info.m_strFileName, c.file);
    EXPECT_EQ(info.m_bRunEmbedded != FALSE, c.embedded);
    EXPECT_EQ(info.m_bRunAutomated != FALSE, c.automated);
    // The splash screen is expected only when the program was started neither embedded nor
    // automated.
    EXPECT_EQ(info.m_bShowSplash != FALSE, !c.embedded && !c.automated);
  }
}

TEST(CommandLineInfoTest, PrintToTakesThePrinterDriverAndPortAfterTheFile) {
  CCommandLineInfo info;
  // The words after the flag fill file, printer, driver and port in that order; "extra" comes when
  // all four are taken and must not overwrite any of them.
  info.ParseCommandLine({"/pt", "site.csd", "Plotter", "driver", "LPT1", "extra"});
  EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FilePrintTo);
  EXPECT_EQ(info.m_strFileName, u"site.csd");
  EXPECT_EQ(info.m_strPrinterName, u"Plotter");
  EXPECT_EQ(info.m_strDriverName, u"driver");
  EXPECT_EQ(info.m_strPortName, u"LPT1");
}

// A program's own flags: known after "/" too, the rest to the framework.
class OwnFlags : public CCommandLineInfo {
 public:
  void ParseParam(const CString& param, BOOL isFlag, BOOL isLast) override {
    // The program's flag is consumed here; everything else must reach the base class, or the file
    // name below would never be stored.
    if (isFlag && param.CompareNoCase(u"SETUP") == 0) setup = true;
    else CCommandLineInfo::ParseParam(param, isFlag, isLast);
  }
  bool IsKnownFlag(const CString& flag) const override {
    // This is what makes "/setup" a flag: without it the word would be taken for a path, as "/x"
    // is in the first test. Asking the base class as well keeps the framework's own flags known
    // after "/".
    return flag.CompareNoCase(u"SETUP") == 0 || CCommandLineInfo::IsKnownFlag(flag);
  }
  bool setup = false;
};

TEST(CommandLineInfoTest, AProgramAddsItsOwnFlags) {
  OwnFlags info;
  info.ParseCommandLine({"/setup", "/srv/new.csd"});
  EXPECT_TRUE(info.setup);
  EXPECT_EQ(info.m_strFileName, u"/srv/new.csd");
  // A fresh object, since `setup` is already true in the first one.
  OwnFlags word;
  word.ParseCommandLine({"SETUP"});
  EXPECT_FALSE(word.setup) << "without a leader it is a file name";
  EXPECT_EQ(word.m_strFileName, u"SETUP");
}

}  // namespace
