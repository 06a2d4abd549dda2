// The five callbacks of an editable text field: focus in, every keystroke
// (checked by type, allowed values, column width and typing limits), value
// changed (dependent grids and information fields follow), Return (dates,
// field checks, look-ups, limits, moving on) and focus out (numbers
// reformatted, copy-on-leave). Refusals show their message in the
// information window and keep what the field held. Text widgets outside
// the fields (the entries of selection boxes) get the control-character
// check alone.
#include "qm_containers.h"
#include "qm_dates.h"
#include "qm_encodings.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_fonts.h"
#include "qm_field_colours.h"
#include "qm_colour_functions.h"
#include "qm_grid.h"
#include "qm_navigation.h"
#include "qm_numtext.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_strings.h"
#include "qm_text.h"
#include "qm_text_fields.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_view_fields.h"
#include "qm_windows.h"

#include <Xm/Label.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Return can nest, because a routine run for one Return may set off another before the first is
// done. The level is raised before its slot is written, so slots 1 to 32 are used, slot 0 stays
// free, and the array needs one entry more than this limit. A thirty-third nested Return is turned
// away.
constexpr int kMaxReturnDepth = 32;

struct ReturnLevel {
  short field;
  bool control;
};

// The Return nesting: depth and, per depth, the field and its Control flag.
std::int16_t returnDepth = 0;
ReturnLevel returnLevels[kMaxReturnDepth + 1];

// Picks the types that get number limits while typing and at Return, and reformatting plus minus
// colours when the field is left. A new numeric type letter must be added here and also in
// filterCharacters, which decides on its characters.
bool numericType(char type) {
  return type == kTypeMoney || type == kTypeInteger || type == kTypeNumber ||
         type == kTypePercent;
}

// The field of the widget in the view, or null (also while busy).
ViewField* activeField(Widget widget, ViewRecord* view, short* index = nullptr) {
  // The busy test keeps the callbacks from answering the program's own writes: code that rewrites
  // a field sets busy first, and a callback fired meanwhile finds no field and does nothing. The
  // entry itself can be null, so callers test the result.
  if (view == nullptr || view->busy != 0) return nullptr;
  short number = 0;
  if (!getVfNrFromWidget(widget, view, &number)) return nullptr;
  if (index != nullptr) *index = number;
  return view->fields[number];
}

// The view's form: three levels above the entry.
Widget messageParentOf(Widget widget) {
  Widget parent = widget;
  // The climb ends early at a widget without a parent, so a shallow widget tree yields its topmost
  // widget and not null.
  for (int i = 0; i < 3 && parent != nullptr && XtParent(parent) != nullptr; ++i)
    parent = XtParent(parent);
  return parent;
}

// Only the title is translated here. The text must arrive translated and formatted, as its callers
// build it from a translated pattern.
void showMessage(Widget parent, const char* title, const std::string& text) {
  qmVw_dispLabel(parent, qm_LangTrans(title), text.c_str(), 1, 0);
}

// The widget getter hands over a string that must be released with XtFree. It is copied first,
// with null turned into an empty text, so callers hold an ordinary string and own nothing else.
std::string textOfWidget(Widget widget) {
  char* text = qmVw_GetValueFromTextfieldWidget(widget);
  std::string result = qm_field::orEmpty(text);
  XtFree(text);
  return result;
}

// Accepts a decimal comma, so "1,5" becomes "1.5" and yields 1.5. Text with no leading number
// yields 0, which means an empty field is judged as the number 0 by the limit checks.
double numberOf(std::string text) {
  for (char& c : text)
    if (c == ',') c = '.';
  return std::strtod(text.c_str(), nullptr);
}

// Table 0 and below stand for "not bound". The slot range is tested before the array is read, so a
// field's binding can be passed in unchecked.
const TableRecord* boundTable(short table) {
  if (table <= 0 || table >= kTableSlots || db[table] == nullptr) return nullptr;
  return db[table];
}

// The column number is held against both the table's own column count and the fixed array size,
// since either may be the smaller. The entry found can still be null.
const ColumnRecord* boundColumn(short table, short column) {
  const TableRecord* record = boundTable(table);
  if (record == nullptr || column < 0 || column >= record->columnCount || column >= kColumnSlots)
    return nullptr;
  return record->columns[column];
}

// The first `count` characters of `source` (whole UTF-8 characters).
std::string firstCharacters(const char* source, std::size_t count) {
  // Counting happens at the first byte of a character, and its continuation bytes follow without
  // being counted. For "Größe" and a count of 3 the result is "Grö", four bytes long; the loop
  // stops at the first byte of "ß".
  std::string result;
  for (const char* p = source; *p != '\0'; ++p) {
    if (!isUtf8Continuation(*p)) {
      if (count == 0) break;
      --count;
    }
    result += *p;
  }
  return result;
}

// Replaces the inserted text of the change; shorter texts in place, longer
// ones in a new block the toolkit takes over.
void replaceInserted(XmTextVerifyCallbackStruct* change, const std::string& text) {
  // The toolkit inserts whatever the block holds when the callback returns, so changing the block
  // is how typed text gets altered without being refused.
  XmTextBlock block = change->text;
  if (static_cast<std::size_t>(block->length) >= text.size()) {
    // In place only the length marks the new end, and no terminator is written. Code that reads
    // the block must therefore go by block->length, as the checks here do.
    std::memcpy(block->ptr, text.data(), text.size());
    block->length = static_cast<int>(text.size());
    return;
  }
  block->ptr = XtMalloc(static_cast<Cardinal>(text.size() + 1));
  std::memcpy(block->ptr, text.c_str(), text.size() + 1);
  block->length = static_cast<int>(text.size());
}

// The length in bytes of the control character at text[at] (C0, DEL, or
// C1 in UTF-8); 0 when none stands there.
std::size_t controlCharacterLength(const std::string& text, std::size_t at) {
  // A zero byte does not count as a control character. C1 characters are the UTF-8 pairs C2 80 to
  // C2 9F, so C2 85 gives 2, while C2 A0, the no-break space, gives 0.
  const auto byte = static_cast<unsigned char>(text[at]);
  if ((byte >= 1 && byte <= 31) || byte == 127) return 1;
  if (byte == 0xC2 && at + 1 < text.size()) {
    const auto next = static_cast<unsigned char>(text[at + 1]);
    if (next >= 0x80 && next <= 0x9F) return 2;
  }
  return 0;
}

