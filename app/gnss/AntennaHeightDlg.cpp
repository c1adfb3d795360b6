#include "app/gnss/AntennaHeightDlg.h"

#include "app/foundation/util/AppBasics.h"
#include "app/ui/bars/KeyBar.h"
#include "app/ui/dialogs/ValueExchange.h"

namespace {
constexpr int kOkText = 5805;
}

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
