// A stand-in for the second Bluetooth stack's API module, built as libtosbtapi.so for the stack
// tests. It keeps its state across loads while the test holds it loaded, answers the library's
// calls at once and reports each call's events on the notify function before returning. The
// Fake* functions let the test arrange the stack and read what was called.

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "libs/roverlink/ToshibaBtApi.h"

// C linkage keeps the names unmangled, so that they can be looked up by name in the loaded module.
// The visibility attribute exports them even when the build hides symbols by default.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// `address` is all zero for a port made by BtCreateCOMM until BtConnectCOMM2 stores one. `creator`
// is the application name given to BtOpenAPI, or the one the test passed to FakeTosBtAddPort.
struct Port {
  std::string name;
  uint8_t address[6];
  int32_t status;
  std::string creator;
};

// The initial values here are also the state after FakeTosBtReset, which assigns a new State. A
// new field therefore needs an initial value that suits a fresh stack.
struct State {
  TosBtNotify notify = nullptr;
  void* context = nullptr;
  std::string application;
  bool open = false;
  bool openFails = false;
  int deviceCount = 0;
  std::string firstName;
  int discovery = 0;  // 0 ends with the devices, 1 fails, 2 runs until cancelled
  bool createFails = false;
  bool connectFails = false;
  uint32_t portMessage = 0;  // port notifications: 0 while off
  std::vector<Port> ports;
  std::string calls;
};

// Built at first use and kept until the module is unloaded, so it outlasts a close and a later
// open.
State& S() {
  static State state;
  return state;
}

void Call(const std::string& text) { S().calls += text + ";"; }

// Runs the callback inside the API call that caused the event, so the callback may see the state
// at that very point. Without a notify function, before opening or after closing, the event is
// dropped.
void Notify(uint32_t message, uint64_t first, uint64_t second = 0) {
  if (S().notify != nullptr) S().notify(S().context, message, first, second);
}

// The pointer leads into the vector and holds only until a port is added or removed. If two ports
// have the same name, the first is returned.
Port* FindPort(const char* name) {
  for (Port& p : S().ports)
    if (p.name == name) return &p;
  return nullptr;
}

// Sets the status and passes `ok` on as the return value, so that every API function can end with
// it. A null `status` is allowed. 0x1234 is the one error code this stack gives.
int Done(int32_t* status, int ok) {
  if (status != nullptr) *status = ok ? 0 : 0x1234;
  return ok;
}

}  // namespace

// ---- the API ---------------------------------------------------------------------------------------

FAKE_EXPORT int BtOpenAPI(TosBtNotify notify, void* context, const char* application, int32_t* status) {
  Call("BtOpenAPI");
  // A failed open is still recorded as a call, but leaves the notify function and the application
  // name as they were.
  if (S().openFails) return Done(status, 0);
  S().notify = notify;
  S().context = context;
  S().application = application;
  S().open = true;
  return Done(status, 1);
}

#ifndef FAKE_TOSBTAPI_WITHOUT_MANAGER
// When FAKE_TOSBTAPI_WITHOUT_MANAGER is defined, the module has no such symbol and a lookup of the
// name fails, which gives the tests a module without this function.
FAKE_EXPORT int BtExecBtMng(int32_t* status) { return Done(status, 1); }
#endif

FAKE_EXPORT int BtGetLocalInfo2(TosBtLocalInfo* info, int32_t* status) {
  std::memset(info, 0, sizeof *info);
  return Done(status, 1);
}

FAKE_EXPORT int BtCloseAPI(int32_t* status) {
  Call("BtCloseAPI");
  S().open = false;
  // Later events go nowhere. The ports and the notification setting stay, and only a reset clears
  // them.
  S().notify = nullptr;
  return Done(status, 1);
}

