#include "app/totalstation/TsLevelDlg.h"

#include <algorithm>
#include <cmath>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/totalstation/TsLibrary.h"
#include "app/totalstation/TsManager.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {
constexpr int kCompensatorRadio = 1299;
constexpr int kItemTrunnion = 6, kItemSighting = 7, kItemDisplayOff = 20, kItemDisplayOn = 21;
constexpr UINT kBackgroundImage = 20622, kCircleImage = 20619, kVerticalImage = 20621, kHorizontalImage = 20620;
constexpr unsigned kTitleText = 6081, kOnText = 6079, kOffText = 6080;
constexpr unsigned kOffNoticeText = 6078;
constexpr unsigned kSightingText = 5957, kTrunnionText = 5958;
constexpr unsigned kSwitchingOffText = 5959, kSwitchingOnText = 5960, kNotOnText = 5961;
constexpr unsigned kSmallFace = 14004, kLargeFace = 14005;
constexpr double kRadiansPerGon = 63.66197723675813;  // gons per radian, the divisor back to radians
constexpr double kTiltPerPixelStep = 0.0036;
constexpr int kPixelsPerStep = 26;
constexpr COLORREF kTransparent = RGB(255, 0, 255);
constexpr int kScaleSplit = 160, kTextRight = 270;

double Clamped(double tilt) {
  const double gons = std::clamp(tilt * 200.0 / 3.14159265358979323846, -CFSTSLevelDlg::kClampGons,
                                 CFSTSLevelDlg::kClampGons);
  return gons / kRadiansPerGon;
}

// Rounded to the nearest integer, halves downward.
int RoundHalfDown(double v) { return static_cast<int>(std::ceil(v - 0.5)); }

SIZE SizeOf(const ZtBitmap& bitmap) {
  SIZE size{};
  if (bitmap.GetSafeHandle()) bitmap.GetSize(&size);
  return size;
}

bool EastAsianCodePage() {
  const int page = marvek::settings::SiteHooksInUse().ApplicationCodePage();
  return page == 932 || page == 936 || page == 950;
}
}  // namespace

// ---- CBufferDC ---------------------------------------------------------------------------------------

CFSTSLevelDlg::CBufferDC::CBufferDC(CDC* window, int width, int height) {
  CreateCompatibleDC(window);
  m_saved = SaveDC();
  m_bitmap.CreateCompatibleBitmap(window, width, height);
  SelectObject(&m_bitmap);
}

CFSTSLevelDlg::CBufferDC::~CBufferDC() {
  RestoreDC(m_saved);
  DeleteDC();
  m_bitmap.DeleteObject();
}

// ---- the arithmetic ----------------------------------------------------------------------------------

CPoint CFSTSLevelDlg::BubblePosition(double trunnion, double sighting) {
  const double t = Clamped(trunnion), s = Clamped(sighting);
  return CPoint(static_cast<int>(std::trunc(-kPixelsPerStep * t / kTiltPerPixelStep)) + kCentre,
                static_cast<int>(std::trunc(kPixelsPerStep * s / kTiltPerPixelStep)) + kCentre);
}

CPoint CFSTSLevelDlg::CircularBubble(CPoint bubble) {
  const double dx = bubble.x - kCircleCentre, dy = bubble.y - kCircleCentre;
  const double distance = std::hypot(dx, dy);
  if (std::lround(distance) <= kCircleRadius) return bubble;
  return CPoint(RoundHalfDown(kCircleCentre + dx * kCircleRadius / distance),
                RoundHalfDown(kCircleCentre + dy * kCircleRadius / distance));
}

int CFSTSLevelDlg::VerticalVialY(int bubbleY, int height) {
  return std::clamp(bubbleY, height / 2 + 15, std::max(height / 2 + 15, 118 - height / 2));
}

int CFSTSLevelDlg::HorizontalVialX(int bubbleX, int height) {
  return std::clamp(bubbleX, height / 2 + 19, std::max(height / 2 + 19, 114 - height / 2));
}

void CFSTSLevelDlg::RepaintRects(int clientHeight, RECT& left, RECT& right) {
  const int bottom = clientHeight - static_cast<int>(clientHeight * 0.15);
  left = RECT{0, 0, kScaleSplit, bottom};
  right = RECT{kScaleSplit, 0, kTextRight, bottom - 50};
}

// ---- the dialog --------------------------------------------------------------------------------------

CFSTSLevelDlg::CFSTSLevelDlg(CWnd* parent) : CFSDialog(kTemplateId, parent) {
  AttachResourceBitmap(&m_background, kBackgroundImage);
  for (ZtBitmap* image : {&m_circleBubble, &m_verticalBubble, &m_horizontalBubble}) image->m_transparent = kTransparent;
  AttachResourceBitmap(&m_circleBubble, kCircleImage);
  AttachResourceBitmap(&m_verticalBubble, kVerticalImage);
  AttachResourceBitmap(&m_horizontalBubble, kHorizontalImage);
}

