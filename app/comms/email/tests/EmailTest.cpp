// The outgoing message: attachments kept in order with a reference each, released with the message;
// zipped attachments with their progress, a missing file and a cancel; the provider presets and
// the registry; the working folder.

#include "app/comms/email/Email.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/comms/email/EmailProviders.h"
#include "app/comms/email/tests/MailTestSupport.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"

namespace {

using marvek::comms::ZtAttachment;
using marvek::comms::ZtEmail;
using marvek::comms::ZtZipAttachment;
using marvek::comms::testing::PostRecorder;

// Follows the reference counts from outside: the message takes a reference to an attachment when
// it is added and gives it back when it is destroyed, so an attachment may outlive its message.
TEST(Email, AttachmentsKeepTheirOrderAndAReferenceEach) {
  ZtRefPtr<ZtAttachment> first(new ZtAttachment);
  first->m_strPath = u"/tmp/a.zip";
  ZtRefPtr<ZtAttachment> second(new ZtAttachment);
  second->m_strPath = u"/tmp/b.zip";
  {
    // The inner block ends the message's life before the counts are read again, leaving the test's
    // own pointers as the holders.
    ZtRefPtr<ZtEmail> mail(new ZtEmail);
    mail->AddAttachment(first);
    mail->AddAttachment(second);
    // One reference is the test's pointer and one the message's: 1 + 1 = 2, and back to 1 after
    // the block.
    EXPECT_EQ(first->GetRefCount(), 2);
    CStringArray paths;
    // The array is not empty at the call, which shows that GetAttachmentPaths appends: "kept"
    // stays at index 0 and the two paths follow at 1 and 2.
    paths.Add(u"kept");
    mail->GetAttachmentPaths(paths);
    ASSERT_EQ(paths.GetSize(), 3);
    EXPECT_EQ(paths[0], CString(u"kept"));
    EXPECT_EQ(paths[1], CString(u"/tmp/a.zip"));
    EXPECT_EQ(paths[2], CString(u"/tmp/b.zip"));
  }
  EXPECT_EQ(first->GetRefCount(), 1);
  EXPECT_EQ(second->GetRefCount(), 1);
}

// The files of a folder of the test.
TEST(EmailAccessors, TheCurrentProviderAndTheLastRecipient) {
  // gEmail is shared by the whole program, so the test keeps both fields it changes and puts them
  // back at the end.
  const ZtRefPtr<ZtEmailProvider> kept = gEmail.provider;
  const EmailAddressRecord keptTo = gEmail.to;
  // With no provider chosen, the getter still returns a user-defined one with an empty POP
  // address, and a second call returns the same object rather than another new one.
  gEmail.provider = nullptr;
  const auto provider = marvek::comms::GetCurrentEmailProvider();
  ASSERT_TRUE(provider);
  EXPECT_TRUE(provider->userDefined);
  EXPECT_TRUE(provider->servers.pop.address.IsEmpty());
  EXPECT_EQ(marvek::comms::GetCurrentEmailProvider(), provider);
  gEmail.to = EmailAddressRecord::FromText(u"office@example.org");
  EXPECT_EQ(marvek::comms::GetDefaultToAddress().Join(), CString(u"office@example.org"));
  ZtEmail mail;
  mail.SetSubject(u"WO7");
  EXPECT_EQ(mail.m_strSubject, CString(u"WO7"));
  gEmail.provider = kept;
  gEmail.to = keptTo;
}

// Supplies the list of files, while the base class's CreateZipFile does the zipping, the posting
// and the clean-up. Names are relative to the folder and become the entry names, so "sub/Site.ini"
// keeps its subfolder in the archive.
class FolderAttachment : public ZtZipAttachment {
 public:
  FolderAttachment(std::filesystem::path folder, std::vector<std::string> names)
      : m_folder(std::move(folder)), m_names(std::move(names)) {}
  // Returns true without looking whether the files exist, which leaves a missing name for
  // CreateZipFile to find.
  bool CollectFiles(CString& folder, CStringArray& names) override {
    folder = CString::FromUtf8(m_folder.string());
    for (const std::string& name : m_names) names.Add(CString::FromUtf8(name));
    return true;
  }

