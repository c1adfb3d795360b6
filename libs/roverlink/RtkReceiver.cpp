/*
 * Shares one receiver port among nested or concurrent users and keeps the base and rover antenna
 * records. The use count, guarded by useLock_, opens the port for the first user and closes it
 * after the last. Antenna records pass through GetAntennaHeight, which yields a height or leaves
 * an error code in the record.
 */
#include "libs/roverlink/RtkReceiver.h"

#include <cmath>
#include <cstring>

#include "libs/roverlink/RtkRecords.h"
#include "libs/roverlink/TraceLog.h"

namespace {

// NaN also counts as not set, because the comparison is then false.
bool IsSet(double value) { return value > kRtkSetLimit; }

}  // namespace

void InitAntennaRecord(RTK_ANTENNA* record) {
  std::memset(record, 0, sizeof *record);
  record->measuredHeight = kRtkNull;
  record->horizontalOffset = kRtkNull;
  record->verticalOffset = 0;
  record->characterCode[0] = u'E';
  record->mountOffset = 0;
}

CRtkReceiver::CRtkReceiver() {
  InitAntennaRecord(&baseAntenna);
  InitAntennaRecord(&roverAntenna);
}

CRtkReceiver::~CRtkReceiver() { TraceLog(u"Destroying Receiver...\n"); }

bool CRtkReceiver::Use() {
  std::lock_guard<std::mutex> guard(useLock_);
  // A failed open leaves the count unchanged. The lock is held while the port opens, so a second
  // user waits for the outcome.
  if (useCount_ < 1 && !OpenPort()) return false;
  ++useCount_;
  return true;
}

bool CRtkReceiver::UnUse() {
  std::lock_guard<std::mutex> guard(useLock_);
  // The count never drops below 0, so guards that end after ForceClose do no harm to it.
  if (useCount_ > 0) --useCount_;
  if (useCount_ < 1) ClosePort();
  return true;
}

int CRtkReceiver::UseCount() const {
  std::lock_guard<std::mutex> guard(useLock_);
  return useCount_;
}

int CRtkReceiver::ForceClose() {
  std::lock_guard<std::mutex> guard(useLock_);
  const int left = useCount_;
  useCount_ = 0;
  ClosePort();
  return left;
}

bool CRtkReceiver::TestUse() {
  CRtkUse use(this);
  if (!use.Ok()) return false;
  return Probe(0, 0);
}

CString CRtkReceiver::GetMeasureMethodName(int, int index) {
  if (index < 0 || index > 2) index = 0;
  if (index == 0) return CString(u"Bottom of mount");
  if (index == 1) return CString(u"Slant measure mark");
  return CString();
}

bool CRtkReceiver::SetRoverAntenna(const RTK_ANTENNA& record) {
  // The check may write heightError, so it works on a copy; a rejected record leaves the stored
  // one untouched.
  RTK_ANTENNA copy = record;
  if (!HasValidAntennaHeight(this, &copy)) return false;
  const int32_t error = roverAntenna.heightError;
  roverAntenna = record;
  roverAntenna.heightError = error;
  return true;
}

bool CRtkReceiver::GetRoverAntenna(RTK_ANTENNA* record) {
  if (!HasValidAntennaHeight(this, &roverAntenna)) return false;
  // The caller's own heightError survives the copy.
  const int32_t error = record->heightError;
  *record = roverAntenna;
  record->heightError = error;
  return true;
}

double CRtkReceiver::GetAntennaHeight(RTK_ANTENNA* record) {
  const double h = record->measuredHeight;
  const double r = record->horizontalOffset;
  const double v = record->verticalOffset;
  if (!IsSet(h)) {
    record->heightError = kAntennaNoHeight;
    return kRtkNull;
  }
  if (!IsSet(v)) {
    record->heightError = kAntennaNoVerticalOffset;
    return kRtkNull;
  }
  if (!IsSet(r)) return h + v;
  if (std::fabs(r) > std::fabs(h)) {
    record->heightError = kAntennaRadiusTooLarge;
    return kRtkNull;
  }
  // A slant height is the hypotenuse over the antenna radius: h = 5, r = 3 and v = 0.1 give 4 +
  // 0.1 = 4.1. The radius check above keeps the root's argument from going negative.
  return std::sqrt(h * h - r * r) + v;
}

bool HasValidAntennaHeight(CRtkReceiver* receiver, RTK_ANTENNA* record) {
  return receiver->GetAntennaHeight(record) > kRtkSetLimit;
}
