#pragma once
// The editor's frame window: the title with the database's name and state, the menu bar (File,
// Edit, View, Item, Help) with its accelerators, and the editor's window over the database
// (tabs, lists, buttons and status bar) as its client. Menu commands go to the editor's window;
// the frame keeps the Item menu, help, and its placement and column widths in the profile.

#include <memory>

#include "csys/editor/program/EditorWindow.h"
#include "platform/core/settings/Profile.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/controls/ToolBar.h"
#include "platform/ui/framework/DocTemplate.h"
#include "platform/ui/framework/RecentFileList.h"

class CKARTDBDoc2;

namespace kartdb_editor {

// Commands of the frame and of its menus.
inline constexpr UINT kCommandAddEllipsoid = 32829;
inline constexpr UINT kCommandAddGeoidModel = 32835;
inline constexpr UINT kCommandAddZoneGroup = 32836;
inline constexpr UINT kCommandAddSite = 32856;
inline constexpr UINT kCommandExit = 57665;
inline constexpr UINT kCommandHelpTopics = 57667;
inline constexpr UINT kCommandContextHelp = 57669;
inline constexpr UINT kCommandHelp = 57670;
inline constexpr UINT kCommandRefresh = 32777;
inline constexpr UINT kCommandNextPane = 57680;
inline constexpr UINT kCommandPreviousPane = 57681;
inline constexpr UINT kCommandStatusBar = 59393;
inline constexpr UINT kCommandToolBar = 59392;
inline constexpr UINT kToolBar = 128;
inline constexpr UINT kTextToolBarItem = 59500;  // "&Toolbar" of the View menu
inline constexpr UINT kTextReadOnly = 224;
inline constexpr UINT kDocTemplate = 128;      // the document template's string
inline constexpr UINT kTextRecentFile = 64453;  // the File menu's place holder without recent files
inline constexpr UINT kTextAllFiles = 64454;
inline constexpr UINT kHelpContext = 1;  // a help request for a context id
inline constexpr UINT kHelpFinder = 11;  // the help's topics

// The help file: "KARTDB.CHM" where the registry's list of help files (the local machine's
// "SOFTWARE\Microsoft\Windows\HTML Help") names its folder, else beside the program, else the
// plain "KARTDB.HLP".
struct HelpFile {
  CString path;
  bool html = false;
};
HelpFile FindHelpFile();

}  // namespace kartdb_editor

class CMainFrame : public CWnd {
 public:
  // The profile's section of the frame's values ("Window Pos", "Column Widths").
  static constexpr const char16_t* kSettings = u"Settings";

  explicit CMainFrame(CKARTDBDoc2& document);
  ~CMainFrame() override;

  // The window over the whole screen with menu bar 128 and the editor's window, shown.
  BOOL CreateFrame();

  // The title: the database's name and the program's, " * " while modified and text 224 while
  // read-only; set only when it differs.
  void OnUpdateFrameTitle(BOOL addToTitle = TRUE);
  // Puts the first pop-up of menu `menuId` at position 3 of the bar under its text; 0 greys it.
  void SetItemMenu(UINT menuId);
  // Opens help: the topics (HELP_FINDER) or the topic of a context id.
  void WinHelp(DWORD_PTR data, UINT command);
  // The first show: the settings' dialog font on every window inside the frame, then the
  // placement kept in "Window Pos" (eleven numbers) when it is well formed; tab 0.
  void RestoreLayout();

  CEditorWindow& Editor();
  HMENU MenuBar() const { return ::GetMenu(m_hWnd); }
  HACCEL Accelerators() const { return m_accelerators; }
  // Toolbar 128 (a CToolBarEx when flat toolbars are on), at the top while shown.
  CToolBar& ToolBar() { return *m_toolBar; }
  // The state of the command's menu item or toolbar button: FALSE for a command the frame does
  // not handle (its button is then greyed).
  BOOL OnUpdateCommand(CCmdUI* state) override;
  const CAppProfile& Profile() const { return m_profile; }
  // The database's file replaced by New, Open, a recent or a dropped file, and saved.
  CSingleDocTemplate& DocTemplate() { return *m_template; }
  CRecentFileList& RecentFiles() { return m_recentFiles; }

 protected:
  int OnCreate(CREATESTRUCT* cs) override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnSetFocus(CWnd* oldWnd) override;
  void OnDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;

 private:
  class Pane;
  class TemplateDocument;
  // OnCommand's work: true when the command was the frame's (or its window's, or a list's).
  BOOL RunCommand(WPARAM wParam, LPARAM lParam);
  // The font the settings name (none: nothing changes) on every window inside the frame.
  void ApplySettingsFont();
  // Opens the first file dropped on the window (not while another program's edit runs).
  void OnDropFiles(HDROP drop);
  // Sets the items of the pop-up `menu` from what the editor's window allows now.
  void UpdateMenu(HMENU menu);
  // Whether command `id` is enabled and checked now; false when the frame has no handler for it.
  bool CommandState(UINT id, bool& enabled, bool& checked);
  bool ToolBarShown() const;
  // The toolbar along the top while shown, the editor's window below it.
  void Layout(int width, int height);
  // The command's prompt (its text up to "\n"; the idle text for AFX_IDS_IDLEMESSAGE) in the
  // status bar, while the pointer rests on its toolbar button.
  void ShowPrompt(UINT id);
  // Shows tab `tab`, then adds a new record on its left list.
  void AddOnTab(int tab);
  // The Edit menu's datum transformation (32831-32834) and coordinate system of a projection
  // (the list's command): the group chosen in a dialog first, then the record added there.
  void AddDatumTransformation(UINT command);
  void AddCoordinateSystem(UINT listCommand);
  // Selects the group named on the left and shows its members on the right.
  void ChooseGroup(const CString& name, int hint);

  CKARTDBDoc2& m_document;
  std::unique_ptr<Pane> m_pane;
  std::unique_ptr<CToolBar> m_toolBar;
  HACCEL m_accelerators = nullptr;
  UINT m_itemMenu = 0;  // the list menu whose first pop-up the Item menu is
  CAppProfile m_profile;
  CRecentFileList m_recentFiles{m_profile};
  std::unique_ptr<TemplateDocument> m_templateDocument;
  std::unique_ptr<CSingleDocTemplate> m_template;
  std::unique_ptr<CFont> m_displayFont;
};
