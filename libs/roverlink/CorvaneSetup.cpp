// The receiver driver's port-speed negotiation and port settings, static or roving operation,
// satellite selection and the logging survey.

#include <cstdio>

#include "libs/roverlink/ConnectionKinds.h"
#include "libs/roverlink/Corvane.h"
#include "libs/roverlink/CorvaneRules.h"
#include "libs/roverlink/FieldParser.h"
#include "libs/roverlink/RtkTick.h"
#include "libs/roverlink/Rs232Device.h"
#include "libs/roverlink/TraceLog.h"
#include "platform/core/Clock.h"

bool DecodeBreakReply(CCorvaneMessage& reply, CorvaneBreakReply* out) {
  CorvanePortSettings settings;
  if (!reply.DecodePortSettings(&settings, true)) return false;
  CorvaneBreakReply r;
  r.port = settings.port;
  r.baudRate = settings.baudRate;
  r.parity = settings.parity;
  roverlink::CFieldParser fields(reply.DataText(), u";");
  CString field;
  fields.NextField(nullptr);
  fields.NextField(nullptr);
  if (fields.NextField(&field)) r.cannotChange = field == u"1";
  if (fields.NextField(&field) && field.GetLength() == 8) r.modelCode = ModelCodeFromName(field);
  *out = r;
  return true;
}

namespace {

// Puts the connection's speed and parity, changing only what differs.
void SetLine(CRtkConnection* c, IRtkSerialSettings* serial, int baudRate, int parity) {
  if (c->GetBaudRate() != baudRate) c->SetBaudRate(baudRate);
  if (serial->GetSerialParity() != parity) serial->SetSerialParity(parity);
}

}  // namespace

bool CCorvane::SendPortSettings(int port, int baudRate, int parity, bool flowControl) {
  CCorvaneMessage m(link_.get());
  BuildPortSettings(m, port, baudRate, parity, flowControl);
  if (!Send(m)) {
    Sleep(1000);
    CCorvaneMessage again(link_.get());
    BuildPortSettings(again, port, baudRate, parity, flowControl);
    if (!Send(again)) return false;
  }
  Sleep(1500);
  link_->PurgeInput();
  return true;
}

bool CCorvane::WaitForReadyPort(uint32_t timeoutMs) {
  const uint32_t start = RtkTickCount();
  while (RtkTickCount() - start < timeoutMs) {
    const uint32_t probe = RtkTickCount();
    if (link_->SendEnquiry()) return true;
    // A probe that failed at once (nothing could be written) still takes its second.
    const uint32_t spent = RtkTickCount() - probe;
    if (spent < 1000) Sleep(1000 - spent);
  }
  TraceLog(u"WaitForReadyPort failed.\n");
  return false;
}

bool CCorvane::NegotiatePortSpeed(HANDLE cancel) {
  CRtkConnection* c = GetConnection();
  auto* serial = dynamic_cast<IRtkSerialSettings*>(c);
  if (c == nullptr || serial == nullptr || !c->CanSendBreak() || !c->IsKind(kRtkCom)) return false;
  const int baudRate = c->GetBaudRate();
  const int parity = serial->GetSerialParity();
  SetLine(c, serial, 9600, 0);

  CCorvaneMessage reply(link_.get());
  bool answered = false;
  {
    CRtkUse use(this);
    if (!use.Ok()) {
      SetLine(c, serial, baudRate, parity);
      lastError = 3;
      return false;
    }
    answered = link_->WakeWithBreak(reply, cancel);
    if (!answered) lastError = 34;
    SetLine(c, serial, baudRate, parity);
  }
  CorvaneBreakReply far;
  if (!answered) return false;
  if (!DecodeBreakReply(reply, &far)) {
    lastError = reply.error;
    return false;
  }
  if (far.modelCode >= 0) modelCode_ = far.modelCode;

  if (far.baudRate == baudRate && far.parity == parity) {
    CRtkUse use(this);
    if (use.Ok()) SendPortSettings(far.port, baudRate, parity);
    return true;
  }
  if (far.cannotChange) return false;
  SetLine(c, serial, far.baudRate, far.parity);
  {
    CRtkUse use(this);
    if (!Used(use)) return false;
    Sleep(2500);
    bool acknowledged = false;
    for (int attempt = 0; attempt < 3 && !acknowledged; ++attempt)
      acknowledged = SendPortSettings(far.port, baudRate, parity);
    if (acknowledged) SetLine(c, serial, baudRate, parity);
  }
  CRtkUse use(this);
  if (!Used(use)) return false;
  Sleep(500);
  if (!WaitForReadyPort(kReadyProbeMs)) {
    lastError = 34;
    return false;
  }
  return true;
}

