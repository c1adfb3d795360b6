// The layers of the source tree: every quoted include in platform/, outside/, common/, csys/, libs/,
// app/, components/ and tools/ names a folder that the including folder may use. The table below is the rule; a new
// folder that needs another layer changes the table, and docs/ARCHITECTURE.md with it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/testing/TestSupport.h"

namespace {

// What a folder may include besides itself, by folder prefix; the longest matching prefix holds.
struct Layer {
  std::string_view folder;
  std::vector<std::string_view> mayUse;
};

// The folders of the field program, top down: one layer each, every one using only those after it
// (docs/ARCHITECTURE.md lists them in the same order).
constexpr std::string_view kAppLayers[] = {
    "app/program",
    "app/comms",
    "app/compute",
    "app/roadstake",
    "app/road",
    "app/stakeout",
    "app/fieldwork",
    "app/totalstation",
    "app/exports",
    "app/sitewizards",
    "app/gnss",
    "app/coordsys",
    "app/modes",
    "app/surfaces",
    "app/geometry",
    "app/view",
    "app/shell",
    "app/dialogs",
    "app/ui",
    "app/formats",
    "app/sitedata",
    "app/segments",
    "app/foundation",
};

std::vector<Layer> MakeLayers() {
  std::vector<Layer> layers = {
      {"platform/core", {}},
      {"platform/com", {"platform/core"}},
      {"platform/ui", {"platform/core"}},
      {"platform/control", {"platform/core", "platform/com", "platform/ui"}},
      {"platform/testing", {"platform/core", "platform/ui"}},
      {"outside", {"platform/core", "platform/com", "platform/ui"}},
      {"outside/sarnic", {"platform/core", "platform/com", "platform/ui", "outside/ternix"}},
      {"outside/designengine", {"platform/core", "platform/com", "platform/ui", "outside/sarnic", "outside/ternix"}},
      {"outside/csdb", {"platform/core", "platform/com", "platform/ui", "csys/geodetic"}},
      {"outside/transformer", {"platform/core", "platform/com", "platform/ui", "csys/geodetic", "outside/csdb"}},
      // The grid component; its tests load a generated shift grid in the transformer.
      {"outside/grids", {"platform/core", "platform/com", "platform/ui", "csys/geodetic", "outside/csdb",
                         "outside/transformer/Transformer.h"}},
      {"common", {"platform/core"}},
      {"csys", {"platform/core", "platform/com", "common", "csys"}},
      // The database core reaches the database component through its interface header and
      // shares the window system's clipboard and messages with the editor.
      {"csys/database", {"platform/core", "platform/com", "platform/ui", "common", "csys", "outside/csdb/CsdbInterfaces.h"}},
      // The editor's windows and records: the window system, the database core and, of the outside
      // components, only their interface headers (and, for its tests, the database component's
      // record makers).
      {"csys/editor", {"platform/core", "platform/com", "platform/ui", "common", "csys", "outside/csdb/CsdbInterfaces.h",
                       "outside/transformer/Transformer.h", "outside/csdb/tests/RecordTestSupport.h",
                       "outside/grids/GridInterfaces.h"}},
      // The selection server: the database core and the editor's sheets in a library of its own.
      {"csys/selserver", {"platform/core", "platform/com", "platform/ui", "common", "csys"}},
      {"libs", {"platform/core", "platform/ui", "outside", "common"}},
      // The operating system's Bluetooth layer is shared by the two instrument libraries.
      // The web file-service client needs nothing but the platform core (and libcurl).
      {"libs/cloudlink", {"platform/core"}},
      {"libs/roverlink", {"platform/core", "platform/ui", "outside", "common", "libs/bluetooth"}},
      {"libs/stationlink", {"platform/core", "platform/ui", "outside", "common", "libs/bluetooth"}},
      // The receiver simulator speaks the protocols from its own encoders, beside the library.
      {"libs/roverlink/sim", {"platform/core"}},
      // The stand-alone components and the diagnostics tool sit beside the libraries.
      {"components", {"platform/core", "platform/com", "platform/ui", "platform/control", "common"}},
      {"tools", {"platform/core", "platform/com", "platform/ui", "common"}},
  };
  // Each folder of the field program may use the folders after it in kAppLayers.
  std::vector<std::string_view> below = {"platform", "outside", "common", "csys", "libs"};
  for (auto folder = std::rbegin(kAppLayers); folder != std::rend(kAppLayers); ++folder) {
    layers.push_back({*folder, below});
    below.push_back(*folder);
  }
  return layers;
}

const std::vector<Layer>& Layers() {
  static const std::vector<Layer> layers = MakeLayers();
  return layers;
}

// The headers through which the field program uses a stand-alone library.
// The receiver library's record header holds the records its interface hands over whole.
constexpr std::string_view kLibraryInterfaces[] = {"libs/cloudlink/export/Cloudlink.h", "libs/metrica/Metrica.h",
                                                   "libs/roverlink/export/Roverlink.h",
                                                   "libs/roverlink/RtkRecords.h",
                                                   "libs/stationlink/export/Stationlink.h"};

constexpr std::string_view kTopFolders[] = {"platform", "outside", "common", "csys",
                                           "libs",     "app",     "components", "tools"};

bool StartsWithFolder(std::string_view path, std::string_view folder) {
  return path.substr(0, folder.size()) == folder && (path.size() == folder.size() || path[folder.size()] == '/');
}

bool IsTopFolder(std::string_view path) {
  for (std::string_view top : kTopFolders)
    if (StartsWithFolder(path, top)) return true;
  return false;
}

// Whether `used` lets a file include `include`.
bool Covers(std::string_view used, std::string_view include) { return StartsWithFolder(include, used); }

// The folder a path belongs to as a unit: "common", or the first two components ("libs/roverlink",
// "app/view").
std::string_view UnitOf(std::string_view path) {
  if (StartsWithFolder(path, "common")) return "common";
  const std::size_t first = path.find('/');
  if (first == std::string_view::npos) return path;
  const std::size_t second = path.find('/', first + 1);
  return second == std::string_view::npos ? path : path.substr(0, second);
}

bool InTestFolder(std::string_view path) {
  return path.substr(0, 6) == "tests/" || path.find("/tests/") != std::string_view::npos;
}

// Why `file` (relative to the source folder) may not include `include`; nothing when it may.
// An include starting with "./" or "../" is taken relative to the file's folder; includes outside
// the project's folders (system and generated headers) are not judged.
std::optional<std::string> Violation(std::string_view file, std::string_view written) {
  std::string include(written);
  if (include.rfind("../", 0) == 0 || include.rfind("./", 0) == 0)
    include = (std::filesystem::path(file).parent_path() / include).lexically_normal().generic_string();
  if (!IsTopFolder(include)) return std::nullopt;
  const std::string why = std::string(file) + " includes " + include;
  if (StartsWithFolder(include, "platform/testing")) {
    if (InTestFolder(file) || StartsWithFolder(file, "platform/testing")) return std::nullopt;
    return why + ": only tests use the test support";
  }
  if (UnitOf(file) == UnitOf(include)) return std::nullopt;
  const Layer* layer = nullptr;
  for (const Layer& candidate : Layers())
    if (StartsWithFolder(file, candidate.folder) && (!layer || candidate.folder.size() > layer->folder.size()))
      layer = &candidate;
  if (!layer) return why + ": the folder has no place in the layers";
  bool allowed = false;
  for (std::string_view used : layer->mayUse) allowed = allowed || Covers(used, include);
  if (!allowed) return why + ": " + std::string(layer->folder) + " sits below it";
  if (StartsWithFolder(file, "app") && StartsWithFolder(include, "libs")) {
    for (std::string_view header : kLibraryInterfaces)
      if (include == header) return std::nullopt;
    // Tests of the field program may drive a library's peers: its simulators and its test support.
    if (InTestFolder(file) && (InTestFolder(include) || include.find("/sim/") != std::string::npos)) return std::nullopt;
    return why + ": the field program uses a library only through its interface header";
  }
  return std::nullopt;
}

// The quoted includes of one file, as written.
std::vector<std::string> QuotedIncludes(const std::filesystem::path& root, const std::string& relative) {
  std::vector<std::string> includes;
  std::ifstream in(root / relative);
  for (std::string line; std::getline(in, line);) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') continue;
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) continue;
    const std::size_t open = line.find('"', i + 7);
    const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    if (close == std::string::npos) continue;
    includes.push_back(line.substr(open + 1, close - open - 1));
  }
  return includes;
}

