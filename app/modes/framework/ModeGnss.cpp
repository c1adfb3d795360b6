/*
 * Holds the GNSS object in force and reports the built-in quiet one as null, so callers can hand
 * the result back.
 */
#include "app/modes/framework/ModeGnss.h"

namespace marvek::modes {
namespace {
ModeGnss g_quiet;
ModeGnss* g_inUse = &g_quiet;
}  // namespace

ModeGnss& ModeGnssInUse() { return *g_inUse; }

ModeGnss* SetModeGnss(ModeGnss* gnss) {
  ModeGnss* before = g_inUse;
  g_inUse = gnss ? gnss : &g_quiet;
  return before == &g_quiet ? nullptr : before;
}

}  // namespace marvek::modes