CFSTSLevelDlg::~CFSTSLevelDlg() { StopLeveling(); }

BOOL CFSTSLevelDlg::OnInitDialog() {
  TSConnection* connection = CTsManager::CurrentConnection();
  bool on = true;
  if (connection) connection->GetCompensatorStatus(on, true);
  m_compensatorChoice = on ? 0 : 1;
  m_caption = LoadResString(kTitleText) + u" - " + LoadResString(on ? kOnText : kOffText);
  CFSDialog::OnInitDialog();
  if (connection) m_registered = connection->RegisterDataChangedNotification(this);
  return TRUE;
}

void CFSTSLevelDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_Radio(dx, kCompensatorRadio, m_compensatorChoice);
}

bool CFSTSLevelDlg::LoadData(bool forward) {
  if (!CFSDialog::LoadData(forward)) return false;
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) return true;
  m_leveling = connection->StartLevelingData();
  if (!m_leveling && !connection->IsSimulated()) {
    HandleTsFailure();
    return false;
  }
  return true;
}

void CFSTSLevelDlg::StopLeveling() {
  if (!m_leveling) return;
  m_leveling->Cancel();
  m_leveling = TsOperationPtr();
}

void CFSTSLevelDlg::OnPageHidden() {
  StopLeveling();
  CFSDialog::OnPageHidden();
}

void CFSTSLevelDlg::OnDestroy() {
  StopLeveling();
  if (m_registered) {
    if (TSConnection* connection = CTsManager::CurrentConnection()) connection->UnRegisterDataChangeNotification(this);
    m_registered = false;
  }
  CFSDialog::OnDestroy();
}

LRESULT CFSTSLevelDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kTsDataChangedMessage) {
    OnDataChanged(static_cast<int>(LOWORD(wParam)));
    return 0;
  }
  return CFSDialog::WindowProc(message, wParam, lParam);
}

void CFSTSLevelDlg::OnDataChanged(int code) {
  TSConnection* connection = CTsManager::CurrentConnection();
  switch (code) {
    case kItemTrunnion:
    case kItemSighting:
      if (!m_compensatorDisplay || !connection) return;
      (code == kItemTrunnion ? m_trunnion : m_sighting) =
          code == kItemTrunnion ? connection->GetCurrentTrunnion() : connection->GetCurrentSighting();
      m_bubble = BubblePosition(m_trunnion, m_sighting);
      Repaint(false);
      return;
    case kItemDisplayOff:
      if (!m_compensatorDisplay) return;
      m_compensatorDisplay = false;
      Repaint(true);
      return;
    case kItemDisplayOn:
      if (m_compensatorDisplay) return;
      m_compensatorDisplay = true;
      Repaint(true);
      return;
    default: return;
  }
}

void CFSTSLevelDlg::Repaint(bool erase) {
  ++m_repaints;
  RECT client{};
  GetClientRect(&client);
  RECT left{}, right{};
  RepaintRects(client.bottom - client.top, left, right);
  InvalidateRect(&left, erase ? TRUE : FALSE);
  InvalidateRect(&right, erase ? TRUE : FALSE);
}

void CFSTSLevelDlg::OnPaint() {
  CPaintDC dc(this);
  RECT client{};
  GetClientRect(&client);
  const int top = GetTitleBar() ? GetTitleBar()->m_height : 0;
  const int width = client.right - client.left;
  const int height = GetContentHeight() - top;
  if (width <= 0 || height <= 0) return;
  {
    CBufferDC buffer(&dc, width, height);
    buffer.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
    Draw(buffer, width, height);
    // The controls paint themselves: the copy leaves them alone.
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
      if (!child->IsWindowVisible()) continue;
      RECT r{};
      child->GetWindowRect(&r);
      ScreenToClient(&r);
      dc.ExcludeClipRect(&r);
    }
    dc.BitBlt(0, top, width, height, &buffer, 0, 0, SRCCOPY);
  }
  if (!m_compensatorDisplay) DrawOffNotice(dc, client);
}

