#include "app/foundation/settings/SettingsSecrets.h"

#include <system_error>

#include "app/foundation/settings/ConnectionSettingsText.h"
#include "common/files/IniFile.h"
#include "common/text/ModemCommands.h"
#include "platform/core/files/File.h"

using namespace marvek::settings;

namespace {

// How a secret sits in its file: a key's value, every value of a section, the caster password
// entry inside a stream's settings text (ConnectionSettingsText.h), or the secret arguments of a
// modem's command line (common/text/ModemCommands.h).
enum class Form { kValue, kSection, kStreamEntry, kModemCommand };

struct SecretKey {
  const char16_t* file;
  const char16_t* section;
  const char16_t* key;  // none for a whole section
  Form form;
};

// Every password, PIN and log-in password that a settings file holds or once held.
constexpr SecretKey kSecretKeys[] = {
    // A site's file of an earlier version: the data link's password, the instrument's PIN, the
    // caster password in the last stream's text. They move to the installation's file when the
    // site opens.
    {u"Site.ini", u"ZORL", u"Password", Form::kValue},
    {u"Site.ini", u"TotalStation", kPlainPinKey, Form::kValue},
    {u"Site.ini", u"VRS", u"LastStreamSettings", Form::kStreamEntry},
    // The SIM PIN a modem's init command held in a site's file of an earlier version.
    {u"Site.ini", u"CellPhones", u"BaseInitCommand", Form::kModemCommand},
    {u"Site.ini", u"CellPhones", u"RoverInitCommand", Form::kModemCommand},
    // The installation's file: every site's data-link password, the web file service's and both
    // e-mail log-ins' passwords, the instrument's PIN, the caster password and the modems' SIM
    // PINs, and the plain forms an earlier version kept (moved to the scrambled ones when the file
    // is read).
    {u"AllSites.ini", kSitePasswordsSection, nullptr, Form::kSection},
    {u"AllSites.ini", u"ZORL", u"Password", Form::kValue},
    {u"AllSites.ini", u"VLT", u"VLTPassword", Form::kValue},
    {u"AllSites.ini", u"Email", u"EmailPassword", Form::kValue},
    {u"AllSites.ini", u"Email", u"EmailSMTPPassword", Form::kValue},
    {u"AllSites.ini", u"TotalStation", kScrambledPinKey, Form::kValue},
    {u"AllSites.ini", u"TotalStation", kPlainPinKey, Form::kValue},
    {u"AllSites.ini", u"VRS", kScrambledStreamPasswordKey, Form::kValue},
    {u"AllSites.ini", u"VRS", u"LastStreamSettings", Form::kStreamEntry},
    {u"AllSites.ini", u"CellPhones", u"BaseInitCommandScrambled", Form::kValue},
    {u"AllSites.ini", u"CellPhones", u"RoverInitCommandScrambled", Form::kValue},
    {u"AllSites.ini", u"CellPhones", u"BaseInitCommand", Form::kModemCommand},
    {u"AllSites.ini", u"CellPhones", u"RoverInitCommand", Form::kModemCommand},
};

// The stream text with its caster password emptied; false when it holds none.
bool WithoutStreamPassword(const CString& text, CString& without) {
  ConnectionEntries entries = ReadConnectionSettings(text);
  bool had = false;
  for (auto& [name, value] : entries) {
    if (name != kStreamPasswordKey || value.IsEmpty()) continue;
    value.Empty();
    had = true;
  }
  without = WriteConnectionSettings(entries);
  return had;
}

}  // namespace

namespace marvek::settings {

CString SitePasswordKey(const CString& siteFolderName) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  CString key;
  for (const unsigned char byte : siteFolderName.ToUtf8()) {
    key.AppendChar(kDigits[byte >> 4]);
    key.AppendChar(kDigits[byte & 15]);
  }
  return key;
}

}  // namespace marvek::settings

bool IsSecretSettingsKey(const CString& fileName, const CString& section, const CString& key) {
  for (const SecretKey& s : kSecretKeys)
    if (fileName.CompareNoCase(s.file) == 0 && section.CompareNoCase(s.section) == 0 &&
        (!s.key || key.CompareNoCase(s.key) == 0))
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
    switch (s.form) {
      case Form::kValue: return !ini.HasKey(s.section, s.key) || ini.WriteString(s.section, s.key, CString());
      case Form::kSection: {
        bool ok = true;
        for (const CString& key : ini.Keys(s.section))
          if (ok && !ini.GetString(s.section, key, CString()).IsEmpty()) ok = ini.WriteString(s.section, key, CString());
        return ok;
      }
      case Form::kStreamEntry: {
        CString without;
        return !WithoutStreamPassword(ini.GetString(s.section, s.key, CString()), without) ||
               ini.WriteString(s.section, s.key, without);
      }
      case Form::kModemCommand: {
        const CString command = ini.GetString(s.section, s.key, CString());
        return !HasModemSecrets(command) || ini.WriteString(s.section, s.key, WithoutModemSecrets(command));
      }
    }
    return false;
  });
}

bool CopySettingsFileWithoutSecrets(const std::filesystem::path& source, const std::filesystem::path& destination) {
  // The copy is made under the source's name, which tells which values are secret.
  std::filesystem::path copy;
  if (!CopySettingsWithoutSecrets(source, destination.parent_path(), copy)) return false;
  std::error_code error;
  const auto written = std::filesystem::last_write_time(source, error);
  if (!error) std::filesystem::last_write_time(copy, written, error);
  std::filesystem::rename(copy, destination, error);
  if (!error) return true;
  std::filesystem::remove(copy, error);
  return false;
}

bool CopySettingsKeepingSecrets(const std::filesystem::path& received, const std::filesystem::path& existing,
                                const std::filesystem::path& folder, std::filesystem::path& copy) {
  CIniFile old;
  const bool haveOld = old.Open(true, CString::FromUtf8(existing.string()));
  // A value the received file has empty or not at all takes the device's own. (A stream text's
  // password and a command's SIM PIN are never kept there by this program: it has nothing to take
  // back; the PIN comes back from the scrambled command beside it.)
  auto keep = [&](CIniFile& ini, const char16_t* section, const CString& key) {
    if (!ini.GetString(section, key, CString()).IsEmpty()) return true;
    const CString kept = old.GetString(section, key, CString());
    return kept.IsEmpty() || ini.WriteString(section, key, kept);
  };
  const bool ok = CopySettings(received, folder, copy, [&](CIniFile& ini, const SecretKey& s) {
    if (!haveOld) return true;
    switch (s.form) {
      case Form::kValue: return keep(ini, s.section, s.key);
      case Form::kSection: {
        bool kept = true;
        for (const CString& key : old.Keys(s.section)) kept = kept && keep(ini, s.section, key);
        return kept;
      }
      case Form::kStreamEntry: case Form::kModemCommand: return true;
    }
    return false;
  });
  if (haveOld) old.Close();
  return ok;
}
