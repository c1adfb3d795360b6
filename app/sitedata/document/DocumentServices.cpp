/*
 * Holds the one pointer to the installed document services and falls back to a static default
 * object while it is null, so callers always get a usable reference.
 */
#include "app/sitedata/document/DocumentServices.h"

#include "app/foundation/util/DefaultRan.h"
#include "app/sitedata/document/FieldDocument.h"

namespace marvek {

namespace {
DocumentServices g_defaults;
DocumentServices* g_services = nullptr;
}  // namespace

DocumentServices::~DocumentServices() = default;

CLocation DocumentServices::DesignPointToMetres(const CLocation& position) {
  NoteDefaultRan("DocumentServices::DesignPointToMetres");
  return ::DesignPointToMetres(position, false);
}

DocumentServices& DocumentServicesInUse() { return g_services != nullptr ? *g_services : g_defaults; }

// Null comes back when the defaults were in use; passing it in again restores them.
DocumentServices* SetDocumentServices(DocumentServices* services) {
  DocumentServices* previous = g_services;
  g_services = services;
  return previous;
}

}  // namespace marvek
