#pragma once
// The driver of the maker's binary-protocol receivers: identification and option pages at open
// with the port-speed negotiation, the command conventions (use, error 3, the message's error
// copied to the last error) and the configuration commands.

#include <atomic>
#include <cstdint>
#include <memory>

#include "libs/roverlink/CorvaneMessage.h"
#include "libs/roverlink/RtkReceiver.h"
#include "libs/roverlink/RtkRecords.h"
#include "platform/core/Sync.h"

class CRs232Device;
class CRtkConnection;
class CRtkRadio;
struct RTK_BTDEVICELIST;
class CStreamBuffer;
struct RTK_ROVERSETUP;
struct RTK_BASESETUP;
struct RTK_BASEPOSITION;
struct RTK_BASEINFO;
struct RTK_INTERNETSETTINGS;
struct RTK_NTRIPSETTINGS;
struct RTK_NTRIPCASTERSETTINGS;
struct RTK_STREAMINFO;
struct RTK_ZORLSTATUS;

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
  RTK_ARVELOSV arvelo{};  // the satellite correction service, while it is enabled
  // The report stream's roving indicator: cleared while the receiver reports a static solution.
  bool roving = true;
};

// What the receiver answers to a BREAK about the port at the other end of the link.
struct CorvaneBreakReply {
  int port = 0;
  int baudRate = 0;
  int parity = 0;
  bool cannotChange = false;  // the port's settings are fixed
  int modelCode = -1;         // a model code that corrects the identification's, or -1
};
// Decodes the 0x6E reply to a BREAK: the port settings text in the driver's form, optionally
// followed by a field "1" when the port's settings cannot be changed and a field with the
// 8-character model name of the receiver.
bool DecodeBreakReply(CCorvaneMessage& reply, CorvaneBreakReply* out);

// The logging survey record of rtkStartSurvey.
struct RTK_SURVEYINFO {
  char16_t sessionName[10];  // zero-terminated
  int16_t interval;          // seconds
  char16_t pointName[16];    // zero-terminated unless all 16 units are used
  const char16_t* pointCode; // zero-terminated
};

class CCorvane : public CRtkReceiver {
 public:
  static constexpr uint32_t kReadyProbeMs = 10000;  // probes at the end of the negotiation

  CCorvane();
  ~CCorvane() override;

  // ---- the receiver interface ----
  bool ResendOutputSettings() override;
  void SetModelCode(int code) override { modelCode_ = code; }
  int GetModelCode() override { return modelCode_; }
  bool SupportsRtkBaseMode() override { return true; }
  bool Open(HANDLE cancel) override;
  bool GetReceiverInfo(RTK_RECEIVERINFO* info) override;
  int GetModelClass() override;
  bool DoesReceiverSupportOption(int option) override;
  int GetValueForKind(int kind) override { return kind == 3 || kind == 4 ? 350 : 0; }
  bool OpenPort() override;
  bool ClosePort() override;
  bool FurtherQuery37() override { return true; }
  bool FurtherQuery38() override { return true; }
  bool Probe(int, int) override { return true; }
  bool EnableAllSv() override;
  bool EnableSv(int prn) override;
  bool DisableSv(int prn) override;
  bool SupportsGlonass() override { return glonassSupported_; }
  bool EnableGlonassSvs() override;
  bool DisableGlonassSvs() override;
  bool AreGlonassSvsEnabled() override { return glonassEnabled_; }
  bool TrackGlonass(bool on) override;
  bool HasInternalRadio() override { return page0_.Bit(45, 1); }
  bool SupportsArvelo() override { return page1_.Bit(8, 6); }
  int GetPositionDataRate() override;
  // Sent without taking a use: the port must be open.
  bool SetStaticOrRoving(bool roving) override;
  bool CheckValidSiteId(const CString& text) override;
  CString MakeValidSiteId(const CString& text) override;
  bool CheckValidDescription(const CString&) override { return true; }
  bool SupportsWAAS() override { return page0_.Bit(48, 2); }
  // Option tests on the extended page 1 read at open.
  bool SupportsDgpsInput() const { return page1_.Bit(8, 4); }
  bool SupportsRtcmInput() const { return page1_.Bit(11, 2); }
  bool NoStaticCmrOutputEnabled() const { return page1_.Bit(15, 6); }
  // From the options reply read at open: the percentage of free memory, and the used memory in
  // bytes into `usedBytes` (0 when the held reply is not an options reply).
  int GetMemoryUsed(int64_t* usedBytes) const;
  bool PowerOffReceiver() override;
  bool GetSoftPanelImage(uint8_t* image, uint8_t* status) override;
  bool SendSoftPanelButtonPress(uint8_t key) override;
  bool FurtherQuery83() override { return true; }

