/*
 * Reads and writes text lines and raw bytes over one marvek::File, with two layers of read-ahead:
 * Read fills a byte buffer from the file, and ReadLine fills a line buffer of characters through
 * Read. Writes are not buffered here. The file can therefore stand ahead of the caller's place,
 * which GetPosition finds by subtracting what both layers still hold. DiscardReadAhead moves the
 * file back to that place, and writing, resizing, closing and seeks beyond the buffer call it
 * first. A failed write stays noted in m_writeError until the next Open.
 */
#include "app/foundation/files/LineTextFile.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/files/CodePageTable.h"
#include "platform/core/files/File.h"
#include "platform/core/files/Paths.h"

namespace {

// Files opened for writing get the small buffer, since it serves reading only.
constexpr unsigned kSmallBufferKb = 16;
constexpr unsigned kLargeBufferKb = 128;

// Translates the access, creation and sharing bits to those of marvek::File. modeCreateNew wins
// over modeCreate, and modeNoTruncate counts only together with modeCreate.
unsigned FileModeFromFlags(unsigned flags) {
  unsigned mode = 0;
  switch (flags & 3) {
    case CFileCE::modeWrite: mode = marvek::File::kWrite; break;
    case CFileCE::modeReadWrite: mode = marvek::File::kReadWrite; break;
    default: mode = marvek::File::kRead; break;
  }
  if (flags & CFileCE::modeCreateNew) {
    mode |= marvek::File::kCreateNew;
  } else if (flags & CFileCE::modeCreate) {
    mode |= marvek::File::kCreate;
    if (flags & CFileCE::modeNoTruncate) mode |= marvek::File::kNoTruncate;
  }
  const unsigned share = flags & 0x70;
  // Both modes become the same denial of writing; other sharing modes add nothing.
  if (share == CFileCE::shareDenyWrite || share == CFileCE::shareExclusive) mode |= marvek::File::kShareDenyWrite;
  return mode;
}

}  // namespace

// Widens each byte to the character of the same value and always terminates the result. Longer
// input is cut without an error: 10 bytes into a destination of 4 give 3 characters. Zero bytes
// are copied like others.
int CrtMultiByteToWide(char16_t* destination, std::size_t destinationSize, const char* source, std::size_t count) {
  if (destinationSize == 0) return -1;
  const std::size_t n = std::min(count, destinationSize - 1);
  // Through unsigned char, because a signed 0xE9 would widen to 0xFFE9.
  for (std::size_t i = 0; i < n; ++i) destination[i] = static_cast<unsigned char>(source[i]);
  destination[n] = 0;
  return static_cast<int>(n);
}

// Narrows up to the terminator, maxBytes or the room left. A character above 0xFF ends it with -1,
// and the destination then holds the terminated part before it.
int CrtWideToMultiByte(char* destination, std::size_t destinationSize, const char16_t* source, std::size_t maxBytes) {
  if (destinationSize == 0) return -1;
  std::size_t n = 0;
  const std::size_t limit = std::min(maxBytes, destinationSize - 1);
  for (; n < limit && source[n] != 0; ++n) {
    if (source[n] > 0xFF) {
      destination[n] = 0;
      return -1;
    }
    destination[n] = static_cast<char>(source[n]);
  }
  destination[n] = 0;
  return static_cast<int>(n);
}

CFileCE::CFileCE() : m_file(std::make_unique<marvek::File>()) {}

CFileCE::~CFileCE() = default;  // the File closes a descriptor still open

bool CFileCE::IsOpen() const { return m_file->IsOpen(); }

// Fails if a file is already open. The error state is reset before the attempt, and the path is
// stored even when the attempt fails.
bool CFileCE::Open(const char16_t* path, unsigned openFlags, bool unicode) {
  if (IsOpen()) return false;
  const bool writing = (openFlags & (modeWrite | modeReadWrite | modeCreate | modeCreateNew)) != 0;
  SetBufferSize(writing ? kSmallBufferKb : kLargeBufferKb);
  m_unicode = unicode;
  m_writeError = false;
  m_lastError = 0;
  const unsigned flags = openFlags & ~(typeText | typeBinary);
  m_path = path;
  if (!m_file->Open(marvek::NativePath(m_path.view()), FileModeFromFlags(flags))) {
    m_lastError = m_file->LastError();
    return false;
  }
  return true;
}

