/*
 * Lets the user set up point monitoring step by step, with the site settings as the state the
 * pages share. The points, settings and e-mail pages start from the stored values and write them
 * back, the points in GetNextPageId and the other two in OnPageHidden. GetNextPageId is also the
 * gate of a page: -1 keeps it open, 0 lets the user go on. The review reads the stored settings
 * and not the pages, so those must have stored theirs first. The point copies reach the status
 * page through a vector of pointers owned by the wizard. Intervals are stored in minutes whatever
 * unit is shown.
 */
#include "app/comms/monitoring/MonitoringWizard.h"

#include "app/comms/email/Email.h"
#include "app/comms/email/EmailLogin.h"
#include "app/comms/email/EmailSetupWizard.h"
#include "app/comms/monitoring/MonitoringMapDlgs.h"
#include "app/comms/monitoring/MonitoringState.h"
#include "app/foundation/settings/AccountSettings.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/gnss/InternetLink.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointNames.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/stakeout/StakeoutReportDlg.h"
#include "app/totalstation/TsSettingsDlgs.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace marvek::comms {

using marvek::compute::CFSEditPointsBaseDlg;
using marvek::compute::DeletePointCopies;

namespace {

constexpr unsigned kPointsTitle = 8059, kPointsCaption = 8060, kRemoveLabel = 7988, kEmptyListText = 8078,
                   kMinutesItem = 8079, kHoursItem = 8080, kNorthEastItem = 8081, kEastNorthItem = 8082,
                   kDistancesItem = 8083, kHelpTitle = 8084, kHelpText = 8085, kReviewCaption = 8086,
                   kReviewGroup = 8087, kMinutesText = 8088, kHoursText = 8089, kYes = 5174, kNo = 5175,
                   kNextLabel = 5031, kBackLabel = 5032, kCloseLabel = 5027, kStartLabel = 12012;
// The review's labels, as the work report's set-up block names them.
constexpr unsigned kPointsLabel = 15466, kHorizontalLabel = 7993, kVerticalLabel = 7994, kIntervalLabel = 8061,
                   kAlertsLabel = 7995, kAveragingLabel = 7996, kReportsLabel = 7997, kOptionLabel = 7998;
constexpr int kAveragingOffPrisms[] = {8, 13};
constexpr UINT kHelpBitmap = 15689;
constexpr unsigned kChooseLabel = 64641;

// Returns a reference, so SetSiteSetting(Settings().X, value) is handed the stored field itself
// and not a copy of it.
auto& Settings() { return gSite.AutomatedMeasurements; }

// DDX_Check works on an int, so the bool passes through one in both directions. When the controls
// are being filled, the write-back leaves the value as it was.
void ExchangeCheck(CDataExchange* dx, int id, bool& value) {
  int check = value ? 1 : 0;
  DDX_Check(dx, id, check);
  value = check != 0;
}

// The order of the two items is the meaning of the unit: index 0 is minutes and index 1 hours, and
// ComboIndex later returns that index as the unit. A sorted combo or a new item in front would
// change what the stored unit means.
void FillUnitCombo(CWnd* dialog, int id, int unit) {
  CWnd* combo = dialog->GetDlgItem(id);
  if (!combo) return;
  combo->SendMessage(CB_RESETCONTENT, 0, 0);
  for (unsigned text : {kMinutesItem, kHoursItem}) {
    const CString item = LoadResString(text);
    combo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.GetString()));
  }
  combo->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(unit), 0);
}

// A combo without a selection answers CB_ERR, which is negative; the fallback then keeps the
// caller's present value, as it does when the control does not exist.
int ComboIndex(CWnd* dialog, int id, int fallback) {
  CWnd* combo = dialog->GetDlgItem(id);
  if (!combo) return fallback;
  const LRESULT index = combo->SendMessage(CB_GETCURSEL, 0, 0);
  return index < 0 ? fallback : static_cast<int>(index);
}

