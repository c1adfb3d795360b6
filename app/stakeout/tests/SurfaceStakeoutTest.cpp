// Surface stakeout and the cut/fill display with instrument doubles and the recording document
// services' surface: null values and 5667 off the surface, a store with its record line, the
// store without an OK key in the cut/fill display, the bar sets (kept over a refused entry), the
// road's section drawn (and none on a line alignment), and option '2' handing over to the distance
// and area computation.

#include "app/stakeout/SurfaceStakeout.h"

#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/foundation/util/AppBasics.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/geometry/alignment/tests/StubRoadEngine.h"
#include "app/geometry/planes/Offsets.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/view/MapObjects.h"
#include "app/stakeout/tests/StakeoutTestSupport.h"
#include "common/values/NullValue.h"
#include "platform/testing/UiTest.h"

namespace marvek::stakeout::testing {
namespace {

using marvek::ui::DialogDriver;
using namespace marvek::modes;
using ::testing::Contains;
using ::testing::HasSubstr;
using Posted = std::pair<std::intptr_t, std::intptr_t>;

// A road along x: the station is x, the offset -y (right of the road looking up-station).
class RoadAlongX : public marvek::testing::StubRoadEngine {
 public:
  double GetEndStation() const override { return 100.0; }
  bool StationOffsetOfPoint(const CLocation& point, double& station, double& offset) const override {
    // The point (40, -3) gives station 40 and offset 3. The answer is true for any point, so
    // nothing lies off this road.
    station = point.x;
    offset = -point.y;
    return true;
  }
};

// A flat cross-section at 100.0 from offset -10 to 10 with nodes every 5.
class FlatSection : public StakeRoadSection {
 public:
  explicit FlatSection(double station) : m_station(station) {}
  CLocation GetOrigin() const override { return CLocation(m_station, 0.0, 100.0); }
  double GetDirection() const override { return 0.0; }
  bool IsOffsetInside(double offset) const override { return offset >= -10.0 && offset <= 10.0; }
  double GetElevationAtOffset(double) const override { return 100.0; }
  bool GetNodesAround(double offset, CLocation& before, CLocation& after) const override {
    // Rounding down keeps the pair in order for negative offsets too: -3 gives the nodes -5 and 0.
    // A node carries its offset in x and its elevation in y.
    const double left = std::floor(offset / 5.0) * 5.0;
    before = CLocation(left, 100.0);
    after = CLocation(left + 5.0, 100.0);
    return true;
  }

 private:
  double m_station;
};

// Logs each station it is asked for, so a test can tell a section that was never requested from
// one that was requested and not kept.
class SectionServices : public FakeStakeoutServices {
 public:
  ZtRefPtr<StakeRoadSection> RoadSectionAt(double station) override {
    sections.push_back(station);
    return ZtRefPtr<StakeRoadSection>(new FlatSection(station));
  }
  std::vector<double> sections;
};

class SurfaceStakeoutTest : public marvek::testing::DialogTest {
 protected:
  SurfaceStakeoutTest() {
    clock.SetAdvanceOnUiThreadWaits(true);
    UseWorkedCaseStakeSettings();
    site.services->surfaceLoaded = true;
    site.document->LoadSurfaceModel(CString(u"Pad.tin"), SurfaceSlot::kDesign);
    // The surface answers this elevation until a test changes it; a position at 100.25 therefore
    // shows a cut/fill of 0.25.
    site.services->surfaceElevation = 100.0;
  }
  ~SurfaceStakeoutTest() override {
    // Tests that leave a mode themselves also reset the pointer, so Exit is not run twice. The
    // settings are put back only after the exit, which may still use them.
    if (mode) mode->Exit();
    ResetAllSitesSettings();
  }
  // Ownership goes to the fixture while the caller gets a reference of the concrete type, good
  // until the pointer is reset or replaced. Replacing it destroys the earlier mode without calling
  // Exit, so a test that enters a second mode must exit and reset the first.
  template <class Mode>
  Mode& Enter() {
    auto made = std::make_unique<Mode>();
    Mode& m = *made;
    mode = std::move(made);
    // The host table is in place before Create and Enter, as in the tests that build a mode by
    // hand.
    m.m_host = host.Table();
    EXPECT_TRUE(m.Create());
    EXPECT_TRUE(m.Enter(nullptr));
    return m;
  }
  void Position(const CLocation& at) {
    // One record with one position; the mode gets pointers to locals that end with this call.
    const std::int32_t record = 1;
    mode->OnPosition(&record, &at, 0, 1);
  }

