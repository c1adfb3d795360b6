// The open dialog on a folder of 10,000 files, from its making until it shows them (the user
// waits): under 100 ms.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/core/CString.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DialogDriver.h"
#include "platform/ui/dialogs/FileDialog.h"

namespace {

namespace fs = std::filesystem;

void BM_OpenDialogOnTenThousandFiles(benchmark::State& state) {
  marvek::ui::SetScreenSize(1024, 768);
  marvek::ui::RegisterStandardControls();
  const fs::path folder = fs::temp_directory_path() / ("marvek-bench-open-dialog-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // Every file matches the dialog's first filter, so that all 10,000 are listed.
  constexpr std::size_t kFiles = 10000;
  for (std::size_t i = 0; i < kFiles; ++i) std::ofstream(folder / ("grid" + std::to_string(i) + ".ggf")) << "x";
  const std::u16string initial = marvek::Utf8ToUtf16(folder.string());
  std::size_t shown = 0;
  for (auto _ : state) {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, u"Geoid Grids|*.GGF|All Files|*.*||");
    dialog.m_ofn.lpstrInitialDir = initial.c_str();
    marvek::ui::DialogDriver driver;
    // Shown once its first paint is done: then it is closed.
    driver.Then([&](marvek::ui::DialogDriver& d) {
      shown = dialog.GetEntries().size();
      d.Tap(IDCANCEL);
    });
    dialog.DoModal();
  }
  // The files and the entry of the parent folder.
  if (shown != kFiles + 1) state.SkipWithError(("the dialog listed " + std::to_string(shown) + " entries").c_str());
  state.counters["entries"] = static_cast<double>(shown);
  std::error_code error;
  fs::remove_all(folder, error);
  marvek::ui::ResetWindowSystem();
}
BENCHMARK(BM_OpenDialogOnTenThousandFiles)->Unit(benchmark::kMillisecond);

}  // namespace
