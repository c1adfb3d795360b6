// A tap on the map choosing a line in the point creation, which the operator waits for at each
// tap: a site of 1,000 survey lines of 20 segments (20,000 segments) and a design drawing of 2,000
// polylines, the tap between lines of both. Goal: under 50 ms a tap (release build) at five times
// the lines; the time grows with the number of lines (each tap looks at every line's extents).
// The site's lines are stored through the work order's job file, which makes the set-up slow.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include <unistd.h>

#include "app/compute/creation/LineModes.h"
#include "app/formats/dxf/DxfModel.h"
#include "app/formats/dxf/SiteDrawingFiles.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/Extents2D.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/document/tests/RecordingDocumentServices.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/core/files/Paths.h"

namespace {

constexpr int kLines = 1000, kSegments = 20, kDesignLines = 2000;

class MapServices : public marvek::testing::RecordingDocumentServices {
 public:
  using RecordingDocumentServices::RecordingDocumentServices;
  bool GetMapViewRect(Extents2D& box, int) override {
    box.Set(6000.0, -100.0, -100.0, 6000.0);
    return true;
  }
};

struct Site {
  Site() {
    root = std::filesystem::temp_directory_path() / ("marvek-bench-" + std::to_string(getpid()) + "-pick-line");
    std::filesystem::create_directories(root / "North" / "Designs" / "Pad");
    std::filesystem::create_directories(root / "North" / "Work Orders" / "Day1");
    std::ofstream(root / "North" / "Site.ini") << "[Units]\r\n";
    services = std::make_unique<MapServices>(marvek::PathToCString(root) + u"/");
    previousFiles = marvek::SetDrawingFiles(&files);
    document = std::make_unique<CFSDocument>();
    document->OpenSite(CString(u"North"), CString(u"Pad"), CString(), CString(u"Day1"), false);
    int32_t layer = -1;
    document->GetSurveyLayerId(true, layer);
    // Lines 1 m apart running east, each of 20 segments of 5 m.
    for (int i = 0; i < kLines; ++i) {
      CPolyRecord* line = document->NewLine(kLinesSurvey);
      for (int k = 0; k <= kSegments; ++k) {
        const CString name = CString(u"P") + CString(std::to_string(i * (kSegments + 1) + k + 1).c_str());
        AppendPointToLine(document->AddPoint(layer, CLocation(k * 5.0, i * 1.0, 10.0), name, CString()), line,
                          *document);
      }
    }
    auto* drawing = new CDxfFile;
    for (int i = 0; i < kDesignLines; ++i) {
      auto polyline = std::make_unique<CDxfPLine>();
      polyline->SetVertices(std::vector<CLocation>{{0.0, i * 2.5 + 0.5}, {50.0, i * 2.5 + 0.5}, {100.0, i * 2.5 + 0.7}});
      polyline->SetLayer(drawing->FindOrAddLayer(CString(u"DESIGN")));
      drawing->ModelSpace().AddEntity(std::move(polyline));
    }
    document->GetDesignDrawings().Add(drawing);
    gSite.Display.DrawForeground = true;
  }
  ~Site() {
    CFSSiteData::DeleteDrawings(document->GetDesignDrawings());
    document->DeleteContents();
    marvek::SetDrawingFiles(previousFiles);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }

  std::filesystem::path root;
  marvek::DxfDrawingFiles files;
  marvek::DrawingFiles* previousFiles = nullptr;
  std::unique_ptr<MapServices> services;
  std::unique_ptr<CFSDocument> document;
};

Site& TheSite() {
  static Site site;
  return site;
}

void PickLineAtTap(benchmark::State& state) {
  TheSite();
  marvek::compute::CFSEndPointsLineArcMode mode;
  mode.SetSelectionScope(static_cast<int>(state.range(0)));
  int row = 0;
  for (auto _ : state) {
    const CLocation tap(22.0, 1000.0 + (row++ % 1000) * 1.0 + 0.3);
    benchmark::DoNotOptimize(mode.PickLineAtTap(tap));
    state.PauseTiming();
    mode.ResetSelection();
    state.ResumeTiming();
  }
}
BENCHMARK(PickLineAtTap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
