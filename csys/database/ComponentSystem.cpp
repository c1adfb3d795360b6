#include "csys/database/ComponentSystem.h"

#include <typeinfo>

#include "csys/database/ComponentAccess.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/GridSettingsAccess.h"
#include "csys/database/KartlibDatabase.h"
#include "csys/database/SiteRecords.h"
#include "csys/database/ZoneRecord.h"
#include "csys/geodetic/base/AziParameters.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/com/Automation.h"

using marvek::com::ComPtr;
using namespace marvek::csdb;

namespace {

constexpr double kNull = 1e308;
constexpr char16_t kCsibProgId[] = u"Corvane.CoordinateSystemDatabase.CSIB";

bool IsZone(const tKartlibDatabaseRecord* record) { return record && record->GetFamily() == RecordFamily::kZone; }

HRESULT PutDefaultNames(IUnknown* object) {
  ComPtr<IDatabaseRecord> record;
  HRESULT hr = QueryInterfaceAs(object, record.Put());
  const marvek::com::Bstr name(u"Default");
  if (FAILED(hr) || FAILED(hr = record->put_Name(name.Get()))) return hr;
  return record->put_ExportName(name.Get());
}

}  // namespace

HRESULT CreateComponentRecordOf(const tKartlibDatabaseRecord* record, IDatabaseRecord** out) {
  *out = nullptr;
  if (!record) return E_FAIL;
  IUnknown* made = nullptr;
  HRESULT hr = record->CreateComponentRecord(&made);
  ComPtr<IUnknown> object = ComPtr<IUnknown>::Attach(made);
  if (FAILED(hr)) return hr;
  if (!object) return E_FAIL;
  return QueryInterfaceAs(object.Get(), out);
}

HRESULT CreateConstantSeparationComponent(double separation, IDatabaseRecord** out) {
  *out = nullptr;
  if (separation == kNull) return E_FAIL;
  ComPtr<IConstantSeparationGeoid> geoid;
  HRESULT hr = CreateComponentRecordObject(u"Corvane.CoordinateSystemDatabase.ConstantSeparationGeoidRecord",
                                           IConstantSeparationGeoid::iid, geoid.PutVoid());
  if (FAILED(hr) || FAILED(hr = geoid->put_Separation(separation))) return hr;
  return QueryInterfaceAs(geoid.Get(), out);
}

ComponentSystem::ComponentSystem() = default;
ComponentSystem::~ComponentSystem() { Release(); }

void ComponentSystem::Release() {
  main_.Reset();
  datum_.Reset();
  geoid_.Reset();
}

void ComponentSystem::FromRecord(const tKartlibDatabaseRecord* record, const tKartlibDatabaseRecord* datumOverride,
                                 const tKartlibDatabaseRecord* geoidOverride, double separation) {
  Release();
  if (!record) return;
  switch (record->GetFamily()) {
    case RecordFamily::kZone: {
      const tKartlibDatabaseRecord* own = static_cast<const tZoneRecord*>(record)->datum.record;
      AddZone(record, own ? nullptr : datumOverride, geoidOverride, separation);
      break;
    }
    case RecordFamily::kSite:
      AddSite(record);
      break;
    case RecordFamily::kDatum:
      CreateComponentRecordOf(record, main_.Put());
      if (geoidOverride && geoidOverride != NoGeoidRecord())
        CreateComponentRecordOf(geoidOverride, geoid_.Put());
      else if (separation != kNull)
        CreateConstantSeparationComponent(separation, geoid_.Put());
      break;
    case RecordFamily::kGeoid:
      CreateComponentRecordOf(record, main_.Put());
      break;
    default:
      break;
  }
}

