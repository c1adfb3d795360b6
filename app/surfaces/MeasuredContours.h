#pragma once
// Contour lines of the work order's measured surface: the surface triangulated in the design
// engine ("Measured Pile"), saved as a terrain-model file in the user's private temporary folder
// and read back into a contour set, then traced at an interval and drawn on the layer "CONTOURS".

#include <functional>
#include <memory>

#include "platform/core/CString.h"

class CContourSet;
class CDxfFile;
class CFSDocument;

namespace marvek {

enum : unsigned {
  IDS_READING_SURFACE_DATA = 5221,
  IDS_BUILDING_CONTOURS_AT = 5077,
};

// The user's own folder in the temporary folder ("marvek-<uid>", owner-only), made when missing;
// false, `folder` empty, when it cannot be made or is a link, not a folder or another user's.
// The terrain-model file of the measured contours lies there: a folder that all users share
// would let another user plant a link at its name or swap the file before it is read.
bool PrivateTempFolder(CString& folder);
// The file the measured surface is saved to for its contours: "~surface.gxr" in the private
// temporary folder; empty when that folder cannot be had.
CString MeasuredSurfaceTempPath();

// Loads `contours` with the work order's measured surface, triangulated under a wait dialog
// (text 5221) in an engine context sized five times the surface's input vertices. False after
// the engine's or the surface's error text; the file stays where it was saved.
bool BuildMeasuredPileContours(CFSDocument& document, CContourSet& contours);

// Asks for the contour interval, starting from the one given; false when cancelled.
using ContourIntervalQuestion = std::function<bool(double& interval)>;

// The measured surface's contours as a drawing (see MakeContourDrawing): a null `interval`
// starts the question from the surface's default interval; the interval answered is traced under
// a wait dialog (text 5077), kept in the site's "ContourDistInterval" and given back. Null when
// the surface cannot be had or the question is cancelled.
std::unique_ptr<CDxfFile> GenerateContoursWithInterval(CFSDocument& document, double& interval,
                                                       const ContourIntervalQuestion& ask);
// The same from the surface's default interval.
std::unique_ptr<CDxfFile> GenerateContours(CFSDocument& document, const ContourIntervalQuestion& ask);

// A measuring kind code: 1 to 4 as they are, anything else 0.
int ToMeasureKindCode(int value);

}  // namespace marvek
