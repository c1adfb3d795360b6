#pragma once
// Loading shared libraries by name, as the program names them.
//
// The program names libraries as they are named on its other platform ("cloudlink.dll",
// "MRVE_*.DLL"); LinuxModuleName is the one place that maps such a name to the file that the
// build makes: "name.dll" becomes "libname.so" in lower case, except extension modules
// ("MRVE_*.dll"), which keep their name and get ".so". Names without ".dll" are used as given.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marvek {

std::string LinuxModuleName(std::string_view name);

// The program's own version text ("FileVersion"), "<major>.<minor> Build <patch>".
const char* ProgramFileVersion();

// A loaded shared library; unloaded when the object goes.
class Module {
 public:
  Module() = default;
  ~Module();
  Module(Module&& other) noexcept;
  Module& operator=(Module&& other) noexcept;
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // Loads a library by name (mapped by LinuxModuleName): a name with a folder is loaded from
  // there; a bare name from `folder` when given (the program's folder when empty), else through
  // the system's library search. On failure the module is not loaded and `error` says why.
  static Module Load(std::string_view name, std::string_view folder = {}, std::string* error = nullptr);

  bool IsLoaded() const { return m_handle != nullptr; }
  explicit operator bool() const { return IsLoaded(); }
  // The full path of the loaded file.
  const std::string& path() const { return m_path; }

  // The address of an exported symbol, or null.
  void* Symbol(const char* name) const;
  template <class Function>
  Function Find(const char* name) const {
    return reinterpret_cast<Function>(Symbol(name));
  }

  // The library's own version entry (the exported text "MarvekFileVersion" that the build
  // gives every library of ours); nothing for a library without one.
  std::optional<std::string> FileVersion() const;

  void Free();

 private:
  void* m_handle = nullptr;
  std::string m_path;
};

// The files in `folder` whose names match `pattern` (a program-side name with '*' and '?', mapped
// by LinuxModuleName and compared ignoring case), as full paths sorted ignoring case.
std::vector<std::string> FindModules(const std::string& folder, std::string_view pattern);

}  // namespace marvek
