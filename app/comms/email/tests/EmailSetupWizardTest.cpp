// The e-mail set-up wizard headless: the pages each provider passes through in both directions,
// the address built from the log-in, a new provider reloading the server pages, the checks of the
// sender and of the inbox's count, and what Finish stores.

#include "app/comms/email/EmailSetupWizard.h"

#include <gtest/gtest.h>

#include "app/comms/email/EmailProviders.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/controls/Controls.h"

namespace {

using namespace marvek::comms;
using marvek::ui::DialogDriver;

// Each test must point the wizard member at its local wizard before RunDialog, because the steps
// ask it for the current page. Left null, the page number is noted as 0.
class EmailSetupWizardTest : public marvek::testing::DialogTest {
 protected:
  void SetUp() override {
    path = marvek::testing::MakeTempSubdir("setup") / "AllSites.ini";
    marvek::testing::WriteFile(path, "");
    ResetEmailProviders();
    InitEmailProviders();
    ResetAllSitesSettings();
    ASSERT_TRUE(LoadAllSitesSettings(CString::FromUtf8(path.string())));
  }
  // The account lets go of its provider before the provider list itself is reset.
  void TearDown() override {
    gEmail.provider = nullptr;
    CloseAllSitesFile();
    ResetEmailProviders();
  }
  static ZtRefPtr<ZtEmailProvider> UserDefined() { return FindEmailProvider(LoadResString(kTextProviderUserDefined)); }

  // The number (from 1) of the page the wizard shows now.
  int PageNumber() const { return wizard ? wizard->FindPage(wizard->GetCurrentPage()) + 1 : 0; }
  // A step that notes the page shown, then acts.
  void Step(std::vector<int>& pages, std::function<void(DialogDriver&)> act) {
    // The page is noted before the action runs, so the vector ends up as the path walked,
    // including the page on which Finish or Cancel was pressed. It is captured by reference and
    // must outlive RunDialog, while the action is copied into the step. An empty action only notes
    // the page.
    driver.Then([this, &pages, act](DialogDriver& d) {
      pages.push_back(PageNumber());
      if (act) act(d);
    });
  }
  static void SetText(DialogDriver& d, int id, const char16_t* text) { ::SetWindowText(d.Control(id), text); }
  static void Next(DialogDriver& d) { d.Press(VK_RETURN); }
  // Escape goes one page back, and on page 1 it ends the wizard with IDCANCEL.
  static void Back(DialogDriver& d) { d.Press(VK_ESCAPE); }

  std::filesystem::path path;
  CFSEmailSetupWizard* wizard = nullptr;
};

TEST_F(EmailSetupWizardTest, AListedProviderPassesOverTheSmtpPagesBothWays) {
  CFSEmailSetupWizard setup;
  wizard = &setup;
  std::vector<int> pages;
  CString address;
  bool addressEnabled = true, serverEnabled = true;
  Step(pages, [](DialogDriver& d) {
    ::SendMessage(d.Control(kProviderList), LB_SETCURSEL, 0, 0);  // the first web-mail service
    ::SendMessage(d.Dialog(), WM_COMMAND, MAKEWPARAM(kProviderList, LBN_DBLCLK),
                  reinterpret_cast<LPARAM>(d.Control(kProviderList)));  // a double click is Next
  });
  Step(pages, [&](DialogDriver& d) {
    // A listed provider brings its own servers, so the address is shown but cannot be edited.
    serverEnabled = d.Enabled(kServerEdit);
    Next(d);
  });
  Step(pages, [](DialogDriver& d) {
    SetText(d, kLoginUserNameEdit, u"ana");
    Next(d);
  });
  Step(pages, [&](DialogDriver& d) {
    address = d.Text(kFromAddressEdit);
    addressEnabled = d.Enabled(kFromAddressEdit);
    Back(d);
  });
  // Back on page 3 the user name is changed, to see whether the address already built from the
  // first one is built again.
  Step(pages, [](DialogDriver& d) {
    SetText(d, kLoginUserNameEdit, u"bob");
    Next(d);
  });
  // Goes from page 6 to 7, back to 6, and forward again to Finish, so that the last page's way
  // back is covered too.
  Step(pages, Next);
  Step(pages, Back);
  Step(pages, Next);
  Step(pages, Next);  // Finish
  EXPECT_EQ(RunDialog(setup), IDOK);
  // Pages 4 and 5 appear nowhere: Next on 3 leads to 6, and Back on 6 leads to 3.
  EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 6, 3, 6, 7, 6, 7}));
  EXPECT_FALSE(serverEnabled);
  // The address joins the log-in name "ana" to the provider's domain, and for a listed provider
  // the field is locked.
  EXPECT_EQ(address, CString(u"ana@example.com"));
  EXPECT_FALSE(addressEnabled);
  EXPECT_EQ(gEmail.from.Joined(), CString(u"bob@example.com")) << "passing the log-in page again refills it";
}

