// How a map control paints its view: everything goes into the off-screen buffer in a fixed
// order, which is copied to the window once.

#include <cmath>
#include <memory>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/values/NumberText.h"
#include "app/formats/dxf/DxfModel.h"
#include "app/modes/grids/MapGridTable.h"
#include "app/modes/map/AlignmentLayer.h"
#include "app/modes/map/DxfDrawer.h"
#include "app/modes/map/MapBars.h"
#include "app/modes/map/MapCtrl.h"
#include "app/modes/map/MapDlg.h"
#include "app/modes/map/MapHooks.h"
#include "app/modes/map/MapImages.h"
#include "app/modes/map/MapOverlays.h"
#include "app/modes/map/MapPopup.h"
#include "app/view/BackgroundBitmap.h"
#include "app/view/MapDrawing.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/SharedResources.h"
#include "app/ui/controls/ZtBitmap.h"
#include "app/foundation/util/AppBasics.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/Dc.h"

namespace {

// A COLORREF keeps red in its lowest byte and blue in its third, so 0x0000FF is red and 0xFF0000
// is blue.
constexpr COLORREF kNodeMarkerGreen = 0x008000;
constexpr COLORREF kRateTextRed = 0x0000FF;
constexpr COLORREF kFixedPositionBlue = 0xFF0000;
constexpr int kTargetLostText = 5808;
constexpr double kTwoPi = 6.283185307179586;

// An invalid depth counts as 0.0, which DrawSection takes to mean that the section has no subgrade
// line.
double SubgradeDepth() {
  const double depth = gWorkOrder.Roadway.Subgrade;
  return !IsValidValue(depth) ? 0.0 : depth;
}

// A shared bitmap without a handle counts as missing, so callers need to test for null and nothing
// else.
ZtBitmap* Image(unsigned id) {
  ZtBitmap* bitmap = marvek::ui::SharedZtBitmap(id);
  return bitmap && bitmap->GetSafeHandle() ? bitmap : nullptr;
}

// A null bitmap measures 0 by 0, which lets callers do their offset arithmetic without testing the
// image first.
SIZE SizeOf(ZtBitmap* bitmap) {
  SIZE size{};
  if (bitmap) bitmap->GetSize(&size);
  return size;
}

}  // namespace

// Falls back to 24 by 24 pixels when the icon image is missing, so a layout based on this size
// never gets an empty icon.
SIZE GetSectionIconSize() {
  const SIZE size = SizeOf(Image(kImageViewIconActive));
  return size.cx > 0 ? size : SIZE{24, 24};
}

void CFSMapCtrl::OnPaint() {
  RECT update{};
  // The update region is queried before CPaintDC exists, because its BeginPaint validates the
  // region and would leave nothing to query.
  if (!::GetUpdateRect(m_hWnd, &update, FALSE) || IsRectEmpty(&update)) return;
  // A control showing the other bar takes the bar chosen last in any map control.
  const int chosen = GetMapControlGlobals().lastChosenBar;
  if ((chosen == 0 || chosen == 1) && chosen != GetCurrentBarIndex()) OnSwitchBar();
  if (m_suspended || !GetGlobalMap().IsInTopMapDialog(this)) {
    // Skipping the paint still has to validate the window, or Windows would keep sending WM_PAINT
    // for the same region. The skipped content comes back through SetSuspended(false), or through
    // the redraw CFSMapDlg::OnDestroy gives the dialog that becomes the top one.
    ValidateRect(nullptr);
    return;
  }
  CPaintDC dc(this);
  PaintView(&dc);
}

void CFSMapCtrl::SetSuspended(bool on) {
  if (m_suspended == on) return;
  m_suspended = on;
  // Paints that arrived while suspended were validated without drawing, so resuming has to
  // invalidate the whole view.
  if (!on) InvalidateView(nullptr);
}

