/*
 * Runs a POP3 session: connecting with optional TLS, listing a page of headers, previewing or
 * fetching a message into a file, and deleting. Connect has to come first, as it reads the
 * greeting and settles TLS; ListHeaders then logs in, and the other commands rely on that log-in.
 * The methods share one socket on which replies arrive in the order of the commands, so a
 * multi-line reply has to be read to its "." before the next command. Progress and most errors are
 * posted to the given window, while fetched messages go through a file to the MIME parser.
 */
#include "app/comms/email/Pop3.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "app/comms/email/EmailNotify.h"
#include "app/comms/email/MimeParse.h"
#include "app/foundation/util/AppBasics.h"
#include "app/ui/dialogs/MessageDlg.h"
#include "common/text/MimeText.h"
#include "platform/core/Clock.h"

namespace marvek::comms {

namespace {

// A null handle means that the operation cannot be cancelled.
bool Cancelled(HANDLE cancel) {
  return cancel != nullptr && marvek::IsSignaled(cancel);
}

bool IsOk(const CString& reply) {
  return reply.Left(3) == u"+OK";
}

// Used on the log-in: a CR or LF in the user name or password would end the USER or PASS line
// early, and the server would read the remainder as another command.
bool HoldsControl(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] < 32 || text[i] == 127) return true;
  return false;
}

// The n-th blank-separated field (0 first) as a number; 0 when missing.
long long Field(const CString& reply, int n) {
  const std::string text = reply.ToUtf8();
  std::size_t at = 0;
  for (int i = 0; i <= n; ++i) {
    at = text.find_first_not_of(' ', at);
    if (at == std::string::npos) return 0;
    // atoll stops at the first character that is no digit. In the reply `+OK 25 48000`, field 0 is
    // the status and gives 0, field 1 gives 25 and field 2 gives 48000.
    if (i == n) return std::atoll(text.c_str() + at);
    at = text.find(' ', at);
    if (at == std::string::npos) return 0;
  }
  return 0;
}

CString Number(int n) {
  return CString(std::to_string(n));
}

// The line's bytes as they came (each character one byte), and CR LF.
std::string LineBytes(const CString& line) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(line.GetLength()) + 2);
  for (int i = 0; i < line.GetLength(); ++i) bytes.push_back(static_cast<char>(line[i] & 0xFF));
  bytes += "\r\n";
  return bytes;
}

}  // namespace

ZtPop3Client::~ZtPop3Client() {
  Quit();
}

// Without a provider the server settings stay as they are, but the log-in is replaced in either
// case.
void ZtPop3Client::Configure(const ZtRefPtr<ZtEmailProvider>& provider, const EmailAccount& login) {
  if (provider) {
    m_server = provider->servers.pop;
    m_listFromMessage1 = provider->listFromMessage1;
  }
  m_userName = login.userName;
  m_password = login.password;
}

bool ZtPop3Client::EnsureConnected() {
  if (!m_socket.IsConnected()) m_socket.ConnectTcp(m_server.address, m_server.port);
  return m_socket.IsConnected();
}

// Brings the session to the point where the log-in can be sent. The order is fixed by the
// protocol: the greeting comes unasked and must be read before the first command, and STLS has to
// precede USER and PASS for these to travel encrypted.
bool ZtPop3Client::Connect(HWND window) {
  if (HoldsControl(m_userName) || HoldsControl(m_password)) {
    PostError(window, kTextReceiveError, kTextLoginRefused);
    return false;
  }
  if (!EnsureConnected()) return false;
  CString line;
  if (!m_socket.ReadLine(line, 10000)) {
    Quit();
    m_socket.Close();
    return false;
  }
  if (!IsOk(line)) return false;
  // The server's capabilities: STLS raises the connection before the log-in.
  bool stls = false;
  CString reply;
  if (SendCommand(u"CAPA\r\n", 10000, reply)) {
    // The list has to be read up to its "."; lines left over would be taken for the replies to
    // later commands. A server that refuses CAPA counts as one without STLS.
    while (m_socket.ReadLine(line, 10000) && line != u".") {
      line.Trim();
      if (line.CompareNoCase(u"STLS") == 0) stls = true;
    }
  }
  if (stls) {
    // Once STLS is offered, a failure ends the connection whether or not TLS is required; the
    // session does not carry on in plain text.
    if (!SendCommand(u"STLS\r\n", 10000, reply) || !m_socket.StartTls(m_server.address)) {
      m_socket.Close();
      return false;
    }
  } else if (m_requireTls) {
    Quit();
    return false;
  }
  return true;
}

// POP3 servers remove messages marked by DELE only when the session ends with QUIT, so this must
// run after deletions. The wait for the reply is kept to 100 ms because its content is not used.
// Calling it again on a closed connection sends nothing.
bool ZtPop3Client::Quit() {
  if (m_socket.IsConnected()) {
    m_socket.SendText(u"QUIT\r\n");
    CString reply;
    m_socket.ReadLine(reply, 100);
  }
  m_socket.Close();
  return true;
}

