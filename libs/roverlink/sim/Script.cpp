/*
 * Reads a script's text into an RtkSimScript and answers questions about it by time.
 * ReadRtkSimScript gives each line to ReadEntry, which checks the order of points and cues as it
 * appends them; what only the end can show is checked after the loop. PathPointAt and CuedStands
 * rely on these checks: a cue has a path point before and after it, and times do not go back
 * within a leg. The queries keep no state, so the caller holds the times at which cue words were
 * heard.
 */
#include "libs/roverlink/sim/Script.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace roverlink {

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180;

bool ReadFix(const std::string& word, SimFix* fix) {
  if (word == "autonomous")
    *fix = SimFix::Autonomous;
  else if (word == "float")
    *fix = SimFix::Float;
  else if (word == "fixed")
    *fix = SimFix::Fixed;
  else
    return false;
  return true;
}

// Reads the numbers of an entry; false when one is missing or malformed or more follow.
template <typename... T>
bool Numbers(std::istringstream& in, T*... values) {
  ((in >> *values), ...);
  // The flag is tested before this read counts, because on a good line reading `rest` fails and
  // sets the same flag.
  std::string rest;
  return !in.fail() && !(in >> rest);
}

// Adds one entry to `s`. On failure `why` holds the reason, or stays empty for the caller's
// general message, and `s` may be partly written.
bool ReadEntry(const std::string& key, std::istringstream& in, RtkSimScript* s, std::string* why) {
  std::string word;
  if (key == "receiver") {
    if (!(in >> word)) return false;
    if (word == "packet")
      s->kind = SimReceiverKind::Packet;
    else if (word == "nmea")
      s->kind = SimReceiverKind::Nmea;
    else if (word == "base")
      s->kind = SimReceiverKind::Base;
    else
      return *why = "unknown receiver kind \"" + word + "\"", false;
    return true;
  }
  if (key == "model" || key == "firmware" || key == "serial") {
    std::string& text = key == "model" ? s->model : key == "firmware" ? s->firmware : s->serial;
    return static_cast<bool>(in >> text) && !(in >> word);
  }
  if (key == "projection") {
    SimSiteFrame& f = s->site;
    double lat, lon;
    if (!(in >> word) || word != "tm") return *why = "only the transverse Mercator projection (tm) is known", false;
    if (!Numbers(in, &lat, &lon, &f.scale, &f.falseEasting, &f.falseNorthing)) return false;
    f.originLatitude = lat * kDegree;
    f.centralMeridian = lon * kDegree;
    return true;
  }
  if (key == "grid") {
    SimSiteFrame& f = s->site;
    double rotation;
    if (!Numbers(in, &f.shiftEast, &f.shiftNorth, &rotation, &f.gridScale)) return false;
    f.rotation = rotation * kDegree;
    return f.gridScale > 0 || (*why = "the grid scale must be positive", false);
  }
  if (key == "geoid") {
    // Cleared first so that a second geoid line without a shift does not keep the earlier one's.
    s->site.heightShift = 0;
    in >> s->site.geoidSeparation;
    if (in.fail()) return false;
    if (in >> s->site.heightShift) return !(in >> word);
    // The shift is optional: at the line's end it is just missing, but other text there, as in
    // geoid 47.2 high, is refused.
    return in.eof();
  }
  if (key == "rate") return Numbers(in, &s->rateMs) && (s->rateMs >= 50 || (*why = "the rate is at least 50 ms", false));
  if (key == "satellites")
    return Numbers(in, &s->satellites) && ((s->satellites >= 4 && s->satellites <= 32) ||
                                           (*why = "from 4 to 32 satellites", false));
  // The RTCM messages write this number in 12 bits.
  if (key == "station") return Numbers(in, &s->stationId) && s->stationId >= 0 && s->stationId < 4096;
  if (key == "precision") {
    SimFix fix;
    if (!(in >> word) || !ReadFix(word, &fix)) return *why = "unknown fix kind", false;
    SimPrecision& p = s->precision[static_cast<int>(fix)];
    return Numbers(in, &p.horizontal, &p.vertical) && p.horizontal > 0 && p.vertical > 0;
  }
  if (key == "at") {
    SimPathPoint p;
    if (!(in >> p.ms >> p.grid.east >> p.grid.north >> p.grid.elevation >> word)) return false;
    if (!ReadFix(word, &p.fix)) return *why = "unknown fix kind \"" + word + "\"", false;
    if (in >> word) return false;
    // Times start again after a cue, so a point is compared only with those of its own leg: 0,
    // 5000, a cue, then 2000 is in order. Equal times are accepted.
    const std::size_t first = s->cues.empty() ? 0 : s->cues.back().firstPoint;
    if (s->path.size() > first && p.ms < s->path.back().ms) return *why = "path points out of time order", false;
    s->path.push_back(p);
    return true;
  }
  if (key == "start") {
    if (!(in >> word) || (word != "run" && word != "connect") || (in >> word))
      return *why = "start needs \"run\" or \"connect\"", false;
    s->startOnConnect = word == "connect";
    return true;
  }
  if (key == "cue") {
    std::string more;
    if (!(in >> word) || (in >> more)) return *why = "cue needs one word", false;
    if (s->path.empty()) return *why = "a cue needs a path point before it", false;
    for (const SimCue& c : s->cues)
      if (c.word == word) return *why = "the cue \"" + word + "\" is given twice", false;
    // Two cues in a row would share a firstPoint and leave a leg without points.
    if (!s->cues.empty() && s->cues.back().firstPoint == s->path.size())
      return *why = "a cue needs a path point after the cue before it", false;
    s->cues.push_back(SimCue{word, s->path.size()});
    return true;
  }
  if (key == "drop") {
    SimDrop d;
    return Numbers(in, &d.from, &d.duration) && d.duration > 0 && (s->drops.push_back(d), true);
  }
  return *why = "unknown entry \"" + key + "\"", false;
}

}  // namespace

