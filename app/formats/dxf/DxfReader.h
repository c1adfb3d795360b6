#pragma once
// Reads a DXF file into a CDxfFile: blocks, layers, text styles, linear entities as polylines,
// circles as full arcs, arcs, ellipses, points, triangular faces, texts, multi-line texts,
// inserts and their attributes. Everything else is dropped.
#include <memory>

#include "app/formats/dxf/DxfParser.h"

class CDxfFile;
class CDxfBlock;
class CDxfPLine;
class CDxfInsert;

class CDxfReader : public DXF {
 public:
  // `swap`: the site's files give the northing first.
  explicit CDxfReader(bool swap);
  ~CDxfReader() override;

  // 0, or kDxfReadFailed when the file is missing or cannot be read; the target then holds what
  // was read before the failure and callers discard it. After 0, WasDamaged tells whether stray
  // groups were passed over (the drawing is whole but for them, and worth a warning).
  int Read(CDxfFile& target, const CString& path);

 protected:
  int AddLine(const DXF_ADD_LINE&) override;
  int AddSolid(const DXF_ADD_SOLID&) override;
  int Add3dFace(const DXF_ADD_3DFACE&) override;
  int AddCircle(const DXF_ADD_CIRCLE&) override;
  int AddEllipse(const DXF_ADD_ELLIPSE&) override;
  int AddArc(const DXF_ADD_ARC&) override;
  int AddPoint(const DXF_ADD_POINT&) override;
  int AddLayer(const DXF_ADD_LAYER&) override;
  int AddInsert(const DXF_ADD_INSERT&) override;
  int BeginBlock(const DXF_ADD_BLOCK&) override;
  int AddBlockRecord(const DXF_ADD_BLOCK_RECORD&) override;
  int AddText(const DXF_ADD_TEXT&) override;
  int AddMText(const DXF_ADD_MTEXT&) override;
  int AddLeader(const DXF_ADD_LEADER&) override;
  int AddStyle(const DXF_ADD_STYLE&) override;
  int BeginPolyline(const DXF_ADD_POLYLINE&) override;
  int AddLwPolyline(const DXF_ADD_LWPOLYLINE&) override;
  int EndBlock() override;
  int AddAttrib(const DXF_ADD_ATTRIB&) override;
  int EndAttribs() override;
  int EndPolyline() override;
  int AddVertex(const DXF_ADD_VERTEX&) override;
  int OnError(int) override { return 0; }
  int OnWarning(int) override { return 0; }

 private:
  struct State;
  std::unique_ptr<State> m_state;
};
