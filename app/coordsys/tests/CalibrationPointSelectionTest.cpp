// The choice of the next calibration point (finding a listed point, the flags of new points, the
// list refreshed from the control points, the selection dialog headless with a fake pick source
// and position feed) and the position check on a control point (its edge cases as a table, the
// work-report section against a golden file, Esc twice, its message's differences whole on their
// lines), with screenshots of both dialogs.

#include "app/coordsys/dialogs/CalibrationPointSelection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/coordsys/calibration/CalibrationGnss.h"
#include "app/coordsys/dialogs/VerifyPointPosDlg.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Extents2D.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/foundation/values/NumberText.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/tests/FakeMapHooks.h"
#include "app/modes/pickers/tests/FakePickSource.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/tests/DataRootServices.h"
#include "app/sitedata/report/WorkReport.h"
#include "app/ui/bars/KeyBar.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/dialogs/MessageDlg.h"
#include "common/values/NullValue.h"
#include "platform/core/locale/LocaleInfo.h"
#include "platform/core/system/Power.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Display.h"
#include "platform/ui/Fonts.h"

namespace marvek::coordsys::test {
namespace {

namespace fs = std::filesystem;
using marvek::testing::FakePickSource;
using ui::DialogDriver;

// A coordinate with this value counts as absent, so a position can have plan without height,
// height without plan, or neither. It compares equal to itself, which the EXPECT_EQ checks on null
// fields rely on.
constexpr double kNone = kNullValue;

// ---- calibration points of control points ------------------------------------------------------------

CalibrationPoint Listed(const char16_t* name, double north, double east, double elevation) {
  // The arguments run north, east, while CLocation takes east first: Listed(u"CP1", 100, 200, 10)
  // stands at CLocation(200, 100, 10). Swapping them gives a point that compiles but lies
  // elsewhere.
  CalibrationPoint p;
  p.name = name;
  p.northing = north;
  p.easting = east;
  p.elevation = elevation;
  // Both uses are switched on whatever coordinates are null, unlike in
  // CreateCalibrationPointFromRecord. A test that needs other flags sets them on the result.
  p.useHoriz = p.useVert = true;
  return p;
}

// The name is tried over the whole list before any position: "h1" given at CP1's coordinates still
// finds H1. A match by position needs both north and east, and the elevation takes no part in it.
TEST(CalibrationPointRulesTest, FindCalibrationPoint) {
  std::vector<CalibrationPoint> store = {Listed(u"CP1", 100, 200, 10), Listed(u"CP2", 300, 400, kNone),
                                         Listed(u"H1", kNone, kNone, 5)};
  CalibrationPointList points;
  // The list holds bare pointers into store, so store must not grow or move once they are taken.
  for (CalibrationPoint& p : store) points.push_back(&p);
  struct Case {
    const char* what;
    const char16_t* name;
    CLocation position;  // x east, y north
    const char16_t* found;  // null: none
  } cases[] = {
      {"name, letter case aside", u"cp2", CLocation(0, 0, 0), u"CP2"},
      {"name before position", u"h1", CLocation(200, 100, 10), u"H1"},
      {"same north and east", u"X", CLocation(200, 100, kNone), u"CP1"},
      {"within 0.0001 m", u"X", CLocation(200.00009, 99.99991, 3), u"CP1"},
      {"0.0001 m off in east", u"X", CLocation(200.0001, 100, 10), nullptr},
      {"0.0002 m off in north", u"X", CLocation(200, 100.0002, 10), nullptr},
      {"a height alone by name only", u"X", CLocation(200, kNone, 10), nullptr},
      {"a height alone by its name", u"CP1", CLocation(kNone, kNone, 10), u"CP1"},
      {"nothing near", u"X", CLocation(1, 1, 1), nullptr},
  };
  // The fourth row lies 0.00009 off in both axes and 7 m off in height, yet finds CP1. The row
  // with null north finds nothing, although its east equals CP1's and H1 has no north either: two
  // nulls are no match.
  for (const Case& c : cases) {
    const CalibrationPoint* found = FindCalibrationPoint(points, c.position, c.name);
    // A null result and a null expectation both become "(none)", so names are compared without
    // dereferencing null and a failure prints readable text.
    EXPECT_EQ(found ? found->name : CString(u"(none)"), c.found ? CString(c.found) : CString(u"(none)")) << c.what;
  }
}

// Horizontal use needs north and east together: (200, none, 10) has an east but gets vertical use
// alone. With no valid coordinate the point still gets horizontal use, so it never ends up with
// both flags off.
TEST(CalibrationPointRulesTest, NewPointsTakeTheirUseFromTheValidCoordinates) {
  struct Case {
    CLocation position;
    bool horizontal, vertical;
  } cases[] = {
      {CLocation(200, 100, 10), true, true},           {CLocation(200, 100, kNone), true, false},
      {CLocation(kNone, kNone, 10), false, true},      {CLocation(200, kNone, 10), false, true},
      {CLocation(kNone, kNone, kNone), true, false},  // no valid coordinate: horizontal only
  };
  for (const Case& c : cases) {
    // Both the record and the point made from it belong to the caller, hence the two unique_ptrs.
    std::unique_ptr<CFSPointRecord> control(FakePickSource::MakePoint(u"CP9", c.position));
    std::unique_ptr<CalibrationPoint> point(CreateCalibrationPointFromRecord(*control));
    EXPECT_EQ(point->name, u"CP9");
    // North is y and east is x. Nulls are carried over as they are, so these comparisons also hold
    // in the rows with missing coordinates.
    EXPECT_EQ(point->northing, c.position.y);
    EXPECT_EQ(point->easting, c.position.x);
    EXPECT_EQ(point->elevation, c.position.z);
    // The control point gives grid coordinates; the latitude of a new point stays null.
    EXPECT_EQ(point->latitude, kNone);
    EXPECT_TRUE(point->usePoint);
    EXPECT_EQ(point->useHoriz, c.horizontal) << c.position.x << " " << c.position.y << " " << c.position.z;
    EXPECT_EQ(point->useVert, c.vertical);
  }
}

// The control points by name, and the control point list as a double.
class FakePointSource : public CalibrationPointSource {
 public:
  // The object registers itself for its own lifetime, so code that looks up control points reaches
  // it as long as it exists, and no dangling pointer stays behind afterwards.
  FakePointSource() { SetCalibrationPointSource(this); }
  ~FakePointSource() override { SetCalibrationPointSource(nullptr); }
  // Letter case is ignored and the first match wins, so a list entry "cp1" finds the control point
  // CP1. The pointer is lent, and null means that there is no such control point.
  CPointRecord* FindControlPoint(const CString& name) override {
    for (CPointRecord* point : controls)
      if (name.CompareNoCase(point->GetPointName()) == 0) return point;
    return nullptr;
  }
  // Returns at once instead of showing a list. The count tells a test that the editing step was
  // reached, and onEdit, when set, runs at the moment the operator would be editing.
  void EditControlPoints() override {
    ++edits;
    if (onEdit) onEdit();
  }
  // Borrowed records: this class never deletes them.
  std::vector<CPointRecord*> controls;
  int edits = 0;
  std::function<void()> onEdit;
};

// Two paths with different rules: RefreshCalibrationGrid updates the entries it can and keeps the
// rest, while EditControlPointsForCalibration also drops entries that have no control point.
TEST(CalibrationPointRulesTest, TheListFollowsTheControlPoints) {
  FakePickSource job;
  FakePointSource source;
  source.controls = {job.AddJobPoint(u"CP1", CLocation(210, 110, 11))};
  // The entries are allocated singly because the list may lose some of them: the code that drops
  // an entry also frees it, and the loop at the end deletes just those still listed.
  CalibrationPointList points = {new CalibrationPoint(Listed(u"cp1", 100, 200, 10)),
                                 new CalibrationPoint(Listed(u"CP2", 300, 400, 20))};
  points[0]->useVert = false;  // horizontal points only: nothing to compute
  points[1]->useVert = false;
  // The names differ in letter case, cp1 against CP1, and still match: the entry goes from 100,
  // 200, 10 to the control point's north 110, east 210 and elevation 11.
  RefreshCalibrationGrid(points);
  EXPECT_EQ(points[0]->northing, 110);
  EXPECT_EQ(points[0]->easting, 210);
  EXPECT_EQ(points[0]->elevation, 11);
  EXPECT_EQ(points[1]->northing, 300);  // no control point: kept

  // No RMS can be negative, so -1 after the call shows that the value was left untouched.
  double horizontalRms = -1, verticalRms = -1;
  // Moving the control point first shows that the edit path rereads its coordinates: north goes
  // from 110 to 120.
  source.controls.front()->SetPosition(220, 120, 12);
  EditControlPointsForCalibration(TheSiteCalibrationContext(), points, horizontalRms, verticalRms);
  EXPECT_EQ(source.edits, 1);
  ASSERT_EQ(points.size(), 1u);  // CP2's control point is gone, and so is CP2
  // The entry keeps its own spelling of the name; coordinates are taken over, the name is not.
  EXPECT_EQ(points[0]->name, u"cp1");
  EXPECT_EQ(points[0]->northing, 120);
  EXPECT_EQ(horizontalRms, -1);  // not computed
  for (CalibrationPoint* p : points) delete p;
}

// ---- the dialogs ----------------------------------------------------------------------------------

using RootServices = marvek::testing::DataRootServices;

class ReportFile : public sitedata::WorkReportHooks {
 public:
  // The path is read at the time of the call, so a test may set it at any point before the report
  // is written.
  CString ReportPath() override { return path; }
  CString path;
};

// A receiver whose measurements land where the test says.
class MeasuringGnss : public CalibrationGnss {
 public:
  int GetCorrectionMode() const override { return mode; }
  bool IsPositionServiceRunning() const override { return running; }
  bool IsUsingNmea() const override { return nmea; }
  int GetMeasurementMode() const override { return measurementMode; }
  // Stored so that a test can see the mode a dialog sets while open and the one it leaves behind.
  void SetMeasurementMode(int value) override { measurementMode = value; }
  void SetAntennaHeightSlot(int slot) override { heightSlot = slot; }
  // Leaves the measured argument untouched. The grid position to compare comes from
  // LastMeasuredGridPosition, so a test sets the measured field of this class and reads the
  // requested kinds back from the log.
  bool AcquirePosition(int kind, bool backText, MEASURED_POSITION& measured) override {
    (void)measured;
    kinds.push_back(kind);
    okTexts.push_back(backText);
    return measures;
  }
  // Logs a static occupation as one string: name CP2, code CP2 and first set give "CP2/CP2 first".
  bool MeasureStatic(const CString& name, const CString& code, bool first, MEASURED_POSITION& measured) override {
    (void)measured;
    // Each UTF-16 unit is narrowed to one char, which keeps the text intact for ASCII names and
    // codes.
    statics.push_back(std::string(name.view().begin(), name.view().end()) + "/" +
                      std::string(code.view().begin(), code.view().end()) + (first ? " first" : ""));
    return measures;
  }
  CLocation LastMeasuredGridPosition() const override { return measured; }
  // Records the text id instead of starting a timer, so no test has to wait for one.
  void StartConnectTimer(int textId) override { timers.push_back(textId); }

