/*
 * Runs a serial port over an ISerialLine: settings are stored in the port and written to the line
 * together, and reads and writes work against time-outs and stamp the time of their last activity.
 * CBluetoothOrSerialPort takes its port number from a Bluetooth stack when a device is attached,
 * then goes through the same line calls as a plain port. Attaching therefore comes before Open,
 * and the line must be closed before the stack's port can be released. The port's own members have
 * no lock; the stack provider is one atomic pointer for the whole process.
 */
#include "libs/roverlink/SerialPort.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "libs/roverlink/RtkTick.h"
#include "libs/roverlink/TraceLog.h"
#include "platform/core/Clock.h"
#include "platform/core/Sync.h"
#include "platform/core/serial/SerialDevice.h"
#include "platform/core/system/Power.h"

namespace {

// Read once per attachment. A port keeps the stack it was given, so a new provider affects later
// attachments and leaves bound ports alone.
std::atomic<BluetoothPortStackProvider> g_stackProvider{nullptr};

// Every read and write asks that the system and the display stay awake while the port works.
void KeepAwake() { SetThreadExecutionState(ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED); }

CString ErrorText(int error) {
  const char* text = std::strerror(error);
  if (text != nullptr && *text != '\0') return CString(text);
  CString number;
  number.Format(u"%d", error);
  return number;
}

class SystemSerialLine final : public ISerialLine {
 public:
  explicit SystemSerialLine(std::shared_ptr<marvek::SerialControl> control) : device_(std::move(control)) {}
  bool Open(int portNumber, bool readOnly, int* error) override {
    return device_.Open(marvek::SerialPortPath(portNumber), readOnly, error);
  }
  bool Close() override { return device_.Close(); }
  bool IsOpen() override { return device_.IsOpen(); }
  bool Apply(const marvek::SerialSettings& settings) override { return device_.Apply(settings); }
  int BytesWaiting() override { return device_.BytesWaiting(); }
  Wait WaitReadable(int timeoutMs) override {
    switch (device_.WaitReadable(timeoutMs)) {
      case marvek::SerialDevice::WaitResult::kReadable: return Wait::kReadable;
      case marvek::SerialDevice::WaitResult::kCancelled: return Wait::kCancelled;
      case marvek::SerialDevice::WaitResult::kTimedOut: return Wait::kTimedOut;
      default: return Wait::kError;
    }
  }
  void CancelWait() override { device_.CancelWait(); }
  // A pseudo-terminal has no hardware behind it that would need time to settle, so Settle skips
  // its pauses for one.
  bool ReadyAtOnce(int portNumber) override {
    return marvek::IsPseudoTerminalPath(marvek::SerialPortPath(portNumber));
  }
  int Read(uint8_t* buffer, int length) override { return device_.Read(buffer, length); }
  int Write(const uint8_t* bytes, int length, int timeoutMs) override {
    const int n = device_.Write(bytes, length, timeoutMs);
    // Only a complete write is drained; a short or failed one returns its result at once, so that
    // the caller can retry or give up.
    if (n == length) device_.Drain();
    return n;
  }
  bool PurgeInput() override { return device_.PurgeInput(); }
  bool SetBreak() override { return device_.SetBreak(); }
  bool ClearBreak() override { return device_.ClearBreak(); }

 private:
  marvek::SerialDevice device_;
};

}  // namespace

std::unique_ptr<ISerialLine> NewSystemSerialLine(std::shared_ptr<marvek::SerialControl> control) {
  return std::make_unique<SystemSerialLine>(std::move(control));
}

void SetBluetoothPortStackProvider(BluetoothPortStackProvider provider) { g_stackProvider.store(provider); }

// ---------------------------------------------------------------------------------------------

CSerialPort::CSerialPort(std::unique_ptr<ISerialLine> line) : line_(std::move(line)) {}

// Closes the line directly, without the log entry and the 500 ms pause of Close.
CSerialPort::~CSerialPort() {
  if (line_->IsOpen()) line_->Close();
}

CString CSerialPort::GetPortName() {
  CString name;
  // Windows naming: the short form reaches only to COM9, and higher numbers need the device
  // prefix. Port 9 gives "COM9:", port 10 gives "\\.\COM10".
  if (portNumber_ <= 9)
    name.Format(u"COM%d:", portNumber_);
  else
    name.Format(u"\\\\.\\COM%d", portNumber_);
  return name;
}

