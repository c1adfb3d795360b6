// The basic mode's internal work order as scenarios over a temporary data root: the site list and
// the menus scripted, the operator switch recorded.

#include "app/sitewizards/BasicModeWorkOrder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <filesystem>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/BasicModeWorkOrder.h"
#include "app/foundation/util/AppBasics.h"
#include "app/sitewizards/tests/WizardTestSupport.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "platform/core/files/Paths.h"

namespace {

namespace fs = std::filesystem;
using marvek::testing::ReadFile;
using marvek::testing::WriteFile;
using marvek::ui::DialogDriver;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// The internal work order's folder name, which is also the start of its record and report file
// names and the value the tests store in LastOpenBasicWO.
constexpr char kBasic[] = "Basic Mode Internal WO";

// The operator dialog: each switch takes the next user mode of its script (the mode stays when
// the script is empty) and answers whether anything changed.
class RecordingSwitch : public marvek::BasicModeServices {
 public:
  explicit RecordingSwitch(marvek::testing::FakeSiteDialogServices& services) : m_services(services) {
    // The services found here are put back by the destructor, so no later test meets this scripted
    // switch.
    m_previous = marvek::SetBasicModeServices(this);
  }
  ~RecordingSwitch() override { marvek::SetBasicModeServices(m_previous); }
  bool SwitchOperator() override {
    ++switches;
    // With an empty script the answer is `changes`. A scripted mode answers true even when it
    // equals the current one, as {1} does in user mode 1.
    if (modes.empty()) return changes;
    m_services.userMode = modes.front();
    modes.pop_front();
    return true;
  }

  std::deque<int> modes;
  bool changes = false;
  int switches = 0;

 private:
  marvek::testing::FakeSiteDialogServices& m_services;
  marvek::BasicModeServices* m_previous = nullptr;
};

// The remembered site and work order live in the global gAllSites, so they are emptied before and
// after each test to keep one scenario from steering the next. User mode 1 is the starting point
// because it accepts a site without a coordinate system; tests that need the menu set mode 0.
class BasicModeTest : public marvek::testing::WizardTest {
 protected:
  BasicModeTest() {
    gAllSites.General.LastOpenSite.Empty();
    gAllSites.General.LastOpenBasicWO.Empty();
    services.userMode = 1;
  }
  ~BasicModeTest() override {
    gAllSites.General.LastOpenSite.Empty();
    gAllSites.General.LastOpenBasicWO.Empty();
  }

  // Sites "Pit" and "Road" (designs Top and Base); `basic` also makes the internal work order of
  // Road with its record file and report from an earlier start.
  void MakeSites(bool basic) {
    MakeFolders({"Pit/Work Orders", "Pit/Designs", "Road/Work Orders", "Road/Designs/Top", "Road/Designs/Base"});
    WriteFile(root / "Pit/Site.ini", "[Units]\r\n");
    WriteFile(root / "Road/Site.ini", "[Units]\r\n");
    if (basic) MakeBasic("Road", "");
  }
  // `settings` becomes the whole "WorkOrder.ini" and replaces an earlier one. The "earlier" lines
  // are markers: a reopening keeps them and a fresh start loses them, which is how the tests tell
  // the two apart.
  void MakeBasic(const char* site, const std::string& settings) {
    const fs::path output = Basic(site) / "Output";
    fs::create_directories(output);
    WriteFile(Basic(site) / "WorkOrder.ini", settings);
    WriteFile(output / (std::string(kBasic) + "-Record.txt"), "earlier record\r\n");
    WriteFile(output / (std::string(kBasic) + "-Report.txt"), "earlier report\r\n");
  }
  fs::path Basic(const char* site) const { return root / site / "Work Orders" / kBasic; }
  std::string Record(const char* site) const {
    return ReadFile(Basic(site) / "Output" / (std::string(kBasic) + "-Record.txt"));
  }
  std::string Report(const char* site) const {
    return ReadFile(Basic(site) / "Output" / (std::string(kBasic) + "-Report.txt"));
  }
  // The text expected in the box after an opening, where "---" stands in for a design that is not
  // shown.
  static CString Opened(const char16_t* site, const char16_t* top, const char16_t* sub) {
    CString text;
    text.Format(LoadResString(IDS_BASIC_OPENED), site, top, sub);
    return text;
  }
  static CString Formatted(int id, const char16_t* argument) {
    CString text;
    text.Format(LoadResString(static_cast<unsigned>(id)), argument);
    return text;
  }
  static CFSAutoMenuDlg& Menu(DialogDriver& d) {
    return *dynamic_cast<CFSAutoMenuDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
  }
  // The site list: the new-site button hidden, then the row chosen (-1: Cancel).
  void ListAnswers(int row) {
    // The step is only queued here and runs when the list opens, so a test must queue its steps in
    // the order in which the dialogs will appear.
    driver.Then([row](DialogDriver& d) {
      EXPECT_FALSE(d.Visible(2464)) << "no new-site button";
      if (row < 0) {
        PressCancel(d);
        return;
      }
      Choose(d, 1799, row);
      PressOk(d);
    });
  }

