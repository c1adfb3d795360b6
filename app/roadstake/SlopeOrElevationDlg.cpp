/*
 * Lets the operator choose how the elevation is defined at a station and offset: an elevation, a
 * vertical distance, a slope in one of four notations, or none. The option group reuses one pair
 * of edit fields for the methods and the dialog forwards its data exchange to it, so the current
 * method decides which member those fields load and save. Load fills the group from the work order
 * when the dialog opens, and the menu, radio buttons and station button then change the members.
 * The work order is written only in OnOK, after the entry has been saved and checked.
 */
#include "app/roadstake/SlopeOrElevationDlg.h"

#include <cmath>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/roadstake/ChoiceMenu.h"
#include "app/stakeout/StakeoutServices.h"
#include "app/ui/dialogs/MessageDlg.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "app/ui/parse/ValueParsers.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

constexpr UINT kTextElevation = 6557, kTextVertical = 5571, kTextPercent = 7312, kTextRunRise = 6370,
               kTextRiseRun = 6369, kTextDecimal = 5755, kTextPercentItem = 40506, kTextStation = 5689;
constexpr UINT kTextNoElevation = 7123, kTextNoVertical = 40507, kTextSlopeNotChosen = 7122, kTextNoSlope = 12000;

bool GridReversed() { return gSite.Units.GridDirection == 3 || gSite.Units.GridDirection == 4; }

}  // namespace

// ---- the option group ----

UINT ElevationOptionGroup::CaptionText() const {
  // The slope kind is 1-based, so kind 3 reads index 2 and gives the rise and run text. A kind
  // outside 1 to 4 gets the percent text.
  if (m_method == kVertical) return kTextVertical;
  if (m_method != kSlope) return kTextElevation;
  static constexpr UINT kSlopeTexts[] = {kTextPercent, kTextRunRise, kTextRiseRun, kTextDecimal};
  return m_slopeKind >= 1 && m_slopeKind <= 4 ? kSlopeTexts[m_slopeKind - 1] : kTextPercent;
}

// Both rectangles must be captured here, before UpdateControls moves the first field, because
// later layouts are computed from them. A stored grade type outside 1 to 4 is read as 1.
void ElevationOptionGroup::Load() {
  const auto& R = gWorkOrder.Roadway;
  m_slopeKind = gWorkOrder.SideSlope.GradeType >= 1 && gWorkOrder.SideSlope.GradeType <= 4 ? gWorkOrder.SideSlope.GradeType : 1;
  m_method = R.HALVALElevationType;
  m_definedElevation = R.HALVALDefinedElevation;
  m_verticalDistance = R.HALVALDefinedVD;
  m_slope = R.HALVALDefinedSlope;
  m_menuShown = m_owner.Position().IsValid3D();
  // Without a 3D position the stored method is overridden by a defined elevation, and with no menu
  // button created the operator can't leave it.
  if (!m_menuShown) m_method = kDefined;
  if (CWnd* first = m_owner.GetDlgItem(kFirstEdit)) {
    first->GetWindowRect(&m_firstRect);
    m_owner.ScreenToClient(&m_firstRect);
  }
  if (CWnd* second = m_owner.GetDlgItem(kSecondEdit)) {
    second->GetWindowRect(&m_secondRect);
    m_owner.ScreenToClient(&m_secondRect);
  }
  m_owner.CheckDlgButton(kRadio, m_chosen ? BST_CHECKED : BST_UNCHECKED);
  UpdateControls();
  m_owner.UpdateData(FALSE);
  if (!m_menuShown) return;
  RECT client{};
  m_owner.GetClientRect(&client);
  const int left = m_secondRect.right + 2;
  // The button starts 2 pixels right of the second field and is a twelfth of the client width:
  // with a right edge of 200 and a client width of 240 it runs from 202 to 222.
  const RECT at{left, m_secondRect.top, left + (client.right - client.left) / 12, m_secondRect.bottom};
  m_menuButton = std::make_unique<CButton>();
  m_menuButton->Create(u"...", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, at, &m_owner, kMenuButton);
}

