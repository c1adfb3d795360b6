/*
 * Turns received bytes into checked packets and answers, and the passing of time into streamed
 * reports; both end in m_out, which TakeOutput empties. Receive cuts frames out of m_buffer and
 * hands them to HandlePacket, which acknowledges them, applies output settings and finds a reply
 * through FindAnswer. Advance sends what is due by now, so nothing streams unless it is called.
 * Position and fix come from TruthAt for the time since the start, so a reply and a report of the
 * same moment agree. The private helpers expect m_lock to be held and must not call the public
 * methods that take it, because the mutex is not recursive.
 */
#include "libs/roverlink/sim/Simulator.h"

#include <cmath>
#include <cstdio>

#include "libs/roverlink/sim/Rtcm3.h"
#include "platform/core/Clock.h"

namespace roverlink {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180;
// The GPS epoch (1980-01-06) on the FILETIME scale, and GPS time's lead on UTC.
constexpr int64_t kGpsEpochFiletime = 119604384000000000;
constexpr int kLeapSeconds = 18;
constexpr long long kWeekMs = 604800000;
// Satellite lists of the reports go out once a second.
constexpr long long kSatelliteReportMs = 1000;
// The orbit radius and the earth radius of the simulated sky, for ranges.
constexpr double kOrbitRadius = 26560000.0;
constexpr double kEarthRadius = 6371000.0;

// The receiver's option pages: library port 2 of 3, extended pages, 500 ms position rate.
Bytes OptionPage0() {
  Bytes d(60, 0);
  // OnConfigurationFile reads this byte back as the library port, so changing it also changes
  // which output settings are obeyed.
  d[6] = 2;
  d[7] = 3;
  d[8] = 2;
  PutU32(d, 27, 65536);
  d[31] = 80;    // memory free, per cent
  d[48] = 0x80;  // the extended pages follow
  return d;
}
Bytes OptionPage1() {
  Bytes d(40, 0);
  d[1] = 2;  // page 2 follows
  return d;
}
Bytes OptionPage2() {
  Bytes d(60, 0);
  d[2] = 1;
  d[43] = 2;  // rate class: 500 ms
  return d;
}

// The period of an output setting's rate code (the driver's table).
long long RatePeriodMs(int code) {
  switch (code) {
    case 1: return 100;
    case 2: return 200;
    case 3: return 1000;
    case 11: return 500;
    default: return 50;
  }
}

// The week counts on from the epoch without a 10-bit rollover; ms runs from 0 to 604799999 within
// the week.
struct GpsTime {
  uint16_t week;
  uint32_t ms;
};

GpsTime GpsTimeNow() {
  // FILETIME counts 100 ns steps, so dividing by 10000 gives milliseconds. The leap seconds are
  // added because GPS time runs ahead of UTC.
  const int64_t ms = (marvek::CurrentClock().UtcNow() - kGpsEpochFiletime) / 10000 + kLeapSeconds * 1000LL;
  return GpsTime{static_cast<uint16_t>(ms / kWeekMs), static_cast<uint32_t>(ms % kWeekMs)};
}

// The sky: `count` GPS satellites spread round the horizon, turning slowly.
struct SkySatellite {
  int prn;
  double azimuth, elevation, snr;  // degrees, dB-Hz
};
std::vector<SkySatellite> Sky(int count, long long ms) {
  std::vector<SkySatellite> sky;
  for (int i = 0; i < count; ++i) {
    // The drift is 0.125 degrees a second, a full turn in 48 minutes. With 8 satellites they stand
    // 45 degrees apart. A count of zero never reaches this division.
    const double azimuth = std::fmod(i * 360.0 / count + static_cast<double>(ms) * 0.000125 + 360.0, 360.0);
    // Scatters the elevations between 10 and 84 degrees without random numbers, so a satellite
    // keeps its elevation from call to call: index 0 gives 10, index 1 gives 63, index 2 gives 41.
    const double elevation = 10 + (i * 53) % 75;
    sky.push_back(SkySatellite{i + 1, azimuth, elevation, 35 + elevation / 6});
  }
  return sky;
}

// The satellite's distance from a station, from its elevation on a sphere.
double RangeOf(const SkySatellite& s) {
  const double e = s.elevation * kDegree;
  // Solves the triangle of earth centre, station and satellite for the side between the last two.
  // Straight overhead it is 26560000 - 6371000 = 20189000 m, and it grows towards the horizon.
  return -kEarthRadius * std::sin(e) +
         std::sqrt(kOrbitRadius * kOrbitRadius - kEarthRadius * kEarthRadius * std::cos(e) * std::cos(e));
}

std::string NmeaSentence(const std::string& body) {
  unsigned sum = 0;
  // The checksum is the XOR of the characters between the dollar sign and the asterisk, so the
  // body must come without either.
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return "$" + body + tail;
}

// ddmm.mmmmmmm and its hemisphere.
std::string NmeaAngle(double radians, bool latitude) {
  const double degrees = std::fabs(radians) / kDegree;
  const int whole = static_cast<int>(degrees);
  char text[32];
  // The minutes are padded to ten characters, so 48.5 degrees north becomes 4830.0000000,N and
  // five minutes are written 05.0000000. Longitude takes three digits for the degrees. The sign
  // shows only in the hemisphere letter.
  std::snprintf(text, sizeof text, latitude ? "%02d%010.7f,%c" : "%03d%010.7f,%c", whole, (degrees - whole) * 60,
                latitude ? (radians < 0 ? 'S' : 'N') : (radians < 0 ? 'W' : 'E'));
  return text;
}

}  // namespace

