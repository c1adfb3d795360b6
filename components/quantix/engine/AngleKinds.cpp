/*
 * Builds azimuths, latitudes and longitudes on the angle engine, and area units on the unit layer.
 * Azimuths are shifted and wrapped before formatting and after parsing. For latitudes and
 * longitudes, the hemisphere symbols trade places with the sign affixes of the shared m_number, so
 * the inherited layout code writes them as if they were signs; the trade must be undone before the
 * call ends.
 */
#include "components/quantix/engine/AngleKinds.h"

#include <cmath>

#include "components/quantix/engine/TextScanner.h"
#include "components/quantix/engine/UnitConstants.h"

namespace quantix {

namespace {

constexpr double kPi = 3.141592653589793;

}  // namespace

double NormalizeAzimuth(double x) {
  if (x >= 0 && x <= 2 * kPi) return x;
  const double a = std::fmod(x, 2 * kPi);
  // fmod keeps the sign of x, so -450 degrees gives -90 and needs one more turn to reach 270. An
  // infinite x gives NaN, which AngleEngine::FormatTo refuses.
  return a < 0 ? a + 2 * kPi : a;
}

double NormalizeLatitude(double x) {
  if (x >= -kPi / 2 && x <= kPi / 2) return x;
  // Shifting by half a turn around fmod brings x into -180 to 180 degrees, where one fold is
  // enough: 200 becomes 380, then 20, then -160, and folds to -20.
  double a = std::fmod(x + kPi, 2 * kPi);
  a = a >= 0 ? a - kPi : a + kPi;
  if (a < -kPi / 2) return -(a + kPi);
  if (a > kPi / 2) return kPi - a;
  return a;
}

double NormalizeLongitude(double x) {
  if (x >= -kPi && x <= kPi) return x;
  // The remainder is less than one turn from zero, so a single correction is enough: -550 degrees
  // leaves -190, which becomes 170.
  const double a = std::fmod(x, 2 * kPi);
  if (a < -kPi) return a + 2 * kPi;
  if (a > kPi) return a - 2 * kPi;
  return a;
}

// ---- azimuths -------------------------------------------------------------------------------

double AzimuthEngine::SouthShift(double radians) const {
  // Formatting and parsing can both subtract, because two half turns make a full one that
  // NormalizeAzimuth removes: 30 degrees is written as 210, and 210 is read as 30. Quadrant
  // letters already name the direction, so they are not shifted.
  return m_isSouthAzimuth && !m_quadrantBearing ? radians - kPi : radians;
}

HRESULT AzimuthEngine::FormatTo(double radians, TextBuilder& builder) {
  return AngleEngine::FormatTo(NormalizeAzimuth(SouthShift(radians)), builder);
}

HRESULT AzimuthEngine::ParseFrom(TextScanner& scanner, double* value, VARIANT_BOOL* success) {
  double radians = 0;
  const HRESULT hr = AngleEngine::ParseFrom(scanner, &radians, success);
  if (FAILED(hr) || !*success) return hr;
  *value = NormalizeAzimuth(SouthShift(radians));
  return S_OK;
}

HRESULT AzimuthEngine::get_IsSouthAzimuth(VARIANT_BOOL* value) {
  *value = m_isSouthAzimuth;
  return S_OK;
}

HRESULT AzimuthEngine::put_IsSouthAzimuth(VARIANT_BOOL value) {
  m_isSouthAzimuth = value ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// ---- latitudes and longitudes ---------------------------------------------------------------

HemisphereEngine::HemisphereEngine(const char16_t* positive, const char16_t* negative)
    : m_defaultPositive(positive),
      m_defaultNegative(negative),
      m_positiveHemisphereSymbol(positive),
      m_negativeHemisphereSymbol(negative) {}

HRESULT HemisphereEngine::get_AssumeNegativeHemisphere(VARIANT_BOOL* value) {
  *value = m_assumeNegativeHemisphere;
  return S_OK;
}

HRESULT HemisphereEngine::put_AssumeNegativeHemisphere(VARIANT_BOOL value) {
  m_assumeNegativeHemisphere = value ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT HemisphereEngine::get_UsePrefix(VARIANT_BOOL* value) {
  *value = m_usePrefix;
  return S_OK;
}

HRESULT HemisphereEngine::put_UsePrefix(VARIANT_BOOL value) {
  m_usePrefix = value ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT HemisphereEngine::LoadRegionalSettings(LCID locale) {
  HRESULT hr = AngleEngine::LoadRegionalSettings(locale);
  if (FAILED(hr)) return hr;
  // Back to the symbols given to the constructor, whose pointers are kept and must outlive the
  // object. UsePrefix keeps its setting.
  if (FAILED(hr = PutString(m_defaultPositive, &m_positiveHemisphereSymbol))) return hr;
  if (FAILED(hr = PutString(m_defaultNegative, &m_negativeHemisphereSymbol))) return hr;
  m_assumeNegativeHemisphere = VARIANT_FALSE;
  return S_OK;
}

HRESULT HemisphereEngine::FormatTo(double radians, TextBuilder& builder) {
  // The hemisphere symbols take the affixes' places for the call: exchanged, not copied.
  OwnedString none1, none2;
  OwnedString& positive = m_positiveHemisphereSymbol;
  OwnedString& negative = m_negativeHemisphereSymbol;
  // The number's own affixes sit in the symbol members until the second exchange. Meanwhile -10
  // degrees gets the negative symbol in place of a minus.
  if (m_usePrefix) {
    m_number.SwapAffixes(positive, negative, none1, none2);
  } else {
    m_number.SwapAffixes(none1, none2, positive, negative);
  }
  const HRESULT hr = AngleEngine::FormatTo(Normalize(radians), builder);
  // The same exchange again undoes the first, also after an error, provided m_usePrefix has not
  // changed.
  if (m_usePrefix) {
    m_number.SwapAffixes(positive, negative, none1, none2);
  } else {
    m_number.SwapAffixes(none1, none2, positive, negative);
  }
  return hr;
}

HRESULT HemisphereEngine::ParseFrom(TextScanner& scanner, double* value, VARIANT_BOOL* success) {
  *success = VARIANT_FALSE;
  const bool lenient = m_lenientParsing != VARIANT_FALSE;
  const OLECHAR* keywords[2] = {m_positiveHemisphereSymbol ? m_positiveHemisphereSymbol->c_str() : nullptr,
                                m_negativeHemisphereSymbol ? m_negativeHemisphereSymbol->c_str() : nullptr};
  bool before[2], after[2] = {false, false};
  long lengths[2];
  if (lenient) scanner.SkipSpaces();
  scanner.MatchKeywords(keywords, before, lengths, 2, 0);
  double number = 0;
  HRESULT hr = ParseAngleNumber(scanner, &number, success);
  if (FAILED(hr)) return hr;
  if (!*success) return S_OK;
  if (lenient) scanner.SkipSpaces();
  scanner.MatchKeywords(keywords, after, lengths, 2, 0);
  double radians = 0;
  hr = ParseUnitSymbol(scanner, number, &radians, success);
  if (FAILED(hr) || !*success) return hr;
  // The positive symbol wins if both were read. The negative one reverses the sign, so -10 S is 10
  // north. Without a symbol, lenient reading takes 10 as -10 when the negative hemisphere is
  // assumed, but leaves -10 alone.
  if (before[0] || after[0]) {
    *value = Normalize(radians);
  } else if (before[1] || after[1]) {
    *value = Normalize(-radians);
  } else if (!lenient) {
    *success = VARIANT_FALSE;  // a symbol is required
  } else if (m_assumeNegativeHemisphere && radians >= 0) {
    *value = Normalize(-radians);
  } else {
    *value = radians;
  }
  return S_OK;
}

// ---- areas ------------------------------------------------------------------------------------

AreaEngine::AreaEngine() : UnitConverterBase(kUnits) { put_UnitSymbols(u"sq m\nacre\nsq ft\nha\nsq km\nsq mi"); }

const std::vector<std::vector<double>>& AreaEngine::Factors() const {
  // Rows follow qtxAreaUnits and hold the units in one square metre: 25000 square metres times
  // 0.0001 are 2.5 hectares.
  static const std::vector<std::vector<double>> factors = [] {
    const UnitConstants& c = Constants();
    return std::vector<std::vector<double>>{{1},      {c.acresPerSquareMetre}, {c.squareFeetPerSquareMetre},
                                            {0.0001}, {1e-06},                 {c.squareMilesPerSquareMetre}};
  }();
  return factors;
}

}  // namespace quantix
