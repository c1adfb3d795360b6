/*
 * Runs two scan wizards: one measures a grid of cells between four corner points, the other
 * measures columns of cells between a top point and an alignment. The pages hand their data on
 * through two process-wide definitions: the diagram page stores the points, the parameters page
 * stores the spacing and builds the grid, the estimates page counts its cells, and the measuring
 * screen takes the grid over in ResetScan. On the diagram, parameters and estimates pages
 * GetNextPageId is the gate, returning -1 after a refusal and 0 once the data is stored, so later
 * pages build on what earlier ones checked.
 */
#include "app/compute/scan/ScanWizards.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/fieldwork/PointPrompts.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/geometry/alignment/Alignment.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/modes/map/MapCtrl.h"
#include "app/modes/pickers/AlignmentPickers.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/stakeout/StakeoutRoutines.h"
#include "app/ui/controls/ItemTextBox.h"
#include "app/ui/dialogs/NameExchange.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace marvek::compute {
namespace {

enum : unsigned {
  kTextNoElevation = 6360,
  kTextNoPosition3D = 15431,
  kTextStockpileTitle = 15348,
  kTextStockpileDiagram = 15432,
  kTextCornersMissing = 15433,
  kTextNoStockpileGrid = 15434,
  kTextIntervals = 15439,
  kTextStockpileEstimates = 15440,
  kTextSizeGroup = 15441,
  kTextWidth = 15442,
  kTextHeight = 12025,
  kTextPointsGroup = 15443,
  kTextColumns = 15444,
  kTextRows = 5756,
  kTextPoints = 15445,
  kTextTimeEstimate = 7408,
  kTextStart = 12012,
  kTextStockpileComplete = 15457,
  kTextStockpileEnded = 15360,
  kTextKindMeasure = 5628,
  kTextStockpileDescription = 15383,
  kTextProfileTitle = 15362,
  kTextProfileDiagram = 15458,
  kTextNoTopOrAlignment = 15459,
  kTextAlignmentAbove = 15460,
  kTextNoProfileGrid = 15461,
  kTextTolerance = 15462,
  kTextProfileEstimates = 15463,
  kTextProfileGroup = 15464,
  kTextStations = 15465,
  kTextProfilePoints = 15466,
  kTextProfileEnded = 15364,
  kTextKindAccept = 5805,
  kTextProfileDescription = 15495,
  kTextProfileComplete = 33,
  kTextFirstPointName = 5595,
  kTextSurveyLine = 7014,
  kTextTooManyCells = 41500,
};
constexpr UINT kCornerTitles[4] = {15435, 15437, 15436, 15438};  // areas 1074, 1076, 1075, 1077
constexpr UINT kStockpileBitmap = 41501, kStockpileDone = 20745, kStockpilePressed = 20730;
constexpr UINT kProfileBitmap = 14488, kProfileDone = 14490, kProfilePressed = 14489;
// A COLORREF keeps red in its lowest byte, so this is red and not blue.
constexpr COLORREF kRed = 0x0000FF;

CString Formatted(unsigned id, int value) {
  CString text;
  text.Format(LoadResString(id).GetString(), value);
  return text;
}

// The grid would have more cells than the scan can measure: told with the count.
bool TooManyCells(long long cells) {
  // The limit itself is still allowed; only a count above it is refused.
  if (cells <= kMaxScanCells) return false;
  CString text;
  // The count is passed as formatted text because it is a 64-bit number, so the message's
  // placeholder has to take a string.
  text.Format(LoadResString(kTextTooManyCells).GetString(), FormatNumber(static_cast<double>(cells), 0).GetString());
  ShowMessage(text.GetString());
  return true;
}

// The spacing, the scanning range and the estimated time of a scan's report entry.
void FillScanSpacing(marvek::sitedata::ScanEstimate& estimate, double along, double up, long long seconds) {
  estimate.distance15355 = along;
  estimate.height15356 = up;
  estimate.distance15357 = gSite.Scanning.MinDistance;
  estimate.distance15358 = gSite.Scanning.MaxDistance;
  estimate.seconds = seconds;
}

// Gives the point's two coordinates within the plane, for drawing on the profile map. The third is
// left null, and a point that cannot be projected comes back with all three null.
CLocation PlanePoint(const CFSVProfilePlane& plane, const CLocation& world) {
  CLocation inPlane(kNullValue, kNullValue, kNullValue);
  if (!plane.WorldToPlane(world, inPlane)) return CLocation(kNullValue, kNullValue, kNullValue);
  return CLocation(inPlane.x, inPlane.y, kNullValue);
}

}  // namespace

// ---- pickers ----

FSPickMeasurePointForScanDlg::FSPickMeasurePointForScanDlg(UINT titleId, CWnd* parent)
    : FSPickMeasurePointDlg(parent), m_titleId(titleId) {}

BOOL FSPickMeasurePointForScanDlg::OnInitDialog() {
  const BOOL result = FSPickMeasurePointDlg::OnInitDialog();
  // Set after the base class has initialised the dialog, so that this title replaces the one the
  // base may have given.
  m_bar.SetTitleText(LoadResString(m_titleId));
  return result;
}

void FSPickMeasurePointForScanDlg::ShowPickedPoint() {
  FSPickMeasurePointDlg::ShowPickedPoint();
  // A point with all three coordinates closes the picker at once. One without an elevation leaves
  // it open, so the user can pick another.
  if (HasPickedPoint() && m_picked.IsValid3D()) EndDialog(IDOK);
}

