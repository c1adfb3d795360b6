#pragma once
// The converter objects: one lock around one engine. Every interface method takes the lock,
// calls the engine with its arguments unchanged and returns the engine's answer; `Clone` makes
// an independent object with a copy of the engine. Objects are free-threaded (registered
// "Both"): the lock makes each method atomic with respect to the others on the same object.

#include <mutex>

#include "components/quantix/engine/AngleKinds.h"
#include "components/quantix/engine/IntegerEngine.h"
#include "components/quantix/engine/LengthEngine.h"
#include "components/quantix/engine/SpeedEngine.h"
#include "components/quantix/engine/StationingEngine.h"
#include "components/quantix/engine/RealEngine.h"
#include "components/quantix/objects/Interfaces.h"

namespace quantix {

template <class Engine>
class ConverterObject {
 public:
  ConverterObject() = default;
  ConverterObject(const ConverterObject&) = delete;
  ConverterObject& operator=(const ConverterObject&) = delete;

  // The engine under the lock, for Clone's copy and the tests.
  template <class Function>
  auto Locked(Function f) {
    std::lock_guard<std::mutex> lock(m_lock);
    return f(m_engine);
  }

 protected:
  std::mutex m_lock;
  Engine m_engine;
};

class RealConverter : public IRealConverter, public IDoubleConverter, public ConverterObject<RealEngine> {
 public:
  void* InterfaceFor(REFIID iid);

  HRESULT Format(double value, BSTR* text) override;
  HRESULT Parse(BSTR text, double* value, VARIANT_BOOL* success) override;
  HRESULT get_DecimalPlaces(LONG* value) override;
  HRESULT put_DecimalPlaces(LONG value) override;
  HRESULT get_PositivePrefix(BSTR* value) override;
  HRESULT put_PositivePrefix(BSTR value) override;
  HRESULT get_NegativePrefix(BSTR* value) override;
  HRESULT put_NegativePrefix(BSTR value) override;
  HRESULT get_PositiveSuffix(BSTR* value) override;
  HRESULT put_PositiveSuffix(BSTR value) override;
  HRESULT get_NegativeSuffix(BSTR* value) override;
  HRESULT put_NegativeSuffix(BSTR value) override;
  HRESULT get_DecimalSeparator(BSTR* value) override;
  HRESULT put_DecimalSeparator(BSTR value) override;
  HRESULT get_GroupingSeparator(BSTR* value) override;
  HRESULT put_GroupingSeparator(BSTR value) override;
  HRESULT get_LeadingZeros(LONG* value) override;
  HRESULT put_LeadingZeros(LONG value) override;
  HRESULT get_TrailingZeros(LONG* value) override;
  HRESULT put_TrailingZeros(LONG value) override;
  HRESULT get_GroupingSize(LONG* value) override;
  HRESULT put_GroupingSize(LONG value) override;
  HRESULT LoadRegionalSettings(LONG localeId) override;
  HRESULT get_NegativeSign(BSTR* value) override;
  HRESULT put_NegativeSign(BSTR value) override;
  HRESULT get_PositiveSign(BSTR* value) override;
  HRESULT put_PositiveSign(BSTR value) override;
  HRESULT get_LenientParsing(VARIANT_BOOL* value) override;
  HRESULT put_LenientParsing(VARIANT_BOOL value) override;
  HRESULT get_RealFormat(LONG* value) override;
  HRESULT put_RealFormat(LONG value) override;
  HRESULT get_ParseScientific(VARIANT_BOOL* value) override;
  HRESULT put_ParseScientific(VARIANT_BOOL value) override;
  HRESULT Clone(IRealConverter** ppi) override;

  virtual RealConverter* GetThis();
  // Parses into a VARIANT of type double.
  virtual HRESULT ParseToVariant(BSTR text, VARIANT* value, VARIANT_BOOL* success);
};

class IntegerConverter : public IIntegerConverter, public ConverterObject<IntegerEngine> {
 public:
  void* InterfaceFor(REFIID iid);

  HRESULT Format(LONG value, BSTR* text) override;
  HRESULT Parse(BSTR text, LONG* value, VARIANT_BOOL* success) override;
  HRESULT get_PositivePrefix(BSTR* value) override;
  HRESULT put_PositivePrefix(BSTR value) override;
  HRESULT get_NegativePrefix(BSTR* value) override;
  HRESULT put_NegativePrefix(BSTR value) override;
  HRESULT get_PositiveSuffix(BSTR* value) override;
  HRESULT put_PositiveSuffix(BSTR value) override;
  HRESULT get_NegativeSuffix(BSTR* value) override;
  HRESULT put_NegativeSuffix(BSTR value) override;
  HRESULT get_GroupingSeparator(BSTR* value) override;
  HRESULT put_GroupingSeparator(BSTR value) override;
  HRESULT get_LeadingZeros(LONG* value) override;
  HRESULT put_LeadingZeros(LONG value) override;
  HRESULT get_GroupingSize(LONG* value) override;
  HRESULT put_GroupingSize(LONG value) override;
  HRESULT LoadRegionalSettings(LONG localeId) override;
  HRESULT get_NegativeSign(BSTR* value) override;
  HRESULT put_NegativeSign(BSTR value) override;
  HRESULT get_PositiveSign(BSTR* value) override;
  HRESULT put_PositiveSign(BSTR value) override;
  HRESULT get_LenientParsing(VARIANT_BOOL* value) override;
  HRESULT put_LenientParsing(VARIANT_BOOL value) override;
  HRESULT Clone(IIntegerConverter** ppi) override;

