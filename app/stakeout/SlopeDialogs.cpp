/*
 * Lets the operator enter cut and fill slopes with a side or with a hinge point and direction, and
 * stores the point slope in the work order. The slope entry group is shared state worked by free
 * functions: a dialog initialises it in its constructor, calls SlopeGroupOnInit once its controls
 * exist, exchanges it in DoDataExchange and forwards clicks and focus changes from OnCommand. The
 * notation affects layout, parsing and text, while the gradients keep one unit. The use flags
 * follow the check boxes at each click, not the exchange. Points are picked through a replaceable
 * SlopePointPickers object.
 */
#include "app/stakeout/SlopeDialogs.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/DefaultRan.h"
#include "app/foundation/values/NumberText.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/shell/startup/StartupLog.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/ui/dialogs/TextViewers.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "app/ui/parse/ValueParsers.h"
#include "common/values/NullValue.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/Dc.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

// The two button ids belong to arrow buttons created at run time, so a dialog that embeds the
// group must not give 5401 or 5402 to a control of its own.
constexpr UINT kFormatButtonId = 5401, kSecondButtonId = 5402, kSlopingPlaneControl = 2630;
constexpr UINT kRiseOverRunText = 6369, kRunOverRiseText = 6370, kPercentText = 7311;
constexpr UINT kNegativeText = 5133, kNoSlopeText = 6645, kNoHingeText = 6759, kNoHingeNameText = 6839;
// Text 6368 is the work report's azimuth label; the quadrant bearing has a number of its own.
constexpr UINT kAzimuthText = 6367, kBearingText = 19133;
constexpr UINT kPickHingeCaption = 6371, kPickSecondCaption = 6372;
constexpr UINT kKindTitle = 15056, kAlignmentKind = 15053, kPointKind = 15054, kCloseText = 5027;
constexpr int kNotAvailableText = 5124;

// Gives the control's rectangle in the dialog's client coordinates, which MoveWindow and Create
// expect for child windows. A control that doesn't exist gives an all-zero rectangle.
RECT RectInDialog(CWnd& dialog, int id) {
  RECT r{};
  if (HWND control = ::GetDlgItem(dialog.GetSafeHwnd(), id)) {
    ::GetWindowRect(control, &r);
    dialog.ScreenToClient(&r);
  }
  return r;
}