 private:
  std::filesystem::path m_folder;
  std::vector<std::string> m_names;
};

class ZipAttachment : public marvek::testing::UiTest {
 protected:
  void SetUp() override {
    folder = marvek::testing::MakeTempSubdir("zip-source");
    // This file holds nearly all the bytes of the three, which matters for the progress test: the
    // shares expected there go by files done, not by bytes.
    marvek::testing::WriteFile(folder / "Design.dxf", std::string(5000, 'd'));
    marvek::testing::WriteFile(folder / "Points.csv", "1,2,3\r\n");
    marvek::testing::WriteFile(folder / "sub/Site.ini", "[Site]\r\n");
  }
  std::filesystem::path folder;
  PostRecorder recorder;
};

TEST_F(ZipAttachment, ThreeFilesPostStageTwoAndMakeAnArchiveUnzipAccepts) {
  ZtRefPtr<FolderAttachment> attachment(new FolderAttachment(folder, {"Design.dxf", "Points.csv", "sub/Site.ini"}));
  ASSERT_TRUE(attachment->CreateZipFile(u"Site.zip", recorder.Window(), nullptr));
  // CreateZipFile has returned, so its posts already wait in this thread's queue and Pump can
  // collect them at once. Exactly three means that a success posts its progress and no finish
  // message.
  const auto& posts = recorder.Pump();
  ASSERT_EQ(posts.size(), 3u);
  // Whole percentages of the files done, rounded down: 100/3 gives 33, 200/3 gives 66 and 300/3
  // gives 100.
  const int shares[] = {33, 66, 100};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(posts[i].message, marvek::comms::kMsgSendProgress);
    EXPECT_EQ(posts[i].first, 2);
    EXPECT_EQ(posts[i].second, shares[i]);
  }
  EXPECT_EQ(attachment->m_strName, CString(u"Site.zip"));
  const std::string archive = attachment->m_strPath.ToUtf8();
  EXPECT_EQ(std::filesystem::path(archive).parent_path(), marvek::comms::GetEmailFolder());
  // A second opinion from a foreign program, left out where it is not installed; the checks above
  // still count then.
  if (!marvek::testing::FindProgram("unzip").empty()) {
    int status = 0;
    const std::string out = marvek::testing::RunCommand("unzip -t '" + archive + "'", status);
    EXPECT_EQ(status, 0) << out;
  }
  // testzip reads each entry and compares its checksum, returning None when all match. The names
  // are sorted before printing, so the check does not depend on their order in the archive.
  if (marvek::testing::HavePythonModule("zipfile")) {
    int status = 0;
    const std::string out = marvek::testing::RunCommand(
        "/usr/bin/python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
        "assert z.testzip() is None; print(sorted(z.namelist()))\" '" + archive + "'", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("['Design.dxf', 'Points.csv', 'sub/Site.ini']"), std::string::npos) << out;
  }
  // The archive lies in the program's e-mail folder, not in a temporary folder of the test, so it
  // is removed by hand.
  std::filesystem::remove(archive);
}

TEST_F(ZipAttachment, AMissingFileOrACancelLeavesNoArchive) {
  struct Case {
    std::vector<std::string> names;
    bool cancel;
    int code;
  };
  // The missing file stands between two good ones, so the failure comes with other files still in
  // the list. The second case has a good file only, which leaves the cancel as the one reason to
  // fail.
  const Case cases[] = {{{"Design.dxf", "Missing.dxf", "Points.csv"}, false, marvek::comms::kEmailAttachmentFailed},
                        {{"Design.dxf"}, true, marvek::comms::kEmailCancelled}};
  for (const Case& c : cases) {
    // The event is set before the call, and with manual reset it stays set however often it is
    // looked at.
    marvek::Event cancel(marvek::EventReset::Manual);
    if (c.cancel) cancel.Set();
    ZtRefPtr<FolderAttachment> attachment(new FolderAttachment(folder, c.names));
    // The recorder serves both cases and its list keeps growing. The count taken here shows that
    // this call posted something, so that back() is not a leftover of the case before.
    const std::size_t before = recorder.Pump().size();
    EXPECT_FALSE(attachment->CreateZipFile(u"Failed.zip", recorder.Window(), cancel.Handle()));
    const auto& posts = recorder.Pump();
    ASSERT_GT(posts.size(), before);
    EXPECT_EQ(posts.back().message, marvek::comms::kMsgSendFinished);
    EXPECT_EQ(posts.back().first, c.code);
    EXPECT_FALSE(std::filesystem::exists(marvek::comms::GetEmailFolder() / "Failed.zip"));
    // A failed attachment keeps no path, so a caller can't pick up the name of a file that doesn't
    // exist.
    EXPECT_TRUE(attachment->m_strPath.IsEmpty());
  }
}

TEST(EmailFolder, IsPrivateToTheUserAndRefusesALink) {
  const std::filesystem::path folder = marvek::comms::GetEmailFolder();
  ASSERT_FALSE(folder.empty());
  struct stat st {};
  // lstat looks at the entry itself, where stat would follow a link and report the mode of its
  // target.
  ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
  // The mask leaves the permission bits; 0700 lets the owner read, write and enter, and gives
  // nothing to group or others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  const auto elsewhere = marvek::testing::MakeTempSubdir("email-elsewhere");
  // The folder has to go first, as a link can't be made under a name that is taken.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory_symlink(elsewhere, folder);
  // A link in the folder's place gives an empty path, so callers must test for empty before they
  // build a file name on it.
  EXPECT_TRUE(marvek::comms::GetEmailFolder().empty());
  // Removes the link and not its target. The next call then returns the usual path again, so the
  // refusal is not remembered.
  std::filesystem::remove(folder);
  EXPECT_EQ(marvek::comms::GetEmailFolder(), folder);
}

