#include "app/formats/dxf/DxfParser.h"

#include <fcntl.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/ObjectCoordinates.h"
#include "common/files/CodePageTable.h"
#include "platform/core/Ansi.h"
#include "platform/core/Thread.h"
#include "platform/core/files/File.h"
#include "platform/core/files/Paths.h"

namespace {

constexpr double kDegToRad = 0.017453292519444445;
constexpr int kMaxLineBytes = 4999;
constexpr int kMaxTextChars = 2047;
constexpr int kMaxBinaryString = 2048;

enum class Kind : std::uint8_t { Text, Double, Int, Skip };

Kind KindOf(int code, bool binary) {
  if ((code >= 10 && code <= 59) || (code >= 110 && code <= 159) || (code >= 210 && code <= 239) ||
      (code >= 1010 && code <= 1059))
    return Kind::Double;
  if ((code >= 60 && code <= 79) || (code >= 170 && code <= 179) || (code >= 270 && code <= 289) ||
      (code >= 370 && code <= 389) || (code >= 400 && code <= 409) || (code >= 1060 && code <= 1071) ||
      (code >= 90 && code <= 99) || (code >= 420 && code <= 429) || (code >= 440 && code <= 459) ||
      (code >= 290 && code <= 299))
    return Kind::Int;
  if (code == 1004) return Kind::Skip;
  if (binary && code >= 160 && code <= 169) return Kind::Int;
  if (binary && code >= 310 && code <= 319) return Kind::Skip;
  return Kind::Text;
}

// Integer groups of ASCII files that wrap as the 16-bit field they are stored in.
bool Wraps16(int code) {
  return (code >= 60 && code <= 79) || (code >= 170 && code <= 179) || (code >= 270 && code <= 289) ||
         (code >= 370 && code <= 389) || (code >= 400 && code <= 409) || (code >= 1060 && code <= 1070);
}

int SwapCode(int code) {
  switch (code) {
    case 10: return 20;
    case 20: return 10;
    case 11: return 21;
    case 21: return 11;
    case 12: return 22;
    case 22: return 12;
    case 13: return 23;
    case 23: return 13;
    case 41: return 42;
    case 42: return 41;
    case 210: return 220;
    case 220: return 210;
    default: return code;
  }
}

CString Cut(const CString& text, int length) { return text.GetLength() > length ? text.Left(length) : text; }

std::int64_t ParseHex(const CString& text) {
  const std::string s = text.ToUtf8();
  return static_cast<std::int64_t>(std::strtoull(s.c_str(), nullptr, 16));
}

// The numbers of ASCII lines. std::from_chars reads the plain decimal forms that files hold, to
// the same value as the C library's functions (both round correctly); those functions still
// read everything else (a plus sign, hexadecimal, out-of-range values, trailing text) as before.
const char* SkipCSpace(const char* p, const char* end) {
  while (p != end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
  return p;
}

// atoi of the first 39 characters.
int ParseCode(std::string_view text) {
  text = text.substr(0, 39);
  const char* end = text.data() + text.size();
  int value = 0;
  if (std::from_chars(SkipCSpace(text.data(), end), end, value).ec == std::errc()) return value;
  return std::atoi(std::string(text).c_str());
}

// strtoll, base 10.
std::int64_t ParseInteger(std::string_view text) {
  const char* end = text.data() + text.size();
  long long value = 0;
  if (std::from_chars(SkipCSpace(text.data(), end), end, value).ec == std::errc()) return value;
  return std::strtoll(std::string(text).c_str(), nullptr, 10);
}

// strtod.
double ParseDouble(std::string_view text) {
  const char* end = text.data() + text.size();
  double value = 0.0;
  const auto [stop, ec] = std::from_chars(SkipCSpace(text.data(), end), end, value);
  if (ec == std::errc() && stop == end) return value;
  return std::strtod(std::string(text).c_str(), nullptr);
}

struct Group {
  int code = 0;
  Kind kind = Kind::Text;
  CString text;
  double d = 0.0;
  std::int64_t i = 0;
  bool Is(int c, const char16_t* value) const { return code == c && kind == Kind::Text && text.view() == value; }
};

// The groups of one entity or table entry. The slots stay between entities, so that their text
// buffers are reused instead of allocated for every group.
class GroupList {
 public:
  void clear() { m_count = 0; }
  // Adds the group, its text exchanged with the slot's (the group is read anew next).
  void Take(Group& group) {
    if (m_count == m_slots.size()) m_slots.emplace_back();
    Group& slot = m_slots[m_count++];
    slot.code = group.code;
    slot.kind = group.kind;
    slot.d = group.d;
    slot.i = group.i;
    if (!group.text.IsEmpty() || !slot.text.IsEmpty()) std::swap(slot.text, group.text);
  }
  // A slot for the next group, to be filled in place (its text buffer is reused).
  Group& Add() {
    if (m_count == m_slots.size()) m_slots.emplace_back();
    return m_slots[m_count++];
  }
  std::size_t size() const { return m_count; }
  const Group& operator[](std::size_t k) const { return m_slots[k]; }
  const Group* begin() const { return m_slots.data(); }
  const Group* end() const { return m_slots.data() + m_count; }

 private:
  std::vector<Group> m_slots;
  std::size_t m_count = 0;
};

// Reads the file front to back in blocks of kBlock bytes, one read call per block and no seeks,
// up to the length the file had when it was opened. A failed read ends the file and is remembered.
// On cache lines of its own: a group thread moves it on while the parser works beside it.
class alignas(64) ByteSource {
 public:
  static constexpr std::size_t kBlock = 256 * 1024;
  // Bytes after the block that the line scan may load with the block's last bytes.
  static constexpr std::size_t kPadding = 8;

  bool Open(const CString& path) {
    if (!m_file.Open(marvek::NativePath(path.view()), marvek::File::kRead | marvek::File::kShareDenyWrite))
      return false;
    m_length = std::max<std::int64_t>(m_file.Size(), 0);
    // The whole file is read once in order: a larger read-ahead, pages dropped behind.
    ::posix_fadvise(m_file.Descriptor(), 0, 0, POSIX_FADV_SEQUENTIAL);
    m_buffer = std::make_unique<unsigned char[]>(kBlock + kPadding);  // zeroed: the scan may load any of it
    return true;
  }
  // -1 at end of file.
  int Get() {
    if (m_pos == m_len && !Fill()) return -1;
    return m_buffer[m_pos++];
  }
  bool ReadBytes(void* out, std::size_t count) {
    auto* p = static_cast<unsigned char*>(out);
    for (std::size_t k = 0; k < count; ++k) {
      const int c = Get();
      if (c < 0) return false;
      p[k] = static_cast<unsigned char>(c);
    }
    return true;
  }
  bool AtEnd() { return m_pos == m_len && !Fill(); }
  // Up to `count` bytes into `out`: what is left of the block, else straight from the file; `got`
  // 0 at the end of the file. False when the read failed.
  bool ReadRaw(unsigned char* out, std::size_t count, std::size_t& got) {
    got = 0;
    if (m_pos < m_len) {
      got = std::min(count, m_len - m_pos);
      std::memcpy(out, m_buffer.get() + m_pos, got);
      m_pos += got;
      return true;
    }
    if (m_failed) return false;
    const std::int64_t left = m_length - m_consumed;
    if (left <= 0) return true;
    if (!m_file.Read(out, static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(count))), got)) {
      m_failed = true;
      return false;
    }
    m_consumed += static_cast<std::int64_t>(got);
    return true;
  }
  std::int64_t Length() const { return m_length; }

