// Datum type 0 (the local datum is WGS 84) and geoid type 0 (separation 0): no block, no slot.

#include "csys/geodetic/lib/GeodeticLib.h"

namespace {

// Reads nothing from the block and answers slot 0, which the other functions here ignore.
int16_t ReadNothing(int16_t, const uint8_t*, size_t) { return 0; }
int16_t ReleaseNothing(int16_t) { return 0; }
int16_t WriteNothing(int16_t, uint8_t*, uint8_t) { return 0; }
// The identity is its own inverse, so this one function fills both conversion entries of the datum
// table.
int16_t CopyPosition(int16_t, const GeodeticPosition* in, GeodeticPosition* out) {
  *out = *in;
  return 0;
}
int16_t TypeZero() { return 0; }
int16_t NoParameters() { return 0; }
void* NoParameter(int16_t, int16_t) { return nullptr; }
// Must stay 0 as long as WriteNothing leaves the output untouched.
int64_t NoBytes(int16_t, uint8_t) { return 0; }
int16_t ZeroSeparation(int16_t, const GeodeticPosition*, double* n) {
  *n = 0.0;
  return 0;
}

}  // namespace

namespace geodetic {

// Without this extern declaration the const table would be invisible to other translation units.
extern const DatumOps kNoDatumOps;
const DatumOps kNoDatumOps = {ReadNothing, ReleaseNothing, WriteNothing, CopyPosition, CopyPosition,
                              TypeZero,    NoParameters,   NoParameter,  NoBytes};

extern const GeoidOps kNoGeoidOps;
const GeoidOps kNoGeoidOps = {ReadNothing, ReleaseNothing, WriteNothing, ZeroSeparation,
                              TypeZero,    NoParameters,   NoParameter,  NoBytes};

}  // namespace geodetic
