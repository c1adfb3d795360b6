/*
 * Gets a correction stream from an NTRIP caster, or a plain TCP connection when no stream name is
 * set, and asks for the stream again when the caster drops it. Opening makes sure the caster's
 * source table is kept, finds the stream in it, then sends the request and judges the first answer
 * line. A dropped stream is requested again on a separate thread that shares the channel and the
 * outcome flags with the callers. Closing must raise closes_ before it joins that thread, because
 * the thread compares the count to learn that its result is no longer wanted. The kept table has
 * its own lock, which is not held while the network is used.
 */
#include "libs/roverlink/NtripConnection.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/text/MimeText.h"
#include "libs/roverlink/RtkDevice.h"
#include "libs/roverlink/RtkTick.h"
#include "libs/roverlink/SettingsText.h"
#include "libs/roverlink/TraceLog.h"
#include "platform/core/Clock.h"

namespace {

// One spelling of a stream format and its code. Spellings may share a code: "RTCM 3.0", "RTCM 3.1"
// and "RTCM" all give 5.
struct FormatRow {
  const char16_t* text;
  int code;
};

// Whole texts are compared, so the order of rows is free: "CMR" does not hide "CMR+".
constexpr FormatRow kFormats[] = {
    {u"RTCM 2.0", 1}, {u"RTCM 2.1", 2}, {u"RTCM 2.2", 3},    {u"RTCM 2.3", 4},   {u"RTCM 3.0", 5},
    {u"RTCM 3.1", 5}, {u"RTCM 3", 5},   {u"RTCM", 5},        {u"CMR", 6},        {u"CMR+", 7},
    {u"RTCM ADV", 8}, {u"RTCM SAPOS", 9}, {u"RAW", 10},      {u"RTCA", 11},      {u"Pellum", 12},
};

// Indexed by the codes of kFormats, so both tables must change together: "CMR" has code 6 and
// entry 6 is kRtkCmr. Codes 8 to 11 are recognised formats that map to no known corrections.
constexpr int kCorrectionsOfCode[] = {
    kRtkUnknownCorrections, kRtkRtcm20, kRtkRtcm21, kRtkRtcm22, kRtkRtcm23, kRtkRtcm30, kRtkCmr,
    kRtkCmrPlus, kRtkUnknownCorrections, kRtkUnknownCorrections, kRtkUnknownCorrections,
    kRtkUnknownCorrections, kRtkPellum,
};

// The fields of a line split at ';', empty ones kept.
std::vector<CString> SplitFields(const CString& line) {
  // The result has at least one element, even for an empty line, so fields[0] can be read without
  // a test. "STR;A;" gives "STR", "A" and an empty text.
  std::vector<CString> fields;
  int start = 0;
  for (;;) {
    const int end = line.Find(u';', start);
    if (end < 0) {
      fields.push_back(line.Mid(start));
      return fields;
    }
    fields.push_back(line.Mid(start, end - start));
    start = end + 1;
  }
}

// The leading decimal number of a field (optional blanks and sign), 0 when there is none.
long LeadingNumber(const CString& field) {
  int i = 0;
  const int n = field.GetLength();
  while (i < n && (field[i] == u' ' || field[i] == u'\t')) ++i;
  bool negative = false;
  // Either sign is stepped over, but a minus alone makes the result negative.
  if (i < n && (field[i] == u'-' || field[i] == u'+')) negative = field[i++] == u'-';
  long value = 0;
  // The bound is tested before each digit, so the value stays at or below 999999999 and fits a
  // 32-bit long. Further digits are ignored: "1234567890" reads as 123456789.
  for (; i < n && field[i] >= u'0' && field[i] <= u'9' && value < 100000000; ++i) value = value * 10 + (field[i] - u'0');
  return negative ? -value : value;
}

bool StartsWith(const CString& text, const char16_t* prefix) {
  const std::u16string_view p(prefix);
  // The length is tested first, so the view never reaches past the end of a shorter text. Case
  // counts.
  return static_cast<size_t>(text.GetLength()) >= p.size() &&
         std::u16string_view(text.GetString(), p.size()) == p;
}

// An HTTP 200 counts as a table, whichever request it answers; ClassifyNtripAnswer therefore
// reports no status number for it.
bool IsSourceTableAnswer(const CString& line) {
  return StartsWith(line, u"SOURCETABLE ") || StartsWith(line, u"HTTP/1.1 200");
}

// The bytes of a text whose characters are at most U+00FF (NtripCredentialsSendable), one each.
std::string LowBytes(const CString& text) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(text.GetLength()));
  for (int i = 0; i < text.GetLength(); ++i) bytes.push_back(static_cast<char>(text[i] & 0xFF));
  return bytes;
}

}  // namespace

