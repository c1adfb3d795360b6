#pragma once
// The converter interfaces, in their vtable order. They derive from IUnknown; their member ids
// and help strings are in the library's catalogue (module/Catalogue.h).

#include "platform/com/Automation.h"
#include "platform/com/ComBase.h"

namespace quantix {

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
  virtual HRESULT get_GroupingSeparator(BSTR* value) = 0;
  virtual HRESULT put_GroupingSeparator(BSTR value) = 0;
  virtual HRESULT get_LeadingZeros(LONG* value) = 0;
  virtual HRESULT put_LeadingZeros(LONG value) = 0;
  virtual HRESULT get_TrailingZeros(LONG* value) = 0;
  virtual HRESULT put_TrailingZeros(LONG value) = 0;
  virtual HRESULT get_GroupingSize(LONG* value) = 0;
  virtual HRESULT put_GroupingSize(LONG value) = 0;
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
  virtual HRESULT get_GroupingSeparator(BSTR* value) = 0;
  virtual HRESULT put_GroupingSeparator(BSTR value) = 0;
  virtual HRESULT get_LeadingZeros(LONG* value) = 0;
  virtual HRESULT put_LeadingZeros(LONG value) = 0;
  virtual HRESULT get_TrailingZeros(LONG* value) = 0;
  virtual HRESULT put_TrailingZeros(LONG value) = 0;
  virtual HRESULT get_GroupingSize(LONG* value) = 0;
  virtual HRESULT put_GroupingSize(LONG value) = 0;
  virtual HRESULT get_Unit(LONG* value) = 0;
  virtual HRESULT put_Unit(LONG value) = 0;
  virtual HRESULT get_UnitShown(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_UnitShown(VARIANT_BOOL value) = 0;
  virtual HRESULT get_UnitSpaced(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_UnitSpaced(VARIANT_BOOL value) = 0;
  virtual HRESULT get_UnitSymbol(BSTR* value) = 0;
  virtual HRESULT get_UnitSymbols(BSTR* value) = 0;
  virtual HRESULT put_UnitSymbols(BSTR value) = 0;
  virtual HRESULT Convert(LONG FromUnit, double FromValue, LONG ToUnit, double* ToValue) = 0;
  virtual HRESULT get_CustomUnitConversionFactor(double* value) = 0;
  virtual HRESULT put_CustomUnitConversionFactor(double value) = 0;
  virtual HRESULT get_CustomUnitSymbol(BSTR* value) = 0;
  virtual HRESULT put_CustomUnitSymbol(BSTR value) = 0;
  virtual HRESULT LoadRegionalSettings(LONG localeId = 1024) = 0;
  virtual HRESULT get_NegativeSign(BSTR* value) = 0;
  virtual HRESULT put_NegativeSign(BSTR value) = 0;
  virtual HRESULT get_PositiveSign(BSTR* value) = 0;
  virtual HRESULT put_PositiveSign(BSTR value) = 0;
  virtual HRESULT get_LenientParsing(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_LenientParsing(VARIANT_BOOL value) = 0;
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
  virtual HRESULT get_GroupingSeparator(BSTR* value) = 0;
  virtual HRESULT put_GroupingSeparator(BSTR value) = 0;
  virtual HRESULT get_LeadingZeros(LONG* value) = 0;
  virtual HRESULT put_LeadingZeros(LONG value) = 0;
  virtual HRESULT get_TrailingZeros(LONG* value) = 0;
  virtual HRESULT put_TrailingZeros(LONG value) = 0;
  virtual HRESULT get_GroupingSize(LONG* value) = 0;
  virtual HRESULT put_GroupingSize(LONG value) = 0;
  virtual HRESULT get_Unit(LONG* value) = 0;
  virtual HRESULT put_Unit(LONG value) = 0;
  virtual HRESULT get_UnitShown(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_UnitShown(VARIANT_BOOL value) = 0;
  virtual HRESULT get_UnitSpaced(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_UnitSpaced(VARIANT_BOOL value) = 0;
  virtual HRESULT get_UnitSymbol(BSTR* value) = 0;
  virtual HRESULT get_UnitSymbols(BSTR* value) = 0;
  virtual HRESULT put_UnitSymbols(BSTR value) = 0;
  virtual HRESULT Convert(LONG FromUnit, double FromValue, LONG ToUnit, double* ToValue) = 0;
  virtual HRESULT get_CustomUnitConversionFactor(double* value) = 0;
  virtual HRESULT put_CustomUnitConversionFactor(double value) = 0;
  virtual HRESULT get_CustomUnitSymbol(BSTR* value) = 0;
  virtual HRESULT put_CustomUnitSymbol(BSTR value) = 0;
  virtual HRESULT LoadRegionalSettings(LONG localeId = 1024) = 0;
  virtual HRESULT get_NegativeSign(BSTR* value) = 0;
  virtual HRESULT put_NegativeSign(BSTR value) = 0;
  virtual HRESULT get_PositiveSign(BSTR* value) = 0;
  virtual HRESULT put_PositiveSign(BSTR value) = 0;
  virtual HRESULT get_LenientParsing(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_LenientParsing(VARIANT_BOOL value) = 0;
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
  virtual HRESULT get_Unit(LONG* value) = 0;
  virtual HRESULT put_Unit(LONG value) = 0;
  virtual HRESULT get_UnitShown(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_UnitShown(VARIANT_BOOL value) = 0;
  virtual HRESULT get_UnitSpaced(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_UnitSpaced(VARIANT_BOOL value) = 0;
  virtual HRESULT get_UnitSymbol(BSTR* value) = 0;
  virtual HRESULT get_UnitSymbols(BSTR* value) = 0;
  virtual HRESULT put_UnitSymbols(BSTR value) = 0;
  virtual HRESULT Convert(LONG FromUnit, double FromValue, LONG ToUnit, double* ToValue) = 0;
  virtual HRESULT get_CustomUnitConversionFactor(double* value) = 0;
  virtual HRESULT put_CustomUnitConversionFactor(double value) = 0;
  virtual HRESULT get_CustomUnitSymbol(BSTR* value) = 0;
  virtual HRESULT put_CustomUnitSymbol(BSTR value) = 0;
  virtual HRESULT LoadRegionalSettings(LONG localeId = 1024) = 0;
  virtual HRESULT get_NegativeSign(BSTR* value) = 0;
  virtual HRESULT put_NegativeSign(BSTR value) = 0;
  virtual HRESULT get_PositiveSign(BSTR* value) = 0;
  virtual HRESULT put_PositiveSign(BSTR value) = 0;
  virtual HRESULT get_LenientParsing(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_LenientParsing(VARIANT_BOOL value) = 0;
  virtual HRESULT put_OutputFormat(LONG value) = 0;
  virtual HRESULT get_OutputFormat(LONG* value) = 0;
  virtual HRESULT Clone(IStationingConverter** ppi) = 0;
};

inline constexpr CLSID CLSID_SpeedConverter = MakeGuid("8E8975D5-F6C3-11D2-8811-00104B1571AA");
inline constexpr CLSID CLSID_StationingConverter = MakeGuid("8E8975D6-F6C3-11D2-8811-00104B1571AA");
inline constexpr CLSID CLSID_LengthConverter = MakeGuid("8E8975CF-F6C3-11D2-8811-00104B1571AA");
inline constexpr CLSID CLSID_RealConverter = MakeGuid("8E8975D9-F6C3-11D2-8811-00104B1571AA");
inline constexpr CLSID CLSID_IntegerConverter = MakeGuid("8E8975CB-F6C3-11D2-8811-00104B1571AA");
inline constexpr GUID LIBID_COREQTXLib = MakeGuid("460815CB-F76E-11D2-8811-00104B1571AA");

}  // namespace quantix
