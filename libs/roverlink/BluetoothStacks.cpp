#include "libs/roverlink/BluetoothStacks.h"

#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "libs/bluetooth/BluetoothSystem.h"
#include "libs/roverlink/ConnectionKinds.h"
#include "libs/roverlink/SerialPort.h"
#include "libs/roverlink/SocketChannel.h"
#include "libs/roverlink/ToshibaBtApi.h"
#include "libs/roverlink/TraceLog.h"
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"
#include "platform/core/WideChar.h"
#include "platform/core/system/Module.h"

namespace {

// ---- names and addresses ---------------------------------------------------------------------

// A device name in the 52-unit field of the device list: cut to 51 units (never inside a
// surrogate pair) and zero-terminated.
void SetDeviceName(RTK_BLUETOOTHDEVICES::Device* device, const CString& name) {
  int length = name.GetLength() < kRtkBluetoothNameField - 1 ? name.GetLength() : kRtkBluetoothNameField - 1;
  if (length > 0 && length < name.GetLength() && name[length - 1] >= 0xD800 && name[length - 1] <= 0xDBFF) --length;
  std::memset(device->name, 0, sizeof device->name);
  for (int i = 0; i < length; ++i) device->name[i] = name[i];
}

void EmptyList(RTK_BLUETOOTHDEVICES* list) { std::memset(list, 0, sizeof *list); }

// The stack's 6-byte addresses hold the most significant byte first.
uint64_t FromStackAddress(const uint8_t bytes[6]) {
  uint64_t address = 0;
  for (int i = 0; i < 6; ++i) address = (address << 8) | bytes[i];
  return address;
}

void ToStackAddress(uint64_t address, uint8_t bytes[6]) {
  for (int i = 5; i >= 0; --i, address >>= 8) bytes[i] = static_cast<uint8_t>(address);
}

// ---- the second stack's notifications ------------------------------------------------------------

// Receives the stack's events on a thread of its own and turns them into the events `done` and
// `failed` that the library's calls wait on. The stack may call Notify from any thread.
class CToshibaBtNotificationThread {
 public:
  void Start() {
    thread_ = marvek::Thread("BT notification", [this] { Run(); });
  }
  void Stop() {
    {
      std::lock_guard<std::mutex> g(lock_);
      closing_ = true;
    }
    wake_.notify_all();
    thread_.Join();
  }

  static void Notify(void* context, uint32_t message, uint64_t first, uint64_t second) {
    auto* self = static_cast<CToshibaBtNotificationThread*>(context);
    {
      std::lock_guard<std::mutex> g(self->lock_);
      self->queue_.push_back({message, first, second});
    }
    self->wake_.notify_all();
  }

  // Before every asynchronous call.
  void ResetEvents() {
    done.Reset();
    failed.Reset();
  }

  enum class Outcome { kDone, kFailed, kCancelled, kTimedOut };
  Outcome Wait(HANDLE cancel, uint32_t ms) {
    HANDLE events[3] = {done.Handle(), failed.Handle(), cancel};
    switch (WaitForMultipleObjects(cancel != nullptr ? 3 : 2, events, FALSE, ms)) {
      case WAIT_OBJECT_0: return Outcome::kDone;
      case WAIT_OBJECT_0 + 1: return Outcome::kFailed;
      case WAIT_OBJECT_0 + 2: return Outcome::kCancelled;
      default: return Outcome::kTimedOut;
    }
  }

  marvek::Event done{marvek::EventReset::Manual};
  marvek::Event failed{marvek::EventReset::Manual};
  marvek::Event windowCreated{marvek::EventReset::Manual};

 private:
  struct Message {
    uint32_t message;
    uint64_t first;
    uint64_t second;
  };

  void Run() {
    TraceLog(u"Created Toshiba BT Notification Window.\n");
    windowCreated.Set();
    std::unique_lock<std::mutex> lock(lock_);
    for (;;) {
      wake_.wait(lock, [this] { return closing_ || !queue_.empty(); });
      if (queue_.empty()) break;  // closing, and every event handled
      const Message m = queue_.front();
      queue_.pop_front();
      lock.unlock();
      Handle(m);
      lock.lock();
    }
    TraceLog(u"Destroyed Toshiba BT Notification Window.\n");
  }

