// The review of a computed calibration on the synthetic site, driven through its pages: the
// results page's outcomes and the base move's three results, the tolerance page for a point over
// tolerance and for an RMS over it (the worst point named only above the minimum, removed and
// deleted on request), accepting outside the tolerances only under the coarse limit, cancelling
// the tolerance menu before and after the base move was asked for, the slopes of an inclined
// plane in both units, editing the points, and screenshots of the pages.

#include "app/coordsys/calibration/CalibrationReview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/coordsys/dialogs/CalibrationPtEditDlg.h"
#include "app/coordsys/jobfiles/CalibrationJobFiles.h"
#include "app/coordsys/tests/CalibrationTestSite.h"
#include "app/coordsys/tests/ComponentTestSupport.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SettingsHooks.h"
#include "app/foundation/settings/SettingsStore.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/ui/bars/KeyBar.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "app/ui/dialogs/MessageDlg.h"
#include "app/ui/dialogs/TextViewers.h"
#include "app/ui/dialogs/Wizard.h"
#include "common/files/IniFile.h"
#include "platform/core/system/Power.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Fonts.h"

namespace marvek::coordsys::test {
namespace {

namespace fs = std::filesystem;
using ui::DialogDriver;

// Computes a calibration from synthetic points and runs ReviewSiteCalibration on it, while a
// DialogDriver answers the pages from steps queued before the call. Summary, Menu and Box add such
// steps and copy what is shown for the test to compare afterwards. A review is judged by its
// return value, true for measuring more, together with the accepted and exceeded flags and the RMS
// values it changes by reference. The job document and the settings hooks are global, so the
// fixture installs them and takes them out again.
CString Formatted(unsigned id, const CString& a, const CString& b = CString()) {
  CString text;
  text.Format(LoadResString(id).GetString(), a.GetString(), b.GetString());
  return text;
}

// The correction mode of the test and the base move's steps.
class ReviewGnss : public CalibrationGnss {
 public:
  int GetCorrectionMode() const override { return mode; }
  bool MeasureMovedBasePoint() override { return measured; }
  bool SetUpMovedBase() override { return setUp; }
  bool RestartRoverSession() override { return true; }
  // Mode 5 gives the menus their base move item, and mode 8 leaves it out.
  int mode = 5;
  // Clearing setUp makes the base move fail after its help page, which ends the review.
  bool measured = true, setUp = true;
};

// The site's job files in a folder of the test.
class ReviewJobDocument : public CalibrationJobDocument {
 public:
  // Keeps a reference to the site, so the site has to outlive this object; the fixture declares it
  // earlier for that reason.
  ReviewJobDocument(CalibrationTestSite& site, const fs::path& folder) : m_site(site), m_folder(folder) {}
  CString SiteName() override { return u"Review"; }
  // Joining an empty name puts a separator at the end of the path, so that a file name can follow
  // directly.
  CString SiteFolder() override { return CString((m_folder / "").u16string().c_str()); }
  JobUnits Units() override { return {}; }
  double ProjectScaleFactor() override { return 1.0; }
  // The review gets the same projection from which the synthetic points took their grid
  // coordinates.
  CHdwProjection* Projection() override { return m_site.Projection(); }
  CString JobFilePath() override { return CString(); }
  bool IsJobImported() override { return false; }
  // This and the two other empty setters accept their values and drop them, so the tests look for
  // the calibration's own file to see that something was written.
  void SetJobFile(const CString&, bool) override {}
  void SetCalibrationComplete(bool) override {}
  int GetLocalisationNumber() override { return 1; }
  void SetLocalisationNumber(int) override {}

