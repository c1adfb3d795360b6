/*
 * Keeps the single message shown over the map in one static state and draws it for the map
 * controls. The show functions end in ShowPopup, which replaces the message, restarts its time-out
 * and tells the listeners if the text changed. DrawMapPopup then fits the text into a control and
 * stores the height, which other drawing can read. A tap comes back through OnPopupTap, which runs
 * the action or clears the message. LoadTargetLostText has to run before IsTargetLostPopupShown
 * can recognise its message.
 */
#include "app/modes/map/MapPopup.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/TextLayout.h"
#include "app/ui/SharedFonts.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/WinUser.h"

namespace {

constexpr unsigned kTargetLostTextId = 5808;
constexpr unsigned kDrivingModeTextId = 17;
constexpr int kPopupFont = 3;
constexpr int kMinimumArea = 20;
constexpr int kSideMargin = 15;
constexpr int kTopBottomMargin = 35;
constexpr int kTextInset = 5;
// Equal to the text inset above and below the text, so a text that passes the fit test also leaves
// room for its frame.
constexpr int kFitSlack = 10;

struct PopupListener {
  PopupListenerFn function;
  void* value;
};

struct PopupState {
  CString text;
  unsigned textId = 0;
  CString targetLostText;
  std::function<void()> action;
  std::function<void()> targetLostTapHandler;
  // Null lets every control draw the message. The pointer is compared, never followed.
  const CMapControlLink* control = nullptr;
  int height = 0;
  bool atBottom = false;
  // 0 means that no time-out is running.
  UINT_PTR timer = 0;
  std::vector<PopupListener> listeners;
};

PopupState& State() {
  static PopupState state;
  return state;
}

void KillPopupTimer() {
  PopupState& s = State();
  if (s.timer != 0) KillTimer(nullptr, s.timer);
  // Forgotten at once, so that a later call cannot stop another timer that has been given the same
  // number.
  s.timer = 0;
}

// A Windows timer repeats until it is killed; clearing the message kills it, so it fires once per
// message.
void OnPopupTimer(HWND, UINT, UINT_PTR, DWORD) { ClearMapPopupMessage(); }

// Listeners hear of a change once the whole new state is in place.
void ShowPopup(const CString& text, unsigned textId, std::function<void()> action, const CMapControlLink* control,
               bool atBottom, int timeoutMs) {
  PopupState& s = State();
  KillPopupTimer();
  if (timeoutMs != -1) s.timer = SetTimer(nullptr, 0, static_cast<UINT>(timeoutMs), OnPopupTimer);
  // Compared before the old text is overwritten. The same text shown again still takes its new
  // action, control, place and time-out, but listeners are not told.
  const bool changed = text != s.text;
  s.text = text;
  s.textId = textId;
  s.action = std::move(action);
  s.control = control;
  s.atBottom = atBottom;
  if (changed) NotifyPopupListeners();
}

// Measures `text` word-wrapped in `r` in the selected font (the program's own wrapping where the
// code page needs it, which then leaves the line breaks in `text`).
RECT MeasureWrapped(CDC* dc, RECT r, CString& text) {
  // DT_CALCRECT draws nothing and sets the rectangle to the size the text needs.
  if (marvek::ui::NeedsCustomTextWrap())
    WrapTextToWidth(r, dc->GetSafeHdc(), DT_CALCRECT | DT_WORDBREAK, text);
  else
    DrawTextNoPrefix(DT_CALCRECT | DT_WORDBREAK, dc->GetSafeHdc(), text, &r);
  return r;
}

}  // namespace

void ShowMapPopup(const CString& text, std::function<void()> action, const CMapControlLink* control, bool atBottom,
                  int timeoutMs) {
  // Id 0 marks a free text. IsPersistentPopup17Shown goes by the id and does not recognise such a
  // message, while IsTargetLostPopupShown goes by the text and does.
  ShowPopup(text, 0, std::move(action), control, atBottom, timeoutMs);
}

void ShowMapPopupById(int timeoutMs, unsigned textId, std::function<void()> action) {
  ShowPopup(LoadResString(textId), textId, std::move(action), nullptr, false, timeoutMs);
}

// The action and the control stay in the state, which is why PopupHasAction asks for a text as
// well. Listeners are told even if there was no message.
void ClearMapPopupMessage() {
  PopupState& s = State();
  KillPopupTimer();
  s.text.Empty();
  s.textId = 0;
  s.atBottom = false;
  NotifyPopupListeners();
}

void LoadTargetLostText() { State().targetLostText = LoadResString(kTargetLostTextId); }

void SetTargetLostTapHandler(std::function<void()> handler) { State().targetLostTapHandler = std::move(handler); }

void TapTargetLostPopup() {
  // Cleared first, so that a message the handler shows is not wiped out afterwards.
  ClearMapPopupMessage();
  if (State().targetLostTapHandler) State().targetLostTapHandler();
}

void ShowTargetLostPopup() { ShowMapPopupById(-1, kTargetLostTextId, &TapTargetLostPopup); }

void ShowPersistentPopup17() {
  ShowMapPopupById(-1, kDrivingModeTextId, [] { ClearMapPopupMessage(); });
}

