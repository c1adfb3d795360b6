/*
 * Appends time-stamped lines to a file through a POSIX descriptor. Printf formats its text and
 * hands it to Line, which adds the local time and the thread's name or id and passes the finished
 * line to WriteRaw. WriteRaw, Open and Close take the same mutex, so threads sharing one log do
 * not mix their lines and the descriptor is not closed during a write.
 */
#include "platform/core/TraceLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "platform/core/Thread.h"
#include "platform/core/Time.h"

namespace marvek {

struct TraceLog::Impl {
  std::mutex mutex;
  int fd = -1;
  // Mirrors `fd >= 0` so that IsOpen needs no lock; it is changed under the mutex only.
  std::atomic<bool> open{false};

  void WriteLocked(std::string_view bytes) {
    while (!bytes.empty() && fd >= 0) {
      const ssize_t written = ::write(fd, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return;  // a full disk must not stop the program; the line is lost
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }
};

TraceLog::TraceLog() : m_impl(std::make_unique<Impl>()) {}

TraceLog::~TraceLog() { Close(); }

bool TraceLog::Open(const std::string& path, Mode mode) {
  std::lock_guard lock(m_impl->mutex);
  if (m_impl->fd >= 0) ::close(m_impl->fd);
  m_impl->open = false;
  // O_APPEND puts each write at the current end of the file, and O_CLOEXEC keeps the descriptor
  // out of programs started with exec.
  const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (mode == Mode::Replace ? O_TRUNC : 0);
  m_impl->fd = ::open(path.c_str(), flags, 0644);
  m_impl->open = m_impl->fd >= 0;
  return m_impl->open;
}

void TraceLog::Close() {
  std::lock_guard lock(m_impl->mutex);
  if (m_impl->fd >= 0) ::close(m_impl->fd);
  m_impl->fd = -1;
  m_impl->open = false;
}

// A stale answer is acceptable, since WriteLocked looks at `fd` again under the mutex.
bool TraceLog::IsOpen() const { return m_impl->open.load(std::memory_order_relaxed); }

void TraceLog::Line(std::string_view text) {
  if (!IsOpen()) return;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02u %02u:%02u:%02u.%03u [", now.wYear, now.wMonth, now.wDay,
                now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
  std::string line(stamp);
  const std::string& thread = CurrentThreadName();
  line += thread.empty() ? std::to_string(GetCurrentThreadId()) : thread;
  line += "] ";
  line += text;
  line += '\n';
  WriteRaw(line);
}

void TraceLog::Printf(const char* format, ...) {
  if (!IsOpen()) return;
  va_list args;
  va_start(args, format);
  // The first vsnprintf only measures and uses up its list, so the second needs one of its own.
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  if (length > 0) {
    text.resize(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(length));
  }
  va_end(args);
  Line(text);
}

void TraceLog::WriteRaw(std::string_view bytes) {
  if (!IsOpen()) return;
  std::lock_guard lock(m_impl->mutex);
  m_impl->WriteLocked(bytes);
}

}  // namespace marvek
