#pragma once
// The coordinate-system sheet: the system's names, datum transformation and units
// (`CEditZone`), its geoid model or constant separation (`CEditGeoidModel`), and the projection
// page of its kind (`CEditProjection`), whose parameters come from the kind's table entry: each
// field shown and checked by its kind (latitudes, longitudes, angles, lengths, heights, factors)
// with the common south-azimuth flag and positive directions, and the settings some kinds have
// (the oblique Mercator's azimuth and origin radios and rectify box, Denmark's area, the polar
// stereographic's pole in place of its latitude of origin, the United Kingdom grid's two shift
// files from the resource directory). A new system is edited as a wizard.

#include <memory>
#include <vector>

#include "csys/editor/sheets/KartdbPropertySheet.h"
#include "csys/editor/sheets/NameEdits.h"
#include "csys/geodetic/base/AngleConverter.h"
#include "csys/geodetic/base/String.h"
#include "platform/ui/Dc.h"

class CKARTDBDatumGroupRecord;
class CKARTDBZoneRecord;
class tKartlibDatabaseRecord;
class tZoneRecord;
enum class ZoneField : uint8_t;

// Empties the method list and lists the group's methods in order (none without a group); the
// row of `own` is selected, else the group's preferred method, and a single method always.
void FillDatumMethodList(HWND methods, const CKARTDBDatumGroupRecord* group, const tKartlibDatabaseRecord* own);

class CEditZone : public CKARTDBPropertyPage {
 public:
  static constexpr UINT kLayout = 1064;
  static constexpr int kName = 1001;
  static constexpr int kDatums = 1002;
  static constexpr int kHorizontalUnits = 1003;
  static constexpr int kVerticalUnits = 1004;
  static constexpr int kMethods = 1005;
  static constexpr int kExportName = 1006;
  static constexpr int kViewDatum = 2223;

  CEditZone(CKARTDBPropertySheet* sheet, CKARTDBZoneRecord& wrapper);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int ValidatePage() override;
  void ApplyToRecord() override;
  void FillDatumMethods();

  tWString name;
  tString exportName;
  int horizontal = -1;
  int vertical = -1;
  bool isNew = false;
  CKARTDBRecord* chosen = nullptr;  // the datum method; null for "None"

 private:
  CKARTDBZoneRecord& wrapper_;
  CUnicodeEdit nameEdit_;
  CExportNameEdit exportNameEdit_;
  bool started_ = true;
  bool loaded_ = false;  // the controls' own notifications while they are filled change nothing
};

class CEditGeoidModel : public CKARTDBPropertyPage {
 public:
  static constexpr UINT kLayout = 1065;
  static constexpr int kMethods = 1021;
  static constexpr int kModels = 1019;
  static constexpr int kViewModel = 2224;
  static constexpr int kFile = 1023;
  static constexpr int kSeparation = 1024;
  enum Method { kNoGeoid = 0, kGrid = 1, kSeparationOnly = 2, kSiteCalibrated = 3 };

  CEditGeoidModel(CKARTDBPropertySheet* sheet, CKARTDBZoneRecord& wrapper);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int ValidatePage() override;
  void ApplyToRecord() override;

  double separation = 1e308;

 private:
  int Method() const;
  // Lists the models of the method's kind, selecting `wanted` (else "EGM96 (Global)").
  void FillModels(const tKartlibDatabaseRecord* wanted);
  CKARTDBRecord* SelectedModel() const;
  void OnMethodChanged();

  CKARTDBZoneRecord& wrapper_;
  bool loaded_ = false;
};

class CEditProjection : public CKARTDBPropertyPage {
 public:
  static constexpr int kTitle = 1005;
  static constexpr int kSouthAzimuth = 1015;
  static constexpr int kNorthPositive = 1105;
  static constexpr int kSouthPositive = 1106;
  static constexpr int kEastPositive = 1107;
  static constexpr int kWestPositive = 1108;
  static constexpr int kFirstValue = 1200;
  // The settings of some kinds.
  static constexpr int kAzimuthAtCentre = 1020;
  static constexpr int kAzimuthAtEquator = 1077;
  static constexpr int kOriginAtEquator = 1019;
  static constexpr int kOriginAtCentre = 1074;
  static constexpr int kRectify = 1018;
  static constexpr int kJutland = 1002;
  static constexpr int kZeeland = 1003;
  static constexpr int kBornholm = 1004;
  static constexpr int kNorthPole = 1016;
  static constexpr int kSouthPole = 1017;
  static constexpr int kNorthShiftFile = 1086;
  static constexpr int kEastShiftFile = 1088;
  static constexpr int kProjectionGrids = 1036;
  static constexpr int kImportProjectionGrid = 1035;

  CEditProjection(CKARTDBPropertySheet* sheet, CKARTDBZoneRecord& wrapper);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  int ValidatePage() override;
  void ApplyToRecord() override;
  // A value typed, a shift file chosen or an oblique Mercator setting changed marks the page
  // modified; the common controls, the pole and the area do not.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Whether the kind has a page here (every kind with a table entry).
  static bool HasPage(const CKARTDBZoneRecord& wrapper);
  // The page of the wrapper's kind: the grid projection's own, else this one; none without.
  static std::unique_ptr<CEditProjection> Make(CKARTDBPropertySheet* sheet, CKARTDBZoneRecord& wrapper);

  int southAzimuth = 0;
  int southPositive = 0;
  int westPositive = 0;
  std::vector<ZoneField> fields;
  std::vector<double> values;
  // The oblique Mercator's radio groups (0: azimuth at the centre, origin at the equator) and
  // rectify box, Denmark's area (0-2 for Jutland, Zeeland, Bornholm), the polar stereographic's
  // pole (1: south).
  int azimuthAtEquator = 1;
  int originAtCentre = 0;
  int rectify = 0;
  int area = 0;
  int southPole = 0;

 protected:
  CKARTDBZoneRecord& Wrapper() const { return wrapper_; }

 private:
  // The resource directory's "*.pgf" files in both lists, the record's selected; a name not
  // among them is told (258) outside a wizard.
  void ShowShiftFiles();

  CKARTDBZoneRecord& wrapper_;
  tAngleConverter angle_;
  bool loaded_ = false;
};

// The grid values the grid-projection and shift-grid pages set, in the order the user acts,
// written into the zone only when the sheet is accepted.
struct PendingGridValues {
  bool changed = false;
  int32_t set = 0;
  double values[4] = {1e308, 1e308, 1e308, 1e308};
  // Writes them into the zone when a page changed them.
  void ApplyTo(tZoneRecord& zone) const;
};

class CEditShiftGrid;

class CEditZoneSheet : public CKARTDBPropertySheet {
 public:
  static constexpr unsigned kCaption = 142;
  CEditZoneSheet(CKARTDBDoc* document, CKARTDBZoneRecord& wrapper, bool readOnly, bool wizard);
  ~CEditZoneSheet() override;
  // Removes the projection page and adds the one of the kind (none for a kind without one: the
  // sheet is then read-only), before the shift-grid page.
  void SetProjectionPage(CKARTDBZoneRecord& wrapper);
  CEditProjection* ProjectionPage() const { return projection_.get(); }

  PendingGridValues pendingGridValues;

 private:
  std::unique_ptr<CEditZone> zone_;
  std::unique_ptr<CEditGeoidModel> geoid_;
  std::unique_ptr<CEditProjection> projection_;
  std::unique_ptr<CEditShiftGrid> shiftGrid_;
};

// The pending grid values of the page's sheet (none outside a coordinate-system sheet).
PendingGridValues* PendingGridValuesOf(CKARTDBPropertySheet* sheet);
