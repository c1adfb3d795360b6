/*
 * Loads a site's points, drawings, surface models and codes from its folders, keeps them in memory
 * and writes the points and codes back. The opening methods pick files by name or extension and
 * remember the chosen point and code files in path members; saving reuses such a path, or makes a
 * default one when it is empty. The point lists own their records, and a Save method for points
 * writes the file before it touches the list, so a failed write leaves the list as it was. Changes
 * to the point lists run under a ListsChange, which renumbers the lists' version.
 */
#include "app/sitedata/document/SiteData.h"

#include <atomic>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/sitedata/document/DrawingFiles.h"
#include "app/sitedata/document/PointCsvFile.h"
#include "app/sitedata/document/PointNames.h"
#include "app/sitedata/records/PointRecord.h"
#include "common/files/WindowsFile.h"
#include "common/values/NullValue.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/File.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"

namespace {

// Two unset values match and a set one never matches an unset one, so a point without elevation
// equals only another without. Two set values must differ by strictly less than the tolerance.
bool ValuesMatch(double a, double b) {
  const bool setA = IsValidValue(a), setB = IsValidValue(b);
  if (!setA || !setB) return setA == setB;
  return (a > b ? a - b : b - a) < kCoincidenceTolerance;
}

// An empty folder stays empty; adding the separator would turn it into the root of the file
// system.
CString WithSeparator(const CString& folder) {
  if (folder.IsEmpty() || marvek::IsPathSeparator(folder[folder.GetLength() - 1])) return folder;
  return folder + u"/";
}

// The entry of `folder` named `name` ignoring case, else `folder` + `name`.
CString EntryPath(const CString& folder, const char16_t* name) {
  // The fallback path may name nothing on disk, so callers that need the file test it with
  // FileExists.
  const auto found = marvek::FindNoCase(marvek::NativePath(folder.view()), marvek::Utf16ToUtf8(name));
  if (found) return marvek::PathToCString(*found);
  return WithSeparator(folder) + name;
}

struct ListedFile {
  CString name;
  CString path;
  // Lets a caller pass over an empty file without opening it.
  std::int64_t size = 0;
};

// The visible files of a folder matching `pattern`, in the sorted listing order.
std::vector<ListedFile> ListFolderFiles(const CString& folder, const char* pattern) {
  std::vector<ListedFile> files;
  const CString base = WithSeparator(folder);
  for (const marvek::FolderEntry& entry : marvek::ListFolder(marvek::NativePath(folder.view()), pattern,
                                                            marvek::kListFiles)) {
    const CString name(marvek::Utf8ToUtf16(entry.name).c_str());
    files.push_back({name, base + name, entry.size});
  }
  return files;
}

// The extension is given without its dot, and case is ignored.
bool ExtensionIs(const CString& name, const char16_t* extension) {
  return GetFileExtension(name).CompareNoCase(extension) == 0;
}

bool NameIs(const CString& name, const char16_t* other) { return name.CompareNoCase(other) == 0; }

}  // namespace

// Each axis is compared by itself, not the distance between the points. Matching does not carry
// over: with a tolerance T, x values 0 and 0.8T match, and so do 0.8T and 1.6T, but 0 and 1.6T do
// not.
bool PositionsMatch(const CLocation& a, const CLocation& b) {
  return ValuesMatch(a.x, b.x) && ValuesMatch(a.y, b.y) && ValuesMatch(a.z, b.z);
}

bool IsDrawingExtension(const CString& extension) { return extension.CompareNoCase(u"dxf") == 0; }

// A file that cannot be opened or queried counts as different, which makes ReadDesignSurfaceFiles
// convert the drawing again rather than rely on an old model.
bool FileTimesEqual(const CString& a, const CString& b) {
  marvek::File first, second;
  if (!first.Open(marvek::NativePath(a.view()), marvek::File::kRead)) return false;
  if (!second.Open(marvek::NativePath(b.view()), marvek::File::kRead)) return false;
  marvek::FileStat statA, statB;
  if (!first.Stat(statA) || !second.Stat(statB)) return false;
  return statA.modifiedNs == statB.modifiedNs;
}

