/*
 * The constructor copies the shared settings into the members, DoDataExchange moves three of them
 * between members and controls, and OnOK writes all four back. The settings stay untouched until
 * OK has read the controls successfully.
 */
#include "app/dialogs/DataOutputOptsDlg.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {
constexpr int kMeasurementsCheck = 1071;
constexpr int kFacesCheck = 1072;
constexpr int kPrecisionList = 1799;
}  // namespace

CFSDataOutputOptsDlg::CFSDataOutputOptsDlg() : CFSDialog(kTemplateId, nullptr, true) {
  const auto& output = gAllSites.Output;
  m_dxfMeasurements = output.DxfMeasurements ? 1 : 0;
  m_threeDFaces = output.ThreeDFaces ? 1 : 0;
  m_rawData = output.RawData;
  // The member is a list index, one below the number of decimals: a setting of 3 becomes index 2,
  // the entry "3", and OnOK adds the one back.
  m_precision = output.DxfOutputPrecision - 1;
}

BOOL CFSDataOutputOptsDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  m_precisionList.SubclassDlgItem(kPrecisionList, this);
  for (const char16_t* decimals : {u"1", u"2", u"3"}) m_precisionList.AddString(decimals);
  // Runs after the list is filled, because an index set on an empty list selects nothing.
  UpdateData(FALSE);
  return TRUE;
}

void CFSDataOutputOptsDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_Check(dx, kMeasurementsCheck, m_dxfMeasurements);
  DDX_Check(dx, kFacesCheck, m_threeDFaces);
  DDX_CBIndex(dx, kPrecisionList, m_precision);
}

void CFSDataOutputOptsDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  auto& output = gAllSites.Output;
  SetSetting(output.DxfMeasurements, m_dxfMeasurements != 0);
  SetSetting(output.ThreeDFaces, m_threeDFaces != 0);
  SetSetting(output.RawData, m_rawData);
  SetSetting(output.DxfOutputPrecision, m_precision + 1);
  CFSDialog::OnOK();
}
