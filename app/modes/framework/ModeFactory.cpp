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

}  // namespace

bool RegisterMode(int modeId, ModeConstructor constructor) {
  if (!InRange(modeId) || !constructor) return false;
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
