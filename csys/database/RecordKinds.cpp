/*
 * Maps a numeric type code to a new, unfilled record object; ellipsoid, datum, geoid, zone group
 * and site codes are matched directly, and other codes go to MakeZoneOfType.
 */
#include "csys/database/RecordKinds.h"

#include "csys/database/DatumRecords.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/SiteRecords.h"
#include "csys/database/ZoneKinds.h"

// Code 513, for example, yields a tMolodenskyRecord. The caller takes over the object.
tKartlibDatabaseRecord* MakeRecordKind(int32_t typeCode) {
  switch (typeCode) {
    case 256: return new tEllipsoidRecord;
    case 513: return new tMolodenskyRecord;
    case 514: return new tMultipleRegressionRecord;
    case 515: return new tSevenParameterRecord;
    case 516: return new tDatumGridRecord;
    case 517: return new tNoDatumConversionRecord;
    case 1025: return new tGeoidGridRecord;
    case 1028: return new tSiteCalibrationGeoidRecord;
    case 4096: return new tZoneGroupRecord;
    case 8193: return new tZoneBasedSiteRecord;
    case 8195: return new tDirectSiteCalibrationRecord;
    default: return MakeZoneOfType(typeCode);
  }
}
