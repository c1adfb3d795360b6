/*
 * Holds the settings of the line being measured and carries that line from one screen to the next.
 * RestoreMeasureLine turns the stored names back into document records, CheckMeasureLineEdge
 * judges an edge before its vertex is stored, and OfferToCloseMeasureLine ends the line and resets
 * the settings. The crossing test is passed in as a function, and an empty one skips that test.
 */
#include "app/fieldwork/MeasuredLines.h"

#include "app/modes/pickers/SurfaceLinePickers.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/core/app/AppServices.h"

namespace {

MEASURE_LINE_SETTINGS g_settings;

constexpr unsigned kCloseQuestion = 5593, kCloseTitle = 5594;
constexpr unsigned kBoundaryCrossesItself = 5590, kBoundaryCrossesLines = 5592, kBoundaryTitle = 5591;
constexpr unsigned kBreaklineCrossesItself = 15090, kBreaklineCrossesLines = 15091, kBreaklineTitle = 15089;
constexpr int kWarningSound = 2, kAttentionSound = 6;

void ResetSettings(bool surveyLine) {
  MEASURE_LINE_SETTINGS reset;
  reset.surveyLine = surveyLine;
  SetMeasureLineSettings(reset);
}

}  // namespace

MEASURE_LINE_SETTINGS GetMeasureLineSettings() { return g_settings; }
void SetMeasureLineSettings(const MEASURE_LINE_SETTINGS& settings) { g_settings = settings; }

namespace marvek::fieldwork {

uint32_t MeasureLineKind(int mode, bool surveyLine) {
  if (surveyLine) return kLinesSurvey;
  if (mode == 4) return kLinesBoundary;
  if (mode == 3) return kLinesInnerBoundary;
  return kLinesBreaklines;
}

bool ContinuesMeasureLine(MeasuredLineFamily family, int mode, bool surveyLine) {
  switch (family) {
    // Mode 1 is a breakline or an open survey line depending on the flag, so mode and flag are
    // tested together.
    case MeasuredLineFamily::Surface: return !surveyLine && (mode == 1 || mode == 3 || mode == 4);
    case MeasuredLineFamily::Survey: return surveyLine && (mode == 1 || mode == 2);
    case MeasuredLineFamily::All: break;
  }
  return mode != 0;
}

RestoredMeasureLine RestoreMeasureLine(CFSDocument& document) {
  // A copy, so the last point's name survives the reset below and the point is still found
  // afterwards.
  const MEASURE_LINE_SETTINGS settings = GetMeasureLineSettings();
  RestoredMeasureLine restored;
  restored.mode = settings.lineMode;
  restored.line = document.FindLine(kLinesAll, settings.lineName);
  CPolyRecord* boundary = nullptr;
  // The boundary is taken from the document itself and not by the stored name; an inner boundary
  // is judged by the line found under that name.
  const bool boundaryClosed = restored.mode == 4 && document.GetBoundaryLine(boundary) && boundary &&
                              boundary->GetVertexCount() >= 3 && boundary->IsClosed();
  const bool innerClosed = restored.mode == 3 && restored.line && restored.line->IsClosed();
  if (boundaryClosed || innerClosed) {
    restored.mode = 0;
    ResetSettings(false);
  }
  restored.lastPoint = document.FindPoint(kLinesAll, settings.lastPointName);
  // Single points need no line, so none is made, and the last position stays null even when the
  // last point was found.
  if (restored.mode == 0) return restored;
  if (!restored.line) {
    restored.line = document.NewLine(MeasureLineKind(restored.mode, settings.surveyLine));
    if (restored.line) {
      restored.line->SetName(settings.lineName);
      if (restored.lastPoint) AppendPointToLine(restored.lastPoint, restored.line, document);
    }
  }
  if (restored.lastPoint) restored.lastPosition = restored.lastPoint->GetPosition();
  return restored;
}

void ReleaseUnstoredLine(CFSDocument& document, CPolyRecord*& line) {
  // Deleting a line the document holds would leave the database with a dangling record, hence the
  // lookup first.
  if (line && !document.GetRecordDatabase().FindRecord(line).HasNext()) delete line;
  line = nullptr;
}

LineEdgeCheck CheckMeasureLineEdge(int mode, bool surveyLine, const CPolyRecord* line, const CLocation& next,
                                   const EdgeCrossesLines& crossesLines) {
  const bool boundary = mode == 3 || mode == 4;
  const bool breakline = mode == 1 && !surveyLine;
  LineEdgeCheck check;
  if ((!boundary && !breakline) || !line || line->GetVertexCount() < 1) return check;
  const unsigned title = boundary ? kBoundaryTitle : kBreaklineTitle;
  // With two vertices there is one segment, and the next edge starts at its end, so the third
  // vertex skips this test. The fourth vertex of an open line meets two segments and is tested.
  if (line->GetSegmentCount() >= 2 && IsSelfIntersectingEdge(*line, next))
    return {true, boundary ? kBoundaryCrossesItself : kBreaklineCrossesItself, title, kWarningSound};
  if (crossesLines && crossesLines(line->GetEndPoint(), next))
    return {true, boundary ? kBoundaryCrossesLines : kBreaklineCrossesLines, title, kAttentionSound};
  return check;
}

bool OfferToCloseMeasureLine(int& mode, bool /*surveyLine*/, CPolyRecord* line, const EdgeCrossesLines& crossesLines) {
  if (mode < 2 || mode > 4 || !line || line->IsClosed()) return false;
  // The vertex count and both end points are read anew in each pass, because the delete-data menu
  // may have changed the line.
  while (line->GetVertexCount() >= 3) {
    if (ShowMessageByIds(kCloseQuestion, kCloseTitle, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    const CLocation first = line->GetStartPoint(), last = line->GetEndPoint();
    // A mode 2 survey line may cross itself; its closing edge is still held against other lines
    // when a crossing test is given.
    const bool crossesItself = (mode == 3 || mode == 4) && IsSelfIntersectingEdge(*line, first);
    if (crossesItself || (crossesLines && crossesLines(last, first))) {
      // The operator deletes what is in the way, then is asked again.
      if (!DocumentServicesInUse().RunDeleteDataMenu(false)) return false;
      continue;
    }
    CloseLine(line);
    // Must come before the mode is cleared: the survey flag is derived from mode 2 and would
    // otherwise be lost.
    ResetSettings(mode == 2);
    mode = 0;
    return true;
  }
  return false;
}

}  // namespace marvek::fieldwork