// Writes `out` only when all three coordinates are valid; after a refusal the caller's value is
// unchanged.
bool FSPickMeasurePointForScanDlg::AcceptPosition(double x, double y, double z, CLocation& out) {
  if (!IsValidValue(x) || !IsValidValue(y) || !IsValidValue(z)) {
    ShowMessageById(kTextNoPosition3D);
    return false;
  }
  out = CLocation(x, y, z);
  return true;
}

CFSMeasureLineForProfileScanDlg::CFSMeasureLineForProfileScanDlg(CWnd* parent) : CFSMeasureObjectDlg(parent) {
  m_startAction = 1;
  m_startSurveyLine = true;
}

BOOL CFSMeasureLineForProfileScanDlg::OnInitDialog() {
  const BOOL result = CFSMeasureObjectDlg::OnInitDialog();
  TitleBar().RemoveMapButton();
  TitleBar().SetTitleText(LoadResString(kTextSurveyLine));
  return result;
}

void CFSMeasureLineForProfileScanDlg::OnLinePointStored(CPolyRecord& line, CPointRecord& point,
                                                        const MEASURED_POSITION& measured) {
  CFSMeasureObjectDlg::OnLinePointStored(line, point, measured);
  // Noted with each stored point, so the name is that of the line measured last. If no point is
  // stored, no name is noted here, and the measure step of the alignment picker goes by that to
  // tell whether a line came of it.
  m_lineName = line.GetName();
}

ScanPickers DefaultScanPickers() {
  ScanPickers pickers;
  pickers.pickPoint = [](CWnd* parent, UINT titleId, NamedLocation& point) {
    FSPickMeasurePointForScanDlg picker(titleId, parent);
    if (picker.DoModal() != IDOK) return false;
    point.location = picker.GetPickedPosition();
    // Name and code are emptied first because a picked position need not belong to a point record;
    // without one only the location is filled in.
    point.name.Empty();
    point.code.Empty();
    if (CPointRecord* record = picker.GetPickedRecord()) {
      point.name = record->GetPointName();
      point.code = record->GetName();
    }
    return true;
  };
  pickers.pickAlignment = [](CWnd* parent, ZtRefPtr<CPolyAlignment>& alignment) {
    auto measure = [](CWnd* owner, CString& lineName) {
      CFSMeasureLineForProfileScanDlg dialog(owner);
      // The dialog's result is not looked at: whether a line was measured is decided by its name,
      // so a line counts even if the dialog was left by cancelling.
      dialog.DoModal();
      lineName = dialog.MeasuredLineName();
      return !lineName.IsEmpty();
    };
    CFSSelectAlignmentForProfileScanDlg picker(measure, parent);
    // The picker opens with the alignment chosen before. A cancel returns false ahead of the
    // assignment below, so the caller keeps that one.
    picker.SetAlignment(alignment.Get());
    if (picker.DoModal() != IDOK || !picker.GetAlignment()) return false;
    alignment = ZtRefPtr<CPolyAlignment>(picker.GetAlignment());
    return true;
  };
  return pickers;
}

// ---- definitions ----

StockpileScanDefinition& GetStockpileScan() {
  // Built once, on first use, and then shared by the wizard's pages. The grid is never null,
  // neither here nor after a reset, which is why the pages use it without a test.
  static StockpileScanDefinition definition = [] {
    StockpileScanDefinition made;
    for (auto& corner : made.corners) corner.Clear();
    made.grid = ZtRefPtr<CGrowableMapGridTable>(new CGrowableMapGridTable());
    return made;
  }();
  return definition;
}

void ResetStockpileScan() {
  StockpileScanDefinition& scan = GetStockpileScan();
  for (auto& corner : scan.corners) corner.Clear();
  scan.firstName.Empty();
  scan.code.Empty();
  scan.hInterval = scan.vInterval = kNullValue;
  // A new table replaces the old one instead of being emptied. The measuring screen read the
  // pointer in its constructor, so it has to fetch it again, which its ResetScan does.
  scan.grid = ZtRefPtr<CGrowableMapGridTable>(new CGrowableMapGridTable());
}

ProfileScanDefinition& GetProfileScan() {
  static ProfileScanDefinition definition = [] {
    ProfileScanDefinition made;
    made.topPoint.Clear();
    made.grid = ZtRefPtr<CBaselineMapGridTable>(new CBaselineMapGridTable());
    return made;
  }();
  return definition;
}

void ResetProfileScan() {
  ProfileScanDefinition& scan = GetProfileScan();
  scan.topPoint.Clear();
  // The alignment is null from here until the diagram page stores one, so code reading the
  // definition has to test it first, as the parameters and estimates pages do.
  scan.alignment = ZtRefPtr<CPolyAlignment>();
  scan.lineName.Empty();
  scan.stationInterval = scan.vInterval = scan.stationTolerance = kNullValue;
  scan.grid = ZtRefPtr<CBaselineMapGridTable>(new CBaselineMapGridTable());
}

// ---- diagram pages ----

CFSScanDiagramDlg::CFSScanDiagramDlg(UINT titleId, UINT textId, UINT bitmapId, UINT pressedId, UINT selectedId)
    : CFSDialog(kTemplateId),
      m_titleId(titleId),
      m_textId(textId),
      m_bitmapId(bitmapId),
      m_pressedId(pressedId),
      m_selectedId(selectedId) {}

BOOL CFSScanDiagramDlg::OnInitDialog() {
  const BOOL result = CFSDialog::OnInitDialog();
  SetTitle(LoadResString(m_titleId).GetString());
  SetDlgItemText(kTextId, LoadResString(m_textId));
  m_diagram.SetBitmap(m_bitmapId);
  m_diagram.SetPressedBitmap(m_pressedId);
  m_diagram.SetSelectedBitmap(m_selectedId);
  // The areas belong to the derived page, so they are added here and not in the constructor, where
  // a derived override could not be reached yet. Without the diagram control there is nothing to
  // add them to.
  if (m_diagram.SubclassDlgItem(kDiagramId, this)) AddAreas();
  return result;
}

