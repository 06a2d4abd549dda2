// Reference texts that the system writes from its own descriptions: the
// description of a view's field (its kind, data type, input rules, help
// texts, columns and options), a field's label and current value, and the
// reference manual of a menu bar. All go through the document facade into
// the open document; menu descriptions are read, never changed.
#include "qm_docviews.h"

#include "qm_documents.h"
#include "qm_fields.h"
#include "qm_html.h"
#include "qm_menu.h"
#include "qm_sqlmeta.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_fields.h"

#include <Xm/ToggleB.h>
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace view_reference {
namespace {

struct TypeName {
  const char* letters;
  const char* name;
};
// The letters are compared as a whole, so a field typed with "A" and a further letter does not
// match "A" and is shown in brackets instead.
constexpr TypeName kTypeNames[] = {
    {"M", "Langtext"}, {"A", "Alphanumerisch"}, {"D", "Datum"},
    {"N", "Numerisch"}, {"I", "Ganzzahl"},      {"P", "Prozent"},
    {"C", "Währung"},  {"V", "Bild"},           {"B", "Boole"},
};

struct FlagName {
  unsigned bit;
  const char* name;
};
// Bits of the field's `flags`. Bit 0x10 has no row because it is kNoInputFlag, which is reported
// together with `editable`; a row for it would state the same restriction twice.
constexpr FlagName kFlagNames[] = {
    {0x01, "Automatische Suchauswahl"}, {0x02, "Inhalt behalten"},
    {0x04, "Automatische Eingabelöschung"}, {0x08, "Kein Speichern"},
    {0x20, "Nur Anzeigen"}, {0x40, "Automatisches Finden."},
    {0x80, "Erzwinge Finden."},
};
// These bits belong to `moreFlags`. The values 0x01, 0x02 and 0x04 also occur in kFlagNames with
// other meanings, so the two tables have to stay apart.
constexpr FlagName kMoreFlagNames[] = {
    {0x01, "Erzwinge Eingabe."}, {0x02, "Verstecke Feld."}, {0x04, "Nur Neueingabe erlaubt"},
};
constexpr unsigned kNoInputFlag = 0x10;
// An option takes four consecutive words in the list. eachOption relies on the label being the
// first and the help text the last of them.
constexpr int kOptionWords = 4;  // label, value, widget name, help text
constexpr int kValueLabelLength = 38;
constexpr int kValueSteps = 12;

// The result is a string of its own, so several translated texts can be joined in one expression
// or kept in a list of attributes.
std::string translated(const char* text) { return qm_field::orEmpty(qm_DocMsgTrans(text)); }

// The German name of a field's data-type letters; "[letters]" for others.
std::string dataTypeName(const char* letters) {
  const std::string text = qm_field::text(letters, 4);
  for (const TypeName& type : kTypeNames)
    if (text == type.letters) return translated(type.name);
  return "[" + text + "]";
}

// A text field gets no kind name, and writeFieldItem then prints its label alone. A kind without a
// row in kFieldKindNames is shown by its number, for example "[17]", so it still appears in the
// document.
std::string kindName(short kind) {
  if (kind == WTYP_TEXT) return "";
  for (const FieldKindName& entry : kFieldKindNames)
    if (entry.kind == kind) return translated(entry.name);
  return "[" + std::to_string(kind) + "]";
}

bool hasText(const char* text) { return text != nullptr && text[0] != '\0'; }

// The comma is set before a part once there is text: "Datum" and "Keine Eingabe" give "Datum,
// Keine Eingabe". An empty first part therefore leaves no comma at the front.
std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
  return text;
}

// The column a field is bound to; null when unbound or unknown.
const ColumnRecord* boundColumn(const ViewField* field) {
  // Only the first binding of each role is looked at. Zero or a negative number means no table or
  // column, and both upper limits are checked before the arrays are read, since a view may name a
  // table or column that the loaded description lacks. The slot itself can also be null, so
  // callers test the result.
  const short table = field->binding[kRoleValueTable][0];
  const short column = field->binding[kRoleValueColumn][0];
  if (table <= 0 || column <= 0 || table >= kTableSlots || db[table] == nullptr) return nullptr;
  if (column >= db[table]->columnCount || column >= kColumnSlots) return nullptr;
  return db[table]->columns[column];
}

// Tells only that numbers are entered, not that the column exists; hence callers test the pointer
// from boundColumn too.
bool isBound(const ViewField* field) {
  return field->binding[kRoleValueTable][0] != 0 && field->binding[kRoleValueColumn][0] != 0;
}

// --- Small writers ---------------------------------------------------------------------

void endFontAttributes() {
  // Closes two attributes because the writers here open two, a font size and a font colour. A
  // writer that sets just one of them must not use it.
  qmDoc_EndFontAttr();
  qmDoc_EndFontAttr();
}

void doc_WriteFieldTitle(const std::string& text) {
  qmDoc_SetFontSize(modul_boldfontsize);
  qmDoc_BoldOn();
  // The trimmed text serves only for this test; the title is printed as it came. A field with a
  // kind name but no label is not blank here, so it shows its kind and not the placeholder.
  if (qm_field::trimmedBlanks(text.c_str()).empty()) {
    qmDoc_SetFontColor("#444444");
    qmDoc_Text(("(" + translated("Kein Feldname") + ")").c_str());
  } else {
    qmDoc_SetFontColor("#000000");
    qmDoc_Text(text.c_str());
  }
  qmDoc_BoldOff();
  endFontAttributes();
  qmDoc_NewBreak();
}

void doc_WriteAttributeLine(const std::string& attributes) {
  qmDoc_SetFontSize(modul_tinyfontsize);
  qmDoc_SetFontColor("#FF0000");
  qmDoc_Text((" (" + attributes + ")").c_str());
  endFontAttributes();
  qmDoc_NewBreak();
}

void doc_WriteHelpLine(const char* text) {
  qmDoc_SetFontSize(modul_tinyfontsize);
  qmDoc_SetFontColor("#222222");
  qmDoc_Text(text);
  endFontAttributes();
  qmDoc_NewBreak();
}

// The first `count` characters of a UTF-8 text, never half of one.
std::string firstCharacters(const char* text, int count) {
  // Counts characters by their first bytes. For "Größe" and a count of 3 the loop passes G, r and
  // the two bytes of ö and stops at the first byte of ß, so the result is "Grö" with four bytes. A
  // shorter text comes back whole, and null counts as empty.
  const std::string_view all = qm_field::orEmpty(text);
  std::size_t end = 0;
  for (int seen = 0; end < all.size(); ++end) {
    // In UTF-8 the bytes that continue a character have the form 10xxxxxx; masked with 0xC0 they
    // give 0x80. Any other byte begins a new character.
    const bool starts = (static_cast<unsigned char>(all[end]) & 0xC0) != 0x80;
    if (starts && seen++ == count) break;
  }
  return std::string(all.substr(0, end));
}

void doc_WriteValueLabel(const char* label) {
  if (!hasText(label)) return;
  qmDoc_SetFontSize(modul_basisfontsize);
  qmDoc_SetFontColor("#666666");
  qmDoc_Text(firstCharacters(label, kValueLabelLength).c_str());
  // Goes back to the line of the label so that the value can be set beside it. Whoever calls this
  // has to write something that ends the line, or the next output lands on the label. Without a
  // label nothing is printed and no step back is made.
  qmDoc_OneLineBack();
  endFontAttributes();
}

void doc_WriteValueText(const char* value) {
  qmDoc_SetFontSize(modul_basisfontsize);
  qmDoc_SetFontColor("#000000");
  // An empty value still needs the line break, because doc_WriteValueLabel has moved back to the
  // label's line and the next field would otherwise be written over it.
  if (hasText(value))
    qmDoc_Text(value);
  else
    qmDoc_NewBreak();
  endFontAttributes();
}

// --- Field descriptions --------------------------------------------------------------------

std::vector<std::string> textFieldAttributes(const ViewField* field) {
  const std::string type = qm_field::text(field->typeLetters);
  std::vector<std::string> parts{dataTypeName(field->typeLetters)};
  const ColumnRecord* column = boundColumn(field);
  // The width is that of the database column, so it is given only when a column is found. Long
  // texts of type "M" are listed without a width.
  if (isBound(field) && type != "M" && column != nullptr)
    parts.push_back(_gtprintf(translated("%d Zeichen").c_str(), column->declaredWidth));
  if (type == "A" && field->upperCase != 0) parts.push_back(translated("Großschrift"));
  // Input can be barred by the field itself or by its flag; both lead to one entry, also when they
  // apply together.
  if (field->editable == 0 || (field->flags & kNoInputFlag) != 0)
    parts.push_back(translated("Keine Eingabe"));
  for (const FlagName& flag : kFlagNames)
    if ((field->flags & flag.bit) != 0) parts.push_back(translated(flag.name));
  for (const FlagName& flag : kMoreFlagNames)
    if ((field->moreFlags & flag.bit) != 0) parts.push_back(translated(flag.name));
  if (field->selectionRoutine != nullptr) parts.push_back(translated("Suchfeld"));
  // A range is named only when both limits differ from zero: 1 and 100 give "Eingabebereich: 1 -
  // 100". The %g format drops trailing zeros.
  if (field->typingLimits[0] != 0.0F && field->typingLimits[1] != 0.0F)
    parts.push_back(_gtprintf("%s: %g - %g", translated("Eingabebereich").c_str(),
                              static_cast<double>(field->typingLimits[0]),
                              static_cast<double>(field->typingLimits[1])));
  // The permitted values of the column close the list, limited by their own count and by the size
  // of the array.
  if (isBound(field) && column != nullptr && column->options != nullptr)
    for (int i = 0; i < column->options->count && i < kColumnOptionSlots; ++i)
      parts.push_back(qm_field::orEmpty(column->options->texts[i]));
  return parts;
}

std::vector<std::string> columnAttributes(const GridColumn* column) {
  std::vector<std::string> parts{dataTypeName(column->typeLetters)};
  // Here the first type letter alone decides, whereas textFieldAttributes compares the whole type.
  if (qm_field::text(column->typeLetters, 1) == "A" && column->upperCase != 0)
    parts.push_back(translated("Großschrift"));
  if (column->editable == 0 || (column->flags & kNoInputFlag) != 0)
    parts.push_back(translated("Keine Eingabe"));
  if (column->selectionRoutine != nullptr) parts.push_back(translated("Suchfeld"));
  return parts;
}

// This test and isOptionBox decide for both helpTextAvailable and writeFieldItem which inner parts
// a field has. A new kind with columns or options belongs here, so that the search for help and
// the printed description keep to the same parts.
bool isGrid(const ViewField* field) {
  return field->wtyp == WTYP_TABLE || field->wtyp == WTYP_LIST;
}
bool isOptionBox(const ViewField* field) {
  return field->wtyp == WTYP_RADIOBOX || field->wtyp == WTYP_TOGGLEBOX;
}

// The finished grid columns of a field.
template <typename Visit>
void eachColumn(const ViewField* field, Visit visit) {
  // The loop ends before lastColumnIndex, and slots without a column are skipped, so visitors get
  // a valid pointer.
  for (int i = 0; i < field->lastColumnIndex && i < kMaxGridColumns; ++i)
    if (field->columns[i] != nullptr) visit(field->columns[i]);
}

// The option items (label, help text) of a radio or toggle box.
template <typename Visit>
void eachOption(const ViewField* field, Visit visit) {
  if (field->optionList == nullptr) return;
  // The condition asks for a complete group of four. A list of ten words yields the options at
  // words 0 and 4; the two words left over are not read.
  for (int word = 0; word + kOptionWords - 1 < field->optionWords; word += kOptionWords)
    visit(field->optionList[word], field->optionList[word + kOptionWords - 1]);
}

// --- Menu entries ----------------------------------------------------------------------------

// The texts of one menu entry, copied and trimmed of "<br>" marks.
struct EntryTexts {
  std::string label, accelerator, help;
};

std::string trimmedCopy(const char* text) {
  const std::string_view source = qm_field::orEmpty(text);
  // Works on a copy because _removeTrailingCRs changes its text in place, while the menu
  // description is constant. The added zero byte ends the copy for the C functions used there.
  std::vector<char> copy(source.begin(), source.end());
  copy.push_back('\0');
  _removeTrailingCRs(copy.data());
  return copy.data();
}

void writeHelpRecord(const MenuHelpItem& item) {
  const char* text = qm_field::orEmpty(item.text);
  switch (item.kind) {
    case kHelpIndex:
      qmDoc_SetIndex(text);
      break;
    case kHelpLabel:
      qmDoc_SetLabel(text);
      break;
    case kHelpPicture:
      // The record's text is handed over twice, for the second and the third argument, while the
      // first comes from firstText. Null texts are replaced by empty ones before the call.
      qmDoc_DisplayImage(qm_field::orEmpty(item.firstText), text, text,
                         static_cast<short>(item.width), static_cast<short>(item.height),
                         qm_field::orEmpty(item.altText));
      break;
    case kHelpReference:
      qmDoc_SetReferenz(text);
      break;
    case kHelpText:
      qmDoc_Text(text);
      break;
    case kHelpHeader:
      qmDoc_Header(item.level, text);
      break;
    case kHelpItem:
      qmDoc_Item(qm_field::orEmpty(item.firstText), text);
      break;
    default:
      break;
  }
}

void doc_WriteMenuEntry(const MenuDescription* menu, int entry, short level,
                        const EntryTexts& texts) {
  // An entry without a label gets neither heading nor index term, but its accelerator, help text
  // and help records are still written.
  if (!texts.label.empty()) {
    if (level == 1) {
      // A chapter already open breaks the page itself; the first one
      // starts on the page the body begins with.
      if (qmDoc_document.chapter[0] != '\0') qmDoc_NewPage();
      qmDoc_Chapter(texts.label.c_str());
    } else {
      qmDoc_Header(level, texts.label.c_str());
    }
    // The label also becomes an index term, so the index of the printed manual leads to the menu
    // entry without a help record of its own.
    qmDoc_SetIndex(texts.label.c_str());
    qmDoc_NewLine();
  }
  if (!texts.accelerator.empty()) {
    qmDoc_SetFontSize(modul_tinyfontsize);
    qmDoc_SetFontColor("#FF0000");
    qmDoc_Print(("(" + texts.accelerator + ")").c_str());
    endFontAttributes();
    qmDoc_NewBreak();
  }
  if (!texts.help.empty()) {
    qmDoc_SetFontSize(modul_tinyfontsize);
    qmDoc_SetFontColor("#666666");
    qmDoc_Text(texts.help.c_str());
    endFontAttributes();
    qmDoc_NewBreak();
  }
  qmDoc_SetFontSize(modul_basisfontsize);
  qmDoc_SetFontColor("black");
  for (const MenuHelpItem* item = menu->firstHelp[entry]; item != nullptr; item = item->next)
    writeHelpRecord(*item);
}

bool helpTextAvailable(const ViewField* field) {
  if (field == nullptr) return false;
  // The field's own text is enough. Otherwise one column or option with help suffices, since
  // writeFieldItem prints those below the field; the quick help leaves out a field for which this
  // returns false.
  if (hasText(field->helpText)) return true;
  bool found = false;
  if (isGrid(field))
    eachColumn(field,
               [&](const GridColumn* column) { found = found || hasText(column->helpText); });
  if (isOptionBox(field))
    eachOption(field, [&](const char*, const char* help) { found = found || hasText(help); });
  return found;
}

void writeFieldItem(const ViewField* field) {
  if (field == nullptr) return;
  qmDoc_NewBreak();
  const std::string kind = kindName(field->wtyp);
  const std::string label = qm_field::text(field->labelText);
  doc_WriteFieldTitle(kind.empty() ? label : kind + " " + label);
  // Only text fields have an attribute line of their own. For grids the attributes stand with the
  // columns further down, indented one step; options show just a label and their help.
  if (field->wtyp == WTYP_TEXT) doc_WriteAttributeLine(joined(textFieldAttributes(field)));
  if (hasText(field->helpText)) doc_WriteHelpLine(field->helpText);
  if (isGrid(field)) {
    qmDoc_StepRight();
    eachColumn(field, [](const GridColumn* column) {
      doc_WriteFieldTitle(qm_field::text(column->title));
      doc_WriteAttributeLine(joined(columnAttributes(column)));
      if (hasText(column->helpText)) doc_WriteHelpLine(column->helpText);
    });
    qmDoc_StepLeft();
  }
  if (isOptionBox(field)) {
    qmDoc_StepRight();
    eachOption(field, [](const char* optionLabel, const char* help) {
      doc_WriteFieldTitle(qm_field::orEmpty(optionLabel));
      if (hasText(help)) doc_WriteHelpLine(help);
    });
    qmDoc_StepLeft();
  }
}

// The value on the label's line, 60 columns further in.
void writeValueBeside(const ViewField* field, const char* value) {
  doc_WriteValueLabel(field->labelText);
  // The indentation is taken back by the same number of steps below, so the next field starts
  // where this one did.
  for (int i = 0; i < kValueSteps; ++i) qmDoc_StepRight();
  doc_WriteValueText(value);
  for (int i = 0; i < kValueSteps; ++i) qmDoc_StepLeft();
}

void writeFieldValues(ViewField* field) {
  if (field == nullptr) return;
  qmDoc_StepRight();
  if (field->wtyp == WTYP_TEXT) {
    const std::string value =
        qm_field::orEmpty(qmVw_GetValueFromField(field->widget, field, 0));
    writeValueBeside(field, value.c_str());
  } else if (field->wtyp == WTYP_CHECKBOX) {
    // A check box without a widget counts as not set and prints "N"; the null test comes first
    // because Motif must not be asked about a missing widget.
    const bool set = field->widget != nullptr && XmToggleButtonGetState(field->widget);
    writeValueBeside(field, set ? "J" : "N");
  } else if (isGrid(field)) {
    // For a grid only the label is printed, not its cells. The break is needed because writing the
    // label has moved back to its line. Field kinds without a branch here print nothing.
    doc_WriteValueLabel(field->labelText);
    qmDoc_NewBreak();
  }
  qmDoc_StepLeft();
}

void buildReference(const MenuDescription* menu) {
  if (menu == nullptr) return;
  // Counts the open menus. A main menu at depth 0 is written at level 1 and sets the depth to 1,
  // its items get level 2, and the items of a cascade among them level 3. The closing entries lead
  // back to 0, so the next main menu is a chapter again.
  short depth = 0;
  for (int entry = 0; entry < menu->entryCount && entry < kMenuEntries; ++entry) {
    const EntryTexts texts{trimmedCopy(menu->label[entry]),
                           trimmedCopy(menu->acceleratorText[entry]),
                           trimmedCopy(menu->helpText[entry])};
    const short level = static_cast<short>(depth + 1);
    switch (menu->kind[entry]) {
      case kMenuMain:
      case kMenuHelpMain:
      case kMenuCascade:
        doc_WriteMenuEntry(menu, entry, level, texts);
        qmDoc_StepRight();
        depth = level;
        break;
      case kMenuPushItem:
      case kMenuToggleItem:
        doc_WriteMenuEntry(menu, entry, level, texts);
        break;
      case kMenuCloseCascade:
      case kMenuCloseMain:
        // Takes back the indentation made when the menu was opened. The description has to hold
        // one closing entry for each opened menu, otherwise indentation and heading levels of the
        // entries after it are shifted.
        qmDoc_StepLeft();
        --depth;
        break;
      default:
        break;
    }
  }
}

}  // namespace
}  // namespace view_reference

