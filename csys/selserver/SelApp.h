#pragma once
// The selection server's application object: one static instance, set up when the library is
// loaded into a host and taken down when it is unloaded.

#include <memory>

#include "csys/editor/program/EditorRecordEditor.h"
#include "csys/editor/wizard/LoadGeodeticSystemSheet.h"
#include "platform/core/CString.h"
#include "platform/core/settings/Profile.h"

namespace marvek {
class LanguageFile;
}

class CKartdbSelApp {
 public:
  static constexpr const char16_t* kHelpFile = u"KARTDB.HLP";
  static constexpr const char16_t* kRegistryKey = u"Corvane";
  static constexpr const char16_t* kProfileName = u"KARTDB";

  // Sets the help file and the profile ("Software\Corvane\KARTDB" of the current user), reads
  // the settings through the application manager and installs the record editors and the
  // selection wizard.
  CKartdbSelApp();
  ~CKartdbSelApp();
  CKartdbSelApp(const CKartdbSelApp&) = delete;
  CKartdbSelApp& operator=(const CKartdbSelApp&) = delete;

  const CString& HelpFileName() const { return helpFile_; }
  const CAppProfile& Profile() const { return profile_; }
  // The library's own texts and dialog layouts, carried inside its file (null when they cannot
  // be read: then the host's serve).
  static std::shared_ptr<const marvek::LanguageFile> Texts();

 private:
  std::shared_ptr<const marvek::LanguageFile> texts_;
  CString helpFile_;
  CAppProfile profile_;
  // The library serves many documents at once: the editors work without one of their own.
  CEditorRecordEditor editors_{nullptr};
  RecordEditor* previousEditor_ = nullptr;
  CEditorSelectionWizard wizard_;
  SelectionWizard* previousWizard_ = nullptr;
};
