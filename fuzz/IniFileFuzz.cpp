// Feeds arbitrary bytes as a settings file. Reading any key must not fault; a key written into
// one section must read back as written, and a plain ASCII value of another section must read
// the same after that rewrite as before it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/foundation/files/IniFile.h"
#include "platform/core/files/File.h"
#include "platform/core/files/Paths.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("ini-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

bool PlainAscii(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] < 0x20 || text[i] > 0x7E) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path path = Folder() / "Site.ini";
  std::filesystem::remove(path);
  marvek::File file;
  if (!file.Open(path, marvek::File::kWrite | marvek::File::kCreate) || !file.Write(data, size) || !file.Close())
    return 0;

  CIniFile ini;
  if (!ini.Open(false, marvek::PathToCString(path))) return 0;
  const CString kept = ini.GetString(u"A", u"x", u"<none>");
  (void)ini.GetInt(u"Units", u"Distance", 0);
  (void)ini.GetDouble(u"Display", u"Scale", 1.0);
  (void)ini.GetBool(u"a", u"X", false);

  if (!ini.WriteString(u"Fuzz", u"Key", u"Value")) return 0;
  Require(ini.GetString(u"Fuzz", u"Key", CString()) == CString(u"Value"));
  if (PlainAscii(kept)) Require(ini.GetString(u"A", u"x", u"<none>") == kept);

  // The same through a fresh reader of the rewritten file.
  ini.Close();
  CIniFile again;
  Require(again.Open(true, marvek::PathToCString(path)));
  Require(again.GetString(u"Fuzz", u"Key", CString()) == CString(u"Value"));
  if (PlainAscii(kept)) Require(again.GetString(u"A", u"x", u"<none>") == kept);
  return 0;
}
