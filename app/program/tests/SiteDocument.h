#pragma once
// The field document over the program's assembly for the program's tests that open sites: the
// data root in the test's temporary folder ("data"), the sites prepared before and ended after.
// A work order that opens sets the display precisions from the site's units (a feet site's from
// the installation's settings); they are as they were again after.

#include <optional>

#include "app/foundation/values/NumberText.h"
#include "app/program/ProgramServices.h"
#include "app/program/tests/ProjectionFixture.h"
#include "app/sitedata/document/FieldDocument.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"

class SiteDocument {
 public:
  SiteDocument() {
    PrepareProgramSites();
    m_previous = marvek::SetDocumentServices(&m_services);
    m_document.emplace();
    m_assembly.emplace();
  }
  ~SiteDocument() {
    m_document->DeleteContents();
    m_assembly.reset();
    m_document.reset();
    marvek::SetDocumentServices(m_previous);
    EndProgramSites();
    gDisplayPrecision = m_precision;
  }
  SiteDocument(const SiteDocument&) = delete;
  SiteDocument& operator=(const SiteDocument&) = delete;

  CFSDocument* operator->() { return &*m_document; }
  // Opens the site's work order "Day1".
  bool Open(const char* site) {
    return m_document->OpenSite(CString::FromUtf8(site), CString(), CString(), CString(u"Day1"), false);
  }

 private:
  class RootedServices : public marvek::program::ProgramDocumentServices {
   public:
    CString GetDataRootFolder() override {
      return marvek::PathToCString(marvek::testing::TempDir() / "data") + u"/";
    }
  };

  DisplayPrecisions m_precision = gDisplayPrecision;
  RootedServices m_services;
  marvek::DocumentServices* m_previous = nullptr;
  std::optional<CFSDocument> m_document;
  std::optional<marvek::program::ProgramAssembly> m_assembly;
};
