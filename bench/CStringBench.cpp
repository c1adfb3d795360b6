// CString::Format and CString::Find: the two text operations on the hot paths of lists and files.

#include <benchmark/benchmark.h>

#include "platform/core/CString.h"

namespace {

void BM_FormatPointLine(benchmark::State& state) {
  const CString name(u"P1024");
  CString line;
  for (auto _ : state) {
    line.Format(u"%s\t%.3f\t%.3f\t%.3f\t%d", name, 512345.6789, 6781234.5678, 123.456, 7);
    benchmark::DoNotOptimize(line.GetString());
  }
}
BENCHMARK(BM_FormatPointLine);

void BM_FormatInteger(benchmark::State& state) {
  CString text;
  int i = 0;
  for (auto _ : state) {
    // The changing number gives each pass new digits, while the padding holds the text at eight
    // characters.
    text.Format(u"%08X", i++);
    benchmark::DoNotOptimize(text.GetString());
  }
}
BENCHMARK(BM_FormatInteger);

void BM_FormatMessage(benchmark::State& state) {
  CString text;
  for (auto _ : state) {
    text.FormatMessage(u"Value outside %1 and %2.", u"0.000 m", u"8.000 m");
    benchmark::DoNotOptimize(text.GetString());
  }
}
BENCHMARK(BM_FormatMessage);

// Finds a word at the end of a text of state.range(0) code units.
void BM_FindText(benchmark::State& state) {
  CString text(u'a', static_cast<int>(state.range(0)));
  // The word shares no letter with the fill, so no partial match occurs before the end and the
  // whole text has to be passed.
  text += u"needle";
  for (auto _ : state) benchmark::DoNotOptimize(text.Find(u"needle"));
  // A code unit is two bytes, so 4096 units count as 8192 bytes a pass; the short word at the end
  // is left out.
  state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_FindText)->Arg(64)->Arg(4096)->Arg(1 << 16);

// The counterpart of BM_FindText for a single character: the comma stands last, so the same
// lengths are scanned.
void BM_FindChar(benchmark::State& state) {
  CString text(u'a', static_cast<int>(state.range(0)));
  text += u',';
  for (auto _ : state) benchmark::DoNotOptimize(text.Find(u','));
  state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_FindChar)->Arg(64)->Arg(4096)->Arg(1 << 16);

}  // namespace
