// The correction streams of a receiver: where a rover's corrections come from (a port of the
// receiver, or a connection of the library whose bytes are forwarded over the receiver's link)
// and where a base sends its own.
//
// The forwarding thread re-frames each message for the receiver without waiting for an
// acknowledgement, so a stream of corrections is never slowed by the command exchange; the
// packet link serialises it against the commands of the other threads.

#include <algorithm>

#include "libs/roverlink/Connection.h"
#include "libs/roverlink/Corvane.h"
#include "libs/roverlink/CorvaneRules.h"
#include "libs/roverlink/Rs232Device.h"
#include "libs/roverlink/Rtcm2Codec.h"
#include "libs/roverlink/StreamBuffer.h"
#include "libs/roverlink/TraceLog.h"
#include "platform/core/Clock.h"
#include "platform/core/Thread.h"

namespace {

constexpr DWORD kReadPeriodMs = 50;
constexpr uint32_t kRoverPositionPeriodMs = 10000;
constexpr int kMaxRtcm3FrameForwarded = 253;  // 0x99 data: 6, 3 and the frame, at most 255 bytes

bool IsCmrFamily(int format) { return format == kRtkCmr || format == kRtkCmrPlus || format == kRtkPellum; }
bool IsRtcm2(int format) { return format >= kRtkRtcm20 && format <= kRtkRtcm23; }

}  // namespace

// ---- the incoming stream ---------------------------------------------------------------------------

bool CCorvane::SetRoverIncomingCorrectionStream(CRtkConnection* connection) {
  if (connection != nullptr && connection->correctionsType == kRtkUnknownCorrections) {
    lastError = 1;
    return false;
  }
  if (connection == correctionConnection_) return true;
  if (correctionConnection_ != nullptr && !correctionConnection_->IsKind(kRtkReceiverPort) && !StopForwarding())
    return false;
  SetCorrectionConnection(connection);
  if (connection == nullptr) return true;
  if (connection->IsKind(kRtkReceiverPort)) {
    CRtkUse use(this);
    if (!Used(use)) return false;
    return RouteCorrectionsToPort(connection->receiverPortNumber);
  }
  return StartForwarding();
}

bool CCorvane::RouteCorrectionsToPort(int port) {
  if (correctionConnection_ == nullptr) return false;
  // The inputs of every port go off first, so that only the chosen port feeds the receiver.
  TurnOffCMRInputOnAllPorts();
  TurnOffRTCMInputOnAllPorts();
  const int format = correctionConnection_->correctionsType;
  CCorvaneMessage m(link_.get());
  if (IsCmrFamily(format)) {
    BuildPortCommand(m, port, 1, 23, 0, 0, false);
  } else if (format >= kRtkRtcm20 && format <= kRtkRtcm30) {
    BuildPortCommand(m, port, 1, 5, 0, 0, false);
  } else {
    lastError = 1;
    return false;
  }
  return Send(m);
}

bool CCorvane::StartForwarding() {
  if (!Use()) {
    lastError = 3;
    return false;
  }
  if (!correctionConnection_->Open()) {
    UnUse();
    return false;
  }
  if (!RouteCorrectionsToPort(libraryPort_)) {
    correctionConnection_->Close();
    UnUse();
    return false;
  }
  if (!correctionBuffer_) correctionBuffer_ = std::make_unique<CStreamBuffer>();
  forwardStop_.Reset();
  forwardThread_ = std::make_unique<marvek::Thread>("rtk-corrections", [this] { ForwardingThread(); });
  return true;
}

bool CCorvane::StopForwarding() {
  if (!forwardThread_) return true;
  forwardStop_.Set();
  forwardThread_->Join();
  forwardThread_.reset();
  if (correctionConnection_ != nullptr) correctionConnection_->Close();
  UnUse();
  return true;
}

// ---- the forwarding thread -------------------------------------------------------------------------

