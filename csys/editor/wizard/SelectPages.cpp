// The selection wizard's recent-systems and system-type pages.

#include "csys/editor/wizard/SelectPages.h"

#include <algorithm>

#include "csys/database/AppManager.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/KartdbDocument.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/SiteRecords.h"
#include "csys/database/ZoneSiteWrappers.h"
#include "csys/editor/sheets/EditorTexts.h"
#include "csys/editor/sheets/KartdbExchange.h"
#include "csys/geodetic/base/AngleConverter.h"
#include "csys/geodetic/base/LengthConverter.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

CString Text(unsigned id) {
  CString text;
  text.LoadString(id);
  return text;
}

// ": " and the value.
CString Value(const CString& value) { return Text(318) + value; }

// Formats a value in the units the converter is set to. The value stays behind in the converter,
// which belongs to the application's settings, so the text is copied out at once.
CString Through(tRealConverter& converter, double value) {
  converter.SetValue(value);
  tWString text;
  converter.Format(text);
  return CString(text.GetString());
}

// A unit without a label adds no trailing blank.
CString WithUnit(const CString& value, const CString& unit) { return unit.IsEmpty() ? value : value + u" " + unit; }

CString LineOf(unsigned textId, int line) {
  const CString lines = Text(textId);
  int start = 0;
  for (int i = 0; i < line && start >= 0; ++i) {
    start = lines.Find(u'\n', start);
    if (start >= 0) ++start;
  }
  if (start < 0) return CString();
  const int end = lines.Find(u'\n', start);
  return lines.Mid(start, (end < 0 ? lines.GetLength() : end) - start);
}

// The datum's own name with its method: "ED50  (Molodensky)".
CString DatumText(const CKARTDBRecord* datum) {
  // A null record gives an empty text, and a record that is not a datum method gives its display
  // name alone.
  const auto* method = dynamic_cast<const CKARTDBDatumMethodRecord*>(datum);
  if (!method) return CString(datum ? datum->GetDisplayName().GetString() : u"");
  return CString(method->GetRecordName().GetString()) + u"  (" + method->GetDisplayName().GetString() + u")";
}

// The two positive axes choose one of four texts: north and east 334, north and west 339, south
// and east 340, south and west 335.
CString Direction(const tAziParameters& grid) {
  const bool south = grid.IsSouthPositive(), west = grid.IsWestPositive();
  return Text(!south && !west ? 334 : !south ? 339 : !west ? 340 : 335);
}

}  // namespace

// Rebuilds the list from nothing on each call, so it can be used again for every entry shown.
// `labels` and `values` are matched by position; a label without a value leaves its second column
// empty.
void FillDetails(CListCtrl& list, const std::vector<CString>& labels, const std::vector<CString>& values) {
  list.DeleteAllItems();
  // Deleting column 0 moves the others down, so this runs until no column is left and the call
  // fails.
  while (list.DeleteColumn(0)) {
  }
  int labelWidth = 0, valueWidth = 0;
  for (const CString& label : labels) labelWidth = std::max(labelWidth, list.GetStringWidth(label.GetString()));
  for (const CString& value : values) valueWidth = std::max(valueWidth, list.GetStringWidth(value.GetString()));
  // A fifth more than the widest text leaves room for the cell margins: 100 pixels become 120.
  labelWidth = labelWidth * 6 / 5;
  valueWidth = valueWidth * 6 / 5;
  list.InsertColumn(0, u"", LVCFMT_LEFT, labelWidth);
  list.InsertColumn(1, u"", LVCFMT_LEFT, valueWidth);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const int row = list.InsertItem(static_cast<int>(i), labels[i].GetString());
    if (i < values.size()) list.SetItemText(row, 1, values[i].GetString());
  }
  list.SetColumnWidth(0, labelWidth);
  list.SetColumnWidth(1, valueWidth);
}

// ---- recent systems ----

CSelectMRUPage::CSelectMRUPage(CLoadGeodeticSystemSheet* sheet_) : CLoadGeodeticSystemBasePage(kLayout, sheet_) {}

