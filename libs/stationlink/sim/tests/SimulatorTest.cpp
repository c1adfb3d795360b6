/*
 * Checks the instrument simulator through its line protocol: a test builds a SimClient from a
 * scene text, starts commands with it and reads back the lines that come. Time is simulated and
 * given to Advance in milliseconds, so the tests can pin an event to a 10 ms step. TurnTo,
 * MeasureOnce and LockOn hold the steps that several tests share; a shot needs the instrument
 * turned to its target or locked on it first. In the lines read, field 0 is the kind (S shot, E
 * end, D data item, M reading, H heartbeat), and field 1 is the operation's number where one
 * applies. Angles are radians, distances metres. The last test reads scene texts without a client.
 */
#include "libs/stationlink/sim/Simulator.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "libs/stationlink/Protocol.h"
#include "libs/stationlink/sim/tests/SimClient.h"

namespace stationlink {
namespace {

constexpr double kPi = 3.141592653589793;

// The circle readings and slope distance of a point seen from the instrument (face 1, circle 0).
struct Expected {
  // Horizontal angle from 0 to 2 pi, zenith angle (0 straight up, pi / 2 level) and slope
  // distance.
  double ha, va, sd;
};
Expected Seen(double x, double y, double z) {
  // x comes first because the angle counts from the +y axis towards +x. atan2 gives -pi to pi, so
  // a target west of north needs the full turn added: (-5, 5) gives -pi / 4 and becomes 7 pi / 4.
  double ha = std::atan2(x, y);
  if (ha < 0) ha += 2 * kPi;
  return {ha, std::atan2(std::hypot(x, y), z), std::sqrt(x * x + y * y + z * z)};
}

// Turns to a reading and lets the turn finish.
void TurnTo(SimClient& client, double ha, double va) {
  // An ASSERT here leaves only this helper, not the test that called it, so a failed turn is
  // reported and the test carries on with the wrong pointing.
  const int op = client.Start({"TURNTO", Num(ha), Num(va)});
  ASSERT_NE(op, 0);
  // The wait is fixed and has to cover the longest turn asked for: at 0.5 rad/s, 8000 ms are
  // enough for 4 rad. A scene with a much slower turn speed would fail the check below.
  client.Advance(8000);
  ASSERT_EQ(client.LinesOf("E", std::to_string(op)).size(), 1u) << "the turn ended";
}

// Measures once in standard mode; the shot's fields, empty when none came.
std::vector<std::string> MeasureOnce(SimClient& client) {
  // Earlier lines are dropped here, so a test that still needs an end or a data item has to read
  // it before it measures.
  client.ClearLines();
  const int op = client.Start({"MEAS", "0"});
  // EXPECT and not ASSERT, since ASSERT returns without a value and so compiles only in void
  // functions.
  EXPECT_NE(op, 0);
  client.Advance(1000);
  const auto shots = client.LinesOf("S", std::to_string(op));
  // The fields are S, the operation, horizontal angle, zenith angle, distance, time in ms and
  // flags: seven in all. Two shots give the same empty result as none, which is why callers check
  // for size 7 before they index.
  return shots.size() == 1 ? shots[0] : std::vector<std::string>();
}

TEST(Simulator, ShotToAPrismGivesItsAnglesAndDistance) {
  const Expected prism = Seen(10, 20, 1.5);
  SimClient exact("profile 0\nprism 1 passive 10 20 1.5\n");
  TurnTo(exact, prism.ha, prism.va);
  const auto shot = MeasureOnce(exact);
  ASSERT_EQ(shot.size(), 7u);
  // Without noise the values are compared exactly. That holds only while numbers keep their full
  // double precision as text on the wire and the simulator's geometry rounds as Seen does.
  EXPECT_EQ(ToDouble(shot[2]), prism.ha);
  EXPECT_EQ(ToDouble(shot[3]), prism.va);
  EXPECT_EQ(ToDouble(shot[4]), prism.sd);
  EXPECT_EQ(std::stoi(shot[6]) & (kShotLocked | kShotReflectorless | kShotFace2), 0);

  // With noise: every shot within three sigma of the true values, and not all the same.
  const double angleSigma = 0.00001, a = 0.002, ppm = 2;
  // The three noise numbers are the angle sigma, the constant part of the distance sigma and its
  // part per million, and must match the constants above, from which the limits are computed.
  SimClient noisy("profile 0\nseed 42\nnoise 0.00001 0.002 2\nprism 1 passive 10 20 1.5\n");
  TurnTo(noisy, prism.ha, prism.va);
  std::vector<double> distances;
  for (int i = 0; i < 30; ++i) {
    const auto s = MeasureOnce(noisy);
    ASSERT_EQ(s.size(), 7u);
    EXPECT_NEAR(ToDouble(s[2]), prism.ha, 3 * angleSigma);
    EXPECT_NEAR(ToDouble(s[3]), prism.va, 3 * angleSigma);
    // The distance sigma grows with the range: at 22.41 m it is 0.002 + 2e-6 * 22.41 = 0.002045 m,
    // so a shot may be off by about 6.1 mm.
    EXPECT_NEAR(ToDouble(s[4]), prism.sd, 3 * (a + ppm * 1e-6 * prism.sd));
    distances.push_back(ToDouble(s[4]));
  }
  EXPECT_NE(distances.front(), distances.back());
}

// A prism of one of the field program's target types is measured as such a prism is: the 360
// degree prism (type 6) by its model of the optical centre, a standard prism (type 0) 2 mm short
// by its constant, a type without one at its centre. The raw readings of type 6 are
// target_readings.py's (beside this test), solved by bisection.
TEST(Simulator, ShotsOfAPrismOfATargetTypeAreMeasuredAsSuchAPrismIs) {
  struct Case {
    double x, y, z;
    int type;
    double va, sd;  // raw; a zenith of -1: the centre's
  };
  const Case cases[] = {
      {0.0, 14.0, 0.4, 6, 1.542191341794, 14.003731222},
      {35.0, 65.0, 1.5, 6, 1.550474989119, 73.837365173},
      {120.0, 0.0, -0.3, 6, 1.573296743282, 119.998381910},
      {-3.0, -4.0, -2.0, 6, 1.952696251007, 5.385170013},
      {10.0, 20.0, 1.5, 0, -1, std::sqrt(100.0 + 400.0 + 2.25) - 0.002},
      {10.0, 20.0, 1.5, 2, -1, std::sqrt(100.0 + 400.0 + 2.25)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y) + " type " + std::to_string(c.type));
    const Expected centre = Seen(c.x, c.y, c.z);
    SimClient client("profile 0\nprism 1 passive " + Num(c.x) + " " + Num(c.y) + " " + Num(c.z) + " " +
                     std::to_string(c.type) + "\n");
    // Pointed at the prism's centre, not at the raw reading. In the first case the centre is at
    // zenith 1.542233 and 14.005713 m, while the shot has to read 1.542191 and 14.003731 m: the
    // model changes the values, not the pointing.
    TurnTo(client, centre.ha, centre.va);
    const auto shot = MeasureOnce(client);
    ASSERT_EQ(shot.size(), 7u);
    EXPECT_NEAR(ToDouble(shot[2]), centre.ha, 1e-12) << "the model leaves the direction alone";
    // The tolerances follow the table: its zeniths have 12 decimals and its distances 9, so
    // neither could be compared as tightly as the horizontal angle, which is computed here.
    EXPECT_NEAR(ToDouble(shot[3]), c.va < 0 ? centre.va : c.va, 1e-10);
    EXPECT_NEAR(ToDouble(shot[4]), c.sd, 1e-8);
  }
}

TEST(Simulator, ShotsFollowTheCircleAndFace) {
  // The true direction is 7 pi / 4, about 5.498 rad, so the reading of 1 rad below can only come
  // from the circle setting.
  const Expected prism = Seen(-5, 5, 0);
  SimClient client("profile 1\nprism 1 passive -5 5 0\n");
  TurnTo(client, prism.ha, prism.va);
  // The circle set to 1 rad in this pointing: the prism now reads 1 rad.
  ASSERT_EQ(client.Error({"SET", "CIRCLE", "1", ""}), 0);
  auto shot = MeasureOnce(client);
  ASSERT_EQ(shot.size(), 7u);
  EXPECT_NEAR(ToDouble(shot[2]), 1.0, 1e-12);
  // Face 2: the same target reads pi further round and 2 pi - V.
  ASSERT_EQ(client.Error({"FLIP"}), 0);
  // The prism is level with the instrument, so its zenith of pi / 2 reads 3 pi / 2 in face 2. The
  // horizontal reading 1 + pi stays below 2 pi and needs no wrapping. The circle setting has to
  // survive the flip.
  shot = MeasureOnce(client);
  ASSERT_EQ(shot.size(), 7u);
  EXPECT_NEAR(ToDouble(shot[2]), 1.0 + kPi, 1e-12);
  EXPECT_NEAR(ToDouble(shot[3]), 2 * kPi - prism.va, 1e-12);
  EXPECT_EQ(std::stoi(shot[6]) & kShotFace2, kShotFace2);
  // Pointing at nothing: no shot, the measurement ends unsuccessfully.
  TurnTo(client, 3.0, 1.0);
  client.ClearLines();
  // Started by hand because MeasureOnce keeps the operation's number to itself, and it is needed
  // here to find the end line. Field 2 of that line is 0 for an operation that did not succeed.
  const int op = client.Start({"MEAS", "0"});
  client.Advance(1000);
  EXPECT_TRUE(client.LinesOf("S").empty());
  ASSERT_EQ(client.LinesOf("E", std::to_string(op)).size(), 1u);
  EXPECT_EQ(client.LinesOf("E", std::to_string(op))[0][2], "0");
}

TEST(Simulator, ReflectorlessShotsHitThePlane) {
  // A wall 8 m north; reflectorless mode measures to it, without it nothing answers.
  SimClient client("profile 3\nplane 0 1 0 8\n");
  TurnTo(client, 0.0, kPi / 2);
  // The first measurement runs before the mode is changed, to show that a bare wall gives no shot
  // while the instrument expects a prism.
  EXPECT_TRUE(MeasureOnce(client).empty());
  ASSERT_EQ(client.Error({"SET", "DR", "1"}), 0);
  const auto shot = MeasureOnce(client);
  ASSERT_EQ(shot.size(), 7u);
  EXPECT_NEAR(ToDouble(shot[4]), 8.0, 1e-12);
  EXPECT_EQ(std::stoi(shot[6]) & kShotReflectorless, kShotReflectorless);
}

TEST(Simulator, SearchFindsThePrismInTheWindowInTheTimeItImplies) {
  // Window 0.4 rad wide, 0.6 rad high at 1 rad/s: the search takes 1000 ms.
  const std::string base = "profile 3\nspeed 1\nwindow 0.1 0.5 1.2 1.8\n";
  struct Case {
    const char* what;
    std::string scene;
    // One command with its arguments, sent before the search; empty when the case needs none.
    std::vector<std::string> setup;
    bool found;
  } cases[] = {
      {"inside", "prism 1 passive 3 10 0\n", {}, true},
      {"left of the window", "prism 1 passive -3 10 0\n", {}, false},
      {"beyond the range", "prism 1 passive 3 10 0\n", {"SET", "RANGE", "1", "5"}, false},
      {"active prism of another id", "prism 4 active 3 10 0\n", {"SET", "TARGET", "3", "1"}, false},
      {"active prism of its id", "prism 3 active 3 10 0\n", {"SET", "TARGET", "3", "1"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimClient client(base + c.scene);
    if (!c.setup.empty()) {
      ASSERT_EQ(client.Error(c.setup), 0);
    }
    const int op = client.Start({"SEARCH"});
    ASSERT_NE(op, 0);
    // Waiting 990 ms and then 10 ms catches a search that ends too early as well as one that ends
    // too late.
    client.Advance(990);
    EXPECT_TRUE(client.LinesOf("E", std::to_string(op)).empty()) << "still searching";
    client.Advance(10);
    const auto end = client.LinesOf("E", std::to_string(op));
    ASSERT_EQ(end.size(), 1u);
    // A search that finds nothing still ends successfully: field 2 says that it ran to its end,
    // field 3 whether it found a prism. A measurement without a target ends with 0 in field 2
    // instead.
    EXPECT_EQ(end[0][2], "1");
    EXPECT_EQ(end[0][3], c.found ? "1" : "0");
    EXPECT_EQ(client.Sim().Locked(), c.found);
    // Data item 9 reports a change of the lock, so a search that leaves the instrument unlocked
    // sends none.
    EXPECT_EQ(client.LinesOf("D", "9").size(), c.found ? 1u : 0u);
    // The answer is the error code, whether the instrument is locked, and the lock state: 0
    // without a lock, 1 locked. The lock loss test further down also meets 2 and 3.
    EXPECT_EQ(client.Request({"GET", "LOCK"}), (std::vector<std::string>{"0", c.found ? "1" : "0", c.found ? "1" : "0"}));
  }
}

TEST(Simulator, SearchAroundAnglesTakesThePrismNearestTheCentreByAngleWithinItsTimeLimit) {
  // Prism 1 30 m off straight ahead, prism 2 10 m off at 0.01 rad to its right: both in the window,
  // whichever way it is centred. The search takes the one nearest the centre by angle, not the
  // nearer by distance.
  struct Case {
    const char* what;
    double centre;
    double x, y;  // the prism expected locked
  };
  const Case cases[] = {
      {"centred on the far prism", 0, 0, 30},
      {"centred on the near prism", std::atan2(0.1, 10), 0.1, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimClient client("profile 4\nwindow 0 0.2 1.4 1.6\nprism 1 passive 0 30 0\nprism 2 passive 0.1 10 0\n");
    // Around the centre with the window's size; the time limit shortens it to 200 ms.
    const int op = client.Start({"SEARCH", Num(c.centre), Num(kPi / 2), "1", "200"});
    client.Advance(200);
    const auto end = client.LinesOf("E", std::to_string(op));
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0][3], "1");
    // The distance tells which prism was locked: 30 m for the first, 10.0005 m for the second.
    // Both are within 0.01 rad of each other, so the angles would show it far less plainly.
    const auto shot = MeasureOnce(client);
    ASSERT_EQ(shot.size(), 7u);
    EXPECT_NEAR(ToDouble(shot[4]), Seen(c.x, c.y, 0).sd, 1e-12);
  }
}

// A newer instrument says where it points right after it is identified, prism or not; an older
// one only when asked.
TEST(Simulator, ANewerInstrumentReportsItsPointingAfterItsIdentification) {
  for (const char* profile : {"profile 3\n", "profile 0\n"}) {
    SCOPED_TRACE(profile);
    SimClient client(profile);
    double ha = 0, va = 0;
    // Taken before the request, so that the reading which comes with the identification is
    // compared with where the instrument already pointed.
    client.Sim().Pointing(&ha, &va);
    EXPECT_FALSE(client.Request({"ID"}).empty());
    // Number 0 marks readings that belong to no started operation; streams such as ANGLES carry
    // their operation's number instead.
    const auto readings = client.LinesOf("M", "0");
    if (std::string(profile) == "profile 0\n") {
      EXPECT_TRUE(readings.empty());
      continue;
    }
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(readings[0][2], "A");
    EXPECT_NEAR(ToDouble(readings[0][3]), ha, 1e-9);
    EXPECT_NEAR(ToDouble(readings[0][4]), va, 1e-9);
  }
}

// Locks on the first prism with a search over a window around it.
void LockOn(SimClient& client) {
  // The window comes from the scene, which has to place the prism inside it and leave the search
  // less than 3000 ms. A window of 0.4 by 0.3 rad at 1 rad/s fits.
  const int op = client.Start({"SEARCH"});
  // Tests that place waypoints on the time axis count on these 3000 ms; changing them shifts every
  // event that comes after the lock.
  client.Advance(3000);
  ASSERT_EQ(client.LinesOf("E", std::to_string(op)).size(), 1u);
  ASSERT_TRUE(client.Sim().Locked());
  // Also drops the data item 9 of the lock just gained, so callers count only the changes that
  // follow.
  client.ClearLines();
}

TEST(Simulator, TrackingStreamDeliversAtItsRate) {
  // A prism walking east at 0.5 m/s, 20 m away: the servos follow it.
  SimClient client("profile 3\nwindow -0.2 0.2 1.4 1.7\nprism 1 passive 0 20 0\nwaypoint 0 0 20 0\nwaypoint 60000 30 20 0\n");
  LockOn(client);
  ASSERT_EQ(client.Error({"SET", "KRXRATE", "20"}), 0);
  const int op = client.Start({"TRACK", "1"});
  ASSERT_NE(op, 0);
  client.Advance(2000);
  const auto shots = client.LinesOf("S", std::to_string(op));
  // 2000 ms at 20 a second give 40 shots, 50 ms apart by the time in field 5.
  ASSERT_EQ(shots.size(), 40u) << "20 a second";
  for (std::size_t i = 1; i < shots.size(); ++i) EXPECT_EQ(std::stoll(shots[i][5]) - std::stoll(shots[i - 1][5]), 50);
  EXPECT_EQ(std::stoi(shots.back()[6]) & kShotLocked, kShotLocked);
  double x, y, z;
  // The argument is the prism's place in the scene, from 0, not its number: this is prism 1.
  client.Sim().PrismPosition(0, &x, &y, &z);
  // Holds only because the last shot falls at the very end of the Advance, where the position is
  // read too. One interval earlier the prism was 25 mm away, more than 0.001 rad at this distance
  // and far over the tolerance.
  EXPECT_NEAR(ToDouble(shots.back()[2]), Seen(x, y, z).ha, 1e-9) << "the last shot is where the prism is";
  EXPECT_TRUE(client.LinesOf("D", "9").empty()) << "the lock held";
  // Stopping ends the stream.
  ASSERT_EQ(client.Error({"STOP", std::to_string(op)}), 0);
  client.ClearLines();
  client.Advance(500);
  EXPECT_TRUE(client.LinesOf("S").empty());
}

TEST(Simulator, LockIsLostWhenThePrismJumpsOrOutrunsTheServos) {
  struct Case {
    const char* what;
    const char* path;
    // Time in ms since the client was made by which the loss must have been reported. It must stay
    // within 1000 ms of the waypoint at 5000, or the scan would be over at the first state check
    // below. Being unsigned, it must not fall under 3010 either.
    std::uint64_t lostBefore;
  } cases[] = {
      {"a jump of 2 m", "waypoint 5000 0 20 0\nwaypoint 5001 2 20 0\n", 5100},
      {"faster than the turn speed", "waypoint 5000 0 20 0\nwaypoint 6000 40 20 0\n", 6000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimClient client(std::string("profile 3\nspeed 1\nwindow -0.2 0.2 1.4 1.7\nprism 1 passive 0 20 0\n") + c.path);
    LockOn(client);
    ASSERT_EQ(client.Error({"SET", "LOSTSCAN", "1000"}), 0);
    // LockOn has used 3000 ms, so this stops 10 ms before the limit: at 5090 ms for the jump and
    // at 5990 ms for the fast prism.
    client.Advance(c.lostBefore - 3000 - 10);
    const auto lost = client.LinesOf("D", "9");
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0][2], "0");
    EXPECT_EQ(client.Request({"GET", "LOCK"})[2], "2") << "scanning for the target";
    // The loss lies before the previous check, so another 1000 ms, the scan time set above, is
    // sure to end the scan.
    client.Advance(1000);
    EXPECT_EQ(client.Request({"GET", "LOCK"})[2], "3") << "the scan time is over";
  }
}

// A prism that waits on its waypoint for a cue (the rod carried on when told), its later
// waypoints counting from the cue, and the locked instrument following it there.
TEST(Simulator, APrismWalksOnItsCueAndTheLockFollows) {
  SimClient client("profile 3\nspeed 1\nwindow -0.2 0.2 1.4 1.7\nprism 1 passive 0 20 0\nwaypoint 0 0 20 0\n"
                   "cue walk\nwaypoint 2000 10 20 0\nwaypoint 3000 10 20 0\n");
  const int search = client.Start({"SEARCH"});
  client.Advance(1000);
  ASSERT_EQ(client.LinesOf("E", std::to_string(search)).size(), 1u);
  ASSERT_TRUE(client.Sim().Locked());
  // By now 6000 ms have passed. Had the waypoint at 2000 counted from the start of the scene, the
  // prism would long have stood at x = 10.
  client.Advance(5000);
  double x, y, z;
  client.Sim().PrismPosition(0, &x, &y, &z);
  EXPECT_EQ(x, 0) << "waits for its cue";
  EXPECT_FALSE(client.Sim().Cue("run")) << "no such cue";
  EXPECT_TRUE(client.Sim().Cue("walk"));
  EXPECT_FALSE(client.Sim().Cue("walk")) << "heard once";
  client.Advance(1000);
  client.Sim().PrismPosition(0, &x, &y, &z);
  EXPECT_NEAR(x, 5, 1e-9) << "half way a second after the cue";
  // 2500 ms after the cue, between the waypoints at 2000 and 3000, which share one position: the
  // prism stands still and the servos have had 500 ms to settle on it.
  client.Advance(1500);
  client.Sim().PrismPosition(0, &x, &y, &z);
  EXPECT_NEAR(x, 10, 1e-9);
  // The walk is 10 m in 2 s, at most 5 / 20 = 0.25 rad/s from here, well under the turn speed of 1
  // rad/s. It ends at 0.46 rad, outside the search window of 0.2 rad, so the window does not bound
  // a lock that is held.
  EXPECT_TRUE(client.Sim().Locked()) << "followed at walking pace";
  double ha, va;
  client.Sim().Pointing(&ha, &va);
  EXPECT_NEAR(ha, std::atan2(10.0, 20.0), 0.002);
}

TEST(Simulator, ScanningFindsAPrismThatComesBack) {
  // The prism jumps away and back within the scan time: the lock comes back (code 9 twice).
  SimClient client(
      "profile 3\nwindow -0.2 0.2 1.4 1.7\nprism 1 passive 0 20 0\nwaypoint 4000 0 20 0\nwaypoint 4001 3 20 0\n"
      "waypoint 4500 3 20 0\nwaypoint 4501 0 20 0\n");
  LockOn(client);
  // Runs from 3000 to 5000 ms and so covers both jumps, at 4000 and at 4500 ms. The scan time is
  // the profile's own, as the test sets none.
  client.Advance(2000);
  const auto changes = client.LinesOf("D", "9");
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0][2], "0");
  EXPECT_EQ(changes[1][2], "1");
  EXPECT_TRUE(client.Sim().Locked());
}

