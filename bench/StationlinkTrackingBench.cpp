// The tracking path of a connection: one shot line read into the data store and posted to two
// registered windows (codes 1, 2, 3 and 4), as the reader thread does for every line of a
// tracking stream. A stream of 100 lines a second leaves 10 ms a line; the path must stay far
// below (20 us).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "libs/stationlink/LineCodec.h"
#include "libs/stationlink/TsConnection.h"
#include "libs/stationlink/TsLink.h"
#include "platform/ui/WinUser.h"

namespace {

void BM_TrackingLine(benchmark::State& state) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = u"StationlinkBench";
  RegisterClass(&wc);
  HWND windows[2];
  for (HWND& w : windows) w = CreateWindowEx(0, u"StationlinkBench", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  // The link is never opened: lines are handed to the connection as the reader hands them.
  stationlink::CTsConnection connection(stationlink::MakeTcpLink("127.0.0.1", 1), 2);
  for (HWND w : windows) connection.Register(w);
  std::string lines[2];
  for (int i = 0; i < 2; ++i) {
    lines[i] = stationlink::CTsLineBuilder('S').Int(1).Number(1.0 + i * 1e-5).Number(1.5).Number(20.125 + i * 1e-3)
                   .Int(1000).Int(10).Body();
  }
  std::size_t n = 0;
  MSG msg;
  for (auto _ : state) {
    connection.HandleLine(lines[n++ & 1]);
    if ((n & 63) == 0) {
      state.PauseTiming();
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      }
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(n));
  for (HWND w : windows) DestroyWindow(w);
}
BENCHMARK(BM_TrackingLine);

}  // namespace
