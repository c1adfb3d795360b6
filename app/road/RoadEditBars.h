#pragma once
// The road functions' one-line edit bars: slopes as a percentage, as rise : run or run : rise
// pairs, with the key-in road's node and side-slope buttons, the tie choice of road stakeout, and
// the bars that say how a road feature's offset location is found (a fixed or random offset, a
// projection along a segment, a slope or a ratio). The compound bars (RoadCompoundBars.h) show
// one of them at a time and switch between them.
//
// Values: slopes are rise per unit of run (0.02 is 2 %), the null value when a box does not read.
// User-interface thread only.

#include "app/modes/framework/EditBars.h"
#include "app/modes/framework/ModeBarCatalogue.h"

// Commands of the bars' buttons.
inline constexpr UINT kRoadCmdIndicator = 20509;  // an icon naming the box beside it; posts nothing
inline constexpr UINT kRoadCmdInputMenu = 20515;  // the compound bar's input-method menu
inline constexpr UINT kRoadCmdChooseTie = 20521;  // the tie-slope bar's alternatives menu
inline constexpr UINT kRoadCmdUndo = 17185, kRoadCmdInsertNode = 24579, kRoadCmdDeleteNode = 24580,
                      kRoadCmdSwitchSide = 24581, kRoadCmdCopySide = 24582;
inline constexpr UINT kRoadCmdOffsetMethod = 25100, kRoadCmdProjectionMethod = 25099, kRoadCmdFirstSegment = 25094,
                      kRoadCmdSecondSegment = 25095, kRoadCmdThirdSegment = 25092;
// The side button's faces.
inline constexpr UINT kRoadBitmapRightSide = 20729, kRoadBitmapLeftSide = 20749;

// The chosen tie alternative's name beside the choose button (command 20521).
class CFSEditBarForTieSelection : public CFSModeToolBarForCaptionOnlyBase {
 public:
  CFSEditBarForTieSelection(const CString& caption, int textWidth, bool isFirst);
  void SetAlternativeName(const CString& name);
  const CString& GetAlternativeName() const { return m_nameItem->GetText(); }

  CFSBitmapButton* m_chooseButton;
  CFSTextItem* m_nameItem;
};

// ---- slope bars ----

class CFSSlopeEditBarForPointCreation : public CFSModeToolBarWithSlopeEdit {
 public:
  CFSSlopeEditBarForPointCreation(const CString& caption, int width);
};

class CFSSlopeEditBarForEditTie : public CFSModeToolBarWithPositiveSlopeEdit {
 public:
  CFSSlopeEditBarForEditTie(const CString& caption, int width);
};

// The key-in road's two side slopes of a side: the first keeps its sign, the second is keyed and
// shown as a magnitude and answered negative.
class CFSSlopeEditBarForKeyinRoadSlopes : public CFSModeToolBarWithPositiveSlopeEdit {
 public:
  CFSSlopeEditBarForKeyinRoadSlopes(int width, const CString& caption);
  ~CFSSlopeEditBarForKeyinRoadSlopes() override;
  void SetEditEnabled(BOOL enable) override;
  BOOL EndEdit(BOOL accept) override;
  CFSEditBox* GetSecondBox() { return &m_secondBox; }
  void SetSlope(double slope);
  double GetSlope();
  void SetSecondSlope(double slope);
  double GetSecondSlope();
  // The side button's face: right (20729) or left (20749).
  void ShowSide(bool isRight);

  CFSPositiveSlopeEditBox m_secondBox;
  CFSBitmapButton* m_sideButton = nullptr;
};

// A template node's horizontal offset and the slope to it, with the node buttons.
class CFSSlopeEditBarForKeyinRoadNode : public CFSModeToolBarWithSlopeEdit {
 public:
  explicit CFSSlopeEditBarForKeyinRoadNode(const CString& caption);
  ~CFSSlopeEditBarForKeyinRoadNode() override;
  void SetEditEnabled(BOOL enable) override;
  BOOL EndEdit(BOOL accept) override;
  CFSEditBox* GetOffsetBox() { return &m_offsetBox; }

  CFSHorizOffsetEditBox m_offsetBox;
};

// ---- rise : run bars ----

