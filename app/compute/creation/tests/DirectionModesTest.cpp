// Points at an angle and a distance: the turn buttons under the four display conventions, the
// offset direction of a line, regular polygons laid out leg by leg back onto their first origin
// with the closure question once, the closure distance at exactly 0.1524 and 0.1525, the origin
// picker's preselection and a direction typed as two point names; the deletion of created points.

#include "app/compute/creation/DirectionModes.h"

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/compute/creation/LineModes.h"
#include "app/compute/creation/tests/CreationTestSupport.h"
#include "app/foundation/values/Units.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/modes/framework/EditBars.h"
#include "app/modes/pickers/PickSource.h"
#include "app/modes/pickers/tests/FakePickSource.h"
#include "app/view/MapObjects.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/ui/parse/ValueParsers.h"

namespace marvek::compute::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ui::DialogDriver;

// Checks direction arithmetic by direct calls first, then the creation dialog from end to end. A
// dialog test queues steps on the driver, then calls RunDialog, which plays them in the order they
// were queued; what a step sees goes into locals of the test and is compared after the dialog has
// closed. Taps find their points through a fake pick source that the fixture installs for the
// length of a test. The unit contexts, the pick source and the parser's point database are shared
// state, so whatever a test installs has to be taken out again.
constexpr double kPi = 3.14159265358979323846;

// Installs itself as the current unit context for as long as it lives. The destructor sets null
// and not the context that was there before, so two of these, or one and an AngleUnits, must not
// overlap.
class GridDirection : public CUnitContext {
 public:
  explicit GridDirection(int direction) : m_direction(direction) { SetCurrentUnitContext(this); }
  ~GridDirection() override { SetCurrentUnitContext(nullptr); }
  int GetGridDirection() const override { return m_direction; }

 private:
  int m_direction;
};

TEST(TurnButtons, AQuarterTurnEachWaySwappedUnderTheCounterClockwiseConventions) {
  struct Case {
    int convention;
    double clockwise, counterClockwise;
  };
  // Directions count counter-clockwise from east, so a clockwise quarter turn is -pi/2 under
  // conventions 1 and 2; under 3 and 4 both buttons change sign.
  const Case cases[] = {{1, -kPi / 2, kPi / 2}, {2, -kPi / 2, kPi / 2}, {3, kPi / 2, -kPi / 2}, {4, kPi / 2, -kPi / 2}};
  for (const Case& c : cases) {
    // Lives for one pass of the loop, so a convention is taken out before the next one is put in.
    GridDirection grid(c.convention);
    EXPECT_DOUBLE_EQ(QuarterTurnOf(kCommandTurnClockwise), c.clockwise) << c.convention;
    EXPECT_DOUBLE_EQ(QuarterTurnOf(kCommandTurnCounterClockwise), c.counterClockwise) << c.convention;
  }
}

TEST(OffsetDirection, PositiveOffsetsOrNegativeOnesAndTenForAZeroDistance) {
  ZtRefPtr<CPolyAlignment> line(new CPolyAlignment);
  line->SetFromPoints({{0, 0, 0}, {10, 0, 0}});
  line->Update();
  // Positive offsets lie to the right of an east-going line: south.
  EXPECT_NEAR(OffsetDirectionAt(*line, 5, 3), -kPi / 2, 1e-12);
  // A zero offset has no side of its own and is expected to take the positive one; so is 0.00005,
  // a distance too small to matter.
  EXPECT_NEAR(OffsetDirectionAt(*line, 5, 0), -kPi / 2, 1e-12);
  EXPECT_NEAR(OffsetDirectionAt(*line, 5, 0.00005), -kPi / 2, 1e-12);
  // The size is checked here and the sign below; together they mean +pi/2, north of the line.
  EXPECT_NEAR(std::fabs(OffsetDirectionAt(*line, 5, -2)), kPi / 2, 1e-12);
  EXPECT_GT(OffsetDirectionAt(*line, 5, -2), 0);
}

