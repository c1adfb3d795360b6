#pragma once
// The Bluetooth stacks of the controller behind one stack object: the operating system's own
// (devices reached through RFCOMM sockets) and a second stack loaded as a module at run time
// (devices reached through virtual serial ports that the stack creates and connects). A stack
// object scans for devices, reports and switches the radio, and (second stack only) provides,
// reconnects and releases a virtual serial port for a device.

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/values/RefCount.h"
#include "platform/core/CString.h"

using HANDLE = void*;

// Devices found by a scan (rtkScanForBluetoothDevices).
constexpr int kRtkMaxBluetoothDevices = 50;
constexpr int kRtkBluetoothNameField = 52;  // UTF-16 units, the terminating zero included

struct RTK_BLUETOOTHDEVICES {
  struct Device {
    uint64_t address;  // the 48-bit address in the low bits
    char16_t name[kRtkBluetoothNameField];
  } devices[kRtkMaxBluetoothDevices];
  int32_t count;
};
static_assert(sizeof(RTK_BLUETOOTHDEVICES::Device) == 112);
static_assert(offsetof(RTK_BLUETOOTHDEVICES, count) == 5600);

class CBluetoothHelper : public ZtRefCount {
 public:
  ~CBluetoothHelper() override = default;
  virtual bool ScanDevices(RTK_BLUETOOTHDEVICES* list, HANDLE cancel) = 0;
  virtual bool IsRadioEnabled() = 0;
  virtual bool EnableRadio(bool on) = 0;
  virtual bool ProvidePort(uint64_t address, bool readOnly, int* portNumber, CString* portName) = 0;
  virtual bool ReleasePort() = 0;
  virtual bool ReconnectPort(uint64_t address, bool readOnly, int portNumber, const CString& portName) = 0;
};

// The operating system's stack: scans through the system's device search; its devices are
// reached through RFCOMM sockets, so it provides no ports.
class CBtHelperForMSStack : public CBluetoothHelper {
 public:
  // At most this many devices are entered by a scan.
  static constexpr int kMaxScanDevices = 49;
  // The inquiry length of a scan, in units of 1.28 s.
  static constexpr int kInquiryUnits = 25;

  bool ScanDevices(RTK_BLUETOOTHDEVICES* list, HANDLE cancel) override;
  bool IsRadioEnabled() override { return true; }
  bool EnableRadio(bool) override { return true; }
  bool ProvidePort(uint64_t, bool, int*, CString*) override { return false; }
  bool ReleasePort() override { return false; }
  bool ReconnectPort(uint64_t, bool, int, const CString&) override { return true; }
};

// The second stack, over its API module (ToshibaBtApi.h).
class CBtHelperForToshibaStack : public CBluetoothHelper {
 public:
  static constexpr const char* kModuleName = "TosBtApi.dll";
  // The application name given to the stack; ports created under it are the library's own.
  static constexpr const char* kApplicationName = "Corvane Application";
  static constexpr uint32_t kDiscoveryMs = 60000;
  static constexpr uint32_t kConnectMs = 60000;
  static constexpr uint32_t kAfterCancelMs = 2000;
  static constexpr uint32_t kPortCreationMs = 2000;
  static constexpr int kFirstPort = 10;
  static constexpr int kLastPort = 69;

  ~CBtHelperForToshibaStack() override;
  bool ScanDevices(RTK_BLUETOOTHDEVICES* list, HANDLE cancel) override;
  bool IsRadioEnabled() override { return true; }
  bool EnableRadio(bool on) override { return on; }
  bool ProvidePort(uint64_t address, bool readOnly, int* portNumber, CString* portName) override;
  // Disconnects and destroys the provided port and closes the stack; answers false.
  bool ReleasePort() override;
  bool ReconnectPort(uint64_t address, bool readOnly, int portNumber, const CString& portName) override;

  const CString& PortName() const { return portName_; }

 private:
  CString portName_;
};

// The folder the second stack's module is loaded from (empty: the program's folder).
void SetToshibaApiModuleFolder(const std::string& folder);

// True when the second stack's module loads and its API opens (it is closed again at once).
bool IsToshibaStackPresent();
// A new stack object with one reference for the caller: the second stack when present, else
// the operating system's when it has a radio, else null.
CBluetoothHelper* GetControllerStack();

// The exports over the controller's stack.
bool IsBTSupportedByController();
bool IsBTEnabledOnController();
bool EnableBTOnController(bool on);
bool ScanForBluetoothDevices(RTK_BLUETOOTHDEVICES* list, HANDLE cancel);

// Hands the stacks to the connections: the stack probe that chooses the Bluetooth connection
// kind, the port stack of the serial-port kind and the RFCOMM connector of the socket kind.
void RegisterBluetoothStacks();
