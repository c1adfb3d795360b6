/*
 * Switches between child bars that share one window area, and feeds the shown one with field-work
 * values. Bars can be added before or after the window exists; creation makes the child windows
 * still lacking and shows the current or first bar. A value change travels from the source's
 * callback as a posted message to the window, whose handler reads the values and calls the setter
 * that fits the current bar. The child width ties layout and painting together, since the arrow
 * box starts where the child bars end. The held bars are plain pointers, so a bar must be removed
 * before it is deleted.
 */
#include "app/ui/bars/CompoundToolBar.h"

#include <algorithm>

#include "app/foundation/files/IconHandle.h"
#include "app/foundation/values/Location.h"
#include "app/ui/ScreenGeometry.h"
#include "common/values/NullValue.h"
#include "platform/core/Clock.h"
#include "platform/core/CString.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinGdi.h"

namespace {

constexpr UINT kArrowIcon = 348;
constexpr int kArrowHeight = 26;
constexpr int kArrowIconSize = 32;
constexpr int kFlashSize = 25;
constexpr std::uint32_t kFlashMs = 100;

// Event bits of the field-work values.
enum : UINT {
  // Each message carries one of these bits, and ShowValues compares the whole number, so a
  // combination of bits would match no case.
  kNavigation = 1,
  kAheadBackInOut = 2,
  kStationOffset = 4,
  kCutFillDesign = 8,
  kCutFillReference = 16,
  kCutFillMeasured = 32,
  kCutFillThickness = 64,
  kNavigationElevation = 256,
  kExtraValues = 512,
  kExtraValuesA = 4096,
  kExtraValuesB = 8192,
  kDesignToReference = 0x4000,
  kReferenceToDesign = 0x8000,
};

constexpr int kCutFillKindExtra = 3;

}  // namespace

namespace marvek::ui {
FieldWorkValueSource::~FieldWorkValueSource() = default;
NavigationValuesBar::~NavigationValuesBar() = default;
AheadBackInOutValuesBar::~AheadBackInOutValuesBar() = default;
StationOffsetValuesBar::~StationOffsetValuesBar() = default;
CutFillValuesBar::~CutFillValuesBar() = default;
}  // namespace marvek::ui

// Until there is a window to measure, the child width is only a starting value; LayoutBars
// replaces it with the real one.
CFSCompoundToolBar::CFSCompoundToolBar(BOOL noArrow)
    : m_childWidth(LogicalScreenWidth()), m_arrow(std::make_unique<IconHandle>()), m_noArrow(noArrow ? 1 : 0) {
  // At the size the system's icon loader gives, so that the box shows the icon at its own size,
  // as an icon button does: squeezed into the box's 25 x 26 it lay off the box's centre.
  m_arrow->Load(kArrowIconSize, kArrowIconSize, nullptr, kArrowIcon);
}

CFSCompoundToolBar::~CFSCompoundToolBar() {
  // The source holds this object's address as its callback context, so the subscription has to end
  // before the window and the object go.
  DetachValues();
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CFSCompoundToolBar::HasArrow() { return m_bars.size() >= 2 && !m_noArrow; }

// The child is created without WS_VISIBLE and stays hidden until ShowBar. Index 0 becomes
// "CompoundBar1" with id 1199.
void CFSCompoundToolBar::CreateChild(CFSToolbar* bar, int index) {
  RECT client{};
  GetClientRect(&client);
  CString name;
  name.Format(u"CompoundBar%i", index + 1);
  bar->Create(nullptr, name, WS_CHILD, client, this, static_cast<UINT>(kFirstChildId + index));
}

BOOL CFSCompoundToolBar::AddBar(CFSToolbar* bar) {
  if (!bar) return FALSE;
  if (IndexOfBar(bar) >= 0) return TRUE;
  // This comes after the duplicate test, so adding the current bar again does not switch it off. A
  // new bar stays inactive until ShowBar makes it current.
  bar->SetActive(FALSE);
  m_bars.push_back(bar);
  if (GetSafeHwnd() && !bar->GetSafeHwnd()) CreateChild(bar, static_cast<int>(m_bars.size()) - 1);
  if (HasArrow()) {
    // This width lasts only while there is no window, as LayoutBars then returns at once; with a
    // window it is measured anew.
    m_childWidth = kSecondBarWidth;
    LayoutBars();
  }
  return TRUE;
}

// All bars get the same rectangle, hidden ones too, so switching needs no new layout. With an
// arrow, a client area 318 wide leaves 318 - 25 = 293 for the bars, and the arrow box starts at x
// 293.
void CFSCompoundToolBar::LayoutBars() {
  if (!GetSafeHwnd()) return;
  RECT client{};
  GetClientRect(&client);
  m_childWidth = client.right - (HasArrow() ? kArrowWidth : 0);
  for (CFSToolbar* bar : m_bars)
    if (bar->GetSafeHwnd()) bar->MoveWindow(0, 0, m_childWidth, client.bottom, TRUE);
}

void CFSCompoundToolBar::DrawArrow(CDC* dc, int x, int y) {
  CBrush* brushBefore = dc->SelectObject(CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH))));
  HGDIOBJ penBefore = dc->SelectObject(::GetStockObject(BLACK_PEN));
  dc->Rectangle(x, y, x + kArrowWidth, y + kArrowHeight);
  // The former pen and brush go back before the icon is drawn, so the DC does not keep the stock
  // objects selected.
  dc->SelectObject(penBefore);
  dc->SelectObject(brushBefore);
  m_arrow->Draw(dc->GetSafeHdc(), x + 2, y + 2, false);
}

