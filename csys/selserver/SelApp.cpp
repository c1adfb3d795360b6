// The selection server's application object.

#include "csys/selserver/SelApp.h"

#include "csys/database/AppManager.h"
#include "csys/database/RecordWrapper.h"
#include "csys/database/SelectionWizard.h"

namespace {

CKartdbSelApp theApp;

}  // namespace

CKartdbSelApp::CKartdbSelApp() : helpFile_(kHelpFile) {
  profile_.SetRegistryKey(CString(kRegistryKey), CString(kProfileName));
  GetAppManager().Init();
  previousEditor_ = SetRecordEditor(&editors_);
  previousWizard_ = SetSelectionWizard(&wizard_);
}

CKartdbSelApp::~CKartdbSelApp() {
  SetSelectionWizard(previousWizard_);
  SetRecordEditor(previousEditor_);
}