// The tests run from narrow to wide: "HTTP/1.1 200" must be taken as a table before the general
// "HTTP" test sees it. For "HTTP/1.1 401 Unauthorized" the number after the first blank gives
// status 401. A line of no known form, an empty one included, is a header, and the status stays 0.
NtripAnswer ClassifyNtripAnswer(const CString& line, int* status) {
  if (status != nullptr) *status = 0;
  if (IsSourceTableAnswer(line)) return NtripAnswer::kSourceTable;
  if (StartsWith(line, u"ICY ")) return NtripAnswer::kStream;
  if (!StartsWith(line, u"HTTP")) return NtripAnswer::kHeader;
  const int blank = line.Find(u' ');
  if (status != nullptr && blank >= 0) *status = static_cast<int>(LeadingNumber(line.Mid(blank + 1)));
  return NtripAnswer::kHttpStatus;
}

int NtripFormatCode(const CString& text) {
  // This spelling matches in any case and shares code 4 with "RTCM 2.3"; the table rows match
  // exactly. An unknown text gives 0.
  if (text.CompareNoCase(u"RTCM 2.x") == 0) return 4;
  for (const FormatRow& row : kFormats)
    if (text == row.text) return row.code;
  return 0;
}

int NtripFormatCorrections(int code) {
  if (code < 0 || code >= static_cast<int>(std::size(kCorrectionsOfCode))) return kRtkUnknownCorrections;
  return kCorrectionsOfCode[code];
}

// The capacity counts characters and includes the closing zero, so a field of 50 keeps at most 49
// and a longer text is cut. Characters after the zero are left as they were, which is why callers
// clear the whole record first.
void CopyToTextField(char16_t* field, int capacity, const CString& text) {
  if (field == nullptr || capacity <= 0) return;
  const int n = std::min(text.GetLength(), capacity - 1);
  std::memcpy(field, text.GetString(), static_cast<size_t>(n) * sizeof(char16_t));
  field[n] = 0;
}

// Stops at the capacity, so a field filled to its end without a closing zero can still be read.
CString TextFromField(const char16_t* field, int capacity) {
  int n = 0;
  while (n < capacity && field[n] != 0) ++n;
  return CString(field, n);
}

bool NtripCredentialsSendable(const CString& user, const CString& password) {
  // Without a user name SendRequest writes no Authorization line, so the password does not matter.
  if (user.IsEmpty()) return true;
  auto fitsOneByte = [](const CString& text) {
    for (int i = 0; i < text.GetLength(); ++i)
      if (text[i] > 0xFF) return false;
    return true;
  };
  // A colon is refused in the name alone: the first one separates name from password, so later
  // ones belong to the password.
  return user.Find(u':') < 0 && fitsOneByte(user) && fitsOneByte(password);
}

// A blank would end the path in the request line and a line break would start another header. An
// empty mount point passes.
bool NtripMountPointSendable(const CString& mountPoint) {
  for (int i = 0; i < mountPoint.GetLength(); ++i)
    if (mountPoint[i] <= u' ' || mountPoint[i] == 0x7F) return false;
  return true;
}

