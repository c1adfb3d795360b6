/*
 * Draws a labelled value in a toolbar and lays a real edit control over it while the user types.
 * Editing starts from a tap or key, creates the control and tells the start listeners; ending it
 * validates the text, stores it and destroys the control. A group subscribes to its boxes, so that
 * when one starts the others must finish first, and a refusal hands the input back. It also moves
 * between boxes on Tab and reports completed data. The groups hold plain pointers to boxes, which
 * must live until the group detaches.
 */
#include "app/ui/bars/EditBox.h"

#include <algorithm>
#include <string>

#include "app/ui/SharedResources.h"
#include "app/ui/controls/EditControls.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinGdi.h"

namespace {

constexpr UINT kLabelFormat = 5613;
constexpr DWORD kEditorStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ES_UPPERCASE;  // 0x50000088

bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The editor lies one pixel inside the frame on each side: a frame of 100 by 20 gives 98 by 18.
// With no room left the result is all zeros, which Draw takes as not placed yet.
RECT Shrunk(const RECT& frame) {
  if (IsEmptyRect(frame)) return RECT{};
  RECT r{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
  return IsEmptyRect(r) ? RECT{} : r;
}

CString EditorText(CWnd* editor) {
  const int length = ::GetWindowTextLength(editor->GetSafeHwnd());
  std::u16string buffer(static_cast<std::size_t>(length) + 1, u'\0');
  ::GetWindowText(editor->GetSafeHwnd(), buffer.data(), length + 1);
  return CString(buffer.c_str());
}

// A DC of the whole screen for measuring.
class ScreenDc : public CDC {
 public:
  ScreenDc() { Attach(::GetDC(nullptr)); }
  // Detach takes the handle from the base class before its destructor runs, because a DC from
  // GetDC is given back with ReleaseDC, not deleted.
  ~ScreenDc() override { ::ReleaseDC(nullptr, Detach()); }
};

bool CtrlHeld() { return (::GetKeyState(VK_CONTROL) & 0x8000) != 0; }
bool ShiftHeld() { return (::GetKeyState(VK_SHIFT) & 0x8000) != 0; }

}  // namespace

// ---- CFSEditBox ----

CFSEditBox::CFSEditBox(const CString& label, int valueWidth, int maxLength)
    : m_valueWidth(valueWidth), m_maxLength(maxLength) {
  // An empty label skips the format and leaves m_label empty, which the measuring code counts as
  // width 0.
  if (!label.IsEmpty()) m_label.Format(marvek::ui::PreloadedText(kLabelFormat), label, CString());
  m_autoFit = TRUE;
}

CFSEditBox::~CFSEditBox() {
  if (m_editor && m_editor->GetSafeHwnd()) m_editor->DestroyWindow();
  m_editor.reset();
}

// Gives the frame before any painting, so BeginEdit can place the editor. The sums must match
// those in Draw, which would otherwise move the editor. With the item from 0 to 200, a label 40
// wide and a value width of 100, the frame runs from 41 to 141; the item's right edge limits it.
RECT CFSEditBox::ComputeFrame(CDC* dc) {
  SIZE label{};
  if (!m_label.IsEmpty()) MeasureText(dc, m_label, &label);
  RECT frame{};
  frame.left = m_rect.left + label.cx + 1;
  frame.right = std::min(static_cast<int>(frame.left + m_valueWidth), static_cast<int>(m_rect.right));
  frame.top = m_rect.top + 1;
  frame.bottom = m_rect.bottom - 1;
  return frame;
}

void CFSEditBox::Draw(CDC* dc) {
  if (!m_enabled) return;
  SIZE label{};
  DrawItemText(dc, m_label, m_rect.left + 1, TRUE, -1, m_rect.top, -1, &label);
  if (m_label.IsEmpty()) label.cx = 0;
  RECT& frame = m_valueFrame;
  frame.left = m_rect.left + label.cx + 1;
  frame.right = std::min(static_cast<int>(frame.left + m_valueWidth), static_cast<int>(m_rect.right));
  frame.top = m_rect.top + 1;
  frame.bottom = m_rect.bottom - 1;
  dc->Rectangle(&frame);
  // Two pixels stay free on each side of the value, matching the start at frame.left + 2.
  const int width = frame.right - frame.left - 4;
  const int height = frame.bottom - frame.top;
  FitFont(dc, m_value, width, height);
  DrawItemText(dc, m_value, frame.left + 2, TRUE, width, frame.top, height, nullptr);

  if (!m_editor || !m_editor->GetSafeHwnd()) return;
  const RECT editRect = Shrunk(frame);
  m_editor->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font->GetSafeHandle()), TRUE);
  // The editor moves only when its place has changed, so an ordinary repaint leaves it alone. An
  // empty old rectangle means BeginEdit had no room and skipped the selection, which is made up
  // for here.
  if (IsEmptyRect(m_editRect) || !SameRect(m_editRect, editRect)) {
    const bool first = IsEmptyRect(m_editRect);
    m_editRect = editRect;
    m_editor->MoveWindow(editRect.left, editRect.top, editRect.right - editRect.left, editRect.bottom - editRect.top,
                         TRUE);
    if (first) {
      m_editor->SendMessage(EM_SETSEL, 0, -1);
      m_editor->SendMessage(EM_SCROLLCARET, 0, 0);
    }
  }
}

