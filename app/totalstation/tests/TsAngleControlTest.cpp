// The live angle display: the offset's wrap, the 332 ms throttle of the instrument's
// notifications, the distances cleared once none came for a second, the two modes; and the text
// drawn on the instrument's display in the test font, compared with the stored picture.

#include "app/totalstation/TsAngleControl.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/formats/display/MonoDisplayImage.h"
#include "app/foundation/values/NumberText.h"
#include "app/shell/frame/MainFrame.h"
#include "app/totalstation/TsConnect.h"
#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/tests/TsTestSupport.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/dialogs/FSDialog.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"

namespace {

// Base id of the two statics in the test dialog: 100 carries the control used by the tests, 101 is
// left free for a second control opened later.
constexpr int kStaticId = 100;

class TsAngleControlTest : public marvek::testing::DialogTest {
 protected:
  // Order matters: the settings and the instrument manager are cleared first, then the dialog is
  // built, and the control is attached last, when the simulated instrument is already the current
  // one.
  TsAngleControlTest() {
    CTsManager::Reset();
    ResetAllSitesSettings();
    gAllSites.TotalStation.PrismType = 2;  // constant 0
    // The update times belong to the class and not to one control, so times left by an earlier
    // test would shift the throttle of the next.
    CFSHVAngleControl::ResetUpdateTimes();
    DialogTemplate t;
    t.style = WS_POPUP;
    t.width = 300;
    t.height = 120;
    t.Add(kStaticId, u"Static", 0, 0, 0, 300, 90);
    t.Add(kStaticId + 1, u"Static", 0, 0, 90, 300, 30);
    EXPECT_TRUE(dialog.CreateIndirect(t));
    instrument = tstest::MakeCurrentInstrument<TSDebugConnection>(3, true, true);
    EXPECT_TRUE(control.SubclassDlgItem(kStaticId, &dialog));
  }
  // The window goes first, while the dialog and control members still exist; the shared state is
  // then cleared again so that nothing leaks into the next test.
  ~TsAngleControlTest() override {
    dialog.DestroyWindow();
    CFSHVAngleControl::ResetUpdateTimes();
    CTsManager::Reset();
    ResetAllSitesSettings();
  }
  // SendMessage returns after the control has handled the notification, so a test can read the
  // rows on its next line.
  void Notify(int code) { control.SendMessage(kMsgTsDataChanged, static_cast<WPARAM>(code), 0); }
  static CString Angle(double value) { return FormatAngle(value); }

  CFSDialog dialog{0};
  CFSHVAngleControl control;
  TSDebugConnection* instrument = nullptr;
};

TEST_F(TsAngleControlTest, TheOffsetWrapsIntoOneTurn) {
  const struct {
    double ha, offset, shown;
  } cases[] = {{1.0, 0.5, 1.5}, {1.0, -1.5, 2 * kPi - 0.5}, {6.0, 1.0, 7.0 - 2 * kPi}, {0.0, 0.0, 0.0}};
  // The sum is brought into 0 to 2π: 1.0 - 1.5 = -0.5 shows as 2π - 0.5, and 6.0 + 1.0 = 7.0 shows
  // as about 0.717. Each offset replaces the one before; they don't add up over the cases.
  for (const auto& c : cases) {
    TSOBSERVATION shot;
    shot.dRawHorzAngle = c.ha;
    control.SetObservation(shot);
    control.SetHAOffset(c.offset);
    EXPECT_EQ(control.RowValue(0), Angle(c.shown)) << c.ha << " + " << c.offset;
  }
  EXPECT_EQ(control.RowLabel(0), LoadResString(5826));
  // The shots above set no vertical angle, and a missing value shows as dashes.
  EXPECT_EQ(control.RowValue(1), u"---");
}

TEST_F(TsAngleControlTest, AngleNotificationsAreThrottledAndOldDistancesCleared) {
  const CString opened = control.RowValue(0);
  instrument->SetSimulatedShot(1.0, 1.5, 25);
  Notify(1);  // starts the throttle's clock only
  EXPECT_EQ(control.RowValue(0), opened);
  int updates = 0;
  CString last = control.RowValue(0);
  // Codes 1 and 2 alternate every 100 ms, and each step moves the angle by 0.01 so that a refresh
  // is visible. With one clock for both codes, the first notifications past the limit come at 400
  // and 800 ms, which makes two updates.
  for (int i = 1; i <= 10; ++i) {
    clock.Advance(100);
    instrument->SetSimulatedShot(1.0 + 0.01 * i, 1.5, 25);
    Notify(i % 2 ? 1 : 2);
    if (control.RowValue(0) != last) ++updates;
    last = control.RowValue(0);
  }
  EXPECT_EQ(updates, 2) << "one update at most every 333 ms over a second";

  // A distance, then none for more than a second: the next angle update clears it.
  Notify(3);
  // 333 ms is just past the throttle, so the second notification surely refreshes the distance
  // row.
  clock.Advance(333);
  Notify(3);
  EXPECT_EQ(control.RowValue(2), FormatDistance(25));
  // 1001 ms passes both limits: the angle notification isn't throttled, and the distance is more
  // than a second old. The row is cleared although the simulated instrument still holds 25.
  clock.Advance(1001);
  Notify(1);
  EXPECT_EQ(control.RowValue(2), u"---");
}

// A display opened while the instrument holds its readings shows them at once: a rod that stands
// still sends no change.
TEST_F(TsAngleControlTest, ADisplayOpensWithTheInstrumentsReadings) {
  instrument->SetSimulatedShot(1.0, 1.5, 25);
  // The fixture's control was attached before there was a shot. This one is attached afterwards
  // and gets no notification, so its rows can only come from the readings it fetches on attaching.
  CFSHVAngleControl opened;
  ASSERT_NE(dialog.GetDlgItem(kStaticId + 1), nullptr);
  ASSERT_TRUE(opened.SubclassDlgItem(kStaticId + 1, &dialog));
  EXPECT_EQ(opened.RowValue(0), Angle(1.0));
  EXPECT_EQ(opened.RowValue(1), Angle(1.5));
  EXPECT_EQ(opened.RowValue(2), FormatDistance(25));
}

TEST_F(TsAngleControlTest, TheModeChangesOnlyWhatIsShown) {
  TSOBSERVATION shot;
  shot.dRawHorzAngle = 1.0;
  shot.dRawVertAngle = 1.4;
  // The three distances differ so that each row shows which one it took; they need not form a true
  // triangle.
  shot.dSlopeDist = 30;
  shot.dHorzDist = 29;
  shot.dVertDist = 5;
  control.SetObservation(shot);
  EXPECT_EQ(control.RowLabel(2), LoadResString(5828));
  EXPECT_EQ(control.RowValue(2), FormatDistance(30));
  control.SendMessage(WM_COMMAND, CFSHVAngleControl::kToggleModeCommand, 0);
  EXPECT_FALSE(control.IsShowAnglesMode());
  EXPECT_EQ(control.RowLabel(1), LoadResString(5829));
  EXPECT_EQ(control.RowValue(1), FormatDistance(29));
  EXPECT_EQ(control.RowLabel(2), LoadResString(5830));
  EXPECT_EQ(control.RowValue(2), FormatHeight(5));
  // No new observation is set here: the vertical angle must have been kept while the distances
  // were shown.
  control.SetShowAnglesMode(true);
  EXPECT_EQ(control.RowValue(1), Angle(1.4));
}

}  // namespace