BOOL CSelectMRUPage::OnInitDialog() {
  // While this is set, `WindowProc` ignores the scroll messages of the spin button, which may come
  // while its range and position are being set up.
  initialising_ = true;
  choice = 1;
  const BOOL result = CLoadGeodeticSystemBasePage::OnInitDialog();
  // A control already attached must not be subclassed a second time, hence the test of the window
  // handle.
  if (!details_.m_hWnd) details_.SubclassDlgItem(kDetails, this);
  if (!spin_.m_hWnd) spin_.SubclassDlgItem(kSpin, this);
  spin_.SetPos(1);
  shown = 1;
  const int count = static_cast<int>(Wizard().recent.size());
  if (count == 0) {
    // With nothing to recall, the recent-system button is greyed as well and the choice falls to
    // 0, a new system. `ApplyChoice` then never asks for an entry of the empty list.
    for (int id : {kSpin, kDetails, kRecentSystem}) GetDlgItem(id)->EnableWindow(FALSE);
    choice = 0;
  } else {
    spin_.SetRange32(1, count);
    ShowRecentSystemDetails(0);
  }
  UpdateData(FALSE);
  // Posted, not called, so that `ApplyChoice` sets the wizard's buttons only after this handler
  // has returned.
  PostMessage(kApplyChoiceMessage, 0, 0);
  initialising_ = false;
  return result;
}

BOOL CSelectMRUPage::OnSetActive() {
  const BOOL result = CLoadGeodeticSystemBasePage::OnSetActive();
  // Sets the buttons by the page's place in the plan; for a recent system they are replaced just
  // below.
  SetButtons(true);
  if (choice == 1) {
    // Only Finish: the recent system is the choice.
    Wizard().SetWizardButtons(PSWIZB_FINISH);
    // Next is made visible but greyed, so the user sees both buttons while only Finish can be
    // pressed.
    if (CWnd* next = Wizard().GetDlgItem(ID_WIZNEXT)) {
      next->ShowWindow(SW_SHOW);
      next->EnableWindow(FALSE);
    }
  }
  return result;
}

// `choice` is the button's place in the radio group that begins with `kNewSystem`: 0 for a new
// system, 1 for a recent one.
void CSelectMRUPage::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, kNewSystem, choice); }