// Without a total station connection the popup shows until it is dismissed. With one, the
// dismissed flag is not looked at, and the popup is held back in one case: it is not at the
// bottom, it carries the target-lost text and point monitoring is running.
bool CFSMapCtrl::ShouldDrawPopup() const {
  CMapHooks& hooks = MapHooksInUse();
  if (!hooks.HasTsConnection()) return !GetMapControlGlobals().popupDismissed;
  return !(!IsMapPopupAtBottom() && GetMapPopupText() == LoadResString(kTargetLostText) &&
           hooks.IsPointMonitoringRunning());
}

void CFSMapCtrl::PaintView(CDC* dc) {
  RECT client{};
  GetClientRect(&client);
  // The column under the bar.
  const int barHeight = m_viewType == kPlan && IsFixedExtent() ? 0 : m_barHeight;
  dc->FillSolidRect(client.right - m_barWidth, barHeight, m_barWidth, client.bottom + barHeight, kLayerWhite);
  CDC* buffer = m_buffer->GetMemoryDC();
  // Without a memory DC the map area keeps its old pixels; the column beside it has been filled by
  // then.
  if (!buffer) return;
  PaintLayers(buffer);
  // Pixel (0, 0) of the buffer is the top left corner of the map area, so the layers are drawn
  // without adding that offset.
  dc->BitBlt(m_mapArea.left, m_mapArea.top, m_mapArea.right - m_mapArea.left, m_mapArea.bottom - m_mapArea.top,
             buffer, 0, 0, SRCCOPY);
}

// Later calls draw over earlier ones, so the order here is the stacking order: background,
// objects, position, overlays, rubber bands, icons, then the rate text and the popup on top.
// Moving a call changes what hides what.
void CFSMapCtrl::PaintLayers(CDC* buffer) {
  CFSMap& map = GetGlobalMap();
  const int width = m_mapArea.right - m_mapArea.left;
  const int height = m_mapArea.bottom - m_mapArea.top;
  // The buffer still holds the previous frame, so a branch that draws no full background has to
  // wipe it first.
  auto clear = [&] { buffer->FillSolidRect(0, 0, width, height, kLayerWhite); };
  const int leftOffset = GetMapControlGlobals().leftBarsWidth;
  if (m_viewType == kSection) {
    clear();
    DrawSection(buffer);
    DrawObjects(buffer);
    DrawPosition(buffer);
    DrawOverlays(map, 0, buffer, kCrossSectionView, false, leftOffset);
    if (m_zoomDragging) DrawRubberBandInto(buffer, m_zoomRect);
    DrawStatusIcons(buffer);
  } else if (m_viewType == kProfile) {
    clear();
    DrawProfile(buffer);
    DrawObjects(buffer);
    DrawOverlays(map, 0, buffer, kProfileView, false, leftOffset);
    if (m_regionDragging) DrawRubberBandInto(buffer, m_regionRect);
    if (m_zoomDragging) DrawRubberBandInto(buffer, m_zoomRect);
    DrawStatusIcons(buffer);
  } else if (m_previewMode) {
    map.DrawDxfPreviewBackground(m_previewFirst, buffer, m_previewSecond);
  } else {
    const bool fixed = IsFixedExtent();
    CViewTransform& plan = map.GetViewConverter(kPlanView);
    // The plan transform is shared through the global map. A fixed extent replaces it for this one
    // paint, so a copy is kept to put back; otherwise everything else using the plan view would
    // jump to this control's extent.
    const CViewTransform saved = plan;
    if (fixed) {
      clear();
      plan.SetWindow(m_fixedExtent.left, m_fixedExtent.right, m_fixedExtent.top, m_fixedExtent.bottom, true,
                     map.GetViewRect(kPlanView));
    } else {
      map.DrawPlanBackground(buffer);
      // The alignment layer goes on after the background, which would otherwise cover it. A fixed
      // extent shows neither of them.
      m_alignmentLayer->BlitAlignmentLayer(buffer);
    }
    if ((m_displayFlags & kMapShowTargetArrow) && !fixed) DrawGuideArrow(map, kPlanView, buffer, false);
    DrawObjects(buffer);
    DrawInstrument(buffer);
    DrawPosition(buffer);
    DrawOverlays(map, static_cast<unsigned>(m_displayFlags), buffer, kPlanView, false, leftOffset);
    // Put back once the layers that convert world coordinates are done. The rubber band that
    // follows is already in pixels and does not need the transform.
    if (fixed) plan = saved;
    if (m_zoomDragging) DrawRubberBandInto(buffer, m_zoomRect);
    DrawStatusIcons(buffer);
  }
  const MapControlGlobals& globals = GetMapControlGlobals();
  if (globals.rateDisplay) {
    // The buffer outlives this paint, so the font, text colour and background mode are restored;
    // otherwise they would leak into the layers of the next frame.
    CFont* before = buffer->SelectObject(marvek::ui::AppFont(kRateFont));
    const COLORREF colour = buffer->SetTextColor(kRateTextRed);
    const int mode = buffer->SetBkMode(TRANSPARENT);
    CString rate;
    rate.Format(u"%.1f Hz", globals.positionRate);
    buffer->TextOut(m_mapArea.left + 2, m_mapArea.top + 2, rate);
    buffer->SetBkMode(mode);
    buffer->SetTextColor(colour);
    buffer->SelectObject(before);
  }
  if (ShouldDrawPopup()) DrawMapPopup(buffer, this, &m_popupRect, 0, 0, width, height);
}

