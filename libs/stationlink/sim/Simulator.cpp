/*
 * Simulates a surveying instrument that takes numbered text requests and puts answers, events and
 * measurements into an output buffer. Receive cuts the input into lines and passes them through
 * HandleLine and HandleRequest to Execute, which answers at once or starts an operation with an
 * id. Time moves when Step is called, from Receive, Advance, Cue or SetSilent; Step turns the line
 * of sight, follows a locked prism and runs what has fallen due. Methods that take m_lock do not
 * call one another, since the mutex is not recursive; the helpers they share, such as Step,
 * SetLock and Readings, expect it to be held. The scene is copied on construction and then changed
 * by requests and by the fault methods.
 */
#include "libs/stationlink/sim/Simulator.h"
#include "libs/stationlink/sim/Targets.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "libs/stationlink/Protocol.h"
#include "platform/core/Clock.h"

namespace stationlink {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2 * kPi;
constexpr std::uint64_t kTickMs = 10;
constexpr std::uint64_t kTrackerCheckMs = 20000;
// The newer instruments' display, in pixels.
constexpr int kDisplayWidth = 96;
constexpr int kDisplayHeight = 48;
// The power-management byte of the measure-up record.
constexpr std::size_t kScratchpadPowerManagement = 250;

// Brings an angle into [0, 2 pi). The last test is needed because adding 2 pi to a tiny negative
// value such as -1e-20 rounds to 2 pi itself, which is returned as 0.
double Normalize(double a) {
  a = std::fmod(a, kTwoPi);
  if (a < 0) a += kTwoPi;
  return a >= kTwoPi ? 0 : a;
}

// The signed shortest turn from `from` to `to` (radians).
double Difference(double from, double to) {
  // From 6.1 to 0.1 the plain difference is -6.0, which normalizes to 0.283, a short turn forward
  // through north. From 0.1 to 6.1 it is 6.0, more than pi, and becomes -0.283.
  double d = Normalize(to - from);
  return d > kPi ? d - kTwoPi : d;
}

// Moves one axis by at most maxStep and returns `to` itself on arrival, not a rounded sum. Step
// relies on that when it compares the pointing with the target by ==.
double MoveToward(double from, double to, double maxStep, bool circular) {
  const double d = circular ? Difference(from, to) : to - from;
  // The margin absorbs the rounding of many small steps, so a turn ends on the tick it reaches.
  if (std::fabs(d) <= maxStep * (1 + 1e-9)) return to;
  const double moved = from + (d > 0 ? maxStep : -maxStep);
  return circular ? Normalize(moved) : moved;
}

// Direction (azimuth clockwise from north, zenith angle) and distance of a point.
void Direction(double x, double y, double z, double* azimuth, double* zenith, double* distance) {
  *azimuth = Normalize(std::atan2(x, y));
  *zenith = std::atan2(std::hypot(x, y), z);
  if (distance) *distance = std::sqrt(x * x + y * y + z * z);
}

// The angle between two directions, from the cross and dot products of their unit vectors. With
// atan2 it stays accurate for the tiny angles compared with the beam width, where an arc cosine
// would lose digits, and it holds near the zenith, where a large azimuth difference is a small
// angle.
double Separation(double az1, double zen1, double az2, double zen2) {
  const double a[3] = {std::sin(zen1) * std::sin(az1), std::sin(zen1) * std::cos(az1), std::cos(zen1)};
  const double b[3] = {std::sin(zen2) * std::sin(az2), std::sin(zen2) * std::cos(az2), std::cos(zen2)};
  const double cross = std::hypot(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
  return std::atan2(cross, a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
}

// Writes little-endian, so 10 becomes 0A 00 00 00. Going through unsigned makes the shifts well
// defined for negative values. The offset is not checked: the vector must already reach offset +
// 4.
void PutInt32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value) {
  const std::uint32_t v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Values the SET command takes: the count of fields, whether newer instruments only, the
// capability the instrument needs (0 none).
struct ValueRule {
  const char* name;
  std::size_t fields;
  bool newerOnly;
  int capability;
};
// SetValue refuses a name that is not in this table, even one that GetValue answers, such as LOCK
// or PRESSURE. The field count is exact, so RANGE needs both its limits in one request.
constexpr ValueRule kValueRules[] = {
    {"EDM", 1, false, 0},     {"DR", 1, false, 4},      {"LASER", 1, false, 4},    {"SERVO", 1, false, 3},
    {"VISTREL", 1, false, 0}, {"WEAK", 1, false, 4},    {"VOLUME", 1, false, 0},   {"RETICLE", 1, false, 0},
    {"PPM", 1, false, 0},     {"STDDEV", 1, false, 0},  {"RANGE", 2, false, 0},    {"WINDOW", 4, false, 0},
    {"TARGET", 2, false, 0},  {"LOSTSCAN", 1, false, 0}, {"LIMRANGE", 1, false, 27}, {"KNOB", 1, false, 0},
    {"STARTUP", 1, true, 0},  {"STANDBY", 1, true, 0},  {"KRXMODE", 1, true, 0},   {"KRXRATE", 1, true, 0},
    {"INSTRID", 1, true, 0},  {"HAADJ", 1, false, 0},   {"CIRCLE", 2, false, 0},   {"COMP", 1, false, 0},
    {"EXTBAT", 3, false, 24},
};

// Returns null for a name without a rule. GetValue accepts that for values that can be read but
// not set, while SetValue refuses the request.
const ValueRule* FindRule(const std::string& name) {
  for (const ValueRule& rule : kValueRules)
    if (name == rule.name) return &rule;
  return nullptr;
}

}  // namespace

// One running activity. A shot, a search and a tracker check run once when `due` is reached;
// tracking, angles and level repeat with `period`; turn, step and rate leave `due` at 0 and are
// moved by Step in each round.
struct CTsSimulator::Operation {
  enum Kind { kShot, kTrack, kAngles, kLevel, kTurn, kStep, kRate, kSearch, kTrackerCheck };
  Kind kind = kShot;
  int id = 0;
  std::uint64_t due = 0;
  std::uint64_t period = 0;
  // The line of sight to reach, as scene azimuth and zenith angle, not as circle readings: offsets
  // and face are already taken out.
  double targetAzimuth = 0, targetZenith = 0;
  // Radians per second, signed.
  double rateH = 0, rateV = 0;
  // Horizontal start and end, then the two vertical limits, as readings. The horizontal pair may
  // run through zero.
  double window[4] = {0, 0, 0, 0};
  // Set by EndOperation. The entry stays in m_operations until the end of a round in Step, so
  // loops over the list can end operations without invalidating their iterators.
  bool done = false;

  bool IsMotion() const { return kind == kTurn || kind == kStep || kind == kRate || kind == kSearch; }
};

// An answer held back by DelayAnswers: the complete line, and the time on the m_now scale when it
// goes out.
struct CTsSimulator::Reply {
  std::uint64_t due = 0;
  std::string line;
};

struct CTsSimulator::Target {
  double x = 0, y = 0, z = 0;
  bool reflectorless = false;
  int prism = -1;  // the scene's prism, -1 for the plane
};

// The copied scene lets requests rewrite labels and collimation without touching the caller's
// object. Seeding the generator from the scene makes the noise repeatable for the same sequence of
// shots.
CTsSimulator::CTsSimulator(const TsScene& scene) : m_scene(scene), m_random(scene.seed) {
  m_start = m_now = marvek::CurrentClock().MonotonicMs();
  m_nextHeartbeat = m_start + 1000;
  m_wasOutOfLevel = OutOfLevel();
  // try_emplace keeps a label that the scene has already set, so these are only defaults.
  m_scene.labels.try_emplace(102, "0.0000");
  m_scene.labels.try_emplace(7, "0");
  const TsScene& s = m_scene;
  // Matches and FindTarget read TARGET and DR with at(), which throws for a missing name, and
  // other methods index the fields of RANGE, WINDOW, LIMRANGE, LOSTSCAN and KRXRATE directly.
  // Those names must stay here with at least these field counts.
  m_values = {
      {"EDM", {"0"}},      {"DR", {"0"}},       {"LASER", {"0"}},   {"SERVO", {"0"}},
      {"VISTREL", {"0"}},  {"WEAK", {"0"}},     {"VOLUME", {"0"}},  {"RETICLE", {"0"}},
      {"PPM", {"0"}},      {"STDDEV", {"0"}},   {"TARGET", {"0", "0"}},
      {"RANGE", {FormatNumber(s.rangeMin), FormatNumber(s.rangeMax)}},
      {"WINDOW", {FormatNumber(s.window[0]), FormatNumber(s.window[1]), FormatNumber(s.window[2]), FormatNumber(s.window[3])}},
      {"LOSTSCAN", {"3000"}}, {"LIMRANGE", {"300"}}, {"KNOB", {"0"}}, {"STARTUP", {"1"}}, {"STANDBY", {"0"}},
      {"KRXMODE", {"0"}},  {"KRXRATE", {"10"}}, {"INSTRID", {""}},  {"EXTBAT", {"0", "0", "0"}},
  };
  m_records["SCRATCH"].assign(kScratchpadSize, 0);
  // The power-management byte: instruments that keep the start-up modes 2 and 3 set it.
  if (s.profile.capabilities.count(29)) m_records["SCRATCH"][kScratchpadPowerManagement] = 1;
  // One bit per pixel, 96 x 48 / 8 = 576 bytes. Drawing goes to the canvas, and the shown picture
  // changes when DISP UPD copies the canvas over it.
  m_displayCanvas.assign(kDisplayWidth * kDisplayHeight / 8, 0);
  m_displayShown = m_displayCanvas;
  // Little-endian 32-bit fields: a 2 at offset 0, the numbers 1 to 10 at offsets 4 to 40, and the
  // count at offset 44, where WREC checks it.
  std::vector<std::uint8_t>& list = m_records["NETLIST"];
  list.assign(kRadioNetworkListSize, 0);
  PutInt32(list, 0, 2);
  for (int i = 0; i < 10; ++i) PutInt32(list, 4 + 4 * i, i + 1);
  PutInt32(list, 44, 10);
}

CTsSimulator::~CTsSimulator() = default;

// --- Input and output ---

void CTsSimulator::Receive(const void* data, std::size_t size) {
  std::lock_guard<std::mutex> guard(m_lock);
  // Time is brought up to date before the bytes are read, so that a request meets the pointing,
  // lock and prism positions of its own moment, and events that were due earlier come out ahead of
  // its answer.
  Step(marvek::CurrentClock().MonotonicMs());
  // Zero stands for "nothing heard yet", so a clock that reads 0 is stored as 1. The scene's off
  // times count from this moment, which an empty read does not set.
  if (m_firstHeard == 0 && size > 0) m_firstHeard = std::max<std::uint64_t>(m_now, 1);
  m_reader.Feed(data, size);
  for (std::string body; m_reader.Next(&body);) {
    // A silent instrument does not carry out the request either: it is noted in the transcript and
    // dropped, so speaking again does not bring a late answer to it.
    if (m_silent) {
      Note("fault: silent, ignored " + body);
      continue;
    }
    if (SwitchedOff()) {
      Note("off, ignored " + body);
      continue;
    }
    HandleLine(body);
  }
}

// Lets time pass without input. Streams, heartbeats, delayed answers and motions need such calls,
// as nothing here runs on a thread of its own.
void CTsSimulator::Advance() {
  std::lock_guard<std::mutex> guard(m_lock);
  Step(marvek::CurrentClock().MonotonicMs());
}

// Hands the collected output over once and leaves the buffer empty. It does not move time, so what
// has become due since the last step appears after the next Advance or Receive.
std::string CTsSimulator::TakeOutput() {
  std::lock_guard<std::mutex> guard(m_lock);
  std::string out;
  out.swap(m_output);
  return out;
}

std::vector<std::string> CTsSimulator::Transcript() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_transcript;
}

// Returns true when the scene waits for the word and hears it for the first time. An empty,
// unknown or repeated word returns false, and a repeat keeps the time first recorded.
bool CTsSimulator::Cue(const std::string& word) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (word.empty() || m_cuesHeard.count(word)) return false;
  bool waits = word == m_scene.offUntilCue;
  for (const TsPrism& prism : m_scene.prisms)
    for (const TsWaypoint& point : prism.path) waits = waits || point.cue == word;
  if (!waits) return false;
  // The time before the cue is played out first, with the cue still unheard. This also makes m_now
  // the cue's own time, from which the waypoints after it are counted.
  Step(marvek::CurrentClock().MonotonicMs());
  m_cuesHeard[word] = m_now;
  if (word == m_scene.offUntilCue) {
    // While the instrument is off its heartbeats are dropped in SendLine though their schedule
    // runs on. Switching on restarts the schedule, with the first one a full second later.
    m_nextHeartbeat = m_now + 1000;
    Note("cue " + word + ": switched on");
  } else {
    Note("cue " + word);
  }
  return true;
}

