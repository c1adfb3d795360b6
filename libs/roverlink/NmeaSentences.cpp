#include "libs/roverlink/NmeaSentences.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "libs/roverlink/FieldParser.h"
#include "libs/roverlink/RtkRecords.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// How an empty or unreadable real field reads.
enum class Empty { Zero, Null };

// Reads the fields of one sentence in order. A field the sentence does not carry (it ended
// early) leaves the reset value; an empty one reads as the rules above say.
class FieldReader {
 public:
  explicit FieldReader(const CString& fields) : parser_(fields + u",") {}

  bool Next(CString* field) { return parser_.NextField(field); }
  void Skip() { parser_.NextField(nullptr); }

  void Text(CString* value) {
    CString field;
    if (Next(&field)) *value = field;
  }

  // A one-letter field: its first character, "A" when empty.
  void Letter(char16_t* value) {
    CString field;
    if (Next(&field)) *value = field.IsEmpty() ? u'A' : field[0];
  }

  // A decimal integer up to the first character that is not a digit; -1 stays when there is none.
  void Int(int* value) {
    CString field;
    if (!Next(&field)) return;
    ReadInt(field, value);
  }

  void Real(double* value, Empty empty = Empty::Zero) {
    CString field;
    if (!Next(&field)) return;
    *value = ReadReal(field, empty);
  }

  static void ReadInt(const CString& field, int* value) {
    int i = 0;
    const int n = field.GetLength();
    bool negative = false;
    if (i < n && (field[i] == u'-' || field[i] == u'+')) negative = field[i++] == u'-';
    if (i == n || field[i] < u'0' || field[i] > u'9') return;
    long long v = 0;
    for (; i < n && field[i] >= u'0' && field[i] <= u'9'; ++i) {
      v = v * 10 + (field[i] - u'0');
      if (v > INT_MAX) return;  // not a number this receiver would send
    }
    *value = static_cast<int>(negative ? -v : v);
  }

  // The leading decimal number of the field (sign, digits, point, exponent); the rest is ignored.
  static double ReadReal(const CString& field, Empty empty) {
    const double none = empty == Empty::Null ? kRtkNull : 0.0;
    std::string number;
    for (int i = 0; i < field.GetLength(); ++i) {
      const char16_t c = field[i];
      if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E')) break;
      number += static_cast<char>(c);
    }
    if (number.empty()) return none;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(number.c_str(), &end);
    if (end == number.c_str() || errno == ERANGE || !std::isfinite(v)) return none;
    return v;
  }

 private:
  roverlink::CFieldParser parser_;
};

// ddmm.mmmm (or dddmm.mmmm) in radians; null stays null.
double DegreesMinutesToRadians(double value) {
  if (value <= kRtkSetLimit) return value;
  const double degrees = std::trunc(value / 100.0);
  return (degrees + (value - degrees * 100.0) / 60.0) * kPi / 180.0;
}

// A southern or western hemisphere letter negates the angle; null stays null.
double WithHemisphere(double radians, char16_t hemisphere) {
  if (radians <= kRtkSetLimit) return radians;
  const bool negative = hemisphere == u'S' || hemisphere == u's' || hemisphere == u'W' || hemisphere == u'w';
  return negative ? -radians : radians;
}

void ReadPosition(FieldReader& f, double* latitude, char16_t* latitudeHemisphere, double* longitude,
                  char16_t* longitudeHemisphere) {
  f.Real(latitude, Empty::Null);
  f.Letter(latitudeHemisphere);
  f.Real(longitude, Empty::Null);
  f.Letter(longitudeHemisphere);
  *latitude = WithHemisphere(DegreesMinutesToRadians(*latitude), *latitudeHemisphere);
  *longitude = WithHemisphere(DegreesMinutesToRadians(*longitude), *longitudeHemisphere);
}

void ParseGGK(FieldReader& f, NMEAGGK* s) {
  f.Text(&s->utcTime);
  f.Text(&s->date);
  ReadPosition(f, &s->latitude, &s->latitudeHemisphere, &s->longitude, &s->longitudeHemisphere);
  f.Int(&s->quality);
  f.Int(&s->satelliteCount);
  f.Skip();  // DOP
  CString height;
  if (f.Next(&height) && height.view().starts_with(u"EHT"))
    s->height = FieldReader::ReadReal(height.Mid(3), Empty::Null);
}

void ParseGGA(FieldReader& f, NMEAGGA* s) {
  f.Text(&s->utcTime);
  ReadPosition(f, &s->latitude, &s->latitudeHemisphere, &s->longitude, &s->longitudeHemisphere);
  f.Int(&s->quality);
  f.Int(&s->satelliteCount);
  f.Real(&s->hdop);
  f.Real(&s->altitude, Empty::Null);
  f.Letter(&s->altitudeUnit);
  f.Real(&s->geoidSeparation);
  f.Letter(&s->separationUnit);
  if (s->altitude > kRtkSetLimit)
    s->ellipsoidalHeight = s->altitude + (s->geoidSeparation > kRtkSetLimit ? s->geoidSeparation : 0.0);
}

void ParseGSV(FieldReader& f, NMEAGSV* s) {
  f.Int(&s->messageCount);
  f.Int(&s->messageNumber);
  f.Int(&s->satellitesInView);
  for (NMEAGSV::Satellite& sat : s->satellites) {
    f.Int(&sat.number);
    f.Int(&sat.elevation);
    f.Int(&sat.azimuth);
    f.Int(&sat.snr);
  }
}

void ParseGSA(FieldReader& f, NMEAGSA* s) {
  f.Letter(&s->mode);
  f.Int(&s->fixType);
  for (int& number : s->satellites) f.Int(&number);
  f.Real(&s->pdop);
  f.Real(&s->hdop);
  f.Real(&s->vdop);
}

