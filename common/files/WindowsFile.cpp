/*
 * Opens files for byte, word and line access and, in the buffered class, gathers that traffic in
 * one in-memory window. Both classes open and close through OpenHandle and CloseHandle, which also
 * decide whether a replacement takes the place of the old file. Buffered calls move only a
 * position in memory; the file is touched when the window has to be loaded or flushed. The
 * write-error flag links the layers: a failure noted in any write or flush makes the later close
 * report false and drops a pending replacement.
 */
#include "common/files/WindowsFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/files/CodePageTable.h"
#include "platform/core/Ansi.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/File.h"
#include "platform/core/files/Paths.h"

namespace {

// Shown when a window of a buffered file cannot be read.
constexpr char16_t kReadErrorMessage[] = u"Error reading file!";

// Translates the open bits to those of the platform file. With readForWrite a write-only open asks
// for read access too, because the buffered class fills its window from the file before changing
// part of it. For example kWrite | kCreate gives read, write, create and deny-write sharing; with
// readForWrite false the read bit is missing.
unsigned FileMode(unsigned mode, bool readForWrite) {
  unsigned fileMode = 0;
  const bool read = (mode & WindowsFile::kRead) || ((mode & WindowsFile::kWrite) && readForWrite);
  if (read) fileMode |= marvek::File::kRead;
  if (mode & WindowsFile::kWrite) fileMode |= marvek::File::kWrite;
  if (mode & WindowsFile::kCreate) fileMode |= marvek::File::kCreate;
  if (mode & WindowsFile::kOpenAlways) fileMode |= marvek::File::kCreate | marvek::File::kNoTruncate;
  if (!(mode & WindowsFile::kShareWrite)) fileMode |= marvek::File::kShareDenyWrite;
  return fileMode;
}

}  // namespace

// ---- WindowsFile ---------------------------------------------------------------------------------

WindowsFile::WindowsFile() : m_file(std::make_unique<marvek::File>()) {}

WindowsFile::~WindowsFile() {
  m_discarding = true;  // a replacement never closed is dropped, never put in place half written
  CloseHandle();
}

std::string WindowsFile::ToMultiByte(const char16_t* text, std::size_t length) {
  if (const CodePageTable* table = marvek::LoadedProgramCodePageTable()) {
    // Room for two bytes per character and a terminator: three characters get 7 bytes. The count
    // returned by the conversion then cuts the string to the bytes really produced.
    std::string bytes(length * 2 + 1, '\0');
    bytes.resize(WideToCodePage(bytes.size(), bytes.data(), *table, text, length));
    return bytes;
  }
  return marvek::Utf16ToAnsi(std::u16string_view(text, length));
}

std::u16string WindowsFile::FromMultiByte(const char* bytes, std::size_t length) {
  if (const CodePageTable* table = marvek::LoadedProgramCodePageTable()) {
    // One byte yields at most one character, so the length plus a terminator is enough.
    std::u16string text(length + 1, u'\0');
    text.resize(CodePageToWide(bytes, length, *table, text.data(), text.size()));
    return text;
  }
  return marvek::AnsiToUtf16(std::string_view(bytes, length));
}

// The common open of both classes. It clears the read and write error flags, so a caller has to
// query them before opening the same object again.
bool WindowsFile::OpenHandle(const char16_t* path, unsigned mode) {
  if (!m_lineBuffer) m_lineBuffer.reset(new char[kLineBufferSize]);
  m_path = path;
  m_mode = mode;
  m_readError = m_writeError = false;
  const auto native = marvek::NativePath(m_path.view());
  if ((mode & kReplace) && (mode & kWrite)) {
    m_replacement = std::make_unique<marvek::FileReplacement>();
    // Only the access bits go to the replacement; the create and sharing bits are masked out.
    const unsigned access = FileMode(mode, true) & (marvek::File::kRead | marvek::File::kWrite);
    const bool opened = m_replacement->Begin(native, *m_file, m_permissions, access);
    m_openError = !opened;
    // Has to be read before a failed replacement is released on the next line.
    m_lastError = m_replacement->LastError();
    if (!opened) m_replacement.reset();
    return opened;
  }
  bool opened = m_file->Open(native, FileMode(mode, true), m_permissions);
  // A file may permit writing but not reading. When the caller did not ask to read, the open is
  // tried again without read access, and BufferedFile::Open then learns from the real open mode
  // that it cannot load windows.
  if (!opened && (mode & kWrite) && !(mode & kRead) && m_file->LastError() == EACCES)
    opened = m_file->Open(native, FileMode(mode, false), m_permissions);
  m_openError = !opened;
  m_lastError = opened ? 0 : m_file->LastError();
  return opened;
}

