// Making a receiver a base or a rover, the positions and information of bases, and the
// automatic-base and motion settings.

#include <cmath>
#include <numbers>

#include "libs/roverlink/Antennas.h"
#include "libs/roverlink/Connection.h"
#include "libs/roverlink/Corvane.h"
#include "libs/roverlink/CorvaneRules.h"
#include "libs/roverlink/Rs232Device.h"
#include "libs/roverlink/RtkBaseRecords.h"
#include "platform/core/Clock.h"

namespace {

// These sleeps block the calling thread: a successful SetBaseMode spends at least 1500 ms in them,
// 500 after the motion command and 1000 in FinishSetUp.
constexpr DWORD kMotionSettleMs = 500;
constexpr DWORD kSetUpSettleMs = 1000;
constexpr DWORD kSampleMs = 1000;
constexpr DWORD kQueryMs = 1000;
// GetBasePositionFromRover runs this wait and the next one after the other, so a call can last
// over 91 seconds before it gives up.
constexpr uint32_t kCorrectionsWaitMs = 60000;
constexpr uint32_t kBaseInfoWaitMs = 31000;
constexpr int kMinimumSatellites = 4;
constexpr int kAnyBase = -1;  // the base index that lets the rover take corrections from any base

// The antenna record of a base as a rover hears it: the manual antenna measured vertically.
void HeardBaseAntenna(RTK_ANTENNA* antenna, double height) {
  // Must come first, since the fields set below replace what it puts in the record.
  InitAntennaRecord(antenna);
  antenna->characterCode[0] = 0;
  antenna->antennaType = 0;
  antenna->methodIndex = 0;
  antenna->measuredHeight = height;
  antenna->horizontalOffset = kRtkNull;
  antenna->verticalOffset = 0;
}

}  // namespace

// Holds one reference on the current connection. The new one is added before the old one is
// released, so passing the connection already held cannot destroy it in between. Null just drops
// the old one.
void CCorvane::SetCorrectionConnection(CRtkConnection* connection) {
  if (connection != nullptr) connection->AddRef();
  CRtkConnection* old = correctionConnection_;
  correctionConnection_ = connection;
  if (old != nullptr) old->Release();
}

bool CCorvane::SendTrackingCommand(bool glonassOn) {
  CorvaneTrackingInputs in;
  in.correctionClass = page0_.Byte(8);
  in.glonassSupported = glonassSupported_;
  in.glonassOn = glonassOn;
  in.page1Byte8Bit5 = page1_.Bit(8, 5);
  in.page1Byte9Bit5 = page1_.Bit(9, 5);
  in.firmware = firmware_;
  CCorvaneMessage m(link_.get());
  BuildTrackingCommand(m, in);
  if (!Send(m)) return false;
  // Changed only once the send has succeeded, so a refused command leaves the previous setting in
  // place.
  if (glonassSupported_) glonassEnabled_ = glonassOn;
  return true;
}

bool CCorvane::IsModemUp() {
  CCorvaneMessage m(link_.get());
  uint8_t status[5];
  if (!m.ModemStatus(status)) return false;
  // Byte 3 is not looked at: 1, 1, 1, 0, 6 counts as up, while 1, 1, 2, 0, 6 does not. A failed
  // request also reads as down and leaves lastError alone.
  return status[0] != 0 && status[1] != 0 && status[2] == 1 && status[4] == 6;
}

bool CCorvane::ClearPortsForSetUp() {
  // Ports are numbered from 1 and page 0 gives the last one, so that page must have been read
  // before. The first refusal stops the loop, with the earlier ports already changed.
  for (int port = 1; port <= page0_.Byte(7); ++port) {
    CCorvaneMessage m(link_.get());
    BuildPortCommand(m, port, 2, 0, 0, 0, false);
    if (!Send(m)) return false;
  }
  return true;
}

bool CCorvane::SetMotion(bool isStatic) {
  // The motion file is only the fallback for when the record is not accepted.
  if (SetMotionRecord(isStatic)) return true;
  CCorvaneMessage m(link_.get());
  BuildMotionFile(m, isStatic);
  return Send(m);
}

bool CCorvane::SendRoverBaseSelection(const RTK_ANTENNA& antenna, int baseIndex) {
  const int number = AntennaNumberForCode(RecordText(antenna.characterCode, 10));
  // Zero means the code has no antenna number; nothing is sent then, and the receiver keeps its
  // current base selection.
  if (number == 0) {
    lastError = 43;
    return false;
  }
  CCorvaneMessage m(link_.get());
  BuildRoverBaseSelection(m, baseIndex, number);
  return Send(m);
}

