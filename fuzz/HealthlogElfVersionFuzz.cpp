// Feeds arbitrary bytes as a shared library to the reader of version entries. Whatever the section
// and symbol tables claim, the reader stays inside the file (in sanitizer builds a read outside its
// buffers is a finding), an entry it finds is a short text without zeros, and the version text is
// either a full quad or the "no version" result.
//
// Seeds: library.so is a library of one version entry ("2.7 Build 11"), linked without the C
// library, with small pages and stripped; cut.so its first 600 bytes; header-only a big-endian
// 32-bit identity alone.

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "fuzz/FuzzSupport.h"
#include "platform/core/CString.h"
#include "tools/healthlog/ElfVersion.h"
#include "tools/healthlog/VersionText.h"

namespace {

using marvek::fuzz::Require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path path = marvek::fuzz::ScratchPath("libmodule.so.1.2");
  if (!marvek::fuzz::WriteScratch(path, data, size)) return 0;
  const marvek::healthlog::ElfVersionEntry entry = marvek::healthlog::ReadElfVersionEntry(path);
  Require(entry.error == 0);
  if (entry.isElf) marvek::fuzz::Reached();
  if (entry.text) {
    Require(entry.isElf);
    Require(entry.text->size() <= 256 && entry.text->find('\0') == std::string::npos);
  }
  char16_t file[64] = {};
  char16_t product[64] = {};
  const CString wide(path.string());
  const HRESULT hr = marvek::healthlog::GetFileVersionText(wide, file, 64, product, 64);
  Require(hr == S_OK || hr == MakeHResult(0x80070714));
  Require((hr == S_OK) == (file[0] != 0));
  return 0;
}
