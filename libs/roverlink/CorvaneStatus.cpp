// Polling the receiver for its position, status and satellites, the correction age, and the
// status thread that keeps the caches fresh while background updates run.
//
// The status thread never holds the cache lock across an exchange with the receiver: the link's
// reader thread takes that lock to decode reports, and a reply waiting behind it would time out.
// Every refresh is gathered into local records first and copied into the caches afterwards.

#include <cmath>
#include <cstring>

#include "libs/roverlink/Connection.h"
#include "libs/roverlink/Corvane.h"
#include "libs/roverlink/Rs232Device.h"
#include "libs/roverlink/TraceLog.h"
#include "platform/core/Clock.h"
#include "platform/core/Thread.h"

namespace {

constexpr uint32_t kRefreshPeriodMs = 2000;
constexpr uint32_t kCycleMs = 10000;
constexpr DWORD kIdleMs = 200;
constexpr DWORD kPausedMs = 500;

bool IsSbasNumber(int prn) { return prn >= 33 && prn <= 49; }

}  // namespace

struct CCorvane::StatusRefresh {
  int mode = 0;
  RTK_RECEIVERSTATUS status{};  // satellite counts, status value and real, correction age
  bool statusCode = false;      // the sub-code-3 reply's byte 3 bit 5
  bool sbasRead = false;
  RTK_SATINFO sbas{};
  bool arveloRead = false;
  RTK_ARVELOSV arvelo{};
};

// ---- polls ---------------------------------------------------------------------------------------

bool CCorvane::PollPosition(RTK_POSITION* position) {
  position->valid = 0;
  CRtkUse use(this);
  if (!use.Ok()) {
    lastError = 3;
    lockFailed = 1;
    return false;
  }
  CCorvaneMessage m(link_.get());
  CorvanePositionReply reply;
  if (!m.RequestPosition()) {
    lastError = m.error;
    return false;
  }
  if (!m.DecodePosition(&reply, nullptr)) {
    lastError = 7;
    return false;
  }
  position->latitude = reply.latitude;
  position->longitude = reply.longitude;
  position->height = reply.height;
  RTK_ANTENNA antenna;
  InitAntennaRecord(&antenna);
  if (GetRoverAntenna(&antenna)) position->height -= GetAntennaHeight(&antenna);
  position->hdop = reply.hdop;
  position->vdop = reply.vdop;
  position->pdop = reply.pdop;
  position->gpsMilliseconds = static_cast<int32_t>(reply.gpsMilliseconds);
  position->gpsWeek = reply.gpsWeek;
  position->gpsUtcOffset = gpsUtcOffset_;
  position->tickCount = GetTickCount();
  position->horizontalPrecision = reply.horizontalPrecision;
  position->verticalPrecision = reply.verticalPrecision;
  if (std::abs(position->verticalPrecision) < 0.001 || std::abs(position->horizontalPrecision) < 0.001)
    position->horizontalPrecision = position->verticalPrecision = 89;
  position->solutionType = reply.solutionType;
  position->satelliteCount = position->usedSatellites = m.Data()[55];
  position->valid = 1;
  return true;
}

int CCorvane::ModeFromTests(const CorvaneModeTests& tests) {
  if (tests.testA) return 2;
  CCorvaneMessage m(link_.get());
  bool active = false;
  if (!m.RequestMode(2) || !m.DecodeBaseModeActive(&active)) {
    lastError = m.error;
    return 0;
  }
  return active ? 1 : 3;
}

void CCorvane::CorrectionAgeStep(bool correctionsArriving, RTK_RECEIVERSTATUS* status) {
  if (correctionsArriving) {
    status->interval = 1.0;
    status->statusFlag = 100;
    status->statusFlag2 = 1;
    latencyClockRunning_ = false;
    return;
  }
  status->statusFlag = 0;
  if (!latencyClockRunning_) {
    status->interval = 1.0;
    status->statusFlag2 = 1;
    latencyClockRunning_ = true;
    latencyClockStart_ = GetTickCount();
    return;
  }
  const double age = static_cast<double>((GetTickCount() - latencyClockStart_) / 1000) + 1.0;
  if (age >= 9.99) {
    status->interval = 9.99;
    status->statusFlag2 = 0;
  } else {
    status->interval = age;
    status->statusFlag2 = age <= 4.0 ? 1 : 0;
  }
}

