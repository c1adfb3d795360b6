#pragma once
// A version handler reports one kind of connected component: its model name, its firmware version
// and the version the program needs, and the component's further properties (serial number,
// radio channel, ...) for the system information. The application keeps one handler per kind.

#include "platform/core/CString.h"
#include "platform/core/Collections.h"

// One property of a component as the system information lists it.
struct CSystemProperty {
  CString name;
  CString value;
};

class CVersionHandler {
 public:
  virtual ~CVersionHandler();
  // Fills the model name, the firmware version and the required version; true when the
  // component is acceptable or cannot be judged.
  virtual bool GetVersionInfo(CString& name, CString& version, CString& required) = 0;
  // The kind: 0 operating system, 2 GNSS receiver, 3 total station, 4 receiver radio, 5
  // total-station radio.
  virtual int GetKind() = 0;
  // Appends the component's properties; true when at least one is in the array afterwards. The
  // base adds nothing.
  virtual bool GetProperties(CArray<CSystemProperty>& properties);
};
