// Field values: a stored value (the text of a table copy) is shown in a
// field formatted by its data-type letter, and read back from the widget in
// stored form. Negative numbers take the minus colours, hide-if-empty
// fields vanish while empty, and a new column value reaches every field
// bound to it. Dates are never replaced: the empty and null dates show
// empty and read back as "0000-00-00".
#include "field_puts.h"

#include "qm_colour_functions.h"
#include "qm_dates.h"
#include "qm_fields.h"
#include "qm_view_fields.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_grid.h"
#include "qm_numtext.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_sqlmeta.h"
#include "qm_strings.h"
#include "qm_trace.h"
#include "qm_view.h"
#include "qm_widgets.h"

#include <X11/IntrinsicP.h>
#include <X11/xpm.h>
#include <Xm/Label.h>
#include <Xm/LabelP.h>
#include <Xm/ManagerP.h>
#include <Xm/PrimitiveP.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

// Limit of both buffers below, terminator included; keepIn cuts longer texts to it.
constexpr std::size_t kValueBufferSize = 32000;
// Used whenever the bound column cannot be found, not just for fields without a binding.
constexpr short kDefaultDecimals = 2;
constexpr char kNullDate[] = "0000-00-00";

// Shared by all fields and overwritten by each qmVw_PutValue2Field. It is separate from
// storedBuffer, so a callback that reads a field while a text is being set does not change the
// text being shown.
char shownBuffer[kValueBufferSize];
// A count and not a flag, because scopes can nest: when an inner one ends, the outer one still
// holds the checks off.
int programPuts = 0;  // the ProgramPut scopes alive
// qmVw_GetValueFromField returns this buffer itself, so its result lasts only until the next field
// is read. Keep a copy to compare two fields.
char storedBuffer[kValueBufferSize];

char* keepIn(char* buffer, const char* text) {
  qm_field::copyTerminated(buffer, kValueBufferSize, qm_field::within(text, kValueBufferSize));
  return buffer;
}

char typeLetterOf(const ViewField* field) {
  // Only the first letter counts. A null field has the letter '\0', which takes the default
  // branches below and so leaves the text unchanged.
  return field != nullptr ? field->typeLetters[0] : '\0';
}

bool isNumberLetter(char letter) {
  // These are the types whose sign decides the colours in qmVw_PutValue2Field. Dates and texts are
  // left out, so a text beginning with a minus is not coloured.
  return letter == kTypeMoney || letter == kTypeInteger || letter == kTypeNumber ||
         letter == kTypePercent;
}

// The decimals of the field's bound column, 2 for an unbound field.
short decimalsOf(const ViewField* field) {
  // Entry 0 of each binding role is the one that counts for the value. Table 0 means unbound,
  // while column 0 is a real column.
  const int table = field->binding[kRoleValueTable][0];
  const int column = field->binding[kRoleValueColumn][0];
  if (table <= 0 || table >= kTableSlots) return kDefaultDecimals;
  const ViewRecord* view = field->owner;
  // The view's own copy of the table takes precedence over the shared record in db, which serves
  // when the view has none.
  const TableRecord* record = view != nullptr && view->tables[table] != nullptr
                                  ? view->tables[table]
                                  : db[table];
  if (record == nullptr || column < 0 || column >= record->columnCount ||
      column >= kColumnSlots || record->columns[column] == nullptr)
    return kDefaultDecimals;
  return record->columns[column]->decimals;
}

bool parentTraversalOff(Widget widget) {
  // The two functions that put text into a widget ask this first and leave the widget as it is
  // when its parent has traversal off.
  Widget parent = widget != nullptr ? XtParent(widget) : nullptr;
  if (parent == nullptr) return false;
  // A manager's resource read in place (the field is set on every row shown).
  if (XmIsManager(parent))
    return reinterpret_cast<XmManagerWidget>(parent)->manager.traversal_on == False;
  // Starts as True, so a parent that does not know the resource counts as having traversal on.
  Boolean traversal = True;
  XtVaGetValues(parent, XmNtraversalOn, &traversal, nullptr);
  return traversal == False;
}

bool isEmptyDate(const char* value) {
  // Both spellings of "no date" are shown as an empty field; storedText turns the empty field back
  // into "0000-00-00".
  return value[0] == '\0' || std::strcmp(value, kNullDate) == 0;
}

