// Dates and calendar: the German date parser of the form fields, the stored
// form yyyy-mm-dd and the displayed form dd.mm.yyyy, today's date and time
// as texts, packed dates with day arithmetic, and Gregorian calendar sums.
// Texts are returned as scratch-ring blocks unless noted.
#pragma once

// The date-time record of the two difference functions.
struct DateTimeRecord {
  int second;
  int minute;
  int hour;
  int day;
  int month;  // 1 to 12
  int year;   // four digits
};

// Parsing and converting.
// Fills day, month and year from a German or stored date text; 1 for a
// valid date and for the empty date ("" or all fields 0), 0 otherwise (the
// day field holds the month's last day when only the day was too large).
int qm_isCorrectDate(const char* text, int* day, int* month, int* year);
// 0 for the empty and the null dates, else qm_isCorrectDate's result.
int qm_isDateValid(const char* text);
char* qm_convert2USDate(const char* text);              // yyyy-mm-dd or "0000-00-00"
char* qm_convert2GermanDate(const char* stored);        // dd.mm.yyyy
char* qm_convert2GermanPrintableDate(const char* stored);  // "13. Dez. 2006"
char* qm_convDate2ManReadable(void* unused, const char* stored);  // "13.Dez. 2006"
char* functionnum2date_str(const char* yymmdd);         // dd.mm.yy
// The packed date of a stored date; 0 (traced) when it is invalid.
int parseDate(const char* stored);
// The stored date `days` later, in a buffer the next call overwrites.
char* qm_addDays2Date(void* unused, const char* stored, int days);

// Today's date and time (local time).
char* qm_GetDate();
char* qm_GetFormattedDate(short type);
char* qm_GetRawDate();
char* qm_Get6LDate();
char* b_date_ymd_str();
char* qm_GetTime(short type);
int today();

// Packed dates: year in bits 16-27, month in bits 8-15, day in bits 0-7;
// valid from 1000-01-01 to 3000-12-31, 0 means invalid.
int year(int packed);
int month(int packed);
int day(int packed);
int makedate(int year, int month, int day);

// Calendar.
int leapyear(int year);
int istEinSchaltjahr(int year);
int getAnzahlTageImMonat(int month, int year);
int getAnzahlTageImJahr(int year);
int getTagDesJahres(int day, int month, int year);
// 0 (Sunday) to 6 (Saturday); -1 outside the table's range.
int getWochentag(int day, int month, int year);
char* sh_dayname_str(const short* day);  // 1 Montag .. 7 Sonntag, else "*?*"
char* qm_GetWeekdayname(int day);
char* sh_monthname_str(int month);
char* qm_GetMonthname(int month);
char* sh_monthnameShort_str(int month);
void getOsterdatum(int year, int* day, int* month);
// ISO 8601 week number of a stored date; 0 when it is no date.
int qm_getKalenderwoche(const char* stored);
// Whole days from the second date to the first, both as yyyymmdd.
long datediff(long first, long second);
long Difference2Dates(const char* first, const char* second);
char* qm_calcAge(void* unused, const char* start, const char* end);
long Difference2Times(const char* first, const char* second);
int ZeitDifferenzInTagen(const DateTimeRecord* start, const DateTimeRecord* end);
int ZeitDifferenzInJahren(const DateTimeRecord* start, const DateTimeRecord* end);
