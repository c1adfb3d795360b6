// The exports of the library, its drivers and its connections: start and end, auto-connect, the
// link's life (close, reconnect, resume, power events, destroy), notifications, the last error
// and the getters of the data store.

#include <algorithm>

#include "libs/stationlink/LineCodec.h"
#include "libs/stationlink/TsConnection.h"
#include "libs/stationlink/TsLink.h"
#include "libs/stationlink/export/Library.h"
#include "libs/stationlink/export/Stationlink.h"
#include "platform/core/CString.h"
#include "platform/core/Clock.h"
#include "platform/core/Sync.h"

using stationlink::CTsConnection;
using stationlink::CTsLibrary;
using stationlink::TsDataStore;
using stationlink::TsHandleObject;

namespace {

// How long auto-connect asks: on the older driver's port, and on the newer driver's link (whose
// start-up the connect sequence waits out).
constexpr std::uint64_t kPortSearchMs = 10000;
constexpr std::uint64_t kNewerSearchMs = 60000;
constexpr DWORD kAskEveryMs = 1000;
constexpr DWORD kResumeWaitMs = 10000;

bool Cancelled(HANDLE event, DWORD waitMs) {
  if (event == nullptr) {
    if (waitMs > 0) Sleep(waitMs);
    return false;
  }
  return WaitForSingleObject(event, waitMs) == WAIT_OBJECT_0;
}

// Reopens a connection's link and asks until the instrument answers (every second) or the
// worker is told to stop; posts code 18 once it answers.
void ReopenInBackground(const std::shared_ptr<TsHandleObject>& object) {
  object->StopWorker();
  std::lock_guard<std::mutex> guard(object->workerLock);
  std::weak_ptr<CTsConnection> weak = object->connection;
  TsHandleObject* raw = object.get();
  object->worker = marvek::Thread("stationlink-reconnect", [weak, raw] {
    auto connection = weak.lock();
    if (!connection) return;
    connection->Close();
    while (!raw->stopWorker) {
      const std::uint64_t start = marvek::CurrentClock().MonotonicMs();
      if ((connection->IsOpen() || connection->Open()) && connection->Identify(kAskEveryMs)) {
        connection->NotifyLinkBack();
        return;
      }
      const std::uint64_t spent = marvek::CurrentClock().MonotonicMs() - start;
      if (spent < kAskEveryMs) Sleep(static_cast<DWORD>(kAskEveryMs - spent));
    }
  });
}

}  // namespace

// --- Library and drivers ---

TS_API bool TsInitializeDLL(HWND window, int radioChannel, int stationAddress, int serialPort, bool, bool, bool radio,
                            bool startNewerDriver) {
  CTsLibrary& library = CTsLibrary::Get();
  std::lock_guard<std::recursive_mutex> guard(library.lock);
  if (startNewerDriver && !library.StartNewerDriver(serialPort, false, false)) return false;
  // The older driver opens its port at auto-connect; it starts for any port number the map knows.
  if (serialPort < 1 || serialPort > 255) {
    if (startNewerDriver) library.StopNewerDriver();
    return false;
  }
  library.initialized = true;
  library.window = window;
  library.radioChannel = radioChannel;
  library.stationAddress = stationAddress;
  library.serialPort = serialPort;
  library.radio = radio;
  return true;
}

TS_API void TsDestroyDLL(void) {
  CTsLibrary& library = CTsLibrary::Get();
  std::map<std::uintptr_t, std::shared_ptr<TsHandleObject>> handles;
  {
    std::lock_guard<std::recursive_mutex> guard(library.lock);
    handles.swap(library.handles);
    library.StopNewerDriver();
    library.initialized = false;
    library.window = nullptr;
  }
  for (auto& [id, object] : handles) {
    object->StopWorker();
    if (object->connection) object->connection->Close();
  }
  library.CloseBtLinks();
}

TS_API bool TsInitializeNerixDriver(int, int, int serialPort, bool radioPort, bool btPort, bool) {
  CTsLibrary& library = CTsLibrary::Get();
  std::lock_guard<std::recursive_mutex> guard(library.lock);
  return library.StartNewerDriver(serialPort, radioPort, btPort);
}

TS_API bool TsDestroyNerixDriver(void) {
  CTsLibrary& library = CTsLibrary::Get();
  std::lock_guard<std::recursive_mutex> guard(library.lock);
  library.StopNewerDriver();
  return true;
}

// --- Connections ---

