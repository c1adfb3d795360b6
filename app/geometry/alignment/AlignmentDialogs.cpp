/*
 * Runs the dialogs that set how an alignment is staked: its offsets and start station, its staking
 * interval, and where elevations come from. SetAlignment copies the present values into members
 * before the dialog opens, DoDataExchange moves them to and from the controls, and accepting
 * writes them to the alignment and the stored defaults. In the first two dialogs GetNextPageId
 * does the saving and Validate calls it, so a wizard page and a stand-alone dialog take the same
 * path. The elevation menu only records its choice in members, for its caller to read.
 */
#include "app/geometry/alignment/AlignmentDialogs.h"

#include <cmath>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/Units.h"
#include "app/geometry/alignment/AlignmentHooks.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "app/ui/parse/ValueParsers.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

constexpr int kHorizontalOffsetEdit = 1000;
constexpr int kVerticalOffsetEdit = 1001;
constexpr int kStartStationEdit = 1002;
constexpr int kLeftRadio = 1180;
constexpr int kRightRadio = 1181;
constexpr int kUpRadio = 1785;
constexpr int kDownRadio = 1784;
constexpr int kTangentPointsCheck = 1069;
constexpr int kVerticalOffsetLabel = 2501;

// The private key a dialog posts to itself to act on a key after the edit has taken it.
constexpr unsigned kKeyAfterEdit = 0x87;  // VK_F24

// Staking interval.
constexpr int kIntervalEdit = 1003;
// Control numbers are unique within one dialog only: kPickButton further down has the number of
// kHorizontalOffsetEdit.
constexpr int kAutoAdvanceCombo = 1799;
constexpr int kStartStationLabel = 2492;
constexpr int kStartStationText = 2493;
constexpr int kEndStationLabel = 2494;
constexpr int kEndStationText = 2495;
// The order matters: the position in the combo box is the stored auto-advance option, so 0 is off,
// 1 forward and 2 backward.
constexpr UINT kAutoAdvanceTexts[] = {5026, 5154, 5161};  // off, forward, backward

// Elevation menus and entry.
constexpr int kElevationEdit = 1033;
constexpr int kPickButton = 1000;
constexpr int kPromptText = 2533;
constexpr int kPromptRule = 2797;
constexpr UINT kItemLineElevations = 7117;
constexpr UINT kItemSurfaceAtLine = 7118;
constexpr UINT kItemSurfaceAtPoint = 7119;
constexpr UINT kItemEnterElevation = 15072;
constexpr UINT kItemNone = 15071;
constexpr UINT kMsgSurfaceDoesNotCover = 6782;
constexpr UINT kMsgElevationWanted = 7123;
constexpr UINT kCaptionLineElevation = 5695;
constexpr UINT kCaptionPointElevation = 6511;
constexpr UINT kKeyNext = 5031;
constexpr UINT kKeyBack = 5032;
// The kinds of point the pick button offers.
constexpr unsigned kPickablePointKinds = 350;

constexpr UINT kMsgOffsetRefused = 5245;
constexpr UINT kMsgStationUnreadable = 5646;

// Under the mirrored azimuth display conventions the left radio shows the right side.
bool SidesSwapped() {
  const int convention = GetCurrentUnitContext().GetAzimuthOrigin();
  return convention == 3 || convention == 4;
}

// Null when the dialog has no such control. The helpers below then do nothing, and IsChecked
// answers false.
HWND Item(CWnd* dialog, int id) { return ::GetDlgItem(dialog->GetSafeHwnd(), id); }

