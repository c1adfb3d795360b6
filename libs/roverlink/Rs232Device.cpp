#include "libs/roverlink/Rs232Device.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "libs/roverlink/Connection.h"
#include "libs/roverlink/RtkTick.h"
#include "libs/roverlink/TraceLog.h"
#include "platform/core/Clock.h"
#include "platform/core/Thread.h"

namespace {

constexpr uint8_t kStx = 0x02;
constexpr uint8_t kEtx = 0x03;
constexpr uint8_t kEnq = 0x05;
constexpr uint8_t kAck = 0x06;
constexpr uint8_t kNak = 0x15;

std::atomic<RtkMessageHook> g_messageHook{nullptr};

}  // namespace

void SetRtkMessageHook(RtkMessageHook hook) { g_messageHook.store(hook); }

void ShowRtkMessage(const char16_t* text) {
  TraceLog(u"%s\n", text);
  if (const RtkMessageHook hook = g_messageHook.load()) hook(text);
}

// ---------------------------------------------------------------------------------------------

CRs232Device::CRs232Device() : tunnel_(std::make_unique<CRtkTunnel>(this)) {
  std::memset(receiveArea_, 0, sizeof receiveArea_);
  std::memset(sendArea_, 0, sizeof sendArea_);
  std::memset(replyBuffer_, 0, sizeof replyBuffer_);
}

CRs232Device::~CRs232Device() {
  StopReader();
  if (tunnel_->IsOpen()) tunnel_->CloseTunnel(false);
  tunnel_.reset();
  SetLinkConnection(nullptr);
}

void CRs232Device::SetLinkConnection(CRtkConnection* connection) {
  if (connection != nullptr) connection->AddRef();
  CRtkConnection* old = connection_;
  connection_ = connection;
  if (old != nullptr) old->Release();
}

bool CRs232Device::IsFunnel() {
  return connection_ != nullptr && connection_->GetKind() == kRtkReceiverPort;
}

bool CRs232Device::StartReader() {
  if (reader_ && reader_->Joinable()) return true;
  pendingPos_ = pendingCount_ = 0;
  reader_ = std::make_unique<marvek::Thread>("rtk-link-reader", [this] { ReaderLoop(); });
  return true;
}

bool CRs232Device::StopReader() {
  if (!reader_) return true;
  stopEvent_.Set();
  if (connection_ != nullptr) connection_->AbortWait();
  reader_->Join();
  reader_.reset();
  stopEvent_.Reset();
  return true;
}

bool CRs232Device::IsReaderRunning() const { return reader_ != nullptr; }

bool CRs232Device::NextByte(uint8_t* byte, bool wait) {
  if (pendingPos_ < pendingCount_) {
    *byte = pending_[pendingPos_++];
    return true;
  }
  if (connection_ == nullptr) return false;
  pendingPos_ = pendingCount_ = 0;
  if (wait) {
    if (!connection_->WaitForByte(stopEvent_.Handle(), byte)) return false;
    byteArrived_.Set();
  } else {
    int count = 0;
    if (!connection_->Read(byte, 1, &count) || count != 1) return false;
  }
  // Take everything else that is waiting in one read; it is dispatched from here.
  const int waiting = std::min(connection_->GetBytesWaiting(), static_cast<int>(sizeof pending_));
  if (waiting > 0) {
    int count = 0;
    if (connection_->Read(pending_, waiting, &count)) pendingCount_ = count;
  }
  return true;
}

void CRs232Device::ReaderLoop() {
  uint8_t byte = 0;
  for (;;) {
    if (pendingPos_ >= pendingCount_) {
      if (!NextByte(&byte, true)) return;
    } else {
      byte = pending_[pendingPos_++];
    }
    Dispatch(byte);
    if (stopEvent_.IsSet()) return;
  }
}

