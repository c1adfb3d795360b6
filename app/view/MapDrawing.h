#pragma once
// Drawing of map objects into a device context through a view transform.
//
// The caller prepares the context: a solid 1-pixel pen in the object's colour and a solid black
// brush; the functions leave the context's objects and text settings as they found them. They
// only read the objects and keep nothing between calls (every buffer, pen and font is the
// call's own), so one object may be drawn on several threads at once, each into its own
// context; a polyline hands its colour and selection to its elements as drawing arguments.

#include "platform/core/PlatformNames.h"  // CDC, CString
#include "platform/ui/WinDef.h"

class CMapObject;
class CMapRotation;
class CViewTransform;
struct CLocation;

// Draws `object` by its kind; a point's label keeps out of `keepOut` (what the map draws over
// the objects, the position's symbol) where it has room beside the point elsewhere.
void DrawMapObject(CDC& dc, const CViewTransform& view, const CMapObject& object, const RECT* keepOut = nullptr);

// A point marker: false (nothing drawn) when the position lies outside the view's visible
// extents. In views over 150 world units wide or high a marker is one pixel unless
// `keepFullSize`; else a circle of `radius` pixels (filled white above 2, else with the current
// brush) with, when `ring`, a 2-pixel ring `ringGap` pixels outside it.
bool DrawPointSymbol(const CViewTransform& view, const CLocation& position, CDC& dc, COLORREF colour, bool ring,
                     bool keepFullSize, int radius, int ringGap);

// A filled arrowhead of `size` pixels whose tip lies `backOffset` pixels behind `tip` along
// `direction` (rad, world). The direction follows the map's rotation (when its orientation mode
// turns the map) and the coordinate-axis setting.
void DrawArrowHead(CDC& dc, int size, POINT tip, int backOffset, double direction, const CMapRotation* rotation);

// A grey text along the segment from `start` to `end` (the labels of design lines), beside it;
// nothing when the segment is too short for characters of 7 pixels.
void DrawSegmentLabel(const CViewTransform& view, CDC& dc, const CString& text, const CLocation& start,
                      const CLocation& end);