// Control characters (a control key typed, or pasted): a multi-line field
// keeps its line breaks and tabs and shows any other as "#"; every other
// field refuses them, so that none is ever stored. False when refused.
bool mendControlCharacters(std::string* inserted, char type) {
  // The result is built aside and moved over only at the end, so a refusal leaves the caller's
  // text as it was. In a multi-line field "a", carriage return, line feed, "b" becomes "a#", line
  // feed, "b".
  std::string mended;
  for (std::size_t at = 0; at < inserted->size();) {
    const std::size_t length = controlCharacterLength(*inserted, at);
    const char c = (*inserted)[at];
    if (length == 0) {
      mended += c;
      ++at;
      continue;
    }
    if (type != kTypeMultiLine) return false;
    // One "#" stands for the whole control character, even a two-byte one, and the step below
    // skips all its bytes so that no lone continuation byte is left behind.
    mended += c == '\t' || c == '\n' ? c : '#';
    at += length;
  }
  *inserted = std::move(mended);
  return true;
}

// Every inserted character checked by the type letter; false when one is
// refused.
bool filterCharacters(Widget parent, std::string* inserted, char type, bool upperCase) {
  // Control characters go first, so the checks by type see text without them. An empty insertion,
  // which is a plain deletion, passes through every step here and is accepted.
  if (!mendControlCharacters(inserted, type)) return false;
  if (upperCase && (type == kTypeText || type == kTypeMultiLine))
    *inserted = qm_GermanUppercase(*inserted);
  bool first = true;
  for (char& c : *inserted) {
    switch (type) {
      case kTypeText:
      case kTypeMultiLine:
        break;
      case kTypeYesNo:
        // Only the first byte decides: "J", "j" and "1" become "J", and anything else becomes "N".
        // A wrong key in a yes/no field is thus turned into an answer and not refused.
        if (first) c = c == 'J' || c == 'j' || c == '1' ? 'J' : 'N';
        break;
      case kTypeMoney:
      case kTypeNumber:
      case kTypePercent:
        if (isCharNum(c) == 0) return false;
        break;
      case kTypeDate:
      case kTypeTime:
        if (isCharDateTime(c) == 0) return false;
        break;
      case kTypeInteger:
        if (isCharInteger(c) == 0) return false;
        break;
      default:
        // An unknown type letter is a set-up error of the form, not of the user: it is reported,
        // and the character is kept.
        qmVw_DispError(parent, 0, "Programmfehler", "Fehlerhafte Typangabe im Feld:", "-ka-");
        break;
    }
    first = false;
  }
  // A multi-byte first character of a yes/no field became one letter.
  if (type == kTypeYesNo && !inserted->empty()) {
    // The loop above overwrote only the first byte. For "é", bytes C3 A9, it left "N" followed by
    // A9; end becomes 2 and one byte is erased, which leaves a plain "N".
    std::size_t end = 1;
    while (end < inserted->size() && isUtf8Continuation((*inserted)[end])) ++end;
    inserted->erase(1, end - 1);
  }
  return true;
}

std::string joinedValues(const ColumnOptionList* options) {
  std::string joined;
  for (int i = 0; i < options->count && i < kColumnOptionSlots; ++i) {
    if (i > 0) joined += ", ";
    joined += qm_field::orEmpty(options->texts[i]);
  }
  return joined;
}

// The range message of typing limits, or "" when the number is inside.
std::string limitMessage(double value, float lower, float upper, bool whileTyping) {
  // A limit of 0 means "no limit" on that side. Limits of 0 and 100 therefore test only the upper
  // end, and -5 passes.
  const bool hasLower = lower != 0.0F;
  const bool hasUpper = upper != 0.0F;
  bool below = hasLower && value < lower;
  bool above = hasUpper && value > upper;
  // With limits 10 and 500, typing "5" passes because "50" may follow, while "600" is refused at
  // once since further digits only take it further away. At Return the same "5" is refused, as
  // both sides then count in full.
  if (whileTyping) {
    // More digits can still mend a number below a positive lower limit or
    // above a negative upper one.
    below = below && lower < 0.0F;
    above = above && upper > 0.0F;
  }
  if (!below && !above) return {};
  if (hasLower && hasUpper)
    return _gtprintf(qm_LangTrans("Sie können nur Werte von %g bis %g eingeben."),
                     static_cast<double>(lower), static_cast<double>(upper));
  if (hasLower)
    return _gtprintf(qm_LangTrans("Sie können nur Werte ab %g eingeben."),
                     static_cast<double>(lower));
  return _gtprintf(qm_LangTrans("Sie können nur Werte bis %g eingeben."),
                   static_cast<double>(upper));
}

// The message of the Return limits, or "" when the number passes.
std::string returnLimitMessage(const ViewField* field, double value) {
  return qmVw_ReturnLimitMessage(field->labelText, field->returnLimits[0], field->returnLimits[1],
                                 field->noZero != 0, value);
}

// Runs the field's event routines keeping the busy flag as it was.
void raise(Widget widget, ViewField* field, ViewRecord* view, short code) {
  // Routines may change busy for their own writes, so the value from before the call is put back
  // whatever they leave. The view is written to after they return, so a routine must not free it.
  const unsigned char busy = view->busy;
  qm_ExecuteUserDefinedRoutines(widget, field, view, code);
  view->busy = busy;
}

void setWarningColours(Widget widget) {
  XtVaSetValues(widget, XmNforeground,
                static_cast<Pixel>(fn_getcolor(qmVw_WarningForegroundColor())), XmNbackground,
                static_cast<Pixel>(fn_getcolor(qmVw_WarningBackgroundColor())), nullptr);
}

void setMinusColours(Widget widget) {
  XtVaSetValues(widget, XmNforeground,
                static_cast<Pixel>(fn_getcolor(qmVw_MinusForegroundColor())), XmNbackground,
                static_cast<Pixel>(fn_getcolor(qmVw_MinusBackgroundColor())), nullptr);
}

