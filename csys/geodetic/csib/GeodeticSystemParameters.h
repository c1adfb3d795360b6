#pragma once
// The flat description of one complete coordinate system, filled field by field from database
// records or from a loaded CSIB block, checked with IsComplete and turned into a CSIB block
// with BuildCSIB. Lengths are metres, angles radians; 1e308 marks a value that is not set.

#include <cstdint>

#include "csys/geodetic/base/AziParameters.h"
#include "csys/geodetic/base/SiteAdjustmentParameters.h"
#include "csys/geodetic/base/SiteTransformationParameters.h"
#include "csys/geodetic/base/String.h"
#include "csys/geodetic/csib/SiteTransformationSets.h"

class tCSIB;

class tGeodeticSystemParameters {
 public:
  // Datum methods.
  enum DatumMethod : int32_t {
    kGridPair = 1,
    kMolodensky = 2,
    kMultipleRegression = 3,
    kSevenParameter = 4,
    kNoDatum = 5,
  };
  // Zone kinds 1-24 (0 no projection); kind 19 is the site transformation's local plane.
  static constexpr int32_t kSiteTransformationZone = 19;
  static constexpr int32_t kLastZoneKind = 24;

  tGeodeticSystemParameters();
  tGeodeticSystemParameters(const tGeodeticSystemParameters&) = default;
  tGeodeticSystemParameters& operator=(const tGeodeticSystemParameters&) = default;
  virtual ~tGeodeticSystemParameters() = default;

  // Names (8-bit export names and tags, wide display names).
  void SetZoneGroupExportName(const tString& v) { zoneGroupExportName_ = v; }
  // The key of the whole system in the database; it travels as the zone group's tag.
  void SetSystemKey(const tString& v) { systemKey_ = v; }
  void SetZoneExportName(const tString& v) { zoneExportName_ = v; }
  void SetZoneTag(const tString& v) { zoneTag_ = v; }
  void SetSiteExportName(const tString& v) { siteExportName_ = v; }
  void SetSiteTag(const tString& v) { siteTag_ = v; }
  void SetZoneGroupName(const tWString& v) { zoneGroupName_ = v; }
  void SetZoneName(const tWString& v) { zoneName_ = v; }
  void SetSiteName(const tWString& v) { siteName_ = v; }
  const tString& GetZoneGroupExportName() const { return zoneGroupExportName_; }
  const tString& GetSystemKey() const { return systemKey_; }
  const tString& GetZoneExportName() const { return zoneExportName_; }
  const tString& GetZoneTag() const { return zoneTag_; }
  const tString& GetSiteExportName() const { return siteExportName_; }
  const tString& GetSiteTag() const { return siteTag_; }
  const tWString& GetZoneGroupName() const { return zoneGroupName_; }
  const tWString& GetZoneName() const { return zoneName_; }
  const tWString& GetSiteName() const { return siteName_; }

  // Area limits (radians); all four or none.
  void SetSouthLatitude(double v) { southLatitude_ = v; }
  void SetWestLongitude(double v) { westLongitude_ = v; }
  void SetNorthLatitude(double v) { northLatitude_ = v; }
  void SetEastLongitude(double v) { eastLongitude_ = v; }
  double GetSouthLatitude() const { return southLatitude_; }
  double GetWestLongitude() const { return westLongitude_; }
  double GetNorthLatitude() const { return northLatitude_; }
  double GetEastLongitude() const { return eastLongitude_; }

