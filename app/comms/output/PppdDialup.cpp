#include "app/comms/output/PppdDialup.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/files/File.h"
#include "platform/core/settings/SettingsStore.h"
#include "platform/core/system/SingleInstance.h"
#include "platform/core/system/SystemPrograms.h"
#include "platform/ui/WinUser.h"

extern char** environ;

namespace marvek::comms {

namespace {

namespace fs = std::filesystem;

constexpr int kPppdAuthenticationExit = 19;
constexpr DWORD kSynchronousPollMs = 50;

// The states pppd's messages tell of, in the order they come.
struct Message {
  std::string_view text;
  int state;
};
constexpr Message kMessages[] = {
    {"Using interface", kDialConnectingDevice},
    {"Serial connection established", kDialConnectingDevice},
    {"Connect:", kDialAuthenticating},
    {"authentication succeeded", kDialAuthenticated},
    {"local  IP address", kDialConnected},
    {"local LL address", kDialConnected},
};

// A value of the options file in pppd's quoting; false for one that could end its line.
bool QuoteOption(const CString& value, std::string& quoted) {
  const std::string text = value.ToUtf8();
  quoted.assign(1, '"');
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return true;
}

}  // namespace

struct PppdDialupBackend::Link {
  CString entry;
  pid_t pid = -1;
  int pidfd = -1;
  int output = -1;
  HWND notify = nullptr;
  fs::path options;
  std::thread reader;
  std::atomic<int> state{kDialOpeningPort};
  std::atomic<int> error{0};
  std::atomic<bool> connected{false};
  std::atomic<bool> ended{false};
  bool authenticationFailed = false;

  void Post(int newState, int newError) {
    state = newState;
    if (notify != nullptr) ::PostMessage(notify, DialEventMessage(), static_cast<WPARAM>(newState), newError);
  }
  void RemoveOptions() {
    std::error_code ignored;
    if (!options.empty()) fs::remove(options, ignored);
  }
  void Read() {
    std::string pending;
    char buffer[512];
    for (;;) {
      const ssize_t n = ::read(output, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      pending.append(buffer, static_cast<std::size_t>(n));
      std::size_t end;
      while ((end = pending.find('\n')) != std::string::npos) {
        Line(std::string_view(pending).substr(0, end));
        pending.erase(0, end + 1);
      }
    }
    siginfo_t info{};
    int exitCode = -1;
    if (::waitid(P_PIDFD, static_cast<id_t>(pidfd), &info, WEXITED) == 0 && info.si_code == CLD_EXITED)
      exitCode = info.si_status;
    RemoveOptions();
    if (!connected) {
      const int code = authenticationFailed || exitCode == kPppdAuthenticationExit ? kDialupAuthenticationFailed
                                                                                     : kDialLinkEnded;
      error = code;
      Post(kDialDisconnected, code);
    } else {
      state = kDialDisconnected;
    }
    ended = true;
  }
  void Line(std::string_view line) {
    if (line.find("authentication failed") != std::string_view::npos) authenticationFailed = true;
    for (const Message& message : kMessages) {
      if (line.find(message.text) == std::string_view::npos || connected) continue;
      if (message.state == kDialConnected) {
        connected = true;
        // pppd has long read its options: the log-in leaves the disk at once.
        RemoveOptions();
      }
      Post(message.state, 0);
      return;
    }
  }
};

PppdDialupBackend::PppdDialupBackend() = default;

PppdDialupBackend::~PppdDialupBackend() {
  std::map<int, std::shared_ptr<Link>> links;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    links.swap(m_links);
  }
  for (auto& [handle, link] : links) {
    SignalPidfd(link->pidfd, SIGKILL);
    if (link->reader.joinable()) link->reader.join();
    ::close(link->pidfd);
    ::close(link->output);
  }
}

PppdDialupBackend& PppdDialupBackend::Instance() {
  static PppdDialupBackend backend;
  return backend;
}

std::string PppdDialupBackend::PeersFolder() const {
  if (auto key = SettingsKey::Open(SettingsHive::kCurrentUser, u"SOFTWARE\\Marvek\\Dialup"))
    if (auto folder = key->GetString(u"PeersFolder"); folder && !folder->empty())
      return CString(folder->c_str()).ToUtf8();
  return kDefaultPeersFolder;
}

bool PppdDialupBackend::ListEntries(std::vector<CString>& names) {
  std::error_code error;
  fs::directory_iterator it(PeersFolder(), error);
  if (error) return false;
  for (const fs::directory_entry& entry : it) {
    std::error_code ignored;
    if (entry.is_regular_file(ignored)) names.push_back(CString::FromUtf8(entry.path().filename().string()));
  }
  return true;
}

bool PppdDialupBackend::ListConnections(std::vector<ActiveDialup>& connections) {
  ForgetEnded();
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const auto& [handle, link] : m_links)
    if (!link->ended) connections.push_back({handle, link->entry});
  return true;
}

