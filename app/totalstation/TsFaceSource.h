#pragma once
// The face change's instrument (app/coordsys/services/TsFaceChange.h): the manager's current
// connection, or none.

namespace marvek::coordsys {
class TsFaceInstrument;
}

// The source to install with SetTsFaceInstrumentSource.
marvek::coordsys::TsFaceInstrument* CurrentConnectionAsFaceInstrument();
