// The field document's lines of the four kinds that the layer names make ("Boundary",
// "Boundary_Inner", "Survey", "Breaklines"): collecting and finding them, new lines, extending
// and closing them, the open boundaries before a terrain model is built, deleting a job point
// with the short lines on it, and free line names.

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/Layers.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/lang/LanguageFile.h"

namespace {

constexpr int kWarningSound = 6;
constexpr int kMaxLineName = 16;
// A trailing number of this many digits starts again at 1.
constexpr int kNumberDigitsLimit = 17;

struct KindName {
  uint32_t kind;
  const char16_t* layer;
};
// Read in both directions: GetLineKind goes from layer name to kind, GetLineKindLayerId from kind
// to layer name.
constexpr KindName kKindNames[] = {{kLinesBoundary, u"Boundary"},
                                   {kLinesInnerBoundary, u"Boundary_Inner"},
                                   {kLinesSurvey, u"Survey"},
                                   {kLinesBreaklines, u"Breaklines"}};

marvek::DocumentServices& Svc() { return marvek::DocumentServicesInUse(); }

// Makes the key for the set of taken names, upper-cased so that "fence1" and "Fence1" clash, as
// they do in FindLine.
std::u16string Folded(const CString& name) {
  CString upper(name);
  upper.MakeUpper();
  return std::u16string(upper.view());
}

// The names of the lines of the four kinds, case folded: built once for each name search.
std::unordered_set<std::u16string> TakenLineNames(CFSDocument& document) {
  CLineArray lines;
  document.CollectLines(kLinesAll, kOpenOrClosedLines, lines);
  std::unordered_set<std::u16string> taken;
  for (INT_PTR i = 0; i < lines.GetSize(); ++i) taken.insert(Folded(CString(lines[i]->GetName())));
  return taken;
}

bool IsLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The point records of a line's vertices, in order.
std::vector<CPointRecord*> VertexRecords(const CPolyRecord& line) {
  std::vector<CPointRecord*> vertices;
  // The walk below starts at index 0, so a line without vertices has to leave first.
  // GetNextVertexNode moves the index on, and a negative index ends the loop.
  if (line.GetVertexCount() == 0) return vertices;
  for (int index = 0; index >= 0;) {
    if (CPointRecord* vertex = line.GetNextVertexNode(index)) vertices.push_back(vertex);
  }
  return vertices;
}

// Compares names, not record addresses, so a vertex counts when it is another record of the same
// name.
bool UsesPointNamed(const CPolyRecord& line, const CString& name) {
  for (const CPointRecord* vertex : VertexRecords(line)) {
    if (name.CompareNoCase(vertex->GetPointName()) == 0) return true;
  }
  return false;
}

}  // namespace

// The kind is not stored but follows from the layer's name, ignoring case. A null line, a layer
// without a name and any other layer all give 0.
uint32_t CFSDocument::GetLineKind(const CPolyRecord* line) {
  if (line == nullptr) return 0;
  CString layer;
  if (!GetLayerDatabase().GetLayerName(line->GetLayerId(), layer)) return 0;
  for (const KindName& k : kKindNames) {
    if (layer.CompareNoCase(k.layer) == 0) return k.kind;
  }
  return 0;
}

// Replaces the contents of out with the lines whose kind is in mask and whose state is in filter.
// The pointers still belong to the record database, so they hold only until a line is removed.
void CFSDocument::CollectLines(uint32_t mask, int filter, CLineArray& out) {
  out.RemoveAll();
  CRecordDatabase& records = GetRecordDatabase();
  for (RecordIterator it = records.GetHeadPosition(kRecordLine); it.HasNext();) {
    auto* line = dynamic_cast<CPolyRecord*>(records.GetNext(it));
    // A record that is no line comes out of the cast as null and gets kind 0, so the next test
    // also guards the use of line after it.
    const uint32_t kind = GetLineKind(line);
    if (kind == 0 || (kind & mask) == 0) continue;
    const bool closed = line->IsClosed();
    if ((filter & (closed ? kClosedLines : kOpenLines)) == 0) continue;
    out.Add(line);
  }
}

