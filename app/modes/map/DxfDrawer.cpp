/*
 * Draws DXF entities into a device context with GDI calls. A pass walks a list of entities, leaves
 * out those that are hidden or outside the view, turns tiny ones into single pixels and hands the
 * rest to a drawing method by type. Inserts run the same walk again with a transform chained to
 * the enclosing one, while arcs and ellipses are flattened to polylines and drawn segment by
 * segment. The passes share the pens, a scratch vertex list and the batch of waiting pixels, so
 * BeginDrawing comes before a pass and EndDrawing after it.
 */
#include "app/modes/map/DxfDrawer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "app/formats/dxf/DxfModel.h"
#include "app/modes/map/DxfDrawIndex.h"
#include "app/foundation/util/TextLayout.h"
#include "app/foundation/values/ArcClip.h"
#include "app/foundation/values/Extents2D.h"
#include "app/view/MapFonts.h"
#include "app/view/ViewTransform.h"
#include "app/sitedata/heap/SharedHeap.h"
#include "app/ui/SharedFonts.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/WinUser.h"

namespace {

constexpr double kPi = 3.1415926535;
constexpr double kTwoPi = 2.0 * 3.14159265358979323846;
// From a text height to the character cell the font is made for: a height of 2.0 gives a cell of
// 2.7.
constexpr double kCellFactor = 1.35;
// Compared with the cell height in pixels before any addition for a CJK code page.
constexpr int kMinTextPixels = 4;
constexpr int kCjkExtraPixels = 4;
constexpr unsigned kPeekEvery = 25;
constexpr double kPointNearView = 0.28;
constexpr int kPointRadius = 2;

COLORREF Palette(int colour) { return static_cast<COLORREF>(ColourToRgb(colour)); }

// A null block stands for the top level, whose coordinates are used as they are; the two helpers
// below follow the same rule.
CLocation Place(const CDxfTransform* block, const CLocation& p) { return block ? block->ApplyToLocation(p) : p; }
// Serves widths and radii as well as heights, with the y scale alone. A mirroring block can make
// the result negative, so DrawArc takes the absolute value.
double PlacedHeight(const CDxfTransform* block, double h) { return block ? block->TotalScaleY(h) : h; }
double PlacedRotation(const CDxfTransform* block, double a) { return block ? block->TotalRotation(a) : a; }

// The view's rotation plus `rotation`, in [0, 2pi).
double DrawnAngle(const CViewTransform& view, double rotation) {
  // fmod keeps the sign of the sum, so a negative angle needs one more turn: -pi/2 becomes 3pi/2.
  double a = std::fmod(view.GetRotation() + rotation, kTwoPi);
  if (a < 0) a += kTwoPi;
  return a;
}

// A copy of the application's font 0 of character height `pixels`, turned by `angle`.
bool MakeTextFont(CFont& font, int pixels, double angle) {
  // Comes after the callers have tested the height against kMinTextPixels, so it enlarges a text
  // that is drawn but does not rescue one that was too small.
  if (marvek::ui::IsCjkCodePage()) pixels += kCjkExtraPixels;
  // The cast cuts off decimals. kPi is a little below pi, which puts a right angle just above 900
  // tenths, so it stays 900 and does not drop to 899.
  const int tenths = static_cast<int>(angle * 180.0 / kPi * 10.0);
  return CreateMapFont(font, kMapLabelFont, pixels, tenths);
}

// Text drawing state of one text: font, transparent background and colour, restored on exit.
class TextScope {
 public:
  // Each call returns the value it replaces, and that is what the destructor puts back. The font
  // must be declared before the scope: it is then destroyed after the scope has deselected it.
  TextScope(CDC* dc, CFont& font, COLORREF colour)
      : m_dc(dc), m_oldFont(dc->SelectObject(&font)), m_oldMode(dc->SetBkMode(TRANSPARENT)),
        m_oldColour(dc->SetTextColor(colour)) {}
  ~TextScope() {
    m_dc->SetTextColor(m_oldColour);
    m_dc->SetBkMode(m_oldMode);
    m_dc->SelectObject(m_oldFont);
  }
  // A copy would restore the old state a second time, at the wrong moment.
  TextScope(const TextScope&) = delete;
  TextScope& operator=(const TextScope&) = delete;

