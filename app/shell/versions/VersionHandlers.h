#pragma once
// The version handlers the application keeps, one per kind of component (CFSApp's list, in the
// order of their kinds): the operating system's, which reports nothing; the GNSS receiver's and
// its radio's, asked through the receiver library's exports on the receiver and radio the shell
// hooks name; the total station's and its radio's, asked through the shell hooks' total-station
// operations.
//
// User-interface thread only.

#include "app/shell/services/VersionHandler.h"

namespace marvek::shell {

// The model name of a receiver model code of the receiver library; "Unknown" for any other code.
CString GpsReceiverModelName(int modelCode);
// The model name of a radio by its own name text (case-insensitive); "Unknown" for any other.
CString GpsRadioModelName(const CString& radioName);
// The firmware version of the receiver information's firmware text: its first three and last two
// characters read as numbers, "%d.%.2d"; empty when both are zero.
CString GpsFirmwareVersion(const CString& firmware);

}  // namespace marvek::shell

// Kind 0: no name, version or required version; always acceptable.
class COSVersionHandler : public CVersionHandler {
 public:
  bool GetVersionInfo(CString& name, CString& version, CString& required) override;
  int GetKind() override { return 0; }
};

// Kind 2: the connected GNSS receiver. A firmware older than its model needs is acceptable still
// when it is older than 1.0 (such numbers belong to another numbering). Property: its serial
// number.
class CGPSVersionHandler : public CVersionHandler {
 public:
  bool GetVersionInfo(CString& name, CString& version, CString& required) override;
  int GetKind() override { return 2; }
  bool GetProperties(CArray<CSystemProperty>& properties) override;
};

// Kind 3: the connected total station, its model told by its capabilities. A simulated
// connection reports text 5206 as both versions. Properties: its serial number and, with the
// service capability, its next service date and hours.
class CTSVersionHandler : public CVersionHandler {
 public:
  bool GetVersionInfo(CString& name, CString& version, CString& required) override;
  int GetKind() override { return 3; }
  bool GetProperties(CArray<CSystemProperty>& properties) override;
};

// Kind 4: the correction radio attached to the GNSS receiver. Properties: the radio type and its
// channel and frequency or its network number.
class CGPSRadioVersionHandler : public CVersionHandler {
 public:
  bool GetVersionInfo(CString& name, CString& version, CString& required) override;
  int GetKind() override { return 4; }
  bool GetProperties(CArray<CSystemProperty>& properties) override;
};

// Kind 5: the radio of a total station of the older platform.
class CTSRadioVersionHandler : public CVersionHandler {
 public:
  bool GetVersionInfo(CString& name, CString& version, CString& required) override;
  int GetKind() override { return 5; }
};