// The interval stored in minutes as the unit shows it (hours rounded down) and back.
int ShownInterval(int minutes, int unit) { return unit == 1 ? minutes / 60 : minutes; }
// Hours always give whole multiples of 60: 2 shown as hours is stored as 120. A stored 90 shown in
// hours reads 1, and storing that again gives 60.
int StoredInterval(int shown, int unit) { return unit == 1 ? shown * 60 : shown; }

// Any option but 1 counts as coordinate differences, whose text follows the site's display order
// of north and east.
CString OptionText(int option) {
  if (option == 1) return LoadResString(kDistancesItem);
  return LoadResString(gSite.Display.CoordsAreNorthEast ? kNorthEastItem : kEastNorthItem);
}

// Works from the stored minutes, not from a page's field: 120 with unit 1 puts 2 into the hours
// text.
CString IntervalText() {
  CString text;
  if (Settings().TimeUnit == 1)
    text.Format(kHoursText, Settings().TimeInterval / 60);
  else
    text.Format(kMinutesText, Settings().TimeInterval);
  return text;
}

CString YesNo(bool value) { return LoadResString(value ? kYes : kNo); }

// A copy of the document's point under the point's own name.
CPointRecord* CopyOfPoint(CFSDocument& document, CPointRecord& point) {
  // The caller owns the new object. It is null when the document cannot make one, and the callers
  // then leave that point out.
  CPointRecord* copy = document.MakePointObject();
  if (!copy) return nullptr;
  copy->CopyFrom(point, nullptr);
  copy->SetPointName(point.GetPointName());
  return copy;
}

// The help text of the e-mail page: no OK key, Cancel labelled Close.
class MonitoringMailHelpDlg : public CFSHelpTextDlg {
 public:
  BOOL OnInitDialog() override {
    const BOOL result = CFSHelpTextDlg::OnInitDialog();
    if (CKeyBar* keys = GetKeyBar()) {
      keys->HideOkKey();
      keys->m_pCancelKey->SetTextById(kCloseLabel, FALSE);
    }
    return result;
  }
};

// The averaging settings with Next and Back on their keys.
class MonitoringAveragingDlg : public CFSTsAveragingSettingsDlg {
 public:
  // Only the labels change: the Next key is still the OK key, so DoModal returns IDOK for it,
  // which the settings page takes as leave to go on.
  BOOL OnInitDialog() override {
    const BOOL result = CFSTsAveragingSettingsDlg::OnInitDialog();
    if (CKeyBar* keys = GetKeyBar()) {
      keys->m_pOkKey->SetTextById(kNextLabel, TRUE);
      keys->m_pCancelKey->SetTextById(kBackLabel, FALSE);
    }
    return result;
  }
};

}  // namespace

// These are the document's own records, not copies, so the caller must not delete them; the points
// page copies them before putting them in its list.
std::vector<CPointRecord*> FindMonitoringPoints() {
  std::vector<CPointRecord*> points;
  CFSDocument* document = GetDocument();
  if (!document) return points;
  CStringArray names;
  GetMonitoringPointNames(names);
  for (INT_PTR i = 0; i < names.GetSize(); ++i)
    if (CPointRecord* point = document->FindPoint(kPointsAll, names[i])) points.push_back(point);
  return points;
}

// ---- the points page ----

CFSPointMonitoringPtsDlg::CFSPointMonitoringPtsDlg(std::vector<CPointRecord*>* wizardPoints, CWnd* parent)
    : CFSEditPointsBaseDlg(false, parent, kPointsTitle), m_wizardPoints(wizardPoints) {
  m_caption = LoadResString(kPointsCaption);
  m_helpTopic = LoadResString(kPointsTitle);
  m_hideEdit = true;
  m_alternativeDeleteText = true;
}

BOOL CFSPointMonitoringPtsDlg::OnInitDialog() {
  // The list is filled before the base class sets up the dialog. A stored name whose point is gone
  // gets no row, so the next forward leave stores the list without it.
  if (CFSDocument* document = GetDocument())
    for (CPointRecord* point : FindMonitoringPoints())
      if (CPointRecord* copy = CopyOfPoint(*document, *point)) m_points.Add(copy);
  const BOOL result = CFSEditPointsBaseDlg::OnInitDialog();
  if (CKeyBar* keys = GetKeyBar(); keys && GetWizard()) keys->m_pOkKey->SetTextById(kNextLabel, TRUE);
  SetDlgItemText(kAddButton, LoadResString(kChooseLabel));
  SetDlgItemText(kDeleteButton, LoadResString(kRemoveLabel));
  ShowOkKeyByList();
  return result;
}

