// The walker of the fixed documents' step tables: one facade call per step,
// with the section and clause numbers counted in the current style.
#include "document_steps.h"

#include "qm_documents.h"
#include "qm_html.h"
#include "qm_translate.h"

#include <libintl.h>

#include <cassert>
#include <clocale>
#include <string>

namespace doc_steps {

// Null and empty text return early because gettext maps the empty msgid to the catalogue's header
// entry, which would otherwise be printed in the document. The result must not be freed or
// modified.
const char* translated(const char* text) {
  if (text == nullptr || text[0] == '\0') return "";
  return dcgettext("quilmer", text, LC_MESSAGES);
}

// Greedy conversion: the table runs from largest to smallest and holds the subtractive pairs, so
// taking each value as often as it fits gives the usual form. 49 takes XL (9 left), then IX,
// giving "XLIX". Zero has no numeral, hence the lower bound.
std::string romanNumber(int number) {
  assert(number > 0 && number < 4000);
  static constexpr struct {
    int value;
    const char* letters;
  } kRomanDigits[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"},
                      {90, "XC"},  {50, "L"},   {40, "XL"},  {10, "X"},   {9, "IX"},
                      {5, "V"},    {4, "IV"},   {1, "I"}};
  std::string result;
  for (const auto& digit : kRomanDigits)
    for (; number >= digit.value; number -= digit.value) result += digit.letters;
  return result;
}

namespace {

// Counters for one walk. The clause count belongs to the current section and restarts with it.
struct Numbers {
  Numbering style = kDecimal;
  int section = 0;
  int clause = 0;
};

void writeSection(Numbers& numbers, const char* title) {
  ++numbers.section;
  numbers.clause = 0;
  const std::string n = std::to_string(numbers.section);
  const char* t = translated(title);
  switch (numbers.style) {
    case kParagraphSign:
      // Here the number and title are joined into the term and the second argument stays empty;
      // the Roman and leasing styles pass the title separately.
      qmDoc_Item(("§" + n + " " + t).c_str(), "");
      break;
    case kRoman:
      qmDoc_Item((romanNumber(numbers.section) + ".").c_str(), t);
      break;
    case kLeasing:
      qmDoc_Item(("§" + n).c_str(), t);
      break;
    case kDecimal:
    case kDecimalNested:
    case kPlain:
      qmDoc_Item((n + ". " + t).c_str(), "");
      break;
  }
}

void writeClause(Numbers& numbers, const char* text) {
  const char* t = translated(text);
  // Plain style draws clauses and sections from one counter, so a section followed by two clauses
  // reads 1., 2., 3., with the clauses written as items rather than sub-items.
  if (numbers.style == kPlain) {
    qmDoc_Item((std::to_string(++numbers.section) + ".").c_str(), t);
    return;
  }
  const int n = ++numbers.clause;
  std::string term;
  switch (numbers.style) {
    case kParagraphSign:
      // Letters wrap after 26: clause 1 is "a)", 26 is "z)" and 27 is "a)" again.
      term = std::string(1, static_cast<char>('a' + (n - 1) % 26)) + ")";
      break;
    case kDecimalNested:
      term = std::to_string(numbers.section) + "." + std::to_string(n) + ".";
      break;
    case kLeasing:
      term = std::to_string(n) + ")";
      break;
    default:
      term = std::to_string(n) + ".";
      break;
  }
  qmDoc_SubItem(term.c_str(), t);
}

// A step that leaves its count at zero still acts once.
int timesOf(const Step& step) { return step.n > 0 ? step.n : 1; }

}  // namespace

void walk(Widget parent, ViewRecord* view, XtPointer flag, std::span<const Step> steps) {
  // Numbering is local to the call, so each walk starts in decimal style with the first section as
  // 1.
  Numbers numbers;
  for (const Step& step : steps) {
    switch (step.op) {
      case Op::Chapter:
        // With a second string, the translated first one serves as the format, so translations
        // must keep its placeholder; the inserted string itself is not translated.
        if (step.b != nullptr)
          qmDoc_Chapter(_gtprintf(translated(step.a), step.b));
        else
          qmDoc_Chapter(translated(step.a));
        break;
      case Op::Header:
        qmDoc_Header(step.n, translated(step.a));
        break;
      case Op::Text:
        qmDoc_Text(translated(step.a));
        break;
      case Op::Item: {
        const std::string term = translated(step.a);
        qmDoc_Item(term.c_str(), translated(step.b));
        break;
      }
      case Op::SubItem: {
        const std::string term = translated(step.a);
        qmDoc_SubItem(term.c_str(), translated(step.b));
        break;
      }
      case Op::Absatz: {
        const std::string title = translated(step.a);
        qmDoc_Absatz(title.c_str(), translated(step.b));
        break;
      }
      case Op::NewLine:
        for (int i = timesOf(step); i > 0; --i) qmDoc_NewLine();
        break;
      case Op::Rule:
        for (int i = timesOf(step); i > 0; --i) qmDoc_HorizontalLine();
        break;
      case Op::StepRight:
        qmDoc_StepRight();
        break;
      case Op::StepLeft:
        qmDoc_StepLeft();
        break;
      case Op::Keep:
        qmDoc_WidowRows(step.n);
        break;
      case Op::BoldOn:
        qmDoc_BoldOn();
        break;
      case Op::BoldOff:
        qmDoc_BoldOff();
        break;
      case Op::NewPage:
        qmDoc_NewPage();
        break;
      case Op::Style:
        // Replacing the whole struct also zeroes both counters, so numbering restarts even when
        // the same style is set again.
        numbers = Numbers{.style = static_cast<Numbering>(step.n)};
        break;
      case Op::Section:
        writeSection(numbers, step.a);
        break;
      case Op::Clause:
        writeClause(numbers, step.a);
        break;
      case Op::Call:
        // The routine receives the walk's arguments but not the counters, so it cannot shift the
        // numbering.
        if (step.routine != nullptr) step.routine(parent, view, flag);
        break;
      case Op::PageId:
        // Both strings go through untranslated.
        qmHtm_ShowPageID(step.a, step.b);
        break;
    }
  }
}

}  // namespace doc_steps