  void Handle(const Message& m) {
    if (m.message == kTosBtPortMessage) {
      if (((m.first >> 16) & 0xFFFF) != kTosBtPortEvent) return;
      const unsigned port = static_cast<unsigned>(m.second & 0xFFFF);
      if (m.second < 0x10000)
        TraceLog(u"Toshiba BT Event:  Created COM%u.\n", port);
      else
        TraceLog(u"Toshiba BT Event:  Deleted COM%u.\n", port);
      done.Set();
      return;
    }
    if (m.message != kTosBtEventMessage) return;
    switch (static_cast<uint32_t>(m.first)) {
      case kTosBtDiscoveryFailed: TraceLog(u"Toshiba BT Event:  Discovery failed.\n"); failed.Set(); break;
      case kTosBtDiscoveryStarted: TraceLog(u"Toshiba BT Event:  Discovery started.\n"); break;
      case kTosBtDeviceFound: TraceLog(u"Toshiba BT Event:  Device found.\n"); break;
      case kTosBtDiscoveryEnded: TraceLog(u"Toshiba BT Event:  Discovery ended.\n"); done.Set(); break;
      case kTosBtRefreshFailed: TraceLog(u"Toshiba BT Event:  Service refresh failed.\n"); failed.Set(); break;
      case kTosBtRefreshStarted: TraceLog(u"Toshiba BT Event:  Service refresh started.\n"); break;
      case kTosBtRefreshRenewed: TraceLog(u"Toshiba BT Event:  Service refresh renewed a device.\n"); break;
      case kTosBtRefreshEnded: TraceLog(u"Toshiba BT Event:  Service refresh ended.\n"); done.Set(); break;
      case kTosBtConnectFailed:
        TraceLog(u"Toshiba BT Event:  Port connection failed, error code 0x%08X.\n", static_cast<uint32_t>(m.second));
        failed.Set();
        break;
      case kTosBtConnectStarted: TraceLog(u"Toshiba BT Event:  Port connection started.\n"); break;
      case kTosBtConnected: TraceLog(u"Toshiba BT Event:  Port connected to the device.\n"); break;
      case kTosBtConnectEnded: TraceLog(u"Toshiba BT Event:  Port connection ended.\n"); done.Set(); break;
      default: break;
    }
  }

  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<Message> queue_;
  bool closing_ = false;
  marvek::Thread thread_;
};

// ---- the second stack's API ------------------------------------------------------------------------

std::mutex g_folderLock;
std::string g_moduleFolder;

std::string ModuleFolder() {
  std::lock_guard<std::mutex> g(g_folderLock);
  return g_moduleFolder;
}

// One opening of the API: the loaded module and the notification thread, both present exactly
// while the API is open.
struct ToshibaApi {
  marvek::Module module;
  std::unique_ptr<CToshibaBtNotificationThread> notifier;
  TosBtDeviceList* discovered = nullptr;  // where a discovery leaves its list

