/*
 * Shows a grid of nine owner-drawn buttons that switch instrument functions or open sub-dialogs,
 * next to a live angle display. A press goes from OnCommand to OnPanelCommand, which acts on the
 * current TSConnection, and RefreshButtonStates then reads the states back and redraws the faces.
 * The angles are fed by one observation stream in m_stream, which is stopped around sub-dialogs
 * and searches and restarted afterwards. LoadData saves the EDM mode and sets the standard one;
 * RestoreEdmMode puts the saved mode back when the page is hidden or cancelled. The connection is
 * fetched anew for each action and may be null, so the handlers test it first.
 */
#include "app/totalstation/TsControlPanel.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/totalstation/TsAtmosphereDlg.h"
#include "app/totalstation/TsLevelDlg.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsMeasurement.h"
#include "app/totalstation/TsPointingDlgs.h"
#include "app/totalstation/TsRoboticState.h"
#include "app/totalstation/TsSearch.h"
#include "app/totalstation/TsStatusItem.h"
#include "app/ui/SharedImages.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

constexpr unsigned kOkText = 5805, kCancelText = 5027;
constexpr unsigned kNoConnectionText = 5870;
constexpr unsigned kMeasureFailedText = 5974;
constexpr unsigned kFaceText = 14004;
constexpr unsigned kOffText = 5863, kOnText = 5862, kVistrelLowText = 5864, kVistrelHighText = 5865;
constexpr unsigned kEdmStandardText = 5866, kEdmTrackingText = 5868;
constexpr unsigned kViewAnglesText = 6376, kViewDistancesText = 6377;
constexpr COLORREF kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0), kGreen = RGB(0, 160, 0);
constexpr COLORREF kGrey = RGB(160, 160, 160), kLightGrey = RGB(192, 192, 192), kDisabledText = RGB(128, 128, 128);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kDisabledSound = 0;
constexpr int kAveragingMethod = 7, kStandingMethod = 6;

// Fonts for one device context, 8 and 9 points high as CreatePointFont counts in tenths of a
// point. They are deleted with this object, so the previous font must be selected back before it
// goes out of scope.
struct DrawTools {
  explicit DrawTools(CDC& dc) {
    small.CreatePointFont(80, LoadResString(kFaceText), &dc);
    large.CreatePointFont(90, LoadResString(kFaceText), &dc);
  }
  CFont small, large;
};

// Copies the bitmap at its own size with no scaling. A null bitmap or one without a handle draws
// nothing.
void DrawBitmapAt(CDC& dc, CBitmap* bitmap, int x, int y) {
  if (!bitmap || !bitmap->GetSafeHandle()) return;
  BITMAP bm{};
  bitmap->GetBitmap(&bm);
  CDC memory;
  memory.CreateCompatibleDC(&dc);
  CBitmap* before = memory.SelectObject(bitmap);
  dc.BitBlt(x, y, bm.bmWidth, bm.bmHeight, &memory, 0, 0, SRCCOPY);
  // A bitmap can be selected into one memory context at a time, so it has to be let go here or a
  // later draw of the same shared icon would fail to select it.
  memory.SelectObject(before);
}

}  // namespace

// The row number is also the index into m_buttons and the grid position, so reordering rows moves
// buttons on the screen. Rows whose two bitmaps are equal, such as the joystick's, differ between
// enabled and disabled only in the caption colour.
const CFSTSControlPanelDlg::Command CFSTSControlPanelDlg::kCommands[kButtonCount] = {
    {kPanelDrCommand, 5854, {{20638, 20673}, {14038, 14046}, {14278, 14279}}},
    {kPanelEdmCommand, 5855, {{20634, 20672}, {14039, 14047}, {14280, 14281}}},
    {kPanelVistrelCommand, 5856, {{20640, 20676}, {14040, 20676}, {14288, 20676}}},
    {kPanelLevelCommand, 5857, {{20637, 20674}, {20637, 20674}, {20637, 20674}}},
    {kPanelTurnToCommand, 5858, {{20643, 20677}, {14041, 14048}, {14290, 14291}}},
    {kPanelServoCommand, 5859, {{20644, 20636}, {14042, 14045}, {14275, 14276}}},
    {kPanelSearchCommand, 5860, {{20645, 20675}, {14043, 14049}, {14285, 14286}}},
    {kPanelLaserCommand, 5861, {{20639, 20635}, {14044, 14050}, {14283, 14284}}},
    {kPanelJoystickCommand, 6101, {{20642, 20642}, {20642, 20642}, {20642, 20642}}},
};

