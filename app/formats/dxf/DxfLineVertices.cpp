/*
 * Walks the entities in order, passing over null pointers; vertices appended before the line
 * refuses one stay in it.
 */
#include "app/formats/dxf/DxfLineVertices.h"

#include "app/formats/dxf/DxfModel.h"
#include "app/sitedata/records/PolyRecord.h"

bool AppendEntityVerticesToLine(const std::vector<const CDxf2dEntity*>& entities, CPolyRecord& line) {
  for (const CDxf2dEntity* entity : entities) {
    if (!entity) continue;
    for (int i = 0; i < entity->GetVertexCount(); ++i)
      if (!line.AppendPosition(entity->GetVertex(i))) return false;
  }
  return true;
}
