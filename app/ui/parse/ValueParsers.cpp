/*
 * Turns typed text into metres, radians, degrees Celsius, millimetres of mercury and grades. The
 * distance, temperature and pressure parsers split the text into a numeric run and a suffix, match
 * the suffix with words of the language file, and fall back on the site's unit when there is none.
 * Angles are first rewritten by NormalizeAngleText to packed degrees, minutes and seconds, and the
 * packed text is then read by quadrant, by kind or by compass letters. The parsers that accept
 * point names try the typed value first and then look the names up in the database behind
 * g_points, which has to be installed beforehand. Locale, unit context and station format are read
 * during the calls, so the same text can give another value once one of them changes.
 */
#include "app/ui/parse/ValueParsers.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/FieldParser.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/sitedata/records/PointRecord.h"
#include "platform/core/WideChar.h"
#include "platform/core/locale/LocaleInfo.h"

namespace {

constexpr char16_t kDegreeSign = u'\u00B0';
// The plain apostrophe and quotation mark; typographic primes are not taken as signs and stay in
// the text as ordinary characters.
constexpr char16_t kMinuteSign = u'\'';
constexpr char16_t kSecondSign = u'"';

// One second of arc (rad): a result this close to a full turn is a zero angle.
constexpr double kOneSecondOfArc = 4.84813681109536e-6;

// Texts of the language file.
constexpr unsigned kTextNorth = 5043;
constexpr unsigned kTextEast = 5045;
constexpr unsigned kTextSouth = 5047;
constexpr unsigned kTextWest = 5049;
constexpr unsigned kTextCelsius = 12054;
constexpr unsigned kTextFahrenheit = 12055;
constexpr unsigned kTextMillibar = 12056;
constexpr unsigned kTextMmHg = 12057;
constexpr unsigned kTextInHg = 12058;

// A borrowed pointer: nothing here deletes the database, so it has to outlive its use by a parser.
// The atomic covers the pointer itself, not the points behind it.
std::atomic<CPointDatabase*> g_points{nullptr};

// The locale's decimal separator as one character.
char16_t DecimalChar() {
  // One character of the separator counts, the first; the fallback to a point also keeps the index
  // off an empty string.
  const CString separator = GetLocaleString(LOCALE_SDECIMAL);
  return separator.IsEmpty() ? u'.' : separator[0];
}

// The length of the leading run of characters that may form a number.
int NumericPartLength(const CString& text, bool allowExponent) {
  // Tests membership in the set, not order, so the run may still be no number; ParseNumber decides
  // that afterwards.
  const CString set = NumericCharset(allowExponent);
  int n = 0;
  while (n < text.GetLength() && set.Find(text[n]) >= 0) ++n;
  return n;
}

// The numeric part of `text` read as a number; `rest` gets what follows it.
bool ReadNumericPart(const CString& text, double& value, CString& rest) {
  // Without a leading number the run is empty and ParseNumber refuses it, so "ft" alone fails
  // here. `rest` is written only after the number has been read.
  const int n = NumericPartLength(text, true);
  if (!ParseNumber(text.Left(n), value)) return false;
  rest = text.Mid(n);
  return true;
}

// Compares the whole text without regard to case. An empty language text matches nothing, not even
// an empty `text`.
bool EqualsText(const CString& text, unsigned id) {
  const CString word = LoadResString(id);
  return !word.IsEmpty() && text.CompareNoCase(word) == 0;
}

// True when the lower-cased `suffix` holds the lower-cased text `id`.
bool HoldsText(const CString& suffix, unsigned id) {
  // A substring match: a one-letter language text also recognises longer words that contain it.
  // The caller has to pass `suffix` in lower case, since only the word is lowered here.
  CString word = LoadResString(id);
  // An empty word is contained in every suffix and would otherwise accept whatever was typed.
  if (word.IsEmpty()) return false;
  word.MakeLower();
  return suffix.Find(word.GetString()) >= 0;
}

// Looks at the characters and parses nothing, so no tiny fraction is rounded away: "000" counts as
// zero, "0001" does not.
bool HasNonZeroDigit(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] >= u'1' && text[i] <= u'9') return true;
  }
  return false;
}

