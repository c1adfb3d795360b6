#include "app/comms/output/Dialup.h"

#include "app/comms/output/DialupDialogs.h"
#include "app/comms/output/PppdDialup.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Crc16.h"
#include "platform/core/Clock.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/settings/SettingsStore.h"
#include "platform/ui/WinUser.h"

namespace marvek::comms {

namespace {

constexpr UINT kFallbackDialEvent = 0xCCCD;
constexpr std::uint32_t kHangUpLimitMs = 10000;
constexpr DWORD kHangUpPollMs = 50;
constexpr DWORD kDialPollMs = 50;
constexpr int kNoEntryDialogText = 15493;
constexpr int kStatusTitleText = 6240, kStatusMessageText = 6241;
constexpr int kRetryText = 6242;
constexpr int kBusyText = 8004;
constexpr char16_t kDialupKey[] = u"SOFTWARE\\Marvek\\Dialup\\";

DialupBackend* g_backend = nullptr;

std::u16string EntryKey(const CString& entry) { return std::u16string(kDialupKey) + entry.str(); }

bool ListedName(const CString& name) { return !name.IsEmpty() && name[0] != u'`'; }

}  // namespace

DialupBackend::~DialupBackend() = default;

UINT DialEventMessage() {
  static const UINT message = [] {
    const UINT registered = ::RegisterWindowMessage(u"RasDialEvent");
    return registered != 0 ? registered : kFallbackDialEvent;
  }();
  return message;
}

DialupBackend& DialupBackendInUse() { return g_backend ? *g_backend : PppdDialupBackend::Instance(); }

DialupBackend* SetDialupBackend(DialupBackend* backend) {
  DialupBackend* previous = g_backend;
  g_backend = backend;
  return previous;
}

DialupConnection::~DialupConnection() {
  if (owned && handle != 0) HangUp(*this);
}

bool IsPlainEntryName(const CString& name) {
  if (name.IsEmpty() || name == u"." || name == u"..") return false;
  for (int i = 0; i < name.GetLength(); ++i) {
    const char16_t c = name[i];
    if (c < 0x20 || c == 0x7F || c == u'/' || c == u'\\') return false;
  }
  return true;
}

void ListPhonebookEntries(std::vector<CString>& names) {
  std::vector<CString> entries;
  if (!DialupBackendInUse().ListEntries(entries)) return;
  for (const CString& entry : entries)
    if (ListedName(entry) && IsPlainEntryName(entry)) names.push_back(entry);
}

bool PhonebookEntryExists(const CString& name) {
  std::vector<CString> names;
  ListPhonebookEntries(names);
  for (const CString& entry : names)
    if (entry.CompareNoCase(name) == 0) return true;
  return false;
}

bool GetEntryDialParams(const CString& entry, DialParams& params, bool& passwordFound) {
  params = DialParams();
  params.entryName = entry;
  passwordFound = false;
  if (!IsPlainEntryName(entry) || !PhonebookEntryExists(entry)) return false;
  auto key = SettingsKey::Open(SettingsHive::kCurrentUser, EntryKey(entry));
  if (!key) return true;
  const auto text = [&](std::u16string_view name) { return CString(key->GetString(name).value_or(u"")); };
  params.userName = text(u"UserName");
  params.domain = text(u"Domain");
  const CString scrambled = text(u"Password");
  if (!scrambled.IsEmpty()) {
    params.password = UnscramblePassword(scrambled);
    passwordFound = true;
  }
  return true;
}

bool SetEntryDialParams(const CString& entry, const DialParams& params, bool removePassword) {
  if (!IsPlainEntryName(entry)) return false;
  auto key = SettingsKey::Open(SettingsHive::kCurrentUser, EntryKey(entry), true);
  if (!key) return false;
  bool stored = key->SetString(u"UserName", params.userName.str()) && key->SetString(u"Domain", params.domain.str());
  if (removePassword) {
    if (key->GetString(u"Password")) stored = key->DeleteValue(u"Password") && stored;
  } else {
    stored = key->SetString(u"Password", ScramblePassword(params.password).str()) && stored;
  }
  return stored;
}

bool DialEntry(const DialParams& params, HWND notify, DialupConnection& connection, int* result) {
  int handle = 0;
  const int answer = DialupBackendInUse().Dial(params, notify, handle);
  connection.entryName = params.entryName;
  connection.handle = handle;
  connection.owned = true;
  if (result) *result = answer;
  return answer == 0;
}

bool CreatePhonebookEntry(CWnd*, CString& name) {
  name.Empty();
  ShowMessageById(kNoEntryDialogText, MB_OK);
  return false;
}

bool FindActiveConnection(DialupConnection& connection) {
  connection.handle = 0;
  connection.entryName.Empty();
  connection.owned = false;
  std::vector<ActiveDialup> active;
  if (!DialupBackendInUse().ListConnections(active)) return false;
  for (const ActiveDialup& candidate : active) {
    const CString& name = candidate.entry;
    if (name.IsEmpty() || name[0] == u'.' || name[0] == u'`') continue;
    if (GetConnectionState(candidate.handle) != kDialConnected) continue;
    connection.handle = candidate.handle;
    connection.entryName = name;
    return true;
  }
  return false;
}

int GetConnectionState(int handle) {
  int state = kDialDisconnected;
  if (handle == 0 || !DialupBackendInUse().GetState(handle, state)) return kDialDisconnected;
  return state;
}

bool HangUp(DialupConnection& connection) {
  if (connection.handle == 0) return false;
  DialupBackend& backend = DialupBackendInUse();
  const int handle = connection.handle;
  connection.handle = 0;
  backend.HangUp(handle);
  // The port is free for a new dial only once the backend has forgotten the link; a link that
  // hangs in its hang-up must not hold the screen.
  const std::uint32_t start = GetTickCountSafe();
  int state = 0;
  while (backend.GetState(handle, state)) {
    if (GetTickCountSafe() - start >= kHangUpLimitMs) {
      backend.ForceEnd(handle);
      return false;
    }
    Sleep(kHangUpPollMs);
  }
  return true;
}

// ---- the foundation's provider --------------------------------------------------------------------

DialupConnectionProvider::DialupConnectionProvider() : m_connection(std::make_unique<DialupConnection>()) {}

DialupConnectionProvider::~DialupConnectionProvider() = default;

bool DialupConnectionProvider::IsEntryKnown(const CString& entry) { return PhonebookEntryExists(entry); }

bool DialupConnectionProvider::FindActiveConnection() {
  // A connection dialled here and still up stays the one held.
  if (m_connection->owned && GetConnectionState(m_connection->handle) == kDialConnected) return true;
  auto found = std::make_unique<DialupConnection>();
  if (!comms::FindActiveConnection(*found)) return false;
  m_connection = std::move(found);
  return true;
}

bool DialupConnectionProvider::GetDialParams(DialParams& params) {
  bool passwordFound = false;
  const CString entry = params.entryName;
  return GetEntryDialParams(entry, params, passwordFound);
}

bool DialupConnectionProvider::SetDialParams(const DialParams& params) {
  return SetEntryDialParams(params.entryName, params, false);
}

bool DialupConnectionProvider::AskLogin(DialParams& params) {
  CFSRasLoginDlg dialog;
  dialog.m_userName = params.userName;
  dialog.m_password = params.password;
  dialog.m_domain = params.domain;
  if (dialog.DoModal() != IDOK) return false;
  params.userName = dialog.m_userName;
  params.password = dialog.m_password;
  params.domain = dialog.m_domain;
  return true;
}

int DialupConnectionProvider::DialSynchronous(const DialParams& params) {
  m_connection = std::make_unique<DialupConnection>();
  int result = 0;
  DialEntry(params, nullptr, *m_connection, &result);
  return result;
}

bool DialupConnectionProvider::DialWithStatus(const DialParams& params, int& error, bool& connected) {
  error = 0;
  connected = false;
  m_connection = std::make_unique<DialupConnection>();
  CDialupConnectStatusDlg status;
  if (!status.CreateById(kStatusTitleText, kStatusMessageText, false)) return false;
  int result = 0;
  if (!DialEntry(params, status.GetSafeHwnd(), *m_connection, &result)) {
    error = result;
    status.DestroyWindow();
    return false;
  }
  while (!status.CheckCancel()) Sleep(kDialPollMs);
  error = status.m_error;
  connected = status.m_connected;
  if (::IsWindow(status.GetSafeHwnd())) status.DestroyWindow();
  return true;
}

bool DialupConnectionProvider::AskRetry() { return ShowMessageById(kRetryText, MB_YESNO) == IDYES; }

void DialupConnectionProvider::HangUp() {
  comms::HangUp(*m_connection);
  m_connection = std::make_unique<DialupConnection>();
}

void DialupConnectionProvider::ShowBusy(bool show) {
  if (show && !m_busy)
    m_busy = std::make_unique<CWaitDialog>(LoadResString(kBusyText), false, 0, 100);
  else if (!show)
    m_busy.reset();
}

}  // namespace marvek::comms
