#include "app/gnss/Acquisition.h"

#include <cmath>

#include "app/coordsys/dialogs/VerifyPointPosDlg.h"
#include "app/coordsys/engine/HdwProjection.h"
#include "app/foundation/settings/SettingsStore.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Units.h"
#include "app/geometry/planes/Offsets.h"
#include "app/geometry/road/RoadXSection.h"
#include "app/gnss/Detectors.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/PositionService.h"
#include "app/gnss/ReceiverSession.h"
#include "app/modes/map/MapPopup.h"
#include "app/shell/menus/FunctionRunner.h"
#include "app/shell/services/ShellHooks.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "common/files/IniFile.h"
#include "platform/core/Clock.h"
#include "platform/core/app/AppServices.h"

namespace marvek::gnss {

namespace {

constexpr int kConnectReceiverText = 5211;
constexpr int kConnectTotalStationText = 6070;
constexpr int kNoReceiverText = 5184;
constexpr int kTargetLostText = 5808;
constexpr int kNoSystemText = 5768;
constexpr int kNoSystemTitle = 5769;
constexpr int kPointCheckText = 5770;
constexpr int kPointCheckTitle = 5771;
constexpr unsigned kGpsNotReadyMessage = 0x800F;
constexpr int kTsKind = 1;
constexpr int kSurfaceOffsetCaption = 6180;
constexpr int kSurfaceOffsetLabel = 5663;
constexpr const char16_t* kGradeSection = u"Grade";

bool g_targetLostSuppressed = false;
CLocation g_lastMeasuredGrid{kNullValue, kNullValue, kNullValue};

SurfaceOffsetDialog& SurfaceOffsetDialogInUse() {
  static SurfaceOffsetDialog dialog;
  return dialog;
}

bool IsSourceConnected() {
  if (InstrumentKind() == kTsKind) return GnssTsServicesInUse().IsConnected();
  return GnssReceiver() != nullptr || IsGpsSimulationActive();
}

// The connect menu: 1 the receiver, 2 the total station, else none.
int RunConnectMenu(CWnd* parent) {
  CFSAutoMenuDlg menu(parent);
  menu.AddItem(LoadResString(kConnectReceiverText), true, nullptr, 1);
  menu.AddItem(LoadResString(kConnectTotalStationText), true, nullptr, 2);
  return menu.DoModal() == IDOK ? menu.GetChosenValue() : 0;
}

// A valid GNSS fix younger than 10 s is the current position.
bool HasFreshFix() {
  if (!IsCurrentPositionValid()) return false;
  const RTK_POSITION& p = CurrentPositionRecord().rtkPosition;
  return p.valid != 0 && GetTickCount() - p.tickCount < kFreshFixMs;
}

}  // namespace

bool AcquirePosition(MEASURED_POSITION& measured, CLocation& grid, CWnd* dialog, bool measure, bool kindChosen,
                     bool flag) {
  (void)flag;
  if (!IsSourceConnected()) {
    if (kindChosen) return false;
    switch (RunConnectMenu(dialog)) {
      case 1:
        SetInstrumentKind(0);
        StartGpsRoverSession(false, 0, nullptr);
        break;
      case 2:
        SetInstrumentKind(kTsKind);
        GnssTsServicesInUse().StartConnection();
        break;
      default: return false;
    }
    if (!IsSourceConnected()) return false;
  }
  if (!measure) return true;
  if (InstrumentKind() == kTsKind) return GnssTsServicesInUse().MeasureShot(measured, grid);
  if (!HasFreshFix()) return false;
  CopyMeasuredPosition(measured, CurrentPositionRecord());
  grid = CurrentPosition();
  g_lastMeasuredGrid = grid;
  return true;
}

CLocation LastMeasuredGridPosition() { return g_lastMeasuredGrid; }
void SetLastMeasuredGridPosition(const CLocation& grid) { g_lastMeasuredGrid = grid; }

bool CheckGpsReadyToMeasure() {
  // With the total station as the instrument in use, its positions are the ones measured: there
  // is no receiver to ask.
  if (InstrumentKind() == kTsKind && GnssTsServicesInUse().IsConnected()) return true;
  if (GnssReceiver() == nullptr && !IsGpsSimulationActive()) {
    ShowMessageById(kNoReceiverText, MB_OK);
    return false;
  }
  if (!HasFreshFix()) {
    DocumentServicesInUse().PostMainWindowMessage(kGpsNotReadyMessage);
    return false;
  }
  return true;
}

void CheckGpsPointPosition() {
  CHdwProjection* projection = GetSiteProjection();
  if (projection == nullptr || !projection->IsDefined()) {
    ShowMessageByIds(kNoSystemText, kNoSystemTitle, MB_OK);
    return;
  }
  if (ShowMessageByIds(kPointCheckText, kPointCheckTitle, MB_OKCANCEL) == IDOK) ShowVerifyPointPosDlg();
}

bool IsMeasureMethodSupported(int method, bool stakeout) {
  if (method >= 0 && method <= 3) return true;
  if (method < 0 || method > 9) return false;
  GnssTsServices& ts = GnssTsServicesInUse();
  if (!ts.IsConnected()) return !(method == 9 && stakeout);
  switch (method) {
    case 4: return ts.IsServoCapable() && (ts.HasCapability(6) || ts.IsNewerPlatform());
    case 5: return ts.IsServoCapable();
    case 8: return ts.IsReflectorlessCapable();
    case 9: return ts.IsReflectorlessCapable() && !stakeout;
    default: return true;  // 6 and 7
  }
}

bool IsMeasureMethodAvailable(int method, bool flag) {
  GnssTsServices& ts = GnssTsServicesInUse();
  if (!ts.IsConnected()) return method >= 0 && method <= 3;
  switch (method) {
    case 6:
    case 7: return true;
    case 4: return ts.IsServoCapable() && (ts.HasCapability(6) || ts.IsNewerPlatform());
    case 5: return ts.IsServoCapable();
    case 8: return ts.IsReflectorlessCapable();
    case 9: return ts.IsReflectorlessCapable() && !flag;
    default: return false;
  }
}

CString AppendSubgradeSuffix(const CString& name) { return ::AppendSubgradeSuffix(name); }

LastMeasureEntry& LastMeasureEntryInUse() {
  static LastMeasureEntry entry;
  return entry;
}

void ClearLastMeasureEntry() { LastMeasureEntryInUse() = LastMeasureEntry(); }

void UpdateTargetLostPopup() {
  GnssTsServices& ts = GnssTsServicesInUse();
  shell::ShellHooks& hooks = shell::ShellHooksInUse();
  if (ts.IsConnected() && ts.IsServoCapable() && !ts.IsTargetLocked() && !g_targetLostSuppressed) {
    // A tap on it searches for the prism (the search dialog, or the lock settings while the
    // station is not oriented).
    hooks.ShowMapPopupMessage(LoadResString(kTargetLostText), -1, &TapTargetLostPopup);
  } else {
    hooks.ClearMapPopupMessage();
  }
}

void SuppressTargetLostPopup(bool suppressed) { g_targetLostSuppressed = suppressed; }

void StopContinuousRecording() {
  shell::FunctionRunner().SetContinuousRecording(false);
  shell::ShellHooksInUse().ClearMapPopupMessage();
}

SurfaceOffsetDialog SetSurfaceOffsetDialog(SurfaceOffsetDialog dialog) {
  SurfaceOffsetDialog previous = std::move(SurfaceOffsetDialogInUse());
  SurfaceOffsetDialogInUse() = std::move(dialog);
  return previous;
}

bool AskSurfaceOffsetOnce(CWnd* parent) {
  CFSOffsets& offsets = geometry::WorkOrderGradeOffsets();
  if (!WorkOrderIniFile().IsOpen() || offsets.IsStored(kGradeSection)) return true;
  const double before = offsets.GetValue();
  offsets.SetValue(0.0);
  if (const SurfaceOffsetDialog& dialog = SurfaceOffsetDialogInUse()) {
    if (!dialog(offsets, parent, kSurfaceOffsetCaption, kSurfaceOffsetLabel, true)) {
      offsets.SetValue(before);  // cancelled: nothing stored, asked again next time
      return false;
    }
  }
  offsets.Save(kGradeSection);
  return true;
}

}  // namespace marvek::gnss
