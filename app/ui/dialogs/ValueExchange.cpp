/*
 * Moves typed values between dialog fields and variables held in internal units. When loading, a
 * value is formatted into its control. When saving, the text is read, parsed into the caller's
 * variable, checked and, if the dialog wants it, written again in the site's form. Most fields
 * pass their own parser, check and formatter to one shared template, while search ranges,
 * latitudes, longitudes and rise/run pairs follow their own sequence. Failures end in FailField,
 * which leaves by exception, so code after a failed check does not run and fields later in the
 * exchange stay unread.
 */
#include "app/ui/dialogs/ValueExchange.h"

#include <cmath>

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/ui/dialogs/FSDialog.h"
#include "app/ui/parse/ValueParsers.h"
#include "common/values/NullValue.h"
#include "platform/core/Exceptions.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

// Serves both as the typing limit set on the control and as the length read back, so the two stay
// in step.
constexpr int kFieldLimit = 20;
constexpr double kPi = 3.14159265358979323846;

// Messages.
constexpr UINT kNotReadable = 12000;
// Also the message for an empty field where a number is required, as in coordinates, required
// elevations, latitudes and longitudes.
constexpr UINT kNumberNotReadable = 12033;
constexpr UINT kNegative = 5133;
constexpr UINT kOutsideLimits = 12043;
constexpr UINT kGreaterThan = 12044;
constexpr UINT kDistanceRange = 6026;
constexpr UINT kAntennaTooHigh = 5180;
constexpr UINT kHeightOutside = 5181;
constexpr UINT kRangeWithUnit = 5822;
constexpr UINT kRangeWithoutUnit = 8054;
constexpr UINT kTemperatureRange = 8027;
constexpr UINT kCelsius = 5846;
constexpr UINT kFahrenheit = 5847;
constexpr UINT kNorth = 5043, kEast = 5045, kSouth = 5047, kWest = 5049;

constexpr int kSlopeDistanceId = 1099;
constexpr int kAntennaHeightId = 2132;
constexpr int kWithin99Id = 2505;
constexpr int kHorizSearchId = 1000;
constexpr int kVertSearchId = 1001;
// Control numbers need to be unique only within one dialog, which is why 1001 stands here and for
// the vertical search range. The two fields cannot share a dialog.
constexpr int kLatitudeId = 1001;
constexpr int kLongitudeId = 1002;
constexpr int kTemperatureId = 20628;
constexpr int kPressureId = 20627;
// In internal metres, and also the fixed upper limit of DDX_HeightInRange, whose callers choose
// only the minimum.
constexpr double kMaxAntennaHeight = 8.0;

// Compares with <= rather than ==, so anything at or below the null value counts as null too.
bool IsNull(double value) { return value <= kNullValue; }

HWND DialogOf(CDataExchange* pDX) { return pDX->m_pDlgWnd ? pDX->m_pDlgWnd->GetSafeHwnd() : nullptr; }

// The window text, at most `limit` characters.
CString ReadText(HWND control, int limit) {
  // One character more than the limit, because the count given to GetWindowText includes the
  // terminating zero. Longer window text is cut off.
  std::u16string buffer(static_cast<std::size_t>(limit) + 1, u'\0');
  ::GetWindowText(control, buffer.data(), limit + 1);
  // Built from c_str() so that the string ends at the first zero and not at the full buffer
  // length.
  return CString(buffer.c_str());
}

HWND PrepareField(CDataExchange* pDX, int controlId) {
  // Makes this the field that gets the focus if the exchange fails, so it has to run before
  // anything that can fail for this control.
  HWND control = pDX->PrepareEditCtrl(controlId);
  ::SendMessage(control, EM_LIMITTEXT, kFieldLimit, 0);
  return control;
}

// The common cycle of a typed field. `parse(text, value, rewrite)` reads the text, `check(value)`
// runs the range checks, `format(value)` writes the field. True when saving went through an
// enabled field (the caller's own checks for an enabled field then run); false otherwise.
template <typename Parse, typename Check, typename Format>
bool ExchangeField(CDataExchange* pDX, int controlId, double& value, UINT failure, Parse parse, Check check,
                   Format format, bool alwaysRewrite = false) {
  HWND control = PrepareField(pDX, controlId);
  // Loading ends here with false, even for an enabled field, so that callers skip their own checks
  // on a value nobody has typed.
  if (!pDX->m_bSaveAndValidate) {
    ::SetWindowText(control, format(value));
    return false;
  }
  // The variable keeps the value it had, and neither the parser nor the check runs.
  if (IsFieldDisabled(control)) return false;
  const CString text = ReadText(control, kFieldLimit);
  BYTE rewrite = 0;
  // The parser writes straight into the caller's variable. If the check below then stops the save,
  // the variable already holds the refused value, so callers must not count on the old one
  // surviving a failed save.
  if (!parse(text, value, rewrite)) FailFieldId(failure, pDX);
  check(value);
  // Comes after the check, so a refused entry stays on screen as the user typed it. The parser
  // asks for the rewrite through its flag, alwaysRewrite asks for it regardless, and in both cases
  // the dialog must agree.
  if ((rewrite || alwaysRewrite) && IsRewriteWanted(pDX)) ::SetWindowText(control, format(value));
  return true;
}

