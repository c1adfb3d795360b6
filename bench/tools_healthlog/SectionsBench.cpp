// The detailed report's listing sections over a large fixture: 4,000 files in the system library
// folder, 6,000 in 60 folders of common files, and 5,000 settings values in 100 keys; and how
// long a section takes to return once the user has cancelled.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/com/Shell.h"
#include "platform/core/settings/Registry.h"
#include "tools/healthlog/ReportProgress.h"
#include "tools/healthlog/ReportWorker.h"

namespace {

namespace fs = std::filesystem;
using ::CString;
using marvek::healthlog::CReportWorker;
using marvek::healthlog::ReportKind;

// All fixture data lies under one temporary folder, so removing that folder in the destructor
// clears it. The counts fix the size of each section's work, and changing them makes earlier
// timings incomparable.
struct Fixture {
  fs::path root;
  Fixture() {
    char folder[] = "/tmp/healthlog-bench-XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so the template has to be a writable
    // array and not a string literal.
    root = mkdtemp(folder);
    setenv("MARVEK_CONFIG_DIR", (root / "hive").c_str(), 1);
    fs::create_directories(root / "hive");
    fs::create_directories(root / "lib");
    // Each stream is a temporary that closes at the end of its statement, so 4,000 files never
    // hold 4,000 descriptors.
    for (int i = 0; i < 4000; ++i)
      std::ofstream(root / "lib" / ("libfixture" + std::to_string(i) + ".so.1")) << "library";
    for (int f = 0; f < 60; ++f) {
      const fs::path folder = root / "common" / "Corvane" / ("Folder" + std::to_string(f));
      fs::create_directories(folder);
      for (int i = 0; i < 100; ++i) std::ofstream(folder / ("file" + std::to_string(i) + ".dat")) << "data";
    }
    marvek::com::SetSpecialFolderPath(CSIDL_PROGRAM_FILES_COMMON, (root / "common").string());
    for (int k = 0; k < 100; ++k) {
      HKEY key = nullptr;
      const std::u16string path = u"Software\\Corvane\\Key" + marvek::Utf8ToUtf16(std::to_string(k));
      RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
      for (int v = 0; v < 50; ++v) {
        const std::u16string name = u"Value" + marvek::Utf8ToUtf16(std::to_string(v));
        const std::u16string data = u"setting text of value " + name;
        // The size is in bytes and counts the terminator: "setting text of value Value7" has 28
        // characters, so (28 + 1) * 2 = 58 bytes are stored.
        RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                       static_cast<DWORD>((data.size() + 1) * sizeof(char16_t)));
      }
      RegCloseKey(key);
    }
  }
  ~Fixture() { fs::remove_all(root); }
  // The path itself ends in "lib" without a separator, so the slash is added here.
  CString LibraryFolder() const { return CString((root / "lib").string() + "/"); }
};

// Built on the first call and kept until the program exits. The benchmarks call it ahead of their
// timing loops, so creating the files is not measured, and repeated runs of a benchmark share one
// fixture.
Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void BM_DetailedListingSections(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  for (auto _ : state) {
    // A new worker for each pass keeps one pass from reusing another's state; its construction is
    // part of the measured time.
    CReportWorker worker(ReportKind::kDetailed);
    worker.SetSystemFolder(fixture.LibraryFolder());
    bool cancelled = false;
    CString text = worker.SystemDlls(cancelled);
    text += worker.CommonFiles(cancelled);
    text += worker.RegistryDump(cancelled);
    benchmark::DoNotOptimize(text.GetLength());
  }
}
BENCHMARK(BM_DetailedListingSections)->Unit(benchmark::kMillisecond);

// Each section alone: 0 system libraries, 1 common files, 2 registry dump.
void BM_Section(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  for (auto _ : state) {
    CReportWorker worker(ReportKind::kDetailed);
    worker.SetSystemFolder(fixture.LibraryFolder());
    bool cancelled = false;
    // Any argument other than 0 or 1 selects the registry dump.
    const CString text = state.range(0) == 0   ? worker.SystemDlls(cancelled)
                         : state.range(0) == 1 ? worker.CommonFiles(cancelled)
                                               : worker.RegistryDump(cancelled);
    state.counters["chars"] = static_cast<double>(text.GetLength());
  }
}
BENCHMARK(BM_Section)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The whole detailed report over the fixture: facts given (no processor probe), no drives or
// serial ports, the shared components of an empty hive.
void BM_DetailedReport(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  // Writing nothing still creates the file, so the drive source exists and is empty.
  std::ofstream(fixture.root / "mountinfo") << "";
  fs::create_directories(fixture.root / "dev");
  marvek::healthlog::SystemFacts facts;
  facts.pageSize = 4096;
  facts.cpuVendor = "GenuineIntel";
  facts.cpuSpeedMhz = 2400;
  for (auto _ : state) {
    CReportWorker worker(ReportKind::kDetailed);
    worker.SetSystemFolder(fixture.LibraryFolder());
    worker.SetSystemFacts(facts);
    // The fixture creates "dev" as an empty folder but neither "tty" nor, for the drives below,
    // "block".
    worker.SetSerialSources({fixture.root / "tty", fixture.root / "dev"});
    worker.SetDriveSources({fixture.root / "mountinfo", fixture.root / "block", nullptr});
    state.counters["chars"] = static_cast<double>(worker.Generate().GetLength());
  }
}
BENCHMARK(BM_DetailedReport)->Unit(benchmark::kMillisecond);

// Cancels halfway through and measures from the moment the flag is first seen set.
class CancellingProgress : public marvek::healthlog::ReportProgress {
 public:
  explicit CancellingProgress(int after) : m_after(after) {}
  void SetDetail(int, const CString&) override { ++m_details; }
  void Mark(int, bool) override {}
  // Turns true at the first poll after `m_after` details were reported and stays true. With 2000,
  // polls during the first 1,999 details answer false.
  bool Cancelled() const override {
    if (m_details < m_after) return false;
    // A zero time stands for "not seen yet", so only the first positive poll takes the clock and
    // later polls leave it alone.
    if (m_seen.time_since_epoch().count() == 0) m_seen = std::chrono::steady_clock::now();
    return true;
  }
  std::chrono::steady_clock::time_point Seen() const { return m_seen; }

 private:
  int m_after;
  int m_details = 0;
  // Mutable because the const Cancelled() records the time.
  mutable std::chrono::steady_clock::time_point m_seen{};
};

void BM_CancelToReturn(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  double totalUs = 0;
  for (auto _ : state) {
    // Declared ahead of the worker, which holds its address, so that it is destroyed after it.
    CancellingProgress progress(static_cast<int>(state.range(0)));
    CReportWorker worker(ReportKind::kDetailed, &progress);
    worker.SetSystemFolder(fixture.LibraryFolder());
    bool cancelled = false;
    CString text = worker.SystemDlls(cancelled);
    text += worker.CommonFiles(cancelled);
    benchmark::DoNotOptimize(text.GetLength());
    // Runs from the first positive poll until both sections have returned, including the call to
    // CommonFiles when SystemDlls was the one cancelled. This needs a pass that reports enough
    // details and polls afterwards, since otherwise Seen() is still zero.
    totalUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - progress.Seen()).count();
  }
  // The mean over all passes. The benchmark's own time also covers the work done before the
  // cancellation, so this counter is the figure to read.
  state.counters["cancel_to_return_us"] = benchmark::Counter(totalUs / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CancelToReturn)->Arg(2000)->Arg(7000)->Unit(benchmark::kMillisecond);

}  // namespace