// The state that exists only with a script. The three next... times are milliseconds since the
// start, like the result of SinceStart, and begin at zero so that the first Advance is due at
// once.
struct CRtkSimulator::Scripted {
  RtkSimScript script;
  uint64_t startMs = 0;
  bool started = true;  // false until the first bytes arrive when the script starts on them
  std::vector<long long> heard;  // when each cue's word was heard, since the start; -1: not yet
  // The records the output settings enable on the library port, by record number.
  std::map<int, long long> periods;
  long long nextReport = 0;
  long long nextSatellites = 0;
  long long nextSentence = 0;
  // Numbers the reports sent; it wraps from 255 to 0.
  uint8_t transmission = 0;
  uint8_t staticFlag = 0;
};

CRtkSimulator::CRtkSimulator() = default;

// The setters used below take m_lock themselves, so the constructor must not hold it.
CRtkSimulator::CRtkSimulator(const RtkSimScript& script) : m_scripted(std::make_unique<Scripted>()) {
  m_scripted->script = script;
  m_scripted->startMs = marvek::CurrentClock().MonotonicMs();
  m_scripted->started = !script.startOnConnect;
  // One entry for each cue, at the same index as in the script; Cue relies on the two lists having
  // the same length.
  m_scripted->heard.assign(script.cues.size(), -1);
  // The other kinds answer no packets, so they need no reply tables.
  if (script.kind != SimReceiverKind::Packet) return;
  SetIdentity(script.model, script.firmware, script.serial);
  // A request for page 0, or for a page without an entry of its own, gets this reply. Pages 1 and
  // 2 are found first by their first data byte.
  SetReply(0x4A, 0x4B, OptionPage0());
  SetSubReply(0x4A, 1, 0x4B, OptionPage1());
  SetSubReply(0x4A, 2, 0x4B, OptionPage2());
  SetReply(0x14, 0x15, EncodeGpsUtc(kLeapSeconds));
  SetReply(0x54, 0x55, Bytes(62, 0));
  SetSubReply(0x32, 2, 0x33, EncodeMode2(0));
}

CRtkSimulator::~CRtkSimulator() = default;

long long CRtkSimulator::SinceStart() const {
  // Time stands at zero until the script starts, which keeps the rover at the beginning of its
  // path while it waits for the first bytes.
  if (!m_scripted || !m_scripted->started) return 0;
  return static_cast<long long>(marvek::CurrentClock().MonotonicMs() - m_scripted->startMs);
}

