// Reads the drawing named by MARVEK_DXF_BENCH_FILE, made with
//   /usr/bin/python3 scripts/dxf_big_drawing.py <file>
// (150,000 LWPOLYLINE of 12 vertices, 150,000 POINT and 50,000 LINE on 20 layers, about 120 MB).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/formats/dxf/DxfModel.h"
#include "app/formats/dxf/DxfReader.h"

static void BM_ReadLargeDrawing(benchmark::State& state) {
  const char* path = std::getenv("MARVEK_DXF_BENCH_FILE");
  if (path == nullptr) {
    state.SkipWithError("set MARVEK_DXF_BENCH_FILE to a drawing made by scripts/dxf_big_drawing.py");
    return;
  }
  for (auto _ : state) {
    CDxfFile file;
    CDxfReader reader(false);
    if (reader.Read(file, CString(path)) != 0) state.SkipWithError("the drawing could not be read");
    benchmark::DoNotOptimize(file.ModelSpace().m_entities.size());
  }
}
BENCHMARK(BM_ReadLargeDrawing)->Unit(benchmark::kMillisecond)->Iterations(1);
