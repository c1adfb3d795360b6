// The program's tests fail when the code loaded a text number that the language file has no text
// for (an empty title, caption or message on the screen): every case runs with the misses
// cleared, and the end of the run names each number met with the cases that met it.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "platform/core/lang/LanguageFile.h"

namespace {

class MissingTextsListener : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { marvek::ClearMissingTextsMet(); }
  void OnTestEnd(const ::testing::TestInfo& test) override {
    for (std::uint32_t number : marvek::MissingTextsMet())
      met[number].insert(std::string(test.test_suite_name()) + "." + test.name());
    marvek::ClearMissingTextsMet();
  }
  std::map<std::uint32_t, std::set<std::string>> met;
};

class MissingTextsCheck : public ::testing::Environment {
 public:
  explicit MissingTextsCheck(MissingTextsListener* listener) : m_listener(listener) {}
  void TearDown() override {
    for (const auto& [number, tests] : m_listener->met) {
      std::string where;
      for (const std::string& test : tests) where += "\n  " + test;
      ADD_FAILURE() << "text " << number << " was loaded and the language file has none: give it its text in "
                       "resources/lang, or load a number that has one; it was met in"
                    << where;
    }
  }

 private:
  MissingTextsListener* m_listener;
};

const bool kRegistered = [] {
  auto* listener = new MissingTextsListener;  // the listener list owns it
  ::testing::UnitTest::GetInstance()->listeners().Append(listener);
  ::testing::AddGlobalTestEnvironment(new MissingTextsCheck(listener));
  return true;
}();

}  // namespace
