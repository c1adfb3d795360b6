// The navigate modes as the mode controller drives them: the pick pushed on the first entry and
// taken on the next, the values published for a position, the foot point and end mark of a line,
// the road followed at once or picked first, and the road's direction and sub-grade offset.

#include "app/fieldwork/NavigateModes.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "app/fieldwork/SelectModes.h"
#include "app/fieldwork/WorkingAlignment.h"
#include "app/fieldwork/tests/FieldWorkTestSupport.h"
#include "app/fieldwork/tests/RoadTestSupport.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/geometry/alignment/tests/StubRoadEngine.h"
#include "app/gnss/PositionService.h"
#include "app/modes/framework/BlankModes.h"
#include "app/modes/framework/ModeController.h"
#include "app/modes/framework/ModeDlg.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/modes/framework/ModeMenus.h"
#include "app/view/MapObjects.h"
#include "app/modes/map/SectionView.h"
#include "app/modes/map/tests/FakeMapHooks.h"
#include "app/modes/pickers/StationPicker.h"
#include "platform/ui/Fonts.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/pickers/PickSource.h"
#include "app/modes/pickers/RoadProject.h"
#include "app/modes/pickers/tests/FakePickSource.h"
#include "app/sitedata/document/FieldDocument.h"
#include "platform/core/files/Paths.h"

namespace marvek::fieldwork::testing {
namespace {

using namespace marvek::modes;
using ::testing::ElementsAre;
using Posted = std::pair<std::intptr_t, std::intptr_t>;
using ui::DialogDriver;

constexpr double kPi = 3.14159265358979323846;

// Installs itself as the navigate services for its lifetime and puts the former ones back
// afterwards, so instances must end in the reverse order of their creation. Clearing the ready
// flag makes the position source fail in the middle of a test.
class ReadyServices : public NavigateServices {
 public:
  ReadyServices() : m_previous(SetNavigateServices(this)) {}
  ~ReadyServices() override { SetNavigateServices(m_previous); }
  bool PreparePositionSource() override { return ready; }
  bool CheckGpsReady() override { return true; }
  bool ready = true;

 private:
  NavigateServices* m_previous;
};

// A mode left for the navigate mode, with its id and how it ended.
class LeftMode : public CFSBlankMode {
 public:
  explicit LeftMode(int id) : m_id(id) {}
  int GetModeId() override { return m_id; }

 private:
  int m_id;
};

// A road project in which only the number of roads varies. Road 0 is always the open one, the
// alignment handle is 1, and no cross section or station offset is supplied, so what the modes
// show has to come from the road engine and the section hooks. Like the services above, it
// replaces the current project and restores it when destroyed.
class Roads : public CRoadProject {
 public:
  explicit Roads(int count) : m_count(count), m_before(SetCurrentRoadProject(this)) {}
  ~Roads() override { SetCurrentRoadProject(m_before); }
  int GetRoadCount() const override { return m_count; }
  bool OpenRoad(int) override { return true; }
  void CloseRoad() override {}
  bool GetOpenRoadIndex(int& index) const override {
    index = 0;
    return true;
  }
  bool GetRoadName(int, CString& name) const override {
    name = u"Main";
    return true;
  }
  bool GetAlignmentHandle(std::uintptr_t& handle) const override {
    handle = 1;
    return true;
  }
  bool GetStationOffset(const CLocation&, double&, double&) const override { return false; }
  void GetPlanEntities(std::vector<std::unique_ptr<CDxf2dEntity>>&, int) override {}
  double GetStartStation() const override { return 0.0; }
  ZtRefPtr<CRoadCrossSection> GetCrossSectionAt(double) const override { return nullptr; }
  int GetLastErrorTextId() const override { return 0; }

 private:
  int m_count;
  CRoadProject* m_before;
};

class NavigateModesTest : public marvek::testing::DialogTest {
 protected:
  NavigateModesTest() {
    // An empty file is enough for the load to succeed; tests that need a particular setting write
    // it into gWorkOrder themselves.
    EXPECT_TRUE(LoadWorkOrderSettings(PathToCString(marvek::testing::WriteFile(folder / "WorkOrder.ini", ""))));
  }
  // These lines, alignments and settings are global and outlive the modes. Without clearing them a
  // later test could start with a line already chosen and never push the pick it expects.
  ~NavigateModesTest() override {
    SetNavigationLine(nullptr);
    SetWorkingAlignment(nullptr);
    SetCurrentAlignment(nullptr);
    CloseWorkOrderSettings();
    ResetWorkOrderSettings();
    CFSFieldWorkMode::SetRememberedValueBars(-1, -1);
  }
  // Gives the mode the recording host before creating it, so that what it posts ends up in
  // host.posted. A failed assertion here leaves only this helper; the calling test goes on.
  template <class Mode>
  void Start(Mode& mode) {
    mode.m_host = host.Table();
    ASSERT_TRUE(mode.Create());
  }
  // Runs along x from 0 to 20 and rises from 10 to 12, with y = 0 throughout, so a foot point's x
  // equals the position's x and the offset depends on y alone. Update follows once both end points
  // are set.
  static ZtRefPtr<CPolyAlignment> EastLine() {
    ZtRefPtr<CPolyAlignment> line(new CPolyAlignment);
    line->SetFromTwoPoints(CLocation(0, 0, 10), CLocation(20, 0, 12));
    line->Update();
    return line;
  }

