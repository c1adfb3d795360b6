// The document's survey lines, boundaries and break lines: kinds by layer name, collections,
// extending lines in the job file, closing open boundaries, the boundary question, deleting a
// job point with its short lines, and free line names.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/jobfile/tests/JobTestSupport.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/core/app/MessageBoxTypes.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The map, the menu dialogs and the delete-data menu as the line services meet them.
class LineServices : public marvek::DocumentServices {
 public:
  // Takes the place of the services in use until destruction puts them back, so such objects must
  // be destroyed in the reverse order of their creation.
  LineServices() : m_previous(marvek::SetDocumentServices(this)) {}
  ~LineServices() override { marvek::SetDocumentServices(m_previous); }

  // Calls in the order they arrive, with the arguments the tests compare. IsSelfIntersectingEdge
  // leaves no entry.
  std::vector<std::string> calls;
  std::vector<CString> menuItems;
  int menuChoice = 0;
  // The answer of DefineSurfaceLine. No line is made even when it is true, so a test sees only how
  // the document treats the result.
  bool defines = false;
  bool deleteMenuResult = false;
  std::set<const CPolyRecord*> crossing;  // lines whose closing edge crosses themselves
  // Runs inside the delete menu, before it returns, and stands for what the operator does there.
  // It may delete lines of the document.
  std::function<void()> onDeleteMenu;

  void RemoveMapObject(CRecord& record) override { calls.push_back("RemoveMapObject " + Name(record)); }
  int RunMenuDialog(unsigned titleId, unsigned promptId, const std::vector<CString>& items) override {
    calls.push_back("RunMenuDialog " + std::to_string(titleId) + " " + std::to_string(promptId));
    menuItems = items;
    return menuChoice;
  }
  bool DefineSurfaceLine(int kind, const CString& name) override {
    calls.push_back("DefineSurfaceLine " + std::to_string(kind) + " " + name.ToUtf8());
    return defines;
  }
  // Compares addresses only and does not look into the line, so a test decides by pointer which
  // line crosses itself, whatever its real shape.
  bool IsSelfIntersectingEdge(CPolyRecord& line, const CLocation&) override { return crossing.count(&line) != 0; }
  bool RunDeleteDataMenu(bool lines) override {
    calls.push_back(lines ? "RunDeleteDataMenu lines" : "RunDeleteDataMenu points");
    if (onDeleteMenu) onDeleteMenu();
    return deleteMenuResult;
  }

 private:
  static std::string Name(CRecord& record) { return CString(record.GetName()).ToUtf8(); }
  marvek::DocumentServices* m_previous;
};

