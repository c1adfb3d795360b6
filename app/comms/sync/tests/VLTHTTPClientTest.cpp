// The web file-service client through the real libcloudlink.so against the tests' own file
// service: nothing sent without the module, the log-in and its server field, a refused file space
// dropping the old one, a folder that exists, a path that does not, the listing's count handed
// back (a folder that grows or shrinks between the count and the list, an entry without a name),
// names read as UTF-8, and the file transfers.

#include "app/comms/sync/VLTHTTPClient.h"

#include <gtest/gtest.h>

#include <vector>

#include "libs/cloudlink/tests/FileService.h"
#include "platform/core/system/Module.h"
#include "platform/testing/TestSupport.h"

namespace {

using cloudlink::testing::FileService;
using marvek::comms::CVLTHTTPClient;

// The space, ampersand, hash and equals sign would break up a query or form text if they were sent
// unescaped, so each accepted log-in covers the escaping too.
const CString kUser = u"alice", kOrganisation = u"Site Works", kPassword = u"pa ss&#=word";

class VLTHTTPClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CLOUDLINK_REQUIRE_SERVICE(service);
    std::string error;
    module = marvek::Module::Load(CLOUDLINK_LIBRARY_PATH, {}, &error);
    ASSERT_TRUE(module.IsLoaded()) << error;
    client = std::make_unique<CVLTHTTPClient>(&module);
    server.Format(u"127.0.0.1:%d", service.Port());
  }
  // Logged in, in the file space "space1" (FS-1).
  void Ready() {
    ASSERT_TRUE(client->Login(server, kUser, kOrganisation, kPassword, true));
    ASSERT_TRUE(client->SelectFileSpace(u"space1", u"siteworks"));
    // Called for its effect: the service hands over the requests logged so far and starts an empty
    // log, so a test counts its own requests alone.
    service.Requests();
  }

  FileService service;
  // Declared ahead of the client, which is handed its address: members are destroyed in reverse
  // order, so the client goes while the module still exists.
  marvek::Module module;
  std::unique_ptr<CVLTHTTPClient> client;
  CString server;
};

TEST_F(VLTHTTPClientTest, WithoutTheModuleNothingIsSent) {
  CVLTHTTPClient none(nullptr);
  EXPECT_FALSE(none.Login(server, kUser, kOrganisation, kPassword, true));
  EXPECT_FALSE(none.SelectFileSpace(u"space1", u"siteworks"));
  int count = 5;
  EXPECT_FALSE(none.CountEntries(u"Quarry", count, false));
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(none.MakeFolder(u"Quarry"));
  EXPECT_FALSE(none.RemoteFolderExists(u"Quarry"));
  EXPECT_FALSE(none.PutFile(u"/tmp/x", u"Quarry", true, nullptr, nullptr));
  EXPECT_FALSE(none.Logoff());
  EXPECT_TRUE(service.Requests().empty());
}

TEST_F(VLTHTTPClientTest, TheLogInAndItsServerField) {
  EXPECT_FALSE(client->Login(CString(std::u16string(64, u'h').c_str()), kUser, kOrganisation, kPassword, false))
      << "a server text the session cannot hold";
  EXPECT_TRUE(service.Requests().empty());
  EXPECT_FALSE(client->Login(server, kUser, kOrganisation, u"wrong", false));
  EXPECT_EQ(CString(client->Result().errorId), CString(u"LoginFailed"));
  EXPECT_TRUE(client->Login(server, kUser, kOrganisation, kPassword, true));
  const auto requests = service.Requests();
  // These are the refused log-in, the accepted one and the noop that follows it because its last
  // argument is true. The 64-character server text adds none, being refused before anything is
  // sent.
  ASSERT_EQ(requests.size(), 3u) << requests.dump();
  EXPECT_NE(requests[2].dump().find("noop"), std::string::npos) << "kept alive";
  EXPECT_FALSE(client->MakeFolder(u"Quarry")) << "no file space yet";
  EXPECT_TRUE(client->Logoff());

  // From the cloud settings: the port goes with the host unless it is 21 or 443.
  ZtVLTSettings settings;
  settings.serverAddress = u"127.0.0.1";
  settings.userName = kUser;
  settings.organization = kOrganisation;
  settings.password = kPassword;
  // These two ports are left out of the server text. The service's own port goes in, which gives
  // the same text that SetUp formatted.
  for (int port : {21, 443}) {
    settings.serverPort = port;
    EXPECT_EQ(marvek::comms::CloudLoginServer(settings), CString(u"127.0.0.1"));
  }
  settings.serverPort = service.Port();
  EXPECT_EQ(marvek::comms::CloudLoginServer(settings), server);
  EXPECT_TRUE(client->Login(settings, false));
}

TEST_F(VLTHTTPClientTest, ARefusedFileSpaceDropsTheOldOne) {
  Ready();
  EXPECT_TRUE(client->HasFileSpace());
  // A failed selection must not leave FS-1 in place, or the calls that follow would create and
  // delete in a file space the caller meant to leave.
  EXPECT_FALSE(client->SelectFileSpace(u"nospace", u"siteworks"));
  EXPECT_FALSE(client->HasFileSpace());
  service.Requests();
  EXPECT_FALSE(client->MakeFolder(u"Quarry"));
  EXPECT_FALSE(client->DeletePath(u"Quarry"));
  EXPECT_TRUE(service.Requests().empty()) << "no file space: nothing sent";
}

