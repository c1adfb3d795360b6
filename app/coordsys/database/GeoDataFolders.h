#pragma once
// The folders of the geoid and grid files, as the application shell answers them.
//
// The shell owns the data root and with it the GeoData folder of a site's data; until it answers
// here, a stand-in gives the user's data folder + "Corvane/Geodata/" for the common folder and
// the common folder for the GeoData folder (the answer without a data root).

#include "platform/core/CString.h"

namespace marvek::coordsys {

class GeoDataFolderSource {
 public:
  virtual ~GeoDataFolderSource();
  // The folder shared by every data root, with a closing '/'.
  virtual CString CommonGeoDataFolder() = 0;
  // The GeoData folder beside the data root, with a closing '/'; the common one without a root.
  virtual CString GeoDataFolder() = 0;
};

// Installs a source (not owned; null restores the stand-in); returns the one installed before.
GeoDataFolderSource* SetGeoDataFolderSource(GeoDataFolderSource* source);

CString GetCommonGeoDataFolder();
CString GetGeoDataFolder();

}  // namespace marvek::coordsys