  virtual IntegerConverter* GetThis();
  // Parses into a VARIANT of type 4-byte integer.
  virtual HRESULT ParseToVariant(BSTR text, VARIANT* value, VARIANT_BOOL* success);
};

class LengthConverter : public ILengthConverter, public IDoubleConverter, public ConverterObject<LengthEngine> {
 public:
  void* InterfaceFor(REFIID iid);

  HRESULT Format(double Meters, BSTR* Text) override;
  HRESULT Parse(BSTR Text, double* Meters, VARIANT_BOOL* Success) override;
  HRESULT get_DecimalPlaces(LONG* value) override;
  HRESULT put_DecimalPlaces(LONG value) override;
  HRESULT get_PositivePrefix(BSTR* value) override;
  HRESULT put_PositivePrefix(BSTR value) override;
  HRESULT get_NegativePrefix(BSTR* value) override;
  HRESULT put_NegativePrefix(BSTR value) override;
  HRESULT get_PositiveSuffix(BSTR* value) override;
  HRESULT put_PositiveSuffix(BSTR value) override;
  HRESULT get_NegativeSuffix(BSTR* value) override;
  HRESULT put_NegativeSuffix(BSTR value) override;
  HRESULT get_DecimalSeparator(BSTR* value) override;
  HRESULT put_DecimalSeparator(BSTR value) override;
  HRESULT get_GroupingSeparator(BSTR* value) override;
  HRESULT put_GroupingSeparator(BSTR value) override;
  HRESULT get_LeadingZeros(LONG* value) override;
  HRESULT put_LeadingZeros(LONG value) override;
  HRESULT get_TrailingZeros(LONG* value) override;
  HRESULT put_TrailingZeros(LONG value) override;
  HRESULT get_GroupingSize(LONG* value) override;
  HRESULT put_GroupingSize(LONG value) override;
  HRESULT get_Unit(LONG* value) override;
  HRESULT put_Unit(LONG value) override;
  HRESULT get_UnitShown(VARIANT_BOOL* value) override;
  HRESULT put_UnitShown(VARIANT_BOOL value) override;
  HRESULT get_UnitSpaced(VARIANT_BOOL* value) override;
  HRESULT put_UnitSpaced(VARIANT_BOOL value) override;
  HRESULT get_UnitSymbol(BSTR* value) override;
  HRESULT get_UnitSymbols(BSTR* value) override;
  HRESULT put_UnitSymbols(BSTR value) override;
  HRESULT Convert(LONG FromUnit, double FromValue, LONG ToUnit, double* ToValue) override;
  HRESULT get_CustomUnitConversionFactor(double* value) override;
  HRESULT put_CustomUnitConversionFactor(double value) override;
  HRESULT get_CustomUnitSymbol(BSTR* value) override;
  HRESULT put_CustomUnitSymbol(BSTR value) override;
  HRESULT LoadRegionalSettings(LONG localeId) override;
  HRESULT get_NegativeSign(BSTR* value) override;
  HRESULT put_NegativeSign(BSTR value) override;
  HRESULT get_PositiveSign(BSTR* value) override;
  HRESULT put_PositiveSign(BSTR value) override;
  HRESULT get_LenientParsing(VARIANT_BOOL* value) override;
  HRESULT put_LenientParsing(VARIANT_BOOL value) override;
  HRESULT Clone(ILengthConverter** ppi) override;
  HRESULT get_RealFormat(LONG* value) override;
  HRESULT put_RealFormat(LONG value) override;
  HRESULT get_ParseScientific(VARIANT_BOOL* value) override;
  HRESULT put_ParseScientific(VARIANT_BOOL value) override;

  virtual LengthConverter* GetThis();
  // Parses into a VARIANT of type double.
  virtual HRESULT ParseToVariant(BSTR text, VARIANT* value, VARIANT_BOOL* success);
};

class SpeedConverter : public ISpeedConverter, public IDoubleConverter, public ConverterObject<SpeedEngine> {
 public:
  void* InterfaceFor(REFIID iid);

