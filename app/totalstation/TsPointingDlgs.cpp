/*
 * Draws arrow buttons over dialog placeholders and turns what is pressed into commands for the
 * current instrument connection. In the joystick dialog, button timer ticks and arrow keys both
 * end in MoveStep, which keeps at most one turn running in m_move and cancels it on the stop
 * command. A data-changed message from the connection starts the next step while the direction is
 * still held, so the dialog registers for it on opening and unregisters in Stop. The turn-to
 * dialog instead collects one target in one of three modes and turns when OK is pressed. The
 * command numbers 1044 to 1052 tie keys, buttons and moves together, so they must stay consecutive
 * and in the same order everywhere.
 */
#include "app/totalstation/TsPointingDlgs.h"

#include <cmath>

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/modes/pickers/PointPickers.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/totalstation/TsLibrary.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsMeasurement.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

constexpr double kDegree = kPi / 180.0;
constexpr COLORREF kOrange = RGB(250, 160, 30);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(160, 160, 160);
constexpr COLORREF kWhite = RGB(255, 255, 255);

constexpr unsigned kCloseText = 5027;
constexpr unsigned kKeysText = 6385, kButtonsText = 6386;
constexpr unsigned kTurningText = 5947;
constexpr unsigned kNoPointText = 5873;
constexpr unsigned kNoTurnText = 5995;
constexpr unsigned kDeltaCharacter = 916;

// Placeholder ids run in step with the direction commands: placeholder 2537 + i becomes the button
// of command 1044 + i. The joystick uses eight of them, the turn-to dialog the first four.
constexpr UINT kFirstPlaceholder = 2537;
constexpr UINT kStopPlaceholder = 1001;
// ButtonOf subtracts 1044 from a command to index the button array, so a direction added or moved
// here must move there, in MoveOf and in ArrowKeyCommand too.
constexpr UINT kFirstDirection = 1044, kLastDirection = 1051;

// Turn-to controls.
constexpr int kHaField = 1106, kVaField = 1107, kOffsetHField = 1134, kOffsetVField = 1109, kPointField = 1110;
constexpr int kListButton = 1000;
constexpr int kAnglesRadio = 1032, kOffsetsRadio = 1033, kPointRadio = 1035;
constexpr int kHaLabel = 2514, kVaLabel = 2515, kOffsetHLabel = 2516, kOffsetVLabel = 2517;

void SetCloseKey(CFSDialog& dialog) {
  if (CKeyBar* keys = dialog.GetKeyBar()) {
    if (keys->m_pCancelKey) keys->m_pCancelKey->SetTextById(kCloseText, FALSE);
  }
}

}  // namespace

UINT ArrowKeyCommand(UINT key) {
  switch (key) {
    case VK_LEFT: return 1044;
    case VK_RIGHT: return 1045;
    case VK_DOWN: return 1046;
    case VK_UP: return 1047;
    default: return 0;
  }
}

// Key-up messages give a command as well, because the release of an arrow is what stops the turn.
// The caller tells down from up by the message itself.
UINT ArrowKeyMessageCommand(const MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP) return 0;
  return ArrowKeyCommand(static_cast<UINT>(msg.wParam));
}

// ---- the face buttons ----------------------------------------------------------------------------------

bool CTsFaceButton::CreateOver(CWnd* dialog, int placeholderId, UINT command) {
  // GetWindowRect answers in screen coordinates while a child window is placed in its parent's
  // client coordinates, hence the conversion. The command doubles as the control id, so a click
  // arrives at the dialog's OnCommand under that number. Without the placeholder nothing is
  // changed and the result is false.
  CWnd* placeholder = dialog->GetDlgItem(placeholderId);
  if (!placeholder) return false;
  RECT r{};
  placeholder->GetWindowRect(&r);
  dialog->ScreenToClient(&r);
  placeholder->ShowWindow(SW_HIDE);
  m_command = command;
  if (!Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, r, dialog, command)) return false;
  return true;
}

