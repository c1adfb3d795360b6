#pragma once
// The point-creation modes that make many points along lines, and the line selections they push:
// - CFSSelectTempLineMode (4150): one temporary line chosen by a tap, keyed in or from the list
//   of named lines (reversible), handed back to the caller with its elevation method settled;
// - CFSSelectMultipleTempLinesMode (4151): the subdivide mode's list of lines, edited in place
//   (a tap takes the segment under it or the whole line by the scope; a line may be taken twice;
//   lines keyed in, and whole lines checked or unchecked in the list of named lines);
// - CFSOffsetPointsMode (4135): points of the line moved sideways by an offset, at an interval and
//   the vertices, or at the vertices only;
// - CFSSubdivideLineMode (4138): the end points of the lines and the points dividing them into a
//   count of equal parts or at a distance, equal locations stored once.
//
// A batch is counted before any point is made: more than kMaxBatchPoints is refused with a
// message naming both numbers, no preview is drawn and OK stays hidden.
//
// User-interface thread only.

#include <memory>
#include <vector>

#include "app/compute/creation/PointCreation.h"
#include "common/values/RefCount.h"

class CFSHorizOffsetEditBox;
class CFSIntegerEditBox;
class CFSModeToolBarForOffsetPoints;
class CFSModeToolBarWithHOffsetEdit;
class CPolyAlignment;

namespace marvek::compute {

inline constexpr double kMaxBatchPoints = 100000;

using LineList = std::vector<ZtRefPtr<CPolyAlignment>>;

// ---- the computations (no point made when the batch is too big) ----

// How many points the offset line gives: its interval stations (none below 0.0001) and key points,
// two corner points more per key point when the offset is not 0; the vertices alone for
// `verticesOnly`.
double CountOffsetPoints(const CPolyAlignment& line, double offset, double interval, bool verticesOnly);
// The points of a clone of the line moved by the offsets (key points at vertices on): its key
// points for `verticesOnly`, else its interval points, then each vertex with its corner points.
std::vector<CLocation> ComputeOffsetPoints(const CPolyAlignment& line, double offset, double verticalOffset,
                                           double interval, bool verticesOnly);
// Both ends of every line plus its dividing stations; a null line ends the count.
double CountSubdivisionPoints(const LineList& lines, bool byDistance, int count, double distance);
// Per line the start and end points, then the points at d, 2d ... below the length (by distance),
// or at k times length / n for k = 1 to n - 1 (by count); a null line ends the list.
std::vector<CLocation> ComputeSubdivisionPoints(const LineList& lines, bool byDistance, int count, double distance);
// Tells the operator that the batch holds too many points.
void TellBatchTooBig(double count);

// ---- the line selections ----

class CFSSelectTempLineMode : public CFSPointCreationBaseMode {
 public:
  static constexpr int kModeId = 4150;
  static constexpr unsigned kCommandReverse = 20498;

  CFSSelectTempLineMode();
  ~CFSSelectTempLineMode() override;
  bool Create() override;
  bool Enter(CFSBaseMode* previous) override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  bool OnMapTap(const CLocation& world) override;
  bool StoreResult() override;
  // The chosen line (a reference for the caller), or null.
  virtual ZtRefPtr<CPolyAlignment> GetChosenTempLine();
  void Reverse();

  const CPolyAlignment* Line() const { return m_line.Get(); }

 private:
  void RefreshPreview();
  // The line keyed in or chosen from the list becomes the temporary line (none: nothing changes).
  void TakeLine(ZtRefPtr<CPolyAlignment> line);

  ZtRefPtr<CPolyAlignment> m_line;
  CFSToolbar m_resultsBar;
  CFSTextItem m_text;
  ModeItems m_buttons;
};

class CFSSelectMultipleTempLinesMode : public CFSPointCreationBaseMode {
 public:
  static constexpr int kModeId = 4151;
  static constexpr unsigned kCommandScope = 20481;

  CFSSelectMultipleTempLinesMode();
  ~CFSSelectMultipleTempLinesMode() override;
  bool Create() override;
  bool Enter(CFSBaseMode* previous) override;
  bool Deactivate() override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  void ResetSelection() override;
  void UndoLast() override;
  bool OnMapTap(const CLocation& world) override;
  bool StoreResult() override;
  void SetSelectionScope(int scope);

  const LineList* Lines() const { return m_lines; }
  int SelectionScope() const { return m_scope; }
  // Whole lines only: the list of named lines with the held ones checked; an unchecked entry
  // takes its lines off, a newly checked one is added.
  void EditFromList();
  bool HasListButton() const;

 private:
  void RefreshPreview();

  LineList* m_lines = nullptr;  // the caller's
  int* m_callerScope = nullptr;
  int m_scope = 0;
  CFSToolbar m_resultsBar;
  CFSTextItem m_text;
  CFSModeBitmapButton* m_scopeButton = nullptr;
  CFSModeBitmapButton* m_listButton = nullptr;
};

// ---- the batch modes ----

class CFSOffsetPointsMode : public CFSPointCreationBaseMode {
 public:
  static constexpr int kModeId = 4135;
  static constexpr unsigned kCommandOption = 20481;

  CFSOffsetPointsMode();
  ~CFSOffsetPointsMode() override;
  bool Create() override;
  bool Exit() override;
  bool Enter(CFSBaseMode* previous) override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  CString GetPromptText() override;
  void ResetSelection() override;
  bool StoreResult() override;
  bool ReadEdits() override;
  void SetOption(bool verticesOnly);
  // Sets the values as if typed.
  void SetValues(double interval, double offset);

  const std::vector<CLocation>& Points() const { return m_points; }
  const CPolyAlignment* Line() const { return m_line.Get(); }
  bool VerticesOnly() const { return m_verticesOnly; }

 private:
  void Preview();

  ZtRefPtr<CPolyAlignment> m_line;
  double m_interval = 0, m_offset = 0;
  bool m_verticesOnly = false;
  std::vector<CLocation> m_points;
  std::unique_ptr<CFSModeToolBarWithHOffsetEdit> m_offsetBar;
};

class CFSSubdivideLineMode : public CFSPointCreationBaseMode {
 public:
  static constexpr int kModeId = 4138;
  static constexpr unsigned kCommandOption = 20481;

  CFSSubdivideLineMode();
  ~CFSSubdivideLineMode() override;
  bool Create() override;
  bool Exit() override;
  bool Enter(CFSBaseMode* previous) override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  CString GetPromptText() override;
  void ResetSelection() override;
  bool StoreResult() override;
  bool ReadEdits() override;
  void SetOption(bool byDistance);
  // Sets the values as if typed.
  void SetValues(int count, double distance);
  void ComputePoints();

  LineList& Lines() { return m_lines; }
  int& Scope() { return m_scope; }
  const std::vector<CLocation>& Points() const { return m_points; }
  bool ByDistance() const { return m_byDistance; }

 private:
  void ShowOptionBar();

  LineList m_lines;
  int m_scope = 0;
  bool m_byDistance = false;
  int m_count = 2;
  double m_distance = 0;
  std::vector<CLocation> m_points;
  CFSToolbar m_distanceBar, m_countBar;
  CFSTextItem m_distanceText, m_countText;
  std::unique_ptr<CFSHorizOffsetEditBox> m_distanceBox;
  std::unique_ptr<CFSIntegerEditBox> m_countBox;
};

}  // namespace marvek::compute