// ---- static or roving ----------------------------------------------------------------------------

bool CCorvane::SetStaticOrRoving(bool roving) {
  if (!roving) {
    CCorvaneMessage m(link_.get());
    m.SetType(0x01);
    if (!Send(m)) return false;
    shouldBeRoving_ = false;
    return true;
  }
  CCorvaneMessage status(link_.get());
  if (!status.RequestStatus()) {
    lastError = status.error;
    return false;
  }
  if (!status.IsRoving()) {
    CCorvaneMessage m(link_.get());
    m.SetType(0x02);
    if (!Send(m)) {
      CCorvaneMessage other(link_.get());
      other.SetType(0x24);
      if (!Send(other)) return false;
    }
  }
  shouldBeRoving_ = true;
  return true;
}

// ---- satellite selection -------------------------------------------------------------------------


bool CCorvane::EnableAllSv() {
  CRtkUse use(this);
  if (!Used(use)) return false;
  CCorvaneMessage m(link_.get());
  for (int s = 1; s <= 32; ++s) m.EnableSv(s, glonassSupported_);
  return true;
}

bool CCorvane::EnableSv(int prn) {
  CRtkUse use(this);
  if (!Used(use)) return false;
  CCorvaneMessage m(link_.get());
  if (m.EnableSv(prn, glonassSupported_)) return true;
  lastError = m.error;
  return false;
}

bool CCorvane::DisableSv(int prn) {
  CRtkUse use(this);
  if (!Used(use)) return false;
  CCorvaneMessage m(link_.get());
  if (m.DisableSv(prn, glonassSupported_)) return true;
  lastError = m.error;
  return false;
}

bool CCorvane::EnableGlonassSvs() {
  if (!glonassSupported_) return false;
  CRtkUse use(this);
  if (!Used(use)) return false;
  CCorvaneMessage m(link_.get());
  m.EnableGlonassSvs(true);
  glonassEnabled_ = true;
  return true;
}

bool CCorvane::DisableGlonassSvs() {
  if (!glonassSupported_) return false;
  CRtkUse use(this);
  if (!Used(use)) return false;
  CCorvaneMessage m(link_.get());
  m.DisableGlonassSvs(true);
  glonassEnabled_ = false;
  return true;
}

// ---- logging survey ------------------------------------------------------------------------------

namespace {

// A zero-terminated text of at most `capacity` units.
CString BoundedText(const char16_t* text, int capacity) {
  CString s;
  if (text == nullptr) return s;
  for (int i = 0; i < capacity && text[i] != 0; ++i) s += text[i];
  return s;
}

}  // namespace

bool CCorvane::StartSurvey(const RTK_SURVEYINFO& survey) {
  if (!page0_.Bit(42, 0)) return false;
  CRtkUse use(this);
  if (!Used(use)) return false;
  CCorvaneMessage start(link_.get());
  start.SetType(0x4C);
  const uint8_t head[] = {3, 1, 1, 0};
  start.AppendBytes(head, 4);
  start.AppendByte(static_cast<uint8_t>(elevationMask_));
  start.AppendU16(static_cast<uint16_t>(survey.interval * 10));
  start.AppendByte(1);
  start.AppendByte(4);
  start.AppendZeros(4);
  const uint8_t tail[] = {20, 15, 8, 0};
  start.AppendBytes(tail, 4);
  start.AppendText(BoundedText(survey.sessionName, 10));
  if (!Send(start)) return false;

  const CString pointName = BoundedText(survey.pointName, 16);
  // The point code is read up to its end; what the packet cannot hold is not sent.
  const CString pointCode = BoundedText(survey.pointCode, 255);
  RTK_ANTENNA rover = roverAntenna;
  char height[32];
  std::snprintf(height, sizeof height, "%.3lf", GetAntennaHeight(&rover));
  CCorvaneMessage point(link_.get());
  point.SetType(0x03);
  point.AppendField(pointName, 50);
  point.AppendField(CString(height), 8);
  point.AppendByte(0x56);
  point.AppendField(pointName, 8);
  point.AppendField(pointCode, 16);
  point.AppendText(pointCode);
  return Send(point);
}

bool CCorvane::EndSurvey() {
  CRtkUse use(this);
  if (!Used(use)) return false;
  CCorvaneMessage end(link_.get());
  end.SetType(0x4D);
  end.AppendByte(0);
  const bool ended = Send(end);
  const bool controls = SendGeneralControls(elevationMask_);
  return ended && controls;
}