TS_API TS_HCONNECTION TsAutoConnect(bool, int serialPort, bool, HANDLE cancelEvent, bool newerPlatform) {
  CTsLibrary& library = CTsLibrary::Get();
  std::shared_ptr<CTsConnection> connection;
  std::uint64_t searchMs = kPortSearchMs;
  {
    std::lock_guard<std::recursive_mutex> guard(library.lock);
    if (!library.initialized) return nullptr;
    if (newerPlatform) {
      if (!library.newerRunning) return nullptr;
      connection = library.newerConnection;
      searchMs = kNewerSearchMs;
    } else {
      connection = std::make_shared<CTsConnection>(stationlink::MakePortLink(serialPort), library.radio ? 2 : 1);
    }
  }
  const std::uint64_t start = marvek::CurrentClock().MonotonicMs();
  bool found = false;
  while (!found) {
    const std::uint64_t tryStart = marvek::CurrentClock().MonotonicMs();
    if (Cancelled(cancelEvent, 0)) break;
    found = (connection->IsOpen() || connection->Open()) && connection->Identify(kAskEveryMs);
    if (found) break;
    const std::uint64_t now = marvek::CurrentClock().MonotonicMs();
    if (now - start >= searchMs) break;
    const std::uint64_t spent = now - tryStart;
    if (Cancelled(cancelEvent, spent < kAskEveryMs ? static_cast<DWORD>(kAskEveryMs - spent) : 0)) break;
  }
  if (!found) {
    if (!newerPlatform) connection->Close();
    return nullptr;
  }
  auto object = std::make_shared<TsHandleObject>();
  object->connection = connection;
  object->newerDriver = newerPlatform;
  std::lock_guard<std::recursive_mutex> guard(library.lock);
  TS_HCONNECTION handle = library.Add(object);
  if (newerPlatform) library.newerCurrent = reinterpret_cast<std::uintptr_t>(handle);
  return handle;
}

TS_API bool TsCloseConnection(TS_HCONNECTION handle) {
  auto object = stationlink::Lookup(handle);
  if (!object) return false;
  object->StopWorker();
  object->connection->Close();
  return true;
}

TS_API void TsDestroyConnection(TS_HCONNECTION handle) {
  CTsLibrary& library = CTsLibrary::Get();
  std::shared_ptr<TsHandleObject> object;
  {
    std::lock_guard<std::recursive_mutex> guard(library.lock);
    auto it = library.handles.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == library.handles.end()) return;
    object = it->second;
    library.handles.erase(it);
    if (object->newerDriver && library.newerCurrent == reinterpret_cast<std::uintptr_t>(handle)) library.newerCurrent = 0;
  }
  object->StopWorker();
  // The newer driver keeps its link for the next connection.
  if (!object->newerDriver) object->connection->Close();
}

TS_API void TsReconnect(TS_HCONNECTION handle) {
  if (auto object = stationlink::Lookup(handle)) ReopenInBackground(object);
}

TS_API bool TsResumeConnection(TS_HCONNECTION handle) {
  auto object = stationlink::Lookup(handle);
  if (!object) return false;
  object->StopWorker();
  CTsConnection& connection = *object->connection;
  connection.Close();
  connection.PauseWatch(false);
  if (!connection.Open()) {
    connection.SetLastError(stationlink::kErrNoAnswer);
    return false;
  }
  if (connection.Identify(kResumeWaitMs)) return true;
  connection.SetLastError(stationlink::kErrNoAnswer);  // also when the watch saw the silence first
  return false;
}

TS_API void TsOnPowerOffEvent(TS_HCONNECTION handle) {
  auto object = stationlink::Lookup(handle);
  if (!object) return;
  object->StopWorker();
  object->connection->PauseWatch(true);
  object->connection->Close();
}

TS_API void TsOnPowerOnEvent(TS_HCONNECTION handle, bool) {
  auto object = stationlink::Lookup(handle);
  if (!object) return;
  object->connection->PauseWatch(false);
  ReopenInBackground(object);
}

TS_API int TsGetLastError(TS_HCONNECTION handle) {
  auto connection = stationlink::ConnectionOf(handle);
  return connection ? connection->LastError() : 0;
}

TS_API bool TsIsDeviceCapable(TS_HCONNECTION handle, TS_CAPABILITIES capability) {
  auto connection = stationlink::ConnectionOf(handle);
  return connection && connection->Store().capabilities.count(capability) != 0;
}

TS_API void TsGetConnectionType(TS_HCONNECTION handle, CONNECTIONTYPE* type) {
  auto connection = stationlink::ConnectionOf(handle);
  if (connection && type) *type = connection->Type();
}

