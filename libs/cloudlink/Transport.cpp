#include "libs/cloudlink/Transport.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "libs/cloudlink/ReplyScanner.h"
#include "libs/cloudlink/export/Cloudlink.h"
#include "platform/core/Clock.h"
#include "platform/core/files/File.h"

namespace cloudlink {

namespace {

std::once_flag g_curlInit;

constexpr const char* kClientTypeSuffix = "&clienttype=vltmobilelib";
constexpr std::size_t kChunkBytes = 64 * 1024;

// A host name or address with an optional port: anything else could rewrite the address.
bool ValidServer(const std::string& server) {
  if (server.empty()) return false;
  const std::size_t colon = server.find(':');
  for (std::size_t i = 0; i < server.size(); ++i) {
    const char c = server[i];
    const bool hostChar = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.';
    const bool portChar = colon != std::string::npos && i > colon && c >= '0' && c <= '9';
    if (!(i < colon ? hostChar : (i == colon || portChar))) return false;
  }
  return colon != 0 && colon + 1 != server.size();
}

// Ends a transfer in which no byte has moved for the stall limit, on the process clock.
struct StallWatch {
  std::uint64_t limitMs;
  std::uint64_t lastMoveMs = marvek::CurrentClock().MonotonicMs();
  curl_off_t lastBytes = 0;

  static int Progress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
    auto& watch = *static_cast<StallWatch*>(self);
    const std::uint64_t now = marvek::CurrentClock().MonotonicMs();
    if (downloaded + uploaded != watch.lastBytes) {
      watch.lastBytes = downloaded + uploaded;
      watch.lastMoveMs = now;
      return 0;
    }
    return now - watch.lastMoveMs >= watch.limitMs ? 1 : 0;
  }
};

// One easy handle with the options every request shares.
class Request {
 public:
  Request(const char16_t* server, const std::string& path, int stallMs) : m_watch{static_cast<std::uint64_t>(stallMs)} {
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_curl = curl_easy_init();
    const std::string host = Utf8(server);
    m_valid = m_curl != nullptr && ValidServer(host);
    if (!m_valid) return;
    m_url = "https://" + host + path;
    curl_easy_setopt(m_curl, CURLOPT_URL, m_url.c_str());
    curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(m_curl, CURLOPT_USERAGENT, "Mozilla");
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // libcurl reads its built-in bundle path, not this variable: pass it on as the curl program does.
    if (const char* caFile = std::getenv("SSL_CERT_FILE"); caFile != nullptr && *caFile != 0) {
      curl_easy_setopt(m_curl, CURLOPT_CAINFO, caFile);
    }
    curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, &StallWatch::Progress);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, &m_watch);
  }
  ~Request() {
    if (m_curl != nullptr) curl_easy_cleanup(m_curl);
    if (m_headers != nullptr) curl_slist_free_all(m_headers);
  }
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;

  bool Valid() const { return m_valid; }
  CURL* Handle() { return m_curl; }
  void AddHeader(const char* header) { m_headers = curl_slist_append(m_headers, header); }
  CURLcode Perform() {
    m_watch.lastMoveMs = marvek::CurrentClock().MonotonicMs();
    m_watch.lastBytes = 0;
    curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, m_headers);
    return curl_easy_perform(m_curl);
  }
  // The status of the answer; 0 when none arrived.
  long Status() {
    long status = 0;
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
    return status;
  }

 private:
  CURL* m_curl = nullptr;
  curl_slist* m_headers = nullptr;
  StallWatch m_watch;
  std::string m_url;
  bool m_valid = false;
};

// The body in memory, refused beyond kMaxReplyBytes.
struct ReplySink {
  std::string* text;
  bool tooLong = false;

  static std::size_t Write(char* data, std::size_t size, std::size_t count, void* self) {
    auto& sink = *static_cast<ReplySink*>(self);
    const std::size_t bytes = size * count;
    if (sink.text->size() + bytes > kMaxReplyBytes) {
      sink.tooLong = true;
      return 0;
    }
    sink.text->append(data, bytes);
    return bytes;
  }
};

void ReadReplyInto(Request& request, ReplySink& sink) {
  curl_easy_setopt(request.Handle(), CURLOPT_WRITEFUNCTION, &ReplySink::Write);
  curl_easy_setopt(request.Handle(), CURLOPT_WRITEDATA, &sink);
}

void SetErrorCode(VLT_RESULT& result, int code) {
  char text[32];
  std::snprintf(text, sizeof text, "Error %d", code);
  std::u16string wide(text, text + std::char_traits<char>::length(text));
  CopyField(result.message, std::size(result.message), wide.c_str());
}

// A status 400 to 599 leaves the service's error fields (object 0 of the reply) in the result.
void CopyServiceError(std::string& reply, VLT_RESULT& result) {
  PairTable table;
  const int pairs = reply_scan_object(reply.data(), table, static_cast<int>(reply.size()), 0);
  if (pairs > 0) reply_copy_error(reply.data(), table, pairs, result);
}

bool IsRefusal(long status) { return status >= 400 && status <= 599; }
bool IsSuccess(long status) { return status >= 200 && status <= 299; }

std::filesystem::path LocalPath(const char16_t* name) { return std::filesystem::path(Utf8(name)); }

}  // namespace