void CTsSimulator::Note(const std::string& text) { m_transcript.push_back(text); }

void CTsSimulator::Send(const CTsLineBuilder& line) { SendLine(line.Line()); }

// Off until the scene's cue is heard, and off again during the listed times after the first
// received bytes. An entry {5000, 2000} covers 5000 to 6999 ms. Subtracting `from` after the
// comparison avoids a sum that could overflow.
bool CTsSimulator::SwitchedOff() const {
  if (!m_scene.offUntilCue.empty() && !m_cuesHeard.count(m_scene.offUntilCue)) return true;
  if (m_firstHeard == 0) return false;
  const std::uint64_t t = m_now - m_firstHeard;
  for (const auto& [from, duration] : m_scene.offTimes)
    if (t >= from && t - from < duration) return true;
  return false;
}

// Lines built here go out through this method, delayed answers included, so one that falls due
// while the instrument is silent or off is lost and not sent later. Such a line does not use up a
// pending checksum fault.
void CTsSimulator::SendLine(std::string line) {
  if (m_silent || SwitchedOff()) return;
  if (m_corrupt > 0) {
    --m_corrupt;
    // The star stands five characters before the end of the line, followed by the checksum and the
    // line end. Turning a '0' into '1' and another digit into '0' guarantees that the first
    // checksum digit differs.
    const std::size_t star = line.size() - 5;
    line[star + 1] = line[star + 1] == '0' ? '1' : '0';
    Note("fault: bad checksum on " + line.substr(1, star - 1));
  }
  m_output += line;
}

// --- Requests ---

void CTsSimulator::HandleLine(const std::string& body) {
  // Recorded before parsing, so the transcript also holds lines that get no answer.
  m_transcript.push_back(body);
  TsMessage message;
  long long number = 0;
  if (!ParseMessage(body, &message) || message.kind != 'Q' || message.fields.size() < 2 ||
      !ParseInt(message.fields[0], &number) || number < 1 || number > 65535)
    return;  // nothing to answer without a request number
  // The arguments are views, not copies: what must outlive this request has to be copied into
  // strings, as SetValue does.
  const std::vector<std::string_view> args(message.fields.begin() + 2, message.fields.end());
  HandleRequest(static_cast<long>(number), std::string(message.fields[1]), args);
}

// Builds one answer from the request number, the error code and, on success, the values. A planned
// refusal takes the place of Execute, so the refused command has no effect.
void CTsSimulator::HandleRequest(long number, const std::string& command, const std::vector<std::string_view>& args) {
  std::vector<std::string> values;
  int error = kErrNone;
  auto refusal = m_refusals.find(command);
  CTsLineBuilder answer('A');
  answer.Int(number);
  if (refusal != m_refusals.end() && refusal->second.second > 0) {
    error = refusal->second.first;
    // Counts down the planned refusals. With a count of 2 the first request leaves 1, the second
    // leaves 0 and removes the entry, and the third is executed.
    if (--refusal->second.second == 0) m_refusals.erase(refusal);
    Note("fault: refused " + command + " with " + std::to_string(error));
    answer.Int(error);
  } else {
    // The values are collected in a builder of their own because the error code, known only after
    // Execute returns, must stand before them. Dropping the first two characters removes that
    // builder's own kind letter and separator. On an error, values already added are discarded.
    CTsLineBuilder result('A');
    error = Execute(command, args, &result);
    answer.Int(error);
    if (error == kErrNone && result.Body().size() > 1) answer.Raw(std::string_view(result.Body()).substr(2));
  }
  // The delay holds back the answer, not the command: by now Execute has taken effect, and events
  // it caused may already be in the output. The entry is not used up, but applies until
  // DelayAnswers clears it with 0.
  auto delay = m_delays.find(command);
  if (delay == m_delays.end()) {
    Send(answer);
  } else if (delay->second < 0) {
    Note("fault: never answered " + std::to_string(number));
  } else {
    Note("fault: answer of " + std::to_string(number) + " delayed " + std::to_string(delay->second) + " ms");
    m_replies.push_back(Reply{m_now + static_cast<std::uint64_t>(delay->second), answer.Line()});
  }
  // A newer instrument streams where it points, prism or not: its first reading follows its
  // identification, so that a connection knows its angles before any motion or shot.
  if (command == "ID" && error == kErrNone) SendRunningReading();
}