  // ---- the receiver's ports, its internal radio and its Bluetooth ----
  bool SetReceiverPortSettings(CRtkCorvanePortConnection* port, bool flowControl) override;
  // Holds a use of the receiver from here to ClosePassThrough.
  bool OpenPassThrough(CRtkCorvanePortConnection* port) override;
  bool ClosePassThrough(CRtkCorvanePortConnection* port) override;
  bool FillInternalRadioBaseModeList(IRtkTextList* list, int* currentMode) override;
  bool SetInternalRadioBaseMode(int mode) override;
  bool GetInternalRadioBaseMode(int* mode) override;
  bool GetInternalRadioPortSettings(int* baudRate, int* parity) override;
  int MapInternalRadioBaseModeIndex(int mode, bool toRadio) override;
  bool SetInternalRadioChannel(int channel) override;
  bool GetInternalRadioChannel(int* channel) override;
  // The receiver's ports in the order of its model group, skipping the library's own; each
  // connection comes with one reference for the caller, null at the end. Mode 3 asks for the
  // port of a phone.
  CRtkCorvanePortConnection* GetFirstReceiverConnection(int mode, int* port);
  CRtkCorvanePortConnection* GetNextReceiverConnection(int* port);
  // The radio on port 4, counted, or null.
  CRtkRadio* GetInternalRadio();
  // rtkSetReceiverRadioPortBaudRate: the port-settings command (with its retry, parity none) for
  // the connection's port under use; the connection keeps the rate when it was acknowledged.
  bool SetReceiverRadioPortBaudRate(CRtkCorvanePortConnection* port, int baudRate);
  // At most 50 devices are kept; further ones are dropped.
  bool ScanForBtDevices(RTK_BTDEVICELIST* list);
  CRtkCorvanePortConnection* ConnectToBtDevice(bool keepRegistration, const uint8_t address[6],
                                               const CString& passkey);
  CRtkRadio* CheckConnectedBtPortsForRadio(bool keepRegistration);

  // ---- antennas ----
  CString GetMeasureMethodName(int antennaType, int index) override;
  bool GetAntennaParameters(RTK_ANTENNA* record) override;
  bool FindAntennaFromName(const CString& name, RTK_ANTENNA* record) override;
  // Traced; error 20 when the record gives no valid vertical height.
  bool SetRoverAntenna(const RTK_ANTENNA& record) override;
  // The antenna command (none for model group A), under use.
  bool SetReceiverAntenna(const RTK_ANTENNA& record) override;
  CString GetAntennaName(int antennaType) override;

  // ---- positions, status and satellites ----
  // The copy-out: from the caches for the kinds named by the background-update flags, else one
  // poll. Satellites 33 to 49 (SBAS) come out numbered 120 to 136.
  bool ReturnGpsPosition(RTK_POSITION* position) override;
  bool ReturnReceiverStatus(RTK_RECEIVERSTATUS* status) override;
  bool ReturnSatInfo(RTK_SATINFO* list) override;
  // One exchange each, under use (error 3 and the lock-failed flag when the port cannot be had).
  bool PollPosition(RTK_POSITION* position) override;
  bool PollStatus(RTK_RECEIVERSTATUS* status) override;
  bool PollSatellites(RTK_SATINFO* list) override;
  // Background updates: the status thread keeps the caches fresh, notices a receiver that stops
  // answering (caches invalid, port released) and brings it back when it answers again.
  bool IsAsyncUpdateRunning() override { return asyncFlags_ != 0; }
  bool StartAsyncUpdate(int flags) override;
  bool StopAsyncUpdate() override;
  void PauseStatusPolling(bool paused) { statusPaused_ = paused; }
  bool IsReceiverLost() const { return receiverLost_; }
  CorvaneCaches& Caches() { return caches_; }
  int AsyncFlags() const { return asyncFlags_; }
  bool IsSbasEnabled() const { return sbasEnabled_; }
  void SetSbasEnabled(bool on) { sbasEnabled_ = on; }

