/*
 * Sends one message over SMTP in two stages: it is first written whole to a spool file,
 * attachments in base64, then read back and sent within a conversation driven by a state number.
 * ZtSmtpSession::Send calls Compose and then Step until state 9, an error or a cancel. Step talks
 * through ZtSmtpClient and moves the state on when the server answers as expected, so after a
 * failure the state and the last reply tell MapSmtpFailure what went wrong. Progress and the
 * result are posted to the window.
 */
#include "app/comms/email/Smtp.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "app/comms/email/EmailNotify.h"
#include "app/comms/email/EmailProviders.h"
#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/util/AppBasics.h"
#include "common/text/MimeText.h"
#include "platform/core/Ansi.h"
#include "platform/core/Clock.h"
#include "platform/core/Time.h"
#include "platform/core/TimeZone.h"

namespace marvek::comms {

namespace {

// The pieces of a message line, joined.
std::string Joined(std::initializer_list<std::string_view> pieces) {
  std::string line;
  for (std::string_view piece : pieces) line += piece;
  return line;
}

constexpr std::size_t kWriteBlock = 64 * 1024;
// 57 bytes are 19 groups of three, so each full chunk becomes 76 base64 characters without
// padding, the longest encoded line MIME allows.
constexpr std::size_t kBase64Chunk = 57;

// A null handle means that the work cannot be cancelled.
bool Cancelled(HANDLE cancel) {
  return cancel != nullptr && marvek::IsSignaled(cancel);
}

std::string Ansi(const CString& text) {
  return Utf16ToAnsi(text.GetString());
}

// A carriage return or line feed inside an address would end the SMTP command early and start
// another one.
bool HoldsControl(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] < 32 || text[i] == 127) return true;
  return false;
}

CString Code(const CString& reply) {
  return reply.Left(3);
}

// Posts `stage` with the percent of `position` in `length` when it is a new multiple of 5.
void PostPercent(HWND window, int stage, std::int64_t position, std::int64_t length, int& last) {
  // Guards the division; an empty file posts no percent at all.
  if (length <= 0) return;
  const int percent = static_cast<int>(position * 100 / length);
  // A multiple that is jumped over is not made up for. With 2000 bytes in steps of 57 the percents
  // run 0, 2, 5, 8, 11, 14, 17, 19, 22, 25, and 0, 5 and 25 are posted.
  if (percent % 5 != 0 || percent == last) return;
  last = percent;
  PostEmailProgress(window, kMsgSendProgress, stage, percent);
}

// The file-name part of a path ("\" and "/" both end a folder).
CString FileNamePart(const CString& path) {
  // Without a separator both searches give -1, so the part starts at 0 and is the whole path.
  const int slash = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  return path.Mid(slash + 1);
}

}  // namespace

CString EncodeHeaderText(const CString& text) {
  bool plain = true;
  // Printable ASCII goes out unchanged; one character outside 32 to 126 has the whole text
  // encoded.
  for (int i = 0; i < text.GetLength() && plain; ++i) plain = text[i] >= 32 && text[i] < 127;
  if (plain) return text;
  CString encoded;
  if (!::EncodeHeaderText(text, encoded)) {
    // Never the raw text: its line ends would become header lines.
    CString safe;
    for (int i = 0; i < text.GetLength(); ++i)
      if (text[i] >= 32 && text[i] != 127) safe += text[i];
    return safe;
  }
  return encoded;
}

