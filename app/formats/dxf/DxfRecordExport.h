#pragma once
// The site's records as the DXF exporter sees them: a point record as an exported point (name,
// code, location in the document's distance unit) and a line record as an exported polyline
// (its vertices in order, arcs reduced to their end points).

#include <vector>

#include "app/formats/dxf/DxfWriter.h"

class CPointRecord;
class CPolyRecord;

// `location` (metres) in the current document's distance unit (international or US survey feet
// when the site uses them). When x and y are valid, x, y and a set z are converted; then, when
// x, y or z is not valid, z becomes -999.
CLocation ToExportLocation(const CLocation& location);

// The exporter's unit factor for the current document's distance unit: 0.3048 for metres, 1 for
// international feet, 0.999998 for US survey feet.
double DxfExportUnitFactor();
// Decimals of the exported elevations: the installation setting "DxfOutputPrecision".
int DxfExportPrecision();

class CDxfPointRecordExport : public CDxfExportPoint {
 public:
  // Reads the point when asked; the point must outlive this object.
  explicit CDxfPointRecordExport(const CPointRecord& point) : m_point(point) {}
  CString GetPointName() const override;
  // The point's code: its record name.
  CString GetCode() const override;
  CLocation GetExportLocation() const override;

 private:
  const CPointRecord& m_point;
};

class CDxfLineRecordExport : public CDxfExportLine {
 public:
  // Reads the line's vertices now.
  explicit CDxfLineRecordExport(const CPolyRecord& line);
  int GetExportVertexCount() const override { return static_cast<int>(m_vertices.size()); }
  CLocation GetExportVertex(int index) const override;

 private:
  std::vector<CLocation> m_vertices;
};
