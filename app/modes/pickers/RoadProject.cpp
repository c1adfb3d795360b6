/*
 * Keeps the installed roads in one atomic pointer, which it does not own; installing swaps it in a
 * single step.
 */
#include "app/modes/pickers/RoadProject.h"

#include <atomic>

namespace marvek::modes {

CRoadProject::~CRoadProject() = default;

namespace {
std::atomic<CRoadProject*> g_project{nullptr};
}  // namespace

CRoadProject* GetCurrentRoadProject() noexcept { return g_project.load(); }

CRoadProject* SetCurrentRoadProject(CRoadProject* project) noexcept { return g_project.exchange(project); }

}  // namespace marvek::modes