class DirectionModesTest : public PointCreationTest {
 protected:
  DirectionModesTest() : m_previous(modes::SetPickSource(&source)) {
    // Gives every test of the fixture the same elevation choice, whatever was chosen before.
    ThePointElevationChoice() = {PointElevationChoice::kNone, kNullValue, true};
  }
  // Runs before the members are destroyed, so the shared pointer no longer refers to `source` when
  // that goes away.
  ~DirectionModesTest() override { modes::SetPickSource(m_previous); }
  // Into point in direction with the job point at `origin` as the origin.
  void StartFrom(CFSPointCreationModeDlgs& dialog, CLocation origin) {
    // Steps run later, inside RunDialog: the dialog is captured by reference and must outlive
    // them, while `origin` is copied below because this function has returned by then.
    driver.Then([&dialog](DialogDriver&) { dialog.SendModeMessage(kModeCodeRequestSwitch, CFSPointInDirectionMode::kModeId); });
    // A step of its own, so that the switch has been handled when the picker is looked up. A
    // failed ASSERT in here leaves the lambda, not the test.
    driver.Then([&dialog, origin](DialogDriver&) {
      auto* picker = Current<CFSPointCreationSelectPointMode>(dialog);
      ASSERT_NE(picker, nullptr) << "the origin is chosen first";
      Tap(dialog, origin);
      dialog.SendModeMessage(kModeCodeOk, 0);
    });
  }
  // A regular polygon of n legs of 10 m laid out from the job point at `o`, leg k's direction
  // (k 2pi / n) given by `setLeg`, the closure question answered Yes: its points are the
  // polygon's vertices, the last one back on `o`, and the question was asked once.
  void LayPolygon(const CLocation& o, int n, std::function<void(CFSPointInDirectionMode&, int)> setLeg) {
    CFSPointCreationModeDlgs dialog;
    // The document and the driver keep what earlier polygons of the same test left, so points and
    // message boxes are counted from here.
    const INT_PTR before = document->GetStakeoutPoints().GetSize();
    const std::size_t boxesBefore = driver.messageBoxTexts().size();
    StartFrom(dialog, o);
    for (int k = 0; k < n; ++k) {
      // k is copied because the loop has finished when the step runs; `setLeg` can be a reference
      // since RunDialog is called before this function returns.
      driver.Then([&dialog, &setLeg, k](DialogDriver&) {
        auto* mode = Current<CFSPointInDirectionMode>(dialog);
        ASSERT_NE(mode, nullptr);
        setLeg(*mode, k);
        // Posted and not sent, so that this step can end before the OK opens the question or the
        // name dialog that the next queued answers are meant for.
        Post(dialog, kModeCodeOk);
      });
      // With n = 4 from (1000, 2000) the legs end at (1010, 2000), (1010, 2010), (1000, 2010) and
      // (1000, 2000): the last one meets the first origin. The answer is queued ahead of the name
      // because the question comes first.
      if (k == n - 1) driver.AnswerMessageBoxes({IDYES});
      AnswerName(u"");
    }
    driver.Then([](DialogDriver& d) { PressCancel(d); });
    // Cancel ends the dialog with IDOK here because points have been stored.
    EXPECT_EQ(RunDialog(dialog), IDOK);
    ASSERT_EQ(document->GetStakeoutPoints().GetSize() - before, n);
    CLocation vertex = o;
    for (int k = 0; k < n; ++k) {
      // Adds up the legs as the mode does, each one starting where the last ended, so a wrong
      // origin after any leg shows at the next vertex.
      vertex = CLocation(vertex.x + 10 * std::cos(k * 2 * kPi / n), vertex.y + 10 * std::sin(k * 2 * kPi / n));
      const CLocation stored = StakeoutPosition(before + k);
      EXPECT_NEAR(stored.x, vertex.x, 1e-9) << k;
      EXPECT_NEAR(stored.y, vertex.y, 1e-9) << k;
    }
    EXPECT_NEAR(Distance2D(StakeoutPosition(before + n - 1), o), 0, 1e-9) << "back on the first origin";
    EXPECT_EQ(driver.messageBoxTexts().size() - boxesBefore, 1u) << "asked once";
  }

  // Declared before m_previous, whose initializer passes on its address, so it is already
  // constructed at that moment.
  marvek::testing::FakePickSource source;

 private:
  modes::CPickSource* m_previous;
};

TEST_F(DirectionModesTest, RegularPolygonsCloseOnTheirFirstOriginAskingOnceAtTheLastLeg) {
  ASSERT_TRUE(opened);
  const CLocation o(1000, 2000, 50);
  // The tap on the origin has to hit a job point, so one is placed exactly there.
  source.AddJobPoint(u"O", o);
  for (int n = 3; n <= 12; ++n) {
    SCOPED_TRACE(n);
    LayPolygon(o, n, [n](CFSPointInDirectionMode& mode, int k) { mode.SetValues(k * 2 * kPi / n, 10); });
  }
}

