/*
 * Builds a new design from measured surface points, alone or merged into the loaded design surface
 * inside chosen piles. CreateDesignFromMeasuredSurface first asks its questions, then writes the
 * terrain model and any line work into a RunFolder, and moves them into the design folder only
 * after the operator has named the design. The merge branch goes through MergeMeasuredIntoDesign,
 * which picks and closes the piles, to MergeIntoDesignSurface, which does the engine work.
 * Failures return false, and RunFolder's destructor then clears the temporary files unless Keep
 * was called.
 */
#include "app/compute/volumes/MeasuredDesign.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cerrno>
#include <string>

#include <unistd.h>

#include "app/compute/cogo/DesignTests.h"
#include "app/formats/dxf/DxfModel.h"
#include "app/formats/dxf/DxfWriter.h"
#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/GeneralUtilities.h"
#include "app/foundation/util/TextLayout.h"
#include "app/geometry/engine/EngineContext.h"
#include "app/geometry/engine/VxGeometry.h"
#include "app/geometry/surface/EngineSurface.h"
#include "app/geometry/surface/TinFile.h"
#include "app/dialogs/NameEntry.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/sitedata/folders/DataFolders.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/surfaces/MeasuredDataExport.h"
#include "app/sitewizards/DesignOptions.h"
#include "app/ui/dialogs/TextViewers.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"