// The modem takes precedence: with it up the answer is 2, even if the connection is receiver port
// 3. With it down that connection gives 3, and any other kind, or none, gives 0.
int CCorvane::CorrectionSourcePort(bool modemUp) {
  if (modemUp) return 2;
  if (correctionConnection_ != nullptr && correctionConnection_->GetKind() == kRtkReceiverPort)
    return correctionConnection_->receiverPortNumber;
  return 0;
}

void CCorvane::SendCorrectionSourceIfNeeded() {
  const bool modemUp = IsModemUp();
  const bool network = correctionConnection_ != nullptr && correctionConnection_->networkSolution;
  if (!modemUp && !network) return;
  CCorvaneMessage m(link_.get());
  BuildCorrectionSource(m, CorrectionSourcePort(modemUp));
  // Clearing the flag has an effect later in SetRoverMode, which reads it again when it decides
  // the network setting of the record 40 file.
  if (!Send(m) && correctionConnection_ != nullptr) correctionConnection_->networkSolution = false;
}

bool CCorvane::FinishSetUp() {
  Sleep(kSetUpSettleMs);
  // The result is ignored, so a failure here does not undo a set-up whose commands have already
  // been accepted.
  if (statusThread_) SendOutputSettings();
  modeConfigured_ = true;
  return true;
}

// Checks the receiver and the correction format first, then clears the ports and sends the
// settings in order. A failure after the ports are cleared returns at once with no rollback, so
// the receiver can be left partly set up.
bool CCorvane::SetRoverMode(const RTK_ROVERSETUP& rover) {
  lastError = 1;
  CRtkUse use(this);
  if (!use.Ok()) {
    lastError = 3;
    return false;
  }
  if (page0_.Byte(13) == 0) {
    lastError = 12;
    return false;
  }
  // With no correction connection the rover is set up for CMR+, which takes the base selection
  // path below.
  const int format = correctionConnection_ != nullptr ? correctionConnection_->correctionsType : kRtkCmrPlus;
  if (format < 1 || format > 8 || format == kRtkRtcm20) {
    lastError = 1;
    return false;
  }
  if (format >= 4 && format <= 7 && page0_.Byte(20) == 0) {
    lastError = 2;
    return false;
  }
  if (GetReceiverModeNow() == 0) {
    lastError = 1;
    return false;
  }
  if (!ClearPortsForSetUp()) return false;
  // The && means that tracking is not sent once the general controls fail. An antenna-only call
  // goes on regardless, because it needs just the antenna command.
  const bool controls = SendGeneralControls(elevationMask_) && SendTrackingCommand(glonassEnabled_ && !sbasEnabled_);
  if (!controls && rover.antennaOnly == 0) return false;

  if (rover.antennaOnly != 0) {
    if (!SendAntennaCommand(rover.antenna)) return false;
  } else {
    if (!SetMotion(false)) return false;
    Sleep(kMotionSettleMs);
    if (format >= 3 && format <= 7) {
      // The RTCM command depends on the correction class in page 0. A code of 0 means there is
      // none for this receiver, and the method stops with the ports cleared and the motion already
      // set.
      const int code = RtcmRoverCode(page0_.Byte(8));
      if (code == 0) return false;
      CCorvaneMessage m(link_.get());
      BuildRtcmRover(m, code);
      if (!Send(m)) return false;
      if (correctionConnection_ != nullptr && correctionConnection_->networkSolution) {
        CCorvaneMessage source(link_.get());
        BuildRtcmRoverSource(source, code, CorrectionSourcePort(IsModemUp()));
        if (!Send(source)) return false;
      }
    } else {
      if (!SendRoverBaseSelection(rover.antenna, rover.baseIndex)) return false;
      SendCorrectionSourceIfNeeded();
    }
  }
  if (correctionConnection_ != nullptr) {
    // baseType_ is whatever ReadBaseInfo last learned from a base, so types 254 and 255 turn the
    // network setting on even when the connection's own flag is off.
    const bool network = (correctionConnection_->networkSolution && DoesReceiverSupportOption(1)) ||
                         baseType_ == 254 || baseType_ == 255;
    CCorvaneMessage file(link_.get());
    BuildRecord40File(file, network);
    Send(file);  // a refusal only leaves its error
  }
  // Reached only after the required commands have gone through, so a failed set-up keeps the
  // former rover antenna.
  CopyAntennaRecord(&roverAntenna, rover.antenna);
  return FinishSetUp();
}