// Picks into a local copy and hands it over only when it has an elevation. A cancelled or refused
// pick therefore leaves the earlier point and its mark on the diagram as they were.
bool CFSScanDiagramDlg::PickPoint(const ScanPickers& pickers, UINT titleId, UINT area, NamedLocation& point) {
  NamedLocation picked;
  picked.Clear();
  if (!pickers.pickPoint || !pickers.pickPoint(this, titleId, picked)) return false;
  if (!picked.location.IsValid3D()) {
    ShowMessageById(kTextNoElevation);
    return false;
  }
  point = picked;
  m_diagram.SelectRegion(area);
  // The window is tested because a point may be picked while the diagram control is not attached;
  // the pick still counts and only the redraw is left out.
  if (m_diagram.GetSafeHwnd()) m_diagram.Invalidate();
  return true;
}

CFSStockpileScanDiagramDlg::CFSStockpileScanDiagramDlg(CFSStockpileScanWizard& wizard)
    : CFSScanDiagramDlg(kTextStockpileTitle, kTextStockpileDiagram, kStockpileBitmap, kStockpilePressed,
                        kStockpileDone),
      m_wizard(wizard) {
  for (auto& corner : m_corners) corner.Clear();
}

void CFSStockpileScanDiagramDlg::AddAreas() {
  // Each rectangle is 18 wide and 16 high in left, top, right, bottom order. The number after it
  // is the command that OnCommand looks up in kAreas.
  m_diagram.AddRegion(RECT{71, 9, 89, 25}, 1074);
  m_diagram.AddRegion(RECT{8, 57, 26, 73}, 1075);
  m_diagram.AddRegion(RECT{45, 78, 63, 94}, 1076);
  m_diagram.AddRegion(RECT{114, 67, 132, 83}, 1077);
}

BOOL CFSStockpileScanDiagramDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT command = LOWORD(wParam);
  for (int i = 0; i < 4; ++i) {
    if (command != kAreas[i]) continue;
    // One index serves kAreas, kCornerTitles and m_corners, so the three must keep the same order:
    // area 1075 is index 2, which gives title 15436 and corner 2. TRUE is returned after a
    // cancelled pick too, since the command has been dealt with.
    PickPoint(m_wizard.Pickers(), kCornerTitles[i], command, m_corners[i]);
    return TRUE;
  }
  return CFSScanDiagramDlg::OnCommand(wParam, lParam);
}

int CFSStockpileScanDiagramDlg::GetNextPageId() {
  for (const auto& corner : m_corners) {
    if (!corner.location.IsValid()) {
      ShowMessageById(kTextCornersMissing);
      return -1;
    }
  }
  StockpileScanDefinition& scan = GetStockpileScan();
  // The corners are stored before the grid is tried, so they stay in the definition even if the
  // grid is refused; the next attempt overwrites them. The parameters page reads them from there
  // and not from this page.
  for (int i = 0; i < 4; ++i) scan.corners[i] = m_corners[i];
  MapGridCorners corners;
  corners.Set(scan.corners[0], scan.corners[1], scan.corners[2], scan.corners[3]);
  // Only asks whether a grid is possible from the instrument's position; the table is built on the
  // parameters page, once the intervals are known.
  if (!scan.grid->CanBuild(corners, ScanInstrumentInUse().InstrumentPosition())) {
    ShowMessageById(kTextNoStockpileGrid);
    return -1;
  }
  return 0;
}

// ---- stockpile parameters and estimates ----

CFSStockpileScanParamsDlg::CFSStockpileScanParamsDlg() : CFSDialog(kTemplateId) {}

void CFSStockpileScanParamsDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  // DoDataExchange runs on each transfer, in both directions, while a control may be subclassed
  // only once; the handle tells whether that has been done. It comes before the exchanges that use
  // these controls.
  if (!m_nameEdit.GetSafeHwnd()) m_nameEdit.SubclassDlgItem(1000, this);
  if (!m_codeCombo.GetSafeHwnd()) m_codeCombo.SubclassDlgItem(1004, this);
  DDX_NewPointName(dx, m_name);
  DDX_PointCode(dx, m_code);
  DDX_NonNegativeHorizDistance(dx, kHIntervalEdit, m_hInterval);
  DDX_NonNegativeVertDistance(dx, kVIntervalEdit, m_vInterval);
}

bool CFSStockpileScanParamsDlg::LoadData(bool forward) {
  m_hInterval = gSite.Scanning.HInterval;
  m_vInterval = gSite.Scanning.VInterval;
  // The name now in the field is the starting point for the next free one, so coming back to this
  // page continues from what the user typed. The base call is last, when the members hold their
  // new values.
  if (GetSafeHwnd()) GetDlgItemText(1000, m_name);
  if (CFSDocument* document = GetDocument()) m_name = document->NextPointName(m_name);
  m_code = GetLastPointCode();
  return CFSDialog::LoadData(forward);
}

