#pragma once
// The engines built on the angle engine: azimuths (directions in 0 to 2 pi, optionally counted
// from south) and latitudes and longitudes (a hemisphere symbol in place of the sign, values
// brought into the geographic range); and the area engine of the unit layer.

#include "components/quantix/engine/AngleEngine.h"

namespace quantix {

// 0 <= x <= 2 pi stays (2 pi too); otherwise fmod into that range.
double NormalizeAzimuth(double x);
// Folds a latitude over the pole: 100 degrees is 80, -100 is -80, 200 is -20.
double NormalizeLatitude(double x);
// -pi <= x <= pi stays; otherwise into that range: 190 degrees is -170, 540 is 180.
double NormalizeLongitude(double x);

class AzimuthEngine : public AngleEngine {
 public:
  // Shifted by pi when counted from south (not for quadrant bearings), then normalised.
  HRESULT FormatTo(double radians, TextBuilder& builder) override;
  HRESULT ParseFrom(TextScanner& scanner, double* value, VARIANT_BOOL* success) override;
  double Normalize(double radians) const { return NormalizeAzimuth(radians); }
  HRESULT get_IsSouthAzimuth(VARIANT_BOOL* value);
  HRESULT put_IsSouthAzimuth(VARIANT_BOOL value);

 private:
  double SouthShift(double radians) const;
  VARIANT_BOOL m_isSouthAzimuth = VARIANT_FALSE;
};

// A latitude or longitude: the hemisphere symbol stands where the sign would, after the angle or
// (UsePrefix) before it; parsing reads it before or after and multiplies the sign read.
class HemisphereEngine : public AngleEngine {
 public:
  HemisphereEngine(const char16_t* positive, const char16_t* negative);

  HRESULT LoadRegionalSettings(LCID locale) override;
  HRESULT FormatTo(double radians, TextBuilder& builder) override;
  HRESULT ParseFrom(TextScanner& scanner, double* value, VARIANT_BOOL* success) override;
  virtual double Normalize(double radians) const = 0;

  // Absent and empty symbols are accepted.
  HRESULT get_PositiveHemisphereSymbol(BSTR* value) { return StringToBSTR(m_positiveHemisphereSymbol, value); }
  HRESULT put_PositiveHemisphereSymbol(const OLECHAR* value) { return PutString(value, &m_positiveHemisphereSymbol); }
  HRESULT get_NegativeHemisphereSymbol(BSTR* value) { return StringToBSTR(m_negativeHemisphereSymbol, value); }
  HRESULT put_NegativeHemisphereSymbol(const OLECHAR* value) { return PutString(value, &m_negativeHemisphereSymbol); }
  HRESULT get_AssumeNegativeHemisphere(VARIANT_BOOL* value);
  HRESULT put_AssumeNegativeHemisphere(VARIANT_BOOL value);
  HRESULT get_UsePrefix(VARIANT_BOOL* value);
  HRESULT put_UsePrefix(VARIANT_BOOL value);

 private:
  const char16_t* m_defaultPositive;
  const char16_t* m_defaultNegative;
  OwnedString m_positiveHemisphereSymbol;
  OwnedString m_negativeHemisphereSymbol;
  VARIANT_BOOL m_assumeNegativeHemisphere = VARIANT_FALSE;
  VARIANT_BOOL m_usePrefix = VARIANT_FALSE;
};

class LatitudeEngine : public HemisphereEngine {
 public:
  LatitudeEngine() : HemisphereEngine(u"N", u"S") {}
  double Normalize(double radians) const override { return NormalizeLatitude(radians); }
};

class LongitudeEngine : public HemisphereEngine {
 public:
  LongitudeEngine() : HemisphereEngine(u"E", u"W") {}
  double Normalize(double radians) const override { return NormalizeLongitude(radians); }
};

enum qtxAreaUnits : LONG {
  qtxCustomAreaUnit = -1,
  qtxSquareMeters = 0,
  qtxAcres,
  qtxSquareFeet,
  qtxHectares,
  qtxSquareKilometers,
  qtxSquareMiles,
};

class AreaEngine : public UnitConverterBase {
 public:
  static constexpr int kUnits = 6;
  AreaEngine();

 protected:
  const std::vector<std::vector<double>>& Factors() const override;
};

using AzimuthConverterCore = AzimuthEngine;
using AreaConverterCore = AreaEngine;

}  // namespace quantix
