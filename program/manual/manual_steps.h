// The built-in manuals are constant tables of document steps walked by
// walkManual. A step either adds a piece to the pending text or makes one
// qmDoc_ call; calls that take a text without a text of their own take the
// pending one (its pieces joined, each line-starting piece on a new line)
// and clear it.
//
// Translated texts are written M_("...") (the one marker xgettext extracts:
// `xgettext --keyword=M_`); they are looked up in the current text domain
// when the step is walked. A plain literal passes as it stands.
#pragma once

#include <X11/Intrinsic.h>

#include <span>

namespace talvo_manual {

// A message of the catalogue; a plain `const char*` is a literal.
struct Msg {
  const char* text;
};

}  // namespace talvo_manual

#define M_(text) (::talvo_manual::Msg{text})

namespace talvo_manual {

enum class Op : unsigned char {
  Line,         // piece starting a new line
  Glue,         // piece glued to the line before it
  Format,       // a format starting a new line; the Arg steps after it fill its %s
  Arg,          // value for the format before it, as it stands
  Chapter,
  Header,       // n1: level
  Text,
  Absatz,       // a: title; the text is the pending one
  Item,         // a: term; the explanation is the pending one
  BeginSubItem, // the title is the pending one
  EndSubItem,
  Picture,      // a: caption, b: file, c: subtitle (null: the pending text); n1 × n2;
                // dialog pictures repeat the file
  NewLine,
  StepRight,
  StepLeft,
  BoldOn,
  BoldOff,
  Align,        // kind 1
  EndAlign,
  BeginBlock,
  EndBlock,
  Index,
  Label,
  Referenz,
};

struct Step {
  Op op;
  const char* a = nullptr;
  const char* b = nullptr;
  const char* c = nullptr;
  short n1 = 0;
  short n2 = 0;
  bool translateA = false;  // a passes the catalogue
  bool translateC = false;  // c passes the catalogue
  bool enlargement = false; // the picture's file again as its enlargement
};

// --- Pieces of the pending text ---------------------------------------------------
constexpr Step line(Msg m) { return {.op = Op::Line, .a = m.text, .translateA = true}; }
constexpr Step line(const char* literal) { return {.op = Op::Line, .a = literal}; }
constexpr Step glue(Msg m) { return {.op = Op::Glue, .a = m.text, .translateA = true}; }
constexpr Step glue(const char* literal) { return {.op = Op::Glue, .a = literal}; }
constexpr Step format(Msg m) { return {.op = Op::Format, .a = m.text, .translateA = true}; }
constexpr Step arg(const char* literal) { return {.op = Op::Arg, .a = literal}; }

// --- Calls ------------------------------------------------------------------------
constexpr Step chapter(Msg m) { return {.op = Op::Chapter, .a = m.text, .translateA = true}; }
constexpr Step chapter(const char* asIs) { return {.op = Op::Chapter, .a = asIs}; }
constexpr Step beginBlock() { return {.op = Op::BeginBlock}; }
constexpr Step endBlock() { return {.op = Op::EndBlock}; }
constexpr Step header(short level, Msg m) {
  return {.op = Op::Header, .a = m.text, .n1 = level, .translateA = true};
}
constexpr Step header(short level, const char* asIs) {
  return {.op = Op::Header, .a = asIs, .n1 = level};
}
// A heading made of the pending pieces.
constexpr Step header(short level) { return {.op = Op::Header, .n1 = level}; }
constexpr Step text() { return {.op = Op::Text}; }
// One-line prose: the message alone.
constexpr Step text(Msg m) { return {.op = Op::Text, .a = m.text, .translateA = true}; }
constexpr Step text(const char* literal) { return {.op = Op::Text, .a = literal}; }
constexpr Step absatz(Msg title) { return {.op = Op::Absatz, .a = title.text, .translateA = true}; }
constexpr Step item(Msg term) { return {.op = Op::Item, .a = term.text, .translateA = true}; }
constexpr Step item(const char* asIs) { return {.op = Op::Item, .a = asIs}; }
constexpr Step beginSubItem() { return {.op = Op::BeginSubItem}; }
constexpr Step endSubItem() { return {.op = Op::EndSubItem}; }
constexpr Step newLine() { return {.op = Op::NewLine}; }
constexpr Step stepRight() { return {.op = Op::StepRight}; }
constexpr Step stepLeft() { return {.op = Op::StepLeft}; }
constexpr Step boldOn() { return {.op = Op::BoldOn}; }
constexpr Step boldOff() { return {.op = Op::BoldOff}; }
constexpr Step align() { return {.op = Op::Align, .n1 = 1}; }
constexpr Step endAlign() { return {.op = Op::EndAlign, .n1 = 1}; }
constexpr Step index(Msg term) { return {.op = Op::Index, .a = term.text, .translateA = true}; }
constexpr Step label(const char* name) { return {.op = Op::Label, .a = name}; }
constexpr Step referenz(const char* name) { return {.op = Op::Referenz, .a = name}; }

// Pictures: a file name becomes a path through _AddPICURL when walked.
// Dialog picture: caption, the file as picture and enlargement, 0 × 200.
constexpr Step dialogPicture(Msg caption, const char* file) {
  return {.op = Op::Picture, .a = caption.text, .b = file, .c = "", .n1 = 0, .n2 = 200,
          .translateA = true, .enlargement = true};
}
constexpr Step dialogPicture(const char* caption, const char* file) {
  return {.op = Op::Picture, .a = caption, .b = file, .c = "", .n1 = 0, .n2 = 200,
          .enlargement = true};
}
// Key picture: 160 × 100, no enlargement.
constexpr Step keyPicture(Msg caption, const char* file) {
  return {.op = Op::Picture, .a = caption.text, .b = file, .c = "", .n1 = 160, .n2 = 100,
          .translateA = true};
}
// Plain illustration: its own size (0 × 0 as a rule), no enlargement.
constexpr Step illustration(Msg caption, const char* file, short width = 0, short height = 0) {
  return {.op = Op::Picture, .a = caption.text, .b = file, .c = "", .n1 = width, .n2 = height,
          .translateA = true};
}
constexpr Step illustration(const char* caption, const char* file, short width = 0,
                            short height = 0) {
  return {.op = Op::Picture, .a = caption, .b = file, .c = "", .n1 = width, .n2 = height};
}
constexpr Step illustration(Msg caption, const char* file, Msg subtitle, short width = 0,
                            short height = 0) {
  return {.op = Op::Picture, .a = caption.text, .b = file, .c = subtitle.text, .n1 = width,
          .n2 = height, .translateA = true, .translateC = true};
}
constexpr Step illustration(const char* caption, const char* file, Msg subtitle,
                            short width = 0, short height = 0) {
  return {.op = Op::Picture, .a = caption, .b = file, .c = subtitle.text, .n1 = width,
          .n2 = height, .translateC = true};
}

// Plain illustration whose subtitle is the pending text (several messages).
constexpr Step illustrationWithText(Msg caption, const char* file, short width = 0,
                                    short height = 0) {
  return {.op = Op::Picture, .a = caption.text, .b = file, .c = nullptr, .n1 = width,
          .n2 = height, .translateA = true};
}

// Makes the calls of the steps in order. The pending text left at the end
// is dropped (a table never leaves one: checked by the manual's tests).
void walkManual(std::span<const Step> steps);

// The catalogue's translation of a message of the current text domain; ""
// stays "" (never the catalogue's header).
const char* translated(const char* message);

// The translation of a format when it has the same conversions in the same
// order as the German one, else the German format.
const char* checkedFormat(const char* german);

}  // namespace talvo_manual