  // Holds the fixture's fake services by reference, so a scripted switch changes the same user
  // mode that the tests set.
  RecordingSwitch operators{services};
};

// ---- no sites ---------------------------------------------------------------------------------------

TEST_F(BasicModeTest, WithoutSitesTheOperatorIsAskedUntilTheStandardMode) {
  struct Case {
    int mode;
    std::deque<int> switchedTo;
    std::size_t boxes;
  };
  // Mode 2 ends the start without a question. Mode 1 gets one box and one switch to 2. Mode 0 is
  // switched to 1, which is still not enough, so a second box and a second switch to 2 follow.
  for (const Case& c : {Case{2, {}, 0}, Case{1, {2}, 1}, Case{0, {1, 2}, 2}}) {
    SCOPED_TRACE(c.mode);
    services.userMode = c.mode;
    operators.modes = c.switchedTo;
    operators.switches = 0;
    // The driver keeps its texts from case to case, so the boxes of one case are counted as a
    // difference: after the second case one text is there, and the third must bring it to three.
    const std::size_t before = driver.messageBoxTexts().size();
    driver.AnswerMessageBoxes(std::vector<int>(c.boxes, IDOK));
    EXPECT_FALSE(StartBasicModeWorkOrder(true));
    EXPECT_EQ(driver.messageBoxTexts().size() - before, c.boxes);
    if (c.boxes > 0) {
      EXPECT_EQ(driver.messageBoxTexts().back(), Text(IDS_BASIC_NO_SITES));
    }
    EXPECT_EQ(operators.switches, static_cast<int>(c.boxes));
  }
}

// ---- the last site ------------------------------------------------------------------------------

TEST_F(BasicModeTest, ALastSiteThatIsGoneAsksForASiteAndCancelGoesToTheOperator) {
  MakeSites(false);
  struct Case {
    const char16_t* last;
    CString text;
  };
  // A remembered site that has no folder is named in the text, while an empty name has a text of
  // its own that takes no argument.
  for (const Case& c : {Case{u"Gone", Formatted(IDS_BASIC_LAST_SITE_GONE, u"Gone")},
                        Case{u"", Text(IDS_BASIC_NO_LAST_SITE)}}) {
    SCOPED_TRACE(CString(c.last).ToUtf8());
    gAllSites.General.LastOpenSite = c.last;
    // The case before left the mode at 2, which would end the start before the list is reached.
    services.userMode = 1;
    operators.modes = {2};
    driver.AnswerMessageBoxes({IDOK});
    ListAnswers(-1);
    EXPECT_FALSE(StartBasicModeWorkOrder(true));
    EXPECT_TRUE(driver.finished());
    EXPECT_EQ(driver.messageBoxTexts().back(), c.text);
    EXPECT_TRUE(document.GetSiteName().IsEmpty());
  }
}

TEST_F(BasicModeTest, ACancelledListThatKeepsTheBasicModeAsksAgain) {
  MakeSites(false);
  gAllSites.General.LastOpenSite = u"Gone";
  operators.modes = {1};  // the operator stays in the basic mode
  // One answer for each box in turn: the missing site, the missing site again after the switch
  // that changed nothing, and the names of what was opened.
  driver.AnswerMessageBoxes({IDOK, IDOK, IDOK});
  ListAnswers(-1);
  ListAnswers(0);  // Pit
  EXPECT_TRUE(StartBasicModeWorkOrder(true));
  EXPECT_EQ(operators.switches, 1);
  ASSERT_EQ(driver.messageBoxTexts().size(), 3u);
  EXPECT_EQ(driver.messageBoxTexts()[1], driver.messageBoxTexts()[0]) << "the same text again";
  EXPECT_EQ(driver.messageBoxTexts()[2], Opened(u"Pit", u"---", u"---"));
  EXPECT_EQ(gAllSites.General.LastOpenSite, CString(u"Pit"));
  EXPECT_EQ(document.GetWorkOrderName(), CString(kBasic));
  // MakeSites(false) made no internal work order, so the folder can only come from this start.
  EXPECT_TRUE(fs::is_directory(Basic("Pit")));
}

// ---- fresh starts and reopenings ----------------------------------------------------------------------

TEST_F(BasicModeTest, AClosedBasicWorkOrderIsNotReopenedButStartedAfresh) {
  // Either closed state must lead to a fresh start, although the remembered names match a work
  // order that exists.
  for (int state : {3, 4}) {
    SCOPED_TRACE(state);
    MakeSites(false);
    MakeBasic("Road", "[Tracking]\r\nClosedState=" + std::to_string(state) + "\r\n");
    gAllSites.General.LastOpenSite = u"Road";
    gAllSites.General.LastOpenBasicWO = CString(kBasic);
    // False leaves out the box with the opened names, so no answer is queued for one.
    EXPECT_TRUE(StartBasicModeWorkOrder(false));
    EXPECT_THAT(Record("Road"), Not(HasSubstr("earlier record"))) << "a fresh start";
    EXPECT_THAT(Report("Road"), Not(HasSubstr("earlier report")));
    EXPECT_EQ(gAllSites.General.LastOpenBasicWO, CString(kBasic)) << "the remembered names stay";
    // Closes the work order, so that the second state does not start with the first one's document
    // still open.
    document.DeleteContents();
  }
}

TEST_F(BasicModeTest, AReopeningKeepsTheRecordAndReportAndAFreshStartInAnotherSiteDeletesItsOwn) {
  MakeSites(true);
  MakeBasic("Pit", "");
  // Replaces the empty settings written by MakeSites, so that the reopening has two designs to
  // name.
  WriteFile(Basic("Road") / "WorkOrder.ini",
            "[DesignData]\r\nTopGradeFolder=Top\r\nSubGradeFolder=Base\r\nDesignFoldersSet=1\r\n");
  gAllSites.General.LastOpenSite = u"Road";
  gAllSites.General.LastOpenBasicWO = CString(kBasic);
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_TRUE(StartBasicModeWorkOrder(true));
  EXPECT_EQ(driver.messageBoxTexts().back(), Opened(u"Road", u"Top", u"Base")) << "a reopening shows the names";
  EXPECT_THAT(Record("Road"), HasSubstr("earlier record"));
  EXPECT_THAT(Report("Road"), HasSubstr("earlier report"));
  EXPECT_THAT(Report("Pit"), HasSubstr("earlier report")) << "another site's files are left alone";

  // Later in the same run the operator changes to Pit: a fresh start there.
  ListAnswers(0);
  // The list is reached directly here, with no box about a missing site before it, so the opened
  // text is the only one to answer.
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_TRUE(ChooseSiteForBasicMode());
  EXPECT_TRUE(gAllSites.General.LastOpenBasicWO.IsEmpty()) << "cleared on a change of site";
  EXPECT_EQ(gAllSites.General.LastOpenSite, CString(u"Pit"));
  EXPECT_EQ(document.GetSiteName(), CString(u"Pit"));
  // Pit had its own work order with marked files, so their loss shows that the existing folder was
  // started afresh and not reopened.
  EXPECT_THAT(Record("Pit"), Not(HasSubstr("earlier record")));
  EXPECT_THAT(Report("Pit"), Not(HasSubstr("earlier report")));
  EXPECT_THAT(Record("Road"), HasSubstr("earlier record"));
}

TEST_F(BasicModeTest, AFreshStartShowsDesignsWithoutASurfaceAsDashes) {
  MakeSites(false);
  // These are the settings of the reopening test, but LastOpenBasicWO stays empty, which makes
  // this a fresh start. Both design folders exist and hold no surface file.
  MakeBasic("Road", "[DesignData]\r\nTopGradeFolder=Top\r\nSubGradeFolder=Base\r\nDesignFoldersSet=1\r\n");
  gAllSites.General.LastOpenSite = u"Road";
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_TRUE(StartBasicModeWorkOrder(true));
  EXPECT_EQ(driver.messageBoxTexts().back(), Opened(u"Road", u"---", u"---"));
  // The dashes concern only the text shown: the document still has Top as its design.
  EXPECT_EQ(document.GetDesignName(), CString(u"Top"));
}

TEST_F(BasicModeTest, NothingToReopenClearsTheLastBasicWorkOrder) {
  MakeSites(true);
  struct Case {
    const char16_t* site;
    const char16_t* workOrder;
  };
  // Road with its internal work order would reopen, so each case spoils one half of that pair: an
  // unknown work order, an unknown site, an empty site and an empty work order.
  for (const Case& c : {Case{u"Road", u"Gone"}, Case{u"Gone", u"Basic Mode Internal WO"},
                        Case{u"", u"Basic Mode Internal WO"}, Case{u"Road", u""}}) {
    gAllSites.General.LastOpenSite = c.site;
    gAllSites.General.LastOpenBasicWO = c.workOrder;
    EXPECT_FALSE(ReopenLastBasicWorkOrder(false));
    EXPECT_TRUE(gAllSites.General.LastOpenBasicWO.IsEmpty());
  }
  // The operator is told nothing in any of the four cases; the false result is the only sign.
  EXPECT_THAT(driver.messageBoxTexts(), IsEmpty());
}

// ---- the site menu ----------------------------------------------------------------------------------

TEST_F(BasicModeTest, UserModeOneAcceptsASiteWithoutCoordinateSystemAndModeZeroGetsTheMenu) {
  MakeSites(true);
  gAllSites.General.LastOpenSite = u"Road";
  services.userMode = 1;
  EXPECT_TRUE(StartBasicModeWorkOrder(false));
  EXPECT_THAT(driver.messageBoxTexts(), IsEmpty());
  // The first start succeeded and left Road open, so the document is emptied before the same site
  // is tried in mode 0.
  document.DeleteContents();

  services.userMode = 0;
  operators.modes = {2};
  driver.Then([](DialogDriver& d) {
    CFSAutoMenuDlg& menu = Menu(d);
    EXPECT_EQ(menu.m_title, Text(IDS_BASIC_NO_COORDINATE_SYSTEM_TITLE));
    EXPECT_EQ(menu.m_prompt, Formatted(IDS_BASIC_NO_COORDINATE_SYSTEM_PROMPT, u"Road"));
    // Stops the step when the count is wrong, because the next lines read both items by index.
    ASSERT_EQ(menu.Items().size(), 2u);
    EXPECT_EQ(menu.Items()[0].text, Text(IDS_BASIC_CHOOSE_SITE));
    EXPECT_EQ(menu.Items()[1].text, Formatted(IDS_BASIC_CHANGE_OPERATOR, u"Marvek"));
    EXPECT_TRUE(menu.GetKeyBar()->IsCancelKeyShown());  // Esc leaves it
    // The second item asks for another operator. The script then gives mode 2, and the start ends
    // with false although Road itself could be opened.
    d.Press('2');
  });
  EXPECT_FALSE(StartBasicModeWorkOrder(false));
  EXPECT_EQ(operators.switches, 1);
  EXPECT_TRUE(driver.finished());
}

TEST_F(BasicModeTest, TheSiteMenuComesBackUntilSomethingChanges) {
  MakeSites(true);
  gAllSites.General.LastOpenSite = u"Road";
  services.userMode = 0;
  // Builds the step for one menu: `item` counts from 1, so 2 presses the '2' key, which works up
  // to 9. `before` runs while the menu is on screen, which lets a test change the answer of a
  // later switch after earlier steps have used the old one.
  auto menu = [](int item, std::function<void()> before = nullptr) {
    return [item, before](DialogDriver& d) {
      EXPECT_EQ(Menu(d).m_title, Text(IDS_BASIC_NO_COORDINATE_SYSTEM_TITLE));
      if (before) before();
      d.Press(static_cast<UINT>('0' + item));
    };
  };
  // An operator dialog that changes nothing: the menu again.
  driver.Then(menu(2));
  // Another site, but the list is cancelled: the menu again.
  driver.Then(menu(1));
  ListAnswers(-1);
  // The operator changes: the start ends.
  driver.Then(menu(2, [this] { operators.changes = true; }));
  // Created after the steps are queued but before the start, so it hears every menu of this run.
  marvek::testing::BoxTypeRecorder sounds;
  EXPECT_FALSE(StartBasicModeWorkOrder(false));
  EXPECT_TRUE(driver.finished());
  // Two of the three menus chose the operator item. The first switch answered false and brought
  // the menu back, the second answered true and ended the start.
  EXPECT_EQ(operators.switches, 2);
  // Three menus give three sounds, and the cancelled list between them adds none.
  EXPECT_THAT(sounds.sounds, ElementsAre(6, 6, 6)) << "the warning before each menu";
}

TEST_F(BasicModeTest, AFailedOpeningLeadsToTheGeneralSiteMenu) {
  driver.Then([](DialogDriver& d) {
    EXPECT_EQ(Menu(d).m_title, Text(IDS_BASIC_SITE_MENU_TITLE));
    EXPECT_EQ(Menu(d).m_prompt, Text(IDS_BASIC_SITE_MENU_PROMPT));
    d.Press('2');
  });
  // No mode is scripted, so the switch answers true with the user mode left as it was; that answer
  // alone is enough to leave the menu.
  operators.changes = true;
  // The menu is called directly, without sites or a start before it, and its first argument
  // selects the general texts in place of those about the coordinate system.
  EXPECT_FALSE(RunBasicModeSiteMenu(true, false));
  EXPECT_EQ(operators.switches, 1);
}

// Esc leaves either site menu (its Cancel key): the start ends, nothing else is asked.
TEST_F(BasicModeTest, EscLeavesTheSiteMenu) {
  MakeSites(true);
  gAllSites.General.LastOpenSite = u"Road";
  services.userMode = 0;
  // Covers both menus: true reaches the one about the coordinate system through a start that opens
  // Road, false calls the general one directly.
  for (const bool opened : {true, false}) {
    SCOPED_TRACE(opened);
    driver.Then([opened](DialogDriver& d) {
      EXPECT_EQ(Menu(d).m_title,
                Text(opened ? IDS_BASIC_NO_COORDINATE_SYSTEM_TITLE : IDS_BASIC_SITE_MENU_TITLE));
      d.Press(VK_ESCAPE);
    });
    if (opened) {
      EXPECT_FALSE(StartBasicModeWorkOrder(false));
    } else {
      EXPECT_FALSE(RunBasicModeSiteMenu(true, false));
    }
    EXPECT_TRUE(driver.finished());
    // The count is not reset between the rounds, so zero after the second also covers the first.
    EXPECT_EQ(operators.switches, 0);
  }
}

}  // namespace
