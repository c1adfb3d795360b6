#pragma once
// Map objects: the temporary graphics that modes, pickers and dialogs put on a map view - a
// marker or icon at a position, a line between two positions with an optional arrowhead, a
// polyline with arcs, a line of infinite length through a point, and a line carrying a text.
//
// They are reference-counted so that one object sits in several lists at once (a mode's, a map
// control's, the alignment layer's) and dies with its last holder. The factories create an
// object, give it its look and append it to a list (ZtRefPtrArray) with a reference of the
// list's own. Drawing (MapDrawing.h) only reads an object, so that the alignment layer's worker
// may draw the objects the user-interface thread paints at the same time; whatever changes an
// object does so on the thread that owns its lists.
//
// Positions are world metres; directions radians counter-clockwise from +x.

#include <cstdint>

#include "app/foundation/files/IconHandle.h"
#include "app/foundation/values/Location.h"
#include "common/values/RefCount.h"
#include "platform/core/CString.h"
#include "platform/ui/WinDef.h"

class CPolyRecord;
class Extents2D;

// Kinds of map objects (4 is not used).
enum MapObjectKind : int {
  kMapPoint = 0,
  kMapLine = 1,
  kMapPolyline = 2,
  kMapArc = 3,
  kMapInfiniteLine = 5,
  kMapLineText = 6,
};

class CMapObject : public ZtRefCount {
 public:
  ~CMapObject() override;

  // True when the object meets the world rectangle (minimum x and y, maximum x and y).
  virtual bool IntersectsRect(double minX, double minY, double maxX, double maxY) const;
  // True when the object passes within `tolerance` of (x, y).
  virtual bool IsNear(double x, double y, double tolerance) const;
  virtual int GetKind() const = 0;
  // Grows `box` by the object.
  virtual void ExtendExtents(Extents2D& box) const = 0;
  // False when the object lies wholly outside the world rectangle `view` of a map view, so that
  // a redraw may leave it out (a quick test: true does not promise that anything shows).
  virtual bool IsPossiblyVisible(const Extents2D& view) const;

  COLORREF color = 0;
  bool selected = false;      // drawn emphasised: a 3-pixel pen for lines, a ring around points
  bool keepFullSize = false;  // points keep their marker in views of large areas
};

using CMapObjectList = ZtRefPtrArray<CMapObject>;

class CMapPointObj : public CMapObject {
 public:
  CMapPointObj();
  explicit CMapPointObj(const CLocation& position);

  bool IntersectsRect(double minX, double minY, double maxX, double maxY) const override;
  // The plan distance to (x, y) is less than the tolerance.
  bool IsNear(double x, double y, double tolerance) const override;
  int GetKind() const override { return kMapPoint; }
  void ExtendExtents(Extents2D& box) const override;
  bool IsPossiblyVisible(const Extents2D& view) const override;

  CLocation position{kNullValue, kNullValue};
  int serial;  // from a program-wide counter starting at 1
  IconHandle icon;
  CString label;
  std::int16_t radius = 2;
  std::int16_t ringGap = 10;
  COLORREF labelColor = 0;
};

class CMapLineObj : public CMapObject {
 public:
  // The ends are point objects of their own, made from the positions.
  CMapLineObj(const CLocation& startPosition, const CLocation& endPosition);
  // Shares `startPoint` (the previous line's end in a polyline) and makes its end.
  CMapLineObj(ZtRefPtr<CMapPointObj> startPoint, const CLocation& endPosition);

  bool IntersectsRect(double minX, double minY, double maxX, double maxY) const override;
  bool IsNear(double x, double y, double tolerance) const override;
  int GetKind() const override { return kMapLine; }
  void ExtendExtents(Extents2D& box) const override;
  bool IsPossiblyVisible(const Extents2D& view) const override;
  // The direction from start to end in [0, 2pi).
  double GetDirection() const noexcept;

  ZtRefPtr<CMapPointObj> start;
  ZtRefPtr<CMapPointObj> end;
  bool arrow = false;
  std::int16_t penWidth = 0;  // 0: the current pen
  CString label;
};

class CMapLineTextObj : public CMapLineObj {
 public:
  using CMapLineObj::CMapLineObj;
  int GetKind() const override { return kMapLineText; }

  bool hideLine = false;
  bool opaqueText = false;
  COLORREF textColor = 0;  // the text is the inherited `label`
};

class CMapArcObj : public CMapObject {
 public:
  CMapArcObj(const CLocation& start, const CLocation& centre, const CLocation& end, bool counterClockwise);

