/*
 * Wraps one reference-counted database record, either a zone or a site built around a zone, and
 * reads or changes its name, key number and zone details. The zone methods go through GetZone,
 * which looks at the type code and hands out either the record itself or the zone inside the site.
 * They share m_record, so a record has to be attached before they can succeed. Plain copies of the
 * wrapper share the same record object, while CopyRecord makes an independent one. The file search
 * at the end uses no record.
 */
#include <cwctype>

#include "app/coordsys/components/ComponentAccess.h"
#include "app/coordsys/records/CorvaneProjectionRecord.h"
#include "app/coordsys/records/RecordCalls.h"
#include "platform/core/files/Paths.h"

using marvek::com::Bstr;
using marvek::com::ComPtr;
using namespace marvek::csdb;
using marvek::coordsys::MakeBstr;
using marvek::coordsys::ReadRecordName;
using marvek::coordsys::TextOf;

namespace {

// GetKeyNumber and SetKeyNumber both rely on this prefix; descriptions stored with a different one
// read back as key 0.
constexpr std::u16string_view kKeyPrefix = u"SUG_";

}  // namespace

CCorvaneProjectionRecord::CCorvaneProjectionRecord(IDatabaseRecord* record) { Attach(record); }

// Both wrappers now refer to the same record object, so a name set through one shows in the other.
// Use CopyRecord when the changes must stay apart.
CCorvaneProjectionRecord::CCorvaneProjectionRecord(const CCorvaneProjectionRecord& other) : m_record(other.m_record) {}

CCorvaneProjectionRecord& CCorvaneProjectionRecord::operator=(const CCorvaneProjectionRecord& other) {
  m_record = other.m_record;
  return *this;
}

CCorvaneProjectionRecord::~CCorvaneProjectionRecord() = default;

// A null record leaves the current one in place. The reference is added here because ComPtr's
// Attach takes over a reference without adding one, and the caller keeps its own.
void CCorvaneProjectionRecord::Attach(IDatabaseRecord* record) {
  if (!record) return;
  record->AddRef();
  m_record = ComPtr<IDatabaseRecord>::Attach(record);
}

void CCorvaneProjectionRecord::Release() { m_record.Reset(); }

// The caller receives a reference of its own and must release it, for example by passing the
// pointer to ComPtr's Attach. An empty wrapper returns null.
IDatabaseRecord* CCorvaneProjectionRecord::GetInterface() const {
  if (m_record) m_record->AddRef();
  return m_record.Get();
}

HRESULT CCorvaneProjectionRecord::GetName(CString& name) const {
  name.Empty();
  if (!m_record) return E_FAIL;
  return ReadRecordName(m_record.Get(), name);
}

HRESULT CCorvaneProjectionRecord::GetTypeCode(long& code) const {
  if (!m_record) return E_FAIL;
  LONG value = 0;
  HRESULT hr = m_record->get_Type(&value);
  if (SUCCEEDED(hr)) code = value;
  return hr;
}

// Reads "SUG_42" as 42 and "SUG_42b" also as 42. The result 0 stands for an empty wrapper, an
// unreadable description, another prefix or a key that really is 0.
unsigned CCorvaneProjectionRecord::GetKeyNumber() const {
  if (!m_record) return 0;
  Bstr text;
  if (FAILED(m_record->get_Description(text.Put()))) return 0;
  const std::u16string_view key = text.View();
  // A description shorter than the prefix just gives a shorter substring, which fails the
  // comparison. After a match the second substr below cannot start past the end.
  if (key.substr(0, kKeyPrefix.size()) != kKeyPrefix) return 0;
  // The digits after the prefix, as far as they go.
  unsigned number = 0;
  for (char16_t c : key.substr(kKeyPrefix.size())) {
    if (c < u'0' || c > u'9') break;
    number = number * 10 + static_cast<unsigned>(c - u'0');
  }
  return number;
}

HRESULT CCorvaneProjectionRecord::SetKeyNumber(unsigned number) {
  if (!m_record) return E_FAIL;
  CString key;
  // The view is copied into a string because %s needs a terminated text, which a string_view does
  // not promise.
  key.Format(u"%s%u", std::u16string(kKeyPrefix).c_str(), number);
  return m_record->put_Description(MakeBstr(key.view()).Get());
}

