/*
 * Builds a small site on disk and opens it, so that a test gets a working field document whose
 * control and stakeout lists it can fill. The constructor makes the folders and Site.ini first,
 * then the recording services rooted there, and only then the document that opens them. The
 * destructor resets the settings that live longer than one test before it empties the document.
 */
#pragma once
// A data root with the site "North", its design "Pad" and work order "Day1" open in a field
// document, for the point dialogs and lists.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/fieldwork/PointPrompts.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/document/tests/RecordingDocumentServices.h"
#include "app/sitedata/records/PointRecord.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"

namespace marvek::compute::testing {

class OpenPointSite {
 public:
  OpenPointSite() {
    static int count = 0;
    // The static counter gives each fixture a folder of its own, compute-data1 and then
    // compute-data2, so files left by one test are not opened by the next.
    root = marvek::testing::TempDir() / ("compute-data" + std::to_string(++count));
    std::filesystem::create_directories(root / "North" / "Designs" / "Pad");
    std::filesystem::create_directories(root / "North" / "Work Orders" / "Day1");
    std::ofstream(root / "North" / "Site.ini") << "[Units]\r\n";
    services = std::make_unique<marvek::testing::RecordingDocumentServices>(PathToCString(root) + u"/");
    document = std::make_unique<CFSDocument>();
    opened = document->OpenSite(CString(u"North"), CString(u"Pad"), CString(), CString(u"Day1"), false);
    northFirst = gSite.Display.CoordsAreNorthEast;
  }
  ~OpenPointSite() {
    // gSite outlives the fixture, so the order found right after the open is put back for the next
    // test.
    gSite.Display.CoordsAreNorthEast = northFirst;
    SetLastPointCode(CString());
    document->DeleteContents();
  }
  CPointRecord* AddControlPoint(const char16_t* name, const CLocation& at, const char16_t* code = u"") {
    CPointRecord* point =
        marvek::testing::RecordingDocumentServices::AddListPoint(document->GetControlPoints(), name, at);
    // The name went in through AddListPoint; SetName sets the point's code.
    point->SetName(code);
    return point;
  }
  CPointRecord* AddStakeoutPoint(const char16_t* name, const CLocation& at, const char16_t* code = u"") {
    CPointRecord* point =
        marvek::testing::RecordingDocumentServices::AddListPoint(document->GetStakeoutPoints(), name, at);
    point->SetName(code);
    return point;
  }
  std::filesystem::path SiteFolder() const { return root / "North"; }
  std::filesystem::path DesignFolder() const { return root / "North" / "Designs" / "Pad"; }

  std::filesystem::path root;
  std::unique_ptr<marvek::testing::RecordingDocumentServices> services;
  std::unique_ptr<CFSDocument> document;
  // A failed open does not stop the constructor, so a test has to look here.
  bool opened = false;
  bool northFirst = false;
};

}  // namespace marvek::compute::testing
