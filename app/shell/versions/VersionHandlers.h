#pragma once
// The version handlers the application keeps, one per kind of component (CFSApp's list, in the
// order of their kinds). Built so far: the operating system's, which reports nothing.

#include "app/shell/services/VersionHandler.h"

// Kind 0: no name, version or required version; always acceptable.
class COSVersionHandler : public CVersionHandler {
 public:
  bool GetVersionInfo(CString& name, CString& version, CString& required) override;
  int GetKind() override { return 0; }
};