  // The defaults describe a running NMEA receiver whose measurements succeed. A test changes just
  // the fields it is about.
  int mode = 5;
  bool running = true, nmea = true, measures = true;
  // Measurement mode 1 is the value expected back after a dialog has closed. Height slot -1 means
  // that no slot was set.
  int measurementMode = 1, heightSlot = -1;
  CLocation measured;
  std::vector<int> kinds, timers;
  std::vector<bool> okTexts;
  std::vector<std::string> statics;
};

// Sets up the process-wide state that the dialogs read: settings, power, receiver, pick source,
// report hooks and locale. What the constructor installs must be undone in the destructor, or it
// leaks into the next test.
class CalibrationDialogsTest : public marvek::testing::DialogTest {
 protected:
  // Members are initialised in the order of their declaration, so root has to stay declared before
  // services, which is built from it.
  CalibrationDialogsTest() : root(marvek::testing::MakeTempSubdir("calibration-root")), services(root) {
    // A provider with a fixed status keeps the dialogs independent of the power state of the
    // machine that runs the tests.
    auto power = std::make_unique<ManualPowerProvider>();
    power->status.acLineStatus = 1;
    m_powerBefore = SetPowerProvider(std::move(power));
    // The tests write tolerances straight into the installation's settings, so the whole block is
    // saved here and put back in the destructor.
    m_installation = gAllSites.Calibration;
    ResetSiteSettings();
    EXPECT_TRUE(LoadSiteSettings(CString((root / "Site.ini").u16string().c_str())));
    SetCalibrationGnss(&gnss);
    modes::SetPickSource(&job);
    cp1 = job.AddJobPoint(u"CP1", CLocation(10.0, 10.0, 5.0));
    cp2 = job.AddJobPoint(u"CP2", CLocation(40.0, 10.0, 6.0));
    // The same two records serve as job points to pick on the map and as control points to find by
    // name, so both routes lead to identical pointers.
    source.controls = {cp1, cp2};
    sitedata::SetWorkReportHooks(&report);
    // A default locale makes numbers, dates and times come out alike on every machine; the report
    // test formats its date and time with the same LocaleInfo{}.
    SetUserLocale(LocaleInfo{});
  }
  // The body runs before the members are destroyed, so the global pointers to gnss, job and report
  // are cleared while those objects still exist.
  ~CalibrationDialogsTest() override {
    ResetUserLocale();
    sitedata::SetWorkReportHooks(nullptr);
    modes::SetPickSource(nullptr);
    SetCalibrationGnss(nullptr);
    CloseSiteSettings();
    ResetSiteSettings();
    gAllSites.Calibration = m_installation;
    SetPowerProvider(std::move(m_powerBefore));
  }

