#pragma once
// The secret values of the settings files ("Site.ini": the data link's password; "AllSites.ini":
// the cloud and e-mail passwords), and copies of such a file without them, for whatever leaves
// the controller (e-mail attachments).

#include <filesystem>

#include "platform/core/CString.h"

// True when `key` of `section` in a settings file of that name ("Site.ini", "AllSites.ini", case
// ignored) holds a secret.
bool IsSecretSettingsKey(const CString& fileName, const CString& section, const CString& key);

// A copy of the settings file `source` in `folder` (a new name that never existed, owner-only),
// every secret value emptied and its key kept; false (and no copy) when it cannot be made.
bool CopySettingsWithoutSecrets(const std::filesystem::path& source, const std::filesystem::path& folder,
                                std::filesystem::path& copy);

// A copy of the received settings file `received` in `folder` that keeps the secret values of
// `existing` (the file it is to replace) wherever its own are empty or missing; false (and no
// copy) when it cannot be made.
bool CopySettingsKeepingSecrets(const std::filesystem::path& received, const std::filesystem::path& existing,
                                const std::filesystem::path& folder, std::filesystem::path& copy);
