#include "app/sitedata/document/DocumentServices.h"

#include "app/foundation/values/Units.h"
#include "common/values/NullValue.h"

namespace marvek {

namespace {
DocumentServices g_defaults;
DocumentServices* g_services = nullptr;
}  // namespace

DocumentServices::~DocumentServices() = default;

CLocation DocumentServices::DesignPointToMetres(const CLocation& position) {
  CLocation metres = PointFromProjectUnits(position);
  if (metres.z == 0.0 || metres.z == -999.0) metres.z = kNullValue;
  return metres;
}

DocumentServices& DocumentServicesInUse() { return g_services != nullptr ? *g_services : g_defaults; }

DocumentServices* SetDocumentServices(DocumentServices* services) {
  DocumentServices* previous = g_services;
  g_services = services;
  return previous;
}

}  // namespace marvek