bool ReadRtkSimScript(const std::string& text, RtkSimScript* script, std::string* error) {
  // Filled apart from `script`, which stays untouched when reading fails.
  RtkSimScript s;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    const std::size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    std::string key;
    // Blank and comment lines are skipped but still counted in `number`.
    if (!(in >> key)) continue;
    std::string why;
    if (!ReadEntry(key, in, &s, &why)) {
      if (error != nullptr) *error = "line " + std::to_string(number) + ": " + (why.empty() ? "malformed " + key : why);
      return false;
    }
  }
  if (s.path.empty()) {
    if (error != nullptr) *error = "no path: the script needs at least one \"at\" entry";
    return false;
  }
  // ReadEntry notices a cue without points only when another cue follows, so the last one is
  // checked here.
  if (!s.cues.empty() && s.cues.back().firstPoint == s.path.size()) {
    if (error != nullptr) *error = "the cue \"" + s.cues.back().word + "\" needs a path point after it";
    return false;
  }
  *script = std::move(s);
  return true;
}

namespace {

// Where the rover is `ms` into the path points [begin, end), walking from `from` (standing there
// until the first point's time) when there is one.
SimPathPoint LegPointAt(const std::vector<SimPathPoint>& path, std::size_t begin, std::size_t end,
                        const SimPathPoint* from, long long ms) {
  const SimPathPoint& first = path[begin];
  // Straight line from `a` to `b` with the fix of `a`: between 1000 and 3000, ms 1500 is a quarter
  // of the way. The calls below are reached only when b.ms is greater than aMs, so the divisor is
  // not zero.
  auto between = [ms](const SimPathPoint& a, long long aMs, const SimPathPoint& b) {
    const double t = static_cast<double>(ms - aMs) / static_cast<double>(b.ms - aMs);
    SimGrid g{a.grid.east + t * (b.grid.east - a.grid.east), a.grid.north + t * (b.grid.north - a.grid.north),
              a.grid.elevation + t * (b.grid.elevation - a.grid.elevation)};
    return SimPathPoint{ms, g, a.fix};
  };
  if (from == nullptr && ms <= first.ms) return SimPathPoint{ms, first.grid, first.fix};
  if (from != nullptr && ms <= 0) return SimPathPoint{ms, from->grid, from->fix};
  if (from != nullptr && ms < first.ms) return between(*from, 0, first);
  for (std::size_t i = begin; i + 1 < end; ++i) {
    // Goes on to the first point later than `ms`; of points with equal times the last one counts.
    if (ms >= path[i + 1].ms) continue;
    return between(path[i], path[i].ms, path[i + 1]);
  }
  return SimPathPoint{ms, path[end - 1].grid, path[end - 1].fix};
}

}  // namespace

SimPathPoint PathPointAt(const RtkSimScript& script, long long ms, const std::vector<long long>& heard) {
  const std::vector<SimPathPoint>& path = script.path;
  if (path.empty()) return SimPathPoint{};
  // The legs between cues, each from the moment it starts: its cue heard and the leg before walked.
  std::size_t begin = 0;
  long long legStart = 0;
  for (std::size_t k = 0; k < script.cues.size(); ++k) {
    const std::size_t next = script.cues[k].firstPoint;
    const long long walked = legStart + path[next - 1].ms;
    // The next leg starts once its word is heard and this leg is walked: with the walk done at
    // 6000, a word at 4000 starts it at 6000, one at 9000 at 9000. A missing or negative time, or
    // a start after `ms`, keeps the rover on this leg.
    if (k >= heard.size() || heard[k] < 0 || std::max(heard[k], walked) > ms) break;
    begin = next;
    legStart = std::max(heard[k], walked);
  }
  // The current leg ends where the next cue's points begin.
  const std::size_t end = [&] {
    for (const SimCue& c : script.cues)
      if (c.firstPoint > begin) return c.firstPoint;
    return path.size();
  }();
  // Points count from their leg's start, so the time is made relative for the call and set back
  // afterwards.
  SimPathPoint p = LegPointAt(path, begin, end, begin > 0 ? &path[begin - 1] : nullptr, ms - legStart);
  p.ms = ms;
  return p;
}

std::vector<SimGrid> CuedStands(const RtkSimScript& script) {
  std::vector<SimGrid> stands;
  for (const SimCue& c : script.cues) stands.push_back(script.path[c.firstPoint - 1].grid);
  if (!script.path.empty()) stands.push_back(script.path.back().grid);
  return stands;
}

bool LinkDroppedAt(const RtkSimScript& script, long long ms) {
  // The end is exclusive: a drop from 1000 lasting 500 covers 1000 to 1499.
  for (const SimDrop& d : script.drops)
    if (ms >= d.from && ms < d.from + d.duration) return true;
  return false;
}

}  // namespace roverlink
