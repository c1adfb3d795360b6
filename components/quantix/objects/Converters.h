#pragma once
// The converter objects: one lock around one engine. Every interface method takes the lock,
// calls the engine with its arguments unchanged and returns the engine's answer; `Clone` makes
// an independent object with a copy of the engine. Objects are free-threaded (registered
// "Both"): the lock makes each method atomic with respect to the others on the same object.

#include <mutex>
#include <type_traits>

#include "components/quantix/engine/AngleKinds.h"
#include "components/quantix/engine/DateTimeEngine.h"
#include "components/quantix/engine/DurationEngine.h"
#include "components/quantix/engine/GpsEnumEngines.h"
#include "components/quantix/engine/IntegerEngine.h"
#include "components/quantix/engine/LengthEngine.h"
#include "components/quantix/engine/RealEngine.h"
#include "components/quantix/engine/SpeedEngine.h"
#include "components/quantix/engine/StationingEngine.h"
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

#define QUANTIX_FORWARD(Name, Parameters, Arguments) \
  HRESULT Name Parameters { return this->Locked([&](auto& e) { return e.Name Arguments; }); }
#define QUANTIX_FORWARD_GET(Name, Type) QUANTIX_FORWARD(get_##Name, (Type * value), (value))
#define QUANTIX_FORWARD_PROPERTY(Name, Type) \
  QUANTIX_FORWARD_GET(Name, Type)            \
  QUANTIX_FORWARD(put_##Name, (Type value), (value))
// The same for a class whose every forwarded member overrides an interface's.
#define QUANTIX_OVERRIDE(Name, Parameters, Arguments) \
  HRESULT Name Parameters override { return this->Locked([&](auto& e) { return e.Name Arguments; }); }
#define QUANTIX_OVERRIDE_GET(Name, Type) QUANTIX_OVERRIDE(get_##Name, (Type * value), (value))
#define QUANTIX_OVERRIDE_PROPERTY(Name, Type) \
  QUANTIX_OVERRIDE_GET(Name, Type)            \
  QUANTIX_OVERRIDE(put_##Name, (Type value), (value))

// The members the converter interfaces share, each locked and forwarded to the engine member of
// the same name. A member overrides the interfaces' one of the same signature; those no interface
// of the object declares are never compiled for its engine.
template <class Engine, class... Interfaces>
class ConverterMembers : public Interfaces..., public ConverterObject<Engine> {
 public:
  QUANTIX_FORWARD(Format, (double value, BSTR* text), (value, text))
  QUANTIX_FORWARD(Parse, (BSTR text, double* value, VARIANT_BOOL* success), (text, value, success))
  QUANTIX_FORWARD(Format, (LONG value, BSTR* text), (value, text))
  QUANTIX_FORWARD(Parse, (BSTR text, LONG* value, VARIANT_BOOL* success), (text, value, success))
  QUANTIX_FORWARD(Convert, (LONG from, double value, LONG to, double* result), (from, value, to, result))
  QUANTIX_FORWARD_PROPERTY(DecimalPlaces, LONG)
  QUANTIX_FORWARD_PROPERTY(PositivePrefix, BSTR)
  QUANTIX_FORWARD_PROPERTY(NegativePrefix, BSTR)
  QUANTIX_FORWARD_PROPERTY(PositiveSuffix, BSTR)
  QUANTIX_FORWARD_PROPERTY(NegativeSuffix, BSTR)
  QUANTIX_FORWARD_PROPERTY(DecimalSeparator, BSTR)
  QUANTIX_FORWARD_PROPERTY(GroupingSeparator, BSTR)
  QUANTIX_FORWARD_PROPERTY(LeadingZeros, LONG)
  QUANTIX_FORWARD_PROPERTY(TrailingZeros, LONG)
  QUANTIX_FORWARD_PROPERTY(GroupingSize, LONG)
  QUANTIX_FORWARD_PROPERTY(NegativeSign, BSTR)
  QUANTIX_FORWARD_PROPERTY(PositiveSign, BSTR)
  QUANTIX_FORWARD_PROPERTY(LenientParsing, VARIANT_BOOL)
  QUANTIX_FORWARD_PROPERTY(RealFormat, LONG)
  QUANTIX_FORWARD_PROPERTY(ParseScientific, VARIANT_BOOL)
  QUANTIX_FORWARD_PROPERTY(Unit, LONG)
  QUANTIX_FORWARD_PROPERTY(UnitShown, VARIANT_BOOL)
  QUANTIX_FORWARD_PROPERTY(UnitSpaced, VARIANT_BOOL)
  QUANTIX_FORWARD_GET(UnitSymbol, BSTR)
  QUANTIX_FORWARD_PROPERTY(UnitSymbols, BSTR)
  QUANTIX_FORWARD_PROPERTY(CustomUnitConversionFactor, double)
  QUANTIX_FORWARD_PROPERTY(CustomUnitSymbol, BSTR)
  QUANTIX_FORWARD_PROPERTY(DegreesFormat, LONG)
  QUANTIX_FORWARD_PROPERTY(DegreesSymbol, BSTR)
  QUANTIX_FORWARD_PROPERTY(MinutesSymbol, BSTR)
  QUANTIX_FORWARD_PROPERTY(SecondsSymbol, BSTR)
  QUANTIX_FORWARD_PROPERTY(QuadrantBearing, VARIANT_BOOL)
  QUANTIX_FORWARD_PROPERTY(NorthSymbol, BSTR)
  QUANTIX_FORWARD_PROPERTY(SouthSymbol, BSTR)
  QUANTIX_FORWARD_PROPERTY(WestSymbol, BSTR)
  QUANTIX_FORWARD_PROPERTY(EastSymbol, BSTR)
  QUANTIX_FORWARD_PROPERTY(IsSouthAzimuth, VARIANT_BOOL)
  QUANTIX_FORWARD_PROPERTY(UsePrefix, VARIANT_BOOL)
  QUANTIX_FORWARD_PROPERTY(OutputFormat, LONG)

  // Parses into a VARIANT of the kind's value type: a double, or a 4-byte integer.
  virtual HRESULT ParseToVariant(BSTR text, VARIANT* value, VARIANT_BOOL* success) {
    return this->Locked([&](auto& e) {
      VariantInit(value);
      if constexpr (std::is_base_of_v<LongConverterBase, Engine>) {
        value->vt = VT_I4;
        return e.Parse(text, &value->lVal, success);
      } else {
        value->vt = VT_R8;
        return e.Parse(text, &value->dblVal, success);
      }
    });
  }
};

// The angle kinds never group their numbers: a grouping put is taken and changes nothing.
template <class Engine, class... Interfaces>
class AngleMembers : public ConverterMembers<Engine, Interfaces...> {
 public:
  HRESULT put_GroupingSize(LONG) { return kAngleReserved; }
};

// The latitude's and longitude's hemisphere members, under their own names.
#define QUANTIX_HEMISPHERE_PROPERTY(Name, EngineName, Type)                                      \
  HRESULT get_##Name(Type* value) override {                                                    \
    return this->Locked([&](auto& e) { return e.get_##EngineName(value); });                    \
  }                                                                                             \
  HRESULT put_##Name(Type value) override {                                                     \
    return this->Locked([&](auto& e) { return e.put_##EngineName(value); });                    \
  }

class RealConverter : public ConverterMembers<RealEngine, IRealConverter, IDoubleConverter> {
 public:
  void* InterfaceFor(REFIID iid);
  HRESULT LoadRegionalSettings(LONG localeId) override;
  HRESULT Clone(IRealConverter** ppi) override;
  virtual RealConverter* GetThis() { return this; }
};

class IntegerConverter : public ConverterMembers<IntegerEngine, IIntegerConverter> {
 public:
  void* InterfaceFor(REFIID iid);
  HRESULT LoadRegionalSettings(LONG localeId) override;
  HRESULT Clone(IIntegerConverter** ppi) override;
  virtual IntegerConverter* GetThis() { return this; }
};

class LengthConverter : public ConverterMembers<LengthEngine, ILengthConverter, IDoubleConverter> {
 public:
  void* InterfaceFor(REFIID iid);
  HRESULT LoadRegionalSettings(LONG localeId) override;
  HRESULT Clone(ILengthConverter** ppi) override;
  virtual LengthConverter* GetThis() { return this; }
};

class SpeedConverter : public ConverterMembers<SpeedEngine, ISpeedConverter, IDoubleConverter> {
 public:
  void* InterfaceFor(REFIID iid);
  HRESULT LoadRegionalSettings(LONG localeId) override;
  HRESULT Clone(ISpeedConverter** ppi) override;
  virtual SpeedConverter* GetThis() { return this; }
};

class StationingConverter : public ConverterMembers<StationingEngine, IStationingConverter, IDoubleConverter> {
 public:
  void* InterfaceFor(REFIID iid);
  HRESULT LoadRegionalSettings(LONG localeId) override;
  HRESULT Clone(IStationingConverter** ppi) override;
  virtual StationingConverter* GetThis() { return this; }
  // The grouping members of ConverterMembers stand here too, though the stationing interface
  // does not expose them.
};

class AreaConverter : public ConverterMembers<AreaEngine, IAreaConverter, IDoubleConverter> {
 public:
  void* InterfaceFor(REFIID iid);
  HRESULT LoadRegionalSettings(LONG localeId) override;
  HRESULT Clone(IAreaConverter** ppi) override;
  virtual AreaConverter* GetThis() { return this; }
};

class AngleConverter : public AngleMembers<AngleEngine, IAngleConverter, IAngleConverterBase> {
 public:
  void* InterfaceFor(REFIID iid);
  HRESULT LoadRegionalSettings(LONG localeId) override;
  HRESULT Clone(IAngleConverter** ppi) override;
  virtual AngleConverter* GetThis() { return this; }
};

class AzimuthConverter : public AngleMembers<AzimuthEngine, IAzimuthConverter, IAngleConverterBase> {
 public:
  void* InterfaceFor(REFIID iid);
  HRESULT LoadRegionalSettings(LONG localeId) override;
  HRESULT Clone(IAzimuthConverter** ppi) override;
  virtual AzimuthConverter* GetThis() { return this; }
};

class LatitudeConverter : public AngleMembers<LatitudeEngine, ILatitudeConverter, IAngleConverterBase> {
 public:
  void* InterfaceFor(REFIID iid);
  HRESULT LoadRegionalSettings(LONG localeId) override;
  HRESULT Clone(ILatitudeConverter** ppi) override;
  virtual LatitudeConverter* GetThis() { return this; }
  QUANTIX_HEMISPHERE_PROPERTY(NorthSymbol, PositiveHemisphereSymbol, BSTR)
  QUANTIX_HEMISPHERE_PROPERTY(SouthSymbol, NegativeHemisphereSymbol, BSTR)
  QUANTIX_HEMISPHERE_PROPERTY(IsSouthLatitude, AssumeNegativeHemisphere, VARIANT_BOOL)
};

class LongitudeConverter : public AngleMembers<LongitudeEngine, ILongitudeConverter, IAngleConverterBase> {
 public:
  void* InterfaceFor(REFIID iid);
  HRESULT LoadRegionalSettings(LONG localeId) override;
  HRESULT Clone(ILongitudeConverter** ppi) override;
  virtual LongitudeConverter* GetThis() { return this; }
  QUANTIX_HEMISPHERE_PROPERTY(EastSymbol, PositiveHemisphereSymbol, BSTR)
  QUANTIX_HEMISPHERE_PROPERTY(WestSymbol, NegativeHemisphereSymbol, BSTR)
  QUANTIX_HEMISPHERE_PROPERTY(IsWestLongitude, AssumeNegativeHemisphere, VARIANT_BOOL)
};

class DateTimeConverter : public ConverterMembers<DateTimeEngine, IDateTimeConverter2, IDoubleConverter> {
 public:
  void* InterfaceFor(REFIID iid);
  QUANTIX_OVERRIDE_PROPERTY(AbbrevDayNames, BSTR)
  QUANTIX_OVERRIDE_PROPERTY(FullDayNames, BSTR)
  QUANTIX_OVERRIDE_PROPERTY(AbbrevMonthNames, BSTR)
  QUANTIX_OVERRIDE_PROPERTY(FullMonthNames, BSTR)
  QUANTIX_OVERRIDE_PROPERTY(AMSymbol, BSTR)
  QUANTIX_OVERRIDE_PROPERTY(PMSymbol, BSTR)
  QUANTIX_OVERRIDE_PROPERTY(CustomMask, BSTR)
  QUANTIX_OVERRIDE_PROPERTY(DateSeparator, BSTR)
  QUANTIX_OVERRIDE_PROPERTY(TimeSeparator, BSTR)
  QUANTIX_OVERRIDE_PROPERTY(DefaultDateTime, DATE)
  QUANTIX_OVERRIDE_PROPERTY(TwoDigitYearMax, LONG)
  QUANTIX_OVERRIDE_PROPERTY(Mask, LONG)
  QUANTIX_OVERRIDE_GET(ShortDateMask, BSTR)
  QUANTIX_OVERRIDE_GET(LongDateMask, BSTR)
  QUANTIX_OVERRIDE_GET(TimeMask, BSTR)
  QUANTIX_OVERRIDE_PROPERTY(ParseJulianDays, VARIANT_BOOL)
  QUANTIX_OVERRIDE_PROPERTY(OutputJulianDays, VARIANT_BOOL)
  HRESULT ConvertFromDate(DATE date, LONG* dayOfWeek, LONG* year, LONG* month, LONG* dayOfMonth, LONG* hour,
                          LONG* minute, LONG* second, LONG* millisecond) override;
  HRESULT ConvertToDate(LONG year, LONG month, LONG dayOfMonth, LONG hour, LONG minute, LONG second, LONG millisecond,
                        DATE* date) override;
  HRESULT LoadRegionalSettings(LONG localeId) override;
  HRESULT Clone(IDateTimeConverter** ppi) override;
  virtual DateTimeConverter* GetThis() { return this; }
  // Parses into a VARIANT of type DATE.
  HRESULT ParseToVariant(BSTR text, VARIANT* value, VARIANT_BOOL* success) override;
  // The eight fields of ConvertFromDate as VARIANTs of type 4-byte integer.
  virtual HRESULT ConvertFromDateToVariants(DATE date, VARIANT* dayOfWeek, VARIANT* year, VARIANT* month,
                                            VARIANT* dayOfMonth, VARIANT* hour, VARIANT* minute, VARIANT* second,
                                            VARIANT* millisecond);
};

class DurationConverter : public ConverterMembers<DurationEngine, IDurationConverter, IDoubleConverter> {
 public:
  void* InterfaceFor(REFIID iid);
  QUANTIX_OVERRIDE_PROPERTY(CustomMask, BSTR)
  QUANTIX_OVERRIDE_PROPERTY(TrimZeroFields, VARIANT_BOOL)
  HRESULT ConvertFromDuration(DATE duration, LONG* weeks, LONG* days, LONG* hours, LONG* minutes, LONG* seconds,
                              LONG* milliseconds) override;
  HRESULT ConvertToDuration(LONG weeks, LONG days, LONG hours, LONG minutes, LONG seconds, LONG milliseconds,
                            DATE* duration) override;
  HRESULT LoadRegionalSettings(LONG localeId) override;
  HRESULT Clone(IDurationConverter** ppi) override;
  virtual DurationConverter* GetThis() { return this; }
  // The six fields of ConvertFromDuration as VARIANTs of type 4-byte integer.
  virtual HRESULT ConvertFromDurationToVariants(DATE duration, VARIANT* weeks, VARIANT* days, VARIANT* hours,
                                                VARIANT* minutes, VARIANT* seconds, VARIANT* milliseconds);
  // Parses into a VARIANT of type DATE.
  HRESULT ParseToVariant(BSTR text, VARIANT* value, VARIANT_BOOL* success) override;
};

// GPS time: its own members alone, no text.
class GPSDateTimeConverter : public IGPSDateTimeConverter, public ConverterObject<GpsDateTimeEngine> {
 public:
  void* InterfaceFor(REFIID iid);
  QUANTIX_OVERRIDE_PROPERTY(StartDate, double)
  HRESULT ConvertGPSToDate(LONG weeks, double seconds, double* date, VARIANT_BOOL* success) override;
  HRESULT ConvertDateToGPS(double date, LONG* weeks, double* seconds, VARIANT_BOOL* success) override;
  HRESULT Clone(IGPSDateTimeConverter** ppi) override;
  virtual GPSDateTimeConverter* GetThis() { return this; }
};

class EnumConverter : public ConverterMembers<EnumEngine, IEnumConverter> {
 public:
  void* InterfaceFor(REFIID iid);
  HRESULT Add(LONG value, BSTR text) override;
  HRESULT LoadRegionalSettings(LONG localeId) override;
  HRESULT Remove(LONG value) override;
  QUANTIX_OVERRIDE_GET(EnumStrings, VARIANT)
  QUANTIX_OVERRIDE_GET(EnumValues, VARIANT)
  HRESULT Clone(IEnumConverter** ppi) override;
  virtual EnumConverter* GetThis() { return this; }
};

#undef QUANTIX_HEMISPHERE_PROPERTY
#undef QUANTIX_FORWARD_PROPERTY
#undef QUANTIX_FORWARD_GET
#undef QUANTIX_FORWARD

// The instance creators of the class objects: a plain object, or with `outer` an aggregated one
// (then `riid` must be IUnknown).
HRESULT CreateRealConverter(IUnknown* outer, REFIID riid, void** object);
HRESULT CreateIntegerConverter(IUnknown* outer, REFIID riid, void** object);
HRESULT CreateLengthConverter(IUnknown* outer, REFIID riid, void** object);
HRESULT CreateSpeedConverter(IUnknown* outer, REFIID riid, void** object);
HRESULT CreateStationingConverter(IUnknown* outer, REFIID riid, void** object);
HRESULT CreateAngleConverter(IUnknown* outer, REFIID riid, void** object);
HRESULT CreateAzimuthConverter(IUnknown* outer, REFIID riid, void** object);
HRESULT CreateLatitudeConverter(IUnknown* outer, REFIID riid, void** object);
HRESULT CreateLongitudeConverter(IUnknown* outer, REFIID riid, void** object);
HRESULT CreateAreaConverter(IUnknown* outer, REFIID riid, void** object);
HRESULT CreateGPSDateTimeConverter(IUnknown* outer, REFIID riid, void** object);
HRESULT CreateDateTimeConverter(IUnknown* outer, REFIID riid, void** object);
HRESULT CreateDurationConverter(IUnknown* outer, REFIID riid, void** object);
HRESULT CreateEnumConverter(IUnknown* outer, REFIID riid, void** object);

}  // namespace quantix
