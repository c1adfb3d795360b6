#pragma once
// Internal: what every projection type shares: the 50-byte block head, the pool checks, the
// longitude wrap and the end of every inverse.

#include <cstddef>
#include <cstdint>

#include "csys/geodetic/lib/GeodeticContext.h"

namespace geodetic {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kHalfPi = 1.5707963267948966;
inline constexpr int kProjectionHeadSize = 50;

ProjectionPools& Projections();

// Reads parameters 0..4 of the head; bytes 40..49 are skipped.
void ReadHead(BlockReader& in, double (&p)[5]);
// Writes parameters 0..4 and zeros in bytes 40..49.
void WriteHead(uint8_t* out, const double (&p)[5]);

// The five head parameters of a slot whose first fields are phi0, lambda0, falseNorthing,
// falseEasting and k0.
template <typename Slot>
void HeadOf(const Slot& s, double (&p)[5]) {
  p[0] = s.phi0;
  p[1] = s.lambda0;
  p[2] = s.falseNorthing;
  p[3] = s.falseEasting;
  p[4] = s.k0;
}
template <typename Slot>
void SetHead(Slot& s, const double (&p)[5]) {
  s.phi0 = p[0];
  s.lambda0 = p[1];
  s.falseNorthing = p[2];
  s.falseEasting = p[3];
  s.k0 = p[4];
}
template <typename Slot>
void* HeadParameter(Slot& s, int16_t number) {
  double* fields[] = {&s.phi0, &s.lambda0, &s.falseNorthing, &s.falseEasting, &s.k0};
  return number >= 0 && number < 5 ? fields[number] : nullptr;
}

// block_size and parameter_count of the types whose block is the head alone.
int64_t HeadBlockSize(int16_t slot, uint8_t gridStorage);
int16_t FiveParameters();

// One step into [-pi, pi].
inline double WrapLongitude(double d) {
  if (d > kPi) return d - 2 * kPi;
  if (d < -kPi) return d + 2 * kPi;
  return d;
}

// Copies heights and flags from one record to the other.
inline void CopyHeights(const GeodeticPosition& in, GridPosition* out) {
  out->ellipsoidalHeight = in.ellipsoidalHeight;
  out->orthometricHeight = in.orthometricHeight;
  out->hasEllipsoidalHeight = in.hasEllipsoidalHeight;
  out->hasOrthometricHeight = in.hasOrthometricHeight;
}
inline void CopyHeights(const GridPosition& in, GeodeticPosition* out) {
  out->ellipsoidalHeight = in.ellipsoidalHeight;
  out->orthometricHeight = in.orthometricHeight;
  out->hasEllipsoidalHeight = in.hasEllipsoidalHeight;
  out->hasOrthometricHeight = in.hasOrthometricHeight;
}

// Writes latitude and longitude (wrapped), then answers `latitudeCode` when the latitude lies
// outside [-pi/2, pi/2].
int16_t FinishInverse(double phi, double lambda, GeodeticPosition* out, int16_t latitudeCode);

// The stop test of a latitude iteration (radians): a step below 1e-15, or a step below 1e-13
// that is no longer smaller than the one before it. There the iteration has reached the
// rounding of its own arithmetic and moves the latitude back and forth by a few units in its
// last place, never below the first bound. Steps that stay larger, grow or are not numbers
// never stop it, so a diverging iteration still runs out of steps.
class LatitudeSteps {
 public:
  bool Settled(double previous, double next);

 private:
  double m_lastStep = 1e300;
};

// Transverse Mercator on a type-14 slot, for the types built on it: a series that holds 0.1 mm
// to about 5 degrees from the central meridian (0.36 mm at 6, 3.8 cm at 10).
int16_t TmFill(int16_t slot, double phi0, double lambda0, double falseNorthing, double falseEasting,
               double k0, double a, double b);
int16_t TmForward(int16_t slot, const GeodeticPosition* in, GridPosition* out);
// Many points of one slot converted together, as TmForward converts each (within 1e-8 m: the sine
// and cosine are TmSinCos's), kTogether points at a time gathered from the records, then two or
// four at a time through the series (TmLanes: SSE2, the baseline; or AVX2 with FMA, where
// TmWidestLanes finds the processor has them). Points whose codes[i] is not 0 are passed over; a
// latitude beyond +-pi (or not a number) is converted by TmForward alone, its code in codes[i].
// Only for slots where TmConvertsTogether holds (the reduced latitude by its series, as for the
// earth's ellipsoids).
inline constexpr size_t kTogether = 256;
enum class TmLanes : uint8_t { kTwo, kFour };
TmLanes TmWidestLanes();
bool TmConvertsTogether(int16_t slot);
void TmForwardTogether(int16_t slot, const GeodeticPosition* in, GridPosition* out, size_t count, int16_t* codes,
                       TmLanes lanes = TmWidestLanes());
// sin and cos of each of count angles, |x| <= pi, as the points converted together take them (to
// within 1 ulp); the last count % 4 one at a time.
void TmSinCos(const double* x, size_t count, double* sine, double* cosine, TmLanes lanes = TmWidestLanes());
int16_t TmInverse(int16_t slot, const GridPosition* in, GeodeticPosition* out, int16_t latitudeCode);
int16_t TmPointScale(int16_t slot, const GeodeticPosition* in, double* k);
// Meridian arc from the equator in the sense of the slot's series: b (J(0) - J(beta)).
double TmMeridianArc(const TransverseMercatorSlot& t, double phi);

}  // namespace geodetic
