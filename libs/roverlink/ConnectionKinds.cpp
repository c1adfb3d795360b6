/*
 * Supplies the device calls for serial ports, Bluetooth, TCP and links that go through a
 * receiver's own connection. Serial kinds forward to a port object from NewSerialPort, socket
 * kinds to a channel, and the receiver kind to another connection it holds a reference on.
 * Settings are applied before the device is opened, since they fix the port, address and read-only
 * mode used then. Two replaceable hooks choose the port implementation and decide which Bluetooth
 * class the factory creates.
 */
#include "libs/roverlink/ConnectionKinds.h"

#include <atomic>

#include "libs/roverlink/SerialPort.h"
#include "libs/roverlink/SettingsText.h"
#include "platform/core/Clock.h"
#include "platform/core/Sync.h"

namespace {

// Both hooks are atomic so that they can be replaced while another thread creates connections;
// null selects the default behaviour.
std::atomic<RtkSerialPortFactory> g_serialPortFactory{nullptr};
std::atomic<RtkBluetoothStackProbe> g_bluetoothStackProbe{nullptr};

// A connection that holds a counted reference for the length of one call.
class ScopedRef {
 public:
  explicit ScopedRef(CRtkConnection* c) : c_(c) {
    if (c_ != nullptr) c_->AddRef();
  }
  ~ScopedRef() {
    if (c_ != nullptr) c_->Release();
  }
  // A copy would release the same reference twice.
  ScopedRef(const ScopedRef&) = delete;
  ScopedRef& operator=(const ScopedRef&) = delete;
  CRtkConnection* operator->() const { return c_; }
  explicit operator bool() const { return c_ != nullptr; }

 private:
  CRtkConnection* c_;
};

}  // namespace

void SetSerialPortFactory(RtkSerialPortFactory factory) { g_serialPortFactory.store(factory); }
void SetBluetoothStackProbe(RtkBluetoothStackProbe probe) { g_bluetoothStackProbe.store(probe); }

std::unique_ptr<IRtkSerialPort> NewSerialPort() {
  const RtkSerialPortFactory factory = g_serialPortFactory.load();
  // An installed factory may return null, so the creators below check the port before they use it.
  if (factory != nullptr) return factory();
  return std::make_unique<CBluetoothOrSerialPort>(NewSystemSerialLine());
}

// --- Serial kinds ---

CRtkSerialConnection::CRtkSerialConnection(std::unique_ptr<IRtkSerialPort> port) : port_(std::move(port)) {}

// Wakes a thread that sits in the port's WaitEvent; WaitForByte then returns false.
bool CRtkSerialConnection::AbortWait() {
  port_->AbortWaitEvent();
  return true;
}

// Cancel is tested before each poll, so a steady stream can't hide it. The poll comes before the
// wait, so a byte that is already there is returned without waiting for a new event.
bool CRtkSerialConnection::WaitForByte(HANDLE cancel, uint8_t* byte) {
  for (;;) {
    if (cancel != nullptr && WaitForSingleObject(cancel, 0) == WAIT_OBJECT_0) return false;
    if (port_->PollByte(byte)) {
      ++bytesRead;
      return true;
    }
    if (!port_->WaitEvent(cancel)) return false;
  }
}

bool CRtkSerialConnection::PurgeInput() { return port_->Purge(); }
int CRtkSerialConnection::GetBytesWaiting() { return port_->GetBytesWaiting(); }
bool CRtkSerialConnection::OpenDevice() { return port_->Open(readOnly_); }
bool CRtkSerialConnection::CloseDevice() { return port_->Close(); }

bool CRtkSerialConnection::Read(uint8_t* buffer, int length, int* count) {
  int got = 0;
  // A read that succeeds with no bytes is reported as false, which is what ReadByte and the
  // polling loops take as "nothing there". The count is set in either case.
  const bool ok = port_->Read(buffer, length, &got) && got > 0;
  if (count != nullptr) *count = got;
  bytesRead += got;
  return ok;
}

bool CRtkSerialConnection::Write(const uint8_t* bytes, int length) {
  if (port_->Write(bytes, length, writeWaits == 1)) return true;
  if (!port_->IsBoundToBluetooth()) return false;
  // A Bluetooth virtual port may have lost its link: reopen it and write once more.
  port_->Close();
  bool reopened = false;
  // Up to three opens with 500 ms between them, so two pauses at most. After a success the whole
  // buffer is written again from its start.
  for (int attempt = 0; attempt < 3 && !reopened; ++attempt) {
    if (attempt > 0) Sleep(500);
    reopened = port_->Open(readOnly_);
  }
  return reopened && port_->Write(bytes, length, writeWaits == 1);
}

CRtkComConnection::CRtkComConnection(std::unique_ptr<IRtkSerialPort> port)
    : CRtkSerialConnection(std::move(port)) {}

CString CRtkComConnection::GetSettings() {
  CString text = CRtkConnection::GetSettings();
  AppendSettingUInt(text, u"Port", static_cast<uint32_t>(port_->GetPortNumber()));
  AppendSettingUInt(text, u"BaudRate", static_cast<uint32_t>(port_->GetBaudRate()));
  AppendSettingUInt(text, u"Parity", static_cast<uint32_t>(port_->GetParity()));
  AppendSettingFlag(text, u"UsingNMEA", readOnly_);
  return text;
}

