#pragma once
// Sending one message through an SMTP server: the MIME message composed into a spool file in the
// e-mail folder (a UTF-7 text part listing the attachments, then one base64 part per zip
// attachment), the dialogue of states 0 to 9 with the server, and the progress (0x507) and the
// outcome (0x508) posted to the window that started the send.
//
// The connection is raised to TLS whenever the server offers STARTTLS, before any log-in; an
// account that requires TLS never logs in or sends over a plain connection. Addresses and header
// texts that hold line ends are refused or encoded, so no input adds a command or a header. The
// password goes to the server only and is never written to a trace or a file.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/comms/email/Email.h"
#include "app/comms/email/EmailProviders.h"
#include "app/comms/email/StreamSocket.h"
#include "app/foundation/settings/AccountSettings.h"
#include "platform/core/CString.h"
#include "platform/core/files/File.h"

namespace marvek::comms {

using ZtEmailLogin = EmailAccount;

// Send stages of 0x507 and results of 0x508.
inline constexpr int kSmtpStageZip = 2, kSmtpStageEncode = 3, kSmtpStageGreeting = 4, kSmtpStageEndOfData = 5,
                     kSmtpStageQuit = 6, kSmtpStageData = 7;
inline constexpr int kSmtpSent = 1;
inline constexpr int kSmtpNoGreeting = 1000;
inline constexpr int kSmtpOtherFailure = 1006;
inline constexpr int kSmtpAddressRefused = 1005;

inline constexpr const char* kMimeBoundary = "_80053735944800MarvekEMAIL";
inline constexpr const char* kSpoolFileName = "EmailToSend.msg";
inline constexpr unsigned kTextAttachmentHeading = 117, kTextAttachmentFile = 15528;

// The header value as it stands when every character is printable ASCII (32 to 126); otherwise
// UTF-8 encoded words, which carry line ends and other controls harmlessly.
CString EncodeHeaderText(const CString& text);
// "dd Mon yyyy hh:mm:ss +hhmm": the local time of the process time zone now, English month
// names, the whole offset (+0530).
CString FormatMailDate();
// The 0x508 code of a failure in `state` with the server's last reply.
int MapSmtpFailure(int state, const CString& reply);

class ZtMimeMessageFile {
 public:
  // Sets the sender and the date, and the spool path in the e-mail folder.
  void Open(const CString& senderName, const CString& senderAddress);
  // Writes the whole message into the spool file; false when it cannot be written, an attachment
  // file is missing (nothing posted) or cannot be opened (0x508 with 9), or on a cancel (0x508
  // with 8).
  bool Compose(const ZtRefPtr<ZtEmail>& message, HWND window, HANDLE cancel);
  // The text and CR LF into the spool.
  bool WriteLine(std::string_view text);
  const std::filesystem::path& SpoolPath() const { return m_spoolPath; }

 private:
  bool WriteAttachment(const ZtAttachment& attachment, HWND window, HANDLE cancel);
  bool Flush();

  File m_file;
  std::string m_pending;
  bool m_writeFailed = false;
  ZtRefPtr<ZtEmail> m_message;
  CString m_senderName, m_senderAddress, m_date;
  std::filesystem::path m_spoolPath;
};

class ZtSmtpClient {
 public:
  // A set `cancel` ends any wait for the server's reply at once.
  ZtSmtpClient(const CString& host, int port, HANDLE cancel = nullptr);
  ~ZtSmtpClient();
  ZtSmtpClient(const ZtSmtpClient&) = delete;
  ZtSmtpClient& operator=(const ZtSmtpClient&) = delete;

  // Connects when not connected and reads the whole greeting; its code, or empty (socket closed).
  CString ReadGreetingCode();
  // Sends the command as given (its CR LF included) and reads the whole reply; true on "250".
  bool SendCommand(const CString& command, CString& reply, std::uint32_t timeoutMs);
  // "STARTTLS", then the handshake with the server's certificate and name checked.
  bool StartTls(CString& reply);
  // The spool file as the message data, dot-stuffed.
  bool SendMessageFile(const ZtMimeMessageFile& writer, HWND window, HANDLE cancel);
  bool AuthLogin(CString& reply, const CString& user, const CString& password);
  bool AuthPlain(const CString& user, const CString& password, CString& reply);
  bool Disconnect();
  const ZtServerAddress& Server() const { return m_server; }

 private:
  bool ReadReply(CString& reply, std::uint32_t timeoutMs);

  ZtStreamSocket m_socket;
  ZtServerAddress m_server{CString(), 25};
  HANDLE m_cancel = nullptr;
};

class ZtSmtpSession {
 public:
  // Sends the message; true when the server took it and ended the session with 221. The exact
  // outcome goes to `window` as 0x508. With `requireTls` nothing but EHLO (and STARTTLS) is sent
  // unless the connection is raised to TLS.
  bool Send(const ZtRefPtr<ZtEmail>& message, HWND window, HANDLE cancel, const ZtEmailLogin& login,
            const CString& senderName, bool useAuthentication, const CString& host, int port,
            const ZtEmailAddress& sender, bool requireTls = false);
  int State() const { return m_state; }
  // The code posted with 0x508 by the last Send (0 when Compose failed).
  int Result() const { return m_result; }

 private:
  bool Step(ZtSmtpClient& client, ZtMimeMessageFile& writer, HWND window, HANDLE cancel, CString& reply);
  bool Hello(ZtSmtpClient& client, CString& reply);

  int m_state = 0;
  int m_result = 0;
  bool m_refusedUnsafe = false;
  ZtRefPtr<ZtEmail> m_message;
  bool m_useAuthentication = false;
  bool m_requireTls = false;
  ZtServerAddress m_server;
  CString m_senderAddress, m_userName, m_password;
  CString m_methods;  // the advertised log-in methods, upper case
};

}  // namespace marvek::comms
