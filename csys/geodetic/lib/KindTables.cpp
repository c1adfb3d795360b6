// The type codes of the kinds that plug into the library.

#include "csys/geodetic/lib/KindTables.h"

#include "csys/geodetic/lib/GeodeticLib.h"

namespace geodetic {

extern const DatumOps kNoDatumOps;
extern const GeoidOps kNoGeoidOps;

const DatumOps* DatumOpsFor(int16_t type) {
  switch (type) {
    case 0: return &kNoDatumOps;
    default: return nullptr;
  }
}

const ProjectionOps* ProjectionOpsFor(int16_t type) {
  switch (type) {
    default: return nullptr;
  }
}

const GeoidOps* GeoidOpsFor(int16_t type) {
  switch (type) {
    case 0: return &kNoGeoidOps;
    default: return nullptr;
  }
}

}  // namespace geodetic
