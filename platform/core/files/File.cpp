#include "platform/core/files/File.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/files/FileOps.h"

namespace marvek {

namespace {

// The sharing rules are kept with advisory locks on bytes far beyond any data, so they never
// meet a lock a caller might place on the contents:
// - the deny byte: every opener that denies writing holds it (shared when it only reads,
//   exclusive when it writes too);
// - the writer slots: every opener that writes without denying writing holds one slot
//   exclusively (a shared lock would need read access, which a write-only opener lacks).
// An opener first takes its own lock, then probes the other kind for a conflict; two openers
// racing each other may both be refused, but never both admitted.
constexpr std::int64_t kDenyWriteByte = INT64_C(0x7ffffffffffff000);
constexpr std::int64_t kWriterSlots = INT64_C(0x7ffffffffffff001);
constexpr std::int64_t kWriterSlotCount = 1024;

int OpenFlags(unsigned mode) {
  int flags = 0;
  const bool read = mode & File::kRead;
  const bool write = mode & File::kWrite;
  flags = read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
  if (mode & File::kCreateNew) {
    flags |= O_CREAT | O_EXCL | O_NOFOLLOW;
  } else if (mode & File::kCreate) {
    flags |= O_CREAT;
    if (!(mode & File::kNoTruncate)) flags |= O_TRUNC;
  }
  return flags;
}

}  // namespace

File::~File() { Close(); }

File::File(File&& other) noexcept
    : fd_(other.fd_), mode_(other.mode_), lastError_(other.lastError_), path_(std::move(other.path_)) {
  other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    mode_ = other.mode_;
    lastError_ = other.lastError_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

bool File::Fail(std::int64_t negativeErrno) {
  lastError_ = static_cast<int>(-negativeErrno);
  return false;
}

bool File::Open(const std::filesystem::path& path, unsigned mode, unsigned permissions) {
  Close();
  lastError_ = 0;
  if (mode & (kCreate | kCreateNew)) mode |= kWrite;
  // A file that is emptied on open must not be emptied under a reader that denies writing, so
  // the truncation waits until the sharing locks are held.
  const bool truncate = (mode & kCreate) && !(mode & (kNoTruncate | kCreateNew));
  int flags = OpenFlags(mode);
  if (truncate) flags &= ~O_TRUNC;
  FileOps& ops = CurrentFileOps();
  const int fd = ops.Open(path.string(), flags, permissions);
  if (fd < 0) return Fail(fd);
  fd_ = fd;
  mode_ = mode;
  path_ = path;
  if (!TakeShareLocks()) {
    const int error = lastError_;
    Close();
    lastError_ = error;
    return false;
  }
  if (truncate) {
    if (int r = ops.Truncate(fd_, 0); r < 0) {
      Close();
      return Fail(r);
    }
  }
  return true;
}

bool File::TakeShareLocks() {
  FileOps& ops = CurrentFileOps();
  const bool writes = mode_ & kWrite;
  const bool deniesWrite = mode_ & kShareDenyWrite;
  if (!writes && !deniesWrite) return true;
  auto refuse = [this](int r) { return Fail(r == -EAGAIN ? -kSharingViolation : r); };
  // Probes a range for others' locks without keeping what it took.
  auto probe = [&](FileLockKind kind, std::int64_t offset, std::int64_t length) {
    const int r = ops.Lock(fd_, kind, offset, length);
    if (r == 0) ops.Lock(fd_, FileLockKind::kUnlock, offset, length);
    return r;
  };
  if (deniesWrite) {
    const int r = ops.Lock(fd_, writes ? FileLockKind::kExclusive : FileLockKind::kShared, kDenyWriteByte, 1);
    if (r < 0) return refuse(r);
    const int p = probe(writes ? FileLockKind::kExclusive : FileLockKind::kShared, kWriterSlots, kWriterSlotCount);
    return p < 0 ? refuse(p) : true;
  }
  int r = -EAGAIN;
  for (std::int64_t slot = 0; slot < kWriterSlotCount && r == -EAGAIN; ++slot) {
    r = ops.Lock(fd_, FileLockKind::kExclusive, kWriterSlots + slot, 1);
  }
  if (r < 0) return refuse(r);
  const int p = probe(FileLockKind::kExclusive, kDenyWriteByte, 1);
  return p < 0 ? refuse(p) : true;
}

bool File::Close() {
  if (fd_ < 0) return true;
  const int fd = fd_;
  fd_ = -1;
  mode_ = 0;
  // Closing the descriptor also drops the sharing locks.
  if (int r = CurrentFileOps().Close(fd); r < 0) return Fail(r);
  return true;
}

bool File::Read(void* buffer, std::size_t count, std::size_t& got) {
  got = 0;
  if (fd_ < 0) return Fail(-EBADF);
  auto* out = static_cast<char*>(buffer);
  while (got < count) {
    const std::int64_t n = CurrentFileOps().Read(fd_, out + got, count - got);
    if (n < 0) return Fail(n);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

bool File::ReadExactly(void* buffer, std::size_t count) {
  std::size_t got = 0;
  if (!Read(buffer, count, got)) return false;
  if (got != count) {
    lastError_ = 0;
    return false;
  }
  return true;
}

bool File::Write(const void* data, std::size_t count) {
  if (fd_ < 0) return Fail(-EBADF);
  const auto* in = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < count) {
    const std::int64_t n = CurrentFileOps().Write(fd_, in + done, count - done);
    if (n < 0) return Fail(n);
    if (n == 0) return Fail(-ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::int64_t File::Seek(std::int64_t offset, Origin origin) {
  if (fd_ < 0) return Fail(-EBADF), -1;
  const int whence = origin == Origin::kBegin ? SEEK_SET : origin == Origin::kCurrent ? SEEK_CUR : SEEK_END;
  const std::int64_t r = CurrentFileOps().Seek(fd_, offset, whence);
  if (r < 0) return Fail(r), -1;
  return r;
}

std::int64_t File::Position() { return Seek(0, Origin::kCurrent); }

std::int64_t File::Size() {
  FileStat st;
  if (!Stat(st)) return -1;
  return st.size;
}

bool File::Stat(FileStat& out) {
  if (fd_ < 0) return Fail(-EBADF);
  if (int r = CurrentFileOps().Stat(fd_, out); r < 0) return Fail(r);
  return true;
}

bool File::SetSize(std::int64_t size) {
  if (fd_ < 0) return Fail(-EBADF);
  if (int r = CurrentFileOps().Truncate(fd_, size); r < 0) return Fail(r);
  return true;
}

bool File::Flush() {
  if (fd_ < 0) return Fail(-EBADF);
  if (int r = CurrentFileOps().Sync(fd_); r < 0) return Fail(r);
  return true;
}

bool File::SyncData() {
  if (fd_ < 0) return Fail(-EBADF);
  if (int r = CurrentFileOps().DataSync(fd_); r < 0) return Fail(r);
  return true;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& out, int* error) {
  out.clear();
  File file;
  auto fail = [&] {
    if (error) *error = file.LastError();
    out.clear();
    return false;
  };
  if (!file.Open(path, File::kRead)) return fail();
  char buffer[65536];
  for (;;) {
    std::size_t got = 0;
    if (!file.Read(buffer, sizeof buffer, got)) return fail();
    out.append(buffer, got);
    if (got < sizeof buffer) break;
  }
  if (!file.Close()) return fail();
  if (error) *error = 0;
  return true;
}

namespace {

void Report(int* error, int value) {
  if (error) *error = value;
}

// Mode bits are metadata, not contents: set directly, not through the file operations. The new
// file keeps the target's own bits, narrowed to `permissions`.
void TakeTargetMode(const std::filesystem::path& target, unsigned permissions, File& file) {
  struct stat existing;
  if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    ::fchmod(file.Descriptor(), existing.st_mode & permissions & 07777);
  }
}

}  // namespace

namespace detail {

bool BeginReplace(const std::filesystem::path& target, const std::filesystem::path& temporary, unsigned permissions,
                  File& file, int* error) {
  // A temporary file left by an earlier failure goes first, so that the new one is created
  // fresh with the permissions asked for.
  CurrentFileOps().Unlink(temporary.string());
  if (!file.Open(temporary, File::kWrite | File::kCreateNew, permissions)) {
    Report(error, file.LastError());
    // An open that failed after creating the file (a sharing refusal) must not leave it behind.
    if (file.LastError() != EEXIST) CurrentFileOps().Unlink(temporary.string());
    return false;
  }
  TakeTargetMode(target, permissions, file);
  return true;
}

bool FinishReplace(const std::filesystem::path& target, const std::filesystem::path& temporary, File& file,
                   bool written, int* error) {
  FileOps& ops = CurrentFileOps();
  auto abandon = [&](int value) {
    file.Close();
    ops.Unlink(temporary.string());
    Report(error, value);
    return false;
  };
  if (!written) return abandon(file.LastError() ? file.LastError() : ECANCELED);
  if (!file.Flush()) return abandon(file.LastError());
  if (!file.Close()) return abandon(file.LastError());
  if (int r = ops.Rename(temporary.string(), target.string()); r < 0) return abandon(-r);
  // Make the new directory entry durable as well.
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  const int fd = ops.Open(folder.string(), O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0) {
    Report(error, -fd);
    return false;
  }
  const int synced = ops.Sync(fd);
  const int closed = ops.Close(fd);
  if (synced < 0 || closed < 0) {
    Report(error, synced < 0 ? -synced : -closed);
    return false;
  }
  Report(error, 0);
  return true;
}

}  // namespace detail

FileReplacement::~FileReplacement() {
  if (active_) CurrentFileOps().Unlink(temporary_.string());
}

bool FileReplacement::Begin(const std::filesystem::path& target, File& file, unsigned permissions, unsigned mode) {
  if (active_) Finish(file, false);
  error_ = 0;
  if (!held_.Open(target, File::kWrite) && held_.LastError() != ENOENT) {
    error_ = held_.LastError();
    return false;
  }
  if (!CreateTemporaryFile(target, file, mode, permissions, &error_)) {
    held_.Close();
    return false;
  }
  TakeTargetMode(target, permissions, file);
  target_ = target;
  temporary_ = file.Path();
  active_ = true;
  return true;
}

bool FileReplacement::Finish(File& file, bool written) {
  if (!active_) return false;
  active_ = false;
  const bool replaced = detail::FinishReplace(target_, temporary_, file, written, &error_);
  held_.Close();
  return replaced;
}

bool CreateTemporaryFile(const std::filesystem::path& beside, File& file, unsigned mode, unsigned permissions,
                         int* error) {
  static std::atomic<std::uint64_t> counter{0};
  std::filesystem::path folder = beside.parent_path();
  if (folder.empty()) folder = ".";
  const std::string name = beside.filename().string();
  constexpr int kAttempts = 100;
  int last = EEXIST;
  for (int attempt = 0; attempt < kAttempts && last == EEXIST; ++attempt) {
    // Unpredictable names, so that nobody can plant one ahead; a taken name only costs a retry.
    std::uint64_t bits = 0;
    if (::getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits)) bits = 0;
    bits ^= (static_cast<std::uint64_t>(::getpid()) << 32) ^ counter.fetch_add(1);
    char random[17];
    std::snprintf(random, sizeof random, "%016llx", static_cast<unsigned long long>(bits));
    const std::filesystem::path path = folder / ("." + name + "." + std::string(random) + ".tmp");
    if (file.Open(path, mode | File::kWrite | File::kCreateNew, permissions)) {
      Report(error, 0);
      return true;
    }
    last = file.LastError();
    // An open that failed after creating the file (a sharing refusal) must not leave it behind.
    if (last != EEXIST) CurrentFileOps().Unlink(path.string());
  }
  Report(error, last);
  return false;
}

bool ReplaceFileAtomically(const std::filesystem::path& target, const std::filesystem::path& temporary,
                           std::string_view content, unsigned permissions, int* error) {
  return ReplaceFileAtomicallyWith(
      target, temporary, [&](File& file) { return file.Write(content); }, permissions, error);
}

}  // namespace marvek
