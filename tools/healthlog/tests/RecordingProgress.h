#pragma once
// A progress dialog double that records the detail lines it is given and cancels on request.

#include <utility>
#include <vector>

#include "tools/healthlog/ReportProgress.h"

namespace marvek::healthlog::testing {

class RecordingProgress : public ReportProgress {
 public:
  // Cancels once this many detail lines have been shown (0: never).
  explicit RecordingProgress(int cancelAfter = 0) : m_cancelAfter(cancelAfter) {}

  void SetDetail(int control, const CString& text) override { details.emplace_back(control, text); }
  void Mark(int row, bool done) override { marks.emplace_back(row, done); }
  bool Cancelled() const override {
    return m_cancelAfter > 0 && static_cast<int>(details.size()) >= m_cancelAfter;
  }

  std::vector<std::pair<int, CString>> details;
  std::vector<std::pair<int, bool>> marks;

 private:
  int m_cancelAfter;
};

}  // namespace marvek::healthlog::testing