// The selection list of a field asked for by Return (the field's routine
// with its selection button, or the error dialog without one).
void openSelection(ViewField* field, ViewRecord* view) {
  // The routine pointer is called without a test, so callers must have seen that selectionRoutine
  // is set. Both ways here from checkReturn do that before they ask for the list.
  if (field->selectionButton != nullptr) {
    field->selectionRoutine(field->selectionButton, view, nullptr);
    return;
  }
  qmVw_DispError(messageParentOf(field->widget), 0, "_AtomField_CR_CB", "LookUp",
                 "Das Feld hat keine Auswahltaste.");
}

// The two refusals differ in where the focus ends up. After refused the Return callback moves it
// back to the field; after refusedKeepFocus it leaves the focus alone, because a selection list or
// an error dialog has just been opened.
enum class Verdict { accepted, refused, refusedKeepFocus };

// The looked-up row of a key field (flags 64 and 128).
// The condition that finds the key's row. An upper-case key typed with
// "SS" that names no row finds one stored with ß in its place, as keys
// were upper-cased before ß became "SS".
std::string keyCondition(const std::string& from, const ColumnRecord* key,
                         const ViewField* field, const std::string& value) {
  // Returns the where clause with its closing semicolon, so one text serves both the existence
  // test and the later loading of the row.
  const std::string name = qmSql_Name(key->columnName);
  const std::string literal = qmVw_SqlKeyLiteral(field->typeLetters[0], value.c_str());
  const std::string exact = " where " + name + "=" + literal + ";";
  // A look-up the server did not answer keeps the exact condition: its
  // own look-up meets the same loss and decides nothing.
  if (field->upperCase == 0 || value.find("SS") == std::string::npos ||
      qmSql_Lookup(("select mandant_id" + from + exact).c_str()) != Lookup::NotFound)
    return exact;
  // Compares the stored key with each ß read as "SS". A typed "STRASSE" so finds a row stored as
  // "STRAßE", but only after the exact search has reported that there is no such row.
  return " where replace(" + name + ", '\xC3\x9F', 'SS')=" + literal + ";";
}

Verdict lookUp(Widget widget, ViewField* field, ViewRecord* view, const std::string& value) {
  const short table = field->binding[kRoleValueTable][0];
  const short column = field->binding[kRoleValueColumn][0];
  const TableRecord* record = boundTable(table);
  const ColumnRecord* key = boundColumn(table, column);
  // A field that is not bound to a known table and column has nothing to be looked up in, so the
  // value passes.
  if (record == nullptr || key == nullptr) return Verdict::accepted;
  const std::string from = " from " + qmSql_Name(record->sqlName);
  const std::string condition = keyCondition(from, key, field, value);
  const Lookup row = qmSql_Lookup(("select mandant_id" + from + condition).c_str());
  // Not known stored or new (the loss told): refused, nothing offered.
  if (row == Lookup::Unknown) return Verdict::refused;
  if (row == Lookup::Found) {
    // While defaults are being loaded it is enough that the row exists; its contents are not
    // fetched into the form.
    if (view->loadingDefaults != 0) return Verdict::accepted;
    if (view->tables[table] == nullptr) {
      CBCheck(view, table);
      return Verdict::accepted;
    }
    // The row is read into the view's copy of the table first, because the next step fills the
    // form from that copy. Swapping the two would show the previous row.
    qmSql_FindEntry(widget, ("select *" + from + condition).c_str(), view->tables[table]->columns);
    // A row shown is a row loaded: the form's load routines run.
    qmSql_DB2View(widget, view, table, field->linkGroup, 0, 1);
    return Verdict::accepted;
  }
  // A key that names no row is allowed unless the field insists on an existing one. That is how a
  // new key gets entered.
  if ((field->flags & kFlagForceFind) == 0) return Verdict::accepted;
  // Without automatic selection, or while defaults load, no list is opened and the focus goes back
  // to the field. In the remaining case the user is offered the list.
  if ((field->flags & kFlagAutoSelection) == 0 || view->loadingDefaults != 0)
    return Verdict::refused;
  openSelection(field, view);
  return Verdict::refusedKeepFocus;
}

constexpr char kInvalidDate[] =
    "Im Feld %s steht kein gültiges Datum: \"%s\".\nGeben Sie das Datum als TT.MM.JJJJ ein.";
constexpr char kInvalidTime[] =
    "Im Feld %s steht keine gültige Uhrzeit: \"%s\".\nGeben Sie die Uhrzeit als HH:MM oder "
    "HH:MM:SS ein.";

// Two digits from text[at] as a number below `limit`; false otherwise.
bool twoDigitsBelow(const std::string& text, std::size_t at, int limit, int* value) {
  // The length test comes first, so both digits can be read without running past the end. The
  // value is written even when it reaches the limit; only the result says whether it may be used.
  if (at + 2 > text.size() || !std::isdigit(static_cast<unsigned char>(text[at])) ||
      !std::isdigit(static_cast<unsigned char>(text[at + 1])))
    return false;
  *value = (text[at] - '0') * 10 + (text[at + 1] - '0');
  return *value < limit;
}

// A time of the day: H:MM or HH:MM, seconds optional (":SS"), hours below
// 24, minutes and seconds below 60.
bool isTimeOfDay(const std::string& text) {
  // One or two characters must stand before the colon. For "7:05" the colon is at 1, the minutes
  // are read at 2, the rest begins at 4, which is the end of the text, and the time is accepted.
  const std::size_t colon = text.find(':');
  if (colon == 0 || colon == std::string::npos || colon > 2) return false;
  int hours = 0;
  for (std::size_t i = 0; i < colon; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    hours = hours * 10 + (text[i] - '0');
  }
  int minutes = 0;
  int seconds = 0;
  if (hours > 23 || !twoDigitsBelow(text, colon + 1, 60, &minutes)) return false;
  // The minutes check has already shown that the text reaches at least this far. For "07:05:30"
  // the rest is 5, a colon stands there, and 5 + 3 equals the full length of 8; anything after the
  // seconds would break that equality.
  const std::size_t rest = colon + 3;
  if (rest == text.size()) return true;
  return text[rest] == ':' && rest + 3 == text.size() &&
         twoDigitsBelow(text, rest + 1, 60, &seconds);
}

