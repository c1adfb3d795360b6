/*
 * Exercises the map's message popup through its free functions: showing and clearing texts,
 * time-outs, taps, listeners and layout. The popup's state is held outside the tests' own objects,
 * so the fixture sets it up before each test and undoes it afterwards. Time-outs are tested by
 * moving the clock with Wait, which also lets due timers run. Layout is tested by drawing into a
 * recording context and reading back the recorded calls, the fonts they used and the tap
 * rectangle.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/foundation/util/AppBasics.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapPopup.h"
#include "app/ui/SharedFonts.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/RecordingDc.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinGdi.h"

namespace {

// The tests use this only for its address: it is passed as the owner of a message and as the
// control being drawn.
class Control : public CMapControlLink {
 public:
  int GetViewType() const override { return 0; }
  const void* GetMapDialog() const override { return nullptr; }
  bool IsDialogSwitchedOff() const override { return false; }
  void SendRedraw() override {}
  void InvalidateView(const RECT*) override {}
};

// The registered value is the address of an int, which goes up by one for each notification.
void CountCall(void* value) { ++*static_cast<int*>(value); }

class MapPopupTest : public marvek::testing::UiTest {
 protected:
  MapPopupTest() {
    marvek::ui::LoadSharedFonts();
    LoadTargetLostText();
    AddPopupListener(CountCall, &notified);
    // Registering a listener notifies it at once, so the count is reset here for the tests to
    // start from 0.
    notified = 0;
  }
  // The listener holds the address of a member and the tap handler may refer to a test's locals,
  // so both must go before those are used again.
  ~MapPopupTest() override {
    RemovePopupListener(CountCall, &notified);
    SetTargetLostTapHandler({});
    ClearMapPopupMessage();
    marvek::ui::ReleaseSharedFonts();
  }

  // Moves the clock and lets the expired timers run.
  void Wait(unsigned ms) {
    clock.Advance(ms);
    marvek::ui::PumpPending();
  }

  // Draws for `control` into a fresh recording context of the area; returns the tap rectangle,
  // `before` when the call left it as it was.
  RECT Draw(marvek::ui::RecordingDC& dc, const CMapControlLink* control, RECT area, RECT before = {-7, -7, -7, -7}) {
    // The odd starting value shows whether the call wrote the rectangle, since a drawn or emptied
    // one would differ from it.
    RECT out = before;
    DrawMapPopup(&dc, control, &out, area.left, area.top, area.right, area.bottom);
    return out;
  }

  // Being a member, it exists before the constructor's body calls LoadTargetLostText and outlasts
  // the destructor's body.
  marvek::testing::ScopedLanguageFile texts;
  int notified = 0;
};

// The texts drawn (measuring calls left out).
std::vector<marvek::ui::DrawCall> DrawnTexts(const marvek::ui::RecordingDC& dc) {
  std::vector<marvek::ui::DrawCall> drawn;
  // With DT_CALCRECT, DrawText only computes the rectangle and puts nothing on the screen.
  for (const auto& call : dc.Calls("DrawText"))
    if ((call.flags & DT_CALCRECT) == 0) drawn.push_back(call);
  return drawn;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(MapPopupTest, TheSameTextAgainRestartsTheTimerWithoutNotifying) {
  ShowMapPopup(u"Base station lost", {}, nullptr, false, 3000);
  EXPECT_EQ(notified, 1);
  Wait(2000);
  ShowMapPopup(u"Base station lost", {}, nullptr, false, 3000);
  EXPECT_EQ(notified, 1);
  Wait(2000);  // 4 s after the first showing, 2 s after the second
  EXPECT_EQ(GetMapPopupText(), CString(u"Base station lost"));
  // The second showing at 2 s moved the end from 3 s to 5 s, which is reached here.
  Wait(1000);
  EXPECT_TRUE(GetMapPopupText().IsEmpty());
  // One notification for the first showing and one for the expiry; the repeated text added none.
  EXPECT_EQ(notified, 2);

  // Shown again without a time-out, the running timer stops and the message stays.
  ShowMapPopup(u"Radio link down", {}, nullptr, false, 3000);
  ShowMapPopup(u"Radio link down");
  Wait(10000);
  EXPECT_EQ(GetMapPopupText(), CString(u"Radio link down"));
}

TEST_F(MapPopupTest, ATimedMessageClearsItselfAndAnEarlierClearStopsTheTimer) {
  // The time-out comes first here and the text number second, unlike ShowMapPopup, where the
  // time-out is last.
  ShowMapPopupById(3000, 5808);
  EXPECT_TRUE(IsTargetLostPopupShown());
  Wait(2999);
  EXPECT_TRUE(IsTargetLostPopupShown());
  // The boundary is exact: the message is still there at 2999 ms and gone at 3000 ms.
  Wait(1);
  EXPECT_TRUE(GetMapPopupText().IsEmpty());
  EXPECT_EQ(notified, 2);

  ShowMapPopupById(3000, 5808);
  Wait(1000);
  ClearMapPopupMessage();
  ShowMapPopup(u"Driving on");
  Wait(5000);  // past the first message's time-out
  // The new message has no time-out, so only a timer left over from the cleared one, due at 3 s,
  // could have removed it.
  EXPECT_EQ(GetMapPopupText(), CString(u"Driving on"));
}

TEST_F(MapPopupTest, NumberedMessagesAreRecognisedByTextAndNumber) {
  struct Case {
    const char* name;
    void (*show)();
    bool targetLost;
    bool driving;
  };
  // The two checks differ: the target lost message is recognised even when its text is passed
  // directly, while driving mode is not recognised by text 17 alone. A later text replaces a
  // numbered message, so neither check holds then.
  const Case cases[] = {
      {"target lost", [] { ShowTargetLostPopup(); }, true, false},
      {"driving mode", [] { ShowPersistentPopup17(); }, false, true},
      {"other text, number 5808", [] { ShowMapPopupById(-1, 5808); ShowMapPopup(u"Prism found"); }, false, false},
      {"text 17 given as text", [] { ShowMapPopup(LoadResString(17)); }, false, false},
      {"text 5808 given as text", [] { ShowMapPopup(LoadResString(5808)); }, true, false},
      {"cleared", [] { ShowTargetLostPopup(); ClearMapPopupMessage(); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.show();
    EXPECT_EQ(IsTargetLostPopupShown(), c.targetLost);
    EXPECT_EQ(IsPersistentPopup17Shown(), c.driving);
    ClearMapPopupMessage();
  }
}

TEST_F(MapPopupTest, ATapRunsTheActionOrClears) {
  int searches = 0;
  // The handler captures a local by reference, which is why the fixture's destructor replaces it
  // with an empty one.
  SetTargetLostTapHandler([&] { ++searches; });
  ShowTargetLostPopup();
  ASSERT_TRUE(PopupHasAction());
  OnPopupTap(PopupHasAction());
  EXPECT_TRUE(GetMapPopupText().IsEmpty());
  EXPECT_EQ(searches, 1);
  EXPECT_FALSE(PopupHasAction());  // the action stays, but there is no message

  ShowMapPopup(u"Low battery");
  // The handler is still set, but this text is not the target lost message, so a tap merely clears
  // it.
  EXPECT_FALSE(PopupHasAction());
  OnPopupTap(PopupHasAction());
  EXPECT_TRUE(GetMapPopupText().IsEmpty());

  ShowPersistentPopup17();
  OnPopupTap(PopupHasAction());
  EXPECT_FALSE(IsPersistentPopup17Shown());
  EXPECT_EQ(searches, 1);
}

TEST_F(MapPopupTest, ListenersAreToldInOrderAndRemovedOnce) {
  std::vector<std::string> heard;
  // Lambdas without captures convert to plain function pointers, as the listener list needs, so
  // they reach the local vector through this static pointer.
  static std::vector<std::string>* log;
  log = &heard;
  auto a = [](void* v) { log->push_back(std::string("a") + static_cast<const char*>(v)); };
  auto b = [](void* v) { log->push_back(std::string("b") + static_cast<const char*>(v)); };
  char one[] = "1", two[] = "2";
  AddPopupListener(a, one);
  AddPopupListener(b, two);
  AddPopupListener(a, one);
  // Each registration notifies the whole list, the new entry included: a1, then a1 b2, then a1 b2
  // a1. The same pair may be registered twice.
  EXPECT_EQ(heard, (std::vector<std::string>{"a1", "a1", "b2", "a1", "b2", "a1"}));
  heard.clear();
  RemovePopupListener(a, two);  // no such pair
  RemovePopupListener(a, one);
  NotifyPopupListeners();
  // Removal takes out the first matching pair only: a1 b2 a1 becomes b2 a1. The removals
  // themselves notify nobody, or the list would be longer.
  EXPECT_EQ(heard, (std::vector<std::string>{"b2", "a1"}));
  RemovePopupListener(a, one);
  RemovePopupListener(b, two);
  heard.clear();
  NotifyPopupListeners();
  EXPECT_TRUE(heard.empty());
}

TEST_F(MapPopupTest, AMessageOfOneControlIsDrawnByItAlone) {
  Control mine, other;
  ShowMapPopup(u"Point stored", {}, &mine);
  const RECT area{0, 0, 240, 200};
  marvek::ui::RecordingDC dcOther(240, 200), dcMine(240, 200);
  // Neither empty nor a likely popup position, so an untouched rectangle can be told from an
  // emptied one and from a drawn one.
  const RECT before{1, 2, 3, 4};
  EXPECT_TRUE(SameRect(Draw(dcOther, &other, area, before), before));
  EXPECT_TRUE(dcOther.Calls().empty());
  const RECT drawn = Draw(dcMine, &mine, area, before);
  EXPECT_FALSE(SameRect(drawn, before));
  EXPECT_EQ(DrawnTexts(dcMine).size(), 1u);

  // Too small an area draws nothing and leaves the rectangle; no message empties it.
  marvek::ui::RecordingDC small(240, 200);
  // A side of 19 is too small; the last test draws in an area 20 high.
  EXPECT_TRUE(SameRect(Draw(small, &mine, RECT{0, 0, 240, 19}, before), before));
  EXPECT_TRUE(SameRect(Draw(small, &mine, RECT{0, 0, 19, 200}, before), before));
  EXPECT_TRUE(small.Calls().empty());
  ClearMapPopupMessage();
  // The rectangle is emptied for any control once there is no message, although this control left
  // it alone while the message was another's.
  EXPECT_TRUE(SameRect(Draw(small, &other, area, before), RECT{}));
}

TEST_F(MapPopupTest, TheMessageIsCentredOrABandAtTheBottom) {
  // One line of the application's font 3 (test font: as high as its height).
  LOGFONT font3{};
  marvek::ui::AppFont(3)->GetLogFont(&font3);
  const int line = std::abs(font3.lfHeight);
  ASSERT_GT(line, 1);
  const int g = line + 10;
  struct Case {
    bool atBottom;
    RECT expected;
  };
  const Case cases[] = {
      {false, RECT{15, (200 - g) / 2, 225, (200 - g) / 2 + g}},
      {true, RECT{0, 200 - g, 240, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.atBottom);
    ShowMapPopup(u"Hi", {}, nullptr, c.atBottom);
    marvek::ui::RecordingDC dc(240, 200);
    const RECT drawn = Draw(dc, nullptr, RECT{0, 0, 240, 200});
    EXPECT_TRUE(SameRect(drawn, c.expected));
    EXPECT_EQ(GetMapPopupHeight(), g);
    EXPECT_EQ(IsMapPopupAtBottom(), c.atBottom);
    const auto frames = dc.Calls("Rectangle");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].pen.lopnColor, RGB(0, 0, 0));
    EXPECT_EQ(frames[0].brush.lbColor, RGB(255, 255, 255));
    const auto texts = DrawnTexts(dc);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, u"Hi");
    EXPECT_EQ(texts[0].points[0].x, c.expected.left + 5);
    EXPECT_EQ(texts[0].points[0].y, c.expected.top + 5);
    EXPECT_EQ(texts[0].points[1].y, c.expected.bottom - 5);
    EXPECT_EQ(texts[0].font.lfHeight, font3.lfHeight);
    EXPECT_NE(texts[0].flags & DT_CENTER, 0u);
  }
  ClearMapPopupMessage();
  // The last case left a message at the bottom, so this shows that clearing resets the placement
  // too.
  EXPECT_FALSE(IsMapPopupAtBottom());
}

TEST_F(MapPopupTest, ALongTextShrinksUntilItFitsOrEndsAtHeightOne) {
  LOGFONT font3{};
  marvek::ui::AppFont(3)->GetLogFont(&font3);
  CString words;
  for (int i = 0; i < 40; ++i) words += u"survey ";
  CString endless;
  for (int i = 0; i < 2000; ++i) endless += u"a ";

  // 200 x 100: fits when the wrapped text is at most 90 high, in a text width of 160.
  ShowMapPopup(words);
  marvek::ui::RecordingDC dc(200, 100);
  Draw(dc, nullptr, RECT{0, 0, 200, 100});
  auto texts = DrawnTexts(dc);
  ASSERT_EQ(texts.size(), 1u);
  const int height = std::abs(texts[0].font.lfHeight);
  EXPECT_LT(height, std::abs(font3.lfHeight));
  // The limit is the area's height of 100 less 5 at the top and bottom. The width of 160 is 200
  // less 15 outside and 5 inside the frame on each side.
  EXPECT_LE(texts[0].points[1].y - texts[0].points[0].y, 90);
  // One unit larger would not have fitted.
  LOGFONT larger = texts[0].font;
  // lfHeight may be negative, so one unit is added away from zero to make the font larger either
  // way.
  larger.lfHeight += larger.lfHeight < 0 ? -1 : 1;
  CFont font;
  font.CreateFontIndirect(&larger);
  dc.SelectObject(&font);
  // Only the width of 160 matters: with word breaking, DT_CALCRECT keeps it and moves the bottom
  // to the height needed.
  RECT measure{20, 40, 180, 60};
  dc.DrawText(words, &measure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  EXPECT_GT(measure.bottom - measure.top, 90);

  // 2000 words need 25 lines even at height 1 (a line holds 80): the loop ends there.
  ShowMapPopup(endless);
  // An area 20 high leaves 10 for the text, which 25 lines exceed even at one pixel each, so
  // shrinking can't make it fit.
  marvek::ui::RecordingDC tiny(200, 20);
  const RECT drawn = Draw(tiny, nullptr, RECT{0, 0, 200, 20});
  texts = DrawnTexts(tiny);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(std::abs(texts[0].font.lfHeight), 1);
  EXPECT_EQ(GetMapPopupHeight(), 25 + 10);
  EXPECT_EQ(drawn.bottom - drawn.top, 35);  // taller than the area: drawn clipped
}

}  // namespace