  HRESULT Format(double MetersPerSecond, BSTR* Text) override;
  HRESULT Parse(BSTR Text, double* MetersPerSecond, VARIANT_BOOL* Success) override;
  HRESULT get_DecimalPlaces(LONG* value) override;
  HRESULT put_DecimalPlaces(LONG value) override;
  HRESULT get_PositivePrefix(BSTR* value) override;
  HRESULT put_PositivePrefix(BSTR value) override;
  HRESULT get_NegativePrefix(BSTR* value) override;
  HRESULT put_NegativePrefix(BSTR value) override;
  HRESULT get_PositiveSuffix(BSTR* value) override;
  HRESULT put_PositiveSuffix(BSTR value) override;
  HRESULT get_NegativeSuffix(BSTR* value) override;
  HRESULT put_NegativeSuffix(BSTR value) override;
  HRESULT get_DecimalSeparator(BSTR* value) override;
  HRESULT put_DecimalSeparator(BSTR value) override;
  HRESULT get_GroupingSeparator(BSTR* value) override;
  HRESULT put_GroupingSeparator(BSTR value) override;
  HRESULT get_LeadingZeros(LONG* value) override;
  HRESULT put_LeadingZeros(LONG value) override;
  HRESULT get_TrailingZeros(LONG* value) override;
  HRESULT put_TrailingZeros(LONG value) override;
  HRESULT get_GroupingSize(LONG* value) override;
  HRESULT put_GroupingSize(LONG value) override;
  HRESULT get_Unit(LONG* value) override;
  HRESULT put_Unit(LONG value) override;
  HRESULT get_UnitShown(VARIANT_BOOL* value) override;
  HRESULT put_UnitShown(VARIANT_BOOL value) override;
  HRESULT get_UnitSpaced(VARIANT_BOOL* value) override;
  HRESULT put_UnitSpaced(VARIANT_BOOL value) override;
  HRESULT get_UnitSymbol(BSTR* value) override;
  HRESULT get_UnitSymbols(BSTR* value) override;
  HRESULT put_UnitSymbols(BSTR value) override;
  HRESULT Convert(LONG FromUnit, double FromValue, LONG ToUnit, double* ToValue) override;
  HRESULT get_CustomUnitConversionFactor(double* value) override;
  HRESULT put_CustomUnitConversionFactor(double value) override;
  HRESULT get_CustomUnitSymbol(BSTR* value) override;
  HRESULT put_CustomUnitSymbol(BSTR value) override;
  HRESULT LoadRegionalSettings(LONG localeId) override;
  HRESULT get_NegativeSign(BSTR* value) override;
  HRESULT put_NegativeSign(BSTR value) override;
  HRESULT get_PositiveSign(BSTR* value) override;
  HRESULT put_PositiveSign(BSTR value) override;
  HRESULT get_LenientParsing(VARIANT_BOOL* value) override;
  HRESULT put_LenientParsing(VARIANT_BOOL value) override;
  HRESULT Clone(ISpeedConverter** ppi) override;
  HRESULT get_RealFormat(LONG* value) override;
  HRESULT put_RealFormat(LONG value) override;
  HRESULT get_ParseScientific(VARIANT_BOOL* value) override;
  HRESULT put_ParseScientific(VARIANT_BOOL value) override;

  virtual SpeedConverter* GetThis();
  // Parses into a VARIANT of type double.
  virtual HRESULT ParseToVariant(BSTR text, VARIANT* value, VARIANT_BOOL* success);
};

class StationingConverter : public IStationingConverter, public IDoubleConverter, public ConverterObject<StationingEngine> {
 public:
  void* InterfaceFor(REFIID iid);

  HRESULT Parse(BSTR Text, double* Length, VARIANT_BOOL* Success) override;
  HRESULT Format(double Length, BSTR* Text) override;
  HRESULT get_DecimalPlaces(LONG* value) override;
  HRESULT put_DecimalPlaces(LONG value) override;
  HRESULT get_PositivePrefix(BSTR* value) override;
  HRESULT put_PositivePrefix(BSTR value) override;
  HRESULT get_NegativePrefix(BSTR* value) override;
  HRESULT put_NegativePrefix(BSTR value) override;
  HRESULT get_PositiveSuffix(BSTR* value) override;
  HRESULT put_PositiveSuffix(BSTR value) override;
  HRESULT get_NegativeSuffix(BSTR* value) override;
  HRESULT put_NegativeSuffix(BSTR value) override;
  HRESULT get_DecimalSeparator(BSTR* value) override;
  HRESULT put_DecimalSeparator(BSTR value) override;
  HRESULT get_LeadingZeros(LONG* value) override;
  HRESULT put_LeadingZeros(LONG value) override;
  HRESULT get_TrailingZeros(LONG* value) override;
  HRESULT put_TrailingZeros(LONG value) override;
  HRESULT get_Unit(LONG* value) override;
  HRESULT put_Unit(LONG value) override;
  HRESULT get_UnitShown(VARIANT_BOOL* value) override;
  HRESULT put_UnitShown(VARIANT_BOOL value) override;
  HRESULT get_UnitSpaced(VARIANT_BOOL* value) override;
  HRESULT put_UnitSpaced(VARIANT_BOOL value) override;
  HRESULT get_UnitSymbol(BSTR* value) override;
  HRESULT get_UnitSymbols(BSTR* value) override;
  HRESULT put_UnitSymbols(BSTR value) override;
  HRESULT Convert(LONG FromUnit, double FromValue, LONG ToUnit, double* ToValue) override;
  HRESULT get_CustomUnitConversionFactor(double* value) override;
  HRESULT put_CustomUnitConversionFactor(double value) override;
  HRESULT get_CustomUnitSymbol(BSTR* value) override;
  HRESULT put_CustomUnitSymbol(BSTR value) override;
  HRESULT LoadRegionalSettings(LONG localeId) override;
  HRESULT get_NegativeSign(BSTR* value) override;
  HRESULT put_NegativeSign(BSTR value) override;
  HRESULT get_PositiveSign(BSTR* value) override;
  HRESULT put_PositiveSign(BSTR value) override;
  HRESULT get_LenientParsing(VARIANT_BOOL* value) override;
  HRESULT put_LenientParsing(VARIANT_BOOL value) override;
  HRESULT put_OutputFormat(LONG value) override;
  HRESULT get_OutputFormat(LONG* value) override;
  HRESULT Clone(IStationingConverter** ppi) override;

