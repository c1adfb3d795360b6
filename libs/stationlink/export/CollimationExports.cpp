// The exports of the collimation checks: the instrument's current errors, writing new ones, and
// the check itself. An older instrument's check is computed here from the pointings of both faces
// and its new values are held in the handle until they are stored or the check is cancelled; a
// newer instrument runs its own procedure, which these calls drive.

#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "libs/stationlink/LineCodec.h"
#include "libs/stationlink/TsConnection.h"
#include "libs/stationlink/TsOperation.h"
#include "libs/stationlink/export/Library.h"
#include "libs/stationlink/export/Stationlink.h"

using stationlink::CTsConnection;
using stationlink::FormatInt;
using stationlink::FormatNumber;
using stationlink::kNullValue;
using stationlink::TsCollimation;
using stationlink::TsHandleObject;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2 * kPi;
// The largest new collimation or tilt-axis error an older instrument takes: 0.2 gon.
constexpr double kLargestError = kPi / 1000;
// The vertical angles (bounds included) at which a tilt-axis pointing is too flat to tell the
// tilt axis: 85 to 115 gon and 285 to 315 gon.
constexpr double kFlatBands[2][2] = {{85 * kPi / 200, 115 * kPi / 200}, {285 * kPi / 200, 315 * kPi / 200}};
// The older robotic instrument's tracker check runs on the instrument; it is given this long.
constexpr DWORD kTrackerCheckMs = 60000;
// A newer instrument's procedure: its start, and each pointing and its result.
constexpr DWORD kProcedureStartMs = 20000;
constexpr DWORD kProcedureStepMs = 30000;

enum ErrorIndex { kHorizontal, kVertical, kTiltAxis, kTrackerH, kTrackerV, kErrorCount };

// The instrument's five errors ("COLL").
bool ReadErrors(CTsConnection& connection, double errors[kErrorCount]) {
  std::vector<std::string> values;
  if (connection.Request("COLL", {}, &values) != stationlink::kErrNone) return false;
  bool ok = values.size() >= kErrorCount;
  for (int i = 0; ok && i < kErrorCount; ++i)
    ok = stationlink::ParseNumber(values[i], &errors[i]) && errors[i] != kNullValue;
  if (!ok) connection.SetLastError(stationlink::kErrBadArguments);
  return ok;
}

bool ReadError(TS_HCONNECTION handle, ErrorIndex index, double* error) {
  auto connection = stationlink::ConnectionOf(handle);
  double errors[kErrorCount];
  if (!connection || !error || !ReadErrors(*connection, errors)) return false;
  *error = errors[index];
  return true;
}

// The pointing now, read fresh from the instrument.
bool ReadPointing(CTsConnection& connection, double* ha, double* va) {
  std::vector<std::string> values;
  if (connection.Request("ANG", {}, &values) != stationlink::kErrNone) return false;
  if (values.size() < 2 || !stationlink::ParseNumber(values[0], ha) || !stationlink::ParseNumber(values[1], va) ||
      *ha == kNullValue || *va == kNullValue) {
    connection.SetLastError(stationlink::kErrBadArguments);
    return false;
  }
  return true;
}

bool TooFlat(double va) {
  for (const auto& band : kFlatBands)
    if (va >= band[0] && va <= band[1]) return true;
  return false;
}

// The handle's object with its check locked, or false (with error 13 for a check not started when
// `needStarted`).
class CheckAccess {
 public:
  CheckAccess(TS_HCONNECTION handle, bool needStarted) : m_object(stationlink::Lookup(handle)) {
    if (!m_object) return;
    m_guard = std::unique_lock<std::mutex>(m_object->collimationLock);
    if (needStarted && !m_object->collimation.started) {
      m_object->connection->SetLastError(stationlink::kErrCheckFailed);
      m_object.reset();
    }
  }
  explicit operator bool() const { return m_object != nullptr; }
  CTsConnection& Connection() { return *m_object->connection; }
  TsCollimation& Check() { return m_object->collimation; }

 private:
  std::shared_ptr<TsHandleObject> m_object;
  std::unique_lock<std::mutex> m_guard;
};

