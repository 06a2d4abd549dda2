// Dates and calendar: the German date parser of the form fields, stored
// (yyyy-mm-dd) and displayed (dd.mm.yyyy) forms, today's date and time as
// texts, packed dates normalised by makedate, and Gregorian calendar sums.
// Day counts are computed arithmetically, so no date ends the program.
#include "qm_dates.h"
#include "qm_fields.h"
#include "qm_strings.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <libintl.h>
#include <string>
#include <tuple>

#include "plain_helpers.h"

using qm_plain::isDigit;

namespace {

constexpr const char* kDomain = "quilmer";

// Stored in German, which is also the lookup key: translated() passes each name to dgettext, so
// changing a spelling here loses its translation. Index 0 is Monday.
const char* const kDayNames[7] = {"Montag",     "Dienstag", "Mittwoch", "Donnerstag",
                                  "Freitag",    "Samstag",  "Sonntag"};
const char* const kMonthNames[12] = {"Januar", "Februar", "März",      "April",
                                     "Mai",    "Juni",    "Juli",      "August",
                                     "September", "Oktober", "November", "Dezember"};
// Some names carry a period and some are written in full, so callers add only a blank after them.
const char* const kShortMonthNames[12] = {"Jan.", "Febr.", "März", "April", "Mai",  "Juni",
                                          "Juli", "Aug.",  "Sep.", "Okt.",  "Nov.", "Dez."};
const int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Both limits fit the 12-bit year field that year() masks out of a packed date.
constexpr int kFirstPackedYear = 1000;
constexpr int kLastPackedYear = 3000;
// 400 * 365 days plus 97 leap days.
constexpr long long kDaysIn400Years = 146097;

char* ringText(const char* tag, const std::string& text) {
  return qm_StrAlloc(tag, text.c_str());
}

char* translated(const char* tag, const char* name) {
  return qm_StrAlloc(tag, dgettext(kDomain, name));
}

// Characters first..first+length-1 (counted from 1), clipped to the text.
std::string slice(const char* text, std::size_t first, std::size_t length) {
  // Position 0 is not allowed. A start past the end gives an empty text, and a short rest gives
  // what is there: slice("2024-3", 6, 2) is "3".
  const std::size_t size = std::strlen(text);
  if (first > size) return {};
  return std::string(text + first - 1, std::min(length, size - first + 1));
}

// Division in C++ rounds toward zero, but month and era carries must round down: floorDiv(-1, 12)
// is -1, where -1 / 12 is 0. The divisor must not be zero.
long long floorDiv(long long a, long long b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

long long floorMod(long long a, long long b) { return a - floorDiv(a, b) * b; }

// Leap years of makedate's normalisation: none at or before year 0.
int normalisingMonthLength(long long month, long long year) {
  // Uses leapyear, not istEinSchaltjahr, so that years up to 0 have 365 days, which the 365-day
  // steps in makedate rely on.
  if (month == 2 && leapyear(static_cast<int>(year))) return 29;
  return kMonthLengths[month - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1 to 12).
long long daysFromCivil(long long y, long long m, long long d) {
  // January and February count to the year before, so the leap day falls at the end of the counted
  // year and shifts no later month.
  y -= m <= 2;
  const long long era = floorDiv(y, 400);
  const long long yearOfEra = y - era * 400;
  // Months are counted from March here; the term gives the days before each one: 0 for March, 31
  // for April, 61 for May.
  const long long dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // The constant moves day 0 to 1970-01-01: that date falls in era 4 with day of era 135080, and 4
  // * 146097 + 135080 is 719468.
  return era * kDaysIn400Years + dayOfEra - 719468;
}

// The day number of yyyymmdd, fields out of range carried over as mktime
// carries them (month 13 is January of the next year, day 0 the last day
// of the month before).
long long dayNumberOfPacked(long value) {
  const long long y = value / 10000;
  const long long m = value / 100 % 100;
  const long long d = value % 100;
  // 20231301 has month 13, which carries one year and leaves January 2024. Month 0 carries -1 and
  // becomes December.
  const long long carriedYears = floorDiv(m - 1, 12);
  // The day is added to the first of the month, so any day value works: 20240300 gives 29 February
  // 2024.
  return daysFromCivil(y + carriedYears, m - 1 - carriedYears * 12 + 1, 1) + d - 1;
}

// Reads a field of a date text: leading blanks, then digits only.
bool readField(const std::string& field, int* value) {
  // Blanks are accepted only in front: " 5" is 5, but "5 " and an all-blank field fail. The output
  // is written only on success.
  std::size_t i = field.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  int result = 0;
  for (; i < field.size(); ++i) {
    if (!isDigit(field[i])) return false;
    result = result * 10 + (field[i] - '0');
  }
  *value = result;
  return true;
}

// 50 becomes 2050 and 51 becomes 1951; makedate splits the centuries at the same point.
int fourDigitYear(int twoDigits) { return twoDigits <= 50 ? 2000 + twoDigits : 1900 + twoDigits; }

// Positions count from 1, as slice expects them. With twoDigitYear set, the year still has to go
// through fourDigitYear.
struct DateLayout {
  int dayAt, dayLength, monthAt, monthLength, yearAt, yearLength;
  bool twoDigitYear;
};

// The layout of a date text by its length and the characters at the
// telltale positions (counted from 1); false when none fits.
bool chooseLayout(const char* text, DateLayout* layout) {
  const std::size_t length = std::strlen(text);
  auto digitAt = [text](int position) { return isDigit(text[position - 1]); };
  switch (length) {
    case 6:
      // "010224" has digits at both positions, "1.2.24" has separators at both.
      if (digitAt(2) && digitAt(4)) *layout = {1, 2, 3, 2, 5, 2, true};
      else if (!digitAt(2) && !digitAt(4)) *layout = {1, 1, 3, 1, 5, 2, true};
      else return false;
      return true;
    case 7:
      // Position 3 tells which field is the longer one: a digit in "1.12.24", a separator in
      // "12.1.24".
      if (digitAt(3) && !digitAt(2) && !digitAt(5)) *layout = {1, 1, 3, 2, 6, 2, true};
      else if (!digitAt(3) && !digitAt(5)) *layout = {1, 2, 4, 1, 6, 2, true};
      else return false;
      return true;
    case 8:
      // Eight digits are read day first, as in "01022024"; "20240201" would give month 24 and is
      // refused later by the range check.
      if (digitAt(3) && digitAt(6)) *layout = {1, 2, 3, 2, 5, 4, false};
      else if (!digitAt(3) && !digitAt(6)) *layout = {1, 2, 4, 2, 7, 2, true};
      else return false;
      return true;
    case 10:
      // Dashes at both places mean the stored form; anything else is taken as dd.mm.yyyy, without
      // a check of its separators.
      if (text[4] == '-' && text[7] == '-') *layout = {9, 2, 6, 2, 1, 4, false};
      else *layout = {1, 2, 4, 2, 7, 4, false};
      return true;
    default:
      return false;
  }
}

// Year, month and day of a stored date ("%4d-%2d-%2d", negatives as 0);
// false unless all three fields were read.
bool readStoredDate(const char* stored, int* y, int* m, int* d) {
  *y = *m = *d = 0;
  // Text after the day is ignored, so a stored date followed by a time is read as well.
  if (stored == nullptr || std::sscanf(stored, "%4d-%2d-%2d", y, m, d) != 3) return false;
  *y = std::max(*y, 0);
  *m = std::max(*m, 0);
  *d = std::max(*d, 0);
  return true;
}

void traceBadDate(const char* stored) {
  char text[1280];
  std::snprintf(text, sizeof text, "Falsche Datumsangabe: %s\n", qm_field::orEmpty(stored));
  ctrace(2, text);
}

// The packed date of a stored date; 0, traced, when it is no date (the
// null date included).
int packedFromStored(const char* stored, long long dayOffset) {
  int y, m, d;
  // The null date must stop here: makedate would take year 0 as 2000 and carry month 0 and day 0
  // back to 30 November 1999.
  if (!readStoredDate(stored, &y, &m, &d) || (y == 0 && m == 0 && d == 0)) {
    traceBadDate(stored);
    return 0;
  }
  // The offset goes into the day and makedate carries it over: 2024-02-28 plus 2 is day 30 of
  // February, which becomes 1 March. Clamping keeps the sum within int.
  const long long shifted = std::clamp<long long>(d + dayOffset, INT_MIN, INT_MAX);
  const int packed = makedate(y, m, static_cast<int>(shifted));
  if (packed == 0) traceBadDate(stored);
  return packed;
}

std::tm localNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

int clampToInt(long long value) {
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Days of the years from first up to, not including, last (leap years by
// istEinSchaltjahr's rule).
long long daysOfYears(long long first, long long last) {
  // Years divisible by 4, less the centuries, plus every fourth century. For 2021 up to 2025 this
  // adds one day, for 2024: 1461 in all.
  auto leapYearsUpTo = [](long long y) { return floorDiv(y, 4) - floorDiv(y, 100) + floorDiv(y, 400); };
  return 365 * (last - first) + leapYearsUpTo(last - 1) - leapYearsUpTo(first - 1);
}

long secondsOfTime(const char* text) {
  // Parts that are not read stay 0, so "10:30" gives 37800 and a null text 0.
  int h = 0, m = 0, s = 0;
  if (text != nullptr) std::sscanf(text, "%d:%d:%d", &h, &m, &s);
  return h * 3600L + m * 60L + s;
}

}  // namespace

// --- Parsing and converting ---

int qm_isCorrectDate(const char* text, int* dayOut, int* monthOut, int* yearOut) {
  // Empty or null text counts as correct and yields zeros. Each output pointer may be null; the
  // others are still filled, also when the result is 0.
  int d = 0, m = 0, y = 0;
  auto store = [&] {
    if (dayOut) *dayOut = d;
    if (monthOut) *monthOut = m;
    if (yearOut) *yearOut = y;
  };
  if (text == nullptr || text[0] == '\0') {
    store();
    return 1;
  }
  DateLayout layout;
  if (!chooseLayout(text, &layout) ||
      !readField(slice(text, layout.dayAt, layout.dayLength), &d) ||
      !readField(slice(text, layout.monthAt, layout.monthLength), &m) ||
      !readField(slice(text, layout.yearAt, layout.yearLength), &y)) {
    // An earlier field may already have been read, so all three are cleared to keep a partial date
    // from the caller.
    d = m = y = 0;
    store();
    return 0;
  }
  if (layout.twoDigitYear) y = fourDigitYear(y);

  int result = 1;
  if (d == 0 && m == 0 && y == 0) {
    result = 1;  // the empty date
  } else if (y < 1000 || y > 9999 || m < 1 || m > 12) {
    result = 0;
  } else if (d < 1 || d > getAnzahlTageImMonat(m, y)) {
    // The day is corrected although the text is refused: "31.04.2024" returns 0 but hands back 30,
    // 4 and 2024, which a form can offer instead.
    d = getAnzahlTageImMonat(m, y);
    result = 0;
  }
  store();
  return result;
}

int qm_isDateValid(const char* text) {
  // Stricter than qm_isCorrectDate, which accepts an empty text and the null date.
  if (text == nullptr || text[0] == '\0' || std::strcmp(text, "0000.00.00") == 0 ||
      std::strcmp(text, "0000-00-00") == 0)
    return 0;
  int d, m, y;
  const int result = qm_isCorrectDate(text, &d, &m, &y);
  // "00.00.0000" and its kin are empty dates, not valid ones.
  if (d == 0 && m == 0 && y == 0) return 0;
  return result;
}

char* qm_convert2USDate(const char* text) {
  int d, m, y;
  // The corrected day that a refused date may carry is not used; the result is the null date.
  if (!qm_isCorrectDate(text, &d, &m, &y)) return ringText("qm_convert2USDate", "0000-00-00");
  return _gtprintf("%04d-%02d-%02d", y, m, d);
}

char* qm_convert2GermanDate(const char* stored) {
  if (stored == nullptr || stored[0] == '\0') return ringText("qm_convert2GermanDate", "00.00.0000");
  // Cuts by position without checking the date; missing parts stay empty, so "2024-02" becomes
  // ".02.2024".
  return ringText("qm_convert2GermanDate",
                  slice(stored, 9, 2) + "." + slice(stored, 6, 2) + "." + slice(stored, 1, 4));
}

char* qm_convert2GermanPrintableDate(const char* stored) {
  if (stored == nullptr || stored[0] == '\0')
    return ringText("qm_convert2GermanPrintableDate", "00.00.0000");
  // Text that is no number gives month 0, for which the name is empty.
  const int m = std::atoi(slice(stored, 6, 2).c_str());
  return ringText("qm_convert2GermanPrintableDate",
                  slice(stored, 9, 2) + ". " + sh_monthnameShort_str(m) + " " + slice(stored, 1, 4));
}

char* qm_convDate2ManReadable(void* /*unused*/, const char* stored) {
  int y = 0, m = 0, d = 0;
  // Unread fields stay 0, so a null text comes out as "0. 0", while 2024-02-01 gives "1.Febr.
  // 2024" with the German names.
  if (stored != nullptr) std::sscanf(stored, "%d-%d-%d", &y, &m, &d);
  return ringText("qm_convDate2ManReadable",
                  std::to_string(d) + "." + sh_monthnameShort_str(m) + " " + std::to_string(y));
}

char* functionnum2date_str(const char* yymmdd) {
  const char* text = qm_field::orEmpty(yymmdd);
  return ringText("functionnum2date_str",
                  slice(text, 5, 2) + "." + slice(text, 3, 2) + "." + slice(text, 1, 2));
}

int parseDate(const char* stored) { return packedFromStored(stored, 0); }

char* qm_addDays2Date(void* /*unused*/, const char* stored, int days) {
  // Each call overwrites this one buffer, so a caller must copy the result before the next call,
  // and calls from several threads would collide. A failed date has packed value 0 and prints as
  // 0000-00-00.
  static char result[16];
  const int packed = packedFromStored(stored, days);
  std::snprintf(result, sizeof result, "%04d-%02d-%02d", year(packed), month(packed), day(packed));
  return result;
}

// --- Today ---

char* qm_GetDate() {
  const std::tm now = localNow();
  return ringText("qm_GetDate", std::to_string(now.tm_mday) + "." + sh_monthnameShort_str(now.tm_mon + 1) +
                                    " " + std::to_string(now.tm_year + 1900));
}

char* qm_GetFormattedDate(short type) {
  const std::tm now = localNow();
  const int y = now.tm_year + 1900, yy = y % 100, m = now.tm_mon + 1, d = now.tm_mday;
  // For 1 February 2024 types 0 to 3 give 240201, 020124, 2024-02-01 and 010224.
  switch (type) {
    case 0: return _gtprintf("%02d%02d%02d", yy, m, d);
    case 1: return _gtprintf("%02d%02d%02d", m, d, yy);
    case 2: return _gtprintf("%04d-%02d-%02d", y, m, d);
    case 3: return _gtprintf("%02d%02d%02d", d, m, yy);
    default: return ringText("qm_GetFormattedDate", "");
  }
}

char* qm_GetRawDate() {
  const std::tm now = localNow();
  // Month, day, year, padded with blanks instead of zeros: 1 February 2024 is " 2 124". Precision
  // 0 prints a zero value as blanks, as in the year 2000.
  return _gtprintf("%2.0d%2.0d%2.0d", now.tm_mon + 1, now.tm_mday, (now.tm_year + 1900) % 100);
}

char* qm_Get6LDate() {
  const std::tm now = localNow();
  return _gtprintf("%02d%02d%02d", now.tm_mday, now.tm_mon + 1, (now.tm_year + 1900) % 100);
}

char* b_date_ymd_str() {
  const std::tm now = localNow();
  return _gtprintf("%4.0d%2.0d%2.0d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
}

char* qm_GetTime(short type) {
  const std::tm now = localNow();
  switch (type) {
    case 0: {
      char text[64];
      if (asctime_r(&now, text) == nullptr) return ringText("qm_GetTime", "");
      // asctime has a fixed layout with hh:mm:ss at characters 12 to 19.
      return ringText("qm_GetTime", slice(text, 12, 8));
    }
    case 1: return _gtprintf("%02d%02d%02d", now.tm_hour, now.tm_min, now.tm_sec);
    case 2: return _gtprintf("%02d%02d", now.tm_hour, now.tm_min);
    case 3: return _gtprintf("%02d:%02d:%02d", now.tm_hour, now.tm_min, now.tm_sec);
    default: return ringText("qm_GetTime", "");
  }
}

int today() {
  const std::tm now = localNow();
  return makedate(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
}

// --- Packed dates ---

int year(int packed) { return (packed >> 16) & 0xFFF; }
int month(int packed) { return (packed >> 8) & 0xFF; }
int day(int packed) { return packed & 0xFF; }

// Takes months and days outside their range and carries them over: (2024, 13, 32) becomes 1
// February 2025. A result outside the years 1000 to 3000 is 0, which callers treat as no date.
int makedate(int yearIn, int monthIn, int dayIn) {
  long long y = yearIn, m = monthIn, d = dayIn;
  // The century is added before the month carry, so month 13 of year 99 lands in January 2000.
  if (y <= 99) y = y <= 50 ? 2000 + y : 1900 + y;

  const long long carriedYears = floorDiv(m - 1, 12);
  y += carriedYears;
  m -= carriedYears * 12;

  // Whole years of 365 days while no year can be a leap year, whole
  // 400-year cycles of Gregorian years, then month by month; beyond the
  // packed range the result is 0 whatever remains.
  if (y <= 0 && d > 365) {
    // Stops at year 0 at the latest, and d - 1 keeps the remaining day at 1 or more: day 366
    // becomes day 1 one year on.
    const long long years = std::min((d - 1) / 365, -y);
    d -= 365 * years;
    y += years;
  }
  // A 400-year cycle has the same length from any month, but only from year 1 on, since leapyear
  // knows no earlier leap years.
  while (d > kDaysIn400Years && y >= 1 && y <= kLastPackedYear) {
    d -= kDaysIn400Years;
    y += 400;
  }
  while (d > normalisingMonthLength(m, y)) {
    if (y > kLastPackedYear) return 0;
    d -= normalisingMonthLength(m, y);
    if (++m > 12) { m = 1; ++y; }
  }
  // Starting at 401 or later keeps the year at 1 or more after the step, inside the range where
  // cycles are equal.
  while (d <= -kDaysIn400Years && y >= 401) {
    d += kDaysIn400Years;
    y -= 400;
  }
  while (d <= 0) {
    // Going back can only lower the year further, so the result is already out of range.
    if (y < kFirstPackedYear) return 0;
    if (--m < 1) { m = 12; --y; }
    // The length added is that of the month just entered: day 0 of March 2024 becomes 29 February.
    d += normalisingMonthLength(m, y);
  }
  if (y < kFirstPackedYear || y > kLastPackedYear) return 0;
  // Year above month above day, so packed dates compare in calendar order; 2024-02-01 is
  // 0x7E80201.
  return static_cast<int>((y << 16) | (m << 8) | d);
}

// --- Calendar ---

int leapyear(int y) {
  // Differs from istEinSchaltjahr only up to year 0, where that one still applies the Gregorian
  // rule.
  if (y <= 0) return 0;
  return istEinSchaltjahr(y);
}

int istEinSchaltjahr(int y) { return ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0) ? 1 : 0; }

int getAnzahlTageImMonat(int m, int y) {
  if (m < 1 || m > 12) return 0;
  if (m == 2 && istEinSchaltjahr(y)) return 29;
  return kMonthLengths[m - 1];
}

int getAnzahlTageImJahr(int y) { return istEinSchaltjahr(y) ? 366 : 365; }

int getTagDesJahres(int d, int m, int y) {
  if (m < 1 || m > 12) return -1;
  // The day is added unchecked: 1 March 2024 gives 31 + 29 + 1 = 61.
  int result = d;
  for (int earlier = 1; earlier < m; ++earlier) result += getAnzahlTageImMonat(earlier, y);
  return result;
}

// Returns 0 for Sunday to 6 for Saturday, or -1. qm_GetWeekdayname expects 7 for Sunday, so its
// callers must convert. The day is checked against 31 only, not against the month's length.
int getWochentag(int d, int m, int y) {
  static const int monthKeys[12] = {1, 4, 3, 6, 1, 4, 6, 2, 5, 0, 3, 5};
  // Century keys repeat every 400 years: 1600s 6, 1700s 4, 1800s 2, 1900s 0.
  static const int centuryKeys[4] = {6, 4, 2, 0};
  if (d < 1 || d > 31 || m < 1 || m > 12 || y < 1600) return -1;
  // January and February use the year before, which puts the leap day last; the first two months
  // of 1600 therefore give -1.
  const int keyYear = m <= 2 ? y - 1 : y;
  if (keyYear < 1600) return -1;
  const int yy = keyYear % 100;
  const int centuryKey = centuryKeys[(keyYear / 100 - 16) % 4];
  return (yy / 4 + d + yy + monthKeys[m - 1] + centuryKey) % 7;
}

char* sh_dayname_str(const short* d) {
  // A null pointer becomes day 0 and so yields "*?*".
  return qm_GetWeekdayname(d ? *d : 0);
}

char* qm_GetWeekdayname(int d) {
  if (d < 1 || d > 7) return ringText("qm_GetWeekdayname", "*?*");
  return translated("qm_GetWeekdayname", kDayNames[d - 1]);
}

char* sh_monthname_str(int m) {
  if (m < 1 || m > 12) return ringText("sh_monthname_str", "");
  return translated("sh_monthname_str", kMonthNames[m - 1]);
}

char* qm_GetMonthname(int m) { return sh_monthname_str(m); }

char* sh_monthnameShort_str(int m) {
  if (m < 1 || m > 12) return ringText("sh_monthnameShort_str", "");
  return translated("sh_monthnameShort_str", kShortMonthNames[m - 1]);
}

// Gauss's Easter formula: d places the spring full moon, e the days on to Sunday. For 2024, d is 4
// and e is 5, so 22 + 4 + 5 gives 31 March.
void getOsterdatum(int y, int* dayOut, int* monthOut) {
  const int a = y % 19, b = y % 4, c = y % 7;
  const int k = y / 100;
  const int p = (13 + 8 * k) / 25;
  const int q = k / 4;
  const int bigM = (15 - p + k - q) % 30;
  const int bigN = (4 + k - q) % 7;
  const int d = (19 * a + bigM) % 30;
  const int e = (2 * b + 4 * c + 6 * d + bigN) % 7;
  int easterDay = 22 + d + e;
  int easterMonth = 3;
  if (easterDay > 31) {
    easterDay = d + e - 9;
    easterMonth = 4;
    // The two exceptions of the formula, each moving the date back one week. In 1981, d is 29 and
    // e is 6, which gives 26 April and becomes 19 April.
    if (easterDay == 26) easterDay = 19;
    else if (easterDay == 25 && d == 28 && a > 10) easterDay = 18;
  }
  if (dayOut) *dayOut = easterDay;
  if (monthOut) *monthOut = easterMonth;
}

int qm_getKalenderwoche(const char* stored) {
  int y = 0, m = 0, d = 0;
  if (stored == nullptr || std::sscanf(stored, "%d-%d-%d", &y, &m, &d) != 3) return 0;
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > getAnzahlTageImMonat(m, y)) return 0;
  // ISO 8601: the week belongs to the year of its Thursday.
  const long long dayNumber = daysFromCivil(y, m, d);
  const long long weekday = floorMod(dayNumber + 3, 7);  // Monday 0; 1970-01-01 was a Thursday
  const long long thursday = dayNumber - weekday + 3;
  long long thursdayYear = y;
  // 2024-12-30 has its Thursday on 2 January 2025 and is in week 1; 2021-01-01 has it on 31
  // December 2020 and is in week 53.
  if (thursday < daysFromCivil(y, 1, 1)) --thursdayYear;
  else if (thursday >= daysFromCivil(y + 1LL, 1, 1)) ++thursdayYear;
  return static_cast<int>((thursday - daysFromCivil(thursdayYear, 1, 1)) / 7 + 1);
}

long datediff(long first, long second) {
  // First minus second, both written as yyyymmdd and not in makedate's bit layout: 20240301 and
  // 20240228 differ by 2.
  return static_cast<long>(dayNumberOfPacked(first) - dayNumberOfPacked(second));
}

long Difference2Dates(const char* first, const char* second) {
  auto withoutDashes = [](const char* text) {
    std::string digits;
    for (const char* c = qm_field::orEmpty(text); *c; ++c)
      if (*c != '-') digits += *c;
    // Conversion stops at the first character that is no digit, so a time after a blank is
    // ignored. Month and day need two digits each for the number to split correctly.
    return std::strtol(digits.c_str(), nullptr, 10);
  };
  return datediff(withoutDashes(first), withoutDashes(second));
}

char* qm_calcAge(void* /*unused*/, const char* start, const char* end) {
  // The result is in days, positive when end is later than start.
  return _gtprintf("%ld", Difference2Dates(end, start));
}

long Difference2Times(const char* first, const char* second) {
  // No wrap at midnight: 00:10:00 minus 23:50:00 is -85200.
  return secondsOfTime(first) - secondsOfTime(second);
}

int ZeitDifferenzInTagen(const DateTimeRecord* start, const DateTimeRecord* end) {
  if (start == nullptr || end == nullptr) return 0;
  auto secondsOfDay = [](const DateTimeRecord* t) { return t->hour * 3600LL + t->minute * 60LL + t->second; };
  // Only full 24-hour days count, so one is taken off when the end's time of day is earlier than
  // the start's.
  const int correction = secondsOfDay(end) < secondsOfDay(start) ? 1 : 0;
  const int startDay = getTagDesJahres(start->day, start->month, start->year);
  const int endDay = getTagDesJahres(end->day, end->month, end->year);
  if (start->year == end->year) return endDay - startDay - correction;
  if (start->year > end->year) return -1;
  const long long between = daysOfYears(start->year + 1LL, end->year);
  // Days into the end year, the full years between, and the rest of the start year. From 31
  // December 2023 12:00 to 1 January 2024 11:00 this is 1 - 1 + 0 + 365 - 365 = 0.
  return clampToInt(endDay - correction + between + getAnzahlTageImJahr(start->year) - startDay);
}

int ZeitDifferenzInJahren(const DateTimeRecord* start, const DateTimeRecord* end) {
  if (start == nullptr || end == nullptr) return 0;
  auto key = [](const DateTimeRecord* t) {
    return std::tuple(t->month, t->day, t->hour, t->minute, t->second);
  };
  // The year counts only once the anniversary, down to the second, is reached: from 29 February
  // 2000 to 28 February 2024 it is 23.
  return end->year - start->year - (key(end) < key(start) ? 1 : 0);
}
