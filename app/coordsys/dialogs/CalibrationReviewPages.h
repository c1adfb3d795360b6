#pragma once
// The pages of a calibration review: a two-page wizard whose first page shows the summary text
// (OK goes on, no Cancel key) and whose second page is a numbered menu with plain rows, without
// an OK key and with a Cancel key only when asked. Rebuilt each time it is shown.
//
// User-interface thread only.

#include <vector>

#include "platform/core/CString.h"

struct CalibrationReviewMenuItem {
  unsigned textId;
  bool enabled = true;
};

struct CalibrationReviewPages {
  unsigned summaryTitleId = 0;
  CString summary;
  unsigned menuTitleId = 0;
  unsigned promptId = 0;
  std::vector<CalibrationReviewMenuItem> items;
  bool menuCancel = false;  // the menu keeps a Cancel key (text 12005) that ends the pages
};

// Shows the pages, opening on the menu when `startOnMenu`. The text number of the item chosen,
// or 0 when the pages ended without a choice.
unsigned ShowCalibrationReviewPages(const CalibrationReviewPages& pages, bool startOnMenu);
