// The line being measured: restoring it from the program-wide record, the edge checks of
// boundaries and break lines, and closing a closable line.

#include "app/fieldwork/MeasuredLines.h"

#include <gmock/gmock.h>

#include <initializer_list>

#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"

namespace marvek::fieldwork::testing {
namespace {

// The delete-data menu left (false) or used (true), counted.
class DeleteMenu : public DocumentServices {
 public:
  // Installs itself as the document services and remembers the one it replaced, which the
  // destructor puts back. Nested instances therefore have to end in reverse order.
  DeleteMenu() : m_previous(SetDocumentServices(this)) {}
  ~DeleteMenu() override { SetDocumentServices(m_previous); }
  bool RunDeleteDataMenu(bool) override {
    ++runs;
    return answer;
  }
  int runs = 0;
  bool answer = false;

 private:
  DocumentServices* m_previous;
};

class MeasuredLinesTest : public ::testing::Test {
 protected:
  MeasuredLinesTest() {
    // EXPECT and not ASSERT, since a constructor cannot hold the return that a failed ASSERT
    // makes.
    EXPECT_TRUE(document.CreateJob(PathToCString(folder / "job.fsj")));
    EXPECT_TRUE(document.FindOrAddLayer(CString(u"Survey"), layer, true));
  }
  // The settings are program-wide, so a line named by one test must not be there to restore in the
  // next.
  ~MeasuredLinesTest() override { SetMeasureLineSettings(MEASURE_LINE_SETTINGS{}); }

  // A line of the kind through the points, named.
  CPolyRecord* Line(uint32_t kind, const char16_t* name, std::initializer_list<CLocation> points) {
    CPolyRecord* line = document.NewLine(kind);
    line->SetName(name);
    int n = 0;
    for (const CLocation& p : points) {
      // Points are numbered from 1 after the line's name: line "B" gets B1, B2 and B3. Tests rely
      // on this when they name a last point.
      const CString point = CString(name) + CString(std::to_string(++n).c_str());
      AppendPointToLine(document.AddPoint(layer, p, point, CString()), line, document);
    }
    return line;
  }

