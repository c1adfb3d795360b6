/*
 * Holds a record of any kind as names, flags, a map of named values, a map of references by role
 * and a list of calibration point pairs. The kind given at creation, not a subclass, decides which
 * interfaces the record answers, and many of these are served by member objects. Code that has
 * just a COM pointer gets back to the Record through RecordOf. Three comparisons exist side by
 * side: by identity, by definition with tolerances, and by exact values; they look at different
 * fields, so a new field has to be considered for each of them and for Copy.
 */
#include "outside/csdb/Record.h"

#include <cmath>
#include <cstring>

#include "outside/csdb/CalibrationPoints.h"
#include "outside/csdb/Database.h"
#include "outside/csdb/RecordKey.h"
#include "platform/core/Ansi.h"

namespace marvek::csdb {

namespace {

// The caller owns the string and must free it. An empty text gives an allocated empty BSTR, so a
// null result always means that memory ran out.
HRESULT GiveText(const std::u16string& text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

std::u16string TextOf(BSTR text) { return std::u16string(text ? text : u"", SysStringLen(text)); }

// The types must match before the values are looked at, so a VT_I2 of 5 differs from a VT_I4 of 5.
// Doubles are compared exactly, and a NaN does not even equal itself.
bool SameVariant(const VARIANT& a, const VARIANT& b) {
  if (a.vt != b.vt) return false;
  switch (a.vt) {
    case VT_EMPTY: case VT_NULL: return true;
    case VT_BSTR: return TextOf(a.bstrVal) == TextOf(b.bstrVal);
    case VT_R8: case VT_DATE: return a.dblVal == b.dblVal;
    case VT_I4: case VT_ERROR: return a.lVal == b.lVal;
    case VT_I2: case VT_BOOL: return a.iVal == b.iVal;
    case VT_UI1: return a.bVal == b.bVal;
    // Interface values are equal when they hold the same pointer; the objects behind them are not
    // compared.
    default: return a.punkVal == b.punkVal;
  }
}

// The key uses the export name, converted to ANSI; a change of m_name alone leaves the key as it
// was.
KeyNames NamesOf(const Record& r, bool system, SHORT number) {
  return KeyNames{system, number, Utf16ToAnsi(r.ExportName())};
}

}  // namespace

// Each answer is cast to the interface asked for, since with several base classes every base has
// its own address and the caller uses the bare pointer as that interface. An interface that does
// not fit the record's kind gives null.
void* Record::InterfaceFor(REFIID iid) {
  if (iid == IDatabaseRecord::iid) return static_cast<IDatabaseRecord*>(this);
  if (iid == ISystemEdit::iid) return static_cast<ISystemEdit*>(this);
  if (iid == IRecordSelf::iid) return static_cast<IRecordSelf*>(this);
  if (iid == IRecordComparison::iid) return static_cast<IRecordComparison*>(this);
  if (iid == ISameRecord::iid) return static_cast<ISameRecord*>(this);
  const std::int32_t code = m_kind->typeCode;
  if (m_kind->family == Family::kZone || m_kind->family == Family::kSite) {
    if (iid == IAzimuthSystem::iid) return static_cast<IAzimuthSystem*>(&m_azimuth);
    if (iid == IAreaOfValidity::iid) return static_cast<IAreaOfValidity*>(&m_area);
  }
  if (m_kind->family == Family::kZone) {
    if (iid == IZoneRecord::iid) return static_cast<IZoneRecord*>(&m_zone);
    if (iid == IGeodeticReference::iid) return static_cast<IGeodeticReference*>(&m_zone);
    if (iid == IZoneText::iid) return static_cast<IZoneText*>(&m_zoneText);
    if (iid == IZoneGridValues::iid) return static_cast<IZoneGridValues*>(&m_gridValues);
  }
  if (m_kind->family == Family::kZoneGroup && iid == IZoneGroupRecord::iid) return static_cast<IZoneGroupRecord*>(&m_group);
  if (m_kind->family == Family::kEllipsoid && (iid == IEllipsoidRecord::iid || iid == kEllipsoidDefinitionIid))
    return static_cast<IEllipsoidRecord*>(&m_ellipsoid);
  if (m_kind->family == Family::kDatum) {
    // Grid and multiple regression datums have their own member objects and return from their
    // blocks, so they never reach m_datum, which serves the remaining datum kinds.
    if (code == kGridDatumCode) {
      if (iid == IDatumRecord::iid || iid == IGridDatumRecord::iid) return static_cast<IGridDatumRecord*>(&m_gridDatum);
      return nullptr;
    }
    if (code == kMultipleRegressionCode) {
      if (iid == IDatumRecord::iid || iid == IMultipleRegressionDatumRecord::iid)
        return static_cast<IMultipleRegressionDatumRecord*>(&m_regression);
      return nullptr;
    }
    IDatumRecord* datum = static_cast<ISevenParameterInverse*>(&m_datum);
    if (iid == IDatumRecord::iid) return datum;
    if (iid == IWgs84DatumRecord::iid && code == kWgs84DatumCode) return datum;  // nothing of its own
    // A seven-parameter datum also answers as a Molodensky one, but not the other way round.
    if (iid == IMolodenskyDatumRecord::iid && (code == kMolodenskyCode || code == kSevenParameterCode))
      return static_cast<IMolodenskyDatumRecord*>(&m_datum);
    if ((iid == ISevenParameterDatumRecord::iid || iid == ISevenParameterInverse::iid) && code == kSevenParameterCode)
      return static_cast<ISevenParameterInverse*>(&m_datum);
  }
  if (m_kind->family == Family::kSite && iid == ICalibrationPoints::iid) return static_cast<ICalibrationPoints*>(&m_pointsFace);
  // ISiteRecord is answered by a different member for each of the two site kinds, so both blocks
  // test for it.
  if (code == kZoneBasedSiteCode) {
    if (iid == IZoneBasedSiteRecord::iid || iid == IGroundSetup::iid) return static_cast<IGroundSetup*>(&m_site);
    if (iid == IGeodeticReference::iid || iid == ISiteRecord::iid) return static_cast<IGeodeticReference*>(&m_site);
  }
  if (code == kDirectSiteCode) {
    if (iid == IDirectCalibratedSiteRecord::iid || iid == ISiteRecord::iid)
      return static_cast<IDirectCalibratedSiteRecord*>(&m_directSite);
  }
  if (m_kind->family == Family::kGeoid) {
    // These two geoid kinds also return early, so that IGeoidRecord comes from their own member
    // and not from m_gridGeoid below.
    if (code == kSiteCalibratedGeoidCode) {
      if (iid == IGeoidRecord::iid || iid == ISiteCalibratedGeoidRecord::iid)
        return static_cast<ISiteCalibratedGeoidRecord*>(&m_calibratedGeoid);
      return nullptr;
    }
    if (code == kConstantSeparationCode) {
      if (iid == IGeoidRecord::iid || iid == IConstantSeparationGeoid::iid)
        return static_cast<IConstantSeparationGeoid*>(&m_separation);
      return nullptr;
    }
    if (iid == IGeoidRecord::iid) return static_cast<IGeoidRecord*>(&m_gridGeoid);  // the prefix every geoid has
    if (iid == IGridGeoidRecord::iid && code == kGridGeoidCode) return static_cast<IGridGeoidRecord*>(&m_gridGeoid);
  }
  return nullptr;
}

HRESULT Record::get_Type(LONG* code) {
  if (!code) return E_POINTER;
  *code = m_kind->typeCode;
  return S_OK;
}

HRESULT Record::get_Name(BSTR* name) { return GiveText(m_name, name); }
HRESULT Record::put_Name(BSTR name) {
  // The text is copied, so the caller keeps its string; null makes the name empty.
  m_name = TextOf(name);
  return S_OK;
}
HRESULT Record::get_ExportName(BSTR* name) { return GiveText(m_exportName, name); }
HRESULT Record::put_ExportName(BSTR name) {
  m_exportName = TextOf(name);
  return S_OK;
}
HRESULT Record::get_Hidden(VARIANT_BOOL* hidden) {
  if (!hidden) return E_POINTER;
  *hidden = com::ToVariantBool(m_hidden);
  return S_OK;
}
HRESULT Record::put_Hidden(VARIANT_BOOL hidden) {
  // Any nonzero value counts as true, not just VARIANT_TRUE.
  m_hidden = hidden != VARIANT_FALSE;
  return S_OK;
}
HRESULT Record::get_System(VARIANT_BOOL* system) {
  if (!system) return E_POINTER;
  *system = com::ToVariantBool(m_system);
  return S_OK;
}
HRESULT Record::get_Description(BSTR* text) { return GiveText(m_description, text); }
HRESULT Record::put_Description(BSTR text) {
  m_description = TextOf(text);
  return S_OK;
}
HRESULT Record::get_SystemNumber(SHORT* number) {
  if (!number) return E_POINTER;
  *number = m_systemNumber;
  return S_OK;
}
HRESULT Record::put_System(VARIANT_BOOL system) {
  // This flag is part of the record's identity: a system record is matched by its number, another
  // one by its export name.
  m_system = system != VARIANT_FALSE;
  return S_OK;
}
HRESULT Record::put_SystemNumber(SHORT number) {
  m_systemNumber = number;
  return S_OK;
}

// Creates a record of the same kind and overwrites its contents, so defaults set at creation do
// not remain in the values or references. m_database is not carried over. If a step fails, the
// partly filled record is released and *copy stays null.
HRESULT Record::Copy(IDatabaseRecord** copy) {
  if (!copy) return E_POINTER;
  *copy = nullptr;
  com::ComPtr<IDatabaseRecord> made;
  if (HRESULT hr = CreateRecord(*m_kind, nullptr, IDatabaseRecord::iid, made.PutVoid()); FAILED(hr)) return hr;
  Record& other = *RecordOf(made.Get());
  other.m_name = m_name;
  other.m_exportName = m_exportName;
  other.m_description = m_description;
  other.m_hidden = m_hidden;
  other.m_system = m_system;
  other.m_systemNumber = m_systemNumber;
  other.m_references = m_references;  // the copy refers to the same records
  other.m_values = m_values;
  // Unlike the references, the point pairs are not shared: each gets a twin through CopyPointPair.
  for (const auto& point : m_points) {
    com::ComPtr<ICalibrationPointPair> twin;
    if (HRESULT hr = CopyPointPair(point.Get(), twin); FAILED(hr)) return hr;
    other.m_points.push_back(std::move(twin));
  }
  *copy = made.Detach();
  return S_OK;
}

// A zone without a group has no key; the caller then gets an empty text and S_OK.
HRESULT Record::get_Key(BSTR* key) { return GiveText(AnsiToUtf16(Key()), key); }

void Record::SetNames(std::u16string name, std::u16string exportName) {
  m_name = std::move(name);
  m_exportName = std::move(exportName);
}

// A zone's key is built from its group's names as well as its own, so it changes when the group's
// export name, system flag or number does. Without a group the result is empty, which IsSameRecord
// treats as no identity.
std::string Record::Key() const {
  const KeyNames own = NamesOf(*this, m_system, m_systemNumber);
  if (m_kind->family != Family::kZone) return BuildKindKey(own, m_kind->kindChar, m_kind->subKindChar);
  const Record* group = ZoneGroup();
  if (!group) return {};
  const KeyNames groupNames = NamesOf(*group, group->m_system, group->m_systemNumber);
  return BuildZoneKey(own, &groupNames);
}

void Record::SetReference(std::u16string_view role, IDatabaseRecord* target) {
  // The database is told on every call, even when the role turns out to be unset or already has
  // this target.
  if (m_database) m_database->ReferencesChanged();
  if (!target) {
    if (auto it = m_references.find(role); it != m_references.end()) m_references.erase(it);
    return;
  }
  // Attach takes over a reference without adding one, so it is counted here first. Doing this
  // before the assignment also keeps the target alive when the role already holds the same record
  // and its old reference is released.
  target->AddRef();
  m_references[std::u16string(role)] = com::ComPtr<IDatabaseRecord>::Attach(target);
}

// The returned pointer is borrowed: the map keeps the record alive, and replacing or removing the
// role may end that. An unset role gives null.
Record* Record::Reference(std::u16string_view role) const {
  auto it = m_references.find(role);
  return it == m_references.end() ? nullptr : RecordOf(it->second.Get());
}

// Two nulls count as the same, one null does not. System records with number 7 match even if their
// export names differ. The kind is not compared here; SameDefinition uses this for two targets
// under the same role.
bool IsSameRecord(const Record* a, const Record* b) {
  if (!a || !b) return a == b;
  if (a->IsSystem() != b->IsSystem()) return false;
  return a->IsSystem() ? a->SystemNumber() == b->SystemNumber() : a->ExportName() == b->ExportName();
}

// Leaves out the description, the hidden and system flags and the system number, so records that
// differ just in these still have the same definition.
bool Record::SameDefinition(const Record& other) const {
  if (m_kind != other.m_kind || m_name != other.m_name || m_exportName != other.m_exportName) return false;
  // With equal sizes, finding each of our names in the other map proves that the other has no
  // extra ones.
  if (m_values.size() != other.m_values.size() || m_references.size() != other.m_references.size()) return false;
  for (const auto& [name, value] : m_values) {
    auto it = other.m_values.find(name);
    if (it == other.m_values.end()) return false;
    const double tolerance = ComparisonTolerance(m_kind->typeCode, name);
    // A tolerance of 0 means an exact comparison. With a tolerance of 0.01, for example, 5.000 and
    // 5.008 are equal while 5.000 and 5.020 are not.
    if (tolerance > 0 && value.vt == VT_R8 && it->second.vt == VT_R8) {
      if (!(std::fabs(value.dblVal - it->second.dblVal) <= tolerance)) return false;  // a NaN fails
    } else if (!SameVariant(value, it->second)) {
      return false;
    }
  }
  for (const auto& [role, target] : m_references) {
    const Record* theirs = other.Reference(role);
    if (!theirs || !csdb::IsSameRecord(RecordOf(target.Get()), theirs)) return false;
  }
  return SamePoints(other);
}

// Order matters: the same pairs in another sequence do not match. The size test also keeps the
// index valid for both lists.
bool Record::SamePoints(const Record& other) const {
  if (m_points.size() != other.m_points.size()) return false;
  for (std::size_t i = 0; i < m_points.size(); ++i)
    if (!SamePointPair(m_points[i].Get(), other.m_points[i].Get())) return false;
  return true;
}

HRESULT Record::IsSameRecord(IUnknown* other, VARIANT_BOOL* same) {
  if (!same) return E_POINTER;
  *same = VARIANT_FALSE;
  const Record* record = RecordOf(other);
  if (!record) return E_INVALIDARG;
  const std::string key = Key();
  *same = com::ToVariantBool(record == this || (!key.empty() && record->m_kind == m_kind && record->Key() == key));
  return S_OK;
}

HRESULT Record::IsEqual(IUnknown* other, VARIANT_BOOL* equal) {
  if (!equal) return E_POINTER;
  *equal = VARIANT_FALSE;
  const Record* record = RecordOf(other);
  // Null and objects that are not records end here with E_INVALIDARG, after the answer has been
  // set to false.
  if (!record) return E_INVALIDARG;
  *equal = com::ToVariantBool(SameDefinition(*record));
  return S_OK;
}

void Record::SetCommon(std::u16string description, bool hidden, bool system, SHORT systemNumber) {
  m_description = std::move(description);
  m_hidden = hidden;
  m_system = system;
  m_systemNumber = systemNumber;
}

// Stricter than SameDefinition: the description and hidden flag count, values must match without
// tolerance, and referenced records are compared by key. The record's own system flag and number
// are not compared.
bool Record::SameValues(const Record& other) const {
  if (m_kind != other.m_kind || m_name != other.m_name || m_exportName != other.m_exportName ||
      m_description != other.m_description || m_hidden != other.m_hidden || m_values.size() != other.m_values.size())
    return false;
  for (const auto& [name, value] : m_values) {
    auto it = other.m_values.find(name);
    if (it == other.m_values.end() || !SameVariant(value, it->second)) return false;
  }
  if (m_references.size() != other.m_references.size()) return false;
  for (const auto& [role, target] : m_references) {
    const Record* mine = RecordOf(target.Get());
    const Record* theirs = other.Reference(role);
    if (!theirs || mine->Key() != theirs->Key()) return false;
  }
  return SamePoints(other);
}

HRESULT CreateRecord(const RecordKind& kind, IUnknown* outer, REFIID riid, void** object) {
  if (kind.typeCode != kWgs84DatumCode) return com::CreateComObject<Record>(outer, riid, object, kind);
  // A WGS 1984 datum is first held as a plain IUnknown, because it has to be seeded before the
  // caller gets an interface to it. If seeding fails, the record is released.
  com::ComPtr<IUnknown> made;
  if (HRESULT hr = com::CreateComObject<Record>(outer, IUnknown::iid, made.PutVoid(), kind); FAILED(hr)) return hr;
  if (!outer) {
    if (HRESULT hr = SeedWgs84Datum(*RecordOf(made.Get())); FAILED(hr)) return hr;
  }
  // An aggregated object must be handed out as its inner IUnknown, so that pointer is passed on as
  // it is. Otherwise QueryInterface adds the caller's reference and ours goes with made.
  return outer ? (*object = made.Detach(), S_OK) : made->QueryInterface(riid, object);
}

// Asks for an interface that leads back to the implementation, so an object that does not offer it
// gives null. The reference taken for the question is released at once, and the result is valid
// only while the caller keeps the object alive.
Record* RecordOf(IUnknown* object) {
  if (!object) return nullptr;
  IRecordSelf* self = nullptr;
  if (FAILED(object->QueryInterface(IRecordSelf::iid, reinterpret_cast<void**>(&self)))) return nullptr;
  Record* record = self->Self();
  self->Release();
  return record;
}

}  // namespace marvek::csdb
