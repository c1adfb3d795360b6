/*
 * Builds instrument profiles from a kind and two flags, and parses line-based scene text into a
 * TsScene. ReadScene takes each line's first word as the key and fills a local scene, which moves
 * to the caller only once the whole text has read, so a failed read leaves the caller's scene as
 * it was. Order matters: a waypoint joins the path of the last prism, and a cue is held until the
 * next waypoint takes it. A profile line replaces the whole profile, undoing capability and model
 * lines before it.
 */
#include "libs/stationlink/sim/Scene.h"
#include "libs/stationlink/sim/Targets.h"

#include <cmath>
#include <sstream>

#include "libs/stationlink/LineCodec.h"

namespace stationlink {

namespace {

// Indexed by kind, so the order must follow the kind numbers and the length must cover
// MakeProfile's upper limit of 5.
constexpr const char* kModels[] = {"Tk9", "KRX", "KVN100", "KVN120", "KVN150/170", "KVN"};

// The capability numbers of a simulated instrument by its kind and flags.
std::set<int> CapabilitiesOf(int kind, bool robotic, bool servo) {
  // MakeProfile sets p.newer by the same limit; the two must change together.
  const bool newer = kind >= 2;
  // The base for every kind; kind 0 with both flags ends with 1, 3, 4, 5, 8, 12, 16, 24 and 35.
  std::set<int> caps = {4, 8, 24, 35};
  auto add = [&caps](bool when, std::initializer_list<int> numbers) {
    if (when) caps.insert(numbers);
  };
  add(robotic, {1, 16});
  add(servo, {3});
  add(kind == 1, {6});
  add(newer, {11, 15, 13, 14, 28, 30});
  add(!newer, {5, 12});
  add(kind == 4, {22, 23, 29, 32, 33, 36});
  add(kind == 3 || kind == 4, {26});
  add(kind == 3, {27});
  add(kind == 5, {37});
  return caps;
}

// The rest of the line after the key, for texts that may hold spaces.
std::string Rest(std::istringstream& in) {
  std::string rest;
  std::getline(in >> std::ws, rest);
  return rest;
}

// Stops at the first word that is missing or does not parse; targets before it keep their new
// values, which ReadScene can accept because a failed line discards its local scene.
bool ReadNumbers(std::istringstream& in, std::initializer_list<double*> out) {
  for (double* value : out) {
    std::string word;
    if (!(in >> word) || !ParseNumber(word, value)) return false;
  }
  return true;
}

}  // namespace

TsProfile MakeProfile(int kind, bool robotic, bool servo) {
  // ReadScene refuses such kinds itself, so this serves other callers: kind 9 becomes 5 and then
  // gets both flags.
  if (kind < 0 || kind > 5) kind = 5;
  // Kinds 3 and 4 come in configurations; every other kind is robotic with servo.
  if (kind != 3 && kind != 4) robotic = servo = true;
  TsProfile p;
  p.kind = kind;
  p.robotic = robotic;
  p.servo = servo;
  p.model = kModels[kind];
  p.newer = kind >= 2;
  p.capabilities = CapabilitiesOf(kind, robotic, servo);
  return p;
}

bool ReadScene(const std::string& text, TsScene* scene, std::string* error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  TsScene s;
  std::string pendingCue;  // the cue that the next waypoint of the last prism waits for
  auto fail = [&](const std::string& why) {
    *error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(lines, line)) {
    // Counted before blank and # lines are skipped, so errors give the line's place in the text.
    ++number;
    // getline removes only the \n, so CRLF text would otherwise leave a \r at the end of names.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream in(line);
    std::string key;
    if (!(in >> key) || key[0] == '#') continue;
    bool ok = true;
    if (key == "profile") {
      int kind = -1;
      std::string config;
      ok = static_cast<bool>(in >> kind) && kind >= 0 && kind <= 5;
      in >> config;
      if (ok && !config.empty() && config != "robotic" && config != "tenacor" && config != "servo-only") ok = false;
      if (ok) s.profile = MakeProfile(kind, config.empty() || config == "robotic", config != "servo-only");
    } else if (key == "capability") {
      for (std::string change; in >> change;) {
        int n = 0;
        if (change.size() < 2 || (change[0] != '+' && change[0] != '-') || !ParseInt(change.substr(1), &n)) {
          ok = false;
          break;
        }
        if (change[0] == '+')
          s.profile.capabilities.insert(n);
        else
          s.profile.capabilities.erase(n);
      }
    } else if (key == "model") {
      s.profile.model = Rest(in);
    } else if (key == "serial") {
      s.serialNumber = Rest(in);
    } else if (key == "firmware") {
      s.firmware = Rest(in);
    } else if (key == "radiofirmware") {
      s.radioFirmware = Rest(in);
    } else if (key == "btname") {
      s.btName = Rest(in);
    } else if (key == "ppmref") {
      ok = ReadNumbers(in, {&s.ppmReference});
    } else if (key == "seed") {
      ok = static_cast<bool>(in >> s.seed);
    } else if (key == "noise") {
      ok = ReadNumbers(in, {&s.angleSigma, &s.distanceSigmaA, &s.distanceSigmaPpm});
    } else if (key == "speed") {
      ok = ReadNumbers(in, {&s.turnSpeed}) && s.turnSpeed > 0;
    } else if (key == "beam") {
      ok = ReadNumbers(in, {&s.beamHalfWidth}) && s.beamHalfWidth > 0;
    } else if (key == "prism") {
      TsPrism prism;
      std::string kind;
      ok = pendingCue.empty() && static_cast<bool>(in >> prism.id >> kind) && (kind == "passive" || kind == "active") &&
           ReadNumbers(in, {&prism.x, &prism.y, &prism.z});
      // The type is optional: at the end of the line the extraction fails without touching
      // targetType, which stays -1.
      if (ok && in >> prism.targetType) ok = IsMeasuredTargetType(prism.targetType);
      prism.active = kind == "active";
      if (ok) s.prisms.push_back(prism);
    } else if (key == "waypoint") {
      TsWaypoint point;
      point.cue = std::move(pendingCue);
      // A moved-from string has no specified content, and a leftover cue would make the next prism
      // or cue line fail.
      pendingCue.clear();
      // Times must rise strictly along a path, except that a cue restarts the clock: after 1000, a
      // plain waypoint at 1000 is refused, but one with a cue may be at 0.
      ok = !s.prisms.empty() && static_cast<bool>(in >> point.timeMs) && ReadNumbers(in, {&point.x, &point.y, &point.z}) &&
           (!point.cue.empty() || s.prisms.back().path.empty() || s.prisms.back().path.back().timeMs < point.timeMs);
      if (ok) s.prisms.back().path.push_back(point);
    } else if (key == "cue") {
      // The prism waits at the waypoint before the cue, so one must exist; a second cue in a row
      // would overwrite the first and is refused.
      ok = !s.prisms.empty() && !s.prisms.back().path.empty() && pendingCue.empty() && static_cast<bool>(in >> pendingCue);
    } else if (key == "plane") {
      TsPlane& p = s.plane;
      ok = ReadNumbers(in, {&p.nx, &p.ny, &p.nz, &p.d});
      const double length = std::sqrt(p.nx * p.nx + p.ny * p.ny + p.nz * p.nz);
      ok = ok && length > 0;
      // Dividing d along with the normal keeps the same plane: 0 0 2 10 becomes the normal (0, 0,
      // 1) with d 5.
      if (ok) p.nx /= length, p.ny /= length, p.nz /= length, p.d /= length, s.hasPlane = true;
    } else if (key == "window") {
      ok = ReadNumbers(in, {&s.window[0], &s.window[1], &s.window[2], &s.window[3]});
    } else if (key == "range") {
      ok = ReadNumbers(in, {&s.rangeMin, &s.rangeMax});
    } else if (key == "tilt") {
      ok = ReadNumbers(in, {&s.trunnionTilt, &s.sightingTilt});
    } else if (key == "levellimit") {
      ok = ReadNumbers(in, {&s.levelLimit});
    } else if (key == "collimation") {
      double* c = s.collimation;
      ok = ReadNumbers(in, {&c[0], &c[1], &c[2], &c[3], &c[4]});
    } else if (key == "battery") {
      int external = 0;
      ok = static_cast<bool>(in >> s.batteryLevel >> external) && s.batteryLevel >= 0 && s.batteryLevel <= 100;
      s.externalPower = external != 0;
    } else if (key == "label") {
      int label = 0;
      ok = static_cast<bool>(in >> label);
      if (ok) s.labels[label] = Rest(in);
    } else if (key == "off") {
      std::string first;
      ok = static_cast<bool>(in >> first);
      if (ok && first == "until") {
        ok = s.offUntilCue.empty() && static_cast<bool>(in >> s.offUntilCue);
      } else if (ok) {
        // The first word is already taken, so it goes back in front: off 5000 2000 gives from
        // 5000, duration 2000. Rest empties the line, so a third word must be caught here, not by
        // the leftover check below.
        std::istringstream times(first + " " + Rest(in));
        long long from = -1, duration = 0;
        ok = static_cast<bool>(times >> from >> duration) && from >= 0 && duration > 0 && !(times >> first);
        if (ok) s.offTimes.emplace_back(static_cast<std::uint64_t>(from), static_cast<std::uint64_t>(duration));
      }
    } else if (key == "service") {
      ok = static_cast<bool>(in >> s.serviceDate[0] >> s.serviceDate[1] >> s.serviceDate[2] >> s.serviceNumber);
    } else {
      return fail("unknown key \"" + key + "\"");
    }
    std::string extra;
    if (ok && key != "capability" && (in >> extra)) ok = false;
    if (!ok) return fail("cannot read \"" + line + "\"");
  }
  // The count stands at the end of the text here, so the error names the last line, not the cue's.
  if (!pendingCue.empty()) return fail("cue " + pendingCue + " without a waypoint after it");
  *scene = std::move(s);
  return true;
}

}  // namespace stationlink