CRtkSimulator::Truth CRtkSimulator::TruthAt(long long ms) const {
  Truth t;
  t.ms = ms;
  // Without a script the defaults of Truth hold: the origin, a fixed solution and the link up.
  if (!m_scripted) return t;
  const SimPathPoint p = PathPointAt(m_scripted->script, ms, m_scripted->heard);
  t.grid = p.grid;
  t.fix = p.fix;
  t.position = m_scripted->script.site.ToGeodetic(p.grid);
  t.linkUp = !LinkDroppedAt(m_scripted->script, ms);
  return t;
}

CRtkSimulator::Truth CRtkSimulator::TruthNow() {
  std::lock_guard<std::mutex> g(m_lock);
  return TruthAt(SinceStart());
}

bool CRtkSimulator::Cue(const std::string& word) {
  std::lock_guard<std::mutex> g(m_lock);
  if (!m_scripted) return false;
  const std::vector<SimCue>& cues = m_scripted->script.cues;
  for (std::size_t k = 0; k < cues.size(); ++k) {
    // A cue is used once. When two cues share a word, the first call marks the earlier one and the
    // second call the later one. A cue heard at time 0 counts as heard, which is why the mark for
    // not yet is -1.
    if (cues[k].word != word || m_scripted->heard[k] >= 0) continue;
    m_scripted->heard[k] = SinceStart();
    return true;
  }
  return false;
}

// ---- the packet link ------------------------------------------------------------------------------

void CRtkSimulator::Receive(const uint8_t* bytes, std::size_t length) {
  std::lock_guard<std::mutex> g(m_lock);
  // Starting comes before the drop test below, so the bytes that start the script are already
  // judged at time zero. An empty call does not start it.
  if (m_scripted && !m_scripted->started && length > 0) {
    m_scripted->started = true;
    m_scripted->startMs = marvek::CurrentClock().MonotonicMs();
  }
  // Bytes that arrive during a drop are lost, not kept for later. A partial frame from before the
  // drop stays in m_buffer.
  if (m_scripted && (m_scripted->script.kind != SimReceiverKind::Packet || LinkDroppedAt(m_scripted->script, SinceStart())))
    return;
  m_buffer.insert(m_buffer.end(), bytes, bytes + length);
  for (;;) {
    // Skips to the next STX. An enquiry is a single byte outside a frame, so it is answered here
    // on the way; other stray bytes vanish without an answer.
    while (!m_buffer.empty() && m_buffer.front() != kSimStx) {
      if (m_buffer.front() == kSimEnq && m_enquiry != Handshake::Silent)
        m_out.push_back(m_enquiry == Handshake::Ack ? kSimAck : kSimNak);
      m_buffer.erase(m_buffer.begin());
    }
    if (m_buffer.size() < 5) break;
    // The frame is STX, one byte, type, data length n, n data bytes, checksum and ETX: n + 6 bytes
    // in all. With n = 2 the checksum is at index 6 and ETX at index 7.
    const std::size_t n = m_buffer[3];
    // The rest has not arrived yet. The bytes stay in the buffer and the next Receive goes on from
    // here, so a packet may come in pieces.
    if (m_buffer.size() < n + 6) break;
    uint32_t sum = 0;
    // The sum runs from the byte after STX to the last data byte and is compared modulo 256. STX
    // itself is left out.
    for (std::size_t i = 1; i < n + 4; ++i) sum += m_buffer[i];
    if (m_buffer[n + 5] != kSimEtx || m_buffer[n + 4] != (sum & 0xFF)) {
      ++m_bad;
      m_out.push_back(kSimNak);
      // Drops only the STX, not the whole supposed frame: its length byte may be wrong, and a good
      // packet may begin inside it.
      m_buffer.erase(m_buffer.begin());
      continue;
    }
    Packet p{m_buffer[2], Bytes(m_buffer.begin() + 4, m_buffer.begin() + 4 + static_cast<long>(n))};
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<long>(n) + 6);
    HandlePacket(p);
  }
}