// Needs the window to exist, since the bitmaps take the size of its client area; an empty area
// leaves the faces as they were. Face 0 gets the first colour and face 1 the second, which is the
// order DrawItem relies on.
void CTsFaceButton::RenderFaces(COLORREF first, COLORREF second) {
  RECT client{};
  GetClientRect(&client);
  const int width = client.right - client.left, height = client.bottom - client.top;
  if (width <= 0 || height <= 0) return;
  CDC* screen = CDC::FromHandle(::GetDC(GetSafeHwnd()));
  const COLORREF colours[2] = {first, second};
  for (int i = 0; i < 2; ++i) {
    m_faces[i].DeleteObject();
    // The bitmap is made compatible with the window's DC, not with the memory DC: a new memory DC
    // holds a monochrome bitmap, and a bitmap made to match it would lose the colours.
    m_faces[i].CreateCompatibleBitmap(screen, width, height);
    CDC memory;
    memory.CreateCompatibleDC(screen);
    CBitmap* before = memory.SelectObject(&m_faces[i]);
    memory.FillSolidRect(0, 0, width, height, kWhite);
    RenderFace(memory, width, height, colours[i]);
    // A bitmap can be selected into one DC at a time, so it is released here before DrawItem
    // selects it into another.
    memory.SelectObject(before);
  }
  ::ReleaseDC(GetSafeHwnd(), screen->GetSafeHdc());
}

// The tip lies `half` from the centre along the direction and the opposite edge as far behind it.
// In a 40 by 40 face with half 10, the left arrow has its tip at (10, 20) and its back edge from
// (30, 10) to (30, 30). A shape not listed is drawn as the up arrow.
void CTsFaceButton::DrawArrow(CDC& dc, int width, int height, int shape, int half, COLORREF colour) {
  const int cx = width / 2, cy = height / 2;
  POINT p[3];
  switch (shape) {
    case kArrowLeft: p[0] = {cx - half, cy}, p[1] = {cx + half, cy - half}, p[2] = {cx + half, cy + half}; break;
    case kArrowRight: p[0] = {cx + half, cy}, p[1] = {cx - half, cy - half}, p[2] = {cx - half, cy + half}; break;
    case kArrowDown: p[0] = {cx, cy + half}, p[1] = {cx - half, cy - half}, p[2] = {cx + half, cy - half}; break;
    default: p[0] = {cx, cy - half}, p[1] = {cx - half, cy + half}, p[2] = {cx + half, cy + half}; break;
  }
  CPen pen(PS_SOLID, 1, colour);
  CBrush brush(colour);
  CPen* penBefore = dc.SelectObject(&pen);
  CBrush* brushBefore = dc.SelectObject(&brush);
  dc.Polygon(p, 3);
  // The pen and brush are locals, so the earlier ones go back into the DC before these are
  // destroyed.
  dc.SelectObject(penBefore);
  dc.SelectObject(brushBefore);
}

// An unchanged state returns early, which spares a repaint on each repeated timer tick. The
// background is not erased because DrawItem covers the whole rectangle. The state may also be set
// before the window exists and then shows at the first paint.
void CTsFaceButton::SetActive(bool active) {
  if (m_active == active) return;
  m_active = active;
  if (GetSafeHwnd()) Invalidate(FALSE);
}

void CTsFaceButton::SetPressed(bool pressed) {
  if (m_pressed == pressed) return;
  m_pressed = pressed;
  if (GetSafeHwnd()) Invalidate(FALSE);
}

void CTsFaceButton::DrawItem(LPDRAWITEMSTRUCT item) {
  CDC* dc = CDC::FromHandle(item->hDC);
  const RECT r = item->rcItem;
  CBitmap& face = m_faces[m_active ? 0 : 1];
  // Until RenderFaces has run there is no bitmap to copy, so the button is painted plain white.
  if (!face.GetSafeHandle()) {
    dc->FillSolidRect(&r, kWhite);
    return;
  }
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap* before = memory.SelectObject(&face);
  dc->BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &memory, 0, 0,
             m_pressed || (item->itemState & ODS_SELECTED) ? NOTSRCCOPY : SRCCOPY);
  memory.SelectObject(before);
}

