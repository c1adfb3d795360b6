#include "app/foundation/settings/AccountSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SettingsStore.h"
#include "app/foundation/util/InternetConnection.h"
#include "app/foundation/values/Crc16.h"
#include "common/files/IniFile.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"

namespace {

using marvek::testing::ReadFile;
using marvek::testing::WriteFile;

class Accounts : public ::testing::Test {
 protected:
  void SetUp() override {
    path = marvek::testing::MakeTempSubdir("root") / "AllSites.ini";
  }
  void TearDown() override { CloseAllSitesFile(); }
  void Load(const std::string& text) {
    WriteFile(path, text);
    ResetAllSitesSettings();
    ASSERT_TRUE(LoadAllSitesSettings(CString(path.string())));
  }
  std::filesystem::path path;
  marvek::testing::ScopedLanguageFile texts;
};

TEST_F(Accounts, WorkgroupIsNormalised) {
  struct Case {
    const char* stored;
    const char* workgroup;
    bool given;
  } const cases[] = {{"team/", "/team", true}, {"", "/", false}, {"/a/b//", "/a/b", true}, {"/", "/", true}};
  for (const Case& c : cases) {
    Load(std::string("[VLT]\r\nVLTWorkgroup=") + c.stored + "\r\n");
    ZtRefPtr<ZtVLTSettings> s = GetCloudSettings();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->workgroup.ToUtf8(), c.workgroup) << c.stored;
    EXPECT_EQ(s->workgroupGiven, c.given) << c.stored;
    CloseAllSitesFile();
  }
}

