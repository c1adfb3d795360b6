#pragma once
// The volume edit-data screen's point deletion (mode 4128): points of the job marked by taps or
// from the list (a second tap unmarks), deleted on OK after a question (a line's vertex after one
// more, and then for good), the last deletion undone while the screen is open.
//
// User-interface thread only.

#include <memory>

#include "app/compute/volumes/VolumeModes.h"
#include "app/modes/pickers/SelectionComponents.h"

namespace marvek::compute {

class CFSDeletePointsMode : public CFSVolumeEditDataBaseMode {
 public:
  static constexpr int kModeId = 4128;
  static constexpr unsigned kCommandUndo = 17185, kCommandList = 20493;

  CFSDeletePointsMode();
  ~CFSDeletePointsMode() override;
  bool Create() override;
  bool Enter(CFSBaseMode* previous) override;
  bool Resume() override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  void ClearEditMapObjects() override;
  bool OnMapTap(const CLocation& world) override;
  // Deletes the marked points after the question (5314 for one, 5315 for more).
  void OnOk() override;
  void Undo();

  CFSDeletePointsComponent& Component() { return *m_component; }
  const CString& TitleText() const { return m_title; }

 private:
  // The marked points in blue, the current one in red, the prompt, the title and the keys.
  void ShowSelection();

  std::unique_ptr<CFSDeletePointsComponent> m_component;
  CFSModeBitmapButton* m_undoButton = nullptr;
  CFSModeBitmapButton* m_clearButton = nullptr;
  ModeItems m_buttons;
  CString m_title;
};

}  // namespace marvek::compute