void CCorvane::ForwardingThread() {
  CRtkConnection* connection = correctionConnection_;  // kept until the thread is joined
  const int format = connection->correctionsType;
  uint32_t lastRoverPosition = GetTickCount();
  uint8_t bytes[CStreamBuffer::kCapacity];
  while (forwardStop_.Wait(kReadPeriodMs) != WAIT_OBJECT_0) {
    const int room = CStreamBuffer::kCapacity - correctionBuffer_->Length();
    int count = 0;
    if (room > 0 && !connection->Read(bytes, room, &count)) count = 0;
    bool receiverAnswers;
    {
      marvek::CriticalSectionLock guard(caches_.lock);
      receiverAnswers = caches_.position.valid != 0 || caches_.status.valid != 0;
    }
    // Corrections that arrive while the receiver delivers nothing are stale once it does.
    if (count > 0 && receiverAnswers && correctionBuffer_->AppendBytes(bytes, count)) ForwardBufferedMessages(format);

    if (GetTickCount() - lastRoverPosition >= kRoverPositionPeriodMs) {
      lastRoverPosition = GetTickCount();
      RTK_POSITION p;
      {
        marvek::CriticalSectionLock guard(caches_.lock);
        p = caches_.position;
      }
      if (p.valid != 0)
        connection->SendRoverPosition(p.latitude, p.longitude, p.height, p.hdop, p.satelliteCount, p.solutionType);
    }
  }
}

void CCorvane::ForwardBufferedMessages(int format) {
  CStreamBuffer& buffer = *correctionBuffer_;
  uint8_t frame[CStreamBuffer::kCapacity];
  int length = 0;
  for (;;) {
    if (forwardStop_.IsSet()) return;
    bool sent;
    if (IsCmrFamily(format)) {
      if (!buffer.NextPacket(frame, length)) return;
      // The packet as it came: status, type, length, data, checksum between STX and ETX.
      CCorvaneMessage m(link_.get());
      m.SetType(frame[2]);
      m.AppendBytes(frame + 4, frame[3]);
      sent = m.SendNoWait();
      if (!sent) lastError = m.error;
    } else if (format == kRtkRtcm30) {
      if (!buffer.NextRtcm3Frame(frame, length)) return;
      if (length > kMaxRtcm3FrameForwarded) continue;
      CCorvaneMessage m(link_.get());
      m.SetType(0x99);
      m.AppendByte(6);
      m.AppendByte(3);
      m.AppendBytes(frame, length);
      sent = m.SendNoWait();
      if (!sent) lastError = m.error;
    } else if (IsRtcm2(format)) {
      Rtcm2DecoderState decoder;
      if (!buffer.NextRtcm2Message(nullptr, length, decoder)) return;
      Rtcm2Message message;
      message.headerForm = decoder.headerForm;
      message.messageType = decoder.messageType;
      message.stationNumber = decoder.stationNumber;
      message.zCount = decoder.zCount;
      message.sequenceNumber = decoder.sequenceNumber;
      message.wordCount = decoder.wordCount;
      message.stationHealth = decoder.stationHealth;
      std::copy_n(decoder.dataWords, kRtcm2MaxDataWords, message.dataWords);
      message.lastWord = lastRtcm2Word_;
      uint8_t encoded[5 * (kRtcm2MaxDataWords + 2) + 1];
      const int n = EncodeRtcm2Message(message, encoded);
      sent = link_->WriteRaw(encoded, n);
      if (!sent) lastError = kMsgNoReply;
      lastRtcm2Word_ = message.lastWord;
    } else {
      return;
    }
    if (sent) TraceLog(u"Sent correction packet to receiver: %.02f seconds\n", GetTickCount() / 1000.0);
  }
}

// ---- the base's outgoing stream --------------------------------------------------------------------

bool CCorvane::SetBaseOutgoingCorrectionStream(CRtkConnection* connection, int format) {
  if (connection == nullptr || !connection->IsKind(kRtkReceiverPort)) {
    lastError = 1;
    return false;
  }
  CRtkUse use(this);
  if (!Used(use)) return false;
  CCorvaneMessage m(link_.get());
  const int port = connection->receiverPortNumber;
  if (format == kRtkCmr || format == kRtkCmrPlus || format == kRtkPellum) {
    BuildPortCommand(m, port, 1, 22, 1, 0, format == kRtkPellum);
  } else if (IsRtcm2(format)) {
    BuildPortCommand(m, port, 1, 8, 1, 0, false);
  } else {
    // No port command of the receiver sends RTCM 3 or an unknown format.
    lastError = 1;
    return false;
  }
  return Send(m);
}
