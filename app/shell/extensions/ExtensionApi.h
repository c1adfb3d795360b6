#pragma once
// The table of twelve callbacks that the program hands the extension API library
// (InitializeAPI_Internal) before any module loads, and the callbacks themselves. Handles that
// modules pass back (module, registration, attribute block, stake report) are resolved through
// the process's handle table; a null or dead handle, a null text or buffer and a buffer of size 0
// give 0 and write nothing.
//
// User-interface thread only.

#include <cstdint>

#include "outside/marvekapi/MarvekApi.h"

// Fills the table and hands it to the extension API library (start-up).
void InitializeExtensionApi();

// The table the program hands over.
const MRV_CALLBACKS& ExtensionCallbacks();

// The program's notification sound that a module's sound number plays; -1 for none.
int ExtensionSoundType(std::int32_t sound);