void CRtkSimulator::HandlePacket(const Packet& p) {
  // Recorded and shown to the observer before any refusal is decided, so refused packets appear in
  // Received too.
  m_received.push_back(p);
  if (m_observer) m_observer(p);
  const bool refused = m_handshake == Handshake::Nak || m_refused.count(p.type) != 0 ||
                       (!p.data.empty() && m_refusedSubs.count({p.type, p.data[0]}) != 0);
  // The acknowledgement must go out before the reply. Silent suppresses only this ACK: the reply
  // still follows, and a packet refused by its type or first byte still gets a NAK.
  if (m_handshake == Handshake::Ack && !refused) m_out.push_back(kSimAck);
  if (refused) m_out.push_back(kSimNak);
  // Settings take effect before the answer is looked up. A refused file changes nothing.
  if (m_scripted && !refused && p.type == 0x64) OnConfigurationFile(p.data);
  // The port behind the pass-through hears its data whether or not the packet is refused.
  if (p.type == 0x85 && p.data.size() > 4 && p.data[2] == 4 && m_tunnelDevice) {
    // The device runs under m_lock, so it must not call back into the simulator. It gets the data
    // after the four header bytes.
    const Bytes back = m_tunnelDevice(Bytes(p.data.begin() + 4, p.data.end()));
    if (!back.empty()) {
      // The first two header bytes change places for the way back: what came in as a, b goes out
      // as b, a.
      Bytes data = {p.data[1], p.data[0], 4, 0};
      data.insert(data.end(), back.begin(), back.end());
      Out(FramePacket(0x85, data));
    }
  }
  // Holds an answer that is not in a standing table. It has to live until the reply is framed,
  // because answer may point to it.
  Packet once;
  const Packet* answer = FindAnswer(p, &once);
  // The lookup has already run, so a refused request still uses up a queued reply.
  if (answer == nullptr || refused) return;
  Bytes reply = FramePacket(answer->type, answer->data, answer->status);
  // Taking the fault also clears it, so it strikes one reply. As this comes after the return
  // above, a refused or unanswered packet leaves it waiting for the next real reply.
  const Fault fault = m_fault.exchange(Fault::None);
  if (fault == Fault::Drop) return;
  // Flips the byte before the last, where the frame layout read by Receive has its checksum.
  if (fault == Fault::Corrupt) reply[reply.size() - 2] ^= 0xFF;
  if (fault == Fault::Delay) {
    m_delayed.push_back(reply);
    return;
  }
  Out(reply);
}

// Looks from the most specific to the most general: queued replies, answers from the script's
// state, replies for the first data byte, then replies for the type. A scripted answer therefore
// hides a SetReply for the same request. The result points into a table or to once and is valid
// only while the lock is held; null means no reply.
const CRtkSimulator::Packet* CRtkSimulator::FindAnswer(const Packet& p, Packet* once) {
  if (!p.data.empty()) {
    auto queued = m_queued.find({p.type, p.data[0]});
    if (queued != m_queued.end() && !queued->second.empty()) {
      *once = queued->second.front();
      // The packet is copied out before this, since popping destroys it.
      queued->second.pop_front();
      return once;
    }
  }
  if (m_scripted && ScriptedAnswer(p, once)) return once;
  if (!p.data.empty()) {
    const auto sub = m_subReplies.find({p.type, p.data[0]});
    if (sub != m_subReplies.end()) return &sub->second;
  }
  const auto it = m_replies.find(p.type);
  return it != m_replies.end() ? &it->second : nullptr;
}

