// Fixed documents as constant tables of steps: each step is one call of the
// document facade, or a numbered section or clause whose number the walker
// counts in the numbering style last set. Every text passes the message
// catalogue when its step is walked.
#pragma once

#include "qm_view.h"

#include <X11/Intrinsic.h>

#include <span>
#include <string>

namespace doc_steps {

enum class Op : unsigned char {
  Chapter,    // a, or the format a filled with b
  Header,     // n: level
  Text,       // a
  Item,       // a: term, b: text
  SubItem,    // a: term, b: text
  Absatz,     // a: title, b: text
  NewLine,    // n times (at least once)
  Rule,       // n horizontal lines (at least one)
  StepRight,
  StepLeft,
  Keep,       // n rows together
  BoldOn,
  BoldOff,
  NewPage,
  Style,      // n: the Numbering of the sections and clauses that follow
  Section,    // a: title
  Clause,     // a: text
  Call,       // routine (parent, view, flag)
  PageId,     // a: the page identifier, b: its date
};

// Section terms and clause numbers of the templates.
enum Numbering : short {
  kParagraphSign,  // "§1 Title", clauses "a)"
  kDecimal,        // "1. Title", clauses "1."
  kDecimalNested,  // "1. Title", clauses "1.1."
  kRoman,          // "I." with the title as text, clauses "1."
  kLeasing,        // "§1" with the title as text, clauses "1)"
  kPlain,          // each clause is "1.", "2." ... with its text
};

struct Step {
  Op op;
  const char* a = nullptr;
  const char* b = nullptr;
  short n = 0;
  ViewRoutine routine = nullptr;
};

constexpr Step chapter(const char* title, const char* fill = nullptr) {
  return {.op = Op::Chapter, .a = title, .b = fill};
}
constexpr Step header(short level, const char* text) {
  return {.op = Op::Header, .a = text, .n = level};
}
constexpr Step text(const char* text) { return {.op = Op::Text, .a = text}; }
constexpr Step item(const char* term, const char* text) {
  return {.op = Op::Item, .a = term, .b = text};
}
constexpr Step subItem(const char* term, const char* text) {
  return {.op = Op::SubItem, .a = term, .b = text};
}
constexpr Step absatz(const char* title, const char* text) {
  return {.op = Op::Absatz, .a = title, .b = text};
}
constexpr Step newLine(short times = 1) { return {.op = Op::NewLine, .n = times}; }
constexpr Step rule(short times = 1) { return {.op = Op::Rule, .n = times}; }
constexpr Step stepRight() { return {.op = Op::StepRight}; }
constexpr Step stepLeft() { return {.op = Op::StepLeft}; }
constexpr Step keep(short rows) { return {.op = Op::Keep, .n = rows}; }
constexpr Step boldOn() { return {.op = Op::BoldOn}; }
constexpr Step boldOff() { return {.op = Op::BoldOff}; }
constexpr Step newPage() { return {.op = Op::NewPage}; }
constexpr Step style(Numbering numbering) { return {.op = Op::Style, .n = numbering}; }
constexpr Step section(const char* title) { return {.op = Op::Section, .a = title}; }
constexpr Step clause(const char* text) { return {.op = Op::Clause, .a = text}; }
constexpr Step call(ViewRoutine routine) { return {.op = Op::Call, .routine = routine}; }
constexpr Step pageId(const char* name, const char* date) {
  return {.op = Op::PageId, .a = name, .b = date};
}

// The text through the message catalogue ("" stays "").
const char* translated(const char* text);

// Walks the steps into the open document; sections and clauses are counted
// from 1 within this walk.
void walk(Widget parent, ViewRecord* view, XtPointer flag, std::span<const Step> steps);

// "I", "II" ... for 1 to 3999.
std::string romanNumber(int number);

}  // namespace doc_steps