 private:
  CalibrationTestSite& m_site;
  fs::path m_folder;
};

class UnitHooks : public settings::SettingsHooks {
 public:
  int DocumentDistanceUnit() override { return unit; }
  // 0 gives slopes in mm/m, 1 and 2 give them in ft/mi.
  int unit = 0;
};

// What one showing of the pages presented.
struct PagesSeen {
  // Meant for a single showing: Menu appends to items and enabled, so a second showing that is to
  // be compared needs its own object. summaryCancel starts as true, so a check for false fails if
  // the summary step did not run.
  CString summaryTitle, summary;
  bool summaryCancel = true;
  CString menuTitle, prompt;
  std::vector<CString> items;
  std::vector<bool> enabled;
  bool menuCancel = false;
  bool openedOnMenu = false;
};

// The driver's window can be a wizard, which has to be asked for its current page, or a dialog by
// itself. Other windows, and handles without a permanent object, give null, which the steps turn
// into a failure.
CFSDialog* CurrentPage(DialogDriver& d) {
  CWnd* window = CWnd::FromHandlePermanent(d.Dialog());
  if (auto* wizard = dynamic_cast<CFSWizard*>(window)) return wizard->GetCurrentPage();
  return dynamic_cast<CFSDialog*>(window);
}

// The length is tested first, so a text shorter than the tail gives false.
bool EndsWith(const CString& text, const CString& tail) {
  return text.GetLength() >= tail.GetLength() && text.Right(tail.GetLength()) == tail;
}
bool StartsWith(const CString& text, const CString& head) {
  return text.GetLength() >= head.GetLength() && text.Left(head.GetLength()) == head;
}

// Turns string numbers into the texts a menu should hold, so one vector comparison covers the
// wording, the number and the order of its items.
std::vector<CString> Texts(std::initializer_list<unsigned> ids) {
  std::vector<CString> texts;
  for (unsigned id : ids) texts.push_back(LoadResString(id));
  return texts;
}

// Sets up in two stages: the constructor opens the settings files and installs the hooks, then
// SetUp builds the site and registers the job document. TearDown and the destructor undo the later
// stage first.
class CalibrationReviewTest : public marvek::testing::DialogTest {
 protected:
  // The settings files and the site's job files.
  const fs::path folder = marvek::testing::MakeTempSubdir("calibration-review");

  CalibrationReviewTest() {
    auto power = std::make_unique<ManualPowerProvider>();
    power->status.acLineStatus = 1;
    m_powerBefore = SetPowerProvider(std::move(power));
    EXPECT_TRUE(AllSitesIniFile().Open(false, CString((folder / "AllSites.ini").u16string().c_str())));
    m_calibration = gAllSites.Calibration;
    // units is a member, so it already exists when the constructor body runs. The former hooks are
    // kept for the destructor.
    m_hooksBefore = settings::SetSettingsHooks(&units);
    // Drops what an earlier test left in the global site settings before the new file is read.
    ResetSiteSettings();
    EXPECT_TRUE(LoadSiteSettings(CString((folder / "Site.ini").u16string().c_str())));
  }
  ~CalibrationReviewTest() override {
    // The list owns its points, so those a review has left in it are freed here.
    for (CalibrationPoint* point : points) delete point;
    CloseSiteSettings();
    ResetSiteSettings();
    // units is destroyed with the fixture, so the global pointer has to go back to the former
    // hooks first.
    settings::SetSettingsHooks(m_hooksBefore);
    AllSitesIniFile().Close();
    gAllSites.Calibration = m_calibration;
    SetPowerProvider(std::move(m_powerBefore));
  }
  void SetUp() override {
    RegisterComponents();
    // Passing gnss lets a test steer the correction mode and the outcome of the base move through
    // its fields.
    ASSERT_TRUE(site.SetUp(&gnss));
    // The grid of the points comes from the site's projection before any calibration is in force.
    for (int i = 0; i < 8; ++i) synthetic.push_back(site.MakePoint(i));
    SetCalibrationJobDocument(&jobs);
    Tolerances(0.05, 0.05);
  }
  void TearDown() override {
    // The registered document is a member of the fixture, so it is taken out before the pointer to
    // it can dangle.
    SetCalibrationJobDocument(nullptr);
    site.TearDown();
  }