  // The first line feed among `count` bytes of a block, eight bytes at a time (a load may reach
  // into the padding after the block); null when there is none.
  static const unsigned char* FindLineFeed(const unsigned char* from, std::size_t count) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
    const unsigned char* end = from + count;
    for (const unsigned char* p = from; p < end; p += 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);  // little-endian: the first byte is the lowest
      const std::uint64_t x = word ^ (kOnes * '\n');
      // The lowest marked byte is the first line feed; marks above it may be false.
      const std::uint64_t marks = (x - kOnes) & ~x & kHigh;
      if (marks != 0) {
        const unsigned char* feed = p + (std::countr_zero(marks) >> 3);
        return feed < end ? feed : nullptr;
      }
    }
    return nullptr;
  }
  // Back to the start of the file; the first block is read again only when it has been left.
  void Restart() {
    if (m_consumed == static_cast<std::int64_t>(m_len)) {
      m_pos = 0;
      return;
    }
    m_failed = m_file.Seek(0) < 0;
    m_pos = m_len = 0;
    m_consumed = 0;
  }
  int Percent() const { return PercentAt(Offset()); }
  int PercentAt(std::int64_t at) const { return m_length <= 0 ? 100 : static_cast<int>(at * 100 / m_length); }
  // The offset of the next byte to be read.
  std::int64_t Offset() const { return m_consumed - static_cast<std::int64_t>(m_len - m_pos); }
  // Whether a read of the file failed (its end was then taken for the end of the file).
  bool Failed() const { return m_failed; }

 private:
  bool Fill() {
    m_pos = m_len = 0;
    if (m_failed) return false;
    const std::int64_t left = m_length - m_consumed;
    if (left <= 0) return false;
    std::size_t got = 0;
    if (!m_file.Read(m_buffer.get(), static_cast<std::size_t>(std::min<std::int64_t>(left, kBlock)), got)) {
      m_failed = true;
      return false;
    }
    m_len = got;
    m_consumed += static_cast<std::int64_t>(got);
    return got > 0;
  }
  marvek::File m_file;
  std::unique_ptr<unsigned char[]> m_buffer;
  std::size_t m_pos = 0, m_len = 0;
  std::int64_t m_consumed = 0;
  std::int64_t m_length = 0;
  bool m_failed = false;
};

// The value of an ASCII group from the bytes of its value line.
struct GroupValue {
  Kind kind = Kind::Text;
  double d = 0.0;
  std::int64_t i = 0;
};

void ParseValue(int code, std::string_view text, GroupValue& value) {
  value.kind = KindOf(code, false);
  switch (value.kind) {
    case Kind::Double: value.d = ParseDouble(text); break;
    case Kind::Int:
      value.i = ParseInteger(text);
      if (Wraps16(code)) value.i = static_cast<std::int16_t>(value.i);  // wraps as its 16-bit field
      break;
    default: break;
  }
}