int CFSStockpileScanParamsDlg::GetNextPageId() {
  if (!UpdateData(TRUE)) return -1;
  // Zero gets through the non-negative fields and is refused here, since cells need a size.
  // Written as a negated comparison, the test refuses NaN as well.
  if (!(m_hInterval > 0) || !(m_vInterval > 0)) {
    ShowMessageById(kTextIntervals);
    return -1;
  }
  StockpileScanDefinition& scan = GetStockpileScan();
  MapGridCorners corners;
  corners.Set(scan.corners[0], scan.corners[1], scan.corners[2], scan.corners[3]);
  const CLocation position = ScanInstrumentInUse().InstrumentPosition();
  Extents2D box;
  // The cells are counted from the box alone, before Build runs, so a spacing that is too fine is
  // refused without a huge table being made first.
  if (CMapGridTable::CornerBox(corners, position, m_hInterval, m_vInterval, box) &&
      TooManyCells(CountScanCells(box.right - box.left, box.top - box.bottom, m_hInterval, m_vInterval)))
    return -1;
  // Settings, last code and definition are written only after the last check, so a refused page
  // changes none of them.
  SetSetting(gSite.Scanning.HInterval, m_hInterval);
  SetSetting(gSite.Scanning.VInterval, m_vInterval);
  SetLastPointCode(m_code);
  scan.firstName = m_name;
  scan.code = m_code;
  scan.hInterval = m_hInterval;
  scan.vInterval = m_vInterval;
  // Built last, with the same corners, position and intervals that were counted above. The
  // estimates page and the measuring screen both work on this table.
  scan.grid->Build(corners, position, m_hInterval, m_vInterval);
  return 0;
}

CFSStockpileScanEstimatesDlg::CFSStockpileScanEstimatesDlg() { m_caption = LoadResString(kTextStockpileEstimates); }

bool CFSStockpileScanEstimatesDlg::LoadData(bool forward) {
  if (!CFSReportTextDlg::LoadData(forward)) return false;
  // The key is renamed because leaving this page starts the measuring.
  if (CKeyBar* keys = GetKeyBar(); keys && keys->m_pOkKey) keys->m_pOkKey->SetTextById(kTextStart, TRUE);
  CMapGridTable& grid = *GetStockpileScan().grid;
  const Extents2D box = grid.GetBuilder().extents;
  const int columns = grid.GetColumnCount(), rows = grid.GetRowCount();
  // Widened before the multiplication: 50,000 columns by 50,000 rows are 2,500,000,000 points,
  // more than a 32-bit int can hold.
  const long long points = static_cast<long long>(columns) * rows;
  ScanInstrument& instrument = ScanInstrumentInUse();
  m_seconds = EstimateScanSeconds(points, instrument.IsConnected() && instrument.IsNewerPlatform());
  CItemTextBox& box2 = Box();
  box2.Clear();
  const int size = box2.AddGroup(LoadResString(kTextSizeGroup), CString());
  // An empty box shows as zero length. The absolute value is taken because the box's sides may run
  // in either direction.
  box2.AddItem(size, LoadResString(kTextWidth), FormatLength(box.IsEmpty() ? 0.0 : std::fabs(box.right - box.left), true));
  box2.AddItem(size, LoadResString(kTextHeight), FormatLength(box.IsEmpty() ? 0.0 : std::fabs(box.top - box.bottom), true));
  const int counts = box2.AddGroup(LoadResString(kTextPointsGroup), CString());
  box2.AddItem(counts, LoadResString(kTextColumns), FormatNumber(columns, 0));
  box2.AddItem(counts, LoadResString(kTextRows), FormatNumber(rows, 0));
  box2.AddItem(counts, LoadResString(kTextPoints), FormatNumber(static_cast<double>(points), 0));
  box2.AddItem(counts, LoadResString(kTextTimeEstimate), FormatDuration(m_seconds));
  RefreshReport();
  return true;
}

int CFSStockpileScanEstimatesDlg::GetNextPageId() {
  // Asked before anything is reported, so a start that is refused leaves no estimate in the
  // report. The check shows its own message.
  if (!CheckTsReadyForScan()) return -1;
  const StockpileScanDefinition& scan = GetStockpileScan();
  marvek::sitedata::ScanEstimate estimate;
  for (const auto& corner : scan.corners) estimate.points.emplace_back(corner.name, corner.location);
  estimate.text1 = scan.firstName;
  estimate.text2 = scan.code;
  FillScanSpacing(estimate, scan.hInterval, scan.vInterval, m_seconds);
  ReportStockpileScanEstimate(estimate);
  return 0;
}

// ---- the stockpile measuring screen ----

CFSStockpileScanMapDlg::CFSStockpileScanMapDlg() { m_grid = GetStockpileScan().grid; }

CMapGridTable& CFSStockpileScanMapDlg::GetScanGrid() { return *m_grid; }

MapGridCorners CFSStockpileScanMapDlg::GetScanCorners() { return m_grid->GetCorners(); }

void CFSStockpileScanMapDlg::ResetScan() {
  // Fetched again because the definition may have been given a new table since the constructor
  // ran. It is set before the base class resets, so GetScanGrid already answers with the new table
  // if the base asks for it.
  m_grid = GetStockpileScan().grid;
  ClearPointHandles();
  CFSSurfaceScanMapDlg::ResetScan();
  m_currentCell = 0;
  m_grid->SetCurrentCell(0);
  m_pointName = GetStockpileScan().firstName;
  m_code = GetStockpileScan().code;
}

// Beyond the base class's own conditions, the shot must fall within the grid's box widened by one
// cell on each side. With a box from 0 to 10 and cells 0.5 wide, positions from -0.5 to 10.5 are
// accepted. A shot that cannot be projected on the plane is refused.
bool CFSStockpileScanMapDlg::AcceptShot(const ScanShot& shot) {
  if (!CFSSurfaceScanMapDlg::AcceptShot(shot)) return false;
  ZtRefPtr<CFSVProfilePlane> plane = m_grid->GetPlane();
  CLocation inPlane;
  if (!plane || !plane->WorldToPlane(shot.position, inPlane)) return false;
  const CMapGridTableBuilder builder = m_grid->GetBuilder();
  const double along = std::fabs(builder.cellSizeX), up = std::fabs(builder.cellSizeY);
  const Extents2D& box = builder.extents;
  // The box may have its sides in either order, so they are sorted before comparing; otherwise a
  // reversed box would refuse good shots.
  const double left = std::min(box.left, box.right), right = std::max(box.left, box.right);
  const double bottom = std::min(box.bottom, box.top), top = std::max(box.bottom, box.top);
  return inPlane.x >= left - along && inPlane.x <= right + along && inPlane.y >= bottom - up &&
         inPlane.y <= top + up;
}

