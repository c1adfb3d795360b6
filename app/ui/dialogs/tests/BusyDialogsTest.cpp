// The busy indicators driven as a long operation and an operator would: the cancel dialog's
// message pumping and Esc arming, its percent rule, the wait dialog and the load-status window
// behind the platform's functions, and the nested connect status.

#include "app/ui/dialogs/BusyDialogs.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <vector>

#include "app/foundation/util/AppBasics.h"
#include "app/ui/dialogs/MessageDlg.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/controls/Controls.h"

namespace marvek::ui::testing {
namespace {

// A private message that the counting dialog merely counts, so its arrival proves that the queue
// was pumped.
constexpr UINT kProbe = WM_USER + 77;

// Counts its paints and the probe messages that reach it.
class CountingCancelDialog : public CCancelDialog {
 public:
  int paints = 0;
  int probes = 0;

 protected:
  // Paints are counted and still passed on, so the dialog is drawn as usual; the probe ends here.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_PAINT) ++paints;
    if (message == kProbe) {
      ++probes;
      return 0;
    }
    return CCancelDialog::WindowProc(message, wParam, lParam);
  }
};

int BarPosition(CCancelDialog& dialog) {
  // Asks the control itself, so the tests can compare what the bar shows with the percent the
  // dialog remembers.
  return static_cast<int>(::SendMessage(::GetDlgItem(dialog.GetSafeHwnd(), CCancelDialog::kProgressId), PBM_GETPOS, 0, 0));
}

CString ItemText(HWND dialog, int id) {
  char16_t buffer[256] = {};
  ::GetWindowText(::GetDlgItem(dialog, id), buffer, 256);
  return CString(buffer);
}

class BusyDialogsTest : public marvek::testing::DialogTest {
 protected:
  // The connect status and the load-status window are shared by the whole process. Ending every
  // open level here keeps a test that stopped halfway from leaving its windows to the next one.
  ~BusyDialogsTest() override {
    while (ConnectStatusDepth() > 0) EndConnectStatus(CString());
    CloseLoadStatusWindow();
    ResetWindowSystem();
  }
};

TEST_F(BusyDialogsTest, CheckCancelHandlesWaitingMessagesAtMostEvery150Ms) {
  CountingCancelDialog dialog;
  ASSERT_TRUE(dialog.Create(u"Copying", u"Copying files", false, 0, 100));
  EXPECT_FALSE(dialog.CheckCancel());  // the first call pumps: none so far
  // Posted, not sent: it waits in the queue until CheckCancel pumps.
  dialog.PostMessage(kProbe, 0, 0);
  EXPECT_FALSE(dialog.CheckCancel());
  EXPECT_EQ(dialog.probes, 0) << "pumped again at once";
  // The limit is exclusive. With the last pump at 0 ms, a call at 150 ms leaves the probe waiting
  // and one at 151 ms delivers it.
  clock.Advance(150);
  EXPECT_FALSE(dialog.CheckCancel());
  EXPECT_EQ(dialog.probes, 0) << "150 ms is not more than 150 ms";
  clock.Advance(1);
  EXPECT_FALSE(dialog.CheckCancel());
  EXPECT_EQ(dialog.probes, 1);
  EXPECT_FALSE(dialog.IsCancelled());
}

TEST_F(BusyDialogsTest, AnEscHeldWhenTheDialogOpensCancelsOnlyAfterItsRelease) {
  // Must come before Create, which looks at the key to decide whether Esc starts armed. Without
  // this rule, the press that closed the previous screen would cancel the new operation.
  InjectKey(VK_ESCAPE, true);  // held down from the screen before
  CCancelDialog dialog;
  ASSERT_TRUE(dialog.Create(u"Copying", u"Copying files", false, 0, 100));
  EXPECT_FALSE(dialog.IsEscArmed());
  // More than 150 ms, so the next CheckCancel does pump and the held key has its chance to cancel.
  clock.Advance(200);
  EXPECT_FALSE(dialog.CheckCancel());
  EXPECT_EQ(dialog.GetMessageText(), u"Copying files");

  InjectKey(VK_ESCAPE, false);  // the release arms Esc and does nothing else
  clock.Advance(200);
  EXPECT_FALSE(dialog.CheckCancel());
  EXPECT_TRUE(dialog.IsEscArmed());

  // The clock is not advanced before this press, so cancelling by Esc does not wait for the next
  // pump interval.
  InjectKeyPress(VK_ESCAPE);  // the next press cancels, in the same call
  EXPECT_TRUE(dialog.CheckCancel());
  EXPECT_EQ(dialog.GetMessageText(), LoadResString(6084));
  EXPECT_FALSE(dialog.m_cancelButton.IsWindowVisible());
  // Cancelling just changes the message and hides the button; the window stays until its owner
  // destroys it.
  EXPECT_TRUE(::IsWindow(dialog.GetSafeHwnd())) << "the caller closes the dialog";
}

TEST_F(BusyDialogsTest, AnEscPressWhileCancelIsNotOfferedPostsNoKey) {
  struct Case {
    const char* name;
    bool waitMode;
    bool hideButton;
  } cases[] = {{"wait mode", true, false}, {"Cancel hidden", false, true}};
  // Either condition alone must block Esc: wait mode hides the button from the start, while the
  // second case hides it after Create.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCancelDialog dialog;
    // Set before Create, so that the dialog already opens without its Cancel button.
    dialog.m_waitMode = c.waitMode;
    ASSERT_TRUE(dialog.Create(u"Busy", u"Reading", false, 0, 100));
    if (c.hideButton) dialog.m_cancelButton.ShowWindow(SW_HIDE);
    EXPECT_EQ(dialog.m_cancelButton.IsWindowVisible(), FALSE);
    InjectKeyPress(VK_ESCAPE);
    MSG msg{};
    // Removes the key messages but not the recorded key state, leaving CheckCancel with the state
    // as its sole sign of the press.
    while (::PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYUP, PM_REMOVE)) {
    }  // only the key's state is left: the press happened during the operation
    clock.Advance(200);
    EXPECT_FALSE(dialog.CheckCancel());
    // Looks without removing: a key message found now could only have been posted by CheckCancel,
    // since the queue was emptied of them above.
    EXPECT_FALSE(::PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    EXPECT_EQ(dialog.GetMessageText(), u"Reading");
    dialog.DestroyWindow();
  }
}

