/*
 * Sets up an instrument where no control point is at hand: the station gets an assumed position,
 * and an artificial reference point due north or south of it gives the direction. The point page
 * does the real work, from typing or measuring the elevation to storing the new control point, so
 * the set-up is in force before the finished page appears. A benchmark shot can supply the
 * station's elevation, and for that the instrument is oriented first. RunLandmarkSetup shows the
 * wizard and handles the follow-up after it closes.
 */
#include "app/totalstation/TsLandmarkSetup.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/foundation/values/Units.h"
#include "app/modes/pickers/PickSource.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/totalstation/TsAveraging.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsInstrumentRecord.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsMeasurement.h"
#include "app/totalstation/TsSetupWizard.h"
#include "app/totalstation/TsStationSetup.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "common/values/NullValue.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

// These three are converted when used, so the user sees 5000, 1000 and 100 in whatever unit the
// project has. The reference distance below is not converted; it is added to coordinates directly.
constexpr double kDefaultNorth = 5000, kDefaultEast = 1000, kDefaultElevation = 100;  // project units
constexpr double kReferenceDistance = 100;                                               // metres
constexpr unsigned kStationName = 5817, kReferenceName = 8000;

}  // namespace

// CLocation takes x (east) before y (north), the reverse of the order in which the constants
// stand.
CLocation DefaultLandmarkPosition() {
  return CLocation(FromProjectUnits(kDefaultEast), FromProjectUnits(kDefaultNorth), FromProjectUnits(kDefaultElevation));
}

// Only y changes, so the reference lies exactly on the north axis through the station and at its
// height. With y = 5000 it gets y = 5100, or 4900 for azimuth settings 2 and 4, where the
// reference lies to the south.
CLocation LandmarkReferencePoint(const CLocation& station) {
  const int azimuth = gSite.Units.Azimuth;
  const double step = azimuth == 2 || azimuth == 4 ? -kReferenceDistance : kReferenceDistance;
  return CLocation(station.x, station.y + step, station.z);
}

// The reference moves with the station, so the direction between them is the same for any position
// entered. That lets SaveData apply a changed position without setting the circle again once
// MeasureElevation has done so. Neither branch passes a measured reading; it is null in both.
bool ApplyLandmarkSetup(const CLocation& station, bool setCircle) {
  const CLocation reference = LandmarkReferencePoint(station);
  const CString stationName = LoadResString(kStationName), referenceName = LoadResString(kReferenceName);
  if (setCircle) return OrientOnBacksightShot(kNullValue, stationName, station, reference, referenceName);
  return CTsManager::ApplyStationSetup(station, stationName, false, kNullValue, referenceName, reference);
}

// The shot is computed as if the station stood at the benchmark's elevation; the height difference
// found that way is then taken off instead of added. With a benchmark at 100 and a computed point
// at 98.5 the difference is -1.5, so the station is at 101.5. A shot that yields no elevation
// gives null. Note that TsObservationToGrid takes the target height before the instrument height,
// the other way round from this function.
double BenchmarkStationElevation(const TSOBSERVATION& shot, double benchmarkElevation, double instrumentHeight,
                                 double targetHeight) {
  CLocation point;
  TsObservationToGrid(shot, targetHeight, instrumentHeight, CLocation(0, 0, benchmarkElevation), point);
  if (!IsValidValue(point.z)) return kNullValue;
  return benchmarkElevation - (point.z - benchmarkElevation);
}

// ---- the benchmark ----

namespace {

constexpr unsigned kAcceptKeyText = 5805;
constexpr unsigned kNoBenchmarkText = 6132;
// The point list's prompt, a text of its own here (the given number is another area's).
constexpr unsigned kBenchmarkListTitle = 32601;
constexpr unsigned kBenchmarkLabel = 7081;
constexpr std::uint32_t kElevationControlPoints = 0x180;

}  // namespace

// Without the height section the dialog neither shows nor exchanges the instrument height, and the
// wizard's value is used as it stands.
CFSTsMeasureBenchmarkDlg::CFSTsMeasureBenchmarkDlg(CFSTsSetupWizard& wizard, bool instrumentHeightSection,
                                                   CWnd* parent)
    : CFSTargetInfoDlg(kTemplateId, wizard.m_targetHeight, parent),
      m_wizard(wizard),
      m_heightSection(instrumentHeightSection) {}

BOOL CFSTsMeasureBenchmarkDlg::OnInitDialog() {
  // Has to precede the base call, which leads to the first data exchange and so to m_heightField.
  if (m_heightSection) m_heightField.PrepareKind();
  CFSTargetInfoDlg::OnInitDialog();
  if (CKeyBar* keys = GetKeyBar()) CKeyBar::SetOkKeyText(keys, LoadResString(kAcceptKeyText), false);
  for (int id : {kHeightEdit, kKindButton, kKindLabel})
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(m_heightSection ? SW_SHOW : SW_HIDE);
  if (m_heightSection) m_heightField.ShowControls(*this);
  return TRUE;
}