// Fills the check argument of ExchangeField for fields that accept whatever their parser accepts.
auto NoCheck() {
  return [](double) {};
}

// The kind is captured by value because the returned parser outlives this call.
auto DistanceParser(DistanceParseKind kind) {
  return [kind](const CString& text, double& value, BYTE& rewrite) {
    return ParseDistanceOrPointPair(text, value, kind, rewrite);
  };
}

CString WithSuffix(double value) { return FormatDistance(value, true, true); }

void FailWithText(CDataExchange* pDX, UINT id, const CString& a, const CString& b) {
  CString message;
  message.FormatMessage(id, a, b);
  FailField(message, pDX);
}

// A distance unit of its own for a while, the rest of the site's settings as they are.
class DistanceUnitOverride final : public CUnitContext {
 public:
  // Keeps a reference to the site's context, not a copy, so the site object must outlive the
  // override.
  DistanceUnitOverride(const CUnitContext& site, int unit) : m_site(site), m_unit(unit) {}
  int GetDistanceUnit() const override { return m_unit; }
  int GetAngleUnit() const override { return m_site.GetAngleUnit(); }
  int GetAzimuthOrigin() const override { return m_site.GetAzimuthOrigin(); }
  int GetGridDirection() const override { return m_site.GetGridDirection(); }
  int GetSiteAzimuth() const override { return m_site.GetSiteAzimuth(); }

 private:
  const CUnitContext& m_site;
  int m_unit;
};

// Units 1 and 2 are two kinds of feet; 0 is metres.
bool SiteUsesFeet(int unit) { return unit == 1 || unit == 2; }

// The angle of a search range in the site's angle unit: degrees, or gons.
double InAngleUnit(double radians) {
  // Angle unit 0 is degrees and any other is treated as gons, so a quarter turn of pi/2 gives 90
  // or 100.
  return GetCurrentUnitContext().GetAngleUnit() == 0 ? radians * 180.0 / kPi : radians * 200.0 / kPi;
}

// Does not use ExchangeField, since that checks before it rewrites and this field needs the
// opposite order.
void SearchRange(CDataExchange* pDX, int controlId, double& value, double maxDegrees, double maxGons) {
  HWND control = PrepareField(pDX, controlId);
  if (!pDX->m_bSaveAndValidate) {
    ::SetWindowText(control, FormatSignedAngle(value, false));
    return;
  }
  if (IsFieldDisabled(control)) return;
  BYTE fromPoints = 0;
  if (!ParseAngleOrPointNames(ReadText(control, kFieldLimit), kAngleTurned, value, fromPoints))
    FailFieldId(kNotReadable, pDX);
  // Here the field is written again before its range is checked.
  if (fromPoints && IsRewriteWanted(pDX)) ::SetWindowText(control, FormatSignedAngle(value, false));
  // The value is converted so that it and the limits shown in the message are in the site's angle
  // unit. The lower limit is the number 2 in both units, while the upper one comes as a pair: 360
  // degrees or 400 gons are the same full circle.
  const bool degrees = GetCurrentUnitContext().GetAngleUnit() == 0;
  DDV_MinMaxValue(InAngleUnit(value), 2.0, degrees ? maxDegrees : maxGons, pDX);
}

