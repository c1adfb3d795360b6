#pragma once
// The field program's assembly over the tests' data root, as the program tests that open the demo
// site run it: the sites prepared, the document services rooted in the tests' data folder, the
// site's drawings read as the program reads them, a design engine's context for its roads, the
// field document, the assembly and the standard operator answering the site dialogs. Each is put
// back as it was when it ends, the instrument in use too.

#include <optional>

#include "app/formats/dxf/SiteDrawingFiles.h"
#include "app/program/ProgramServices.h"
#include "app/program/tests/DemoSiteServices.h"
#include "app/sitedata/document/FieldDocument.h"

class DemoSiteProgram {
 public:
  DemoSiteProgram();
  ~DemoSiteProgram();
  DemoSiteProgram(const DemoSiteProgram&) = delete;
  DemoSiteProgram& operator=(const DemoSiteProgram&) = delete;

  std::optional<CFSDocument> document;
  std::optional<marvek::program::ProgramAssembly> assembly;
  StandardOperator standardOperator;

 private:
  DemoRootServices m_services;
  marvek::DxfDrawingFiles m_files;
  marvek::DocumentServices* m_previous = nullptr;
  marvek::DrawingFiles* m_previousFiles = nullptr;
  int m_engine = -1;
  int m_instrumentKind = 0;
};
