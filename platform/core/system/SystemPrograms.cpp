/*
 * Resolves a program name to an executable regular file by trying fixed folders in order, and
 * wraps the raw pidfd system calls that open a handle on a process and signal it.
 */
#include "platform/core/system/SystemPrograms.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace marvek {

namespace {

// stat follows symbolic links, so a link to an executable passes. The regular-file test keeps out
// folders, whose X_OK means the right to search them.
bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string FindSystemProgram(std::string_view name) {
  if (name.empty()) return std::string();
  if (name.find('/') != std::string_view::npos) {
    std::string path(name);
    return IsExecutableFile(path) ? path : std::string();
  }
  for (const char* folder : kSystemProgramFolders) {
    std::string path = std::string(folder) + "/" + std::string(name);
    if (IsExecutableFile(path)) return path;
  }
  return std::string();
}

int OpenPidfd(pid_t pid) {
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));  // pidfds are close-on-exec
}

bool SignalPidfd(int pidfd, int signal) {
  return pidfd >= 0 && ::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0) == 0;
}

}  // namespace marvek
