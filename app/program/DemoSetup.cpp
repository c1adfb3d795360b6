// The set-up of the field program's demo: makes the demo's data root the program's data root
// (the profile's "DataRoot"), so that the program starts on the demo site without asking for a
// data folder, and gives it an "AllSites.ini" without units when it has none, so that its first
// start is a first run.
//
//   MarvekDemoSetup [--serial-port N PATH]... [DATA_ROOT]
//
// DATA_ROOT defaults to the user's data folder + "Demo Data". Each --serial-port maps the port
// "COM<N>" to the device PATH in the user's serial port map (the simulated instruments'
// pseudo-terminals); a PATH of "-" takes the port out of the map. Prints the data root (ending
// with "/") on stdout. Exit status: 0 when done, 1 when a folder or file could not be written,
// 2 for bad arguments.

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/folders/DataRoot.h"
#include "platform/core/CString.h"
#include "platform/core/files/Paths.h"
#include "platform/core/settings/SettingsStore.h"

namespace {

// Maps "COM<port>" to `path` in the user's serial port map, or takes it out for "-".
bool MapSerialPort(const std::string& port, const std::string& path) {
  auto key = marvek::SettingsKey::Open(marvek::SettingsHive::kCurrentUser, u"SOFTWARE\\Marvek\\SerialPorts", true);
  if (!key) return false;
  const std::u16string name = u"COM" + marvek::Utf8ToUtf16(port);
  if (path == "-") return !key->GetString(name) || key->DeleteValue(name);
  return key->SetString(name, marvek::Utf8ToUtf16(path));
}

bool IsPortNumber(const std::string& text) {
  return !text.empty() && text.size() < 6 && text.find_first_not_of("0123456789") == std::string::npos &&
         std::stoi(text) > 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::pair<std::string, std::string>> ports;
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--serial-port" && i + 2 < argc && IsPortNumber(argv[i + 1])) {
      ports.emplace_back(argv[i + 1], argv[i + 2]);
      i += 2;
    } else if (arg.rfind("--", 0) == 0) {
      rest.assign(2, arg);  // an unknown option: a usage error
    } else {
      rest.push_back(arg);
    }
  }
  if (rest.size() > 1) {
    std::fprintf(stderr, "usage: MarvekDemoSetup [--serial-port N PATH]... [DATA_ROOT]\n");
    return 2;
  }
  for (const auto& [port, path] : ports) {
    if (!MapSerialPort(port, path)) {
      std::fprintf(stderr, "MarvekDemoSetup: cannot map COM%s\n", port.c_str());
      return 1;
    }
  }
  std::filesystem::path root = rest.size() == 1 ? std::filesystem::path(rest[0]) : marvek::UserDataFolder() / "Demo Data";
  root = std::filesystem::absolute(root);
  if (!marvek::CreateFolders(root)) {
    std::fprintf(stderr, "MarvekDemoSetup: cannot make %s\n", root.c_str());
    return 1;
  }
  std::string folder = root.string();
  if (folder.back() != '/') folder += '/';
  const CString dataRoot = CString::FromUtf8(folder);
  if (!WriteProfileDataRoot(dataRoot)) {
    std::fprintf(stderr, "MarvekDemoSetup: cannot write the profile\n");
    return 1;
  }
  // A settings file without units: the program's next start is its first run, which asks for
  // them. A file there already is left as it is.
  const std::filesystem::path settings = root / "AllSites.ini";
  if (!marvek::FileExists(settings)) {
    std::FILE* file = std::fopen(settings.c_str(), "wb");
    if (!file || std::fputs("[General]\r\n", file) < 0 || std::fclose(file) != 0) {
      std::fprintf(stderr, "MarvekDemoSetup: cannot write %s\n", settings.c_str());
      return 1;
    }
  }
  std::printf("%s\n", folder.c_str());
  return 0;
}
