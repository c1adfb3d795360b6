#pragma once
// Dial-up connections: the phone book's entries, their stored log-ins, dialling an entry (with
// its progress reported to a window as the dial-event message), the active connections and the
// hang-up. The system has no remote-access service: a backend does the work (DialupBackend; the
// program's is pppd, PppdDialup.h). The log-ins live in the user's owner-only settings store,
// the password scrambled as the e-mail passwords are.
//
// `DialupProvider` connects the layer to the foundation's internet connection check
// (`EnsureInternetConnection`, `DialRasEntry`): the program installs one for its life.
//
// User-interface thread only; a backend reports from its own threads by posted messages.

#include <memory>
#include <vector>

#include "app/foundation/util/InternetConnection.h"
#include "platform/core/CString.h"
#include "platform/ui/WinDef.h"

inline namespace marvek_platform {
class CWnd;
class CWaitDialog;
}

namespace marvek::comms {

// The states of a dial, as the dial-event message's first parameter carries them.
inline constexpr int kDialOpeningPort = 0;
inline constexpr int kDialConnectingDevice = 2;
inline constexpr int kDialAuthenticating = 5;
inline constexpr int kDialAuthenticated = 14;
inline constexpr int kDialConnected = 0x2000;
inline constexpr int kDialDisconnected = 0x2001;
// Errors beside kDialupAuthenticationFailed and kDialupUnavailable: the link ended before it was
// up, the entry's log-in cannot be handed to the backend.
inline constexpr int kDialLinkEnded = 628;
inline constexpr int kDialBadParameters = 87;

// The dial-event message ("RasDialEvent"; 0xCCCD when it cannot be registered): first parameter
// the state, second an error code (0 none).
UINT DialEventMessage();

struct ActiveDialup {
  int handle = 0;
  CString entry;
};

// The system's side of the dial-ups. Handles are numbers the backend gives out, never 0.
class DialupBackend {
 public:
  virtual ~DialupBackend();
  // The entry names (any order); false when the phone book cannot be read.
  virtual bool ListEntries(std::vector<CString>& names) = 0;
  virtual bool ListConnections(std::vector<ActiveDialup>& connections) = 0;
  // False when the backend does not know the handle (any more).
  virtual bool GetState(int handle, int& state) = 0;
  // Starts dialling with the log-in: with a window the call returns at once and the progress
  // reaches the window as dial-event messages; without one it returns when the dial has ended.
  // 0 or an error code; `handle` is given out even for a dial that failed.
  virtual int Dial(const DialParams& params, HWND notify, int& handle) = 0;
  // Asks the link to end; false when the handle is unknown.
  virtual bool HangUp(int handle) = 0;
  // Ends the link at once (a link stuck in its hang-up) and forgets the handle.
  virtual void ForceEnd(int handle) = 0;
};

// The backend in use: the installed one, else the program's pppd backend.
DialupBackend& DialupBackendInUse();
// Installs a backend (not owned; null: the pppd backend). Returns the previous one.
DialupBackend* SetDialupBackend(DialupBackend* backend);

// One dial-up connection. A record of a connection dialled here (owned) hangs it up when it goes;
// one that was only found is left alone.
class DialupConnection {
 public:
  DialupConnection() = default;
  ~DialupConnection();
  DialupConnection(const DialupConnection&) = delete;
  DialupConnection& operator=(const DialupConnection&) = delete;

  int handle = 0;
  CString entryName;
  bool owned = false;
};

// True for a name an entry may have: not empty, no "/" or "\", no control character, not "." or
// "..". Others are never looked up, stored or dialled.
bool IsPlainEntryName(const CString& name);

// Appends the entries' names, those beginning with a back-quote left out.
void ListPhonebookEntries(std::vector<CString>& names);
// Compared without regard to case.
bool PhonebookEntryExists(const CString& name);
// The stored log-in of an existing entry (empty parts where none is stored).
bool GetEntryDialParams(const CString& entry, DialParams& params, bool& passwordFound);
// Stores the log-in (`removePassword`: the password is not kept).
bool SetEntryDialParams(const CString& entry, const DialParams& params, bool removePassword);
// Dials `params.entryName`; the record holds the handle afterwards, also after a failure, so that
// it can be hung up. True when the backend accepted the dial; `result` the backend's answer.
bool DialEntry(const DialParams& params, HWND notify, DialupConnection& connection, int* result = nullptr);
// The system has no dialog for new entries here: says so (15493) and answers false.
bool CreatePhonebookEntry(CWnd* owner, CString& name);
// The first connected connection whose name begins with neither "." nor a back-quote, not owned.
bool FindActiveConnection(DialupConnection& connection);
// kDialDisconnected for 0 or an unknown handle.
int GetConnectionState(int handle);
// Hangs up and waits, at most 10 s of the program's clock, until the backend forgets the
// handle; a link that does not end is ended forcibly and the answer is false. The handle is 0
// afterwards either way.
bool HangUp(DialupConnection& connection);

// The foundation's dial-up provider over this layer: the log-in dialog, the status dialog and
// the retry question; it holds the connection it found or dialled last.
class DialupConnectionProvider : public DialupProvider {
 public:
  DialupConnectionProvider();
  ~DialupConnectionProvider() override;

  bool IsEntryKnown(const CString& entry) override;
  bool FindActiveConnection() override;
  bool GetDialParams(DialParams& params) override;
  bool SetDialParams(const DialParams& params) override;
  bool AskLogin(DialParams& params) override;
  int DialSynchronous(const DialParams& params) override;
  bool DialWithStatus(const DialParams& params, int& error, bool& connected) override;
  bool AskRetry() override;
  void HangUp() override;
  void ShowBusy(bool show) override;

  const DialupConnection& Connection() const { return *m_connection; }

 private:
  std::unique_ptr<DialupConnection> m_connection;
  std::unique_ptr<CWaitDialog> m_busy;
};

}  // namespace marvek::comms