bool IsChecked(CWnd* dialog, int id) {
  HWND button = Item(dialog, id);
  return button && ::SendMessage(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SetChecked(CWnd* dialog, int id, bool checked) {
  if (HWND button = Item(dialog, id)) ::SendMessage(button, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void Enable(CWnd* dialog, int id, bool enable) {
  if (HWND control = Item(dialog, id)) ::EnableWindow(control, enable ? TRUE : FALSE);
}

// A pair of radios holding one flag: `first` checked means the flag is set.
void DDX_RadioPair(CDataExchange* dx, int first, int second, BYTE& flag) {
  CWnd* dialog = dx->m_pDlgWnd;
  if (dx->m_bSaveAndValidate) {
    // Only the first radio is read, so a pair with neither checked is saved as 0.
    flag = IsChecked(dialog, first) ? 1 : 0;
  } else {
    SetChecked(dialog, first, flag != 0);
    SetChecked(dialog, second, flag == 0);
  }
}

void DDX_CheckFlag(CDataExchange* dx, int id, BYTE& flag) {
  // DDX_Check works on an int, so the flag goes through one and comes back as exactly 0 or 1.
  int value = flag;
  DDX_Check(dx, id, value);
  flag = value != 0 ? 1 : 0;
}

// The start station in the alignment's own station form.
void DDX_AlignmentStation(CDataExchange* dx, int id, const CPolyAlignment* alignment, double& station) {
  CWnd* dialog = dx->m_pDlgWnd;
  if (!dx->m_bSaveAndValidate) {
    CString text;
    // An unset station shows as an empty field, not as the number that stands for null.
    if (IsValidValue(station)) {
      if (alignment) alignment->FormatStation(text, station, 3);
      else text.Format(u"%.3f", station);
    }
    dialog->SetDlgItemText(id, text);
    return;
  }
  // A disabled field is not read, and the station keeps its value.
  if (IsFieldDisabled(Item(dialog, id))) return;
  // Names the control to the exchange before anything can fail, so that a failure can be tied to
  // this field.
  dx->PrepareEditCtrl(id);
  CString text;
  dialog->GetDlgItemText(id, text);
  double value = kNullValue;
  const bool read = alignment ? alignment->ParseStation(text, value) : ParseStation(text, value);
  // A text that parses to the null value is refused just like one that does not parse.
  if (!read || !IsValidValue(value)) FailFieldId(kMsgStationUnreadable, dx);
  station = value;
}

}  // namespace

CPolyAlignmentOptsDlg::CPolyAlignmentOptsDlg(CWnd* parent)
    : CFSDialog(kPolyAlignmentOptsLayout, parent), m_startStation(0.0) {}

CPolyAlignmentOptsDlg::~CPolyAlignmentOptsDlg() = default;

// Splits each signed offset into a size and a side: -2.5 becomes 2.5 with the left flag set.
// ApplyOffsets puts the sign back. A null offset stays null, with its flag 0.
void CPolyAlignmentOptsDlg::SetAlignment(CPolyAlignment* alignment) {
  m_alignment = alignment;
  if (!alignment) return;
  const double horizontal = alignment->GetHorizontalOffset();
  const double vertical = alignment->GetVerticalOffset();
  m_horizontalLeft = IsValidValue(horizontal) && horizontal < 0.0 ? 1 : 0;
  m_verticalDown = IsValidValue(vertical) && vertical < 0.0 ? 1 : 0;
  m_horizontalOffset = IsValidValue(horizontal) ? std::fabs(horizontal) : horizontal;
  m_verticalOffset = IsValidValue(vertical) ? std::fabs(vertical) : vertical;
  m_startStation = alignment->GetStartStation();
  m_tangentPoints = alignment->GetTangentPoints() ? 1 : 0;
  // The vertical offset can be edited only once elevation options have been chosen and they are
  // not "none"; the other functions follow this flag.
  m_verticalEditable = alignment->HasChosenElevOptions() && alignment->GetElevType() != kElevNone ? 1 : 0;
}

void CPolyAlignmentOptsDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_HorizDistance(dx, kHorizontalOffsetEdit, m_horizontalOffset);
  // Skipped when not editable: the field then shows a fixed 0.0, which must not be saved over
  // m_verticalOffset.
  if (m_verticalEditable) DDX_VertDistance(dx, kVerticalOffsetEdit, m_verticalOffset);
  DDX_AlignmentStation(dx, kStartStationEdit, m_alignment.Get(), m_startStation);
  // Swapping the two controls leaves the meaning of the flag alone: m_horizontalLeft is still a
  // negative offset, whichever radio shows it.
  if (SidesSwapped()) DDX_RadioPair(dx, kRightRadio, kLeftRadio, m_horizontalLeft);
  else DDX_RadioPair(dx, kLeftRadio, kRightRadio, m_horizontalLeft);
  DDX_RadioPair(dx, kDownRadio, kUpRadio, m_verticalDown);
  DDX_CheckFlag(dx, kTangentPointsCheck, m_tangentPoints);
}

BOOL CPolyAlignmentOptsDlg::OnInitDialog() {
  const BOOL result = CFSDialog::OnInitDialog();
  // Comes after the base call, because filling the edits raises EN_CHANGE and OnCommand answers
  // that by enabling the radios. An offset of 0 disables them again here.
  EnableSide(kLeftRadio, kRightRadio, m_horizontalOffset);
  if (m_verticalEditable) {
    EnableSide(kUpRadio, kDownRadio, m_verticalOffset);
  } else {
    SetDlgItemText(kVerticalOffsetEdit, u"0.0");
    for (int id : {kVerticalOffsetEdit, kUpRadio, kDownRadio, kVerticalOffsetLabel}) Enable(this, id, false);
  }
  // Reset last: filling the fields above may already have set it, and that is not a change by the
  // operator.
  m_changed = 0;
  return result;
}

// A side matters only for an offset other than 0; an unset value leaves the radios as they are.
void CPolyAlignmentOptsDlg::EnableSide(int firstId, int secondId, double value) {
  // Text that does not parse arrives here as null, so the radios do not flicker while a number is
  // half typed.
  if (!IsValidValue(value)) return;
  const bool enable = value != 0.0;
  Enable(this, firstId, enable);
  Enable(this, secondId, enable);
}

void CPolyAlignmentOptsDlg::ReparseOffset(int editId) {
  CString text;
  GetDlgItemText(editId, text);
  // The text is parsed for the radios alone: the value is not stored, and the rewrite request is
  // not acted on. "0" disables the pair, "2.5" enables it.
  double value = kNullValue;
  BYTE rewrite = 0;
  if (!ParseDistanceOrPointPair(text, value, editId == kHorizontalOffsetEdit ? kDistanceHorizontal : kDistanceVertical,
                                rewrite)) {
    value = kNullValue;
  }
  // The vertical radios stay disabled whatever the text, as long as the vertical offset is not
  // editable.
  if (editId == kHorizontalOffsetEdit) EnableSide(kLeftRadio, kRightRadio, value);
  else if (m_verticalEditable) EnableSide(kUpRadio, kDownRadio, value);
}

// Works in two passes. A real key is remembered and kKeyAfterEdit is posted; the posted message is
// handled once the edit has dealt with the key, and the second pass then reads the new text and
// hands the remembered key to the base class.
bool CPolyAlignmentOptsDlg::OnKey(unsigned key, unsigned repeat, unsigned flags) {
  if (key != kKeyAfterEdit) {
    // The edit takes the key first; look at its text once it has.
    m_pendingKey = key;
    PostMessage(WM_KEYDOWN, kKeyAfterEdit, 0);
    return false;
  }
  // Taken and cleared before use, so a further kKeyAfterEdit without a new key passes nothing on.
  const unsigned pending = m_pendingKey;
  m_pendingKey = 0;
  // The decimal key ends here, before the offsets are parsed, so a number that has just got its
  // point is not judged yet.
  if (pending == VK_DECIMAL) return true;
  ReparseOffset(kHorizontalOffsetEdit);
  ReparseOffset(kVerticalOffsetEdit);
  return pending != 0 && CFSDialog::OnKey(pending, repeat, flags);
}

BOOL CPolyAlignmentOptsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (code == EN_KILLFOCUS && (id == kHorizontalOffsetEdit || id == kVerticalOffsetEdit)) {
    ReparseOffset(id);
  } else if (code == EN_CHANGE && id == kHorizontalOffsetEdit) {
    // Any edit enables both sides at once without parsing; ReparseOffset disables them again if
    // the text turns out to be 0.
    Enable(this, kLeftRadio, true);
    Enable(this, kRightRadio, true);
    m_changed = 1;
  } else if (code == EN_CHANGE && id == kVerticalOffsetEdit) {
    // Needed because OnInitDialog writes 0.0 into this field itself, and that too arrives as
    // EN_CHANGE.
    if (m_verticalEditable) {
      Enable(this, kUpRadio, true);
      Enable(this, kDownRadio, true);
    }
  } else if (code == EN_CHANGE && id == kStartStationEdit) {
    m_changed = 1;
  } else if (code == BN_CLICKED && (id == kLeftRadio || id == kRightRadio || id == kTangentPointsCheck)) {
    m_changed = 1;
  }
  // The base class gets the command in every case; the branches above only add to it.
  return CFSDialog::OnCommand(wParam, lParam);
}

// The offset line is formed on a copy first: a refused offset leaves the alignment and the
// stored stakeout defaults as they were.
bool CPolyAlignmentOptsDlg::ApplyOffsets() {
  // Without an alignment there is nothing to refuse, so the page may be left.
  if (!m_alignment) return true;
  // Size and side become one signed number again: 2.5 with the left flag gives -2.5.
  const double horizontal = m_horizontalLeft ? -m_horizontalOffset : m_horizontalOffset;
  const double vertical = m_verticalDown ? -m_verticalOffset : m_verticalOffset;
  const bool tangentPoints = m_tangentPoints != 0;

  if (const CPolyRecord* line = m_alignment->GetLine()) {
    CString errors;
    CPolyRecord shifted(kLineCoordinates, true);
    // A trial run: the shifted copy is dropped afterwards, and only success or the error text
    // counts. An alignment without a line skips it.
    if (!CPolyRecord::MakeOffsetCopy(errors, horizontal, *line, shifted)) {
      CString message;
      message.Format(marvek::LoadResText(kMsgOffsetRefused).c_str(), errors);
      ShowMessage(message, MB_OK);
      return false;
    }
  }

  m_alignment->SetOffsets(horizontal, vertical, m_startStation, tangentPoints);
  auto& stakeout = gWorkOrder.Stakeout;
  // The defaults store the signed offsets, in the form SetOffsets received them, not the size and
  // side of the dialog.
  SetWorkOrderSetting(stakeout.HorzOffset, horizontal);
  SetWorkOrderSetting(stakeout.StartStation, m_startStation);
  SetWorkOrderSetting(stakeout.VertOffset, vertical);
  SetWorkOrderSetting(stakeout.TangentPoints, tangentPoints);
  return true;
}

// Answers -1 to stay on the page and 0 when all is saved. SaveData must come first, since
// ApplyOffsets works from the members it fills.
int CPolyAlignmentOptsDlg::GetNextPageId() {
  if (!SaveData()) return -1;
  return ApplyOffsets() ? 0 : -1;
}

// Not a mere check: a successful call has already changed the alignment and the stored defaults.
bool CPolyAlignmentOptsDlg::Validate() { return GetNextPageId() == 0; }

void CPolyAlignmentOptsDlg::OnOK() {
  // Inside a wizard OK neither saves nor closes.
  if (GetWizard()) return;
  if (!Validate()) return;
  EndDialog(IDOK);
}

// ---------------------------------------------------------------------------------------------
// Staking interval

CFSStakingIntervalDlg::CFSStakingIntervalDlg(CWnd* parent) : CFSDialog(kStakingIntervalLayout, parent) {}

CFSStakingIntervalDlg::~CFSStakingIntervalDlg() = default;

// The interval is looked for in three places: the alignment, then the stored default for lines or
// roads, then a fixed value. That last one is 25 project units when working in feet, 7.62 m for
// unit 1, and otherwise 10 m.
void CFSStakingIntervalDlg::SetAlignment(CAlignment* alignment) {
  m_alignment = alignment;
  if (!alignment) return;
  m_interval = alignment->GetStakingInterval();
  // Zero counts as unset here, because a new alignment starts with an interval of 0.0.
  if (IsValidValue(m_interval) && m_interval != 0.0) return;
  const auto& stakeout = gAllSites.Stakeout;
  m_interval = alignment->IsPolyAlignment() ? stakeout.DefaultLineStationInterval : stakeout.DefaultRoadStationInterval;
  if (IsValidValue(m_interval)) return;
  const int unit = GetCurrentUnitContext().GetDistanceUnit();
  m_interval = unit == 1 || unit == 2 ? FromProjectUnits(25.0) : 10.0;
}

void CFSStakingIntervalDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_NonZeroHorizDistance(dx, kIntervalEdit, m_interval);
  HWND combo = Item(this, kAutoAdvanceCombo);
  // Without the combo box the option keeps its value. With it, no selection is saved as 0 (off),
  // and a stored option the list does not have, such as 7, selects the first entry.
  if (!combo) return;
  if (dx->m_bSaveAndValidate) {
    const LRESULT selection = ::SendMessage(combo, CB_GETCURSEL, 0, 0);
    m_autoAdvance = selection == CB_ERR ? 0 : static_cast<int>(selection);
  } else if (::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(m_autoAdvance), 0) == CB_ERR) {
    ::SendMessage(combo, CB_SETCURSEL, 0, 0);
  }
}

