#pragma once
// The drawing files of the site readers over the DXF model: reading with CDxfReader, and the
// point blocks (inserts of the block "POINT" with the attributes "POINT_NUMBER" and
// "DESCRIPTION") taken out of a drawing's model space. The application installs one with
// marvek::SetDrawingFiles at start.

#include "app/sitedata/document/DrawingFiles.h"

class CDxfEntity;
class CPolyRecord;

namespace marvek {

class DxfDrawingFiles : public DrawingFiles {
 public:
  int Read(const CString& path, bool isXNorthing, CDxfFile*& drawing, bool& damaged) override;
  void Delete(CDxfFile* drawing) override;
  void TakePointBlocks(CDxfFile& drawing, std::vector<DrawingPointBlock>& blocks) override;
  void GetEntities(const CDxfFile& drawing, int kind, CDrawingEntityArray& out) override;
  int GetEntityKind(const CDxfEntity& entity) override;
  CString GetEntityName(const CDxfEntity& entity) override;
  bool EntityMeetsBox(const CDxfEntity& entity, const Extents2D& box) override;
  bool HitEntity(const CDxfEntity& entity, const CLocation& position, double tolerance, CLocation& hit) override;
  bool GetEntityVertices(const CDxfEntity& entity, std::vector<CLocation>& vertices) override;
  bool FindArcAt(const CDxfEntity& entity, const CLocation& position, double tolerance, CDxfArc& arc) override;
  void SetLayerVisible(CDxfFile& drawing, const CString& layer, bool visible) override;
};

// The point block that an entity is, when it is one with a non-empty name.
bool ReadPointBlock(const CDxfEntity& entity, DrawingPointBlock& block);

}  // namespace marvek

// Appends the vertices of each 2-D entity (its vertex list: polylines), in world coordinates and
// in order, to the line (with a grade line between elevations); false when an append failed.
bool AppendEntityVerticesToLine(const CDrawingEntityArray& entities, CPolyRecord& line);