// Asks a newer instrument's procedure one step.
bool Procedure(CTsConnection& connection, const std::vector<std::string>& args, std::vector<std::string>* values,
               DWORD timeoutMs = stationlink::kRequestTimeoutMs) {
  return connection.Request("CAL", args, values, timeoutMs) == stationlink::kErrNone;
}

bool Pointing(TS_HCONNECTION handle, int face) {
  CheckAccess access(handle, true);
  if (!access) return false;
  CTsConnection& connection = access.Connection();
  TsCollimation& check = access.Check();
  // A newer instrument takes its pointings itself, the same in both faces.
  if (check.newer) return Procedure(connection, {"POINT"}, nullptr, kProcedureStepMs);
  double ha = 0, va = 0;
  if (!ReadPointing(connection, &ha, &va)) return false;
  if (check.type == 1 && TooFlat(va)) {
    connection.SetLastError(stationlink::kErrPointingOutOfRange);
    return false;
  }
  check.sumH[face] += ha;
  check.sumV[face] += va;
  ++check.count[face];
  check.lastV = va;
  check.finished = false;
  return true;
}

}  // namespace

// --- The instrument's errors ---

TS_API bool TsGetCurrentCollimationErrorH(TS_HCONNECTION handle, double* error) {
  return ReadError(handle, kHorizontal, error);
}
TS_API bool TsGetCurrentCollimationErrorV(TS_HCONNECTION handle, double* error) {
  return ReadError(handle, kVertical, error);
}
TS_API bool TsGetCurrentTiltAxisError(TS_HCONNECTION handle, double* error) {
  return ReadError(handle, kTiltAxis, error);
}
TS_API bool TsGetTrackerCollimationErrorH(TS_HCONNECTION handle, double* error) {
  return ReadError(handle, kTrackerH, error);
}
TS_API bool TsGetTrackerCollimationErrorV(TS_HCONNECTION handle, double* error) {
  return ReadError(handle, kTrackerV, error);
}

TS_API bool TsWriteNewCollimationError(TS_HCONNECTION handle, double horizontal, double vertical) {
  return stationlink::Ask(handle, "WCOLL", {FormatNumber(horizontal), FormatNumber(vertical)});
}

TS_API bool TsWriteNewTiltAxisError(TS_HCONNECTION handle, double error) {
  return stationlink::Ask(handle, "WTILT", {FormatNumber(error)});
}

// --- The check ---

// Types: 0 horizontal and vertical collimation, 1 tilt axis, 2 tracker. A new start abandons a
// check that was running.
TS_API bool TsStartCollimation(TS_HCONNECTION handle, int type) {
  CheckAccess access(handle, false);
  if (!access) return false;
  CTsConnection& connection = access.Connection();
  TsCollimation& check = access.Check();
  check = TsCollimation{};
  if (type < 0 || type > 2) {
    connection.SetLastError(stationlink::kErrBadArguments);
    return false;
  }
  TsCollimation started;
  started.started = true;
  started.type = type;
  started.newer = connection.Store().newer;
  if (started.newer) {
    // The newer instruments check the tilt axis within the procedure of type 0.
    if (type != 1 && !Procedure(connection, {"START", FormatInt(type)}, nullptr, kProcedureStartMs)) return false;
    check = started;
    return true;
  }
  double errors[kErrorCount];
  if (!ReadErrors(connection, errors)) return false;
  if (type == 2) {
    // The instrument runs the whole tracker check.
    auto operation = connection.StartOperation("TRKCHK", {}, kTrackerCheckMs);
    if (!operation) return false;
    if (!connection.WaitForOperation(operation)) {
      if (operation->Error() == stationlink::kErrNone) connection.SetLastError(stationlink::kErrCheckFailed);
      return false;
    }
  }
  started.oldH = started.newH = errors[kHorizontal];
  started.oldV = started.newV = errors[kVertical];
  started.oldTilt = started.newTilt = errors[kTiltAxis];
  check = started;
  return true;
}

TS_API bool TsMeasureCollimationC1(TS_HCONNECTION handle) { return Pointing(handle, 0); }
TS_API bool TsMeasureCollimationC2(TS_HCONNECTION handle) { return Pointing(handle, 1); }

