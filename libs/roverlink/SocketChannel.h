#pragma once
// The socket channel of the TCP/IP, NTRIP and socket-Bluetooth connections: a non-blocking
// stream socket with no Nagle delay, a receive buffer that line reading fills and Read empties
// first, and reconnection to the kept address when a send fails.
//
// Connecting never holds the channel lock: readers and Close go on while a connect waits, and a
// Close (or a new connect) during a connect makes that connect give up. A TCP connect attempt
// is given up after kConnectTimeoutMs; refused attempts are retried for kConnectRetryMs with a
// pause that doubles from kConnectRetryStepMs up to kConnectRetryMaxStepMs. Every wait runs on
// the library tick (the injectable clock).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "platform/core/CString.h"

class CSocketChannel {
 public:
  static constexpr int kBufferSize = 2048;
  static constexpr uint32_t kConnectRetryMs = 30000;
  static constexpr uint32_t kConnectRetryStepMs = 250;
  static constexpr uint32_t kConnectRetryMaxStepMs = 4000;
  static constexpr uint32_t kConnectTimeoutMs = 10000;
  // Waits poll this often.
  static constexpr uint32_t kPollStepMs = 50;

  CSocketChannel();
  ~CSocketChannel();
  CSocketChannel(const CSocketChannel&) = delete;
  CSocketChannel& operator=(const CSocketChannel&) = delete;

  bool ConnectTcp(const CString& server, int port);
  bool ConnectBluetooth(uint64_t address);
  bool Reconnect();
  void Close();
  bool IsConnected() const { return socket_.load() >= 0; }

  // Bytes pending on the socket (not those already in the receive buffer).
  int BytesWaiting();
  // Buffered bytes first, then what the socket has, up to `length`; false when none came.
  bool Read(uint8_t* buffer, int length, int* count);
  // Sends all bytes; on a failed send reconnects (up to 3 tries) and sends once more.
  bool Write(const uint8_t* bytes, int length);
  // Sends all bytes on the connected socket only; false when the send fails or no socket is open.
  bool Send(const uint8_t* bytes, int length);
  // True once the peer has closed its side (seen by Read or ReadLine); cleared by a connect.
  bool PeerClosed() const { return peerClosed_.load(); }
  // Reads one line (LF ended, CR bytes dropped, cut at the line buffer) from the socket through
  // the receive buffer, waiting at most `timeoutMs`; false on time-out, a closed peer, or when
  // `maxBytes` bytes came without a line end. `used` (or null) gets the bytes taken from the
  // stream for the line, its end included.
  bool ReadLine(CString* line, uint32_t timeoutMs, size_t maxBytes = SIZE_MAX, size_t* used = nullptr);

  // Receive-buffer state, for the line readers of the kinds.
  int BufferedBytes() const { return bufferCount_ - bufferPos_; }

  // How a Bluetooth RFCOMM socket is connected on this system; returns a connected socket
  // descriptor or -1 with errno set. Without one, Bluetooth sockets cannot be connected.
  using RfcommConnector = int (*)(uint64_t address);
  static void SetRfcommConnector(RfcommConnector connector);

 private:
  // Connects to the kept address, retrying refusals; `generation` is the close count it began at.
  bool Connect(uint64_t generation);
  // One attempt: a connected descriptor, or -1 with `error`.
  int AttemptTcp(const CString& server, int port, uint64_t generation, int* error);
  int AttemptBluetooth(uint64_t address, int* error);
  bool Cancelled(uint64_t generation) const { return generation_.load() != generation; }
  // Closes the socket and makes a connect under way give up; under the lock.
  uint64_t CloseLocked();
  bool FillBuffer();

  std::atomic<int> socket_{-1};
  std::atomic<uint64_t> generation_{0};
  std::atomic<bool> peerClosed_{false};
  uint8_t buffer_[kBufferSize];
  int bufferCount_ = 0;
  int bufferPos_ = 0;
  CString server_;
  int port_ = 0;
  uint64_t btAddress_ = 0;
  bool bluetooth_ = false;
  std::recursive_mutex lock_;
};