// Port and baud rate are required and checked before anything is stored, so a refused text leaves
// the port as it was. A missing parity becomes 0. The values use the same names that GetSettings
// writes, so its text can be read back here.
bool CRtkComConnection::ApplySettings(const CString& settings) {
  const int port = GetSettingInt(settings, u"Port", 0);
  const int rate = GetSettingInt(settings, u"BaudRate", 0);
  if (port == 0 || rate == 0) return false;
  port_->SetPortNumber(port);
  port_->SetBaudRate(rate);
  port_->SetParity(GetSettingInt(settings, u"Parity", 0));
  // Takes effect at the next open, when it is passed to the port as the read-only mode.
  readOnly_ = GetSettingFlag(settings, u"UsingNMEA", false);
  return true;
}

bool CRtkComConnection::SetBreak() {
  breakFlag_ = port_->SetBreak();
  return breakFlag_;
}

bool CRtkComConnection::ClearBreak() { return port_->ClearBreak(); }
void CRtkComConnection::SetBaudRate(int rate) { port_->SetBaudRate(rate); }
int CRtkComConnection::GetBaudRate() { return port_->GetBaudRate(); }

bool CRtkComConnection::OpenDevice() {
  // Must come before the port is opened, because the port object from NewSerialPort can also serve
  // Bluetooth.
  port_->SetPlainLine();
  return CRtkSerialConnection::OpenDevice();
}

void RtkBluetoothSettings::AppendTo(CString& text) const {
  AppendSettingUInt64(text, u"BtAddress", address);
  AppendSettingFlag(text, u"IsNMEA", isNmea);
}

// Address 0 stands for a missing one: the call fails and both fields keep their old values.
bool RtkBluetoothSettings::ReadFrom(const CString& text) {
  const int64_t value = GetSettingInt64(text, u"BtAddress", 0);
  if (value == 0) return false;
  // The text is written unsigned and read signed; a Bluetooth address has 48 bits, so it fits
  // both.
  address = static_cast<uint64_t>(value);
  isNmea = GetSettingFlag(text, u"IsNMEA", false);
  return true;
}

CRtkSerialPortBtConnection::CRtkSerialPortBtConnection(std::unique_ptr<IRtkSerialPort> port)
    : CRtkSerialConnection(std::move(port)) {}

CString CRtkSerialPortBtConnection::GetSettings() {
  CString text = CRtkConnection::GetSettings();
  bluetooth.AppendTo(text);
  return text;
}

bool CRtkSerialPortBtConnection::ApplySettings(const CString& settings) {
  if (!bluetooth.ReadFrom(settings)) return false;
  readOnly_ = bluetooth.isNmea;  // the port opens for reading only
  return true;
}

bool CRtkSerialPortBtConnection::ReconnectBluetoothPort() { return port_->ReconnectBluetooth(); }

bool CRtkSerialPortBtConnection::ConnectBluetooth() {
  // Needs the address and read-only mode that ApplySettings stored.
  return port_->AttachBluetoothDevice(bluetooth.address, readOnly_);
}

// --- Socket Bluetooth ---

CRtkSocketBtConnection::CRtkSocketBtConnection() : abortEvent_(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}

CRtkSocketBtConnection::~CRtkSocketBtConnection() {
  // The channel is shut before the event handle goes. No thread may still be in WaitForByte here,
  // since it waits on that handle.
  channel_.Close();
  CloseHandle(abortEvent_);
}

CString CRtkSocketBtConnection::GetSettings() {
  CString text = CRtkConnection::GetSettings();
  bluetooth.AppendTo(text);
  return text;
}

bool CRtkSocketBtConnection::ApplySettings(const CString& settings) {
  return bluetooth.ReadFrom(settings);  // IsNMEA is kept and written back only
}

// The event is manual-reset and stays signalled until a wait resets it, so an abort set between
// two waits ends the next one that finds no data.
bool CRtkSocketBtConnection::AbortWait() { return SetEvent(abortEvent_) != FALSE; }

// The cancel handle has no effect for this kind; AbortWait ends the wait. Data is looked for
// first, so bytes that have already arrived win over an abort.
bool CRtkSocketBtConnection::WaitForByte(HANDLE, uint8_t* byte) {
  // Bytes may sit in the channel's own buffer as well as in the socket, so both are checked; the
  // socket alone could look empty while data is ready.
  while (channel_.BytesWaiting() <= 0 && channel_.BufferedBytes() <= 0) {
    if (WaitForSingleObject(abortEvent_, 50) == WAIT_OBJECT_0) {
      ResetEvent(abortEvent_);
      return false;
    }
  }
  int count = 0;
  return channel_.Read(byte, 1, &count) && count == 1;
}

int CRtkSocketBtConnection::GetBytesWaiting() { return channel_.BytesWaiting(); }

bool CRtkSocketBtConnection::Read(uint8_t* buffer, int length, int* count) {
  return channel_.Read(buffer, length, count);  // this kind does not count bytes
}