bool CCorvane::RestartRoverRtkEngine(const RTK_ANTENNA& antenna) {
  CRtkUse use(this);
  if (!Used(use)) return false;
  // Repeats just the base selection and the correction source. Ports, motion and tracking stay as
  // SetRoverMode left them.
  if (!SendRoverBaseSelection(antenna, kAnyBase)) return false;
  SendCorrectionSourceIfNeeded();
  return true;
}

bool CCorvane::SetBaseMode(const RTK_BASESETUP& base) {
  lastError = 1;
  CRtkUse use(this);
  if (!use.Ok()) {
    lastError = 3;
    return false;
  }
  const int format = base.pellum != 0 ? kRtkPellum : kRtkCmrPlus;
  if (GetReceiverModeNow() == 0) {
    lastError = 1;
    return false;
  }
  if (!ClearPortsForSetUp()) return false;
  // Unlike in SetRoverMode, a failure of these two commands does not stop the set-up.
  SendGeneralControls(elevationMask_);
  SendTrackingCommand(glonassEnabled_ && !sbasEnabled_);
  {
    CCorvaneMessage m(link_.get());
    BuildBasePosition(m, RecordText(base.name, 100), RecordText(base.description, 200), base.latitude,
                      base.longitude, base.height);
    if (!Send(m)) return false;
  }
  if (!SetMotion(true)) return false;
  Sleep(kMotionSettleMs);
  // A local copy, because the height function takes a pointer to a record it may change and base
  // is const.
  RTK_ANTENNA antenna = base.antenna;
  CorvaneBaseSettings in;
  in.format = format;
  in.page1Byte8Bit5 = page1_.Bit(8, 5);
  in.glonassSupported = glonassSupported_;
  // The format above follows the request alone, while this flag also needs receiver option 11.
  in.pellum = base.pellum != 0 && DoesReceiverSupportOption(11);
  in.firmware = firmware_;
  in.correctionClass = page0_.Byte(8);
  in.antennaHeight = GetAntennaHeight(&antenna);
  in.antennaNumber = AntennaNumberForCode(RecordText(base.antenna.characterCode, 10));
  in.transmitOffsetMs = base.transmitOffsetMs;
  in.baseCount = base.baseCount;
  in.baseIndex = base.baseIndex;
  CCorvaneMessage m(link_.get());
  BuildBaseSettings(m, in);
  if (!Send(m)) return false;
  CopyAntennaRecord(&baseAntenna, base.antenna);
  return FinishSetUp();
}

bool CCorvane::SetRtcmDgpsRover() {
  CRtkUse use(this);
  if (!use.Ok()) {
    lastError = 3;
    return false;
  }
  // The connection is dereferenced further down for its port number, so null has to be refused
  // here. This return leaves lastError as it was.
  if (correctionConnection_ == nullptr || correctionConnection_->correctionsType < kRtkRtcm20 ||
      correctionConnection_->correctionsType > kRtkRtcm23)
    return false;
  // Both kinds of input go off on all ports before one is turned on below; in the other order the
  // chosen port would be switched off again.
  TurnOffCMRInputOnAllPorts();
  TurnOffRTCMInputOnAllPorts();
  SendGeneralControls(elevationMask_);
  const int code = RtcmRoverCode(page0_.Byte(8));
  if (code == 0) return false;
  CCorvaneMessage rtcm(link_.get());
  BuildRtcmRover(rtcm, code);
  if (!Send(rtcm)) return false;
  CCorvaneMessage port(link_.get());
  BuildPortCommand(port, correctionConnection_->receiverPortNumber, 1, 5, 0, 0, false);
  // The result is not checked; the tracking command, which turns GLONASS off, decides what the
  // caller gets.
  Send(port);
  return SendTrackingCommand(false);
}

