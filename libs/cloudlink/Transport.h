#pragma once
// The three requests of the library over libcurl: a GET whose reply is read into memory, a GET
// whose body streams into a local file, and a POST that sends a local file as the body. Every
// call uses its own easy handle and closes it before it returns; nothing is shared between calls
// but libcurl's global initialisation, made once.
//
// The server text is a host name, optionally "host:port" (443 otherwise). HTTPS always checks
// the peer's chain and host name: against the system's store, or the file that SSL_CERT_FILE
// names when it is set. A transfer in which no byte moves for its stall limit (the session's
// time-out for a GET, 300 s for the file transfers; read on the process clock) ends as failed.

#include <string>

struct VLT_RESULT;

namespace cloudlink {

// Replies larger than this fail the call instead of being cut.
constexpr std::size_t kMaxReplyBytes = 64u * 1024 * 1024;
// The file transfers' stall limit.
constexpr int kTransferStallMs = 300 * 1000;
// A GET gets five tries to reach the service.
constexpr int kSendAttempts = 5;

// The request path as sent: "/vlt/<operation>?<query>", already encoded.
//
// Performs the GET with "&clienttype=vltmobilelib" appended and leaves the body in `reply`.
// Clears the result's success flag and error texts first; a status 200 to 299 sets success to 1,
// a status 400 to 599 copies the service's error fields (object 0 of the reply). Returns the
// number of bytes read, 0 when no try reached the service ("Error %d" with libcurl's code in the
// message), -1 when the reply is longer than kMaxReplyBytes or its transfer did not complete.
int http_get_reply(const char16_t* server, const std::string& path, std::string& reply, VLT_RESULT& result,
                   int timeoutMs);
// 0 when the body (whatever the status) was written whole to `localFile`, -1 when the request
// could not be sent or the transfer did not complete (the old file is then kept), -4 when the
// local file could not be created.
int http_download(const char16_t* server, const std::string& path, const char16_t* localFile);
// 0 when the service accepted the file (status 200 to 299), -1 otherwise (a status 400 to 599
// leaves the service's error fields in the result), -4 when the local file could not be opened
// (nothing is sent then).
int http_upload(const char16_t* server, const std::string& path, const char16_t* localFile, VLT_RESULT& result);

// UTF-16 text as UTF-8 bytes (an unpaired surrogate becomes U+FFFD).
std::string Utf8(const char16_t* text);
// Every byte of the UTF-8 form but A-Z a-z 0-9 - . _ ~ as %XX.
std::string PercentEncoded(const char16_t* text);

}  // namespace cloudlink