void CFSTSLevelDlg::Draw(CDC& dc, int width, int height) {
  (void)width;
  (void)height;
  m_background.Draw(&dc, 10, 10, FALSE, FALSE, 0);
  if (m_compensatorDisplay) {
    const CPoint circle = CircularBubble(m_bubble);
    m_circleBubble.Draw(&dc, circle.x, circle.y, TRUE, TRUE, 0);
    m_verticalBubble.Draw(&dc, 139, VerticalVialY(m_bubble.y, SizeOf(m_verticalBubble).cy), TRUE, TRUE, 0);
    m_horizontalBubble.Draw(&dc, HorizontalVialX(m_bubble.x, SizeOf(m_horizontalBubble).cy), 139, TRUE, TRUE, 0);
  }
  CGdiObject* brushBefore = dc.SelectStockObject(NULL_BRUSH);
  dc.Ellipse(kCentre - 25, kCentre - 25, kCentre + 25, kCentre + 25);
  dc.MoveTo(kCentre, 10);
  dc.LineTo(kCentre, 123);
  dc.MoveTo(10, kCentre);
  dc.LineTo(123, kCentre);
  for (int x : {32, 54, 76, 98}) {
    dc.MoveTo(x, 147);
    dc.LineTo(x, 137);
  }
  for (int y : {99, 77, 55, 33}) {
    dc.MoveTo(137, y);
    dc.LineTo(147, y);
  }
  if (brushBefore) dc.SelectObject(static_cast<HGDIOBJ>(*brushBefore));
  CFont small, large;
  small.CreatePointFont(EastAsianCodePage() ? 120 : 80, LoadResString(kSmallFace), &dc);
  large.CreatePointFont(100, LoadResString(kLargeFace), &dc);
  dc.SetBkMode(TRANSPARENT);
  constexpr UINT kLine = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  CFont* fontBefore = dc.SelectObject(&small);
  RECT r{160, 45, 280, 65};
  dc.DrawText(LoadResString(kSightingText), &r, kLine);
  r = RECT{15, 150, 100, 162};
  dc.DrawText(LoadResString(kTrunnionText), &r, kLine);
  dc.SelectObject(&large);
  r = RECT{160, 65, 280, 85};
  dc.DrawText(FormatSignedAngle(m_sighting), &r, kLine);
  r = RECT{15, 162, 120, 174};
  dc.DrawText(FormatSignedAngle(m_trunnion), &r, kLine);
  dc.SelectObject(fontBefore);
}

void CFSTSLevelDlg::DrawOffNotice(CDC& dc, const RECT& client) {
  const CString text = LoadResString(kOffNoticeText);
  RECT box{client.left + 50, client.top + 55, client.right - 50, client.bottom - 55};
  RECT measure{box.left + 5, 0, box.right - 5, 0};
  CFont* fontBefore = dc.GetCurrentFont();
  const int textHeight = dc.DrawText(text, &measure, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
  const int boxHeight = textHeight + 10;
  box.top = (client.bottom - client.top - boxHeight) / 2;
  box.bottom = box.top + boxHeight;
  CPen black(PS_SOLID, 1, RGB(0, 0, 0));
  CBrush white(RGB(255, 255, 255));
  CPen* penBefore = dc.SelectObject(&black);
  CBrush* brushBefore = dc.SelectObject(&white);
  dc.Rectangle(&box);
  RECT edge = box;
  dc.DrawEdge(&edge, EDGE_RAISED, BF_RIGHT | BF_BOTTOM);
  RECT inside{box.left + 5, box.top + 5, box.right - 5, box.bottom - 5};
  dc.SetBkMode(TRANSPARENT);
  dc.DrawText(text, &inside, DT_WORDBREAK | DT_NOPREFIX);
  dc.SelectObject(penBefore);
  dc.SelectObject(brushBefore);
  (void)fontBefore;
}

bool CFSTSLevelDlg::SwitchCompensatorOn(TSConnection& connection) {
  const bool servo = connection.IsServoOn();
  const bool laser = connection.GetLaserPointerState();
  const int vistrel = connection.GetVistrelMode();
  const bool older = !connection.IsNerixInstrument();
  if (older) {
    connection.SetServoMode(false);
    connection.SetLaserPointerState(false);
    connection.SetVistrelMode(0);
  }
  const bool switched = connection.EnableCompensator();
  if (!switched && !HandleTsFailure()) ShowMessageById(kNotOnText, MB_OK);
  if (older) {
    connection.SetServoMode(servo);
    connection.SetLaserPointerState(laser);
    connection.SetVistrelMode(vistrel);
  }
  return switched;
}

void CFSTSLevelDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  TSConnection* connection = CTsManager::CurrentConnection();
  if (connection) {
    CWaitDialog wait(LoadResString(m_compensatorChoice == 0 ? kSwitchingOnText : kSwitchingOffText), false, 0, 100);
    if (m_compensatorChoice == 1) {
      connection->DisableCompensator(false);
    } else if (!SwitchCompensatorOn(*connection)) {
      return;  // the level stays open
    }
  }
  StopLeveling();
  CDialog::OnOK();
}

void CFSTSLevelDlg::OnCancel() {
  StopLeveling();
  CFSDialog::OnCancel();
}