// Brings the fields in line with the chosen method, and must run after a change of method or slope
// kind. It moves no values; the caller does that with UpdateData.
void ElevationOptionGroup::UpdateControls() {
  for (int id : {kFirstEdit, kSecondEdit, kSeparator})
    if (CWnd* control = m_owner.GetDlgItem(id)) control->EnableWindow(m_chosen ? TRUE : FALSE);
  CWnd* first = m_owner.GetDlgItem(kFirstEdit);
  CWnd* second = m_owner.GetDlgItem(kSecondEdit);
  CWnd* separator = m_owner.GetDlgItem(kSeparator);
  if (first && second && separator) {
    if (TwoFields()) {
      first->MoveWindow(m_firstRect);
      second->ShowWindow(SW_SHOW);
      separator->ShowWindow(SW_SHOW);
    } else {
      // A single value takes the room of both fields: a first field from 10 to 50 and a second
      // from 60 to 100 become one from 10 to 100. The saved rectangle stays untouched, so the
      // two-field layout can be restored.
      RECT wide = m_firstRect;
      wide.right = m_secondRect.right;
      first->MoveWindow(wide);
      second->ShowWindow(SW_HIDE);
      separator->ShowWindow(SW_HIDE);
    }
  }
  m_owner.SetDlgItemText(kRadio, LoadResString(CaptionText()));
}

void ElevationOptionGroup::Enable(bool enable) {
  for (int id : {kFirstEdit, kSecondEdit, kSeparator, kMenuButton})
    if (CWnd* control = m_owner.GetDlgItem(id)) control->EnableWindow(enable ? TRUE : FALSE);
  if (!enable) return;
  // Method 0 is what OnOK stores for no elevation. It has no field of its own, so enabling the
  // group turns it into a defined elevation.
  if (m_method == 0) m_method = kDefined;
  // This applies m_chosen to the edit fields again, so they can end up disabled while the menu
  // button stays enabled.
  UpdateControls();
}

void ElevationOptionGroup::DoDataExchange(CDataExchange* dx) {
  if (dx->m_bSaveAndValidate) {
    // An empty field is 0.
    for (int id : {kFirstEdit, kSecondEdit}) {
      CString text;
      m_owner.GetDlgItemText(id, text);
      if (text.IsEmpty()) m_owner.SetDlgItemText(id, u"0");
    }
  }
  // The same first field serves a different member per method, so a save must run under the method
  // the text was keyed in. The slope notations share one stored slope, so a change of notation
  // only shows it in another form. Method 0 exchanges nothing.
  switch (m_method) {
    case kDefined: DDX_Elevation(dx, kFirstEdit, m_definedElevation); break;
    case kVertical: DDX_VertDistance(dx, kFirstEdit, m_verticalDistance); break;
    case kSlope:
      if (m_slopeKind == 4) DDX_DecimalSlope(dx, kFirstEdit, m_slope.slope);
      else if (TwoFields()) DDX_RiseRun(dx, kFirstEdit, kSecondEdit, m_slope.slope, m_slopeKind == 2 ? 2 : 1);
      else DDX_Grade(dx, kFirstEdit, m_slope.slope);
      break;
    default: break;
  }
}

// The item is the 1-based position in the list ChooseMethod builds, and the two must be changed
// together. Items 1 and 2 leave the slope kind alone, so the last notation is remembered.
void ElevationOptionGroup::ApplyMenuItem(int item) {
  switch (item) {
    case 1: m_method = kDefined; break;
    case 2: m_method = kVertical; break;
    case 3: m_method = kSlope, m_slopeKind = 3; break;
    case 4: m_method = kSlope, m_slopeKind = 2; break;
    case 5: m_method = kSlope, m_slopeKind = 4; break;
    case 6: m_method = kSlope, m_slopeKind = 1; break;
    default: break;
  }
}