namespace {

// The picture as 48 rows of 96 characters ('#' dark), each ended by a line break.
std::string PictureRows(const CString& text) {
  MonoDisplayImage picture;
  RenderTsDisplayText(text, picture);
  std::string rows;
  for (int y = 0; y < MonoDisplayImage::kDisplayHeight; ++y) {
    // GetPixel takes the row first, then the column. With its line break a row takes 97
    // characters, so row r starts at 97 * r in the result.
    for (int x = 0; x < MonoDisplayImage::kDisplayWidth; ++x) rows += picture.GetPixel(y, x) ? '#' : '.';
    rows += '\n';
  }
  return rows;
}

class TsDisplayTextTest : public marvek::testing::DialogTest {
 protected:
  TsDisplayTextTest() { marvek::ui::LoadSharedFonts(); }
  ~TsDisplayTextTest() override { marvek::ui::ReleaseSharedFonts(); }
};

TEST_F(TsDisplayTextTest, TheRadioInformationMatchesTheStoredPicture) {
  CString text;
  text.FormatMessage(LoadResString(7053), 3, 12);
  const auto stored = marvek::testing::SourceDir() / "app/totalstation/tests/data/radio-info-picture.txt";
  // With the variable set, the stored picture is rewritten from the present drawing before the
  // comparison. The temporary stream closes at the end of the statement, so the read below sees
  // the whole file.
  if (std::getenv("MARVEK_UPDATE_GOLDEN")) std::ofstream(stored) << PictureRows(text);
  std::ifstream in(stored);
  std::stringstream content;
  content << in.rdbuf();
  // A missing file reads as an empty text; checking the length of 4656 first stops the test with a
  // clear message instead of a long difference.
  ASSERT_EQ(content.str().size(), 48u * 97u) << "no stored picture at " << stored;
  EXPECT_EQ(PictureRows(text), content.str());
  MonoDisplayImage picture;
  RenderTsDisplayText(text, picture);
  EXPECT_EQ(picture.GetWidth(), 96);
  EXPECT_EQ(picture.GetHeight(), 48);
}

TEST_F(TsDisplayTextTest, ALongTextIsCutAtTheRightEdge) {
  // The test font's cells are 4 pixels wide: 40 characters reach past the 96 pixels.
  const std::string rows = PictureRows(u"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
  std::string fullRow;
  // A cell is three dark columns and a blank one; 24 cells fill the 96 pixels, leaving 16 of the
  // 40 characters to be cut.
  for (int i = 0; i < 24; ++i) fullRow += "###.";
  EXPECT_EQ(rows.substr(97 * 1, 96), fullRow);
  // A wrapped text would show its remaining characters in this row.
  EXPECT_EQ(rows.substr(97 * 9, 96), std::string(96, '.')) << "cut, not wrapped";
}

}  // namespace