// A latitude or a longitude: packed DDD.MMSS with an optional hemisphere letter before or after.
void LatitudeOrLongitude(CDataExchange* pDX, int controlId, double& value, bool latitude) {
  HWND control = PrepareField(pDX, controlId);
  if (!pDX->m_bSaveAndValidate) {
    ::SetWindowText(control, latitude ? FormatLatitude(value, 5, true) : FormatLongitude(value, 5, true));
    return;
  }
  if (IsFieldDisabled(control)) return;
  CString text = ReadText(control, kFieldLimit);
  text.Trim();
  // There is no null for these two fields: an empty text stops the save.
  if (text.IsEmpty()) FailFieldId(kNumberNotReadable, pDX);
  // The hemisphere letters come from the language texts. They are compared with a single character
  // of the entry, so a text longer than one character would never match. Case does not matter.
  const CString positive = LoadResString(latitude ? kNorth : kEast);
  const CString negative = LoadResString(latitude ? kSouth : kWest);
  auto letterOf = [&](const CString& one) {
    if (one.CompareNoCase(positive) == 0) return 1;
    if (one.CompareNoCase(negative) == 0) return -1;
    return 0;
  };
  // The front is tried first and the end only if the front has no letter. With a letter in front,
  // a second one at the end stays in the angle text and is left to the number parser.
  int letter = letterOf(text.Left(1));
  CString angle = text;
  if (letter != 0) {
    angle = text.Mid(1);
  } else {
    letter = letterOf(text.Right(1));
    if (letter != 0) angle = text.Left(text.GetLength() - 1);
  }
  double packed = 0.0;
  if (!NormalizeAngleText(angle) || !ParseNumber(angle, packed)) FailFieldId(kNumberNotReadable, pDX);
  // The south or west letter turns the sign. With the south letter, 33.5130 becomes -33.5130,
  // which stands for 33 degrees 51 minutes 30 seconds south.
  if (letter < 0) packed = -packed;
  // The limits are tested on the packed number, before conversion. This works because 90 and 180
  // are whole degrees, where packed and decimal forms agree: 89.5959 is still inside and 90.0001
  // is outside.
  if (latitude)
    DDV_LatitudeRange(packed, pDX);
  else
    DDV_LongitudeRange(packed, pDX);
  value = DmsToRadians(packed);
}

}  // namespace

// ---- failing a field ----

void FailField(CString& message, CDataExchange* pDX) {
  // The quiet path throws the exception itself instead of calling Fail, which would move the focus
  // back to the field.
  if (IsQuietValidation(pDX)) {
    message.Empty();
    throw CUserException();
  }
  ::ShowMessage(message.GetString(), MB_OK);
  // Emptied before Fail and not after it, because Fail leaves by exception and a later line would
  // not run.
  message.Empty();
  pDX->Fail();
}

void FailFieldText(CDataExchange* pDX, const char16_t* message) {
  CString text(message);
  FailField(text, pDX);
}

void FailFieldId(UINT messageId, CDataExchange* pDX) {
  CString message;
  // A missing text still yields a message with its number, so a failure is reported even when the
  // language file is incomplete.
  if (!message.LoadString(messageId)) message.Format(u"Internal Error:  Unable to load resource string #%u", messageId);
  FailField(message, pDX);
}

// The dialog is asked anew at each failure, and a nonzero answer means quiet. The answer can
// therefore differ between one exchange and the next.
bool IsQuietValidation(CDataExchange* pDX) { return ::SendMessage(DialogOf(pDX), kMsgQuietValidation, 0, 0) != 0; }
bool IsRewriteWanted(CDataExchange* pDX) { return ::SendMessage(DialogOf(pDX), kMsgReformatAfterSave, 0, 0) != 0; }
bool IsFieldDisabled(HWND control) { return !::IsWindowEnabled(control); }

// ---- distances ----

BOOL DDX_HorizDistance(CDataExchange* pDX, int controlId, double& value) {
  ExchangeField(pDX, controlId, value, kNotReadable, DistanceParser(kDistanceHorizontal),
                [pDX](double v) { DDV_DistanceRange(v, pDX); }, WithSuffix);
  return TRUE;
}

BOOL DDX_NonZeroHorizDistance(CDataExchange* pDX, int controlId, double& value) {
  const bool enabled = ExchangeField(pDX, controlId, value, kNotReadable, DistanceParser(kDistanceHorizontal),
                                     [pDX](double v) { DDV_DistanceRange(v, pDX); }, WithSuffix);
  // Runs after the shared cycle, so the field may already have been rewritten. Lengths under
  // 0.0001 m count as zero: 0.00005 is refused, 0.0001 is accepted.
  if (enabled && (value == 0.0 || std::fabs(value) < 0.0001)) FailFieldId(kNotReadable, pDX);
  return TRUE;
}

BOOL DDX_NonNegativeHorizDistance(CDataExchange* pDX, int controlId, double& value) {
  const bool enabled = ExchangeField(pDX, controlId, value, kNotReadable, DistanceParser(kDistanceHorizontal),
                                     [pDX](double v) { DDV_DistanceRange(v, pDX); }, WithSuffix);
  if (enabled && value < 0.0) FailFieldId(kNegative, pDX);
  return TRUE;
}