// Pads `part` with zeros to two characters, on the right or on the left.
void PadToTwo(CString& part, bool right) {
  // The side decides the value: "3" becomes "30" on the right and "03" on the left. An empty part
  // becomes "00" either way, and longer parts stay as they are.
  while (part.GetLength() < 2) {
    if (right) {
      part += u'0';
    } else {
      part.Insert(0, u'0');
    }
  }
}

// The rest after an angle's number: nothing may follow it (a unit word is refused, too).
bool NothingFollows(CString rest) {
  rest.TrimLeft();
  return rest.IsEmpty();
}

// One row ties one or two language texts to a factor. The first row that matches the whole suffix
// decides, so a word shared by two rows belongs to the earlier one.
struct DistanceUnit {
  unsigned text1;
  unsigned text2;  // 0: none
  double metres;   // per typed unit
  int siteUnit;    // the site unit that needs no rewrite; -1: always rewritten
};

// In the order the suffix is compared with them.
constexpr DistanceUnit kDistanceUnits[] = {
    {12035, 12036, kInternationalFoot / 12.0, -1},  // inches
    {12009, 12037, kInternationalFoot, 1},          // international feet
    {12011, 12038, kUsSurveyFoot, 2},               // US survey feet
    {12010, 0, 1.0, 0},                             // metres
    {12039, 0, 0.01, -1},                           // centimetres
    {12040, 0, 0.001, -1},                          // millimetres
    {12041, 12042, 20.11684023368047, -1},          // chains of 66 US survey feet
};

// Reads "number [suffix]": the suffix trimmed and lower-cased.
bool SplitNumberAndSuffix(CString text, double& number, CString& suffix) {
  // Leading blanks go first because the numeric run is counted from the first character.
  text.TrimLeft();
  text.MakeLower();
  if (!ReadNumericPart(text, number, suffix)) return false;
  // A rest of blanks becomes empty here, which the callers take as "no unit typed".
  suffix.Trim();
  suffix.MakeLower();
  return true;
}

// Two or three points of the open site named in `text`.
bool NamedPoints(const CString& text, int count, CLocation (&where)[3]) {
  // Copies the positions out, so callers keep no record pointers. `count` must not exceed 3, the
  // size of `where`; entries past `count` stay untouched.
  CArray<CPointRecord*> points;
  if (!ParsePointNameList(text, count, points)) return false;
  for (int i = 0; i < count; ++i) where[i] = points[i]->GetPosition();
  return true;
}

}  // namespace

namespace marvek {

void SetParserPointDatabase(CPointDatabase* points) { g_points.store(points); }

CPointDatabase* GetParserPointDatabase() { return g_points.load(); }

}  // namespace marvek

// ---- numbers ------------------------------------------------------------------------------------

bool ParseNumber(CString text, double& value) { return ParseLocaleNumber(text, value); }

bool ParseInteger(LPCWSTR text, int& value) {
  if (text == nullptr) return false;
  const char16_t* s = text;
  while (*s == u' ' || *s == u'\t') ++s;
  char16_t* end = nullptr;
  // wcstol does not clear errno on success, so an ERANGE left by an earlier call would reject a
  // good number.
  errno = 0;
  const long v = wcstol(s, &end, 10);
  // `end` stays at `s` when there are no digits. A zero result counts only if the text begins with
  // the digit 0: "00" reads, "-0" does not.
  if (end == s || (v == 0 && *s != u'0')) return false;
  // Where long has 64 bits, 2147483648 converts without ERANGE and the comparison with INT_MAX
  // stops it; where it has 32 bits, ERANGE does.
  if (errno == ERANGE || v > INT_MAX || v < INT_MIN) return false;
  while (*end == u' ' || *end == u'\t') ++end;
  if (*end != 0) return false;
  value = static_cast<int>(v);
  return true;
}

// ---- quantities with unit words -------------------------------------------------------------------