// R2_NOT inverts the pixels under the outline, which keeps it visible on light and dark content
// alike, and the hollow brush leaves the inside untouched. The rectangle is in buffer pixels.
void CFSMapCtrl::DrawRubberBandInto(CDC* dc, const RECT& rect) {
  const int rop = dc->SetROP2(R2_NOT);
  HGDIOBJ brush = dc->SelectObject(GetStockObject(HOLLOW_BRUSH));
  dc->Rectangle(&rect);
  dc->SelectObject(brush);
  dc->SetROP2(rop);
}

// Returns false when no symbol needs to be avoided: in the section and profile views, when the
// position is switched off, or when it is invalid. The sizes and offsets repeat those in
// DrawPosition, so a change to one has to be made in the other.
bool CFSMapCtrl::PositionArea(RECT& area) {
  // Where DrawPosition draws the position's symbol in the plan view.
  CFSMap& map = GetGlobalMap();
  const CLocation& current = map.GetCurrentPosition();
  if (m_viewType == kSection || m_viewType == kProfile) return false;
  if (!m_showPosition || !IsValidValue(current.x) || !IsValidValue(current.y)) return false;
  const POINT p = View().WorldToScreen(current.x, current.y);
  // Subtracting the half from the full size keeps odd sizes whole: a width of 5 around x = 100
  // gives 98 to 103, not 98 to 102.
  const auto around = [](POINT c, SIZE s) {
    return RECT{c.x - s.cx / 2, c.y - s.cy / 2, c.x + s.cx - s.cx / 2, c.y + s.cy - s.cy / 2};
  };
  if (IsFixedExtent()) {
    area = around(p, SIZE{28, 28});  // a 2-pixel marker ringed 10 pixels out
    return true;
  }
  const SIZE image = SizeOf(map.GetPositionIcon(false));
  if (map.IsPositionDrawnAsImage(false)) {
    area = around(p, image);
    return true;
  }
  const SIZE centre = SizeOf(Image(kImagePositionCentre));
  area = around(p, centre);
  // The second image sits diagonally below the centre image with the same 7-pixel offset
  // DrawPosition uses, and the union covers both. UnionRect ignores an empty rectangle, so a
  // missing image adds nothing.
  const RECT beside = around(POINT{p.x + centre.cx / 2 + 7, p.y + centre.cy / 2 + 7}, image);
  UnionRect(&area, &area, &beside);
  return true;
}

