// A tap of the select-line mode over a job of 10,000 survey lines and a design drawing of 50,000
// polylines: the design lines within 24 pixels, the job lines near the tap and the nearest-vertex
// decision between them. The tap hits one polyline and one job line, so no list opens. Goal: under
// 50 ms per tap (release build).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/fieldwork/SelectModes.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/formats/dxf/DxfModel.h"
#include "app/formats/dxf/SiteDrawingFiles.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/modes/map/GlobalMap.h"
#include "app/view/ViewTransform.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/DrawingFiles.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PolyRecord.h"

namespace {

namespace fs = std::filesystem;

constexpr int kJobLines = 10000;      // 100 x 100, 10 m apart
constexpr int kDesignLines = 50000;   // 250 x 200, 4 m apart

class Services : public marvek::DocumentServices {
 public:
  explicit Services(const fs::path& root) : m_root(root.u16string().c_str()), m_previous(marvek::SetDocumentServices(this)) {}
  ~Services() override { marvek::SetDocumentServices(m_previous); }
  CString GetDataRootFolder() override { return m_root; }
  bool GetMapViewRect(Extents2D& box, int) override {
    box.Set(2000.0, -1000.0, -1000.0, 2000.0);
    return true;
  }

 private:
  CString m_root;
  marvek::DocumentServices* m_previous;
};

struct Site {
  Site() : folder(fs::temp_directory_path() / "bench-select-line"), services(folder) {
    fs::create_directories(folder);
    document.CreateJob(CString((folder / "internal.fsj").u16string().c_str()));
    gSite.Display.DrawForeground = gSite.Display.DrawSurveyData = true;
    before = marvek::SetDrawingFiles(&files);
    std::int32_t layer = -1;
    document.FindOrAddLayer(CString(u"Survey"), layer, true);
    for (int i = 0; i < kJobLines; ++i) {
      const double x = 10.0 * (i % 100), y = 10.0 * (i / 100);
      CPolyRecord* line = document.NewLine(kLinesSurvey);
      CString name;
      name.Format(u"L%d", i);
      line->SetName(name);
      for (int v = 0; v < 2; ++v) {
        CString point;
        point.Format(u"L%d_%d", i, v);
        AppendPointToLine(document.AddPoint(layer, CLocation(x + 6.0 * v, y, 10.0), point, CString()), line, document);
      }
    }
    auto* drawing = new CDxfFile;
    document.GetDesignDrawings().Add(drawing);
    CDxfLayer* design = drawing->FindOrAddLayer(CString(u"DESIGN"));
    for (int i = 0; i < kDesignLines; ++i) {
      const double x = 4.0 * (i % 250), y = 4.0 * (i / 250) + 2.0;
      auto polyline = std::make_unique<CDxfPLine>();
      polyline->SetVertices({CLocation(x, y), CLocation(x + 3.0, y)});
      polyline->SetLayer(design);
      drawing->ModelSpace().AddEntity(std::move(polyline));
    }
    CViewTransform& view = GetGlobalMap().GetViewConverter(kPlanView);
    view.SetWindow(480.0, 540.0, 480.0, 540.0, false, RECT{0, 0, 300, 300});
  }
  ~Site() {
    CFSSiteData::DeleteDrawings(document.GetDesignDrawings());
    marvek::SetDrawingFiles(before);
    document.DeleteContents();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  fs::path folder;
  Services services;
  CFSDocument document;
  marvek::DxfDrawingFiles files;
  marvek::DrawingFiles* before = nullptr;
};

void BM_SelectLineAt(benchmark::State& state) {
  Site site;
  CFSSelectLineMode mode;
  mode.Create();
  // Between job line L5050 (500..506, 500) and the design polyline at (500..503, 502).
  const CLocation tap(501.0, 500.8);
  for (auto _ : state) {
    mode.SelectLineAt(tap);
    benchmark::DoNotOptimize(mode.GetCurrentLine());
  }
  mode.Exit();
}
BENCHMARK(BM_SelectLineAt)->Unit(benchmark::kMillisecond);

}  // namespace