void CRs232Device::Dispatch(uint8_t byte) {
  switch (byte) {
    case kStx:
      ReadPacket();
      break;
    case kAck:
      TraceLog(IsFunnel() ? u"FUNNEL:  Received ACK!\n" : u"Received ACK!\n");
      ackEvent_.Set();
      break;
    case kNak:
      TraceLog(IsFunnel() ? u"FUNNEL:  Received NAK!\n" : u"Received NAK!\n");
      nakEvent_.Set();
      break;
    default:
      break;
  }
}

void CRs232Device::ReadPacket() {
  int count = 1;
  receiveArea_[0] = kStx;
  const uint32_t start = RtkTickCount();
  int scan = 0;  // position of the candidate STX in the area
  for (;;) {
    // Scan from `scan` for a complete packet; failing candidates lose their STX.
    while (scan < count) {
      if (receiveArea_[scan] != kStx) {
        ++scan;
        continue;
      }
      if (count - scan < 5) break;
      const int n = receiveArea_[scan + 3];
      const int etx = scan + n + 5;
      if (etx >= count) break;
      uint32_t sum = 0;
      for (int i = scan + 1; i < etx - 1; ++i) sum += receiveArea_[i];
      if (receiveArea_[etx] == kEtx && receiveArea_[etx - 1] == (sum & 0xFF)) {
        OnPacket(receiveArea_ + scan, n);
        return;
      }
      ++scan;
    }
    if (scan >= count) return;  // nothing left that could start a packet
    if (RtkTickCount() - start > kPacketTimeoutMs) {
      TraceLog(u"Timed out while trying to get a full packet.\n");
      return;
    }
    uint8_t byte = 0;
    if (!NextByte(&byte, false)) {
      if (stopEvent_.IsSet()) return;
      Sleep(5);
      continue;
    }
    if (count == static_cast<int>(sizeof receiveArea_)) {
      // Never reached by a well-formed packet (at most 261 bytes); keep the newest candidate.
      std::memmove(receiveArea_, receiveArea_ + scan, static_cast<size_t>(count - scan));
      count -= scan;
      scan = 0;
    }
    receiveArea_[count++] = byte;
  }
}

void CRs232Device::OnPacket(const uint8_t* area, int n) {
  const uint8_t* status = area + 1;
  const uint8_t type = area[2];
  statusBit5_ = (status[0] >> 5) & 1;
  {
    marvek::CriticalSectionLock guard(replyLock_);
    if (awaitingReply_ && type == expectedType_) {
      std::memcpy(replyBuffer_, status, static_cast<size_t>(n + 4));
      replyLength_ = n + 4;
      awaitingReply_ = 0;
      replyEvent_.Set();
      return;
    }
  }
  if (type == 0x40)
    OnReport(status, n + 3);
  else if (type == 0x85)
    OnTunnelData(status, n + 3);
}

bool CRs232Device::SendPacket(const uint8_t* bytes, int count, bool waitForAck, int packetMode) {
  ackEvent_.Reset();
  nakEvent_.Reset();
  if (connection_ == nullptr || count < 0 || count + 2 > static_cast<int>(sizeof sendArea_)) return false;
  const uint8_t type = count > 1 ? bytes[1] : 0;
  TraceLog(IsFunnel() ? u"FUNNEL:  Sent %i (0x%02x)\n" : u"Sent %i (0x%02x)\n", type, type);
  sendArea_[0] = kStx;
  std::memcpy(sendArea_ + 1, bytes, static_cast<size_t>(count));
  sendArea_[count + 1] = kEtx;
  connection_->writeWaits = packetMode;
  if (!connection_->Write(sendArea_, count + 2)) return false;
  if (!waitForAck) return true;
  HANDLE events[2] = {ackEvent_.Handle(), nakEvent_.Handle()};
  return WaitForMultipleObjects(2, events, FALSE, kAckWaitMs) == WAIT_OBJECT_0;
}

bool CRs232Device::SendCommand(CCorvaneMessage& message, bool waitForAck) {
  marvek::CriticalSectionLock guard(portLock_);
  message.Finish();
  return SendPacket(message.packet, message.DataLength() + 4, waitForAck, 1);
}

