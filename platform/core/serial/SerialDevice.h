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

class SerialDevice {
 public:
  enum class WaitResult { kReadable, kCancelled, kTimedOut, kError };

  SerialDevice();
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
  // handshake is on; returns the count written (less on time-out), -1 on error.
  int Write(const uint8_t* bytes, int length, int timeoutMs);
  // Waits until written bytes have left (tcdrain).
  bool Drain();
  bool PurgeInput();
  bool SetBreak();
  bool ClearBreak();
  bool DsrOn();

 private:
  int fd_ = -1;
  int cancelFd_ = -1;
  bool readOnly_ = false;
  SerialSettings settings_;
};

}  // namespace marvek
