// The exports of asynchronous operations (measurements, streams, turns, searches) with their
// handles, and the synchronous pointing functions built on them.

#include <cmath>

#include "libs/stationlink/LineCodec.h"
#include "libs/stationlink/TsConnection.h"
#include "libs/stationlink/TsOperation.h"
#include "libs/stationlink/export/Library.h"
#include "libs/stationlink/export/Stationlink.h"
#include "platform/core/CString.h"

using stationlink::CTsConnection;
using stationlink::CTsLibrary;
using stationlink::CTsOperation;
using stationlink::FormatInt;
using stationlink::FormatNumber;
using stationlink::kNullValue;

namespace {

// A single measurement and a turn to angles or by a step end within the request time-out (a wait
// past it fails with 15), so that no wait outlasts an instrument that never reports their end;
// streams, the joystick's turn and searches without a time limit run until their end, a cancel,
// a lost link or the close.
constexpr DWORD kMeasurementLimitMs = stationlink::kRequestTimeoutMs;
constexpr DWORD kTurnLimitMs = stationlink::kRequestTimeoutMs;
// The joystick's bounds on the newer instruments: rates in percent, the third value.
constexpr int kMaxRate = 100;
constexpr int kMinThird = 1, kMaxThird = 100;

std::shared_ptr<CTsOperation> Start(const std::shared_ptr<CTsConnection>& connection, const std::string& command,
                                    const std::vector<std::string>& args, DWORD limitMs = 0) {
  return connection ? connection->StartOperation(command, args, limitMs) : nullptr;
}

TS_HOPERATION Handed(std::shared_ptr<CTsOperation> operation) {
  return operation ? CTsLibrary::Get().AddOperation(std::move(operation)) : nullptr;
}

TS_HOPERATION StartHanded(TS_HCONNECTION handle, const std::string& command, const std::vector<std::string>& args,
                          DWORD limitMs = 0) {
  return Handed(Start(stationlink::ConnectionOf(handle), command, args, limitMs));
}

std::vector<std::string> SearchArguments(double ha, double va, bool flag, DWORD timeLimit) {
  return {FormatNumber(ha), FormatNumber(va), flag ? "1" : "0", FormatInt(timeLimit)};
}

// A search with a time limit ends by it; the library gives the instrument the request time-out
// beyond it to report.
DWORD SearchLimit(DWORD timeLimit) { return timeLimit == 0 ? 0 : timeLimit + stationlink::kRequestTimeoutMs; }

// Starts an operation and waits for its end: whether it succeeded (false when it did not start).
bool StartAndWait(const std::shared_ptr<CTsConnection>& connection, const std::string& command,
                  const std::vector<std::string>& args, DWORD limitMs) {
  auto operation = Start(connection, command, args, limitMs);
  return operation && connection->WaitForOperation(operation);
}

}  // namespace

// --- Starting operations ---

TS_API TS_HOPERATION TsTakeMeasurementAsync(TS_HCONNECTION handle, EDMMODE mode) {
  return StartHanded(handle, "MEAS", {FormatInt(mode)}, kMeasurementLimitMs);
}

TS_API TS_HOPERATION TsStartTrackingMode(TS_HCONNECTION handle, bool, bool) {
  return StartHanded(handle, "TRACK", {"1"});
}

TS_API TS_HOPERATION TsStartRepeatedStdMode(TS_HCONNECTION handle) { return StartHanded(handle, "TRACK", {"2"}); }

TS_API TS_HOPERATION TsStartAngleTrackingMode(TS_HCONNECTION handle) { return StartHanded(handle, "ANGLES", {}); }

TS_API TS_HOPERATION TsStartLevelingData(TS_HCONNECTION handle) { return StartHanded(handle, "LEVEL", {}); }

TS_API TS_HOPERATION TsStartKRXSyncMode(TS_HCONNECTION handle, int number, bool flag, const char16_t* device) {
  if (device == nullptr) return nullptr;
  return StartHanded(handle, "SYNC",
                     {stationlink::EscapeText(marvek::Utf16ToUtf8(device)), FormatInt(number), flag ? "1" : "0"});
}

TS_API TS_HOPERATION TsTurnToAsync(TS_HCONNECTION handle, double ha, double va) {
  return StartHanded(handle, "TURNTO", {FormatNumber(ha), FormatNumber(va)}, kTurnLimitMs);
}

TS_API TS_HOPERATION TsJoystickTurn(TS_HCONNECTION handle, int horizontalRate, int verticalRate, int third) {
  auto connection = stationlink::ConnectionOf(handle);
  if (!connection) return nullptr;
  if (connection->Store().newer && (std::abs(horizontalRate) > kMaxRate || std::abs(verticalRate) > kMaxRate ||
                                    third < kMinThird || third > kMaxThird))
    return nullptr;
  return Handed(Start(connection, "RATE", {FormatInt(horizontalRate), FormatInt(verticalRate), FormatInt(third)}));
}