// The answers that follow the rover's state.
bool CRtkSimulator::ScriptedAnswer(const Packet& p, Packet* answer) {
  const RtkSimScript& script = m_scripted->script;
  const Truth t = TruthAt(SinceStart());
  const bool corrected = t.fix != SimFix::Autonomous;
  const uint8_t count = static_cast<uint8_t>(script.satellites);
  const uint8_t sub = p.data.empty() ? 0 : p.data[0];
  switch (p.type) {
    case 0x30: {
      SimPositionFields v;
      const GpsTime now = GpsTimeNow();
      const SimPrecision& precision = script.precision[static_cast<int>(t.fix)];
      v.flags = corrected ? 0x01 : 0x00;
      v.form = t.fix == SimFix::Fixed ? 0x40 : 0x00;
      v.a = t.position.latitude / kDegree;
      v.b = t.position.longitude / kDegree;
      v.c = t.position.height;
      v.ms = now.ms;
      v.week = now.week;
      v.pdop = 1.6f;
      v.hdop = 0.9f;
      v.vdop = 1.3f;
      // Chosen so that scale times 3 times the HDOP of 0.9 gives the horizontal precision again:
      // 0.027 becomes 0.01.
      v.scale = static_cast<float>(precision.horizontal / (3 * 0.9));
      v.age = corrected ? 1.0f : 0.0f;
      for (const SkySatellite& s : Sky(script.satellites, t.ms)) v.used.push_back(static_cast<uint8_t>(s.prn));
      *answer = Packet{0x31, EncodePositionReply(v)};
      return true;
    }
    case 0x08:
      *answer = Packet{0x09, EncodeStatus(count, 100, 1.0)};
      return true;
    case 0x32:
      // Other sub-codes fall through to the tables; the constructor has put an answer for sub-code
      // 2 there.
      if (sub != 3) return false;
      *answer = Packet{0x33, corrected ? EncodeMode3(0x24, 0, 0x08, count) : EncodeMode3(0, 0, 0, count)};
      return true;
    case 0x16: {
      std::vector<SimSatellite> sats;
      for (const SkySatellite& s : Sky(script.satellites, t.ms))
        sats.push_back(SimSatellite{s.prn, static_cast<int>(s.azimuth), static_cast<int>(s.elevation), s.snr});
      *answer = Packet{0x17, sub == 1 ? EncodeSatellitesBinary(sats) : EncodeSatellitesText(sats)};
      return true;
    }
    case 0x65: {
      // The third data byte is the number of the record asked for.
      if (p.data.size() < 3) return false;
      Bytes record(8, 0);
      if (p.data[2] == 1) record[5] = 1;  // the output record is on
      // Gives back the flag that OnConfigurationFile stored, so a written setting can be read
      // again.
      if (p.data[2] == 23) record[3] = m_scripted->staticFlag;
      *answer = Packet{0x64, EncodeRecord(p.data[2], record)};
      return true;
    }
    default:
      return false;
  }
}

// A configuration file (0x64): output settings of a port, or a configuration record written.
void CRtkSimulator::OnConfigurationFile(const Bytes& d) {
  // Byte 7 holds the record number and is read below, so shorter files are ignored.
  if (d.size() < 9 || d[5] != 1) return;
  if (d[7] == 23 && d.size() >= 13) {
    m_scripted->staticFlag = d[12];
    return;
  }
  const int libraryPort = OptionPage0()[6];
  // Walks blocks of seven bytes: 7, 5, 10, port, rate, mode, record. It stops at the first block
  // that does not begin with those three values or is cut short.
  for (std::size_t at = 7; at + 7 <= d.size() && d[at] == 7 && d[at + 1] == 5 && d[at + 2] == 10; at += 7) {
    // The port in a block counts from zero, so library port 2 is written as 1. Blocks for other
    // ports are passed over, not treated as the end.
    if (d[at + 3] + 1 != libraryPort) continue;
    const int rate = d[at + 4], mode = d[at + 5], record = d[at + 6];
    if (record == 0 || mode == 0) {
      // Record 0 stands for all records and clears them; mode 0 with a record number switches off
      // that one alone.
      if (record == 0) m_scripted->periods.clear();
      else m_scripted->periods.erase(record);
      continue;
    }
    // A block of 7, 5, 10, 1, 3, 1, 2 sends record 2 every 1000 ms. A repeated record takes the
    // latest rate, and a rate code outside the table means 50 ms.
    m_scripted->periods[record] = RatePeriodMs(rate);
  }
}

void CRtkSimulator::Break() {
  std::lock_guard<std::mutex> g(m_lock);
  if (m_breakAnswer) Out(FramePacket(0x6E, m_breakReply));
}

// ---- time -------------------------------------------------------------------------------------------

