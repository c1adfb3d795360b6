#pragma once
// The driver of the maker's binary-protocol receivers: identification and option pages at open,
// the command conventions (use, error 3, the message's error copied to the last error) and the
// configuration commands that the open itself needs.

#include <atomic>
#include <cstdint>
#include <memory>

#include "libs/roverlink/CorvaneMessage.h"
#include "libs/roverlink/RtkReceiver.h"
#include "libs/roverlink/RtkRecords.h"
#include "platform/core/Sync.h"

class CRs232Device;
class CRtkConnection;
struct RTK_ROVERSETUP;
struct RTK_BASESETUP;
struct RTK_BASEPOSITION;
struct RTK_BASEINFO;

namespace marvek {
class Thread;
}

// The records the receiver keeps for the field program, all read and written under `lock`: the
// report stream (reader thread), the status thread and the copy-out share them.
struct CorvaneCaches {
  marvek::CriticalSection lock;
  RTK_POSITION position{};
  RTK_RECEIVERSTATUS status{};
  RTK_SATINFO satellites{};
  RTK_SATINFO sbas{};  // SBAS satellites (receiver numbers 33 to 49)
  // The report stream's roving indicator: cleared while the receiver reports a static solution.
  bool roving = true;
};

class CCorvane : public CRtkReceiver {
 public:
  CCorvane();
  ~CCorvane() override;

  bool OpenPort() override;
  bool ClosePort() override;
  // Identifies the receiver and reads its option pages; false when `cancel` is signalled.
  bool Open(HANDLE cancel);

  int GetModelCode() const { return modelCode_; }
  int GetModelClass() const;
  bool DoesReceiverSupportOption(int option) const;
  int GetPositionDataRate() const;
  bool SupportsGlonass() const { return glonassSupported_; }
  bool HasInternalRadio() const { return page0_.Bit(45, 1); }
  bool SupportsWAAS() const { return page0_.Bit(48, 2); }
  bool SupportsArvelo() const { return page1_.Bit(8, 6); }
  bool TrackGlonass(bool on);
  bool PowerOffReceiver();
  bool GetSoftPanelImage(uint8_t image[160], uint8_t* status);
  bool SendSoftPanelButtonPress(uint8_t key);

  // ---- antennas ----
  CString GetMeasureMethodName(int antennaType, int index) override;
  bool GetAntennaParameters(RTK_ANTENNA* record);
  bool FindAntennaFromName(const CString& name, RTK_ANTENNA* record);
  // Traced; error 20 when the record gives no valid vertical height.
  bool SetRoverAntenna(const RTK_ANTENNA& record) override;
  // The antenna command (none for model group A), under use.
  bool SetReceiverAntenna(const RTK_ANTENNA& record);
  CString GetAntennaName(int antennaType);

  // ---- positions, status and satellites ----
  // The copy-out: from the caches for the kinds named by the background-update flags, else one
  // poll. Satellites 33 to 49 (SBAS) come out numbered 120 to 136.
  bool ReturnGpsPosition(RTK_POSITION* position);
  bool ReturnReceiverStatus(RTK_RECEIVERSTATUS* status);
  bool ReturnSatInfo(RTK_SATINFO* list);
  // One exchange each, under use (error 3 and the lock-failed flag when the port cannot be had).
  bool PollPosition(RTK_POSITION* position);
  bool PollStatus(RTK_RECEIVERSTATUS* status);
  bool PollSatellites(RTK_SATINFO* list);
  // Background updates: the status thread keeps the caches fresh, notices a receiver that stops
  // answering (caches invalid, port released) and brings it back when it answers again.
  bool IsAsyncUpdateRunning() { return asyncFlags_ != 0; }
  bool StartAsyncUpdate(int flags);
  bool StopAsyncUpdate();
  void PauseStatusPolling(bool paused) { statusPaused_ = paused; }
  bool IsReceiverLost() const { return receiverLost_; }
  CorvaneCaches& Caches() { return caches_; }
  int AsyncFlags() const { return asyncFlags_; }
  bool IsSbasEnabled() const { return sbasEnabled_; }
  void SetSbasEnabled(bool on) { sbasEnabled_ = on; }

  // ---- base and rover set-up ----
  bool SetRoverMode(const RTK_ROVERSETUP& rover);
  bool SetBaseMode(const RTK_BASESETUP& base);
  bool RestartRoverRtkEngine();
  bool SetRtcmDgpsRover();
  // Averages `samples` positions one second apart (error 5 below 4 satellites).
  bool GetAutoPosForBase(int samples, RTK_ANTENNA* antenna, RTK_BASEPOSITION* position);
  // Waits up to 60 s for corrections, then up to 31 s for the base information (error 10).
  bool GetBasePositionFromRover(RTK_BASEPOSITION* position, CString* name, CString* code);
  bool GetBaseInfoFromRover(RTK_BASEINFO* info);
  // True once per appearance of base information in the report stream.
  bool HasNewBaseInfo();
  bool GetMultipleBaseList(RTK_BASELIST* list);
  bool GetSpecifiedBase(const RTK_ROVERSETUP& rover, int index);
  bool GetBaseStationInfo(RTK_BASEINFO* info);
  bool GetRtkRtcmAge(double* age);
  bool SetAutoBaseFlag(bool on);
  bool GetAutoBaseFlag(bool* on);
  bool SetReceiverMotion(bool isStatic);
  // The receiver's own internet modem is connected (its status values 1 and 2 nonzero, 3 equal
  // to 1 and 5 equal to 6); a failed status request counts as not up. Needs an open port.
  bool IsModemUp();
  // The incoming correction stream's connection (counted), or null.
  void SetCorrectionConnection(CRtkConnection* connection);
  CRtkConnection* CorrectionConnection() const { return correctionConnection_; }
  bool ModeConfigured() const { return modeConfigured_; }
  int BaseType() const { return baseType_; }