BOOL DDX_SlopeDistance(CDataExchange* pDX, double& value) {
  ExchangeField(pDX, kSlopeDistanceId, value, kNotReadable, DistanceParser(kDistanceSlope),
                [pDX](double v) {
                  DDV_DistanceRange(v, pDX);
                  // The bound itself is refused, so a slope distance must be more than 0.0001 m;
                  // zero passes the range check before it but stops here.
                  DDV_GreaterThan(v, 0.0001, pDX);
                },
                WithSuffix);
  return TRUE;
}

namespace {

// Hands on the result of ExchangeField, which lets callers add checks that run only when an
// enabled field was saved. The limits of 100000 either way are in internal metres, and the suffix
// flag affects only the written text.
bool VertDistance(CDataExchange* pDX, int controlId, double& value, bool suffix) {
  return ExchangeField(pDX, controlId, value, kNotReadable, DistanceParser(kDistanceVertical),
                       [pDX](double v) { DDV_MinMaxValue(v, -100000.0, 100000.0, pDX); },
                       [suffix](double v) { return FormatHeight(v, suffix, true); });
}

}  // namespace

BOOL DDX_VertDistance(CDataExchange* pDX, int controlId, double& value) {
  VertDistance(pDX, controlId, value, true);
  return TRUE;
}

void DDX_VertDistanceNoSuffix(CDataExchange* pDX, int controlId, double& value) {
  VertDistance(pDX, controlId, value, false);
}

BOOL DDX_NonNegativeVertDistance(CDataExchange* pDX, int controlId, double& value) {
  // The call comes first in the condition because it does the exchange; the sign is then tested on
  // the new value.
  if (VertDistance(pDX, controlId, value, true) && value < 0.0) FailFieldId(kNegative, pDX);
  return TRUE;
}

BOOL DDX_NonNegativeVertDistance(double& value, int controlId, CDataExchange* pDX) {
  return DDX_NonNegativeVertDistance(pDX, controlId, value);
}

BOOL DDX_AntennaHeight(CDataExchange* pDX, double& value) {
  DDX_NonNegativeVertDistance(pDX, kAntennaHeightId, value);
  // Tests the save flag and not the state of the field, so the value already held behind a
  // disabled field must also stay within the limit.
  if (pDX->m_bSaveAndValidate && value > kMaxAntennaHeight) {
    CString message;
    message.Format(kAntennaTooHigh, FormatHeight(kMaxAntennaHeight, true, false));
    FailField(message, pDX);
  }
  return TRUE;
}

BOOL DDX_HeightInRange(CDataExchange* pDX, int controlId, double& value, double minimum) {
  DDX_NonNegativeVertDistance(pDX, controlId, value);
  // Both ends are allowed: with a minimum of 0.5, the heights 0.5 and 8.0 pass. As with the
  // antenna height, a disabled field does not skip this test.
  if (pDX->m_bSaveAndValidate && (value > kMaxAntennaHeight || value < minimum)) {
    CString message;
    message.Format(kHeightOutside, FormatHeight(minimum, true, false), FormatHeight(kMaxAntennaHeight, true, false));
    FailField(message, pDX);
  }
  return TRUE;
}

void DDX_VertDistanceWithin99(CDataExchange* pDX, int controlId, double& value) {
  // The limit of 99 applies in the site's unit, since the value is converted first. A height of 40
  // m is about 131.23 ft and is refused on a site in feet, though it passes on one in metres.
  if (VertDistance(pDX, controlId, value, true)) DDV_Within99(ToProjectUnits(value), pDX);
}

void DDX_VertDistanceWithin99(CDataExchange* pDX, double& value) { DDX_VertDistanceWithin99(pDX, kWithin99Id, value); }

void DDX_VertDistanceUpTo99(CDataExchange* pDX, int controlId, double& value, double minimum) {
  // Unlike the check within 99 above, this one compares internal metres whatever the site's unit,
  // and its message gives the limits in both metres and feet.
  if (VertDistance(pDX, controlId, value, true)) DDV_MinMaxThousandths(value, minimum, 99.0, pDX);
}

void DDX_FixedDecimalsDistance(CDataExchange* pDX, int controlId, double& value) {
  // Negative lengths are allowed, and the text has 3 decimals whatever the display precision is.
  ExchangeField(pDX, controlId, value, kNotReadable, DistanceParser(kDistanceHorizontal),
                [pDX](double v) { DDV_MinMaxValue(v, -1e10, 1e10, pDX); },
                [](double v) { return FormatLengthDecimals(3, true, v); });
}

