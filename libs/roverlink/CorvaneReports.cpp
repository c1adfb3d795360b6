// Decoding of the receiver's report records into the position, status and satellite caches, and
// the copy-out of the caches.

#include <cmath>
#include <algorithm>
#include <cstring>

#include "libs/roverlink/ByteOrder.h"
#include "libs/roverlink/Corvane.h"
#include "libs/roverlink/CorvaneRs232Device.h"
#include "libs/roverlink/LibraryUtil.h"
#include "platform/core/Clock.h"
#include "libs/roverlink/TraceLog.h"

namespace {

// Reads a value sent most significant byte first. No length check is made here, so each decoder
// tests its record length before calling it.
template <class T>
T ReadBE(const uint8_t* at) {
  T value;
  CopyBigEndian(&value, at, sizeof value);
  return value;
}

// The solution type of a position report's second flag byte.
int32_t SolutionFromFlags(uint8_t f) {
  // The order of the tests decides. Bit 3 overrides the rest, and with bit 0 clear only bit 2
  // still counts. So 0x01 is code differential, 0x03 float, 0x05 fixed and 0x25 network fixed.
  const auto bit = [f](int b) { return ((f >> b) & 1) != 0; };
  if (bit(3)) return bit(1) ? kRtkSolutionArveloPhase : kRtkSolutionArveloCode;
  if (!bit(0)) return bit(2) ? kRtkSolutionSbas : kRtkSolutionAutonomous;
  if (bit(6)) return kRtkSolutionKesto;
  if (bit(2)) return bit(5) ? kRtkSolutionNetworkFixed : kRtkSolutionFixed;
  if (!bit(1)) return kRtkSolutionCodeDifferential;
  return bit(5) ? kRtkSolutionNetworkFloat : kRtkSolutionFloat;
}

struct SatelliteBlock {
  int prn;
  uint8_t flags;
  int elevation;
  int azimuth;
  uint8_t snrFirst;
  uint8_t snrSecond;
};

// Appends one tracked satellite; a full list keeps its first 50.
void AddSatellite(RTK_SATINFO& list, const SatelliteBlock& b) {
  if (list.count >= kRtkMaxSatellites) return;
  RTK_SATENTRY& e = list.entries[list.count++];
  // The slot may still hold a satellite of an earlier report, because StartSatelliteList resets
  // the counts and not the entries.
  std::memset(&e, 0, sizeof e);
  e.prn = b.prn;
  e.present = 1;
  // Bits 0 and 1 must be set together with bit 6 here, and with bit 7 for the RTK count below.
  // Flags 0xC3 count in both, 0x41 in neither.
  if ((b.flags & 0x43) == 0x43) {
    e.used = 1;
    ++list.usedCount;
  }
  if ((b.flags & 0x83) == 0x83) {
    e.usedRtk = 1;
    ++list.usedRtkCount;
  }
  e.elevation = roverlink::PlotAngle(b.elevation);
  e.azimuth = roverlink::PlotAngle(b.azimuth);
  // The signal bytes are in quarter units, so 180 becomes 45.0; flag 0x08 picks the second byte.
  e.snr = 0.25 * ((b.flags & 0x08) != 0 ? b.snrSecond : b.snrFirst);
}

void StartSatelliteList(RTK_SATINFO& list) {
  list.valid = 1;
  list.count = list.usedCount = list.usedRtkCount = 0;
}

}  // namespace

// Holds the cache lock for the whole of the base handling. The decoders below take no lock
// themselves, and the copy-out functions take this same one, so a copy cannot catch a report half
// stored.
void CCorvaneRs232Device::OnReport(const uint8_t* packet, int length) {
  marvek::CriticalSectionLock guard(owner_->Caches().lock);
  CRs232Device::OnReport(packet, length);
}