CPolyRecord* CFSDocument::FindLine(uint32_t mask, const CString& name) {
  CLineArray lines;
  CollectLines(mask, kOpenOrClosedLines, lines);
  for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
    if (name.CompareNoCase(lines[i]->GetName()) == 0) return lines[i];
  }
  return nullptr;
}

// With several boundaries the first in the database's order is taken; with none, line is set to
// null.
bool CFSDocument::GetBoundaryLine(CPolyRecord*& line) {
  CLineArray lines;
  CollectLines(kLinesBoundary, kOpenOrClosedLines, lines);
  line = lines.GetSize() > 0 ? lines[0] : nullptr;
  return line != nullptr;
}

bool CFSDocument::GetLineKindLayerId(uint32_t kind, int32_t& id) {
  for (const KindName& k : kKindNames) {
    if (k.kind == kind) return FindOrAddLayer(CString(k.layer), id, true);
  }
  id = -1;
  return false;
}

// The new line is not in the database yet. The caller owns it until AppendPointToLine adds it with
// its second vertex.
CPolyRecord* CFSDocument::NewLine(uint32_t kind) {
  int32_t layer = -1;
  if (!GetLineKindLayerId(kind, layer)) return nullptr;
  auto* line = new CPolyRecord;
  line->SetLayerId(layer);
  return line;
}

// Appends a point and stores the line as far as it has grown. For a new line the first point only
// leads to a Commit, the second adds the line to the database, and from the third on just the last
// segment is written. A point already in the line gives true and changes nothing, so a line cannot
// be closed this way; CloseLine does that.
bool AppendPointToLine(CPointRecord* point, CPolyRecord* line, CFSDocument& document) {
  if (line == nullptr || point == nullptr) return false;
  // A vertex already: a point-linked line asks the index of the points' lines, not its vertices.
  if (line->GetLineKind() == kLinePointLinked) {
    if (LineUsesPoint(*line->GetData(), point)) return true;
  } else if (const std::vector<CPointRecord*> before = VertexRecords(*line);
             std::find(before.begin(), before.end(), point) != before.end()) {
    return true;
  }
  if (!line->AppendPointRecord(point)) return false;
  CRecordDatabase& records = document.GetRecordDatabase();
  const bool inStore = records.FindRecord(line).HasNext();
  const int vertices = line->GetVertexCount();
  if (!inStore && vertices >= 2) return records.AddRecord(line, true);
  if (vertices < 3) return line->Commit();
  // A stored line that its first store could not write is written whole now.
  if (!line->IsStored()) return document.StoreNewRecord(*line);
  // The line's map object is removed only once the segment is written; on failure it stays.
  if (!document.AppendLastSegmentRecord(*line)) return false;
  Svc().RemoveMapObject(*line);
  return true;
}

// Closing means appending the start point's record once more as the last vertex. A line that is
// closed already, or has fewer than two vertices, gives false and is not changed.
bool CloseLine(CPolyRecord* line) {
  if (line == nullptr || line->GetVertexCount() < 2 || line->IsClosed()) return false;
  if (!line->AppendPointRecord(line->GetStartPointRecord())) return false;
  return line->Commit();
}