TS_API bool TsRegisterDataChangedNotification(TS_HCONNECTION handle, HWND window, std::int32_t) {
  auto connection = stationlink::ConnectionOf(handle);
  return connection && connection->Register(window);
}

TS_API bool TsUnRegisterDataChangeNotification(TS_HCONNECTION handle, HWND window, std::int32_t) {
  auto connection = stationlink::ConnectionOf(handle);
  return connection && connection->Unregister(window);
}

// --- Data store ---

namespace {

// Runs `read` on the store of the handle's connection; false for a bad handle.
template <typename Read>
bool WithStore(TS_HCONNECTION handle, Read read) {
  auto connection = stationlink::ConnectionOf(handle);
  if (!connection) return false;
  const TsDataStore store = connection->Store();
  return read(store);
}

}  // namespace

TS_API bool TsIsTargetLocked(TS_HCONNECTION handle) {
  return WithStore(handle, [](const TsDataStore& s) { return s.locked; });
}

TS_API int TsGetTargetLockStatus(TS_HCONNECTION handle) { return TsIsTargetLocked(handle) ? 1 : 0; }

TS_API bool TsGetLastAngles(TS_HCONNECTION handle, double* ha, double* va) {
  return ha && va && WithStore(handle, [&](const TsDataStore& s) {
           if (s.ha == stationlink::kNullValue || s.va == stationlink::kNullValue) return false;
           *ha = s.ha;
           *va = s.va;
           return true;
         });
}

TS_API bool TsGetLastShot(TS_HCONNECTION handle, double* ha, double* va, double* sd, SYSTEMTIME* time, DWORD* flags) {
  return ha && va && sd && time && flags && WithStore(handle, [&](const TsDataStore& s) {
           if (s.ha == stationlink::kNullValue || s.va == stationlink::kNullValue) return false;
           *ha = s.ha;
           *va = s.va;
           *sd = s.sd;
           FILETIME when;
           when.dwLowDateTime = static_cast<DWORD>(s.shotUtc & 0xFFFFFFFF);
           when.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(s.shotUtc) >> 32);
           FileTimeToSystemTime(&when, time);
           *flags = s.shotFlags;
           return true;
         });
}

TS_API bool TsGetCurrentSD(TS_HCONNECTION handle, double* sd) {
  return sd && WithStore(handle, [&](const TsDataStore& s) { return *sd = s.sd, true; });
}

TS_API bool TsGetCurrentSighting(TS_HCONNECTION handle, double* tilt) {
  return tilt && WithStore(handle, [&](const TsDataStore& s) { return *tilt = s.sighting, true; });
}

TS_API bool TsGetCurrentTrunnion(TS_HCONNECTION handle, double* tilt) {
  return tilt && WithStore(handle, [&](const TsDataStore& s) { return *tilt = s.trunnion, true; });
}

TS_API bool TsGetPrismSignal(TS_HCONNECTION handle) {
  return WithStore(handle, [](const TsDataStore& s) { return s.prismSignal; });
}

TS_API bool TsGetWeakSignalModeEnabled(TS_HCONNECTION handle, bool* on) {
  return on && WithStore(handle, [&](const TsDataStore& s) { return *on = s.weakSignal, true; });
}

namespace {

int TextOf(TS_HCONNECTION handle, std::string TsDataStore::*field, char16_t* buffer, int capacity) {
  auto connection = stationlink::ConnectionOf(handle);
  return stationlink::CopyText(connection ? connection->Store().*field : std::string(), buffer, capacity);
}

}  // namespace

TS_API int TsGetSerialNumber(TS_HCONNECTION handle, char16_t* buffer, int capacity) {
  return TextOf(handle, &TsDataStore::serialNumber, buffer, capacity);
}
TS_API int TsGetInstrumentName(TS_HCONNECTION handle, char16_t* buffer, int capacity) {
  return TextOf(handle, &TsDataStore::model, buffer, capacity);
}
TS_API int TsGetFirmwareVersion(TS_HCONNECTION handle, char16_t* buffer, int capacity) {
  return TextOf(handle, &TsDataStore::firmware, buffer, capacity);
}
TS_API int TsGetRadioFirmwareVersion(TS_HCONNECTION handle, char16_t* buffer, int capacity) {
  return TextOf(handle, &TsDataStore::radioFirmware, buffer, capacity);
}
TS_API int TsGetInstrumentBtName(TS_HCONNECTION handle, char16_t* buffer, int capacity) {
  return TextOf(handle, &TsDataStore::btName, buffer, capacity);
}