// Without a label a single space is measured to get the line height, and its width is not counted.
// A label of 40 and a value width of 100 give 143.
void CFSEditBox::GetSize(SIZE* size) {
  ScreenDc dc;
  SIZE label{};
  MeasureText(&dc, m_label.IsEmpty() ? CString(u" ") : m_label, &label);
  const int labelWidth = m_label.IsEmpty() ? 0 : label.cx;
  *size = SIZE{m_valueWidth + labelWidth + 3, label.cy};
}

void CFSEditBox::SetText(const CString& text) {
  if (text != m_value) {
    m_value = text;
    // The fitted font belongs to the old text, so it is dropped for Draw to fit again.
    ResetFittedFont();
  }
  Invalidate();
}

// The argument says how to start: with the present value selected, empty, or with the character
// just typed.
void CFSEditBox::BeginEdit(char16_t first) {
  if (!m_editable || !m_bar || !m_bar->GetSafeHwnd()) return;
  {
    ScreenDc dc;
    m_valueFrame = ComputeFrame(&dc);
  }
  m_editRect = Shrunk(m_valueFrame);
  if (m_editor && m_editor->GetSafeHwnd()) m_editor->DestroyWindow();
  m_editor = std::make_unique<CFSEdit>();
  if (!m_editor->Create(kEditorStyle, m_editRect, m_bar, kEditBoxEditorId)) {
    // Dropping the editor makes the box count as not being edited; the listeners are not told.
    m_editor.reset();
    m_editRect = RECT{};
    return;
  }
  m_editor->SetFocus();
  m_editor->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font->GetSafeHandle()), TRUE);
  if (m_maxLength >= 1) m_editor->SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(m_maxLength), 0);
  if (first == kBeginEditWithValue) {
    m_editor->SetWindowText(m_value);
    if (!IsEmptyRect(m_editRect)) {
      m_editor->SendMessage(EM_SETSEL, 0, -1);
      m_editor->SendMessage(EM_SCROLLCARET, 0, 0);
    }
  } else if (first != kBeginEditEmpty) {
    const char16_t text[2] = {first, 0};
    m_editor->SetWindowText(text);
    // The caret goes behind the typed character, so the next one is added instead of replacing it.
    m_editor->SendMessage(EM_SETSEL, 1, 1);
  }
  // The list is copied so that a listener may add or remove entries meanwhile. This has to be the
  // last step: a group's listener can end this very edit, after which m_editor is null.
  const std::vector<STARTEDITBOXLISTENER> listeners = m_startListeners;
  for (const STARTEDITBOXLISTENER& listener : listeners) listener.function(this, listener.context);
}

