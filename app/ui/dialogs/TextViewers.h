#pragma once
// Small screens of the toolkit: the help text viewer, the paged text viewer that fills itself on
// a worker thread (work-order instructions and the work report), the one-line entry prompt, the
// list picker, the owner-drawn pop-up menu, and the data exchange of plain texts.

#include <atomic>
#include <memory>

#include "app/ui/controls/ScrollingStatic.h"
#include "app/ui/dialogs/FSDialog.h"
#include "platform/core/Collections.h"
#include "platform/ui/controls/Menus.h"

inline namespace marvek_platform {
class CDataExchange;
}
namespace marvek {
class Thread;
}

// The whole window text of control `id`, any length; set as window text when loading.
void DDX_StringText(CDataExchange* dx, int id, CString& text);
// The same, trimmed at both ends when read.
void DDX_TrimmedText(CDataExchange* dx, int id, CString& text);

namespace marvek::ui {
// The main frame's deferred-key flag: an instrument key arrived while a pop-up menu was open, so
// event 8 waits until the menu closes. The main frame sets and clears it.
void SetDeferredKeyFlag(bool set);
bool DeferredKeyFlag();
}  // namespace marvek::ui

// A help or notice text with OK and Cancel.
class CFSHelpTextDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20555;
  CFSHelpTextDlg();
  BOOL OnInitDialog() override;

  BYTE m_fit = 0;  // the text fills the content area less the margin
  int m_margin = 0;
  CString m_text;
  CScrollingStatic m_textControl;
};

class CItemTextBox;

// A formatted report: groups of label and value lines in a report box.
class CFSReportTextDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20767;
  static constexpr UINT kBoxId = 1002;
  CFSReportTextDlg();
  ~CFSReportTextDlg() override;
  BOOL OnInitDialog() override;
  CItemTextBox& Box() { return *m_box; }
  void RefreshReport();
  void ResetReportScroll();

 protected:
  void OnDestroy() override;

 private:
  std::unique_ptr<CItemTextBox> m_box;
};

// A viewer of pages of text filled by FillText on a worker thread; the page buttons step through
// the pages. Pages close only when asked (ClosePageIfFull: over 99 lines).
class CFSViewTextDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20583;
  static constexpr UINT kMsgFilled = 0x401;

  explicit CFSViewTextDlg(CWnd* parent = nullptr);
  ~CFSViewTextDlg() override;

  // Runs on the worker thread: adds the lines.
  virtual bool FillText() = 0;
  // Appends the line and CR LF to the page being filled and counts it (an empty line too); a
  // page has no limit of its own.
  void AppendLine(const CString& line);
  void AddLine(const CString& line) { AppendLine(line); }
  int LineCount() const { return m_lineCount; }
  const CString& PageBeingFilled() const { return m_filling; }
  void ClosePageIfFull();
  void ClosePage();
  void ShowPage(int index);

  // The pages, complete once the worker's end has been handled on this thread (IsFilled).
  const CStringArray& Pages() const { return m_pages; }
  bool IsFilled() const { return m_filled; }
  int CurrentPage() const { return m_currentPage; }

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  CScrollingStatic m_textControl;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;

  CStringArray m_pages;
  int m_currentPage = 0;
  int m_lineCount = 0;
  CString m_filling;

 private:
  std::unique_ptr<marvek::Thread> m_worker;
  bool m_filled = false;
};

// The current work order's instructions (the document's notes text).
class CFSViewWOInstructionsDlg : public CFSViewTextDlg {
 public:
  explicit CFSViewWOInstructionsDlg(CWnd* parent = nullptr);
  bool FillText() override;

 protected:
  void AddInstructions();
};

// The instructions, then the work report of the current work order, paged at group headings.
class CFSViewLogDlg : public CFSViewWOInstructionsDlg {
 public:
  explicit CFSViewLogDlg(CWnd* parent = nullptr);
  bool FillText() override;
  // Adds the report file's lines (text 5704 when it cannot be opened).
  void AddReport(const CString& path);
};

// The log viewer over `parent`, modally.
void ShowLogDlg(CWnd* parent = nullptr);

// A prompt and one line of entry.
class CFSEnterItemDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20661;
  explicit CFSEnterItemDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;

  CString m_prompt;
  CString m_item;

 protected:
  // A layout of its own with the prompt in 1007.
  CFSEnterItemDlg(UINT templateId, CWnd* parent);
};

// Picks one entry of a list box; text 5638 while none is chosen.
class CFSListSelectionDlg : public CFSDialog {
 public:
  explicit CFSListSelectionDlg(UINT templateId);
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  CStringArray m_entries;
  CString m_selectedText;
  int m_selectedIndex = -1;
  CString m_prompt;
  CBaseListBox m_list;
};

// The owner-drawn pop-up menu of the map screens; it keeps its owner's menu-open flag.
class CFSMenu : public CMenu {
 public:
  explicit CFSMenu(CFSDialog* owner);
  virtual ~CFSMenu();

  void CreatePopup();
  void AppendItem(bool enabled, int commandId, const CString& text);
  void AppendItemById(int commandId, int textId);
  // Fires total-station event 8 first when an instrument key waits (the deferred-key flag) and a
  // total station is connected; then destroys the menu.
  virtual void DestroyMenu();
  virtual void MeasureItem(MEASUREITEMSTRUCT* item);
  virtual void DrawItem(DRAWITEMSTRUCT* item);
  const CStringArray& Texts() const { return m_texts; }

 private:
  CFSDialog* m_owner;
  CStringArray m_texts;
};