// A line as ByteSource::ReadLine gives it: at most kMaxLineBytes, without its carriage return.
std::string_view CutLine(const unsigned char* from, const unsigned char* feed) {
  std::string_view line(reinterpret_cast<const char*>(from),
                        std::min<std::size_t>(static_cast<std::size_t>(feed - from), kMaxLineBytes));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// The code of a code line: spaces and up to nine digits read here, every other form by ParseCode.
// `plain` tells whether the line had the plain form.
int CodeOf(std::string_view line, bool* plain = nullptr) {
  if (plain != nullptr) *plain = false;
  const char* p = line.data();
  const char* end = p + line.size();
  while (p != end && *p == ' ') ++p;
  if (p == end || end - p > 9) return ParseCode(line);
  int code = 0;
  for (; p != end; ++p) {
    const unsigned digit = static_cast<unsigned char>(*p) - '0';
    if (digit > 9) return ParseCode(line);
    code = static_cast<int>(code * 10 + digit);
  }
  if (plain != nullptr) *plain = true;
  return code;
}

// The groups of an ASCII file, split from its lines and their numbers read on threads of their
// own ("DXF groups") while the parser builds what the groups before them describe.
//
// The file is read in order, one chunk of whole lines at a time, by whichever of the threads is
// free; the thread then splits the chunk into groups and reads their numbers while the others
// read and split the chunks after it. The parser takes the chunks in file order. A chunk's first
// line may be the value line of a group whose code line ended the chunk before: the thread
// guesses from the lines themselves, and when the parser finds the guess wrong it splits the
// chunk again itself. The feed ends at the end of the file, at a group whose value line is
// missing there, or when it is destroyed.
class GroupFeed {
 public:
  struct Entry {
    std::int32_t code;
    Kind kind;
    std::uint16_t valueLength;  // a text's bytes in the chunk's texts (at most kMaxLineBytes)
    std::uint32_t valueBegin;
    std::uint32_t end;  // the chunk's offset after the group
    union {
      double d;        // Kind::Double
      std::int64_t i;  // Kind::Int
    };
  };

  GroupFeed(ByteSource& source, bool swap, std::int64_t length) : m_source(source), m_swap(swap), m_length(length) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::int64_t chunks = length / static_cast<std::int64_t>(kChunkBytes) + 1;
    const int threads = static_cast<int>(std::min<std::int64_t>({kMaxThreads, cores > 1 ? cores - 1 : 1, chunks}));
    for (int k = 0; k < threads; ++k) m_threads.emplace_back("DXF groups", [this] { Work(); });
  }
  ~GroupFeed() {
    {
      std::lock_guard lock(m_mutex);
      m_stopping = true;
    }
    m_workers.notify_all();
    for (marvek::Thread& thread : m_threads) thread.Join();
  }
  GroupFeed(const GroupFeed&) = delete;
  GroupFeed& operator=(const GroupFeed&) = delete;

  // The next group, the bytes of its value and the file offset after it (valid until the next
  // call); false at the end.
  bool Next(const Entry*& entry, const char*& value, std::int64_t& end) {
    while (m_current == nullptr || m_next == m_current->entries.size()) {
      if (!TakeChunk()) return false;
      if (m_stitched) {
        m_stitched = false;
        entry = &m_stitch;
        value = m_current->texts.data() + m_stitch.valueBegin;
        end = m_current->offset + m_stitch.end;
        return true;
      }
    }
    entry = &m_current->entries[m_next++];
    value = m_current->texts.data() + entry->valueBegin;
    end = m_current->offset + entry->end;
    return true;
  }
  // Whether every group was taken and the feed ended because reading the file failed, or
  // splitting it did (not where the parser stopped before the failure).
  bool Failed() {
    std::lock_guard lock(m_mutex);
    return m_taken && m_failed;
  }

 private:
  static constexpr std::size_t kChunkBytes = 256 * 1024;
  static constexpr std::int64_t kMaxThreads = 2;
  static constexpr std::size_t kChunks = 2 * kMaxThreads + 2;
  static constexpr std::size_t kPadding = ByteSource::kPadding;

  // On cache lines of its own, as chunks are filled and taken apart by different threads at once.
  struct alignas(64) Chunk {
    std::vector<char> bytes;  // whole lines, each ending in a line feed, and the padding
    std::size_t size = 0;     // the bytes of the lines
    std::int64_t offset = 0;  // the file offset of the first byte
    bool last = false;        // the file ends with this chunk
    bool split = false;       // its groups are ready
    int firstIsValue = 0;     // the pairing the groups were split with
    int danglingCode = 0;  // the code of a last line that has no value line in the chunk
    std::vector<std::uint32_t> feeds;  // the offsets of its line feeds
    std::vector<Entry> entries;
    std::vector<char> texts;  // the bytes of its text values, one after the other
  };

  // The next chunk in file order, its first group stitched to the chunk before when it began
  // there; false when the file has ended and every chunk has been taken.
  bool TakeChunk() {
    int parity = 0, code = 0;
    {
      std::unique_lock lock(m_mutex);
      if (m_current != nullptr) {
        parity = static_cast<int>((static_cast<std::size_t>(m_current->firstIsValue) + m_current->feeds.size()) & 1);
        code = m_current->danglingCode;
        if (m_current->last) m_ended = true;
        m_current->split = false;
        m_current = nullptr;
        ++m_finished;
        if (m_idleWorkers > 0) m_workers.notify_one();
      }
      const auto ready = [this] {
        return m_ended || m_failed || m_chunks[m_finished % kChunks].split || (m_stopped && m_finished == m_read);
      };
      if (!ready()) {
        m_parserWaits = true;
        m_parser.wait(lock, ready);
        m_parserWaits = false;
      }
      if (m_ended || !m_chunks[m_finished % kChunks].split) {
        m_taken = true;
        return false;
      }
      m_current = &m_chunks[m_finished % kChunks];
    }
    m_next = 0;
    Chunk& chunk = *m_current;
    if (chunk.firstIsValue != parity) Split(chunk, parity);
    if (parity == 1 && chunk.size > 0) {
      // The code line ended the chunk before; the value line begins this one.
      const auto* from = reinterpret_cast<const unsigned char*>(chunk.bytes.data());
      const auto* feed = static_cast<const unsigned char*>(std::memchr(from, '\n', chunk.size));
      m_stitch = MakeEntry(code, from, from, feed, chunk);
      m_stitched = true;
    }
    return true;
  }

  // Wakes the parser when it waits (with the mutex held).
  void WakeParser() {
    if (m_parserWaits) m_parser.notify_one();
  }

  void Work() {
    try {
      for (;;) {
        Chunk* chunk = nullptr;
        {
          std::unique_lock lock(m_mutex);
          const auto canRead = [this] {
            return m_stopping || m_stopped || (!m_reading && m_read - m_finished < kChunks);
          };
          if (!canRead()) {
            ++m_idleWorkers;
            m_workers.wait(lock, canRead);
            --m_idleWorkers;
          }
          if (m_stopping || m_stopped) return;
          m_reading = true;
          chunk = &m_chunks[m_read % kChunks];
        }
        // One thread reads at a time, in file order; the others split the chunks read before.
        const bool more = Read(*chunk);
        const bool whole = chunk->size > 0 || chunk->last;
        {
          std::lock_guard lock(m_mutex);
          m_reading = false;
          if (whole) ++m_read;
          if (!more) {
            m_stopped = true;
            if (m_source.Failed()) m_failed = true;
            m_workers.notify_all();
            WakeParser();
          } else if (m_idleWorkers > 0) {
            m_workers.notify_one();  // the next chunk can be read
          }
        }
        if (!whole) continue;  // a line that goes on in the next read
        FindLineFeeds(*chunk);
        Split(*chunk, GuessFirstIsValue(*chunk));
        std::lock_guard lock(m_mutex);
        chunk->split = true;
        WakeParser();
      }
    } catch (...) {
      // A failed allocation: the drawing is not taken for whole.
      std::lock_guard lock(m_mutex);
      m_failed = true;
      m_stopped = true;
      m_reading = false;
      m_workers.notify_all();
      WakeParser();
    }
  }
  // Reads the next chunk: the unfinished line the chunk before left, then a block of the file,
  // cut after its last line feed. A line longer than kMaxLineBytes keeps its first kMaxLineBytes.
  // False when the file has ended (or its read failed) with this chunk.
  bool Read(Chunk& chunk) {
    std::vector<char>& bytes = chunk.bytes;
    bytes.resize(m_carry.size() + kChunkBytes + 1 + kPadding);  // room for a last line feed
    std::memcpy(bytes.data(), m_carry.data(), m_carry.size());
    std::size_t size = m_carry.size();
    chunk.offset = m_carryOffset;
    chunk.last = false;
    bool ended = false;
    while (!ended && size == m_carry.size()) {  // until a read brings bytes
      std::size_t got = 0;
      auto* to = reinterpret_cast<unsigned char*>(bytes.data() + size);
      if (!m_source.ReadRaw(to, kChunkBytes, got) || got == 0) {
        ended = true;
        break;
      }
      std::size_t keep = got;
      if (m_longLine) {
        // Still in a line that was cut: its bytes up to the line feed are dropped.
        const void* feed = std::memchr(to, '\n', got);
        if (feed == nullptr) continue;
        const std::size_t dropped = static_cast<std::size_t>(static_cast<const unsigned char*>(feed) - to);
        std::memmove(to, to + dropped, got - dropped);
        keep = got - dropped;
        m_longLine = false;
      }
      size += keep;
    }
    m_carry.clear();
    // The lines end after the last line feed; what follows it is the next chunk's first line.
    std::size_t lineEnd = 0;
    for (std::size_t k = size; k-- > 0;)
      if (bytes[k] == '\n') {
        lineEnd = k + 1;
        break;
      }
    if (ended) {
      if (lineEnd < size) bytes[size++] = '\n';  // the file's last line, without its line feed
      lineEnd = size;
      chunk.last = true;
    } else {
      const std::size_t tail = size - lineEnd;
      m_longLine = tail > kMaxLineBytes;
      m_carry.assign(bytes.data() + lineEnd, std::min<std::size_t>(tail, kMaxLineBytes));
      m_carryOffset = m_source.Offset() - static_cast<std::int64_t>(tail);
    }
    chunk.size = lineEnd;
    std::memset(bytes.data() + lineEnd, 0, kPadding);
    return !ended;
  }

  // Whether the chunk more likely begins with a value line than with a code line: the pairing
  // under which more of its first groups are a plain code with a value of the code's kind.
  int GuessFirstIsValue(const Chunk& chunk) const {
    const auto* from = reinterpret_cast<const unsigned char*>(chunk.bytes.data());
    std::string_view lines[17];
    const std::size_t count = std::min<std::size_t>(17, chunk.feeds.size());
    for (std::size_t k = 0; k < count; ++k) lines[k] = CutLine(from + LineStart(chunk, k), from + chunk.feeds[k]);
    int score[2] = {0, 0};
    for (int parity = 0; parity < 2; ++parity)
      for (std::size_t k = static_cast<std::size_t>(parity); k + 1 < count; k += 2) {
        bool plain = false;
        const int code = CodeOf(lines[k], &plain);
        if (!plain) continue;
        const std::string_view v = lines[k + 1];
        const char* stop = v.data() + v.size();
        const Kind kind = KindOf(code, false);
        if (kind == Kind::Double) {
          double d = 0;
          if (std::from_chars(SkipCSpace(v.data(), stop), stop, d).ptr == stop) ++score[parity];
        } else if (kind == Kind::Int) {
          long long i = 0;
          if (std::from_chars(SkipCSpace(v.data(), stop), stop, i).ptr == stop) ++score[parity];
        } else {
          bool number = false;
          CodeOf(v, &number);  // a text value that is no plain number
          if (!number) ++score[parity];
        }
      }
    return score[1] > score[0] ? 1 : 0;
  }

  // The chunk's offset of line k.
  static std::size_t LineStart(const Chunk& chunk, std::size_t k) { return k == 0 ? 0 : chunk.feeds[k - 1] + 1; }

  // The offsets of the chunk's line feeds, eight bytes at a time (the last load may reach into
  // the padding, which holds no line feed).
  static void FindLineFeeds(Chunk& chunk) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kLow = 0x7F7F7F7F7F7F7F7FULL, kHigh = 0x8080808080808080ULL;
    std::vector<std::uint32_t>& feeds = chunk.feeds;
    feeds.clear();
    const char* from = chunk.bytes.data();
    for (std::size_t k = 0; k < chunk.size; k += 8) {
      std::uint64_t word;
      std::memcpy(&word, from + k, 8);  // little-endian: the first byte is the lowest
      const std::uint64_t x = word ^ (kOnes * '\n');
      // The high bit of each byte that is a line feed (and of no other byte).
      for (std::uint64_t marks = ~(((x & kLow) + kLow) | x) & kHigh; marks != 0; marks &= marks - 1)
        feeds.push_back(static_cast<std::uint32_t>(k + (static_cast<unsigned>(std::countr_zero(marks)) >> 3)));
    }
  }

  // Splits the chunk into groups and reads their numbers; `firstIsValue` 1 passes over the first
  // line (the value of the chunk before's last code line).
  void Split(Chunk& chunk, int firstIsValue) const {
    chunk.firstIsValue = firstIsValue;
    chunk.entries.clear();
    chunk.texts.clear();
    chunk.danglingCode = 0;
    const auto* from = reinterpret_cast<const unsigned char*>(chunk.bytes.data());
    const std::size_t lines = chunk.feeds.size();
    std::size_t k = static_cast<std::size_t>(firstIsValue);
    for (; k + 1 < lines; k += 2) {
      int code = CodeOf(CutLine(from + LineStart(chunk, k), from + chunk.feeds[k]));
      if (m_swap) code = SwapCode(code);
      chunk.entries.push_back(MakeEntry(code, from, from + chunk.feeds[k] + 1, from + chunk.feeds[k + 1], chunk));
    }
    if (k < lines) {
      chunk.danglingCode = CodeOf(CutLine(from + LineStart(chunk, k), from + chunk.feeds[k]));
      if (m_swap) chunk.danglingCode = SwapCode(chunk.danglingCode);
    }
  }

  // The group of `code` whose value line runs from `value` to the line feed `feed` of the chunk
  // that begins at `from`.
  Entry MakeEntry(int code, const unsigned char* from, const unsigned char* value, const unsigned char* feed,
                  Chunk& chunk) const {
    const std::string_view text = CutLine(value, feed);
    GroupValue parsed;
    ParseValue(code, text, parsed);
    Entry e;
    e.code = code;
    e.kind = parsed.kind;
    // Texts are kept together, so that the parser reads them in order as it reads the groups.
    e.valueLength = parsed.kind == Kind::Text ? static_cast<std::uint16_t>(text.size()) : 0;
    e.valueBegin = static_cast<std::uint32_t>(chunk.texts.size());
    chunk.texts.insert(chunk.texts.end(), text.begin(), text.begin() + e.valueLength);
    // The file's last line feed may be the one added after its last line.
    e.end = static_cast<std::uint32_t>(std::min<std::int64_t>(feed + 1 - from, m_length - chunk.offset));
    if (parsed.kind == Kind::Int) e.i = parsed.i;
    else e.d = parsed.d;
    return e;
  }

  ByteSource& m_source;
  const bool m_swap;
  const std::int64_t m_length;
  Chunk m_chunks[kChunks];
  // The reading thread's: the unfinished line after the last chunk read and where it began.
  std::string m_carry;
  std::int64_t m_carryOffset = 0;
  bool m_longLine = false;  // the carried line was cut; its bytes up to the line feed are dropped
  alignas(64) std::mutex m_mutex;
  std::condition_variable m_workers, m_parser;
  int m_idleWorkers = 0;     // threads waiting to read
  bool m_parserWaits = false;
  std::size_t m_read = 0;         // chunks read
  std::size_t m_finished = 0;  // chunks the parser has finished with
  bool m_reading = false;         // a thread is reading the next chunk
  bool m_stopped = false;         // no chunk is read any more (the file ended, or a failure)
  bool m_ended = false;           // the parser has taken the last chunk
  bool m_stopping = false;
  bool m_failed = false;  // the feed ended through a failure
  bool m_taken = false;   // the parser has taken every group
  alignas(64) Chunk* m_current = nullptr;  // the chunk being taken apart
  std::size_t m_next = 0;
  Entry m_stitch{};
  bool m_stitched = false;
  std::vector<marvek::Thread> m_threads;
};

}  // namespace