  const std::filesystem::path folder =
      marvek::testing::MakeTempSubdir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  ReadyServices services;
  PostingHost host;
};

TEST_F(NavigateModesTest, ATargetWithoutElevationIsGuidedToWithoutCutFill) {
  marvek::testing::FakePickSource source;
  CPickSource* before = SetPickSource(&source);
  // The target is given no elevation, which is what leaves cut/fill and design elevation null
  // below while distance still works.
  source.AddJobPoint(u"Peg", CLocation(10, 10));
  CFSNavigatePointMode mode;
  Start(mode);
  // With no mode to take a result from, Enter succeeds but only posts the push of the pick mode.
  // The target arrives with the second Enter, which is handed the finished pick.
  ASSERT_TRUE(mode.Enter(nullptr));
  EXPECT_THAT(host.posted, ElementsAre(Posted{kModeCodePush, 4103}));
  EXPECT_EQ(mode.GetHiddenValueBars(), CFSNavigateMode::kHiddenBars);

  CFSSelectPointMode pick;
  Start(pick);
  CLocation tap(10, 10);
  // The tap travels as a pointer inside the integer argument, so the location must stay alive
  // during the call.
  pick.OnModeCommand(kModeCodeTap, reinterpret_cast<std::intptr_t>(&tap));
  ASSERT_TRUE(mode.Enter(&pick));
  EXPECT_EQ(mode.GetTargetName(), u"Peg");
  // 3 and 4 away from the target at (10, 10), hence a distance of exactly 5.
  const CLocation at(13, 14, 101.0);
  mode.OnPosition(nullptr, &at, 0, 1);
  CFieldWorkValues& values = mode.Values();
  EXPECT_TRUE(IsNullValue(values.GetCutFill()));
  EXPECT_TRUE(IsNullValue(values.GetDesignElevation()));
  EXPECT_DOUBLE_EQ(values.GetMeasuredElevation(), 101.0);
  EXPECT_DOUBLE_EQ(values.GetGuidance().targetDistance, 5.0) << "guidance still works";
  ASSERT_EQ(mode.MapObjects().GetSize(), 2) << "the target mark and the line to it";
  pick.Exit();
  mode.Exit();
  SetPickSource(before);
}

TEST_F(NavigateModesTest, ACancelledPickOrAnUnreadySourceKeepsTheModeFromStarting) {
  CFSNavigatePointMode mode;
  Start(mode);
  CFSSelectPointMode pick;
  Start(pick);
  pick.OnModeCommand(kModeCodeCancel, 0);
  // The cancel command is followed by the pop request with the cancelled result, and a pick in
  // that state makes Enter return false.
  pick.OnModeCommand(kModeCodeRequestPop, kModeResultCancelled);
  EXPECT_FALSE(mode.Enter(&pick));
  services.ready = false;
  // Earlier posts are dropped so that the empty list below speaks only for the entry with the
  // unready source. That entry must fail before it pushes a pick.
  host.posted.clear();
  EXPECT_FALSE(mode.Enter(nullptr));
  EXPECT_TRUE(host.posted.empty()) << "nothing is pushed without a position source";
  pick.Exit();
  mode.Exit();
}

TEST_F(NavigateModesTest, BeyondTheLinesEndsTheFootLiesOnItsExtensionAndALineRunsToTheEnd) {
  // With a line already set, the mode can be entered from the measure mode and needs no pick.
  SetNavigationLine(EastLine());
  CFSNavigateLineMode mode;
  Start(mode);
  LeftMode measure(4097);
  ASSERT_TRUE(mode.Enter(&measure));
  struct Case {
    CLocation at;
    double footX;
    double endX;  // null: no end mark
  };
  // x = 10 lies between the ends, so there is no end mark. x = 25 has its foot at 25, beyond the
  // line, and the mark at the end it passed, 20; x = -5 likewise gets the mark at 0.
  const Case cases[] = {{{10, 3, 12}, 10, kNullValue}, {{25, 3, 12}, 25, 20}, {{-5, -2, 12}, -5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at.x);
    mode.OnPosition(nullptr, &c.at, 0, 1);
    EXPECT_NEAR(mode.GetFootPoint().x, c.footX, 1e-9);
    EXPECT_NEAR(mode.GetFootPoint().y, 0.0, 1e-9);
    EXPECT_EQ(IsValidValue(mode.GetEndMark().x), IsValidValue(c.endX));
    if (IsValidValue(c.endX)) { EXPECT_DOUBLE_EQ(mode.GetEndMark().x, c.endX); }
    // The end mark adds one object to the two that are there in either case.
    EXPECT_EQ(mode.MapObjects().GetSize(), IsValidValue(c.endX) ? 3 : 2);
    // The expected value reduces to minus y: y = 3 gives -3 and y = -2 gives +2, so the side of
    // positive y has negative offsets.
    EXPECT_NEAR(mode.Values().GetOffset(), -3.0 * (c.at.y / 3.0), 1e-9);
  }
  // Checked for the last case only: the measured elevation 12 less the elevation of the foot, so
  // positive means the position is above the line.
  EXPECT_NEAR(mode.Values().GetCutFill(), 12.0 - mode.GetFootPoint().z, 1e-9);
  mode.Exit();
  measure.Exit();
}

TEST_F(NavigateModesTest, ARestartOffersTheSameLineWithoutPicking) {
  CFSNavigateLineMode first;
  Start(first);
  ASSERT_TRUE(first.Enter(nullptr));
  EXPECT_THAT(host.posted, ElementsAre(Posted{kModeCodePush, 4107}));
  CFSSelectNonNullLineMode pick;
  Start(pick);
  ZtRefPtr<CPolyAlignment> line = EastLine();
  // The line pick takes its result from the working alignment, so this has to be set before the
  // pick is entered.
  ASSERT_TRUE(SetWorkingAlignment(line.Get()));
  LeftMode measure(4097);
  ASSERT_TRUE(pick.Enter(&measure));
  ASSERT_TRUE(first.Enter(&pick));
  // The very same object is kept, not a copy. It is held outside the mode, which is why a second
  // mode can find it after this one has exited.
  EXPECT_EQ(GetNavigationLine().Get(), line.Get());
  first.Deactivate();
  first.Exit();

  host.posted.clear();
  CFSNavigateLineMode again;
  Start(again);
  ASSERT_TRUE(again.Enter(&measure));
  // Other posts are allowed, but the first must not be a push. The empty check comes first because
  // front() needs an element.
  EXPECT_TRUE(host.posted.empty() || host.posted.front().first != kModeCodePush) << "no pick pushed";
  EXPECT_EQ(again.GetCurrentObject().Get(), line.Get());
  again.Exit();
  pick.Exit();
  measure.Exit();
}

TEST_F(NavigateModesTest, ARoadIsFollowedAtOnceOrPickedFirstOrTheMeasureModeTakesOver) {
  EastRoad engine;
  CRoadEngine* engineBefore = SetCurrentRoadEngine(&engine);
  // Created once the stub engine is current, and released at the end before the former engine
  // returns. The other road tests keep the same order.
  CreateRoadingAlignment();
  struct Case {
    int roads;  // -1: no road project
    Posted posted;
  };
  // Without a project the mode asks to switch to mode 4097, with three roads it pushes pick 4104,
  // and with one it follows that road directly. The pair {0, 0} stands for no expected post.
  const Case cases[] = {{-1, {kModeCodeSwitch, 4097}}, {3, {kModeCodePush, 4104}}, {1, {0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roads);
    // A null pointer installs no project at all, which differs from a project with zero roads.
    // Declared before the mode, the project also outlives it in each round.
    std::unique_ptr<Roads> roads = c.roads < 0 ? nullptr : std::make_unique<Roads>(c.roads);
    host.posted.clear();
    CFSNavigateRoadMode mode;
    Start(mode);
    ASSERT_TRUE(mode.Enter(nullptr));
    if (c.posted.first == 0) {
      EXPECT_EQ(mode.GetRoadIndex(), 0);
      EXPECT_TRUE(mode.HasCurrentObject());
    } else {
      EXPECT_THAT(host.posted, ElementsAre(c.posted));
    }
    mode.Exit();
  }
  ReleaseRoadingAlignment();
  SetCurrentRoadEngine(engineBefore);
}

TEST_F(NavigateModesTest, LeftOfTheCentrelineTheDirectionTurnsAndTheSubgradeOffsetFollowsItsSetting) {
  EastRoad engine;
  CRoadEngine* engineBefore = SetCurrentRoadEngine(&engine);
  CreateRoadingAlignment();
  Roads roads(1);
  CFSNavigateRoadMode mode;
  Start(mode);
  ASSERT_TRUE(mode.Enter(nullptr));
  // The same station on both sides of the centreline. The design elevation is 100 on each, so 101
  // gives a cut/fill of 1.0 and 99.5 gives -0.5.
  const CLocation right(50, -2, 101), left(50, 2, 99.5);
  mode.OnPosition(nullptr, &right, 0, 1);
  EXPECT_NEAR(mode.GetDirection(), 1.5 * kPi, 1e-12);
  EXPECT_TRUE(mode.IsSectionValid());
  EXPECT_NEAR(mode.Values().GetCutFill(), 1.0, 1e-9);
  mode.OnPosition(nullptr, &left, 0, 1);
  // 1.5 pi plus pi is 2.5 pi, and taking off a full turn of 2 pi leaves 0.5 pi.
  EXPECT_NEAR(mode.GetDirection(), 0.5 * kPi, 1e-12) << "turned by pi within one turn";
  EXPECT_EQ(mode.GetSide(), 0);
  EXPECT_NEAR(mode.Values().GetCutFill(), -0.5, 1e-9);

  struct Case {
    double subgrade;
    int direction;
    double applied;
  };
  // Direction 1 applies the offset downwards and 0 upwards, so 0.15 becomes -0.15 or 0.15. A zero
  // sub-grade stays zero, whatever sign it is given.
  for (const Case& c : {Case{0.15, 1, -0.15}, Case{0.15, 0, 0.15}, Case{0.0, 1, 0.0}}) {
    gWorkOrder.Roadway.Subgrade = c.subgrade;
    gWorkOrder.Roadway.OffsetDirection = c.direction;
    // The settings are read for each position: a change takes effect with the next one, without
    // entering the mode again.
    mode.OnPosition(nullptr, &left, 0, 1);
    EXPECT_DOUBLE_EQ(mode.Values().GetVerticalOffset(), c.applied) << c.subgrade << " " << c.direction;
  }
  // Built without an elevation, so the mode must keep the previous position, whose z is 99.5.
  const CLocation flat(50, 2);
  mode.OnPosition(nullptr, &flat, 0, 1);
  EXPECT_DOUBLE_EQ(mode.GetLastPosition().z, 99.5) << "a position without elevation is ignored";
  mode.Exit();
  ReleaseRoadingAlignment();
  SetCurrentRoadEngine(engineBefore);
}


TEST_F(NavigateModesTest, TheRoadsMenusOfferTheRoadItemOnlyWithSeveralRoads) {
  EastRoad engine;
  CRoadEngine* engineBefore = SetCurrentRoadEngine(&engine);
  CreateRoadingAlignment();
  for (int count : {1, 3}) {
    SCOPED_TRACE(count);
    Roads roads(count);
    CFSNavigateRoadMode mode;
    Start(mode);
    for (int menuId : {8193, 8195}) {
      std::unique_ptr<CFSModeMenu> menu(mode.CreateModeMenu(menuId));
      ASSERT_NE(menu, nullptr) << menuId;
      const CFSModeMenuItem* item = nullptr;
      std::vector<const CFSModeMenu*> levels{menu.get()};
      // Searches the menu level by level for the item that leads to this mode. The list grows
      // while it is walked, so it is indexed and not iterated, as push_back may move its storage.
      // The pointers belong to the menu, which has to stay alive until the checks are done.
      for (std::size_t i = 0; i < levels.size() && !item; ++i) {
        for (const auto& entry : levels[i]->Items())
          if (entry->m_argument == CFSNavigateRoadMode::kModeId) item = entry.get();
        for (const auto& submenu : levels[i]->Submenus()) levels.push_back(submenu.get());
      }
      ASSERT_NE(item, nullptr) << menuId;
      // With a single road the item is still in the menu, only disabled, so its presence alone
      // says nothing about the number of roads.
      EXPECT_EQ(item->m_enabled, count > 1) << menuId;
    }
    mode.Exit();
  }
  ReleaseRoadingAlignment();
  SetCurrentRoadEngine(engineBefore);
}

TEST_F(NavigateModesTest, TheSectionViewShowsTheTemplateUnderThePositionOrTheCentrelinesLevel) {
  EastRoad engine;
  CRoadEngine* engineBefore = SetCurrentRoadEngine(&engine);
  CreateRoadingAlignment();
  Roads roads(1);
  for (bool withSection : {true, false}) {
    SCOPED_TRACE(withSection);
    // Present in the first round and absent in the second, to reach both ways of drawing the
    // section.
    std::unique_ptr<SectionHooks> sections = withSection ? std::make_unique<SectionHooks>() : nullptr;
    CFSNavigateRoadMode mode;
    Start(mode);
    ASSERT_TRUE(mode.Enter(nullptr));
    mode.OnModeCommand(kModeCodeViewType, 1);  // the cross-section view
    const CLocation left(50.5, 2.0, 100.4);
    mode.OnPosition(nullptr, &left, 0, 1);
    ASSERT_TRUE(mode.IsSectionValid());
    const CMapObjectList& objects = mode.MapObjects();
    if (withSection) {
      ASSERT_EQ(objects.GetSize(), 2) << "the template segment under the offset and the line to it";
      // The order of the list matters here: the template segment comes first and the line to it
      // second.
      auto* toSurface = dynamic_cast<CMapLineObj*>(objects[1]);
      ASSERT_NE(toSurface, nullptr);
    } else {
      EXPECT_EQ(objects.GetSize(), 4) << "the design point, the position's level, and the lines between";
    }
    mode.Exit();
  }
  ReleaseRoadingAlignment();
  SetCurrentRoadEngine(engineBefore);
}

TEST_F(NavigateModesTest, NavigateRoadScreenshot) {
  marvek::ui::SetTestFontMode(false);
  CFSDocument document;
  ASSERT_TRUE(document.CreateJob(PathToCString(folder / "job.fsj")));
  EastRoad engine;
  CRoadEngine* engineBefore = SetCurrentRoadEngine(&engine);
  CreateRoadingAlignment();
  Roads roads(1);
  SectionHooks sections;
  marvek::testing::FakeMapHooks mapHooks;
  // The dialog below creates its mode from the id, so the factory must know the mode before the
  // dialog runs and for as long as it does.
  ScopedModeRegistration registration(CFSNavigateRoadMode::kModeId,
                                      [](int) { return std::make_unique<CFSNavigateRoadMode>(); });
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  const std::filesystem::path out = dir ? std::filesystem::path(dir) : marvek::testing::TempDir();
  ModeHostDlg dialog(CFSNavigateRoadMode::kModeId);
  const CLocation at(50.5, 2.0, 100.4);
  // Steps are only queued here and run in this order inside RunDialog. They capture locals by
  // reference, so all of those must still exist then.
  driver.Then([&](DialogDriver&) {
    auto* mode = dynamic_cast<CFSNavigateRoadMode*>(dialog.GetController()->CurrentMode());
    // A failure leaves this step only. The next one tests the pointer with an if and still presses
    // Escape, so the dialog closes either way.
    ASSERT_NE(mode, nullptr);
    Extents2D box;
    box.Set(62.0, 38.0, -10.0, 10.0);
    GetGlobalMap().ZoomViewToWindow(box, false, kPlanView);
    GetGlobalMap().UpdateCurrentPosition(at, true, 0.0);
    mode->OnPosition(nullptr, &at, 0, 1);
    EXPECT_TRUE(mode->IsSectionValid());
    EXPECT_GT(mode->MapObjects().GetSize(), 5) << "the line to the centreline and the section's nodes";
    dialog.Layout(1, true);
  });
  driver.Then([&](DialogDriver& d) {
    // The window is set again because the first step ended with a new layout. It spans 38 to 62
    // around station 50 and 10 to each side of the centreline.
    Extents2D box;
    box.Set(62.0, 38.0, -10.0, 10.0);
    GetGlobalMap().ZoomViewToWindow(box, false, kPlanView);
    GetGlobalMap().PanToPosition(CLocation(50.0, 0.0), kPlanView, false);
    if (auto* mode = dynamic_cast<CFSNavigateRoadMode*>(dialog.GetController()->CurrentMode()))
      mode->OnPosition(nullptr, &at, 0, 1);
    GetGlobalMap().RedrawViews(true, false, false, nullptr);
    // Moves the test clock on and handles the waiting messages before the picture is taken.
    clock.Advance(1000);
    d.Pump();
    EXPECT_TRUE(d.Screenshot(out / "navigate-road.png"));
    d.Press(VK_ESCAPE);
  });
  RunDialog(dialog);
  // The map is shared by the whole program, so the position shown in this test is replaced by a
  // null one.
  GetGlobalMap().UpdateCurrentPosition(CLocation(kNullValue, kNullValue), true, 0.0);
  ReleaseRoadingAlignment();
  SetCurrentRoadEngine(engineBefore);
}

}  // namespace
}  // namespace marvek::fieldwork::testing