bool CRs232Device::Exchange(CCorvaneMessage& message, uint8_t replyType, uint32_t timeoutMs, int packetMode) {
  // Every return below releases the port lock.
  marvek::CriticalSectionLock guard(portLock_);
  replyEvent_.Reset();
  {
    marvek::CriticalSectionLock reply(replyLock_);
    awaitingReply_ = 1;
    expectedType_ = replyType;
  }
  auto giveUp = [this] {
    marvek::CriticalSectionLock reply(replyLock_);
    awaitingReply_ = 0;
    return false;
  };
  message.Finish();
  if (!SendPacket(message.packet, message.DataLength() + 4, false, packetMode)) return giveUp();
  byteArrived_.Reset();
  if (connection_ == nullptr) return giveUp();
  const bool funnel = IsFunnel();
  DWORD result;
  if (funnel) {
    result = WaitForSingleObject(replyEvent_.Handle(), timeoutMs + 10000);
  } else {
    const uint32_t allowance = connection_->CanSendBreak() ? 0 : 2000;
    HANDLE events[2] = {replyEvent_.Handle(), nakEvent_.Handle()};
    result = WaitForMultipleObjects(2, events, FALSE, timeoutMs + allowance);
  }
  if (result == WAIT_OBJECT_0) {
    TraceLog(funnel ? u"FUNNEL:  Got Response %i (0x%02x)\n" : u"Got Response %i (0x%02x)\n", replyType, replyType);
    marvek::CriticalSectionLock reply(replyLock_);
    std::memcpy(message.packet, replyBuffer_, static_cast<size_t>(replyLength_));
    awaitingReply_ = 0;
    return true;
  }
  if (result == WAIT_OBJECT_0 + 1) {
    if (replyType != 0x35)
      TraceLog(funnel ? u"FUNNEL:  NAK received instead of response %i (0x%02x)\n"
                      : u"NAK received instead of response %i (0x%02x)\n",
               replyType, replyType);
  } else {
    TraceLog(funnel ? u"FUNNEL:  Timed out waiting for response %i (0x%02x)\n"
                    : u"Timed out waiting for response %i (0x%02x)\n",
             replyType, replyType);
  }
  return giveUp();
}

bool CRs232Device::SendEnquiry() {
  marvek::CriticalSectionLock guard(portLock_);
  if (connection_ == nullptr) return false;
  // Both events are reset, so a NAK left over from an earlier exchange cannot fail the probe.
  ackEvent_.Reset();
  nakEvent_.Reset();
  const uint8_t enq = kEnq;
  if (!connection_->Write(&enq, 1)) return false;
  TraceLog(u"Sent ENQ\n");
  HANDLE events[2] = {ackEvent_.Handle(), nakEvent_.Handle()};
  return WaitForMultipleObjects(2, events, FALSE, 1000) == WAIT_OBJECT_0;
}

bool CRs232Device::PurgeInput() {
  marvek::CriticalSectionLock guard(portLock_);
  return connection_ != nullptr && connection_->PurgeInput();
}

bool CRs232Device::WriteRaw(const uint8_t* bytes, int count) {
  marvek::CriticalSectionLock guard(portLock_);
  return connection_ != nullptr && connection_->Write(bytes, count);
}

void CRs232Device::SendBreak() {
  connection_->SetBreak();
  Sleep(300);
  connection_->ClearBreak();
}

