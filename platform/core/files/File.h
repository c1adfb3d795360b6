#pragma once
// A file over a POSIX descriptor that reports every failure.
//
// Every read, write, seek, size query, flush and close returns whether it worked; the errno of
// the last failure stays readable through `LastError()`. A write that the device takes only in
// part (a full disk, a medium pulled out) is a failure, never a silent short write. All calls go
// through `CurrentFileOps()`, so tests can make any of them fail.
//
// Sharing: `kShareDenyWrite` keeps other openers of the same file from writing while this one is
// open, and fails when another opener is writing. Linux has no mandatory sharing modes, so this
// is emulated with advisory open-file-description locks that all our file classes take: it binds
// our own processes (and other File objects of this process), not outside programs.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace marvek {

struct FileStat;

class File {
 public:
  // Open flags, combined with |.
  enum Mode : unsigned {
    kRead = 0x0001,       // read access
    kWrite = 0x0002,      // write access
    kReadWrite = 0x0003,  // both
    kCreate = 0x0004,     // create when missing; an existing file is emptied unless kNoTruncate
    kNoTruncate = 0x0008,  // with kCreate: keep an existing file's contents
    kCreateNew = 0x0010,  // create; fail with EEXIST when the name exists (a link too, dangling or not)
    kText = 0x0100,       // accepted for the callers' sake: text and binary are the same here
    kBinary = 0x0200,
    kShareDenyWrite = 0x1000,  // no other opener may write while this one is open
  };
  enum class Origin { kBegin, kCurrent, kEnd };

  // errno reported when a sharing rule refuses an open.
  static constexpr int kSharingViolation = 16;  // EBUSY

  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens `path` with `mode`; `permissions` apply to a file this call creates (less the umask).
  // False on failure, with `LastError()` set; an open object is closed first.
  bool Open(const std::filesystem::path& path, unsigned mode, unsigned permissions = 0666);
  // Closes the file; false when the system reported an error (data may not have been written).
  // The object is closed afterwards either way. True when nothing was open.
  bool Close();
  bool IsOpen() const { return fd_ >= 0; }

  // Reads up to `count` bytes, looping over short reads until `count` bytes came or the file
  // ended; `got` is the number read. False only on an error.
  bool Read(void* buffer, std::size_t count, std::size_t& got);
  // Reads exactly `count` bytes; false on an error or when the file ends first (LastError 0).
  bool ReadExactly(void* buffer, std::size_t count);
  // Writes all `count` bytes; false when any part could not be written. A device that stops
  // taking bytes without an error counts as full (ENOSPC).
  bool Write(const void* data, std::size_t count);
  bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }

  // Moves the position; returns the new position, or -1.
  std::int64_t Seek(std::int64_t offset, Origin origin = Origin::kBegin);
  // The current position, or -1.
  std::int64_t Position();
  // The file's size, or -1.
  std::int64_t Size();
  // Sets the size, cutting or extending with zeros.
  bool SetSize(std::int64_t size);
  // Makes written data durable (fsync).
  bool Flush();
  // Makes written data durable without the file's times (fdatasync): what a commit needs.
  bool SyncData();
  // Size, times and mode of the open file.
  bool Stat(FileStat& out);

  // errno of the last failed call (0 when the last failure was an early end of file).
  int LastError() const { return lastError_; }
  const std::filesystem::path& Path() const { return path_; }
  unsigned OpenMode() const { return mode_; }
  int Descriptor() const { return fd_; }

 private:
  bool Fail(std::int64_t negativeErrno);
  bool TakeShareLocks();

  int fd_ = -1;
  unsigned mode_ = 0;
  int lastError_ = 0;
  std::filesystem::path path_;
};

// Reads a whole file into `out`. False on failure, with the errno in `error` when given.
bool ReadWholeFile(const std::filesystem::path& path, std::string& out, int* error = nullptr);

