/*
 * Checks how survey records turn into drawing entities, from one converted location up to a whole
 * file written and read back. Point and line records are wrapped in export adapters and handed to
 * a CDxfExporter, and the drawing it fills goes through CDxfWriter and CDxfReader before its
 * entities are compared with expected numbers. The unit context and the output precision are
 * global state, so they are set before the conversions run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/formats/dxf/DxfModel.h"
#include "app/formats/dxf/DxfReader.h"
#include "app/formats/dxf/DxfRecordExport.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/values/Units.h"
#include "app/segments/ArcSegment.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/testing/TestSupport.h"

namespace {

// Makes itself the current unit context for as long as it lives. The destructor sets null and not
// the previous context, so two of these must not overlap; the loops below let one die at the end
// of each pass before the next is made.
class DistanceUnit : public CUnitContext {
 public:
  explicit DistanceUnit(int unit) : m_unit(unit) { SetCurrentUnitContext(this); }
  ~DistanceUnit() override { SetCurrentUnitContext(nullptr); }
  int GetDistanceUnit() const override { return m_unit; }

 private:
  int m_unit;
};

std::unique_ptr<CFSPointRecord> MakePoint(const char16_t* name, const char16_t* code, double x, double y, double z) {
  auto p = std::make_unique<CFSPointRecord>();
  p->SetPointName(name);
  p->SetName(code);
  p->SetPosition(x, y, z);
  return p;
}

TEST(DxfRecordExport, ExportLocationsInTheDocumentUnit) {
  struct Case {
    int unit;
    CLocation in, out;
  };
  const double ift = 3.280839895013123, usft = 3.280833333333333;
  // In unit 1 an unset elevation gives plain -999, not -999 times the factor. In the last row x is
  // null, so y stays 5 although the unit is 2, and the elevation 7 becomes -999.
  const Case cases[] = {
      {0, CLocation(1, 2, 3), CLocation(1, 2, 3)},
      {0, CLocation(1, 2), CLocation(1, 2, -999)},
      {1, CLocation(1, 2, 3), CLocation(ift, 2 * ift, 3 * ift)},
      {1, CLocation(1, 2), CLocation(ift, 2 * ift, -999)},
      {2, CLocation(10, -20, 0), CLocation(10 * usft, -20 * usft, 0)},
      {2, CLocation(kNullValue, 5, 7), CLocation(kNullValue, 5, -999)},  // nothing converted
  };
  for (const Case& t : cases) {
    DistanceUnit unit(t.unit);
    const CLocation out = ToExportLocation(t.in);
    EXPECT_DOUBLE_EQ(out.x, t.out.x);
    EXPECT_DOUBLE_EQ(out.y, t.out.y);
    EXPECT_DOUBLE_EQ(out.z, t.out.z);
  }
  // Each factor is 0.3048 times the length factor used above for that unit: 0.3048 * 1, 0.3048 *
  // ift = 1.0 and 0.3048 * usft = 0.999998.
  const double factors[] = {0.3048, 1.0, 0.999998};
  for (int u = 0; u < 3; ++u) {
    DistanceUnit unit(u);
    EXPECT_EQ(DxfExportUnitFactor(), factors[u]);
  }
}

TEST(DxfRecordExport, PointsAndLinesOfTheJobRoundTrip) {
  DistanceUnit feet(1);
  gAllSites.Output.DxfOutputPrecision = 3;
  auto a = MakePoint(u"1", u"KERB", 0, 0, 10);
  auto b = MakePoint(u"2", u"", 30, 0, 11);
  auto c = MakePoint(u"3", u"TREE", 30, 30, kNullValue);
  CPolyRecord line;
  // The line is given bare pointers. The records stay owned by a, b and c, which are declared
  // before it and so outlive it.
  line.AppendPointRecord(a.get());
  line.AppendPointRecord(b.get());
  // An arc of the line is exported by its end points.
  line.AppendSegment(nullptr, true, std::make_unique<CArcSegment>(b.get(), c.get(), CLocation(30, 15), true, 0, 0));

  CDxfFile drawing;
  {
    CDxfExporter exporter(DxfExportUnitFactor(), DxfExportPrecision());
    exporter.SetTarget(&drawing, nullptr);
    for (const auto* p : {a.get(), b.get(), c.get()}) {
      ASSERT_TRUE(exporter.AddPoint(CDxfPointRecordExport(*p), CString(u"Survey-Data")));
    }
    ASSERT_TRUE(exporter.AddLine(CDxfLineRecordExport(line), CString(u"Survey")));
  }
  const std::filesystem::path path = marvek::testing::TempDir() / "job-Measure.dxf";
  {
    CDxfWriter writer(CString(path.string()), drawing, false);
    ASSERT_EQ(writer.Save(), 0);
  }
  CDxfFile back;
  CDxfReader reader(false);
  ASSERT_EQ(reader.Read(back, CString(path.string())), 0);
  const auto& entities = back.ModelSpace().m_entities;
  ASSERT_EQ(entities.size(), 4u);

  const double f = 3.280839895013123;
  struct Expected {
    const char* name;
    const char* code;
    double x, y, z;
    const char* elevation;
  };
  // The elevation text is the converted height to three decimals, 10 * 3.28084 = 32.808, while an
  // unset one stays -999 unscaled, both as z and as text.
  const Expected points[] = {
      {"1", "KERB", 0, 0, 10 * f, "32.808"},
      {"2", "", 30 * f, 0, 11 * f, "36.089"},
      {"3", "TREE", 30 * f, 30 * f, -999, "-999.000"},
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(entities[i]->GetType(), kDxfInsert);
    const auto& insert = static_cast<const CDxfInsert&>(*entities[i]);
    EXPECT_NEAR(insert.m_transform.m_x, points[i].x, 1e-9);
    EXPECT_NEAR(insert.m_transform.m_y, points[i].y, 1e-9);
    EXPECT_NEAR(insert.m_transform.m_z, points[i].z, 1e-9);
    ASSERT_EQ(insert.m_attribs.size(), 3u);
    EXPECT_EQ(insert.m_attribs[0]->m_text.ToUtf8(), points[i].name);
    EXPECT_EQ(insert.m_attribs[1]->m_text.ToUtf8(), points[i].code);
    EXPECT_EQ(insert.m_attribs[2]->m_text.ToUtf8(), points[i].elevation);
    EXPECT_EQ(insert.GetLayer()->m_name.ToUtf8(), "Survey-Data");
  }
  ASSERT_EQ(entities[3]->GetType(), kDxfPolyline);
  const auto& polyline = static_cast<const CDxfPLine&>(*entities[3]);
  EXPECT_EQ(polyline.GetLayer()->m_name.ToUtf8(), "Survey");
  // Point 2 ends the straight stretch and starts the arc, yet it gives a single vertex.
  ASSERT_EQ(polyline.GetVertexCount(), 3);
  EXPECT_NEAR(polyline.GetRawVertex(1).x, 30 * f, 1e-9);
  EXPECT_NEAR(polyline.GetRawVertex(2).y, 30 * f, 1e-9);
  EXPECT_EQ(polyline.GetRawVertex(2).z, -999);
  EXPECT_NEAR(polyline.GetRawVertex(0).z, 10 * f, 1e-9);
}

TEST(DxfRecordExport, EmptyLineGivesNoVertices) {
  CPolyRecord empty;
  CDxfLineRecordExport exported(empty);
  EXPECT_EQ(exported.GetExportVertexCount(), 0);
  // Index 0 is already past the end here; the call must still return a location, with the unset
  // elevation.
  EXPECT_EQ(exported.GetExportVertex(0).z, -999);
}

}  // namespace