void CCorvaneRs232Device::OnPositionTime(const uint8_t* r, int length) {
  if (length < 9) return;
  CorvaneCaches& c = owner_->Caches();
  RTK_POSITION& p = c.position;
  p.gpsMilliseconds = ReadBE<int32_t>(r);
  p.gpsWeek = ReadBE<int16_t>(r + 4);
  p.gpsUtcOffset = owner_->GpsUtcOffset();
  p.tickCount = GetTickCount();
  const uint8_t first = r[7];
  const uint8_t second = r[8];
  const bool staticSolution = (second & 0x10) != 0;
  p.operationMode = staticSolution ? 1 : 0;
  c.roving = !staticSolution;
  // A clear bit leaves `valid` as it was; nothing here resets it.
  if ((first & 0x01) != 0) p.valid = 1;
  p.usedSatellites = p.satelliteCount = r[6];
  p.solutionType = SolutionFromFlags(second);
  RTK_RECEIVERSTATUS& s = c.status;
  // A status already marked kRtkSolutionStatus keeps that mark; only other values follow the
  // position's solution type.
  if (s.solutionType != kRtkSolutionStatus) s.solutionType = p.solutionType;
  s.linkState = 2;
  s.gpsMilliseconds = p.gpsMilliseconds;
  s.gpsWeek = p.gpsWeek;
  s.gpsUtcOffset = p.gpsUtcOffset;
}

void CCorvaneRs232Device::OnPosition(const uint8_t* r, int length) {
  if (length < 24) return;
  CorvaneCaches& c = owner_->Caches();
  RTK_POSITION& p = c.position;
  p.latitude = ReadBE<double>(r);
  p.longitude = ReadBE<double>(r + 8);
  p.height = ReadBE<double>(r + 16);
  RTK_ANTENNA antenna;
  InitAntennaRecord(&antenna);
  if (owner_->GetRoverAntenna(&antenna)) {
    const double antennaHeight = owner_->GetAntennaHeight(&antenna);
    // The height is reduced by the antenna height only when a rover antenna is known and its
    // height lies above kRtkSetLimit; otherwise it stays as received.
    if (antennaHeight > kRtkSetLimit) p.height -= antennaHeight;
  }
  c.status.latitude = p.latitude;
  c.status.longitude = p.longitude;
  c.status.height = p.height;
}

void CCorvaneRs232Device::OnDilution(const uint8_t* r, int length) {
  if (length < 12) return;
  CorvaneCaches& c = owner_->Caches();
  c.position.pdop = c.status.pdop = ReadBE<float>(r);
  c.position.hdop = c.status.hdop = ReadBE<float>(r + 4);
  c.position.vdop = c.status.vdop = ReadBE<float>(r + 8);
}

void CCorvaneRs232Device::OnPrecision(const uint8_t* r, int length) {
  if (length < 36) return;
  CorvaneCaches& c = owner_->Caches();
  const float east = ReadBE<float>(r + 4);
  const float north = ReadBE<float>(r + 8);
  const float up = ReadBE<float>(r + 16);
  const float semiMajor = ReadBE<float>(r + 20);
  const float unitVariance = ReadBE<float>(r + 32);
  c.position.sigmaEast = c.status.sigmaEast = east;
  c.position.sigmaNorth = c.status.sigmaNorth = north;
  c.position.sigmaUp = c.status.sigmaUp = up;
  double h = semiMajor;
  double v = up;
  // A unit variance above 1 widens both figures by its square root, so 4.0 doubles them. A smaller
  // one never shrinks them.
  if (unitVariance > 1.0f) {
    const double scale = std::sqrt(static_cast<double>(unitVariance));
    h *= scale;
    v *= scale;
  }
  double factor = 3.0;
  // Uses the solution type already in the cache, which OnPositionTime stores.
  if (IsRtkSolution(c.position.solutionType)) {
    const CString& firmware = owner_->Firmware();
    // A text comparison, which orders correctly while versions have five digits: 00319 gives 1.5,
    // 00320 gives 1.0.
    factor = firmware.Compare(u"00100") >= 0 && firmware.Compare(u"00320") < 0 ? 1.5 : 1.0;
  }
  c.position.horizontalPrecision = c.status.horizontalPrecision = h * factor;
  c.position.verticalPrecision = c.status.verticalPrecision = v * factor;
}

void CCorvaneRs232Device::OnSatellites(const uint8_t* r, int length) {
  if (length < 1) return;
  RTK_SATINFO& list = owner_->Caches().satellites;
  StartSatelliteList(list);
  const int n = r[0];
  // Stops at the last whole block even if the count byte promises more: with n = 5 and length 25,
  // three blocks are read.
  for (int i = 0; i < n && 1 + 8 * (i + 1) <= length; ++i) {
    const uint8_t* b = r + 1 + 8 * i;
    if ((b[1] & 0x0C) == 0 || b[0] >= 120) continue;
    AddSatellite(list, {b[0], b[1], b[3], ReadBE<uint16_t>(b + 4), b[6], b[7]});
  }
}

