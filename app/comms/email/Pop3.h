#pragma once
// Reading the account's mailbox over POP3 for the inbox: a page of header summaries, the
// beginning of a message for its preview, a whole message with its attachment saved (and
// unpacked when it is a zip archive), and deleting. The fetches run on the inbox's receive worker
// and report with 0x503 to 0x506 (and 0x508 with 8 on a cancel); deleting runs on the
// user-interface thread.
//
// When the server lists STLS the connection is raised to TLS before the log-in (certificate and
// name checked, never a fall back to clear); an account that requires TLS never sends its log-in
// over a plain connection. A user name or password with a control character is refused before
// anything is sent. Neither reaches a trace.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/comms/email/EmailProviders.h"
#include "app/comms/email/StreamSocket.h"
#include "platform/core/CString.h"
#include "platform/ui/WinDef.h"

namespace marvek::comms {

// Texts of the receive progress and errors.
inline constexpr unsigned kTextLoggingIn = 15226, kTextReadingList = 15225, kTextFetchingStart = 15232,
                          kTextFetchingMessage = 30, kTextReceiveError = 15228, kTextLoginRefused = 15229,
                          kTextListRefused = 15230, kTextServerSilent = 15234, kTextFetchFailed = 15249,
                          kTextDeleteRefused = 15231, kTextDone = 5035, kTextBytes = 15239, kTextKilobytes = 13015;

// One line of the inbox list.
struct ZtMailHeaderNode {
  CString from, subject, date, size;
  int number = 1;
};

// The page the inbox asks for; `first` is set by the caller, the rest by ListHeaders.
struct ZtMailListRange {
  int first = 1;
  int last = 0;
  int pageSize = 0;
  int total = 0;
};

class ZtPop3Client {
 public:
  static constexpr std::uint32_t kSilenceMs = 600000;
  // A preview asks for at most this many rounds of doubled line counts.
  static constexpr int kPreviewRounds = 10;

  ZtPop3Client() = default;
  ~ZtPop3Client();
  ZtPop3Client(const ZtPop3Client&) = delete;
  ZtPop3Client& operator=(const ZtPop3Client&) = delete;

  void Configure(const ZtRefPtr<ZtEmailProvider>& provider, const EmailAccount& login);
  void SetPageSize(int size) { m_pageSize = size; }
  int PageSize() const { return m_pageSize; }
  void SetRequireTls(bool on) { m_requireTls = on; }
  void SetWorkFolder(const std::filesystem::path& folder) { m_folder = folder; }

  bool EnsureConnected();
  // Connects, reads the greeting and raises the connection to TLS when the server offers it (or
  // fails when the account requires TLS and it does not). Log-in texts with a control character
  // fail before anything is sent, with 0x504 (15228, 15229) to `window`.
  bool Connect(HWND window = nullptr);
  bool Quit();
  void Noop();
  bool SendCommand(const CString& command, std::uint32_t timeoutMs, CString& reply);

  // The page of `range` (newest first unless the provider lists from message 1); null on a failed
  // log-in, STAT or LIST, or a cancel.
  std::unique_ptr<std::vector<ZtMailHeaderNode>> ListHeaders(HWND window, HANDLE cancel, ZtMailListRange& range,
                                                             bool& completed);
  void DownloadMessage(int number, HWND window, HANDLE cancel, const std::filesystem::path& path, bool filePresent,
                       bool keepFile, bool& ok, CString& text, CString& attachmentName, bool& cleared);
  void RetrieveMessage(int number, HWND window, HANDLE cancel, const std::filesystem::path& path, bool filePresent,
                       bool downloadOnly, std::uint32_t expectedSize, bool& ok, bool& attachmentKept);
  bool DeleteMessage(int number);
  void ReceiveToFile(HANDLE cancel, HWND window, const std::filesystem::path& path, std::uint32_t expectedTotal,
                     bool countBytes, bool& ok);

  static void ParseHeaderLine(const CString& line, ZtMailHeaderNode& node);
  static CString FormatMessageSize(int bytes);
  static void PostProgress(HWND window, unsigned textId, int percent);
  static void PostError(HWND window, unsigned titleId, unsigned messageId);

  bool ListFromMessage1() const { return m_listFromMessage1; }
  const std::filesystem::path& WorkFolder() const { return m_folder; }

 private:
  bool LogIn(HWND window);

  ZtStreamSocket m_socket;
  ZtServerAddress m_server{CString(), 110};
  CString m_userName, m_password;
  std::string m_carry;
  int m_pageSize = 10;
  bool m_listFromMessage1 = false;
  bool m_requireTls = false;
  std::filesystem::path m_folder;  // empty: GetEmailFolder()
};

}  // namespace marvek::comms
