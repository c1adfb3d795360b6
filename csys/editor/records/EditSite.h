#pragma once
// The site sheet: a site's names and units (`CEditSite`, with the coordinate system of a
// coordinate-system based site in `CEditZoneBasedSite`), its datum transformation
// (`CEditSiteDatum`) and geoid (`CEditSiteGeoid`), then the adjustment, origin and location pages
// of records/EditSiteAdjustment.h. Pages by kind:
//
// - coordinate-system based: site and system, datum, geoid, LLH adjustment (not for a new site),
//   horizontal and vertical adjustment, location;
// - lat/long: site, datum, geoid, LLH adjustment;
// - direct calibration: site, geoid, origin, projection parameters.
//
// A new site (no name) is edited as a wizard. The coordinate system chosen on the first page is
// the sheet's current one, which the datum, geoid and location pages read each time they show.
// An existing site's change of coordinate system, datum (another datum, not another method of
// the same one) or geoid is confirmed first; No puts the record's choice back.

#include <memory>

#include "csys/editor/records/SiteScaleFactor.h"
#include "csys/editor/sheets/KartdbPropertySheet.h"
#include "csys/editor/sheets/NameEdits.h"
#include "csys/geodetic/base/String.h"

class CKARTDBSiteRecord;
class CKARTDBZoneRecord;
class CEditSiteSheet;
class tKartlibDatabaseRecord;
class tSiteRecord;

class CSitePropertyPage : public CKARTDBPropertyPage {
 public:
  CSitePropertyPage(UINT templateId, CEditSiteSheet* sheet, UINT captionId = 0);

  CEditSiteSheet& SiteSheet() const;
  tSiteRecord* Site() const;
  bool ReadOnly() const { return sheet && sheet->readOnly; }
  bool Wizard() const { return sheet && sheet->IsWizard(); }
  bool ZoneBased() const;
  bool Direct() const;
  void Enable(int id, bool on);
  // Marks the page modified on every edit change, list choice and button click.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class CEditSite : public CSitePropertyPage {
 public:
  static constexpr UINT kLayout = 2168;
  static constexpr int kName = 2162;
  static constexpr int kExportName = 2163;
  static constexpr int kHorizontalUnits = 2160;
  static constexpr int kVerticalUnits = 2161;

  CEditSite(CEditSiteSheet* sheet, UINT layout = kLayout);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  int ValidatePage() override;
  void ApplyToRecord() override;

  tWString name;
  tString exportName;
  int horizontal = -1;
  int vertical = -1;
  bool isNew = false;

 private:
  CUnicodeEdit nameEdit_;
  CExportNameEdit exportNameEdit_;
};

class CEditZoneBasedSite : public CEditSite {
 public:
  static constexpr UINT kLayout = 1089;
  static constexpr int kGroups = 2153;
  static constexpr int kSystems = 2154;
  static constexpr int kViewSystem = 2225;
  static constexpr int kUseDefaults = 2155;

  explicit CEditZoneBasedSite(CEditSiteSheet* sheet);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int ValidatePage() override;
  void ApplyToRecord() override;

  void FillCoordinateSystems();
  void OnCoordinateSystemChanged();
  void OnGroupChanged();
  void OnUseDefaults();
  void OnViewCoordinateSystemProperties();

  int useDefaults = 0;

 private:
  CKARTDBZoneRecord* SelectedSystem() const;
  // The groups' and systems' rows of the record's coordinate system.
  void SelectRecordsSystem();
  void SelectUnitsOf(const CKARTDBZoneRecord* system);
  bool started_ = true;
};

class CEditSiteDatum : public CSitePropertyPage {
 public:
  static constexpr UINT kLayout = 2151;
  static constexpr int kUseDefaults = 2155;
  static constexpr int kDatums = 2165;
  static constexpr int kMethods = 2164;
  static constexpr int kViewDatum = 2223;

  explicit CEditSiteDatum(CEditSiteSheet* sheet);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int ValidatePage() override;
  void ApplyToRecord() override;

