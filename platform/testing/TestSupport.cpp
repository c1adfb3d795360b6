#include "platform/testing/TestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace marvek::testing {

namespace fs = std::filesystem;

fs::path& TempDirStorage() {
  static fs::path dir;
  return dir;
}

const fs::path& TempDir() {
  return TempDirStorage();
}

fs::path MakeTempSubdir(const std::string& name) {
  fs::path dir = TempDir() / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

fs::path SourceDir() { return fs::path(MARVEK_SOURCE_DIR); }
fs::path BinaryDir() { return fs::path(MARVEK_BINARY_DIR); }

fs::path TestDataDir() {
  std::error_code ec;
  if (const char* env = std::getenv("MARVEK_TESTDATA"); env != nullptr && *env != '\0')
    return fs::is_directory(env, ec) ? fs::path(env) : fs::path();
  // The shared folder lies beside the checkout; from a worktree it is further up.
  for (fs::path dir = SourceDir().parent_path(); !dir.empty(); dir = dir.parent_path()) {
    const fs::path candidate = dir / "shared" / "testdata";
    if (fs::is_directory(candidate, ec)) return candidate;
    if (dir == dir.root_path()) break;
  }
  return fs::path();
}

namespace {
bool SwitchedOn(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && std::string(value) == "1";
}
}  // namespace

bool PeersRequired() { return SwitchedOn("MARVEK_REQUIRE_PEERS"); }
bool TestDataRequired() { return SwitchedOn("MARVEK_REQUIRE_TESTDATA"); }

std::string FindProgram(const std::string& program) {
  const char* path = std::getenv("PATH");
  const std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string dir = dirs.substr(start, end - start);
    const std::string candidate = dir + "/" + program;
    if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return std::string();
}

bool HavePythonModule(const std::string& module) {
  if (::access("/usr/bin/python3", X_OK) != 0) return false;
  if (module.empty()) return true;
  const std::string command = "/usr/bin/python3 -c 'import " + module + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

fs::path WriteFile(const fs::path& path, const std::string& bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write test file " + path.string());
  return path;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string RunCommand(const std::string& command, int& status) {
  status = -1;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return std::string();
  std::string output;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  status = ::pclose(pipe);
  return output;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments) {
  int in[2], out[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::vector<std::string> texts{program};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& t : texts) argv.push_back(t.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) m_pid = pid;
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  m_in = in[1];
  m_out = out[0];
}

ChildProcess::~ChildProcess() {
  if (m_in >= 0) ::close(m_in);
  if (m_pid > 0) {
    ::kill(m_pid, SIGKILL);
    Wait();
  }
  if (m_out >= 0) ::close(m_out);
}

std::string ChildProcess::ReadLine() {
  std::string line;
  char c;
  pollfd fd{m_out, POLLIN, 0};
  while (::poll(&fd, 1, 20000) == 1 && ::read(m_out, &c, 1) == 1) {
    if (c == '\n') return line;
    line.push_back(c);
  }
  return line;
}

bool ChildProcess::Send(const std::string& line) {
  const std::string text = line + "\n";
  return m_in >= 0 && ::write(m_in, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

int ChildProcess::Finish() {
  if (m_in >= 0) ::close(m_in);
  m_in = -1;
  return Wait();
}

void ChildProcess::Kill() {
  if (m_pid > 0) ::kill(m_pid, SIGKILL);
  Wait();
}

int ChildProcess::Wait() {
  if (m_pid <= 0) return -1;
  int status = 0;
  ::waitpid(m_pid, &status, 0);
  m_pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace marvek::testing