bool ParseDistance(CString text, double& metres, BYTE& rewrite) {
  if (text.IsEmpty()) return false;
  rewrite = 0;
  text.TrimLeft();
  text.MakeLower();
  // Two points one or two characters apart are no thousands grouping ("1.5.5").
  const int first = text.Find(u'.');
  // With a decimal comma the number reader ignores points, so "1.5.5" would read as 155. Its
  // points are at 1 and 3, a difference of 2, and it is refused; "1.000.000" has them at 1 and 5
  // and goes on to the number reader.
  if (first >= 0) {
    const int second = text.Find(u'.', first + 1);
    if (second >= 0 && second - first <= 2) return false;
  }
  double number = 0.0;
  CString suffix;
  if (!SplitNumberAndSuffix(text, number, suffix)) return false;
  const int siteUnit = GetCurrentUnitContext().GetDistanceUnit();
  if (suffix.IsEmpty()) {
    // A bare number is in the site's unit and needs no rewrite: 12.5 is 3.81 m when the site uses
    // international feet.
    metres = FromProjectUnits(number);
    return true;
  }
  for (const DistanceUnit& unit : kDistanceUnits) {
    if (EqualsText(suffix, unit.text1) || (unit.text2 != 0 && EqualsText(suffix, unit.text2))) {
      metres = number * unit.metres;
      // "12.5 ft" asks for a rewrite when the site is in metres (0) or US survey feet (2), but not
      // in international feet (1). Rows with -1 ask for it under every site unit.
      rewrite = (unit.siteUnit < 0 || unit.siteUnit != siteUnit) ? 1 : 0;
      return true;
    }
  }
  // An unknown word fails instead of falling back to the site's unit, which lets
  // ParseDistanceOrPointPair go on to point names.
  return false;
}

bool ParseTemperature(CString text, int unit, double& celsius, BYTE& rewrite) {
  rewrite = 0;
  double number = 0.0;
  CString suffix;
  if (!SplitNumberAndSuffix(text, number, suffix)) return false;
  // Without the sign "68°f" and "68 f" match alike; a degree sign alone leaves an empty suffix,
  // and the site's unit applies.
  suffix.Remove(kDegreeSign);
  bool fahrenheit = unit == 1;
  if (!suffix.IsEmpty()) {
    // Fahrenheit is looked for first, so a suffix that contains both texts is read as Fahrenheit.
    if (HoldsText(suffix, kTextFahrenheit)) {
      fahrenheit = true;
    } else if (HoldsText(suffix, kTextCelsius)) {
      fahrenheit = false;
    } else {
      return false;
    }
    // Compares the typed scale with the site's: "20 c" sets the flag when `unit` is 1 and leaves
    // it 0 when `unit` is 0.
    rewrite = (fahrenheit ? unit != 1 : unit != 0) ? 1 : 0;
  }
  // 68 Fahrenheit gives (68 - 32) * 5 / 9 = 20.
  celsius = fahrenheit ? (number - 32.0) * 5.0 / 9.0 : number;
  return true;
}

bool ParsePressure(CString text, int unit, double& mmHg, BYTE& rewrite) {
  rewrite = 0;
  double number = 0.0;
  CString suffix;
  if (!SplitNumberAndSuffix(text, number, suffix)) return false;
  // Without a unit word the site's unit stands for the typed one and `rewrite` stays 0.
  int typed = unit;
  if (!suffix.IsEmpty()) {
    if (HoldsText(suffix, kTextMillibar)) {
      typed = 1;
    } else if (HoldsText(suffix, kTextMmHg)) {
      typed = 0;
    } else if (HoldsText(suffix, kTextInHg)) {
      typed = 2;
    } else {
      return false;
    }
    // "1013 mbar" in a site with unit 0 gives typed = 1 and sets the flag; the same text with unit
    // 1 does not.
    rewrite = typed != unit ? 1 : 0;
  }
  mmHg = PressureToMmHg(number, typed);
  return true;
}

// ---- angles -------------------------------------------------------------------------------------