// The checks of Return: the date of a date field, the user's check
// routines, the look-up of a key field, a value that must be typed or
// chosen, the limits of a number.
Verdict checkReturn(Widget widget, ViewField* field, ViewRecord* view) {
  // The checks run from the cheapest to the most far-reaching, and the first one to fail decides.
  // The user's own routines come before the look-up, so they can turn a value down before the
  // database is asked or a list opened.
  const char type = field->typeLetters[0];
  if (type == kTypeDate) {
    const std::string text = textOfWidget(widget);
    if (!text.empty()) {
      int day = 0;
      int month = 0;
      int year = 0;
      // Reports an invalid date itself. A text of blanks passes here, and if the parts below stay
      // 0 the field is emptied.
      if (!qmVw_DateTimeTextPasses(messageParentOf(widget), field->labelText, type, text))
        return Verdict::refused;
      qm_isCorrectDate(text.c_str(), &day, &month, &year);
      const unsigned char busy = view->busy;
      // The field is rewritten by the program, not the user. Busy keeps the field's own callbacks
      // from checking the new text or marking the field as edited.
      view->busy = 1;
      if (day == 0 && month == 0 && year == 0) {
        qmVw_SetValueToTextfieldWidget(widget, "", field);
      } else {
        // The date is handed over as year, month, day: 5 March 2024 goes in as "2024-03-05".
        qmVw_PutValue2Field(widget, field,
                            _gtprintf("%04d-%02d-%02d", year, month, day));
      }
      view->busy = busy;
    } else if ((field->moreFlags & kMoreFlagForceInput) != 0) {
      return Verdict::refused;
    }
  }
  // An empty time field passes, because blank text counts as valid. Unlike the date above, the
  // time is only checked and not rewritten.
  if (type == kTypeTime && !qmVw_DateTimeTextPasses(messageParentOf(widget), field->labelText,
                                                    type, textOfWidget(widget)))
    return Verdict::refused;
  // While defaults load the user's routines stay out. Otherwise a result of 0 refuses the Return,
  // and busy is put back as raise does it.
  if (view->loadingDefaults == 0) {
    const unsigned char busy = view->busy;
    const unsigned char passed =
        qm_ExecuteUserDefinedFunctions(widget, field, view, EV_CHECK_RETURN);
    view->busy = busy;
    if (passed == 0) return Verdict::refused;
  }
  // Read after the check routines have run, so a value they put into the field is the one looked
  // up and held against the limits.
  const std::string value = qmVw_GetValueFromField(widget, field, 0);
  const bool lookUpFlags = (field->flags & (kFlagAutoFind | kFlagForceFind)) != 0;
  if (!value.empty() && field->selectionRoutine != nullptr && lookUpFlags) {
    const Verdict verdict = lookUp(widget, field, view, value);
    if (verdict != Verdict::accepted) return verdict;
  }
  // An empty field without a selection routine is refused only if input is forced. With one, any
  // of the three look-up flags opens the list, or merely refuses while defaults load, when no list
  // can be answered.
  if (value.empty()) {
    if (field->selectionRoutine == nullptr) {
      if ((field->moreFlags & kMoreFlagForceInput) != 0) return Verdict::refused;
    } else if ((field->flags & (kFlagAutoSelection | kFlagAutoFind | kFlagForceFind)) != 0) {
      if (view->loadingDefaults != 0) return Verdict::refused;
      openSelection(field, view);
      return Verdict::refusedKeepFocus;
    }
  }
  // Typing limits apply here in full, including the side that was let through while typing, and
  // the separate Return limits follow. An empty value counts as 0, so a lower limit of 10 refuses
  // an empty field.
  if (numericType(type)) {
    const double number = numberOf(value);
    std::string message =
        limitMessage(number, field->typingLimits[0], field->typingLimits[1], false);
    if (message.empty()) message = returnLimitMessage(field, number);
    if (!message.empty()) {
      showMessage(messageParentOf(widget), "Eingabegrenzen", message);
      return Verdict::refused;
    }
  }
  return Verdict::accepted;
}

void moveOn(Widget widget, ViewField* field, ViewRecord* view) {
  // If a routine has already put the focus elsewhere, moving again would undo that. The flag
  // keepFocusOnce holds the focus for a single Return and is used up here even when the focus has
  // moved.
  if (XmGetFocusWidget(widget) != widget || field->keepFocusOnce != 0) {
    field->keepFocusOnce = 0;
    return;
  }
  if (field->traversalTarget != nullptr) {
    qmVw_Traverse2Field(widget, view, field->traversalTarget);
  } else {
    XmProcessTraversal(widget, XmTRAVERSE_NEXT_TAB_GROUP);
  }
  field->keepFocusOnce = 0;
}

void accept(Widget widget, ViewField* field, ViewRecord* view, bool control) {
  returnLevels[returnDepth].control = false;
  const bool loading = view->loadingDefaults != 0;
  _NotiereZoomParameter(widget, view, nullptr);
  // Takes back the warning colours that an earlier refused Return may have left on the field.
  qmVw_SetField2DefaultColor(widget, field);
  if (field->changedSinceFocus != 0) {
    // Cleared before the routine runs, so a Return nested inside it does not raise the same event
    // again, while a change the routine makes to the field can set the flag anew.
    field->changedSinceFocus = 0;
    field->valueState |= kValueAccepted;
    if (!loading) raise(widget, field, view, EV_AFTER_RETURN);
  }
  if (!loading) raise(widget, field, view, EV_RETURN);
  returnLevels[returnDepth].control = control;
  // In a multi-line field a plain Return belongs to the text, so only Return with Control moves
  // on. The other events are raised in either case, the last one after the focus has moved.
  if (field->typeLetters[0] != kTypeMultiLine || control) moveOn(widget, field, view);
  if (!loading) raise(widget, field, view, EV_RETURN_DONE);
}

