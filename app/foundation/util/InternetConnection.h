#pragma once
// Making sure the device can reach the internet before the e-mail and cloud clients talk to a
// server: a connection check (over libcurl) against a check address and the server itself, and,
// when neither answers, dialling a dial-up entry through `marvek::DialupProvider`.
//
// Linux has no phone-book dialler: the provider installed by default knows no entries and every
// dial fails with kDialupUnavailable. Tests and any future dialler install their own.

#include "app/foundation/util/DefaultRan.h"
#include "platform/core/CString.h"

struct ServerAddress {
  CString host;
  int port = 80;
};

// The host alone, or "host:port" when a host is set and the port is not 80.
CString ServerAddressText(const ServerAddress& server);

// The address checked first (an installation may give its own in "General" /
// "InternetCheckAddress"; tests point it at a server on 127.0.0.1).
void SetInternetCheckAddress(const CString& url);
CString InternetCheckAddress();
// Until then: a public web host, on port 80, that answers wherever the internet is reachable.
CString DefaultInternetCheckAddress();

// True when a connection to the URL's host and port can be made (no proxy; a short time-out).
bool CheckInternetConnection(const CString& url);

// Remote-access error codes.
inline constexpr int kDialupAuthenticationFailed = 691;
inline constexpr int kDialupUnavailable = 623;  // the phone book has no such entry

namespace marvek {

struct DialParams {
  CString entryName, userName, password, domain;
};

class DialupProvider {
 public:
  virtual ~DialupProvider();
  virtual bool IsEntryKnown(const CString& /*entry*/) {
    NoteDefaultRan("DialupProvider::IsEntryKnown");
    return false;
  }  // compared without case
  virtual bool FindActiveConnection() {
    NoteDefaultRan("DialupProvider::FindActiveConnection");
    return false;
  }
  virtual bool GetDialParams(DialParams& /*params*/) {
    NoteDefaultRan("DialupProvider::GetDialParams");
    return false;
  }
  virtual bool SetDialParams(const DialParams& /*params*/) {
    NoteDefaultRan("DialupProvider::SetDialParams");
    return false;
  }
  // The login dialog with the stored values; false when cancelled.
  virtual bool AskLogin(DialParams& /*params*/) {
    NoteDefaultRan("DialupProvider::AskLogin");
    return false;
  }
  // Dials without a window; 0 or an error code.
  virtual int DialSynchronous(const DialParams& /*params*/) {
    NoteDefaultRan("DialupProvider::DialSynchronous");
    return kDialupUnavailable;
  }
  // Dials showing the status dialog until the dial ends. False when the dial cannot start; else
  // `error` (0 or a code) and `connected`.
  virtual bool DialWithStatus(const DialParams& /*params*/, int& error, bool& connected) {
    NoteDefaultRan("DialupProvider::DialWithStatus");
    error = kDialupUnavailable;
    connected = false;
    return false;
  }
  // The retry question (text 6242); true for Yes.
  virtual bool AskRetry() {
    NoteDefaultRan("DialupProvider::AskRetry");
    return false;
  }
  virtual void HangUp() { NoteDefaultRan("DialupProvider::HangUp"); }
  // The busy dialog (text 8004) of the checks.
  virtual void ShowBusy(bool /*show*/) { NoteDefaultRan("DialupProvider::ShowBusy"); }
};

// Installs a provider (not owned); null restores the one that knows no entries.
DialupProvider* SetDialupProvider(DialupProvider* provider);
DialupProvider& Dialup();

}  // namespace marvek

bool DialRasEntry(const CString& entry, bool loginDialog, bool& connected, bool offerRetry, bool synchronous);

bool EnsureInternetConnection(const ServerAddress& server, bool& dialupInUse, bool& dialledNow, const CString& entry,
                              bool tryWithoutDialog, bool showWait, bool synchronousDial);
