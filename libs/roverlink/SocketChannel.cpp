/*
 * Holds one stream socket to a TCP server or Bluetooth device and moves bytes over it. ConnectTcp,
 * ConnectBluetooth and Reconnect close the old socket under the lock and pass the new generation
 * number to Connect, which waits without the lock and stores its socket only if that number is
 * still current. ReadLine fills the receive buffer from the socket, and whichever of Read and
 * ReadLine comes next takes what is left in it. Write adds reconnection to Send.
 */
#include "libs/roverlink/SocketChannel.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "libs/roverlink/RtkTick.h"
#include "libs/roverlink/TraceLog.h"
#include "platform/core/Clock.h"
#include "platform/core/net/TcpConnect.h"

namespace {

std::atomic<CSocketChannel::RfcommConnector> g_rfcommConnector{nullptr};

// True when the peer of `s` has closed its side or the connection broke.
bool PeerHasClosed(int s) {
  // MSG_PEEK leaves the byte queued for the next read. A result of 0 is the peer's orderly close,
  // while EAGAIN only means an open but idle connection.
  uint8_t byte = 0;
  const ssize_t n = ::recv(s, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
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
  uint64_t generation = 0;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    generation = CloseLocked();
    bluetooth_ = false;
    server_ = server;
    port_ = port;
  }
  return Connect(generation);
}

bool CSocketChannel::ConnectBluetooth(uint64_t address) {
  uint64_t generation = 0;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    generation = CloseLocked();
    bluetooth_ = true;
    btAddress_ = address;
  }
  return Connect(generation);
}

bool CSocketChannel::Reconnect() {
  uint64_t generation = 0;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    generation = CloseLocked();
  }
  return Connect(generation);
}

bool CSocketChannel::Connect(uint64_t generation) {
  bool bluetooth = false;
  CString server;
  int port = 0;
  uint64_t btAddress = 0;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    bluetooth = bluetooth_;
    server = server_;
    port = port_;
    btAddress = btAddress_;
  }
  const auto cancelled = [this, generation] { return Cancelled(generation); };
  const marvek::net::RetrySchedule schedule{kConnectRetryStepMs, 2, kConnectRetryMaxStepMs, kConnectRetryMs};
  int attempts = 0;
  const int s = marvek::net::ConnectRetrying(
      [&](int* error) {
        return bluetooth ? AttemptBluetooth(btAddress, error) : AttemptTcp(server, port, generation, error);
      },
      schedule, cancelled, &attempts, RtkTickCount);
  if (s < 0) return false;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // A Close may come after the last cancel check but before this lock. If generation 5 began
    // this connect and Close made it 6, storing the socket would reopen a channel that had been
    // closed, so the descriptor is dropped.
    if (Cancelled(generation)) {
      ::close(s);
      return false;
    }
    // CloseLocked leaves the buffer alone, so bytes of a closed connection stay readable until
    // here; kept longer, they would run into the new stream.
    bufferCount_ = 0;
    bufferPos_ = 0;
    peerClosed_ = false;
    socket_ = s;
  }
  TraceLog(u"Took %i attempts to connect to socket address.\r\n", attempts);
  return true;
}

int CSocketChannel::AttemptTcp(const CString& server, int port, uint64_t generation, int* error) {
  return marvek::net::ConnectTcpOnce(
      server.ToUtf8(), port, [this, generation] { return Cancelled(generation); }, error, kConnectTimeoutMs);
}

int CSocketChannel::AttemptBluetooth(uint64_t address, int* error) {
  const RfcommConnector connector = g_rfcommConnector.load();
  if (connector == nullptr) {
    *error = ENOTSUP;
    return -1;
  }
  errno = 0;
  const int s = connector(address);
  if (s < 0) {
    *error = errno;
    return -1;
  }
  // Send counts on EAGAIN for its time limit; on a blocking descriptor one send could wait far
  // longer.
  const int flags = ::fcntl(s, F_GETFL, 0);
  if (flags < 0 || ::fcntl(s, F_SETFL, flags | O_NONBLOCK) < 0) {
    *error = errno;
    ::close(s);
    return -1;
  }
  return s;
}

void CSocketChannel::Close() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  CloseLocked();
}

