#pragma once
// CProjectionTransformer: the loaded outside geodetic transformer and its two geometry objects.
//
// Loading writes the geoid folder as "CurrentGeoDataDirectory" (SOFTWARE\Corvane\Share, machine
// then user hive, each only where the key opens for writing) so that the component finds the
// site's grid files, has the block object build the record's coordinate-system block at the
// component's own version, loads it, attaches the transformer to both geometry objects, and
// writes the common GeoData folder back whatever happened. Not locked: its owner serialises.

#include "platform/com/ComObject.h"
#include "platform/core/PlatformNames.h"

namespace marvek::csdb {
struct IDatabaseRecord;
}
namespace marvek::transformer {
struct ICoordinateTransformer;
struct IGeometryAttach;
struct IGeometryMeasure;
}  // namespace marvek::transformer

// Coordinate kinds of the transformer.
enum TransformerKind : long {
  kKindWgs84 = 1,        // WGS 84 latitude, longitude (radians), ellipsoidal height (metres)
  kKindDatum = 4,        // latitude, longitude (radians), height on the system's own datum
  kKindGridNoGeoid = 8,  // grid north, east (metres) with the horizontal adjustment; a plain height
  kKindGrid = 9,         // grid north, east, elevation with every adjustment and the geoid
};

class CProjectionTransformer {
 public:
  CProjectionTransformer();
  virtual ~CProjectionTransformer();
  CProjectionTransformer(const CProjectionTransformer&) = delete;
  CProjectionTransformer& operator=(const CProjectionTransformer&) = delete;

  // Loads the record's coordinate system; `status` is the transformer's load status (4: the
  // block was refused). The first failing step's HRESULT (E_FAIL for a null record), with the
  // objects released.
  HRESULT Load(marvek::csdb::IDatabaseRecord* record, long& status);
  // Releases the three objects.
  void Release();
  bool Exists() const { return static_cast<bool>(m_transformer); }

  // One conversion, the status preset to 1: true when the component's result is not negative
  // and the status came back other than 1, the outputs written then only. `result` is the
  // component's result whenever a transformer exists; without one, false and nothing.
  bool Convert(long fromKind, long toKind, double a, double b, double c, double& x, double& y, double& z,
               HRESULT& result) const;
  // Between two WGS 84 positions (radians, metres): forward and back azimuth, the distance on the
  // ellipsoid, the height difference and the distance in space; true on success with status 0.
  bool MeasureBetween(const double first[3], const double second[3], double values[5]) const;

 private:
  marvek::com::ComPtr<marvek::transformer::ICoordinateTransformer> m_transformer;
  marvek::com::ComPtr<marvek::transformer::IGeometryMeasure> m_geometryB;
  marvek::com::ComPtr<marvek::transformer::IGeometryAttach> m_geometryA;
};

// The value "CurrentGeoDataDirectory" of both hives, where the key opens for writing.
void WriteCurrentGeoDataDirectory(const CString& folder);