// ---- the joystick ------------------------------------------------------------------------------------

bool CFSTsJoystickDlg::s_rereadAngles = false;
bool CFSTsJoystickDlg::s_arrowKeyHeld = false;
bool CFSTsJoystickDlg::s_firstArrowKey = true;

// The shape and size must be stored before RenderFaces, which calls back into RenderFace and reads
// them. Call it after CreateOver has succeeded, as the faces need the window's size.
void CFSTsJoystickDlg::CBmpButton::Set(CFSTsJoystickDlg* owner, int shape, bool large) {
  m_owner = owner;
  m_shape = shape;
  m_large = large;
  RenderFaces(kOrange, kBlack);
}

void CFSTsJoystickDlg::CBmpButton::RenderFace(CDC& dc, int width, int height, COLORREF colour) {
  if (m_shape == kStopDot) {
    CPen pen(PS_SOLID, 1, colour);
    CBrush brush(colour);
    CPen* penBefore = dc.SelectObject(&pen);
    CBrush* brushBefore = dc.SelectObject(&brush);
    dc.Ellipse(3, 2, width - 3, height - 2);
    dc.SelectObject(penBefore);
    dc.SelectObject(brushBefore);
    return;
  }
  DrawArrow(dc, width, height, m_shape, m_large ? 14 : 10, colour);
}

void CFSTsJoystickDlg::CBmpButton::OnLButtonDown(UINT flags, CPoint point) {
  (void)flags;
  (void)point;
  // With the mouse captured, the release reaches this button even when the pointer has left it;
  // otherwise the timer would go on repeating the move. The press itself sends no command: a click
  // shorter than the first 125 ms tick turns nothing.
  SetCapture();
  SetPressed(true);
  if (!m_timer) m_timer = SetTimer(kRepeatTimer, kRepeatMs) != 0;
}

void CFSTsJoystickDlg::CBmpButton::OnTimer(UINT_PTR id) {
  if (id != kRepeatTimer || !m_owner) return;
  // Ticks keep coming while a turn is running, and MoveStep ignores a direction until that turn
  // has finished. The timer therefore also restarts the movement if no completion message has done
  // so.
  m_owner->OnButtonHeld(*this, true);
}

void CFSTsJoystickDlg::CBmpButton::OnLButtonUp(UINT flags, CPoint point) {
  (void)flags;
  (void)point;
  // The timer ends before the stop is sent, since a later tick would report the button as held and
  // start the turn again.
  if (m_timer) KillTimer(kRepeatTimer);
  m_timer = false;
  if (m_owner) m_owner->OnButtonHeld(*this, false);
  ::ReleaseCapture();
  SetPressed(false);
}

// The rates serve instruments that turn at a rate, the steps all others. Left (1044) from a button
// over a cable gives rate -35 or a step of -10 degrees; over the radio link the same button gives
// +35 and +10 degrees. Only the horizontal part is mirrored. The large arrows (1048 to 1051) use
// rate 75 whether or not a key drives them, and an unknown command gives a move of zeros.
CFSTsJoystickDlg::Move CFSTsJoystickDlg::MoveOf(UINT command, bool keyDriven, bool radioLink) {
  const int s = keyDriven ? 15 : 35;
  const int side = radioLink ? -1 : 1;  // the operator faces the instrument over the radio
  Move m;
  switch (command) {
    case 1044: m = {-s * side, 0, 25, -10 * kDegree * side, 0}; break;
    case 1045: m = {s * side, 0, 25, 10 * kDegree * side, 0}; break;
    // Down raises the vertical angle because it is counted from the zenith: 90 degrees is level
    // and 91 points below the horizon.
    case 1046: m = {0, s, 25, 0, 1 * kDegree}; break;
    case 1047: m = {0, -s, 25, 0, -1 * kDegree}; break;
    case 1048: m = {-75 * side, 0, 75, -120 * kDegree * side, 0}; break;
    case 1049: m = {75 * side, 0, 75, 120 * kDegree * side, 0}; break;
    case 1050: m = {0, 75, 75, 0, 5 * kDegree}; break;
    case 1051: m = {0, -75, 75, 0, -5 * kDegree}; break;
    default: break;
  }
  return m;
}