// The caller owns the zone returned. It is set to null first, so it stays null when the type code
// cannot be read or is neither a zone nor a site.
HRESULT CCorvaneProjectionRecord::GetZone(IZoneRecord** zone) const {
  if (!zone) return E_POINTER;
  *zone = nullptr;
  long code = 0;
  if (HRESULT hr = GetTypeCode(code); FAILED(hr)) return hr;
  // A type code with this bit marks a record that is itself a zone, so only another interface of
  // the same object is needed.
  if (code & 0x800) return QueryInterfaceAs(m_record.Get(), zone);
  if (code != kZoneBasedSiteCode) return E_FAIL;
  ComPtr<IZoneBasedSiteRecord> site;
  if (HRESULT hr = QueryInterfaceAs(m_record.Get(), site.Put()); FAILED(hr)) return hr;
  ComPtr<IUnknown> siteZone;
  if (HRESULT hr = site->get_Zone(siteZone.Put()); FAILED(hr)) return hr;
  if (!siteZone) return E_FAIL;  // a site without a zone has none to hand out
  return QueryInterfaceAs(siteZone.Get(), zone);
}

// The target is emptied first and filled only at the end, so a failure leaves it empty. It must
// not be this same wrapper, whose record would be gone before it could be copied.
HRESULT CCorvaneProjectionRecord::CopyRecord(CCorvaneProjectionRecord& copy) const {
  copy.Release();
  if (!m_record) return E_FAIL;
  ComPtr<IDatabaseRecord> copied;
  if (HRESULT hr = m_record->Copy(copied.Put()); FAILED(hr) || !copied) return FAILED(hr) ? hr : E_FAIL;
  if (IsSite()) {
    // The component's copy of a site shares the site's zone object: the copy gets a zone of its
    // own, so that renaming it leaves the site alone.
    ComPtr<IZoneBasedSiteRecord> site;
    ComPtr<IUnknown> zone;
    ComPtr<IDatabaseRecord> zoneRecord, zoneCopy;
    VARIANT_BOOL follows = VARIANT_FALSE;
    HRESULT hr = copied.As(site);
    if (SUCCEEDED(hr)) hr = site->get_Zone(zone.Put());
    if (SUCCEEDED(hr) && zone) {
      hr = QueryInterfaceAs(zone.Get(), zoneRecord.Put());
      if (SUCCEEDED(hr)) hr = zoneRecord->Copy(zoneCopy.Put());
      // The geoid setting is read before the zone is exchanged and written again afterwards, so
      // the copy ends up with the setting it had whatever put_Zone does to it.
      if (SUCCEEDED(hr)) hr = site->get_GeoidFollowsZone(&follows);
      if (SUCCEEDED(hr)) hr = site->put_Zone(zoneCopy.Get());
      if (SUCCEEDED(hr)) hr = site->put_GeoidFollowsZone(follows);
    }
    if (FAILED(hr)) return hr;
  }
  copy.Attach(copied.Get());
  return S_OK;
}

HRESULT CCorvaneProjectionRecord::GetZoneKind(long& code) const {
  ComPtr<IZoneRecord> zone;
  if (HRESULT hr = GetZone(zone.Put()); FAILED(hr)) return hr;
  LONG value = 0;
  HRESULT hr = zone->get_Type(&value);
  if (SUCCEEDED(hr)) code = value;
  return hr;
}

HRESULT CCorvaneProjectionRecord::GetZoneName(CString& name) const {
  name.Empty();
  ComPtr<IZoneRecord> zone;
  if (HRESULT hr = GetZone(zone.Put()); FAILED(hr)) return hr;
  return ReadRecordName(zone.Get(), name);
}

HRESULT CCorvaneProjectionRecord::GetZoneGroupName(CString& name) const {
  name.Empty();
  ComPtr<IZoneRecord> zone;
  if (HRESULT hr = GetZone(zone.Put()); FAILED(hr)) return hr;
  ComPtr<IUnknown> group;
  if (HRESULT hr = zone->get_ZoneGroup(group.Put()); FAILED(hr)) return hr;
  return ReadRecordName(group.Get(), name);  // E_FAIL for a zone without a group
}

// A type code that cannot be read also counts as no site, so callers that must tell an error apart
// check m_record themselves.
bool CCorvaneProjectionRecord::IsSite() const {
  long code = 0;
  return SUCCEEDED(GetTypeCode(code)) && code == kZoneBasedSiteCode;
}