  virtual StationingConverter* GetThis();
  // Parses into a VARIANT of type double.
  virtual HRESULT ParseToVariant(BSTR text, VARIANT* value, VARIANT_BOOL* success);

  // Reached through no interface: the number engine's grouping, which the stationing interface
  // does not expose.
  virtual HRESULT get_GroupingSize(LONG* value);
  virtual HRESULT put_GroupingSize(LONG value);
  virtual HRESULT get_GroupingSeparator(BSTR* value);
  virtual HRESULT put_GroupingSeparator(BSTR value);
};

class AngleConverter : public IAngleConverter, public IAngleConverterBase, public ConverterObject<AngleEngine> {
 public:
  void* InterfaceFor(REFIID iid);

  HRESULT Format(double Radians, BSTR* Text) override;
  HRESULT Parse(BSTR Text, double* Radians, VARIANT_BOOL* Success) override;
  HRESULT get_DecimalPlaces(LONG* value) override;
  HRESULT put_DecimalPlaces(LONG value) override;
  HRESULT get_PositivePrefix(BSTR* value) override;
  HRESULT put_PositivePrefix(BSTR value) override;
  HRESULT get_NegativePrefix(BSTR* value) override;
  HRESULT put_NegativePrefix(BSTR value) override;
  HRESULT get_PositiveSuffix(BSTR* value) override;
  HRESULT put_PositiveSuffix(BSTR value) override;
  HRESULT get_NegativeSuffix(BSTR* value) override;
  HRESULT put_NegativeSuffix(BSTR value) override;
  HRESULT get_DecimalSeparator(BSTR* value) override;
  HRESULT put_DecimalSeparator(BSTR value) override;
  HRESULT get_GroupingSeparator(BSTR* value) override;
  HRESULT put_GroupingSeparator(BSTR value) override;
  HRESULT get_LeadingZeros(LONG* value) override;
  HRESULT put_LeadingZeros(LONG value) override;
  HRESULT get_TrailingZeros(LONG* value) override;
  HRESULT put_TrailingZeros(LONG value) override;
  HRESULT get_GroupingSize(LONG* value) override;
  HRESULT put_GroupingSize(LONG value) override;
  HRESULT get_Unit(LONG* value) override;
  HRESULT put_Unit(LONG value) override;
  HRESULT get_UnitShown(VARIANT_BOOL* value) override;
  HRESULT put_UnitShown(VARIANT_BOOL value) override;
  HRESULT get_UnitSpaced(VARIANT_BOOL* value) override;
  HRESULT put_UnitSpaced(VARIANT_BOOL value) override;
  HRESULT get_UnitSymbol(BSTR* value) override;
  HRESULT get_UnitSymbols(BSTR* value) override;
  HRESULT put_UnitSymbols(BSTR value) override;
  HRESULT Convert(LONG FromUnit, double FromValue, LONG ToUnit, double* ToValue) override;
  HRESULT get_CustomUnitConversionFactor(double* value) override;
  HRESULT put_CustomUnitConversionFactor(double value) override;
  HRESULT get_CustomUnitSymbol(BSTR* value) override;
  HRESULT put_CustomUnitSymbol(BSTR value) override;
  HRESULT LoadRegionalSettings(LONG localeId) override;
  HRESULT get_NegativeSign(BSTR* value) override;
  HRESULT put_NegativeSign(BSTR value) override;
  HRESULT get_PositiveSign(BSTR* value) override;
  HRESULT put_PositiveSign(BSTR value) override;
  HRESULT get_LenientParsing(VARIANT_BOOL* value) override;
  HRESULT put_LenientParsing(VARIANT_BOOL value) override;
  HRESULT get_DegreesFormat(LONG* value) override;
  HRESULT put_DegreesFormat(LONG value) override;
  HRESULT get_DegreesSymbol(BSTR* value) override;
  HRESULT put_DegreesSymbol(BSTR value) override;
  HRESULT get_MinutesSymbol(BSTR* value) override;
  HRESULT put_MinutesSymbol(BSTR value) override;
  HRESULT get_SecondsSymbol(BSTR* value) override;
  HRESULT put_SecondsSymbol(BSTR value) override;
  HRESULT get_QuadrantBearing(VARIANT_BOOL* value) override;
  HRESULT put_QuadrantBearing(VARIANT_BOOL value) override;
  HRESULT Clone(IAngleConverter** ppi) override;
  HRESULT get_NorthSymbol(BSTR* value) override;
  HRESULT put_NorthSymbol(BSTR value) override;
  HRESULT get_SouthSymbol(BSTR* value) override;
  HRESULT put_SouthSymbol(BSTR value) override;
  HRESULT get_WestSymbol(BSTR* value) override;
  HRESULT put_WestSymbol(BSTR value) override;
  HRESULT get_EastSymbol(BSTR* value) override;
  HRESULT put_EastSymbol(BSTR value) override;

