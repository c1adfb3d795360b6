// The editor tests' fixture.

#include "csys/editor/tests/EditorTestSupport.h"

#include "platform/com/Activation.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/dialogs/Dialog.h"

namespace kartdb_editor_test {

void RegisterServer(const char16_t* progId, const char* library) {
  CLSID clsid{};
  if (SUCCEEDED(::CLSIDFromProgID(progId, &clsid))) return;
  // Unsynced, as nothing here needs it to survive a power cut.
  marvek::NoSyncFileOps noSync;
  marvek::ScopedFileOps scoped(noSync);
  std::string error;
  ASSERT_EQ(marvek::com::RegisterServerLibrary(library, false, &error), S_OK) << error;
}

void RegisterComponent() {
  RegisterServer(u"Corvane.CoordinateSystemDatabase.SevenParameterDatumRecord", MARVEK_CSDB_LIBRARY);
}

void RegisterGridComponent() { RegisterServer(u"Corvane.GridFileWrapper", MARVEK_GRIDS_LIBRARY); }

EditorTest::EditorTest() : before_(marvek::CurrentLanguageFile()), layoutsBefore_(marvek::ui::DialogResources()) {
  std::string error;
  file_ = marvek::LanguageFile::Load(MARVEK_KARTDB_LANGUAGE_FILE, error);
  EXPECT_TRUE(file_) << MARVEK_KARTDB_LANGUAGE_FILE << ": " << error;
  marvek::SetCurrentLanguageFile(file_);
  marvek::ui::SetDialogResources(file_.get());
  scopedServices_ = std::make_unique<marvek::ScopedAppServices>(services);
  marvek::ui::SetBeepObserver([this](UINT) { ++beeps; });
  // The editor's desktop screen.
  marvek::ui::SetScreenSize(1024, 768);
}

EditorTest::~EditorTest() {
  marvek::ui::SetScreenSize(320, 240);
  marvek::ui::SetBeepObserver(nullptr);
  scopedServices_.reset();
  marvek::ui::SetDialogResources(layoutsBefore_);
  marvek::SetCurrentLanguageFile(before_);
}

std::vector<CString> EditorTest::BoxTexts() const {
  std::vector<CString> texts;
  for (const auto& m : services.messages()) texts.push_back(m.text);
  return texts;
}

}  // namespace kartdb_editor_test