int CFSTSControlPanelDlg::s_buttonWidth = 0;
int CFSTSControlPanelDlg::s_buttonHeight = 0;

// The result is the middle index into Command::bitmaps. Capability 26 is asked first, so an
// instrument that has it gets column 2 whatever IsNerixInstrument answers.
int CFSTSControlPanelDlg::VariantOf(TSConnection& connection) {
  if (connection.HasCapability26()) return 2;
  return connection.IsNerixInstrument() ? 1 : 0;
}

// ---- the buttons ---------------------------------------------------------------------------------------

CFSTSControlPanelDlg::CBmpButton::CBmpButton() = default;
CFSTSControlPanelDlg::CBmpButton::~CBmpButton() = default;

// The members are filled before the window is created. BS_OWNERDRAW makes Windows send the
// painting to DrawItem, which stays blank until RenderFace has run once.
BOOL CFSTSControlPanelDlg::CBmpButton::Create(const CString& caption, DWORD style, const RECT& rect, CWnd* parent,
                                              UINT id, UINT iconEnabled, UINT iconDisabled, bool enabled) {
  m_caption = caption;
  m_iconEnabled = iconEnabled;
  m_iconDisabled = iconDisabled;
  m_enabled = enabled;
  return CButton::Create(caption, style | BS_OWNERDRAW, rect, parent, id);
}

// The order of the calls defines the state numbers: the first label added belongs to state 0, the
// second to state 1.
void CFSTSControlPanelDlg::CBmpButton::AddState(const CString& text, COLORREF colour) {
  if (m_labels.capacity() == m_labels.size()) m_labels.reserve(m_labels.size() + 3);
  m_labels.push_back({text, colour});
}

