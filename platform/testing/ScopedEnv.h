#pragma once
// An environment variable changed for as long as an object lives. The cases of one test program
// share its process, so a test that changes the environment restores it through this.

#include <string>

namespace marvek::testing {

// Sets `name` to `value` (removes it when `value` is null); the former value, or its absence,
// comes back when the object goes.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string m_name;
  std::string m_old;
  bool m_hadOld = false;
};

}  // namespace marvek::testing
