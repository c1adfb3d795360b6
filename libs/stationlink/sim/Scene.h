#pragma once
// The simulated instrument's profile and scene: which instrument it is (one of the six simulated
// kinds, with its capability numbers and identification) and what stands around it (prisms,
// a plane for reflectorless shots, tilt, collimation errors, noise, stored values). A scene file
// is read with ReadScene; its format is in this folder's README.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace stationlink {

// One of the six simulated kinds: 0 "Tk9", 1 "KRX", 2 "KVN100", 3 "KVN120", 4 "KVN150/170",
// 5 any other; kinds 2 to 5 are newer instruments.
struct TsProfile {
  int kind = 0;
  bool robotic = true;
  bool servo = true;
  std::string model;
  bool newer = false;
  std::set<int> capabilities;
};

// The profile of `kind` with the robotic and servo flags, its capability numbers by kind.
TsProfile MakeProfile(int kind, bool robotic, bool servo);

// A point of a moving prism's path: where it is `timeMs` after the simulator starts. Between
// points the prism moves on a straight line; before the first and after the last it stands.
struct TsWaypoint {
  std::uint64_t timeMs = 0;
  double x = 0, y = 0, z = 0;
  // Non-empty: the prism waits at the waypoint before this one until this cue is heard
  // (CTsSimulator::Cue), and this waypoint's time and the later ones' count from then.
  std::string cue;
};

// A prism in the instrument's local frame (metres; x east, y north, z up; the instrument at the
// origin). An active prism answers only an instrument set to its target id; a passive prism only
// an instrument in passive mode (target mode 0).
struct TsPrism {
  int id = 0;
  bool active = false;
  double x = 0, y = 0, z = 0;
  // The field program's target type of the prism (its constant and, for the 360 degree prisms
  // 6 and 7, their model), measured as such a prism is: the program's corrections for that
  // type bring the shot back to (x, y, z). -1: measured at (x, y, z) itself.
  int targetType = -1;
  std::vector<TsWaypoint> path;
};

// A plane n . p = d (n of unit length) for reflectorless shots.
struct TsPlane {
  double nx = 0, ny = 0, nz = 1, d = 0;
};

struct TsScene {
  TsProfile profile = MakeProfile(3, true, true);
  std::string serialNumber = "SIM0001";
  std::string firmware = "1.0.0";
  std::string radioFirmware = "1.0";
  std::string btName = "SIM0001";
  double ppmReference = 293.9313;  // the newer instruments' value c (the ppm formulas then share their first term)
  std::uint64_t seed = 1;
  double angleSigma = 0;          // radians, 0: no angle noise
  double distanceSigmaA = 0;      // metres
  double distanceSigmaPpm = 0;    // parts per million of the distance
  double turnSpeed = 1.0;         // radians per second on each axis
  double beamHalfWidth = 0.002;   // radians: a target this close to the line of sight is in the beam
  std::vector<TsPrism> prisms;
  bool hasPlane = false;
  TsPlane plane;
  double window[4] = {-0.35, 0.35, 1.2, 1.9};  // left, right, upper, lower (radians)
  double rangeMin = 0, rangeMax = 0;           // metres; a maximum of 0 has no limit
  double trunnionTilt = 0, sightingTilt = 0;   // radians
  double levelLimit = 0.001;                   // radians: out of level beyond
  double collimation[5] = {0, 0, 0, 0, 0};     // horizontal, vertical, tilt axis, tracker H, tracker V
  int batteryLevel = 100;
  bool externalPower = false;
  std::map<int, std::string> labels;
  int serviceDate[3] = {0, 0, 0};              // year, month, day of the next service
  std::int32_t serviceNumber = 0;              // the number told with it
  // Times the instrument is switched off (silent, deaf), from and for how long in ms, counted
  // from the first bytes it hears.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> offTimes;
  // Switched off from the start until this word is cued (CTsSimulator::Cue); empty: never.
  std::string offUntilCue;
};

// Reads a scene text; false with `error` naming the line that does not read.
bool ReadScene(const std::string& text, TsScene* scene, std::string* error);

}  // namespace stationlink