void CFSMapCtrl::DrawObjects(CDC* dc) {
  // The position's symbol is drawn over the objects: their labels keep out of it.
  RECT position{};
  const RECT* keepOut = PositionArea(position) ? &position : nullptr;
  CPen black(PS_SOLID, 1, 0);
  CBrush brush(0);
  CPen* penBefore = dc->SelectObject(&black);
  CBrush* brushBefore = dc->SelectObject(&brush);
  const CViewTransform& view = View();
  std::unique_ptr<CPen> pen;
  // Matches the black pen selected above, so objects of colour 0 at the start of the list need no
  // new pen.
  COLORREF current = 0;
  for (INT_PTR i = 0; i < m_objects.GetSize(); ++i) {
    const CMapObject* object = m_objects.GetAt(i);
    // Empty slots in the list are skipped.
    if (!object) continue;
    if (object->color != current) {
      // A pen is made when the colour differs from that of the object before, so runs of one
      // colour share a pen. The new pen is selected before the assignment frees the old one,
      // because GDI does not delete a pen that is still selected into a DC.
      auto next = std::make_unique<CPen>(PS_SOLID, 1, object->color);
      dc->SelectObject(next.get());
      pen = std::move(next);
      current = object->color;
    }
    DrawMapObject(*dc, view, *object, keepOut);
  }
  // The old pen and brush go back before the local ones are destroyed at the end of the method,
  // for the same reason.
  dc->SelectObject(penBefore);
  dc->SelectObject(brushBefore);
}

void CFSMapCtrl::DrawNodeMarker(CDC* dc, POINT pixel) {
  if (m_nodeMarkersHidden) return;
  CPen green(PS_SOLID, 3, kNodeMarkerGreen);
  CPen* penBefore = dc->SelectObject(&green);
  HGDIOBJ brushBefore = dc->SelectObject(GetStockObject(HOLLOW_BRUSH));
  // A node at (100, 50) gets an ellipse bounded by 98 to 102 and 48 to 52, widened by the 3-pixel
  // pen.
  dc->Ellipse(pixel.x - 2, pixel.y - 2, pixel.x + 2, pixel.y + 2);
  dc->SelectObject(brushBefore);
  dc->SelectObject(penBefore);
}

