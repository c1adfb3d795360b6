// The GNSS value bars: the difference bar over a table of positions, with and without a connected
// total station and with a design elevation; the location bar in metres and feet, following the
// position service (the receiver's positions and a total station's shots); long values fitted
// to their items; a screenshot of both at 320 x 240.

#include "app/gnss/GnssBars.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Units.h"
#include "app/gnss/Detectors.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/PositionService.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/bars/tests/ToolbarTestSupport.h"
#include "common/values/NullValue.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"

namespace {

// "<label>: <value>" as the bars write it.
std::string Labelled(unsigned label, const std::string& value) {
  // The label is looked up by its resource number, so an expectation checks the label and the
  // value together: a right value under the wrong label fails too.
  return LoadResString(label).ToUtf8() + ": " + value;
}

// A connected instrument answering fixed line offsets for every pair.
class LineTotalStation : public marvek::gnss::GnssTsServices {
 public:
  bool IsConnected() override { return true; }
  // The offsets are constants that have nothing to do with the two points, so a bar that computed
  // its own coordinate differences would show other numbers. The pairs asked for are kept in
  // order, for the test to see which point was passed as which.
  bool LineOffsets(const CLocation& target, const CLocation& position, double& along, double& across) override {
    asked.push_back({target, position});
    along = 2.5;
    across = -0.75;
    return true;
  }
  std::vector<std::pair<CLocation, CLocation>> asked;
};

// The site's distance unit.
class TestUnits : public CUnitContext {
 public:
  // The object makes itself the current unit context for its life and leaves none behind, rather
  // than the one set before, so only one may live at a time.
  TestUnits() { SetCurrentUnitContext(this); }
  ~TestUnits() override { SetCurrentUnitContext(nullptr); }
  int GetDistanceUnit() const override { return distance; }
  int distance = 0;
};

class GnssBarsTest : public marvek::testing::UiTest {
 protected:
  GnssBarsTest() {
    ResetGnssState();
    ResetSiteSettings();
    TheGpsPositionService().Reset();
  }
  ~GnssBarsTest() override {
    // The host window goes first, while the service and the settings that placed bars follow are
    // still there.
    host.DestroyWindow();
    TheGpsPositionService().Reset();
    ResetSiteSettings();
    ResetGnssState();
  }
  // Members are built before the constructor body runs and destroyed after the destructor body, so
  // the texts and the unit context are in place during the resets on both sides.
  marvek::testing::ScopedLanguageFile texts;
  TestUnits units;
  marvek::ui::testing::BarHost host;
};

TEST_F(GnssBarsTest, TheDifferencesRunFromTheCurrentPositionToTheTarget) {
  struct Case {
    const char* name;
    CLocation current, target;
    double elevation;  // null: ShowNavigation
    const char* east;
    const char* north;
    const char* vertical;
  };
  // East is target minus current, 103.25 - 100 = 3.250; north is 198 - 200 = -2.000 and the
  // vertical 11.5 - 10 = 1.500. With a design elevation the vertical is 9.4 - 10 = -0.600 and the
  // target's height plays no part. A null blanks just the differences that need it: without a
  // current height the horizontal ones are still shown.
  const Case cases[] = {
      {"target ahead", CLocation(100, 200, 10), CLocation(103.25, 198, 11.5), kNullValue, "3.250 m", "-2.000 m",
       "1.500 m"},
      {"design elevation", CLocation(100, 200, 10), CLocation(103.25, 198, 11.5), 9.4, "3.250 m", "-2.000 m",
       "-0.600 m"},
      {"no target", CLocation(100, 200, 10), CLocation(kNullValue, kNullValue, kNullValue), kNullValue, "---", "---",
       "---"},
      {"no height", CLocation(100, 200, kNullValue), CLocation(101, 201, 5), 9.4, "1.000 m", "1.000 m", "---"},
  };
  // One bar serves all cases in turn, so a value left over from the case before would show: the
  // dashes of "no target" have to replace "-0.600 m".
  CFSGpsDxdydxBar bar;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (IsValidValue(c.elevation))
      bar.ShowNavigationElevation(c.current, c.target, c.elevation);
    else
      bar.ShowNavigation(c.current, c.target, FALSE);
    EXPECT_EQ(bar.m_first.x, c.current.x);  // copies kept
    EXPECT_EQ(bar.m_second.y, c.target.y);
    // Without a total station the first item holds east and the second north. With one, the next
    // test expects the across offset in the first and the along offset in the second, each under
    // its own label.
    EXPECT_EQ(bar.m_firstItem.GetText().ToUtf8(), Labelled(7141, c.east));
    EXPECT_EQ(bar.m_secondItem.GetText().ToUtf8(), Labelled(7133, c.north));
    EXPECT_EQ(bar.m_vertical.GetText().ToUtf8(), Labelled(7142, c.vertical));
  }
}

