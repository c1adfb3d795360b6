#include "app/ui/bars/TitleBars.h"

#include <algorithm>
#include <vector>

#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/ui/AppNotify.h"
#include "app/ui/InstrumentHooks.h"
#include "app/ui/MainWindow.h"
#include "app/ui/ScreenGeometry.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/bars/KeyBar.h"
#include "platform/ui/WinGdi.h"

namespace {

constexpr int kTitleFont = 2;
constexpr UINT kBitmapMap = 20543;
constexpr UINT kBitmapHeight = 20542;

// Where the last drag step was, in screen coordinates; (0, 0) when no drag is under way. One
// value for every title bar.
POINT g_dragOrigin{0, 0};

struct OwnedWindows {
  HWND main;
  std::vector<HWND> found;
};

BOOL CollectOwned(HWND window, LPARAM lParam) {
  auto* owned = reinterpret_cast<OwnedWindows*>(lParam);
  if (window == owned->main) return TRUE;
  HWND owner = ::GetWindow(window, GW_OWNER);
  HWND top = owner;
  while (owner) {
    top = owner;
    owner = ::GetWindow(owner, GW_OWNER);
  }
  if (top == owned->main) owned->found.push_back(window);
  return TRUE;
}

void MoveWindowBy(HWND window, int dx, int dy) {
  RECT r{};
  ::GetWindowRect(window, &r);
  ::MoveWindow(window, r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top, TRUE);
}

}  // namespace

// ---- CFSTitleBar ----

CFSTitleBar::CFSTitleBar() { m_lineAtBottom = TRUE; }

void CFSTitleBar::OnLButtonDown(UINT flags, CPoint point) {
  CFSToolbar::OnLButtonDown(flags, point);
  if (GetSafeHwnd()) SetCapture();
}

void CFSTitleBar::OnLButtonUp(UINT flags, CPoint point) {
  CFSToolbar::OnLButtonUp(flags, point);
  g_dragOrigin = POINT{0, 0};
  if (GetSafeHwnd() && ::GetCapture() == m_hWnd) ::ReleaseCapture();
}

void CFSTitleBar::ShowTitleText(CFSTextItem& titleItem, const CString& text) { titleItem.SetText(text); }

void CFSTitleBar::OnMouseMove(UINT flags, CPoint point) {
  if (!(flags & MK_LBUTTON)) return;
  POINT screen = point;
  ClientToScreen(&screen);
  if (g_dragOrigin.x != 0 || g_dragOrigin.y != 0) {
    const int dx = screen.x - g_dragOrigin.x;
    const int dy = screen.y - g_dragOrigin.y;
    if (HWND main = marvek::ui::MainWindow()) {
      OwnedWindows owned{main, {}};
      ::EnumWindows(&CollectOwned, reinterpret_cast<LPARAM>(&owned));
      MoveWindowBy(main, dx, dy);
      for (HWND window : owned.found) MoveWindowBy(window, dx, dy);
    }
  }
  g_dragOrigin = screen;
}

// ---- CFSDefaultTitleBar ----

CFSDefaultTitleBar::CFSDefaultTitleBar() : m_titleItem(320) {
  m_titleItem.m_autoFit = TRUE;
  m_titleItem.m_textColour = RGB(255, 255, 255);
  m_titleItem.m_font = m_titleItem.m_baseFont = marvek::ui::AppFont(kTitleFont);
  m_titleItem.m_fittedHeight = 0;
  AddItem(&m_titleItem, 0);
  m_background = ::GetSysColor(COLOR_ACTIVECAPTION);
}

CFSDefaultTitleBar::~CFSDefaultTitleBar() {
  if (GetSafeHwnd()) DestroyWindow();
}

void CFSDefaultTitleBar::SetTitleText(CString text) { ShowTitleText(m_titleItem, text); }

void CFSDefaultTitleBar::Layout() {
  CFSTitleBar::Layout();
  if (!GetSafeHwnd() || Items().empty() || Items().front() != &m_titleItem || m_titleItem.m_alignment != 0) return;
  const int left = m_titleItem.m_rect.left;
  int nearest = -1;
  for (CFSToolbarItem* item : Items()) {
    if (item == &m_titleItem || item->m_rect.left <= left) continue;
    if (nearest == -1 || item->m_rect.left < nearest) nearest = item->m_rect.left;
  }
  RECT client{};
  GetClientRect(&client);
  const int width = nearest == -1 ? client.right - client.left : nearest - left;
  m_titleItem.m_rect.right = left + width;
}