// Averages one position per second, so 10 samples take at least 10 seconds. Any failed sample
// abandons the whole run, and position is written only after the last one. The antenna may be
// null.
bool CCorvane::GetAutoPosForBase(int samples, RTK_ANTENNA* antenna, RTK_BASEPOSITION* position) {
  lastError = 1;
  if (samples < 1) return false;  // nothing to average
  CRtkUse use(this);
  if (!use.Ok()) {
    lastError = 3;
    return false;
  }
  double latitude = 0, longitude = 0, height = 0;
  for (int i = 0; i < samples; ++i) {
    Sleep(kSampleMs);
    CCorvaneMessage m(link_.get());
    if (!m.RequestPosition()) {
      lastError = m.error;
      return false;
    }
    // Makes sure the reply reaches byte 55 before the satellite count is read from it.
    if (!m.Holds(55, 1)) {
      lastError = 7;
      return false;
    }
    if (m.Data()[55] < kMinimumSatellites) {
      lastError = 5;
      return false;
    }
    CorvanePositionReply reply;
    if (!m.DecodePosition(&reply, nullptr)) {
      lastError = 7;
      return false;
    }
    double h = reply.height;
    // Brings the height down from the antenna to the mark: 102.0 with a 2.0 antenna adds 100.0 to
    // the sum. Without a valid antenna height the receiver's height is used as it is.
    if (antenna != nullptr && HasValidAntennaHeight(this, antenna)) h -= GetAntennaHeight(antenna);
    latitude += reply.latitude;
    longitude += reply.longitude;
    height += h;
  }
  position->latitude = latitude / samples;
  position->longitude = longitude / samples;
  position->height = height / samples;
  position->elevationMask = elevationMask_;
  return true;
}

// Waits in two stages, first for testA in the mode reply and then for the base information itself.
// A failed mode request ends the first stage at once, whereas the second simply tries again until
// its time is up.
bool CCorvane::GetBasePositionFromRover(RTK_BASEPOSITION* position, CString* name, CString* code) {
  lastError = 1;
  CRtkUse use(this);
  if (!use.Ok()) {
    lastError = 3;
    return false;
  }
  const uint32_t start = GetTickCount();
  for (;;) {
    CCorvaneMessage m(link_.get());
    CorvaneModeTests tests;
    if (!m.RequestMode(3) || !m.DecodeModeTests(&tests)) {
      lastError = m.error;
      return false;
    }
    if (tests.testA) break;
    // Unsigned subtraction stays right when the tick count wraps: from 4294967000 to 704 gives
    // 1000 ms. The test follows the query, so at least one query is made.
    if (GetTickCount() - start >= kCorrectionsWaitMs) {
      lastError = 10;
      return false;
    }
    Sleep(kQueryMs);
  }
  const uint32_t infoStart = GetTickCount();
  for (;;) {
    CCorvaneMessage m(link_.get());
    CorvaneModeTests tests;
    if (m.RequestMode(3) && m.DecodeModeTests(&tests) && tests.baseInfo) {
      CCorvaneMessage info(link_.get());
      CorvaneBaseReply base;
      if (info.RequestBaseStation()) {
        // A reply that arrives but cannot be decoded is not retried; it leaves the loop and ends
        // in the same error 10 as a timeout.
        if (!info.DecodeBaseStation(&base)) break;
        position->latitude = base.latitude;
        position->longitude = base.longitude;
        // The base's height is at its antenna, so its antenna height is taken off to give the
        // mark.
        position->height = base.height - base.antennaHeight;
        HeardBaseAntenna(&position->antenna, base.antennaHeight);
        position->elevationMask = elevationMask_;
        *name = base.name.IsEmpty() ? base.code : base.name;
        *code = base.code;
        return true;
      }
    }
    if (GetTickCount() - infoStart >= kBaseInfoWaitMs) break;
    Sleep(kQueryMs);
  }
  lastError = 10;
  return false;
}

// Expects the caller to hold the receiver through CRtkUse. Until the name has been checked info is
// untouched, and a base with neither name nor code fails without setting lastError.
bool CCorvane::ReadBaseInfo(RTK_BASEINFO* info) {
  CCorvaneMessage m(link_.get());
  if (!m.RequestBaseStation()) {
    lastError = m.error;
    return false;
  }
  CorvaneBaseReply base;
  if (!m.DecodeBaseStation(&base)) {
    lastError = 7;
    return false;
  }
  const CString name = base.name.IsEmpty() ? base.code : base.name;
  if (name.IsEmpty()) return false;
  info->x = base.x;
  info->y = base.y;
  info->z = base.z;
  info->cartesian = 1;
  // Kept for SetRoverMode; a reply without a type leaves the last known one.
  if (base.hasType) baseType_ = base.type;
  info->flags = base.flags;
  HeardBaseAntenna(&info->antenna, base.antennaHeight);
  info->latitude = base.latitude;
  info->longitude = base.longitude;
  // Only this height is reduced to the mark; x, y and z are copied as received.
  info->height = base.height - base.antennaHeight;
  SetRecordText(info->name, 100, name);
  info->valid = 1;
  return true;
}

