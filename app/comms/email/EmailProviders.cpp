/*
 * Keeps the process-wide list of mail providers and finds the engine's working folder.
 * InitEmailProviders fills the list and hands GetOrCreateEmailProvider to the settings code, so a
 * provider name met there resolves to an entry of this same list. Entries are shared by reference:
 * a change made through one holder is seen by the others. The list has no lock of its own.
 */
#include "app/comms/email/EmailProviders.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "app/foundation/util/AppBasics.h"
#include "platform/core/files/Paths.h"
#include "platform/core/system/SingleInstance.h"

namespace marvek::comms {

namespace {

// A function-local static is built on first use, so the list does not depend on the initialisation
// order of other globals.
std::vector<ZtRefPtr<ZtEmailProvider>>& Registry() {
  static std::vector<ZtRefPtr<ZtEmailProvider>> registry;
  return registry;
}

struct Preset {
  unsigned name, description;
  const char16_t* mailDomain;
  bool userDefined;
  const char16_t* pop;
  const char16_t* smtp;
  bool listFromMessage1;
};

// The two web-mail services are held under the names reserved for examples.
constexpr Preset kPresets[] = {
    {kTextProviderFirstService, kTextDescriptionFirstService, u"example.com", false, u"pop.example.com",
     u"smtp.example.com", false},
    {kTextProviderUserDefined, kTextDescriptionUserDefined, u"", true, u"", u"", false},
    {kTextProviderSecondService, kTextDescriptionSecondService, u"example.net", false, u"pop.example.net",
     u"smtp.example.net", true},
};

}  // namespace

bool BuildEmailProviderPresets() {
  for (const Preset& p : kPresets) {
    ZtMailServers servers;
    servers.pop.Set(p.pop, 110);
    servers.smtp.Set(p.smtp, 587);
    servers.smtpRequiresAuth = true;
    servers.smtpUsesPopAuth = true;
    ZtRefPtr<ZtEmailProvider> provider(new ZtEmailProvider);
    provider->Set(LoadResString(p.name), servers, LoadResString(p.description), p.mailDomain, p.userDefined,
                  p.listFromMessage1);
    AddEmailProvider(provider);
  }
  return true;
}

void InitEmailProviders() {
  // The presets go in only while the list is empty, so a second call does not duplicate them.
  if (Registry().empty()) BuildEmailProviderPresets();
  marvek::settings::SetEmailProviderFinder(&GetOrCreateEmailProvider);
}

void ResetEmailProviders() {
  // The finder is withdrawn before the list is emptied, so no look-up through it can add an entry
  // afterwards.
  marvek::settings::SetEmailProviderFinder(nullptr);
  Registry().clear();
}

int AddEmailProvider(const ZtRefPtr<ZtEmailProvider>& provider) {
  Registry().push_back(provider);
  // The index is the new size less one: after the three presets, the next provider gets 3.
  return static_cast<int>(Registry().size()) - 1;
}

ZtRefPtr<ZtEmailProvider> FindEmailProvider(const CString& name) {
  for (const auto& provider : Registry())
    if (provider->name.CompareNoCase(name) == 0) return provider;
  return nullptr;
}

ZtRefPtr<ZtEmailProvider> GetOrCreateEmailProvider(const CString& name) {
  if (ZtRefPtr<ZtEmailProvider> found = FindEmailProvider(name)) return found;
  ZtRefPtr<ZtEmailProvider> provider(new ZtEmailProvider);
  provider->name = name;
  // An unknown name becomes a user-defined provider, which leaves its server fields open for
  // editing in the set-up wizard.
  provider->userDefined = true;
  AddEmailProvider(provider);
  return provider;
}

int EmailProviderCount() {
  return static_cast<int>(Registry().size());
}

ZtRefPtr<ZtEmailProvider> GetEmailProvider(int index) {
  if (index < 0 || index >= EmailProviderCount()) return nullptr;
  return Registry()[static_cast<std::size_t>(index)];
}

std::filesystem::path GetEmailFolder() {
  // The shared temporary folder holds one private folder per user; a name another user took
  // first is refused, never used.
  const std::string user = (TempFolder() / ("marvek-" + std::to_string(::geteuid()))).string();
  const std::string folder = user + "/MarvekEmail";
  // The per-user folder is checked first because the second one lies inside it; if either fails,
  // the caller gets an empty path.
  if (!EnsurePrivateFolder(user) || !EnsurePrivateFolder(folder)) return {};
  return folder;
}

}  // namespace marvek::comms
