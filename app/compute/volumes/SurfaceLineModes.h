#pragma once
// The volume edit-data screen's line modes: a break line, the outer boundary or a volume boundary
// drawn by tapping existing points one after another, named first (the name mode pushed before
// the first point), refused where a new side would cross the line itself or another line (survey
// lines aside), stored on OK in the layer of its kind with its work-report entry.
//
// User-interface thread only.

#include <vector>

#include "app/compute/volumes/VolumeModes.h"
#include "app/modes/framework/BlankModes.h"

class CPointRecord;

namespace marvek::compute {

class CFSDefineSurfaceLineMode : public CFSVolumeEditDataBaseMode {
 public:
  static constexpr unsigned kCommandUndo = 17185;

  bool Create() override;
  bool Enter(CFSBaseMode* previous) override;
  bool Resume() override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  CFSModeToolBar* CreateToolbar() override;
  bool OnMapTap(const CLocation& world) override;
  void OnOk() override { StoreSurfaceLine(); }

  // The point at the tap as the line's next vertex, when the line may take it.
  void AddSurfaceLineVertex(const CLocation& world);
  // Stores the line and returns to the start mode; false (nothing stored) with its message.
  bool StoreSurfaceLine();
  void UndoLastVertex();

  // The edge from the last vertex to `position` crosses an edge before the last one (edges that
  // only share a vertex do not cross).
  bool EdgeCrossesOwnLine(const CLocation& position) const;
  // The edge from the last vertex to `position` crosses a line of the document (survey lines
  // aside); the message (with its title) is shown then.
  bool NewEdgeCrossesLines(const CLocation& position, unsigned textId, unsigned titleId) const;

  virtual std::uint32_t GetLineKind() const = 0;
  virtual bool IsClosedLineKind() const = 0;
  virtual unsigned GetLineKindText() const = 0;

  const std::vector<CPointRecord*>& Vertices() const { return m_vertices; }
  const CString& LineName() const { return m_lineName; }

 protected:
  void RedrawSurfaceLine();

  std::vector<CPointRecord*> m_vertices;
  CString m_lineName;
  CFSModeBitmapButton* m_undoButton = nullptr;
};

class CFSDefineBreakLineMode : public CFSDefineSurfaceLineMode {
 public:
  static constexpr int kModeId = 4127;
  int GetModeId() override { return kModeId; }
  std::uint32_t GetLineKind() const override { return 8; }
  bool IsClosedLineKind() const override { return false; }
  unsigned GetLineKindText() const override { return 7009; }
};

class CFSDefineOuterBoundaryMode : public CFSDefineSurfaceLineMode {
 public:
  static constexpr int kModeId = 4131;
  int GetModeId() override { return kModeId; }
  std::uint32_t GetLineKind() const override { return 1; }
  bool IsClosedLineKind() const override { return true; }
  unsigned GetLineKindText() const override { return 15224; }
};

class CFSDefineVolumeBoundaryMode : public CFSDefineSurfaceLineMode {
 public:
  static constexpr int kModeId = 4132;
  int GetModeId() override { return kModeId; }
  std::uint32_t GetLineKind() const override { return 2; }
  bool IsClosedLineKind() const override { return true; }
  unsigned GetLineKindText() const override { return 20; }
};

// The name of the line its parent line mode is about to draw: the line-name dialog of the
// parent's kind; popped with 1, or cancelled.
class CFSAskLineNameMode : public CFSEnterLineNameMode {
 public:
  bool Enter(CFSBaseMode* previous) override;
};

// The field functions' line definition: the name asked first (naming kind 1 break lines, 3 volume
// boundaries, 4 the outer boundary; nonzero when named), then the volume edit-data screen in the
// line mode of the kind (8, 2 or 1) with that name.
int RunEnterSurfaceLineName(int namingKind, CWnd* parent);
int RunDefineSurfaceLine(int lineKind);

void RegisterSurfaceLineModes();
void RemoveSurfaceLineModes();

}  // namespace marvek::compute