TS_API TS_HOPERATION TsSearchAsync(TS_HCONNECTION handle) { return StartHanded(handle, "SEARCH", {}); }

TS_HOPERATION TsSearchAsync(TS_HCONNECTION handle, double ha, double va, bool flag, DWORD timeLimit) {
  return StartHanded(handle, "SEARCH", SearchArguments(ha, va, flag, timeLimit), SearchLimit(timeLimit));
}

// --- Operation handles ---

TS_API bool TsSearchWasTargetFound(TS_HOPERATION handle, bool* found) {
  auto operation = stationlink::OperationOf(handle);
  if (!operation || !found || !operation->Finished()) return false;
  *found = operation->Found();
  return true;
}

TS_API bool TsIsOperationFinished(TS_HOPERATION handle) {
  auto operation = stationlink::OperationOf(handle);
  return operation && operation->Finished();
}

TS_API bool TsIsOperationFinishedSuccessfully(TS_HOPERATION handle) {
  auto operation = stationlink::OperationOf(handle);
  return operation && operation->Succeeded();
}

TS_API bool TsWaitForOperationFinish(TS_HCONNECTION handle, TS_HOPERATION operationHandle) {
  auto connection = stationlink::ConnectionOf(handle);
  auto operation = stationlink::OperationOf(operationHandle);
  return connection && operation && connection->WaitForOperation(operation);
}

TS_API bool TsCancelOperation(TS_HCONNECTION handle, TS_HOPERATION operationHandle) {
  auto connection = stationlink::ConnectionOf(handle);
  auto operation = stationlink::OperationOf(operationHandle);
  return connection && operation && connection->CancelOperation(operation);
}

TS_API bool TsDestroyOperation(TS_HOPERATION handle) {
  std::shared_ptr<CTsOperation> released;  // dropped outside the library's lock
  CTsLibrary& library = CTsLibrary::Get();
  std::lock_guard<std::recursive_mutex> guard(library.lock);
  auto it = library.operations.find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == library.operations.end()) return false;
  released = std::move(it->second);
  library.operations.erase(it);
  return true;
}

// --- Synchronous pointing ---

TS_API bool TsSearch(TS_HCONNECTION handle, double ha, double va, bool flag, bool* found, DWORD timeLimit) {
  auto connection = stationlink::ConnectionOf(handle);
  if (!found) return false;
  auto operation = Start(connection, "SEARCH", SearchArguments(ha, va, flag, timeLimit), SearchLimit(timeLimit));
  if (!operation) return false;
  connection->WaitForOperation(operation);
  *found = operation->Found();
  return true;
}

TS_API bool TsSetPosition(TS_HCONNECTION handle, double ha, double va, bool wait) {
  auto connection = stationlink::ConnectionOf(handle);
  if (!connection || (ha == kNullValue && va == kNullValue)) return false;
  const std::vector<std::string> args = {FormatNumber(ha), FormatNumber(va)};
  if (wait) return StartAndWait(connection, "TURNTO", args, kTurnLimitMs);
  return Start(connection, "TURNTO", args, kTurnLimitMs) != nullptr;
}

TS_API bool TsTurn(TS_HCONNECTION handle, TURNTYPE type, double angle, bool) {
  return StartAndWait(stationlink::ConnectionOf(handle), "STEP", {FormatInt(type), FormatNumber(angle)},
                      kTurnLimitMs);
}

TS_API bool TsFlip(TS_HCONNECTION handle, bool) { return stationlink::Ask(handle, "FLIP", {}); }

TS_API bool TsMeasureAngles(TS_HCONNECTION handle, double* ha, double* va) {
  auto connection = stationlink::ConnectionOf(handle);
  if (!connection || !ha || !va) return false;
  if (!connection->Store().newer) {
    // An older instrument keeps no running readings: it is asked for the angles now.
    std::vector<std::string> values;
    double h = kNullValue, v = kNullValue;
    if (connection->Request("ANG", {}, &values) != stationlink::kErrNone || values.size() < 2 ||
        !stationlink::ParseNumber(values[0], &h) || !stationlink::ParseNumber(values[1], &v))
      return false;
    connection->StoreAngles(h, v);
  }
  const stationlink::TsDataStore store = connection->Store();
  if (store.ha == kNullValue || store.va == kNullValue) return false;
  *ha = store.ha;
  *va = store.va;
  return true;
}
