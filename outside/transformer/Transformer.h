#pragma once
// The geodetic transformer component ("Corvane.Core.Geodetic.CoordinateTransformer") and its
// geometry objects ("Corvane.Core.Geodetic.CoordinateGeometry"): a thin adapter over the geodetic
// library. A transformer loads one coordinate-system block into a library context of its own and
// converts positions between four coordinate kinds under a lock, so threads may share it.
//
// Kinds: 1 WGS 84 latitude, longitude (radians), ellipsoidal height; 4 latitude, longitude and
// ellipsoidal height on the system's own datum; 8 site grid north and east (horizontal
// adjustment applied, mirrored where the grid counts south or west) with the height on the
// system's datum; 9 the same north and east with the elevation (geoid and vertical adjustment
// applied). Grid model (north and east, in this order): the library's projection from its
// natural origin (for Mercator with an origin latitude, less that latitude's northing on the
// central meridian; Krovak with its own Ferro constant is given the longitude moved by that
// constant less the library's 17 degrees 40 minutes); the false origin added (types 13, 15 and
// 16 place their own); the horizontal adjustment in the projection's own axes about its stored
// origin, a full grid coordinate (the library takes the point and the origin from the false
// origin); the mirror about the false origin (n' = 2 FN - n, e' = 2 FE - e) for grids counting
// south or west; the vertical adjustment is taken at the adjusted, unmirrored position about its
// stored origin, so values stored mirrored (as the field program stores them) read back exactly.
//
// A zone shift grid (".sgf"): a text whose first two lines that are not empty name the
// north-shift and the east-shift grid, grid files in metres of the zone's grid (option 0x20)
// in the same folder; the shifts interpolated at the projected position (false origin added)
// are added to it before the adjustments and the mirror, as the national grid adds its own; the
// way back steps to the position whose shifted one is given (to a micrometre, at most 20 steps,
// else -2003). A shift grid that is not found refuses the load; a position off it fails.
//
// A grid datum's height grid: its value at the position on the datum is taken off the
// ellipsoidal height from WGS 84 to the datum and added back the other way, as the datum's shift
// grids go (after the datum's shifts, and after a site transformation where there is one).
//
// Ground coordinates (a site's ground scale k, offsets o and location; k may instead be 1 over
// the combined scale factor at the location and its height). Per axis, with F the false origin,
// u the plain site grid value (projection, false origin, mirror) and P the location's plain site
// grid value (F without a location):
//   without adjustments   ground = P + k (u - P) - o
//   with adjustments      ground = A(F + k (u - F)) + (F - P)(k - 1) - o
// where A is the horizontal adjustment about its stored origin (mirrored into the site grid as
// above). The stored origin is thus G(v) = v + o - (F - P)(k - 1) of the ground value v it
// stands for, so a calibration fitted on ground coordinates and stored through G gives back
// what the fit said, and G's inverse reads the ground value back. The vertical adjustment is
// taken at A's result in the same frame. As an affine pipeline: scale k about the natural
// origin, the adjustment, the false origin, the mirror, then the shift (F - P)(k - 1) - o.

#include "platform/com/Automation.h"
#include "platform/com/ComBase.h"

namespace marvek::transformer {

struct ICoordinateTransformer : IUnknown {
  static constexpr IID iid = MakeGuid("7786FC54-FCF0-11D2-8812-00104B1571AA");
  // Loads a block (VT_ARRAY | VT_UI1). Status 0 loaded; 4 the block cannot be loaded (a negative
  // result); 5 a grid projection, which no computation here knows (E_NOTIMPL). `result` is emptied.
  virtual HRESULT Load(VARIANT block, VARIANT* result, LONG* status) = 0;  // slot 3
  // Converts between kinds 1, 4, 8 and 9. Success: S_OK and status 0; failure: the outputs
  // untouched, status left as it was (callers preset 1), and kConversionFailed (a library code)
  // or E_INVALIDARG (a kind not known) or E_UNEXPECTED (nothing loaded).
  virtual HRESULT Convert(LONG fromKind, double a, double b, double c, LONG toKind, double* x, double* y, double* z,
                          LONG* status) = 0;  // slot 4
  // Builds the block of a system record through the database component's block object, with
  // `datum` and `geoid` used instead of the system's own (null: its own; to have none, the
  // record's own is put to null first), and loads it as Load does (statuses 0, 4 and 5 as
  // there; a block that cannot be built: status 4 and the component's answer).
  virtual HRESULT SetUp(IUnknown* system, IUnknown* datum, IUnknown* geoid, LONG* status) = 0;  // slot 5
  // The combined scale factor (point scale times R / (R + h)) at a position on the system's
  // datum, radians and metres; the height is above the geoid when the system has one, else
  // above the ellipsoid. Failure: status 1, `factor` untouched, and E_UNEXPECTED (nothing
  // loaded) or kConversionFailed with the library's code (outside the area: -18).
  virtual HRESULT CombinedScaleFactor(double latitude, double longitude, double height, double* factor,
                                      LONG* status) = 0;  // slot 6
 protected:
  ~ICoordinateTransformer() = default;
};

// Geometry object, first interface: given the transformer it computes with.
struct IGeometryAttach : IUnknown {
  static constexpr IID iid = MakeGuid("7786FC57-FCF0-11D2-8812-00104B1571AA");
  virtual HRESULT Attach(IUnknown* transformer) = 0;  // slot 3 (E_INVALIDARG: not one of ours)
 protected:
  ~IGeometryAttach() = default;
};

// Geometry object, second interface: between two WGS 84 positions (radians, metres) the forward
// azimuth and the back azimuth (radians, [0, 2 pi)), the distance on the ellipsoid, the height
// difference (second minus first) and the distance in space, sqrt(s^2 + dh^2). Status 0 on
// success; 1 when nothing is attached.
struct IGeometryMeasure : IUnknown {
  static constexpr IID iid = MakeGuid("449CB1C8-5681-11D3-8847-00104B0DC5F0");
  virtual HRESULT MeasureBetween(double lat1, double lon1, double h1, double lat2, double lon2, double h2, double* azimuth12,
                                 double* azimuth21, double* ellipsoidal, double* heightDifference, double* distance,
                                 LONG* status) = 0;  // slot 3
 protected:
  ~IGeometryMeasure() = default;
};

// A failed computation: the library's code in the low 16 bits.
inline constexpr HRESULT kConversionFailed = MakeHResult(0x81120000);
inline HRESULT ConversionError(short code) {
  return static_cast<HRESULT>(static_cast<unsigned long>(kConversionFailed) | static_cast<unsigned short>(code));
}

HRESULT CreateTransformer(IUnknown* outer, REFIID riid, void** object);
HRESULT CreateGeometry(IUnknown* outer, REFIID riid, void** object);

}  // namespace marvek::transformer
