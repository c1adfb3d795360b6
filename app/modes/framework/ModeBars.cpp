/*
 * Supplies the button, text and pane items and the base bars from which modes assemble their
 * toolbars. The Add functions create an item inside a bar's m_modeItems, which owns it, and return
 * a raw pointer that the bar then places with AddItem. A press runs the item's SendCommand, which
 * posts a mode message to the parent of the item's bar; a compound toolbar standing in between
 * passes it on. Windows are destroyed before the items and lists they use, and the destructors
 * depend on that order.
 */
#include "app/modes/framework/ModeBars.h"

#include <algorithm>
#include <cstdlib>

#include "app/modes/framework/ModeMessage.h"
#include "app/ui/AppNotify.h"
#include "app/ui/ScreenGeometry.h"
#include "platform/ui/Dc.h"

using namespace marvek::modes;

namespace {

constexpr UINT kBitmapMapButton = 20543;
constexpr UINT kBitmapHeightButton = 20542;
constexpr UINT kBitmapPlainButton = 14385;
constexpr UINT kIconModeButton = 20615;
constexpr int kTextButtonWidth = 40;

// The one action of every mode item: one mode message to the parent of the item's bar.
void PostModeMessage(const CFSToolbarItem& item, UINT code, int argument) {
  // An item that is on no bar, or whose bar has no window, posts nothing. Because the message is
  // posted and not sent, the press finishes before the mode reacts to it.
  if (!item.m_bar || !item.m_bar->GetSafeHwnd()) return;
  if (CWnd* parent = item.m_bar->GetParent())
    parent->PostMessage(kModeMessage, code, static_cast<LPARAM>(argument));
}

// The list holds pointers, so the item keeps its address when the list grows, and the returned raw
// pointer is valid for as long as the list keeps the item.
template <typename Item, typename... Args>
Item* Append(ModeItems& items, Args&&... args) {
  auto item = std::make_unique<Item>(std::forward<Args>(args)...);
  Item* raw = item.get();
  items.push_back(std::move(item));
  return raw;
}

// A LOGFONT height may be negative (character height) or positive (cell height), so sizes are
// compared without the sign: -14 counts as smaller than -20. A null font gives 0.
int FontHeight(CFont* font) {
  LOGFONT lf{};
  if (font) font->GetLogFont(&lf);
  return std::abs(lf.lfHeight);
}

}  // namespace

// ---- mode items ----

CFSModeBitmapButton::CFSModeBitmapButton(UINT commandId, UINT bitmapId, int argument)
    : CFSBitmapButton(bitmapId, commandId), m_argument(argument) {}

void CFSModeBitmapButton::SendCommand() { PostModeMessage(*this, m_commandId, m_argument); }

CFSModeIconButton::CFSModeIconButton(UINT commandId, UINT iconId, int value, UINT helpTextId)
    : CFSIconButton(iconId, commandId), m_value(value), m_helpTextId(helpTextId) {}

void CFSModeIconButton::SendCommand() { PostModeMessage(*this, m_commandId, m_value); }

// CFSKeyButton takes the command before the bitmap, while CFSBitmapButton takes the bitmap first.
// Both are UINT, so the compiler does not notice a swap.
CFSModeKeyButton::CFSModeKeyButton(UINT commandId, UINT bitmapId, int argument)
    : CFSKeyButton(commandId, bitmapId), m_argument(argument) {}

void CFSModeKeyButton::SendCommand() { PostModeMessage(*this, m_commandId, m_argument); }

CFSModeTextButtonItem::CFSModeTextButtonItem(const CString& text)
    : CFSTextButtonItem(text, kModeCodeTextButton, kTextButtonWidth) {}

void CFSModeTextButtonItem::SendCommand() { PostModeMessage(*this, kModeCodeTextButton, m_argument); }

CFSModeHeightButton::CFSModeHeightButton(UINT bitmapId) : CFSHeightButton(bitmapId) {}

void CFSModeHeightButton::SendCommand() { PostModeMessage(*this, m_commandId, m_argument); }

// ---- vertical text pane ----

CFSModeVerticalTextItemPane::CFSModeVerticalTextItemPane() = default;

