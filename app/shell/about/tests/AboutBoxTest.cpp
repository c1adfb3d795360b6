// The about box: the files of page 1 as a program folder holds them (a library missing, one that
// does not load), the two pages turned by a tap on the picture, the system information from the
// title bar's button, and screenshots of both pages.

#include "app/shell/about/AboutBox.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/foundation/util/AppBasics.h"
#include "app/shell/about/SystemInfo.h"
#include "app/shell/services/FSApp.h"
#include "app/ui/bars/KeyBar.h"
#include "platform/core/files/Paths.h"
#include "platform/core/system/Module.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Fonts.h"

namespace {

namespace fs = std::filesystem;
using marvek::shell::FindProgramFileVersions;
using marvek::shell::FormatProgramFileVersions;
using marvek::shell::InstalledFileVersion;
using marvek::shell::LicenceNotice;
using marvek::ui::DialogDriver;
using ::testing::ElementsAreArray;

// What the build gives every library of ours as its version entry.
const CString kBuildVersion = NormalizeFileVersion(CString::FromUtf8(marvek::ProgramFileVersion()));

// A library with the build's version entry and nothing else (app/shell/about/tests/library).
fs::path VersionedLibrary() { return marvek::testing::BinaryDir() / "bin/about-test-library/libversioned.so"; }

// Builds expected texts from the same resources the dialog uses, so the tests check which text is
// shown with which value, not its wording.
CString Formatted(unsigned textId, const char16_t* value) {
  CString text;
  text.Format(LoadResString(textId).GetString(), value);
  return text;
}

// Joins name and version with one space. An empty version leaves the space at the end, as in
// "Marvek ", which the test of odd files relies on.
std::vector<std::string> Lines(const std::vector<InstalledFileVersion>& files) {
  std::vector<std::string> lines;
  for (const InstalledFileVersion& file : files) lines.push_back(file.name.ToUtf8() + " " + file.version.ToUtf8());
  return lines;
}

class AboutBoxTest : public marvek::testing::DialogTest {
 protected:
  // A program folder with a library of the set under each name given (as the program names it).
  static fs::path ProgramFolderWith(const std::string& name, std::initializer_list<const char*> libraries) {
    // Every name becomes a link to the same versioned library, passed through LinuxModuleName just
    // as the searched code does it: "Roverlink.dll" is created, and looked for, as
    // "libroverlink.so".
    const fs::path folder = marvek::testing::MakeTempSubdir(name);
    for (const char* library : libraries)
      fs::create_symlink(VersionedLibrary(), folder / marvek::LinuxModuleName(library));
    return folder;
  }
  void SetUp() override {
    // Without the test library the links would lead nowhere and each library would count as
    // missing, so the tests are skipped instead of failing misleadingly.
    if (!fs::exists(VersionedLibrary())) GTEST_SKIP() << "not built: " << VersionedLibrary();
  }