void DDX_SignedHorizDistance(CDataExchange* pDX, int controlId, double& value) {
  ExchangeField(pDX, controlId, value, kNotReadable, DistanceParser(kDistanceHorizontal),
                [pDX](double v) { DDV_MinMaxValue(v, -1e10, 1e10, pDX); },
                [](double v) { return FormatLength(v, true, true); });
}

void DDX_Coordinate(CDataExchange* pDX, int controlId, double& value, bool allowEmpty) {
  auto format = [](double v) { return FormatCoordinate(v, true, true); };
  // Prepared here as well as in ExchangeField, because the empty-text failure below comes before
  // that call and needs the focus on this field.
  HWND control = PrepareField(pDX, controlId);
  // An empty text is settled before the parser sees it. Loading and disabled fields fall through
  // to ExchangeField, which handles both.
  if (pDX->m_bSaveAndValidate && !IsFieldDisabled(control)) {
    CString text = ReadText(control, kFieldLimit);
    text.Trim();
    if (text.IsEmpty()) {
      // FailFieldId does not return, so the null value is stored only where an empty field is
      // allowed.
      if (!allowEmpty) FailFieldId(kNumberNotReadable, pDX);
      value = kNullValue;
      return;
    }
  }
  ExchangeField(pDX, controlId, value, kNumberNotReadable,
                [](const CString& text, double& v, BYTE& rewrite) { return ParseDistance(text, v, rewrite); },
                [pDX](double v) { DDV_CoordinateRange(v, pDX); }, format);
}

void DDX_Elevation(CDataExchange* pDX, int controlId, double& value) {
  HWND control = PrepareField(pDX, controlId);
  if (pDX->m_bSaveAndValidate && !IsFieldDisabled(control)) {
    CString text = ReadText(control, kFieldLimit);
    text.Trim();
    if (text.IsEmpty()) {
      // An empty elevation is valid and means null; DDX_RequiredElevation relies on this to
      // recognise a missing entry.
      value = kNullValue;
      return;
    }
  }
  ExchangeField(pDX, controlId, value, kNotReadable, DistanceParser(kDistanceVertical),
                [pDX](double v) { DDV_ElevationRange(v, pDX); },
                [](double v) { return FormatElevation(v, true, true); });
}

void DDX_RequiredElevation(CDataExchange* pDX, int controlId, double& value) {
  DDX_Elevation(pDX, controlId, value);
  // Looks at the stored value, not at the text, so a null held behind a disabled field stops the
  // save too.
  if (pDX->m_bSaveAndValidate && IsNull(value)) FailFieldId(kNumberNotReadable, pDX);
}

// ---- grades and ratios ----

BOOL DDX_Grade(CDataExchange* pDX, int controlId, double& value) {
  ExchangeField(pDX, controlId, value, kNotReadable,
                [](const CString& text, double& v, BYTE& rewrite) { return ParseGradeOrPointPair(text, v, rewrite); },
                NoCheck(), [](double v) { return FormatSlopeValue(v, 2, true, true); });
  return TRUE;
}

BOOL DDX_RiseRun(CDataExchange* pDX, int firstId, int secondId, double& ratio, int order) {
  HWND first = PrepareField(pDX, firstId);
  HWND second = PrepareField(pDX, secondId);
  // Only order 2 swaps the fields; with any other value the first one is the numerator.
  HWND numerator = order == 2 ? second : first;
  HWND denominator = order == 2 ? first : second;
  if (pDX->m_bSaveAndValidate) {
    // One disabled field is enough to leave the ratio as it was, since both numbers are needed.
    if (IsFieldDisabled(first) || IsFieldDisabled(second)) return TRUE;
    double rise = 0.0, run = 0.0;
    // The second field was prepared last, so the numerator is prepared again to receive the focus
    // if its own text fails. The denominator gets the same treatment before it is read.
    pDX->PrepareEditCtrl(::GetDlgCtrlID(numerator));
    if (!ParseNumber(ReadText(numerator, kFieldLimit), rise)) FailFieldId(kNotReadable, pDX);
    // A rise of zero is accepted and gives the ratio 0.
    if (rise < 0.0) FailFieldId(kNegative, pDX);
    pDX->PrepareEditCtrl(::GetDlgCtrlID(denominator));
    if (!ParseNumber(ReadText(denominator, kFieldLimit), run)) FailFieldId(kNotReadable, pDX);
    // Guards the division below. It comes before the sign test, so -0.00005 is reported as not
    // readable and -2 as negative.
    if (run == 0.0 || std::fabs(run) < 0.0001) FailFieldId(kNotReadable, pDX);
    if (run < 0.0) FailFieldId(kNegative, pDX);
    ratio = rise / run;
    return TRUE;
  }
  CString top, bottom;
  // A ratio this close to zero is written as 0 over 1, which keeps 1.0 / ratio in the next branch
  // from growing huge or dividing by zero.
  if (std::fabs(ratio) < 0.00001) {
    top = FormatNumberTrimmed(0.0, 0, true);
    bottom = FormatNumberTrimmed(1.0, 0, true);
  } else if (ratio < 1.0) {
    // The smaller side is shown as 1: a ratio of 0.25 gives 1 and 4, while 2.5 gives 2.5 and 1 in
    // the last branch. The other side has at most two decimals, so 0.3 gives 1 and 3.33.
    top = FormatNumberTrimmed(1.0, 0, true);
    bottom = FormatNumberTrimmed(1.0 / ratio, 2, true);
  } else {
    top = FormatNumberTrimmed(ratio, 2, true);
    bottom = FormatNumberTrimmed(1.0, 0, true);
  }
  ::SetWindowText(numerator, top);
  ::SetWindowText(denominator, bottom);
  return TRUE;
}

