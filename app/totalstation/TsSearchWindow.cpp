/*
 * Turns the instrument by arrow keys, edits the search ranges and lets the operator define a
 * search window by aiming at opposite corners. TsKeyStepper runs one turn at a time: key messages
 * call Step, message code 23 calls OnStepDone, and closing calls Cancel. The window dialog
 * measures the corners, ValidateWindow checks them and writes the window to the instrument, and
 * Finish undoes the servo change and the registration made on opening. Angles are in radians, but
 * the stored ranges are in degrees.
 */
#include "app/totalstation/TsSearchWindow.h"

#include <cmath>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/NumberText.h"
#include "app/totalstation/TsLibrary.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsPointingDlgs.h"
#include "app/totalstation/TsStatusItem.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "app/ui/dialogs/Wizard.h"
#include "platform/core/Clock.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinUser.h"

namespace {

constexpr double kDegree = kPi / 180.0;
constexpr unsigned kPairsText = 6096, kFullCircleText = 6091, kFlatText = 6090, kRefusedText = 6097;
constexpr unsigned kRefusedTitle = 6093, kNotWrittenText = 6098;
constexpr int kHorizontalRanges[] = {2, 5, 10, 15, 30, 60, 90, 180};
constexpr int kVerticalRanges[] = {2, 5, 10, 15, 30, 60};
constexpr int kCaptureSound = 1;
constexpr unsigned kBlinkMs = 250;

// The pictures of a pair (first corner alone, second alone, both) and its blink frame.
struct PairPictures {
  UINT first, second, both, blink;
};
// Indexed by corner / 2, so the order follows the corner numbering.
constexpr PairPictures kPairPictures[2] = {{14298, 14297, 20704, 14407}, {14406, 14405, 14409, 14408}};

// Diagonal partners must differ in the last bit only: 0 goes with 1, and 2 with 3.
int PartnerOf(int corner) { return corner ^ 1; }

}  // namespace

// Waits in slices of up to 50 ms: 120 ms with nothing to handle sleeps 50, 50 and 20. Message
// handlers run inside this call, so the caller's dialog may have changed or closed when it
// returns.
void KeepTsUiAlive(unsigned ms) {
  marvek::Clock& clock = marvek::CurrentClock();
  const std::uint64_t end = clock.MonotonicMs() + ms;
  while (clock.MonotonicMs() < end) {
    MSG msg{};
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!marvek::ui::PumpMessage()) break;
    }
    const std::uint64_t now = clock.MonotonicMs();
    // Handling messages takes time; without this test end - now could wrap round, being unsigned,
    // and cost another 50 ms.
    if (now >= end) break;
    Sleep(static_cast<DWORD>(std::min<std::uint64_t>(50, end - now)));
  }
}

// ---- the arrow-key stepping ------------------------------------------------------------------------------

void TsKeyStepper::Step(UINT command) {
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) return;
  const bool rate = connection->HasCapability14();
  if (command == kStop) lastCommand = 0;
  if (turn && turn->IsFinished()) turn = TsOperationPtr();
  if (turn) {
    if (command != kStop) return;
    turn->Cancel();
    turn = TsOperationPtr();
    // The turn was stopped short of its target, so ha and va no longer hold the pointing; the next
    // Step measures them first.
    if (!rate) reread = true;
    return;
  }
  if (reread) {
    connection->MeasureAngles(ha, va);
    reread = false;
  }
  const int side = connection->IsRadioLink() ? 1 : -1;  // left turns positive over the radio
  switch (command) {
    case kLeft:
    case kRight: {
      // Without capability 14, left at 100 degrees aims for 150 over the radio and for 50
      // otherwise; right does the reverse.
      const int sign = command == kLeft ? side : -side;
      if (rate) {
        turn = connection->JoystickTurn(50 * sign, 0, 25);
      } else {
        if (ha != kTsNull) ha = NormalizeAngle(ha + sign * 50 * kDegree);
        turn = connection->TurnToAsync(ha, va);
      }
      break;
    }
    case kDown:
    case kUp: {
      // Down adds because vertical angles grow downwards: 90 degrees becomes 95.
      const int sign = command == kDown ? 1 : -1;
      if (rate) {
        turn = connection->JoystickTurn(0, 50 * sign, 25);
      } else {
        if (va != kTsNull) va += sign * 5 * kDegree;
        turn = connection->TurnToAsync(ha, va);
      }
      break;
    }
    default: return;
  }
  lastCommand = command;
}

