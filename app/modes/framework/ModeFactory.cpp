#include "app/modes/framework/ModeFactory.h"

#include <array>

#include "app/modes/framework/BaseMode.h"

namespace marvek::modes {
namespace {

std::array<ModeConstructor, kLastModeId - kFirstModeId + 1>& Registry() {
  static std::array<ModeConstructor, kLastModeId - kFirstModeId + 1> registry;
  return registry;
}

bool InRange(int modeId) { return modeId >= kFirstModeId && modeId <= kLastModeId; }

// Ids inside the range that no mode has.
bool IsUnused(int modeId) {
  switch (modeId) {
    case 4108:
    case 4115:
    case 4121:
    case 4122:
    case 4123:
    case 4174:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool RegisterMode(int modeId, ModeConstructor constructor) {
  if (!InRange(modeId) || IsUnused(modeId) || !constructor) return false;
  Registry()[modeId - kFirstModeId] = std::move(constructor);
  return true;
}

void UnregisterMode(int modeId) {
  if (InRange(modeId)) Registry()[modeId - kFirstModeId] = nullptr;
}

bool IsModeRegistered(int modeId) { return InRange(modeId) && Registry()[modeId - kFirstModeId] != nullptr; }

std::unique_ptr<CFSBaseMode> MakeMode(int modeId) {
  if (!IsModeRegistered(modeId)) return nullptr;
  return Registry()[modeId - kFirstModeId](modeId);
}

ScopedModeRegistration::ScopedModeRegistration(int modeId, ModeConstructor constructor) : m_modeId(modeId) {
  if (InRange(modeId)) m_before = Registry()[modeId - kFirstModeId];
  RegisterMode(modeId, std::move(constructor));
}

ScopedModeRegistration::~ScopedModeRegistration() {
  if (InRange(m_modeId)) Registry()[m_modeId - kFirstModeId] = std::move(m_before);
}

}  // namespace marvek::modes
