#pragma once
// The concrete bars of the modes: title and height bars, the basic-mode field bars, the select
// bars, the caption-only bars and the prompt-and-edit bars, each with its toolbar id, caption and
// items. Bars whose modes call operations of their own are classes here; the caption-only bars
// and the plain title bars are rows of one table built through their base. Every bar is
// registered by class name in the toolbar registry (FixedModeAnswers.h) by RegisterModeBars;
// MakeModeBar builds one with the values a mode gives (caption, flag, width, line kind).
//
// Every mode item posts mode message 37428 with its command and argument; the plain buttons
// (bitmap 14385) post window command 20515 or the menu request 20481 as listed.
//
// User-interface thread only.

#include <memory>
#include <span>
#include <string_view>

#include "app/modes/framework/EditBars.h"
#include "app/modes/framework/ModeBars.h"

class CStationBoxAlignment;

namespace marvek::modes {

// What a mode gives the bar it builds; unused fields are ignored.
struct ModeBarArgs {
  CString caption;     // the caption or prompt "given by the mode"
  bool flag = false;   // the bar's constructor flag (with-button, results kind, cut side)
  int width = 110;     // the edit box's width where the mode gives it
  int toolbarId = -1;  // the id where the mode gives it (the azimuth bar)
  int lineKind = 0;    // the surface-line bar's line kind
};

struct ModeBarEntry {
  const char* className;
  int toolbarId;  // -1: given by the mode
  std::unique_ptr<CFSModeToolBar> (*make)(const ModeBarArgs& args);
};

// Every bar of the catalogue, in the order of their listing.
std::span<const ModeBarEntry> ModeBarCatalogue();
// A new bar of the class with the mode's values; null for a class the catalogue lacks.
std::unique_ptr<CFSModeToolBar> MakeModeBar(std::string_view className, const ModeBarArgs& args = {});
// Registers every bar of the catalogue in the toolbar registry (default values), or takes them
// off it again.
void RegisterModeBars();
void UnregisterModeBars();
// Bars of the layers above (the road design's), made by MakeModeBar after the catalogue's own and
// registered in the toolbar registry while they are added.
void AddModeBarEntries(std::span<const ModeBarEntry> entries);
void RemoveModeBarEntries(std::span<const ModeBarEntry> entries);

// The application's user-interface level as the bars read it (1 or 2; 2 after start-up).
int ModeUserInterfaceLevel();
void SetModeUserInterfaceLevel(int level);

}  // namespace marvek::modes

// ---- title and height bars ----

// The stakeout point title bar: a "Next" text button while the last used device is the total
// station.
class CFSModeStakeoutPtTitleBar : public CFSModeHeightBar {
 public:
  static constexpr int kToolbarId = 51;
  CFSModeStakeoutPtTitleBar();
  // Shows the text button (width 140, at the right) only while the last used device type is 1.
  void UpdateForDevice();

  CFSModeTextButtonItem* m_nextButton;
};

// The stakeout line title bar: a station value in place of the title text and a button.
class CFSModeStakeoutLineTitleBar : public CFSModeHeightBar {
 public:
  static constexpr int kToolbarId = 52;
  CFSModeStakeoutLineTitleBar();
  void SetButtonBitmap(UINT bitmapId);
  // The station as the alignment writes it.
  void ShowStation(const CStationBoxAlignment* alignment, double station);
  void ClearValue();

  CFSValueItem* m_valueItem;
  CFSModeBitmapButton* m_button;
};

// ---- basic-mode field bars ----

// The height button and the three menu buttons: site set-up, work mode, settings. The height
// button follows the current antenna height (application event 6) while the window lives.
class CFSModeToolBarForBasicField : public CFSModeToolBar {
 public:
  CFSModeToolBarForBasicField(int toolbarId, UINT workModeBitmapId);
  ~CFSModeToolBarForBasicField() override;
  void RefreshHeightButton();

  CFSModeHeightButton* m_heightButton;
  CFSModeBitmapButton* m_siteSetupButton;
  CFSModeBitmapButton* m_workModeButton;
  CFSModeBitmapButton* m_settingsButton;

