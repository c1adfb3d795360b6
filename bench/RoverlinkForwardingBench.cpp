// Added latency per frame and CPU time of forwarding RTCM 3 at 10 KB/s from loopback TCP to a receiver.
//
// The public capture is written frame by frame over a loopback TCP connection set as a rover's
// incoming correction stream; a simulated receiver on an in-memory link notes when each 0x99
// packet arrives. Counters: the percentiles and maximum of the time from a frame's write to its
// packet's arrival, and the process CPU time per second of stream, with the CPU time of the same
// set-up idle (nothing on the stream) and the difference of the two.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/CpuTime.h"
#include "libs/roverlink/ConnectionKinds.h"
#include "libs/roverlink/Corvane.h"
#include "libs/roverlink/StreamBuffer.h"
#include "libs/roverlink/tests/CannedReplies.h"
#include "libs/roverlink/tests/GnssCaptures.h"
#include "libs/roverlink/tests/LoopbackServer.h"
#include "libs/roverlink/tests/MemoryConnection.h"
#include "libs/roverlink/tests/ReceiverSimulator.h"
#include "platform/testing/TestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kBytesPerSecond = 10000.0;
constexpr int kCapturePasses = 2;  // the capture is about three seconds of stream at this rate
constexpr int kMaxForwardedFrame = 253;
constexpr auto kIdleRun = std::chrono::seconds(2);

// The whole frames of the capture, each a preamble whose length and CRC hold. The bytes between
// them are left out: the capture begins in the middle of a frame, whose stray preamble would hold
// the first frames of every pass back until its supposed length had arrived.
std::vector<std::string> CaptureFrames(const std::string& capture) {
  std::vector<std::string> frames;
  const auto* b = reinterpret_cast<const uint8_t*>(capture.data());
  size_t pos = 0;
  while (pos + 6 <= capture.size()) {
    const size_t length = b[pos] == 0xD3 ? (((b[pos + 1] & 0x03u) << 8) | b[pos + 2]) + 6 : 0;
    if (length == 0 || pos + length > capture.size() ||
        Crc24q(b + pos, static_cast<int>(length) - 3) !=
            ((uint32_t{b[pos + length - 3]} << 16) | (uint32_t{b[pos + length - 2]} << 8) | b[pos + length - 1])) {
      ++pos;
      continue;
    }
    frames.push_back(capture.substr(pos, length));
    pos += length;
  }
  return frames;
}

// A rover on a simulated receiver whose incoming correction stream is a loopback TCP connection,
// forwarding with a valid position cache; every 0x99 packet the receiver gets is timed.
class ForwardingRig {
 public:
  struct Arrival {
    Clock::time_point at;
    std::vector<uint8_t> data;
  };

  ~ForwardingRig() {
    if (receiver_) receiver_->SetRoverIncomingCorrectionStream(nullptr);
    receiver_ = nullptr;
    stream_ = nullptr;
    simulator_.reset();
    if (link_ != nullptr) link_->Release();
    if (folder_[0] != '\0') std::filesystem::remove_all(folder_);
  }