bool CCorvane::PollStatus(RTK_RECEIVERSTATUS* status) {
  CRtkUse use(this);
  if (!use.Ok()) {
    lastError = 3;
    lockFailed = 1;
    return false;
  }
  CCorvaneMessage position(link_.get());
  if (!position.RequestPosition()) {
    lastError = position.error;
    return false;
  }
  TraceLog(u"ReturnReceiverStatus()  status byte:  %d\n", position.Status());
  TraceLog(u"Is Roving;%d\n", (position.Status() >> 3) & 1);
  CorvanePositionReply reply;
  if (!position.DecodePosition(&reply, nullptr)) {
    lastError = 7;
    return false;
  }
  CCorvaneMessage statusReply(link_.get());
  CCorvaneMessage tests(link_.get());
  RTK_RECEIVERSTATUS counts{};
  CorvaneModeTests modeTests;
  if (!statusReply.RequestStatus()) {
    lastError = statusReply.error;
    return false;
  }
  if (!tests.RequestMode(3)) {
    lastError = tests.error;
    return false;
  }
  if (!statusReply.DecodeStatus(&counts) || !tests.DecodeModeTests(&modeTests)) {
    lastError = 7;
    return false;
  }
  const int mode = ModeFromTests(modeTests);
  if (mode == 0) return false;
  status->latitude = reply.latitude;
  status->longitude = reply.longitude;
  status->height = reply.height;
  status->hdop = reply.hdop;
  status->vdop = reply.vdop;
  status->pdop = reply.pdop;
  status->gpsMilliseconds = static_cast<int32_t>(reply.gpsMilliseconds);
  status->gpsWeek = reply.gpsWeek;
  status->gpsUtcOffset = gpsUtcOffset_;
  status->horizontalPrecision = reply.horizontalPrecision;
  status->verticalPrecision = reply.verticalPrecision;
  status->solutionType = reply.solutionType;
  status->linkState = mode;
  status->statusValue = counts.statusValue;
  status->satelliteCount = counts.satelliteCount;
  status->satelliteCount2 = modeTests.satelliteCount;
  CorrectionAgeStep(modeTests.testA, status);
  status->valid = 1;
  return true;
}

bool CCorvane::PollSatellites(RTK_SATINFO* list) {
  CRtkUse use(this);
  if (!use.Ok()) {
    lastError = 3;
    lockFailed = 1;
    return false;
  }
  CCorvaneMessage enable(link_.get());
  if (!enable.RequestEnableStates(glonassSupported_)) {
    lastError = enable.error;
    TraceLog(u"GetSvMessage GetSvData() failed.");
    return false;
  }
  CCorvaneMessage position(link_.get());
  if (!position.RequestPosition()) {
    lastError = position.error;
    TraceLog(u"GetPos3Message failed.");
    return false;
  }
  CCorvaneMessage data(link_.get());
  if (!data.RequestSatellites(glonassSupported_)) {
    lastError = data.error;
    TraceLog(u"SvData GetSvData() failed.");
    return false;
  }
  RTK_SATINFO filled{};
  if (!data.DecodeSatellites(&filled)) {
    lastError = 7;
    TraceLog(u"FillSvStatusStruct failed.");
    return false;
  }
  const int mode = GetReceiverModeNow();
  if (mode == 0) return false;
  if (mode == 2) {
    CorvanePositionReply reply;
    if (!position.DecodePosition(&reply, &filled)) {
      lastError = 7;
      TraceLog(u"FillNumberOfUsedSv failed.");
      return false;
    }
  } else {
    filled.usedCount = filled.count;
    filled.usedRtkCount = 0;
    for (int i = 0; i < filled.count && i < kRtkMaxSatellites; ++i) filled.entries[i].used = filled.entries[i].usedRtk = 0;
  }
  for (int i = 0; i < filled.count && i < kRtkMaxSatellites; ++i)
    filled.entries[i].present = enable.IsSvEnabled(filled.entries[i].prn) ? 1 : 0;
  filled.valid = 1;
  *list = filled;
  return true;
}