// Closing a closed file succeeds. Otherwise the result also covers earlier failures, so a caller
// that checks only Close still learns of a failed write.
bool CFileCE::Close() {
  if (!IsOpen()) return true;
  DiscardReadAhead();
  const bool closed = m_file->Close();
  if (!closed) {
    m_writeError = true;
    m_lastError = m_file->LastError();
  }
  m_cachedPosition = -1;
  return closed && !m_writeError;
}

bool CFileCE::NoteFailure() {
  m_writeError = true;
  m_lastError = m_file->LastError();
  return false;
}

// Zero kilobytes means no buffer, and Read then goes directly to the file. Read-ahead is given
// back first, since its bytes are lost with the old buffer.
void CFileCE::SetBufferSize(unsigned kilobytes) {
  DiscardReadAhead();
  m_buffer.reset(kilobytes ? new std::uint8_t[kilobytes * 1024u] : nullptr);
  m_bufferSize = kilobytes * 1024u;
  m_readIndex = m_unconsumed = 0;
  m_lineIndex = m_linePending = 0;
  m_cachedPosition = -1;
}

void CFileCE::DiscardReadAhead() {
  if ((m_unconsumed > 0 || m_linePending > 0) && IsOpen()) {
    const bool known = m_cachedPosition != -1;
    // Taken before the counts are cleared, as GetPosition subtracts them. With the file at 4096
    // and 96 bytes unconsumed, the file goes back to 4000.
    const std::int32_t position = GetPosition();
    m_unconsumed = 0;
    m_linePending = 0;
    if (position >= 0 && m_file->Seek(position) >= 0) {
      if (known) m_cachedPosition = position;
    } else {
      m_cachedPosition = -1;
    }
  }
  m_readIndex = m_unconsumed = 0;
  m_lineIndex = m_linePending = 0;
}

// A short read counts as success only when the caller passes `count`. With 4 bytes left and 10
// asked for, it gives true and a count of 4, or false without `count`.
bool CFileCE::Read(unsigned n, void* destination, unsigned* count) {
  if (count) *count = 0;
  if (!IsOpen()) return false;
  auto* out = static_cast<std::uint8_t*>(destination);
  if (!m_buffer) {
    std::size_t got = 0;
    if (!m_file->Read(out, n, got)) {
      m_lastError = m_file->LastError();
      return false;
    }
    if (m_cachedPosition != -1) m_cachedPosition += static_cast<std::int32_t>(got);
    if (count) {
      *count = static_cast<unsigned>(got);
      return true;
    }
    return got == n;
  }
  unsigned copied = 0;
  while (copied < n) {
    if (m_unconsumed == 0) {
      std::size_t got = 0;
      if (!m_file->Read(m_buffer.get(), m_bufferSize, got)) {
        m_lastError = m_file->LastError();
        return false;
      }
      // Tracks the file itself, which is now past the whole fill; GetPosition takes off the
      // unconsumed part.
      if (m_cachedPosition != -1) m_cachedPosition += static_cast<std::int32_t>(got);
      m_readIndex = 0;
      m_unconsumed = static_cast<unsigned>(got);
      if (got == 0) {
        if (count) {
          *count = copied;
          return true;
        }
        return false;
      }
    }
    const unsigned take = std::min(n - copied, m_unconsumed);
    std::memcpy(out + copied, m_buffer.get() + m_readIndex, take);
    m_readIndex += take;
    m_unconsumed -= take;
    copied += take;
  }
  if (count) *count = copied;
  return true;
}

bool CFileCE::WriteBytes(const void* data, std::size_t count) {
  if (!m_file->Write(data, count)) {
    // How much reached the file is unknown, so the next GetPosition has to ask the file.
    m_cachedPosition = -1;
    return NoteFailure();
  }
  if (m_cachedPosition != -1) m_cachedPosition += static_cast<std::int32_t>(count);
  return true;
}

