/*
 * Tests the locale forms from both ends: set by hand with SetUserLocale and read back through the
 * Windows call, and derived from C library names and formats. The locale in force is shared by the
 * whole process, so the tests that set it or make it be read again end with ResetUserLocale. The
 * formatting tests all use one fixed moment, chosen so that padding, field order and the 12-hour
 * clock show in the output.
 */
#include "platform/core/locale/LocaleInfo.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/testing/ScopedEnv.h"

namespace marvek {
namespace {

// Day, month, minute and second have one digit, so "d" and "dd" give different texts, and the hour
// is past noon. 7 March 2026 is in fact a Saturday: the expected "Tuesday" shows that the day name
// comes from wDayOfWeek and is not worked out from the date.
SYSTEMTIME Moment() {
  SYSTEMTIME t{};
  t.wYear = 2026;
  t.wMonth = 3;
  t.wDayOfWeek = 2;  // Tuesday
  t.wDay = 7;
  t.wHour = 14;
  t.wMinute = 5;
  t.wSecond = 9;
  return t;
}

TEST(LocaleInfo, ListSeparatorFollowsTheDecimalSeparator) {
  EXPECT_EQ(ListSeparatorFor(u","), u";");
  EXPECT_EQ(ListSeparatorFor(u"."), u",");
  EXPECT_EQ(MakeLocaleInfo(u",", u".", u"DEU").listSeparator, u";");
  EXPECT_EQ(MakeLocaleInfo(u".", u",").listSeparator, u",");
}

// The forms of a "." locale and a "," locale, set as the user's locale and read back through
// the Windows call.
TEST(LocaleInfo, FormsUnderPointAndCommaLocales) {
  struct Case {
    const char* what;
    LocaleInfo locale;
    const char16_t* list;
    const char16_t* date;
    const char16_t* time;
  };
  // MakeLocaleInfo gives US date and time forms whatever the separators, so the German ones are
  // set by hand.
  LocaleInfo comma = MakeLocaleInfo(u",", u".", u"DEU");
  comma.shortDate = u"dd.MM.yyyy";
  comma.timeFormat = u"HH:mm:ss";
  const Case cases[] = {
      {"point", MakeLocaleInfo(u".", u","), u",", u"3/7/2026", u"2:05:09 PM"},
      {"comma", comma, u";", u"07.03.2026", u"14:05:09"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUserLocale(c.locale);
    char16_t buffer[32];
    // The count includes the terminator: one character of separator and one null make 2.
    ASSERT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SLIST, buffer, 32), 2);
    EXPECT_EQ(std::u16string(buffer), c.list);
    ASSERT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 32), 0);
    EXPECT_EQ(std::u16string(buffer), c.locale.decimalSeparator);
    ASSERT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, buffer, 32), 0);
    EXPECT_EQ(std::u16string(buffer), c.locale.thousandsSeparator);
    // A size of 4 is an exact fit for a three-letter abbreviation and its terminator, so this also
    // checks that the limit itself is accepted.
    ASSERT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME, buffer, 4), 4);
    EXPECT_EQ(std::u16string(buffer), c.locale.languageAbbreviation);
    ASSERT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, buffer, 32), 0);
    // The picture formatted here is the one the call has just returned, so the stored form and the
    // formatter are checked together.
    EXPECT_EQ(FormatDatePicture(Moment(), buffer, UserLocale()), c.date);
    ASSERT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, buffer, 32), 0);
    EXPECT_EQ(FormatTimePicture(Moment(), buffer, UserLocale()), c.time);
  }
  ResetUserLocale();
}

TEST(LocaleInfo, WindowsCallSizes) {
  SetUserLocale(LocaleInfo{});
  char16_t buffer[4];
  // Ten digits and the terminator; with a size of 0 the null buffer is allowed and only the needed
  // size comes back.
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SNATIVEDIGITS, nullptr, 0), 11);
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SNATIVEDIGITS, buffer, 4), 0);  // too small
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, 0x7777, buffer, 4), 0);
  ResetUserLocale();
}

