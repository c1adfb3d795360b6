#include "app/foundation/util/InternetConnection.h"

#include <curl/curl.h>

#include <mutex>

namespace marvek {

DialupProvider::~DialupProvider() = default;

namespace {
DialupProvider g_noDialler;
DialupProvider* g_provider = nullptr;
}  // namespace

DialupProvider* SetDialupProvider(DialupProvider* provider) {
  DialupProvider* previous = g_provider;
  g_provider = provider;
  return previous;
}

DialupProvider& Dialup() { return g_provider ? *g_provider : g_noDialler; }

}  // namespace marvek

namespace {

std::mutex g_checkLock;
// A host kept for good by the internet's registry and served on port 80; a name that never
// resolves would leave only the server's own port 80, which a mail server seldom answers.
constexpr char16_t kDefaultCheckAddress[] = u"http://example.com/";
CString g_checkAddress(kDefaultCheckAddress);
std::once_flag g_curlInit;

}  // namespace

CString ServerAddressText(const ServerAddress& server) {
  if (server.host.IsEmpty() || server.port == 80) return server.host;
  CString text;
  text.Format(u"%s:%i", server.host, server.port);
  return text;
}

void SetInternetCheckAddress(const CString& url) {
  std::lock_guard<std::mutex> lock(g_checkLock);
  g_checkAddress = url;
}

CString DefaultInternetCheckAddress() { return CString(kDefaultCheckAddress); }

CString InternetCheckAddress() {
  std::lock_guard<std::mutex> lock(g_checkLock);
  return g_checkAddress;
}

bool CheckInternetConnection(const CString& url) {
  std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return false;
  const std::string address = url.ToUtf8();
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 5000L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  const CURLcode rc = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  return rc == CURLE_OK;
}

bool DialRasEntry(const CString& entry, bool loginDialog, bool& connected, bool offerRetry, bool synchronous) {
  marvek::DialupProvider& dialup = marvek::Dialup();
  connected = false;
  marvek::DialParams params;
  params.entryName = entry;
  dialup.GetDialParams(params);
  if (loginDialog) {
    if (!dialup.AskLogin(params)) return false;
    dialup.SetDialParams(params);
  }
  if (synchronous) {
    if (dialup.DialSynchronous(params) == 0) {
      connected = true;
      return true;
    }
    dialup.HangUp();
    return false;
  }
  for (;;) {
    int error = 0;
    bool up = false;
    if (!dialup.DialWithStatus(params, error, up)) return false;
    if (error == 0 && up) {
      connected = true;
      return true;
    }
    const bool retry = error != 0 && error != kDialupAuthenticationFailed && offerRetry && dialup.AskRetry();
    dialup.HangUp();
    if (!retry) return false;
  }
}

bool EnsureInternetConnection(const ServerAddress& server, bool& dialupInUse, bool& dialledNow, const CString& entry,
                              bool tryWithoutDialog, bool showWait, bool synchronousDial) {
  marvek::DialupProvider& dialup = marvek::Dialup();
  dialledNow = false;
  const CString serverUrl = CString(u"http://") + ServerAddressText(server);
  if (showWait) dialup.ShowBusy(true);
  const bool reachable = CheckInternetConnection(InternetCheckAddress()) || CheckInternetConnection(serverUrl);
  if (reachable) {
    if (dialup.FindActiveConnection()) dialupInUse = true;
    if (showWait) dialup.ShowBusy(false);
    return true;
  }
  if (entry.IsEmpty() || !dialup.IsEntryKnown(entry)) {
    if (showWait) dialup.ShowBusy(false);
    return false;
  }
  bool ok;
  if (showWait) {
    dialup.ShowBusy(false);
    ok = tryWithoutDialog && DialRasEntry(entry, false, dialupInUse, true, false);
    if (!ok) ok = DialRasEntry(entry, true, dialupInUse, true, false);
  } else {
    ok = DialRasEntry(entry, !tryWithoutDialog, dialupInUse, false, synchronousDial);
  }
  if (ok) dialledNow = true;
  return ok;
}