// Gives each test its own folder, an open job file, and recording message boxes and services. The
// order of the members matters: the document is declared last, so it is destroyed first, while the
// services it may call are still installed.
class DocumentLines : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can rely on an open job.
  void SetUp() override { ASSERT_TRUE(doc.CreateJob(JobPath())); }

  CString JobPath() const { return marvek::PathToCString(folder / "internal.fsj"); }

  CPointRecord* Point(const char16_t* name, double x, double y, const char16_t* layer = u"Survey") {
    int32_t id = -1;
    // Makes the layer when the job does not have it yet, so a test can name any layer without
    // preparing it.
    EXPECT_TRUE(doc.FindOrAddLayer(CString(layer), id, true));
    CPointRecord* point = doc.AddPoint(id, CLocation(x, y, 10.0), CString(name), CString(u"PEG"));
    EXPECT_NE(point, nullptr) << CString(name).ToUtf8();
    return point;
  }
  // A stored line of a kind through the points; `layer` instead of the kind's layer when given.
  CPolyRecord* Line(uint32_t kind, const char16_t* name, std::initializer_list<CPointRecord*> points,
                    const char16_t* layer = nullptr) {
    // Kind 0 has no layer of its own and NewLine would answer null, so a bare record is made and
    // the caller has to name a layer.
    CPolyRecord* line = kind != 0 ? doc.NewLine(kind) : new CPolyRecord;
    if (layer != nullptr) {
      int32_t id = -1;
      EXPECT_TRUE(doc.FindOrAddLayer(CString(layer), id, true));
      line->SetLayerId(id);
    }
    // Name and layer are set before the points, because the second append already stores the line
    // in the job.
    line->SetName(name);
    for (CPointRecord* point : points) EXPECT_TRUE(AppendPointToLine(point, line, doc));
    return line;
  }
  // The lines of a copy of the job file, loaded as the next open of the work order would.
  std::vector<int> ReopenedVertexCounts(bool& intact) {
    const fs::path copy = folder / "copy.fsj";
    // Loads the bytes on disk while the document still has the original open. Changes still
    // waiting in the commit queue are not in the copy. Overwriting lets a test call this more than
    // once.
    fs::copy_file(folder / "internal.fsj", copy, fs::copy_options::overwrite_existing);
    CJobFileDoc reopened;
    EXPECT_TRUE(reopened.OpenJob(marvek::PathToCString(copy)));
    // Both must hold: the reopened file reports itself intact, and loading it met no damage.
    intact = reopened.GetJobFile().IsIntact() && !reopened.WasLoadDamaged();
    std::vector<int> counts;
    for (CPolyRecord* line : job_test::Lines(reopened)) counts.push_back(line->GetVertexCount());
    return counts;
  }
  bool InStore(CPolyRecord* line) { return doc.GetRecordDatabase().FindRecord(line).HasNext(); }

  fs::path folder = marvek::testing::MakeTempSubdir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  marvek::testing::ScopedLanguageFile texts;
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices useApp{app};
  LineServices services;
  CFSDocument doc;
};

TEST_F(DocumentLines, KindsComeFromLayerNamesInAnyCase) {
  CPointRecord* a = Point(u"1", 0, 0);
  CPointRecord* b = Point(u"2", 10, 0);
  CPointRecord* c = Point(u"3", 10, 10);
  struct Case {
    const char16_t* layer;
    uint32_t kind;
  };
  // The whole layer name has to match, not its beginning: "Boundaries" gives 0 although "boundary"
  // in any case is a kind.
  const Case cases[] = {{u"boundary", kLinesBoundary},     {u"BOUNDARY_INNER", kLinesInnerBoundary},
                        {u"Survey", kLinesSurvey},         {u"breakLines", kLinesBreaklines},
                        {u"Boundaries", 0},                {u"Other", 0}};
  std::vector<CPolyRecord*> lines;
  for (const Case& c0 : cases) {
    lines.push_back(Line(0, c0.layer, {a, b}, c0.layer));
    EXPECT_EQ(doc.GetLineKind(lines.back()), c0.kind) << CString(c0.layer).ToUtf8();
  }
  EXPECT_EQ(doc.GetLineKind(nullptr), 0u);
  auto* unknownLayer = new CPolyRecord;
  // No layer of the job has this id; the kind is then 0, the same as for a null line.
  unknownLayer->SetLayerId(9999);
  EXPECT_EQ(doc.GetLineKind(unknownLayer), 0u);
  // The line was never stored, so the test still owns it.
  delete unknownLayer;

  // Close the survey line: filters and masks; kind 0 never, not even with every bit.
  ASSERT_TRUE(AppendPointToLine(c, lines[2], doc));
  ASSERT_TRUE(CloseLine(lines[2]));
  CLineArray out;
  doc.CollectLines(kLinesAll, kOpenOrClosedLines, out);
  // Six lines are stored and two of them have kind 0, which leaves four.
  EXPECT_EQ(out.GetSize(), 4);
  doc.CollectLines(kLinesAll, kClosedLines, out);
  ASSERT_EQ(out.GetSize(), 1);
  EXPECT_EQ(out[0], lines[2]);
  // The mask and the open filter both apply: the inner boundary is open but not in the mask. The
  // counts 4, 1 and 2 also show that each call empties the list before filling it.
  doc.CollectLines(kLinesBoundary | kLinesBreaklines, kOpenLines, out);
  ASSERT_EQ(out.GetSize(), 2);
  EXPECT_EQ(out[0], lines[0]);
  EXPECT_EQ(out[1], lines[3]);

  // The name is compared without regard to case, but the line's kind must be in the mask. A line
  // of kind 0 is not found even by its exact name.
  EXPECT_EQ(doc.FindLine(kLinesAll, CString(u"SURVEY")), lines[2]);
  EXPECT_EQ(doc.FindLine(kLinesBoundary, CString(u"Survey")), nullptr);
  EXPECT_EQ(doc.FindLine(kLinesAll, CString(u"Other")), nullptr);
  CPolyRecord* boundary = nullptr;
  EXPECT_TRUE(doc.GetBoundaryLine(boundary));
  // The inner boundary does not count as the boundary line.
  EXPECT_EQ(boundary, lines[0]);
}

