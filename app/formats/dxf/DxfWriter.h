#pragma once
// Writing ASCII DXF: the engine DXFSave owns the file layout and the formatting of every group;
// CDxfWriter writes one CDxfFile through it; CDxfExporter builds export drawings of points and
// lines.
//
// Every line ends with CR LF; a group is its code right-aligned in four columns and its value.
// Control characters of a value (line ends above all) are written in caret notation ("^J").
// Write, flush and close failures are detected: Save then reports kDxfWriteFailed. The drawing is
// written beside its path and replaces an existing file atomically when it is whole and on the
// disk: a failed or abandoned save (also a DXFSave destroyed before Save) leaves the old file.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/formats/dxf/DxfRecords.h"
#include "app/foundation/values/Location.h"

class BufferedFile;
class CDxfFile;
class CDxfEntity;
class CDxfBlock;
class CDxfInsert;
class CDxfVertexList;

// Results of DXFSave::Save besides 0 and a subclass operation's own non-zero result.
inline constexpr int kDxfNotOpened = 1;
inline constexpr int kDxfWriteFailed = 2;
inline constexpr int kDxfEntityWithoutLayer = 3;

class DXFSave {
 public:
  explicit DXFSave(const CString& path);
  virtual ~DXFSave();
  DXFSave(const DXFSave&) = delete;
  DXFSave& operator=(const DXFSave&) = delete;

  // Writes the whole file and closes it.
  int Save();
  void SetSwap(bool on) { m_swap = on; }

  void WriteString(int code, const CString& text);
  void WriteInt(int code, int value);
  void WriteDouble(int code, double value);
  void WriteHeaderString(const CString& variable, const CString& text);

  void WriteLayer(const DXF_ADD_LAYER& r);
  void WritePoint(const DXF_ADD_POINT& r);
  void Write3dFace(const DXF_ADD_3DFACE& r);
  void BeginPolyline(const DXF_ADD_POLYLINE& r);
  void WriteVertex(const DXF_ADD_VERTEX& r);
  void EndPolyline();
  void WriteInsert(const DXF_ADD_INSERT& r);
  void EndAttribs();
  void BeginBlock(const DXF_ADD_BLOCK& r);
  void EndBlock();
  void WriteAttDef(const DXF_ADD_ATTDEF& r);
  void WriteAttrib(const DXF_ADD_ATTRIB& r);

  // The text of a double as the files carry it (see the .cpp); the second form writes it to
  // `out` (kMaxDoubleText bytes) and answers its length.
  static constexpr std::size_t kMaxDoubleText = 32;
  static std::string FormatDouble(double value);
  static std::size_t FormatDouble(double value, char* out);

 protected:
  virtual int WriteHeaderVariables() { return 0; }
  virtual int GetLayerCount() = 0;
  virtual int WriteLayers() = 0;
  virtual int GetLineTypeCount() { return 0; }
  virtual int WriteLineTypes() { return 0; }
  virtual int GetAppIdCount() { return 0; }
  virtual int WriteAppIds() { return 0; }
  virtual int WriteBlocks() { return 0; }
  virtual int WriteEntities() = 0;

 private:
  static constexpr std::size_t kFlushAt = 60000;  // bytes gathered before they are written
  void WriteRaw(const char* text);
  void FlushIfFull();
  void WritePair(int code, double x, double y);
  void WritePoint3(int base, const DXF_POINT& p);
  void WriteAttribute(const DXF_ADD_ATTDEF& r, bool definition);
  int SaveSections();

  std::unique_ptr<BufferedFile> m_file;
  bool m_opened = false;
  bool m_writeFailed = false;
  bool m_swap = false;
  CString m_polylineLayer;
  double m_startWidth = 0.0, m_endWidth = 0.0;
  std::string m_out;
};

class CDxfWriter : public DXFSave {
 public:
  // `codePage`: the program's code page, named in the header unless it is 1252.
  CDxfWriter(const CString& path, const CDxfFile& drawing, bool swap, unsigned codePage = 1252);
  ~CDxfWriter() override;

