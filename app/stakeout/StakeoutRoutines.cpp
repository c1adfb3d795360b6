#include "app/stakeout/StakeoutRoutines.h"

#include <cmath>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/PlaneGeometry.h"
#include "app/geometry/alignment/Alignment.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/modes/map/GlobalMap.h"
#include "app/shell/extensions/ExtensionEvents.h"
#include "app/shell/extensions/ExtensionModules.h"
#include "app/shell/menus/MenuServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/report/RecordFile.h"
#include "app/stakeout/StakeReport.h"
#include "app/stakeout/StakeoutReportDlg.h"
#include "app/stakeout/StakeoutServices.h"
#include "app/ui/bars/KeyBar.h"
#include "app/ui/dialogs/BusyDialogs.h"
#include "common/values/NullValue.h"
#include "common/values/RtkPosition.h"
#include "platform/core/Clock.h"
#include "platform/core/app/AppServices.h"

namespace marvek::stakeout {

namespace {

constexpr double kSetLimit = -9.99e7;
constexpr double kMinimumSize = 0.0001;
constexpr double kSecondPointDistance = 100.0;

constexpr unsigned kTopOfStakeCaption = 6730, kTopOfStakeOkText = 5805, kTopOfStakeFirstKey = 5032;
constexpr int kStakeNotAboveGroundText = 6732, kStakeTooLowText = 6733;
constexpr int kNoCoordinateSystemText = 5381;
constexpr unsigned kStakeDesignNameText = 5668, kCatchPointNameText = 6734;
constexpr int kAttentionSound = 6, kStoredSound = 3;
constexpr DWORD kAttentionWaitMs = 400, kStoredWaitMs = 800;
constexpr int kStaticMethod = 3, kAveragingMethod = 7;
constexpr unsigned kInToleranceKey = 5032, kOutOfToleranceKey = 5173;
constexpr UINT kStaticCaption = 5618, kRecordKind = 5618;
constexpr UINT kRecordNotWrittenText = 63001;
constexpr int kLineEndQuestion = 6343;
constexpr int kSearchCaption = 5973, kSearchText = 5277;
constexpr DWORD kSearchRetryMs = 1000;

bool Set(double value) { return value > kSetLimit; }

// The top-of-stake question with its caption and keys.
class TopOfStakeDlg : public CFSStakeoutReportTopOfStakeDlg {
 public:
  BOOL OnInitDialog() override {
    const BOOL result = CFSStakeoutReportTopOfStakeDlg::OnInitDialog();
    SetReportDialogTexts(*this, kTopOfStakeCaption, kTopOfStakeFirstKey, kTopOfStakeOkText);
    return result;
  }
};

}  // namespace

CString StakeReportLine::FormatStation(double station) const {
  CString text;
  m_line.FormatStation(text, station, gDisplayPrecision.distance);
  return text;
}

void PauseForAttention() {
  PlayNotifySound(kAttentionSound);
  Sleep(kAttentionWaitMs);
}

void PauseAfterStore() {
  PlayNotifySound(kStoredSound);
  Sleep(kStoredWaitMs);
}

void SetReportDialogTexts(CFSDialog& dialog, unsigned caption, unsigned firstKey, unsigned okKey) {
  dialog.SetTitle(LoadResString(caption));
  if (CKeyBar* keys = dialog.GetKeyBar()) {
    if (okKey != 0) CKeyBar::SetOkKeyText(keys, LoadResString(okKey), true);
    keys->m_pCancelKey->SetText(LoadResString(firstKey), TRUE);
  }
}

bool IsPositionValidForStake(const CLocation& measured, const CLocation& design) {
  return Set(measured.x) && Set(measured.y) && Set(measured.z) && Set(design.x) && Set(design.y);
}

double TopOfStakeElevation(double currentElevation, double poleHeight, double antennaHeight) {
  if (!IsValidValue(poleHeight) || poleHeight == antennaHeight) return currentElevation;
  // Without an antenna height the position is taken as the pole's foot.
  return currentElevation + (IsValidValue(antennaHeight) ? antennaHeight : 0.0) - poleHeight;
}

bool ConfirmTopOfStake(CStakeReport& report) {
  const auto& settings = gAllSites.Stakeout;
  for (;;) {
    if (settings.DefaultVertStakingMethod != 1) return true;
    if (!report.DesignPosition().IsValid()) return false;
    TopOfStakeDlg dialog;
    dialog.SetReport(&report);
    ShowTopOfStakeHeight(dialog);
    if (dialog.DoModal() != IDOK) return false;
    PauseForAttention();
    const double pole = dialog.m_height;
    SetSiteSetting(gSite.Misc.TopOfStakePoleHeight, pole);
    double current = GetGlobalMap().GetCurrentPosition().z;
    if (!IsValidValue(current)) current = report.MeasuredPosition().z;
    const double top = TopOfStakeElevation(current, pole, GetCurrentAntennaHeight());
    const double d = top - report.MeasuredPosition().z;
    if (!IsValidValue(top) || d < kMinimumSize) {
      ShowMessageById(kStakeNotAboveGroundText, MB_OK);
      continue;
    }
    const double spacing = settings.DefaultMinTopOfStakeSpacing, markHeight = settings.DefaultMinStakeMarkHeight;
    if (report.NeedsMarkRoom() && IsValidValue(spacing) && IsValidValue(markHeight) && d < spacing + markHeight) {
      ShowMessageById(kStakeTooLowText, MB_OK);
      continue;
    }
    report.SetStakeElevation(top);
    return true;
  }
}

bool FireStakeEvent(CStakeReport& report, MEASURED_POSITION& measured) {
  // The handles live as long as the event is offered.
  ExtensionHandle reportHandle(static_cast<sitedata::StakeReportSource*>(&report), MRV_HANDLE_STAKEREPORT);
  ExtensionHandle attributes(&measured.szAttributes, MRV_HANDLE_ATTRIBUTES);
  MRV_STAKEDATA data{reportHandle.get(), attributes.get()};
  return FireExtensionEvent(MRV_EVENT_STORESTAKE, &data);
}

CLocation GnssValues(const RTK_POSITION& gnss) {
  if (!(gnss.latitude > kRtkSetLimit) || !(gnss.longitude > kRtkSetLimit)) return CLocation(kNullValue, kNullValue);
  return CLocation(gnss.latitude, gnss.longitude, gnss.height > kRtkSetLimit ? gnss.height : kNullValue);
}

namespace {
CPointRecord* AddDesignPoint(bool catchPoint, const CLocation& design, const CLocation& measured,
                             const RTK_POSITION& gnss) {
  CFSDocument* document = GetDocument();
  if (!document) return nullptr;
  std::int32_t layer = -1;
  const bool found =
      catchPoint ? document->GetCatchPointsLayerId(true, layer) : document->GetStakeDesignLayerId(true, layer);
  if (!found) return nullptr;
  const CString name =
      document->GetUniquePointName(LoadResString(catchPoint ? kCatchPointNameText : kStakeDesignNameText), nullptr);
  CPointRecord* point = document->AddPoint(layer, design, name, CString());
  if (!point) {
    CString text;
    text.Format(IDS_STAKED_POINT_NOT_STORED, name);
    ShowMessage(text, MB_OK | MB_ICONERROR);
    return nullptr;
  }
  if (!document->StoreStakedPoint(*point, measured, GnssValues(gnss))) return nullptr;
  RedrawMap();
  PauseAfterStore();
  return point;
}
}  // namespace

CPointRecord* AddStakeDesignPoint(const CLocation& design, const CLocation& measured, const RTK_POSITION& gnss) {
  return AddDesignPoint(false, design, measured, gnss);
}

CPointRecord* AddCatchPointDesignPoint(const CLocation& design, const CLocation& measured, const RTK_POSITION& gnss) {
  return AddDesignPoint(true, design, measured, gnss);
}

double SignedOffset(const CLocation& point, const CLocation& other, const CLocation& origin, double direction,
                    bool invert) {
  if (!point.IsValid() || !other.IsValid()) return kNullValue;
  const CLocation second(origin.x + kSecondPointDistance * std::cos(direction),
                         origin.y + kSecondPointDistance * std::sin(direction));
  const int side = SideOfLine(origin, second, point);
  if (side == kSideOn) return 0.0;
  const double distance = Distance2D(point, other);
  const bool right = side == kSideRight;
  return (right != invert) ? distance : -distance;
}

double SignedSpan(const CLocation& point, const CLocation& first, const CLocation& second) {
  if (!point.IsValid() || !first.IsValid() || !second.IsValid()) return kNullValue;
  const double a = Distance2D(point, second), b = Distance2D(point, first), c = Distance2D(first, second);
  if (c < kMinimumSize) return 0.0;
  if (a < c && b < c) return -(a + b);
  return b > a ? c : -c;
}

void ResetSearchObservation(SearchObservation& record) {
  record.observation.Reset();
  record.counts[0] = record.counts[1] = 0;
  for (double& value : record.values) value = kNullValue;
}

int ChooseStakeoutMethod(int lastDevice, int method, bool& prepare) {
  StakeoutServices& services = StakeoutServicesInUse();
  prepare = false;
  const bool totalStation = lastDevice == 1;
  if (totalStation) {
    const bool reflectorless = services.IsTsDirectReflex();
    if (method == 0) method = 6;
    if (method == 6 && reflectorless) method = 8;
    else if (method == 8 && !reflectorless) method = 6;
  }
  if (services.IsMeasureMethodAvailable(method)) return method;
  if (!totalStation) return 0;
  if (!services.IsTotalStationConnected()) return method;
  prepare = true;
  return services.IsTsDirectReflex() ? 8 : 6;
}

bool MeasureStakePosition(MEASURED_POSITION& measured, CLocation& position, CWnd* owner, int method) {
  StakeoutServices& services = StakeoutServicesInUse();
  if (!services.AcquirePosition(measured, position, owner, true)) return false;
  if (!services.IsTotalStationConnected() && method == kStaticMethod)
    return services.MeasureStaticGpsPoint(measured, position, LoadResString(kStaticCaption));
  return true;
}

Advance AdvanceStakeStation(const CAlignment* design, double station, const CLocation& position, bool keyPointOptionA,
                            bool keyPointOptionB, double& nextStation, CLocation& nextPosition) {
  nextStation = station;
  nextPosition = position;
  const int option = gAllSites.Stakeout.DefaultAutoAdvanceOption;
  if (!design || option == 0 || !HasStakingInterval(design->GetStakingInterval())) return Advance::Kept;
  const bool forward = option == 1;
  const double limit = forward ? design->GetEndStation() : design->GetStartStation();
  if (std::fabs(station - limit) < kStationMatchTolerance && !design->IsClosed()) {
    if (dynamic_cast<const CRoadingAlignment*>(design)) return Advance::Kept;
    if (ShowMessageById(kLineEndQuestion, MB_YESNO) != IDYES) return Advance::Stopped;
  }
  const CKeyPoint from = CKeyPoint::At(position, station);
  CKeyPoint next;
  const bool found = forward ? design->NextStakePoint(next, from, true, true, keyPointOptionA, keyPointOptionB)
                             : design->PreviousStakePoint(next, from, true, true, keyPointOptionA, keyPointOptionB);
  if (!found || !next.HasStation()) return Advance::Kept;
  nextStation = next.station;
  nextPosition = next.Location();
  return Advance::Moved;
}

bool AppendStakeoutRecord(unsigned kindId, unsigned descriptionId, const CMeasureRecord& record) {
  CFSDocument* document = GetDocument();
  if (!document) return false;
  const bool written =
      MeasurementMode() == kAveragingMethod
          ? LogRecordWithRawByIds(document->GetRecordFile(), kindId, descriptionId, record, RawShotList())
          : LogRecordByIds(document->GetRecordFile(), kindId, descriptionId, record);
  // The point itself is stored by now: the operator is told the record lacks its line.
  if (!written) ShowMessageById(kRecordNotWrittenText, MB_OK | MB_ICONERROR);
  return written;
}

bool AppendStakeReportRecord(unsigned descriptionId, const CPointRecord& point,
                             const marvek::sitedata::StakeReportSource& report, const MEASURED_POSITION& measured) {
  CFSDocument* document = GetDocument();
  if (!document) return false;
  const CString kind = LoadResString(kRecordKind), description = LoadResString(descriptionId);
  const bool written =
      MeasurementMode() == kAveragingMethod
          ? LogStakeRecord(point, report, document->GetRecordFile(), kind, description, RawShotList(), measured)
          : WriteStakeRecordLine(point, report, document->GetRecordFile(), kind, description, measured, false);
  if (!written) ShowMessageById(kRecordNotWrittenText, MB_OK | MB_ICONERROR);
  return written;
}

namespace {
class CaptionedReportDlg : public CFSStakeoutReportDlg {
 public:
  CaptionedReportDlg(unsigned caption, unsigned firstKey) : m_caption(caption), m_firstKey(firstKey) {}
  BOOL OnInitDialog() override {
    const BOOL result = CFSStakeoutReportDlg::OnInitDialog();
    SetReportDialogTexts(*this, m_caption, m_firstKey);
    return result;
  }