int CSerialPort::GetBytesWaiting() {
  return line_->IsOpen() ? line_->BytesWaiting() : 0;
}

void CSerialPort::Settle(DWORD ms) {
  if (marvek::SerialLinesSettle() && !line_->ReadyAtOnce(portNumber_)) Sleep(ms);
}

bool CSerialPort::OpenLine(bool readOnly) {
  int error = 0;
  if (!line_->Open(portNumber_, readOnly, &error)) {
    TraceLog(u"Unable to open %s. %s\n", GetPortName(), ErrorText(error));
    return false;
  }
  TraceLog(u"Port %s opened!\n", GetPortName());
  return true;
}

bool CSerialPort::Open() {
  // An open port counts as success and is left as it is: no settings are written and no input is
  // purged.
  if (line_->IsOpen()) return true;
  TraceLog(u"Opening COM%d...", portNumber_);
  if (!OpenLine(false)) return false;
  ApplySettings();
  Sleep(10);
  // Comes after the settings and the short pause, so that bytes received under the line's earlier
  // settings are thrown away and don't reach the first read.
  Purge();
  lastReadAttempt_ = lastWrite_ = RtkTickCount();
  return true;
}

// A rate of zero or less is ignored and the old one stays. Like the other setters, this one stores
// the value even while the port is closed; Open then writes it to the line.
void CSerialPort::SetBaudRate(int rate) {
  if (rate <= 0) return;
  baudRate_ = rate;
  ApplySettings();
}

void CSerialPort::SetFlowControl(uint8_t flags) {
  flowControl_ = flags;
  ApplySettings();
}

void CSerialPort::SetParity(int parity) {
  parity_ = parity;
  ApplySettings();
}

void CSerialPort::SetStopBits(uint8_t stopBits) {
  stopBits_ = stopBits;
  ApplySettings();
}

void CSerialPort::SetByteSize(uint8_t byteSize) {
  byteSize_ = byteSize;
  ApplySettings();
}

marvek::SerialSettings CSerialPort::LineSettings() const {
  marvek::SerialSettings s;
  s.baudRate = baudRate_;
  // Byte size 0 means "follow the parity": 8 data bits with parity 0, otherwise 7. A size set
  // explicitly wins, so size 8 with parity 2 stays 8.
  s.byteSize = byteSize_ != 0 ? byteSize_ : (parity_ == 0 ? 8 : 7);
  s.parity = parity_;
  s.stopBits = stopBits_;
  // The flags are independent bits and may be combined: 5 turns on DSR/DTR and XON/XOFF and leaves
  // CTS/RTS off.
  s.dsrDtr = (flowControl_ & 1) != 0;
  s.ctsRts = (flowControl_ & 2) != 0;
  s.xonXoff = (flowControl_ & 4) != 0;
  return s;
}

bool CSerialPort::ApplySettings() {
  if (!line_->IsOpen()) return false;
  return line_->Apply(LineSettings());
}

// False also when the port was not open, so a caller can't take false to mean that the line is
// still open.
bool CSerialPort::Close() {
  if (!line_->IsOpen()) return false;
  if (!line_->Close()) {
    TraceLog(u"Unable to close %s. %s\n", GetPortName(), ErrorText(errno));
    return false;
  }
  TraceLog(u"Closed %s.\n", GetPortName());
  Settle(500);
  return true;
}

bool CSerialPort::Purge() {
  TraceLog(u"******************** Purge %s port.\n\n\n", GetPortName());
  lastReadAttempt_ = lastWrite_ = RtkTickCount();
  return line_->PurgeInput();
}

// Takes a byte that is already there at once, otherwise waits at most 10 ms for one. The data time
// recorded is the start of the attempt, not the moment the byte arrived.
bool CSerialPort::PollByte(uint8_t* byte) {
  KeepAwake();
  lastReadAttempt_ = RtkTickCount();
  if (!line_->IsOpen()) return false;
  if (line_->Read(byte, 1) == 1 ||
      (line_->WaitReadable(10) == ISerialLine::Wait::kReadable && line_->Read(byte, 1) == 1)) {
    lastData_ = lastReadAttempt_;
    return true;
  }
  return false;
}

