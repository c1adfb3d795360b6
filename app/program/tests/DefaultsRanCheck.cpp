// The program's tests fail when a hook or service default ran that the program's own-default list
// (own-defaults.txt beside this file) does not name: every case runs with the defaults noted, and
// the end of the run names each default that ran outside the list with the cases that ran it.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

#include "app/foundation/util/DefaultRan.h"
#include "app/program/tests/OwnDefaults.h"

namespace {

class DefaultsRanListener : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    marvek::ClearDefaultsRan();
    marvek::RecordDefaultsRan(true);
  }
  void OnTestEnd(const ::testing::TestInfo& test) override {
    marvek::RecordDefaultsRan(false);
    const std::set<std::string> own = marvek::program::testing::OwnDefaultMethods();
    for (const std::string& method : marvek::DefaultsRan())
      if (!own.count(method)) unlisted[method].insert(std::string(test.test_suite_name()) + "." + test.name());
    marvek::ClearDefaultsRan();
  }
  std::map<std::string, std::set<std::string>> unlisted;
};

class DefaultsRanCheck : public ::testing::Environment {
 public:
  explicit DefaultsRanCheck(DefaultsRanListener* listener) : m_listener(listener) {}
  void TearDown() override {
    for (const auto& [method, tests] : m_listener->unlisted) {
      std::string where;
      for (const std::string& test : tests) where += "\n  " + test;
      ADD_FAILURE() << "the default of " << method
                    << " ran: answer it in the program's assembly, or name it with its reason in "
                       "own-defaults.txt; it ran in"
                    << where;
    }
  }

 private:
  DefaultsRanListener* m_listener;
};

const bool kRegistered = [] {
  auto* listener = new DefaultsRanListener;  // the listener list owns it
  ::testing::UnitTest::GetInstance()->listeners().Append(listener);
  ::testing::AddGlobalTestEnvironment(new DefaultsRanCheck(listener));
  return true;
}();

}  // namespace
