// The program's map through the assembly: the program's idle pass continues a background that
// the map draws in slices until it is finished (in a map dialog too, whose paints alone stop after
// the first slices), the menus' redraw and zoom reach the map, the computations block the map's
// position, the shell's pop-up message reaches the map's, and start-up's map work makes the map's
// fonts and the DXF heaps that exit frees.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <random>

#include "app/formats/dxf/DxfModel.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/modes/map/DxfDrawer.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapDlg.h"
#include "app/modes/map/MapPopup.h"
#include "app/modes/map/tests/FakeMapSite.h"
#include "app/program/ProgramServices.h"
#include "app/shell/menus/FunctionRunner.h"
#include "app/shell/menus/MenuServices.h"
#include "app/shell/services/FSApp.h"
#include "app/shell/services/ShellHooks.h"
#include "app/shell/startup/Startup.h"
#include "app/shell/startup/StartupLog.h"
#include "platform/core/Thread.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace {

void DrainMessages() {
  MSG msg{};
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

class ProgramMapTest : public marvek::testing::UiTest {
 protected:
  ProgramMapTest() : site(clock) { saved = gSite.Display; }
  ~ProgramMapTest() override {
    GetGlobalMap().SetSiteSource(nullptr);
    gSite.Display = saved;
  }

  // A drawing of many lines over 0..100 by 0..100, in the map's background.
  void AddBackgroundDrawing(int count) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> at(0.0, 100.0);
    for (int i = 0; i < count; ++i) {
      auto line = std::make_unique<CDxfPLine>();
      line->SetVertices(std::vector<CLocation>{{at(random), at(random), 0}, {at(random), at(random), 0}});
      line->SetColour(1 + i % 7);
      drawing.ModelSpace().AddEntity(std::move(line));
    }
    site.background = {&drawing};
  }

  marvek::testing::ScopedLanguageFile texts;
  marvek::program::ProgramAssembly assembly;
  marvek::testing::FakeSite site;
  CDxfFile drawing;
  decltype(gSite.Display) saved;
};

// A plan view shown in the top map dialog: the map invalidates it, and a paint of an invalid view
// draws the background's next slice, as a map control's paint does.
class PaintedPlanView : public CMapControlLink {
 public:
  int GetViewType() const override { return kPlanView; }
  const void* GetMapDialog() const override { return this; }
  bool IsDialogSwitchedOff() const override { return false; }
  void SendRedraw() override {}
  void InvalidateView(const RECT*) override {
    invalid = true;
    ++invalidations;
  }
  void PaintIfInvalid(CFSMap& map) {
    if (!invalid) return;
    invalid = false;
    DrainMessages();
    // A message waiting makes each slice give way, as input does while the operator works.
    PostThreadMessage(GetCurrentThreadId(), WM_USER, 0, 0);
    map.RebuildBackground();
  }

  bool invalid = false;
  int invalidations = 0;
};

TEST_F(ProgramMapTest, AnIdlePassContinuesAnUnfinishedMapBackground) {
  CFSMap& map = GetGlobalMap();
  assembly.StartupServices().CreateMapResources();
  gSite.Display.DrawBackground = true;
  AddBackgroundDrawing(2000);
  map.SetSiteSource(&site);
  map.SetViewSize(300, 200, kPlanView);
  Extents2D box;
  box.Set(100.0, 0.0, 0.0, 100.0);
  map.ZoomViewToWindow(box, false, kPlanView);
  map.Redraw(kPlanView);
  DrainMessages();
  // A message waiting makes the first slice give way.
  PostThreadMessage(GetCurrentThreadId(), WM_USER, 0, 0);
  map.RebuildBackground();
  ASSERT_TRUE(map.IsBackgroundInProgress());

  CFSApp app;
  // No plan view is shown to paint the next slice: the idle pass asks for no more idle time.
  EXPECT_FALSE(app.OnIdle(10)) << "without a shown plan view the idle pass asks for no more idle time";
  EXPECT_TRUE(map.IsBackgroundInProgress());

  // With a plan view shown, each idle pass invalidates it and asks for more idle time while the
  // background is unfinished; the view's paints draw the slices until it is finished.
  PaintedPlanView view;
  map.RegisterMapCtrl(&view);
  int passes = 0;
  for (long count = 20; passes < 10000 && app.OnIdle(count); count += 10) {
    ++passes;
    view.PaintIfInvalid(map);
  }
  DrainMessages();
  EXPECT_GT(passes, 1) << "the idle passes went on while the background was unfinished";
  EXPECT_GE(view.invalidations, passes);
  EXPECT_FALSE(map.IsBackgroundInProgress()) << "the idle passes and paints finished it";
  EXPECT_FALSE(map.IsBackgroundDirty());
  EXPECT_FALSE(app.OnIdle(20)) << "a finished background needs no more idle passes";
  map.UnregisterMapCtrl(&view);
  assembly.StartupServices().FreeMapResources();
}

