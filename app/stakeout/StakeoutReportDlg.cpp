#include "app/stakeout/StakeoutReportDlg.h"

#include <vector>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/stakeout/DiagramDlgs.h"
#include "app/stakeout/StakeReport.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "common/values/NullValue.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

constexpr UINT kPictureButtonBitmap = 20543, kReportPictureButtonBitmap = 14234;
constexpr UINT kAntennaHeightText = 5536, kTargetHeightText = 6844;
constexpr UINT kPolePicture = 14215, kPoleQuestion = 6731;

bool CtrlHeld() { return (::GetKeyState(VK_CONTROL) & 0x8000) != 0; }

struct LabelPlace {
  int index;
  bool rightAligned;  // between left and right, else left-aligned at left in a 100 x 100 box
  int left, right, top;
};
struct PictureLayout {
  int first, last;  // picture numbers
  std::vector<LabelPlace> labels;
};

const std::vector<PictureLayout>& Layouts() {
  static const std::vector<PictureLayout> layouts = {
      {14056, 14056, {{0, false, 52, 0, 14}, {1, false, 52, 0, 59}}},
      {14227, 14227, {{0, false, 52, 0, 14}, {1, false, 52, 0, 59}}},
      {14177, 14177, {{0, false, 52, 0, 14}, {1, false, 52, 0, 54}}},
      {20712, 20716, {{0, false, 52, 0, 14}, {1, false, 52, 0, 54}}},
      {14178, 14178, {{0, true, 1, 54, 30}, {1, true, 18, 54, 65}, {3, false, 70, 0, 18}, {4, false, 70, 0, 56}}},
      {14239, 14242, {{0, true, 1, 54, 30}, {1, true, 18, 54, 65}, {3, false, 70, 0, 18}, {4, false, 70, 0, 56}}},
      {14179, 14179, {{0, false, 52, 0, 68}, {2, false, 52, 0, 26}}},
      {14233, 14233, {{0, false, 52, 0, 68}, {2, false, 52, 0, 26}}},
      {14180, 14180, {{0, false, 52, 0, 58}, {2, false, 52, 0, 20}}},
      {14232, 14232, {{0, false, 52, 0, 58}, {2, false, 52, 0, 20}}},
      {14225, 14225, {{0, false, 15, 0, 15}, {5, false, 10, 0, 35}}},
      {14243, 14246, {{0, true, 1, 55, 75}, {2, true, 18, 55, 40}, {3, false, 70, 0, 90}, {4, false, 70, 0, 50}}},
  };
  return layouts;
}

}  // namespace

void PlaceReportLabels(const CStakeReport& report, CCustomStaticBitmap& picture) {
  const int id = report.DiagramId();
  for (const PictureLayout& layout : Layouts()) {
    if (id < layout.first || id > layout.last) continue;
    for (const LabelPlace& place : layout.labels) {
      const CString text = report.GetDiagramLabel(place.index);
      if (place.rightAligned)
        picture.AddText(text, place.left, place.top, place.right, place.top, 1);
      else
        picture.AddText(text, place.left, place.top, -1, -1, 0);
    }
    return;
  }
}

// ---- CFSStakeoutReportDlg ----

CFSStakeoutReportDlg::CFSStakeoutReportDlg()
    : CFSDialog(kTemplateId),
      m_height(kNullValue),
      m_box(std::make_unique<CItemTextBox>()),
      m_picture(std::make_unique<CCustomStaticBitmap>()),
      m_pictureButton(kPictureButtonBitmap, kPictureCommand) {}

CFSStakeoutReportDlg::~CFSStakeoutReportDlg() {
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

BOOL CFSStakeoutReportDlg::OnInitDialog() {
  m_heightLabel.SubclassDlgItem(kHeightLabel, this);
  m_heightEdit.SubclassDlgItem(kHeightEdit, this);
  CFSDialog::OnInitDialog();
  RebuildReport();
  return TRUE;
}

void CFSStakeoutReportDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  if (m_showHeight) DDX_VertDistanceWithin99(dx, kHeightEdit, m_height);
}

bool CFSStakeoutReportDlg::RebuildReport() {
  if (!m_report) return false;
  if (m_picture->GetSafeHwnd()) m_picture->DestroyWindow();
  if (m_box->GetSafeHwnd()) m_box->DestroyWindow();
  m_box = std::make_unique<CItemTextBox>();
  m_picture = std::make_unique<CCustomStaticBitmap>();
  if (!m_report->FillReport(*m_box, *m_picture)) return false;
  if (m_report->DiagramId() != -1) PlaceReportLabels(*m_report, *m_picture);
  LayOut(m_report->DiagramId() != -1 && m_showPicture);
  return true;
}