void ParseGST(FieldReader& f, NMEAGST* s) {
  f.Int(&s->time);
  for (double* v : {&s->rms, &s->semiMajor, &s->semiMinor, &s->orientation, &s->latitudeSigma, &s->longitudeSigma,
                    &s->altitudeSigma})
    f.Real(v, Empty::Null);
}

void ParseRMC(FieldReader& f, NMEARMC* s) {
  f.Text(&s->utcTime);
  f.Letter(&s->status);
  f.Real(&s->latitude);
  f.Letter(&s->latitudeHemisphere);
  f.Real(&s->longitude);
  f.Letter(&s->longitudeHemisphere);
  f.Real(&s->speedKnots);
  f.Real(&s->course);
  f.Text(&s->date);
  f.Real(&s->magneticVariation);
  f.Letter(&s->variationDirection);
}

int KindOfName(std::u16string_view name) {
  if (name == u"GGA") return kNmeaGGA;
  if (name == u"GSV") return kNmeaGSV;
  if (name == u"GSA") return kNmeaGSA;
  if (name == u"RMC") return kNmeaRMC;
  if (name == u"GST") return kNmeaGST;
  return kNmeaUnknown;
}

}  // namespace

void NMEAGGK::Reset() {
  utcTime.Empty();
  date.Empty();
  latitude = longitude = height = kRtkNull;
  latitudeHemisphere = longitudeHemisphere = 0;
  quality = satelliteCount = -1;
}

void NMEAGGA::Reset() {
  utcTime.Empty();
  latitude = longitude = hdop = altitude = geoidSeparation = ellipsoidalHeight = kRtkNull;
  latitudeHemisphere = longitudeHemisphere = altitudeUnit = separationUnit = 0;
  quality = satelliteCount = -1;
}

void NMEAGSV::Reset() {
  messageCount = messageNumber = satellitesInView = -1;
  for (Satellite& s : satellites) s = {-1, -1, -1, -1};
}

void NMEAGSA::Reset() {
  mode = 0;
  fixType = -1;
  for (int& s : satellites) s = -1;
  pdop = hdop = vdop = kRtkNull;
}

void NMEAGST::Reset() {
  time = -1;
  rms = semiMajor = semiMinor = orientation = latitudeSigma = longitudeSigma = altitudeSigma = kRtkNull;
}

void NMEARMC::Reset() {
  utcTime.Empty();
  date.Empty();
  status = latitudeHemisphere = longitudeHemisphere = variationDirection = 0;
  latitude = longitude = speedKnots = course = magneticVariation = kRtkNull;
}

NMEAMsg* NmeaParsed::ByKind(int kind) {
  switch (kind) {
    case kNmeaGGK: return &ggk;
    case kNmeaGGA: return &gga;
    case kNmeaGSV: return &gsv;
    case kNmeaGSA: return &gsa;
    case kNmeaGST: return &gst;
    case kNmeaRMC: return &rmc;
    default: return nullptr;
  }
}

bool IsValidNmeaChecksum(const CString& sentence) {
  const std::string text = sentence.ToAnsi();
  const size_t dollar = text.find('$');
  if (dollar == std::string::npos) return false;
  const size_t star = text.find('*', dollar + 1);
  if (star == std::string::npos) return false;
  uint8_t sum = 0;
  for (size_t i = dollar + 1; i < star; ++i) sum ^= static_cast<uint8_t>(text[i]);
  unsigned value = 0;
  for (size_t i = star + 1; i < text.size() && i < star + 5; ++i) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    if (c >= '0' && c <= '9')
      value = value * 16 + static_cast<unsigned>(c - '0');
    else if (c >= 'A' && c <= 'F')
      value = value * 16 + static_cast<unsigned>(c - 'A' + 10);
    else
      break;
  }
  return (value & 0xFF) == sum;
}

int RecogniseNmeaSentence(const CString& sentence) {
  const std::u16string_view s = sentence.view();
  if (s.size() >= 6) {
    const int kind = KindOfName(s.substr(3, 3));
    if (kind != kNmeaUnknown) return kind;
  }
  if (s.size() >= 9) {
    const std::u16string_view name = s.substr(6, 3);
    if (name == u"GGK") return kNmeaGGK;
    if (name == u"GST") return kNmeaGST;
  }
  return kNmeaUnknown;
}

int ParseNmeaSentence(const CString& text, NmeaParsed* out) {
  const int dollar = text.Find(u'$');
  if (dollar < 0) return kNmeaUnknown;
  const CString sentence = text.Mid(dollar);
  if (!IsValidNmeaChecksum(sentence)) return kNmeaUnknown;
  const int kind = RecogniseNmeaSentence(sentence);
  NMEAMsg* message = out->ByKind(kind);
  if (message == nullptr) return kNmeaUnknown;
  message->Reset();

  // The fields lie between "$" and "*"; the address is skipped, and for a proprietary sentence
  // (named by characters 6-8) also the field that names it.
  const int star = sentence.Find(u'*');
  FieldReader f(sentence.Mid(1, star - 1));
  f.Skip();
  if (sentence.GetLength() < 6 || KindOfName(sentence.view().substr(3, 3)) == kNmeaUnknown) f.Skip();

  switch (kind) {
    case kNmeaGGK: ParseGGK(f, &out->ggk); break;
    case kNmeaGGA: ParseGGA(f, &out->gga); break;
    case kNmeaGSV: ParseGSV(f, &out->gsv); break;
    case kNmeaGSA: ParseGSA(f, &out->gsa); break;
    case kNmeaGST: ParseGST(f, &out->gst); break;
    case kNmeaRMC: ParseRMC(f, &out->rmc); break;
    default: break;
  }
  return kind;
}
