#include "platform/core/system/Module.h"

#include "platform/core/files/Paths.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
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
    tries.push_back(((folder.empty() ? ProgramFolder() : fs::path(folder)) / file).string());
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
  std::vector<std::string> found;
  for (const FolderEntry& entry : ListFolder(folder, LinuxModuleName(pattern), kListFiles))
    found.push_back((fs::path(folder) / entry.name).string());
  return found;
}

}  // namespace marvek
