// The report program's start: what the window needs, the window, and its message loop.
#include <memory>

#include "platform/com/Activation.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/Dialog.h"
#include "tools/healthlog/ReportFrame.h"

namespace marvek::healthlog {

int RunApplication(const std::filesystem::path& programPath, ReportTools tools) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ui::RegisterStandardControls();
  ui::SetScreenSize(800, 600);
  const std::shared_ptr<const LanguageFile> texts = LoadReportLanguageFile(programPath, 0);
  // Kept to be put back at the end, whether or not report texts were loaded.
  const std::shared_ptr<const LanguageFile> before = CurrentLanguageFile();
  if (texts) {
    SetCurrentLanguageFile(texts);
    ui::SetDialogResources(texts.get());
  }
  int code = 0;
  {
    // The inner block destroys the frame while the language file and COM are still in place.
    CReportFrame frame(programPath, std::move(tools));
    // If the frame cannot be created, the loop is skipped and the result is 0.
    if (frame.CreateFrame()) code = ui::RunMessageLoop();
  }
  // The dialogs were given a raw pointer, so it is cleared before texts releases the file.
  ui::SetDialogResources(nullptr);
  SetCurrentLanguageFile(before);
  CoUninitialize();
  return code;
}

}  // namespace marvek::healthlog
