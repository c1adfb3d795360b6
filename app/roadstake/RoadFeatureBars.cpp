/*
 * Builds the toolbars of the road feature selection modes and switches their titles and buttons as
 * the feature kind or the offset mode changes. Each constructor makes its items through the
 * AddMode helpers, which are given m_modeItems, and then puts them on the bar with Place. An item
 * can therefore exist without being on the bar, and later layout calls move the same objects on
 * and off it.
 */
#include "app/roadstake/RoadFeatureBars.h"

#include <algorithm>

#include "app/foundation/util/AppBasics.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/ui/ScreenGeometry.h"

namespace {

constexpr int kAlignLeft = 0, kAlignRight = 2;
constexpr unsigned kBitmapButton = 14385, kBitmapMap = 20543, kBitmapOffset = 14506, kBitmapList = 20578,
                   kBitmapSecondNode = 15544, kBitmapFirstNode = 15543, kBitmapSegment = 15542,
                   kBitmapBaseNode = 14513, kBitmapHelp = 14462;
constexpr unsigned kTextKindNode = 7962, kTextKindIntersection = 7981, kTextKindSegment = 7982,
                   kTextSecondBar = 7980, kTextVerticalOffset = 6581, kTextPerpendicular = 6279,
                   kTextHorizontalDistance = 12014, kTextTiePrompt = 43, kTextOffsetLocation = 7983;

// Multiplying before the integer division keeps the rounding small: a width of 800 gives 1600 / 3
// = 533, where 2 * (800 / 3) would give 532.
int TwoThirds() { return 2 * LogicalScreenWidth() / 3; }
int FiveSixths() { return 5 * LogicalScreenWidth() / 6; }

// Empties the bar first, so a layout can be set again without leaving old items behind or placing
// one twice.
void Place(CFSToolbar& bar, std::initializer_list<std::pair<CFSToolbarItem*, int>> items) {
  bar.RemoveAllItems();
  for (const auto& [item, alignment] : items) bar.AddItem(item, alignment);
}

}  // namespace

CFSSelectRoadFeatureTopbar::CFSSelectRoadFeatureTopbar()
    : CFSModeToolBar(47),
      m_kindButton(AddModeBitmapButton(m_modeItems, kBitmapButton, kCmdKindMenu, 0)),
      m_title(AddModeTextItem(m_modeItems, TwoThirds())),
      m_mapButton(AddModeBitmapButton(m_modeItems, kBitmapMap, marvek::modes::kModeCodeMapMenu, 0)),
      m_offsetButton(AddModeBitmapButton(m_modeItems, kBitmapOffset, kCmdStakeOffset, 0)) {
  Place(*this, {{m_kindButton, kAlignLeft}, {m_title, kAlignLeft}, {m_mapButton, kAlignRight},
                {m_offsetButton, kAlignRight}});
  SetKindTitle(0);
}

void CFSSelectRoadFeatureTopbar::SetKindTitle(int kind) {
  static constexpr unsigned kTitles[] = {kTextKindNode, kTextKindIntersection, kTextKindSegment};
  // The check keeps the index inside the three titles.
  if (kind < 0 || kind > 2) return;
  m_title->SetTextById(kTitles[kind]);
}

CFSSelectRoadFeatureSecondbar::CFSSelectRoadFeatureSecondbar()
    : CFSModeToolBar(47),
      m_text(AddModeTextItem(m_modeItems, TwoThirds())),
      m_listButton(AddModeBitmapButton(m_modeItems, kBitmapList, kCmdList, 0)),
      m_secondNodeButton(AddModeBitmapButton(m_modeItems, kBitmapSecondNode, kCmdSecondNode, 0)),
      m_firstNodeButton(AddModeBitmapButton(m_modeItems, kBitmapFirstNode, kCmdFirstNode, 0)),
      m_segmentButton(AddModeBitmapButton(m_modeItems, kBitmapSegment, kCmdSegment, 0)) {
  SetLayout(0);
  m_text->SetTextById(kTextSecondBar);
  // The segment button starts as the inverted one of the three choices, although layout 0 leaves
  // all of them off the bar.
  m_segmentButton->SetInverted(TRUE);
  m_firstNodeButton->SetInverted(FALSE);
  m_secondNodeButton->SetInverted(FALSE);
}

void CFSSelectRoadFeatureSecondbar::SetLayout(int kind) {
  // Place drops the choice buttons of the former kind, so just those of the new kind are added
  // after it.
  Place(*this, {{m_text, kAlignLeft}, {m_listButton, kAlignRight}});
  if (kind == 1 || kind == 2) {
    AddItem(m_secondNodeButton, kAlignRight);
    AddItem(m_firstNodeButton, kAlignRight);
  }
  if (kind == 1) AddItem(m_segmentButton, kAlignRight);
}

CFSSelectRoadFeatureThirdbar::CFSSelectRoadFeatureThirdbar()
    : CFSModeToolBar(47),
      m_menuButton(AddModeBitmapButton(m_modeItems, kBitmapButton, kCmdOffsetMenu, 0)),
      m_text(AddModeTextItem(m_modeItems, TwoThirds())),
      m_offsetBox(CString(), 100) {
  // The edit box is a member of this bar, unlike the other two items, which were made with
  // m_modeItems.
  Place(*this, {{m_menuButton, kAlignLeft}, {m_text, kAlignLeft}, {&m_offsetBox, kAlignRight}});
  SetOffsetMode(false);
}

// Members are destroyed before the base class, so the box is taken off the bar here; otherwise the
// base would still hold a pointer to a dead item.
CFSSelectRoadFeatureThirdbar::~CFSSelectRoadFeatureThirdbar() { RemoveItem(&m_offsetBox); }

void CFSSelectRoadFeatureThirdbar::SetOffsetMode(bool offsetMode) {
  m_offsetMode = offsetMode;
  m_text->SetText(offsetMode ? LoadResString(kTextPerpendicular) + u" " + LoadResString(kTextHorizontalDistance)
                             : LoadResString(kTextVerticalOffset));
}

CFSOverrideTieTitleBar::CFSOverrideTieTitleBar()
    : CFSModeToolBar(48),
      m_text(AddModeTextItem(m_modeItems, FiveSixths())),
      m_listButton(AddModeBitmapButton(m_modeItems, kBitmapList, kCmdList, 0)) {
  Place(*this, {{m_text, kAlignLeft}, {m_listButton, kAlignRight}});
  m_text->SetTextById(kTextTiePrompt);
}

CFSSelectRoadStakeOffsetLocationTopbar::CFSSelectRoadStakeOffsetLocationTopbar()
    : CFSModeToolBar(49),
      m_text(AddModeTextItem(m_modeItems, FiveSixths())),
      m_baseNodeButton(AddModeBitmapButton(m_modeItems, kBitmapBaseNode, kCmdBaseNode, 0)),
      m_helpButton(AddModeBitmapButton(m_modeItems, kBitmapHelp, kCmdIconHelp, 0)) {
  Place(*this, {{m_text, kAlignLeft}, {m_baseNodeButton, kAlignRight}});
  m_text->SetTextById(kTextOffsetLocation);
}

void CFSSelectRoadStakeOffsetLocationTopbar::ShowButton(bool show) {
  const auto& items = Items();
  // The bar itself is asked whether the button is placed, so a repeated show adds no duplicate and
  // a repeated hide removes nothing.
  const bool placed = std::find(items.begin(), items.end(), m_baseNodeButton) != items.end();
  if (!show && placed) RemoveItem(m_baseNodeButton);
  if (show && !placed) AddItem(m_baseNodeButton, kAlignRight);
}
