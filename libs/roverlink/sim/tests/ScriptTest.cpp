// The simulated receiver's script: its entries, its faults, and the rover's place on the path.

#include "libs/roverlink/sim/Script.h"

#include <gtest/gtest.h>

#include <string>

namespace roverlink {
namespace {

// The reader keeps angles in radians while a script gives them in degrees; the expected values are
// converted with this factor.
constexpr double kDegree = 3.14159265358979323846 / 180;

// One script holds an entry of each kind, with one comment on a line of its own and another after
// an entry, so both places for # are covered. The numbers within an entry differ from one another,
// so two fields read in the wrong order show up.
TEST(RtkSimScript, ReadsEveryEntry) {
  RtkSimScript s;
  std::string error;
  ASSERT_TRUE(ReadRtkSimScript("# the demo rover\n"
                               "receiver nmea\nmodel KVN700\nfirmware 00410\nserial 4500000001\n"
                               "projection tm 46.95 7.45 1.0 1000 5000   # the site's zone\n"
                               "grid 0.35 -0.2 0.001 1.00002\ngeoid 49.5 0.15\n"
                               "rate 200\nsatellites 9\nstation 77\nprecision float 0.2 0.3\n"
                               "at 0 1000 5000 100 autonomous\nat 2000 1120 5000 101.25 fixed\ndrop 5000 1500\n"
                               "start connect\n",
                               &s, &error))
      << error;
  EXPECT_EQ(s.kind, SimReceiverKind::Nmea);
  EXPECT_EQ(s.model, "KVN700");
  EXPECT_EQ(s.firmware, "00410");
  EXPECT_EQ(s.serial, "4500000001");
  // The projection entry gives origin latitude, central meridian, scale, false easting and false
  // northing in that order. The two angles turn into radians on reading, as does the grid entry's
  // rotation; lengths and scales are kept as given.
  EXPECT_DOUBLE_EQ(s.site.originLatitude, 46.95 * kDegree);
  EXPECT_DOUBLE_EQ(s.site.centralMeridian, 7.45 * kDegree);
  EXPECT_DOUBLE_EQ(s.site.falseNorthing, 5000);
  EXPECT_DOUBLE_EQ(s.site.rotation, 0.001 * kDegree);
  EXPECT_DOUBLE_EQ(s.site.gridScale, 1.00002);
  EXPECT_DOUBLE_EQ(s.site.geoidSeparation, 49.5);
  EXPECT_DOUBLE_EQ(s.site.heightShift, 0.15);
  EXPECT_EQ(s.rateMs, 200);
  EXPECT_EQ(s.satellites, 9);
  EXPECT_EQ(s.stationId, 77);
  // The precision table is indexed by the fix kind's number, so the enumeration's order and the
  // table must stay in step. The entry's first figure is the horizontal one, the second the
  // vertical.
  EXPECT_DOUBLE_EQ(s.precision[static_cast<int>(SimFix::Float)].vertical, 0.3);
  ASSERT_EQ(s.path.size(), 2u);
  EXPECT_EQ(s.path[1].fix, SimFix::Fixed);
  ASSERT_EQ(s.drops.size(), 1u);
  // A drop is stored as its start and its length, not its end: this one begins at 5000 ms and is
  // over at 6500 ms.
  EXPECT_EQ(s.drops[0].duration, 1500);
  EXPECT_TRUE(s.startOnConnect);
}

// A fault within a line is reported with that line's number before the whole script is judged:
// "rate 10" alone has no path either, yet the rate is what is named. Faults that show only at the
// end, a missing path or a cue with no point after it, carry no line number.
TEST(RtkSimScript, RefusesMalformedScriptsNamingTheLine) {
  const struct {
    const char* script;
    const char* error;
  } rows[] = {
      {"", "no path: the script needs at least one \"at\" entry"},
      {"at 0 1 2 3 fixed\nwobble 1\n", "line 2: unknown entry \"wobble\""},
      {"receiver radio\nat 0 1 2 3 fixed\n", "line 1: unknown receiver kind \"radio\""},
      {"at 0 1 2 3 landed\n", "line 1: unknown fix kind \"landed\""},
      {"at 0 1 2\n", "line 1: malformed at"},
      {"at 500 1 2 3 fixed\nat 100 1 2 3 fixed\n", "line 2: path points out of time order"},
      {"projection lcc 1 2 3 4 5\n", "line 1: only the transverse Mercator projection (tm) is known"},
      {"grid 0 0 0 0\n", "line 1: the grid scale must be positive"},
      {"rate 10\n", "line 1: the rate is at least 50 ms"},
      {"satellites 40\n", "line 1: from 4 to 32 satellites"},
      {"rate 200 300\n", "line 1: malformed rate"},
      {"drop 100 0\n", "line 1: malformed drop"},
      {"start later\n", "line 1: start needs \"run\" or \"connect\""},
      {"start connect now\n", "line 1: start needs \"run\" or \"connect\""},
      {"cue go\nat 0 1 2 3 fixed\n", "line 1: a cue needs a path point before it"},
      {"at 0 1 2 3 fixed\ncue\nat 0 1 2 3 fixed\n", "line 2: cue needs one word"},
      {"at 0 1 2 3 fixed\ncue go on\nat 0 1 2 3 fixed\n", "line 2: cue needs one word"},
      {"at 0 1 2 3 fixed\ncue go\ncue on\nat 0 1 2 3 fixed\n", "line 3: a cue needs a path point after the cue before it"},
      {"at 0 1 2 3 fixed\ncue go\nat 0 1 2 3 fixed\ncue go\nat 0 1 2 3 fixed\n", "line 4: the cue \"go\" is given twice"},
      {"at 0 1 2 3 fixed\ncue go\n", "the cue \"go\" needs a path point after it"},
      {"at 0 1 2 3 fixed\ncue go\nat 500 1 2 3 fixed\nat 100 1 2 3 fixed\n", "line 4: path points out of time order"},
  };
  for (const auto& row : rows) {
    RtkSimScript s;
    std::string error;
    EXPECT_FALSE(ReadRtkSimScript(row.script, &s, &error)) << row.script;
    // The whole message is compared, so rewording one in the reader means changing its row here.
    EXPECT_EQ(error, row.error) << row.script;
  }
}

// The place is interpolated between two points, but the fix is that of the leg's starting point
// until the next point's time. At 2000 ms, half of the leg from 1000 to 3000, the rover is at 100,
// 50, 5 and still autonomous. Before the first point's time it stands on the first point, and
// after the last on the last.
TEST(RtkSimScript, TheRoverMovesAlongItsPathWithEachLegsFixAndTheLinkDropsAsScripted) {
  RtkSimScript s;
  std::string error;
  // The last two points share one place, so between 3000 and 4000 ms only the fix can change: 3999
  // is still float and 4000 is fixed.
  ASSERT_TRUE(ReadRtkSimScript("at 1000 0 0 0 autonomous\nat 3000 200 100 10 float\nat 4000 200 100 10 fixed\n"
                               "drop 3500 500\n",
                               &s, &error));
  const struct {
    long long ms;
    double east, north, elevation;
    SimFix fix;
  } rows[] = {{0, 0, 0, 0, SimFix::Autonomous},      {1000, 0, 0, 0, SimFix::Autonomous},
              {2000, 100, 50, 5, SimFix::Autonomous}, {3000, 200, 100, 10, SimFix::Float},
              {3999, 200, 100, 10, SimFix::Float},    {4000, 200, 100, 10, SimFix::Fixed},
              {90000, 200, 100, 10, SimFix::Fixed}};
  for (const auto& row : rows) {
    const SimPathPoint p = PathPointAt(s, row.ms);
    EXPECT_DOUBLE_EQ(p.grid.east, row.east) << row.ms;
    EXPECT_DOUBLE_EQ(p.grid.north, row.north) << row.ms;
    EXPECT_DOUBLE_EQ(p.grid.elevation, row.elevation) << row.ms;
    EXPECT_EQ(p.fix, row.fix) << row.ms;
  }
  // A drop includes its first millisecond and excludes its end: 500 ms from 3500 covers 3500 to
  // 3999, and at 4000 the link is up.
  EXPECT_FALSE(LinkDroppedAt(s, 3499));
  EXPECT_TRUE(LinkDroppedAt(s, 3500));
  EXPECT_TRUE(LinkDroppedAt(s, 3999));
  EXPECT_FALSE(LinkDroppedAt(s, 4000));
}

// A cue holds the rover on the point before it until its word is heard and the path before it is
// walked; the points after it count their times from then, the first leg walking from where the
// rover stood.
TEST(RtkSimScript, TheRoverWaitsOnACueAndGoesOnFromWhenItsWordIsHeard) {
  RtkSimScript s;
  std::string error;
  // Times start again after each cue, so the point at 0 after cue C is not out of order. Points
  // are numbered through the whole path, cues not counted: cue C's first point is number 3.
  ASSERT_TRUE(ReadRtkSimScript("at 0 0 0 0 float\nat 1000 0 0 0 fixed\ncue B\nat 1000 100 0 0 fixed\n"
                               "cue C\nat 0 100 50 0 fixed\nat 2000 100 50 10 fixed\n",
                               &s, &error))
      << error;
  ASSERT_EQ(s.cues.size(), 2u);
  EXPECT_EQ(s.cues[0].word, "B");
  EXPECT_EQ(s.cues[1].firstPoint, 3u);
  // There is one stand for each stretch between cues, the place where that stretch ends. Two cues
  // make three stretches, and the last stand is the path's end.
  const std::vector<SimGrid> stands = CuedStands(s);
  ASSERT_EQ(stands.size(), 3u);
  EXPECT_DOUBLE_EQ(stands[1].east, 100);
  EXPECT_DOUBLE_EQ(stands[2].elevation, 10);
  const struct {
    long long ms;
    // The times at which the cues were heard, in the script's order of cues; a negative time means
    // not heard yet, and a missing entry means the same.
    std::vector<long long> heard;
    double east, north, elevation;
  } rows[] = {
      {60000, {}, 0, 0, 0},              // nothing heard: it stands on the first leg's end
      {60000, {-1, 3000}, 0, 0, 0},      // a later cue heard first waits for the earlier one
      {500, {200}, 0, 0, 0},             // heard while the first leg is walked: it ends first
      {1500, {200}, 50, 0, 0},           // then walks on from its end
      {4000, {4000}, 0, 0, 0},           // heard at 4 s: it is still there
      {5500, {5000}, 50, 0, 0},          // half-way to the next point
      {9000, {5000}, 100, 0, 0},         // there, waiting for the next cue
      {9000, {5000, 8000}, 100, 50, 5},  // a jump to its first point, then on
      {60000, {5000, 8000}, 100, 50, 10},
  };
  for (const auto& row : rows) {
    // A stretch begins at the later of its cue's time and the end of the stretch before. With B
    // heard at 200 the first stretch still ends at 1000, so 1500 is half of the next 1000 ms and
    // east is 50. With C heard at 8000, 9000 is half of 2000 ms, so elevation is 5.
    const SimPathPoint p = PathPointAt(s, row.ms, row.heard);
    EXPECT_DOUBLE_EQ(p.grid.east, row.east) << row.ms;
    EXPECT_DOUBLE_EQ(p.grid.north, row.north) << row.ms;
    EXPECT_DOUBLE_EQ(p.grid.elevation, row.elevation) << row.ms;
  }
}

}  // namespace
}  // namespace roverlink
