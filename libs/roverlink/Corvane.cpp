/*
 * Opens and identifies a receiver, then sends it configuration commands over one shared link. Open
 * fills the state the later commands build on: model code, library port, option pages, firmware
 * text and rate code. Public commands mostly take a CRtkUse, build a CCorvaneMessage and pass it
 * to Send, which copies a failure's error to lastError. The private senders and the output rate
 * methods take no use themselves, so their caller must already have the port open.
 */
#include "libs/roverlink/Corvane.h"

#include <cmath>

#include "libs/roverlink/ConnectionKinds.h"
#include "libs/roverlink/CorvaneRules.h"
#include "libs/roverlink/CorvaneRs232Device.h"
#include "libs/roverlink/Rs232Device.h"
#include "libs/roverlink/StreamBuffer.h"
#include "libs/roverlink/TraceLog.h"
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"

// The pages receive link_.get(), so link_ must stay declared before them in the class: members are
// initialised in declaration order, not in the order written here.
CCorvane::CCorvane()
    : link_(std::make_unique<CCorvaneRs232Device>(this)),
      page0_(link_.get()),
      page1_(link_.get()),
      page2_(link_.get()) {}

CCorvane::~CCorvane() {
  // Background work ends before the uses are counted, so that a use held by the status or
  // forwarding thread is not reported as left over by a caller.
  StopStatusThread();
  SetRoverIncomingCorrectionStream(nullptr);
  const int left = UseCount();
  if (left != 0) {
    TraceLog(u"Someone left %i lock counts on the communications port...\n", left);
    ForceClose();
  }
  link_->StopReader();
  link_->SetLinkConnection(nullptr);
}

bool CCorvane::OpenPort() {
  CRtkConnection* c = GetConnection();
  if (c == nullptr) return false;
  // The link gets its connection before the reader starts, and the reader starts only on an open
  // connection; ClosePort undoes this in reverse.
  link_->SetLinkConnection(c);
  if (!c->Open()) return false;
  return link_->StartReader();
}

bool CCorvane::ClosePort() {
  link_->StopReader();
  link_->SetLinkConnection(nullptr);
  return GetConnection() != nullptr && GetConnection()->Close();
}

bool CCorvane::Send(CCorvaneMessage& m) {
  // Success leaves lastError untouched, so it may still hold an older error; only the return value
  // tells whether this message succeeded.
  if (m.Send()) return true;
  lastError = m.error;
  return false;
}

bool CCorvane::SwitchOffOutput(int port) {
  CCorvaneMessage m(link_.get());
  BuildPortOutputOff(m, port);
  return Send(m);
}

namespace {

bool Cancelled(HANDLE cancel) { return cancel != nullptr && marvek::IsSignaled(cancel); }

// Only a COM connection can send a break; the negotiation runs on the first two ports.
bool ComPortBelow3(CRtkConnection* c) {
  if (c == nullptr || !c->CanSendBreak()) return false;
  // IRtkSerialSettings is not a base of CRtkConnection, so this cast looks across the object's
  // actual class and gives null for connections without serial settings. Port 2 passes the test,
  // port 3 does not.
  auto* serial = dynamic_cast<IRtkSerialSettings*>(c);
  return serial != nullptr && serial->GetSerialPortNumber() < 3;
}

void CopyText(char16_t (&to)[100], const CString& from) {
  // Leaves room for the terminator: a 120-unit text is cut to units 0 to 98, with the zero at
  // index 99.
  const int n = from.GetLength() < 99 ? from.GetLength() : 99;
  for (int i = 0; i < n; ++i) to[i] = from[i];
  to[n] = 0;
}

}  // namespace