// Covers the other route of an Esc: here the key messages stay queued and are dispatched to the
// dialog, which must ignore them too.
TEST_F(BusyDialogsTest, AQueuedEscDoesNothingInWaitMode) {
  CCancelDialog dialog;
  dialog.m_waitMode = true;
  ASSERT_TRUE(dialog.Create(u"Busy", u"Reading", false, 0, 100));
  InjectKeyPress(VK_ESCAPE);
  PumpPending();
  clock.Advance(200);
  EXPECT_FALSE(dialog.CheckCancel());
  EXPECT_FALSE(dialog.IsCancelled());
  EXPECT_EQ(dialog.GetMessageText(), u"Reading");
}

// Painting on each step would slow a long operation, so progress is compared as a whole percent:
// of 10 steps each moves the bar by 10, and repeating position 1 does nothing.
TEST_F(BusyDialogsTest, TheBarMovesAndTheDialogRepaintsOnlyWhenTheWholePercentChanges) {
  struct Step {
    int position;
    int percent;
    bool repaint;
  };
  struct Case {
    const char* name;
    int minimum, maximum;
    std::vector<Step> steps;
  } cases[] = {
      {"0 to 10", 0, 10, {{0, 0, false}, {1, 10, true}, {1, 10, false}, {2, 20, true}}},
      {"0 to 3", 0, 3, {{1, 33, true}, {2, 67, true}, {3, 100, true}}},
      {"an empty range shows 0 %", 5, 5, {{5, 0, false}, {9, 0, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingCancelDialog dialog;
    ASSERT_TRUE(dialog.Create(u"Busy", u"Writing", true, c.minimum, c.maximum));
    // Gets the first paint out of the way, so that it is not counted against the first step.
    PumpPending();
    for (const Step& s : c.steps) {
      const int paintsBefore = dialog.paints;
      EXPECT_TRUE(dialog.SetProgress(s.position));
      EXPECT_EQ(dialog.GetLastPercent(), s.percent) << s.position;
      // The bar itself runs in percent, not in the caller's units.
      EXPECT_EQ(BarPosition(dialog), s.percent) << s.position;
      // No messages are pumped between the two counts, so a paint seen here was made inside
      // SetProgress.
      EXPECT_EQ(dialog.paints > paintsBefore, s.repaint) << s.position;
    }
    dialog.DestroyWindow();
  }
}

TEST_F(BusyDialogsTest, ADialogWithoutBarRefusesProgressAndLaysTheButtonOut) {
  CCancelDialog dialog;
  // Given before the window exists; Create puts it on the button.
  dialog.SetCancelText(u"Stop");
  ASSERT_TRUE(dialog.Create(u"Busy", u"Sending", false, 0, 100));
  EXPECT_FALSE(dialog.SetProgress(50));
  EXPECT_EQ(dialog.GetLastPercent(), 0);
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog.GetSafeHwnd(), CCancelDialog::kProgressId)));
  EXPECT_EQ(dialog.m_cancelButton.GetWindowText(), u"Stop");
  CRect client, button;
  dialog.GetClientRect(&client);
  dialog.m_cancelButton.GetWindowRect(&button);
  // The button's rectangle comes in screen coordinates and must be converted before it is compared
  // with the client width.
  dialog.ScreenToClient(&button);
  EXPECT_EQ(button.left, client.Width() / 2 - button.Width() / 2);
  EXPECT_EQ(dialog.GetWindowText(), u"Busy");
}