// The common close. Closing a file that is not open succeeds, so a second close or the destructor
// after Close does no harm.
bool WindowsFile::CloseHandle() {
  m_lineBuffer.reset();
  if (!m_file->IsOpen()) return true;
  if (m_replacement) {
    // The write-error flag lasts from open to close, so a single failed write anywhere in between
    // is enough to drop the replacement.
    const bool keep = !m_writeError && !m_discarding;
    // A failing Finish counts as a write error only when the file was to be kept; for a discarded
    // one there is nothing to lose.
    if (!m_replacement->Finish(*m_file, keep) && keep) {
      m_writeError = true;
      m_lastError = m_replacement->LastError();
    }
    // Left in place, it would send the close of a later plain open on this object into this
    // branch.
    m_replacement.reset();
    return !m_writeError;
  }
  // The system may report a failed write only at close, so this counts as a write failure as well.
  if (!m_file->Close()) NoteWriteFailure();
  return !m_writeError;
}

// Goes through the virtual Close, so that a buffered file also releases its window. The flag is
// cleared afterwards to let the same object write and keep another file.
void WindowsFile::Discard() {
  m_discarding = true;
  Close();
  m_discarding = false;
}

void WindowsFile::NoteWriteFailure() {
  m_writeError = true;
  m_lastError = m_file->LastError();
}

bool WindowsFile::Open(const char16_t* path, unsigned mode) { return OpenHandle(path, mode); }

// Passes a copy of the path, since OpenHandle assigns to m_path while it still reads its argument.
bool WindowsFile::Reopen() { return IsOpen() || Open(CString(m_path).GetString(), m_mode); }

bool WindowsFile::Close() { return CloseHandle(); }

bool WindowsFile::IsOpen() const { return m_file->IsOpen(); }

void WindowsFile::SetNulTerminated(bool on) { m_nulTerminated = on; }

void WindowsFile::Seek(std::int32_t offset) { m_file->Seek(offset); }

std::int32_t WindowsFile::SeekToEnd() {
  const std::int64_t position = m_file->Seek(0, marvek::File::Origin::kEnd);
  return position < 0 ? 0 : static_cast<std::int32_t>(position);
}

// Returns the distance asked for, whether or not the file position could move that far.
std::int32_t WindowsFile::Skip(std::int32_t count) {
  m_file->Seek(count, marvek::File::Origin::kCurrent);
  return count;
}

std::int32_t WindowsFile::GetPosition() {
  const std::int64_t position = m_file->Position();
  return position < 0 ? 0 : static_cast<std::int32_t>(position);
}

std::int32_t WindowsFile::GetLength() {
  const std::int64_t size = m_file->Size();
  return size < 0 ? 0 : static_cast<std::int32_t>(size);
}

bool WindowsFile::IsEOF() { return GetPosition() >= GetLength(); }

bool WindowsFile::WriteByte(std::uint8_t byte) { return Write(&byte, 1) == 1; }

// A failed read also sets end, so that reading loops stop; ReadFailed tells the two cases apart.
std::uint8_t WindowsFile::ReadByte(bool& end) {
  std::uint8_t byte = 0;
  end = Read(&byte, 1) != 1;
  return end ? 0 : byte;
}