bool CopyFileTimes(const CString& target, const CString& source) {
  const std::filesystem::path targetPath = marvek::NativePath(target.view());
  marvek::File to, from;
  if (!to.Open(targetPath, marvek::File::kWrite)) return false;
  if (!from.Open(marvek::NativePath(source.view()), marvek::File::kRead)) return false;
  marvek::FileStat stat;
  if (!from.Stat(stat)) return false;
  // The target is closed first, because its times are then set by path and not through this
  // handle.
  const bool closed = to.Close();
  return closed && marvek::SetFileTimes(targetPath, stat.modifiedNs, stat.accessedNs);
}

namespace {

// The counter is shared by all sites and atomic, so two sites never hold the same version and a
// version seen once does not come back. Numbering starts at 1; compare versions for equality,
// since the steps between them mean nothing.
std::uint64_t NextPointListsVersion() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

}  // namespace

// A new version is taken at the start and again at the end, on every return path. Whatever was
// derived from the lists halfway through a change therefore carries a version that is outdated
// once the change is done. Nesting is harmless: an inner change only uses up more numbers.
class CFSSiteData::ListsChange {
 public:
  explicit ListsChange(CFSSiteData& site) : m_site(site) { m_site.m_pointListsVersion = NextPointListsVersion(); }
  ~ListsChange() { m_site.m_pointListsVersion = NextPointListsVersion(); }
  ListsChange(const ListsChange&) = delete;
  ListsChange& operator=(const ListsChange&) = delete;

 private:
  CFSSiteData& m_site;
};

CFSSiteData::CFSSiteData() : m_pointListsVersion(NextPointListsVersion()) {}

// The version is renewed before the caller edits the returned list, and there is no second renewal
// afterwards as with ListsChange.
CPointList& CFSSiteData::Changing(CPointList& list) {
  m_pointListsVersion = NextPointListsVersion();
  return list;
}

CFSSiteData::~CFSSiteData() {
  DeletePoints(m_referencePoints);
  DeletePoints(m_drawingPoints);
  DeletePoints(m_stakeoutPoints);
  DeletePoints(m_controlPoints);
  DeleteDrawings(m_designDrawings);
  DeleteDrawings(m_siteDrawings);
}

// Leaves the staked twins in the job alone, unlike DeleteWithTwin; it is meant for clearing a
// whole list.
void CFSSiteData::DeletePoints(CPointList& list) {
  for (INT_PTR i = 0; i < list.GetSize(); ++i) delete list[i];
  list.RemoveAll();
}

// Drawings are released through the drawing files service that handles them, not with a plain
// delete.
void CFSSiteData::DeleteDrawings(CDrawingList& list) {
  for (INT_PTR i = 0; i < list.GetSize(); ++i) marvek::GetDrawingFiles().Delete(list[i]);
  list.RemoveAll();
}

// Appends borrowed pointers to `out` without clearing it; the site still owns the records. The
// order is control, stake-out, drawing, reference, and ResolveDuplicatePointNames relies on it to
// decide which of two points is the earlier.
void CFSSiteData::CollectSitePoints(uint32_t mask, CPointList& out) const {
  if (mask & kPointsControl) {
    for (INT_PTR i = 0; i < m_controlPoints.GetSize(); ++i) {
      CPointRecord* point = m_controlPoints[i];
      const CLocation& p = point->GetPosition();
      const bool xySet = p.IsValid(), zSet = IsValidValue(p.z);
      // One fitting kind is enough, and a point is added once even if several fit: with x, y and
      // elevation set it meets both the XY and the XYZ test. A record with neither coordinates nor
      // elevation meets none and is left out.
      if (((mask & kPointsControlElevationOnly) && !xySet && zSet) || ((mask & kPointsControlXY) && xySet) ||
          ((mask & kPointsControlXYZ) && xySet && zSet))
        out.Add(point);
    }
  }
  if (mask & kPointsStakeout) out.Append(m_stakeoutPoints);
  if (mask & kPointsDesignDrawing) out.Append(m_drawingPoints);
  if (mask & kPointsReference) out.Append(m_referencePoints);
}

