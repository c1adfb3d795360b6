/*
 * Sets up and tears down engine computation contexts and converts values and names that cross to
 * the engine. Create makes a context and then adjusts its limits, units and link settings; a
 * failure on the way goes through Fail, which destroys the context and hands the engine back to
 * the road whose handle gRoadContext holds. The conversions ask the engine for its units on every
 * call, so their factors follow whatever context is current at that moment.
 */
#include "app/geometry/engine/EngineContext.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "app/foundation/util/TextLayout.h"
#include "common/files/CodePageTable.h"
#include "common/values/NullValue.h"
#include "outside/designengine/DesignEngine.h"
#include "platform/core/CString.h"
#include "platform/core/codepage/CodePages.h"
#include "platform/core/files/Paths.h"

namespace {

constexpr double kFootMetres = 0.3048;
constexpr double kSurveyFootMetres = 0.30480060960121924;
constexpr double kSquareFootMetres = 0.09290304;
constexpr double kSurveySquareFootMetres = 0.09290341161327487;
constexpr double kCubicFootMetres = 0.028316846592000004;
constexpr double kSurveyCubicFootMetres = 0.02831701649375917;
constexpr double kMetreFeet = 3.280839895013123;
constexpr double kMetreSurveyFeet = 3.280833333333333;

// Maps one null onto the other, else applies the factor.
double Convert(double value, double from, double to, double factor) { return value == from ? to : value * factor; }

// Metres also pass through Convert, with factor 1.0, because the nulls must be exchanged in every
// unit. An engine length of 100 gives 30.48 in a project in feet and 100 in a metric one.
double ByUnit(double value, double from, double to, double feet, double surveyFeet) {
  switch (GetEngineUnitCode()) {
    case kEngineUnitFeet: return Convert(value, from, to, feet);
    case kEngineUnitSurveyFeet: return Convert(value, from, to, surveyFeet);
    default: return Convert(value, from, to, 1.0);
  }
}

EngineProjectWriter gProjectWriter = &GM_WriteProject;
std::atomic<int> gRoadContext{-1};

// Destroys a computation context and makes the road's current again, when a road is open.
void DestroyContext(int handle) {
  GM_ContextDestroy(handle);
  // Loaded once, so the value tested is the value passed on even if another thread stores a new
  // one.
  const int road = gRoadContext.load();
  if (road != -1) GM_SetTransactionContext(road, nullptr);
}

}  // namespace

void SetRoadEngineContext(int handle) { gRoadContext.store(handle); }

int GetRoadEngineContext() { return gRoadContext.load(); }

CEngineContext::~CEngineContext() {
  if (m_created || m_handle != -1) DestroyContext(m_handle);
}

bool CEngineContext::Fail(int text) {
  m_errorText = text;
  if (m_handle != -1) DestroyContext(m_handle);
  m_handle = -1;
  return false;
}

bool CEngineContext::Create(int count) {
  m_created = false;
  if (GM_ContextCreate(&m_handle) != 0) {
    // Reset in case the failed call wrote to it; Fail then has nothing to destroy.
    m_handle = -1;
    return Fail(kEngineTextNoContext);
  }
  int points = 0, others = 0, third = 0;
  GM_GetMaxObjects(&points, &others, &third);
  // When either limit is too low both are set to `count`: 1000 and 5000 with a count of 3000
  // become 3000 and 3000.
  if ((count > points || count > others) && GM_SetMaxObjects(0, count, count, third) != 0) return Fail(kEngineTextLimits);
  int units = 0, second = 0, third2 = 0;
  if (GM_GetProjectUnits(&units, &second, &third2) != 0 || GM_SetProjectUnits(1, &second, &third2) != 0)
    return Fail(kEngineTextUnits);
  double d[3] = {};
  int i[11] = {};
  char t[4][256] = {};
  // The setter takes all eighteen values at once, so the present ones are read first and handed
  // back around the two that change.
  if (GM_GetLinkSettings(&d[0], &d[1], &d[2], &i[0], &i[1], &i[2], &i[3], &i[4], &i[5], &i[6], &i[7], &i[8], &i[9],
                         &i[10], t[0], t[1], t[2], t[3]) != 0 ||
      GM_SetLinkSettings(d[0], d[1], 0.3, 1, i[1], i[2], i[3], i[4], i[5], i[6], i[7], i[8], i[9], i[10], t[0], t[1],
                         t[2], t[3]) != 0)
    return Fail(kEngineTextUnits);
  m_created = true;
  return true;
}

