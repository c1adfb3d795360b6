#pragma once
// The line being measured: while measuring, every stored point can become the next vertex of an
// open line (survey line or breakline), a survey line closed at the end, an inner boundary or the
// boundary. Its mode and name live in one program-wide record, so the next measure dialog or the
// measure mode continues it; the checks keep boundaries and breaklines from crossing.
//
// User-interface thread only. Positions are grid metres.

#include <cstdint>
#include <functional>

#include "app/foundation/values/Location.h"
#include "platform/core/CString.h"

class CFSDocument;
class CPointRecord;
class CPolyRecord;

// Line modes: 0 single points, 1 open line, 2 survey line closed when finished, 3 inner boundary,
// 4 boundary.
struct MEASURE_LINE_SETTINGS {
  int lineMode = 0;
  bool surveyLine = false;
  CString lineName;
  CString lastPointName;
};

// Whole copies: writing replaces all four fields.
MEASURE_LINE_SETTINGS GetMeasureLineSettings();
void SetMeasureLineSettings(const MEASURE_LINE_SETTINGS& settings);

namespace marvek::fieldwork {

// The document line kind of a new line of the mode: survey line with the flag, else boundary
// (4), inner boundary (3) or breakline.
uint32_t MeasureLineKind(int mode, bool surveyLine);

// The lines a measuring screen measures: the surface screens' break lines, inner boundaries and
// boundary; the measure-points screen's survey lines, open or closed; every kind on the basic
// screens, whose measure mode has no line menu of its own and goes on with what a dialog began.
enum class MeasuredLineFamily { All, Surface, Survey };

// Whether a screen of the family continues the line of the settings' mode and survey flag. A
// line of another kind stays in the settings, for the screen that measures it: a survey line is
// no break line of the surface, and a boundary no survey line.
bool ContinuesMeasureLine(MeasuredLineFamily family, int mode, bool surveyLine);

// The line the settings name, continued: the mode (0 when the boundary or inner boundary it
// names is closed already; the settings are then reset), the line (made when missing, with the
// last point as its first vertex), the last point and its position (null without one).
struct RestoredMeasureLine {
  int mode = 0;
  CPolyRecord* line = nullptr;
  CPointRecord* lastPoint = nullptr;
  CLocation lastPosition{kNullValue, kNullValue, kNullValue};
};
// A line made here is the caller's until the document stores it (at two vertices): the caller
// gives it back with ReleaseUnstoredLine when it is done with it.
RestoredMeasureLine RestoreMeasureLine(CFSDocument& document);
// Deletes a line the document does not hold and clears the pointer; a stored line is left.
void ReleaseUnstoredLine(CFSDocument& document, CPolyRecord*& line);

// Whether a plan edge crosses a boundary, inner boundary or breakline of the document.
using EdgeCrossesLines = std::function<bool(const CLocation& from, const CLocation& to)>;

// The check of a new vertex before it is stored; the message and title to show (0: none) and the
// sound to play. Boundaries (modes 3, 4) and breaklines (mode 1 without the survey flag) with a
// vertex are checked: a second segment is needed before the self-crossing test applies.
struct LineEdgeCheck {
  bool refused = false;
  unsigned messageId = 0, titleId = 0;
  int sound = 0;
};
LineEdgeCheck CheckMeasureLineEdge(int mode, bool surveyLine, const CPolyRecord* line, const CLocation& next,
                                   const EdgeCrossesLines& crossesLines);

// Offers to close a closable line (modes 2, 3, 4 with three or more vertices, not closed):
// question 5593; a boundary whose closing edge crosses sends the operator to the delete-data menu
// and asks again while three vertices remain. True when it closed the line: the mode becomes 0
// and the settings are reset.
bool OfferToCloseMeasureLine(int& mode, bool surveyLine, CPolyRecord* line, const EdgeCrossesLines& crossesLines);

}  // namespace marvek::fieldwork