  void UpdateDefaultsState();
  tKartlibDatabaseRecord* GetEffectiveDatum() const;
  void SelectCurrentDatum();
  void FillMethods();
  void OnDatumNameChanged();
  void OnUseDefaults();
  void OnViewDatumProperties();
  // The datum the site's scale factor is computed with: the page's choice once it was shown,
  // else the record's own datum (none: the coordinate system's).
  SiteReferenceChoice Choice() const;

  int useDefaults = 1;
  int method = -1;
  CKARTDBRecord* chosen = nullptr;

 private:
  CKARTDBRecord* SelectedMethod() const;
  bool started_ = true;
};

class CEditSiteGeoid : public CSitePropertyPage {
 public:
  static constexpr UINT kLayout = 1065;
  static constexpr int kUseDefaults = 2155;
  static constexpr int kMethods = 1021;
  static constexpr int kModels = 1019;
  static constexpr int kFile = 1023;
  static constexpr int kSeparation = 1024;
  static constexpr int kSeparationLabel = 2194;
  static constexpr int kViewModel = 2224;
  enum Method { kNoGeoid = 0, kGrid = 1, kSeparationOnly = 2, kSiteCalibrated = 3 };

  explicit CEditSiteGeoid(CEditSiteSheet* sheet);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int ValidatePage() override;
  void ApplyToRecord() override;

  void RefreshFromRecord();
  void ShowGeoid(const tKartlibDatabaseRecord* geoid);
  void ShowMethod(const tKartlibDatabaseRecord* wanted);
  // Lists the document's models of the method's kind (grid, else site-calibrated).
  void FillModels(const tKartlibDatabaseRecord* wanted, bool grid);
  void ShowModelFile();
  void OnMethodChanged();
  void OnModelChanged();
  void OnUseDefaults();
  void OnViewGeoidProperties();
  // The geoid the site's scale factor is computed with: the page's choice once it was shown,
  // else the record's (the coordinate system's while the site follows it).
  SiteReferenceChoice Choice() const;

  int useDefaults = 1;
  double separation = 1e308;
  int method = -1;
  int model = -1;
  CKARTDBRecord* chosen = nullptr;
  CKARTDBRecord* savedChosen = nullptr;
  double savedSeparation = 1e308;

 private:
  int Method() const;
  CKARTDBRecord* SelectedModel() const;
  // The record's flag: the coordinate system's geoid, or for a direct calibration site neither
  // geoid nor separation.
  int RecordUsesDefaults() const;
};

class CEditSiteLLHAdjustment;
class CEditDirectCalSiteAdjustment;
class CEditSiteOrigin;
class CEditSitePlaneAdjustment;
class CEditSiteHeightAdjustment;
class CEditSiteGroundScaleFactor;

class CEditSiteSheet : public CKARTDBPropertySheet {
 public:
  static constexpr unsigned kBaseCaption = 211;
  static constexpr unsigned kZoneBasedCaption = 219;
  static constexpr unsigned kLatLongCaption = 220;
  static constexpr unsigned kDirectCaption = 218;
  static constexpr unsigned kProjectionParametersTab = 221;

  CEditSiteSheet(CKARTDBDoc* document, CKARTDBSiteRecord& wrapper, bool readOnly);
  ~CEditSiteSheet() override;
  // Whether the kind has pages here (the three kinds above).
  bool HasPages() const { return site != nullptr; }
  void ApplyAll() override;

  CKARTDBSiteRecord& wrapper;
  bool isNew = false;
  // The coordinate system chosen on the first page (a coordinate-system based site).
  CKARTDBZoneRecord* currentZone = nullptr;

  std::unique_ptr<CEditSite> site;
  std::unique_ptr<CEditSiteDatum> datum;
  std::unique_ptr<CEditSiteGeoid> geoid;
  std::unique_ptr<CEditSiteLLHAdjustment> llhAdjustment;  // or the direct calibration's parameters
  std::unique_ptr<CEditSiteOrigin> origin;
  std::unique_ptr<CEditSitePlaneAdjustment> planeAdjustment;
  std::unique_ptr<CEditSiteHeightAdjustment> heightAdjustment;
  std::unique_ptr<CEditSiteGroundScaleFactor> location;
};
