/*
 * Implements the COM converter classes as thin shells around engines that do the formatting,
 * parsing and calculation. A CreateXxx function builds the object, InterfaceFor answers which
 * interfaces it has, and the methods here reach the engine through Locked, passing its HRESULT
 * back. Cloning is shared by all classes through CloneOf, which copies one engine into a fresh
 * object. Regional loading differs by family: some engines do it alone, the unit kinds go through
 * LoadUnitRegionalSettings, and the angle kinds and durations first let the engine load its
 * settings and then put localized strings on top.
 */
#include "components/quantix/objects/Converters.h"

#include <functional>
#include <vector>

#include "components/quantix/strings/LocalizedStrings.h"
#include "platform/com/ComObject.h"

namespace quantix {

namespace {

// A new object of the same class holding a copy of `source`'s engine, asked for `Interface`.
template <class Object, class Interface>
HRESULT CloneOf(Object& source, Interface** ppi) {
  // The out pointer is checked and cleared before anything is allocated, so a caller that gets a
  // failure from here on finds null in it.
  if (!ppi) return E_POINTER;
  *ppi = nullptr;
  // The null argument means no outer object: a clone is a standalone object even when the source
  // was created as part of an aggregate.
  auto* copy = new (std::nothrow) marvek::com::ComObject<Object>(nullptr);
  if (!copy) return E_OUTOFMEMORY;
  IUnknown* inner = copy->InnerUnknown();
  // Holds the copy through the engine assignment and the QueryInterface below. The Release at the
  // end gives this reference back on success and failure alike, and after success the caller's own
  // reference from QueryInterface remains.
  inner->AddRef();
  HRESULT hr = S_OK;
  try {
    source.Locked([&](auto& engine) {
      // The copy's engine is reached from inside the source's Locked call, so the assignment reads
      // the source within its own Locked section. No other code knows the copy yet, so nobody else
      // can be waiting on it. The zeros are dummy results, because assigning an engine yields no
      // HRESULT.
      copy->Locked([&](auto& target) {
        target = engine;
        return 0;
      });
      return 0;
    });
  } catch (const std::bad_alloc&) {
    // Engines may allocate while being copied. The exception becomes an HRESULT here, since it
    // must not leave through a COM method.
    hr = E_OUTOFMEMORY;
  }
  // Skipped when the copy failed, so a half-assigned engine never reaches the caller and *ppi
  // stays null.
  if (SUCCEEDED(hr)) hr = inner->QueryInterface(Interface::iid, reinterpret_cast<void**>(ppi));
  inner->Release();
  return hr;
}

// One localized string and the engine setter it goes to.
struct LocalizedSetting {
  // The id is looked up with LoadLocalizedString. The setter in apply captures its engine by
  // reference, so a list of these must not outlive the engine it was built for; the callers build
  // and use it within one Locked call.
  UINT id;
  std::function<HRESULT(const OLECHAR*)> apply;
};

// The angle kinds' regional settings: the engine's reset, then each string of `settings` in the
// locale's language through its setter. A missing string or language ends with 0x81130001 (what
// was set stays), but for a missing degree sign, which becomes U+00B0.
HRESULT LoadAngleStrings(AngleEngine& engine, LCID locale, const std::vector<LocalizedSetting>& settings) {
  // Comes first because it resets the engine; run after the loop, it could overwrite the localized
  // strings.
  HRESULT hr = engine.LoadRegionalSettings(locale);
  if (FAILED(hr)) return hr;
  for (const LocalizedSetting& setting : settings) {
    BSTR text = nullptr;
    const HRESULT found = LoadLocalizedString(setting.id, locale, &text);
    // Only a missing string 104 has this fallback. If the whole language is missing, string 104
    // ends the load like any other.
    if (found == kStringNotFound && setting.id == 104) {
      if (FAILED(hr = engine.put_DegreesSymbol(u"\u00B0"))) return hr;
      continue;
    }
    // Both kinds of absence are reported to the caller as one code, while other lookup failures
    // pass through unchanged on the next line.
    if (found == kStringNotFound || found == kLanguageNotFound) return kRegionalSymbolsMissing;
    if (FAILED(found)) return found;
    // The result is kept in hr and tested only after the string is freed, so a setter that fails
    // does not leak it. The text is gone right after the call, so a setter has to take its own
    // copy.
    hr = setting.apply(text);
    SysFreeString(text);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// The angle and azimuth objects' strings: quadrant letters, unit symbols, degree, minute and second
// symbols.
std::vector<LocalizedSetting> AngleStrings(AngleEngine& e) {
  // List order decides what is already set when a load stops early. If string 107 is missing, the
  // four quadrant letters have been replaced, but the unit symbols and the degree, minute and
  // second symbols still have the values the reset gave them.
  return {{108, [&e](const OLECHAR* t) { return e.put_NorthSymbol(t); }},
          {109, [&e](const OLECHAR* t) { return e.put_SouthSymbol(t); }},
          {110, [&e](const OLECHAR* t) { return e.put_EastSymbol(t); }},
          {111, [&e](const OLECHAR* t) { return e.put_WestSymbol(t); }},
          {107, [&e](const OLECHAR* t) { return e.put_UnitSymbols(t); }},
          {104, [&e](const OLECHAR* t) { return e.put_DegreesSymbol(t); }},
          {105, [&e](const OLECHAR* t) { return e.put_MinutesSymbol(t); }},
          {106, [&e](const OLECHAR* t) { return e.put_SecondsSymbol(t); }}};
}

// The latitude and longitude objects' strings: unit symbols, the three symbols, then the
// hemisphere symbols `positive` and `negative`.
std::vector<LocalizedSetting> HemisphereStrings(HemisphereEngine& e, UINT positive, UINT negative) {
  // The hemisphere ids come from the caller because latitude and longitude differ in nothing else
  // here. They stand last, so a missing hemisphere string leaves the unit, degree, minute and
  // second symbols already localized.
  return {{107, [&e](const OLECHAR* t) { return e.put_UnitSymbols(t); }},
          {104, [&e](const OLECHAR* t) { return e.put_DegreesSymbol(t); }},
          {105, [&e](const OLECHAR* t) { return e.put_MinutesSymbol(t); }},
          {106, [&e](const OLECHAR* t) { return e.put_SecondsSymbol(t); }},
          {positive, [&e](const OLECHAR* t) { return e.put_PositiveHemisphereSymbol(t); }},
          {negative, [&e](const OLECHAR* t) { return e.put_NegativeHemisphereSymbol(t); }}};
}

}  // namespace

// ---- RealConverter -------------------------------------------------------------------------------

void* RealConverter::InterfaceFor(REFIID iid) {
  // The result is an untyped pointer, so each cast must be to exactly the interface asked for: the
  // bases lie at different addresses within the object, and returning plain this could give the
  // caller the wrong vtable. No reference is added here, and null means the interface is not
  // supported. The other InterfaceFor methods follow the same rules.
  if (iid == IRealConverter::iid) return static_cast<IRealConverter*>(this);
  if (iid == IDoubleConverter::iid) return static_cast<IDoubleConverter*>(this);
  return nullptr;
}

HRESULT RealConverter::LoadRegionalSettings(LONG localeId) {
  // COM passes the locale as a signed LONG; the cast only changes the type to LCID. The engine
  // does the whole load and its HRESULT is returned as it is.
  return Locked([&](auto& e) { return e.LoadRegionalSettings(static_cast<LCID>(localeId)); });
}

HRESULT RealConverter::Clone(IRealConverter** ppi) { return CloneOf<RealConverter>(*this, ppi); }

// Has the InstanceCreator signature so that ClassTable() can hold its address; a class factory
// calls it with the client's arguments unchanged. The same goes for the other Create functions, so
// their signatures must change together.
HRESULT CreateRealConverter(IUnknown* outer, REFIID riid, void** object) {
  return marvek::com::CreateComObject<RealConverter>(outer, riid, object);
}

// ---- IntegerConverter ----------------------------------------------------------------------------

void* IntegerConverter::InterfaceFor(REFIID iid) {
  // Integers are not offered as doubles: a request for IDoubleConverter gets null here, unlike
  // with RealConverter.
  if (iid == IIntegerConverter::iid) return static_cast<IIntegerConverter*>(this);
  return nullptr;
}

HRESULT IntegerConverter::LoadRegionalSettings(LONG localeId) {
  return Locked([&](auto& e) { return e.LoadRegionalSettings(static_cast<LCID>(localeId)); });
}

HRESULT IntegerConverter::Clone(IIntegerConverter** ppi) { return CloneOf<IntegerConverter>(*this, ppi); }

HRESULT CreateIntegerConverter(IUnknown* outer, REFIID riid, void** object) {
  return marvek::com::CreateComObject<IntegerConverter>(outer, riid, object);
}

// ---- LengthConverter -----------------------------------------------------------------------------

void* LengthConverter::InterfaceFor(REFIID iid) {
  if (iid == ILengthConverter::iid) return static_cast<ILengthConverter*>(this);
  if (iid == IDoubleConverter::iid) return static_cast<IDoubleConverter*>(this);
  return nullptr;
}

HRESULT LengthConverter::LoadRegionalSettings(LONG localeId) {
  // The last argument is what sets the unit kinds apart in this call: 102 here and for stationing,
  // 113 for speed and 112 for area.
  return Locked([&](auto& e) { return LoadUnitRegionalSettings(e, static_cast<LCID>(localeId), 102); });
}

// CloneOf names the class explicitly, so the copy is another LengthConverter, and it deduces the
// interface to ask for from the type of ppi.
HRESULT LengthConverter::Clone(ILengthConverter** ppi) { return CloneOf<LengthConverter>(*this, ppi); }

HRESULT CreateLengthConverter(IUnknown* outer, REFIID riid, void** object) {
  return marvek::com::CreateComObject<LengthConverter>(outer, riid, object);
}

// ---- SpeedConverter ------------------------------------------------------------------------------

void* SpeedConverter::InterfaceFor(REFIID iid) {
  if (iid == ISpeedConverter::iid) return static_cast<ISpeedConverter*>(this);
  if (iid == IDoubleConverter::iid) return static_cast<IDoubleConverter*>(this);
  return nullptr;
}

HRESULT SpeedConverter::LoadRegionalSettings(LONG localeId) {
  // Same path as LengthConverter, but with 113, so speeds do not pick up the length entry.
  return Locked([&](auto& e) { return LoadUnitRegionalSettings(e, static_cast<LCID>(localeId), 113); });
}

HRESULT SpeedConverter::Clone(ISpeedConverter** ppi) { return CloneOf<SpeedConverter>(*this, ppi); }

HRESULT CreateSpeedConverter(IUnknown* outer, REFIID riid, void** object) {
  return marvek::com::CreateComObject<SpeedConverter>(outer, riid, object);
}

// ---- StationingConverter -------------------------------------------------------------------------

void* StationingConverter::InterfaceFor(REFIID iid) {
  if (iid == IStationingConverter::iid) return static_cast<IStationingConverter*>(this);
  if (iid == IDoubleConverter::iid) return static_cast<IDoubleConverter*>(this);
  return nullptr;
}

HRESULT StationingConverter::LoadRegionalSettings(LONG localeId) {
  // Uses 102 as LengthConverter does, so a change to what 102 refers to affects both classes.
  return Locked([&](auto& e) { return LoadUnitRegionalSettings(e, static_cast<LCID>(localeId), 102); });
}

HRESULT StationingConverter::Clone(IStationingConverter** ppi) { return CloneOf<StationingConverter>(*this, ppi); }

HRESULT CreateStationingConverter(IUnknown* outer, REFIID riid, void** object) {
  return marvek::com::CreateComObject<StationingConverter>(outer, riid, object);
}

// ---- AreaConverter -------------------------------------------------------------------------------

void* AreaConverter::InterfaceFor(REFIID iid) {
  if (iid == IAreaConverter::iid) return static_cast<IAreaConverter*>(this);
  if (iid == IDoubleConverter::iid) return static_cast<IDoubleConverter*>(this);
  return nullptr;
}

HRESULT AreaConverter::LoadRegionalSettings(LONG localeId) {
  // Areas have their own number, 112; the rest of the load is shared with the other unit kinds.
  return Locked([&](auto& e) { return LoadUnitRegionalSettings(e, static_cast<LCID>(localeId), 112); });
}

HRESULT AreaConverter::Clone(IAreaConverter** ppi) { return CloneOf<AreaConverter>(*this, ppi); }

HRESULT CreateAreaConverter(IUnknown* outer, REFIID riid, void** object) {
  return marvek::com::CreateComObject<AreaConverter>(outer, riid, object);
}

// ---- AngleConverter ------------------------------------------------------------------------------

void* AngleConverter::InterfaceFor(REFIID iid) {
  if (iid == IAngleConverter::iid) return static_cast<IAngleConverter*>(this);
  if (iid == IAngleConverterBase::iid) return static_cast<IAngleConverterBase*>(this);
  // The cast goes by way of IAngleConverterBase, which settles which IDoubleConverter part of the
  // object is returned. Keep the route the same in the angle classes, so that callers meet one
  // consistent layout.
  if (iid == IDoubleConverter::iid) return static_cast<IDoubleConverter*>(static_cast<IAngleConverterBase*>(this));
  return nullptr;
}

HRESULT AngleConverter::LoadRegionalSettings(LONG localeId) {
  // AngleStrings(e) is evaluated before LoadAngleStrings starts, but it only builds the list of
  // setters. None of them runs until the engine's reset has succeeded. The list captures the same
  // e that is being loaded, so both must belong to this one Locked call.
  return Locked([&](auto& e) { return LoadAngleStrings(e, static_cast<LCID>(localeId), AngleStrings(e)); });
}

HRESULT AngleConverter::Clone(IAngleConverter** ppi) { return CloneOf<AngleConverter>(*this, ppi); }

HRESULT CreateAngleConverter(IUnknown* outer, REFIID riid, void** object) {
  return marvek::com::CreateComObject<AngleConverter>(outer, riid, object);
}

// ---- AzimuthConverter ----------------------------------------------------------------------------

void* AzimuthConverter::InterfaceFor(REFIID iid) {
  if (iid == IAzimuthConverter::iid) return static_cast<IAzimuthConverter*>(this);
  if (iid == IAngleConverterBase::iid) return static_cast<IAngleConverterBase*>(this);
  if (iid == IDoubleConverter::iid) return static_cast<IDoubleConverter*>(static_cast<IAngleConverterBase*>(this));
  return nullptr;
}

HRESULT AzimuthConverter::LoadRegionalSettings(LONG localeId) {
  // Azimuths take the same eight strings as angles, including the quadrant letters, so a string
  // missing for one class is missing for the other too.
  return Locked([&](auto& e) { return LoadAngleStrings(e, static_cast<LCID>(localeId), AngleStrings(e)); });
}

HRESULT AzimuthConverter::Clone(IAzimuthConverter** ppi) { return CloneOf<AzimuthConverter>(*this, ppi); }

HRESULT CreateAzimuthConverter(IUnknown* outer, REFIID riid, void** object) {
  return marvek::com::CreateComObject<AzimuthConverter>(outer, riid, object);
}

// ---- LatitudeConverter ---------------------------------------------------------------------------

void* LatitudeConverter::InterfaceFor(REFIID iid) {
  if (iid == ILatitudeConverter::iid) return static_cast<ILatitudeConverter*>(this);
  // The order of the tests differs from AngleConverter but has no effect, since the iids differ
  // and at most one test can match.
  if (iid == IDoubleConverter::iid) return static_cast<IDoubleConverter*>(static_cast<IAngleConverterBase*>(this));
  if (iid == IAngleConverterBase::iid) return static_cast<IAngleConverterBase*>(this);
  return nullptr;
}

HRESULT LatitudeConverter::LoadRegionalSettings(LONG localeId) {
  // Strings 108 and 109 are the north and south symbols in AngleStrings(), so north is the
  // positive hemisphere and south the negative one. Swapping the two would swap the letters on
  // each latitude.
  return Locked([&](auto& e) { return LoadAngleStrings(e, static_cast<LCID>(localeId), HemisphereStrings(e, 108, 109)); });
}

HRESULT LatitudeConverter::Clone(ILatitudeConverter** ppi) { return CloneOf<LatitudeConverter>(*this, ppi); }

HRESULT CreateLatitudeConverter(IUnknown* outer, REFIID riid, void** object) {
  return marvek::com::CreateComObject<LatitudeConverter>(outer, riid, object);
}

// ---- LongitudeConverter --------------------------------------------------------------------------

void* LongitudeConverter::InterfaceFor(REFIID iid) {
  if (iid == ILongitudeConverter::iid) return static_cast<ILongitudeConverter*>(this);
  if (iid == IDoubleConverter::iid) return static_cast<IDoubleConverter*>(static_cast<IAngleConverterBase*>(this));
  if (iid == IAngleConverterBase::iid) return static_cast<IAngleConverterBase*>(this);
  return nullptr;
}

HRESULT LongitudeConverter::LoadRegionalSettings(LONG localeId) {
  // Strings 110 and 111 are the east and west symbols, making east positive and west negative.
  return Locked([&](auto& e) { return LoadAngleStrings(e, static_cast<LCID>(localeId), HemisphereStrings(e, 110, 111)); });
}

HRESULT LongitudeConverter::Clone(ILongitudeConverter** ppi) { return CloneOf<LongitudeConverter>(*this, ppi); }

HRESULT CreateLongitudeConverter(IUnknown* outer, REFIID riid, void** object) {
  return marvek::com::CreateComObject<LongitudeConverter>(outer, riid, object);
}

// ---- DateTimeConverter -------------------------------------------------------------------------

void* DateTimeConverter::InterfaceFor(REFIID iid) {
  if (iid == IDateTimeConverter::iid) return static_cast<IDateTimeConverter*>(this);
  // The second interface has its own vtable within the object, so it needs its own cast and cannot
  // share the answer for IDateTimeConverter.
  if (iid == IDateTimeConverter2::iid) return static_cast<IDateTimeConverter2*>(this);
  if (iid == IDoubleConverter::iid) return static_cast<IDoubleConverter*>(this);
  return nullptr;
}

HRESULT DateTimeConverter::ConvertFromDate(DATE date, LONG* dayOfWeek, LONG* year, LONG* month, LONG* dayOfMonth,
                                           LONG* hour, LONG* minute, LONG* second, LONG* millisecond) {
  return Locked([&](auto& e) {
    // The eight parts go to the engine in the order received. They are all LONG pointers, so the
    // compiler would not notice two of them being swapped.
    return e.ConvertFromDate(date, dayOfWeek, year, month, dayOfMonth, hour, minute, second, millisecond);
  });
}

HRESULT DateTimeConverter::ConvertToDate(LONG year, LONG month, LONG dayOfMonth, LONG hour, LONG minute, LONG second,
                                         LONG millisecond, DATE* date) {
  // Takes seven parts where ConvertFromDate gives eight: there is no day of the week among the
  // inputs, since year, month and day already determine the date.
  return Locked([&](auto& e) { return e.ConvertToDate(year, month, dayOfMonth, hour, minute, second, millisecond, date); });
}

HRESULT DateTimeConverter::LoadRegionalSettings(LONG localeId) {
  return Locked([&](auto& e) { return e.LoadRegionalSettings(static_cast<LCID>(localeId)); });
}

HRESULT DateTimeConverter::Clone(IDateTimeConverter** ppi) { return CloneOf<DateTimeConverter>(*this, ppi); }

HRESULT DateTimeConverter::ParseToVariant(BSTR text, VARIANT* value, VARIANT_BOOL* success) {
  return Locked([&](auto& e) {
    // VariantInit marks the variant empty without releasing what it held, so a caller reusing one
    // must clear it first. It also means that an uninitialized variant is acceptable.
    VariantInit(value);
    // The type is set before parsing because the engine writes straight into the date member. The
    // variant is therefore a VT_DATE even when the text does not parse, and callers have to look
    // at success and the HRESULT, not at the type.
    value->vt = VT_DATE;
    return e.Parse(text, &value->date, success);
  });
}

HRESULT DateTimeConverter::ConvertFromDateToVariants(DATE date, VARIANT* dayOfWeek, VARIANT* year, VARIANT* month,
                                                     VARIANT* dayOfMonth, VARIANT* hour, VARIANT* minute,
                                                     VARIANT* second, VARIANT* millisecond) {
  return Locked([&](auto& e) {
    // Each variant is prepared before the engine runs, as the engine fills the lVal members in
    // place. Each of the eight pointers is dereferenced here, so none may be null, and after a
    // failed conversion all of them are still tagged VT_I4.
    for (VARIANT* v : {dayOfWeek, year, month, dayOfMonth, hour, minute, second, millisecond}) {
      VariantInit(v);
      v->vt = VT_I4;
    }
    return e.ConvertFromDate(date, &dayOfWeek->lVal, &year->lVal, &month->lVal, &dayOfMonth->lVal, &hour->lVal,
                             &minute->lVal, &second->lVal, &millisecond->lVal);
  });
}

HRESULT CreateDateTimeConverter(IUnknown* outer, REFIID riid, void** object) {
  return marvek::com::CreateComObject<DateTimeConverter>(outer, riid, object);
}

// ---- DurationConverter -------------------------------------------------------------------------

void* DurationConverter::InterfaceFor(REFIID iid) {
  if (iid == IDurationConverter::iid) return static_cast<IDurationConverter*>(this);
  if (iid == IDoubleConverter::iid) return static_cast<IDoubleConverter*>(this);
  return nullptr;
}

HRESULT DurationConverter::ConvertFromDuration(DATE duration, LONG* weeks, LONG* days, LONG* hours, LONG* minutes,
                                               LONG* seconds, LONG* milliseconds) {
  // A duration is passed as a DATE but split into weeks, days and smaller units, with no calendar
  // parts such as month or year.
  return Locked([&](auto& e) { return e.ConvertFromDuration(duration, weeks, days, hours, minutes, seconds, milliseconds); });
}

HRESULT DurationConverter::ConvertToDuration(LONG weeks, LONG days, LONG hours, LONG minutes, LONG seconds,
                                             LONG milliseconds, DATE* duration) {
  return Locked([&](auto& e) { return e.ConvertToDuration(weeks, days, hours, minutes, seconds, milliseconds, duration); });
}

HRESULT DurationConverter::LoadRegionalSettings(LONG localeId) {
  return Locked([&](auto& e) {
    const LCID locale = static_cast<LCID>(localeId);
    // The engine's own settings go first, and the mask built below is put on top of them. If a
    // later step fails, these settings stay while the mask from the strings is not applied.
    HRESULT hr = e.LoadRegionalSettings(locale);
    if (FAILED(hr)) return hr;
    BSTR lines = nullptr;
    hr = LoadLocalizedString(114, locale, &lines);
    // Only a missing language is translated to the shared code; a missing string 114 comes back
    // with its own code.
    if (FAILED(hr)) return hr == kLanguageNotFound ? kRegionalSymbolsMissing : hr;
    // The unit letters, each followed by its line of the list in quotes.
    std::u16string mask;
    // Copies the text so that the BSTR can be freed at once, before the loop. The length comes
    // from the BSTR itself, not from a search for a terminator.
    const std::u16string list(lines, SysStringLen(lines));
    SysFreeString(lines);
    std::size_t at = 0;
    // The letters are matched to lines by position, so the lines of string 114 must be in this
    // order. With the list "wk" and "dy" on two lines, the mask becomes w'wk'd'dy'h''m''s''n'';
    // letters without a line get empty quotes.
    for (char16_t letter : {u'w', u'd', u'h', u'm', u's', u'n'}) {
      // The last line has no newline after it, so find returns npos and min cuts that back to the
      // list's length.
      const std::size_t end = std::min(list.find(u'\n', at), list.size());
      std::u16string text = list.substr(at, end - at);
      mask += letter;
      mask += u'\'';
      for (char16_t c : text) {
        // A quote inside the text is doubled so that it does not end the quoted part: o'c is
        // written as 'o''c'.
        if (c == u'\'') mask += u'\'';
        mask += c;
      }
      mask += u'\'';
      // Steps over the newline, but stays at the end once the list is used up. That keeps at no
      // larger than the list's size, which substr requires, and it then returns an empty text for
      // the remaining letters.
      at = end < list.size() ? end + 1 : end;
    }
    // Still inside the same Locked call as the reset, so the settings and the mask are changed as
    // one step for other users of Locked.
    return e.put_CustomMask(mask.c_str());
  });
}

HRESULT DurationConverter::Clone(IDurationConverter** ppi) { return CloneOf<DurationConverter>(*this, ppi); }

HRESULT DurationConverter::ConvertFromDurationToVariants(DATE duration, VARIANT* weeks, VARIANT* days, VARIANT* hours,
                                                         VARIANT* minutes, VARIANT* seconds, VARIANT* milliseconds) {
  return Locked([&](auto& e) {
    // Same preparation as for dates, for six parts: the pointers must be valid, and earlier
    // contents are not released.
    for (VARIANT* v : {weeks, days, hours, minutes, seconds, milliseconds}) {
      VariantInit(v);
      v->vt = VT_I4;
    }
    return e.ConvertFromDuration(duration, &weeks->lVal, &days->lVal, &hours->lVal, &minutes->lVal, &seconds->lVal,
                                 &milliseconds->lVal);
  });
}

HRESULT DurationConverter::ParseToVariant(BSTR text, VARIANT* value, VARIANT_BOOL* success) {
  return Locked([&](auto& e) {
    VariantInit(value);
    // The result of parsing a duration is tagged VT_DATE as well, so the type alone does not tell
    // a duration from a point in time.
    value->vt = VT_DATE;
    return e.Parse(text, &value->date, success);
  });
}

HRESULT CreateDurationConverter(IUnknown* outer, REFIID riid, void** object) {
  return marvek::com::CreateComObject<DurationConverter>(outer, riid, object);
}

// ---- GPSDateTimeConverter ----------------------------------------------------------------------

void* GPSDateTimeConverter::InterfaceFor(REFIID iid) {
  // A single interface: a request for IDoubleConverter gets null, so code that handles converters
  // through that interface cannot use this class.
  return iid == IGPSDateTimeConverter::iid ? static_cast<IGPSDateTimeConverter*>(this) : nullptr;
}

HRESULT GPSDateTimeConverter::ConvertGPSToDate(LONG weeks, double seconds, double* date, VARIANT_BOOL* success) {
  // A GPS time is a pair, whole weeks and a double of seconds. The engine reports through success
  // in addition to the HRESULT, so callers should check both.
  return Locked([&](auto& e) { return e.ConvertGPSToDate(weeks, seconds, date, success); });
}

HRESULT GPSDateTimeConverter::ConvertDateToGPS(double date, LONG* weeks, double* seconds, VARIANT_BOOL* success) {
  // The reverse direction splits one date into the week and seconds pair, in the order that
  // ConvertGPSToDate takes them.
  return Locked([&](auto& e) { return e.ConvertDateToGPS(date, weeks, seconds, success); });
}

HRESULT GPSDateTimeConverter::Clone(IGPSDateTimeConverter** ppi) { return CloneOf<GPSDateTimeConverter>(*this, ppi); }

HRESULT CreateGPSDateTimeConverter(IUnknown* outer, REFIID riid, void** object) {
  return marvek::com::CreateComObject<GPSDateTimeConverter>(outer, riid, object);
}

// ---- EnumConverter -----------------------------------------------------------------------------

void* EnumConverter::InterfaceFor(REFIID iid) {
  // Like the GPS class, it offers just its own interface and not IDoubleConverter.
  return iid == IEnumConverter::iid ? static_cast<IEnumConverter*>(this) : nullptr;
}

HRESULT EnumConverter::Add(LONG value, BSTR text) {
  // The text is passed on as the caller's BSTR and is not freed here; it remains the caller's
  // property.
  return Locked([&](auto& e) { return e.Add(value, text); });
}

HRESULT EnumConverter::LoadRegionalSettings(LONG localeId) {
  return Locked([&](auto& e) { return e.LoadRegionalSettings(static_cast<LCID>(localeId)); });
}

HRESULT EnumConverter::Remove(LONG value) {
  // Entries are removed by value, the same number given to Add, and not by text. What happens for
  // an unknown value is up to the engine, whose HRESULT is returned.
  return Locked([&](auto& e) { return e.Remove(value); });
}

HRESULT EnumConverter::Clone(IEnumConverter** ppi) { return CloneOf<EnumConverter>(*this, ppi); }

HRESULT CreateEnumConverter(IUnknown* outer, REFIID riid, void** object) {
  return marvek::com::CreateComObject<EnumConverter>(outer, riid, object);
}

}  // namespace quantix
