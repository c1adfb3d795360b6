/*
 * Turns what is typed into a bar's edit box into a value, or refuses it, and writes accepted
 * values back in display form. Each Validate reads the text through a parser or the box's
 * alignment, applies its own limits, and assigns the text only after those checks have passed. The
 * showMessage flag decides only whether a refusal is reported, not whether the text is accepted.
 * Station boxes also need an alignment, and the template kind a process-wide road source that must
 * be installed beforehand. The functions at the end let owners read and fill boxes with the same
 * parsers and formatters.
 */
#include "app/ui/bars/TypedEditBoxes.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/ui/parse/ValueParsers.h"
#include "common/values/NullValue.h"
#include "platform/core/app/AppServices.h"

namespace {

constexpr UINT kStationUnreadable = 5646;
constexpr UINT kStationOutside = 7406;
constexpr UINT kOffsetUnreadable = 6982;
constexpr UINT kOffsetNegative = 15426;
constexpr UINT kHeightUnreadable = 6976;
constexpr UINT kNotAnInteger = 7313;
constexpr UINT kBelowMinimum = 7314;
constexpr UINT kAzimuthUnreadable = 6975;
constexpr UINT kCodeTooLong = 15427;
constexpr UINT kSlopeUnreadable = 12033;
constexpr UINT kRatioUnreadable = 12000;

constexpr int kCodeLimit = 16;
constexpr double kPi = 3.14159265358979323846;
// Compared with >=, so a station 0.004 outside a limit passes and one 0.01 outside is refused.
constexpr double kStationTolerance = 0.005;
constexpr int kSlopePercent = 1;
constexpr int kSlopeDecimal = 4;

// The function-local static is built on first use, so a source can be installed during start-up
// whatever the order of static initialisation. Until then it is empty, and template station boxes
// refuse every text.
marvek::ui::RoadStartStationSource& RoadSource() {
  static marvek::ui::RoadStartStationSource source;
  return source;
}

void Say(BOOL showMessage, UINT id) {
  if (showMessage) ::ShowMessageById(static_cast<int>(id));
}

void SayText(BOOL showMessage, const CString& text) {
  if (showMessage) ::ShowMessage(text.GetString());
}

// The integer the text starts with, as the C library reads it (0 when none).
int LeadingInteger(const CString& text) {
  std::string ascii;
  // Characters from 128 up become '?', which ends the number for strtol instead of being cut down
  // to a char that might look like a digit.
  for (int i = 0; i < text.GetLength(); ++i) ascii += text[i] < 128 ? static_cast<char>(text[i]) : '?';
  const long value = std::strtol(ascii.c_str(), nullptr, 10);
  // strtol saturates at the range of long, which may be wider than int, so the value is clamped
  // again: 99999999999 gives INT_MAX on either width.
  return static_cast<int>(value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value);
}

}  // namespace

namespace marvek::ui {
void SetRoadStartStationSource(RoadStartStationSource source) { RoadSource() = std::move(source); }
}  // namespace marvek::ui

// ---- station boxes ----

CFSStationEditBox::CFSStationEditBox(const CString& label, int valueWidth)
    : CFSEditBox(label, valueWidth), m_location(std::make_unique<CLocation>(kNullValue, kNullValue)) {}

CFSStationEditBox::~CFSStationEditBox() = default;

// The kept station may have been set before an alignment was known; its point is worked out here
// as soon as one arrives. A location that is already valid is not recomputed, and passing null
// leaves station and location as they are.
void CFSStationEditBox::SetAlignment(CStationBoxAlignment* alignment) {
  m_alignment = alignment;
  if (m_alignment && !m_location->IsValid()) m_alignment->PointAtStation(m_station, *m_location);
}

// Takes the location as given and does not check it against the station, unlike Store, which
// derives the location from the station.
void CFSStationEditBox::SetPositionAndStation(const CLocation& location, double station) {
  *m_location = location;
  m_station = station;
  if (m_alignment) SetText(m_alignment->FormatStation(station));
}

// The result goes to the caller's variable, not to m_station, so the derived box can still refuse
// it on range without disturbing the kept station.
BOOL CFSStationEditBox::ReadStation(const CString& text, double& station, BOOL showMessage) {
  if (!m_alignment) return FALSE;  // no alignment: every text is refused silently
  if (!m_alignment->ParseStation(text, station)) {
    Say(showMessage, kStationUnreadable);
    return FALSE;
  }
  return TRUE;
}

