// The edits of record names: mirroring into the export name, restricted characters, pastes
// cleaned.

#include "csys/editor/sheets/NameEdits.h"

#include <string>

#include "platform/core/WideChar.h"

namespace kartdb_editor {

// Filters what reaches a name field. Typed characters are judged in WindowProc before the edit
// sees them, while a paste goes in first and CleanPastedText then rewrites the text by the same
// test. CUnicodeEdit refuses nothing itself: it passes typed characters on as WM_CHAR, so the
// partner window applies its own rule.
void CleanPastedText(CEdit& edit, bool (*keep)(char16_t ch, const void* context), const void* context) {
  constexpr int kLineLimit = 260;
  const CString whole = edit.GetWindowText();
  int lineEnd = whole.GetLength();
  for (int i = 0; i < whole.GetLength(); ++i)
    if (whole[i] == u'\r' || whole[i] == u'\n') {
      lineEnd = i;
      break;
    }
  const std::u16string line(whole.GetString(), static_cast<std::size_t>(std::min(lineEnd, kLineLimit)));
  int start = 0, caret = 0;
  edit.GetSel(start, caret);
  std::u16string kept;
  int newCaret = caret;
  // The caret follows the dropped characters: "a-b" with the caret at 3 and "-" refused becomes
  // "ab" with the caret at 2.
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (keep(line[i], context)) {
      kept.push_back(line[i]);
    } else if (static_cast<int>(i) <= caret) {
      --newCaret;
    }
  }
  // The first test finds refused characters, the second a cut line; if neither happened, text and
  // selection stay untouched.
  if (kept.size() == line.size() && static_cast<int>(line.size()) == whole.GetLength()) return;
  // Needed when later lines were cut: "ab", a line break and "cd" with the caret at 6 leave only
  // "ab", so the caret goes to 2.
  newCaret = std::clamp(newCaret, 0, static_cast<int>(kept.size()));
  edit.SetWindowText(kept.c_str());
  edit.SetSel(newCaret, newCaret);
  edit.SendMessage(EM_SCROLLCARET, 0, 0);
  if (kept.size() != line.size()) MessageBeep(MB_ICONEXCLAMATION);
}

}  // namespace kartdb_editor

namespace {

bool IsArrowKey(WPARAM key) { return key == VK_LEFT || key == VK_RIGHT; }

}  // namespace

LRESULT CUnicodeEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFOCUS:
      if (partnerWindow && ::IsWindow(partnerWindow))
        mirror = ::GetWindowTextLength(m_hWnd) == 0 && ::GetWindowTextLength(partnerWindow) == 0 ? 1 : 0;
      break;
    case WM_KILLFOCUS: mirror = 0; break;
    case WM_KEYDOWN:
      if (IsArrowKey(wParam)) mirror = 0;
      break;
    case WM_CHAR: {
      const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
      if (mirror && partnerWindow && ::IsWindow(partnerWindow)) {
        // Backspace is a character below 128 too, so it also deletes in the partner.
        if (wParam >= 128) mirror = 0;
        else ::SendMessage(partnerWindow, WM_CHAR, wParam, lParam);
      }
      return result;
    }
    default: break;
  }
  return CEdit::WindowProc(message, wParam, lParam);
}

bool CNameEdit::Accepts(char16_t ch) const {
  // Codes below 32 pass even when restricted, which keeps Backspace (8) and Ctrl+V (22) working.
  return ch < 32 || !restrict || iswalnum(ch) || ch == u'_';
}

LRESULT CNameEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR && !Accepts(static_cast<char16_t>(wParam))) {
    MessageBeep(MB_ICONEXCLAMATION);
    return 0;
  }
  const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
  // Runs after the base call, since only then is the pasted text in the edit.
  if (message == WM_PASTE && restrict)
    kartdb_editor::CleanPastedText(
        *this, [](char16_t ch, const void* self) { return static_cast<const CNameEdit*>(self)->Accepts(ch); }, this);
  return result;
}

LRESULT CExportNameEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR && wParam >= 128) {
    MessageBeep(MB_ICONEXCLAMATION);
    return 0;
  }
  const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
  // What has no single byte below 128 in the ANSI code page goes.
  if (message == WM_PASTE)
    kartdb_editor::CleanPastedText(*this, [](char16_t ch, const void*) { return ch < 128; }, nullptr);
  return result;
}
