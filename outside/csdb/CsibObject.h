#pragma once
// The CSIB object ("Corvane.CoordinateSystemDatabase.CSIB"): turns a stored coordinate system (a
// zone, a site, or a datum or geoid alone, with optional datum and geoid overrides) into its
// coordinate-system block through the geodetic library, at a block version the caller chooses.
//
// Versions: 1.0, 1.1, 1.2, 1.3, 1.4, 10.1, 10.2, 10.3, or -1 (the default, read back as 1.1):
// at -1 a block gets the lowest version, at least 1.1, that holds every feature of the system;
// an explicit version that cannot hold one of them fails with kVersionTooLow. The block's header
// holds the version it was built at.
//
// Layout: the library's 1.1 block (byte for byte what GeodeticLibWriteCSIB writes for the same
// system), then, when the system needs more than 1.1 can say, a trailer of tagged entries
// (CsibTrailer.h) that readers of the 1.1 layout leave alone.

#include <cstdint>
#include <string>
#include <vector>

#include "outside/csdb/CsdbInterfaces.h"

class tGeodeticSystemParameters;

namespace marvek::csdb {

HRESULT CreateCsibObject(IUnknown* outer, REFIID riid, void** object);

struct CsibTrailer;
// The geodetic library's parameter set of a system (what its 1.1 block holds), and optionally its
// trailer and the lowest block version that holds it.
HRESULT SystemParameters(IUnknown* record, IUnknown* datum, IUnknown* geoid, tGeodeticSystemParameters& parameters,
                         CsibTrailer* trailer = nullptr, double* needs = nullptr);

// The folder of grid and geoid files: "CurrentGeoDataDirectory" under SOFTWARE\Corvane\Share,
// the current user's first, then the machine's; with a closing '/', or empty when neither is set.
std::string GeoDataDirectory();

// Builds the block of a system as the object does at `version` (-1: the lowest that holds it).
HRESULT BuildSystemBlock(IUnknown* record, IUnknown* datum, IUnknown* geoid, double version,
                         std::vector<std::uint8_t>& block);

// The records a block stands for, new and in no database: the site (when the block names one or
// holds adjustments or ground coordinates) on its zone, or the zone, with zone group, datum,
// ellipsoid and geoid; a block without projection gives its datum (with its geoid). The 1.1 part
// is read by the geodetic library (so grid files must be in the geodata folder) and the trailer
// adds what 1.1 cannot say; building a block from the records gives the same block. A block
// with a seven-parameter site transformation (an LLH adjustment, a direct site) or a
// site-calibrated geoid has no such records: kNotASystem.
HRESULT RecordFromBlock(const std::uint8_t* bytes, std::size_t length, IUnknown** system);

// The key of a block: the key of the record RecordFromBlock makes of it.
HRESULT BlockKey(const std::uint8_t* bytes, std::size_t length, std::u16string& key);

}  // namespace marvek::csdb
