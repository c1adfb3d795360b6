#include "libs/stationlink/export/Library.h"

#include "libs/stationlink/LineCodec.h"
#include "libs/stationlink/TsConnection.h"
#include "libs/stationlink/TsLink.h"
#include "libs/stationlink/TsOperation.h"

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
  if (newerRunning && newerPort == port && newerType == type && newerConnection && newerConnection->IsOpen())
    return true;  // already running on that link: its connection stays current
  StopNewerDriver();
  auto connection = std::make_shared<CTsConnection>(MakePortLink(port), type);
  if (!connection->Open()) return false;
  newerConnection = std::move(connection);
  newerRunning = true;
  newerPort = port;
  newerType = type;
  return true;
}

void CTsLibrary::StopNewerDriver() {
  if (newerConnection) newerConnection->Close();
  newerConnection.reset();
  newerRunning = false;
  newerCurrent = 0;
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