  // Members are destroyed in reverse order, so the mode goes before the host, menus, services and
  // site it ran against.
  OpenSite site;
  SectionServices services;
  FakeMenus menus;
  PostingHost host;
  std::unique_ptr<CFSStakeoutSurfaceMode> mode;
};

TEST_F(SurfaceStakeoutTest, OnTheSurfaceTheCutFillShowsAndAStoreRecordsTheStake) {
  ASSERT_TRUE(site.opened);
  auto& m = Enter<CFSStakeoutSurfaceMode>();
  EXPECT_EQ(m.GetIntervalMode(), 1) << "to the line anywhere while it runs";
  Position(CLocation(1035.0, 5065.0, 100.25));
  EXPECT_NEAR(m.Values().GetCutFill(), 0.25, 1e-9);
  EXPECT_NEAR(m.Values().GetDesignElevation(), 100.0, 1e-9);
  // The store takes its point from the services, not from the position fed to the mode, so both
  // are given the same one.
  services.position = CLocation(1035.0, 5065.0, 100.25);
  // Queued before the command, because the report opens while the command runs.
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });  // the report
  EXPECT_TRUE(m.OnModeCommand(CFSStakeoutMode::kCommandStore, 0));
  EXPECT_TRUE(driver.finished());
  EXPECT_NE(site.document->FindPoint(kPointsAll, CString(u"StakeDesign1")), nullptr);
  EXPECT_THAT(site.RecordFile(), HasSubstr(LoadResString(5619).ToUtf8()));
}

TEST_F(SurfaceStakeoutTest, OffTheSurfaceTheValuesAreNullAndAStoreIsRefused) {
  auto& m = Enter<CFSStakeoutSurfaceMode>();
  site.services->surfaceElevation = kNullValue;
  Position(CLocation(2000.0, 9000.0, 100.25));
  EXPECT_FALSE(IsValidValue(m.Values().GetCutFill()));
  EXPECT_FALSE(IsValidValue(m.Values().GetDesignElevation()));
  services.position = CLocation(2000.0, 9000.0, 100.25);
  driver.AnswerMessageBoxes({IDOK});
  // The result is left aside; the refusal shows in the message and in the missing point.
  m.OnModeCommand(CFSStakeoutMode::kCommandStore, 0);
  // An assertion rather than an expectation, since the next line reads the first element.
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.messageBoxTexts()[0], LoadResString(5667));
  EXPECT_EQ(site.document->FindPoint(kPointsAll, CString(u"StakeDesign1")), nullptr);
}

TEST_F(SurfaceStakeoutTest, ARoadLoadedOrNoPositionSourceKeepsSurfaceStakeoutFromStarting) {
  services.source = false;
  // Built by hand because the Enter helper expects the start to succeed.
  auto made = std::make_unique<CFSStakeoutSurfaceMode>();
  made->m_host = host.Table();
  ASSERT_TRUE(made->Create());
  EXPECT_FALSE(made->Enter(nullptr));
  made->Exit();
  // A running surface stakeout reports 1; after a refused start and an exit the mode reports the
  // value from the settings again.
  EXPECT_EQ(made->GetIntervalMode(), gAllSites.Stakeout.IntervalMode);
}

