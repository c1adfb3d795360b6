#pragma once
// The wrappers of zones and sites, and temporary sites (sites that are not in the database: a
// plane or transverse Mercator projection chosen for a site without a zone, held with their own
// record and named in the lists of recent choices by a one-line text).

#include <string>

#include "csys/database/RecordWrapper.h"

class tSiteRecord;
class tLatLongSiteRecord;
class CKARTDBDoc;

// The text of a geoid for "GetGeoidName": the geoid's name; else, for a separation, text 150
// with the separation in the height unit and its label; else text 240. `fileFound` (when given)
// is 1, or for a grid geoid whether its file is in the resource directory as a plain file with a
// short name.
tWString GeoidDescription(const tKartlibDatabaseRecord* geoid, double separation, int32_t* fileFound);
// The unit bits of a system: the horizontal code in the top four bits, the vertical code's low
// four bits below it.
int32_t UnitBits(int32_t horizontalUnits, int32_t verticalUnits);
// A wizard's finish is the editor's OK.
inline constexpr int kIdWizardFinish = 0x3025;

class CKARTDBZoneRecord : public CKARTDBRecord {
 public:
  static constexpr int32_t kTextNoUkGridFiles = 257;

  // The dynamic-creation form.
  CKARTDBZoneRecord() = default;
  // Wraps the zone (not owned); kind code and projection page by the record's exact kind.
  CKARTDBZoneRecord(tKartlibDatabaseRecord* zone, CKARTDBRecord* ownerGroup);
  // A user copy of another zone's wrapper in a new group, the copy's group that group's record.
  CKARTDBZoneRecord(const CKARTDBZoneRecord& other, CKARTDBRecord* newOwnerGroup);

  const marvek::com::DispatchTable& DispatchTableFor() const override;
  // A UK national grid zone needs "*.pgf" files in the resource directory (else message 257 and
  // IDCANCEL); a zone without a name is edited as a wizard, whose finish answers IDOK.
  int EditProperties(bool readOnly, HWND__* parent) override;
  int GetImageIndex() const override { return 13; }
  unsigned GetClipboardFormat() const override { return GetZoneClipboardFormat(); }
  static unsigned GetZoneClipboardFormat();
  // Datum, geoid (the separation dropped) and zone group become the records the ids read stand
  // for; a reference the map does not know becomes none.
  void RemapReferences(const RecordRemap& remap) override;
  // The first of datum, geoid, zone group that is `oldRecord` becomes `newRecord`.
  void ReplaceReference(const tKartlibDatabaseRecord* oldRecord, tKartlibDatabaseRecord* newRecord) override;
  CKARTDBRecord& CopyAsUserRecord(const CKARTDBRecord& source) override;
  CKARTDBRecord* MakeCopy() const override { return new CKARTDBZoneRecord(*this); }

  // The owner group's wrapper; the zone's group becomes its record (a zone group's, else none).
  void SetOwnerGroup(CKARTDBRecord* group);
  // 0 when the resource directory holds a file matching `pattern`; else the message `textId`
  // (its "%1" the directory) and E_FAIL.
  static HRESULT CheckResourceFiles(const char16_t* pattern, unsigned textId);

  // "GetDatumName", "GetGeoidName" and "GetUnits".
  tWString GetDatumName() const;
  tWString GetGeoidName(int32_t* fileFound) const;
  int32_t GetUnits() const;

  // The editor's projection page for the kind (its class name); null for none.
  const char* editPageClass = nullptr;
  CKARTDBRecord* ownerGroup = nullptr;

 protected:
  CKARTDBZoneRecord(const CKARTDBZoneRecord& source) = default;
};

class CKARTDBSiteRecord : public CKARTDBRecord {
 public:
  static constexpr int32_t kZoneBased = 0x70000001;
  static constexpr int32_t kLatLong = 0x70000002;
  static constexpr int32_t kDirect = 0x70000003;
  static constexpr int32_t kPlane = 0x70000004;
  static constexpr int32_t kTransverseMercator = 0x70000005;

  // The dynamic-creation form.
  CKARTDBSiteRecord() = default;
  // Wraps the site (not owned); the kind code by its exact class.
  explicit CKARTDBSiteRecord(tKartlibDatabaseRecord* site);

  const marvek::com::DispatchTable& DispatchTableFor() const override;
  // A site without a name is edited as a wizard, whose finish answers IDOK.
  int EditProperties(bool readOnly, HWND__* parent) override;
  int GetImageIndex() const override { return 21; }
  unsigned GetClipboardFormat() const override { return KindFormat(u"KARTDBSite"); }
  // The datum (a zone-based site's own only) and the geoid (not while a zone-based site follows
  // its zone's) become what the map gives, none when it has nothing; a zone only when the map
  // has a record for it.
  void RemapReferences(const RecordRemap& remap) override;
  void ReplaceReference(const tKartlibDatabaseRecord* oldRecord, tKartlibDatabaseRecord* newRecord) override;
  CKARTDBRecord* MakeCopy() const override { return new CKARTDBSiteRecord(*this); }

  // The geoid the system uses and, when there is none, the separation (else null).
  tKartlibDatabaseRecord* GetSystemGeoid(double* separation) const;
  // The datum the system uses: a zone-based site's own or its zone's, a lat/long or plane
  // site's; `defaultDatum` (the database's no-transformation datum) for a direct calibration;
  // none for the others.
  tKartlibDatabaseRecord* GetSystemDatum(tKartlibDatabaseRecord* defaultDatum) const;

  // The automation methods after "GetName" and "GetKey".
  tWString GetDatumName() const;
  tWString GetGeoidName(int32_t* fileFound) const;
  tWString GetZoneName() const;
  tWString GetZoneGroupName() const;
  int32_t GetUnits() const;

 protected:
  CKARTDBSiteRecord(const CKARTDBSiteRecord& source) = default;
  tSiteRecord* Site() const;
};

// A plane or transverse Mercator site of its own, named by a text line ("$0..." or "$1...").
class CKARTDBTemporarySiteRecord : public CKARTDBSiteRecord {
 public:
  // Takes over `site` (a plane or transverse Mercator site gets zero parameters and scale 1.0)
  // and gives it the datum; valid when a datum was given.
  CKARTDBTemporarySiteRecord(tLatLongSiteRecord* site, tKartlibDatabaseRecord* datum);
  // A wrapper of the kind the text's second character names ('0' plane, '1' transverse Mercator;
  // else no record), its values scanned from the text's first line; valid when every value was
  // read. With a document, the keys after the line name the datum (else the document's default
  // datum) and the geoid or constant separation.
  explicit CKARTDBTemporarySiteRecord(const tWString& text, const CKARTDBDoc* document = nullptr);
  // The site a coordinate-system block holds, read through the component's block object: a
  // transverse Mercator zone (or any plane zone when `forceTransverseMercator`) gives a
  // transverse Mercator site with the zone's constant separation or the document's geoid of the
  // zone geoid's name, a plane zone a plane site; a block that cannot be read or holds another
  // kind gives a transverse Mercator site at the origin with scale 1. Either takes the document's
  // default datum and the block's three direction flags, and is valid.
  CKARTDBTemporarySiteRecord(const uint8_t* bytes, uint32_t count, const CKARTDBDoc* document,
                             bool forceTransverseMercator);

  // The text line: the parameters with 15 decimals and the three direction flags; empty for
  // other kinds. The line grows as needed, so every plane and transverse Mercator site has one.
  tString GetRecordKey() const override;
  bool IsTemporary() const override { return true; }

  int32_t isValid = 0;

 protected:
  ~CKARTDBTemporarySiteRecord() override = default;
};