// A ratio as a rise box and a run box (the run box refuses 0) with ":" between them. The boxes are
// members of the derived bars.
class CFSModeToolbarWithRiseRunEditsBase : public CFSModeToolbarWith2EditBoxes {
 public:
  CFSModeToolbarWithRiseRunEditsBase(const CString& caption, CFSEditBox* riseBox, CFSEditBox* runBox);
  // rise / run; null when either does not read or the run is 0.
  virtual double GetValue();
  // 0: 0 over 1; null: 1 over "---"; below 1: 1 over 1/x; else x over 1 (three decimals).
  virtual void SetValue(double value);
  virtual CFSEditBox* GetRiseBox() { return m_editBox; }
  virtual CFSEditBox* GetRunBox() { return m_secondBox; }

  // The ratio rules on any two boxes.
  static double RatioOf(CFSEditBox& rise, CFSEditBox& run);
  static void WriteRatio(double value, CFSEditBox& rise, CFSEditBox& run);

  CFSTextItem* m_separator;

 protected:
  // Puts a pair on the bar: run, ":", rise when `runFirst`, else rise, ":", run.
  void AddPair(bool runFirst, int placement, CFSEditBox& rise, CFSEditBox& run, CFSTextItem& separator);
};

class CFSModeToolbarWithRiseRunEdits : public CFSModeToolbarWithRiseRunEditsBase {
 public:
  CFSModeToolbarWithRiseRunEdits(const CString& caption, int width);
  ~CFSModeToolbarWithRiseRunEdits() override;

  CFSRiseRunEditBox m_riseBox, m_runBox;
};

class CFSModeToolbarWithPositiveRiseRunEdits : public CFSModeToolbarWithRiseRunEditsBase {
 public:
  CFSModeToolbarWithPositiveRiseRunEdits(const CString& caption, int width);
  ~CFSModeToolbarWithPositiveRiseRunEdits() override;

  CFSRisePositiveRunEditBox m_riseBox, m_runBox;
};

class CFSRiseRunEditBarForPointCreation : public CFSModeToolbarWithRiseRunEdits {
 public:
  CFSRiseRunEditBarForPointCreation(bool runFirst, const CString& caption, int width);
};

class CFSRiseRunEditBarForInsertRoadNode : public CFSModeToolbarWithRiseRunEdits {
 public:
  CFSRiseRunEditBarForInsertRoadNode(bool runFirst, const CString& caption, int width);
  ~CFSRiseRunEditBarForInsertRoadNode() override;
  void SetEditEnabled(BOOL enable) override;
  BOOL EndEdit(BOOL accept) override;
  void SetOffset(double offset) { SetEditBoxHorizDistance(offset, &m_offsetBox); }
  CFSEditBox* GetOffsetBox() { return &m_offsetBox; }

  CFSHorizOffsetEditBox m_offsetBox;
};

class CFSRiseRunEditBarForEditTie : public CFSModeToolbarWithPositiveRiseRunEdits {
 public:
  CFSRiseRunEditBarForEditTie(bool runFirst, const CString& caption, int width);
};

// The key-in road's two side slopes as ratios; the second as a magnitude, answered negative.
class CFSRiseRunEditBarForKeyinRoadSlopes : public CFSModeToolbarWithPositiveRiseRunEdits {
 public:
  CFSRiseRunEditBarForKeyinRoadSlopes(bool runFirst, const CString& caption);
  ~CFSRiseRunEditBarForKeyinRoadSlopes() override;
  void SetEditEnabled(BOOL enable) override;
  BOOL EndEdit(BOOL accept) override;
  double GetSecondValue();
  void SetSecondValue(double value);
  void ShowSide(bool isRight);

  CFSRisePositiveRunEditBox m_riseBox2, m_runBox2;
  CFSTextItem* m_separator2;
  CFSBitmapButton* m_sideButton = nullptr;
};

// ---- road-feature offset bars ----

class CFSModeToolBarRoadFeatureHOffsetFixed : public CFSModeToolbarWithPromptAndEdit {
 public:
  explicit CFSModeToolBarRoadFeatureHOffsetFixed(const CString& caption);
  ~CFSModeToolBarRoadFeatureHOffsetFixed() override;
  // The box's message for a text that is not a distance (empty: its standard one).
  virtual void SetOffsetErrorText(const CString& text) { m_offsetBox.SetErrorText(text); }