void CFSPointMonitoringPtsDlg::ShowOkKeyByList() {
  if (CKeyBar* keys = GetKeyBar()) m_points.GetSize() > 0 ? keys->ShowOkKey() : keys->HideOkKey();
}

// The list holds copies, so each is looked up by name to preselect the document's own record.
// Cancelling the selection leaves the list as it was.
void CFSPointMonitoringPtsDlg::AddNewPoint() {
  CFSSelectMultiplePointsDlg selection;
  for (INT_PTR i = 0; i < m_points.GetSize(); ++i)
    if (CFSDocument* document = GetDocument())
      if (CPointRecord* point = document->FindPoint(kPointsAll, m_points[i]->GetPointName()))
        selection.m_chosen.push_back(point);
  if (selection.DoModal() == IDOK) TakeChosenPoints(selection.m_chosen);
  if (CKeyBar* keys = GetKeyBar()) keys->ShowOkKey();
}

void CFSPointMonitoringPtsDlg::TakeChosenPoints(const std::vector<CPointRecord*>& chosen) {
  // The old copies go first, so `chosen` must hold the document's records and never entries of
  // this list.
  DeletePointCopies(m_points);
  CFSDocument* document = GetDocument();
  for (CPointRecord* point : chosen) {
    if (!point || !document) continue;
    bool duplicate = false;
    // Each name is compared with the copies already taken, so choosing A, B, A gives the list A, B
    // in that order.
    for (INT_PTR i = 0; i < m_points.GetSize() && !duplicate; ++i)
      duplicate = CompareNamesNatural(m_points[i]->GetPointName(), point->GetPointName()) == 0;
    if (duplicate) continue;
    if (CPointRecord* copy = CopyOfPoint(*document, *point)) m_points.Add(copy);
  }
  m_modified = true;
  // The list can be replaced before its window exists; there is nothing to redraw then.
  if (m_list.GetSafeHwnd()) {
    m_list.ClearCache();
    RefillList();
  }
}

int CFSPointMonitoringPtsDlg::GetNextPageId() {
  if (!SaveData()) return -1;
  // An empty list is stopped here as well as by hiding the key, because AddNewPoint shows the key
  // after the selection whatever the list holds.
  if (m_points.GetSize() == 0) {
    ShowMessageById(kEmptyListText);
    return -1;
  }
  CStringArray names;
  if (m_wizardPoints) m_wizardPoints->clear();
  // The wizard gets pointers to this page's copies, not copies of its own. They hold only until
  // the list is replaced, so the vector is cleared and rebuilt on each forward leave. Names and
  // pointers are added in the same pass and keep the same order.
  for (INT_PTR i = 0; i < m_points.GetSize(); ++i) {
    if (m_wizardPoints) m_wizardPoints->push_back(m_points[i]);
    names.Add(m_points[i]->GetPointName());
  }
  SetMonitoringPointNames(names);
  // The review and the work report take the number of points from this setting, so it must be
  // stored together with the names.
  SetSiteSetting(Settings().NumOfPoints, static_cast<int>(names.GetSize()));
  m_modified = false;
  return 0;
}

// ---- the settings page ----

CFSPointMonitoringSettingsDlg::CFSPointMonitoringSettingsDlg(CWnd* parent)
    : CFSDialog(kMonitoringSettingsTemplate, parent),
      m_horizontalTolerance(Settings().HTolerance),
      m_verticalTolerance(Settings().VTolerance),
      m_interval(Settings().TimeInterval),
      m_unit(Settings().TimeUnit),
      m_averaging(Settings().UseAveragingMode),
      m_option(Settings().ErrorReportingOption) {}

