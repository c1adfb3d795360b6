#pragma once
// The program's client socket for line-oriented text protocols (SMTP, POP3, the position stream):
// a TCP connection to an IPv4 host, non-blocking once connected, command lines sent in the ANSI
// code page and CR LF-ended reply lines read with a time-out and an optional cancel event. Received
// bytes become one UTF-16 code unit each (as ISO 8859-1); the protocols above decode further.
//
// A connection may be raised to TLS (StartTls): the server's chain is checked against the system's
// certificate store (or the file SSL_CERT_FILE names) and its name against the host connected to.
// A socket belongs to one worker at a time; Receive and Reconnect hold the socket's lock, so a
// reconnect on one thread never overlaps a read on another. Every wait reads the injectable clock.

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/core/CString.h"
#include "platform/core/Sync.h"

namespace marvek::comms {

class ZtStreamSocket {
 public:
  static constexpr int kReceiveBufferSize = 2048;
  // The longest line ReadLine returns; a longer one ends the read with false.
  static constexpr int kMaxLineLength = 64 * 1024;
  static constexpr std::uint32_t kConnectRetryMs = 30000;
  static constexpr std::uint32_t kConnectRetryStepMs = 250;
  static constexpr std::uint32_t kPollMs = 50;
  static constexpr std::uint32_t kSendWaitMs = 60000;

  ZtStreamSocket();
  ~ZtStreamSocket();
  ZtStreamSocket(const ZtStreamSocket&) = delete;
  ZtStreamSocket& operator=(const ZtStreamSocket&) = delete;

  // Connects to the host and port (remembered for Reconnect); a refused connection is tried again
  // every 250 ms for 30 s, any other failure ends at once. A Close from another thread gives the
  // connect up.
  bool ConnectTcp(const CString& host, int port);
  // -1 when already closed, else the result of closing the socket (0).
  int Close();
  // Connects again to the host and port of the last ConnectTcp.
  bool Reconnect();
  // Reconnect, up to three times.
  bool ReconnectWithRetry();
  bool IsConnected() const { return m_socket.load() >= 0; }
  bool IsTls() const { return m_tls != nullptr; }

  // Sends the whole block. A socket that would block is waited on until writable (60 s at most)
  // and a partial send goes on where it stopped; only a broken plain connection is connected
  // again (three tries) and the block sent once more on it. A TLS connection is never replaced by
  // a plain one: its failure is final.
  bool SendBytes(const void* bytes, int length);
  // The text in the ANSI code page (Windows-1252), whole.
  bool SendText(const CString& text);
  // The NUL-terminated text, waiting while the socket would block (60 s at most); no reconnect.
  bool SendAll(const char* text);
  bool SendAll(const char* bytes, int length);

  // The next line without its CR and LF, waiting at most `timeoutMs`; false on a time-out, a
  // signalled `cancel` (checked every 50 ms), a broken connection or a line over kMaxLineLength
  // (the line argument is then left as it was). Bytes after the line end stay for the next call.
  bool ReadLine(CString& line, std::uint32_t timeoutMs, HANDLE cancel = nullptr);
  // Refills the receive buffer with what arrives within `timeoutMs`.
  bool Receive(std::uint32_t timeoutMs, HANDLE cancel = nullptr);

  // Raises the connection to TLS, checking the server's certificate chain and that it is issued
  // to `hostName` (the configured server name); false, with the socket closed, when either check
  // or the handshake fails (within `timeoutMs`).
  bool StartTls(const CString& hostName, std::uint32_t timeoutMs = 30000);

  // The IPv4 address of the host in host byte order; 0xFFFFFFFF when empty or not resolved.
  static std::uint32_t ResolveHost(const CString& host);

  const CString& Host() const { return m_host; }
  // The connect attempts the last ConnectTcp made.
  int LastConnectAttempts() const { return m_lastAttempts; }
  int Port() const { return m_port; }

 private:
  struct Tls;
  // One read into the receive buffer: >0 bytes, 0 nothing yet (or the peer closed), -1 failure.
  int ReadSome();
  // One write: bytes written, 0 when it would block, -1 on failure.
  int WriteSome(const std::uint8_t* bytes, int length);
  bool SendWhole(const std::uint8_t* bytes, int length);
  void WaitFor(bool writable, std::uint32_t ms);

  std::atomic<int> m_socket{-1};
  std::atomic<std::uint64_t> m_generation{0};
  std::unique_ptr<std::uint8_t[]> m_receive;
  int m_received = 0;
  int m_readPos = 0;
  CString m_host;
  int m_port = 0;
  int m_lastAttempts = 0;
  std::unique_ptr<Tls> m_tls;
  marvek::CriticalSection m_lock;
};

}  // namespace marvek::comms