// Builds the static part of the button in m_face: frames, caption and icon. The state label is
// left to DrawItem, so a change of state needs no new face, but a change of m_enabled does,
// because its colours and icon are painted in here. For a height of 75 the label strip runs from y
// 55 to 72. Without a window or with an empty client area nothing happens.
void CFSTSControlPanelDlg::CBmpButton::RenderFace() {
  if (!GetSafeHwnd()) return;
  RECT client{};
  GetClientRect(&client);
  const int width = client.right - client.left, height = client.bottom - client.top;
  if (width <= 0 || height <= 0) return;
  // The state's label along the bottom, inside the frame's three lines, below the icon.
  m_labelRect = RECT{0, height - 20, width, height - 3};
  CDC* screen = CDC::FromHandle(::GetDC(GetSafeHwnd()));
  // RenderFace runs many times in the life of a button, and a CBitmap must give up its old handle
  // before it can take a new one.
  m_face.DeleteObject();
  m_face.CreateCompatibleBitmap(screen, width, height);
  {
    // The inner block ends the memory context before the screen context is released, with m_face
    // already deselected so that DrawItem can select it.
    CDC dc;
    dc.CreateCompatibleDC(screen);
    CBitmap* before = dc.SelectObject(&m_face);
    dc.FillSolidRect(0, 0, width, height, kWhite);
    // RoundRect fills its inside with the current brush; the null brush keeps each frame from
    // painting over the ones drawn before it.
    CBrush none;
    none.CreateStockObject(NULL_BRUSH);
    CBrush* brushBefore = dc.SelectObject(&none);
    const struct {
      COLORREF colour;
      int i, j;
    } frames[] = {{kBlack, 1, 1}, {kGrey, 1, 2}, {kLightGrey, 2, 3}};
    // i is the inset at the left and top, j the one at the right and bottom. At width 80 the black
    // frame spans 1 to 79, the grey one 1 to 78 and the light one 2 to 77, which gives a shaded
    // edge.
    for (const auto& frame : frames) {
      CPen pen(PS_SOLID, 1, frame.colour);
      CPen* penBefore = dc.SelectObject(&pen);
      dc.RoundRect(frame.i, frame.i, width - frame.j, height - frame.j, 8, 8);
      // The pen is destroyed at the end of each pass, so it must not stay selected.
      dc.SelectObject(penBefore);
    }
    dc.SelectObject(brushBefore);
    DrawTools tools(dc);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_enabled ? kBlack : kDisabledText);
    CBitmap* icon = marvek::ui::SharedBitmap(m_enabled ? m_iconEnabled : m_iconDisabled);
    if (icon && icon->GetSafeHandle()) {
      // Captions of more than 10 characters take the smaller font, as they are drawn on a single
      // line and cannot wrap.
      CFont* fontBefore = dc.SelectObject(m_caption.GetLength() > 10 ? &tools.small : &tools.large);
      // The caption along the top inside the frame, the icon below it (the state's label below
      // that): the icon's box must not reach into the caption's letters.
      RECT top{2, 2, width - 2, height / 2 - 2};
      // DT_CALCRECT changes the rectangle it is given, so the measuring works on a copy and top
      // stays intact for the real drawing.
      RECT measure = top;
      const int captionHeight = dc.DrawText(m_caption, &measure, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
      dc.DrawText(m_caption, &top, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
      dc.SelectObject(fontBefore);
      BITMAP bm{};
      icon->GetBitmap(&bm);
      // The icon is centred across and starts right under the measured caption. With a width of
      // 80, an icon 48 wide and a caption 14 high it lands at x 16, y 16; a button without labels
      // has room to spare and gets 3 pixels more, y 19.
      DrawBitmapAt(dc, icon, (width - bm.bmWidth) / 2, top.top + captionHeight + (m_labels.empty() ? 3 : 0));
    } else {
      CFont* fontBefore = dc.SelectObject(&tools.large);
      // With no icon to show, the caption may wrap and takes the middle of the face.
      RECT r{2, 15, width - 2, height - 2};
      dc.DrawText(m_caption, &r, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
      dc.SelectObject(fontBefore);
    }
    dc.SelectObject(before);
  }
  ::ReleaseDC(GetSafeHwnd(), screen->GetSafeHdc());
  m_hasFace = true;
  Invalidate(FALSE);
}

// Copies the prepared face and draws the current state's label over it.
void CFSTSControlPanelDlg::CBmpButton::DrawItem(LPDRAWITEMSTRUCT item) {
  if (!m_hasFace) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  const RECT r = item->rcItem;
  const int width = r.right - r.left, height = r.bottom - r.top;
  dc->FillSolidRect(&r, kWhite);
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap* before = memory.SelectObject(&m_face);
  // A pressed button shows the face inverted and one pixel further right and down. A disabled one
  // shows no pressed look, matching OnPanelCommand, which refuses its command.
  if ((item->itemState & ODS_SELECTED) && m_enabled)
    dc->BitBlt(r.left + 2, r.top + 2, width - 3, height - 3, &memory, 0, 0, NOTSRCCOPY);
  else
    dc->BitBlt(r.left + 1, r.top + 1, width - 2, height - 2, &memory, 0, 0, SRCCOPY);
  memory.SelectObject(before);
  // State -1 is the initial value and means no label; buttons that got no AddState calls end here
  // too.
  if (m_state < 0 || m_state >= static_cast<int>(m_labels.size())) return;
  DrawTools tools(*dc);
  CFont* fontBefore = dc->SelectObject(&tools.large);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(m_enabled ? m_labels[static_cast<std::size_t>(m_state)].colour : kDisabledText);
  // m_labelRect is relative to the button, so it is shifted by the origin of the item rectangle.
  RECT label = m_labelRect;
  ::OffsetRect(&label, r.left, r.top);
  dc->DrawText(m_labels[static_cast<std::size_t>(m_state)].text, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  dc->SelectObject(fontBefore);
}

void CFSTSControlPanelDlg::CBmpButton::RepaintLabel() {
  if (GetSafeHwnd()) InvalidateRect(&m_labelRect, FALSE);
}

// Steps through the labels and wraps round: with three labels 0, 1, 2, 0. From the initial -1 it
// goes to 0. It changes only the display; the caller must already have switched the instrument.
void CFSTSControlPanelDlg::CBmpButton::NextState() {
  if (m_labels.empty()) return;
  m_state = m_state + 1 >= static_cast<int>(m_labels.size()) ? 0 : m_state + 1;
  RepaintLabel();
}

// The number is not checked against the labels; DrawItem leaves the label out when it has none for
// it.
void CFSTSControlPanelDlg::CBmpButton::SetState(int state) {
  m_state = state;
  RepaintLabel();
}

// Stores the flag without repainting. The caller has to run RenderFace afterwards, as
// RefreshButtonStates does.
void CFSTSControlPanelDlg::CBmpButton::SetEnabled(bool enabled) { m_enabled = enabled; }

// ---- the panel ------------------------------------------------------------------------------------------

CFSTSControlPanelDlg::CFSTSControlPanelDlg(CWnd* parent) : CFSDialog(kTemplateId, parent) {
  // The open flag is held for the lifetime of the object: set here and cleared in the destructor.
  SetControlPanelOpen(true);
  if (CKeyBar* keys = GetKeyBar()) {
    keys->m_pOkKey->SetTextById(kOkText, FALSE);
    keys->m_pCancelKey->SetTextById(kCancelText, FALSE);
  }
  MarkTsStatusItemBusy(*this);
}

// Covers an end of the dialog in which the stream is still running; if it was stopped earlier the
// call does nothing.
CFSTSControlPanelDlg::~CFSTSControlPanelDlg() {
  StopAngleStream();
  SetControlPanelOpen(false);
}

// Rectangles are two pixels wider than the column step, so neighbours overlap slightly. Index 8
// with width 80 and height 60 is row 2, column 0, giving left 1, top 121, right 83, bottom 181.
// The title bar is not included; CreateButtons adds it.
CRect CFSTSControlPanelDlg::ButtonRect(int index, int width, int height) {
  const int row = index / 4, column = index % 4;
  const int left = 1 + column * width;
  return CRect(left, row * height + 1, left + width + 2, (row + 1) * height + 1);
}

// The list of disabled commands wins over what the instrument can do. The laser also needs the
// servo off, so its answer changes while the panel is open and RefreshButtonStates applies the
// same rule again.
bool CFSTSControlPanelDlg::IsCommandEnabled(UINT id, TSConnection& connection) {
  if (IsControlPanelCommandDisabled(id)) return false;
  switch (id) {
    case kPanelDrCommand: return connection.IsDRCapable();
    case kPanelLaserCommand: return connection.IsDRCapable() && !connection.IsServoOn();
    case kPanelServoCommand:
    case kPanelSearchCommand: return connection.IsServoCapable();
    default: return true;
  }
}

// Works because button i was created from table row i. An id outside the table gives null.
CFSTSControlPanelDlg::CBmpButton* CFSTSControlPanelDlg::ButtonOf(UINT id) {
  for (int i = 0; i < kButtonCount; ++i)
    if (kCommands[i].id == id) return &m_buttons[i];
  return nullptr;
}

// Needs the dialog window and its template controls, so it is called from OnInitDialog. The order
// inside matters: windows first, then labels and states, then the faces.
void CFSTSControlPanelDlg::CreateButtons() {
  RECT client{};
  GetClientRect(&client);
  const int top = GetTitleBar() ? GetTitleBar()->m_height : 0;
  s_buttonWidth = (client.right - client.left) / 4;
  // Three rows share the height below the title bar, less 5 pixels per row. A content height of
  // 260 with a bar of 20 gives 240 / 3 - 5 = 75.
  s_buttonHeight = (GetContentHeight() - top) / 3 - 5;
  TSConnection* connection = CTsManager::CurrentConnection();
  // Without a connection the panel still appears, with the first set of bitmaps and every button
  // enabled; a press then ends in the no-connection message.
  const int variant = connection ? VariantOf(*connection) : 0;
  for (int i = 0; i < kButtonCount; ++i) {
    CRect r = ButtonRect(i, s_buttonWidth, s_buttonHeight);
    r.OffsetRect(0, top);
    const Command& command = kCommands[i];
    const bool enabled = connection ? IsCommandEnabled(command.id, *connection) : true;
    m_buttons[i].Create(LoadResString(command.caption), WS_CHILD | WS_VISIBLE, r, this, command.id,
                        command.bitmaps[variant][0], command.bitmaps[variant][1], enabled);
  }
  // Off must be added first, since the code below and RefreshButtonStates set state 1 for on.
  auto onOff = [](CBmpButton& button) {
    button.AddState(LoadResString(kOffText), kBlack);
    button.AddState(LoadResString(kOnText), kRed);
  };
  onOff(*ButtonOf(kPanelDrCommand));
  onOff(*ButtonOf(kPanelLaserCommand));
  onOff(*ButtonOf(kPanelServoCommand));
  CBmpButton& vistrel = *ButtonOf(kPanelVistrelCommand);
  vistrel.AddState(LoadResString(kOffText), kBlack);
  vistrel.AddState(LoadResString(kVistrelLowText), kRed);
  vistrel.AddState(LoadResString(kVistrelHighText), kGreen);
  CBmpButton& edm = *ButtonOf(kPanelEdmCommand);
  edm.AddState(LoadResString(kEdmStandardText), kBlack);
  edm.AddState(LoadResString(kEdmTrackingText), kBlack);
  if (connection) {
    ButtonOf(kPanelDrCommand)->m_state = connection->GetDRMode() ? 1 : 0;
    ButtonOf(kPanelLaserCommand)->m_state = connection->GetLaserPointerState() ? 1 : 0;
    ButtonOf(kPanelServoCommand)->m_state = connection->IsServoOn() ? 1 : 0;
    const int mode = connection->GetVistrelMode();
    // The mode doubles as the label number; a value outside 0 to 2 is shown as off.
    vistrel.m_state = mode >= 0 && mode <= 2 ? mode : 0;
  }
  edm.m_state = IsControlPanelCommandDisabled(kPanelEdmCommand) || CTsManager::ManualShotEdmMode() != 0 ? 1 : 0;
  // RefreshButtonStates below returns early without a connection, so the faces are rendered here
  // to have the buttons drawn in that case as well.
  for (CBmpButton& button : m_buttons) button.RenderFace();
  // The other controls keep their sizes, placed from the ninth button.
  const CRect ninth = ButtonRect(8, s_buttonWidth, s_buttonHeight) + CPoint(0, top);
  RECT enter{}, view{}, angles{};
  if (CWnd* w = GetDlgItem(kEnterHAButton)) {
    w->GetWindowRect(&enter);
    ScreenToClient(&enter);
    const int width = enter.right - enter.left, height = enter.bottom - enter.top;
    // enter is overwritten with the new position because the view button and the angle display are
    // placed relative to it.
    enter = RECT{ninth.right, ninth.top + 5, ninth.right + width, ninth.top + 5 + height};
    w->MoveWindow(enter);
  }
  if (CWnd* w = GetDlgItem(kViewButton)) {
    w->GetWindowRect(&view);
    ScreenToClient(&view);
    const int width = view.right - view.left, height = view.bottom - view.top;
    w->MoveWindow(enter.left, enter.bottom + 2, width, height);
  }
  if (CWnd* w = GetDlgItem(kAngleDisplay)) {
    w->GetWindowRect(&angles);
    ScreenToClient(&angles);
    const int width = angles.right - angles.left, height = angles.bottom - angles.top;
    w->MoveWindow(enter.right + 3, enter.top + 2, width, height);
  }
  RefreshButtonStates();
}

BOOL CFSTSControlPanelDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  CreateButtons();
  SetDlgItemText(kViewButton, LoadResString(kViewDistancesText));
  return TRUE;
}

void CFSTSControlPanelDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  // Data exchange can run more than once in a dialog's life, and a window may be subclassed only
  // once, hence the handle tests.
  if (!m_angles.GetSafeHwnd() && GetDlgItem(kAngleDisplay)) m_angles.SubclassDlgItem(kAngleDisplay, this);
  if (!m_enterHA.GetSafeHwnd() && GetDlgItem(kEnterHAButton)) m_enterHA.SubclassDlgItem(kEnterHAButton, this);
  if (!m_view.GetSafeHwnd() && GetDlgItem(kViewButton)) m_view.SubclassDlgItem(kViewButton, this);
}

// Does its setup once per showing. Without m_loaded a second call would save the standard mode set
// here as the one to restore. With no connection the flag stays clear, so a later call can still
// do the setup.
bool CFSTSControlPanelDlg::LoadData(bool forward) {
  if (!CFSDialog::LoadData(forward)) return false;
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection || m_loaded) return true;
  m_loaded = true;
  m_savedEdmMode = connection->GetEDMMode();
  connection->SetEDMMode(kEdmStandard, true, false);
  RestartAngleStream();
  return true;
}