BOOL CFSStakingIntervalDlg::OnInitDialog() {
  if (HWND combo = Item(this, kAutoAdvanceCombo)) {
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    for (UINT text : kAutoAdvanceTexts) {
      // The text has to live until SendMessage returns, since the combo box is given a bare
      // pointer to it.
      const std::u16string item = marvek::LoadResText(text);
      ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    }
  }
  // Set, like the list itself, before the base call: the exchange that selects the entry needs
  // both the option and the filled combo box.
  m_autoAdvance = gAllSites.Stakeout.DefaultAutoAdvanceOption;
  const BOOL result = CFSDialog::OnInitDialog();
  // A missing alignment is treated as a line. That hides the station fields and also keeps the
  // block below from using a null alignment.
  const bool line = !m_alignment || m_alignment->IsPolyAlignment();
  for (int id : {kStartStationLabel, kStartStationText, kEndStationLabel, kEndStationText}) {
    if (HWND control = Item(this, id)) ::ShowWindow(control, line ? SW_HIDE : SW_SHOW);
  }
  if (!line) {
    CString text;
    m_alignment->FormatStation(text, m_alignment->GetStartStation(), 3);
    SetDlgItemText(kStartStationText, text);
    text.Empty();
    m_alignment->FormatStation(text, m_alignment->GetEndStation(), 3);
    SetDlgItemText(kEndStationText, text);
  }
  return result;
}

