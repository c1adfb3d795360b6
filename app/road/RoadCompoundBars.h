#pragma once
// The road functions' compound bars: one of several input bars shown at a time, a menu (the
// bars' button, command 20515) that switches between the input methods and carries the value
// across. The key-in road's node insertion (a vertical distance, a slope, rise : run or run :
// rise with the node's offset) and side slopes, the vertical distance of a created point, the
// cut or fill slope of a road tie in road stakeout, and the elevation of a point created from a
// road.
//
// The host mode owns the bar and its edit-box group; the bar adds its boxes to the group in Tab
// order (RegisterEditBoxes). User-interface thread only.

#include <memory>
#include <vector>

#include "app/geometry/alignment/Alignment.h"
#include "app/geometry/road/RoadTie.h"
#include "app/geometry/road/RoadwayXSection.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/road/RoadEditBars.h"

class CVexlibRoad;

// The common part: the input bars the menu switches between and the current one.
class CFSRoadInputCompoundToolbar : public CFSModeCompoundToolbar {
 public:
  explicit CFSRoadInputCompoundToolbar(CFSEditBoxGroup* editBoxes);
  int GetCurrentInput() const { return m_current; }
  // Ends the shown bar's entry (accepting), opens the menu of the input methods and takes the
  // choice; a refused entry keeps the menu closed.
  virtual void ChooseInputMethod();
  // Switches to input method `index` as a choice of the menu does: shows its bar, carries the
  // value across, makes only its boxes active and stores the choice. False for an index out of
  // range or the current one (nothing changes then).
  virtual bool SelectInputMethod(int index);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Registers an input bar (with the compound base) and its menu text.
  void AddInput(CFSModeToolbarWithPromptAndEdit& bar, const CString& menuText);
  void ShowInput(int index);
  // The shown bar's entry ended, accepting, its box's text then selected; false when refused.
  bool EndShownEdit();
  // Where the menu opens: the shown bar's bottom left by default.
  virtual POINT MenuPosition();
  virtual void CarryValue(int from, int to) = 0;
  virtual void StoreChoice(int index) { (void)index; }
  // The menu over the texts with one ticked; the chosen index or -1.
  int RunMenu(const std::vector<CString>& texts, int ticked, const std::vector<bool>& enabled, POINT at);

  CFSEditBoxGroup* m_editBoxes;
  std::vector<CFSModeToolbarWithPromptAndEdit*> m_inputBars;
  std::vector<int> m_barIndex;  // each input bar's index in the compound base
  std::vector<CString> m_menuTexts;
  int m_current = 0;
  int m_barCount = 0;
};

// Inserting a template node: the vertical distance or the grade to the node, and its offset.
class CFSCompoundToolbarForInsertRoadNode : public CFSRoadInputCompoundToolbar {
 public:
  explicit CFSCompoundToolbarForInsertRoadNode(CFSEditBoxGroup* editBoxes);
  double GetVerticalDistance();
  double GetHorizontalOffset();
  void SetHorizontalOffset(double offset);
  void RegisterEditBoxes();

  CFSVDistEditBarForKeyinRoad m_vdistBar;
  CFSSlopeEditBarForKeyinRoadNode m_slopeBar;
  CFSRiseRunEditBarForInsertRoadNode m_riseRunBar, m_runRiseBar;

 protected:
  POINT MenuPosition() override;
  void CarryValue(int from, int to) override;
  void StoreChoice(int index) override;

 private:
  CFSEditBox* OffsetBox(int index);
  double Grade(int index);
  void SetGrade(int index, double grade);
};

// The two side slopes of the template side being edited.
class CFSCompoundToolbarForKeyinRoadSlopes : public CFSRoadInputCompoundToolbar {
 public:
  explicit CFSCompoundToolbarForKeyinRoadSlopes(CFSEditBoxGroup* editBoxes);
  double GetFirstSlope();
  double GetSecondSlope();
  void SetFirstSlope(double slope);
  void SetSecondSlope(double slope);
  void ShowSide(bool isRight);
  void RegisterEditBoxes();

  CFSSlopeEditBarForKeyinRoadSlopes m_slopeBar;
  CFSRiseRunEditBarForKeyinRoadSlopes m_riseRunBar, m_runRiseBar;

 protected:
  POINT MenuPosition() override;
  void CarryValue(int from, int to) override;
  void StoreChoice(int index) override;
};

// The vertical distance of a created point: keyed, or a grade over the horizontal distance.
class CFSModeCompoundToolBarForVDistEdit : public CFSRoadInputCompoundToolbar {
 public:
  CFSModeCompoundToolBarForVDistEdit(CFSEditBoxGroup* editBoxes, bool twoDFlag);
  // 0 while the 2-D points bar shows; the keyed distance; or the grade times |h| (null for a null
  // h or grade).
  virtual double GetVerticalDistance(double horizontalDistance);
  virtual void RegisterEditBoxes();
  void ShowCurrentBar();
  void SetCurrentBarBoxesActive(bool active);
  void ShowTwoDPoints();