CString FormatMailDate() {
  // Mail dates use English month names in every locale, hence a fixed table.
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::int64_t utc = marvek::CurrentClock().UtcNow();
  const TimeZone zone = ProcessTimeZone();
  const std::int32_t bias = zone.BiasMinutesAt(utc);  // UTC minus local, minutes
  // Clock values count 100-nanosecond units, so a minute is 60 * 10000000 of them. Subtracting the
  // bias turns UTC into local time.
  const std::int64_t local = utc - static_cast<std::int64_t>(bias) * 60 * 10000000;
  FILETIME ft{static_cast<DWORD>(local & 0xFFFFFFFF), static_cast<DWORD>(static_cast<std::uint64_t>(local) >> 32)};
  SYSTEMTIME t{};
  FileTimeToSystemTime(&ft, &t);
  const int east = -bias;
  // Hours and minutes are packed as decimal digits. A bias of -330 gives east 330 and 5 * 100 + 30
  // = 530, printed "+0530"; a bias of 210 gives -330, printed "-0330".
  const int offset = (east < 0 ? -1 : 1) * ((std::abs(east) / 60) * 100 + std::abs(east) % 60);
  char text[64];
  // Months count from 1, so January gives (1 + 11) % 12 = 0; the remainder also keeps a month of 0
  // inside the table.
  std::snprintf(text, sizeof text, "%02u %s %04u %02u:%02u:%02u %c%04d", t.wDay, kMonths[(t.wMonth + 11) % 12],
                t.wYear, t.wHour, t.wMinute, t.wSecond, offset < 0 ? '-' : '+', std::abs(offset));
  return CString(text);
}

// Turns the state a send stopped in and the server's reply into a result number. The state is
// tested first because one code can mean different things: 550 gives 1005 for the sender (state 4)
// but 1001 for the recipient (state 5). An empty or unlisted code ends as 1006, except in states 0
// and 3, which have results of their own.
int MapSmtpFailure(int state, const CString& reply) {
  const CString code = Code(reply);
  const auto is = [&](std::initializer_list<const char16_t*> codes) {
    for (const char16_t* c : codes)
      if (code == c) return true;
    return false;
  };
  if (state == 0) return 1000;
  if (state == 3) return code == u"454" ? 1001 : 1002;
  if (state == 4 && is({u"550", u"505", u"553"})) return 1005;
  if (is({u"450", u"451", u"452"})) return 1003;
  if (is({u"503", u"504", u"550", u"551", u"554"})) return 1001;
  if (code == u"552") return 1004;
  if (code == u"553") return 1005;
  return 1006;
}

// ---- the spool file ----------------------------------------------------------------------------

void ZtMimeMessageFile::Open(const CString& senderName, const CString& senderAddress) {
  m_senderName = senderName;
  m_senderAddress = senderAddress;
  // The date is taken here, once, and Compose writes it into the header later.
  m_date = FormatMailDate();
  const std::filesystem::path folder = GetEmailFolder();
  m_spoolPath = folder.empty() ? std::filesystem::path() : folder / kSpoolFileName;
}

bool ZtMimeMessageFile::Flush() {
  // The first failed write sticks: later text is dropped and each later call returns false.
  // Callers may thus ignore single results and ask once at the end.
  if (!m_pending.empty() && !m_writeFailed && !m_file.Write(m_pending)) m_writeFailed = true;
  m_pending.clear();
  return !m_writeFailed;
}

bool ZtMimeMessageFile::WriteLine(std::string_view text) {
  m_pending.append(text);
  m_pending.append("\r\n");
  // Lines collect in memory until 64 KB are waiting, so a true result means no failure so far, not
  // that the line is on disk.
  return m_pending.size() < kWriteBlock ? !m_writeFailed : Flush();
}