// The interval goes to the alignment and to the default of its own kind, the same one SetAlignment
// falls back to, so a road's interval does not become the default for lines.
bool CFSStakingIntervalDlg::Apply() {
  if (!m_alignment) return true;
  m_alignment->SetStakingInterval(m_interval);
  auto& stakeout = gAllSites.Stakeout;
  SetSetting(stakeout.DefaultAutoAdvanceOption, m_autoAdvance);
  SetSetting(m_alignment->IsPolyAlignment() ? stakeout.DefaultLineStationInterval
                                            : stakeout.DefaultRoadStationInterval,
             m_interval);
  return true;
}

int CFSStakingIntervalDlg::GetNextPageId() {
  if (!SaveData()) return -1;
  return Apply() ? 0 : -1;
}

// Applies the values as well as checking them, because it runs the whole of GetNextPageId.
bool CFSStakingIntervalDlg::Validate() { return GetNextPageId() == 0; }

void CFSStakingIntervalDlg::OnOK() {
  if (GetWizard()) return;
  if (!Validate()) return;
  EndDialog(IDOK);
}

// ---------------------------------------------------------------------------------------------
// Elevation source menus

CFSDetermineElevDlg::CFSDetermineElevDlg(CWnd* parent) : CFSAutoMenuDlg(parent) {}