std::string trimmed(const char* text) {
  std::string result = qm_field::orEmpty(text);
  const auto first = result.find_first_not_of(" \t\n");
  // Text of nothing but blanks, tabs and line breaks becomes empty. Past this test at least one
  // other character exists, so the search for the last one cannot fail.
  if (first == std::string::npos) return {};
  result.erase(0, first);
  result.erase(result.find_last_not_of(" \t\n") + 1);
  return result;
}

// One column of a copy-on-leave list: where the value goes, whether only
// into empty fields, and the view's copy of the table's row.
struct CopyTarget {
  short table;
  short column;
  bool onlyEmpty;
  TableRecord* copy;
};

// The field bound to the column through a link: the row whose key column
// holds the value is looked up and shown.
void copyThroughLink(Widget widget, ViewRecord* view, ViewField* target, const CopyTarget& to,
                     const std::string& value) {
  const short linkColumn = target->binding[kRoleLinkColumn][0];
  const ColumnRecord* link = to.copy != nullptr && linkColumn >= 0 && linkColumn < kColumnSlots
                                 ? to.copy->columns[linkColumn]
                                 : nullptr;
  const std::string linked = trimmed(link != nullptr ? link->currentValue : nullptr);
  // Whether the target is empty is judged by the link column in the row copy, not by the text
  // shown, since the field shows a column of the linked row.
  if (to.onlyEmpty && !linked.empty()) return;
  const ColumnRecord* key = boundColumn(to.table, to.column);
  const TableRecord* record = boundTable(to.table);
  if (to.copy == nullptr || key == nullptr || record == nullptr) return;
  const std::string statement =
      "select * from " + qmSql_Name(record->sqlName) + " where " +
      qmSql_Name(key->columnName) + " = " + qmSql_Literal(mysql, value) + ";";
  // The read fills the row copy, and only a row that was found is shown. With no match the target
  // field stays as it was.
  if (!qmSql_FindEntry(widget, statement.c_str(), to.copy->columns)) return;
  qm_valcpy(view->tables, to.table, linkColumn, value.c_str());
  qmSql_DB2View(widget, view, to.table, nullptr, 0, 0);
  // The target is treated as if Return had been accepted in it, so routines waiting for a new
  // value there run as well.
  raise(target->widget, target, view, EV_AFTER_RETURN);
}

// A field bound to the column directly: the value shown and kept in the
// row copy.
void copyIntoField(ViewRecord* view, ViewField* target, const CopyTarget& to,
                   const std::string& value) {
  const std::string shown = trimmed(textOfWidget(target->widget).c_str());
  // Here the text on screen decides, because the field shows the column itself. Blanks alone count
  // as empty.
  if (to.onlyEmpty && !shown.empty()) return;
  if (to.copy != nullptr) qm_valcpy(view->tables, to.table, to.column, value.c_str());
  qmVw_PutValue2Field(target->widget, target, value.c_str());
}

// Copy-on-leave: the value goes to the fields bound to each listed column.
void copyOnLeave(Widget widget, ViewField* field, ViewRecord* view) {
  const std::string value = qmVw_GetValueFromField(widget, field, 0);
  // The list ends at the first entry whose table is 0, so entries after a gap are not read.
  for (int entry = 0; entry < kCopyOnLeaveEntries && field->copyTables[entry] != 0; ++entry) {
    const short table = field->copyTables[entry];
    const CopyTarget to{table, field->copyColumns[entry], (field->copyFlags[entry] & 1) != 0,
                        table > 0 && table < kTableSlots ? view->tables[table] : nullptr};
    // The loop stops before lastFieldIndex, which serves as an exclusive bound. Every field bound
    // to the column gets the value, so one list entry can fill several fields.
    for (int i = 0; i < view->lastFieldIndex && i < kMaxViewFields; ++i) {
      ViewField* target = view->fields[i];
      if (target == nullptr || target->widget == nullptr ||
          target->binding[kRoleValueTable][0] != to.table ||
          target->binding[kRoleValueColumn][0] != to.column)
        continue;
      // A link table set on the target means the value is a key into another row, which must be
      // fetched first.
      if (target->binding[kRoleLinkTable][0] != 0)
        copyThroughLink(widget, view, target, to, value);
      else
        copyIntoField(view, target, to, value);
    }
  }
}

void setCursorVisible(Widget widget, bool visible) {
  if (XmIsTextField(widget) || XmIsText(widget))
    XtVaSetValues(widget, XmNcursorPositionVisible, visible ? True : False, nullptr);
}

// The check of qmVw_RefuseControlCharacters.
void refuseControlCharacters(Widget widget, XtPointer, XtPointer callData) {
  auto* change = static_cast<XmTextVerifyCallbackStruct*>(callData);
  // Deletions carry no text and changes already refused need no check, so both are left as they
  // are.
  if (change == nullptr || change->doit == False || change->text == nullptr ||
      change->text->ptr == nullptr || change->text->length <= 0)
    return;
  const std::string typed(change->text->ptr, static_cast<std::size_t>(change->text->length));
  int mode = XmSINGLE_LINE_EDIT;  // an int resource
  // Only the Text widget has an edit mode to ask for. A TextField keeps the single-line default
  // and so refuses every control character.
  if (XmIsText(widget)) XtVaGetValues(widget, XmNeditMode, &mode, nullptr);
  std::string inserted = typed;
  if (!mendControlCharacters(&inserted, mode == XmMULTI_LINE_EDIT ? kTypeMultiLine : kTypeText))
    change->doit = False;
  else if (inserted != typed)
    replaceInserted(change, inserted);
}

}  // namespace