 private:
  CDC* m_dc;
  CFont* m_oldFont;
  int m_oldMode;
  COLORREF m_oldColour;
};

// The break places of WrapLines. A no-break space is not among them and so holds its words
// together.
bool IsBlank(char16_t ch) { return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n'; }

// Measures with the font selected in the context, so the TextScope of the text must already exist.
int TextWidth(CDC* dc, const std::u16string& s) {
  return s.empty() ? 0 : dc->GetTextExtent(s.c_str(), static_cast<int>(s.size())).cx;
}

// Breaks the lines of a multi-line text to `width` pixels: a line keeps the longest start that
// ends before a word and fits, the rest goes in front of the next line; a line with no such start
// stays whole.
std::vector<std::u16string> WrapLines(CDC* dc, const std::vector<std::u16string>& pieces, int width) {
  std::vector<std::u16string> lines;
  std::u16string remainder;
  for (const std::u16string& original : pieces) {
    std::u16string piece = remainder + original;
    remainder.clear();
    std::u16string trial = piece;
    // Each round drops trailing blanks and then one word, so the trial ends with the blank before
    // that word and is measured with it: "one two three" becomes "one two ", then "one ". An empty
    // trial ends the loop.
    while (!trial.empty() && TextWidth(dc, trial) > width) {
      while (!trial.empty() && IsBlank(trial.back())) trial.pop_back();
      while (!trial.empty() && !IsBlank(trial.back())) trial.pop_back();
    }
    // An empty trial means that even the first word is too wide, and an unshortened one means that
    // the piece fits; both leave the piece whole. The rest is copied out before the piece is cut.
    if (!trial.empty() && trial.size() < piece.size()) {
      remainder = piece.substr(trial.size());
      piece.resize(trial.size());
    }
    // An empty piece is kept as an empty line, so blank lines of the text survive.
    lines.push_back(std::move(piece));
  }
  // The result holds one line for each piece and at most this one more.
  if (!remainder.empty()) lines.push_back(std::move(remainder));
  return lines;
}

std::array<std::unique_ptr<CSharedHeap>, 4> gDxfHeaps;

}  // namespace

// What one pass hands down through its calls. It is built anew for each slice and refers to the
// caller's view, so it must not outlive the call.
struct CFSDxfDrawer::Context {
  CDC* dc;
  const CViewTransform& view;
  // World distances between the screen points (0, 0) and (2, 2). At 0.5 units a pixel, north up,
  // both are 1.0.
  double twoPixelsX;
  double twoPixelsY;
  // Inserts entered so far; DrawInsert raises it before a block and lowers it after.
  int depth = 0;
};

int RoundToNearest(double x) {
  // For 2.3 the distances are 0.7 up and 0.3 down, giving 2. A whole number has both distances
  // zero, and the strict comparison then takes down, which is the number itself.
  const double up = std::ceil(x), down = std::floor(x);
  return static_cast<int>(up - x < x - down ? up : down);
}

CFSDxfDrawer::CFSDxfDrawer() {
  // One solid pen for each palette colour, at the index of its colour number, so that changing
  // colour while drawing creates no GDI object. Width 0 gives a line one pixel wide.
  m_pens.reserve(ColourCount());
  for (int i = 0; i < ColourCount(); ++i) m_pens.push_back(std::make_unique<CPen>(PS_SOLID, 0, Palette(i)));
}

// Defined here because the header only declares CPen, and the vector of owned pens needs the whole
// type to delete them.
CFSDxfDrawer::~CFSDxfDrawer() = default;

void CFSDxfDrawer::BeginDrawing(CDC* dc) {
  // m_currentPen must name the pen that is really selected, since SelectColour relies on it to
  // skip a selection.
  m_currentPen = m_pens[0].get();
  m_previousPen = dc->SelectObject(m_currentPen);
}

void CFSDxfDrawer::EndDrawing(CDC* dc) {
  // Takes the drawer's pen out of the context, as a GDI object must not be deleted while it is
  // selected.
  if (m_previousPen != nullptr) dc->SelectObject(m_previousPen);
  m_currentPen = nullptr;
}

void CFSDxfDrawer::ResetResume() {
  // The index has a meaning only for the drawing and view it was reached with, so both members are
  // cleared together.
  m_resumeIndex = 0;
  m_currentDrawing = nullptr;
}

void CFSDxfDrawer::SelectColour(int colour, CDC* dc) {
  if (colour < 0 || colour >= ColourCount()) colour = 0;
  CPen* pen = m_pens[static_cast<std::size_t>(colour)].get();
  // Saves a GDI call for runs of entities in one colour. Code that selects a pen past this method,
  // as DrawPolyline does for dashes, has to put the old one back.
  if (pen == m_currentPen) return;
  dc->SelectObject(pen);
  m_currentPen = pen;
}

bool CFSDxfDrawer::DrawNextSlice(const CDxfFile& drawing, const CViewTransform& transform, CDC* dc) {
  if (m_currentDrawing == nullptr)
    m_resumeIndex = 0;
  else if (m_currentDrawing != &drawing)
    return false;
  m_currentDrawing = &drawing;
  const CLocation a = transform.ScreenToWorld(2, 2), b = transform.ScreenToWorld(0, 0);
  Context c{dc, transform, std::fabs(a.x - b.x), std::fabs(a.y - b.y)};
  const CDxfBlock& space = drawing.ModelSpace();
  // m_resumeIndex is passed by reference and comes back as the first entity not yet drawn, or 0
  // when the end was reached.
  const bool stopped = m_useIndex ? DrawIndexed(space, c, m_resumeIndex)
                                  : DrawEntities(space.m_entities, c, nullptr, m_resumeIndex, true);
  // Needed when stopping as well: the next slice may come with another context, and these pixels
  // belong to this one.
  FlushPixels(dc);
  if (stopped) return true;
  m_currentDrawing = nullptr;
  return false;
}

void CFSDxfDrawer::DrawAll(const DxfEntityList& list, CDC* dc, const CViewTransform& transform) {
  const CLocation a = transform.ScreenToWorld(2, 2), b = transform.ScreenToWorld(0, 0);
  Context c{dc, transform, std::fabs(a.x - b.x), std::fabs(a.y - b.y)};
  // A local start index keeps a sliced drawing's resume place untouched.
  int start = 0;
  DrawEntities(list, c, nullptr, start, false);
  FlushPixels(dc);
}

void CFSDxfDrawer::FlushPixels(CDC* dc) {
  if (m_pixels.empty()) return;
  // The two vectors run in parallel, one colour for each pixel, and are filled and cleared
  // together.
  dc->SetPixels(m_pixels.data(), m_pixelColours.data(), static_cast<int>(m_pixels.size()));
  m_pixels.clear();
  m_pixelColours.clear();
}

bool CFSDxfDrawer::GiveWay() {
  // Looks at the queue on calls 25, 50 and so on. The counter runs on after a stop, so a resumed
  // slice gets past 24 entities before it can stop again and the drawing keeps advancing.
  if (m_peekCounter++ % kPeekEvery != kPeekEvery - 1) return false;
  // Input, posted messages and timers stop the slice; a paint does not: the paints pending while
  // the background is drawn are the ones its own redraw asks for (the map's bars), and stopping
  // for them drew a large drawing 25 entities a slice, the whole view composed again each time.
  MSG msg{};
  // PM_NOREMOVE leaves the message in the queue for the message loop to handle.
  return PeekMessage(&msg, nullptr, 0, WM_PAINT - 1, PM_NOREMOVE) != FALSE ||
         PeekMessage(&msg, nullptr, WM_PAINT + 1, ~0u, PM_NOREMOVE) != FALSE;
}

bool CFSDxfDrawer::DrawEntities(const DxfEntityList& list, Context& c, const CDxfTransform* block, int& startIndex,
                                bool interruptible) {
  for (std::size_t i = static_cast<std::size_t>(std::max(startIndex, 0)); i < list.size(); ++i) {
    // Only the top level can stop, because a single index cannot tell a place inside a nested
    // block.
    if (interruptible && block == nullptr && GiveWay()) {
      startIndex = static_cast<int>(i);
      return true;
    }
    const CDxfEntity& entity = *list[i];
    if (entity.IsOnHiddenLayer()) continue;
    Extents2D box;
    // The box is asked for with the block's placement, which makes it comparable with the view.
    if (!entity.GetExtents(box, block)) continue;
    DrawInBox(entity, box, c, block);
  }
  startIndex = 0;
  return false;
}

// The top level of a drawing through its index: only the entities whose boxes may meet the view
// are visited, in list order, with the boxes the index gives; the rest could only be skipped.
bool CFSDxfDrawer::DrawIndexed(const CDxfBlock& space, Context& c, int& startIndex) {
  const DxfEntityList& list = space.m_entities;
  const CDxfDrawIndex& index = CDxfDrawIndex::Of(space);
  const std::size_t from = static_cast<std::size_t>(std::max(startIndex, 0));
  auto visit = [&](std::size_t i) {
    // Asked before the entity is drawn, so the index kept is that of an entity still to do.
    if (GiveWay()) {
      startIndex = static_cast<int>(i);
      return true;
    }
    const CDxfEntity& entity = *list[i];
    if (!entity.IsOnHiddenLayer()) DrawInBox(entity, index.Box(i, entity), c, nullptr);
    return false;
  };
  // When the query gives no candidates to go by, it returns false and the whole list is visited.
  if (!index.Query(c.view.GetVisibleExtents(), m_candidates)) {
    for (std::size_t i = from; i < list.size(); ++i)
      if (visit(i)) return true;
  } else {
    // startIndex counts in the entity list, not in the candidates, so the place is looked up
    // again; this needs candidates in ascending order. With 3, 8 and 20 and a start of 8, drawing
    // goes on at 8.
    for (auto it = std::lower_bound(m_candidates.begin(), m_candidates.end(), from); it != m_candidates.end(); ++it)
      if (visit(*it)) return true;
  }
  startIndex = 0;
  return false;
}

// An entity with its box: skipped outside the view, one pixel when smaller than two pixels both
// ways, else drawn by its type.
void CFSDxfDrawer::DrawInBox(const CDxfEntity& entity, const Extents2D& box, Context& c, const CDxfTransform* block) {
  if (!c.view.IsBoxVisible(box)) return;
  // Both sides must be small: with a limit of 1.0, a box of 0.6 by 3.0 is still drawn by its type,
  // so that long thin lines do not shrink to a dot.
  if (box.right - box.left < c.twoPixelsX && box.top - box.bottom < c.twoPixelsY) {
    m_pixels.push_back(c.view.WorldToScreen(box.left, box.top));
    m_pixelColours.push_back(Palette(entity.GetColour()));
    // Set in batches (the same pixels in the same order), so that a view of many small entities
    // holds no list of them all.
    if (m_pixels.size() == kPixelBatch) FlushPixels(c.dc);
    return;
  }
  DrawEntity(entity, c, block);
}

void CFSDxfDrawer::DrawEntity(const CDxfEntity& entity, Context& c, const CDxfTransform* block) {
  // The waiting pixels belong to earlier entities and must lie under this one.
  FlushPixels(c.dc);
  // The casts below rest on GetType agreeing with the entity's class.
  switch (entity.GetType()) {
    case kDxfInsert: DrawInsert(static_cast<const CDxfInsert&>(entity), c, block); break;
    case kDxfPolyline: DrawPolyline(static_cast<const CDxfPLine&>(entity), c, block); break;
    case kDxfPoint: DrawPoint(static_cast<const CDxfPoint&>(entity), c, block); break;
    case kDxfText: DrawSingleLineText(static_cast<const CDxfText&>(entity), c, block); break;
    case kDxfArc: DrawArc(static_cast<const CDxfArc&>(entity), c, block); break;
    case kDxfCircle: DrawCircle(static_cast<const CDxfCircle&>(entity), c, block); break;
    case kDxfAttrib:
      if (!static_cast<const CDxfAttrib&>(entity).IsInvisible())
        DrawSingleLineText(static_cast<const CDxfText&>(entity), c, block);
      break;
    case kDxfMText: DrawMultiLineText(static_cast<const CDxfMText&>(entity), c, block); break;
    case kDxfEllipse: {
      CDxfPLine line;
      if (entity.ToPolyline(line, m_scratch)) DrawPolyline(line, c, block);
      break;
    }
    default: break;  // 3-D faces and attribute definitions are not drawn
  }
}

void CFSDxfDrawer::DrawInsert(const CDxfInsert& insert, Context& c, const CDxfTransform* block) {
  // Deeper blocks are left out: a drawing nesting inserts without end must not exhaust the stack.
  if (insert.m_block != nullptr && c.depth < kMaxInsertDepth) {
    // The copy lets the parent be set without changing the drawing. It lives on the stack and
    // links to the caller's transform, so the chain is valid only during this call.
    CDxfTransform placement = insert.m_transform;
    placement.m_parent = block;
    ++c.depth;
    int start = 0;
    // A block is drawn in one go, however many entities it has; giving way happens only between
    // top-level entities.
    DrawEntities(insert.m_block->m_entities, c, &placement, start, false);
    --c.depth;
  }
  // Puts the block's small entities down before the attribute texts. Those are placed by the
  // enclosing block, not by this insert's transform, and appear even when the block itself was too
  // deep.
  FlushPixels(c.dc);
  for (const auto& attrib : insert.m_attribs) DrawSingleLineText(*attrib, c, block);
}

void CFSDxfDrawer::DrawPolyline(const CDxfPLine& line, Context& c, const CDxfTransform* block) {
  const int count = line.GetVertexCount();
  if (count < 2) return;
  SelectColour(line.GetColour(), c.dc);
  CPen dashed;
  CPen* beforeDashed = nullptr;
  if (line.IsDashed()) {
    // Dashed pens are not kept: this one lasts for one polyline and m_currentPen goes on naming
    // the solid one.
    dashed.CreatePen(PS_DASH, 0, Palette(line.GetColourField()));
    beforeDashed = c.dc->SelectObject(&dashed);
  }
  for (int i = 0; i < count; ++i) {
    if (line.HasBulge(i)) {
      CDxfArc arc;
      if (line.BulgeToArc(i, arc)) DrawArc(arc, c, block);
      continue;
    }
    CLocation a = line.GetVertex(i), b = line.GetNextVertex(i);
    // Covers a vertex without a successor too. The test comes before Place, since a transform
    // could turn a null value into an ordinary number.
    if (IsNullValue(b.x) || IsNullValue(b.y) || IsNullValue(a.x) || IsNullValue(a.y)) continue;
    a = Place(block, a);
    b = Place(block, b);
    POINT pa, pb;
    if (!c.view.SegmentToScreen(a.x, a.y, b.x, b.y, true, pa, pb)) continue;
    // A segment within one pixel draws nothing (a line leaves out its last point); a drawing's
    // small arcs are mostly such segments.
    if (pa.x == pb.x && pa.y == pb.y) continue;
    c.dc->MoveTo(pa);
    c.dc->LineTo(pb);
  }
  // Takes the local pen out of the context before it is destroyed and makes m_currentPen true
  // again.
  if (beforeDashed != nullptr) c.dc->SelectObject(beforeDashed);
}

void CFSDxfDrawer::DrawPoint(const CDxfPoint& point, Context& c, const CDxfTransform* block) {
  const CLocation p = Place(block, point.m_location);
  if (!c.view.IsPointNearView(kPointNearView, p)) return;
  SelectColour(point.GetColour(), c.dc);
  CBrush brush(Palette(point.GetColour()));
  CBrush* old = c.dc->SelectObject(&brush);
  const POINT s = c.view.WorldToScreen(p.x, p.y);
  // Ellipse leaves out the right and bottom edges: a point at pixel (100, 50) fills the box from
  // 98 to 102 and from 48 to 52.
  c.dc->Ellipse(s.x - kPointRadius, s.y - kPointRadius, s.x + kPointRadius, s.y + kPointRadius);
  c.dc->SelectObject(old);
}

void CFSDxfDrawer::DrawSingleLineText(const CDxfText& text, Context& c, const CDxfTransform* block) {
  const CLocation anchor = Place(block, text.GetReferencePoint());
  const double cell = PlacedHeight(block, text.m_height) * kCellFactor;
  const double angle = DrawnAngle(c.view, PlacedRotation(block, text.m_rotation));
  const POINT p = c.view.WorldToScreen(anchor.x, anchor.y);
  const int h = c.view.WorldLengthToPixelsY(cell);
  // Leaves before a font is made, so unreadable text costs little: height 2 at one pixel a unit
  // has a cell of 2.7 pixels and is skipped.
  if (h < kMinTextPixels) return;
  static constexpr UINT kVertical[] = {kRotatedBaseline, kRotatedBottom, kRotatedMiddle, 0};
  // A value outside 0 to 3 falls back to the baseline; 3 sets no vertical flag.
  UINT flags = text.m_vertJustify >= 0 && text.m_vertJustify <= 3 ? kVertical[text.m_vertJustify] : kRotatedBaseline;
  switch (text.m_horzJustify) {
    // Values 3 and 5, which in DXF fit a text between two points, are centred on the reference
    // point without stretching.
    case 1: case 3: case 4: case 5: flags |= kRotatedCentre; break;
    case 2: flags |= kRotatedRight; break;
    default: break;
  }
  CFont font;
  if (!MakeTextFont(font, h, angle)) return;
  TextScope scope(c.dc, font, Palette(text.GetColourField()));
  DrawRotatedText(text.m_text, flags, p, angle, c.dc->GetSafeHdc());
}

void CFSDxfDrawer::DrawMultiLineText(const CDxfMText& text, Context& c, const CDxfTransform* block) {
  const CLocation insertion = Place(block, text.m_insertion);
  const double height = PlacedHeight(block, text.m_height) * kCellFactor;
  // Grown by the same factor as the height, so that the wrapping width keeps its proportion to the
  // larger letters.
  const double width = PlacedHeight(block, text.m_refWidth) * kCellFactor;
  const double angle = DrawnAngle(c.view, PlacedRotation(block, text.m_rotation));
  POINT p = c.view.WorldToScreen(insertion.x, insertion.y);
  const int w = c.view.WorldLengthToPixelsX(width);
  const int h = c.view.WorldLengthToPixelsY(height);
  if (h < kMinTextPixels) return;
  UINT flags = text.m_attachRow == 1 ? kRotatedMiddle : text.m_attachRow == 2 ? kRotatedBottom : 0;
  if (text.m_attachColumn == 1) flags |= kRotatedCentre;
  if (text.m_attachColumn == 2) flags |= kRotatedRight;
  CFont font;
  if (!MakeTextFont(font, h, angle)) return;
  TextScope scope(c.dc, font, Palette(text.GetColourField()));

  std::vector<std::u16string> pieces;
  const std::u16string& all = text.m_text.str();
  for (std::size_t start = 0; start < all.size();) {
    // For the last piece end is npos, and substr then stops at the end of the text. "a\n\nb" gives
    // three pieces, the middle one empty; a line break at the very end adds none.
    const std::size_t end = all.find(u'\n', start);
    pieces.push_back(StripMTextCodes(CString(all.substr(start, end - start).c_str())).str());
    if (end == std::u16string::npos) break;
    start = end + 1;
  }
  int total = 0;
  for (const std::u16string& piece : pieces) total += c.dc->GetTextExtent(piece.c_str(), static_cast<int>(piece.size())).cy + 2;
  const std::vector<std::u16string> lines = WrapLines(c.dc, pieces, w);
  // An empty text has no lines, and the division below needs at least one.
  if (lines.empty()) return;
  const int spacing = total / static_cast<int>(lines.size());
  for (const std::u16string& line : lines) {
    DrawRotatedText(CString(line.c_str()), flags, p, angle, c.dc->GetSafeHdc());
    // Steps at right angles to the writing. With a spacing of 20, an angle of 0 moves 20 down, and
    // 30 degrees moves 10 right and 17 down.
    p.x += RoundToNearest(std::sin(angle) * spacing);
    p.y += RoundToNearest(std::cos(angle) * spacing);
  }
}

void CFSDxfDrawer::DrawArc(const CDxfArc& arc, Context& c, const CDxfTransform* block) {
  CDxfPLine line;
  if (arc.HasExtrusion()) {
    if (arc.ToPolyline(line, m_scratch)) DrawPolyline(line, c, block);
    return;
  }
  const CLocation centre = Place(block, arc.m_centre);
  const double radius = std::fabs(PlacedHeight(block, arc.m_radius));
  // The visible ranges are angles of the placed arc; they hold for the arc's own angles less the
  // blocks' rotation while the blocks neither mirror nor stretch it. Otherwise the whole arc is
  // drawn and its segments clipped.
  bool plain = true;
  // Every level must pass for itself, so two mirrored blocks that cancel each other still have the
  // whole arc drawn.
  for (const CDxfTransform* t = block; t != nullptr; t = t->m_parent)
    plain = plain && t->m_scaleX == t->m_scaleY && t->m_scaleX > 0;
  if (!plain) {
    if (arc.ToPolyline(line, m_scratch)) DrawPolyline(line, c, block);
    return;
  }
  // What the chain of blocks adds to an angle; 0 at the top level.
  const double turn = PlacedRotation(block, 0.0);
  CArcClipRecord ranges;
  ClipArcToBox(ranges, centre, radius, arc.m_start + turn, arc.m_end + turn, false, c.view.GetVisibleExtents());
  CDxfArc piece;
  CDxfArc::CopyGeometry(arc, piece);
  piece.SetColour(arc.GetColourField());
  piece.SetLayer(arc.GetLayer());
  double start = 0, end = 0;
  for (int i = 0; ranges.GetAngleRange(i, start, end); ++i) {
    // DrawPolyline applies the blocks' rotation again, so it is taken off here. With a turn of
    // pi/2, an arc from 0 to pi/2 is clipped as pi/2 to pi; a visible part from pi/2 to 3pi/4 goes
    // back as 0 to pi/4.
    piece.m_start = start - turn;
    piece.m_end = end - turn;
    CDxfPLine visible;
    if (piece.ToPolyline(visible, m_scratch)) DrawPolyline(visible, c, block);
  }
}

void CFSDxfDrawer::DrawCircle(const CDxfCircle& circle, Context& c, const CDxfTransform* block) {
  if (circle.HasExtrusion()) {
    CDxfArc arc;
    if (circle.ToArc(arc)) DrawArc(arc, c, block);
    return;
  }
  const CLocation& m = circle.m_centre;
  const double r = circle.m_radius;
  // Opposite corners of the square around the circle, placed like any other points.
  const CLocation a = Place(block, CLocation{m.x - r, m.y + r, m.z}), b = Place(block, CLocation{m.x + r, m.y - r, m.z});
  const POINT pa = c.view.WorldToScreen(a.x, a.y), pb = c.view.WorldToScreen(b.x, b.y);
  SelectColour(circle.GetColour(), c.dc);
  // Keeps the inside unpainted, so entities drawn earlier stay visible through the circle.
  CGdiObject* oldBrush = c.dc->SelectStockObject(HOLLOW_BRUSH);
  if (!c.view.IsRotationActive()) {
    c.dc->Ellipse(pa.x, pa.y, pb.x, pb.y);
  } else {
    const CLocation centre = Place(block, m);
    const POINT pc = c.view.WorldToScreen(centre.x, centre.y);
    // Half the square's diagonal over root 2, from the unrounded corners and rounded: the corner
    // pixels' rounding and a truncation would make the circle a pixel smaller than north up.
    const ScreenPointF fa = c.view.WorldToScreenExact(a.x, a.y), fb = c.view.WorldToScreenExact(b.x, b.y);
    // The corners differ by 2r both ways, a diagonal of 2r times root 2: for 100 pixels, 282.84 /
    // 2.828 gives 100 again, whatever the view's rotation.
    const int radius = static_cast<int>(std::lround(std::hypot(fb.x - fa.x, fb.y - fa.y) / (2.0 * std::sqrt(2.0))));
    c.dc->Ellipse(pc.x - radius, pc.y - radius, pc.x + radius, pc.y + radius);
  }
  if (oldBrush != nullptr) c.dc->SelectObject(static_cast<HGDIOBJ>(oldBrush->m_hObject));
}

// Filling a slot destroys the heap it held, so a second call replaces the heaps of the first.
void CreateDxfHeaps() {
  gDxfHeaps[0] = std::make_unique<CSharedHeap>(nullptr, 32, 192000);  // vertex lists
  gDxfHeaps[1] = std::make_unique<CSharedHeap>(nullptr, 72, 72000);   // arcs
  gDxfHeaps[2] = std::make_unique<CSharedHeap>(nullptr, 104, 104000);  // inserts
  gDxfHeaps[3] = std::make_unique<CSharedHeap>(nullptr, 64, 32000);   // polylines
}

void FreeDxfHeaps() {
  for (int i = 3; i >= 0; --i) gDxfHeaps[static_cast<std::size_t>(i)].reset();
}

// An index outside 0 to 3 gives null as well.
CSharedHeap* DxfHeap(int index) {
  return index >= 0 && index < 4 ? gDxfHeaps[static_cast<std::size_t>(index)].get() : nullptr;
}