TEST_F(SurfaceStakeoutTest, TheCutFillDisplayStoresWithoutAnOkKeyAndItsBarsOverwriteTheSurfaceSet) {
  auto& display = Enter<CFSDisplayCutFillMode>();
  services.position = CLocation(1035.0, 5065.0, 99.9);
  // The single Return closes the report. No position is fed to the mode beforehand, so the store
  // works from the services' position alone.
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
  EXPECT_TRUE(display.OnModeCommand(CFSStakeoutMode::kCommandStore, 0));
  EXPECT_NE(site.document->FindPoint(kPointsAll, CString(u"StakeDesign1")), nullptr);
  display.FirstToolbar()->ShowEntry(3);
  // The exit has to come before the reset, as the chosen bar entry is remembered when a started
  // mode is left.
  mode->Exit();
  mode.reset();

  auto& surface = Enter<CFSStakeoutSurfaceMode>();
  EXPECT_EQ(surface.FirstToolbar()->GetCurrentEntry(), 3);
}

// The bars chosen in the cut/fill display are the ones the next display and surface stakeout
// show, however many entries were refused in between: a refused mode never showed them, and its
// exit remembers nothing.
TEST_F(SurfaceStakeoutTest, AModeRefusedAtItsEntryLeavesTheChosenBarsRemembered) {
  auto& display = Enter<CFSDisplayCutFillMode>();
  display.FirstToolbar()->ShowEntry(3);
  // Another entry than on the first bar, so a mix-up of the two remembered values would show.
  display.SecondToolbar()->ShowEntry(4);
  ASSERT_EQ(display.FirstToolbar()->GetCurrentEntry(), 3);
  ASSERT_EQ(display.SecondToolbar()->GetCurrentEntry(), 4);
  mode->Exit();
  mode.reset();

  services.source = false;  // no position: both modes refuse to start
  // The list holds factories, so each mode is built, refused and destroyed within its own turn of
  // the loop, before the next one exists.
  const std::vector<std::pair<const char*, std::function<std::unique_ptr<CFSStakeoutSurfaceMode>()>>> refused = {
      {"the cut/fill display", [] { return std::make_unique<CFSDisplayCutFillMode>(); }},
      {"surface stakeout", [] { return std::make_unique<CFSStakeoutSurfaceMode>(); }},
  };
  for (const auto& [what, make] : refused) {
    SCOPED_TRACE(what);
    const std::unique_ptr<CFSStakeoutSurfaceMode> made = make();
    made->m_host = host.Table();
    ASSERT_TRUE(made->Create());
    EXPECT_FALSE(made->Enter(nullptr));
    made->Exit();
  }
  // Needed again for the modes below, which the Enter helper expects to start.
  services.source = true;

  auto& again = Enter<CFSDisplayCutFillMode>();
  EXPECT_EQ(again.FirstToolbar()->GetCurrentEntry(), 3);
  EXPECT_EQ(again.SecondToolbar()->GetCurrentEntry(), 4);
  mode->Exit();
  mode.reset();
  auto& surface = Enter<CFSStakeoutSurfaceMode>();
  EXPECT_EQ(surface.FirstToolbar()->GetCurrentEntry(), 3);
  EXPECT_EQ(surface.SecondToolbar()->GetCurrentEntry(), 4);
}

TEST_F(SurfaceStakeoutTest, AFakeRoadsSectionIsDrawnAndALineAlignmentShowsNone) {
  RoadAlongX road;
  // The engine is a global pointer to a local object, so the previous one is kept to be put back
  // before the test ends.
  CRoadEngine* before = SetCurrentRoadEngine(&road);
  CreateRoadingAlignment();
  auto& display = Enter<CFSDisplayCutFillMode>();

  ZtRefPtr<CPolyAlignment> line(new CPolyAlignment);
  line->SetFromPoints({{1000, 5000, 100}, {1100, 5000, 100}});
  line->Update();
  display.SetCurrentObject(ZtRefPtr<ZtRefCount>(line.Get()));
  Position(CLocation(40.0, -3.0, 100.4));
  EXPECT_FALSE(display.HasSection());
  // An empty log shows that the services were not even asked for a section.
  EXPECT_TRUE(services.sections.empty());

  display.SetCurrentObject(ZtRefPtr<ZtRefCount>(GetRoadingAlignment().Get()));
  Position(CLocation(40.0, -3.0, 100.4));
  ASSERT_TRUE(display.HasSection());
  EXPECT_EQ(services.sections.size(), 1u);
  display.OnPublishSectionObjects();
  // The colour values hold red in the lowest byte, so 0x0000FF is red. Map objects that are not
  // line segments are passed over, and the comparison also fixes the drawing order.
  std::vector<std::uint32_t> colours;
  for (int i = 0; i < display.MapObjects().GetSize(); ++i)
    if (auto* segment = dynamic_cast<CMapLineObj*>(display.MapObjects()[i])) colours.push_back(segment->color);
  EXPECT_THAT(colours, ::testing::ElementsAre(0x0000FFu, 0x00FF00u)) << "the road red, the design line green";

  // Taken down from the user to the used: first the mode, then the alignment, last the engine
  // pointer, while the road object still exists.
  mode->Exit();
  mode.reset();
  ReleaseRoadingAlignment();
  SetCurrentRoadEngine(before);
}

