/*
 * Keeps its own copy of the former value, since setenv may invalidate the pointer from getenv, and
 * the destructor writes it back or removes the variable.
 */
#include "platform/testing/ScopedEnv.h"

#include <cstdlib>

namespace marvek::testing {

ScopedEnv::ScopedEnv(const char* name, const char* value) : m_name(name) {
  if (const char* old = std::getenv(name)) {
    m_old = old;
    m_hadOld = true;
  }
  if (value != nullptr)
    ::setenv(name, value, 1);
  else
    ::unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (m_hadOld)
    ::setenv(m_name.c_str(), m_old.c_str(), 1);
  else
    ::unsetenv(m_name.c_str());
}

}  // namespace marvek::testing