// Takes a place counted from 0, which must lie within `recent`. This does more than display:
// `UseRecentSystem` first makes the entry the sheet's current choice, and the rows are then read
// from the sheet.
void CSelectMRUPage::ShowRecentSystemDetails(int index) {
  CLoadGeodeticSystemSheet& wizard = Wizard();
  wizard.UseRecentSystem(index);
  CKARTDBAppManager& settings = GetAppManager();
  std::vector<CString> labels, values;
  // Adds to both lists together, which keeps each label beside its value in `FillDetails`. Heading
  // rows pass a blank as their value.
  auto row = [&](const CString& label, const CString& value) {
    labels.push_back(label);
    values.push_back(value);
  };
  CString number;
  number.Format(Text(306).GetString(), index + 1);
  row(number, u" ");
  row(u" ", u" ");
  const CKARTDBRecord* system = wizard.currentSystem;
  // Without a system the kind is 0, which matches no branch below, so only the datum, geoid and
  // unit rows appear.
  const int32_t kind = system ? system->kindCode : 0;
  const CString distanceUnit = settings.GetDistanceUnitLabel(), heightUnit = settings.GetHeightUnitLabel(),
                angleUnit = settings.GetAngleUnitLabel();
  auto distance = [&](double v) { return Value(WithUnit(Through(settings.DistanceConverter(), v), distanceUnit)); };
  auto height = [&](double v) { return Value(WithUnit(Through(settings.HeightConverter(), v), heightUnit)); };
  auto scale = [&](double v) {
    CString text;
    text.Format(u"%lf", v);
    return Value(text);
  };
  auto azimuth = [&](const tAziParameters& grid) { return Value(Text(grid.IsSouthAzimuth() ? 333 : 332)); };
  // The two exact kinds are tested before the 0x7 family, so that these sites list their
  // projection's parameters and not just a name. The kind code also tells which class `record`
  // has, as the cast itself does not check it.
  if (kind == CKARTDBSiteRecord::kPlane) {
    const auto* site = static_cast<const tPlaneSiteRecord*>(system->record);
    row(Text(314), u" ");
    row(Text(326), distance(site->falseNorthing));
    row(Text(327), distance(site->falseEasting));
    row(Text(328), scale(site->scaleFactor));
    row(Text(329), Value(WithUnit(Through(settings.AngleConverter(), site->rotation), angleUnit)));
    row(Text(322), Value(Through(settings.LatitudeConverter(), site->centralLatitude)));
    row(Text(323), Value(Through(settings.LongitudeConverter(), site->centralLongitude)));
    row(Text(324), height(site->heightAboveEllipsoid));
    row(Text(325), height(site->heightAboveGeoid));
    row(Text(331), azimuth(site->grid));
    row(Text(330), Value(Direction(site->grid)));
  } else if (kind == CKARTDBSiteRecord::kTransverseMercator) {
    const auto* site = static_cast<const tTMSiteRecord*>(system->record);
    row(Text(343), u" ");
    row(Text(326), distance(site->falseNorthing));
    row(Text(327), distance(site->falseEasting));
    row(Text(328), scale(site->scaleFactor));
    row(Text(322), Value(Through(settings.LatitudeConverter(), site->centralLatitude)));
    row(Text(323), Value(Through(settings.LongitudeConverter(), site->centralLongitude)));
    row(Text(331), azimuth(site->grid));
    row(Text(330), Value(Direction(site->grid)));
  } else if ((static_cast<uint32_t>(kind) >> 28) == 0x7) {
    row(Text(247), Value(system->GetDisplayName().GetString()));
  } else if ((static_cast<uint32_t>(kind) >> 28) == 0x6) {
    // A zone is shown with the group it belongs to; without a group that row stays, with an empty
    // value.
    const auto* zone = dynamic_cast<const CKARTDBZoneRecord*>(system);
    row(Text(246), Value(zone && zone->ownerGroup ? zone->ownerGroup->GetDisplayName().GetString() : u""));
    row(Text(267), Value(system->GetDisplayName().GetString()));
  } else if ((static_cast<uint32_t>(kind) >> 28) == 0x4 && !(wizard.flags & 0x4)) {
    row(Text(248), Value(DatumText(system)));
  }
  // When the choice names no datum the default one is shown, and with neither the row is left out.
  if (const CKARTDBRecord* datum = wizard.currentDatum ? wizard.currentDatum : wizard.GetDefaultDatum())
    row(Text(244), Value(DatumText(datum)));
  const CKARTDBRecord* geoid = wizard.currentGeoid;
  // The geoid row looks in turn at the chosen geoid, the chosen separation, the initial separation
  // and at last the default geoid. That last call may fill in `separation` instead of returning a
  // record.
  double separation = kEditorNullValue;
  if (!geoid) {
    separation = wizard.currentSeparation != kEditorNullValue ? wizard.currentSeparation : wizard.initialSeparation;
    if (separation == kEditorNullValue) geoid = wizard.GetDefaultGeoid(separation);
  }
  CString geoidText;
  // Three outcomes: a real geoid shows its name, a separation without a geoid shows its height in
  // the user's unit, and the no-geoid record or nothing at all shows text 240.
  if (geoid && geoid->kindCode != CKARTDBGeoidRecord::kNoGeoid) {
    geoidText = geoid->GetDisplayName().GetString();
  } else if (!geoid && separation != kEditorNullValue) {
    geoidText.Format(Text(150).GetString(), Through(settings.HeightConverter(), separation).GetString(), heightUnit.GetString());
  } else {
    geoidText = Text(240);
  }
  row(Text(243), Value(geoidText));
  // The units and altitude reference are listed only when the flags ask for the display-units
  // page.
  if (wizard.flags & 0x8) {
    const int altitude = wizard.display.GetOrientationCode();
    row(Text(319), Value(Text(altitude == 1 ? 153 : altitude == 2 ? 154 : 152)));
    // The unit code serves as the line number in text 65534, so the order of its lines must match
    // the codes. `LoadRecentSystems` has already brought the codes into 0 to 12.
    row(Text(320), Value(LineOf(65534, wizard.display.GetHorizontalUnits())));
    row(Text(321), Value(LineOf(65534, wizard.display.GetVerticalUnits())));
  }
  FillDetails(details_, labels, values);
}

// Brings the sheet and the controls in line with `choice`. For a new system nothing here clears
// the sheet's current system, and the system-type page takes its first type from it.
void CSelectMRUPage::ApplyChoice() {
  CLoadGeodeticSystemSheet& wizard = Wizard();
  const bool recentChosen = choice == 1;
  // The spin button counts from 1 and `recent` from 0, so position 1 is entry 0.
  if (recentChosen) wizard.UseRecentSystem(spin_.GetPos32() - 1);
  for (int id : {kSpin, kDetails, kHint}) GetDlgItem(id)->EnableWindow(recentChosen ? TRUE : FALSE);
  if (recentChosen) {
    wizard.SetWizardButtons(PSWIZB_FINISH);
    if (CWnd* next = wizard.GetDlgItem(ID_WIZNEXT)) {
      next->ShowWindow(SW_SHOW);
      next->EnableWindow(FALSE);
    }
    details_.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    details_.EnsureVisible(0, FALSE);
  } else {
    // The reverse of the recent case: Next works, and Finish is visible but greyed because pages
    // still follow.
    wizard.SetWizardButtons(PSWIZB_NEXT);
    if (CWnd* finish = wizard.GetDlgItem(ID_WIZFINISH)) {
      finish->ShowWindow(SW_SHOW);
      finish->EnableWindow(FALSE);
    }
    for (int i = 0; i < details_.GetItemCount(); ++i) details_.SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
  }
}