void CFSTsMeasureBenchmarkDlg::DoDataExchange(CDataExchange* dx) {
  CFSTargetInfoDlg::DoDataExchange(dx);
  DDX_RequiredElevation(dx, kBenchmarkEdit, m_benchmarkElevation);
  DDX_Check(dx, kAverageBox, m_averageBox);
  if (m_heightSection) m_heightField.Exchange(dx, m_wizard.m_instrumentHeight);
}

BOOL CFSTsMeasureBenchmarkDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kPickButton) {
    // Entries typed so far are taken in first, because the UpdateData(FALSE) after a pick rewrites
    // all the fields from the members.
    SaveDataQuietly(false);
    CFSDocument* document = GetDocument();
    CPointArray points;
    if (document) document->CollectPoints(kElevationControlPoints, points);
    // Checked before the list is opened, so the user gets a message and not an empty list. Having
    // no document counts as having no points.
    if (points.GetSize() == 0) {
      ShowMessageById(kNoBenchmarkText);
      return TRUE;
    }
    if (CPointRecord* point =
            marvek::modes::PickSourceInUse().SelectPointByKind(kElevationControlPoints, kBenchmarkListTitle)) {
      // Only the elevation of the picked point is used. If nothing is picked, the entered
      // elevation stays.
      m_benchmarkElevation = point->GetPosition().z;
      UpdateData(FALSE);
    }
    return TRUE;
  }
  if (m_heightSection && m_heightField.OnCommand(*this, wParam)) return TRUE;
  return CFSTargetInfoDlg::OnCommand(wParam, lParam);
}

// Each early return leaves the dialog open for another try; m_stationElevation is set only after a
// shot that gave a valid elevation.
void CFSTsMeasureBenchmarkDlg::OnOK() {
  if (!SaveData()) return;
  if (!ChooseSetupShotMethod(m_averageBox != 0, false)) return;
  // The list of repeated readings is shared, so it is emptied before the shot; otherwise readings
  // of an earlier averaged shot would go into this record.
  TsRepeatedShots().clear();
  TSOBSERVATION shot;
  if (!TakeSetupShot(shot)) return;
  // The height becomes the stored proposal only if it was entered here and the field's m_vertical
  // is 0.
  if (m_heightSection && m_heightField.m_vertical == 0) SetSetting(gAllSites.TsSetup.InstrumentHeight, m_wizard.m_instrumentHeight);
  const double elevation =
      BenchmarkStationElevation(shot, m_benchmarkElevation, m_wizard.m_instrumentHeight, m_wizard.m_targetHeight);
  if (!IsValidValue(elevation)) return;
  m_stationElevation = elevation;
  SetCurrentTargetHeight(m_wizard.m_targetHeight);
  MEASURED_POSITION position = FreshSetupPosition();
  position.tsObservation = shot;
  std::vector<TSOBSERVATION> repeats;
  if (m_averageBox)
    for (const TsRepShotData& reading : TsRepeatedShots()) repeats.push_back(reading.observation);
  const CLocation none(kNullValue, kNullValue, kNullValue);
  // Only the elevation is known from a benchmark, so both plan coordinates are recorded as null
  // and not as zeros, which would read as a real position.
  m_wizard.AddStationData(kBenchmarkLabel, CString(), CString(), position, repeats, m_wizard.m_targetHeight,
                          CLocation(kNullValue, kNullValue, elevation), none);
  // Goes straight to CDialog because SaveData has already run above. It closes with IDOK, which
  // MeasureElevation tests for.
  CDialog::OnOK();
}

// ---- the landmark wizard ----

namespace {

constexpr unsigned kIntroText = 5911, kIntroMoreText = 6130, kIntroTitle = 5912;
constexpr unsigned kFinishedText = 5913, kFinishedTitle = 5914;
constexpr unsigned kProposedStationName = 6043;
// The landmark station record's label, a text of its own here.
constexpr unsigned kLandmarkStationLabel = 32602;

}  // namespace

CFSTsAddLMPtDlg::CFSTsAddLMPtDlg(CFSTsLandmarkSetupWizard& wizard)
    : CFSDialog(kTemplateId), m_position(DefaultLandmarkPosition()), m_wizard(wizard) {
  SetTitle(LoadResString(kIntroTitle).GetString());
}

BOOL CFSTsAddLMPtDlg::OnInitDialog() {
  // A name is proposed only while there is none, so one already entered survives when the page is
  // created again. This comes before the base call so that the first exchange shows it.
  if (m_name.IsEmpty()) {
    CFSDocument* document = GetDocument();
    m_name = document ? document->NextPointName(LoadResString(kProposedStationName)) : LoadResString(kProposedStationName);
  }
  return CFSDialog::OnInitDialog();
}

void CFSTsAddLMPtDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_Text(dx, kNameEdit, m_name);
  DDX_Coordinate(dx, kNorthEdit, m_position.y);
  DDX_Coordinate(dx, kEastEdit, m_position.x);
  DDX_Elevation(dx, kElevationEdit, m_position.z);
}

