// The zone-based site (its zone, datum and geoid, adjustments and ground set-up by name) and the
// direct-calibrated site (its geoid and seven-parameter transformation).

#include "outside/csdb/Record.h"

namespace marvek::csdb {

namespace {

// A role that is not set answers S_FALSE with a null pointer. That is a success code, so a caller
// has to test the pointer and not just FAILED. A returned object carries a reference that the
// caller must release.
HRESULT GiveReference(Record& owner, std::u16string_view role, IUnknown** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  Record* target = owner.Reference(role);
  if (!target) return S_FALSE;
  target->AsRecord()->AddRef();
  *out = target->AsRecord();
  return S_OK;
}

// Null clears the role. An object that is not one of our records, or is of another family, gives
// E_INVALIDARG and leaves the earlier reference in place.
HRESULT TakeReference(Record& owner, std::u16string_view role, IUnknown* object, Family family) {
  if (!object) {
    owner.SetReference(role, nullptr);
    return S_OK;
  }
  Record* target = RecordOf(object);
  if (!target || target->GetFamily() != family) return E_INVALIDARG;
  owner.SetReference(role, target->AsRecord());
  return S_OK;
}

}  // namespace

// The role names are also written to database files, so renaming one here would lose the reference
// in files saved before.
HRESULT SiteFace::get_Datum(IUnknown** datum) { return GiveReference(m_owner, u"Datum", datum); }
HRESULT SiteFace::put_Datum(IUnknown* datum) { return TakeReference(m_owner, u"Datum", datum, Family::kDatum); }
HRESULT SiteFace::get_Geoid(IUnknown** geoid) { return GiveReference(m_owner, u"Geoid", geoid); }
HRESULT SiteFace::put_Geoid(IUnknown* geoid) { return TakeReference(m_owner, u"Geoid", geoid, Family::kGeoid); }
HRESULT SiteFace::get_Zone(IUnknown** zone) { return GiveReference(m_owner, u"Zone", zone); }
// The family must be kZone itself; a zone group has its own family and is refused.
HRESULT SiteFace::put_Zone(IUnknown* zone) { return TakeReference(m_owner, u"Zone", zone, Family::kZone); }

HRESULT DirectSiteFace::get_Geoid(IUnknown** geoid) { return GiveReference(m_owner, u"Geoid", geoid); }
HRESULT DirectSiteFace::put_Geoid(IUnknown* geoid) { return TakeReference(m_owner, u"Geoid", geoid, Family::kGeoid); }

// A value that is absent or not stored as VT_R8 yields the fallback with S_OK, so the caller
// cannot tell a fallback from a stored number.
HRESULT DirectSiteFace::Get(std::u16string_view name, double* value, double fallback) {
  if (!value) return E_POINTER;
  auto it = m_owner.Values().find(std::u16string(name));
  *value = it != m_owner.Values().end() && it->second.vt == VT_R8 ? it->second.dblVal : fallback;
  return S_OK;
}

// This replaces the entry whatever type it had, and stores a double, the type Get looks for.
HRESULT DirectSiteFace::Put(std::u16string_view name, double value) {
  m_owner.Values()[std::u16string(name)] = com::Variant(value);
  return S_OK;
}

HRESULT SiteFace::GetNumber(std::u16string_view name, double* value, double fallback) {
  if (!value) return E_POINTER;
  auto it = m_owner.Values().find(std::u16string(name));
  *value = it != m_owner.Values().end() && it->second.vt == VT_R8 ? it->second.dblVal : fallback;
  return S_OK;
}

HRESULT SiteFace::PutNumber(std::u16string_view name, double value) {
  m_owner.Values()[std::u16string(name)] = com::Variant(value);
  return S_OK;
}

// An absent entry or one of another type reads as false.
HRESULT SiteFace::GetFlag(std::u16string_view name, VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  auto it = m_owner.Values().find(std::u16string(name));
  *on = com::ToVariantBool(it != m_owner.Values().end() && it->second.vt == VT_BOOL && it->second.boolVal);
  return S_OK;
}

HRESULT SiteFace::PutFlag(std::u16string_view name, VARIANT_BOOL on) {
  // Comparing with VARIANT_FALSE folds each non-zero input, such as 1, into true.
  m_owner.Values()[std::u16string(name)] = com::Variant::Bool(on != VARIANT_FALSE);
  return S_OK;
}

}  // namespace marvek::csdb