// True means at least one byte came, not that the buffer is full, so callers must look at `count`.
// A length of 0 succeeds even on a closed port. `stop` is looked at between waits and doesn't
// interrupt one; if it is set after the first byte, the bytes read so far are still returned as a
// success.
bool CSerialPort::Read(uint8_t* buffer, int length, int* count, const volatile bool* stop) {
  KeepAwake();
  if (count != nullptr) *count = 0;
  if (length == 0) return true;
  if (!line_->IsOpen()) return false;
  lastReadAttempt_ = RtkTickCount();
  const int interval = readTimeoutMs;
  // The first byte: the constant plus 10 ms for the one byte asked for.
  if (stop != nullptr && *stop) return false;
  int got = line_->Read(buffer, 1);
  if (got <= 0) {
    if (line_->WaitReadable(readTimeoutMs + 10) != ISerialLine::Wait::kReadable) return false;
    got = line_->Read(buffer, 1);
    if (got <= 0) return false;
  }
  // The rest: whatever comes until the line is quiet for the interval or the total time-out
  // (the constant plus 10 ms per byte) runs out.
  int total = 1;
  const uint32_t start = RtkTickCount();
  // With the default 1000 ms and length 11, the first byte may take 1010 ms and the other ten 1100
  // ms together. After 300 ms of those the next wait is min(1000, 800) = 800 ms, so a slow trickle
  // can't stretch the read past the total.
  const uint32_t totalLimit = static_cast<uint32_t>(readTimeoutMs + 10 * (length - 1));
  while (total < length) {
    if (stop != nullptr && *stop) break;
    const int n = line_->Read(buffer + total, length - total);
    if (n > 0) {
      total += n;
      continue;
    }
    if (n < 0) break;
    const uint32_t elapsed = RtkTickCount() - start;
    if (elapsed >= totalLimit) break;
    const uint32_t wait = std::min(static_cast<uint32_t>(interval), totalLimit - elapsed);
    if (line_->WaitReadable(static_cast<int>(wait)) != ISerialLine::Wait::kReadable) break;
  }
  if (count != nullptr) *count = total;
  lastData_ = RtkTickCount();
  return true;
}

bool CSerialPort::WriteText(const CString& text) {
  KeepAwake();
  if (!line_->IsOpen() || text.GetLength() > 200) return false;
  const std::string bytes = text.ToAnsi();
  const int n = line_->Write(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()), 5000);
  lastWrite_ = RtkTickCount();
  return n == text.GetLength();
}

bool CSerialPort::WriteBuffer(const uint8_t* bytes, int count) {
  KeepAwake();
  // At most 200 bytes go out in one call, in a single attempt of 5000 ms; longer data needs
  // WriteBytes, which has no such limit.
  if (!line_->IsOpen() || count >= 201) return false;
  const int n = line_->Write(bytes, count, 5000);
  lastWrite_ = RtkTickCount();
  if (n != count) TraceLog(u"GetLastError()is %d\n", errno);
  return n == count;
}

bool CSerialPort::WriteByte(uint8_t byte) { return WriteBuffer(&byte, 1); }

// Makes up to 11 attempts, 10 ms apart; a negative result ends them at once, since only a short
// write is worth another try. If every attempt runs into its time-out, the call blocks for about
// 6.7 s without waitForWrite (11 x 610 ms) and for about 330 s with it.
bool CSerialPort::WriteBytes(const uint8_t* bytes, int count) {
  KeepAwake();
  if (!line_->IsOpen()) return false;
  for (int attempt = 0; attempt < 11; ++attempt) {
    // A write that does not wait for completion gets 600 ms to go out.
    const int n = line_->Write(bytes, count, waitForWrite ? 30000 : 600);
    lastWrite_ = RtkTickCount();
    if (n < 0) return false;
    if (n == count) return true;
    Sleep(10);
  }
  return false;
}

bool CSerialPort::SetBreak() { return line_->SetBreak(); }
bool CSerialPort::ClearBreak() { return line_->ClearBreak(); }

// ---------------------------------------------------------------------------------------------

CBluetoothOrSerialPort::CBluetoothOrSerialPort(std::unique_ptr<ISerialLine> line) : CSerialPort(std::move(line)) {}

CBluetoothOrSerialPort::~CBluetoothOrSerialPort() {
  // The order matters: DetachBluetoothDevice refuses while the line is open, and the stack's port
  // would then never be released.
  if (CSerialPort::IsOpen()) CSerialPort::Close();
  DetachBluetoothDevice();
}

