// A library of ours that reads the platform's tick count, as every library of the set does.

#include "platform/core/Clock.h"

extern "C" __attribute__((visibility("default"))) unsigned ProbeTickCount() { return GetTickCount(); }
