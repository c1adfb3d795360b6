/*
 * Gathers a design's surface, drawing and configuration as temporary files and puts them on a
 * memory card as one folder. Both Save methods choose the card first, clear old temporary files,
 * fill the new ones and end in FinishOnCard, which runs MoveToCard. The steps share their results
 * through the files themselves: a drawing or configuration that does not exist is simply left out.
 * Once the old files are cleared, a failing step leaves through Abandon. The design dialogs and
 * the surface file are reached through the hooks in use, so a replacement can run the same
 * sequence without them.
 */
#include "app/exports/MemoryCardSaver.h"

#include <algorithm>
#include <climits>

#include "app/formats/dxf/DxfModel.h"
#include "app/formats/dxf/DxfWriter.h"
#include "app/exports/McConfigFile.h"
#include "app/exports/MemoryCard.h"
#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/DefaultRan.h"
#include "app/foundation/util/GeneralUtilities.h"
#include "app/foundation/util/TextLayout.h"
#include "app/geometry/engine/EngineContext.h"
#include "app/geometry/surface/EngineSurface.h"
#include "app/dialogs/NameEntry.h"
#include "app/dialogs/SiteLists.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/folders/DataFolders.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/surfaces/MeasuredDataExport.h"
#include "app/ui/dialogs/TextViewers.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"

namespace {

MemoryCardSaverHooks gProgramHooks;
// Null means that gProgramHooks answers; the pointer is not owned, so installed hooks must outlive
// their use here.
MemoryCardSaverHooks* gHooks = nullptr;

CString SiteName() {
  const CFSDocument* document = GetDocument();
  return document != nullptr ? document->GetSiteName() : CString();
}

void RemoveFile(const CString& path) {
  if (!path.IsEmpty() && FileExists(path)) marvek::CurrentFileOps().Unlink(marvek::NativePath(path).string());
}

bool Rename(const CString& from, const CString& to) {
  // Folder names here end with "/", which is cut off before the rename. The length test keeps a
  // bare "/" from becoming empty.
  auto native = [](const CString& path) {
    CString bare = path;
    while (bare.GetLength() > 1 && bare.Right(1) == u"/") bare = bare.Left(bare.GetLength() - 1);
    return marvek::NativePath(bare).string();
  };
  return marvek::CurrentFileOps().Rename(native(from), native(to)) == 0;
}

void TellNotMoved(const char16_t* kind) {
  CString text;
  text.Format(static_cast<unsigned>(IDS_CARD_FILE_NOT_MOVED), CString(kind));
  ShowMessage(text, MB_OK);
}

// The drawings of a design folder that may go along as background: extension "dxf" in any case,
// not a surface or avoidance drawing.
void ListBackgroundDrawings(const CString& folder, CStringArray& drawings) {
  drawings.RemoveAll();
  if (folder.IsEmpty()) return;
  CStringArray files;
  ListFiles(folder, CString(u"*"), files);
  for (INT_PTR i = 0; i < files.GetSize(); ++i) {
    const CString& path = files[i];
    const int dot = path.ReverseFind(u'.');
    // Only the text after the last dot counts, so "plan.DXF" passes while "plan.dxf.bak" and a
    // name without a dot are skipped.
    if (dot < 0 || path.Mid(dot + 1).CompareNoCase(u"dxf") != 0) continue;
    const CString lower = CString(path).MakeLower();
    // The lengths match the endings: ".surface.dxf" has 12 characters and ".avoid.dxf" has 10. The
    // lowered copy makes "Pit.Surface.DXF" fall out too.
    if (lower.Right(12) == u".surface.dxf" || lower.Right(10) == u".avoid.dxf") continue;
    drawings.Add(path);
  }
}

}  // namespace

// ---- the options dialog --------------------------------------------------------------------------

CFSSaveDesignToMCOptionsDlg::CFSSaveDesignToMCOptionsDlg(CWnd* parent) : CFSDialog(kTemplateId, parent) {}

BOOL CFSSaveDesignToMCOptionsDlg::OnInitDialog() {
  const BOOL result = CFSDialog::OnInitDialog();
  if (CWnd* lines = GetDlgItem(kLineWork)) lines->EnableWindow(m_hasLines);
  if (CWnd* background = GetDlgItem(kBackground)) background->EnableWindow(m_hasBackground);
  // A preset choice is shown only if its box is enabled. Line work wins when both are preset,
  // which keeps the at-most-one rule from the start.
  CheckDlgButton(kLineWork, m_lineWork && m_hasLines ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kBackground, m_background && m_hasBackground && !m_lineWork ? BST_CHECKED : BST_UNCHECKED);
  return result;
}

BOOL CFSSaveDesignToMCOptionsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  // Setting a check by code sends no BN_CLICKED, so clearing the other box does not come back
  // here. Unchecking a box leaves the other alone, so neither may be checked, which means no
  // drawing.
  if ((id == kLineWork || id == kBackground) && HIWORD(wParam) == BN_CLICKED) {
    // At most one: checking one clears the other.
    if (IsDlgButtonChecked(id) == BST_CHECKED)
      CheckDlgButton(id == kLineWork ? kBackground : kLineWork, BST_UNCHECKED);
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

bool CFSSaveDesignToMCOptionsDlg::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  m_lineWork = IsDlgButtonChecked(kLineWork) == BST_CHECKED;
  m_background = IsDlgButtonChecked(kBackground) == BST_CHECKED;
  return true;
}

// ---- hooks ------------------------------------------------------------------------------------------

MemoryCardSaverHooks::~MemoryCardSaverHooks() = default;

void MemoryCardSaverHooks::ShowNoSurfacePoints() {
  marvek::NoteDefaultRan("MemoryCardSaverHooks::ShowNoSurfacePoints");
  class Notice : public CFSHelpTextDlg {
   public:
    BOOL OnInitDialog() override {
      // The text is in place before the base class initialises; the title is set afterwards, so
      // the base class cannot overwrite it there.
      m_text = LoadResString(IDS_CARD_NO_SURFACE_POINTS);
      const BOOL result = CFSHelpTextDlg::OnInitDialog();
      SetTitle(LoadResString(IDS_CARD_NO_SURFACE_TITLE).GetString());
      return result;
    }
  } notice;
  notice.DoModal();
}

bool MemoryCardSaverHooks::SaveDesignSurfaceFile(const CString& path) {
  marvek::NoteDefaultRan("MemoryCardSaverHooks::SaveDesignSurfaceFile");
  CFSDocument* document = GetDocument();
  return document != nullptr && marvek::SaveMeasuredSurface(*document, path);
}

bool MemoryCardSaverHooks::ChooseDrawing(bool hasLines, bool hasBackground, bool& lineWork, bool& background) {
  marvek::NoteDefaultRan("MemoryCardSaverHooks::ChooseDrawing");
  CFSSaveDesignToMCOptionsDlg dialog;
  dialog.m_hasLines = hasLines;
  dialog.m_hasBackground = hasBackground;
  // The output arguments are written only after OK; on Cancel the caller's values stay as they
  // were.
  if (dialog.DoModal() != IDOK) return false;
  lineWork = dialog.m_lineWork;
  background = dialog.m_background;
  return true;
}

bool MemoryCardSaverHooks::AskDesignName(const CString& surfaceFile, const CString& drawingFile,
                                         const CString& cardFolder, CString& name) {
  marvek::NoteDefaultRan("MemoryCardSaverHooks::AskDesignName");
  CFSNewDesignOnCardDlg dialog;
  dialog.m_surfaceFile = surfaceFile;
  dialog.m_drawingFile = drawingFile;
  dialog.m_cardFolder = cardFolder;
  if (dialog.DoModal() != IDOK) return false;
  name = dialog.m_name;
  return true;
}

bool MemoryCardSaverHooks::ChooseDesignToCopy(CString& site, CString& design, CString& surfaceFile,
                                              CString& drawingFile) {
  marvek::NoteDefaultRan("MemoryCardSaverHooks::ChooseDesignToCopy");
  CSelectDesignToCopyDlg dialog;
  if (dialog.DoModal() != IDOK) return false;
  site = dialog.m_site;
  design = dialog.m_design;
  dialog.GetDesignFiles(surfaceFile, drawingFile);
  return true;
}

MemoryCardSaverHooks& MemoryCardSaverHooksInUse() { return gHooks != nullptr ? *gHooks : gProgramHooks; }

MemoryCardSaverHooks* SetMemoryCardSaverHooks(MemoryCardSaverHooks* hooks) {
  MemoryCardSaverHooks* old = gHooks;
  gHooks = hooks;
  return old;
}

// ---- the design saver ---------------------------------------------------------------------------

MemoryCardDesignSaver::MemoryCardDesignSaver() {
  // The names are fixed for the surface and the drawing, so files left by an earlier run would be
  // found again. Each Save therefore clears them before writing.
  const CString temp = GetTempFolder();
  m_tempSurface = temp + u"~savesurface.gxr";
  m_tempDrawing = temp + u"~linework.dxf";
  m_tempConfig = temp + u"~" + SiteName() + u".cfg";
}