  CFSModeBitmapButton* m_methodButton;
  CFSHorizOffsetEditBox m_offsetBox;
};

class CFSModeToolBarRoadFeatureHOffsetRandom : public CFSModeToolBar {
 public:
  CFSModeToolBarRoadFeatureHOffsetRandom();

  CFSModeBitmapButton* m_methodButton;
  CFSTextItem* m_text;
};

class CFSModeToolbarForRoadFeatureOffsetProjectionBase : public CFSModeToolBar {
 public:
  explicit CFSModeToolbarForRoadFeatureOffsetProjectionBase(int toolbarId);

  CFSModeBitmapButton* m_methodButton;
  CFSTextItem* m_text;

 protected:
  void AddBaseItems();
};

class CFSModeToolbarForRoadFeatureOffsetAdjacentSegmentProjection : public CFSModeToolbarForRoadFeatureOffsetProjectionBase {
 public:
  CFSModeToolbarForRoadFeatureOffsetAdjacentSegmentProjection();
  void SetFirstSegmentChosen(bool chosen);
  void SetSecondSegmentChosen(bool chosen);

  CFSModeBitmapButton* m_firstButton;
  CFSModeBitmapButton* m_secondButton;
};

class CFSModeToolbarForRoadFeatureOffsetDualSegmentProjection : public CFSModeToolbarForRoadFeatureOffsetProjectionBase {
 public:
  CFSModeToolbarForRoadFeatureOffsetDualSegmentProjection();
  void SetFirstSegmentChosen(bool chosen);
  void SetSecondSegmentChosen(bool chosen);
  void ShowThirdButton();
  void HideThirdButton();

  CFSModeBitmapButton* m_firstButton;
  CFSModeBitmapButton* m_secondButton;
  CFSModeBitmapButton* m_thirdButton;
};

class CFSModeToolbarForRoadFeatureOffsetDefineProjectionBase : public CFSModeToolbarForRoadFeatureOffsetProjectionBase {
 public:
  explicit CFSModeToolbarForRoadFeatureOffsetDefineProjectionBase(int toolbarId);
  virtual void SetBoxesActive(BOOL active) = 0;
  virtual BOOL EndEdit(BOOL accept) = 0;
  virtual double GetValue() = 0;
  virtual void SetValue(double value) = 0;

  CFSBitmapButton* m_menuButton;
};

class CFSModeToolbarForRoadFeatureOffsetDefineSlopeProjection : public CFSModeToolbarForRoadFeatureOffsetDefineProjectionBase {
 public:
  explicit CFSModeToolbarForRoadFeatureOffsetDefineSlopeProjection(const CString& caption);
  ~CFSModeToolbarForRoadFeatureOffsetDefineSlopeProjection() override;
  void SetBoxesActive(BOOL active) override { m_slopeBox.m_enabled = active ? 1 : 0; }
  BOOL EndEdit(BOOL accept) override { return m_slopeBox.EndEdit(accept); }
  double GetValue() override;
  void SetValue(double value) override;

  CFSSlopeEditBox m_slopeBox;
};

class CFSModeToolbarForRoadFeatureOffsetDefineRiseRunProjection
    : public CFSModeToolbarForRoadFeatureOffsetDefineProjectionBase {
 public:
  CFSModeToolbarForRoadFeatureOffsetDefineRiseRunProjection(const CString& caption, bool runFirst);
  ~CFSModeToolbarForRoadFeatureOffsetDefineRiseRunProjection() override;
  void SetBoxesActive(BOOL active) override;
  // The rise box, then the run box; true only when both end.
  BOOL EndEdit(BOOL accept) override;
  double GetValue() override;
  void SetValue(double value) override;

  CFSTextItem* m_separator;
  CFSRiseRunEditBox m_runBox, m_riseBox;
};

namespace marvek::road {

// The road design's bars, by class name, for the mode bar catalogue.
std::span<const marvek::modes::ModeBarEntry> RoadEditBarCatalogue();

// Adds the road design's bars to the mode bar catalogue for the object's life.
class RoadBarsInstaller {
 public:
  RoadBarsInstaller();
  ~RoadBarsInstaller();
  RoadBarsInstaller(const RoadBarsInstaller&) = delete;
  RoadBarsInstaller& operator=(const RoadBarsInstaller&) = delete;
};

}  // namespace marvek::road
