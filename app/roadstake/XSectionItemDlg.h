#pragma once
// Map dialogs that step through the items of one road cross-section (the ties of the tie slope
// dialog) with the arrow keys or two arrow buttons while the cross-section view shows the
// section. The base shows the section, routes the keys and buttons and names a tie; which items
// exist and what a step does are the subclass's. User-interface thread only.

#include <memory>

#include "app/geometry/road/RoadTie.h"
#include "app/modes/map/MapDlg.h"
#include "app/ui/bars/TitleBars.h"

// The title bar: a text, the list button (12931), the item's name (framed), the next (12932)
// and previous (12933) buttons; the extra button (12935) comes on request.
class CFSSelectXSectionItemBar : public CFSTitleBar {
 public:
  static constexpr unsigned kCmdList = 12931, kCmdNext = 12932, kCmdPrevious = 12933, kCmdExtra = 12935;
  CFSSelectXSectionItemBar();
  // The extra button at the right end, once.
  void ShowExtraButton();

  CFSTextItem m_text;
  CFSBitmapButton m_listButton;
  CFSTextItem m_itemText;
  CFSBitmapButton m_nextButton, m_previousButton, m_extraButton;
  CFSBlankItem m_spacer;
};

// One framed text across the screen.
class CFSSelectXSectionTextBar : public CFSToolbar {
 public:
  CFSSelectXSectionTextBar();
  CFSTextItem m_text;
};

class CFSSelectXSectionItemDlg : public CFSMapDlg {
 public:
  CFSSelectXSectionItemDlg(ZtRefPtr<CRoadXSection> section, CWnd* parent = nullptr);
  ~CFSSelectXSectionItemDlg() override;

  BOOL OnInitDialog() override;
  // The editor first, then the arrows (exchanged by the grid direction), then the map's keys.
  bool OnKey(unsigned key, unsigned repeat, unsigned flags) override;
  // Measured positions leave the section view and its marker alone while tracking is off.
  void OnPositionChanged(const void* record, const CLocation& position, bool changed) override;
  virtual void SelectPreviousItem() = 0;
  virtual void SelectNextItem() = 0;

  // The tie's display name on the bar (text 44 for an edited or override tie), its side word
  // exchanged when the grid direction reverses the sense.
  static void ShowTieName(const CRoadTie& tie, CFSSelectXSectionItemBar& bar);
  static CString TieText(const CRoadTie& tie);
  // Fits the plan view (world ends) or the section view to the section, with its sub-grade when
  // asked, and widens it by an eighth on every side.
  void ZoomToCrossSection(bool worldEnds, ZtRefPtr<CRoadXSection> section, bool withSubgrade);

  CFSSelectXSectionItemBar m_itemBar;
  CFSSelectXSectionTextBar m_textBar;
  ZtRefPtr<CRoadXSection> m_crossSection;
  bool m_tracksPosition = false;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
