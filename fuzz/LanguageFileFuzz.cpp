// Feeds arbitrary bytes to the language file reader. A file it accepts must answer every text,
// dialog and bitmap lookup without fault; one it refuses must say why.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "platform/core/lang/LanguageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto file = marvek::LanguageFile::Parse(content, error);
  if (!file) {
    if (error.empty()) std::abort();
    return 0;
  }
  marvek::fuzz::Reached();
  for (std::uint32_t id : {0u, 1u, 5319u, 13000u, 30028u, 0xFFFFFFFFu}) {
    const std::u16string* text = file->FindText(id);
    if ((text != nullptr ? *text : std::u16string()) != file->Text(id)) std::abort();
    if (const auto* dialog = file->FindDialog(id)) {
      for (const auto& control : dialog->controls) (void)control;
    }
    (void)file->FindBitmap(id);
  }
  (void)file->FindDialog(std::string_view("IDD_MAIN"));
  (void)file->FindBitmap(std::string_view("LOGO"));
  return 0;
}