BOOL CFSTsAddLMPtDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kMeasureElevationButton) {
    MeasureElevation();
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

void CFSTsAddLMPtDlg::MeasureElevation() {
  if (GetSafeHwnd() && !UpdateData(TRUE)) return;
  // The elevation counts as measured only once the instrument is oriented on the landmark.
  if (!ApplyLandmarkSetup(m_position, true)) return;
  // Set as soon as the circle is oriented, and kept even if the benchmark dialog is then
  // cancelled. SaveData reads it as "circle already set" and passes the opposite on as setCircle.
  m_elevationMeasured = true;
  CFSTsMeasureBenchmarkDlg benchmark(m_wizard, true, this);
  // After a cancel the elevation typed before remains.
  if (benchmark.DoModal() == IDOK && IsValidValue(benchmark.m_stationElevation)) {
    m_position.z = benchmark.m_stationElevation;
    if (GetSafeHwnd()) UpdateData(FALSE);
  }
  if (CWnd* edit = GetDlgItem(kElevationEdit)) GotoDlgCtrl(edit);
}

// The set-up is applied first, so nothing is asked or stored for an instrument that could not be
// oriented. The control point comes next, and the wizard's station, the report and the settings
// follow only once it has been added.
bool CFSTsAddLMPtDlg::SaveData() {
  if (GetSafeHwnd() && !UpdateData(TRUE)) return false;
  if (!ApplyLandmarkSetup(m_position, !m_elevationMeasured)) {
    PlayNotifySound(0);
    return false;
  }
  // Works on copies, which RunTsSetupPointInfo may change. From here on the name and height from
  // that dialog count, not the page's m_name.
  CString name = m_name, code;
  double height = m_wizard.m_instrumentHeight;
  if (!RunTsSetupPointInfo(name, code, height)) return false;
  m_wizard.m_instrumentHeight = height;
  CFSDocument* document = GetDocument();
  // Without a document the point is not stored, but the set-up still goes on.
  if (document && !document->AddControlPoint(m_position, name, code)) return false;
  m_wizard.m_stationCode = code;
  m_wizard.SetStation(m_position, name);
  StationSetupRecord report;
  report.station = name;
  report.stationPosition = m_position;
  report.instrumentHeight = height;
  ReportStationSetup(report);
  SetSetting(gAllSites.TsSetup.InstrumentHeight, height);
  CTsManager::SetInstrumentHeight(height);
  // The raw data setting governs only this record; the station report above is made regardless.
  if (gAllSites.Output.RawData) {
    m_wizard.SetOwnStationData(kLandmarkStationLabel, name, code, FreshSetupPosition(), height, m_position);
    m_wizard.WriteToRecordFile();
  }
  return true;
}

CFSTsLMSetupFinishedDlg::CFSTsLMSetupFinishedDlg() {
  m_text = LoadResString(kFinishedText);
  SetTitle(LoadResString(kFinishedTitle).GetString());
}

bool CFSTsLMSetupFinishedDlg::LoadData(bool forward) {
  if (!CFSHelpTextDlg::LoadData(forward)) return false;
  // By now the set-up is in force and the point stored, so there is nothing left to cancel.
  if (CKeyBar* keys = GetKeyBar()) keys->HideCancelKey();
  if (GetSafeHwnd()) Invalidate(TRUE);
  return true;
}

// There is no helper, as no reference shots are collected or computed here; code that works with
// this wizard must not count on Helper() returning one.
CFSTsLandmarkSetupWizard::CFSTsLandmarkSetupWizard(CWnd* parent)
    : CFSTsSetupWizard(nullptr, gAllSites.TsSetup.InstrumentHeight, parent), m_pointPage(*this) {
  m_introPage.m_text = LoadResString(kIntroText) + u"\n\n" + LoadResString(kIntroMoreText);
  m_introPage.SetTitle(LoadResString(kIntroTitle).GetString());
  // The landmark page puts its set-up in force itself.
  m_orientAtFinish = false;
  AddPage(&m_introPage);
  AddPage(&m_pointPage);
  AddPage(&m_finishedPage);
}

// Returns true only if the wizard ended with OK and the station is oriented. followUp is filled
// before that test, so the caller has a value after a cancel too. The finishing step runs here,
// after the window has closed, whereas the known-point wizard does it in OnFinishSetup.
bool RunLandmarkSetup(bool offerMachineControl, bool skipStandingHeight, int& followUp) {
  CFSTsLandmarkSetupWizard wizard;
  const INT_PTR result = wizard.DoModal();
  followUp = wizard.m_followUpChoice;
  if (result != IDOK || !CTsManager::IsStationOriented()) return false;
  bool done = false;
  FinishInstrumentSetup(offerMachineControl, done, followUp);
  if (!done && !skipStandingHeight) AskStandingHeightIfUnset();
  return true;
}