TEST(LocaleInfo, Pictures) {
  const LocaleInfo en;
  const SYSTEMTIME t = Moment();
  struct Case {
    const char16_t* picture;
    const char16_t* date;
  };
  // The last two cases cover quoting. Unquoted, the "y" of "Day" would be taken for a year, and
  // inside quotes a doubled quote stands for one, so 'o''clock' gives o'clock.
  const Case cases[] = {
      {u"d/M/yy", u"7/3/26"},          {u"dddd, MMMM dd, yyyy", u"Tuesday, March 07, 2026"},
      {u"ddd MMM d", u"Tue Mar 7"},    {u"yyyy-MM-dd", u"2026-03-07"},
      {u"'Day' d", u"Day 7"},          {u"d 'o''clock'", u"7 o'clock"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDatePicture(t, c.picture, en), c.date);
  EXPECT_EQ(FormatTimePicture(t, u"hh:mm t", en), u"02:05 P");
  // The quoted "h" stands as text between the 24-hour "H" and the minutes.
  EXPECT_EQ(FormatTimePicture(t, u"H'h'mm", en), u"14h05");
  SYSTEMTIME midnight = t;
  // Hour 0 is the edge case of the 12-hour clock: it has to read 12 with AM, not 0.
  midnight.wHour = 0;
  EXPECT_EQ(FormatTimePicture(midnight, u"h:mm tt", en), u"12:05 AM");
  LocaleInfo arabic = en;
  // Digits are replaced one for one by their place in nativeDigits, so 7 becomes its eighth
  // character.
  arabic.nativeDigits = u"٠١٢٣٤٥٦٧٨٩";
  EXPECT_EQ(FormatDatePicture(t, u"d/M", arabic), u"٧/٣");
}

TEST(LocaleInfo, FromTheCLibrary) {
  EXPECT_EQ(PictureFromStrftime("%d.%m.%Y"), u"dd.MM.yyyy");
  EXPECT_EQ(PictureFromStrftime("%m/%d/%y"), u"MM/dd/yy");
  EXPECT_EQ(PictureFromStrftime("%Y年%m月%d日"), u"yyyy年MM月dd日");
  // "%r" has no fixed meaning of its own; it expands to the 12-hour format given as the second
  // argument.
  EXPECT_EQ(PictureFromStrftime("%r", "%I:%M:%S %p"), u"hh:mm:ss tt");
  // The literal "h" would be an hour in a picture, so the text between the fields comes out
  // quoted, blanks included.
  EXPECT_EQ(PictureFromStrftime("%H h %M"), u"HH' h 'mm");
  EXPECT_EQ(PictureFromStrftime("%T"), u"HH:mm:ss");

  const std::optional<LocaleInfo> c = LocaleInfoFromPosix("C.UTF-8");
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->decimalSeparator, u".");
  EXPECT_EQ(c->listSeparator, u",");
  EXPECT_EQ(c->languageAbbreviation, u"ENU");
  EXPECT_EQ(LocaleInfoFromPosix("xx_NOWHERE.UTF-8"), std::nullopt);
  // A locale the C library has not generated (the German one of a locale no system has, and
  // the system's German one, generated or not) takes the built-in row of its identifier: the
  // separators the locale calls give for the user's default identifier too. A language the
  // table lacks keeps US forms and its own language.
  const struct {
    const char* lang;
    const char16_t *decimal, *thousands, *list, *language, *shortDate;
  } cases[] = {
      {"de_DE.UTF-8", u",", u".", u";", u"DEU", u"dd.MM.yyyy"},
      {"de_DE.NOWHERE-8", u",", u".", u";", u"DEU", u"dd.MM.yyyy"},
      {"fr_FR.NOWHERE-8", u",", u"\u00A0", u";", u"FRA", u"dd/MM/yyyy"},
      {"xx_YY.UTF-8", u".", u",", u",", u"XXY", u"M/d/yyyy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    // LC_ALL and LC_NUMERIC take precedence over LANG, so they have to be out of the way for the
    // case's name to decide.
    const testing::ScopedEnv lang("LANG", c.lang), all("LC_ALL", nullptr), numeric("LC_NUMERIC", nullptr);
    // The user's locale is read once and then kept, so without this each pass would see the locale
    // of the one before.
    ResetUserLocale();
    if (std::string(c.lang) == "de_DE.UTF-8" && LocaleInfoFromPosix(c.lang)) {
      EXPECT_EQ(UserLocale().decimalSeparator, u",");  // generated here: the C library's forms
      continue;
    }
    EXPECT_EQ(UserLocale().decimalSeparator, c.decimal);
    EXPECT_EQ(UserLocale().thousandsSeparator, c.thousands);
    EXPECT_EQ(UserLocale().listSeparator, c.list);
    EXPECT_EQ(UserLocale().languageAbbreviation, c.language);
    EXPECT_EQ(UserLocale().shortDate, c.shortDate);
    // The same separator has to come back through the Windows call, which must agree with
    // UserLocale for the default identifier.
    char16_t decimal[8] = {};
    ASSERT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8), 0);
    EXPECT_EQ(std::u16string(decimal), c.decimal);
  }
  // Comes after the loop, when the last pass's environment guards are gone, so the next use does
  // not keep the "xx_YY" locale.
  ResetUserLocale();
}

TEST(LocaleInfo, LanguageAbbreviations) {
  struct Case {
    const char* name;
    const char16_t* abbreviation;
  };
  // "de_CH" and "fr_CA" have no row in the locale table yet get abbreviations of their own, so
  // these do not depend on the rows. "qq" has no country to take a letter from and still gives
  // three letters.
  const Case cases[] = {
      {"en_US.UTF-8", u"ENU"}, {"en_GB", u"ENG"}, {"de_DE.UTF-8@euro", u"DEU"}, {"de_CH", u"DES"},
      {"fr_CA.UTF-8", u"FRC"}, {"ja_JP.UTF-8", u"JPN"}, {"zh_TW", u"CHT"}, {"zh_CN", u"CHS"},
      {"C", u"ENU"},           {"POSIX", u"ENU"}, {"C.UTF-8", u"ENU"}, {"xx_YY", u"XXY"}, {"qq", u"QQQ"},
  };
  for (const Case& c : cases) EXPECT_EQ(LanguageAbbreviation(c.name), c.abbreviation) << c.name;
}

}  // namespace
}  // namespace marvek