// A map dialog over a site of many job points, each moving the clock on: the plan's paint draws
// the background a slice at a time.
class ProgramMapDialogTest : public marvek::testing::DialogTest {
 protected:
  ProgramMapDialogTest() : site(clock) {
    saved = gSite.Display;
    gSite.Display.DrawSurveyData = true;
    for (int i = 0; i < 3000; ++i)
      site.AddJobPoint(u"J" + std::u16string(1, u'A' + i % 26) + std::u16string(1, u'A' + i / 26 % 26) +
                           std::u16string(1, u'A' + i / 676),
                       (i * 7) % 100, (i * 13) % 60, JobPointLayer::kSurvey);
    site.tick = true;
    GetGlobalMap().SetSiteSource(&site);
  }
  ~ProgramMapDialogTest() override {
    GetGlobalMap().SetSiteSource(nullptr);
    gSite.Display = saved;
  }

  marvek::program::ProgramAssembly assembly;
  marvek::testing::FakeSite site;
  decltype(gSite.Display) saved;
};

TEST_F(ProgramMapDialogTest, IdlePassesFinishTheBackgroundThatPaintsAloneLeaveUnfinished) {
  CFSMapDlg dialog;
  CFSApp app;
  int idleAsksForMore = 0;
  bool unfinishedWithoutIdle = false, finished = false;
  driver.Then([&](marvek::ui::DialogDriver& d) {
    GetGlobalMap().Redraw(kPlanView);
    for (int i = 0; i < 5; ++i) d.Pump();
    unfinishedWithoutIdle = GetGlobalMap().IsBackgroundInProgress();
    for (long count = 10; count < 100000 && GetGlobalMap().IsBackgroundInProgress(); count += 10) {
      if (app.OnIdle(count)) ++idleAsksForMore;
      d.Pump();
    }
    finished = !GetGlobalMap().IsBackgroundInProgress() && !GetGlobalMap().IsBackgroundDirty();
    ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0);
  });
  RunDialog(dialog);
  EXPECT_TRUE(unfinishedWithoutIdle) << "the first slices leave the background unfinished";
  EXPECT_GT(idleAsksForMore, 0);
  EXPECT_TRUE(finished) << "the idle passes finish it";
}

TEST_F(ProgramMapTest, TheMenusRedrawAndZoomTheMap) {
  marvek::shell::ClearStartupLog();
  CFSMap& map = GetGlobalMap();
  gSite.Display.DrawBackground = true;
  AddBackgroundDrawing(10);
  map.SetSiteSource(&site);
  map.SetViewSize(300, 200, kPlanView);
  Extents2D far;
  far.Set(10.0, -10.0, 5000.0, 5020.0);
  map.ZoomViewToWindow(far, false, kPlanView);
  marvek::shell::MenuServices& menus = marvek::shell::MenuServicesInUse();
  EXPECT_EQ(menus.Run(marvek::shell::MenuOperation::ZoomToExtents, nullptr), 1);
  const Extents2D shown = map.GetVisibleExtents(kPlanView);
  EXPECT_LE(shown.left, 1.0);
  EXPECT_GE(shown.right, 99.0);
  EXPECT_TRUE(map.IsBackgroundDirty());
  EXPECT_EQ(menus.Run(marvek::shell::MenuOperation::RedrawMap, nullptr), 1);
  for (const std::string& line : marvek::shell::StartupLogLines())
    EXPECT_EQ(line.find("not built yet"), std::string::npos) << line;
}

// The computations' frame (the computations menu and a computation run from it): the map's
// position unset while it stands and after, the instruments' positions not taken until the
// outer frame ends.
TEST_F(ProgramMapTest, TheComputationsBlockTheMapsPositionUntilTheOuterFrameEnds) {
  marvek::shell::ClearStartupLog();
  CFSMap& map = GetGlobalMap();
  map.OnGpsPosition(CLocation(10, 10), true, 1.0);
  ASSERT_TRUE(map.GetCurrentPosition().IsValid());
  {
    marvek::shell::MapPositionBlock menu(nullptr);
    EXPECT_FALSE(map.GetCurrentPosition().IsValid());
    {
      marvek::shell::MapPositionBlock computation(nullptr);
      map.OnGpsPosition(CLocation(20, 20), true, 1.0);
      EXPECT_FALSE(map.GetCurrentPosition().IsValid());
    }
    map.OnGpsPosition(CLocation(30, 30), true, 1.0);
    EXPECT_FALSE(map.GetCurrentPosition().IsValid()) << "the menu still blocks";
  }
  EXPECT_FALSE(map.ArePositionUpdatesBlocked());
  EXPECT_FALSE(map.GetCurrentPosition().IsValid());
  map.OnGpsPosition(CLocation(40, 40), true, 1.0);
  EXPECT_EQ(map.GetCurrentPosition().x, 40);
  for (const std::string& line : marvek::shell::StartupLogLines())
    EXPECT_EQ(line.find("not built yet"), std::string::npos) << line;
}

