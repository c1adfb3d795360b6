#include "libs/roverlink/NmeaReceiver.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "common/values/RtkPosition.h"
#include "libs/roverlink/RtkRecords.h"
#include "libs/roverlink/RtkTick.h"
#include "platform/core/Clock.h"
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"
#include "platform/core/Time.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kKnotsToMetresPerSecond = 0.5144444;
constexpr uint32_t kOpenWaitMs = 5000;
constexpr uint32_t kOpenCancelCheckMs = 200;
constexpr uint32_t kSilenceMs = 5000;        // without a parsed sentence, every store is reset
constexpr uint32_t kExpiryCheckMs = 5000;    // how often old stores are looked for
constexpr uint32_t kPositionLifeMs = 6000;   // GGA and GGK
constexpr uint32_t kOtherLifeMs = 11000;     // GSV, GSA, GST and RMC
constexpr uint32_t kStopCheckMs = 25;
constexpr uint32_t kPauseBeforeReadMs = 25;
constexpr uint32_t kPauseAfterLineMs = 10;

bool IsSet(double v) { return v > kRtkSetLimit; }

// A real as a single; one beyond the single's range reads as the null value.
float ToSingle(double v) {
  return std::fabs(v) <= std::numeric_limits<float>::max() ? static_cast<float>(v) : static_cast<float>(kRtkNull);
}

// Solution type of a GGK quality.
int32_t GgkSolutionType(int quality) {
  switch (quality) {
    case 0: return kRtkSolutionNone;
    case 1: return kRtkSolutionAutonomous;
    case 2: case 6: case 8: return kRtkSolutionFloat;
    case 3: case 7: case 9: return kRtkSolutionFixed;
    case 4: return kRtkSolutionNmeaDifferential;
    case 5: return kRtkSolutionSbas;
    case 10: return kRtkSolutionArveloPhase;
    case 11: return kRtkSolutionArveloCode;
    case 12: return kRtkSolutionKesto;
    default: return kRtkSolutionUnknown;
  }
}

// The GGK qualities of float and fixed solutions, for which GGK is preferred to GGA.
bool IsGgkRtk(int quality) {
  const int32_t type = GgkSolutionType(quality);
  return type == kRtkSolutionFloat || type == kRtkSolutionFixed;
}

// Solution type of a GGA quality; quality 2 means SBAS to receivers of kinds 2 and 4 and code
// differential to kind 3.
int32_t GgaSolutionType(int quality, int kind) {
  switch (quality) {
    case 1: case 3: return kRtkSolutionAutonomous;
    case 2: return kind == 3 ? kRtkSolutionNmeaDifferential : kRtkSolutionSbas;
    case 4: return kRtkSolutionFixed;
    case 5: return kRtkSolutionFloat;
    default: return kRtkSolutionNone;
  }
}

// Two decimal digits at `at` of `text`, or -1.
int TwoDigits(const CString& text, int at) {
  if (at + 1 >= text.GetLength()) return -1;
  const char16_t a = text[at], b = text[at + 1];
  if (a < u'0' || a > u'9' || b < u'0' || b > u'9') return -1;
  return (a - u'0') * 10 + (b - u'0');
}

// Milliseconds of the fraction after the point at position 6 ("hhmmss.s", ".ss" or ".sss").
int Milliseconds(const CString& time) {
  if (time.GetLength() <= 6 || time[6] != u'.') return 0;
  int ms = 0;
  int scale = 100;
  for (int i = 7; i < time.GetLength() && scale > 0; ++i, scale /= 10) {
    if (time[i] < u'0' || time[i] > u'9') break;
    ms += (time[i] - u'0') * scale;
  }
  return ms;
}

// The UTC time of a sentence's time text and a date text (month first for GGK, day first for
// RMC); the current time when either is empty or does not give a valid date and time.
SYSTEMTIME SentenceTime(const CString& time, const CString& date, bool monthFirst) {
  SYSTEMTIME t{};
  if (!time.IsEmpty() && !date.IsEmpty()) {
    const int first = TwoDigits(date, 0), second = TwoDigits(date, 2), year = TwoDigits(date, 4);
    const int hour = TwoDigits(time, 0), minute = TwoDigits(time, 2), seconds = TwoDigits(time, 4);
    if (first >= 0 && second >= 0 && year >= 0 && hour >= 0 && minute >= 0 && seconds >= 0) {
      t.wYear = static_cast<WORD>(2000 + year);
      t.wMonth = static_cast<WORD>(monthFirst ? first : second);
      t.wDay = static_cast<WORD>(monthFirst ? second : first);
      t.wHour = static_cast<WORD>(hour);
      t.wMinute = static_cast<WORD>(minute);
      t.wSecond = static_cast<WORD>(seconds);
      t.wMilliseconds = static_cast<WORD>(Milliseconds(time));
      FILETIME ft;
      // The round trip checks the fields and gives the day of the week.
      if (SystemTimeToFileTime(&t, &ft) && FileTimeToSystemTime(&ft, &t)) return t;
    }
  }
  GetSystemTime(&t);
  return t;
}

