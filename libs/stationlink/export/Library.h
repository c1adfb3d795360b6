#pragma once
// The library's state behind the exports: the two drivers and the table of connection handles.
// Handles are numbers that are never reused; an export looks its handle up in the table and
// holds the connection for the length of the call, so a handle destroyed meanwhile is no danger.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "libs/stationlink/export/Stationlink.h"
#include "platform/core/Thread.h"

namespace stationlink {

class CTsConnection;
class CTsOperation;

// One connection handle: the connection, whether the newer driver's link carries it, and the
// worker that reopens it in the background.
struct TsHandleObject {
  std::shared_ptr<CTsConnection> connection;
  bool newerDriver = false;
  std::mutex workerLock;
  marvek::Thread worker;
  std::atomic<bool> stopWorker{false};
  ~TsHandleObject();
  // Ends a running worker and waits for it.
  void StopWorker();
};

class CTsLibrary {
 public:
  static CTsLibrary& Get();

  std::recursive_mutex lock;
  bool initialized = false;
  HWND window = nullptr;  // kept; the library posts nothing to it
  // The older label-protocol driver: its start settings.
  int radioChannel = 0, stationAddress = 0, serialPort = 0;
  bool radio = false;
  // The newer driver: its link, shared by the connection it makes current.
  bool newerRunning = false;
  int newerPort = 0;
  int newerType = 0;
  std::shared_ptr<CTsConnection> newerConnection;
  std::uintptr_t newerCurrent = 0;  // the handle the newer driver's connection is current for

  std::map<std::uintptr_t, std::shared_ptr<TsHandleObject>> handles;
  std::uintptr_t nextHandle = 0x5100;

  // Starts the newer driver (under `lock`); true when it runs on that port with those flags.
  bool StartNewerDriver(int port, bool radioPort, bool btPort);
  void StopNewerDriver();
  TS_HCONNECTION Add(std::shared_ptr<TsHandleObject> object);

  // Operation handles: each holds the caller's reference until TsDestroyOperation.
  std::map<std::uintptr_t, std::shared_ptr<CTsOperation>> operations;
  std::uintptr_t nextOperation = 0x7100;
  TS_HOPERATION AddOperation(std::shared_ptr<CTsOperation> operation);
};

// The handle's object, or null for a null, foreign or destroyed handle.
std::shared_ptr<TsHandleObject> Lookup(TS_HCONNECTION handle);
// The handle's connection, or null.
std::shared_ptr<CTsConnection> ConnectionOf(TS_HCONNECTION handle);
// The operation of a handle, or null for a null, foreign or destroyed one.
std::shared_ptr<CTsOperation> OperationOf(TS_HOPERATION handle);

// Sends a request on the handle's connection and waits for its answer (5 s): false for a bad
// handle, no answer (15), a lost link (17) or the instrument's refusal, each kept as the
// connection's last error.
bool Ask(TS_HCONNECTION handle, const std::string& command, const std::vector<std::string>& args,
         std::vector<std::string>* values = nullptr);

}  // namespace stationlink