// Null hides the current bar and leaves none shown. A bar without a window still becomes current,
// and OnCreate shows it later. Asking for the bar that is already current does nothing, even when
// its window is hidden.
void CFSCompoundToolBar::ShowBar(CFSToolbar* bar) {
  if (bar == m_currentBar) return;
  if (m_currentBar && m_currentBar->GetSafeHwnd()) {
    m_currentBar->ShowWindow(SW_HIDE);
    m_currentBar->SetActive(FALSE);
  }
  m_currentBar = bar;
  if (bar && bar->GetSafeHwnd()) {
    bar->ShowWindow(SW_SHOW);
    bar->SetActive(TRUE);
  }
}

// An index out of range shows the first bar, whereas GetBarAt answers null for it.
void CFSCompoundToolBar::ShowBarAt(int index) {
  if (m_bars.empty()) return;
  if (index < 0 || index >= static_cast<int>(m_bars.size())) index = 0;
  ShowBar(m_bars[static_cast<std::size_t>(index)]);
}

void CFSCompoundToolBar::ShowNextBar() {
  if (m_bars.empty()) return;
  const int current = IndexOfBar(m_currentBar);
  if (m_bars.size() == 1 || current < 0) {
    ShowBar(m_bars.front());
    return;
  }
  // The remainder wraps round: with three bars, index 2 leads to (2 + 1) % 3 = 0.
  ShowBar(m_bars[static_cast<std::size_t>((current + 1) % static_cast<int>(m_bars.size()))]);
}

// No current bar also reads as 0; GetCurrentBar tells the two cases apart.
int CFSCompoundToolBar::GetActiveBarIndex() const {
  const int index = IndexOfBar(m_currentBar);
  return index < 0 ? 0 : index;
}

int CFSCompoundToolBar::IndexOfBar(CFSToolbar* bar) const {
  const auto it = std::find(m_bars.begin(), m_bars.end(), bar);
  return it == m_bars.end() || !bar ? -1 : static_cast<int>(it - m_bars.begin());
}

// The answer is TRUE even for a bar that is not held. The layout runs again at the end because
// going from two bars to one takes the arrow away and widens the bar left.
BOOL CFSCompoundToolBar::RemoveBar(CFSToolbar* bar) {
  const int index = IndexOfBar(bar);
  if (index >= 0) {
    // Visibility has to be asked before the window is destroyed, since it decides whether another
    // bar takes the place.
    const bool visible = bar->GetSafeHwnd() && bar->IsWindowVisible();
    m_bars.erase(m_bars.begin() + index);
    if (bar->GetSafeHwnd()) bar->DestroyWindow();
    // Cleared before ShowBar, which would otherwise try to hide the removed bar. After the erase,
    // index names the bar that followed: removing index 1 of three shows the former third,
    // removing index 2 shows the first.
    if (m_currentBar == bar) m_currentBar = nullptr;
    if (visible && !m_bars.empty())
      ShowBar(m_bars[static_cast<std::size_t>(index < static_cast<int>(m_bars.size()) ? index : 0)]);
    // Removing the only bar leaves no bar current.
  }
  LayoutBars();
  return TRUE;
}