CFSDetermineElevDlg::~CFSDetermineElevDlg() = default;

void CFSDetermineElevDlg::SetAlignment(CAlignment* alignment) {
  m_alignment = alignment;
  // The cast relies on IsPolyAlignment being true for CPolyAlignment objects alone. For other
  // alignments m_elevation is left as it was.
  if (alignment && alignment->IsPolyAlignment()) m_elevation = static_cast<CPolyAlignment*>(alignment)->GetElevation();
}

// OnOK knows the entries by position, 1 to 5 in the order they are added here, so an entry moved
// or inserted needs the same change in its switch.
void CFSDetermineElevDlg::BuildAlignmentMenu() {
  m_items.clear();
  // The line can supply elevations only if none is missing along it.
  const bool lineElevations = m_alignment && !m_alignment->HasMissingElevations();
  const CFSDocument* document = GetDocument();
  const bool surface = document && document->HasDesignSurface();
  AddItemById(this, kItemLineElevations, lineElevations);
  AddItemById(this, kItemSurfaceAtLine, surface);
  AddItemById(this, kItemSurfaceAtPoint, surface);
  AddItemById(this, kItemEnterElevation, true);
  AddItemById(this, kItemNone, m_noneEnabled != 0);
  // The two flags exclude each other and tell OnOK which numbering the selected position belongs
  // to.
  m_alignmentMenu = 1;
  m_pointMenu = 0;
}

