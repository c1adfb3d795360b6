#pragma once
// The angle engine: the unit layer with six angle units (radians as base unit), the degrees
// layouts (decimal degrees, degrees and decimal minutes, degrees, minutes and decimal seconds),
// their symbols, and quadrant bearings ("N45DE"). The latitude, longitude and azimuth engines
// build on it.

#include "components/quantix/engine/UnitConverterBase.h"

namespace quantix {

enum qtxAngleUnits : LONG {
  qtxCustomAngleUnit = -1,
  qtxRadians = 0,
  qtxDegrees,
  qtxGrads,
  qtxMils,
  qtxArcMinutes,
  qtxArcSeconds,
};

enum qtxDegreesFormats : LONG { qtxDecimalDegrees = 0, qtxDecimalMinutes = 1, qtxDecimalSeconds = 2 };

// The success code of the engine's reserved operation (and of grouping puts on angle objects).
inline constexpr HRESULT kAngleReserved = MakeHResult(0x01130001);

class AngleEngine : public UnitConverterBase {
 public:
  static constexpr int kUnits = 6;
  // Degrees, decimal seconds, each symbol a blank; the grouping separator a tab, no grouping.
  AngleEngine();

  // The unit layer's reset, then degrees, decimal seconds, blank symbols and no grouping; the
  // quadrant letters and QuadrantBearing stay.
  HRESULT LoadRegionalSettings(LCID locale) override;
  // Degrees, arc minutes and arc seconds in their layouts; the other units as plain numbers.
  HRESULT FormatTo(double radians, TextBuilder& builder) override;
  HRESULT ParseFrom(TextScanner& scanner, double* value, VARIANT_BOOL* success) override;

  HRESULT Reserved() { return kAngleReserved; }
  HRESULT get_NorthSymbol(BSTR* value) { return StringToBSTR(m_northSymbol, value); }
  HRESULT put_NorthSymbol(const OLECHAR* value) { return PutNonEmptyString(value, &m_northSymbol); }
  HRESULT get_SouthSymbol(BSTR* value) { return StringToBSTR(m_southSymbol, value); }
  HRESULT put_SouthSymbol(const OLECHAR* value) { return PutNonEmptyString(value, &m_southSymbol); }
  HRESULT get_WestSymbol(BSTR* value) { return StringToBSTR(m_westSymbol, value); }
  HRESULT put_WestSymbol(const OLECHAR* value) { return PutNonEmptyString(value, &m_westSymbol); }
  HRESULT get_EastSymbol(BSTR* value) { return StringToBSTR(m_eastSymbol, value); }
  HRESULT put_EastSymbol(const OLECHAR* value) { return PutNonEmptyString(value, &m_eastSymbol); }
  HRESULT get_SecondsSymbol(BSTR* value) { return StringToBSTR(m_secondsSymbol, value); }
  HRESULT put_SecondsSymbol(const OLECHAR* value) { return PutNonEmptyString(value, &m_secondsSymbol); }
  HRESULT get_MinutesSymbol(BSTR* value) { return StringToBSTR(m_minutesSymbol, value); }
  HRESULT put_MinutesSymbol(const OLECHAR* value) { return PutNonEmptyString(value, &m_minutesSymbol); }
  HRESULT get_DegreesSymbol(BSTR* value) { return StringToBSTR(m_degreesSymbol, value); }
  HRESULT put_DegreesSymbol(const OLECHAR* value) { return PutNonEmptyString(value, &m_degreesSymbol); }
  HRESULT get_DegreesFormat(LONG* value);
  // 0 to 2 only.
  HRESULT put_DegreesFormat(LONG value);
  HRESULT put_QuadrantBearing(VARIANT_BOOL value);
  HRESULT get_QuadrantBearing(VARIANT_BOOL* value);
  // The number part of an angle text in the current unit: sign or quadrant letter, degrees,
  // minutes and seconds in the layout of DegreesFormat, sign suffix, east or west letter.
  // E_UNEXPECTED for a quadrant bearing in arc minutes or seconds.
  virtual HRESULT ParseAngleNumber(TextScanner& scanner, double* value, VARIANT_BOOL* success);

 protected:
  const std::vector<std::vector<double>>& Factors() const override;

  LONG m_degreesFormat = qtxDecimalSeconds;
  OwnedString m_degreesSymbol = u" ";
  OwnedString m_minutesSymbol = u" ";
  OwnedString m_secondsSymbol = u" ";
  OwnedString m_northSymbol = u"N";
  OwnedString m_southSymbol = u"S";
  OwnedString m_westSymbol = u"W";
  OwnedString m_eastSymbol = u"E";
  VARIANT_BOOL m_quadrantBearing = VARIANT_FALSE;
};

using AngleConverterCore = AngleEngine;

}  // namespace quantix
