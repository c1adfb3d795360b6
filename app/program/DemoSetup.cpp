// The set-up of the field program's demo: makes the demo's data root the program's data root
// (the profile's "DataRoot"), so that the program starts on the demo site without asking for a
// data folder, and gives it an "AllSites.ini" without units when it has none, so that its first
// start is a first run.
//
//   MarvekDemoSetup [DATA_ROOT]
//
// DATA_ROOT defaults to the user's data folder + "Demo Data". Prints the data root (ending with
// "/") on stdout. Exit status: 0 when done, 1 when a folder or file could not be written, 2 for
// bad arguments.

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/shell/folders/DataRoot.h"
#include "platform/core/files/Paths.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: MarvekDemoSetup [DATA_ROOT]\n");
    return 2;
  }
  std::filesystem::path root = argc == 2 ? std::filesystem::path(argv[1]) : marvek::UserDataFolder() / "Demo Data";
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
