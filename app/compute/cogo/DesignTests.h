#pragma once
// The tests of the open document's designs that the volume computations make before they start,
// and the volume between the design surface and the second surface inside a boundary.
//
// User-interface thread only.

#include "app/segments/TriVertex.h"

class CFSDocument;

namespace marvek::compute {

// The design is a loaded terrain model and no road.
bool IsSurfaceOnlyDesign(const CFSDocument& document);
// The design holds a road.
bool IsRoadDesign(const CFSDocument& document);

// Whether the boundary (metres) lies at least partly on the design surface: never with a road
// or without a loaded surface. When a vertex has a design elevation the answer is yes and
// `allOnSurface` tells whether every vertex has one; otherwise yes when the boundary's box holds
// the centre of the surface's box, or when a side of the boundary meets a side of the surface's
// outline. `allOnSurface` is false whenever no vertex has an elevation.
bool BoundaryOverlapsDesignSurface(CFSDocument& document, const CTriVertexArray& boundary, bool& allOnSurface);
// The same test on the second surface (its sub-grade elevations, box and outline).
bool BoundaryOverlapsSecondSurface(CFSDocument& document, const CTriVertexArray& boundary, bool& allOnSurface);

struct BoundaryVolumes {
  double first = 0, second = 0, net = 0;  // m^3: where the design lies above the second, below it, |difference|
  double firstArea = 0, secondArea = 0;   // m^2: each surface's slope area inside the boundary
};
// The volume between the design surface and the second surface inside the boundary, under the
// cancel dialog (text 5073, title 13000): both surfaces must be loaded terrain models; a boundary
// of two vertices or fewer gives text 5711, one off either surface 7361, one partly off warns
// with 7358 and is computed. The engine busy count is raised while it runs and lowered on every
// way out. False on failure or cancel (the computation has told its reason).
bool ComputeVolumeInBoundary(CFSDocument& document, const CTriVertexArray& boundary, BoundaryVolumes& out);

// Raises the engine busy count for its life.
class EngineBusy {
 public:
  EngineBusy();
  ~EngineBusy();
  EngineBusy(const EngineBusy&) = delete;
  EngineBusy& operator=(const EngineBusy&) = delete;
};

}  // namespace marvek::compute
