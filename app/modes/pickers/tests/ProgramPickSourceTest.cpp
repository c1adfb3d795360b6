// The program's pick source over a real job: line vertices, deletion by the document and undo
// through the job's point database.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/modes/pickers/PickSource.h"
#include "app/modes/pickers/SelectionComponents.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"

namespace {

class ProgramPickSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal assertion in SetUp keeps the test body from running, so a test never works on a job
    // that failed to open.
    ASSERT_TRUE(doc.CreateJob(marvek::PathToCString(marvek::testing::MakeTempSubdir("pick-source") / "internal.fsj")));
    ASSERT_TRUE(doc.FindOrAddLayer(CString(u"Survey"), layer, true));
  }
  CPointRecord* Point(const char16_t* name, double x) {
    // The height is derived from x, so the point at x 30 has height 40 and can be recognised after
    // undo even under another name.
    CPointRecord* point = doc.AddPoint(layer, CLocation(x, 0.0, 10.0 + x), CString(name), CString(u"PEG"));
    EXPECT_NE(point, nullptr);
    return point;
  }

  marvek::testing::ScopedLanguageFile texts;
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices useApp{app};
  // Declared after useApp, so the recording services are in place before the document is built and
  // until it is destroyed.
  CFSDocument doc;
  int32_t layer = -1;
  marvek::modes::CProgramPickSource source;
};

TEST_F(ProgramPickSourceTest, DeletionAndUndoGoThroughTheJob) {
  CPointRecord* a = Point(u"1", 0.0);
  CPointRecord* b = Point(u"2", 10.0);
  CPointRecord* c = Point(u"3", 20.0);
  CPointRecord* loose = Point(u"4", 30.0);
  CPolyRecord* line = doc.NewLine(kLinesSurvey);
  ASSERT_NE(line, nullptr);
  // Points 1, 2 and 3 become vertices in this order; point 4 stays loose, which gives one point of
  // either sort to delete.
  for (CPointRecord* point : {a, b, c}) ASSERT_TRUE(AppendPointToLine(point, line, doc));
  EXPECT_TRUE(source.IsLineVertex(CString(u"2")));
  EXPECT_FALSE(source.IsLineVertex(CString(u"4")));

  CFSDeletePointsComponent component(&source);
  ASSERT_TRUE(component.DeletePoint(loose));
  EXPECT_EQ(doc.FindJobPoint(CString(u"4")), nullptr);
  // The answer has to be ready before the vertex is deleted. The loose point was deleted without
  // one.
  app.Answer(IDYES);
  ASSERT_TRUE(component.DeletePoint(b));
  EXPECT_EQ(doc.FindJobPoint(CString(u"2")), nullptr);
  EXPECT_FALSE(source.IsLineVertex(CString(u"2"))) << "the line let the vertex go";

  // Occupies the old name at a different x, so undo cannot restore the loose point as "4" and must
  // not overwrite this one.
  Point(u"4", 99.0);  // the name is taken meanwhile
  component.UndoLast();
  EXPECT_TRUE(component.GetDeleted().empty()) << "the line vertex is not kept for undo";
  int found = 0;
  // The test accepts a range of free names and recognises the point by x 30. Counting the matches
  // also catches a point that was restored twice.
  for (const char16_t* name : {u"5", u"6", u"7", u"8", u"9", u"10"}) {
    const CPointRecord* back = doc.FindJobPoint(CString(name));
    if (!back || back->GetPosition().x != 30.0) continue;
    ++found;
    EXPECT_EQ(back->GetPosition().z, 40.0);
    EXPECT_EQ(CString(back->GetName()), CString(u"PEG"));
  }
  EXPECT_EQ(found, 1) << "the deleted point is back under a free name";
  EXPECT_EQ(doc.FindJobPoint(CString(u"4"))->GetPosition().x, 99.0);
  EXPECT_EQ(doc.FindJobPoint(CString(u"2")), nullptr);
}

}  // namespace