TEST_F(Accounts, CloudPasswordIsScrambledOrDropped) {
  Load("[VLT]\r\nVLTUserName=ana\r\nVLTPassword=" + ScramblePassword(u"s3cret").ToUtf8() + "\r\n");
  ZtRefPtr<ZtVLTSettings> s = GetCloudSettings();
  EXPECT_EQ(s->password, CString(u"s3cret"));
  EXPECT_TRUE(s->savePassword);
  s->password = u"n€w";
  ASSERT_TRUE(SetCloudSettings(s));
  std::string text = ReadFile(path);
  EXPECT_EQ(text.find("n€w"), std::string::npos);
  EXPECT_NE(text.find("VLTPassword=" + ScramblePassword(u"n€w").ToUtf8()), std::string::npos) << text;
  s->savePassword = false;
  ASSERT_TRUE(SetCloudSettings(s));
  EXPECT_TRUE(s->password.IsEmpty());
  text = ReadFile(path);
  EXPECT_NE(text.find("VLTPassword=\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("VLTSavePassword=0"), std::string::npos) << text;
}

TEST_F(Accounts, TheDeviceNameIsKeptAsGivenWithTheCloudSettings) {
  Load("[VLT]\r\nVLTUserName=ana\r\n");
  ZtRefPtr<ZtVLTSettings> s = GetCloudSettings();
  EXPECT_TRUE(s->GetDeviceName().IsEmpty()) << "never set";
  s->SetDeviceName(u"  Rover 7 ");
  EXPECT_EQ(s->GetDeviceName(), CString(u"  Rover 7 "));
  ASSERT_TRUE(SetCloudSettings(s));
  Load(ReadFile(path));
  EXPECT_EQ(GetCloudSettings()->GetDeviceName(), CString(u"  Rover 7 ")) << "blanks and all";
  GetCloudSettings()->SetDeviceName(CString());
  EXPECT_TRUE(GetCloudSettings()->GetDeviceName().IsEmpty());
}

TEST_F(Accounts, CloudServerFromTheTestingMarker) {
  const auto folder = marvek::testing::MakeTempSubdir("program");
  EXPECT_EQ(CloudServerText(folder), CString(u"vlt.marvek.invalid"));
  WriteFile(folder / "EnableVLTTesting.txt", "127.0.0.1:2121\r\nignored\r\n");
  EXPECT_EQ(CloudServerText(folder), CString(u"127.0.0.1:2121"));
  const ServerEndpoint e = MakeServerAddress(CloudServerText(folder), 21);
  EXPECT_EQ(e.address, CString(u"127.0.0.1"));
  EXPECT_EQ(e.port, 2121);
  EXPECT_EQ(MakeServerAddress(u"ftp.example", 21).port, 21);
}

TEST_F(Accounts, EmailSectionLoadsWithTheUserDefinedProvider) {
  Load("[Email]\r\nNumberOfMessages=0\r\nPOPServerAddress=pop.example\r\nPOPServerPort=995\r\n"
       "SMTPServerAddress=smtp.example\r\nEmailAddress=ana@example.org\r\nEmailToAddress=not-an-address\r\n"
       "EmailUserName=ana\r\nEmailPassword=" +
       ScramblePassword(u"pop-pw").ToUtf8() + "\r\nEmailSMTPSavePassword=0\r\nEmailSMTPPassword=\r\n");
  EXPECT_EQ(gEmail.numberOfMessages, 10);
  ASSERT_TRUE(gEmail.provider);
  EXPECT_TRUE(gEmail.provider->userDefined);
  EXPECT_EQ(gEmail.provider->name, CString(u"User-defined"));
  EXPECT_EQ(gEmail.provider->description, CString(u"Mail servers entered by the user"));
  EXPECT_EQ(gEmail.provider->servers.pop.port, 995);
  EXPECT_EQ(gEmail.provider->servers.smtp.port, 587);
  EXPECT_EQ(gEmail.from.Joined(), CString(u"ana@example.org"));
  EXPECT_EQ(gEmail.to.Joined(), CString());
  EXPECT_EQ(gEmail.pop.password, CString(u"pop-pw"));
  EXPECT_FALSE(gEmail.smtp.savePassword);
  EXPECT_TRUE(gEmail.smtp.password.IsEmpty());

  Load("[Email]\r\n");
  EXPECT_FALSE(gEmail.provider);
}

TEST_F(Accounts, EmailSettersWriteTheirGroups) {
  Load("");
  ZtRefPtr<ZtEmailProvider> provider(new ZtEmailProvider);
  provider->name = u"Example Mail";
  provider->servers.pop = {u"pop.example", 110};
  provider->servers.smtp = {u"smtp.example", 465};
  ASSERT_TRUE(SetEmailAccountSettings(provider, SplitEmailAddress(u"bo@example.org"), u"Bo", true, true));
  ASSERT_TRUE(SetPopAccount({u"bo", u"pässwörd", true}));
  ASSERT_TRUE(SetSmtpAccount({u"bo-out", u"hidden", false}));
  ASSERT_TRUE(SetEmailToAddress(SplitEmailAddress(u"office@example.org")));
  ASSERT_TRUE(SetNumberOfMessages(25));
  const std::string text = ReadFile(path);
  for (const char* line : {"EmailProvider=Example Mail", "EmailRequireTLS=1", "SMTPServerPort=465", "EmailAddress=bo@example.org",
                           "DeleteEmail=1", "EmailSMTPPassword=\r\n", "EmailToAddress=office@example.org",
                           "NumberOfMessages=25"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  EXPECT_EQ(text.find("hidden"), std::string::npos);
  EXPECT_EQ(text.find("pässwörd"), std::string::npos);

  CloseAllSitesFile();
  ResetAllSitesSettings();
  ASSERT_TRUE(LoadAllSitesSettings(CString(path.string())));
  EXPECT_EQ(gEmail.pop.password, CString(u"pässwörd"));
  EXPECT_EQ(gEmail.provider->name, CString(u"Example Mail"));
  EXPECT_EQ(gEmail.numberOfMessages, 25);
  EXPECT_TRUE(gEmail.requireTls);
}

TEST_F(Accounts, RequireTlsReadsMissingAsOff) {
  for (const auto& [text, on] : {std::pair<const char*, bool>{"", false}, {"EmailRequireTLS=0\r\n", false},
                                 {"EmailRequireTLS=1\r\n", true}}) {
    Load(std::string("[Email]\r\n") + text);
    EXPECT_EQ(gEmail.requireTls, on) << text;
  }
}

// The internet check's address from the installation when it gives one; without one it stays.
TEST_F(Accounts, TheInternetCheckAddressComesFromTheInstallation) {
  const CString before = InternetCheckAddress();
  Load("[General]\r\n");
  EXPECT_EQ(InternetCheckAddress(), before);
  Load("[General]\r\nInternetCheckAddress=http://127.0.0.1:2525/\r\n");
  EXPECT_EQ(InternetCheckAddress(), CString(u"http://127.0.0.1:2525/"));
  SetInternetCheckAddress(before);
}

TEST(ServerEndpoint, SetAndFormat) {
  struct Case {
    const char16_t* text;
    bool ok;
    const char16_t* formatted;
  };
  const Case cases[] = {
      {u"mail.example.com:80", true, u"mail.example.com"},
      {u"mail.example.com:8080", true, u"mail.example.com:8080"},
      {u"mail.example.com", true, u"mail.example.com:587"},
      {u"", true, u""},
      {u"mail:25", false, u"old.example.com:25"},
  };
  for (const Case& c : cases) {
    ServerEndpoint server{u"old.example.com", 25};
    EXPECT_EQ(server.Set(c.text, 587), c.ok) << CString(c.text).ToUtf8();
    EXPECT_EQ(server.Format(), CString(c.formatted)) << CString(c.text).ToUtf8();
  }
}

TEST_F(Accounts, AnAddressWithABlankInItsUserPartSurvivesARestart) {
  Load("");
  const EmailAddressRecord to = EmailAddressRecord::FromText(u"site office@example.org");
  ASSERT_EQ(to.Join(), CString(u"site office@example.org"));
  ASSERT_TRUE(SetEmailToAddress(to));
  CloseAllSitesFile();
  ResetAllSitesSettings();
  ASSERT_TRUE(LoadAllSitesSettings(CString(path.string())));
  EXPECT_EQ(gEmail.to.user, CString(u"site office"));
  EXPECT_EQ(gEmail.to.domain, CString(u"example.org"));
  EmailAddressRecord kept{u"a", u"b.org"};
  EXPECT_FALSE(kept.Split(u"a@b@c.org"));
  EXPECT_EQ(kept.Join(), CString(u"a@b.org"));
  EXPECT_EQ((EmailAddressRecord{u"a", u""}).Join(), CString());
}

}  // namespace