bool CFSSiteData::HasControlPoints() const {
  // Asks through the filter, so control records without any usable value do not count, whereas
  // HasSiteData looks only at whether the list is empty.
  CPointList points;
  CollectSitePoints(kPointsControl, points);
  return !points.IsEmpty();
}

bool CFSSiteData::HasSiteData() const {
  return !m_controlPoints.IsEmpty() || !m_stakeoutPoints.IsEmpty() || !m_drawingPoints.IsEmpty() ||
         !m_siteDrawings.IsEmpty() || !m_designDrawings.IsEmpty() || JobHasData() || HasDesignSurface() ||
         HasSecondSurfaceModel();
}

bool CFSSiteData::ReadPointFile(const CString& path, CPointList& target, bool allowElevationOnly,
                                bool referenceColumns, bool& cancelled) {
  // The reader appends straight to one of the site's lists, so the version must change even when
  // reading stops halfway.
  const ListsChange change(*this);
  return ReadPointCsvFile(*this, path, target, allowElevationOnly, referenceColumns, cancelled);
}

// ---- opening --------------------------------------------------------------------------------------

bool CFSSiteData::ReadSiteFolder(const CString& siteFolder) {
  // Control.csv has first claim on being the control file. When it is missing the path is emptied,
  // which lets the listing below put another CSV file in its place.
  m_controlPath = EntryPath(siteFolder, u"Control.csv");
  if (!FileExists(m_controlPath)) m_controlPath.Empty();
  m_referencePath.Empty();
  m_calibrationPath.Empty();

  const CString siteIni = EntryPath(siteFolder, u"Site.ini");
  // Noted before the settings are loaded, so that it tells how the folder was found.
  const bool hadSettings = FileExists(siteIni);
  if (!LoadSiteSettings(siteIni)) return false;  // the settings of the site could not be opened
  if (!hadSettings) {
    // The wait cursor is lowered for the message and the dialog and raised again after them; the
    // two calls belong together.
    marvek::DoWaitCursor(-1);
    ShowMessageById(IDS_NEW_SITE_FORMATS);
    RunFormatSettingsDialog();
    marvek::BeginWaitCursor();
  }
  if (gSite.Units.GridDirection == 4) {
    ShowMessageById(IDS_GRID_DIRECTION_UNSUPPORTED);
    return false;
  }

  int calibrationFiles = 0;
  // The listing is sorted, so the choice is repeatable. Without a Control.csv, a folder with
  // a.csv, b.csv and Reference.csv takes a.csv as control file and Reference.csv as reference
  // file, and ignores b.csv. Drawings of zero bytes are skipped.
  for (const ListedFile& file : ListFolderFiles(siteFolder, "*.*")) {
    if (ExtensionIs(file.name, u"dxf")) {
      if (file.size != 0)
        if (CDxfFile* drawing = LoadDrawingFile(file.path)) m_siteDrawings.Add(drawing);
    } else if (ExtensionIs(file.name, u"csv")) {
      if (NameIs(file.name, u"reference.csv"))
        m_referencePath = file.path;
      else if (m_controlPath.IsEmpty())
        m_controlPath = file.path;
    } else if (ExtensionIs(file.name, u"dc")) {
      ++calibrationFiles;
      m_calibrationPath = file.path;
    }
  }
  // Only one calibration can apply, so several are refused before any is imported.
  if (calibrationFiles > 1) {
    PlayNotifySound(6);
    ShowMessageById(IDS_SEVERAL_CALIBRATION_FILES);
    return false;
  }
  if (calibrationFiles == 1 && !ImportSiteCalibration(m_calibrationPath)) {
    CString text;
    text.Format(IDS_CALIBRATION_IMPORT_FAILED, GetFileNamePart(m_calibrationPath));
    ShowMessage(text, MB_OK);
    return false;
  }

  // Only a cancel ends the opening here. The result of ReadPointFile is not looked at, so a point
  // file that does not open adds no points and the opening goes on.
  bool cancelled = false;
  if (!m_controlPath.IsEmpty()) {
    ReadPointFile(m_controlPath, m_controlPoints, true, false, cancelled);
    if (cancelled) return false;
  }
  if (!m_referencePath.IsEmpty()) {
    ReadPointFile(m_referencePath, m_referencePoints, false, true, cancelled);
    if (cancelled) return false;
  }

  for (const ListedFile& file : ListFolderFiles(EntryPath(siteFolder, u"Designs"), "*.dxf"))
    if (CDxfFile* drawing = LoadDrawingFile(file.path)) m_siteDrawings.Add(drawing);
  return true;
}

