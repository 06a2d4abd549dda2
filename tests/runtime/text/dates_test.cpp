// Tests of dates and calendar: the date parser and its forms, stored and
// German conversions, packed dates and their normalisation, weekdays,
// Easter and ISO weeks against independent oracles, date and time
// differences, and today's texts.
#include "qm_dates.h"
#include "qm_trace.h"
#include "talvo_test.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <climits>
#include <string>

namespace {

namespace chr = std::chrono;

// Unpacks through year(), month() and day() of the tested code. The casts are needed because the
// month and day types of chrono take unsigned values.
chr::year_month_day civil(int packed) {
  return chr::year_month_day{chr::year{year(packed)}, chr::month{static_cast<unsigned>(month(packed))},
                             chr::day{static_cast<unsigned>(day(packed))}};
}

std::string isoText(const chr::year_month_day& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

// True when text matches pattern, where '9' stands for any digit.
bool matchesDigits(const std::string& text, const std::string& pattern) {
  // Equal lengths are settled first, so the loop can index the pattern with positions of the text.
  if (text.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    // A '9' in the pattern asks for a digit, and any other character must be equal. "12:30"
    // matches "99:99", while "1a:30" does not.
    if (pattern[i] == '9' ? !digit : text[i] != pattern[i]) return false;
  }
  return true;
}

// Easter Sunday by the Meeus/Jones/Butcher algorithm.
void easterOracle(int y, int* d, int* m) {
  // Worked for 2025: a = 11, b = 20, c = 25, dd = 5, e = 0, f = 1, g = 6, h = 23, i = 6, k = 1, l
  // = 6 and mm = 0. The sum 23 + 6 + 114 is 143, which gives month 143 / 31 = 4 and day 143 % 31 +
  // 1 = 20.
  const int a = y % 19, b = y / 100, c = y % 100, dd = b / 4, e = b % 4;
  const int f = (b + 8) / 25, g = (b - f + 1) / 3;
  const int h = (19 * a + b - dd - g + 15) % 30;
  const int i = c / 4, k = c % 4;
  const int l = (32 + 2 * e + 2 * i - h - k) % 7;
  // mm takes a week off in the rare late cases. The 114 below is 3 * 31 + 21, so h and l of 0 give
  // 22 March, the earliest possible Easter.
  const int mm = (a + 11 * h + 22 * l) / 451;
  *m = (h + l - 7 * mm + 114) / 31;
  *d = (h + l - 7 * mm + 114) % 31 + 1;
}

}  // namespace

// A refused date can still fill the outputs: 31.02.2006 returns 0 with the day set to 28, and day
// 0 of December comes back as 31, while month 13 is passed on as read. Empty and all-zero dates
// count as correct and give zeros. Two-digit years turn at 50, so 50 is 2050 and 51 is 1951.
TEST(DateParser, ReadsEveryFormAndChecksTheCalendar) {
  struct Case {
    const char* text;
    int result, day, month, year;
  } cases[] = {
      {"13.12.06", 1, 13, 12, 2006},   {"1.2.51", 1, 1, 2, 1951},
      {"1.2.50", 1, 1, 2, 2050},       {"131206", 1, 13, 12, 2006},
      {"1.12.06", 1, 1, 12, 2006},     {"12.1.06", 1, 12, 1, 2006},
      {" 1.2.51", 1, 1, 2, 1951},      {"13122006", 1, 13, 12, 2006},
      {"13.12.2006", 1, 13, 12, 2006}, {"2006-12-13", 1, 13, 12, 2006},
      {"29.02.2000", 1, 29, 2, 2000},  {"01.01.9999", 1, 1, 1, 9999},
      {"31.02.2006", 0, 28, 2, 2006},  {"29.02.1900", 0, 28, 2, 1900},
      {"00.12.2006", 0, 31, 12, 2006}, {"13.13.2006", 0, 13, 13, 2006},
      {"01.01.0999", 0, 1, 1, 999},    {"", 1, 0, 0, 0},
      {"00.00.0000", 1, 0, 0, 0},      {"0000-00-00", 1, 0, 0, 0},
      {"12", 0, 0, 0, 0},              {"ab.cd.efgh", 0, 0, 0, 0},
      {"1.23.06", 0, 1, 23, 2006},     {"13.12.2006x", 0, 0, 0, 0},
      {"1x2006", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // None of the rows expects -1, so an output that the parser leaves unwritten fails the
    // comparison.
    int d = -1, m = -1, y = -1;
    EXPECT_EQ(qm_isCorrectDate(c.text, &d, &m, &y), c.result);
    EXPECT_EQ(d, c.day);
    EXPECT_EQ(m, c.month);
    EXPECT_EQ(y, c.year);
  }
}

// qm_isDateValid is stricter than the parser: empty and all-zero dates are correct for
// qm_isCorrectDate but not valid here.
TEST(DateParser, ValidityAndStoredForms) {
  struct Valid {
    const char* text;
    int expected;
  } valid[] = {{"", 0},           {"0000-00-00", 0},  {"0000.00.00", 0}, {"00.00.0000", 0},
               {"13.12.2006", 1}, {"31.02.2006", 0}, {"12", 0}};
  for (const Valid& c : valid) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(qm_isDateValid(c.text), c.expected);
  }
  EXPECT_EQ(qm_isDateValid(nullptr), 0);

  // The result is the stored form, year first. Anything that is no real date becomes the zero
  // date, never an adjusted day.
  EXPECT_STREQ(qm_convert2USDate("13.12.2006"), "2006-12-13");
  EXPECT_STREQ(qm_convert2USDate("1.2.06"), "2006-02-01");
  EXPECT_STREQ(qm_convert2USDate("31.02.2006"), "0000-00-00");
  EXPECT_STREQ(qm_convert2USDate(""), "0000-00-00");

  EXPECT_STREQ(qm_convert2GermanDate("2006-12-13"), "13.12.2006");
  EXPECT_STREQ(qm_convert2GermanDate(""), "00.00.0000");
  EXPECT_STREQ(qm_convert2GermanDate(nullptr), "00.00.0000");
  EXPECT_STREQ(qm_convert2GermanDate("2006"), "..2006");  // short text: no overread
  // The two readable forms differ: the printable one keeps two digits and a blank after the day,
  // as in "05. März", while the other drops the leading zero and the blank, as in "5.Febr.".
  EXPECT_STREQ(qm_convert2GermanPrintableDate("2006-12-13"), "13. Dez. 2006");
  EXPECT_STREQ(qm_convert2GermanPrintableDate("2006-03-05"), "05. März 2006");
  EXPECT_STREQ(qm_convert2GermanPrintableDate(""), "00.00.0000");
  EXPECT_STREQ(qm_convDate2ManReadable(nullptr, "2006-12-13"), "13.Dez. 2006");
  EXPECT_STREQ(qm_convDate2ManReadable(nullptr, "2006-02-05"), "5.Febr. 2006");
  // The input is year, month, day with two digits each, and the year is not expanded.
  EXPECT_STREQ(functionnum2date_str("061213"), "13.12.06");
}

// Months and days outside their range carry over: month 13 is January of the next year, and day 0
// is the last day of the month before. Day 397 of 2000 is 366 + 31, hence 31 January 2001. The
// carried result must lie in the years 1000 to 3000, otherwise it is 0, as for 32 December 3000.
TEST(PackedDates, MakedateNormalisesAndKeepsItsRange) {
  struct Case {
    int y, m, d;
    const char* expected;  // "" for 0
  } cases[] = {
      {2006, 13, 1, "2007-01-01"},   {2006, 3, 0, "2006-02-28"},   {5, 1, 1, "2005-01-01"},
      {51, 1, 1, "1951-01-01"},      {999, 1, 1, ""},              {2000, 2, 30, "2000-03-01"},
      {2006, 1, -1, "2005-12-30"},   {2006, 0, 1, "2005-12-01"},   {2006, -12, 1, "2004-12-01"},
      {2006, 25, 1, "2008-01-01"},   {2000, 1, 397, "2001-01-31"}, {2000, 1, 146098, "2400-01-01"},
      {2400, 1, -146096, "2000-01-01"}, {3000, 12, 31, "3000-12-31"}, {3000, 12, 32, ""},
      {1000, 1, 1, "1000-01-01"},    {1000, 1, 0, ""},             {1000, 1, INT_MAX, ""},
      {2006, INT_MAX, 1, ""},        {2006, INT_MIN, 1, ""},       {-2000000, 1, INT_MAX, ""},
      {2006, 1, INT_MIN, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
    const int packed = makedate(c.y, c.m, c.d);
    if (c.expected[0] == '\0') {
      EXPECT_EQ(packed, 0);
    } else {
      // Stops this test before a zero result is unpacked as if it were a date.
      ASSERT_NE(packed, 0);
      EXPECT_EQ(isoText(civil(packed)), c.expected);
    }
  }
  // The year is in the upper bits, then a byte each for month and day, so valid packed dates
  // compare as integers in calendar order.
  EXPECT_EQ(makedate(2006, 12, 13), (2006 << 16) | (12 << 8) | 13);

  // Day steps agree with the proleptic calendar of the C++ library.
  const chr::sys_days base = chr::sys_days{chr::year{2006} / 3 / 15};
  // The offset goes into the day argument, which runs from -1985 to 2012, so makedate has to carry
  // over years in both directions.
  for (int offset = -2000; offset <= 2000; offset += 7) {
    SCOPED_TRACE(offset);
    EXPECT_EQ(civil(makedate(2006, 3, 15 + offset)), chr::year_month_day{base + chr::days{offset}});
  }
}

TEST(PackedDates, StoredDatesParseAddDaysAndTraceBadInput) {
  EXPECT_EQ(parseDate("2006-12-13"), makedate(2006, 12, 13));
  // Unlike qm_isCorrectDate, which refuses month 13, parseDate carries it into the next year.
  EXPECT_EQ(parseDate("2006-13-01"), makedate(2007, 1, 1));
  EXPECT_STREQ(qm_addDays2Date(nullptr, "2006-02-27", 2), "2006-03-01");
  EXPECT_STREQ(qm_addDays2Date(nullptr, "2006-03-01", -1), "2006-02-28");
  EXPECT_STREQ(qm_addDays2Date(nullptr, "2006-12-31", 365), "2007-12-31");
  // This compares addresses and not texts: both calls return the same buffer. A caller has to copy
  // the result before calling again.
  EXPECT_EQ(qm_addDays2Date(nullptr, "2006-12-31", 0), qm_addDays2Date(nullptr, "2006-12-30", 0));

  // The child sends its results and the name of its trace file through stderr, parted by bars, so
  // the parent can open that file afterwards. The moved date is copied into a string because its
  // buffer is shared.
  const auto child = talvo_test::runInChild([] {
    const int bad = parseDate("kaputt");
    const int nullDate = parseDate("0000-00-00");
    const std::string moved = qm_addDays2Date(nullptr, "kaputt", 3);
    std::fprintf(stderr, "%d|%d|%s|%s", bad, nullDate, moved.c_str(), getctracefile());
  });
  ASSERT_TRUE(child.exited);
  const std::string err = child.err;
  // The last bar parts the results from the file name. Bad input gives 0 twice and the zero date,
  // even though three days were to be added.
  EXPECT_EQ(err.substr(0, err.rfind('|')), "0|0|0000-00-00");
  const std::string log = talvo_test::readFile(err.substr(err.rfind('|') + 1));
  // The line break belongs to the message and stands before the closing bracket. The next check
  // shows that the zero date is traced as an error too.
  EXPECT_NE(log.find("Fehler:[Falsche Datumsangabe: kaputt\n]"), std::string::npos) << log;
  EXPECT_NE(log.find("Fehler:[Falsche Datumsangabe: 0000-00-00\n]"), std::string::npos) << log;
}

// The two leap-year functions differ for year 0: istEinSchaltjahr says yes and leapyear says no,
// as it does for the negative year below.
TEST(Calendar, LeapYearsMonthLengthsAndDayOfYear) {
  struct Leap {
    int y, leap, leapForPacked, days;
  } leaps[] = {{2000, 1, 1, 366}, {1900, 0, 0, 365}, {2004, 1, 1, 366},
               {2006, 0, 0, 365}, {2400, 1, 1, 366}, {0, 1, 0, 366}};
  for (const Leap& c : leaps) {
    SCOPED_TRACE(c.y);
    EXPECT_EQ(istEinSchaltjahr(c.y), c.leap);
    EXPECT_EQ(leapyear(c.y), c.leapForPacked);
    EXPECT_EQ(getAnzahlTageImJahr(c.y), c.days);
  }
  EXPECT_EQ(leapyear(-4), 0);
  EXPECT_EQ(getAnzahlTageImMonat(2, 2000), 29);
  EXPECT_EQ(getAnzahlTageImMonat(2, 1900), 28);
  EXPECT_EQ(getAnzahlTageImMonat(4, 2006), 30);
  // A month out of range gives 0 days here, but -1 from getTagDesJahres below, so callers must
  // test each function for its own value.
  EXPECT_EQ(getAnzahlTageImMonat(13, 2006), 0);
  EXPECT_EQ(getAnzahlTageImMonat(0, 2006), 0);
  // 31 days of January, 29 of February and 1 make 61.
  EXPECT_EQ(getTagDesJahres(1, 3, 2000), 61);
  EXPECT_EQ(getTagDesJahres(31, 12, 2006), 365);
  EXPECT_EQ(getTagDesJahres(1, 13, 2006), -1);
  EXPECT_EQ(getTagDesJahres(1, 0, 2006), -1);
  EXPECT_EQ(getTagDesJahres(1, -3, 2006), -1);
}

// Sunday is 0 and Saturday 6. Refusals need -1, since 0 is already a weekday. Dates before 1 March
// 1600 are refused, which is why the long loop starts on that day.
TEST(Calendar, WeekdaysFollowTheCalendar) {
  EXPECT_EQ(getWochentag(1, 1, 2000), 6);
  EXPECT_EQ(getWochentag(13, 12, 2026), 0);
  struct Refused {
    int d, m, y;
  } refused[] = {{1, 1, 1600}, {29, 2, 1600}, {0, 1, 2000}, {32, 1, 2000},
                 {1, 0, 2000}, {1, 13, 2000}, {1, 6, 1599}, {-1, 1, 2000}, {1, -1, 2000}};
  for (const Refused& c : refused) {
    SCOPED_TRACE(std::to_string(c.d) + "." + std::to_string(c.m) + "." + std::to_string(c.y));
    EXPECT_EQ(getWochentag(c.d, c.m, c.y), -1);
  }
  // Every 11th day from March 1600 to 2800, against the C++ library.
  for (chr::sys_days date = chr::sys_days{chr::year{1600} / 3 / 1};
       date < chr::sys_days{chr::year{2800} / 1 / 1}; date += chr::days{11}) {
    const chr::year_month_day ymd{date};
    SCOPED_TRACE(isoText(ymd));
    // The chrono day and month convert only to unsigned, hence the double casts.
    EXPECT_EQ(getWochentag(static_cast<int>(static_cast<unsigned>(ymd.day())),
                           static_cast<int>(static_cast<unsigned>(ymd.month())),
                           static_cast<int>(ymd.year())),
              static_cast<int>(chr::weekday{date}.c_encoding()));
  }
}

// Names count from Monday as 1 to Sunday as 7, so the 0 that getWochentag gives for Sunday yields
// "*?*" here. Unknown months give an empty text instead.
TEST(Calendar, NamesPassThroughTheCatalogue) {
  short monday = 1, sunday = 7, eight = 8;
  EXPECT_STREQ(sh_dayname_str(&monday), "Montag");
  EXPECT_STREQ(sh_dayname_str(&sunday), "Sonntag");
  EXPECT_STREQ(sh_dayname_str(&eight), "*?*");
  EXPECT_STREQ(qm_GetWeekdayname(4), "Donnerstag");
  EXPECT_STREQ(qm_GetWeekdayname(0), "*?*");
  EXPECT_STREQ(sh_monthname_str(3), "März");
  EXPECT_STREQ(sh_monthname_str(0), "");
  EXPECT_STREQ(qm_GetMonthname(12), "Dezember");
  EXPECT_STREQ(qm_GetMonthname(13), "");
  EXPECT_STREQ(sh_monthnameShort_str(2), "Febr.");
  EXPECT_STREQ(sh_monthnameShort_str(9), "Sep.");
  EXPECT_STREQ(sh_monthnameShort_str(13), "");
}

// 1818 and 2038 have the earliest and the latest possible date. 1954, 1981 and 2049 are years in
// which the plain Gauss formula comes out a week late and needs its exceptions.
TEST(Calendar, EasterSundays) {
  struct Case {
    int y, d, m;
  } cases[] = {{2025, 20, 4}, {2024, 31, 3}, {1981, 19, 4}, {1954, 18, 4},
               {2000, 23, 4}, {1818, 22, 3}, {2038, 25, 4}, {2049, 18, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    int d = 0, m = 0;
    getOsterdatum(c.y, &d, &m);
    EXPECT_EQ(d, c.d);
    EXPECT_EQ(m, c.m);
  }
  // 1583 is the first full year of the Gregorian calendar.
  for (int y = 1583; y <= 4099; ++y) {
    SCOPED_TRACE(y);
    int d = 0, m = 0, expectedDay = 0, expectedMonth = 0;
    getOsterdatum(y, &d, &m);
    easterOracle(y, &expectedDay, &expectedMonth);
    EXPECT_EQ(d, expectedDay);
    EXPECT_EQ(m, expectedMonth);
  }
}

// A week belongs to the year that holds its Thursday, so 1 January 2021 is still in week 53 and 29
// December 2008 is already in week 1. Invalid dates give 0, and month 13 is not carried over here.
TEST(Calendar, CalendarWeeksFollowIso8601) {
  struct Case {
    const char* date;
    int week;
  } cases[] = {{"2021-01-01", 53}, {"2020-12-31", 53}, {"2026-01-05", 2},  {"2026-01-01", 1},
               {"2008-12-29", 1},  {"2010-01-03", 53}, {"2006-12-13", 50}, {"", 0},
               {"2006-13-01", 0},  {"2006-02-30", 0},  {"kaputt", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(qm_getKalenderwoche(c.date), c.week);
  }
  // Every day of 1999 to 2031 against the C library's "%V".
  for (chr::sys_days date = chr::sys_days{chr::year{1999} / 1 / 1};
       date < chr::sys_days{chr::year{2032} / 1 / 1}; date += chr::days{1}) {
    const std::time_t seconds = chr::system_clock::to_time_t(chr::sys_seconds{date});
    std::tm utc{};
    // The conversion stays in UTC both ways, so the local time zone cannot move the date to a
    // neighbouring day.
    gmtime_r(&seconds, &utc);
    char week[8];
    std::strftime(week, sizeof week, "%V", &utc);
    const std::string text = isoText(chr::year_month_day{date});
    // "%V" writes two digits, and stoi turns "01" into 1 for the comparison.
    ASSERT_EQ(qm_getKalenderwoche(text.c_str()), std::stoi(week)) << text;
  }
}

// Dates are numbers of the form yyyymmdd, and the result is the first minus the second. Parts out
// of range carry over: 20061301 counts as 1 January 2007, and 20060300 as 28 February 2006, 27
// days after 1 February.
TEST(Differences, DaysBetweenDatesNeverEndTheProgram) {
  struct Case {
    long first, second, days;
  } cases[] = {{20060301, 20060201, 28},  {20060201, 20060301, -28}, {20070101, 20060101, 365},
               {20000301, 20000228, 2},   {20061301, 20060101, 365}, {20060300, 20060201, 27},
               {30001231, 10000101, 730849}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.second));
    EXPECT_EQ(datediff(c.first, c.second), c.days);
  }
  // Runs in a child so that an ended program would show as a failed child and not stop the whole
  // test run. For these senseless dates only the sign of the result is checked.
  const auto child = talvo_test::runInChild([] {
    std::printf("%ld %ld", datediff(0, 20060101) < 0 ? 1L : 0L, datediff(LONG_MAX / 2, -99999999) > 0 ? 1L : 0L);
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(child.out, "1 1");

  // Same results as mktime at local midnight without daylight saving time.
  auto midnight = [](long yyyymmdd) {
    std::tm t{};
    t.tm_year = static_cast<int>(yyyymmdd / 10000) - 1900;
    t.tm_mon = static_cast<int>(yyyymmdd / 100 % 100) - 1;
    t.tm_mday = static_cast<int>(yyyymmdd % 100);
    // With summer time left out, no difference is an hour short. The cast below drops fractions,
    // so a day of 23 hours would count as none.
    t.tm_isdst = 0;
    return std::mktime(&t);
  };
  // 20061032 is meant as it stands: mktime carries it to 1 November, and datediff has to do the
  // same.
  const long dates[] = {19700101, 19991231, 20000229, 20060315, 20061032, 20381231, 21000301, 19010101};
  for (long a : dates) {
    for (long b : dates) {
      SCOPED_TRACE(std::to_string(a) + " " + std::to_string(b));
      EXPECT_EQ(datediff(a, b), static_cast<long>(std::difftime(midnight(a), midnight(b)) / 86400));
    }
  }

  EXPECT_EQ(Difference2Dates("2006-03-01", "2006-02-01"), 28);
  // The argument order is the reverse of Difference2Dates: the earlier date comes first for a
  // positive age.
  EXPECT_STREQ(qm_calcAge(nullptr, "2006-02-01", "2006-03-01"), "28");
  EXPECT_STREQ(qm_calcAge(nullptr, "2006-03-01", "2006-02-01"), "-28");
  EXPECT_EQ(Difference2Times("12:00:30", "11:59:00"), 90);
  // Single digits are accepted, and an empty time counts as midnight.
  EXPECT_EQ(Difference2Times("1:0:0", ""), 3600);
  // Times do not wrap at midnight: an earlier first time gives a negative number of seconds.
  EXPECT_EQ(Difference2Times("00:00:00", "23:59:59"), -86399);
}

// Only full 24-hour days and completed years count: one second before the hour of the sixteenth
// anniversary still gives 15 years. From 31 December 2003 to 1 January 2005 there are 366 + 1 =
// 367 days, and an hour less gives 366. An end before the start gives -1 for both, however far
// back it lies.
TEST(Differences, DateTimeRecordsInDaysAndYears) {
  // second, minute, hour, day, month, year
  struct Case {
    DateTimeRecord start, end;
    int days, years;
  } cases[] = {
      {{0, 0, 12, 1, 3, 2006}, {0, 0, 12, 11, 3, 2006}, 10, 0},
      {{0, 0, 12, 1, 3, 2006}, {59, 59, 11, 11, 3, 2006}, 9, 0},
      {{0, 0, 12, 31, 12, 2003}, {0, 0, 12, 1, 1, 2005}, 367, 1},
      {{0, 0, 12, 31, 12, 2003}, {0, 0, 11, 1, 1, 2005}, 366, 1},
      {{0, 0, 0, 1, 1, 1900}, {0, 0, 0, 1, 1, 2000}, 36524, 100},
      {{0, 0, 10, 15, 6, 1990}, {59, 59, 9, 15, 6, 2006}, 5843, 15},
      {{0, 0, 10, 15, 6, 1990}, {0, 0, 10, 15, 6, 2006}, 5844, 16},
      {{0, 0, 10, 15, 6, 1990}, {0, 0, 23, 14, 6, 2006}, 5843, 15},
      {{0, 0, 0, 1, 1, 2007}, {0, 0, 0, 1, 1, 2006}, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start.year) + "->" + std::to_string(c.end.year) + " " +
                 std::to_string(c.days));
    EXPECT_EQ(ZeitDifferenzInTagen(&c.start, &c.end), c.days);
    EXPECT_EQ(ZeitDifferenzInJahren(&c.start, &c.end), c.years);
  }
}

TEST(Today, TextsOfTodaysDateAndTime) {
  // Retry when the clock passes midnight between the reference and the calls.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    const int y = t.tm_year + 1900, m = t.tm_mon + 1, d = t.tm_mday, yy = y % 100;
    auto text = [](const char* pattern, int a, int b, int c) {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, pattern, a, b, c);
      return std::string(buffer);
    };
    const std::string stored = qm_GetFormattedDate(2);
    // The stored form serves as the probe: if it does not match the reference taken just before,
    // the attempt is dropped and the clock is read again.
    if (stored != text("%04d-%02d-%02d", y, m, d)) continue;
    EXPECT_EQ(qm_GetFormattedDate(0), text("%02d%02d%02d", yy, m, d));
    EXPECT_EQ(qm_GetFormattedDate(1), text("%02d%02d%02d", m, d, yy));
    EXPECT_EQ(qm_GetFormattedDate(3), text("%02d%02d%02d", d, m, yy));
    // A form number without a meaning gives an empty text, as qm_GetTime(9) does below.
    EXPECT_STREQ(qm_GetFormattedDate(4), "");
    // This form pads with blanks and not zeros, so 5 March 2006 reads " 3 5 6". With a precision
    // of 0 the value 0 prints no digit at all, which matters for years ending in 00.
    EXPECT_EQ(qm_GetRawDate(), text("%2.0d%2.0d%2.0d", m, d, yy));
    EXPECT_EQ(qm_Get6LDate(), text("%02d%02d%02d", d, m, yy));
    EXPECT_EQ(b_date_ymd_str(), text("%4.0d%2.0d%2.0d", y, m, d));
    EXPECT_EQ(qm_GetDate(), std::to_string(d) + "." + sh_monthnameShort_str(m) + " " + std::to_string(y));
    EXPECT_EQ(today(), makedate(y, m, d));
    break;
  }
  // Only the shape is checked, because the second may change between two calls.
  EXPECT_TRUE(matchesDigits(qm_GetTime(0), "99:99:99")) << qm_GetTime(0);
  EXPECT_TRUE(matchesDigits(qm_GetTime(3), "99:99:99")) << qm_GetTime(3);
  EXPECT_TRUE(matchesDigits(qm_GetTime(1), "999999")) << qm_GetTime(1);
  EXPECT_TRUE(matchesDigits(qm_GetTime(2), "9999")) << qm_GetTime(2);
  // Hours and minutes agree between the forms (unless a minute passed).
  const std::string colon = qm_GetTime(3), packed = qm_GetTime(2);
  // The minutes are at position 3 in "hh:mm:ss" and at 2 in "hhmm". If they differ, the clock
  // moved between the two calls, and the hours may differ as well.
  if (colon.substr(3, 2) == packed.substr(2, 2)) {
    EXPECT_EQ(colon.substr(0, 2), packed.substr(0, 2));
  }
  EXPECT_STREQ(qm_GetTime(9), "");
}