bool WindowsFile::WriteWord(std::uint16_t value) {
  // Low byte first whatever the byte order of the machine: 0x1234 is stored as 0x34, 0x12.
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)};
  return Write(bytes, 2) == 2;
}

// All or nothing: the result is the full count or 0, never a part of it.
std::uint32_t WindowsFile::Write(const void* data, std::uint32_t count) {
  if (!m_file->Write(data, count)) {
    NoteWriteFailure();
    return 0;
  }
  return count;
}

std::uint32_t WindowsFile::Read(void* buffer, std::uint32_t count) {
  std::size_t got = 0;
  if (!m_file->Read(buffer, count, got)) {
    m_readError = true;
    m_lastError = m_file->LastError();
    return 0;
  }
  return static_cast<std::uint32_t>(got);
}

// Reads up to the terminator even when the buffer is full, so the next call starts on a new line.
// With size 4, "abcdef" and a line feed give "abc" and the other three characters are dropped.
void WindowsFile::ReadLineA(char* buffer, int size) {
  const char terminator = m_nulTerminated ? '\0' : '\n';
  int copied = 0;
  for (bool end = false;;) {
    const std::uint8_t byte = ReadByte(end);
    if (end || static_cast<char>(byte) == terminator) break;
    if (copied < size - 1) buffer[copied++] = static_cast<char>(byte);
  }
  // Removes one trailing CR of a CR LF end. A line feed can stand here only in null-terminated
  // mode, where it does not end the line.
  if (copied > 0 && (buffer[copied - 1] == '\r' || buffer[copied - 1] == '\n')) --copied;
  if (size > 0) buffer[copied] = '\0';
}

void WindowsFile::ReadLineUnicode(char16_t* buffer, int size) {
  const char16_t terminator = m_nulTerminated ? u'\0' : u'\n';
  int copied = 0;
  for (;;) {
    std::uint8_t unit[2];
    // A single odd byte at the end of the file makes a short read and ends the line without adding
    // a character.
    if (Read(unit, 2) != 2) break;
    const char16_t ch = static_cast<char16_t>(unit[0] | (unit[1] << 8));
    if (ch == terminator) break;
    if (copied < size - 1) buffer[copied++] = ch;
  }
  if (copied > 0 && buffer[copied - 1] == u'\r') --copied;
  if (size > 0) buffer[copied] = u'\0';
}

void WindowsFile::ReadLineW(char16_t* buffer, int size) {
  // CloseHandle releases this buffer, so it may have to be made again.
  if (!m_lineBuffer) m_lineBuffer.reset(new char[kLineBufferSize]);
  // A virtual call: a buffered file serves the line from its window, and only the conversion to
  // text is shared.
  ReadLineA(m_lineBuffer.get(), kLineBufferSize);
  m_lineBuffer[kLineBufferSize - 1] = '\0';
  const std::u16string text = FromMultiByte(m_lineBuffer.get(), std::strlen(m_lineBuffer.get()));
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size > 0 ? size - 1 : 0));
  std::copy_n(text.data(), n, buffer);
  if (size > 0) buffer[n] = u'\0';
}

bool WindowsFile::ReadString(CString& line) {
  // Testing for the end first lets an empty line return true with empty text, while false means
  // that no line was left.
  if (IsEOF()) return false;
  char16_t buffer[kStringSize];
  ReadLineW(buffer, kStringSize);
  line = buffer;
  return true;
}

bool WindowsFile::ReadStringW(CString& line) {
  if (IsEOF()) return false;
  char16_t buffer[kStringSize];
  ReadLineUnicode(buffer, kStringSize);
  line = buffer;
  return true;
}

int WindowsFile::WriteLine(const char16_t* text) {
  const std::string bytes = ToMultiByte(text, std::char_traits<char16_t>::length(text));
  return WriteRawLine(bytes.c_str());
}