// Judges one change before it reaches the widget, and may alter the inserted text instead of
// refusing it. The characters are checked by type first; then the text the field would hold
// afterwards is held against the allowed values, the column width and the typing limits. False
// means refuse, and the caller must then clear doit itself.
bool qm_ProofUserInput(Widget, ViewRecord*, Widget messageParent,
                       XmTextVerifyCallbackStruct* change, const char* current, short table,
                       short column, char type, unsigned char upperCase, float lowerLimit,
                       float upperLimit, bool checkLength) {
  if (change == nullptr || change->text == nullptr) return true;
  XmTextBlock block = change->text;
  std::string inserted = block->ptr != nullptr && block->length > 0
                             ? std::string(block->ptr, static_cast<std::size_t>(block->length))
                             : std::string();
  if (!filterCharacters(messageParent, &inserted, type, upperCase != 0)) return false;
  // Some checks mend the text, such as a yes/no letter or upper case, and the mended form must go
  // back into the block, or the widget would insert what was typed.
  if (!inserted.empty() && inserted != std::string(block->ptr, block->length))
    replaceInserted(change, inserted);
  // Unbound and multi-line fields get the character check alone. Column 0 counts as unbound here,
  // although boundColumn would accept it.
  if (table <= 0 || column <= 0 || type == kTypeMultiLine) return true;
  const ColumnRecord* record = boundColumn(table, column);
  if (record == nullptr) return true;

  const std::string before = qm_field::orEmpty(current);
  // Both ends are clamped to the current text, and the end never lies before the start, so the two
  // substr calls stay in range.
  const auto start = std::min<std::size_t>(static_cast<std::size_t>(std::max(0L, static_cast<long>(change->startPos))), before.size());
  const auto end = std::min<std::size_t>(std::max<std::size_t>(start, static_cast<std::size_t>(std::max(0L, static_cast<long>(change->endPos)))), before.size());
  // Builds the text as it would stand after the change. With "1234" in the field, start 1, end 3
  // and "9" inserted, this is "1" + "9" + "4" = "194".
  const std::string typed = before.substr(0, start) + inserted + before.substr(end);

  const ColumnOptionList* options = record->options;
  // A plain deletion is never refused by the list, so a value can be taken back letter by letter.
  if (options != nullptr && options->count > 0 && !inserted.empty()) {
    bool inside = false;
    // The new text only has to occur somewhere in an allowed value, so a half-typed entry passes.
    // With "offen" and "bezahlt" allowed, "be" is accepted and "bx" is not; upper and lower case
    // count as different.
    for (int i = 0; i < options->count && i < kColumnOptionSlots && !inside; ++i)
      inside = options->texts[i] != nullptr && std::strstr(options->texts[i], typed.c_str()) != nullptr;
    if (!inside) {
      // Something already in the field means the user is on the way to a value, so the change is
      // refused and the allowed ones are listed. In an empty field the typed text is replaced
      // instead.
      if (!before.empty()) {
        const TableRecord* owner = boundTable(table);
        std::string message = _gtprintf(
            qm_LangTrans("Sie können in das Feld %s-%s folgende Einträge eingeben:"),
            owner != nullptr ? owner->tableName : "", record->columnName);
        message += "\n" + joinedValues(options) + "\n";
        showMessage(messageParent, "Eingabe", message);
        return false;
      }
      const char* source = record->defaultValue != nullptr && record->defaultValue[0] != '\0'
                               ? record->defaultValue
                               : qm_field::orEmpty(options->texts[0]);
      // As many characters are taken as were typed: with the default "offen", an "x" typed into an
      // empty field turns into "o".
      replaceInserted(change, firstCharacters(source, utf8CharacterCount(inserted)));
    }
  }
  // The width is counted in characters, not bytes. "größe" takes 5 of the column's places although
  // it is 7 bytes long.
  if (checkLength && record->declaredWidth > 0 &&
      utf8CharacterCount(typed) > static_cast<std::size_t>(record->declaredWidth)) {
    showMessage(messageParent, "Eingabe",
                _gtprintf(qm_LangTrans("Sie können in dieses Feld maximal %d Zeichen eingeben."),
                          record->declaredWidth));
    return false;
  }
  // Deletions are not held against the limits, so a number can be shortened on the way to another
  // one. The full check follows at Return.
  if (numericType(type) && !inserted.empty()) {
    const std::string message = limitMessage(numberOf(typed), lowerLimit, upperLimit, true);
    if (!message.empty()) {
      showMessage(messageParent, "Eingabegrenzen", message);
      return false;
    }
  }
  return true;
}

// Makes the field ready for typing. The cursor is switched on before the field is looked up, so it
// appears even when the view is busy and the rest is skipped.
void _AtomField_FC_CB(Widget widget, XtPointer client, XtPointer) {
  setCursorVisible(widget, true);
  auto* view = static_cast<ViewRecord*>(client);
  ViewField* field = activeField(widget, view);
  if (field == nullptr) return;
  const unsigned char busy = view->busy;
  view->busy = 1;
  const char type = field->typeLetters[0];
  if ((type == kTypeMoney || type == kTypeNumber || type == kTypePercent) &&
      !textOfWidget(widget).empty()) {
    // Replaces the formatted display by the field's plain value, the counterpart of the formatting
    // done when the field is left. It runs under busy, so it does not count as an edit.
    const std::string plain = qmVw_GetValueFromField(widget, field, 0);
    qmVw_SetValueToTextfieldWidget(widget, plain.c_str(), field);
  }
  qm_ExecuteUserDefinedRoutines(widget, field, view, EV_FOCUS_IN);
  // The routines may have cleared busy, and the selection and scrolling below still belong to the
  // set-up, so it is set again.
  view->busy = 1;
  if (XmIsTextField(widget)) {
    if ((field->flags & kFlagAutoClear) != 0)
      XmTextFieldSetSelection(widget, 0, XmTextFieldGetLastPosition(widget),
                              XtLastTimestampProcessed(XtDisplay(widget)));
    XmTextFieldShowPosition(widget, XmTextFieldGetInsertionPosition(widget));
  } else if (XmIsText(widget)) {
    if ((field->flags & kFlagAutoClear) != 0)
      XmTextSetSelection(widget, 0, XmTextGetLastPosition(widget),
                         XtLastTimestampProcessed(XtDisplay(widget)));
    XmTextShowPosition(widget, XmTextGetInsertionPosition(widget));
  }
  view->busy = busy;
  _NotiereZoomParameter(widget, view, nullptr);
  // Cleared last, so nothing done while the field was being prepared counts as a change by the
  // user.
  field->changedSinceFocus = 0;
}

