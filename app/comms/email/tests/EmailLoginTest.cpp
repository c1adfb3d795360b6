// The e-mail log-in prompt headless: when it is asked, what it shows and keeps, the force-saved
// check box, user names written as addresses, and the masked password field.

#include "app/comms/email/EmailLogin.h"

#include <gtest/gtest.h>

#include "app/foundation/settings/AllSitesSettings.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/controls/Controls.h"

namespace {

using namespace marvek::comms;

class EmailLogin : public marvek::testing::DialogTest {
 protected:
  void SetUp() override {
    path = marvek::testing::MakeTempSubdir("login") / "AllSites.ini";
    marvek::testing::WriteFile(path, "");
    ResetAllSitesSettings();
    ASSERT_TRUE(LoadAllSitesSettings(CString::FromUtf8(path.string())));
    provider = new ZtEmailProvider;
    gEmail.provider = provider;
  }
  void TearDown() override {
    gEmail.provider = nullptr;
    CloseAllSitesFile();
  }
  std::filesystem::path path;
  ZtRefPtr<ZtEmailProvider> provider;
};

TEST_F(EmailLogin, TheStoredLogInServesUnlessItIsNotKeptOrHasNoName) {
  struct Case {
    const char* name;
    bool requiresAuth;
    ZtEmailLogin stored;
    bool asked;
  };
  const Case cases[] = {{"no log-in needed", false, {u"", u"", false}, false},
                        {"kept, with an empty password", true, {u"ana", u"", true}, false},
                        {"not kept", true, {u"ana", u"", false}, true},
                        {"no user name", true, {u"", u"pw", true}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    provider->servers.smtpRequiresAuth = c.requiresAuth;
    gEmail.pop = c.stored;
    bool asked = false;
    if (c.asked)
      driver.Then([&](marvek::ui::DialogDriver& d) {
        asked = true;
        d.Press(VK_ESCAPE);
      });
    ZtEmailLogin login;
    EXPECT_EQ(EnsureEmailLogin(login, false), !c.asked);
    EXPECT_EQ(asked, c.asked);
    EXPECT_TRUE(driver.finished());
  }
}

TEST_F(EmailLogin, AnAnswerWithThePasswordNotKeptSavesTheNameOnly) {
  ASSERT_TRUE(SetPopAccount({u"ana", u"old-secret", false}));
  gEmail.pop = {u"ana", u"old-secret", false};
  CString shownName, shownPassword;
  driver.Then([&](marvek::ui::DialogDriver& d) {
    shownName = d.Text(kLoginUserNameEdit);
    shownPassword = d.Text(kLoginPasswordEdit);
    EXPECT_EQ(d.Check(kLoginSaveCheck), BST_UNCHECKED);
    d.Focus(kLoginPasswordEdit);
    d.Type(u"typed-secret");
    d.Press(VK_RETURN);
  });
  ZtEmailLogin login;
  ASSERT_TRUE(EnsureEmailLogin(login, false));
  EXPECT_EQ(shownName, CString(u"ana"));
  EXPECT_TRUE(shownPassword.IsEmpty());
  EXPECT_EQ(login.password, CString(u"typed-secret"));
  EXPECT_FALSE(login.savePassword);
  const std::string stored = marvek::testing::ReadFile(path);
  EXPECT_NE(stored.find("EmailUserName=ana"), std::string::npos) << stored;
  EXPECT_NE(stored.find("EmailPassword=\r\n"), std::string::npos) << stored;
}

TEST_F(EmailLogin, ForceSaveChecksAndLocksTheBoxAndThePasswordIsMasked) {
  gEmail.pop = {u"ana", u"", false};
  bool enabled = true;
  int checked = 0;
  LONG style = 0;
  driver.Then([&](marvek::ui::DialogDriver& d) {
    enabled = d.Enabled(kLoginSaveCheck);
    checked = d.Check(kLoginSaveCheck);
    style = ::GetWindowLong(d.Control(kLoginPasswordEdit), GWL_STYLE);
    d.Press(VK_RETURN);
  });
  ZtEmailLogin login;
  ASSERT_TRUE(EnsureEmailLogin(login, true));
  EXPECT_FALSE(enabled);
  EXPECT_EQ(checked, BST_CHECKED);
  EXPECT_NE(style & ES_PASSWORD, 0);
  EXPECT_TRUE(login.savePassword);
}

TEST_F(EmailLogin, AUserNameWrittenAsAnAddressNeedsUserDefinedServers) {
  for (const bool userDefined : {false, true}) {
    SCOPED_TRACE(userDefined ? "user-defined servers" : "a listed provider");
    provider->userDefined = userDefined;
    gEmail.pop = {u"ana@example.com", u"", false};
    driver.Then([](marvek::ui::DialogDriver& d) { d.Press(VK_RETURN); });
    if (!userDefined) driver.AnswerMessageBoxes({IDOK}).Then([](marvek::ui::DialogDriver& d) { d.Press(VK_ESCAPE); });
    ZtEmailLogin login;
    EXPECT_EQ(EnsureEmailLogin(login, false), userDefined);
    if (!userDefined) {
      ASSERT_FALSE(driver.messageBoxTexts().empty());
      EXPECT_EQ(driver.messageBoxTexts().back(), CString(u"Type a user name, or an address as name@host."));
    }
  }
}

}  // namespace

namespace {

TEST_F(EmailLogin, LoginFormsScreenshot) {
  marvek::ui::SetTestFontMode(false);  // the pictures are for people
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  const auto folder = dir ? std::filesystem::path(dir) : marvek::testing::TempDir();
  struct Form {
    CFSEmailLoginDlg::Form form;
    const char* picture;
    const char16_t* caption;
  };
  for (const Form& f : {Form{CFSEmailLoginDlg::Form::kPop, "email-login-pop3.png", u"E-mail log-in (POP3)"},
                        Form{CFSEmailLoginDlg::Form::kSmtp, "email-login-smtp.png", u"E-mail log-in (SMTP)"}}) {
    CFSEmailLoginDlg dialog(f.form, false);
    dialog.Fill(ZtEmailLogin{u"ana", u"s3cret", true}, false);
    driver.Then([&](marvek::ui::DialogDriver& d) {
      EXPECT_TRUE(d.Screenshot(folder / f.picture));
      d.Press(VK_ESCAPE);
    });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
    EXPECT_EQ(dialog.m_caption, CString(f.caption));
  }
  marvek::ui::SetTestFontMode(true);
}

}  // namespace
