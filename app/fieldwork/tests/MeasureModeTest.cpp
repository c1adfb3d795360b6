// The measure mode of the basic screens: its OK key by the open basic work order, its soft keys
// while recording, points stored on "Surface" by the distance moved, the values it publishes, the
// select-line request, its registration, the section view over the road and its picture.

#include "app/fieldwork/MeasureMode.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "app/fieldwork/CheckPlaneModes.h"
#include "app/fieldwork/MeasuredLines.h"
#include "app/fieldwork/tests/FieldWorkTestSupport.h"
#include "app/fieldwork/tests/MeasureTestSupport.h"
#include "app/fieldwork/tests/RoadTestSupport.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/gnss/GnssState.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/modes/framework/ModeBars.h"
#include "app/modes/framework/ModeController.h"
#include "app/modes/framework/ModeDlg.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/tests/FakeMapHooks.h"
#include "app/view/MapObjects.h"
#include "app/shell/menus/FunctionRunner.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Fonts.h"

namespace marvek::fieldwork::testing {
namespace {

using namespace marvek::modes;
using ::testing::Contains;

// Runs the measure mode against a job in a temporary folder, scripted measuring services and a
// host that keeps what the mode posts. A test creates and enters the mode, feeds it positions
// through Move or commands by number, then reads the result from the point database, the key bar
// or the published values. The screenshot test differs: there a dialog makes its own mode from the
// registered id. Instrument kind, measuring method, recording intervals and the open work order
// are program-wide, so they are saved before the constructor changes them and put back after the
// mode has been left.
class MeasureModeTest : public marvek::testing::DialogTest {
 protected:
  MeasureModeTest() {
    EXPECT_TRUE(document.CreateJob(PathToCString(folder / "job.fsj")));
    ::SetInstrumentKind(0);
    ::SetMeasurementMode(0);
    // The distances of the recording test lie on both sides of these two: 0.04 and 0.06 around
    // 0.05, 0.009 and 0.015 around 0.01. Change them together.
    gWorkOrder.GPS.HorzDistInterval = 0.05;
    gWorkOrder.GPS.VertDistInterval = 0.01;
    gAllSites.General.LastOpenBasicWO = u"Day 1";
    // No dialog surrounds the mode here, so the host table is set by hand; what the mode posts can
    // then be read from host.posted.
    mode.m_host = host.Table();
    mode.m_promptForName = false;
  }
  ~MeasureModeTest() override {
    // Recording ends and the mode is left while the settings it ran under still hold; the old
    // values come back afterwards.
    mode.StopRecording();
    mode.Exit();
    ::SetMeasurementMode(methodBefore);
    ::SetInstrumentKind(kindBefore);
    gWorkOrder.GPS = intervalsBefore;
    gAllSites.General.LastOpenBasicWO = basicBefore;
    shell::FunctionRunner().Reset();
    SetMeasureLineSettings(MEASURE_LINE_SETTINGS{});
    CFSFieldWorkMode::SetRememberedValueBars(-1, -1);
  }
  void Move(double x, double y, double z) {
    // The scripted acquisition answers this position, so it is set before the mode hears of the
    // move. A point stored in response then lies where the mode was told it is.
    services.at = CLocation(x, y, z);
    mode.OnPosition(nullptr, &services.at, 0, 1);
  }
  long PointCount() { return document.GetPointDatabase().GetCount(); }

