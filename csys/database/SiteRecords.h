#pragma once
// Sites: coordinate systems tailored to one construction site. Five kinds share `tSiteRecord`
// (grid settings, area of validity, geoid or constant separation, never both, and the site's
// calibration points, held in the component's collection object):
//
// - `tLatLongSiteRecord`: no projection, its own datum and an optional LLH adjustment. Kept only
//   while a system is chosen or built; it has no ProgID and cannot go to the component.
// - `tZoneBasedSiteRecord`: a site on a database zone, with the calibration's horizontal and
//   vertical adjustments and the ground-coordinate settings; its datum and geoid fall back to the
//   zone's. Kept in the database.
// - `tPlaneSiteRecord`, `tTMSiteRecord`: a plane or transverse Mercator projection of a site
//   without a zone in the database; held only by temporary wrappers (no stream constructor).
// - `tDirectSiteCalibrationRecord`: a seven-parameter transformation about an origin. Kept in the
//   database; needs CSIB 1.1.
//
// Stream forms: the common part, the site part (format 1: grid settings, area, geoid index,
// separation, calibration points; format 0 had no points), then the kind's own part. Writing the
// points gathers them all from the component first, so the count written always matches the
// points that follow; reading them makes a fresh collection object, and a collection that cannot
// be made (or a point that cannot be stored) leaves stream error 1 with the points still read past.

#include <memory>
#include <optional>

#include "csys/database/DatabaseRecord.h"
#include "csys/database/RangeCheck.h"
#include "csys/geodetic/base/AziParameters.h"
#include "csys/geodetic/base/Point3D.h"
#include "csys/geodetic/base/SiteAdjustmentParameters.h"
#include "csys/geodetic/base/SiteTransformationParameters.h"

// The seven-parameter LLH adjustment of a lat/long site: translations X, Y, Z (metres), rotations
// X, Y, Z (radians), scale factor. Stream form: format byte 0, the two triples, the scale factor.
struct LlhAdjustment {
  tPoint3D translation;
  tPoint3D rotation;
  double scaleFactor = 1.0;

  void Write(tOutputStream& stream) const;
  // Clears both triples first; a format other than 0 sets stream error 1 and reads nothing more.
  void Read(tInputStream& stream);
  friend bool operator==(const LlhAdjustment& a, const LlhAdjustment& b) {
    return a.translation == b.translation && a.rotation == b.rotation && a.scaleFactor == b.scaleFactor;
  }
};

// What a site is made from when records come from a CSIB (the system builder's site): the common
// fields, grid settings, area, datum, geoid or constant separation, and the LLH adjustment.
struct SiteDescription {
  tWString name;
  tString exportName;
  int32_t isSystem = 0;
  int32_t systemId = -1;
  tAziParameters grid;
  int32_t hasArea = 0;
  double southLatitude = 1e308, northLatitude = 1e308, westLongitude = 1e308, eastLongitude = 1e308;
  tKartlibDatabaseRecord* datum = nullptr;
  tKartlibDatabaseRecord* geoid = nullptr;
  double constantSeparation = 1e308;
  std::optional<LlhAdjustment> llhAdjustment;
};

class tSiteRecord : public tKartlibDatabaseRecord {
 public:
  ~tSiteRecord() override;

  // The common part, then the site part; kinds write their own part after it.
  void Write(tOutputStream& stream) const override;
  // The common key with '7' as its third character.
  tString GetKey() const override;
  void StoreReferenceIndexes(tKartlibDatabase& database) override;
  void ReferencesToIds() override;
  void IdsToReferences() override;
  void CollectReferencedRecords(tValueDynamicArray& out) const override;
  // The kind's record object with the common fields, its calibration points, grid settings and
  // area; the object goes to `out` also when a later step failed.
  HRESULT CreateComponentRecord(IUnknown** out) const override;
  // The common fields, grid settings, area (bounds only when it is set) and the record's
  // calibration-point collection; a record object that is no site reads as E_POINTER.
  HRESULT ReadFromComponent(IUnknown* componentRecord, tKartlibDatabase* database) override;
  RecordFamily GetFamily() const override { return RecordFamily::kSite; }
  RecordReference* GetReference(RecordRole role) override;
  using tKartlibDatabaseRecord::GetReference;
  // The geoid through `SetGeoid`, the datum through `SetDatum` of the kinds that have one.
  bool SetReference(RecordRole role, tKartlibDatabaseRecord* record) override;