FAKE_EXPORT int BtDiscoverRemoteDevice2(TosBtDeviceList** list, uint32_t message, int32_t* status) {
  Call("BtDiscoverRemoteDevice2");
  const int n = S().deviceCount;
  // The list is a header with its devices behind it in one block. There is room for at least one
  // device even when the count is 0.
  const size_t size = offsetof(TosBtDeviceList, devices) + sizeof(TosBtDevice) * static_cast<size_t>(n > 0 ? n : 1);
  auto* found = static_cast<TosBtDeviceList*>(std::calloc(1, size));
  found->count = static_cast<uint32_t>(n);
  for (int i = 0; i < n; ++i) {
    TosBtDevice& d = found->devices[i];
    const uint64_t address = 0x001122000000ull + static_cast<uint64_t>(i);
    // Writes the highest byte first: device 1 gets 00 11 22 00 00 01.
    for (int b = 0; b < 6; ++b) d.address[b] = static_cast<uint8_t>(address >> (8 * (5 - b)));
    if (i == 0 && !S().firstName.empty())
      std::snprintf(d.name, sizeof d.name, "%s", S().firstName.c_str());
    else
      std::snprintf(d.name, sizeof d.name, "Device %02d", i);
  }
  *list = found;
  // The list has been handed over before the first event, so a callback can already read it. With
  // discovery mode 2 no other event follows from here, and the end comes from
  // BtCancelDiscoverRemoteDevice. Mode 1 reports its failure as an event while the call itself
  // still succeeds.
  Notify(message, kTosBtDiscoveryStarted);
  if (S().discovery == 1) {
    Notify(message, kTosBtDiscoveryFailed);
  } else if (S().discovery == 0) {
    for (int i = 0; i < n; ++i) Notify(message, kTosBtDeviceFound);
    Notify(message, kTosBtDiscoveryEnded);
  }
  return Done(status, 1);
}

FAKE_EXPORT int BtCancelDiscoverRemoteDevice(int32_t* status) {
  Call("BtCancelDiscoverRemoteDevice");
  // The end is reported under kTosBtEventMessage, not under the message that was given when the
  // discovery started.
  Notify(kTosBtEventMessage, kTosBtDiscoveryEnded);
  return Done(status, 1);
}

FAKE_EXPORT int BtGetCOMMInfoList2(TosBtPortList** list, int32_t* status) {
  Call("BtGetCOMMInfoList2");
  const size_t n = S().ports.size();
  const size_t size = offsetof(TosBtPortList, ports) + sizeof(TosBtPortInfo) * (n > 0 ? n : 1);
  // Allocated with calloc, like the device list, and the creator name with strdup, so BtMemFree
  // can release all three with free.
  auto* ports = static_cast<TosBtPortList*>(std::calloc(1, size));
  ports->count = static_cast<uint32_t>(n);
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(ports->ports[i].name, sizeof ports->ports[i].name, "%s", S().ports[i].name.c_str());
    std::memcpy(ports->ports[i].address, S().ports[i].address, 6);
    ports->ports[i].status = S().ports[i].status;
  }
  *list = ports;
  return Done(status, 1);
}

FAKE_EXPORT int BtGetCOMMCreatorName2(const char* port, char** creator, int32_t* status) {
  const Port* p = FindPort(port);
  // For an unknown port `*creator` is left unset.
  if (p == nullptr) return Done(status, 0);
  *creator = strdup(p->creator.c_str());
  return Done(status, 1);
}

FAKE_EXPORT int BtMemFree(void* memory) {
  std::free(memory);
  return 1;
}

FAKE_EXPORT int BtCreateCOMM(const char* port, int32_t* status) {
  Call(std::string("BtCreateCOMM(") + port + ")");
  // A name that is already in use is refused, and no event is sent for it.
  if (S().createFails || FindPort(port) != nullptr) return Done(status, 0);
  S().ports.push_back({port, {}, kTosBtPortReady, S().application});
  // The event stands in the upper 16 bits of the first value, and the second is the port number.
  // `port + 3` skips the "COM", so "COM7" gives 7; the name must have at least three characters.
  if (S().portMessage != 0)
    Notify(S().portMessage, static_cast<uint64_t>(kTosBtPortEvent) << 16, static_cast<uint64_t>(std::atoi(port + 3)));
  return Done(status, 1);
}

