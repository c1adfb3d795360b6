/*
 * Turns a result code into message text by indexing a fixed table, with a fallback for codes the
 * table does not hold.
 */
#include "csys/geodetic/base/ConvertResult.h"

#include "csys/geodetic/base/String.h"

namespace {

// Messages of codes 1 to 27; the texts are part of what callers show and compare.
constexpr const char* kMessages[] = {
    "Residual rubbish found",
    "Zero-To-Zero Not allowed",
    "Decimal Minutes Must Be 2 or More Digits",
    "Decimal Seconds Must Be 2, 4 Or More Digits",
    "Invalid Angle",
    "Invalid Decimal Styled Angle",
    "Invalid Day",
    "Invalid Weeks Number",
    "Invalid Days Number",
    "Invalid Hours Number",
    "Invalid Format Mask",
    "Invalid Hour",
    "Invalid Minute",
    "Invalid Second",
    "Invalid Milliseconds",
    "Invalid Year",
    "Invalid Month",
    "Invalid Floating Point Number",
    "Number Is Too Large",
    "Invalid Number",
    "Enum value not known",
    "Empty String",
    "Out of Range",
    "Number Expected",
    "Invalid Duration Unit",
    "Invalid Duration Separator",
    "Invalid Grade",
};
// Taken from the table itself, so the bounds test in GetText follows when a message is added at
// the end.
constexpr int32_t kMessageCount = sizeof kMessages / sizeof kMessages[0];

}  // namespace

tString tConvertResult::GetText() const {
  if (code_ == 0) return tString();
  tString text("Coretype: ");
  // Codes start at 1 and the table at 0: code 22 takes entry 21, "Empty String". A negative code
  // or one above 27 gets the fallback.
  text.Append(code_ >= 1 && code_ <= kMessageCount ? kMessages[code_ - 1] : "Unknown error code");
  return text;
}
