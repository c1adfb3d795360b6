/*
 * Presents site records to the exporter in the document's distance unit instead of metres. A point
 * is read and converted at each call, while a line converts all its vertices in the constructor,
 * so a later change of unit affects only points.
 */
#include "app/formats/dxf/DxfRecordExport.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/values/Units.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/PolyRecord.h"

namespace {

// Distance units of the unit context.
constexpr int kInternationalFeet = 1;
constexpr int kUsSurveyFeet = 2;

// Units per metre: 10 m become 32.80839895 international feet.
double MetresToDocumentUnit() {
  switch (GetCurrentUnitContext().GetDistanceUnit()) {
    case kInternationalFeet: return 3.280839895013123;
    case kUsSurveyFeet: return 3.280833333333333;
    default: return 1.0;
  }
}

}  // namespace

CLocation ToExportLocation(const CLocation& location) {
  CLocation out = location;
  if (out.IsValid()) {
    const double f = MetresToDocumentUnit();
    out.x *= f;
    out.y *= f;
    if (!IsNullValue(out.z)) out.z *= f;
  }
  // Comes after the scaling, so that the marker -999 is never multiplied.
  if (!out.IsValid3D()) out.z = -999.0;
  return out;
}

double DxfExportUnitFactor() {
  switch (GetCurrentUnitContext().GetDistanceUnit()) {
    case kInternationalFeet: return 1.0;
    case kUsSurveyFeet: return 0.999998;
    default: return 0.3048;
  }
}

int DxfExportPrecision() { return gAllSites.Output.DxfOutputPrecision; }

CString CDxfPointRecordExport::GetPointName() const { return CString(m_point.GetPointName()); }

CString CDxfPointRecordExport::GetCode() const { return CString(m_point.GetName()); }

CLocation CDxfPointRecordExport::GetExportLocation() const { return ToExportLocation(m_point.GetPosition()); }

CDxfLineRecordExport::CDxfLineRecordExport(const CPolyRecord& line) {
  CLocation vertex;
  // The loop has no step of its own: GetNextVertex moves i on and ends it by answering false.
  for (int i = 0; line.GetNextVertex(i, vertex);) m_vertices.push_back(ToExportLocation(vertex));
}

CLocation CDxfLineRecordExport::GetExportVertex(int index) const {
  if (index < 0 || index >= GetExportVertexCount()) return CLocation(0.0, 0.0, -999.0);
  return m_vertices[static_cast<size_t>(index)];
}