// Carries out one command, appends its result fields to `answer` and returns an error code. Events
// caused on the way go straight to the output, so the end of a cancelled motion, for example,
// precedes the answer to the TURNTO that cancelled it.
int CTsSimulator::Execute(const std::string& command, const std::vector<std::string_view>& args, CTsLineBuilder* answer) {
  const TsScene& s = m_scene;
  const bool newer = s.profile.newer;
  auto has = [&s](int capability) { return s.profile.capabilities.count(capability) != 0; };
  if (command == "ID") {
    std::string caps;
    for (int c : s.profile.capabilities) caps += (caps.empty() ? "" : ";") + std::to_string(c);
    answer->Text(s.profile.model).Raw(newer ? "N" : "L").Text(s.serialNumber).Text(s.firmware).Text(s.radioFirmware);
    // The capabilities form a single field, joined with semicolons: 1, 3 and 6 give "1;3;6". An
    // older instrument sends the null value in place of its reference.
    answer->Text(s.btName).Raw(caps).Number(newer ? s.ppmReference : kNullValue);
    return kErrNone;
  }
  if (command == "RG" || command == "WG") {
    if (newer) return kErrNotSupported;
    if (args.size() != 1) return kErrBadArguments;
    int label = 0;
    if (command == "RG") {
      if (!ParseInt(args[0], &label) || !s.labels.count(label)) return kErrBadArguments;
      answer->Text(s.labels.at(label));
      return kErrNone;
    }
    // WG takes one argument of the form label=text, split at the first equals sign: "7=0" stores
    // "0" under label 7. It may create a label, while RG refuses one that does not exist.
    const std::size_t equals = args[0].find('=');
    std::string value;
    if (equals == std::string_view::npos || !ParseInt(args[0].substr(0, equals), &label) ||
        !UnescapeText(args[0].substr(equals + 1), &value))
      return kErrBadArguments;
    m_scene.labels[label] = value;
    return kErrNone;
  }
  if (command == "GET") return args.size() == 1 ? GetValue(std::string(args[0]), answer) : kErrBadArguments;
  if (command == "SET") {
    if (args.empty()) return kErrBadArguments;
    return SetValue(std::string(args[0]), std::vector<std::string_view>(args.begin() + 1, args.end()));
  }
  if (command == "RREC" || command == "WREC") {
    if (!newer) return kErrNotSupported;
    // The name is looked up before operator[] is used, which would otherwise create an empty
    // record for an unknown name.
    if (args.empty() || !m_records.count(std::string(args[0]))) return kErrBadArguments;
    std::vector<std::uint8_t>& record = m_records[std::string(args[0])];
    if (command == "RREC") {
      if (args.size() != 1) return kErrBadArguments;
      answer->Payload(record.data(), record.size());
      return kErrNone;
    }
    std::vector<std::uint8_t> bytes;
    if (args.size() != 2 || !DecodePayload(args[1], record.size(), record.size(), &bytes)) return kErrBadArguments;
    // Read as PutInt32 writes it, low byte first. The top byte is widened to unsigned before its
    // shift by 24, which could overflow an int; FF FF FF FF then reads as -1 and is refused.
    if (args[0] == "NETLIST") {
      // The count of networks: 0 to 10.
      const std::int32_t count = static_cast<std::int32_t>(bytes[44] | bytes[45] << 8 | bytes[46] << 16 |
                                                           static_cast<std::uint32_t>(bytes[47]) << 24);
      if (count < 0 || count > 10) return kErrBadArguments;
    }
    // The record is replaced as a whole and only after the checks, so a refused write leaves the
    // old content.
    record = std::move(bytes);
    return kErrNone;
  }
  if (command == "SVC") {
    // Today's date in; the date of the next service and its number out.
    int today[3];
    // Today's date is checked for its ranges only, and does not affect the answer.
    if (args.size() != 3 || !ParseInt(args[0], &today[0]) || !ParseInt(args[1], &today[1]) ||
        !ParseInt(args[2], &today[2]) || today[1] < 1 || today[1] > 12 || today[2] < 1 || today[2] > 31)
      return kErrBadArguments;
    answer->Int(s.serviceDate[0]).Int(s.serviceDate[1]).Int(s.serviceDate[2]).Int(s.serviceNumber);
    return kErrNone;
  }
  if (command == "DISP") {
    if (!newer) return kErrNotSupported;
    if (args.empty()) return kErrBadArguments;
    int x = 0, y = 0, w = 0, h = 0;
    if (args[0] == "CLR" && args.size() == 1) {
      // Texts are listed and cleared at once, without waiting for UPD. The cleared canvas, in
      // contrast, reaches DisplayPicture with the next UPD.
      m_displayTexts.clear();
      std::fill(m_displayCanvas.begin(), m_displayCanvas.end(), 0);
    } else if (args[0] == "UPD" && args.size() == 1) {
      m_displayShown = m_displayCanvas;
      Send(CTsLineBuilder('D').Int(kItemDisplay));
    } else if (args[0] == "TXT" && args.size() == 4) {
      std::string text;
      if (!ParseInt(args[1], &x) || !ParseInt(args[2], &y) || !UnescapeText(args[3], &text) || x < 0 ||
          x >= kDisplayWidth || y < 0 || y >= kDisplayHeight)
        return kErrBadArguments;
      m_displayTexts.push_back(DisplayText{x, y, text});
    } else if (args[0] == "BMP" && args.size() == 6) {
      // A w x h picture in bands of eight rows: pixel (i, j) is bit j mod 8 of byte (j div 8) w + i.
      std::vector<std::uint8_t> bytes;
      // Comparing w with kDisplayWidth - x, once x is known not to be negative, avoids a sum x + w
      // that could overflow. An x beyond the display makes the right side zero or negative and
      // fails as well.
      if (!ParseInt(args[1], &x) || !ParseInt(args[2], &y) || !ParseInt(args[3], &w) || !ParseInt(args[4], &h) ||
          w <= 0 || h <= 0 || x < 0 || y < 0 || w > kDisplayWidth - x || h > kDisplayHeight - y)
        return kErrBadArguments;
      // Heights are rounded up to whole bands: a picture 20 wide and 10 high has 2 bands and takes
      // 40 bytes.
      const std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>((h + 7) / 8);
      if (!DecodePayload(args[5], size, size, &bytes)) return kErrBadArguments;
      for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
          const bool dark = (bytes[static_cast<std::size_t>(j / 8 * w + i)] >> (j % 8)) & 1;
          // The picture may start at a row that is not a multiple of eight, so the canvas band and
          // bit are worked out anew for each pixel. Column 5, row 13 falls in byte 1 x 96 + 5 =
          // 101, bit 5.
          std::uint8_t& target = m_displayCanvas[static_cast<std::size_t>((y + j) / 8 * kDisplayWidth + x + i)];
          const std::uint8_t bit = static_cast<std::uint8_t>(1u << ((y + j) % 8));
          // Light pixels clear the canvas too, so a picture replaces what lay under it.
          target = dark ? target | bit : target & ~bit;
        }
      }
    } else {
      return kErrBadArguments;
    }
    return kErrNone;
  }
  if (command == "BATT") {
    answer->Flag(s.externalPower).Int(s.batteryLevel);
    return kErrNone;
  }
  if (command == "TILT") {
    answer->Number(s.trunnionTilt).Number(s.sightingTilt);
    return kErrNone;
  }
  if (command == "COLL") {
    for (double value : s.collimation) answer->Number(value);
    return kErrNone;
  }
  if (command == "WCOLL" || command == "WTILT") {
    double values[2] = {0, 0};
    // The two commands share the parsing but not the target: WCOLL writes collimation values 0 and
    // 1, WTILT value 2. Nothing is stored until the arguments have passed, so a bad second value
    // leaves the first unchanged.
    const std::size_t count = command == "WCOLL" ? 2 : 1;
    if (args.size() != count) return kErrBadArguments;
    for (std::size_t i = 0; i < count; ++i)
      if (!ParseNumber(args[i], &values[i]) || values[i] == kNullValue) return kErrBadArguments;
    if (count == 2) {
      m_scene.collimation[0] = values[0];
      m_scene.collimation[1] = values[1];
    } else {
      m_scene.collimation[2] = values[0];
    }
    return kErrNone;
  }
  if (command == "CAL") {
    if (!newer) return kErrNotSupported;
    if (args.empty()) return kErrBadArguments;
    if (args[0] == "START") {
      int type = 0;
      if (args.size() != 2 || !ParseInt(args[1], &type) || type < 0 || type > 2) return kErrBadArguments;
      if (type == 2 && !has(1)) return kErrNotSupported;
      // START also works during a calibration, which it replaces, with the count of pointings back
      // at zero.
      m_calibrationType = type;
      m_calibrationPointings = 0;
      return kErrNone;
    }
    // A negative type means that no calibration is running. From here on POINT counts pointings,
    // RESULT and STORE need at least two of them, and STORE and CANCEL end the calibration. The
    // results are the scene's collimation values and do not depend on the pointings.
    if (m_calibrationType < 0) return kErrCheckFailed;
    if (args[0] == "POINT") {
      ++m_calibrationPointings;
      return kErrNone;
    }
    if (args[0] == "RESULT") {
      if (m_calibrationPointings < 2) return kErrCheckFailed;
      const double* c = s.collimation;
      if (m_calibrationType == 2)
        answer->Number(c[3]).Number(c[4]).Number(0);
      else
        answer->Number(c[0]).Number(c[1]).Number(c[2]);
      return kErrNone;
    }
    if (args[0] == "STORE" || args[0] == "CANCEL") {
      if (args[0] == "STORE" && m_calibrationPointings < 2) return kErrCheckFailed;
      m_calibrationType = -1;
      m_calibrationPointings = 0;
      return kErrNone;
    }
    return kErrBadArguments;
  }
  if (command == "STOP") {
    int id = 0;
    if (args.size() != 1 || !ParseInt(args[0], &id)) return kErrBadArguments;
    // An operation already ended may still be in the list until the next step, so it is skipped:
    // stopping the same id twice gives kErrBadArguments the second time.
    for (auto& op : m_operations)
      if (op->id == id && !op->done) {
        EndOperation(*op, false, false);
        return kErrNone;
      }
    return kErrBadArguments;
  }
  if (command == "FLIP") {
    if (!has(3)) return kErrNotSupported;
    // The line of sight keeps its direction; the circle readings change face.
    CancelMotion();
    // Only the face flag changes; Readings does the rest. With no offsets, azimuth 1 and zenith
    // 1.5 read 1 and 1.5 on face 1, and 4.142 and 4.783 on face 2.
    m_face2 = !m_face2;
    return kErrNone;
  }
  if (command == "INIT" || command == "RADIO") {
    int channel = 0, address = 0;
    // INIT needs two whole numbers, but only RADIO limits them: channel 0 to 99 and address 0 to
    // 255.
    if (args.size() != 2 || !ParseInt(args[0], &channel) || !ParseInt(args[1], &address)) return kErrBadArguments;
    if (command == "RADIO" && (channel < 0 || channel > 99 || address < 0 || address > 255)) return kErrRadioRefused;
    return kErrNone;
  }
  if (command == "RADIOON" || command == "POWEROFF") return kErrNone;
  if (command == "RESTART") {
    // A newer instrument restarts in one of two ways: 1 and 4.
    int type = 0;
    if (!newer) return kErrNotSupported;
    if (args.size() != 1 || !ParseInt(args[0], &type) || (type != 1 && type != 4)) return kErrBadArguments;
    return kErrNone;
  }
  if (command == "ANG") {
    if (!args.empty()) return kErrBadArguments;
    double ha = 0, va = 0;
    Readings(&ha, &va);
    answer->Number(ha).Number(va);
    return kErrNone;
  }
  if (command == "MEAS" || command == "TRACK" || command == "ANGLES" || command == "LEVEL" || command == "TURNTO" ||
      command == "STEP" || command == "RATE" || command == "SEARCH" || command == "TRKCHK" || command == "SYNC")
    return StartOperation(command, args, answer);
  return kErrUnknownCommand;
}

