// The receiver's ports as connections, their enumeration, the pass-through, the internal radio
// on port 4 and the Bluetooth scan, connect and radio search the receiver performs for us.

#include "libs/roverlink/CorvanePorts.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "libs/roverlink/Corvane.h"
#include "libs/roverlink/CorvaneRules.h"
#include "libs/roverlink/Rs232Device.h"
#include "libs/roverlink/RtkDevice.h"
#include "libs/roverlink/SettingsText.h"
#include "libs/roverlink/TraceLog.h"
#include "platform/core/Clock.h"
#include "platform/core/Sync.h"

// ---- the port connection -------------------------------------------------------------------------

CRtkCorvanePortConnection::CRtkCorvanePortConnection(CCorvane* receiver, int port)
    : CRtkReceiverConnection(receiver->GetConnection()), receiver_(receiver), port_(port) {
  receiver_->AddRef();
}

CRtkCorvanePortConnection::~CRtkCorvanePortConnection() { receiver_->Release(); }

CString CRtkCorvanePortConnection::GetSettings() {
  CString text = CRtkConnection::GetSettings();
  AppendSettingUInt(text, u"Port", static_cast<uint32_t>(port_));
  AppendSettingUInt(text, u"BaudRate", static_cast<uint32_t>(GetBaudRate()));
  AppendSettingUInt(text, u"Parity", static_cast<uint32_t>(parity_));
  AppendSettingFlag(text, u"IsCellPhone", isCellPhone);
  AppendSettingUInt(text, u"RFChannel", rfChannel);
  return text;
}

bool CRtkCorvanePortConnection::ApplySettings(const CString& settings) {
  const int port = GetSettingInt(settings, u"Port", 0);
  const int rate = GetSettingInt(settings, u"BaudRate", 0);
  if (port == 0 || rate == 0) return false;
  port_ = port;
  SetBaudRate(rate);
  parity_ = GetSettingInt(settings, u"Parity", 0);
  isCellPhone = GetSettingFlag(settings, u"IsCellPhone", false);
  rfChannel = static_cast<uint8_t>(GetSettingInt(settings, u"RFChannel", 0));
  return true;
}

namespace {

// Waits `ms` on `cancel` (sleeps without one); true when it is signalled.
bool CancelledWithin(HANDLE cancel, DWORD ms) {
  if (cancel == nullptr) {
    if (ms != 0) Sleep(ms);
    return false;
  }
  return WaitForSingleObject(cancel, ms) == WAIT_OBJECT_0;
}

}  // namespace

bool CRtkCorvanePortConnection::WaitForByte(HANDLE cancel, uint8_t* byte) {
  if (CancelledWithin(cancel, 0)) return false;
  CRtkTunnel& tunnel = receiver_->Link().Tunnel();
  for (;;) {
    if (tunnel.BytesWaiting() > 0 && tunnel.ReadFromTunnel(byte, 1, nullptr)) return true;
    if (CancelledWithin(cancel, 50)) return false;
  }
}

int CRtkCorvanePortConnection::GetBytesWaiting() { return receiver_->Link().Tunnel().BytesWaiting(); }

bool CRtkCorvanePortConnection::OpenDevice() {
  CRtkUse use(receiver_);
  if (!use.Ok()) return false;
  receiver_->SetReceiverPortSettings(this, false);
  return receiver_->OpenPassThrough(this);
}

bool CRtkCorvanePortConnection::CloseDevice() { return receiver_->ClosePassThrough(this); }

bool CRtkCorvanePortConnection::Read(uint8_t* buffer, int length, int* count) {
  return receiver_->Link().Tunnel().ReadFromTunnel(buffer, length, count);
}

bool CRtkCorvanePortConnection::ReadLine(CString* text) { return CRtkConnection::ReadLine(text); }

bool CRtkCorvanePortConnection::Write(const uint8_t* bytes, int length) {
  return receiver_->Link().Tunnel().SendToTunnel(bytes, length, -1, -1);
}

namespace {

CRtkConnection* CreatePortConnection(void* receiver, const CString&) {
  auto* corvane = dynamic_cast<CCorvane*>(static_cast<CRtkReceiver*>(receiver));
  return corvane != nullptr ? new CRtkCorvanePortConnection(corvane, 0) : nullptr;
}

}  // namespace