// Stops the stream before the mode is changed. Clearing m_loaded makes a second call harmless, as
// when cancelling is followed by hiding, and lets the next LoadData save the mode afresh.
void CFSTSControlPanelDlg::RestoreEdmMode() {
  StopAngleStream();
  if (!m_loaded) return;
  m_loaded = false;
  if (TSConnection* connection = CTsManager::CurrentConnection()) connection->SetEDMMode(m_savedEdmMode, true, false);
}

void CFSTSControlPanelDlg::OnPageHidden() {
  RestoreEdmMode();
  CFSDialog::OnPageHidden();
}

void CFSTSControlPanelDlg::OnCancel() {
  RestoreEdmMode();
  CFSDialog::OnCancel();
}

// ---- the observation stream -------------------------------------------------------------------------------

bool CFSTSControlPanelDlg::StartAngleStream(int edmMode) {
  // Only one stream is kept, so the earlier one is cancelled before m_stream is overwritten.
  StopAngleStream();
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) return false;
  // Tracking also delivers distances, which plain angle tracking does not. It is used as well when
  // the EDM command is disabled, the case in which CreateButtons shows the tracking label.
  if (edmMode == kEdmTracking || IsControlPanelCommandDisabled(kPanelEdmCommand))
    m_stream = connection->StartTrackingMeasurements();
  else
    m_stream = connection->StartAngleTracking();
  // A simulated connection may have no stream to give, so a null one is a failure only on a real
  // instrument.
  if (!m_stream && !connection->IsSimulated()) {
    HandleTsFailure();
    return false;
  }
  return true;
}