TEST_F(BusyDialogsTest, TheBarIsWidenedToEqualMargins) {
  CCancelDialog dialog;
  ASSERT_TRUE(dialog.Create(u"Busy", u"Writing", true, 0, 10));
  CRect client, bar;
  dialog.GetClientRect(&client);
  ::GetWindowRect(::GetDlgItem(dialog.GetSafeHwnd(), CCancelDialog::kProgressId), &bar);
  dialog.ScreenToClient(&bar);
  // Left margin against right margin, both measured inside the client area.
  EXPECT_EQ(bar.left, client.right - bar.right);
}

TEST_F(BusyDialogsTest, AMessageRepaintsOnlyWhenItChanges) {
  CountingCancelDialog dialog;
  ASSERT_TRUE(dialog.Create(u"Busy", u"One", false, 0, 100));
  PumpPending();
  // Taken after the pending paints were pumped, so any increase comes from SetMessage, which
  // repaints without waiting for the message loop.
  int before = dialog.paints;
  dialog.SetMessage(u"One");
  EXPECT_EQ(dialog.paints, before);
  dialog.SetMessage(u"one");  // case counts
  EXPECT_GT(dialog.paints, before);
  EXPECT_EQ(ItemText(dialog.GetSafeHwnd(), CCancelDialog::kMessageId), u"one");
}

TEST_F(BusyDialogsTest, ADialogWhoseWindowCannotBeMadeGoesCleanly) {
  // With an empty language file there is no dialog template to build from, which makes Create
  // fail.
  auto empty = marvek::testing::LanguageFileOf("");
  SetDialogResources(empty.get());
  CWnd below;
  marvek::ui::RegisterStandardControls();  // done by the first dialog, and this test may run alone
  ASSERT_TRUE(below.CreateEx(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 320, 240), nullptr, 0));
  // Stands in for the screen the dialog would open over; the check at the end asks whether it can
  // still take input.
  below.SetActiveWindow();
  {
    // The inner scope runs the dialog's destructor before that check, so cleaning up after a
    // failed Create is tested as well.
    CCancelDialog dialog;
    EXPECT_FALSE(dialog.Create(u"Busy", u"Reading", true, 0, 100));
    EXPECT_TRUE(dialog.CheckCancel()) << "no window: the operation stops";
    // Leaves the return value of SetProgress open; what must not happen is success together with a
    // window.
    EXPECT_FALSE(dialog.SetProgress(1) && dialog.GetSafeHwnd());
  }  // the companion thread is stopped and joined here
  EXPECT_TRUE(below.IsWindowEnabled());
  // Puts the fixture's texts back for whatever opens a dialog next.
  SetDialogResources(texts.file().get());
}

