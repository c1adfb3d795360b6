// The library's file access: names with "\" or "/" separators, looked up ignoring case.

#include <dirent.h>
#include <setjmp.h>
#include <signal.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <new>
#include <string>

#include "csys/geodetic/lib/GeodeticLib.h"

struct LibFile {
  std::FILE* file;
};

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The existing path that matches `path` component by component ignoring case, or `path` itself
// when an exact match exists or nothing matches.
std::string ResolveIgnoringCase(const std::string& path) {
  if (path.empty() || Exists(path)) return path;
  std::string resolved = path[0] == '/' ? "/" : "";
  size_t pos = path[0] == '/' ? 1 : 0;
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(pos, slash - pos);
    pos = slash + 1;
    if (part.empty()) continue;
    std::string candidate = resolved + part;
    if (!Exists(candidate)) {
      DIR* dir = ::opendir(resolved.empty() ? "." : resolved.c_str());
      if (!dir) return path;
      bool found = false;
      while (dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, part.c_str()) == 0) {
          candidate = resolved + entry->d_name;
          found = true;
          break;
        }
      }
      ::closedir(dir);
      if (!found) return path;
    }
    resolved = candidate;
    if (slash < path.size()) resolved += '/';
  }
  return resolved;
}

// A read of a file's view in progress on this thread: where a fault in [begin, end) returns to.
struct ViewRead {
  sigjmp_buf resume;
  const uint8_t* begin;
  const uint8_t* end;
};

thread_local ViewRead* t_viewRead = nullptr;
struct sigaction g_previousBusAction;

// A page of a view beyond the end of a file cut short raises SIGBUS. Within a guarded read the
// read is abandoned; any other SIGBUS goes where it went before this handler was installed.
void OnBusError(int signal, siginfo_t* info, void* context) {
  ViewRead* read = t_viewRead;
  const auto* at = static_cast<const uint8_t*>(info->si_addr);
  if (read && info->si_code > 0 && at >= read->begin && at < read->end) {
    t_viewRead = nullptr;
    siglongjmp(read->resume, 1);
  }
  if (g_previousBusAction.sa_flags & SA_SIGINFO) {
    g_previousBusAction.sa_sigaction(signal, info, context);
    return;
  }
  if (g_previousBusAction.sa_handler == SIG_DFL || g_previousBusAction.sa_handler == SIG_IGN) {
    // A fault repeats once the handler returns and then takes the default action; a signal sent
    // by a program is sent again.
    ::sigaction(SIGBUS, &g_previousBusAction, nullptr);
    if (info->si_code <= 0) ::raise(signal);
    return;
  }
  g_previousBusAction.sa_handler(signal);
}

// Installs the handler once per process. It runs with SIGBUS unblocked (SA_NODEFER), so that
// leaving it by siglongjmp without restoring the signal mask (a system call per read) leaves no
// signal blocked.
bool BusHandlerInstalled() {
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGBUS, &action, &g_previousBusAction) == 0;
  }();
  return installed;
}

}  // namespace

LibFile* LibFileOpen(const char* name, const char* mode) {
  if (!name || !mode) return nullptr;
  std::string path(name);
  for (char& c : path)
    if (c == '\\') c = '/';
  std::FILE* f = std::fopen(ResolveIgnoringCase(path).c_str(), mode);
  if (!f) return nullptr;
  auto* file = new (std::nothrow) LibFile{f};
  if (!file) std::fclose(f);
  return file;
}

size_t LibFileRead(void* buffer, size_t size, size_t count, LibFile* file) {
  return file ? std::fread(buffer, size, count, file->file) : 0;
}

int LibFileSeek(LibFile* file, int64_t offset, int origin) {
  return file ? std::fseek(file->file, static_cast<long>(offset), origin) : -1;
}

int LibFileGetc(LibFile* file) { return file ? std::fgetc(file->file) : EOF; }

char* LibFileGets(char* buffer, int size, LibFile* file) {
  return file ? std::fgets(buffer, size, file->file) : nullptr;
}

int LibFileClose(LibFile* file) {
  if (!file) return EOF;
  int r = std::fclose(file->file);
  delete file;
  return r;
}

const uint8_t* LibFileMap(LibFile* file, int64_t bytes) {
  if (!file || bytes <= 0 || !BusHandlerInstalled()) return nullptr;
  void* view = ::mmap(nullptr, static_cast<size_t>(bytes), PROT_READ, MAP_SHARED, ::fileno(file->file), 0);
  return view == MAP_FAILED ? nullptr : static_cast<const uint8_t*>(view);
}

void LibFileUnmap(const uint8_t* view, int64_t bytes) {
  if (view) ::munmap(const_cast<uint8_t*>(view), static_cast<size_t>(bytes));
}

int64_t LibFileSize(LibFile* file) {
  struct stat st;
  if (!file || ::fstat(::fileno(file->file), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool LibFileReadView(const uint8_t* view, int64_t bytes, void (*read)(void*), void* context) {
  ViewRead guard;
  guard.begin = view;
  guard.end = view + bytes;
  if (sigsetjmp(guard.resume, 0) != 0) return false;
  t_viewRead = &guard;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  read(context);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  t_viewRead = nullptr;
  return true;
}