// The result counts the text only: "ab" returns 2 although 4 bytes are written with CR LF, or 3
// with a null byte. A failure of the line end shows in WriteFailed, not in the result.
int WindowsFile::WriteRawLine(const char* text) {
  const std::uint32_t length = static_cast<std::uint32_t>(std::strlen(text));
  const std::uint32_t written = length ? Write(text, length) : 0;
  if (m_nulTerminated)
    WriteByte(0);
  else
    Write("\r\n", 2);
  return static_cast<int>(written);
}

WindowsFile::Progress WindowsFile::GetProgress() {
  const std::int64_t length = GetLength();
  // Multiplied in 64 bits, as position 50,000,000 times 100 does not fit in 32.
  const int percent = length > 0 ? static_cast<int>(static_cast<std::int64_t>(GetPosition()) * 100 / length) : 0;
  // Changed is relative to the previous call, and the stored percentage starts at 0, so a first
  // call at 0 percent reports no change.
  Progress progress{percent != m_lastProgress, percent};
  m_lastProgress = percent;
  return progress;
}

// ---- BufferedFile --------------------------------------------------------------------------------

BufferedFile::~BufferedFile() {
  m_discarding = true;  // as in WindowsFile: a replacement never closed is dropped
  // The base destructor only closes the handle, so modified bytes in the window have to be flushed
  // here, while the window still exists.
  BufferedFile::Close();
}

// Allocates the window and forgets all positions. A window that is not empty is also what the read
// and write methods take as the sign of an open file, so closing or failing to open empties it.
void BufferedFile::StartWindow() {
  m_window.assign(static_cast<std::size_t>(kWindowSize) + 2, 0);
  m_state = kNoWindow;
  m_windowOffset = m_position = m_validBytes = m_dirtyEnd = 0;
  m_dirtyFrom = m_dirtyTo = 0;
}

bool BufferedFile::Open(const char16_t* path, unsigned mode) {
  StartWindow();
  if (!OpenHandle(path, mode)) {
    m_window.clear();
    m_window.shrink_to_fit();
    return false;
  }
  // Taken from the mode the file really got, as OpenHandle may have fallen back to write access
  // alone.
  m_canRead = (file().OpenMode() & marvek::File::kRead) != 0;
  const std::int64_t size = file().Size();
  m_length = size < 0 ? 0 : static_cast<std::int32_t>(size);
  return true;
}

bool BufferedFile::Reopen() {
  if (IsOpen()) return true;
  CString path = m_path;
  return Open(path.GetString(), m_mode);
}

bool BufferedFile::Close() {
  // Must come before CloseHandle: a failed flush sets the write-error flag, and that flag decides
  // whether a replacement is kept.
  if (IsOpen()) Flush();
  const bool ok = CloseHandle();
  m_window.clear();
  m_window.shrink_to_fit();
  m_state = kNoWindow;
  return ok;
}

void BufferedFile::SetNulTerminated(bool on) { m_nulTerminated = on; }

// Changes the position only; the next read or write finds out whether the window still covers it.
void BufferedFile::Seek(std::int32_t offset) { m_position = offset; }

std::int32_t BufferedFile::SeekToEnd() { return m_position = m_length; }

std::int32_t BufferedFile::Skip(std::int32_t count) {
  m_position += count;
  return count;
}

// Writes just the modified range, not the whole window, since the rest may be zeros that never
// came from the file. With the window at 60,000 and modified bytes 10 to 14, four bytes go to
// offset 60,010. The result is also false after an earlier failure.
bool BufferedFile::Flush() {
  bool ok = true;
  if (m_state == kDirty && m_dirtyTo > m_dirtyFrom) {
    if (file().Seek(static_cast<std::int64_t>(m_windowOffset) + m_dirtyFrom) < 0 ||
        !file().Write(m_window.data() + m_dirtyFrom, static_cast<std::size_t>(m_dirtyTo - m_dirtyFrom))) {
      NoteWriteFailure();
      ok = false;
    }
  }
  m_state = kNoWindow;
  m_dirtyFrom = m_dirtyTo = 0;
  return ok && !m_writeError;
}