CPointRecord* CFSStockpileScanMapDlg::StoreScanPoint(const ScanShot& shot) {
  return AddSurfacePoint(shot, m_pointName, m_code);
}

void CFSStockpileScanMapDlg::ShowScanComplete() {
  ShowMessage(Formatted(kTextStockpileComplete, MeasuredPointCount()).GetString());
}

void CFSStockpileScanMapDlg::ClearProfileMapObjects() {
  CFSSurfaceScanMapDlg::ClearProfileMapObjects();
  ZtRefPtr<CFSVProfilePlane> plane = m_grid->GetPlane();
  if (!plane || !plane->IsDefined()) return;
  // The corners in the order of areas 1075, 1074, 1077, 1076.
  const StockpileScanDefinition& scan = GetStockpileScan();
  // Static because the map is given the address of the list, which has to outlive this call. It is
  // therefore shared by all screens of this class and emptied before each filling.
  static CMapObjectList objects;
  objects.RemoveAll();
  for (int index : {2, 0, 3, 1}) CreateMapSizedPointObj(PlanePoint(*plane, scan.corners[index].location), objects, 3, kRed, false, true);
  SetProfileMapObjects(&objects);
}

void CFSStockpileScanMapDlg::RecordScan() {
  RecordScanPoints(*this, kTextKindMeasure, kTextStockpileDescription);
  ReportStockpileScanEnded(static_cast<unsigned>(MeasuredPointCount()));
}


// The diagram page gets a reference to a wizard still under construction. Its constructor only
// keeps the reference, and the pickers are asked for later, when an area is pressed.
CFSStockpileScanWizard::CFSStockpileScanWizard(ScanPickers pickers)
    : m_pickers(std::move(pickers)), m_diagram(*this) {}

INT_PTR CFSStockpileScanWizard::DoModal() {
  m_settings.SetTimeoutFloor(ScanTimeoutFloor());
  // The pages are members of the wizard, so they are added on the first run only; a second DoModal
  // would otherwise list them twice. Their order is fixed by the data: the estimates and the map
  // need the grid that the parameters page builds.
  if (GetPageCount() == 0) {
    AddPage(&m_diagram);
    AddPage(&m_settings);
    AddPage(&m_params);
    AddPage(&m_estimates);
    AddPage(&m_map);
  }
  return CFSWizard::DoModal();
}

// ---- profile diagram ----

CFSProfileScanDiagramDlg::CFSProfileScanDiagramDlg(CFSProfileScanWizard& wizard)
    : CFSScanDiagramDlg(kTextProfileTitle, kTextProfileDiagram, kProfileBitmap, kProfilePressed, kProfileDone),
      m_wizard(wizard) {
  m_topPoint.Clear();
}

void CFSProfileScanDiagramDlg::AddAreas() {
  m_diagram.AddRegion(RECT{59, 9, 75, 26}, kTopArea);
  m_diagram.AddRegion(RECT{59, 78, 75, 95}, kAlignmentArea);
}

BOOL CFSProfileScanDiagramDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kTopArea: PickPoint(m_wizard.Pickers(), 15435, kTopArea, m_topPoint); return TRUE;
    case kAlignmentArea: {
      // The picker works on a copy that starts as the current choice. Only a successful pick
      // replaces m_alignment and marks the area.
      ZtRefPtr<CPolyAlignment> alignment = m_alignment;
      if (m_wizard.Pickers().pickAlignment && m_wizard.Pickers().pickAlignment(this, alignment) && alignment) {
        m_alignment = alignment;
        m_diagram.SelectRegion(kAlignmentArea);
        if (m_diagram.GetSafeHwnd()) m_diagram.Invalidate();
      }
      return TRUE;
    }
    default: return CFSScanDiagramDlg::OnCommand(wParam, lParam);
  }
}

int CFSProfileScanDiagramDlg::GetNextPageId() {
  if (!m_topPoint.location.IsValid() || !m_alignment) {
    ShowMessageById(kTextNoTopOrAlignment);
    return -1;
  }
  CLocation start, end;
  m_alignment->GetStartPoint(start);
  m_alignment->GetEndPoint(end);
  const double top = m_topPoint.location.z;
  // Neither end of the alignment may lie above the top point. With the top at 105, ends at 100 and
  // 106 are refused, while an end at exactly 105 passes. An end without an elevation is not
  // compared.
  if ((IsValidValue(start.z) && start.z > top) || (IsValidValue(end.z) && end.z > top)) {
    ShowMessageById(kTextAlignmentAbove);
    return -1;
  }
  ProfileScanDefinition& scan = GetProfileScan();
  scan.topPoint = m_topPoint;
  scan.alignment = m_alignment;
  // Get and the new pointer turn the CPolyAlignment into the CAlignment pointer that the grid
  // takes. As with the stockpile, point and alignment are already stored when the grid is refused.
  if (!scan.grid->CanBuildAlongAlignment(ZtRefPtr<CAlignment>(m_alignment.Get()), m_topPoint,
                                         ScanInstrumentInUse().InstrumentPosition())) {
    ShowMessageById(kTextNoProfileGrid);
    return -1;
  }
  return 0;
}