  bool IsOpen() const { return module.IsLoaded(); }
  template <class Function>
  Function Find(const char* name) const {
    return module.Find<Function>(name);
  }
};

void StopNotifier(ToshibaApi& api) {
  if (!api.notifier) return;
  api.notifier->Stop();
  api.notifier.reset();
}

bool OpenToshibaApi(ToshibaApi& api) {
  api.module = marvek::Module::Load(CBtHelperForToshibaStack::kModuleName, ModuleFolder());
  if (!api.module.IsLoaded()) return false;
  const auto open = api.Find<BtOpenAPI_t>("BtOpenAPI");
  const auto exec = api.Find<BtExecBtMng_t>("BtExecBtMng");
  const auto local = api.Find<BtGetLocalInfo2_t>("BtGetLocalInfo2");
  const auto close = api.Find<BtCloseAPI_t>("BtCloseAPI");
  if (open == nullptr || exec == nullptr || local == nullptr || close == nullptr) {
    api.module.Free();
    return false;
  }
  api.notifier = std::make_unique<CToshibaBtNotificationThread>();
  api.notifier->Start();
  api.notifier->windowCreated.Wait(INFINITE);
  int32_t status = 0;
  TosBtLocalInfo info{};
  if (open(&CToshibaBtNotificationThread::Notify, api.notifier.get(), CBtHelperForToshibaStack::kApplicationName,
           &status) &&
      exec(&status) && local(&info, &status)) {
    TraceLog(u"Successfully initialized the Toshiba BT Api.\n");
    return true;
  }
  TraceLog(u"Failed to initialize the Toshiba BT Api.\n");
  close(&status);
  api.module.Free();
  StopNotifier(api);
  return false;
}

void CloseToshibaApi(ToshibaApi& api) {
  if (!api.IsOpen()) return;
  TraceLog(u"Calling Toshiba BT Close API function.\n");
  int32_t status = 0;
  const auto close = api.Find<BtCloseAPI_t>("BtCloseAPI");
  if (close != nullptr && close(&status))
    TraceLog(u"Call to Toshiba BT Close API succeeded.\n");
  else
    TraceLog(u"Call to Toshiba BT Close API failed, error code 0x%08X!!\n", static_cast<uint32_t>(status));
  api.module.Free();
  StopNotifier(api);
  api.discovered = nullptr;
  TraceLog(u"Successfuly shutdown the Toshiba BT Api.\n");
}

// The API state that providing, reconnecting and releasing ports share, and how many provided
// ports hold it open.
struct PortApiState {
  std::mutex lock;
  ToshibaApi api;
  int holders = 0;
};

PortApiState& PortApi() {
  static PortApiState state;
  return state;
}

// A port of ours (created under the application's name) with status ready, bound to `address`.
bool FindOurPort(const ToshibaApi& api, const uint8_t address[6], CString* name) {
  const auto list = api.Find<BtGetCOMMInfoList2_t>("BtGetCOMMInfoList2");
  const auto creator = api.Find<BtGetCOMMCreatorName2_t>("BtGetCOMMCreatorName2");
  const auto memFree = api.Find<BtMemFree_t>("BtMemFree");
  if (list == nullptr || creator == nullptr || memFree == nullptr) return false;
  TosBtPortList* ports = nullptr;
  int32_t status = 0;
  if (!list(&ports, &status) || ports == nullptr) return false;
  bool found = false;
  for (uint32_t i = 0; i < ports->count && !found; ++i) {
    const TosBtPortInfo& port = ports->ports[i];
    if (port.status != kTosBtPortReady || std::memcmp(port.address, address, 6) != 0) continue;
    char* owner = nullptr;
    if (creator(port.name, &owner, &status) && owner != nullptr &&
        std::strcmp(owner, CBtHelperForToshibaStack::kApplicationName) == 0) {
      *name = CString::FromAnsi(std::string_view(port.name, strnlen(port.name, sizeof port.name)));
      found = true;
    }
    if (owner != nullptr) memFree(owner);
  }
  memFree(ports);
  return found;
}

// Connects the port to the device and waits for the outcome.
bool ConnectPort(const ToshibaApi& api, const CString& name, uint64_t address, bool readOnly) {
  const auto connect = api.Find<BtConnectCOMM2_t>("BtConnectCOMM2");
  if (connect == nullptr || !api.notifier) return false;
  uint8_t bytes[6];
  ToStackAddress(address, bytes);
  int32_t status = 0;
  api.notifier->ResetEvents();
  if (!connect(name.ToAnsi().c_str(), bytes, readOnly ? kTosBtConnectReadOnly : kTosBtConnectReadWrite,
               kTosBtEventMessage, &status))
    return false;
  return api.notifier->Wait(nullptr, CBtHelperForToshibaStack::kConnectMs) ==
         CToshibaBtNotificationThread::Outcome::kDone;
}

int PortNumberOf(const CString& name) { return name.GetLength() > 3 ? _wtoi(name.Mid(3)) : 0; }

// ---- the port stack of the serial connections ----------------------------------------------------

class HelperPortStack : public IBluetoothPortStack {
 public:
  explicit HelperPortStack(ZtRefPtr<CBluetoothHelper> helper) : helper_(std::move(helper)) {}
  bool CreatePort(uint64_t address, bool readOnly, int* number, CString* name) override {
    return helper_->ProvidePort(address, readOnly, number, name);
  }
  bool ConnectPort(const CString& name, uint64_t address, bool readOnly) override {
    return helper_->ReconnectPort(address, readOnly, PortNumberOf(name), name);
  }
  bool ReleasePort(int) override { return helper_->ReleasePort(); }

 private:
  ZtRefPtr<CBluetoothHelper> helper_;
};

std::shared_ptr<IBluetoothPortStack> ControllerPortStack() {
  CBluetoothHelper* helper = GetControllerStack();
  if (helper == nullptr) return nullptr;
  ZtRefPtr<CBluetoothHelper> held(helper);
  helper->Release();  // the reference GetControllerStack gave now lives in `held`
  return std::make_shared<HelperPortStack>(std::move(held));
}

}  // namespace

// ---- the operating system's stack ----------------------------------------------------------------

