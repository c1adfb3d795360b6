#pragma once
// The system's own programs (the help viewer's opener, the sound player) and the children we
// start from them.
//
// A program is found by name in the system's program folders only, never through PATH: a PATH
// that holds "." or a folder the user can write would let a planted program of the same name run
// in its place. A child is stopped and reaped through a pidfd, which keeps naming that process
// even after it ended, where its number may already name another.

#include <string>
#include <string_view>

#include <sys/types.h>

namespace marvek {

// The system program folders searched, in order.
inline constexpr const char* kSystemProgramFolders[] = {"/usr/local/bin", "/usr/bin", "/bin"};

// The absolute path of the executable `name` in the system program folders; a name holding "/"
// names its program itself. Empty when there is no such executable file.
std::string FindSystemProgram(std::string_view name);

// A pidfd of our child `pid` (close-on-exec), or -1.
int OpenPidfd(pid_t pid);
// Sends `signal` to the process of `pidfd`; false when it has ended (or the pidfd is -1).
bool SignalPidfd(int pidfd, int signal);

}  // namespace marvek
