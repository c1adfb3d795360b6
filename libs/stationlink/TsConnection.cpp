/*
 * Runs the conversation with one instrument over an ITsLink: numbered requests go out on the
 * caller's thread, and a reader thread takes in the lines that come back. The reader matches
 * answers to waiting requests, ends running operations, updates the data store and posts item
 * codes to registered windows. It also watches for silence; a link silent too long is marked lost,
 * and its waiting requests and running operations fail. Open must come before requests, since
 * answers are matched on the reader thread. Requests, writing, operations, the store, windows and
 * the hook have separate locks.
 */
#include "libs/stationlink/TsConnection.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "libs/stationlink/LineCodec.h"
#include "libs/stationlink/TsLink.h"
#include "libs/stationlink/TsOperation.h"
#include "platform/core/Clock.h"
#include "platform/core/Sync.h"
#include "platform/ui/WinUser.h"

namespace stationlink {

namespace {

// How long the reader waits for bytes (real time) before it looks at the watch again.
constexpr int kReadWaitMs = 5;
constexpr int kMaxRequestNumber = 65535;
// Operation ends kept while their start answer is on its way.
constexpr std::size_t kEarlyEndsKept = 16;

std::uint64_t NowMs() { return marvek::CurrentClock().MonotonicMs(); }

// A missing or unreadable field leaves `value` untouched, so a store flag passed in keeps its old
// state. Any non-zero number counts as true.
bool ReadFlag(const std::vector<std::string_view>& fields, std::size_t index, bool* value) {
  int number = 0;
  if (fields.size() <= index || !ParseInt(fields[index], &number)) return false;
  *value = number != 0;
  return true;
}

bool ReadNumber(const std::vector<std::string_view>& fields, std::size_t index, double* value) {
  return fields.size() > index && ParseNumber(fields[index], value);
}

// A text with a broken escape becomes empty instead of failing the whole answer.
std::string ReadText(std::string_view field) {
  std::string text;
  return UnescapeText(field, &text) ? text : std::string();
}

}  // namespace

// Shared by the waiting caller and the reader, which fills in `error` and `values` before it sets
// `done`. The event is manual-reset because Send asks IsSet after Wait has returned; an auto-reset
// event would have been cleared by the wait.
struct CTsConnection::Pending {
  marvek::Event done{marvek::EventReset::Manual};
  int error = kErrNoAnswer;
  std::vector<std::string> values;
};

CTsConnection::CTsConnection(std::unique_ptr<ITsLink> link, int type) : m_link(std::move(link)), m_type(type) {}

CTsConnection::~CTsConnection() { Close(); }

bool CTsConnection::Open() {
  if (m_reader.Joinable()) return true;
  if (!m_link->Open()) return false;
  m_stop = false;
  m_lost = false;
  // Set before the reader starts, because the watch measures silence from here; a time left from
  // an earlier session could report the link lost at once.
  m_lastLineMs = NowMs();
  m_reader = marvek::Thread("stationlink-reader", [this] { ReadLoop(); });
  return true;
}

// `m_stop` is set before the wait is cancelled, so the woken reader sees it and leaves its loop.
// The link is closed after the join, when the reader no longer uses it. Because of the join, Close
// must not be called on the reader's thread, for example from the operation hook.
void CTsConnection::Close() {
  m_stop = true;
  m_link->CancelWait();
  if (m_reader.Joinable()) m_reader.Join();
  m_link->Close();
  FailPending(kErrLinkLost);
  FailOperations(kErrLinkLost);
}

bool CTsConnection::IsOpen() const { return m_link->IsOpen(); }

int CTsConnection::LastError() const { return m_lastError; }
void CTsConnection::SetLastError(int error) { m_lastError = error; }

bool CTsConnection::LinkLost() const { return m_lost; }

void CTsConnection::PauseWatch(bool paused) {
  // The time is renewed before the flag changes, so that silence during a pause does not count
  // once the watch resumes.
  m_lastLineMs = NowMs();
  m_watchPaused = paused;
}

TsDataStore CTsConnection::Store() const {
  std::lock_guard<std::mutex> guard(m_storeLock);
  return m_store;
}

// Taking the lock waits for a hook call in progress, so the former hook no longer runs once this
// returns.
void CTsConnection::SetOperationHook(std::function<void(char, const std::vector<std::string_view>&)> hook) {
  std::lock_guard<std::mutex> guard(m_hookLock);
  m_hook = std::move(hook);
}

// --- Requests ---

int CTsConnection::Request(const std::string& command, const std::vector<std::string>& args,
                           std::vector<std::string>* values, DWORD timeoutMs) {
  return Send(command, args, values, timeoutMs, false);
}

// Sends "Q,<number>,<command>,<args>" and blocks until the reader sets the matching Pending or the
// time runs out. On the reader's own thread it would wait for an answer that this very thread has
// to read. A failure is also stored as the last error; success leaves the last error as it was.
int CTsConnection::Send(const std::string& command, const std::vector<std::string>& args,
                        std::vector<std::string>* values, DWORD timeoutMs, bool evenWhenLost) {
  if (m_lost && !evenWhenLost) {
    m_lastError = kErrLinkLost;
    return kErrLinkLost;
  }
  auto pending = std::make_shared<Pending>();
  int number = 0;
  {
    std::lock_guard<std::mutex> guard(m_requestLock);
    // Numbers run from 1 to 65535 and then wrap: 65534 % 65535 + 1 = 65535, and 65535 % 65535 + 1
    // = 1.
    m_nextNumber = m_nextNumber % kMaxRequestNumber + 1;
    number = m_nextNumber;
    // Registered before the line is written, since the answer may be read before Write has
    // returned.
    m_pending[number] = pending;
  }
  CTsLineBuilder line('Q');
  line.Int(number).Raw(command);
  for (const std::string& arg : args) line.Raw(arg);
  bool written = false;
  {
    // Keeps the lines of concurrent callers from mixing. Being a lock of its own, it lets the
    // reader go on matching answers during a slow write.
    std::lock_guard<std::mutex> guard(m_writeLock);
    written = m_link->Write(line.Line());
  }
  if (written) pending->done.Wait(timeoutMs);
  int error = kErrLinkLost;
  {
    std::lock_guard<std::mutex> guard(m_requestLock);
    m_pending.erase(number);
    // IsSet is asked under the lock, so an answer that came just after the wait timed out still
    // counts. With the entry erased, the reader can no longer reach it, and `values` can be moved
    // out below without a lock.
    if (written) error = pending->done.IsSet() ? pending->error : (m_lost ? kErrLinkLost : kErrNoAnswer);
  }
  if (error != kErrNone) {
    m_lastError = error;
    return error;
  }
  if (values) *values = std::move(pending->values);
  return kErrNone;
}

void CTsConnection::FailPending(int error) {
  std::lock_guard<std::mutex> guard(m_requestLock);
  for (auto& [number, pending] : m_pending) {
    // An answer already received keeps its result, even if its caller has not removed the entry
    // yet.
    if (pending->done.IsSet()) continue;
    pending->error = error;
    pending->done.Set();
  }
}

// Goes out even while the link is marked lost, unlike Request. Only the identity fields are copied
// into the store, so measured values that arrived meanwhile stay.
bool CTsConnection::Identify(DWORD timeoutMs) {
  std::vector<std::string> v;
  if (Send("ID", {}, &v, timeoutMs, true) != kErrNone) return false;
  if (v.size() < 8) {
    m_lastError = kErrBadArguments;
    return false;
  }
  TsDataStore identity;
  identity.model = ReadText(v[0]);
  identity.newer = v[1] == "N";
  identity.serialNumber = ReadText(v[2]);
  identity.firmware = ReadText(v[3]);
  identity.radioFirmware = ReadText(v[4]);
  identity.btName = ReadText(v[5]);
  std::string_view caps = v[6];
  while (!caps.empty()) {
    // For "3;17", `end` is 1 and 3 is inserted; the remaining "17" has no ";", so `end` becomes
    // its size, 2, and 17 is inserted. Unreadable entries are skipped.
    const std::size_t end = std::min(caps.find(';'), caps.size());
    int capability = 0;
    if (ParseInt(caps.substr(0, end), &capability)) identity.capabilities.insert(capability);
    caps.remove_prefix(std::min(end + 1, caps.size()));
  }
  if (!ParseNumber(v[7], &identity.ppmReference)) identity.ppmReference = kNullValue;
  std::lock_guard<std::mutex> guard(m_storeLock);
  m_store.model = identity.model;
  m_store.newer = identity.newer;
  m_store.serialNumber = identity.serialNumber;
  m_store.firmware = identity.firmware;
  m_store.radioFirmware = identity.radioFirmware;
  m_store.btName = identity.btName;
  m_store.capabilities = identity.capabilities;
  m_store.ppmReference = identity.ppmReference;
  return true;
}

// `change` runs under the store lock, so it must not call Store or StoreAngles, which take the
// same lock. No window is notified here.
void CTsConnection::UpdateStore(const std::function<void(TsDataStore&)>& change) {
  std::lock_guard<std::mutex> guard(m_storeLock);
  change(m_store);
}

// Codes are posted after the store lock is released, and only for values that changed. The null
// value is an ordinary number equal to itself, so repeated null angles post nothing.
void CTsConnection::StoreAngles(double ha, double va) {
  bool changed[2];
  {
    std::lock_guard<std::mutex> guard(m_storeLock);
    changed[0] = m_store.ha != ha;
    changed[1] = m_store.va != va;
    m_store.ha = ha;
    m_store.va = va;
  }
  if (changed[0]) Notify(kItemHorizontalAngle);
  if (changed[1]) Notify(kItemVerticalAngle);
}

// --- Operations ---

std::shared_ptr<CTsOperation> CTsConnection::StartOperation(const std::string& command,
                                                            const std::vector<std::string>& args, DWORD limitMs) {
  // Read before the request goes out, so the operation's start time does not slip by the wait for
  // the answer.
  const std::uint64_t start = NowMs();
  std::vector<std::string> values;
  if (Request(command, args, &values) != kErrNone) return nullptr;
  int id = 0;
  if (values.empty() || !ParseInt(values[0], &id)) {
    m_lastError = kErrBadArguments;
    return nullptr;
  }
  auto operation = std::make_shared<CTsOperation>(id, start, limitMs);
  std::lock_guard<std::mutex> guard(m_operationLock);
  // The reader may handle the end before this thread has registered the operation: "A,7,0,12"
  // wakes the caller, and "E,12,1,1" can follow at once. The result kept for id 12 then finishes
  // the operation here.
  for (auto it = m_earlyEnds.begin(); it != m_earlyEnds.end(); ++it) {
    if (it->first != id) continue;
    operation->Finish(it->second.first, it->second.second, 0);
    m_earlyEnds.erase(it);
    return operation;
  }
  // Checked under the operation lock. Watch sets `m_lost` before FailOperations takes this lock,
  // so a loss is either seen here or finds the operation in the map.
  if (m_lost) {
    operation->Finish(false, false, kErrLinkLost);
    return operation;
  }
  m_operations[id] = operation;
  return operation;
}

bool CTsConnection::CancelOperation(const std::shared_ptr<CTsOperation>& operation) {
  if (operation->Finished()) return false;
  if (Request("STOP", {FormatInt(operation->Id())}, nullptr) != kErrNone) return false;
  operation->Finish(false, false, kErrCancelled);
  std::lock_guard<std::mutex> guard(m_operationLock);
  auto it = m_operations.find(operation->Id());
  // Removes the entry only if it is this very operation, not another one registered under the same
  // id.
  if (it != m_operations.end() && it->second == operation) m_operations.erase(it);
  return true;
}

bool CTsConnection::WaitForOperation(const std::shared_ptr<CTsOperation>& operation) {
  if (!operation->WaitForEnd() && operation->Finish(false, false, kErrNoAnswer)) {
    std::lock_guard<std::mutex> guard(m_operationLock);
    auto it = m_operations.find(operation->Id());
    if (it != m_operations.end() && it->second == operation) m_operations.erase(it);
  }
  // Only a missing answer or a lost link becomes the last error here; a cancelled operation does
  // not touch it.
  if (operation->Error() == kErrNoAnswer || operation->Error() == kErrLinkLost) m_lastError = operation->Error();
  return operation->Succeeded();
}

void CTsConnection::FailOperations(int error) {
  std::map<int, std::shared_ptr<CTsOperation>> running;
  {
    std::lock_guard<std::mutex> guard(m_operationLock);
    // Empties the map under the lock, so that the operations can be finished without holding it.
    running.swap(m_operations);
  }
  for (auto& [id, operation] : running) operation->Finish(false, false, error);
}

// "E,12,1,0" ends operation 12 with success true and found false. An end whose id is not in the
// map is kept for StartOperation; a 17th kept end pushes out the oldest.
void CTsConnection::EndOperation(const std::vector<std::string_view>& f) {
  int id = 0;
  bool success = false, found = false;
  if (f.size() < 3 || !ParseInt(f[0], &id) || !ReadFlag(f, 1, &success) || !ReadFlag(f, 2, &found)) return;
  std::shared_ptr<CTsOperation> operation;
  {
    std::lock_guard<std::mutex> guard(m_operationLock);
    auto it = m_operations.find(id);
    if (it == m_operations.end()) {
      m_earlyEnds.emplace_back(id, std::make_pair(success, found));
      if (m_earlyEnds.size() > kEarlyEndsKept) m_earlyEnds.pop_front();
      return;
    }
    operation = std::move(it->second);
    m_operations.erase(it);
  }
  operation->Finish(success, found, 0);
}

// Kind "A" carries the two angles, "L" the trunnion and sighting tilts. A line with an unreadable
// number changes nothing, while an empty field is stored as the null value.
void CTsConnection::HandleStream(const std::vector<std::string_view>& f) {
  double first = 0, second = 0;
  if (f.size() < 4 || !ReadNumber(f, 2, &first) || !ReadNumber(f, 3, &second)) return;
  if (f[1] == "A") {
    StoreAngles(first, second);
  } else if (f[1] == "L") {
    {
      std::lock_guard<std::mutex> guard(m_storeLock);
      m_store.trunnion = first;
      m_store.sighting = second;
    }
    Notify(kItemTilt);
    Notify(kItemCompensator);
  }
}

// --- Notifications ---

bool CTsConnection::Register(HWND window) {
  if (window == nullptr) return false;
  std::lock_guard<std::mutex> guard(m_windowLock);
  // A window registered twice is listed once, so it gets one message per code and a single
  // Unregister removes it.
  if (std::find(m_windows.begin(), m_windows.end(), window) == m_windows.end()) m_windows.push_back(window);
  return true;
}

bool CTsConnection::Unregister(HWND window) {
  std::lock_guard<std::mutex> guard(m_windowLock);
  auto it = std::find(m_windows.begin(), m_windows.end(), window);
  if (it == m_windows.end()) return false;
  m_windows.erase(it);
  return true;
}

void CTsConnection::Notify(int code) {
  std::lock_guard<std::mutex> guard(m_windowLock);
  for (auto it = m_windows.begin(); it != m_windows.end();) {
    if (!IsWindow(*it)) {
      it = m_windows.erase(it);  // destroyed without unregistering
      continue;
    }
    // PostMessage does not wait for the window's thread, so a busy window cannot hold up the
    // reader. The message carries only the code, so values have to be in the store before Notify
    // is called.
    PostMessage(*it, kDataChangedMessage, static_cast<WPARAM>(code & 0xFFFF), 0);
    ++it;
  }
}

// --- Reading ---

void CTsConnection::ReadLoop() {
  CTsLineReader reader;
  char buffer[4096];
  while (!m_stop) {
    const int n = m_link->Read(buffer, sizeof buffer, kReadWaitMs);
    if (n > 0) {
      reader.Feed(buffer, static_cast<std::size_t>(n));
      for (std::string body; reader.Next(&body);) {
        // The line's time is taken before anything waits on the line, so that a caller who moves
        // the clock once its answer came never makes a fresh line look old.
        m_lastLineMs = NowMs();
        // The exchange yields the former state, so the code is posted once per loss. Operations
        // that failed with the loss are not revived.
        if (m_lost.exchange(false)) Notify(kItemLinkBack);
        HandleLine(body);
      }
    } else if (n < 0) {
      // A broken link reads nothing until it is opened again; the watch reports it lost.
      reader.Reset();
      std::this_thread::sleep_for(std::chrono::milliseconds(kReadWaitMs));
    }
    Watch();
  }
}

// Runs on the reader's thread after each read, even one that brought nothing. `m_lost` is set
// before the waiting requests fail, so that a caller who tries again at once is refused instead of
// waiting in vain.
void CTsConnection::Watch() {
  if (m_watchPaused || m_lost) return;
  if (NowMs() - m_lastLineMs < kLinkLostAfterMs) return;
  m_lost = true;
  m_lastError = kErrLinkLost;
  FailPending(kErrLinkLost);
  FailOperations(kErrLinkLost);
  Notify(kItemLinkLost);
}

void CTsConnection::HandleLine(std::string_view body) {
  TsMessage message;
  if (!ParseMessage(body, &message)) return;
  const std::vector<std::string_view>& f = message.fields;
  switch (message.kind) {
    case 'A': {
      int number = 0, error = 0;
      if (f.size() < 2 || !ParseInt(f[0], &number) || !ParseInt(f[1], &error)) return;
      std::lock_guard<std::mutex> guard(m_requestLock);
      auto it = m_pending.find(number);
      if (it == m_pending.end() || it->second->done.IsSet()) return;  // late or never asked
      it->second->error = error;
      // Copied into strings, because the fields are views into the reader's `body`, which the next
      // line overwrites.
      it->second->values.assign(f.begin() + 2, f.end());
      it->second->done.Set();
      return;
    }
    case 'S': {
      double ha, va, sd;
      int flags = 0;
      // All numbers must be readable before the store is touched, so a bad line never leaves half
      // a shot behind. An empty angle or distance is accepted as the null value.
      if (f.size() != 6 || !ParseNumber(f[1], &ha) || !ParseNumber(f[2], &va) || !ParseNumber(f[3], &sd) ||
          !ParseInt(f[5], &flags))
        return;
      bool changed[3];
      {
        std::lock_guard<std::mutex> guard(m_storeLock);
        changed[0] = m_store.ha != ha;
        changed[1] = m_store.va != va;
        changed[2] = m_store.sd != sd;
        m_store.ha = ha;
        m_store.va = va;
        m_store.sd = sd;
        m_store.shotFlags = static_cast<unsigned>(flags);
        m_store.shotUtc = marvek::CurrentClock().UtcNow();
      }
      // Relies on the item codes 1, 2 and 3 standing in the order of `changed`: i = 2 gives 3, the
      // slope distance.
      for (int i = 0; i < 3; ++i)
        if (changed[i]) Notify(kItemHorizontalAngle + i);
      // Posted even when no value changed, and after the store holds the whole shot with its flags
      // and time.
      Notify(kItemShotComplete);
      break;
    }
    case 'D': {
      int code = 0;
      if (f.empty() || !ParseInt(f[0], &code) || code < kFirstDataItem || code > kLastDataItem) return;
      // Link lost and back are the library's own codes.
      if (code == kItemLinkLost || code == kItemLinkBack) return;
      {
        std::lock_guard<std::mutex> guard(m_storeLock);
        TsDataStore& s = m_store;
        // Codes without a case store nothing but are still passed on to the windows below.
        switch (code) {
          case kItemLockChanged: ReadFlag(f, 1, &s.locked); break;
          case kItemOutOfLevel: s.outOfLevel = true; break;
          case kItemLevelAgain: s.outOfLevel = false; break;
          case kItemLaser: ReadFlag(f, 1, &s.laser); break;
          case kItemPrismSignal: ReadFlag(f, 1, &s.prismSignal); break;
          case kItemServo: ReadFlag(f, 1, &s.servo); break;
          case kItemTilt:
            ReadNumber(f, 1, &s.trunnion);
            ReadNumber(f, 2, &s.sighting);
            break;
          case kItemTrunnion: ReadNumber(f, 1, &s.trunnion); break;
          case kItemSighting: ReadNumber(f, 1, &s.sighting); break;
          case kItemBattery:
            ReadFlag(f, 1, &s.externalPower);
            if (f.size() > 2) ParseInt(f[2], &s.batteryLevel);
            break;
          case kItemServiceWarning: s.serviceWarning = true; break;
          default: break;
        }
      }
      Notify(code);
      break;
    }
    case 'E':
    case 'M': {
      if (message.kind == 'E')
        EndOperation(f);
      else
        HandleStream(f);
      // The hook runs on the reader's thread with its lock held, after the end or stream values
      // have been handled. It must not call SetOperationHook or wait for a request; either would
      // block the reader.
      std::lock_guard<std::mutex> guard(m_hookLock);
      if (m_hook) m_hook(message.kind, f);
      break;
    }
    default:
      break;  // heartbeats and anything else only feed the watch
  }
}

}  // namespace stationlink