// An id of 0 stands for "no such control" here and in the helpers below, so a group without fill
// controls can pass through the same code.
void ShowItem(CWnd& dialog, int id, bool show) {
  if (HWND control = id ? ::GetDlgItem(dialog.GetSafeHwnd(), id) : nullptr) ::ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

void EnableItem(CWnd& dialog, int id, bool enable) {
  if (HWND control = id ? ::GetDlgItem(dialog.GetSafeHwnd(), id) : nullptr) ::EnableWindow(control, enable);
}

void MoveItem(CWnd& dialog, int id, const RECT& r) {
  if (HWND control = id ? ::GetDlgItem(dialog.GetSafeHwnd(), id) : nullptr)
    ::MoveWindow(control, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

bool Checked(CDialog& dialog, int id) { return id && dialog.IsDlgButtonChecked(id) == BST_CHECKED; }

}  // namespace

// Runs the popup modally and returns the chosen command. A `checked` of 0 or less leaves every
// item without a tick.
int TrackMenu(CDialog& dialog, CWnd* button, std::initializer_list<std::pair<int, CString>> items, int checked) {
  CFSMenu menu(dynamic_cast<CFSDialog*>(&dialog));
  menu.CreatePopup();
  for (const auto& [command, text] : items) menu.AppendItem(true, command, text);
  if (checked > 0) menu.CheckMenuItem(static_cast<UINT>(checked), MF_BYCOMMAND | MF_CHECKED);
  RECT r{};
  if (button && button->GetSafeHwnd()) button->GetWindowRect(&r);
  // TPM_RETURNCMD hands the choice back here and sends no WM_COMMAND, so the small item numbers
  // can't be taken for control ids in OnCommand; 1 and 2 would be IDOK and IDCANCEL. With
  // TPM_RIGHTALIGN the menu's right edge lies at the button's left edge.
  const int choice = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTALIGN, r.left, r.top, &dialog);
  menu.DestroyMenu();
  return choice;
}

// The button keeps a pointer to `picture`, which must therefore outlive it. In a client area 240
// wide, a field ending at x = 100 gets a button 20 wide from x = 102. Returns null when the window
// can't be created.
std::unique_ptr<CFSButton> MakeArrowButton(CDialog& dialog, const RECT& beside, UINT id, ZtBitmap& picture) {
  RECT client{};
  dialog.GetClientRect(&client);
  const int width = std::max<int>((client.right - client.left) / 12, 1);
  const int height = std::max<int>(beside.bottom - beside.top, 1);
  // Only the first button draws the picture, in its own size. Later buttons that pass the same
  // bitmap show it as it is, even if their field has another height.
  if (!picture.GetSafeHandle()) {
    CClientDC screen(&dialog);
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    picture.CreateCompatibleBitmap(&screen, width, height);
    CBitmap* before = memory.SelectObject(&picture);
    DrawMenuArrowPicture(memory, RECT{0, 0, width, height});
    // The bitmap must be out of the memory DC before that DC is destroyed and before the button
    // uses it, as GDI lets a bitmap be selected into only one DC at a time.
    memory.SelectObject(before);
  }
  auto button = std::make_unique<CFSButton>();
  button->m_image = &picture;
  const RECT r{beside.right + 2, beside.top, beside.right + 2 + width, beside.top + height};
  if (!button->Create(u"", WS_CHILD, r, &dialog, id)) return nullptr;
  // The style has no WS_VISIBLE, so the button must be shown explicitly. It is then raised above
  // its sibling controls without taking the focus.
  button->ShowWindow(SW_SHOW);
  ::SetWindowPos(button->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return button;
}

std::unique_ptr<CFSButton> MakeArrowButtonBeside(CDialog& dialog, int control, UINT id, ZtBitmap& picture) {
  return MakeArrowButton(dialog, RectInDialog(dialog, control), id, picture);
}

namespace {

bool Clicked(WPARAM wParam, int id) { return LOWORD(wParam) == id && HIWORD(wParam) == BN_CLICKED; }

}  // namespace

// ---- the slope entry group ----

void InitSlopeGroup(SlopeEntryGroup& group) {
  // This notation is only a start value: SlopeGroupOnInit replaces it with the one in the work
  // order.
  group.notation = SlopeEntryGroup::kPercent;
  group.cutGradient = group.fillGradient = 0.5;
  group.cutInUse = group.fillInUse = true;
  group.twoSlopes = true;
  group.keepCutSecondHidden = group.keepFillSecondHidden = group.secondButtonWanted = false;
}

void InitSingleSlopeGroup(SlopeEntryGroup& group) {
  InitSlopeGroup(group);
  // Zero ids make the control helpers skip the fill side, and twoSlopes keeps it out of the layout
  // and the exchange.
  group.fillUse = group.fillField = group.fillSecond = group.fillSeparator = 0;
  group.fillGradient = 0.0;
  group.fillInUse = false;
  group.twoSlopes = false;
}

void SetCutSlope(SlopeEntryGroup& group, double gradient, bool inUse) {
  group.cutGradient = gradient;
  group.cutInUse = inUse;
}
void SetFillSlope(SlopeEntryGroup& group, double gradient, bool inUse) {
  group.fillGradient = gradient;
  group.fillInUse = inUse;
}
void GetCutSlope(const SlopeEntryGroup& group, double& gradient, bool& inUse) {
  gradient = group.cutGradient;
  inUse = group.cutInUse;
}
void GetFillSlope(const SlopeEntryGroup& group, double& gradient, bool& inUse) {
  gradient = group.fillGradient;
  inUse = group.fillInUse;
}
int GetSlopeNotation(const SlopeEntryGroup& group) { return group.notation; }

// Call this after the base OnInitDialog, when the controls exist, and with the gradients and use
// flags already set, because they are written to the controls here.
void SlopeGroupOnInit(SlopeEntryGroup& group, CDialog& dialog) {
  group.notation = gWorkOrder.SideSlope.GradeType;
  // The template positions must be recorded before RefreshSlopeGroup runs, since it widens the
  // fields in percent and decimal notation and restores them from these rectangles.
  group.cutRect = RectInDialog(dialog, group.cutField);
  group.cutSecondRect = RectInDialog(dialog, group.cutSecond);
  if (group.twoSlopes) {
    group.fillRect = RectInDialog(dialog, group.fillField);
    group.fillSecondRect = RectInDialog(dialog, group.fillSecond);
  }
  dialog.CheckDlgButton(group.cutUse, group.cutInUse ? BST_CHECKED : BST_UNCHECKED);
  if (group.twoSlopes) dialog.CheckDlgButton(group.fillUse, group.fillInUse ? BST_CHECKED : BST_UNCHECKED);
  RefreshSlopeGroup(group, dialog);
  dialog.UpdateData(FALSE);
  // The bitmap is created empty and drawn by the first MakeArrowButton call; both buttons then
  // share it.
  group.picture = std::make_unique<ZtBitmap>();
  // Placed by the second field's recorded rectangle, the button stands right of the entry in
  // either layout: a widened first field ends at the same edge.
  group.formatButton = MakeArrowButton(dialog, group.cutSecondRect, kFormatButtonId, *group.picture);
  if (group.secondButtonWanted && group.twoSlopes)
    group.secondButton = MakeArrowButton(dialog, group.fillSecondRect, kSecondButtonId, *group.picture);
}

// Brings the controls in line with the notation and the use flags. It touches neither the texts
// nor the gradients, so a change of notation also needs an UpdateData(FALSE).
void RefreshSlopeGroup(SlopeEntryGroup& group, CDialog& dialog) {
  const bool ratio = group.notation == SlopeEntryGroup::kRatioRunFirst || group.notation == SlopeEntryGroup::kRatioRiseFirst;
  const bool percentOrDecimal = group.notation == SlopeEntryGroup::kPercent || group.notation == SlopeEntryGroup::kDecimal;
  struct Slope {
    int field, second, separator;
    const RECT& rect;
    const RECT& secondRect;
    bool inUse, keepHidden;
  };
  std::vector<Slope> slopes = {{group.cutField, group.cutSecond, group.cutSeparator, group.cutRect,
                                group.cutSecondRect, group.cutInUse, group.keepCutSecondHidden}};
  if (group.twoSlopes)
    slopes.push_back({group.fillField, group.fillSecond, group.fillSeparator, group.fillRect, group.fillSecondRect,
                      group.fillInUse, group.keepFillSecondHidden});
  for (const Slope& s : slopes) {
    for (int id : {s.field, s.second, s.separator}) EnableItem(dialog, id, s.inUse);
    if (percentOrDecimal) {
      // One value is enough here, so the first field stretches to the second one's right edge and
      // covers the separator's place. With a field from 10 to 50 and a second from 60 to 100, it
      // then runs from 10 to 100.
      MoveItem(dialog, s.field, RECT{s.rect.left, s.rect.top, s.secondRect.right, s.rect.bottom});
      ShowItem(dialog, s.second, false);
      ShowItem(dialog, s.separator, false);
    } else if (ratio) {
      // A ratio needs both fields, so the first shrinks back to its template size. The keep-hidden
      // flags matter only in this branch.
      MoveItem(dialog, s.field, s.rect);
      ShowItem(dialog, s.second, !s.keepHidden);
      ShowItem(dialog, s.separator, !s.keepHidden);
    }
  }
}

namespace {

// Moves one gradient between its control and the group, in the direction `dx` gives. A notation
// outside the four known values exchanges nothing.
void ExchangeOne(CDataExchange* dx, const SlopeEntryGroup& group, int field, int second, double& gradient,
                 bool signTest) {
  switch (group.notation) {
    case SlopeEntryGroup::kPercent:
      DDX_Grade(dx, field, gradient);
      break;
    case SlopeEntryGroup::kDecimal:
      DDX_DecimalSlope(dx, field, gradient);
      break;
    case SlopeEntryGroup::kRatioRunFirst:
    case SlopeEntryGroup::kRatioRiseFirst:
      DDX_RiseRun(dx, field, second, gradient, group.notation == SlopeEntryGroup::kRatioRunFirst ? 2 : 3);
      // Ratios leave here, ahead of the sign test, which covers percent and decimal entries only.
      return;
    default: return;
  }
  // The test runs only when reading the controls. RefreshSlopeGroup disables the field of an
  // unused slope, so a negative value left in it doesn't keep the dialog from closing.
  if (signTest && dx->m_bSaveAndValidate && !IsFieldDisabled(::GetDlgItem(dx->m_pDlgWnd->GetSafeHwnd(), field)) &&
      gradient < 0.0)
    FailFieldId(kNegativeText, dx);
}

void Exchange(CDataExchange* dx, SlopeEntryGroup& group, bool signTest) {
  ExchangeOne(dx, group, group.cutField, group.cutSecond, group.cutGradient, signTest);
  if (group.twoSlopes) ExchangeOne(dx, group, group.fillField, group.fillSecond, group.fillGradient, signTest);
}

}  // namespace

void ExchangeSlopes(CDataExchange* dx, SlopeEntryGroup& group) { Exchange(dx, group, true); }
void ExchangeSlopesUnchecked(CDataExchange* dx, SlopeEntryGroup& group) { Exchange(dx, group, false); }

void SetCutInUse(SlopeEntryGroup& group, CDialog& dialog) {
  // The check box already has its new state when the click arrives, so it is read, not toggled.
  group.cutInUse = Checked(dialog, group.cutUse);
  RefreshSlopeGroup(group, dialog);
}

void SetFillInUse(SlopeEntryGroup& group, CDialog& dialog) {
  group.fillInUse = Checked(dialog, group.fillUse);
  RefreshSlopeGroup(group, dialog);
}

void SetCutInUseAndEnable(SlopeEntryGroup& group, CDialog& dialog) {
  SetCutInUse(group, dialog);
  EnableItem(dialog, kSlopingPlaneControl, group.cutInUse);
}

// Switches the notation and converts the entries by reading them in the old notation and writing
// them in the new one.
void ShowSlopeNotationMenu(SlopeEntryGroup& group, CDialog& dialog) {
  CString percent;
  percent.Format(LoadResString(kPercentText), u"%");
  // Menu commands and notation values number the ratios differently: command 1 is notation 3,
  // command 2 is notation 2 and command 3 is notation 1. Decimal has no item, so nothing is ticked
  // for it and it can't be chosen here.
  const int checked = group.notation == SlopeEntryGroup::kPercent          ? 3
                      : group.notation == SlopeEntryGroup::kRatioRunFirst  ? 2
                      : group.notation == SlopeEntryGroup::kRatioRiseFirst ? 1
                                                                           : 0;
  const int choice = TrackMenu(
      dialog, group.formatButton.get(),
      {{1, LoadResString(kRiseOverRunText)}, {2, LoadResString(kRunOverRiseText)}, {3, percent}}, checked);
  // This must come before group.notation changes: a percent field reading 50 means a gradient of
  // 0.5, and the same text would mean something else in another notation.
  dialog.UpdateData(TRUE);  // the fields as they read in the old notation
  const int notation = choice == 1 ? SlopeEntryGroup::kRatioRiseFirst
                       : choice == 2 ? SlopeEntryGroup::kRatioRunFirst
                       : choice == 3 ? SlopeEntryGroup::kPercent
                                     : 0;
  if (notation == 0 || notation == group.notation) return;
  group.notation = notation;
  // The setting changes at once, even if the dialog is cancelled later, and SlopeGroupOnInit reads
  // it the next time a group opens.
  SetWorkOrderSetting(gWorkOrder.SideSlope.GradeType, notation);
  RefreshSlopeGroup(group, dialog);
  dialog.UpdateData(FALSE);
}

// Changes only the text in the field; the gradient follows at the next exchange. Text that can't
// be parsed stays as typed.
void ReformatPercentField(SlopeEntryGroup& group, CDialog& dialog, int field) {
  if (group.notation != SlopeEntryGroup::kPercent) return;
  CString text;
  dialog.GetDlgItemText(field, text);
  double grade = 0.0;
  BYTE fromPoints = 0;
  if (ParseGradeOrPointPair(text, grade, fromPoints)) dialog.SetDlgItemText(field, FormatSlopeValue(grade, 3, true, true));
}

// Draws the triangle as one-pixel columns, each two pixels shorter than the one before. For 20 by
// 20, a is 6 and m is 10: the columns run from x = 7 to x = 13 with heights 14, 12 and so on down
// to 2.
void DrawMenuArrowPicture(CDC& dc, const RECT& rect) {
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  dc.FillSolidRect(rect.left, rect.top, width, height, RGB(255, 255, 255));
  const int a = width / 3, m = height / 2;
  int k = 0;
  for (int x = rect.left + a + 1; x < rect.right - a; ++x, ++k) {
    const int top = m - (a + 1) + k, bottom = m + a + 1 - k;
    // Stops at the tip, before a column would get a height of zero or less.
    if (bottom <= top) break;
    dc.FillSolidRect(x, rect.top + top, 1, bottom - top, RGB(0, 0, 0));
  }
}

// ---- the side-slope kind ----

CFSSelectSideSlopeTypeDlg::CFSSelectSideSlopeTypeDlg() {
  AddItem(LoadResString(kAlignmentKind), true, nullptr, 1);
  AddItem(LoadResString(kPointKind), true, nullptr, 2);
  GetKeyBar()->m_pCancelKey->SetTextById(kCloseText, FALSE);
}

BOOL CFSSelectSideSlopeTypeDlg::OnInitDialog() {
  const BOOL result = CFSAutoMenuDlg::OnInitDialog();
  SetTitle(LoadResString(kKindTitle));
  return result;
}

// ---- the alignment slope ----

CFSDefineAlignmentSlopeDlg::CFSDefineAlignmentSlopeDlg() : CFSDialog(kTemplateId) { InitSlopeGroup(m_slopes); }

// Only the radio buttons swap. With grid direction 3 or 4, kRightRadio stands for left, while
// m_side still holds 0 for left and 2 for right.
int CFSDefineAlignmentSlopeDlg::LeftRadio() {
  const int direction = gSite.Units.GridDirection;
  return direction == 3 || direction == 4 ? kRightRadio : kLeftRadio;
}

BOOL CFSDefineAlignmentSlopeDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  SlopeGroupOnInit(m_slopes, *this);
  // The hidden radios still take part in the exchange: loading checks the one for m_side and
  // saving reads it back, so the side set by the caller is kept.
  if (m_hideSide)
    for (int id : {kSideLabel, kLeftRadio, kRightRadio}) ShowItem(*this, id, false);
  return TRUE;
}

void CFSDefineAlignmentSlopeDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  ExchangeSlopes(dx, m_slopes);
  // Both directions must use the same mapping. With grid direction 3, left is 1181 and right is
  // 1180, so m_side 2 checks 1180, and a checked 1180 is saved as 2.
  const int left = LeftRadio(), right = left == kLeftRadio ? kRightRadio : kLeftRadio;
  if (dx->m_bSaveAndValidate)
    m_side = Checked(*this, right) ? 2 : 0;
  else
    CheckRadioButton(kLeftRadio, kRightRadio, m_side == 2 ? right : left);
}

BOOL CFSDefineAlignmentSlopeDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kFormatButtonId) {
    ShowSlopeNotationMenu(m_slopes, *this);
    return TRUE;
  }
  // The group reacts first, and the message still goes on to the base class below.
  if (Clicked(wParam, m_slopes.cutUse)) SetCutInUse(m_slopes, *this);
  if (Clicked(wParam, m_slopes.fillUse)) SetFillInUse(m_slopes, *this);
  if (HIWORD(wParam) == EN_KILLFOCUS && (LOWORD(wParam) == m_slopes.cutField || LOWORD(wParam) == m_slopes.fillField))
    ReformatPercentField(m_slopes, *this, LOWORD(wParam));
  return CFSDialog::OnCommand(wParam, lParam);
}

void CFSDefineAlignmentSlopeDlg::OnOK() {
  if (!SaveData()) return;
  // At least one slope must be in use. The flags are current without an exchange because each
  // click on a use box updates them.
  if (!m_slopes.cutInUse && !m_slopes.fillInUse) {
    ShowMessageById(kNoSlopeText);
    return;
  }
  CDialog::OnOK();
}

// ---- the point slope ----

SlopePointPickers::~SlopePointPickers() = default;

namespace {
bool NotAvailableYet() {
  marvek::shell::LogStartup("slope point pickers: not built");
  ShowMessageById(kNotAvailableText);
  return false;
}
}  // namespace

