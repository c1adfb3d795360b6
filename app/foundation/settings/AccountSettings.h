#pragma once
// The accounts of "AllSites.ini": the web file-sharing service (section "VLT") and e-mail
// (section "Email"). They are held in objects rather than plain variables; their setters write
// whole groups of keys. Passwords are plain in memory and stored scrambled (Crc16.h); a password
// that is not to be saved is stored as an empty value. Nothing here writes a password to a trace.

#include <filesystem>

#include "common/values/RefCount.h"
#include "platform/core/CString.h"

class CIniFile;

// A host text and port ("host" or "host:port", `defaultPort` when none is given).
struct ServerEndpoint {
  CString address;
  int port = 0;

  // ParseHostPort of the text with `defaultPort` as the port; on success both are stored, on
  // failure neither changes.
  bool Set(const CString& text, int defaultPort);
  // "host:port" when a host is set and the port is not 80, else the host alone.
  CString Format() const;
};
ServerEndpoint MakeServerAddress(const CString& text, int defaultPort);

class ZtVLTSettings : public ZtRefCount {
 public:
  CString serverAddress;
  int serverPort = 21;
  CString organization, userName, password;
  bool savePassword = true;
  CString syncText;           // set by the cloud synchronisation; never stored
  CString workgroup = u"/";   // begins with "/", no trailing "/" unless it is "/"
  bool workgroupGiven = false;

  // The name this device has in the synchronisation, stored as given (no trimming, no check).
  void SetDeviceName(const CString& name) { deviceName = name; }
  CString GetDeviceName() const { return deviceName; }
  CString deviceName;  // "VLTDeviceName"
};

struct EmailAddressRecord {
  CString user, domain;
  CString Joined() const;  // empty when either part is empty
  CString Join() const { return Joined(); }
  // A valid address (IsValidMailAddress: a blank in the user part passes) split at its first "@";
  // an invalid text leaves the record as it was and gives false.
  bool Split(const CString& text);
  // The record of a valid address; an empty one for any other text.
  static EmailAddressRecord FromText(const CString& text);
};
// Splits a valid address ("user@domain", no blanks) at its first "@"; an invalid one gives an
// empty record.
EmailAddressRecord SplitEmailAddress(const CString& address);

struct EmailAccount {
  CString userName, password;
  bool savePassword = true;
};

struct EmailServerSettings {
  ServerEndpoint pop{CString(), 110};
  ServerEndpoint smtp{CString(), 587};
  bool smtpRequiresAuth = true;
  bool smtpUsesPopAuth = true;
};

class ZtEmailProvider : public ZtRefCount {
 public:
  CString name, description;
  // The provider's own mail domain, from which the set-up builds the address out of the user
  // name; empty for servers the user types.
  CString mailDomain;
  EmailServerSettings servers;
  bool userDefined = false;
  // The inbox lists the server's messages from number 1 on (else the newest first).
  bool listFromMessage1 = false;

  void Set(const CString& name, const EmailServerSettings& servers, const CString& description,
           const CString& mailDomain, bool userDefined, bool listFromMessage1);
};

struct EmailSettings {
  int numberOfMessages = 10;
  EmailAddressRecord to, from;
  CString displayName;
  EmailAccount pop, smtp;
  bool deleteEmail = false;
  // The account's servers are spoken to over TLS only ("EmailRequireTLS", 0 when missing).
  bool requireTls = false;
  EmailServerSettings servers;  // as read from the file
  ZtRefPtr<ZtEmailProvider> provider;
};
extern EmailSettings gEmail;

namespace marvek::settings {
// The e-mail client's provider list: the provider of a name, added to the list when missing.
// Without one installed, every name gives a new provider, user-defined when the name is the
// user-defined provider's (text 15255).
using EmailProviderFinder = ZtRefPtr<ZtEmailProvider> (*)(const CString& name);
EmailProviderFinder SetEmailProviderFinder(EmailProviderFinder finder);
}  // namespace marvek::settings

// The server text: the first line of "EnableVLTTesting.txt" in `programFolder` when that file
// exists, else the service's default host.
CString CloudServerText(const std::filesystem::path& programFolder);
void LoadCloudSettings(CIniFile& ini);
void LoadEmailSettings(CIniFile& ini);
// The internet check's address (InternetConnection.h) from "General" / "InternetCheckAddress"
// when the installation gives one (a site's own server, a test's on loopback); else it stays.
void LoadInternetCheckAddress(CIniFile& ini);

// The shared object with its server set (requires a load first; null before).
ZtRefPtr<ZtVLTSettings> GetCloudSettings();
bool SetCloudSettings(const ZtRefPtr<ZtVLTSettings>& settings);

void GetEmailAccountSettings(ZtRefPtr<ZtEmailProvider>& provider, EmailAddressRecord& from, CString& displayName,
                             bool& deleteEmail);
bool SetEmailAccountSettings(const ZtRefPtr<ZtEmailProvider>& provider, const EmailAddressRecord& from,
                             const CString& displayName, bool deleteEmail, bool requireTls);
bool SetPopAccount(const EmailAccount& account);
bool SetSmtpAccount(const EmailAccount& account);
bool SetEmailToAddress(const EmailAddressRecord& to);
bool SetNumberOfMessages(int count);
