/*
 * Keeps one replaceable pointer to the site dialogs' services and falls back to a default object,
 * built on first use, while none is set.
 */
#include "app/sitedata/dialogs/SiteDialogServices.h"

namespace marvek {
namespace {

SiteDialogServices& Defaults() {
  static SiteDialogServices defaults;
  return defaults;
}

SiteDialogServices* g_services = nullptr;

}  // namespace

SiteDialogServices::~SiteDialogServices() = default;

SiteDialogServices& SiteDialogServicesInUse() { return g_services ? *g_services : Defaults(); }

// The pointer is not owned here; the returned previous one lets a caller put it back, and null
// brings the defaults back.
SiteDialogServices* SetSiteDialogServices(SiteDialogServices* services) {
  SiteDialogServices* previous = g_services;
  g_services = services;
  return previous;
}

}  // namespace marvek