CFSTsJoystickDlg::CFSTsJoystickDlg(CWnd* parent) : CFSDialog(kTemplateId, parent) {}

CFSTsJoystickDlg::~CFSTsJoystickDlg() { Stop(); }

BOOL CFSTsJoystickDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  if (CKeyBar* keys = GetKeyBar()) keys->HideOkKey();
  SetCloseKey(*this);
  static constexpr int kShapes[8] = {CTsFaceButton::kArrowLeft, CTsFaceButton::kArrowRight, CTsFaceButton::kArrowDown,
                                     CTsFaceButton::kArrowUp,   CTsFaceButton::kArrowLeft,  CTsFaceButton::kArrowRight,
                                     CTsFaceButton::kArrowDown, CTsFaceButton::kArrowUp};
  for (int i = 0; i < 8; ++i) {
    // The first four buttons are the small arrows and the next four the large ones, in the same
    // order of directions. A missing placeholder only leaves its button out.
    if (m_buttons[i].CreateOver(this, static_cast<int>(kFirstPlaceholder) + i, kFirstDirection + i))
      m_buttons[i].Set(this, kShapes[i], i >= 4);
  }
  if (m_buttons[8].CreateOver(this, kStopPlaceholder, kStopCommand)) m_buttons[8].Set(this, CTsFaceButton::kStopDot, false);
  TSConnection* connection = CTsManager::CurrentConnection();
  // Stepping adds to a known target, so the present direction is measured first unless the caller
  // has already set both angles.
  if (connection && (m_targetHA == kTsNull || m_targetVA == kTsNull)) connection->MeasureAngles(m_targetHA, m_targetVA);
  m_buttons[8].SetActive(false);
  SetDlgItemText(kStatusStatic, u"");
  // The result is kept so that Stop unregisters only what was registered, and only once.
  if (connection) m_registered = connection->RegisterDataChangedNotification(this);
  return TRUE;
}

void CFSTsJoystickDlg::ShowIdle() {
  for (int i = 0; i < 8; ++i) m_buttons[i].SetPressed(false);
  m_buttons[8].SetActive(false);
  if (GetSafeHwnd()) SetDlgItemText(kStatusStatic, u"");
}

// Called from timer ticks, key repeats and completion messages alike, so it has to bear repeated
// calls. A finished turn is dropped first; a running one lets only the stop command through, and a
// direction arriving meanwhile is ignored rather than queued.
void CFSTsJoystickDlg::MoveStep(UINT command) {
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) return;
  if (command == kStopCommand) m_lastCommand = 0;  // no late completion starts the last direction again
  if (m_move && m_move->IsFinished()) m_move = TsOperationPtr();
  const bool rate = connection->HasCapability14();
  if (m_move) {
    if (command != kStopCommand) return;
    m_move->Cancel();
    m_move = TsOperationPtr();
    // A cancelled step leaves the instrument somewhere short of m_targetHA and m_targetVA. The
    // next call measures where it really stands, or the new step would be added to a place never
    // reached. A rate turn has no such target.
    if (!rate) s_rereadAngles = true;
    ShowIdle();
    return;
  }
  if (s_rereadAngles) {
    connection->MeasureAngles(m_targetHA, m_targetVA);
    s_rereadAngles = false;
  }
  // Stop with nothing running ends here, as do commands outside the eight directions. Beyond this
  // line ButtonOf has a valid index.
  if (command < kFirstDirection || command > kLastDirection) return;
  ButtonOf(command).SetPressed(true);
  m_buttons[8].SetActive(true);
  if (GetSafeHwnd()) SetDlgItemText(kStatusStatic, LoadResString(m_keyDriven ? kKeysText : kButtonsText));
  const Move move = MoveOf(command, m_keyDriven, connection->IsRadioLink());
  if (rate) {
    m_move = connection->JoystickTurn(move.horizontalRate, move.verticalRate, move.third);
  } else {
    // Each step starts from the previous target, not from a measured angle, so small errors of the
    // instrument do not add up. Holding Right from 40 degrees over a cable aims at 50, 60, then
    // 70. An angle still null is passed on as null.
    if (m_targetHA != kTsNull) m_targetHA = NormalizeAngle(m_targetHA + move.horizontalStep);
    if (m_targetVA != kTsNull) m_targetVA = NormalizeAngle(m_targetVA + move.verticalStep);
    m_move = connection->TurnToAsync(m_targetHA, m_targetVA);
  }
  // Stored after the turn is started; the completion message repeats this command while the
  // direction is held.
  m_lastCommand = command;
}