// Fields are taken by position, with the record type at 0. "STR;BASE1;Town;RTCM 3.1" gives mount
// point BASE1, identifier Town, code 5 and format kRtkRtcm30. Another record type returns false
// and leaves both outputs untouched.
bool ParseNtripStreamLine(const CString& line, RTK_STREAMINFO* info, int* formatCode) {
  const std::vector<CString> fields = SplitFields(line);
  if (fields[0] != CString(u"STR")) return false;
  std::memset(info, 0, sizeof *info);
  // A field beyond the end of a short line reads as empty, so such a line is accepted with zeros
  // in the rest.
  auto field = [&](size_t i) { return i < fields.size() ? fields[i] : CString(); };
  CopyToTextField(info->mountPoint, static_cast<int>(std::size(info->mountPoint)), field(1));
  CopyToTextField(info->identifier, static_cast<int>(std::size(info->identifier)), field(2));
  const int code = NtripFormatCode(field(3));
  if (formatCode != nullptr) *formatCode = code;
  info->format = NtripFormatCorrections(code);
  info->nmea = LeadingNumber(field(11)) != 0 ? 1 : 0;
  info->networkSolution = LeadingNumber(field(12)) != 0 ? 1 : 0;
  const CString auth = field(15);
  info->authentication = auth.IsEmpty() ? u'\0' : auth[0];
  const CString fee = field(16);
  info->fee = !fee.IsEmpty() && fee[0] == u'Y' ? 1 : 0;
  return true;
}

CRtkNtripConnection::CRtkNtripConnection() = default;

// The reopen thread works on this object's members, so it has to be joined before they are
// destroyed.
CRtkNtripConnection::~CRtkNtripConnection() {
  ++closes_;
  StopReopening();
  channel_.Close();
}

CString CRtkNtripConnection::GetSettings() {
  // The settings text is the connection's stored form, password included; the program that
  // keeps it writes it to files only the user can read.
  CString text = CRtkConnection::GetSettings();
  AppendSetting(text, u"Server", server_);
  AppendSettingUInt(text, u"Port", static_cast<uint32_t>(port_));
  AppendSetting(text, u"User", user_);
  AppendSetting(text, u"Pwd", password_);
  AppendSetting(text, u"Stream", stream_);
  return text;
}

// Must compare before it stores the new values. Giving the same server and port again keeps the
// table and saves a fetch.
void CRtkNtripConnection::TakeServer(const CString& server, int port) {
  if (server != server_ || port != port_) {
    // The kept table belongs to the caster it came from.
    std::lock_guard<std::mutex> guard(tableLock_);
    table_.clear();
    streams_.clear();
  }
  server_ = server;
  port_ = port;
}

bool CRtkNtripConnection::ApplySettings(const CString& settings) {
  const CString server = GetSettingText(settings, u"Server", CString());
  const int port = GetSettingInt(settings, u"Port", 0);
  // Tested before anything is stored, so a text without server or port leaves the connection
  // unchanged.
  if (server.IsEmpty() || port == 0) return false;
  TakeServer(server, port);
  user_ = GetSettingText(settings, u"User", CString());
  password_ = GetSettingText(settings, u"Pwd", CString());
  // While the channel is connected the new name is ignored, not held for later.
  if (!channel_.IsConnected()) stream_ = GetSettingText(settings, u"Stream", CString());
  return true;
}

// Unlike ApplySettings, this accepts an empty server; OpenDevice then fails with
// kRtkConnNtripFailed.
bool CRtkNtripConnection::SetSettings(const RTK_NTRIPSETTINGS* settings) {
  if (settings == nullptr) return false;
  TakeServer(TextFromField(settings->server, 100), settings->port);
  user_ = TextFromField(settings->user, 50);
  password_ = TextFromField(settings->password, 50);
  if (!channel_.IsConnected()) stream_ = TextFromField(settings->stream, 100);
  return true;
}

bool CRtkNtripConnection::GetSettingsRecord(RTK_NTRIPSETTINGS* settings) {
  if (settings == nullptr) return false;
  std::memset(settings, 0, sizeof *settings);
  CopyToTextField(settings->server, 100, server_);
  settings->port = port_;
  CopyToTextField(settings->user, 50, user_);
  CopyToTextField(settings->password, 50, password_);
  CopyToTextField(settings->stream, 100, stream_);
  return true;
}

int CRtkNtripConnection::GetBytesWaiting() {
  // Bytes that came with the last answer line wait in the receive buffer.
  return channel_.BufferedBytes() + channel_.BytesWaiting();
}

bool CRtkNtripConnection::Read(uint8_t* buffer, int length, int* count) {
  int got = 0;
  if (count != nullptr) *count = 0;
  // The caster's answer to a request under way is the reopen's to read.
  if (reopening_ && !streamLost_) return true;
  bool ok = !streamLost_ && channel_.Read(buffer, length, &got);
  // A failed read leads to a new request only if a stream was running and the caster closed it.
  // The wait is practically unlimited, so Read can block until the reopen ends, then reads once
  // from the new connection.
  if (!ok && streaming_ && channel_.PeerClosed() && ReopenWaiting(UINT32_MAX)) ok = channel_.Read(buffer, length, &got);
  if (count != nullptr) *count = got;
  bytesRead += got;
  return ok;
}