// `entry` counts from 1 and must be within the spin button's range. Position, `shown` and details
// change together here, since setting the position does not refresh the details. The first row is
// selected again because refilling the list drops the selection.
void CSelectMRUPage::MoveTo(int entry) {
  spin_.SetPos(entry);
  shown = entry;
  ShowRecentSystemDetails(entry - 1);
  details_.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

BOOL CSelectMRUPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if ((id == kNewSystem || id == kRecentSystem) && HIWORD(wParam) == BN_CLICKED) {
    // `choice` must be read from the buttons before the plan is changed by it.
    UpdateData(TRUE);
    CLoadGeodeticSystemSheet& wizard = Wizard();
    // Removing first means a second click on the new-system button does not plan the type page
    // twice. For a recent system nothing is added, so this page becomes the last and the wizard
    // can finish from it.
    wizard.RemovePagesAfterActive();
    if (choice == 0) wizard.AppendPage(WizardPage::kType);
    ApplyChoice();
    return TRUE;
  }
  return CLoadGeodeticSystemBasePage::OnCommand(wParam, lParam);
}

BOOL CSelectMRUPage::PreTranslateMessage(MSG* msg) {
  // The spin button hands its keys to the page; the list and the recent-system button their
  // Page Up and Page Down.
  if (msg->message == WM_KEYUP) {
    // The list and the radio button use the arrow keys themselves, so only the paging keys are
    // taken from them; from the spin button every key is passed on.
    const bool paging = msg->wParam == VK_PRIOR || msg->wParam == VK_NEXT;
    if (msg->hwnd == spin_.m_hWnd || (paging && (msg->hwnd == details_.m_hWnd ||
                                                  msg->hwnd == ::GetDlgItem(m_hWnd, kRecentSystem))))
      SendMessage(kKeyMessage, msg->wParam, 0);
  }
  // The message still goes its normal way after the page has acted on it.
  return CLoadGeodeticSystemBasePage::PreTranslateMessage(msg);
}

LRESULT CSelectMRUPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kApplyChoiceMessage) {
    ApplyChoice();
    return 0;
  }
  // Up and Page Up go to a lower number, thus a more recent system, and stop at 1; Down and Page
  // Down stop at the last entry. With three entries, Down at 3 does nothing, and with an empty
  // list no key moves.
  if (message == kKeyMessage) {
    const int count = static_cast<int>(Wizard().recent.size());
    const int at = spin_.GetPos32();
    if ((wParam == VK_PRIOR || wParam == VK_UP) && at > 1) MoveTo(at - 1);
    else if ((wParam == VK_NEXT || wParam == VK_DOWN) && at < count) MoveTo(at + 1);
    return 0;
  }
  if ((message == WM_HSCROLL || message == WM_VSCROLL) && reinterpret_cast<HWND>(lParam) == spin_.m_hWnd) {
    // The details are refreshed once, when the button is released, and not at each step while it
    // is held down.
    if (!initialising_ && LOWORD(wParam) == SB_ENDSCROLL) {
      shown = spin_.GetPos32();
      ShowRecentSystemDetails(shown - 1);
      details_.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    return 0;
  }
  return CLoadGeodeticSystemBasePage::WindowProc(message, wParam, lParam);
}

// ---- system types ----

CSelectSystemTypePage::CSelectSystemTypePage(CLoadGeodeticSystemSheet* sheet_) : CLoadGeodeticSystemBasePage(kLayout, sheet_) {}