TEST_F(DocumentLines, NewLinesLieOnTheLayerOfTheirKind) {
  for (const uint32_t kind : {kLinesBoundary, kLinesInnerBoundary, kLinesSurvey, kLinesBreaklines}) {
    CPolyRecord* line = doc.NewLine(kind);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(doc.GetLineKind(line), kind);
    // A new line belongs to the caller until it is stored, hence the delete.
    EXPECT_FALSE(line->IsStored());
    delete line;
  }
  int32_t id = 0;
  // None of these values is a single line kind. A caller passing an unchecked kind has to expect
  // false or a null line.
  for (const uint32_t kind : {0u, 3u, 16u}) {
    EXPECT_FALSE(doc.GetLineKindLayerId(kind, id));
    EXPECT_EQ(doc.NewLine(kind), nullptr);
  }
  CPolyRecord* boundary = nullptr;
  EXPECT_FALSE(doc.GetBoundaryLine(boundary));
  // The pointer is null when there is no boundary, so it can be tested as well as the result.
  EXPECT_EQ(boundary, nullptr);
}

TEST_F(DocumentLines, ExtendingALineStoresItThenWritesItsNewSegments) {
  CPointRecord* a = Point(u"1", 0, 0);
  CPointRecord* b = Point(u"2", 10, 0);
  CPointRecord* c = Point(u"3", 10, 10);
  CPolyRecord* empty = doc.NewLine(kLinesSurvey);
  EXPECT_FALSE(AppendPointToLine(nullptr, empty, doc));
  delete empty;
  EXPECT_FALSE(AppendPointToLine(a, nullptr, doc));

  CPolyRecord* line = doc.NewLine(kLinesSurvey);
  line->SetName(u"S1");
  ASSERT_TRUE(AppendPointToLine(a, line, doc));
  // One vertex makes no segment, so the line stays outside the job and with its creator.
  EXPECT_FALSE(InStore(line));
  ASSERT_TRUE(AppendPointToLine(b, line, doc));  // two vertices: a new line of the job
  EXPECT_TRUE(InStore(line));
  EXPECT_TRUE(line->IsStored());
  // Storing a new line takes nothing off the map.
  EXPECT_TRUE(services.calls.empty());
  ASSERT_TRUE(AppendPointToLine(b, line, doc));  // already a vertex: nothing changes
  EXPECT_EQ(line->GetVertexCount(), 2);
  ASSERT_TRUE(AppendPointToLine(c, line, doc));
  // Only the append that changed a stored line removes its map object; repeating the last vertex
  // did not.
  EXPECT_EQ(services.calls, (std::vector<std::string>{"RemoveMapObject S1"}));

  bool intact = false;
  // Nothing was flushed before the copy, so the append itself had written the third vertex to the
  // file.
  EXPECT_EQ(ReopenedVertexCounts(intact), (std::vector<int>{3}));
  EXPECT_TRUE(intact);
}