// A satellite direction in degrees as the satellite list holds it: pi/2 minus the angle, in
// radians, reduced into 0..2pi.
double PlotAngle(int degrees) {
  double a = kPi / 2 - degrees * kPi / 180.0;
  a = std::fmod(a, 2 * kPi);
  if (a < 0) a += 2 * kPi;
  return a;
}

}  // namespace

// What position and status share.
struct CNmeaReceiver::Solution {
  int32_t valid = 0;
  double latitude = kRtkNull;
  double longitude = kRtkNull;
  double height = kRtkNull;
  double hdop = kRtkNull;
  double vdop = kRtkNull;
  double pdop = kRtkNull;
  int32_t solutionType = kRtkSolutionUnknown;
  double horizontalPrecision = kRtkNull;
  double verticalPrecision = kRtkNull;
  float sigmaNorth = static_cast<float>(kRtkNull);
  float sigmaEast = static_cast<float>(kRtkNull);
  float sigmaUp = static_cast<float>(kRtkNull);
  int32_t satelliteCount = 0;
  uint32_t tick = 0;
  SYSTEMTIME utc{};
};

CNmeaReceiver::CNmeaReceiver(int kind) : kind_(kind), stop_(std::make_unique<marvek::Event>(marvek::EventReset::Manual)) {}

CNmeaReceiver::~CNmeaReceiver() {
  if (UseCount() != 0) ForceClose();
  StopReader();
}

// ---- port and reader -----------------------------------------------------------------------

bool CNmeaReceiver::OpenPort() {
  CRtkConnection* c = GetConnection();
  if (c == nullptr || !c->Open()) return false;
  StopReader();
  {
    // A new reader starts from nothing (before it runs, so that no one sees an older sentence).
    std::lock_guard<std::recursive_mutex> g(lock_);
    ResetStores();
    dataArriving_ = sentenceParsed_ = false;
    lastSentence_.Empty();
    lastSentenceTick_ = lastExpiryTick_ = RtkTickCount();
  }
  stop_->Reset();
  reader_ = std::make_unique<marvek::Thread>("NMEA reader", [this] { ReaderLoop(); });
  return true;
}

bool CNmeaReceiver::ClosePort() {
  CRtkConnection* c = GetConnection();
  if (c == nullptr) return false;
  StopReader();
  return c->Close();
}

void CNmeaReceiver::StopReader() {
  if (!reader_) return;
  stop_->Set();
  if (GetConnection() != nullptr) GetConnection()->AbortWait();
  reader_->Join();
  reader_.reset();
}

void CNmeaReceiver::ReaderLoop() {
  while (stop_->Wait(kStopCheckMs) != WAIT_OBJECT_0) {
    CheckTimes();
    if (stop_->Wait(kPauseBeforeReadMs) == WAIT_OBJECT_0) break;
    if (ReadPendingLines()) Sleep(kPauseAfterLineMs);
  }
}

bool CNmeaReceiver::ReadPendingLines() {
  CRtkConnection* c = GetConnection();
  CString line;
  if (c == nullptr || !c->ReadLine(&line)) return false;
  HandleLine(line);
  // Every complete line already waiting is handled before the next pause: at ten epochs a
  // second of several sentences each, a pause per line would fall behind the receiver.
  while (c->GetBytesWaiting() > 0 && !stop_->IsSet() && c->ReadLine(&line)) HandleLine(line);
  return true;
}

// ---- storing ---------------------------------------------------------------------------------

void CNmeaReceiver::ResetStores() {
  std::lock_guard<std::recursive_mutex> g(lock_);
  for (NMEAMsg* m : {static_cast<NMEAMsg*>(&gga_), static_cast<NMEAMsg*>(&ggk_), static_cast<NMEAMsg*>(&rmc_),
                     static_cast<NMEAMsg*>(&gsa_), static_cast<NMEAMsg*>(&gst_), static_cast<NMEAMsg*>(&gsv_[0]),
                     static_cast<NMEAMsg*>(&gsv_[1]), static_cast<NMEAMsg*>(&gsv_[2])})
    m->Reset();
  ggaStored_ = ggkStored_ = useGgk_ = false;
}