namespace marvek::compute {
namespace {

constexpr UINT kCaption = 5098, kNoSurfacePoints = 5720, kIntroduction = 5721, kLineworkNotWritten = 6378;
constexpr UINT kNewDesignCaption = 31977, kDesignMade = 5725, kSavingSurface = 5072, kNoDesign = 5506;
constexpr UINT kFolderNotMade = 31975, kFileNotPlaced = 31976;
constexpr UINT kMergePrompt = 5716, kCloseOpenPiles = 5726, kPileCrossesItself = 5727, kMerging = 5071;
constexpr UINT kMergeFailed = 6379;
// A box beyond any site: the merged layer's points are read whole.
constexpr double kEverywhere = 1e8;
constexpr std::uint32_t kAnyLine = kLinesBoundary | kLinesInnerBoundary | kLinesSurvey | kLinesBreaklines;

// True only on OK, so the same viewer serves as a plain notice, where the result is ignored, and
// as the introduction, where leaving it otherwise ends the run.
bool ShowHelpText(UINT textId) {
  CFSHelpTextDlg dialog;
  dialog.m_caption = LoadResString(kCaption);
  dialog.m_text = LoadResString(textId);
  return dialog.DoModal() == IDOK;
}

// A folder of this run's own in the temporary folder: a name never used before, 0700.
class RunFolder {
 public:
  RunFolder() {
    static std::atomic<unsigned> counter{0};
    const CString base = GetTempFolder();
    // Only a name that already exists is worth another try, with the next counter value: in
    // process 4321, "marvek-design-4321-1" is followed by "marvek-design-4321-2". Any other error
    // ends the loop at once. After that, or after 100 taken names, the path stays empty and IsMade
    // answers false.
    for (int attempt = 0; attempt < 100 && m_path.IsEmpty(); ++attempt) {
      const std::string name = "marvek-design-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
      const CString path = base + CString(name.c_str());
      const int result = CurrentFileOps().MakeFolder(NativePath(path).string(), 0700);
      if (result == 0) m_path = path + u"/";
      else if (result != -EEXIST) break;
    }
  }
  ~RunFolder() {
    if (!m_path.IsEmpty() && !m_keep) DeleteFolderTree(m_path);
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  bool IsMade() const { return !m_path.IsEmpty(); }
  CString File(const char16_t* name) const { return m_path + name; }
  void Keep() { m_keep = true; }

 private:
  CString m_path;
  bool m_keep = false;
};

// Moves the file into place; never onto a file that is there.
bool PlaceByMove(const CString& from, const CString& to) {
  return !FileExists(to) && MoveFileByCopy(from, to) == FileMoveResult::kMoved;
}

// Copies instead of moving because the source is a drawing of the current design, which has to
// keep its file.
bool PlaceByCopy(const CString& from, const CString& to) { return !FileExists(to) && CopyFileKeepTime(from, to); }

// The pile's vertices that have an elevation.
CTriVertexArray PilePolygon(const CPolyRecord& line) {
  CTriVertexArray ring;
  CLocation p;
  // GetNextVertex moves k on itself; a negative k ends the walk. Vertices without an elevation are
  // skipped, so the ring can be shorter than the line: a pile of four vertices with two heights
  // gives a ring of two, which the merge refuses.
  for (int k = 0; k >= 0 && line.GetNextVertex(k, p);)
    if (IsValidValue(p.z)) ring.Add(CTriVertex{p.x, p.y, p.z});
  return ring;
}

// Asks once whether open piles may be closed, then closes them; false when the operator says no
// or a pile would cross itself when closed (5727).
bool ClosePiles(const CFSSelectBoundaryDlg::LineArray& piles) {
  // This first pass only looks, so the question comes once however many piles are open, and not at
  // all when every pile is closed.
  bool anyOpen = false;
  for (INT_PTR i = 0; i < piles.GetSize(); ++i) anyOpen = anyOpen || !piles[i]->IsClosed();
  if (!anyOpen) return true;
  if (ShowMessageById(kCloseOpenPiles, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
  for (INT_PTR i = 0; i < piles.GetSize(); ++i) {
    CPolyRecord* pile = piles[i];
    if (pile->IsClosed()) continue;
    // The closing edge, back to the start point, is tested before CloseLine changes the pile.
    if (IsSelfIntersectingEdge(*pile, pile->GetStartPoint())) {
      ShowMessageById(kPileCrossesItself, MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
    CloseLine(pile);
  }
  return true;
}

}  // namespace

bool MergeIntoDesignSurface(CFSDocument& document, const CFSSelectBoundaryDlg::LineArray& piles, const CString& path) {
  const CTinFile* design = DocumentServicesInUse().SurfaceModel(0);
  if (design == nullptr || !design->IsLoaded()) return false;
  // Sizes the engine context from the vertices and triangles of the design plus the site's surface
  // vertices. The sum is taken in 64 bits and clamped to what an int holds: a count of 3000 gives
  // 14990, while a count of 1 would give -5 and becomes 0.
  const long long counts = static_cast<long long>(design->Header().vertices.count) +
                           design->Header().triangles.count +
                           document.CountSurfaceVertices(kLinesBoundary | kLinesInnerBoundary | kLinesBreaklines);
  // Declared ahead of the surfaces so that it is destroyed after them.
  CEngineContext context;
  if (!context.Create(static_cast<int>(std::clamp(5 * counts - 10, 0LL, static_cast<long long>(INT_MAX))))) return false;
  CFSSurfaceVx merged(CString(u"Design"), 32, 38);
  if (!merged.LoadTinModel(*design, nullptr, 0.0)) return false;
  for (INT_PTR i = 0; i < piles.GetSize(); ++i) {
    CTriVertexArray ring = PilePolygon(*piles[i]);
    ZtRefPtr<CVxSarnic> region = new CVxSarnic();
    if (ring.GetSize() < 3 || !region->BuildFromVertices(ring)) return false;
    CFSSurfaceVx pile(CString(u"Measured"), 28, 17);
    int link = 0;
    CString mergedLayer;
    // The steps run in this order and stop at the first failure. Merge works against the layer
    // that `merged` holds at that moment, and TakeLayer hands it the result, so a second pile is
    // merged into the outcome of the first rather than into the bare design.
    if (!pile.SetBoundary(ring, region.Get(), true) || !pile.LoadSiteSurface(0, nullptr) ||
        !pile.Merge(merged.GetLayerIndex(), link, mergedLayer) || !merged.TakeLayer(mergedLayer))
      return false;
  }
  WriteEngineProjectIfEnabled(u"MergeSurface.pro");
  // The terrain model is saved last, and only if the triangulation could be read back from the
  // engine, so no earlier failure leaves a file at `path`.
  return merged.ReadTriangulationIn(-kEverywhere, -kEverywhere, kEverywhere, kEverywhere) && merged.SaveTinFile(path);
}

CFSSelectMergePileDlg::CFSSelectMergePileDlg(CWnd* parent) : CFSSelectBoundaryDlg(parent) {
  m_caption = LoadResString(kMergePrompt);
}

bool MergeMeasuredIntoDesign(CFSDocument& document, const CString& path) {
  CFSSelectMergePileDlg dialog;
  if (dialog.DoModal() != IDOK) return false;
  const CFSSelectBoundaryDlg::LineArray& piles = dialog.GetSelectedLines();
  // No pile chosen, or a refusal in ClosePiles, ends here without the failure message, which is
  // kept for the merge itself. The wait dialog starts only once these questions are over.
  if (piles.IsEmpty() || !ClosePiles(piles)) return false;
  CWaitDialog wait(LoadResString(kMerging), false, 0, 100);
  CWaitCursor cursor;
  if (MergeIntoDesignSurface(document, piles, path)) return true;
  ShowMessageById(kMergeFailed, MB_OK | MB_ICONERROR);
  return false;
}

void FindLineworkCandidates(const CString& designFolder, CStringArray& out) {
  out.RemoveAll();
  if (designFolder.IsEmpty()) return;
  CStringArray files;
  FindFiles(designFolder, files, CString(u"*.*"), false, false);
  for (INT_PTR i = 0; i < files.GetSize(); ++i) {
    const CString& file = files[i];
    if (GetFileExtension(file).CompareNoCase(u"dxf") != 0) continue;
    // The extension test alone would let these through, since "plan.surface.dxf" also has the
    // extension "dxf"; the whole ending has to be compared.
    if (EndsWithNoCase(file, CString(u".surface.dxf")) || EndsWithNoCase(file, CString(u".avoid.dxf"))) continue;
    out.Add(file);
  }
}

bool CreateDesignFromMeasuredSurface() {
  CFSDocument* document = GetDocument();
  if (!document) return false;
  CPointArray surfacePoints;
  document->CollectPoints(kPointsSurface, surfacePoints);
  if (surfacePoints.IsEmpty()) {
    ShowHelpText(kNoSurfacePoints);
    return false;
  }
  if (!ShowHelpText(kIntroduction)) return false;
  CStringArray candidates;
  FindLineworkCandidates(document->GetCurrentDesignFolder(), candidates);
  CLineArray boundaries;
  document->CollectLines(kLinesBoundary, kOpenOrClosedLines, boundaries);
  bool goOnWithout = false;
  // Asked only when the site has no boundary line. Going on without one also withdraws the merge
  // from the options below.
  if (boundaries.IsEmpty() && !document->AskForSurfaceBoundaryEx(goOnWithout)) return false;
  CLineArray lines;
  // Collected after the boundary question, so that a boundary added there is counted.
  document->CollectLines(kAnyLine, kOpenOrClosedLines, lines);
  const bool hasDesign = document->IsRoadLoaded() || document->IsSurfaceLoaded(SurfaceSlot::kDesign);
  const bool offerMerge = hasDesign && !goOnWithout;
  const bool offerLines = !lines.IsEmpty(), offerLinework = !candidates.IsEmpty();
  bool withMerge = false, withLines = false, withLinework = false;
  // With nothing to offer the options dialog is skipped, and the design consists of the terrain
  // model alone.
  if (offerMerge || offerLines || offerLinework) {
    CFSNewDesignOptionsDlg options(offerMerge, offerLines, offerLinework);
    if (options.DoModal() != IDOK) return false;
    withMerge = offerMerge && options.GetFirst();
    withLines = options.GetSecond();
    withLinework = options.GetThird();
  }

  // From here on every return runs the folder's destructor, so the paths below need no cleanup of
  // their own.
  RunFolder run;
  if (!run.IsMade()) {
    ShowMessageById(kFolderNotMade);
    return false;
  }
  const CString tin = run.File(u"~SaveMerge.gxr"), linework = run.File(u"~linework.dxf");
  if (withMerge) {
    if (!MergeMeasuredIntoDesign(*document, tin)) return false;
  } else {
    if (!document->CloseOpenBoundaries()) return false;
    CWaitDialog wait(LoadResString(kSavingSurface), false, 0, 100);
    if (!SaveMeasuredSurface(*document, tin)) return false;
  }
  // Reads the file back purely as a check: `model` is not used again, but a terrain model that
  // cannot be loaded ends the run before a name is asked.
  CTinFile model;
  if (!model.Load(tin, gSite.Units.IsXNorthing)) return false;
  if (withLines) {
    CDxfFile drawing;
    document->FillDxfDrawing(drawing, false);
    CDxfWriter writer(linework, drawing, gSite.Units.IsXNorthing, ProgramCodePage());
    if (writer.Save() != 0) {
      // The terrain model stays for a look.
      run.Keep();
      ShowMessageById(kLineworkNotWritten);
      return false;
    }
  }
  // The site's lines take precedence: with both options chosen, no foreground drawing is used.
  // Otherwise the first candidate in the list is taken.
  const CString foreground = withLinework && !withLines ? candidates[0] : CString();

  CFSNewDesignDlg dialog(CFSNewDesignDlg::kTemplateId, nullptr);
  dialog.m_caption = LoadResString(kNewDesignCaption);
  // The dialog works on the files in the run folder; they are moved only after OK, so cancelling
  // puts none of them into a design folder.
  dialog.m_surfaceFile = tin;
  dialog.m_drawingFile = withLines ? linework : foreground;
  dialog.m_showPreview = 1;
  if (dialog.DoModal() != IDOK) return false;

  CString folder = GetDesignFolder(document->GetSiteName(), dialog.m_name);
  if (!folder.IsEmpty() && folder.Right(1) != u"/") folder += u"/";
  // Noted before the folder is created, because afterwards a new folder looks like an old one. The
  // failure branch below deletes the folder only if this run made it, which protects a design that
  // was already there.
  const bool madeFolder = !FolderExists(folder);
  if (madeFolder && !CreateFolderTree(folder)) {
    ShowMessageById(kFolderNotMade);
    return false;
  }
  const CString tinTarget = folder + dialog.m_name + u".gxr";
  CString drawingTarget;
  bool placed = PlaceByMove(tin, tinTarget);
  if (placed && withLines) {
    drawingTarget = folder + u"linework.dxf";
    placed = PlaceByMove(linework, drawingTarget);
  } else if (placed && !foreground.IsEmpty()) {
    drawingTarget = folder + u"foreground.dxf";
    placed = PlaceByCopy(foreground, drawingTarget);
  }
  if (!placed) {
    if (madeFolder) DeleteFolderTree(folder);
    ShowMessageById(kFileNotPlaced);
    return false;
  }
  // Reached only with every file in place, so the report never names a design that failed.
  ReportSurfaceFiles(hasDesign ? document->GetDesignName() : LoadResString(kNoDesign), dialog.m_name, tinTarget,
                     drawingTarget);
  ShowMessageById(kDesignMade);
  return true;
}

}  // namespace marvek::compute
