// The stake report dialog, headless: the layout with and without a picture, the labels over the
// report's pictures, the keys (scrolling, Ctrl+T), the picture key, the top-of-stake height's
// preload and range; screenshots of the report and of the top-of-stake question.

#include "app/stakeout/StakeoutReportDlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/stakeout/StakeReport.h"
#include "app/stakeout/tests/StakeoutTestSupport.h"
#include "common/values/NullValue.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinUser.h"

namespace {

using marvek::ui::DialogDriver;

// The directory comes from the environment if set there, otherwise the test's temporary directory
// is used.
std::filesystem::path Shot(const char* name) {
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  return (dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / name;
}

// A report that counts its fills, with a settings answer and a help picture of the test's.
class CountingReport : public CStakePointReport {
 public:
  // With noPicture the call goes straight to the base CStakeReport and skips the point report's
  // own filling, so no picture gets chosen.
  bool FillReport(CItemTextBox& box, CCustomStaticBitmap& diagram) override {
    ++fills;
    return noPicture ? CStakeReport::FillReport(box, diagram) : CStakePointReport::FillReport(box, diagram);
  }
  // The answer tells the dialog whether the settings changed, and so whether it has to fill the
  // report again.
  bool EditSlopeDisplaySettings() override {
    ++settingsAsked;
    return settingsAnswer;
  }
  int GetHelpDiagramId() const override { return helpPicture; }
  CString GetHelpDiagramCaption() const override { return CString(u"Help"); }

  int fills = 0, settingsAsked = 0;
  bool settingsAnswer = false, noPicture = false;
  // -1 means that there is no help picture.
  int helpPicture = -1;
};

// GetWindowRect answers in screen coordinates. Both corners are converted to the dialog's client
// area, so the results can be compared with GetClientRect.
RECT ClientRectOf(HWND control, HWND dialog) {
  RECT r{};
  ::GetWindowRect(control, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  ::ScreenToClient(dialog, &corners[0]);
  ::ScreenToClient(dialog, &corners[1]);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

class StakeoutReportDlgTest : public marvek::testing::DialogTest {
 protected:
  StakeoutReportDlgTest() {
    marvek::stakeout::testing::UseWorkedCaseStakeSettings();
    ResetSiteSettings();
    report.SetPoint(CString(u"S1"), CString());
    // The two positions differ by 0.01 in the first coordinate and by 0.4 in height, so the report
    // has real differences to show.
    report.SetPositions(CLocation(1035.0, 5065.0, 101.5), CLocation(1035.01, 5065.0, 101.9), SYSTEMTIME{});
  }
  ~StakeoutReportDlgTest() override {
    ResetSiteSettings();
    ResetAllSitesSettings();
  }
  CountingReport report;
};

TEST_F(StakeoutReportDlgTest, APictureSitsLeftOfTheBoxAndNoneGivesTheBoxTheWidth) {
  // The picture window needs both a report that has a picture and a caller that leaves
  // m_showPicture set; if either is missing, there is no window.
  struct Case {
    const char* what;
    bool noPicture, showPicture;
    bool pictureWindow;
  } const cases[] = {{"with its picture", false, true, true},
                     {"a report without a picture", true, true, false},
                     {"the picture cleared by the caller", false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CountingReport fresh = report;  // no picture chosen yet
    fresh.noPicture = c.noPicture;
    CFSStakeoutReportDlg dialog;
    // The dialog is given a pointer, so the report is declared before the dialog and outlives it.
    dialog.SetReport(&fresh);
    dialog.m_showPicture = c.showPicture;
    driver.Then([&](DialogDriver& d) {
      if (c.pictureWindow) { EXPECT_TRUE(d.Screenshot(Shot("stake-report.png"))); }
      HWND picture = d.Control(CFSStakeoutReportDlg::kPictureControl);
      HWND box = d.Control(CFSStakeoutReportDlg::kBoxControl);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(picture != nullptr, c.pictureWindow);
      RECT client{};
      ::GetClientRect(d.Dialog(), &client);
      const RECT boxRect = ClientRectOf(box, d.Dialog());
      // With a picture the box starts where the picture ends and stops 5 pixels short of the right
      // edge. Without one it runs from 10 to the edge itself.
      if (c.pictureWindow) {
        const RECT pictureRect = ClientRectOf(picture, d.Dialog());
        EXPECT_EQ(pictureRect.left, 0);
        EXPECT_EQ(boxRect.left, pictureRect.right);
        EXPECT_EQ(boxRect.right, client.right - 5);
      } else {
        EXPECT_EQ(boxRect.left, 10);
        EXPECT_EQ(boxRect.right, client.right);
      }
      // The height edit belongs to the top-of-stake question, which shows this same control; in
      // the plain report it stays hidden.
      EXPECT_FALSE(::IsWindowVisible(d.Control(CFSStakeoutReportDlg::kHeightEdit)));
      d.Press(VK_RETURN);
    });
    EXPECT_EQ(RunDialog(dialog), IDOK);
    // The labels are placed whether or not the picture shows.
    if (!c.noPicture) { EXPECT_EQ(dialog.Picture().Texts().size(), 2u); }
  }
}

TEST_F(StakeoutReportDlgTest, LabelsGoWhereTheirPictureWantsThemAndEmptyOnesRead3Dashes) {
  // Labels with alignment 0 are 100 wide, for example from 52 to 152. Those with alignment 1 share
  // the right edge 55 and start at 1 or 18. A picture without places, such as 14999, gets no
  // labels at all.
  struct Case {
    int picture;
    std::vector<std::vector<int>> places;  // text index, left, top, right, alignment
  } const cases[] = {
      {14056, {{52, 14, 152, 0}, {52, 59, 152, 0}}},
      {20714, {{52, 14, 152, 0}, {52, 54, 152, 0}}},
      {14179, {{52, 68, 152, 0}, {52, 26, 152, 0}}},
      {14225, {{15, 15, 115, 0}, {10, 35, 110, 0}}},
      {14243, {{1, 75, 55, 1}, {18, 40, 55, 1}, {70, 90, 170, 0}, {70, 50, 170, 0}}},
      {14999, {}},
  };
  for (const Case& c : cases) {
    // This report has no positions, so there is nothing to put in the labels and each reads as
    // dashes.
    CStakeReport bare;
    CCustomStaticBitmap picture;
    // The picture is set first because the places depend on its number.
    bare.SetDiagram(picture, c.picture);
    PlaceReportLabels(bare, picture);
    // This is an ASSERT because the loop below uses the same index in both lists.
    ASSERT_EQ(picture.Texts().size(), c.places.size()) << c.picture;
    for (std::size_t i = 0; i < c.places.size(); ++i) {
      const POS_TEXT& t = picture.Texts()[i];
      EXPECT_EQ((std::vector<int>{t.left, t.top, t.right, t.alignment}), c.places[i]) << c.picture << " " << i;
      EXPECT_EQ(t.text.ToUtf8(), "---");
    }
  }
}

TEST_F(StakeoutReportDlgTest, CtrlTAnsweredFalseChangesNothingAndTrueFillsAgain) {
  for (bool answer : {false, true}) {
    // Both passes share one report, so its count starts again from zero.
    report.fills = 0;
    report.settingsAnswer = answer;
    CFSStakeoutReportDlg dialog;
    dialog.SetReport(&report);
    driver.Then([](DialogDriver& d) {
      // Control is held down while T is pressed and let go only in the next step, so that Escape
      // arrives without it.
      marvek::ui::InjectKey(VK_CONTROL, true);
      d.Press('T');
    });
    driver.Then([](DialogDriver& d) {
      marvek::ui::InjectKey(VK_CONTROL, false);
      d.Pump();
      d.Press(VK_ESCAPE);
    });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
    EXPECT_EQ(report.settingsAsked > 0, true);
    // Opening the dialog fills the report once. Only the answer true adds a second filling.
    EXPECT_EQ(report.fills, answer ? 2 : 1);
    report.settingsAsked = 0;
  }
}

TEST_F(StakeoutReportDlgTest, ThePictureKeyOpensOnlyARealPicture) {
  // With -1 the command opens nothing and one Escape ends the dialog. With 15545 the picture lies
  // on top and needs an Escape of its own first.
  for (int help : {-1, 15545}) {
    report.helpPicture = help;
    CFSStakeoutReportDlg dialog;
    dialog.SetReport(&report);
    // The command is posted, not sent: a sent one would hold this step until the picture was
    // closed, and closing it is the next step's work.
    driver.Then([](DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, CFSStakeoutReportDlg::kPictureCommand, 0); });
    if (help > 0) driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });  // the picture's Close
    driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
    // No step is left over, so the picture did open when it was expected to.
    EXPECT_TRUE(driver.finished());
  }
}

TEST_F(StakeoutReportDlgTest, ThePoleHeightIsPreloadedAndKeptWithin99) {
  struct Case {
    double siteSetting;
    double expected;
  } const cases[] = {{1.8, 1.8}, {kNullValue, 0.0}};
  for (const Case& c : cases) {
    gSite.Misc.TopOfStakePoleHeight = c.siteSetting;
    CFSStakeoutReportTopOfStakeDlg dialog;
    // The height is set before the dialog runs, so the preload can be checked without showing a
    // window.
    ShowTopOfStakeHeight(dialog);
    if (IsValidValue(c.siteSetting)) {
      EXPECT_DOUBLE_EQ(dialog.m_height, c.expected);
    } else {
      EXPECT_TRUE(IsValidValue(dialog.m_height));  // the current antenna or target height, else 0
    }
  }
  // The loop's last case left the setting null, so a known height is put back.
  gSite.Misc.TopOfStakePoleHeight = 1.8;
  CFSStakeoutReportTopOfStakeDlg dialog;
  ShowTopOfStakeHeight(dialog);
  driver.Then([](DialogDriver& d) {
    EXPECT_TRUE(d.Screenshot(Shot("top-of-stake.png")));
    EXPECT_TRUE(::IsWindowVisible(d.Control(CFSStakeoutReportDlg::kHeightEdit)));
    ::SetWindowText(d.Control(CFSStakeoutReportDlg::kHeightEdit), u"99.01");
    d.Press(VK_RETURN);
  });
  // 99.01 is just over the limit and is refused with a message. The dialog stays open, and the
  // next step enters a height within range.
  driver.AnswerMessageBoxes({IDOK});
  driver.Then([](DialogDriver& d) {
    ::SetWindowText(d.Control(CFSStakeoutReportDlg::kHeightEdit), u"2.05");
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  // The member holds the corrected height after OK, neither the preloaded 1.8 nor the refused
  // value.
  EXPECT_NEAR(dialog.m_height, 2.05, 1e-12);
}

}  // namespace
