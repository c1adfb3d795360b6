#include "app/compute/volumes/MeasuredDesign.h"

#include <atomic>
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
#include "app/geometry/surface/TinFile.h"
#include "app/sitedata/dialogs/NameEntry.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/folders/DataFolders.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/sitedata/surfaces/MeasuredDataExport.h"
#include "app/sitedata/wizards/DesignOptions.h"
#include "app/ui/dialogs/TextViewers.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"

namespace marvek::compute {
namespace {

constexpr UINT kCaption = 5098, kNoSurfacePoints = 5720, kIntroduction = 5721, kLineworkNotWritten = 6378;
constexpr UINT kNewDesignCaption = 31977, kDesignMade = 5725, kSavingSurface = 5072, kNoDesign = 5506;
constexpr UINT kFolderNotMade = 31975, kFileNotPlaced = 31976;
constexpr std::uint32_t kAnyLine = kLinesBoundary | kLinesInnerBoundary | kLinesSurvey | kLinesBreaklines;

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

bool PlaceByCopy(const CString& from, const CString& to) { return !FileExists(to) && CopyFileKeepTime(from, to); }

}  // namespace

void FindLineworkCandidates(const CString& designFolder, CStringArray& out) {
  out.RemoveAll();
  if (designFolder.IsEmpty()) return;
  CStringArray files;
  FindFiles(designFolder, files, CString(u"*.*"), false, false);
  for (INT_PTR i = 0; i < files.GetSize(); ++i) {
    const CString& file = files[i];
    if (GetFileExtension(file).CompareNoCase(u"dxf") != 0) continue;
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
  if (boundaries.IsEmpty()) {
    bool goOnWithout = false;
    if (!document->AskForSurfaceBoundaryEx(goOnWithout)) return false;
  }
  CLineArray lines;
  document->CollectLines(kAnyLine, kOpenOrClosedLines, lines);
  // Merging into the design is not offered: the measured surface is the new design alone.
  const bool offerLines = !lines.IsEmpty(), offerLinework = !candidates.IsEmpty();
  bool withLines = false, withLinework = false;
  if (offerLines || offerLinework) {
    CFSNewDesignOptionsDlg options(false, offerLines, offerLinework);
    if (options.DoModal() != IDOK) return false;
    withLines = options.GetSecond();
    withLinework = options.GetThird();
  }

  RunFolder run;
  if (!run.IsMade()) {
    ShowMessageById(kFolderNotMade);
    return false;
  }
  const CString tin = run.File(u"~SaveMerge.gxr"), linework = run.File(u"~linework.dxf");
  if (!document->CloseOpenBoundaries()) return false;
  {
    CWaitDialog wait(LoadResString(kSavingSurface), false, 0, 100);
    if (!SaveMeasuredSurface(*document, tin)) return false;
  }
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
  const CString foreground = withLinework && !withLines ? candidates[0] : CString();

  CFSNewDesignDlg dialog(CFSNewDesignDlg::kTemplateId, nullptr);
  dialog.m_caption = LoadResString(kNewDesignCaption);
  dialog.m_surfaceFile = tin;
  dialog.m_drawingFile = withLines ? linework : foreground;
  dialog.m_showPreview = 1;
  if (dialog.DoModal() != IDOK) return false;

  CString folder = GetDesignFolder(document->GetSiteName(), dialog.m_name);
  if (!folder.IsEmpty() && folder.Right(1) != u"/") folder += u"/";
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
  const bool hasDesign = document->IsRoadLoaded() || document->IsSurfaceLoaded(SurfaceSlot::kDesign);
  ReportSurfaceFiles(hasDesign ? document->GetDesignName() : LoadResString(kNoDesign), dialog.m_name, tinTarget,
                     drawingTarget);
  ShowMessageById(kDesignMade);
  return true;
}

}  // namespace marvek::compute