// False hands the key on to the normal dialog handling: without a connection, for other keys, and
// for a release that no press here began. Windows repeats the key-down message while a key is
// held, and MoveStep absorbs those repeats.
bool CFSTsJoystickDlg::OnArrowKey(UINT key, bool down) {
  if (!CTsManager::CurrentConnection()) return false;
  if (!down) {
    if (!s_arrowKeyHeld) return false;
    // The held flag is cleared before the stop, so a completion arriving afterwards cannot begin
    // another step.
    m_held = false;
    MoveStep(kStopCommand);
    m_keyDriven = true;
    s_arrowKeyHeld = false;
    return true;
  }
  const UINT command = ArrowKeyCommand(key);
  if (!command) return false;
  ButtonOf(command).SetPressed(true);
  // The focus moves to an arrow button only for the first arrow key of the process, as the flag is
  // static and is not set again here.
  if (s_firstArrowKey) {
    if (ButtonOf(command).GetSafeHwnd()) ButtonOf(command).SetFocus();
    s_firstArrowKey = false;
  }
  m_keyDriven = true;
  m_held = true;
  MoveStep(command);
  s_arrowKeyHeld = true;
  return true;
}

void CFSTsJoystickDlg::OnButtonHeld(CBmpButton& button, bool held) {
  if (held) {
    m_held = true;
    // Set before MoveStep, which picks the rate and the status text from it.
    m_keyDriven = false;
    MoveStep(button.Command());
    return;
  }
  m_held = false;
  MoveStep(kStopCommand);
}

BOOL CFSTsJoystickDlg::PreTranslateMessage(MSG* msg) {
  // Handled ahead of the dialog's own key processing, which would use the arrows to move the focus
  // between controls.
  if (ArrowKeyMessageCommand(*msg) && OnArrowKey(static_cast<UINT>(msg->wParam), msg->message == WM_KEYDOWN))
    return TRUE;
  return CFSDialog::PreTranslateMessage(msg);
}

LRESULT CFSTsJoystickDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kTsDataChangedMessage) {
    // A turn step completed: the next one while the direction is still held.
    if (LOWORD(wParam) == 23 && m_lastCommand != 0 && m_held) MoveStep(m_lastCommand);
    return 0;
  }
  return CFSDialog::WindowProc(message, wParam, lParam);
}

BOOL CFSTsJoystickDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (id >= kFirstDirection && id <= kStopCommand) return TRUE;  // the buttons act on press and release
  return CFSDialog::OnCommand(wParam, lParam);
}

// A release that reaches the dialog itself rather than a button stops the turn too.
void CFSTsJoystickDlg::OnLButtonUp(UINT flags, CPoint point) {
  (void)flags;
  (void)point;
  m_held = false;
  MoveStep(kStopCommand);
}

// Reached from OnOK, OnCancel, OnDestroy and the destructor, so it must be harmless when repeated:
// the operation and the registration are each cleared once dealt with. The command and held flag
// go first, so that the end of the cancelled turn does not start a new one.
void CFSTsJoystickDlg::Stop() {
  m_lastCommand = 0;
  m_held = false;
  if (m_move) {
    m_move->Cancel();
    m_move = TsOperationPtr();
  }
  if (m_registered) {
    if (TSConnection* connection = CTsManager::CurrentConnection()) connection->UnRegisterDataChangeNotification(this);
    m_registered = false;
  }
}

