// Taps on the map of the program's screens on the demo site, placed at the pixels where the
// map's plan transform shows the points, lines and arcs, after the screen opened as the menu
// opens it (field work's point selection in a mode dialog of its own): each must pick what lies
// there, with the values scripts/demo_site.py's data give by plain geometry (demo_map_taps.py
// beside this test). The drawing under the tapped pixel is what the screen shows there. Methods
// are chosen by a tap on their icon where a case needs it, and the offset points' screen is read
// as it shows its rows and keys. The key-in road's template positions are read from the plan and
// the cross-section view as they show the demo's road and a tapped position's section.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/compute/cogo/ComputeModes.h"
#include "app/compute/creation/BatchModes.h"
#include "app/compute/creation/CreationModes.h"
#include "app/compute/creation/IntersectionMode.h"
#include "app/coordsys/database/CoordinateSystemSelect.h"
#include "app/coordsys/engine/GeoidFolder.h"
#include "app/coordsys/tests/ComponentTestSupport.h"
#include "app/dialogs/SiteDialogServices.h"
#include "app/fieldwork/SelectModes.h"
#include "app/fieldwork/tests/FieldWorkTestSupport.h"
#include "app/formats/dxf/SiteDrawingFiles.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/NumberText.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/geometry/engine/EngineContext.h"
#include "app/modes/framework/CompositeMode.h"
#include "app/modes/framework/ModeController.h"
#include "app/modes/framework/ModeDlg.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/framework/ModeBars.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/modes/map/MapDlg.h"
#include "app/modes/map/MapPopup.h"
#include "app/modes/pickers/AlignmentPickers.h"
#include "app/program/ProgramServices.h"
#include "app/road/KeyinRoadModes.h"
#include "app/program/tests/DemoSiteProgram.h"
#include "app/program/tests/DemoSiteServices.h"
#include "app/program/tests/MainMenuRun.h"
#include "app/program/tests/ProjectionFixture.h"
#include "app/program/tests/ScriptLines.h"
#include "app/shell/menus/MenuServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "outside/designengine/DesignEngine.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Display.h"

namespace {

using marvek::ui::DialogDriver;
using marvek::shell::MenuOperation;
using namespace marvek::compute;
using namespace marvek::modes;

// The distance-and-area screen's icon of the angle computation.
constexpr int kAngleComputation = 4157;

// What demo_map_taps.py prints: its values by key.
using Expected = std::map<std::string, std::vector<std::string>>;

Expected RunExpectations() {
  Expected values;
  for (const std::string& line : ScriptLines("demo_map_taps.py")) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    for (std::string word; words >> word;) values[key].push_back(word);
  }
  return values;
}

// A screen of the program shown now, with the expected values.
struct Screen {
  DialogDriver& d;
  const Expected& expected;

