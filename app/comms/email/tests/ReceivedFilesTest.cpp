// Site data received by e-mail: what arrived summed up site by site, and the files moved into the
// data folder with the operator's answers, refused paths, a file in use and a failed copy.

#include "app/comms/email/ReceivedFiles.h"

#include <gtest/gtest.h>

#include "app/comms/email/EmailProviders.h"
#include "app/foundation/util/AppBasics.h"
#include "platform/core/files/File.h"
#include "platform/core/files/FileOps.h"
#include "platform/testing/UiTest.h"

namespace {

using namespace marvek::comms;

CStringArray Paths(std::initializer_list<const char16_t*> paths) {
  CStringArray out;
  for (const char16_t* p : paths) out.Add(p);
  return out;
}

// One list with mixed spellings, a file directly under the designs folder, a design named twice
// and a file in no folder. Paths are sorted by their text alone; none of these files exists.
TEST(ReceivedSummary, PathsAreSortedIntoTheirSites) {
  marvek::testing::ScopedLanguageFile texts;
  SiteInfoList list;
  list.AddReceivedFiles(Paths({u"Site1/Designs/Road/Road.dxf", u"Site1/Work Orders/WO7/WorkOrder.ini",
                               u"site1/Site.ini", u"SITE1/Control.csv", u"Site1/designs/x.dc", u"readme.txt",
                               u"Site2/Site2.dc", u"Site1/Designs/road/Other.dxf"}));
  // Site1, site1 and SITE1 count as one site, under the spelling that came first.
  ASSERT_EQ(list.Sites().size(), 2u);
  const SiteInfo& one = *list.Sites()[0];
  EXPECT_EQ(one.name, CString(u"Site1"));
  // The second path under "road" adds no entry, because names compare whatever their case. x.dc
  // lies directly in the designs folder, so it gives a design with an empty name and does not
  // count as a coordinate-system file, as the empty dcFiles below confirms.
  EXPECT_EQ(one.designs, (std::vector<CString>{u"Road", u""}));
  EXPECT_EQ(one.workOrders, (std::vector<CString>{u"WO7"}));
  EXPECT_EQ(one.otherFiles, (std::vector<CString>{u"Site.ini"}));
  EXPECT_EQ(one.csvFiles, (std::vector<CString>{u"Control.csv"}));
  EXPECT_TRUE(one.dcFiles.empty());
  EXPECT_EQ(list.Sites()[1]->dcFiles, (std::vector<CString>{u"Site2.dc"}));
  EXPECT_EQ(list.WithoutSite(), (std::vector<CString>{u"readme.txt"}));
  // The summary runs through the sites in reverse, Site2 first. The design without a name shows as
  // a line of six spaces, and a kind without files gets no heading.
  EXPECT_EQ(list.FormatSummary(),
            CString(u"Received site data:\r\n"
                    u"\r\nSite: Site2\r\n  Coordinate-system files (.dc)\r\n      Site2.dc\r\n"
                    u"\r\nSite: Site1\r\n  Designs\r\n      Road\r\n      \r\n  Work orders\r\n      WO7\r\n"
                    u"  Point files (.csv)\r\n      Control.csv\r\n  Other files:\r\n      Site.ini\r\n"
                    u"\r\nFiles outside any site:\r\n      readme.txt"));
}

// Gives each test a data folder of its own and a driver that answers the message boxes. The
// driver's answers have to be set before the move, which asks while it runs.
class ReceivedMove : public marvek::testing::DialogTest {
 protected:
  void SetUp() override {
    root = marvek::testing::MakeTempSubdir("received-root");
    // The published root outlives a test, so it is kept here and put back in TearDown() for the
    // tests that follow.
    previous = marvek::PublishedDataRootFolder();
    marvek::PublishDataRootFolder(CString::FromUtf8(root.string() + "/"));
  }
  void TearDown() override { marvek::PublishDataRootFolder(previous); }
  // Received files in the e-mail folder, and older ones of some of them in the data folder.
  void Receive(std::initializer_list<const char*> names, std::initializer_list<const char*> existing) {
    // The content names its origin: the received S/a.txt holds "new S/a.txt" and the older one
    // "old S/a.txt". Reading the data folder's file afterwards thus tells which of the two is
    // there.
    for (const char* name : names) marvek::testing::WriteFile(GetEmailFolder() / name, std::string("new ") + name);
    for (const char* name : existing) marvek::testing::WriteFile(root / name, std::string("old ") + name);
  }
  std::string Data(const char* name) { return marvek::testing::ReadFile(root / name); }
  std::filesystem::path root;
  CString previous;
};

TEST_F(ReceivedMove, TheOperatorsAnswersDecideWhatIsReplaced) {
  struct Case {
    const char* name;
    std::vector<int> answers;
    std::vector<std::string> replaced;  // of a.txt, b.txt, c.txt (all existing)
  };
  // Three files exist already, so up to three questions come. Answer 400 settles all of them at
  // once, and 401 after a first no settles the other two.
  const Case cases[] = {{"yes, no, yes", {IDYES, IDNO, IDYES}, {"new", "old", "new"}},
                        {"yes to all", {400}, {"new", "new", "new"}},
                        {"no, then no to all", {IDNO, 401}, {"old", "old", "old"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Writes both sets of files again, so no case sees what the one before it replaced.
    Receive({"S/a.txt", "S/b.txt", "S/c.txt"}, {"S/a.txt", "S/b.txt", "S/c.txt"});
    driver.AnswerMessageBoxes(c.answers);
    CStringArray moved;
    bool notAll = false;
    MoveReceivedFiles(Paths({u"S/a.txt", u"S/b.txt", u"S/c.txt"}), moved, notAll);
    // A file the operator declined is no failure: the flag stays false even when nothing was
    // replaced.
    EXPECT_FALSE(notAll);
    const char* names[] = {"S/a.txt", "S/b.txt", "S/c.txt"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Data(names[i]), c.replaced[i] + " " + names[i]) << names[i];
    // Declined files are removed from the e-mail folder too, along with their site's folder.
    EXPECT_FALSE(std::filesystem::exists(GetEmailFolder() / "S")) << "the e-mail folder is emptied";
  }
}

TEST_F(ReceivedMove, OneExistingFileIsAskedWithTwoButtons) {
  Receive({"S/one.txt"}, {"S/one.txt"});
  driver.AnswerMessageBoxes({IDNO});
  CStringArray moved;
  bool notAll = false;
  // The result is false because no file was moved, although the operator's no is not an error.
  EXPECT_FALSE(MoveReceivedFiles(Paths({u"S/one.txt"}), moved, notAll));
  EXPECT_EQ(Data("S/one.txt"), "old S/one.txt");
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_NE(driver.messageBoxTexts()[0].Find(u"S/one.txt"), -1);
}

TEST_F(ReceivedMove, RefusedInUseAndFailedFilesKeepTheOldOneAndSetTheFlag) {
  Receive({"S/free.txt", "S/held.txt"}, {"S/held.txt"});
  marvek::File holder;
  // The open handle shares the file for reading only, which makes it a file in use that must not
  // be replaced.
  ASSERT_TRUE(holder.Open(root / "S/held.txt", marvek::File::kRead | marvek::File::kShareDenyWrite));
  driver.AnswerMessageBoxes({IDOK});
  CStringArray moved;
  bool notAll = false;
  // One path climbs out of the data folder, one is absolute, one is free and one is held. The
  // single file that could be moved is enough for a true result, while the flag reports the rest.
  EXPECT_TRUE(MoveReceivedFiles(Paths({u"../outside.txt", u"/etc/x", u"S/free.txt", u"S/held.txt"}), moved, notAll));
  EXPECT_TRUE(notAll);
  ASSERT_EQ(moved.GetSize(), 1);
  EXPECT_EQ(moved[0], CString(u"S/free.txt"));
  EXPECT_EQ(Data("S/free.txt"), "new S/free.txt");
  EXPECT_EQ(Data("S/held.txt"), "old S/held.txt");
  EXPECT_FALSE(std::filesystem::exists(root.parent_path() / "outside.txt"));
  ASSERT_FALSE(driver.messageBoxTexts().empty());
  // The last box must name all three paths that were not moved; Find gives -1 for text that is
  // missing.
  const CString listed = driver.messageBoxTexts().back();
  for (const char16_t* path : {u"../outside.txt", u"/etc/x", u"S/held.txt"})
    EXPECT_NE(listed.Find(path), -1) << CString(path).ToUtf8();
  holder.Close();

  // A copy that fails (the disk full) keeps the old file byte for byte.
  Receive({"S/failed.txt"}, {"S/failed.txt"});
  // The first answer allows the replacement, the second closes the box that reports the failure.
  driver.AnswerMessageBoxes({IDYES, IDOK});
  bool failed = false;
  CStringArray none;
  {
    marvek::FaultInjectingFileOps faults;
    // The first write fails, so the copy breaks off after the operator has agreed to lose the old
    // file. The faults end with this block, and the checks below read through the normal file
    // operations.
    faults.FailNth(marvek::FileOps::Call::kWrite, 1, 28 /* ENOSPC */, true);
    marvek::ScopedFileOps scoped(faults);
    EXPECT_FALSE(MoveReceivedFiles(Paths({u"S/failed.txt"}), none, failed));
  }
  EXPECT_TRUE(failed);
  EXPECT_EQ(Data("S/failed.txt"), "old S/failed.txt");
  EXPECT_NE(driver.messageBoxTexts().back().Find(u"S/failed.txt"), -1);
}

TEST_F(ReceivedMove, ReceivedSiteSettingsKeepTheSecretsOfTheOnesReplaced) {
  // The received settings have the password key with no value, as the sender's side leaves it. The
  // move must take the new name from this file and the password from the one it replaces.
  marvek::testing::WriteFile(GetEmailFolder() / "S/Site.ini", "[Site]\r\nName=New\r\n[ZORL]\r\nPassword=\r\n");
  marvek::testing::WriteFile(root / "S/Site.ini", "[Site]\r\nName=Old\r\n[ZORL]\r\nPassword=link-secret\r\n");
  driver.AnswerMessageBoxes({IDYES});
  CStringArray moved;
  bool notAll = false;
  ASSERT_TRUE(MoveReceivedFiles(Paths({u"S/Site.ini"}), moved, notAll));
  const std::string settings = Data("S/Site.ini");
  EXPECT_NE(settings.find("Name=New"), std::string::npos) << settings;
  EXPECT_NE(settings.find("Password=link-secret"), std::string::npos) << settings;
  // The merged file holds a password, so only its owner may read and write it: mode 0600.
  EXPECT_EQ(std::filesystem::status(root / "S/Site.ini").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace
