/*
 * Runs the modal dialogs that edit or create a point, or take a keyed-in position. Members hold
 * the values, DoDataExchange moves them to and from the controls, and OnOK starts with SaveData
 * and leaves the dialog open when that fails. In the point dialogs m_coordinateMode ties the parts
 * together: the check boxes change it, UpdateCoordinateChoice turns it into enabled fields and
 * check marks, and the exchange picks its rules by it. Name checks, where a class has them, come
 * before CloseWithOk, and a record is written or made only once they have passed.
 */
#include "app/compute/points/PointDialogs.h"

#include "app/fieldwork/PointPrompts.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/geometry/alignment/AlignmentHooks.h"
#include "app/modes/pickers/PointPickers.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointNames.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "app/ui/dialogs/NameExchange.h"
#include "app/ui/dialogs/TextViewers.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace marvek::compute {
namespace {

constexpr UINT kNorthText = 5368, kEastText = 5369;
constexpr UINT kNameInListText = 5370, kNameTakenText = 5376;
constexpr UINT kAddPointTitle = 6172, kNewPointTitle = 15043, kNewPointsTitle = 7178;
constexpr UINT kDesignElevationItem = 15045, kPointElevationItem = 15046, kNoElevationText = 15047;
constexpr UINT kOffsetInForceText = 6919, kOffsetInForceNote = 15201;
constexpr int kWarningSound = 6;
// The point kinds the elevation source offers to pick from.
constexpr std::int32_t kElevationPointKinds = 350;

// DoDataExchange runs for every load and save, but a control can be subclassed only once, so one
// that already has a window is left alone.
void Bind(CWnd& control, int id, CWnd* dialog) {
  if (!control.GetSafeHwnd()) control.SubclassDlgItem(static_cast<UINT>(id), dialog);
}

void EnableField(CWnd* dialog, int id, bool enable) {
  CWnd* field = dialog->GetDlgItem(id);
  if (!field) return;
  field->EnableWindow(enable);
  // The read-only flag follows the enabled state, but only where the window object really is a
  // CEdit; other controls are just enabled or disabled.
  if (auto* edit = dynamic_cast<CEdit*>(field)) edit->SetReadOnly(!enable);
}

void EnableItem(CWnd* dialog, int id, bool enable) {
  if (CWnd* item = dialog->GetDlgItem(id)) item->EnableWindow(enable);
}

void ShowItem(CWnd* dialog, int id, bool show) {
  if (CWnd* item = dialog->GetDlgItem(id)) item->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Moves a control to client coordinates of the dialog and keeps its size. The last argument
// suppresses the repaint, so this suits layout done before the dialog is shown.
void PlaceItem(CWnd* dialog, int id, int x, int y) {
  CWnd* item = dialog->GetDlgItem(id);
  if (!item) return;
  RECT r{};
  item->GetWindowRect(&r);
  dialog->ScreenToClient(&r);
  item->MoveWindow(x, y, r.right - r.left, r.bottom - r.top, FALSE);
}

// A control absent from the template counts as height 0, so a stacked layout closes up over it.
int ItemHeight(CWnd* dialog, int id) {
  CWnd* item = dialog->GetDlgItem(id);
  if (!item) return 0;
  RECT r{};
  item->GetWindowRect(&r);
  return r.bottom - r.top;
}

bool NorthFirst() { return gSite.Display.CoordsAreNorthEast; }

// The tap is in client coordinates, so the control's screen rectangle is converted before the
// test. The right and bottom edges lie outside, and a hidden control is never hit.
bool TapInside(CWnd* dialog, int id, POINT tap) {
  CWnd* item = dialog->GetDlgItem(id);
  if (!item || !item->IsWindowVisible()) return false;
  RECT r{};
  item->GetWindowRect(&r);
  dialog->ScreenToClient(&r);
  return tap.x >= r.left && tap.x < r.right && tap.y >= r.top && tap.y < r.bottom;
}

bool NamesEqual(const CString& a, const CString& b) { return CompareNamesNatural(a, b) == 0; }

// Without a document the proposal comes back unchanged, which callers comparing the result with
// the typed name read as "not taken".
CString FreeName(const CString& proposed, const PointArray* list) {
  CFSDocument* document = GetDocument();
  return document ? document->GetUniquePointName(proposed, list) : proposed;
}

// Shows that the typed name is taken and puts the free name into the name edit.
void OfferFreeName(CWnd* dialog, const CString& typed, const CString& free) {
  CString message;
  message.Format(kNameTakenText, typed, free);
  ShowMessage(message);
  dialog->SetDlgItemText(kPointNameEdit, free);
}

}  // namespace

// ---- CFSEditPointDlg ----

CFSEditPointDlg::CFSEditPointDlg(UINT templateId, CWnd* parent)
    : CFSDialog(templateId, parent),
      m_code(GetLastPointCode()),
      m_firstLabel(LoadResString(NorthFirst() ? kNorthText : kEastText)),
      m_secondLabel(LoadResString(NorthFirst() ? kEastText : kNorthText)) {}

// The pairing of fields and coordinates is worked out from the site setting on each exchange,
// while the labels were chosen in the constructor. The setting must therefore not change while the
// dialog is open, or labels and values would disagree.
void CFSEditPointDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  // With m_noNameAndCode set, the name edit and code combo are neither bound nor exchanged, so
  // m_name and m_code keep what they were given.
  if (!m_noNameAndCode) {
    Bind(m_codeCombo, kPointCodeCombo, this);
    Bind(m_nameEdit, kPointNameEdit, this);
    if (m_nameMustBeNew)
      DDX_NewPointName(dx, m_name);
    else
      DDX_PointName(dx, kPointNameEdit, m_name);
  }
  Bind(m_firstEdit, kFirstCoordinateEdit, this);
  Bind(m_secondEdit, kSecondCoordinateEdit, this);
  Bind(m_elevationField, kElevationEdit, this);
  const bool north = NorthFirst();
  // Only with the elevation alone in use (mode 0) may the two horizontal fields be blank.
  const bool emptyAllowed = m_coordinateMode == 0;
  // Each conditional yields the member itself, not a copy, so the same pairing serves loading and
  // saving. With north first, field one reads and writes m_north and field two m_east.
  DDX_Coordinate(dx, kFirstCoordinateEdit, north ? m_north : m_east, emptyAllowed);
  DDX_Coordinate(dx, kSecondCoordinateEdit, north ? m_east : m_north, emptyAllowed);
  // In mode 1 the elevation is switched off and may be blank; modes 0 and 2 insist on a value.
  if (m_coordinateMode == 1)
    DDX_Elevation(dx, kElevationEdit, m_elevation);
  else
    DDX_RequiredElevation(dx, kElevationEdit, m_elevation);
  if (!m_noNameAndCode) DDX_PointCode(dx, m_code);
  DDX_StringText(dx, kFirstCoordinateLabel, m_firstLabel);
  DDX_StringText(dx, kSecondCoordinateLabel, m_secondLabel);
}

BOOL CFSEditPointDlg::OnInitDialog() {
  const BOOL result = CFSDialog::OnInitDialog();
  // The values handed in decide the starting mode. Both horizontals null gives 0; a position
  // without elevation gives 1, unless m_keepElevation is set; otherwise the mode set beforehand
  // stands. With just one horizontal null, the first test fails and the elevation decides.
  if (!IsValidValue(m_north) && !IsValidValue(m_east))
    m_coordinateMode = 0;
  else if (!IsValidValue(m_elevation) && !m_keepElevation)
    m_coordinateMode = 1;
  ApplyCoordinateMode();
  return result;
}

// Mode 0 enables the elevation only, mode 1 the two horizontals only, and mode 2 all three,
// because each group is shut off by just one mode.
void CFSEditPointDlg::ApplyCoordinateMode() {
  EnableField(this, kFirstCoordinateEdit, m_coordinateMode != 0);
  EnableField(this, kSecondCoordinateEdit, m_coordinateMode != 0);
  EnableField(this, kElevationEdit, m_coordinateMode != 1);
}

void CFSEditPointDlg::OnOK() {
  if (!SaveData()) return;
  CloseWithOk();
}

void CFSEditPointDlg::CloseWithOk() {
  SetLastPointCode(m_code);
  // The qualified call goes straight to the base dialog, so the OnOK override that led here is not
  // entered again.
  CFSDialog::OnOK();
}

// ---- CFSBaseControlPointDlg ----

CFSBaseControlPointDlg::CFSBaseControlPointDlg(CWnd* parent) : CFSEditPointDlg(kTemplateId, parent) {}

// The base settles the mode from the values first; the check marks and labels can only follow once
// it is known. The call is virtual, so a derived class has its say here too.
BOOL CFSBaseControlPointDlg::OnInitDialog() {
  const BOOL result = CFSEditPointDlg::OnInitDialog();
  UpdateCoordinateChoice();
  return result;
}

void CFSBaseControlPointDlg::UpdateCoordinateChoice() {
  ApplyCoordinateMode();
  // The box is only ever hidden here, never shown again, so a dialog that hid it for its own
  // layout keeps it hidden.
  if (!m_showHorizontalChoice) ShowItem(this, kHorizontalBox, false);
  EnableItem(this, kFirstCoordinateLabel, m_coordinateMode != 0);
  EnableItem(this, kSecondCoordinateLabel, m_coordinateMode != 0);
  EnableItem(this, kElevationLabel, m_coordinateMode != 1);
  CheckDlgButton(kHorizontalBox, m_coordinateMode != 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kElevationBox, m_coordinateMode != 1 ? BST_CHECKED : BST_UNCHECKED);
}

// Switching on leads to mode 2 with the kept texts restored. Switching off leads to mode 0: from
// mode 2 the elevation simply stays, and from mode 1 its kept text returns first, so the two
// groups are never off together.
void CFSBaseControlPointDlg::OnHorizontalBox() {
  if (IsDlgButtonChecked(kHorizontalBox) == BST_CHECKED) {
    m_coordinateMode = 2;
    SetDlgItemText(kFirstCoordinateEdit, m_keptFirstText);
    SetDlgItemText(kSecondCoordinateEdit, m_keptSecondText);
  } else {
    // The elevation comes back on when it was off: the point keeps one group of coordinates.
    if (m_coordinateMode == 1) SetDlgItemText(kElevationEdit, m_keptElevationText);
    m_coordinateMode = 0;
    // The texts must be kept before the edits are cleared, or blanks would come back when the box
    // is checked again.
    GetDlgItemText(kFirstCoordinateEdit, m_keptFirstText);
    GetDlgItemText(kSecondCoordinateEdit, m_keptSecondText);
    SetDlgItemText(kFirstCoordinateEdit, u"");
    SetDlgItemText(kSecondCoordinateEdit, u"");
    // A switched-off field is not read back, so the members are set to null by hand; otherwise the
    // old position would survive into the result.
    m_north = kNullValue;
    m_east = kNullValue;
  }
  UpdateCoordinateChoice();
}

// Mirror of OnHorizontalBox: on gives mode 2, off gives mode 1. Coming from mode 0, the horizontal
// texts are restored before the elevation is cleared.
void CFSBaseControlPointDlg::OnElevationBox() {
  if (IsDlgButtonChecked(kElevationBox) == BST_CHECKED) {
    m_coordinateMode = 2;
    SetDlgItemText(kElevationEdit, m_keptElevationText);
  } else {
    // The horizontal position comes back on when it was off.
    if (m_coordinateMode == 0) {
      SetDlgItemText(kFirstCoordinateEdit, m_keptFirstText);
      SetDlgItemText(kSecondCoordinateEdit, m_keptSecondText);
    }
    m_coordinateMode = 1;
    GetDlgItemText(kElevationEdit, m_keptElevationText);
    SetDlgItemText(kElevationEdit, u"");
    m_elevation = kNullValue;
  }
  UpdateCoordinateChoice();
  // Only when the elevation has just come on is there something to type, so the focus goes to its
  // edit only then.
  if (m_coordinateMode == 2)
    if (CWnd* field = GetDlgItem(kElevationEdit)) GotoDlgCtrl(field);
}

