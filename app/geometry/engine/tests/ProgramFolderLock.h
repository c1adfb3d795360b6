#pragma once
// The tests that put a marker file beside the program hold this lock on the program's folder
// while they do, so that two such tests running at once never see each other's marker.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/core/files/Paths.h"

class ProgramFolderLock {
 public:
  ProgramFolderLock() : m_fd(::open(marvek::ProgramFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (m_fd >= 0) ::flock(m_fd, LOCK_EX);
  }
  ~ProgramFolderLock() {
    if (m_fd >= 0) ::close(m_fd);
  }
  ProgramFolderLock(const ProgramFolderLock&) = delete;
  ProgramFolderLock& operator=(const ProgramFolderLock&) = delete;

 private:
  int m_fd;
};
