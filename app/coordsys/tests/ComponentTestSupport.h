#pragma once
// The outside components as the tests reach them: the stand-in servers registered in the test's
// own registry, and records made by class word.

#include <gtest/gtest.h>

#include <string_view>

#include "outside/csdb/CsdbInterfaces.h"
#include "platform/com/ComObject.h"

namespace marvek::coordsys::test {

// Registers the database component's and the transformer's servers (each test runs in a process
// of its own with a registry of its own).
void RegisterComponents();

class ComponentTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterComponents(); }
};

// A new record of the class `word`, named `name`.
com::ComPtr<csdb::IDatabaseRecord> MakeRecord(std::u16string_view word, std::u16string_view name);

}  // namespace marvek::coordsys::test
