// Site data packed for e-mail: the files of each kind with entries relative to the data folder,
// hidden files left out, and the site's settings sent without the data link's password.

#include "app/comms/email/SiteAttachments.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/comms/email/EmailProviders.h"
#include "app/foundation/util/AppBasics.h"
#include "platform/testing/TestSupport.h"

namespace {

using namespace marvek::comms;

// Builds one site on disk with files of each kind, two hidden files and a stray notes.txt, and
// publishes its parent as the data folder.
class SiteAttachments : public ::testing::Test {
 protected:
  void SetUp() override {
    root = marvek::testing::MakeTempSubdir("attach-root");
    const auto site = root / "Quarry";
    // Ten files, of which .hidden and Designs/Road/.lock are hidden. Only Site.ini gets real
    // content, with a password that the archive test looks for.
    for (const char* file : {"Site.ini", "Control.csv", "Quarry.dc", "Quarry.cal", ".hidden", "notes.txt",
                             "Designs/Road/Road.dxf", "Designs/Road/.lock", "Work Orders/WO7/WorkOrder.ini",
                             "Work Orders/WO7/points/Points.csv"})
      marvek::testing::WriteFile(site / file, file == std::string("Site.ini")
                                                  ? "[Site]\r\nName=Quarry\r\n[ZORL]\r\nAPN=field.example\r\nPassword=link-secret\r\n"
                                                  : "data");
    previous = marvek::PublishedDataRootFolder();
    marvek::PublishDataRootFolder(CString::FromUtf8(root.string() + "/"));
  }
  void TearDown() override { marvek::PublishDataRootFolder(previous); }
  // Collects an attachment's files and gives the entry names alone, in the order in which they
  // were collected; the order counts in the comparisons below.
  std::vector<std::string> Names(CFSEmailAttachment& attachment) {
    CString folder;
    CStringArray names;
    EXPECT_TRUE(attachment.CollectFiles(folder, names));
    std::vector<std::string> out;
    for (std::intptr_t i = 0; i < names.GetSize(); ++i) out.push_back(names[i].ToUtf8());
    return out;
  }
  std::filesystem::path root;
  CString previous;
};

TEST_F(SiteAttachments, EachKindCollectsItsFilesRelativeToTheDataFolder) {
  CFSWorkOrderAttachment workOrder(u"Quarry", u"WO7");
  // The work order's whole folder tree comes first, the site's settings last. Neither the design
  // nor the site's other files belong to it.
  EXPECT_EQ(Names(workOrder), (std::vector<std::string>{"Quarry/Work Orders/WO7/WorkOrder.ini",
                                                        "Quarry/Work Orders/WO7/points/Points.csv", "Quarry/Site.ini"}));
  CFSDesignAttachment design(u"quarry", u"road");  // names found whatever their case
  // The entries carry the spelling on disk and not the one asked for, and the hidden .lock beside
  // the drawing is missing.
  EXPECT_EQ(Names(design), (std::vector<std::string>{"Quarry/Designs/Road/Road.dxf", "Quarry/Site.ini"}));
  CFSSiteCalibrationAttachment calibration(u"Quarry");
  EXPECT_EQ(Names(calibration),
            (std::vector<std::string>{"Quarry/Quarry.dc", "Quarry/Quarry.cal", "Quarry/Control.csv", "Quarry/Site.ini"}));
  CFSSiteAttachment site(u"Quarry");
  const std::vector<std::string> all = Names(site);
  // Ten files less the two hidden ones. notes.txt is in here, though none of the narrower kinds
  // takes it.
  EXPECT_EQ(all.size(), 8u);
  for (const std::string& name : all) {
    EXPECT_EQ(name.rfind("Quarry/", 0), 0u) << name;
    // "/." finds a hidden file or folder at any depth below the site.
    EXPECT_EQ(name.find("/."), std::string::npos) << name;
  }
}

TEST_F(SiteAttachments, TheArchivedSiteSettingsLackThePassword) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("zipfile"), "Python's zipfile module is needed");
  ZtRefPtr<CFSWorkOrderAttachment> attachment(new CFSWorkOrderAttachment(u"Quarry", u"WO7"));
  ASSERT_TRUE(attachment->CreateZipFile(u"MarvekAttachment.scz", nullptr, nullptr));
  int status = 0;
  // Python's own zip reader opens the archive, so the check does not lean on the code that wrote
  // it. The path goes in as an argument, and the entry's text comes back as the output.
  const std::string settings = marvek::testing::RunCommand(
      "/usr/bin/python3 -c \"import sys, zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read('Quarry/Site.ini')"
      ".decode())\" '" + attachment->m_strPath.ToUtf8() + "'",
      status);
  ASSERT_EQ(status, 0) << settings;
  EXPECT_NE(settings.find("APN=field.example"), std::string::npos) << settings;
  EXPECT_NE(settings.find("Password="), std::string::npos) << "the key stays";
  EXPECT_EQ(settings.find("link-secret"), std::string::npos) << settings;
  // The password is taken out of a copy only: the site's own file keeps it, and the data link goes
  // on working with it.
  EXPECT_NE(marvek::testing::ReadFile(root / "Quarry/Site.ini").find("Password=link-secret"), std::string::npos);
  // The copy without the password must not stay in the e-mail folder once the archive is made.
  for (const auto& entry : std::filesystem::directory_iterator(GetEmailFolder()))
    EXPECT_EQ(entry.path().filename().string().find("Site.ini"), std::string::npos) << "the copy is gone";
  std::filesystem::remove(attachment->m_strPath.ToUtf8());
}

}  // namespace