void CRtkSimulator::Advance() {
  std::lock_guard<std::mutex> g(m_lock);
  if (!m_scripted) return;
  const long long now = SinceStart();
  if (LinkDroppedAt(m_scripted->script, now)) return;
  switch (m_scripted->script.kind) {
    case SimReceiverKind::Packet: StreamReports(now); break;
    case SimReceiverKind::Nmea: SendNmea(now); break;
    case SimReceiverKind::Base: SendBase(now); break;
  }
}

void CRtkSimulator::StreamReports(long long now) {
  Scripted& s = *m_scripted;
  long long period = 0;
  // The enabled records share one report, sent at the shortest of their periods: with one at 1000
  // ms and another at 100 ms, both go out every 100 ms.
  for (int record : {1, 2, 9, 12})
    if (s.periods.count(record) != 0) period = period == 0 ? s.periods[record] : std::min(period, s.periods[record]);
  const bool satellites = s.periods.count(34) != 0 || s.periods.count(14) != 0;
  // Satellite lists on their own have no faster record to ride on, so they set the pace
  // themselves.
  if (period == 0 && satellites) period = kSatelliteReportMs;
  if (period == 0 || now < s.nextReport) return;
  // The next multiple of the period, not now plus the period, so late calls do not shift the
  // schedule: at 1230 ms with a period of 500 the next report is due at 1500.
  s.nextReport = (now / period + 1) * period;
  const Truth t = TruthAt(now);
  const GpsTime gps = GpsTimeNow();
  const SimPrecision& precision = s.script.precision[static_cast<int>(t.fix)];
  // Indexed by the value of SimFix, as are kQuality and the script's precision; a new fix state
  // needs an entry in each.
  static const uint8_t kFixFlags[] = {0x00, 0x03, 0x05};
  const uint8_t fixFlags = static_cast<uint8_t>(kFixFlags[static_cast<int>(t.fix)] | (s.staticFlag != 0 ? 0x10 : 0));
  Bytes records;
  const auto add = [&records](const Bytes& r) { records.insert(records.end(), r.begin(), r.end()); };
  if (s.periods.count(1) != 0)
    add(EncodePositionTimeRecord(gps.ms, gps.week, static_cast<uint8_t>(s.script.satellites), 0x01, fixFlags));
  if (s.periods.count(2) != 0) add(EncodePositionRecord(t.position.latitude, t.position.longitude, t.position.height));
  if (s.periods.count(9) != 0) add(EncodeDilutionRecord(1.6f, 0.9f, 1.3f));
  if (s.periods.count(12) != 0) {
    const auto h = static_cast<float>(precision.horizontal), v = static_cast<float>(precision.vertical);
    add(EncodePrecisionRecord(h, h, v, h, 1.0f));
  }
  // The lists are added to a report that is already due, no sooner than a second after the last
  // ones.
  if (satellites && now >= s.nextSatellites) {
    s.nextSatellites = now + kSatelliteReportMs;
    std::vector<SimReportSatellite> sats;
    const uint8_t flags = t.fix == SimFix::Autonomous ? 0x47 : 0xC7;
    for (const SkySatellite& k : Sky(s.script.satellites, now))
      sats.push_back(SimReportSatellite{k.prn, 0, flags, static_cast<int>(k.elevation), static_cast<int>(k.azimuth), k.snr});
    // With both records enabled only record 34 is sent.
    add(s.periods.count(34) != 0 ? EncodeSatellitesRecord(sats) : EncodeGpsSatellitesRecord(sats));
  }
  // Happens when satellites alone are enabled and not yet due. Returning here keeps the
  // transmission number from being used up.
  if (records.empty()) return;
  // The pages of one report carry the same transmission number; the increment happens once, before
  // the loop runs.
  for (const Bytes& page : EncodeReportPages(s.transmission++, records)) Out(FramePacket(0x40, page));
}

