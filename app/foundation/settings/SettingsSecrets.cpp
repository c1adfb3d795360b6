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

bool CopySettingsWithoutSecrets(const std::filesystem::path& source, const std::filesystem::path& folder,
                                std::filesystem::path& copy) {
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
      if (ok && name.CompareNoCase(s.file) == 0 && ini.HasKey(s.section, s.key))
        ok = ini.WriteString(s.section, s.key, CString());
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
