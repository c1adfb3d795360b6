// Report stream of a binary-protocol receiver at 20 Hz through a pseudo-terminal: each iteration
// writes one report (position time, position, dilution, precision and a satellite record) and
// measures the time until the position cache holds it (manual time). A second benchmark streams
// for a few seconds and reports the process CPU time per second of stream, which is the reader's.

#include <benchmark/benchmark.h>
#include <pty.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/CpuTime.h"
#include "libs/roverlink/Connection.h"
#include "libs/roverlink/Corvane.h"
#include "libs/roverlink/tests/CannedReplies.h"
#include "libs/roverlink/tests/ReceiverSimulator.h"
#include "platform/core/settings/SettingsStore.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One framed report whose position-time record carries `ms`.
Bytes Report(uint32_t ms) { return CReceiverSimulator::Frame(0x40, canned::ReportPage(ms, 0.8, 0.15, 420.0)); }

// A receiver on a pseudo-terminal's COM port, its port open and its reader running.
class PtyReceiver {
 public:
  bool Start() {
    if (mkdtemp(folder_) == nullptr) return false;
    setenv("MARVEK_CONFIG_DIR", folder_, 1);
    char name[128] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) return false;
    {
      auto key = marvek::SettingsKey::Open(marvek::SettingsHive::kCurrentUser, u"SOFTWARE\\Marvek\\SerialPorts", true);
      key->SetString(u"COM7", marvek::Utf8ToUtf16(name));
    }
    CRtkConnection* connection = CreateConnection(nullptr, CString(u"Type=3;Port=7;BaudRate=115200"));
    if (connection == nullptr) return false;
    receiver_ = new CCorvane();
    receiver_->AddRef();
    receiver_->SetConnection(connection);
    connection->Release();
    return receiver_->Use();
  }
  ~PtyReceiver() {
    if (receiver_ != nullptr) {
      receiver_->UnUse();
      receiver_->Release();
    }
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    std::filesystem::remove_all(folder_);
  }
  bool Write(const Bytes& bytes) { return ::write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()); }
  int32_t CachedMilliseconds() {
    marvek::CriticalSectionLock guard(receiver_->Caches().lock);
    return receiver_->Caches().position.gpsMilliseconds;
  }

 private:
  char folder_[32] = "/tmp/marvek-bench-XXXXXX";
  int master_ = -1;
  int slave_ = -1;
  CCorvane* receiver_ = nullptr;
};

void BM_ReportToCacheLatency(benchmark::State& state) {
  PtyReceiver pty;
  if (!pty.Start()) {
    state.SkipWithError("no pseudo-terminal receiver");
    return;
  }
  uint32_t ms = 0;
  for (auto _ : state) {
    ms += 50;
    const Bytes report = Report(ms);
    const auto start = std::chrono::steady_clock::now();
    if (!pty.Write(report)) {
      state.SkipWithError("write failed");
      break;
    }
    while (pty.CachedMilliseconds() != static_cast<int32_t>(ms)) std::this_thread::sleep_for(std::chrono::microseconds(100));
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    std::this_thread::sleep_until(start + std::chrono::milliseconds(50));  // 20 Hz
  }
}
BENCHMARK(BM_ReportToCacheLatency)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// CPU time of the process (the reader does all the work) per second of a 20 Hz stream.
void BM_ReaderCpuAt20Hz(benchmark::State& state) {
  PtyReceiver pty;
  if (!pty.Start()) {
    state.SkipWithError("no pseudo-terminal receiver");
    return;
  }
  uint32_t ms = 0;
  for (auto _ : state) {
    const double cpuStart = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; ++i) {  // five seconds
      ms += 50;
      pty.Write(Report(ms));
      std::this_thread::sleep_until(start + std::chrono::milliseconds(50 * (i + 1)));
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(wall);
    state.counters["cpu_ms_per_s"] = 1000.0 * (ProcessCpuSeconds() - cpuStart) / wall;
  }
}
BENCHMARK(BM_ReaderCpuAt20Hz)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