// Extended a thousand times without its idle rewrite: the job file holds every vertex.
TEST_F(DocumentLines, ALongExtendedLineReopensWithEveryVertex) {
  CPolyRecord* line = doc.NewLine(kLinesBreaklines);
  line->SetName(u"B1");
  // The first two vertices store the line, leaving 999 appends that each extend a stored one.
  constexpr int kVertices = 1001;
  for (int i = 0; i < kVertices; ++i) {
    CString name;
    name.Format(u"%d", 1000 + i);
    // The points zigzag between y 0 and 3 and their names run from 1000 to 2000, so no append is
    // skipped as a repeated vertex.
    ASSERT_TRUE(AppendPointToLine(Point(name, i, (i % 2) * 3.0), line, doc)) << i;
  }
  EXPECT_EQ(line->GetVertexCount(), kVertices);
  bool intact = false;
  EXPECT_EQ(ReopenedVertexCounts(intact), (std::vector<int>{kVertices}));
  EXPECT_TRUE(intact);
  EXPECT_EQ(doc.GetFailedWriteCount(), 0);
}

TEST_F(DocumentLines, AFailedSegmentWriteGivesFalseAndKeepsTheVertexAndTheMapObject) {
  CPointRecord* a = Point(u"1", 0, 0);
  CPointRecord* b = Point(u"2", 10, 0);
  CPointRecord* c = Point(u"3", 10, 10);
  CPolyRecord* line = Line(kLinesSurvey, u"S1", {a, b});
  marvek::FaultInjectingFileOps faults;
  // The first write fails as on a full disk. The wrapper is installed only around the append
  // below, so creating the job and storing the line are not affected.
  faults.FailNth(marvek::FileOps::Call::kWrite, 1, ENOSPC, true);
  {
    marvek::ScopedFileOps useFaults(faults);
    EXPECT_FALSE(AppendPointToLine(c, line, doc));
  }
  // The vertex stays in memory although the append gave false: the line is then ahead of its file,
  // and a caller must not take false to mean unchanged.
  EXPECT_EQ(line->GetVertexCount(), 3);
  // The map object is removed only after a successful write.
  EXPECT_TRUE(services.calls.empty());
}

TEST_F(DocumentLines, CloseLineClosesOpenLinesOfMoreThanOneVertex) {
  CPointRecord* a = Point(u"1", 0, 0);
  CPointRecord* b = Point(u"2", 10, 0);
  CPointRecord* c = Point(u"3", 10, 10);
  CPolyRecord* single = doc.NewLine(kLinesBoundary);
  ASSERT_TRUE(AppendPointToLine(a, single, doc));
  EXPECT_FALSE(CloseLine(single));
  EXPECT_FALSE(CloseLine(nullptr));
  // With one vertex the line was never stored, so the document will not delete it.
  delete single;

  CPolyRecord* line = Line(kLinesBoundary, u"B", {a, b, c});
  ASSERT_TRUE(CloseLine(line));
  EXPECT_TRUE(line->IsClosed());
  // Closing appends the first vertex again: three points become four vertices, and four are also
  // what the file holds.
  EXPECT_EQ(line->GetVertexCount(), 4);
  EXPECT_FALSE(CloseLine(line));  // closed already
  CPointArray vertices;
  GetLineVertices(line, vertices);
  ASSERT_EQ(vertices.GetSize(), 3);  // the repeated first vertex left out
  EXPECT_EQ(vertices[0], a);
  EXPECT_EQ(vertices[2], c);
  // CloseLine is not given the document and leaves its change in the commit queue. Without this
  // flush the copied file could still hold the open line.
  doc.FlushCommitQueue();
  bool intact = false;
  EXPECT_EQ(ReopenedVertexCounts(intact), (std::vector<int>{4}));
}