// A plan view that keeps the areas the map invalidates.
class DirtyPlanView : public PaintedPlanView {
 public:
  void InvalidateView(const RECT* area) override {
    if (area) areas.push_back(*area);
  }
  std::vector<RECT> areas;
};

// The size of a picture of the program's language file, read from its PNG's header.
SIZE PictureSize(const char* prefix) {
  for (const auto& entry : std::filesystem::directory_iterator(marvek::testing::SourceDir() / "resources" / "bitmaps")) {
    if (entry.path().filename().string().rfind(prefix, 0) != 0) continue;
    const std::string png = marvek::testing::ReadFile(entry.path());
    if (png.size() < 24) break;
    auto word = [&](std::size_t at) {
      return static_cast<LONG>((static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
                               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]));
    };
    return SIZE{word(16), word(20)};
  }
  return SIZE{};
}

// A walking style (the position's centre picture drawn at the position, its image beside it
// down and right): a move of the position redraws the centre picture about the old position and
// the new one, and beside the old one as far as its image lies past the picture (half the
// picture and 10 pixels down and right), so that nothing of the old position stays on the plan.
TEST_F(ProgramMapTest, APositionMoveRedrawsTheCentrePictureAndWhatLiesBesideIt) {
  const SIZE centre = PictureSize("14253_");
  ASSERT_GT(centre.cx, 4) << "the position's centre picture";
  CFSMap& map = GetGlobalMap();
  map.SetSiteSource(&site);
  map.SetViewSize(300, 200, kPlanView);
  Extents2D box;
  box.Set(100.0, 0.0, 0.0, 100.0);
  map.ZoomViewToWindow(box, false, kPlanView);
  ASSERT_TRUE(SetPositionIconStyle(3));
  DirtyPlanView view;
  map.RegisterMapCtrl(&view);
  map.OnGpsPosition(CLocation(30, 30), true, 1.0);
  view.areas.clear();
  map.OnGpsPosition(CLocation(40, 30), true, 1.0);
  map.UnregisterMapCtrl(&view);
  SetPositionIconStyle(0);  // the style the program starts with
  ASSERT_EQ(view.areas.size(), 1u);
  const RECT& dirty = view.areas[0];
  const POINT now = map.GetViewConverter(kPlanView).WorldToScreen(40, 30);
  const POINT before = map.GetViewConverter(kPlanView).WorldToScreen(30, 30);
  for (const POINT& p : {now, before}) {
    SCOPED_TRACE(p.x);
    EXPECT_TRUE(PtInRect(&dirty, POINT{p.x - centre.cx / 2, p.y - centre.cy / 2}));
    EXPECT_TRUE(PtInRect(&dirty, POINT{p.x + centre.cx / 2, p.y + centre.cy / 2}));
  }
  EXPECT_TRUE(PtInRect(&dirty, POINT{before.x + centre.cx / 2 + 10, before.y + centre.cy / 2 + 10}));
}

TEST_F(ProgramMapTest, TheShellsPopUpMessageIsTheMapsOne) {
  marvek::shell::ShellHooksInUse().ShowMapPopupMessage(CString(u"Module says hello"), -1, {});
  EXPECT_EQ(GetMapPopupText(), CString(u"Module says hello"));
  marvek::shell::ShellHooksInUse().ClearMapPopupMessage();
  EXPECT_TRUE(GetMapPopupText().IsEmpty());
}

TEST_F(ProgramMapTest, StartUpMakesTheMapsFontsAndTheDxfHeapsAndExitFreesThem) {
  marvek::shell::StartupServices& services = assembly.StartupServices();
  services.CreateMapResources();
  services.CreateDxfHeaps();
  EXPECT_NE(GetGlobalMap().GetScaleBarFont(), nullptr);
  EXPECT_NE(GetGlobalMap().GetLabelFont(), nullptr);
  EXPECT_NE(DxfHeap(0), nullptr);
  services.FreeDxfHeaps();
  services.FreeMapResources();
  EXPECT_EQ(GetGlobalMap().GetScaleBarFont(), nullptr);
  EXPECT_EQ(DxfHeap(0), nullptr);
}

}  // namespace
