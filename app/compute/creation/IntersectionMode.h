#pragma once
// The intersection points of two lines (4143): given by four picked points (infinite lines
// through points 1 and 2 and through points 3 and 4), or by two tapped lines of the site or the
// design, each cut to the segment under the tap, straight or a circular arc. Arcs count only on
// the arc itself; two arcs (or an arc and a segment) without a crossing but with a shared end
// point meet there. The new points take the design elevation, the elevation along either line,
// a keyed one (remembered for the next time) or none.
//
// User-interface thread only.

#include <vector>

#include "app/compute/creation/PointCreation.h"
#include "app/modes/pickers/SelectionComponents.h"
#include "common/values/RefCount.h"

class CPolyAlignment;

namespace marvek::compute {

// The program-wide elevation last keyed for intersection points (null at start); reset for tests.
double& LastIntersectionElevation();

// The elevation of `at` along the line from p1 to p2: from its foot on the segment, else by
// linear inter- or extrapolation by y (by x when the two points have equal y); null when
// neither works or a point lacks its elevation.
double ElevationAlongLine(const CLocation& p1, const CLocation& p2, const CLocation& at);

// The crossing of the first segments of two lines of which one at least is an arc: the circles'
// (or line and circle's) solutions lying on the arcs, else a shared end point; empty when none.
std::vector<CLocation> IntersectFirstSegments(const CPolyAlignment& line1, const CPolyAlignment& line2);
// True when the line's first segment is an arc.
bool StartsWithArc(const CPolyAlignment& line);

// The bar of the two lines: a prompt, the pick buttons of points 1 to 4 (points mode) or of
// lines 1 and 2 (lines mode), the active one inverted, and the option button.
class CFSSelectLine1Line2Bar : public CFSToolbar {
 public:
  static constexpr unsigned kPickCommands[6] = {20489, 20490, 20500, 20501, 20513, 20514};
  static constexpr unsigned kCommandOption = 20481;

  CFSSelectLine1Line2Bar();
  ~CFSSelectLine1Line2Bar() override;
  void SetLinesMode(bool lines);
  void SetActivePick(int pick);
  void SetPrompt(const CString& text);

  bool LinesMode() const { return m_lines; }
  const CString& Prompt() const { return m_prompt.GetText(); }
  CFSModeBitmapButton* PickButton(int pick) const { return m_buttons[pick]; }

 private:
  void Arrange();

  ModeItems m_items;
  CFSTextItem m_prompt;
  CFSModeBitmapButton* m_buttons[6] = {};
  CFSModeBitmapButton* m_option = nullptr;
  bool m_lines = true;
};

class CFSSelectIntersectLinesMode : public CFSPointCreationBaseMode {
 public:
  static constexpr int kModeId = 4143;

  CFSSelectIntersectLinesMode();
  ~CFSSelectIntersectLinesMode() override;
  bool Create() override;
  bool Exit() override;
  bool Enter(CFSBaseMode* previous) override;
  bool Deactivate() override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  CString GetPromptText() override;
  void ResetSelection() override;
  void UndoLast() override { UndoLastCreatedPoint(); }
  bool OnMapTap(const CLocation& world) override;
  bool StoreResult() override;

  void SetActivePick(int pick);
  // Lines (true) or four points (false); a change clears every pick.
  void SetLinesMode(bool lines);
  void Compute();

  int ActivePick() const { return m_active; }
  const CLocation& PointAt(int index) const { return m_points[index]; }
  const std::vector<CLocation>& Results() const { return m_results; }
  CFSSelectLine1Line2Bar& Bar() { return m_bar; }

 private:
  void Draw();

  CFSSelectLine1Line2Bar m_bar;
  int m_active = -1;
  CLocation m_points[4];
  CFSSelectPointComponent m_picker;
  ZtRefPtr<CPolyAlignment> m_line1, m_line2;
  std::vector<CLocation> m_results;
  bool m_failed = false;
};

}  // namespace marvek::compute
