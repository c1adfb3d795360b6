/*
 * Supplies language files to tests and swaps them in for a scope. Both constructors obtain a file,
 * shared or parsed from records, and pass it to Install, which remembers the previous file and
 * text provider. The destructor puts both back, so nested scopes must end in reverse order.
 */
#include "platform/testing/LanguageTexts.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "platform/core/CString.h"
#include "platform/core/lang/LanguageFile.h"

namespace marvek::testing {

std::shared_ptr<const LanguageFile> ProgramLanguageFile() {
  static std::shared_ptr<const LanguageFile> file;
  static std::string error;
  static std::once_flag once;
  std::call_once(once, [] { file = LanguageFile::Load(MARVEK_LANGUAGE_FILE, error); });
  // The load is not retried after a failure, but the kept error fails every test that asks.
  if (!file) ADD_FAILURE() << "cannot read the program's language file " << MARVEK_LANGUAGE_FILE << ": " << error;
  return file;
}

std::shared_ptr<const LanguageFile> LanguageFileOf(std::string_view records) {
  std::string text = "MARVEK-LTK\t1\nlanguage\tENU\nversion\t" MARVEK_FILE_VERSION_TEXT "\n";
  text += records;
  std::string error;
  std::shared_ptr<const LanguageFile> file = LanguageFile::Parse(text, error);
  if (!file) ADD_FAILURE() << "the test's language records do not parse: " << error;
  return file;
}

ScopedLanguageFile::ScopedLanguageFile() : m_file(ProgramLanguageFile()) { Install(); }

ScopedLanguageFile::ScopedLanguageFile(std::string_view records) : m_file(LanguageFileOf(records)) { Install(); }

void ScopedLanguageFile::Install() {
  m_before = CurrentLanguageFile();
  // The provider is cleared as well as the file replaced; the returned one is kept for the
  // destructor.
  m_provider = SetTextProvider(nullptr);
  SetCurrentLanguageFile(m_file);
}

ScopedLanguageFile::~ScopedLanguageFile() {
  SetCurrentLanguageFile(m_before);
  SetTextProvider(m_provider);
}

}  // namespace marvek::testing
