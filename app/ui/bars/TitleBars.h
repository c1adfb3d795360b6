#pragma once
// Title bars along the top of a dialog: the plain title (CFSDefaultTitleBar, white text on the
// caption colour, shrunk to fit), the map screens' bars with a map button and the measuring
// screens' bar with the antenna or target height. Dragging any title bar moves the main window
// and every window it owns.

#include <memory>

#include "app/ui/bars/Toolbar.h"

class CFSTitleBar : public CFSToolbar {
 public:
  CFSTitleBar();
  // The plain bar has no title text item and ignores the text; bars that carry one show it
  // through ShowTitleText.
  virtual void SetTitleText(CString text) { (void)text; }
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;

 protected:
  // The one body of SetTitleText for every title bar with a title text item: the item shows the
  // text and repaints.
  static void ShowTitleText(CFSTextItem& titleItem, const CString& text);
  void OnMouseMove(UINT flags, CPoint point) override;
};

class CFSDefaultTitleBar : public CFSTitleBar {
 public:
  CFSDefaultTitleBar();
  ~CFSDefaultTitleBar() override;
  void SetTitleText(CString text) override;
  // The title stretches to the first item right of it, or across the bar.
  void Layout() override;

  CFSTextItem m_titleItem;
};

class CFSMapTextOnlyTitleBar : public CFSTitleBar {
 public:
  CFSMapTextOnlyTitleBar();
  ~CFSMapTextOnlyTitleBar() override;
  void SetFullWidthText(CString text);

  CFSTextItem m_textItem;
};

class CFSSelectStationTitleBar : public CFSTitleBar {
 public:
  CFSSelectStationTitleBar();
  ~CFSSelectStationTitleBar() override;
  void SetText(CString text);

  CFSTextItem m_textItem;
};

class CFSMapTitleBar : public CFSTitleBar {
 public:
  explicit CFSMapTitleBar(bool textAtRight = false);
  ~CFSMapTitleBar() override;
  void SetTitleText(CString text) override;
  void UseFullWidthText();
  void SetFullWidthText(CString text);
  void RemoveMapButton();

  CFSTextItem m_textItem;
  CFSBitmapButton m_mapButton;
  BOOL m_hasMapButton = TRUE;
};

// Shows the current antenna or target height on a height button: the bitmap of the height kind
// and the height as its text (feet projects: no unit, followed by "'").
void ShowCurrentAntennaHeight(CFSHeightButton& button);

class CFSHeightBar : public CFSMapTitleBar {
 public:
  CFSHeightBar();
  ~CFSHeightBar() override;
  void RemoveHeightButton();
  // The height kind's bitmap and the current height as the button's text.
  void RefreshHeightButton();

  CFSHeightButton m_heightButton;

 protected:
  int OnCreate(CREATESTRUCT* cs) override;
  void OnDestroy() override;

 private:
  static void Notify(unsigned event, void* data, void* context);
};
