/*
 * Turns the lines tapped on the plan into volume boundaries and starts the computation. SaveData
 * runs its checks in a fixed order, and the first one that fails keeps the page open. Lines are
 * closed only after the operator has agreed and no closing side has been found to cross its own
 * line. The accepted pointers then go to the wizard, whose ComputeVolumes result decides whether
 * the page may be left.
 */
#include "app/compute/volumes/VolumePiles.h"

#include <vector>

#include "app/compute/volumes/VolumeModes.h"
#include "app/compute/volumes/VolumeWizard.h"
#include "app/foundation/util/AppBasics.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/core/app/AppServices.h"

namespace marvek::compute {
namespace {

constexpr UINT kPilePrompt = 5715, kTooFewVertices = 5718, kCloseOpenLines = 50010, kCrossesBreakLine = 6802;

// The line's vertices in order, a closed line's first repeated at its end.
std::vector<CLocation> Vertices(const CPolyRecord& line) {
  std::vector<CLocation> out;
  CLocation p;
  // GetNextVertex moves k on itself, hence the missing step; a negative k ends the walk after the
  // vertex just fetched has been kept.
  for (int k = 0; k >= 0 && line.GetNextVertex(k, p);) out.push_back(p);
  return out;
}

// A side of one of the lines crosses a side of one of the site's break lines.
bool CrossesBreakLine(CFSDocument& document, const CFSSelectBoundaryDlg::LineArray& lines) {
  CLineArray breaks;
  document.CollectLines(kLinesBreaklines, kOpenOrClosedLines, breaks);
  for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
    const std::vector<CLocation> own = Vertices(*lines[i]);
    for (INT_PTR b = 0; b < breaks.GetSize(); ++b) {
      const std::vector<CLocation> other = Vertices(*breaks[b]);
      // Sides start at index 1 and reach back one vertex, so four vertices give three sides and a
      // single vertex gives none.
      for (std::size_t s = 1; s < own.size(); ++s)
        for (std::size_t t = 1; t < other.size(); ++t)
          if (SegmentsIntersect(other[t - 1], own[s - 1], own[s], other[t])) return true;
    }
  }
  return false;
}

}  // namespace

CFSSelectPileBar::CFSSelectPileBar() : m_prompt(LoadResString(kPilePrompt)) {
  m_prompt.m_framed = FALSE;
  AddItem(&m_prompt, 0);
}

CFSSelectPileDlg::CFSSelectPileDlg(CFSVolumeWizard& wizard) : m_wizard(wizard) {}

BOOL CFSSelectPileDlg::OnInitDialog() {
  const BOOL result = CFSSelectBoundaryDlg::OnInitDialog();
  AddTopBar(&m_pileBar);
  return result;
}

bool CFSSelectPileDlg::SaveData() {
  if (!CFSSelectBoundaryDlg::SaveData()) return false;
  CFSDocument* document = GetDocument();
  if (!document) return false;
  const LineArray& lines = GetSelectedLines();
  bool anyOpen = false;
  for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
    if (lines[i]->GetVertexCount() <= 2) {
      ShowMessageById(kTooFewVertices, MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
    anyOpen = anyOpen || !lines[i]->IsClosed();
  }
  if (anyOpen) {
    if (ShowMessageById(kCloseOpenLines, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    // The open lines are tested before the first one is closed, so a bad one sends the operator
    // back with the others still open.
    for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
      if (lines[i]->IsClosed() || !IsSelfIntersectingEdge(*lines[i], lines[i]->GetStartPoint())) continue;
      RunDeleteDataMenu(true);
      return false;
    }
    for (INT_PTR i = 0; i < lines.GetSize(); ++i)
      if (!lines[i]->IsClosed()) CloseLine(lines[i]);
  }
  if (CrossesBreakLine(*document, lines) &&
      ShowMessageById(kCrossesBreakLine, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;
  std::vector<CPolyRecord*> boundaries;
  for (INT_PTR i = 0; i < lines.GetSize(); ++i) boundaries.push_back(lines[i]);
  // The wizard must have the lines before it computes: ComputeVolumes reads its own list and turns
  // an empty one away with a message.
  m_wizard.SetBoundaries(std::move(boundaries));
  return m_wizard.ComputeVolumes(1);
}

}  // namespace marvek::compute