bool CCorvane::ReadSbasList(RTK_SATINFO* list) {
  CCorvaneMessage data(link_.get());
  if (!data.RequestSatellites(glonassSupported_)) {
    lastError = data.error;
    TraceLog(u"SvData GetSvData() failed.");
    return false;
  }
  RTK_SATINFO all{};
  if (!data.DecodeSatellites(&all)) {
    lastError = 7;
    TraceLog(u"FillSvStatusStruct failed.");
    return false;
  }
  std::memset(list, 0, sizeof *list);
  for (int i = 0; i < all.count && i < kRtkMaxSatellites; ++i) {
    if (!IsSbasNumber(all.entries[i].prn)) continue;
    RTK_SATENTRY& e = list->entries[list->count++];
    e = all.entries[i];
    e.present = 1;
  }
  list->valid = 1;
  return true;
}

// ---- the status refresh --------------------------------------------------------------------------

bool CCorvane::ReadStatusRefresh(StatusRefresh* out) {
  CCorvaneMessage statusReply(link_.get());
  if (!statusReply.RequestStatus()) {
    lastError = statusReply.error;
    return false;
  }
  CCorvaneMessage tests(link_.get());
  CorvaneModeTests modeTests;
  if (!tests.RequestMode(3)) {
    lastError = tests.error;
    return false;
  }
  if (!tests.DecodeModeTests(&modeTests)) {
    lastError = 7;
    return false;
  }
  out->mode = ModeFromTests(modeTests);
  if (out->mode == 0) return false;
  if (!statusReply.DecodeStatus(&out->status)) {
    lastError = 7;
    return false;
  }
  out->status.satelliteCount2 = modeTests.satelliteCount;
  CorrectionAgeStep(modeTests.testA, &out->status);
  CCorvaneMessage again(link_.get());
  CorvaneModeTests second;
  out->statusCode = again.RequestMode(3) && again.DecodeModeTests(&second) && second.testC;
  if (arveloEnabled_) out->arveloRead = ReadArveloSv(&out->arvelo);
  if (sbasEnabled_) out->sbasRead = ReadSbasList(&out->sbas);
  return true;
}

bool CCorvane::RunStatusRefresh() {
  StatusRefresh r;
  if (!ReadStatusRefresh(&r)) return false;
  marvek::CriticalSectionLock guard(caches_.lock);
  RTK_RECEIVERSTATUS& s = caches_.status;
  s.valid = 1;
  s.solutionType = r.statusCode ? kRtkSolutionStatus : caches_.position.solutionType;
  s.satelliteCount = r.status.satelliteCount;
  s.satelliteCount2 = r.status.satelliteCount2;
  s.linkState = r.mode;
  s.statusValue = r.status.statusValue;
  s.statusReal = r.status.statusReal;
  s.statusFlag = r.status.statusFlag;
  s.interval = r.status.interval;
  s.statusFlag2 = r.status.statusFlag2;
  if (r.sbasRead) caches_.sbas = r.sbas;
  if (r.arveloRead) caches_.arvelo = r.arvelo;
  return true;
}

// ---- background updates --------------------------------------------------------------------------

void CCorvane::InvalidateCaches() {
  marvek::CriticalSectionLock guard(caches_.lock);
  caches_.position.valid = 0;
  caches_.status.valid = 0;
  caches_.satellites.valid = 0;
  caches_.sbas.valid = 0;
  caches_.arvelo.valid = 0;
}

void CCorvane::RefillAfterUse() {
  RTK_SATINFO list{};
  if (PollSatellites(&list)) {
    marvek::CriticalSectionLock guard(caches_.lock);
    caches_.satellites = list;
  }
  SendOutputSettings();
}