bool CRtkNtripConnection::Write(const uint8_t* bytes, int length) {
  // A plain TCP stream is reconnected at the TCP level; a caster would take the bytes on a new
  // socket for a request and answer with an HTTP page, so a stream asks again first.
  if (streamLost_) return false;
  // Outside a running stream the channel's Write is used. A stream uses Send, so that a failure
  // comes back here and leads to a new request.
  if (!reopening_ && !streaming_) return channel_.Write(bytes, length);
  if (!reopening_ && channel_.Send(bytes, length)) return true;
  if (ReopenWaiting(kAnswerTimeoutMs)) return channel_.Send(bytes, length);
  // The reopen is still under way after the wait. These bytes are not sent, but the thread goes on
  // and a later Write may succeed.
  if (reopening_) lastError = kRtkConnCasterUnreachable;
  return false;
}

// Starts the reopen thread unless one is running, then waits up to waitMs for its result. True
// means that the stream runs again; false can also mean that the wait ended first.
bool CRtkNtripConnection::ReopenWaiting(uint32_t waitMs) {
  {
    std::lock_guard<std::mutex> guard(reopenLock_);
    if (!reopening_) {
      // A finished thread stays joinable, and assigning a new one over it would end the program.
      // The join also lets the next test see a loss which that thread recorded.
      if (reopener_.joinable()) reopener_.join();
      if (streamLost_) return false;
      // Set before the thread starts; otherwise the wait below could find it false and end at
      // once.
      reopening_ = true;
      reopener_ = std::thread([this] {
        ReopenStream();
        reopening_ = false;
      });
    }
  }
  // The wait runs without the lock, so StopReopening can take it and cancel the attempt.
  const uint32_t start = RtkTickCount();
  while (reopening_ && RtkTickCount() - start < waitMs) Sleep(CSocketChannel::kPollStepMs);
  return !reopening_ && streaming_ && !streamLost_;
}

// Callers raise closes_ first, or the thread would take the closed channel for a failed attempt
// and try again. The join happens under reopenLock_, so nothing that ReopenStream calls may take
// that lock.
void CRtkNtripConnection::StopReopening() {
  std::lock_guard<std::mutex> guard(reopenLock_);
  // A close cancels the connection attempt under way; the reopen sees the closes count change.
  if (reopening_) channel_.Close();
  if (reopener_.joinable()) reopener_.join();
}

void CRtkNtripConnection::CloseSocket() {
  streaming_ = false;
  if (!channel_.IsConnected()) return;
  channel_.Close();
  // Ending a plain TCP connection returns to NTRIP mode, which the source table methods require.
  ntripMode_ = true;
}

bool CRtkNtripConnection::CloseDevice() {
  ++closes_;
  StopReopening();
  CloseSocket();
  // Cleared after the join, because a cancelled reopen sets it on its way out.
  streamLost_ = false;
  return true;
}

// Connects if need be. An empty mount point gives "GET / HTTP/1.1", the request for the source
// table.
bool CRtkNtripConnection::SendRequest(const CString& mountPoint, bool withCredentials) {
  if (!channel_.IsConnected() && !channel_.ConnectTcp(server_, port_)) return false;
  std::string request = "GET /" + mountPoint.ToAnsi() + " HTTP/1.1\r\n";
  request += "Host: " + server_.ToAnsi() + "\r\n";
  request += "User-Agent: NTRIP Marvek/1.20\r\n";
  request += "Accept: */*\r\n";
  if (withCredentials && !user_.IsEmpty())
    request += "Authorization: Basic " + Base64Encode(LowBytes(user_) + ":" + LowBytes(password_)) + "\r\n";
  request += "Connection: Keep-Alive\r\n\r\n";
  // The trace names the request, never its Authorization line.
  TraceLog(u"NTRIP request for \"/%s\" to %s:%i\n", mountPoint, server_, port_);
  if (channel_.Write(reinterpret_cast<const uint8_t*>(request.data()), static_cast<int>(request.size()))) return true;
  // Closed so that the next request starts on a new connection.
  CloseSocket();
  return false;
}