void CNmeaReceiver::HandleLine(const CString& line) {
  {
    std::lock_guard<std::recursive_mutex> g(lock_);
    dataArriving_ = true;
    lastSentence_.Empty();
    const int dollar = line.Find(u'$');
    if (dollar >= 0) {
      const CString text = line.Mid(dollar);
      const int kind = ParseNmeaSentence(text, &parsed_);
      if (kind != kNmeaUnknown) StoreParsed(kind, text);
    }
  }
  ++linesHandled_;
}

void CNmeaReceiver::StoreParsed(int kind, const CString& text) {
  const uint32_t now = RtkTickCount();
  lastSentence_ = text;
  sentenceParsed_ = true;
  sentenceInterval_ = now - lastSentenceTick_;
  lastSentenceTick_ = now;
  switch (kind) {
    case kNmeaGGA:
      // Dropped while an RTK solution of GGK is in use. A GGK without one does not keep GGA
      // out, so the order in which the two first arrive does not decide the source.
      if (useGgk_ && ggkStored_ && IsGgkRtk(ggk_.quality)) break;
      gga_ = parsed_.gga;
      gga_.storedTick = now;
      ggaStored_ = true;
      break;
    case kNmeaGGK:
      ggk_ = parsed_.ggk;
      ggk_.storedTick = now;
      ggkStored_ = true;
      break;
    case kNmeaGSV: {
      const int number = parsed_.gsv.messageNumber;
      if (number >= 1 && number <= 3) {
        gsv_[number - 1] = parsed_.gsv;
        gsv_[number - 1].storedTick = now;
      }
      break;
    }
    case kNmeaGSA:
      gsa_ = parsed_.gsa;
      gsa_.storedTick = now;
      break;
    case kNmeaGST:
      gst_ = parsed_.gst;
      gst_.storedTick = now;
      break;
    case kNmeaRMC:
      rmc_ = parsed_.rmc;
      rmc_.storedTick = now;
      break;
    default: break;
  }
  RecomputeUseGgk();
}

void CNmeaReceiver::RecomputeUseGgk() {
  if (ggkStored_ && !ggaStored_)
    useGgk_ = true;
  else if (!ggkStored_)
    useGgk_ = false;
  else
    useGgk_ = IsGgkRtk(ggk_.quality);
}

void CNmeaReceiver::CheckTimes() {
  const uint32_t now = RtkTickCount();
  std::lock_guard<std::recursive_mutex> g(lock_);
  if (now - lastSentenceTick_ > kSilenceMs) {
    dataArriving_ = sentenceParsed_ = false;
    ResetStores();
    lastSentenceTick_ = now;
  }
  if (now - lastExpiryTick_ < kExpiryCheckMs) return;
  lastExpiryTick_ = now;
  // A store that expires is no longer stored: its flag goes with it, so an old GGA can never
  // stand behind a valid position.
  if (ggaStored_ && now - gga_.storedTick > kPositionLifeMs) {
    gga_.Reset();
    ggaStored_ = false;
  }
  if (ggkStored_ && now - ggk_.storedTick > kPositionLifeMs) {
    ggk_.Reset();
    ggkStored_ = false;
  }
  for (NMEAMsg* m : {static_cast<NMEAMsg*>(&rmc_), static_cast<NMEAMsg*>(&gsa_), static_cast<NMEAMsg*>(&gst_),
                     static_cast<NMEAMsg*>(&gsv_[0]), static_cast<NMEAMsg*>(&gsv_[1]), static_cast<NMEAMsg*>(&gsv_[2])})
    if (now - m->storedTick > kOtherLifeMs) m->Reset();
  RecomputeUseGgk();
}

// ---- answers ---------------------------------------------------------------------------------

