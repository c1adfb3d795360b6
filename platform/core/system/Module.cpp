#include "platform/core/system/Module.h"

#include <dlfcn.h>
#include <fnmatch.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <system_error>

#ifndef MARVEK_FILE_VERSION_TEXT
#error "the build gives MARVEK_FILE_VERSION_TEXT"
#endif

namespace marvek {

namespace fs = std::filesystem;

namespace {

constexpr char kVersionSymbol[] = "MarvekFileVersion";

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && Lower(text.substr(text.size() - suffix.size())) == suffix;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && Lower(text.substr(0, prefix.size())) == prefix;
}

std::string ProgramFolder() {
  char buffer[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return ".";
  return fs::path(std::string(buffer, static_cast<std::size_t>(length))).parent_path().string();
}

std::string LoadedPath(void* handle) {
  link_map* map = nullptr;
  if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr) return map->l_name;
  return {};
}

}  // namespace

std::string LinuxModuleName(std::string_view name) {
  std::string text(name);
  std::replace(text.begin(), text.end(), '\\', '/');
  const std::size_t slash = text.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? text : text.substr(slash + 1);
  if (!EndsWithNoCase(file, ".dll")) return text;
  const std::string base = file.substr(0, file.size() - 4);
  if (StartsWithNoCase(base, "mrve_")) return folder + base + ".so";
  return folder + "lib" + Lower(base) + ".so";
}

const char* ProgramFileVersion() { return MARVEK_FILE_VERSION_TEXT; }

Module::~Module() { Free(); }

Module::Module(Module&& other) noexcept : m_handle(other.m_handle), m_path(std::move(other.m_path)) {
  other.m_handle = nullptr;
  other.m_path.clear();
}

Module& Module::operator=(Module&& other) noexcept {
  if (this != &other) {
    Free();
    m_handle = other.m_handle;
    m_path = std::move(other.m_path);
    other.m_handle = nullptr;
    other.m_path.clear();
  }
  return *this;
}

Module Module::Load(std::string_view name, std::string_view folder, std::string* error) {
  Module module;
  const std::string file = LinuxModuleName(name);
  if (file.empty()) {
    if (error) *error = "no library name";
    return module;
  }
  std::string message;
  std::vector<std::string> tries;
  if (file.find('/') != std::string::npos) {
    tries.push_back(file);
  } else {
    tries.push_back((fs::path(folder.empty() ? ProgramFolder() : std::string(folder)) / file).string());
    tries.push_back(file);  // the system's search
  }
  for (const std::string& attempt : tries) {
    if (attempt.find('/') != std::string::npos) {
      std::error_code ec;
      if (!fs::exists(attempt, ec)) {
        message = attempt + ": no such file";
        continue;
      }
    }
    void* handle = ::dlopen(attempt.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle != nullptr) {
      module.m_handle = handle;
      module.m_path = LoadedPath(handle);
      if (module.m_path.empty()) module.m_path = attempt;
      return module;
    }
    const char* text = ::dlerror();
    message = text ? text : attempt + ": cannot be loaded";
  }
  if (error) *error = message;
  return module;
}

void* Module::Symbol(const char* name) const {
  if (m_handle == nullptr || name == nullptr) return nullptr;
  return ::dlsym(m_handle, name);
}

std::optional<std::string> Module::FileVersion() const {
  const void* symbol = Symbol(kVersionSymbol);
  if (symbol == nullptr) return std::nullopt;
  // dlsym also searches the libraries this one depends on: take only the library's own entry.
  Dl_info info{};
  if (::dladdr(symbol, &info) == 0 || info.dli_fname == nullptr) return std::nullopt;
  std::error_code ec;
  if (!fs::equivalent(info.dli_fname, m_path, ec)) return std::nullopt;
  return std::string(static_cast<const char*>(symbol));
}

void Module::Free() {
  if (m_handle != nullptr) ::dlclose(m_handle);
  m_handle = nullptr;
  m_path.clear();
}

std::vector<std::string> FindModules(const std::string& folder, std::string_view pattern) {
  const std::string filePattern = LinuxModuleName(pattern);
  std::vector<std::string> found;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (::fnmatch(filePattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0 && it->is_regular_file(ec))
      found.push_back(it->path().string());
  }
  std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
    const std::string la = Lower(a), lb = Lower(b);
    return la != lb ? la < lb : a < b;
  });
  return found;
}

}  // namespace marvek