  CFSModeToolBarForPointCreationVOffset m_vOffsetBar;
  CFSSlopeEditBarForPointCreation m_slopeBar;
  CFSRiseRunEditBarForPointCreation m_riseRunBar, m_runRiseBar;
  std::unique_ptr<CFSModeToolBar> m_twoDPointsBar;
  int m_twoDPointsIndex = -1;

 protected:
  void CarryValue(int from, int to) override;
  double Grade(int index);
  void SetGrade(int index, double grade);
  bool m_twoDShown = false;
};

// The cut (variant 1) or fill (0) slope of one road tie: the design's, a template alternative, a
// keyed grade or ratio, or no tie.
class CFSModeCompoundToolBarForTieSlopes : public CFSModeCompoundToolbar {
 public:
  enum Bar { kOriginal = 0, kAlternative, kSlope, kRiseRun, kRunRise, kNoTie };
  static constexpr int kModeCode = 20522;

  CFSModeCompoundToolBarForTieSlopes(CFSEditBoxGroup* editBoxes, int variant);
  void SetCrossSection(const ZtRefPtr<CRoadXSection>& section) { m_section = section; }
  void SetTie(const ZtRefPtr<CRoadTie>& tie);
  ZtRefPtr<CRoadTie> GetTie() const { return m_tie; }
  void OnSlopeEdited();
  // 20515 the option menu, 20521 the alternatives menu (1); others to the base (0).
  using CFSModeCompoundToolbar::OnCommand;
  int OnCommand(UINT code, int argument);
  void RegisterEditBoxes();
  void ChooseInputMethod();
  // The option menu's effect for bar `index`: shown, boxes marked, applied, 37428/20522 posted.
  void SelectBar(int index);
  void ApplyCurrentBar();
  void BuildSlopeTie();
  void SelectAlternative(const CRoadXSectionTieSegment& alternative);
  void SelectAlternativeByName();
  void ChooseAlternative();
  int GetShowing() const { return m_showing; }
  const ZtRefPtrArray<CRoadXSectionTieSegment>& Alternatives() const { return m_alternatives; }
  const std::vector<CString>& Captions() const { return m_captions; }

  std::unique_ptr<CFSModeToolBar> m_originalBar;
  CFSEditBarForTieSelection m_alternativeBar;
  CFSSlopeEditBarForEditTie m_slopeBar;
  CFSRiseRunEditBarForEditTie m_riseRunBar, m_runRiseBar;
  std::unique_ptr<CFSModeToolBar> m_noTieBar;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Show(int index);
  double KeyedSlope(int index);
  void SetLink(const ZtRefPtr<CRoadXSectionTieSegment>& segment);
  void PostChoice();

  CFSEditBoxGroup* m_editBoxes;
  bool m_editCut;
  int m_showing = -1;
  ZtRefPtr<CRoadTie> m_tie;
  ZtRefPtr<CRoadXSection> m_section;
  ZtRefPtrArray<CRoadXSectionTieSegment> m_alternatives;
  std::vector<CString> m_captions;  // the option menu's items, in bar order
};

// The elevation of a point created from a road: none (mode 0), keyed (1), the road surface (2) or
// the centre-line profile plus a vertical distance (4).
class CFSRoadElevationToolbar : public CFSModeCompoundToolBarForVDistEdit {
 public:
  CFSRoadElevationToolbar(CFSEditBoxGroup* editBoxes, bool twoDFlag);
  void SetRoad(const ZtRefPtr<CAlignment>& road);
  void SetPosition(const CLocation& position);
  bool GetElevation(const CLocation& position, double& elevation);
  void RegisterEditBoxes() override;
  void ChooseInputMethod() override;
  // The option menu's item `item` (0-based over the items offered) as when chosen.
  void SelectItem(int item);
  int GetMode() const { return m_mode; }
  // The option menu's items: input bars 0..3, then 4 no elevation, 5 road surface, 6 keyed value.
  std::vector<int> MenuItems() const;

  // Where the bar finds the road design it asks for a profile and cross-sections (the document's
  // current road unless set); returns the one before.
  using RoadSource = const CVexlibRoad* (*)();
  static RoadSource SetRoadSource(RoadSource source);

  std::unique_ptr<CFSModeToolBar> m_roadSurfaceBar;
  CFSModeToolBarForPointCreationVOffset m_keyedBar;

 private:
  void ShowOwn(int bar);
  static bool RoadHasProfile();
  static bool RoadFromSections();
  double AddSubgrade(double elevation) const;

  int m_mode = 4;
  int m_shownKind = 0;  // the shown bar as MenuItems numbers it
  ZtRefPtr<CAlignment> m_road;
  CLocation m_position{0, 0};
  int m_roadSurfaceIndex = -1, m_keyedIndex = -1;
};