// Reads the manual-shot mode at the time of the call, so a change made while the stream was
// stopped takes effect.
bool CFSTSControlPanelDlg::RestartAngleStream() { return StartAngleStream(CTsManager::ManualShotEdmMode() == 1 ? 1 : 0); }

void CFSTSControlPanelDlg::StopAngleStream() {
  if (!m_stream) return;
  m_stream->Cancel();
  m_stream = TsOperationPtr();
}

template <class Run>
void CFSTSControlPanelDlg::WithStreamStopped(Run run) {
  // The sub-dialog or search in run has the instrument to itself until it returns; the restart
  // comes after a modal dialog has closed.
  StopAngleStream();
  run();
  RestartAngleStream();
}

// ---- the commands -------------------------------------------------------------------------------------------

void CFSTSControlPanelDlg::RefreshButtonStates() {
  // Takes the states from the connection rather than from the last press, so a refused or outside
  // change shows correctly. The EDM and Vistrel labels are not read here; their commands advance
  // them with NextState.
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) return;
  const bool servo = connection->IsServoOn();
  if (CBmpButton* b = ButtonOf(kPanelServoCommand)) b->m_state = servo ? 1 : 0;
  if (CBmpButton* b = ButtonOf(kPanelLaserCommand)) {
    b->SetEnabled(!IsControlPanelCommandDisabled(kPanelLaserCommand) && connection->IsDRCapable() && !servo);
    b->m_state = connection->GetLaserPointerState() ? 1 : 0;
  }
  if (CBmpButton* b = ButtonOf(kPanelDrCommand)) b->m_state = connection->GetDRMode() ? 1 : 0;
  if (CBmpButton* b = ButtonOf(kPanelSearchCommand))
    b->SetEnabled(IsCommandEnabled(kPanelSearchCommand, *connection));  // a lost lock is searched for with the servo on
  for (CBmpButton& button : m_buttons) button.RenderFace();
}