HRESULT ComponentSystem::AddZone(const tKartlibDatabaseRecord* zone, const tKartlibDatabaseRecord* datumOverride,
                                 const tKartlibDatabaseRecord* geoidOverride, double separation) {
  if (!IsZone(zone) || !static_cast<const tZoneRecord*>(zone)->zoneGroup.record) return E_FAIL;
  HRESULT hr = CreateComponentRecordOf(zone, main_.Put());
  if (FAILED(hr)) return hr;
  if (datumOverride && FAILED(hr = CreateComponentRecordOf(datumOverride, datum_.Put()))) return hr;
  if (geoidOverride) {
    if (geoidOverride == NoGeoidRecord()) {
      ComPtr<IZoneRecord> object;
      if (FAILED(hr = QueryInterfaceAs(main_.Get(), object.Put()))) return hr;
      return object->put_Geoid(nullptr);
    }
    return CreateComponentRecordOf(geoidOverride, geoid_.Put());
  }
  if (separation != kNull) return CreateConstantSeparationComponent(separation, geoid_.Put());
  return S_OK;
}

HRESULT ComponentSystem::CreateDefaultZone(const char16_t* progId, ComPtr<IUnknown>& zone,
                                           ComPtr<IUnknown>& parameters) {
  ComPtr<IZoneRecord> made;
  HRESULT hr = CreateComponentRecordObject(progId, IZoneRecord::iid, made.PutVoid());
  if (FAILED(hr) || FAILED(hr = PutDefaultNames(made.Get()))) return hr;
  ComPtr<IZoneGroupRecord> group;
  if (FAILED(hr = CreateComponentRecordObject(u"Corvane.CoordinateSystemDatabase.ZoneGroupRecord",
                                              IZoneGroupRecord::iid, group.PutVoid())) ||
      FAILED(hr = PutDefaultNames(group.Get())) || FAILED(hr = made->put_ZoneGroup(group.Get())))
    return hr;
  ComPtr<IParameterList> list;
  if (FAILED(hr = made->get_Parameters(list.Put()))) return hr;
  zone = ComPtr<IUnknown>::Attach(made.Detach());
  parameters = ComPtr<IUnknown>::Attach(list.Detach());
  return S_OK;
}

HRESULT ComponentSystem::AddSite(const tKartlibDatabaseRecord* record) {
  const auto* site = dynamic_cast<const tSiteRecord*>(record);
  if (!site) return E_FAIL;
  const std::type_info& kind = typeid(*site);
  HRESULT hr = S_OK;
  if (kind == typeid(tPlaneSiteRecord) || kind == typeid(tTMSiteRecord)) {
    const auto* latLong = static_cast<const tLatLongSiteRecord*>(site);
    if (FAILED(hr = CreateComponentRecordOf(latLong->GetDatum(), datum_.Put()))) return hr;
    if (site->GetGeoid())
      hr = CreateComponentRecordOf(site->GetGeoid(), geoid_.Put());
    else if (site->GetConstantSeparation() != kNull)
      hr = CreateConstantSeparationComponent(site->GetConstantSeparation(), geoid_.Put());
    if (FAILED(hr)) return hr;
    ComPtr<IUnknown> zone, parameters;
    const bool plane = kind == typeid(tPlaneSiteRecord);
    if (FAILED(hr = CreateDefaultZone(plane ? u"Corvane.CoordinateSystemDatabase.PlaneZoneRecord"
                                            : u"Corvane.CoordinateSystemDatabase.TransverseMercatorZoneRecord",
                                      zone, parameters)))
      return hr;
    struct Named {
      const char16_t* name;
      double value;
    };
    if (plane) {
      const auto* p = static_cast<const tPlaneSiteRecord*>(site);
      for (const Named& n : {Named{u"Central Latitude", p->centralLatitude},
                             Named{u"Central Longitude", p->centralLongitude},
                             Named{u"False Northing", p->falseNorthing}, Named{u"False Easting", p->falseEasting},
                             Named{u"Height Above Ellipsoid", p->heightAboveEllipsoid},
                             Named{u"Height Above Geoid", p->heightAboveGeoid},
                             Named{u"Rotation About Origin", p->rotation}, Named{u"Scale Factor", p->scaleFactor}})
        if (FAILED(hr = PutDoubleParameter(parameters.Get(), n.name, n.value))) return hr;
    } else {
      const auto* t = static_cast<const tTMSiteRecord*>(site);
      for (const Named& n : {Named{u"Central Latitude", t->centralLatitude},
                             Named{u"Central Longitude", t->centralLongitude},
                             Named{u"False Northing", t->falseNorthing}, Named{u"False Easting", t->falseEasting},
                             Named{u"Scale Factor", t->scaleFactor}})
        if (FAILED(hr = PutDoubleParameter(parameters.Get(), n.name, n.value))) return hr;
    }
    ComPtr<IZoneRecord> zoneObject;
    ComPtr<IParameterList> list;
    if (FAILED(hr = QueryInterfaceAs(zone.Get(), zoneObject.Put())) ||
        FAILED(hr = QueryInterfaceAs(parameters.Get(), list.Put())) || FAILED(hr = zoneObject->put_Parameters(list.Get())) ||
        FAILED(hr = QueryInterfaceAs(zone.Get(), main_.Put())))
      return hr;
    return WriteGridSettings(zone.Get(), site->grid);
  }
  if (kind == typeid(tDirectSiteCalibrationRecord) || kind == typeid(tZoneBasedSiteRecord))
    return CreateComponentRecordOf(site, main_.Put());
  // A lat/long site: its datum and geoid, no main object.
  const auto* latLong = dynamic_cast<const tLatLongSiteRecord*>(site);
  if (!latLong) return E_FAIL;
  if (FAILED(hr = CreateComponentRecordOf(latLong->GetDatum(), datum_.Put()))) return hr;
  if (site->GetGeoid()) return CreateComponentRecordOf(site->GetGeoid(), geoid_.Put());
  if (site->GetConstantSeparation() != kNull)
    return CreateConstantSeparationComponent(site->GetConstantSeparation(), geoid_.Put());
  return S_OK;
}