FAKE_EXPORT int BtConnectCOMM2(const char* port, const uint8_t address[6], int32_t mode, uint32_t message,
                               int32_t* status) {
  Call(std::string("BtConnectCOMM2(") + port + "," + std::to_string(mode) + ")");
  Port* p = FindPort(port);
  if (p == nullptr) return Done(status, 0);
  Notify(message, kTosBtConnectStarted);
  // A failed connection still returns success. The caller learns of it only from the event, which
  // carries 0x55 as its value.
  if (S().connectFails) {
    Notify(message, kTosBtConnectFailed, 0x55);
    return Done(status, 1);
  }
  // Stored before the connected event, so a callback that lists the ports finds the address in
  // place.
  std::memcpy(p->address, address, 6);
  Notify(message, kTosBtConnected);
  Notify(message, kTosBtConnectEnded);
  return Done(status, 1);
}

FAKE_EXPORT int BtDisconnectCOMM(const char* port, int32_t* status) {
  Call(std::string("BtDisconnectCOMM(") + port + ")");
  // Succeeds for any port that exists, connected or not, and leaves its stored address alone.
  return Done(status, FindPort(port) != nullptr);
}

FAKE_EXPORT int BtDestroyCOMM(const char* port, int32_t* status) {
  Call(std::string("BtDestroyCOMM(") + port + ")");
  for (size_t i = 0; i < S().ports.size(); ++i) {
    if (S().ports[i].name != port) continue;
    // Removed before the event goes out, so a callback no longer finds the port. The added 0x10000
    // tells removal from creation: "COM7" gives 0x10007 here and 7 in BtCreateCOMM. The function
    // returns at once, so the index is not used on the changed vector.
    S().ports.erase(S().ports.begin() + static_cast<std::ptrdiff_t>(i));
    if (S().portMessage != 0)
      Notify(S().portMessage, static_cast<uint64_t>(kTosBtPortEvent) << 16, 0x10000u + static_cast<uint64_t>(std::atoi(port + 3)));
    return Done(status, 1);
  }
  return Done(status, 0);
}

FAKE_EXPORT int BtNotifyEvent(uint32_t mask, uint32_t message, int32_t* status) {
  Call("BtNotifyEvent(" + std::to_string(mask) + ")");
  // Any mask other than 0 turns port events on; its single bits are recorded in the call list but
  // not acted on.
  S().portMessage = mask != 0 ? message : 0;
  return Done(status, 1);
}

// ---- arranging the stack -----------------------------------------------------------------------------

FAKE_EXPORT void FakeTosBtReset() { S() = State(); }
FAKE_EXPORT void FakeTosBtSetOpenFails(int fails) { S().openFails = fails != 0; }
FAKE_EXPORT void FakeTosBtSetDevices(int count, const char* firstName) {
  S().deviceCount = count;
  // Null and "" both mean that the first device is called "Device 00" like the rest of the series.
  S().firstName = firstName != nullptr ? firstName : "";
}
FAKE_EXPORT void FakeTosBtSetDiscovery(int mode) { S().discovery = mode; }
FAKE_EXPORT void FakeTosBtSetCreateFails(int fails) { S().createFails = fails != 0; }
FAKE_EXPORT void FakeTosBtSetConnectFails(int fails) { S().connectFails = fails != 0; }
// Puts a port there as if it had existed before: no event is sent and the name is not checked for
// duplicates.
FAKE_EXPORT void FakeTosBtAddPort(const char* name, const uint8_t address[6], int status, const char* creator) {
  Port p{name, {}, status, creator};
  std::memcpy(p.address, address, 6);
  S().ports.push_back(p);
}
FAKE_EXPORT int FakeTosBtPortCount() { return static_cast<int>(S().ports.size()); }
FAKE_EXPORT int FakeTosBtIsOpen() { return S().open ? 1 : 0; }
// The calls so far, each followed by ";", and forgets them.
FAKE_EXPORT const char* FakeTosBtTakeCalls() {
  // Static, so the returned pointer stays good until the next call, when the text is replaced.
  static std::string taken;
  taken = S().calls;
  S().calls.clear();
  return taken.c_str();
}
