// A redraw of a large design drawing into the map's memory bitmap: 100,000 entities (polylines
// with and without bulges, lines, arcs, texts, inserts of a small block) over 10 km, drawn in
// slices to the end as the map's background does, at the drawing's full extents and zoomed in
// to a hundredth of its area, into 320 x 240 and 1280 x 960 pixels. The entity index is built
// before the timing (it is built once per drawing and kept with it).
//
// The drawing is the one of
//   /usr/bin/python3 scripts/dxf_big_drawing.py --map <file>
// named by MARVEK_DXF_MAP_BENCH_FILE; without it the benchmark writes it to the temporary folder
// (python3-ezdxf needed; about a minute).
//
// Arguments: width, height, zoom (1: full extents, 10: a tenth of the width and height), index
// (1 on, 0 off).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/formats/dxf/DxfModel.h"
#include "app/formats/dxf/DxfReader.h"
#include "app/modes/map/DxfDrawer.h"
#include "app/view/ViewTransform.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Fonts.h"

namespace {

std::string DrawingPath() {
  if (const char* path = std::getenv("MARVEK_DXF_MAP_BENCH_FILE")) return path;
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "marvek-map-bench.dxf";
  if (!std::filesystem::exists(path)) {
    const std::filesystem::path script = std::filesystem::path(MARVEK_SOURCE_DIR) / "scripts/dxf_big_drawing.py";
    const std::filesystem::path partial = path.string() + "." + std::to_string(::getpid());
    const std::string command = "/usr/bin/python3 '" + script.string() + "' --map '" + partial.string() + "'";
    if (std::system(command.c_str()) != 0) return {};
    std::filesystem::rename(partial, path);
  }
  return path.string();
}

struct Drawing {
  Drawing() {
    const std::string path = DrawingPath();
    CDxfReader reader(false);
    loaded = !path.empty() && reader.Read(file, CString(path)) == 0;
    file.GetVisibleExtents(extents);
  }
  CDxfFile file;
  Extents2D extents;
  bool loaded = false;
};

Drawing& TheDrawing() {
  static Drawing drawing;
  return drawing;
}

void BM_RedrawDrawing(benchmark::State& state) {
  static marvek::ui::ScopedTestFont font;
  Drawing& drawing = TheDrawing();
  if (!drawing.loaded) {
    state.SkipWithError("the drawing of scripts/dxf_big_drawing.py --map could not be made or read");
    return;
  }
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const double zoom = static_cast<double>(state.range(2));
  const Extents2D& box = drawing.extents;
  const double cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  const double halfX = (box.right - box.left) / 2 / zoom, halfY = (box.top - box.bottom) / 2 / zoom;
  CViewTransform view;
  view.SetWindow(cx - halfX, cx + halfX, cy + halfY, cy - halfY, true, RECT{0, 0, width, height});

  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&dc, width, height);
  CBitmap* old = dc.SelectObject(&bitmap);
  CFSDxfDrawer drawer;
  drawer.SetUseIndex(state.range(3) != 0);
  drawer.BeginDrawing(&dc);
  while (drawer.DrawNextSlice(drawing.file, view, &dc)) {  // builds the index
  }
  for (auto _ : state) {
    dc.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
    while (drawer.DrawNextSlice(drawing.file, view, &dc)) {
    }
  }
  drawer.EndDrawing(&dc);
  dc.SelectObject(old);
  state.counters["entities"] = static_cast<double>(drawing.file.ModelSpace().m_entities.size());
}
BENCHMARK(BM_RedrawDrawing)
    ->ArgNames({"w", "h", "zoom", "index"})
    ->Args({320, 240, 1, 1})
    ->Args({320, 240, 10, 1})
    ->Args({1280, 960, 1, 1})
    ->Args({1280, 960, 10, 1})
    ->Args({320, 240, 1, 0})
    ->Args({320, 240, 10, 0})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