TEST_F(VLTHTTPClientTest, FoldersThatExistAndPathsThatDoNot) {
  Ready();
  EXPECT_TRUE(client->MakeFolder(u"Quarry"));
  // A scripted answer replaces the service's own for one request. This one is an error by its
  // status, yet the wanted folder is there, so MakeFolder reports success; the NotFound error
  // after it stays a failure.
  service.Script(409, R"({"success": "false", "errorid": "FOLDER_ALREADY_EXIST", "message": "It is there"})");
  EXPECT_TRUE(client->MakeFolder(u"Quarry"));
  service.Script(404, R"({"success": "false", "errorid": "NotFound", "message": "No"})");
  EXPECT_FALSE(client->MakeFolder(u"Other"));
  service.Script(404, R"({"success": "false", "errorid": "FILE_DOES_NOT_EXIST", "message": "No such path"})");
  // Starts at 7 to show that a missing path is a success that sets the count to 0, not one that
  // leaves it alone.
  int count = 7;
  EXPECT_TRUE(client->CountEntries(u"Missing", count, false));
  EXPECT_EQ(count, 0);

  service.Put("FS-1", "One/a.dxf", "a");
  service.Put("FS-1", "Two/a.dxf", "a");
  service.Put("FS-1", "Two/b.dxf", "b");
  // The answer goes by the number of entries under the path: one for One, two for Two.
  EXPECT_TRUE(client->RemoteFileExists(u"One"));
  EXPECT_FALSE(client->RemoteFileExists(u"Two")) << "two entries are not one file";
  EXPECT_TRUE(client->RemoteFolderExists(u"Two"));
  EXPECT_TRUE(client->DeletePath(u"Two/b.dxf"));
  EXPECT_FALSE(service.Get("FS-1", "Two/b.dxf"));
}

TEST_F(VLTHTTPClientTest, TheListingHandsBackItsCount) {
  Ready();
  service.Put("FS-1", "Site/a.dxf", "a");
  service.Put("FS-1", "Site/b.dxf", "b");
  int count = 0;
  ASSERT_TRUE(client->CountEntries(u"Site", count, false));
  ASSERT_EQ(count, 2);

  // More entries than were counted: the library fills none, and the caller counts again.
  service.Put("FS-1", "Site/c.dxf", "c");
  // Room for the two entries counted earlier, while the folder now holds three. The call fails and
  // sets listed from -1 to 0 rather than hand back part of the folder; ListFolderEntries then
  // sizes the vector to 3 itself.
  std::vector<VLT_DIRENTRY> entries(2);
  int listed = -1;
  EXPECT_FALSE(client->ListFolder(u"Site", entries.data(), 2, listed, false));
  EXPECT_EQ(listed, 0);
  ASSERT_TRUE(client->ListFolderEntries(u"Site", entries, false));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(marvek::comms::EntryName(entries[2]), CString(u"c.dxf"));

  // Fewer: the entries past the count are zeros, never files.
  std::vector<VLT_DIRENTRY> room(3);
  ASSERT_TRUE(client->DeletePath(u"Site/b.dxf"));
  ASSERT_TRUE(client->ListFolder(u"Site", room.data(), 3, listed, false));
  EXPECT_EQ(listed, 2);
  EXPECT_EQ(room[2].entryName[0], u'\0');
  EXPECT_EQ(room[2].isFolder, 0);

  // Status 200 and a success flag are not enough: one entry without a name fails the whole
  // listing.
  service.Script(200, R"({"success": "true", "entries": [{"isFolder": "false", "size": "3"}]})");
  EXPECT_FALSE(client->ListFolder(u"Site", room.data(), 3, listed, false)) << "an entry without a name";
}

TEST_F(VLTHTTPClientTest, NamesAndTransfers) {
  Ready();
  // The bytes C3 BC are the letter U+00FC in UTF-8. The listing must turn them into that one
  // character, and GetFile must turn it back into the same two bytes to find the file.
  service.Put("FS-1", "Docs/B\xC3\xBCro.dxf", "plan");
  std::vector<VLT_DIRENTRY> entries;
  ASSERT_TRUE(client->ListFolderEntries(u"Docs", entries, false));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(marvek::comms::EntryName(entries[0]), CString(u"B\u00FCro.dxf"));

  const auto folder = marvek::testing::MakeTempSubdir("vlt-client");
  const CString local = CString::FromUtf8((folder / "got.dxf").string());
  ASSERT_TRUE(client->GetFile(local, u"Docs/B\u00FCro.dxf"));
  EXPECT_EQ(marvek::testing::ReadFile(folder / "got.dxf"), "plan");
  EXPECT_FALSE(client->GetFile(CString::FromUtf8((folder / "no-folder" / "x.dxf").string()), u"Docs/B\u00FCro.dxf"))
      << "a local file that cannot be made";

  marvek::testing::WriteFile(folder / "up.dxf", "upload");
  const CString modified = u"2026-12-02-09:00:00.000";
  EXPECT_TRUE(client->PutFile(CString::FromUtf8((folder / "up.dxf").string()), u"Docs/up.dxf", true, nullptr, &modified));
  // If the upload never arrived, value_or gives an empty text, so the comparison fails instead of
  // reading an empty optional.
  EXPECT_EQ(service.Get("FS-1", "Docs/up.dxf").value_or(""), "upload");
}

}  // namespace