// The time limit runs from here over the whole answer, not over each line.
CRtkNtripConnection::Exchange CRtkNtripConnection::BeginExchange(int maxLines, size_t maxBytes) const {
  return Exchange{RtkTickCount(), maxLines, maxBytes};
}

bool CRtkNtripConnection::ReadAnswerLine(Exchange& exchange, CString* line) {
  auto overrun = [&] {
    return exchange.lines >= exchange.maxLines || exchange.bytes >= exchange.maxBytes ||
           RtkTickCount() - exchange.start >= kExchangeTimeoutMs;
  };
  bool ok = false;
  if (!overrun()) {
    const uint32_t left = kExchangeTimeoutMs - (RtkTickCount() - exchange.start);
    size_t used = 0;
    // One line may wait no longer than the answer timeout or the time left, whichever is less, and
    // may take no more than the bytes left. Bytes of a failed line count too.
    ok = channel_.ReadLine(line, std::min(kAnswerTimeoutMs, left), exchange.maxBytes - exchange.bytes, &used);
    exchange.bytes += used;
    if (ok) ++exchange.lines;
  }
  // Separates an answer beyond its bounds from a caster that fell silent or closed; the first
  // alone sets answerTooLong_.
  if (!ok && overrun()) {
    answerTooLong_ = true;
    TraceLog(u"NTRIP answer refused after %i lines, %u bytes and %u ms\n", exchange.lines,
             static_cast<uint32_t>(exchange.bytes), RtkTickCount() - exchange.start);
  }
  return ok;
}

// The table is built in local lists and moved in under the lock, so readers see the old table or
// the whole new one. Lines other than stream records are skipped but still count towards the
// limits.
bool CRtkNtripConnection::ReadSourceTableBody(Exchange& exchange) {
  std::vector<CString> table;
  std::vector<KeptStream> streams;
  bool complete = false;
  for (CString line; ReadAnswerLine(exchange, &line);) {
    if (line.Find(u"ENDSOURCETABLE") >= 0) {
      complete = true;
      break;
    }
    if (!StartsWith(line, u"STR;")) continue;
    table.push_back(line);
    KeptStream stream;
    if (ParseNtripStreamLine(line, &stream.info, &stream.formatCode)) streams.push_back(stream);
  }
  // A table cut short or beyond its bounds is not kept: it would stand for the caster's table
  // from then on.
  if (!complete) return false;
  std::lock_guard<std::mutex> guard(tableLock_);
  table_ = std::move(table);
  streams_ = std::move(streams);
  return true;
}

bool CRtkNtripConnection::FetchSourceTable() {
  if (!ntripMode_) return false;
  answerTooLong_ = false;
  bool ok = false;
  if (SendRequest(CString(), false)) {
    Exchange exchange = BeginExchange(kMaxTableLines, kMaxTableBytes);
    CString first;
    if (ReadAnswerLine(exchange, &first) && IsSourceTableAnswer(first)) ok = ReadSourceTableBody(exchange);
    else TraceLog(u"NTRIP caster did not answer with its source table\n");
  }
  // The table's connection is not reused; a stream request that follows connects again.
  CloseSocket();
  if (answerTooLong_) lastError = kRtkConnAnswerTooLong;
  return ok;
}

// A complete table without stream records also counts as none, so the next query fetches again.
bool CRtkNtripConnection::HasSourceTable() {
  std::lock_guard<std::mutex> guard(tableLock_);
  return !table_.empty();
}

// A kept table has no age limit; it is used until TakeServer clears it for another caster.
bool CRtkNtripConnection::EnsureSourceTable() { return HasSourceTable() || FetchSourceTable(); }

// With null names this just makes sure that a table is kept, which is how OpenDevice uses it.
bool CRtkNtripConnection::GetStreamList(std::vector<CString>* names) {
  if (names != nullptr) names->clear();
  if (!ntripMode_ || !EnsureSourceTable()) return false;
  if (names != nullptr) {
    std::lock_guard<std::mutex> guard(tableLock_);
    names->reserve(streams_.size());
    for (const KeptStream& s : streams_) names->push_back(TextFromField(s.info.mountPoint, 100));
  }
  return true;
}

