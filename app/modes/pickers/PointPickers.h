#pragma once
// The map dialogs that pick one point record or one line record of the site data:
// - CFSSelectPointDlg: a tap on the plan (the map's hit test among the tap kinds), a name typed
//   into the title bar's box (letter case aside) or the point list. The map's target follows the
//   chosen point while the dialog runs; OK needs a point. The base of the control-point and
//   other point pickers, which change it through its virtual operations.
// - CFSSelectCtrlPtDlg: the control-point picker, with an action button of its own.
// - CFSSelectPolyRecDlg: one line of a list the caller hands in, by tap, typed name or list.
// The dialogs borrow the records; they never create, change or free them. What they ask of the
// document and the map goes through the pick source (PickSource.h).

#include <cstdint>

#include "app/modes/map/MapDlg.h"
#include "app/modes/pickers/PickerEditBoxes.h"
#include "app/ui/bars/TitleBars.h"
#include "app/ui/bars/Toolbar.h"

class CPointRecord;
class CPolyRecord;

namespace marvek::modes {
class CPickSource;
}

class CFSSelectPointBar : public CFSTitleBar {
 public:
  static constexpr UINT kCmdCommandButton = 14081;
  static constexpr UINT kCmdList = 12931;

  explicit CFSSelectPointBar(std::int32_t kindMask, marvek::modes::CPickSource* source = nullptr);
  ~CFSSelectPointBar() override;

  void SetTitleText(CString text) override;
  // Keys go to the name box; Enter or Tab that it took applies the typed name.
  BOOL HandleKeyDown(UINT key, UINT repeat, UINT flags) override;
  // The point of the typed name (or none) goes to the dialog; a point found is centred on the
  // plan. Always true.
  bool ApplyTypedName();
  // The command button in place of the title text, or the title text back.
  void ShowCommandButton(bool show);
  bool IsCommandButtonShown() const { return m_commandShown; }

  CFSTextItem m_titleItem;
  CFSTextButtonItem m_commandButton;
  CFSPointEditBox m_editBox;
  CFSBitmapButton m_listButton;
  std::int32_t m_kindMask;

 private:
  marvek::modes::CPickSource* m_source;
  bool m_commandShown = false;
};

class CFSSelectLineBar : public CFSTitleBar {
 public:
  explicit CFSSelectLineBar(const CFSLineEditBox::LineArray* lines);
  ~CFSSelectLineBar() override;

  void SetTitleText(CString text) override;
  BOOL HandleKeyDown(UINT key, UINT repeat, UINT flags) override;
  // The first line of the typed name goes to the dialog; false for an empty box or no such line.
  bool ApplyTypedName();

  CFSTextItem m_titleItem;
  CFSLineEditBox m_editBox;
  CFSBitmapButton m_listButton;
  const CFSLineEditBox::LineArray* m_lines;
};

class CFSSelectPointDlg : public CFSMapDlg {
 public:
  // Taps and the list offer the points of `kindMask` (-1: every kind).
  explicit CFSSelectPointDlg(std::int32_t kindMask, CWnd* parent = nullptr,
                             marvek::modes::CPickSource* source = nullptr);
  ~CFSSelectPointDlg() override;

  // The chosen point, or none (ignored while the map is being panned).
  virtual void SelectPoint(CPointRecord* point);
  CPointRecord* GetSelectedPoint() const { return m_selectedPoint; }
  // A point shown as chosen when the dialog opens.
  void SetSelectedPoint(CPointRecord* point) { m_selectedPoint = point; }
  CFSSelectPointBar& GetSelectBar() { return m_selectBar; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  bool LoadData(bool forward) override;
  void OnPositionChanged(const void* record, const CLocation& position, bool changed) override;
  void ClearPlanMapObjects() override;
  bool OnMapTap(UINT flags, const CLocation& world) override;

  std::int32_t m_tapKindMask;
  std::int32_t m_listKindMask;
  bool m_listMaskUnfiltered = false;
  bool m_promptOnly = false;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;
  marvek::modes::CPickSource& Source() const;
  bool IsPanning() const;
  // The known-point pickers' part: the choice given up (the box emptied, the map's target cleared,
  // the views redrawn), and the chosen point marked in `colour` as the map's target with the OK
  // key labelled `okText` (without one the OK key hidden and labelled `noOkText`).
  void ClearChoice();
  void MarkChoice(COLORREF colour, unsigned okText, unsigned noOkText);

  CFSSelectPointBar m_selectBar;
  CPointRecord* m_selectedPoint = nullptr;

 private:
  void OnListButton();
  marvek::modes::CPickSource* m_source;
};

// The control-point picker: control points of every kind, all of them listed whatever the map
// shows; its action button (text 5094) calls OnActionKey, which the pickers built on it give.
class CFSSelectCtrlPtDlg : public CFSSelectPointDlg {
 public:
  static constexpr UINT kCmdAction = 17186;
  static constexpr std::int32_t kControlPointKinds = 0x181;

  explicit CFSSelectCtrlPtDlg(CWnd* parent = nullptr, marvek::modes::CPickSource* source = nullptr);
  ~CFSSelectCtrlPtDlg() override;
  virtual void OnActionKey() = 0;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  CFSTextButtonItem m_actionButton;
  CFSBlankItem m_actionGap;
};

class CFSSelectPolyRecDlg : public CFSMapDlg {
 public:
  using LineArray = CFSLineEditBox::LineArray;

  explicit CFSSelectPolyRecDlg(const LineArray* lines, CWnd* parent = nullptr,
                               marvek::modes::CPickSource* source = nullptr);
  ~CFSSelectPolyRecDlg() override;

  // The chosen line, or none (ignored while the map is being panned).
  void SelectLine(CPolyRecord* line);
  CPolyRecord* GetSelectedLine() const { return m_selectedLine; }
  CFSSelectLineBar& GetSelectBar() { return m_selectBar; }

  BOOL OnInitDialog() override;
  void ClearPlanMapObjects() override;
  bool OnMapTap(UINT flags, const CLocation& world) override;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void OnListButton();
  bool IsPanning() const;

  const LineArray* m_lines;
  CPolyRecord* m_selectedLine = nullptr;
  CFSSelectLineBar m_selectBar;
  marvek::modes::CPickSource* m_source;
};
