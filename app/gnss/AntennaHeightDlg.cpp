/*
 * Two kinds of height prompt share one exchange routine: the first only leaves the typed height in
 * its member for the caller, the second starts from a slot's stored height and writes it back on
 * OK. The three small subclasses differ just in the slot, setter and title they pass to that
 * second dialog, and EditAntennaHeight picks among them by the measuring mode.
 */
#include "app/gnss/AntennaHeightDlg.h"

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/ui/bars/KeyBar.h"
#include "app/ui/dialogs/ValueExchange.h"

namespace {
constexpr int kOkText = 5805;
constexpr int kStandingTitle = 7134;
constexpr int kWalkingTitle = 7135;
constexpr int kVehicleTitle = 7136;
// Slot numbers run against the mode numbers in EditAntennaHeight: standing is mode 0 but slot 2,
// driving is mode 2 but slot 0, so one cannot stand in for the other.
constexpr int kDrivingSlot = 0;
constexpr int kWalkingSlot = 1;
constexpr int kStandingSlot = 2;
}  // namespace

CFSMeasureAntennaHeightDlg::CFSMeasureAntennaHeightDlg(CWnd* parent) : CFSDialog(kTemplateId, parent) {}

BOOL CFSMeasureAntennaHeightDlg::OnInitDialog() {
  const BOOL result = CFSDialog::OnInitDialog();
  if (CKeyBar* bar = GetKeyBar()) {
    CKeyBar::SetOkKeyText(bar, LoadResString(kOkText), false);
    bar->Layout();
  }
  return result;
}

void CFSMeasureAntennaHeightDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_AntennaHeight(dx, m_height);
}

CFSAntennaHeightDlg::CFSAntennaHeightDlg(int slot, Setter setter, int titleText, CWnd* parent)
    : CFSDialog(kTemplateId, parent), m_height(GetSlotHeight(slot)), m_setter(setter), m_titleText(titleText) {
  // A slot without a height starts at 0, which keeps the null marker out of the edit field.
  if (!IsValidValue(m_height)) m_height = 0.0;
}

BOOL CFSAntennaHeightDlg::OnInitDialog() {
  SetTitle(LoadResString(m_titleText).GetString());
  return CFSDialog::OnInitDialog();
}

void CFSAntennaHeightDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_AntennaHeight(dx, m_height);
}

bool CFSAntennaHeightDlg::SaveData() {
  // The setter runs only after the base class accepts the entry; a refused one leaves the slot
  // unchanged.
  if (!CFSDialog::SaveData()) return false;
  m_setter(m_height);
  return true;
}

CStandingHeightDlg::CStandingHeightDlg(CWnd* parent)
    : CFSAntennaHeightDlg(kStandingSlot, &SetSiteGpsStandingHeight, kStandingTitle, parent) {}
CWalkingHeightDlg::CWalkingHeightDlg(CWnd* parent)
    : CFSAntennaHeightDlg(kWalkingSlot, &SetSiteGpsWalkingHeight, kWalkingTitle, parent) {}
CVehicleHeightDlg::CVehicleHeightDlg(CWnd* parent)
    : CFSAntennaHeightDlg(kDrivingSlot, &SetSiteGpsDrivingHeight, kVehicleTitle, parent) {}

bool EditAntennaHeight(CWnd* parent) {
  switch (MeasurementMode()) {
    case 0: return CStandingHeightDlg(parent).DoModal() == IDOK;
    case 1: return CWalkingHeightDlg(parent).DoModal() == IDOK;
    case 2: return CVehicleHeightDlg(parent).DoModal() == IDOK;
    default: return false;
  }
}