// With capability 7 a laser that is on in DR mode cannot be switched off here; the press only
// gives the sound.
void CFSTSControlPanelDlg::ToggleLaser(TSConnection& connection) {
  if (connection.HasCapability7() && connection.GetDRMode() && connection.GetLaserPointerState()) {
    PlayNotifySound(kDisabledSound);  // the laser stays on in DR mode
    return;
  }
  if (!connection.SetLaserPointerState(!connection.GetLaserPointerState())) HandleTsFailure();
}

void CFSTSControlPanelDlg::ToggleDr(TSConnection& connection) {
  if (!connection.SetDRMode(!connection.GetDRMode(), false, true)) {
    HandleTsFailure();
    return;
  }
  // Switching DR off while the laser is on makes the two differ, so the laser command runs.
  // GetDRMode is false by then, which is why the guard in ToggleLaser lets the laser go off.
  if (connection.HasCapability7() && connection.GetDRMode() != connection.GetLaserPointerState())
    OnPanelCommand(kPanelLaserCommand);  // the laser goes along
  // DR and servo are not left on together: entering DR mode drops the servo.
  if (connection.GetDRMode() && connection.IsServoOn()) connection.SetServoMode(false);
}

// Toggles between 0 and 1, with any other old value going to 1. The new mode is kept only if its
// stream starts; otherwise the old one is put back and neither label nor setting changes.
void CFSTSControlPanelDlg::SwitchEdmMode() {
  const int old = CTsManager::ManualShotEdmMode();
  const int mode = old != 1 ? 1 : 0;
  CTsManager::SetManualShotEdmMode(mode);
  if (!StartAngleStream(mode)) {
    CTsManager::SetManualShotEdmMode(old);
    return;
  }
  if (CBmpButton* b = ButtonOf(kPanelEdmCommand)) b->NextState();
  auto& ts = gAllSites.TotalStation;
  // The choice is also stored for the current measuring method, if it is one of these four. With
  // another method only the manual-shot mode changes.
  switch (MeasurementMode()) {
    case 6: SetSetting(ts.StandingShotEdmMode, mode); break;
    case 5: SetSetting(ts.WalkingShotEdmMode, mode); break;
    case 4: SetSetting(ts.VehicleShotEdmMode, mode); break;
    case 8: SetSetting(ts.DRSingleShotEdmMode, mode); break;
    default: break;
  }
}

