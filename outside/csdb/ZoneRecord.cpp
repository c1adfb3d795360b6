// The zone's interfaces: datum and geoid, group, orientation flags, shift grid text, and its
// parameters by name as a live list.

#include <vector>

#include "outside/csdb/Database.h"
#include "outside/csdb/Record.h"
#include "outside/csdb/ZoneParameters.h"

namespace marvek::csdb {

namespace {

// Hands out the record held under a role with a reference added for the caller, who must release
// it. A role with nothing in it gives S_FALSE and null, which SUCCEEDED also accepts, so callers
// have to test the pointer or compare with S_OK.
HRESULT GiveReference(Record& owner, std::u16string_view role, IUnknown** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  Record* target = owner.Reference(role);
  if (!target) return S_FALSE;
  // Reference gives a plain pointer, so the caller's own reference has to be added before the
  // pointer leaves.
  target->AsRecord()->AddRef();
  *out = target->AsRecord();
  return S_OK;
}

// Takes a reference to a record of one of `families`; null removes it.
HRESULT TakeReference(Record& owner, std::u16string_view role, IUnknown* object, std::initializer_list<Family> families) {
  if (!object) {
    owner.SetReference(role, nullptr);
    return S_OK;
  }
  // Both refusals come before SetReference, so an object that is no record, or a record of the
  // wrong family, leaves the earlier reference in place.
  Record* target = RecordOf(object);
  if (!target) return E_INVALIDARG;
  bool allowed = false;
  for (Family f : families) allowed = allowed || target->GetFamily() == f;
  if (!allowed) return E_INVALIDARG;
  owner.SetReference(role, target->AsRecord());
  return S_OK;
}

// One parameter of a zone, a view of the zone's value of that name.
class Parameter : public IParameter, public IEnumParameter {
 public:
  // The AddRef pays for the reference that Attach takes over. Holding the zone this way keeps a
  // parameter usable after the caller has let go of the zone and of the list it came from.
  Parameter(IDatabaseRecord* zone, const ParameterDefinition& definition) : m_definition(definition) {
    zone->AddRef();
    m_zone = com::ComPtr<IDatabaseRecord>::Attach(zone);
  }
  void* InterfaceFor(REFIID iid) {
    if (iid == IParameter::iid) return static_cast<IParameter*>(this);
    // Enumeration labels are offered only where there are some: asked for IEnumParameter, a
    // number, text or flag parameter answers null although the class implements the interface.
    if (iid == IEnumParameter::iid && m_definition.kind == ParameterKind::kEnumeration) return static_cast<IEnumParameter*>(this);
    return nullptr;
  }
  // IParameter
  HRESULT get_Name(BSTR* name) override {
    if (!name) return E_POINTER;
    *name = SysAllocStringLen(m_definition.name.data(), static_cast<UINT>(m_definition.name.size()));
    return *name ? S_OK : E_OUTOFMEMORY;
  }
  // The enumerator's number is what callers see (0 number, 1 text, 2 enumeration, 3 flag), so
  // reordering ParameterKind would change the interface.
  HRESULT get_Kind(LONG* kind) override {
    if (!kind) return E_POINTER;
    *kind = static_cast<LONG>(m_definition.kind);
    return S_OK;
  }
  HRESULT Unused5() override { return E_NOTIMPL; }
  HRESULT get_ReadOnly(VARIANT_BOOL* readOnly) override {
    if (!readOnly) return E_POINTER;
    *readOnly = com::ToVariantBool(m_definition.readOnly);
    return S_OK;
  }
  // Reads in three ways: a constant is computed, an enumeration's stored index is turned into its
  // label, and other kinds are copied as stored. A parameter without a value gives S_OK and an
  // empty variant.
  HRESULT get_Value(VARIANT* value) override {
    if (!value) return E_POINTER;
    // The old content is released first, so the caller must pass an initialised variant. This also
    // leaves VT_EMPTY in place for the return when no value is found.
    VariantClear(value);
    if (m_definition.readOnly) {
      value->vt = VT_R8;
      // The whole value map goes along because a constant can depend on another value, as
      // Denmark's do on "System Type". It is worked out at each read and never stored.
      value->dblVal = ReadOnlyValue(RecordOf(m_zone.Get())->Kind().typeCode, m_definition, Values());
      return S_OK;
    }
    auto it = Values().find(std::u16string(m_definition.name));
    if (it == Values().end()) return S_OK;
    if (m_definition.kind != ParameterKind::kEnumeration) return VariantCopy(value, &it->second);
    // A stored value of another type becomes -1, so that the range check below refuses it together
    // with indexes outside the labels.
    const LONG index = it->second.vt == VT_I4 ? it->second.lVal : -1;
    if (index < 0 || index >= static_cast<LONG>(m_definition.labels.size())) return E_UNEXPECTED;  // not one of ours
    const std::u16string_view label = m_definition.labels[static_cast<std::size_t>(index)];
    value->bstrVal = SysAllocStringLen(label.data(), static_cast<UINT>(label.size()));
    value->vt = VT_BSTR;
    return value->bstrVal ? S_OK : E_OUTOFMEMORY;
  }
  // Converts the value to the one type stored for the kind: VT_R8, VT_BOOL, VT_BSTR, or VT_I4 for
  // an enumeration's index. Readers elsewhere test that type and treat another as no value, so
  // nothing may be stored unconverted.
  HRESULT put_Value(VARIANT value) override {
    if (m_definition.readOnly) return E_ACCESSDENIED;
    com::Variant stored;
    switch (m_definition.kind) {
      case ParameterKind::kNumber:
        if (FAILED(VariantChangeType(&stored, &value, 0, VT_R8))) return DISP_E_TYPEMISMATCH;
        break;
      case ParameterKind::kFlag:
        if (FAILED(VariantChangeType(&stored, &value, 0, VT_BOOL))) return DISP_E_TYPEMISMATCH;
        break;
      case ParameterKind::kText:
        if (FAILED(VariantChangeType(&stored, &value, 0, VT_BSTR))) return DISP_E_TYPEMISMATCH;
        break;
      case ParameterKind::kEnumeration: {
        VARIANT v;
        VariantInit(&v);
        // Resolves a variant passed by reference, so that the test for VT_BSTR below also sees a
        // string the caller handed over indirectly.
        if (FAILED(VariantCopyInd(&v, &value))) return DISP_E_TYPEMISMATCH;
        LONG index = -1;
        if (v.vt == VT_BSTR) {
          // A null BSTR counts as the empty string. The view borrows the characters of v, which is
          // why v is cleared only after the labels have been compared.
          const std::u16string_view text(v.bstrVal ? v.bstrVal : u"", SysStringLen(v.bstrVal));
          // Labels must match exactly, case included. Text that matches none leaves -1, which
          // put_Index turns into E_INVALIDARG.
          for (std::size_t i = 0; i < m_definition.labels.size(); ++i)
            if (m_definition.labels[i] == text) index = static_cast<LONG>(i);
          VariantClear(&v);
        } else {
          // Anything but text is taken as the index itself: a double 2.0 selects the third label.
          com::Variant number;
          const HRESULT hr = VariantChangeType(&number, &v, 0, VT_I4);
          VariantClear(&v);
          if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
          index = number.lVal;
        }
        // put_Index checks the range and stores the value itself, so the common store below is not
        // reached for enumerations.
        return put_Index(index);
      }
    }
    // Reached only after a successful conversion, so a refused value leaves the old one untouched.
    // The entry is created if the parameter had none.
    Values()[std::u16string(m_definition.name)] = stored;
    return S_OK;
  }
  // IEnumParameter
  HRESULT get_Count(LONG* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<LONG>(m_definition.labels.size());
    return S_OK;
  }
  // Label indexes count from 0, unlike the positions in ParameterList, which count from 1.
  HRESULT get_Label(LONG index, BSTR* label) override {
    if (!label) return E_POINTER;
    *label = nullptr;
    if (index < 0 || index >= static_cast<LONG>(m_definition.labels.size())) return E_INVALIDARG;
    const std::u16string_view text = m_definition.labels[static_cast<std::size_t>(index)];
    *label = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *label ? S_OK : E_OUTOFMEMORY;
  }
  // Gives -1 with S_OK while no choice has been stored, where get_Value gives an empty variant.
  HRESULT get_Index(LONG* index) override {
    if (!index) return E_POINTER;
    auto it = Values().find(std::u16string(m_definition.name));
    *index = it == Values().end() ? -1 : it->second.lVal;
    return S_OK;
  }
  // With three labels, 0 to 2 are accepted and -1 and 3 refused. The index is stored as VT_I4, the
  // only type get_Value turns back into a label.
  HRESULT put_Index(LONG index) override {
    if (index < 0 || index >= static_cast<LONG>(m_definition.labels.size())) return E_INVALIDARG;
    Values()[std::u16string(m_definition.name)] = com::Variant(index);
    return S_OK;
  }