// Names whose answer depends on the present state are worked out first; the others are read from
// m_values as they were last set.
int CTsSimulator::GetValue(const std::string& name, CTsLineBuilder* answer) {
  const TsScene& s = m_scene;
  if (name == "LOCK") {
    answer->Flag(m_lockedPrism >= 0).Int(m_lockStatus);
  } else if (name == "SIGNAL") {
    // A prism in the beam, or the locked one, counts as a signal. A hit on the plane does not.
    Target target;
    answer->Flag(FindTarget(&target) && !target.reflectorless);
  } else if (name == "PRESSURE") {
    answer->Number(1013.25);
  } else if (name == "SERVICEWARN") {
    // This name is absent from the initial values and appears when SetServiceWarning is first
    // called; until then the answer is 0.
    answer->Raw(m_values.count("SERVICEWARN") ? m_values["SERVICEWARN"][0] : "0");
  } else if (name == "TRKCHAN") {
    answer->Int(1);
  } else if (name == "LIMOUT") {
    Target target;
    double limit = 0;
    // The limit matters only while a prism is locked. The instrument stands at the origin, so the
    // length of the target's position is its distance.
    ParseNumber(m_values["LIMRANGE"][0], &limit);
    answer->Flag(m_lockedPrism >= 0 && FindTarget(&target) &&
                 std::sqrt(target.x * target.x + target.y * target.y + target.z * target.z) > limit);
  } else if (name == "TOLBY") {
    answer->Flag(false).Flag(false);
  } else if (name == "ANGACC" || name == "EDMACC") {
    if (name == "ANGACC")
      answer->Number(s.angleSigma);
    else
      answer->Number(s.distanceSigmaA).Number(s.distanceSigmaPpm);
  } else if (name == "HAADJ") {
    answer->Number(m_haAdjust);
  } else if (name == "COMP") {
    answer->Flag(m_compensator);
  } else {
    auto it = m_values.find(name);
    if (it == m_values.end()) return kErrBadArguments;
    const ValueRule* rule = FindRule(name);
    // Reading is checked for newer instruments but not for capabilities: GET LASER answers on an
    // instrument that refuses SET LASER.
    if (rule && rule->newerOnly && !s.profile.newer) return kErrNotSupported;
    for (const std::string& field : it->second) answer->Raw(field);
  }
  return kErrNone;
}