// ---- full-width text bars ----

namespace {
void ShowFullWidthText(CFSToolbar& bar, CFSTextItem& item, const CString& text) {
  item.SetText(text);
  if (!bar.ContainsItem(&item)) bar.AddItem(&item, 0);
  item.m_width = LogicalScreenWidth();
  item.m_clipToSpace = TRUE;
  bar.Layout();
}
}  // namespace

CFSMapTextOnlyTitleBar::CFSMapTextOnlyTitleBar() : m_textItem(320) {}

CFSMapTextOnlyTitleBar::~CFSMapTextOnlyTitleBar() {
  if (GetSafeHwnd()) DestroyWindow();
}

void CFSMapTextOnlyTitleBar::SetFullWidthText(CString text) { ShowFullWidthText(*this, m_textItem, text); }

CFSSelectStationTitleBar::CFSSelectStationTitleBar() : m_textItem(320) {}

CFSSelectStationTitleBar::~CFSSelectStationTitleBar() {
  if (GetSafeHwnd()) DestroyWindow();
}

void CFSSelectStationTitleBar::SetText(CString text) { ShowFullWidthText(*this, m_textItem, text); }

// ---- CFSMapTitleBar ----

CFSMapTitleBar::CFSMapTitleBar(bool textAtRight)
    : m_textItem(2 * LogicalScreenWidth() / 3), m_mapButton(kBitmapMap, kCmdMap) {
  m_textItem.m_autoFit = TRUE;
  if (textAtRight) {
    AddItem(&m_mapButton, 2);
    m_textItem.m_rightAlign = TRUE;
    AddItem(&m_textItem, 2);
  } else {
    AddItem(&m_textItem, 0);
    AddItem(&m_mapButton, 2);
  }
}

CFSMapTitleBar::~CFSMapTitleBar() {
  if (GetSafeHwnd()) DestroyWindow();
}

void CFSMapTitleBar::SetTitleText(CString text) { ShowTitleText(m_textItem, text); }

void CFSMapTitleBar::UseFullWidthText() {
  m_textItem.m_width = LogicalScreenWidth();
  m_textItem.m_clipToSpace = TRUE;
  Layout();
}

void CFSMapTitleBar::SetFullWidthText(CString text) {
  m_textItem.SetText(text);
  if (!ContainsItem(&m_textItem)) AddItem(&m_textItem, 0);
  UseFullWidthText();
}

void CFSMapTitleBar::RemoveMapButton() {
  m_hasMapButton = FALSE;
  RemoveItem(&m_mapButton);
  Layout();
}

// ---- CFSHeightBar ----

CFSHeightBar::CFSHeightBar() : CFSMapTitleBar(true), m_heightButton(kBitmapHeight) {
  AddItem(&m_heightButton, 0);
}

CFSHeightBar::~CFSHeightBar() {
  if (GetSafeHwnd()) DestroyWindow();
}

int CFSHeightBar::OnCreate(CREATESTRUCT* cs) {
  if (CFSMapTitleBar::OnCreate(cs) == -1) return -1;
  marvek::ui::RegisterNotify(&CFSHeightBar::Notify, this);
  RefreshHeightButton();
  return 0;
}

void CFSHeightBar::OnDestroy() {
  marvek::ui::UnregisterNotify(&CFSHeightBar::Notify, this);
  CFSMapTitleBar::OnDestroy();
}

void CFSHeightBar::Notify(unsigned event, void* data, void* context) {
  (void)data;
  if (event == marvek::ui::kAppEventHeightChanged) static_cast<CFSHeightBar*>(context)->RefreshHeightButton();
}

void CFSHeightBar::RemoveHeightButton() {
  RemoveItem(&m_heightButton);
  Layout();
}

void ShowCurrentAntennaHeight(CFSHeightButton& button) {
  auto& hooks = marvek::ui::InstrumentHooksInUse();
  button.SetBitmap(hooks.GetHeightBitmapId(false));
  const bool metres = GetCurrentUnitContext().GetDistanceUnit() != 1 && GetCurrentUnitContext().GetDistanceUnit() != 2;
  CString text = FormatHeight(hooks.GetCurrentAntennaHeight(), metres);
  if (!metres) text += u"'";
  button.SetText(text, FALSE);
}

void CFSHeightBar::RefreshHeightButton() {
  ShowCurrentAntennaHeight(m_heightButton);
  if (GetSafeHwnd()) Invalidate(TRUE);
}