std::string shownText(const ViewField* field, const char* value) {
  switch (typeLetterOf(field)) {
    case kTypeMoney:
      return convert2currency(value, decimalsOf(field));
    case kTypeDate:
      // Tested before the validity check, otherwise the null date could reach the field as text. A
      // value that is not a valid date is shown unchanged, so the clerk sees what is stored.
      if (isEmptyDate(value)) return "";
      return qm_isDateValid(value) != 0 ? qm_convert2GermanDate(value) : value;
    case kTypeNumber:
    case kTypePercent:
      return convertnum2num(value, decimalsOf(field));
    // Integers end up here too and are shown as stored; they are normalised only when read back,
    // in storedText.
    default:
      return value;
  }
}

std::string storedText(const ViewField* field, const char* text) {
  switch (typeLetterOf(field)) {
    case kTypeMoney:
      return convertcurrency2num(text, decimalsOf(field));
    case kTypeDate:
      // An empty field must not reach the date conversion: it stands for the null date, the
      // counterpart of isEmptyDate.
      return text[0] == '\0' ? kNullDate : qm_convert2USDate(text);
    case kTypeInteger:
      // Takes the leading number and drops the rest: "007" becomes "7", "12 Stk" becomes "12", and
      // an empty or non-numeric text becomes "0".
      return std::to_string(static_cast<int>(std::strtol(text, nullptr, 10)));
    case kTypeNumber:
    case kTypePercent:
      return convertnum2num(text, decimalsOf(field));
    default:
      return text;
  }
}

ViewField* fieldNumber(ViewRecord* view, short number) {
  // Field numbers come from callers, so the range is tested before the array is read. A free slot
  // gives null as well.
  if (view == nullptr || number < 0 || number >= kMaxViewFields) return nullptr;
  return view->fields[number];
}

void mapOrUnmap(Widget widget, bool show) {
  // Mapping needs a window, which a widget has only once it is realized. An unmapped widget stays
  // managed, so its place in the layout is kept.
  if (widget == nullptr || !XtIsRealized(widget)) return;
  if (show) {
    XtMapWidget(widget);
  } else {
    XtUnmapWidget(widget);
  }
}

bool boundTo(const ViewField* field, short table, int column) {
  // Both halves must match, since column numbers repeat from table to table.
  return field->binding[kRoleValueTable][0] == table &&
         field->binding[kRoleValueColumn][0] == column;
}

// The placeholder of a picture without a readable value.
const char* const kPlaceholderXpm[] = {
    "34 34 2 1",
    "  c None",
    ". c grey60",
    "..................................",
    ".                                .",
    ".                                .",
    ".   ..                      ..   .",
    ".    ..                    ..    .",
    ".     ..                  ..     .",
    ".      ..                ..      .",
    ".       ..              ..       .",
    ".        ..            ..        .",
    ".         ..          ..         .",
    ".          ..        ..          .",
    ".           ..      ..           .",
    ".            ..    ..            .",
    ".             ..  ..             .",
    ".              ....              .",
    ".               ..               .",
    ".              ....              .",
    ".             ..  ..             .",
    ".            ..    ..            .",
    ".           ..      ..           .",
    ".          ..        ..          .",
    ".         ..          ..         .",
    ".        ..            ..        .",
    ".       ..              ..       .",
    ".      ..                ..      .",
    ".     ..                  ..     .",
    ".    ..                    ..    .",
    ".   ..                      ..   .",
    ".                                .",
    ".                                .",
    ".                                .",
    ".                                .",
    ".                                .",
    "..................................",
};

// The pixel of a colour name on the label's screen; white when unknown.
Pixel pixelOf(Widget label, const char* name) {
  // No colour name means white, the same result as for a name the toolkit cannot convert.
  if (name == nullptr) return static_cast<Pixel>(fn_getcolor("white"));
  Pixel pixel = 0;
  // The size handed to the converter includes the terminating zero.
  XrmValue from{static_cast<unsigned int>(std::strlen(name) + 1), const_cast<XPointer>(name)};
  XrmValue to{sizeof pixel, reinterpret_cast<XPointer>(&pixel)};
  if (!XtConvertAndStore(label, XtRString, &from, XtRPixel, &to))
    return static_cast<Pixel>(fn_getcolor("white"));
  return pixel;
}