// Common entry for button presses and for ToggleDr. Failures are reported in the individual cases,
// and the refresh at the end still runs after them.
void CFSTSControlPanelDlg::OnPanelCommand(UINT id) {
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) {
    ShowMessageById(kNoConnectionText);
    return;
  }
  CBmpButton* button = ButtonOf(id);
  if (button && !button->m_enabled) {
    PlayNotifySound(kDisabledSound);
    return;
  }
  switch (id) {
    case kPanelDrCommand: ToggleDr(*connection); break;
    case kPanelLaserCommand: ToggleLaser(*connection); break;
    case kPanelVistrelCommand:
      // Cycles 0, 1, 2, 0. The label moves only after the instrument has accepted the mode, which
      // keeps the two in step.
      if (connection->SetVistrelMode((connection->GetVistrelMode() + 1) % 3)) {
        if (button) button->NextState();
      } else {
        HandleTsFailure();
      }
      break;
    case kPanelLevelCommand:
      WithStreamStopped([this] {
        CFSTSLevelDlg level(this);
        MarkTsStatusItemBusy(level);
        level.DoModal();
      });
      break;
    case kPanelTurnToCommand: {
      double ha = kTsNull, va = kTsNull;
      // The angles are measured before the stream is stopped, so a failure leaves the stream as it
      // was and the dialog closed.
      if (!connection->MeasureAngles(ha, va)) {
        ReportTsFailure(*connection, kMeasureFailedText);
        break;
      }
      WithStreamStopped([&] {
        CFSTsTurnToDlg turnTo(m_haOffset, this);
        turnTo.m_ha = ha;
        turnTo.m_va = va;
        MarkTsStatusItemBusy(turnTo);
        turnTo.DoModal();
      });
      break;
    }
    case kPanelServoCommand:
      if (!connection->SetServoMode(!connection->IsServoOn())) HandleTsFailure();
      break;
    case kPanelSearchCommand: WithStreamStopped([this] { OpenTsSearch(true, m_haOffset); }); break;
    case kPanelEdmCommand: SwitchEdmMode(); break;
    case kPanelJoystickCommand:
      WithStreamStopped([this] {
        CFSTsJoystickDlg joystick(this);
        MarkTsStatusItemBusy(joystick);
        joystick.DoModal();
      });
      break;
    // An unknown id changes nothing, so the refresh is skipped.
    default: return;
  }
  RefreshButtonStates();
}