// Checks in a fixed order, which decides the error a caller sees: unknown name, unsupported value,
// field count, then the fields themselves. Nothing is stored before these have passed.
int CTsSimulator::SetValue(const std::string& name, const std::vector<std::string_view>& args) {
  const ValueRule* rule = FindRule(name);
  if (!rule) return kErrBadArguments;
  if ((rule->newerOnly && !m_scene.profile.newer) ||
      (rule->capability != 0 && !m_scene.profile.capabilities.count(rule->capability)))
    return kErrNotSupported;
  if (args.size() != rule->fields) return kErrBadArguments;
  std::vector<double> numbers;
  // INSTRID is text, so it is tested for valid escapes instead of being parsed as a number. It is
  // stored still escaped, and GET can send it back unchanged.
  if (name == "INSTRID") {
    std::string text;
    if (!UnescapeText(args[0], &text)) return kErrBadArguments;
  } else {
    for (std::string_view field : args) {
      double value = 0;
      if (!ParseNumber(field, &value)) return kErrBadArguments;
      numbers.push_back(value);
    }
    // Only the second angle of CIRCLE may be left empty.
    for (std::size_t i = 0; i < numbers.size(); ++i)
      if (numbers[i] == kNullValue && !(name == "CIRCLE" && i == 1)) return kErrBadArguments;
  }
  // Solves the formula in Readings for the offset. At azimuth 1.0 on face 1 with no adjustment,
  // CIRCLE 0 without a second value gives an offset of -1, kept as 5.283, and the circle reads 0.
  // With both values, 2.0 and 1.5, the offset grows by 0.5 whatever the pointing.
  if (name == "CIRCLE") {
    // The direction that read the second value now reads the first; without a second value, the
    // pointing now reads the first.
    if (numbers[1] == kNullValue)
      m_circleOffset = Normalize(numbers[0] - m_azimuth - m_haAdjust - (m_face2 ? kPi : 0));
    else
      m_circleOffset = Normalize(m_circleOffset + numbers[0] - numbers[1]);
    return kErrNone;
  }
  if (name == "HAADJ") {
    m_haAdjust = numbers[0];
    return kErrNone;
  }
  if (name == "COMP") {
    const bool on = numbers[0] != 0;
    // The compensator cannot be switched on while a tilt exceeds the limit; switching it off works
    // in either state. The event is sent only when the state changes.
    if (on && OutOfLevel()) return kErrOutOfLevel;
    if (on != m_compensator) Send(CTsLineBuilder('D').Int(kItemCompensator).Flag(on));
    m_compensator = on;
    return kErrNone;
  }
  // The rate becomes the divisor of the stream period in StartOperation, so values below 1 are
  // refused here.
  if (name == "KRXRATE" && (numbers[0] < 1 || numbers[0] > 100)) return kErrBadArguments;
  std::vector<std::string>& stored = m_values[name];
  // Compares the text as sent, so "1" after "1.0" counts as a change. Looking at the first field
  // suffices, since the result is used for the one-field values LASER and SERVO.
  const bool changed = stored.empty() || stored[0] != args[0];
  stored.assign(args.begin(), args.end());
  if (changed && name == "LASER") Send(CTsLineBuilder('D').Int(kItemLaser).Raw(args[0]));
  if (changed && name == "SERVO") Send(CTsLineBuilder('D').Int(kItemServo).Raw(args[0]));
  return kErrNone;
}

// --- Operations ---

int CTsSimulator::StartOperation(const std::string& command, const std::vector<std::string_view>& args,
                                 CTsLineBuilder* answer) {
  const TsScene& s = m_scene;
  auto has = [&s](int capability) { return s.profile.capabilities.count(capability) != 0; };
  // The operation is built on the side and joins the list at the very end, so a refused request
  // leaves nothing running, and CancelMotion below cannot end the motion being started.
  auto op = std::make_unique<Operation>();
  // Arguments that were not sent stay null, which lets the branches tell an omitted value from
  // zero.
  double numbers[4] = {kNullValue, kNullValue, kNullValue, kNullValue};
  if (args.size() > 4) return kErrBadArguments;
  // The synchronised stream names its sensor first.
  const std::size_t firstNumber = command == "SYNC" ? 1 : 0;
  for (std::size_t i = firstNumber; i < args.size(); ++i)
    if (!ParseNumber(args[i], &numbers[i])) return kErrBadArguments;
  double rate = 10;
  ParseNumber(m_values["KRXRATE"][0], &rate);
  // Readings per second to milliseconds: a rate of 10 gives 100 ms, a rate of 3 gives 333 ms.
  const std::uint64_t ratePeriod = static_cast<std::uint64_t>(std::lround(1000.0 / std::max(1.0, rate)));
  if (command == "MEAS") {
    if (args.size() != 1 || numbers[0] == kNullValue) return kErrBadArguments;
    // Only another unfinished shot makes the instrument busy; a running track or angle stream does
    // not.
    for (auto& other : m_operations)
      if (other->kind == Operation::kShot && !other->done) return kErrBusy;
    op->kind = Operation::kShot;
    op->due = m_now + (numbers[0] == 1 ? 100 : 1000);
  } else if (command == "TRACK") {
    const int edm = args.empty() ? 1 : static_cast<int>(numbers[0]);
    if (args.size() > 1 || (edm != 1 && edm != 2)) return kErrBadArguments;
    op->kind = Operation::kTrack;
    op->period = edm == 2 ? 1000 : ratePeriod;
  } else if (command == "SYNC") {
    if (!has(6)) return kErrNotSupported;
    std::string device;
    if (args.size() != 3 || !UnescapeText(args[0], &device) || (device != "KWZ500" && device != "LQM500") ||
        numbers[1] == kNullValue || numbers[2] == kNullValue)
      return kErrBadArguments;
    // The sensor's name is checked and then dropped: the stream runs as ordinary tracking, and
    // Shoot sends its measurements.
    op->kind = Operation::kTrack;
    op->period = ratePeriod;
  } else if (command == "ANGLES" || command == "LEVEL") {
    if (!args.empty()) return kErrBadArguments;
    op->kind = command == "ANGLES" ? Operation::kAngles : Operation::kLevel;
    op->period = command == "ANGLES" ? ratePeriod : 1000;
  } else if (command == "TURNTO" || command == "STEP") {
    if (!has(3)) return kErrNotSupported;
    if (args.size() != 2) return kErrBadArguments;
    // The present readings are the starting values, so TURNTO with one empty angle leaves that
    // circle where it is, and STEP has something to add to.
    double ha = 0, va = 0;
    Readings(&ha, &va);
    if (command == "TURNTO") {
      if (numbers[0] == kNullValue && numbers[1] == kNullValue) return kErrBadArguments;
      if (numbers[0] != kNullValue) ha = numbers[0];
      if (numbers[1] != kNullValue) va = numbers[1];
    } else {
      // Types 0 and 1 step the horizontal circle, 2 and 3 the vertical; even types subtract the
      // step and odd ones add it. Type 3 with 0.1 therefore raises the vertical reading by 0.1.
      // The comparison with the integer refuses fractions.
      const int type = static_cast<int>(numbers[0]);
      if (numbers[0] != type || type < 0 || type > 3 || numbers[1] == kNullValue) return kErrBadArguments;
      (type < 2 ? ha : va) += (type % 2 == 0 ? -numbers[1] : numbers[1]);
    }
    ha = Normalize(ha);
    va = Normalize(va);
    // A vertical reading beyond pi is a face-2 pointing.
    const bool face2 = va > kPi;
    op->kind = command == "TURNTO" ? Operation::kTurn : Operation::kStep;
    // The inverse of Readings. A vertical reading of 4.7 lies beyond pi, so it means zenith 2 pi -
    // 4.7 = 1.583 on face 2, and half a turn is taken off the horizontal reading.
    op->targetZenith = face2 ? kTwoPi - va : va;
    op->targetAzimuth = Normalize(ha - m_circleOffset - m_haAdjust - (face2 ? kPi : 0));
    // The old motion ends before the face changes, because its last running reading must still be
    // given in the old face.
    CancelMotion();
    SetLock(-1);
    m_face2 = face2;
  } else if (command == "RATE") {
    if (!has(3)) return kErrNotSupported;
    if (args.size() != 3) return kErrBadArguments;
    if (s.profile.newer && (std::fabs(numbers[0]) > 100 || std::fabs(numbers[1]) > 100 || numbers[2] < 1 || numbers[2] > 100))
      return kErrBadArguments;
    CancelMotion();
    SetLock(-1);
    op->kind = Operation::kRate;
    // Rates are percentages of the turn speed: 50 at a turn speed of 2 gives 1 radian per second.
    // The motion has no due time and runs until STOP, FLIP or another motion ends it.
    op->rateH = numbers[0] / 100 * s.turnSpeed;
    op->rateV = numbers[1] / 100 * s.turnSpeed;
  } else if (command == "SEARCH") {
    if (!has(1)) return kErrNotSupported;
    if (!args.empty() && args.size() != 4) return kErrBadArguments;
    double window[4];
    for (int i = 0; i < 4; ++i) ParseNumber(m_values["WINDOW"][i], &window[i]);
    // Normalizing lets the window run through zero: from 6.2 to 0.1 it is 0.183 wide. The vertical
    // limits may come in either order.
    const double width = Normalize(window[1] - window[0]);
    const double height = std::fabs(window[3] - window[2]);
    if (!args.empty()) {
      if (numbers[0] == kNullValue || numbers[1] == kNullValue) return kErrBadArguments;
      // A search with arguments takes only its size from the stored window and centres it on the
      // angles given.
      window[0] = numbers[0] - width / 2;
      window[1] = numbers[0] + width / 2;
      window[2] = numbers[1] - height / 2;
      window[3] = numbers[1] + height / 2;
    }
    // The time to sweep width plus height at the turn speed: 0.4 and 0.1 at 1 radian per second
    // take 500 ms. A positive fourth argument shortens it, in milliseconds, but cannot lengthen
    // it.
    std::uint64_t duration = static_cast<std::uint64_t>(std::ceil(1000 * (width + height) / s.turnSpeed));
    if (!args.empty() && numbers[3] != kNullValue && numbers[3] > 0)
      duration = std::min<std::uint64_t>(duration, static_cast<std::uint64_t>(numbers[3]));
    CancelMotion();
    SetLock(-1);
    op->kind = Operation::kSearch;
    // The window is examined once, when this time is reached, so prisms count where they stand at
    // the end of the search.
    op->due = m_now + duration;
    std::copy(window, window + 4, op->window);
  } else {  // TRKCHK
    if (s.profile.newer || !has(1)) return kErrNotSupported;
    if (!args.empty()) return kErrBadArguments;
    op->kind = Operation::kTrackerCheck;
    op->due = m_now + kTrackerCheckMs;
  }
  // A stream sends its first reading one period after the start, not at once.
  if (op->period != 0) op->due = m_now + op->period;
  op->id = m_nextOperation++;
  answer->Int(op->id);
  m_operations.push_back(std::move(op));
  return kErrNone;
}