  virtual AngleConverter* GetThis();
  // Parses into a VARIANT of type double.
  virtual HRESULT ParseToVariant(BSTR text, VARIANT* value, VARIANT_BOOL* success);
};

class AzimuthConverter : public IAzimuthConverter, public IAngleConverterBase, public ConverterObject<AzimuthEngine> {
 public:
  void* InterfaceFor(REFIID iid);

  HRESULT Format(double Radians, BSTR* Text) override;
  HRESULT Parse(BSTR Text, double* Radians, VARIANT_BOOL* Success) override;
  HRESULT get_DecimalPlaces(LONG* value) override;
  HRESULT put_DecimalPlaces(LONG value) override;
  HRESULT get_PositivePrefix(BSTR* value) override;
  HRESULT put_PositivePrefix(BSTR value) override;
  HRESULT get_NegativePrefix(BSTR* value) override;
  HRESULT put_NegativePrefix(BSTR value) override;
  HRESULT get_PositiveSuffix(BSTR* value) override;
  HRESULT put_PositiveSuffix(BSTR value) override;
  HRESULT get_NegativeSuffix(BSTR* value) override;
  HRESULT put_NegativeSuffix(BSTR value) override;
  HRESULT get_DecimalSeparator(BSTR* value) override;
  HRESULT put_DecimalSeparator(BSTR value) override;
  HRESULT get_GroupingSeparator(BSTR* value) override;
  HRESULT put_GroupingSeparator(BSTR value) override;
  HRESULT get_LeadingZeros(LONG* value) override;
  HRESULT put_LeadingZeros(LONG value) override;
  HRESULT get_TrailingZeros(LONG* value) override;
  HRESULT put_TrailingZeros(LONG value) override;
  HRESULT get_GroupingSize(LONG* value) override;
  HRESULT put_GroupingSize(LONG value) override;
  HRESULT get_Unit(LONG* value) override;
  HRESULT put_Unit(LONG value) override;
  HRESULT get_UnitShown(VARIANT_BOOL* value) override;
  HRESULT put_UnitShown(VARIANT_BOOL value) override;
  HRESULT get_UnitSpaced(VARIANT_BOOL* value) override;
  HRESULT put_UnitSpaced(VARIANT_BOOL value) override;
  HRESULT get_UnitSymbol(BSTR* value) override;
  HRESULT get_UnitSymbols(BSTR* value) override;
  HRESULT put_UnitSymbols(BSTR value) override;
  HRESULT Convert(LONG FromUnit, double FromValue, LONG ToUnit, double* ToValue) override;
  HRESULT get_CustomUnitConversionFactor(double* value) override;
  HRESULT put_CustomUnitConversionFactor(double value) override;
  HRESULT get_CustomUnitSymbol(BSTR* value) override;
  HRESULT put_CustomUnitSymbol(BSTR value) override;
  HRESULT LoadRegionalSettings(LONG localeId) override;
  HRESULT get_NegativeSign(BSTR* value) override;
  HRESULT put_NegativeSign(BSTR value) override;
  HRESULT get_PositiveSign(BSTR* value) override;
  HRESULT put_PositiveSign(BSTR value) override;
  HRESULT get_LenientParsing(VARIANT_BOOL* value) override;
  HRESULT put_LenientParsing(VARIANT_BOOL value) override;
  HRESULT get_DegreesFormat(LONG* value) override;
  HRESULT put_DegreesFormat(LONG value) override;
  HRESULT get_DegreesSymbol(BSTR* value) override;
  HRESULT put_DegreesSymbol(BSTR value) override;
  HRESULT get_MinutesSymbol(BSTR* value) override;
  HRESULT put_MinutesSymbol(BSTR value) override;
  HRESULT get_SecondsSymbol(BSTR* value) override;
  HRESULT put_SecondsSymbol(BSTR value) override;
  HRESULT get_IsSouthAzimuth(VARIANT_BOOL* value) override;
  HRESULT put_IsSouthAzimuth(VARIANT_BOOL value) override;
  HRESULT get_QuadrantBearing(VARIANT_BOOL* value) override;
  HRESULT put_QuadrantBearing(VARIANT_BOOL value) override;
  HRESULT get_NorthSymbol(BSTR* value) override;
  HRESULT put_NorthSymbol(BSTR value) override;
  HRESULT get_SouthSymbol(BSTR* value) override;
  HRESULT put_SouthSymbol(BSTR value) override;
  HRESULT get_WestSymbol(BSTR* value) override;
  HRESULT put_WestSymbol(BSTR value) override;
  HRESULT get_EastSymbol(BSTR* value) override;
  HRESULT put_EastSymbol(BSTR value) override;
  HRESULT Clone(IAzimuthConverter** ppi) override;

