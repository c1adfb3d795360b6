#pragma once
// The converter interfaces, in their vtable order. They derive from IUnknown; their member ids
// and help strings are in the library's catalogue (module/Catalogue.h).

#include "platform/com/Automation.h"
#include "platform/com/ComBase.h"

namespace quantix {

// The ten number-format properties, in the order every converter interface has them.
#define QUANTIX_NUMBER_MEMBERS \
  virtual HRESULT get_DecimalPlaces(LONG* value) = 0; \
  virtual HRESULT put_DecimalPlaces(LONG value) = 0; \
  virtual HRESULT get_PositivePrefix(BSTR* value) = 0; \
  virtual HRESULT put_PositivePrefix(BSTR value) = 0; \
  virtual HRESULT get_NegativePrefix(BSTR* value) = 0; \
  virtual HRESULT put_NegativePrefix(BSTR value) = 0; \
  virtual HRESULT get_PositiveSuffix(BSTR* value) = 0; \
  virtual HRESULT put_PositiveSuffix(BSTR value) = 0; \
  virtual HRESULT get_NegativeSuffix(BSTR* value) = 0; \
  virtual HRESULT put_NegativeSuffix(BSTR value) = 0; \
  virtual HRESULT get_DecimalSeparator(BSTR* value) = 0; \
  virtual HRESULT put_DecimalSeparator(BSTR value) = 0; \
  virtual HRESULT get_GroupingSeparator(BSTR* value) = 0; \
  virtual HRESULT put_GroupingSeparator(BSTR value) = 0; \
  virtual HRESULT get_LeadingZeros(LONG* value) = 0; \
  virtual HRESULT put_LeadingZeros(LONG value) = 0; \
  virtual HRESULT get_TrailingZeros(LONG* value) = 0; \
  virtual HRESULT put_TrailingZeros(LONG value) = 0; \
  virtual HRESULT get_GroupingSize(LONG* value) = 0; \
  virtual HRESULT put_GroupingSize(LONG value) = 0;

// The unit members of the unit-bearing interfaces, from Unit to LenientParsing.
#define QUANTIX_UNIT_MEMBERS \
  virtual HRESULT get_Unit(LONG* value) = 0; \
  virtual HRESULT put_Unit(LONG value) = 0; \
  virtual HRESULT get_UnitShown(VARIANT_BOOL* value) = 0; \
  virtual HRESULT put_UnitShown(VARIANT_BOOL value) = 0; \
  virtual HRESULT get_UnitSpaced(VARIANT_BOOL* value) = 0; \
  virtual HRESULT put_UnitSpaced(VARIANT_BOOL value) = 0; \
  virtual HRESULT get_UnitSymbol(BSTR* value) = 0; \
  virtual HRESULT get_UnitSymbols(BSTR* value) = 0; \
  virtual HRESULT put_UnitSymbols(BSTR value) = 0; \
  virtual HRESULT Convert(LONG FromUnit, double FromValue, LONG ToUnit, double* ToValue) = 0; \
  virtual HRESULT get_CustomUnitConversionFactor(double* value) = 0; \
  virtual HRESULT put_CustomUnitConversionFactor(double value) = 0; \
  virtual HRESULT get_CustomUnitSymbol(BSTR* value) = 0; \
  virtual HRESULT put_CustomUnitSymbol(BSTR value) = 0; \
  virtual HRESULT LoadRegionalSettings(LONG localeId = 1024) = 0; \
  virtual HRESULT get_NegativeSign(BSTR* value) = 0; \
  virtual HRESULT put_NegativeSign(BSTR value) = 0; \
  virtual HRESULT get_PositiveSign(BSTR* value) = 0; \
  virtual HRESULT put_PositiveSign(BSTR value) = 0; \
  virtual HRESULT get_LenientParsing(VARIANT_BOOL* value) = 0; \
  virtual HRESULT put_LenientParsing(VARIANT_BOOL value) = 0;

// The degrees layout members of the angle family.
#define QUANTIX_DEGREES_MEMBERS \
  virtual HRESULT get_DegreesFormat(LONG* value) = 0; \
  virtual HRESULT put_DegreesFormat(LONG value) = 0; \
  virtual HRESULT get_DegreesSymbol(BSTR* value) = 0; \
  virtual HRESULT put_DegreesSymbol(BSTR value) = 0; \
  virtual HRESULT get_MinutesSymbol(BSTR* value) = 0; \
  virtual HRESULT put_MinutesSymbol(BSTR value) = 0; \
  virtual HRESULT get_SecondsSymbol(BSTR* value) = 0; \
  virtual HRESULT put_SecondsSymbol(BSTR value) = 0;

// Every double-valued converter: the same implementations as its main interface's members of the
// same names.
class IDoubleConverter : public IUnknown {
 public:
  static constexpr IID iid = MakeGuid("5BA0A1C2-14C0-11D4-88A5-00104B1571AA");
  virtual HRESULT Format(double value, BSTR* text) = 0;
  virtual HRESULT Parse(BSTR text, double* value, VARIANT_BOOL* success) = 0;
  virtual HRESULT LoadRegionalSettings(LONG localeId = 1024) = 0;
  virtual HRESULT get_LenientParsing(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_LenientParsing(VARIANT_BOOL value) = 0;
};

class IRealConverter : public IUnknown {
 public:
  static constexpr IID iid = MakeGuid("8E8975D7-F6C3-11D2-8811-00104B1571AA");
  virtual HRESULT Format(double value, BSTR* text) = 0;
  virtual HRESULT Parse(BSTR text, double* value, VARIANT_BOOL* success) = 0;
  QUANTIX_NUMBER_MEMBERS
  virtual HRESULT LoadRegionalSettings(LONG localeId = 1024) = 0;
  virtual HRESULT get_NegativeSign(BSTR* value) = 0;
  virtual HRESULT put_NegativeSign(BSTR value) = 0;
  virtual HRESULT get_PositiveSign(BSTR* value) = 0;
  virtual HRESULT put_PositiveSign(BSTR value) = 0;
  virtual HRESULT get_LenientParsing(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_LenientParsing(VARIANT_BOOL value) = 0;
  virtual HRESULT get_RealFormat(LONG* value) = 0;
  virtual HRESULT put_RealFormat(LONG value) = 0;
  virtual HRESULT get_ParseScientific(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_ParseScientific(VARIANT_BOOL value) = 0;
  virtual HRESULT Clone(IRealConverter** ppi) = 0;
};

class IIntegerConverter : public IUnknown {
 public:
  static constexpr IID iid = MakeGuid("8E8975CC-F6C3-11D2-8811-00104B1571AA");
  virtual HRESULT Format(LONG value, BSTR* text) = 0;
  virtual HRESULT Parse(BSTR text, LONG* value, VARIANT_BOOL* success) = 0;
  virtual HRESULT get_PositivePrefix(BSTR* value) = 0;
  virtual HRESULT put_PositivePrefix(BSTR value) = 0;
  virtual HRESULT get_NegativePrefix(BSTR* value) = 0;
  virtual HRESULT put_NegativePrefix(BSTR value) = 0;
  virtual HRESULT get_PositiveSuffix(BSTR* value) = 0;
  virtual HRESULT put_PositiveSuffix(BSTR value) = 0;
  virtual HRESULT get_NegativeSuffix(BSTR* value) = 0;
  virtual HRESULT put_NegativeSuffix(BSTR value) = 0;
  virtual HRESULT get_GroupingSeparator(BSTR* value) = 0;
  virtual HRESULT put_GroupingSeparator(BSTR value) = 0;
  virtual HRESULT get_LeadingZeros(LONG* value) = 0;
  virtual HRESULT put_LeadingZeros(LONG value) = 0;
  virtual HRESULT get_GroupingSize(LONG* value) = 0;
  virtual HRESULT put_GroupingSize(LONG value) = 0;
  virtual HRESULT LoadRegionalSettings(LONG localeId = 1024) = 0;
  virtual HRESULT get_NegativeSign(BSTR* value) = 0;
  virtual HRESULT put_NegativeSign(BSTR value) = 0;
  virtual HRESULT get_PositiveSign(BSTR* value) = 0;
  virtual HRESULT put_PositiveSign(BSTR value) = 0;
  virtual HRESULT get_LenientParsing(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_LenientParsing(VARIANT_BOOL value) = 0;
  virtual HRESULT Clone(IIntegerConverter** ppi) = 0;
};

class ILengthConverter : public IUnknown {
 public:
  static constexpr IID iid = MakeGuid("8E8975D0-F6C3-11D2-8811-00104B1571AA");
  virtual HRESULT Format(double Meters, BSTR* Text) = 0;
  virtual HRESULT Parse(BSTR Text, double* Meters, VARIANT_BOOL* Success) = 0;
  QUANTIX_NUMBER_MEMBERS
  QUANTIX_UNIT_MEMBERS
  virtual HRESULT Clone(ILengthConverter** ppi) = 0;
  virtual HRESULT get_RealFormat(LONG* value) = 0;
  virtual HRESULT put_RealFormat(LONG value) = 0;
  virtual HRESULT get_ParseScientific(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_ParseScientific(VARIANT_BOOL value) = 0;
};

class ISpeedConverter : public IUnknown {
 public:
  static constexpr IID iid = MakeGuid("8E8975D3-F6C3-11D2-8811-00104B1571AA");
  virtual HRESULT Format(double MetersPerSecond, BSTR* Text) = 0;
  virtual HRESULT Parse(BSTR Text, double* MetersPerSecond, VARIANT_BOOL* Success) = 0;
  QUANTIX_NUMBER_MEMBERS
  QUANTIX_UNIT_MEMBERS
  virtual HRESULT Clone(ISpeedConverter** ppi) = 0;
  virtual HRESULT get_RealFormat(LONG* value) = 0;
  virtual HRESULT put_RealFormat(LONG value) = 0;
  virtual HRESULT get_ParseScientific(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_ParseScientific(VARIANT_BOOL value) = 0;
};

class IStationingConverter : public IUnknown {
 public:
  static constexpr IID iid = MakeGuid("1C04BA1F-F5D6-11D2-8811-00104B1571AA");
  virtual HRESULT Parse(BSTR Text, double* Length, VARIANT_BOOL* Success) = 0;
  virtual HRESULT Format(double Length, BSTR* Text) = 0;
  virtual HRESULT get_DecimalPlaces(LONG* value) = 0;
  virtual HRESULT put_DecimalPlaces(LONG value) = 0;
  virtual HRESULT get_PositivePrefix(BSTR* value) = 0;
  virtual HRESULT put_PositivePrefix(BSTR value) = 0;
  virtual HRESULT get_NegativePrefix(BSTR* value) = 0;
  virtual HRESULT put_NegativePrefix(BSTR value) = 0;
  virtual HRESULT get_PositiveSuffix(BSTR* value) = 0;
  virtual HRESULT put_PositiveSuffix(BSTR value) = 0;
  virtual HRESULT get_NegativeSuffix(BSTR* value) = 0;
  virtual HRESULT put_NegativeSuffix(BSTR value) = 0;
  virtual HRESULT get_DecimalSeparator(BSTR* value) = 0;
  virtual HRESULT put_DecimalSeparator(BSTR value) = 0;
  virtual HRESULT get_LeadingZeros(LONG* value) = 0;
  virtual HRESULT put_LeadingZeros(LONG value) = 0;
  virtual HRESULT get_TrailingZeros(LONG* value) = 0;
  virtual HRESULT put_TrailingZeros(LONG value) = 0;
  QUANTIX_UNIT_MEMBERS
  virtual HRESULT put_OutputFormat(LONG value) = 0;
  virtual HRESULT get_OutputFormat(LONG* value) = 0;
  virtual HRESULT Clone(IStationingConverter** ppi) = 0;
};

class IAngleConverterBase : public IDoubleConverter {
 public:
  static constexpr IID iid = MakeGuid("5BA0A1BE-14C0-11D4-88A5-00104B1571AA");
  QUANTIX_NUMBER_MEMBERS
  virtual HRESULT get_Unit(LONG* value) = 0;
  virtual HRESULT put_Unit(LONG value) = 0;
  virtual HRESULT get_UnitShown(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_UnitShown(VARIANT_BOOL value) = 0;
  virtual HRESULT get_UnitSpaced(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_UnitSpaced(VARIANT_BOOL value) = 0;
  virtual HRESULT get_UnitSymbol(BSTR* value) = 0;
  virtual HRESULT get_UnitSymbols(BSTR* value) = 0;
  virtual HRESULT put_UnitSymbols(BSTR value) = 0;
  virtual HRESULT get_CustomUnitConversionFactor(double* value) = 0;
  virtual HRESULT put_CustomUnitConversionFactor(double value) = 0;
  virtual HRESULT get_CustomUnitSymbol(BSTR* value) = 0;
  virtual HRESULT put_CustomUnitSymbol(BSTR value) = 0;
  virtual HRESULT get_NegativeSign(BSTR* value) = 0;
  virtual HRESULT put_NegativeSign(BSTR value) = 0;
  virtual HRESULT get_PositiveSign(BSTR* value) = 0;
  virtual HRESULT put_PositiveSign(BSTR value) = 0;
  QUANTIX_DEGREES_MEMBERS
};

class IAngleConverter : public IUnknown {
 public:
  static constexpr IID iid = MakeGuid("8E8975BC-F6C3-11D2-8811-00104B1571AA");
  virtual HRESULT Format(double Radians, BSTR* Text) = 0;
  virtual HRESULT Parse(BSTR Text, double* Radians, VARIANT_BOOL* Success) = 0;
  QUANTIX_NUMBER_MEMBERS
  QUANTIX_UNIT_MEMBERS
  QUANTIX_DEGREES_MEMBERS
  virtual HRESULT get_QuadrantBearing(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_QuadrantBearing(VARIANT_BOOL value) = 0;
  virtual HRESULT Clone(IAngleConverter** ppi) = 0;
  virtual HRESULT get_NorthSymbol(BSTR* value) = 0;
  virtual HRESULT put_NorthSymbol(BSTR value) = 0;
  virtual HRESULT get_SouthSymbol(BSTR* value) = 0;
  virtual HRESULT put_SouthSymbol(BSTR value) = 0;
  virtual HRESULT get_WestSymbol(BSTR* value) = 0;
  virtual HRESULT put_WestSymbol(BSTR value) = 0;
  virtual HRESULT get_EastSymbol(BSTR* value) = 0;
  virtual HRESULT put_EastSymbol(BSTR value) = 0;
};

class IAzimuthConverter : public IUnknown {
 public:
  static constexpr IID iid = MakeGuid("8E8975C1-F6C3-11D2-8811-00104B1571AA");
  virtual HRESULT Format(double Radians, BSTR* Text) = 0;
  virtual HRESULT Parse(BSTR Text, double* Radians, VARIANT_BOOL* Success) = 0;
  QUANTIX_NUMBER_MEMBERS
  QUANTIX_UNIT_MEMBERS
  QUANTIX_DEGREES_MEMBERS
  virtual HRESULT get_IsSouthAzimuth(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_IsSouthAzimuth(VARIANT_BOOL value) = 0;
  virtual HRESULT get_QuadrantBearing(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_QuadrantBearing(VARIANT_BOOL value) = 0;
  virtual HRESULT get_NorthSymbol(BSTR* value) = 0;
  virtual HRESULT put_NorthSymbol(BSTR value) = 0;
  virtual HRESULT get_SouthSymbol(BSTR* value) = 0;
  virtual HRESULT put_SouthSymbol(BSTR value) = 0;
  virtual HRESULT get_WestSymbol(BSTR* value) = 0;
  virtual HRESULT put_WestSymbol(BSTR value) = 0;
  virtual HRESULT get_EastSymbol(BSTR* value) = 0;
  virtual HRESULT put_EastSymbol(BSTR value) = 0;
  virtual HRESULT Clone(IAzimuthConverter** ppi) = 0;
};

class ILatitudeConverter : public IUnknown {
 public:
  static constexpr IID iid = MakeGuid("8E8975CE-F6C3-11D2-8811-00104B1571AA");
  virtual HRESULT Format(double Radians, BSTR* Text) = 0;
  virtual HRESULT Parse(BSTR Text, double* Radians, VARIANT_BOOL* Success) = 0;
  QUANTIX_NUMBER_MEMBERS
  QUANTIX_UNIT_MEMBERS
  QUANTIX_DEGREES_MEMBERS
  virtual HRESULT get_IsSouthLatitude(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_IsSouthLatitude(VARIANT_BOOL value) = 0;
  virtual HRESULT get_NorthSymbol(BSTR* value) = 0;
  virtual HRESULT put_NorthSymbol(BSTR value) = 0;
  virtual HRESULT get_SouthSymbol(BSTR* value) = 0;
  virtual HRESULT put_SouthSymbol(BSTR value) = 0;
  virtual HRESULT get_UsePrefix(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_UsePrefix(VARIANT_BOOL value) = 0;
  virtual HRESULT Clone(ILatitudeConverter** ppi) = 0;
};

class ILongitudeConverter : public IUnknown {
 public:
  static constexpr IID iid = MakeGuid("8E8975D2-F6C3-11D2-8811-00104B1571AA");
  virtual HRESULT Format(double Radians, BSTR* Text) = 0;
  virtual HRESULT Parse(BSTR Text, double* Radians, VARIANT_BOOL* Success) = 0;
  QUANTIX_NUMBER_MEMBERS
  QUANTIX_UNIT_MEMBERS
  QUANTIX_DEGREES_MEMBERS
  virtual HRESULT get_IsWestLongitude(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_IsWestLongitude(VARIANT_BOOL value) = 0;
  virtual HRESULT get_EastSymbol(BSTR* value) = 0;
  virtual HRESULT put_EastSymbol(BSTR value) = 0;
  virtual HRESULT get_WestSymbol(BSTR* value) = 0;
  virtual HRESULT put_WestSymbol(BSTR value) = 0;
  virtual HRESULT get_UsePrefix(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_UsePrefix(VARIANT_BOOL value) = 0;
  virtual HRESULT Clone(ILongitudeConverter** ppi) = 0;
};

class IAreaConverter : public IUnknown {
 public:
  static constexpr IID iid = MakeGuid("8E8975BE-F6C3-11D2-8811-00104B1571AA");
  virtual HRESULT Format(double SquareMeters, BSTR* Text) = 0;
  virtual HRESULT Parse(BSTR Text, double* SquareMeters, VARIANT_BOOL* Success) = 0;
  QUANTIX_NUMBER_MEMBERS
  QUANTIX_UNIT_MEMBERS
  virtual HRESULT Clone(IAreaConverter** ppi) = 0;
  virtual HRESULT get_RealFormat(LONG* value) = 0;
  virtual HRESULT put_RealFormat(LONG value) = 0;
  virtual HRESULT get_ParseScientific(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_ParseScientific(VARIANT_BOOL value) = 0;
};

class IDateTimeConverter : public IUnknown {
 public:
  static constexpr IID iid = MakeGuid("8E8975C3-F6C3-11D2-8811-00104B1571AA");
  virtual HRESULT get_AbbrevDayNames(BSTR* value) = 0;
  virtual HRESULT put_AbbrevDayNames(BSTR value) = 0;
  virtual HRESULT get_FullDayNames(BSTR* value) = 0;
  virtual HRESULT put_FullDayNames(BSTR value) = 0;
  virtual HRESULT get_AbbrevMonthNames(BSTR* value) = 0;
  virtual HRESULT put_AbbrevMonthNames(BSTR value) = 0;
  virtual HRESULT get_FullMonthNames(BSTR* value) = 0;
  virtual HRESULT put_FullMonthNames(BSTR value) = 0;
  virtual HRESULT get_AMSymbol(BSTR* value) = 0;
  virtual HRESULT put_AMSymbol(BSTR value) = 0;
  virtual HRESULT get_PMSymbol(BSTR* value) = 0;
  virtual HRESULT put_PMSymbol(BSTR value) = 0;
  virtual HRESULT get_CustomMask(BSTR* value) = 0;
  virtual HRESULT put_CustomMask(BSTR value) = 0;
  virtual HRESULT get_DateSeparator(BSTR* value) = 0;
  virtual HRESULT put_DateSeparator(BSTR value) = 0;
  virtual HRESULT get_TimeSeparator(BSTR* value) = 0;
  virtual HRESULT put_TimeSeparator(BSTR value) = 0;
  virtual HRESULT get_DefaultDateTime(DATE* value) = 0;
  virtual HRESULT put_DefaultDateTime(DATE value) = 0;
  virtual HRESULT get_TwoDigitYearMax(LONG* value) = 0;
  virtual HRESULT put_TwoDigitYearMax(LONG value) = 0;
  virtual HRESULT get_Mask(LONG* value) = 0;
  virtual HRESULT put_Mask(LONG value) = 0;
  virtual HRESULT get_ShortDateMask(BSTR* value) = 0;
  virtual HRESULT get_LongDateMask(BSTR* value) = 0;
  virtual HRESULT get_TimeMask(BSTR* value) = 0;
  virtual HRESULT Parse(BSTR Text, DATE* Date, VARIANT_BOOL* Success) = 0;
  virtual HRESULT Format(DATE Date, BSTR* Text) = 0;
  virtual HRESULT ConvertFromDate(DATE Date, LONG* DayOfWeek, LONG* Year, LONG* Month, LONG* DayOfMonth, LONG* Hour,
                                  LONG* Minute, LONG* Second, LONG* MilliSecond) = 0;
  virtual HRESULT ConvertToDate(LONG Year, LONG Month, LONG DayOfMonth, LONG Hour, LONG Minute, LONG Second,
                                LONG MilliSecond, DATE* Date) = 0;
  virtual HRESULT LoadRegionalSettings(LONG localeId = 1024) = 0;
  virtual HRESULT get_LenientParsing(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_LenientParsing(VARIANT_BOOL value) = 0;
  virtual HRESULT Clone(IDateTimeConverter** ppi) = 0;
};

class IDateTimeConverter2 : public IDateTimeConverter {
 public:
  static constexpr IID iid = MakeGuid("8162F8C1-1EF0-11D4-88A7-00104B1571AA");
  virtual HRESULT get_ParseJulianDays(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_ParseJulianDays(VARIANT_BOOL value) = 0;
  virtual HRESULT get_OutputJulianDays(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_OutputJulianDays(VARIANT_BOOL value) = 0;
};

inline constexpr CLSID CLSID_DateTimeConverter = MakeGuid("8E8975C2-F6C3-11D2-8811-00104B1571AA");

class IDurationConverter : public IUnknown {
 public:
  static constexpr IID iid = MakeGuid("8E8975C5-F6C3-11D2-8811-00104B1571AA");
  virtual HRESULT Format(DATE Duration, BSTR* Text) = 0;
  virtual HRESULT Parse(BSTR Text, DATE* Duration, VARIANT_BOOL* Success) = 0;
  virtual HRESULT get_DecimalPlaces(LONG* value) = 0;
  virtual HRESULT put_DecimalPlaces(LONG value) = 0;
  virtual HRESULT get_DecimalSeparator(BSTR* value) = 0;
  virtual HRESULT put_DecimalSeparator(BSTR value) = 0;
  virtual HRESULT get_GroupingSeparator(BSTR* value) = 0;
  virtual HRESULT put_GroupingSeparator(BSTR value) = 0;
  virtual HRESULT get_TrailingZeros(LONG* value) = 0;
  virtual HRESULT put_TrailingZeros(LONG value) = 0;
  virtual HRESULT get_GroupingSize(LONG* value) = 0;
  virtual HRESULT put_GroupingSize(LONG value) = 0;
  virtual HRESULT LoadRegionalSettings(LONG localeId = 1024) = 0;
  virtual HRESULT get_LenientParsing(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_LenientParsing(VARIANT_BOOL value) = 0;
  virtual HRESULT get_CustomMask(BSTR* value) = 0;
  virtual HRESULT put_CustomMask(BSTR value) = 0;
  virtual HRESULT ConvertFromDuration(DATE Duration, LONG* Weeks, LONG* Days, LONG* Hours, LONG* Minutes,
                                      LONG* Seconds, LONG* MilliSeconds) = 0;
  virtual HRESULT ConvertToDuration(LONG Weeks, LONG Days, LONG Hours, LONG Minutes, LONG Seconds, LONG MilliSeconds,
                                    DATE* Duration) = 0;
  virtual HRESULT Clone(IDurationConverter** ppi) = 0;
  virtual HRESULT get_TrimZeroFields(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_TrimZeroFields(VARIANT_BOOL value) = 0;
  virtual HRESULT get_UnitSymbols(BSTR* value) = 0;
  virtual HRESULT put_UnitSymbols(BSTR value) = 0;
  virtual HRESULT get_NegativePrefix(BSTR* value) = 0;
  virtual HRESULT put_NegativePrefix(BSTR value) = 0;
};

inline constexpr CLSID CLSID_DurationConverter = MakeGuid("8E8975C4-F6C3-11D2-8811-00104B1571AA");

class IGPSDateTimeConverter : public IUnknown {
 public:
  static constexpr IID iid = MakeGuid("8E8975CA-F6C3-11D2-8811-00104B1571AA");
  virtual HRESULT get_StartDate(double* value) = 0;
  virtual HRESULT put_StartDate(double value) = 0;
  virtual HRESULT ConvertGPSToDate(LONG Weeks, double Seconds, double* Date, VARIANT_BOOL* Success) = 0;
  virtual HRESULT ConvertDateToGPS(double Date, LONG* Weeks, double* Seconds, VARIANT_BOOL* Success) = 0;
  virtual HRESULT Clone(IGPSDateTimeConverter** ppi) = 0;
};

class IEnumConverter : public IUnknown {
 public:
  static constexpr IID iid = MakeGuid("8E8975C8-F6C3-11D2-8811-00104B1571AA");
  virtual HRESULT Format(LONG EnumValue, BSTR* Text) = 0;
  virtual HRESULT Parse(BSTR Text, LONG* EnumValue, VARIANT_BOOL* Success) = 0;
  virtual HRESULT get_LenientParsing(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_LenientParsing(VARIANT_BOOL value) = 0;
  virtual HRESULT Add(LONG EnumValue, BSTR Text) = 0;
  // The locale is required here.
  virtual HRESULT LoadRegionalSettings(LONG localeId) = 0;
  virtual HRESULT Remove(LONG EnumValue) = 0;
  virtual HRESULT get_EnumStrings(VARIANT* value) = 0;
  virtual HRESULT get_EnumValues(VARIANT* value) = 0;
  virtual HRESULT Clone(IEnumConverter** ppi) = 0;
};

inline constexpr CLSID CLSID_GPSDateTimeConverter = MakeGuid("8E8975C9-F6C3-11D2-8811-00104B1571AA");
inline constexpr CLSID CLSID_EnumConverter = MakeGuid("8E8975C6-F6C3-11D2-8811-00104B1571AA");
inline constexpr CLSID CLSID_AngleConverter = MakeGuid("8E8975BB-F6C3-11D2-8811-00104B1571AA");
inline constexpr CLSID CLSID_AzimuthConverter = MakeGuid("8E8975BF-F6C3-11D2-8811-00104B1571AA");
inline constexpr CLSID CLSID_LatitudeConverter = MakeGuid("8E8975CD-F6C3-11D2-8811-00104B1571AA");
inline constexpr CLSID CLSID_LongitudeConverter = MakeGuid("8E8975D1-F6C3-11D2-8811-00104B1571AA");
inline constexpr CLSID CLSID_AreaConverter = MakeGuid("8E8975BD-F6C3-11D2-8811-00104B1571AA");
inline constexpr CLSID CLSID_SpeedConverter = MakeGuid("8E8975D5-F6C3-11D2-8811-00104B1571AA");
inline constexpr CLSID CLSID_StationingConverter = MakeGuid("8E8975D6-F6C3-11D2-8811-00104B1571AA");
inline constexpr CLSID CLSID_LengthConverter = MakeGuid("8E8975CF-F6C3-11D2-8811-00104B1571AA");
inline constexpr CLSID CLSID_RealConverter = MakeGuid("8E8975D9-F6C3-11D2-8811-00104B1571AA");
inline constexpr CLSID CLSID_IntegerConverter = MakeGuid("8E8975CB-F6C3-11D2-8811-00104B1571AA");
inline constexpr GUID LIBID_COREQTXLib = MakeGuid("460815CB-F76E-11D2-8811-00104B1571AA");

#undef QUANTIX_DEGREES_MEMBERS
#undef QUANTIX_UNIT_MEMBERS
#undef QUANTIX_NUMBER_MEMBERS

}  // namespace quantix