TEST_F(BusyDialogsTest, DestroyingTheDialogDropsKeysPressedDuringTheOperation) {
  CCancelDialog dialog;
  ASSERT_TRUE(dialog.Create(u"Busy", u"Reading", false, 0, 100));
  // Plays a key pressed while the operation was running. If it survived the dialog, the screen
  // below would receive a Return meant for nobody.
  dialog.PostMessage(WM_KEYDOWN, VK_RETURN, 1);
  dialog.PostMessage(kProbe, 0, 0);
  dialog.DestroyWindow();
  MSG msg{};
  // A null window makes PeekMessage look at messages for every window of this thread, so a key
  // redirected elsewhere would be found too.
  EXPECT_FALSE(::PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
}

// ---- behind the platform's functions ----

TEST_F(BusyDialogsTest, TheWaitDialogIsACancelDialogInWaitMode) {
  ToolkitAppServices services;
  ScopedAppServices installed(services);
  {
    CWaitDialog wait(u"Reading the site", true, 10);
    // The CWaitDialog object shows its window through the installed services, which number it 1;
    // the test reaches the real dialog by that number.
    CCancelDialog* dialog = services.WaitDialog(1);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(::IsWindow(dialog->GetSafeHwnd()));
    EXPECT_TRUE(dialog->m_waitMode);
    EXPECT_EQ(dialog->GetWindowText(), LoadResString(13000));
    EXPECT_EQ(dialog->GetMessageText(), u"Reading the site");
    EXPECT_FALSE(dialog->m_cancelButton.IsWindowVisible());
    EXPECT_GT(WaitCursorCount(), 0);
    wait.SetProgress(4);
    // The range given above is 10, so position 4 is 40 %.
    EXPECT_EQ(dialog->GetLastPercent(), 40);
    dialog->OnCancel();  // no cancel in wait mode
    EXPECT_FALSE(dialog->IsCancelled());
  }
  // The wait object has gone out of scope and taken the dialog with it, so `dialog` must not be
  // used from here on. The wait cursor count returns to 0 for the same reason.
  EXPECT_EQ(services.WaitDialog(1), nullptr);
  EXPECT_EQ(WaitCursorCount(), 0);
}

TEST_F(BusyDialogsTest, TheLoadStatusWindowShowsTheMainAndTheDetailText) {
  ToolkitAppServices services;
  ScopedAppServices installed(services);
  BeginLoadStatus(u"Opening site", 5277);
  CFSLoadStatusDlg* window = LoadStatusWindow();
  ASSERT_NE(window, nullptr);
  // Kept apart from the object, because the last check needs the handle after the window object is
  // gone.
  const HWND hwnd = window->GetSafeHwnd();
  ASSERT_TRUE(::IsWindowVisible(hwnd));
  EXPECT_EQ(ItemText(hwnd, CFSLoadStatusDlg::kMainTextId), u"Opening site");
  EXPECT_EQ(ItemText(hwnd, CFSLoadStatusDlg::kDetailTextId), LoadResString(5277));
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(hwnd, CFSLoadStatusDlg::kFirstProgressId)));
  EXPECT_EQ(window->GetKeyBar()->GetSafeHwnd(), nullptr);
  CRect r;
  window->GetWindowRect(&r);
  EXPECT_LT(r.Width(), 320) << "keeps the size of its layout";

  BeginLoadStatus(u"Reading designs");  // nested: both texts replaced, the same window
  EXPECT_EQ(LoadStatusWindow(), window);
  EXPECT_EQ(ItemText(hwnd, CFSLoadStatusDlg::kMainTextId), u"Reading designs");
  // A nested call without a detail text clears the old one, so a detail from the outer operation
  // does not stay beside the new main text.
  EXPECT_EQ(ItemText(hwnd, CFSLoadStatusDlg::kDetailTextId), u"");
  // Begin and end calls are counted: after two begins the first end leaves the window open and the
  // second closes it.
  EndLoadStatus();
  EXPECT_EQ(LoadStatusWindow(), window);
  EndLoadStatus();
  EXPECT_EQ(LoadStatusWindow(), nullptr);
  EXPECT_FALSE(::IsWindow(hwnd));
}

// ---- the connect status ----