// Needs an alignment; callers get here only after ReadStation returned TRUE, which proves there is
// one. Text, station and location are replaced together so that they keep describing the same
// point.
void CFSStationEditBox::Store(CString& text, double station) {
  text = m_alignment->FormatStation(station);
  m_station = station;
  m_alignment->PointAtStation(station, *m_location);
}

BOOL CFSStationEditBox::Validate(CString& text, LPCWSTR previousValue, BOOL showMessage) {
  (void)previousValue;
  double station = 0.0;
  if (!ReadStation(text, station, showMessage)) return FALSE;
  Store(text, station);
  return TRUE;
}

CFSTemplateStationEditBox::CFSTemplateStationEditBox(const CString& label, int valueWidth)
    : CFSStationEditBox(label, valueWidth) {}

BOOL CFSTemplateStationEditBox::Validate(CString& text, LPCWSTR previousValue, BOOL showMessage) {
  (void)previousValue;
  double station = 0.0;
  if (!ReadStation(text, station, showMessage)) return FALSE;
  double start = 0.0;
  // The source is asked on every validation, so a road loaded or closed while the box exists takes
  // effect at the next check.
  const auto& road = RoadSource();
  if (!road || !road(start)) {
    Say(showMessage, kStationOutside);  // without a road no station lies on it
    return FALSE;
  }
  const double end = m_alignment->GetEndStation();
  // Less than 0.005 outside a limit counts as on it.
  if (start - station >= kStationTolerance || station - end >= kStationTolerance) {
    Say(showMessage, kStationOutside);
    return FALSE;
  }
  // The station is kept as typed, not moved to the limit: with a start of 100, typing 99.996
  // passes and stores 99.996.
  Store(text, station);
  return TRUE;
}

// ---- offsets ----

CFSHorizOffsetEditBox::CFSHorizOffsetEditBox(const CString& label, int valueWidth) : CFSEditBox(label, valueWidth) {}

void CFSHorizOffsetEditBox::SetErrorText(const CString& text) { m_errorText = text; }
void CFSHorizOffsetEditBox::SetPositiveOnly() { m_positiveOnly = 1; }

BOOL CFSHorizOffsetEditBox::Validate(CString& text, LPCWSTR previousValue, BOOL showMessage) {
  (void)previousValue;
  double value = 0.0;
  // The parser reports through this flag whether the text should be replaced; it is not consulted
  // here because accepted text is always reformatted.
  BYTE rewrite = 0;
  if (!ParseDistanceOrPointPair(text, value, kDistanceHorizontal, rewrite)) {
    // An owner's own error text takes the place of the standard message, and showMessage still
    // governs it.
    if (!m_errorText.IsEmpty())
      SayText(showMessage, m_errorText);
    else
      Say(showMessage, kOffsetUnreadable);
    return FALSE;
  }
  // Negative values smaller than 0.0001 in size count as zero, so -0.00005 passes a positive-only
  // box while -0.0001 is refused.
  if (m_positiveOnly && value < 0.0 && std::fabs(value) >= 0.0001) {
    Say(showMessage, kOffsetNegative);
    return FALSE;
  }
  text = FormatDistance(value, false, true);
  return TRUE;
}

CFSVertOffsetEditBox::CFSVertOffsetEditBox(const CString& label, int valueWidth) : CFSEditBox(label, valueWidth) {}

BOOL CFSVertOffsetEditBox::Validate(CString& text, LPCWSTR previousValue, BOOL showMessage) {
  (void)previousValue;
  double value = 0.0;
  BYTE rewrite = 0;
  if (!ParseDistanceOrPointPair(text, value, kDistanceVertical, rewrite)) {
    Say(showMessage, kHeightUnreadable);
    return FALSE;
  }
  text = FormatHeight(value, false, true);
  return TRUE;
}

// ---- integers, azimuths and codes ----

CFSIntegerEditBox::CFSIntegerEditBox(const CString& label, int valueWidth)
    : CFSEditBox(label, valueWidth), m_minimum(INT_MIN) {}

