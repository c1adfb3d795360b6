#include "app/comms/output/PositionOutputDlg.h"

#include <iterator>

#include "app/comms/output/PositionOutput.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/shell/services/ShellHooks.h"
#include "app/totalstation/TsLibrary.h"
#include "platform/core/app/AppServices.h"

namespace {

constexpr int kOutputCheck = 1069;
constexpr int kFormatList = 2591;
constexpr int kModeList = 2590;
constexpr int kPortList = 1799;
constexpr int kBaudList = 1267;

constexpr int kAnglesText = 6492, kGridText = 6494;
constexpr int kEachMeasurementText = 6446, kContinuousText = 6447;
constexpr int kPortFailedText = 6445;

constexpr int kBaudRates[] = {38400, 19200, 9600, 4800, 2400};
constexpr int kOtherRateIndex = 4;  // a stored rate not in the list shows as "2400"

bool TotalStationConnected() { return marvek::shell::ShellHooksInUse().HasTsConnection(); }

}  // namespace

CFSCOMPortDataOutputOptDlg::CFSCOMPortDataOutputOptDlg(CWnd* parent) : CFSDialog(kTemplateId, parent) {}

BOOL CFSCOMPortDataOutputOptDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  const auto& output = gSite.ComPortOutput;
  m_format.SubclassDlgItem(kFormatList, this);
  m_mode.SubclassDlgItem(kModeList, this);
  m_port.SubclassDlgItem(kPortList, this);
  m_baudRate.SubclassDlgItem(kBaudList, this);

  CheckDlgButton(kOutputCheck, output.EnableOutput ? BST_CHECKED : BST_UNCHECKED);
  for (int text : {kAnglesText, kGridText}) m_format.AddString(LoadResString(text));
  m_format.SetCurSel(output.Format);
  for (int text : {kEachMeasurementText, kContinuousText}) m_mode.AddString(LoadResString(text));
  m_mode.SetCurSel(output.Mode);

  // The system's ports, and the output port itself while it is open for a connected instrument
  // (the system may not list a port that is in use).
  m_portNumbers.clear();
  ListControllerSerialPorts(m_portNumbers);
  if (TotalStationConnected() && output.EnableOutput && GetOutputPortNumber() != -1)
    m_portNumbers.push_back(GetOutputPortNumber());
  int selected = -1;
  for (std::size_t i = 0; i < m_portNumbers.size(); ++i) {
    CString item;
    item.Format(u"COM%d", m_portNumbers[i]);
    m_port.AddString(item);
    if (m_portNumbers[i] == output.Port && selected < 0) selected = static_cast<int>(i);
  }
  m_port.SetCurSel(selected < 0 ? 0 : selected);

  int rateIndex = kOtherRateIndex;
  for (std::size_t i = 0; i < std::size(kBaudRates); ++i) {
    CString item;
    item.Format(u"%d", kBaudRates[i]);
    m_baudRate.AddString(item);
    if (kBaudRates[i] == output.BaudRate) rateIndex = static_cast<int>(i);
  }
  m_baudRate.SetCurSel(rateIndex);

  EnableChoices(output.EnableOutput);
  return TRUE;
}

void CFSCOMPortDataOutputOptDlg::EnableChoices(bool enable) {
  for (CBaseComboBox* list : {&m_format, &m_mode, &m_port, &m_baudRate}) list->EnableWindow(enable);
}

BOOL CFSCOMPortDataOutputOptDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kOutputCheck && HIWORD(wParam) == BN_CLICKED) {
    EnableChoices(IsDlgButtonChecked(kOutputCheck) == BST_CHECKED);
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

void CFSCOMPortDataOutputOptDlg::OnOK() {
  auto& output = gSite.ComPortOutput;
  const bool checked = IsDlgButtonChecked(kOutputCheck) == BST_CHECKED;
  // A list without a selection keeps its setting.
  const int mode = m_mode.GetCurSel();
  const int format = m_format.GetCurSel();
  const int portItem = m_port.GetCurSel();
  const int rateItem = m_baudRate.GetCurSel();
  SetSiteSetting(output.Mode, mode >= 0 ? mode : output.Mode);
  SetSiteSetting(output.Port, portItem >= 0 && portItem < static_cast<int>(m_portNumbers.size())
                                  ? m_portNumbers[static_cast<std::size_t>(portItem)]
                                  : output.Port);
  SetSiteSetting(output.BaudRate, rateItem >= 0 && rateItem < static_cast<int>(std::size(kBaudRates))
                                      ? kBaudRates[rateItem]
                                      : output.BaudRate);
  SetSiteSetting(output.Format, format >= 0 ? format : output.Format);

  CloseOutputPort();
  bool enabled = checked;
  if (checked && TotalStationConnected() && !OpenOutputPort()) {
    ShowMessageById(kPortFailedText, MB_OK);
    enabled = false;
  }
  SetSiteSetting(output.EnableOutput, enabled);
  CFSDialog::OnOK();
}