  virtual AzimuthConverter* GetThis();
  // Parses into a VARIANT of type double.
  virtual HRESULT ParseToVariant(BSTR text, VARIANT* value, VARIANT_BOOL* success);
};

class LatitudeConverter : public ILatitudeConverter, public IAngleConverterBase, public ConverterObject<LatitudeEngine> {
 public:
  void* InterfaceFor(REFIID iid);

  HRESULT Format(double Radians, BSTR* Text) override;
  HRESULT Parse(BSTR Text, double* Radians, VARIANT_BOOL* Success) override;
  HRESULT get_DecimalPlaces(LONG* value) override;
  HRESULT put_DecimalPlaces(LONG value) override;
  HRESULT get_PositivePrefix(BSTR* value) override;
  HRESULT put_PositivePrefix(BSTR value) override;
  HRESULT get_NegativePrefix(BSTR* value) override;
  HRESULT put_NegativePrefix(BSTR value) override;
  HRESULT get_PositiveSuffix(BSTR* value) override;
  HRESULT put_PositiveSuffix(BSTR value) override;
  HRESULT get_NegativeSuffix(BSTR* value) override;
  HRESULT put_NegativeSuffix(BSTR value) override;
  HRESULT get_DecimalSeparator(BSTR* value) override;
  HRESULT put_DecimalSeparator(BSTR value) override;
  HRESULT get_GroupingSeparator(BSTR* value) override;
  HRESULT put_GroupingSeparator(BSTR value) override;
  HRESULT get_LeadingZeros(LONG* value) override;
  HRESULT put_LeadingZeros(LONG value) override;
  HRESULT get_TrailingZeros(LONG* value) override;
  HRESULT put_TrailingZeros(LONG value) override;
  HRESULT get_GroupingSize(LONG* value) override;
  HRESULT put_GroupingSize(LONG value) override;
  HRESULT get_Unit(LONG* value) override;
  HRESULT put_Unit(LONG value) override;
  HRESULT get_UnitShown(VARIANT_BOOL* value) override;
  HRESULT put_UnitShown(VARIANT_BOOL value) override;
  HRESULT get_UnitSpaced(VARIANT_BOOL* value) override;
  HRESULT put_UnitSpaced(VARIANT_BOOL value) override;
  HRESULT get_UnitSymbol(BSTR* value) override;
  HRESULT get_UnitSymbols(BSTR* value) override;
  HRESULT put_UnitSymbols(BSTR value) override;
  HRESULT Convert(LONG FromUnit, double FromValue, LONG ToUnit, double* ToValue) override;
  HRESULT get_CustomUnitConversionFactor(double* value) override;
  HRESULT put_CustomUnitConversionFactor(double value) override;
  HRESULT get_CustomUnitSymbol(BSTR* value) override;
  HRESULT put_CustomUnitSymbol(BSTR value) override;
  HRESULT LoadRegionalSettings(LONG localeId) override;
  HRESULT get_NegativeSign(BSTR* value) override;
  HRESULT put_NegativeSign(BSTR value) override;
  HRESULT get_PositiveSign(BSTR* value) override;
  HRESULT put_PositiveSign(BSTR value) override;
  HRESULT get_LenientParsing(VARIANT_BOOL* value) override;
  HRESULT put_LenientParsing(VARIANT_BOOL value) override;
  HRESULT get_DegreesFormat(LONG* value) override;
  HRESULT put_DegreesFormat(LONG value) override;
  HRESULT get_DegreesSymbol(BSTR* value) override;
  HRESULT put_DegreesSymbol(BSTR value) override;
  HRESULT get_MinutesSymbol(BSTR* value) override;
  HRESULT put_MinutesSymbol(BSTR value) override;
  HRESULT get_SecondsSymbol(BSTR* value) override;
  HRESULT put_SecondsSymbol(BSTR value) override;
  HRESULT get_IsSouthLatitude(VARIANT_BOOL* value) override;
  HRESULT put_IsSouthLatitude(VARIANT_BOOL value) override;
  HRESULT get_NorthSymbol(BSTR* value) override;
  HRESULT put_NorthSymbol(BSTR value) override;
  HRESULT get_SouthSymbol(BSTR* value) override;
  HRESULT put_SouthSymbol(BSTR value) override;
  HRESULT get_UsePrefix(VARIANT_BOOL* value) override;
  HRESULT put_UsePrefix(VARIANT_BOOL value) override;
  HRESULT Clone(ILatitudeConverter** ppi) override;