bool ElevationOptionGroup::ChooseMethod() {
  std::vector<CString> items{LoadResString(kTextElevation)};
  if (m_owner.Position().IsValid3D())
    for (UINT text : {kTextVertical, kTextRiseRun, kTextRunRise, kTextDecimal, kTextPercentItem})
      items.push_back(LoadResString(text));
  int ticked = 1;
  if (m_method == kVertical) ticked = 2;
  if (m_method == kSlope) {
    // The inverse of ApplyMenuItem: kind 2 ticks item 4, and item 4 sets kind 2.
    static constexpr int kItemOfKind[] = {6, 4, 3, 5};
    ticked = m_slopeKind >= 1 && m_slopeKind <= 4 ? kItemOfKind[m_slopeKind - 1] : 6;
  }
  RECT at{};
  if (m_menuButton && m_menuButton->GetSafeHwnd()) m_menuButton->GetWindowRect(&at);
  const int chosen = marvek::roadstake::RunChoiceMenu(items, ticked, POINT{at.left, at.bottom}, &m_owner);
  if (chosen == 0) return false;
  // The keyed text is saved before the method changes; afterwards an elevation in the field would
  // be read as a slope, for example.
  m_owner.UpdateData(TRUE);
  const int method = m_method, kind = m_slopeKind;
  ApplyMenuItem(chosen);
  if (method == m_method && kind == m_slopeKind) return false;
  UpdateControls();
  m_owner.UpdateData(FALSE);
  return true;
}

// ---- the dialog ----

CFSSelectSurfaceSlopeOrElevationDlg::CFSSelectSurfaceSlopeOrElevationDlg(ZtRefPtr<CAlignment> alignment,
                                                                         const CLocation& position, double station,
                                                                         double offset, CWnd* parent)
    : CFSDialog(kTemplateId, parent),
      m_station(station),
      m_offset(offset),
      m_group(*this),
      m_position(position),
      m_alignment(std::move(alignment)) {}

CFSSelectSurfaceSlopeOrElevationDlg::~CFSSelectSurfaceSlopeOrElevationDlg() = default;

BOOL CFSSelectSurfaceSlopeOrElevationDlg::OnInitDialog() {
  m_offsetEdit.SubclassDlgItem(kOffsetEdit, this);
  if (!CFSDialog::OnInitDialog()) return FALSE;
  SetDlgItemText(ElevationOptionGroup::kSeparator, u":");
  // With the no-elevation button hidden, the choice is forced to the option group, so OnOK can't
  // take the branch that stores method 0.
  if (m_hideNoElevation) {
    if (CWnd* radio = GetDlgItem(kNoElevationRadio)) radio->ShowWindow(SW_HIDE);
    m_choice = 0;
  }
  m_group.Load();
  // This has to follow Load, which sets the elevation from the work order. An unset one starts at
  // the position's height, or at 0 without a 3D position, and the fields are filled again because
  // Load has already shown them.
  if (!IsValidValue(m_group.m_definedElevation)) {
    m_group.m_definedElevation = m_position.IsValid3D() ? m_position.z : 0.0;
    UpdateData(FALSE);
  }
  ShowStation();
  m_group.Enable(m_choice == 0);
  if (CWnd* button = GetDlgItem(kStationButton)) button->EnableWindow(m_stationEnabled ? TRUE : FALSE);
  if (CWnd* edit = GetDlgItem(kOffsetEdit)) edit->EnableWindow(m_offsetEnabled ? TRUE : FALSE);
  return TRUE;
}

void CFSSelectSurfaceSlopeOrElevationDlg::ShowStation() {
  CString station;
  // Without an alignment or a valid station the label shows just its caption.
  if (const ZtRefPtr<CRoadingAlignment> road = GetRoadingAlignment(); road && IsValidValue(m_station))
    road->FormatStation(station, m_station, 3);
  SetDlgItemText(kStationLabel, LoadResString(kTextStation) + u" " + station);
}

void CFSSelectSurfaceSlopeOrElevationDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_Radio(dx, ElevationOptionGroup::kRadio, m_choice);
  // The operator sees and keys the offset with the grid direction's sign.
  if (GridReversed() && IsValidValue(m_offset)) m_offset = -m_offset;
  DDX_SignedHorizDistance(dx, kOffsetEdit, m_offset);
  // The second change of sign restores the member after a load and converts the keyed value after
  // a save. In a reversed grid a stored 2.5 is shown as -2.5, and a keyed -3 is kept as 3.
  if (GridReversed() && IsValidValue(m_offset)) m_offset = -m_offset;
  m_group.DoDataExchange(dx);
}

