// The face change against a recording instrument on the test clock: every path of the display
// part, the one-second wait, the wait text in a cancel dialog or a wait dialog; the message
// picture rendered with the test font and compared bit by bit with the stored one.

#include "app/coordsys/services/TsFaceChange.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/formats/display/MonoDisplayImage.h"
#include "app/foundation/util/AppBasics.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/dialogs/BusyDialogs.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"

namespace marvek::coordsys {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RecordingInstrument : public TsFaceInstrument {
 public:
  bool flips = true;
  bool nerix = true;
  bool displayAnswers = true;
  // Runs in the middle of the turn, so a test can look at dialogs and their texts as they are at
  // that moment.
  std::function<void()> onFlip;
  std::vector<std::string> calls;
  std::vector<std::uint8_t> drawn;

  // The call is logged first and the hook runs next; returning false then plays a turn that
  // failed.
  bool Flip(bool flag) override {
    calls.push_back(flag ? "flip" : "flip back");
    if (onFlip) onFlip();
    return flips;
  }
  bool IsNerixInstrument() override {
    calls.push_back("nerix?");
    return nerix;
  }
  bool ClearDisplay() override {
    calls.push_back("clear");
    return displayAnswers;
  }
  bool UpdateDisplay() override {
    calls.push_back("update");
    return displayAnswers;
  }
  bool DrawBitmapOnDisplay(int x, int y, int width, int height, const std::uint8_t* bytes) override {
    calls.push_back("draw " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
                    std::to_string(height));
    // Copied, because the caller's buffer need not outlive the call. The pointer must lead to at
    // least kBufferSize bytes, which is 96 * 48 / 8 = 576 for a full picture.
    drawn.assign(bytes, bytes + MonoDisplayImage::kBufferSize);
    return displayAnswers;
  }
};

// The source is a plain function pointer and cannot carry the fixture along, so the instrument is
// reached through this global. Null stands for no connection.
RecordingInstrument* g_connected = nullptr;
TsFaceInstrument* ConnectedInstrument() { return g_connected; }

// Records the clock's time at which the wait dialog closes.
class TimedServices : public RecordingAppServices {
 public:
  std::uint64_t closedAt = 0;
  // Reads the clock before passing the call on, so the time is that of the request to close.
  void CloseWaitDialog(int dialog) override {
    closedAt = CurrentClock().MonotonicMs();
    RecordingAppServices::CloseWaitDialog(dialog);
  }
};

class TsFaceChangeTest : public marvek::testing::DialogTest {
 protected:
  TsFaceChangeTest() {
    // Lets the test clock advance during waits on the UI thread; the tests can then check for
    // exactly 1000 ms.
    clock.SetAdvanceOnUiThreadWaits(true);
    ResetTsDisplayMessageForTests();
    // The former source is kept and put back by the destructor, which also clears g_connected, so
    // no later test meets a pointer to this fixture's dead instrument.
    m_sourceBefore = SetTsFaceInstrumentSource(&ConnectedInstrument);
    g_connected = &instrument;
  }
  ~TsFaceChangeTest() override {
    g_connected = nullptr;
    SetTsFaceInstrumentSource(m_sourceBefore);
    ResetTsDisplayMessageForTests();
  }

  std::uint64_t Now() { return clock.MonotonicMs(); }

  // The wait dialog's events (the wait cursor's are left out).
  std::vector<RecordingAppServices::Event> WaitDialogEvents() const {
    std::vector<RecordingAppServices::Event> events;
    for (const auto& e : services.events())
      if (e.kind != RecordingAppServices::Kind::WaitCursor) events.push_back(e);
    return events;
  }

  // Must be declared before installedServices: members are destroyed in reverse order, so the
  // installation ends while the object it refers to still exists.
  TimedServices services;
  ScopedAppServices installedServices{services};
  RecordingInstrument instrument;