BOOL CSelectSystemTypePage::OnInitDialog() {
  CLoadGeodeticSystemSheet& wizard = Wizard();
  const CKARTDBRecord* system = wizard.currentSystem;
  const int32_t kind = system ? system->kindCode : 0;
  const uint32_t family = static_cast<uint32_t>(kind) >> 28;
  // The type is settled before the base call so that it is known if the controls are filled there.
  // The exact plane and transverse Mercator kinds come before the site family, as they have types
  // of their own. Anything else, no system included, starts as a zone.
  if (kind == CKARTDBSiteRecord::kPlane) type = 2;
  else if (kind == CKARTDBSiteRecord::kTransverseMercator) type = 3;
  else if (family == 0x7) type = 1;
  else if (family == 0x4 && !(wizard.flags & 0x4)) type = 4;
  else type = 0;
  const BOOL result = CLoadGeodeticSystemBasePage::OnInitDialog();
  const bool planeAllowed = !(wizard.flags & 0x40);
  const bool transverseOffered = (wizard.flags & 0x400) != 0;
  const bool geographicAllowed = !(wizard.flags & 0x4);
  // Hidden kinds leave no gap: the visible buttons below move up in order.
  struct Button {
    int id;
    bool shown;
  };
  const Button movable[] = {{kPlane, planeAllowed}, {kTransverseMercator, transverseOffered}, {kGeographic, geographicAllowed}};
  RECT slot{};
  ::GetWindowRect(::GetDlgItem(m_hWnd, kPlane), &slot);
  ScreenToClient(&slot);
  RECT site{};
  ::GetWindowRect(::GetDlgItem(m_hWnd, kSite), &site);
  ScreenToClient(&site);
  // The spacing is taken from the dialog itself, as the distance from the site button to the plane
  // button below it. With these at 40 and 60 the step is 20; if plane is hidden, transverse
  // Mercator goes to 60 and geographic to 80.
  const int step = slot.top - site.top;
  int top = slot.top;
  for (const Button& button : movable) {
    CWnd* control = GetDlgItem(button.id);
    // A hidden button does not advance `top`, so the next visible one takes its slot.
    if (!button.shown) {
      control->ShowWindow(SW_HIDE);
      continue;
    }
    control->SetWindowPos(nullptr, slot.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    top += step;
  }
  CKARTDBDoc* document = sheet->document;
  CKARTDBRecordArray sites(true), groups(true);
  if (document) {
    // Shown: not hidden, unless the document shows hidden records.
    const bool hideHidden = !document->showHidden;
    // Sites and zone groups are gathered only to learn whether there are any to choose from; the
    // records are not used further here.
    document->CollectRecords(document->siteWrappers, sites, hideHidden);
    document->CollectZoneGroups(groups, false, hideHidden);
  }
  // This comes before the test for zone groups, because the zone type it falls back to may itself
  // have to be replaced there.
  if (sites.GetCount() == 0) {
    GetDlgItem(kSite)->EnableWindow(FALSE);
    if (type == 1) type = 0;
  }
  if (groups.GetCount() == 0) {
    GetDlgItem(kZone)->EnableWindow(FALSE);
    if (planeAllowed) type = 2;
    else if (transverseOffered) type = 3;
    else if (geographicAllowed) type = 4;
    else {
      kartdb_editor::ShowText(kTextNoRecords, MB_ICONSTOP);
      sheet->PressButton(PSBTN_CANCEL);
      sheet->ShowWindow(SW_HIDE);
      return FALSE;
    }
  }
  // The button must be checked first, since `OnTypeChosen` reads the type back from the buttons
  // before it plans the following pages.
  UpdateData(FALSE);
  OnTypeChosen();
  return result;
}

BOOL CSelectSystemTypePage::OnSetActive() {
  const BOOL result = CLoadGeodeticSystemBasePage::OnSetActive();
  // Some type is always chosen by now, so the choice counts as valid.
  SetButtons(true);
  return result;
}

void CSelectSystemTypePage::DoDataExchange(CDataExchange* dx) {
  // The buttons stand in their own order of ids; the value is the kind's place.
  static constexpr int kIds[] = {kZone, kSite, kPlane, kTransverseMercator, kGeographic};
  if (dx->m_bSaveAndValidate) {
    // The position in `kIds` is the type itself and must agree with the sheet's `SystemType`, from
    // 0 for a zone to 4 for a geographic system. If no button is checked, `type` keeps its value.
    for (int i = 0; i < 5; ++i)
      if (IsDlgButtonChecked(kIds[i]) == BST_CHECKED) type = i;
    return;
  }
  for (int i = 0; i < 5; ++i) CheckDlgButton(kIds[i], i == type ? BST_CHECKED : BST_UNCHECKED);
}

void CSelectSystemTypePage::OnTypeChosen() {
  UpdateData(TRUE);
  // The pages are replanned before the buttons are set, because whether this page is the last
  // planned one decides between Next and Finish.
  Wizard().SelectSystemType(type);
  SetButtons(true);
}

BOOL CSelectSystemTypePage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  // Clicks on the five type buttons end here; every other command goes on to the base page.
  if (HIWORD(wParam) == BN_CLICKED &&
      (id == kZone || id == kSite || id == kPlane || id == kTransverseMercator || id == kGeographic)) {
    OnTypeChosen();
    return TRUE;
  }
  return CLoadGeodeticSystemBasePage::OnCommand(wParam, lParam);
}
