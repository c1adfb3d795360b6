#pragma once
// Draws the entities of an in-memory DXF drawing into a device context through a view transform.
//
// The global map draws its design drawings, the contour drawing and the road layers with one
// drawer, in slices that give way to waiting window messages (DrawNextSlice); the map control
// draws its cross-section lines with a drawer of its own in one go (DrawAll). Entities on
// hidden layers, without extents or outside the view are skipped; one smaller than two pixels
// both ways costs one pixel. Inserted blocks are drawn down to kMaxInsertDepth nested inserts;
// deeper ones are left out so that no drawing can exhaust the stack.
//
// User-interface thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "app/foundation/values/Location.h"
#include "platform/core/PlatformNames.h"  // CDC
#include "platform/ui/WinDef.h"              // POINT, COLORREF

inline namespace marvek_platform {
class CPen;
}

class CDxfArc;
class Extents2D;
class CDxfAttrib;
class CDxfBlock;
class CDxfCircle;
class CDxfEntity;
struct DxfEntityDelete;
class CDxfFile;
class CDxfInsert;
class CDxfMText;
class CDxfPLine;
class CDxfPoint;
class CDxfText;
class CDxfTransform;
class CViewTransform;

using DxfEntityList = std::vector<std::unique_ptr<CDxfEntity, DxfEntityDelete>>;

// How many inserts deep a block is still drawn (the model space is depth 0).
inline constexpr int kMaxInsertDepth = 32;

class CFSDxfDrawer {
 public:
  CFSDxfDrawer();
  virtual ~CFSDxfDrawer();
  CFSDxfDrawer(const CFSDxfDrawer&) = delete;
  CFSDxfDrawer& operator=(const CFSDxfDrawer&) = delete;

  // Selects pen 0 and remembers the pen the context had; EndDrawing selects that one again.
  void BeginDrawing(CDC* dc);
  void EndDrawing(CDC* dc);
  // Forgets a sliced drawing under way (the map starts its background anew).
  void ResetResume();
  // Selects the pen of a colour number (256 and above: pen 0, black).
  void SelectColour(int colour, CDC* dc);

  // Draws the model space of `drawing`, giving way on every 25th entity when a message waits.
  // True when it stopped early and must be called again for the same drawing; another drawing
  // is not started (false, nothing drawn) while one is unfinished.
  bool DrawNextSlice(const CDxfFile& drawing, const CViewTransform& transform, CDC* dc);
  // Draws a whole entity list without stopping.
  void DrawAll(const DxfEntityList& list, CDC* dc, const CViewTransform& transform);

  const CDxfFile* CurrentDrawing() const { return m_currentDrawing; }
  int ResumeIndex() const { return m_resumeIndex; }
  // Sliced drawings find the entities a view meets through an index of the model space's entity
  // boxes, kept with the drawing (on by default; off asks every entity, as DrawAll does).
  void SetUseIndex(bool use) { m_useIndex = use; }

 private:
  struct Context;
  bool GiveWay();
  bool DrawEntities(const DxfEntityList& list, Context& c, const CDxfTransform* block, int& startIndex,
                    bool interruptible);
  bool DrawIndexed(const CDxfBlock& space, Context& c, int& startIndex);
  void DrawInBox(const CDxfEntity& entity, const Extents2D& box, Context& c, const CDxfTransform* block);
  void DrawEntity(const CDxfEntity& entity, Context& c, const CDxfTransform* block);
  void DrawInsert(const CDxfInsert& insert, Context& c, const CDxfTransform* block);
  void DrawPolyline(const CDxfPLine& line, Context& c, const CDxfTransform* block);
  void DrawPoint(const CDxfPoint& point, Context& c, const CDxfTransform* block);
  void DrawSingleLineText(const CDxfText& text, Context& c, const CDxfTransform* block);
  void DrawMultiLineText(const CDxfMText& text, Context& c, const CDxfTransform* block);
  void DrawArc(const CDxfArc& arc, Context& c, const CDxfTransform* block);
  void DrawCircle(const CDxfCircle& circle, Context& c, const CDxfTransform* block);
  // Puts down the pixels of the small entities collected since the last drawing of another kind.
  void FlushPixels(CDC* dc);

  int m_resumeIndex = 0;
  const CDxfFile* m_currentDrawing = nullptr;
  CPen* m_currentPen = nullptr;
  CPen* m_previousPen = nullptr;
  std::vector<std::unique_ptr<CPen>> m_pens;
  std::vector<CLocation> m_scratch;
  unsigned m_peekCounter = 0;
  bool m_useIndex = true;
  std::vector<std::uint32_t> m_candidates;
  // The small entities' pixels, in drawing order, set together before anything else is drawn.
  static constexpr std::size_t kPixelBatch = 16384;
  std::vector<POINT> m_pixels;
  std::vector<COLORREF> m_pixelColours;
};

// The nearer whole number; a tie goes down (2.5 gives 2, -2.5 gives -3).
int RoundToNearest(double x);

// The heaps of DXF vertex lists, arcs, inserts and polylines, made at start-up and freed at exit.
void CreateDxfHeaps();
void FreeDxfHeaps();
class CSharedHeap;
// The four heaps in the order above; null before CreateDxfHeaps and after FreeDxfHeaps.
CSharedHeap* DxfHeap(int index);
