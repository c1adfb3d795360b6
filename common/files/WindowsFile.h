#pragma once
// WindowsFile: a file with byte, word and line input and output; BufferedFile: the same through
// one 60,000-byte window, so that the many small reads and writes of text readers and writers cost
// few system calls; RDXFile: the buffered file a site-design file is written through.
//
// Text on disk is multibyte (the program's code-page table when loaded, else the ANSI code page)
// or UTF-16LE. Lines end with CR LF, or with one null byte in null-terminated mode, which is on
// after construction: every text reader and writer switches it off first.
//
// Failures are reported: Write returns 0, Flush and Close false when the file system refused the
// data, and the write-error flag stays set until the next open. BufferedFile::Read always returns
// the count asked; bytes beyond the end of the file read as zeros.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/CString.h"

namespace marvek {
class File;
class FileReplacement;
}

class WindowsFile {
 public:
  // Open mode bits.
  static constexpr unsigned kRead = 1;
  static constexpr unsigned kWrite = 2;
  static constexpr unsigned kCreate = 4;          // an existing file is replaced
  static constexpr unsigned kOpenAlways = 0x10;   // created when missing, kept when present
  static constexpr unsigned kShareRead = 0x100;
  static constexpr unsigned kShareWrite = 0x200;
  // Ours, with kWrite: the file is written under a new name beside the path and takes the path's
  // place atomically at Close when every write (and its sync) succeeded; `Discard`, a failed write
  // or destruction without Close drop it. Until then an existing file keeps its old content, and
  // a dropped file leaves it as it was.
  static constexpr unsigned kReplace = 0x1000;

  static constexpr int kLineBufferSize = 5000;   // bytes of one multibyte line
  static constexpr int kStringSize = 1000;       // characters of ReadString and ReadStringW

  struct Progress {
    bool changed = false;
    int percent = 0;
  };

  WindowsFile();
  virtual ~WindowsFile();
  WindowsFile(const WindowsFile&) = delete;
  WindowsFile& operator=(const WindowsFile&) = delete;

  virtual bool Open(const char16_t* path, unsigned mode);
  virtual bool Reopen();
  virtual bool Close();
  // Closes a file opened with kReplace without putting it in place (the old file stays); other
  // files are closed as by Close.
  void Discard();
  virtual bool IsOpen() const;
  virtual void SetNulTerminated(bool on);
  virtual void Seek(std::int32_t offset);
  virtual std::int32_t SeekToEnd();
  virtual std::int32_t Skip(std::int32_t count);
  virtual std::int32_t GetPosition();
  virtual std::int32_t GetLength();
  virtual bool IsEOF();
  virtual bool WriteByte(std::uint8_t byte);
  virtual std::uint8_t ReadByte(bool& end);
  virtual void ReadLineA(char* buffer, int size);
  virtual void ReadLineW(char16_t* buffer, int size);
  virtual bool ReadString(CString& line);
  virtual bool WriteWord(std::uint16_t value);
  virtual bool ReadStringW(CString& line);
  virtual void ReadLineUnicode(char16_t* buffer, int size);
  virtual std::uint32_t Write(const void* data, std::uint32_t count);
  virtual std::uint32_t Read(void* buffer, std::uint32_t count);

  // Writes the text converted to multibyte, then the line end; returns the bytes of the text part.
  int WriteLine(const char16_t* text);
  // The same for text that is already multibyte.
  int WriteRawLine(const char* text);
  Progress GetProgress();

  bool IsNulTerminated() const { return m_nulTerminated; }
  bool OpenFailed() const { return m_openError; }
  bool ReadFailed() const { return m_readError; }
  bool WriteFailed() const { return m_writeError; }
  int LastError() const { return m_lastError; }
  const CString& GetPath() const { return m_path; }
  // Mode bits of a file that an open creates (less the umask); 0666 unless set.
  void SetCreatePermissions(unsigned permissions) { m_permissions = permissions; }

  // The multibyte form of a text as lines are written: through the program's code-page table
  // when one is loaded, else the ANSI code page; a character that does not convert becomes "?".
  static std::string ToMultiByte(const char16_t* text, std::size_t length);
  // A multibyte line read back to text, by the same rules.
  static std::u16string FromMultiByte(const char* bytes, std::size_t length);

 protected:
  bool OpenHandle(const char16_t* path, unsigned mode);
  bool CloseHandle();
  void NoteWriteFailure();
  marvek::File& file() { return *m_file; }

  std::unique_ptr<marvek::File> m_file;
  std::unique_ptr<marvek::FileReplacement> m_replacement;  // while a kReplace file is open
  bool m_discarding = false;
  CString m_path;
  unsigned m_mode = 0;
  int m_lastProgress = 0;
  bool m_nulTerminated = true;
  bool m_openError = false;
  bool m_readError = false;
  bool m_writeError = false;
  int m_lastError = 0;
  unsigned m_permissions = 0666;
  std::unique_ptr<char[]> m_lineBuffer;
};

class BufferedFile : public WindowsFile {
 public:
  static constexpr std::int32_t kWindowSize = 60000;

  BufferedFile() = default;
  ~BufferedFile() override;

  bool Open(const char16_t* path, unsigned mode) override;
  bool Reopen() override;
  bool Close() override;
  void SetNulTerminated(bool on) override;
  void Seek(std::int32_t offset) override;
  std::int32_t SeekToEnd() override;
  std::int32_t Skip(std::int32_t count) override;
  std::int32_t GetPosition() override { return m_position; }
  std::int32_t GetLength() override { return m_length; }
  bool IsEOF() override { return m_position >= m_length; }
  bool WriteByte(std::uint8_t byte) override;
  std::uint8_t ReadByte(bool& end) override;
  void ReadLineA(char* buffer, int size) override;
  bool WriteWord(std::uint16_t value) override;
  void ReadLineUnicode(char16_t* buffer, int size) override;
  std::uint32_t Write(const void* data, std::uint32_t count) override;
  std::uint32_t Read(void* buffer, std::uint32_t count) override;

  // Writes a modified window back; false when the write failed (the data of that window is lost,
  // and the write-error flag is set).
  bool Flush();

 private:
  enum WindowState { kClean = 0, kDirty = 1, kNoWindow = 2 };
  void StartWindow();
  bool LoadWindow(std::int32_t offset);
  std::uint8_t* EnsureWindow(std::int32_t count);
  // Bytes of the window that hold file data (read or written).
  std::int32_t WindowDataEnd() const;

  std::vector<std::uint8_t> m_window;
  WindowState m_state = kNoWindow;
  std::int32_t m_windowOffset = 0;
  std::int32_t m_validBytes = 0;
  std::int32_t m_position = 0;
  std::int32_t m_dirtyEnd = 0;
  std::int32_t m_length = 0;
  std::int32_t m_dirtyFrom = 0;  // the modified bytes of the window, relative to its start
  std::int32_t m_dirtyTo = 0;
  bool m_canRead = true;
};

class RDXFile : public BufferedFile {
 public:
  // The three header lines of a site-design file: its type, its version and the name of the
  // design. A writer takes the design name from here; a reader fills all three.
  struct Header {
    CString type, version, designName;
  };
  Header header;

  // Switches null-terminated mode off and opens.
  virtual bool OpenText(const char16_t* path, unsigned mode);
};