 private:
  // Looked up in the zone at each call, so two parameter objects of the same name see each other's
  // changes at once.
  std::map<std::u16string, com::Variant>& Values() { return RecordOf(m_zone.Get())->Values(); }
  com::ComPtr<IDatabaseRecord> m_zone;
  // Held by reference: the definition has to outlive the parameter object.
  const ParameterDefinition& m_definition;
};

// The list keeps only the zone. Each request makes a new Parameter, so asking twice for one item
// gives two objects over the same value.
class ParameterList : public IParameterList {
 public:
  explicit ParameterList(IDatabaseRecord* zone) {
    zone->AddRef();
    m_zone = com::ComPtr<IDatabaseRecord>::Attach(zone);
  }
  void* InterfaceFor(REFIID iid) { return iid == IParameterList::iid ? static_cast<IParameterList*>(this) : nullptr; }
  HRESULT get_Count(LONG* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<LONG>(Definitions().size());
    return S_OK;
  }
  HRESULT get_ItemByIndex(LONG index, IParameter** item) override {
    if (!item) return E_POINTER;
    *item = nullptr;
    // Positions count from 1: with five definitions, 1 to 5 are valid and 5 reads element 4, while
    // 0 and 6 are refused.
    if (index < 1 || index > static_cast<LONG>(Definitions().size())) return E_INVALIDARG;
    return Make(Definitions()[static_cast<std::size_t>(index - 1)], item);
  }
  HRESULT get_Item(BSTR name, IParameter** item) override {
    if (!item) return E_POINTER;
    *item = nullptr;
    const std::u16string_view wanted(name ? name : u"", SysStringLen(name));
    for (const ParameterDefinition& d : Definitions())
      if (d.name == wanted) return Make(d, item);
    return E_INVALIDARG;
  }

