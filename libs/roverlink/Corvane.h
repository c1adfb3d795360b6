#pragma once
// The driver of the maker's binary-protocol receivers: identification and option pages at open,
// the command conventions (use, error 3, the message's error copied to the last error) and the
// configuration commands that the open itself needs.

#include <cstdint>
#include <memory>

#include "libs/roverlink/CorvaneMessage.h"
#include "libs/roverlink/RtkReceiver.h"

class CRs232Device;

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

  std::unique_ptr<CRs232Device> link_;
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
};