// Both forms work with the locale's decimal separator: in the separator form spaces become that
// separator and a separator left after the minutes marks decimals of the seconds, so that
// "45 30 15" and "45,30,15" read alike where the separator is ",".
bool NormalizeAngleText(CString& text) {
  // A text of blanks passes this test, is trimmed to nothing, gets a degree sign below and comes
  // out as zero. `text` is edited in place and may be half rewritten when a later check fails.
  if (text.IsEmpty()) return false;
  text.Trim();
  const char16_t separator = DecimalChar();

  bool degreeSign = false, minuteSign = false, secondSign = false;
  int separators = 0;
  // Signs must come in the order degrees, minutes, seconds, without repeats. A separator may stand
  // neither before a degree or minute sign nor after the second sign, so "45.5°" fails and 15.5"
  // passes. Other characters go through unchecked and are left to the number reader.
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    if (c == kDegreeSign) {
      if (degreeSign || minuteSign || secondSign || separators > 0) return false;
      degreeSign = true;
    } else if (c == kMinuteSign) {
      if (minuteSign || secondSign || separators > 0) return false;
      minuteSign = true;
    } else if (c == kSecondSign) {
      if (secondSign) return false;
      secondSign = true;
    } else if (c == separator) {
      if (secondSign) return false;
      ++separators;
    }
  }

  bool padRight = false;
  bool decimals = false;
  if (degreeSign || minuteSign || secondSign) {
    // With signs present a separator can only begin the decimals of the seconds, so one is the
    // limit.
    if (separators > 1) return false;
    decimals = separators == 1;
  } else {
    // Three separators split degrees, minutes, seconds and decimals. They are counted before
    // blanks become separators, so "45 30 15.5" counts one where the separator is a point.
    if (separators > 3) return false;
    text.Replace(u' ', separator);
    // Runs collapse to one separator, so that two blanks between degrees and minutes leave no
    // empty part.
    const CString single(separator);
    const CString doubled = single + separator;
    while (text.Find(doubled.GetString()) >= 0) text.Replace(doubled.GetString(), single.GetString());
    const int first = text.Find(separator);
    if (first < 0) {
      text += kDegreeSign;
    } else {
      text.SetAt(first, kDegreeSign);
      const int second = text.Find(separator, first + 1);
      if (second < 0) {
        // A single separator means packed digits, where a missing digit is a trailing zero: "45.3"
        // is 45°30', not 45°03'.
        padRight = true;
        if (text.GetLength() - (first + 1) > 2) {
          // The third digit onwards belongs to the seconds: "45.3015" is "45°3015" by now and
          // becomes "45°30'15".
          text.Insert(first + 3, kMinuteSign);
        } else {
          text += kMinuteSign;
        }
      } else {
        // With two separators the parts stand on their own and are padded on the left later:
        // "45.5.5" is 45°05'05".
        text.SetAt(second, kMinuteSign);
        text += kSecondSign;
        secondSign = true;
      }
      decimals = text.Find(separator) >= 0;
    }
  }

  if (text.IsEmpty()) return false;
  bool negative = false;
  if (text[0] == u'-') {
    // The sign is taken off before the split, so the length checks and the padding see digits
    // only.
    negative = true;
    text = text.Mid(1);
  }

  CString degrees, minutes, seconds;
  // Each sign found cuts off the part before it; a missing sign leaves its part empty and passes
  // the text on. In 30'15" the degrees stay empty and become 0 below.
  int at = text.Find(kDegreeSign);
  if (at >= 0) {
    degrees = text.Left(at);
    text = text.Mid(at + 1);
  }
  at = text.Find(kMinuteSign);
  if (at >= 0) {
    minutes = text.Left(at);
    text = text.Mid(at + 1);
  }
  at = text.Find(kSecondSign);
  if (at >= 0) {
    seconds = text.Left(at);
    text = text.Mid(at + 1);
  }
  // Text left without a second sign counts as seconds: the 15 of "45.3015", but also the 30 of
  // "45°30". After a second sign nothing may follow.
  if (!text.IsEmpty()) {
    if (secondSign) return false;
    seconds = text;
  }
  degrees.Trim();
  minutes.Trim();
  seconds.Trim();

  if (degrees.IsEmpty()) degrees = u"0";
  // Only lengths are checked, so 91 minutes pass. A third minute character would push the seconds
  // out of their place in the packed text.
  if (degrees.GetLength() > 3 || minutes.GetLength() > 2) return false;

  PadToTwo(minutes, padRight);
  CString fraction;
  // The decimals are split off before padding: the seconds "5.5" become "05" and "5", whereas
  // padding them whole would add nothing, as they are already three characters long.
  if (decimals) {
    const int point = seconds.Find(separator);
    if (point >= 0) {
      fraction = seconds.Mid(point + 1);
      seconds = seconds.Left(point);
    }
  }
  PadToTwo(seconds, padRight);

  // The sign stays with every angle that is not zero, also when its degrees are 0 ("-0°30'").
  const bool zero = !HasNonZeroDigit(degrees) && !HasNonZeroDigit(minutes) && !HasNonZeroDigit(seconds) &&
                    !HasNonZeroDigit(fraction);
  text = (negative && !zero) ? CString(u"-") : CString();
  text += degrees;
  text += separator;
  text += minutes;
  text += seconds;
  // The fraction follows the seconds without a separator, as the packed number already has its one
  // after the degrees: 45°30'15.5" gives "45.30155".
  text += fraction;
  return true;
}