bool CCorvane::Open(HANDLE cancel) {
  if (Cancelled(cancel)) return false;
  // A failed negotiation does not end Open; it records error 34, and the identity query below
  // decides whether the receiver answers.
  if (ComPortBelow3(GetConnection()) && !NegotiatePortSpeed(cancel)) lastError = 34;
  if (Cancelled(cancel)) return false;
  CRtkUse use(this);
  if (!Used(use)) return false;
  CCorvaneMessage id(link_.get());
  if (!id.QueryIdentity()) return false;  // an unknown model leaves the last error as it is
  modelCode_ = id.ModelCode();
  modelName_.Format(u"Corvane %s", ::ModelName(modelCode_));
  modelName_.TrimRight();

  {
    COptionsMsg own(link_.get());
    // -1 marks an unknown library port, for which no output is switched off here.
    libraryPort_ = own.Request() ? LibraryPort(own) : -1;
    if (libraryPort_ > 0) SwitchOffOutput(libraryPort_);
  }
  // Cleared first so that a page kept from an earlier Open cannot count as valid when this
  // receiver skips it. Each break also skips the pages after it: without page 1, page 2 is not
  // requested.
  page0_.valid = page1_.valid = page2_.valid = false;
  for (COptionsBaseMsg* page : {static_cast<COptionsBaseMsg*>(&page0_), static_cast<COptionsBaseMsg*>(&page1_),
                                static_cast<COptionsBaseMsg*>(&page2_)}) {
    if (page == &page1_ && !page0_.Bit(48, 7)) break;
    if (page == &page2_ && !(page1_.valid && page1_.Byte(1) > 1)) break;
    if (!page->Request()) {
      lastError = page->message.error;
      return false;
    }
  }
  for (int port = 1; port <= page0_.Byte(7); ++port) SwitchOffOutput(port);
  if (Cancelled(cancel)) return false;
  if (modelCode_ == 2) {
    CCorvaneMessage m(link_.get());
    BuildPortCommand(m, libraryPort_, 0, 0, 0, 0, false);
    Send(m);
  }
  serial_ = id.SerialNumber();
  firmware_ = id.FirmwareText();
  if (firmware_.Trim().IsEmpty()) {
    lastError = 31;
    return false;
  }
  version3_ = FirmwareAtLeast(firmware_, CString(u"00300"), modelCode_);
  CorvaneOptionPages pages{&page0_, &page1_, &page2_, modelCode_, firmware_};
  // Both codes start equal, so RestoreOutputRate does nothing until SetOutputTo1Hz has changed the
  // rate.
  rateCode_ = savedRateCode_ = RateCodeAtOpen(pages);
  CCorvaneMessage utc(link_.get());
  if (!utc.RequestGpsUtcOffset() || !utc.DecodeGpsUtcOffset(&gpsUtcOffset_)) {
    lastError = utc.error;
    return false;
  }
  // Set only once every required query has succeeded. The steps below are optional: their results
  // do not change what Open returns.
  readyEvent_.Set();
  // Must precede TrackGlonass, which returns at once while this flag is false.
  glonassSupported_ = page1_.Bit(15, 0);
  pellumSupported_ = DoesReceiverSupportOption(11);
  arveloEnabled_ = SupportsArvelo() && IsArveloEnabled();
  sbasEnabled_ = SupportsWAAS() && IsWAASEnabled();
  TrackGlonass(glonassSupported_);
  if (version3_) Version3StartUp();
  return true;
}

bool CCorvane::GetReceiverInfo(RTK_RECEIVERINFO* info) {
  if (info == nullptr) return false;
  CopyText(info->serialNumber, serial_);
  CopyText(info->firmware, firmware_);
  CopyText(info->modelName, modelName_);
  return true;
}

int CCorvane::GetModelClass() { return ModelClass(modelCode_); }

bool CCorvane::DoesReceiverSupportOption(int option) {
  return SupportsOption(CorvaneOptionPages{&page0_, &page1_, &page2_, modelCode_, firmware_}, option);
}

int CCorvane::GetPositionDataRate() { return RatePeriodMs(rateCode_); }