  // ---- satellite correction services ----
  bool EnableArvelo(bool on);
  bool IsArveloEnabled();
  bool IsArveloFlagSet() const { return arveloEnabled_; }
  // From the cache when background updates include positions (flag bit 0), else asked.
  bool GetArveloSv(RTK_ARVELOSV* record) override;
  bool GetArveloEngineStatus(CorvaneArveloEngine* engine);
  // Engine operations refused (false, nothing sent) by firmware from 00100 up to below 00320.
  // The seeding position and datum offset: three reals, then three values (u, v, w).
  bool SetArveloSeedingPosition(double x, double y, double z, double u, double v, double w);
  bool SetArveloDatumOffset(double x, double y, double z, double u, double v, double w) override;
  bool SetArveloAutoSeeding(bool on);
  bool SetArveloDynamicSeeding(bool on);
  bool GetArveloLastKnownPosition(CorvaneArveloPosition* position);
  bool SetReceiverPrecisionThresholds(double horizontal, double vertical);
  bool StartArveloWDRP();
  bool EnableWAAS(bool on) override;
  bool IsWAASEnabled() override;

  // ---- base and rover set-up ----
  bool SetRoverMode(const RTK_ROVERSETUP& rover);
  bool SetBaseMode(const RTK_BASESETUP& base);
  // The rover base-selection command for `antenna` with any base, then the correction-source
  // step, under use.
  bool RestartRoverRtkEngine(const RTK_ANTENNA& antenna);
  bool SetRtcmDgpsRover();
  // Averages `samples` positions one second apart (error 5 below 4 satellites).
  bool GetAutoPosForBase(int samples, RTK_ANTENNA* antenna, RTK_BASEPOSITION* position);
  // Waits up to 60 s for corrections, then up to 31 s for the base information (error 10).
  bool GetBasePositionFromRover(RTK_BASEPOSITION* position, CString* name, CString* code);
  bool GetBaseInfoFromRover(RTK_BASEINFO* info);
  // True once per appearance of base information in the report stream.
  bool HasNewBaseInfo() override;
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
  // The incoming correction stream's connection (counted), or null: only replaced, nothing sent.
  void SetCorrectionConnection(CRtkConnection* connection);

  // ---- correction streams ----
  // The rover's incoming corrections: a connection through a receiver port only tells the
  // receiver which port to listen on; any other is read here and forwarded over the library's
  // link. Null stops the forwarding. A connection of unknown format is refused.
  bool SetRoverIncomingCorrectionStream(CRtkConnection* connection);
  CRtkConnection* GetRoverIncomingCorrectionStream() const { return correctionConnection_; }
  // The base's corrections out on the receiver port of `connection` (receiver-port connections
  // only), in `format` (1, 2, 8 the CMR family; 3 to 6 RTCM 2). RTCM 3 and unknown formats: false.
  bool SetBaseOutgoingCorrectionStream(CRtkConnection* connection, int format);
  bool IsForwarding() const { return forwardThread_ != nullptr; }
  CRtkConnection* CorrectionConnection() const { return correctionConnection_; }
  bool ModeConfigured() const { return modeConfigured_; }
  int BaseType() const { return baseType_; }

  // ---- the receiver's internet client (its own modem) ----
  // Starts the internet session unless it is connected and waits up to 30 s for it.
  bool StartPPP(const RTK_INTERNETSETTINGS& settings);
  bool StopPPP();
  // Sends the modem's NTRIP client settings and, unless `settingsOnly`, starts the client; false
  // when any step failed (every step is still sent).
  bool StartNtripClient(const RTK_NTRIPSETTINGS& settings, bool settingsOnly);
  bool StopNtripClient();
  // The count is left as it was when the request fails.
  bool GetZorlNtripStreamCount(int* count);
  // The source-table line `index` of the modem's caster; false for an empty line or one that is
  // not a stream ("STR").
  bool GetZorlNtripStreamName(int index, CString* name, RTK_STREAMINFO* info);
  // Configures caster 1 to 3 and routes the chosen outputs to its virtual port; false when any
  // step failed (every step is still sent).
  bool SetNtripCaster(const RTK_NTRIPCASTERSETTINGS& settings);
  bool GetZorlNtripCasterPort(int caster, int* port);
  bool GetZorlStatus(RTK_ZORLSTATUS* status);
  bool GetZorlLinkQualityThreshold(int* value);
  bool GetZorlRSSI(int* value);