// ---- profile parameters and estimates ----

CFSProfileScanParamsDlg::CFSProfileScanParamsDlg() : CFSDialog(kTemplateId) {}

void CFSProfileScanParamsDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  if (!m_lineCombo.GetSafeHwnd()) m_lineCombo.SubclassDlgItem(kLineNameCombo, this);
  DDX_TrimmedText(dx, kLineNameCombo, m_lineName);
  DDX_NonNegativeHorizDistance(dx, kStationIntervalEdit, m_stationInterval);
  DDX_NonNegativeVertDistance(dx, kVIntervalEdit, m_vInterval);
  DDX_NonNegativeHorizDistance(dx, kToleranceEdit, m_tolerance);
}

bool CFSProfileScanParamsDlg::LoadData(bool forward) {
  m_stationInterval = gSite.Scanning.StationInterval;
  m_vInterval = gSite.Scanning.VInterval;
  m_tolerance = gSite.Scanning.StationTolerance;
  // The text in the combo box seeds the name, trimmed so that surrounding blanks do not make it
  // look like a different one. UniqueLineName then turns it into a name that is still free.
  if (GetSafeHwnd()) {
    GetDlgItemText(kLineNameCombo, m_lineName);
    m_lineName.Trim();
  }
  if (CFSDocument* document = GetDocument()) m_lineName = document->UniqueLineName(m_lineName);
  return CFSDialog::LoadData(forward);
}

int CFSProfileScanParamsDlg::GetNextPageId() {
  if (!UpdateData(TRUE)) return -1;
  if (!(m_stationInterval > 0) || !(m_vInterval > 0)) {
    ShowMessageById(kTextIntervals);
    return -1;
  }
  // A tolerance of zero would reject each shot, since MeasureCell wants the station difference to
  // be strictly smaller than it.
  if (!(m_tolerance > 0)) {
    ShowMessageById(kTextTolerance);
    return -1;
  }
  ProfileScanDefinition& scan = GetProfileScan();
  if (scan.alignment) {
    CLocation start, end;
    scan.alignment->GetStartPoint(start);
    scan.alignment->GetEndPoint(end);
    const double length = std::fabs(scan.alignment->GetEndStation() - scan.alignment->GetStartStation());
    // An end without an elevation counts as level with the top and so adds no height. With the top
    // at 110, the start at 100 and a null end, the lowest is 100 and the height to count is 10. If
    // both ends are null, the height is 0.
    double lowest = std::min(IsValidValue(start.z) ? start.z : scan.topPoint.location.z,
                             IsValidValue(end.z) ? end.z : scan.topPoint.location.z);
    const double height = IsValidValue(scan.topPoint.location.z) ? scan.topPoint.location.z - lowest : 0.0;
    if (TooManyCells(CountScanCells(length, height, m_stationInterval, m_vInterval))) return -1;
  }
  SetSetting(gSite.Scanning.StationInterval, m_stationInterval);
  SetSetting(gSite.Scanning.VInterval, m_vInterval);
  SetSetting(gSite.Scanning.StationTolerance, m_tolerance);
  // The definition keeps the spacing and tolerance for the measuring screen too: AcceptShot reads
  // the vertical interval and MeasureCell the tolerance from it while the scan runs.
  scan.lineName = m_lineName;
  scan.stationInterval = m_stationInterval;
  scan.vInterval = m_vInterval;
  scan.stationTolerance = m_tolerance;
  scan.grid->BuildAlongAlignment(ZtRefPtr<CAlignment>(scan.alignment.Get()), scan.topPoint,
                                 ScanInstrumentInUse().InstrumentPosition(), m_stationInterval, m_vInterval);
  return 0;
}

CFSProfileScanEstimatesDlg::CFSProfileScanEstimatesDlg() { m_caption = LoadResString(kTextProfileEstimates); }

bool CFSProfileScanEstimatesDlg::LoadData(bool forward) {
  if (!CFSReportTextDlg::LoadData(forward)) return false;
  if (CKeyBar* keys = GetKeyBar(); keys && keys->m_pOkKey) keys->m_pOkKey->SetTextById(kTextStart, TRUE);
  CMapGridTable& grid = *GetProfileScan().grid;
  const int columns = grid.GetColumnCount();
  // Closed cells are left out of the number of points: 20 columns by 10 rows with 30 closed cells
  // give 170.
  const long long points =
      static_cast<long long>(columns) * grid.GetRowCount() - static_cast<long long>(grid.GetClosedCount());
  ScanInstrument& instrument = ScanInstrumentInUse();
  m_seconds = EstimateScanSeconds(points, instrument.IsConnected() && instrument.IsNewerPlatform());
  CItemTextBox& box = Box();
  box.Clear();
  const int group = box.AddGroup(LoadResString(kTextProfileGroup), CString());
  box.AddItem(group, LoadResString(kTextStations), FormatNumber(columns, 0));
  box.AddItem(group, LoadResString(kTextProfilePoints), FormatNumber(static_cast<double>(points), 0));
  box.AddItem(group, LoadResString(kTextTimeEstimate), FormatDuration(m_seconds));
  RefreshReport();
  return true;
}

int CFSProfileScanEstimatesDlg::GetNextPageId() {
  if (!CheckTsReadyForScan()) return -1;
  const ProfileScanDefinition& scan = GetProfileScan();
  marvek::sitedata::ScanEstimate estimate;
  estimate.points.emplace_back(scan.topPoint.name, scan.topPoint.location);
  // Declared outside the block because the estimate keeps only a raw pointer to the line, which
  // must stay valid until the report has been written below.
  std::unique_ptr<marvek::stakeout::StakeReportLine> reportLine;
  if (scan.alignment) {
    reportLine = std::make_unique<marvek::stakeout::StakeReportLine>(*scan.alignment);
    estimate.alignment = reportLine.get();
    estimate.startStation = scan.alignment->GetStartStation();
    estimate.endStation = scan.alignment->GetEndStation();
  }
  estimate.text1 = scan.lineName;
  FillScanSpacing(estimate, scan.stationInterval, scan.vInterval, m_seconds);
  ReportProfileScanEstimate(estimate);
  return 0;
}

