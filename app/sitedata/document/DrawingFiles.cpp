/*
 * Holds the drawing reader in use and loads a drawing through it, with a loading status and
 * messages for the operator. GetDrawingFiles picks the installed reader, or a built-in one that
 * refuses every read. LoadDrawingFile therefore needs SetDrawingFiles to have been called first;
 * until then each load ends in the "not read" message and gives null.
 */
#include "app/sitedata/document/DrawingFiles.h"

#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/sitedata/document/SiteData.h"
#include "platform/core/app/AppServices.h"

namespace marvek {
namespace {

// Until the drawing format is installed nothing can be read.
class NoDrawingFiles : public DrawingFiles {
 public:
  int Read(const CString&, bool, CDxfFile*& drawing, bool& damaged) override {
    // Both outputs are set even though the read fails, so the caller never acts on leftover
    // values.
    drawing = nullptr;
    damaged = false;
    return kNoReader;
  }
  void Delete(CDxfFile*) override {}
  void TakePointBlocks(CDxfFile&, std::vector<DrawingPointBlock>&) override {}
  void GetEntities(const CDxfFile&, int, CDrawingEntityArray&) override {}
  int GetEntityKind(const CDxfEntity&) override { return 0; }
  CString GetEntityName(const CDxfEntity&) override { return CString(); }
  bool EntityMeetsBox(const CDxfEntity&, const Extents2D&) override { return false; }
  bool HitEntity(const CDxfEntity&, const CLocation&, double, CLocation&) override { return false; }
  bool GetEntityVertices(const CDxfEntity&, std::vector<CLocation>&) override { return false; }
  bool FindArcAt(const CDxfEntity&, const CLocation&, double, CDxfArc&) override { return false; }
  void SetLayerVisible(CDxfFile&, const CString&, bool) override {}

  // Must differ from 0, which LoadDrawingFile takes as a successful read.
  static constexpr int kNoReader = -1;
};

NoDrawingFiles gNone;
DrawingFiles* gInstalled = nullptr;

}  // namespace

DrawingFiles::~DrawingFiles() = default;

// The choice is made on each call, so a reference kept across SetDrawingFiles still leads to the
// earlier reader.
DrawingFiles& GetDrawingFiles() { return gInstalled ? *gInstalled : gNone; }

// The result is null when the default was in use, and passing that null back restores the default.
DrawingFiles* SetDrawingFiles(DrawingFiles* files) {
  DrawingFiles* previous = gInstalled;
  gInstalled = files;
  return previous;
}

}  // namespace marvek

CDxfFile* LoadDrawingFile(const CString& path) {
  BeginLoadStatus(GetFileNamePart(path), IDS_LOADING_DRAWING);
  CDxfFile* drawing = nullptr;
  bool damaged = false;
  const int result = marvek::GetDrawingFiles().Read(path, gSite.Units.IsXNorthing, drawing, damaged);
  if (result != 0) {
    // A failed read may still have handed over a drawing; it goes back to the reader for deletion,
    // and the caller gets null.
    if (drawing) marvek::GetDrawingFiles().Delete(drawing);
    drawing = nullptr;
    CString text;
    text.Format(IDS_DRAWING_NOT_READ, path);
    ShowMessage(text, MB_OK);
  } else if (damaged) {
    CString text;
    text.Format(IDS_DRAWING_DAMAGED, path);
    ShowMessage(text, MB_OK | MB_ICONEXCLAMATION);
  }
  EndLoadStatus();
  return drawing;
}