  const std::filesystem::path folder =
      marvek::testing::MakeTempSubdir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  marvek::testing::ScopedLanguageFile texts;
  RecordingAppServices app;
  // Refers to app, which is therefore declared first and destroyed later.
  ScopedAppServices useApp{app};
  CFSDocument document;
  int32_t layer = -1;
};

TEST_F(MeasuredLinesTest, AClosedBoundaryEndsTheRestoredMode) {
  CPolyRecord* boundary = Line(kLinesBoundary, u"B", {CLocation(0, 0, 1), CLocation(10, 0, 1), CLocation(10, 10, 1)});
  ASSERT_TRUE(CloseLine(boundary));
  // Mode 4 without the survey flag is a boundary; B3 is the third point made by Line above.
  SetMeasureLineSettings({4, false, u"B", u"B3"});
  const RestoredMeasureLine restored = RestoreMeasureLine(document);
  EXPECT_EQ(restored.mode, 0);
  // Restoring also writes back: the settings lose the mode and the name, so the closed line is not
  // tried again.
  EXPECT_EQ(GetMeasureLineSettings().lineMode, 0);
  EXPECT_TRUE(GetMeasureLineSettings().lineName.IsEmpty());
}

TEST_F(MeasuredLinesTest, AMissingLineIsMadeAgainFromItsLastPoint) {
  ASSERT_NE(document.AddPoint(layer, CLocation(5, 6, 7), CString(u"K12"), CString()), nullptr);
  // Point K12 exists but no line KERB1 does, so the new line can get one vertex from the document,
  // at x = 5.
  SetMeasureLineSettings({1, false, u"KERB1", u"K12"});
  const RestoredMeasureLine restored = RestoreMeasureLine(document);
  EXPECT_EQ(restored.mode, 1);
  ASSERT_NE(restored.line, nullptr);
  EXPECT_EQ(CString(restored.line->GetName()), CString(u"KERB1"));
  EXPECT_EQ(document.GetLineKind(restored.line), kLinesBreaklines);
  EXPECT_EQ(restored.line->GetVertexCount(), 1);
  EXPECT_EQ(restored.lastPosition.x, 5.0);
  CPolyRecord* made = restored.line;
  // Takes the pointer by reference and clears it. The copy in restored.line is not cleared and
  // must not be used from here on.
  ReleaseUnstoredLine(document, made);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(MeasureLineKind(4, false), kLinesBoundary);
  EXPECT_EQ(MeasureLineKind(3, false), kLinesInnerBoundary);
  // The survey flag outweighs the mode: mode 3 is an inner boundary without it and a survey line
  // with it.
  EXPECT_EQ(MeasureLineKind(3, true), kLinesSurvey);
}

TEST_F(MeasuredLinesTest, EdgesOfBoundariesAndBreakLinesAreChecked) {
  // A zig-zag whose next edge back to (5, -5) crosses its first edge.
  CPolyRecord* line = Line(kLinesBoundary, u"Z", {CLocation(0, 0, 1), CLocation(10, 0, 1), CLocation(10, 10, 1)});
  // The edge runs from the last vertex (10, 10) to (5, -5) and meets y = 0 at x = 6.67, inside the
  // first edge from 0 to 10.
  const CLocation across(5, -5, 1);
  // An empty function means no test against other lines, so the refusals below come from the line
  // crossing itself.
  const EdgeCrossesLines none;
  LineEdgeCheck check = CheckMeasureLineEdge(4, false, line, across, none);
  EXPECT_TRUE(check.refused);
  EXPECT_EQ(check.messageId, 5590u);
  EXPECT_EQ(check.sound, 2);
  check = CheckMeasureLineEdge(1, false, line, across, none);
  EXPECT_EQ(check.messageId, 15090u) << "a break line";
  EXPECT_FALSE(CheckMeasureLineEdge(1, true, line, across, none).refused) << "survey lines are not checked";
  EXPECT_FALSE(CheckMeasureLineEdge(2, false, line, across, none).refused);
  CPolyRecord* first = Line(kLinesBoundary, u"F", {CLocation(0, 0, 1), CLocation(10, 0, 1)});
  // The new edge runs from (10, 0) back to (5, 0), right on top of the first one, and is still
  // accepted.
  EXPECT_FALSE(CheckMeasureLineEdge(4, false, first, CLocation(5, 0, 1), none).refused)
      << "the first two vertices are never refused for self-crossing";
  // This edge from (10, 0) to (20, 5) does not touch the line itself. The refusal comes from the
  // function that reports a crossing, and has its own message and sound.
  check = CheckMeasureLineEdge(3, false, first, CLocation(20, 5, 1), [](const CLocation&, const CLocation&) { return true; });
  EXPECT_EQ(check.messageId, 5592u);
  EXPECT_EQ(check.sound, 6);
}

TEST_F(MeasuredLinesTest, ClosingAsksAndACrossingCloseGoesToTheDeleteMenu) {
  DeleteMenu menu;
  CPolyRecord* line = Line(kLinesInnerBoundary, u"I", {CLocation(0, 0, 1), CLocation(10, 0, 1), CLocation(10, 10, 1)});
  int mode = 3;
  app.Answer(IDNO);
  EXPECT_FALSE(OfferToCloseMeasureLine(mode, false, line, {}));
  EXPECT_EQ(mode, 3);
  app.Answer(IDYES);
  // The answer is Yes, but the closing edge is reported as crossing. The menu is left with false,
  // so the call fails and the line stays open for the next attempt.
  EXPECT_FALSE(OfferToCloseMeasureLine(mode, false, line, [](const CLocation&, const CLocation&) { return true; }));
  EXPECT_EQ(menu.runs, 1) << "a crossing close: the delete menu, left";
  app.Answer(IDYES);
  EXPECT_TRUE(OfferToCloseMeasureLine(mode, false, line, {}));
  // The mode is passed by reference and goes back to single points once the line is closed.
  EXPECT_EQ(mode, 0);
  EXPECT_TRUE(line->IsClosed());
  int single = 0;
  EXPECT_FALSE(OfferToCloseMeasureLine(single, false, line, {})) << "single points close nothing";
}

}  // namespace
}  // namespace marvek::fieldwork::testing
