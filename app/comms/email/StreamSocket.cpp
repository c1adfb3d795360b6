/*
 * Runs one non-blocking connection over plain TCP or OpenSSL, with reads and writes built from
 * single attempts that loops repeat until data moves, time runs out or the connection fails.
 * Incoming bytes pass through one shared buffer with a read position, from which lines are cut, so
 * a refill may only happen once the buffer is used up. A generation number, raised by every close,
 * tells a connect still in progress that it has been given up. The lock is taken again by methods
 * that already hold it, so it must stay re-entrant.
 */
#include "app/comms/email/StreamSocket.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/core/Ansi.h"
#include "platform/core/Clock.h"
#include "platform/core/net/TcpConnect.h"

namespace marvek::comms {

// Owns the OpenSSL objects but not the descriptor: SSL_set_fd leaves that open when the session is
// freed, so Close still has to close it.
struct ZtStreamSocket::Tls {
  SSL_CTX* context = nullptr;
  SSL* ssl = nullptr;
  ~Tls() {
    if (ssl != nullptr) SSL_free(ssl);
    if (context != nullptr) SSL_CTX_free(context);
  }
};

namespace {

bool Cancelled(HANDLE cancel) {
  return cancel != nullptr && marvek::IsSignaled(cancel);
}

}  // namespace

ZtStreamSocket::ZtStreamSocket() : m_receive(new std::uint8_t[kReceiveBufferSize]) {}

ZtStreamSocket::~ZtStreamSocket() {
  Close();
}

std::uint32_t ZtStreamSocket::ResolveHost(const CString& host) {
  // The failure value 0xFFFFFFFF reads the same in either byte order, so ntohl leaves it intact.
  return ntohl(marvek::net::ResolveIpv4(host.ToUtf8()));
}

bool ZtStreamSocket::ConnectTcp(const CString& host, int port) {
  std::uint64_t generation = 0;
  {
    marvek::CriticalSectionLock guard(m_lock);
    Close();
    // Taken after Close has raised the number and under the same lock. If it is 5 here, a later
    // Close makes it 6 and `cancelled` turns true.
    generation = m_generation.load();
    m_host = host;
    m_port = port;
  }
  const std::string name = Utf16ToAnsi(host.GetString());
  const auto cancelled = [this, generation] { return m_generation.load() != generation; };
  const marvek::net::RetrySchedule schedule{kConnectRetryStepMs, 1, kConnectRetryStepMs, kConnectRetryMs};
  const int s = marvek::net::ConnectRetrying(
      [&](int* error) { return marvek::net::ConnectTcpOnce(name, port, cancelled, error); }, schedule, cancelled,
      &m_lastAttempts);
  if (s < 0) return false;
  marvek::CriticalSectionLock guard(m_lock);
  // A Close may have come after the connect succeeded but before the lock was taken. The new
  // descriptor is not in m_socket yet, so it has to be closed here or it would leak.
  if (cancelled()) {
    ::close(s);
    return false;
  }
  m_received = 0;
  m_readPos = 0;
  m_socket = s;
  return true;
}

int ZtStreamSocket::Close() {
  marvek::CriticalSectionLock guard(m_lock);
  // Raised even when no socket is open, because a connect in progress has nothing else to notice.
  ++m_generation;
  // The exchange hands the descriptor to one caller only, so a second Close gets -1 and cannot
  // close a number the system has since reused.
  const int s = m_socket.exchange(-1);
  if (s < 0) return -1;
  // The TLS closing notice needs the descriptor, so it goes out before the session is freed and
  // the socket closed.
  if (m_tls && m_tls->ssl != nullptr) SSL_shutdown(m_tls->ssl);
  m_tls.reset();
  ::shutdown(s, SHUT_RDWR);
  return ::close(s);
}

bool ZtStreamSocket::Reconnect() {
  CString host;
  int port = 0;
  {
    marvek::CriticalSectionLock guard(m_lock);
    host = m_host;
    port = m_port;
  }
  // The connect itself runs outside the lock, so that a Close can give it up.
  return ConnectTcp(host, port);
}

bool ZtStreamSocket::ReconnectWithRetry() {
  // Each try has the full retry time of ConnectTcp, so a host that keeps refusing can hold the
  // caller for about 90 s.
  for (int attempt = 0; attempt < 3; ++attempt)
    if (Reconnect()) return true;
  return false;
}

void ZtStreamSocket::WaitFor(bool writable, std::uint32_t ms) {
  const int s = m_socket.load();
  // With a manual clock the wait goes through Sleep, since poll would wait in real time.
  if (s < 0 || marvek::CurrentClock().IsManual()) {
    Sleep(ms);
    return;
  }
  pollfd p{s, static_cast<short>(writable ? POLLOUT : POLLIN), 0};
  ::poll(&p, 1, static_cast<int>(ms));
}

int ZtStreamSocket::ReadSome() {
  const int s = m_socket.load();
  if (s < 0) return -1;
  if (m_tls) {
    const int n = SSL_read(m_tls->ssl, m_receive.get(), kReceiveBufferSize);
    if (n > 0) return n;
    const int error = SSL_get_error(m_tls->ssl, n);
    // TLS may have to write in order to read, so both results mean "try again later".
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) return 0;
    if (error == SSL_ERROR_ZERO_RETURN) return 0;  // the peer closed: silence until the time-out
    return -1;
  }
  const ssize_t n = ::recv(s, m_receive.get(), kReceiveBufferSize, 0);
  if (n > 0) return static_cast<int>(n);
  if (n == 0 || errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return 0;
  return -1;
}

bool ZtStreamSocket::Receive(std::uint32_t timeoutMs, HANDLE cancel) {
  m_received = 0;
  m_readPos = 0;
  const DWORD start = GetTickCount();
  for (;;) {
    if (Cancelled(cancel)) return false;
    {
      marvek::CriticalSectionLock guard(m_lock);
      if (m_socket.load() < 0) return false;
      // Bytes OpenSSL has already decrypted no longer show on the descriptor, so polling first
      // would wait for data that is already here.
      const bool pending = m_tls && SSL_pending(m_tls->ssl) > 0;
      if (!pending) WaitFor(false, kPollMs);
      const int n = ReadSome();
      if (n < 0) return false;
      if (n > 0) {
        m_received = n;
        return true;
      }
    }
    // The unsigned difference survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 it gives
    // 32 ms.
    if (GetTickCount() - start >= timeoutMs) return false;
  }
}

bool ZtStreamSocket::ReadLine(CString& line, std::uint32_t timeoutMs, HANDLE cancel) {
  std::u16string text;
  const DWORD start = GetTickCount();
  for (;;) {
    if (Cancelled(cancel)) return false;
    if (m_readPos >= m_received) {
      if (!text.empty() && GetTickCount() - start > timeoutMs) return false;
      if (!Receive(timeoutMs, cancel)) return false;
    }
    const std::uint8_t byte = m_receive[m_readPos++];
    if (byte == '\n') {
      line = CString(std::move(text));
      return true;
    }
    // Dropped wherever it stands, not just before the line feed: "a\rb\n" yields "ab".
    if (byte == '\r') continue;
    // Tested after the line end, so a line of exactly 65536 characters still passes and the next
    // character fails it.
    if (static_cast<int>(text.size()) >= kMaxLineLength) return false;
    text.push_back(static_cast<char16_t>(byte));
  }
}

int ZtStreamSocket::WriteSome(const std::uint8_t* bytes, int length) {
  const int s = m_socket.load();
  if (s < 0) return -1;
  if (m_tls) {
    const int n = SSL_write(m_tls->ssl, bytes, length);
    if (n > 0) return n;
    const int error = SSL_get_error(m_tls->ssl, n);
    return error == SSL_ERROR_WANT_WRITE || error == SSL_ERROR_WANT_READ ? 0 : -1;
  }
  // MSG_NOSIGNAL: a dropped peer fails the send instead of raising SIGPIPE.
  const ssize_t n = ::send(s, bytes, static_cast<size_t>(length), MSG_NOSIGNAL);
  if (n >= 0) return static_cast<int>(n);
  return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
}

bool ZtStreamSocket::SendWhole(const std::uint8_t* bytes, int length) {
  int sent = 0;
  DWORD start = GetTickCount();
  while (sent < length) {
    const int n = WriteSome(bytes + sent, length - sent);
    if (n < 0) return false;
    if (n > 0) {
      sent += n;
      // Progress restarts the wait, so the 60 s limit a stall and not the whole block.
      start = GetTickCount();
      continue;
    }
    if (GetTickCount() - start >= kSendWaitMs) return false;
    WaitFor(true, kPollMs);
  }
  return true;
}

bool ZtStreamSocket::SendBytes(const void* bytes, int length) {
  const auto* data = static_cast<const std::uint8_t*>(bytes);
  if (SendWhole(data, length)) return true;
  // A TLS session cannot go on over a fresh plain connection.
  if (m_tls || !ReconnectWithRetry()) return false;
  // Starts again from the first byte, since the new connection has seen nothing of the block.
  return SendWhole(data, length);
}

bool ZtStreamSocket::SendText(const CString& text) {
  const std::string bytes = Utf16ToAnsi(text.GetString());
  return SendBytes(bytes.data(), static_cast<int>(bytes.size()));
}

bool ZtStreamSocket::SendAll(const char* text) {
  return SendAll(text, static_cast<int>(std::strlen(text)));
}

bool ZtStreamSocket::SendAll(const char* bytes, int length) {
  return SendWhole(reinterpret_cast<const std::uint8_t*>(bytes), length);
}

bool ZtStreamSocket::StartTls(const CString& hostName, std::uint32_t timeoutMs) {
  marvek::CriticalSectionLock guard(m_lock);
  const int s = m_socket.load();
  if (s < 0 || m_tls) return false;
  // Kept local until the handshake has succeeded, so a Close on failure finds m_tls empty and
  // sends no TLS closing notice; the local frees the session on return.
  auto tls = std::make_unique<Tls>();
  tls->context = SSL_CTX_new(TLS_client_method());
  if (tls->context == nullptr) return false;
  SSL_CTX_set_min_proto_version(tls->context, TLS1_2_VERSION);
  SSL_CTX_set_verify(tls->context, SSL_VERIFY_PEER, nullptr);
  if (SSL_CTX_set_default_verify_paths(tls->context) != 1) {
    Close();
    return false;
  }
  tls->ssl = SSL_new(tls->context);
  const std::string name = hostName.ToUtf8();
  // The expected name must be set before the handshake, which is when the certificate is compared
  // with it.
  if (tls->ssl == nullptr || SSL_set_fd(tls->ssl, s) != 1 || SSL_set1_host(tls->ssl, name.c_str()) != 1) {
    Close();
    return false;
  }
  in_addr numeric{};
  // Server name indication carries DNS names only, so a numeric IPv4 host is left out.
  if (inet_pton(AF_INET, name.c_str(), &numeric) != 1) SSL_set_tlsext_host_name(tls->ssl, name.c_str());
  // A certificate for "mail*.example.com" is refused, while "*.example.com" can still match.
  SSL_set_hostflags(tls->ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
  const DWORD start = GetTickCount();
  for (;;) {
    const int result = SSL_connect(tls->ssl);
    if (result == 1) break;
    const int error = SSL_get_error(tls->ssl, result);
    if ((error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) || GetTickCount() - start >= timeoutMs) {
      // OpenSSL's error queue belongs to the thread, and entries left in it could distort a later
      // SSL_get_error.
      ERR_clear_error();
      Close();
      return false;
    }
    WaitFor(error == SSL_ERROR_WANT_WRITE, kPollMs);
  }
  if (SSL_get_verify_result(tls->ssl) != X509_V_OK) {
    Close();
    return false;
  }
  // Bytes read before the handshake belonged to the plain dialogue.
  m_received = 0;
  m_readPos = 0;
  m_tls = std::move(tls);
  return true;
}

}  // namespace marvek::comms