void RegisterCorvanePortConnectionKind() { RegisterConnectionKind(kRtkReceiverPort, CreatePortConnection); }

// ---- driver operations on ports ------------------------------------------------------------------

bool CCorvane::SetReceiverPortSettings(CRtkCorvanePortConnection* port, bool flowControl) {
  if (port == nullptr) return false;
  CCorvaneMessage m(link_.get());
  BuildPortSettings(m, port->Port(), port->GetBaudRate(), port->Parity(), flowControl);
  if (libraryPort_ == -1) Sleep(1000);
  if (port->Port() != libraryPort_) return Send(m);
  // The library's own port: its speed changes under us.
  Send(m);
  Sleep(1000);
  CRtkConnection* own = GetConnection();
  auto* serial = dynamic_cast<IRtkSerialSettings*>(own);
  if (own != nullptr && own->IsKind(kRtkCom)) {
    own->SetBaudRate(port->GetBaudRate());
    if (serial != nullptr) serial->SetSerialParity(port->Parity());
  }
  return GetReceiverModeNow() != 0;
}

bool CCorvane::OpenPassThrough(CRtkCorvanePortConnection* port) {
  if (port == nullptr) return false;
  if (!Use()) {
    lastError = 3;
    return false;
  }
  if (ModelGroup(modelCode_) != 'A') {
    CCorvaneMessage m(link_.get());
    BuildPortCommand(m, port->Port(), 5, 0, 0, 0, false);
    Send(m);
  }
  if (!link_->Tunnel().OpenTunnel(libraryPort_, port->Port())) {
    // No pass-through, so no ClosePassThrough will come to release the use.
    UnUse();
    return false;
  }
  ++passThroughUses_;
  return true;
}

bool CCorvane::ClosePassThrough(CRtkCorvanePortConnection* port) {
  if (port == nullptr) return false;
  bool ok = true;
  if (link_->Tunnel().IsOpen()) ok = link_->Tunnel().CloseTunnel(false);
  if (port->Port() != 4) {
    ok = SetReceiverPortSettings(port, port->isCellPhone) && ok;
    ok = WaitForReadyPort(3000) && ok;
  }
  if (passThroughUses_ > 0) {
    --passThroughUses_;
    UnUse();
  }
  return ok;
}

bool CCorvane::SetReceiverRadioPortBaudRate(CRtkCorvanePortConnection* port, int baudRate) {
  if (port == nullptr) return false;
  CRtkUse use(this);
  if (!Used(use)) return false;
  if (!SendPortSettings(port->Port(), baudRate, 0)) return false;
  port->SetBaudRate(baudRate);
  return true;
}

// ---- the internal radio --------------------------------------------------------------------------

int CCorvane::MapInternalRadioBaseModeIndex(int mode, bool toRadio) {
  if (mode < 3 || baseModes_[3]) return mode;
  return std::clamp(toRadio ? mode + 1 : mode - 1, 0, 7);
}

bool CCorvane::FillInternalRadioBaseModeList(IRtkTextList* list, int* currentMode) {
  if (list == nullptr) return false;
  CRtkUse use(this);
  if (!Used(use)) return false;
  std::fill(std::begin(baseModes_), std::end(baseModes_), false);
  CCorvaneMessage m(link_.get());
  if (!m.RequestRadio(0x2E) || !m.DecodeRadioBaseModes(baseModes_)) {
    list->Clear();
    lastError = m.error;
    return false;
  }
  for (int i = 0; i < kRadioBaseModes; ++i) {
    if (!baseModes_[i]) continue;
    CString name;
    name.Format(u"%s", RadioBaseModeName(i));
    list->Add(name);
  }
  int mode = 0;
  if (!GetInternalRadioBaseMode(&mode)) return false;
  if (currentMode != nullptr) *currentMode = mode;
  return true;
}

bool CCorvane::GetInternalRadioBaseMode(int* mode) {
  CRtkUse use(this);
  if (!Used(use)) return false;
  CCorvaneMessage m(link_.get());
  int value = 0;
  if (!m.RequestRadio(0x26) || !m.DecodeRadioValue(&value)) {
    lastError = m.error;
    return false;
  }
  if (mode != nullptr) *mode = MapInternalRadioBaseModeIndex(value, false);
  return true;
}

