#pragma once
// The parameters of a map grid table (the rectangle a scanning wizard measures cell by cell) as
// far as the check before building its rows reads them.

#include "app/foundation/values/Extents2D.h"

struct CGridParameters {
  Extents2D extents;         // the rectangle of the grid
  double columnWidth = 0.0;  // the step in x; may be negative
  double rowHeight = 0.0;    // the step in y; may be negative
};

// True when the extents are not empty (bottom at most top) and both steps are at least 0.0001
// in magnitude. Every value must also be a finite number: an infinite or undefined side or step
// would give a grid without end.
bool AreGridParametersValid(const CGridParameters& grid);