// The pane does not own the child. Alignment is copied here, so a later change of the pane's
// m_rightAlign does not reach it, and Attach hands the bar only to children already added.
void CFSModeVerticalTextItemPane::AddChild(CFSTextItem* child) {
  child->m_autoFit = TRUE;
  child->m_rightAlign = m_rightAlign;
  m_children.push_back(child);
}

void CFSModeVerticalTextItemPane::Draw(CDC* dc) {
  if (m_children.empty()) return;
  // Integer division leaves any remainder unused at the bottom: a height of 50 with three children
  // gives slices of 16 and 2 pixels over.
  const int slice = (m_rect.bottom - m_rect.top) / static_cast<int>(m_children.size());
  int top = m_rect.top;
  for (CFSTextItem* child : m_children) {
    child->m_rect = RECT{m_rect.left, top, m_rect.right, top + slice};
    top += slice;
  }
  if (!m_uniform) {
    for (CFSTextItem* child : m_children) child->Draw(dc);
    return;
  }
  // The uniform look needs two passes, since the common font and left edge are known only after
  // every child has been measured.
  int widest = 0;
  CFont* smallest = nullptr;
  for (CFSTextItem* child : m_children) {
    SIZE text{};
    child->MeasureText(dc, child->m_text, &text);
    widest = std::max<int>(widest, text.cx);
    if (!smallest || FontHeight(child->m_font) < FontHeight(smallest)) smallest = child->m_font;
  }
  for (CFSTextItem* child : m_children) {
    CFont* own = child->m_font;
    child->m_autoFit = FALSE;
    child->m_font = smallest;
    // All children start at the same left edge, set by the widest text: with right 200 and widest
    // 60 it is 139.
    child->m_rect.left = m_rect.right - widest - 1;
    child->Draw(dc);
    // The borrowed font is given back so that the next Draw again chooses from the children's own
    // fonts.
    child->m_font = own;
    child->m_autoFit = TRUE;
  }
}

// The height is that of the tallest child, not the sum: children of 30 and 24 give 30, and Draw
// divides whatever height the pane receives. An empty pane has size zero.
void CFSModeVerticalTextItemPane::GetSize(SIZE* size) {
  *size = SIZE{0, 0};
  for (CFSTextItem* child : m_children) {
    SIZE one{};
    child->GetSize(&one);
    size->cx = std::max(size->cx, one.cx);
    size->cy = std::max(size->cy, one.cy);
  }
}

void CFSModeVerticalTextItemPane::Attach(CFSToolbar* bar) {
  CFSToolbarItem::Attach(bar);
  // AddChild puts no child on a bar, so the pane has to pass the bar on itself.
  for (CFSTextItem* child : m_children) child->Attach(bar);
}

void CFSModeVerticalTextItemPane::Detach() {
  CFSToolbarItem::Detach();
  for (CFSTextItem* child : m_children) child->Detach();
}

// ---- factories ----

CFSModeBitmapButton* AddModeBitmapButton(ModeItems& items, UINT bitmapId, UINT commandId, int argument) {
  return Append<CFSModeBitmapButton>(items, commandId, bitmapId, argument);
}

CFSModeIconButton* AddModeIconButton(ModeItems& items) {
  return Append<CFSModeIconButton>(items, kModeCodeIconButton, kIconModeButton, 0, 0u);
}

CFSModeHeightButton* AddModeHeightButton(ModeItems& items, UINT bitmapId) {
  return Append<CFSModeHeightButton>(items, bitmapId);
}

CFSBitmapButton* AddPlainBitmapButton(ModeItems& items, UINT commandId) {
  return Append<CFSBitmapButton>(items, kBitmapPlainButton, commandId);
}

CFSBlankItem* AddModeBlankItem(ModeItems& items, int width) { return Append<CFSBlankItem>(items, width); }

CFSTextItem* AddModeTextItem(ModeItems& items, int width) { return Append<CFSTextItem>(items, width); }

CFSModeVerticalTextItemPane* AddModeVerticalPane(ModeItems& items) {
  return Append<CFSModeVerticalTextItemPane>(items);
}

// ---- CFSModeToolBar ----

CFSModeToolBar::CFSModeToolBar(int toolbarId) : m_toolbarId(toolbarId) {}

