/*
 * Makes byte links over two transports, a serial device and a stream socket, behind one interface.
 * The factories at the end only build a link object; the device or socket is opened when Open is
 * called, and again by an Open that follows a Close. Read gives both transports the same three
 * outcomes: a byte count, 0 for nothing yet, and -1 for a link that is closed or broken.
 * CancelWait cuts a waiting Read short without closing the link.
 */
#include "libs/stationlink/TsLink.h"

#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

#include "libs/stationlink/LineCodec.h"
#include "platform/core/serial/SerialDevice.h"

namespace stationlink {

namespace {

// Instruments speak 38400 baud, 8 data bits, no parity, one stop bit.
constexpr int kBaudRate = 38400;
constexpr int kWriteTimeoutMs = 2000;

class CTsSerialLink final : public ITsLink {
 public:
  explicit CTsSerialLink(std::string path) : m_path(std::move(path)) {}
  bool Open() override {
    // Opening an open link succeeds and leaves the device and its settings as they are.
    if (m_device.IsOpen()) return true;
    if (!m_device.Open(m_path, false)) return false;
    marvek::SerialSettings settings;
    settings.baudRate = kBaudRate;
    // A port that refuses the settings is closed again, so IsOpen never reports a port left at
    // another speed by a failed Open.
    if (!m_device.Apply(settings)) {
      m_device.Close();
      return false;
    }
    return true;
  }
  void Close() override { m_device.Close(); }
  bool IsOpen() const override { return m_device.IsOpen(); }
  int Read(char* buffer, int size, int timeoutMs) override {
    if (!m_device.IsOpen()) return -1;
    const auto wait = m_device.WaitReadable(timeoutMs);
    if (wait == marvek::SerialDevice::WaitResult::kError) return -1;
    // A wait that ends without bytes and without an error counts as nothing came, so the caller
    // can simply read again.
    if (wait != marvek::SerialDevice::WaitResult::kReadable) return 0;
    return m_device.Read(reinterpret_cast<std::uint8_t*>(buffer), size);
  }
  bool Write(const std::string& bytes) override {
    const int length = static_cast<int>(bytes.size());
    // A partial write within the 2000 ms counts as a failure, though some bytes may already be on
    // the line.
    return m_device.IsOpen() &&
           m_device.Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), length, kWriteTimeoutMs) == length;
  }
  void CancelWait() override { m_device.CancelWait(); }

 private:
  std::string m_path;
  marvek::SerialDevice m_device;
};

// A connected TCP socket to host:port, or -1.
int ConnectTcp(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // The range test comes first, so port 0, which MakePortLink passes for an unreadable number,
  // fails without a name lookup.
  if (port <= 0 || port > 65535 || ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
    return -1;
  int connected = -1;
  // The resolved addresses, IPv4 or IPv6, are tried in order until one connects; a socket that
  // fails is closed before the next try.
  for (addrinfo* a = found; a != nullptr && connected < 0; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
      // Without TCP_NODELAY, a short request could be held back until earlier data is
      // acknowledged.
      const int on = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      connected = fd;
    } else {
      ::close(fd);
    }
  }
  ::freeaddrinfo(found);
  return connected;
}

// A stream socket: TCP, or a Bluetooth device's serial service.
class CTsSocketLink final : public ITsLink {
 public:
  explicit CTsSocketLink(std::function<int()> connect) : m_connect(std::move(connect)) {
    // The wake descriptor lives as long as the object, not the connection, so it serves every
    // reopening. It is non-blocking so that draining it can't stall Read.
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  }
  ~CTsSocketLink() override {
    Close();
    if (m_wake >= 0) ::close(m_wake);
  }
  bool Open() override {
    if (m_socket < 0) m_socket = m_connect();
    return m_socket >= 0;
  }
  void Close() override {
    if (m_socket >= 0) ::close(m_socket);
    m_socket = -1;
  }
  bool IsOpen() const override { return m_socket >= 0; }
  int Read(char* buffer, int size, int timeoutMs) override {
    if (m_socket < 0) return -1;
    pollfd fds[2] = {{m_socket, POLLIN, 0}, {m_wake, POLLIN, 0}};
    // A timeout and a failed poll, such as one interrupted by a signal, both read as nothing came.
    if (::poll(fds, 2, timeoutMs) <= 0) return 0;
    if ((fds[1].revents & POLLIN) != 0) {
      std::uint64_t count;
      // Reading resets the counter, so several CancelWait calls made before this point end just
      // one Read. Bytes that arrived meanwhile stay in the socket for the next Read.
      [[maybe_unused]] ssize_t n = ::read(m_wake, &count, sizeof count);
      return 0;
    }
    const ssize_t n = ::recv(m_socket, buffer, static_cast<std::size_t>(size), MSG_DONTWAIT);
    if (n > 0) return static_cast<int>(n);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
    return -1;  // closed by the peer, or broken
  }
  bool Write(const std::string& bytes) override {
    std::size_t done = 0;
    while (m_socket >= 0 && done < bytes.size()) {
      // send may take only part of the bytes, so the loop continues from what was accepted.
      // MSG_NOSIGNAL turns a closed peer into a false result instead of a SIGPIPE that could end
      // the process.
      const ssize_t n = ::send(m_socket, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return done == bytes.size();
  }
  void CancelWait() override {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(m_wake, &one, sizeof one);
  }

 private:
  std::function<int()> m_connect;
  int m_socket = -1;
  int m_wake = -1;
};

}  // namespace

std::unique_ptr<ITsLink> MakeTcpLink(const std::string& host, int port) {
  return std::make_unique<CTsSocketLink>([host, port] { return ConnectTcp(host, port); });
}

std::unique_ptr<ITsLink> MakeStreamLink(std::function<int()> connect) {
  return std::make_unique<CTsSocketLink>(std::move(connect));
}

std::unique_ptr<ITsLink> MakePortLink(int port) {
  const std::string path = marvek::SerialPortPath(port);
  if (path.rfind("tcp:", 0) == 0) {
    const std::size_t colon = path.rfind(':');
    // The last colon must lie beyond the prefix's own at index 3, with a host between. For
    // "tcp:sim:4000" it is at 7, giving host "sim" and port 4000; "tcp:4000" falls through to the
    // serial link.
    if (colon > 4) {
      int number = 0;
      if (!ParseInt(std::string_view(path).substr(colon + 1), &number)) number = 0;
      return MakeTcpLink(path.substr(4, colon - 4), number);
    }
  }
  return std::make_unique<CTsSerialLink>(path);
}

}  // namespace stationlink