VARIANT* ComponentSystem::BuildCsib(double csibVersion, const tAziParameters* override) {
  return BuildCsibFrom(geoid_.Get(), csibVersion, override);
}

VARIANT* ComponentSystem::BuildCsibWithoutGeoid(double csibVersion, const tAziParameters* override) {
  if (!main_) return nullptr;
  ComPtr<IGeodeticReference> holder;
  if (SUCCEEDED(QueryInterfaceAs(main_.Get(), holder.Put()))) {
    if (FAILED(holder->put_Geoid(nullptr))) return nullptr;
    ComPtr<IZoneBasedSiteRecord> site;
    if (SUCCEEDED(QueryInterfaceAs(main_.Get(), site.Put()))) {
      ComPtr<IUnknown> zone;
      ComPtr<IGeodeticReference> zoneHolder;
      if (FAILED(site->get_Zone(zone.Put())) || !zone || FAILED(QueryInterfaceAs(zone.Get(), zoneHolder.Put())) ||
          FAILED(zoneHolder->put_Geoid(nullptr)))
        return nullptr;
    }
  }
  return BuildCsibFrom(nullptr, csibVersion, override);
}

VARIANT* ComponentSystem::BuildCsibFrom(IUnknown* geoid, double csibVersion, const tAziParameters* override) {
  if (override && main_) {
    ComPtr<IAzimuthSystem> grid;
    const HRESULT hr = QueryInterfaceAs(main_.Get(), grid.Put());
    if (SUCCEEDED(hr)) {
      if (FAILED(grid->put_HorizontalUnits(override->GetHorizontalUnits())) ||
          FAILED(grid->put_VerticalUnits(override->GetVerticalUnits())) ||
          FAILED(grid->put_OrientationCode(override->GetOrientationCode())))
        return nullptr;
    } else if (hr != E_NOINTERFACE) {
      return nullptr;
    }
  }
  ComPtr<ICsib> csib;
  if (FAILED(CreateComponentObject(kCsibProgId, ICsib::iid, csib.PutVoid())) || !csib) return nullptr;
  ComPtr<IDatumRecord> datum;
  ComPtr<IGeoidRecord> geoidObject;
  if (datum_ && FAILED(QueryInterfaceAs(datum_.Get(), datum.Put()))) return nullptr;
  if (geoid && FAILED(QueryInterfaceAs(geoid, geoidObject.Put()))) return nullptr;
  auto* block = new VARIANT;
  VariantInit(block);
  if (FAILED(csib->put_Version(csibVersion)) || FAILED(csib->Build(main_.Get(), datum.Get(), geoidObject.Get(), block))) {
    VariantClear(block);
    delete block;
    return nullptr;
  }
  return block;
}
