/*
 * Holds the out-of-line defaults of the hooks and the pointer to the installed object.
 * InstrumentHooksInUse answers that object, or a static default one while nothing is installed.
 * The handler list belongs to each object, so handlers registered with one are not reached through
 * another after SetInstrumentHooks switches.
 */
#include "app/ui/InstrumentHooks.h"

#include <algorithm>

#include "app/foundation/util/DefaultRan.h"
#include "app/ui/bars/StatusItem.h"

namespace marvek::ui {
namespace {
InstrumentHooks* g_installed = nullptr;
}  // namespace

InstrumentHooks::InstrumentHooks() = default;
InstrumentHooks::~InstrumentHooks() = default;

std::unique_ptr<CFSHardwareStatusItem> InstrumentHooks::MakeGpsStatusItem() {
  NoteDefaultRan("InstrumentHooks::MakeGpsStatusItem");
  return std::make_unique<CFSHardwareStatusItem>();
}

std::unique_ptr<CFSHardwareStatusItem> InstrumentHooks::MakeTsStatusItem() {
  NoteDefaultRan("InstrumentHooks::MakeTsStatusItem");
  return std::make_unique<CFSHardwareStatusItem>();
}

void InstrumentHooks::RegisterTsHandler(TsHandler handler, void* context) {
  NoteDefaultRan("InstrumentHooks::RegisterTsHandler");
  m_tsHandlers.emplace_back(handler, context);
}

void InstrumentHooks::UnregisterTsHandler(TsHandler handler, void* context) {
  NoteDefaultRan("InstrumentHooks::UnregisterTsHandler");
  // Only the first equal pair goes, so a pair registered twice needs two calls; an unknown pair
  // changes nothing.
  const auto it = std::find(m_tsHandlers.begin(), m_tsHandlers.end(), std::make_pair(handler, context));
  if (it != m_tsHandlers.end()) m_tsHandlers.erase(it);
}

void InstrumentHooks::FireTsEvent(TSConnection* connection, int event, std::intptr_t value) {
  NoteDefaultRan("InstrumentHooks::FireTsEvent");
  // A handler may end its dialog (and so unregister) while the event goes round: each entry of
  // the start is called only while it is still registered.
  const auto entries = m_tsHandlers;
  for (const auto& entry : entries) {
    // Searches the live list, not the copy: if the first handler unregisters the second, the
    // second is skipped, and its context is not touched.
    if (std::find(m_tsHandlers.begin(), m_tsHandlers.end(), entry) == m_tsHandlers.end()) continue;
    entry.first(connection, event, value, entry.second);
  }
}

InstrumentHooks& InstrumentHooksInUse() {
  static InstrumentHooks defaults;
  return g_installed ? *g_installed : defaults;
}

InstrumentHooks* SetInstrumentHooks(InstrumentHooks* hooks) {
  InstrumentHooks* previous = g_installed;
  g_installed = hooks;
  return previous;
}

}  // namespace marvek::ui