TEST(Simulator, TurnsRunAtTheTurnSpeedAndStepsAreAnnounced) {
  SimClient client("profile 2\nspeed 0.5\n");
  // 1 rad at 0.5 rad/s takes 2000 ms.
  const int op = client.Start({"TURNTO", "1", ""});
  client.Advance(1990);
  EXPECT_TRUE(client.LinesOf("E", std::to_string(op)).empty());
  double ha, va;
  client.Sim().Pointing(&ha, &va);
  // 1990 ms at 0.5 rad/s are 0.995 rad: the pointing moves evenly during the turn rather than
  // jumping at its end.
  EXPECT_NEAR(ha, 0.995, 1e-9);
  EXPECT_NEAR(va, kPi / 2, 1e-12) << "an empty vertical angle keeps it";
  EXPECT_TRUE(client.LinesOf("M", "0").empty()) << "no running reading while it turns";
  client.Advance(10);
  ASSERT_EQ(client.LinesOf("E", std::to_string(op)).size(), 1u);
  // The newer instrument's reading where the turn ended, before its end.
  const auto reading = client.LinesOf("M", "0");
  ASSERT_EQ(reading.size(), 1u);
  EXPECT_EQ(reading[0][2], "A");
  EXPECT_NEAR(std::stod(reading[0][3]), 1, 1e-9);
  EXPECT_NEAR(std::stod(reading[0][4]), kPi / 2, 1e-9);
  // Lines stand in the order in which they came. The check takes the places of the reading and of
  // the end line and wants them next to each other, reading first, so a line slipped in between
  // would fail it.
  const auto& lines = client.Lines();
  EXPECT_EQ(std::find(lines.begin(), lines.end(), reading[0]) - lines.begin() + 1,
            std::find(lines.begin(), lines.end(), client.LinesOf("E", std::to_string(op))[0]) - lines.begin());
  {
    SimClient older("profile 1\nspeed 0.5\n");
    older.Start({"TURNTO", "1", ""});
    older.Advance(2000);
    EXPECT_EQ(older.LinesOf("E").size(), 1u);
    EXPECT_TRUE(older.LinesOf("M").empty()) << "an older instrument keeps no running readings: it is asked";
  }
  // A step of 0.1 rad down: code 23 when done.
  const int step = client.Start({"STEP", "3", "0.1"});
  client.Advance(200);
  EXPECT_EQ(client.LinesOf("D", "23").size(), 1u);
  ASSERT_EQ(client.LinesOf("E", std::to_string(step)).size(), 1u);
  client.Sim().Pointing(&ha, &va);
  EXPECT_NEAR(va, kPi / 2 + 0.1, 1e-12);
  // A rate turn at 50 % for one second; a newer instrument refuses rates beyond 100.
  EXPECT_EQ(client.Error({"RATE", "150", "0", "1"}), kErrBadArguments);
  // 50 % of 0.5 rad/s is 0.25 rad/s, which takes the pointing from 1 to 1.25 rad in one second.
  // The rate turn has to be still running then, since the next turn is to break it off.
  const int rate = client.Start({"RATE", "50", "0", "10"});
  client.Advance(1000);
  client.Sim().Pointing(&ha, &va);
  EXPECT_NEAR(ha, 1.25, 1e-9);
  // A new turn ends the rate turn unsuccessfully.
  client.Start({"TURNTO", "1", ""});
  const auto end = client.LinesOf("E", std::to_string(rate));
  ASSERT_EQ(end.size(), 1u);
  EXPECT_EQ(end[0][2], "0");
}

