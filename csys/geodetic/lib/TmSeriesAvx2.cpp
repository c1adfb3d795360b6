// The transverse Mercator's series four points at a time in AVX2's 256-bit registers, with fused
// multiply-adds. This file alone is compiled for AVX2 and FMA (csys/geodetic/CMakeLists.txt);
// TmForwardTogether comes here only on a processor that has both (TmWidestLanes). It includes
// nothing but the series, whose functions are its own (internal linkage), so that no code built
// for AVX2 can stand in for the library's plain code.

#include "csys/geodetic/lib/TmSeries.h"

namespace geodetic {

#if defined(__AVX2__) && defined(__FMA__)
bool TmFourLanesBuilt() { return true; }
void TmSeriesFour(const TransverseMercatorSlot& slot, const double* phi, const double* dl, size_t count, double* north,
                  double* east) {
  TmSeriesLanes<Quad>(slot, phi, dl, count, north, east);
}
void TmSinCosFour(const double* x, size_t count, double* sine, double* cosine) { SinCosLanes<Quad>(x, count, sine, cosine); }
#else
// A build for another processor: never chosen.
bool TmFourLanesBuilt() { return false; }
void TmSeriesFour(const TransverseMercatorSlot& slot, const double* phi, const double* dl, size_t count, double* north,
                  double* east) {
  TmSeriesLanes<Pair>(slot, phi, dl, count, north, east);
}
void TmSinCosFour(const double* x, size_t count, double* sine, double* cosine) { SinCosLanes<Pair>(x, count, sine, cosine); }
#endif

}  // namespace geodetic
