#pragma once
// The drawing files of the site readers over the DXF model: reading with CDxfReader, and the
// point blocks (inserts of the block "POINT" with the attributes "POINT_NUMBER" and
// "DESCRIPTION") taken out of a drawing's model space. The application installs one with
// marvek::SetDrawingFiles at start.

#include "app/sitedata/document/DrawingFiles.h"

class CDxfEntity;

namespace marvek {

class DxfDrawingFiles : public DrawingFiles {
 public:
  int Read(const CString& path, bool isXNorthing, CDxfFile*& drawing, bool& damaged) override;
  void Delete(CDxfFile* drawing) override;
  void TakePointBlocks(CDxfFile& drawing, std::vector<DrawingPointBlock>& blocks) override;
};

// The point block that an entity is, when it is one with a non-empty name.
bool ReadPointBlock(const CDxfEntity& entity, DrawingPointBlock& block);

}  // namespace marvek
