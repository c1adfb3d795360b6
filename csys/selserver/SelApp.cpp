// The selection server's application object.

#include "csys/selserver/SelApp.h"

#include "csys/database/AppManager.h"
#include "csys/database/RecordWrapper.h"

namespace {

CKartdbSelApp theApp;

}  // namespace

CKartdbSelApp::CKartdbSelApp() : helpFile_(kHelpFile) {
  profile_.SetRegistryKey(CString(kRegistryKey), CString(kProfileName));
  GetAppManager().Init();
  previousEditor_ = SetRecordEditor(&editors_);
}

CKartdbSelApp::~CKartdbSelApp() { SetRecordEditor(previousEditor_); }