// Ends an operation exactly once: the `done` test keeps a second call from sending another end
// line. It does not remove the entry, because its callers are still walking the list.
void CTsSimulator::EndOperation(Operation& op, bool success, bool found) {
  if (op.done) return;
  op.done = true;
  if (op.IsMotion()) SendRunningReading();  // the reading where the motion ended comes first
  Send(CTsLineBuilder('E').Int(op.id).Flag(success).Flag(found));
}

void CTsSimulator::CancelMotion() {
  for (auto& op : m_operations)
    if (op->IsMotion() && !op->done) EndOperation(*op, false, false);
}

// Runs an operation that has fallen due. Single operations end and return; streams break out of
// the switch to be scheduled again.
void CTsSimulator::RunOperation(Operation& op, std::uint64_t now) {
  double ha = 0, va = 0;
  switch (op.kind) {
    case Operation::kShot:
      EndOperation(op, Shoot(op.id), false);
      return;
    case Operation::kTrack:
      // Without a target no measurement is sent, yet the stream goes on and may find one at its
      // next turn.
      Shoot(op.id);
      break;
    case Operation::kAngles:
      Readings(&ha, &va);
      Send(CTsLineBuilder('M').Int(op.id).Raw("A").Number(ha).Number(va).Int(static_cast<long long>(now - m_start)));
      break;
    case Operation::kLevel:
      Send(CTsLineBuilder('M').Int(op.id).Raw("L").Number(m_scene.trunnionTilt).Number(m_scene.sightingTilt).Int(
          static_cast<long long>(now - m_start)));
      break;
    case Operation::kSearch: {
      // Of the prisms in the window, the one nearest the window's centre by angle, as the
      // instrument's search finds it: a prism farther off beside the line of sight is not taken
      // for a nearer one at the window's edge.
      const int found = [&] {
        int best = -1;
        double bestSeparation = 0;
        const double width = Normalize(op.window[1] - op.window[0]);
        const double top = std::min(op.window[2], op.window[3]);
        const double bottom = std::max(op.window[2], op.window[3]);
        const double centreReading = Normalize(op.window[0] + width / 2);
        const double centreZenith = (top + bottom) / 2;
        for (std::size_t i = 0; i < m_scene.prisms.size(); ++i) {
          if (!Matches(m_scene.prisms[i])) continue;
          double x, y, z, az, zen, sd;
          PrismAt(i, now, &x, &y, &z);
          Direction(x, y, z, &az, &zen, &sd);
          const double reading = Normalize(az + Offset());
          // Measured from the window's start, so windows through zero work: from 6.2 to 0.1, a
          // reading of 0.05 lies 0.133 inside the 0.183 width, while 6.1 normalizes to 6.183 and
          // is left out.
          if (Normalize(reading - op.window[0]) > width || zen < top || zen > bottom) continue;
          double rangeMin = 0, rangeMax = 0;
          ParseNumber(m_values["RANGE"][0], &rangeMin);
          ParseNumber(m_values["RANGE"][1], &rangeMax);
          // An upper range limit of 0 means no limit.
          if (sd < rangeMin || (rangeMax > 0 && sd > rangeMax)) continue;
          const double separation = Separation(reading, zen, centreReading, centreZenith);
          if (best < 0 || separation < bestSeparation) best = static_cast<int>(i), bestSeparation = separation;
        }
        return best;
      }();
      // The lock comes before the end, so the running reading sent by EndOperation already points
      // at the prism. A search that finds nothing still succeeds, with the second flag telling
      // that nothing was found.
      if (found >= 0) SetLock(found);
      EndOperation(op, true, found >= 0);
      return;
    }
    case Operation::kTrackerCheck:
      EndOperation(op, true, false);
      return;
    default:
      return;
  }
  // Counted from the planned time rather than from now, so a stream keeps its rhythm without
  // drift.
  op.due += op.period;
}

// Plays time forward in short rounds up to `now`. A round ends after 10 ms or at the next
// heartbeat, due operation or delayed answer, whichever is first: at 1000 with an operation due at
// 1004, it lasts 4 ms. Things thus happen at their own time even when Step is called rarely.
void CTsSimulator::Step(std::uint64_t now) {
  while (m_now < now) {
    std::uint64_t next = std::min(now, m_now + kTickMs);
    next = std::min(next, m_nextHeartbeat);
    for (auto& op : m_operations)
      if (!op->done && op->due > m_now && op->due != 0) next = std::min(next, op->due);
    // An answer already overdue is treated as due one millisecond ahead, so that the round still
    // has a length and the loop goes on.
    for (const Reply& reply : m_replies) next = std::min(next, std::max(reply.due, m_now + 1));
    const double dt = static_cast<double>(next - m_now) / 1000.0;
    // Set before anything moves, because PrismAt, Readings and the time stamps below refer to the
    // end of the round.
    m_now = next;

    bool moving = false;
    const double maxStep = m_scene.turnSpeed * dt;
    for (auto& op : m_operations) {
      if (op->done) continue;
      if (op->kind == Operation::kTurn || op->kind == Operation::kStep) {
        moving = true;
        // Both axes turn at the same time, each at full speed, so the longer turn decides when the
        // motion ends. The zenith angle is not circular and takes the direct way.
        m_azimuth = MoveToward(m_azimuth, op->targetAzimuth, maxStep, true);
        m_zenith = MoveToward(m_zenith, op->targetZenith, maxStep, false);
        if (m_azimuth == op->targetAzimuth && m_zenith == op->targetZenith) {
          if (op->kind == Operation::kStep) Send(CTsLineBuilder('D').Int(kItemStepDone));
          EndOperation(*op, true, false);
        }
      } else if (op->kind == Operation::kRate) {
        moving = true;
        m_azimuth = Normalize(m_azimuth + op->rateH * dt);
        // A constant rate stops at the zenith or nadir instead of running over it, though the
        // operation itself continues.
        m_zenith = std::clamp(m_zenith + op->rateV * dt, 0.0, kPi);
      }
    }
    // A motion in progress has the servos to itself; a lock is followed only when nothing else
    // turns the instrument.
    if (!moving && m_lockedPrism >= 0) Follow(dt);
    // Status 2 is the scan after a lost lock. The line of sight stays where the prism was lost,
    // and a return into the beam locks again. The beam is tested before the time limit, so a prism
    // there at the last moment is still taken; after the limit the status becomes 3.
    if (m_lockStatus == 2) {
      double x, y, z, az, zen;
      PrismAt(static_cast<std::size_t>(m_lostPrism), m_now, &x, &y, &z);
      Direction(x, y, z, &az, &zen, nullptr);
      if (Separation(m_azimuth, m_zenith, az, zen) <= m_scene.beamHalfWidth)
        SetLock(m_lostPrism);
      else if (m_now >= m_scanUntil)
        m_lockStatus = 3;
    }
    for (std::size_t i = 0; i < m_operations.size(); ++i) {
      Operation& op = *m_operations[i];
      // Turns, steps and rates have `due` 0 and were handled above. Running the rest after the
      // motion makes their readings match the pointing at the due time.
      if (!op.done && op.due != 0 && op.due <= m_now) RunOperation(op, m_now);
    }
    for (auto it = m_replies.begin(); it != m_replies.end();) {
      if (it->due <= m_now) {
        SendLine(it->line);
        it = m_replies.erase(it);
      } else {
        ++it;
      }
    }
    if (m_now >= m_nextHeartbeat) {
      Send(CTsLineBuilder('H').Int(static_cast<long long>((m_now - m_start) / 1000)));
      // Advances by a fixed second, which keeps the heartbeats on their grid.
      m_nextHeartbeat += 1000;
    }
    // Ended operations are removed only here, after the last loop of the round that may hold
    // references to them.
    m_operations.erase(std::remove_if(m_operations.begin(), m_operations.end(), [](const auto& op) { return op->done; }),
                       m_operations.end());
  }
}

