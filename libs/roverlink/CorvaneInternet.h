#pragma once
// The records of the receiver's internet client: its own cellular modem with an internet
// session, an NTRIP client feeding the receiver and NTRIP caster connections for a base.

#include <cstdint>

#include "libs/roverlink/export/Roverlink.h"  // the internet session and caster records

// The receiver's virtual port of caster 1, 2 or 3 (33 to 35; any other number: 33).
int ZorlCasterPort(int caster);