// A box not being edited counts as success. A refused text stays in the editor, fully selected and
// with the focus, and the stored value is unchanged.
BOOL CFSEditBox::EndEdit(BOOL accept) {
  if (!m_editor) return TRUE;
  if (accept) {
    CString text = EditorText(m_editor.get());
    if (!Validate(text, m_value, TRUE)) {
      if (m_editor && m_editor->GetSafeHwnd()) {
        m_editor->SetFocus();
        m_editor->SendMessage(EM_SETSEL, 0, -1);
      }
      return FALSE;
    }
    SetText(text);
  }
  if (m_editor && m_editor->GetSafeHwnd()) m_editor->DestroyWindow();
  m_editor.reset();
  m_editRect = RECT{};
  Invalidate();
  return TRUE;
}

void CFSEditBox::SelectAll() {
  if (!m_editable) return;
  if (m_editor) {
    m_editor->SendMessage(EM_SETSEL, 0, -1);
    m_editor->SendMessage(EM_SCROLLCARET, 0, 0);
  } else {
    BeginEdit(kBeginEditWithValue);
  }
}

// During editing the typed text is checked against the stored value as the previous one; otherwise
// the stored value is checked with an empty previous text.
BOOL CFSEditBox::IsValid(BOOL showMessage) {
  CString text = m_editor ? EditorText(m_editor.get()) : m_value;
  const CString previous = m_editor ? m_value : CString();
  return Validate(text, previous, showMessage);
}

BOOL CFSEditBox::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  (void)repeat;
  (void)flags;
  // Ctrl combinations are passed on before anything else, even during editing.
  if (CtrlHeld()) return FALSE;
  if (m_editor) {
    if (key == VK_TAB || key == VK_RETURN)
      EndEdit(TRUE);
    else if (key == VK_ESCAPE)
      EndEdit(FALSE);
    // While editing, each key counts as handled, also when EndEdit refused the text; callers
    // cannot read acceptance from this result.
    return TRUE;
  }
  // The key codes of the main digits and letters equal their characters, so the code can serve as
  // the first text. Number pad digits have other codes and do not start an edit here.
  if ((key >= u'0' && key <= u'9') || (key >= u'A' && key <= u'Z')) {
    BeginEdit(static_cast<char16_t>(key));
    return TRUE;
  }
  if (key == VK_BACK) {
    BeginEdit(kBeginEditEmpty);
    return TRUE;
  }
  return FALSE;
}

void CFSEditBox::OnLButtonDown(POINT* point) {
  (void)point;
  SelectAll();
}

void CFSEditBox::AddStartEditListener(StartEditBoxFunction function, void* context) {
  m_startListeners.push_back(STARTEDITBOXLISTENER{function, context});
}

void CFSEditBox::RemoveStartEditListener(StartEditBoxFunction function, void* context) {
  for (auto it = m_startListeners.begin(); it != m_startListeners.end(); ++it) {
    if (it->function == function && it->context == context) {
      m_startListeners.erase(it);
      // The erase makes the iterator invalid, so the loop ends here; one matching entry goes per
      // call.
      return;
    }
  }
}

// ---- CFSEditBoxGroup ----

CFSEditBoxGroup::CFSEditBoxGroup() = default;

CFSEditBoxGroup::~CFSEditBoxGroup() {
  DetachAll();
  m_dataListeners.clear();
}

// The order of adding is the order in which Tab walks through the boxes.
void CFSEditBoxGroup::AddEditBox(CFSEditBox* box) {
  m_boxes.push_back(box);
  box->AddStartEditListener(&CFSEditBoxGroup::OnBoxStartsEditing, this);
}

void CFSEditBoxGroup::DetachAll() {
  for (CFSEditBox* box : m_boxes) box->RemoveStartEditListener(&CFSEditBoxGroup::OnBoxStartsEditing, this);
  m_boxes.clear();
}

void CFSEditBoxGroup::AddCompletionHandler(EditBoxGroupDataFunction function, void* context) {
  m_dataListeners.push_back(EDITBOXGROUPDATALISTENER{function, context});
}