// Older instruments: both faces need the same count of pointings n (n = 0 for the tracker check,
// whose values come from the instrument, else at least one); type 0 gives the new horizontal and
// vertical collimation (error 11 past 0.2 gon), type 1 the new tilt axis (error 12 past 0.2
// gon), type 2 the tracker's collimation; the other outputs keep the old values. Unequal counts
// fail without an error code of their own.
TS_API bool TsFinishCollimation(TS_HCONNECTION handle, double* first, double* second, double* third) {
  if (!first || !second || !third) return false;
  CheckAccess access(handle, true);
  if (!access) return false;
  CTsConnection& connection = access.Connection();
  TsCollimation& check = access.Check();
  double results[3] = {check.oldH, check.oldV, check.oldTilt};
  if (check.newer) {
    std::vector<std::string> values;
    if (!Procedure(connection, {"RESULT"}, &values, kProcedureStepMs)) return false;
    bool ok = values.size() >= 3;
    for (int i = 0; ok && i < 3; ++i) ok = stationlink::ParseNumber(values[i], &results[i]) && results[i] != kNullValue;
    if (!ok) {
      connection.SetLastError(stationlink::kErrBadArguments);
      return false;
    }
  } else {
    const int n = check.count[0];
    if (n != check.count[1] || (n == 0 && check.type != 2)) return false;
    if (check.type == 2) {
      double errors[kErrorCount];
      if (!ReadErrors(connection, errors)) return false;
      results[0] = errors[kTrackerH];
      results[1] = errors[kTrackerV];
    } else {
      const double h1 = check.sumH[0] / n, h2 = check.sumH[1] / n;
      const double v1 = check.sumV[0] / n, v2 = check.sumV[1] / n;
      const double d = h2 - h1;
      const double f = (d < 0 ? d + kPi : d - kPi) / 2;
      const double z = check.lastV > kPi ? check.lastV - kPi : check.lastV;
      if (check.type == 0) {
        results[0] = check.oldH + std::sin(z) * f;
        results[1] = check.oldV + (kTwoPi - v1 - v2) / 2;
        if (!(std::fabs(results[0]) <= kLargestError && std::fabs(results[1]) <= kLargestError)) {
          connection.SetLastError(stationlink::kErrCollimationTooLarge);
          return false;
        }
      } else {
        results[2] = check.oldTilt - std::tan(z) * f;
        if (!(std::fabs(results[2]) <= kLargestError)) {
          connection.SetLastError(stationlink::kErrTiltAxisTooLarge);
          return false;
        }
      }
    }
  }
  check.newH = results[0];
  check.newV = results[1];
  check.newTilt = results[2];
  check.finished = true;
  *first = results[0];
  *second = results[1];
  *third = results[2];
  return true;
}

// Older instruments write the held new values (type 0 the collimation, type 1 the tilt axis; the
// tracker check's values are in the instrument already) and end the check; false before a finish.
TS_API bool TsStoreCollimationResults(TS_HCONNECTION handle) {
  CheckAccess access(handle, true);
  if (!access) return false;
  CTsConnection& connection = access.Connection();
  TsCollimation& check = access.Check();
  if (check.newer) {
    if (!Procedure(connection, {"STORE"}, nullptr)) return false;
  } else {
    if (!check.finished) {
      connection.SetLastError(stationlink::kErrCheckFailed);
      return false;
    }
    int error = stationlink::kErrNone;
    if (check.type == 0)
      error = connection.Request("WCOLL", {FormatNumber(check.newH), FormatNumber(check.newV)}, nullptr);
    else if (check.type == 1)
      error = connection.Request("WTILT", {FormatNumber(check.newTilt)}, nullptr);
    if (error != stationlink::kErrNone) return false;
  }
  check = TsCollimation{};
  return true;
}

// Older instruments put the old values back in place of the held ones (nothing was written to the
// instrument); a newer instrument's procedure is cancelled. The check ends.
TS_API bool TsCancelCollimationProcess(TS_HCONNECTION handle) {
  CheckAccess access(handle, true);
  if (!access) return false;
  TsCollimation& check = access.Check();
  if (check.newer && !Procedure(access.Connection(), {"CANCEL"}, nullptr)) return false;
  check = TsCollimation{};
  return true;
}