void ZtPop3Client::Noop() {
  m_socket.SendText(u"NOOP\r\n");
  CString reply;
  m_socket.ReadLine(reply, 100);
}

// Sends one command and reads one line. `reply` is empty when sending or reading fails, so a
// timeout gives false just as a refusal does. For a multi-line reply the caller has to read the
// remaining lines itself.
bool ZtPop3Client::SendCommand(const CString& command, std::uint32_t timeoutMs, CString& reply) {
  reply.Empty();
  if (!m_socket.SendText(command)) return false;
  CString line;
  if (m_socket.ReadLine(line, timeoutMs)) reply = line;
  return IsOk(reply);
}

void ZtPop3Client::PostProgress(HWND window, unsigned textId, int percent) {
  PostEmailProgress(window, kMsgReceiveProgress, static_cast<int>(textId), percent);
}

void ZtPop3Client::PostError(HWND window, unsigned titleId, unsigned messageId) {
  auto record = std::make_unique<ZtErrorRecord>();
  record->title = LoadResString(titleId);
  record->message = LoadResString(messageId);
  PostEmailRecord(window, kMsgReceiveError, std::move(record));
}

// Up to 1000 the exact number is shown, above that thousands rounded to the nearest: 1499 gives 1
// and 1500 gives 2.
CString ZtPop3Client::FormatMessageSize(int bytes) {
  CString text;
  if (bytes <= 1000)
    text.Format(u"%d %s", bytes, LoadResString(kTextBytes));
  else
    text.Format(u"%d %s", static_cast<int>(std::lround(bytes / 1000.0)), LoadResString(kTextKilobytes));
  return text;
}

// Takes a single line and fills at most one field; other lines, the status line among them, leave
// the node unchanged. Text that cannot be decoded is kept in its raw form.
void ZtPop3Client::ParseHeaderLine(const CString& line, ZtMailHeaderNode& node) {
  const auto rest = [&](int length) {
    CString value = line.Mid(length);
    value.Trim();
    return value;
  };
  const auto decoded = [](const CString& value) {
    CString out;
    return DecodeHeaderText(value, out) ? out : value;
  };
  // Eight characters are enough, as `subject:` is the longest name looked for.
  const CString lower = CString(line.Left(8)).MakeLower();
  if (lower.Left(5) == u"from:") {
    node.from = decoded(rest(5));
    node.from.Remove(u'"');
  } else if (lower.Left(8) == u"subject:") {
    node.subject = decoded(rest(8));
  } else if (lower.Left(5) == u"date:") {
    CString value = line.Mid(5);
    // Cuts the zone off at the last hyphen: `10:15:00 -0500` becomes `10:15:00`.
    const int hyphen = value.ReverseFind(u'-');
    if (hyphen >= 0) value = value.Left(hyphen);
    value.Trim();
    node.date = value;
  }
}

// PASS is sent only after USER was accepted. A refusal at either step ends the session, so a new
// attempt has to begin with Connect.
bool ZtPop3Client::LogIn(HWND window) {
  CString reply;
  if (HoldsControl(m_userName) || HoldsControl(m_password) ||
      !SendCommand(CString(u"USER ") + m_userName + u"\r\n", 10000, reply) ||
      !SendCommand(CString(u"PASS ") + m_password + u"\r\n", 20000, reply)) {
    PostError(window, kTextReceiveError, kTextLoginRefused);
    Quit();
    return false;
  }
  return true;
}