// Angles in gons or packed degrees, minutes and seconds, azimuths from north or from south.
class AngleUnits : public CUnitContext {
 public:
  // Same rule as GridDirection: the destructor leaves no context behind, so one instance must end
  // before the next begins.
  AngleUnits(int angleUnit, int azimuthOrigin) : m_angleUnit(angleUnit), m_origin(azimuthOrigin) {
    SetCurrentUnitContext(this);
  }
  ~AngleUnits() override { SetCurrentUnitContext(nullptr); }
  // 0 stands for packed degrees and 1 for gons, the same split TypedAzimuth makes.
  int GetAngleUnit() const override { return m_angleUnit; }
  int GetAzimuthOrigin() const override { return m_origin; }

 private:
  int m_angleUnit, m_origin;
};

// The azimuth of a direction (counter-clockwise from east) as an operator types it with 12
// decimals: clockwise from north (origin 0) or south (1), in gons or as DDD.MMSSssssssss.
std::u16string TypedAzimuth(double direction, int angleUnit, int origin) {
  // Due east, direction 0, becomes pi/2 from north (100 gons) and 3 pi/2 from south (300 gons).
  double azimuth = (origin == 0 ? kPi / 2 : 3 * kPi / 2) - direction;
  // fmod keeps the sign of its first argument. From north, direction pi gives -pi/2, and the full
  // turn added next makes it 3 pi/2, or 300 gons.
  azimuth = std::fmod(azimuth, 2 * kPi);
  if (azimuth < 0) azimuth += 2 * kPi;
  char text[64];
  if (angleUnit != 0) {
    std::snprintf(text, sizeof text, "%.12f", azimuth * 200 / kPi);
  } else {
    // In 1e-8 seconds of arc, so that the seconds never round up to 60.
    const auto units = static_cast<long long>(std::llround(azimuth * 180 / kPi * 3600e8)) % 1296000000000000LL;
    // A degree holds 360000000000 units and a minute 6000000000. The second azimuth of the
    // heptagon from north, 38.571428... degrees, splits into 38 degrees, 34 minutes and 1714285714
    // units, typed as 38.341714285714.
    const long long degrees = units / 360000000000LL, minutes = units / 6000000000LL % 60,
                    seconds = units % 6000000000LL;
    // Ten digits hold two of whole seconds and eight decimals; without the zero padding 5 seconds
    // would be read as 50.
    std::snprintf(text, sizeof text, "%lld.%02lld%010lld", degrees, minutes, seconds);
  }
  return std::u16string(text, text + std::strlen(text));
}

TEST_F(DirectionModesTest, RegularPolygonsOfTypedAzimuthsCloseOnTheirFirstOrigin) {
  ASSERT_TRUE(opened);
  const CLocation o(1000, 2000, 50);
  source.AddJobPoint(u"O", o);
  struct Units {
    int angleUnit, origin;
    std::vector<int> sides;
  };
  // Every polygon in gons from north; a few in degrees, minutes and seconds and from south.
  const Units cases[] = {{1, 0, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}, {0, 0, {7, 12}}, {1, 1, {5, 11}}};
  for (const Units& units : cases) {
    // Has to stay in place while the dialogs run, since the mode reads the typed text under this
    // unit and origin.
    AngleUnits context(units.angleUnit, units.origin);
    for (const int n : units.sides) {
      SCOPED_TRACE(::testing::Message() << "unit " << units.angleUnit << " origin " << units.origin << " n " << n);
      LayPolygon(o, n, [&units, n](CFSPointInDirectionMode& mode, int k) {
        auto* bar = dynamic_cast<CFSModeToolbarWithPromptAndEdit*>(mode.Toolbar());
        ASSERT_NE(bar, nullptr);
        bar->EndEdit(FALSE);
        // Only the azimuth is typed. No distance is given, so the 10 m legs LayPolygon expects
        // must be what the mode already holds.
        bar->SetEditText(CString(TypedAzimuth(k * 2 * kPi / n, units.angleUnit, units.origin).c_str()));
        mode.ReadEdits();
      });
    }
  }
}