bool CRtkNtripConnection::GetStreamCount(int* count) {
  // Must come before the lock: EnsureSourceTable takes tableLock_ itself, and a std::mutex cannot
  // be locked twice by one thread.
  if (!ntripMode_ || !EnsureSourceTable()) return false;
  std::lock_guard<std::mutex> guard(tableLock_);
  if (count != nullptr) *count = static_cast<int>(streams_.size());
  return true;
}

bool CRtkNtripConnection::GetStreamName(int index, CString* name) {
  if (!ntripMode_ || !EnsureSourceTable()) return false;
  std::lock_guard<std::mutex> guard(tableLock_);
  if (index < 0 || index >= static_cast<int>(streams_.size())) return false;
  if (name != nullptr) *name = TextFromField(streams_[static_cast<size_t>(index)].info.mountPoint, 100);
  return true;
}

bool CRtkNtripConnection::GetStreamInfo(const CString& mountPoint, RTK_STREAMINFO* info) {
  if (info == nullptr) return false;
  // A plain TCP connection has no table, so a record is made up. Its networkSolution of 1 makes
  // OpenDevice turn on sendRoverPosition.
  if (!ntripMode_) {
    std::memset(info, 0, sizeof *info);
    info->format = NtripFormatCorrections(formatCode_);
    info->networkSolution = 1;
    info->authentication = u'N';
    return true;
  }
  return EnsureSourceTable() && FindStream(mountPoint, info, nullptr);
}

// Case is ignored, so of two mount points that differ in case alone the first in the table wins.
// Without a match the outputs stay untouched.
bool CRtkNtripConnection::FindStream(const CString& mountPoint, RTK_STREAMINFO* info, int* formatCode) {
  std::lock_guard<std::mutex> guard(tableLock_);
  for (const KeptStream& s : streams_) {
    if (TextFromField(s.info.mountPoint, 100).CompareNoCase(mountPoint) == 0) {
      if (info != nullptr) *info = s.info;
      if (formatCode != nullptr) *formatCode = s.formatCode;
      return true;
    }
  }
  return false;
}

// Runs before each attempt, so that OpenError speaks of the latest one.
void CRtkNtripConnection::ClearOutcome() {
  notAuthorised_ = false;
  streamNotFound_ = false;
  casterUnreachable_ = false;
  answerTooLong_ = false;
  credentialsUnsendable_ = false;
  mountPointUnsendable_ = false;
  answered_ = false;
}

// Several flags can be set at once, and the first in this order wins: a stream request answered by
// an overlong table gives kRtkConnNoSuchStream. With no flag set, as after a silent caster, the
// general failure is reported.
int CRtkNtripConnection::OpenError() const {
  return notAuthorised_           ? kRtkConnUnauthorised
         : streamNotFound_        ? kRtkConnNoSuchStream
         : casterUnreachable_     ? kRtkConnCasterUnreachable
         : answerTooLong_         ? kRtkConnAnswerTooLong
         : credentialsUnsendable_ ? kRtkConnCredentialsUnsendable
         : mountPointUnsendable_  ? kRtkConnMountPointUnsendable
                                  : kRtkConnNtripFailed;
}

// On success the channel stands at the first byte of the stream. On failure the socket is closed
// and the flags tell why.
bool CRtkNtripConnection::RequestStream(const CString& mountPoint) {
  if (!SendRequest(mountPoint, true)) {
    casterUnreachable_ = true;
    return false;
  }
  Exchange exchange = BeginExchange(kMaxHeaderLines, kMaxHeaderBytes);
  CString answer;
  if (!ReadAnswerLine(exchange, &answer)) {
    // answered_ is still false here, which lets ReopenStream try again.
    CloseSocket();
    return false;
  }
  answered_ = true;
  TraceLog(u"NTRIP answer: %s\n", answer);
  int status = 0;
  switch (ClassifyNtripAnswer(answer, &status)) {
    case NtripAnswer::kSourceTable:
      // A table in place of a stream means that the caster does not offer the mount point. If none
      // is kept, this one is read under the table's limits, while the time and counts already used
      // go on.
      if (!HasSourceTable()) {
        exchange.maxLines = kMaxTableLines;
        exchange.maxBytes = kMaxTableBytes;
        ReadSourceTableBody(exchange);
      }
      CloseSocket();
      streamNotFound_ = true;
      return false;
    case NtripAnswer::kStream:
      return true;
    case NtripAnswer::kHeader:
      // The stream starts after the empty line that ends the headers, so they must be read off
      // first.
      for (CString header;;) {
        if (!ReadAnswerLine(exchange, &header)) {
          CloseSocket();
          return false;
        }
        if (header.IsEmpty()) return true;
      }
    case NtripAnswer::kHttpStatus:
      break;
  }
  // Other statuses set no flag: a 404 ends as kRtkConnNtripFailed.
  if (status == 401) notAuthorised_ = true;
  CloseSocket();
  return false;
}

