/*
 * Answers the questions of CFSSiteData from public fields that a test sets beforehand, so site
 * code can run without a real document. Many of the actions append a text to one shared call list,
 * which shows both that a step ran and where it came in the sequence. Job points sit in a list
 * that this object owns: the two Add functions fill it, FindJobPoint searches it and
 * DeleteJobPoint frees single entries. Records from NewPointRecord and MakePointObject go to the
 * caller and do not enter that list.
 */
#pragma once
// A test double of the field document around CFSSiteData: point records made here, staked twins
// and job points held in plain maps, the open site, design and work order given as folders, and
// every call to a neighbour recorded in order.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/sitedata/document/SiteData.h"
#include "app/sitedata/records/PointRecord.h"
#include "common/values/NullValue.h"
#include "platform/core/files/File.h"
#include "platform/core/files/Paths.h"

namespace marvek::testing {

class FakeSiteDocument : public CFSSiteData {
 public:
  ~FakeSiteDocument() override {
    // Frees only the points still listed; DeleteJobPoint takes its entry out of the list, so no
    // point is freed twice.
    for (CPointRecord* point : jobPoints) delete point;
  }

  CPointRecord* NewPointRecord(const CString& name, const CString& code, const CLocation& position) override {
    CPointRecord* point = MakePointObject();
    point->SetPointName(name);
    point->SetName(code);
    point->SetPosition(position.x, position.y, position.z);
    return point;
  }
  CPointRecord* MakePointObject() override { return new CFSPointRecord; }
  bool DeleteJobPoint(CPointRecord* point) override {
    // Recorded before the search, since the record is freed below and its name is gone then. A
    // point that is not in the list is recorded too, although the result is false.
    calls.push_back("DeleteJobPoint " + marvek::Utf16ToUtf8(point->GetPointName()));
    for (auto it = jobPoints.begin(); it != jobPoints.end(); ++it) {
      if (*it == point) {
        delete point;
        jobPoints.erase(it);
        return true;
      }
    }
    return false;
  }
  void RebuildNameIndex() override { ++indexRebuilds; }
  CPointRecord* FindJobPoint(const CString& name) override {
    // Ignores case and returns the first match, so of two points with equal names the one added
    // earlier wins.
    for (CPointRecord* point : jobPoints)
      if (name.CompareNoCase(point->GetPointName()) == 0) return point;
    return nullptr;
  }
  bool IsSiteOpen() const override { return !siteFolder.IsEmpty(); }
  bool IsDesignOpen() const override { return !designFolder.IsEmpty(); }
  CString GetWorkOrderName() const override { return workOrder; }
  CString GetCurrentSiteFolder() const override { return siteFolder; }
  CString GetCurrentDesignFolder() const override { return designFolder; }
  CString GetDataRootFolder() const override { return dataRoot; }
  CLocation DesignPointToMetres(const CLocation& p) override {
    // The elevation is tested before scaling: with designScale 0.3048 a z of 100 becomes 30.48,
    // while 0 and -999 become the null value.
    const double z = (p.z == 0.0 || p.z == -999.0) ? kNullValue : p.z * designScale;
    return CLocation(p.x * designScale, p.y * designScale, z);
  }
  bool CreateDesignForStakeout() override {
    calls.push_back("CreateDesignForStakeout");
    // An empty newDesignFolder plays the case where no design gets made; designFolder then keeps
    // its value.
    if (newDesignFolder.IsEmpty()) return false;
    designFolder = newDesignFolder;
    return true;
  }
  void RunFormatSettingsDialog() override { calls.push_back("RunFormatSettingsDialog"); }
  bool ImportSiteCalibration(const CString& path) override {
    calls.push_back("ImportSiteCalibration " + GetFileName(path).ToUtf8());
    return calibrationImports;
  }
  bool ConvertSurfaceDrawing(CDxfFile&, const CString& modelPath) override {
    calls.push_back("ConvertSurfaceDrawing " + GetFileName(modelPath).ToUtf8());
    if (!conversionWorks) return false;
    // Nothing is converted here: the result is that of the file replacement, which works with the
    // model path and the same path plus "~tmp".
    return marvek::ReplaceFileAtomically(marvek::NativePath(modelPath.view()),
                                         marvek::NativePath((modelPath + u"~tmp").view()), "model");
  }
  bool LoadSurfaceModel(const CString& modelPath, SurfaceSlot slot) override {
    // The slot shows only in the recorded text; hasSurface and hasSecondSurface stay as the test
    // set them.
    calls.push_back(std::string(slot == SurfaceSlot::kDesign ? "LoadSurfaceModel " : "LoadSecondSurfaceModel ") +
                    GetFileName(modelPath).ToUtf8());
    return true;
  }
  bool OpenInternalJob() override {
    calls.push_back("OpenInternalJob");
    return true;
  }
  bool IsWorkOrderNoteEmpty() const override { return note.empty(); }
  bool ReadNotesFile(const CString& path) override {
    calls.push_back("ReadNotesFile " + GetFileName(path).ToUtf8());
    // The file is not opened: its name serves as the note, which is enough to make
    // IsWorkOrderNoteEmpty false.
    note = GetFileName(path).ToUtf8();
    return true;
  }
  void LinkStakedPoints() override { calls.push_back("LinkStakedPoints"); }
  bool JobHasData() const override { return jobHasData; }
  bool HasDesignSurface() const override { return hasSurface; }
  bool HasSecondSurfaceModel() const override { return hasSecondSurface; }

  // A job point (owned here) that a list point links to as its staked twin.
  CPointRecord* AddTwin(CPointRecord* designPoint) {
    auto* twin = new CPointRecord;
    // At most 16 characters remain, mark included: "K7" gives "~K7", and "ABCDEFGHIJKLMNOP" gives
    // "~ABCDEFGHIJKLMNO".
    twin->SetPointName((u"~" + CString(designPoint->GetPointName())).Left(16));
    jobPoints.push_back(twin);
    // The cast is unchecked, so the argument has to be a CFSPointRecord as MakePointObject makes
    // it, not a plain record from AddJobPoint.
    static_cast<CFSPointRecord*>(designPoint)->SetStakedPoint(twin);
    return twin;
  }
  CPointRecord* AddJobPoint(const char16_t* name, const CLocation& p) {
    auto* point = new CPointRecord;
    point->SetPointName(name);
    point->SetPosition(p.x, p.y, p.z);
    jobPoints.push_back(point);
    return point;
  }

  static CString GetFileName(const CString& path) {
    // For "a/b.dxf" the separator is at 1 and the name starts at 2. A path without a separator
    // comes back whole.
    const auto at = marvek::FindLastSeparator(path.view());
    return at == std::u16string_view::npos ? path : path.Mid(static_cast<int>(at) + 1);
  }

  CString siteFolder, designFolder, newDesignFolder, workOrder, dataRoot;
  double designScale = 1.0;
  bool calibrationImports = true;
  bool conversionWorks = true;
  bool jobHasData = false, hasSurface = false, hasSecondSurface = false;
  std::string note;
  int indexRebuilds = 0;
  std::vector<std::string> calls;
  std::vector<CPointRecord*> jobPoints;
};

}  // namespace marvek::testing
