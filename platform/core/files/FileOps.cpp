/*
 * Turns file and folder requests into Linux system calls and hands back their result or the
 * negated errno. Callers get the object to use from CurrentFileOps, which yields the one set with
 * SetFileOps or a built-in default. The second half wraps such an object: Check numbers a call and
 * holds it against the plan for its kind, and a call that is not to fail goes on to the inner
 * object. While recording is on, writes and truncations are logged before they happen, so that
 * DropUnsyncedWrites can take them back in reverse; a successful sync discards the log of its
 * file.
 */
#include "platform/core/files/FileOps.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace marvek {

namespace {

// Must run straight after the failed call: any library call in between may change errno.
int Fail() { return -errno; }

// The nanoseconds count forward even before 1970: tv_sec -1 with tv_nsec 999999999 gives -1. The
// cast comes first so that the product is computed in 64 bits.
std::int64_t ToNs(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Not owned; null stands for the default object inside CurrentFileOps.
std::atomic<FileOps*> g_installed{nullptr};

}  // namespace

// O_CLOEXEC is added to whatever the caller asks for, so descriptors do not leak into programs
// started with exec. A call interrupted by a signal is repeated.
int FileOps::Open(const std::string& path, int flags, unsigned mode) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(mode));
  } while (fd < 0 && errno == EINTR);
  return fd < 0 ? Fail() : fd;
}

// May return fewer bytes than asked for; 0 means end of file when `count` is not 0.
std::int64_t FileOps::Read(int fd, void* buffer, std::size_t count) {
  ssize_t n;
  do {
    n = ::read(fd, buffer, count);
  } while (n < 0 && errno == EINTR);
  return n < 0 ? Fail() : n;
}

// A short write is passed on as it is, so a caller that needs all of `count` written must loop
// over the rest.
std::int64_t FileOps::Write(int fd, const void* data, std::size_t count) {
  ssize_t n;
  do {
    n = ::write(fd, data, count);
  } while (n < 0 && errno == EINTR);
  return n < 0 ? Fail() : n;
}

std::int64_t FileOps::Seek(int fd, std::int64_t offset, int whence) {
  off_t r = ::lseek(fd, static_cast<off_t>(offset), whence);
  return r < 0 ? Fail() : r;
}

int FileOps::Sync(int fd) {
  int r;
  do {
    r = ::fsync(fd);
  } while (r < 0 && errno == EINTR);
  // Folders on some file systems refuse fsync; that is no failure of ours.
  if (r < 0 && (errno == EINVAL || errno == EROFS)) {
    // The exemption is for folders alone: a regular file that answers EINVAL or EROFS still
    // reports a failure.
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) return 0;
  }
  return r < 0 ? Fail() : 0;
}

int FileOps::DataSync(int fd) {
  int r;
  do {
    r = ::fdatasync(fd);
  } while (r < 0 && errno == EINTR);
  return r < 0 ? Fail() : 0;
}

// EINTR counts as success because the descriptor is gone by then; another error, such as EIO, is
// reported although the descriptor is gone as well.
int FileOps::Close(int fd) {
  // Linux releases the descriptor even when close reports an error: never retry.
  return ::close(fd) < 0 && errno != EINTR ? Fail() : 0;
}

int FileOps::Rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) < 0 ? Fail() : 0;
}

int FileOps::Unlink(const std::string& path) {
  return ::unlink(path.c_str()) < 0 ? Fail() : 0;
}

namespace {

// Shared by Stat and Lookup so that both fill the same fields. Each field is assigned, so nothing
// from an earlier use of `out` survives; when the system call fails, this is not reached and `out`
// stays as it was.
void FromStat(const struct stat& st, FileStat& out) {
  out.size = st.st_size;
  out.modifiedNs = ToNs(st.st_mtim);
  out.accessedNs = ToNs(st.st_atim);
  out.mode = st.st_mode;
  out.isFolder = S_ISDIR(st.st_mode);
  out.isRegular = S_ISREG(st.st_mode);
  out.isLink = S_ISLNK(st.st_mode);
}

}  // namespace

int FileOps::Stat(int fd, FileStat& out) {
  struct stat st;
  if (::fstat(fd, &st) < 0) return Fail();
  FromStat(st, out);
  return 0;
}