// ---- angles ----

BOOL DDX_SignedAngle(CDataExchange* pDX, int controlId, double& value) {
  ExchangeField(pDX, controlId, value, kNotReadable,
                [](const CString& text, double& v, BYTE& rewrite) {
                  if (!ParseAngleOrPointNames(text, kAngleTurned, v, rewrite)) return false;
                  // Only whether the text reads as a bearing matters; the bearing itself is
                  // dropped.
                  double bearing = 0.0;
                  return !ParseLetterBearing(text, bearing);  // compass letters are no turned angle
                },
                NoCheck(), [](double v) { return FormatSignedAngle(v, true); });
  return TRUE;
}

void DDX_HorizSearchRange(CDataExchange* pDX, double& value) { SearchRange(pDX, kHorizSearchId, value, 360.0, 400.0); }
// 60 degrees are 66.67 gons, so the limit on a site in gons is the next whole number.
void DDX_VertSearchRange(CDataExchange* pDX, double& value) { SearchRange(pDX, kVertSearchId, value, 60.0, 67.0); }

BOOL DDX_Azimuth(CDataExchange* pDX, int controlId, double& value, bool asAzimuth) {
  ExchangeField(pDX, controlId, value, kNotReadable,
                [](const CString& text, double& v, BYTE& rewrite) {
                  // The trimmed copy serves only to refuse a blank entry; the parser receives the
                  // text as typed.
                  CString trimmed = text;
                  trimmed.Trim();
                  return !trimmed.IsEmpty() && ParseAngleOrPointNames(text, kAngleAzimuth, v, rewrite);
                },
                NoCheck(),
                [asAzimuth](double v) { return asAzimuth ? FormatAzimuth(v, true) : FormatQuadrantBearing(v, true); },
                true);
  return TRUE;
}

BOOL DDX_DecimalSlope(CDataExchange* pDX, int controlId, double& value) {
  // The parser leaves the rewrite flag at 0, so the typed text stays in the field after a save.
  ExchangeField(pDX, controlId, value, kNumberNotReadable,
                [](const CString& text, double& v, BYTE&) { return ParseNumber(text, v); }, NoCheck(),
                [](double v) { return FormatNumber(v, 4, true); });
  return TRUE;
}

BOOL DDX_Angle(CDataExchange* pDX, int controlId, double& value, bool azimuthForm) {
  // Uses ParseAngle, which reports no rewrite of its own. The final true asks for the rewrite
  // instead, so the entry can change into the chosen azimuth or bearing form.
  ExchangeField(pDX, controlId, value, kNotReadable,
                [](const CString& text, double& v, BYTE&) { return ParseAngle(text, kAngleAzimuth, v); }, NoCheck(),
                [azimuthForm](double v) { return azimuthForm ? FormatAzimuth(v, true) : FormatQuadrantBearing(v, true); },
                true);
  return TRUE;
}

void DDX_Latitude(CDataExchange* pDX, double& value) { LatitudeOrLongitude(pDX, kLatitudeId, value, true); }
void DDX_Longitude(CDataExchange* pDX, double& value) { LatitudeOrLongitude(pDX, kLongitudeId, value, false); }

// ---- temperatures, pressures and plain numbers ----

void DDX_Temperature(CDataExchange* pDX, double& value, int unit) {
  // No range is checked here; a dialog with limits has to call DDV_TemperatureRange itself after
  // this.
  ExchangeField(pDX, kTemperatureId, value, kNotReadable,
                [unit](const CString& text, double& v, BYTE& rewrite) { return ParseTemperature(text, unit, v, rewrite); },
                NoCheck(), [unit](double v) { return FormatTemperature(v, unit != 0); });
}

