#pragma once
// The connection kinds over sockets, serial ports and the receiver's own connection.

#include <cstdint>
#include <memory>

#include "libs/roverlink/Connection.h"
#include "libs/roverlink/SocketChannel.h"

// The serial port a serial connection drives. The system's port (termios, with its Bluetooth
// binding) implements it; tests use fakes.
class IRtkSerialPort {
 public:
  virtual ~IRtkSerialPort() = default;
  virtual void SetPortNumber(int number) = 0;
  virtual int GetPortNumber() = 0;
  virtual void SetBaudRate(int rate) = 0;  // applied at once when open
  virtual int GetBaudRate() = 0;
  virtual void SetParity(int parity) = 0;
  virtual int GetParity() = 0;
  // Flow control off, 8 data bits, one stop bit.
  virtual void SetPlainLine() = 0;
  virtual bool Open(bool readOnly) = 0;
  virtual bool Close() = 0;
  virtual bool IsOpen() = 0;
  virtual bool Purge() = 0;
  virtual int GetBytesWaiting() = 0;
  // The timed read: the first byte within the read time-out, then the rest of `length`.
  virtual bool Read(uint8_t* buffer, int length, int* count) = 0;
  // Polls for one byte for up to 10 ms.
  virtual bool PollByte(uint8_t* byte) = 0;
  virtual bool Write(const uint8_t* bytes, int length, bool waitForCompletion) = 0;
  // Waits for a port event (received character, line change) or `cancel`; false on cancel.
  virtual bool WaitEvent(void* cancel) = 0;
  // Ends a pending WaitEvent.
  virtual void AbortWaitEvent() = 0;
  virtual bool SetBreak() = 0;
  virtual bool ClearBreak() = 0;
  // Bluetooth binding of the port (virtual serial ports of a Bluetooth stack).
  virtual bool IsBoundToBluetooth() = 0;
  virtual bool AttachBluetoothDevice(uint64_t address, bool readOnly) = 0;
  virtual bool ReconnectBluetooth() = 0;
};

// Makes the serial port object a new serial connection drives: the system's port unless a
// factory is installed (tests install fakes).
using RtkSerialPortFactory = std::unique_ptr<IRtkSerialPort> (*)();
void SetSerialPortFactory(RtkSerialPortFactory factory);
// True when a Bluetooth stack with virtual serial ports is present; decides kind 4's class.
using RtkBluetoothStackProbe = bool (*)();
void SetBluetoothStackProbe(RtkBluetoothStackProbe probe);

// The settings both Bluetooth kinds keep: "BtAddress" (required) and "IsNMEA".
struct RtkBluetoothSettings {
  uint64_t address = 0;
  bool isNmea = false;
  void AppendTo(CString& text) const;
  // False, leaving the fields as they were, when the address is missing or 0.
  bool ReadFrom(const CString& text);
};

class CRtkSerialConnection : public CRtkConnection {
 public:
  explicit CRtkSerialConnection(std::unique_ptr<IRtkSerialPort> port);
  bool AbortWait() override;
  bool WaitForByte(HANDLE cancel, uint8_t* byte) override;
  bool PurgeInput() override;
  int GetBytesWaiting() override;
  bool OpenDevice() override;
  bool CloseDevice() override;
  bool Read(uint8_t* buffer, int length, int* count) override;
  bool Write(const uint8_t* bytes, int length) override;
  IRtkSerialPort& Port() { return *port_; }

 protected:
  bool readOnly_ = false;
  std::unique_ptr<IRtkSerialPort> port_;
};

// The serial line settings beyond the baud rate, which the receiver driver reads and changes
// when it brings the receiver's port and the connection to one speed.
class IRtkSerialSettings {
 public:
  virtual int GetSerialPortNumber() = 0;
  virtual int GetSerialParity() = 0;  // 0 none, 1 odd, 2 even
  virtual void SetSerialParity(int parity) = 0;

 protected:
  ~IRtkSerialSettings() = default;
};

