// The surface offset dialog, headless: the direction from the sign, the radios enabled by the
// typed offset, the signed value copied into the caller's record, and the measuring context's
// question through the installed dialog; a screenshot.

#include "app/stakeout/SurfaceOffsetDlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "common/values/NullValue.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace {

using marvek::ui::DialogDriver;
using Dlg = FSDefineSurfaceOffsetDlg;

// Each test queues its steps on the driver before RunDialog, which hands back the code the dialog
// closed with.
class SurfaceOffsetDlgTest : public marvek::testing::DialogTest {};

// Keys pressed one by one, as the keypad sends them.
void PressKeys(DialogDriver& d, const char* keys) {
  // Digits have the same value as their virtual-key codes, so a cast is enough for them. The point
  // needs its own code, because the character's value is that of VK_DELETE.
  for (const char* k = keys; *k; ++k) d.Press(*k == '.' ? VK_OEM_PERIOD : static_cast<UINT>(*k));
}

bool RadiosEnabled(DialogDriver& d) {
  // The two flags end up equal only when the four controls agree, so a mixed state fails the
  // calling test.
  bool all = true, any = false;
  for (int id : {Dlg::kUpRadio, Dlg::kDownRadio, Dlg::kTypeZeroRadio, Dlg::kTypeOneRadio}) {
    all &= d.Enabled(id);
    any |= d.Enabled(id);
  }
  EXPECT_EQ(all, any) << "the four radios go together";
  return all;
}

TEST_F(SurfaceOffsetDlgTest, AnUnsetOrZeroOffsetOpensDownWithTheRadiosOff) {
  for (double value : {kNullValue, 0.0}) {
    CFSOffsets offsets;
    offsets.SetValue(value);
    // The third argument decides about the extra check box: false hides it here, true shows it in
    // the next test.
    Dlg dialog(nullptr, &offsets, false);
    driver.Then([](DialogDriver& d) {
      EXPECT_EQ(d.Check(Dlg::kDownRadio), BST_CHECKED);
      EXPECT_FALSE(RadiosEnabled(d));
      EXPECT_FALSE(d.Visible(Dlg::kExtraCheck));
      d.Press(VK_ESCAPE);
    });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  }
}

TEST_F(SurfaceOffsetDlgTest, TheTypedOffsetTakesTheSignOfItsDirection) {
  struct Case {
    int direction;
    double expected;
  } const cases[] = {{Dlg::kDownRadio, -0.25}, {Dlg::kUpRadio, 0.25}};
  for (const Case& c : cases) {
    // A fresh record for each direction keeps the sign of one case out of the next.
    CFSOffsets offsets;
    offsets.SetValue(0.0);
    offsets.SetName(CString(u"Grade"));
    Dlg dialog(nullptr, &offsets, true);
    driver.Then([&](DialogDriver& d) {
      // The picture is taken once, in the down case and before typing; without the environment
      // variable it goes to the temporary directory.
      const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
      if (c.direction == Dlg::kDownRadio) {
        EXPECT_TRUE(d.Screenshot((dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / "surface-offset.png"));
      }
      EXPECT_TRUE(d.Visible(Dlg::kExtraCheck));
      d.Focus(Dlg::kOffsetEdit);
      PressKeys(d, "0.25");
    });
    driver.Then([&](DialogDriver& d) {
      EXPECT_TRUE(RadiosEnabled(d));  // a typed digit turned them on
      d.Tap(c.direction);
      d.Tap(Dlg::kTypeOneRadio);
    });
    driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
    EXPECT_EQ(RunDialog(dialog), IDOK);
    // The same typed 0.25 comes back as -0.25 with the down radio and as 0.25 with the up radio,
    // while the record's name stays.
    EXPECT_NEAR(offsets.GetValue(), c.expected, 1e-12);
    EXPECT_EQ(offsets.GetType(), 1);
    EXPECT_EQ(offsets.GetName().ToUtf8(), "Grade");
    EXPECT_TRUE(dialog.m_confirmed);
  }
}

TEST_F(SurfaceOffsetDlgTest, TheKeypadPointChangesNothing) {
  CFSOffsets offsets;
  offsets.SetValue(0.0);
  Dlg dialog(nullptr, &offsets, false);
  driver.Then([](DialogDriver& d) {
    d.Focus(Dlg::kOffsetEdit);
    // The keypad's point has another key code than the VK_OEM_PERIOD sent by PressKeys, and it
    // neither enables the radios nor alters the record.
    d.Press(VK_DECIMAL);
  });
  driver.Then([](DialogDriver& d) {
    EXPECT_FALSE(RadiosEnabled(d));
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_EQ(offsets.GetValue(), 0.0);
}

TEST_F(SurfaceOffsetDlgTest, TheMeasuringContextAsksThroughTheInstalledDialogWithoutCancel) {
  // Must stay in scope until the hook has been called below.
  ScopedSurfaceOffsetDialog installed;
  CFSOffsets offsets;
  offsets.SetValue(0.0);
  driver.Then([&](DialogDriver& d) {
    d.Focus(Dlg::kOffsetEdit);
    PressKeys(d, "0.1");
  });
  driver.Then([](DialogDriver& d) {
    d.Tap(Dlg::kUpRadio);
    d.Press(VK_RETURN);
  });
  // Setting a hook returns the one before it, so the installed dialog is fetched by swapping in an
  // empty one and is put back at once.
  marvek::gnss::SurfaceOffsetDialog ask = marvek::gnss::SetSurfaceOffsetDialog({});
  marvek::gnss::SetSurfaceOffsetDialog(ask);
  ASSERT_TRUE(ask);
  EXPECT_TRUE(ask(offsets, nullptr, 6180, 5663, false));
  EXPECT_NEAR(offsets.GetValue(), 0.1, 1e-12);
}

}  // namespace
