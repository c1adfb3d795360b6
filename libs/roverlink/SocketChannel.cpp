#include "libs/roverlink/SocketChannel.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "libs/roverlink/RtkTick.h"
#include "libs/roverlink/TraceLog.h"
#include "platform/core/Clock.h"

namespace {

std::atomic<CSocketChannel::RfcommConnector> g_rfcommConnector{nullptr};

// The server text as a dotted IPv4 address, else its first resolved address; an unresolvable
// name gives 255.255.255.255, to which the connect fails.
in_addr_t ResolveServer(const std::string& server) {
  in_addr address{};
  if (inet_pton(AF_INET, server.c_str(), &address) == 1) return address.s_addr;
  if (server == "255.255.255.255") return INADDR_NONE;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* result = nullptr;
  in_addr_t resolved = INADDR_NONE;
  if (getaddrinfo(server.c_str(), nullptr, &hints, &result) == 0 && result != nullptr) {
    resolved = reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr.s_addr;
  }
  if (result != nullptr) freeaddrinfo(result);
  return resolved;
}

}  // namespace

CSocketChannel::CSocketChannel() {
  std::memset(buffer_, 0, sizeof buffer_);
}

CSocketChannel::~CSocketChannel() {
  Close();
}

void CSocketChannel::SetRfcommConnector(RfcommConnector connector) {
  g_rfcommConnector.store(connector);
}

bool CSocketChannel::ConnectTcp(const CString& server, int port) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  CloseLocked();
  bluetooth_ = false;
  server_ = server;
  port_ = port;
  return ConnectTcpLocked();
}

bool CSocketChannel::ConnectTcpLocked() {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port_));
  address.sin_addr.s_addr = ResolveServer(server_.ToUtf8());
  const uint32_t start = RtkTickCount();
  int attempts = 0;
  for (;;) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    ++attempts;
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      socket_ = s;
      break;
    }
    const int error = errno;
    ::close(s);
    if (error != ECONNREFUSED || RtkTickCount() - start >= kConnectRetryMs) return false;
    Sleep(kConnectRetryStepMs);
  }
  TraceLog(u"Took %i attempts to connect to socket address.\r\n", attempts);
  return FinishConnect();
}

bool CSocketChannel::ConnectBluetooth(uint64_t address) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  CloseLocked();
  bluetooth_ = true;
  btAddress_ = address;
  return ConnectBluetoothLocked();
}

bool CSocketChannel::ConnectBluetoothLocked() {
  const RfcommConnector connector = g_rfcommConnector.load();
  if (connector == nullptr) return false;
  const uint32_t start = RtkTickCount();
  int attempts = 0;
  for (;;) {
    ++attempts;
    errno = 0;
    const int s = connector(btAddress_);
    if (s >= 0) {
      socket_ = s;
      break;
    }
    if (errno != ECONNREFUSED || RtkTickCount() - start >= kConnectRetryMs) return false;
    Sleep(kConnectRetryStepMs);
  }
  TraceLog(u"Took %i attempts to connect to socket address.\r\n", attempts);
  return FinishConnect();
}

bool CSocketChannel::FinishConnect() {
  const int flags = ::fcntl(socket_, F_GETFL, 0);
  if (flags < 0 || ::fcntl(socket_, F_SETFL, flags | O_NONBLOCK) < 0) {
    CloseLocked();
    return false;
  }
  if (!bluetooth_) {
    const int on = 1;
    ::setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  bufferCount_ = 0;
  bufferPos_ = 0;
  return true;
}

bool CSocketChannel::Reconnect() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  CloseLocked();
  return bluetooth_ ? ConnectBluetoothLocked() : ConnectTcpLocked();
}

void CSocketChannel::Close() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  CloseLocked();
}

void CSocketChannel::CloseLocked() {
  if (socket_ < 0) return;
  ::shutdown(socket_, SHUT_RDWR);
  ::close(socket_);
  socket_ = -1;
}

int CSocketChannel::BytesWaiting() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (socket_ < 0) return 0;
  int pending = 0;
  if (::ioctl(socket_, FIONREAD, &pending) != 0) return 0;
  return pending;
}

bool CSocketChannel::Read(uint8_t* buffer, int length, int* count) {
  if (count != nullptr) *count = 0;
  if (length <= 0) return false;
  if (BufferedBytes() > 0) {
    const int n = std::min(length, BufferedBytes());
    std::memcpy(buffer, buffer_ + bufferPos_, static_cast<size_t>(n));
    bufferPos_ += n;
    if (count != nullptr) *count = n;
    return true;
  }
  const int waiting = BytesWaiting();
  if (waiting <= 0 || socket_ < 0) return false;
  const ssize_t got = ::recv(socket_, buffer, static_cast<size_t>(std::min(length, waiting)), 0);
  if (got <= 0) return false;
  if (count != nullptr) *count = static_cast<int>(got);
  return true;
}

bool CSocketChannel::Write(const uint8_t* bytes, int length) {
  auto sendAll = [&]() -> bool {
    // MSG_NOSIGNAL: a dropped peer fails the send instead of raising SIGPIPE.
    int sent = 0;
    const uint32_t start = RtkTickCount();
    while (sent < length) {
      if (socket_ < 0) return false;
      const ssize_t n = ::send(socket_, bytes + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL);
      if (n > 0) {
        sent += static_cast<int>(n);
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && RtkTickCount() - start < 5000) {
        Sleep(10);
        continue;
      }
      return false;
    }
    return true;
  };
  if (sendAll()) return true;
  bool reconnected = false;
  for (int attempt = 0; attempt < 3 && !reconnected; ++attempt) reconnected = Reconnect();
  return reconnected && sendAll();
}

bool CSocketChannel::FillBuffer() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (socket_ < 0) return false;
  const ssize_t got = ::recv(socket_, buffer_, sizeof buffer_, 0);
  if (got <= 0) return false;
  bufferCount_ = static_cast<int>(got);
  bufferPos_ = 0;
  return true;
}

bool CSocketChannel::ReadLine(CString* line, uint32_t timeoutMs) {
  // Every byte but CR becomes the character of its value; what passes the line buffer is cut.
  std::u16string text;
  const uint32_t start = RtkTickCount();
  for (;;) {
    while (BufferedBytes() > 0) {
      const uint8_t c = buffer_[bufferPos_++];
      if (c == '\n') {
        if (line != nullptr) *line = CString(std::move(text));
        return true;
      }
      if (c != '\r' && text.size() < static_cast<size_t>(kBufferSize - 1)) text.push_back(static_cast<char16_t>(c));
    }
    if (BytesWaiting() > 0) {
      if (!FillBuffer()) return false;
      continue;
    }
    if (RtkTickCount() - start >= timeoutMs) return false;
    Sleep(50);
  }
}