bool CCorvane::SetInternalRadioBaseMode(int mode) {
  CRtkUse use(this);
  if (!Used(use)) return false;
  const uint8_t value = static_cast<uint8_t>(MapInternalRadioBaseModeIndex(mode, true));
  CCorvaneMessage set(link_.get());
  if (!set.RequestRadio(0x27, &value, 1)) {
    lastError = set.error;
    return false;
  }
  CCorvaneMessage read(link_.get());
  int now = -1;
  if (!read.RequestRadio(0x26) || !read.DecodeRadioValue(&now) || now != value) {
    lastError = 41;
    return false;
  }
  return true;
}

bool CCorvane::GetInternalRadioPortSettings(int* baudRate, int* parity) {
  CRtkUse use(this);
  if (!Used(use)) return false;
  CCorvaneMessage m(link_.get());
  CorvanePortSettings settings;
  if (!m.RequestRadioPortSettings() || !m.DecodePortSettings(&settings, false)) {
    lastError = m.error;
    return false;
  }
  if (baudRate != nullptr) *baudRate = settings.baudRate;
  if (parity != nullptr) *parity = settings.parity;
  return true;
}

namespace {

bool ReadRadioChannel(CCorvaneMessage& m, int* channel) {
  uint32_t frequency = 0;
  int count = 0, usable = 0;
  return m.RequestRadio(0x0D) && m.DecodeRadioChannel(channel, &frequency, &count, &usable);
}

}  // namespace

bool CCorvane::SetInternalRadioChannel(int channel) {
  CRtkUse use(this);
  if (!Used(use)) return false;
  const uint8_t value = static_cast<uint8_t>(channel);
  CCorvaneMessage set(link_.get());
  if (!set.RequestRadio(0x0E, &value, 1)) {
    lastError = set.error;
    return false;
  }
  CCorvaneMessage read(link_.get());
  int now = -1;
  if (!ReadRadioChannel(read, &now) || now != channel) {
    lastError = 22;
    return false;
  }
  return true;
}

bool CCorvane::GetInternalRadioChannel(int* channel) {
  CRtkUse use(this);
  if (!Used(use)) return false;
  CCorvaneMessage m(link_.get());
  int now = 0;
  if (!ReadRadioChannel(m, &now)) {
    lastError = 22;
    return false;
  }
  if (channel != nullptr) *channel = now;
  return true;
}

CRtkRadio* CCorvane::GetInternalRadio() {
  auto* port = new CRtkCorvanePortConnection(this, 4);
  port->AddRef();
  auto* radio = new CRtkCorvaneRadio();
  radio->AddRef();
  radio->SetConnection(port);
  port->Release();
  if (!radio->Identify(true)) {
    radio->Release();
    return nullptr;
  }
  return radio;
}

// ---- enumeration ---------------------------------------------------------------------------------

namespace {

// The ports of a model group in the order they are offered; models 0 and 1 have none.
std::vector<int> PortOrder(int model, int mode) {
  switch (ModelGroup(model)) {
    case 'A': return mode == 3 ? std::vector<int>{2} : std::vector<int>{1, 2};
    case 'B': return {3};
    case '4': return mode == 1 ? std::vector<int>{3} : std::vector<int>{3, 2, 1};
    case 'C': return mode == 3 ? std::vector<int>{2} : std::vector<int>{2, 1};
    default: return {};
  }
}

}  // namespace

CRtkCorvanePortConnection* CCorvane::GetFirstReceiverConnection(int mode, int* port) {
  portCursor_ = 0;
  portMode_ = mode;
  return GetNextReceiverConnection(port);
}

CRtkCorvanePortConnection* CCorvane::GetNextReceiverConnection(int* port) {
  const std::vector<int> order = PortOrder(modelCode_, portMode_);
  auto next = order.begin();
  if (portCursor_ != 0) {
    next = std::find(order.begin(), order.end(), portCursor_);
    if (next != order.end()) ++next;
  }
  for (; next != order.end(); ++next) {
    portCursor_ = *next;
    if (*next == libraryPort_) continue;
    auto* connection = new CRtkCorvanePortConnection(this, *next);
    connection->AddRef();
    connection->isCellPhone = portMode_ == 3;
    if (port != nullptr) *port = *next;
    return connection;
  }
  return nullptr;
}

