#pragma once
// The receiver base: the use count that opens and closes the receiver's port, the rover and
// base-station antennas, and the antenna height.

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "libs/roverlink/RtkDevice.h"
#include "libs/roverlink/export/Roverlink.h"  // RTK_ANTENNA, RTK_RECEIVERINFO

// Antenna height errors.
enum : int32_t {
  kAntennaRadiusTooLarge = 16,
  kAntennaNoHeight = 18,
  kAntennaNoVerticalOffset = 19,
};

struct RTK_POSITION;
struct RTK_RECEIVERSTATUS;
struct RTK_SATINFO;
struct RTK_ARVELOSV;
class CRtkCorvanePortConnection;

// A list of texts that an operation fills (the library has no window system of its own).
class IRtkTextList {
 public:
  virtual void Clear() = 0;
  virtual void Add(const CString& text) = 0;

 protected:
  ~IRtkTextList() = default;
};

// The receiver interface. The virtual operations below follow the device's (destructor,
// connection notices, SetConnection, Use, UnUse, ResendOutputSettings) in their fixed order; the
// bodies here are the base answers that a receiver keeps unless it replaces them. The
// FurtherQuery operations are queries that no library operation calls; each answers a constant.
class CRtkReceiver : public CRtkDevice {
 public:
  CRtkReceiver();
  ~CRtkReceiver() override;

  // The first use opens the port; the last release closes it. Both, and the count, change under
  // one lock, so a port is never closed while another thread holds a use.
  bool Use() override;
  bool UnUse() override;