void CFSTsJoystickDlg::OnOK() {
  Stop();
  CFSDialog::OnOK();
}

void CFSTsJoystickDlg::OnCancel() {
  Stop();
  CFSDialog::OnCancel();
}

void CFSTsJoystickDlg::OnDestroy() {
  Stop();
  // The flag is static and would outlive the dialog. Closed with an arrow down, the next dialog
  // would otherwise take the key's release as its own.
  s_arrowKeyHeld = false;
  CFSDialog::OnDestroy();
}

// ---- turn-to -------------------------------------------------------------------------------------------

void CFSTsTurnToDlg::CBmpButton::RenderFace(CDC& dc, int width, int height, COLORREF colour) {
  // With a null brush the two frames are outlines only and leave the white ground and each other
  // untouched.
  CBrush none;
  none.CreateStockObject(NULL_BRUSH);
  CBrush* brushBefore = dc.SelectObject(&none);
  CPen outer(PS_SOLID, 1, kBlack), inner(PS_SOLID, 1, kGrey);
  CPen* penBefore = dc.SelectObject(&outer);
  dc.RoundRect(0, 0, width, height, 8, 8);
  dc.SelectObject(&inner);
  dc.RoundRect(1, 1, width - 1, height - 1, 8, 8);
  dc.SelectObject(penBefore);
  dc.SelectObject(brushBefore);
  // The arrow grows with the button: a width of 40 gives 40 / 3 - 3 = 10 and a half size of 6. The
  // lower bound of 2 keeps at least a half size of 2 on very narrow buttons.
  DrawArrow(dc, width, height, m_shape, std::max(2, width / 3 - 3) / 2 + 1, colour);
}

CFSTsTurnToDlg::CFSTsTurnToDlg(double haOffset, CWnd* parent) : CFSDialog(kTemplateId, parent), m_haOffset(haOffset) {}

// Each angle changes only if the step keeps it within 0 to 360 degrees, so it stops instead of
// wrapping. From 354 degrees a step up gives 359, but 357 stays; from 5 a step down gives 0, while
// 3 stays.
void CFSTsTurnToDlg::StepAngles(UINT command, double& ha, double& va) {
  const double step = 5 * kDegree;
  switch (command) {
    case 1045:
      if (ha < 355 * kDegree) ha += step;
      break;
    case 1046:
      if (va < 355 * kDegree) va += step;
      break;
    case 1044:
      if (ha >= step) ha -= step;
      break;
    case 1047:
      if (va >= step) va -= step;
      break;
    default: break;
  }
}

// The last shot is reduced to its horizontal distance, and each offset divided by that distance is
// taken as an angle in radians, an approximation for offsets small against the distance. At 50 m,
// 0.5 m to the right adds 0.01 rad, about 0.57 degrees. The outputs are left alone when the result
// is false.
bool CFSTsTurnToDlg::OffsetTarget(double lastHA, double lastVA, double lastSD, bool reflectorless, double offsetH,
                                  double offsetV, bool radioLink, double& ha, double& va) {
  TSOBSERVATION shot;
  shot.dRawHorzAngle = lastHA;
  shot.dRawVertAngle = lastVA;
  shot.dRawSlopeDist = lastSD;
  shot.bShotRead = 1;
  shot.bReflectorless = reflectorless ? 1 : 0;
  shot.Reduce();
  const double distance = shot.dHorzDist;
  if (distance == kTsNull || !(std::fabs(distance) > 0)) return false;
  const double horizontal = offsetH / distance;
  ha = NormalizeAngle(lastHA + (radioLink ? -horizontal : horizontal));
  // A vertical reading above 180 degrees is folded back to the matching zenith angle, so 270
  // becomes 90. The offset is then added to the elevation, where up is positive: a level sight
  // raised by 0.01 rad ends at a zenith angle of about 89.43 degrees.
  const double zenith = lastVA > kPi ? kTwoPi - lastVA : lastVA;
  const double elevation = NormalizeAngle(kHalfPi - zenith + offsetV / distance);
  va = NormalizeAngle(kHalfPi - elevation);
  return true;
}