// The registry outlives a single test, so it is filled before and reset after each one; a provider
// added by one test never shows in the next.
class Providers : public ::testing::Test {
 protected:
  void SetUp() override { marvek::comms::InitEmailProviders(); }
  void TearDown() override { marvek::comms::ResetEmailProviders(); }
  // As a member it exists before SetUp and until after TearDown, so the texts are in place while
  // the providers are made.
  marvek::testing::ScopedLanguageFile texts;
};

TEST_F(Providers, ThePresetsComeInTableOrder) {
  using namespace marvek::comms;
  ASSERT_EQ(EmailProviderCount(), 3);
  // The user-defined entry sits between the two presets, at index 1, so an index is a place in the
  // table and not the number of a preset.
  const auto first = GetEmailProvider(0), user = GetEmailProvider(1), second = GetEmailProvider(2);
  EXPECT_EQ(first->name, CString(u"Example Mail"));
  EXPECT_EQ(first->mailDomain, CString(u"example.com"));
  EXPECT_FALSE(first->userDefined);
  EXPECT_FALSE(first->listFromMessage1);
  EXPECT_EQ(first->servers.pop.Format(), CString(u"pop.example.com:110"));
  EXPECT_EQ(first->servers.smtp.Format(), CString(u"smtp.example.com:587"));
  EXPECT_EQ(user->name, CString(u"User-defined"));
  EXPECT_TRUE(user->userDefined);
  EXPECT_TRUE(user->servers.pop.address.IsEmpty());
  // Without a server address the entry still has its ports, so a user has only the address to fill
  // in.
  EXPECT_EQ(user->servers.pop.port, 110);
  EXPECT_EQ(user->servers.smtp.port, 587);
  EXPECT_TRUE(second->listFromMessage1);
  EXPECT_EQ(second->mailDomain, CString(u"example.net"));
  for (const auto& p : {first, user, second}) {
    EXPECT_TRUE(p->servers.smtpRequiresAuth);
    EXPECT_TRUE(p->servers.smtpUsesPopAuth);
    EXPECT_FALSE(p->description.IsEmpty());
  }
}

TEST_F(Providers, ANameInOtherLetterCaseFindsThePresetAndAddsNothing) {
  using namespace marvek::comms;
  // Compares the pointers: the very same object comes back, not an equal copy.
  EXPECT_EQ(GetOrCreateEmailProvider(u"EXAMPLE mail"), GetEmailProvider(0));
  EXPECT_EQ(EmailProviderCount(), 3);
  // Looking up adds nothing; GetOrCreateEmailProvider is what takes the count from 3 to 4, and the
  // new entry counts as user-defined.
  EXPECT_FALSE(FindEmailProvider(u"Other Mail"));
  const auto created = GetOrCreateEmailProvider(u"Other Mail");
  EXPECT_EQ(EmailProviderCount(), 4);
  EXPECT_TRUE(created->userDefined);
  EXPECT_EQ(FindEmailProvider(u"other mail"), created);
}

TEST_F(Providers, TheAccountSettingsFindTheirProviderInTheRegistry) {
  const auto path = marvek::testing::MakeTempSubdir("providers") / "AllSites.ini";
  marvek::testing::WriteFile(path, "[Email]\r\nEmailProvider=example net mail\r\nPOPServerAddress=pop.other.org\r\n");
  ResetAllSitesSettings();
  ASSERT_TRUE(LoadAllSitesSettings(CString(path.string())));
  EXPECT_EQ(gEmail.provider, marvek::comms::GetEmailProvider(2));
  EXPECT_EQ(gEmail.provider->servers.pop.address, CString(u"pop.example.net"));  // a preset keeps its servers
  // No preset has this name, so loading creates a user-defined provider, and that one does take
  // its POP server from the file.
  marvek::testing::WriteFile(path, "[Email]\r\nEmailProvider=Own Mail\r\nPOPServerAddress=pop.other.org\r\n");
  // Closing and resetting drop what the first load left, so the values checked below come from the
  // new text.
  CloseAllSitesFile();
  ResetAllSitesSettings();
  ASSERT_TRUE(LoadAllSitesSettings(CString(path.string())));
  EXPECT_EQ(gEmail.provider->name, CString(u"Own Mail"));
  EXPECT_EQ(gEmail.provider->servers.pop.address, CString(u"pop.other.org"));
  EXPECT_TRUE(gEmail.provider->mailDomain.IsEmpty());
  CloseAllSitesFile();
  // The global pointer would otherwise carry "Own Mail" on into later tests, past the reset of the
  // registry.
  gEmail.provider = nullptr;
}

}  // namespace