bool CRtkNtripConnection::ReopenStream() {
  // Remembered so that a close during the request is noticed: the loop then ends, and even a
  // granted stream is given up below.
  const uint32_t closes = closes_;
  const CString mountPoint = requestedStream_;
  TraceLog(u"NTRIP caster dropped the stream \"/%s\"; asking for it again\n", mountPoint);
  bool ok = false;
  for (int attempt = 0; attempt < kStreamRequestTries && !ok && closes_ == closes; ++attempt) {
    CloseSocket();
    ClearOutcome();
    ok = RequestStream(mountPoint);
    // A caster that answered gives the same answer again.
    if (answered_) break;
  }
  if (ok && closes_ == closes) {
    streaming_ = true;
    return true;
  }
  CloseSocket();
  // From here Read and Write fail until CloseDevice or OpenDevice clears the flag.
  streamLost_ = true;
  lastError = OpenError();
  TraceLog(u"NTRIP stream \"/%s\" lost (error %i)\n", mountPoint, lastError);
  return false;
}

bool CRtkNtripConnection::OpenDevice() {
  ClearOutcome();
  ntripMode_ = true;
  streamLost_ = false;
  // The lambda lets each step leave early while the error is set in one place.
  const bool opened = [this] {
    if (server_.IsEmpty()) return false;
    if (stream_.IsEmpty()) {
      ntripMode_ = false;
      // A channel that is already connected is used as it is.
      if (channel_.IsConnected()) return true;
      if (channel_.ConnectTcp(server_, port_)) return true;
      casterUnreachable_ = true;
      return false;
    }
    if (!NtripMountPointSendable(stream_)) {
      TraceLog(u"NTRIP mount point holds a blank or a control character\n");
      mountPointUnsendable_ = true;
      return false;
    }
    if (!NtripCredentialsSendable(user_, password_)) {
      // Each character goes out as one byte and the user name ends at the first ":": the
      // caster would check other credentials than those given.
      TraceLog(u"NTRIP user name or password holds a character Basic authorisation cannot carry\n");
      credentialsUnsendable_ = true;
      return false;
    }
    if (!GetStreamList(nullptr)) return false;
    RTK_STREAMINFO found;
    // Also stores the format code, which GetStreamInfo reports in plain TCP mode.
    if (!FindStream(stream_, &found, &formatCode_)) {
      streamNotFound_ = true;
      return false;
    }
    // The stream is asked for as the table spells it: casters compare mount points exactly.
    requestedStream_ = TextFromField(found.mountPoint, 100);
    return RequestStream(requestedStream_);
  }();
  if (!opened) {
    lastError = OpenError();
    return false;
  }
  // False for plain TCP, which keeps Read and Write from sending a stream request there.
  streaming_ = ntripMode_;
  RTK_STREAMINFO info;
  if (GetStreamInfo(stream_, &info)) sendRoverPosition = info.networkSolution != 0;
  return true;
}

// The arguments are not read, and no reference is added, unlike in ConnectToNtripServer.
CRtkConnection* CreateNtripConnectionFromSettings(void*, const CString&) { return new CRtkNtripConnection(); }

// Null settings give nullptr. The device is returned with one reference, which the caller has to
// release.
CRtkNtripDevice* ConnectToNtripServer(const RTK_NTRIPSETTINGS* settings) {
  auto* connection = new CRtkNtripConnection();
  connection->AddRef();
  if (!connection->SetSettings(settings)) {
    connection->Release();
    return nullptr;
  }
  auto* device = new CRtkNtripDevice();
  device->AddRef();
  device->SetConnection(connection);
  connection->Release();  // the device holds it now
  return device;
}
