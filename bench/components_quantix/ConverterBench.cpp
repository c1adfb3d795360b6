// Format and Parse of the real-number engine, Format through the converter object, and the
// length object's Format and Parse with its unit symbol.

#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

#include "components/quantix/engine/AngleEngine.h"
#include "components/quantix/engine/DateTimeEngine.h"
#include "components/quantix/engine/RealEngine.h"
#include "components/quantix/objects/Converters.h"
#include "platform/com/ComObject.h"

namespace {

// Survey-sized values: metres to kilometres with sub-millimetre fractions.
std::vector<double> Values() {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> value(-100000, 100000);
  std::vector<double> values(1024);
  for (double& v : values) v = value(random);
  return values;
}

void Configure(quantix::RealEngine& engine, bool regional) {
  if (regional) engine.LoadRegionalSettings(1033);
}

void BM_RealEngineFormat(benchmark::State& state) {
  quantix::RealEngine engine;
  Configure(engine, state.range(0) != 0);
  const std::vector<double> values = Values();
  std::size_t i = 0;
  for (auto _ : state) {
    BSTR text = nullptr;
    engine.Format(values[i++ & 1023], &text);
    benchmark::DoNotOptimize(text);
    SysFreeString(text);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RealEngineFormat)->Arg(0)->Arg(1)->ArgName("regional");

void BM_RealEngineParse(benchmark::State& state) {
  quantix::RealEngine engine;
  Configure(engine, state.range(0) != 0);
  std::vector<BSTR> texts;
  for (double v : Values()) {
    BSTR text = nullptr;
    engine.Format(v, &text);
    texts.push_back(text);
  }
  std::size_t i = 0;
  for (auto _ : state) {
    double value = 0;
    VARIANT_BOOL success = VARIANT_FALSE;
    engine.Parse(texts[i++ & 1023], &value, &success);
    benchmark::DoNotOptimize(value);
  }
  for (BSTR text : texts) SysFreeString(text);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RealEngineParse)->Arg(0)->Arg(1)->ArgName("regional");

// Each thread formats through an object of its own, so that only the object's lock is measured,
// not contention between threads.
void BM_RealConverterFormat(benchmark::State& state) {
  marvek::com::ComPtr<quantix::IRealConverter> converter;
  quantix::CreateRealConverter(nullptr, quantix::IRealConverter::iid, converter.PutVoid());
  const std::vector<double> values = Values();
  std::size_t i = 0;
  for (auto _ : state) {
    BSTR text = nullptr;
    converter->Format(values[i++ & 1023], &text);
    benchmark::DoNotOptimize(text);
    SysFreeString(text);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RealConverterFormat)->Threads(1)->Threads(4)->UseRealTime();

// The length object with three decimals and the unit shown: Format, and Parse of such texts.
void BM_LengthConverterFormat(benchmark::State& state) {
  marvek::com::ComPtr<quantix::ILengthConverter> length;
  quantix::CreateLengthConverter(nullptr, quantix::ILengthConverter::iid, length.PutVoid());
  length->put_DecimalPlaces(3);
  length->put_UnitShown(VARIANT_TRUE);
  const std::vector<double> values = Values();
  std::size_t i = 0;
  for (auto _ : state) {
    BSTR text = nullptr;
    length->Format(values[i++ & 1023], &text);
    benchmark::DoNotOptimize(text);
    SysFreeString(text);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LengthConverterFormat);

void BM_LengthConverterParse(benchmark::State& state) {
  marvek::com::ComPtr<quantix::ILengthConverter> length;
  quantix::CreateLengthConverter(nullptr, quantix::ILengthConverter::iid, length.PutVoid());
  length->put_DecimalPlaces(3);
  length->put_UnitShown(VARIANT_TRUE);
  std::vector<BSTR> texts;
  for (double v : Values()) {
    BSTR text = nullptr;
    length->Format(v, &text);
    texts.push_back(text);
  }
  std::size_t i = 0;
  for (auto _ : state) {
    double value = 0;
    VARIANT_BOOL success = VARIANT_FALSE;
    length->Parse(texts[i++ & 1023], &value, &success);
    benchmark::DoNotOptimize(value);
  }
  for (BSTR text : texts) SysFreeString(text);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LengthConverterParse);

// An angle in degrees, minutes and seconds with two decimals: Format, and Parse of such texts.
void BM_AngleSecondsFormat(benchmark::State& state) {
  quantix::AngleEngine angle;
  angle.put_DecimalPlaces(2);
  const std::vector<double> values = Values();
  std::size_t i = 0;
  for (auto _ : state) {
    BSTR text = nullptr;
    angle.Format(values[i++ & 1023] * 1e-5, &text);
    benchmark::DoNotOptimize(text);
    SysFreeString(text);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AngleSecondsFormat);

void BM_AngleSecondsParse(benchmark::State& state) {
  quantix::AngleEngine angle;
  angle.put_DecimalPlaces(2);
  std::vector<BSTR> texts;
  for (double v : Values()) {
    BSTR text = nullptr;
    angle.Format(v * 1e-5, &text);
    texts.push_back(text);
  }
  std::size_t i = 0;
  for (auto _ : state) {
    double value = 0;
    VARIANT_BOOL success = VARIANT_FALSE;
    angle.Parse(texts[i++ & 1023], &value, &success);
    benchmark::DoNotOptimize(value);
  }
  for (BSTR text : texts) SysFreeString(text);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AngleSecondsParse);

// A date with the default mask ("dd/MM/yy hh:mm:ss tt"): Format, and Parse of such texts.
void BM_DateTimeFormat(benchmark::State& state) {
  quantix::DateTimeEngine dates;
  std::size_t i = 0;
  for (auto _ : state) {
    BSTR text = nullptr;
    dates.Format(40000.0 + static_cast<double>(i++ & 1023) * 7.37, &text);
    benchmark::DoNotOptimize(text);
    SysFreeString(text);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DateTimeFormat);

void BM_DateTimeParse(benchmark::State& state) {
  quantix::DateTimeEngine dates;
  std::vector<BSTR> texts;
  for (int k = 0; k < 1024; ++k) {
    BSTR text = nullptr;
    dates.Format(40000.0 + k * 7.37, &text);
    texts.push_back(text);
  }
  std::size_t i = 0;
  for (auto _ : state) {
    double value = 0;
    VARIANT_BOOL success = VARIANT_FALSE;
    dates.Parse(texts[i++ & 1023], &value, &success);
    benchmark::DoNotOptimize(value);
  }
  for (BSTR text : texts) SysFreeString(text);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DateTimeParse);

}  // namespace