// Replaces what was keyed, a grade or a point pair, with the formatted grade once the field loses
// focus. It acts only for slope kind 1, as the field otherwise holds another quantity or notation.
// Text that doesn't parse is left as keyed.
void CFSSelectSurfaceSlopeOrElevationDlg::RewriteGradeField() {
  if (m_group.m_method != ElevationOptionGroup::kSlope || m_group.m_slopeKind != 1) return;
  CString text;
  GetDlgItemText(ElevationOptionGroup::kFirstEdit, text);
  double grade = 0.0;
  BYTE fromPoints = 0;
  if (ParseGradeOrPointPair(text, grade, fromPoints)) SetDlgItemText(ElevationOptionGroup::kFirstEdit, FormatSlope(grade, 1));
}

void CFSSelectSurfaceSlopeOrElevationDlg::ChooseStation() {
  if (!m_alignment) return;
  CLocation stake, linePoint;
  if (!marvek::stakeout::StakeoutServicesInUse().SelectStationAndInterval(*m_alignment, m_station, m_offset, stake,
                                                                         linePoint, false, false))
    return;
  UpdateData(FALSE);
  // The station label isn't part of the data exchange, so it is refreshed separately from the
  // offset field.
  ShowStation();
  UpdateData(TRUE);
}

BOOL CFSSelectSurfaceSlopeOrElevationDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == ElevationOptionGroup::kMenuButton && code == BN_CLICKED) {
    m_group.ChooseMethod();
    return TRUE;
  }
  if (id == ElevationOptionGroup::kRadio && code == BN_CLICKED) {
    UpdateData(TRUE);
    m_group.m_chosen = IsDlgButtonChecked(ElevationOptionGroup::kRadio) == BST_CHECKED;
    m_group.Enable(true);
    return TRUE;
  }
  if (id == kNoElevationRadio && code == BN_CLICKED) {
    UpdateData(TRUE);
    // Disabling the group keeps its method and values, so choosing the other radio button again
    // resumes with them.
    m_group.Enable(false);
    return TRUE;
  }
  if (id == ElevationOptionGroup::kFirstEdit && code == EN_KILLFOCUS) {
    RewriteGradeField();
    return TRUE;
  }
  if (id == kStationButton && code == BN_CLICKED) {
    ChooseStation();
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

// The choice is written only once its value is there: a refused entry followed by Cancel leaves
// the method in force as it was.
void CFSSelectSurfaceSlopeOrElevationDlg::OnOK() {
  if (!SaveData()) return;
  auto& R = gWorkOrder.Roadway;
  if (m_choice == 1) {
    // Only the type is cleared; the stored elevation, distance and slope stay in the work order
    // for the next time the dialog opens.
    SetWorkOrderSetting(R.HALVALElevationType, 0);
    CDialog::OnOK();
    return;
  }
  if (m_choice != 0) return;
  const ElevationOptionGroup& g = m_group;
  // Only the value of the method in force is checked and stored. A missing one shows its message
  // and returns, which keeps the dialog open with the type unchanged.
  switch (g.m_method) {
    case ElevationOptionGroup::kDefined:
      if (!IsValidValue(g.m_definedElevation)) {
        ShowMessageById(kTextNoElevation, MB_OK | MB_ICONINFORMATION);
        return;
      }
      SetWorkOrderSetting(R.HALVALDefinedElevation, g.m_definedElevation);
      break;
    case ElevationOptionGroup::kVertical:
      if (!IsValidValue(g.m_verticalDistance)) {
        ShowMessageById(kTextNoVertical, MB_OK | MB_ICONINFORMATION);
        return;
      }
      SetWorkOrderSetting(R.HALVALDefinedVD, g.m_verticalDistance);
      break;
    case ElevationOptionGroup::kSlope:
      if (!g.m_chosen) {
        ShowMessageById(kTextSlopeNotChosen, MB_OK | MB_ICONINFORMATION);
        return;
      }
      if (!IsValidValue(g.m_slope.slope)) {
        ShowMessageById(kTextNoSlope, MB_OK | MB_ICONINFORMATION);
        return;
      }
      SetHalvalDefinedSlope(SlopeSetting{g.m_slope.slope, g.m_chosen});
      break;
    default: break;
  }
  // The grade type belongs to the side slope settings and is stored with the other two methods as
  // well, so a notation picked earlier in the dialog is kept even if the operator ends on an
  // elevation.
  SetWorkOrderSetting(gWorkOrder.SideSlope.GradeType, g.m_slopeKind);
  SetWorkOrderSetting(R.HALVALElevationType, g.m_method);
  CDialog::OnOK();
}