// False tells the dialog that nothing was picked, so it leaves its points, direction and gradients
// as they are.
bool SlopePointPickers::PickHingePoint(CWnd*, int, CString&, CLocation&, CString&, CLocation&) {
  marvek::NoteDefaultRan("SlopePointPickers::PickHingePoint");
  return NotAvailableYet();
}

bool SlopePointPickers::PickSecondPoint(CWnd*, int, const CString&, const CLocation&, CString&, CLocation&) {
  marvek::NoteDefaultRan("SlopePointPickers::PickSecondPoint");
  return NotAvailableYet();
}

namespace {
SlopePointPickers* g_pickers = nullptr;
}  // namespace

// The default object is a function-local static, so the returned reference stays valid between
// calls. An installed object must stay alive until it is replaced.
SlopePointPickers& SlopePointPickersInUse() {
  static SlopePointPickers defaults;
  return g_pickers ? *g_pickers : defaults;
}

// Keep the returned pointer to put the earlier pickers back; it is null if the defaults were in
// use, and passing null restores them.
SlopePointPickers* SetSlopePointPickers(SlopePointPickers* pickers) { return std::exchange(g_pickers, pickers); }

// Both points start with null coordinates, so OnOK refuses the dialog until a hinge point has been
// picked or set.
CFSDefinePointSlopeDlg::CFSDefinePointSlopeDlg()
    : CFSDialog(kTemplateId), m_hinge(kNullValue, kNullValue, kNullValue), m_second(kNullValue, kNullValue, kNullValue) {
  InitSlopeGroup(m_slopes);
}

BOOL CFSDefinePointSlopeDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  SlopeGroupOnInit(m_slopes, *this);
  // Must follow SlopeGroupOnInit, which creates the shared arrow picture. The button is declared
  // after m_slopes and is thus destroyed before the picture it points to.
  m_directionButton = MakeArrowButton(*this, RectInDialog(*this, kDirectionField), kDirectionButton, *m_slopes.picture);
  return TRUE;
}

void CFSDefinePointSlopeDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  // The name is only displayed, never read back, so m_hingeName changes only through picking or
  // SetSlopePoint.
  if (!dx->m_bSaveAndValidate)
    SetDlgItemText(kNameDisplay, m_hingeName.IsEmpty() ? LoadResString(kNoHingeNameText) : m_hingeName);
  ExchangeSlopes(dx, m_slopes);
  DDX_Angle(dx, kDirectionField, m_direction, m_directionMode == 0);
}

BOOL CFSDefinePointSlopeDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kFormatButtonId: ShowSlopeNotationMenu(m_slopes, *this); return TRUE;
    case kDirectionButton: ShowDirectionMenu(); return TRUE;
    case kPickHingeCommand:
      if (HIWORD(wParam) == BN_CLICKED) {
        PickHinge();
        return TRUE;
      }
      break;
    case kPickSecondCommand:
      if (HIWORD(wParam) == BN_CLICKED) {
        PickSecond();
        return TRUE;
      }
      break;
    default: break;
  }
  if (Clicked(wParam, m_slopes.cutUse)) SetCutInUse(m_slopes, *this);
  if (Clicked(wParam, m_slopes.fillUse)) SetFillInUse(m_slopes, *this);
  if (HIWORD(wParam) == EN_KILLFOCUS && (LOWORD(wParam) == m_slopes.cutField || LOWORD(wParam) == m_slopes.fillField))
    ReformatPercentField(m_slopes, *this, LOWORD(wParam));
  return CFSDialog::OnCommand(wParam, lParam);
}