bool CRs232Device::WakeWithBreak(CCorvaneMessage& message, HANDLE cancel) {
  if (connection_ == nullptr || !connection_->CanSendBreak()) return false;
  marvek::CriticalSectionLock guard(portLock_);
  replyEvent_.Reset();
  {
    marvek::CriticalSectionLock reply(replyLock_);
    awaitingReply_ = 1;
    expectedType_ = 0x6E;
  }
  if (cancel != nullptr && marvek::IsSignaled(cancel)) return false;
  StopReader();
  TraceLog(u"Sending first BREAK and waiting for response...\n");
  SendBreak();
  const uint32_t start = RtkTickCount();
  uint32_t lastBreak = RtkTickCount();
  unsigned breakNumber = 2;
  bool answered = false;
  for (;;) {
    if (replyEvent_.IsSet()) {
      answered = true;
      break;
    }
    if (RtkTickCount() - start > 11999) break;
    if (cancel != nullptr && marvek::IsSignaled(cancel)) break;
    if (RtkTickCount() - lastBreak > 800) {
      TraceLog(u"Sending BREAK #%u and waiting for response...\n", breakNumber++);
      SendBreak();
      lastBreak = RtkTickCount();
    }
    bool any = false;
    while (connection_->GetBytesWaiting() > 0 || pendingPos_ < pendingCount_) {
      uint8_t byte = 0;
      if (!NextByte(&byte, false)) break;
      Dispatch(byte);
      any = true;
    }
    if (!any && !replyEvent_.IsSet()) Sleep(10);
  }
  replyEvent_.Reset();
  StartReader();
  if (answered) {
    TraceLog(u"Got BREAK response!!\n");
    marvek::CriticalSectionLock reply(replyLock_);
    std::memcpy(message.packet, replyBuffer_, static_cast<size_t>(replyLength_));
  } else {
    TraceLog(u"BREAK response was NOT received...\n");
    marvek::CriticalSectionLock reply(replyLock_);
    awaitingReply_ = 0;
  }
  return answered;
}

void CRs232Device::OnReport(const uint8_t* packet, int length) {
  const int n = length - 3;
  if (n < 3 || packet[2] != n) return;
  const uint8_t* data = packet + 3;
  const int transmission = data[0];
  const int page = data[1];
  const int lastPage = data[2];
  if (page == 0) {
    reportLength_ = 0;
    reportNextPage_ = 0;
    reportTransmission_ = transmission;
  } else if (transmission != reportTransmission_) {
    return;
  }
  if (page != reportNextPage_) return;
  const int records = n - 3;
  if (reportLength_ + records > kReportCapacity) {
    // Too long for the buffer: the whole report goes; its later pages find no page to follow.
    reportLength_ = 0;
    reportNextPage_ = 0;
    reportTransmission_ = -1;
    return;
  }
  std::memcpy(report_ + reportLength_, data + 3, static_cast<size_t>(records));
  reportLength_ += records;
  reportNextPage_ = page + 1;
  if (page != lastPage) return;
  DispatchRecords();
  reportLength_ = 0;
  reportNextPage_ = 0;
}

void CRs232Device::DispatchRecords() {
  // Each record is type, length L and L bytes; one that overruns the report ends the walk.
  for (int at = 0; at + 2 <= reportLength_;) {
    const uint8_t type = report_[at];
    const int length = report_[at + 1];
    const uint8_t* content = report_ + at + 2;
    if (at + 2 + length > reportLength_) return;
    switch (type) {
      case 1:
        OnPositionTime(content, length);
        break;
      case 2:
        OnPosition(content, length);
        break;
      case 9:
        OnDilution(content, length);
        break;
      case 12:
        OnPrecision(content, length);
        break;
      case 14:
        OnSatellites(content, length);
        break;
      case 34:
        OnSatellitesAllSystems(content, length);
        break;
      case 39:
        OnModes(content, length);
        break;
      default:
        break;
    }
    at += 2 + length;
  }
}

void CRs232Device::OnTunnelData(const uint8_t* packet, int length) {
  // packet: status, type, N, data...; the payload starts at data offset 4.
  const int n = packet[2];
  if (n < 4 || length < n + 3) return;
  tunnel_->DeliverTunnelData(packet + 3 + 4, n - 4);
}

void CRs232Device::OnPositionTime(const uint8_t*, int) {}
void CRs232Device::OnPosition(const uint8_t*, int) {}
void CRs232Device::OnDilution(const uint8_t*, int) {}
void CRs232Device::OnSatellites(const uint8_t*, int) {}
void CRs232Device::OnPrecision(const uint8_t*, int) {}
void CRs232Device::OnSatellitesAllSystems(const uint8_t*, int) {}
void CRs232Device::OnModes(const uint8_t*, int) {}

