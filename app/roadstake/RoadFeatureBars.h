#pragma once
// The bars of the road feature selection modes: the road-feature mode's top, second and third
// bars, the tie mode's title bar and the stake-offset-location mode's top bar. Their buttons post
// their commands to the mode; the modes handle them. Text items are fitted to their widths, which
// are fractions of the screen width.

#include "app/modes/framework/ModeBars.h"
#include "app/ui/bars/TypedEditBoxes.h"

class CFSSelectRoadFeatureTopbar : public CFSModeToolBar {
 public:
  static constexpr unsigned kCmdKindMenu = 20481, kCmdStakeOffset = 25088;
  CFSSelectRoadFeatureTopbar();
  // The title of feature kind 0, 1 or 2; any other kind keeps the title.
  void SetKindTitle(int kind);

  CFSModeBitmapButton* m_kindButton;
  CFSTextItem* m_title;
  CFSModeBitmapButton* m_mapButton;
  CFSModeBitmapButton* m_offsetButton;
};

class CFSSelectRoadFeatureSecondbar : public CFSModeToolBar {
 public:
  static constexpr unsigned kCmdList = 20493, kCmdSegment = 25093, kCmdFirstNode = 25096, kCmdSecondNode = 25097;
  CFSSelectRoadFeatureSecondbar();
  // The text and the list button, then the choice buttons of the kind: three for kind 1, two for
  // kind 2, none for kind 0.
  void SetLayout(int kind);

  CFSTextItem* m_text;
  CFSModeBitmapButton* m_listButton;
  CFSModeBitmapButton* m_secondNodeButton;
  CFSModeBitmapButton* m_firstNodeButton;
  CFSModeBitmapButton* m_segmentButton;
};

class CFSSelectRoadFeatureThirdbar : public CFSModeToolBar {
 public:
  static constexpr unsigned kCmdOffsetMenu = 25098;
  CFSSelectRoadFeatureThirdbar();
  ~CFSSelectRoadFeatureThirdbar() override;
  // Clear: the vertical stake offset prompt; set: the perpendicular horizontal distance.
  void SetOffsetMode(bool offsetMode);

  CFSModeBitmapButton* m_menuButton;
  CFSTextItem* m_text;
  CFSVertOffsetEditBox m_offsetBox;
  bool m_offsetMode = false;
};

class CFSOverrideTieTitleBar : public CFSModeToolBar {
 public:
  static constexpr unsigned kCmdList = 20493;
  CFSOverrideTieTitleBar();

  CFSTextItem* m_text;
  CFSModeBitmapButton* m_listButton;
};

class CFSSelectRoadStakeOffsetLocationTopbar : public CFSModeToolBar {
 public:
  static constexpr unsigned kCmdBaseNode = 25091, kCmdIconHelp = 20518;
  CFSSelectRoadStakeOffsetLocationTopbar();
  // Clear: the base-node button leaves the bar; set: it comes back at the right end.
  void ShowButton(bool show);

  CFSTextItem* m_text;
  CFSModeBitmapButton* m_baseNodeButton;
  CFSModeBitmapButton* m_helpButton;  // made, not placed
};
