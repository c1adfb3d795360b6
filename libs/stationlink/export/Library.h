#pragma once
// The library's state behind the exports: the two drivers and the table of connection handles.
// Handles are numbers that are never reused; an export looks its handle up in the table and
// holds the connection for the length of the call, so a handle destroyed meanwhile is no danger.

#include <atomic>
#include <cstdint>
#include <initializer_list>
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

// A collimation check of the connection: started with its type, the pointings of each face (older
// instruments sum them here), the instrument's errors when it started and the new values that a
// finish computed, held until they are stored or the check is cancelled.
struct TsCollimation {
  bool started = false;
  int type = 0;  // 0 horizontal and vertical collimation, 1 tilt axis, 2 tracker
  bool newer = false;
  int count[2] = {0, 0};
  double sumH[2] = {0, 0}, sumV[2] = {0, 0};
  double lastV = 0;
  double oldH = 0, oldV = 0, oldTilt = 0;
  bool finished = false;
  double newH = 0, newV = 0, newTilt = 0;
};

// One connection handle: the connection, whether the newer driver's link carries it, and the
// worker that reopens it in the background.
struct TsHandleObject {
  std::shared_ptr<CTsConnection> connection;
  bool newerDriver = false;
  // The collimation check run through this handle (its own lock: instrument requests are made
  // under it, so checks of one handle run one at a time).
  std::mutex collimationLock;
  TsCollimation collimation;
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
  std::uintptr_t newerBtLink = 0;   // the activated Bluetooth link the newer driver talks over

  // Bluetooth serial services opened by TsActivateBtDevice, by their port handle: the device and
  // its socket until a link takes it (a link that opens again asks the device anew). Under
  // `btLock`, never held while a device is asked.
  struct BtLink {
    std::uint64_t address = 0;
    int socket = -1;
  };
  std::mutex btLock;
  std::map<std::uintptr_t, BtLink> btLinks;
  std::uintptr_t nextBtLink = 0xB100;
  // The socket of an activated link for a link that opens: the one activation opened, then a new
  // one from the device; -1 once the link was deactivated.
  int TakeBtSocket(std::uintptr_t id);
  // Closes every activated link.
  void CloseBtLinks();

  std::map<std::uintptr_t, std::shared_ptr<TsHandleObject>> handles;
  std::uintptr_t nextHandle = 0x5100;

  // Starts the newer driver (under `lock`); true when it runs on that port with those flags. With
  // the Bluetooth flag it talks over the newest activated Bluetooth link and the port is unused.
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

// Copies a UTF-8 text as UTF-16 into the caller's buffer of `capacity` units (cut to capacity - 1
// and terminated; nothing for a null buffer or no capacity); the text's full length.
int CopyText(const std::string& utf8, char16_t* buffer, int capacity);

// The named values of "SET" and "GET" (docs/STATIONLINK.md). Each is false for a bad handle, no
// answer, a lost link or the instrument's refusal (kept as the last error); a getter is also false,
// with error 2, when the answer has fewer fields than asked or a field does not read, and writes
// its outputs only on success.
bool SetNamed(TS_HCONNECTION handle, const char* name, std::vector<std::string> fields);
bool SetNamedInt(TS_HCONNECTION handle, const char* name, long long value);
bool GetNamed(TS_HCONNECTION handle, const char* name, std::size_t count, std::vector<std::string>* values);
bool GetNamedInt(TS_HCONNECTION handle, const char* name, int* value);
bool GetNamedFlag(TS_HCONNECTION handle, const char* name, bool* on);
bool GetNamedNumbers(TS_HCONNECTION handle, const char* name, std::initializer_list<double*> outputs);

}  // namespace stationlink
