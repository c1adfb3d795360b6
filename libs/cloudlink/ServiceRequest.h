#pragma once
// What every exported function shares: the record checks, the request path with its values
// encoded, and the reply read into memory and scanned.

#include <string>

#include "libs/cloudlink/ReplyScanner.h"
#include "libs/cloudlink/export/Cloudlink.h"

namespace cloudlink {

constexpr int kDone = 0;
constexpr int kFailed = -1;
constexpr int kArrayTooSmall = -2;
constexpr int kWrongSize = -3;
constexpr int kLocalFileFailed = -4;

bool RecordsValid(const VLT_SESSION* session, const VLT_RESULT* result);

// "/vlt/<operation>" with its query: every value percent-encoded as UTF-8, so no value can change
// the request line or a header whatever it holds.
class RequestPath {
 public:
  explicit RequestPath(const char* operation);
  RequestPath& Add(const char* key, const char16_t* value);
  // Nothing when the value is null.
  RequestPath& AddOptional(const char* key, const char16_t* value);
  RequestPath& AddFlag(const char* key, int flag);
  const std::string& Text() const { return m_text; }

 private:
  std::string m_text;
  bool m_first = true;
};

// "/vlt/<operation>?ticket=" with the session's ticket.
RequestPath WithTicket(const char* operation, const VLT_SESSION& session);

// One reply read into memory and scanned as object 0.
struct ServiceReply {
  std::string text;
  PairTable table;
  int pairs = 0;
  bool answered = false;  // status 200 to 299 with at least one byte

  // The pairs of object `object`, scanned again (the scan zero-terminates texts in place).
  int Scan(int object);
  // The scan found pairs and "success" among them is exactly "true".
  bool SuccessIsTrue() const;
};

enum class ScanReply { kObjectZero, kNone };

// Clears the result's success field, performs the GET with the session's server and time-out and
// scans an answered reply's object 0 (unless the caller walks the reply itself: a scan changes it).
ServiceReply AskService(const VLT_SESSION& session, VLT_RESULT& result, const RequestPath& path,
                        ScanReply scan = ScanReply::kObjectZero);

// A fixed text field of the caller's record up to its first zero, never beyond the field.
template <std::size_t N>
std::u16string FieldText(const char16_t (&field)[N]) {
  std::size_t n = 0;
  while (n < N && field[n] != 0) ++n;
  return std::u16string(field, n);
}

// "true" or "false" for a 0/1 flag.
const char16_t* FlagText(int flag);

}  // namespace cloudlink