bool ParseLetterBearing(CString text, double& direction) {
  text.Trim();
  // The set without exponent keeps the "e" of "45e" out of the number, so that it remains as the
  // compass letter.
  const CString set = NumericCharset(false);
  const int length = text.GetLength();
  int start = 0;
  while (start < length && set.Find(text[start]) < 0) ++start;
  int end = length;
  while (end > start && set.Find(text[end - 1]) < 0) --end;
  // Neither end is trimmed, so the prefix of "N 45 E" is "N" with a blank and matches no compass
  // text.
  const CString prefix = text.Left(start);
  const CString suffix = text.Mid(end);
  CString middle = text.Mid(start, end - start);
  if (prefix.IsEmpty() || suffix.IsEmpty() || middle.IsEmpty()) return false;

  double value = 0.0;
  if (!NormalizeAngleText(middle) || !ParseNumber(middle, value)) return false;
  // A bearing is measured from north or south towards east or west: never negative.
  if (value < 0.0 || value > 100.0) return false;
  const double a = AngleToRadiansWrapped(value);

  const bool north = EqualsText(prefix, kTextNorth);
  if (!north && !EqualsText(prefix, kTextSouth)) return false;
  const bool east = EqualsText(suffix, kTextEast);
  if (!east && !EqualsText(suffix, kTextWest)) return false;
  if (north) {
    // Directions count counter-clockwise from east, so north is pi/2 and south 3pi/2; turning to
    // east subtracts from north and adds to south. "N45E" gives pi/4, "S30E" gives 3pi/2 + pi/6.
    direction = east ? kHalfPi - a : kHalfPi + a;
  } else {
    direction = east ? 3.0 * kHalfPi + a : 3.0 * kHalfPi - a;
  }
  return true;
}

bool ParseQuadrantBearing(CString text, double& direction) {
  // Takes the whole run of these digits, so "12 30" yields quadrant 12 and is refused instead of
  // being read as 1. They cannot form 0, which leaves only the upper bound to test.
  const CString digits = text.SpanIncluding(u"1234");
  int quadrant = 0;
  if (!ParseInteger(digits.GetString(), quadrant) || quadrant > 4) return false;
  CString rest = text.Mid(digits.GetLength());
  // The blank is what marks a quadrant: without it "145" is left for ParseAngleByKind as a plain
  // angle.
  if (rest.IsEmpty() || rest[0] != u' ') return false;
  rest.TrimLeft();
  if (!NormalizeAngleText(rest)) return false;
  double value = 0.0;
  CString after;
  if (!ReadNumericPart(rest, value, after)) return false;
  const double a = AngleToRadiansWrapped(value);
  // More than a quarter turn is no quadrant bearing; ParseAngle then reads the text again, and "1
  // 91" becomes 1 degree 91 minutes.
  if (a > kHalfPi || !NothingFollows(after)) return false;
  switch (quadrant) {
    case 1: direction = kHalfPi - a; break;
    case 2: direction = 3.0 * kHalfPi + a; break;
    case 3: direction = 3.0 * kHalfPi - a; break;
    default: direction = kHalfPi + a; break;
  }
  return true;
}