  // Datum and ellipsoid.
  void SetDatumAuxTag(const tString& v) { datumAuxTag_ = v; }
  void SetDatumExportName(const tString& v) { datumExportName_ = v; }
  void SetDatumTag(const tString& v) { datumTag_ = v; }
  void SetDatumName(const tWString& v) { datumName_ = v; }
  void SetEllipsoidExportName(const tString& v) { ellipsoidExportName_ = v; }
  void SetEllipsoidTag(const tString& v) { ellipsoidTag_ = v; }
  void SetEllipsoidName(const tWString& v) { ellipsoidName_ = v; }
  void SetDatumMethod(int32_t v) { datumMethod_ = v; }
  void SetSemiMajorAxis(double v) { semiMajorAxis_ = v; }
  void SetSemiMinorAxis(double v) { semiMinorAxis_ = v; }
  void SetLatitudeGridFile(const tString& v) { latitudeGridFile_ = v; }
  void SetLongitudeGridFile(const tString& v) { longitudeGridFile_ = v; }
  void SetRegressionFile(const tString& v) { regressionFile_ = v; }
  void SetDatumDX(double v) { datum_[0] = v; }
  void SetDatumDY(double v) { datum_[1] = v; }
  void SetDatumDZ(double v) { datum_[2] = v; }
  void SetDatumRX(double v) { datum_[3] = v; }
  void SetDatumRY(double v) { datum_[4] = v; }
  void SetDatumRZ(double v) { datum_[5] = v; }
  void SetDatumScale(double v) { datum_[6] = v; }
  const tString& GetDatumAuxTag() const { return datumAuxTag_; }
  const tString& GetDatumExportName() const { return datumExportName_; }
  const tString& GetDatumTag() const { return datumTag_; }
  const tWString& GetDatumName() const { return datumName_; }
  const tString& GetEllipsoidExportName() const { return ellipsoidExportName_; }
  const tString& GetEllipsoidTag() const { return ellipsoidTag_; }
  const tWString& GetEllipsoidName() const { return ellipsoidName_; }
  int32_t GetDatumMethod() const { return datumMethod_; }
  double GetSemiMajorAxis() const { return semiMajorAxis_; }
  double GetSemiMinorAxis() const { return semiMinorAxis_; }
  const tString& GetLatitudeGridFile() const { return latitudeGridFile_; }
  const tString& GetLongitudeGridFile() const { return longitudeGridFile_; }
  const tString& GetRegressionFile() const { return regressionFile_; }
  // The seven datum values dX, dY, dZ, rX, rY, rZ, scale (index 0-6).
  double GetDatumValue(int index) const { return datum_[index]; }

  // Projection.
  void SetProjectionTag(const tString& v) { projectionTag_ = v; }
  void SetZoneKind(int32_t v) { zoneKind_ = v; }
  void SetOriginLatitude(double v) { originLatitude_ = v; }
  void SetCentralMeridian(double v) { centralMeridian_ = v; }
  void SetOriginEllipsoidalHeight(double v) { originEllipsoidalHeight_ = v; }
  void SetOriginElevation(double v) { originElevation_ = v; }
  void SetFalseNorthing(double v) { falseNorthing_ = v; }
  void SetFalseEasting(double v) { falseEasting_ = v; }
  void SetScaleFactor(double v) { scaleFactor_ = v; }
  void SetRegion(uint8_t v) { region_ = v; }
  void SetStandardParallel1(double v) { standardParallel1_ = v; }
  void SetStandardParallel2(double v) { standardParallel2_ = v; }
  void SetCentralLineAzimuth(double v) { centralLineAzimuth_ = v; }
  void SetSphereAngle(double v) { sphereAngle_ = v; }
  void SetRotation(double v) { rotation_ = v; }
  void SetNorthShiftGridFile(const tString& v) { northShiftGridFile_ = v; }
  void SetEastShiftGridFile(const tString& v) { eastShiftGridFile_ = v; }
  void SetLatitude1(double v) { latitude1_ = v; }
  void SetLongitude1(double v) { longitude1_ = v; }
  void SetLatitude2(double v) { latitude2_ = v; }
  void SetLongitude2(double v) { longitude2_ = v; }
  // Oblique Mercator: 1 origin at the natural origin, 0 at the centre of the line.
  void SetNaturalOrigin(int32_t v) { naturalOrigin_ = v; }
  const tString& GetProjectionTag() const { return projectionTag_; }
  int32_t GetZoneKind() const { return zoneKind_; }
  double GetOriginLatitude() const { return originLatitude_; }
  double GetCentralMeridian() const { return centralMeridian_; }
  double GetOriginEllipsoidalHeight() const { return originEllipsoidalHeight_; }
  double GetOriginElevation() const { return originElevation_; }
  double GetFalseNorthing() const { return falseNorthing_; }
  double GetFalseEasting() const { return falseEasting_; }
  double GetScaleFactor() const { return scaleFactor_; }
  uint8_t GetRegion() const { return region_; }
  double GetStandardParallel1() const { return standardParallel1_; }
  double GetStandardParallel2() const { return standardParallel2_; }
  double GetCentralLineAzimuth() const { return centralLineAzimuth_; }
  double GetSphereAngle() const { return sphereAngle_; }
  double GetRotation() const { return rotation_; }
  const tString& GetNorthShiftGridFile() const { return northShiftGridFile_; }
  const tString& GetEastShiftGridFile() const { return eastShiftGridFile_; }
  double GetLatitude1() const { return latitude1_; }
  double GetLongitude1() const { return longitude1_; }
  double GetLatitude2() const { return latitude2_; }
  double GetLongitude2() const { return longitude2_; }
  int32_t GetNaturalOrigin() const { return naturalOrigin_; }

