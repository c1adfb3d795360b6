#include "libs/roverlink/NmeaSentences.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "libs/roverlink/RtkRecords.h"
#include "libs/roverlink/tests/NmeaTestSupport.h"

namespace {

using nmeatest::Radians;
using nmeatest::Sentence;

int Parse(const std::string& text, NmeaParsed* out) { return ParseNmeaSentence(CString(text), out); }

TEST(NmeaSentences, Checksum) {
  const std::string good =
      Sentence("GNGGA,132819.60,4134.49795459,N,09345.03431408,W,2,10,0.9,278.161,M,-31.442,M,6.6,0133");
  const std::string digits = good.substr(good.size() - 2);
  std::string bad = good;
  bad.back() = bad.back() == '0' ? '1' : '0';
  struct Case {
    std::string text;
    bool valid;
  } cases[] = {
      {good, true},
      {bad, false},
      {"junk before " + good, true},                       // the sum starts after "$"
      {good + "\r\n", true},                               // digits stop at the first other character
      {good.substr(0, good.size() - 2) + "1" + digits, true},  // up to 4 digits, the low 8 bits count
      {good.substr(0, good.size() - 3), false},            // no "*"
      {good.substr(1), false},                             // no "$"
      {"$*00", true},                                      // nothing to sum
      {"$*", true},                                        // no digits read as 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsValidNmeaChecksum(CString(c.text)), c.valid);
  }
  // Lower-case hexadecimal digits are accepted.
  std::string lowerCase = good;
  for (size_t i = lowerCase.size() - 2; i < lowerCase.size(); ++i)
    lowerCase[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(lowerCase[i])));
  ASSERT_NE(lowerCase, good) << "pick a sentence whose checksum has a letter";
  EXPECT_TRUE(IsValidNmeaChecksum(CString(lowerCase)));
  NmeaParsed parsed;
  EXPECT_EQ(Parse(lowerCase, &parsed), kNmeaGGA);
}

TEST(NmeaSentences, RecognitionWhateverTheTalker) {
  struct Case {
    const char* text;
    int kind;
  } cases[] = {
      {"$GPGGA,", kNmeaGGA}, {"$GNGGA,", kNmeaGGA}, {"$GLGSV,", kNmeaGSV}, {"$BDGSA,", kNmeaGSA},
      {"$GPRMC,", kNmeaRMC}, {"$GPGST,", kNmeaGST}, {"$PQWN,GGK,", kNmeaGGK}, {"$PQWN,GST,", kNmeaGST},
      {"$GPVTG,", kNmeaUnknown}, {"$GPZDA,", kNmeaUnknown}, {"$GP", kNmeaUnknown}, {"$PQWN,GG", kNmeaUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RecogniseNmeaSentence(CString(c.text)), c.kind);
  }
}

TEST(NmeaSentences, DroppedLinesLeaveTheResultsAlone) {
  NmeaParsed parsed;
  ASSERT_EQ(Parse(Sentence("GPGGA,1,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"), &parsed), kNmeaGGA);
  const double latitude = parsed.gga.latitude;
  for (const std::string& line : {std::string("GPGGA,2,1000.000,S,01131.000,E,1,08,0.9,1.0,M,1.0,M,,*00"),
                                  Sentence("GPGGA,2,1000.000,S,01131.000,E,1,08,0.9,1.0,M,1.0,M,,").substr(1),
                                  Sentence("GPGGA,2,1000.000,S,01131.000,E,1,08,0.9,1.0,M,1.0,M,,").replace(10, 1, "9"),
                                  Sentence("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"), std::string()}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Parse(line, &parsed), kNmeaUnknown);
    EXPECT_EQ(parsed.gga.latitude, latitude);
    EXPECT_EQ(parsed.gga.utcTime, CString(u"1"));
  }
}

TEST(NmeaSentences, GgaFields) {
  NmeaParsed parsed;
  ASSERT_EQ(Parse("noise" + Sentence("GNGGA,132819.60,4134.49795459,N,09345.03431408,W,2,10,0.9,278.161,M,-31.442,M,6.6,0133"),
                  &parsed),
            kNmeaGGA);
  const NMEAGGA& g = parsed.gga;
  EXPECT_EQ(g.utcTime, CString(u"132819.60"));
  EXPECT_NEAR(g.latitude, Radians(41.574965910), Radians(1e-9));
  EXPECT_NEAR(g.longitude, Radians(-93.750571901), Radians(1e-9));
  EXPECT_EQ(g.latitudeHemisphere, u'N');
  EXPECT_EQ(g.longitudeHemisphere, u'W');
  EXPECT_EQ(g.quality, 2);
  EXPECT_EQ(g.satelliteCount, 10);
  EXPECT_DOUBLE_EQ(g.hdop, 0.9);
  EXPECT_DOUBLE_EQ(g.altitude, 278.161);
  EXPECT_EQ(g.altitudeUnit, u'M');
  EXPECT_DOUBLE_EQ(g.geoidSeparation, -31.442);
  EXPECT_NEAR(g.ellipsoidalHeight, 246.719, 1e-9);
}

