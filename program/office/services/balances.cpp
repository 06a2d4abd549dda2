// Balances as a non-negative amount and a side letter, tax split, discount
// terms, order-line sort numbers and the account kinds of the current
// client's number ranges.
#include "office_bookkeeping.h"
#include "office_values.h"

#include "qm_client.h"
#include "qm_strings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The exact match means null, "" and longer texts such as "SH" are no side at all. Callers testing
// for 'S' therefore book those as H.
bool isSide(const char* side, char letter) {
  return side != nullptr && side[0] == letter && side[1] == '\0';
}

// The result lies in scratch memory from qm_TempMemory, so a caller who needs it past later calls
// copies it.
char* sideText(const char* tag, bool debit) {
  char* text = qm_TempMemory(tag, 1280);
  std::snprintf(text, 1280, "%s", debit ? "S" : "H");
  return text;
}

// Leading decimal digits (with sign) of a text, 0 when it has none.
long leadingNumber(const char* text) { return text != nullptr ? std::atol(text) : 0; }

}  // namespace

// Equal sums give "H": 100 against 100 is H, 100 against 80 is S.
char* GetSaldoSH(Widget, double soll, double haben) {
  return sideText("GetSaldoSH", !(haben >= soll));
}

// The difference goes to amountText with its sign. The side has to come from GetSaldoSH with the
// same two sums.
char* GetSaldoBetrag(Widget, double soll, double haben) {
  return amountText("GetSaldoBetrag", soll - haben);
}

// The conditional picks which by-value parameter grows, so the caller's sums stay as they were.
// With side "S", amount 50, soll 100 and haben 120 the sums become 150 and 120, giving "S" here
// and a difference of 30 in GetNeuSaldoSollHabenBetrag.
char* GetNeuSaldoSollHabenSH(Widget widget, const char* side, double amount, double soll,
                             double haben) {
  (isSide(side, 'S') ? soll : haben) += amount;
  return GetSaldoSH(widget, soll, haben);
}

char* GetNeuSaldoSollHabenBetrag(Widget widget, const char* side, double amount, double soll,
                                 double haben) {
  (isSide(side, 'S') ? soll : haben) += amount;
  return GetSaldoBetrag(widget, soll, haben);
}

// With opposite sides the larger amount decides, and on a tie the second side wins: S 50 with H 50
// gives H, H 50 with S 50 gives S.
char* AddTwoSaldenSH(Widget, const char* side1, double amount1, const char* side2, double amount2) {
  bool debit;
  if (isSide(side1, 'S'))
    debit = isSide(side2, 'S') || !(amount2 >= amount1);
  else
    debit = !isSide(side2, 'H') && amount2 >= amount1;
  return sideText("AddTwoSaldenSH", debit);
}

char* AddTwoSaldenBetrag(Widget, const char* side1, double amount1, const char* side2,
                         double amount2) {
  // This must split the cases as AddTwoSaldenSH does, or letter and amount drift apart. S 30 and H
  // 50 give 30 - 50 here and "H" there.
  const bool sameSide = isSide(side1, 'S') ? isSide(side2, 'S') : isSide(side2, 'H');
  return amountText("AddTwoSaldenBetrag", sameSide ? amount1 + amount2 : amount1 - amount2);
}

double GetSteuerAusBrutto(float gross, float rate) {
  if (gross == 0.0f) return 0.0;
  const double g = gross;
  // The rate is a percentage contained in the gross: 119 at 19 gives 119 - 119 / 1.19 = 19.
  return g - g / (static_cast<double>(rate) * 0.01 + 1.0);
}

double GetNettoAusBrutto(float gross, float rate) {
  if (gross == 0.0f) return 0.0;
  // Subtracting the tax, not dividing again, keeps net and tax adding up to the gross.
  return static_cast<double>(gross) - GetSteuerAusBrutto(gross, rate);
}

char* getFormattedSkonti(Widget, const char* rate1, const char* days1, const char* rate2,
                         const char* days2, const char* netDays) {
  // Rates become whole tenths with further decimals cut, so "2.59" gives 25. The negated range
  // test also catches NaN, which must not reach the cast.
  auto tenths = [](const char* rate) {
    const double value = std::trunc((rate != nullptr ? std::atof(rate) : 0.0) * 10.0);
    if (!(value >= -32768.0 && value <= 32767.0)) return -32768;
    return static_cast<int>(value);
  };
  char* text = qm_TempMemory("getFormattedSkonti", 1280);
  // Days "10", rate "2", days "20", rate "1.5" and net "30" give 1020|2015|30. Two digits are a
  // minimum width: a rate of 10 prints as 100.
  std::snprintf(text, 1280, "%02ld%02d|%02ld%02d|%02ld", leadingNumber(days1), tenths(rate1),
                leadingNumber(days2), tenths(rate2), leadingNumber(netDays));
  return text;
}

// Only the first letter counts; null, empty and unknown types get 0 and so rank lowest.
int GetPosTypSort(const char* posTyp) {
  switch (posTyp != nullptr ? posTyp[0] : '\0') {
    case 'V': return 1;
    case 'P': return 2;
    case 'N': return 3;
    default: return 0;
  }
}

// The letters rank differently than in GetPosTypSort: P is 1 here but 2 there, N is 5 here but 3
// there.
int GetArtTypSort(const char* artTyp) {
  switch (artTyp != nullptr ? artTyp[0] : '\0') {
    case 'P': return 1;
    case 'A': return 2;
    case 'E': return 3;
    case 'K': return 4;
    case 'N': return 5;
    default: return 0;
  }
}

// Everything above 0 and below the start of the debtor range counts. Text without leading digits
// reads as 0 and is refused.
int isSachkontoNummer(Widget, const char* account) {
  const long number = leadingNumber(account);
  return number > 0 && number < leadingNumber(qm_M_DVon()) ? 1 : 0;
}

// Both ends of the range belong to it. The bounds are fetched on each call, so a change of client
// needs no reset here.
int isDebitorenKonto(Widget, const char* account) {
  const long number = leadingNumber(account);
  return number >= leadingNumber(qm_M_DVon()) && number <= leadingNumber(qm_M_DBis()) ? 1 : 0;
}

int isKreditorenKonto(Widget, const char* account) {
  const long number = leadingNumber(account);
  return number >= leadingNumber(qm_M_KVon()) && number <= leadingNumber(qm_M_KBis()) ? 1 : 0;
}

int isPersonenKonto(Widget widget, const char* account) {
  return isKreditorenKonto(widget, account) != 0 ? 1 : isDebitorenKonto(widget, account);
}
