#pragma once
// The layout checks of the base and rover set-up records, which the interface header holds: what
// the field program gives to make a receiver a rover or a base, and what it reads back about bases.

#include <cstddef>
#include <cstdint>

#include "libs/roverlink/export/Roverlink.h"

static_assert(offsetof(RTK_ROVERSETUP, baseIndex) == sizeof(RTK_ANTENNA));
static_assert(offsetof(RTK_BASESETUP, latitude) == 600 && offsetof(RTK_BASESETUP, antenna) == 624);
static_assert(offsetof(RTK_BASEPOSITION, antenna) == 32);
static_assert(offsetof(RTK_BASEINFO, name) == 32 && offsetof(RTK_BASEINFO, latitude) == 240);
