#pragma once
// The texts the record file and the work report load by number, read from the language sources
// of the report, the foundation (unit suffixes) and the formats, and installed as the current language file.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/core/lang/LanguageFile.h"
#include "platform/testing/TestSupport.h"

namespace marvek::testing {

inline void UseReportTexts() {
  std::string text = "MARVEK-LTK\t1\nlanguage\tENU\nversion\t0.1 Build 0\n";
  for (const char* area : {"report.txt", "foundation.txt", "formats.txt"}) {
    std::ifstream in(SourceDir() / "resources/lang/en" / area);
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line[0] != '#') text += line + "\n";
  }
  std::string error;
  std::shared_ptr<const LanguageFile> file(LanguageFile::Parse(text, error));
  ASSERT_TRUE(file) << error;
  SetCurrentLanguageFile(file);
}

}  // namespace marvek::testing
