#pragma once
// The scanner of the web file service's text replies: a byte walker, not a parser. It finds the
// key/value pairs of one object of a reply and zero-terminates their texts in the reply itself,
// so a reply is scanned in place (and a second scan of the same bytes sees those zero bytes).
//
// Its rules decide which replies are understood: objects are numbered in the order their '{'
// stands inside a list (nested ones too, a '{' inside quoted text as well); a reply that is one
// object outside any list is object 0; a quoted value ends at its closing quote, an unquoted one at
// the next ',' or line end (one directly before '}' is never ended and not counted); quotes are not
// escaped. Values are widened byte for byte into UTF-16 (no UTF-8 decoding).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct VLT_RESULT;

namespace cloudlink {

constexpr int kMaxPairs = 64;

// Byte offsets into the reply of a pair's key text and value text (-1 when none was seen).
struct ReplyPair {
  int key = -1;
  int value = -1;
};

// The pairs of one object, numbered in the order in which their values end.
struct PairTable {
  ReplyPair pairs[kMaxPairs];
};

// The walker's numbering state: list depth, object depth, the current and the next object number,
// the object number current at each object depth, and the pairs recorded.
struct WalkState {
  static constexpr int kRememberedDepths = 32;
  int list = 0;
  int depth = 0;
  int current = -1;
  int next = 0;
  int parents[kRememberedDepths + 1] = {};
  int pairs = 0;

  void Open();
  void Close();
};

// Every '{' from the first non-empty list to the end of the reply, nested objects included.
int reply_count_elements(const char* reply, int length);
// The pairs of object `object`; 0 when it does not exist or holds no complete pair. `reply` must
// hold a zero byte at `length`.
int reply_scan_object(char* reply, PairTable& table, int length, int object);
// The first pair whose key equals `key` byte for byte, or -1.
int reply_find_key(const char* reply, const PairTable& table, int count, const char* key);
// The found value widened into `field` of `fieldBytes` bytes (cut to capacity - 1 units and
// terminated); the field is left as it is when the key is not found.
void reply_get_text(char16_t* field, const char* reply, const PairTable& table, int count, const char* key,
                    std::size_t fieldBytes);
// The value read as atoi reads it; untouched when the key is not found.
void reply_get_int(std::int32_t* field, const char* reply, const PairTable& table, int count, const char* key);
// 1 when the value is exactly "true", else 0; untouched when the key is not found.
void reply_get_bool(std::int32_t* field, const char* reply, const PairTable& table, int count, const char* key);
// The result's error identifier from "errorid" and its message from "message", else "reason".
void reply_copy_error(const char* reply, const PairTable& table, int count, VLT_RESULT& result);
// The part of a path after its last '/' or '\' (the whole path when it has neither).
std::u16string file_name_of_path(const char16_t* path);

// The reply walked once, with the walker's state at the opening of every numbered object, so that
// scanning the objects of a list one after another costs one walk of each object instead of one
// walk from the start per object. Each scan gives exactly the pairs reply_scan_object gives when
// the objects are scanned in the same order over the same bytes (the outer walk never reads the
// bytes a scan changes).
class ReplyIndex {
 public:
  ReplyIndex(const char* reply, int length);
  int Scan(char* reply, PairTable& table, int object) const;

 private:
  struct Opening {
    int position;
    WalkState state;
  };
  int m_length;
  std::vector<Opening> m_openings;
};

// Copies `text` into a UTF-16 field of `capacity` units, cut to capacity - 1 and terminated.
void CopyField(char16_t* field, std::size_t capacity, const char16_t* text);

}  // namespace cloudlink