// Accepts only text that is exactly how the integer prints. The number is read, printed again and
// compared, so "12abc", "007", "+5" and an empty text are refused, the last because it reads as 0
// and prints as "0". A number beyond int is refused too, since its clamped value prints
// differently. Accepted text therefore needs no rewriting.
BOOL CFSIntegerEditBox::Validate(CString& text, LPCWSTR previousValue, BOOL showMessage) {
  (void)previousValue;
  const int read = LeadingInteger(text);
  CString back;
  back.Format(u"%d", read);
  if (back != text) {
    Say(showMessage, kNotAnInteger);
    return FALSE;
  }
  // With the constructor's default of INT_MIN this cannot be true, so the subtraction below cannot
  // overflow.
  if (read < m_minimum) {
    if (showMessage) {
      CString message;
      // The message is given the largest refused value, not the minimum: a minimum of 1 puts 0
      // into the text.
      message.Format(static_cast<unsigned>(kBelowMinimum), m_minimum - 1);
      ::ShowMessage(message.GetString());
    }
    return FALSE;
  }
  return TRUE;
}

CFSAzimuthEditBox::CFSAzimuthEditBox(const CString& label, int valueWidth) : CFSEditBox(label, valueWidth) {}

BOOL CFSAzimuthEditBox::Validate(CString& text, LPCWSTR previousValue, BOOL showMessage) {
  (void)previousValue;
  double value = 0.0;
  BYTE fromPoints = 0;
  if (!ParseAngleOrPointNames(text, kAngleTurned, value, fromPoints)) {
    Say(showMessage, kAzimuthUnreadable);
    return FALSE;
  }
  // The signed angle read in radians, as the site's azimuth unit gives it to the conversion.
  const double degreesOrGons = GetCurrentUnitContext().GetAngleUnit() == 0 ? value * 180.0 / kPi : value * 200.0 / kPi;
  // AzimuthToDirection receives the angle in the display unit: pi/2 arrives as 90 when the angle
  // unit is 0 and as 100 otherwise. The text is then written from the resulting direction.
  text = FormatAzimuth(AzimuthToDirection(degreesOrGons), false);
  return TRUE;
}

CFSNodeCodeEditBox::CFSNodeCodeEditBox(const CString& label, int valueWidth)
    : CFSEditBox(label, valueWidth, kCodeLimit) {}

// Accepting a code can change the document: an unknown code joins the site's list and marks it
// modified. Without a document the code is accepted and nothing is recorded.
BOOL CFSNodeCodeEditBox::Validate(CString& text, LPCWSTR previousValue, BOOL showMessage) {
  (void)previousValue;
  if (text.GetLength() > kCodeLimit) {
    if (showMessage) {
      CString message;
      message.Format(static_cast<unsigned>(kCodeTooLong), kCodeLimit);
      ::ShowMessage(message.GetString());
    }
    return FALSE;
  }
  if (CFSDocument* document = GetDocument()) {
    CStringArray& codes = document->GetCodeList();
    bool known = false;
    // Case is ignored, so "tree" matches a listed "TREE"; the list keeps its spelling and the box
    // keeps what was typed.
    for (INT_PTR i = 0; i < codes.GetSize() && !known; ++i) known = codes[i].CompareNoCase(text) == 0;
    if (!known) {
      codes.Add(text);
      document->SetCodeListModified(true);
    }
  }
  return TRUE;
}

// ---- slopes and ratios ----

namespace {

// The allow-none rule: an empty text becomes "---", and "---" is taken as it is.
bool TakesNone(BYTE allowNone, CString& text) {
  // Changes its argument as well as answering, so callers hand in a copy and take it over only
  // when the answer is true.
  if (!allowNone) return false;
  if (text.IsEmpty()) text = u"---";
  return text == u"---";
}

}  // namespace

CFSSlopeEditBox::CFSSlopeEditBox(const CString& label, int valueWidth, BYTE gradeMode, BYTE allowNone)
    : CFSEditBox(label, valueWidth), m_gradeMode(gradeMode), m_allowNone(allowNone) {}

