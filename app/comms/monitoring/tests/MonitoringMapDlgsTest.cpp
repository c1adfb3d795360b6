// The monitoring map dialogs: taps toggling the chosen points, the clear button, the markers
// (the last chosen red, the others blue, drawn), and the monitoring map following the status
// page's title and positions.

#include <gmock/gmock.h>

#include "app/comms/monitoring/MonitoringMapDlgs.h"
#include "app/comms/monitoring/MonitoringStatusDlg.h"
#include "app/compute/points/tests/PointTestSupport.h"
#include "app/fieldwork/MeasureServices.h"
#include "app/fieldwork/PointPrompts.h"
#include "app/sitewizards/BasicModeWorkOrder.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/modes/map/tests/FakeMapHooks.h"
#include "app/modes/pickers/PickLists.h"
#include "app/view/MapObjects.h"
#include "app/totalstation/TsManager.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinGdi.h"

namespace {

using namespace marvek::comms;
using marvek::ui::DialogDriver;

class MonitoringMapTest : public marvek::testing::DialogTest {
 protected:
  MonitoringMapTest() {
    std::int32_t layer = 0;
    site.document->GetSurveyLayerId(true, layer);
    p1 = site.document->AddPoint(layer, CLocation(10, 10, 5), u"P1", u"");
    p2 = site.document->AddPoint(layer, CLocation(40, 10, 6), u"P2", u"");
  }
  ~MonitoringMapTest() override { CTsManager::Reset(); }
  // A tap on the plan at a world position; the plan shows -10 to 50 on both axes.
  void TapMap(DialogDriver& d, double x, double y) {
    CViewTransform& view = GetGlobalMap().GetViewConverter(kPlanView);
    view.SetMirrorX(false);
    view.SetMirrorY(false);
    Extents2D box;
    box.Set(50.0, -10.0, -10.0, 50.0);
    GetGlobalMap().ZoomViewToWindow(box, false, kPlanView);
    clock.Advance(1000);
    const POINT pixel = view.WorldToScreen(x, y);
    d.TapAt(d.Control(CFSMapDlg::kPlanControlId), pixel.x, pixel.y);
    d.Pump();
  }
  // The colours of the plan's point markers, in order.
  static std::vector<COLORREF> MarkerColours(CFSMapDlg& dialog) {
    std::vector<COLORREF> colours;
    const CMapObjectList& objects = dialog.GetPlanControl().GetObjects();
    for (INT_PTR i = 0; i < objects.GetSize(); ++i)
      if (const auto* point = dynamic_cast<const CMapPointObj*>(objects[i])) colours.push_back(point->color);
    return colours;
  }

