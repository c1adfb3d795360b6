#pragma once
// A recording wrapper over the design-model engine's context calls for this test program: the
// linker routes the program's calls of GM_ContextCreate, GM_ContextDestroy,
// GM_SetTransactionContext, GM_GetMaxObjects, GM_SetMaxObjects, GM_SetProjectUnits,
// GM_SetLinkSettings and GM_NewLayer through the wrappers (--wrap, tests/CMakeLists), which note
// each call as text and pass it on, or fail it with GM_E_ARGUMENT when asked to.

#include <string>
#include <vector>

namespace engine_calls {

// Starts a new record; failures asked for before are dropped.
void Start();
// The calls noted since Start, e.g. "ContextCreate 3", "SetMaxObjects 0 500 500 100000",
// "SetLinkSettings 0.3 1", "NewLayer Measured Pile", "ContextDestroy 3",
// "SetTransactionContext 1"; a failed call ends in " failed".
std::vector<std::string> Calls();
// The next call of the function (its name without "GM_") fails instead of reaching the engine.
void FailNext(const std::string& function);

}  // namespace engine_calls