  // Output rate for the field program (no use taken: the port must be open).
  bool SetOutputTo1Hz();
  bool RestoreOutputRate();
  bool TurnOffOutputOnAllPorts();
  bool TurnOffCMRInputOnAllPorts();
  bool TurnOffRTCMInputOnAllPorts();
  // 1 base active, 2 the mode test of sub-code 3, 3 otherwise; 0 when a query fails.
  int GetReceiverModeNow() override;
  int GetReceiverMode() override;
  bool ChangeElevationMask(int mask) override;
  // Writes record 23 with the static flag unless the receiver already holds it.
  bool SetMotionRecord(bool isStatic);
  bool StartSurvey(const RTK_SURVEYINFO& survey);
  bool EndSurvey();
  // The port-settings command with its one retry; after an acknowledgement the link's input is
  // discarded.
  bool SendPortSettings(int port, int baudRate, int parity, bool flowControl = false);
  // Probes the receiver until it answers or `timeoutMs` has passed.
  bool WaitForReadyPort(uint32_t timeoutMs);
  // Brings the connection and the receiver's port to the same speed (Open's first step).
  bool NegotiatePortSpeed(HANDLE cancel);
  void SetElevationMask(int mask) { elevationMask_ = mask; }
  int ElevationMask() const { return elevationMask_; }
  // Whether the receiver is meant to rove: the status thread switches a receiver that reports a
  // static solution back to roving while this is set. Setting it sends nothing.
  bool ShouldBeRoving() const { return shouldBeRoving_; }
  void SetShouldBeRoving(bool on) { shouldBeRoving_ = on; }
  bool PellumSupported() const { return pellumSupported_; }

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
  // Whether `use` has the receiver in use; error 3 when not.
  bool Used(const CRtkUse& use) {
    if (use.Ok()) return true;
    lastError = 3;
    return false;
  }
  bool SwitchOffOutput(int port);
  bool Version3StartUp();
  bool SendGeneralControls(int mask);
  bool SendOutputSettings();
  bool SwitchPorts(int action, int protocol, int setting, int option, bool port4);
  // Asks the receiver to keep the Bluetooth link of the library's port when the library talks
  // to it over Bluetooth.
  bool KeepBluetoothLink();

  // The antenna command for the record's character code; sends nothing for model group A.
  bool SendAntennaCommand(const RTK_ANTENNA& record);
  // The tracking command with the correction class and the wish for GLONASS, under the caller's
  // use.
  bool SendTrackingCommand(bool glonassOn);

  std::unique_ptr<CRs232Device> link_;  // a CCorvaneRs232Device
  int modelCode_ = 0;
  bool glonassSupported_ = false;
  bool glonassEnabled_ = false;
  bool pellumSupported_ = false;
  std::atomic<bool> shouldBeRoving_{false};  // written by callers, read by the status thread
  bool version3_ = false;
  int libraryPort_ = -1;
  int rateCode_ = 2;
  int savedRateCode_ = 2;
  int gpsUtcOffset_ = 0;
  int elevationMask_ = 10;
  CString serial_;
  CString firmware_;
  CString modelName_;
  int portCursor_ = 0;  // the last port the enumeration handed out
  int portMode_ = 0;
  bool baseModes_[7] = {};
  int passThroughUses_ = 0;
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
  // Switches the receiver back to roving when the reports say static while it should rove.
  void ResumeRovingIfStatic();
  void StopStatusThread();
  void InvalidateCaches();

  // Correction forwarding (the caller holds no use; the thread keeps the one Start takes).
  bool RouteCorrectionsToPort(int port);
  bool StartForwarding();
  bool StopForwarding();
  void ForwardingThread();
  // Sends the whole messages the stream buffer holds, as the connection's format says.
  void ForwardBufferedMessages(int format);
  // The service state into `record` (under the caller's use).
  bool ReadArveloSv(RTK_ARVELOSV* record);
  bool ArveloEngineGated() const;
  bool SendArveloValues(uint8_t sub, const double values[6]);
  void SelectSbasSatellites();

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
  std::unique_ptr<marvek::Thread> forwardThread_;
  marvek::Event forwardStop_{marvek::EventReset::Manual};
  std::unique_ptr<CStreamBuffer> correctionBuffer_;
  // The last word of the previous RTCM 2 message forwarded: the parity of the next one needs it.
  uint32_t lastRtcm2Word_ = 0;
  bool modeConfigured_ = false;
  int baseType_ = 0;
  bool newBaseInfoPending_ = true;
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
