#pragma once
// The modes that pick the object another mode works on: a point (4103), a line (4106, or 4107
// where a line is required) and a road (4104, or 4109 for an offset). A working mode pushes one;
// it ends by posting the pop request with 1 (OK) or 2 (Cancel), and the mode below reads the
// pick when it is entered again. Points and roads are picked by the selection components of the
// pickers; lines here.
//
// User-interface thread only.

#include <memory>

#include "app/modes/framework/MapMode.h"
#include "app/modes/pickers/RoadSelectionComponent.h"
#include "app/modes/pickers/SelectionComponents.h"
#include "app/ui/bars/EditBox.h"

class CFSModeToolBarForSelectRoad;
class CPolyAlignment;

namespace marvek::fieldwork {
// The select modes' key bar: Cancel (text 12005) posts 2, OK (text 5035) posts 1.
void SetSelectKeyBar(CFSBaseMode& mode);
// Registers the select and navigate modes with the mode factory; Remove takes them off again.
void RegisterSelectAndNavigateModes();
void RemoveSelectAndNavigateModes();
}  // namespace marvek::fieldwork

class CFSSelectPointMode : public CFSMapMode {
 public:
  static constexpr int kModeId = 4103;

  CFSSelectPointMode();
  ~CFSSelectPointMode() override;

  bool Create() override;
  // 1 OK, 2 Cancel (the pick cleared), a tap picks, 20493 the point list, 20494 keyed-in
  // coordinates.
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  // A green mark at a plan pick.
  void OnPublishPlanObjects() override;

  CFSSelectPointComponent& Component() { return m_component; }
  const CPointLocation& GetPick() const { return m_component.GetPick(); }

 private:
  // The pick's name (or coordinates) on the toolbar and the OK key, or neither.
  void Refresh();

  CFSSelectPointComponent m_component;
};

class CFSSelectLineMode : public CFSMapMode {
 public:
  static constexpr int kModeId = 4106;
  static constexpr int kTapPixels = 24;

  CFSSelectLineMode();
  ~CFSSelectLineMode() override;

  bool Create() override;
  bool Exit() override;
  // From the measure mode the working alignment becomes the current line.
  bool Enter(CFSBaseMode* previous) override;
  bool Resume() override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;

  // The line at a tapped world position; an empty tap releases the current line, a cancelled
  // list keeps it.
  virtual void SelectLineAt(const CLocation& world);
  // The job line of the typed name, else the design polyline, else the arc; false (no change)
  // when none carries it.
  virtual bool SelectLineByName(const CString& name);
  // A key for the line-name box; false when the box does not take it.
  virtual bool OnKey(unsigned key);

  CPolyAlignment* GetCurrentLine() const { return m_line.Get(); }
  ZtRefPtr<CPolyAlignment> TakeCurrentLine() const;
  bool IsOwnCopy() const { return m_ownCopy; }
  bool OkWithoutLine() const { return m_okWithoutLine; }
  CFSEditBox* LineNameBox() const;

 protected:
  bool m_okWithoutLine = true;

 private:
  // The line becomes the current one, made by this mode: drawn, OK shown, its name in the box.
  void TakeLine(ZtRefPtr<CPolyAlignment> line);
  void DrawLine();
  void ShowOkKey(bool show);
  void Reverse();
  void DefineLine();
  void ChooseFromList();
  static void OnNameComplete(void* context);

  ZtRefPtr<CPolyAlignment> m_line;
  bool m_ownCopy = false;
  CFSEditBoxGroup m_editGroup;
};

class CFSSelectNonNullLineMode : public CFSSelectLineMode {
 public:
  static constexpr int kModeId = 4107;
  CFSSelectNonNullLineMode() { m_okWithoutLine = false; }
  int GetModeId() override { return kModeId; }
};

class CFSSelectRoadMode : public CFSMapMode {
 public:
  static constexpr int kModeId = 4104;
  static constexpr int kMeasureMode = 4097;

  CFSSelectRoadMode();
  ~CFSSelectRoadMode() override;

  bool Create() override;
  bool Exit() override;
  // Loads the roads of the road design; without one the measure mode takes over.
  bool Enter(CFSBaseMode* previous) override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return kModeId; }
  // None: the road bar is built with the mode and shown as a top bar.
  CFSModeToolBar* CreateToolbar() override { return nullptr; }
  void OnPublishPlanObjects() override;

  CFSSelectRoadComponent& Component() { return m_component; }
  int GetSelectedRoad() const { return m_component.GetSelectedRoad(); }
  CFSModeToolBarForSelectRoad* RoadBar() const { return m_roadBar.get(); }

 private:
  void Refresh();

  CFSSelectRoadComponent m_component;
  std::unique_ptr<CFSModeToolBarForSelectRoad> m_roadBar;
};

class CFSSelectRoadForOffsetMode : public CFSSelectRoadMode {
 public:
  static constexpr int kModeId = 4109;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
};