// Chains the next step while the key is held. kStop zeroes lastCommand and a release clears held,
// and either ends the chain.
void TsKeyStepper::OnStepDone() {
  if (lastCommand != 0 && held) Step(lastCommand);
}

// Clears both repeat conditions, so that a late finished message can't start a new turn.
void TsKeyStepper::Cancel() {
  lastCommand = 0;
  held = false;
  if (!turn) return;
  turn->Cancel();
  turn = TsOperationPtr();
}

// ---- Tenacor settings --------------------------------------------------------------------------------------

CFSTSTenacorSettingsDlg::CFSTSTenacorSettingsDlg(CWnd* parent)
    : CFSDialog(kTemplateId, parent), m_horizontalRange(15 * kDegree), m_verticalRange(10 * kDegree) {}

BOOL CFSTSTenacorSettingsDlg::OnInitDialog() {
  if (m_titleText) m_caption = LoadResString(m_titleText);
  // Replaces the constructor's 15 and 10 degrees with the stored ranges.
  m_horizontalRange = gAllSites.TotalStation.HorzSearchRange * kDegree;
  m_verticalRange = gAllSites.TotalStation.VertSearchRange * kDegree;
  CFSDialog::OnInitDialog();
  for (int degrees : kHorizontalRanges) {
    if (CWnd* list = GetDlgItem(kHorizontalList))
      list->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(FormatSignedAngle(degrees * kDegree, false).GetString()));
  }
  for (int degrees : kVerticalRanges) {
    if (CWnd* list = GetDlgItem(kVerticalList))
      list->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(FormatSignedAngle(degrees * kDegree, false).GetString()));
  }
  if (!m_joystickButton.GetSafeHwnd() && GetDlgItem(kJoystickButton)) {
    m_joystickButton.SubclassDlgItem(kJoystickButton, this);
    if (AttachResourceBitmap(&m_joystickImage, kJoystickBitmap)) m_joystickButton.m_image = &m_joystickImage;
  }
  if (m_okText) {
    if (CKeyBar* keys = GetKeyBar()) keys->m_pOkKey->SetTextById(m_okText, FALSE);
  }
  // The lists have their entries only now, so the ranges are put into the controls here.
  UpdateData(FALSE);
  return TRUE;
}

void CFSTSTenacorSettingsDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  // The exchange runs more than once; the edit is subclassed only the first time.
  if (!m_target.GetSafeHwnd() && GetDlgItem(kTargetEdit)) m_target.SubclassDlgItem(kTargetEdit, this);
  DDX_HorizSearchRange(dx, m_horizontalRange);
  DDX_VertSearchRange(dx, m_verticalRange);
}

BOOL CFSTSTenacorSettingsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kTargetCommand: ChooseTsTargetForEdit(m_target); return TRUE;
    case kJoystickButton: {
      CFSTsJoystickDlg joystick(this);
      MarkTsStatusItemBusy(joystick);
      joystick.DoModal();
      return TRUE;
    }
    default: break;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

// Stores nothing if the exchange fails.
bool CFSTSTenacorSettingsDlg::SaveData() {
  if (!UpdateData(TRUE)) return false;
  SetSetting(gAllSites.TotalStation.HorzSearchRange, m_horizontalRange / kDegree);
  SetSetting(gAllSites.TotalStation.VertSearchRange, m_verticalRange / kDegree);
  return true;
}

// In a wizard the base class takes the key and nothing is stored here. Otherwise a failed save
// keeps the dialog open.
void CFSTSTenacorSettingsDlg::OnOK() {
  if (GetWizard()) {
    CFSDialog::OnOK();
    return;
  }
  if (!SaveData()) return;
  CDialog::OnOK();
}

// ---- the search window -------------------------------------------------------------------------------------

CFSTSDefineSearchWindowDlg::CFSTSDefineSearchWindowDlg(CWnd* parent) : CFSDialog(kTemplateId, parent) {}

CFSTSDefineSearchWindowDlg::~CFSTSDefineSearchWindowDlg() { m_stepper.Cancel(); }

BOOL CFSTSDefineSearchWindowDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  if (!m_picture.GetSafeHwnd() && GetDlgItem(kPicture)) m_picture.SubclassDlgItem(kPicture, this);
  ResetCorners();
  if (TSConnection* connection = CTsManager::CurrentConnection()) {
    // The servo stays off while the corners are aimed; Finish reads this flag to switch it on
    // again.
    m_servoWasOn = connection->IsServoOn();
    if (m_servoWasOn) connection->SetServoMode(false);
    // Steps to a target angle need a starting point, so missing angles are measured.
    if (m_stepper.ha == kTsNull || m_stepper.va == kTsNull) connection->MeasureAngles(m_stepper.ha, m_stepper.va);
    m_registered = connection->RegisterDataChangedNotification(this);
  }
  return TRUE;
}

