/*
 * Answers two folder queries from whichever source is installed, and from a built-in one while the
 * source pointer is null.
 */
#include "app/coordsys/database/GeoDataFolders.h"

#include <atomic>

#include "platform/core/files/Paths.h"

namespace marvek::coordsys {

namespace {

class StandInFolders final : public GeoDataFolderSource {
 public:
  CString CommonGeoDataFolder() override {
    return CString((UserDataFolder() / "Corvane" / "Geodata").string() + "/");
  }
  CString GeoDataFolder() override { return CommonGeoDataFolder(); }
};

StandInFolders& StandIn() {
  static StandInFolders folders;
  return folders;
}

// The atomic covers only the pointer. Source() hands out a plain reference, so a source that has
// been replaced must outlive the calls already running on it.
std::atomic<GeoDataFolderSource*> g_source{nullptr};

GeoDataFolderSource& Source() {
  GeoDataFolderSource* source = g_source.load();
  return source ? *source : StandIn();
}

}  // namespace

GeoDataFolderSource::~GeoDataFolderSource() = default;

GeoDataFolderSource* SetGeoDataFolderSource(GeoDataFolderSource* source) { return g_source.exchange(source); }

CString GetCommonGeoDataFolder() { return Source().CommonGeoDataFolder(); }
CString GetGeoDataFolder() { return Source().GeoDataFolder(); }

}  // namespace marvek::coordsys