  virtual void SetModelCode(int) {}
  virtual int GetModelCode() { return 0; }
  virtual bool IsManualEntryMode() { return false; }
  virtual bool SupportsRtkBaseMode() { return false; }
  // Identifies the receiver; false when `cancel` (an event handle, or null) is signalled.
  virtual bool Open(HANDLE) { return false; }
  virtual bool GetReceiverInfo(RTK_RECEIVERINFO*) { return false; }
  virtual bool FurtherQuery14() { return false; }
  virtual CString GetMeasureMethodName(int antennaType, int index);
  virtual bool GetAntennaParameters(RTK_ANTENNA*) { return false; }
  virtual bool FindAntennaFromName(const CString&, RTK_ANTENNA*) { return false; }
  virtual bool SetRoverAntenna(const RTK_ANTENNA& record);
  virtual bool SetReceiverAntenna(const RTK_ANTENNA&) { return false; }
  virtual bool GetRoverAntenna(RTK_ANTENNA* record);
  // The vertical antenna height of `record` (metres), or the null value with the error in the
  // record.
  virtual double GetAntennaHeight(RTK_ANTENNA* record);
  virtual int GetModelClass() { return 4; }
  virtual bool FurtherQuery23() { return false; }
  virtual bool FurtherQuery24() { return false; }
  // Clears `list`, adds the names of the internal radio's base modes and reads the current one.
  virtual bool FillInternalRadioBaseModeList(IRtkTextList*, int*) { return false; }
  virtual bool SetInternalRadioBaseMode(int) { return false; }
  virtual bool GetInternalRadioBaseMode(int*) { return false; }
  virtual bool GetInternalRadioPortSettings(int*, int*) { return false; }
  virtual int MapInternalRadioBaseModeIndex(int mode, bool) { return mode; }
  virtual bool DoesReceiverSupportOption(int) { return false; }
  virtual bool SetArveloDatumOffset(double, double, double, double, double, double) { return false; }
  virtual int GetValueForKind(int) { return 0; }
  virtual bool FurtherQuery33() { return false; }
  virtual bool SetReceiverPortSettings(CRtkCorvanePortConnection*, bool) { return false; }
  // Takes the receiver into use, probes it and releases it.
  virtual bool TestUse();
  virtual bool OpenPort() = 0;
  virtual bool ClosePort() = 0;
  virtual bool FurtherQuery37() { return false; }
  virtual bool FurtherQuery38() { return false; }
  virtual int GetReceiverModeNow() { return 0; }
  virtual int GetReceiverMode() { return 0; }
  virtual bool OpenPassThrough(CRtkCorvanePortConnection*) { return false; }
  virtual bool ClosePassThrough(CRtkCorvanePortConnection*) { return false; }
  virtual bool Probe(int, int) { return false; }
  virtual bool PollPosition(RTK_POSITION*) { return false; }
  virtual bool PollStatus(RTK_RECEIVERSTATUS*) { return false; }
  virtual bool PollSatellites(RTK_SATINFO*) { return false; }
  virtual bool ReturnGpsPosition(RTK_POSITION*) { return false; }
  virtual bool ReturnReceiverStatus(RTK_RECEIVERSTATUS*) { return false; }
  virtual bool ReturnSatInfo(RTK_SATINFO*) { return false; }
  virtual CString GetKindText() { return CString(u"ZAV"); }
  virtual bool EnableAllSv() { return false; }
  virtual bool EnableSv(int) { return false; }
  virtual bool DisableSv(int) { return false; }
  virtual bool SupportsGlonass() { return false; }
  virtual bool EnableGlonassSvs() { return false; }
  virtual bool DisableGlonassSvs() { return false; }
  virtual bool AreGlonassSvsEnabled() { return false; }
  virtual bool TrackGlonass(bool) { return false; }
  virtual bool ChangeElevationMask(int) { return false; }
  virtual bool HasInternalRadio() { return false; }
  virtual bool SupportsArvelo() { return false; }
  virtual int GetPositionDataRate() { return 0; }
  virtual bool SetStaticOrRoving(bool) { return false; }
  virtual bool HasNewBaseInfo() { return false; }
  virtual bool CheckValidSiteId(const CString&) { return false; }
  virtual CString MakeValidSiteId(const CString& text) { return text; }
  virtual bool CheckValidDescription(const CString&) { return false; }
  virtual bool FurtherQuery71() { return false; }
  virtual bool IsAsyncUpdateRunning() { return false; }
  virtual bool StartAsyncUpdate(int) { return false; }
  virtual bool StopAsyncUpdate() { return false; }
  virtual bool EnableWAAS(bool) { return false; }
  virtual bool IsWAASEnabled() { return false; }
  virtual bool SupportsWAAS() { return false; }
  virtual bool IsUsingNMEA() { return false; }
  virtual bool IsUsingGGK() { return false; }
  virtual bool HasGGAGGK() { return false; }
  virtual bool PowerOffReceiver() { return false; }
  virtual bool GetSoftPanelImage(uint8_t*, uint8_t*) { return false; }
  virtual bool SendSoftPanelButtonPress(uint8_t) { return false; }
  virtual bool FurtherQuery83() { return false; }
  virtual bool SetInternalRadioChannel(int) { return false; }
  virtual bool GetInternalRadioChannel(int*) { return false; }
  virtual CString GetAntennaName(int) { return CString(); }
  virtual bool GetArveloSv(RTK_ARVELOSV*) { return false; }

  int GetLastReceiverError() const { return lastError; }
  int UseCount() const;

  int16_t code = 13;
  uint8_t flagByte = 0;
  CString text1;
  CString text2;
  RTK_ANTENNA baseAntenna;
  RTK_ANTENNA roverAntenna;
  uint8_t statusFlag = 1;
  int lastError = 0;
  uint8_t lockFailed = 0;

 protected:
  // Closes the port whatever the count (destruction); returns the count that was left.
  int ForceClose();

 private:
  mutable std::mutex useLock_;
  int useCount_ = 0;
};

bool HasValidAntennaHeight(CRtkReceiver* receiver, RTK_ANTENNA* record);
// An antenna record as the library initialises one: manual antenna, first method, heights null.
void InitAntennaRecord(RTK_ANTENNA* record);