TEST_F(DirectionModesTest, TheClosureQuestionAtExactly0Point1524AndNotAt0Point1525) {
  ASSERT_TRUE(opened);
  source.AddJobPoint(u"O", {0, 0, 0});
  struct Case {
    double firstLeg;
    bool asked;
  };
  // The second leg has length zero, so the second point is as far from the first origin as the
  // first leg is long, which puts the limit itself under test.
  for (const Case& c : {Case{0.1524, true}, Case{0.1525, false}}) {
    CFSPointCreationModeDlgs dialog;
    const std::size_t boxesBefore = driver.messageBoxTexts().size();
    StartFrom(dialog, {0, 0});
    driver.Then([&](DialogDriver&) {
      // Angle 0 keeps the distance exact, as the cosine is 1 and the sine 0. This first point lies
      // just as near the origin, yet the count below leaves no room for a question about it.
      Current<CFSPointInDirectionMode>(dialog)->SetValues(0, c.firstLeg);
      Post(dialog, kModeCodeOk);
    });
    AnswerName(u"");
    driver.Then([&](DialogDriver&) {
      Current<CFSPointInDirectionMode>(dialog)->SetValues(0, 0);  // the second point where the first lies
      Post(dialog, kModeCodeOk);
    });
    // The two cases meet different dialogs: after No there is no name to give, and without a
    // question the name comes straight away.
    if (c.asked) driver.AnswerMessageBoxes({IDNO});  // not closed here: nothing stored
    else AnswerName(u"");
    driver.Then([](DialogDriver& d) { PressCancel(d); });
    RunDialog(dialog);
    EXPECT_EQ(driver.messageBoxTexts().size() - boxesBefore, c.asked ? 1u : 0u) << c.firstLeg;
  }
}

TEST_F(DirectionModesTest, ThePickerPreselectsTheOriginAndTwoPointNamesGiveTheirDirection) {
  ASSERT_TRUE(opened);
  source.AddJobPoint(u"O", {100, 100, 1});
  int32_t layer = -1;
  document->GetSurveyLayerId(true, layer);
  document->AddPoint(layer, {0, 0, 0}, CString(u"A"), CString());  // names typed are the site's points
  document->AddPoint(layer, {3, 4, 0}, CString(u"B"), CString());
  // The parser looks names up in a shared database. It is pointed at this document for the run and
  // put back before the results are compared.
  CPointDatabase* parserBefore = GetParserPointDatabase();
  SetParserPointDatabase(&document->GetPointDatabase());
  CFSPointCreationModeDlgs dialog;
  CString preselected;
  bool okShown = false;
  double typed = 0;
  StartFrom(dialog, {100, 100});
  driver.Then([&](DialogDriver&) {
    auto* mode = Current<CFSPointInDirectionMode>(dialog);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->OriginName(), CString(u"O"));
    if (auto* bar = dynamic_cast<CFSModeToolbarWithPromptAndEdit*>(mode->Toolbar())) bar->SetEditText(u"A-B");
    mode->ReadEdits();
    // Read before the cancel, which leaves this mode for the origin picker.
    typed = mode->Angle();
    dialog.SendModeMessage(kModeCodeCancel, 0);  // the origin again
  });
  driver.Then([&](DialogDriver& d) {
    auto* picker = Current<CFSPointCreationSelectPointMode>(dialog);
    ASSERT_NE(picker, nullptr);
    preselected = picker->Picker().GetPickName();
    okShown = picker->KeyBar()->IsOkKeyShown() != FALSE;
    PressCancel(d);
  });
  RunDialog(dialog);
  SetParserPointDatabase(parserBefore);
  EXPECT_EQ(preselected, CString(u"O"));
  EXPECT_TRUE(okShown);
  EXPECT_NEAR(typed, std::atan2(4.0, 3.0), 1e-9);
}