 protected:
  int OnCreate(CREATESTRUCT* cs) override;
  void OnDestroy() override;

 private:
  static void Notify(unsigned event, void* data, void* context);
};

class CFSModeToolBarForBasicCheckPlane : public CFSModeToolBarForBasicField {
 public:
  CFSModeToolBarForBasicCheckPlane();
};

class CFSModeToolBarForBasicMeasure : public CFSModeToolBarForBasicField {
 public:
  CFSModeToolBarForBasicMeasure();
};

// The shown name, or two values stacked in a pane, at the right.
class CFSModeTwoValuesDisplay {
 public:
  CFSModeTwoValuesDisplay(CFSModeToolBar& bar, int nameWidth, bool nameRightAligned);
  // Text 5681 with the name; an empty text without a name.
  void ShowName(const CString& name);
  // The first value and the second, each a coordinate.
  void ShowTwoValues(double first, double second);

  CFSTextItem* m_nameItem;
  CFSTextItem* m_firstValue;
  CFSTextItem* m_secondValue;
  CFSModeVerticalTextItemPane* m_pane;

 private:
  void Repaint();
  CFSModeToolBar& m_bar;
};

class CFSModeToolBarForBasicNavigate : public CFSModeToolBarForBasicField {
 public:
  static constexpr int kToolbarId = 2;
  CFSModeToolBarForBasicNavigate();
  void ShowTargetName(const CString& name) { m_display.ShowName(name); }
  void ShowTwoValues(double first, double second) { m_display.ShowTwoValues(first, second); }

  CFSModeTwoValuesDisplay m_display;
};

// ---- select bars ----

class CFSModeToolBarForSelectPoint : public CFSModeToolBar {
 public:
  static constexpr int kToolbarId = 3;
  CFSModeToolBarForSelectPoint();
  void SetCaption(const CString& text);
  // Takes the list button and a blank item off the bar when they are there.
  void HideListButtons();
  void ShowPointName(const CString& name) { m_display.ShowName(name); }
  void ShowTwoValues(double first, double second) { m_display.ShowTwoValues(first, second); }

  CFSTextItem* m_captionItem;
  CFSModeBitmapButton* m_listButton;
  CFSModeBitmapButton* m_pickButton;
  CFSBlankItem* m_firstBlank;
  CFSBlankItem* m_secondBlank;
  CFSModeTwoValuesDisplay m_display;
};

class CFSModeToolBarForSelectRoad : public CFSModeToolBar {
 public:
  static constexpr int kToolbarId = 5;
  CFSModeToolBarForSelectRoad();
  void SetRoadText(const CString& text);

  CFSTextItem* m_captionItem;
  CFSModeBitmapButton* m_pickButton;
  CFSTextItem* m_roadItem;
};

class CFSModeToolBarForTempLineResults : public CFSModeToolBar {
 public:
  static constexpr int kToolbarId = 33;
  explicit CFSModeToolBarForTempLineResults(bool withMenu);
  // Adds or removes the button that posts 12931 (only the bar without the menu has it).
  void ShowLastButton(bool show);

  CFSTextItem* m_textItem;
  CFSModeBitmapButton* m_lastButton = nullptr;
};

class CFSModeToolBarForSurfaceLine : public CFSModeToolBar {
 public:
  static constexpr int kToolbarId = 6;
  // Line kind 8 (a break line) shows text 6332, every other kind 5655.
  explicit CFSModeToolBarForSurfaceLine(int lineKind);

  CFSTextItem* m_textItem;
};

// ---- prompt-and-edit bars ----

// A prompt and one box of the bar's own at the right.
template <typename Box>
class CFSModeToolBarWithBox : public CFSModeToolbarWithPromptAndEdit {
 public:
  template <typename... BoxArgs>
  CFSModeToolBarWithBox(int toolbarId, const CString& prompt, BoxArgs&&... boxArgs)
      : CFSModeToolbarWithPromptAndEdit(toolbarId, prompt, &m_box), m_box(std::forward<BoxArgs>(boxArgs)...) {}
  ~CFSModeToolBarWithBox() override { ReleaseBoxes(); }
  Box* GetBox() { return &m_box; }