bool CFSSiteData::ReadDesignSurfaceFiles(const CString& designFolder, SurfaceSlot slot) {
  // Of several .gxr files the last listed is used, but of several surface drawings the first that
  // loads. `held` is owned by this method and must be released on every way out.
  CString modelPath, drawingPath, roadPath;
  CDxfFile* held = nullptr;
  for (const ListedFile& file : ListFolderFiles(designFolder, "*.*")) {
    if (EndsWithNoCase(file.name, u".gxr")) {
      modelPath = file.path;
    } else if (EndsWithNoCase(file.name, u".surface.dxf")) {
      if (!held && (held = LoadDrawingFile(file.path)) != nullptr) drawingPath = file.path;
    } else if (EndsWithNoCase(file.name, u".pro")) {
      roadPath = file.path;
    }
  }
  // A design without a surface is normal and counts as success.
  if (modelPath.IsEmpty() && drawingPath.IsEmpty()) return true;
  if (!roadPath.IsEmpty()) ShowMessageById(IDS_ROAD_BESIDE_SURFACE, MB_OK);

  CString derived;
  // The model belonging to a drawing has the same name with the last three letters replaced:
  // Hill.surface.dxf gives Hill.surface.gxr. A model of any other name is not taken as made from
  // this drawing.
  if (!drawingPath.IsEmpty()) derived = drawingPath.Left(drawingPath.GetLength() - 3) + u"gxr";
  const bool modelIsDerived = !modelPath.IsEmpty() && modelPath.CompareNoCase(derived) == 0;
  // Equal times mark a model as converted from this very drawing, because CopyFileTimes stamps it
  // so after each conversion.
  if (modelIsDerived && FileTimesEqual(modelPath, drawingPath)) {
    // The model is up to date.
  } else if (modelIsDerived || modelPath.IsEmpty()) {
    if (held) {
      modelPath = derived;
      const bool converted = ConvertSurfaceDrawing(*held, modelPath);
      // The drawing is released before the model is loaded, so the two need not be in memory
      // together; clearing the pointer prevents a second release at the end.
      marvek::GetDrawingFiles().Delete(held);
      held = nullptr;
      if (!converted) return false;
      // The result can be ignored: if the stamp fails the times differ, and the next opening just
      // converts again.
      CopyFileTimes(modelPath, drawingPath);
    }
  } else if (!drawingPath.IsEmpty()) {
    // The model was not made from the drawing beside it. The user is warned, and the model is
    // loaded rather than the drawing.
    PlayNotifySound(6);
    ShowMessageById(IDS_SURFACE_MODEL_MISMATCH, MB_ICONEXCLAMATION);
  }

  bool loaded = true;
  if (!modelPath.IsEmpty()) loaded = LoadSurfaceModel(modelPath, slot);
  // Still held when the model was up to date or did not belong to the drawing.
  if (held) marvek::GetDrawingFiles().Delete(held);
  return loaded;
}

bool CFSSiteData::ReadDesignDrawings(const CString& designFolder) {
  // Listed once, for the drawings and again for the stake-out file below.
  const std::vector<ListedFile> files = ListFolderFiles(designFolder, "*.*");
  for (const ListedFile& file : files) {
    if (!IsDrawingExtension(GetFileExtension(file.name)) || EndsWithNoCase(file.name, u".surface.dxf") ||
        EndsWithNoCase(file.name, u".avoid.dxf"))
      continue;
    if (CDxfFile* drawing = LoadDrawingFile(file.path)) {
      ExtractPointBlocks(*drawing);
      m_designDrawings.Add(drawing);
    }
  }

  // Stakeout.csv comes first, then the first CSV file in the listing. That second step is what can
  // find a file SaveStakeoutPoints named after a work order.
  m_stakeoutPath = EntryPath(designFolder, u"Stakeout.csv");
  if (!FileExists(m_stakeoutPath)) {
    m_stakeoutPath.Empty();
    for (const ListedFile& file : files) {
      if (ExtensionIs(file.name, u"csv")) {
        m_stakeoutPath = file.path;
        break;
      }
    }
  }
  if (m_stakeoutPath.IsEmpty()) return true;
  bool cancelled = false;
  ReadPointFile(m_stakeoutPath, m_stakeoutPoints, false, false, cancelled);
  return !cancelled;
}

