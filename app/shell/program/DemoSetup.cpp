// The set-up of the field program's demo: makes the demo's data root the program's data root
// (the profile's "DataRoot") and gives its "AllSites.ini" the metre as distance unit, so that the
// program starts on the demo site without asking for a data folder.
//
//   MarvekDemoSetup [DATA_ROOT]
//
// DATA_ROOT defaults to the user's data folder + "Demo Data". Prints the data root (ending with
// "/") on stdout. Exit status: 0 when done, 1 when a folder or file could not be written, 2 for
// bad arguments.

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/foundation/settings/AllSitesSettings.h"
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
  if (!LoadAllSitesSettings(dataRoot + u"AllSites.ini")) {
    std::fprintf(stderr, "MarvekDemoSetup: cannot open %sAllSites.ini\n", folder.c_str());
    return 1;
  }
  // The unit chosen before stays; a settings file without one gets the metre. Writing the value
  // puts the key in the file, which the next start reads as no first run.
  int& distance = gAllSites.Units.DefaultDistance;
  const bool written = SetSetting(distance, IsFirstStart() ? 0 : distance);
  CloseAllSitesFile();
  if (!written) {
    std::fprintf(stderr, "MarvekDemoSetup: cannot write %sAllSites.ini\n", folder.c_str());
    return 1;
  }
  std::printf("%s\n", folder.c_str());
  return 0;
}
