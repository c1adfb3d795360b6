#pragma once
// Reads an ASCII or binary DXF file and turns it into calls of its virtual operations, one per
// table entry, entity, block boundary and header, each with a flat record (DxfRecords.h).
//
// The parser never throws out of Read: a file that ends early ends its section, counts and
// vertices beyond what the file holds are ignored, and any other failure makes Read return
// kDxfReadFailed. Entity operations and EndBlock that return non-zero fail the read.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/formats/dxf/DxfRecords.h"

class DXF {
 public:
  DXF();
  virtual ~DXF();
  DXF(const DXF&) = delete;
  DXF& operator=(const DXF&) = delete;

  // 0 when the file was read (also when it held no section), kDxfReadFailed when it cannot be
  // opened or a section fails.
  int Read(const CString& path);
  // Whether the last Read passed over groups that stood outside any section or entity (stray
  // groups, an ENDSEC that closed no section); what followed them was read.
  bool WasDamaged() const { return m_damaged; }

  // Exchanges x and y groups as they are read (10/20, 11/21, 12/22, 13/23, 41/42, 210/220).
  void SetSwap(bool on) { m_swap = on; }
  // Delivers every handle as 0.
  void SetNoHandles(bool on) { m_noHandles = on; }

 protected:
  virtual int OnBlocksSection(int /*before*/) { return 0; }
  virtual int AddLine(const DXF_ADD_LINE&) { return 0; }
  virtual int AddSolid(const DXF_ADD_SOLID&) { return 0; }
  virtual int Add3dFace(const DXF_ADD_3DFACE&) { return 0; }
  virtual int AddCircle(const DXF_ADD_CIRCLE&) { return 0; }
  virtual int AddEllipse(const DXF_ADD_ELLIPSE&) { return 0; }
  virtual int AddArc(const DXF_ADD_ARC&) { return 0; }
  virtual int AddPoint(const DXF_ADD_POINT&) { return 0; }
  virtual int AddLayer(const DXF_ADD_LAYER&) { return 0; }
  virtual int AddLineType(const DXF_ADD_LTYPE&) { return 0; }
  virtual int AddAppId(const DXF_ADD_APPID&) { return 0; }
  virtual int AddInsert(const DXF_ADD_INSERT&) { return 0; }
  virtual int BeginBlock(const DXF_ADD_BLOCK&) { return 0; }
  virtual int AddBlockRecord(const DXF_ADD_BLOCK_RECORD&) { return 0; }
  virtual int AddText(const DXF_ADD_TEXT&) { return 0; }
  virtual int AddMText(const DXF_ADD_MTEXT&) { return 0; }
  virtual int AddLeader(const DXF_ADD_LEADER&) { return 0; }
  virtual int AddStyle(const DXF_ADD_STYLE&) { return 0; }
  virtual int BeginPolyline(const DXF_ADD_POLYLINE&) { return 0; }
  virtual int AddLwPolyline(const DXF_ADD_LWPOLYLINE&) { return 0; }
  virtual int EndBlock() { return 0; }
  virtual int AddAttDef(const DXF_ADD_ATTDEF&) { return 0; }
  virtual int AddAttrib(const DXF_ADD_ATTRIB&) { return 0; }
  virtual int EndAttribs() { return 0; }
  virtual int EndPolyline() { return 0; }
  virtual int AddVertex(const DXF_ADD_VERTEX&) { return 0; }
  virtual int OnXDataApp(const CString& /*app*/) { return 0; }
  virtual int OnXDataAppEnd(const CString& /*app*/) { return 0; }
  virtual int OnXDataValue(int /*code*/, const CString& /*value*/) { return 0; }
  virtual int OnExtents(double, double, double, double) { return 0; }
  virtual int AddSpline(const DXF_ADD_SPLINE&) { return 0; }
  virtual int OnProgress(int /*percent*/) { return 0; }
  virtual int OnError(int error) = 0;
  virtual int OnWarning(int error) = 0;
  virtual int OnHeader(const DXF_ADD_HEADER&) { return 0; }
  virtual int OnComment(const CString&) { return 0; }
  virtual int OnHeaderEnd() { return 0; }
  virtual int OnUnknownHeaderVariable() { return 0; }
  virtual bool ContinueReading() { return true; }

 private:
  struct Impl;
  friend struct DxfParserAccess;
  bool m_swap = false;
  bool m_noHandles = false;
  bool m_damaged = false;
  std::unique_ptr<Impl> m_impl;
};