void CFSDefinePointSlopeDlg::ShowDirectionMenu() {
  // Menu commands are the mode plus 1, because TrackMenu returns 0 when nothing is chosen:
  // azimuth, mode 0, is command 1.
  const int choice = TrackMenu(*this, m_directionButton.get(),
                               {{1, LoadResString(kAzimuthText)}, {2, LoadResString(kBearingText)}}, m_directionMode + 1);
  if (choice == 1 || choice == 2) m_directionMode = choice - 1;
  if (UpdateData(TRUE)) UpdateData(FALSE);
}

void CFSDefinePointSlopeDlg::PickHinge() {
  if (!SlopePointPickersInUse().PickHingePoint(this, kPickHingeCaption, m_hingeName, m_hinge, m_secondName, m_second))
    return;
  // The direction goes to a local first, so m_direction keeps its value when either point is
  // invalid or no distance can be computed.
  double direction = 0.0;
  if (m_hinge.IsValid() && m_second.IsValid() && IsValidValue(Inverse2D(m_second, m_hinge, direction)))
    m_direction = direction;
  UpdateData(FALSE);
}

// Takes the slope direction and, if both heights are known, one gradient from the hinge and a
// second point.
void CFSDefinePointSlopeDlg::PickSecond() {
  // Typed values must be stored first, because the UpdateData(FALSE) at the end rewrites the
  // fields from the members. An invalid entry stops the pick.
  if (!UpdateData(TRUE)) return;
  if (m_hingeName.IsEmpty()) {
    ShowMessageById(kNoHingeText);
    return;
  }
  if (!SlopePointPickersInUse().PickSecondPoint(this, kPickSecondCaption, m_hingeName, m_hinge, m_secondName, m_second))
    return;
  if (m_hinge.IsValid() && m_second.IsValid()) {
    double direction = 0.0;
    // The points go in the same order as in PickHinge, so both ways of picking give the same sense
    // of direction.
    const double horizontal = Inverse2D(m_second, m_hinge, direction);
    if (IsValidValue(direction)) m_direction = direction;
    // Without both heights only the direction is taken, and the gradients stay as entered.
    if (IsValidValue(m_hinge.z) && IsValidValue(m_second.z)) {
      // Points one above the other have no finite gradient; this case avoids the division and sets
      // the cut gradient to 0.
      if (!IsValidValue(horizontal) || horizontal == 0.0) {
        m_slopes.cutGradient = 0.0;
      } else {
        // With the hinge at height 100 and a horizontal distance of 6, a second point at 103 gives
        // 0.5, stored as cut. At 97 it gives -0.5, stored as a fill of 0.5. The other gradient and
        // both use flags stay unchanged.
        const double g = (m_second.z - m_hinge.z) / horizontal;
        if (g >= 0.0)
          m_slopes.cutGradient = g;
        else
          m_slopes.fillGradient = -g;
      }
    }
  }
  UpdateData(FALSE);
}

