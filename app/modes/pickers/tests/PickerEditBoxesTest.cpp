/*
 * Checks the edit boxes that accept a point or line name, and the text that gives distance and
 * compass direction between two positions. Validate is called directly without a window, and the
 * messages it raises are read back from RecordingAppServices. Expected texts are built from the
 * same language resources, so the wording itself is not fixed here.
 */
#include "app/modes/pickers/PickerEditBoxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/modes/pickers/tests/FakePickSource.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/testing/LanguageTexts.h"

namespace {

CString Formatted(unsigned id, const char16_t* name) {
  CString text;
  text.Format(marvek::LoadResText(id).c_str(), CString(name));
  return text;
}

class PickerEditBoxesTest : public ::testing::Test {
 protected:
  marvek::testing::ScopedLanguageFile texts;
  marvek::RecordingAppServices app;
  // Declared after app, so it is destroyed before the object it refers to.
  marvek::ScopedAppServices useApp{app};
  marvek::testing::FakePickSource source;
};

TEST_F(PickerEditBoxesTest, APointNameIsTakenWhenAPointCarriesItLetterCaseAside) {
  source.AddJobPoint(u"Cp12", CLocation(1.0, 2.0));
  CFSPointEditBox box(-1, &source);
  struct Case {
    const char16_t* text;
    BOOL showMessage;
    BOOL taken;
    // An empty name is accepted without a message. An unknown name is refused either way, and the
    // message appears just when showMessage is TRUE.
    bool said;
  } cases[] = {
      {u"", TRUE, TRUE, false},
      {u"CP12", TRUE, TRUE, false},
      {u"CP13", FALSE, FALSE, false},
      {u"CP13", TRUE, FALSE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (&c - cases));
    // Messages pile up over the cases, so each case compares with the count taken before it.
    const std::size_t before = app.messages().size();
    CString text(c.text);
    EXPECT_EQ(box.Validate(text, u"", c.showMessage), c.taken);
    ASSERT_EQ(app.messages().size(), before + (c.said ? 1 : 0));
    if (c.said) {
      EXPECT_EQ(app.messages().back().text, Formatted(5651, c.text));
    }
  }
}

TEST_F(PickerEditBoxesTest, ALineNameIsTakenWhenALineOfTheListCarriesIt) {
  std::vector<std::unique_ptr<CPolyRecord>> owned;
  CFSLineEditBox::LineArray lines;
  // Kerb and kerb differ in letter case alone, so a search for KERB matches both and must settle
  // on the first. The array holds raw pointers; owned keeps the records alive.
  for (const char16_t* name : {u"Kerb", u"Fence", u"kerb"}) {
    owned.push_back(std::make_unique<CPolyRecord>());
    owned.back()->SetName(name);
    lines.Add(owned.back().get());
  }
  CFSLineEditBox box(&lines);
  CString text(u"KERB");
  EXPECT_TRUE(box.Validate(text, u"", TRUE));
  EXPECT_EQ(box.FindLine(u"KERB"), owned[0].get()) << "the first of equal names";
  text = u"";
  EXPECT_TRUE(box.Validate(text, u"", TRUE));
  text = u"Wall";
  EXPECT_FALSE(box.Validate(text, u"", TRUE));
  ASSERT_EQ(app.messages().size(), 1u);
  EXPECT_EQ(app.messages()[0].text, Formatted(5675, u"Wall"));
  EXPECT_EQ(CFSLineEditBox(nullptr).FindLine(u"Kerb"), nullptr);
}

TEST_F(PickerEditBoxesTest, DistanceAndDirectionNameTheNearestCompassPoint) {
  const CLocation here(100.0, 200.0);
  struct Case {
    double dx, dy;
    unsigned direction;
  } cases[] = {
      {0.0, 10.0, 19950}, {10.0, 10.0, 19951}, {10.0, 0.0, 19952},  {3.0, -10.0, 19954},
      {-10.0, -9.0, 19955}, {-10.0, 1.0, 19956}, {-1.0, 1.2, 19957}, {-0.1, 10.0, 19950},
  };
  // The expected ids step by one for every 45 degrees clockwise from positive y, rounded to the
  // nearest step. For (3, -10) the bearing is about 163 degrees, which is 3.6 steps, so 4 and id
  // 19954. For (-0.1, 10) it is about 359 degrees, which rounds to 8 and wraps to 19950.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.dx << " " << c.dy);
    const CString expected =
        FormatDistance(std::hypot(c.dx, c.dy), true) + u" " + LoadResString(c.direction);
    EXPECT_EQ(FormatDistanceAndDirection(here, CLocation(here.x + c.dx, here.y + c.dy)), expected);
  }
  const CLocation unset(kNullValue, kNullValue);
  // An unset position on either side gives dashes, so both argument orders are tried.
  EXPECT_EQ(FormatDistanceAndDirection(here, unset), u"---");
  EXPECT_EQ(FormatDistanceAndDirection(unset, here), u"---");
}

}  // namespace