TEST_F(DirectionModesTest, ThreeSelectedTwoBlueTheLastRedAllDeletedAndTheLastRestoredByUndo) {
  ASSERT_TRUE(opened);
  for (const char16_t* name : {u"S1", u"S2", u"S3"}) {
    // The digit in the name sets x: S1 at 10, S2 at 20, S3 at 30, matching the taps below.
    const CLocation at(name[1] == u'1' ? 10 : name[1] == u'2' ? 20 : 30, 10, 0);
    source.AddJobPoint(name, at);
    source.stakeout.push_back(marvek::testing::FakePickSource::MakePoint(name, at));
  }
  CFSPointCreationModeDlgs dialog;
  std::vector<std::uint32_t> colours;
  std::vector<std::string> afterDelete, afterUndo;
  // Reads the list afresh at each call, so the same lambda shows it after the deletion and after
  // the undo.
  auto names = [this] {
    std::vector<std::string> out;
    for (const CPointRecord* point : source.stakeout) out.push_back(CString(point->GetPointName()).ToUtf8());
    return out;
  };
  driver.Then([&](DialogDriver&) { dialog.SendModeMessage(kModeCodeRequestSwitch, CFSPointCreationDeletePointsMode::kModeId); });
  driver.Then([&](DialogDriver&) {
    auto* mode = Current<CFSPointCreationDeletePointsMode>(dialog);
    ASSERT_NE(mode, nullptr);
    for (CLocation at : {CLocation{10, 10}, CLocation{20, 10}, CLocation{30, 10}}) Tap(dialog, at);
    for (INT_PTR i = 0; i < mode->MapObjects().GetSize(); ++i) colours.push_back(mode->MapObjects()[i]->color);
    EXPECT_TRUE(mode->KeyBar()->IsOkKeyShown());
    // Sent and not posted, so the deletion is done when the names are read on the next line; the
    // undo works the same way.
    dialog.SendModeMessage(kModeCodeOk, 0);
    afterDelete = names();
    dialog.SendModeMessage(CFSPointCreationBaseMode::kCommandUndo, 0);
    afterUndo = names();
  });
  driver.Then([](DialogDriver& d) { PressCancel(d); });
  RunDialog(dialog);
  // Colours are laid out as in COLORREF, with blue in the high byte and red in the low one. One
  // undo brings back one point, the last deleted.
  EXPECT_THAT(colours, ElementsAre(0xFF0000u, 0xFF0000u, 0x0000FFu)) << "blue, blue, red";
  EXPECT_THAT(afterDelete, IsEmpty());
  EXPECT_THAT(afterUndo, ElementsAre("S3"));
}

TEST_F(DirectionModesTest, TheDefaultDeflectionPutsThePointAheadAlongTheLine) {
  ASSERT_TRUE(opened);
  int32_t layer = -1;
  document->GetSurveyLayerId(true, layer);
  CPolyRecord* record = document->NewLine(kLinesSurvey);
  for (const CLocation& v : {CLocation(0, 0, 1), CLocation(40, 0, 1)})
    AppendPointToLine(document->AddPoint(layer, v, CString(), CString()), record, *document);
  CFSPointCreationModeDlgs dialog;
  CLocation ahead, back, turned;
  double reference = 0;
  driver.Then([&](DialogDriver&) { dialog.SendModeMessage(kModeCodeRequestSwitch, CFSDeflectionFromLineMode::kModeId); });
  driver.Then([&](DialogDriver&) {
    Tap(dialog, {20, 0.1});
    dialog.SendModeMessage(kModeCodeOk, 0);  // the line chosen: the station picker follows
  });
  // Accepts the station picker as it stands; the station that counts is set in the next step.
  driver.Then([](DialogDriver& d) { PressOk(d); });
  driver.Then([&](DialogDriver& d) {
    auto* mode = Current<CFSDeflectionFromLineMode>(dialog);
    ASSERT_NE(mode, nullptr);
    // From station 15 the default point lands at x = 25, so the default deflection turns the
    // southward reference to east and the default distance is 10. A distance of -4 on the same
    // bearing gives x = 11.
    mode->SetStation(15);
    reference = mode->ReferenceDirection();
    ahead = mode->NewPoint();
    mode->SetValues(mode->Angle(), -4);  // the reference is not worked out again
    back = mode->NewPoint();
    mode->Turn(kCommandTurnCounterClockwise);
    turned = mode->NewPoint();
    PressCancel(d);
  });
  RunDialog(dialog);
  EXPECT_NEAR(reference, -kPi / 2, 1e-12) << "positive offsets lie south of an east-going line";
  EXPECT_NEAR(ahead.x, 25, 1e-9);
  EXPECT_NEAR(ahead.y, 0, 1e-9);
  EXPECT_NEAR(back.x, 11, 1e-9);
  EXPECT_NEAR(turned.x, 15, 1e-9) << "a quarter turn more: north, at -4 m: south of the station";
  EXPECT_NEAR(turned.y, -4, 1e-9);
}

}  // namespace
}  // namespace marvek::compute::testing