bool ZtMimeMessageFile::Compose(const ZtRefPtr<ZtEmail>& message, HWND window, HANDLE cancel) {
  m_message = message;
  if (m_spoolPath.empty()) return false;
  std::error_code ignored;
  // A spool left from an earlier send must go first, since kCreateNew below makes a new file; mode
  // 0600 keeps the message readable by its owner alone.
  std::filesystem::remove(m_spoolPath, ignored);
  if (!m_file.Open(m_spoolPath, File::kWrite | File::kCreateNew, 0600)) return false;
  m_writeFailed = false;
  CStringArray paths;
  message->GetAttachmentPaths(paths);
  // A part begins with "--" and the boundary, and the last one is closed by the same text with
  // "--" after it; the header above the parts names the boundary bare.
  const std::string boundary = Joined({"--", kMimeBoundary});

  WriteLine("From: " + (m_senderName.IsEmpty() ? Ansi(m_senderAddress)
                                               : Ansi(EncodeHeaderText(m_senderName)) + " <" + Ansi(m_senderAddress) + ">"));
  WriteLine("To: " + Ansi(message->m_to.Join()));
  WriteLine("Date: " + Ansi(m_date));
  WriteLine("Subject: " + Ansi(EncodeHeaderText(message->m_strSubject)));
  WriteLine("MIME-Version: 1.0");
  WriteLine("Content-Type: multipart/mixed;");
  WriteLine(Joined({"        boundary=\"", kMimeBoundary, "\""}));
  // The empty line ends the header; without it the first part would be read as more header lines.
  // Each part's own header ends the same way.
  WriteLine("");

  WriteLine(boundary);
  WriteLine("Content-Type: text/plain; charset=\"UTF-7\"; format=flowed");
  WriteLine("Content-Transfer-Encoding: 7bit");
  WriteLine("Content-Disposition: inline");
  WriteLine("");
  const CString rule(u'-', 40);
  CString text;
  // The body names each attachment above the user's text, so a reader sees the file names there
  // too.
  for (std::intptr_t i = 0; i < paths.GetSize(); ++i) {
    text += LoadResString(kTextAttachmentHeading) + rule + u"\r\n";
    text += LoadResString(kTextAttachmentFile) + FileNamePart(paths[i]) + u"\r\n";
    text += rule + u"\r\n";
  }
  text += message->m_strText;
  std::string utf7;
  if (!UnicodeToBytes(kCharsetUtf7, text, 65000, utf7)) utf7 = Ansi(text);
  WriteLine(utf7);
  WriteLine("");

  bool ok = true;
  const auto& attachments = message->Attachments();
  for (std::intptr_t i = 0; i < attachments.GetSize() && ok; ++i) ok = WriteAttachment(*attachments[i], window, cancel);
  WriteLine(Joined({boundary, "--"}));
  // Flush and Close stand before `&& ok` so that they run even after an attachment has failed;
  // otherwise the file would stay open with text unwritten.
  ok = Flush() && ok;
  ok = m_file.Close() && ok;
  return ok;
}

bool ZtMimeMessageFile::WriteAttachment(const ZtAttachment& attachment, HWND window, HANDLE cancel) {
  const std::string name = Ansi(attachment.m_strName);
  WriteLine(Joined({"--", kMimeBoundary}));
  WriteLine("Content-Type: application/x-zip-compressed;");
  WriteLine(Joined({std::string(14, ' '), "name=\"", name, "\""}));
  WriteLine("Content-Transfer-Encoding: base64");
  WriteLine("Content-Description: " + name);
  WriteLine("Content-Disposition: attachment;");
  WriteLine(Joined({std::string(21, ' '), "filename=\"", name, "\""}));
  const std::filesystem::path path = attachment.m_strPath.ToUtf8();
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return false;
  File source;
  if (!source.Open(path, File::kRead)) {
    PostEmailProgress(window, kMsgSendFinished, kEmailAttachmentFailed, 0);
    return false;
  }
  WriteLine("");
  const std::int64_t length = source.Size();
  // The block is a whole number of chunks (57 * 1024 = 58368 bytes), so a full block splits into
  // 1024 full lines with no short one between.
  std::string block(kBase64Chunk * 1024, '\0');
  std::int64_t position = 0;
  int lastPercent = -1;
  for (;;) {
    std::size_t got = 0;
    if (!source.Read(block.data(), block.size(), got)) {
      PostEmailProgress(window, kMsgSendFinished, kEmailAttachmentFailed, 0);
      return false;
    }
    if (got == 0) break;
    for (std::size_t at = 0; at < got; at += kBase64Chunk) {
      // Asked for each line, so a cancel stops a large attachment at once instead of after the
      // whole file.
      if (Cancelled(cancel)) {
        PostEmailProgress(window, kMsgSendFinished, kEmailCancelled, 0);
        return false;
      }
      PostPercent(window, kSmtpStageEncode, position, length, lastPercent);
      const std::size_t n = std::min(kBase64Chunk, got - at);
      if (!WriteLine(Base64Encode(block.substr(at, n)))) return false;
      position += static_cast<std::int64_t>(n);
    }
  }
  return WriteLine("");
}