// Also grows a file: the added range reads as zeros.
int FileOps::Truncate(int fd, std::int64_t length) {
  int r;
  do {
    r = ::ftruncate(fd, static_cast<off_t>(length));
  } while (r < 0 && errno == EINTR);
  return r < 0 ? Fail() : 0;
}

int FileOps::Lock(int fd, FileLockKind kind, std::int64_t offset, std::int64_t length) {
  struct flock fl;
  // Open-file-description locks require l_pid to be 0, which this clearing provides.
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = kind == FileLockKind::kShared ? F_RDLCK : kind == FileLockKind::kExclusive ? F_WRLCK : F_UNLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  // A length of 0 locks from `offset` to the end of the file, however far it grows.
  fl.l_len = static_cast<off_t>(length);
  if (::fcntl(fd, F_OFD_SETLK, &fl) < 0) {
    // POSIX lets a conflict show as EACCES or EAGAIN; callers need to test for one value only.
    return errno == EACCES ? -EAGAIN : Fail();
  }
  return 0;
}

int FileOps::OpenFolder(int at, const std::string& name, bool followLink) {
  int fd;
  do {
    // O_NOFOLLOW concerns the last component of `name` only; links earlier in a longer path are
    // still followed.
    fd = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
  } while (fd < 0 && errno == EINTR);
  return fd < 0 ? Fail() : fd;
}

int FileOps::ReadFolder(int at, const std::string& name, std::vector<std::string>& names) {
  names.clear();
  std::vector<ListedName> entries;
  // The qualified name switches off virtual dispatch: a derived class that overrides
  // ReadFolderWithKinds is not called from here.
  const int r = FileOps::ReadFolderWithKinds(at, name, entries);
  if (r < 0) return r;
  names.reserve(entries.size());
  for (ListedName& entry : entries) names.push_back(std::move(entry.name));
  return 0;
}

namespace {

// DT_UNKNOWN is kept apart from kOther, because a caller must then look the entry up to learn
// whether it is a folder.
ListedKind KindOf(unsigned char type) {
  switch (type) {
    case DT_UNKNOWN: return ListedKind::kUnknown;
    case DT_DIR: return ListedKind::kFolder;
    case DT_LNK: return ListedKind::kLink;
    default: return ListedKind::kOther;
  }
}

}  // namespace

int FileOps::ReadFolderWithKinds(int at, const std::string& name, std::vector<ListedName>& entries) {
  entries.clear();
  const int fd = FileOps::OpenFolder(at, name, true);
  if (fd < 0) return fd;
  // On success the stream owns `fd` and closedir closes it; on failure it is still ours to close,
  // with errno saved first because close may overwrite it.
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    const int e = errno;
    ::close(fd);
    return -e;
  }
  // readdir returns null both at the end and on an error, and only errno tells them apart, so it
  // must be 0 before each call. It is reset inside the loop too, since growing the vector may
  // disturb it.
  errno = 0;
  while (dirent* e = ::readdir(dir)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
      entries.push_back(ListedName{e->d_name, KindOf(e->d_type)});
    errno = 0;
  }
  const int readError = errno;
  ::closedir(dir);
  if (readError) {
    // A partly read folder is not handed out: on failure the list is empty.
    entries.clear();
    return -readError;
  }
  return 0;
}

// The process umask takes its bits away from `mode`: 0777 under umask 022 gives 0755.
int FileOps::MakeFolder(const std::string& path, unsigned mode) {
  return ::mkdir(path.c_str(), static_cast<mode_t>(mode)) < 0 ? Fail() : 0;
}

int FileOps::RemoveFolder(int at, const std::string& name) {
  return ::unlinkat(at, name.c_str(), AT_REMOVEDIR) < 0 ? Fail() : 0;
}

// Without AT_REMOVEDIR the system refuses a folder, so this cannot remove one by mistake.
int FileOps::UnlinkAt(int at, const std::string& name) {
  return ::unlinkat(at, name.c_str(), 0) < 0 ? Fail() : 0;
}

int FileOps::Lookup(int at, const std::string& name, FileStat& out, bool followLink) {
  struct stat st;
  if (::fstatat(at, name.c_str(), &st, followLink ? 0 : AT_SYMLINK_NOFOLLOW) < 0) return Fail();
  FromStat(st, out);
  return 0;
}

// The default object is built on first use. The acquire load pairs with the exchange in
// SetFileOps, so a thread that sees a new pointer also sees the object behind it complete. An
// installed object must outlive the calls made through the returned reference.
FileOps& CurrentFileOps() {
  static FileOps system;
  FileOps* ops = g_installed.load(std::memory_order_acquire);
  return ops ? *ops : system;
}