  Box m_box;
};

class CFSModeToolBarWithHOffsetEdit : public CFSModeToolBarWithBox<CFSHorizOffsetEditBox> {
 public:
  static constexpr int kToolbarId = 37;
  CFSModeToolBarWithHOffsetEdit(const CString& prompt, int width);
  // The text the box says when an offset does not read.
  virtual void SetSideText(const CString& text);
};

class CFSModeToolBarForOffsetPoints : public CFSModeToolBarWithHOffsetEdit {
 public:
  CFSModeToolBarForOffsetPoints();
  // The interval between the points along the line, with the option menu's button. Rebuilds the
  // bar: the menu button and the prompt; without the flag the box again (enabled)
  // and prompt 7321, with it no box (its editing ended without accepting, disabled) and 7324.
  void SetPointMode(bool pointMode);
  bool IsPointMode() const { return m_pointMode; }

  CFSModeBitmapButton* m_menuButton;

 private:
  bool m_pointMode = false;
};

class CFSModeToolBarForDownOutPoint : public CFSModeToolBarWithHOffsetEdit {
 public:
  explicit CFSModeToolBarForDownOutPoint(const CString& prompt);
};

class CFSModeToolBarForPointCreationVOffset : public CFSModeToolBarWithBox<CFSVertOffsetEditBox> {
 public:
  static constexpr int kToolbarId = 38;
  CFSModeToolBarForPointCreationVOffset(const CString& prompt, int width);

  CFSBitmapButton* m_plainButton;
};

class CFSModeToolBarWithSlopeEdit : public CFSModeToolBarWithBox<CFSSlopeEditBox> {
 public:
  static constexpr int kToolbarId = 38;
  CFSModeToolBarWithSlopeEdit(const CString& prompt, int width);
};

class CFSModeToolBarWithPositiveSlopeEdit : public CFSModeToolBarWithBox<CFSPositiveSlopeEditBox> {
 public:
  static constexpr int kToolbarId = 38;
  CFSModeToolBarWithPositiveSlopeEdit(const CString& prompt, int width);
};

// The key-in road's vertical and horizontal distances with their buttons.
class CFSVDistEditBarForKeyinRoad : public CFSModeToolBarWithBox<CFSVertOffsetEditBox> {
 public:
  static constexpr int kToolbarId = 38;
  explicit CFSVDistEditBarForKeyinRoad(int width);
  ~CFSVDistEditBarForKeyinRoad() override;
  // Both boxes.
  void SetEditEnabled(BOOL enable) override;

  CFSHorizOffsetEditBox m_horizontalBox;

 protected:
  void PlaceEditBoxes() override;
};

class CFSModeToolBarWithAzimuthEdit : public CFSModeToolBarWithBox<CFSAzimuthEditBox> {
 public:
  CFSModeToolBarWithAzimuthEdit(int toolbarId, const CString& prompt, int width);
};

class CFSModeToolBarForDeflectionFromLine : public CFSModeToolBarWithAzimuthEdit {
 public:
  CFSModeToolBarForDeflectionFromLine();
};

class CFSModeToolBarForPointInDirection : public CFSModeToolBarWithAzimuthEdit {
 public:
  CFSModeToolBarForPointInDirection();
};

class CFSModeToolBarForNodeCode : public CFSModeToolBarWithBox<CFSNodeCodeEditBox> {
 public:
  static constexpr int kToolbarId = 45;
  CFSModeToolBarForNodeCode();

  CFSModeBitmapButton* m_menuButton;

 protected:
  void PlaceEditBoxes() override;
};

// ---- value operations of the edit bars ----

// Writes the slope in percent into the bar's edit box.
void SetBarSlopeText(CFSModeToolbarWithPromptAndEdit& bar, double slope);
// The grade the bar's edit text gives; the null value when the text does not read.
double GetBarSlopeValue(CFSModeToolbarWithPromptAndEdit& bar);

// Sets the map's target position to the null position, which removes the target arrow.
void ClearMapTargetPosition();

// A (text, value) pair of the machine network list.
struct CMachineNetworkPair {
  CString text;
  int value = 0;
};
