#include "app/foundation/settings/AccountSettings.h"

#include <fstream>
#include <string>

#include "app/foundation/settings/SettingsStore.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/HostNames.h"
#include "app/foundation/util/InternetConnection.h"
#include "app/foundation/util/MailAddresses.h"
#include "app/foundation/values/Crc16.h"
#include "common/files/IniFile.h"
#include "platform/core/files/Paths.h"

EmailSettings gEmail;

namespace {

constexpr char16_t kVlt[] = u"VLT";
constexpr char16_t kEmail[] = u"Email";
constexpr char16_t kDefaultCloudServer[] = u"vlt.marvek.invalid";
constexpr unsigned kTextUserDefinedProvider = 15255, kTextUserDefinedDescription = 15428;

ZtRefPtr<ZtVLTSettings> g_cloud;

ZtRefPtr<ZtEmailProvider> NewProvider(const CString& name) {
  ZtRefPtr<ZtEmailProvider> provider(new ZtEmailProvider);
  provider->name = name;
  provider->userDefined = name == LoadResString(kTextUserDefinedProvider);
  return provider;
}

marvek::settings::EmailProviderFinder g_finder = &NewProvider;

CString NormalWorkgroup(CString path) {
  if (path.IsEmpty()) return CString(u"/");
  if (path[0] != u'/') path.Insert(0, u'/');
  while (path.GetLength() > 1 && path[path.GetLength() - 1] == u'/') path.Truncate(path.GetLength() - 1);
  return path;
}

bool WritePassword(CIniFile& ini, const char16_t* section, const char16_t* key, const CString& password, bool save) {
  return WriteCStringIfChanged(ini, section, key, save ? ScramblePassword(password) : CString());
}

bool WriteEndpoint(CIniFile& ini, const char16_t* addressKey, const char16_t* portKey, const ServerEndpoint& e) {
  const bool ok = WriteCStringIfChanged(ini, kEmail, addressKey, e.address);
  return ini.WriteUInt(kEmail, portKey, static_cast<unsigned>(e.port)) && ok;
}

}  // namespace

marvek::settings::EmailProviderFinder marvek::settings::SetEmailProviderFinder(EmailProviderFinder finder) {
  EmailProviderFinder previous = g_finder;
  g_finder = finder ? finder : &NewProvider;
  return previous;
}

ServerEndpoint MakeServerAddress(const CString& text, int defaultPort) {
  ServerEndpoint e{text, defaultPort};
  const int colon = text.ReverseFind(u':');
  if (colon > 0 && colon + 1 < text.GetLength()) {
    const CString digits = text.Mid(colon + 1);
    if (digits.SpanIncluding(u"0123456789") == digits && digits.GetLength() <= 5) {
      e.address = text.Left(colon);
      e.port = std::stoi(digits.ToUtf8());
    }
  }
  return e;
}

bool ServerEndpoint::Set(const CString& text, int defaultPort) {
  CString host;
  int found = defaultPort;
  if (!ParseHostPort(text, host, found)) return false;
  address = host;
  port = found;
  return true;
}

CString ServerEndpoint::Format() const {
  return ServerAddressText(ServerAddress{address, port});
}

void ZtEmailProvider::Set(const CString& name_, const EmailServerSettings& servers_, const CString& description_,
                          const CString& mailDomain_, bool userDefined_, bool listFromMessage1_) {
  name = name_;
  servers = servers_;
  description = description_;
  mailDomain = mailDomain_;
  userDefined = userDefined_;
  listFromMessage1 = listFromMessage1_;
}

bool EmailAddressRecord::Split(const CString& text) {
  return SplitMailAddress(text, user, domain);
}

EmailAddressRecord EmailAddressRecord::FromText(const CString& text) {
  EmailAddressRecord record;
  record.Split(text);
  return record;
}

CString EmailAddressRecord::Joined() const {
  if (user.IsEmpty() || domain.IsEmpty()) return CString();
  return user + u"@" + domain;
}

EmailAddressRecord SplitEmailAddress(const CString& address) {
  const int at = address.Find(u'@');
  if (at <= 0 || at + 1 >= address.GetLength() || address.FindOneOf(u" \t\r\n") >= 0) return {};
  return {address.Left(at), address.Mid(at + 1)};
}