TEST(Simulator, HeartbeatEverySecondAndStreamsOfAnglesAndLevel) {
  SimClient client("profile 3\ntilt 0.0001 -0.0002\n");
  const int angles = client.Start({"ANGLES"});
  const int level = client.Start({"LEVEL"});
  // Both streams run side by side and are told apart by operation number: 30 angle readings but
  // only 3 level readings in the same 3 s. Field 2 of a reading names its kind, A for angles and L
  // for level.
  client.Advance(3000);
  EXPECT_EQ(client.LinesOf("H").size(), 3u);
  // Heartbeats are numbered from 1, so the third carries 3.
  EXPECT_EQ(client.LinesOf("H").back()[1], "3");
  EXPECT_EQ(client.LinesOf("M", std::to_string(angles)).size(), 30u) << "at the update rate, 10 a second";
  const auto tilt = client.LinesOf("M", std::to_string(level));
  ASSERT_EQ(tilt.size(), 3u);
  EXPECT_EQ(tilt[0][2], "L");
  EXPECT_EQ(ToDouble(tilt[0][3]), 0.0001);
  EXPECT_EQ(ToDouble(tilt[0][4]), -0.0002);
}

TEST(Simulator, EachFaultShowsOnTheWireAndInTheTranscript) {
  const std::string scene = "profile 3\nwindow -0.2 0.2 1.4 1.7\nprism 1 passive 0 20 0\n";
  // Looks for the text anywhere in a line, as the transcript holds the commands received and the
  // faults set off in one list. Each block below makes its own client, so its clock, request
  // numbers and transcript start afresh.
  auto transcriptHas = [](SimClient& client, const std::string& text) {
    for (const std::string& line : client.Sim().Transcript())
      if (line.find(text) != std::string::npos) return true;
    return false;
  };
  {
    SCOPED_TRACE("lose lock now, and after shots");
    SimClient client(scene);
    LockOn(client);
    client.Sim().LoseLockNow();
    client.Advance(10);
    EXPECT_EQ(client.LinesOf("D", "9").size(), 1u);
    EXPECT_TRUE(transcriptHas(client, "fault: lock lost"));
    // Locks again and drops the lines so far, so the single data item 9 expected below is that of
    // the second loss.
    LockOn(client);
    client.Sim().LoseLockAfterShots(3);
    const int op = client.Start({"TRACK", "1"});
    client.Advance(1000);
    std::size_t locked = 0;
    for (const auto& shot : client.LinesOf("S", std::to_string(op))) locked += (std::stoi(shot[6]) & kShotLocked) != 0;
    EXPECT_EQ(locked, 3u) << "later shots measure the prism in the beam without a lock";
    EXPECT_EQ(client.LinesOf("D", "9").size(), 1u);
    EXPECT_TRUE(transcriptHas(client, "fault: lock lost after the shots"));
  }
  {
    SCOPED_TRACE("silent and back");
    SimClient client(scene);
    client.Sim().SetSilent(true);
    EXPECT_TRUE(client.Request({"ID"}).empty());
    client.Advance(3000);
    EXPECT_TRUE(client.Lines().empty()) << "no heartbeat either";
    EXPECT_TRUE(transcriptHas(client, "fault: silent, ignored Q,1,ID"));
    client.Sim().SetSilent(false);
    // Heartbeats come back with the clock and are not made up for: one after the last second, none
    // for the three silent ones.
    client.Advance(1000);
    EXPECT_EQ(client.LinesOf("H").size(), 1u);
    EXPECT_FALSE(client.Request({"ID"}).empty());
  }
  {
    SCOPED_TRACE("switched off for a while from the first bytes, then on");
    // The two numbers are the start and the length in ms, counted from the first bytes the
    // simulator receives. That is why it still sends five heartbeats in the 5000 ms before the
    // first request, and why that request itself goes unheard.
    SimClient client(scene + "off 0 3000\n");
    client.Advance(5000);
    EXPECT_EQ(client.LinesOf("H").size(), 5u) << "on until it first hears something";
    client.ClearLines();
    EXPECT_TRUE(client.Request({"ID"}).empty());
    client.Advance(2500);
    EXPECT_TRUE(client.Lines().empty()) << "no heartbeat while off";
    EXPECT_TRUE(client.Request({"ID"}).empty());
    EXPECT_TRUE(transcriptHas(client, "off, ignored Q,2,ID"));
    // Now 3500 ms after the first bytes, past the 3000 ms of being off.
    client.Advance(1000);
    EXPECT_FALSE(client.Request({"ID"}).empty());
  }
  {
    SCOPED_TRACE("switched off until its cue, then on");
    // Unlike the timed form, this one is off from the start, before anything is received, and no
    // amount of time ends it.
    SimClient client(scene + "off until on\n");
    EXPECT_TRUE(client.Request({"ID"}).empty());
    client.Advance(3000);
    EXPECT_TRUE(client.Lines().empty()) << "no heartbeat before the cue either";
    EXPECT_FALSE(client.Sim().Cue("later")) << "no such cue";
    EXPECT_TRUE(client.Sim().Cue("on"));
    EXPECT_FALSE(client.Sim().Cue("on")) << "heard once";
    EXPECT_TRUE(transcriptHas(client, "cue on: switched on"));
    EXPECT_FALSE(client.Request({"ID"}).empty());
    client.Advance(1000);
    EXPECT_EQ(client.LinesOf("H").size(), 1u);
  }
  {
    SCOPED_TRACE("refused, late, never");
    SimClient client(scene);
    client.Sim().RefuseCommand("MEAS", kErrLockLost);
    EXPECT_EQ(client.Error({"MEAS", "0"}), kErrLockLost);
    EXPECT_NE(client.Start({"MEAS", "0"}), 0) << "refused once";
    EXPECT_TRUE(transcriptHas(client, "fault: refused MEAS with 9"));
    client.Sim().DelayAnswers("BATT", 2500);
    EXPECT_TRUE(client.Request({"BATT"}).empty());
    // Noted at once, because the number is the only way to ask for the answer once it comes.
    const int late = client.LastNumber();
    client.Advance(2490);
    EXPECT_TRUE(client.TakeAnswer(late).empty());
    EXPECT_EQ(client.LinesOf("H").size(), 2u) << "the heartbeat goes on";
    client.Advance(10);
    EXPECT_EQ(client.TakeAnswer(late), (std::vector<std::string>{"0", "0", "100"}));
    // A negative delay means that the answer is never sent; the transcript still names the number
    // of the request.
    client.Sim().DelayAnswers("TILT", -1);
    EXPECT_TRUE(client.Request({"TILT"}).empty());
    client.Advance(10000);
    EXPECT_TRUE(client.TakeAnswer(client.LastNumber()).empty());
    EXPECT_TRUE(transcriptHas(client, "fault: never answered " + std::to_string(client.LastNumber())));
  }
  {
    SCOPED_TRACE("garbage and bad checksums");
    SimClient client(scene);
    // Nine bytes: two control characters, five letters and the line end. The second hex escape
    // stops before the n, which is not a hex digit.
    client.Sim().SendGarbage("\x01\x02noise\r\n");
    // Spoils the next two lines sent. Of three heartbeats in 3 s the reader drops two and passes
    // one on. Garbage and bad lines are counted apart, as skipped bytes and as dropped lines.
    client.Sim().CorruptChecksums(2);
    client.Advance(3000);
    EXPECT_EQ(client.Reader().SkippedBytes(), 9u);
    EXPECT_EQ(client.Reader().DroppedLines(), 2u) << "two heartbeats with bad checksums";
    EXPECT_EQ(client.LinesOf("H").size(), 1u);
    EXPECT_TRUE(transcriptHas(client, "fault: garbage of 9 bytes"));
    EXPECT_TRUE(transcriptHas(client, "fault: bad checksum on H,1"));
  }
  {
    SCOPED_TRACE("data items, battery, service warning, tilt");
    SimClient client(scene);
    for (int code : {15, 22, 10, 11, 26, 36}) client.Sim().RaiseItem(code);
    client.Sim().SetBattery(8, true);
    client.Sim().SetServiceWarning(true);
    client.Sim().SetTilt(0.002, 0);
    client.Advance(10);
    // The first six are the items raised by hand; the other five follow from the battery, the
    // service warning and the tilt set above.
    for (const char* code : {"15", "22", "10", "11", "26", "36", "33", "12", "20", "21", "6"})
      EXPECT_EQ(client.LinesOf("D", code).size(), 1u) << code;
    EXPECT_EQ(client.LinesOf("D", "24")[0], (std::vector<std::string>{"D", "24", "1", "8"}));
    EXPECT_EQ(client.Request({"BATT"}), (std::vector<std::string>{"0", "1", "8"}));
    EXPECT_EQ(client.Request({"GET", "SERVICEWARN"}), (std::vector<std::string>{"0", "1"}));
    // The compensator has to be off first, so that switching it on is what the tilt of 0.002 rad
    // refuses. Once the tilt is 0 the same command succeeds.
    ASSERT_EQ(client.Error({"SET", "COMP", "0"}), 0);
    EXPECT_EQ(client.Error({"SET", "COMP", "1"}), kErrOutOfLevel) << "out of level";
    client.Sim().SetTilt(0, 0);
    client.Advance(10);
    EXPECT_EQ(client.LinesOf("D", "38").size(), 1u);
    EXPECT_EQ(client.Error({"SET", "COMP", "1"}), 0);
    EXPECT_TRUE(transcriptHas(client, "fault: data item 36"));
    EXPECT_TRUE(transcriptHas(client, "fault: battery 8 external"));
    EXPECT_TRUE(transcriptHas(client, "fault: service warning"));
  }
}