bool CRtkSocketBtConnection::Write(const uint8_t* bytes, int length) { return channel_.Write(bytes, length); }

bool CRtkSocketBtConnection::ConnectBluetooth() { return channel_.ConnectBluetooth(bluetooth.address); }

// --- TCP/IP ---

CRtkTcpIpConnection::CRtkTcpIpConnection(const CString& server, int port) : server_(server), port_(port) {}

CString CRtkTcpIpConnection::GetSettings() {
  CString text = CRtkConnection::GetSettings();
  AppendSetting(text, u"Server", server_);
  AppendSettingUInt(text, u"Port", static_cast<uint32_t>(port_));
  return text;
}

bool CRtkTcpIpConnection::ApplySettings(const CString& settings) {
  // Server and port are those given at creation; the text only has to name them.
  return !GetSettingText(settings, u"Server", CString()).IsEmpty() && GetSettingInt(settings, u"Port", 0) != 0;
}

bool CRtkTcpIpConnection::WaitForByte(HANDLE cancel, uint8_t* byte) {
  while (channel_.BytesWaiting() <= 0 && channel_.BufferedBytes() <= 0) {
    if (WaitCancelled(cancel, 50)) {
      // Resets the caller's event once it has ended the wait, so even a manual-reset event ends
      // just this one wait.
      if (cancel != nullptr) ResetEvent(cancel);
      return false;
    }
  }
  int count = 0;
  // Goes through this class's Read rather than the channel's, so the byte is counted in bytesRead.
  return Read(byte, 1, &count) && count == 1;
}

int CRtkTcpIpConnection::GetBytesWaiting() { return channel_.BytesWaiting(); }
bool CRtkTcpIpConnection::OpenDevice() { return channel_.ConnectTcp(server_, port_); }

bool CRtkTcpIpConnection::CloseDevice() {
  channel_.Close();
  return true;
}

bool CRtkTcpIpConnection::Read(uint8_t* buffer, int length, int* count) {
  int got = 0;
  const bool ok = channel_.Read(buffer, length, &got);
  // The count is reported even when the read fails, and is 0 if the channel set nothing.
  if (count != nullptr) *count = got;
  bytesRead += got;
  return ok;
}

bool CRtkTcpIpConnection::Write(const uint8_t* bytes, int length) { return channel_.Write(bytes, length); }

// --- Over the receiver's connection ---

CRtkReceiverConnection::CRtkReceiverConnection(CRtkConnection* receiverConnection)
    : receiverConnection_(receiverConnection) {
  // Held until the destructor, so the receiver's connection outlives this object.
  if (receiverConnection_ != nullptr) receiverConnection_->AddRef();
}

CRtkReceiverConnection::~CRtkReceiverConnection() {
  if (receiverConnection_ != nullptr) receiverConnection_->Release();
}

bool CRtkReceiverConnection::WaitForByte(HANDLE cancel, uint8_t* byte) {
  // The forwarding calls take one more reference for their own length, which keeps the target
  // alive should this object be destroyed meanwhile. Without a target they return false or 0.
  ScopedRef c(receiverConnection_);
  return c && c->WaitForByte(cancel, byte);
}

int CRtkReceiverConnection::GetBytesWaiting() {
  ScopedRef c(receiverConnection_);
  return c ? c->GetBytesWaiting() : 0;
}

int CRtkReceiverConnection::GetBytesRead() {
  ScopedRef c(receiverConnection_);
  // This is the receiver connection's own total, so it includes bytes that others read from it.
  return c ? c->GetBytesRead() : 0;
}

bool CRtkReceiverConnection::Read(uint8_t* buffer, int length, int* count) {
  ScopedRef c(receiverConnection_);
  return c && c->Read(buffer, length, count);
}

bool CRtkReceiverConnection::ReadLine(CString* text) {
  ScopedRef c(receiverConnection_);
  // Forwarded whole, so that the target's own line reading is used instead of the base class's
  // loop over this object.
  return c && c->ReadLine(text);
}

bool CRtkReceiverConnection::Write(const uint8_t* bytes, int length) {
  ScopedRef c(receiverConnection_);
  return c && c->Write(bytes, length);
}

// --- Factories ---

CRtkConnection* CreateComConnectionFromSettings(void*, const CString&) {
  // The settings are not looked at here; CreateConnection applies them to the new object
  // afterwards.
  std::unique_ptr<IRtkSerialPort> port = NewSerialPort();
  return port ? new CRtkComConnection(std::move(port)) : nullptr;
}

CRtkConnection* CreateBluetoothConnectionFromSettings(void*, const CString&) {
  const RtkBluetoothStackProbe probe = g_bluetoothStackProbe.load();
  // The serial-port variant needs a probe that is installed and answers true. With no probe, or a
  // false answer, Bluetooth runs over a socket.
  if (probe != nullptr && probe()) {
    std::unique_ptr<IRtkSerialPort> port = NewSerialPort();
    return port ? new CRtkSerialPortBtConnection(std::move(port)) : nullptr;
  }
  return new CRtkSocketBtConnection();
}
