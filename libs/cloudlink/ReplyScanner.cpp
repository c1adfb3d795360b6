#include "libs/cloudlink/ReplyScanner.h"

#include <cstdlib>
#include <cstring>

#include "libs/cloudlink/export/Cloudlink.h"

namespace cloudlink {

void WalkState::Open() {
  ++depth;
  if (depth > 1 && depth <= kRememberedDepths) parents[depth] = current;
  current = next++;
}

// Beyond the remembered depths the walk is in no numbered object until it climbs back.
void WalkState::Close() {
  --depth;
  if (depth > 0) current = depth + 1 <= kRememberedDepths ? parents[depth + 1] : -1;
}

int reply_count_elements(const char* reply, int length) {
  int brackets = 0;
  int count = 0;
  for (int p = 0; p < length; ++p) {
    if (reply[p] == '[' && !(p + 1 < length && reply[p + 1] == ']')) ++brackets;
    if (brackets > 0 && reply[p] == '{') ++count;
  }
  return count;
}

namespace {

// The pair walk from `p` inside the wanted object. Returns the position where it stopped and sets
// `ended` when the object's '}' ends the whole walk.
int PairWalk(char* reply, int length, int p, WalkState& s, PairTable& table, bool& ended) {
  bool inValue = false;
  bool inQuotes = false;
  for (; p < length; ++p) {
    if (reply[p] == '{') {
      s.Open();
      return p;
    }
    if (reply[p] == '}') {
      --s.depth;
      ended = true;
      return p;
    }
    if (reply[p] == ':' && !inQuotes) {
      inValue = true;
      ++p;
      while (p < length && reply[p] == ' ') ++p;
      if (p < length && reply[p] == '"') {
        inQuotes = true;
        ++p;
      }
      if (s.pairs < kMaxPairs) table.pairs[s.pairs].value = p;
      if (p >= length) break;
    }
    if (!inValue) {
      if (reply[p] == '"') {
        if (!inQuotes) {
          inQuotes = true;
          if (s.pairs < kMaxPairs) table.pairs[s.pairs].key = p + 1;
        } else {
          inQuotes = false;
          reply[p] = 0;
        }
      }
    } else {
      if (reply[p] == '"' && inQuotes) {
        reply[p] = 0;
        if (s.pairs < kMaxPairs) ++s.pairs;
        inValue = inQuotes = false;
      }
      const char b = reply[p];
      if (b == '\n' || b == '\r' || (b == ',' && !inQuotes)) {
        reply[p] = 0;
        if (s.pairs < kMaxPairs) ++s.pairs;
        inValue = false;
      }
    }
  }
  return p;
}

// The outer walk from `p`; true when the wanted object's '}' ended it.
bool OuterWalk(char* reply, int length, int p, int object, WalkState& s, PairTable& table) {
  bool ended = false;
  for (; p < length && !ended; ++p) {
    if (reply[p] == '[') ++s.list;
    if (reply[p] == ']') --s.list;
    if (s.list != 0 && reply[p] == '{') s.Open();
    if (s.list != 0 && reply[p] == '}') s.Close();
    if (s.current == object) p = PairWalk(reply, length, p + 1, s, table, ended);
  }
  return ended;
}

}  // namespace

int reply_scan_object(char* reply, PairTable& table, int length, int object) {
  table = PairTable{};
  WalkState s;
  OuterWalk(reply, length, 0, object, s, table);
  // A reply that is one object outside any list: the walk once more, inside an assumed list.
  if (s.list == 0 && object == 0) {
    s.list = 1;
    OuterWalk(reply, length, 0, object, s, table);
  }
  return s.pairs;
}

ReplyIndex::ReplyIndex(const char* reply, int length) : m_length(length) {
  WalkState s;
  for (int p = 0; p < length; ++p) {
    if (reply[p] == '[') ++s.list;
    if (reply[p] == ']') --s.list;
    if (s.list != 0 && reply[p] == '{') {
      m_openings.push_back(Opening{p, s});
      s.Open();
    }
    if (s.list != 0 && reply[p] == '}') s.Close();
  }
}

int ReplyIndex::Scan(char* reply, PairTable& table, int object) const {
  // Object 0 may need the walk's second run; it is one walk either way.
  if (object <= 0 || object >= static_cast<int>(m_openings.size())) {
    return object < 0 ? 0 : reply_scan_object(reply, table, m_length, object);
  }
  table = PairTable{};
  WalkState s = m_openings[object].state;
  s.pairs = 0;
  OuterWalk(reply, m_length, m_openings[object].position, object, s, table);
  return s.pairs;
}

int reply_find_key(const char* reply, const PairTable& table, int count, const char* key) {
  for (int i = 0; i < count && i < kMaxPairs; ++i) {
    if (table.pairs[i].key >= 0 && std::strcmp(reply + table.pairs[i].key, key) == 0) return i;
  }
  return -1;
}

namespace {

const char* FoundValue(const char* reply, const PairTable& table, int count, const char* key) {
  const int i = reply_find_key(reply, table, count, key);
  if (i < 0 || table.pairs[i].value < 0) return nullptr;
  return reply + table.pairs[i].value;
}

}  // namespace

void reply_get_text(char16_t* field, const char* reply, const PairTable& table, int count, const char* key,
                    std::size_t fieldBytes) {
  const char* value = FoundValue(reply, table, count, key);
  const std::size_t capacity = fieldBytes / 2;
  if (value == nullptr || capacity == 0) return;
  std::size_t n = 0;
  for (; n + 1 < capacity && value[n] != 0; ++n) field[n] = static_cast<unsigned char>(value[n]);
  field[n] = 0;
}

void reply_get_int(std::int32_t* field, const char* reply, const PairTable& table, int count, const char* key) {
  const char* value = FoundValue(reply, table, count, key);
  if (value == nullptr) return;
  // atoi's rules without its undefined overflow: the digits saturate at the 32-bit range.
  const char* p = value;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  long long n = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    n = n * 10 + (*p - '0');
    if (n > 2147483648LL) n = 2147483648LL;
  }
  if (negative) n = -n;
  if (n > 2147483647LL) n = 2147483647LL;
  *field = static_cast<std::int32_t>(n);
}

void reply_get_bool(std::int32_t* field, const char* reply, const PairTable& table, int count, const char* key) {
  const char* value = FoundValue(reply, table, count, key);
  if (value != nullptr) *field = std::strcmp(value, "true") == 0 ? 1 : 0;
}

void reply_copy_error(const char* reply, const PairTable& table, int count, VLT_RESULT& result) {
  result.errorId[0] = 0;
  result.message[0] = 0;
  reply_get_text(result.message, reply, table, count, "reason", sizeof result.message);
  reply_get_text(result.message, reply, table, count, "message", sizeof result.message);
  reply_get_text(result.errorId, reply, table, count, "errorid", sizeof result.errorId);
}

std::u16string file_name_of_path(const char16_t* path) {
  std::u16string text(path);
  const std::size_t cut = text.find_last_of(u"/\\");
  return cut == std::u16string::npos ? text : text.substr(cut + 1);
}

void CopyField(char16_t* field, std::size_t capacity, const char16_t* text) {
  if (capacity == 0) return;
  std::size_t n = 0;
  for (; text != nullptr && n + 1 < capacity && text[n] != 0; ++n) field[n] = text[n];
  field[n] = 0;
}

}  // namespace cloudlink