// ---- the client ----------------------------------------------------------------------------------

ZtSmtpClient::ZtSmtpClient(const CString& host, int port, HANDLE cancel) : m_cancel(cancel) {
  m_server.address = host;
  m_server.port = port;
}

ZtSmtpClient::~ZtSmtpClient() {
  Disconnect();
}

bool ZtSmtpClient::Disconnect() {
  if (m_socket.IsConnected()) m_socket.Close();
  return true;
}

bool ZtSmtpClient::ReadReply(CString& reply, std::uint32_t timeoutMs) {
  reply.Empty();
  for (;;) {
    CString line;
    if (!m_socket.ReadLine(line, timeoutMs, m_cancel)) break;
    reply += line;
    // A reply of several lines has "-" after the code in all but its last: "250-SIZE" goes on,
    // "250 OK" ends it. The lines are joined, so the code stays in front. If reading fails part
    // way, what has arrived still counts as the reply.
    if (line.GetLength() < 4 || line[3] != u'-') break;
  }
  return !reply.IsEmpty();
}

CString ZtSmtpClient::ReadGreetingCode() {
  // An open connection is used again. When no greeting comes within 10 seconds it is closed, and
  // the empty result cannot match a code.
  if (!m_socket.IsConnected() && !m_socket.ConnectTcp(m_server.address, m_server.port)) return CString();
  CString reply;
  if (!ReadReply(reply, 10000)) {
    m_socket.Close();
    return CString();
  }
  return Code(reply);
}

// True means 250 and nothing else. Commands that expect another code, such as 354 for DATA, ignore
// the result and look at `reply`, which is empty when sending failed.
bool ZtSmtpClient::SendCommand(const CString& command, CString& reply, std::uint32_t timeoutMs) {
  reply.Empty();
  const std::string bytes = Ansi(command);
  if (!m_socket.SendAll(bytes.data(), static_cast<int>(bytes.size()))) return false;
  ReadReply(reply, timeoutMs);
  return Code(reply) == u"250";
}

bool ZtSmtpClient::StartTls(CString& reply) {
  SendCommand(u"STARTTLS\r\n", reply, 20000);
  // The handshake starts after a 220 and not before; on any other answer the server is still
  // speaking plain text.
  return Code(reply) == u"220" && m_socket.StartTls(m_server.address);
}

// The server asks twice with 334, first for the name and then for the password, and accepts with
// 235. Stopping at the first other code keeps the password from being sent after a refused name.
bool ZtSmtpClient::AuthLogin(CString& reply, const CString& user, const CString& password) {
  SendCommand(u"AUTH LOGIN\r\n", reply, 20000);
  if (Code(reply) != u"334") return false;
  SendCommand(CString(Base64Encode(Ansi(user))) + u"\r\n", reply, 20000);
  if (Code(reply) != u"334") return false;
  SendCommand(CString(Base64Encode(Ansi(password))) + u"\r\n", reply, 20000);
  return Code(reply) == u"235";
}

bool ZtSmtpClient::AuthPlain(const CString& user, const CString& password, CString& reply) {
  const std::string name = Ansi(user);
  std::string bytes = name;
  // PLAIN sends everything at once as name, zero byte, name, zero byte, password. push_back is
  // used because a zero byte in a literal would end the text.
  bytes.push_back('\0');
  bytes += name;
  bytes.push_back('\0');
  bytes += Ansi(password);
  SendCommand(CString(u"AUTH PLAIN ") + CString(Base64Encode(bytes)) + u"\r\n", reply, 20000);
  return Code(reply) == u"235";
}