BOOL CFSPointMonitoringSettingsDlg::OnInitDialog() {
  const BOOL result = CFSDialog::OnInitDialog();
  FillUnitCombo(this, kIntervalUnitCombo, m_unit);
  if (CWnd* combo = GetDlgItem(kReportingOptionCombo)) {
    combo->SendMessage(CB_RESETCONTENT, 0, 0);
    for (int option : {0, 1}) {
      const CString item = OptionText(option);
      combo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.GetString()));
    }
    combo->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(m_option), 0);
  }
  UpdateData(FALSE);
  return result;
}

bool CFSPointMonitoringSettingsDlg::LoadData(bool forward) {
  // The constructor took the interval in stored minutes; here it becomes the figure for the shown
  // unit, so 120 with hours is shown as 2.
  m_interval = ShownInterval(Settings().TimeInterval, m_unit);
  const int prism = gAllSites.TotalStation.PrismType;
  // With these prism types averaging is cleared and its box greyed. OnPageHidden then stores the
  // cleared value, so going back to another prism does not turn averaging on again.
  const bool noAveraging = prism == kAveragingOffPrisms[0] || prism == kAveragingOffPrisms[1];
  if (noAveraging) m_averaging = false;
  if (CWnd* box = GetDlgItem(kAveragingCheck)) box->EnableWindow(!noAveraging);
  return CFSDialog::LoadData(forward);
}

// The unit and the reporting option are not exchanged here: m_unit and m_option keep their old
// values until OnPageHidden reads the combos.
void CFSPointMonitoringSettingsDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_HorizDistance(dx, kHorizontalToleranceEdit, m_horizontalTolerance);
  DDX_NonNegativeVertDistance(dx, kVerticalToleranceEdit, m_verticalTolerance);
  DDX_IntText(dx, kIntervalEdit, m_interval);
  ExchangeCheck(dx, kAveragingCheck, m_averaging);
}

int CFSPointMonitoringSettingsDlg::GetNextPageId() {
  if (!SaveData()) return -1;
  // SaveData has just brought m_averaging up to date from its box. Leaving the averaging settings
  // by anything but Next keeps this page open.
  if (m_averaging) {
    MonitoringAveragingDlg averaging;
    if (averaging.DoModal() != IDOK) return -1;
  }
  return 0;
}

void CFSPointMonitoringSettingsDlg::OnPageHidden() {
  // The unit must be read before the interval is stored, as StoredInterval converts with it. The
  // typed number is taken in the unit now chosen: 90 typed under minutes and then switched to
  // hours is stored as 5400.
  m_unit = ComboIndex(this, kIntervalUnitCombo, m_unit);
  m_option = ComboIndex(this, kReportingOptionCombo, m_option);
  SaveDataQuietly(false);
  SetSiteSetting(Settings().HTolerance, m_horizontalTolerance);
  SetSiteSetting(Settings().VTolerance, m_verticalTolerance);
  SetSiteSetting(Settings().TimeInterval, StoredInterval(m_interval, m_unit));
  SetSiteSetting(Settings().TimeUnit, m_unit);
  SetSiteSetting(Settings().UseAveragingMode, m_averaging);
  SetSiteSetting(Settings().ErrorReportingOption, m_option);
}

void CFSPointMonitoringSettingsDlg::OnOK() {
  if (!SaveData()) return;
  // Shown outside a wizard, the page runs this step itself, so the averaging settings still come
  // up and backing out of them keeps the page open.
  if (!GetWizard() && GetNextPageId() != 0) return;
  CFSDialog::OnOK();
}

// ---- the e-mail page ----

CFSPointMonitoringEmailSettingsDlg::CFSPointMonitoringEmailSettingsDlg(CWnd* parent)
    : CFSDialog(kMonitoringEmailTemplate, parent),
      m_interval(Settings().EmailProgressTimeInterval),
      m_unit(Settings().EmailProgressTimeUnit),
      m_alerts(Settings().UseEmail),
      m_reports(Settings().EmailProgress),
      m_recipient{gEmail.to.user, gEmail.to.domain} {}