TEST(NmeaSentences, GgaHemispheresAndEmptyFields) {
  struct Case {
    const char* body;
    double latitude;  // degrees, or kRtkNull
    double longitude;
    double height;
    int quality;
    double hdop;
  } cases[] = {
      {"GPGGA,1,4500.000,S,03000.000,W,1,5,1.5,10.0,M,2.0,M,,", -45.0, -30.0, 12.0, 1, 1.5},
      {"GPGGA,1,4500.000,s,03000.000,w,1,5,1.5,10.0,M,2.0,M,,", -45.0, -30.0, 12.0, 1, 1.5},
      // An empty hemisphere reads as "A": the angle stays positive.
      {"GPGGA,1,4530.000,,03000.000,,1,5,1.5,10.0,M,,M,,", 45.5, 30.0, 10.0, 1, 1.5},
      // No fix: empty position fields read as null, never as 0 degrees, 0 degrees.
      {"GPGGA,1,,,,,0,0,,,,,,,", kRtkNull, kRtkNull, kRtkNull, 0, 0.0},
      {"GPGGA,1,,S,,W,0,00,99.9,,M,,M,,", kRtkNull, kRtkNull, kRtkNull, 0, 99.9},
      // Unreadable numbers: null for the position, -1 for integers.
      {"GPGGA,1,abc,N,xyz,E,q,n,1.0,h,M,0,M,,", kRtkNull, kRtkNull, kRtkNull, -1, 1.0},
      // A sentence that ends early keeps the rest absent.
      {"GPGGA,1,4500.000,N", 45.0, kRtkNull, kRtkNull, -1, kRtkNull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    NmeaParsed parsed;
    ASSERT_EQ(Parse(Sentence(c.body), &parsed), kNmeaGGA);
    const NMEAGGA& g = parsed.gga;
    EXPECT_NEAR(g.latitude, c.latitude == kRtkNull ? kRtkNull : Radians(c.latitude), 1e-12);
    EXPECT_NEAR(g.longitude, c.longitude == kRtkNull ? kRtkNull : Radians(c.longitude), 1e-12);
    EXPECT_NEAR(g.ellipsoidalHeight, c.height, 1e-9);
    EXPECT_EQ(g.quality, c.quality);
    EXPECT_DOUBLE_EQ(g.hdop, c.hdop);
  }
}

TEST(NmeaSentences, GgkFieldsAndEllipsoidalHeight) {
  struct Case {
    const char* height;
    double expected;
  } cases[] = {
      {"EHT123.456", 123.456}, {"EHT-5.25", -5.25}, {"123.456", kRtkNull}, {"EHT", kRtkNull}, {"", kRtkNull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    NmeaParsed parsed;
    const std::string body = std::string("PQWN,GGK,172814.00,071296,3723.46587704,N,12202.26957864,W,3,06,1.7,") +
                             c.height + ",M";
    ASSERT_EQ(Parse(Sentence(body), &parsed), kNmeaGGK);
    const NMEAGGK& g = parsed.ggk;
    EXPECT_EQ(g.utcTime, CString(u"172814.00"));
    EXPECT_EQ(g.date, CString(u"071296"));
    EXPECT_NEAR(g.latitude, Radians(37 + 23.46587704 / 60), 1e-12);
    EXPECT_NEAR(g.longitude, -Radians(122 + 2.26957864 / 60), 1e-12);
    EXPECT_EQ(g.quality, 3);
    EXPECT_EQ(g.satelliteCount, 6);
    EXPECT_DOUBLE_EQ(g.height, c.expected);
  }
}

TEST(NmeaSentences, GsvGroups) {
  NmeaParsed parsed;
  ASSERT_EQ(Parse(Sentence("GPGSV,3,2,11,14,25,170,00,16,57,208,39,18,67,296,40,19,40,246,00"), &parsed), kNmeaGSV);
  const NMEAGSV& g = parsed.gsv;
  EXPECT_EQ(g.messageCount, 3);
  EXPECT_EQ(g.messageNumber, 2);
  EXPECT_EQ(g.satellitesInView, 11);
  EXPECT_EQ(g.satellites[1].number, 16);
  EXPECT_EQ(g.satellites[1].elevation, 57);
  EXPECT_EQ(g.satellites[1].azimuth, 208);
  EXPECT_EQ(g.satellites[1].snr, 39);
  EXPECT_EQ(g.satellites[3].snr, 0);

  // A short last message: the groups it lacks, and empty fields, stay -1.
  ASSERT_EQ(Parse(Sentence("GPGSV,3,3,11,22,,,35,27,05,,"), &parsed), kNmeaGSV);
  EXPECT_EQ(g.satellites[0].number, 22);
  EXPECT_EQ(g.satellites[0].elevation, -1);
  EXPECT_EQ(g.satellites[0].azimuth, -1);
  EXPECT_EQ(g.satellites[0].snr, 35);
  EXPECT_EQ(g.satellites[1].elevation, 5);
  EXPECT_EQ(g.satellites[1].snr, -1);
  EXPECT_EQ(g.satellites[2].number, -1);
  EXPECT_EQ(g.satellites[3].snr, -1);
}

TEST(NmeaSentences, GsaGstAndRmc) {
  NmeaParsed parsed;
  ASSERT_EQ(Parse(Sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"), &parsed), kNmeaGSA);
  EXPECT_EQ(parsed.gsa.mode, u'A');
  EXPECT_EQ(parsed.gsa.fixType, 3);
  EXPECT_EQ(parsed.gsa.satellites[0], 4);
  EXPECT_EQ(parsed.gsa.satellites[2], -1);
  EXPECT_EQ(parsed.gsa.satellites[7], 24);
  EXPECT_EQ(parsed.gsa.satellites[11], -1);
  EXPECT_DOUBLE_EQ(parsed.gsa.pdop, 2.5);
  EXPECT_DOUBLE_EQ(parsed.gsa.hdop, 1.3);
  EXPECT_DOUBLE_EQ(parsed.gsa.vdop, 2.1);

  ASSERT_EQ(Parse(Sentence("GPGST,172814.0,0.006,0.023,0.020,273.6,0.023,0.020,0.031"), &parsed), kNmeaGST);
  EXPECT_EQ(parsed.gst.time, 172814);
  EXPECT_DOUBLE_EQ(parsed.gst.rms, 0.006);
  EXPECT_DOUBLE_EQ(parsed.gst.semiMajor, 0.023);
  EXPECT_DOUBLE_EQ(parsed.gst.orientation, 273.6);
  EXPECT_DOUBLE_EQ(parsed.gst.latitudeSigma, 0.023);
  EXPECT_DOUBLE_EQ(parsed.gst.longitudeSigma, 0.020);
  EXPECT_DOUBLE_EQ(parsed.gst.altitudeSigma, 0.031);
  // Error figures the receiver leaves empty are absent, not 0.
  ASSERT_EQ(Parse(Sentence("GPGST,172814.0,0.006,,,,0.023,0.020,"), &parsed), kNmeaGST);
  EXPECT_EQ(parsed.gst.semiMajor, kRtkNull);
  EXPECT_EQ(parsed.gst.altitudeSigma, kRtkNull);
  EXPECT_DOUBLE_EQ(parsed.gst.longitudeSigma, 0.020);
  // The proprietary form names the sentence in its second field.
  ASSERT_EQ(Parse(Sentence("PQWN,GST,120000.0,1.0,2.0,1.5,10.0,0.5,0.6,0.7"), &parsed), kNmeaGST);
  EXPECT_EQ(parsed.gst.time, 120000);
  EXPECT_DOUBLE_EQ(parsed.gst.altitudeSigma, 0.7);

  ASSERT_EQ(Parse(Sentence("GNRMC,132819.60,A,4134.49795459,N,09345.03431408,W,0.148,124.888,180320,11.5985,E,D"),
                  &parsed),
            kNmeaRMC);
  const NMEARMC& r = parsed.rmc;
  EXPECT_EQ(r.utcTime, CString(u"132819.60"));
  EXPECT_EQ(r.status, u'A');
  EXPECT_DOUBLE_EQ(r.latitude, 4134.49795459);  // kept as sent
  EXPECT_DOUBLE_EQ(r.longitude, 9345.03431408);
  EXPECT_DOUBLE_EQ(r.speedKnots, 0.148);
  EXPECT_DOUBLE_EQ(r.course, 124.888);
  EXPECT_EQ(r.date, CString(u"180320"));
  EXPECT_DOUBLE_EQ(r.magneticVariation, 11.5985);
  EXPECT_EQ(r.variationDirection, u'E');
  // Empty reals read 0, empty letters "A".
  ASSERT_EQ(Parse(Sentence("GPRMC,,V,,,,,,,,,"), &parsed), kNmeaRMC);
  EXPECT_EQ(r.status, u'V');
  EXPECT_EQ(r.latitudeHemisphere, u'A');
  EXPECT_EQ(r.speedKnots, 0.0);
  EXPECT_EQ(r.date, CString());
}

}  // namespace
