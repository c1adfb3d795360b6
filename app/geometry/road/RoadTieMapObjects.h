#pragma once
// A tie segment drawn in the section view: each piece a line; a piece at an open end an infinite
// line going on past the free end; with the display setting "XSectionSlope" each closed piece a
// line labelled with its slope outward from the centre line ("-2.000%"), in grey, a piece across
// the centre line split there.

#include "app/geometry/road/RoadXSectionSegment.h"
#include "app/view/MapObjects.h"

// False, adding nothing, for a segment that is not a tie. The colour, pen width and selected and
// arrow flags go to the objects made.
bool AddTieSegmentMapObjects(CMapObjectList& list, const CRoadXSectionSegment& segment, COLORREF colour, int penWidth,
                             bool selected, bool arrow);