BOOL CFSPointMonitoringEmailSettingsDlg::OnInitDialog() {
  const BOOL result = CFSDialog::OnInitDialog();
  if (m_helpButton.SubclassDlgItem(kMailHelpButton, this) && m_helpButton.LoadBitmaps(kHelpBitmap))
    m_helpButton.SizeToContent();
  FillUnitCombo(this, kIntervalUnitCombo, m_unit);
  UpdateData(FALSE);
  EnableControls();
  return result;
}

bool CFSPointMonitoringEmailSettingsDlg::LoadData(bool forward) {
  m_interval = ShownInterval(Settings().EmailProgressTimeInterval, m_unit);
  const bool loaded = CFSDialog::LoadData(forward);
  EnableControls();
  return loaded;
}

void CFSPointMonitoringEmailSettingsDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  ExchangeCheck(dx, kAlertMailsCheck, m_alerts);
  ExchangeCheck(dx, kStatusReportsCheck, m_reports);
  DDX_IntText(dx, kIntervalEdit, m_interval);
  DDX_MailAddress(dx, kRecipientEdit, m_recipient);
}

// The recipient serves alerts and reports alike, so either one enables it; the interval concerns
// the status reports alone. The flags are read from the members, which OnCommand keeps current.
void CFSPointMonitoringEmailSettingsDlg::EnableControls() {
  for (int id : {kRecipientEdit, kRecipientLabel})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(m_alerts || m_reports);
  for (int id : {kIntervalEdit, kIntervalUnitCombo})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(m_reports);
}

BOOL CFSPointMonitoringEmailSettingsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kAlertMailsCheck:
      // The member is flipped, not read from the box, so the two must start out equal;
      // UpdateData(FALSE) in OnInitDialog sees to that.
      m_alerts = !m_alerts;
      EnableControls();
      return TRUE;
    case kStatusReportsCheck:
      m_reports = !m_reports;
      EnableControls();
      return TRUE;
    case kMailSetupButton: RunEmailSetupWizard(this); return TRUE;
    case kMailHelpButton: {
      MonitoringMailHelpDlg help;
      help.m_text = LoadResString(kHelpText);
      help.m_caption = LoadResString(kHelpTitle);
      help.DoModal();
      return TRUE;
    }
    case kTestMailButton:
      if (!SaveData()) return TRUE;
      // The test message goes to the stored recipient, so the address just typed has to be stored
      // before sending.
      SetEmailToAddress({m_recipient.user, m_recipient.domain});
      SendSetupTestEmail();
      return TRUE;
    default: return CFSDialog::OnCommand(wParam, lParam);
  }
}

// Settles with the user present what the monitoring mails will need later, when they are sent
// unattended. The steps build on each other: account, log-in, then a connection to the SMTP host.
// An account without a POP address counts as not set up.
bool CFSPointMonitoringEmailSettingsDlg::MailReady() {
  const ZtRefPtr<ZtEmailProvider> provider = GetCurrentEmailProvider();
  if ((!provider || provider->servers.pop.address.IsEmpty()) && !RunEmailSetupWizard(this)) return false;
  ZtEmailLogin login;
  if (!EnsureEmailLogin(login, true)) return false;
  // Fetched again because the set-up wizard may have created or changed the account since the
  // first look.
  const ZtRefPtr<ZtEmailProvider> account = GetCurrentEmailProvider();
  const CString host = account ? account->servers.smtp.address : CString();
  bool openedHere = false;
  return marvek::gnss::EnsureInternetConnection(host, openedHere, true, true, true);
}

int CFSPointMonitoringEmailSettingsDlg::GetNextPageId() {
  // With both kinds of mail off, no account or connection is asked for; OnPageHidden still stores
  // the page's values.
  if (!m_alerts && !m_reports) return 0;
  if (!SaveData()) return -1;
  return MailReady() ? 0 : -1;
}

