// The paged text viewer filled on its worker thread, the work report's headings and pages, the
// pop-up menu's deferred instrument key, and the text exchange of the small prompts.

#include "app/ui/dialogs/TextViewers.h"

#include <gmock/gmock.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "app/foundation/util/AppBasics.h"
#include "app/ui/InstrumentHooks.h"
#include "app/ui/controls/ItemTextBox.h"
#include "platform/core/system/Power.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace marvek::ui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The log viewer over a report file of the test's own.
class ReportViewer : public CFSViewLogDlg {
 public:
  explicit ReportViewer(std::filesystem::path report) : m_report(std::move(report)) {}
  // Supplies the viewer's text on the worker thread. The order fixes the page: instructions, then
  // text 5703, then the report's own lines.
  bool FillText() override {
    AddInstructions();
    AddLine(LoadResString(5703));
    AddReport(CString(Utf8ToUtf16(m_report.string()).c_str()));
    return true;
  }

 private:
  // Held by value, because the text is filled in after the constructor has returned, once the
  // dialog runs.
  std::filesystem::path m_report;
};

// Pins the power status for the length of a test, as the viewers are real dialogs, and offers the
// wait and the report file that the tests share.
class TextViewersTest : public marvek::testing::DialogTest {
 protected:
  TextViewersTest() {
    auto power = std::make_unique<ManualPowerProvider>();
    power->status.acLineStatus = 1;
    m_powerBefore = SetPowerProvider(std::move(power));
  }
  ~TextViewersTest() override { SetPowerProvider(std::move(m_powerBefore)); }

  // Waits (in real time, bounded) until the viewer shown now has all its pages: the worker may
  // have closed the first page and not yet the last.
  static CFSViewTextDlg& Filled(DialogDriver& d) {
    // Looks up the object already attached to the window, so the cast reaches the viewer itself
    // and not a temporary wrapper, which could not be cast to it.
    auto* viewer = dynamic_cast<CFSViewTextDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!viewer->IsFilled() && std::chrono::steady_clock::now() < guard) {
      // Messages are handled during the wait, so the dialog stays alive while the worker fills it.
      // After ten seconds the viewer is returned as it stands.
      d.Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Handles what arrived between the last round and the moment the viewer was seen as filled, so
    // that the buttons and text are up to date.
    d.Pump();
    return *viewer;
  }

  static std::filesystem::path WriteReport(const std::string& name, const std::string& lines) {
    const auto path = marvek::testing::TempDir() / name;
    // Binary mode keeps each \r\n as written. The stream is a temporary, so the file is closed and
    // complete before the path is returned.
    std::ofstream(path, std::ios::binary) << lines;
    return path;
  }

 private:
  std::unique_ptr<PowerProvider> m_powerBefore;
};

TEST_F(TextViewersTest, ALongReportIsPagedOnlyAtGroupHeadings) {
  std::string report;
  // Three parts split by tabs: group, name and value. All 250 lines share the group Points, so
  // there is no heading inside them at which a page could end.
  for (int i = 0; i < 250; ++i) report += "Points\tPT" + std::to_string(i) + "\t" + std::to_string(i) + ".000\r\n";
  report += "Stakeout\tPT1\t0.010\r\nStakeout\tPT2\t0.020\r\n";
  report += "a plain line\r\n";
  ReportViewer viewer(WriteReport("report.txt", report));
  std::vector<int> shown;
  CString first, second;
  bool nextEnabled = false, previousEnabled = true;
  driver.Then([&](DialogDriver& d) {
          CFSViewTextDlg& v = Filled(d);
          // The second page begins where the group changes to Stakeout. The plain line after it
          // has no group and starts no page.
          ASSERT_EQ(v.Pages().GetSize(), 2);  // 250 lines of one group stay on one page
          first = v.Pages()[0];
          second = v.Pages()[1];
          // Button states are read before the tap, while page 0 is still shown: there is no way
          // back from it, but there is a way on.
          previousEnabled = d.Enabled(1002);
          nextEnabled = d.Enabled(1117);
          shown.push_back(v.CurrentPage());
          d.Tap(1117);
        })
      .Then([&](DialogDriver& d) {
        shown.push_back(dynamic_cast<CFSViewTextDlg*>(CWnd::FromHandlePermanent(d.Dialog()))->CurrentPage());
        // On the last page 1889 is off, and 1888 leads back to page 0.
        EXPECT_FALSE(d.Enabled(1889));
        d.Tap(1888);
      })
      .Then([&](DialogDriver& d) {
        shown.push_back(dynamic_cast<CFSViewTextDlg*>(CWnd::FromHandlePermanent(d.Dialog()))->CurrentPage());
        d.Press(VK_ESCAPE);
      });
  EXPECT_EQ(RunDialog(viewer), IDCANCEL);
  EXPECT_THAT(shown, ElementsAre(0, 1, 0));
  EXPECT_FALSE(previousEnabled);
  EXPECT_TRUE(nextEnabled);
  // The group name is written once and underlined, and each line then gives name, colon, two
  // blanks and value: "Points\tPT0\t0.000" becomes "PT0:  0.000".
  EXPECT_THAT(first.ToUtf8(), HasSubstr("Points\r\n=======================\r\nPT0:  0.000\r\n"));
  EXPECT_THAT(first.ToUtf8(), HasSubstr("PT249:  249.000\r\n"));
  EXPECT_EQ(second.Left(8), CString(u"Stakeout"));
  EXPECT_THAT(second.ToUtf8(), HasSubstr("PT1:  0.010\r\nPT2:  0.020\r\na plain line\r\n\r\n"));
}