CFSEditBox* CFSEditBoxGroup::GetEditingBox() const {
  for (CFSEditBox* box : m_boxes)
    if (box->IsEditing()) return box;
  return nullptr;
}

void CFSEditBoxGroup::StartEditing(CFSEditBox* box) {
  if (!box || !box->m_enabled) return;
  CFSEditBox* editing = GetEditingBox();
  if (editing == box) return;
  // The result is not needed: if the old box refuses, it is still being edited when SelectAll
  // below starts the new one, and OnBoxStartsEditing then closes the new one and returns to the
  // old.
  if (editing) editing->EndEdit(TRUE);
  box->SelectAll();
}

void CFSEditBoxGroup::FocusFirst() {
  for (CFSEditBox* box : m_boxes) {
    if (box->m_enabled) {
      StartEditing(box);
      return;
    }
  }
}

// Disabled boxes are asked too, but their answer does not count. No messages are shown.
BOOL CFSEditBoxGroup::AreAllValid() {
  for (CFSEditBox* box : m_boxes) {
    const BOOL valid = box->IsValid(FALSE);
    if (box->m_enabled && !valid) return FALSE;
  }
  return TRUE;
}

// A refusal does not stop the loop, so the other boxes still end their edits.
BOOL CFSEditBoxGroup::EndEditAll(BOOL accept) {
  BOOL all = TRUE;
  for (CFSEditBox* box : m_boxes)
    if (box->m_enabled && !box->EndEdit(accept)) all = FALSE;
  return all;
}

void CFSEditBoxGroup::CallDataListeners() {
  const std::vector<EDITBOXGROUPDATALISTENER> listeners = m_dataListeners;
  for (const EDITBOXGROUPDATALISTENER& listener : listeners) listener.function(listener.context);
}

// Texts are compared before and after, so the data listeners run only when a value really changed,
// and not after a refusal.
void CFSEditBoxGroup::OnBoxStartsEditing(CFSEditBox* starting, void* context) {
  auto* group = static_cast<CFSEditBoxGroup*>(context);
  bool changed = false;
  for (CFSEditBox* box : group->m_boxes) {
    if (box == starting || !box->m_enabled || !box->IsEditing()) continue;
    const CString before = box->GetText();
    if (!box->EndEdit(TRUE)) {
      starting->EndEdit(FALSE);  // the box that failed keeps the input
      box->SelectAll();
      return;
    }
    if (box->GetText() != before) changed = true;
  }
  if (changed) group->CallDataListeners();
}

BOOL CFSEditBoxGroup::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  int found = -1;
  for (std::size_t i = 0; i < m_boxes.size(); ++i) {
    if (m_boxes[i]->m_enabled && m_boxes[i]->IsEditing()) {
      found = static_cast<int>(i);
      break;
    }
  }
  if (found < 0) return FALSE;
  const BOOL result = m_boxes[static_cast<std::size_t>(found)]->OnKeyDown(key, repeat, flags);
  const bool tab = key == VK_TAB && !ShiftHeld();
  const bool backTab = key == VK_TAB && ShiftHeld();
  if (!result || !(tab || backTab || key == VK_RETURN)) return result;
  // The box reports the key as handled even when it kept a refused text, so this check is what
  // holds the user there: its editor still has the bad text and makes the group invalid.
  if (!AreAllValid()) return result;
  CallDataListeners();
  // Enter ends here, with the data reported but no other box opened.
  if (!tab && !backTab) return result;
  const int count = static_cast<int>(m_boxes.size());
  for (int step = 1; step < count; ++step) {
    // In C++ the remainder of a negative number is negative, hence the added count: from box 0 of
    // three, Shift+Tab gives -1 % 3 = -1, then 2. The loop stops short of the starting box, so
    // with no other enabled box none is opened.
    const int index = ((tab ? found + step : found - step) % count + count) % count;
    CFSEditBox* next = m_boxes[static_cast<std::size_t>(index)];
    if (next->m_enabled) {
      next->SelectAll();
      break;
    }
  }
  return result;
}