std::shared_ptr<PppdDialupBackend::Link> PppdDialupBackend::Find(int handle) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_links.find(handle);
  return it == m_links.end() ? nullptr : it->second;
}

void PppdDialupBackend::ForgetEnded() {
  std::vector<std::shared_ptr<Link>> ended;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_links.begin(); it != m_links.end();) {
      if (it->second->ended) {
        ended.push_back(it->second);
        it = m_links.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (const auto& link : ended) {
    if (link->reader.joinable()) link->reader.join();
    ::close(link->pidfd);
    ::close(link->output);
  }
}

bool PppdDialupBackend::GetState(int handle, int& state) {
  ForgetEnded();
  const auto link = Find(handle);
  if (!link) return false;
  state = link->state;
  return true;
}

int PppdDialupBackend::Dial(const DialParams& params, HWND notify, int& handle) {
  handle = 0;
  ForgetEnded();
  // The entry as the phone book names it: a plain file of the peers folder.
  const std::string folder = PeersFolder();
  CString entry;
  std::vector<CString> names;
  if (IsPlainEntryName(params.entryName) && ListEntries(names))
    for (const CString& name : names)
      if (name.CompareNoCase(params.entryName) == 0) entry = name;
  if (entry.IsEmpty()) return kDialupUnavailable;

  CString user = params.userName;
  if (!params.domain.IsEmpty()) user = params.domain + u"\\" + params.userName;
  std::string quotedUser, quotedPassword;
  if (!QuoteOption(user, quotedUser) || !QuoteOption(params.password, quotedPassword)) return kDialBadParameters;
  const std::string runtime = RuntimeFolder();
  if (runtime.empty()) return kDialBadParameters;
  File options;
  if (!CreateTemporaryFile(fs::path(runtime) / "dial-options", options, File::kWrite, 0600)) return kDialBadParameters;
  const fs::path optionsPath = options.Path();
  const std::string text = "user " + quotedUser + "\npassword " + quotedPassword + "\n";
  const bool written = options.Write(text) && options.SyncData() && options.Close();
  if (!written) {
    std::error_code ignored;
    fs::remove(optionsPath, ignored);
    return kDialBadParameters;
  }

  std::vector<std::string> arguments{m_program};
  if (folder == kDefaultPeersFolder) {
    arguments.insert(arguments.end(), {"call", entry.ToUtf8()});
  } else {
    arguments.insert(arguments.end(), {"file", (fs::path(folder) / entry.ToUtf8()).string()});
  }
  arguments.insert(arguments.end(), {"nodetach", "file", optionsPath.string()});
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) {
    std::error_code ignored;
    fs::remove(optionsPath, ignored);
    return kDialBadParameters;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], 2);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, m_program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  const int pidfd = spawned == 0 ? OpenPidfd(pid) : -1;
  if (pidfd < 0) {
    if (spawned == 0) {
      ::kill(pid, SIGKILL);  // our own child, not reaped yet: its number is still its own
      ::waitpid(pid, nullptr, 0);
    }
    ::close(pipe[0]);
    std::error_code ignored;
    fs::remove(optionsPath, ignored);
    return kDialupUnavailable;
  }

  auto link = std::make_shared<Link>();
  link->entry = entry;
  link->pid = pid;
  link->pidfd = pidfd;
  link->output = pipe[0];
  link->notify = notify;
  link->options = optionsPath;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    handle = m_nextHandle++;
    m_links[handle] = link;
  }
  link->Post(kDialOpeningPort, 0);
  Link* raw = link.get();
  link->reader = std::thread([raw] { raw->Read(); });
  if (notify != nullptr) return 0;
  // Without a window the dial ends here: connected, or pppd gave up.
  while (!link->connected && !link->ended) Sleep(kSynchronousPollMs);
  return link->connected ? 0 : link->error.load();
}

bool PppdDialupBackend::HangUp(int handle) {
  const auto link = Find(handle);
  if (!link) return false;
  return SignalPidfd(link->pidfd, SIGTERM) || link->ended;
}

void PppdDialupBackend::ForceEnd(int handle) {
  std::shared_ptr<Link> link;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_links.find(handle);
    if (it == m_links.end()) return;
    link = it->second;
    m_links.erase(it);
  }
  // The pidfd names pppd alone, even if it has ended and its number was given to another.
  SignalPidfd(link->pidfd, SIGKILL);
  if (link->reader.joinable()) link->reader.join();
  link->RemoveOptions();
  ::close(link->pidfd);
  ::close(link->output);
}

}  // namespace marvek::comms