  // The plan shows the two control points.
  static void ShowSite(CFSMapDlg& dialog) {
    Extents2D box;
    box.Set(35, -15, -5, 55);
    // The zoom acts on the global map, so the dialog has to redraw its views before its picture is
    // compared.
    GetGlobalMap().ZoomViewToWindow(box, false, kPlanView);
    dialog.RedrawMapViews();
  }

  template <class Dialog>
  static Dialog& Active(DialogDriver& d) {
    // For dialogs created inside the code under test, where the test holds no object. The cast is
    // unchecked: Dialog must be the real type of the window the driver is showing.
    return *static_cast<Dialog*>(CWnd::FromHandle(d.Dialog()));
  }

  fs::path root;
  RootServices services;
  marvek::testing::FakeMapHooks hooks;
  FakePickSource job;
  FakePointSource source;
  MeasuringGnss gnss;
  ReportFile report;
  // Declared ahead of installed, which keeps a reference to it; members are destroyed in reverse
  // order, so the reference stays valid.
  ui::ToolkitAppServices toolkit;
  ScopedAppServices installed{toolkit};
  // Lent by job, which has to outlive their use; they are not deleted here.
  CFSPointRecord* cp1 = nullptr;
  CFSPointRecord* cp2 = nullptr;

 private:
  std::unique_ptr<PowerProvider> m_powerBefore;
  decltype(gAllSites.Calibration) m_installation;
};

using SelectionTest = CalibrationDialogsTest;

// The list has "cp1" and the operator chooses CP1, so the same question comes up after both
// confirmations. No leads back to the choice and leaves the entry alone; Yes removes the entry and
// returns a new point in its place.
TEST_F(SelectionTest, AListedNameAsksAndYesReplacesTheEntry) {
  CalibrationPointList points = {new CalibrationPoint(Listed(u"cp1", 1, 1, 1)),
                                 new CalibrationPoint(Listed(u"CP5", 7, 7, 7))};
  std::vector<int> answersSeen;
  // The steps are queued beforehand because the call below is modal and returns once the last
  // dialog has closed. The tap lands at east 10.5, half a metre from CP1, and still picks it.
  driver.Then([&](DialogDriver& d) {
          Active<CFSSelectCalibrationPtDlg>(d).OnMapTap(0, CLocation(10.5, 10.0));
          d.Press(VK_RETURN);
        })
      .AnswerMessageBoxes({IDNO})  // back to the choice
      .Then([&](DialogDriver& d) {
        Active<CFSSelectCalibrationPtDlg>(d).OnMapTap(0, CLocation(10.5, 10.0));
        d.Press(VK_RETURN);
      })
      .AnswerMessageBoxes({IDYES});
  double horizontalRms = 0, verticalRms = 0;
  CalibrationPoint* next =
      SelectNextCalibrationPoint(TheSiteCalibrationContext(), points, nullptr, horizontalRms, verticalRms);
  ASSERT_NE(next, nullptr);
  // The name is spelled as in the control point, CP1, not as in the replaced entry, cp1.
  EXPECT_EQ(next->name, u"CP1");
  EXPECT_EQ(next->northing, 10.0);
  // The new point is handed to the caller and is not yet in the list, so one entry is left and
  // next is deleted separately.
  ASSERT_EQ(points.size(), 1u);  // the old entry went
  EXPECT_EQ(points[0]->name, u"CP5");
  EXPECT_EQ(driver.messageBoxTexts(), (std::vector<CString>{LoadResString(5268), LoadResString(5268)}));
  EXPECT_TRUE(driver.errors().empty());
  delete next;
  for (CalibrationPoint* p : points) delete p;
}

TEST_F(SelectionTest, TheActionKeyOpensTheControlPointListAndThePointToRemeasureIsPreselected) {
  CalibrationPointList points;
  // North 10 and east 40, where the control point CP2 stands; the preselection is expected to be
  // that control point's record, not this entry.
  auto* remeasure = new CalibrationPoint(Listed(u"CP2", 10, 40, 6));
  CPointRecord* preselected = nullptr;
  std::vector<int> editsSeen;
  CLocation target;
  driver.Then([&](DialogDriver& d) {
          auto& dialog = Active<CFSSelectCalibrationPtDlg>(d);
          preselected = dialog.GetSelectedPoint();
          // Read while the first dialog is up: the map target's east is expected at 40, so the
          // preselected point is also brought into view.
          target = GetGlobalMap().GetTargetPosition();
          ::SendMessage(d.Dialog(), WM_COMMAND, CFSSelectCtrlPtDlg::kCmdAction, 0);
        })
      .Then([&](DialogDriver& d) {
        // The count is taken in the second step to show the order: the control point list was
        // opened once between the action key and the dialog that followed.
        editsSeen.push_back(source.edits);
        // The point to re-measure was preselected in the first dialog only.
        EXPECT_EQ(Active<CFSSelectCalibrationPtDlg>(d).GetSelectedPoint(), cp2);
        d.Press(VK_ESCAPE);  // clears the choice
      })
      .Then([&](DialogDriver& d) {
        EXPECT_EQ(Active<CFSSelectCalibrationPtDlg>(d).GetSelectedPoint(), nullptr);
        d.Press(VK_ESCAPE);  // leaves
      });
  // Leaving the dialog yields null, and the point to re-measure is taken over even then, so the
  // test must not delete it.
  double horizontalRms = 0, verticalRms = 0;
  EXPECT_EQ(SelectNextCalibrationPoint(TheSiteCalibrationContext(), points, remeasure, horizontalRms, verticalRms),
            nullptr);
  EXPECT_EQ(preselected, cp2);
  EXPECT_EQ(target.x, 40.0);
  EXPECT_EQ(editsSeen, std::vector<int>{1});
  EXPECT_TRUE(driver.errors().empty());
  // The point to re-measure is consumed: the leak check at exit would find it otherwise.
}

TEST_F(SelectionTest, ListedPointsAreDrawnAndAMissingPositionIsTold) {
  CalibrationPointList points = {new CalibrationPoint(Listed(u"CP1", 10, 10, 5)),
                                 new CalibrationPoint(Listed(u"X", 20, 30, 5))};
  // X is left out by its usePoint flag, although its coordinates are valid.
  points[1]->usePoint = false;  // not drawn
  CFSSelectCalibrationPtDlg dialog(&points);
  bool okShown = true;
  CString okText;
  driver.Then([&](DialogDriver& d) {
          // Read before anything is chosen: the OK key is hidden at that moment and appears, with
          // its text, after the tap on CP2.
          okShown = dialog.GetKeyBar()->IsOkKeyShown();
          dialog.OnPositionChanged(nullptr, CLocation(kNone, kNone, kNone), true);
          dialog.OnMapTap(0, CLocation(40.0, 10.0));
          okText = dialog.GetKeyBar()->m_pOkKey->m_text;
          ShowSite(dialog);
          EXPECT_TRUE(MatchesPicture(d.Dialog(), marvek::testing::SourceDir() /
                                                     "app/coordsys/tests/data/select-calibration-point.png"));
          d.Press(VK_RETURN);
        })
      .AnswerMessageBoxes({IDOK});
  // The missing position is told but does not block the choice: the dialog still ends with IDOK
  // and CP2 selected.
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_FALSE(okShown);
  EXPECT_EQ(okText, LoadResString(5032));
  EXPECT_EQ(dialog.GetSelectedPoint(), cp2);
  EXPECT_EQ(driver.messageBoxTexts(), std::vector<CString>{LoadResString(5275)});
  for (CalibrationPoint* p : points) delete p;
}

// A calibration from scratch has no grid for the receiver's positions: a fixed one is not missing.
TEST_F(SelectionTest, OnlyAnUnsetPositionIsToldMissing) {
  struct Case {
    const char* what;
    CLocation grid;
    std::intptr_t fixKind;
    bool told;
  };
  // The first and last rows have the same null grid position and differ in the kind of fix alone,
  // so it is the kind that decides whether the message appears.
  const Case cases[] = {
      {"fixed, no grid yet", CLocation(kNone, kNone, kNone), kRtkSolutionFixed, false},
      {"float on the grid", CLocation(12.0, 11.0, 5.0), kRtkSolutionFloat, false},
      {"unset", CLocation(kNone, kNone, kNone), 0, true},
  };
  CalibrationPointList points;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The driver is shared by the cases and its list of texts keeps growing, so each case counts
    // from where the previous one stopped.
    const std::size_t before = driver.messageBoxTexts().size();
    CFSSelectCalibrationPtDlg dialog(&points);
    driver.Then([&](DialogDriver& d) {
      // The position goes through the map hooks, as a feed would deliver it, rather than by a
      // direct call of the dialog's handler.
      hooks.DispatchPosition(c.grid, c.fixKind);
      d.Press(VK_ESCAPE);
    });
    if (c.told) driver.AnswerMessageBoxes({IDOK});
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
    EXPECT_EQ(driver.messageBoxTexts().size() - before, c.told ? 1u : 0u);
    if (c.told) { EXPECT_EQ(driver.messageBoxTexts().back(), LoadResString(5275)); }
  }
  EXPECT_TRUE(driver.errors().empty());
}

// ---- the position check --------------------------------------------------------------------------------

using PositionCheckTest = CalibrationDialogsTest;

// The check gives up before it touches the receiver: the height slot is still -1 after the
// message.
TEST_F(PositionCheckTest, WithoutThePositionServiceNothingIsChecked) {
  gnss.running = false;
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(ShowVerifyPointPosDlg());
  EXPECT_EQ(driver.messageBoxTexts(), std::vector<CString>{LoadResString(5184)});
  EXPECT_EQ(gnss.heightSlot, -1);
}

// Row one is out because 0.03 exceeds 0.025, although its height difference of 0.01 is within
// 0.05. A point without elevation is judged on the horizontal difference. An elevation-only point
// is measured with kind 3 and compared in neither direction, so being 1 m off is not reported as
// out. In mode 8 the differences 0.2 and 0.4 pass the limits 0.3 and 0.5, although both exceed the
// installation's.
TEST_F(PositionCheckTest, EdgeCases) {
  struct Case {
    const char* what;
    CLocation control;
    CLocation measured;
    int mode;
    int kind;  // the measuring kind asked
    bool out;
    double horizontal, vertical;  // the compared values in the report ("---" for null)
  } cases[] = {
      {"3-D point 0.03 m off", CLocation(40, 10, 6), CLocation(40.03, 10, 6.01), 5, 2, true, 0.03, 0.01},
      {"horizontal only", CLocation(40, 10, kNone), CLocation(40.01, 10, 7), 5, 2, false, 0.01, kNone},
      {"elevation only, 1 m off", CLocation(kNone, kNone, 6), CLocation(41, 11, 7), 5, 3, false, kNone, kNone},
      {"mode 8: the site's tolerances 0.3 and 0.5 first", CLocation(40, 10, 6), CLocation(40.2, 10, 6.4), 8, 2, false,
       0.2, 0.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share the record, the receiver and the settings, so everything a former case may
    // have changed is set again here.
    cp2->SetPosition(c.control.x, c.control.y, c.control.z);
    gnss.measured = c.measured;
    gnss.mode = c.mode;
    gnss.kinds.clear();
    gAllSites.Calibration.HorzTolerance = 0.025;
    gAllSites.Calibration.VertTolerance = 0.05;
    gAllSites.Calibration.LocGpsCalType = 6;
    // With the flag off and both values null, the site has no tolerances of its own, and the mode
    // 8 case has to obtain them during the check.
    SetSiteSetting(gSite.Calibration.LocGpsToleranceSet, false);
    SetSiteSetting(gSite.Calibration.LocGpsHorzTolerance, kNone);
    SetSiteSetting(gSite.Calibration.LocGpsVertTolerance, kNone);
    const fs::path file = marvek::testing::MakeTempSubdir("report") / "WO-Report.txt";
    report.path = CString(file.u16string().c_str());

    CFSVerifyPointPosDlg dialog;
    std::vector<CString> shown;
    bool stillOpen = false;
    // A driver for each case starts with no message texts, so exactly one message can be demanded
    // below.
    DialogDriver local;
    local.Then([&](DialogDriver& d) {
      dialog.SelectPoint(cp2);  // as the list or the typed name chooses it
      d.Press(VK_RETURN);
    });
    // Out of tolerance, the box asks a question, and Yes means choosing another point: the dialog
    // stays open with its choice cleared. Within tolerance the box is plain information and the
    // dialog closes with IDOK.
    local.AnswerMessageBoxes({c.out ? IDYES : IDOK});
    if (c.out)
      local.Then([&](DialogDriver& d) {
        stillOpen = dialog.GetSelectedPoint() == nullptr;
        // One Esc is enough to leave, because the choice was already cleared.
        d.Press(VK_ESCAPE);
      });
    const INT_PTR result = RunDialog(dialog);
    EXPECT_EQ(result, c.out ? IDCANCEL : IDOK);
    EXPECT_EQ(gnss.kinds, std::vector<int>{c.kind});
    ASSERT_EQ(local.messageBoxTexts().size(), 1u);
    const CString message = local.messageBoxTexts()[0];
    // Position 0 means that the message starts with the verdict; text 5272 is part of it just when
    // the point is out.
    EXPECT_EQ(message.Find(LoadResString(c.out ? 5269 : 5270)), 0) << message.ToUtf8();
    EXPECT_EQ(message.Find(LoadResString(5272)) >= 0, c.out);
    if (c.out) {
      EXPECT_TRUE(stillOpen);
    }
    const std::string text = marvek::testing::ReadFile(file);
    EXPECT_NE(text.find(FormatDistance(c.horizontal, true).ToUtf8()), std::string::npos) << text;
    EXPECT_NE(text.find(FormatHeight(c.vertical, true).ToUtf8()), std::string::npos) << text;
    // The check has written the tolerances it used into the site's settings, with calibration type
    // 3 there despite the 6 set in the installation's.
    if (c.mode == 8) {
      EXPECT_DOUBLE_EQ(gSite.Calibration.LocGpsHorzTolerance, 0.3);
      EXPECT_DOUBLE_EQ(gSite.Calibration.LocGpsVertTolerance, 0.5);
      EXPECT_EQ(gSite.Calibration.LocGpsCalType, 3);
    }
  }
}

// The differences of the check's message read as the box shows them: each label, its value and
// the value's unit stay on one line, however the line wraps (the unit of the last one went
// alone onto the next line, "Elev. 0.000" above "m").
TEST_F(PositionCheckTest, EachDifferenceKeepsItsLabelValueAndUnitOnOneLine) {
  const struct Case {
    const char* what;
    CLocation measured;  // the control point CP2 stands at 40, 10, 6
    double north, east, elevation;
  } cases[] = {
      {"on the point", CLocation(40, 10, 6), 0, 0, 0},
      {"a few centimetres off", CLocation(40.01, 10.02, 6.03), 0.02, 0.01, 0.03},
      {"metres off", CLocation(52.345, 33.456, 17.567), 23.456, 12.345, 11.567},
  };
  // The labels: the word before each value in the line's text.
  std::vector<std::u16string> labels;
  // The labels are taken from the text resource itself, so the test follows a changed wording as
  // long as three values remain.
  const std::u16string line = LoadResString(5271).GetString();
  // The search resumes two characters on, just behind "%s", so the text before the next value does
  // not include the former placeholder.
  for (std::size_t at = 0, value; (value = line.find(u"%s", at)) != std::u16string::npos; at = value + 2) {
    std::u16string before = line.substr(at, value - at);
    while (!before.empty() && (before.back() == u' ' || before.back() == u'\u00A0')) before.pop_back();
    // The last word is cut out at the last blank, comma or no-break space. Without a separator
    // find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is the label.
    labels.push_back(before.substr(before.find_last_of(u" ,\u00A0") + 1));
  }
  // An ASSERT, because labels[i] and values[i] are paired by index below and the array of values
  // has three entries.
  ASSERT_EQ(labels.size(), 3u);
  // No-break spaces become plain blanks on both sides of the comparison, so the search does not
  // depend on which kind the message uses.
  const auto spaced = [](std::u16string text) {
    std::replace(text.begin(), text.end(), u'\u00A0', u' ');
    return text;
  };
  // The program's fonts, as the operator's screen shows them.
  const bool testFont = ui::TestFontMode();
  // Where a line wraps depends on the widths of the characters, so the test font would not show
  // the real breaks. The mode is switched before the fonts are loaded.
  ui::SetTestFontMode(false);
  ui::LoadSharedFonts();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gnss.measured = c.measured;
    gnss.mode = 5;
    // Limits of 100 keep even the last case, about 26.5 m off horizontally, within tolerance, so
    // all cases show the same kind of message and end with IDOK.
    gAllSites.Calibration.HorzTolerance = 100;
    gAllSites.Calibration.VertTolerance = 100;
    report.path = CString((marvek::testing::MakeTempSubdir("report") / "WO-Report.txt").u16string().c_str());
    CFSVerifyPointPosDlg dialog;
    std::vector<std::u16string> shown;
    DialogDriver local;
    local.Then([&](DialogDriver& d) {
      dialog.SelectPoint(cp2);
      d.Press(VK_RETURN);
    });
    // This step runs while the message box is up, because its lines have to be read from the
    // screen; Enter then closes the box.
    local.Then([&](DialogDriver& d) {
      for (const std::u16string& text : ui::ScreenTextLines()) shown.push_back(spaced(text));
      d.Press(VK_RETURN);
    });
    EXPECT_EQ(RunDialog(dialog), IDOK);
    // Same order as the labels: north, east, elevation. For the last case north is 33.456 - 10 =
    // 23.456 and east is 52.345 - 40 = 12.345.
    const CString values[] = {FormatDistance(c.north, true), FormatDistance(c.east, true),
                              FormatHeight(c.elevation, true)};
    std::string screen;
    for (const std::u16string& text : shown) screen += CString(text.c_str()).ToUtf8() + "\n";
    for (std::size_t i = 0; i < labels.size(); ++i) {
      // Label, blank, value and unit must be found within a single screen line; a break anywhere
      // between them makes the search fail.
      const std::u16string whole = labels[i] + u" " + spaced(values[i].GetString());
      EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                              [&](const std::u16string& text) { return text.find(whole) != std::u16string::npos; }))
          << CString(whole.c_str()).ToUtf8() << " is not on one line of\n" << screen;
    }
  }
  // The fonts are released before the former mode returns, so later tests do not inherit fonts
  // loaded for this one.
  ui::ReleaseSharedFonts();
  ui::SetTestFontMode(testFont);
}