BOOL CFSTsTurnToDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  SetCloseKey(*this);
  for (int label : {kOffsetHLabel, kOffsetVLabel}) {
    CString text;
    GetDlgItemText(label, text);
    CString prefixed;
    // The Greek capital delta is put in front of the label text here, so the resource strings hold
    // the plain words only.
    prefixed += static_cast<char16_t>(kDeltaCharacter);
    prefixed += u' ';
    SetDlgItemText(label, prefixed + text);
  }
  for (int i = 0; i < 4; ++i) {
    if (m_arrows[i].CreateOver(this, static_cast<int>(kFirstPlaceholder) + i, kFirstDirection + i)) m_arrows[i].Render();
  }
  m_mode = kAngles;
  if (TSConnection* connection = CTsManager::CurrentConnection()) {
    if (m_ha == kTsNull || m_va == kTsNull) connection->MeasureAngles(m_ha, m_va);
    m_resultHA = m_ha;
    m_resultVA = m_va;
    TSOBSERVATION shot;
    if (TsReadLastShot(shot, false, true)) {
      m_lastShotHA = shot.dRawHorzAngle;
      m_lastShotVA = shot.dRawVertAngle;
      m_lastShotSD = shot.dRawSlopeDist;
    }
    // Offsets are measured from the last shot, so without its distance that mode cannot be chosen.
    // Turning to a point likewise needs an oriented station to convert coordinates into circle
    // angles.
    if (m_lastShotSD == kTsNull) {
      m_lastShotHA = m_lastShotVA = kTsNull;
      if (CWnd* radio = GetDlgItem(kOffsetsRadio)) radio->EnableWindow(FALSE);
    }
    if (!CTsManager::IsStationOriented()) {
      if (CWnd* radio = GetDlgItem(kPointRadio)) radio->EnableWindow(FALSE);
    }
  }
  SetMode(kAngles);
  // From here m_ha is the displayed angle, while m_resultHA keeps the instrument's own. OnOK takes
  // the offset off again: with an offset of 10 degrees, a reading of 20 is shown as 30, and
  // entering 40 turns to 30.
  if (m_ha != kTsNull) m_ha = NormalizeAngle(m_ha + m_haOffset);
  UpdateData(FALSE);
  return TRUE;
}

void CFSTsTurnToDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_Radio(dx, kAnglesRadio, m_mode);
  DDX_SignedAngle(dx, kHaField, m_ha);  // circle readings, as the instrument gives them
  DDX_SignedAngle(dx, kVaField, m_va);
  DDX_SignedHorizDistance(dx, kOffsetHField, m_offsetH);
  DDX_SignedHorizDistance(dx, kOffsetVField, m_offsetV);
  // The limits on the offsets apply only when fields are read in offset mode, so a disabled field
  // cannot block the other two modes.
  if (dx->m_bSaveAndValidate && m_mode == kOffsets) {
    DDV_MinMaxDouble(dx, m_offsetH, -1e10, 1e10);
    DDV_MinMaxDouble(dx, m_offsetV, -1e10, 1e10);
  }
  DDX_Text(dx, kPointField, m_pointName);
  DDV_MaxChars(dx, m_pointName, 15);
}

