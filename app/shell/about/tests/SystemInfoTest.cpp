// The system information: the list with nothing connected, the rows of components that report
// (an old receiver with its warning, a total station that fits, models without a required version
// left out), an item opened and closed by two taps, a tap below an item, the warning switch, and a
// screenshot.

#include "app/shell/about/SystemInfo.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/shell/services/FSApp.h"
#include "app/ui/bars/KeyBar.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Fonts.h"

namespace {

namespace fs = std::filesystem;
using marvek::ui::DialogDriver;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A handler that reports what the test gives it.
class ScriptedHandler : public CVersionHandler {
 public:
  // A handler without properties takes the default empty list, so its GetProperties returns false
  // and its row has nothing to open.
  ScriptedHandler(int kind, const char16_t* name, const char16_t* version, const char16_t* required, bool fits,
                  std::vector<CSystemProperty> properties = {})
      : m_kind(kind), m_name(name), m_version(version), m_required(required), m_fits(fits),
        m_properties(std::move(properties)) {}
  // The return value says whether the version fits. With false, as for KVN612 at 4.05 against
  // 4.11, the tests expect a warning row below the item.
  bool GetVersionInfo(CString& name, CString& version, CString& required) override {
    name = m_name;
    version = m_version;
    required = m_required;
    return m_fits;
  }
  int GetKind() override { return m_kind; }
  // The properties are appended to the caller's array, and the result tells whether that array
  // holds anything afterwards.
  bool GetProperties(CArray<CSystemProperty>& properties) override {
    for (const CSystemProperty& property : m_properties) properties.Add(property);
    return !properties.IsEmpty();
  }

 private:
  int m_kind;
  CString m_name, m_version, m_required;
  bool m_fits;
  std::vector<CSystemProperty> m_properties;
};

// Binary mode keeps the file's bytes as they are, line ends included. A file that can't be opened
// reads as an empty string, so a search in it fails the test instead of throwing.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The expected warning comes from the string resource rather than from a literal, so the
// comparison does not depend on the wording or language of the text.
CString Required(const char16_t* version) {
  CString text;
  text.Format(LoadResString(6888).GetString(), version);
  return text;
}

// Each row as "<first column>|<second column>|<image of column 0>|<image of column 1>|<item>".
std::vector<std::string> Rows(CFSSystemInfoListCtrl& list) {
  // An item that is closed reads "KVN612|4.05|0|-1|0": image 0 in the first column, no image (-1)
  // in the second, item 0. Property and warning rows belong to no item of their own and end in -1.
  std::vector<std::string> rows;
  for (int row = 0; row < list.GetItemCount(); ++row)
    rows.push_back(list.GetItemText(row, 0).ToUtf8() + "|" + list.GetItemText(row, 1).ToUtf8() + "|" +
                   std::to_string(list.RowImage(row, 0)) + "|" + std::to_string(list.RowImage(row, 1)) + "|" +
                   std::to_string(list.RowItem(row)));
  return rows;
}

// Gives null when the dialog on screen is of another class.
CFSSystemInfoDlg* Shown(DialogDriver& d) { return dynamic_cast<CFSSystemInfoDlg*>(CWnd::FromHandle(d.Dialog())); }

// Taps the middle of a row's first column.
void TapRow(DialogDriver& d, CFSSystemInfoListCtrl& list, int row) {
  // The rectangle spans the whole row, so the x position is taken from the width of column 0 and
  // not from the middle of the rectangle. A failed assertion here leaves this helper, not the step
  // that called it.
  RECT r{};
  ASSERT_TRUE(list.GetItemRect(row, &r, LVIR_BOUNDS)) << row;
  d.TapAt(list.GetSafeHwnd(), r.left + list.GetColumnWidth(0) / 2, (r.top + r.bottom) / 2);
}

// The tests queue their steps with driver.Then and then call RunDialog, which works through them
// while the dialog is open. Steps must therefore be queued before RunDialog, and the locals they
// capture by reference are checked after it returns.
class SystemInfoTest : public marvek::testing::DialogTest {
 protected:
  // The settings are global, so they are reset before loading. The file must be written first,
  // because loading reads it and the switch test later looks for the saved value in the same file.
  SystemInfoTest() {
    ResetAllSitesSettings();
    marvek::testing::WriteFile(m_file, "[Units]\r\nDefaultDistance=0\r\n");
    LoadAllSitesSettings(marvek::PathToCString(m_file));
  }
  // Closes the settings file and puts the global settings back, so that values changed by one test
  // do not reach the next.
  ~SystemInfoTest() override {
    CloseAllSitesFile();
    ResetAllSitesSettings();
  }
  // An outdated receiver with its serial number, a total station that fits, a receiver radio of a
  // model the program knows no minimum for and a total-station radio without a version.
  void AddComponents() {
    // The version 4.05 is below the required 4.11 and the handler says so by returning false. It
    // is the one handler here with a property, so its item is the one that can open.
    app.AddVersionHandler(std::make_unique<ScriptedHandler>(
        2, u"KVN612", u"4.05", u"4.11", false, std::vector<CSystemProperty>{{u"Serial number", u"5421K00317"}}));
    // Has both versions and fits, so it gets a row without a warning and becomes item 1.
    app.AddVersionHandler(std::make_unique<ScriptedHandler>(3, u"KRX", u"463-03.09", u"463-03.08", true));
    // The empty required version keeps this component out of the list.
    app.AddVersionHandler(std::make_unique<ScriptedHandler>(4, u"Unknown", u"2.10", u"", true));
    // Here the reported version is the empty one, which leaves the component out as well.
    app.AddVersionHandler(std::make_unique<ScriptedHandler>(5, u"Sorvan", u"", u"418-06.04", true));
  }