void CFSSiteData::ExtractPointBlocks(CDxfFile& drawing) {
  const ListsChange change(*this);
  std::vector<marvek::DrawingPointBlock> blocks;
  marvek::GetDrawingFiles().TakePointBlocks(drawing, blocks);
  for (const marvek::DrawingPointBlock& block : blocks) {
    // Both signs are needed: on that layer "~12" is skipped, while "12" still becomes a drawing
    // point.
    if (block.layer.CompareNoCase(u"Staked-Points") == 0 && block.name.GetLength() > 0 && block.name[0] == u'~')
      continue;  // a staked point written by an earlier export
    const CLocation position = DesignPointToMetres(block.position);
    if (CPointRecord* point = NewPointRecord(block.name.Left(kMaxRecordName), block.description.Left(kMaxRecordName),
                                             position))
      m_drawingPoints.Add(point);
  }
}

void CFSSiteData::LoadCodeList() {
  const CString root = GetDataRootFolder();
  CString path;
  if (const auto found = marvek::FindNoCase(marvek::NativePath(root.view()), "Codes.txt")) {
    path = marvek::PathToCString(*found);
  } else {
    const std::vector<ListedFile> texts = ListFolderFiles(root, "*.txt");
    if (!texts.empty()) path = texts.front().path;
  }
  // The old codes go even when no file is found, so the list may end up empty.
  m_codes.RemoveAll();
  m_codesModified = false;
  if (!path.IsEmpty()) ReadCodeListFile(path);
}

bool CFSSiteData::ReadCodeListFile(const CString& path) {
  BufferedFile file;
  file.SetNulTerminated(false);
  if (!file.Open(path, WindowsFile::kRead | WindowsFile::kShareRead)) return false;
  file.SetNulTerminated(false);
  BeginLoadStatus(GetFileNamePart(path), IDS_LOADING_CODE_LIST);
  CString line;
  while (file.ReadString(line)) {
    // Blank lines are dropped and codes trimmed, so a later save writes the file without them.
    line.Trim();
    if (!line.IsEmpty()) m_codes.Add(line);
  }
  EndLoadStatus();
  file.Close();
  // Set only after a successful open; SaveCodeList writes back to this path.
  m_codeListPath = path;
  return true;
}

bool CFSSiteData::SaveCodeList() {
  if (m_codeListPath.IsEmpty()) m_codeListPath = WithSeparator(GetDataRootFolder()) + u"Codes.txt";
  std::string content;
  for (INT_PTR i = 0; i < m_codes.GetSize(); ++i) {
    content += WindowsFile::ToMultiByte(m_codes[i].GetString(), static_cast<std::size_t>(m_codes[i].GetLength()));
    content += "\r\n";
  }
  const std::filesystem::path target = marvek::NativePath(m_codeListPath.view());
  // The temporary file lies in the same folder under a name such as Codes.txt~tmp, which the *.txt
  // search of LoadCodeList does not match should it be left behind.
  return marvek::ReplaceFileAtomically(target, marvek::NativePath((m_codeListPath + u"~tmp").view()), content);
}

void CFSSiteData::ReadWorkOrderFolder(const CString& workOrderFolder) {
  OpenInternalJob();
  for (const ListedFile& file : ListFolderFiles(workOrderFolder, "*.*")) {
    // Tested before each file: a note that is already there is kept, and reading stops at the
    // first text file that yields one.
    if (!IsWorkOrderNoteEmpty()) break;
    if (ExtensionIs(file.name, u"txt")) ReadNotesFile(file.path);
  }
  LinkStakedPoints();
}