TEST_F(GnssBarsTest, WithATotalStationTheDifferencesRunAlongAndAcrossItsLine) {
  LineTotalStation ts;
  marvek::gnss::GnssTsServices* previous = marvek::gnss::SetGnssTsServices(&ts);
  CFSGpsDxdydxBar bar;
  // The design elevation still sets the vertical here: 10.25 - 10 = 0.250, not the 1.000 that the
  // target's height would give.
  bar.ShowNavigationElevation(CLocation(100, 200, 10), CLocation(103, 198, 11), 10.25);
  // The services go back before the first ASSERT, which would leave the test at once on a failure
  // and let the global pointer outlive the local ts.
  marvek::gnss::SetGnssTsServices(previous);
  ASSERT_EQ(ts.asked.size(), 1u);
  EXPECT_EQ(ts.asked[0].first.x, 103);   // the target
  EXPECT_EQ(ts.asked[0].second.x, 100);  // from the current position
  EXPECT_EQ(bar.m_secondItem.GetText().ToUtf8(), Labelled(7143, "2.500 m"));
  EXPECT_EQ(bar.m_firstItem.GetText().ToUtf8(), Labelled(7160, "-0.750 m"));
  EXPECT_EQ(bar.m_vertical.GetText().ToUtf8(), Labelled(7142, "0.250 m"));
}

TEST_F(GnssBarsTest, TheLocationBarShowsTheCurrentPositionInTheSitesUnit) {
  struct Case {
    int unit;
    const char* north;
    const char* elevation;
  };
  // Positions are in metres and converted for display: 5000 / 0.3048 = 16404.199 ft and 101.125 /
  // 0.3048 = 331.775 ft.
  for (const Case c : {Case{0, "5000.000 m", "101.125 m"}, Case{1, "16404.199 ft", "331.775 ft"}}) {
    units.distance = c.unit;
    CFSGpsLocationBar bar;
    EXPECT_EQ(bar.m_north.GetText().ToUtf8(), Labelled(7130, "---"));  // no position yet
    bar.ShowPosition(CLocation(2000, 5000, 101.125));
    EXPECT_EQ(bar.m_north.GetText().ToUtf8(), Labelled(7130, c.north)) << c.unit;
    EXPECT_EQ(bar.m_elevation.GetText().ToUtf8(), Labelled(7132, c.elevation)) << c.unit;
  }
}

TEST_F(GnssBarsTest, TheLocationBarFollowsThePositionServiceWhileItsWindowLives) {
  CFSGpsLocationBar bar;
  host.Place(bar);
  SimulatedReceiver& simulation = TheGpsPositionService().Simulation();
  simulation.SetActive(true);
  simulation.SetStepSource([] { return 5; });
  simulation.SetPosition(CLocation(2000, 5000, 101.125));
  // The simulation has to be active and have its position before the tick, which brings the
  // position to the bar within the call: the text is read next, with no messages pumped.
  TheGpsPositionService().Tick();
  EXPECT_EQ(bar.m_east.GetText().ToUtf8(), Labelled(7131, "2000.000 m"));
  // A total station's shot, the instrument tracking the rod: the bar shows where the rod stands.
  simulation.SetActive(false);
  PublishTsPosition(TSOBSERVATION{}, CLocation(1070, 5050, 101.2));
  // The first coordinate of a CLocation is east and the second north, so 1070 shows as east and
  // 5050 as north.
  EXPECT_EQ(bar.m_north.GetText().ToUtf8(), Labelled(7130, "5050.000 m"));
  EXPECT_EQ(bar.m_east.GetText().ToUtf8(), Labelled(7131, "1070.000 m"));
  EXPECT_EQ(bar.m_elevation.GetText().ToUtf8(), Labelled(7132, "101.200 m"));
  bar.DestroyWindow();
  // The registration has to end with the window, not with the object: bar is still alive here, and
  // an entry that stayed would later lead to a destroyed bar.
  EXPECT_TRUE(GpsHandlers().empty());
}

// In the program's fonts a long coordinate, or the elevation in the last third beside the bar's
// button, is drawn whole in a smaller font.
TEST_F(GnssBarsTest, AValueWiderThanItsThirdShowsWholeInASmallerFont) {
  marvek::ui::SetTestFontMode(false);
  marvek::ui::LoadSharedFonts();
  {
    // The inner block ends the bar's life before the shared fonts are released, as its items still
    // refer to them.
    CFSGpsLocationBar bar;
    bar.ShowPosition(CLocation(512345.678, 6657123.456, 1234.567));
    host.Place(bar, RECT{0, 100, 296, 126});
    marvek::ui::PumpPending();
    for (CFSTextItem* item : {&bar.m_north, &bar.m_east, &bar.m_elevation}) {
      SCOPED_TRACE(item->GetText().ToUtf8());
      const RECT r = item->m_rect;
      EXPECT_FALSE(item->TextOverflows(nullptr, item->GetText(), r.right - r.left - 2, r.bottom - r.top));
    }
    // Without these two checks the test would also pass with values that fit at full size.
    EXPECT_NE(bar.m_north.m_font, bar.m_north.m_baseFont);
    EXPECT_NE(bar.m_elevation.m_font, bar.m_elevation.m_baseFont);
    bar.DestroyWindow();
  }
  marvek::ui::ReleaseSharedFonts();
}

TEST_F(GnssBarsTest, BothBarsOnTheScreen) {
  CFSGpsLocationBar location;
  CFSGpsDxdydxBar differences;
  location.ShowPosition(CLocation(2000.5, 5000.25, 101.125));
  differences.ShowNavigationElevation(CLocation(100, 200, 10), CLocation(103.25, 198, 11.5), 9.4);
  host.Place(location, RECT{0, 100, 320, 126});
  host.Place(differences, RECT{0, 130, 320, 156});
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  marvek::ui::PumpPending();
  // Only the saving of the picture is checked; no pixel is compared.
  EXPECT_TRUE(marvek::ui::SaveScreenPng((dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / "gnss-value-bars.png"));
}

}  // namespace
