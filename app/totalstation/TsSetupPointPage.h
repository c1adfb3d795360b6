#pragma once
// The point pages of the station set-ups and of the set-up check: the way from the position to
// the chosen point in a text bar over the map, and the set-ups' control point pages with their
// control point list button, their map zoomed to its extents and their used shots marked.
//
// User-interface thread only.

#include <cstdint>

#include "app/modes/pickers/PointPickers.h"
#include "app/ui/bars/Toolbar.h"
#include "platform/core/CString.h"

class CFSTsSetupWizard;

// The direction and distance from the position to a point, in a text bar that a page adds to its
// top bars while it tells the way and takes off again.
class CTsPointInformation {
 public:
  void Show(CFSMapDlg& page, const CLocation& point, const CLocation& position);
  void Hide(CFSMapDlg& page);
  bool IsShown() const { return m_shown; }
  const CString& Text() const { return m_text; }

 private:
  CFSTextBar m_bar;
  bool m_shown = false;
  CString m_text;
};

// A set-up's control point page. Its select bar holds the control point list button (bitmap
// 14337, command 17186, then a blank two units wide): the list opens, then the map is zoomed to
// its extents, as it is when the page is first shown. With `minimumUsedShots` above 0 the page
// marks every point the set-up has used but the chosen one green and, once that many shots are
// used and a point is chosen, tells the way to it over the map; else there is no bar and the
// title prompts 7007.
class CFSTsSetupPointPage : public CFSSelectPointDlg {
 public:
  static constexpr UINT kCmdControlPoints = 17186;
  static constexpr UINT kControlPointsBitmap = 14337;

  CFSTsSetupPointPage(CFSTsSetupWizard& wizard, std::int32_t kinds, int minimumUsedShots);
  ~CFSTsSetupPointPage() override;
  BOOL OnInitDialog() override;
  void ClearPlanMapObjects() override;
  void OnPositionChanged(const void* record, const CLocation& position, bool changed) override;
  bool IsInformationShown() const { return m_information.IsShown(); }
  const CString& InformationText() const { return m_information.Text(); }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void ZoomToExtents();

  CFSTsSetupWizard& m_setupWizard;
  int m_minimumUsedShots;
  CFSBitmapButton m_controlPointsButton;
  CFSBlankItem m_controlPointsGap;
  CTsPointInformation m_information;
};