// Makes the display show the entered angle for the current direction by storing a difference;
// nothing is sent to the instrument. The turn-to dialog and the search get the same offset.
void CFSTSControlPanelDlg::EnterHorizontalAngle() {
  CFSEnterHADlg entry(this);
  MarkTsStatusItemBusy(entry);
  if (entry.DoModal() != IDOK) return;
  TSConnection* connection = CTsManager::CurrentConnection();
  double ha = kTsNull, va = kTsNull;
  // Without a connection or a valid horizontal angle there is nothing to relate the entry to, and
  // the old offset stays.
  if (!connection || !connection->GetLastAngles(ha, va) || ha == kTsNull) return;
  // An entry of 100 with the instrument at 30 gives an offset of 70; an entry of 10 at 350 gives
  // -340, which is passed on unwrapped.
  m_haOffset = entry.m_horizontal - ha;
  m_angles.SetHAOffset(m_haOffset);
}

// The display mode and the caption both follow m_viewToggled; OnInitDialog sets the caption for
// its initial false.
void CFSTSControlPanelDlg::ToggleView() {
  const bool old = m_viewToggled;
  m_viewToggled = !m_viewToggled;
  m_angles.SetShowAnglesMode(!old);
  SetDlgItemText(kViewButton, LoadResString(m_viewToggled ? kViewAnglesText : kViewDistancesText));
}

BOOL CFSTSControlPanelDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // The whole id range is consumed here and does not reach the base class, including ids for which
  // there is no button.
  if (id >= 1024 && id <= 1035) {
    OnPanelCommand(id);
    return TRUE;
  }
  if (id == static_cast<UINT>(kEnterHAButton)) {
    EnterHorizontalAngle();
    return TRUE;
  }
  if (id == static_cast<UINT>(kViewButton)) {
    ToggleView();
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

// Takes a shot and leaves the panel open, as the base class's OnOK is not called.
void CFSTSControlPanelDlg::OnOK() {
  if (!CTsManager::CurrentConnection()) return;
  const int method = MeasurementMode();
  // Averaging is replaced by the standing method for this one shot. The mode is put back below
  // whether or not the shot succeeded.
  if (method == kAveragingMethod) SetMeasurementMode(kStandingMethod);
  TSOBSERVATION shot;
  if (TakeTsMeasurement(shot, false, true)) m_angles.SetObservation(shot);
  if (method == kAveragingMethod) SetMeasurementMode(kAveragingMethod);
}

void CFSTSControlPanelDlg::OnTsEvent(TSConnection* connection, int event, std::intptr_t value) {
  // Keeps the buttons right when a function changes by some other way than a press here. The event
  // goes on to the base class in either case.
  if (event == kTsEventLaserPointer || event == kTsEventServoMode || event == kTsEventDrMode) RefreshButtonStates();
  CFSDialog::OnTsEvent(connection, event, value);
}

void RunTsControlPanel() {
  CFSTSControlPanelDlg panel;
  panel.DoModal();
}
