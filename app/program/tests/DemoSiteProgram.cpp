#include "app/program/tests/DemoSiteProgram.h"

#include "app/dialogs/SiteDialogServices.h"
#include "app/geometry/engine/EngineContext.h"
#include "app/gnss/GnssState.h"
#include "app/program/tests/ProjectionFixture.h"
#include "app/sitedata/document/DocumentServices.h"
#include "outside/designengine/DesignEngine.h"

DemoSiteProgram::DemoSiteProgram() : m_instrumentKind(InstrumentKind()) {
  PrepareProgramSites();
  m_previous = marvek::SetDocumentServices(&m_services);
  m_previousFiles = marvek::SetDrawingFiles(&m_files);
  GM_ContextCreate(&m_engine);
  SetRoadEngineContext(m_engine);
  document.emplace();
  assembly.emplace();
  standardOperator.SetNext(marvek::SetSiteDialogServices(&standardOperator));
}

DemoSiteProgram::~DemoSiteProgram() {
  document->DeleteContents();
  marvek::SetSiteDialogServices(standardOperator.GetNext());
  assembly.reset();
  document.reset();
  SetRoadEngineContext(-1);
  GM_ContextDestroy(m_engine);
  marvek::SetDrawingFiles(m_previousFiles);
  EndProgramSites();
  marvek::SetDocumentServices(m_previous);
  // A case that connected the total station leaves the receiver the instrument in use again.
  SetInstrumentKind(m_instrumentKind);
}