Pixmap picturePixmap(Widget label, const char* value, const char* noneColour) {
  Display* display = XtDisplay(label);
  const Window root = RootWindowOfScreen(XtScreen(label));
  XpmColorSymbol none{};
  // With a null name, Xpm matches the symbol by its colour value. Every pixel the picture calls
  // "none" is thus painted in noneColour, and no shape mask has to be asked for.
  none.name = nullptr;
  none.value = const_cast<char*>("none");
  none.pixel = pixelOf(label, noneColour);
  XpmAttributes attributes{};
  attributes.valuemask = XpmColorSymbols;
  attributes.colorsymbols = &none;
  attributes.numsymbols = 1;
  Pixmap pixmap = None;
  if (value[0] != '\0') {
    // Values written the old way carry byte 255 for a double quote.
    std::string text = value;
    // Works on the copy, since the conversion changes the text in place and the caller's value
    // must stay as it was.
    qm_ConvStr255To34(text.data());
    if (XpmCreatePixmapFromBuffer(display, root, text.data(), &pixmap, nullptr, &attributes) ==
        XpmSuccess)
      return pixmap;
    ctrace(1, "qmVw_ShowValue2Field: Das Bild ist kein lesbares XPM, der Platzhalter wird "
              "gezeigt.");
  }
  // Reached for an empty value as well as for an unreadable one; only the second is traced. If
  // this fails too, None goes back and showPicture keeps what the label shows.
  XpmCreatePixmapFromData(display, root, const_cast<char**>(kPlaceholderXpm), &pixmap, nullptr,
                          &attributes);
  return pixmap;
}

// The pixmap each picture label shows that was made here, with the value and
// colour it was made from: freed when the label shows the next one or is
// destroyed (a label does not free its pixmap, and every row shown would leave
// one on the X server). The same value shown again keeps the pixmap.
struct MadePicture {
  Pixmap pixmap = None;
  std::string value;
  // Empty when the caller named no colour, which is kept apart from any name, even from "white"
  // that paints the same.
  std::optional<std::string> noneColour;
};

std::unordered_map<Widget, MadePicture>& madePictures() {
  // The key is the widget's address. The destroy callback removes the entry, so a later widget at
  // the same address does not inherit a picture it never got.
  static std::unordered_map<Widget, MadePicture> pictures;
  return pictures;
}

void freeMadePicture(Widget label, XtPointer, XtPointer) {
  auto& pictures = madePictures();
  // Runs as the label's destroy callback. The display is taken from the label, which is still a
  // usable widget while its destroy callbacks run.
  if (const auto made = pictures.find(label); made != pictures.end()) {
    XFreePixmap(XtDisplay(label), made->second.pixmap);
    pictures.erase(made);
  }
}

std::optional<std::string> colourOf(const char* noneColour) {
  // A std::string must not be built from a null pointer, so null becomes the empty optional.
  if (noneColour == nullptr) return std::nullopt;
  return noneColour;
}

bool showsPicture(const MadePicture& made, const char* value, const char* noneColour) {
  return made.value == value && made.noneColour == colourOf(noneColour);
}

void showPicture(ViewField* field, const char* value, const char* noneColour = nullptr) {
  if (field->widget == nullptr) return;
  auto& pictures = madePictures();
  const auto shown = pictures.find(field->widget);
  // The same value is not enough to skip the work: the label may have been given another pixmap or
  // a text since, so its present state is read before returning.
  if (shown != pictures.end() && showsPicture(shown->second, value, noneColour)) {
    unsigned char type = XmSTRING;
    Pixmap current = None;
    // Read in place for real label widgets, as this runs for each row shown; anything else is
    // asked through its resources.
    if (XmIsLabel(field->widget)) {
      const XmLabelPart& label = reinterpret_cast<XmLabelWidget>(field->widget)->label;
      type = label.label_type;
      current = label.pixmap;
    } else {
      XtVaGetValues(field->widget, XmNlabelType, &type, XmNlabelPixmap, &current, nullptr);
    }
    if (type == XmPIXMAP && current == shown->second.pixmap) return;
  }
  const Pixmap pixmap = picturePixmap(field->widget, value, noneColour);
  // Without a pixmap the old picture stays, and so does its entry in the map.
  if (pixmap == None) return;
  XtVaSetValues(field->widget, XmNlabelType, XmPIXMAP, XmNlabelPixmap, pixmap, nullptr);
  MadePicture next{pixmap, value, colourOf(noneColour)};
  if (shown == pictures.end()) {
    // The destroy callback is added along with the first entry and not again, so it is installed
    // once per label however many pictures follow.
    pictures.emplace(field->widget, std::move(next));
    XtAddCallback(field->widget, XmNdestroyCallback, freeMadePicture, nullptr);
  } else {
    // The old pixmap is freed only after the label has been given the new one; the other way round
    // the label would hold a freed pixmap in between.
    XFreePixmap(XtDisplay(field->widget), shown->second.pixmap);
    shown->second = std::move(next);
  }
}

}  // namespace