void CFSPointMonitoringEmailSettingsDlg::OnPageHidden() {
  // As on the settings page, the unit is read first because the interval is converted with it
  // further down.
  m_unit = ComboIndex(this, kIntervalUnitCombo, m_unit);
  SaveDataQuietly(false);
  SetSiteSetting(Settings().UseEmail, m_alerts);
  SetEmailToAddress({m_recipient.user, m_recipient.domain});
  SetSiteSetting(Settings().EmailProgressTimeUnit, m_unit);
  SetSiteSetting(Settings().EmailProgressTimeInterval, StoredInterval(m_interval, m_unit));
  SetSiteSetting(Settings().EmailProgress, m_reports);
}

void CFSPointMonitoringEmailSettingsDlg::OnOK() {
  if (!SaveData()) return;
  // Without a wizard the mail checks run from here, and a failed one keeps the page open.
  if (!GetWizard() && GetNextPageId() != 0) return;
  CFSDialog::OnOK();
}

// ---- the review ----

CFSPointMonitoringSetupReviewDlg::CFSPointMonitoringSetupReviewDlg() { m_caption = LoadResString(kReviewCaption); }

BOOL CFSPointMonitoringSetupReviewDlg::OnInitDialog() {
  const BOOL result = CFSReportTextDlg::OnInitDialog();
  if (CKeyBar* keys = GetKeyBar()) keys->m_pOkKey->SetTextById(kStartLabel, TRUE);
  return result;
}

bool CFSPointMonitoringSetupReviewDlg::LoadData(bool forward) {
  CItemTextBox& box = Box();
  // The text is built anew on each load, so changes made after going back show up, and clearing
  // first keeps old lines from piling up.
  box.Clear();
  const auto& s = Settings();
  CString count;
  count.Format(u"%d", s.NumOfPoints);
  const int group = ReportBoxAddLine(box, LoadResString(kReviewGroup), CString(), CTextItem::kLeft, 0, 10);
  const std::pair<unsigned, CString> lines[] = {
      {kPointsLabel, count},
      {kHorizontalLabel, FormatDistance(s.HTolerance)},
      {kVerticalLabel, FormatHeight(s.VTolerance)},
      {kOptionLabel, OptionText(s.ErrorReportingOption)},
      {kIntervalLabel, IntervalText()},
      {kAlertsLabel, YesNo(s.UseEmail)},
      {kReportsLabel, YesNo(s.EmailProgress)},
      {kAveragingLabel, YesNo(s.UseAveragingMode)},
  };
  for (const auto& [label, value] : lines) ReportBoxSetLine(box, group, LoadResString(label), value);
  RefreshReport();
  return CFSReportTextDlg::LoadData(forward);
}

int CFSPointMonitoringSetupReviewDlg::GetNextPageId() {
  if (CFSReportTextDlg::GetNextPageId() != 0) return -1;
  const auto& s = Settings();
  // The report takes these by position: alerts, averaging, reports, option. This is not the order
  // of the review's lines, and a swap would still compile but put answers under the wrong labels.
  const CString texts[4] = {YesNo(s.UseEmail), YesNo(s.UseAveragingMode), YesNo(s.EmailProgress),
                            OptionText(s.ErrorReportingOption)};
  ReportMonitoringSetup(static_cast<unsigned>(s.NumOfPoints), s.HTolerance, s.VTolerance, IntervalText(), texts);
  return 0;
}

// ---- the wizard ----

CFSPointMonitoringWizard::CFSPointMonitoringWizard(CWnd* parent)
    : CFSWizard(parent), m_pointsPage(&m_points), m_statusPage(&m_points) {}

// Members are destroyed in reverse order of declaration, so the status page, which stops its
// worker, goes before the points page and the vector it reads the points through. Keep that order
// in the class.
CFSPointMonitoringWizard::~CFSPointMonitoringWizard() = default;

INT_PTR CFSPointMonitoringWizard::DoModal() {
  // The pages are members and are added once, so a second run uses the same page objects. The
  // status page must stay last, since showing it starts the monitoring.
  if (m_pages.empty()) {
    AddPage(&m_pointsPage);
    AddPage(&m_heightPage);
    AddPage(&m_settingsPage);
    AddPage(&m_emailPage);
    AddPage(&m_reviewPage);
    AddPage(&m_statusPage);
  }
  return CFSWizard::DoModal();
}

}  // namespace marvek::comms
