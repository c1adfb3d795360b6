#pragma once
// Makes modes from their mode ids (4097 to 4179). Each subsystem registers the ids of its modes
// with a constructor; an id nobody registered is unknown and makes nothing, so the modes of
// subsystems not built yet simply do not exist.
//
// User-interface thread only.

#include <functional>
#include <memory>

class CFSBaseMode;

namespace marvek::modes {

constexpr int kFirstModeId = 4097;
constexpr int kLastModeId = 4179;

// Gets the id it was registered for (one constructor may serve several ids).
using ModeConstructor = std::function<std::unique_ptr<CFSBaseMode>(int modeId)>;

// Registers the constructor for `modeId`, replacing one registered before; false (nothing
// registered) for an id outside 4097 to 4179, an id no mode has (4108, 4115, 4121 to 4123,
// 4174) or an empty constructor.
bool RegisterMode(int modeId, ModeConstructor constructor);
void UnregisterMode(int modeId);
bool IsModeRegistered(int modeId);
// A new mode for the id, or null for an unknown id.
std::unique_ptr<CFSBaseMode> MakeMode(int modeId);

// Registers for its lifetime and restores what was registered before (for tests and plug-ins).
class ScopedModeRegistration {
 public:
  ScopedModeRegistration(int modeId, ModeConstructor constructor);
  ~ScopedModeRegistration();
  ScopedModeRegistration(const ScopedModeRegistration&) = delete;
  ScopedModeRegistration& operator=(const ScopedModeRegistration&) = delete;

 private:
  int m_modeId;
  ModeConstructor m_before;
};

}  // namespace marvek::modes