// Mode, enabled fields, arrow faces and radio buttons change together here. The radio buttons must
// agree with m_mode, since the next UpdateData(TRUE) reads the mode back from them.
void CFSTsTurnToDlg::SetMode(int mode) {
  m_mode = mode;
  auto enable = [this](int id, bool on) {
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(on ? TRUE : FALSE);
  };
  for (int id : {kHaField, kVaField, kHaLabel, kVaLabel}) enable(id, mode == kAngles);
  for (int id : {kOffsetHField, kOffsetVField, kOffsetHLabel, kOffsetVLabel}) enable(id, mode == kOffsets);
  for (int id : {kPointField, kListButton}) enable(id, mode == kPoint);
  for (CBmpButton& arrow : m_arrows) arrow.SetActive(mode == kAngles);
  const int radios[3] = {kAnglesRadio, kOffsetsRadio, kPointRadio};
  for (int i = 0; i < 3; ++i) {
    if (CWnd* radio = GetDlgItem(radios[i])) radio->SendMessage(BM_SETCHECK, i == mode ? BST_CHECKED : BST_UNCHECKED);
  }
  TSConnection* connection = CTsManager::CurrentConnection();
  double ha = 0, va = 0, sd = 0;
  SYSTEMTIME time{};
  DWORD flags = 0;
  if (connection && !connection->GetLastShot(ha, va, sd, time, flags)) enable(kOffsetsRadio, false);
}

BOOL CFSTsTurnToDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  switch (id) {
    case kAnglesRadio: SetMode(kAngles); return TRUE;
    case kOffsetsRadio: SetMode(kOffsets); return TRUE;
    case kPointRadio: SetMode(kPoint); return TRUE;
    case kListButton: ChoosePoint(); return TRUE;
    case 1044:
    case 1045:
    case 1046:
    case 1047:
      // The fields are read first so that the step starts from what the user has just typed, then
      // written back. In the other modes the arrows do nothing.
      if (m_mode == kAngles && UpdateData(TRUE)) {
        StepAngles(static_cast<UINT>(id), m_ha, m_va);
        UpdateData(FALSE);
      }
      return TRUE;
    default: break;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

void CFSTsTurnToDlg::ChoosePoint() {
  CFSSelectPointDlg picker(-1, this);
  if (picker.DoModal() != IDOK || !picker.GetSelectedPoint()) return;
  m_pointName = picker.GetSelectedPoint()->GetPointName();
  SetDlgItemText(kPointField, m_pointName);
  // Choosing a point from the list also confirms the dialog, so the turn starts without another
  // key press.
  PressOkKey();
}

bool CFSTsTurnToDlg::TurnByOffsets(TSConnection& connection) {
  double ha = 0, va = 0;
  // The reading only shows that the instrument answers; the target is computed from the last shot,
  // not from the present direction.
  if (!connection.MeasureAngles(ha, va)) return false;
  double targetHA = 0, targetVA = 0;
  if (!OffsetTarget(m_lastShotHA, m_lastShotVA, m_lastShotSD, connection.GetDRMode(), m_offsetH, m_offsetV,
                    connection.IsRadioLink(), targetHA, targetVA)) {
    ShowMessageById(kNoTurnText);
    return false;
  }
  CWaitDialog wait(LoadResString(kTurningText), false, 0, 100);
  TurnTsToAngles(targetHA, targetVA);
  return true;
}

// Every failed check returns with the dialog still open so that the input can be corrected. After
// the turn the angles are measured again, so the results hold where the instrument ended, not what
// was asked for.
void CFSTsTurnToDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) return;
  m_resultHA = m_ha;
  m_resultVA = m_va;
  if (m_mode == kAngles) {
    CWaitDialog wait(LoadResString(kTurningText), false, 0, 100);
    // A null angle is passed on as null; taking the offset off it would make it look like a real
    // angle.
    TurnTsToAngles(m_ha == kTsNull ? kTsNull : NormalizeAngle(m_ha - m_haOffset), m_va);
  } else if (m_mode == kOffsets) {
    if (!TurnByOffsets(*connection)) return;
  } else {
    CFSDocument* document = GetDocument();
    CPointRecord* point = document ? document->FindPoint(kPointsAll, m_pointName) : nullptr;
    if (!point) {
      CString text;
      text.Format(LoadResString(kNoPointText), m_pointName.GetString());
      ShowMessage(text);
      return;
    }
    TurnTsToPoint(kTurningText, point->GetPosition());
  }
  connection->MeasureAngles(m_resultHA, m_resultVA);
  CDialog::OnOK();
}