// Builds one polyline per segment from node set 1 and, with a subgrade depth, another from node
// set 0. Node markers and the centre marker are drawn while the lines are collected, so the lines
// come out above them, and the grade labels go on last.
void CFSMapCtrl::DrawSection(CDC* dc) {
  const CViewTransform& view = GetGlobalMap().GetViewConverter(kCrossSectionView);
  ZtBitmap* marker = Image(kImageCentreLineMarker);
  const SIZE markerSize = SizeOf(marker);
  // The marker stands 4 pixels above its elevation at offset 0: with a height of 16 and the point
  // at y = 200 its top is at 180. Hiding the node markers hides it too.
  auto drawMarker = [&](double elevation) {
    if (!marker || !IsValidValue(elevation) || m_centreMarkerHidden || m_nodeMarkersHidden) return;
    const POINT p = view.WorldToScreen(0.0, elevation);
    marker->Draw(dc, p.x - markerSize.cx / 2, p.y - 4 - markerSize.cy, FALSE, TRUE, 0.0);
  };
  if (!m_section) {
    // Without a section the marker is still shown, at the label elevation set on the control.
    drawMarker(m_sectionLabelElevation);
    return;
  }
  const double depth = SubgradeDepth();
  DxfEntityList designLines;
  DxfEntityList subgradeLines;
  double markerElevation = kNullValue;
  std::vector<CSectionNode> nodes;
  for (int segment = 0; segment < m_section->GetSegmentCount(); ++segment) {
    m_section->GetNodes(segment, 1, nodes);
    if (!nodes.empty()) {
      auto line = std::make_unique<CDxfPLine>();
      line->SetColour(7);
      // With a subgrade depth the design line is dashed, and its node markers and grade labels are
      // dropped.
      line->SetDashed(depth != 0.0);
      for (const CSectionNode& node : nodes) {
        line->AddVertex(node.section.x, node.section.y, 0.0, 0.0);
        if (depth == 0.0 && !node.hidden) DrawNodeMarker(dc, view.WorldToScreen(node.section.x, node.section.y));
      }
      designLines.push_back(std::move(line));
    }
    if (!m_singleSectionLine && depth != 0.0) {
      m_section->GetNodes(segment, 0, nodes);
      // A segment without nodes in this set adds no line and leaves the marker elevation as it
      // was.
      if (nodes.empty()) continue;
      auto line = std::make_unique<CDxfPLine>();
      line->SetColour(7);
      double highest = kNullValue;
      for (const CSectionNode& node : nodes) {
        line->AddVertex(node.section.x, node.section.y, 0.0, 0.0);
        DrawNodeMarker(dc, view.WorldToScreen(node.section.x, node.section.y));
        if (!IsValidValue(highest) || node.section.y > highest) highest = node.section.y;
      }
      if (!!IsValidValue(highest)) markerElevation = highest + 0.05;
      subgradeLines.push_back(std::move(line));
    }
  }
  // Reached without an elevation when no subgrade nodes were drawn; the marker then goes 0.05
  // above the top of the whole section, if the section has any extent.
  if (!IsValidValue(markerElevation)) {
    const Extents2D extents = m_section->GetExtents();
    if (!extents.IsEmpty()) markerElevation = extents.top + 0.05;
  }
  drawMarker(markerElevation);
  CFSDxfDrawer drawer;
  drawer.BeginDrawing(dc);
  drawer.DrawAll(designLines, dc, view);
  drawer.DrawAll(subgradeLines, dc, view);
  drawer.EndDrawing(dc);
  for (const DxfEntityList* lines : {&designLines, &subgradeLines}) {
    for (const auto& entity : *lines) {
      const auto& line = static_cast<const CDxfPLine&>(*entity);
      // A line on a hidden layer ends the labelling of its own list; the other list is still
      // handled.
      if (line.IsOnHiddenLayer()) break;
      std::vector<CLocation> vertices;
      for (int i = 0; i < line.GetVertexCount(); ++i) vertices.push_back(line.GetVertex(i));
      DrawGradeLabels(dc, vertices, line.IsDashed(), false);
    }
  }
}

// Labels each segment with its grade in percent, signed as seen walking away from the centre line:
// a negative figure falls outwards on either side. Dashed lines and hidden layers get no labels.
void CFSMapCtrl::DrawGradeLabels(CDC* dc, const std::vector<CLocation>& vertices, bool dashed, bool layerHidden) {
  if (!gWorkOrder.Display.XSectionSlope || !GetGlobalMap().AreGradeLabelsShown()) return;
  if (dashed || layerHidden) return;
  const CViewTransform& view = GetGlobalMap().GetViewConverter(kCrossSectionView);
  auto label = [&](double grade, const CLocation& a, const CLocation& b) {
    DrawSegmentLabel(view, *dc, FormatNumber(grade, 3) + u"%", a, b);
  };
  auto guarded = [](double divisor) { return std::fabs(divisor) < 0.00001 ? 0.00001 : divisor; };
  for (std::size_t i = 0; i + 1 < vertices.size(); ++i) {
    const double x0 = vertices[i].x, y0 = vertices[i].y;
    const double x1 = vertices[i + 1].x, y1 = vertices[i + 1].y;
    // Near-vertical steps, less than 0.0001 wide, have no useful grade and are skipped.
    if (std::fabs(x1 - x0) < 0.0001) continue;
    if (x0 < 0.0 && 0.0 < x1) {
      // A segment across the centre line is split at offset 0 and labelled on both sides. From
      // (-2, 10.0) to (2, 10.2) the height at the centre is 10.1, so the left part reads -5% and
      // the right part 5%.
      const double m = y0 + (y1 - y0) / (x1 - x0) * (0.0 - x0);
      label((y0 - m) / x0 * -100.0, vertices[i], CLocation(0.0, m));
      label((y1 - m) / x1 * 100.0, CLocation(0.0, m), vertices[i + 1]);
    } else if (x0 < 0.0 && x1 <= 0.0) {
      // Left of the centre the sign is turned round: from (-4, 9.9) to (-2, 10.0) the line rises
      // to the right but falls outwards, which gives -5%.
      label(-(y0 - y1) / guarded(x0 - x1) * 100.0, vertices[i], vertices[i + 1]);
    } else {
      label((y1 - y0) / guarded(x1 - x0) * 100.0, vertices[i], vertices[i + 1]);
    }
  }
}

