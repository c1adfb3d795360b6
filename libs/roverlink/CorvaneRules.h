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