  // Site adjustment, site transformation and grid settings.
  void SetSiteAdjustment(const tSiteAdjustmentParameters& v) { siteAdjustment_ = v; }
  // A transformation with a null origin changes nothing. Otherwise it is taken; use 1 or 3 make
  // it the system's plane (datum method 5, zone kind 19), use 2 or 3 its site-calibrated geoid
  // (geoid type 2).
  void SetSiteTransformation(const tSiteTransformationParameters& transformation, int32_t use);
  void SetAziParameters(const tAziParameters& v) { aziParameters_ = v; }
  void SetSiteTransformationSets(const tSiteTransformationSets& v) { siteTransformationSets_ = v; }
  const tSiteAdjustmentParameters& GetSiteAdjustment() const { return siteAdjustment_; }
  const tSiteTransformationParameters& GetSiteTransformation() const { return siteTransformation_; }
  tAziParameters GetAziParameters() const { return aziParameters_; }
  const tSiteTransformationSets& GetSiteTransformationSets() const { return siteTransformationSets_; }

  // Geoid: 0 none, 1 grid file, 2 site-calibrated plane, 3 constant separation.
  void SetGeoidAuxTag(const tString& v) { geoidAuxTag_ = v; }
  void SetGeoidExportName(const tString& v) { geoidExportName_ = v; }
  void SetGeoidTag(const tString& v) { geoidTag_ = v; }
  void SetGeoidName(const tWString& v) { geoidName_ = v; }
  void SetGeoidType(int32_t v) { geoidType_ = v; }
  void SetGeoidGridFile(const tString& v) { geoidGridFile_ = v; }
  void SetGeoidSeparation(double v) { geoidSeparation_ = v; }
  const tString& GetGeoidAuxTag() const { return geoidAuxTag_; }
  const tString& GetGeoidExportName() const { return geoidExportName_; }
  const tString& GetGeoidTag() const { return geoidTag_; }
  const tWString& GetGeoidName() const { return geoidName_; }
  int32_t GetGeoidType() const { return geoidType_; }
  const tString& GetGeoidGridFile() const { return geoidGridFile_; }
  double GetGeoidSeparation() const { return geoidSeparation_; }

  // Whether every value the datum method, zone kind, geoid type and site adjustment need is set.
  bool IsComplete() const;

  // Checks the set, opens a system from it through the library (grids searched in
  // resourceDirectory), writes its block and closes it again. On success *out is a new tCSIB
  // holding the block (not loaded) and the result is 1; on any failure 0 and *out untouched.
  int BuildCSIB(tCSIB** out, const tString& resourceDirectory) const;

 private:
  friend class tGeodeticSystemParameterBlocks;

  tString zoneGroupExportName_;
  tString systemKey_;
  tString zoneExportName_;
  tString zoneTag_;
  tString siteExportName_;
  tString siteTag_;
  tWString zoneGroupName_;
  tWString zoneName_;
  tWString siteName_;
  double southLatitude_, westLongitude_, northLatitude_, eastLongitude_;
  tString datumAuxTag_;
  tString datumExportName_;
  tString datumTag_;
  tWString datumName_;
  tWString ellipsoidName_;
  tString ellipsoidExportName_;
  tString ellipsoidTag_;
  int32_t datumMethod_ = 0;
  double semiMajorAxis_, semiMinorAxis_;
  tString latitudeGridFile_;
  tString longitudeGridFile_;
  tString regressionFile_;
  double datum_[7];
  tString projectionTag_;
  int32_t zoneKind_ = 0;
  double originLatitude_, centralMeridian_;
  double originEllipsoidalHeight_, originElevation_;
  double falseNorthing_, falseEasting_, scaleFactor_;
  uint8_t region_ = 1;
  double standardParallel1_, standardParallel2_;
  double centralLineAzimuth_, sphereAngle_;
  double rotation_;
  tString northShiftGridFile_;
  tString eastShiftGridFile_;
  double latitude1_, longitude1_, latitude2_, longitude2_;
  int32_t naturalOrigin_ = 1;
  tSiteAdjustmentParameters siteAdjustment_;
  tSiteTransformationParameters siteTransformation_;
  tAziParameters aziParameters_;
  tSiteTransformationSets siteTransformationSets_;
  tString geoidAuxTag_;
  tString geoidExportName_;
  tString geoidTag_;
  tWString geoidName_;
  int32_t geoidType_ = 0;
  tString geoidGridFile_;
  double geoidSeparation_;
};