// Without a grid table just this layer stays empty; PaintLayers still draws the objects and
// overlays of the profile.
void CFSMapCtrl::DrawProfile(CDC* dc) {
  if (!m_gridTable) return;
  MapGridColours colours;
  colours.measured = kProfileGridGreen;
  colours.current = kProfileGridRed;
  colours.target = kProfileGridBlue;
  colours.failed = kProfileGridGrey;
  m_gridTable->Draw(*dc, GetGlobalMap().GetViewConverter(kProfileView), m_regionBox, colours);
}

void CFSMapCtrl::DrawInstrument(CDC* dc) {
  if (gAllSites.General.LastUsedDeviceType != 1) return;
  CMapHooks& hooks = MapHooksInUse();
  // A control can carry its own instrument position, which then takes precedence over the station
  // reported by the hooks.
  const CLocation position = m_ownInstrumentPosition ? m_instrumentPosition : hooks.GetStationPosition();
  if (!IsValidValue(position.x) || !IsValidValue(position.y)) return;
  unsigned image = kImageInstrumentOther;
  if (hooks.HasTsConnection()) {
    // Capability 26 is tested first, so an instrument with both capabilities gets the robotic
    // image. Without a connection the general image stays.
    if (hooks.HasTsCapability(26))
      image = kImageInstrumentRobotic;
    else if (hooks.HasTsCapability(11))
      image = kImageInstrumentNewer;
  }
  if (ZtBitmap* bitmap = Image(image)) {
    const POINT p = GetGlobalMap().GetViewConverter(kPlanView).WorldToScreen(position.x, position.y);
    bitmap->Draw(dc, p.x, p.y, TRUE, TRUE, 0.0);
  }
}

// Converts the position to the coordinates of the view, then draws either one image or a centre
// image with a second one beside it. The heading turns the single image in the plan and profile
// views; the two-part symbol is not rotated.
void CFSMapCtrl::DrawPosition(CDC* dc) {
  CFSMap& map = GetGlobalMap();
  const CLocation& current = map.GetCurrentPosition();
  if (!m_showPosition || !IsValidValue(current.x) || !IsValidValue(current.y)) return;
  CLocation at = current;
  double heading = 0.0;
  const CViewTransform& view = View();
  if (m_viewType == kSection) {
    at = ToSectionCoordinates(current);
  } else if (m_viewType == kProfile) {
    at = ToProfileCoordinates(current);
  } else if (IsFixedExtent()) {
    DrawPointSymbol(view, current, *dc, kFixedPositionBlue, true, false, 2, 10);
    return;
  } else {
    const int mode = map.GetOrientationMode();
    if (mode == 1) {
      heading = map.GetHeading();
    } else if (mode == 3 || mode == 4) {
      const double reference = map.GetAzimuth();
      // The heading is taken relative to the map's azimuth, so 1.5 against an azimuth of 0.5 gives
      // 1.0. An invalid azimuth counts as 0.
      heading = map.GetHeading() - (!IsValidValue(reference) ? 0.0 : reference);
    }
  }
  // Tested again because the converted section or profile coordinates can be invalid although the
  // position itself is valid.
  if (!IsValidValue(at.x) || !IsValidValue(at.y)) return;
  const POINT p = view.WorldToScreen(at.x, at.y);
  ZtBitmap* image = map.GetPositionIcon(m_viewType == kSection);
  if (map.IsPositionDrawnAsImage(m_viewType == kSection)) {
    if (m_viewType == kSection) {
      const SIZE centre = SizeOf(Image(kImagePositionCentre));
      image->Draw(dc, p.x, p.y - (centre.cy / 2 + 2), TRUE, TRUE, 0.0);
      return;
    }
    double angle = heading;
    // Outside mode 1 the image is turned by a further half circle. fmod keeps the sign, so a
    // negative result gets one full turn added below: a heading of -4.0 gives -0.858 and ends as
    // 5.425.
    if (map.GetOrientationMode() != 1) angle = std::fmod(heading + kTwoPi / 2.0, kTwoPi);
    if (angle < 0.0) angle += kTwoPi;
    image->Draw(dc, p.x, p.y, TRUE, TRUE, angle);
    return;
  }
  ZtBitmap* centre = Image(kImagePositionCentre);
  const SIZE icon = SizeOf(centre);
  if (centre) centre->Draw(dc, p.x, p.y, TRUE, TRUE, 0.0);
  // The centre image is already drawn at this point, so a missing second image still leaves the
  // position marked.
  if (!image) return;
  if (m_viewType == kSection)
    image->Draw(dc, p.x + icon.cx / 2, p.y - icon.cy + 5, TRUE, TRUE, 0.0);
  else
    image->Draw(dc, p.x + icon.cx / 2 + 7, p.y + icon.cy / 2 + 7, TRUE, TRUE, 0.0);
}

