#pragma once
// The API of the second Bluetooth stack the library knows, a module loaded by name at run time
// ("TosBtApi.dll", the file libtosbtapi.so here). The stack discovers devices and creates virtual
// serial ports that it connects to a device. Its calls start work and report the outcome later,
// as events passed to the notify function given at opening, with the message number the call
// was given (kTosBtEventMessage for discovery and port connection, kTosBtPortMessage for the
// creation and deletion of ports).
//
// Every call answers nonzero on success and writes a status code (0 when well) to `status`.
// Lists the stack hands out are freed with BtMemFree.

#include <cstdint>

extern "C" {

// Event messages and codes (the first parameter of an event).
constexpr uint32_t kTosBtEventMessage = 0x500;
constexpr uint32_t kTosBtPortMessage = 0x501;
constexpr uint32_t kTosBtDiscoveryFailed = 0x600000;
constexpr uint32_t kTosBtDiscoveryStarted = 0x600001;
constexpr uint32_t kTosBtDeviceFound = 0x600080;
constexpr uint32_t kTosBtDiscoveryEnded = 0x6000FF;
constexpr uint32_t kTosBtRefreshFailed = 0x600400;
constexpr uint32_t kTosBtRefreshStarted = 0x600401;
constexpr uint32_t kTosBtRefreshRenewed = 0x600480;
constexpr uint32_t kTosBtRefreshEnded = 0x6004FF;
constexpr uint32_t kTosBtConnectFailed = 0x800200;
constexpr uint32_t kTosBtConnectStarted = 0x800201;
constexpr uint32_t kTosBtConnected = 0x800280;
constexpr uint32_t kTosBtConnectEnded = 0x8002FF;
// Port events: the high word of the first parameter; the second parameter holds the port
// number in its low word and is 0x10000 or more for a deletion.
constexpr uint32_t kTosBtPortEvent = 0x1080;
constexpr uint32_t kTosBtPortEventMask = 0x800000;

// Connection modes of BtConnectCOMM2.
constexpr int32_t kTosBtConnectReadOnly = 1;
constexpr int32_t kTosBtConnectReadWrite = 3;

// Status of a port that is registered and usable.
constexpr int32_t kTosBtPortReady = 1;

using TosBtNotify = void (*)(void* context, uint32_t message, uint64_t first, uint64_t second);

struct TosBtDevice {
  uint8_t address[6];  // most significant byte first
  char name[250];      // zero-terminated, in the system's 8-bit code page
};

struct TosBtDeviceList {
  uint32_t count;
  TosBtDevice devices[1];  // `count` entries
};

struct TosBtPortInfo {
  char name[16];       // "COM<n>"
  uint8_t address[6];  // the device the port is bound to; all zero when unbound
  int32_t status;
};

struct TosBtPortList {
  uint32_t count;
  TosBtPortInfo ports[1];  // `count` entries
};

struct TosBtLocalInfo {
  uint8_t address[6];
  char name[250];
};

using BtOpenAPI_t = int (*)(TosBtNotify notify, void* context, const char* application, int32_t* status);
using BtExecBtMng_t = int (*)(int32_t* status);
using BtGetLocalInfo2_t = int (*)(TosBtLocalInfo* info, int32_t* status);
using BtCloseAPI_t = int (*)(int32_t* status);
// Starts a discovery; `*list` holds the devices found once the end event came.
using BtDiscoverRemoteDevice2_t = int (*)(TosBtDeviceList** list, uint32_t message, int32_t* status);
using BtCancelDiscoverRemoteDevice_t = int (*)(int32_t* status);
using BtGetCOMMInfoList2_t = int (*)(TosBtPortList** list, int32_t* status);
// The creator of a port, as a list of one zero-terminated text freed with BtMemFree.
using BtGetCOMMCreatorName2_t = int (*)(const char* port, char** creator, int32_t* status);
using BtMemFree_t = int (*)(void* memory);
using BtCreateCOMM_t = int (*)(const char* port, int32_t* status);
using BtConnectCOMM2_t = int (*)(const char* port, const uint8_t address[6], int32_t mode, uint32_t message,
                                 int32_t* status);
using BtDisconnectCOMM_t = int (*)(const char* port, int32_t* status);
using BtDestroyCOMM_t = int (*)(const char* port, int32_t* status);
using BtNotifyEvent_t = int (*)(uint32_t mask, uint32_t message, int32_t* status);

}  // extern "C"