struct DXF::Impl {
  explicit Impl(DXF& owner) : dxf(owner) {}

  DXF& dxf;
  ByteSource source;
  std::unique_ptr<GroupFeed> feed;  // ASCII files; destroyed before the source
  bool binary = false;
  bool twoByteCodes = false;
  bool utf8 = false;
  bool eof = false;
  Group cur;
  std::string line;       // the bytes of a binary text
  std::u16string wide;
  int section = 0;
  bool inBlocks = false;
  bool inEntity = false;  // the groups of an entity are being collected
  DXF_POINT base;
  int pending = 0;  // 15 after a POLYLINE, 14 after an INSERT whose attributes follow
  bool droppedInsert = false;  // the attributes that follow belong to an insert not delivered
  double polyStartWidth = 0.0, polyEndWidth = 0.0;
  CString xdataApp;
  GroupList groups;
  CString entityName;
  std::vector<DXF_ADD_LWVERTEX> lwVertices;
  std::vector<DXF_ADD_LEADERVERTEX> leaderVertices;
  int entityCount = 0;
  int lastPercent = -1;
  DXF_ADD_HEADER header;
  int extentsSeen = 0;
  std::int64_t at = 0;  // with the feed: the file offset after the last group taken

  // ---- groups ----

  // Decodes text bytes into `out` (its buffer reused), at most kMaxTextChars characters kept.
  void Decode(const char* bytes, std::size_t count, CString& out) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    const CodePageTable* table = utf8 ? nullptr : marvek::LoadedProgramCodePageTable();
    if (table != nullptr) {
      // At most a character per byte, written in place (with the terminator after them).
      char16_t* to = out.GetBufferSetLength(static_cast<int>(count));
      const std::size_t length = CodePageToWide(bytes, count, *table, to, count + 1);
      out.ReleaseBuffer(static_cast<int>(std::min<std::size_t>(length, kMaxTextChars)));
      return;
    } else if (!utf8 || std::all_of(b, b + count, [](unsigned char c) { return c < 0x80; })) {
      // Windows-1252, or UTF-8 that is all ASCII: a character per byte, written in place.
      const std::size_t length = std::min<std::size_t>(count, kMaxTextChars);
      char16_t* to = out.GetBufferSetLength(static_cast<int>(length));
      for (std::size_t k = 0; k < length; ++k) to[k] = b[k] < 0x80 ? static_cast<char16_t>(b[k]) : marvek::AnsiToUtf16(b[k]);
      out.ReleaseBuffer(static_cast<int>(length));
      return;
    } else {
      wide = marvek::Utf8ToUtf16(std::string_view(bytes, count));
    }
    out = std::u16string_view(wide).substr(0, kMaxTextChars);
  }

  bool ReadBinaryText(CString& out) {
    line.clear();
    for (;;) {
      const int c = source.Get();
      if (c < 0) return false;
      if (c == 0) break;
      if (line.size() < static_cast<std::size_t>(kMaxBinaryString)) line.push_back(static_cast<char>(c));
    }
    Decode(line.data(), line.size(), out);
    return true;
  }

  template <class T>
  bool ReadLittle(T& value) {
    unsigned char b[sizeof(T)];
    if (!source.ReadBytes(b, sizeof b)) return false;
    std::memcpy(&value, b, sizeof b);  // the files are little-endian, as this machine
    return true;
  }

  // Reads one group into `cur`; sets eof and returns false when the file ends.
  bool ReadGroupRaw() {
    if (eof) return false;
    if (feed) {
      const GroupFeed::Entry* e = nullptr;
      const char* bytes = nullptr;
      if (!feed->Next(e, bytes, at)) return Ended();
      Take(*e, bytes, cur);
      return true;
    }
    // A binary file (ASCII files come through the feed).
    int code = 0;
    if (twoByteCodes) {
      std::uint16_t c = 0;
      if (!ReadLittle(c)) return Ended();
      code = c;
    } else {
      const int c = source.Get();
      if (c < 0) return Ended();
      code = c;
      if (c == 255) {
        std::uint16_t c2 = 0;
        if (!ReadLittle(c2)) return Ended();
        code = c2;
      }
    }
    if (dxf.m_swap) code = SwapCode(code);
    cur.code = code;
    cur.kind = KindOf(code, true);
    cur.text.Empty();
    cur.d = 0.0;
    cur.i = 0;
    bool ok = true;
    switch (cur.kind) {
      case Kind::Double: ok = ReadLittle(cur.d); break;
      case Kind::Int: {
        if ((code >= 90 && code <= 99) || (code >= 420 && code <= 429) || (code >= 440 && code <= 459) ||
            code == 1071) {
          std::int32_t v = 0;
          ok = ReadLittle(v);
          cur.i = v;
        } else if (code >= 290 && code <= 299) {
          const int c = source.Get();
          ok = c >= 0;
          cur.i = c;
        } else if (code >= 160 && code <= 169) {
          std::int64_t v = 0;
          ok = ReadLittle(v);
          cur.i = v;
        } else {
          std::int16_t v = 0;
          ok = ReadLittle(v);
          cur.i = v;
        }
        break;
      }
      case Kind::Skip: {
        const int n = source.Get();
        ok = n >= 0;
        for (int k = 0; ok && k < n; ++k) ok = source.Get() >= 0;
        cur.kind = Kind::Text;
        break;
      }
      case Kind::Text: ok = ReadBinaryText(cur.text); break;
    }
    return ok ? true : Ended();
  }

  // An ASCII group from the feed, its text decoded unless no entity reads it.
  void Take(const GroupFeed::Entry& e, const char* bytes, Group& to) {
    to.code = e.code;
    to.kind = e.kind == Kind::Skip ? Kind::Text : e.kind;  // 1004: empty text
    to.d = e.kind == Kind::Double ? e.d : 0.0;
    to.i = e.kind == Kind::Int ? e.i : 0;
    if (to.kind == Kind::Text && e.valueLength > 0 && !SkipsText(e.code)) Decode(bytes, e.valueLength, to.text);
    else to.text.Empty();
  }

  bool Ended() {
    eof = true;
    cur.code = -1;
    cur.kind = Kind::Text;
    cur.text.Empty();
    return false;
  }

  bool ReadGroup(bool skipComments = true) {
    if (!ReadGroupRaw()) return false;
    while (skipComments && cur.code == 999)
      if (!ReadGroupRaw()) return false;
    return true;
  }

  void Progress() {
    const int p = feed ? source.PercentAt(at) : source.Percent();
    if (p != lastPercent) {
      lastPercent = p;
      dxf.OnProgress(p);
    }
  }

  // Collects the groups of one entity or table entry up to the next group 0 (or end of file).
  void CollectGroups() {
    groups.clear();
    if (feed) {
      // Straight from the feed into the list; the group 0 that ends the list into `cur`.
      const GroupFeed::Entry* e = nullptr;
      const char* bytes = nullptr;
      while (!eof) {
        if (!feed->Next(e, bytes, at)) {
          Ended();
          return;
        }
        if (e->code == 999) continue;  // comments are passed over, as ReadGroup does
        if (e->code == 0) {
          Take(*e, bytes, cur);
          return;
        }
        Take(*e, bytes, groups.Add());
      }
      return;
    }
    while (ReadGroup() && cur.code != 0) groups.Take(cur);
  }

  // Collects an entity's groups. The texts that no entity reads (subclass markers, owner
  // handles, and the handle when handles are not delivered) are left empty, not decoded.
  void CollectEntityGroups() {
    inEntity = true;
    CollectGroups();
    inEntity = false;
  }

  bool SkipsText(int code) const { return inEntity && (code == 100 || code == 330 || (code == 5 && dxf.m_noHandles)); }

  // ---- file ----

  int Run(const CString& path) {
    if (!source.Open(path)) return kDxfReadFailed;
    unsigned char head[24] = {};
    const bool full = source.ReadBytes(head, sizeof head);
    if (full && std::memcmp(head, "AutoCAD Binary DXF", 18) == 0) {
      binary = true;
      twoByteCodes = head[22] == 0 && head[23] == 0;
      source.Restart();
      unsigned char skip[22];
      source.ReadBytes(skip, sizeof skip);
    } else {
      source.Restart();
      feed = std::make_unique<GroupFeed>(source, dxf.m_swap, source.Length());
    }
    int result = 0;
    if (ReadGroup()) result = Sections();
    dxf.OnHeader(header);
    // A file that could not be read to its end is not taken for a whole drawing.
    const bool failed = feed ? feed->Failed() : source.Failed();
    return failed ? kDxfReadFailed : result;
  }

  int Sections() {
    while (!eof) {
      if (cur.kind == Kind::Text && cur.text.view() == u"EOF") return 0;
      if (!cur.Is(0, u"SECTION")) {
        // Groups outside any section (an ENDSEC that closes none, variables without their
        // HEADER) are passed over up to the next section; the drawing is marked damaged.
        if (!dxf.m_damaged) dxf.OnError(kDxfReadFailed);
        dxf.m_damaged = true;
        ReadGroup();
        continue;
      }
      if (!ReadGroup()) return 0;
      const std::u16string_view name = cur.kind == Kind::Text ? cur.text.view() : std::u16string_view();
      bool ok = true;
      if (name == u"TABLES") {
        section = 1;
        ok = Tables();
      } else if (name == u"HEADER") {
        section = 2;
        ok = Header();
      } else if (name == u"BLOCKS") {
        section = 3;
        dxf.OnBlocksSection(1);
        inBlocks = true;
        ok = Entities();
        if (ok) {
          inBlocks = false;
          dxf.OnBlocksSection(0);
        }
      } else if (name == u"ENTITIES") {
        section = 4;
        ok = Entities();
      } else {
        section = 0;
        while (ReadGroup() && !cur.Is(0, u"ENDSEC")) {
        }
      }
      if (!ok) {
        dxf.OnError(kDxfReadFailed);
        return kDxfReadFailed;
      }
      if (eof) return 0;
      if (!ReadGroup()) return 0;
    }
    return 0;
  }

  // ---- header ----

  bool Header() {
    bool first = true;
    if (!ReadGroup(false)) return true;
    while (!eof && !cur.Is(0, u"ENDSEC")) {
      if (cur.code == 999) dxf.OnComment(cur.text);
      if (first) {
        Progress();
        first = false;
      }
      // A copy: reading the variable's values replaces the current group.
      const CString variable = cur.kind == Kind::Text ? cur.text : CString();
      const std::u16string_view v = variable.view();
      auto next = [&]() { return ReadGroup(); };
      if (v == u"$ACADVER") {
        if (next()) {
          header.version = cur.text;
          // Drawings of release 2007 and later store their text as UTF-8.
          const std::string ver = cur.text.ToUtf8();
          if (ver.size() >= 6 && ver.compare(0, 2, "AC") == 0 && std::atoi(ver.c_str() + 2) >= 1021) utf8 = true;
        }
        ReadGroup(false);
      } else if (v == u"$COORDS" || v == u"$HANDLING" || v == u"$PDMODE") {
        if (next()) {
          const int value = static_cast<int>(cur.i);
          if (v == u"$COORDS") header.coords = value & 0xFF;
          else if (v == u"$HANDLING") header.handling = static_cast<std::int16_t>(value);
          else {
            header.pdModeLow = value & 0xFF;
            header.pdModeHigh = (value >> 8) & 0xFF;
          }
        }
        ReadGroup(false);
      } else if (v == u"$EXTMIN" || v == u"$EXTMAX" || v == u"$LIMMIN" || v == u"$LIMMAX") {
        double x = 0, y = 0;
        if (next()) x = cur.d;
        if (next()) y = cur.d;
        if (v == u"$EXTMIN") header.extMinX = x, header.extMinY = y;
        else if (v == u"$EXTMAX") header.extMaxX = x, header.extMaxY = y;
        else if (v == u"$LIMMIN") header.limMinX = x, header.limMinY = y;
        else header.limMaxX = x, header.limMaxY = y;
        if (v == u"$EXTMIN" || v == u"$EXTMAX") {
          if (++extentsSeen >= 2) dxf.OnExtents(header.extMinX, header.extMinY, header.extMaxX, header.extMaxY);
        }
        ReadGroup(false);
        if (cur.code == 30) ReadGroup(false);
      } else if (v == u"$PDSIZE") {
        next();
        ReadGroup(false);
      } else if (v == u"$TDCREATE" || v == u"$TDINDWG") {
        if (next()) {
          CString text = cur.kind == Kind::Text ? cur.text : CString::FromUtf8(std::to_string(cur.d));
          (v == u"$TDCREATE" ? header.created : header.edited) = text;
        }
        ReadGroup(false);
      } else if (v == u"$HANDSEED") {
        next();
        ReadGroup(false);
      } else if (dxf.OnUnknownHeaderVariable() == 0) {
        while (ReadGroup(false) && cur.code != 0 && cur.code != 9 && cur.code != 999) {
        }
      }
    }
    dxf.OnHeaderEnd();
    return true;
  }

  // ---- tables ----

  bool Tables() {
    while (ReadGroup() && !cur.Is(0, u"ENDSEC")) {
      Progress();
      if (!cur.Is(0, u"TABLE")) {  // a group between tables
        dxf.m_damaged = true;
        continue;
      }
      if (!ReadGroup()) break;
      const CString table = cur.text;
      const std::u16string_view t = table.view();
      const bool delivered =
          t == u"APPID" || t == u"LTYPE" || t == u"LAYER" || t == u"STYLE" || t == u"BLOCK_RECORD";
      if (!delivered) {
        while (ReadGroup() && !cur.Is(0, u"ENDTAB")) {
        }
        continue;
      }
      // The table head runs to the first group 0.
      while (cur.code != 0 && ReadGroup()) {
      }
      DXF_ADD_LAYER layer;
      while (!eof && cur.Is(0, table.GetString())) {
        CollectEntry(table);
        if (t == u"LAYER") TableLayer(layer);
        else if (t == u"LTYPE") TableLineType();
        else if (t == u"STYLE") TableStyle();
        else if (t == u"BLOCK_RECORD") TableBlockRecord();
        else TableAppId();
      }
      // Skip to ENDTAB (other group-0 entries of a table are not ours).
      while (!eof && !cur.Is(0, u"ENDTAB") && !cur.Is(0, u"ENDSEC")) ReadGroup();
      if (cur.Is(0, u"ENDSEC")) return true;
    }
    return true;
  }

  // An entry runs to the next group 0 naming the table or ENDTAB.
  void CollectEntry(const CString& table) {
    groups.clear();
    while (ReadGroup()) {
      if (cur.code == 0 && cur.kind == Kind::Text &&
          (cur.text == table || cur.text.view() == u"ENDTAB" || cur.text.view() == u"ENDSEC"))
        break;
      groups.Take(cur);
    }
  }

  void TableLayer(DXF_ADD_LAYER& r) {
    r.lineType = CString(u"CONTINUOUS");
    for (const Group& g : groups) {
      switch (g.code) {
        case 2: r.name = Cut(g.text, kDxfNameLength); break;
        case 6: r.lineType = Cut(g.text, kDxfNameLength); break;
        case 62: {
          const int c = static_cast<int>(g.i);
          r.on = c < 0 ? 0 : 1;
          r.colour = c < 0 ? -c : c;
          break;
        }
        case 70:
          r.frozen = static_cast<int>(g.i & 1);
          r.frozenNew = static_cast<int>(g.i & 2);
          r.locked = static_cast<int>(g.i & 4);
          break;
        default: break;
      }
    }
    dxf.AddLayer(r);
  }

  void TableLineType() {
    DXF_ADD_LTYPE r;
    for (const Group& g : groups) {
      if (g.code == 2) r.name = Cut(g.text, kDxfNameLength);
      else if (g.code == 3) r.description = Cut(g.text, kDxfNameLength);
      else if (g.code == 40) r.patternLength = g.d;
      else if (g.code == 49 && r.dashCount < 12) r.dashes[r.dashCount++] = g.d;
    }
    dxf.AddLineType(r);
  }

  void TableStyle() {
    DXF_ADD_STYLE r;
    for (const Group& g : groups) {
      switch (g.code) {
        case 2: r.name = Cut(g.text, kDxfNameLength); break;
        case 3: r.font = Cut(g.text, kDxfNameLength); break;
        case 40: r.height = g.d == 0.0 ? 65535.0 : g.d; break;
        case 41: r.widthFactor = g.d; break;
        case 50: r.oblique = g.d * kDegToRad; break;
        case 70:
          r.vertical = static_cast<int>(g.i & 4);
          r.shapeFile = static_cast<int>(g.i & 1);
          break;
        case 71:
          r.backward = static_cast<int>(g.i & 2);
          r.upsideDown = static_cast<int>(g.i & 4);
          break;
        default: break;
      }
    }
    if (r.height == 0.0) r.height = 65535.0;
    dxf.AddStyle(r);
  }

  void TableBlockRecord() {
    DXF_ADD_BLOCK_RECORD r;
    for (const Group& g : groups) {
      if (g.code == 2) r.name = Cut(g.text, kDxfNameLength);
      else if (g.code == 5) r.handle = dxf.m_noHandles ? 0 : ParseHex(g.text);
    }
    dxf.AddBlockRecord(r);
  }

  void TableAppId() {
    DXF_ADD_APPID r;
    for (const Group& g : groups)
      if (g.code == 2) r.name = Cut(g.text, kDxfAppIdLength);
    dxf.AddAppId(r);
  }

  // ---- entities ----

  bool Entities() {
    if (!ReadGroup()) return true;
    while (!eof && !cur.Is(0, u"ENDSEC")) {
      if (cur.code != 0) {  // a group that belongs to no entity
        dxf.m_damaged = true;
        ReadGroup();
        continue;
      }
      if (entityCount++ % 20 == 0) {
        Progress();
        if (!inBlocks && !dxf.ContinueReading()) return false;
      }
      entityName = cur.text;
      CollectEntityGroups();
      if (!Dispatch(entityName.view())) return false;
    }
    return true;
  }

  // Common groups: the record gets them through these fields.
  struct Common {
    CString layer, lineType, name;
    int colour = 256;
    std::int64_t handle = -1;
    bool paperSpace = false;
    bool badName = false;
  };

  // Reads the common groups and the extended data; `named` entities take their line name from
  // the program's own application.
  Common ReadCommon(bool named, bool xdata = true) {
    Common c;
    for (std::size_t k = 0; k < groups.size(); ++k) {
      const Group& g = groups[k];
      switch (g.code) {
        case 5: c.handle = dxf.m_noHandles ? 0 : ParseHex(g.text); break;
        case 8: c.layer = Cut(g.text, kDxfNameLength); break;
        case 6: c.lineType = Cut(g.text, kDxfNameLength); break;
        case 62: c.colour = static_cast<std::int16_t>(g.i); break;
        case 67: c.paperSpace = g.i != 0; break;
        default:
          if (g.code > 999 && xdata) {
            if (g.code == 1001) {
              if (!xdataApp.IsEmpty()) dxf.OnXDataAppEnd(xdataApp);
              xdataApp = g.text;
              dxf.OnXDataApp(xdataApp);
              if (named && g.text.view() == u"CORVANENAME") {
                if (k + 1 < groups.size() && groups[k + 1].code == 1000)
                  c.name = Cut(groups[k + 1].text, kDxfNameLength);
                else
                  c.badName = true;
              }
            } else {
              CString value = g.kind == Kind::Text ? g.text
                              : g.kind == Kind::Double ? CString::FromUtf8(std::to_string(g.d))
                                                       : CString::FromUtf8(std::to_string(g.i));
              dxf.OnXDataValue(g.code, value);
            }
          }
          break;
      }
    }
    return c;
  }

  // Moves the common groups into the record (its layer, line type and name as far as it has
  // them); `c` keeps only what Deliver reads.
  template <class Record>
  static void TakeCommon(Common& c, Record& r) {
    r.handle = c.handle;
    r.colour = c.colour;
    r.layer = std::move(c.layer);
    if constexpr (requires { r.lineType; }) r.lineType = std::move(c.lineType);
    if constexpr (requires { r.name; }) r.name = std::move(c.name);
  }

  void EndXData() {
    if (!xdataApp.IsEmpty()) {
      dxf.OnXDataAppEnd(xdataApp);
      xdataApp.Empty();
    }
  }

  void Relative(DXF_POINT& p) {
    if (!inBlocks) return;
    p.x -= base.x;
    p.y -= base.y;
    p.z -= base.z;
  }

  // Sets p.x/y/z from groups 10+k/20+k/30+k.
  static bool PointGroup(const Group& g, int k, DXF_POINT& p) {
    if (g.code == 10 + k) p.x = g.d;
    else if (g.code == 20 + k) p.y = g.d;
    else if (g.code == 30 + k) p.z = g.d;
    else return false;
    return true;
  }

  static bool ExtrusionGroup(const Group& g, DXF_VECTOR& v) {
    if (g.code == 210) v.x = g.d;
    else if (g.code == 220) v.y = g.d;
    else if (g.code == 230) v.z = g.d;
    else return false;
    return true;
  }

  static void ToWorld(const DXF_VECTOR& n, DXF_POINT& p) {
    CLocation l(p.x, p.y, p.z);
    ObjectToWorld(CLocation(n.x, n.y, n.z), l);
    p.x = l.x;
    p.y = l.y;
    p.z = l.z;
  }

  static void AngleToWorld(const DXF_VECTOR& n, double& a) { MirrorAngleForDownExtrusion(n.x, n.y, n.z, a); }

  // Delivers an entity's record unless it lies in paper space; false fails the section.
  template <class Record, class Op>
  bool Deliver(const Common& c, const Record& r, Op op) {
    int result = 0;
    if (!c.paperSpace) result = (dxf.*op)(r);
    EndXData();
    return result == 0;
  }

  bool Dispatch(std::u16string_view name) {
    if (name == u"LINE") return Line();
    if (name == u"CIRCLE") return Circle();
    if (name == u"ARC") return Arc();
    if (name == u"POINT") return Point();
    if (name == u"SOLID") return Solid();
    if (name == u"TEXT") return Text();
    if (name == u"BLOCK") return Block();
    if (name == u"ENDBLK") return EndBlk();
    if (name == u"INSERT") return Insert();
    if (name == u"ATTDEF") return Attribute(true);
    if (name == u"ATTRIB") return Attribute(false);
    if (name == u"POLYLINE") return Polyline();
    if (name == u"VERTEX") return Vertex();
    if (name == u"3DFACE") return Face();
    if (name == u"SEQEND") return SeqEnd();
    if (name == u"LWPOLYLINE") return LwPolyline();
    if (name == u"MTEXT") return MText();
    if (name == u"LEADER") return Leader();
    if (name == u"SPLINE") return Spline();
    if (name == u"ELLIPSE") return Ellipse();
    return true;  // TRACE, SHAPE, VIEWPORT, DIMENSION and every other kind are skipped
  }

  bool Line() {
    Common c = ReadCommon(true);
    if (c.badName) return false;
    DXF_ADD_LINE r;
    for (const Group& g : groups)
      if (!PointGroup(g, 0, r.start)) PointGroup(g, 1, r.end);
    Relative(r.start);
    Relative(r.end);
    TakeCommon(c, r);
    return Deliver(c, r, &DXF::AddLine);
  }

  template <class Record>
  void Corners(Record& r) {
    for (const Group& g : groups)
      for (int k = 0; k < 4; ++k)
        if (PointGroup(g, k, r.corners[k])) break;
    for (DXF_POINT& p : r.corners) Relative(p);
  }

  bool Solid() {
    Common c = ReadCommon(false);
    DXF_ADD_SOLID r;
    Corners(r);
    for (const Group& g : groups) ExtrusionGroup(g, r.extrusion);
    TakeCommon(c, r);
    return Deliver(c, r, &DXF::AddSolid);
  }

  bool Face() {
    Common c = ReadCommon(false);
    DXF_ADD_3DFACE r;
    Corners(r);
    TakeCommon(c, r);
    return Deliver(c, r, &DXF::Add3dFace);
  }

  bool Point() {
    Common c = ReadCommon(false);
    DXF_ADD_POINT r;
    for (const Group& g : groups) PointGroup(g, 0, r.location);
    Relative(r.location);
    TakeCommon(c, r);
    return Deliver(c, r, &DXF::AddPoint);
  }

  bool Circle() {
    Common c = ReadCommon(true);
    if (c.badName) return false;
    DXF_ADD_CIRCLE r;
    for (const Group& g : groups) {
      if (PointGroup(g, 0, r.centre) || ExtrusionGroup(g, r.extrusion)) continue;
      if (g.code == 40) r.radius = g.d;
    }
    Relative(r.centre);
    TakeCommon(c, r);
    return Deliver(c, r, &DXF::AddCircle);
  }

  bool Arc() {
    Common c = ReadCommon(true);
    if (c.badName) return false;
    DXF_ADD_ARC r;
    for (const Group& g : groups) {
      if (PointGroup(g, 0, r.centre) || ExtrusionGroup(g, r.extrusion)) continue;
      if (g.code == 40) r.radius = g.d;
      else if (g.code == 50) r.start = g.d * kDegToRad;
      else if (g.code == 51) r.end = g.d * kDegToRad;
    }
    Relative(r.centre);
    TakeCommon(c, r);
    return Deliver(c, r, &DXF::AddArc);
  }

  bool Ellipse() {
    Common c = ReadCommon(false);
    DXF_ADD_ELLIPSE r;
    for (const Group& g : groups) {
      if (PointGroup(g, 0, r.centre) || PointGroup(g, 1, r.majorAxis) || ExtrusionGroup(g, r.extrusion)) continue;
      if (g.code == 40) r.ratio = g.d;
      else if (g.code == 41) r.startParam = g.d;
      else if (g.code == 42) r.endParam = g.d;
    }
    Relative(r.centre);
    TakeCommon(c, r);
    return Deliver(c, r, &DXF::AddEllipse);
  }

  static bool IsBlankText(const CString& t) { return t.IsEmpty() || t.view() == u" "; }

  bool Text() {
    Common c = ReadCommon(false);
    DXF_ADD_TEXT r;
    DXF_VECTOR n;
    bool widthSeen = false;
    for (const Group& g : groups) {
      if (PointGroup(g, 0, r.align1) || PointGroup(g, 1, r.align2) || ExtrusionGroup(g, n)) continue;
      switch (g.code) {
        case 1: r.text = g.text; break;
        case 7: r.style = Cut(g.text, kDxfNameLength); break;
        case 40: r.height = g.d; break;
        case 41: r.widthFactor = g.d, widthSeen = true; break;
        case 42:
          if (!widthSeen) r.widthFactor = g.d, widthSeen = true;
          break;
        case 50: r.rotation = g.d * kDegToRad; break;
        case 51: r.oblique = g.d * kDegToRad; break;
        case 71:
          r.backward = static_cast<int>(g.i & 2);
          r.upsideDown = static_cast<int>(g.i & 4);
          break;
        case 72: r.horzJustify = static_cast<int>(g.i); break;
        case 73: r.vertJustify = static_cast<int>(g.i); break;
        default: break;
      }
    }
    Relative(r.align1);
    Relative(r.align2);
    ToWorld(n, r.align1);
    ToWorld(n, r.align2);
    AngleToWorld(n, r.rotation);
    AngleToWorld(n, r.oblique);
    TakeCommon(c, r);
    if (IsBlankText(r.text)) {
      EndXData();
      return true;
    }
    return Deliver(c, r, &DXF::AddText);
  }

  bool MText() {
    Common c = ReadCommon(false);
    DXF_ADD_MTEXT r;
    DXF_VECTOR n;
    bool rotationSet = false, dxSet = false, dySet = false;
    double dx = 0, dy = 0;
    for (const Group& g : groups) {
      // Later files follow the text with an embedded object (group 101) whose groups 10 to 46
      // would overwrite the insertion point, height and width.
      if (g.code == 101) break;
      if (PointGroup(g, 0, r.insertion) || ExtrusionGroup(g, n)) continue;
      switch (g.code) {
        case 1: r.text = g.text; break;
        case 7: r.style = Cut(g.text, kDxfNameLength); break;
        case 11: dx = g.d, dxSet = true, rotationSet = false; break;
        case 21: dy = g.d, dySet = true, rotationSet = false; break;
        case 40: r.height = g.d; break;
        case 41: r.refWidth = g.d; break;
        case 50: r.rotation = g.d * kDegToRad, rotationSet = true, dxSet = dySet = false; break;
        case 71: r.attachment = static_cast<int>(g.i); break;
        case 72: r.direction = static_cast<int>(g.i); break;
        default: break;
      }
    }
    if (!rotationSet) {
      r.rotation = 0.0;
      if (dxSet && dySet) {
        const double b = BearingFromDeltas(dy, dx);
        r.rotation = IsValidValue(b) ? b : 0.0;
      }
    }
    Relative(r.insertion);
    ToWorld(n, r.insertion);
    TakeCommon(c, r);
    if (IsBlankText(r.text)) {
      EndXData();
      return true;
    }
    return Deliver(c, r, &DXF::AddMText);
  }

  bool Polyline() {
    Common c = ReadCommon(true);
    if (c.badName) return false;
    polyStartWidth = polyEndWidth = 0.0;
    DXF_ADD_POLYLINE r;
    for (const Group& g : groups) {
      if (ExtrusionGroup(g, r.extrusion)) continue;
      switch (g.code) {
        case 30: r.elevation = g.d; break;
        case 40: r.startWidth = g.d; break;
        case 41: r.endWidth = g.d; break;
        case 70: r.flags = static_cast<int>(g.i); break;
        case 71: r.meshM = static_cast<int>(g.i); break;
        case 72: r.meshN = static_cast<int>(g.i); break;
        case 73: r.densityM = g.i; break;
        case 74: r.densityN = g.i; break;
        case 75: r.curveType = static_cast<int>(g.i); break;
        default: break;
      }
    }
    if (inBlocks) r.elevation -= base.z;
    polyStartWidth = r.startWidth;
    polyEndWidth = r.endWidth;
    TakeCommon(c, r);
    pending = 15;
    return Deliver(c, r, &DXF::BeginPolyline);
  }

  bool Vertex() {
    Common c = ReadCommon(false, false);
    DXF_ADD_VERTEX r;
    r.startWidth = polyStartWidth;
    r.endWidth = polyEndWidth;
    for (const Group& g : groups) {
      if (PointGroup(g, 0, r.location)) continue;
      switch (g.code) {
        case 40: r.startWidth = g.d; break;
        case 41: r.endWidth = g.d; break;
        case 42: r.bulge = g.d; break;
        case 50: r.tangent = g.d; break;
        case 70: r.flags = static_cast<int>(g.i); break;
        default: break;
      }
    }
    Relative(r.location);
    TakeCommon(c, r);
    return Deliver(c, r, &DXF::AddVertex);
  }

  bool SeqEnd() {
    ReadCommon(false);
    EndXData();
    int result = 0;
    if (pending == 15) result = dxf.EndPolyline();
    else if (pending == 14) result = dxf.EndAttribs();
    pending = 0;
    droppedInsert = false;
    (void)result;  // the results of these two operations are not used
    return true;
  }

  // The vertex-starting code: the file's first coordinate, which arrives as 20 when swapped.
  int FirstCoordinate() const { return dxf.m_swap ? 20 : 10; }

  // Reads the vertex list of an entity group by group: the count group starts the list anew,
  // the first coordinate starts a vertex (vertices beyond the declared count are ignored, with
  // every group that follows them), the second coordinate completes it. Read returns the current
  // vertex for the entity's other per-vertex groups, or null when the group was taken here or
  // belongs to no vertex.
  template <class Vertex>
  struct VertexListReader {
    VertexListReader(std::vector<Vertex>& vertices, int count, int firstCoordinate)
        : list(vertices), countCode(count), first(firstCoordinate), second(firstCoordinate == 10 ? 20 : 10) {
      list.clear();
    }
    Vertex* Read(const Group& g) {
      if (g.code == countCode) {
        declared = g.i > 0 ? static_cast<int>(std::min<std::int64_t>(g.i, 1 << 30)) : 0;
        list.clear();
        current = -1;
        return nullptr;
      }
      if (g.code == first) {
        if (current + 1 < declared) {
          ++current;
          list.emplace_back();
          (first == 10 ? list.back().x : list.back().y) = g.d;
        } else {
          current = declared;  // later per-vertex groups are ignored too
        }
        return nullptr;
      }
      if (current < 0 || current >= static_cast<int>(list.size())) return nullptr;
      Vertex& v = list[static_cast<std::size_t>(current)];
      if (g.code == second) {
        (second == 20 ? v.y : v.x) = g.d;
        return nullptr;
      }
      return &v;
    }
    std::vector<Vertex>& list;
    const int countCode, first, second;
    int declared = 0;
    int current = -1;
  };

  bool LwPolyline() {
    Common c = ReadCommon(true);
    if (c.badName) return false;
    DXF_ADD_LWPOLYLINE r;
    VertexListReader<DXF_ADD_LWVERTEX> vertices(lwVertices, 90, FirstCoordinate());
    for (const Group& g : groups) {
      if (ExtrusionGroup(g, r.extrusion)) continue;
      if (DXF_ADD_LWVERTEX* v = vertices.Read(g)) {
        if (g.code == 40) v->startWidth = g.d;
        else if (g.code == 41) v->endWidth = g.d;
        else if (g.code == 42) v->bulge = g.d;
      }
      switch (g.code) {
        case 38: r.elevation = g.d; break;
        case 39: r.thickness = g.d; break;
        case 43: r.constantWidth = g.d, r.constantWidthSet = 1; break;
        case 70: r.flags = static_cast<int>(g.i); break;
        default: break;
      }
    }
    if (r.constantWidthSet)
      for (DXF_ADD_LWVERTEX& v : lwVertices) v.startWidth = v.endWidth = r.constantWidth;
    if (inBlocks) {
      for (DXF_ADD_LWVERTEX& v : lwVertices) v.x -= base.x, v.y -= base.y;
      r.elevation -= base.z;
    }
    r.vertices = lwVertices.data();
    r.count = static_cast<int>(lwVertices.size());
    TakeCommon(c, r);
    return Deliver(c, r, &DXF::AddLwPolyline);
  }

  bool Leader() {
    Common c = ReadCommon(false);
    DXF_ADD_LEADER r;
    VertexListReader<DXF_ADD_LEADERVERTEX> vertices(leaderVertices, 76, FirstCoordinate());
    for (const Group& g : groups) {
      if (ExtrusionGroup(g, r.extrusion)) continue;
      if (DXF_ADD_LEADERVERTEX* v = vertices.Read(g)) {
        if (g.code == 30) v->z = g.d;
      }
      switch (g.code) {
        case 71: r.arrowhead = static_cast<int>(g.i); break;
        case 72: r.pathType = static_cast<int>(g.i); break;
        case 73: r.creation = static_cast<int>(g.i); break;
        case 74: r.hookline = static_cast<int>(g.i); break;
        case 75: r.hooklineDirection = static_cast<int>(g.i); break;
        default: break;
      }
    }
    if (inBlocks)
      for (DXF_ADD_LEADERVERTEX& v : leaderVertices) v.x -= base.x, v.y -= base.y, v.z -= base.z;
    r.vertices = leaderVertices.data();
    r.count = static_cast<int>(leaderVertices.size());
    TakeCommon(c, r);
    return Deliver(c, r, &DXF::AddLeader);
  }

  bool Spline() {
    Common c = ReadCommon(false);
    DXF_ADD_SPLINE r;
    VertexListReader<DXF_ADD_LWVERTEX> vertices(lwVertices, 73, FirstCoordinate());
    for (const Group& g : groups) {
      vertices.Read(g);
      if (g.code == 70) r.flags = static_cast<int>(g.i);
    }
    if (inBlocks)
      for (DXF_ADD_LWVERTEX& v : lwVertices) v.x -= base.x, v.y -= base.y;
    r.controlPoints = lwVertices.data();
    r.count = static_cast<int>(lwVertices.size());
    TakeCommon(c, r);
    return Deliver(c, r, &DXF::AddSpline);
  }

  bool Insert() {
    Common c = ReadCommon(false);
    DXF_ADD_INSERT r;
    DXF_VECTOR n;
    bool zeroScale = false;
    for (const Group& g : groups) {
      if (PointGroup(g, 0, r.insertion) || ExtrusionGroup(g, n)) continue;
      switch (g.code) {
        case 2: r.blockName = Cut(g.text, kDxfNameLength); break;
        case 41: r.scaleX = g.d, zeroScale |= g.d == 0.0; break;
        case 42: r.scaleY = g.d, zeroScale |= g.d == 0.0; break;
        case 43: r.scaleZ = g.d, zeroScale |= g.d == 0.0; break;
        case 44: r.columnSpacing = g.d; break;
        case 45: r.rowSpacing = g.d; break;
        case 50: r.rotation = g.d * kDegToRad; break;
        case 66:
          if (g.i != 0) r.attributesFollow = 1;
          break;
        case 70: r.columns = static_cast<int>(g.i); break;
        case 71: r.rows = static_cast<int>(g.i); break;
        default: break;
      }
    }
    if (r.attributesFollow) pending = 14;
    droppedInsert = zeroScale && r.attributesFollow;
    Relative(r.insertion);
    ToWorld(n, r.insertion);
    DXF_POINT scale;
    scale.x = r.scaleX, scale.y = r.scaleY, scale.z = r.scaleZ;
    ToWorld(n, scale);
    r.scaleX = scale.x, r.scaleY = scale.y, r.scaleZ = scale.z;
    AngleToWorld(n, r.rotation);
    TakeCommon(c, r);
    if (zeroScale) {
      EndXData();
      return true;
    }
    return Deliver(c, r, &DXF::AddInsert);
  }

  bool Block() {
    if (!inBlocks) return false;
    DXF_ADD_BLOCK r;
    base = DXF_POINT();
    for (const Group& g : groups) {
      if (PointGroup(g, 0, base)) continue;
      if (g.code == 2) r.name = Cut(g.text, kDxfNameLength);
      else if (g.code == 70) {
        r.anonymous = static_cast<std::uint8_t>(g.i & 1);
        r.hasAttributes = static_cast<std::uint8_t>(g.i & 2);
      }
    }
    return dxf.BeginBlock(r) == 0;
  }

  bool EndBlk() {
    if (!inBlocks) return false;
    const int result = dxf.EndBlock();
    base = DXF_POINT();
    return result == 0;
  }

  bool Attribute(bool definition) {
    DXF_ADD_ATTDEF r;
    DXF_VECTOR n;
    bool widthSeen = false;
    for (const Group& g : groups) {
      if (PointGroup(g, 0, r.align1) || PointGroup(g, 1, r.align2) || ExtrusionGroup(g, n)) continue;
      switch (g.code) {
        case 1: r.value = g.text; break;
        case 2: r.tag = Cut(g.text, kDxfNameLength); break;
        case 3:
          if (definition) r.prompt = g.text;
          break;
        case 8: r.layer = Cut(g.text, kDxfNameLength); break;
        case 62: r.colour = static_cast<std::int16_t>(g.i); break;
        case 40: r.height = g.d; break;
        case 41:
          if (definition) r.widthFactor = g.d, widthSeen = true;
          break;
        case 42:
          if (definition && !widthSeen) r.widthFactor = g.d, widthSeen = true;
          break;
        case 50: r.rotation = g.d * kDegToRad; break;
        case 51: r.oblique = g.d * kDegToRad; break;
        case 70:
          r.invisible = (g.i & 1) != 0;
          r.constant = (g.i & 2) != 0;
          r.verify = (g.i & 4) != 0;
          r.preset = (g.i & 8) != 0;
          break;
        case 71:
          r.backward = (g.i & 2) != 0;
          r.upsideDown = (g.i & 4) != 0;
          break;
        case 72: r.horzJustify = static_cast<int>(g.i); break;
        case 73:
          if (definition) r.fieldLength = static_cast<int>(g.i);
          break;
        case 74: r.vertJustify = static_cast<int>(g.i); break;
        default: break;
      }
    }
    Relative(r.align1);
    Relative(r.align2);
    ToWorld(n, r.align1);
    ToWorld(n, r.align2);
    AngleToWorld(n, r.rotation);
    AngleToWorld(n, r.oblique);
    if (!definition && droppedInsert) return true;
    const int result = definition ? dxf.AddAttDef(r) : dxf.AddAttrib(r);
    return result == 0;
  }
};

DXF::DXF() = default;
DXF::~DXF() = default;

int DXF::Read(const CString& path) {
  m_damaged = false;
  try {
    m_impl = std::make_unique<Impl>(*this);
    const int result = m_impl->Run(path);
    m_impl.reset();
    return result;
  } catch (...) {
    // Nothing leaves the parser: a failed allocation or a subclass's exception fails the read.
    m_impl.reset();
    return kDxfReadFailed;
  }
}
