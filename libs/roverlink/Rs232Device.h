#pragma once
// The packet link to one binary-protocol receiver: frames and sends packets, runs a reader
// thread that recognises incoming packets and the ACK/NAK handshake bytes, hands a reply to the
// one request that awaits it, and passes reports and pass-through data to their handlers.
// Also holds the pass-through (tunnel) to another port of the receiver.

#include <cstdint>
#include <memory>

#include "libs/roverlink/CorvaneMessage.h"
#include "platform/core/Sync.h"

class CRtkConnection;
#include "platform/core/PlatformNames.h"  // CString

namespace marvek {
class Thread;
}

// The message box the library asks the host to show (the library opens no windows itself).
using RtkMessageHook = void (*)(const char16_t* text);
void SetRtkMessageHook(RtkMessageHook hook);
void ShowRtkMessage(const char16_t* text);

class CRs232Device;

// The pass-through to a device on another port of the receiver, carried in 0x85 packets.
class CRtkTunnel {
 public:
  static constexpr int kQueueSize = 8192;
  static constexpr int kMaxPayload = 200;

  explicit CRtkTunnel(CRs232Device* link);
  ~CRtkTunnel();

  bool OpenTunnel(int fromPort, int toPort);
  bool CloseTunnel(bool alternative);
  bool SendToTunnel(const uint8_t* bytes, int count, int fromPort, int toPort);
  bool ReadFromTunnel(uint8_t* destination, int count, int* got);
  bool DeliverTunnelData(const uint8_t* bytes, int count);
  int BytesWaiting();
  bool IsOpen() const { return open_; }

 private:
  CCorvaneMessage message_;
  volatile uint8_t open_ = 0;
  int32_t fromPort_ = -1;
  int32_t toPort_ = -1;
  uint8_t queue_[kQueueSize];
  int32_t readPos_ = 0;
  int32_t writePos_ = 0;
  marvek::CriticalSection queueLock_;
};

class CRs232Device {
 public:
  static constexpr uint32_t kAckWaitMs = 3000;
  static constexpr uint32_t kPacketTimeoutMs = 2000;

  CRs232Device();
  virtual ~CRs232Device();
  CRs232Device(const CRs232Device&) = delete;
  CRs232Device& operator=(const CRs232Device&) = delete;

  void SetLinkConnection(CRtkConnection* connection);
  CRtkConnection* LinkConnection() const { return connection_; }
  bool StartReader();
  bool StopReader();
  bool IsReaderRunning() const;

  // `bytes` run from the status byte to the checksum (count = N + 4).
  bool SendPacket(const uint8_t* bytes, int count, bool waitForAck, int packetMode);
  bool SendCommand(CCorvaneMessage& message, bool waitForAck);
  bool Exchange(CCorvaneMessage& message, uint8_t replyType, uint32_t timeoutMs, int packetMode);
  bool SendEnquiry();
  bool PurgeInput();
  bool WriteRaw(const uint8_t* bytes, int count);
  bool WakeWithBreak(CCorvaneMessage& message, HANDLE cancel);

  CRtkTunnel& Tunnel() { return *tunnel_; }
  bool StatusBit5() const { return statusBit5_; }
  // True while a reply of the expected type would be taken as a reply.
  bool AwaitingReply() const { return awaitingReply_ != 0; }

  // Handlers: `packet` points at the status byte, `length` = N + 3.
  // Reports come in pages (data: transmission number, page index, index of the last page, then
  // records); the pages of one transmission are joined in order and, at the last page, each
  // record goes to its handler. A page out of order or from another transmission is dropped; a
  // report that would outgrow the assembly buffer is dropped whole.
  virtual void OnReport(const uint8_t* packet, int length);
  virtual void OnTunnelData(const uint8_t* packet, int length);
  // Record handlers of reports; the receiver's link decodes them.
  virtual void OnPositionTime(const uint8_t* record, int length);
  virtual void OnPosition(const uint8_t* record, int length);
  virtual void OnDilution(const uint8_t* record, int length);
  virtual void OnSatellites(const uint8_t* record, int length);
  virtual void OnPrecision(const uint8_t* record, int length);
  virtual void OnSatellitesAllSystems(const uint8_t* record, int length);
  virtual void OnModes(const uint8_t* record, int length);

 private:
  void ReaderLoop();
  // Takes the next byte: from the bytes already read, else from the connection.
  bool NextByte(uint8_t* byte, bool wait);
  void Dispatch(uint8_t byte);
  void ReadPacket();
  void OnPacket(const uint8_t* area, int n);
  void DispatchRecords();
  bool IsFunnel();
  void SendBreak();

  CRtkConnection* connection_ = nullptr;  // counted
  std::unique_ptr<marvek::Thread> reader_;
  marvek::Event stopEvent_{marvek::EventReset::Auto};
  volatile uint8_t statusBit5_ = 0;
  uint8_t receiveArea_[600];
  uint8_t sendArea_[512];
  marvek::Event ackEvent_{marvek::EventReset::Auto};
  marvek::Event nakEvent_{marvek::EventReset::Auto};
  volatile uint8_t awaitingReply_ = 1;
  volatile uint8_t expectedType_ = 0x77;
  marvek::Event replyEvent_{marvek::EventReset::Auto};
  marvek::Event byteArrived_{marvek::EventReset::Auto};
  uint8_t replyBuffer_[512];
  int replyLength_ = 0;
  // Report assembly (reader thread only).
  static constexpr int kReportCapacity = 5120;
  uint8_t report_[kReportCapacity];
  int reportLength_ = 0;
  int reportTransmission_ = -1;
  int reportNextPage_ = 0;
  marvek::CriticalSection portLock_;
  marvek::CriticalSection replyLock_;
  // Bytes read in one go but not yet dispatched (the reader reads everything waiting at once).
  uint8_t pending_[1024];
  int pendingPos_ = 0;
  int pendingCount_ = 0;
  std::unique_ptr<CRtkTunnel> tunnel_;
};