TEST(Simulator, EachProfileAnswersItsCapabilityNumbers) {
  struct Case {
    const char* profile;
    const char* model;
    const char* platform;
    // Compared as one text, so order matters as well as content. The tenacor variants lack 1 and
    // 16 of the robotic ones; servo-only lacks 3 too.
    const char* capabilities;
  } cases[] = {
      {"0", "Tk9", "L", "1;3;4;5;8;12;16;24;35"},
      {"1", "KRX", "L", "1;3;4;5;6;8;12;16;24;35"},
      {"2", "KVN100", "N", "1;3;4;8;11;13;14;15;16;24;28;30;35"},
      {"3 robotic", "KVN120", "N", "1;3;4;8;11;13;14;15;16;24;26;27;28;30;35"},
      {"3 tenacor", "KVN120", "N", "3;4;8;11;13;14;15;24;26;27;28;30;35"},
      {"3 servo-only", "KVN120", "N", "4;8;11;13;14;15;24;26;27;28;30;35"},
      {"4 robotic", "KVN150/170", "N", "1;3;4;8;11;13;14;15;16;22;23;24;26;28;29;30;32;33;35;36"},
      {"4 tenacor", "KVN150/170", "N", "3;4;8;11;13;14;15;22;23;24;26;28;29;30;32;33;35;36"},
      {"5", "KVN", "N", "1;3;4;8;11;13;14;15;16;24;28;30;35;37"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    // The comma in the serial number would split the field if it were sent as it stands, so this
    // also checks that the text is escaped on the wire.
    SimClient client(std::string("profile ") + c.profile + "\nserial K 1,2\n");
    const auto id = client.Request({"ID"});
    ASSERT_EQ(id.size(), 9u);
    EXPECT_EQ(id[1], c.model);
    EXPECT_EQ(id[2], c.platform);
    std::string serial;
    EXPECT_TRUE(UnescapeText(id[3], &serial));
    EXPECT_EQ(serial, "K 1,2");
    EXPECT_EQ(id[7], c.capabilities);
    EXPECT_EQ(id[8].empty(), std::string(c.platform) == "L") << "the ppm reference of newer instruments";
  }
  // A scene adds or removes numbers: 16 without 1, 29 without 22.
  SimClient client("profile 4\ncapability -1 -22\n");
  EXPECT_EQ(client.Request({"ID"})[7], "3;4;8;11;13;14;15;16;23;24;26;28;29;30;32;33;35;36");
  // Servo-only instruments neither search nor lock; instruments without servo do not turn.
  SimClient servoOnly("profile 3 servo-only\n");
  EXPECT_EQ(servoOnly.Error({"SEARCH"}), kErrNotSupported);
  EXPECT_EQ(servoOnly.Error({"TURNTO", "1", "1"}), kErrNotSupported);
}

TEST(Simulator, StoreKeepsEveryValueWrittenAndTheTranscriptEveryCommand) {
  SimClient older("profile 1\nlabel 102 12.3456\nservice 2027 3 14 1200\n");
  EXPECT_EQ(older.Request({"RG", "102"}), (std::vector<std::string>{"0", "12.3456"}));
  // The comma parts the fields and the equals sign parts the label number from its text. Both
  // travel as a backslash and their hex code, 2C and 3D, and the label is stored unescaped.
  EXPECT_EQ(older.Error({"WG", "40=" + EscapeText("Stn,1=A")}), 0);
  EXPECT_EQ(older.Sim().Label(40), "Stn,1=A");
  EXPECT_EQ(older.Error({"WG", "40"}), kErrBadArguments);
  EXPECT_EQ(older.Error({"RREC", "SCRATCH"}), kErrNotSupported) << "records are the newer instruments'";
  EXPECT_EQ(older.Request({"SVC", "2026", "12", "17"}), (std::vector<std::string>{"0", "2027", "3", "14", "1200"}));
  EXPECT_EQ(older.Error({"SVC", "2026", "13", "17"}), kErrBadArguments) << "not a date";
  EXPECT_EQ(older.Error({"NOSUCH"}), kErrUnknownCommand);
  // Commands are kept as they came, still escaped and numbered from 1, whether they were answered
  // or refused.
  EXPECT_EQ(older.Sim().Transcript(),
            (std::vector<std::string>{"Q,1,RG,102", "Q,2,WG,40=Stn\\2C1\\3DA", "Q,3,WG,40", "Q,4,RREC,SCRATCH",
                                      "Q,5,SVC,2026,12,17", "Q,6,SVC,2026,13,17", "Q,7,NOSUCH"}));

  SimClient newer("profile 4\n");
  EXPECT_EQ(newer.Error({"RG", "102"}), kErrNotSupported);
  std::vector<std::uint8_t> scratch(kScratchpadSize);
  // The pattern runs through all 256 byte values before it repeats, so a shifted or swapped byte
  // would show. The cast keeps the low eight bits: i = 20 gives 260, stored as 4.
  for (std::size_t i = 0; i < scratch.size(); ++i) scratch[i] = static_cast<std::uint8_t>(i * 13);
  EXPECT_EQ(newer.Error({"WREC", "SCRATCH", EncodePayload(scratch.data(), scratch.size())}), 0);
  EXPECT_EQ(newer.Sim().Record("SCRATCH"), scratch);
  const auto read = newer.Request({"RREC", "SCRATCH"});
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1], EncodePayload(scratch.data(), scratch.size()));
  EXPECT_EQ(newer.Error({"WREC", "SCRATCH", EncodePayload(scratch.data(), scratch.size() - 1)}), kErrBadArguments);
  EXPECT_EQ(newer.Sim().Record("SCRATCH"), scratch) << "a record of the wrong length changes nothing";
  const auto list = newer.Request({"RREC", "NETLIST"});
  ASSERT_EQ(list.size(), 2u);
  // Each value is four bytes, lowest byte first, written as hex: 02000000 is 2 and 01000000 is 1.
  EXPECT_EQ(list[1].substr(0, 16), "0200000001000000") << "current network 2, then networks 1 to 10";
  EXPECT_EQ(newer.Error({"DISP", "TXT", "0", "0", EscapeText("a*b")}), 0);
  EXPECT_EQ(newer.Error({"DISP", "TXT", "95", "47", "x"}), 0);
  EXPECT_EQ(newer.Error({"DISP", "TXT", "96", "0", "x"}), kErrBadArguments) << "off the display";
  EXPECT_EQ(newer.Sim().DisplayTexts(),
            (std::vector<CTsSimulator::DisplayText>{{0, 0, "a*b"}, {95, 47, "x"}}));
  // A 16 x 2 picture is one band of 16 bytes; it shows at the next update.
  EXPECT_EQ(newer.Error({"DISP", "BMP", "8", "8", "16", "2", "03" + std::string(30, '0')}), 0);
  // The picture was accepted but must not show yet; only UPD brings it to the display.
  EXPECT_EQ(newer.Sim().DisplayPicture(), std::vector<std::uint8_t>(576, 0));
  EXPECT_EQ(newer.Error({"DISP", "UPD"}), 0);
  // The display is 96 x 48 pixels, one bit each, in bands eight rows high: 96 * 48 / 8 = 576
  // bytes.
  std::vector<std::uint8_t> shown(576, 0);
  // Row 8 begins the second band, whose bytes start at 96, and column 8 is the ninth of them. In a
  // byte the lowest bit is the top row, so 0x03 sets rows 8 and 9.
  shown[96 + 8] = 0x03;  // pixels (8, 8) and (8, 9)
  EXPECT_EQ(newer.Sim().DisplayPicture(), shown);
  // Three bytes where a 16 x 2 picture takes 16.
  EXPECT_EQ(newer.Error({"DISP", "BMP", "0", "0", "16", "2", "FFFF00"}), kErrBadArguments);
  // 49 rows take seven bands, so the data has the right length and only the height can be the
  // reason for the refusal. The next case does the same for the width: 90 + 8 is past 96.
  EXPECT_EQ(newer.Error({"DISP", "BMP", "0", "0", "96", "49", std::string(2 * 96 * 7, '0')}), kErrBadArguments)
      << "taller than the display";
  EXPECT_EQ(newer.Error({"DISP", "BMP", "90", "0", "8", "8", std::string(16, '0')}), kErrBadArguments)
      << "past the right edge";
  EXPECT_EQ(newer.Error({"DISP", "CLR"}), 0);
  EXPECT_TRUE(newer.Sim().DisplayTexts().empty());
  EXPECT_EQ(newer.Error({"RESTART", "4"}), 0);
  EXPECT_EQ(newer.Error({"RESTART", "2"}), kErrBadArguments);
  std::vector<std::uint8_t> list11(48, 0);
  list11[44] = 11;
  EXPECT_EQ(newer.Error({"WREC", "NETLIST", EncodePayload(list11.data(), list11.size())}), kErrBadArguments);
  EXPECT_EQ(newer.Error({"SET", "INSTRID", EscapeText("Crew 7")}), 0);
  EXPECT_EQ(newer.Request({"GET", "INSTRID"}), (std::vector<std::string>{"0", "Crew 7"}));
  EXPECT_EQ(newer.Error({"SET", "WINDOW", "1", "2"}), kErrBadArguments);
  EXPECT_EQ(newer.Error({"SET", "LIMRANGE", "100"}), kErrNotSupported) << "capability 27 is kind 3's";
}

