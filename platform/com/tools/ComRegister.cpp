// The registration tool: runs the registration entry of in-process server libraries, and records
// installed programs as an installation does.
//
//   ComRegister [-u] library.so... [--program PROGRAM...]
//   ComRegister --list LIST library.so... [--program PROGRAM...]
//
// Registers each library (DllRegisterServer), or with -u unregisters it (DllUnregisterServer).
// Each program after --program gets its App Paths entry (its path, and its folder as "Path") and
// its installation folder under "Software\Corvane\<name>" ("Last Full System directory"), both
// in the machine hive. Prints one line per library and program and exits with 0 when every one
// succeeded, 1 otherwise, 2 for a wrong command line.
//
// With --list the same entries are written into the component list LIST instead of the user's
// settings (the build writes bin/components.settings, an installation its own): the set's
// programs read it before the settings store. The registrations are made in a scratch settings
// folder beside LIST, which is removed afterwards.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/com/Activation.h"
#include "platform/core/CString.h"
#include "platform/core/settings/Registry.h"
#include "platform/core/settings/SettingsStore.h"

namespace {

bool SetText(const std::u16string& key, const char16_t* name, const std::u16string& value) {
  HKEY open = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &open, nullptr) !=
      ERROR_SUCCESS)
    return false;
  const LSTATUS written = RegSetValueExW(open, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                         static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
  RegCloseKey(open);
  return written == ERROR_SUCCESS;
}

bool RecordProgram(const char* program) {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::canonical(program, error);
  if (error) return false;
  const std::u16string file = marvek::Utf8ToUtf16(path.string());
  const std::u16string folder = marvek::Utf8ToUtf16(path.parent_path().string() + "/");
  const std::u16string name = marvek::Utf8ToUtf16(path.filename().string());
  return SetText(u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + name, u"", file) &&
         SetText(u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + name, u"Path", folder) &&
         SetText(u"Software\\Corvane\\" + name, u"Last Full System directory", folder);
}

}  // namespace

int main(int argc, char** argv) {
  bool unregister = false;
  const char* list = nullptr;
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "-u") == 0) {
    unregister = true;
    first = 2;
  } else if (argc > 2 && std::strcmp(argv[1], "--list") == 0) {
    list = argv[2];
    first = 3;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: %s [-u] library.so... [--program PROGRAM...]\n       %s --list LIST library.so... [--program PROGRAM...]\n",
                 argv[0], argv[0]);
    return 2;
  }
  // The list's entries are made in a settings folder of their own, with no older list read.
  std::filesystem::path scratch;
  if (list) {
    std::string pattern = std::string(list) + ".scratch-XXXXXX";
    if (!mkdtemp(pattern.data())) {
      std::fprintf(stderr, "%s: cannot make a scratch folder beside it: %s\n", list, std::strerror(errno));
      return 1;
    }
    scratch = pattern;
    setenv("MARVEK_CONFIG_DIR", scratch.c_str(), 1);
    setenv("MARVEK_COMPONENT_LIST", "", 1);
  }
  int failures = 0;
  bool programs = false;
  for (int i = first; i < argc; ++i) {
    if (std::strcmp(argv[i], "--program") == 0) {
      programs = true;
      continue;
    }
    if (programs) {
      if (RecordProgram(argv[i])) {
        std::printf("%s: recorded\n", argv[i]);
      } else {
        ++failures;
        std::printf("%s: cannot be recorded\n", argv[i]);
      }
      continue;
    }
    std::string error;
    const HRESULT hr = marvek::com::RegisterServerLibrary(argv[i], unregister, &error);
    if (SUCCEEDED(hr)) {
      std::printf("%s: %s\n", argv[i], unregister ? "unregistered" : "registered");
    } else {
      ++failures;
      std::printf("%s: failed with 0x%08X%s%s\n", argv[i], static_cast<unsigned>(hr), error.empty() ? "" : ": ",
                  error.c_str());
    }
  }
  if (list) {
    int error = 0;
    if (failures == 0 && !marvek::WriteComponentList(list, &error)) {
      ++failures;
      std::printf("%s: cannot be written: %s\n", list, std::strerror(error));
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
  }
  return failures ? 1 : 0;
}