  marvek::compute::testing::OpenPointSite site;
  marvek::testing::FakeMapHooks hooks;
  CPointRecord* p1 = nullptr;
  CPointRecord* p2 = nullptr;
};

TEST_F(MonitoringMapTest, TapsToggleTheChosenPointsAndTheLastIsDrawnRed) {
  CFSSelectMultiplePointsDlg dialog;
  std::vector<std::vector<CPointRecord*>> chosen;
  std::vector<std::vector<COLORREF>> colours;
  COLORREF drawn = 0;
  driver.Then([&](DialogDriver& d) {
    TapMap(d, 10.5, 10.5);  // P1 chosen
    chosen.push_back(dialog.m_chosen);
    colours.push_back(MarkerColours(dialog));
    const CViewTransform& view = GetGlobalMap().GetViewConverter(kPlanView);
    const POINT at = view.WorldToScreen(10, 10);
    HWND plan = d.Control(CFSMapDlg::kPlanControlId);
    ::UpdateWindow(plan);
    CWindowDC dc(CWnd::FromHandle(plan));
    // The marker around the point's position: red somewhere within it, blue nowhere.
    for (int dx = -12; dx <= 12; ++dx)
      for (int dy = -12; dy <= 12; ++dy) {
        const COLORREF pixel = dc.GetPixel(at.x + dx, at.y + dy);
        if (pixel == RGB(255, 0, 0) || pixel == RGB(0, 0, 255)) drawn = pixel;
      }
    TapMap(d, 40.2, 10.1);  // P2 after it
    chosen.push_back(dialog.m_chosen);
    colours.push_back(MarkerColours(dialog));
    TapMap(d, 25, 40);  // nothing there
    chosen.push_back(dialog.m_chosen);
    TapMap(d, 10.2, 9.9);  // P1 again: taken out
    chosen.push_back(dialog.m_chosen);
    ::SendMessage(d.Dialog(), WM_COMMAND, kCmdClearChosen, 0);
    chosen.push_back(dialog.m_chosen);
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  using Points = std::vector<CPointRecord*>;
  EXPECT_EQ(chosen, (std::vector<Points>{{p1}, {p1, p2}, {p1, p2}, {p2}, {}}));
  EXPECT_EQ(colours[0], (std::vector<COLORREF>{RGB(255, 0, 0)}));
  EXPECT_EQ(colours[1], (std::vector<COLORREF>{RGB(0, 0, 255), RGB(255, 0, 0)}));
  EXPECT_EQ(drawn, RGB(255, 0, 0)) << "the one chosen point drawn red";
}

// The selection lets its maps draw though they were held when it opened; a held map keeps its
// picture (the point taken out stays drawn) until it is let draw again.
TEST_F(MonitoringMapTest, AHeldMapKeepsItsPictureUntilLetDrawAgain) {
  CFSSelectMultiplePointsDlg dialog;
  dialog.GetPlanControl().SetSuspended(true);
  dialog.GetSectionControl().SetSuspended(true);
  bool letDraw = false;
  std::vector<bool> redShown;
  driver.Then([&](DialogDriver& d) {
    letDraw = !dialog.GetPlanControl().IsSuspended() && !dialog.GetSectionControl().IsSuspended();
    HWND plan = d.Control(CFSMapDlg::kPlanControlId);
    const auto red = [&] {
      ::UpdateWindow(plan);
      const POINT at = GetGlobalMap().GetViewConverter(kPlanView).WorldToScreen(10, 10);
      CWindowDC dc(CWnd::FromHandle(plan));
      for (int dx = -12; dx <= 12; ++dx)
        for (int dy = -12; dy <= 12; ++dy)
          if (dc.GetPixel(at.x + dx, at.y + dy) == RGB(255, 0, 0)) return true;
      return false;
    };
    TapMap(d, 10.5, 10.5);  // P1 chosen, drawn red
    redShown.push_back(red());
    dialog.GetPlanControl().SetSuspended(true);
    TapMap(d, 10.2, 9.9);  // P1 taken out while the map is held
    redShown.push_back(red());
    dialog.GetPlanControl().SetSuspended(false);
    redShown.push_back(red());
    d.Press(VK_ESCAPE);
  });
  RunDialog(dialog);
  EXPECT_TRUE(letDraw);
  EXPECT_EQ(redShown, (std::vector<bool>{true, true, false}));
}

TEST_F(MonitoringMapTest, TheMonitoringMapFollowsTheStatusPage) {
  CFSPointMonitoringMapDlg map;
  map.m_title = u"Waiting";
  CString shownTitle, newTitle;
  double design = 0, measuredZ = 0, difference = 0;
  driver.Then([&](DialogDriver& d) {
    shownTitle = map.m_titleBar.m_textItem.GetText();
    const CString title = u"Cycle 4: measuring P1";
    ::SendMessage(d.Dialog(), kMsgMonitoringTitle, reinterpret_cast<WPARAM>(&title), 0);
    newTitle = map.m_titleBar.m_textItem.GetText();
    const CLocation measured(10.01, 10.02, 5.03), reference(10, 10, 5);
    ::SendMessage(d.Dialog(), kMsgMonitoringPositions, reinterpret_cast<WPARAM>(&measured),
                  reinterpret_cast<LPARAM>(&reference));
    design = map.Values().GetDesignElevation();
    measuredZ = map.Values().GetMeasuredElevation();
    difference = map.Values().GetCutFill();
    d.Press(VK_ESCAPE);
  });
  RunDialog(map);
  EXPECT_EQ(shownTitle, CString(u"Waiting"));
  EXPECT_EQ(newTitle, CString(u"Cycle 4: measuring P1"));
  EXPECT_DOUBLE_EQ(design, 5);
  EXPECT_DOUBLE_EQ(measuredZ, 5.03);
  EXPECT_NEAR(difference, 0.03, 1e-9);
  EXPECT_EQ(map.m_measured.x, 10.01);
  EXPECT_EQ(map.m_reference.z, 5);
}

}  // namespace

namespace {

using namespace marvek::comms;
using marvek::ui::DialogDriver;

TEST_F(MonitoringMapTest, MonitoringMapScreenshot) {
  marvek::ui::SetTestFontMode(false);  // the pictures are for people
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  const auto folder = dir ? std::filesystem::path(dir) : marvek::testing::TempDir();
  {
    CFSSelectMultiplePointsDlg selection;
    selection.m_chosen = {p1, p2};
    driver.Then([&](DialogDriver& d) {
      TapMap(d, 25, 40);  // the view as the tests zoom it; nothing there
      EXPECT_TRUE(d.Screenshot(folder / "monitoring-select-points.png"));
      d.Press(VK_ESCAPE);
    });
    RunDialog(selection);
  }
  {
    CFSPointMonitoringMapDlg map;
    map.m_title = u"Cycle 4: measuring P1";
    map.m_measured = CLocation(10.02, 10.01, 5.03);
    map.m_reference = CLocation(10, 10, 5);
    driver.Then([&](DialogDriver& d) {
      EXPECT_TRUE(d.Screenshot(folder / "monitoring-map.png"));
      d.Press(VK_ESCAPE);
    });
    RunDialog(map);
  }
  marvek::ui::SetTestFontMode(true);
}

// A position at hand for every measurement, and the interface mode the test asks for.
class FixedPosition : public marvek::fieldwork::MeasureServices {
 public:
  bool AcquirePosition(MEASURED_POSITION& measured, CLocation& grid, CWnd*, bool, bool) override {
    (void)measured;
    grid = CLocation(100, 200, 30);
    return true;
  }
};
class UserModeOf : public marvek::BasicModeServices {
 public:
  explicit UserModeOf(int mode) : m_mode(mode) {}
  int UserMode() override { return m_mode; }

 private:
  int m_mode;
};

TEST_F(MonitoringMapTest, AMeasuredPointIsStoredInTheSurveyLayerOnlyInTheFullMode) {
  FixedPosition position;
  marvek::fieldwork::MeasureServices* previous = marvek::fieldwork::SetMeasureServices(&position);
  for (const int mode : {2, 0}) {
    SCOPED_TRACE(mode);
    UserModeOf userMode(mode);
    marvek::BasicModeServices* previousMode = marvek::SetBasicModeServices(&userMode);
    FSMeasureMonitoringPointDlg measure;
    bool prompted = false;
    driver.Then([&](DialogDriver&) {
      measure.Measure();
      marvek::ui::PumpPending();
    });
    if (mode == 2)
      driver.Then([&](DialogDriver& d) {
        prompted = true;
        ::SetWindowText(d.Control(CFSSurveyPointCode::kNameEdit), u"M1");
        d.Press(VK_RETURN);
      });
    driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
    RunDialog(measure);
    marvek::SetBasicModeServices(previousMode);
    EXPECT_EQ(prompted, mode == 2);
    EXPECT_EQ(measure.m_created.size(), mode == 2 ? 1u : 0u);
    if (mode == 2 && !measure.m_created.empty()) {
      CPointRecord* point = measure.m_created.front();
      EXPECT_EQ(CString(point->GetPointName()), CString(u"M1"));
      EXPECT_EQ(point->GetPosition().x, 100);
      std::int32_t survey = -1;
      site.document->GetSurveyLayerId(false, survey);
      EXPECT_EQ(point->GetHeader()->layerId, survey);
      const std::string record =
          marvek::testing::ReadFile(site.root / "North" / "Work Orders" / "Day1" / "Output" / "Day1-Record.txt");
      EXPECT_NE(record.find("M1"), std::string::npos);
    }
  }
  marvek::fieldwork::SetMeasureServices(previous);
}

// Clear, then the list: nothing comes preselected; the points chosen there become the chosen
// list in order, and the map is centred on the last of them.
TEST_F(MonitoringMapTest, TheListReplacesTheChosenPointsAndCentresTheLast) {
  CFSSelectMultiplePointsDlg dialog;
  dialog.m_chosen = {p1};
  LRESULT preselected = -1;
  CLocation centre;
  driver.Then([&](DialogDriver& d) {
    ::SendMessage(d.Dialog(), WM_COMMAND, kCmdClearChosen, 0);
    ::SendMessage(d.Dialog(), WM_COMMAND, kCmdChooseFromList, 0);
  });
  driver.Then([&](DialogDriver& d) {
    HWND list = d.Control(CFSPointSelectionDlg::kListId);
    preselected = ::SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0);
    LVITEM state{};
    state.stateMask = state.state = LVIS_SELECTED;
    for (int row = 0; row < 2; ++row) ::SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
    d.Press(VK_RETURN);
  });
  driver.Then([&](DialogDriver& d) {
    const CViewTransform& view = GetGlobalMap().GetViewConverter(kPlanView);
    centre = CLocation((view.GetWindowMinX() + view.GetWindowMaxX()) / 2.0, (view.GetWindowMinY() + view.GetWindowMaxY()) / 2.0);
    d.Press(VK_ESCAPE);
  });
  RunDialog(dialog);
  EXPECT_EQ(preselected, 0);
  ASSERT_EQ(dialog.m_chosen.size(), 2u);
  const CPointRecord* last = dialog.m_chosen.back();
  EXPECT_NEAR(centre.x, last->GetPosition().x, 1e-6);
  EXPECT_NEAR(centre.y, last->GetPosition().y, 1e-6);
}

}  // namespace