bool BufferedFile::LoadWindow(std::int32_t offset) {
  // First, because the old bytes and the old window offset are still needed to write the modified
  // range.
  const bool flushed = Flush();
  std::fill(m_window.begin(), m_window.end(), 0);
  m_validBytes = 0;
  if (m_canRead && offset < m_length) {
    std::size_t got = 0;
    if (file().Seek(offset) < 0 || !file().Read(m_window.data(), kWindowSize, got)) {
      m_readError = true;
      m_lastError = file().LastError();
      ShowMessage(kReadErrorMessage, MB_ICONERROR);
      got = 0;
    }
    m_validBytes = static_cast<std::int32_t>(got);
  }
  m_windowOffset = offset;
  m_state = kClean;
  // Reports the flush of the old window, not the read: a failed read leaves a window of zeros and
  // sets the read-error flag.
  return flushed;
}

std::int32_t BufferedFile::WindowDataEnd() const {
  // The length includes bytes written but not yet flushed. With 100 bytes loaded at offset 0 and
  // writing up to 150 the result is 150; a window at 60,000 in a file of 200,000 is limited to
  // 60,000.
  return std::clamp(m_length - m_windowOffset, m_validBytes, kWindowSize);
}

// Returns the bytes at the current position and moves the position on by count, which must not
// exceed kWindowSize. With a window at 0, 20 bytes at 59,990 would end at 60,010, so a new window
// is loaded starting at 59,990.
std::uint8_t* BufferedFile::EnsureWindow(std::int32_t count) {
  const std::int32_t p = m_position;
  if (m_state == kNoWindow || p < m_windowOffset ||
      static_cast<std::int64_t>(p) + count > static_cast<std::int64_t>(m_windowOffset) + kWindowSize)
    LoadWindow(p);
  m_position += count;
  return m_window.data() + (p - m_windowOffset);
}

std::uint32_t BufferedFile::Read(void* buffer, std::uint32_t count) {
  if (m_window.empty()) return 0;
  auto* out = static_cast<std::uint8_t*>(buffer);
  for (std::uint32_t done = 0; done < count;) {
    const std::int32_t piece = static_cast<std::int32_t>(std::min<std::uint32_t>(count - done, kWindowSize));
    const std::int32_t start = m_position;
    const std::uint8_t* from = EnsureWindow(piece);
    // Bytes past the end of the file's data are zeros.
    const std::int32_t available = std::clamp(m_windowOffset + WindowDataEnd() - start, 0, piece);
    std::memcpy(out + done, from, static_cast<std::size_t>(available));
    std::memset(out + done + available, 0, static_cast<std::size_t>(piece - available));
    done += static_cast<std::uint32_t>(piece);
  }
  return count;
}

std::uint32_t BufferedFile::Write(const void* data, std::uint32_t count) {
  if (!IsOpen() || m_window.empty()) {
    m_writeError = true;
    return 0;
  }
  bool ok = true;
  // The loop below checks only the range, and after a flush the old offset can still seem to fit,
  // so the missing window is dealt with here. LoadWindow stands before ok so that it runs even
  // after a failure.
  if (m_state == kNoWindow || m_position < m_windowOffset) ok = LoadWindow(m_position) && ok;
  const auto* in = static_cast<const std::uint8_t*>(data);
  for (std::uint32_t done = 0; done < count;) {
    const std::int32_t piece = static_cast<std::int32_t>(std::min<std::uint32_t>(count - done, kWindowSize));
    if (m_position < m_windowOffset ||
        static_cast<std::int64_t>(m_position) + piece > static_cast<std::int64_t>(m_windowOffset) + kWindowSize)
      ok = LoadWindow(m_position) && ok;
    const std::int32_t at = m_position - m_windowOffset;
    std::memcpy(m_window.data() + at, in + done, static_cast<std::size_t>(piece));
    if (m_dirtyTo == m_dirtyFrom) {
      m_dirtyFrom = at;
      m_dirtyTo = at + piece;
    } else {
      // One range covers all changes: writes to 10..14 and 20..22 become 10..22, and the bytes
      // between go out as the window holds them.
      m_dirtyFrom = std::min(m_dirtyFrom, at);
      m_dirtyTo = std::max(m_dirtyTo, at + piece);
    }
    m_position += piece;
    m_dirtyEnd = std::max(m_dirtyEnd, m_position);
    m_length = std::max(m_length, m_dirtyEnd);
    m_state = kDirty;
    done += static_cast<std::uint32_t>(piece);
  }
  // A full count means the data is in the window, not on disk; a later failure shows at Flush or
  // Close.
  return ok && !m_writeError ? count : 0;
}