 private:
  TsFaceInstrumentSource m_sourceBefore = nullptr;
};

struct FaceCase {
  const char* name;
  bool connected;
  bool flips;
  bool nerix;
  bool pictureShownBefore;
  bool showPicture;
  bool skipDisplay;
  std::vector<std::string> calls;  // after any earlier picture's calls
  bool result;
  std::uint64_t waitMs;
};

TEST_F(TsFaceChangeTest, EveryPathOfTheFaceChange) {
  const std::string draw = "draw 0 0 96 48";
  const std::vector<FaceCase> cases = {
      {"no connection: nothing, no wait", false, true, true, false, true, false, {}, false, 0},
      {"failed turn: the wait, no display", true, false, true, true, true, false, {"flip"}, false, 1000},
      {"older platform: display untouched", true, true, false, true, true, false, {"flip", "nerix?"}, true, 1000},
      {"skip display, asked all the same", true, true, true, true, true, true, {"flip", "nerix?"}, true, 1000},
      {"skip display before any picture", true, true, true, false, false, true, {"flip", "nerix?"}, true, 1000},
      {"picture", true, true, true, false, true, false, {"flip", "nerix?", "clear", draw, "update"}, true, 1000},
      {"picture again", true, true, true, true, true, false, {"flip", "nerix?", "clear", draw, "update"}, true, 1000},
      {"no picture, none shown yet", true, true, true, false, false, false, {"flip", "nerix?"}, true, 1000},
      {"no picture after one", true, true, true, true, false, false, {"flip", "nerix?", "clear", "update"}, true, 1000},
  };
  for (const FaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetTsDisplayMessageForTests();
    instrument.calls.clear();
    g_connected = &instrument;
    instrument.flips = true;
    instrument.nerix = true;
    // The earlier picture comes from a real turn, which needs a connected instrument that turns
    // and accepts the display. The case's own answers are therefore set after it, and the calls it
    // logged are dropped.
    if (c.pictureShownBefore) {
      ASSERT_TRUE(ChangeTsFace(true, false));
      ASSERT_TRUE(TsDisplayMessageShown());
      instrument.calls.clear();
    }
    instrument.flips = c.flips;
    instrument.nerix = c.nerix;
    g_connected = c.connected ? &instrument : nullptr;
    // Taken after the preparing turn, which uses up a second of its own.
    const std::uint64_t start = Now();
    EXPECT_EQ(ChangeTsFace(c.showPicture, c.skipDisplay), c.result);
    EXPECT_EQ(Now() - start, c.waitMs);
    EXPECT_EQ(instrument.calls, c.calls);
    // Five calls occur on the drawing path alone: flip, nerix?, clear, draw, update. Otherwise the
    // state is what it was before, so a turn that clears the display does not reset it.
    EXPECT_EQ(TsDisplayMessageShown(), c.pictureShownBefore || c.calls.size() == 5);
  }
}

TEST_F(TsFaceChangeTest, ThePictureIsSentOnceAndLaterTurnsClearTheDisplay) {
  instrument.displayAnswers = false;  // failures of the display are not reported
  EXPECT_TRUE(ChangeTsFace(false, false));
  EXPECT_TRUE(ChangeTsFace(true, false));
  // The picture counts as shown although the display answered false to every call.
  EXPECT_TRUE(TsDisplayMessageShown());
  EXPECT_TRUE(ChangeTsFace(false, false));
  EXPECT_TRUE(ChangeTsFace(false, false));
  EXPECT_THAT(instrument.calls, ElementsAre("flip", "nerix?",                                           //
                                            "flip", "nerix?", "clear", "draw 0 0 96 48", "update",     //
                                            "flip", "nerix?", "clear", "update",                       //
                                            "flip", "nerix?", "clear", "update"));
}

TEST_F(TsFaceChangeTest, WithoutADialogAWaitDialogShowsTheTextUntilAfterTheWait) {
  for (const bool connected : {true, false}) {
    SCOPED_TRACE(connected ? "connected" : "no total station");
    services.Clear();
    g_connected = connected ? &instrument : nullptr;
    // Stays -1 if no turn takes place, which tells that case from a turn with no dialog open.
    int openAtTurn = -1;
    instrument.onFlip = [&] { openAtTurn = services.openWaitDialogs(); };
    const std::uint64_t start = Now();
    EXPECT_EQ(ChangeTsFaceWithWait(nullptr, false, false), connected);
    const auto events = WaitDialogEvents();
    ASSERT_EQ(events.size(), 2u);
    const auto& open = events[0];
    EXPECT_EQ(open.kind, RecordingAppServices::Kind::WaitDialogOpen);
    EXPECT_EQ(open.text, LoadResString(kFaceChangeWaitTextId));
    EXPECT_EQ(open.position, 100);
    EXPECT_EQ(events[1].kind, RecordingAppServices::Kind::WaitDialogClose);
    EXPECT_EQ(services.openWaitDialogs(), 0);
    // The dialog closes after the wait and not right after the turn: 1000 ms after the start when
    // connected. Without an instrument there is no wait, yet the dialog still opens and closes.
    EXPECT_EQ(services.closedAt - start, connected ? 1000u : 0u);
    EXPECT_EQ(openAtTurn, connected ? 1 : -1);
  }
}

TEST_F(TsFaceChangeTest, WithADialogItsMessageBecomesTheWaitText) {
  CCancelDialog dialog;
  ASSERT_TRUE(dialog.Create(u"Rounds", u"Measuring face 1"));
  CString messageAtTurn;
  instrument.onFlip = [&] { messageAtTurn = dialog.GetMessageText(); };
  const std::uint64_t start = Now();
  EXPECT_TRUE(ChangeTsFaceWithWait(&dialog, false, false));
  EXPECT_EQ(Now() - start, 1000u);
  // The text is already in place when the turn begins, and it is not put back afterwards.
  EXPECT_EQ(messageAtTurn, LoadResString(kFaceChangeWaitTextId));
  EXPECT_EQ(dialog.GetMessageText(), LoadResString(kFaceChangeWaitTextId));
  EXPECT_THAT(WaitDialogEvents(), IsEmpty());  // no wait dialog of its own

  g_connected = nullptr;
  // A different text first, so the check below shows that the message is replaced even when no
  // instrument is connected.
  dialog.SetMessage(u"Measuring face 2");
  EXPECT_FALSE(ChangeTsFaceWithWait(&dialog, true, false));
  EXPECT_EQ(dialog.GetMessageText(), LoadResString(kFaceChangeWaitTextId));
  dialog.DestroyWindow();
}

// The picture as rows of '#' (dark) and '.' (light).
std::string PictureRows(const MonoDisplayImage& picture) {
  // Each row is 96 characters and a line feed, so pixel (y, x) stands at y * 97 + x. The stored
  // picture file uses the same layout.
  std::string rows;
  for (int y = 0; y < MonoDisplayImage::kDisplayHeight; ++y) {
    for (int x = 0; x < MonoDisplayImage::kDisplayWidth; ++x) rows += picture.GetPixel(y, x) ? '#' : '.';
    rows += '\n';
  }
  return rows;
}

// Draws through the product's renderer with the instrument font, and also produces the stored
// picture when that is renewed.
std::string RenderRows(const CString& text) {
  MonoDisplayImage picture;
  picture.SetFullScreen();
  RenderTextToDisplayBitmap(marvek::ui::AppFont(kInstrumentDisplayFont), picture, text);
  return PictureRows(picture);
}

class TsDisplayPictureTest : public TsFaceChangeTest {
 protected:
  // The base class constructor has run by now, and the fonts are released before its destructor
  // runs.
  TsDisplayPictureTest() { marvek::ui::LoadSharedFonts(); }
  ~TsDisplayPictureTest() override { marvek::ui::ReleaseSharedFonts(); }
};

TEST_F(TsDisplayPictureTest, TheMessagePictureMatchesTheStoredOneBitByBit) {
  ASSERT_TRUE(ChangeTsFace(true, false));
  ASSERT_EQ(instrument.drawn.size(), 576u);

  MonoDisplayImage expected;
  expected.SetFullScreen();
  const auto stored = marvek::testing::SourceDir() / "app/coordsys/tests/data/face-change-picture.txt";
  std::ifstream in(stored);
  std::stringstream content;
  content << in.rdbuf();
  std::string rows = content.str();
  // With this variable set the stored file is rewritten from the current rendering. The test then
  // still compares that text with the bytes the face change sent, but no longer with an earlier
  // state.
  if (std::getenv("MARVEK_UPDATE_GOLDEN")) {
    rows = RenderRows(LoadResString(kFaceChangePictureTextId));
    std::ofstream(stored) << rows;
  }
  // 48 * 97 = 4656 characters. A missing file yields an empty string and ends the test here,
  // before the loops index into it.
  ASSERT_EQ(rows.size(), 48u * 97u) << "no stored picture at " << stored;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 96; ++x) expected.SetPixel(y, x, rows[static_cast<std::size_t>(y * 97 + x)] == '#');
  // The buffer holds six bands of 96 bytes, each byte covering eight pixel rows of one column.
  // Byte 100, for example, is band 1, column 4, which is rows 8 to 15.
  for (int i = 0; i < 576; ++i)
    EXPECT_EQ(instrument.drawn[static_cast<std::size_t>(i)], expected.GetBuffer()[i])
        << "byte " << i << " (band " << i / 96 << ", column " << i % 96 << ")";
}