void CRtkSimulator::SendNmea(long long now) {
  Scripted& s = *m_scripted;
  if (now < s.nextSentence) return;
  // The next multiple of the script's rate, which must not be zero: at 1230 ms with a rate of 200
  // it is 1400.
  s.nextSentence = (now / s.script.rateMs + 1) * s.script.rateMs;
  const Truth t = TruthAt(now);
  const SimPrecision& precision = s.script.precision[static_cast<int>(t.fix)];
  const std::vector<SkySatellite> sky = Sky(s.script.satellites, now);
  const GpsTime gps = GpsTimeNow();
  // Adding a week keeps the value positive in the first 18 seconds of the week: 5000 ms gives
  // 604787000, which is 23:59:47 of the day before.
  const long long utcMs = (static_cast<long long>(gps.ms) - kLeapSeconds * 1000LL + kWeekMs) % 86400000;
  char time[16];
  std::snprintf(time, sizeof time, "%02lld%02lld%05.2f", utcMs / 3600000, utcMs / 60000 % 60,
                static_cast<double>(utcMs % 60000) / 1000);
  static const int kQuality[] = {1, 5, 4};
  const double separation = s.script.site.geoidSeparation;
  char body[256];
  // GGA wants the height above the geoid, so the separation is taken off the ellipsoidal height
  // and sent in its own field. Correction age and station stay empty without corrections.
  std::snprintf(body, sizeof body, "GPGGA,%s,%s,%s,%d,%02d,0.9,%.4f,M,%.4f,M,%s,%s", time,
                NmeaAngle(t.position.latitude, true).c_str(), NmeaAngle(t.position.longitude, false).c_str(),
                kQuality[static_cast<int>(t.fix)], s.script.satellites, t.position.height - separation, separation,
                t.fix == SimFix::Autonomous ? "" : "1.0", t.fix == SimFix::Autonomous ? "" : "0001");
  std::string out = NmeaSentence(body);
  std::string used;
  // GSA has twelve places whatever the count. Ten satellites leave two empty fields, and those
  // after the twelfth are left out.
  for (std::size_t i = 0; i < 12; ++i) used += "," + (i < sky.size() ? std::to_string(sky[i].prn) : std::string());
  out += NmeaSentence("GPGSA,A,3" + used + ",1.6,0.9,1.3");
  std::snprintf(body, sizeof body, "GPGST,%s,0.5,%.3f,%.3f,0.0,%.3f,%.3f,%.3f", time, precision.horizontal,
                precision.horizontal, precision.horizontal, precision.horizontal, precision.vertical);
  out += NmeaSentence(body);
  // Rounds up to four satellites a message: ten make three messages of 4, 4 and 2. An empty sky
  // sends no GSV at all.
  const int messages = static_cast<int>((sky.size() + 3) / 4);
  for (int m = 0; m < messages; ++m) {
    std::string gsv = "GPGSV," + std::to_string(messages) + "," + std::to_string(m + 1) + "," + std::to_string(sky.size());
    for (std::size_t i = static_cast<std::size_t>(m) * 4; i < sky.size() && i < static_cast<std::size_t>(m) * 4 + 4; ++i) {
      char sat[32];
      std::snprintf(sat, sizeof sat, ",%02d,%02d,%03d,%02d", sky[i].prn, static_cast<int>(sky[i].elevation),
                    static_cast<int>(sky[i].azimuth), static_cast<int>(sky[i].snr));
      gsv += sat;
    }
    out += NmeaSentence(gsv);
  }
  m_out.insert(m_out.end(), out.begin(), out.end());
}

void CRtkSimulator::SendBase(long long now) {
  Scripted& s = *m_scripted;
  if (now < s.nextSentence) return;
  s.nextSentence = (now / s.script.rateMs + 1) * s.script.rateMs;
  const Truth t = TruthAt(now);
  // The station position goes out ahead of the observations of the same moment.
  Out(Rtcm3Frame(Rtcm3StationMessage(s.script.stationId, SimToEcef(t.position))));
  std::vector<Rtcm3Observation> observations;
  // The range depends on elevation alone, so it does not change with time or with the station's
  // place.
  for (const SkySatellite& k : Sky(s.script.satellites, now)) observations.push_back({k.prn, RangeOf(k), k.snr});
  Out(Rtcm3Frame(Rtcm3GpsObservations(s.script.stationId, GpsTimeNow().ms, observations)));
}

