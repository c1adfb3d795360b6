#pragma once
// The one door through which the program's file input and output passes.
//
// Every call of the file class `File`, of the atomic replacement, of the settings store and of
// the folder functions of Paths.h (listings, lookups, folder creation, tree deletion) that opens,
// reads, writes, seeks, syncs, closes, renames, unlinks, stats, truncates, locks, makes or
// removes a folder, lists one or looks a name up goes through the current `FileOps` object.
// The default one calls the operating system; tests install a wrapper
// (see `FaultInjectingFileOps`) that fails chosen calls with chosen errors, because a test
// running as root cannot make a write fail through file modes alone, and that can cut the power
// (lose every write not yet synced). `NoSyncFileOps` switches syncing off where durability is
// not what is at stake (fuzzing, measuring what a sync costs).
//
// Results follow one rule: a value >= 0 is success, a negative value is the negated errno.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace marvek {

// What a stat call reports about a file.
struct FileStat {
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;  // last write, nanoseconds since 1970-01-01 UTC
  std::int64_t accessedNs = 0;  // last access
  unsigned mode = 0;            // st_mode bits
  bool isFolder = false;
  bool isRegular = false;
  bool isLink = false;  // only from a Lookup that does not follow links
};

enum class FileLockKind { kShared, kExclusive, kUnlock };

// What a folder's listing itself tells of an entry (readdir's d_type), before any lookup.
enum class ListedKind : unsigned char {
  kUnknown,  // the file system does not say
  kFolder,
  kLink,
  kOther,  // neither a folder nor a link: a file, a pipe, a device
};

struct ListedName {
  std::string name;
  ListedKind kind = ListedKind::kUnknown;
};

class FileOps {
 public:
  // The kinds of call, for fault injection and counting.
  enum class Call {
    kOpen, kRead, kWrite, kSeek, kSync, kClose, kRename, kUnlink, kStat, kTruncate, kLock,
    kMakeFolder, kRemoveFolder, kListFolder, kLookup,
    kCount
  };

  virtual ~FileOps() = default;
  // open(2): returns the descriptor. `flags` are the O_* flags, `mode` the creation mode.
  virtual int Open(const std::string& path, int flags, unsigned mode);
  virtual std::int64_t Read(int fd, void* buffer, std::size_t count);
  virtual std::int64_t Write(int fd, const void* data, std::size_t count);
  // lseek(2) with SEEK_SET, SEEK_CUR or SEEK_END.
  virtual std::int64_t Seek(int fd, std::int64_t offset, int whence);
  // fsync(2): the file's data and metadata reach the disk.
  virtual int Sync(int fd);
  // fdatasync(2): the file's data (and its size) reach the disk, its times may not; what a
  // commit of records needs. Counted and failed as a sync (`Call::kSync`).
  virtual int DataSync(int fd);
  virtual int Close(int fd);
  virtual int Rename(const std::string& from, const std::string& to);
  virtual int Unlink(const std::string& path);
  virtual int Stat(int fd, FileStat& out);
  virtual int Truncate(int fd, std::int64_t length);
  // A non-blocking open-file-description lock on `length` bytes at `offset` (fcntl
  // F_OFD_SETLK). Locks are advisory: they bind only processes that ask for them, which all our
  // file classes do. A shared lock needs read access, an exclusive one write access. A conflict
  // gives -EAGAIN.
  virtual int Lock(int fd, FileLockKind kind, std::int64_t offset, std::int64_t length);

  // ---- folders and lookups ----
  // `at` is the folder a relative `name` is taken in: the descriptor of a folder opened with
  // OpenFolder, or kWorkingFolder, with which `name` is an ordinary path.
  static constexpr int kWorkingFolder = -100;  // AT_FDCWD

  // Opens the folder `name` for the calls that take `at`; unless `followLink`, a link is refused
  // (-ELOOP or -ENOTDIR). Counted and failed as an open; closed with Close.
  virtual int OpenFolder(int at, const std::string& name, bool followLink);
  // The names in the folder `name` (following a link; "." for the folder `at` itself), without
  // "." and "..", in the order the system gives them.
  virtual int ReadFolder(int at, const std::string& name, std::vector<std::string>& names);
  // The same with the kind the listing gives each name. Counted and failed as a listing.
  virtual int ReadFolderWithKinds(int at, const std::string& name, std::vector<ListedName>& entries);
  // mkdir(2); -EEXIST when the name exists, whatever it is.
  virtual int MakeFolder(const std::string& path, unsigned mode);
  // Removes the empty folder `name`.
  virtual int RemoveFolder(int at, const std::string& name);
  // Removes the file or link `name`. Counted and failed as an unlink.
  virtual int UnlinkAt(int at, const std::string& name);
  // What `name` is: stat(2), or with `followLink` false lstat(2), which reports a link itself.
  virtual int Lookup(int at, const std::string& name, FileStat& out, bool followLink);
};

