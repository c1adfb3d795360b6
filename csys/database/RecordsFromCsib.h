#pragma once
// Database records made from a coordinate-system block, kind by kind (ellipsoid, datum, geoid,
// zone group, zone, site): the block is loaded into a slot of the geodetic library, each part is
// read back through the library's getters into a new record, and that record is stored unless an
// equivalent one is there already (then that one is used, and shown again when hidden). A record
// whose export name is stored with other values, or whose name is stored under another export
// name, is refused. The records a new one refers to (its ellipsoid, datum, geoid, zone group,
// zone) must be stored: found by export name, or, without `strictNames`, by value under any name.
//
// Result codes: 0 done, 1 the block cannot be loaded, 2 an empty name or export name, 3 the
// datum's ellipsoid, 4 the datum, 5 the geoid, 6 the zone group, 7 the site's zone not stored,
// 8 unsupported or invalid values, 9 a name clash. Every slot used is freed before the call ends.
//
// An ellipsoid counts as stored when a stored one is equivalent, or has the same semi-major axis
// and gives exactly the block's semi-minor axis (blocks carry the two axes; the records keep the
// defining value they were made with).

#include <cstdint>

#include "csys/geodetic/base/String.h"

class tCSIB;
class tKartlibDatabase;

namespace csib_records {

enum Kind : int { kEllipsoid = 0, kDatum = 1, kGeoid = 2, kZoneGroup = 3, kZone = 4, kSite = 5 };
inline constexpr int32_t kKindBits[] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20};

// Makes (or finds) the record of one kind; `key` becomes its key (a geoid that is a constant
// separation: the separation's token, no geoid: empty).
int CreateRecordsFromCSIB(const tCSIB& block, const tWString& resourceDirectory, tKartlibDatabase& database,
                          int kind, bool strictNames, tString& key);

// The SCODE of a kind's code (0 for 0; E_UNEXPECTED for a code the kind does not know).
int32_t ResultOf(int kind, int code);
// The component's clash answers as the SCODEs of their kinds; other answers unchanged.
int32_t MapComponentAddError(int32_t hr);

}  // namespace csib_records
