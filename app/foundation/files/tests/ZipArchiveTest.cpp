#include "app/foundation/files/ZipArchive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Runs a command and returns its output (stderr included), its exit status in `status`.
std::string RunCommand(const std::string& command, int& status) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), &pclose);
  std::string output;
  char buffer[512];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) output += buffer;
  status = pipe ? pclose(pipe.release()) : -1;
  return output;
}

TEST(ZipArchive, CommentEscapesTheDeviceName) {
  EXPECT_EQ(BuildArchiveComment(u"Rover 7"),
            CString(u"<Marvek><CommentVersion>1.0</CommentVersion><DeviceName>Rover 7</DeviceName></Marvek>"));
  EXPECT_EQ(BuildArchiveComment(u"A&B <\"x\"> 'y'"),
            CString(u"<Marvek><CommentVersion>1.0</CommentVersion><DeviceName>A&amp;B &lt;&quot;x&quot;&gt; "
                    u"&apos;y&apos;</DeviceName></Marvek>"));
}

TEST(ZipArchive, NullHandleChangesNothing) {
  EXPECT_EQ(ZipAdd(nullptr, u"a", u"b"), kZipNoHandle);
  EXPECT_EQ(ZipLastResult(), kZipNoHandle);
  EXPECT_EQ(ZipClose(nullptr), kZipNoHandle);
  ZipHandle other;
  other.kind = 1;
  EXPECT_EQ(ZipAdd(&other, u"a", u"b"), kZipWrongHandle);
  EXPECT_EQ(ZipClose(&other), kZipWrongHandle);
  EXPECT_EQ(ZipCreate(u"/nonexistent-folder/x.zip"), nullptr);
  EXPECT_NE(ZipLastResult(), kZipOk);
}

// An archive written here opens with unzip and Python's zipfile, and its comment reads back.
TEST(ZipArchive, ArchiveReadsBackWithOtherTools) {
  const fs::path dir = marvek::testing::MakeTempSubdir("zip");
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i) + "\r\n";
  marvek::testing::WriteFile(dir / "a.txt", big);
  marvek::testing::WriteFile(dir / "b.csv", "P1,10.0,20.0\r\n");
  SetArchiveDeviceName(u"Rover <7> & co");
  const fs::path archive = dir / "out.zip";
  ZipHandle* zip = ZipCreate(CString(archive.string()));
  ASSERT_NE(zip, nullptr);
  EXPECT_EQ(ZipAdd(zip, u"a.txt", CString((dir / "a.txt").string())), kZipOk);
  EXPECT_EQ(ZipAdd(zip, u"data/b.csv", CString((dir / "b.csv").string())), kZipOk);
  EXPECT_NE(ZipAdd(zip, u"missing", CString((dir / "missing").string())), kZipOk);
  EXPECT_EQ(ZipClose(zip), kZipOk);
  const std::string comment =
      "<Marvek><CommentVersion>1.0</CommentVersion><DeviceName>Rover &lt;7&gt; &amp; co</DeviceName></Marvek>";

  MARVEK_REQUIRE_PEER(!marvek::testing::FindProgram("unzip").empty(), "unzip is not installed");
  int status = 0;
  const std::string test = RunCommand("unzip -t '" + archive.string() + "'", status);
  EXPECT_EQ(status, 0) << test;
  EXPECT_NE(test.find("No errors detected"), std::string::npos) << test;
  const std::string shown = RunCommand("unzip -z '" + archive.string() + "'", status);
  EXPECT_NE(shown.find(comment), std::string::npos) << shown;

  const std::string python = RunCommand("/usr/bin/python3 -c 'import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); "
                                 "print(z.comment.decode()); print(z.namelist()); print(len(z.read(\"a.txt\")))' '" +
                                     archive.string() + "'",
                                 status);
  EXPECT_EQ(status, 0) << python;
  EXPECT_EQ(python, comment + "\n['a.txt', 'data/b.csv']\n" + std::to_string(big.size()) + "\n");
}

TEST(ZipArchive, EmptyArchiveStillHasItsComment) {
  SetArchiveDeviceName(u"D1");
  const fs::path archive = marvek::testing::MakeTempSubdir("zip") / "empty.zip";
  ZipHandle* zip = ZipCreate(CString(archive.string()));
  ASSERT_NE(zip, nullptr);
  EXPECT_EQ(ZipClose(zip), kZipOk);
  const std::string bytes = marvek::testing::ReadFile(archive);
  ASSERT_GE(bytes.size(), 22u);
  EXPECT_EQ(bytes.substr(0, 4), "PK\x05\x06");
  EXPECT_EQ(bytes.substr(22), "<Marvek><CommentVersion>1.0</CommentVersion><DeviceName>D1</DeviceName></Marvek>");
}

}  // namespace