TEST_F(TsDisplayPictureTest, TextIsDrawnFromTheTopLeftWithoutPrefixesOrWrapping) {
  // The test font at 8 pixels: cells 4 wide and 8 high, each character a 3 by 6 block (rows 1-6).
  const std::string light(96, '.');
  const std::string ampersand = RenderRows(u"A&B");
  // Row 0 of the cell is blank, as is row 7 checked below; the blocks fill the six rows between.
  EXPECT_EQ(ampersand.substr(0, 97), light + "\n");
  EXPECT_EQ(ampersand.substr(97, 12), "###.###.###.");  // three characters: no prefix taken
  EXPECT_EQ(ampersand.substr(97 * 7, 96), light);

  const std::string lines = RenderRows(u"A\nB");
  EXPECT_EQ(lines.substr(97 * 1, 8), "###.....");
  EXPECT_EQ(lines.substr(97 * 9, 8), "###.....");  // the second line one cell lower

  const std::string longLine = RenderRows(u"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");  // 40 characters
  // 40 characters would need 160 pixels; 96 / 4 = 24 of them fit, and the rest is cut off.
  std::string fullRow;
  for (int i = 0; i < 24; ++i) fullRow += "###.";
  EXPECT_EQ(longLine.substr(97 * 1, 96), fullRow);
  EXPECT_EQ(longLine.substr(97 * 9, 96), light);  // clipped, not wrapped
}

}  // namespace
}  // namespace marvek::coordsys
