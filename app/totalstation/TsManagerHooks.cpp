#include "app/totalstation/TsManagerHooks.h"

#include <utility>

namespace {

TsManagerHooks& Hooks() {
  static TsManagerHooks hooks;
  return hooks;
}

}  // namespace

TsManagerHooks SetTsManagerHooks(TsManagerHooks hooks) { return std::exchange(Hooks(), std::move(hooks)); }

bool RunTsTargetSelection() { return Hooks().runTargetSelection ? Hooks().runTargetSelection() : false; }

void StopTsPlayback() {
  if (Hooks().stopPlayback) Hooks().stopPlayback();
}

void PublishCurrentTsPositionHook() {
  if (Hooks().publishPosition) Hooks().publishPosition();
}

void StartTsConnectionHook(TSConnection& connection) {
  if (Hooks().startConnection) Hooks().startConnection(connection);
}