  virtual tKartlibDatabaseRecord* GetGeoid() const { return geoid.record; }
  // Sets the geoid record (its index stays) and nulls the constant separation.
  virtual void SetGeoid(tKartlibDatabaseRecord* record);
  virtual double GetConstantSeparation() const { return constantSeparation; }
  // Sets the separation; no geoid record (index -1).
  virtual void SetConstantSeparation(double value);
  // Empties the component site's collection and gives it copies of this record's points.
  virtual HRESULT CopyCalibrationPointsTo(IUnknown* componentSite) const;
  virtual void ReadCalibrationPoints(tInputStream& stream);
  virtual void WriteCalibrationPoints(tOutputStream& stream) const;

  // The site part of a comparison: grid settings, bounds and calibration points unless skipped
  // (`hasArea` never counts), then the geoids (`GetGeoid` of both) and the separations.
  bool IsSiteEquivalent(const tSiteRecord& other, bool skipGridSettings) const;

  // The counted collection object (`ICalibrationPoints`), or null.
  IUnknown* GetCalibrationPoints() const { return calibrationPoints_; }
  // Holds `points` (a reference is added) instead of the current collection.
  void SetCalibrationPoints(IUnknown* points);

  tAziParameters grid;
  int32_t hasArea = 0;
  double southLatitude = 1e308;
  double northLatitude = 1e308;
  double westLongitude = 1e308;
  double eastLongitude = 1e308;
  RecordReference geoid;
  double constantSeparation = 1e308;

 protected:
  tSiteRecord() = default;
  tSiteRecord(const tSiteRecord& other);
  tSiteRecord& operator=(const tSiteRecord&) = delete;
  explicit tSiteRecord(const SiteDescription& description);
  // The common part and the site part; a site format of 2 or more is a stream error 1.
  explicit tSiteRecord(tInputStream& stream);

 private:
  IUnknown* calibrationPoints_ = nullptr;
};

// Whether two collections hold the same points in the same order (both absent or the same object
// count as equal; a failing component call as a difference).
bool CalibrationPointsEqual(IUnknown* a, IUnknown* b);
// A new constant-separation geoid object named by the value ("%.17e") and holding it.
HRESULT CreateConstantSeparationGeoid(double value, IUnknown** out);

class tLatLongSiteRecord : public tSiteRecord {
 public:
  tLatLongSiteRecord() = default;
  tLatLongSiteRecord(const tLatLongSiteRecord& other);
  explicit tLatLongSiteRecord(const SiteDescription& description);
  explicit tLatLongSiteRecord(tInputStream& stream);

  void Write(tOutputStream& stream) const override;
  tKartlibDatabaseRecord* Clone() const override { return new tLatLongSiteRecord(*this); }
  bool IsEquivalent(const tKartlibDatabaseRecord& other, bool skipGridSettings, bool compareGeoid) const override;
  void StoreReferenceIndexes(tKartlibDatabase& database) override;
  void ReferencesToIds() override;
  void IdsToReferences() override;
  void CollectReferencedRecords(tValueDynamicArray& out) const override;
  int32_t GetTypeCode() const override { return 0; }
  RecordReference* GetReference(RecordRole role) override;
  using tKartlibDatabaseRecord::GetReference;
  bool SetReference(RecordRole role, tKartlibDatabaseRecord* record) override;

  virtual tKartlibDatabaseRecord* GetDatum() const { return datum.record; }
  virtual void SetDatum(tKartlibDatabaseRecord* record) { datum.record = record; }
  // The datum's index is set (the record was found in the database).
  virtual bool HasRequiredReferences() const { return datum.index != -1; }

  const LlhAdjustment* GetLlhAdjustment() const { return llhAdjustment_.get(); }
  // Takes over `adjustment` (null: none), dropping the previous one.
  void SetLlhAdjustment(std::unique_ptr<LlhAdjustment> adjustment) { llhAdjustment_ = std::move(adjustment); }

  RecordReference datum;

 protected:
  // The lat/long part of a comparison: effective datums and LLH adjustments.
  bool IsLatLongEquivalent(const tLatLongSiteRecord& other, bool skipGridSettings) const;