int CCorvane::GetMemoryUsed(int64_t* usedBytes) const {
  const int free = page0_.MemoryFree();
  // A free share above 100 % is a malformed reply: no memory counts as used.
  *usedBytes = free > 100 ? 0 : std::llround(page0_.MemoryUsedBytes(modelCode_));
  return free;
}

bool CCorvane::TrackGlonass(bool on) {
  if (!glonassSupported_) return false;
  lastError = 1;
  CRtkUse use(this);
  if (!Used(use)) return false;
  return SendTrackingCommand(on);
}

bool CCorvane::Version3StartUp() {
  CRtkUse use(this);
  if (!Used(use)) return false;
  CCorvaneMessage m(link_.get());
  m.BuildRecordRead(1);
  if (!m.Request(0x64)) {
    lastError = m.error;
    return false;
  }
  // The record occupies bytes 9 to 16 of the reply, so all eight must be present before the copy.
  if (!m.Holds(9, 8)) {  // a reply without record 1
    lastError = kMsgBadReply;
    return false;
  }
  uint8_t record[8];
  for (int i = 0; i < 8; ++i) record[i] = m.Data()[9 + i];
  // A nonzero byte 5 means there is nothing to change, which spares the receiver a write.
  if (record[5] != 0) return true;
  record[5] = 1;
  CCorvaneMessage file(link_.get());
  file.SetType(0x64);
  // Nine bytes precede the record, matching its offset in the reply: five zeros, then 1, 0, record
  // number 1 and length 8.
  file.AppendZeros(5);
  file.AppendByte(1);
  file.AppendByte(0);
  file.AppendByte(1);
  file.AppendByte(8);
  file.AppendBytes(record, 8);
  return Send(file);
}

bool CCorvane::PowerOffReceiver() {
  CRtkUse use(this);
  if (!Used(use)) return false;
  CCorvaneMessage m(link_.get());
  BuildPowerOff(m);
  return Send(m);
}

bool CCorvane::GetSoftPanelImage(uint8_t* image, uint8_t* status) {
  CRtkUse use(this);
  if (!Used(use)) return false;
  CCorvaneMessage m(link_.get());
  if (image == nullptr) return false;
  if (m.RequestPanelImage() && m.DecodePanelImage(image, status)) return true;
  lastError = m.error;
  return false;
}

bool CCorvane::SendSoftPanelButtonPress(uint8_t key) {
  CRtkUse use(this);
  if (!Used(use)) return false;
  CCorvaneMessage m(link_.get());
  m.SetType(0x81);
  m.AppendByte(key);
  return Send(m);
}

// ---- configuration commands --------------------------------------------------------------------

bool CCorvane::SendGeneralControls(int mask) {
  CCorvaneMessage m(link_.get());
  // The command carries both the rate and the mask, so changing one means sending the current
  // value of the other.
  BuildGeneralControls(m, RatePeriodMs(rateCode_), mask);
  return Send(m);
}

bool CCorvane::SendOutputSettings() {
  CCorvaneMessage m(link_.get());
  BuildOutputSettings(m, libraryPort_, version3_, rateCode_);
  return Send(m);
}

bool CCorvane::SetOutputTo1Hz() {
  // Returning here also protects savedRateCode_: a second call would otherwise overwrite the saved
  // rate with 3. From code 2, the first call saves 2 and sets 3, and RestoreOutputRate brings back
  // 2.
  if (rateCode_ == 3) return true;
  TraceLog(u"Setting the receiver to 1Hz mode....\n");
  savedRateCode_ = rateCode_;
  rateCode_ = 3;
  return SwitchOffOutput(libraryPort_) && SendGeneralControls(elevationMask_) && SendOutputSettings();
}

bool CCorvane::RestoreOutputRate() {
  if (rateCode_ == savedRateCode_) return true;
  TraceLog(u"Restore receiver output rate to 10 hz...\n");
  rateCode_ = savedRateCode_;
  return SwitchOffOutput(libraryPort_) && SendGeneralControls(elevationMask_) && SendOutputSettings();
}