TEST_F(BusyDialogsTest, ANestedConnectStatusAfterACancelIsCancellableAgain) {
  // BeginConnectStatus returns the message it replaces, for the caller to hand back to
  // EndConnectStatus; the first call has nothing to replace.
  EXPECT_EQ(BeginConnectStatus(u"Connecting", u"Opening the port"), u"");
  CFSConnectStatusDlg* dialog = ConnectStatusDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->OnCancel();
  EXPECT_TRUE(IsConnectStatusCancelled());

  // The cancel had put text 6084 in the dialog, so that is what comes back as the previous
  // message. Starting the nested step also clears the cancel and shows the button again.
  const CString previous = BeginConnectStatus(u"Other title", u"Asking the receiver");
  EXPECT_EQ(previous, LoadResString(6084));
  EXPECT_EQ(ConnectStatusDialog(), dialog);
  EXPECT_EQ(ConnectStatusDepth(), 2);
  EXPECT_FALSE(IsConnectStatusCancelled());
  EXPECT_TRUE(dialog->m_cancelButton.IsWindowVisible());
  EXPECT_EQ(dialog->GetWindowText(), u"Connecting") << "the title stays the first call's";
  EXPECT_EQ(dialog->GetMessageText(), u"Asking the receiver");

  EndConnectStatus(CString());  // an empty previous message leaves the current one
  EXPECT_EQ(dialog->GetMessageText(), u"Asking the receiver");
  EXPECT_EQ(ConnectStatusDepth(), 1);
  EndConnectStatus(u"");
  EXPECT_EQ(ConnectStatusDialog(), nullptr);
  // The depth stops at 0; were it to go negative, the next begin would not count as the first one.
  EndConnectStatus(u"");  // an end without a begin is ignored
  EXPECT_EQ(ConnectStatusDepth(), 0);
  EXPECT_FALSE(IsConnectStatusCancelled());
}

TEST_F(BusyDialogsTest, TheConnectStatusRestoresMessagesAndCountsHiddenCancels) {
  BeginConnectStatus(u"Connecting", u"Step one");
  CFSConnectStatusDlg* dialog = ConnectStatusDialog();
  ASSERT_NE(dialog, nullptr);
  // Hides are counted, so two of them need two shows. A nested begin in between does not reset the
  // count, and the first show brings it only from 2 to 1.
  HideConnectStatusCancel();
  HideConnectStatusCancel();
  EXPECT_FALSE(dialog->m_cancelButton.IsWindowVisible());
  const CString previous = BeginConnectStatus(u"Connecting", u"Step two");
  EXPECT_FALSE(dialog->m_cancelButton.IsWindowVisible()) << "still hidden by count";
  ShowConnectStatusCancel();
  EXPECT_FALSE(dialog->m_cancelButton.IsWindowVisible());
  ShowConnectStatusCancel();
  EXPECT_TRUE(dialog->m_cancelButton.IsWindowVisible());
  EXPECT_EQ(UpdateConnectStatus(u"Step three"), 0);
  EXPECT_EQ(dialog->GetMessageText(), u"Step three");
  // `previous` still holds "Step one", taken at the nested begin, so the update to "Step three" in
  // between is dropped.
  EndConnectStatus(previous);
  EXPECT_EQ(dialog->GetMessageText(), u"Step one");
  EndConnectStatus(u"");
  EXPECT_EQ(ConnectStatusDialog(), nullptr);
}

TEST_F(BusyDialogsTest, CancelDialogScreenshot) {
  SetTestFontMode(false);
  CCancelDialog dialog;
  ASSERT_TRUE(dialog.Create(u"Export", u"Writing points to the memory card", true, 0, 200));
  // 130 of 200 draws the bar at 65 %.
  dialog.SetProgress(130);
  // Lets the pending paints finish before the picture is taken, since no modal loop is running to
  // do it.
  PumpPending();
  CRect r;
  dialog.GetWindowRect(&r);
  // Unlike the load-status window, the cancel dialog covers the whole 320 by 240 screen.
  EXPECT_EQ(r.Width(), 320);
  EXPECT_EQ(r.Height(), 240);
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  const auto path = (dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / "cancel-dialog.png";
  EXPECT_TRUE(driver.Screenshot(path));
}

}  // namespace
}  // namespace marvek::ui::testing
