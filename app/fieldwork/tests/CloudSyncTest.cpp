// The synchronisation's paths: the configuration file beside the data root, and each file's
// remote folder by the geodata folder first, then the data root, then unchanged.

#include "app/fieldwork/CloudSync.h"

#include <gtest/gtest.h>

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/SyncFile.h"
#include "app/shell/folders/DataRoot.h"
#include "app/shell/services/FSApp.h"

namespace marvek::fieldwork::testing {
namespace {

TEST(CloudSync, TheRemoteFolderOfEachKindOfLocalFolder) {
  const CString root = u"/home/op/Corvane Data/", geo = u"/home/op/Corvane GeoData/";
  // Each row names a local folder, the data root and the expected result. In the fourth row the
  // data root "/home/op/" matches as well, yet the geodata folder wins and gives "Geo/x/".
  struct Case {
    const char* what;
    const char16_t* folder;
    const char16_t* name;
    const char16_t* dataRoot;
    const char16_t* remote;
  } const cases[] = {
      {"under the data root", u"/home/op/Corvane Data/Site A/", u"Job.fsj", root, u"Root/Site A/"},
      {"case differs", u"/HOME/op/corvane data/Site A/", u"Job.fsj", root, u"Root/Site A/"},
      {"under the geodata folder", u"/home/op/Corvane GeoData/Geoids/", u"g.bin", root, u"Geo/Geoids/"},
      {"geodata first, though the root would match", u"/home/op/Corvane GeoData/x/", u"a", u"/home/op/", u"Geo/x/"},
      {"under neither", u"C:\\Transfer\\In\\", u"b.dxf", root, u"C:/Transfer/In/"},
      {"empty data root: all under it, nothing left out", u"/tmp/out/", u"c", u"", u"Root//tmp/out/"},
      {"backslashes of the remote text too", u"/home/op/Corvane Data/S\\T/", u"d", root, u"Root/S/T/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SyncFile file(c.name, c.folder);
    // The matching local folder is replaced by its remote one and backslashes become slashes:
    // "/home/op/Corvane Data/Site A/" loses the data root, "Site A/" remains, and behind "Root\"
    // that makes "Root/Site A/".
    EXPECT_EQ(GetSyncFileRemoteFolder(file, u"Root\\", u"Geo\\", c.dataRoot, geo), CString(c.remote));
  }
}

TEST(CloudSync, PathsFollowTheApplicationsDataRoot) {
  // Both the profile's and the published data root are kept, as the case changes the application's
  // data root; they are put back at the end.
  const CString profile = ReadProfileDataRoot(), published = PublishedDataRootFolder();
  {
    // The application lives in this inner block, so it is gone before the old data roots are
    // restored.
    CFSApp app;
    EXPECT_EQ(GetSyncConfigPath(), CString(u"../CorvaneSync/SyncConfig.xml")) << "no data root: relative";
    app.SetDataRootFolder(u"/home/op/Corvane Data/");
    // The ".." stays in the path as text; the result is not normalised.
    EXPECT_EQ(GetSyncConfigPath(), CString(u"/home/op/Corvane Data/../CorvaneSync/SyncConfig.xml"));
    const SyncFile file(u"name\\with.txt", u"/home/op/Corvane Data/Site A/");
    EXPECT_EQ(GetSyncFileRemotePath(file, u"/Team/", u"/Geo/"), CString(u"/Team/Site A/name\\with.txt"))
        << "only the folder part is converted";
    // The geodata folder is asked for after the data root has been set, so both sides of the
    // comparison see the same state.
    const SyncFile geo(u"g.bin", GetGeoDataFolder() + u"Geoids/");
    EXPECT_EQ(GetSyncFileRemotePath(geo, u"/Team/", u"/Geo/"), CString(u"/Geo/Geoids/g.bin"));
  }
  WriteProfileDataRoot(profile);
  PublishDataRootFolder(published);
}

}  // namespace
}  // namespace marvek::fieldwork::testing
