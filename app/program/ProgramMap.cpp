/*
 * Passes the shell's map, pop-up, monitoring and memory-card requests on to the functions that do
 * the work, keeping no state of its own.
 */
#include "app/program/ProgramMap.h"

#include "app/comms/monitoring/MonitoringState.h"
#include "app/exports/MemoryCard.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapPopup.h"

namespace marvek::program {

bool ProgramShellHooks::RunMapIdle() { return GetGlobalMap().ContinueBackgroundDrawing(); }

void ProgramShellHooks::ShowMapPopupMessage(const CString& text, int timeoutMs, std::function<void()> action) {
  ShowMapPopup(text, std::move(action), nullptr, false, timeoutMs);
}

// The leading :: picks the free function; without it this method would call itself endlessly.
void ProgramShellHooks::ClearMapPopupMessage() { ::ClearMapPopupMessage(); }

bool ProgramShellHooks::IsPointMonitoringRunning() { return comms::IsPointMonitoringActive(); }

CString ProgramShellHooks::SelectMemoryCard() {
  CString folder;
  return ::SelectMemoryCard(folder) ? folder : CString();
}

}  // namespace marvek::program
