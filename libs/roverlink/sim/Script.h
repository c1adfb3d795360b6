#pragma once
// The script of a simulated receiver: its kind and identity, the site's coordinate system, the
// rover's path in the site's grid with the fix kind of each leg, precisions, satellites and the
// link's scripted drops. The file format is in libs/roverlink/sim/README.md.

#include <cstddef>
#include <string>
#include <vector>

#include "libs/roverlink/sim/SiteFrame.h"

namespace roverlink {

enum class SimReceiverKind { Packet, Nmea, Base };
enum class SimFix { Autonomous = 0, Float = 1, Fixed = 2 };

struct SimPathPoint {
  long long ms = 0;  // from the simulator's start
  SimGrid grid;
  SimFix fix = SimFix::Fixed;
};

struct SimDrop {
  long long from = 0;      // ms from the start
  long long duration = 0;  // ms
};

// A point of the path where the rover waits for a word on the simulator's standard input (the
// person walking it told to go on): the path points from `firstPoint` on count their times from
// the moment the word is heard.
struct SimCue {
  std::string word;
  std::size_t firstPoint = 0;
};

struct SimPrecision {
  double horizontal, vertical;  // metres, one sigma
};

struct RtkSimScript {
  SimReceiverKind kind = SimReceiverKind::Packet;
  std::string model = "KVN610";
  std::string firmware = "00340";
  std::string serial = "4501234567";
  SimSiteFrame site;
  int rateMs = 1000;      // NMEA sentences and base messages; packet receivers: as the driver sets
  int satellites = 12;
  int stationId = 1;
  // By fix kind: autonomous, float, fixed.
  SimPrecision precision[3] = {{1.2, 2.5}, {0.15, 0.25}, {0.008, 0.015}};
  std::vector<SimPathPoint> path;  // in time order; the first stands from the start
  std::vector<SimDrop> drops;
  std::vector<SimCue> cues;  // in path order
  // The script's times count from the first bytes the receiver hears instead of its start, so
  // that a program connecting after a while of its own finds the rover at the path's beginning.
  bool startOnConnect = false;
};

// Reads a script; false with `error` ("line N: ...") on a malformed or unknown entry.
bool ReadRtkSimScript(const std::string& text, RtkSimScript* script, std::string* error);

// Where the rover is `ms` after the start: linear between path points, the leg's fix kind being
// its first point's; before the first and after the last point it stands there. `heard` holds,
// for each of the script's cues, when its word was heard (ms after the start; negative: not yet):
// the rover stands on the point before a cue until the word is heard and the path before it is
// walked, and then goes on from there.
SimPathPoint PathPointAt(const RtkSimScript& script, long long ms, const std::vector<long long>& heard = {});

// The places the rover stands on until told to go on: the last path point before each cue, and
// the path's end.
std::vector<SimGrid> CuedStands(const RtkSimScript& script);

// True when the link is dropped `ms` after the start.
bool LinkDroppedAt(const RtkSimScript& script, long long ms);

}  // namespace roverlink