TEST_F(TextViewersTest, AMissingReportIsSaidAndTheViewerStillOpens) {
  // No file of this name is written, so the viewer has to put its own message on the page.
  ReportViewer viewer(marvek::testing::TempDir() / "none.txt");
  CString page;
  driver.Then([&](DialogDriver& d) {
    page = Filled(d).Pages()[0];
    EXPECT_EQ(d.Text(1136), page);
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(viewer), IDCANCEL);
  EXPECT_THAT(page.ToUtf8(), HasSubstr(LoadResString(5704).ToUtf8()));
  EXPECT_THAT(page.ToUtf8(), HasSubstr(LoadResString(5702).ToUtf8()));  // no instructions without a document
}

TEST_F(TextViewersTest, ReportLinesWithoutTabsHaveNoHeadings) {
  ReportViewer viewer(WriteReport("plain.txt", "first\r\nsecond\r\n"));
  CString page;
  driver.Then([&](DialogDriver& d) {
    page = Filled(d).Pages()[0];
    d.Press(VK_ESCAPE);
  });
  RunDialog(viewer);
  // Text 5703 is followed directly by the lines as they stand in the file, with no heading
  // between, and the page ends in an empty line.
  EXPECT_THAT(page.ToUtf8(), HasSubstr(LoadResString(5703).ToUtf8() + "\r\nfirst\r\nsecond\r\n\r\n"));
  EXPECT_EQ(page.Find(u"===="), -1);
}

TEST_F(TextViewersTest, TextViewerScreenshot) {
  SetTestFontMode(false);  // the picture is for people
  std::string report;
  for (int i = 1; i <= 12; ++i) report += "Topo\tPT" + std::to_string(i) + "\t" + std::to_string(100 + i) + ".250 m\r\n";
  ReportViewer viewer(WriteReport("shot.txt", report));
  driver.Then([&](DialogDriver& d) {
    // Waits for the worker, so that the picture holds the finished page.
    Filled(d);
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    const auto path = (dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / "text-viewer.png";
    EXPECT_TRUE(d.Screenshot(path));
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(viewer), IDCANCEL);
}

// ---- the pop-up menu ----

class EventHooks : public InstrumentHooks {
 public:
  // Stands in for the instrument: the test sets the connection by hand and reads back the events
  // that were fired.
  bool HasTsConnection() override { return connected; }
  void FireTsEvent(TSConnection* connection, int event, std::intptr_t value) override {
    (void)connection;
    events.emplace_back(event, value);
  }
  bool connected = false;
  std::vector<std::pair<int, std::intptr_t>> events;
};

TEST_F(TextViewersTest, DestroyingAMenuFiresTheDeferredKeyOnlyWithATotalStation) {
  EventHooks hooks;
  // The hooks are a local handed over by pointer, so the earlier ones must be put back before this
  // function returns.
  InstrumentHooks* before = SetInstrumentHooks(&hooks);
  // All four combinations; the event is due only when the key is deferred and a station is
  // connected.
  struct Case {
    bool deferred, connected;
    std::size_t events;
  } cases[] = {{false, false, 0}, {true, false, 0}, {false, true, 0}, {true, true, 1}};
  for (const Case& c : cases) {
    hooks.events.clear();
    hooks.connected = c.connected;
    SetDeferredKeyFlag(c.deferred);
    // Never run as a dialog; it serves as the menu's owner, whose open flag is watched.
    CFSDialog owner(CFSHelpTextDlg::kTemplateId);
    {
      // The inner block ends the menu's life before the checks below, which need its destructor to
      // have run.
      CFSMenu menu(&owner);
      menu.CreatePopup();
      EXPECT_EQ(owner.m_menuOpen, 1);
      menu.AppendItem(true, 40, u"Zoom");
      menu.AppendItem(false, 41, u"Pan");
      EXPECT_EQ(menu.GetMenuItemCount(), 2u);
      menu.DestroyMenu();
      EXPECT_EQ(owner.m_menuOpen, 1);  // the flag goes with the object
    }
    EXPECT_EQ(owner.m_menuOpen, 0);
    // Counted after both DestroyMenu and the destructor, so a count of 1 also rules out the event
    // being fired twice.
    EXPECT_EQ(hooks.events.size(), c.events) << c.deferred << c.connected;
    if (c.events) {
      EXPECT_EQ(hooks.events[0], std::make_pair(8, std::intptr_t{0}));
    }
    EXPECT_EQ(DeferredKeyFlag(), c.deferred);  // the menu does not clear it
  }
  SetDeferredKeyFlag(false);
  SetInstrumentHooks(before);
}

// ---- prompts ----

TEST_F(TextViewersTest, TheEntryPromptExchangesPlainTexts) {
  CFSEnterItemDlg dialog;
  // Prompt and item are set before the dialog runs, because they are copied into its controls as
  // it opens.
  dialog.m_prompt = u"Point name:";
  dialog.m_item = u"PT1";
  CString trimmed;
  driver.Then([&](DialogDriver& d) {
    EXPECT_EQ(d.Text(1007), CString(u"Point name:"));
    EXPECT_EQ(d.Text(2533), CString(u"PT1"));
    ::SetWindowText(d.Control(2533), u"  PT 7  ");
    // A second exchange in the saving direction, made by hand while the dialog is still open, so
    // that both ways of reading are tried on the same field.
    CDataExchange dx(CWnd::FromHandle(d.Dialog()), TRUE);
    DDX_TrimmedText(&dx, 2533, trimmed);
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(dialog.m_item, CString(u"  PT 7  "));  // the plain exchange keeps every blank
  EXPECT_EQ(trimmed, CString(u"PT 7"));
}

}  // namespace
}  // namespace marvek::ui::testing

namespace marvek::ui::testing {
namespace {

// A small dialog of the test's own, number 901, with a Static 1007 for the prompt and a ListBox
// 1081 for the entries; the tests below use these numbers.
constexpr char kListLayout[] =
    "dialog\t901\t-\t0x80C80000\t0\t0\t318\t214\t0\n"
    "control\t1007\tStatic\t0x10000000\t10\t4\t298\t16\t0\n"
    "control\t1081\tListBox\t0x10810001\t10\t24\t298\t120\t0\n"
    "end\n";

class ListSelectionTest : public TextViewersTest {
 protected:
  // SetDialogResources is given a bare pointer, so the member keeps the layouts alive for the
  // length of the test.
  ListSelectionTest() : m_layouts(marvek::testing::LanguageFileOf(kListLayout)) { SetDialogResources(m_layouts.get()); }

 private:
  std::shared_ptr<const LanguageFile> m_layouts;
};

TEST_F(ListSelectionTest, NothingChosenIsSaidAndAPreselectedEntryIsChosen) {
  CFSListSelectionDlg picker(901);
  picker.m_prompt = u"Receiver:";
  for (const char16_t* name : {u"Rover 1", u"Rover 2", u"Base"}) picker.m_entries.Add(name);
  // Enter without a choice brings up a message box; once that is answered the picker must still be
  // open, since the next step makes the choice there.
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); })
      .AnswerMessageBoxes({IDOK})
      .Then([](DialogDriver& d) {
        EXPECT_EQ(d.Selection(1081), -1);
        ::SendMessage(d.Control(1081), LB_SETCURSEL, 2, 0);
        d.Press(VK_RETURN);
      });
  EXPECT_EQ(RunDialog(picker), IDOK);
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(LoadResString(5638)));
  // Counted from zero: Base is the third entry.
  EXPECT_EQ(picker.m_selectedIndex, 2);
  EXPECT_EQ(picker.m_selectedText, CString(u"Base"));

  CFSListSelectionDlg again(901);
  for (const char16_t* name : {u"Rover 1", u"Rover 2", u"Base"}) again.m_entries.Add(name);
  again.m_selectedText = u"rover 2";  // found ignoring case
  driver.Then([](DialogDriver& d) {
    EXPECT_EQ(d.Selection(1081), 1);
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(again), IDOK);
  // The text given beforehand is replaced by the entry's own spelling: "rover 2" goes in and
  // "Rover 2" comes out.
  EXPECT_EQ(again.m_selectedText, CString(u"Rover 2"));
}

TEST_F(ListSelectionTest, AGreyedMenuItemCannotBeChosen) {
  CFSDialog owner(901);
  std::vector<UINT> chosen;
  driver.Then([&](DialogDriver& d) {
    // The greyed item at position 1 is tried first, then the live one at 0, each on a new menu.
    for (int position : {1, 0}) {
      CFSMenu menu(&owner);
      menu.CreatePopup();
      menu.AppendItem(true, 40, u"Zoom in");
      menu.AppendItem(false, 41, u"Pan");
      DialogDriver picker;  // taps the item while the menu's own loop runs
      // A tap on the greyed item leaves the menu open, so Esc is needed to end its loop.
      picker.Then([position](DialogDriver& p) { p.TapMenuItem(position); })
          .Then([](DialogDriver& p) { p.Press(VK_ESCAPE); });
      // TPM_RETURNCMD makes the call return the chosen item's number, or 0 when the menu closes
      // without a choice.
      chosen.push_back(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 20, 40, &owner));
    }
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(owner), IDCANCEL);
  EXPECT_THAT(chosen, ElementsAre(0u, 40u));  // the greyed item gives nothing
}

}  // namespace
}  // namespace marvek::ui::testing

