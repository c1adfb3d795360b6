#pragma once
// The transform between world coordinates (metres: x east and y north in the plan view; distance
// along the section and elevation in the cross-section and profile views) and the pixels of one
// map view.
//
// One scale serves both axes, so a circle on the ground stays a circle on the screen; its sign
// per axis carries the axis direction (in a normal plan view x grows to the right and y upward,
// so `scaleY` is negative). Segments are clipped to the view's rectangle grown by 10 pixels on
// every side (the clip rectangle), so lines of any length are drawn with integer pixels and leave
// the visible area before their clipped ends show.
//
// The plan view may follow the map's rotation (MapRotation.h), which the transform reads through
// a pointer and does not own; the rotation is applied only while the rotation's orientation mode
// is not north-up and the transform's own `rotates` flag is set ("rotation active").
//
// A transform is a plain value: drawing code copies it to change a flag for a while, and a copy
// points at the same rotation.

#include "app/formats/dxf/DxfViewQuery.h"
#include "app/foundation/values/Extents2D.h"
#include "app/foundation/values/Location.h"
#include "platform/ui/WinDef.h"

class CMapRotation;

// A screen point before rounding to pixels.
struct ScreenPointF {
  double x = 0.0;
  double y = 0.0;
};

// Bits of GetOutcode: where a screen point lies outside the clip rectangle.
enum ClipOutcode : int {
  kOutBelow = 1,
  kOutAbove = 2,
  kOutLeft = 4,
  kOutRight = 8,
};

// How far outside the clip rectangle a view still finds pixels: 10 pixels on every side.
inline constexpr int kClipMargin = 10;

class CViewTransform : public CDxfViewQuery {
 public:
  // A window 0 to 2 on both axes, world and screen centre (1, 1), both scales 1, no visible
  // extents, not valid, no mirrors, following the rotation (none until SetRotation).
  CViewTransform() noexcept;
  CViewTransform(const CViewTransform&) noexcept = default;
  CViewTransform& operator=(const CViewTransform&) noexcept = default;

  // Shows the world window from x1 (left screen edge) to x2 (right edge) and y1 (top edge) to
  // y2 (bottom edge) in `screenRect`. A pair spanning less than 0.05 is widened to 0.05 about
  // its middle, one spanning more than 4e9 narrowed to 4e9; the smaller of the two scales serves
  // both axes, so the window fits the rectangle and is centred in it. A rectangle of zero width
  // or height counts as 1 pixel. The mirror flags are applied to the new scales.
  void SetWindow(double x1, double x2, double y1, double y2, bool rotates, const RECT& screenRect);

  // The map-wide rotation this view follows when `rotates` is set; null: none.
  void SetRotation(const CMapRotation* rotation) noexcept { m_rotation = rotation; }
  const CMapRotation* GetRotationState() const noexcept { return m_rotation; }
  bool GetRotates() const noexcept { return m_rotates; }
  void SetRotates(bool rotates) noexcept { m_rotates = rotates; }
  // The orientation mode is not north-up and this view follows the rotation.
  bool IsRotationActive() const noexcept;
  // The angle (rad) the view is turned by: the map azimuth - 3.1415926535 while the rotation is
  // active, else 0.
  double GetRotation() const noexcept;

  // A changed flag negates its scale; nothing else changes.
  void SetMirrorX(bool mirror) noexcept;
  void SetMirrorY(bool mirror) noexcept;
  bool GetMirrorX() const noexcept { return m_mirrorX; }
  bool GetMirrorY() const noexcept { return m_mirrorY; }

  // Recomputes the visible extents from the clip rectangle (after the rotation changed). While
  // the rotation is active they are the square about the centre that holds the turned screen.
  void UpdateVisibleExtents() noexcept;

  // World point of a pixel, exactly (no rounding); z is null.
  CLocation ScreenToWorld(int px, int py) const noexcept;
  CLocation ScreenToWorldExact(double px, double py) const noexcept;
  // The pixel of a world point, rounded to the nearest (halves upward). Points more than a
  // billion pixels from the centre are held at that distance.
  POINT WorldToScreen(double x, double y) const noexcept;
  // The unrounded screen point of a world point.
  ScreenPointF WorldToScreenExact(double x, double y) const noexcept;
  int WorldLengthToPixelsX(double length) const noexcept;
  int WorldLengthToPixelsY(double length) const noexcept;