void CFSTSDefineSearchWindowDlg::ShowPicture(UINT picture) {
  m_shownPicture = picture;
  if (m_picture.GetSafeHwnd()) m_picture.SetBitmap(picture);
}

// The buttons are shown again because CaptureCorner hides those of the other diagonal. The old
// angles stay but count for nothing without their flags.
void CFSTSDefineSearchWindowDlg::ResetCorners() {
  for (bool& captured : m_captured) captured = false;
  ShowPicture(kNoCornerPicture);
  for (int id : kCornerButtons) {
    if (CWnd* button = GetDlgItem(id)) button->ShowWindow(SW_SHOW);
  }
}

// Stores the pointing only after a successful measurement, so a failure keeps the corner's former
// angles.
void CFSTSDefineSearchWindowDlg::CaptureCorner(int corner) {
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) return;
  double ha = 0, va = 0;
  if (!connection->MeasureAngles(ha, va)) return;
  // ValidateWindow compares the corners' angles, so they must come from the same face. A reading
  // of 270 degrees, for instance, is over pi and brings the flip.
  if (va > kPi) {
    // Face 2: the corner is taken in face 1.
    connection->Flip(true);
    if (!connection->MeasureAngles(ha, va)) return;
  }
  m_cornerHA[corner] = ha;
  m_cornerVA[corner] = va;
  const bool again = m_captured[corner];
  m_captured[corner] = true;
  PlayNotifySound(kCaptureSound);
  const int pair = corner / 2;
  const PairPictures& pictures = kPairPictures[pair];
  const UINT settled = m_captured[PartnerOf(corner)] ? pictures.both : (corner % 2 == 0 ? pictures.first : pictures.second);
  // A repeated capture would leave the picture unchanged, so three blinks, 1.5 s in all, show that
  // it was taken.
  if (again) {
    for (int i = 0; i < 3; ++i) {
      ShowPicture(pictures.blink);
      KeepTsUiAlive(kBlinkMs);
      ShowPicture(settled);
      KeepTsUiAlive(kBlinkMs);
    }
  }
  ShowPicture(settled);
  // One diagonal is enough for a window, so the other's buttons are hidden until a reset.
  const int other = 1 - pair;
  for (int c : {other * 2, other * 2 + 1}) {
    if (CWnd* button = GetDlgItem(kCornerButtons[c])) button->ShowWindow(SW_HIDE);
  }
}

// Each diagonal must be complete or empty, and at least one complete. Upper left with lower right
// passes; adding lower left alone fails, as that diagonal is then half done.
bool CFSTSDefineSearchWindowDlg::ValidateWindow() {
  const bool first = m_captured[kUpperLeft] && m_captured[kLowerRight];
  const bool second = m_captured[kLowerLeft] && m_captured[kUpperRight];
  const bool firstEmpty = !m_captured[kUpperLeft] && !m_captured[kLowerRight];
  const bool secondEmpty = !m_captured[kLowerLeft] && !m_captured[kUpperRight];
  if (!(first || firstEmpty) || !(second || secondEmpty) || (!first && !second)) {
    ShowMessageById(kPairsText);
    return false;
  }
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) return false;
  // A simulated instrument gets no window: the angles aren't checked and m_window stays untouched.
  if (connection->IsSimulated()) return true;
  // Used where the angles make no window, so the operator starts over. A failed write further down
  // keeps the corners instead.
  auto refuse = [this] {
    ShowMessageByIds(kRefusedText, kRefusedTitle, MB_OK);
    ResetCorners();
    return false;
  };
  // The window's pair: upper-left and lower-right when both pairs are there.
  const int left = first ? kUpperLeft : kLowerLeft;
  const int right = first ? kLowerRight : kUpperRight;
  // On the second diagonal the upper edge comes from the right corner and the lower edge from the
  // left one.
  const int upper = first ? kUpperLeft : kUpperRight;
  const int lower = first ? kLowerRight : kLowerLeft;
  double leftHA = m_cornerHA[left], rightHA = m_cornerHA[right];
  // Only these copies are aligned, for the width test; the window gets the angles as captured.
  AlignAnglePair(leftHA, rightHA);
  bool fullCircle = false;
  // Two sides less than 5 degrees apart, say 100 and 103, become a full circle if the operator
  // agrees and are refused otherwise.
  if (std::fabs(leftHA - rightHA) < 5 * kDegree) {
    if (ShowMessageById(kFullCircleText, MB_YESNO) != IDYES) return refuse();
    fullCircle = true;
  }
  // Each complete diagonal must be at least 2 degrees high, with its upper corner at the smaller
  // angle: 85 over 95 passes, 95 over 85 is refused, and 90 over 91 is too flat.
  for (int pair = 0; pair < 2; ++pair) {
    if (!(pair == 0 ? first : second)) continue;
    const int up = pair == 0 ? kUpperLeft : kUpperRight;
    const int down = pair == 0 ? kLowerRight : kLowerLeft;
    if (std::fabs(m_cornerVA[up] - m_cornerVA[down]) < 2 * kDegree) {
      ShowMessageById(kFlatText);
      return refuse();
    }
    if (m_cornerVA[up] > m_cornerVA[down]) return refuse();
  }
  // A full circle is written as 0 and 0. Otherwise corners at 10 across, 80 down and 40 across, 95
  // down give 10, 40, 80, 95, in radians.
  m_window[0] = fullCircle ? 0 : m_cornerHA[left];
  m_window[1] = fullCircle ? 0 : m_cornerHA[right];
  m_window[2] = m_cornerVA[upper];
  m_window[3] = m_cornerVA[lower];
  if (!connection->SetSearchWindow(m_window[0], m_window[1], m_window[2], m_window[3])) {
    ShowMessageById(kNotWrittenText);
    return false;
  }
  return true;
}

