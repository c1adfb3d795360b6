/*
 * Looks a bitmap up in the current language file, answering null without a file.
 */
#include "app/ui/BundleImages.h"

#include "platform/core/lang/LanguageFile.h"
#include "platform/ui/Images.h"

namespace marvek::ui {

HBITMAP LoadProgramBitmap(unsigned id) {
  const auto file = CurrentLanguageFile();
  return file ? LoadBundleBitmap(*file, id) : nullptr;
}

}  // namespace marvek::ui