  // Empty on success, else what failed.
  std::string Start() {
    if (mkdtemp(folder_) == nullptr) return "no temporary folder";
    setenv("MARVEK_CONFIG_DIR", folder_, 1);
    link_ = new CMemoryConnection(kRtkCom);
    link_->AddRef();
    simulator_ = std::make_unique<CReceiverSimulator>(*link_);
    canned::InstallAll(*simulator_);
    simulator_->SetPacketObserver([this](const CReceiverSimulator::Packet& p) {
      if (p.type != 0x99) return;
      const auto now = Clock::now();
      std::lock_guard<std::mutex> g(lock_);
      arrivals_.push_back(Arrival{now, p.data});
    });
    receiver_ = new CCorvane();
    receiver_->SetConnection(link_);
    if (!receiver_->Open(nullptr)) return "the receiver did not open";
    if (!caster_.Listen()) return "no loopback server";
    stream_ = new CRtkTcpIpConnection(CString(u"127.0.0.1"), caster_.Port());
    stream_->correctionsType = kRtkRtcm30;
    if (!receiver_->SetRoverIncomingCorrectionStream(stream_.Get())) return "forwarding did not start";
    if (!caster_.Accept()) return "the stream did not connect";
    // Forwarding drops what it reads until the receiver reports: one position report makes the
    // position cache valid.
    simulator_->Stream(0x40, {2, 0, 0, 1, 9, 0, 0, 0, 1, 0, 0, 7, 1, 5});
    const auto end = Clock::now() + std::chrono::seconds(2);
    while (!PositionValid()) {
      if (Clock::now() > end) return "the position cache did not become valid";
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return {};
  }

  bool Send(const std::string& bytes) { return caster_.Send(bytes); }

  size_t ArrivalCount() {
    std::lock_guard<std::mutex> g(lock_);
    return arrivals_.size();
  }
  std::vector<Arrival> Arrivals() {
    std::lock_guard<std::mutex> g(lock_);
    return arrivals_;
  }

 private:
  bool PositionValid() {
    marvek::CriticalSectionLock guard(receiver_->Caches().lock);
    return receiver_->Caches().position.valid != 0;
  }

  char folder_[32] = "/tmp/marvek-bench-XXXXXX";
  CMemoryConnection* link_ = nullptr;
  std::unique_ptr<CReceiverSimulator> simulator_;
  ZtRefPtr<CCorvane> receiver_;
  LoopbackServer caster_;
  ZtRefPtr<CRtkTcpIpConnection> stream_;
  std::mutex lock_;
  std::vector<Arrival> arrivals_;
};

// Nearest-rank percentile of sorted values.
double Percentile(const std::vector<double>& sorted, double q) {
  const size_t rank = static_cast<size_t>(std::ceil(q * static_cast<double>(sorted.size())));
  return sorted[std::min(sorted.size() - 1, rank == 0 ? 0 : rank - 1)];
}

void BM_ForwardRtcm3At10KBps(benchmark::State& state) {
  if (marvek::testing::TestDataDir().empty()) {
    state.SkipWithError("shared test data folder (../shared/testdata) is absent");
    return;
  }
  const std::vector<std::string> capture = CaptureFrames(roverlink_test::ReadCapture("rtcm3.2.log"));
  std::vector<std::string> frames;
  for (int pass = 0; pass < kCapturePasses; ++pass) frames.insert(frames.end(), capture.begin(), capture.end());

  for (auto _ : state) {
    ForwardingRig rig;
    if (const std::string failure = rig.Start(); !failure.empty()) {
      state.SkipWithError(failure.c_str());
      return;
    }

    // The same set-up with nothing on the stream: the forwarding thread's reads, the link's reader.
    const double idleCpuStart = ProcessCpuSeconds();
    const auto idleStart = Clock::now();
    std::this_thread::sleep_for(kIdleRun);
    const double idleCpuPerSecond =
        (ProcessCpuSeconds() - idleCpuStart) / std::chrono::duration<double>(Clock::now() - idleStart).count();

    std::vector<Clock::time_point> written;  // of each frame that is forwarded, in order
    std::vector<const std::string*> expected;
    const double cpuStart = ProcessCpuSeconds();
    const auto start = Clock::now();
    double offset = 0;
    for (const std::string& frame : frames) {
      std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                std::chrono::duration<double>(offset / kBytesPerSecond)));
      offset += static_cast<double>(frame.size());
      const auto now = Clock::now();
      if (!rig.Send(frame)) {
        state.SkipWithError("the loopback stream refused a frame");
        return;
      }
      if (frame.size() <= kMaxForwardedFrame) {
        written.push_back(now);
        expected.push_back(&frame);
      }
    }
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    while (rig.ArrivalCount() < expected.size() && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpuPerSecond = (ProcessCpuSeconds() - cpuStart) / wall;

    const std::vector<ForwardingRig::Arrival> arrivals = rig.Arrivals();
    if (expected.empty() || arrivals.size() != expected.size()) {
      state.SkipWithError("not every frame of at most 253 bytes arrived, or more arrived");
      return;
    }
    std::vector<double> latencyMs;
    for (size_t i = 0; i < arrivals.size(); ++i) {
      const std::vector<uint8_t>& d = arrivals[i].data;
      const std::string& frame = *expected[i];
      if (d.size() != frame.size() + 2 || d[0] != 6 || d[1] != 3 || std::memcmp(d.data() + 2, frame.data(), frame.size()) != 0) {
        state.SkipWithError("a forwarded packet is not its frame");
        return;
      }
      latencyMs.push_back(std::chrono::duration<double, std::milli>(arrivals[i].at - written[i]).count());
    }
    std::sort(latencyMs.begin(), latencyMs.end());

    state.SetIterationTime(wall);
    state.counters["frames"] = static_cast<double>(latencyMs.size());
    state.counters["p50_ms"] = Percentile(latencyMs, 0.50);
    state.counters["p90_ms"] = Percentile(latencyMs, 0.90);
    state.counters["p99_ms"] = Percentile(latencyMs, 0.99);
    state.counters["max_ms"] = latencyMs.back();
    state.counters["cpu_ms_per_s"] = 1000.0 * cpuPerSecond;
    state.counters["idle_cpu_ms_per_s"] = 1000.0 * idleCpuPerSecond;
    state.counters["added_cpu_ms_per_s"] = 1000.0 * (cpuPerSecond - idleCpuPerSecond);
  }
}
BENCHMARK(BM_ForwardRtcm3At10KBps)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