// Checks everything before the first setting is written, so a refused entry leaves these work
// order values as they were.
void CFSDefinePointSlopeDlg::OnOK() {
  if (!SaveData()) return;
  if (!m_hinge.IsValid()) {
    ShowMessageById(kNoHingeText);
    GotoDlgCtrl(GetDlgItem(kNameDisplay));
    return;
  }
  if (!m_slopes.cutInUse && !m_slopes.fillInUse) {
    ShowMessageById(kNoSlopeText);
    return;
  }
  // Both gradients are stored even when a slope is not in use; the use flags beside them tell
  // which ones count. The second point isn't stored, only the direction.
  auto& s = gWorkOrder.Stakeout;
  SetWorkOrderSetting(s.StakeoutCatchPt, m_hingeName);
  SetWorkOrderSetting(s.StakeoutCatchPtAngle, m_direction);
  SetWorkOrderSetting(s.StakeoutCatchPtCut, m_slopes.cutInUse);
  SetWorkOrderSetting(s.StakeoutCatchPtFill, m_slopes.fillInUse);
  SetWorkOrderSetting(s.StakeoutCatchPtCutVal, m_slopes.cutGradient);
  SetWorkOrderSetting(s.StakeoutCatchPtFillVal, m_slopes.fillGradient);
  SetWorkOrderSetting(s.StakeoutCatchPtAngleUnits, m_directionMode);
  CDialog::OnOK();
}

// Sets members only and writes no controls, so call it before the dialog opens or follow it with
// UpdateData(FALSE). The direction mode and the second point stay as they are.
void SetSlopePoint(CFSDefinePointSlopeDlg& dialog, const CString& name, double direction) {
  CFSDocument* document = GetDocument();
  // With no open document or an empty name, the point counts as not found.
  CPointRecord* point = document && !name.IsEmpty() ? document->GetPointDatabase().FindPoint(name) : nullptr;
  if (point) {
    // The dialog holds its own copy of the position, so a later change to the point record doesn't
    // reach it.
    dialog.m_hinge = point->GetPosition();
    dialog.m_hingeName = name;
  } else {
    dialog.m_hinge = CLocation(kNullValue, kNullValue, kNullValue);
    dialog.m_hingeName.Empty();
  }
  dialog.m_direction = direction;
}

// This is the name that OnOK stored, without a position; SetSlopePoint looks the position up
// again.
CString GetStakeoutCatchPointName() { return gWorkOrder.Stakeout.StakeoutCatchPt; }
