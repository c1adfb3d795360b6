// Feeds arbitrary bytes as a settings file. Reading any key must not fault; a key written into
// one section must read back as written, and a plain ASCII value of another section must read
// the same after that rewrite as before it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/files/IniFile.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/files/Paths.h"

namespace {

using marvek::fuzz::Require;

bool PlainAscii(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] < 0x20 || text[i] > 0x7E) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path path = marvek::fuzz::ScratchPath("Site.ini");
  if (!marvek::fuzz::WriteScratch(path, data, size)) return 0;

  CIniFile ini;
  if (!ini.Open(false, marvek::PathToCString(path))) return 0;
  marvek::fuzz::Reached();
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