bool CBtHelperForMSStack::ScanDevices(RTK_BLUETOOTHDEVICES* list, HANDLE cancel) {
  if (list == nullptr) return false;
  EmptyList(list);
  const std::shared_ptr<IBluetoothSystem> system = CurrentBluetoothSystem();
  if (!system->BeginDeviceSearch(kInquiryUnits)) return false;
  bool ok = false;
  for (;;) {
    IBluetoothSystem::Device device;
    const IBluetoothSystem::Next next = system->NextDevice(&device);
    if (next == IBluetoothSystem::Next::kNoMore) {
      ok = true;
      break;
    }
    if (next == IBluetoothSystem::Next::kError) break;
    if (list->count < kMaxScanDevices) {
      RTK_BLUETOOTHDEVICES::Device& entry = list->devices[list->count++];
      entry.address = device.address & 0xFFFFFFFFFFFFull;
      SetDeviceName(&entry, CString::FromUtf8(device.name));
    }
    if (cancel != nullptr && marvek::IsSignaled(cancel)) break;
  }
  system->EndDeviceSearch();
  return ok;
}

// ---- the second stack ----------------------------------------------------------------------------

CBtHelperForToshibaStack::~CBtHelperForToshibaStack() = default;

bool CBtHelperForToshibaStack::ScanDevices(RTK_BLUETOOTHDEVICES* list, HANDLE cancel) {
  if (list == nullptr) return false;
  EmptyList(list);
  ToshibaApi api;  // a scan opens the API for itself
  if (!OpenToshibaApi(api)) return false;
  const auto discover = api.Find<BtDiscoverRemoteDevice2_t>("BtDiscoverRemoteDevice2");
  const auto stop = api.Find<BtCancelDiscoverRemoteDevice_t>("BtCancelDiscoverRemoteDevice");
  const auto memFree = api.Find<BtMemFree_t>("BtMemFree");
  bool ok = false;
  int32_t status = 0;
  if (discover != nullptr && stop != nullptr && memFree != nullptr) {
    api.notifier->ResetEvents();
    if (discover(&api.discovered, kTosBtEventMessage, &status)) {
      using Outcome = CToshibaBtNotificationThread::Outcome;
      const Outcome outcome = api.notifier->Wait(cancel, kDiscoveryMs);
      if (outcome == Outcome::kDone) {
        ok = true;
      } else if (outcome != Outcome::kFailed) {
        // Cancelled by the caller or out of time: the discovery is stopped.
        stop(&status);
        api.notifier->Wait(nullptr, kAfterCancelMs);
      }
      if (ok && api.discovered != nullptr) {
        const uint32_t count = api.discovered->count;
        for (uint32_t i = 0; i < count && list->count < kRtkMaxBluetoothDevices; ++i) {
          const TosBtDevice& device = api.discovered->devices[i];
          RTK_BLUETOOTHDEVICES::Device& entry = list->devices[list->count++];
          entry.address = FromStackAddress(device.address);
          SetDeviceName(&entry, CString::FromAnsi(std::string_view(device.name, strnlen(device.name, sizeof device.name))));
        }
      }
      if (api.discovered != nullptr) memFree(api.discovered);
      api.discovered = nullptr;
    }
  }
  CloseToshibaApi(api);
  return ok;
}

bool CBtHelperForToshibaStack::ProvidePort(uint64_t address, bool readOnly, int* portNumber, CString* portName) {
  PortApiState& state = PortApi();
  std::lock_guard<std::mutex> guard(state.lock);
  ToshibaApi& api = state.api;
  if (!api.IsOpen() && !OpenToshibaApi(api)) return false;
  auto fail = [&] {
    if (state.holders == 0) CloseToshibaApi(api);
    return false;
  };

  uint8_t bytes[6];
  ToStackAddress(address, bytes);
  const uint8_t unbound[6] = {};
  CString name;
  if (!FindOurPort(api, bytes, &name) && !FindOurPort(api, unbound, &name)) {
    const auto notify = api.Find<BtNotifyEvent_t>("BtNotifyEvent");
    const auto create = api.Find<BtCreateCOMM_t>("BtCreateCOMM");
    if (notify == nullptr || create == nullptr) return fail();
    int32_t status = 0;
    notify(kTosBtPortEventMask, kTosBtPortMessage, &status);
    api.notifier->ResetEvents();
    for (int number = kFirstPort; number <= kLastPort && name.IsEmpty(); ++number) {
      CString candidate;
      candidate.Format(u"COM%u", static_cast<unsigned>(number));
      if (create(candidate.ToAnsi().c_str(), &status)) name = candidate;
    }
    if (name.IsEmpty()) return fail();
    api.notifier->Wait(nullptr, kPortCreationMs);  // goes on also when the notification does not come
  }
  if (!ConnectPort(api, name, address, readOnly)) return fail();
  ++state.holders;
  portName_ = name;
  if (portNumber != nullptr) *portNumber = PortNumberOf(name);
  if (portName != nullptr) *portName = name;
  return true;
}