// A Bluetooth-bound port reports 0 even when data has arrived, so 0 is no proof of an empty line;
// use a read or WaitEvent there.
int CBluetoothOrSerialPort::GetBytesWaiting() {
  return stack_ != nullptr ? 0 : CSerialPort::GetBytesWaiting();
}

bool CBluetoothOrSerialPort::Open() {
  if (line_->IsOpen()) return true;
  if (stack_ != nullptr)
    TraceLog(u"CBluetoothOrSerialPort : Opening Bluetooth Port COM%d...", portNumber_);
  else
    TraceLog(u"CBluetoothOrSerialPort : Opening COM%d...", portNumber_);
  // One pause before the open and one after it, so an open can take over two seconds on a line
  // that has to settle.
  Settle(1000);
  if (!OpenLine(readOnly_)) return false;
  Settle(1000);
  ApplySettings();
  Sleep(10);
  Purge();
  return true;
}

bool CBluetoothOrSerialPort::Open(bool readOnly) {
  // Kept beyond this call: Reopen opens the line the same way again, and Write refuses to send
  // while it is set.
  readOnly_ = readOnly;
  return Open();
}

// Sets all three values before one ApplySettings, so the line never sees a mixture. Parity and
// baud rate stay as they were.
void CBluetoothOrSerialPort::SetPlainLine() {
  flowControl_ = 0;
  byteSize_ = 8;
  stopBits_ = 0;
  ApplySettings();
}

bool CBluetoothOrSerialPort::Write(const uint8_t* bytes, int length, bool waitForCompletion) {
  if (readOnly_) return false;
  // Stays in force after this call, so later direct calls of WriteBytes use the same time-out.
  waitForWrite = waitForCompletion;
  return WriteBytes(bytes, length);
}

bool CBluetoothOrSerialPort::WaitEvent(void* cancel) {
  // Wait on the line in slices, looking at the cancel event between them; AbortWaitEvent ends
  // a slice at once.
  for (;;) {
    // Checked before each slice, so a signalled event wins over data that is already waiting, and
    // cancelling takes about 50 ms at most. Without a signal, data or an error the loop runs on
    // without limit.
    if (cancel != nullptr && marvek::IsSignaled(cancel)) return false;
    switch (line_->WaitReadable(50)) {
      case ISerialLine::Wait::kReadable: return true;
      case ISerialLine::Wait::kTimedOut: continue;
      default: return false;
    }
  }
}

bool CBluetoothOrSerialPort::AttachBluetoothDevice(uint64_t address, bool readOnly) {
  const BluetoothPortStackProvider provider = g_stackProvider.load();
  std::shared_ptr<IBluetoothPortStack> stack = provider != nullptr ? provider() : nullptr;
  if (!stack) return false;
  int number = 0;
  CString name;
  // Nothing in the port changes until the stack has delivered one, so a failed attachment keeps
  // the previous number and binding.
  if (!stack->CreatePort(address, readOnly, &number, &name)) return false;
  stack_ = std::move(stack);
  address_ = address;
  portNumber_ = number;
  stackPortName_ = name;
  readOnly_ = readOnly;
  return true;
}

// Asks the stack to connect again with the name and address kept from the attachment; the line
// itself is not opened here.
bool CBluetoothOrSerialPort::ReconnectBluetooth() {
  return stack_ != nullptr && stack_->ConnectPort(stackPortName_, address_, readOnly_);
}

// The result of Close is ignored, because the line may already be closed. Three tries follow, each
// after 500 ms, on top of the pauses inside Close and Open.
bool CBluetoothOrSerialPort::Reopen() {
  CSerialPort::Close();
  for (int attempt = 0; attempt < 3; ++attempt) {
    Sleep(500);
    if (Open()) return true;
  }
  return false;
}

bool CBluetoothOrSerialPort::DetachBluetoothDevice() {
  if (stack_ == nullptr) return false;
  if (line_->IsOpen()) {
    TraceLog(u"Tried to disconnect a BT device from an Open COM port!!\n");
    return false;
  }
  stack_->ReleasePort(portNumber_);
  stack_.reset();
  return true;
}

bool CBluetoothOrSerialPort::WriteBytesReopening(const uint8_t* bytes, int count) {
  if (WriteBytes(bytes, count)) return true;
  // Only a Bluetooth-bound port gets this second chance; a plain serial port reports the failure
  // straight away.
  return stack_ != nullptr && Reopen() && WriteBytes(bytes, count);
}
