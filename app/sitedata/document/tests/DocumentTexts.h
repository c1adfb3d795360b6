#pragma once
// The texts of the job and field documents, read from their language sources and installed as
// the current language file for a scope.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "platform/core/lang/LanguageFile.h"
#include "platform/testing/TestSupport.h"

namespace marvek::testing {

class ScopedDocumentTexts {
 public:
  ScopedDocumentTexts() {
    std::string text = "MARVEK-LTK\t1\nlanguage\tENU\nversion\t0.1 Build 0\n";
    for (const char* area : {"document.txt", "sitedata.txt"}) {
      std::ifstream in(SourceDir() / "resources/lang/en" / area);
      for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') text += line + "\n";
      }
    }
    std::string error;
    std::shared_ptr<const LanguageFile> file(LanguageFile::Parse(text, error));
    EXPECT_TRUE(file) << error;
    SetCurrentLanguageFile(file);
  }
  ~ScopedDocumentTexts() { SetCurrentLanguageFile(nullptr); }
  ScopedDocumentTexts(const ScopedDocumentTexts&) = delete;
  ScopedDocumentTexts& operator=(const ScopedDocumentTexts&) = delete;
};

}  // namespace marvek::testing
