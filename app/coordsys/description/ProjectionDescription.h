#pragma once
// A job's coordinate system as a flat description (CSProProjectionRecord) turned into records of
// the outside database component and back: the zone by its kind, the datum by its kind (the
// grid files of known grid datums filled from a table), the ellipsoid, a calibrated site's
// adjustments passed through the ground shift, its ground set-up and key number, the geoid and
// the zone text; the fixed-width job set-up record copied from a description.
//
// Results are the component's HRESULT or E_FAIL; a failure leaves in the record what the steps
// before it built.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/com/ComObject.h"
#include "platform/core/CString.h"

class CSProProjectionRecord;
class CCorvaneProjectionRecord;
class CCoordinateSystemSelect;

// The zone name a description without one is loaded under.
inline constexpr char16_t kLoadProjectionZoneName[] = u"Marvek Load Projection";

// The shift of a site's adjustment origins by its ground set-up, per axis:
//   G(v) = v + offset - (false value - location value) x (scale - 1)
// and its inverse G'(w) = (false value - location value) x (scale - 1) + (w - offset), with the
// location's plain grid position (the false origin when the site has no location). The identity
// without a ground set-up (scale 1, offsets 0).
struct GroundShift {
  double northOffset = 0, eastOffset = 0;
  double falseNorthing = 0, falseEasting = 0;
  double locationNorth = 0, locationEast = 0;
  double scale = 1;

  double North(double v) const { return v + northOffset - (falseNorthing - locationNorth) * (scale - 1); }
  double East(double v) const { return v + eastOffset - (falseEasting - locationEast) * (scale - 1); }
  double InverseNorth(double w) const { return (falseNorthing - locationNorth) * (scale - 1) + (w - northOffset); }
  double InverseEast(double w) const { return (falseEasting - locationEast) * (scale - 1) + (w - eastOffset); }
};

// Builds `record` from the description: record kind 0x2001 or a zone kind (bit 0x800), else
// E_FAIL. "WGS 1984" always takes the work-area database's datum whatever the datum kind says.
HRESULT LoadProjectionFromDescription(const CSProProjectionRecord& description, CCorvaneProjectionRecord& record,
                                      CCoordinateSystemSelect& database);

// Moves the two adjustment origins (each only when its north and east are both set) through the
// ground shift. Without a project location only the offsets are added; with one, its grid
// position comes from a transformer loaded from a plain copy of `source` (kind 4 to kind 8).
HRESULT ApplyGroundShift(double& horizontalNorth, double& horizontalEast, double& verticalNorth, double& verticalEast,
                         double locationLatitude, double locationLongitude, double northOffset, double eastOffset,
                         double falseNorthing, double falseEasting, double scale,
                         const CCorvaneProjectionRecord& source);

// The grid files of a grid datum known by name; nothing when `latitudeFile` is already set or the
// name is not known (the height file only for the datums that have one).
void LookUpDatumGridFiles(const CString& datumName, CString& latitudeFile, CString& longitudeFile,
                          CString& heightFile);

// The record as a description: names, kinds, zone, orientation, a site's adjustments (origins
// without the ground set-up) and ground set-up, datum, ellipsoid, geoid name and second zone text.
HRESULT DescribeRecord(const CCorvaneProjectionRecord& record, CSProProjectionRecord& description);
// The localisation block from a localisation site (an empty record empties it).
bool DescribeLocalisation(const CCorvaneProjectionRecord& record, CSProProjectionRecord& description);

// Whether `file` lies in `folder` (found ignoring case).
bool FileExistsInFolder(const CString& folder, const CString& file);

// ---- job set-up record ------------------------------------------------------------------------------

// The fixed-width, little-endian form of a description that the job file's set-up group stores.
inline constexpr std::size_t kJobSetupRecordSize = 4018;
using JobSetupRecord = std::array<std::uint8_t, kJobSetupRecordSize>;

// Byte offsets of the set-up record's fields; names hold 33 UTF-16 units, paths 261.
namespace setup_record {
inline constexpr std::size_t kNameUnits = 33, kPathUnits = 261;
inline constexpr std::size_t kActiveSide = 0, kHeightMode = 2, kRecordKind = 4, kDescriptionValue = 6;
inline constexpr std::size_t kZoneGroupName = 8, kRecordName = 74, kZoneName = 140, kDatumName = 206,
                             kEllipsoidName = 272, kGeoidName = 338;
inline constexpr std::size_t kZoneKind = 404, kZoneValues = 406, kEnumValues = 478;
inline constexpr std::size_t kNorthShiftGridFile = 486, kEastShiftGridFile = 1008;
inline constexpr std::size_t kOrientation = 1530, kGroundFlag = 1533, kGroundValues = 1534;
inline constexpr std::size_t kDatumKind = 1582, kEllipsoid = 1584, kDatumValues = 1600;
inline constexpr std::size_t kGridDatumLatitudeFile = 1656, kGridDatumLongitudeFile = 2178,
                             kGridDatumHeightFile = 2700;
inline constexpr std::size_t kProjectionKey = 3222, kAdjustments = 3226, kGeoidFile = 3314;
inline constexpr std::size_t kLocalisationName = 3836, kLocalisationKey = 3902, kLocalisationValues = 3906;
static_assert(kLocalisationValues + 14 * 8 == kJobSetupRecordSize);
}  // namespace setup_record

// Writes every field of the description into `record` (texts cut to 32 or 260 units, each with
// its terminating zero; what follows the zero is left as it was) and hands out the second zone
// text, which the record has no field for.
void CopyDescriptionToSetupRecord(const CSProProjectionRecord& description, JobSetupRecord& record,
                                  CString& secondZoneText);