bool IsSourceFile(const std::filesystem::path& path) {
  static const std::string_view kExtensions[] = {".h", ".hpp", ".cpp", ".cc", ".c", ".inc", ".y", ".l"};
  const std::string extension = path.extension().string();
  for (std::string_view e : kExtensions)
    if (extension == e) return true;
  return false;
}

TEST(Layering, RulesOfTheTable) {
  struct Case {
    const char* file;
    const char* include;
    bool allowed;
  };
  const Case cases[] = {
      {"libs/roverlink/Connection.h", "common/values/RefCount.h", true},
      {"libs/roverlink/Connection.h", "app/foundation/values/Angles.h", false},
      {"libs/roverlink/tests/ConnectionTest.cpp", "app/foundation/values/Angles.h", false},
      {"app/gnss/tests/ReceiverAntennaTest.cpp", "libs/roverlink/tests/PtyReceiver.h", true},
      {"app/gnss/GnssState.cpp", "libs/roverlink/tests/PtyReceiver.h", false},
      {"app/gnss/tests/ReceiverAntennaTest.cpp", "libs/roverlink/Connection.h", false},
      {"app/gnss/GnssState.cpp", "app/coordsys/ProjectionEngine.h", true},
      {"app/coordsys/ProjectionEngine.cpp", "app/gnss/GnssState.h", false},
      {"libs/roverlink/Connection.h", "libs/roverlink/StreamBuffer.h", true},
      {"libs/metrica/Metrica.h", "libs/roverlink/Connection.h", false},
      {"libs/stationlink/TsBluetooth.cpp", "libs/bluetooth/BluetoothSystem.h", true},
      {"libs/metrica/Metrica.cpp", "libs/bluetooth/BluetoothSystem.h", false},
      {"libs/bluetooth/BluetoothSystem.cpp", "libs/roverlink/Connection.h", false},
      {"libs/roverlink/Antennas.cpp", "../../app/foundation/settings/SiteLists.h", false},
      {"csys/geodetic/lib/GeodeticLib.cpp", "app/sitedata/records/PointRecord.h", false},
      {"csys/editor/Main.cpp", "csys/geodetic/lib/GeodeticLib.h", true},
      {"common/files/IniFile.cpp", "platform/core/files/File.h", true},
      {"common/files/IniFile.cpp", "platform/ui/Window.h", false},
      {"common/values/RtkPosition.h", "libs/roverlink/RtkRecords.h", false},
      {"platform/core/files/File.cpp", "common/files/IniFile.h", false},
      {"platform/core/files/File.cpp", "platform/ui/Window.h", false},
      {"platform/ui/Window.cpp", "platform/core/CString.h", true},
      {"platform/control/ConnectionPoints.cpp", "platform/com/ComObject.h", true},
      {"platform/control/PropertyMap.cpp", "platform/ui/Window.h", true},
      {"platform/com/Dispatch.cpp", "platform/control/ConnectionPoints.h", false},
      {"platform/ui/Window.cpp", "platform/control/ConnectionPoints.h", false},
      {"platform/core/files/File.cpp", "platform/testing/TestSupport.h", false},
      {"platform/core/files/tests/FileTest.cpp", "platform/testing/TestSupport.h", true},
      {"app/foundation/values/MeasuredPosition.h", "common/values/RtkPosition.h", true},
      {"app/foundation/values/Angles.cpp", "app/sitedata/records/PointRecord.h", false},
      {"app/sitedata/records/PointRecord.cpp", "app/segments/Segment.h", true},
      {"app/sitedata/records/PointRecord.cpp", "app/geometry/alignment/Alignment.h", false},
      {"app/segments/Segment.cpp", "app/geometry/alignment/Alignment.h", false},
      {"app/segments/Segment.cpp", "app/sitedata/records/PointRecord.h", false},
      {"app/geometry/alignment/Alignment.cpp", "app/segments/Segment.h", true},
      {"app/sitewizards/NewSite.cpp", "app/shell/settings/FormatSettings.h", true},
      {"app/sitewizards/DesignPreview.cpp", "app/modes/map/MapDlg.h", true},
      {"app/sitedata/NewSite.cpp", "app/sitewizards/NewSite.h", false},
      {"app/modes/map/MapDlg.cpp", "app/sitewizards/DesignPreview.h", false},
      {"app/geometry/alignment/Alignment.cpp", "app/view/MapObjects.h", true},
      {"app/geometry/alignment/Alignment.cpp", "app/modes/Layers.h", false},
      {"app/view/MapObjects.cpp", "app/geometry/alignment/Alignment.h", false},
      {"app/view/MapObjects.cpp", "app/modes/Layers.h", false},
      {"app/modes/Layers.cpp", "app/geometry/alignment/Alignment.h", true},
      {"app/geometry/Polyline.cpp", "app/formats/dxf/DxfModel.h", true},
      {"app/surfaces/DesignSurfaces.cpp", "app/geometry/surface/CutFill.h", true},
      {"app/surfaces/DesignSurfaces.cpp", "app/sitedata/document/FieldDocument.h", true},
      {"app/surfaces/DesignSurfaces.cpp", "app/modes/map/GlobalMap.h", false},
      {"app/sitedata/document/FieldDocument.cpp", "app/surfaces/DesignSurfaces.h", false},
      {"app/geometry/surface/CutFill.cpp", "app/surfaces/DesignSurfaces.h", false},
      {"app/formats/dxf/DxfReader.cpp", "app/surfaces/DesignSurfaces.h", false},
      {"app/modes/map/GlobalMap.cpp", "app/surfaces/DesignSurfaces.h", true},
      {"app/shell/Main.cpp", "app/formats/dxf/DxfModel.h", true},
      {"app/gnss/Receiver.cpp", "libs/roverlink/export/Roverlink.h", true},
      {"app/gnss/Receiver.cpp", "libs/roverlink/Connection.h", false},
      {"app/ui/Dialog.cpp", "outside/ternix/Ternix.h", true},
      {"app/ui/Dialog.cpp", "NumberParser.hpp", true},
      {"app/program/ProgramServices.cpp", "app/exports/ExportMenus.h", true},
      {"app/program/ProgramServices.cpp", "app/coordsys/engine/HdwProjection.h", true},
      {"app/program/ProgramServices.cpp", "libs/roverlink/Connection.h", false},
      {"app/shell/startup/Startup.cpp", "app/program/ProgramServices.h", false},
      {"app/gnss/GnssState.cpp", "app/program/ProgramServices.h", false},
      {"app/totalstation/TsManager.cpp", "app/gnss/AutoDetect.h", true},
      {"app/gnss/GnssState.cpp", "app/totalstation/TsManager.h", false},
      {"app/totalstation/TsLibrary.cpp", "libs/stationlink/export/Stationlink.h", true},
      {"app/totalstation/TsLibrary.cpp", "libs/stationlink/TsConnection.h", false},
      {"app/totalstation/tests/TsLibraryTest.cpp", "libs/stationlink/tests/PtyInstrument.h", true},
      {"app/totalstation/TsManager.cpp", "app/program/ProgramServices.h", false},
      {"app/comms/email/Email.cpp", "app/totalstation/TsManager.h", true},
      {"app/comms/email/Email.cpp", "app/exports/ExportMenus.h", true},
      {"app/comms/email/Email.cpp", "app/program/ProgramServices.h", false},
      {"app/gnss/GnssState.cpp", "app/comms/email/Email.h", false},
      {"app/totalstation/TsManager.cpp", "app/comms/email/Email.h", false},
      {"app/shell/startup/Startup.cpp", "app/comms/email/Email.h", false},
      {"app/program/ProgramServices.cpp", "app/comms/email/Email.h", true},
      {"app/fieldwork/FieldWorkValues.cpp", "app/totalstation/TsManager.h", true},
      {"csys/editor/sheets/KartdbPropertySheet.cpp", "csys/database/KartdbDocument.h", true},
      {"csys/editor/sheets/KartdbPropertySheet.cpp", "outside/csdb/CsdbInterfaces.h", true},
      {"csys/editor/sheets/KartdbPropertySheet.cpp", "outside/csdb/Server.h", false},
      {"csys/editor/records/KartdbListCtrl.cpp", "app/ui/dialogs/MessageBox.h", false},
      {"app/fieldwork/SelectionToolbar.cpp", "app/dialogs/SiteDlg.h", true},
      {"app/totalstation/TsManager.cpp", "app/fieldwork/FieldWorkValues.h", false},
      {"app/fieldwork/FieldWorkValues.cpp", "app/stakeout/StakeoutMode.h", false},
      {"app/fieldwork/FieldWorkValues.cpp", "app/comms/email/Email.h", false},
      {"app/fieldwork/FieldWorkValues.cpp", "app/program/ProgramServices.h", false},
      {"app/shell/startup/Startup.cpp", "app/exports/ExportMenus.h", false},
      {"app/shell/frame/MainFrame.cpp", "app/dialogs/SiteDlg.h", true},
      {"app/shell/about/AboutDlg.cpp", "app/dialogs/DxfOutputDlg.h", true},
      {"app/shell/menus/Menus.cpp", "app/ui/dialogs/MessageBox.h", true},
      {"app/shell/menus/Menus.cpp", "app/modes/map/GlobalMap.h", false},
      {"app/shell/menus/Menus.cpp", "app/view/MapObjects.h", false},
      {"app/shell/startup/Startup.cpp", "app/geometry/alignment/Alignment.h", false},
      {"app/shell/startup/Startup.cpp", "app/coordsys/engine/HdwProjection.h", false},
      {"app/shell/tests/StartupTest.cpp", "app/gnss/GnssState.h", false},
      {"app/shell/startup/Startup.cpp", "app/sitewizards/NewSite.h", false},
      {"app/shell/startup/Startup.cpp", "app/surfaces/DesignSurfaces.h", false},
      {"components/quantix/Quantix.cpp", "platform/core/CString.h", true},
      {"components/quantix/Quantix.cpp", "app/foundation/values/Angles.h", false},
      {"components/quantix/Quantix.cpp", "outside/ternix/Ternix.h", false},
      {"tools/healthlog/Main.cpp", "common/files/IniFile.h", true},
      {"tools/healthlog/Main.cpp", "app/shell/startup/Startup.h", false},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> violation = Violation(c.file, c.include);
    EXPECT_EQ(!violation.has_value(), c.allowed) << c.file << " -> " << c.include << ": " << violation.value_or("");
  }
}