  // The quick test of the full circle's square.
  bool IntersectsRect(double minX, double minY, double maxX, double maxY) const override;
  int GetKind() const override { return kMapArc; }
  // The ends and the points due east, north, west and south of the centre that lie on the arc.
  void ExtendExtents(Extents2D& box) const override;
  bool IsPossiblyVisible(const Extents2D& view) const override;
  // Plan distance from start to centre.
  double GetRadius() const noexcept;
  // Directions from the centre to start and end; null when that end lies on the centre.
  double GetStartAngle() const noexcept;
  double GetEndAngle() const noexcept;

  CLocation start;
  CLocation centre;
  CLocation end;
  bool counterClockwise;
};

class CMapInfiniteLineObj : public CMapObject {
 public:
  CMapInfiniteLineObj(const CLocation& anchor, double direction);

  // Tests the anchor as a point.
  bool IntersectsRect(double minX, double minY, double maxX, double maxY) const override;
  int GetKind() const override { return kMapInfiniteLine; }
  void ExtendExtents(Extents2D& box) const override;

  CLocation anchor;
  double direction;
  std::int16_t penWidth = 0;
  bool arrow = true;  // an arrowhead at the view's edge; a plain ray without
};

class CMapPolyObj : public CMapObject {
 public:
  // Any element answering true.
  bool IntersectsRect(double minX, double minY, double maxX, double maxY) const override;
  bool IsNear(double x, double y, double tolerance) const override;
  int GetKind() const override { return kMapPolyline; }
  void ExtendExtents(Extents2D& box) const override;
  bool IsPossiblyVisible(const Extents2D& view) const override;

  // Adds a point object at `position`: an empty polyline holds it; a polyline holding only a
  // point gets a line from that point instead; otherwise a line is appended from the end of the
  // last element (a line's end point object, shared; a new point at an arc's end).
  void AddVertex(const CLocation& position);
  void AddElement(ZtRefPtr<CMapObject> element);
  void RemoveAllElements();

  bool arrow = false;
  CMapObjectList elements;
  CString label;
};

// Factories: each appends the new object to `list` and returns it; null (the list unchanged)
// when refused.
// A marker; refused when x or y of the position is unset.
ZtRefPtr<CMapPointObj> CreateMapPointObj(const CLocation& position, CMapObjectList& list, COLORREF colour,
                                         bool selected, bool keepFullSize, int ringGap);
// A marker of the given radius, ring gap 10; refused when x or y is unset.
ZtRefPtr<CMapPointObj> CreateMapSizedPointObj(const CLocation& position, CMapObjectList& list, int radius,
                                              COLORREF colour, bool selected, bool keepFullSize);
// A point shown by `icon`, which stays its owner's (handle and size are copied); refused when x
// or y is unset.
ZtRefPtr<CMapPointObj> CreateMapIconPointObj(const CLocation& position, HICON icon, int iconWidth, int iconHeight,
                                             CMapObjectList& list);
// Always made, even between unset positions (such a line draws nothing).
ZtRefPtr<CMapLineObj> CreateMapLineObj(CMapObjectList& list, const CLocation& start, const CLocation& end,
                                       COLORREF colour, int penWidth, bool selected, bool arrow);
ZtRefPtr<CMapLineTextObj> CreateMapLineTextObj(CMapObjectList& list, const CString& text, bool opaqueText,
                                               const CLocation& start, const CLocation& end, COLORREF colour,
                                               int penWidth, bool selected, bool arrow, bool hideLine,
                                               COLORREF textColor);
// Refused when x or y of the anchor is unset.
ZtRefPtr<CMapInfiniteLineObj> CreateMapInfiniteLineObj(CMapObjectList& list, COLORREF colour, int penWidth,
                                                       bool selected, double direction, const CLocation& anchor);
// The record's horizontal segments as lines and arcs (linked segments at their points' present
// positions); refused for a null record.
ZtRefPtr<CMapPolyObj> CreateMapPolyObj(CMapObjectList& list, const CPolyRecord* record, COLORREF colour,
                                       bool selected, bool arrow);

// The direction from `start` to `end` in [0, 2pi), as lines give it (straight up for a vertical
// or zero-length line).
double MapLineDirection(const CLocation& start, const CLocation& end) noexcept;

// Quick rejects of a map view's world rectangle `view` (edges count as inside): the box spanned
// by two corners in any order lies wholly on one side of it; the point lies outside it.
bool IsBoxOutsideView(const Extents2D& view, const CLocation& a, const CLocation& b) noexcept;
bool IsPointOutsideView(const CLocation& point, const Extents2D& view) noexcept;