// --- Pointing, lock and shots ---

void CTsSimulator::SendRunningReading() {
  // Sent under operation number 0, as the reading belongs to no requested stream. An older
  // instrument sends none.
  if (!m_scene.profile.newer) return;
  double ha = 0, va = 0;
  Readings(&ha, &va);
  Send(CTsLineBuilder('M').Int(0).Raw("A").Number(ha).Number(va).Int(static_cast<long long>(m_now - m_start)));
}

double CTsSimulator::Offset() const { return m_circleOffset + m_haAdjust; }

// Decides which prisms a search accepts: with mode 0 the passive ones, whatever the id, otherwise
// only the active prism with the chosen id. FindTarget does not ask it, so a shot can hit either
// sort in the beam.
bool CTsSimulator::Matches(const TsPrism& prism) const {
  const std::vector<std::string>& target = m_values.at("TARGET");
  int id = 0, mode = 0;
  ParseInt(target[0], &id);
  ParseInt(target[1], &mode);
  return mode == 0 ? !prism.active : prism.active && prism.id == id;
}

bool CTsSimulator::OutOfLevel() const {
  return std::fabs(m_scene.trunnionTilt) > m_scene.levelLimit || std::fabs(m_scene.sightingTilt) > m_scene.levelLimit;
}

void CTsSimulator::PrismAt(std::size_t index, std::uint64_t now, double* x, double* y, double* z) const {
  const TsPrism& prism = m_scene.prisms[index];
  *x = prism.x, *y = prism.y, *z = prism.z;
  const std::vector<TsWaypoint>& path = prism.path;
  if (path.empty()) return;
  // Example: the second waypoint is reached at 1000, and the third waits for a cue with time 2000.
  // If the cue comes at 5000, the prism stands still until then, arrives at 7000 and is halfway at
  // 6000. A fourth waypoint without a cue still counts from 5000.
  const std::uint64_t t = now - m_start;
  // Times count from the start, after a cue from the cue; before the first waypoint the prism
  // stands on it, and at a waypoint whose cue is not heard yet it waits on the one before.
  std::uint64_t base = 0;
  const TsWaypoint* from = nullptr;
  std::uint64_t fromTime = 0;
  for (const TsWaypoint& to : path) {
    std::uint64_t segmentStart = fromTime;
    if (!to.cue.empty()) {
      const auto heard = m_cuesHeard.find(to.cue);
      if (heard == m_cuesHeard.end()) break;
      base = heard->second - m_start;
      // The move starts at the cue, or on reaching the previous waypoint if the cue came earlier.
      segmentStart = std::max(fromTime, base);
    }
    const std::uint64_t toTime = base + to.timeMs;
    if (!from) {
      if (t <= toTime) {
        *x = to.x, *y = to.y, *z = to.z;
        return;
      }
    } else if (t <= toTime) {
      // A segment without length would divide by zero, so it becomes a jump: the old place before
      // toTime, the new one from then on. Before the segment starts the fraction is 0.
      const double f = t <= segmentStart || toTime <= segmentStart
                           ? (t >= toTime ? 1.0 : 0.0)
                           : static_cast<double>(t - segmentStart) / static_cast<double>(toTime - segmentStart);
      *x = from->x + f * (to.x - from->x);
      *y = from->y + f * (to.y - from->y);
      *z = from->z + f * (to.z - from->z);
      return;
    }
    from = &to;
    fromTime = toTime;
  }
  *x = from ? from->x : path.front().x;
  *y = from ? from->y : path.front().y;
  *z = from ? from->z : path.front().z;
}

void CTsSimulator::SetLock(int prism) {
  // Locking points the instrument at the prism's present place at once, without a turn; -1
  // releases the lock and leaves the pointing alone.
  if (prism >= 0) {
    double x, y, z;
    PrismAt(static_cast<std::size_t>(prism), m_now, &x, &y, &z);
    double zenith = 0;
    Direction(x, y, z, &m_azimuth, &zenith, nullptr);
    m_zenith = zenith;
  }
  // The event is sent when the instrument goes between locked and unlocked. Releasing without a
  // lock, or passing from one prism to another, sends nothing.
  const bool was = m_lockedPrism >= 0;
  m_lockedPrism = prism;
  if (prism >= 0)
    m_lockStatus = 1;
  else if (was)
    m_lockStatus = 3;
  if (was != (prism >= 0)) Send(CTsLineBuilder('D').Int(kItemLockChanged).Flag(prism >= 0));
}

void CTsSimulator::Follow(double dt) {
  double x, y, z, az, zen;
  PrismAt(static_cast<std::size_t>(m_lockedPrism), m_now, &x, &y, &z);
  Direction(x, y, z, &az, &zen, nullptr);
  const double maxStep = m_scene.turnSpeed * dt;
  const double azimuth = MoveToward(m_azimuth, az, maxStep, true);
  const double zenith = MoveToward(m_zenith, zen, maxStep, false);
  // The servos may lag behind as long as the prism stays in the beam. At 1 radian per second a 10
  // ms round turns 0.01; if the prism jumps by 0.05, 0.04 remain, and a half width of 0.02 loses
  // it. The pointing is then left unchanged.
  if (Separation(azimuth, zenith, az, zen) <= m_scene.beamHalfWidth) {
    m_azimuth = azimuth;
    m_zenith = zenith;
    return;
  }
  // The prism left the beam faster than the servos could follow: scan for it where it was lost.
  m_lostPrism = m_lockedPrism;
  SetLock(-1);
  double scan = 3000;
  ParseNumber(m_values["LOSTSCAN"][0], &scan);
  // Must follow SetLock, which sets the status to 3 when it releases a lock.
  m_lockStatus = 2;
  m_scanUntil = m_now + static_cast<std::uint64_t>(std::max(0.0, scan));
}

bool CTsSimulator::FindTarget(Target* target) const {
  const double zenith = m_zenith;
  // A locked prism is the target without a test of the beam, and even when the plane is nearer.
  if (m_lockedPrism >= 0) {
    PrismAt(static_cast<std::size_t>(m_lockedPrism), m_now, &target->x, &target->y, &target->z);
    target->reflectorless = false;
    target->prism = m_lockedPrism;
    return true;
  }
  bool found = false;
  double best = 0;
  for (std::size_t i = 0; i < m_scene.prisms.size(); ++i) {
    double x, y, z, az, zen, sd;
    PrismAt(i, m_now, &x, &y, &z);
    Direction(x, y, z, &az, &zen, &sd);
    if (Separation(m_azimuth, zenith, az, zen) > m_scene.beamHalfWidth) continue;
    // Of several prisms in the beam the nearest one is hit; at equal distance the first in the
    // scene stays.
    if (!found || sd < best) {
      found = true, best = sd;
      *target = Target{x, y, z, false, static_cast<int>(i)};
    }
  }
  const bool dr = m_values.at("DR")[0] == "1";
  if (dr && m_scene.hasPlane) {
    const TsPlane& p = m_scene.plane;
    // The line of sight as a unit vector, so t below is directly the distance to the plane n . p =
    // d. Looking level to the north at a plane with ny = 1 and d = 20 gives t = 20, which wins
    // over a prism at 25.
    const double u[3] = {std::sin(zenith) * std::sin(m_azimuth), std::sin(zenith) * std::cos(m_azimuth), std::cos(zenith)};
    const double along = p.nx * u[0] + p.ny * u[1] + p.nz * u[2];
    // A line of sight parallel to the plane gets -1 and is refused together with planes behind the
    // instrument.
    const double t = along != 0 ? p.d / along : -1;
    if (t > 0 && (!found || t < best)) {
      found = true;
      *target = Target{t * u[0], t * u[1], t * u[2], true};
    }
  }
  return found;
}

