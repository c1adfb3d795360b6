#pragma once
// The edits of record names.
//
// CUnicodeEdit mirrors what is typed into a partner edit (the export name) while both started
// empty when it got the focus; an arrow key, the loss of the focus or a character of code 128 or
// more ends the mirroring. CNameEdit takes only letters, digits and "_" while restricted.
// CExportNameEdit takes only characters below 128. Both clean what is pasted, beeping when they
// drop anything.

#include "platform/ui/controls/Controls.h"

class CUnicodeEdit : public CEdit {
 public:
  HWND partnerWindow = nullptr;
  int mirror = 0;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CNameEdit : public CEdit {
 public:
  int restrict = 1;

  // Whether a typed character passes.
  bool Accepts(char16_t ch) const;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CExportNameEdit : public CEdit {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

namespace kartdb_editor {
// Keeps the characters of the edit's first line (at most 260) that `keep` accepts, moves the
// caret left for each dropped one before it, and beeps when any was dropped. Runs after a paste.
void CleanPastedText(CEdit& edit, bool (*keep)(char16_t ch, const void* context), const void* context);
}  // namespace kartdb_editor