void DDX_Pressure(CDataExchange* pDX, double& value, int unit) {
  ExchangeField(pDX, kPressureId, value, kNotReadable,
                [unit](const CString& text, double& v, BYTE& rewrite) { return ParsePressure(text, unit, v, rewrite); },
                NoCheck(), [unit](double v) { return FormatPressure(v, unit); });
}

void DDX_Number4(CDataExchange* pDX, int controlId, double& value) {
  ExchangeField(pDX, controlId, value, kNumberNotReadable,
                [](const CString& text, double& v, BYTE& rewrite) {
                  rewrite = 0;  // never written again after a save
                  return ParseNumber(text, v);
                },
                NoCheck(), [](double v) { return FormatNumber(v, 4, true); });
}

void DDX_Number4(CDataExchange* pDX, double& value, int controlId) { DDX_Number4(pDX, controlId, value); }

// ---- range checks ----

void DDV_MinMaxValue(double value, double minimum, double maximum, CDataExchange* pDX) {
  // Both limits are allowed. The test is written for what passes, so a value that is not a number
  // fails both comparisons and is refused. Value and limits must be in the same unit, as the
  // message prints the limits unchanged with 2 decimals.
  if (!pDX->m_bSaveAndValidate || (value >= minimum && value <= maximum)) return;
  FailWithText(pDX, kOutsideLimits, FormatNumber(minimum, 2), FormatNumber(maximum, 2));
}

void DDV_MinMaxThousandths(double value, double minimum, double maximum, CDataExchange* pDX) {
  if (!pDX->m_bSaveAndValidate) return;
  // Rounding down on both sides forgives differences below a thousandth at the top: against a
  // maximum of 99, 99.0004 becomes 99000 and passes, while 99.001 becomes 99001 and fails. At the
  // bottom, 0.4999 against 0.5 gives 499 against 500 and fails.
  const double v = std::floor(value * 1000.0);
  if (v >= std::floor(minimum * 1000.0) && v <= std::floor(maximum * 1000.0)) return;
  CString message = FormatDistanceRangeText(minimum, maximum);
  FailField(message, pDX);
}

// Compared in internal metres, unlike coordinates and elevations, which are converted to the
// project's units first.
void DDV_DistanceRange(double value, CDataExchange* pDX) { DDV_MinMaxValue(value, 0.0, 1e8, pDX); }

void DDV_GreaterThan(double value, double bound, CDataExchange* pDX) {
  if (!pDX->m_bSaveAndValidate || bound < value) return;
  CString message;
  message.Format(kGreaterThan, 0, 4, bound);
  FailField(message, pDX);
}

void DDV_CoordinateRange(double value, CDataExchange* pDX) {
  DDV_MinMaxValue(ToProjectUnits(value), -1e10, 1e10, pDX);
}

void DDV_ElevationRange(double value, CDataExchange* pDX) {
  // The lower limit is the null value, so in practice only the upper limit stops an elevation.
  DDV_MinMaxValue(ToProjectUnits(value), kNullValue, 1e10, pDX);
}

void DDV_Within99(double value, CDataExchange* pDX) { DDV_MinMaxValue(value, -99.0, 99.0, pDX); }
void DDV_LatitudeRange(double value, CDataExchange* pDX) { DDV_MinMaxValue(value, -90.0, 90.0, pDX); }
void DDV_LongitudeRange(double value, CDataExchange* pDX) { DDV_MinMaxValue(value, -180.0, 180.0, pDX); }

void DDV_SignedAngleRange(double radians, double minimum, double maximum, CDataExchange* pDX) {
  if (!pDX->m_bSaveAndValidate) return;
  // The limits are brought to radians, the form of the value, and the message formats them back as
  // angles.
  const double low = AngleToRadians(minimum);
  const double high = AngleToRadians(maximum);
  if (radians >= low && radians <= high) return;
  FailWithText(pDX, kOutsideLimits, FormatSignedAngle(low, false), FormatSignedAngle(high, false));
}

void DDV_MinMaxInteger(long long value, long long minimum, long long maximum, CDataExchange* pDX) {
  if (!pDX->m_bSaveAndValidate || (value >= minimum && value <= maximum)) return;
  FailWithText(pDX, kOutsideLimits, FormatIntegerGrouped(minimum), FormatIntegerGrouped(maximum));
}

