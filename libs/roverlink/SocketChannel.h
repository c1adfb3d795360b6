#pragma once
// The socket channel of the TCP/IP, NTRIP and socket-Bluetooth connections: a non-blocking
// stream socket with no Nagle delay, a receive buffer that line reading fills and Read empties
// first, and reconnection to the kept address when a send fails.

#include <cstdint>
#include <mutex>

#include "platform/core/CString.h"

class CSocketChannel {
 public:
  static constexpr int kBufferSize = 2048;
  // Refused connects are retried this long, this far apart.
  static constexpr uint32_t kConnectRetryMs = 30000;
  static constexpr uint32_t kConnectRetryStepMs = 250;

  CSocketChannel();
  ~CSocketChannel();
  CSocketChannel(const CSocketChannel&) = delete;
  CSocketChannel& operator=(const CSocketChannel&) = delete;

  bool ConnectTcp(const CString& server, int port);
  bool ConnectBluetooth(uint64_t address);
  bool Reconnect();
  void Close();
  bool IsConnected() const { return socket_ >= 0; }

  // Bytes pending on the socket (not those already in the receive buffer).
  int BytesWaiting();
  // Buffered bytes first, then what the socket has, up to `length`; false when none came.
  bool Read(uint8_t* buffer, int length, int* count);
  // Sends all bytes; on a failed send reconnects (up to 3 tries) and sends once more.
  bool Write(const uint8_t* bytes, int length);
  // Reads one line (LF ended, CR bytes dropped, cut at the line buffer) from the socket through
  // the receive buffer, waiting at most `timeoutMs`; false on time-out or a closed peer.
  bool ReadLine(CString* line, uint32_t timeoutMs);

  // Receive-buffer state, for the line readers of the kinds.
  int BufferedBytes() const { return bufferCount_ - bufferPos_; }

  // How a Bluetooth RFCOMM socket is connected on this system; returns a connected socket
  // descriptor or -1. Without one, Bluetooth sockets cannot be connected.
  using RfcommConnector = int (*)(uint64_t address);
  static void SetRfcommConnector(RfcommConnector connector);

 private:
  bool ConnectTcpLocked();
  bool ConnectBluetoothLocked();
  bool FinishConnect();
  void CloseLocked();
  bool FillBuffer();

  int socket_ = -1;
  uint8_t buffer_[kBufferSize];
  int bufferCount_ = 0;
  int bufferPos_ = 0;
  CString server_;
  int port_ = 0;
  uint64_t btAddress_ = 0;
  bool bluetooth_ = false;
  std::recursive_mutex lock_;
};