  virtual LatitudeConverter* GetThis();
  // Parses into a VARIANT of type double.
  virtual HRESULT ParseToVariant(BSTR text, VARIANT* value, VARIANT_BOOL* success);
};

class LongitudeConverter : public ILongitudeConverter, public IAngleConverterBase, public ConverterObject<LongitudeEngine> {
 public:
  void* InterfaceFor(REFIID iid);

  HRESULT Format(double Radians, BSTR* Text) override;
  HRESULT Parse(BSTR Text, double* Radians, VARIANT_BOOL* Success) override;
  HRESULT get_DecimalPlaces(LONG* value) override;
  HRESULT put_DecimalPlaces(LONG value) override;
  HRESULT get_PositivePrefix(BSTR* value) override;
  HRESULT put_PositivePrefix(BSTR value) override;
  HRESULT get_NegativePrefix(BSTR* value) override;
  HRESULT put_NegativePrefix(BSTR value) override;
  HRESULT get_PositiveSuffix(BSTR* value) override;
  HRESULT put_PositiveSuffix(BSTR value) override;
  HRESULT get_NegativeSuffix(BSTR* value) override;
  HRESULT put_NegativeSuffix(BSTR value) override;
  HRESULT get_DecimalSeparator(BSTR* value) override;
  HRESULT put_DecimalSeparator(BSTR value) override;
  HRESULT get_GroupingSeparator(BSTR* value) override;
  HRESULT put_GroupingSeparator(BSTR value) override;
  HRESULT get_LeadingZeros(LONG* value) override;
  HRESULT put_LeadingZeros(LONG value) override;
  HRESULT get_TrailingZeros(LONG* value) override;
  HRESULT put_TrailingZeros(LONG value) override;
  HRESULT get_GroupingSize(LONG* value) override;
  HRESULT put_GroupingSize(LONG value) override;
  HRESULT get_Unit(LONG* value) override;
  HRESULT put_Unit(LONG value) override;
  HRESULT get_UnitShown(VARIANT_BOOL* value) override;
  HRESULT put_UnitShown(VARIANT_BOOL value) override;
  HRESULT get_UnitSpaced(VARIANT_BOOL* value) override;
  HRESULT put_UnitSpaced(VARIANT_BOOL value) override;
  HRESULT get_UnitSymbol(BSTR* value) override;
  HRESULT get_UnitSymbols(BSTR* value) override;
  HRESULT put_UnitSymbols(BSTR value) override;
  HRESULT Convert(LONG FromUnit, double FromValue, LONG ToUnit, double* ToValue) override;
  HRESULT get_CustomUnitConversionFactor(double* value) override;
  HRESULT put_CustomUnitConversionFactor(double value) override;
  HRESULT get_CustomUnitSymbol(BSTR* value) override;
  HRESULT put_CustomUnitSymbol(BSTR value) override;
  HRESULT LoadRegionalSettings(LONG localeId) override;
  HRESULT get_NegativeSign(BSTR* value) override;
  HRESULT put_NegativeSign(BSTR value) override;
  HRESULT get_PositiveSign(BSTR* value) override;
  HRESULT put_PositiveSign(BSTR value) override;
  HRESULT get_LenientParsing(VARIANT_BOOL* value) override;
  HRESULT put_LenientParsing(VARIANT_BOOL value) override;
  HRESULT get_DegreesFormat(LONG* value) override;
  HRESULT put_DegreesFormat(LONG value) override;
  HRESULT get_DegreesSymbol(BSTR* value) override;
  HRESULT put_DegreesSymbol(BSTR value) override;
  HRESULT get_MinutesSymbol(BSTR* value) override;
  HRESULT put_MinutesSymbol(BSTR value) override;
  HRESULT get_SecondsSymbol(BSTR* value) override;
  HRESULT put_SecondsSymbol(BSTR value) override;
  HRESULT get_IsWestLongitude(VARIANT_BOOL* value) override;
  HRESULT put_IsWestLongitude(VARIANT_BOOL value) override;
  HRESULT get_EastSymbol(BSTR* value) override;
  HRESULT put_EastSymbol(BSTR value) override;
  HRESULT get_WestSymbol(BSTR* value) override;
  HRESULT put_WestSymbol(BSTR value) override;
  HRESULT get_UsePrefix(VARIANT_BOOL* value) override;
  HRESULT put_UsePrefix(VARIANT_BOOL value) override;
  HRESULT Clone(ILongitudeConverter** ppi) override;