bool FileOpsReplaced() { return g_installed.load(std::memory_order_acquire) != nullptr; }

// Exchanging in one step returns exactly the object that was replaced, which lets nested
// ScopedFileOps guards restore one another in reverse order.
FileOps* SetFileOps(FileOps* ops) { return g_installed.exchange(ops, std::memory_order_acq_rel); }

// ---- fault injection -------------------------------------------------------------------------

// What the simulated power cut would lose: per file (device and inode, whatever its names and
// descriptors), the changes since its last sync with the bytes each overwrote. The file is
// reached through a descriptor of our own, opened anew (no shared file locks) through /proc, so
// it can be put back after its writers closed theirs.
struct FaultInjectingFileOps::Unsynced {
  // The state before one change. Writing 4 bytes at offset 8 of a 10-byte file stores sizeBefore
  // 10, offset 8 and the 2 old bytes at 8 and 9; the other 2 bytes vanish when the size is put
  // back.
  struct Change {
    std::int64_t sizeBefore;
    std::int64_t offset;
    std::string overwritten;
  };
  struct Pending {
    // -1 until Remember has opened the file.
    int fd = -1;
    std::vector<Change> changes;
  };
  using Key = std::pair<dev_t, ino_t>;

  ~Unsynced() {
    for (auto& [key, pending] : files) ::close(pending.fd);
  }

  // Remembers the bytes [offset, offset + count) of the file behind `fd` and its size before a
  // change; false when the file cannot be reached.
  bool Remember(int fd, std::int64_t offset, std::int64_t count) {
    struct stat st;
    if (::fstat(fd, &st) < 0 || !S_ISREG(st.st_mode)) return true;  // only regular files hold data
    std::lock_guard<std::mutex> lock(mutex);
    Pending& pending = files[Key(st.st_dev, st.st_ino)];
    if (pending.fd < 0) {
      // The caller's descriptor may be write-only, while reading the old bytes needs read access.
      // The /proc entry leads to the same file even after it was renamed or unlinked.
      const std::string self = "/proc/self/fd/" + std::to_string(fd);
      pending.fd = ::open(self.c_str(), O_RDWR | O_CLOEXEC);
      if (pending.fd < 0) {
        // The lookup above created the entry; leaving it would make Undo count and handle a file
        // with no descriptor.
        files.erase(Key(st.st_dev, st.st_ino));
        return false;
      }
    }
    if (offset < 0) offset = st.st_size;  // appending
    Change change{st.st_size, offset, std::string()};
    if (offset < st.st_size) {
      // Only bytes below the old end can be lost, so the range is cut there.
      change.overwritten.resize(static_cast<std::size_t>(std::min(count, st.st_size - offset)));
      const ssize_t got = ::pread(pending.fd, change.overwritten.data(), change.overwritten.size(), offset);
      change.overwritten.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    }
    pending.changes.push_back(std::move(change));
    return true;
  }

  // A sync covers the whole file, so all its changes go, whichever descriptor made them.
  void Forget(int fd) {
    struct stat st;
    if (::fstat(fd, &st) < 0) return;
    std::lock_guard<std::mutex> lock(mutex);
    const auto it = files.find(Key(st.st_dev, st.st_ino));
    if (it == files.end()) return;
    ::close(it->second.fd);
    files.erase(it);
  }

  int Undo() {
    std::lock_guard<std::mutex> lock(mutex);
    const int count = static_cast<int>(files.size());
    for (auto& [key, pending] : files) {
      // Each record describes the file as the change just before it left it, so the order matters.
      // For "abcd" cut to 2 bytes and then given an X at 0, the records are (size 4, "cd" at 2)
      // and (size 2, "a" at 0); going backwards yields "ab" and then "abcd". The size is restored
      // before the bytes.
      for (auto change = pending.changes.rbegin(); change != pending.changes.rend(); ++change) {
        (void)!::ftruncate(pending.fd, change->sizeBefore);
        if (!change->overwritten.empty()) {
          (void)!::pwrite(pending.fd, change->overwritten.data(), change->overwritten.size(), change->offset);
        }
      }
      ::close(pending.fd);
    }
    // Lets recording start afresh and keeps the destructor from closing the descriptors again.
    files.clear();
    return count;
  }

