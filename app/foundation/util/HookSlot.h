#pragma once
// The place of one set of hooks through which a part of the program reaches other subsystems:
// a default object that answers when nothing is installed, and the installed one (not owned).

template <class Hooks>
class HookSlot {
 public:
  Hooks& InUse() { return m_installed ? *m_installed : m_default; }
  // Installs `hooks` (null restores the default) and returns the ones installed before.
  Hooks* Install(Hooks* hooks) {
    Hooks* previous = m_installed;
    m_installed = hooks;
    return previous;
  }

 private:
  Hooks m_default;
  Hooks* m_installed = nullptr;
};