class CRtkComConnection : public CRtkSerialConnection, public IRtkSerialSettings {
 public:
  explicit CRtkComConnection(std::unique_ptr<IRtkSerialPort> port);
  CString GetSettings() override;
  bool ApplySettings(const CString& settings) override;
  int GetKind() override { return kRtkCom; }
  bool CanSendBreak() override { return breakFlag_; }
  bool SetBreak() override;
  bool ClearBreak() override;
  void SetBaudRate(int rate) override;
  int GetBaudRate() override;
  bool OpenDevice() override;
  int GetSerialPortNumber() override { return port_->GetPortNumber(); }
  int GetSerialParity() override { return port_->GetParity(); }
  void SetSerialParity(int parity) override { port_->SetParity(parity); }
  void SetUsingNmea(bool nmea) { readOnly_ = nmea; }
  bool UsingNmea() const { return readOnly_; }

 private:
  bool breakFlag_ = true;
};

class CRtkSerialPortBtConnection : public CRtkSerialConnection {
 public:
  explicit CRtkSerialPortBtConnection(std::unique_ptr<IRtkSerialPort> port);
  CString GetSettings() override;
  bool ApplySettings(const CString& settings) override;
  int GetKind() override { return kRtkBluetooth; }
  bool IsBluetooth() override { return true; }
  bool UsesBluetoothPort() override { return true; }
  bool ReconnectBluetoothPort() override;
  bool ConnectBluetooth() override;
  RtkBluetoothSettings bluetooth;
};

class CRtkSocketBtConnection : public CRtkConnection {
 public:
  CRtkSocketBtConnection();
  ~CRtkSocketBtConnection() override;
  CString GetSettings() override;
  bool ApplySettings(const CString& settings) override;
  int GetKind() override { return kRtkBluetooth; }
  bool IsBluetooth() override { return true; }
  bool AbortWait() override;
  bool WaitForByte(HANDLE cancel, uint8_t* byte) override;
  int GetBytesWaiting() override;
  bool OpenDevice() override { return true; }  // ConnectBluetooth connects the socket
  bool CloseDevice() override { return true; }  // the socket stays until destruction
  bool Read(uint8_t* buffer, int length, int* count) override;
  bool Write(const uint8_t* bytes, int length) override;
  bool ConnectBluetooth() override;
  RtkBluetoothSettings bluetooth;

 private:
  CSocketChannel channel_;
  HANDLE abortEvent_;
};

class CRtkTcpIpConnection : public CRtkConnection {
 public:
  CRtkTcpIpConnection(const CString& server, int port);
  CString GetSettings() override;
  bool ApplySettings(const CString& settings) override;
  int GetKind() override { return kRtkTcpIp; }
  bool WaitForByte(HANDLE cancel, uint8_t* byte) override;
  int GetBytesWaiting() override;
  bool OpenDevice() override;
  bool CloseDevice() override;
  bool Read(uint8_t* buffer, int length, int* count) override;
  bool Write(const uint8_t* bytes, int length) override;
  CSocketChannel& Channel() { return channel_; }

 private:
  CString server_;
  int port_;
  CSocketChannel channel_;
};

// The base of connections that run over the connection of a receiver: reading and writing pass
// to that connection.
class CRtkReceiverConnection : public CRtkConnection {
 public:
  explicit CRtkReceiverConnection(CRtkConnection* receiverConnection);
  ~CRtkReceiverConnection() override;
  bool WaitForByte(HANDLE cancel, uint8_t* byte) override;
  int GetBytesWaiting() override;
  int GetBytesRead() override;
  void SetBaudRate(int rate) override { portRate_ = rate; }
  int GetBaudRate() override { return portRate_; }
  bool Read(uint8_t* buffer, int length, int* count) override;
  bool ReadLine(CString* text) override;
  bool Write(const uint8_t* bytes, int length) override;

 protected:
  CRtkConnection* ReceiverConnection() { return receiverConnection_; }

 private:
  CRtkConnection* receiverConnection_;  // counted
  int portRate_ = 38400;
};

// The built-in factories of kinds 3 and 4.
CRtkConnection* CreateComConnectionFromSettings(void* receiver, const CString& settings);
CRtkConnection* CreateBluetoothConnectionFromSettings(void* receiver, const CString& settings);
// A new serial port object: from the installed factory, else the system's port.
std::unique_ptr<IRtkSerialPort> NewSerialPort();