  std::mutex mutex;
  // Guarded by `mutex`. The descriptor held in each entry keeps the inode alive, so its number
  // cannot pass to another file while it serves as a key.
  std::map<Key, Pending> files;
};

// With no argument this wraps the object in force at this moment; later SetFileOps calls do not
// change `inner_`. The inner object is not owned and must outlive this one.
FaultInjectingFileOps::FaultInjectingFileOps(FileOps* inner) : inner_(inner ? inner : &CurrentFileOps()) {}

// Defined here because deleting `unsynced_` needs the complete Unsynced type.
FaultInjectingFileOps::~FaultInjectingFileOps() = default;

// Calling it again keeps what is already remembered. Changes made before the first call are
// unknown and cannot be undone.
void FaultInjectingFileOps::RecordUnsyncedWrites() {
  if (!unsynced_) unsynced_ = std::make_unique<Unsynced>();
}

int FaultInjectingFileOps::DropUnsyncedWrites() { return unsynced_ ? unsynced_->Undo() : 0; }

void FaultInjectingFileOps::FailNth(Call call, int n, int error, bool sticky, std::size_t partialBytes) {
  Plan& plan = plans_[static_cast<int>(call)];
  // Counts on from the calls already seen: after 5 writes, n = 2 fails the 7th. A second plan for
  // the same kind replaces the first.
  plan.nth = counts_[static_cast<int>(call)] + n;
  plan.error = error;
  plan.sticky = sticky;
  plan.partialBytes = partialBytes;
}

// Recording of unsynced writes is left as it is.
void FaultInjectingFileOps::Clear() {
  for (int i = 0; i < kCalls; ++i) {
    plans_[i] = Plan{};
    counts_[i].store(0);
    failures_[i].store(0);
  }
  pendingWriteError_.store(0);
}

int FaultInjectingFileOps::Check(Call call) {
  const int i = static_cast<int>(call);
  // Numbers each call whether or not a plan exists, and failed ones too. The atomic increment
  // gives concurrent calls different numbers, so a plan that is not sticky hits one call.
  const int number = ++counts_[i];
  const Plan& plan = plans_[i];
  if (plan.nth == 0) return 0;
  if (number == plan.nth || (plan.sticky && number > plan.nth)) {
    ++failures_[i];
    return plan.error;
  }
  return 0;
}

int FaultInjectingFileOps::Open(const std::string& path, int flags, unsigned mode) {
  if (int e = Check(Call::kOpen)) return -e;
  return inner_->Open(path, flags, mode);
}

std::int64_t FaultInjectingFileOps::Read(int fd, void* buffer, std::size_t count) {
  if (int e = Check(Call::kRead)) return -e;
  return inner_->Read(fd, buffer, count);
}

std::int64_t FaultInjectingFileOps::Write(int fd, const void* data, std::size_t count) {
  // Pays out the error left by a partial write, once and before Check, so this call is not
  // counted.
  if (const int e = pendingWriteError_.exchange(0)) return -e;
  std::size_t take = count;
  int errorAfter = 0;
  if (int e = Check(Call::kWrite)) {
    const std::size_t part = plans_[static_cast<int>(Call::kWrite)].partialBytes;
    // A part as large as the request would not be a short write, so the call fails outright. With
    // partialBytes 30, a write of 100 takes 30 and the next one fails, while a write of 20 fails
    // at once.
    if (part == 0 || part >= count) return -e;
    // A device that fills up takes what fits, then reports the error on the next call.
    take = part;
    errorAfter = e;
  }
  if (unsynced_) {
    const bool appending = (::fcntl(fd, F_GETFL) & O_APPEND) != 0;
    // An O_APPEND descriptor writes at the end whatever its offset, which -1 tells Remember. These
    // direct system calls do not show up in the counts.
    const std::int64_t at = appending ? -1 : ::lseek(fd, 0, SEEK_CUR);
    // Has to come before the write, while the old bytes are still there. If they cannot be kept,
    // the write is refused, since it could not be undone later.
    if (!unsynced_->Remember(fd, at, static_cast<std::int64_t>(take))) return -EIO;
  }
  pendingWriteError_ = errorAfter;
  return inner_->Write(fd, data, take);
}

std::int64_t FaultInjectingFileOps::Seek(int fd, std::int64_t offset, int whence) {
  if (int e = Check(Call::kSeek)) return -e;
  return inner_->Seek(fd, offset, whence);
}