void CFSStakeoutReportDlg::LayOut(bool withPicture) {
  RECT client{};
  GetClientRect(&client);
  const int top = GetTitleBar() ? GetTitleBar()->m_height : 0;
  int bottom = client.bottom - (m_keyBarFlag && GetKeyBar() ? GetKeyBar()->m_height : 0);
  int left = 10, margin = 0;
  if (withPicture) {
    const int width = m_picture->GetBitmapWidth(), height = m_picture->GetBitmapHeight();
    m_picture->Create(u"", WS_CHILD | WS_VISIBLE, RECT{0, top, width, top + height}, this, kPictureControl);
    left = width;
    margin = 5;
  }
  if (m_showHeight) {
    const int mode = MeasurementMode();
    CString label;
    label.Format(u"%s:", LoadResString(mode >= 0 && mode <= 2 ? kAntennaHeightText : kTargetHeightText).GetString());
    m_heightLabel.SetWindowText(label);
    m_heightLabel.ShowWindow(SW_SHOW);
    m_heightEdit.ShowWindow(SW_SHOW);
    RECT field{};
    m_heightEdit.GetWindowRect(&field);
    ScreenToClient(&field);
    bottom = field.top - 1;
  } else {
    m_heightLabel.ShowWindow(SW_HIDE);
    m_heightEdit.ShowWindow(SW_HIDE);
  }
  m_box->Create(u"", WS_CHILD | WS_VISIBLE, RECT{left, top, client.right - margin, bottom}, this, kBoxControl);
}

bool CFSStakeoutReportDlg::OnKey(unsigned key, unsigned repeat, unsigned flags) {
  int scroll = -1;
  switch (key) {
    case VK_PRIOR: scroll = SB_PAGEUP; break;
    case VK_NEXT: scroll = SB_PAGEDOWN; break;
    case VK_UP: scroll = SB_LINEUP; break;
    case VK_DOWN: scroll = SB_LINEDOWN; break;
    default: break;
  }
  if (scroll >= 0) {
    if (m_box->GetSafeHwnd()) m_box->SendMessage(WM_VSCROLL, static_cast<WPARAM>(scroll), 0);
    return true;
  }
  if (key == 'T' && CtrlHeld()) {
    if (m_report && m_report->EditSlopeDisplaySettings()) RebuildReport();
    return true;
  }
  return CFSDialog::OnKey(key, repeat, flags);
}

BOOL CFSStakeoutReportDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kPictureCommand) {
    // A picture number above 0 opens it: the base report's -1 means none.
    const int picture = m_report ? m_report->GetHelpDiagramId() : -1;
    if (picture > 0) {
      CFSDiagramDlg dialog;
      dialog.SetPicture(static_cast<UINT>(picture));
      dialog.SetCaption(m_report->GetHelpDiagramCaption());
      dialog.DoModal();
    }
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

// ---- CFSStakeoutReportTopOfStakeDlg ----

CFSStakeoutReportTopOfStakeDlg::CFSStakeoutReportTopOfStakeDlg() {
  m_showPicture = true;
  m_showHeight = true;
}

BOOL CFSStakeoutReportTopOfStakeDlg::OnInitDialog() {
  m_heightLabel.SubclassDlgItem(kHeightLabel, this);
  m_heightEdit.SubclassDlgItem(kHeightEdit, this);
  CFSDialog::OnInitDialog();
  RebuildReport();
  return TRUE;
}

bool CFSStakeoutReportTopOfStakeDlg::RebuildReport() {
  if (m_picture->GetSafeHwnd()) m_picture->DestroyWindow();
  if (m_box->GetSafeHwnd()) m_box->DestroyWindow();
  m_box = std::make_unique<CItemTextBox>();
  m_picture = std::make_unique<CCustomStaticBitmap>();
  m_picture->SetBitmap(kPolePicture);
  m_box->AddGroup(LoadResString(kPoleQuestion), CString(), CTextItem::kLeft, 0, 10);
  LayOut(m_showPicture);
  return true;
}

// ---- helpers ----

void ShowTopOfStakeHeight(CFSStakeoutReportDlg& dialog) {
  dialog.m_showHeight = true;
  double height = gSite.Misc.TopOfStakePoleHeight;
  if (!IsValidValue(height)) height = GetCurrentAntennaHeight();
  if (!IsValidValue(height)) height = 0.0;
  dialog.m_height = height;
}

void AddReportDiagramButton(CFSStakeoutReportDlg& dialog) {
  dialog.m_pictureButton.SetBitmap(kReportPictureButtonBitmap);
  if (CFSTitleBar* bar = dialog.GetTitleBar()) {
    bar->AddItem(&dialog.m_pictureButton, 2);
    bar->Layout();
  }
}

int ReportBoxAddLine(CItemTextBox& box, const CString& title, const CString& value, int kind, int indent,
                     int spacing) {
  return box.AddGroup(title, value, kind, indent, spacing);
}

void ReportBoxSetLine(CItemTextBox& box, int group, const CString& label, const CString& value) {
  box.AddItem(group, label, value);
}