// ---- Bluetooth through the receiver --------------------------------------------------------------

bool CCorvane::KeepBluetoothLink() {
  CRtkConnection* own = GetConnection();
  if (own == nullptr || !own->IsBluetooth()) return true;
  CCorvaneMessage m(link_.get());
  if (m.BtPortCheck(static_cast<uint8_t>(libraryPort_), true)) return true;
  lastError = m.error;
  return false;
}

bool CCorvane::ScanForBtDevices(RTK_BTDEVICELIST* list) {
  if (list == nullptr) return false;
  CRtkUse use(this);
  if (!Used(use)) return false;
  if (!KeepBluetoothLink()) return false;
  std::memset(list, 0, sizeof *list);
  CCorvaneMessage scan(link_.get());
  int count = 0;
  if (!scan.BtScan(10, 15, &count)) {
    lastError = scan.error;
    return false;
  }
  list->count = std::min(count, RTK_BTDEVICELIST::kMaxDevices);
  for (int i = 0; i < list->count; ++i) {
    CCorvaneMessage m(link_.get());
    CorvaneBtDevice device;
    if (!m.BtDevice(static_cast<uint8_t>(i), &device)) {
      lastError = m.error;
      return false;
    }
    RTK_BTDEVICELIST::Entry& entry = list->devices[i];
    std::memcpy(&entry.addressLow, device.address, 4);
    std::memcpy(&entry.addressHigh, device.address + 4, 2);
    const int n = std::min(device.name.GetLength(), 40);
    for (int k = 0; k < n; ++k) entry.name[k] = device.name[k];
    entry.name[n] = 0;
  }
  return true;
}

CRtkCorvanePortConnection* CCorvane::ConnectToBtDevice(bool keepRegistration, const uint8_t address[6],
                                                       const CString& passkey) {
  if (address == nullptr) return nullptr;
  CRtkUse use(this);
  if (!Used(use)) return nullptr;
  if (!KeepBluetoothLink()) return nullptr;
  CCorvaneMessage m(link_.get());
  if (!m.BtSendText(passkey)) {
    lastError = m.error;
    return nullptr;
  }
  Sleep(1000);
  uint8_t channel = 0;
  if (!m.BtPair(address, &channel)) {
    lastError = m.error;
    return nullptr;
  }
  Sleep(2000);
  int port = 0;
  if (!m.BtConnect(channel, address, &port)) {
    TraceLog(u"Retrying to connect to BT device.\n");
    Sleep(2000);
    if (!m.BtConnect(channel, address, &port)) {
      lastError = m.error;
      return nullptr;
    }
  }
  if (!keepRegistration && version3_ && !m.BtRegister(static_cast<uint8_t>(port), channel, address)) {
    lastError = m.error;
    return nullptr;
  }
  auto* connection = new CRtkCorvanePortConnection(this, port);
  connection->AddRef();
  connection->rfChannel = channel;
  return connection;
}

CRtkRadio* CCorvane::CheckConnectedBtPortsForRadio(bool keepRegistration) {
  CRtkUse use(this);
  if (!Used(use)) return nullptr;
  CCorvaneMessage m(link_.get());
  if (version3_ && !m.BtClearRegistration()) {
    lastError = m.error;
    return nullptr;
  }
  uint8_t ports[16];
  int count = 0;
  if (!m.BtPorts(ports, 16, &count)) {
    lastError = m.error;
    return nullptr;
  }
  const auto* found = std::find_if(ports, ports + count, [this](uint8_t p) { return p != libraryPort_; });
  if (found == ports + count) return nullptr;
  const uint8_t port = *found;
  if (!keepRegistration && version3_) {
    CorvaneBtDevice device;
    if (!m.BtConnected(port, &device) || !m.BtRegister(port, device.extra, device.address)) {
      lastError = m.error;
      return nullptr;
    }
  }
  auto* connection = new CRtkCorvanePortConnection(this, port);
  connection->AddRef();
  CRtkRadio* radio = ConnectToRadio(connection, false, false);
  connection->Release();
  if (radio == nullptr) m.BtDisconnect(port);
  return radio;
}