// ---- the point files ------------------------------------------------------------------------------

void CFSSiteData::DeleteWithTwin(CPointRecord* point) {
  // The twin is reached through the point, so it must go first. The point is not taken out of its
  // list; the caller has to do that.
  const ListsChange change(*this);
  if (auto* fs = dynamic_cast<CFSPointRecord*>(point))
    if (CPointRecord* twin = fs->GetStakedPoint()) DeleteJobPoint(twin);
  delete point;
}

// Records are compared by address, not by name. Afterwards `oldList` still holds the addresses of
// deleted records, so the caller must overwrite it before anyone reads it.
void CFSSiteData::DropPointsNotIn(const CPointList& oldList, const CPointList& newList) {
  const ListsChange change(*this);
  std::unordered_set<const CPointRecord*> kept;
  kept.reserve(static_cast<std::size_t>(newList.GetSize()));
  for (INT_PTR i = 0; i < newList.GetSize(); ++i) kept.insert(newList[i]);
  for (INT_PTR i = 0; i < oldList.GetSize(); ++i)
    if (!kept.count(oldList[i])) DeleteWithTwin(oldList[i]);
}

// `path` is one of the site's path members. A file that is already gone counts as deleted; if
// deleting fails the path is kept, so a later save still refers to the file.
bool CFSSiteData::DeleteFileAndPath(CString& path) {
  if (!path.IsEmpty()) {
    int error = 0;
    if (marvek::FileExists(marvek::NativePath(path.view())) && !marvek::DeleteTree(marvek::NativePath(path.view()), &error))
      return false;
  }
  path.Empty();
  return true;
}

bool CFSSiteData::SaveControlPoints(const CPointList& newList) {
  // On success the site takes over the records of `newList` itself and deletes the old ones
  // missing from it, so pointers to those become invalid. On failure new records still belong to
  // the caller. An empty list removes the file.
  const ListsChange change(*this);
  if (!IsSiteOpen()) return false;
  if (!newList.IsEmpty()) {
    // Restored when the write fails, so that a first save that did not succeed leaves no path to a
    // file that was never made.
    const CString before = m_controlPath;
    if (m_controlPath.IsEmpty()) m_controlPath = WithSeparator(GetCurrentSiteFolder()) + u"Control.csv";
    if (!WritePointCsvFile(m_controlPath, newList, false)) {
      m_controlPath = before;
      return false;
    }
  } else if (!DeleteFileAndPath(m_controlPath)) {
    return false;
  }
  // A copy of its own keeps the pointers at hand in case `newList` is the very list being
  // replaced.
  CPointList list;
  list.Copy(newList);
  DropPointsNotIn(m_controlPoints, list);
  m_controlPoints.Copy(list);
  RebuildNameIndex();
  return true;
}