CString CloudServerText(const std::filesystem::path& programFolder) {
  std::ifstream marker(programFolder / "EnableVLTTesting.txt");
  std::string line;
  if (marker && std::getline(marker, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return CString(line);
  }
  return CString(kDefaultCloudServer);
}

void LoadCloudSettings(CIniFile& ini) {
  const ServerEndpoint server = MakeServerAddress(kDefaultCloudServer, 21);
  const CString workgroup = ini.GetString(kVlt, u"VLTWorkgroup", CString());
  if (!g_cloud) g_cloud = ZtRefPtr<ZtVLTSettings>(new ZtVLTSettings);
  ZtVLTSettings& s = *g_cloud;
  s.serverAddress = server.address;
  s.serverPort = server.port;
  s.organization = ini.GetString(kVlt, u"VLTOrganization", CString());
  s.userName = ini.GetString(kVlt, u"VLTUserName", CString());
  s.password = UnscramblePassword(ini.GetString(kVlt, u"VLTPassword", CString()));
  s.savePassword = ini.GetBool(kVlt, u"VLTSavePassword", true);
  s.workgroupGiven = !workgroup.IsEmpty();
  s.workgroup = NormalWorkgroup(workgroup);
  s.deviceName = ini.GetString(kVlt, u"VLTDeviceName", CString());
}

void LoadInternetCheckAddress(CIniFile& ini) {
  const CString address = ini.GetString(u"General", u"InternetCheckAddress", CString());
  if (!address.IsEmpty()) SetInternetCheckAddress(address);
}

void LoadEmailSettings(CIniFile& ini) {
  EmailSettings& e = gEmail;
  e.numberOfMessages = ini.GetInt(kEmail, u"NumberOfMessages", 10);
  if (e.numberOfMessages == 0) e.numberOfMessages = 10;
  e.to = EmailAddressRecord::FromText(ini.GetString(kEmail, u"EmailToAddress", CString()));
  e.servers.pop = MakeServerAddress(ini.GetString(kEmail, u"POPServerAddress", CString()), 110);
  e.servers.pop.port = ini.GetInt(kEmail, u"POPServerPort", e.servers.pop.port);
  e.servers.smtp = MakeServerAddress(ini.GetString(kEmail, u"SMTPServerAddress", CString()), 587);
  e.servers.smtp.port = ini.GetInt(kEmail, u"SMTPServerPort", e.servers.smtp.port);
  e.servers.smtpRequiresAuth = ini.GetBool(kEmail, u"EmailSMTPRequiresAuth", true);
  e.servers.smtpUsesPopAuth = ini.GetBool(kEmail, u"EmailSMTPUsesPOPAuth", true);
  CString name = ini.GetString(kEmail, u"EmailProvider", CString());
  e.provider = nullptr;
  if (!name.IsEmpty() || !e.servers.pop.address.IsEmpty()) {
    if (name.IsEmpty()) name = LoadResString(kTextUserDefinedProvider);
    ZtRefPtr<ZtEmailProvider> provider = g_finder(name);
    if (provider && provider->userDefined) {
      provider->name = name;
      provider->servers = e.servers;
      provider->description = LoadResString(kTextUserDefinedDescription);
      provider->mailDomain.Empty();
      provider->listFromMessage1 = false;
    }
    e.provider = provider;
  }
  e.from = EmailAddressRecord::FromText(ini.GetString(kEmail, u"EmailAddress", CString()));
  e.displayName = ini.GetString(kEmail, u"EmailDisplayName", CString());
  e.pop.userName = ini.GetString(kEmail, u"EmailUserName", CString());
  e.pop.password = UnscramblePassword(ini.GetString(kEmail, u"EmailPassword", CString()));
  e.pop.savePassword = ini.GetBool(kEmail, u"EmailSavePassword", true);
  e.smtp.userName = ini.GetString(kEmail, u"EmailSMTPUserName", CString());
  e.smtp.password = UnscramblePassword(ini.GetString(kEmail, u"EmailSMTPPassword", CString()));
  e.smtp.savePassword = ini.GetBool(kEmail, u"EmailSMTPSavePassword", true);
  e.deleteEmail = ini.GetBool(kEmail, u"DeleteEmail", false);
  e.requireTls = ini.GetBool(kEmail, u"EmailRequireTLS", false);
}

ZtRefPtr<ZtVLTSettings> GetCloudSettings() {
  if (!g_cloud) return nullptr;
  const ServerEndpoint server = MakeServerAddress(CloudServerText(marvek::ProgramFolder()), 21);
  g_cloud->serverAddress = server.address;
  g_cloud->serverPort = server.port;
  return g_cloud;
}

bool SetCloudSettings(const ZtRefPtr<ZtVLTSettings>& settings) {
  g_cloud = settings;
  if (!settings) return false;
  CIniFile& ini = AllSitesIniFile();
  bool ok = WriteCStringIfChanged(ini, kVlt, u"VLTOrganization", settings->organization);
  ok = WriteCStringIfChanged(ini, kVlt, u"VLTUserName", settings->userName) && ok;
  ok = WriteCStringIfChanged(ini, kVlt, u"VLTWorkgroup", settings->workgroup) && ok;
  ok = WriteCStringIfChanged(ini, kVlt, u"VLTDeviceName", settings->deviceName) && ok;
  ok = ini.WriteBool(kVlt, u"VLTSavePassword", settings->savePassword) && ok;
  if (!settings->savePassword) settings->password.Empty();
  return WriteCStringIfChanged(ini, kVlt, u"VLTPassword", ScramblePassword(settings->password)) && ok;
}

void GetEmailAccountSettings(ZtRefPtr<ZtEmailProvider>& provider, EmailAddressRecord& from, CString& displayName,
                             bool& deleteEmail) {
  provider = gEmail.provider;
  from = gEmail.from;
  displayName = gEmail.displayName;
  deleteEmail = gEmail.deleteEmail;
}

bool SetEmailAccountSettings(const ZtRefPtr<ZtEmailProvider>& provider, const EmailAddressRecord& from,
                             const CString& displayName, bool deleteEmail, bool requireTls) {
  gEmail.provider = provider;
  CIniFile& ini = AllSitesIniFile();
  bool ok = true;
  if (provider) {
    const EmailServerSettings& s = provider->servers;
    ok = WriteCStringIfChanged(ini, kEmail, u"EmailProvider", provider->name);
    ok = WriteEndpoint(ini, u"POPServerAddress", u"POPServerPort", s.pop) && ok;
    ok = WriteEndpoint(ini, u"SMTPServerAddress", u"SMTPServerPort", s.smtp) && ok;
    ok = ini.WriteBool(kEmail, u"EmailSMTPRequiresAuth", s.smtpRequiresAuth) && ok;
    ok = ini.WriteBool(kEmail, u"EmailSMTPUsesPOPAuth", s.smtpUsesPopAuth) && ok;
  }
  gEmail.from = from;
  gEmail.displayName = displayName;
  gEmail.deleteEmail = deleteEmail;
  gEmail.requireTls = requireTls;
  ok = ini.WriteBool(kEmail, u"EmailRequireTLS", requireTls) && ok;
  ok = WriteCStringIfChanged(ini, kEmail, u"EmailAddress", from.Joined()) && ok;
  ok = WriteCStringIfChanged(ini, kEmail, u"EmailDisplayName", displayName) && ok;
  return ini.WriteBool(kEmail, u"DeleteEmail", deleteEmail) && ok;
}

namespace {
// The save flag, the user name and the password (scrambled, or empty when not to be saved).
bool WriteAccount(const EmailAccount& account, const char16_t* saveKey, const char16_t* userKey,
                  const char16_t* passwordKey) {
  CIniFile& ini = AllSitesIniFile();
  bool ok = ini.WriteBool(kEmail, saveKey, account.savePassword);
  ok = WriteCStringIfChanged(ini, kEmail, userKey, account.userName) && ok;
  return WritePassword(ini, kEmail, passwordKey, account.password, account.savePassword) && ok;
}
}  // namespace

bool SetPopAccount(const EmailAccount& account) {
  gEmail.pop = account;
  return WriteAccount(account, u"EmailSavePassword", u"EmailUserName", u"EmailPassword");
}

bool SetSmtpAccount(const EmailAccount& account) {
  gEmail.smtp = account;
  return WriteAccount(account, u"EmailSMTPSavePassword", u"EmailSMTPUserName", u"EmailSMTPPassword");
}

bool SetEmailToAddress(const EmailAddressRecord& to) {
  gEmail.to = to;
  return WriteCStringIfChanged(AllSitesIniFile(), kEmail, u"EmailToAddress", to.Joined());
}

bool SetNumberOfMessages(int count) {
  gEmail.numberOfMessages = count;
  return AllSitesIniFile().WriteUInt(kEmail, u"NumberOfMessages", static_cast<unsigned>(count));
}