// The positions differ from the alignment menu: 1 is "none" and 2 is entering an elevation, where
// the other menu has 5 and 4.
void CFSDetermineElevDlg::BuildPointMenu() {
  m_items.clear();
  AddItemById(this, kItemNone, m_noneEnabled != 0);
  AddItemById(this, kItemEnterElevation, true);
  m_pointMenu = 1;
  m_alignmentMenu = 0;
}

// The design surface gives the elevations: a line it does not cover all along is only warned
// about; the operator then sets the vertical design offset.
bool CFSDetermineElevDlg::ChooseDesignSurface(int option) {
  if (m_alignment && m_alignment->IsPolyAlignment() &&
      !static_cast<const CPolyAlignment*>(m_alignment.Get())->IsCoveredByDesignSurface()) {
    ShowMessageById(kMsgSurfaceDoesNotCover, MB_OK);
  }
  // Asked before any member is set: if the offset is not confirmed, the earlier choice stands and
  // the menu stays open.
  if (!marvek::AlignmentHooksInUse().EditVerticalOffset()) return false;
  m_type = kElevDesignSurface;
  m_surfaceOption = option;
  return true;
}

bool CFSDetermineElevDlg::EnterElevation() {
  CFSEnterElevationDlg entry(this);
  // Offers the present elevation for editing; an unset one leaves the entry dialog's own initial
  // value.
  if (IsValidValue(m_elevation)) entry.m_elevation = m_elevation;
  entry.m_nextBackKeys = m_titleBarTexts;
  entry.m_caption = LoadResString(m_pointMenu ? kCaptionPointElevation : kCaptionLineElevation);
  // Picking an elevation from a point is offered in the point menu and not for a whole line.
  entry.m_showPickButton = m_pointMenu;
  // Cancelling leaves type and elevation untouched and returns to the menu.
  if (entry.DoModal() != IDOK) return false;
  m_type = kElevEntered;
  m_elevation = entry.m_elevation;
  return true;
}

