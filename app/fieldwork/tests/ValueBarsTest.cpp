// The value bars: ahead/back and in/out labels by sign, station and offset with the offset's
// sense under counter-clockwise azimuths, and the cut/fill and grade items (colour against the
// tolerances at the display precision, texts, the offset arrow).

#include <gmock/gmock.h>

#include "app/fieldwork/CutFillBar.h"
#include "app/fieldwork/ValueBars.h"
#include "app/fieldwork/tests/FieldWorkTestSupport.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/ui/SharedImages.h"

namespace marvek::fieldwork::testing {
namespace {

// Builds the expected text from the same string resources as the bars, so the tests do not depend
// on the wording or the language of the labels.
CString Labelled(unsigned label, const CString& value) {
  CString text;
  text.Format(LoadResString(5613), LoadResString(label), value);
  return text;
}

using ValueBarsTest = FieldWorkTest;

// The sign moves into the label and the number is shown without it: -1.5 becomes "1.500" under
// label 5032. Zero and null take the labels of a positive value, and null shows dashes. The two
// halves choose their labels separately.
TEST_F(ValueBarsTest, AheadBackAndInOutTakeTheirLabelsBySign) {
  struct Case {
    double aheadBack, inOut;
    unsigned firstLabel, secondLabel;
    const char16_t *first, *second;
  } cases[] = {
      {kNullValue, kNullValue, 6582, 15077, u"---", u"---"},
      {0.0, 0.0, 6582, 15077, u"0.000", u"0.000"},
      {-1.5, -2.25, 5032, 15078, u"1.500", u"2.250"},
      {3.0, 0.004, 6582, 15077, u"3.000", u"0.004"},
  };
  CFSAheadBackInOutBar bar;
  // Before any SetValues the bar already reads as it does for null values.
  EXPECT_EQ(bar.m_first.GetText(), Labelled(6582, u"---")) << "a new bar";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.aheadBack);
    bar.SetValues(c.aheadBack, c.inOut);
    EXPECT_EQ(bar.m_first.GetText(), Labelled(c.firstLabel, c.first));
    EXPECT_EQ(bar.m_second.GetText(), Labelled(c.secondLabel, c.second));
  }
  EXPECT_EQ(bar.m_eventMask, 2u);
}

// The same offset of 1.0 is shown as given for grid directions 1 and 2 and with its sign turned
// for 3 and 4. Only the display changes, not the value passed in.
TEST_F(ValueBarsTest, TheOffsetIsShownInTheSenseOfTheAzimuths) {
  ZtRefPtr<CPolyAlignment> line(new CPolyAlignment);
  line->SetFromPoints({CLocation(0, 0), CLocation(0, 100)});
  CString station;
  // The expected station text comes from the alignment itself, so the test does not fix the
  // station format.
  line->FormatStation(station, 25, gDisplayPrecision.distance);
  CFSStationOffsetBar bar;
  EXPECT_EQ(bar.m_station.GetText(), Labelled(5614, u"---"));
  EXPECT_EQ(bar.m_offset.GetText(), Labelled(31533, u"---"));
  for (int axes : {1, 2, 3, 4}) {
    SCOPED_TRACE(axes);
    // Lasts for one pass of the loop, so the checks after the loop run under the setting that was
    // there before.
    ScopedGridDirection setting(axes);
    bar.SetValues(line.Get(), 25, 1.0);
    EXPECT_EQ(bar.m_station.GetText(), Labelled(5614, station));
    EXPECT_EQ(bar.m_offset.GetText(), Labelled(31533, axes >= 3 ? u"-1.000" : u"1.000"));
  }
  // A null station blanks only its own half; the offset is still shown.
  bar.SetValues(line.Get(), kNullValue, 2.0);
  EXPECT_EQ(bar.m_station.GetText(), Labelled(5614, u"---"));
  EXPECT_EQ(bar.m_offset.GetText(), Labelled(31533, u"2.000"));
  // Without an alignment the offset is blanked too, although a valid 2.0 is passed.
  bar.SetValues(static_cast<CAlignment*>(nullptr), 25, 2.0);
  EXPECT_EQ(bar.m_offset.GetText(), Labelled(31533, u"---")) << "no alignment";
  EXPECT_EQ(line->GetRefCount(), 1) << "the bar keeps no reference";

  // The line runs along the second coordinate from 0 to 100, so the point (-3, 40) falls on it at
  // station 40. Its first coordinate, 3 below the line's, gives the offset -3.
  bar.ShowPositionOn(CLocation(-3, 40), line.Get());
  CString forty;
  line->FormatStation(forty, 40, gDisplayPrecision.distance);
  EXPECT_EQ(bar.m_station.GetText(), Labelled(5614, forty));
  EXPECT_EQ(bar.m_offset.GetText(), Labelled(31533, u"-3.000"));
  // One null coordinate is enough to blank both halves.
  bar.ShowPositionOn(CLocation(kNullValue, 40), line.Get());
  EXPECT_EQ(bar.m_station.GetText(), Labelled(5614, u"---"));
  EXPECT_EQ(bar.m_offset.GetText(), Labelled(31533, u"---"));
}