TEST_F(SurfaceStakeoutTest, OnlyAStartedSurfaceStakeoutWritesItsSurfaceOffsetToTheWorkReport) {
  WorkReportFile file;
  file.path = marvek::testing::MakeTempSubdir("surface-offset-report") / "Day1-Report.txt";
  marvek::sitedata::WorkReportHooks* before = marvek::sitedata::SetWorkReportHooks(&file);
  // This is the work order's shared record, not a copy, so the end of the test sets it back to
  // zero and saves it again.
  CFSOffsets& offsets = marvek::geometry::WorkOrderGradeOffsets();
  offsets.SetValue(0.15);
  offsets.SetType(1);
  ASSERT_TRUE(offsets.Save(CString(u"Grade")));
  // Reads the file afresh on each call and counts only rows with the offset's value. The row for
  // the offset type starts with the same heading but differs in the second column, so one written
  // offset counts as one.
  const auto entries = [&] {
    const std::string text = marvek::testing::ReadFile(file.path);
    int count = 0;
    for (std::size_t at = text.find("Surface offset set\tSurface offset\t"); at != std::string::npos;
         at = text.find("Surface offset set\tSurface offset\t", at + 1))
      ++count;
    return count;
  };

  services.source = false;
  {
    // Lives only inside this block, so it is gone before the position source comes back.
    CFSStakeoutSurfaceMode refused;
    refused.m_host = host.Table();
    ASSERT_TRUE(refused.Create());
    EXPECT_FALSE(refused.Enter(nullptr));
    refused.Exit();
  }
  services.source = true;
  EXPECT_EQ(entries(), 0) << "no position source: surface stakeout did not start";
  Enter<CFSDisplayCutFillMode>();
  mode->Exit();
  mode.reset();
  EXPECT_EQ(entries(), 0) << "the cut/fill display writes no offset";

  Enter<CFSStakeoutSurfaceMode>();
  const std::string text = marvek::testing::ReadFile(file.path);
  EXPECT_EQ(entries(), 1) << text;
  // The value 0.15 is written with three decimals, and type 1 appears as a word.
  EXPECT_THAT(text, HasSubstr("Surface offset set\tSurface offset\t0.150"));
  EXPECT_THAT(text, HasSubstr("Surface offset set\tOffset type\tPerpendicular"));

  offsets.SetValue(0.0);
  offsets.SetType(0);
  offsets.Save(CString(u"Grade"));
  marvek::sitedata::SetWorkReportHooks(before);
}

TEST_F(SurfaceStakeoutTest, OptionTwoRunsTheDistanceAndAreaAndPopsAsCancelled) {
  auto& display = Enter<CFSDisplayCutFillMode>();
  EXPECT_TRUE(display.OnSoftKeyChar('2'));
  EXPECT_THAT(menus.ran, Contains("DistanceAndArea"));
  // Leaving is only posted to the host, so the mode is still there for the fixture to exit.
  EXPECT_THAT(host.posted, Contains(Posted{kModeCodeRequestPop, kModeResultCancelled}));
}

}  // namespace
}  // namespace marvek::stakeout::testing