void _AtomField_MV_CB(Widget widget, XtPointer client, XtPointer callData) {
  auto* view = static_cast<ViewRecord*>(client);
  auto* change = static_cast<XmTextVerifyCallbackStruct*>(callData);
  ViewField* field = activeField(widget, view);
  if (field == nullptr || change == nullptr) return;
  XmTextBlock block = change->text;
  // The routine sees insertions only, and the text is copied only if the field has such a routine
  // at all.
  if (block != nullptr && block->ptr != nullptr && block->length > 0 &&
      qm_isExecuteUserDefinedFunction(widget, field, EV_MODIFY_VERIFY)) {
    std::string inserted(block->ptr, static_cast<std::size_t>(block->length));
    char* saved = view->exchangeText;
    // Lends the routine a writable copy of the typed text. It can be edited in place up to its own
    // length; for a longer text the routine has to set the pointer to a buffer of its own.
    view->exchangeText = inserted.data();
    raise(widget, field, view, EV_MODIFY_VERIFY);
    // Reads through the pointer again, because the routine may have changed it, and copies before
    // the old pointer is restored. The old one must come back, as the local copy ends with this
    // block.
    const std::string replaced = qm_field::orEmpty(view->exchangeText);
    view->exchangeText = saved;
    if (replaced != std::string(block->ptr, static_cast<std::size_t>(block->length)))
      replaceInserted(change, replaced);
  }
  // Refuses deletions as well as insertions, as it does not look at what the change contains.
  if (field->locked != 0) {
    change->doit = False;
    return;
  }
  const std::string current = textOfWidget(widget);
  if (!qm_ProofUserInput(widget, view, messageParentOf(widget), change, current.c_str(),
                         field->binding[kRoleValueTable][0], field->binding[kRoleValueColumn][0],
                         field->typeLetters[0], field->upperCase, field->typingLimits[0],
                         field->typingLimits[1], true))
    change->doit = False;
}

// Raises one event before and one after the dependent fields have followed, so a routine can act
// on either state. Writes made under busy do not get this far, which is why filling a field by
// program can leave the changed marks alone.
void _AtomField_VC_CB(Widget widget, XtPointer client, XtPointer) {
  auto* view = static_cast<ViewRecord*>(client);
  ViewField* field = activeField(widget, view);
  if (field == nullptr) return;
  raise(widget, field, view, EV_VALUE_CHANGED);
  const short valueTable = field->binding[kRoleValueTable][0];
  const short valueColumn = field->binding[kRoleValueColumn][0];
  const short linkTable = field->binding[kRoleLinkTable][0];
  const short linkColumn = field->binding[kRoleLinkColumn][0];
  if (field->suppressReturn == 0) {
    for (short i = 0; i < view->lastFieldIndex && i < kMaxViewFields; ++i) {
      const ViewField* grid = view->fields[i];
      if (grid == nullptr || (grid->wtyp != WTYP_TABLE && grid->wtyp != WTYP_LIST)) continue;
      const short gridTable = grid->binding[kRoleLinkTable][0];
      const short gridColumn = grid->binding[kRoleLinkColumn][0];
      const bool sameLink = linkTable != 0 && gridTable == linkTable && gridColumn == linkColumn;
      const bool sameValue = gridTable == valueTable && gridColumn == valueColumn;
      // A grid follows if its link is the same as this field's link, or if it points to the very
      // column this field holds. A grid without a link table depends on nothing here.
      if (gridTable == 0 || (!sameLink && !sameValue)) continue;
      // The refresh takes its key and field number from the view, so both are lent to it and put
      // back afterwards. Without that, later code would find the key of this field and the number
      // of the grid.
      const std::string savedKey = view->masterKey;
      const short savedIndex = view->currentFieldIndex;
      const std::string value = qmVw_GetValueFromField(widget, field, 0);
      // One byte is kept back for the terminator, and a longer value is cut to fit the key buffer.
      const std::size_t length = utf8CutLength(value.c_str(), value.size(), kMasterKeySize - 1);
      std::memcpy(view->masterKey, value.data(), length);
      view->masterKey[length] = '\0';
      view->currentFieldIndex = i;
      table_refresh(widget, view, 0);
      std::memcpy(view->masterKey, savedKey.c_str(), savedKey.size() + 1);
      view->currentFieldIndex = savedIndex;
    }
  }
  std::string number;
  for (short i = 0; i < view->lastFieldIndex && i < kMaxViewFields; ++i) {
    const ViewField* info = view->fields[i];
    if (info == nullptr || info->wtyp != WTYP_INFO || info->widget == nullptr ||
        info->variableType != kVarShort || info->binding[kRoleValueTable][0] != valueTable ||
        info->binding[kRoleValueColumn][0] != valueColumn)
      continue;
    // The value is read when the first matching information field turns up, so a form without one
    // spares the reading. Text that is no number counts as 0 in the comparison.
    if (number.empty()) number = qmVw_GetValueFromField(widget, field, 0);
    const int wanted = std::atoi(number.c_str());
    // If no entry has the wanted number, the label is emptied, so the text of an earlier value
    // does not stay on screen.
    const char* shown = "";
    for (int k = 0; k < kInfoEntries; ++k)
      if (info->infoTexts[k] != nullptr && info->infoValues[k] == wanted) {
        shown = info->infoTexts[k];
        break;
      }
    XmString label = XmStringCreateLtoR(const_cast<char*>(shown), qm_GetLabelFont());
    XtVaSetValues(info->widget, XmNlabelString, label, nullptr);
    // The label widget keeps its own copy of the string, so this one is freed here.
    XmStringFree(label);
  }
  raise(widget, field, view, EV_VALUE_ASSIGNED);
  _NotiereZoomParameter(widget, view, nullptr);
  // Set after the last event, so a routine run by that event still sees the state from before this
  // change. The view and the row copies of both bound tables are marked as changed too.
  field->changedSinceFocus = 1;
  field->valueState |= kValueEdited;
  view->changed = 1;
  for (short table : {valueTable, linkTable})
    if (table > 0 && table < kTableSlots && view->tables[table] != nullptr)
      view->tables[table]->changed = 1;
}

