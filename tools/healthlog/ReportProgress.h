#pragma once
// What the report's checks tell the progress dialog while they run, and how they learn that the
// user cancelled. The dialog implements it; tests replace it with a recording double.

#include "platform/core/CString.h"

namespace marvek::healthlog {

// Status lines of the progress dialog that the checks write to.
inline constexpr int kStatusSystemFiles = 1000;
inline constexpr int kStatusSharedComponents = 1001;
inline constexpr int kStatusListedFile = 1002;
inline constexpr int kStatusRegistry = 1003;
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

// The progress rows, as Mark numbers them.
inline constexpr int kRowSystemInformation = 1;
inline constexpr int kRowSystemFiles = 2;
inline constexpr int kRowSharedComponents = 3;
inline constexpr int kRowCommonFiles = 4;
inline constexpr int kRowProducts = 5;
inline constexpr int kRowRegistry = 6;

// The products row done (its detail line cleared) and, in the detailed report, the registry row
// running; returns the cancel flag.
bool MarkProductsDone(ReportProgress& progress, bool detailed);
// The registry row done, its detail line cleared; returns the cancel flag.
bool MarkRegistryDone(ReportProgress& progress);

}  // namespace marvek::healthlog
