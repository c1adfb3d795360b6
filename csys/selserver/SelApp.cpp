// The selection server's application object.

#include "csys/selserver/SelApp.h"

#include "csys/database/AppManager.h"
#include "csys/database/RecordWrapper.h"
#include "csys/database/SelectionWizard.h"
#include "platform/com/Activation.h"
#include "platform/core/WideChar.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/ui/ModuleResources.h"

namespace {

// The resources the build joined into this library's file.
std::shared_ptr<const marvek::LanguageFile> ReadOwnTexts() {
  // The address of a static inside this library tells ModulePathOf which module is meant, so the
  // path found is the library's own and not the host program's.
  static const int anchor = 0;
  const std::u16string path = marvek::Utf8ToUtf16(marvek::com::ModulePathOf(&anchor));
  HMODULE module = ::LoadLibraryEx(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  // A null here is what Texts() later hands out.
  if (!module) return nullptr;
  std::shared_ptr<const marvek::LanguageFile> texts = marvek::ui::ModuleResources(module);
  ::FreeLibrary(module);
  return texts;
}

CKartdbSelApp theApp;

}  // namespace

std::shared_ptr<const marvek::LanguageFile> CKartdbSelApp::Texts() { return theApp.texts_; }

CKartdbSelApp::CKartdbSelApp() : texts_(ReadOwnTexts()), helpFile_(kHelpFile) {
  // Stays in force until the constructor returns, so the application manager's Init and both
  // installations run with the library's texts current.
  marvek::ModuleTextsScope scope(texts_);
  profile_.SetRegistryKey(CString(kRegistryKey), CString(kProfileName));
  GetAppManager().Init();
  previousEditor_ = SetRecordEditor(&editors_);
  previousWizard_ = SetSelectionWizard(&wizard_);
}

CKartdbSelApp::~CKartdbSelApp() {
  // Both hooks point at members of this object, so the earlier ones go back, in reverse order,
  // before those members are destroyed.
  SetSelectionWizard(previousWizard_);
  SetRecordEditor(previousEditor_);
}
