#pragma once
// The station picker: a station (and, when asked, a horizontal offset) on a line alignment or on
// the open road's alignment, typed, stepped to the next or previous stake point, or given by a
// tap on the map. The chosen point is the map's target, labelled at the alignment's start, end
// and key points, with green guide lines from the alignment; a road's cross-section at the station
// is shown on the plan. With a total station in use the instrument can be turned to the point.
// What the road design and the total station give goes through CStationPickerHooks.

#include <cstdint>

#include "app/foundation/util/DefaultRan.h"
#include "app/foundation/values/Location.h"
#include "app/modes/map/MapDlg.h"
#include "app/ui/bars/TitleBars.h"
#include "app/ui/bars/Toolbar.h"
#include "app/ui/bars/TypedEditBoxes.h"
#include "common/values/RefCount.h"

class CAlignment;
class CMapCrossSection;

// The road design's and the total station's part of the picker. The default answers: no road
// cross-sections, a keeping flag held here, and no instrument to turn.
class CStationPickerHooks {
 public:
  virtual ~CStationPickerHooks() = default;
  // The open road has cross-sections.
  virtual bool HasRoadCrossSections() {
    marvek::NoteDefaultRan("CStationPickerHooks::HasRoadCrossSections");
    return false;
  }
  // The road's cross-section at the station for the plan; null when it has none there.
  virtual ZtRefPtr<CMapCrossSection> RoadSectionAt(double station) {
    marvek::NoteDefaultRan("CStationPickerHooks::RoadSectionAt");
    (void)station;
    return {};
  }
  // Its node count (0 without one).
  virtual int RoadSectionNodeCount(double station) {
    marvek::NoteDefaultRan("CStationPickerHooks::RoadSectionNodeCount");
    (void)station;
    return 0;
  }
  // The road design's flag that keeps its cross-sections cached.
  virtual bool GetKeepCrossSections() {
    marvek::NoteDefaultRan("CStationPickerHooks::GetKeepCrossSections");
    return m_keep;
  }
  virtual void SetKeepCrossSections(bool keep) {
    marvek::NoteDefaultRan("CStationPickerHooks::SetKeepCrossSections");
    m_keep = keep;
  }
  virtual void FlushCrossSections() { marvek::NoteDefaultRan("CStationPickerHooks::FlushCrossSections"); }
  // Turns the instrument to the point under a wait text; false when it cannot.
  virtual bool TurnTsToPoint(const CLocation& point, unsigned waitTextId) {
    marvek::NoteDefaultRan("CStationPickerHooks::TurnTsToPoint");
    (void)point;
    (void)waitTextId;
    return false;
  }

 private:
  bool m_keep = true;
};

// The hooks in use (the defaults until the road design or a test installs others).
CStationPickerHooks& StationPickerHooksInUse();
// Installs hooks (not owned); null restores the defaults. Returns the previous ones.
CStationPickerHooks* SetStationPickerHooks(CStationPickerHooks* hooks);

class CFSSelectStationBar : public CFSToolbar {
 public:
  static constexpr UINT kCmdNext = 12929;
  static constexpr UINT kCmdPrevious = 12930;

  explicit CFSSelectStationBar(bool withOffset);
  ~CFSSelectStationBar() override;
  // The station box's alignment (an adapter over it).
  void SetAlignment(CAlignment* alignment);
  void SetStationLabel(const CString& text);
  bool HasOffsetBox() const { return m_withOffset; }

  CFSStationEditBox m_stationBox;
  CFSHorizOffsetEditBox m_offsetBox;
  CFSBitmapButton m_nextButton;
  CFSBitmapButton m_previousButton;

 private:
  bool m_withOffset;
};

class CFSSelectStationDlg : public CFSMapDlg {
 public:
  static constexpr UINT kCmdTurn = 14081;

  explicit CFSSelectStationDlg(bool withOffset, bool noTurnButton = false, CWnd* parent = nullptr);
  ~CFSSelectStationDlg() override;

  void SetAlignment(CAlignment* alignment);
  CAlignment* GetAlignment() const { return m_alignment.Get(); }
  CFSSelectStationBar& GetStationBar() { return m_stationBar; }
  CFSSelectStationTitleBar& GetTitle() { return m_titleBar; }
  bool HasTurnButton() { return m_titleBar.ContainsItem(&m_turnButton) != FALSE; }

  // The station box's point at the station, or the alignment's point there (offset 0), shown.
  void GoToStation(bool updateBox, double station);
  void ShowStation(bool updateBox, const CLocation& point, double station);
  // The offset box's distance (0 without it), negated under grid directions 3 and 4.
  double GetOffset();
  void SetOffset(double offset);
  bool CommitEdits();
  bool AcceptStation();
  double GetStation() const { return m_stationBar.m_stationBox.GetStation(); }
  const CLocation& GetStationPoint() const { return m_stationBar.m_stationBox.GetLocation(); }

  // The stake-point options handed to NextStakePoint and PreviousStakePoint.
  bool m_oneCorners = true;
  bool m_twoCorners = true;
  bool m_refineOneCorners = true;
  bool m_testTurn = false;
  // The elevation of the accepted point, and the point at the accepted station and offset (set
  // only for an offset other than 0).
  double m_stationElevation = kNullValue;
  CLocation m_offsetPoint{kNullValue, kNullValue, kNullValue};

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool Validate() override;
  bool OnKey(unsigned key, unsigned repeat, unsigned flags) override;
  bool OnMapTap(UINT flags, const CLocation& world) override;
  void ClearPlanMapObjects() override;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;

 private:
  bool IsRoad() const;
  bool IsEditing() const;
  void StepStakePoint(bool forward);
  void OnTurn();
  // The point at the station moved by the offset (the road design's point for a road alignment
  // where the line gives none).
  CLocation TargetPoint(double station, const CLocation& stationPoint, double offset) const;

  CFSSelectStationBar m_stationBar;
  CFSSelectStationTitleBar m_titleBar;
  CFSTextButtonItem m_turnButton;
  ZtRefPtr<CAlignment> m_alignment;
  ZtRefPtr<CMapCrossSection> m_crossSection;
  bool m_withOffset;
  [[maybe_unused]] bool m_noTurnButton;
  int m_busy = 0;
  bool m_viewPanned = false;
  bool m_roadFlagSaved = false;
  bool m_savedRoadFlag = true;
};

// ---- the station and interval choice ----

// Options of SelectStationAndInterval: the station page is given the interval (bit 0), the
// interval page is shown whatever the line's interval (bit 1).
enum : unsigned { kStationPageWithInterval = 1, kStationAskInterval = 2 };

// A station chosen on a line: the station and offset, the point there (`stake`, the line's point
// when the offset is 0), the line's point at the station and its elevation.
struct StationChoice {
  double station = kNullValue, offset = kNullValue;
  CLocation stake{kNullValue, kNullValue, kNullValue}, linePoint{kNullValue, kNullValue, kNullValue};
  double elevation = kNullValue;
};

// The station picker on the line from the choice's station and offset (a null station: the line's
// start; with a road design loaded, a plain line's station outside it too), after the staking
// interval page when `options` asks for it or the line's interval is null or below 0.0001 in
// size, as one wizard finishing with text 5035. On Finish the choice is filled and the line's
// station and offset set; false when cancelled.
bool SelectStationAndInterval(CAlignment& line, unsigned options, StationChoice& choice, bool keyPointOptionA,
                              bool keyPointOptionB, CWnd* parent = nullptr);