// Puts a newly created group on the zone instead of renaming its present group, which other zones
// may refer to. The name goes to the record held here, so for a site it is the site that is
// renamed and not its zone. A failure at the last step leaves the new group in place.
HRESULT CCorvaneProjectionRecord::RenameWithGroup(const CString& name, const CString& groupName) {
  ComPtr<IZoneRecord> zone;
  if (HRESULT hr = GetZone(zone.Put()); FAILED(hr)) return hr;
  ComPtr<IZoneGroupRecord> group;
  if (HRESULT hr = marvek::coordsys::CreateDatabaseObject(u"ZoneGroupRecord", group); FAILED(hr)) return hr;
  if (HRESULT hr = group->put_Name(MakeBstr(groupName.view()).Get()); FAILED(hr)) return hr;
  if (HRESULT hr = zone->put_ZoneGroup(group.Get()); FAILED(hr)) return hr;
  return m_record->put_Name(MakeBstr(name.view()).Get());
}

// The flags are filled in one at a time; after a failure the ones not yet read keep the caller's
// values.
HRESULT CCorvaneProjectionRecord::GetAzimuthSystem(ZoneOrientation& orientation) const {
  ComPtr<IZoneRecord> zone;
  if (HRESULT hr = GetZone(zone.Put()); FAILED(hr)) return hr;
  ComPtr<IAzimuthSystem> flags;
  if (HRESULT hr = QueryInterfaceAs(zone.Get(), flags.Put()); FAILED(hr)) return hr;
  VARIANT_BOOL south = VARIANT_FALSE, northings = VARIANT_FALSE, eastings = VARIANT_FALSE;
  if (HRESULT hr = flags->get_SouthAzimuth(&south); FAILED(hr)) return hr;
  orientation.southAzimuth = south != VARIANT_FALSE;
  if (HRESULT hr = flags->get_NorthingsSouth(&northings); FAILED(hr)) return hr;
  orientation.northingsSouth = northings != VARIANT_FALSE;
  HRESULT hr = flags->get_EastingsWest(&eastings);
  if (SUCCEEDED(hr)) orientation.eastingsWest = eastings != VARIANT_FALSE;
  return hr;
}

HRESULT CCorvaneProjectionRecord::SetAzimuthSystem(IZoneRecord* zone, const ZoneOrientation& orientation) {
  if (!zone) return E_FAIL;
  ComPtr<IAzimuthSystem> flags;
  if (HRESULT hr = QueryInterfaceAs(zone, flags.Put()); FAILED(hr)) return hr;
  using marvek::com::ToVariantBool;
  if (HRESULT hr = flags->put_SouthAzimuth(ToVariantBool(orientation.southAzimuth)); FAILED(hr)) return hr;
  if (HRESULT hr = flags->put_NorthingsSouth(ToVariantBool(orientation.northingsSouth)); FAILED(hr)) return hr;
  return flags->put_EastingsWest(ToVariantBool(orientation.eastingsWest));
}

HRESULT CCorvaneProjectionRecord::GetZoneText(CString& text) const {
  text.Empty();
  ComPtr<IZoneRecord> zone;
  if (HRESULT hr = GetZone(zone.Put()); FAILED(hr)) return hr;
  ComPtr<IZoneText> zoneText;
  if (HRESULT hr = QueryInterfaceAs(zone.Get(), zoneText.Put()); FAILED(hr)) return hr;
  Bstr value;
  HRESULT hr = zoneText->get_Text(value.Put());
  if (SUCCEEDED(hr)) text = TextOf(value);
  return hr;
}

HRESULT CCorvaneProjectionRecord::SetZoneText(const CString& text) {
  ComPtr<IZoneRecord> zone;
  if (HRESULT hr = GetZone(zone.Put()); FAILED(hr)) return hr;
  ComPtr<IZoneText> zoneText;
  if (HRESULT hr = QueryInterfaceAs(zone.Get(), zoneText.Put()); FAILED(hr)) return hr;
  Bstr old;
  // A text that cannot be read stops the call before anything is written.
  if (HRESULT hr = zoneText->get_Text(old.Put()); FAILED(hr)) return hr;
  if (HRESULT hr = zoneText->put_Text(MakeBstr(text.view()).Get()); FAILED(hr)) return hr;
  Bstr check;
  return zoneText->get_Text(check.Put());
}

bool GridFileInFolder(const CString& folder, const CString& name) {
  if (name.IsEmpty()) return false;
  CString base = folder;
  // Backslashes become slashes so that "Data\Grids" is split into two folders on platforms where a
  // backslash is an ordinary character.
  base.Replace(u'\\', u'/');
  return marvek::FindNoCase(std::filesystem::path(base.ToUtf8()), name.ToUtf8()).has_value();
}
