#pragma once
// A serial device over termios: the system layer under the serial ports of the receiver and
// total-station libraries.
//
// Open is exclusive: TIOCEXCL, plus an flock(LOCK_EX | LOCK_NB) because TIOCEXCL does not stop
// root. Waits use poll() on the descriptor together with an eventfd, so another thread can end
// a pending wait at once (CancelWait). DSR/DTR: DTR is raised with TIOCMBIS and output waits
// while DSR (read with TIOCMGET) is low; DTR as input flow control has no termios counterpart
// and is not supported. Where the modem-control calls fail with ENOTTY (pseudo-terminals) DSR
// counts as on.

#include <termios.h>

#include <cstdint>
#include <memory>
#include <string>

namespace marvek {

// Line settings in the Windows codes the callers use.
struct SerialSettings {
  int baudRate = 4800;
  int byteSize = 8;   // 5..8
  int parity = 0;     // 0 none, 1 odd, 2 even, 3 mark, 4 space
  int stopBits = 0;   // 0 one, 1 one and a half (two on this system), 2 two
  bool dsrDtr = false;
  bool ctsRts = false;
  bool xonXoff = false;
};

// The termios value for `settings`, starting from `base`; false for a speed termios lacks.
bool ComputeTermios(const SerialSettings& settings, const termios& base, termios* out);
// The termios speed constant of a baud rate, or 0 (B0) when there is none.
speed_t BaudToSpeed(int baudRate);

// The device path of port "COM<number>": the settings store's value "COM<n>" under
// "SOFTWARE\Marvek\SerialPorts" (current user, then machine), else "/dev/ttyS<n-1>".
std::string SerialPortPath(int number);

// Whether the libraries' serial ports let their line settle: the pauses a port takes around its
// open and after its close, for adapters and Bluetooth virtual ports whose line carries data
// only a while after the open. On in the programs; a port whose device is a pseudo-terminal
// (IsPseudoTerminalPath) settles for no time in any case. Tests turn it off while they run;
// SetSerialLinesSettle gives back the state it replaced.
bool SerialLinesSettle();
bool SetSerialLinesSettle(bool on);

// Whether `path` is a pseudo-terminal's device (through links): a line with no adapter behind it,
// carrying data from its open on, as a simulated instrument's or a bridge's is.
bool IsPseudoTerminalPath(const std::string& path);

// The calls a device makes on its descriptor for settings, modem lines and the break state.
// Tests replace them to see speed and BREAK changes and to drive DSR, which pseudo-terminals
// ignore or lack. Each answers as the system call does (0, or -1 with errno).
class SerialControl {
 public:
  virtual ~SerialControl() = default;
  virtual int GetAttributes(int fd, termios* attributes);
  virtual int SetAttributes(int fd, const termios& attributes);
  // TIOCMBIS, TIOCMBIC or TIOCMGET with the line bits.
  virtual int ModemLines(int fd, unsigned long request, int* lines);
  virtual int Break(int fd, bool on);
};

class SerialDevice {
 public:
  enum class WaitResult { kReadable, kCancelled, kTimedOut, kError };

  // Over the system's calls, or over `control`.
  explicit SerialDevice(std::shared_ptr<SerialControl> control = nullptr);
  ~SerialDevice();
  SerialDevice(const SerialDevice&) = delete;
  SerialDevice& operator=(const SerialDevice&) = delete;

  // Opens exclusively; false with `error` set (the errno) when the device is missing, busy or
  // refuses.
  bool Open(const std::string& path, bool readOnly, int* error = nullptr);
  bool Close();
  bool IsOpen() const { return fd_ >= 0; }
  int Descriptor() const { return fd_; }

  bool Apply(const SerialSettings& settings);
  const SerialSettings& Settings() const { return settings_; }

  int BytesWaiting();
  // Waits up to `timeoutMs` (real time; -1 without limit) for input or CancelWait.
  WaitResult WaitReadable(int timeoutMs);
  // Ends a pending WaitReadable (from any thread); the next wait starts afresh.
  void CancelWait();
  // Reads what is there without waiting; 0 when nothing, -1 on error.
  int Read(uint8_t* buffer, int length);
  // Writes all bytes, waiting up to `timeoutMs` for room and for DSR when the DSR/DTR
  // handshake is on (DSR is looked at every millisecond of the program's clock); returns the
  // count written (less on time-out), -1 on error.
  int Write(const uint8_t* bytes, int length, int timeoutMs);
  // Waits until written bytes have left (tcdrain).
  bool Drain();
  bool PurgeInput();
  bool SetBreak();
  bool ClearBreak();
  bool DsrOn();

 private:
  std::shared_ptr<SerialControl> control_;
  int fd_ = -1;
  int cancelFd_ = -1;
  bool readOnly_ = false;
  SerialSettings settings_;
};

}  // namespace marvek
