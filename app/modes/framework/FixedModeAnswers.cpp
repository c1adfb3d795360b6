/*
 * Answers two questions for modes: which constructor builds a toolbar class, and which fixed
 * values belong to a mode id. The constructors lie in one map shared by the whole program and
 * changed at run time, while the mode values are a constant table. MakeFixedAnswerToolbar joins
 * the two: a row either yields a blank bar or names a class that is then looked up in the map, so
 * a registry row gives a bar only after that class was registered. The caller owns the bar it
 * gets.
 */
#include "app/modes/framework/FixedModeAnswers.h"

#include <map>
#include <string>
#include <utility>

#include "app/modes/framework/ModeBars.h"

namespace marvek::modes {
namespace {

// The map is built at the first call, so a registration made during static initialisation finds it
// ready. std::less<> lets find take a string_view without building a string.
std::map<std::string, ModeToolbarConstructor, std::less<>>& Toolbars() {
  static std::map<std::string, ModeToolbarConstructor, std::less<>> toolbars;
  return toolbars;
}

constexpr ModeToolbarSource kInherited = ModeToolbarSource::kInherited;
constexpr ModeToolbarSource kBlank = ModeToolbarSource::kBlank;
constexpr ModeToolbarSource kRegistry = ModeToolbarSource::kRegistry;

// The navigate-point mode shows the basic navigate toolbar as it is.
constexpr ModeFixedAnswers kTable[] = {
    {"CFSNavigatePointMode", 4098, kRegistry, "CFSModeToolBarForBasicNavigate", 0, 0, 0},
    {"CFSSelectNonNullLineMode", 4107, kInherited, nullptr, 0, 0, 0},
    {"CFSSelectRoadForOffsetMode", 4109, kRegistry, "CFSModeToolBarForSelectRoadforOffset", 0, 0, 0},
    {"CFSCheckLevelPlaneMode", 4102, kInherited, nullptr, 0, 0, 0},
    {"CFSCheckSlopingPlaneMode", 4101, kInherited, nullptr, 0, 0, 0},
    {"CFSDefineBreakLineMode", 4127, kInherited, nullptr, 8, 7009, 0},
    {"CFSDefineVolumeBoundaryMode", 4132, kInherited, nullptr, 2, 20, 0},
    {"CFSDefineOuterBoundaryMode", 4131, kInherited, nullptr, 1, 15224, 0},
    {"CFSEnterLineNameMode", 4134, kBlank, nullptr, 0, 0, 0},
    {"CFSKeyInCoordinatesMode", 4144, kInherited, nullptr, 0, 0, 7128},
    {"CFSOpenInitialWorkOrderBasicMode", 4113, kBlank, nullptr, 0, 0, 0},
    {"CFSChangeWorkOrderMode", 4110, kBlank, nullptr, 0, 0, 0},
    {"CFSCheckLevelPlaneSettingsMode", 4111, kBlank, nullptr, 0, 0, 0},
    {"CFSCheckSlopingPlaneSettingsMode", 4112, kBlank, nullptr, 0, 0, 0},
    {"CFSChangeDesignMode", 4114, kBlank, nullptr, 0, 0, 0},
};

}  // namespace

bool RegisterModeToolbar(std::string_view className, ModeToolbarConstructor constructor) {
  if (className.empty() || !constructor) return false;
  Toolbars()[std::string(className)] = std::move(constructor);
  return true;
}

void UnregisterModeToolbar(std::string_view className) {
  const auto it = Toolbars().find(className);
  if (it != Toolbars().end()) Toolbars().erase(it);
}

bool IsModeToolbarRegistered(std::string_view className) { return Toolbars().find(className) != Toolbars().end(); }

std::unique_ptr<CFSModeToolBar> MakeModeToolbar(std::string_view className) {
  const auto it = Toolbars().find(className);
  if (it == Toolbars().end()) return nullptr;
  return it->second();
}

ScopedModeToolbarRegistration::ScopedModeToolbarRegistration(std::string_view className,
                                                             ModeToolbarConstructor constructor)
    : m_className(className) {
  // The earlier constructor is copied before the registration below overwrites it.
  const auto it = Toolbars().find(className);
  if (it != Toolbars().end()) m_before = it->second;
  RegisterModeToolbar(className, std::move(constructor));
}

ScopedModeToolbarRegistration::~ScopedModeToolbarRegistration() {
  // Scopes for one name must end in reverse order, since this removes whatever stands under the
  // name. With A registered and scopes B and then C, the end of C brings back B and the end of B
  // brings back A.
  UnregisterModeToolbar(m_className);
  if (m_before) RegisterModeToolbar(m_className, std::move(m_before));
}

std::span<const ModeFixedAnswers> ModeFixedAnswerTable() { return kTable; }

const ModeFixedAnswers* FindModeFixedAnswers(int modeId) {
  for (const ModeFixedAnswers& row : kTable)
    if (row.modeId == modeId) return &row;
  return nullptr;
}

std::unique_ptr<CFSModeToolBar> MakeFixedAnswerToolbar(const ModeFixedAnswers& answers) {
  switch (answers.toolbarSource) {
    case ModeToolbarSource::kBlank:
      return std::make_unique<CFSModeToolBar>(-1);
    case ModeToolbarSource::kRegistry:
      return answers.toolbar ? MakeModeToolbar(answers.toolbar) : nullptr;
    case ModeToolbarSource::kInherited:
      break;
  }
  // A null for an inherited toolbar looks the same as one for an unregistered class; toolbarSource
  // tells them apart.
  return nullptr;
}

}  // namespace marvek::modes
