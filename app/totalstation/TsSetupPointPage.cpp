/*
 * Lets the user pick a control point for a set-up and shows how to walk to it. The wizard's set-up
 * helper supplies the used points, fetched anew at each redraw and each position change, so the
 * page keeps no copy that could go stale. A position change decides between the text bar with
 * azimuth and distance and the plain title prompt, while clearing the map objects puts the markers
 * back.
 */
#include "app/totalstation/TsSetupPointPage.h"

#include <vector>

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/modes/map/MapCtrl.h"
#include "app/view/MapObjects.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/totalstation/TsSetup.h"
#include "app/totalstation/TsSetupWizard.h"
#include "app/totalstation/TsStationSetup.h"
#include "platform/core/app/AppServices.h"

namespace {

constexpr unsigned kSelectPointPrompt = 7007;
constexpr int kControlPointsGap = 2;
constexpr int kUsedMarkerSize = 10;
constexpr COLORREF kUsedMarkerColour = 0x00FF00;  // green
constexpr UINT kControlPointsPlacement = 3;

}  // namespace

// ---- the way to the chosen point ----

void CTsPointInformation::Show(CFSMapDlg& page, const CLocation& point, const CLocation& position) {
  // The bar is added only on the change from hidden to shown; later calls just replace the text,
  // so a call at every position change adds no second bar.
  if (!m_shown) page.AddTopBar(&m_bar);
  m_shown = true;
  double direction = kNullValue;
  const double distance = Inverse2D(point, position, direction);
  m_text = FormatAzimuth(direction) + u"  " + FormatDistance(distance, true);
  m_bar.TextItem().SetText(m_text);
}

void CTsPointInformation::Hide(CFSMapDlg& page) {
  // Calling this while hidden is harmless: the page is asked to remove the bar only if Show added
  // it.
  if (m_shown) page.RemoveTopBar(&m_bar);
  m_shown = false;
  m_text.Empty();
}

// ---- the control point page ----

CFSTsSetupPointPage::CFSTsSetupPointPage(CFSTsSetupWizard& wizard, std::int32_t kinds, int minimumUsedShots)
    : CFSSelectPointDlg(kinds),
      m_setupWizard(wizard),
      m_minimumUsedShots(minimumUsedShots),
      m_controlPointsButton(kControlPointsBitmap, kCmdControlPoints),
      m_controlPointsGap(kControlPointsGap) {
  m_listKindMask = kinds;
  m_selectBar.AddItem(&m_controlPointsButton, kControlPointsPlacement);
  m_selectBar.AddItem(&m_controlPointsGap, kControlPointsPlacement);
}

CFSTsSetupPointPage::~CFSTsSetupPointPage() = default;

BOOL CFSTsSetupPointPage::OnInitDialog() {
  CFSSelectPointDlg::OnInitDialog();
  ZoomToExtents();
  return TRUE;
}

void CFSTsSetupPointPage::ZoomToExtents() {
  GetPlanControl().OnZoomExtents();
  RedrawMapViews();
}

BOOL CFSTsSetupPointPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) != kCmdControlPoints) return CFSSelectPointDlg::OnCommand(wParam, lParam);
  EditTsControlPoints();
  // The zoom is repeated because the list may have been edited, and the extents with it.
  ZoomToExtents();
  return TRUE;
}

void CFSTsSetupPointPage::ClearPlanMapObjects() {
  // The base clears first, so the markers added below survive the call.
  CFSSelectPointDlg::ClearPlanMapObjects();
  CTsSetupHelper* helper = m_setupWizard.Helper();
  if (m_minimumUsedShots <= 0 || !helper) return;
  std::vector<CLocation> used;
  helper->GetUsedShotPoints(used);
  CPointRecord* chosen = GetSelectedPoint();
  for (const CLocation& point : used) {
    // A used point less than 0.0001 in plan from the chosen one counts as the same point and gets
    // no green marker.
    if (chosen && Distance2D(point, chosen->GetPosition()) < 0.0001) continue;
    CMapPointObj marker;
    marker.radius = kUsedMarkerSize;
    marker.color = kUsedMarkerColour;
    GetPlanControl().AddMapPointObject(point, marker);
  }
}

void CFSTsSetupPointPage::OnPositionChanged(const void* record, const CLocation& position, bool changed) {
  CFSSelectPointDlg::OnPositionChanged(record, position, changed);
  if (m_minimumUsedShots <= 0) return;
  std::vector<CLocation> used;
  if (CTsSetupHelper* helper = m_setupWizard.Helper()) helper->GetUsedShotPoints(used);
  CPointRecord* chosen = GetSelectedPoint();
  // With a minimum of 2, one used shot still gives the prompt; from the second on, a chosen point
  // and a valid position bring up the bar. Without a helper the list stays empty, so the prompt
  // shows.
  if (!chosen || static_cast<int>(used.size()) < m_minimumUsedShots || !position.IsValid()) {
    m_information.Hide(*this);
    GetSelectBar().SetTitleText(LoadResString(kSelectPointPrompt));
    return;
  }
  m_information.Show(*this, chosen->GetPosition(), position);
}
