#pragma once
// The selection wizard's sheet: what the caller gave (a system key or a block, the option flags,
// the profile section), what the user chose so far (system, datum, geoid or separation, units
// and altitude reference), the recent systems, and the plan of the pages that follow the active
// one, which the choices change. A choice is finished by `OnFinish`, which writes every page and
// remembers the choice first among the recent systems.
//
// Pages are planned by kind: the recent-systems and system-type pages (wizard/SelectPages.h), the
// site, coordinate-system and datum pages (wizard/ListPages.h), and the altitude, geoid, units
// and projection pages (wizard/TrailingPages.h). The sheet holds the planned pages in order.
//
// Flags: 0x1 a zone's geoid chosen on the geoid page, 0x2 the altitude page before the geoid
// page, 0x4 no geographic systems, 0x8 the display-units page last, 0x40 no plane projections,
// 0x400 the transverse Mercator projection offered, 0x1000 no geoid for systems that are not
// sites; the others are the pages' own.

#include <cstdint>
#include <memory>
#include <vector>

#include "csys/database/SelectionWizard.h"
#include "csys/editor/sheets/KartdbPropertySheet.h"
#include "csys/editor/wizard/RecentSystems.h"
#include "csys/geodetic/base/AziParameters.h"

class CKARTDBRecord;
class CKARTDBTemporarySiteRecord;
class CLoadGeodeticSystemSheet;
class CSelectAltitudeReference;
class CSelectCoordinateSystemPage;
class CSelectDisplayUnits;
class CSelectGeoidModel;
class CSelectPlaneProjection;
class CSelectPlaneProjectionAdvanced;
class CSelectTMProjection;
class CSelectDatumPage;
class CSelectMRUPage;
class CSelectSitePage;
class CSelectSystemTypePage;

enum class WizardPage { kRecent, kType, kSite, kZone, kDatum, kGeoid, kAltitude, kUnits, kPlane, kPlaneAdvanced, kTransverseMercator };

class CLoadGeodeticSystemBasePage : public CKARTDBPropertyPage {
 public:
  CLoadGeodeticSystemBasePage(UINT templateId, CLoadGeodeticSystemSheet* sheet);
  CLoadGeodeticSystemSheet& Wizard() const;
  // The properties of the record chosen in the list that has the focus (read-only).
  virtual void ShowProperties() {}
  // The wizard's buttons by the page's place: with a valid choice on the last planned page Back
  // and Finish, on another Back and Next; without one Back alone. The first page has no Back.
  void SetButtons(bool validChoice);
  int ValidatePage() override { return 1; }
  void ApplyToRecord() override {}
  // An accepted Finish writes every page and remembers the choice.
  BOOL OnWizardFinish() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  int destroyed = 0;
};

class CLoadGeodeticSystemSheet : public CKARTDBPropertySheet {
 public:
  static constexpr unsigned kCaption = 103;
  static constexpr double kNull = 1e308;
  // The system types of `SelectSystemType`.
  enum SystemType { kZoneType = 0, kSiteType = 1, kPlaneType = 2, kTransverseMercatorType = 3, kGeographicType = 4 };

  // `key` (a composite key) or `block` (a coordinate-system block) give the initial selection;
  // the profile section is the document's selection hint.
  CLoadGeodeticSystemSheet(CKARTDBDoc* document, const char16_t* key, const uint8_t* block, uint32_t blockLength,
                           int32_t flags, CWnd* parent);
  ~CLoadGeodeticSystemSheet() override;

  // Replans the pages after the system-type page for a type (0 zone, 1 site, 2 plane, 3
  // transverse Mercator, 4 geographic; plane without 0x40 allowed becomes transverse Mercator,
  // transverse Mercator without 0x400 geographic).
  void SelectSystemType(int type);
  void SetSystem(CKARTDBRecord* record);
  void SetDatum(CKARTDBRecord* record) { currentDatum = record; }
  void SetGeoid(CKARTDBRecord* geoid, double separation);
  void AddTrailingPages(bool wantGeoid);
  void AddGeoidAndUnitsPages(bool wantGeoid);
  void RemoveGeoidPage();
  void RefreshGeoidPage();
  CKARTDBRecord* GetDefaultGeoid(double& separation) const;
  CKARTDBRecord* GetDefaultDatum() const;
  // False only for a grid geoid whose file is not in the resource directory as a plain 8.3 file.
  static bool IsGeoidFileAvailable(const CKARTDBRecord* record);
  void UseRecentSystem(int index);
  tString BuildSystemKey() const { return BuildSelectionKey(currentSystem, currentDatum, currentGeoid, currentSeparation); }
  // Every page writes its choice, then the choice goes first among the recent systems.
  void OnFinish();
  void RememberChoice();

  // The planned pages, the first one included, in order.
  const std::vector<WizardPage>& Plan() const { return plan_; }
  // Every planned page after the active one goes; then `page` joins the plan's end.
  void RemovePagesAfterActive();
  void AppendPage(WizardPage page);
  bool IsPlanned(WizardPage page) const;
  bool IsLastPlanned(const CLoadGeodeticSystemBasePage* page) const;
  // A page that is built, else null.
  CLoadGeodeticSystemBasePage* PageOf(WizardPage page) const;

  CKARTDBRecord* currentSystem = nullptr;
  CKARTDBRecord* currentDatum = nullptr;
  CKARTDBRecord* currentGeoid = nullptr;
  double currentSeparation = kNull;
  tAziParameters display;
  CKARTDBRecord* initialSystem = nullptr;
  CKARTDBRecord* initialDatum = nullptr;
  CKARTDBRecord* initialGeoid = nullptr;
  double initialSeparation = kNull;
  int32_t flags = 0;
  std::vector<RecentSystem> recent;
  WizardProfile profile;

 private:
  void ResolveKey(const tString& key);
  void ReplaceTemporarySite(CKARTDBTemporarySiteRecord* site);
  // The active page's place in the plan; 0 before the sheet shows.
  std::size_t ActivePlace() const;
  // The page's place in the plan, else `otherwise`.
  std::size_t PlaceOf(WizardPage page, std::size_t otherwise) const;
  // Every planned page after `place` goes.
  void TrimPlanAfter(std::size_t place);
  void SyncPages();

  std::vector<uint8_t> block_;
  CKARTDBTemporarySiteRecord* temporarySite_ = nullptr;
  std::vector<WizardPage> plan_;
  std::unique_ptr<CSelectMRUPage> recentPage_;
  std::unique_ptr<CSelectSystemTypePage> typePage_;
  std::unique_ptr<CSelectSitePage> sitePage_;
  std::unique_ptr<CSelectCoordinateSystemPage> zonePage_;
  std::unique_ptr<CSelectDatumPage> datumPage_;
  std::unique_ptr<CSelectGeoidModel> geoidPage_;
  std::unique_ptr<CSelectAltitudeReference> altitudePage_;
  std::unique_ptr<CSelectDisplayUnits> unitsPage_;
  std::unique_ptr<CSelectPlaneProjection> planePage_;
  std::unique_ptr<CSelectPlaneProjectionAdvanced> planeAdvancedPage_;
  std::unique_ptr<CSelectTMProjection> transverseMercatorPage_;
};

// The wizard the document's selection methods run (SetSelectionWizard): the sheet over the
// caller's window; after Finish the choice holds a reference to each record chosen.
class CEditorSelectionWizard : public SelectionWizard {
 public:
  int Run(CKARTDBDoc& document, const char16_t* initialKey, const uint8_t* initialBytes, uint32_t byteCount, int32_t flags,
          HWND__* parent, SystemChoice& choice) override;
};