void CFSCompoundToolBar::RemoveAllBars() {
  while (!m_bars.empty()) {
    CFSToolbar* bar = m_bars.front();
    // The bar leaves the list before its window goes, so code run by that destruction finds only
    // the bars still held.
    m_bars.erase(m_bars.begin());
    if (bar->GetSafeHwnd()) bar->DestroyWindow();
  }
  m_currentBar = nullptr;
}

// The list and the current bar stay, so a window created later gets its child windows again and
// shows the same bar.
BOOL CFSCompoundToolBar::DestroyWindow() {
  for (CFSToolbar* bar : m_bars) {
    bar->SetActive(FALSE);
    if (bar->GetSafeHwnd()) bar->DestroyWindow();
  }
  return CFSToolbar::DestroyWindow();
}

// All the bits must be in the bar's mask: asking for 8 and 16 together of a bar with only 8 gives
// FALSE.
BOOL CFSCompoundToolBar::WantsEvent(UINT bits) {
  CFSToolbar* bar = m_currentBar;
  if (!bar) return FALSE;
  return (bar->m_eventMask & bits) == bits ? bar->m_active : FALSE;
}

void CFSCompoundToolBar::AttachValues(marvek::ui::FieldWorkValueSource* source) {
  m_values = source;
  if (!source) return;
  source->Subscribe(
      [](UINT bit, void* context) { OnValuesChanged(bit, static_cast<CFSCompoundToolBar*>(context)); }, this);
  m_subscribed = true;
}

// The flag lets the destructor call this again after an explicit detach without a second
// Unsubscribe.
void CFSCompoundToolBar::DetachValues() {
  // The source stays known; the subscription is given back once.
  if (m_values && m_subscribed) m_values->Unsubscribe(this);
  m_subscribed = false;
}

// Only the bit travels. The values are read when the message is handled, so they may be newer than
// the change that posted it.
void CFSCompoundToolBar::OnValuesChanged(UINT bit, CFSCompoundToolBar* bar) {
  if (bar && bar->GetSafeHwnd()) ::PostMessage(bar->GetSafeHwnd(), kMsgValuesChanged, bit, 0);
}

// The current bar may have changed since the message was posted, so its kind is found here by
// dynamic_cast, and a bar of another kind ignores the bit.
void CFSCompoundToolBar::ShowValues(UINT bit) {
  using namespace marvek::ui;
  FieldWorkValueSource* v = m_values;
  CFSToolbar* bar = m_currentBar;
  if (!v || !bar) return;
  switch (bit) {
    case kNavigation:
    case kNavigationElevation: {
      auto* target = dynamic_cast<NavigationValuesBar*>(bar);
      if (!target) return;
      CLocation first, second;
      BYTE flag = 0;
      v->GetNavigation(first, second, flag);
      if (bit == kNavigation)
        target->ShowNavigation(first, second, flag);
      else
        target->ShowNavigationElevation(first, second, v->GetDesignElevation());
      return;
    }
    case kAheadBackInOut:
      if (auto* target = dynamic_cast<AheadBackInOutValuesBar*>(bar)) target->SetValues(v->GetAheadBack(), v->GetInOut());
      return;
    case kStationOffset:
      if (auto* target = dynamic_cast<StationOffsetValuesBar*>(bar))
        target->SetValues(v->GetStationOffsetRecord(), v->GetStation(), v->GetOffset());
      return;
    default: break;
  }
  // The remaining cases all go to a cut/fill bar, so one cast serves the second switch.
  auto* cutFill = dynamic_cast<CutFillValuesBar*>(bar);
  if (!cutFill) return;
  switch (bit) {
    case kCutFillDesign:
      cutFill->SetValues(v->GetCutFill(), v->GetDesignElevation(), v->GetVerticalOffset());
      break;
    case kCutFillReference:
      cutFill->SetValues(v->GetReferenceCutFill(), v->GetReferenceSurfaceElevation(), v->GetVerticalOffset());
      break;
    // The measured and thickness values go out without a vertical offset; the null value fills its
    // place.
    case kCutFillMeasured: cutFill->SetValues(v->GetCutFill(), v->GetMeasuredElevation(), kNullValue); break;
    case kCutFillThickness: cutFill->SetValues(v->GetCutFill(), v->GetThicknessCheckElevation(), kNullValue); break;
    case kExtraValues:
      // Only a bar of display kind 3 gets the extra values, the second one first; other kinds get
      // the same three values as for kCutFillDesign.
      if (cutFill->GetDisplayKind() == kCutFillKindExtra)
        cutFill->SetValues(v->GetSecondExtraValue(), v->GetFirstExtraValue(), v->GetVerticalOffset());
      else
        cutFill->SetValues(v->GetCutFill(), v->GetDesignElevation(), v->GetVerticalOffset());
      break;
    case kExtraValuesA:
    case kExtraValuesB:
      cutFill->SetValues(v->GetSecondExtraValue(), v->GetFirstExtraValue(), v->GetVerticalOffsetFlag() ? 1.0 : 0.0);
      break;
    case kDesignToReference:
      cutFill->SetValues(v->GetDesignToReferenceHeight(), v->GetDesignElevation(), v->GetVerticalOffset());
      break;
    case kReferenceToDesign:
      cutFill->SetValues(v->GetDesignToReferenceHeight(), v->GetReferenceSurfaceElevation(), v->GetVerticalOffset());
      break;
    default: break;  // other bits show nothing
  }
}

