// The station picker on a line alignment and on a fake road, driven by typed stations, keys and
// stylus taps; the road design's and the instrument's part through recording hooks.

#include "app/modes/pickers/StationPicker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/formats/dxf/DxfModel.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/geometry/alignment/AlignmentDialogs.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/modes/map/tests/FakeMapHooks.h"
#include "app/view/MapObjects.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/tests/DataRootServices.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/UiKernel.h"
#include "app/ui/dialogs/Wizard.h"

namespace {

namespace fs = std::filesystem;
using marvek::ui::DialogDriver;
using ::testing::ElementsAre;

using RootServices = marvek::testing::DataRootServices;

// A straight road along +x from station 0 to 100 (station = x), without cross-sections.
class StraightRoad : public CRoadEngine {
 public:
  double GetStartStation() const override { return 0.0; }
  double GetEndStation() const override { return 100.0; }
  // The offset is positive to the right of travel: the road runs along +x, so (30, -5) gives
  // station 30 and offset 5. The station is not limited to 0 to 100, and both outputs are written
  // even when the point is invalid and false is returned.
  bool StationOffsetOfPoint(const CLocation& point, double& station, double& offset) const override {
    station = point.x;
    offset = -point.y;
    return point.IsValid();
  }
  // Both ends count as on the road. Outside 0 to 100 it returns false and leaves point and
  // direction untouched, unlike StationOffsetOfPoint, which accepts points beyond the ends.
  bool PointAtStation(double station, CLocation& point, double& direction) const override {
    if (station < 0.0 || station > 100.0) return false;
    point = CLocation(station, 0.0, 10.0);
    direction = 0.0;
    return true;
  }
  ZtRefPtr<CRoadCrossSection> GetCrossSectionAt(double) const override { return nullptr; }
  bool HasStationEquations() const override { return false; }
  int GetEquationCount() const override { return 0; }
  bool GetEquation(int, double&, double&) const override { return false; }
  // One zone, number 1, covers the whole road and the two conversions are identities, which fits
  // the missing station equations: a typed 99.99995 stays 99.99995 here.
  bool InternalToZoneStation(double station, double& zoneStation, int& zone) const override {
    zoneStation = station;
    zone = 1;
    return true;
  }
  bool ZoneToInternalStation(double zoneStation, int, double& station) const override {
    station = zoneStation;
    return true;
  }
  // The drawn geometry has to agree with PointAtStation and the start and end stations, hence one
  // straight piece from x = 0 to x = 100. The caller's vector takes ownership of the line.
  void GetHorizontalEntities(std::vector<std::unique_ptr<CDxf2dEntity>>& entities) const override {
    auto line = std::make_unique<CDxfPLine>();
    line->AddVertex(0.0, 0.0, 0.0, 0.0);
    line->AddVertex(100.0, 0.0, 0.0, 0.0);
    entities.push_back(std::move(line));
  }
  void GetKeyPoints(std::vector<CKeyPoint>&) const override {}
  bool GetCurrentRoadIndex(int& index) const override {
    index = 0;
    return true;
  }
  bool GetRoadName(int, CString& name) const override {
    name = u"Main";
    return true;
  }
  CString GetCurrentRoadName() const override { return u"Main"; }
  double GetHorizontalStartStation() const override { return 0.0; }
  bool GetAlignmentHandle(int&) const override { return false; }
  double GetStartLength() const override { return GetStartStation(); }
  void ClearCrossSectionCache() override {}
};

// Stands in for the real hooks: it counts flushes and stores turn requests, so a test can check
// what the picker asked for without a road design or an instrument.
class RecordingHooks : public CStationPickerHooks {
 public:
  void FlushCrossSections() override { ++flushes; }
  // Always reports success. The two vectors grow together, so the same index in both belongs to
  // one request.
  bool TurnTsToPoint(const CLocation& point, unsigned waitTextId) override {
    turned.push_back(point);
    waitTexts.push_back(waitTextId);
    return true;
  }
  int flushes = 0;
  std::vector<CLocation> turned;
  std::vector<unsigned> waitTexts;
};

// Installs the fake road and the recording hooks as globals for one test and puts the earlier ones
// back afterwards. It also supplies two alignments: a short open line and the road.
class StationPickerTest : public marvek::testing::DialogTest {
 protected:
  StationPickerTest() {
    // Both setters return the pointer they replace, which the destructor needs to restore the
    // global state.
    m_hooksBefore = SetStationPickerHooks(&stationHooks);
    m_roadBefore = SetCurrentRoadEngine(&road);
    line = new CPolyAlignment;
    // Stations on this line run from 0 to 20 at a constant height of 5, so a test can use 30 as a
    // station 10 beyond the end.
    line->SetFromPoints({CLocation(0, 0, 5), CLocation(20, 0, 5)});
    line->SetStakingInterval(5.0);
    roadLine = new CRoadingAlignment;
    roadLine->RebuildMapObjects();
    // An interval that does not divide the road's length of 100, so the last step to the end is
    // shorter than the others.
    roadLine->SetStakingInterval(30.0);
  }
  // This body runs before the members are destroyed, so the globals stop pointing at stationHooks
  // and road while both still exist.
  ~StationPickerTest() override {
    SetStationPickerHooks(m_hooksBefore);
    SetCurrentRoadEngine(m_roadBefore);
    gAllSites.General.LastUsedDeviceType = m_deviceBefore;
  }