std::vector<double> Numbers(const std::vector<std::string>& fields) {
  std::vector<double> numbers;
  // The error code of an answer is converted too, so expected lists start with 0. Comparing
  // numbers rather than text leaves open how a value is written, such as 0.00004 or 4e-05.
  for (const std::string& field : fields) numbers.push_back(ToDouble(field));
  return numbers;
}

TEST(Simulator, CollimationOfOlderAndNewerInstruments) {
  const char* errors = "collimation 0.0001 -0.0002 0.0003 0.00004 -0.00005\n";
  SimClient older(std::string("profile 0\n") + errors);
  EXPECT_EQ(Numbers(older.Request({"COLL"})), (std::vector<double>{0, 0.0001, -0.0002, 0.0003, 0.00004, -0.00005}));
  EXPECT_EQ(older.Error({"CAL", "START", "0"}), kErrNotSupported);
  const int check = older.Start({"TRKCHK"});
  ASSERT_NE(check, 0);
  older.Advance(19990);
  EXPECT_TRUE(older.LinesOf("E", std::to_string(check)).empty()) << "the tracker check takes 20 s";
  older.Advance(10);
  EXPECT_EQ(older.LinesOf("E", std::to_string(check)).size(), 1u);
  EXPECT_EQ(older.Error({"WCOLL", "0.001", "0.002"}), 0);
  EXPECT_EQ(Numbers(older.Request({"COLL"}))[1], 0.001);

  SimClient newer(std::string("profile 3\n") + errors);
  EXPECT_EQ(newer.Error({"TRKCHK"}), kErrNotSupported);
  EXPECT_EQ(newer.Error({"CAL", "POINT"}), kErrCheckFailed) << "not started";
  // A calibration runs in a fixed order: START, at least two POINTs, RESULT, then STORE or CANCEL.
  // Asking for the result too early, or after STORE, fails the check instead of returning old
  // values. The result holds the first three of the five errors.
  ASSERT_EQ(newer.Error({"CAL", "START", "0"}), 0);
  ASSERT_EQ(newer.Error({"CAL", "POINT"}), 0);
  EXPECT_EQ(newer.Error({"CAL", "RESULT"}), kErrCheckFailed) << "one pointing is not enough";
  ASSERT_EQ(newer.Error({"CAL", "POINT"}), 0);
  EXPECT_EQ(Numbers(newer.Request({"CAL", "RESULT"})), (std::vector<double>{0, 0.0001, -0.0002, 0.0003}));
  EXPECT_EQ(newer.Error({"CAL", "STORE"}), 0);
  EXPECT_EQ(newer.Error({"CAL", "RESULT"}), kErrCheckFailed) << "stored: the procedure is over";
  ASSERT_EQ(newer.Error({"CAL", "START", "2"}), 0);
  EXPECT_EQ(newer.Error({"CAL", "CANCEL"}), 0);
}