// ---- the profile measuring screen ----

CFSProfileScanMapDlg::CFSProfileScanMapDlg() { m_grid = GetProfileScan().grid; }

CMapGridTable& CFSProfileScanMapDlg::GetScanGrid() { return *m_grid; }

// How close two hits must be to count as the same station: a twentieth of the tolerance, but at
// least 0.01. A tolerance of 0.5 gives 0.025; one of 0.1 would give 0.005 and is raised to 0.01.
double CFSProfileScanMapDlg::RepeatThreshold(double tolerance) { return std::max(tolerance / 20.0, 0.01); }

void CFSProfileScanMapDlg::ResetScan() {
  m_grid = GetProfileScan().grid;
  ClearPointHandles();
  CFSSurfaceScanMapDlg::ResetScan();
  m_lastRebuiltColumn = -1;
  // The search from -1 finds the first cell to measure, which need not be cell 0. If there is none
  // the result is negative, and the grid's current cell is then left alone.
  const int first = m_grid->FindNextCell(-1);
  m_currentCell = first;
  if (first >= 0) m_grid->SetCurrentCell(first);
  m_lineNames.clear();
  if (!m_document) return;
  m_pointName = m_document->NextPointName(LoadResString(kTextFirstPointName));
  // The columns' lines are not in the document yet, so it cannot know the names already promised
  // to earlier columns. This set remembers them and keeps two columns from getting the same name.
  std::set<CString> taken;
  CString name = m_document->UniqueLineName(GetProfileScan().lineName);
  for (int column = 0; column < m_grid->GetColumnCount(); ++column) {
    if (column > 0) {
      // The next name that neither a line of the site nor an earlier column has.
      do name = NextLineName(*m_document, name);
      while (taken.count(name) != 0);
    }
    taken.insert(name);
    m_lineNames[column] = name;
  }
}

void CFSProfileScanMapDlg::MeasureMarkedCells() {
  CFSSurfaceScanMapDlg::MeasureMarkedCells();
  m_lastRebuiltColumn = -1;
}

bool CFSProfileScanMapDlg::AcceptShot(const ScanShot& shot) {
  if (!CFSSurfaceScanMapDlg::AcceptShot(shot)) return false;
  const CMapGridTableBuilder builder = m_grid->GetBuilder();
  ZtRefPtr<CFSVProfilePlane> plane = m_grid->GetPlane();
  CLocation inPlane;
  if (!plane || !plane->WorldToPlane(shot.position, inPlane)) return false;
  const double top = std::max(builder.extents.top, builder.extents.bottom);
  // Only height is limited here, to one vertical interval above the top: with the top at 12 and an
  // interval of 0.5, a shot at 12.5 is still accepted. How far a shot lies along the alignment is
  // judged in MeasureCell.
  return inPlane.y <= top + std::fabs(GetProfileScan().vInterval);
}

// Aims at the cell and, if the shot hits at another station, aims again at the depth just found,
// up to kMaxTries times. False means that there was no target or no shot could be taken; true with
// shot.valid false means that the cell gave no usable point. For station 50 and tolerance 0.1, a
// hit at 50.4 moves the target, and a second at 50.05 is accepted.
bool CFSProfileScanMapDlg::MeasureCell(int cell, ScanShot& shot) {
  CLocation target;
  if (!m_grid->GetCellWorldPoint(cell, target)) return false;
  ZtRefPtr<CPolyAlignment> alignment = GetProfileScan().alignment;
  double targetStation = kNullValue, offset = kNullValue;
  if (!alignment || !alignment->StationOffsetOfPoint(target, targetStation, offset, true)) return false;
  const double tolerance = GetProfileScan().stationTolerance;
  const double repeat = RepeatThreshold(tolerance);
  std::vector<double> stations;
  bool measured = false;
  // m_running is tested here and again after the shot, because the scan can be stopped while a
  // shot is being taken.
  for (int attempt = 0; attempt < kMaxTries && !measured && m_running; ++attempt) {
    if (!TakeCellShot(target, shot)) return false;
    if (!m_running || !shot.valid || !IsWithinScanRange(shot.slopeDistance)) break;
    double station = kNullValue;
    if (!alignment->StationOffsetOfPoint(shot.position, station, offset, true)) break;
    if (std::fabs(station - targetStation) < tolerance) {
      measured = true;
      break;
    }
    // A hit at nearly the same station as an earlier one shows that aiming again brings nothing
    // new. With a tolerance of 0.1 the limit is 0.01, so 50.405 after 50.4 ends the attempts.
    if (std::any_of(stations.begin(), stations.end(),
                    [&](double had) { return std::fabs(had - station) < repeat; }))
      break;
    stations.push_back(station);
    CLocation moved;
    // The target stays in the same cell but moves to the depth of the surface just hit, which
    // should bring the next hit closer to the wanted station.
    if (!m_grid->GetCellWorldPointAtDepth(cell, shot.position, moved)) break;
    target = moved;
  }
  // The last shot may have a good distance and still be at the wrong station, so it is marked
  // invalid to keep the caller from storing it.
  if (!measured) shot.valid = false;
  return true;
}

CPointRecord* CFSProfileScanMapDlg::StoreScanPoint(const ScanShot& shot) {
  return AddSurfacePoint(shot, m_pointName, CString());
}

