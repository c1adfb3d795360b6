#pragma once
// A stored coordinate system as the database component's record objects, for the component's
// block object to turn into a coordinate-system block: the main object (a zone or site, or a
// datum or geoid alone) and the datum and geoid used instead of its own. Plane and transverse
// Mercator sites, which have no zone in the database, get one made here in a group of its own,
// both named "Default"; a lat/long site gives no main object, so its block cannot be built.
//
// One system per request: fill it, build, `Release`. Failures of the Add operations are answered
// and `FromRecord` passes over them, so a system may lack a member; the build then fails.

#include "platform/com/Automation.h"
#include "platform/com/ComBase.h"
#include "platform/com/ComObject.h"

class tKartlibDatabaseRecord;
class tAziParameters;
namespace marvek::csdb {
struct IDatabaseRecord;
}

class ComponentSystem {
 public:
  ComponentSystem();
  ~ComponentSystem();
  ComponentSystem(const ComponentSystem&) = delete;
  ComponentSystem& operator=(const ComponentSystem&) = delete;

  // A zone (the datum override only when it has no datum of its own), a site, a datum (with the
  // geoid override unless it is the no-geoid record, or a separation), or a geoid alone.
  void FromRecord(const tKartlibDatabaseRecord* record, const tKartlibDatabaseRecord* datumOverride,
                  const tKartlibDatabaseRecord* geoidOverride, double separation);
  // E_FAIL for a zone without group; the no-geoid record as the override takes the zone's geoid
  // away instead of adding one.
  HRESULT AddZone(const tKartlibDatabaseRecord* zone, const tKartlibDatabaseRecord* datumOverride,
                  const tKartlibDatabaseRecord* geoidOverride, double separation);
  HRESULT AddSite(const tKartlibDatabaseRecord* site);
  // A zone of the ProgID named "Default" in a new group "Default", and its parameter list.
  HRESULT CreateDefaultZone(const char16_t* progId, marvek::com::ComPtr<IUnknown>& zone,
                            marvek::com::ComPtr<IUnknown>& parameters);

  // A new VARIANT (the caller's: clear it and delete it) holding the block, or null. With an
  // override its horizontal and vertical units and orientation code go onto the main object.
  VARIANT* BuildCsib(double csibVersion, const tAziParameters* override);
  // The same with the main object's geoid (and its site zone's) taken away; null without main.
  VARIANT* BuildCsibWithoutGeoid(double csibVersion, const tAziParameters* override);
  void Release();

  marvek::csdb::IDatabaseRecord* Main() const { return main_.Get(); }
  marvek::csdb::IDatabaseRecord* Datum() const { return datum_.Get(); }
  marvek::csdb::IDatabaseRecord* Geoid() const { return geoid_.Get(); }

 private:
  VARIANT* BuildCsibFrom(IUnknown* geoid, double csibVersion, const tAziParameters* override);

  marvek::com::ComPtr<marvek::csdb::IDatabaseRecord> main_, datum_, geoid_;
};

// The component's record object of a t-record; E_FAIL for none (or one that makes no object).
HRESULT CreateComponentRecordOf(const tKartlibDatabaseRecord* record, marvek::csdb::IDatabaseRecord** out);
// A constant-separation geoid object; E_FAIL for the null separation.
HRESULT CreateConstantSeparationComponent(double separation, marvek::csdb::IDatabaseRecord** out);