 private:
  std::unique_ptr<LlhAdjustment> llhAdjustment_;
};

class tZoneBasedSiteRecord : public tLatLongSiteRecord {
 public:
  tZoneBasedSiteRecord() = default;
  tZoneBasedSiteRecord(const tZoneBasedSiteRecord&) = default;
  // A site from a CSIB: the description, its zone, whether it follows the zone's geoid, and the
  // adjustment; ground and location settings at their defaults.
  tZoneBasedSiteRecord(const SiteDescription& description, tKartlibDatabaseRecord* zone, int32_t useZoneGeoid,
                       const tSiteAdjustmentParameters& adjustment);
  explicit tZoneBasedSiteRecord(tInputStream& stream);

  void Write(tOutputStream& stream) const override;
  tKartlibDatabaseRecord* Clone() const override { return new tZoneBasedSiteRecord(*this); }
  bool IsEquivalent(const tKartlibDatabaseRecord& other, bool skipGridSettings, bool compareGeoid) const override;
  void StoreReferenceIndexes(tKartlibDatabase& database) override;
  void ReferencesToIds() override;
  void IdsToReferences() override;
  void CollectReferencedRecords(tValueDynamicArray& out) const override;
  // Never without a zone; else the version, the zone, the effective datum and geoid.
  bool IsSupportedAtVersion(double csibVersion) const override;
  tWString GetProgID() const override;
  int32_t GetTypeCode() const override { return 8193; }
  HRESULT CreateComponentRecord(IUnknown** out) const override;
  // A record object without the zone-based site interface reads as E_NOINTERFACE.
  HRESULT ReadFromComponent(IUnknown* componentRecord, tKartlibDatabase* database) override;
  RecordReference* GetReference(RecordRole role) override;
  using tKartlibDatabaseRecord::GetReference;

  // With `useZoneGeoid` the zone's geoid and separation (none without a zone), else the own.
  tKartlibDatabaseRecord* GetGeoid() const override;
  double GetConstantSeparation() const override;
  // Own geoid or separation; either ends the use of the zone's geoid.
  void SetGeoid(tKartlibDatabaseRecord* record) override;
  void SetConstantSeparation(double value) override;
  // The own datum, else the zone's.
  tKartlibDatabaseRecord* GetDatum() const override;
  // The zone was found, a datum is there (own or the zone's), and an own geoid was found.
  bool HasRequiredReferences() const override;

  // The component reads of `ReadFromComponent`, in its order; `site` is the zone-based site
  // interface (`IGroundSetup`).
  virtual HRESULT ReadZoneFromComponent(IUnknown* site, tKartlibDatabase* database);
  virtual HRESULT ReadDatumFromComponent(IUnknown* site, tKartlibDatabase* database);
  virtual HRESULT ReadGeoidFromComponent(IUnknown* site, tKartlibDatabase* database);
  virtual HRESULT ReadLlhAdjustmentFromComponent(IUnknown* site, tKartlibDatabase* database);
  virtual HRESULT ReadHorizontalAdjustmentFromComponent(IUnknown* site, tKartlibDatabase* database);
  virtual HRESULT ReadVerticalAdjustmentFromComponent(IUnknown* site, tKartlibDatabase* database);
  virtual HRESULT ReadGroundFromComponent(IUnknown* site, tKartlibDatabase* database);

  tKartlibDatabaseRecord* GetZone() const { return zone.record; }
  // A null zone is ignored.
  void SetZone(tKartlibDatabaseRecord* record) {
    if (record) zone.record = record;
  }
  // Ignored when set without a zone; when set, the own geoid and separation are cleared.
  void SetUseZoneGeoid(int32_t flag);
  // 1.4 with ground coordinates or a site location, else 1.1 with an LLH adjustment, else 1.0.
  void UpdateMinimumCsibVersion();

  tSiteAdjustmentParameters adjustment;
  double groundScaleFactor = 1.0;
  double siteLatitude = 0.0;
  double siteLongitude = 0.0;
  double siteHeight = 0.0;
  double falseNorthingOffset = 0.0;
  double falseEastingOffset = 0.0;
  int32_t computeScaleFromLocation = 0;
  int32_t hasSiteLocation = 0;
  int32_t useZoneGeoid = 0;
  RecordReference zone;
};