 private:
  std::span<const ParameterDefinition> Definitions() { return ZoneParameters(RecordOf(m_zone.Get())->Kind().typeCode); }
  HRESULT Make(const ParameterDefinition& d, IParameter** item) {
    return com::CreateComObject<Parameter>(nullptr, IParameter::iid, reinterpret_cast<void**>(item), m_zone.Get(), d);
  }
  com::ComPtr<IDatabaseRecord> m_zone;
};

}  // namespace

HRESULT ZoneFace::get_Datum(IUnknown** datum) { return GiveReference(m_owner, u"Datum", datum); }
// The setters for datum, geoid and zone group each accept a single family, so a geoid record
// offered as the datum fails with E_INVALIDARG.
HRESULT ZoneFace::put_Datum(IUnknown* datum) { return TakeReference(m_owner, u"Datum", datum, {Family::kDatum}); }
HRESULT ZoneFace::get_Geoid(IUnknown** geoid) { return GiveReference(m_owner, u"Geoid", geoid); }
HRESULT ZoneFace::put_Geoid(IUnknown* geoid) { return TakeReference(m_owner, u"Geoid", geoid, {Family::kGeoid}); }
HRESULT ZoneFace::get_ZoneGroup(IUnknown** group) { return GiveReference(m_owner, Record::kZoneGroupRole, group); }
HRESULT ZoneFace::put_ZoneGroup(IUnknown* group) {
  return TakeReference(m_owner, Record::kZoneGroupRole, group, {Family::kZoneGroup});
}
HRESULT ZoneFace::get_Parameters(IParameterList** parameters) {
  if (!parameters) return E_POINTER;
  return com::CreateComObject<ParameterList>(nullptr, IParameterList::iid, reinterpret_cast<void**>(parameters),
                                             m_owner.AsRecord());
}

HRESULT ZoneGroupFace::get_Zones(IRecordCollection** zones) {
  if (!zones) return E_POINTER;
  *zones = nullptr;
  // A group that belongs to no database gets an empty collection instead of an error, so callers
  // can go through the result either way.
  Database* database = m_owner.OwningDatabase();
  return MakeCollection(database ? database->ZonesOf(m_owner) : std::vector<com::ComPtr<IDatabaseRecord>>{}, zones);
}

HRESULT AzimuthFace::GetFlag(std::u16string_view name, VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  auto it = m_owner.Values().find(std::u16string(name));
  *on = it != m_owner.Values().end() && it->second.boolVal ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// Any non-zero input is stored as true, so a caller's 1 is kept the same way as VARIANT_TRUE.
HRESULT AzimuthFace::PutFlag(std::u16string_view name, VARIANT_BOOL on) {
  m_owner.Values()[std::u16string(name)] = com::Variant::Bool(on != VARIANT_FALSE);
  return S_OK;
}

// A missing code, or one of another type, reads as 0, which callers cannot tell from a stored 0.
HRESULT AzimuthFace::GetCode(std::u16string_view name, LONG* code) {
  if (!code) return E_POINTER;
  auto it = m_owner.Values().find(std::u16string(name));
  *code = it != m_owner.Values().end() && it->second.vt == VT_I4 ? it->second.lVal : 0;
  return S_OK;
}

HRESULT AzimuthFace::PutCode(std::u16string_view name, LONG code) {
  m_owner.Values()[std::u16string(name)] = com::Variant(code);
  return S_OK;
}

// Gives 1e308 with S_OK when no number is stored under the name, so callers must look at the value
// and not at the result code.
HRESULT AreaFace::Get(std::u16string_view name, double* value) {
  if (!value) return E_POINTER;
  auto it = m_owner.Values().find(std::u16string(name));
  *value = it != m_owner.Values().end() && it->second.vt == VT_R8 ? it->second.dblVal : 1e308;
  return S_OK;
}

HRESULT AreaFace::Put(std::u16string_view name, double value) {
  m_owner.Values()[std::u16string(name)] = com::Variant(value);
  return S_OK;
}

HRESULT AreaFace::get_HasArea(VARIANT_BOOL* set) {
  if (!set) return E_POINTER;
  auto it = m_owner.Values().find(u"Has Area");
  *set = com::ToVariantBool(it != m_owner.Values().end() && it->second.vt == VT_BOOL && it->second.boolVal);
  return S_OK;
}

// Changes the flag alone: bounds stored earlier stay in the record when it is switched off.
HRESULT AreaFace::put_HasArea(VARIANT_BOOL set) {
  m_owner.Values()[u"Has Area"] = com::Variant::Bool(set != VARIANT_FALSE);
  return S_OK;
}

namespace {
// South, north, west, east: the order must match the arrays in GetGridValues and PutGridValues,
// which pair names and numbers by position.
constexpr std::u16string_view kGridValueNames[4] = {u"Grid Value South", u"Grid Value North", u"Grid Value West",
                                                    u"Grid Value East"};
}  // namespace

HRESULT ZoneGridValuesFace::GetGridValues(VARIANT_BOOL* set, double* south, double* north, double* west, double* east) {
  // All five pointers are checked before any is written, so a failed call changes none of the
  // caller's variables.
  if (!set || !south || !north || !west || !east) return E_POINTER;
  auto& values = m_owner.Values();
  const auto flag = values.find(u"Grid Values Set");
  *set = com::ToVariantBool(flag != values.end() && flag->second.vt == VT_BOOL && flag->second.boolVal);
  double* out[4] = {south, north, west, east};
  for (int i = 0; i < 4; ++i) {
    const auto it = values.find(std::u16string(kGridValueNames[i]));
    *out[i] = it != values.end() && it->second.vt == VT_R8 ? it->second.dblVal : 1e308;
  }
  return S_OK;
}

HRESULT ZoneGridValuesFace::PutGridValues(VARIANT_BOOL set, double south, double north, double west, double east) {
  auto& values = m_owner.Values();
  values[u"Grid Values Set"] = com::Variant::Bool(set != VARIANT_FALSE);
  const double in[4] = {south, north, west, east};
  // The four numbers are stored even when the flag is false, so GetGridValues then returns them
  // beside a false flag.
  for (int i = 0; i < 4; ++i) values[std::u16string(kGridValueNames[i])] = com::Variant(in[i]);
  return S_OK;
}

HRESULT ZoneTextFace::get_Text(BSTR* text) {
  if (!text) return E_POINTER;
  // A missing entry, or one that is not text, reads as an empty string and not as an error.
  auto it = m_owner.Values().find(std::u16string(kShiftGrid));
  const std::u16string_view value = it == m_owner.Values().end() || it->second.vt != VT_BSTR
                                        ? std::u16string_view()
                                        : std::u16string_view(it->second.bstrVal, SysStringLen(it->second.bstrVal));
  *text = SysAllocStringLen(value.data() ? value.data() : u"", static_cast<UINT>(value.size()));
  return *text ? S_OK : E_OUTOFMEMORY;
}

HRESULT ZoneTextFace::put_Text(BSTR text) {
  // A null string stores an empty text; the entry stays in the record and is not removed.
  m_owner.Values()[std::u16string(kShiftGrid)] = com::Variant(std::u16string_view(text ? text : u"", SysStringLen(text)));
  return S_OK;
}

}  // namespace marvek::csdb
