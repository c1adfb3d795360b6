#pragma once
// Numbered menu screens: a title, an optional prompt and footer, and a column of items each with
// its number in a circle; the operator taps an item or presses its digit. CFSExpandableAutoMenuDlg
// pages through at most two pages of six items; CFSAutoMenuPopupDlg is a small menu without title
// bar; PickFromList picks one string of a list of any length, five at a time.

#include <vector>

#include "app/ui/dialogs/FSDialog.h"
#include "platform/core/Collections.h"

// The item record callers build a list of.
struct CFSCorvaneMenuItem {
  CString text;
  BYTE enabled = 1;
  HBITMAP image = nullptr;
  int value = 0;
};
void AddMenuItem(std::vector<CFSCorvaneMenuItem>& items, const CString& text, bool enabled);
void ClearMenuItems(std::vector<CFSCorvaneMenuItem>& items);

class CFSAutoMenuDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20538;

  // One item: "BLANK" makes a separator (number -1) that takes its place but draws nothing.
  struct CItem {
    CString text;
    RECT rect{};
    BYTE enabled = 1;
    int number = 0;
    HBITMAP image = nullptr;
    int height = 0;
    int width = 0;
    int value = 0;
  };

  explicit CFSAutoMenuDlg(CWnd* parent = nullptr, bool blankBackground = false);
  ~CFSAutoMenuDlg() override;

  virtual void AddItem(CString text, bool enabled, HBITMAP image = nullptr, int value = 0);
  virtual void SetItems(const std::vector<CFSCorvaneMenuItem>& items);
  // The item's number when it exists and is enabled (after a 75 ms flash); -1 otherwise.
  virtual int SelectByNumber(int number);
  virtual void Layout();
  virtual void Draw(CDC* dc);

  void SetTitleText(const CString& title) { m_title = title; }
  void SetPrompt(const CString& prompt);
  void SetFooter(const CString& footer) { m_footer = footer; }
  void SetButtonStyle(bool framed) { m_framed = framed ? 1 : 0; }
  // Replaces the text of the n-th item (from 1), enables it and drops its image.
  void SetItemText(int n, const CString& text);
  // The selection, reset to -1.
  int TakeSelection();
  int GetSelection() const { return m_selection; }
  int GetChosenValue() const { return m_chosenValue; }
  const std::vector<CItem>& Items() const { return m_items; }
  // Numbers of later items start from `number` (PickFromList starts at 0).
  void SetNextNumber(int number) { m_nextNumber = number; }
  // Enter chooses the item of this number, drawn highlighted; 0 (the default): Enter chooses none.
  void SetEnterItem(int number) { m_enterItem = number; }

  BOOL OnInitDialog() override;
  bool OnKey(unsigned key, unsigned repeat, unsigned flags) override;

  CString m_title, m_prompt, m_footer;
  int m_height = 240, m_width = 320;
  BYTE m_wordWrap = 1;
  RECT m_promptRect{}, m_footerRect{}, m_itemArea{};
  int m_totalHeight = 0, m_widestWidth = 0, m_gap = 0;
  BYTE m_framed = 1, m_numbered = 1;
  int m_enterItem = 0;
  CFont* m_menuFont;
  int m_marginX = 5, m_marginY = 2, m_minItemHeight = 24;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  // The content rectangle less the margins.
  RECT MenuArea() const;
  void DrawItem(CDC* dc, const CItem& item, bool highlighted);
  // Chooses the item under a tap; true when one was chosen.
  bool TapAt(POINT point);
  void Choose(int selection);

  std::vector<CItem> m_items;
  int m_selection = -1;
  int m_chosenValue = 0;
  int m_nextNumber = 1;
};

// Loads a text and adds it as an item.
void AddItemById(CFSAutoMenuDlg* dialog, int textId, bool enabled, HBITMAP image = nullptr, int value = 0);
// Load a text and make it the menu's title or prompt.
void SetTitleById(CFSAutoMenuDlg* dialog, int textId);
void SetPromptById(int textId, CFSAutoMenuDlg* dialog);

// Picks one string of `list`, five at a time, on numbered menus titled by text `titleId`; the
// index of the string chosen, or -1.
int PickFromList(int titleId, const CStringArray& list);

// A menu of at most two pages of six items; the OK key turns the page.
class CFSExpandableAutoMenuDlg : public CFSAutoMenuDlg {
 public:
  CFSExpandableAutoMenuDlg();
  void AddItem(CString text, bool enabled, HBITMAP image = nullptr, int value = 0) override;
  void SetItems(const std::vector<CFSCorvaneMenuItem>& items) override;
  // The number over the whole menu (1 to 12).
  int SelectByNumber(int number) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  int GetCurrentPage() const { return m_currentPage; }
  int GetPageCount() const { return (m_itemCount - 1) / m_itemsPerPage + 1; }

 private:
  void UpdateTitle();

  int m_currentPage = 0;
  int m_itemCount = 0;
  std::vector<CItem> m_pages[2];
  int m_itemsPerPage = 6;
};

// A small menu: no title bar, plain items.
class CFSAutoMenuPopupDlg : public CFSAutoMenuDlg {
 public:
  CFSAutoMenuPopupDlg();

 protected:
  // Sizes the window to its content plus `extraWidth` and `extraHeight`, at (0, 0), then centres
  // it on its parent (the screen without one); the key bar window is hidden.
  void FitToContent(int extraWidth, int extraHeight);
};

// A warning that closes on Enter, Esc or a tap: its prompt centred in a window sized to it.
class CFSWarningPopupDlg : public CFSAutoMenuPopupDlg {
 public:
  CFSWarningPopupDlg();
  void Layout() override;
  void Draw(CDC* dc) override;
  BOOL OnInitDialog() override;
  bool OnKey(unsigned key, unsigned repeat, unsigned flags) override;

  CString m_callerText;  // kept for the caller; not drawn

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The number-key help of the map modes: the items, then the Esc key and text 12005 below them.
class CFSNumKeyHelpPopup : public CFSAutoMenuPopupDlg {
 public:
  explicit CFSNumKeyHelpPopup(bool withFirstItem);
  BOOL OnInitDialog() override;
  void Draw(CDC* dc) override;
  int CancelLine() const { return m_cancelLine; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  int m_cancelLine = 0;
};