bool BufferedFile::WriteByte(std::uint8_t byte) { return Write(&byte, 1) == 1; }

bool BufferedFile::WriteWord(std::uint16_t value) {
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)};
  return Write(bytes, 2) == 2;
}

std::uint8_t BufferedFile::ReadByte(bool& end) {
  // The end has to be tested here, because Read returns the full count even past it.
  end = IsEOF();
  if (end) return 0;
  std::uint8_t byte = 0;
  Read(&byte, 1);
  return byte;
}

void BufferedFile::ReadLineA(char* buffer, int size) {
  if (size <= 0) return;
  buffer[0] = '\0';
  if (m_window.empty()) return;
  const std::int32_t start = m_position;
  // Moves the position too far on purpose; the last line of the method sets it to the start of the
  // next line.
  const std::uint8_t* from = EnsureWindow(size + 10);
  const char terminator = m_nulTerminated ? '\0' : '\n';
  const std::int32_t available = std::max(0, m_windowOffset + WindowDataEnd() - start);
  std::int32_t n = 0;
  while (n < available && static_cast<char>(from[n]) != terminator) ++n;
  int copied = std::min(n, size - 1);
  std::memcpy(buffer, from, static_cast<std::size_t>(copied));
  if (copied > 0 && (buffer[copied - 1] == '\r' || buffer[copied - 1] == '\n')) --copied;
  buffer[copied] = '\0';
  // Steps over the terminator, if there is one. For "ab", CR LF, "cd" the first call finds n = 3
  // and moves to 4; the second finds n = 2 with 2 available and stops at 6, the end.
  m_position = start + std::min(n + 1, available);
}

void BufferedFile::ReadLineUnicode(char16_t* buffer, int size) {
  if (size <= 0) return;
  buffer[0] = u'\0';
  if (m_window.empty()) return;
  const std::int32_t start = m_position;
  const std::uint8_t* from = EnsureWindow((size + 10) * 2);
  const char16_t terminator = m_nulTerminated ? u'\0' : u'\n';
  // Counted in whole two-byte units, so unitAt never reads half a unit at the end of the data.
  const std::int32_t available = std::max(0, m_windowOffset + WindowDataEnd() - start) / 2;
  std::int32_t n = 0;
  auto unitAt = [from](std::int32_t i) { return static_cast<char16_t>(from[2 * i] | (from[2 * i + 1] << 8)); };
  while (n < available && unitAt(n) != terminator) ++n;
  int copied = std::min(n, size - 1);
  for (int i = 0; i < copied; ++i) buffer[i] = unitAt(i);
  if (copied > 0 && buffer[copied - 1] == u'\r') --copied;
  buffer[copied] = u'\0';
  // A last odd byte holds no unit: step over it.
  m_position = available == 0 ? m_windowOffset + WindowDataEnd() : start + 2 * std::min(n + 1, available);
}

// ---- RDXFile -------------------------------------------------------------------------------------

bool RDXFile::OpenText(const char16_t* path, unsigned mode) {
  // Open leaves this setting alone, so it also holds after a Reopen.
  SetNulTerminated(false);
  return Open(path, mode);
}