// Writes a new content under a temporary name chosen by the caller, then puts it in place:
// write, flush, fsync, close, rename over `target`, fsync the folder. On any failure before the
// rename the temporary file is removed and `target` keeps its old content; true only when every
// step worked. When only the final folder sync fails, the target already holds the new content
// whole; the call still reports the failure, since the change may not survive a power loss.
// `permissions` are the new file's mode bits (less the umask); when the target exists, its own
// mode bits stay, narrowed to `permissions`, so a file its owner restricted stays restricted.
bool ReplaceFileAtomically(const std::filesystem::path& target, const std::filesystem::path& temporary,
                           std::string_view content, unsigned permissions = 0666, int* error = nullptr);

// The same, with the content written by `writer` into the open temporary file (return false
// from it to abandon the replacement).
template <typename Writer>
bool ReplaceFileAtomicallyWith(const std::filesystem::path& target, const std::filesystem::path& temporary,
                               Writer&& writer, unsigned permissions = 0666, int* error = nullptr);
// The same with a temporary file of a new name of its own beside the target (see
// `FileReplacement`).
template <typename Writer>
bool ReplaceFileAtomicallyWith(const std::filesystem::path& target, Writer&& writer, unsigned permissions = 0666,
                               int* error = nullptr);

// One atomic replacement of a file, for writers that keep their file open across calls: `Begin`
// opens a temporary file of a new name beside the target (`CreateTemporaryFile`, so nothing
// planted under a name is written through) into the caller's `File`; `Finish` puts it in the
// target's place (sync, close, rename, folder sync) or drops it. Until the rename the target keeps
// its old content, and any failure before it leaves the target as it was and removes the
// temporary file (so does destroying an unfinished replacement).
// The target is held open as a writer until it is replaced, so the sharing rules apply as to a
// writer in place: a target that another opener holds with kShareDenyWrite (or that cannot be
// opened for writing) refuses the replacement with that error, and no such opener can start
// meanwhile.
class FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // `mode`: the temporary file's open mode (write access and kCreateNew are added); `permissions`
  // the new file's mode bits, narrowed to the target's own bits when it exists.
  bool Begin(const std::filesystem::path& target, File& file, unsigned permissions = 0666,
             unsigned mode = File::kWrite);
  // With `written` the file takes the target's place; without, it is dropped. True only when the
  // target now holds the new content durably. When only the final folder sync fails, the target
  // already holds the new content whole, and the failure is still reported.
  bool Finish(File& file, bool written);
  bool Active() const { return active_; }
  // errno of the failure (ECANCELED for a replacement dropped without an error of its own).
  int LastError() const { return error_; }

 private:
  std::filesystem::path target_;
  std::filesystem::path temporary_;
  File held_;
  bool active_ = false;
  int error_ = 0;
};

// Creates and opens (`mode`, with write access and kCreateNew added) a new file in the folder of
// `beside`, named after it with a random part (".<name>.<random>.tmp", hidden), the way mkstemp
// does: the name never existed before, as a file or as a link, so nothing is written through a
// link planted there. Tries other names while a name is taken; `file.Path()` tells the name.
bool CreateTemporaryFile(const std::filesystem::path& beside, File& file, unsigned mode = File::kWrite,
                         unsigned permissions = 0600, int* error = nullptr);

namespace detail {
// Opens the temporary file, or removes it and reports the failure.
bool BeginReplace(const std::filesystem::path& target, const std::filesystem::path& temporary, unsigned permissions,
                  File& file, int* error);
// Completes or abandons a replacement begun with BeginReplace.
bool FinishReplace(const std::filesystem::path& target, const std::filesystem::path& temporary, File& file,
                   bool written, int* error);
}  // namespace detail

template <typename Writer>
bool ReplaceFileAtomicallyWith(const std::filesystem::path& target, const std::filesystem::path& temporary,
                               Writer&& writer, unsigned permissions, int* error) {
  File file;
  if (!detail::BeginReplace(target, temporary, permissions, file, error)) return false;
  const bool written = writer(file);
  return detail::FinishReplace(target, temporary, file, written, error);
}

template <typename Writer>
bool ReplaceFileAtomicallyWith(const std::filesystem::path& target, Writer&& writer, unsigned permissions, int* error) {
  File file;
  FileReplacement replacement;
  const bool replaced = replacement.Begin(target, file, permissions) && replacement.Finish(file, writer(file));
  if (error) *error = replacement.LastError();
  return replaced;
}

}  // namespace marvek