MemoryCardDesignSaver::~MemoryCardDesignSaver() = default;

// Answers false so that a failing step can clean up and leave in one statement. It may run at any
// time, even twice, because RemoveFile passes over files that do not exist.
bool MemoryCardDesignSaver::Abandon() {
  RemoveFile(m_tempSurface);
  RemoveFile(m_tempDrawing);
  RemoveFile(m_tempConfig);
  m_designFolder.Empty();
  return false;
}

bool MemoryCardDesignSaver::Save() {
  if (!SelectMemoryCard(m_cardFolder)) return false;
  CFSDocument* document = GetDocument();
  CPointArray surfacePoints;
  if (document != nullptr) document->CollectPoints(kPointsSurface, surfacePoints);
  // A missing document also ends here, since the array then stays empty. The later steps rely on
  // this and use the document without a test.
  if (surfacePoints.GetSize() == 0) {
    MemoryCardSaverHooksInUse().ShowNoSurfacePoints();
    return false;
  }
  // Stale files of an earlier save are not taken for this one's.
  Abandon();
  if (!document->AskForSurfaceBoundary()) return Abandon();
  if (!MemoryCardSaverHooksInUse().SaveDesignSurfaceFile(m_tempSurface)) return Abandon();
  if (!WriteDrawing()) return Abandon();
  if (!PrepareConfiguration(FindSiteJobFile(document->GetSiteName()))) return Abandon();
  // The drawing is optional, so the dialog gets an empty path when WriteDrawing left no file.
  if (!MemoryCardSaverHooksInUse().AskDesignName(m_tempSurface, FileExists(m_tempDrawing) ? m_tempDrawing : CString(),
                                                 m_cardFolder, m_designName))
    return Abandon();
  if (!FinishOnCard()) return Abandon();
  ReportMemoryCardDesignSaved(m_designFolder);
  return true;
}

bool MemoryCardDesignSaver::FinishOnCard() {
  // The card may have been taken out since it was chosen. If the new choice is cancelled, nothing
  // has been moved yet and the caller cleans up.
  if (!FolderExists(m_cardFolder) && !SelectMemoryCard(m_cardFolder)) return false;
  // m_cardFolder ends with "/", so the design name can be appended directly.
  m_designFolder = m_cardFolder + m_designName + u"/";
  const bool moved = MoveToCard();
  // Whatever was not moved goes.
  RemoveFile(m_tempSurface);
  RemoveFile(m_tempDrawing);
  RemoveFile(m_tempConfig);
  return moved;
}

bool MemoryCardDesignSaver::WriteDrawing() {
  CFSDocument* document = GetDocument();
  if (document == nullptr) return false;
  CStringArray backgrounds;
  ListBackgroundDrawings(document->GetCurrentDesignFolder(), backgrounds);
  CLineArray lines;
  document->CollectLines(kLinesAll, kOpenOrClosedLines, lines);
  bool lineWork = false, background = false;
  if (!MemoryCardSaverHooksInUse().ChooseDrawing(lines.GetSize() > 0, backgrounds.GetSize() > 0, lineWork, background))
    return false;
  // Line work is tried first and excludes the background. If neither is chosen, no file is written
  // and the result is still true, because a design may go without a drawing.
  if (lineWork && lines.GetSize() > 0) {
    CDxfFile drawing;
    document->FillDxfDrawing(drawing, false);
    CDxfWriter writer(m_tempDrawing, drawing, gSite.Units.IsXNorthing, marvek::ProgramCodePage());
    if (writer.Save() != 0) {
      ShowMessageById(IDS_CARD_LINEWORK_NOT_WRITTEN, MB_OK);
      return false;
    }
  } else if (background && backgrounds.GetSize() > 0) {
    // Of several background drawings, only the first one listed is taken.
    if (!CopyFileKeepTime(backgrounds[0], m_tempDrawing)) {
      ShowMessageById(IDS_CARD_LINEWORK_NOT_WRITTEN, MB_OK);
      return false;
    }
  }
  return true;
}

