#include "app/ui/AppNotify.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace marvek::ui {
namespace {

std::vector<std::pair<AppNotifyCallback, void*>>& Handlers() {
  static std::vector<std::pair<AppNotifyCallback, void*>> handlers;
  return handlers;
}

}  // namespace

void RegisterNotify(AppNotifyCallback callback, void* context) { Handlers().emplace_back(callback, context); }

void UnregisterNotify(AppNotifyCallback callback, void* context) {
  auto& handlers = Handlers();
  const auto it = std::find(handlers.begin(), handlers.end(), std::make_pair(callback, context));
  if (it != handlers.end()) handlers.erase(it);
}

void BroadcastNotify(unsigned event, void* data) {
  // Over the entries present at the start, each only while it is still registered: a handler
  // that swaps items (the key bar on event 5) unregisters and registers during the broadcast.
  const auto entries = Handlers();
  for (const auto& entry : entries) {
    const auto& live = Handlers();
    if (std::find(live.begin(), live.end(), entry) == live.end()) continue;
    entry.first(event, data, entry.second);
  }
}

int NotifyHandlerCount() { return static_cast<int>(Handlers().size()); }

}  // namespace marvek::ui
