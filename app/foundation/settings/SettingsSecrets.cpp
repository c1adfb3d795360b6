#include "app/foundation/settings/SettingsSecrets.h"

#include <system_error>

#include "common/files/IniFile.h"
#include "platform/core/files/File.h"

namespace {

struct SecretKey {
  const char16_t* file;
  const char16_t* section;
  const char16_t* key;
};

constexpr SecretKey kSecretKeys[] = {
    {u"Site.ini", u"ZORL", u"Password"},         {u"AllSites.ini", u"ZORL", u"Password"},
    {u"AllSites.ini", u"VLT", u"VLTPassword"},   {u"AllSites.ini", u"Email", u"EmailPassword"},
    {u"AllSites.ini", u"Email", u"EmailSMTPPassword"},
};

}  // namespace

bool IsSecretSettingsKey(const CString& fileName, const CString& section, const CString& key) {
  for (const SecretKey& s : kSecretKeys)
    if (fileName.CompareNoCase(s.file) == 0 && section.CompareNoCase(s.section) == 0 && key.CompareNoCase(s.key) == 0)
      return true;
  return false;
}

namespace {

// A new owner-only copy of `source` in `folder` whose secret keys `change` (the copy open) may
// rewrite.
template <class Change>
bool CopySettings(const std::filesystem::path& source, const std::filesystem::path& folder, std::filesystem::path& copy,
                  Change change) {
  copy.clear();
  std::string bytes;
  if (!marvek::ReadWholeFile(source, bytes)) return false;
  marvek::File file;
  if (!marvek::CreateTemporaryFile(folder / source.filename(), file)) return false;
  const std::filesystem::path made = file.Path();
  bool ok = file.Write(bytes);
  ok = file.Close() && ok;
  const CString name = CString::FromUtf8(source.filename().string());
  if (ok) {
    CIniFile ini;
    ok = ini.Open(false, CString::FromUtf8(made.string()));
    for (const SecretKey& s : kSecretKeys)
      if (ok && name.CompareNoCase(s.file) == 0) ok = change(ini, s);
    ini.Close();
  }
  if (!ok) {
    std::error_code ignored;
    std::filesystem::remove(made, ignored);
    return false;
  }
  copy = made;
  return true;
}

}  // namespace

bool CopySettingsWithoutSecrets(const std::filesystem::path& source, const std::filesystem::path& folder,
                                std::filesystem::path& copy) {
  return CopySettings(source, folder, copy, [](CIniFile& ini, const SecretKey& s) {
    return !ini.HasKey(s.section, s.key) || ini.WriteString(s.section, s.key, CString());
  });
}

bool CopySettingsKeepingSecrets(const std::filesystem::path& received, const std::filesystem::path& existing,
                                const std::filesystem::path& folder, std::filesystem::path& copy) {
  CIniFile old;
  const bool haveOld = old.Open(true, CString::FromUtf8(existing.string()));
  const bool ok = CopySettings(received, folder, copy, [&](CIniFile& ini, const SecretKey& s) {
    if (!haveOld || !ini.GetString(s.section, s.key, CString()).IsEmpty()) return true;
    const CString kept = old.GetString(s.section, s.key, CString());
    return kept.IsEmpty() || ini.WriteString(s.section, s.key, kept);
  });
  if (haveOld) old.Close();
  return ok;
}
