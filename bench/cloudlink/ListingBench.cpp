// The count and fill of a folder listing of n entries from a reply as the service writes it
// (json indented by one, one pair a line): through the reply index, as the library fills lists
// (goal: 10,000 entries under 100 ms), and by the walk from the start per entry for comparison.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "libs/cloudlink/FieldTables.h"
#include "libs/cloudlink/ReplyScanner.h"
#include "libs/cloudlink/export/Cloudlink.h"

namespace {

std::string Listing(int entries) {
  std::string reply = "{\n \"success\": \"true\",\n \"entries\": [\n";
  for (int i = 0; i < entries; ++i) {
    reply += "  {\n   \"entryName\": \"Work Orders/Site " + std::to_string(i % 97) + "/design" + std::to_string(i) +
             ".dxf\",\n   \"isFolder\": \"false\",\n   \"size\": " + std::to_string(1000 + i) +
             ",\n   \"modifyTime\": \"2026-12-01-08:30:00.000\",\n   \"createTime\": \"2026-11-01-07:00:00.000\"\n  }";
    reply += i + 1 < entries ? ",\n" : "\n";
  }
  return reply + " ]\n}";
}

void BM_ListingIndexed(benchmark::State& state) {
  const std::string reply = Listing(static_cast<int>(state.range(0)));
  std::vector<VLT_DIRENTRY> entries(state.range(0));
  for (auto _ : state) {
    std::string text = reply;
    const int found = cloudlink::reply_count_elements(text.data(), static_cast<int>(text.size()));
    cloudlink::FillListElements(text, found, entries.data(), sizeof(VLT_DIRENTRY), cloudlink::DirEntryFields());
    benchmark::DoNotOptimize(entries.data());
  }
}
BENCHMARK(BM_ListingIndexed)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ListingWalkPerEntry(benchmark::State& state) {
  const std::string reply = Listing(static_cast<int>(state.range(0)));
  std::vector<VLT_DIRENTRY> entries(state.range(0));
  for (auto _ : state) {
    std::string text = reply;
    const int length = static_cast<int>(text.size());
    const int found = cloudlink::reply_count_elements(text.data(), length);
    cloudlink::PairTable table;
    for (int i = 0; i < found; ++i) {
      const int pairs = cloudlink::reply_scan_object(text.data(), table, length, i);
      cloudlink::FillFields(&entries[i], cloudlink::DirEntryFields(), true, text.data(), table, pairs);
    }
    benchmark::DoNotOptimize(entries.data());
  }
}
// Quadratic: 10,000 entries take over a minute, so the comparison stops at 2,000.
BENCHMARK(BM_ListingWalkPerEntry)->Arg(1000)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
