#pragma once
// What the report's checks tell the progress dialog while they run, and how they learn that the
// user cancelled. The dialog implements it; tests replace it with a recording double.

#include "platform/core/CString.h"

namespace marvek::healthlog {

// Status lines of the progress dialog that the checks write to.
inline constexpr int kStatusSharedComponents = 1001;
inline constexpr int kStatusListedFile = 1002;
inline constexpr int kStatusOtherFile = 1010;

class ReportProgress {
 public:
  virtual ~ReportProgress() = default;
  // Shows `text` in the detail line `control`.
  virtual void SetDetail(int control, const CString& text) = 0;
  // Marks row `row` of the dialog done (or running when `done` is false).
  virtual void Mark(int row, bool done) = 0;
  // Whether the user has cancelled the report.
  virtual bool Cancelled() const = 0;
};

}  // namespace marvek::healthlog
