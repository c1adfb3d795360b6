#include "platform/core/system/Help.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <mutex>
#include <thread>

extern char** environ;

namespace marvek {

HelpLauncher::~HelpLauncher() = default;

struct XdgOpenLauncher::State {
  std::string program;
  std::mutex mutex;
  std::vector<std::thread> reapers;  // one per opener started, each waits for its end
};

XdgOpenLauncher::XdgOpenLauncher(std::string program) : m_state(std::make_unique<State>()) {
  m_state->program = std::move(program);
}

XdgOpenLauncher::~XdgOpenLauncher() { WaitForOpeners(); }

bool XdgOpenLauncher::Open(const std::string& target) {
  if (target.empty() || target.front() == '-') return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::string program = m_state->program, argument = target;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  const int failed = ::posix_spawnp(&child, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return false;
  std::lock_guard lock(m_state->mutex);
  m_state->reapers.emplace_back([child] {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  });
  return true;
}

void XdgOpenLauncher::WaitForOpeners() {
  std::vector<std::thread> reapers;
  {
    std::lock_guard lock(m_state->mutex);
    reapers.swap(m_state->reapers);
  }
  for (std::thread& reaper : reapers) reaper.join();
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
