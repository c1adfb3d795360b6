#pragma once
// The work report written to a file in a folder of the test's own (made afresh), the report's
// hooks installed while the object lives.

#include <filesystem>
#include <string>

#include "app/sitedata/report/WorkReport.h"
#include "platform/core/CString.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"

namespace marvek::testing {

class TempWorkReport : public sitedata::WorkReportHooks {
 public:
  TempWorkReport(const std::string& folder, const std::string& name)
      : path(MakeTempSubdir(folder) / name), m_previous(sitedata::SetWorkReportHooks(this)) {}
  ~TempWorkReport() override { sitedata::SetWorkReportHooks(m_previous); }
  TempWorkReport(const TempWorkReport&) = delete;
  TempWorkReport& operator=(const TempWorkReport&) = delete;
  CString ReportPath() override { return PathToCString(path); }

  const std::filesystem::path path;

 private:
  sitedata::WorkReportHooks* m_previous;
};

}  // namespace marvek::testing