bool ZtSmtpClient::SendMessageFile(const ZtMimeMessageFile& writer, HWND window, HANDLE cancel) {
  File spool;
  if (!spool.Open(writer.SpoolPath(), File::kRead)) return false;
  const std::int64_t length = spool.Size();
  std::string block(kWriteBlock, '\0');
  std::string line, out;
  std::int64_t position = 0;
  int lastPercent = -1;
  // Sends one line in the form DATA needs and gathers lines into blocks of about 64 KB. False
  // means a cancel or a failed send.
  const auto sendLine = [&]() {
    if (Cancelled(cancel)) return false;
    PostPercent(window, kSmtpStageData, position, length, lastPercent);
    // The carriage return is taken off and written again below, so lines ending in "\n" and in
    // "\r\n" both leave with "\r\n".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A line with a lone "." would end the message early, so a leading dot is doubled and the
    // server takes one off: ".x" travels as "..x".
    if (!line.empty() && line.front() == '.') out.push_back('.');
    out += line;
    out += "\r\n";
    line.clear();
    if (out.size() >= kWriteBlock) {
      if (!m_socket.SendAll(out.data(), static_cast<int>(out.size()))) return false;
      out.clear();
    }
    return true;
  };
  for (;;) {
    std::size_t got = 0;
    if (!spool.Read(block.data(), block.size(), got)) return false;
    if (got == 0) break;
    for (std::size_t i = 0; i < got; ++i) {
      ++position;
      // `line` lives outside the read loop, so a line cut by the end of a block is carried on with
      // the next one.
      if (block[i] != '\n') {
        line.push_back(block[i]);
      } else if (!sendLine()) {
        return false;
      }
    }
  }
  // A last line without a line end is still sent, and then whatever is left below the 64 KB mark.
  if (!line.empty() && !sendLine()) return false;
  return out.empty() || m_socket.SendAll(out.data(), static_cast<int>(out.size()));
}

// ---- the session ---------------------------------------------------------------------------------

bool ZtSmtpSession::Hello(ZtSmtpClient& client, CString& reply) {
  const CString hello = CString(u"EHLO ") + m_server.address + u"\r\n";
  if (!client.SendCommand(hello, reply, 20000)) {
    // Without EHLO there is no STARTTLS. An account that requires TLS stops here; others go on to
    // the older HELO in state 2.
    if (m_requireTls) {
      m_refusedUnsafe = true;
      return false;
    }
    m_state = 2;
    return true;
  }
  CString upper = reply;
  upper.MakeUpper();
  if (upper.Find(u"STARTTLS") >= 0) {
    // Never on to a log-in in clear once the server offers TLS.
    if (!client.StartTls(reply) || !client.SendCommand(hello, reply, 20000)) return false;
    // What was listed before TLS no longer holds, so the log-in methods are read from the second
    // EHLO reply.
    upper = reply;
    upper.MakeUpper();
  } else if (m_requireTls) {
    m_refusedUnsafe = true;
    return false;
  }
  if (!m_useAuthentication) {
    m_state = 4;
    return true;
  }
  const int auth = upper.Find(u"AUTH ");
  // Skips the five characters of "AUTH "; without that word the text after "250 " is searched
  // instead.
  m_methods = auth >= 0 ? upper.Mid(auth + 5) : upper.Mid(4);
  if (m_methods.Find(u"LOGIN") < 0 && m_methods.Find(u"PLAIN") < 0 && m_methods.Find(u"CRAM-MD5") < 0) return false;
  m_state = 3;
  return true;
}

