#pragma once
// The secret values of the settings files (every password, PIN and caster log-in password any
// of them holds or held, SettingsSecrets.cpp's table), and copies of such a file without them,
// for whatever leaves the controller (the synchronisation's upload, e-mail attachments, a site's
// settings copied into a new site).

#include <filesystem>

#include "platform/core/CString.h"

namespace marvek::settings {

// Where "AllSites.ini" keeps the secrets that the other files once held, scrambled (Crc16.h):
// every site's data-link password, each under its site's key, in a section of their own; the
// instrument's Bluetooth PIN ("TotalStation"), the last correction stream's caster password
// ("VRS") and the modems' SIM PINs ("CellPhones") beside the plain keys they replace.
inline constexpr char16_t kSitePasswordsSection[] = u"ZORLSitePasswords";
inline constexpr char16_t kScrambledPinKey[] = u"BluetoothDevicePinScrambled";
inline constexpr char16_t kPlainPinKey[] = u"BluetoothDevicePin";
inline constexpr char16_t kScrambledStreamPasswordKey[] = u"LastStreamPasswordScrambled";
// A modem's init command with its secret arguments (a SIM PIN), scrambled, after the modem's
// prefix ("BaseInitCommandScrambled") in "CellPhones" beside the command text without them.
inline constexpr char16_t kScrambledInitCommandKey[] = u"InitCommandScrambled";

// The key of a site's data-link password: its folder's name as the hex digits of its UTF-8 bytes,
// so that any name makes a key and no two names the same one.
CString SitePasswordKey(const CString& siteFolderName);

}  // namespace marvek::settings

// True when `key` of `section` in a settings file of that name ("Site.ini", "AllSites.ini", case
// ignored) holds a secret.
bool IsSecretSettingsKey(const CString& fileName, const CString& section, const CString& key);

// A copy of the settings file `source` in `folder` (a new name that never existed, owner-only),
// every secret value emptied and its key kept; false (and no copy) when it cannot be made.
bool CopySettingsWithoutSecrets(const std::filesystem::path& source, const std::filesystem::path& folder,
                                std::filesystem::path& copy);

// A settings file copied to `destination` (a site's settings taken into a new site) without its
// secrets, keeping the source's write time; false (the destination as it was) when it cannot be.
bool CopySettingsFileWithoutSecrets(const std::filesystem::path& source, const std::filesystem::path& destination);

// A copy of the received settings file `received` in `folder` that keeps the secret values of
// `existing` (the file it is to replace) wherever its own are empty or missing; false (and no
// copy) when it cannot be made.
bool CopySettingsKeepingSecrets(const std::filesystem::path& received, const std::filesystem::path& existing,
                                const std::filesystem::path& folder, std::filesystem::path& copy);
