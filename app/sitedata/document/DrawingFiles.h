#pragma once
// What the site readers need of the drawing format: reading a drawing file, deleting a drawing
// and taking the point blocks out of one; and what the document's drawing queries need of the
// entities of the design drawings (kinds, names, extents, hit tests, vertices, layer
// visibility). The exchange formats implement it over their DXF
// model (app/formats/dxf/SiteDrawingFiles.h) and the application installs that at start; tests
// install a double. Until one is installed, no drawing can be read.

#include <vector>

#include "app/foundation/values/Location.h"
#include "platform/core/CString.h"
#include "platform/core/Collections.h"

class CDxfArc;
class CDxfEntity;
class CDxfFile;
class Extents2D;

// Entity kinds of the drawing queries.
enum : int {
  kDrawingPolyline = 2,
  kDrawingArc = 6,
  kDrawingCircle = 7,
};

using CDrawingEntityArray = CArray<CDxfEntity*, CDxfEntity*>;

// What a hit on a drawing entity found: the entity, its kind and the hit point (drawing units).
struct DrawingPick {
  CDxfEntity* entity = nullptr;
  int kind = 0;
  CLocation hit;
};

namespace marvek {

// One point block of a drawing: an insert of the block "POINT" with a non-empty name.
struct DrawingPointBlock {
  CString name;         // the attribute "POINT_NUMBER"
  CString description;  // the attribute "DESCRIPTION"
  CString layer;        // the insert's layer name
  CLocation position;   // the insert point, in the drawing's units
};

class DrawingFiles {
 public:
  virtual ~DrawingFiles();
  // Reads a drawing; 0 with the new drawing (owned by the caller), or the reader's non-zero
  // result (30038 for a missing file) with `drawing` null. `damaged` tells whether parts of the
  // file that was read had to be passed over.
  virtual int Read(const CString& path, bool isXNorthing, CDxfFile*& drawing, bool& damaged) = 0;
  virtual void Delete(CDxfFile* drawing) = 0;
  // Removes every point block from the model space, walking it from its last entity to its
  // first, and returns them in that order.
  virtual void TakePointBlocks(CDxfFile& drawing, std::vector<DrawingPointBlock>& blocks) = 0;

  // ---- entities (drawing units) ----
  // Appends the model-space entities of a kind (0: every kind) in drawing order.
  virtual void GetEntities(const CDxfFile& drawing, int kind, CDrawingEntityArray& out) = 0;
  virtual int GetEntityKind(const CDxfEntity& entity) = 0;
  // A polyline's name, an arc's or circle's name text; empty for the other kinds.
  virtual CString GetEntityName(const CDxfEntity& entity) = 0;
  // True when the entity's extents meet the box.
  virtual bool EntityMeetsBox(const CDxfEntity& entity, const Extents2D& box) = 0;
  // True when the position lies within `tolerance` of a polyline, arc or circle; `hit` is the
  // nearest point of the entity to it.
  virtual bool HitEntity(const CDxfEntity& entity, const CLocation& position, double tolerance, CLocation& hit) = 0;
  // A polyline's vertices as they are, an arc's through a temporary polyline; false for the
  // other kinds.
  virtual bool GetEntityVertices(const CDxfEntity& entity, std::vector<CLocation>& vertices) = 0;
  // The arc that the position hits within `tolerance`: the entity itself when it is an arc, else
  // the polyline's first arc segment hit (drawing units); false for no hit and other kinds.
  virtual bool FindArcAt(const CDxfEntity& entity, const CLocation& position, double tolerance, CDxfArc& arc) = 0;
  // Sets the hidden flag of every layer of exactly that name (case counts).
  virtual void SetLayerVisible(CDxfFile& drawing, const CString& layer, bool visible) = 0;
};

// The one in use; never null.
DrawingFiles& GetDrawingFiles();
// Installs one (not owned); null restores the default that reads nothing. Returns the previous.
DrawingFiles* SetDrawingFiles(DrawingFiles* files);

}  // namespace marvek

// Loads a drawing with the loading status shown; a drawing that cannot be read is reported to
// the operator with its path and gives null. A damaged drawing is loaded, with a warning.
CDxfFile* LoadDrawingFile(const CString& path);