void CFSBaseControlPointDlg::OnElevationSource() {
  // The design lookup below works from m_east and m_north, so the typed values have to be brought
  // into the members first.
  SaveDataQuietly(true);
  CFSDocument* document = GetDocument();
  const double design = document && IsValidValue(m_east) && IsValidValue(m_north)
                            ? document->GetDesignElevationAt(m_east, m_north)
                            : kNullValue;
  CFSNumKeyHelpPopup popup(false);
  // The design entry is enabled only when both horizontals are valid and the document returned an
  // elevation there. Picking from a point needs neither.
  AddItemById(&popup, kDesignElevationItem, IsValidValue(design));
  AddItemById(&popup, kPointElevationItem, true);
  if (popup.DoModal() != IDOK) return;
  const int item = popup.TakeSelection();
  // Selections count from 1 in the order the entries were added: 1 is the design, 2 another point.
  // Anything else leaves the dialog untouched.
  if (item != 1 && item != 2) return;
  // Runs the same path as a tap on the box, so mode, check marks and enabled fields agree before
  // the value is filled in.
  CheckDlgButton(kElevationBox, BST_CHECKED);
  OnElevationBox();
  if (item == 1) {
    const double offset = document ? document->GetVerticalOffset() : 0.0;
    // A valid offset other than zero is only reported to the user; this method does not add it to
    // the elevation. An invalid one opens the offset editor instead.
    if (IsValidValue(offset) && offset != 0.0) {
      CString message;
      message.Format(kOffsetInForceText, FormatHeight(offset, true));
      message += LoadResString(kOffsetInForceNote);
      ShowMessage(message);
    }
    if (!IsValidValue(offset)) AlignmentHooksInUse().EditVerticalOffset();
    if (!IsValidValue(design)) {
      ShowMessageById(kNoElevationText);
      return;
    }
    m_elevation = design;
  } else {
    // A picked point without a full 3D position brings a message and the picker again. The loop
    // ends with a usable point or when the user cancels.
    for (;;) {
      CFSSelectPointDlg picker(kElevationPointKinds, this);
      if (picker.DoModal() != IDOK) return;
      const CPointRecord* point = picker.GetSelectedPoint();
      if (point && point->GetPosition().IsValid3D()) {
        m_elevation = point->GetPosition().z;
        break;
      }
      ShowMessageById(kNoElevationText);
    }
  }
  SetDlgItemText(kElevationEdit, FormatLength(m_elevation, true));
  // Writes all the members back through the exchange, so the display matches m_elevation as well
  // as the name, code and position.
  UpdateData(FALSE);
}

BOOL CFSBaseControlPointDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kHorizontalBox: OnHorizontalBox(); return TRUE;
      case kElevationBox: OnElevationBox(); return TRUE;
      case kElevationSourceButton: OnElevationSource(); return TRUE;
      default: break;
    }
  }
  return CFSEditPointDlg::OnCommand(wParam, lParam);
}