bool CCorvane::StartAsyncUpdate(int flags) {
  StopStatusThread();
  if (threadHoldsUse_) {
    threadHoldsUse_ = false;
    UnUse();
  }
  InvalidateCaches();
  {
    marvek::CriticalSectionLock guard(caches_.lock);
    caches_.position.solutionType = 0;
  }
  if (Use()) {
    threadHoldsUse_ = true;
    receiverLost_ = false;
    RefillAfterUse();
  } else {
    receiverLost_ = true;
  }
  refreshedOnce_ = false;
  stopEvent_.Reset();
  asyncFlags_ = flags;
  statusThread_ = std::make_unique<marvek::Thread>("rtk-status", [this] { StatusThread(); });
  return true;
}

void CCorvane::StopStatusThread() {
  if (!statusThread_) return;
  stopEvent_.Set();
  statusThread_->Join();
  statusThread_.reset();
}

bool CCorvane::StopAsyncUpdate() {
  bool bothValid;
  {
    marvek::CriticalSectionLock guard(caches_.lock);
    bothValid = caches_.position.valid != 0 && caches_.status.valid != 0;
  }
  if (bothValid) SwitchOffOutput(libraryPort_);
  StopStatusThread();
  // Only the use that the thread holds is given back; a lost receiver gave it back already.
  if (threadHoldsUse_) {
    threadHoldsUse_ = false;
    UnUse();
  }
  asyncFlags_ = 0;
  return true;
}

void CCorvane::ResumeRovingIfStatic() {
  bool roving;
  {
    marvek::CriticalSectionLock guard(caches_.lock);
    roving = caches_.roving;
  }
  if (!roving && shouldBeRoving_) SetStaticOrRoving(true);
}

void CCorvane::StatusThread() {
  HANDLE start[2] = {readyEvent_.Handle(), stopEvent_.Handle()};
  if (WaitForMultipleObjects(2, start, FALSE, INFINITE) != WAIT_OBJECT_0) return;
  bool firstPass = true;
  for (;;) {
    if (stopEvent_.Wait(kIdleMs) == WAIT_OBJECT_0) return;
    const uint32_t cycleStart = GetTickCount();
    while (GetTickCount() - cycleStart < kCycleMs) {
      if (stopEvent_.IsSet()) return;
      if (statusPaused_) {
        Sleep(kPausedMs);
        continue;
      }
      bool cachesValid;
      {
        marvek::CriticalSectionLock guard(caches_.lock);
        cachesValid = caches_.position.valid != 0 || caches_.status.valid != 0;
      }
      if (firstPass || cachesValid) {
        firstPass = false;
        bool polled = true;
        if (!version3_) {
          RTK_POSITION position{};
          polled = PollPosition(&position);
          if (polled) {
            marvek::CriticalSectionLock guard(caches_.lock);
            caches_.position = position;
          }
        }
        if (polled) {
          if (refreshedOnce_ && GetTickCount() - lastRefreshTick_ <= kRefreshPeriodMs) break;
          if (RunStatusRefresh()) {
            lastRefreshTick_ = GetTickCount();
            refreshedOnce_ = true;
            ResumeRovingIfStatic();
            break;
          }
        }
      }
      // The receiver is in trouble: first the caches go, then the port, then it is asked again.
      if (cachesValid) {
        InvalidateCaches();
      } else if (receiverLost_) {
        if (Use()) {
          threadHoldsUse_ = true;
          receiverLost_ = false;
          RefillAfterUse();
          if (RunStatusRefresh()) {
            lastRefreshTick_ = GetTickCount();
            refreshedOnce_ = true;
            ResumeRovingIfStatic();
          }
        }
      } else {
        if (threadHoldsUse_) {
          threadHoldsUse_ = false;
          UnUse();
        }
        CRtkConnection* connection = GetConnection();
        if (connection != nullptr && connection->UsesBluetoothPort()) connection->ReconnectBluetoothPort();
        receiverLost_ = true;
      }
      if (stopEvent_.Wait(kIdleMs) == WAIT_OBJECT_0) return;
    }
  }
}