TEST_F(DocumentLines, OpenBoundariesAreClosedOnceTheOperatorAgrees) {
  struct Case {
    const char* name;
    bool anyOpen;
    // 0 stands for no question expected; then no answer is prepared.
    int answer;
    bool crossing;
    bool menuResult;
    bool menuRemovesTheLine;
    bool expected;
    // Whether the outer boundary ends up closed. When the inner line crosses itself and the menu
    // is left, the outer one stays open too, so one bad line holds back the closing of the others.
    bool closed;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"nothing open", false, 0, false, false, false, true, true, {}},
      {"No", true, IDNO, false, false, false, false, false, {}},
      {"Yes", true, IDYES, false, false, false, true, true, {}},
      {"crossing, menu left", true, IDYES, true, false, false, false, false, {"RunDeleteDataMenu lines"}},
      {"crossing line deleted", true, IDYES, true, true, true, true, true, {"RunDeleteDataMenu lines"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own document and job file, but the services and the message recorder are
    // shared, so their records are cleared by hand.
    CFSDocument document;
    ASSERT_TRUE(document.CreateJob(marvek::PathToCString(folder / (std::string(c.name) + ".fsj"))));
    app.Clear();
    services.calls.clear();
    services.crossing.clear();
    auto point = [&](const char16_t* name, double x, double y) {
      int32_t id = -1;
      document.GetSurfaceLayerId(true, id);
      return document.AddPoint(id, CLocation(x, y, 1.0), CString(name), CString());
    };
    CPointRecord* a = point(u"1", 0, 0);
    CPointRecord* b = point(u"2", 10, 0);
    CPointRecord* p = point(u"3", 10, 10);
    auto line = [&](uint32_t kind) {
      CPolyRecord* made = document.NewLine(kind);
      for (CPointRecord* vertex : {a, b, p}) AppendPointToLine(vertex, made, document);
      return made;
    };
    CPolyRecord* outer = line(kLinesBoundary);
    CPolyRecord* inner = line(kLinesInnerBoundary);
    // Stays open in every case: an open survey line neither raises the question nor is closed with
    // the boundaries.
    CPolyRecord* survey = line(kLinesSurvey);
    if (!c.anyOpen) {
      CloseLine(outer);
      CloseLine(inner);
    }
    if (c.crossing) services.crossing.insert(inner);
    // Adding the third vertex to each line logged a RemoveMapObject call, which must not count as
    // part of the closing.
    services.calls.clear();
    services.deleteMenuResult = c.menuResult;
    services.onDeleteMenu = [&] {
      if (!c.menuRemovesTheLine) return;
      // The operator deletes the crossing line and closes the other one by hand.
      services.crossing.clear();
      // Removing the record takes the line out of the job but leaves the object to the caller, so
      // it is deleted afterwards. The crossing set was emptied first and holds no stale address.
      ASSERT_TRUE(document.RemoveLineRecord(inner));
      delete inner;
      CloseLine(outer);
    };
    if (c.answer != 0) app.Answer(c.answer);
    EXPECT_EQ(document.CloseOpenBoundaries(), c.expected);
    EXPECT_EQ(services.calls, c.calls);
    EXPECT_EQ(outer->IsClosed(), c.closed);
    EXPECT_FALSE(survey->IsClosed());
    const auto messages = app.messages();
    // One question at most: after the delete menu returns, the operator is not asked a second
    // time.
    ASSERT_EQ(messages.size(), c.anyOpen ? 1u : 0u);
    if (c.anyOpen) {
      EXPECT_EQ(messages[0].type, static_cast<unsigned>(MB_YESNO));
      EXPECT_EQ(messages[0].text, CString(u"Some surface boundaries are open. Close them now?"));
    }
    // The hook refers to locals of this pass, so it must not outlive them.
    services.onDeleteMenu = nullptr;
  }
}

// With a boundary present, or with fewer than three surface points, the question is skipped and
// the answer is true. Otherwise cancelling the menu or the define dialog gives false. Going on
// without a boundary gives true, and only the extended form reports that choice through its flag.
TEST_F(DocumentLines, BoundaryQuestionOnlyWithoutBoundaryAndWithSurfacePoints) {
  struct Case {
    const char* name;
    int surfacePoints;
    bool boundary;
    bool extended;
    int choice;
    bool defines;
    bool expected;
    bool goOn;
    size_t calls;  // menu and define dialog
  };
  const Case cases[] = {
      {"a boundary exists", 3, true, true, 1, true, true, false, 0},
      {"two surface points", 2, false, true, 1, true, true, false, 0},
      {"menu cancelled", 3, false, false, 0, false, false, false, 1},
      {"define", 3, false, false, 1, true, true, false, 2},
      {"define cancelled", 3, false, true, 1, false, false, false, 2},
      {"second item", 3, false, false, 2, false, true, false, 1},
      {"go on without", 3, false, true, 2, false, true, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFSDocument document;
    ASSERT_TRUE(document.CreateJob(marvek::PathToCString(folder / (std::string(c.name) + ".fsj"))));
    int32_t surface = -1;
    ASSERT_TRUE(document.GetSurfaceLayerId(true, surface));
    std::vector<CPointRecord*> points;
    for (int i = 0; i < c.surfacePoints; ++i) {
      // The points (0,0), (1,1) and (2,4) do not lie on one line, so three of them span a surface.
      points.push_back(document.AddPoint(surface, CLocation(i, i * i, 1.0), CString(), CString()));
    }
    if (c.boundary) {
      CPolyRecord* line = document.NewLine(kLinesBoundary);
      for (CPointRecord* p : points) AppendPointToLine(p, line, document);
    }
    // Building the boundary above may have logged map calls; only those of the question are to be
    // counted.
    services.calls.clear();
    services.menuChoice = c.choice;
    services.defines = c.defines;
    // Starts true so that the cases expecting false prove that the call writes the flag.
    bool goOn = true;
    const bool result = c.extended ? document.AskForSurfaceBoundaryEx(goOn) : document.AskForSurfaceBoundary();
    EXPECT_EQ(result, c.expected);
    if (c.extended) {
      EXPECT_EQ(goOn, c.goOn);
    }
    ASSERT_EQ(services.calls.size(), c.calls);
    if (c.calls == 0) continue;
    EXPECT_EQ(services.calls[0], "RunMenuDialog 5254 5255");
    ASSERT_EQ(services.menuItems.size(), 2u);
    EXPECT_EQ(services.menuItems[0], CString(u"Define the surface boundary now"));
    EXPECT_EQ(services.menuItems[1], c.extended ? CString(u"Go on without a boundary: the surface ends at its outermost points")
                                                : CString(u"Go on without a boundary"));
    if (c.calls > 1) {
      // The define dialog is offered kind 1 and the proposed name "Boundary".
      EXPECT_EQ(services.calls[1], "DefineSurfaceLine 1 Boundary");
    }
  }
}

TEST_F(DocumentLines, SurfaceVerticesCountPointsAndLinesOfTheMask) {
  CPointRecord* a = Point(u"1", 0, 0, u"Surface");
  CPointRecord* b = Point(u"2", 10, 0, u"Surface");
  CPointRecord* c = Point(u"3", 10, 10, u"Surface");
  Point(u"4", 5, 5, u"Survey");
  Line(kLinesBoundary, u"B", {a, b, c});
  Line(kLinesBreaklines, u"K", {a, c});
  Line(0, u"O", {a, b, c}, u"Other");
  // Three points on the surface layer and three boundary vertices make 6, so a point shared with a
  // line counts again for it. The break line adds 2 to make 8. The survey point and the line on
  // "Other" add nothing, even with every kind in the mask.
  EXPECT_EQ(doc.CountSurfaceVertices(kLinesBoundary), 6);
  EXPECT_EQ(doc.CountSurfaceVertices(kLinesBoundary | kLinesBreaklines), 8);
  EXPECT_EQ(doc.CountSurfaceVertices(kLinesAll), 8);
  EXPECT_EQ(doc.CountSurfaceVertices(0), 3);
}

// The point goes with the lines it leaves too short; longer lines lose the vertex and are
// written again; lines of other layers are not the document's to delete.
TEST_F(DocumentLines, DeletingAJobPointDeletesTheShortLinesOnIt) {
  CPointRecord* a = Point(u"A", 0, 0);
  CPointRecord* b = Point(u"B", 10, 0);
  CPointRecord* c = Point(u"C", 10, 10);
  CPointRecord* d = Point(u"D", 0, 10);
  Line(kLinesSurvey, u"TWO", {a, b});
  CPolyRecord* four = Line(kLinesBoundary, u"FOUR", {a, b, c, d});
  CPolyRecord* away = Line(kLinesBreaklines, u"AWAY", {c, d});

  auto* stranger = new CFSPointRecord;
  stranger->SetPointName(u"nope");
  // No job point has this name, so nothing is deleted and the result is false.
  EXPECT_FALSE(doc.DeleteJobPoint(stranger));
  // The site's twin of a job point: found by its name, whatever its case.
  stranger->SetPointName(u"b");
  EXPECT_TRUE(doc.DeleteJobPoint(stranger));
  // Only the job's own point was deleted; the record passed in still belongs to the caller.
  delete stranger;

  EXPECT_EQ(doc.GetPointDatabase().FindPoint(u"B"), nullptr);
  CLineArray lines;
  doc.CollectLines(kLinesAll, kOpenOrClosedLines, lines);
  // "TWO" would keep a single vertex and goes with the point. "FOUR" drops from four vertices to
  // three and stays, and "AWAY" did not use the point.
  ASSERT_EQ(lines.GetSize(), 2);
  EXPECT_EQ(lines[0], four);
  EXPECT_EQ(lines[1], away);
  EXPECT_EQ(four->GetVertexCount(), 3);
  bool intact = false;
  // Read without a flush: the shortened line and the deletion are already in the file.
  EXPECT_EQ(ReopenedVertexCounts(intact), (std::vector<int>{3, 2}));
  EXPECT_TRUE(intact);
}

TEST_F(DocumentLines, LineNamesCountUpPastTakenNames) {
  CPointRecord* a = Point(u"1", 0, 0);
  CPointRecord* b = Point(u"2", 10, 0);
  for (const char16_t* taken : {u"A1", u"L9", u"Q", u"ABCDEFGHIJKLMN99", u"101", u"1", u"x-1"}) {
    // Two points are needed for each line, because a line with one vertex is not stored and its
    // name would not count as taken.
    Line(kLinesSurvey, taken, {a, b});
  }
  Line(0, u"P1", {a, b}, u"Other");  // kind 0: its name is free
  struct Case {
    const char16_t* name;
    const char16_t* next;
  };
  const Case cases[] = {
      {u"P", u"P1"},                                   // a letter at the end: "1" appended
      {u"A", u"A2"},                                   // "A1" taken: counting on from it
      {u"L9", u"L10"},                                 // 9 carries over
      {u"L8", u"L10"},                                 // "L9" taken
      {u"ABCDEFGHIJKLMN99", u"ABCDEFGHIJKLM100"},      // cut to stay 16 characters long
      {u"", u"102"},                                   // the first point name "100", "101" taken
      {u"X-", u"x-2"},                                 // no digits counts from 0; case ignored
      {u"9999999999999999", u"2"},                     // 17 digits start again at 1, taken
  };
  for (const Case& c : cases) {
    // Compared without case, since the letters may differ in case from the expected text, as for
    // "X-" and "x-2".
    EXPECT_EQ(NextLineName(doc, CString(c.name)).CompareNoCase(c.next), 0)
        << CString(c.name).ToUtf8() << " -> " << NextLineName(doc, CString(c.name)).ToUtf8();
  }
  // An empty name stays empty and is not numbered. A free name comes back unchanged, and "P1" is
  // free because its only holder has kind 0.
  EXPECT_EQ(doc.UniqueLineName(CString()), CString());
  EXPECT_EQ(doc.UniqueLineName(CString(u"Free")), CString(u"Free"));
  EXPECT_EQ(doc.UniqueLineName(CString(u"P1")), CString(u"P1"));
  // Names clash whatever their case, but the result keeps the letters as typed: "q" meets "Q" and
  // becomes "q1", "l9" meets "L9" and becomes "l10".
  EXPECT_EQ(doc.UniqueLineName(CString(u"q")), CString(u"q1"));
  EXPECT_EQ(doc.UniqueLineName(CString(u"l9")), CString(u"l10"));

  const std::pair<const char16_t*, const char16_t*> strips[] = {
      {u"AB12", u"AB"}, {u"123", u""}, {u"AB", u"AB"}, {u"A1B", u"A1B"}, {u"", u""}};
  // Only digits at the very end go: "A1B" stays whole, while "123" leaves nothing.
  for (const auto& [name, stripped] : strips) EXPECT_EQ(StripTrailingDigits(CString(name)), CString(stripped));
}

}  // namespace
