#pragma once
// The editor's benchmarks read databases through the database component: registered once per
// process unless the machine has it already.

#include "platform/com/Activation.h"

namespace csys_editor_bench {

inline bool ComponentRegistered() {
  static const bool registered = [] {
    CLSID clsid{};
    if (SUCCEEDED(::CLSIDFromProgID(u"Corvane.CoordinateSystemDatabase.WorkAreaDatabase", &clsid))) return true;
    return SUCCEEDED(marvek::com::RegisterServerLibrary(MARVEK_CSDB_LIBRARY, false));
  }();
  return registered;
}

}  // namespace csys_editor_bench
