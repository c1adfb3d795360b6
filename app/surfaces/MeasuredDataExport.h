#pragma once
// The measured data of a work order as a DXF drawing for the office: the job's points and lines
// on the export layers and, with the installation setting "3dFaces", the terrain model of the
// measured surface as 3-D faces, triangulated in a surface context of the design-model engine.
//
// Layers: "Surface-Data" (colour 1: "Surface" points, the first "Boundary" line, "Boundary_Inner"
// and "Breaklines" lines), "Survey-Data" (3: "Survey" points and lines, the working alignment),
// "Cogo" ("StakeDesign" points), "Staked-Points" ("Staked" points), "Surface-Boundary" (5: the
// first "Boundary" line), "Surface-Faces" (4: one face per triangle, colour by layer).

#include "common/values/RefCount.h"
#include "platform/core/CString.h"

class CAlignment;
class CDxfFile;
class CFSDocument;
class CFSSurfaceVx;

namespace marvek {

enum : unsigned {
  IDS_WRITING_MEASURED_DATA = 5079,
  IDS_MEASURED_DATA_NOT_WRITTEN = 5349,
  IDS_MEASURED_MODEL_LEFT_OUT = 5353,
};

// The work order's drawing: its "Output" folder + its name + "-Measure.dxf"; empty without one.
CString GetMeasuredDataPath(const CFSDocument& document);

// With `withPoints` the job points of "Surface", "Survey", "StakeDesign" and "Staked" on
// "Surface-Data", "Survey-Data", "Cogo" and "Staked-Points"; then the first "Boundary" line on
// "Surface-Boundary" and on "Surface-Data", the inner boundaries and break lines on
// "Surface-Data", the survey lines and the working alignment's display line on "Survey-Data",
// and the colours of those three layers. False when the drawing did not take everything.
bool WriteMeasurementsToDxf(CFSDocument& document, CDxfFile& drawing, bool withPoints);

// Gives the engine surface the elevated vertices of the first "Boundary" line as its boundary
// (three or more), the job's "Surface" points, inner boundaries and break lines, and has it
// triangulated. False after text 7946 around the reason.
bool BuildMeasuredSurface(CFSDocument& document, CFSSurfaceVx& surface);

// The measured surface ("Measured Pile") written as a terrain-model file: an engine context
// sized five times the surface's input vertices, BuildMeasuredSurface, the file. False after the
// context's or the surface's error text.
bool SaveMeasuredSurface(CFSDocument& document, const CString& path);

// Writes the work order's drawing (see the file comment) under a wait dialog (text 5079). With
// "3dFaces" open boundaries are closed first and the surface boundary is asked for unless there
// is exactly one inner boundary; a model that cannot be built is left out (text 5353). With
// neither setting an old drawing is deleted. Afterwards the work order's "ClosedState" is 3.
// False, "ClosedState" untouched, when the operator stopped at a question, the engine context
// could not be made, the points and lines were not all taken or the file was not written
// (text 5349 with its path; an old file stays as it was).
bool SaveMeasuredDataDxf(CFSDocument& document);

// The work order's working alignment, null when none is set. Field work installs its source;
// without one there is none. Answers the source it replaces.
using WorkingAlignmentSource = ZtRefPtr<CAlignment> (*)();
WorkingAlignmentSource SetWorkingAlignmentSource(WorkingAlignmentSource source);

}  // namespace marvek