int FaultInjectingFileOps::Sync(int fd) {
  if (int e = Check(Call::kSync)) return -e;
  const int r = inner_->Sync(fd);
  // Only a sync that succeeded makes the changes durable; after a failed one they remain subject
  // to DropUnsyncedWrites.
  if (r == 0 && unsynced_) unsynced_->Forget(fd);
  return r;
}

int FaultInjectingFileOps::DataSync(int fd) {
  if (int e = Check(Call::kSync)) return -e;
  const int r = inner_->DataSync(fd);
  if (r == 0 && unsynced_) unsynced_->Forget(fd);
  return r;
}

// An injected error takes precedence over the real result, but the inner close runs in both cases.
int FaultInjectingFileOps::Close(int fd) {
  // The descriptor is released whatever close reports, as on Linux.
  const int e = Check(Call::kClose);
  const int r = inner_->Close(fd);
  return e ? -e : r;
}

int FaultInjectingFileOps::Rename(const std::string& from, const std::string& to) {
  if (int e = Check(Call::kRename)) return -e;
  return inner_->Rename(from, to);
}

int FaultInjectingFileOps::Unlink(const std::string& path) {
  if (int e = Check(Call::kUnlink)) return -e;
  return inner_->Unlink(path);
}

int FaultInjectingFileOps::Stat(int fd, FileStat& out) {
  if (int e = Check(Call::kStat)) return -e;
  return inner_->Stat(fd, out);
}

int FaultInjectingFileOps::Truncate(int fd, std::int64_t length) {
  if (int e = Check(Call::kTruncate)) return -e;
  if (unsynced_) {
    struct stat st;
    const std::int64_t size = ::fstat(fd, &st) == 0 ? st.st_size : 0;
    // Shrinking from 10 bytes to 4 saves the 6 bytes from offset 4; growing saves no bytes, just
    // the old size.
    if (!unsynced_->Remember(fd, length, size > length ? size - length : 0)) return -EIO;
  }
  return inner_->Truncate(fd, length);
}

int FaultInjectingFileOps::Lock(int fd, FileLockKind kind, std::int64_t offset, std::int64_t length) {
  if (int e = Check(Call::kLock)) return -e;
  return inner_->Lock(fd, kind, offset, length);
}

int FaultInjectingFileOps::OpenFolder(int at, const std::string& name, bool followLink) {
  if (int e = Check(Call::kOpen)) return -e;
  return inner_->OpenFolder(at, name, followLink);
}

int FaultInjectingFileOps::ReadFolder(int at, const std::string& name, std::vector<std::string>& names) {
  if (int e = Check(Call::kListFolder)) {
    // Matches the real operation, which leaves the list empty on failure.
    names.clear();
    return -e;
  }
  return inner_->ReadFolder(at, name, names);
}

int FaultInjectingFileOps::ReadFolderWithKinds(int at, const std::string& name, std::vector<ListedName>& entries) {
  if (int e = Check(Call::kListFolder)) {
    entries.clear();
    return -e;
  }
  return inner_->ReadFolderWithKinds(at, name, entries);
}

int FaultInjectingFileOps::MakeFolder(const std::string& path, unsigned mode) {
  if (int e = Check(Call::kMakeFolder)) return -e;
  return inner_->MakeFolder(path, mode);
}

int FaultInjectingFileOps::RemoveFolder(int at, const std::string& name) {
  if (int e = Check(Call::kRemoveFolder)) return -e;
  return inner_->RemoveFolder(at, name);
}

int FaultInjectingFileOps::UnlinkAt(int at, const std::string& name) {
  if (int e = Check(Call::kUnlink)) return -e;
  return inner_->UnlinkAt(at, name);
}

int FaultInjectingFileOps::Lookup(int at, const std::string& name, FileStat& out, bool followLink) {
  if (int e = Check(Call::kLookup)) return -e;
  return inner_->Lookup(at, name, out, followLink);
}

std::string ErrorText(int error) {
  // Accepts an errno value or a negated FileOps result alike.
  if (error < 0) error = -error;
  char buffer[256];
  // GNU strerror_r returns the text, which may or may not be the buffer.
  const char* text = ::strerror_r(error, buffer, sizeof buffer);
  return text ? std::string(text) : std::string("error ") + std::to_string(error);
}

}  // namespace marvek