// Logs in, asks for the number of messages and reads one page of headers. `range.first` is the
// input, counted from 1 in display order; total, pageSize and last are filled in. Null means
// refused or cancelled. A list returned with `completed` false had at least one message whose
// header lines stopped coming.
std::unique_ptr<std::vector<ZtMailHeaderNode>> ZtPop3Client::ListHeaders(HWND window, HANDLE cancel,
                                                                         ZtMailListRange& range, bool& completed) {
  auto nodes = std::make_unique<std::vector<ZtMailHeaderNode>>();
  PostProgress(window, kTextLoggingIn, 0);
  if (!LogIn(window)) return nullptr;
  CString reply;
  if (!SendCommand(u"STAT\r\n", 10000, reply)) {
    PostError(window, kTextReceiveError, kTextListRefused);
    Quit();
    return nullptr;
  }
  range.total = static_cast<int>(Field(reply, 1));
  range.pageSize = m_pageSize;
  range.last = std::min(range.total, range.first + m_pageSize - 1);
  int from = range.first, to = range.last;
  // Display positions are mirrored into message numbers when the highest number is to come first.
  // With 25 messages and a page of 10, positions 1 to 10 become numbers 16 to 25, and positions 21
  // to 25 become numbers 1 to 5.
  if (!m_listFromMessage1) {
    from = range.total - range.last + 1;
    to = range.total - range.first + 1;
  }
  // A page that starts behind the last message, as in an empty mailbox, gives an empty list rather
  // than an error.
  const int n = range.first > range.total ? 0 : to - from + 1;
  bool timedOut = false;
  for (int k = 1; k <= n; ++k) {
    const int number = from + k - 1;
    if (Cancelled(cancel)) {
      Quit();
      return nullptr;
    }
    PostProgress(window, kTextReadingList, 100 * k / n);
    // RFC 1939's form, without a blank before the line end: servers refuse "noise" after the count.
    m_socket.SendText(CString(u"TOP ") + Number(number) + u" 1\r\n");
    ZtMailHeaderNode node;
    DWORD last = GetTickCount();
    // True only until the first line has arrived, since a "-" at the start of a later line is
    // message content and not a refusal.
    bool status = true;
    for (;;) {
      CString line;
      if (m_socket.ReadLine(line, 10000)) {
        // A refused TOP has no lines to follow: waiting for its "." would stall the list.
        if (line == u"." || (status && line.Left(1) == u"-")) break;
        status = false;
        ParseHeaderLine(line, node);
        // Each line restarts the silence period, so a slow server is given up only after
        // kSilenceMs without a line, or when the connection is lost.
        last = GetTickCount();
      } else if (GetTickCount() - last >= kSilenceMs || !m_socket.IsConnected()) {
        PostError(window, kTextReceiveError, kTextServerSilent);
        timedOut = true;
        break;
      }
    }
    if (!SendCommand(CString(u"LIST ") + Number(number) + u"\r\n", 10000, reply)) {
      PostError(window, kTextReceiveError, kTextListRefused);
      Quit();
      if (timedOut) completed = false;
      return nullptr;
    }
    node.size = FormatMessageSize(static_cast<int>(Field(reply, 2)));
    node.number = number;
    // Messages are read in rising number order in both cases. Inserting at the front turns 16 to
    // 25 into 25 down to 16.
    if (m_listFromMessage1)
      nodes->push_back(node);
    else
      nodes->insert(nodes->begin(), node);
  }
  completed = !timedOut;
  return nodes;
}

// Stores the lines of a reply whose status line the caller has already read, up to and including
// the "." that the parser needs as its end mark. `expectedTotal` is in bytes when `countBytes` is
// set and otherwise in lines; it serves only the progress display.
void ZtPop3Client::ReceiveToFile(HANDLE cancel, HWND window, const std::filesystem::path& path,
                                 std::uint32_t expectedTotal, bool countBytes, bool& ok) {
  ok = true;
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  File file;
  FileReplacement replacement;
  if (!replacement.Begin(path, file, 0600)) {
    PostError(window, kTextReceiveError, kTextListRefused);
    ok = false;
    return;
  }
  std::uint32_t count = 0;
  DWORD last = GetTickCount();
  std::string pending;
  for (;;) {
    if (Cancelled(cancel)) {
      ok = false;
      break;
    }
    CString line;
    if (m_socket.ReadLine(line, 60000, cancel)) {
      const std::string bytes = LineBytes(line);
      pending += bytes;
      // Lines are gathered and written in pieces of about 64 KB, which saves a write for each
      // line; the remainder is written after the loop.
      if (pending.size() >= 64 * 1024) {
        if (!file.Write(pending)) ok = false;
        pending.clear();
      }
      count += countBytes ? static_cast<std::uint32_t>(bytes.size() - 2) : 1;
      last = GetTickCount();
      // The product needs 64 bits: 50,000,000 bytes times 100 is 5,000,000,000, more than 32 bits
      // can hold.
      const std::uint32_t percent = expectedTotal == 0 ? 0 : static_cast<std::uint32_t>(
                                                                 static_cast<std::uint64_t>(count) * 100 / expectedTotal);
      if (percent % 2 == 0)
        PostProgress(window, countBytes ? kTextFetchingMessage : kTextFetchingStart, static_cast<int>(percent));
      // POP3 doubles a leading dot in message lines, so a line with a single "." can only be the
      // end of the reply.
      if (line == u"." || !ok) break;
    } else if (Cancelled(cancel)) {
      PostEmailProgress(window, kMsgSendFinished, kEmailCancelled, 0);
      ok = false;
      break;
    } else if (GetTickCount() - last > kSilenceMs || !m_socket.IsConnected()) {
      PostError(window, kTextReceiveError, kTextServerSilent);
      ok = false;
      break;
    }
  }
  if (ok && !pending.empty() && !file.Write(pending)) ok = false;
  // A message file is kept only whole.
  if (!replacement.Finish(file, ok)) ok = false;
}