  // The tolerances of RTK (the installation's) and of the other modes (the site's).
  static void Tolerances(double horizontal, double vertical) {
    // Both pairs get the same values, so a test can change the correction mode without its limits
    // changing too.
    gAllSites.Calibration.HorzTolerance = horizontal;
    gAllSites.Calibration.VertTolerance = vertical;
    gSite.Calibration.LocGpsHorzTolerance = horizontal;
    gSite.Calibration.LocGpsVertTolerance = vertical;
  }
  // The first `count` points of the site, the last one `blunder` metres off in north.
  void MakePoints(int count, double blunder = 0.0) {
    // Frees the points of the previous case. The count has to be from 1 to 8: back needs a point
    // to shift, and synthetic holds eight.
    for (CalibrationPoint* point : points) delete point;
    points.clear();
    // Each point is a fresh copy, so neither the blunder nor the residuals of one case get into
    // synthetic.
    for (int i = 0; i < count; ++i) points.push_back(new CalibrationPoint(synthetic[static_cast<std::size_t>(i)]));
    points.back()->northing += blunder;
  }
  void Compute() {
    // Fills the RMS members that Review then passes on. Some tests set those members by hand
    // instead, to reach an exact value.
    ASSERT_TRUE(ComputeSiteCalibration(TheSiteCalibrationContext(), points, horizontalRms, verticalRms));
  }
  bool Review() {
    // The address of a dummy point lets a test tell a null written by the review from a pointer
    // that was left alone.
    pointToRemeasure = &sentinel;
    return ReviewSiteCalibration(TheSiteCalibrationContext(), points, horizontalRms, verticalRms, exceeded,
                                 pointToRemeasure, accepted);
  }
  fs::path CalFile() const { return folder / "Review.CAL"; }

  // Steps that look at the summary page and go on, and at the menu and press `key` there.
  static void Summary(DialogDriver& driver, PagesSeen& seen) {
    // seen is captured by reference and used while the review runs, so it has to outlive the
    // review. A wrong page ends this step before its key press.
    driver.Then([&seen](DialogDriver& d) {
      auto* page = dynamic_cast<CFSHelpTextDlg*>(CurrentPage(d));
      ASSERT_NE(page, nullptr) << "the summary page is not shown";
      seen.summaryTitle = page->GetWindowTextString();
      seen.summary = page->m_text;
      seen.summaryCancel = page->GetKeyBar()->IsCancelKeyShown();
      d.Press(VK_RETURN);
    });
  }
  static void Menu(DialogDriver& driver, PagesSeen& seen, UINT key) {
    // key is captured by value, because this function has returned by the time the step runs.
    driver.Then([&seen, key](DialogDriver& d) {
      auto* menu = dynamic_cast<CFSAutoMenuDlg*>(CurrentPage(d));
      ASSERT_NE(menu, nullptr) << "the menu page is not shown";
      seen.menuTitle = menu->m_title;
      seen.prompt = menu->m_prompt;
      for (const CFSAutoMenuDlg::CItem& item : menu->Items()) {
        seen.items.push_back(item.text);
        seen.enabled.push_back(item.enabled != 0);
      }
      seen.menuCancel = menu->GetKeyBar()->IsCancelKeyShown();
      d.Press(key);
    });
  }
  // Both pages, the menu answered with `key`.
  static void Pages(DialogDriver& driver, PagesSeen& seen, UINT key) {
    Summary(driver, seen);
    Menu(driver, seen, key);
  }
  // The menu alone, when the pages open on it.
  static void MenuOnly(DialogDriver& driver, PagesSeen& seen, UINT key) {
    // The first step notes which page opened without answering it. Had the pages opened on the
    // summary, openedOnMenu would be false and the step added by Menu would fail as well.
    driver.Then([&seen](DialogDriver& d) {
      seen.openedOnMenu = dynamic_cast<CFSAutoMenuDlg*>(CurrentPage(d)) != nullptr;
      d.Pump();
    });
    Menu(driver, seen, key);
  }
  static void Box(DialogDriver& driver, std::vector<CString>& texts) {
    driver.Then([&texts](DialogDriver& d) {
      // Texts are appended in the order of the boxes, so one vector can check a whole series of
      // them.
      texts.push_back(d.Text(kMessageTextId));
      d.Press(VK_RETURN);
    });
  }