TEST_F(PositionCheckTest, OutOfToleranceNoHintsAndTheReportSection) {
  gAllSites.Calibration.HorzTolerance = 0.025;
  gAllSites.Calibration.VertTolerance = 0.05;
  SetSiteSetting(gSite.BaseStationFromRover.BaseStationName, u"BASE7");
  SetSiteSetting(gSite.BaseStationFromRover.HasLLH, true);
  SetSiteSetting(gSite.BaseStationFromRover.BaseLatitude, 0.8203047484373349);
  SetSiteSetting(gSite.BaseStationFromRover.BaseLongitude, 0.15707963267948966);
  SetSiteSetting(gSite.BaseStationFromRover.BaseHeight, 431.25);
  gnss.nmea = false;  // RTK without NMEA: static occupations
  // 0.03 off in east and 0.04 in north make 0.05 horizontally, above the limit of 0.025; the
  // height difference of 0.02 is within 0.05.
  gnss.measured = CLocation(40.03, 10.04, 6.02);
  const fs::path file = marvek::testing::MakeTempSubdir("report") / "WO-Report.txt";
  report.path = CString(file.u16string().c_str());
  CFSVerifyPointPosDlg dialog;
  int modeWhileOpen = -1;
  driver.Then([&](DialogDriver& d) {
          // Noted inside the step, since the mode is put back once the dialog is gone.
          modeWhileOpen = gnss.measurementMode;
          dialog.OnMapTap(0, CLocation(40.0, 10.0));
          ShowSite(dialog);
          EXPECT_TRUE(MatchesPicture(d.Dialog(), marvek::testing::SourceDir() / "app/coordsys/tests/data/verify-point.png"));
          d.Press(VK_RETURN);
        })
      .AnswerMessageBoxes({IDNO, IDOK});  // no other point; the hint
  // No to another point accepts the result although it is out of tolerance, so the dialog ends
  // with IDOK after the hint.
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(modeWhileOpen, 3);
  EXPECT_EQ(gnss.statics, std::vector<std::string>{"CP2/CP2 first"});
  ASSERT_EQ(driver.messageBoxTexts().size(), 2u);
  EXPECT_EQ(driver.messageBoxTexts()[1], LoadResString(5186));
  const std::string golden = marvek::testing::ReadFile(marvek::testing::SourceDir() /
                                                       "app/coordsys/tests/data/position-check-report.txt");
  std::string text = marvek::testing::ReadFile(file);
  // The date and time lines come from the clock.
  SYSTEMTIME now;
  GetLocalTime(&now);
  const std::string date = CString(FormatDatePicture(now, u"M/d/yyyy", LocaleInfo{}).c_str()).ToUtf8();
  const std::string time = CString(FormatTimePicture(now, u"h:mm:ss tt", LocaleInfo{}).c_str()).ToUtf8();
  // The marks contain neither value, so the inner loop ends once all occurrences are replaced.
  for (const auto& [value, mark] : {std::pair{date, std::string("<date>")}, std::pair{time, std::string("<time>")}})
    for (std::size_t at; (at = text.find(value)) != std::string::npos;) text.replace(at, value.size(), mark);
  EXPECT_EQ(text, golden);
}