bool CCorvane::SwitchPorts(int action, int protocol, int setting, int option, bool port4) {
  CRtkUse use(this);
  if (!Used(use)) return false;
  const int ports = page0_.Byte(7);
  // Stops at the first port that fails; ports already switched stay switched.
  for (int port = 1; port <= ports; ++port) {
    CCorvaneMessage m(link_.get());
    BuildPortCommand(m, port, action, protocol, setting, option, false);
    if (!Send(m)) return false;
  }
  if (port4 && HasInternalRadio()) {
    CCorvaneMessage m(link_.get());
    BuildPortCommand(m, 4, action, protocol, setting, option, false);
    if (!Send(m)) return false;
  }
  return true;
}

bool CCorvane::TurnOffOutputOnAllPorts() {
  if (!SwitchPorts(2, 22, 1, 0, false)) return false;
  // Switching off every port also silences the library's own reports, so they are requested again
  // while background updates depend on them.
  return !IsAsyncUpdateRunning() || SendOutputSettings();
}

bool CCorvane::ResendOutputSettings() { return IsAsyncUpdateRunning() && SendOutputSettings(); }

bool CCorvane::TurnOffCMRInputOnAllPorts() { return SwitchPorts(0, 23, 1, 1, true); }

bool CCorvane::TurnOffRTCMInputOnAllPorts() {
  if (!SwitchPorts(0, 5, 0, 0, true)) return false;
  // SwitchPorts has given up its own use by now, so the tracking command needs a new one.
  CRtkUse use(this);
  if (!Used(use)) return false;
  return SendTrackingCommand(glonassEnabled_);
}

int CCorvane::GetReceiverModeNow() {
  CCorvaneMessage m(link_.get());
  CorvaneModeTests tests;
  // Sub-code 3 is asked first because testA settles mode 2 without a second exchange. The 0
  // returned on failure is distinct from the real modes 1 to 3.
  if (!m.RequestMode(3) || !m.DecodeModeTests(&tests)) {
    lastError = m.error;
    return 0;
  }
  if (tests.testA) return 2;
  bool active = false;
  if (!m.RequestMode(2) || !m.DecodeBaseModeActive(&active)) {
    lastError = m.error;
    return 0;
  }
  return active ? 1 : 3;
}

int CCorvane::GetReceiverMode() {
  CRtkUse use(this);
  if (!Used(use)) return 0;
  return GetReceiverModeNow();
}

bool CCorvane::ChangeElevationMask(int mask) {
  CRtkUse use(this);
  if (!Used(use)) return false;
  if (!SendGeneralControls(mask)) return false;
  // Stored only after the command succeeded, so later rate changes do not resend a mask that
  // failed.
  elevationMask_ = mask;
  return true;
}

bool CCorvane::SetMotionRecord(bool isStatic) {
  CRtkUse use(this);
  if (!Used(use)) return false;
  CCorvaneMessage read(link_.get());
  uint8_t record[4];
  if (!read.RequestRecord(0x17) || !read.DecodeRecord23(record)) {
    lastError = read.error;
    return false;
  }
  const uint8_t wanted = isStatic ? 1 : 0;
  if (record[3] == wanted) return true;
  CCorvaneMessage file(link_.get());
  file.SetType(0x64);
  file.AppendZeros(5);
  file.AppendByte(1);
  file.AppendByte(0);
  file.AppendByte(23);
  // Length 4 covers the three bytes sent back as read plus the new flag.
  file.AppendByte(4);
  file.AppendBytes(record, 3);
  file.AppendByte(wanted);
  return Send(file);
}

// The leading :: selects the free function; without it the member would call itself without end.
// The same holds for MakeValidSiteId.
bool CCorvane::CheckValidSiteId(const CString& text) { return ::CheckValidSiteId(text); }

CString CCorvane::MakeValidSiteId(const CString& text) { return ::MakeValidSiteId(text); }