TEST(Simulator, RequestsWithoutANumberAreNotAnswered) {
  SimClient client("profile 0\n");
  // In turn: no number, number 0, a number beyond 65535, an answer instead of a request, and a
  // line of no known kind.
  for (const char* body : {"Q,ID", "Q,0,ID", "Q,65536,ID", "A,1,0", "X"}) {
    // The lines are framed properly and given straight to the simulator, past the client, which
    // would number them itself. What is tested is thus the body and not the framing.
    const std::string line = FrameLine(body);
    client.Sim().Receive(line.data(), line.size());
  }
  client.Advance(10);
  EXPECT_TRUE(client.Lines().empty());
  // Lines that get no answer are still written to the transcript.
  EXPECT_EQ(client.Sim().Transcript().size(), 5u);
}

}  // namespace
}  // namespace stationlink

namespace stationlink {
namespace {

TEST(Scene, ReadsEveryKeyAndNamesTheLineThatDoesNotRead) {
  TsScene scene;
  std::string error;
  ASSERT_TRUE(ReadScene(
                  "# site scene\r\nprofile 3 tenacor\ncapability +16 -26\nmodel KVN120 Test\nserial A 1\nfirmware 2.1\n"
                  "radiofirmware R7\nbtname Unit 7\nppmref 280\nseed 9\nnoise 1e-5 0.001 1.5\nspeed 0.8\nbeam 0.003\n"
                  "prism 2 active 1 2 3\nwaypoint 0 1 2 3\nwaypoint 1000 4 5 6\nplane 0 2 0 16\n"
                  "window 1 2 1.3 1.8\nrange 2 200\ntilt 0.0001 0.0002\nlevellimit 0.002\n"
                  "collimation 1e-4 2e-4 3e-4 4e-4 5e-4\nbattery 55 1\nlabel 102 98.7654\nservice 2027 3 14 1200\n"
                  "off 0 5000\noff 20000 1000\noff until on\ncue go\nwaypoint 500 7 8 9\n",
                  &scene, &error))
      << error;
  // The variant word tenacor clears the robotic flag; the capability line then changes the numbers
  // that the profile brought with it.
  EXPECT_FALSE(scene.profile.robotic);
  EXPECT_TRUE(scene.profile.capabilities.count(16));
  EXPECT_FALSE(scene.profile.capabilities.count(26));
  EXPECT_EQ(scene.profile.model, "KVN120 Test");
  EXPECT_EQ(scene.btName, "Unit 7");
  ASSERT_EQ(scene.prisms.size(), 1u);
  EXPECT_TRUE(scene.prisms[0].active);
  // Waypoints belong to the prism line before them. The third has time 500 after one at 1000,
  // which is accepted only because the cue between them starts the count again.
  ASSERT_EQ(scene.prisms[0].path.size(), 3u);
  EXPECT_EQ(scene.prisms[0].path[2].cue, "go") << "its time counts from the cue";
  EXPECT_EQ(scene.prisms[0].path[2].timeMs, 500u);
  // The line gives normal (0, 2, 0) and 16. Both are divided by the normal's length of 2, which
  // leaves the plane itself where it was, at y = 8.
  EXPECT_EQ(scene.plane.ny, 1.0) << "the normal is made unit length";
  EXPECT_EQ(scene.plane.d, 8.0);
  EXPECT_EQ(scene.labels.at(102), "98.7654");
  EXPECT_EQ(scene.serviceDate[0], 2027);
  EXPECT_EQ(scene.serviceNumber, 1200);
  EXPECT_EQ(scene.offTimes, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{0, 5000}, {20000, 1000}}));
  EXPECT_EQ(scene.offUntilCue, "on");