bool CFSSiteData::SaveStakeoutPoints(const CPointList& newList) {
  // Unlike SaveControlPoints this copies new entries into records of its own, so the caller keeps
  // those it passed. Kept points stay in their old order and new ones follow: with A, B, C in
  // memory and C, A, D given, the list becomes A, C, D while the file holds C, A, D.
  const ListsChange change(*this);
  if (!IsSiteOpen()) return false;
  if (!newList.IsEmpty()) {
    if (!IsDesignOpen() && !CreateDesignForStakeout()) return false;
    const CString before = m_stakeoutPath;
    if (m_stakeoutPath.IsEmpty()) {
      // Without a work order the file takes the design's own name for it: ".csv" alone would be
      // a hidden file that no later opening of the design reads.
      const CString name = GetWorkOrderName();
      m_stakeoutPath = WithSeparator(GetCurrentDesignFolder()) + (name.IsEmpty() ? CString(u"Stakeout") : name) + u".csv";
    }
    if (!WritePointCsvFile(m_stakeoutPath, newList, false)) {
      m_stakeoutPath = before;
      return false;
    }
  } else if (!DeleteFileAndPath(m_stakeoutPath)) {
    return false;
  }

  // Old points keep their identity (and their staked twins) when an entry of the new list is
  // the same object, or has the same name and a matching position.
  std::vector<bool> taken(static_cast<std::size_t>(newList.GetSize()), false);
  std::unordered_map<const CPointRecord*, INT_PTR> entryOf;
  entryOf.reserve(static_cast<std::size_t>(newList.GetSize()));
  // Runs backwards so that a record listed twice ends up with its first position.
  for (INT_PTR i = newList.GetSize() - 1; i >= 0; --i) entryOf[newList[i]] = i;
  const PointNames byName(newList);
  // Runs backwards because RemoveAt shifts the later points. An entry serves one old point only,
  // so two old points with equal name and place need two entries to both survive.
  for (INT_PTR i = m_stakeoutPoints.GetSize() - 1; i >= 0; --i) {
    CPointRecord* old = m_stakeoutPoints[i];
    INT_PTR match = -1;
    // Identity is tried before the name, so a point renamed or moved in place is still recognised.
    if (const auto same = entryOf.find(old); same != entryOf.end() && !taken[same->second]) {
      match = same->second;
    } else {
      match = byName.First(old->GetPointName(), [&](INT_PTR j) {
        return !taken[j] && PositionsMatch(newList[j]->GetPosition(), old->GetPosition());
      });
    }
    if (match >= 0) {
      taken[match] = true;
      // A kept point takes the entry's code: the list may have changed it alone.
      if (newList[match] != old && CString(old->GetName()) != CString(newList[match]->GetName()))
        old->SetName(newList[match]->GetName());
    } else {
      m_stakeoutPoints.RemoveAt(i);
      DeleteWithTwin(old);
    }
  }
  for (INT_PTR j = 0; j < newList.GetSize(); ++j) {
    if (taken[j]) continue;
    CPointRecord* point = MakePointObject();
    if (!point) continue;
    point->CopyFrom(*newList[j], nullptr);
    point->SetPointName(newList[j]->GetPointName());
    m_stakeoutPoints.Add(point);
  }
  RebuildNameIndex();
  return true;
}

bool CFSSiteData::WriteReferenceFile(const CPointList& list) {
  // Touches only the file and its path; the callers deal with the list.
  if (list.IsEmpty()) return DeleteFileAndPath(m_referencePath);
  const CString before = m_referencePath;
  if (m_referencePath.IsEmpty()) m_referencePath = WithSeparator(GetCurrentSiteFolder()) + u"reference.csv";
  if (!WritePointCsvFile(m_referencePath, list, true)) {
    m_referencePath = before;
    return false;
  }
  return true;
}

bool CFSSiteData::SaveReferencePoints(const CPointList& newList) {
  // Ownership works as in SaveControlPoints, but the file carries the three reference columns.
  const ListsChange change(*this);
  if (!IsSiteOpen()) return false;
  if (!WriteReferenceFile(newList)) return false;
  CPointList list;
  list.Copy(newList);
  DropPointsNotIn(m_referencePoints, list);
  m_referencePoints.Copy(list);
  RebuildNameIndex();
  return true;
}

bool CFSSiteData::RemoveReferencePoint(CPointRecord* point) {
  const ListsChange change(*this);
  for (INT_PTR i = 0; i < m_referencePoints.GetSize(); ++i) {
    if (m_referencePoints[i] != point) continue;
    // The record leaves the list without being deleted, so it passes to the caller.
    m_referencePoints.RemoveAt(i);
    RebuildNameIndex();
    return WriteReferenceFile(m_referencePoints);
  }
  return false;
}

CPointRecord* CFSSiteData::AddControlPoint(const CLocation& position, const CString& name, const CString& code) {
  CPointList list;
  CollectSitePoints(kPointsControl, list);
  CPointRecord* point = NewPointRecord(name, code, position);
  if (!point) return nullptr;
  list.Add(point);
  // A failed save has not taken the point over, so it is deleted here. After success the list owns
  // it and the returned pointer is borrowed.
  if (!SaveControlPoints(list)) {
    delete point;
    return nullptr;
  }
  return point;
}

