#pragma once
// A version handler reports one kind of connected component: its model name, its firmware version
// and the version the program needs. The application keeps one handler per kind.

#include "platform/core/CString.h"

class CVersionHandler {
 public:
  virtual ~CVersionHandler();
  // Fills the model name, the firmware version and the required version; true when the
  // component is acceptable or cannot be judged.
  virtual bool GetVersionInfo(CString& name, CString& version, CString& required) = 0;
  // The kind: 0 operating system, 2 GNSS receiver, 3 total station, 4 receiver radio, 5
  // total-station radio.
  virtual int GetKind() = 0;
};
