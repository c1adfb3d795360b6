#pragma once
// A work order open in a temporary folder, the program's texts, and a site whose azimuths count
// from a chosen origin.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/foundation/settings/SettingsStore.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/values/Units.h"
#include "common/files/IniFile.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"

namespace plane_test {

class AzimuthOrigin : public CUnitContext {
 public:
  explicit AzimuthOrigin(int origin) : m_origin(origin) { SetCurrentUnitContext(this); }
  ~AzimuthOrigin() override { SetCurrentUnitContext(nullptr); }
  int GetAzimuthOrigin() const override { return m_origin; }

 private:
  int m_origin;
};

class WorkOrderTest : public ::testing::Test {
 protected:
  void SetUp() override { path = marvek::testing::MakeTempSubdir("wo") / "WorkOrder.ini"; }
  void TearDown() override { CloseWorkOrderSettings(); }
  // Opens the work order holding `text`.
  void Open(const std::string& text = std::string()) {
    marvek::testing::WriteFile(path, text);
    ASSERT_TRUE(LoadWorkOrderSettings(CString(path.string())));
  }
  std::string File() const { return marvek::testing::ReadFile(path); }
  // The lines of one section, its header included; empty when the file has none.
  std::string Section(const std::string& name) const {
    const std::string text = File();
    const std::size_t begin = text.find("[" + name + "]\r\n");
    if (begin == std::string::npos) return std::string();
    const std::size_t end = text.find("\r\n[", begin);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end + 2 - begin);
  }

  marvek::testing::ScopedLanguageFile texts;
  std::filesystem::path path;
};

}  // namespace plane_test
