#pragma once
// Road design's names as the engine's 17-byte buffers take them, in the program's code page.

#include <string>

#include "platform/core/CString.h"

// The name's bytes; empty when it needs more than 16 (the name dialogs refuse such names).
std::string EngineName(const CString& name);
// A zero-terminated name from the engine.
CString FromEngineName(const char* name);