CNmeaReceiver::Solution CNmeaReceiver::CurrentSolution() const {
  Solution s;
  s.valid = dataArriving_ && sentenceParsed_ && (ggaStored_ || ggkStored_) ? 1 : 0;
  if (useGgk_) {
    s.latitude = ggk_.latitude;
    s.longitude = ggk_.longitude;
    s.height = ggk_.height;
    s.satelliteCount = ggk_.satelliteCount;
    s.tick = ggk_.storedTick;
    s.solutionType = GgkSolutionType(ggk_.quality);
    s.utc = SentenceTime(ggk_.utcTime, ggk_.date, true);
  } else {
    s.latitude = gga_.latitude;
    s.longitude = gga_.longitude;
    s.height = gga_.ellipsoidalHeight;
    s.satelliteCount = gga_.satelliteCount;
    s.tick = gga_.storedTick;
    s.solutionType = GgaSolutionType(gga_.quality, kind_);
    s.utc = SentenceTime(gga_.utcTime, rmc_.date, false);
  }
  if (IsSet(s.height)) {
    RTK_ANTENNA antenna = roverAntenna;
    auto* self = const_cast<CNmeaReceiver*>(this);  // the antenna height test records its error
    if (HasValidAntennaHeight(self, &antenna)) s.height -= self->GetAntennaHeight(&antenna);
  }
  s.hdop = gsa_.hdop;
  s.vdop = gsa_.vdop;
  s.pdop = gsa_.pdop;
  if (IsSet(gst_.semiMajor) && IsSet(gst_.altitudeSigma)) {
    const bool rtk = s.solutionType == kRtkSolutionFloat || s.solutionType == kRtkSolutionFixed;
    const double factor = rtk ? 1.0 : 3.0;
    s.horizontalPrecision = gst_.semiMajor * factor;
    s.verticalPrecision = gst_.altitudeSigma * factor;
    s.sigmaNorth = ToSingle(gst_.latitudeSigma);
    s.sigmaEast = ToSingle(gst_.longitudeSigma);
    s.sigmaUp = ToSingle(gst_.altitudeSigma);
  }
  return s;
}

bool CNmeaReceiver::PollPosition(RTK_POSITION* position) {
  if (position == nullptr || !(asyncFlags_ & kRtkAsyncPosition)) return false;
  std::lock_guard<std::recursive_mutex> g(lock_);
  const Solution s = CurrentSolution();
  position->valid = s.valid;
  position->latitude = s.latitude;
  position->longitude = s.longitude;
  position->height = s.height;
  position->utcTime = s.utc;
  position->satelliteCount = position->satelliteCount2 = position->usedSatellites = s.satelliteCount;
  position->tickCount = s.tick;
  position->gpsMilliseconds = 0;
  position->gpsWeek = 0;
  position->spare = 0;
  position->hdop = s.hdop;
  position->vdop = s.vdop;
  position->pdop = s.pdop;
  position->solutionType = s.solutionType;
  position->horizontalPrecision = s.horizontalPrecision;
  position->verticalPrecision = s.verticalPrecision;
  position->sigmaNorth = s.sigmaNorth;
  position->sigmaEast = s.sigmaEast;
  position->sigmaUp = s.sigmaUp;
  position->speed = IsSet(rmc_.speedKnots) ? rmc_.speedKnots * kKnotsToMetresPerSecond : kRtkNull;
  return s.valid != 0;
}

bool CNmeaReceiver::PollStatus(RTK_RECEIVERSTATUS* status) {
  if (status == nullptr || !(asyncFlags_ & kRtkAsyncStatus)) return false;
  std::lock_guard<std::recursive_mutex> g(lock_);
  const Solution s = CurrentSolution();
  std::memset(status, 0, sizeof *status);
  status->valid = s.valid;
  status->latitude = s.latitude;
  status->longitude = s.longitude;
  status->height = s.height;
  status->hdop = s.hdop;
  status->vdop = s.vdop;
  status->pdop = s.pdop;
  status->solutionType = s.solutionType;
  status->horizontalPrecision = s.horizontalPrecision;
  status->verticalPrecision = s.verticalPrecision;
  status->sigmaNorth = s.sigmaNorth;
  status->sigmaEast = s.sigmaEast;
  status->sigmaUp = s.sigmaUp;
  status->satelliteCount = status->satelliteCount2 = s.satelliteCount;
  status->linkState = 4;
  status->statusValue = 99;
  status->statusReal = 99.9;
  status->statusFlag = 0;
  status->statusFlag2 = 0;
  status->interval = sentenceInterval_ / 1000.0 + 1.0;
  return s.valid != 0;
}