  // Output rate for the field program (no use taken: the port must be open).
  bool SetOutputTo1Hz();
  bool RestoreOutputRate();
  bool TurnOffOutputOnAllPorts();
  bool TurnOffCMRInputOnAllPorts();
  bool TurnOffRTCMInputOnAllPorts();
  // 1 base active, 2 the mode test of sub-code 3, 3 otherwise; 0 when a query fails.
  int GetReceiverModeNow();
  int GetReceiverMode();
  bool ChangeElevationMask(int mask);
  // Writes record 23 with the static flag unless the receiver already holds it.
  bool SetMotionRecord(bool isStatic);
  int ElevationMask() const { return elevationMask_; }

  const CString& SerialNumber() const { return serial_; }
  const CString& Firmware() const { return firmware_; }
  const CString& ModelName() const { return modelName_; }
  int LibraryPortNumber() const { return libraryPort_; }
  int RateCode() const { return rateCode_; }
  int GpsUtcOffset() const { return gpsUtcOffset_; }
  bool Version3() const { return version3_; }
  CRs232Device& Link() { return *link_; }

 private:
  // Sends `m` and waits for the acknowledgement; the message's error becomes the last error.
  bool Send(CCorvaneMessage& m);
  bool SwitchOffOutput(int port);
  bool Version3StartUp();
  bool SendGeneralControls(int mask);
  bool SendOutputSettings();
  bool SwitchPorts(int action, int protocol, int setting, int option, bool port4);

  // The antenna command for the record's character code; sends nothing for model group A.
  bool SendAntennaCommand(const RTK_ANTENNA& record);
  // The tracking command with the correction class and the wish for GLONASS, under the caller's
  // use.
  bool SendTrackingCommand(bool glonassOn);

  std::unique_ptr<CRs232Device> link_;  // a CCorvaneRs232Device
  int modelCode_ = 0;
  bool glonassSupported_ = false;
  bool glonassEnabled_ = false;
  bool version3_ = false;
  int libraryPort_ = -1;
  int rateCode_ = 2;
  int savedRateCode_ = 2;
  int gpsUtcOffset_ = 0;
  int elevationMask_ = 10;
  CString serial_;
  CString firmware_;
  CString modelName_;
  COptionsMsg page0_;
  CExtOptionsPage1Msg page1_;
  CExtOptionsPage2Msg page2_;

  // ---- caches and background updates ----
  // The R fields of a status refresh, gathered without the cache lock.
  struct StatusRefresh;
  bool RunStatusRefresh();
  bool ReadStatusRefresh(StatusRefresh* out);
  // The receiver mode from a sub-code-3 reply (asking sub-code 2 when needed); 0 on failure.
  int ModeFromTests(const CorvaneModeTests& tests);
  // One step of the correction age into `status`.
  void CorrectionAgeStep(bool correctionsArriving, RTK_RECEIVERSTATUS* status);
  bool ReadSbasList(RTK_SATINFO* list);
  // Satellites into the cache and the output settings: after taking the receiver into use.
  void RefillAfterUse();
  void StatusThread();
  void StopStatusThread();
  void InvalidateCaches();

  // Set-up steps shared by the base and rover sequences.
  bool ClearPortsForSetUp();
  bool SetMotion(bool isStatic);
  bool SendRoverBaseSelection(const RTK_ANTENNA& antenna, int baseIndex);
  // The correction-source command when the modem is up or the stream is a network solution; a
  // refusal clears the stream's network flag and is not a failure.
  void SendCorrectionSourceIfNeeded();
  int CorrectionSourcePort(bool modemUp);
  bool ReadBaseInfo(RTK_BASEINFO* info);
  bool FinishSetUp();

  CorvaneCaches caches_;
  CRtkConnection* correctionConnection_ = nullptr;  // counted
  bool modeConfigured_ = false;
  int baseType_ = 0;
  bool newBaseInfoPending_ = true;
  int roverBaseIndex_ = -1;
  std::atomic<int> asyncFlags_{0};
  bool sbasEnabled_ = false;
  bool arveloEnabled_ = false;
  std::atomic<bool> statusPaused_{false};
  std::atomic<bool> receiverLost_{false};
  bool threadHoldsUse_ = false;  // the status thread's use of the receiver
  bool latencyClockRunning_ = false;
  uint32_t latencyClockStart_ = 0;
  uint32_t lastRefreshTick_ = 0;
  bool refreshedOnce_ = false;
  marvek::Event readyEvent_{marvek::EventReset::Manual};
  marvek::Event stopEvent_{marvek::EventReset::Manual};
  std::unique_ptr<marvek::Thread> statusThread_;
};
