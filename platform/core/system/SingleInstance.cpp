#include "platform/core/system/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace marvek {

namespace {

constexpr char kRaiseRequest[] = "raise\n";
constexpr char kRaiseAnswer[] = "raised\n";

std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// "Marvek is Running" -> "Marvek_is_Running": letters, digits, '-' and '.' stay.
std::string FileBase(std::string_view name) {
  std::string base;
  for (char c : name) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    base.push_back(keep ? c : '_');
  }
  return base;
}

// The user's home: $HOME when absolute, else the password entry's; only a folder that is the
// user's own and that neither its group nor other users may write to (empty otherwise);
// `candidate` takes the folder looked at.
std::string OwnHome(std::string* candidate) {
  std::string home;
  if (const char* env = std::getenv("HOME"); env != nullptr && env[0] == '/') {
    home = env;
  } else {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
      home = found->pw_dir;
  }
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  *candidate = home;
  struct stat st {};
  if (home.empty() || ::stat(home.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
      (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return std::string();
  return home;
}

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

bool SetTimeouts(int fd, int ms) {
  timeval tv{};
  tv.tv_sec = ms / 1000;
  tv.tv_usec = (ms % 1000) * 1000;
  return ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) == 0 &&
         ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) == 0;
}

bool MakeAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Reads one short line (at most 15 bytes) within the socket's time-out.
std::string ReadLine(int fd) {
  std::string line;
  char c = 0;
  while (line.size() < 15 && ::recv(fd, &c, 1, 0) == 1) {
    line.push_back(c);
    if (c == '\n') break;
  }
  return line;
}

// Asks the instance listening on `socketPath` to come to the front. It may be between taking
// its lock and listening, so connecting is retried until the time-out.
bool AskToRaise(const std::string& socketPath, int timeoutMs) {
  sockaddr_un address{};
  if (!MakeAddress(socketPath, address)) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      bool answered = false;
      if (SetTimeouts(fd, static_cast<int>(std::max<long long>(left.count(), 1))) &&
          ::send(fd, kRaiseRequest, sizeof kRaiseRequest - 1, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof kRaiseRequest - 1))
        answered = ReadLine(fd) == kRaiseAnswer;
      ::close(fd);
      return answered;
    }
    ::close(fd);
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

bool EnsurePrivateFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) return false;
  return true;
}


std::string RuntimeFolder(std::string* refused) {
  auto privateOrRefused = [&](const std::string& folder) {
    if (EnsurePrivateFolder(folder)) return folder;
    if (refused) *refused = folder;
    return std::string();
  };
  if (refused) refused->clear();
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') return privateOrRefused(std::string(runtime) + "/marvek");
  // Without a runtime folder, one in the user's own home: a shared folder such as /tmp would let
  // another user take the name first.
  std::string candidate;
  const std::string home = OwnHome(&candidate);
  if (home.empty()) {
    if (refused) *refused = candidate;
    return std::string();
  }
  return privateOrRefused(home + "/.marvek-runtime");
}

struct InstanceGuard::State {
  int lockFd = -1;
  int listenFd = -1;
  int stopPipe[2] = {-1, -1};
  std::string lockPath;
  std::string socketPath;
  RaiseHandler onRaise;
  std::thread server;

  ~State() {
    if (server.joinable()) {
      const char stop = 1;
      [[maybe_unused]] const ssize_t written = ::write(stopPipe[1], &stop, 1);
      server.join();
    }
    if (listenFd >= 0) ::unlink(socketPath.c_str());
    CloseFd(listenFd);
    CloseFd(stopPipe[0]);
    CloseFd(stopPipe[1]);
    CloseFd(lockFd);  // releases the lock; the file stays, so that no one locks a removed inode
  }

  void Serve() {
    pollfd fds[2] = {{listenFd, POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
    while (true) {
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents != 0) return;
      if ((fds[0].revents & POLLIN) == 0) continue;
      int client = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      Answer(client);
      ::close(client);
    }
  }

  void Answer(int client) {
    // Only our own user may ask; the folder is private too, but the peer is checked anyway.
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::geteuid()) return;
    if (!SetTimeouts(client, 1000) || ReadLine(client) != kRaiseRequest) return;
    if (onRaise) onRaise();
    ::send(client, kRaiseAnswer, sizeof kRaiseAnswer - 1, MSG_NOSIGNAL);
  }
};

InstanceGuard::InstanceGuard(std::unique_ptr<State> state) : m_state(std::move(state)) {}
InstanceGuard::~InstanceGuard() = default;

const std::string& InstanceGuard::lockPath() const { return m_state->lockPath; }
const std::string& InstanceGuard::socketPath() const { return m_state->socketPath; }

std::unique_ptr<InstanceGuard> InstanceGuard::Acquire(std::string_view name, RaiseHandler onRaise, Outcome& outcome,
                                                      const Options& options) {
  outcome = Outcome{};
  const std::string folder = options.folder.empty() ? RuntimeFolder(&outcome.refused) : options.folder;
  if (folder.empty()) {
    outcome.error = "no private runtime folder";
    return nullptr;
  }
  auto state = std::make_unique<State>();
  state->lockPath = folder + "/" + FileBase(name) + ".lock";
  state->socketPath = folder + "/" + FileBase(name) + ".sock";
  sockaddr_un address{};
  if (!MakeAddress(state->socketPath, address)) {
    outcome.error = "socket path too long: " + state->socketPath;
    return nullptr;
  }

  state->lockFd = ::open(state->lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (state->lockFd < 0 && errno != EACCES && errno != EPERM) {
    outcome.error = ErrnoText(state->lockPath);
    return nullptr;
  }
  if (state->lockFd < 0 || ::flock(state->lockFd, LOCK_EX | LOCK_NB) != 0) {
    if (state->lockFd >= 0 && errno != EWOULDBLOCK) {
      outcome.error = ErrnoText(state->lockPath);
      return nullptr;
    }
    // Held by another process (or by another user, whose file we may not open).
    outcome.result = Result::AlreadyRunning;
    outcome.raised = AskToRaise(state->socketPath, options.raiseTimeoutMs);
    return nullptr;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(state->lockFd, 0) != 0 || ::write(state->lockFd, pid.data(), pid.size()) != static_cast<ssize_t>(pid.size())) {
    outcome.error = ErrnoText(state->lockPath);
    return nullptr;
  }

  // We hold the lock: a socket file left by a crashed instance is stale.
  ::unlink(state->socketPath.c_str());
  state->listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (state->listenFd < 0 || ::bind(state->listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::chmod(state->socketPath.c_str(), 0600) != 0 || ::listen(state->listenFd, 4) != 0 ||
      ::pipe2(state->stopPipe, O_CLOEXEC) != 0) {
    outcome.error = ErrnoText(state->socketPath);
    return nullptr;
  }
  state->onRaise = std::move(onRaise);
  State* raw = state.get();
  state->server = std::thread([raw] { raw->Serve(); });
  outcome.result = Result::First;
  return std::unique_ptr<InstanceGuard>(new InstanceGuard(std::move(state)));
}

bool InstanceGuard::IsHeld(std::string_view name, const Options& options) {
  const std::string folder = options.folder.empty() ? RuntimeFolder() : options.folder;
  if (folder.empty()) return false;
  const std::string path = folder + "/" + FileBase(name) + ".lock";
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno == EACCES || errno == EPERM;
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);  // also releases the lock when we took it
  return held;
}

}  // namespace marvek