  // Alive for the whole of each test, including the one that opens the system information, whose
  // list is filled from the application object.
  CFSApp app;
};

// The first case creates the libraries in exactly the reverse of the listed order, so a result
// that followed creation order would fail. As all links share one target, the names must come from
// the fixed list and not from the loaded file. The second case leaves gaps in the list, the third
// leaves the program alone.
TEST_F(AboutBoxTest, PageOneListsTheFilesThatAreThereInTheirOrder) {
  const std::string build = kBuildVersion.ToUtf8();
  const std::string program = "Marvek " + build;
  const std::string roverlink = "libroverlink.so " + kBuildVersion.ToUtf8();
  const std::string marvekapi = "libmarvekapi.so " + kBuildVersion.ToUtf8();
  const std::string metrica = "libmetrica.so " + kBuildVersion.ToUtf8();
  const struct {
    const char* folder;
    std::initializer_list<const char*> libraries;
    std::vector<std::string> expected;
  } cases[] = {
      {"eight-files",
       {"Metrica.dll", "Ternix.dll", "Sarnic.dll", "designengine.dll", "MarvekApi.dll", "Stationlink.dll", "Roverlink.dll"},
       {program, roverlink, "libstationlink.so " + build, marvekapi, "libdesignengine.so " + build,
        "libsarnic.so " + build, "libternix.so " + build, metrica}},
      {"no-metrica", {"MarvekApi.dll", "Roverlink.dll"}, {program, roverlink, marvekapi}},
      {"none", {}, {program}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const fs::path folder = ProgramFolderWith(c.folder, c.libraries);
    EXPECT_THAT(Lines(FindProgramFileVersions(u"Marvek", kBuildVersion, marvek::PathToCString(folder))),
                ElementsAreArray(c.expected));
  }
}

// The libraries of the set that the build makes lie beside the programs, each with its version
// entry; loaded together with those the test program links, each reports its own.
TEST_F(AboutBoxTest, TheBuiltLibrariesReportTheirVersions) {
  const std::string build = kBuildVersion.ToUtf8();
  // Designengine, Sarnic and Ternix are expected to be absent from this folder. Should the build
  // start to place one of them here with a version entry, its line belongs at its place in the
  // fixed order.
  EXPECT_THAT(Lines(FindProgramFileVersions(u"Marvek", kBuildVersion,
                                            marvek::PathToCString(marvek::testing::BinaryDir() / "bin"))),
              ElementsAreArray({"Marvek " + build, "libroverlink.so " + build, "libstationlink.so " + build,
                                "libmarvekapi.so " + build, "libmetrica.so " + build}));
}

TEST_F(AboutBoxTest, AFileThatIsNoLibraryOrHasNoVersionIsLeftOut) {
  const fs::path folder = marvek::testing::MakeTempSubdir("odd-files");
  // Covers the first reason for leaving a file out: it exists under a library's name, but loading
  // it fails.
  marvek::testing::WriteFile(folder / "libternix.so", "not a library");
  // A library of the system: it loads, but has no version entry of ours.
  const marvek::Module system = marvek::Module::Load("libm.so.6");
  if (!system) GTEST_SKIP() << "libm.so.6 does not load";
  // Covers the second reason: the link loads as a module but yields no version. The module's own
  // path is used because "libm.so.6" is found by the loader's search and is no path to link to.
  fs::create_symlink(system.path(), folder / "libsarnic.so");
  EXPECT_THAT(Lines(FindProgramFileVersions(u"Marvek", CString(), marvek::PathToCString(folder))),
              ElementsAreArray({std::string("Marvek ")}));
}

// Only the first entry is checked, since the libraries that follow depend on what lies beside the
// test program.
TEST_F(AboutBoxTest, TheRunningProgramAlwaysHasItsLine) {
  const std::vector<InstalledFileVersion> files = FindProgramFileVersions();
  ASSERT_FALSE(files.empty());
  EXPECT_EQ(files.front().name, marvek::PathToCString(marvek::ProgramPath().filename()));
  EXPECT_EQ(files.front().version, CString::FromUtf8(marvek::ProgramFileVersion()));
}

TEST_F(AboutBoxTest, TheTextOfPageOne) {
  CString expected = LoadResString(5182);
  for (const char* line : {"Marvek|1.2 Build 3", "libroverlink.so|1.2 Build 3"}) {
    const std::string text(line);
    // For "Marvek|1.2 Build 3" the bar is at 6: characters 0 to 5 are the name, and the version
    // starts at 7.
    const std::size_t bar = text.find('|');
    CString piece;
    piece.Format(LoadResString(5183).GetString(), CString::FromUtf8(text.substr(0, bar)).GetString(),
                 CString::FromUtf8(text.substr(bar + 1)).GetString());
    expected += piece;
  }
  EXPECT_EQ(FormatProgramFileVersions({{u"Marvek", u"1.2 Build 3"}, {u"libroverlink.so", u"1.2 Build 3"}}), expected);
  // The expected text comes from the same resources as the result, so equality alone would not
  // notice a lost line break. This checks that each file really starts on a line of its own.
  EXPECT_NE(expected.Find(u"\r\nlibroverlink.so"), -1);
}

TEST_F(AboutBoxTest, ATapOnThePictureTurnsThePage) {
  const fs::path folder = ProgramFolderWith("dialog", {"Roverlink.dll"});
  CFSAboutBoxDlg dialog;
  // The three fields are set before the dialog runs, because OnInitDialog takes the version and
  // shows page 0 from them.
  dialog.m_programFolder = marvek::PathToCString(folder);
  dialog.m_programName = u"Marvek";
  dialog.m_programVersion = u"1.2 Build 3";
  // The two versions differ on purpose: the program's is the one set above, the library's is read
  // from the linked file.
  const CString pageOne = FormatProgramFileVersions({{u"Marvek", u"1.2 Build 3"}, {u"libroverlink.so", kBuildVersion}});
  std::vector<CString> lower;
  // The steps are queued here and run one after the other inside RunDialog. Each of the first
  // three records the lower text before it acts, so `lower` ends up with page 0, page 1 and page 0
  // again.
  driver.Then([&](DialogDriver& d) {
    auto* self = static_cast<CFSDialog*>(CWnd::FromHandle(d.Dialog()));
    EXPECT_EQ(self->GetWindowTextString(), Formatted(15475, u"Corvane Marvek"));
    EXPECT_EQ(d.Text(CFSAboutBoxDlg::kNameId),
              Formatted(5010, u"Corvane Marvek") + u"\r\n" + Formatted(5012, u"1.2 Build 3"));
    ASSERT_NE(self->GetKeyBar(), nullptr);
    EXPECT_FALSE(self->GetKeyBar()->IsOkKeyShown());
    EXPECT_TRUE(self->GetKeyBar()->IsCancelKeyShown());
    EXPECT_EQ(self->GetKeyBar()->m_pCancelKey->m_text, LoadResString(5027));
    lower.push_back(d.Text(CFSAboutBoxDlg::kLowerTextId));
    d.Tap(CFSAboutBoxDlg::kPictureId);
  });
  driver.Then([&](DialogDriver& d) {
    lower.push_back(d.Text(CFSAboutBoxDlg::kLowerTextId));
    d.Tap(CFSAboutBoxDlg::kPictureId);
  });
  driver.Then([&](DialogDriver& d) {
    lower.push_back(d.Text(CFSAboutBoxDlg::kLowerTextId));
    // If Return closed the box, the Escape of the next step would find no about box to cancel, and
    // the result would not come from the Cancel key.
    d.Press(VK_RETURN);  // no OK key: the box stays
  });
  driver.Then([&](DialogDriver& d) { d.Press(VK_ESCAPE); });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  // The lower text shows its line ends as "\r\n".
  CString pageZero = LoadResString(5802) + u"\r\n" + LicenceNotice(dialog.m_programFolder);
  // Line ends are first reduced to "\n" and then widened, so that a "\r\n" already present does
  // not turn into "\r\r\n". For example "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
  pageZero.Replace(u"\r\n", u"\n");
  pageZero.Replace(u"\n", u"\r\n");
  EXPECT_THAT(lower, ElementsAreArray({pageZero, pageOne, pageZero}));
}

// The program is free software under the GPL, version 3 or later: page 0 says so, with the
// copyright line, the absence of any warranty and where the licence lies, and the build puts the
// licence there, beside the program.
TEST_F(AboutBoxTest, PageZeroShowsTheLicenceNoticeAndWhereTheLicenceIs) {
  const fs::path bin = marvek::testing::BinaryDir() / "bin";
  const std::string notice = LicenceNotice(marvek::PathToCString(bin)).ToUtf8();
  for (const char* part : {"Copyright (C) 2026 the authors of Marvek", "ABSOLUTELY NO WARRANTY",
                           "redistribute it and/or modify it under the GNU General Public License, version 3 or later"})
    EXPECT_NE(notice.find(part), std::string::npos) << part << " in " << notice;
  EXPECT_NE(notice.find((bin / "LICENSE").string()), std::string::npos) << notice;
  // A folder that already ends in a slash must not get a second one: the path becomes
  // "/opt/marvek/LICENSE".
  EXPECT_EQ(LicenceNotice(u"/opt/marvek/").ToUtf8().find("/opt/marvek//"), std::string::npos);
  // Reads the file at the very path the notice names, so the test fails if the build stops putting
  // the licence there.
  const std::string licence = marvek::testing::ReadFile(bin / "LICENSE");
  EXPECT_NE(licence.find("GNU GENERAL PUBLIC LICENSE"), std::string::npos);
  EXPECT_NE(licence.find("Version 3, 29 June 2007"), std::string::npos);
  CFSAboutBoxDlg dialog;
  dialog.m_programFolder = marvek::PathToCString(bin);
  CString shown;
  driver.Then([&](DialogDriver& d) {
    shown = d.Text(CFSAboutBoxDlg::kLowerTextId);
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  CString expected = LicenceNotice(dialog.m_programFolder);
  // One replacement is enough only as long as the notice itself uses bare "\n"; a "\r\n" in it
  // would be doubled here and no longer match.
  expected.Replace(u"\n", u"\r\n");
  // Searched for rather than compared, because page 0 puts text 5802 and a line break before the
  // notice.
  EXPECT_NE(shown.Find(expected), -1) << shown.ToUtf8();
}

TEST_F(AboutBoxTest, TheTitleBarsButtonOpensTheSystemInformation) {
  CFSAboutBoxDlg dialog;
  std::string opened;
  driver.Then([](DialogDriver& d) {
    RECT bar{};
    ::GetClientRect(d.Control(1000), &bar);
    // Taps 10 pixels in from the bar's right edge at half its height, where the button sits;
    // moving or narrowing the button can make this miss.
    d.TapAt(d.Control(1000), bar.right - 10, bar.bottom / 2);
  });
  driver.Then([&](DialogDriver& d) {
    // By this step the driver's current dialog should be the inner one. The dynamic_cast gives
    // null for any other dialog, which is then reported as a readable mismatch instead of being
    // dereferenced.
    auto* shown = dynamic_cast<CFSSystemInfoDlg*>(CWnd::FromHandle(d.Dialog()));
    opened = shown ? shown->GetWindowTextString().ToUtf8() : "<not the system information>";
    // The system information has an OK key and no Cancel key, so Return closes it. Its OnOK writes
    // the warning switch back with the value it was loaded with, as the box was not touched.
    d.Press(VK_RETURN);
  });
  // Runs once the inner dialog is gone and closes the about box itself.
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_EQ(opened, LoadResString(15219).ToUtf8());
}

TEST_F(AboutBoxTest, Screenshot) {
  // All seven libraries are present, so page 1 is captured at its longest.
  const fs::path folder = ProgramFolderWith("screenshot", {"Roverlink.dll", "Stationlink.dll", "MarvekApi.dll",
                                                          "designengine.dll", "Sarnic.dll", "Ternix.dll", "Metrica.dll"});
  marvek::ui::SetTestFontMode(false);
  CFSAboutBoxDlg dialog;
  dialog.m_programFolder = marvek::PathToCString(folder);
  dialog.m_programName = u"Marvek";
  auto shot = [](DialogDriver& d, const char* name) {
    // Handles waiting messages first, so that the picture shows the page after it has been
    // painted.
    d.Pump();
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    // Only the saving is checked, not the picture's content. Without the environment variable the
    // files go to the tests' temporary folder.
    EXPECT_TRUE(d.Screenshot((dir ? fs::path(dir) : marvek::testing::TempDir()) / name));
  };
  driver.Then([&](DialogDriver& d) {
    shot(d, "about-box.png");
    d.Tap(CFSAboutBoxDlg::kPictureId);
  });
  driver.Then([&](DialogDriver& d) {
    shot(d, "about-box-files.png");
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
}

}  // namespace