Bytes CRtkSimulator::TakeOutput() {
  std::lock_guard<std::mutex> g(m_lock);
  Bytes out;
  // Swapping empties m_out in the same step, so bytes are handed out once and none are lost
  // between two calls.
  out.swap(m_out);
  return out;
}

// ---- scripting --------------------------------------------------------------------------------------

void CRtkSimulator::Send(const Bytes& bytes) {
  std::lock_guard<std::mutex> g(m_lock);
  Out(bytes);
}

// Takes no lock here because Send does.
void CRtkSimulator::Stream(uint8_t type, const Bytes& data) { Send(FramePacket(type, data)); }

void CRtkSimulator::SetReply(uint8_t requestType, uint8_t replyType, Bytes data, uint8_t status) {
  std::lock_guard<std::mutex> g(m_lock);
  m_replies[requestType] = Packet{replyType, std::move(data), status};
}

void CRtkSimulator::ClearReply(uint8_t requestType) {
  std::lock_guard<std::mutex> g(m_lock);
  m_replies.erase(requestType);
  // The entries for single first bytes go too, otherwise they would still answer the type. Queued
  // replies stay.
  for (auto it = m_subReplies.begin(); it != m_subReplies.end();)
    it = it->first.first == requestType ? m_subReplies.erase(it) : std::next(it);
}

void CRtkSimulator::SetSubReply(uint8_t requestType, uint8_t sub, uint8_t replyType, Bytes data, uint8_t status) {
  std::lock_guard<std::mutex> g(m_lock);
  m_subReplies[{requestType, sub}] = Packet{replyType, std::move(data), status};
}

void CRtkSimulator::QueueSubReply(uint8_t requestType, uint8_t sub, uint8_t replyType, Bytes data) {
  std::lock_guard<std::mutex> g(m_lock);
  // Only a request with at least one data byte can reach this queue, and the replies leave it in
  // the order they were added.
  m_queued[{requestType, sub}].push_back(Packet{replyType, std::move(data), 0});
}

void CRtkSimulator::SetTunnelDevice(std::function<Bytes(const Bytes&)> device) {
  std::lock_guard<std::mutex> g(m_lock);
  m_tunnelDevice = std::move(device);
}

void CRtkSimulator::SetIdentity(const std::string& model, const std::string& firmware, const std::string& serial) {
  SetReply(0x06, 0x07, EncodeIdentity(model, firmware, serial));
}

void CRtkSimulator::Refuse(uint8_t type, bool refuse) {
  std::lock_guard<std::mutex> g(m_lock);
  if (refuse)
    m_refused.insert(type);
  else
    m_refused.erase(type);
}

void CRtkSimulator::RefuseSub(uint8_t type, uint8_t sub, bool refuse) {
  std::lock_guard<std::mutex> g(m_lock);
  if (refuse)
    m_refusedSubs.insert({type, sub});
  else
    m_refusedSubs.erase({type, sub});
}

void CRtkSimulator::SetBreakAnswer(bool answer) {
  std::lock_guard<std::mutex> g(m_lock);
  m_breakAnswer = answer;
}

void CRtkSimulator::SetBreakReply(const std::string& text) {
  std::lock_guard<std::mutex> g(m_lock);
  m_breakReply.assign(text.begin(), text.end());
}

void CRtkSimulator::ReleaseDelayed() {
  std::lock_guard<std::mutex> g(m_lock);
  // Goes out in the order the replies were held back, behind whatever is already waiting in m_out.
  for (const Bytes& bytes : m_delayed) Out(bytes);
  m_delayed.clear();
}

void CRtkSimulator::SetPacketObserver(std::function<void(const Packet&)> observer) {
  std::lock_guard<std::mutex> g(m_lock);
  m_observer = std::move(observer);
}

std::vector<CRtkSimulator::Packet> CRtkSimulator::Received() {
  std::lock_guard<std::mutex> g(m_lock);
  // A copy, so the caller can read it without the lock while more packets arrive.
  return m_received;
}

}  // namespace roverlink