TEST(Layering, TheSourceTreeKeepsItsLayers) {
  const std::filesystem::path root = marvek::testing::SourceDir();
  std::size_t files = 0;
  std::vector<std::string> violations;
  for (std::string_view top : kTopFolders) {
    if (!std::filesystem::is_directory(root / top)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / top)) {
      if (!entry.is_regular_file() || !IsSourceFile(entry.path())) continue;
      const std::string relative = entry.path().lexically_relative(root).generic_string();
      ++files;
      for (const std::string& include : QuotedIncludes(root, relative))
        if (std::optional<std::string> violation = Violation(relative, include)) violations.push_back(*violation);
    }
  }
  EXPECT_GT(files, 0u) << "no source files under " << root;
  std::string report;
  for (const std::string& v : violations) report += v + "\n";
  EXPECT_TRUE(violations.empty()) << report;
}

// Every folder directly under app/ is one layer of the table, and docs/ARCHITECTURE.md draws them
// in the table's order.
TEST(Layering, EachFolderOfTheFieldProgramIsOneLayerInTheMapsOrder) {
  const std::filesystem::path root = marvek::testing::SourceDir();
  std::vector<std::string> folders;
  for (const auto& entry : std::filesystem::directory_iterator(root / "app"))
    if (entry.is_directory()) folders.push_back("app/" + entry.path().filename().string());
  std::sort(folders.begin(), folders.end());
  std::vector<std::string> layers(std::begin(kAppLayers), std::end(kAppLayers));
  std::vector<std::string> sorted = layers;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(folders, sorted);

  // The picture's rows: "   <folder> ..... what it holds", between the app/ heading and the rule.
  std::ifstream map(root / "docs/ARCHITECTURE.md");
  ASSERT_TRUE(map) << "docs/ARCHITECTURE.md";
  std::vector<std::string> drawn;
  bool inApp = false;
  for (std::string line; std::getline(map, line);) {
    if (line.rfind(" app/ ", 0) == 0) inApp = true;
    else if (inApp && line.rfind(" ---", 0) == 0) break;
    else if (inApp && line.rfind("   ", 0) == 0 && line.size() > 3 && line[3] != ' ')
      drawn.push_back("app/" + line.substr(3, line.find(' ', 3) - 3));
  }
  EXPECT_EQ(drawn, layers);
}

}  // namespace