void CCorvaneRs232Device::OnSatellitesAllSystems(const uint8_t* r, int length) {
  if (length < 1) return;
  RTK_SATINFO& list = owner_->Caches().satellites;
  StartSatelliteList(list);
  const int n = r[0];
  for (int i = 0; i < n && 1 + 10 * (i + 1) <= length; ++i) {
    const uint8_t* b = r + 1 + 10 * i;
    const int system = b[1];
    if (system == 1 || (b[2] & 0x0C) == 0) continue;
    // System 2 numbers move up by 51, so its satellite 1 is listed as 52.
    const int prn = system == 2 ? b[0] + 51 : b[0];
    AddSatellite(list, {prn, b[2], b[4], ReadBE<int16_t>(b + 5), b[7], b[8]});
  }
}

void CCorvaneRs232Device::OnModes(const uint8_t* r, int length) {
  if (length < 4) return;
  RTK_POSITION& p = owner_->Caches().position;
  const uint8_t both = r[0] & r[1];
  const uint8_t either = r[0] | r[1];
  // Bit 0x10 must be in both bytes, while 0x08 and 0x04 may come from either. Bytes 0x18 and 0x08
  // therefore give state 1, not 3.
  if ((both & 0x10) != 0)
    p.serviceState = 3;
  else if ((either & 0x08) != 0)
    p.serviceState = 1;
  else if ((either & 0x04) != 0)
    p.serviceState = 2;
  else
    p.serviceState = 0;
  p.operationMode = r[2];
  p.arveloMode = r[3];
  TraceLog(u"Receiver operation Mode is %d\n", p.operationMode);
  TraceLog(u"Arvelo operation Mode is %d\n", p.arveloMode);
}

// ---- copy-out ------------------------------------------------------------------------------------

namespace {

// Satellites that the receiver numbers 33 to 49 are SBAS satellites, 120 to 136 to the caller.
void RenumberSbas(RTK_SATINFO* list) {
  // Bounds the walk to the array whatever the count says.
  const int count = std::min(std::max(list->count, 0), kRtkMaxSatellites);
  for (int i = 0; i < count; ++i)
    if (list->entries[i].prn >= 33 && list->entries[i].prn <= 49) list->entries[i].prn += 87;
}

}  // namespace

bool CCorvane::ReturnGpsPosition(RTK_POSITION* position) {
  // Bits 1, 2 and 4 of asyncFlags_ choose, for position, status and satellites, between the cache
  // and a direct poll.
  if ((asyncFlags_ & 1) == 0) return PollPosition(position);
  marvek::CriticalSectionLock guard(caches_.lock);
  *position = caches_.position;
  return position->valid != 0;
}

bool CCorvane::ReturnReceiverStatus(RTK_RECEIVERSTATUS* status) {
  if ((asyncFlags_ & 2) == 0) return PollStatus(status);
  marvek::CriticalSectionLock guard(caches_.lock);
  *status = caches_.status;
  return status->valid != 0;
}

bool CCorvane::ReturnSatInfo(RTK_SATINFO* list) {
  if ((asyncFlags_ & 4) == 0) {
    const bool ok = PollSatellites(list);
    RenumberSbas(list);
    return ok;
  }
  {
    marvek::CriticalSectionLock guard(caches_.lock);
    *list = caches_.satellites;
    if (sbasEnabled_ && caches_.sbas.valid != 0) {
      // Without a valid main list the copied counts are dropped first, so the result holds SBAS
      // entries alone.
      if (list->valid == 0) {
        list->valid = 1;
        list->count = list->usedCount = list->usedRtkCount = 0;
      }
      // Stops when either list ends. With 45 satellites and 8 SBAS entries, 5 are added and the
      // list is full at 50.
      for (int i = 0; i < caches_.sbas.count && i < kRtkMaxSatellites && list->count < kRtkMaxSatellites; ++i) {
        const RTK_SATENTRY& e = caches_.sbas.entries[i];
        list->entries[list->count++] = e;
        if (e.used != 0) ++list->usedCount;
        if (e.usedRtk != 0) ++list->usedRtkCount;
      }
    }
  }
  // Needs no lock, since it works on the caller's copy. The cache keeps the receiver's own
  // numbers, so nothing is shifted twice.
  RenumberSbas(list);
  return list->valid != 0;
}