// A plane projection of a site without a database zone (held by temporary wrappers only).
class tPlaneSiteRecord : public tLatLongSiteRecord {
 public:
  tPlaneSiteRecord() = default;
  tPlaneSiteRecord(const tPlaneSiteRecord&) = default;

  // The common and site parts, format byte 0 and the eight values (no datum, no LLH part).
  void Write(tOutputStream& stream) const override;
  tKartlibDatabaseRecord* Clone() const override { return new tPlaneSiteRecord(*this); }
  // The site part and the eight values; datum and LLH adjustment are not compared.
  bool IsEquivalent(const tKartlibDatabaseRecord& other, bool skipGridSettings, bool compareGeoid) const override;

  double centralLatitude = 1e308;
  double centralLongitude = 1e308;
  double heightAboveEllipsoid = 1e308;
  double heightAboveGeoid = 1e308;
  double rotation = 1e308;
  double falseNorthing = 1e308;
  double falseEasting = 1e308;
  double scaleFactor = 1.0;
};

// A transverse Mercator projection of a site without a database zone (temporary wrappers only).
class tTMSiteRecord : public tLatLongSiteRecord {
 public:
  tTMSiteRecord() = default;
  tTMSiteRecord(const tTMSiteRecord&) = default;

  void Write(tOutputStream& stream) const override;
  tKartlibDatabaseRecord* Clone() const override { return new tTMSiteRecord(*this); }
  bool IsEquivalent(const tKartlibDatabaseRecord& other, bool skipGridSettings, bool compareGeoid) const override;

  double centralLatitude = 1e308;
  double centralLongitude = 1e308;
  double falseNorthing = 1e308;
  double falseEasting = 1e308;
  double scaleFactor = 1.0;
};

// A seven-parameter transformation about an origin; needs CSIB 1.1.
class tDirectSiteCalibrationRecord : public tSiteRecord {
 public:
  tDirectSiteCalibrationRecord();
  tDirectSiteCalibrationRecord(const tDirectSiteCalibrationRecord&) = default;
  tDirectSiteCalibrationRecord(const SiteDescription& description,
                               const tSiteTransformationParameters& transformation);
  explicit tDirectSiteCalibrationRecord(tInputStream& stream);

  void Write(tOutputStream& stream) const override;
  tKartlibDatabaseRecord* Clone() const override { return new tDirectSiteCalibrationRecord(*this); }
  bool IsEquivalent(const tKartlibDatabaseRecord& other, bool skipGridSettings, bool compareGeoid) const override;
  tWString GetProgID() const override;
  int32_t GetTypeCode() const override { return 8195; }
  HRESULT CreateComponentRecord(IUnknown** out) const override;
  HRESULT ReadFromComponent(IUnknown* componentRecord, tKartlibDatabase* database) override;

  tSiteTransformationParameters transformation;
};

// The editing pages' checks (the first failing value with its index and limits).
// Translations X, Y, Z [-5000, 5000]; rotations X, Y, Z [-2π, 2π]; scale [0.75, 1.25].
RangeCheck CheckLlhAdjustmentRanges(const LlhAdjustment& adjustment);
// Origin X, Y, Z [-6,500,000, 6,500,000].
RangeCheck CheckOriginRanges(const tPoint3D& origin);
// Translations X, Y [-20,000,000, 20,000,000], Z [-1000, 1000]; rotations [-2π, 2π]; scale
// [0.75, 1.25].
RangeCheck CheckSiteTransformationRanges(const tSiteTransformationParameters& transformation);
// Origin north, origin east, rotation, translation north, translation east, scale factor.
RangeCheck CheckHorizontalAdjustmentRanges(const tSiteAdjustmentParameters& adjustment);
// Origin north, origin east, constant adjustment [-10,000, 10,000], slopes north and east
// [-0.5, 0.5].
RangeCheck CheckVerticalAdjustmentRanges(const tSiteAdjustmentParameters& adjustment);
// Ground scale factor [0.75, 1.25], false northing offset, false easting offset.
RangeCheck CheckGroundRanges(double scaleFactor, double falseNorthingOffset, double falseEastingOffset);
// Latitude [-π/2, π/2], longitude [-π, π], height [-10,000, 10,000].
RangeCheck CheckSiteLocationRanges(double latitude, double longitude, double height);