// ---------------------------------------------------------------------------------------------

CRtkTunnel::CRtkTunnel(CRs232Device* link) : message_(link) {
  std::memset(queue_, 0, sizeof queue_);
}

CRtkTunnel::~CRtkTunnel() = default;

bool CRtkTunnel::OpenTunnel(int fromPort, int toPort) {
  CCorvaneMessage identity(message_.link);
  if (!identity.QueryIdentity()) return false;
  if (identity.FirmwareNumber() == 100) {
    ShowRtkMessage(u"You must have Version 1.01 or later of the receiver firmware to use this software.");
    return false;
  }
  {
    marvek::CriticalSectionLock guard(queueLock_);
    fromPort_ = fromPort;
    toPort_ = toPort;
    readPos_ = writePos_ = 0;
  }
  open_ = 1;
  message_.BuildPassThrough(static_cast<uint8_t>(fromPort), static_cast<uint8_t>(toPort), 0);
  if (message_.link->SendCommand(message_, true)) {
    TraceLog(u"Created Funnel!\n");
    return true;
  }
  open_ = 0;
  return false;
}

bool CRtkTunnel::CloseTunnel(bool alternative) {
  message_.BuildPassThrough(static_cast<uint8_t>(fromPort_), static_cast<uint8_t>(toPort_), alternative ? 2 : 1);
  if (!message_.link->SendCommand(message_, true)) return false;
  open_ = 0;
  fromPort_ = toPort_ = -1;
  TraceLog(u"Destroyed Funnel!\n");
  return true;
}

bool CRtkTunnel::SendToTunnel(const uint8_t* bytes, int count, int fromPort, int toPort) {
  if (fromPort == -1) fromPort = fromPort_;
  if (toPort == -1) toPort = toPort_;
  for (int sent = 0; sent < count;) {
    const int chunk = std::min(kMaxPayload, count - sent);
    message_.BuildPassThrough(static_cast<uint8_t>(fromPort), static_cast<uint8_t>(toPort), 4, bytes + sent, chunk);
    if (!message_.link->SendCommand(message_, true)) return false;
    sent += chunk;
  }
  return true;
}

int CRtkTunnel::BytesWaiting() {
  marvek::CriticalSectionLock guard(queueLock_);
  return writePos_ - readPos_;
}

bool CRtkTunnel::ReadFromTunnel(uint8_t* destination, int count, int* got) {
  if (got != nullptr) *got = 0;
  const uint32_t limit = count == 1 ? 100 : 6000;
  const uint32_t start = RtkTickCount();
  while (RtkTickCount() - start < limit && BytesWaiting() < count) Sleep(100);
  marvek::CriticalSectionLock guard(queueLock_);
  if (writePos_ - readPos_ < count) return false;
  std::memcpy(destination, queue_ + readPos_, static_cast<size_t>(count));
  readPos_ += count;
  if (got != nullptr) *got = count;
  return true;
}

bool CRtkTunnel::DeliverTunnelData(const uint8_t* bytes, int count) {
  if (!open_) return false;
  marvek::CriticalSectionLock guard(queueLock_);
  if (count > kQueueSize - 1) count = kQueueSize - 1;
  if (writePos_ + count > kQueueSize - 1) {
    bool room = false;
    if (readPos_ >= count) {
      std::memmove(queue_, queue_ + readPos_, static_cast<size_t>(writePos_ - readPos_));
      writePos_ -= readPos_;
      readPos_ = 0;
      room = writePos_ + count <= kQueueSize - 1;
    }
    // Dropping the consumed bytes may still leave too little room: then flush, never overrun.
    if (!room) {
      readPos_ = writePos_ = 0;
      TraceLog(u"Funnel read buffer exceeded buffer size...flushed...\n");
    }
  }
  std::memcpy(queue_ + writePos_, bytes, static_cast<size_t>(count));
  writePos_ += count;
  return true;
}