namespace marvek::ui::testing {
namespace {

TEST_F(TextViewersTest, TheReportBoxFillsTheSpaceBetweenTheBars) {
  CFSReportTextDlg report;
  driver.Then([&](DialogDriver& d) {
    HWND box = d.Control(CFSReportTextDlg::kBoxId);
    ASSERT_NE(box, nullptr);
    // The box's rectangle is turned from screen to dialog coordinates one corner at a time, a RECT
    // being laid out as two points.
    RECT r{}, client{};
    ::GetWindowRect(box, &r);
    ::ScreenToClient(d.Dialog(), reinterpret_cast<POINT*>(&r));
    ::ScreenToClient(d.Dialog(), reinterpret_cast<POINT*>(&r) + 1);
    ::GetClientRect(d.Dialog(), &client);
    // Ten pixels are left free at the left and 26 each above and below. A client area of 318 by
    // 214 would give the rectangle 10, 26, 318, 188.
    EXPECT_EQ(CRect(r), CRect(10, 26, client.right, client.bottom - 26));
    // The group comes first because items are added under the number it returns.
    const int group = report.Box().AddGroup(u"Check shot", CString());
    report.Box().AddItem(group, u"dN", u"0.004");
    report.RefreshReport();
    EXPECT_GT(report.Box().ContentHeight(), 0);
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(report), IDOK);
}

}  // namespace
}  // namespace marvek::ui::testing

namespace marvek::ui::testing {
namespace {

// Is never opened, so no worker runs and the tests append lines directly; FillText exists only
// because a viewer must supply it.
class CountingViewer : public CFSViewTextDlg {
 public:
  bool FillText() override { return true; }
};

TEST(ViewTextLines, EveryAppendedLineCountsAndPagesCloseOnlyWhenAsked) {
  CountingViewer viewer;
  viewer.AppendLine(u"first");
  viewer.AppendLine(CString());  // an empty line counts as well
  EXPECT_EQ(viewer.LineCount(), 2);
  // A line end is added to each line, so "first" and an empty line give \r\n twice in a row.
  EXPECT_EQ(viewer.PageBeingFilled(), CString(u"first\r\n\r\n"));
  // The two lines above and these 148 make 150, enough for ClosePageIfFull to close the page, but
  // appending alone must not do so.
  for (int i = 0; i < 148; ++i) viewer.AppendLine(u"x");
  EXPECT_EQ(viewer.LineCount(), 150);  // no limit while appending
  EXPECT_EQ(viewer.Pages().GetSize(), 0);
  viewer.ClosePageIfFull();
  EXPECT_EQ(viewer.Pages().GetSize(), 1);
  // Closing a page starts the count again, so the next line belongs to a new, nearly empty page.
  EXPECT_EQ(viewer.LineCount(), 0);
  viewer.AppendLine(u"y");
  viewer.ClosePageIfFull();  // 1 line: stays open
  EXPECT_EQ(viewer.Pages().GetSize(), 1);
}

TEST(ViewTextLines, AnEmptyLineIsALineAndAppendingNeverStartsAPage) {
  CountingViewer empty;
  empty.AppendLine(CString());
  EXPECT_EQ(empty.PageBeingFilled(), CString(u"\r\n"));
  EXPECT_EQ(empty.LineCount(), 1);

  CountingViewer many;
  for (int i = 0; i < 250; ++i) many.AppendLine(u"ab");
  EXPECT_EQ(many.LineCount(), 250);
  EXPECT_EQ(many.Pages().GetSize(), 0);
  // Two letters and the line end make 4 characters a line, 1000 in all on the one open page.
  EXPECT_EQ(many.PageBeingFilled().GetLength(), 250 * 4);
}

}  // namespace
}  // namespace marvek::ui::testing