// Acts only on the first call, so a later cancel can't switch the servo or unregister again.
void CFSTSDefineSearchWindowDlg::Finish() {
  if (m_finished) return;
  m_finished = true;
  TSConnection* connection = CTsManager::CurrentConnection();
  if (connection && m_servoWasOn) connection->SetServoMode(true);
  m_stepper.Cancel();
  if (m_registered && connection) connection->UnRegisterDataChangeNotification(this);
  m_registered = false;
}

// Answers -1 while the window isn't accepted. Finish waits until then, so that the arrow keys'
// step messages still arrive while the operator corrects the corners.
int CFSTSDefineSearchWindowDlg::GetNextPageId() {
  if (!ValidateWindow()) return -1;
  Finish();
  TSConnection* connection = CTsManager::CurrentConnection();
  m_handToParent = GetWizard() != nullptr && connection && connection->SupportsRemoteTargetModes();
  return 0;
}

void CFSTSDefineSearchWindowDlg::OnOK() {
  if (GetWizard()) {
    CFSDialog::OnOK();
    return;
  }
  GetNextPageId();
  CDialog::OnOK();
}

void CFSTSDefineSearchWindowDlg::OnCancel() {
  Finish();
  CFSDialog::OnCancel();
}

// Covers a window destroyed without Finish: the turn is cancelled and the notifications end before
// the window is gone.
void CFSTSDefineSearchWindowDlg::OnDestroy() {
  if (!m_finished) {
    m_stepper.Cancel();
    if (m_registered) {
      if (TSConnection* connection = CTsManager::CurrentConnection()) connection->UnRegisterDataChangeNotification(this);
      m_registered = false;
    }
  }
  CFSDialog::OnDestroy();
}

BOOL CFSTSDefineSearchWindowDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  for (int corner = 0; corner < 4; ++corner) {
    if (id == kCornerButtons[corner]) {
      CaptureCorner(corner);
      return TRUE;
    }
  }
  if (id == kResetButton) {
    ResetCorners();
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

BOOL CFSTSDefineSearchWindowDlg::PreTranslateMessage(MSG* msg) {
  if (const UINT command = ArrowKeyMessageCommand(*msg)) {
    const bool down = msg->message == WM_KEYDOWN;
    // Set before Step, so that a release has already ended the repeating when the turn is
    // cancelled.
    m_stepper.held = down;
    m_stepper.Step(down ? command : TsKeyStepper::kStop);
    return TRUE;
  }
  return CFSDialog::PreTranslateMessage(msg);
}

// Only code 23 acts here, letting the stepper go on with a held key; the other codes are
// swallowed.
LRESULT CFSTSDefineSearchWindowDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kTsDataChangedMessage) {
    if (LOWORD(wParam) == 23) m_stepper.OnStepDone();
    return 0;
  }
  return CFSDialog::WindowProc(message, wParam, lParam);
}