uint64_t CSocketChannel::CloseLocked() {
  const int s = socket_.exchange(-1);
  if (s >= 0) {
    ::shutdown(s, SHUT_RDWR);
    ::close(s);
  }
  // Raised even with no socket open, since a connect under way has not stored one yet and must
  // still give up.
  return ++generation_;
}

int CSocketChannel::BytesWaiting() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  const int s = socket_.load();
  if (s < 0) return 0;
  int pending = 0;
  if (::ioctl(s, FIONREAD, &pending) != 0) return 0;
  return pending;
}

bool CSocketChannel::Read(uint8_t* buffer, int length, int* count) {
  if (count != nullptr) *count = 0;
  if (length <= 0) return false;
  // Buffered bytes are returned alone, without topping up from the socket: with 10 buffered and a
  // length of 100, the count is 10.
  if (BufferedBytes() > 0) {
    const int n = std::min(length, BufferedBytes());
    std::memcpy(buffer, buffer_ + bufferPos_, static_cast<size_t>(n));
    bufferPos_ += n;
    if (count != nullptr) *count = n;
    return true;
  }
  const int s = socket_.load();
  if (s < 0) return false;
  const int waiting = BytesWaiting();
  if (waiting <= 0) {
    // Asked only when nothing is waiting, so data sent before the peer closed is delivered first.
    if (PeerHasClosed(s)) peerClosed_ = true;
    return false;
  }
  const ssize_t got = ::recv(s, buffer, static_cast<size_t>(std::min(length, waiting)), 0);
  if (got <= 0) return false;
  if (count != nullptr) *count = static_cast<int>(got);
  return true;
}

bool CSocketChannel::Send(const uint8_t* bytes, int length) {
  // MSG_NOSIGNAL: a dropped peer fails the send instead of raising SIGPIPE.
  int sent = 0;
  const uint32_t start = RtkTickCount();
  while (sent < length) {
    const int s = socket_.load();
    if (s < 0) return false;
    const ssize_t n = ::send(s, bytes + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<int>(n);
      continue;
    }
    // The 5000 ms run from the start of the call but are checked only when the socket takes no
    // more, so a send that keeps moving may last longer.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && RtkTickCount() - start < 5000) {
      Sleep(10);
      continue;
    }
    return false;
  }
  return true;
}

bool CSocketChannel::Write(const uint8_t* bytes, int length) {
  if (Send(bytes, length)) return true;
  // The second Send begins at the first byte again, so what went out before the failure is sent
  // twice. Each Reconnect has its own retry period, so this can block for long.
  bool reconnected = false;
  for (int attempt = 0; attempt < 3 && !reconnected; ++attempt) reconnected = Reconnect();
  return reconnected && Send(bytes, length);
}

// Overwrites the buffer from its start, so call it only when BufferedBytes() is 0, as ReadLine
// does after draining it.
bool CSocketChannel::FillBuffer() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  const int s = socket_.load();
  if (s < 0) return false;
  const ssize_t got = ::recv(s, buffer_, sizeof buffer_, 0);
  if (got <= 0) return false;
  bufferCount_ = static_cast<int>(got);
  bufferPos_ = 0;
  return true;
}

bool CSocketChannel::ReadLine(CString* line, uint32_t timeoutMs, size_t maxBytes, size_t* used) {
  // Every byte but CR becomes the character of its value; what passes the line buffer is cut.
  std::u16string text;
  size_t taken = 0;
  auto finish = [&](bool ok) {
    if (used != nullptr) *used = taken;
    return ok;
  };
  const uint32_t start = RtkTickCount();
  for (;;) {
    while (BufferedBytes() > 0) {
      // Checked before a byte is taken: with maxBytes 5, "abcd" and its LF still make a line,
      // while a sixth byte stays in the buffer.
      if (taken >= maxBytes) return finish(false);
      const uint8_t c = buffer_[bufferPos_++];
      ++taken;
      if (c == '\n') {
        if (line != nullptr) *line = CString(std::move(text));
        return finish(true);
      }
      if (c != '\r' && text.size() < static_cast<size_t>(kBufferSize - 1)) text.push_back(static_cast<char16_t>(c));
    }
    if (BytesWaiting() > 0) {
      if (!FillBuffer()) return finish(false);
      continue;
    }
    // Reached only with nothing waiting, so a timeout of 0 still reads a line that has already
    // arrived.
    if (RtkTickCount() - start >= timeoutMs) return finish(false);
    Sleep(kPollStepMs);
  }
}