// Builds the preview from the first lines of the message, asking for more when they do not
// suffice. A file that is already present is only parsed, without using the connection, and `ok`
// stays true whatever the parser finds.
void ZtPop3Client::DownloadMessage(int number, HWND window, HANDLE cancel, const std::filesystem::path& path,
                                   bool filePresent, bool keepFile, bool& ok, CString& text, CString& attachmentName,
                                   bool& cleared) {
  ok = true;
  cleared = false;
  if (filePresent) {
    ParseMessageFile(m_carry, path, text, attachmentName);
    return;
  }
  PostProgress(window, kTextFetchingStart, 0);
  int lines = 300;
  // The requests grow from 300 lines to 600, then 1200, and each round fetches from the start and
  // replaces the file. The results are cleared first so that nothing from a shorter excerpt
  // remains.
  for (int round = 0;; ++round) {
    text.Empty();
    attachmentName.Empty();
    if (round == kPreviewRounds) {
      PostError(window, kTextReceiveError, kTextFetchFailed);
      ok = false;
      break;
    }
    m_socket.SendText(CString(u"TOP ") + Number(number) + u" " + Number(lines) + u"\r\n");
    CString status;
    if (!m_socket.ReadLine(status, 10000) || !IsOk(status)) {
      PostError(window, kTextReceiveError, kTextFetchFailed);
      ok = false;
      break;
    }
    ReceiveToFile(cancel, window, path, static_cast<std::uint32_t>(lines), false, ok);
    if (!ok) {
      PostError(window, kTextReceiveError, kTextFetchFailed);
      break;
    }
    // A message that is not multipart parses in the first round, because the "." behind the
    // excerpt is its proper end. A multipart needs another round when it is cut before both the
    // text and an attachment name were found.
    const bool parsed = ParseMessageFile(m_carry, path, text, attachmentName);
    // Fewer lines came than were asked for: the whole message is here, more would not help.
    if (parsed) break;
    lines *= 2;
  }
  std::error_code ignored;
  if (!keepFile) std::filesystem::remove(path, ignored);
}

// Fetches the whole message unless its file is present, then saves the attachment and tries to
// unpack it. `downloadOnly` stops after the fetch and leaves the message file in place.
// `attachmentKept` becomes false only when an archive was unpacked or there was no attachment.
void ZtPop3Client::RetrieveMessage(int number, HWND window, HANDLE cancel, const std::filesystem::path& path,
                                   bool filePresent, bool downloadOnly, std::uint32_t expectedSize, bool& ok,
                                   bool& attachmentKept) {
  ok = true;
  attachmentKept = true;
  PostProgress(window, kTextFetchingMessage, 0);
  if (!filePresent) {
    m_socket.SendText(CString(u"RETR ") + Number(number) + u"\r\n");
    CString status;
    if (!m_socket.ReadLine(status, 10000) || !IsOk(status)) {
      PostError(window, kTextReceiveError, kTextFetchFailed);
      ok = false;
      return;
    }
    ReceiveToFile(cancel, window, path, expectedSize == 0 ? 1 : expectedSize, true, ok);
  }
  const std::filesystem::path folder = m_folder.empty() ? GetEmailFolder() : m_folder;
  std::error_code ignored;
  if (!downloadOnly && ok) {
    std::filesystem::path saved;
    if (SaveAttachment(m_carry, path, folder, window, saved)) {
      auto list = std::make_unique<ZtNameList>();
      // An attachment that is no zip archive stays in the folder under its own name. Otherwise the
      // list holds the unpacked names and the archive is removed; without an attachment the same
      // message is posted with an empty list, so the window still learns that the work is over.
      if (!saved.empty() && !UnpackZipAttachment(saved, folder, list->names)) {
        list->names.Add(CString::FromUtf8(saved.filename().string()));
        PostEmailRecord(window, kMsgAttachmentKept, std::move(list));
      } else {
        if (!saved.empty()) std::filesystem::remove(saved, ignored);
        PostEmailRecord(window, kMsgAttachmentUnpacked, std::move(list));
        attachmentKept = false;
      }
    }
  }
  // Removes only a file that this call was to fetch, also after a failure; one that was there
  // before is left alone.
  if (!downloadOnly && !filePresent) std::filesystem::remove(path, ignored);
}

// The server only marks the message here. It keeps its number, and the others keep theirs, until
// the session ends with QUIT.
bool ZtPop3Client::DeleteMessage(int number) {
  CString reply;
  if (SendCommand(CString(u"DELE ") + Number(number) + u"\r\n", 10000, reply)) return true;
  const CString title = LoadResString(kTextReceiveError);
  RunMessageDlg(LoadResString(kTextDeleteRefused), MB_OK, CString(), CString(), &title);  // its one button: 5035
  return false;
}

}  // namespace marvek::comms