bool CCorvane::GetBaseInfoFromRover(RTK_BASEINFO* info) {
  CRtkUse use(this);
  if (!use.Ok()) {
    lastError = 3;
    return false;
  }
  return ReadBaseInfo(info);
}

// Reports each rise of status bit 5 once. Polls that see the bit as 0, 1, 1, 0, 1 return false,
// true, false, false, true, provided a cached position or status is valid.
bool CCorvane::HasNewBaseInfo() {
  {
    // The block ends the lock before the link is used, so the caches are not held during an
    // exchange with the receiver.
    marvek::CriticalSectionLock guard(caches_.lock);
    if (caches_.position.valid == 0 && caches_.status.valid == 0) return false;
  }
  if (!link_->StatusBit5()) {
    newBaseInfoPending_ = false;
    return false;
  }
  if (!newBaseInfoPending_) {
    newBaseInfoPending_ = true;
    return true;
  }
  RTK_BASEINFO scratch{};
  // The bit is still set after it was reported, so the driver reads the information itself and
  // drops the record. The read can still update baseType_.
  GetBaseInfoFromRover(&scratch);
  return false;
}

bool CCorvane::GetMultipleBaseList(RTK_BASELIST* list) {
  CRtkUse use(this);
  if (!use.Ok()) {
    lastError = 3;
    return false;
  }
  CCorvaneMessage m(link_.get());
  if (!m.RequestMode(8)) {
    // An exchange that fails passes on the message's own error, while a reply that cannot be
    // decoded gives 7. The other record reads below keep the same distinction.
    lastError = m.error;
    return false;
  }
  if (!m.DecodeBaseList(list)) {
    lastError = 7;
    return false;
  }
  return true;
}

bool CCorvane::GetSpecifiedBase(const RTK_ROVERSETUP& rover, int index) {
  CRtkUse use(this);
  if (!use.Ok()) {
    lastError = 3;
    return false;
  }
  // Sends a command that makes the rover use this base; no information about the base comes back.
  return SendRoverBaseSelection(rover.antenna, index);
}

bool CCorvane::GetBaseStationInfo(RTK_BASEINFO* info) {
  CRtkUse use(this);
  if (!use.Ok()) {
    lastError = 3;
    return false;
  }
  CCorvaneMessage m(link_.get());
  CorvaneBaseRecord base;
  if (!m.RequestBaseRecord()) {
    lastError = m.error;
    return false;
  }
  if (!m.DecodeBaseRecord(&base)) {
    lastError = 7;
    return false;
  }
  // Fills only these five fields, so flags, antenna and x, y, z keep the caller's values. The
  // height is the one in the record, with no antenna height taken off.
  info->valid = 1;
  SetRecordText(info->name, 100, base.name);
  info->latitude = base.latitude;
  info->longitude = base.longitude;
  info->height = base.height;
  return true;
}

bool CCorvane::GetRtkRtcmAge(double* age) {
  CRtkUse use(this);
  if (!use.Ok()) {
    lastError = 3;
    return false;
  }
  CCorvaneMessage m(link_.get());
  if (!m.RequestPosition()) {
    lastError = m.error;
    return false;
  }
  float value = 0;
  // The age counts only if bit 0 of the first byte is set: 5 passes, 4 does not. Either failure
  // leaves both age and lastError unchanged.
  if ((m.ByteOr0(0) & 1) == 0 || !m.ReadFloat(51, &value)) return false;
  *age = value;
  return true;
}

bool CCorvane::SetAutoBaseFlag(bool on) {
  CRtkUse use(this);
  if (!use.Ok()) {
    lastError = 3;
    return false;
  }
  CCorvaneMessage m(link_.get());
  // Written as a file, but read back by GetAutoBaseFlag from record 38.
  BuildAutoBaseFile(m, on);
  return Send(m);
}

bool CCorvane::GetAutoBaseFlag(bool* on) {
  CRtkUse use(this);
  if (!use.Ok()) {
    lastError = 3;
    return false;
  }
  CCorvaneMessage m(link_.get());
  if (!m.RequestRecord(38)) {
    lastError = m.error;
    return false;
  }
  if (!m.DecodeAutoBaseFlag(on)) {
    lastError = 7;
    return false;
  }
  return true;
}

bool CCorvane::SetReceiverMotion(bool isStatic) {
  CRtkUse use(this);
  if (!use.Ok()) {
    lastError = 3;
    return false;
  }
  CCorvaneMessage m(link_.get());
  // Goes straight to the file, without the record that SetMotion tries first.
  BuildMotionFile(m, isStatic);
  return Send(m);
}