TEST_F(EmailSetupWizardTest, UserDefinedServersShowTheSmtpLogInOnlyWhenItIsOfItsOwn) {
  struct Case {
    // The flags say which check box is tapped off on page 4. The pages are the expected path and
    // also decide below how many steps are queued.
    const char* name;
    bool clearRequiresAuth, clearUsesPop;
    std::vector<int> pages;
  };
  // Page 5 appears only when SMTP needs a log-in and does not borrow the POP3 one. With only the
  // second box cleared the path is 1 to 6, back over 5 to 4, then forward again to 7. In the other
  // two cases 4 and 6 are neighbours in both directions.
  const Case cases[] = {
      {"a log-in of its own", false, true, {1, 2, 3, 4, 5, 6, 5, 4, 5, 6, 7}},
      {"the POP3 log-in", false, false, {1, 2, 3, 4, 6, 4, 6, 7}},
      {"no log-in", true, false, {1, 2, 3, 4, 6, 4, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gEmail.provider = UserDefined();
    // Both flags are set again on each turn, because a tap toggles a box: it clears it only if it
    // starts out checked.
    gEmail.provider->servers.smtpRequiresAuth = gEmail.provider->servers.smtpUsesPopAuth = true;  // Finish set them
    gEmail.from = {u"ana", u"site.test"};
    CFSEmailSetupWizard setup;
    wizard = &setup;
    std::vector<int> pages;
    bool serverEnabled = false, usesPopEnabled = true;
    Step(pages, Next);
    Step(pages, [&](DialogDriver& d) {
      serverEnabled = d.Enabled(kServerEdit);
      SetText(d, kServerEdit, u"pop.site.test");
      SetText(d, kPortEdit, u"995");
      Next(d);
    });
    Step(pages, [](DialogDriver& d) {
      SetText(d, kLoginUserNameEdit, u"ana@site.test");
      Next(d);
    });
    Step(pages, [&](DialogDriver& d) {
      SetText(d, kServerEdit, u"smtp.site.test");
      if (c.clearUsesPop) d.Tap(kSmtpUsesPopLoginCheck);
      if (c.clearRequiresAuth) d.Tap(kSmtpRequiresAuthCheck);
      // The change of the first box enables or disables the second one, so the tap has to be
      // handled before the state is read.
      d.Pump();
      usesPopEnabled = d.Enabled(kSmtpUsesPopLoginCheck);
      Next(d);
    });
    // The fifth page visited tells whether the SMTP log-in page takes part. With it 11 steps are
    // queued and without it 8, as many as the expected path has entries.
    const bool ownLogIn = c.pages[4] == 5;
    if (ownLogIn)
      Step(pages, [](DialogDriver& d) {
        SetText(d, kLoginUserNameEdit, u"sender");
        Next(d);
      });
    Step(pages, Back);
    if (ownLogIn) Step(pages, Back);
    // Both variants have gone back as far as page 4 by now, and from here they go forward to the
    // end.
    Step(pages, Next);
    if (ownLogIn) Step(pages, Next);
    Step(pages, Next);
    Step(pages, Next);  // Finish
    EXPECT_EQ(RunDialog(setup), IDOK);
    EXPECT_EQ(pages, c.pages);
    EXPECT_TRUE(serverEnabled);
    EXPECT_EQ(usesPopEnabled, !c.clearRequiresAuth) << "2557 follows 2773";
    ASSERT_TRUE(gEmail.provider);
    EXPECT_EQ(gEmail.provider->servers.pop.address, CString(u"pop.site.test"));
    // The port typed as text comes back as a number in the provider's endpoint.
    EXPECT_EQ(gEmail.provider->servers.pop.port, 995);
    EXPECT_EQ(gEmail.provider->servers.smtpRequiresAuth, !c.clearRequiresAuth);
  }
}

TEST_F(EmailSetupWizardTest, ANewProviderReloadsTheServerPages) {
  gEmail.provider = FindEmailProvider(LoadResString(kTextProviderFirstService));
  CFSEmailSetupWizard setup;
  wizard = &setup;
  std::vector<int> pages;
  CString selected, before, after;
  Step(pages, [&](DialogDriver& d) {
    // LB_GETCURSEL gives a negative value when nothing is selected, hence the test of row before
    // it is used. The row serves directly as the provider's index, so the list must keep the order
    // of the providers.
    const auto row = static_cast<int>(::SendMessage(d.Control(kProviderList), LB_GETCURSEL, 0, 0));
    selected = row >= 0 ? GetEmailProvider(row)->name : CString();
    Next(d);
  });
  Step(pages, [&](DialogDriver& d) {
    before = d.Text(kServerEdit);
    Back(d);
  });
  // Row 2 is a different service from the one stored, so the POP3 page must show other servers the
  // second time.
  Step(pages, [](DialogDriver& d) {
    ::SendMessage(d.Control(kProviderList), LB_SETCURSEL, 2, 0);
    Next(d);
  });
  Step(pages, [&](DialogDriver& d) {
    after = d.Text(kServerEdit);
    Back(d);
  });
  Step(pages, Back);
  EXPECT_EQ(RunDialog(setup), IDCANCEL);
  EXPECT_EQ(selected, LoadResString(kTextProviderFirstService));
  EXPECT_EQ(before, CString(u"pop.example.com"));
  EXPECT_EQ(after, CString(u"pop.example.net"));
  // The SMTP page is never shown on this path, yet its data must already belong to the new
  // provider. A reload left until the page opens would fail here.
  EXPECT_EQ(setup.m_smtpPage.m_server.server, CString(u"smtp.example.net"));
  EXPECT_FALSE(gEmail.provider->name.IsEmpty());
  EXPECT_EQ(gEmail.provider->name, LoadResString(kTextProviderFirstService)) << "a cancel saves nothing";
}

TEST_F(EmailSetupWizardTest, TheSenderIsOneAddress) {
  gEmail.provider = UserDefined();
  // Servers and user name are filled in beforehand, so that Return alone leads to the sender's
  // page.
  gEmail.provider->servers.pop.Set(u"pop.site.test", 110);
  gEmail.provider->servers.smtp.Set(u"smtp.site.test", 587);
  gEmail.pop = {u"ana", u"", true};
  CFSEmailSetupWizard setup;
  wizard = &setup;
  std::vector<int> pages;
  // Four times Next passes pages 1, 2, 3 and 4 and arrives at 6, since SMTP has no log-in page of
  // its own here.
  for (int i = 0; i < 4; ++i) Step(pages, Next);
  driver.AnswerMessageBoxes({IDOK});
  Step(pages, [](DialogDriver& d) {
    // Two addresses joined by a semicolon must be refused with text 15278, and the box is answered
    // by the reply queued just before.
    SetText(d, kFromAddressEdit, u"a@x.com;b@y.com");
    Next(d);
  });
  Step(pages, [](DialogDriver& d) {
    SetText(d, kFromAddressEdit, u"a@x.com");
    d.Press(VK_ESCAPE);
  });
  // After the Escape on page 6 the wizard is on page 4, so four more lead over 3 and 2 to 1 and
  // out of the wizard.
  for (int i = 0; i < 4; ++i) Step(pages, Back);
  EXPECT_EQ(RunDialog(setup), IDCANCEL);
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.messageBoxTexts()[0], LoadResString(15278));
  // Index 5 is the sixth note, taken after the refused Next. The pages so far are 1, 2, 3, 4, 6,
  // 6.
  EXPECT_EQ(pages[5], 6) << "the page stays";
}

TEST_F(EmailSetupWizardTest, FinishStoresTheAccountWithScrambledPasswords) {
  CFSEmailSetupWizard setup;  // no account stored yet
  wizard = &setup;
  std::vector<int> pages;
  bool tlsChecked = false;
  Step(pages, [](DialogDriver& d) {
    ::SendMessage(d.Control(kProviderList), LB_SETCURSEL, 1, 0);  // the servers typed in
    Next(d);
  });
  Step(pages, [&](DialogDriver& d) {
    tlsChecked = d.Check(kRequireTlsCheck) == BST_CHECKED;
    SetText(d, kServerEdit, u"pop.site.test");
    SetText(d, kPortEdit, u"995");
    // The tap turns the option on, as the stored DeleteEmail=1 below shows.
    d.Tap(kDeleteFromServerCheck);
    Next(d);
  });
  Step(pages, [](DialogDriver& d) {
    SetText(d, kLoginUserNameEdit, u"ana");
    SetText(d, kLoginPasswordEdit, u"pop-Secret1");
    Next(d);
  });
  Step(pages, [](DialogDriver& d) {
    SetText(d, kServerEdit, u"smtp.site.test");
    SetText(d, kPortEdit, u"465");
    // Clearing this box gives SMTP a log-in of its own and so brings up page 5 next.
    d.Tap(kSmtpUsesPopLoginCheck);
    Next(d);
  });
  Step(pages, [](DialogDriver& d) {
    SetText(d, kLoginUserNameEdit, u"sender");
    SetText(d, kLoginPasswordEdit, u"smtp-Secret2");
    // The box starts checked. Cleared, the user name is still stored, but the password is written
    // as an empty value.
    d.Tap(kLoginSaveCheck);  // not kept
    Next(d);
  });
  Step(pages, [](DialogDriver& d) {
    SetText(d, kFromAddressEdit, u"ana@site.test");
    SetText(d, kFromDisplayNameEdit, u"Ana Field");
    Next(d);
  });
  Step(pages, Next);
  EXPECT_EQ(RunDialog(setup), IDOK);
  EXPECT_TRUE(tlsChecked) << "an account made here starts with TLS required";
  const std::string stored = marvek::testing::ReadFile(path);
  // Each expected line includes its line end, so a port of 995 cannot match a longer number, and
  // the empty SMTP password has to be really empty.
  for (const char* line :
       {"EmailProvider=User-defined\r\n", "POPServerAddress=pop.site.test\r\n", "POPServerPort=995\r\n",
        "SMTPServerAddress=smtp.site.test\r\n", "SMTPServerPort=465\r\n", "EmailSMTPRequiresAuth=1\r\n",
        "EmailSMTPUsesPOPAuth=0\r\n", "EmailRequireTLS=1\r\n", "EmailAddress=ana@site.test\r\n",
        "EmailDisplayName=Ana Field\r\n", "DeleteEmail=1\r\n", "EmailUserName=ana\r\n",
        "EmailSMTPUserName=sender\r\n", "EmailSMTPPassword=\r\n"})
    EXPECT_NE(stored.find(line), std::string::npos) << line << stored;
  // Neither password may stand in the file as typed, whether it was to be kept or not.
  EXPECT_EQ(stored.find("pop-Secret1"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("smtp-Secret2"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("EmailPassword=\r\n"), std::string::npos) << "the kept password is stored scrambled";

  // Read back as the next start reads it.
  CloseAllSitesFile();
  // The settings in memory are reset before the load, so that the checks below see what the file
  // gave and not what Finish left behind.
  ResetAllSitesSettings();
  ASSERT_TRUE(LoadAllSitesSettings(CString::FromUtf8(path.string())));
  // The scrambling has to be reversible: the kept password comes back exactly as typed.
  EXPECT_EQ(gEmail.pop.password, CString(u"pop-Secret1"));
  EXPECT_TRUE(gEmail.requireTls);
  ASSERT_TRUE(gEmail.provider);
  EXPECT_EQ(gEmail.provider->servers.smtp.port, 465);
}

TEST_F(EmailSetupWizardTest, AStoredAccountWithoutTheTlsKeyKeepsPlainConnections) {
  // This account has a provider and a POP3 server but no EmailRequireTLS line. SetUp has already
  // loaded the empty file, so it is closed and the settings are reset before this content is
  // loaded.
  marvek::testing::WriteFile(path, "[Email]\r\nEmailProvider=User-defined\r\nPOPServerAddress=pop.site.test\r\n");
  CloseAllSitesFile();
  ResetAllSitesSettings();
  ASSERT_TRUE(LoadAllSitesSettings(CString::FromUtf8(path.string())));
  // The missing key must read as off here, whereas an account first made in the wizard starts with
  // TLS required.
  EXPECT_FALSE(gEmail.requireTls);
  CFSEmailSetupWizard setup;
  wizard = &setup;
  std::vector<int> pages;
  // The value -1 is neither checked nor unchecked, so the test fails if the step that reads the
  // box never runs.
  int tls = -1;
  Step(pages, Next);
  Step(pages, [&](DialogDriver& d) {
    tls = d.Check(kRequireTlsCheck);
    Back(d);
  });
  Step(pages, Back);
  EXPECT_EQ(RunDialog(setup), IDCANCEL);
  EXPECT_EQ(tls, BST_UNCHECKED);
}

TEST_F(EmailSetupWizardTest, TheInboxCountLiesFrom1To999) {
  gEmail.numberOfMessages = 10;
  CFSEmailInboxSettingsDlg dialog;
  CString shown;
  // A single step drives the whole dialog, because a refused count leaves it open. The two queued
  // answers are for the boxes that 0 and 1000 bring up.
  driver.AnswerMessageBoxes({IDOK, IDOK}).Then([&](DialogDriver& d) {
    shown = d.Text(kInboxCountEdit);
    // The values just outside the range on either side; 999, the highest one allowed, then closes
    // the dialog.
    for (const char16_t* refused : {u"0", u"1000"}) {
      SetText(d, kInboxCountEdit, refused);
      d.Press(VK_RETURN);
      // The Return and its message box have to be dealt with before the next count is typed over
      // the old one.
      d.Pump();
    }
    SetText(d, kInboxCountEdit, u"999");
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(shown, CString(u"10"));
  EXPECT_EQ(driver.messageBoxTexts().size(), 2u);
  EXPECT_EQ(dialog.m_count, 999u);
}

TEST_F(EmailSetupWizardTest, SetupWizardScreenshot) {
  marvek::ui::SetTestFontMode(false);  // the pictures are for people
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  const auto folder = dir ? std::filesystem::path(dir) : marvek::testing::TempDir();
  gEmail.provider = UserDefined();
  gEmail.provider->servers.pop.Set(u"pop.site.test", 110);
  gEmail.provider->servers.smtp.Set(u"smtp.site.test", 587);
  // With a separate SMTP log-in page 5 takes part, so the seven pictures cover all seven pages.
  gEmail.provider->servers.smtpUsesPopAuth = false;
  gEmail.pop = {u"ana", u"secret", true};
  gEmail.smtp = {u"sender", u"secret", true};
  gEmail.from = {u"ana", u"site.test"};
  CFSEmailSetupWizard setup;
  wizard = &setup;
  std::vector<int> pages;
  // The steps run only later, inside RunDialog, so each one copies its picture name, while the
  // folder can be taken by reference because it outlives the run.
  for (const char* picture : {"email-setup-provider.png", "email-setup-pop3.png", "email-setup-pop3-login.png",
                              "email-setup-smtp.png", "email-setup-smtp-login.png", "email-setup-sender.png",
                              "email-setup-finished.png"})
    Step(pages, [&folder, picture](DialogDriver& d) {
      EXPECT_TRUE(d.Screenshot(folder / picture));
      d.Press(VK_RETURN);
    });
  EXPECT_EQ(RunDialog(setup), IDOK);
  EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  // The inbox settings are a dialog of their own, run after the wizard has closed.
  CFSEmailInboxSettingsDlg inbox;
  driver.Then([&](DialogDriver& d) {
    EXPECT_TRUE(d.Screenshot(folder / "email-inbox-settings.png"));
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(inbox), IDCANCEL);
  marvek::ui::SetTestFontMode(true);
}

}  // namespace