  // A stylus tap on the plan at a world position; the plan shows -10 to 50 on both axes.
  void TapMap(DialogDriver& d, double x, double y) {
    // Mirroring and zoom are global view state, so they are set on every tap; the pixel must be
    // computed after the zoom, because it depends on the window shown.
    CViewTransform& view = GetGlobalMap().GetViewConverter(kPlanView);
    view.SetMirrorX(false);
    view.SetMirrorY(false);
    Extents2D box;
    box.Set(50.0, -10.0, -10.0, 50.0);
    GetGlobalMap().ZoomViewToWindow(box, false, kPlanView);
    clock.Advance(1000);
    const POINT pixel = view.WorldToScreen(x, y);
    d.TapAt(d.Control(CFSMapDlg::kPlanControlId), pixel.x, pixel.y);
    // Handles the tap before returning, so the caller can read the station and offset in the same
    // step.
    d.Pump();
  }
  // Types a station into the station box and presses Enter.
  static void TypeStation(DialogDriver& d, CFSSelectStationDlg& dialog, const char16_t* text) {
    // Editing starts with an empty box, so the typed text is the whole value and not an addition
    // to the station shown. Tests read the result in their next driver step.
    dialog.GetStationBar().m_stationBox.BeginEdit(kBeginEditEmpty);
    d.Type(text);
    d.Press(VK_RETURN);
  }
  // The green lines of the plan as their end positions.
  static std::vector<std::pair<CLocation, CLocation>> GreenLines(CFSSelectStationDlg& dialog) {
    std::vector<std::pair<CLocation, CLocation>> lines;
    const CMapObjectList& objects = dialog.GetPlanControl().GetObjects();
    // The list holds other kinds of map objects too; the cast drops those that are not lines, and
    // the exact colour match drops lines of other colours. Positions are copied, so the result
    // stays usable after the plan changes.
    for (std::intptr_t i = 0; i < objects.GetSize(); ++i) {
      const auto* object = dynamic_cast<const CMapLineObj*>(objects[i]);
      if (object && object->color == 0x00FF00u) lines.emplace_back(object->start->position, object->end->position);
    }
    return lines;
  }

  // Declared first, so it is built before the other members of this class and destroyed after
  // them.
  RootServices services{marvek::testing::MakeTempSubdir("station-root")};
  marvek::testing::FakeMapHooks hooks;
  RecordingHooks stationHooks;
  StraightRoad road;
  ZtRefPtr<CPolyAlignment> line;
  ZtRefPtr<CRoadingAlignment> roadLine;

 private:
  CStationPickerHooks* m_hooksBefore = nullptr;
  CRoadEngine* m_roadBefore = nullptr;
  // Read while the fixture is built, before a test body can change the device type.
  int m_deviceBefore = gAllSites.General.LastUsedDeviceType;
};

TEST_F(StationPickerTest, AStationTypedWithinATenthOfAMillimetreOfARoadsEndIsTheEnd) {
  CFSSelectStationDlg dialog(false);
  dialog.SetAlignment(roadLine.Get());
  double station = 0.0;
  // Steps are only queued here; they run in order while RunDialog is active. That is why they are
  // all registered before it, as are the message box answers.
  driver.Then([&](DialogDriver& d) { TypeStation(d, dialog, u"99.99995"); });
  driver.Then([&](DialogDriver& d) {
    // 99.99995 is 0.00005 short of the end, within 0.0001, so the station becomes exactly 100. It
    // is saved now because the next entry changes it.
    station = dialog.GetStation();
    TypeStation(d, dialog, u"120");  // beyond the road: 6598, back to the start
  });
  driver.Then([&](DialogDriver& d) {
    EXPECT_EQ(dialog.GetStation(), 0.0);
    d.Press(VK_ESCAPE);
  });
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_EQ(station, 100.0);
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(LoadResString(6598)));
}