bool CFileCE::Write(const void* data, unsigned count) {
  // Refused while ReadLine still holds characters. This must be tested before DiscardReadAhead,
  // which would clear them; bytes held by Read alone are simply given back.
  if (m_linePending > 0 || !IsOpen()) return false;
  DiscardReadAhead();
  return WriteBytes(data, count);
}

// Replaces the line buffer's content, so it may be called only once that is used up. It reads one
// character less than the buffer holds, to leave room for the terminator.
bool CFileCE::FillLineBuffer() {
  m_lineIndex = 0;
  m_linePending = 0;
  unsigned got = 0;
  if (m_unicode) {
    char bytes[(kLineBufferSize - 1) * 2];
    if (!Read(sizeof(bytes), bytes, &got) || got < 2) return false;
    // A lone last byte is not half a character to keep: 7 bytes give 3 characters.
    std::memcpy(m_line, bytes, got & ~1u);
    m_linePending = static_cast<int>(got / 2);
  } else {
    char bytes[kLineBufferSize - 1];
    if (!Read(sizeof(bytes), bytes, &got) || got == 0) return false;
    m_linePending = CrtMultiByteToWide(m_line, kLineBufferSize, bytes, got);
  }
  m_line[m_linePending] = 0;
  return true;
}

// Collects pieces until a line feed, refilling as needed, so a line may be longer than the buffer.
// From "ab\r\ncd" it returns "ab", then "cd", then false. An empty line gives true with an empty
// string.
bool CFileCE::ReadLine(CString& line) {
  if (m_linePending == 0 && !FillLineBuffer()) return false;
  line.Empty();
  for (;;) {
    const char16_t* pending = m_line + m_lineIndex;
    const char16_t* lf = std::char_traits<char16_t>::find(pending, static_cast<std::size_t>(m_linePending), u'\n');
    if (!lf) {
      line.Append(pending, m_linePending);
      m_lineIndex += m_linePending;
      m_linePending = 0;
      // At the end of the file, text without a line feed still counts as a last line.
      if (!FillLineBuffer()) return !line.IsEmpty();
      continue;
    }
    const int before = static_cast<int>(lf - pending);
    // The carriage return ended the previous buffer and is already in `line`; the line feed opens
    // this one.
    if (before == 0 && !line.IsEmpty() && line[line.GetLength() - 1] == u'\r') {
      line.Truncate(line.GetLength() - 1);
    } else {
      const int keep = before > 0 && pending[before - 1] == u'\r' ? before - 1 : before;
      line.Append(pending, keep);
    }
    m_lineIndex += before + 1;
    m_linePending -= before + 1;
    return true;
  }
}

