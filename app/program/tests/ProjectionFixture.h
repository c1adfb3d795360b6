#pragma once
// The program's coordinate-system database and a zone for the program's tests.

#include "app/formats/dcfile/ProjectionRecord.h"

// The program's database in its data folder ("WGS 1984" alone), as the seed gives it.
void WriteProgramDatabase();
// UTM zone 32 on WGS 1984, the projection side active.
CSProProjectionRecord UtmZone32();