// In column strips the cells are numbered down one column after another, otherwise row by row.
// With 4 rows and 5 columns, cell 7 is in column 1 in strips (7 / 4) and in column 2 by rows (7 %
// 5). The lower bound of 1 avoids a division by zero on an empty grid, and a negative cell gives
// -1.
int CFSProfileScanMapDlg::ColumnOf(int cell) {
  if (cell < 0) return -1;
  if (m_grid->IsColumnStrips()) return cell / std::max(m_grid->GetRowCount(), 1);
  return cell % std::max(m_grid->GetColumnCount(), 1);
}

const CString& CFSProfileScanMapDlg::ColumnLineName(int column) const {
  // Static so that the returned reference stays valid when the column has no name.
  static const CString kNone;
  const auto found = m_lineNames.find(column);
  return found == m_lineNames.end() ? kNone : found->second;
}

void CFSProfileScanMapDlg::RecordCellResult(int cell, int next, CPointRecord* point, const ScanShot& shot) {
  CFSSurfaceScanMapDlg::RecordCellResult(cell, next, point, shot);
  // The line is built when the scan leaves the column or has no next cell. The base class goes
  // first, so that the point just measured is recorded before the column's points are gathered.
  if (next < 0 || ColumnOf(next) != ColumnOf(cell)) RebuildColumnLine(ColumnOf(cell));
}

void CFSProfileScanMapDlg::EndScanRun(int cell) {
  CFSSurfaceScanMapDlg::EndScanRun(cell);
  // A run that ends in the middle of a column still gets a line from the points it has. Building a
  // column twice does no harm, because the old line of that name is replaced.
  if (cell != -1) RebuildColumnLine(ColumnOf(cell));
}

void CFSProfileScanMapDlg::RebuildColumnLine(int column) {
  if (!m_document || column < 0) return;
  std::vector<int> cells;
  // The order in which the cells come back becomes the order of the line's vertices. Cells without
  // a stored point are skipped below.
  m_grid->GetMeasuredCellsOfColumn(column, cells);
  if (cells.empty()) return;
  const CString& name = ColumnLineName(column);
  if (name.IsEmpty()) return;
  std::vector<CPointRecord*> points;
  for (int c : cells)
    if (CPointRecord* point = GetCellPoint(c)) points.push_back(point);
  RebuildScanLine(*m_document, name, points);
  m_lastRebuiltColumn = column;
}

void RebuildScanLine(CFSDocument& document, const CString& name, const std::vector<CPointRecord*>& points) {
  // The old line goes first, so that the name is free for the new one. Once RemoveLineRecord
  // returns true the record belongs to this function and is deleted; otherwise it is left to the
  // document.
  if (CPolyRecord* old = document.FindLine(kLinesSurvey, name)) {
    if (document.RemoveLineRecord(old)) delete old;
  }
  CPolyRecord* line = document.NewLine(kLinesSurvey);
  if (!line) return;
  line->SetName(name.GetString());
  for (CPointRecord* point : points) {
    // SetName sets the point's code, so each point carries the name of its column's line as code
    // and keeps its own point name.
    point->SetName(name.GetString());
    AppendPointToLine(point, line, document);
  }
  // A line of fewer than two vertices is not stored by the document: it is ours to delete.
  if (line->GetVertexCount() < 2) delete line;
}

void CFSProfileScanMapDlg::ShowScanComplete() {
  ShowMessage(Formatted(kTextProfileComplete, MeasuredPointCount()).GetString());
}

void CFSProfileScanMapDlg::ClearProfileMapObjects() {
  CFSSurfaceScanMapDlg::ClearProfileMapObjects();
  ZtRefPtr<CFSVProfilePlane> plane = m_grid->GetPlane();
  const ProfileScanDefinition& scan = GetProfileScan();
  // Without an alignment there are no ends to draw, and a plane that is not yet defined cannot
  // place the points.
  if (!plane || !plane->IsDefined() || !scan.alignment) return;
  static CMapObjectList objects;
  objects.RemoveAll();
  CreateMapSizedPointObj(PlanePoint(*plane, scan.topPoint.location), objects, 3, kRed, false, true);
  CLocation start, end;
  scan.alignment->GetStartPoint(start);
  scan.alignment->GetEndPoint(end);
  const CLocation a = PlanePoint(*plane, start), b = PlanePoint(*plane, end);
  CreateMapSizedPointObj(a, objects, 3, kRed, false, true);
  CreateMapSizedPointObj(b, objects, 3, kRed, false, true);
  // One straight line between the two projected ends, whatever course the alignment takes between
  // them.
  CreateMapLineObj(objects, a, b, kRed, 1, false, false);
  SetProfileMapObjects(&objects);
}

void CFSProfileScanMapDlg::RecordScan() {
  RecordScanPoints(*this, kTextKindAccept, kTextProfileDescription);
  ReportProfileScanEnded(static_cast<unsigned>(MeasuredPointCount()));
}


CFSProfileScanWizard::CFSProfileScanWizard(ScanPickers pickers) : m_pickers(std::move(pickers)), m_diagram(*this) {}

INT_PTR CFSProfileScanWizard::DoModal() {
  // Set on each run, ahead of the test for pages, so a wizard opened again takes the floor that
  // holds now.
  m_settings.SetTimeoutFloor(ScanTimeoutFloor());
  if (GetPageCount() == 0) {
    AddPage(&m_diagram);
    AddPage(&m_settings);
    AddPage(&m_params);
    AddPage(&m_estimates);
    AddPage(&m_map);
  }
  return CFSWizard::DoModal();
}

}  // namespace marvek::compute