int GetEngineUnitCode() {
  int units = 0, second = 0, third = 0;
  GM_GetProjectUnits(&units, &second, &third);
  if (units != 0) return kEngineUnitMetres;
  double linear = 0, b = 0, c = 0;
  GM_GetConversionFactors(0, &linear, &b, &c);
  // The two feet differ by about 6.1e-7, far above the 1e-11 allowed for rounding; every other
  // factor counts as international feet.
  return std::fabs(linear - kSurveyFootMetres) <= 1e-11 ? kEngineUnitSurveyFeet : kEngineUnitFeet;
}

// Recognises only the program's null; the engine's own null would be scaled like a number.
double MetresToEngineLength(double metres) {
  return ByUnit(metres, kNullValue, kEngineNullValue, kMetreFeet, kMetreSurveyFeet);
}

double EngineLengthToMetres(double length) {
  return ByUnit(length, kEngineNullValue, kNullValue, kFootMetres, kSurveyFootMetres);
}

double EngineAreaToSquareMetres(double area) {
  return ByUnit(area, kEngineNullValue, kNullValue, kSquareFootMetres, kSurveySquareFootMetres);
}

double EngineVolumeToCubicMetres(double volume) {
  return ByUnit(volume, kEngineNullValue, kNullValue, kCubicFootMetres, kSurveyCubicFootMetres);
}

void ToEngineName(const CString& name, char (&buffer)[kEngineNameSize]) {
  // The zero fill ends the name in the character loop below, which copies bytes without a
  // terminator.
  std::memset(buffer, 0, sizeof buffer);
  // The program's own table converts while it is loaded; a two-byte code that no longer fits
  // ends the name there.
  if (const CodePageTable* table = marvek::LoadedProgramCodePageTable()) {
    WideToCodePage(sizeof buffer, buffer, *table, name.GetString(), static_cast<std::size_t>(name.GetLength()));
    return;
  }
  const unsigned codePage = marvek::ProgramCodePage();
  const char16_t* text = name.GetString();
  const int length = name.GetLength();
  int used = 0;
  for (int i = 0; i < length;) {
    // One character: a surrogate pair stays together.
    const int units = (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < length) ? 2 : 1;
    char bytes[8] = {};
    const int n = WideCharToMultiByte(codePage, 0, text + i, units, bytes, sizeof bytes, nullptr, nullptr);
    // Keeps the last byte zero: with 79 bytes used a one-byte character still fits, while a
    // two-byte one ends the name.
    if (n <= 0 || used + n > kEngineNameSize - 1) break;
    std::memcpy(buffer + used, bytes, static_cast<std::size_t>(n));
    used += n;
    i += units;
  }
}

void WriteEngineProjectIfEnabled(const CString& name) {
  if (name.IsEmpty() || !marvek::FileExists(marvek::ProgramFolder() / "EnablePROFileOutput.txt")) return;
  char path[64] = {};
  const CString cut = name.GetLength() > 63 ? name.Left(63) : name;
  WideCharToMultiByte(marvek::ProgramCodePage(), 0, cut.GetString(), cut.GetLength(), path, sizeof path - 1, nullptr,
                      nullptr);
  int out = 0;
  gProjectWriter(0, path, &out);
}

EngineProjectWriter SetEngineProjectWriter(EngineProjectWriter writer) {
  const EngineProjectWriter old = gProjectWriter;
  // Null puts GM_WriteProject back, so gProjectWriter is never null when it is called.
  gProjectWriter = writer != nullptr ? writer : &GM_WriteProject;
  return old;
}