  CFSMapDlg& MapDialog() const { return *dynamic_cast<CFSMapDlg*>(CWnd::FromHandle(d.Dialog())); }
  CFSModeDlg& Dialog() const { return dynamic_cast<CFSModeDlg&>(MapDialog()); }
  CFSBaseMode* Mode() const {
    CFSBaseMode* mode = Dialog().GetController()->CurrentMode();
    auto* group = dynamic_cast<CFSBaseCompositeMode*>(mode);
    return group && group->Inner() ? group->Inner() : mode;
  }
  template <class T>
  T* As() const {
    return dynamic_cast<T*>(Mode());
  }
  double Number(const std::string& key, std::size_t i = 0) const {
    const auto found = expected.find(key);
    return found != expected.end() && i < found->second.size() ? std::stod(found->second[i]) : kNullValue;
  }
  // The points lie where the value's east and north pairs put them, in its order.
  void ExpectPlanPoints(const std::vector<CLocation>& points, const std::string& key) const {
    ASSERT_EQ(points.size() * 2, expected.at(key).size()) << key;
    for (std::size_t i = 0; i < points.size(); ++i) {
      EXPECT_NEAR(points[i].x, Number(key, 2 * i), 1e-6) << key << " " << i;
      EXPECT_NEAR(points[i].y, Number(key, 2 * i + 1), 1e-6) << key << " " << i;
    }
  }
  // The words of the value, one blank between them.
  std::string Words(const std::string& key) const {
    std::string text;
    if (const auto found = expected.find(key); found != expected.end())
      for (const std::string& word : found->second) text += (text.empty() ? "" : " ") + word;
    return text;
  }
  CString Text(const std::string& key) const {
    const auto found = expected.find(key);
    return found != expected.end() && !found->second.empty() ? CString::FromUtf8(found->second[0]) : CString();
  }
  // The pixel of the plan control where the map shows the world point.
  POINT PixelOf(const CLocation& world) const { return GetGlobalMap().GetViewConverter(kPlanView).WorldToScreen(world.x, world.y); }
  // A tap on the plan control at the pixel of the position `key` names.
  void Tap(const std::string& key) const {
    CFSMapDlg& dialog = MapDialog();
    const POINT p = PixelOf(CLocation(Number(key, 0), Number(key, 1)));
    d.TapAt(dialog.GetPlanControl().GetSafeHwnd(), p.x, p.y);
    d.Pump();
  }
  // The background's pixel there is inked: the map shows something where the tap goes.
  bool Drawn(const std::string& key) const {
    const POINT p = PixelOf(CLocation(Number(key, 0), Number(key, 1)));
    return GetGlobalMap().GetBackground().GetMemoryDC()->GetPixel(p.x, p.y) != RGB(255, 255, 255);
  }
  void Switch(int mode) const { Dialog().SendModeMessage(kModeCodeRequestSwitch, mode); }
  // A tap on the item where its bar shows it.
  void TapItem(CFSToolbar& bar, const CFSToolbarItem& item) const {
    d.TapAt(bar.GetSafeHwnd(), (item.m_rect.left + item.m_rect.right) / 2, (item.m_rect.top + item.m_rect.bottom) / 2);
    d.Pump();
  }
  // A tap on the icon of the screen's left bars that switches to `mode`.
  void TapIcon(int mode) const {
    struct Found {
      int mode;
      CFSLeftMapBar* bar = nullptr;
      CFSModeIconButton* icon = nullptr;
    } found{mode};
    EnumChildWindows(
        d.Dialog(),
        [](HWND window, LPARAM data) {
          auto& f = *reinterpret_cast<Found*>(data);
          auto* bar = dynamic_cast<CFSLeftMapBar*>(CWnd::FromHandlePermanent(window));
          if (!bar || !IsWindowVisible(window)) return TRUE;
          for (CFSModeIconButton* icon : bar->Icons())
            if (icon->m_value == f.mode) {
              f.bar = bar;
              f.icon = icon;
              return FALSE;
            }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    ASSERT_NE(found.icon, nullptr) << "no icon shown for mode " << mode;
    TapItem(*found.bar, *found.icon);
  }
  // A tap on the key bar's OK key (its text "Next" on these screens).
  void TapOk() const {
    CKeyBar* keys = Mode()->KeyBar();
    ASSERT_TRUE(keys && keys->IsOkKeyShown()) << "the OK key is offered";
    TapItem(*keys, *keys->m_pOkKey);
  }
  void Close() const { ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0); }
};



// What the screen shows, a line a text.
std::vector<std::string> ShownLines() {
  std::vector<std::string> lines;
  for (const std::u16string& line : marvek::ui::ScreenTextLines()) lines.push_back(CString(line).ToUtf8());
  return lines;
}
// A line of the screen holds the text.
bool Shows(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

class ProgramMapTapTest : public marvek::testing::DialogTest {
 protected:
  ProgramMapTapTest() {
    // The site's points files in the order the program's first run offers: north, then east.
    m_northEast = gAllSites.Display.DefaultCoordsAreNorthEast;
    gAllSites.Display.DefaultCoordsAreNorthEast = true;
    // No position or target from before: the view of the site is the site's points and drawings.
    const CLocation none(kNullValue, kNullValue, kNullValue);
    GetGlobalMap().UpdateCurrentPosition(none, true, kNullValue);
    GetGlobalMap().SetMapTargetPosition(none);
  }
  ~ProgramMapTapTest() override {
    gAllSites.Display.DefaultCoordsAreNorthEast = m_northEast;
  }
  bool OpenDemo() {
    return WriteDemoSite() && m_document->OpenSite(CString(u"Demo"), CString(u"Plan"), CString(), CString(u"Day 1"), false);
  }

  DemoSiteProgram m_program;
  std::optional<marvek::program::ProgramAssembly>& m_assembly = m_program.assembly;
  std::optional<CFSDocument>& m_document = m_program.document;

 private:
  bool m_northEast = true;
};

TEST_F(ProgramMapTapTest, TapsPickThePointsLinesAndArcsWhereTheMapShowsThem) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is not installed");
  ASSERT_TRUE(OpenDemo());
  const Expected expected = RunExpectations();
  ASSERT_FALSE(expected.empty());
  using Step = std::function<void(const Screen&)>;
  auto menu = [](MenuOperation operation) { return [operation] { marvek::shell::MenuServicesInUse().Run(operation, nullptr); }; };
  struct Case {
    const char* what;
    // Opens the screen as the program does.
    std::function<void()> open;
    // The view: centred on the position of this key when given, then zoomed in so many times.
    const char* centre;
    int zoomIns;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"distance from CP4 to CP2",
       menu(MenuOperation::DistanceAndArea),
       nullptr,
       0,
       {[](const Screen& s) {
         auto* mode = s.As<CFSComputeDistanceMode>();
         ASSERT_NE(mode, nullptr);
         s.Tap("tap.cp4");
         EXPECT_EQ(mode->m_firstName, CString(u"CP4"));
         EXPECT_EQ(FormatDistance(mode->Picker().GetPickLocation().z, false), s.Text("cp4.height")) << "CP4's height";
         s.Tap("tap.cp2");
         EXPECT_EQ(mode->m_secondName, CString(u"CP2"));
         auto* bar = dynamic_cast<CFSModeToolBarForCaptionOnlyBase*>(mode->Toolbar());
         ASSERT_NE(bar, nullptr);
         const std::string shown = bar->m_captionItem->GetText().ToUtf8();
         EXPECT_NE(shown.find(s.Text("distance").ToUtf8()), std::string::npos) << shown;
         EXPECT_NE(shown.find(s.Text("height.difference").ToUtf8()), std::string::npos) << shown;
         const std::string direction = mode->ResultText().ToUtf8();
         EXPECT_NE(direction.find(s.Text("direction").ToUtf8()), std::string::npos) << direction;
         s.Close();
       }}},
      {"the angle at CP1 from CP4 to CP3",
       menu(MenuOperation::DistanceAndArea),
       "view.aside",
       0,
       {[](const Screen& s) { s.Switch(kAngleComputation); },
        [](const Screen& s) {
          auto* mode = s.As<CFSComputeAngleMode>();
          ASSERT_NE(mode, nullptr);
          for (const char* key : {"tap.cp4", "tap.cp1", "tap.cp3"}) s.Tap(key);
          EXPECT_EQ(mode->m_names[0], CString(u"CP4"));
          EXPECT_EQ(mode->m_names[1], CString(u"CP1"));
          EXPECT_EQ(mode->m_names[2], CString(u"CP3"));
          EXPECT_NEAR(mode->m_angle, s.Number("angle"), 1e-9);
          s.Close();
        }}},
      {"subdivide the pad's side tapped where it is drawn",
       menu(MenuOperation::CreatePoints),
       "view.aside",
       1,
       {[](const Screen& s) { s.Switch(CFSSubdivideLineMode::kModeId); },
        [](const Screen& s) {
          auto* selection = s.As<CFSSelectMultipleTempLinesMode>();
          ASSERT_NE(selection, nullptr);
          EXPECT_TRUE(s.Drawn("tap.pad.side")) << "the pad's side is drawn under the tap";
          selection->SetSelectionScope(0);  // the segment under the tap, not the whole outline
          s.Tap("tap.pad.side");
          ASSERT_NE(selection->Lines(), nullptr);
          EXPECT_EQ(selection->Lines()->size(), 1u) << "the tap takes the side";
          s.Dialog().SendModeMessage(kModeCodeOk, 0);
        },
        [](const Screen& s) {
          auto* mode = s.As<CFSSubdivideLineMode>();
          ASSERT_NE(mode, nullptr);
          mode->SetOption(true);
          mode->SetValues(0, s.Number("subdivide.spacing"));
          s.ExpectPlanPoints(mode->Points(), "subdivide.points");
          s.Close();
        }}},
      {"offset points of the pad tapped at its side: its rows named, the keys at the interval, Next once it is typed",
       menu(MenuOperation::CreatePoints),
       "view.aside",
       1,
       {[](const Screen& s) { s.TapIcon(CFSOffsetPointsMode::kModeId); },
        [](const Screen& s) {
          ASSERT_NE(s.As<CFSSelectTempLineMode>(), nullptr) << "the icon asks for the line first";
          s.Tap("tap.pad.side");
          s.TapOk();
        },
        [](const Screen& s) {
          auto* mode = s.As<CFSOffsetPointsMode>();
          ASSERT_NE(mode, nullptr);
          const std::vector<std::string> before = ShownLines();
          EXPECT_TRUE(Shows(before, "Interval:")) << ::testing::PrintToString(before);
          EXPECT_TRUE(Shows(before, "Offset:")) << ::testing::PrintToString(before);
          EXPECT_FALSE(mode->KeyBar()->IsOkKeyShown()) << "no interval yet: no points, no Next";
          s.d.Type(s.Text("offset.interval").GetString());
          s.d.Press(VK_RETURN);
          s.d.Pump();
          const std::vector<std::string> after = ShownLines();
          EXPECT_TRUE(Shows(after, "Interval:  " + s.Text("offset.interval.shown").ToUtf8())) << "the keys went to the interval: "
                                                                                        << ::testing::PrintToString(after);
          EXPECT_TRUE(Shows(after, "Next")) << ::testing::PrintToString(after);
          s.ExpectPlanPoints(mode->Points(), "offset.points");
          s.Close();
        }}},
      {"the centre of the kerb's arc",
       menu(MenuOperation::CreatePoints),
       "view.aside",
       2,
       {[](const Screen& s) { s.Switch(CFSCreateRadiusMode::kModeId); },
        [](const Screen& s) {
          auto* mode = s.As<CFSCreateRadiusMode>();
          ASSERT_NE(mode, nullptr);
          EXPECT_TRUE(s.Drawn("tap.arc")) << "the arc is drawn under the tap";
          s.Tap("tap.arc");
          ASSERT_TRUE(mode->HoldsArc());
          EXPECT_NEAR(mode->Centre().x, s.Number("arc.centre", 0), 1e-6);
          EXPECT_NEAR(mode->Centre().y, s.Number("arc.centre", 1), 1e-6);
          EXPECT_NE(mode->RadiusText().Find(s.Text("arc.radius")), -1) << mode->RadiusText().ToUtf8();
          s.Close();
        }}},
      {"the intersection of two tapped sides of the pad",
       menu(MenuOperation::CreatePoints),
       "tap.pad.side",
       0,
       {[](const Screen& s) { s.Switch(CFSSelectIntersectLinesMode::kModeId); },
        [](const Screen& s) {
          auto* mode = s.As<CFSSelectIntersectLinesMode>();
          ASSERT_NE(mode, nullptr);
          mode->SetLinesMode(true);
          s.Tap("tap.pad.side");
          s.Tap("tap.pad.next");
          ASSERT_EQ(mode->Results().size(), 1u);
          EXPECT_NEAR(mode->Results()[0].x, s.Number("intersection", 0), 1e-6);
          EXPECT_NEAR(mode->Results()[0].y, s.Number("intersection", 1), 1e-6);
          s.Close();
        }}},
      {"field work's point selection takes the tapped S2",
       [] {
         marvek::fieldwork::testing::ModeHostDlg dialog(CFSSelectPointMode::kModeId);
         dialog.DoModal();
       },
       "view.aside",
       1,
       {[](const Screen& s) {
         auto* mode = s.As<CFSSelectPointMode>();
         ASSERT_NE(mode, nullptr);
         s.Tap("tap.s2");
         EXPECT_EQ(mode->GetPick().name, CString(u"S2"));
         EXPECT_DOUBLE_EQ(mode->GetPick().location.x, s.Number("tap.s2", 0));
         EXPECT_DOUBLE_EQ(mode->GetPick().location.y, s.Number("tap.s2", 1));
         EXPECT_DOUBLE_EQ(mode->GetPick().location.z, s.Number("s2.height"));
         s.Close();
       }}},
      {"a line keyed in by taps on CP1 and CP2 snaps to them",
       [] {
         CFSDefineLineSegDlg dialog;
         dialog.DoModal();
       },
       nullptr,
       0,
       {[](const Screen& s) {
         auto* dialog = dynamic_cast<CFSDefineLineSegDlg*>(&s.MapDialog());
         ASSERT_NE(dialog, nullptr);
         s.Tap("tap.cp1");
         s.Tap("tap.cp2");
         const std::vector<CLocation>& points = dialog->GetPoints();
         ASSERT_EQ(points.size(), 2u);
         for (std::size_t i = 0; i < 2; ++i) {
           const char* key = i == 0 ? "tap.cp1" : "tap.cp2";
           EXPECT_DOUBLE_EQ(points[i].x, s.Number(key, 0)) << key;
           EXPECT_DOUBLE_EQ(points[i].y, s.Number(key, 1)) << key;
         }
         s.Close();
       }}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    driver.Then([&](DialogDriver& d) {
      // The work order's view of the site, as opening it shows it, then the case's own.
      marvek::DocumentServicesInUse().ZoomMapToSite();
      Screen screen{d, expected};
      if (c.centre) GetGlobalMap().PanToPosition(CLocation(screen.Number(c.centre, 0), screen.Number(c.centre, 1)), kPlanView, false);
      for (int i = 0; i < c.zoomIns; ++i) GetGlobalMap().ZoomIn(kPlanView);
      // The background drawn whole, as the paints and idle passes finish it.
      for (int i = 0; i < 100 && (GetGlobalMap().IsBackgroundDirty() || GetGlobalMap().IsBackgroundInProgress()); ++i) {
        GetGlobalMap().RebuildBackground();
        d.Pump();
      }
    });
    for (const Step& step : c.steps) driver.Then([&](DialogDriver& d) { step(Screen{d, expected}); });
    c.open();
    EXPECT_TRUE(driver.finished());
    EXPECT_TRUE(driver.errors().empty()) << (driver.errors().empty() ? "" : driver.errors()[0]);
  }
  EXPECT_TRUE(driver.messageBoxTexts().empty()) << driver.messageBoxTexts()[0].ToUtf8();
}

// The section control's pixels near where the cross-section view shows the point (within 2
// pixels) include one of the colour.
bool SectionShowsColourAt(CFSMapDlg& dialog, double offset, double elevation, COLORREF colour) {
  const POINT p = GetGlobalMap().GetViewConverter(kCrossSectionView).WorldToScreen(offset, elevation);
  CClientDC dc(&dialog.GetSectionControl());
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      if (dc.GetPixel(p.x + dx, p.y + dy) == colour) return true;
  return false;
}

// The key-in road function from the main menu's computations menu on the demo's road project, its template
// positions chosen by their icon: the plan shows the road whole; a tap beside the centre line
// shows the position's station and templates; the cross-section view, chosen by its icon, shows
// the section there whole, its cut drawn red and its fill blue where the design puts them.
TEST_F(ProgramMapTapTest, TemplatePositionsShowTheTappedSectionsTiesZoomedToTheSection) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is not installed");
  ASSERT_TRUE(WriteDemoSite());
  const Expected expected = RunExpectations();
  ASSERT_FALSE(expected.empty());
  struct LastSite {
    CString site = gAllSites.General.LastOpenSite;
    ~LastSite() { gAllSites.General.LastOpenSite = site; }
  } lastSite;
  gAllSites.General.LastOpenSite = u"Demo";
  Extents2D road;
  road.Set(0, 0, 0, 0);
  MainMenuRun::OpenTheWorkOrder(driver);
  driver.Then([](DialogDriver& d) { d.Press('5'); });  // the computations menu
  driver.Then([](DialogDriver& d) { d.Press('5'); });  // key in road
  driver.Then([&](DialogDriver& d) {
    const Screen s{d, expected};
    road.Set(s.Number("road.extents", 3), s.Number("road.extents", 1), s.Number("road.extents", 0), s.Number("road.extents", 2));
    // The plan looks at CP4 close up, the road out of sight, when the mode is chosen.
    GetGlobalMap().PanToPosition(CLocation(s.Number("tap.cp4", 0), s.Number("tap.cp4", 1)), kPlanView, false);
    for (int i = 0; i < 3; ++i) GetGlobalMap().ZoomIn(kPlanView);
    ASSERT_FALSE(GetGlobalMap().GetVisibleExtents(kPlanView).Contains(road.left, road.bottom));
    s.TapIcon(kKeyinRoadTemplatePositionsMode);
  });
  driver.Then([&](DialogDriver& d) {
    const Screen s{d, expected};
    auto* mode = s.As<CFSKeyinRoadViewPositionTemplate>();
    ASSERT_NE(mode, nullptr);
    const Extents2D plan = GetGlobalMap().GetVisibleExtents(kPlanView);
    EXPECT_TRUE(plan.Contains(road.left, road.bottom) && plan.Contains(road.right, road.top)) << "the road shown whole";
    EXPECT_NEAR((plan.left + plan.right) / 2, (road.left + road.right) / 2, 5.0) << "the road in the middle";
    EXPECT_NEAR((plan.top + plan.bottom) / 2, (road.top + road.bottom) / 2, 5.0) << "the road in the middle";
    EXPECT_LT(plan.top - plan.bottom, 3 * (road.top - road.bottom)) << "zoomed to the road";
    s.Tap("road.tap");
    // The station shown, to the tapped pixel: within a pixel and a half of the plan view.
    const std::vector<std::string> shown = ShownLines();
    const auto line = std::find_if(shown.begin(), shown.end(), [](const std::string& l) { return l.rfind("Station:", 0) == 0; });
    ASSERT_NE(line, shown.end()) << ::testing::PrintToString(shown);
    std::string number = line->substr(line->find_first_not_of(' ', 8));
    std::erase(number, '+');  // hundreds and the rest, as the site shows stations
    const double station = std::stod(number);
    const CViewTransform& view = GetGlobalMap().GetViewConverter(kPlanView);
    const double pixel = Distance2D(view.ScreenToWorldExact(0, 0), view.ScreenToWorldExact(1, 0));
    EXPECT_NEAR(station, s.Number("road.station"), 1.5 * pixel) << *line;
    EXPECT_TRUE(Shows(shown, s.Words("road.label"))) << ::testing::PrintToString(shown);
    // The cross-section view looks far off the road when its icon is tapped.
    Extents2D away;
    away.Set(520, 500, 300, 320);
    GetGlobalMap().ZoomViewToWindow(away, false, kCrossSectionView);
    CFSMapCtrl& planControl = s.MapDialog().GetPlanControl();
    const RECT& icon = planControl.GetIconRect();
    ASSERT_TRUE(planControl.IsCrossSectionShown() && planControl.IsSectionIconEnabled())
        << "the plan offers the cross-section view; a pop-up over it: " << GetMapPopupText().ToUtf8();
    d.TapAt(planControl.GetSafeHwnd(), (icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2);
    d.Pump();
  });
  driver.Then([&](DialogDriver& d) {
    const Screen s{d, expected};
    ASSERT_EQ(s.MapDialog().GetActiveViewType(), kCrossSectionView);
    s.MapDialog().GetSectionControl().UpdateWindow();
    const Extents2D section = GetGlobalMap().GetVisibleExtents(kCrossSectionView);
    for (const char* key : {"road.section.centre", "road.section.edges", "road.section.cut", "road.section.fill"})
      EXPECT_TRUE(section.Contains(s.Number(key, 0), s.Number(key, 1))) << key << ": the section shown whole";
    EXPECT_LT(section.right - section.left, 4 * (s.Number("road.section.cut", 0) - s.Number("road.section.fill", 0)))
        << "zoomed to the section";
    EXPECT_TRUE(SectionShowsColourAt(s.MapDialog(), s.Number("road.section.cut", 0), s.Number("road.section.cut", 1), RGB(255, 0, 0)))
        << "the cut, the tie's first segment, red";
    EXPECT_TRUE(SectionShowsColourAt(s.MapDialog(), s.Number("road.section.fill", 0), s.Number("road.section.fill", 1), RGB(0, 0, 255)))
        << "the fill, the tie's second segment, blue";
    s.Close();
  });
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });  // the computations menu closes
  driver.Then(&MainMenuRun::Leave);
  MainMenuRun main(*m_assembly);
  RunDialog(main.menu);
  EXPECT_TRUE(driver.finished());
  EXPECT_TRUE(driver.errors().empty()) << (driver.errors().empty() ? "" : driver.errors()[0]);
}

}  // namespace