bool ParseAngleByKind(CString text, AngleParseKind kind, double& radians) {
  if (!NormalizeAngleText(text)) return false;
  double value = 0.0;
  CString after;
  if (!ReadNumericPart(text, value, after)) return false;
  double result = 0.0;
  switch (kind) {
    case kAngleAzimuth: result = AzimuthTextValueToDirection(value); break;
    case kAngleVertical:
    case kAngleTurned: result = AngleToRadians(value); break;
    // Plain angles wrap, so 370 degrees give 10; vertical and turned angles above keep their sign
    // and size.
    case kAnglePlain: result = AngleToRadiansWrapped(value); break;
    case kAngleZenith:
      // The sign is tested on the typed number, before the wrap can hide it.
      if (value < 0.0) return false;
      result = kHalfPi - AngleToRadiansWrapped(value);
      break;
    default: return false;
  }
  if (!NothingFollows(after)) return false;
  radians = result;
  return true;
}

bool ParseAngle(CString text, AngleParseKind kind, double& radians) {
  text.TrimLeft();
  text.MakeLower();
  double r = 0.0;
  // The quadrant form has to come first, because "1 45" also reads as 1 degree 45 minutes. Both
  // bearing readers ignore `kind`, so "n45e" gives a direction even in a zenith field. The local
  // `r` keeps a failed attempt away from the caller's value.
  if (!ParseQuadrantBearing(text, r) && !ParseAngleByKind(text, kind, r) && !ParseLetterBearing(text, r)) {
    return false;
  }
  // Minus a full turn is tested too, since vertical and turned angles are not wrapped and "-360"
  // arrives here as -2pi.
  if (r == kTwoPi || std::fabs(r - kTwoPi) <= kOneSecondOfArc || std::fabs(r + kTwoPi) <= kOneSecondOfArc) r = 0.0;
  radians = r;
  return true;
}

// ---- point names --------------------------------------------------------------------------------

bool ParsePointNameList(CString text, int expectedCount, CArray<CPointRecord*>& points) {
  points.RemoveAll();
  // A point whose own name contains "-" cannot be named here: "Q-1-P1" splits into Q, 1 and P1.
  CFieldParser parser(text, u"-", false);
  parser.SetTrimBoth();
  CPointDatabase* database = marvek::GetParserPointDatabase();
  CString name;
  while (parser.NextField(name)) {
    CPointRecord* point = FindPointByName(name, database);
    if (point == nullptr) return false;
    points.Add(point);
  }
  if (points.GetSize() != expectedCount) return false;
  // Compares records, not spellings, so "P1-p1" is one point named twice.
  for (INT_PTR i = 0; i < points.GetSize(); ++i) {
    for (INT_PTR j = i + 1; j < points.GetSize(); ++j) {
      if (points[i] == points[j]) return false;
    }
  }
  return true;
}

bool ParseAngleOrPointNames(CString text, AngleParseKind kind, double& radians, BYTE& fromPoints) {
  fromPoints = 0;
  if (ParseAngle(text, kind, radians)) return true;
  // These two kinds need an angle at a vertex, hence three names; the others use the line between
  // two.
  const bool threePoints = kind == kAnglePlain || kind == kAngleTurned;
  CLocation p[3];
  if (!NamedPoints(text, threePoints ? 3 : 2, p)) return false;
  fromPoints = 1;
  switch (kind) {
    case kAngleAzimuth: {
      double direction = 0.0;
      // The far point goes first: the direction runs from p[0] to p[1]. A zero distance has no
      // direction and fails.
      if (Inverse2D(p[1], p[0], direction) == 0.0) return false;
      radians = NormalizeAngle(direction);  // as typed azimuths give it, in [0, 2pi)
      return true;
    }
    case kAngleVertical:
    // A typed zenith angle has already become pi/2 minus itself, so the vertical angle between two
    // points suits both kinds.
    case kAngleZenith: return VerticalAngleBetween(p[0], p[1], radians);
    case kAnglePlain:
    case kAngleTurned: {
      double counterClockwise = 0.0, clockwise = 0.0, other = 0.0;
      // p[1], the second name, is the vertex. The call fails when another point lies on it.
      if (!ThreePointAngles(p[0], p[1], p[2], counterClockwise, clockwise, other)) return false;
      radians = kind == kAngleTurned ? clockwise : std::fmin(counterClockwise, clockwise);
      return true;
    }
  }
  return false;
}