  struct Case {
    const char* text;
    // The whole message, with the line counted from 1 and empty lines included. A cue with no
    // waypoint after it is only known at the end of the text and still names its own line, but a
    // new prism line that follows it is itself the line refused.
    const char* error;
  } bad[] = {
      {"profile 6\n", "line 1: cannot read \"profile 6\""},
      {"profile 3 flying\n", "line 1: cannot read \"profile 3 flying\""},
      {"\nprism 1 shiny 1 2 3\n", "line 2: cannot read \"prism 1 shiny 1 2 3\""},
      {"prism 1 passive 1 2 3 5\n", "line 1: cannot read \"prism 1 passive 1 2 3 5\""},
      {"prism 1 passive 1 2 3 16\n", "line 1: cannot read \"prism 1 passive 1 2 3 16\""},
      {"waypoint 0 1 2 3\n", "line 1: cannot read \"waypoint 0 1 2 3\""},
      {"prism 1 passive 0 1 0\nwaypoint 5 0 1 0\nwaypoint 5 0 2 0\n", "line 3: cannot read \"waypoint 5 0 2 0\""},
      {"speed 0\n", "line 1: cannot read \"speed 0\""},
      {"plane 0 0 0 1\n", "line 1: cannot read \"plane 0 0 0 1\""},
      {"capability 16\n", "line 1: cannot read \"capability 16\""},
      {"noise 1 2\n", "line 1: cannot read \"noise 1 2\""},
      {"tilt 1 2 3\n", "line 1: cannot read \"tilt 1 2 3\""},
      {"colour red\n", "line 1: unknown key \"colour\""},
      {"off 100 0\n", "line 1: cannot read \"off 100 0\""},
      {"off -1 100\n", "line 1: cannot read \"off -1 100\""},
      {"off 0 100 7\n", "line 1: cannot read \"off 0 100 7\""},
      {"off until\n", "line 1: cannot read \"off until\""},
      {"off until on\noff until go\n", "line 2: cannot read \"off until go\""},
      {"prism 1 passive 0 1 0\ncue walk\n", "line 2: cannot read \"cue walk\""},
      {"prism 1 passive 0 1 0\nwaypoint 0 0 1 0\ncue walk\n", "line 3: cue walk without a waypoint after it"},
      {"prism 1 passive 0 1 0\nwaypoint 0 0 1 0\ncue walk\nprism 2 passive 0 2 0\n", "line 4: cannot read \"prism 2 passive 0 2 0\""},
  };
  for (const Case& c : bad) {
    // Emptied before each text, so a message left over from the case before cannot pass for this
    // one's.
    error.clear();
    EXPECT_FALSE(ReadScene(c.text, &scene, &error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace stationlink