// An empty text stands for success. With code 8, for example, the temporary file is removed and
// the question is asked; OK gives true, and MoveToCard then finds no configuration to move. Code 6
// is different: the file could not be written, so the save stops without a question.
bool MemoryCardDesignSaver::PrepareConfiguration(const CString& jobFile) {
  CString text;
  if (!jobFile.IsEmpty()) {
    const int code = WriteMcConfigFromJobFile(jobFile, m_tempConfig);
    text = GetMcConfigResultText(code);
    if (code == kMcNotWritten) {
      ShowMessage(text, MB_OK);
      return false;
    }
  } else {
    text = LoadResString(IDS_CARD_NO_JOB_FILE);
  }
  if (text.IsEmpty()) return true;
  RemoveFile(m_tempConfig);
  const CString question = text + u"\n\n" + LoadResString(IDS_CARD_GO_ON_WITHOUT_CFG);
  return ShowMessage(question, MB_OKCANCEL) == IDOK;
}

bool MemoryCardDesignSaver::MoveToCard() {
  CString folder = m_designFolder;
  while (folder.GetLength() > 1 && folder.Right(1) == u"/") folder = folder.Left(folder.GetLength() - 1);
  // Decided once, before anything is changed, because the later steps depend on whether an old
  // folder must be set aside. A No here returns with the card untouched.
  const bool replacing = FolderExists(folder);
  if (replacing && ShowMessageById(IDS_CARD_REPLACE_DESIGN, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;

  // The new folder is filled beside the old one and takes its place whole.
  const CString staging = m_cardFolder + u"~" + m_designName + u".new/";
  const CString aside = m_cardFolder + u"~" + m_designName + u".old/";
  if (FolderExists(staging)) DeleteFolderTree(staging);
  if (FolderExists(aside)) DeleteFolderTree(aside);
  CreateFolderTree(staging);
  if (!FolderExists(staging)) {
    ShowMessageById(IDS_CARD_FOLDER_NOT_MADE, MB_OK);
    return false;
  }
  CWaitDialog wait(LoadResString(IDS_CARD_MOVING), false, 0, 100);
  // Every failure after this point drops the staging folder. A kind gives the not-moved message
  // for that file type; null gives the message textId instead.
  const auto fail = [&staging](const char16_t* kind, int textId) {
    DeleteFolderTree(staging);
    if (kind != nullptr) TellNotMoved(kind);
    else ShowMessageById(textId, MB_OK);
    return false;
  };
  // The staging folder is new: a file whose move did not end whole goes with it.
  const auto moved = [](const CString& from, const CString& to) {
    return MoveFileByCopy(from, to) == FileMoveResult::kMoved;
  };
  // The surface is the one required file and is moved without an existence test. The other two are
  // moved only if their temporary file exists.
  if (!moved(m_tempSurface, staging + m_designName + u".gxr")) return fail(u"GXR", 0);
  if (FileExists(m_tempDrawing) && !moved(m_tempDrawing, staging + m_designName + u".bg.dxf")) return fail(u"DXF", 0);
  if (FileExists(m_tempConfig) && !moved(m_tempConfig, staging + SiteName() + u".cfg")) return fail(u"CFG", 0);

  // The old folder steps aside before the new one takes its name, since the name must be free. If
  // the second rename fails, the old folder is renamed back. It is deleted only when the new
  // folder is in place.
  if (replacing && !Rename(folder, aside)) return fail(nullptr, IDS_CARD_FOLDER_NOT_DELETED);
  if (!Rename(staging, folder)) {
    if (replacing) Rename(aside, folder);
    return fail(nullptr, IDS_CARD_FOLDER_NOT_MADE);
  }
  if (replacing) DeleteFolderTree(aside);
  return true;
}

// ---- the copy saver -----------------------------------------------------------------------------

bool MemoryCardDesignCopySaver::Save() {
  if (!SelectMemoryCard(m_cardFolder)) return false;
  CString surfaceFile, drawingFile;
  if (!MemoryCardSaverHooksInUse().ChooseDesignToCopy(m_designSite, m_designName, surfaceFile, drawingFile))
    return false;
  // Runs after the choice and before the copies: later it would delete the files just copied.
  Abandon();
  if (!surfaceFile.IsEmpty() && FileExists(surfaceFile) && !CopyFileKeepTime(surfaceFile, m_tempSurface))
    return Abandon();
  if (!drawingFile.IsEmpty() && FileExists(drawingFile) && !CopyFileKeepTime(drawingFile, m_tempDrawing))
    return Abandon();
  // The job file is that of the chosen design's site, which need not be the open site; the file on
  // the card is still named after the open one.
  if (!PrepareConfiguration(FindSiteJobFile(m_designSite))) return Abandon();
  if (!FinishOnCard()) return Abandon();
  ReportMemoryCardDesignCopied(m_designFolder);
  return true;
}
