// The position output's options, headless: the stored settings shown, the rate list's fallback,
// the port list with the output port's own number, the lists following the check box, and what
// OK stores and opens with and without a total station; a screenshot.

#include "app/comms/output/PositionOutputDlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/comms/output/PositionOutput.h"
#include "app/comms/output/tests/SerialPeers.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/shell/services/ShellHooks.h"
#include "app/totalstation/TsLibrary.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace {

using marvek::ui::DialogDriver;

constexpr int kOutputCheck = 1069, kFormatList = 2591, kModeList = 2590, kPortList = 1799, kBaudList = 1267;
// This number is not among the enumerated ports 1 and 3, so a COM14 in the list can only come from
// the dialog adding the open output port.
constexpr int kOwnPort = 14;

// Answers the dialog's question whether a total station is connected. The flag is read at each
// call, so a test can change it between two dialogs without installing the hooks again.
class ConnectedInstrument : public marvek::shell::ShellHooks {
 public:
  bool HasTsConnection() override { return connected; }
  bool connected = true;
};

// Reads the entries back through the list's own messages, in the order shown. The buffer takes 63
// characters and the terminator, so entries must stay shorter than that.
std::vector<std::string> Items(HWND list) {
  std::vector<std::string> items;
  const int count = static_cast<int>(::SendMessage(list, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char16_t text[64] = {};
    ::SendMessage(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    items.push_back(CString(text).ToUtf8());
  }
  return items;
}

// Without a selection the index is negative and the result is an empty string, so a comparison
// with an expected entry fails instead of reading outside the vector.
std::string Selected(HWND list) {
  const int index = static_cast<int>(::SendMessage(list, CB_GETCURSEL, 0, 0));
  const std::vector<std::string> items = Items(list);
  return index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(index)] : "";
}

// The enumerator, the site settings and the output port are shared by the whole process, so the
// fixture sets them up before each test and puts them back after it.
class PositionOutputDlgTest : public marvek::testing::DialogTest {
 protected:
  PositionOutputDlgTest()
      : previousPorts(SetSerialPortEnumerator([] { return std::vector<int>{1, 3}; })), hooks(instrument) {
    // The reset comes first, as it would overwrite the port chosen on the next line.
    ResetSiteSettings();
    gSite.ComPortOutput.Port = 3;
  }
  ~PositionOutputDlgTest() override {
    // A port left open would count as open already in the next test, which would then keep the old
    // port instead of opening its own.
    CloseOutputPort();
    ResetSiteSettings();
    SetSerialPortEnumerator(previousPorts);
  }
  SerialPortEnumerator previousPorts;
  // Declared before the hooks that refer to it, so it exists when they are installed and outlives
  // them on destruction.
  ConnectedInstrument instrument;
  marvek::shell::ScopedShellHooks hooks;
};

// 57600 is not one of the five listed rates, so the dialog selects 2400, and OK stores that choice
// although the user touched nothing.
TEST_F(PositionOutputDlgTest, TheSettingsShownAndARateNotListedStoredAs2400) {
  gSite.ComPortOutput.EnableOutput = false;
  gSite.ComPortOutput.Format = 1;
  gSite.ComPortOutput.Mode = 1;
  gSite.ComPortOutput.BaudRate = 57600;
  instrument.connected = false;
  CFSCOMPortDataOutputOptDlg dialog;
  // The step is only queued here; it runs while RunDialog below has the dialog open.
  driver.Then([](DialogDriver& d) {
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    EXPECT_TRUE(d.Screenshot((dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / "position-output.png"));
    EXPECT_EQ(::SendMessage(d.Control(kOutputCheck), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(Selected(d.Control(kFormatList)), "Grid position");
    EXPECT_EQ(Selected(d.Control(kModeList)), "Continuously");
    EXPECT_EQ(Items(d.Control(kPortList)), (std::vector<std::string>{"COM1", "COM3"}));
    EXPECT_EQ(Selected(d.Control(kPortList)), "COM3");
    EXPECT_EQ(Items(d.Control(kBaudList)), (std::vector<std::string>{"38400", "19200", "9600", "4800", "2400"}));
    EXPECT_EQ(Selected(d.Control(kBaudList)), "2400");
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(gSite.ComPortOutput.BaudRate, 2400);
  EXPECT_EQ(gSite.ComPortOutput.Port, 3);
  EXPECT_EQ(gSite.ComPortOutput.Format, 1);
  EXPECT_EQ(gSite.ComPortOutput.Mode, 1);
  EXPECT_FALSE(gSite.ComPortOutput.EnableOutput);
}

TEST_F(PositionOutputDlgTest, TheListsFollowTheCheckBox) {
  gSite.ComPortOutput.EnableOutput = false;
  CFSCOMPortDataOutputOptDlg dialog;
  // IsWindowEnabled gives a BOOL, where any nonzero value means enabled, hence the comparison with
  // FALSE before comparing with a bool.
  const auto expectEnabled = [](DialogDriver& d, bool enabled) {
    for (int list : {kFormatList, kModeList, kPortList, kBaudList})
      EXPECT_EQ(::IsWindowEnabled(d.Control(list)) != FALSE, enabled) << list;
  };
  driver.Then([&](DialogDriver& d) {
    expectEnabled(d, false);
    d.Tap(kOutputCheck);
  });
  // The effect of a tap is checked in the step after it, once the dialog has handled the click.
  driver.Then([&](DialogDriver& d) {
    expectEnabled(d, true);
    d.Tap(kOutputCheck);
  });
  driver.Then([&](DialogDriver& d) {
    expectEnabled(d, false);
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
}

// The open output port is listed after the system's ports only with output on and an instrument.
TEST_F(PositionOutputDlgTest, TheOpenPortIsListedWithOutputOnAndAnInstrument) {
  // The peer maps COM14 to its terminal, so it must exist before the port is opened and stay until
  // the last case is done.
  marvek::testing::PtyPeer peer(kOwnPort);
  ASSERT_TRUE(peer.Ready());
  gSite.ComPortOutput.Port = kOwnPort;
  ASSERT_TRUE(OpenOutputPort());
  // The port stays open through all three cases, so only the stored setting and the instrument
  // decide whether COM14 follows COM1 and COM3.
  struct Case {
    bool enabled, connected;
    std::vector<std::string> ports;
  } const cases[] = {
      {true, true, {"COM1", "COM3", "COM14"}},
      {false, true, {"COM1", "COM3"}},
      {true, false, {"COM1", "COM3"}},
  };
  for (const Case& c : cases) {
    gSite.ComPortOutput.EnableOutput = c.enabled;
    instrument.connected = c.connected;
    CFSCOMPortDataOutputOptDlg dialog;
    driver.Then([&](DialogDriver& d) {
      EXPECT_EQ(Items(d.Control(kPortList)), c.ports) << c.enabled << c.connected;
      d.Press(VK_ESCAPE);
    });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  }
  EXPECT_EQ(GetOutputPortNumber(), kOwnPort) << "Cancel changes nothing";
}

TEST_F(PositionOutputDlgTest, OkWithAnInstrumentOpensThePortAndWithoutOneOnlyStoresOutputOn) {
  marvek::testing::PtyPeer peer(3);
  ASSERT_TRUE(peer.Ready());
  gSite.ComPortOutput.EnableOutput = true;
  // The pass without an instrument has to come first: the port opened by the other pass stays open
  // and would hide the expected -1.
  for (bool connected : {false, true}) {
    instrument.connected = connected;
    CFSCOMPortDataOutputOptDlg dialog;
    driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
    EXPECT_EQ(RunDialog(dialog), IDOK);
    EXPECT_TRUE(gSite.ComPortOutput.EnableOutput);
    EXPECT_EQ(GetOutputPortNumber(), connected ? 3 : -1) << connected;
  }
  // Unchecked: off, and the port closed.
  CFSCOMPortDataOutputOptDlg dialog;
  // The loop ended with output on and COM3 open, so one tap clears the check box and OK has a port
  // to close.
  driver.Then([](DialogDriver& d) {
    d.Tap(kOutputCheck);
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_FALSE(gSite.ComPortOutput.EnableOutput);
  EXPECT_EQ(GetOutputPortNumber(), -1);
}

TEST_F(PositionOutputDlgTest, APortThatDoesNotOpenSaysSoAndStoresOutputOff) {
  // COM3 is still enumerated and can be selected, but its mapping leads to a path that does not
  // exist, so opening it fails.
  marvek::testing::ScopedPortMapping missing(3, (marvek::testing::TempDir() / "no-such-tty").string());
  gSite.ComPortOutput.EnableOutput = true;
  CFSCOMPortDataOutputOptDlg dialog;
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); }).AnswerMessageBoxes({IDOK});
  // The failed port does not keep the dialog open: after the message is answered it still ends
  // with IDOK, and only the stored setting tells that output is off.
  EXPECT_EQ(RunDialog(dialog), IDOK);
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.messageBoxTexts()[0].ToUtf8(),
            "The serial output port cannot be opened. The position output has been switched off.");
  EXPECT_FALSE(gSite.ComPortOutput.EnableOutput);
}

}  // namespace
