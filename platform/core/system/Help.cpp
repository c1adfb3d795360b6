#include "platform/core/system/Help.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/core/system/SystemPrograms.h"

extern char** environ;

namespace marvek {

HelpLauncher::~HelpLauncher() = default;

struct XdgOpenLauncher::State {
  struct Opener {
    pid_t pid;
    int pidfd;
  };

  std::string program;  // the absolute path, empty when not found
  std::mutex mutex;
  std::condition_variable ended;
  std::vector<Opener> openers;  // started and not yet reaped
  int wake = -1;                // eventfd that tells the reaper of a new opener or the end
  bool closing = false;
  std::thread reaper;

  ~State() {
    if (wake >= 0) ::close(wake);
  }

  void Wake() const {
    const std::uint64_t one = 1;
    while (::write(wake, &one, sizeof one) < 0 && errno == EINTR) {
    }
  }

  // Waits on every opener's pidfd at once and reaps each as it ends; returns once the launcher
  // is closing and no opener is left.
  void Reap() {
    std::vector<pollfd> fds;
    std::vector<Opener> watched;
    for (;;) {
      {
        std::lock_guard lock(mutex);
        if (closing && openers.empty()) return;
        watched = openers;
      }
      fds.assign(1, pollfd{wake, POLLIN, 0});
      for (const Opener& opener : watched) fds.push_back(pollfd{opener.pidfd, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), -1) < 0) continue;
      if (fds[0].revents & POLLIN) {
        std::uint64_t count = 0;
        (void)!::read(wake, &count, sizeof count);
      }
      for (std::size_t i = 1; i < fds.size(); ++i) {
        if (fds[i].revents == 0) continue;
        const Opener opener = watched[i - 1];
        int status = 0;
        while (::waitpid(opener.pid, &status, 0) < 0 && errno == EINTR) {
        }
        std::lock_guard lock(mutex);
        ::close(opener.pidfd);
        std::erase_if(openers, [&](const Opener& o) { return o.pid == opener.pid; });
        ended.notify_all();
      }
    }
  }
};

XdgOpenLauncher::XdgOpenLauncher(std::string program) : m_state(std::make_unique<State>()) {
  m_state->program = FindSystemProgram(program);
}

XdgOpenLauncher::~XdgOpenLauncher() {
  {
    std::lock_guard lock(m_state->mutex);
    m_state->closing = true;
  }
  if (m_state->reaper.joinable()) {
    m_state->Wake();
    m_state->reaper.join();
  }
}

bool XdgOpenLauncher::Open(const std::string& target) {
  if (target.empty() || target.front() == '-' || m_state->program.empty()) return false;
  std::lock_guard lock(m_state->mutex);
  if (m_state->wake < 0) {
    m_state->wake = ::eventfd(0, EFD_CLOEXEC);
    if (m_state->wake < 0) return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::string program = m_state->program, argument = target;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  const int failed = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return false;
  const int pidfd = OpenPidfd(child);
  if (pidfd < 0) {
    // Without a pidfd the reaper cannot watch it: wait for this opener here.
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
  }
  m_state->openers.push_back({child, pidfd});
  if (!m_state->reaper.joinable()) {
    State* state = m_state.get();
    m_state->reaper = std::thread([state] { state->Reap(); });
  }
  m_state->Wake();
  return true;
}

void XdgOpenLauncher::WaitForOpeners() {
  std::unique_lock lock(m_state->mutex);
  m_state->ended.wait(lock, [this] { return m_state->openers.empty(); });
}

namespace {

std::mutex g_helpMutex;
std::unique_ptr<HelpLauncher> g_help;

}  // namespace

HelpLauncher& Help() {
  std::lock_guard lock(g_helpMutex);
  if (!g_help) g_help = std::make_unique<XdgOpenLauncher>();
  return *g_help;
}

std::unique_ptr<HelpLauncher> SetHelpLauncher(std::unique_ptr<HelpLauncher> launcher) {
  std::lock_guard lock(g_helpMutex);
  std::unique_ptr<HelpLauncher> previous = std::move(g_help);
  g_help = std::move(launcher);
  return previous;
}

}  // namespace marvek