// Fixes the tolerances for the item tests. They are unequal on purpose: 0.03 is still on grade
// above but would not be below, so using the wrong one for a sign fails a case.
class CutFillItemTest : public FieldWorkTest {
 protected:
  // The whole group is copied before the body changes it, and the destructor writes the copy back
  // to the global work order.
  CutFillItemTest() : m_grade(gWorkOrder.Grade) {
    gWorkOrder.Grade.HighTolerance = 0.03;
    gWorkOrder.Grade.LowTolerance = 0.02;
  }
  ~CutFillItemTest() override { gWorkOrder.Grade = m_grade; }

 private:
  decltype(gWorkOrder.Grade) m_grade;
};

// Value and tolerance are compared as displayed, to three decimals. 0.0304 shows as 0.030 and is
// on grade, while 0.0306 shows as 0.031 and is above. The low side works the same way around
// -0.02.
TEST_F(CutFillItemTest, TheColourSaysWhetherThePositionIsOnGrade) {
  struct Case {
    double value;
    COLORREF colour;
  } cases[] = {
      {kNullValue, CFSCutFillItem::kNoValue},
      {0.0, CFSCutFillItem::kOnGrade},
      {0.03, CFSCutFillItem::kOnGrade},    // the tolerance
      {0.0304, CFSCutFillItem::kOnGrade},  // less than half a unit of the display beyond
      {0.0306, CFSCutFillItem::kAbove},  // more than half a unit beyond
      {-0.02, CFSCutFillItem::kOnGrade},
      {-0.0204, CFSCutFillItem::kOnGrade},
      {-0.0206, CFSCutFillItem::kBelow},
  };
  CFSCutFillItem item;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    item.SetValue(c.value);
    EXPECT_EQ(item.GetColour(), c.colour);
  }
}

// The sign picks the text, 5301 from zero up and 5302 below zero, and the number is shown without
// it. The kind adds the surface suffix: kinds 2, 3 and 5 have one, while 0, 1 and 4 leave it
// empty.
TEST_F(CutFillItemTest, TextsNameTheSurfaceByKindAndANullIsWhiteWhateverTheKind) {
  struct Case {
    int kind;
    double value;
    unsigned text;
    const char16_t* suffix;
    const char16_t* shown;
  } cases[] = {
      {2, 0.125, 5301, u" 1", u"0.125"}, {3, -0.25, 5302, u" 2", u"0.250"}, {5, 0.0, 5301, u" 1-2", u"0.000"},
      {0, -1.0, 5302, u"", u"1.000"},    {4, 0.5, 5301, u"", u"0.500"},     {1, 0.5, 5301, u"", u"0.500"},
  };
  CFSCutFillItem item;
  EXPECT_EQ(item.GetKind(), 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    item.SetKind(c.kind);
    item.SetValue(c.value);
    CString expected;
    expected.Format(LoadResString(c.text), CString(c.suffix), CString(c.shown));
    EXPECT_EQ(item.GetText(), expected);
    // Set on the same item after a real value, so the earlier text and colour must give way.
    item.SetValue(kNullValue);
    EXPECT_EQ(item.GetText(), LoadResString(5303));
    EXPECT_EQ(item.GetColour(), CFSCutFillItem::kNoValue);
  }
}

// Kinds 0 and 3 show the arrow, pointing up for a positive offset and down for a negative one.
// Zero and null give no arrow, and the other kinds tested ignore the offset.
TEST_F(CutFillItemTest, TheOffsetArrowShowsOnlyOnTheKindsThatHaveIt) {
  struct Case {
    int kind;
    double offset;
    UINT arrow;  // 0: none
  } cases[] = {
      {0, 0.05, CFSGradeItem::kArrowUp}, {0, -0.05, CFSGradeItem::kArrowDown}, {0, 0.0, 0}, {0, kNullValue, 0},
      {3, 0.05, CFSGradeItem::kArrowUp}, {1, 0.05, 0}, {2, 0.05, 0}, {4, -0.05, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.offset));
    CFSCutFillBar bar;
    bar.SetGradeKind(c.kind);
    bar.SetValues(0.01, 101.5, c.offset);
    // Compares handles: the item must use the shared bitmap itself, not a copy.
    EXPECT_EQ(bar.m_gradeItem.m_bitmap, c.arrow ? marvek::ui::SharedBitmap(c.arrow) : nullptr);
    EXPECT_EQ(bar.m_gradeItem.m_value, 101.5);
    // The offset is stored even for kinds that draw no arrow.
    EXPECT_EQ(bar.m_gradeItem.m_offset, c.offset);
  }
  // Indexed by kind; kinds 3 and 4 share a label.
  const unsigned labels[] = {5200, 5304, 6164, 7144, 7144};
  for (int kind = 0; kind < 5; ++kind) {
    CFSGradeItem item;
    item.m_kind = kind;
    item.m_value = 12.5;
    // The members are set directly here, without the bar, so the text has to be refreshed by hand.
    item.UpdateText();
    CString expected;
    expected.Format(LoadResString(labels[kind]), FormatHeight(12.5));
    EXPECT_EQ(item.GetText(), expected) << kind;
  }
}

}  // namespace
}  // namespace marvek::fieldwork::testing