TEST_F(StationPickerTest, AStationBeyondAnOpenLinesEndIsDrawnWithGreenLinesFromTheEnd) {
  CFSSelectStationDlg dialog(false);
  dialog.SetAlignment(line.Get());
  std::vector<std::pair<CLocation, CLocation>> lines;
  CLocation target;
  driver.Then([&](DialogDriver& d) { TypeStation(d, dialog, u"30"); });
  driver.Then([&](DialogDriver& d) {
    // Read while the dialog is open, before Enter closes it with IDOK.
    lines = GreenLines(dialog);
    target = GetGlobalMap().GetTargetPosition();
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(dialog.GetStation(), 30.0);
  EXPECT_NEAR(target.x, 30.0, 1e-9);
  // The target lies on the line's extension, so a single green line is enough, from x = 30 back to
  // x = 20.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].second.x, 20.0) << "from the target to the line's end";
  EXPECT_NEAR(dialog.m_stationElevation, 5.0, 1e-9);
}

TEST_F(StationPickerTest, ATapBesideTheLineBeyondItsEndGivesTheStationAndOffset) {
  CFSSelectStationDlg dialog(true);
  dialog.SetAlignment(line.Get());
  double station = 0.0, offset = 0.0;
  std::size_t greenLines = 0;
  driver.Then([&](DialogDriver& d) {
    TapMap(d, 30.0, -5.0);
    station = dialog.GetStation();
    offset = dialog.GetOffset();
    greenLines = GreenLines(dialog).size();
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  // The tap lands on a whole pixel, so the world position is only approximately (30, -5); hence
  // the wide tolerance of 0.2.
  EXPECT_NEAR(station, 30.0, 0.2);
  EXPECT_NEAR(offset, 5.0, 0.2) << "right of the line";
  EXPECT_EQ(greenLines, 2u) << "the end to the station point, the station point to the target";
}

TEST_F(StationPickerTest, TabAndShiftTabMoveBetweenStationAndOffset) {
  CFSSelectStationDlg dialog(true);
  dialog.SetAlignment(line.Get());
  // A 0 means neither box was being edited when noted.
  std::vector<int> editing;  // 1 station, 2 offset
  auto note = [&]() {
    editing.push_back(dialog.GetStationBar().m_stationBox.IsEditing() ? 1
                      : dialog.GetStationBar().m_offsetBox.IsEditing() ? 2
                                                                      : 0);
  };
  driver.Then([&](DialogDriver& d) {
    dialog.GetStationBar().m_stationBox.BeginEdit(kBeginEditWithValue);
    note();
    d.Press(VK_TAB);
  });
  driver.Then([&](DialogDriver& d) {
    note();
    d.Type(u"2");
    marvek::ui::InjectKey(VK_SHIFT, true);  // held while the key is handled
    d.Press(VK_TAB);
  });
  driver.Then([&](DialogDriver& d) {
    // Shift was left down at the end of the previous step so that Tab would be handled as
    // Shift+Tab. It has to be released before further keys are pressed.
    marvek::ui::InjectKey(VK_SHIFT, false);
    note();
    d.Press(VK_ESCAPE);
  });
  // The station box was still being edited at the Escape before, so a second one follows to close
  // the dialog.
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  RunDialog(dialog);
  EXPECT_THAT(editing, ElementsAre(1, 2, 1));
  // Leaving the offset box with Shift+Tab accepted the typed 2, and the later Escapes did not take
  // it back.
  EXPECT_EQ(dialog.GetOffset(), 2.0);
}

TEST_F(StationPickerTest, TheNextKeyStopsAtTheRoadsEndAndTheKeepingFlagComesBack) {
  stationHooks.SetKeepCrossSections(true);
  // Starts as true, so the later EXPECT_FALSE can only pass if the step ran and found the flag
  // cleared.
  bool keptWhileOpen = true;
  std::vector<double> stations;
  {
    // The inner block ends the dialog's life before the flag and the flush count are checked, so
    // its destructor's work is included.
    CFSSelectStationDlg dialog(false);
    dialog.SetAlignment(roadLine.Get());
    driver.Then([&](DialogDriver& d) {
      keptWhileOpen = stationHooks.GetKeepCrossSections();
      dialog.GoToStation(true, 80.0);
      // SendMessage returns after the command is handled, so the station can be read on the next
      // line. From 80 with interval 30 the next multiple is 90, not 110; after that 120 would pass
      // the end, so it stops at 100.
      dialog.SendMessage(WM_COMMAND, CFSSelectStationBar::kCmdNext, 0);
      stations.push_back(dialog.GetStation());
      dialog.SendMessage(WM_COMMAND, CFSSelectStationBar::kCmdNext, 0);
      stations.push_back(dialog.GetStation());
      d.Press(VK_ESCAPE);
    });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  }
  EXPECT_FALSE(keptWhileOpen);
  EXPECT_THAT(stations, ElementsAre(90.0, 100.0));
  EXPECT_TRUE(stationHooks.GetKeepCrossSections());
  EXPECT_EQ(stationHooks.flushes, 1);
}

TEST_F(StationPickerTest, TheTurnCommandHandsThePointToTheInstrument) {
  // Set before the dialog is constructed; the fixture's destructor restores the old value.
  gAllSites.General.LastUsedDeviceType = 1;
  CFSSelectStationDlg dialog(true);
  dialog.SetAlignment(line.Get());
  bool button = false;
  driver.Then([&](DialogDriver& d) {
    button = dialog.HasTurnButton();
    dialog.GoToStation(true, 10.0);
    dialog.SetOffset(2.0);
    dialog.SendMessage(WM_COMMAND, CFSSelectStationDlg::kCmdTurn, 0);
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_TRUE(button);
  ASSERT_EQ(stationHooks.turned.size(), 1u);
  EXPECT_NEAR(stationHooks.turned[0].x, 10.0, 1e-9);
  // Offset 2 is to the right of a line running along +x, so the point handed over is (10, -2).
  EXPECT_NEAR(stationHooks.turned[0].y, -2.0, 1e-9);
  EXPECT_THAT(stationHooks.waitTexts, ElementsAre(5807u));

  gAllSites.General.LastUsedDeviceType = 0;
  // This dialog is never run; the turn button is asked about straight after construction.
  CFSSelectStationDlg noTurn(false);
  EXPECT_FALSE(noTurn.HasTurnButton());
}

TEST_F(StationPickerTest, StationPickerScreenshots) {
  marvek::ui::SetTestFontMode(false);
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  // Without the environment variable the picture goes to the test's temporary directory. The test
  // checks that the picture was taken, not what it looks like.
  const fs::path out = dir ? fs::path(dir) : marvek::testing::TempDir();
  CFSSelectStationDlg dialog(true);
  dialog.SetAlignment(line.Get());
  driver.Then([&](DialogDriver& d) {
    TapMap(d, 25.0, -4.0);
    Extents2D box;
    box.Set(6.0, -10.0, 10.0, 30.0);
    // Comes after TapMap, which zooms to its own window and would undo this one.
    GetGlobalMap().ZoomViewToWindow(box, false, kPlanView);
    dialog.RedrawMapViews();
    d.Pump();
    EXPECT_TRUE(d.Screenshot(out / "station-picker.png"));
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
}

// ---------------------------------------------------------------------------------------------
// The station and interval choice

// The wizard whose page (or the wizard itself) is the dialog open now.
CFSWizard* WizardOf(DialogDriver& d) {
  // Looks up only window objects that already exist for the handle. If there is none the result is
  // null, both casts give null, and so does the function.
  CWnd* window = CWnd::FromHandlePermanent(d.Dialog());
  if (auto* wizard = dynamic_cast<CFSWizard*>(window)) return wizard;
  auto* page = dynamic_cast<CFSDialog*>(window);
  return page ? dynamic_cast<CFSWizard*>(page->GetWizard()) : nullptr;
}

TEST_F(StationPickerTest, TheIntervalPageComesFirstForALineWithoutIntervalOrWhenAsked) {
  struct Case {
    const char* what;
    double interval;
    unsigned options;
    bool intervalPage;
  };
  // The interval page is expected when the interval is null or below 0.0001, or when the option
  // demands it despite a usable interval such as 5.
  const Case cases[] = {
      {"an interval of 0", 0.0, 0, true},
      {"a null interval", kNullValue, 0, true},
      {"an interval below 0.0001", 0.00005, 0, true},
      {"an interval of 5", 5.0, 0, false},
      {"an interval of 5, the interval asked", 5.0, kStationAskInterval, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share the fixture's line, and earlier rounds store a station and perhaps 2.5 as
    // interval, so the interval is set anew each time.
    line->SetStakingInterval(c.interval);
    StationChoice choice;
    choice.offset = 1.5;
    bool firstIsInterval = false, secondIsStation = false;
    CString finish;
    driver.Then([&](DialogDriver& d) {
      CFSWizard* wizard = WizardOf(d);
      ASSERT_NE(wizard, nullptr);
      finish = wizard->GetFinishLabel();
      firstIsInterval = dynamic_cast<CFSStakingIntervalDlg*>(wizard->GetCurrentPage()) != nullptr;
      if (firstIsInterval) {
        ::SetWindowText(::GetDlgItem(wizard->GetCurrentPage()->GetSafeHwnd(), 1003), u"2.5");
        wizard->Next();
      }
      // Fetched again after Next, since the current page has changed. When no interval was asked
      // for, the station page is already the first one.
      auto* station = dynamic_cast<CFSSelectStationDlg*>(wizard->GetCurrentPage());
      secondIsStation = station != nullptr;
      if (station) station->GoToStation(true, 12.0);
      wizard->Finish();
    });
    ASSERT_TRUE(SelectStationAndInterval(*line, c.options, choice, true, true));
    EXPECT_EQ(firstIsInterval, c.intervalPage);
    EXPECT_TRUE(secondIsStation);
    EXPECT_EQ(finish, LoadResString(5035));
    EXPECT_DOUBLE_EQ(choice.station, 12.0) << "a null station began at the line's start";
    EXPECT_DOUBLE_EQ(choice.offset, 1.5);
    EXPECT_NEAR(choice.linePoint.x, 12.0, 1e-9);
    EXPECT_NEAR(choice.stake.x, 12.0, 1e-9);
    // The absolute value leaves the side of the line open; only the distance of 1.5 is checked.
    EXPECT_NEAR(std::fabs(choice.stake.y), 1.5, 1e-9) << "the stake at the offset";
    EXPECT_DOUBLE_EQ(line->GetStakeStation(), 12.0);
    // The 2.5 typed on the interval page is stored in the line; without that page the interval
    // keeps its value.
    EXPECT_DOUBLE_EQ(line->GetStakingInterval(), c.intervalPage ? 2.5 : c.interval);
  }
}

TEST_F(StationPickerTest, ACancelledStationChoiceChangesNothing) {
  line->SetStakingInterval(5.0);
  // The line's stake station 3 differs from the 7 in the choice, so the test shows which one the
  // dialog starts with, and that neither is overwritten on cancel.
  line->SetStakeStationOffset(3.0, 0.0);
  StationChoice choice;
  choice.station = 7.0;
  double shownStation = 0;
  driver.Then([&](DialogDriver& d) {
    CFSWizard* wizard = WizardOf(d);
    ASSERT_NE(wizard, nullptr);
    // With interval 5 and no options the station page comes first. If another page were open,
    // shownStation would stay 0 and the check for 7 would fail.
    if (auto* station = dynamic_cast<CFSSelectStationDlg*>(wizard->GetCurrentPage())) shownStation = station->GetStation();
    d.Press(VK_ESCAPE);
  });
  EXPECT_FALSE(SelectStationAndInterval(*line, 0, choice, true, true));
  EXPECT_DOUBLE_EQ(shownStation, 7.0) << "the station given";
  EXPECT_DOUBLE_EQ(choice.station, 7.0);
  EXPECT_DOUBLE_EQ(line->GetStakeStation(), 3.0);
  EXPECT_DOUBLE_EQ(line->GetStakingInterval(), 5.0);
}

}  // namespace
