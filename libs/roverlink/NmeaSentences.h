#pragma once
// NMEA 0183 sentences as the NMEA receiver keeps them: the checksum test, recognition of the
// sentence kind whatever the talker, and the fields of each kind.
//
// A reset sentence holds the null value (kRtkNull) in its reals, -1 in its integers, empty texts
// and letter 0. Parsing overwrites every field the sentence carries: an empty real reads 0, an
// integer that is empty or not a number stays -1, and an empty one-letter field reads "A".
// Latitude, longitude and height are the exceptions that matter: an empty or unreadable one reads
// as null (a GGA without a fix never gives a position at 0 degrees, 0 degrees), and so do the
// error figures of GST (an empty figure is no claim of perfect precision).

#include <cstdint>

#include "platform/core/CString.h"

enum NmeaKind : int {
  kNmeaUnknown = -1,
  kNmeaGGK = 0,
  kNmeaGGA = 1,
  kNmeaGSV = 2,
  kNmeaGSA = 3,
  kNmeaGST = 4,
  kNmeaRMC = 5,
};

class NMEAMsg {
 public:
  explicit NMEAMsg(int kind) : kind(kind) {}
  virtual ~NMEAMsg() = default;
  // Every field absent.
  virtual void Reset() = 0;

  int kind;
  uint32_t storedTick = 0;  // library tick at which the receiver stored it
};

// The receiver maker's proprietary position sentence ($PQWN,GGK).
class NMEAGGK : public NMEAMsg {
 public:
  NMEAGGK() : NMEAMsg(kNmeaGGK) { Reset(); }
  void Reset() override;

  CString utcTime;  // hhmmss.ss
  CString date;     // mmddyy
  double latitude;  // radians, south negative
  char16_t latitudeHemisphere;
  double longitude;  // radians, west negative
  char16_t longitudeHemisphere;
  int quality;
  int satelliteCount;
  double height;  // ellipsoidal, from a field "EHT<metres>"; null without the prefix
};

class NMEAGGA : public NMEAMsg {
 public:
  NMEAGGA() : NMEAMsg(kNmeaGGA) { Reset(); }
  void Reset() override;

  CString utcTime;
  double latitude;  // radians, south negative
  char16_t latitudeHemisphere;
  double longitude;  // radians, west negative
  char16_t longitudeHemisphere;
  int quality;
  int satelliteCount;
  double hdop;
  double altitude;
  char16_t altitudeUnit;
  double geoidSeparation;
  char16_t separationUnit;
  double ellipsoidalHeight;  // altitude + geoid separation; null with a null altitude
};

class NMEAGSV : public NMEAMsg {
 public:
  NMEAGSV() : NMEAMsg(kNmeaGSV) { Reset(); }
  void Reset() override;

  int messageCount;
  int messageNumber;
  int satellitesInView;
  struct Satellite {
    int number;
    int elevation;  // degrees
    int azimuth;    // degrees
    int snr;
  } satellites[4];
};

class NMEAGSA : public NMEAMsg {
 public:
  NMEAGSA() : NMEAMsg(kNmeaGSA) { Reset(); }
  void Reset() override;

  char16_t mode;
  int fixType;
  int satellites[12];
  double pdop;
  double hdop;
  double vdop;
};

class NMEAGST : public NMEAMsg {
 public:
  NMEAGST() : NMEAMsg(kNmeaGST) { Reset(); }
  void Reset() override;

  int time;  // hhmmss (the fraction is not read)
  double rms;
  double semiMajor;
  double semiMinor;
  double orientation;
  double latitudeSigma;
  double longitudeSigma;
  double altitudeSigma;
};

class NMEARMC : public NMEAMsg {
 public:
  NMEARMC() : NMEAMsg(kNmeaRMC) { Reset(); }
  void Reset() override;

  CString utcTime;
  char16_t status;
  double latitude;  // as sent (ddmm.mmmm)
  char16_t latitudeHemisphere;
  double longitude;  // as sent (dddmm.mmmm)
  char16_t longitudeHemisphere;
  double speedKnots;
  double course;
  CString date;  // ddmmyy
  double magneticVariation;
  char16_t variationDirection;
};

// True when `sentence` holds "$" and after it "*" followed by the XOR of the characters between
// them, in up to 4 hexadecimal digits of either case (the low 8 bits count).
bool IsValidNmeaChecksum(const CString& sentence);

// The kind of a sentence from its name (characters 3-5 of "$GPGGA", the talker ignored; else
// characters 6-8, as in "$PQWN,GGK"), without a checksum test.
int RecogniseNmeaSentence(const CString& sentence);

// One parse result per kind.
struct NmeaParsed {
  NMEAGGK ggk;
  NMEAGGA gga;
  NMEAGSV gsv;
  NMEAGSA gsa;
  NMEAGST gst;
  NMEARMC rmc;

  NMEAMsg* ByKind(int kind);
};

// Checks, recognises and parses the sentence that begins at the first "$" of `text` into the
// matching member of `out` (reset first). The kind, or kNmeaUnknown for a line that is dropped.
int ParseNmeaSentence(const CString& text, NmeaParsed* out);
