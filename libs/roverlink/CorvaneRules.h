#pragma once
// The receiver driver's rules that depend only on the receiver's model, firmware and option
// pages, and the command packets of its configuration, built into a message.

#include <cstdint>

#include "platform/core/CString.h"

class CCorvaneMessage;
class COptionsMsg;
class CExtOptionsPage1Msg;
class CExtOptionsPage2Msg;

// Model groups: 'A', 'B', 'C', '4' (model 4 alone), or 0 for codes outside the table.
char ModelGroup(int model);
// 2 for group A, else 4.
int ModelClass(int model);
// The output period (ms) of a rate code.
int RatePeriodMs(int rateCode);
// The firmware text is at least `version` (five digits), with the older numbering by model.
bool FirmwareAtLeast(const CString& firmware, const CString& version, int model);

// The pages read at open and what they are read with. A byte a page reply does not hold reads 0.
struct CorvaneOptionPages {
  const COptionsMsg* page0 = nullptr;
  const CExtOptionsPage1Msg* page1 = nullptr;
  const CExtOptionsPage2Msg* page2 = nullptr;
  int model = 0;
  CString firmware;
};
bool SupportsOption(const CorvaneOptionPages& pages, int option);
// The rate code at open, from the maximum position rate class.
int RateCodeAtOpen(const CorvaneOptionPages& pages);
// Page 0 byte 6, or -1 when the page failed or does not hold it.
int LibraryPort(const COptionsMsg& page0);

bool CheckValidSiteId(const CString& text);
CString MakeValidSiteId(const CString& text);

// ---- command packets ----
void BuildPortCommand(CCorvaneMessage& m, int port, int action, int protocol, int setting, int option, bool pellum);
void BuildGeneralControls(CCorvaneMessage& m, int periodMs, int elevationMask);
struct CorvaneTrackingInputs {
  int correctionClass = 0;
  bool glonassSupported = false;
  bool glonassOn = false;
  bool page1Byte8Bit5 = false;
  bool page1Byte9Bit5 = false;
  CString firmware;
};
void BuildTrackingCommand(CCorvaneMessage& m, const CorvaneTrackingInputs& in);
// The library's output settings for `port` (version-3 firmware: five records).
void BuildOutputSettings(CCorvaneMessage& m, int port, bool version3, int rateCode);
// One all-off output record for `port`.
void BuildPortOutputOff(CCorvaneMessage& m, int port);
void BuildPortSettings(CCorvaneMessage& m, int port, int baudRate, int parity, bool flowControl);
void BuildPowerOff(CCorvaneMessage& m);
// The antenna command: every character of the code (one byte each), then eight blanks.
void BuildAntennaCommand(CCorvaneMessage& m, const CString& characterCode);

// ---- base and rover set-up commands ----
// The firmware carries the multiple-base fields: below "00100" or at least "00340".
bool FirmwareHasMultipleBases(const CString& firmware);
struct CorvaneBaseSettings {
  int format = 2;  // correction format
  bool page1Byte8Bit5 = false;
  bool glonassSupported = false;
  bool pellum = false;  // asked for and supported
  CString firmware;
  int correctionClass = 1;
  double antennaHeight = 0;
  int antennaNumber = 0;
  int transmitOffsetMs = 0;
  int baseCount = 1;
  int baseIndex = 0;
};
void BuildBaseSettings(CCorvaneMessage& m, const CorvaneBaseSettings& in);
// Position in radians and metres; the command carries degrees.
void BuildBasePosition(CCorvaneMessage& m, const CString& name, const CString& description, double latitude,
                       double longitude, double height);
void BuildRoverBaseSelection(CCorvaneMessage& m, int baseIndex, int antennaNumber);
void BuildCorrectionSource(CCorvaneMessage& m, int sourcePort);
// Code 4 for correction class 1, 5 for class 2; 0 for any other class.
int RtcmRoverCode(int correctionClass);
void BuildRtcmRover(CCorvaneMessage& m, int code);
void BuildRtcmRoverSource(CCorvaneMessage& m, int code, int sourcePort);
// Codes 5, 7, 9, 13 for formats 4 to 7; false (nothing built) for other formats.
bool BuildRtcmBase(CCorvaneMessage& m, int format, double height);
void BuildRecord40File(CCorvaneMessage& m, bool networkSolution);
void BuildAutoBaseFile(CCorvaneMessage& m, bool on);
void BuildMotionFile(CCorvaneMessage& m, bool isStatic);

// ---- satellite correction services ----
// The name of a correction satellite code of the service's state reply; "???" for unknown codes.
const char16_t* ArveloSatelliteName(int code);
// The receiver kind of the precision-threshold command for a model code; 0 for other models.
int PrecisionReceiverKind(int modelCode);
// A configuration file with one output record that turns the service's status output on for
// `port` at `rateCode`.
void BuildArveloStatusOutput(CCorvaneMessage& m, int port, int rateCode);