bool __isHelpTextAvailable(ViewRecord*, ViewField* field) {
  return view_reference::helpTextAvailable(field);
}

void __writeVFItem(ViewRecord*, ViewField* field) { view_reference::writeFieldItem(field); }

void __writeVFValues(ViewRecord*, ViewField* field) { view_reference::writeFieldValues(field); }

// A null menu writes nothing; writeBody passes one when the run has no view.
void _doc_BuildRefDoc(Widget, const MenuDescription* menu) { view_reference::buildReference(menu); }

// Removes marks at both ends, in capitals or small letters, and leaves those inside:
// "<br>Datei<BR><br>" becomes "Datei". The text is changed in place and has to be writable; it
// only gets shorter, so its buffer suffices.
void _removeTrailingCRs(char* text) {
  if (text == nullptr) return;
  constexpr std::size_t kMark = 4;  // "<br>"
  const auto isMark = [](const char* at) { return strncasecmp(at, "<br>", kMark) == 0; };
  std::size_t length = std::strlen(text);
  // The length test comes first, so the comparison does not begin before the text. A text of
  // nothing but marks shrinks to the empty string here.
  while (length > 3 && isMark(text + length - kMark)) {
    length -= kMark;
    text[length] = '\0';
  }
  std::size_t start = 0;
  while (length - start > 3 && isMark(text + start)) start += kMark;
  // Source and target overlap, hence memmove. The extra byte carries the closing zero: for
  // "<br>Datei" the length is 9 and the start 4, so 6 bytes move.
  if (start > 0) std::memmove(text, text + start, length - start + 1);
}
