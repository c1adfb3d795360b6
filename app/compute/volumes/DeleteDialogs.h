#pragma once
// The delete-data menu's map dialogs, with the rules of the volume screen's deletion modes: points
// marked by taps (a second tap unmarks) and deleted on OK after a question (a line's vertex after
// one more, and then for good), a line tapped and deleted on OK with or without its points (a point
// another line uses or a listed point stays); undo while the dialog is open.
//
// User-interface thread only.

#include <memory>

#include "app/compute/volumes/DeleteModes.h"
#include "app/modes/map/MapDlg.h"
#include "app/ui/bars/TitleBars.h"
#include "app/ui/bars/Toolbar.h"

class CFSDeletePointsComponent;
class CPolyRecord;

namespace marvek::compute {

// The screen of both: the caption across the title bar, the prompt line, the undo button on the
// key bar (off until something can be undone), the OK key shown only with something to delete.
class CFSDeleteObjDlg : public CFSMapDlg {
 public:
  static constexpr UINT kCmdUndo = 17185;

  explicit CFSDeleteObjDlg(UINT captionText);
  ~CFSDeleteObjDlg() override;
  BOOL OnInitDialog() override;
  const CString& PromptText() const { return m_prompt.GetText(); }
  bool IsUndoEnabled() const { return m_undoButton.m_enabled != FALSE; }
  bool IsOkKeyShown();

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  virtual void Undo() = 0;
  void SetPromptText(const CString& text);
  void ShowOkKey(bool show);
  void EnableUndo(bool enable);

  CFSMapTitleBar m_titleBar;
  CFSToolbar m_promptBar;
  CFSTextItem m_prompt;
  CFSBitmapButton m_undoButton;
};

class CFSDeletePointDlg : public CFSDeleteObjDlg {
 public:
  static constexpr UINT kCmdClear = 1188;

  CFSDeletePointDlg();
  ~CFSDeletePointDlg() override;
  BOOL OnInitDialog() override;
  bool OnMapTap(UINT flags, const CLocation& world) override;
  void ClearPlanMapObjects() override;
  const std::vector<CPointRecord*>& Marked() const;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void Undo() override;

 private:
  void ShowSelection();

  std::unique_ptr<CFSDeletePointsComponent> m_component;
  CFSBitmapButton m_clearButton;
};

class CFSDeleteLineDlg : public CFSDeleteObjDlg {
 public:
  CFSDeleteLineDlg();
  BOOL OnInitDialog() override;
  bool OnMapTap(UINT flags, const CLocation& world) override;
  void ClearPlanMapObjects() override;
  CPolyRecord* CurrentLine() const { return m_current; }

 protected:
  void OnOK() override;
  void Undo() override;

 private:
  void ShowLine();

  CPolyRecord* m_current = nullptr;
  CLineDeletion m_deleted;
};

}  // namespace marvek::compute
