// A read-only report box of 800 x 600 given a report of a megabyte and painted: what the user of
// the diagnostics report waits for once the report is gathered; and scrolled to its end.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/CString.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/controls/Controls.h"

namespace {

// About a megabyte of report lines of 60 to 90 characters.
std::u16string Report() {
  std::u16string text;
  for (int line = 0; text.size() < 1000000; ++line) {
    text += marvek::Utf8ToUtf16("  file" + std::to_string(line) + ".dat           19/12/2026 10:30:05  4096        READ");
    text.append(static_cast<std::size_t>(line % 30), u'.');
    text += u"\r\n";
  }
  return text;
}

struct Box {
  Box() {
    marvek::ui::SetScreenSize(800, 600);
    marvek::ui::RegisterStandardControls();
    box = CreateWindowEx(WS_EX_CLIENTEDGE, u"Edit", u"",
                         WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                             ES_AUTOHSCROLL | ES_READONLY | ES_NOHIDESEL,
                         0, 0, 800, 560, nullptr, nullptr, nullptr, nullptr);
    font = CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 49, u"CourierNew");
    SendMessage(box, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    marvek::ui::PumpPending();
  }
  ~Box() {
    DestroyWindow(box);
    DeleteObject(font);
    marvek::ui::ResetWindowSystem();
  }
  HWND box = nullptr;
  HFONT font = nullptr;
};

void BM_MegabyteReportSetAndPainted(benchmark::State& state) {
  Box box;
  const std::u16string report = Report();
  for (auto _ : state) {
    SetWindowText(box.box, report.c_str());
    UpdateWindow(box.box);
    marvek::ui::PumpPending();
  }
  state.counters["chars"] = static_cast<double>(report.size());
}
BENCHMARK(BM_MegabyteReportSetAndPainted)->Unit(benchmark::kMillisecond);

void BM_MegabyteReportScrolledToItsEnd(benchmark::State& state) {
  Box box;
  const std::u16string report = Report();
  SetWindowText(box.box, report.c_str());
  marvek::ui::PumpPending();
  for (auto _ : state) {
    SendMessage(box.box, EM_LINESCROLL, 0, 1000000);
    UpdateWindow(box.box);
    SendMessage(box.box, EM_LINESCROLL, 0, -1000000);
    UpdateWindow(box.box);
  }
}
BENCHMARK(BM_MegabyteReportScrolledToItsEnd)->Unit(benchmark::kMillisecond);

}  // namespace