BOOL CFSSlopeEditBox::Validate(CString& text, LPCWSTR previousValue, BOOL showMessage) {
  (void)previousValue;
  CString typed = text;
  if (TakesNone(m_allowNone, typed)) {
    text = typed;
    return TRUE;
  }
  double value = 0.0;
  BYTE fromPoints = 0;
  // Only grade mode goes through the parser that also takes a point pair; otherwise the text must
  // be a plain number.
  const bool read = m_gradeMode ? ParseGradeOrPointPair(text, value, fromPoints) : ParseNumber(text, value);
  if (!read) {
    Say(showMessage, kSlopeUnreadable);
    return FALSE;
  }
  // The virtual step between reading and formatting lets a derived box change the value without
  // its own Validate; the positive box turns -2 into 2 here, so the text shows 2 as well.
  value = AdjustValue(value);
  text = FormatSlope(value, m_gradeMode ? kSlopePercent : kSlopeDecimal);
  return TRUE;
}

double CFSPositiveSlopeEditBox::AdjustValue(double value) { return std::fabs(value); }

CFSRiseRunEditBox::CFSRiseRunEditBox(const CString& label, int valueWidth, BYTE gradeMode, BYTE allowNone,
                                     BYTE nonZero)
    : CFSSlopeEditBox(label, valueWidth, gradeMode, allowNone), m_nonZero(nonZero) {}

// Replaces the slope box's Validate but keeps its none rule and AdjustValue step. The grade mode
// is not consulted: the text is always read as a plain number.
BOOL CFSRiseRunEditBox::Validate(CString& text, LPCWSTR previousValue, BOOL showMessage) {
  (void)previousValue;
  CString typed = text;
  if (TakesNone(m_allowNone, typed)) {
    text = typed;
    return TRUE;
  }
  double value = 0.0;
  // Zero is tested only after a successful parse. With allow-none also set, "---" has already been
  // accepted above, so m_nonZero rejects typed zeros only.
  if (!ParseNumber(text, value) || (m_nonZero && value == 0.0)) {
    Say(showMessage, kRatioUnreadable);
    return FALSE;
  }
  value = AdjustValue(value);
  text = FormatNumberTrimmed(value, 3, true);
  return TRUE;
}

double CFSRisePositiveRunEditBox::AdjustValue(double value) { return std::fabs(value); }

// ---- values of boxes ----

namespace {

// The failure value lets each caller choose what unreadable text means: the horizontal reader gets
// 0, which looks like a typed 0, while the vertical one gets the null value, which can be told
// apart.
double DistanceOfBox(CFSEditBox* box, DistanceParseKind kind, double failure) {
  double value = 0.0;
  BYTE rewrite = 0;
  if (!ParseDistanceOrPointPair(box->GetText(), value, kind, rewrite)) return failure;
  // Without the flag the box keeps the text as typed, so reading a value does not normally disturb
  // it.
  if (rewrite) box->SetText(FormatDistance(value, false, true));
  return value;
}

}  // namespace

double GetEditBoxHorizDistance(CFSEditBox* box) { return DistanceOfBox(box, kDistanceHorizontal, 0.0); }

BOOL SetEditBoxHorizDistance(double metres, CFSEditBox* box) {
  box->SetText(FormatDistance(metres, false, true));
  return box->EndEdit(TRUE);
}

double GetEditBoxVertDistance(CFSEditBox* box) { return DistanceOfBox(box, kDistanceVertical, kNullValue); }

void SetEditBoxVertDistance(double metres, CFSEditBox* box) { box->SetText(FormatHeight(metres, false, true)); }

// A null box, a text without a leading number and a typed 0 all give 0. Unlike the integer box's
// Validate, "12abc" reads as 12 here.
int GetEditBoxInt(CFSEditBox* box) {
  return box ? LeadingInteger(box->GetText()) : 0;
}

void SetEditBoxInt(CFSEditBox* box, int value) {
  CString text;
  text.Format(u"%d", value);
  box->SetText(text);
  box->EndEdit(TRUE);
}

void SetEditBoxAzimuth(double direction, CFSEditBox* box) {
  box->SetText(FormatAzimuth(direction, false));
  box->EndEdit(TRUE);
}

void SetBarButtonText(CFSToolbarButton* button, const CString& text, BYTE textFirst) {
  if (button) button->SetText(text, textFirst);
}

void ShowElevationInBar(CFSTextItem* item, double elevation) {
  if (item) item->SetText(FormatElevation(elevation, false, false));
}