// Meant as a local object around a set: the callbacks of that set run inside the call, while the
// count is still above zero.
ProgramPut::ProgramPut() { ++programPuts; }
ProgramPut::~ProgramPut() { --programPuts; }
bool isProgramPut() { return programPuts > 0; }

void qmVw_ShowPicture2Field(ViewField* field, const char* value, const char* noneColour) {
  // A null value becomes the empty text and so shows the placeholder. Without a noneColour the
  // "none" pixels are white.
  if (field != nullptr) showPicture(field, qm_field::orEmpty(value), noneColour);
}

char* qmVw_GetValueFromTextfieldWidget(Widget widget) {
  if (widget != nullptr) {
    // The caller owns the result and frees it with XtFree, whichever branch made it. A widget of
    // another kind, or none, gives null.
    if (XmIsTextField(widget)) return XmTextFieldGetString(widget);
    if (XmIsText(widget)) return XmTextGetString(widget);
    if (XmIsLabel(widget)) {
      XmString label = nullptr;
      // Motif hands out a copy of the compound string here, so it is freed below.
      XtVaGetValues(widget, XmNlabelString, &label, nullptr);
      char* text = static_cast<char*>(
          XmStringUnparse(label, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0,
                          XmOUTPUT_ALL));
      XmStringFree(label);
      // Copied so that a label whose text cannot be extracted still gives "" instead of null.
      char* copy = XtNewString(qm_field::orEmpty(text));
      XtFree(text);
      return copy;
    }
  }
  std::printf("Unknown Widget for GetText\n");
  return nullptr;
}