bool CBtHelperForToshibaStack::ReconnectPort(uint64_t address, bool readOnly, int, const CString&) {
  PortApiState& state = PortApi();
  std::lock_guard<std::mutex> guard(state.lock);
  if (!state.api.IsOpen() || portName_.IsEmpty()) return false;
  return ConnectPort(state.api, portName_, address, readOnly);
}

bool CBtHelperForToshibaStack::ReleasePort() {
  PortApiState& state = PortApi();
  std::lock_guard<std::mutex> guard(state.lock);
  ToshibaApi& api = state.api;
  if (portName_.IsEmpty() || !api.IsOpen()) return false;
  const std::string name = portName_.ToAnsi();
  int32_t status = 0;
  const auto disconnect = api.Find<BtDisconnectCOMM_t>("BtDisconnectCOMM");
  if (disconnect != nullptr && disconnect(name.c_str(), &status))
    TraceLog(u"Successfully disconnected from Toshiba BT COMM port %s.\n", portName_);
  else
    TraceLog(u"FAILED to disconnect from Toshiba BT COMM port %s, error code 0x%08X!\n", portName_,
             static_cast<uint32_t>(status));
  TraceLog(u"Destroying Toshiba BT COMM port %s.\n", portName_);
  const auto destroy = api.Find<BtDestroyCOMM_t>("BtDestroyCOMM");
  if (destroy != nullptr && destroy(name.c_str(), &status))
    TraceLog(u"Successfully destroyed Toshiba BT COMM port %s.\n", portName_);
  else
    TraceLog(u"FAILED to destroy Toshiba BT COMM port %s, status code 0x%08X!\n", portName_,
             static_cast<uint32_t>(status));
  const auto notify = api.Find<BtNotifyEvent_t>("BtNotifyEvent");
  if (notify != nullptr && notify(0, kTosBtPortMessage, &status))
    TraceLog(u"Successfully turned off BT event notification.\n");
  else
    TraceLog(u"failed to turn off BT event notification, error code 0x%08X.\n", static_cast<uint32_t>(status));
  if (state.holders > 0) --state.holders;
  if (state.holders == 0) CloseToshibaApi(api);
  portName_.Empty();
  return false;
}

// ---- selection and the exports -------------------------------------------------------------------

void SetToshibaApiModuleFolder(const std::string& folder) {
  std::lock_guard<std::mutex> g(g_folderLock);
  g_moduleFolder = folder;
}

bool IsToshibaStackPresent() {
  ToshibaApi api;
  if (!OpenToshibaApi(api)) return false;
  CloseToshibaApi(api);
  return true;
}

CBluetoothHelper* GetControllerStack() {
  CBluetoothHelper* helper = nullptr;
  if (IsToshibaStackPresent())
    helper = new CBtHelperForToshibaStack();
  else if (CurrentBluetoothSystem()->HasRadio())
    helper = new CBtHelperForMSStack();
  if (helper != nullptr) helper->AddRef();
  return helper;
}

namespace {

template <class Use>
bool WithControllerStack(Use use) {
  CBluetoothHelper* helper = GetControllerStack();
  if (helper == nullptr) return false;
  const bool result = use(*helper);
  helper->Release();
  return result;
}

}  // namespace

bool IsBTSupportedByController() {
  return WithControllerStack([](CBluetoothHelper&) { return true; });
}

bool IsBTEnabledOnController() {
  return WithControllerStack([](CBluetoothHelper& h) { return h.IsRadioEnabled(); });
}

bool EnableBTOnController(bool on) {
  return WithControllerStack([on](CBluetoothHelper& h) { return h.EnableRadio(on); });
}

bool ScanForBluetoothDevices(RTK_BLUETOOTHDEVICES* list, HANDLE cancel) {
  return WithControllerStack([&](CBluetoothHelper& h) { return h.ScanDevices(list, cancel); });
}

void RegisterBluetoothStacks() {
  SetBluetoothStackProbe(&IsToshibaStackPresent);
  SetBluetoothPortStackProvider(&ControllerPortStack);
  CSocketChannel::SetRfcommConnector(&ConnectRfcommToDevice);
}
