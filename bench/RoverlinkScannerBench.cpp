// Scanner throughput over 10 MB of mixed stream: the RTCM 3 capture repeated (or synthetic RTCM 3
// frames when the shared test data is absent), with receiver packets and junk between, appended
// in 1 KiB reads as a serial reader would.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "libs/roverlink/Rtcm2Codec.h"
#include "libs/roverlink/StreamBuffer.h"

namespace {

// Times the two scanners of CStreamBuffer over one kind of in-memory stream. Rtcm3Sample gives the
// RTCM 3 part, MixedStream repeats it with packets and junk until the size is reached, and
// RunScanner appends the result in chunks, draining the buffer after each. The benchmarks differ
// only in the scanner call they pass in.
std::vector<uint8_t> Rtcm3Sample() {
  namespace fs = std::filesystem;
  for (fs::path dir = fs::path(MARVEK_SOURCE_DIR).parent_path(); !dir.empty(); dir = dir.parent_path()) {
    const fs::path file = dir / "shared" / "testdata" / "gnss" / "rtcm3.2.log";
    if (fs::exists(file)) {
      std::ifstream in(file, std::ios::binary);
      return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The parent of a root path is the root itself, so without this exit the climb would never
    // end.
    if (dir == dir.root_path()) break;
  }
  std::vector<uint8_t> out;
  for (int i = 0; i < 100; ++i) {
    // The length field 0x40 must match the 64 payload bytes added next. With the three CRC bytes,
    // high byte first, a frame has 3 + 64 + 3 = 70 bytes.
    std::vector<uint8_t> f = {0xD3, 0x00, 0x40};
    for (int b = 0; b < 0x40; ++b) f.push_back(static_cast<uint8_t>(b * i));
    const uint32_t crc = Crc24q(f.data(), static_cast<int>(f.size()));
    f.push_back(static_cast<uint8_t>(crc >> 16));
    f.push_back(static_cast<uint8_t>(crc >> 8));
    f.push_back(static_cast<uint8_t>(crc));
    out.insert(out.end(), f.begin(), f.end());
  }
  return out;
}

std::vector<uint8_t> MixedStream(size_t size) {
  const std::vector<uint8_t> rtcm3 = Rtcm3Sample();
  const std::vector<uint8_t> packet = {0x02, 0x00, 0x40, 0x03, 0x01, 0x02, 0x03, 0x49, 0x03};
  const std::vector<uint8_t> junk = {'j', 'u', 'n', 'k', 0x00, 0xFF};
  std::vector<uint8_t> stream;
  stream.reserve(size + rtcm3.size());
  // Only whole rounds are added, so the stream can run past `size`. With the synthetic sample a
  // round is 7,000 + 20 * 15 = 7,300 bytes.
  while (stream.size() < size) {
    stream.insert(stream.end(), rtcm3.begin(), rtcm3.end());
    for (int i = 0; i < 20; ++i) {
      stream.insert(stream.end(), packet.begin(), packet.end());
      stream.insert(stream.end(), junk.begin(), junk.end());
    }
  }
  return stream;
}

template <class Scan>
void RunScanner(benchmark::State& state, Scan scan) {
  // Each lambda has its own type, so each benchmark has its own instantiation and its own static
  // stream, built before its timed loop.
  static const std::vector<uint8_t> stream = MixedStream(10u << 20);
  uint8_t frame[CStreamBuffer::kCapacity];
  for (auto _ : state) {
    CStreamBuffer buffer;
    size_t frames = 0;
    for (size_t pos = 0; pos < stream.size();) {
      const int chunk = static_cast<int>(std::min<size_t>(1024, stream.size() - pos));
      // The position moves only when the append is accepted; a refused chunk is offered again
      // after the scan below has made room.
      if (buffer.AppendBytes(stream.data() + pos, chunk)) pos += static_cast<size_t>(chunk);
      for (;;) {
        const int before = buffer.Length();
        int length = 0;
        if (scan(buffer, frame, length)) {
          // A scan that finds nothing but shortens the buffer has dropped bytes, and a frame may
          // follow them, so scanning goes on. Only an unchanged length means that more input is
          // needed.
          ++frames;
        } else if (buffer.Length() == before) {
          break;
        }
      }
    }
    benchmark::DoNotOptimize(frames);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
}

void BM_Rtcm3Scanner(benchmark::State& state) {
  RunScanner(state, [](CStreamBuffer& b, uint8_t* f, int& n) { return b.NextRtcm3Frame(f, n); });
}
void BM_PacketScanner(benchmark::State& state) {
  RunScanner(state, [](CStreamBuffer& b, uint8_t* f, int& n) { return b.NextPacket(f, n); });
}

}  // namespace

BENCHMARK(BM_Rtcm3Scanner)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PacketScanner)->Unit(benchmark::kMillisecond);