void CFSDetermineElevDlg::OnOK() {
  const int item = TakeSelection();
  bool done = false;
  if (m_alignmentMenu) {
    switch (item) {
      case 1:
        m_type = kElevLine;
        // An elevation entered earlier is dropped, so it cannot be taken together with a type that
        // does not use it.
        m_elevation = kNullValue;
        done = true;
        break;
      case 2:
      case 3:
        // Position 2 becomes option 0 (surface at the line) and position 3 option 1 (surface at
        // the point).
        done = ChooseDesignSurface(item - 2);
        break;
      case 4:
        done = EnterElevation();
        break;
      case 5:
        m_type = kElevNone;
        m_elevation = kNullValue;
        done = true;
        break;
      default:
        break;
    }
  } else if (m_pointMenu) {
    if (item == 1) {
      m_type = kElevNone;
      done = true;
    } else if (item == 2) {
      done = EnterElevation();
    }
  }
  // An unknown position or a cancelled sub-dialog leaves done false, and the menu stays open for
  // another choice.
  if (done) EndDialog(IDOK);
}

// ---------------------------------------------------------------------------------------------
// Elevation entry

CFSEnterElevationDlg::CFSEnterElevationDlg(CWnd* parent) : CFSDialog(kEnterElevationLayout, parent) {}

CFSEnterElevationDlg::~CFSEnterElevationDlg() = default;

void CFSEnterElevationDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_Elevation(dx, kElevationEdit, m_elevation);
}

BOOL CFSEnterElevationDlg::OnInitDialog() {
  const BOOL result = CFSDialog::OnInitDialog();
  // Hiding wins over a prompt text. An empty prompt leaves the label as the layout made it.
  if (m_hidePrompt) {
    for (int id : {kPromptRule, kPromptText}) {
      if (HWND control = Item(this, id)) ::ShowWindow(control, SW_HIDE);
    }
  } else if (!m_prompt.IsEmpty()) {
    SetDlgItemText(kPromptText, m_prompt);
  }
  if (HWND pick = Item(this, kPickButton)) ::ShowWindow(pick, m_showPickButton ? SW_SHOW : SW_HIDE);
  // The key texts change only if the bar and both keys exist. Layout and repainting further need
  // the bar to have a window.
  if (m_nextBackKeys && GetKeyBar() && GetKeyBar()->m_pOkKey && GetKeyBar()->m_pCancelKey) {
    GetKeyBar()->m_pOkKey->SetTextById(kKeyNext, TRUE);
    GetKeyBar()->m_pCancelKey->SetTextById(kKeyBack, FALSE);
    if (GetKeyBar()->GetSafeHwnd()) {
      GetKeyBar()->Layout();
      GetKeyBar()->Invalidate();
    }
  }
  return result;
}

void CFSEnterElevationDlg::PickElevation() {
  CLocation point;
  // A cancelled pick and a point without elevation end alike: the value and the field stay as they
  // are.
  if (!marvek::AlignmentHooksInUse().PickPoint(kPickablePointKinds, point) || !HasElevation(point)) return;
  m_elevation = point.z;
  // Writes this one field to the screen (FALSE is the direction from member to control), replacing
  // whatever was typed there.
  CDataExchange dx(this, FALSE);
  DDX_Elevation(&dx, kElevationEdit, m_elevation);
}

BOOL CFSEnterElevationDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kPickButton && HIWORD(wParam) == BN_CLICKED) {
    // The click is consumed even when the button is not on offer, so the base class does not see
    // it.
    if (m_showPickButton) PickElevation();
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

void CFSEnterElevationDlg::OnOK() {
  if (GetWizard()) return;
  if (!SaveData()) return;
  // Tested after SaveData, which brings the field into m_elevation. An unset value gets a message
  // and keeps the dialog open, so a caller that receives IDOK has a real elevation.
  if (!IsValidValue(m_elevation)) {
    ShowMessageById(kMsgElevationWanted, MB_OK);
    return;
  }
  EndDialog(IDOK);
}

// ---------------------------------------------------------------------------------------------

void SetTitleBarTextById(CFSDialog* dialog, UINT textId) {
  // Does nothing without a dialog or a title bar, so callers need not test for either.
  if (!dialog || !dialog->GetTitleBar()) return;
  dialog->GetTitleBar()->SetTitleText(CString(marvek::LoadResText(textId).c_str()));
}

bool HasElevation(const CLocation& location) { return IsValidValue(location.z); }
