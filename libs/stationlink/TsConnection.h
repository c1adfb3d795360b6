#pragma once
// One instrument connection: its link, the reader thread, numbered requests with their waits,
// the data store the instrument's lines fill, the windows notified of each change, and the link
// watch.
//
// The reader thread reads the link in short real-time waits and handles every line: answers go to
// the request waiting for them, shots and data items into the store (each change posts 0x8401
// with its data-item code to every registered window, in order). A request waits for its answer
// on the program's clock (5 s unless said); 5 s of the program's clock without a line is a lost
// link (error 17, code 16, waiting requests fail with 17); lines again give code 18.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "libs/stationlink/Protocol.h"
#include "platform/core/Thread.h"
#include "platform/core/WinTypes.h"
#include "platform/ui/WinDef.h"

namespace stationlink {

class ITsLink;
class CTsOperation;

// What the instrument told about itself and what its lines keep up to date.
struct TsDataStore {
  // Identification.
  std::string model, serialNumber, firmware, radioFirmware, btName;
  bool newer = false;
  std::set<int> capabilities;
  double ppmReference = kNullValue;
  // The last shot: circle readings (radians), slope distance (metres), when it came (UTC on the
  // FILETIME scale), its flags word.
  double ha = kNullValue, va = kNullValue, sd = kNullValue;
  std::int64_t shotUtc = 0;
  unsigned shotFlags = 0;
  bool locked = false;
  bool prismSignal = false;
  bool laser = false;
  bool servo = false;
  bool weakSignal = false;
  bool outOfLevel = false;
  double trunnion = kNullValue, sighting = kNullValue;
  int batteryLevel = -1;
  bool externalPower = false;
  bool serviceWarning = false;
};

// The message posted to registered windows; the data-item code is in the low word of wParam.
constexpr unsigned kDataChangedMessage = 0x8401;
constexpr DWORD kRequestTimeoutMs = 5000;
constexpr DWORD kLinkLostAfterMs = 5000;

class CTsConnection {
 public:
  // `type`: 1 serial cable, 2 radio, 3 Bluetooth, 4 other.
  CTsConnection(std::unique_ptr<ITsLink> link, int type);
  ~CTsConnection();
  CTsConnection(const CTsConnection&) = delete;
  CTsConnection& operator=(const CTsConnection&) = delete;

  // Opens the link and starts the reader and the watch; false when the link does not open.
  bool Open();
  // Stops the reader and the watch and closes the link; waiting requests fail with 17.
  void Close();
  bool IsOpen() const;
  int Type() const { return m_type; }

  // Sends a request and waits up to `timeoutMs` of the program's clock for its answer. Returns
  // the instrument's error code (0: `values` holds the answer's values), 15 when no answer came
  // in time, 17 when the link is lost. Every failure becomes the connection's last error.
  int Request(const std::string& command, const std::vector<std::string>& args, std::vector<std::string>* values,
              DWORD timeoutMs = kRequestTimeoutMs);
  // Asks the instrument who it is and keeps the answer in the store; false when it did not answer.
  // Asked on a lost link too: it is how a search or a reconnect finds the instrument again.
  bool Identify(DWORD timeoutMs = kRequestTimeoutMs);

  int LastError() const;
  void SetLastError(int error);

  // A copy of the store, taken under its lock.
  TsDataStore Store() const;

  // Windows notified of changes: a second registration adds nothing; a destroyed window is dropped.
  bool Register(HWND window);
  bool Unregister(HWND window);
  // Posts code 18 (the link is back) to the registered windows.
  void NotifyLinkBack() { Notify(kItemLinkBack); }

  // The link watch: paused while the controller sleeps.
  void PauseWatch(bool paused);
  bool LinkLost() const;
  // When the last line came (the program clock's milliseconds).
  std::uint64_t LastLineMs() const { return m_lastLineMs; }

  // Handles one line's body as the reader thread does (the benchmark drives the path with it).
  void HandleLine(std::string_view body);
  // Changes the store under its lock (for values a setter changed).
  void UpdateStore(const std::function<void(TsDataStore&)>& change);
  // Puts fresh angle readings into the store, posting 1 and 2 for those that changed.
  void StoreAngles(double ha, double va);

  // Starts an operation with a request whose answer is the operation's number; null when the
  // instrument refused it (the refusal is the last error). `limitMs`: see CTsOperation. The
  // connection holds the operation until its end line, a lost link (17) or the close.
  std::shared_ptr<CTsOperation> StartOperation(const std::string& command, const std::vector<std::string>& args,
                                               DWORD limitMs = 0);
  // Asks the instrument to stop a running operation; false once it has ended or when refused.
  bool CancelOperation(const std::shared_ptr<CTsOperation>& operation);
  // Waits for the operation's end: whether it succeeded. A wait past the operation's limit ends
  // it with 15; a lost link or the close ends it with 17.
  bool WaitForOperation(const std::shared_ptr<CTsOperation>& operation);

  // Lines the store does not keep (operation ends, stream data) go to this hook.
  void SetOperationHook(std::function<void(char kind, const std::vector<std::string_view>& fields)> hook);

 private:
  struct Pending;

  int Send(const std::string& command, const std::vector<std::string>& args, std::vector<std::string>* values,
           DWORD timeoutMs, bool evenWhenLost);
  void ReadLoop();
  void Notify(int code);
  void Watch();
  void FailPending(int error);
  void FailOperations(int error);
  void EndOperation(const std::vector<std::string_view>& fields);
  void HandleStream(const std::vector<std::string_view>& fields);

  std::unique_ptr<ITsLink> m_link;
  const int m_type;
  marvek::Thread m_reader;
  std::atomic<bool> m_stop{false};

  mutable std::mutex m_storeLock;
  TsDataStore m_store;

  mutable std::mutex m_requestLock;  // request numbers and waiting requests
  int m_nextNumber = 0;
  std::map<int, std::shared_ptr<Pending>> m_pending;
  std::mutex m_writeLock;

  mutable std::mutex m_windowLock;
  std::vector<HWND> m_windows;

  std::atomic<int> m_lastError{0};
  std::atomic<bool> m_lost{false};
  std::atomic<bool> m_watchPaused{false};
  std::atomic<std::uint64_t> m_lastLineMs{0};

  // Running operations by their instrument number, and the ends that came before their start
  // answer was handled (a few, newest last).
  std::mutex m_operationLock;
  std::map<int, std::shared_ptr<CTsOperation>> m_operations;
  std::deque<std::pair<int, std::pair<bool, bool>>> m_earlyEnds;

  std::mutex m_hookLock;
  std::function<void(char, const std::vector<std::string_view>&)> m_hook;
};

}  // namespace stationlink