// Encodes one piece and writes it in a single call, adding the line end only if asked. Without a
// code page table, characters above 0xFF become '?'.
bool CFileCE::WriteLinePiece(const char16_t* text, int length, bool lineEnd) {
  std::string bytes;
  if (m_unicode) {
    bytes.resize(static_cast<std::size_t>(length) * 2);
    for (int i = 0; i < length; ++i) {
      bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
      bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    // The length is given because the literal contains zero bytes; each character is written low
    // byte first.
    if (lineEnd) bytes.append("\r\0\n\0", 4);
  } else {
    if (const CodePageTable* table = marvek::LoadedProgramCodePageTable()) {
      // Leaves room for two bytes per character and one more; the second resize trims to what was
      // produced.
      bytes.resize(static_cast<std::size_t>(length) * 2 + 1);
      bytes.resize(WideToCodePage(bytes.size(), bytes.data(), *table, text, static_cast<std::size_t>(length)));
    } else {
      bytes.resize(static_cast<std::size_t>(length));
      for (int i = 0; i < length; ++i) bytes[i] = text[i] <= 0xFF ? static_cast<char>(text[i]) : '?';
    }
    if (lineEnd) bytes.append("\r\n");
  }
  return bytes.empty() || WriteBytes(bytes.data(), bytes.size());
}

// Writes the text in parts of at most kLineBufferSize characters, turning each line feed into a
// full line end. Text that does not end in one gets one: "a\nb" becomes "a\r\nb\r\n". Empty text
// writes nothing.
bool CFileCE::WriteString(const char16_t* text) {
  if (!IsOpen()) return false;
  DiscardReadAhead();
  const CString all(text);
  const int length = all.GetLength();
  const char16_t* s = all.GetString();
  bool ok = true;
  for (int start = 0; start < length;) {
    const int partLength = std::min(kLineBufferSize, length - start);
    // True when the part stops inside a line with more text to come; its tail then gets no line
    // end, so the line continues in the next part.
    const bool cut = length - start > kLineBufferSize && s[start + kLineBufferSize - 1] != u'\n';
    const int partEnd = start + partLength;
    for (int pos = start; pos < partEnd;) {
      const char16_t* lf = std::char_traits<char16_t>::find(s + pos, static_cast<std::size_t>(partEnd - pos), u'\n');
      if (lf) {
        const int lineEnd = static_cast<int>(lf - s);
        // The call stands before `&& ok` so that later pieces are still written after a failure.
        ok = WriteLinePiece(s + pos, lineEnd - pos, true) && ok;
        pos = lineEnd + 1;
      } else {
        ok = WriteLinePiece(s + pos, partEnd - pos, !cut) && ok;
        pos = partEnd;
      }
    }
    start = partEnd;
  }
  return ok && !m_writeError;
}

bool CFileCE::Flush() {
  if (!IsOpen()) return true;
  if (!m_file->SyncData()) return NoteFailure();
  return true;
}

// The caller's place, not the file's. At file position 100, with 20 bytes unconsumed and 5
// two-byte characters pending, it is 70.
std::int32_t CFileCE::GetPosition() {
  const std::int32_t pendingBytes = m_linePending * (m_unicode ? 2 : 1);
  if (m_cachedPosition == -1) {
    if (!IsOpen()) return -1;
    const std::int64_t position = m_file->Position();
    if (position < 0) return -1;
    m_cachedPosition = static_cast<std::int32_t>(position);
  }
  return m_cachedPosition - static_cast<std::int32_t>(m_unconsumed) - pendingBytes;
}

bool CFileCE::Seek(std::int32_t offset, SeekPosition origin) {
  // A short step forward stays inside the buffer. m_cachedPosition needs no change: the smaller
  // m_unconsumed already moves GetPosition on.
  if (origin == current && offset >= 0 && m_linePending == 0 && static_cast<unsigned>(offset) <= m_unconsumed) {
    m_readIndex += static_cast<unsigned>(offset);
    m_unconsumed -= static_cast<unsigned>(offset);
    return true;
  }
  // Also puts the file at the caller's place, from which an offset relative to `current` must
  // count.
  DiscardReadAhead();
  if (!IsOpen()) return false;
  const auto fileOrigin = origin == begin ? marvek::File::Origin::kBegin
                          : origin == current ? marvek::File::Origin::kCurrent
                                              : marvek::File::Origin::kEnd;
  const std::int64_t position = m_file->Seek(offset, fileOrigin);
  if (position < 0) {
    m_cachedPosition = -1;
    m_lastError = m_file->LastError();
    return false;
  }
  m_cachedPosition = static_cast<std::int32_t>(position);
  return true;
}

std::int32_t CFileCE::GetLength() {
  if (!IsOpen()) return -1;
  const std::int64_t size = m_file->Size();
  return size < 0 ? -1 : static_cast<std::int32_t>(size);
}

bool CFileCE::SetLength(std::int32_t length) {
  DiscardReadAhead();
  if (!IsOpen() || length < 0) return false;
  if (!m_file->SetSize(length)) return NoteFailure();
  return true;
}

CString CFileCE::GetFileName() const {
  const std::size_t slash = marvek::FindLastSeparator(m_path.view());
  // A path without a separator is returned whole.
  return slash == std::u16string_view::npos ? m_path : m_path.Mid(static_cast<int>(slash) + 1);
}

CString CFileCE::GetFilePath() const { return m_path; }
