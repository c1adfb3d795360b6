/*
 * Gives test programs their folders, small file helpers, program lookups and child processes. The
 * temporary folders hang off one path in a function-local static, which has to be filled before a
 * case asks for one. Copying a program runs ldd through the shell helper and parses the listing to
 * learn which libraries must come along. A child process is driven through two pipes, and its
 * process id doubles as the mark that it still has to be waited for.
 */
#include "platform/testing/TestSupport.h"

#include <algorithm>
#include <cerrno>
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

// The reference is mutable so that the program's main can fill in the path. Until then it is
// empty, and MakeTempSubdir would work relative to the current folder.
fs::path& TempDirStorage() {
  static fs::path dir;
  return dir;
}

const fs::path& TempDir() {
  return TempDirStorage();
}

fs::path MakeTempSubdir(const std::string& name) {
  fs::path dir = TempDir() / name;
  // Clears what an earlier call left under this name: two calls with the same name give the same
  // path, emptied again.
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

fs::path SourceDir() { return fs::path(MARVEK_SOURCE_DIR); }
fs::path BinaryDir() { return fs::path(MARVEK_BINARY_DIR); }

fs::path TestDataDir() {
  std::error_code ec;
  // A non-empty variable decides alone: when it names no folder the result is empty, and the
  // search beside the checkout is not tried.
  if (const char* env = std::getenv("MARVEK_TESTDATA"); env != nullptr && *env != '\0')
    return fs::is_directory(env, ec) ? fs::path(env) : fs::path();
  // The shared folder lies beside the checkout; from a worktree it is further up.
  for (fs::path dir = SourceDir().parent_path(); !dir.empty(); dir = dir.parent_path()) {
    const fs::path candidate = dir / "shared" / "testdata";
    if (fs::is_directory(candidate, ec)) return candidate;
    // The parent of the root is the root itself, so without this the loop would not end when
    // nothing is found.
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
  // The bound includes the size so that the last entry is handled like the others: for "/a:/b"
  // start goes 0, 3, 6 and stops, 6 being past the length 5. Empty entries are passed over.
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

bool OthersCanReach(const fs::path& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  if (ec) return false;
  // Begins at the parent, so the mode of the path itself plays no part. A folder whose status
  // cannot be read counts as out of reach.
  for (fs::path at = absolute.parent_path(); !at.empty(); at = at.parent_path()) {
    const fs::perms perms = fs::status(at, ec).permissions();
    if (ec || (perms & fs::perms::others_exec) == fs::perms::none) return false;
    if (at == at.root_path()) break;
  }
  return true;
}

namespace {

// The libraries that `file` loads from `from` (as the loader resolves them), by name.
std::vector<std::string> LibrariesFrom(const fs::path& file, const fs::path& from) {
  int status = 0;
  const std::string listing = RunCommand("ldd '" + file.string() + "'", status);
  std::vector<std::string> names;
  // The closing slash keeps a neighbour from matching: "/b/build/" is not found in
  // "/b/build2/libx.so".
  const std::string prefix = fs::canonical(from).string() + "/";
  for (size_t at = 0; (at = listing.find(prefix, at)) != std::string::npos;) {
    const size_t end = listing.find_first_of(" \n(", at);
    const fs::path library = fs::path(listing.substr(at, end - at)).lexically_normal();
    names.push_back(library.filename().string());
    at = end;
  }
  return names;
}

}  // namespace

fs::path CopyProgramBeside(const fs::path& program, const fs::path& folder, const std::vector<std::string>& files,
                           std::string* error) {
  const fs::path from = program.parent_path();
  std::vector<std::string> names{program.filename().string()};
  for (const std::string& name : files) names.push_back(name);
  std::error_code ec;
  // The list grows while it is walked, so a library found here is examined in its turn. An index
  // survives the reallocation that push_back may cause, where an iterator would not. Adding only
  // new names lets the loop end even when libraries load each other.
  for (size_t i = 0; i < names.size(); ++i) {
    // Programs and libraries (executable files) bring what they load.
    if ((fs::status(from / names[i], ec).permissions() & fs::perms::owner_exec) == fs::perms::none) continue;
    for (const std::string& library : LibrariesFrom(from / names[i], from)) {
      if (std::find(names.begin(), names.end(), library) == names.end()) names.push_back(library);
    }
  }
  fs::create_directories(folder, ec);
  for (const std::string& name : names) {
    // A link where the folders share a file system, a copy where they do not.
    fs::remove(folder / name, ec);
    // The name is cleared beforehand because making a hard link fails on an existing one, and
    // overwriting an old link in place would write into the file it shares with the program's own
    // folder.
    fs::create_hard_link(from / name, folder / name, ec);
    if (ec && !fs::copy_file(from / name, folder / name, fs::copy_options::overwrite_existing, ec)) {
      if (error != nullptr) *error = "cannot copy " + (from / name).string() + " to " + folder.string() + ": " + ec.message();
      return fs::path();
    }
  }
  return folder / program.filename();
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
  // Close-on-exec keeps the test's pipe ends out of the child. If the child inherited the write
  // end of its own input, it would not see the input end when Finish() closes m_in. The duplicates
  // made on 0 and 1 do not carry the flag, so those stay open.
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
  // The argument pointers are taken only once this vector is complete, since growing it could move
  // the strings. It must outlive the spawn call.
  std::vector<std::string> texts{program};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& t : texts) argv.push_back(t.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  // On failure m_pid stays -1, so Started() is false, while the two pipe ends are still kept for
  // the destructor to close.
  if (::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) m_pid = pid;
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  // The child's ends are closed in this process by now. A write end left open here would keep
  // ReadLine() from seeing the end of the output after the child exits.
  m_in = in[1];
  m_out = out[0];
}

ChildProcess::~ChildProcess() {
  if (m_in >= 0) ::close(m_in);
  // Finish() and Kill() leave m_pid at -1, so a child already waited for is not signalled again;
  // its number could belong to another process by then.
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
  // A signal (a child of another case ending) interrupts the wait, not the line.
  for (;;) {
    // The limit starts anew for each byte, so a line that trickles in may take longer than 20 s
    // altogether.
    const int ready = ::poll(&fd, 1, 20000);
    if (ready < 0 && errno == EINTR) continue;
    // A timeout gives back what has arrived so far, as the end of the output does below, so a last
    // line without a line end is still returned.
    if (ready != 1) return line;
    // Reads single bytes because nothing is buffered between calls: bytes taken beyond the line
    // end would be lost to the next call.
    const ssize_t got = ::read(m_out, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got != 1) return line;
    if (c == '\n') return line;
    line.push_back(c);
  }
}

bool ChildProcess::Send(const std::string& line) {
  const std::string text = line + "\n";
  return m_in >= 0 && ::write(m_in, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

int ChildProcess::Finish() {
  // The input is closed before the wait, since a program that reads to the end of its input exits
  // only then. Setting m_in to -1 makes later Send() calls return false and keeps the destructor
  // from closing a reused descriptor.
  if (m_in >= 0) ::close(m_in);
  m_in = -1;
  return Wait();
}

void ChildProcess::Kill() {
  if (m_pid > 0) ::kill(m_pid, SIGKILL);
  Wait();
}

// Waits at most once for a child: a second call finds m_pid at -1 and returns -1. An exit with
// code 3 gives 3, a death by signal gives -1.
int ChildProcess::Wait() {
  if (m_pid <= 0) return -1;
  int status = 0;
  ::waitpid(m_pid, &status, 0);
  m_pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace marvek::testing