void _AtomField_CR_CB(Widget widget, XtPointer client, XtPointer callData) {
  auto* view = static_cast<ViewRecord*>(client);
  auto* call = static_cast<XmAnyCallbackStruct*>(callData);
  // The data is taken for the larger record only if its reason says so; an ordinary Motif callback
  // passes a smaller structure. Through this record a caller learns that the Return was refused.
  FieldReturnCall* record =
      call != nullptr && call->reason == kReasonReturnCheck ? static_cast<FieldReturnCall*>(callData)
                                                            : nullptr;
  short index = 0;
  ViewField* field = activeField(widget, view, &index);
  if (field == nullptr) return;
  if (returnDepth >= kMaxReturnDepth) {
    ctrace(2, "Stack overflow in _AtomField_CR_CB (exit)");
    if (record != nullptr) record->accept = False;
    return;
  }
  // From here on every way out has to lower the depth again, or the limit would be reached by
  // Returns that have long ended.
  ++returnDepth;
  returnLevels[returnDepth] = {index, false};
  const XEvent* event = call != nullptr ? call->event : nullptr;
  // Only a real key press with its event counts, and a field can have its Return switched off. In
  // both cases accept stays as the caller set it.
  if (event == nullptr || event->type != KeyPress || field->suppressReturn != 0) {
    --returnDepth;
    return;
  }
  const bool control = (event->xkey.state & ControlMask) != 0;
  const Verdict verdict = checkReturn(widget, field, view);
  if (verdict == Verdict::accepted) {
    accept(widget, field, view, control);
  } else {
    if (record != nullptr) record->accept = False;
    setWarningColours(widget);
    // The focus goes back only after a plain refusal. With a selection list just opened, that
    // would take the focus away from it.
    if (verdict == Verdict::refused) qmVw_Traverse2Field(widget, view, widget);
  }
  --returnDepth;
}

void _AtomField_LF_CB(Widget widget, XtPointer client, XtPointer) {
  setCursorVisible(widget, false);
  auto* view = static_cast<ViewRecord*>(client);
  ViewField* field = activeField(widget, view);
  if (field == nullptr) return;
  // Numbers are reformatted first, then the copy-on-leave fields are filled, and the leave event
  // comes last, so its routines find the copies made.
  const char type = field->typeLetters[0];
  if (numericType(type)) {
    const unsigned char busy = view->busy;
    view->busy = 1;
    const ColumnRecord* column =
        boundColumn(field->binding[kRoleValueTable][0], field->binding[kRoleValueColumn][0]);
    // The number of decimals comes from the bound column. A field without one is shown with two,
    // and integers ignore the value.
    const short decimals = field->binding[kRoleValueTable][0] > 0 && column != nullptr
                               ? column->decimals
                               : 2;
    const std::string text = textOfWidget(widget);
    if (!text.empty()) {
      const std::string shown = type == kTypeInteger ? convertnum2num(text.c_str(), 0)
                                                     : convert2currency(text.c_str(), decimals);
      qmVw_SetValueToTextfieldWidget(widget, shown.c_str(), field);
    }
    // The sign is taken from the text read before formatting, so it does not depend on how the
    // formatted number is written.
    if (numberOf(text) < 0.0) {
      setMinusColours(widget);
    } else {
      qmVw_SetField2DefaultColor(widget, field);
    }
    // Put back before the copying starts, so the fields that receive the value answer their own
    // change callbacks as usual.
    view->busy = busy;
  }
  copyOnLeave(widget, field, view);
  raise(widget, field, view, EV_LEAVE_FIELD);
}

void qmVw_RefuseControlCharacters(Widget text) {
  if (text != nullptr)
    XtAddCallback(text, XmNmodifyVerifyCallback, refuseControlCharacters, nullptr);
}

bool qmVw_IsDateTimeText(char type, const std::string& text) {
  // Empty or blank text is valid for every type; whether a value is required is decided elsewhere,
  // in checkReturn. Types other than date and time pass whatever they hold.
  if (text.find_first_not_of(' ') == std::string::npos) return true;
  if (type == kTypeDate) return qm_isCorrectDate(text.c_str(), nullptr, nullptr, nullptr) != 0;
  return type != kTypeTime || isTimeOfDay(text);
}

bool qmVw_DateTimeTextPasses(Widget messageParent, const char* label, char type,
                             const std::string& text) {
  if (qmVw_IsDateTimeText(type, text)) return true;
  showMessage(messageParent, "Eingabe",
              _gtprintf(qm_LangTrans(type == kTypeDate ? kInvalidDate : kInvalidTime),
                        qm_field::orEmpty(label), text.c_str()));
  return false;
}

// Returns the first limit broken as a message, or an empty text. Both ends belong to the range:
// with 10 and 50, the value 50 passes and 51 does not. A limit of 0 means none on that side, which
// is why forbidding the value 0 needs the separate flag.
std::string qmVw_ReturnLimitMessage(const char* title, float lower, float upper, bool noZero,
                                    double value) {
  const bool hasLower = lower != 0.0F;
  const bool hasUpper = upper != 0.0F;
  if (hasLower && hasUpper && (value < lower || value > upper))
    return _gtprintf(qm_LangTrans("Sie können in das Feld %s Werte von %g bis %g eingeben."),
                     title, static_cast<double>(lower), static_cast<double>(upper));
  if (hasLower && !hasUpper && value < lower)
    return _gtprintf(qm_LangTrans("Sie können in das Feld %s Werte ab %g eingeben."), title,
                     static_cast<double>(lower));
  if (hasUpper && !hasLower && value > upper)
    return _gtprintf(qm_LangTrans("Sie können in das Feld %s Werte bis %g eingeben."), title,
                     static_cast<double>(upper));
  // Reached only when no range was broken, so with a lower limit of 10 a 0 is answered with the
  // range message and not with this one.
  if (noZero && value == 0.0)
    return _gtprintf(qm_LangTrans("Sie dürfen in das Feld %s keinen Wert 0 eingeben."), title);
  return {};
}