  // Entities made while the file is written, ahead of the model space's: the stream is called
  // once, in the ENTITIES section, and hands each entity to WriteStreamedEntity as it makes it
  // (an exporter streaming to this writer), so they need never be held together. The layers and
  // blocks they name must be in the drawing already. A non-zero result ends the save as a
  // subclass operation's does.
  using EntityStream = std::function<int(CDxfWriter&)>;
  void SetEntityStream(EntityStream stream) { m_stream = std::move(stream); }
  // 0, or kDxfEntityWithoutLayer (nothing written) for an entity without a layer.
  int WriteStreamedEntity(const CDxfEntity& entity) { return WriteEntity(entity); }

 protected:
  int WriteHeaderVariables() override;
  int GetLayerCount() override;
  int WriteLayers() override;
  int WriteBlocks() override;
  int WriteEntities() override;

 private:
  int WriteEntity(const CDxfEntity& entity);
  const CDxfFile& m_drawing;
  unsigned m_codePage;
  EntityStream m_stream;
  DXF_ADD_INSERT m_insertRecord;
  DXF_ADD_ATTRIB m_attribRecord;  // an attribute's: its prompt stays empty
};

// What the exporter needs of a point record: its name, its code (the record's name) and its
// location already converted for export (document unit; z = -999 when x, y or z is unset).
class CDxfExportPoint {
 public:
  virtual ~CDxfExportPoint() = default;
  virtual CString GetPointName() const = 0;
  virtual CString GetCode() const = 0;
  virtual CLocation GetExportLocation() const = 0;
};

// What the exporter needs of a line record: its vertices in order (segment starts, then the last
// segment's end), converted for export.
class CDxfExportLine {
 public:
  virtual ~CDxfExportLine() = default;
  virtual int GetExportVertexCount() const = 0;
  virtual CLocation GetExportVertex(int index) const = 0;
};

class CDxfExporter {
 public:
  // `unitFactor`: 0.3048 for metres, 1 for international feet, 0.999998 for US survey feet;
  // `precision`: decimals of the elevation attribute ("DxfOutputPrecision").
  CDxfExporter(double unitFactor, int precision);
  ~CDxfExporter();

  bool SetTarget(CDxfFile* drawing, void* owner);
  // What AddPoint and AddLine do with what they make, the target's entities by default. With
  // PlanOnly they make only the layers and the point block the entities need, in the order
  // adding them makes them; with StreamTo (after a planning pass over the same points and lines)
  // each entity is written through the writer as it is made, and the target keeps nothing of
  // it, so an export of any size takes no more memory than one of a few points.
  void PlanOnly() { m_mode = kPlan; }
  void StreamTo(CDxfWriter* writer) {
    m_mode = kStream;
    m_writer = writer;
  }
  // False, adding nothing, when the layer name is empty or no target is set, or when the
  // streamed entity was refused.
  bool AddPoint(const CDxfExportPoint& point, const CString& layer);
  bool AddLine(const CDxfExportLine& line, const CString& layer);
  bool SetLayerColour(const CString& layer, int colour);
  void* GetOwner() const { return m_owner; }

 private:
  enum Mode { kBuild, kPlan, kStream };
  CDxfBlock* PointBlock(const CString& layer);
  bool Take(std::unique_ptr<CDxfEntity> entity);
  Mode m_mode = kBuild;
  CDxfWriter* m_writer = nullptr;
  std::unique_ptr<CDxfInsert> m_streamed;  // the point insert a streaming exporter wrote last
  CDxfFile* m_drawing = nullptr;
  CDxfBlock* m_pointBlock = nullptr;  // the target's "POINT" block once found or made
  void* m_owner = nullptr;
  double m_unitFactor;
  int m_precision;
  std::unique_ptr<CDxfVertexList> m_vertices;
};
