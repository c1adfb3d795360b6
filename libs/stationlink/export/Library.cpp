#include "libs/stationlink/export/Library.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

#include "libs/stationlink/LineCodec.h"
#include "libs/stationlink/TsBluetooth.h"
#include "libs/stationlink/TsConnection.h"
#include "libs/stationlink/TsLink.h"
#include "libs/stationlink/TsOperation.h"
#include "platform/core/CString.h"

namespace stationlink {

TsHandleObject::~TsHandleObject() { StopWorker(); }

void TsHandleObject::StopWorker() {
  std::lock_guard<std::mutex> guard(workerLock);
  stopWorker = true;
  if (worker.Joinable()) worker.Join();
  stopWorker = false;
}

CTsLibrary& CTsLibrary::Get() {
  static CTsLibrary library;
  return library;
}

bool CTsLibrary::StartNewerDriver(int port, bool radioPort, bool btPort) {
  const int type = radioPort ? 2 : btPort ? 3 : 1;
  std::uintptr_t btLink = 0;
  if (btPort) {
    std::lock_guard<std::mutex> guard(btLock);
    if (btLinks.empty()) return false;  // no device activated
    btLink = btLinks.rbegin()->first;
  }
  if (newerRunning && newerPort == port && newerType == type && newerBtLink == btLink && newerConnection &&
      newerConnection->IsOpen())
    return true;  // already running on that link: its connection stays current
  StopNewerDriver();
  std::unique_ptr<ITsLink> link =
      btPort ? MakeStreamLink([this, btLink] { return TakeBtSocket(btLink); }) : MakePortLink(port);
  auto connection = std::make_shared<CTsConnection>(std::move(link), type);
  if (!connection->Open()) return false;
  newerConnection = std::move(connection);
  newerRunning = true;
  newerPort = port;
  newerType = type;
  newerBtLink = btLink;
  return true;
}

void CTsLibrary::StopNewerDriver() {
  if (newerConnection) newerConnection->Close();
  newerConnection.reset();
  newerRunning = false;
  newerCurrent = 0;
  newerBtLink = 0;
}

int CTsLibrary::TakeBtSocket(std::uintptr_t id) {
  std::uint64_t address = 0;
  {
    std::lock_guard<std::mutex> guard(btLock);
    auto it = btLinks.find(id);
    if (it == btLinks.end()) return -1;
    if (it->second.socket >= 0) return std::exchange(it->second.socket, -1);
    address = it->second.address;
  }
  return CurrentTsBluetooth()->OpenSerial(address);
}

void CTsLibrary::CloseBtLinks() {
  std::lock_guard<std::mutex> guard(btLock);
  for (auto& [id, link] : btLinks)
    if (link.socket >= 0) ::close(link.socket);
  btLinks.clear();
}

TS_HCONNECTION CTsLibrary::Add(std::shared_ptr<TsHandleObject> object) {
  const std::uintptr_t id = ++nextHandle;
  handles[id] = std::move(object);
  return reinterpret_cast<TS_HCONNECTION>(id);
}

std::shared_ptr<TsHandleObject> Lookup(TS_HCONNECTION handle) {
  CTsLibrary& library = CTsLibrary::Get();
  std::lock_guard<std::recursive_mutex> guard(library.lock);
  auto it = library.handles.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == library.handles.end() ? nullptr : it->second;
}

std::shared_ptr<CTsConnection> ConnectionOf(TS_HCONNECTION handle) {
  auto object = Lookup(handle);
  return object ? object->connection : nullptr;
}

TS_HOPERATION CTsLibrary::AddOperation(std::shared_ptr<CTsOperation> operation) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  const std::uintptr_t id = ++nextOperation;
  operations[id] = std::move(operation);
  return reinterpret_cast<TS_HOPERATION>(id);
}

std::shared_ptr<CTsOperation> OperationOf(TS_HOPERATION handle) {
  CTsLibrary& library = CTsLibrary::Get();
  std::lock_guard<std::recursive_mutex> guard(library.lock);
  auto it = library.operations.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == library.operations.end() ? nullptr : it->second;
}

bool Ask(TS_HCONNECTION handle, const std::string& command, const std::vector<std::string>& args,
         std::vector<std::string>* values) {
  auto connection = ConnectionOf(handle);
  return connection && connection->Request(command, args, values) == kErrNone;
}

int CopyText(const std::string& utf8, char16_t* buffer, int capacity) {
  const std::u16string text = marvek::Utf8ToUtf16(utf8);
  if (buffer != nullptr && capacity > 0) {
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(capacity - 1));
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), buffer);
    buffer[n] = 0;
  }
  return static_cast<int>(text.size());
}

// --- Named values ---

namespace {

void SetBadAnswer(TS_HCONNECTION handle) {
  if (auto connection = ConnectionOf(handle)) connection->SetLastError(kErrBadArguments);
}

}  // namespace

bool SetNamed(TS_HCONNECTION handle, const char* name, std::vector<std::string> fields) {
  fields.insert(fields.begin(), name);
  return Ask(handle, "SET", fields);
}

bool SetNamedInt(TS_HCONNECTION handle, const char* name, long long value) {
  return SetNamed(handle, name, {FormatInt(value)});
}

bool GetNamed(TS_HCONNECTION handle, const char* name, std::size_t count, std::vector<std::string>* values) {
  if (!Ask(handle, "GET", {name}, values)) return false;
  if (values->size() >= count) return true;
  SetBadAnswer(handle);
  return false;
}

bool GetNamedInt(TS_HCONNECTION handle, const char* name, int* value) {
  std::vector<std::string> values;
  int read = 0;
  if (!value || !GetNamed(handle, name, 1, &values)) return false;
  if (!ParseInt(values[0], &read)) {
    SetBadAnswer(handle);
    return false;
  }
  *value = read;
  return true;
}

bool GetNamedFlag(TS_HCONNECTION handle, const char* name, bool* on) {
  int value = 0;
  if (!on || !GetNamedInt(handle, name, &value)) return false;
  *on = value != 0;
  return true;
}

bool GetNamedNumbers(TS_HCONNECTION handle, const char* name, std::initializer_list<double*> outputs) {
  for (double* output : outputs)
    if (!output) return false;
  std::vector<std::string> values;
  if (!GetNamed(handle, name, outputs.size(), &values)) return false;
  std::vector<double> numbers(outputs.size());
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (!ParseNumber(values[i], &numbers[i])) {
      SetBadAnswer(handle);
      return false;
    }
  }
  std::size_t i = 0;
  for (double* output : outputs) *output = numbers[i++];
  return true;
}

}  // namespace stationlink