  // The ClipOutcode bits of a screen point: below, else above; plus right, else left.
  int GetOutcode(double px, double py) const noexcept;
  // The visible part of the world segment (x1, y1)-(x2, y2) as unrounded screen points; false
  // when nothing of it lies in the clip rectangle.
  bool ClipLineSegment(double x1, double y1, double x2, double y2, ScreenPointF& a, ScreenPointF& b) const noexcept;
  // As ClipLineSegment, the visible part given back in world coordinates.
  bool ClipLineSegmentToWorld(double x1, double y1, double x2, double y2, CLocation& a, CLocation& b) const noexcept;
  // Pixels of the segment's ends. With `clip`, those of its visible part (false when none);
  // without, WorldToScreen of both ends (always true).
  bool SegmentToScreen(double x1, double y1, double x2, double y2, bool clip, POINT& a, POINT& b) const noexcept;

  // True when the point's pixel lies in the clip rectangle grown on each side by `fraction` of
  // its width and height (each truncated to whole pixels), edges included.
  bool IsPointNearView(double fraction, const CLocation& point) const noexcept;
  // False for an empty box or while nothing is visible; else whether the box overlaps the
  // visible extents, edges included.
  bool IsBoxVisible(const Extents2D& box) const noexcept;

  // What a drawing's entities ask of the view they may be drawn in.
  bool IsBoxInView(const Extents2D& box) const override { return IsBoxVisible(box); }
  bool IsPointInView(const CLocation& point, double margin) const override { return IsPointNearView(margin, point); }

  double GetScaleX() const noexcept { return m_scaleX; }
  double GetScaleY() const noexcept { return m_scaleY; }
  POINT GetScreenCentre() const noexcept { return {m_screenCentreX, m_screenCentreY}; }
  CLocation GetWorldCentre() const noexcept { return {m_worldCentreX, m_worldCentreY}; }
  double GetWindowMinX() const noexcept { return m_windowMinX; }
  double GetWindowMaxX() const noexcept { return m_windowMaxX; }
  double GetWindowMinY() const noexcept { return m_windowMinY; }
  double GetWindowMaxY() const noexcept { return m_windowMaxY; }
  RECT GetClipRect() const noexcept { return {m_clipLeft, m_clipTop, m_clipRight, m_clipBottom}; }
  // The screen rectangle of the last SetWindow: a transform set up with it and the same window
  // shows the world at the same scale and pixels.
  RECT GetScreenRect() const noexcept {
    return {m_clipLeft + kClipMargin, m_clipTop + kClipMargin, m_clipRight - kClipMargin, m_clipBottom - kClipMargin};
  }
  const Extents2D& GetVisibleExtents() const noexcept { return m_visibleExtents; }
  bool IsValid() const noexcept { return m_valid; }
  // Until the next SetWindow the view counts as not set up (its owner sets it up on next use).
  void MarkNotValid() noexcept { m_valid = false; }

 private:
  // The world point's offset from the world centre, turned while the rotation is active and
  // scaled to pixels.
  ScreenPointF ScaledOffset(double x, double y) const noexcept;

  double m_scaleX = 1.0;
  double m_scaleY = 1.0;
  LONG m_screenCentreX = 1;
  LONG m_screenCentreY = 1;
  double m_worldCentreX = 1.0;
  double m_worldCentreY = 1.0;
  double m_windowMinX = 0.0;
  double m_windowMaxX = 2.0;
  double m_windowMinY = 0.0;
  double m_windowMaxY = 2.0;
  LONG m_clipLeft = 0;
  LONG m_clipTop = 0;
  LONG m_clipRight = 0;
  LONG m_clipBottom = 0;
  Extents2D m_visibleExtents;
  bool m_valid = false;
  bool m_mirrorX = false;
  bool m_mirrorY = false;
  bool m_rotates = true;
  const CMapRotation* m_rotation = nullptr;
};

// The world length of `pixels` screen pixels (24 when `pixels` is 0 or less) in `view`, measured
// along the screen's x axis with the rotation switched off: pixels / |scaleX|. Pickers use it as
// their tap tolerance.
double PixelsToWorldDistance(const CViewTransform& view, int pixels) noexcept;