// A measurement that gave no grid position has nothing to compare: the check says that the
// position is missing, writes no report and stays open for another try, rather than call the
// missing differences out of tolerance.
TEST_F(PositionCheckTest, AMeasurementWithoutItsGridPositionIsToldMissing) {
  // The second position has a valid height, but without north and east it counts as missing too.
  for (const CLocation missing : {CLocation(kNone, kNone, kNone), CLocation(kNone, kNone, 6.0)}) {
    cp2->SetPosition(40, 10, 6);
    gnss.measured = missing;
    const fs::path file = marvek::testing::MakeTempSubdir("report") / "WO-Report.txt";
    report.path = CString(file.u16string().c_str());
    CFSVerifyPointPosDlg dialog;
    bool stillChosen = false;
    DialogDriver local;
    local.Then([&](DialogDriver& d) {
      dialog.SelectPoint(cp2);
      d.Press(VK_RETURN);
    });
    local.AnswerMessageBoxes({IDOK});
    // The choice survives the message, so it takes two presses to leave: the first Esc clears CP2,
    // the second closes the dialog.
    local.Then([&](DialogDriver& d) {
      stillChosen = dialog.GetSelectedPoint() == cp2;
      d.Press(VK_ESCAPE);
      d.Press(VK_ESCAPE);
    });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
    EXPECT_EQ(local.messageBoxTexts(), std::vector<CString>{LoadResString(5402)});
    EXPECT_TRUE(stillChosen);
    EXPECT_FALSE(fs::exists(file));
  }
}

