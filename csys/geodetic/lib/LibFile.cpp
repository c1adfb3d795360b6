// The library's file access: names with "\" or "/" separators, looked up ignoring case.

#include <dirent.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>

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
  if (!file || bytes <= 0) return nullptr;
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