CPointRecord* CFSSiteData::AddReferencePoint(const CLocation& position, const CString& name, const CString& code,
                                             const CLocation& referencePosition) {
  CPointList list;
  CollectSitePoints(kPointsReference, list);
  // Made directly as this type because the record must carry the reference position that goes into
  // the extra columns.
  auto* point = new CFSArveloPointRecord;
  point->SetPointName(name);
  point->SetName(code);
  point->SetPosition(position.x, position.y, position.z);
  point->SetReferencePosition(referencePosition.x, referencePosition.y, referencePosition.z);
  list.Add(point);
  if (!SaveReferencePoints(list)) {
    delete point;
    return nullptr;
  }
  return point;
}

bool CFSSiteData::ResolveDuplicatePointNames() {
  const ListsChange change(*this);
  CPointList control, stakeout;
  // These hold the same records as the lists, so the renaming below shows in them when they are
  // saved.
  control.Copy(m_controlPoints);
  stakeout.Copy(m_stakeoutPoints);

  // 1. Drawing points equal in name and position to a control point, then to a stake-out point.
  for (const CPointList* list : {&m_controlPoints, &m_stakeoutPoints}) {
    const PointNames byName(*list);
    for (INT_PTR i = m_drawingPoints.GetSize() - 1; i >= 0; --i) {
      CPointRecord* point = m_drawingPoints[i];
      const auto samePlace = [&](INT_PTR j) { return PositionsMatch((*list)[j]->GetPosition(), point->GetPosition()); };
      // Name and place must both agree; a drawing point with the same name elsewhere is left for
      // the later steps.
      if (byName.First(point->GetPointName(), samePlace) >= 0) {
        m_drawingPoints.RemoveAt(i);
        delete point;  // a staked twin stays in the job: the point it was staked for remains
      }
    }
  }

  // 2. Over control and stake-out points, every pair of an earlier and a later point of the same
  // name at different positions puts the later one on the list, in the order of the pairs.
  std::vector<CPointRecord*> rename;
  CPointList both;
  CollectSitePoints(kPointsControlStakeout, both);
  const PointNames byName(both);
  for (INT_PTR i = 0; i < both.GetSize(); ++i) {
    // First serves as a loop here: the test refuses every hit and so sees all points of that name.
    // A point can be listed repeatedly: three points named A at three places give the pairs 1-2,
    // 1-3 and 2-3, which list the second once and the third twice.
    byName.First(both[i]->GetPointName(), [&](INT_PTR j) {
      if (j > i && !PositionsMatch(both[i]->GetPosition(), both[j]->GetPosition())) rename.push_back(both[j]);
      return false;  // every one
    });
  }

  // 3. Points that carry the name of a job point at another position.
  CPointList all;
  // Drawing points take part here too. The job point keeps its name and the site's point is the
  // one renamed.
  CollectSitePoints(kPointsControlStakeoutDrawing, all);
  for (INT_PTR i = 0; i < all.GetSize(); ++i) {
    CPointRecord* job = FindJobPoint(all[i]->GetPointName());
    if (job && !PositionsMatch(job->GetPosition(), all[i]->GetPosition())) rename.push_back(all[i]);
  }

  if (rename.empty()) return true;
  CString question;
  // Counts the entries of the list, so a point listed twice counts twice.
  question.Format(IDS_DUPLICATE_NAMES_RENAME, static_cast<int>(rename.size()));
  // Declining renames nothing, but the drawing points removed in step 1 stay removed.
  if (ShowMessage(question, MB_YESNO) != IDYES) return false;
  for (std::size_t k = 0; k < rename.size(); ++k) {
    CString name;
    name.Format(u"DUP%d-%s", static_cast<int>(k + 1), CString(rename[k]->GetPointName()));
    // The number stands in front so that the cut to 15 characters cannot remove it, which keeps
    // the new names distinct. "DUP1-" leaves room for 10 characters of the old name, "DUP10-" for
    // 9.
    rename[k]->SetPointName(name.Left(15));
  }
  // Saving also rebuilds the name index after the renaming. Renamed drawing points change in
  // memory only, as no point file is written for them.
  SaveControlPoints(control);
  SaveStakeoutPoints(stakeout);
  return true;
}
