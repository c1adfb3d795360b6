#pragma once
// The report program's own language files as the texts and layouts of a test.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/lang/LanguageFile.h"
#include "platform/ui/dialogs/Dialog.h"

namespace marvek::healthlog::testing {

// The build's folder of programs, where the report's language files lie.
inline const std::filesystem::path kBin = std::filesystem::path(MARVEK_HEALTHLOG_LANGUAGE_FILE).parent_path();

// The report's language file of `abbreviation` (ENU: the English one) as the texts and layouts.
class ScopedHealthlogTexts {
 public:
  explicit ScopedHealthlogTexts(const std::string& abbreviation = "ENU") : m_before(CurrentLanguageFile()) {
    const auto path = kBin / (abbreviation == "ENU" ? "Healthlog_PC.ltk" : "Healthlog_PC" + abbreviation + ".ltk");
    std::string error;
    m_file = LanguageFile::Load(path, error);
    EXPECT_TRUE(m_file) << path << ": " << error;
    SetCurrentLanguageFile(m_file);
    ui::SetDialogResources(m_file.get());
  }
  ~ScopedHealthlogTexts() {
    ui::SetDialogResources(nullptr);
    SetCurrentLanguageFile(m_before);
  }

 private:
  std::shared_ptr<const LanguageFile> m_before;
  std::shared_ptr<const LanguageFile> m_file;
};

}  // namespace marvek::healthlog::testing
