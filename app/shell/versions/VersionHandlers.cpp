#include "app/shell/versions/VersionHandlers.h"

bool COSVersionHandler::GetVersionInfo(CString& /*name*/, CString& version, CString& required) {
  version.Empty();
  required.Empty();
  return true;
}