void CFSMapCtrl::DrawStatusIcons(CDC* dc) {
  if (!m_sectionShown && !m_profileShown) return;
  // The icon depends on the view active in the owning dialog; a control without an owner goes by
  // its own type.
  const int activeType = m_owner ? m_owner->GetActiveViewType() : m_viewType;
  unsigned icon = 0;
  bool hint = false;
  if (activeType == kCrossSectionView) {
    if (m_sectionIconEnabled) icon = kImageViewIconActive;
    hint = m_sectionHintShown;
  } else if (activeType == kProfileView) {
    icon = kImageViewIconActive;
  } else if (m_sectionShown) {
    if (m_sectionIconEnabled) icon = kImageViewIconSection;
  } else {
    icon = kImageViewIconProfile;
  }
  // A popup at the bottom would cover the icon, so the icon moves up by the popup's height.
  int raise = 0;
  if (!GetMapPopupText().IsEmpty() && IsMapPopupAtBottom()) raise = GetMapPopupHeight();
  if (icon != 0)
    if (ZtBitmap* bitmap = Image(icon)) bitmap->Draw(dc, m_iconRect.left, m_iconRect.top - raise, FALSE, FALSE, 0.0);
  if (hint) {
    CFont* font = GetGlobalMap().GetLabelFont();
    CFont* before = dc->SelectObject(font ? font : marvek::ui::AppFont(3));
    const int mode = dc->SetBkMode(TRANSPARENT);
    RECT r = m_hintRect;
    const CString text = LoadResString(m_alternateHint ? IDS_SECTION_HINT_ALTERNATE : IDS_SECTION_HINT);
    dc->DrawText(text.GetString(), text.GetLength(), &r, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    dc->SetBkMode(mode);
    dc->SelectObject(before);
  }
}

// ---- the position rate ----

void NotePositionUpdate(unsigned long tickMs) {
  static unsigned long stamps[11] = {};
  static int count = 0;
  for (int i = 0; i < 10; ++i) stamps[i] = stamps[i + 1];
  stamps[10] = tickMs;
  if (count < 11) ++count;
  MapControlGlobals& globals = GetMapControlGlobals();
  if (count >= 11) {
    const double mean = static_cast<double>(stamps[10] - stamps[0]) / 10.0 / 1000.0;
    // A mean close to zero gives a rate of 0 instead of a division by zero or an absurd figure.
    globals.positionRate = mean < 0.0001 ? 0.0 : 1.0 / mean;
  }
  if (!globals.rateDisplay) return;
  // Redraws just the corner that holds the rate text, not the whole view, at each update.
  const RECT corner{0, 0, 50, 30};
  GetGlobalMap().RedrawViews(true, true, true, &corner);
}