void DDV_RangeWithUnit(const CString& unitText, double minimum, double maximum, double value, int decimals,
                       CDataExchange* pDX) {
  if (!pDX->m_bSaveAndValidate || (minimum <= value && value <= maximum)) return;
  CString message;
  // The unit text chooses the message: with one, it is repeated after each limit; without one, the
  // other text is used, which takes only the numbers.
  if (!unitText.IsEmpty())
    message.Format(kRangeWithUnit, 0, decimals, minimum, unitText, 0, decimals, maximum, unitText);
  else
    message.Format(kRangeWithoutUnit, 0, decimals, minimum, 0, decimals, maximum);
  FailField(message, pDX);
}

void DDV_RangeWithTexts(const CString& minimumText, const CString& maximumText, double minimum, double maximum,
                        double value, CDataExchange* pDX) {
  // Only the numbers decide; the two texts are used for the message alone, so the caller must keep
  // them in agreement with the limits.
  if (!pDX->m_bSaveAndValidate || (minimum <= value && value <= maximum)) return;
  FailWithText(pDX, kOutsideLimits, minimumText, maximumText);
}

void DDV_TemperatureRange(const CString& unitText, double minimum, double maximum, double value,
                          CDataExchange* pDX) {
  if (!pDX->m_bSaveAndValidate || (minimum <= value && value <= maximum)) return;
  // The limits and the value are in the unit named by unitText; the builder adds the limits in the
  // other unit.
  CString message = FormatTemperatureRangeText(unitText, minimum, maximum);
  FailField(message, pDX);
}

// ---- message builders ----

CString FormatFeetValue(double value) {
  // Caught before the conversion and the rounding, which have no meaning for a null value.
  if (IsNull(value)) return u"---";
  double v = ToProjectUnits(value);
  // Rounded up, not to the nearest: 3.2801 ft becomes 3.281. Values on a site in metres keep their
  // digits here.
  if (SiteUsesFeet(GetCurrentUnitContext().GetDistanceUnit())) v = std::ceil(v * 1000.0) / 1000.0;
  return FormatNumber(v, gDisplayPrecision.distance) + GetDistanceUnitSuffix();
}

CString FormatDistanceRangeText(double minimum, double maximum) {
  const CUnitContext& site = GetCurrentUnitContext();
  const int siteUnit = site.GetDistanceUnit();
  // The formatters take their precision and unit from shared settings, so both are changed for the
  // calls below and put back afterwards. A return added in between would leave the whole program
  // with the temporary settings.
  const int precision = gDisplayPrecision.distance;
  gDisplayPrecision.distance = 3;
  CString metresMin, metresMax, feetMin, feetMax;
  {
    // The current context points at this local object, which ends with its block. Nothing may use
    // the context between the end of a block and the next SetCurrentUnitContext.
    DistanceUnitOverride metres(site, 0);
    SetCurrentUnitContext(&metres);
    metresMin = FormatLength(minimum, true, false);
    metresMax = FormatLength(maximum, true, false);
  }
  {
    // A site in unit 2 keeps its own kind of feet; sites in metres or in unit 1 get unit 1.
    DistanceUnitOverride feet(site, siteUnit == 2 ? 2 : 1);
    SetCurrentUnitContext(&feet);
    feetMin = FormatFeetValue(minimum);
    feetMax = FormatFeetValue(maximum);
  }
  SetCurrentUnitContext(&site);
  gDisplayPrecision.distance = precision;
  CString text;
  // The order is fixed by the text: the minimum in metres and feet, then the maximum in metres and
  // feet.
  text.Format(kDistanceRange, metresMin, feetMin, metresMax, feetMax);
  return text;
}

CString FormatTemperatureRangeText(const CString& unitText, double minimum, double maximum) {
  const CString celsius = LoadResString(kCelsius);
  const CString fahrenheit = LoadResString(kFahrenheit);
  // Any text other than the Celsius one is taken as Fahrenheit.
  const bool inCelsius = unitText.CompareNoCase(celsius) == 0;
  // Limits of -20 and 50 Celsius give -4 and 122 Fahrenheit; in the other direction 14 Fahrenheit
  // gives -10 Celsius.
  const double otherMin = inCelsius ? minimum * 9.0 / 5.0 + 32.0 : (minimum - 32.0) * 5.0 / 9.0;
  const double otherMax = inCelsius ? maximum * 9.0 / 5.0 + 32.0 : (maximum - 32.0) * 5.0 / 9.0;
  CString text;
  text.Format(kTemperatureRange, minimum, maximum, inCelsius ? celsius : fahrenheit, otherMin, otherMax,
              inCelsius ? fahrenheit : celsius);
  return text;
}