  const std::filesystem::path folder =
      marvek::testing::MakeTempSubdir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  CFSDocument document;
  ScriptedMeasureServices services;
  PostingHost host;
  // Declared after the document, services and host, so it is destroyed before them.
  CFSMeasureMode mode;
  // Member initialisers run before the constructor's body, so these four hold the values from
  // before the overrides.
  const int methodBefore = ::MeasurementMode();
  const int kindBefore = ::InstrumentKind();
  const decltype(gWorkOrder.GPS) intervalsBefore = gWorkOrder.GPS;
  const CString basicBefore = gAllSites.General.LastOpenBasicWO;
};

TEST_F(MeasureModeTest, TheOkKeyShowsOnlyWithABasicWorkOrder) {
  gAllSites.General.LastOpenBasicWO = CString();
  ASSERT_TRUE(mode.Create());
  ASSERT_TRUE(mode.Enter(nullptr));
  EXPECT_FALSE(mode.KeyBar()->IsOkKeyShown());
  gAllSites.General.LastOpenBasicWO = u"Day 1";
  // The key is looked at again after Resume; the test makes no claim that changing the setting
  // alone updates the bar.
  ASSERT_TRUE(mode.Resume());
  EXPECT_TRUE(mode.KeyBar()->IsOkKeyShown());
  EXPECT_EQ(mode.GetHiddenValueBars(), CFSMeasureMode::kHiddenBars);
}

TEST_F(MeasureModeTest, RecordingStoresOnTheSurfaceLayerByTheDistanceMoved) {
  struct Case {
    const char* what;
    double dx, dz;
    // Points stored by the whole run: one for its first position, and a second when either
    // interval is reached. 0.06 passes 0.05 with no height change, and 0.015 passes 0.01 with no
    // sideways move.
    long points;
  } const cases[] = {
      {"0.04 and 0.009: below both intervals", 0.04, 0.009, 1},
      {"the horizontal interval reached", 0.06, 0.0, 2},
      {"the vertical interval reached", 0.0, 0.015, 2},
  };
  ::SetMeasurementMode(1);
  ASSERT_TRUE(mode.Create());
  ASSERT_TRUE(mode.Enter(nullptr));
  double x = 1000.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const long before = PointCount();
    // Runs start at 1010, 1020 and 1030, well away from points already stored. The second run ends
    // at 1020.06, so the third begins 9.94 further on, and the last point of one run cannot hold
    // back the first of the next.
    x += 10.0;
    mode.StartRecording(true);
    ASSERT_TRUE(mode.IsRecording());
    Move(x, 2000.0, 100.0);
    Move(x + c.dx, 2000.0, 100.0 + c.dz);
    mode.StopRecording();
    EXPECT_EQ(PointCount() - before, c.points);
  }
  int32_t surface = -1;
  ASSERT_TRUE(document.GetSurfaceLayerId(false, surface)) << "made on first use";
  CPointRecord* first = document.GetPointDatabase().FindPoint(mode.PointName());
  EXPECT_EQ(first, nullptr) << "the next name is free";
  CPointArray points;
  document.CollectPoints(kPointsSurface, points);
  // The runs add up to 1 + 2 + 2 = 5 points. Equal counts mean none of them went to another layer.
  EXPECT_EQ(points.GetSize(), PointCount()) << "every point on \"Surface\"";
}

TEST_F(MeasureModeTest, SoftKeysWhileRecording) {
  ::SetMeasurementMode(1);
  ASSERT_TRUE(mode.Create());
  ASSERT_TRUE(mode.Enter(nullptr));
  CFSModeKeyBar& keys = *mode.KeyBar();
  EXPECT_EQ(keys.m_modeOkKey.m_commandId, 20495u) << "walking: start recording";
  mode.StartRecording(true);
  EXPECT_EQ(keys.m_modeCancelKey.m_commandId, 20496u);
  EXPECT_EQ(keys.m_modeOkKey.m_commandId, 20491u);
  // The OK key has 20491 while recording and also when standing, so IsRecording and the cancel key
  // are what tell the two states apart.
  mode.SetMeasureMethod(0);  // a method change stops the recording
  EXPECT_FALSE(mode.IsRecording());
  EXPECT_EQ(keys.m_modeOkKey.m_commandId, 20491u) << "standing: store";
  EXPECT_EQ(keys.m_modeCancelKey.m_commandId, static_cast<UINT>(kModeCodeEnd));
}

TEST_F(MeasureModeTest, TheValuesOfAPositionAndTheSelectLineRequest) {
  ASSERT_TRUE(mode.Create());
  ASSERT_TRUE(mode.Enter(nullptr));
  Move(1000.0, 2000.0, 100.25);
  EXPECT_DOUBLE_EQ(mode.Values().GetMeasuredElevation(), 100.25);
  // Without a design the value is null, not 0, which would read as a point exactly at design
  // height.
  EXPECT_TRUE(IsNullValue(mode.Values().GetCutFill())) << "no design";
  // Creating, entering and moving may have posted already; clearing leaves what the command itself
  // posts.
  host.posted.clear();
  EXPECT_TRUE(mode.OnFieldCommand(12305));
  EXPECT_THAT(host.posted, Contains(std::pair<std::intptr_t, std::intptr_t>{kModeCodeRequestPush, 4106}));
}

// The section line goes through the road's centreline at the position's station; where the road
// has no section to draw, the section view marks the centreline point in red.
TEST_F(MeasureModeTest, OverTheRoadTheSectionFollowsTheStationAndMarksTheCentreline) {
  EastRoad engine;
  CRoadEngine* engineBefore = SetCurrentRoadEngine(&engine);
  CreateRoadingAlignment();
  ASSERT_TRUE(mode.Create());
  ASSERT_TRUE(mode.Enter(nullptr));
  mode.OnModeCommand(kModeCodeViewType, 1);  // the cross-section view
  mode.UseRoadAlignment();
  for (bool withSections : {true, false}) {
    SCOPED_TRACE(withSections);
    // Lives for one pass of the loop. The second pass sends the same position to the same mode, so
    // the presence of the hooks is the one difference between the two results.
    std::unique_ptr<SectionHooks> sections = withSections ? std::make_unique<SectionHooks>() : nullptr;
    Move(50.5, 2.0, 100.4);
    ASSERT_TRUE(mode.IsSectionShown());
    // The road runs along x at y = 0 and height 100. The position (50.5, 2.0, 100.4) gives station
    // 50.5, and its 2.0 sideways and 0.4 of height do not enter the section point.
    EXPECT_DOUBLE_EQ(mode.SectionPoint().x, 50.5);
    EXPECT_DOUBLE_EQ(mode.SectionPoint().y, 0.0);
    EXPECT_DOUBLE_EQ(mode.SectionPoint().z, 100.0);
    EXPECT_DOUBLE_EQ(mode.Values().GetStation(), 50.5);
    EXPECT_EQ(mode.RoadSection() != nullptr, withSections);
    const CMapObjectList& objects = mode.MapObjects();
    if (withSections) {
      EXPECT_EQ(objects.GetSize(), 0) << "the road draws its own section";
      continue;
    }
    ASSERT_EQ(objects.GetSize(), 1);
    auto* mark = dynamic_cast<CMapPointObj*>(objects[0]);
    ASSERT_NE(mark, nullptr);
    // The mark is in section coordinates: x is the distance across from the centreline, here 0,
    // and y is the elevation, here 100.
    EXPECT_NEAR(mark->position.x, 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(mark->position.y, 100.0);
    // A COLORREF keeps red in its lowest byte, so this is pure red.
    EXPECT_EQ(mark->color, 0x0000FFu);
  }
  mode.SetCurrentObject(nullptr);
  // The same position is sent again so that the mode works out its section without the object; the
  // point must become invalid, not keep the last station's value.
  Move(50.5, 2.0, 100.4);
  EXPECT_FALSE(mode.IsSectionShown()) << "without a design object";
  EXPECT_FALSE(mode.SectionPoint().IsValid3D());
  ReleaseRoadingAlignment();
  SetCurrentRoadEngine(engineBefore);
}


TEST_F(MeasureModeTest, MeasureModeScreenshot) {
  marvek::ui::SetTestFontMode(false);
  marvek::testing::FakeMapHooks mapHooks;
  // The host dialog gets its mode by id, so the factory has to be registered before the dialog
  // runs.
  ScopedModeRegistration registration(CFSMeasureMode::kModeId, [](int) { return std::make_unique<CFSMeasureMode>(); });
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  const std::filesystem::path out = dir ? std::filesystem::path(dir) : marvek::testing::TempDir();
  ModeHostDlg dialog(CFSMeasureMode::kModeId);
  // Steps are queued here and run once RunDialog has the dialog open.
  driver.Then([&](ui::DialogDriver&) {
    auto* measure = dynamic_cast<CFSMeasureMode*>(dialog.GetController()->CurrentMode());
    ASSERT_NE(measure, nullptr);
    measure->m_promptForName = false;
    services.lineName = u"BL1";
    ASSERT_TRUE(measure->StartMeasureLine(1, false, true));
    for (const CLocation& at : {CLocation(1000.0, 2000.0, 100.2), CLocation(1030.0, 2010.0, 100.5),
                                CLocation(1055.0, 2030.0, 101.0)}) {
      services.at = at;
      measure->MeasureAndStore(true, false);
    }
    // The fourth position is reported without a store, so the count stays at 3 while the current
    // position has moved on from the last vertex.
    services.at = CLocation(1070.0, 2045.0, 101.2);
    GetGlobalMap().UpdateCurrentPosition(services.at, true, 0.0);
    measure->OnPosition(nullptr, &services.at, 0, 1);
    measure->RedrawLine();
    EXPECT_EQ(PointCount(), 3);
  });
  driver.Then([&](ui::DialogDriver& d) {
    Extents2D box;
    // The window leaves 10 around the data: x from 1000 to 1070 becomes 990 to 1080, y from 2000
    // to 2045 becomes 1990 to 2055.
    box.Set(2055.0, 1990.0, 990.0, 1080.0);
    GetGlobalMap().ZoomViewToWindow(box, false, kPlanView);
    if (auto* measure = dynamic_cast<CFSMeasureMode*>(dialog.GetController()->CurrentMode())) measure->RedrawLine();
    d.Pump();
    EXPECT_TRUE(d.Screenshot(out / "measure-mode.png"));
    d.Press(VK_ESCAPE);
  });
  RunDialog(dialog);
  for (const std::string& error : driver.errors()) ADD_FAILURE() << error;
  // The map is shared by the whole program, so the position set above is replaced with a null one.
  GetGlobalMap().UpdateCurrentPosition(CLocation(kNullValue, kNullValue), true, 0.0);
  marvek::ui::SetTestFontMode(true);
}

TEST_F(MeasureModeTest, TheStoreKeyStoresOnePointAndTheProgramRegistersTheMode) {
  ASSERT_TRUE(mode.Create());
  ASSERT_TRUE(mode.Enter(nullptr));
  EXPECT_TRUE(mode.OnModeCommand(20491, 0));
  // The services' position has not changed, so both presses measure (1000, 2000, 100). The second
  // is accepted as handled but adds no point.
  EXPECT_TRUE(mode.OnModeCommand(20491, 0)) << "the same position again";
  EXPECT_EQ(PointCount(), 1);
  RegisterFieldWorkModes();
  EXPECT_NE(MakeMode(CFSMeasureMode::kModeId), nullptr);
  RemoveFieldWorkModes();
}

}  // namespace
}  // namespace marvek::fieldwork::testing
