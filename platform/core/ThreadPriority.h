#pragma once
// Thread priorities.

namespace marvek {

// The system's scheduler has no strict priorities: a thread that should yield to the others (a
// priority below normal) raises its nice value by this much.
inline constexpr int kBelowNormalNiceStep = 5;

// Lowers the calling thread's priority below normal; false when the system refused.
bool LowerCurrentThreadPriority();

}  // namespace marvek