bool ParseDistanceOrPointPair(CString text, double& metres, DistanceParseKind kind, BYTE& rewrite) {
  rewrite = 0;
  if (ParseDistance(text, metres, rewrite)) return true;
  CLocation p[3];
  if (!NamedPoints(text, 2, p)) return false;
  // Names have to be replaced by a value whatever the site's unit is. The flag is set before the
  // calculation, so it can be 1 on a failed return.
  rewrite = 1;
  switch (kind) {
    case kDistanceSlope: return SlopeDistance(p[0], p[1], metres);
    case kDistanceVertical: {
      const double dz = SubtractLocations(p[1], p[0]).z;
      // A point without elevation leaves a null difference. The horizontal case needs no such
      // test, as it works without elevations.
      if (IsNullValue(dz)) return false;
      metres = dz;
      return true;
    }
    case kDistanceHorizontal: metres = Distance2D(p[0], p[1]); return true;
  }
  return false;
}

// ---- grades and stations --------------------------------------------------------------------------

bool ParseGradePercent(CString text, double& grade) {
  text.TrimLeft();
  text.MakeLower();
  double number = 0.0;
  CString rest;
  if (!ReadNumericPart(text, number, rest)) return false;
  rest.TrimLeft();
  // At most one percent sign may follow. The number counts as percent with or without it.
  if (!rest.IsEmpty() && rest != CString(u"%")) return false;
  grade = number / 100.0;
  return true;
}

bool ParseGradeOrPointPair(CString text, double& grade, BYTE& fromPoints) {
  fromPoints = 0;
  if (ParseGradePercent(text, grade)) return true;
  CLocation p[3];
  if (!NamedPoints(text, 2, p)) return false;
  fromPoints = 1;
  const double dz = SubtractLocations(p[1], p[0]).z;
  const double run = Distance2D(p[0], p[1]);
  // A missing elevation gives no rise, and a run of 0 would divide by zero when one point lies
  // above the other.
  if (IsNullValue(dz) || run == 0.0) return false;
  grade = dz / run;
  return true;
}

bool ParseStation(CString text, double& station) {
  if (text.IsEmpty()) return false;
  text.TrimLeft();
  if (text.IsEmpty()) return false;
  // The sign is taken off first and applied to the whole station: "-1+20" is -(100 + 20) = -120,
  // not -80.
  const bool negative = text[0] == u'-';
  if (negative) text = text.Mid(1);
  double value = 0.0;
  const int plus = text.Find(u'+');
  if (plus >= 0) {
    // "12+150" is 12 * 1000 + 150 = 12150 with base 1000, but is refused with base 100.
    const double base = gDisplayPrecision.stationFormat == 0 ? 100.0 : 1000.0;
    double before = 0.0, after = 0.0;
    if (plus == text.GetLength() - 1) return false;
    // A second plus sign ends up in the part behind the first, which then reads as no number:
    // "1+2+3" fails, and so does "+5" with nothing before the sign.
    if (!ParseNumber(text.Left(plus), before) || !ParseNumber(text.Mid(plus + 1), after)) return false;
    // The part after the plus sign counts on from the whole station: 0 up to the base.
    if (after < 0.0 || after > base) return false;
    // If a minus is still in `before`, the part after the plus also counts away from zero.
    value = before < 0.0 ? base * before - after : base * before + after;
  } else if (!ParseNumber(text, value)) {
    return false;
  }
  if (negative) value = -value;
  // The station was typed in the site's distance unit: "10+00" in international feet is 1000 ft,
  // or 304.8 m.
  station = FromProjectUnits(value);
  return true;
}
