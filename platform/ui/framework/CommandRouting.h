#pragma once
// Command routing: a command goes along a chain of targets (a frame's is its active view, the
// view's document, the frame itself, then the application) until one handles it; a menu item or
// toolbar button asks the same chain for its state (enabled, checked, its text).
//
// A framework exception (platform/core/Exceptions.h) that ends a handler is reported as the
// framework reports it: a CUserException silently (the user has been told), a CMemoryException
// as "out of memory", any other as "the command failed"; the command counts as handled and the
// program's loop goes on.

#include <functional>
#include <vector>

#include "platform/ui/WinDef.h"

inline namespace marvek_platform {

class CCmdUI;

class CCmdTarget {
 public:
  virtual ~CCmdTarget() = default;
  // Runs command `id`; false when this target has no handler for it.
  virtual bool OnCmdMsg(UINT id);
  // Sets the state of the command's element; false when this target has no handler for it.
  virtual bool OnUpdateCmdUI(CCmdUI* state);
};

// A target made of two functions (either may be empty), for a chain's member that is no class
// of its own.
class CCmdTargetOf : public CCmdTarget {
 public:
  CCmdTargetOf(std::function<bool(UINT)> command, std::function<bool(CCmdUI*)> update)
      : m_command(std::move(command)), m_update(std::move(update)) {}
  bool OnCmdMsg(UINT id) override { return m_command && m_command(id); }
  bool OnUpdateCmdUI(CCmdUI* state) override { return m_update && m_update(state); }

 private:
  std::function<bool(UINT)> m_command;
  std::function<bool(CCmdUI*)> m_update;
};

// Sends command `id` along `chain` (null members skipped) to the first target that handles
// it, reporting a framework exception that ends its handler. False when none handles it.
bool RouteCommand(const std::vector<CCmdTarget*>& chain, UINT id);
// Asks `chain` for the state of `state`'s command: the first target that answers sets it. False
// when none does (the element is then disabled when `disableIfNoHandler`).
bool RouteUpdate(const std::vector<CCmdTarget*>& chain, CCmdUI* state, bool disableIfNoHandler);

// Runs `handler`, reporting a framework exception that ends it as above; true when it ended
// without one.
bool RunReportingExceptions(const std::function<void()>& handler);

// The texts of the reports.
constexpr UINT kTextCommandFailed = 64455;
constexpr UINT kTextOutOfMemory = 64456;

}  // inline namespace marvek_platform
