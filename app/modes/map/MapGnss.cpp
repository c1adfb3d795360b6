/*
 * Holds one unowned pointer to the GNSS operation; lookups fall back to a static default while it
 * is null.
 */
#include "app/modes/map/MapGnss.h"

namespace {

CMapGnss* g_gnss = nullptr;

}  // namespace

CMapGnss& MapGnssInUse() {
  static CMapGnss quiet;
  return g_gnss != nullptr ? *g_gnss : quiet;
}

CMapGnss* SetMapGnss(CMapGnss* gnss) {
  CMapGnss* previous = g_gnss;
  g_gnss = gnss;
  return previous;
}