CFSModeToolBar::~CFSModeToolBar() {
  // The window goes first, while its items still exist; then the bar drops its pointers, and only
  // then are the items freed, last created first. A derived destructor may already have destroyed
  // the window, which makes this step a no-op.
  if (GetSafeHwnd()) DestroyWindow();
  RemoveAllItems();
  while (!m_modeItems.empty()) m_modeItems.pop_back();
}

// ---- CFSModeMapTitleBar ----

CFSModeMapTitleBar::CFSModeMapTitleBar(int toolbarId)
    : CFSModeToolBar(toolbarId),
      m_titleItem(AddModeTextItem(m_modeItems, 2 * LogicalScreenWidth() / 3)),
      m_mapButton(AddModeBitmapButton(m_modeItems, kBitmapMapButton, kModeCodeMapMenu, 0)) {
  // The title's width is multiplied before it is divided, so a screen 320 wide gives 213.
  m_titleItem->m_autoFit = TRUE;
  AddItem(m_titleItem, 2);
  AddItem(m_mapButton, 2);
}

void CFSModeMapTitleBar::SetTitleText(CString text) { ShowTitleText(*m_titleItem, text); }

// ---- CFSModeHeightBar ----

CFSModeHeightBar::CFSModeHeightBar(int toolbarId)
    : CFSModeMapTitleBar(toolbarId), m_heightButton(AddModeHeightButton(m_modeItems, kBitmapHeightButton)) {
  AddItem(m_heightButton, 0);
}

CFSModeHeightBar::~CFSModeHeightBar() {
  // This must happen here and not in the base destructor: by then OnDestroy would no longer
  // resolve to this class, and the notification would stay registered with a dead object.
  if (GetSafeHwnd()) DestroyWindow();
}

int CFSModeHeightBar::OnCreate(CREATESTRUCT* cs) {
  if (CFSModeMapTitleBar::OnCreate(cs) == -1) return -1;
  // Registered only once the base window exists; the refresh that follows shows the present height
  // without waiting for an event.
  marvek::ui::RegisterNotify(&CFSModeHeightBar::Notify, this);
  RefreshHeightButton();
  return 0;
}

void CFSModeHeightBar::OnDestroy() {
  // Function and context must be the same pair that OnCreate registered.
  marvek::ui::UnregisterNotify(&CFSModeHeightBar::Notify, this);
  CFSModeMapTitleBar::OnDestroy();
}

void CFSModeHeightBar::Notify(unsigned event, void* data, void* context) {
  (void)data;
  if (event == marvek::ui::kAppEventHeightChanged) static_cast<CFSModeHeightBar*>(context)->RefreshHeightButton();
}

void CFSModeHeightBar::RefreshHeightButton() {
  ShowCurrentAntennaHeight(*m_heightButton);
  // Without a window only the item is updated.
  if (GetSafeHwnd()) {
    Layout();
    Invalidate(TRUE);
  }
}

// ---- CFSModeToolBarForCaptionOnlyBase ----

CFSModeToolBarForCaptionOnlyBase::CFSModeToolBarForCaptionOnlyBase(int toolbarId, const CString& caption,
                                                                   bool withButton)
    : CFSModeToolBar(toolbarId), m_captionItem(AddModeTextItem(m_modeItems, LogicalScreenWidth())),
      m_caption(caption) {
  m_captionItem->m_autoFit = TRUE;
  m_captionItem->m_text = caption;
  if (withButton) {
    // The button is added ahead of the caption, and only when the flag asks for it.
    m_button = AddPlainBitmapButton(m_modeItems, kModeCodeCaptionButton);
    AddItem(m_button, 0);
  }
  AddItem(m_captionItem, 0);
}

void CFSModeToolBarForCaptionOnlyBase::SetCaption(const CString& text) { Show(text); }

// Returns to the constructor's caption, which SetCaption leaves untouched in m_caption.
void CFSModeToolBarForCaptionOnlyBase::RestoreCaption() { Show(m_caption); }

void CFSModeToolBarForCaptionOnlyBase::Show(const CString& text) {
  // If other items have displaced the caption, the bar is cleared and the caption returns alone,
  // without the plain button. If it is still there, its neighbours stay.
  if (!ContainsItem(m_captionItem)) {
    RemoveAllItems();
    AddItem(m_captionItem, 0);
  }
  m_captionItem->SetText(text);
  if (GetSafeHwnd()) {
    Layout();
    Invalidate(TRUE);
  }
}