  virtual LongitudeConverter* GetThis();
  // Parses into a VARIANT of type double.
  virtual HRESULT ParseToVariant(BSTR text, VARIANT* value, VARIANT_BOOL* success);
};

class AreaConverter : public IAreaConverter, public IDoubleConverter, public ConverterObject<AreaEngine> {
 public:
  void* InterfaceFor(REFIID iid);

  HRESULT Format(double SquareMeters, BSTR* Text) override;
  HRESULT Parse(BSTR Text, double* SquareMeters, VARIANT_BOOL* Success) override;
  HRESULT get_DecimalPlaces(LONG* value) override;
  HRESULT put_DecimalPlaces(LONG value) override;
  HRESULT get_PositivePrefix(BSTR* value) override;
  HRESULT put_PositivePrefix(BSTR value) override;
  HRESULT get_NegativePrefix(BSTR* value) override;
  HRESULT put_NegativePrefix(BSTR value) override;
  HRESULT get_PositiveSuffix(BSTR* value) override;
  HRESULT put_PositiveSuffix(BSTR value) override;
  HRESULT get_NegativeSuffix(BSTR* value) override;
  HRESULT put_NegativeSuffix(BSTR value) override;
  HRESULT get_DecimalSeparator(BSTR* value) override;
  HRESULT put_DecimalSeparator(BSTR value) override;
  HRESULT get_GroupingSeparator(BSTR* value) override;
  HRESULT put_GroupingSeparator(BSTR value) override;
  HRESULT get_LeadingZeros(LONG* value) override;
  HRESULT put_LeadingZeros(LONG value) override;
  HRESULT get_TrailingZeros(LONG* value) override;
  HRESULT put_TrailingZeros(LONG value) override;
  HRESULT get_GroupingSize(LONG* value) override;
  HRESULT put_GroupingSize(LONG value) override;
  HRESULT get_Unit(LONG* value) override;
  HRESULT put_Unit(LONG value) override;
  HRESULT get_UnitShown(VARIANT_BOOL* value) override;
  HRESULT put_UnitShown(VARIANT_BOOL value) override;
  HRESULT get_UnitSpaced(VARIANT_BOOL* value) override;
  HRESULT put_UnitSpaced(VARIANT_BOOL value) override;
  HRESULT get_UnitSymbol(BSTR* value) override;
  HRESULT get_UnitSymbols(BSTR* value) override;
  HRESULT put_UnitSymbols(BSTR value) override;
  HRESULT Convert(LONG FromUnit, double FromValue, LONG ToUnit, double* ToValue) override;
  HRESULT get_CustomUnitConversionFactor(double* value) override;
  HRESULT put_CustomUnitConversionFactor(double value) override;
  HRESULT get_CustomUnitSymbol(BSTR* value) override;
  HRESULT put_CustomUnitSymbol(BSTR value) override;
  HRESULT LoadRegionalSettings(LONG localeId) override;
  HRESULT get_NegativeSign(BSTR* value) override;
  HRESULT put_NegativeSign(BSTR value) override;
  HRESULT get_PositiveSign(BSTR* value) override;
  HRESULT put_PositiveSign(BSTR value) override;
  HRESULT get_LenientParsing(VARIANT_BOOL* value) override;
  HRESULT put_LenientParsing(VARIANT_BOOL value) override;
  HRESULT Clone(IAreaConverter** ppi) override;
  HRESULT get_RealFormat(LONG* value) override;
  HRESULT put_RealFormat(LONG value) override;
  HRESULT get_ParseScientific(VARIANT_BOOL* value) override;
  HRESULT put_ParseScientific(VARIANT_BOOL value) override;

  virtual AreaConverter* GetThis();
  // Parses into a VARIANT of type double.
  virtual HRESULT ParseToVariant(BSTR text, VARIANT* value, VARIANT_BOOL* success);
};

// The instance creators of the class objects: a plain object, or with `outer` an aggregated one
// (then `riid` must be IUnknown).
HRESULT CreateRealConverter(IUnknown* outer, REFIID riid, void** object);
HRESULT CreateIntegerConverter(IUnknown* outer, REFIID riid, void** object);
HRESULT CreateLengthConverter(IUnknown* outer, REFIID riid, void** object);
HRESULT CreateSpeedConverter(IUnknown* outer, REFIID riid, void** object);
HRESULT CreateAngleConverter(IUnknown* outer, REFIID riid, void** object);
HRESULT CreateAzimuthConverter(IUnknown* outer, REFIID riid, void** object);
HRESULT CreateLatitudeConverter(IUnknown* outer, REFIID riid, void** object);
HRESULT CreateLongitudeConverter(IUnknown* outer, REFIID riid, void** object);
HRESULT CreateAreaConverter(IUnknown* outer, REFIID riid, void** object);
HRESULT CreateStationingConverter(IUnknown* outer, REFIID riid, void** object);

}  // namespace quantix