namespace {

// A text widget that already shows `text` as a set would leave it: the
// cursor and the first line at the start, nothing selected, and no
// callbacks that a set would run (a set redraws the whole text).
bool textShownAsSet(Widget widget, const char* text) {
  // A text of another length in characters differs without reading it.
  const std::size_t characters = std::mbstowcs(nullptr, text, 0);
  // Motif positions count characters, not bytes: in UTF-8 "Grün" has 5 bytes but 4 characters. If
  // the text is not valid in the locale the count is -1, and the full comparison below decides.
  if (characters != static_cast<std::size_t>(-1) &&
      characters != static_cast<std::size_t>(XmTextGetLastPosition(widget)))
    return false;
  // A set would put the cursor and the view back to the start, so a text that was scrolled or
  // clicked into needs the real set.
  if (XmTextGetInsertionPosition(widget) != 0 || XmTextGetTopCharacter(widget) != 0)
    return false;
  XmTextPosition left = 0, right = 0;
  if (XmTextGetSelectionPosition(widget, &left, &right)) return false;
  // Someone listens for changes here; skipping the set would keep those callbacks from running.
  if (XtHasCallbacks(widget, XmNmodifyVerifyCallback) == XtCallbackHasSome ||
      XtHasCallbacks(widget, XmNvalueChangedCallback) == XtCallbackHasSome)
    return false;
  // Fetching the whole text is the costly test and so comes last.
  char* shown = XmTextGetString(widget);
  const bool same = shown != nullptr && std::strcmp(shown, text) == 0;
  XtFree(shown);
  return same;
}

// The text each label was given here, with the compound string made for it
// and held (labels share a compound string they are given): while the
// label still holds that string it shows that text.
struct LabelText {
  std::string text;
  // The font tag is part of the key: the same words under another normal font need a new compound
  // string.
  std::string tag;
  // While it is held it cannot be freed, so its address cannot be reused; this makes comparing
  // pointers in showLabelText meaningful.
  XmString held = nullptr;
};

std::unordered_map<Widget, LabelText>& labelTexts() {
  static std::unordered_map<Widget, LabelText> texts;
  return texts;
}

void forgetLabelText(Widget label, XtPointer, XtPointer) {
  auto& texts = labelTexts();
  if (const auto kept = texts.find(label); kept != texts.end()) {
    // Gives back this map's hold on the string when the label is destroyed.
    if (kept->second.held != nullptr) XmStringFree(kept->second.held);
    texts.erase(kept);
  }
}

// The label's text, set only when it changes: every set lays the label out
// again and runs the toolkit's traversal checks.
void showLabelText(Widget widget, const char* text, const ViewField* field) {
  const char* tag = qm_GetNormalFont();
  // The pointer the label holds now, read without making a copy. A copy from XtVaGetValues would
  // have to be freed.
  const XmString shown = reinterpret_cast<XmLabelWidget>(widget)->label._label;
  auto& texts = labelTexts();
  auto kept = texts.find(widget);
  // Text, tag and pointer must all agree. If other code has set the label since, the pointer
  // differs and the text is set afresh.
  const bool known = kept != texts.end() && kept->second.held != nullptr &&
                     kept->second.held == shown && kept->second.text == text &&
                     kept->second.tag == qm_field::orEmpty(tag);
  if (!known) {
    XmString label = XmStringCreateLtoR(const_cast<char*>(text), const_cast<char*>(tag));
    // A label whose string already has the same bytes is not set again, even if it got that string
    // elsewhere.
    if (shown == nullptr || !XmStringByteCompare(shown, label))
      XtVaSetValues(widget, XmNlabelString, label, nullptr);
    if (kept == texts.end()) {
      kept = texts.emplace(widget, LabelText{}).first;
      XtAddCallback(widget, XmNdestroyCallback, forgetLabelText, nullptr);
    }
    if (kept->second.held != nullptr) XmStringFree(kept->second.held);
    // The new string passes to the map here, which is why it is not freed in this function. It is
    // released on the next change or when the label is destroyed.
    kept->second = {text, qm_field::orEmpty(tag), label};
  }
  // The label keeps its laid-out size; an unrecorded dimension stays as it is.
  if (field != nullptr && field->width > 0 &&
      widget->core.width != static_cast<Dimension>(field->width))
    XtVaSetValues(widget, XmNwidth, static_cast<Dimension>(field->width), nullptr);
  if (field != nullptr && field->lineHeight > 0 &&
      widget->core.height != static_cast<Dimension>(field->lineHeight))
    XtVaSetValues(widget, XmNheight, static_cast<Dimension>(field->lineHeight), nullptr);
}

void showFieldText(Widget widget, const char* text, const ViewField* field) {
  // Lives to the end of the function, so the verify callbacks run by any of the sets below see
  // isProgramPut() as true.
  const ProgramPut put;
  if (XmIsTextField(widget)) {
    XmTextFieldSetString(widget, const_cast<char*>(text));
  } else if (XmIsText(widget)) {
    // Only multi-line texts are compared first; text fields are set each time.
    if (!textShownAsSet(widget, text)) XmTextSetString(widget, const_cast<char*>(text));
  } else if (XmIsLabel(widget)) {
    showLabelText(widget, text, field);
  } else {
    std::printf("Unknown Widget for SetText Value:[%s]\n", text);
  }
}

}  // namespace

void qmVw_SetValueToTextfieldWidget(Widget widget, const char* value, ViewField* field) {
  // Shows the value as it is, without formatting by type and without minus colours. The field is
  // used just for the size of a label.
  if (widget == nullptr || parentTraversalOff(widget)) return;
  showFieldText(widget, qm_field::orEmpty(value), field);
}

void qmVw_PutValue2Field(Widget widget, ViewField* field, const char* value) {
  if (widget == nullptr || field == nullptr || parentTraversalOff(widget)) return;
  const char* stored = qm_field::orEmpty(value);
  // The formatted text is moved into the buffer, since the std::string is gone after this
  // statement.
  keepIn(shownBuffer, shownText(field, stored).c_str());
  // Insensitive widgets keep their colours, whatever the sign of the new value.
  if (isNumberLetter(typeLetterOf(field)) && XtIsSensitive(widget) != False) {
    // The sign is taken from the stored value, not from the formatted text: "-12.50" gives -12.5
    // and the minus colours, while "-0.00" is not below zero and gets the default ones.
    if (std::strtod(stored, nullptr) < 0.0) {
      qmVw_SetFieldColours(widget, zeichnung.MinusFGC, zeichnung.MinusBGC);
    } else {
      // Needed as much as the minus branch: when the next row has a positive number, this takes
      // the minus colours away again.
      qmVw_SetField2DefaultColor(widget, field);
    }
  }
  showFieldText(widget, shownBuffer, field);
}

void qmVw_PutValue2FieldNumber(ViewRecord* view, short number, const char* value) {
  // A number out of range or without a field is ignored.
  if (ViewField* field = fieldNumber(view, number)) qmVw_PutValue2Field(field->widget, field, value);
}

