#pragma once
// CFileCE: the program's line text file. Reads and appends line by line through a read-ahead
// buffer, converts between UTF-16 strings and the bytes on disk, and ends every line written
// with CR LF. Raw byte reads, writes and positioning serve binary users of the same class.
//
// Multibyte mode reads each byte as the character of the same value and writes through the
// program's code-page table when one is loaded, else characters 0-255 as their own byte; a
// character that does not convert is written as "?" (the rest of its line is kept). Unicode mode
// reads and writes UTF-16LE units. No byte-order mark is written or recognised.
//
// Failures are reported: every write, flush and close returns false when the file system refused
// it, and the error state stays set (`HasWriteError`, `LastError`) until the file is closed.
// Writes go to the system at once; `Flush` makes them durable, and a writer that reports a line
// or record stored calls it first.

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/core/CString.h"

namespace marvek {
class File;
}

class CFileCE {
 public:
  // Open flags, with the values of the framework's file class.
  static constexpr unsigned modeRead = 0x0000;
  static constexpr unsigned modeWrite = 0x0001;
  static constexpr unsigned modeReadWrite = 0x0002;
  static constexpr unsigned shareCompat = 0x0000;
  static constexpr unsigned shareExclusive = 0x0010;
  static constexpr unsigned shareDenyWrite = 0x0020;
  static constexpr unsigned shareDenyRead = 0x0030;
  static constexpr unsigned shareDenyNone = 0x0040;
  static constexpr unsigned modeNoInherit = 0x0080;
  static constexpr unsigned modeCreate = 0x1000;
  static constexpr unsigned modeNoTruncate = 0x2000;
  static constexpr unsigned typeText = 0x4000;
  static constexpr unsigned typeBinary = 0x8000;
  // Ours: create a file under a name that must be free; an existing file or link of that name,
  // dangling or not, fails the open (O_EXCL, never followed).
  static constexpr unsigned modeCreateNew = 0x10000;

  enum SeekPosition { begin = 0, current = 1, end = 2 };

  static constexpr int kLineBufferSize = 512;  // characters, one kept for the terminator

  CFileCE();
  virtual ~CFileCE();
  CFileCE(const CFileCE&) = delete;
  CFileCE& operator=(const CFileCE&) = delete;

  // False when already open or when the open fails. The read-ahead is 16 KB for files opened to
  // write or create, else 128 KB.
  bool Open(const char16_t* path, unsigned openFlags, bool unicode = false);
  // True at once when not open; false when the system reported an error while closing or an
  // earlier write failed.
  bool Close();
  bool IsOpen() const;

  void SetBufferSize(unsigned kilobytes);

  // Reads n bytes. With `count`: true and the bytes read (fewer at the end of the file); without:
  // whether all n came.
  bool Read(unsigned n, void* destination, unsigned* count = nullptr);
  // False while a read line is partly consumed, or when the write fails.
  bool Write(const void* data, unsigned count);

  bool ReadLine(CString& line);
  // Writes the text as lines ended with CR LF; false when any write failed.
  bool WriteString(const char16_t* text);
  // Makes everything written so far durable (the data synced to the disk); false when the sync
  // failed (which also sets the error state). True when not open.
  bool Flush();

  std::int32_t GetPosition();
  bool Seek(std::int32_t offset, SeekPosition origin);
  bool SeekTo(std::int32_t position) { return Seek(position, begin); }
  bool SeekToBegin() { return Seek(0, begin); }
  bool SeekToEnd() { return Seek(0, end); }
  std::int32_t GetLength();
  // Cuts the file to `length` bytes (or grows it with zeros); the position stays where it was.
  bool SetLength(std::int32_t length);

  CString GetFileName() const;
  CString GetFilePath() const;

  // Whether a write, flush or close failed since the file was opened, and the errno of the last
  // failure of the file system.
  bool HasWriteError() const { return m_writeError; }
  int LastError() const { return m_lastError; }

 private:
  void DiscardReadAhead();
  bool FillLineBuffer();
  bool WriteBytes(const void* data, std::size_t count);
  bool WriteLinePiece(const char16_t* text, int length, bool lineEnd);
  bool NoteFailure();

  std::unique_ptr<marvek::File> m_file;
  CString m_path;
  std::unique_ptr<std::uint8_t[]> m_buffer;
  unsigned m_bufferSize = 0;
  unsigned m_readIndex = 0;
  unsigned m_unconsumed = 0;
  char16_t m_line[kLineBufferSize] = {};
  int m_lineIndex = 0;
  int m_linePending = 0;
  bool m_unicode = false;
  std::int32_t m_cachedPosition = -1;
  bool m_writeError = false;
  int m_lastError = 0;
};

// The run-time conversions beside the class: characters 0-255 and their bytes. The result is the
// number of units or bytes produced without the terminator, -1 when a character does not fit a
// byte (the destination then holds the bytes converted before it).
int CrtMultiByteToWide(char16_t* destination, std::size_t destinationSize, const char* source, std::size_t count);
int CrtWideToMultiByte(char* destination, std::size_t destinationSize, const char16_t* source, std::size_t maxBytes);
