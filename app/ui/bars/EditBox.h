#pragma once
// An edit box in a bar: a toolbar item that shows a label and a framed value and, while the value
// is edited, lays an edit window (CFSEdit) exactly over the frame. Typed boxes supply Validate,
// which reads the typed text, may rewrite it into its display form and says whether it is taken.
// A CFSEditBoxGroup ties the boxes of one bar or dialog together: one box edits at a time, Tab and
// Shift+Tab move between enabled boxes, and data listeners hear when the input is complete.

#include <memory>
#include <vector>

#include "app/ui/bars/Toolbar.h"

class CFSEdit;
class CFSEditBox;

using StartEditBoxFunction = void (*)(CFSEditBox* box, void* context);
struct STARTEDITBOXLISTENER {
  StartEditBoxFunction function;
  void* context;
};

using EditBoxGroupDataFunction = void (*)(void* context);
struct EDITBOXGROUPDATALISTENER {
  EditBoxGroupDataFunction function;
  void* context;
};

// Arguments of BeginEdit besides a first character.
constexpr char16_t kBeginEditEmpty = 0xFFFF;
constexpr char16_t kBeginEditWithValue = 0xFFFE;
constexpr UINT kEditBoxEditorId = 12822;

class CFSEditBox : public CFSToolbarItem {
 public:
  // A non-empty label is shown as "<label>: " (preloaded text 5613). `maxLength` of 1 or more
  // limits the editor's text; -1: no limit.
  CFSEditBox(const CString& label, int valueWidth, int maxLength = -1);
  ~CFSEditBox() override;

  void Draw(CDC* dc) override;
  void GetSize(SIZE* size) override;
  void OnLButtonDown(POINT* point) override;
  BOOL OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  // Checks `text` (typed, or the value) without changing the box; the typed box may rewrite it.
  virtual BOOL IsValid(BOOL showMessage);
  virtual BOOL Validate(CString& text, LPCWSTR previousValue, BOOL showMessage) = 0;

  CString GetText() const { return m_value; }
  void SetText(const CString& text);
  // Opens the editor with `first`, kBeginEditEmpty or kBeginEditWithValue.
  void BeginEdit(char16_t first);
  // Closes the editor; with accept the typed text must pass Validate, else the editor stays open
  // with its text selected and the result is FALSE.
  BOOL EndEdit(BOOL accept);
  void SelectAll();
  bool IsEditing() const { return m_editor != nullptr; }
  CFSEdit* Editor() const { return m_editor.get(); }
  const CString& GetLabel() const { return m_label; }
  const RECT& ValueFrame() const { return m_valueFrame; }

  void AddStartEditListener(StartEditBoxFunction function, void* context);
  // Removes the first record of that function and context.
  void RemoveStartEditListener(StartEditBoxFunction function, void* context);

  CString m_label;
  CString m_value;
  int m_valueWidth;
  RECT m_valueFrame{};
  RECT m_editRect{};
  std::vector<STARTEDITBOXLISTENER> m_startListeners;
  int m_maxLength;
  BYTE m_enabled = 1;
  BYTE m_editable = 1;

 private:
  RECT ComputeFrame(CDC* dc);
  std::unique_ptr<CFSEdit> m_editor;
};

class CFSEditBoxGroup {
 public:
  CFSEditBoxGroup();
  ~CFSEditBoxGroup();
  CFSEditBoxGroup(const CFSEditBoxGroup&) = delete;
  CFSEditBoxGroup& operator=(const CFSEditBoxGroup&) = delete;

  void AddEditBox(CFSEditBox* box);
  void DetachAll();
  void AddCompletionHandler(EditBoxGroupDataFunction function, void* context);
  CFSEditBox* GetEditingBox() const;
  void StartEditing(CFSEditBox* box);
  void FocusFirst();
  BOOL AreAllValid();
  BOOL EndEditAll(BOOL accept);
  // The key of the box being edited; Tab, Shift+Tab and Enter then complete the input.
  BOOL OnKeyDown(UINT key, UINT repeat, UINT flags);
  const std::vector<CFSEditBox*>& Boxes() const { return m_boxes; }

 private:
  static void OnBoxStartsEditing(CFSEditBox* box, void* context);
  void CallDataListeners();

  std::vector<CFSEditBox*> m_boxes;
  std::vector<EDITBOXGROUPDATALISTENER> m_dataListeners;
};
