#pragma once
// The wrappers of zone groups, datum groups, datums for automation and geoids.

#include "csys/database/RecordWrapper.h"

// A zone group with its zones' wrappers (owned) and the CSIB version at which it is offered.
class CKARTDBZoneGroupRecord : public CKARTDBRecord {
 public:
  static constexpr int32_t kKindCode = 0x50000000;

  CKARTDBZoneGroupRecord() { kindCode = kKindCode; }
  CKARTDBZoneGroupRecord(tKartlibDatabaseRecord* group, bool ownsRecord) : CKARTDBRecord(group, kKindCode, ownsRecord) {}

  const marvek::com::DispatchTable& DispatchTableFor() const override;
  int EditProperties(bool readOnly, HWND__* parent) override;
  int GetImageIndex() const override { return 17; }
  unsigned GetClipboardFormat() const override { return KindFormat(u"KARTDBZoneGroup"); }
  // True without zones; otherwise when one zone's record is supported.
  bool IsSupportedAtVersion(double csibVersion) const override;
  // The base copy, the version, and a copy of each zone wrapper.
  CKARTDBRecord& CopyAsUserRecord(const CKARTDBRecord& source) override;
  CKARTDBRecord* MakeCopy() const override;

  // 1.0, 1.1, 1.2, 1.3, 1.4, 10.1, 10.2 or 10.3; E_INVALIDARG (the version kept) for others.
  HRESULT SetCSIBVersion(double version);
  double GetCSIBVersion() const { return csibVersion; }
  // Denmark, Hungarian and double stereographic zones are left out at 1.1 and below unless
  // "Show 2.2 zones" is set.
  bool IsZoneKindHidden(const tKartlibDatabaseRecord* zone) const;
  // The names of the zones offered at the group's version, in order.
  std::vector<tWString> GetZoneNames() const;
  // The first zone wrapper of this display name; null when none.
  CKARTDBRecord* FindZone(const tWString& name) const;

  CKARTDBRecordArray zones{true};
  double csibVersion = 1.1;

 protected:
  CKARTDBZoneGroupRecord(const CKARTDBZoneGroupRecord& source);
};

// Whether a value named "Show 2.2 zones" exists under the program key (the user's, else the
// machine's); read once. `reload` reads it again (a new start).
bool ShowVersion22Zones(bool reload = false);

// The methods of one named datum (wrappers of the datum records sharing one export name).
class CKARTDBDatumGroupRecord : public CKARTDBRecord {
 public:
  static constexpr int32_t kKindCode = 0x30000000;

  CKARTDBDatumGroupRecord() { kindCode = kKindCode; }

  bool HasRecord() const override { return members.GetCount() > 0; }
  tWString GetDisplayName() const override;
  tString GetExportName() const override;
  void SetNames(const tWString& name, const tString& exportName) override;
  bool IsSystemRecord() const override;
  // Hidden when no visible member supports the group's version.
  bool IsHidden() const override;
  void SetHidden(bool hidden) override;
  bool IsSupportedAtVersion(double csibVersion) const override;
  int GetImageIndex() const override { return 5; }
  tString GetRecordKey() const override;
  unsigned GetClipboardFormat() const override { return KindFormat(u"KARTDBDatumGroup"); }
  CKARTDBRecord& CopyAsUserRecord(const CKARTDBRecord& source) override;
  CKARTDBRecord* MakeCopy() const override;

  // The member used at a CSIB version: among the visible members that support it the preferred
  // one, else the first of them; the first member when none qualifies; null without members.
  CKARTDBDatumMethodRecord* ChooseMember(double version) const;
  // Marks this member's record preferred and clears the others'.
  void SetPreferredMember(const CKARTDBDatumMethodRecord* member);
  bool IsMember(const CKARTDBRecord* wrapper) const;
  CKARTDBDatumMethodRecord* FindMember(int32_t kindCode) const;
  // The first system member without transformation.
  CKARTDBDatumMethodRecord* FindSystemNoTransformation() const;
  // Five members when one is the system no-transformation method, four otherwise.
  bool IsComplete() const;

  CKARTDBRecordArray members{true};
  double csibVersion = 1.1;

 protected:
  CKARTDBDatumGroupRecord(const CKARTDBDatumGroupRecord& source);
};

// One datum for automation clients: its method and file names.
class CKARTDBDatumRecord : public CKARTDBRecord {
 public:
  // Method codes: 0 no transformation, 1 Molodensky, 2 multiple regression, 3 seven parameters,
  // 4 grid.
  explicit CKARTDBDatumRecord(const CKARTDBRecord& datumWrapper);

  const marvek::com::DispatchTable& DispatchTableFor() const override;
  int GetImageIndex() const override { return 0; }
  unsigned GetClipboardFormat() const override { return 0; }
  CKARTDBRecord* MakeCopy() const override { return new CKARTDBDatumRecord(*this); }
  // The resource directory, a backslash and the file name; empty for an empty name.
  static tWString InResourceDirectory(const tWString& fileName);

  tWString name;
  tString key;
  int32_t method = 0;
  tWString latitudeGridFileName, longitudeGridFileName, heightGridFileName, parametersFileName;

 protected:
  CKARTDBDatumRecord(const CKARTDBDatumRecord& source) = default;
};

class CKARTDBGeoidRecord : public CKARTDBRecord {
 public:
  static constexpr int32_t kGridGeoid = 0x20000001;
  static constexpr int32_t kSiteCalibratedGeoid = 0x20000002;
  static constexpr int32_t kNoGeoid = 0x20000003;
  enum class EditPage { kNone, kGrid, kSiteCalibrated };

  CKARTDBGeoidRecord() = default;
  CKARTDBGeoidRecord(tKartlibDatabaseRecord* geoid, bool ownsRecord);

  const marvek::com::DispatchTable& DispatchTableFor() const override;
  int EditProperties(bool readOnly, HWND__* parent) override;
  int GetImageIndex() const override { return 9; }
  unsigned GetClipboardFormat() const override { return KindFormat(u"KARTDBGeoid"); }
  CKARTDBRecord& CopyAsUserRecord(const CKARTDBRecord& source) override;
  CKARTDBRecord* MakeCopy() const override { return new CKARTDBGeoidRecord(*this); }
  // The grid file in the resource directory for a grid geoid; empty for the other kinds.
  tWString GetGridFileName() const;

  EditPage editPage = EditPage::kNone;

 protected:
  CKARTDBGeoidRecord(const CKARTDBGeoidRecord& source) = default;
};