TEST_F(PositionCheckTest, AFixedPositionWithoutGridNeedsNoConnectionMessage) {
  // Both rounds send the same null grid position; with kind 0 the connect timer is started with
  // text 5402, with a fixed solution it is not.
  for (const std::intptr_t fixKind : {std::intptr_t{kRtkSolutionFixed}, std::intptr_t{0}}) {
    SCOPED_TRACE(fixKind);
    // The receiver is shared by both rounds, so the timers of the first must not count in the
    // second.
    gnss.timers.clear();
    CFSVerifyPointPosDlg dialog;
    driver.Then([&](DialogDriver& d) {
      hooks.DispatchPosition(CLocation(kNone, kNone, kNone), fixKind);
      d.Press(VK_ESCAPE);
    });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
    EXPECT_EQ(gnss.timers, fixKind != 0 ? std::vector<int>{} : std::vector<int>{5402});
  }
}

TEST_F(PositionCheckTest, EscClearsTheChoiceThenLeavesAndTheModeComesBack) {
  gnss.nmea = false;
  {
    // The block ends the dialog's life before the last check: the mode is still 3 when RunDialog
    // has returned and goes back to 1 when the dialog object is destroyed.
    CFSVerifyPointPosDlg dialog;
    std::vector<int> timers;
    driver.Then([&](DialogDriver& d) {
            dialog.OnPositionChanged(nullptr, CLocation(kNone, kNone, kNone), true);
            // Copied right after the position arrives, to show that the timer was started by it
            // and not by a later step.
            timers = gnss.timers;
            dialog.OnMapTap(0, CLocation(10.0, 10.0));
            d.Press(VK_ESCAPE);
          })
        .Then([&](DialogDriver& d) {
          EXPECT_EQ(dialog.GetSelectedPoint(), nullptr);
          d.Press(VK_ESCAPE);
        });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
    EXPECT_EQ(timers, std::vector<int>{5402});
    EXPECT_EQ(gnss.measurementMode, 3);
  }
  EXPECT_EQ(gnss.measurementMode, 1);
}

}  // namespace
}  // namespace marvek::coordsys::test