bool ZtSmtpSession::Step(ZtSmtpClient& client, ZtMimeMessageFile& writer, HWND window, HANDLE cancel,
                         CString& reply) {
  // States: 0 greeting, 1 EHLO, 2 HELO, 3 log-in, 4 sender, 5 recipient, 6 message, 7 end of data,
  // 8 QUIT, 9 done. A failed step leaves the state where it was, which MapSmtpFailure relies on.
  switch (m_state) {
    case 0:
      PostEmailProgress(window, kMsgSendProgress, kSmtpStageGreeting, 0);
      reply = client.ReadGreetingCode();
      if (reply != u"220") return false;
      m_state = 1;
      return true;
    case 1:
      return Hello(client, reply);
    case 2:
      if (!client.SendCommand(CString(u"HELO ") + m_server.address + u"\r\n", reply, 20000)) return false;
      m_state = 4;
      return true;
    case 3: {
      bool done = m_methods.Find(u"LOGIN") >= 0 && client.AuthLogin(reply, m_userName, m_password);
      // PLAIN is tried when LOGIN is not offered or has failed, so `reply` holds the answer to the
      // last attempt.
      if (!done && m_methods.Find(u"PLAIN") >= 0) done = client.AuthPlain(m_userName, m_password, reply);
      if (!done) return false;
      m_state = 4;
      return true;
    }
    case 4:
    case 5: {
      // Both states share the code: 4 sends the sender, 5 the recipient, and the increment below
      // leads from 4 to 5 and from 5 to 6.
      const CString address = m_state == 4 ? m_senderAddress : m_message->m_to.Join();
      if (HoldsControl(address)) {
        // Refused as the server refuses a bad address, before anything is sent.
        reply = u"553";
        return false;
      }
      const CString command = CString(m_state == 4 ? u"MAIL FROM:<" : u"RCPT TO:<") + address + u">\r\n";
      if (!client.SendCommand(command, reply, 20000)) return false;
      ++m_state;
      return true;
    }
    case 6:
      client.SendCommand(u"DATA\r\n", reply, 20000);
      if (Code(reply) != u"354") return false;
      PostEmailProgress(window, kMsgSendProgress, kSmtpStageData, 0);
      // If this fails, `reply` still holds the 354, which is mapped to 1006 unless the user
      // cancelled.
      if (!client.SendMessageFile(writer, window, cancel)) return false;
      m_state = 7;
      return true;
    case 7:
      PostEmailProgress(window, kMsgSendProgress, kSmtpStageEndOfData, 0);
      // The dot must stand alone on its line to end the data. The wait is 60 seconds here, against
      // 20 for the other commands.
      if (!client.SendCommand(u"\r\n.\r\n", reply, 60000)) return false;
      m_state = 8;
      return true;
    case 8:
      PostEmailProgress(window, kMsgSendProgress, kSmtpStageQuit, 0);
      client.SendCommand(u"QUIT\r\n", reply, 20000);
      if (Code(reply) != u"221") return false;
      m_state = 9;
      return true;
    default:
      return false;
  }
}

bool ZtSmtpSession::Send(const ZtRefPtr<ZtEmail>& message, HWND window, HANDLE cancel, const ZtEmailLogin& login,
                         const CString& senderName, bool useAuthentication, const CString& host, int port,
                         const ZtEmailAddress& sender, bool requireTls) {
  // Everything from an earlier send is reset, so one session object can send again.
  m_state = 0;
  m_result = 0;
  m_refusedUnsafe = false;
  m_useAuthentication = useAuthentication;
  m_requireTls = requireTls;
  m_server.address = host;
  m_server.port = port;
  m_senderAddress = sender.Join();
  m_userName = login.userName;
  m_password = login.password;
  m_message = message;
  ZtSmtpClient client(host, port, cancel);
  PostEmailProgress(window, kMsgSendProgress, kSmtpStageZip, 0);
  ZtMimeMessageFile writer;
  writer.Open(senderName, m_senderAddress);
  // Composed before connecting, so the server is not kept waiting while attachments are encoded.
  if (!writer.Compose(message, window, cancel)) {
    m_password.Empty();
    return false;
  }
  bool error = false, cancelled = false;
  CString reply;
  while (m_state != 9 && !error && !cancelled) {
    error = !Step(client, writer, window, cancel, reply);
    cancelled = Cancelled(cancel);
  }
  cancelled = Cancelled(cancel);
  // A cancel is tested before an error because it also makes the running step fail, and would
  // otherwise be reported as a server failure. A refusal for want of TLS has its own result, as
  // the last reply may well be a 250.
  if (cancelled)
    m_result = kEmailCancelled;
  else if (error)
    m_result = m_refusedUnsafe ? kSmtpOtherFailure : MapSmtpFailure(m_state, reply);
  else
    m_result = kSmtpSent;
  PostEmailProgress(window, kMsgSendFinished, m_result, 0);
  // The spool file lies in this folder; by now both its writer and its reader have closed it.
  DeleteFolderTree(CString::FromUtf8(GetEmailFolder().string()));
  client.Disconnect();
  // The password is wiped from the session on this way out as on the early one above.
  m_password.Empty();
  return !error && !cancelled;
}

}  // namespace marvek::comms