bool IsTargetLostPopupShown() {
  const PopupState& s = State();
  // Until LoadTargetLostText has run, both texts can be empty and would compare equal, hence the
  // first test.
  return !s.text.IsEmpty() && s.text == s.targetLostText;
}

bool IsPersistentPopup17Shown() { return State().textId == kDrivingModeTextId; }

bool PopupHasAction() { return State().action && !State().text.IsEmpty(); }

void OnPopupTap(bool runAction) {
  if (!runAction) {
    ClearMapPopupMessage();
    return;
  }
  // The action may replace or clear the message, and with it itself.
  const std::function<void()> action = State().action;
  // The message is not cleared here: an action that should close it has to do so itself, and
  // without an action the tap changes nothing.
  if (action) action();
}

const CString& GetMapPopupText() { return State().text; }
bool IsMapPopupAtBottom() { return State().atBottom; }
int GetMapPopupHeight() { return State().height; }

// The new listener is called too and so learns the present state at once. A pair added twice is
// called twice and has to be removed twice.
void AddPopupListener(PopupListenerFn function, void* value) {
  State().listeners.push_back({function, value});
  NotifyPopupListeners();
}

void RemovePopupListener(PopupListenerFn function, void* value) {
  auto& listeners = State().listeners;
  for (auto it = listeners.begin(); it != listeners.end(); ++it) {
    if (it->function == function && it->value == value) {
      listeners.erase(it);
      return;
    }
  }
}

void NotifyPopupListeners() {
  // A listener may add or remove listeners while it is called.
  const std::vector<PopupListener> listeners = State().listeners;
  // A listener removed during this round is still called from the copy, so its value must stay
  // usable until the round ends.
  for (const PopupListener& l : listeners) l.function(l.value);
}

void DrawMapPopup(CDC* dc, const CMapControlLink* control, RECT* outRect, int left, int top, int right, int bottom) {
  PopupState& s = State();
  if (s.text.IsEmpty()) {
    *outRect = RECT{};
    return;
  }
  if (bottom - top < kMinimumArea || right - left < kMinimumArea) return;
  if (s.control != nullptr && s.control != control) return;

  // The sides set the width for wrapping; top and bottom are replaced below once the text's height
  // is known.
  RECT r{left + kSideMargin, top + kTopBottomMargin, right - kSideMargin, bottom - kTopBottomMargin};
  CGdiObject* oldPen = dc->SelectStockObject(BLACK_PEN);
  CGdiObject* oldBrush = dc->SelectStockObject(WHITE_BRUSH);
  CFont* oldFont = dc->GetCurrentFont();

  LOGFONT logFont{};
  marvek::ui::AppFont(kPopupFont)->GetLogFont(&logFont);
  const RECT textArea{r.left + kTextInset, r.top + kTextInset, r.right - kTextInset, r.bottom - kTextInset};
  CFont font;
  CString text;
  RECT measured{};
  for (;;) {
    // A font cannot be deleted while it is selected, so the old one goes back in before each new
    // size.
    dc->SelectObject(oldFont);
    font.DeleteObject();
    font.CreateFontIndirect(&logFont);
    dc->SelectObject(&font);
    if (logFont.lfHeight == 0) {
      // Height 0 is the face's default size: continue from the height it gave.
      TEXTMETRIC tm{};
      dc->GetTextMetrics(&tm);
      // A negative height counts the characters without the internal leading: a cell of 16 with a
      // leading of 3 gives -13, and the next try is -12.
      logFont.lfHeight = -(tm.tmHeight - tm.tmInternalLeading);
    }
    // Each size starts from the unwrapped text, since measuring may have put line breaks for the
    // previous size into the copy.
    text = s.text;
    measured = MeasureWrapped(dc, textArea, text);
    // Height 0 would be the default size again, so the smallest height tried is 1.
    if (measured.bottom - measured.top <= (bottom - top) - kFitSlack || std::abs(logFont.lfHeight) <= 1) break;
    // Moves towards 0 from either side, as the height may carry either sign.
    logFont.lfHeight += logFont.lfHeight > 0 ? -1 : 1;
  }

  const int g = (measured.bottom - measured.top) + 2 * kTextInset;
  s.height = g;
  if (s.atBottom) {
    r = RECT{left, (bottom - top) - g, right - left, bottom};
  } else {
    // In an area from 0 to 200, a text 60 high makes a frame of 70, from 65 to 135.
    r.top = top + ((bottom - top) - g) / 2;
    r.bottom = r.top + g;
  }
  dc->Rectangle(&r);
  RECT edge = r;
  dc->DrawEdge(&edge, EDGE_RAISED, BF_RIGHT | BF_BOTTOM);
  RECT textRect{r.left + kTextInset, r.top + kTextInset, r.right - kTextInset, r.bottom - kTextInset};
  DrawTextNoPrefix(DT_CENTER | DT_WORDBREAK, dc->GetSafeHdc(), text, &textRect);

  // The local font must be out of the device context before it is destroyed at the end of the
  // function.
  dc->SelectObject(oldFont);
  if (oldPen) dc->SelectObject(static_cast<HGDIOBJ>(oldPen->m_hObject));
  if (oldBrush) dc->SelectObject(static_cast<HGDIOBJ>(oldBrush->m_hObject));
  *outRect = r;
}