// A tap on a label acts like a tap on its box. CheckDlgButton sends no BN_CLICKED, so the handler
// is called directly after the mark is flipped. A hidden box ignores taps on its label, and the
// message still goes on to the base class.
LRESULT CFSBaseControlPointDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) {
    const POINT tap{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    CWnd* elevationBox = GetDlgItem(kElevationBox);
    CWnd* horizontalBox = GetDlgItem(kHorizontalBox);
    if (elevationBox && elevationBox->IsWindowVisible() && TapInside(this, kElevationLabel, tap)) {
      CheckDlgButton(kElevationBox, IsDlgButtonChecked(kElevationBox) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
      OnElevationBox();
    } else if (horizontalBox && horizontalBox->IsWindowVisible() && TapInside(this, kFirstCoordinateLabel, tap)) {
      CheckDlgButton(kHorizontalBox,
                     IsDlgButtonChecked(kHorizontalBox) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
      OnHorizontalBox();
    }
  }
  return CFSEditPointDlg::WindowProc(message, wParam, lParam);
}

// ---- CFSEditControlPointDlg ----

CFSEditControlPointDlg::CFSEditControlPointDlg(CPointRecord* point, const PointArray* list, CWnd* parent)
    : CFSBaseControlPointDlg(parent), m_point(point), m_list(list) {
  if (!point) return;
  // The record's GetPointName is the point's name, while its GetName holds the code; the two are
  // easily swapped. OnOK writes them back the same way.
  m_name = point->GetPointName();
  m_north = point->GetPosition().y;
  m_east = point->GetPosition().x;
  m_elevation = point->GetPosition().z;
  m_code = point->GetName();
}

// The coordinate flags can only switch fields off, so a field the coordinate mode disabled is not
// revived here. Name, code and the horizontal box follow their flags both ways.
void CFSEditControlPointDlg::ApplyEnableFlags() {
  EnableField(this, kPointNameEdit, m_enableName);
  if (!m_enableSecond) EnableField(this, kSecondCoordinateEdit, false);
  if (!m_enableFirst) EnableField(this, kFirstCoordinateEdit, false);
  if (!m_enableElevation) EnableField(this, kElevationEdit, false);
  EnableItem(this, kPointCodeCombo, m_enableCode);
  EnableItem(this, kHorizontalBox, m_showHorizontalChoice);
}

BOOL CFSEditControlPointDlg::OnInitDialog() {
  const BOOL result = CFSBaseControlPointDlg::OnInitDialog();
  // The base has just enabled fields by coordinate mode, after the first exchange, so the flags
  // must be applied once more or they would be overridden.
  ApplyEnableFlags();
  return result;
}

void CFSEditControlPointDlg::DoDataExchange(CDataExchange* dx) {
  CFSBaseControlPointDlg::DoDataExchange(dx);
  ApplyEnableFlags();
}

void CFSEditControlPointDlg::OnOK() {
  if (!SaveData()) return;
  if (m_list) {
    for (INT_PTR i = 0; i < m_list->GetSize(); ++i) {
      const CPointRecord* other = (*m_list)[i];
      // The edited point is recognised by its address, so it may keep its own name. Empty slots
      // are passed over.
      if (other == m_point || !other) continue;
      if (NamesEqual(other->GetPointName(), m_name)) {
        PlayNotifySound(kWarningSound);
        ShowMessageById(kNameInListText);
        return;
      }
    }
  }
  // The record is first touched here, after the exchange and the name check, so a cancelled or
  // refused edit leaves it as it was.
  if (m_point) {
    m_point->SetPointName(m_name);
    m_point->SetPosition(m_east, m_north, m_elevation);
    m_point->SetName(m_code);
  }
  CloseWithOk();
}

// ---- CFSAddControlPointDlg ----

CFSAddControlPointDlg::CFSAddControlPointDlg(CWnd* parent) : CFSBaseControlPointDlg(parent) {
  m_caption = LoadResString(kAddPointTitle);
  // Makes the exchange use DDX_NewPointName for the name in this class and those derived from it.
  m_nameMustBeNew = true;
}

void CFSAddControlPointDlg::OnOK() {
  if (!SaveData()) return;
  const CString free = FreeName(m_name, m_list);
  // FreeName giving the typed name back means it is free. Any other answer is put into the edit,
  // and the user has to confirm again.
  if (!NamesEqual(free, m_name)) {
    OfferFreeName(this, m_name, free);
    return;
  }
  CloseWithOk();
}

// ---- CFSAddNewControlPtDlg ----

CFSAddNewControlPtDlg::CFSAddNewControlPtDlg(bool showHorizontalChoice, double east, double north, double elevation,
                                             CWnd* parent)
    : CFSAddControlPointDlg(parent) {
  m_showHorizontalChoice = showHorizontalChoice;
  m_east = east;
  m_north = north;
  m_elevation = elevation;
}

BOOL CFSAddNewControlPtDlg::OnInitDialog() {
  // The proposal starts from the control or stakeout name setting, but a list with points
  // overrides both: if its last point is A7, the search for a free name starts at A7.
  CString proposal = m_showHorizontalChoice ? GetControlPointNameSetting() : GetStakeoutPointNameSetting();
  if (m_list && !m_list->IsEmpty()) proposal = (*m_list)[m_list->GetSize() - 1]->GetPointName();
  // Name and code have to be set before the base call, whose first exchange puts them into the
  // controls. Values a caller stored there earlier are replaced.
  m_name = FreeName(proposal, m_list);
  m_code = GetLastPointCode();
  const BOOL result = CFSAddControlPointDlg::OnInitDialog();
  SetTitle(LoadResString(kNewPointTitle));
  if (CWnd* field = GetDlgItem(kFirstCoordinateEdit)) {
    GotoDlgCtrl(field);
    // FALSE tells Windows that the focus was set here; TRUE would move it back to the default
    // control.
    return FALSE;
  }
  return result;
}

bool CFSAddNewControlPtDlg::LoadData(bool forward) {
  const bool loaded = CFSAddControlPointDlg::LoadData(forward);
  // Only a wizard page with an owner takes its position from outside; otherwise the members keep
  // the constructor's values.
  if (!GetWizard() || !m_pageOwner) return loaded;
  const CLocation position = m_pageOwner->PagePosition();
  // The mode is set before UpdateData because the exchange chooses its rules by it. A page
  // position without an elevation starts as horizontal only, one with an elevation as all three.
  m_coordinateMode = IsValidValue(position.z) ? 2 : 1;
  UpdateCoordinateChoice();
  m_east = position.x;
  m_north = position.y;
  m_elevation = position.z;
  UpdateData(FALSE);
  return loaded;
}

void CFSAddNewControlPtDlg::OnOK() {
  if (!SaveData()) return;
  // Only the names in the list are compared here, by natural order, but the replacement offered is
  // also checked by the document.
  if (m_list) {
    for (INT_PTR i = 0; i < m_list->GetSize(); ++i) {
      if (!NamesEqual((*m_list)[i]->GetPointName(), m_name)) continue;
      OfferFreeName(this, m_name, FreeName(m_name, m_list));
      return;
    }
  }
  CFSDocument* document = GetDocument();
  CPointRecord* point = document ? document->NewPointRecord(m_name, m_code, CLocation(m_east, m_north, m_elevation))
                                 : nullptr;
  // The list, m_newPoint and the page owner all receive the same record, not copies. When no
  // record was made, none of them changes and the dialog still closes with OK.
  if (point) {
    if (m_list) m_list->Add(point);
    m_newPoint = point;
    if (GetWizard() && m_pageOwner) m_pageOwner->TakeNewPoint(point);
  }
  CloseWithOk();
}

// ---- CFSAddNewCtrlPointsDlg ----

CFSAddNewCtrlPointsDlg::CFSAddNewCtrlPointsDlg() : CFSAddControlPointDlg(nullptr) {}

// Rearranges the shared template into one column before the base class fills it. The position
// fields are hidden because this dialog does not ask for a position.
BOOL CFSAddNewCtrlPointsDlg::OnInitDialog() {
  m_name = FreeName(GetStakeoutPointNameSetting(), m_list);
  m_code = GetLastPointCode();
  // The layout of the 320 by 240 screen: the name, the elevation row when asked, the code.
  for (int id : {kFirstCoordinateEdit, kSecondCoordinateEdit, kFirstCoordinateLabel, kSecondCoordinateLabel,
                 kHorizontalBox})
    ShowItem(this, id, false);
  constexpr int kLeft = 5, kGap = 4;
  int y = 5;
  PlaceItem(this, kNameLabel, kLeft, y);
  // Each row starts below the last one: a name label 16 high, for example, puts the edit at 5 + 16
  // + 4 = 25, and an edit 22 high puts the next row at 51.
  y += ItemHeight(this, kNameLabel) + kGap;
  PlaceItem(this, kPointNameEdit, kLeft, y);
  y += ItemHeight(this, kPointNameEdit) + kGap;
  // With the elevation box hidden, taps on its label have no effect either, so the mode cannot be
  // changed by hand.
  for (int id : {kElevationBox, kElevationLabel, kElevationEdit, kElevationSourceButton})
    ShowItem(this, id, m_askElevation);
  if (m_askElevation) {
    PlaceItem(this, kElevationBox, kLeft, y);
    PlaceItem(this, kElevationLabel, kLeft + 24, y + 2);
    PlaceItem(this, kElevationSourceButton, 105, y);
    PlaceItem(this, kElevationEdit, 145, y);
    y += ItemHeight(this, kElevationEdit) + kGap;
  }
  PlaceItem(this, kCodeLabel, kLeft, y);
  y += ItemHeight(this, kCodeLabel) + kGap;
  PlaceItem(this, kPointCodeCombo, kLeft, y);
  const BOOL result = CFSAddControlPointDlg::OnInitDialog();
  SetTitle(LoadResString(kNewPointsTitle));
  if (CWnd* combo = GetDlgItem(kPointCodeCombo)) {
    GotoDlgCtrl(combo);
    return FALSE;
  }
  return result;
}

void CFSAddNewCtrlPointsDlg::UpdateCoordinateChoice() {
  // Not asked, the elevation is left unknown (the mode's own elevations are used).
  if (!m_askElevation) m_coordinateMode = 1;
  // The base enables fields by mode, so the switching off below has to come after it, each time
  // the mode changes.
  CFSAddControlPointDlg::UpdateCoordinateChoice();
  // The creating mode gives the positions: only the elevation, when asked, is read here.
  EnableField(this, kFirstCoordinateEdit, false);
  EnableField(this, kSecondCoordinateEdit, false);
  if (!m_askElevation) EnableField(this, kElevationEdit, false);
}

// Leaves out the parent's comparison with FreeName. No record is made and m_list is not added to;
// the result is what the members hold.
void CFSAddNewCtrlPointsDlg::OnOK() {
  if (!SaveData()) return;
  CloseWithOk();
}

// ---- CFSEnterCoordinateDlg ----

CFSEnterCoordinateDlg::CFSEnterCoordinateDlg()
    : CFSDialog(kTemplateId, nullptr),
      m_firstLabel(LoadResString(NorthFirst() ? kNorthText : kEastText)),
      m_secondLabel(LoadResString(NorthFirst() ? kEastText : kNorthText)) {}

// Unlike the point dialogs there is no coordinate mode here: the horizontals are exchanged under
// the same rule each time, and only the elevation can be switched off.
void CFSEnterCoordinateDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  Bind(m_firstEdit, kFirstCoordinateEdit, this);
  Bind(m_secondEdit, kSecondCoordinateEdit, this);
  Bind(m_elevationField, kElevationEdit, this);
  DDX_StringText(dx, kFirstCoordinateLabel, m_firstLabel);
  DDX_StringText(dx, kSecondCoordinateLabel, m_secondLabel);
  const bool north = NorthFirst();
  DDX_Coordinate(dx, kFirstCoordinateEdit, north ? m_north : m_east);
  DDX_Coordinate(dx, kSecondCoordinateEdit, north ? m_east : m_north);
  DDX_Elevation(dx, kElevationEdit, m_elevation);
}

BOOL CFSEnterCoordinateDlg::OnInitDialog() {
  const BOOL result = CFSDialog::OnInitDialog();
  // The elevation starts switched on when one was handed in.
  const bool withElevation = !IsNullValue(m_elevation);
  CheckDlgButton(kElevationBox, withElevation ? BST_CHECKED : BST_UNCHECKED);
  EnableField(this, kElevationEdit, withElevation);
  return result;
}

// The typed elevation is kept across off and on. If the dialog opened without one, the first
// switch-on shows an empty edit.
void CFSEnterCoordinateDlg::OnElevationBox() {
  if (IsDlgButtonChecked(kElevationBox) == BST_CHECKED) {
    SetDlgItemText(kElevationEdit, m_keptElevationText);
    EnableField(this, kElevationEdit, true);
  } else {
    GetDlgItemText(kElevationEdit, m_keptElevationText);
    SetDlgItemText(kElevationEdit, u"");
    EnableField(this, kElevationEdit, false);
    // The disabled field is not read back, so null has to be stored here for the caller to see
    // that there is no elevation.
    m_elevation = kNullValue;
  }
}

BOOL CFSEnterCoordinateDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kElevationBox) {
    OnElevationBox();
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

void CFSEnterCoordinateDlg::OnOK() {
  if (!SaveData()) return;
  CFSDialog::OnOK();
}

// The position is both the starting value and the result, and is written only on OK. A position
// with x 3, y 4 and null z opens as east 3, north 4, elevation off.
bool EnterCoordinates(CLocation& position) {
  CFSEnterCoordinateDlg dialog;
  dialog.m_north = position.y;
  dialog.m_east = position.x;
  dialog.m_elevation = position.z;
  if (dialog.DoModal() != IDOK) return false;
  position = CLocation(dialog.m_east, dialog.m_north, dialog.m_elevation);
  return true;
}

}  // namespace marvek::compute