// ---- CFSModeKeyBar ----

CFSModeKeyBar::CFSModeKeyBar()
    : m_modeCancelKey(kModeCodeRequestPop, kBitmapEscKey, kModeResultCancelled),
      m_modeOkKey(kModeCodeRequestPop, kBitmapEnterKey, kModeResultAccepted) {
  // Both keys post the same pop request and differ only in the result argument. They take their
  // labels from the base's keys, and the base's pointers are then turned to them.
  m_modeCancelKey.SetText(m_cancelKey.m_text, m_cancelKey.m_textFirst);
  m_modeOkKey.SetText(m_okKey.m_text, m_okKey.m_textFirst);
  m_pCancelKey = &m_modeCancelKey;
  m_pOkKey = &m_modeOkKey;
}

CFSModeKeyBar::~CFSModeKeyBar() {
  // The base's key pointers refer to members of this class, so the window must go before those
  // members do.
  if (GetSafeHwnd()) DestroyWindow();
}

void CFSModeKeyBar::SetCancelKeyCommand(UINT code) {
  m_modeCancelKey.m_commandId = code;
  // Cleared so that the new command does not carry the cancelled result along.
  m_modeCancelKey.m_argument = 0;
}

void CFSModeKeyBar::SetOkKeyCommand(UINT code) {
  m_modeOkKey.m_commandId = code;
  m_modeOkKey.m_argument = 0;
}

// ---- CFSModeCompoundToolbar ----

CFSModeCompoundToolbar::CFSModeCompoundToolbar() = default;

CFSModeCompoundToolbar::~CFSModeCompoundToolbar() {
  if (GetSafeHwnd()) DestroyWindow();
}

// The bar is not owned and must outlive its use here. Its position in the list is the index
// ShowBar takes; before the window exists it is only recorded, and OnCreate creates it.
void CFSModeCompoundToolbar::AddBar(CFSToolbar* bar) {
  m_bars.push_back(bar);
  if (GetSafeHwnd()) CreateChild(*bar, static_cast<int>(m_bars.size()) - 1);
}

void CFSModeCompoundToolbar::ShowBar(int index) {
  if (index < 0 || index >= static_cast<int>(m_bars.size())) return;
  // Kept even without a window, because CreateChild makes only the bar at this index visible.
  m_shown = index;
  if (!GetSafeHwnd()) return;
  for (std::size_t i = 0; i < m_bars.size(); ++i)
    if (m_bars[i]->GetSafeHwnd()) m_bars[i]->ShowWindow(static_cast<int>(i) == index ? SW_SHOW : SW_HIDE);
}

void CFSModeCompoundToolbar::CreateChild(CFSToolbar& bar, int index) {
  RECT client{};
  GetClientRect(&client);
  bar.Create(nullptr, u"ModeBar", WS_CHILD | (index == m_shown ? WS_VISIBLE : 0), client, this,
             static_cast<UINT>(100 + index));
}

int CFSModeCompoundToolbar::OnCreate(CREATESTRUCT* cs) {
  if (CFSToolbar::OnCreate(cs) == -1) return -1;
  for (std::size_t i = 0; i < m_bars.size(); ++i) CreateChild(*m_bars[i], static_cast<int>(i));
  return 0;
}

void CFSModeCompoundToolbar::OnSize(UINT type, int cx, int cy) {
  CFSToolbar::OnSize(type, cx, cy);
  // Hidden bars are resized too, so ShowBar has only to switch visibility.
  for (CFSToolbar* bar : m_bars)
    if (bar->GetSafeHwnd()) bar->MoveWindow(0, 0, cx, cy);
}

LRESULT CFSModeCompoundToolbar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kModeMessage) {
    // Items on a child bar post to their parent, which is this toolbar, so code and argument are
    // forwarded unchanged; otherwise the mode's window would never receive them.
    if (CWnd* parent = GetParent()) parent->PostMessage(message, wParam, lParam);
    return 0;
  }
  return CFSToolbar::WindowProc(message, wParam, lParam);
}
