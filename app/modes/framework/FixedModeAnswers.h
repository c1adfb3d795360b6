#pragma once
// The toolbar registry and the fixed answers of mode classes whose behaviour lies in other parts
// of the program: their mode id, the toolbar they build and their captions.
//
// Mode toolbars are registered by class name by the part of the program that builds them; a
// mode that needs one asks the registry, so the mode and its bar can be built in either order.
//
// User-interface thread only.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class CFSModeToolBar;

namespace marvek::modes {

// ---- toolbar registry ----

using ModeToolbarConstructor = std::function<std::unique_ptr<CFSModeToolBar>()>;

// Registers (or replaces) the constructor of a toolbar class; false for an empty name or
// constructor.
bool RegisterModeToolbar(std::string_view className, ModeToolbarConstructor constructor);
void UnregisterModeToolbar(std::string_view className);
bool IsModeToolbarRegistered(std::string_view className);
// A new toolbar of the class, or null when nobody registered it.
std::unique_ptr<CFSModeToolBar> MakeModeToolbar(std::string_view className);

// Registers for its lifetime and restores what was registered before.
class ScopedModeToolbarRegistration {
 public:
  ScopedModeToolbarRegistration(std::string_view className, ModeToolbarConstructor constructor);
  ~ScopedModeToolbarRegistration();
  ScopedModeToolbarRegistration(const ScopedModeToolbarRegistration&) = delete;
  ScopedModeToolbarRegistration& operator=(const ScopedModeToolbarRegistration&) = delete;

 private:
  std::string m_className;
  ModeToolbarConstructor m_before;
};

// ---- fixed answers ----

enum class ModeToolbarSource {
  kInherited,  // the mode's base class builds it
  kBlank,      // a plain mode toolbar with id -1
  kRegistry,   // the registered toolbar class `toolbar`
};

struct ModeFixedAnswers {
  const char* className;
  int modeId;
  ModeToolbarSource toolbarSource;
  const char* toolbar;     // the toolbar class, for kRegistry
  int lineKind;            // 0: none
  unsigned titleTextId;    // 0: none
  unsigned captionTextId;  // 0: none
};

std::span<const ModeFixedAnswers> ModeFixedAnswerTable();
// The row of a mode id; null when the table has none.
const ModeFixedAnswers* FindModeFixedAnswers(int modeId);
// The toolbar of a row: the registered class, a blank bar, or null when the toolbar is inherited
// (or its class is not registered).
std::unique_ptr<CFSModeToolBar> MakeFixedAnswerToolbar(const ModeFixedAnswers& answers);

}  // namespace marvek::modes