  CalibrationTestSite site;
  std::vector<CalibrationPoint> synthetic;
  ReviewGnss gnss;
  // Members are built in declaration order, so site and folder exist when jobs is made from them.
  ReviewJobDocument jobs{site, folder};
  UnitHooks units;
  ui::ToolkitAppServices services;
  ScopedAppServices installed{services};
  CalibrationPointList points;
  double horizontalRms = 0, verticalRms = 0;
  // exceeded starts as true, so a false expected after the first review has to be written by that
  // review.
  bool exceeded = true, accepted = false;
  CalibrationPoint sentinel;
  CalibrationPoint* pointToRemeasure = nullptr;

 private:
  std::unique_ptr<PowerProvider> m_powerBefore;
  decltype(gAllSites.Calibration) m_calibration;
  settings::SettingsHooks* m_hooksBefore = nullptr;
};

// ---- the results page ----------------------------------------------------------------------------

TEST_F(CalibrationReviewTest, ResultsPageChoicesAndTheirMenusByMode) {
  // The digit picks a menu item by its place. Measuring more gives true; accepting and keeping for
  // later both give false and differ in accepted. The keep case starts with accepted set, to show
  // that it is cleared.
  struct Case {
    const char* name;
    int mode;
    UINT key;
    bool result, acceptedBefore, accepted;
  } cases[] = {
      {"measure more", 5, '1', true, false, false},
      {"accept", 5, '2', false, false, true},
      {"keep for later", 5, '4', false, true, false},
      {"accept, no base move outside RTK", 8, '2', false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gnss.mode = c.mode;
    MakePoints(4);
    Compute();
    accepted = c.acceptedBefore;
    PagesSeen seen;
    DialogDriver local;
    // The steps are queued first, since Review does not return until its pages are closed.
    Pages(local, seen, c.key);
    EXPECT_EQ(Review(), c.result);
    EXPECT_TRUE(local.errors().empty());
    // Steps left over because a page did not come would show here.
    EXPECT_TRUE(local.finished());
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_FALSE(exceeded);
    EXPECT_EQ(pointToRemeasure, nullptr);

    EXPECT_EQ(seen.summaryTitle, LoadResString(5900));
    EXPECT_FALSE(seen.summaryCancel);
    CString expected;
    // Four points count in both the horizontal and the vertical part.
    expected.Format(LoadResString(5809).GetString(), 4, 4);
    EXPECT_TRUE(StartsWith(seen.summary, expected)) << seen.summary.ToUtf8();
    EXPECT_NE(seen.summary.Find(Formatted(5220, FormatDistance(horizontalRms, true), FormatHeight(verticalRms, true))), -1);
    EXPECT_NE(seen.summary.Find(Formatted(6809, FormatNumber(GetCalibrationScale(), 9))), -1);
    EXPECT_EQ(seen.menuTitle, LoadResString(5900));
    EXPECT_EQ(seen.prompt, LoadResString(5483));
    EXPECT_FALSE(seen.menuCancel);
    // Mode 5 adds the base move as the fifth and last item, so the digits 1 to 4 mean the same in
    // both modes.
    EXPECT_EQ(seen.items, c.mode == 5 ? Texts({6135, 6134, 6808, 6114, 13}) : Texts({6135, 6134, 6808, 6114}));
    for (bool enabled : seen.enabled) EXPECT_TRUE(enabled);
  }
}

TEST_F(CalibrationReviewTest, MoveBaseItemTakesTheBaseMovesThreeResults) {
  // Return on the help page goes on with the move and Escape backs out of it. A failed set-up
  // shows message 6864 and ends the review with false, while backing out leads to both pages
  // again.
  struct Case {
    const char* name;
    UINT helpKey;  // on the base move's help page
    bool setUp;
    bool result;
    bool shownAgain;  // the pages again after the base move, left there with "keep for later"
  } cases[] = {
      {"moved: measure more", VK_RETURN, true, true, false},
      {"backed out: the pages again", VK_ESCAPE, true, false, true},
      {"set-up failed: ends the review", VK_RETURN, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gnss.setUp = c.setUp;
    MakePoints(4);
    Compute();
    // Starts as true, so the cases that end with false also show that the flag is cleared.
    accepted = true;
    PagesSeen first, again;
    std::vector<CString> boxes;
    DialogDriver local;
    Pages(local, first, '5');
    local.Then([&](DialogDriver& d) { d.Press(c.helpKey); });  // the base move's help page
    if (!c.setUp) Box(local, boxes);
    if (c.shownAgain) Pages(local, again, '4');
    EXPECT_EQ(Review(), c.result);
    EXPECT_TRUE(local.errors().empty());
    EXPECT_TRUE(local.finished());
    EXPECT_EQ(first.items.back(), LoadResString(13));
    // If the pages do not come again this title keeps its empty starting value, so one comparison
    // covers both outcomes.
    EXPECT_EQ(again.summaryTitle, c.shownAgain ? LoadResString(5900) : CString());
    if (!c.result) {
      EXPECT_FALSE(accepted);
    }
    EXPECT_EQ(boxes, c.setUp ? std::vector<CString>{} : std::vector<CString>{LoadResString(6864)});
  }
}

// ---- the tolerance page --------------------------------------------------------------------------

TEST_F(CalibrationReviewTest, PointOverToleranceWithTheRmsWithinShowsItsTextAndNamesNoWorstPoint) {
  MakePoints(8, 0.05);
  Compute();
  double largest = 0;
  for (const CalibrationPoint* p : points) largest = std::max(largest, std::hypot(p->residuals[0], p->residuals[1]));
  // The tolerance goes halfway between the RMS and the largest residual of a point: 0.012 and
  // 0.030 would give 0.021. The gap of more than 0.002 keeps it over 0.001 away from both, so it
  // is clear which side each value is on.
  ASSERT_GT(largest, horizontalRms + 0.002);
  Tolerances((horizontalRms + largest) / 2, 0.05);
  PagesSeen seen;
  DialogDriver local;
  Pages(local, seen, '3');  // accept outside the tolerances
  EXPECT_FALSE(Review());
  EXPECT_TRUE(local.errors().empty());
  EXPECT_TRUE(local.finished());
  EXPECT_TRUE(accepted);
  // exceeded was true beforehand, so the review wrote false although one point lies over the
  // tolerance.
  EXPECT_FALSE(exceeded);
  EXPECT_EQ(points.size(), 8u);

  EXPECT_EQ(seen.summaryTitle, LoadResString(5228));
  EXPECT_NE(seen.summary.Find(LoadResString(6881)), -1);
  EXPECT_EQ(seen.summary.Find(LoadResString(5223)), -1);
  EXPECT_NE(seen.summary.Find(Formatted(5224, FormatDistance(horizontalRms, true), FormatHeight(verticalRms, true))), -1);
  // The worst point's text would follow the last line break, so a summary that ends in the break
  // names none.
  EXPECT_TRUE(EndsWith(seen.summary, u"\n")) << "no worst point: " << seen.summary.ToUtf8();
  EXPECT_EQ(seen.menuTitle, LoadResString(5230));
  EXPECT_EQ(seen.prompt, LoadResString(5229));
  EXPECT_TRUE(seen.menuCancel);
  // Item 5168, which removes the worst point, is missing because none is named. That puts
  // accepting in third place, on the digit 3.
  EXPECT_EQ(seen.items, Texts({5266, 6808, 5169, 6114, 13}));
  EXPECT_EQ(seen.enabled, (std::vector<bool>{true, true, true, true, true}));
}

TEST_F(CalibrationReviewTest, WorstPointNamedOnlyAboveTheMinimumAndRemovedOnRequest) {
  // With a limit of 5 mm, a 5 cm error in one point puts the RMS over it for three points as well
  // as for four.
  Tolerances(0.005, 0.05);
  {
    SCOPED_TRACE("exactly three horizontal points: none named");
    MakePoints(3, 0.05);
    Compute();
    PagesSeen seen;
    DialogDriver local;
    Pages(local, seen, VK_ESCAPE);
    // Escape on the tolerance menu counts as measuring more, hence true.
    EXPECT_TRUE(Review());
    EXPECT_TRUE(local.finished());
    EXPECT_TRUE(exceeded);
    EXPECT_NE(seen.summary.Find(LoadResString(5223)), -1);
    EXPECT_TRUE(EndsWith(seen.summary, u"\n")) << seen.summary.ToUtf8();
    EXPECT_EQ(seen.items, Texts({5266, 6808, 5169, 6114, 13}));
  }
  {
    SCOPED_TRACE("four points: the fourth named, removed and deleted; the rest reviewed again");
    MakePoints(4, 0.05);
    Compute();
    // The review writes the new RMS into the member, so the old one is kept for the comparison.
    const double before = horizontalRms;
    // Deleted so that the file found afterwards must have been written during this review.
    fs::remove(CalFile());
    PagesSeen seen, after;
    DialogDriver local;
    // The digit 2 removes the named point. The review then computes again and shows both pages
    // anew, where 1 ends it.
    Pages(local, seen, '2');
    Pages(local, after, '1');
    EXPECT_TRUE(Review());
    EXPECT_TRUE(local.errors().empty());
    EXPECT_TRUE(local.finished());
    EXPECT_TRUE(EndsWith(seen.summary, Formatted(5226, u"4"))) << seen.summary.ToUtf8();
    EXPECT_EQ(seen.items, Texts({5266, 5168, 6808, 5169, 6114, 13}));
    ASSERT_EQ(points.size(), 3u);  // the fourth point is gone (and freed: ASan would see a leak)
    for (const CalibrationPoint* p : points) EXPECT_NE(p->name, u"4");
    EXPECT_TRUE(fs::exists(CalFile()));
    EXPECT_LT(horizontalRms, before);
    EXPECT_EQ(after.summaryTitle, LoadResString(5900));  // the three exact points are within
    EXPECT_FALSE(exceeded);
  }
}

TEST_F(CalibrationReviewTest, AcceptingOutsideTheTolerancesOnlyUnderTheCoarseLimit) {
  // These cases place the horizontal limit between 0.15 and 0.2 and the vertical one between 0.1
  // and 0.2. One value over its limit is enough to disable the item, however small the other is.
  struct Case {
    double horizontal, vertical;
    bool enabled;
  } cases[] = {{0.2, 0.01, false}, {0.1, 0.01, true}, {0.15, 0.01, true}, {0.01, 0.2, false}, {0.01, 0.1, true}};
  gnss.mode = 8;
  // With three points no worst one is named, and mode 8 has no base move, so accepting is the item
  // at index 2 in each case.
  MakePoints(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.horizontal << " " << c.vertical);
    // Set by hand without computing. In each case one of the two is over the 0.05 tolerance from
    // SetUp, so the tolerance page comes up.
    horizontalRms = c.horizontal;
    verticalRms = c.vertical;
    PagesSeen seen;
    DialogDriver local;
    Pages(local, seen, VK_ESCAPE);
    EXPECT_TRUE(Review());
    EXPECT_TRUE(local.finished());
    ASSERT_EQ(seen.items, Texts({5266, 6808, 5169, 6114}));
    EXPECT_EQ(seen.enabled[2], c.enabled);
  }
}

TEST_F(CalibrationReviewTest, CancelCountsAsMeasureMoreUntilTheBaseMoveWasAskedFor) {
  MakePoints(3);
  // 0.1 is over the 0.05 tolerance, so both reviews below open with the tolerance page.
  horizontalRms = 0.1;
  verticalRms = 0.01;
  {
    SCOPED_TRACE("cancel: measure more");
    PagesSeen seen;
    DialogDriver local;
    Pages(local, seen, VK_ESCAPE);
    EXPECT_TRUE(Review());
    EXPECT_TRUE(local.finished());
    EXPECT_TRUE(exceeded);
  }
  {
    SCOPED_TRACE("base move asked for, then cancel: the base move's answer again");
    PagesSeen first, second, third;
    std::vector<CString> boxes;
    DialogDriver local;
    // The digit 5 brings a message box and then the menu without its summary. Escape there repeats
    // the base move, so the same box comes a second time, and 4 finally leaves. Had Escape still
    // counted as measuring more, the review would have returned true.
    Pages(local, first, '5');
    Box(local, boxes);
    MenuOnly(local, second, VK_ESCAPE);
    Box(local, boxes);
    MenuOnly(local, third, '4');  // keep for later
    accepted = true;
    EXPECT_FALSE(Review());
    EXPECT_TRUE(local.errors().empty());
    EXPECT_TRUE(local.finished());
    EXPECT_EQ(first.items.back(), LoadResString(13));
    EXPECT_EQ(boxes, (std::vector<CString>{LoadResString(15494), LoadResString(15494)}));
    EXPECT_TRUE(second.openedOnMenu);
    EXPECT_TRUE(third.openedOnMenu);
    EXPECT_TRUE(exceeded);
    EXPECT_FALSE(accepted);
  }
}

// ---- the slopes ----------------------------------------------------------------------------------

TEST_F(CalibrationReviewTest, SlopesPerMilleOrInFeetPerMile) {
  // A slope of 1e-4 is 0.1 mm on a metre; times 5280 feet it is 0.528 ft on a mile. In the same
  // way -2e-5 gives -0.1056, shown as -0.106. Units 1 and 2 share the form in feet.
  struct Case {
    int unit;
    const char16_t *north, *east;
  } cases[] = {{0, u"0.100 mm/m", u"-0.020 mm/m"}, {1, u"0.528 ft/mi", u"-0.106 ft/mi"}, {2, u"0.528 ft/mi", u"-0.106 ft/mi"}};
  for (const Case& c : cases) {
    units.unit = c.unit;
    EXPECT_EQ(FormatCalibrationSlopes(1e-4, -2e-5), Formatted(6900, c.north, c.east)) << c.unit;
  }
}

TEST_F(CalibrationReviewTest, SummaryShowsTheSlopesOnlyForAnInclinedPlane) {
  // Slopes need a wanted number of plane points other than 0, at least that many measured points
  // and a mode other than 8. Four points against a wanted 5 give text 6811, which states the 5;
  // the last two cases give 6812.
  struct Case {
    const char* name;
    int mode, count, planePoints;
    bool slopes;
    unsigned heightText;  // the text on a constant, 0 with slopes
  } cases[] = {
      {"RTK with precise vertical, five points", 9, 5, 5, true, 0},
      {"RTK, five points", 5, 5, 5, true, 0},
      {"four points: a plane needs five", 9, 4, 5, false, 6811},
      {"no plane wanted", 9, 5, 0, false, 6812},
      {"Kesto RTK: always constant", 8, 5, 5, false, 6812},
  };
  // Limits of 1 m keep these reviews on the results page, so digit 1 leaves the menu in the same
  // way for each case.
  Tolerances(1.0, 1.0);
  for (int unit : {0, 1}) {
    units.unit = unit;
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.name << ", unit " << unit);
      gnss.mode = c.mode;
      // Belongs to the settings the fixture copied, so the destructor puts the former value back.
      gAllSites.Calibration.NumPtTiltPlane = c.planePoints;
      MakePoints(c.count);
      Compute();
      PagesSeen seen;
      DialogDriver local;
      Pages(local, seen, '1');
      EXPECT_TRUE(Review());
      double north = 0, east = 0;
      // Slopes of exactly zero do not count as a plane, even when the call succeeds.
      const bool plane = GetCalibrationSlopes(north, east) && (north != 0 || east != 0);
      EXPECT_EQ(plane, c.slopes);
      if (c.slopes) {
        // The expected north slope is 1e-5, and the computed one has to come within 1 percent of
        // it.
        EXPECT_NEAR(north, 1e-5, 1e-7);
        EXPECT_TRUE(EndsWith(seen.summary, FormatCalibrationSlopes(north, east))) << seen.summary.ToUtf8();
        CString counts;
        counts.Format(LoadResString(5809).GetString(), c.count, c.count);
        // The line break right after the counts checks that, with slopes shown, nothing else
        // stands on that first line.
        EXPECT_TRUE(StartsWith(seen.summary, counts + u"\n")) << seen.summary.ToUtf8();
      } else if (c.heightText == 6811) {
        CString text;
        text.Format(LoadResString(6811).GetString(), c.planePoints);
        EXPECT_NE(seen.summary.Find(u" " + text), -1) << seen.summary.ToUtf8();
      } else {
        EXPECT_NE(seen.summary.Find(LoadResString(6812)), -1) << seen.summary.ToUtf8();
      }
    }
  }
}

// ---- editing the points --------------------------------------------------------------------------

TEST_F(CalibrationReviewTest, EditingThePointsComputesWritesAndReviewsAgain) {
  // The same 5 cm error leads to the results page under a tolerance of 0.05 and to the tolerance
  // page under 0.005. The digit 3 edits the points on both: on the tolerance page the removal item
  // for the named point stands second and keeps editing in third place.
  struct Case {
    const char* name;
    double tolerance;  // horizontal
    UINT editKey;      // the item on the first menu
    UINT dialogKey;    // in the point list dialog
    unsigned secondTitle;
  } cases[] = {
      {"results page, OK", 0.05, '3', VK_RETURN, 5900},
      {"results page, Cancel", 0.05, '3', VK_ESCAPE, 5900},
      {"tolerance page, Cancel", 0.005, '3', VK_ESCAPE, 5228},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tolerances(c.tolerance, 0.05);
    MakePoints(4, 0.05);
    Compute();
    // Deleted so that its existence later shows that the calibration was written again, which is
    // expected after Cancel too.
    fs::remove(CalFile());
    bool dialogShown = false;
    PagesSeen first, second;
    DialogDriver local;
    Pages(local, first, c.editKey);
    local.Then([&](DialogDriver& d) {
      // The type of the open window is noted because Return or Escape could close some other
      // dialog just as well.
      dialogShown = dynamic_cast<CFSGPSCalibrationPtEditDlg*>(CWnd::FromHandlePermanent(d.Dialog())) != nullptr;
      d.Press(c.dialogKey);
    });
    Pages(local, second, '1');
    EXPECT_TRUE(Review());
    EXPECT_TRUE(local.errors().empty());
    EXPECT_TRUE(local.finished());
    EXPECT_TRUE(dialogShown);
    EXPECT_TRUE(fs::exists(CalFile()));
    EXPECT_EQ(second.summaryTitle, LoadResString(c.secondTitle));
    EXPECT_EQ(points.size(), 4u);
  }
}

// ---- screenshots ---------------------------------------------------------------------------------

TEST_F(CalibrationReviewTest, ReviewPagesScreenshot) {
  ui::SetTestFontMode(false);  // the pictures are for people
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  // Without the variable the pictures go to the temporary folder. This local hides the fixture's
  // folder, which holds the settings and job files.
  const fs::path folder = dir ? fs::path(dir) : marvek::testing::TempDir();
  const auto shoot = [&](const char* name) {
    // name is copied because it is a parameter of the outer lambda, which has returned when the
    // step runs. folder lives until the end of the test, so a reference is enough.
    return [&folder, name](DialogDriver& d) {
      d.Pump();
      EXPECT_TRUE(d.Screenshot(folder / name));
    };
  };
  gnss.mode = 9;
  MakePoints(5);
  Compute();
  PagesSeen seen;
  {
    DialogDriver local;
    // The picture step goes before the step that reads the same page and leaves it.
    local.Then(shoot("calibration-results-summary.png"));
    Summary(local, seen);
    local.Then(shoot("calibration-results-menu.png"));
    Menu(local, seen, '1');
    EXPECT_TRUE(Review());
    EXPECT_TRUE(local.finished());
  }
  gnss.mode = 5;
  // The tighter limit and the 5 cm error below bring up the tolerance pages for the second pair of
  // pictures.
  Tolerances(0.005, 0.05);
  MakePoints(4, 0.05);
  Compute();
  {
    DialogDriver local;
    local.Then(shoot("calibration-tolerance-summary.png"));
    Summary(local, seen);
    local.Then(shoot("calibration-tolerance-menu.png"));
    Menu(local, seen, VK_ESCAPE);
    EXPECT_TRUE(Review());
    EXPECT_TRUE(local.finished());
  }
}

}  // namespace
}  // namespace marvek::coordsys::test