// Asks until the open boundaries can be closed without crossing themselves. If a closing edge
// would cross, the user is sent to the delete menu and the question starts again with the lines
// still open. Refusing the question or leaving the menu without success gives false; no open
// boundaries gives true.
bool CFSDocument::CloseOpenBoundaries() {
  const uint32_t boundaries = kLinesBoundary | kLinesInnerBoundary;
  CLineArray open;
  CollectLines(boundaries, kOpenLines, open);
  if (open.GetSize() == 0) return true;
  for (;;) {
    PlayNotifySound(kWarningSound);
    if (ShowMessageById(IDS_CLOSE_OPEN_BOUNDARIES, MB_YESNO) != IDYES) return false;
    bool crossing = false;
    for (INT_PTR i = 0; i < open.GetSize() && !crossing; ++i) {
      // Tests the edge back to the line's start, the one that CloseLine would add.
      crossing = Svc().IsSelfIntersectingEdge(*open[i], open[i]->GetStartPoint());
    }
    if (!crossing) break;
    if (!Svc().RunDeleteDataMenu(true)) return false;
    // The menu may have removed lines, so the pointers collected earlier must not be used again.
    CollectLines(boundaries, kOpenLines, open);
    if (open.GetSize() == 0) return true;
  }
  bool closed = true;
  for (INT_PTR i = 0; i < open.GetSize(); ++i) {
    // A line of a single vertex cannot be closed and does not count as a failure.
    if (!CloseLine(open[i]) && open[i]->GetVertexCount() > 1) closed = false;
  }
  return closed;
}

bool CFSDocument::AskForSurfaceBoundary() {
  bool goOnWithout = false;
  return AskForBoundary(goOnWithout, false);
}

bool CFSDocument::AskForSurfaceBoundaryEx(bool& goOnWithout) { return AskForBoundary(goOnWithout, true); }

// False means that the user backed out or did not define a boundary. A boundary that exists, or
// fewer than three surface points, gives true with no question. The second menu item also gives
// true, but sets goOnWithout only when that choice was offered.
bool CFSDocument::AskForBoundary(bool& goOnWithout, bool offerGoOn) {
  goOnWithout = false;
  CPolyRecord* boundary = nullptr;
  if (GetBoundaryLine(boundary)) return true;
  CPointArray surface;
  CollectPoints(kPointsSurface, surface);
  if (surface.GetSize() <= 2) return true;
  CString second(marvek::LoadResText(IDS_NO_BOUNDARY));
  if (offerGoOn) second += CString(marvek::LoadResText(IDS_GO_ON_WITHOUT_BOUNDARY));
  const std::vector<CString> items{CString(marvek::LoadResText(IDS_DEFINE_BOUNDARY)), second};
  switch (Svc().RunMenuDialog(IDS_SURFACE_BOUNDARY_TITLE, IDS_SURFACE_BOUNDARY_PROMPT, items)) {
    case 1: return Svc().DefineSurfaceLine(kLinesBoundary, UniqueLineName(CString(u"Boundary")));
    case 2:
      goOnWithout = offerGoOn;
      return true;
    default: return false;
  }
}

// A plain sum with no check for shared points: 5 surface points and one line of 4 vertices give 9.
int CFSDocument::CountSurfaceVertices(uint32_t mask) {
  CPointArray surface;
  CollectPoints(kPointsSurface, surface);
  int count = static_cast<int>(surface.GetSize());
  CLineArray lines;
  CollectLines(mask, kOpenOrClosedLines, lines);
  for (INT_PTR i = 0; i < lines.GetSize(); ++i) count += lines[i]->GetVertexCount();
  return count;
}

// Takes the line out of the database but does not delete the object; that is left to the caller.
// The commit queue is flushed before the record is looked up.
bool CFSDocument::RemoveLineRecord(CPolyRecord* line) {
  if (line == nullptr) return false;
  FlushCommitQueue();
  CRecordDatabase& records = GetRecordDatabase();
  const RecordIterator at = records.FindRecord(line);
  return at.HasNext() && records.RemoveRecord(at, true);
}

