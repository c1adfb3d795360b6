// The type codes of the kinds that plug into the library.

#include "csys/geodetic/lib/KindTables.h"

#include "csys/geodetic/lib/GeodeticLib.h"

namespace geodetic {

// Turns the type code of a datum, projection or geoid into the address of the operation table that
// serves it. The three lookups hold no state and hand out constant objects with static storage, so
// a result is never freed and may be kept. A new type needs both a declaration here and a case in
// its switch.
extern const DatumOps kNoDatumOps, kMolodenskyOps, kRegressionOps, kHelmertOps, kGridPairOps;
extern const ProjectionOps kAlbersOps, kLambertOps, kTransverseMercatorOps, kUkGridOps, kDenmarkOps,
    kMercatorOps, kObliqueMercatorOps, kObliqueStereographicOps, kPolarStereographicOps,
    kDoubleStereographicOps, kCassiniOps, kKrovakOps, kNewZealandOps, kObliqueCylindricalOps, kPlaneOps,
    kRdOps, kLocalCartesianOps, kEovOps;
extern const GeoidOps kNoGeoidOps, kGridGeoidOps, kSiteGeoidOps, kConstantGeoidOps;

// Code 0 has a table of its own, so callers can dispatch through the result without a special case
// for it.
const DatumOps* DatumOpsFor(int16_t type) {
  switch (type) {
    case 0: return &kNoDatumOps;
    case 1: return &kMolodenskyOps;
    case 2: return &kRegressionOps;
    case 3: return &kHelmertOps;
    case 4: return &kGridPairOps;
    default: return nullptr;
  }
}

// The case labels are the codes, not the order of the declarations: 5 gives the normal Mercator
// and 8 the oblique one, whose tables report the same numbers through Type5 and Type8.
const ProjectionOps* ProjectionOpsFor(int16_t type) {
  switch (type) {
    case 1: return &kAlbersOps;
    case 2: return &kCassiniOps;
    case 3: return &kKrovakOps;
    case 4: return &kLambertOps;
    case 5: return &kMercatorOps;
    case 6: return &kNewZealandOps;
    case 7: return &kObliqueCylindricalOps;
    case 8: return &kObliqueMercatorOps;
    case 9: return &kObliqueStereographicOps;
    case 10: return &kPlaneOps;
    case 11: return &kPolarStereographicOps;
    case 12: return &kRdOps;
    case 13: return &kLocalCartesianOps;
    case 14: return &kTransverseMercatorOps;
    case 15: return &kUkGridOps;
    case 16: return &kDenmarkOps;
    case 17: return &kEovOps;
    case 18: return &kDoubleStereographicOps;
    default: return nullptr;
  }
}

const GeoidOps* GeoidOpsFor(int16_t type) {
  switch (type) {
    case 0: return &kNoGeoidOps;
    case 1: return &kGridGeoidOps;
    case 2: return &kSiteGeoidOps;
    case 3: return &kConstantGeoidOps;
    default: return nullptr;
  }
}

}  // namespace geodetic
