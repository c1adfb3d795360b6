#pragma once
// The ground scale factor of a site at its location: 1 over the combined scale factor of the
// site's coordinate system there, computed by the geodetic transformer component.

#include <cstdint>

class tKartlibDatabaseRecord;
using HRESULT = std::int32_t;

// What a site's datum or geoid page chose: the system's own (`useDefaults`), or the record given,
// or none (no record with `useDefaults` clear).
struct SiteReferenceChoice {
  bool useDefaults = true;
  const tKartlibDatabaseRecord* record = nullptr;
};

// The factor at a latitude and longitude (radians) on the system's datum and a height (metres,
// above the geoid where there is one). Any failure (a record without component object, the
// transformer missing or refusing the system, status 1, a combined factor below 0.000001)
// returns its error and leaves `factor` as it was.
HRESULT ComputeGroundScaleFactor(const tKartlibDatabaseRecord& system, SiteReferenceChoice datum, SiteReferenceChoice geoid,
                                 double latitude, double longitude, double height, double& factor);