std::string Utf8(const char16_t* text) {
  std::string out;
  for (std::size_t i = 0; text != nullptr && text[i] != 0; ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string PercentEncoded(const char16_t* text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char byte : Utf8(text)) {
    const auto c = static_cast<unsigned char>(byte);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

int http_get_reply(const char16_t* server, const std::string& path, std::string& reply, VLT_RESULT& result,
                   int timeoutMs) {
  result.success = 0;
  result.errorId[0] = 0;
  result.message[0] = 0;
  reply.clear();
  Request request(server, path + kClientTypeSuffix, timeoutMs > 0 ? timeoutMs : kTransferStallMs);
  if (!request.Valid()) {
    SetErrorCode(result, CURLE_URL_MALFORMAT);
    return 0;
  }
  curl_easy_setopt(request.Handle(), CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
  curl_easy_setopt(request.Handle(), CURLOPT_ACCEPT_ENCODING, "");
  request.AddHeader("Accept: text/*, application/x-gzip");
  request.AddHeader("Pragma: no-cache");
  ReplySink sink{&reply};
  ReadReplyInto(request, sink);
  CURLcode rc = CURLE_OK;
  long status = 0;
  for (int attempt = 0; attempt < kSendAttempts; ++attempt) {
    reply.clear();
    rc = request.Perform();
    status = request.Status();
    if (status != 0) break;
  }
  if (status == 0) {
    SetErrorCode(result, rc);
    return 0;
  }
  if (rc != CURLE_OK || sink.tooLong) return -1;
  if (IsRefusal(status)) CopyServiceError(reply, result);
  if (IsSuccess(status)) result.success = 1;
  return static_cast<int>(reply.size());
}

namespace {

// The body streamed into a temporary file beside the target, put in its place only when whole.
struct FileSink {
  std::filesystem::path target;
  marvek::File file;
  marvek::FileReplacement replacement;
  bool cannotCreate = false;
  bool writeFailed = false;

  bool Begin() {
    if (replacement.Active()) return true;
    cannotCreate = !replacement.Begin(target, file);
    return !cannotCreate;
  }
  static std::size_t Write(char* data, std::size_t size, std::size_t count, void* self) {
    auto& sink = *static_cast<FileSink*>(self);
    const std::size_t bytes = size * count;
    if (!sink.Begin()) return 0;
    if (!sink.file.Write(data, bytes)) {
      sink.writeFailed = true;
      return 0;
    }
    return bytes;
  }
};

}  // namespace

int http_download(const char16_t* server, const std::string& path, const char16_t* localFile) {
  Request request(server, path, kTransferStallMs);
  if (!request.Valid()) return -1;
  request.AddHeader("Accept: text/*, application/x-gzip");
  request.AddHeader("Pragma: no-cache");
  FileSink sink;
  sink.target = LocalPath(localFile);
  curl_easy_setopt(request.Handle(), CURLOPT_WRITEFUNCTION, &FileSink::Write);
  curl_easy_setopt(request.Handle(), CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(request.Handle(), CURLOPT_BUFFERSIZE, static_cast<long>(kChunkBytes));
  const CURLcode rc = request.Perform();
  if (sink.cannotCreate) return -4;
  if (request.Status() == 0) return -1;
  if (rc != CURLE_OK) {
    if (sink.replacement.Active()) sink.replacement.Finish(sink.file, false);
    return -1;
  }
  if (!sink.Begin()) return -4;  // an empty body still makes the file
  return sink.replacement.Finish(sink.file, true) ? 0 : -4;
}

namespace {

struct FileSource {
  marvek::File file;
  static std::size_t Read(char* data, std::size_t size, std::size_t count, void* self) {
    auto& source = *static_cast<FileSource*>(self);
    std::size_t got = 0;
    if (!source.file.Read(data, size * count, got)) return CURL_READFUNC_ABORT;
    return got;
  }
};

}  // namespace

int http_upload(const char16_t* server, const std::string& path, const char16_t* localFile, VLT_RESULT& result) {
  FileSource source;
  if (!source.file.Open(LocalPath(localFile), marvek::File::kRead)) return -4;
  std::error_code error;
  const auto size = std::filesystem::file_size(LocalPath(localFile), error);
  if (error) return -4;
  Request request(server, path, kTransferStallMs);
  if (!request.Valid()) return -1;
  curl_easy_setopt(request.Handle(), CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
  curl_easy_setopt(request.Handle(), CURLOPT_POST, 1L);
  curl_easy_setopt(request.Handle(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(size));
  curl_easy_setopt(request.Handle(), CURLOPT_READFUNCTION, &FileSource::Read);
  curl_easy_setopt(request.Handle(), CURLOPT_READDATA, &source);
  curl_easy_setopt(request.Handle(), CURLOPT_UPLOAD_BUFFERSIZE, static_cast<long>(kChunkBytes));
  request.AddHeader("Accept: */*");
  request.AddHeader("Pragma: no-cache");
  request.AddHeader("Content-Type: application/octet-stream");
  std::string reply;
  ReplySink sink{&reply};
  ReadReplyInto(request, sink);
  const CURLcode rc = request.Perform();
  const long status = request.Status();
  if (rc != CURLE_OK) return -1;
  if (IsRefusal(status)) {
    result.success = 0;
    CopyServiceError(reply, result);
    return -1;
  }
  if (!IsSuccess(status)) return -1;
  result.success = 1;
  return 0;
}

}  // namespace cloudlink