// The operations in force: the operating system's unless a test installed others.
FileOps& CurrentFileOps();
// Whether a test has installed operations of its own.
bool FileOpsReplaced();

// Installs `ops` for the whole process (nullptr restores the operating system's) and returns the
// previous one, or nullptr when that was the default.
FileOps* SetFileOps(FileOps* ops);

// Installs a FileOps object for the lifetime of the guard.
class ScopedFileOps {
 public:
  explicit ScopedFileOps(FileOps& ops) : previous_(SetFileOps(&ops)) {}
  ~ScopedFileOps() { SetFileOps(previous_); }
  ScopedFileOps(const ScopedFileOps&) = delete;
  ScopedFileOps& operator=(const ScopedFileOps&) = delete;

 private:
  FileOps* previous_;
};

// Wraps other operations (by default the operating system's) and fails chosen calls: the Nth
// call of a kind (counted from 1 after `FailNth`) returns `-error`, and with `sticky` so does
// every later call of that kind. With `partialBytes` a failing write first takes that many
// bytes and succeeds, and the write after it fails, as a disk that fills up does. Calls that are
// not failed pass through. Calls may come from any thread; plans are made before the calls.
//
// Power cuts: after `RecordUnsyncedWrites`, every write and size change of a file is remembered
// (with the bytes it overwrote) until that file is synced (`Sync` or `DataSync`);
// `DropUnsyncedWrites` then undoes what is remembered, newest first, so that every file holds
// exactly what its last sync made durable, as after a power cut within the kernel's write-back
// delay. File names are not rolled back: renames and unlinks stand.
class FaultInjectingFileOps : public FileOps {
 public:
  explicit FaultInjectingFileOps(FileOps* inner = nullptr);
  ~FaultInjectingFileOps() override;

  void FailNth(Call call, int n, int error, bool sticky = false, std::size_t partialBytes = 0);
  void Clear();
  void RecordUnsyncedWrites();
  // The power cut; returns the number of files put back to their synced contents.
  int DropUnsyncedWrites();
  // Calls of a kind seen since construction or the last `Clear`.
  int CallCount(Call call) const { return counts_[static_cast<int>(call)]; }
  // Calls of a kind that were failed.
  int FailureCount(Call call) const { return failures_[static_cast<int>(call)]; }

  int Open(const std::string& path, int flags, unsigned mode) override;
  std::int64_t Read(int fd, void* buffer, std::size_t count) override;
  std::int64_t Write(int fd, const void* data, std::size_t count) override;
  std::int64_t Seek(int fd, std::int64_t offset, int whence) override;
  int Sync(int fd) override;
  int DataSync(int fd) override;
  int Close(int fd) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Unlink(const std::string& path) override;
  int Stat(int fd, FileStat& out) override;
  int Truncate(int fd, std::int64_t length) override;
  int Lock(int fd, FileLockKind kind, std::int64_t offset, std::int64_t length) override;
  int OpenFolder(int at, const std::string& name, bool followLink) override;
  int ReadFolder(int at, const std::string& name, std::vector<std::string>& names) override;
  int ReadFolderWithKinds(int at, const std::string& name, std::vector<ListedName>& entries) override;
  int MakeFolder(const std::string& path, unsigned mode) override;
  int RemoveFolder(int at, const std::string& name) override;
  int UnlinkAt(int at, const std::string& name) override;
  int Lookup(int at, const std::string& name, FileStat& out, bool followLink) override;

 private:
  struct Unsynced;
  struct Plan {
    int nth = 0;  // 0: none
    int error = 0;
    bool sticky = false;
    std::size_t partialBytes = 0;
  };
  // Counts the call; returns the error to fail it with, or 0 to pass it through.
  int Check(Call call);

  static constexpr int kCalls = static_cast<int>(Call::kCount);
  FileOps* inner_;
  Plan plans_[kCalls];
  std::atomic<int> counts_[kCalls] = {};
  std::atomic<int> failures_[kCalls] = {};
  std::atomic<int> pendingWriteError_{0};
  std::unique_ptr<Unsynced> unsynced_;  // null unless power cuts are simulated
};

// The operating system's operations with syncing switched off: every sync succeeds at once
// without waiting for the disk. For fuzz targets, which search more inputs per second without
// it, and for measuring what the syncs of a commit cost; never for data an operator keeps.
class NoSyncFileOps : public FileOps {
 public:
  int Sync(int) override { return 0; }
  int DataSync(int) override { return 0; }
};

// The text of an errno value, for logs and error reports.
std::string ErrorText(int error);

}  // namespace marvek