// Measures the present target and sends one line; without a target it sends nothing and returns
// false. The angles are those of the target itself, not of the line of sight, which may be off by
// up to the beam width.
bool CTsSimulator::Shoot(int operation) {
  Target target;
  if (!FindTarget(&target)) return false;
  double az, zen, sd;
  Direction(target.x, target.y, target.z, &az, &zen, &sd);
  if (target.prism >= 0) {
    const int type = m_scene.prisms[static_cast<std::size_t>(target.prism)].targetType;
    // The target type replaces the true zenith angle and distance with measured ones. A negative
    // type leaves the prism's own position.
    if (type >= 0) MeasureTarget(type, zen, sd, &zen, &sd);
  }
  double ha = Normalize(az + Offset() + (m_face2 ? kPi : 0));
  double va = m_face2 ? kTwoPi - zen : zen;
  // A standard deviation of zero is outside what normal_distribution allows, so noise is skipped
  // then and the reading is exact. The draws share one generator, so their order affects the
  // values that a seed gives.
  if (m_scene.angleSigma > 0) {
    std::normal_distribution<double> angle(0, m_scene.angleSigma);
    ha = Normalize(ha + angle(m_random));
    va += angle(m_random);
  }
  // A constant part plus parts per million of the distance: 0.001 and 2 ppm at 500 give 0.002.
  const double distanceSigma = m_scene.distanceSigmaA + m_scene.distanceSigmaPpm * 1e-6 * sd;
  if (distanceSigma > 0) sd += std::normal_distribution<double>(0, distanceSigma)(m_random);
  unsigned flags = 0;
  if (m_face2) flags |= kShotFace2;
  if (m_lockedPrism >= 0) flags |= kShotLocked;
  if (target.reflectorless) flags |= kShotReflectorless;
  if (m_compensator) flags |= kShotCompensated;
  Send(CTsLineBuilder('S').Int(operation).Number(ha).Number(va).Number(sd).Int(static_cast<long long>(m_now - m_start)).Int(flags));
  // Counts shots that found a target, from single measurements and streams alike. The lock is
  // dropped after the line is sent, so the last shot is still marked as locked.
  if (m_loseLockAfter > 0 && --m_loseLockAfter == 0) {
    m_loseLockAfter = -1;
    Note("fault: lock lost after the shots");
    SetLock(-1);
  }
  return true;
}

// --- Faults ---

void CTsSimulator::LoseLockNow() {
  // Like the other fault methods except SetSilent, this does not move time first: it acts on the
  // state at the last step.
  std::lock_guard<std::mutex> guard(m_lock);
  Note("fault: lock lost");
  SetLock(-1);
}

void CTsSimulator::LoseLockAfterShots(int shots) {
  std::lock_guard<std::mutex> guard(m_lock);
  Note("fault: lock lost after " + std::to_string(shots) + " shots");
  m_loseLockAfter = shots;
}

void CTsSimulator::SetSilent(bool silent) {
  std::lock_guard<std::mutex> guard(m_lock);
  // What was due before the change is played out under the old setting, so lines from before the
  // silence are still sent and those from during it are dropped.
  Step(marvek::CurrentClock().MonotonicMs());
  Note(silent ? "fault: silent" : "fault: speaking again");
  m_silent = silent;
}

void CTsSimulator::RefuseCommand(const std::string& command, int code, int count) {
  std::lock_guard<std::mutex> guard(m_lock);
  // A second call for the same command replaces the code and the remaining count.
  m_refusals[command] = {code, count};
}

void CTsSimulator::DelayAnswers(const std::string& command, long delayMs) {
  std::lock_guard<std::mutex> guard(m_lock);
  // Zero restores immediate answers; a negative delay means that the command is carried out but
  // not answered.
  if (delayMs == 0)
    m_delays.erase(command);
  else
    m_delays[command] = delayMs;
}

void CTsSimulator::SendGarbage(const std::string& bytes) {
  std::lock_guard<std::mutex> guard(m_lock);
  Note("fault: garbage of " + std::to_string(bytes.size()) + " bytes");
  // Goes into the output as it is, with no checksum or line end added, and does not use up a
  // checksum fault.
  if (!m_silent) m_output += bytes;
}

void CTsSimulator::CorruptChecksums(int count) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_corrupt = count;
}

void CTsSimulator::RaiseItem(int code, const std::vector<std::string>& values) {
  std::lock_guard<std::mutex> guard(m_lock);
  CTsLineBuilder line('D');
  line.Int(code);
  for (const std::string& value : values) line.Raw(value);
  Note("fault: data item " + line.Body().substr(2));
  Send(line);
}

void CTsSimulator::SetBattery(int level, bool external) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_scene.batteryLevel = level;
  m_scene.externalPower = external;
  Note("fault: battery " + std::to_string(level) + (external ? " external" : ""));
  Send(CTsLineBuilder('D').Int(kItemBattery).Flag(external).Int(level));
}

void CTsSimulator::SetServiceWarning(bool on) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_values["SERVICEWARN"] = {on ? "1" : "0"};
  Note(on ? "fault: service warning" : "fault: service warning off");
  if (on) Send(CTsLineBuilder('D').Int(kItemServiceWarning));
}

void CTsSimulator::SetTilt(double trunnion, double sighting) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_scene.trunnionTilt = trunnion;
  m_scene.sightingTilt = sighting;
  Note("fault: tilt " + FormatNumber(trunnion) + " " + FormatNumber(sighting));
  Send(CTsLineBuilder('D').Int(kItemTrunnion).Number(trunnion));
  Send(CTsLineBuilder('D').Int(kItemSighting).Number(sighting));
  Send(CTsLineBuilder('D').Int(kItemTilt).Number(trunnion).Number(sighting));
  const bool out = OutOfLevel();
  // Only crossing the limit is reported. With a limit of 0.001, tilts of 0.002, 0.003 and 0 send
  // out of level, nothing, and level again. The compensator is not switched by this.
  if (out != m_wasOutOfLevel) Send(CTsLineBuilder('D').Int(out ? kItemOutOfLevel : kItemLevelAgain));
  m_wasOutOfLevel = out;
}

// --- What tests read ---

void CTsSimulator::PrismPosition(std::size_t index, double* x, double* y, double* z) const {
  std::lock_guard<std::mutex> guard(m_lock);
  PrismAt(index, m_now, x, y, z);
}

void CTsSimulator::Pointing(double* ha, double* va) const {
  std::lock_guard<std::mutex> guard(m_lock);
  Readings(ha, va);
}

// Turns the line of sight into circle readings and is the formula that CIRCLE and TURNTO invert.
// It takes no lock because callers such as Pointing already hold it.
void CTsSimulator::Readings(double* ha, double* va) const {
  *ha = Normalize(m_azimuth + Offset() + (m_face2 ? kPi : 0));
  *va = m_face2 ? kTwoPi - m_zenith : m_zenith;
}

bool CTsSimulator::Locked() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_lockedPrism >= 0;
}

std::string CTsSimulator::Label(int number) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_scene.labels.find(number);
  // An unknown label gives an empty string, the same as a label whose text is empty.
  return it == m_scene.labels.end() ? std::string() : it->second;
}

std::vector<std::uint8_t> CTsSimulator::Record(const std::string& name) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_records.find(name);
  return it == m_records.end() ? std::vector<std::uint8_t>() : it->second;
}

std::vector<std::string> CTsSimulator::Value(const std::string& name) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_values.find(name);
  return it == m_values.end() ? std::vector<std::string>() : it->second;
}

std::vector<CTsSimulator::DisplayText> CTsSimulator::DisplayTexts() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_displayTexts;
}

std::vector<std::uint8_t> CTsSimulator::DisplayPicture() const {
  std::lock_guard<std::mutex> guard(m_lock);
  // The picture of the last UPD; drawing done since then is not in it.
  return m_displayShown;
}

}  // namespace stationlink
