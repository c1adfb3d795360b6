#pragma once
// The serial port of the receiver library's serial connections, over a serial line of the
// system (termios) or a test double. CBluetoothOrSerialPort adds the binding to a Bluetooth
// stack's virtual serial port.

#include <cstdint>
#include <memory>

#include "libs/roverlink/ConnectionKinds.h"
#include "platform/core/CString.h"

namespace marvek {
struct SerialSettings;
class SerialControl;
}

// The line under a port: the system's termios device, or a fake in tests.
class ISerialLine {
 public:
  enum class Wait { kReadable, kCancelled, kTimedOut, kError };
  virtual ~ISerialLine() = default;
  virtual bool Open(int portNumber, bool readOnly, int* error) = 0;
  virtual bool Close() = 0;
  virtual bool IsOpen() = 0;
  virtual bool Apply(const marvek::SerialSettings& settings) = 0;
  virtual int BytesWaiting() = 0;
  virtual Wait WaitReadable(int timeoutMs) = 0;
  virtual void CancelWait() = 0;
  virtual int Read(uint8_t* buffer, int length) = 0;
  virtual int Write(const uint8_t* bytes, int length, int timeoutMs) = 0;
  virtual bool PurgeInput() = 0;
  virtual bool SetBreak() = 0;
  virtual bool ClearBreak() = 0;
  // Whether the line of port `portNumber` carries data from its open on, so that it needs no
  // pause to settle.
  virtual bool ReadyAtOnce(int portNumber) {
    (void)portNumber;
    return false;
  }
};

// The system's line: "COM<n>" mapped to a device path (see platform/core/serial); `control`
// replaces the device's settings, modem-line and break calls (tests).
std::unique_ptr<ISerialLine> NewSystemSerialLine(std::shared_ptr<marvek::SerialControl> control = nullptr);

// What a port asks of a Bluetooth stack with virtual serial ports.
class IBluetoothPortStack {
 public:
  virtual ~IBluetoothPortStack() = default;
  // Creates or finds the virtual port bound to `address` and connects it (for reading only
  // with `readOnly`); its number and name.
  virtual bool CreatePort(uint64_t address, bool readOnly, int* number, CString* name) = 0;
  virtual bool ConnectPort(const CString& name, uint64_t address, bool readOnly) = 0;
  virtual bool ReleasePort(int number) = 0;
};
// The stack of the controller (null when there is none).
using BluetoothPortStackProvider = std::shared_ptr<IBluetoothPortStack> (*)();
void SetBluetoothPortStackProvider(BluetoothPortStackProvider provider);

class CSerialPort {
 public:
  explicit CSerialPort(std::unique_ptr<ISerialLine> line);
  virtual ~CSerialPort();

  virtual int GetBytesWaiting();
  virtual bool Open();
  virtual bool WriteText(const CString& text);
  virtual bool WriteBuffer(const uint8_t* bytes, int count);
  virtual bool WriteByte(uint8_t byte);
  virtual bool WriteBytes(const uint8_t* bytes, int count);
  virtual CString GetPortName();

  void SetPortNumber(int number) { portNumber_ = number; }
  int PortNumber() const { return portNumber_; }
  void SetBaudRate(int rate);
  int BaudRate() const { return baudRate_; }
  void SetFlowControl(uint8_t flags);
  void SetParity(int parity);
  int Parity() const { return parity_; }
  void SetStopBits(uint8_t stopBits);
  void SetByteSize(uint8_t byteSize);
  bool ApplySettings();
  // The line settings ApplySettings writes (byte size resolved).
  marvek::SerialSettings LineSettings() const;
  bool Close();
  bool Purge();
  bool PollByte(uint8_t* byte);
  bool Read(uint8_t* buffer, int length, int* count, const volatile bool* stop);
  bool SetBreak();
  bool ClearBreak();
  bool IsOpen() { return line_->IsOpen(); }
  void CancelWait() { line_->CancelWait(); }
  ISerialLine& Line() { return *line_; }

  bool waitForWrite = true;
  int readTimeoutMs = 1000;

 protected:
  bool OpenLine(bool readOnly);
  // A pause that lets the line settle, unless lines need none (marvek::SerialLinesSettle) or
  // this one is ready at once.
  void Settle(DWORD ms);

  std::unique_ptr<ISerialLine> line_;
  int baudRate_ = 4800;
  uint8_t flowControl_ = 0;
  int portNumber_ = 1;
  int parity_ = 0;
  uint8_t stopBits_ = 0;
  uint8_t byteSize_ = 0;
  uint32_t lastReadAttempt_ = 0;
  uint32_t lastData_ = 0;
  uint32_t lastWrite_ = 0;
};

class CBluetoothOrSerialPort : public CSerialPort, public IRtkSerialPort {
 public:
  explicit CBluetoothOrSerialPort(std::unique_ptr<ISerialLine> line);
  ~CBluetoothOrSerialPort() override;

  int GetBytesWaiting() override;
  bool Open() override;

  bool AttachBluetoothDevice(uint64_t address, bool readOnly) override;
  bool ReconnectBluetooth() override;
  bool Reopen();
  bool DetachBluetoothDevice();
  bool WriteBytesReopening(const uint8_t* bytes, int count);
  bool IsBoundToBluetooth() override { return stack_ != nullptr; }

  // IRtkSerialPort, for the serial connections.
  void SetPortNumber(int number) override { CSerialPort::SetPortNumber(number); }
  int GetPortNumber() override { return PortNumber(); }
  void SetBaudRate(int rate) override { CSerialPort::SetBaudRate(rate); }
  int GetBaudRate() override { return BaudRate(); }
  void SetParity(int parity) override { CSerialPort::SetParity(parity); }
  int GetParity() override { return Parity(); }
  void SetPlainLine() override;
  bool Open(bool readOnly) override;
  bool Close() override { return CSerialPort::Close(); }
  bool IsOpen() override { return CSerialPort::IsOpen(); }
  bool Purge() override { return CSerialPort::Purge(); }
  bool Read(uint8_t* buffer, int length, int* count) override { return CSerialPort::Read(buffer, length, count, nullptr); }
  bool PollByte(uint8_t* byte) override { return CSerialPort::PollByte(byte); }
  bool Write(const uint8_t* bytes, int length, bool waitForCompletion) override;
  bool WaitEvent(void* cancel) override;
  void AbortWaitEvent() override { CancelWait(); }
  bool SetBreak() override { return CSerialPort::SetBreak(); }
  bool ClearBreak() override { return CSerialPort::ClearBreak(); }

 private:
  std::shared_ptr<IBluetoothPortStack> stack_;
  uint64_t address_ = 0;
  bool readOnly_ = false;
  CString stackPortName_;
};