// Unlike ShowValues, this reaches hidden bars too.
void CFSCompoundToolBar::OnValuesChanged(DWORD first, DWORD second) {
  for (CFSToolbar* bar : m_bars) bar->OnValuesChanged(first, second);
}

void CFSCompoundToolBar::OnLButtonDown(UINT flags, CPoint point) {
  (void)flags;
  (void)point;
  // Only taps on the arrow box reach this window: the child bar covers the rest.
  OnButton();
}

// Inverting twice restores the pixels: the first pass shows the box inverted for the pause, the
// second puts it back. The sleep holds up the user-interface thread for that time.
void CFSCompoundToolBar::FlashButton() {
  const RECT box{m_childWidth, 0, m_childWidth + kFlashSize, kFlashSize};
  for (int pass = 0; pass < 2; ++pass) {
    {
      CClientDC dc(this);
      dc.PatBlt(box.left, box.top, kFlashSize, kFlashSize, DSTINVERT);
    }
    UpdateWindow();
    if (pass == 0) ::Sleep(kFlashMs);
  }
}

void CFSCompoundToolBar::OnButton() {
  FlashButton();
  ShowNextBar();
}

// Only bars held at this moment get the setting; one added later keeps its own until the next
// call.
void CFSCompoundToolBar::SetItemFrame(BOOL flag, COLORREF colour) {
  for (CFSToolbar* bar : m_bars) bar->SetItemFrames(flag, colour);
}

CFSToolbar* CFSCompoundToolBar::GetBarAt(int index) const {
  return index >= 0 && index < static_cast<int>(m_bars.size()) ? m_bars[static_cast<std::size_t>(index)] : nullptr;
}

BOOL CFSCompoundToolBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_COMMAND, wParam, lParam);
  return CFSToolbar::OnCommand(wParam, lParam);
}

int CFSCompoundToolBar::OnCreate(CREATESTRUCT* cs) {
  if (CFSToolbar::OnCreate(cs) == -1) return -1;
  for (std::size_t i = 0; i < m_bars.size(); ++i)
    if (!m_bars[i]->GetSafeHwnd()) CreateChild(m_bars[i], static_cast<int>(i));
  LayoutBars();
  CFSToolbar* show = m_currentBar ? m_currentBar : (m_bars.empty() ? nullptr : m_bars.front());
  // ShowBar ignores the bar that is already current, so the current bar is reset first; otherwise
  // one chosen before the window existed would stay hidden.
  ShowBar(nullptr);
  if (show) ShowBar(show);
  return 0;
}

void CFSCompoundToolBar::OnSize(UINT type, int cx, int cy) {
  CFSToolbar::OnSize(type, cx, cy);
  LayoutBars();
}

void CFSCompoundToolBar::OnPaint() {
  CPaintDC dc(this);
  const int saved = dc.SaveDC();
  // Without an arrow the child width equals the client width, so the box falls beyond the right
  // edge and is clipped.
  DrawArrow(&dc, m_childWidth, 0);
  dc.RestoreDC(saved);
}

LRESULT CFSCompoundToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgValuesChanged) {
    ShowValues(static_cast<UINT>(wParam));
    return 0;
  }
  return CFSToolbar::WindowProc(message, wParam, lParam);
}
