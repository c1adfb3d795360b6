/*
 * Drives a serial port through termios: finds the device path for a port number, opens it for
 * exclusive use, applies line settings, and reads, writes and waits with time-outs. Open comes
 * first, and the other operations on the port fail or report nothing while fd_ is negative. Apply
 * stores the settings that Write later consults for the DSR handshake. Attributes, modem lines and
 * break go through the SerialControl object, while data goes straight to the descriptor. An
 * eventfd lets CancelWait end a WaitReadable.
 */
#include "platform/core/serial/SerialDevice.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include "platform/core/CString.h"
#include "platform/core/Clock.h"
#include "platform/core/settings/SettingsStore.h"

namespace marvek {

namespace {

struct SpeedEntry {
  int baud;
  speed_t speed;
};

constexpr SpeedEntry kSpeeds[] = {
    {110, B110},       {300, B300},       {600, B600},       {1200, B1200},     {2400, B2400},
    {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
    {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

tcflag_t ByteSizeFlag(int size) {
  switch (size) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
  }
}

}  // namespace

// B0 stands for a rate that is not in the table. To termios it means hanging up the line, so a
// caller must refuse it and not set it.
speed_t BaudToSpeed(int baudRate) {
  for (const SpeedEntry& e : kSpeeds)
    if (e.baud == baudRate) return e.speed;
  return B0;
}

// Starts from the port's present attributes, so flags not handled here keep their values. `*out`
// is left alone when the rate is refused.
bool ComputeTermios(const SerialSettings& s, const termios& base, termios* out) {
  const speed_t speed = BaudToSpeed(s.baudRate);
  if (speed == B0) return false;
  termios t = base;
  cfmakeraw(&t);  // raw bytes: no end-of-file or other character processing
  cfsetispeed(&t, speed);
  cfsetospeed(&t, speed);
  t.c_cflag |= CLOCAL | CREAD;
  // Old bits are cleared before new ones are set. The size is a field of several bits and CS5 is
  // zero on Linux, so setting it over an old CS8 without clearing would leave eight bits.
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  t.c_cflag |= ByteSizeFlag(s.byteSize);
  switch (s.parity) {
    case 1: t.c_cflag |= PARENB | PARODD; break;
    case 2: t.c_cflag |= PARENB; break;
    case 3: t.c_cflag |= PARENB | CMSPAR | PARODD; break;  // mark
    case 4: t.c_cflag |= PARENB | CMSPAR; break;           // space
    default: break;
  }
  t.c_iflag &= ~(INPCK | IGNPAR | PARMRK | ISTRIP | IXON | IXOFF | IXANY);
  if (s.parity != 0) t.c_iflag |= INPCK;
  if (s.stopBits != 0) t.c_cflag |= CSTOPB;
  if (s.ctsRts) t.c_cflag |= CRTSCTS;
  if (s.xonXoff) t.c_iflag |= IXON | IXOFF;
  t.c_cc[VSTART] = 0x11;
  t.c_cc[VSTOP] = 0x13;
  // With both at 0 a read returns at once with what has arrived, even if that is nothing; waiting
  // is left to WaitReadable.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  *out = t;
  return true;
}

// The user's setting goes before the machine's, and an empty value counts as none. Without a
// setting, ports count from 1 but devices from 0, so 3 gives /dev/ttyS2.
std::string SerialPortPath(int number) {
  const std::u16string name = Utf8ToUtf16("COM" + std::to_string(number));
  for (SettingsHive hive : {SettingsHive::kCurrentUser, SettingsHive::kLocalMachine}) {
    if (auto key = SettingsKey::Open(hive, u"SOFTWARE\\Marvek\\SerialPorts")) {
      if (auto path = key->GetString(name); path && !path->empty()) return Utf16ToUtf8(*path);
    }
  }
  return "/dev/ttyS" + std::to_string(number - 1);
}

namespace {
std::atomic<bool> g_linesSettle{true};
}  // namespace

bool SerialLinesSettle() { return g_linesSettle.load(); }
// Gives back the previous value, so a caller can restore it afterwards.
bool SetSerialLinesSettle(bool on) { return g_linesSettle.exchange(on); }

bool IsPseudoTerminalPath(const std::string& path) {
  // The pseudo-terminal subordinates have the character-device majors 136 to 143.
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISCHR(status.st_mode)) return false;
  const unsigned kind = major(status.st_rdev);
  return kind >= 136 && kind <= 143;
}

int SerialControl::GetAttributes(int fd, termios* attributes) { return ::tcgetattr(fd, attributes); }
// TCSANOW changes the line at once, without waiting for output still queued.
int SerialControl::SetAttributes(int fd, const termios& attributes) { return ::tcsetattr(fd, TCSANOW, &attributes); }
int SerialControl::ModemLines(int fd, unsigned long request, int* lines) { return ::ioctl(fd, request, lines); }
int SerialControl::Break(int fd, bool on) { return ::ioctl(fd, on ? TIOCSBRK : TIOCCBRK); }

// A null control is replaced by a plain SerialControl, so the other methods use control_ without a
// test.
SerialDevice::SerialDevice(std::shared_ptr<SerialControl> control)
    : control_(control ? std::move(control) : std::make_shared<SerialControl>()),
      cancelFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

SerialDevice::~SerialDevice() {
  Close();
  if (cancelFd_ >= 0) ::close(cancelFd_);
}

bool SerialDevice::Open(const std::string& path, bool readOnly, int* error) {
  // A port already open is kept as it is; the path and mode given this time are ignored.
  if (fd_ >= 0) return true;
  // O_NOCTTY keeps the port from becoming the controlling terminal, and O_NONBLOCK keeps the open
  // from waiting for a carrier. The descriptor stays non-blocking, which Read and Write rely on.
  const int fd = ::open(path.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (error != nullptr) *error = errno;
    return false;
  }
  // flock stops a second open by root, which TIOCEXCL lets through.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (error != nullptr) *error = EBUSY;
    ::close(fd);
    return false;
  }
  // ENOTTY is let through for a path that is not a terminal, where the flock alone guards against
  // a second open.
  if (::ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY) {
    if (error != nullptr) *error = errno;
    ::close(fd);
    return false;
  }
  // Set only after both locks are in place, so a failed Open leaves the object closed.
  fd_ = fd;
  readOnly_ = readOnly;
  return true;
}

bool SerialDevice::Close() {
  if (fd_ < 0) return false;
  ::ioctl(fd_, TIOCNXCL);
  ::flock(fd_, LOCK_UN);
  const int result = ::close(fd_);
  // Cleared even when close reports an error, so the same number is not closed twice.
  fd_ = -1;
  return result == 0;
}

bool SerialDevice::Apply(const SerialSettings& settings) {
  if (fd_ < 0) return false;
  termios current{};
  if (control_->GetAttributes(fd_, &current) != 0) return false;
  termios wanted{};
  if (!ComputeTermios(settings, current, &wanted)) return false;
  if (control_->SetAttributes(fd_, wanted) != 0) return false;
  // DTR and RTS simply on; the DSR/DTR handshake raises DTR and watches DSR on writes.
  int lines = TIOCM_DTR | TIOCM_RTS;
  // ENOTTY and EINVAL mean the device has no modem lines, as with a pseudo-terminal, and are no
  // reason to fail.
  if (control_->ModemLines(fd_, TIOCMBIS, &lines) != 0 && errno != ENOTTY && errno != EINVAL) return false;
  // Stored last, so a failed Apply leaves Write with the earlier handshake setting.
  settings_ = settings;
  return true;
}

int SerialDevice::BytesWaiting() {
  if (fd_ < 0) return 0;
  int count = 0;
  if (::ioctl(fd_, FIONREAD, &count) != 0) return 0;
  return count;
}

SerialDevice::WaitResult SerialDevice::WaitReadable(int timeoutMs) {
  if (fd_ < 0) return WaitResult::kError;
  pollfd fds[2] = {{fd_, POLLIN, 0}, {cancelFd_, POLLIN, 0}};
  for (;;) {
    const int n = ::poll(fds, 2, timeoutMs);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return WaitResult::kError;
    if (n == 0) return WaitResult::kTimedOut;
    // A cancel is looked at before data and wins over it. Reading the eventfd sets its counter to
    // 0, so several CancelWait calls made before that end one wait. A cancel sent while nothing
    // waits ends the next wait at once.
    if (fds[1].revents & POLLIN) {
      uint64_t value = 0;
      [[maybe_unused]] const ssize_t r = ::read(cancelFd_, &value, sizeof value);
      return WaitResult::kCancelled;
    }
    // Tested before the error bits, so bytes that arrived ahead of a hang-up can still be read.
    if (fds[0].revents & POLLIN) return WaitResult::kReadable;
    if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return WaitResult::kError;
  }
}

void SerialDevice::CancelWait() {
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t r = ::write(cancelFd_, &one, sizeof one);
}

int SerialDevice::Read(uint8_t* buffer, int length) {
  if (fd_ < 0) return -1;
  const ssize_t n = ::read(fd_, buffer, static_cast<size_t>(length));
  // An empty input queue gives 0, and -1 is kept for real errors.
  if (n < 0) return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
  return static_cast<int>(n);
}

bool SerialDevice::DsrOn() {
  if (fd_ < 0) return false;
  int lines = 0;
  // A device without modem lines counts as ready; otherwise Write would hold back until its
  // time-out.
  if (control_->ModemLines(fd_, TIOCMGET, &lines) != 0) return errno == ENOTTY || errno == EINVAL;
  return (lines & TIOCM_DSR) != 0;
}

// Returns the bytes accepted, fewer than `length` when time runs out, or -1 on an error even if
// part was already written. With a time-out of 0 one write is still tried if the handshake allows
// it.
int SerialDevice::Write(const uint8_t* bytes, int length, int timeoutMs) {
  if (fd_ < 0 || readOnly_) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The DSR wait sleeps on the clock of Clock.h and so measures its limit there, while the wait in
  // poll takes real time and uses steady_clock.
  const ULONGLONG dsrDeadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs < 0 ? 0 : timeoutMs);
  int written = 0;
  while (written < length) {
    // Tested again before each write, so DSR dropping halfway holds back the rest.
    if (settings_.dsrDtr && !DsrOn()) {
      if (GetTickCount64() >= dsrDeadline) break;
      Sleep(1);
      continue;
    }
    const ssize_t n = ::write(fd_, bytes + written, static_cast<size_t>(length - written));
    if (n > 0) {
      written += static_cast<int>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd_, POLLOUT, 0};
    ::poll(&p, 1, static_cast<int>(left.count()));
  }
  return written;
}

bool SerialDevice::Drain() { return fd_ >= 0 && ::tcdrain(fd_) == 0; }
bool SerialDevice::PurgeInput() { return fd_ >= 0 && ::tcflush(fd_, TCIFLUSH) == 0; }
// The break lasts until ClearBreak is called; no duration is set here.
bool SerialDevice::SetBreak() { return fd_ >= 0 && control_->Break(fd_, true) == 0; }
bool SerialDevice::ClearBreak() { return fd_ >= 0 && control_->Break(fd_, false) == 0; }

}  // namespace marvek
