#pragma once
// The e-mail providers the program offers (three presets, built at start-up) and those the
// account settings name; the working folder of the e-mail engine.

#include <filesystem>

#include "app/foundation/settings/AccountSettings.h"
#include "common/values/RefCount.h"
#include "platform/core/CString.h"

namespace marvek::comms {

using ZtMailServers = EmailServerSettings;
using ZtServerAddress = ServerEndpoint;

// Text numbers of the presets' names and descriptions.
inline constexpr unsigned kTextProviderFirstService = 15499, kTextProviderUserDefined = 15255,
                          kTextProviderSecondService = 15500;
inline constexpr unsigned kTextDescriptionFirstService = 15478, kTextDescriptionUserDefined = 15479,
                          kTextDescriptionSecondService = 15477;

// Appends the three presets (a web-mail service, the servers the user types, a second web-mail
// service) to the registry, in that order. Always true.
bool BuildEmailProviderPresets();
// The presets, with the registry installed as the account settings' provider finder.
void InitEmailProviders();
// Empties the registry and gives the account settings their own finder back.
void ResetEmailProviders();

// Appends the provider (one more reference); its index.
int AddEmailProvider(const ZtRefPtr<ZtEmailProvider>& provider);
// The first provider of that name, compared without regard to case; null when none.
ZtRefPtr<ZtEmailProvider> FindEmailProvider(const CString& name);
// The provider of that name, or a new one (defaults, that name) added to the registry first.
ZtRefPtr<ZtEmailProvider> GetOrCreateEmailProvider(const CString& name);
int EmailProviderCount();
ZtRefPtr<ZtEmailProvider> GetEmailProvider(int index);

// "MarvekEmail" in the user's private temporary folder, created when missing (0700, a link or a
// folder of another user refused); empty when it cannot be had.
std::filesystem::path GetEmailFolder();

}  // namespace marvek::comms
