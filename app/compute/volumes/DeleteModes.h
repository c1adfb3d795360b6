#pragma once
// The volume edit-data screen's point deletion (mode 4128): points of the job marked by taps or
// from the list (a second tap unmarks), deleted on OK after a question (a line's vertex after one
// more, and then for good), the last deletion undone while the screen is open. Its line deletion
// (mode 4130): a line tapped or chosen from the list, deleted on OK with or without its points (a
// point another line uses or a listed point stays), undone line by line while the mode lives.
//
// User-interface thread only.

#include <memory>
#include <vector>

#include "app/compute/volumes/VolumeModes.h"
#include "app/modes/pickers/SelectionComponents.h"

namespace marvek::compute {

// The reference points' deletion: marked reference points taken out of the reference list (and
// its file), undone by adding them to the list again.
class CFSDeleteReferencePointsComponent : public CFSDeletePointsComponent {
 public:
  explicit CFSDeleteReferencePointsComponent(marvek::modes::CPickSource* source = nullptr);
  bool Finish() override;
  void UndoLast() override;
};

class CFSDeletePointsMode : public CFSVolumeEditDataBaseMode {
 public:
  // Both variants answer the job points' mode id; the reference points' variant is registered
  // under its own.
  static constexpr int kModeId = 4128, kReferenceModeId = 4129;
  static constexpr unsigned kCommandUndo = 17185, kCommandList = 20493;

  // `referenceOnly`: the reference points of the site instead of the job's points.
  explicit CFSDeletePointsMode(bool referenceOnly = false);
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

// Deleted lines kept for undo: each owned from its deletion with the job points it took along
// (those the point database no longer holds), the newest last. What is left is freed with the
// keeper.
class CLineDeletion {
 public:
  CLineDeletion() = default;
  ~CLineDeletion();
  CLineDeletion(const CLineDeletion&) = delete;
  CLineDeletion& operator=(const CLineDeletion&) = delete;

  // Takes the line out of the document; with `withPoints` also each of its vertices that is no
  // listed point (control, stakeout, drawing) and that no remaining line uses. False when the
  // line is not in the document.
  bool Delete(CPolyRecord* line, bool withPoints);
  // Puts the newest deleted line back, its points first; false when nothing is left to undo.
  bool Undo();
  bool CanUndo() const { return !m_lines.empty(); }
  void FreeAll();

 private:
  std::vector<CPolyRecord*> m_lines;
};

// The deletion screens' shared rules: the line nearest a tap among the site's lines (null for
// none); the prompt of the current line (5307 with its name, 5306 unnamed, "---" for none); the
// question before the marked points go (5314 with the one name, 5315 for more), true on Yes.
CPolyRecord* LineAtTap(const CLocation& world);
CString CurrentLinePrompt(const CPolyRecord* line);
bool ConfirmPointDeletion(const std::vector<CPointRecord*>& marked);

// The reference points of the site on the map, with their deletion (first mode 4129).
class CFSViewRefPointsModeDlg : public CFSCOGOBaseModeDlg {
 public:
  CFSViewRefPointsModeDlg();
};

class CFSDeleteLinesMode : public CFSVolumeEditDataBaseMode {
 public:
  static constexpr int kModeId = 4130;
  static constexpr unsigned kCommandUndo = 17185, kCommandList = 20493;

  CFSDeleteLinesMode();
  ~CFSDeleteLinesMode() override;
  bool Create() override;
  bool Exit() override;
  bool Enter(CFSBaseMode* previous) override;
  bool Resume() override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  bool OnMapTap(const CLocation& world) override;
  // Deletes the current line after the question whether its points go too (5308).
  void OnOk() override;
  void Undo();

  CPolyRecord* CurrentLine() const { return m_line; }
  bool CanUndo() const { return m_deleted.CanUndo(); }

 private:
  // The current line in red with its name in the prompt, and the OK key.
  void ShowLine();

  CPolyRecord* m_line = nullptr;
  CLineDeletion m_deleted;
  CFSModeBitmapButton* m_undoButton = nullptr;
  ModeItems m_buttons;
};

}  // namespace marvek::compute