bool CFSDocument::DeleteJobPoint(CPointRecord* point) {
  if (point == nullptr) return false;
  // A copy, since the point passed in may be the very record deleted below.
  const CString name(point->GetPointName());
  CPointDatabase& points = GetPointDatabase();
  CPointRecord* jobPoint = points.FindPoint(name);
  if (jobPoint == nullptr) return false;
  CLineArray lines;
  CollectLines(kLinesAll, kOpenOrClosedLines, lines);
  CRecordDatabase& records = GetRecordDatabase();
  // Goes backwards so that RemoveAt does not shift the lines still to be visited. Lines that do
  // not use the point leave the list, lines of one or two vertices are removed with it, and longer
  // ones stay for the commit at the end. Deleting A thus removes the line A-B but keeps A-B-C.
  for (INT_PTR i = lines.GetSize() - 1; i >= 0; --i) {
    CPolyRecord* line = lines[i];
    if (line->GetVertexCount() == 0 || !UsesPointNamed(*line, name)) {
      lines.RemoveAt(i);
      continue;
    }
    if (line->GetVertexCount() >= 3) continue;
    RemoveLineRecord(line);
    // Out of the store (also when only its deletion from the file failed): it is ours to delete.
    if (!records.FindRecord(line).HasNext()) {
      lines.RemoveAt(i);
      delete line;
    }
  }
  const bool removed = points.RemovePoint(points.Find(name), true, true);
  // This is the database's own record. If the caller passed that same record, its pointer is
  // invalid from here on.
  delete jobPoint;
  // Only after the point is gone are the remaining lines that used it committed.
  for (INT_PTR i = 0; i < lines.GetSize(); ++i) lines[i]->Commit();
  return removed;
}

void GetLineVertices(const CPolyRecord* line, CPointArray& out) {
  out.RemoveAll();
  if (line == nullptr) return;
  for (CPointRecord* vertex : VertexRecords(*line)) out.Add(vertex);
  // A closed line holds its start record again at the end; that repeat is dropped, so A, B, C, A
  // gives A, B, C.
  if (out.GetSize() >= 2 && out[out.GetSize() - 1] == out[0]) out.RemoveAt(out.GetSize() - 1);
}

CString StripTrailingDigits(const CString& name) {
  int end = name.GetLength();
  while (end > 0 && IsDigit(name[end - 1])) --end;
  return name.Left(end);
}

// Counts up from the name's trailing number until a name is free. "L09" gives "L10", and leading
// zeros are lost, so "L007" gives "L8". A name ending in a letter first tries 1: "Fence" gives
// "Fence1", or "Fence2" if that is taken.
CString NextLineName(CFSDocument& document, const CString& name) {
  const std::unordered_set<std::u16string> taken = TakenLineNames(document);
  auto isFree = [&](const CString& candidate) { return taken.count(Folded(candidate)) == 0; };
  // An empty name starts from the document's default first point name.
  CString start = name.IsEmpty() ? document.GetDefaultFirstPointName() : name;
  if (!start.IsEmpty() && IsLetter(start[start.GetLength() - 1])) {
    start += u"1";
    if (isFree(start)) return start;
  }
  CString text = StripTrailingDigits(start);
  // The number of the trailing digits; one too long for 16 digits counts as starting over.
  constexpr int64_t kStartOver = 9999999999999999;  // the largest number of 16 digits
  int64_t number = 0;
  for (int i = text.GetLength(); i < start.GetLength(); ++i) {
    // Holding the number at 16 nines prevents overflow. The first step in the loop then makes it
    // 17 digits long, which sets it back to 1.
    number = number > kStartOver / 10 ? kStartOver : number * 10 + (start[i] - u'0');
  }
  for (;;) {
    ++number;
    CString digits;
    digits.Format(u"%I64d", number);
    if (digits.GetLength() >= kNumberDigitsLimit) {
      number = 1;
      digits = CString(u"1");
    }
    // The letters give way to the digits to keep 16 characters: "ABCDEFGHIJKLMNO9" is followed by
    // "ABCDEFGHIJKLMN10". The shortened text is kept for the following rounds.
    if (text.GetLength() + digits.GetLength() > kMaxLineName) text = text.Left(kMaxLineName - digits.GetLength());
    const CString candidate = text + digits;
    if (isFree(candidate)) return candidate;
  }
}

// A free name comes back unchanged, and so does an empty one, which therefore never reaches the
// default name in NextLineName.
CString CFSDocument::UniqueLineName(const CString& name) {
  if (name.IsEmpty() || FindLine(kLinesAll, name) == nullptr) return name;
  return NextLineName(*this, name);
}
