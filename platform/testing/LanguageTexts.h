#pragma once
// Texts by number for tests: the program's own language file as the build joins it from
// resources/ (every text, dialog layout and bitmap), or a small file of a test's own lines.
//
//   marvek::testing::ScopedLanguageFile texts;  // the program's texts while it lives
//   EXPECT_EQ(LoadResText(5035), u"OK");

#include <memory>
#include <string>
#include <string_view>

namespace marvek {
class LanguageFile;
}

namespace marvek::testing {

// The language file the build makes from resources/ (bin/Marvek_PC.ltk), read once per process;
// null, with a test failure saying why, when it cannot be read.
std::shared_ptr<const LanguageFile> ProgramLanguageFile();

// A language file of `records`: lines as the file holds them ("<number>\t<text>", "dialog\t...",
// "bitmap\t..."), the header added. A test failure names a line that does not parse.
std::shared_ptr<const LanguageFile> LanguageFileOf(std::string_view records);

// Makes a language file the current one (the source of LoadResText and CString::LoadString) for
// a scope, and puts the one before back at its end.
class ScopedLanguageFile {
 public:
  // The program's own language file.
  ScopedLanguageFile();
  // A file of a test's own records (see LanguageFileOf), for texts that show which number and
  // which arguments were used.
  explicit ScopedLanguageFile(std::string_view records);
  ~ScopedLanguageFile();
  ScopedLanguageFile(const ScopedLanguageFile&) = delete;
  ScopedLanguageFile& operator=(const ScopedLanguageFile&) = delete;

  // The file installed; null when it could not be made.
  const std::shared_ptr<const LanguageFile>& file() const { return m_file; }

 private:
  void Install();

  std::shared_ptr<const LanguageFile> m_file;
  std::shared_ptr<const LanguageFile> m_before;
  bool (*m_provider)(unsigned, std::u16string&) = nullptr;  // the text source before
};

}  // namespace marvek::testing