namespace {

bool isTypedInto(Widget widget) {
  return widget != nullptr && (XmIsTextField(widget) || XmIsText(widget));
}

// The text a field's widget shows ("" for a widget that shows none).
std::string widgetText(Widget widget) {
  // Sorts out other widgets beforehand, so that reading a field which has no text does not print
  // the "Unknown Widget" message.
  if (!isTypedInto(widget) && (widget == nullptr || !XmIsLabel(widget))) return {};
  char* raw = qmVw_GetValueFromTextfieldWidget(widget);
  std::string text = qm_field::orEmpty(raw);
  // The raw text came from the toolkit and is freed here once the string has its copy.
  XtFree(raw);
  return text;
}

XmTextPosition insertionPosition(Widget widget) {
  return XmIsTextField(widget) ? XmTextFieldGetInsertionPosition(widget)
                               : XmTextGetInsertionPosition(widget);
}

}  // namespace

char* qmVw_GetValueFromField(Widget widget, ViewField* field, short mode) {
  std::string text = widgetText(widget);
  // Mode 1 takes the text up to the cursor: "Muster" with the cursor at 3 gives "Mus". With the
  // cursor at 0, at 1 or at the end, the whole text counts. Labels have no cursor and are read
  // whole.
  if (mode == 1 && isTypedInto(widget)) {
    const XmTextPosition cursor = insertionPosition(widget);
    if (cursor > 1 && static_cast<std::size_t>(cursor) < text.size())
      text.resize(static_cast<std::size_t>(cursor));
  }
  // The cut happens before the conversion, so storedText works on the shortened text.
  return keepIn(storedBuffer, storedText(field, text.c_str()).c_str());
}

char* qmVw_GetValueFromFieldNumber(ViewRecord* view, short number, short mode) {
  ViewField* field = fieldNumber(view, number);
  // A missing field reads as "" and not as null, so qm_StrAlloc is given a text in either case.
  const char* value = field != nullptr ? qmVw_GetValueFromField(field->widget, field, mode) : "";
  return qm_StrAlloc("qmVw_GetValueFromFieldNumber", value);
}

void qmVw_HideIfEmptyField(Widget, ViewRecord* view, short number) {
  ViewField* field = fieldNumber(view, number);
  if (field == nullptr || (field->moreFlags & kMoreFlagHideWhenEmpty) == 0) return;
  // Reads back what the widget shows, so the value must have been put there before this is called.
  // An empty date comes back as "0000-00-00", and the type letter goes along for qmVw_isValueEmpty
  // to judge by.
  const char* value = qmVw_GetValueFromField(field->widget, field, 0);
  const bool empty = qmVw_isValueEmpty(nullptr, view, typeLetterOf(field), value);
  mapOrUnmap(field->widget, !empty);
  // The unit text beside the field goes and comes with it, or a unit would stand alone.
  mapOrUnmap(field->unitLabel, !empty);
}

void qmVw_ShowValue2Field(Widget widget, ViewRecord* view, short table, int column,
                          const char* value) {
  if (view == nullptr) return;
  const char* stored = qm_field::orEmpty(value);
  // Stops before lastFieldIndex. The loop does not end at the first hit, as several fields may
  // show the same column.
  for (short i = 0; i < view->lastFieldIndex && i < kMaxViewFields; ++i) {
    ViewField* field = view->fields[i];
    if (field == nullptr) continue;
    switch (field->wtyp) {
      case WTYP_TEXT:
        if (!boundTo(field, table, column)) break;
        qmVw_PutValue2Field(field->widget, field, stored);
        // Must follow the put, because the emptiness is judged by the text in the widget.
        qmVw_HideIfEmptyField(widget, view, i);
        break;
      case WTYP_TABLE:
      case WTYP_LIST:
        // A grid carries its table in gridTable, so boundTo does not fit here.
        if (field->gridTable == table && field->binding[kRoleValueColumn][0] == column) {
          // The refresh is told its grid through currentFieldIndex. The old index is put back, so
          // showing a value does not move the view's current field.
          const short previous = view->currentFieldIndex;
          view->currentFieldIndex = i;
          table_refresh(widget, view, 0);
          view->currentFieldIndex = previous;
        }
        break;
      case WTYP_PICTURE:
        // A picture that has not changed costs little here, since showPicture keeps the pixmap it
        // already made.
        if (boundTo(field, table, column)) showPicture(field, stored);
        break;
      default:
        break;
    }
  }
}
