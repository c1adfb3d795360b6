#pragma once
// The four volume computations between two surfaces inside a closed boundary, each in an engine
// context of its own that is gone again when it returns: the measured surface against the design
// terrain model, a stockpile or depression against the base its boundary spans, the measured
// surface against an elevation, and one terrain model against another.
//
// The boundary is at least three vertices in metres, in order, closed or not. Volume 1 is the
// volume where the first surface lies above the second, volume 2 where it lies below (cubic
// metres); the area is the slope area of the difference surface (square metres). Outputs are
// written only on success. A failure after the context is made shows text 5713 with the failing
// surface's error text, unless the operator cancelled; too few boundary points or a terrain-model
// reader without a file answer false and show nothing. After a success the engine writes its
// project for inspection when the marker file lies beside the program
// (WriteEngineProjectIfEnabled).

#include "app/segments/TriVertex.h"

class CSurfaceProgress;
class CTinFile;

// Message text of a failed volume computation; formatted with the failure's own text.
inline constexpr int kVolumeFailedText = 5713;

// The site's measured surface ("Surface" points and the boundary and break lines) against the
// design terrain model raised by `designShift` (metres).
bool ComputeSurfaceToSurfaceVolume(const CArrayFixed<CTriVertex>& boundary, const CTinFile& design, double designShift,
                                   CSurfaceProgress& progress, double& volume1, double& volume2, double& area);
// The measured surface against the base spanned by the boundary's own vertices.
bool ComputeStockpileVolume(const CArrayFixed<CTriVertex>& boundary, CSurfaceProgress& progress, double& volume1,
                            double& volume2, double& area);
// The measured surface against the level plane at `elevation` (metres).
bool ComputeVolumeToElevation(const CArrayFixed<CTriVertex>& boundary, double elevation, CSurfaceProgress& progress,
                              double& volume1, double& volume2, double& area);
// The first terrain model against the second; the areas are each model's own slope area inside
// the boundary.
bool ComputeGxrToGxrVolume(const CArrayFixed<CTriVertex>& boundary, const CTinFile& first, const CTinFile& second,
                           CSurfaceProgress& progress, double& volume1, double& volume2, double& firstArea,
                           double& secondArea);
