#include "app/formats/dxf/SiteDrawingFiles.h"

#include <memory>
#include <vector>

#include "app/formats/dxf/DxfModel.h"
#include "app/formats/dxf/DxfReader.h"

namespace marvek {

int DxfDrawingFiles::Read(const CString& path, bool isXNorthing, CDxfFile*& drawing, bool& damaged) {
  drawing = nullptr;
  auto file = std::make_unique<CDxfFile>();
  CDxfReader reader(isXNorthing);
  const int result = reader.Read(*file, path);
  damaged = result == 0 && reader.WasDamaged();
  if (result == 0) drawing = file.release();
  return result;
}

void DxfDrawingFiles::Delete(CDxfFile* drawing) { delete drawing; }

bool ReadPointBlock(const CDxfEntity& entity, DrawingPointBlock& block) {
  if (entity.GetType() != kDxfInsert) return false;
  const auto& insert = static_cast<const CDxfInsert&>(entity);
  if (!insert.m_block || insert.m_block->m_name.CompareNoCase(u"POINT") != 0) return false;
  block = DrawingPointBlock();
  for (const auto& attrib : insert.m_attribs) {
    if (attrib->m_tag.CompareNoCase(u"POINT_NUMBER") == 0) block.name = attrib->m_text;
    if (attrib->m_tag.CompareNoCase(u"DESCRIPTION") == 0) block.description = attrib->m_text;
  }
  if (block.name.IsEmpty()) return false;
  if (const CDxfLayer* layer = insert.GetLayer()) block.layer = layer->m_name;
  block.position = CLocation(insert.m_transform.m_x, insert.m_transform.m_y, insert.m_transform.m_z);
  return true;
}

void DxfDrawingFiles::TakePointBlocks(CDxfFile& drawing, std::vector<DrawingPointBlock>& blocks) {
  auto& entities = drawing.ModelSpace().m_entities;
  std::vector<bool> taken(entities.size(), false);
  for (std::size_t i = entities.size(); i-- > 0;) {
    DrawingPointBlock block;
    if (!ReadPointBlock(*entities[i], block)) continue;
    blocks.push_back(block);
    taken[i] = true;
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entities.size(); ++i)
    if (!taken[i]) entities[kept++] = std::move(entities[i]);
  entities.resize(kept);
}

}  // namespace marvek
