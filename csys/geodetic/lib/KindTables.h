#pragma once
// Internal: the operation tables of every datum, projection and geoid type by code.

#include <cstdint>

struct DatumOps;
struct ProjectionOps;
struct GeoidOps;

namespace geodetic {

// Null for an unknown code. Projection code 0 (no projection) has no table.
const DatumOps* DatumOpsFor(int16_t type);
const ProjectionOps* ProjectionOpsFor(int16_t type);
const GeoidOps* GeoidOpsFor(int16_t type);

}  // namespace geodetic