bool CNmeaReceiver::PollSatellites(RTK_SATINFO* list) {
  if (list == nullptr || !(asyncFlags_ & kRtkAsyncSatellites)) return false;
  std::lock_guard<std::recursive_mutex> g(lock_);
  std::memset(list, 0, sizeof *list);
  list->valid = dataArriving_ && sentenceParsed_ ? 1 : 0;
  for (RTK_SATENTRY& e : list->entries) e.prn = -1;
  // The count of satellites in view, kept within the list so that no reader runs past it.
  const int inView = gsv_[0].satellitesInView;
  list->count = inView < 0 ? 0 : (inView > kRtkMaxSatellites ? kRtkMaxSatellites : inView);
  list->usedCount = useGgk_ ? ggk_.satelliteCount : gga_.satelliteCount;
  int next = 0;
  for (const NMEAGSV& store : gsv_) {
    for (const NMEAGSV::Satellite& sat : store.satellites) {
      if (sat.number < 1 || sat.number > 51 || next >= kRtkMaxSatellites) continue;
      RTK_SATENTRY& e = list->entries[next++];
      e.prn = sat.number;
      for (int used : gsa_.satellites)
        if (used == sat.number) e.used = 1;
      e.azimuth = PlotAngle(sat.azimuth);
      e.elevation = PlotAngle(sat.elevation);
      e.snr = sat.snr >= 1 && sat.snr <= 499 ? sat.snr : 0;
    }
  }
  // SBAS satellites 120 to 138 arrive as 33 to 51.
  for (int i = 0; i < list->count; ++i)
    if (list->entries[i].prn >= 33 && list->entries[i].prn <= 51) list->entries[i].prn += 87;
  return list->valid != 0;
}

// ---- operations --------------------------------------------------------------------------------

bool CNmeaReceiver::Open(HANDLE cancel) {
  if (cancel != nullptr && marvek::IsSignaled(cancel)) return false;
  CRtkUse use(this);
  if (!use.Ok()) {
    lastError = 3;
    return false;
  }
  if (kind_ == 4) return true;
  const uint32_t start = RtkTickCount();
  for (;;) {
    {
      std::lock_guard<std::recursive_mutex> g(lock_);
      if (sentenceParsed_) return true;
    }
    if (!reader_ || GetConnection() == nullptr || !GetConnection()->IsOpen()) return false;
    if (RtkTickCount() - start >= kOpenWaitMs) return false;
    if (cancel != nullptr) {
      if (WaitForSingleObject(cancel, kOpenCancelCheckMs) == WAIT_OBJECT_0) return false;
    } else {
      Sleep(kOpenCancelCheckMs);
    }
  }
}

bool CNmeaReceiver::GetAntennaParameters(RTK_ANTENNA* record) {
  if (record == nullptr) return false;
  InitAntennaRecord(record);
  record->antennaType = -1;
  record->methodIndex = 0;
  record->flag = 0;
  record->measuredHeight = 0;
  record->horizontalOffset = 0;
  record->verticalOffset = 0;
  std::memset(record->text1, 0, sizeof record->text1);
  std::memset(record->text2, 0, sizeof record->text2);
  std::memset(record->methodName, 0, sizeof record->methodName);
  std::u16string_view nmea = u"NMEA", method = u"Bottom of antenna mount";
  nmea.copy(record->text2, nmea.size());
  method.copy(record->methodName, method.size());
  return SetRoverAntenna(*record);
}

bool CNmeaReceiver::IsAsyncUpdateRunning() { return reader_ != nullptr && asyncFlags_ != 0; }

bool CNmeaReceiver::StartAsyncUpdate(int flags) {
  if (asyncUse_) StopAsyncUpdate();
  if (!Use()) return false;
  asyncUse_ = true;
  asyncFlags_ = flags;
  return true;
}

bool CNmeaReceiver::StopAsyncUpdate() {
  // The use taken at start goes; the last use closes the port and stops the reader with it, so
  // a reader never stops while another user keeps the port open.
  asyncFlags_ = 0;
  if (asyncUse_) UnUse();
  asyncUse_ = false;
  return true;
}

bool CNmeaReceiver::IsUsingGGK() {
  std::lock_guard<std::recursive_mutex> g(lock_);
  return useGgk_;
}

bool CNmeaReceiver::HasGGAGGK() {
  std::lock_guard<std::recursive_mutex> g(lock_);
  return ggaStored_ && ggkStored_;
}

bool CNmeaReceiver::GetSoftPanelImage(uint8_t* image, uint8_t* length) {
  if (image == nullptr) return false;
  std::string text;
  {
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (lastSentence_.IsEmpty()) return false;
    text = lastSentence_.ToAnsi();
  }
  if (text.size() > 159) text.resize(159);
  std::memset(image, 0, 160);
  std::memcpy(image, text.data(), text.size());
  if (length != nullptr) *length = static_cast<uint8_t>(text.size());
  return true;
}