 private:
  unsigned m_caption, m_firstKey;
};
}  // namespace

bool ConfirmStakeReport(CStakeReport& report, unsigned caption, unsigned firstKey, bool showPicture) {
  CaptionedReportDlg dialog(caption, firstKey);
  dialog.SetReport(&report);
  dialog.m_showPicture = showPicture;
  return dialog.DoModal() == IDOK;
}

unsigned ToleranceKeyText(const CStakeReport& report) {
  return report.IsWithinHorzTolerance() ? kInToleranceKey : kOutOfToleranceKey;
}

bool& ModesStandardModeFlag() {
  static bool flag = false;
  return flag;
}

bool& DialogsStandardModeFlag() {
  static bool flag = false;
  return flag;
}

void LeaveStandardMode(bool& standardMode) {
  if (!standardMode) return;
  StakeoutServicesInUse().SetTsStandardMode(false);
  standardMode = false;
}

void RunAveragingWithSearch(CWnd* owner, bool& standardMode) {
  StakeoutServices& services = StakeoutServicesInUse();
  if (services.IsTotalStationConnected() && !standardMode) {
    services.SetTsStandardMode(true);
    standardMode = true;
  }
  CCancelDialog progress(owner);
  progress.CreateById(kSearchCaption, kSearchText, true, 0, 100);
  SearchObservation record;
  ResetSearchObservation(record);
  for (;;) {
    const int result = services.TsMeasureWithSearch(record, &progress);
    if (result != 0 || progress.CheckCancel()) break;
    Sleep(kSearchRetryMs);
    if (progress.CheckCancel()) break;
  }
  progress.DestroyWindow();
}

bool EnsureDesignSurface(CWnd* parent) {
  CFSDocument* document = GetDocument();
  if (document && document->HasDesignSurface()) return true;
  // The design selection's own guard (the program's menu services answer it).
  return shell::MenuServicesInUse().Run(shell::MenuOperation::EnsureDesignSurface, parent) != 0;
}

bool CheckCoordinateSystemForGnss() {
  if (StakeoutServicesInUse().IsTotalStationConnected() || GpsDeliversGridPositions()) return true;
  CFSDocument* document = GetDocument();
  if (document && document->HasProjection()) return true;
  ShowMessageById(kNoCoordinateSystemText, MB_OK);
  return false;
}

}  // namespace marvek::stakeout