  fs::path m_file = marvek::testing::TempDir() / "AllSites.ini";
  // A fresh application object for each test, so handlers added in one test are gone in the next.
  CFSApp app;
};

TEST_F(SystemInfoTest, WithNothingConnectedTheListIsEmpty) {
  // The placeholder makes the check for an empty list fail if the step never ran.
  std::vector<std::string> rows{"<not run>"};
  CFSSystemInfoDlg dialog;
  driver.Then([&](DialogDriver& d) {
    CFSSystemInfoDlg* shown = Shown(d);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetWindowTextString(), LoadResString(15219));
    ASSERT_NE(shown->GetKeyBar(), nullptr);
    EXPECT_FALSE(shown->GetKeyBar()->IsCancelKeyShown());
    rows = Rows(shown->m_list);
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_THAT(rows, IsEmpty());
  // The count is read from the dialog object after it has closed, so it must still be answerable
  // without a window.
  EXPECT_EQ(dialog.m_list.GetItemCountOfComponents(), 0);
}

TEST_F(SystemInfoTest, ComponentsThatReportBothVersionsHaveARow) {
  AddComponents();
  std::vector<std::string> rows;
  CFSSystemInfoDlg dialog;
  driver.Then([&](DialogDriver& d) {
    rows = Rows(Shown(d)->m_list);
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  // Four handlers give three rows: item 0, its warning with an empty first column and image 2 in
  // the second, and item 1. The last two handlers lack one of the versions and have no row.
  EXPECT_THAT(rows, ElementsAre("KVN612|4.05|0|-1|0", "|" + Required(u"4.11").ToUtf8() + "|-1|2|-1", "KRX|463-03.09|1|-1|1"));
}

TEST_F(SystemInfoTest, TappingAnItemTwiceOpensAndClosesIt) {
  AddComponents();
  std::vector<std::vector<std::string>> seen;
  std::vector<int> selected;
  CFSSystemInfoDlg dialog;
  // Takes the rows and the selection before the next tap, so a snapshot shows the effect of the
  // tap made in the step before.
  auto record = [&](DialogDriver& d) {
    seen.push_back(Rows(Shown(d)->m_list));
    selected.push_back(d.Selection(CFSSystemInfoDlg::kListId));
  };
  driver.Then([&](DialogDriver& d) { TapRow(d, Shown(d)->m_list, 0); });
  driver.Then([&](DialogDriver& d) {
    record(d);
    TapRow(d, Shown(d)->m_list, 1);  // the property: nothing happens
  });
  driver.Then([&](DialogDriver& d) {
    record(d);
    TapRow(d, Shown(d)->m_list, 2);  // the warning line: nothing happens
  });
  driver.Then([&](DialogDriver& d) {
    record(d);
    TapRow(d, Shown(d)->m_list, 0);
  });
  driver.Then([&](DialogDriver& d) {
    record(d);
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  const std::string warning = "|" + Required(u"4.11").ToUtf8() + "|-1|2|-1";
  // Opening changes the item's image from 0 to 1 and puts the property between the item and its
  // warning. The warning thereby moves from row 1 to row 2 and KRX from row 2 to row 3.
  const std::vector<std::string> open{"KVN612|4.05|1|-1|0", "Serial number|5421K00317|-1|-1|-1", warning,
                                      "KRX|463-03.09|1|-1|1"};
  const std::vector<std::string> closed{"KVN612|4.05|0|-1|0", warning, "KRX|463-03.09|1|-1|1"};
  // The snapshots follow the taps on the item, the property, the warning and the item again. Just
  // the last one changes the open list.
  EXPECT_THAT(seen, ElementsAre(open, open, open, closed));
  // Taps on rows 1 and 2 do not move the selection away from the item in row 0.
  EXPECT_THAT(selected, ElementsAre(0, 0, 0, 0));
}

TEST_F(SystemInfoTest, ATapOnAnItemWithoutPropertiesOnlySelectsIt) {
  AddComponents();
  std::vector<std::string> rows;
  // Starts at a value that can be neither a row nor -1, so a step that did not run is noticed.
  int selected = -2;
  CFSSystemInfoDlg dialog;
  // With the first item closed, row 2 is KRX, after KVN612 and its warning.
  driver.Then([&](DialogDriver& d) { TapRow(d, Shown(d)->m_list, 2); });
  driver.Then([&](DialogDriver& d) {
    rows = Rows(Shown(d)->m_list);
    selected = d.Selection(CFSSystemInfoDlg::kListId);
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_THAT(rows, ElementsAre("KVN612|4.05|0|-1|0", "|" + Required(u"4.11").ToUtf8() + "|-1|2|-1", "KRX|463-03.09|1|-1|1"));
  // The selection counts rows, not items: KRX is item 1 but stands in row 2.
  EXPECT_EQ(selected, 2);
}

TEST_F(SystemInfoTest, TheSwitchIsTheInverseOfTheSettingAndWrittenAtOnce) {
  // The third case changes nothing in the dialog, yet the file still holds ShowWarning=1 from the
  // second case. Finding ShowWarning=0 afterwards shows that the value is written without a tap
  // too.
  const struct {
    bool showBefore;
    bool tap;
    bool showAfter;
    const char* written;
  } cases[] = {
      {true, true, false, "ShowWarning=0"},
      {false, true, true, "ShowWarning=1"},
      {false, false, false, "ShowWarning=0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    gAllSites.VersionCheck.ShowWarning = c.showBefore;
    int shownCheck = -1;
    CFSSystemInfoDlg dialog;
    driver.Then([&](DialogDriver& d) {
      shownCheck = d.Check(CFSSystemInfoDlg::kNoWarningCheck);
      if (c.tap) d.Tap(CFSSystemInfoDlg::kNoWarningCheck);
      d.Press(VK_RETURN);
    });
    EXPECT_EQ(RunDialog(dialog), IDOK);
    // The switch turns the warning off, so it is ticked when the setting is false.
    EXPECT_EQ(shownCheck, c.showBefore ? BST_UNCHECKED : BST_CHECKED);
    EXPECT_EQ(gAllSites.VersionCheck.ShowWarning, c.showAfter);
    // The settings file is not closed until the fixture is destroyed, so the value must have
    // reached the disk by the time the dialog ends.
    EXPECT_NE(Read(m_file).find(c.written), std::string::npos) << Read(m_file);
  }
}

TEST_F(SystemInfoTest, Screenshot) {
  marvek::ui::SetTestFontMode(false);
  AddComponents();
  CFSSystemInfoDlg dialog;
  driver.Then([&](DialogDriver& d) { TapRow(d, Shown(d)->m_list, 0); });
  driver.Then([](DialogDriver& d) {
    d.Pump();
    // The environment variable chooses the folder for the picture; without it the picture goes to
    // the test's temporary folder.
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    EXPECT_TRUE(d.Screenshot((dir ? fs::path(dir) : marvek::testing::TempDir()) / "system-information.png"));
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
}

}  // namespace
