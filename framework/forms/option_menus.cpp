// Option menus of form fields: the field's option list (label, value and
// colour per entry) filled from an option file, one of the seven built-in
// lists, or entries the caller adds, and the Motif option menu built from
// it, split into screen-high panes. The chosen entry is written into the
// field's bound variable; the shown entry follows that variable.
#include "qm_colour_functions.h"
#include "qm_colors.h"
#include "qm_containers.h"
#include "qm_encodings.h"
#include "qm_frame.h"
#include "qm_grid.h"
#include "qm_main_window.h"
#include "qm_fields.h"
#include "qm_fonts.h"
#include "qm_kernel_arrays.h"
#include "qm_probes.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_text.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"

#include <Xbae/Matrix.h>
#include <mysql.h>
#include <Xm/CascadeB.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Separator.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// optionList is one flat array of pointers, three per entry, and optionWords counts the pointers
// in use, not the entries: 4 entries give 12 words, and the entry with index 2 starts at word 6.
constexpr int kWordsPerEntry = 3;  // label, value, colour
constexpr std::size_t kTextBlock = 128;
constexpr std::size_t kLineLimit = 1279;
constexpr int kMaxColourEntries = 1366;

// Read when a menu button's label is made, so a change affects menus built afterwards;
// showChosenEntry does not consult it.
bool translateLabels = false;

const char* const kTooManyEntries = "Es sind zu viele Einträge im Optionmenü vorhanden.";
const char* const kUnreadableFile = "Die Datei %s kann nicht gelesen werden.";
const char* const kBadLine = "Es ist ein Fehler in der Zeile %d in der Datei %s vorhanden.";

// The builders and list readers work on the field that lastFieldIndex names. An index outside the
// array gives null, and so does an empty slot, which is why the callers test the result before
// use.
ViewField* currentField(ViewRecord* view) {
  if (view == nullptr || view->lastFieldIndex < 0 || view->lastFieldIndex >= kMaxViewFields)
    return nullptr;
  return view->fields[view->lastFieldIndex];
}

int entryCount(const ViewField* field) {
  return field->optionList != nullptr ? field->optionWords / kWordsPerEntry : 0;
}

// A separator is stored as a null label and value. A real entry has a text block even for an empty
// text, so the two can't be confused.
bool isSeparator(char** entry) { return entry[0] == nullptr && entry[1] == nullptr; }

// A 128-byte copy of the text, cut at a character boundary.
char* textBlock(const char* text) {
  char* block = XtMalloc(kTextBlock);
  const std::size_t length = text != nullptr ? std::strlen(text) : 0;
  const std::size_t kept = utf8CutLength(qm_field::orEmpty(text), length, kTextBlock - 1);
  if (kept > 0) std::memcpy(block, text, kept);
  block[kept] = '\0';
  return block;
}

// Creates the two parallel arrays at full capacity: kOptionEntries triples and one widget slot per
// entry. They are not grown later, so addEntry has to refuse what does not fit. The pointers start
// as null, which addEntry relies on for separators.
void makeListIfMissing(ViewField* field) {
  if (field->optionList != nullptr) return;
  field->optionList =
      reinterpret_cast<char**>(XtCalloc(kOptionEntries * kWordsPerEntry, sizeof(char*)));
  field->optionWords = 0;
  XtFree(reinterpret_cast<char*>(field->itemWidgets));
  field->itemWidgets = reinterpret_cast<Widget*>(XtCalloc(kOptionEntries, sizeof(Widget)));
}

void emptyList(ViewField* field) {
  makeListIfMissing(field);
  for (int word = 0; word < field->optionWords; ++word) {
    // Nulling matters as much as freeing: addEntry writes nothing for a separator, so a stale
    // pointer here would turn the next separator in this place into an ordinary entry with freed
    // text.
    XtFree(field->optionList[word]);
    field->optionList[word] = nullptr;
  }
  field->optionWords = 0;
  std::memset(field->itemWidgets, 0, kOptionEntries * sizeof(Widget));
}

// Appends an entry (a separator when `label` is null); false when the list
// is full.
bool addEntry(ViewField* field, const char* label, const char* value, const char* colour) {
  makeListIfMissing(field);
  if (entryCount(field) >= kOptionEntries) return false;
  char** entry = field->optionList + field->optionWords;
  if (label != nullptr) {
    entry[0] = textBlock(label);
    entry[1] = textBlock(value);
    entry[2] = textBlock(colour);
  }
  field->optionWords += kWordsPerEntry;
  return true;
}

bool isFull(const ViewField* field) { return entryCount(field) >= kOptionEntries; }

// A list of separators alone counts as holding no choice; the readers then report failure, and no
// menu is built from that source.
bool hasChoice(const ViewField* field) {
  for (int entry = 0; entry < entryCount(field); ++entry)
    if (!isSeparator(field->optionList + entry * kWordsPerEntry)) return true;
  return false;
}

void setSource(ViewField* field, const char* source) {
  // A null source keeps the one stored before. The identity test covers a caller that passes the
  // field's own string, which would otherwise be freed before it is copied.
  if (source == nullptr || field->optionSource == source) return;
  std::free(field->optionSource);
  field->optionSource = strdup(source);
}

// --- Built-in lists ------------------------------------------------------------

void addFonts(ViewField* field) {
  for (int slot = 0; slot < kFontTableEntries - 1 && !isFull(field); ++slot) {
    const FontEntry* font = FTool[slot];
    if (font == nullptr || font->name[0] == '\0') continue;
    // The length is bounded by the array, so a name that fills it without a terminator is still
    // read correctly. The label is the upper-cased name, while the value keeps the stored
    // spelling.
    std::string name(font->name, strnlen(font->name, sizeof font->name));
    addEntry(field, qm_GermanUppercase(name).c_str(), name.c_str(), "");
  }
}

void addLayers(ViewField* field) {
  int previousTens = 0;
  for (short layer = 1; layer <= 255 && !isFull(field); ++layer) {
    const char* stored = qmCAD_LayerName(layer);
    if (stored == nullptr) continue;
    const std::string name(stored, strnlen(stored, kTextBlock));
    if (name.empty()) continue;
    // A separator goes in when the group of ten changes: layers 8, 9, 10 and 25 give groups 0, 0,
    // 1 and 2, so lines appear before 10 and before 25. Starting from group 0 leaves no line
    // before layers 1 to 9.
    if (layer / 10 != previousTens && !addEntry(field, nullptr, nullptr, nullptr)) break;
    previousTens = layer / 10;
    addEntry(field, name.c_str(), std::to_string(layer).c_str(), "");
  }
}

// Draws the 32 bits from the highest to the lowest, the set text for a one and a blank for a zero:
// the mask 0xF0F0F0F0 with "-" gives four dashes and four blanks, four times over. The set text
// may be longer than one character, and the picture then grows beyond 32.
std::string dashPicture(std::int32_t mask, std::string_view set) {
  std::string picture;
  for (int bit = 31; bit >= 0; --bit) {
    if ((static_cast<std::uint32_t>(mask) >> bit) & 1U)
      picture += set;
    else
      picture += ' ';
  }
  return picture;
}

void addLineTypes(ViewField* field) {
  if (xltype == nullptr) return;
  for (int number = 0; number <= 126 && !isFull(field); ++number) {
    const LineType& type = xltype[number];
    const std::string name(type.name, strnlen(type.name, sizeof type.name));
    if (name.empty() || name == "//") continue;
    addEntry(field, dashPicture(type.mask32, "-").c_str(), std::to_string(number).c_str(), "");
  }
}

void addColours(ViewField* field) {
  for (int index = 0; index < kNamedColorCount && index < kMaxColourEntries; ++index) {
    const char* name = TalvoColor[index].name;
    if (name == nullptr || isFull(field)) break;
    char number[16];
    // Labels count from one with three digits, so index 0 reads 001 and index 41 reads 042; the
    // colour's name serves as both value and colour.
    std::snprintf(number, sizeof number, "%03d", index + 1);
    addEntry(field, number, name, name);
  }
}

void addUsers(ViewField* field) {
  std::vector<SystemUserRecord> users(kOptionEntries);
  int count = 0;
  getUsers(nullptr, &count, users.data(), 500, 9999, kOptionEntries);
  for (int i = 0; i < count && !isFull(field); ++i)
    addEntry(field, users[static_cast<std::size_t>(i)].name,
             users[static_cast<std::size_t>(i)].name, "");
}

void addGroups(ViewField* field) {
  std::vector<SystemGroupRecord> groups(kOptionEntries);
  int count = 0;
  getGroups(nullptr, &count, groups.data(), 100, 199, kOptionEntries);
  for (int i = 0; i < count && !isFull(field); ++i)
    addEntry(field, groups[static_cast<std::size_t>(i)].name,
             groups[static_cast<std::size_t>(i)].name, "");
}

void addHosts(ViewField* field) {
  std::vector<SystemHostRecord> hosts(kOptionEntries);
  int count = 0;
  getHosts(nullptr, &count, hosts.data(), kOptionEntries);
  for (int i = 0; i < count && !isFull(field); ++i)
    addEntry(field, hosts[static_cast<std::size_t>(i)].name.c_str(),
             hosts[static_cast<std::size_t>(i)].address, "");
}

struct BuiltInList {
  const char* key;
  void (*fill)(ViewField* field);
};

// Keys are compared whole with the field's option source before it is taken for a file name, so an
// option file with one of these names could not be reached.
constexpr BuiltInList kBuiltInLists[] = {
    {"AVAILABLE_QUILMER_FONTS", addFonts},         {"AVAILABLE_QUILMER_LAYER", addLayers},
    {"AVAILABLE_QUILMER_LINETYPES", addLineTypes}, {"AVAILABLE_QUILMER_COLORS", addColours},
    {"AVAILABLE_QUILMER_USERS", addUsers},         {"AVAILABLE_QUILMER_GROUPS", addGroups},
    {"AVAILABLE_QUILMER_HOSTS", addHosts},
};

// --- Option files ------------------------------------------------------------------

void traceLine(const char* format, int line, const std::string& path) {
  // The translated text is itself the format, so a translation has to keep the number first and
  // the path second.
  ctrace(1, _gtprintf(qm_LangTrans(format), line, path.c_str()));
}

// One line of an option file; false when the file's rest is to be ignored.
bool readOptionLine(ViewField* field, std::string_view line, int number, const std::string& path,
                    bool* added) {
  // The keywords are compared with the trimmed line, but the comment mark counts only at the very
  // start, and the parts split below keep their blanks.
  const std::string word = qm_field::trimmedBlanksAndTabs(line);
  if (word.empty() || line.substr(0, 2) == "//") return true;
  if (word == "LINE") {
    addEntry(field, nullptr, nullptr, nullptr);
  } else if (word == "FREE") {
    // A free entry is a real choice with an empty value and counts as added; a separator does not.
    addEntry(field, qm_LangTrans("Freie Eingabe"), "", "green4");
    *added = true;
  } else {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
      // Splits at each bar and keeps empty parts: "Rot|1|red" and "Leer||" give three parts and
      // are taken, while "Rot|1" gives two and is reported with its line number, after which
      // reading goes on.
      const std::size_t bar = line.find('|', start);
      parts.emplace_back(line.substr(start, bar == std::string_view::npos ? bar : bar - start));
      if (bar == std::string_view::npos) break;
      start = bar + 1;
    }
    if (parts.size() != 3) {
      traceLine(kBadLine, number, path);
      return true;
    }
    addEntry(field, parts[0].c_str(), parts[1].c_str(), parts[2].c_str());
    *added = true;
  }
  // Filling the last slot already ends the reading, so a later line is not dropped without the
  // message.
  if (isFull(field)) {
    ctrace(1, qm_LangTrans(kTooManyEntries));
    return false;
  }
  return true;
}

// --- Building the option menu -------------------------------------------------------

XmString entryLabel(const char* text, const char* tag) {
  const char* shown = translateLabels ? qm_LangTrans(text) : text;
  return XmStringGenerate(const_cast<char*>(shown), const_cast<char*>(tag), XmCHARSET_TEXT,
                          nullptr);
}

void copyChoiceColours_CB(Widget button, XtPointer field, XtPointer) {
  auto* owner = static_cast<ViewField*>(field);
  if (owner == nullptr || owner->widget == nullptr) return;
  // The menu shows its choice in an inner button gadget, whose colours are set here from the
  // pane's button. Besides running as a callback, this is called directly by buildOptionMenu for
  // the matching entry, so field->widget must be set before.
  Widget shown = XmOptionButtonGadget(owner->widget);
  if (shown == nullptr) return;
  Pixel background = 0, foreground = 0;
  XtVaGetValues(button, XmNbackground, &background, XmNforeground, &foreground, nullptr);
  XtVaSetValues(shown, XmNbackground, background, XmNforeground, foreground, nullptr);
}

Pixel pixelOf(const char* colour) {
  // These two words are not looked up as colour names but mapped first: opaque to white,
  // background to grey.
  if (std::strcmp(colour, "opaque") == 0) colour = "white";
  if (std::strcmp(colour, "background") == 0) colour = "grey";
  return static_cast<Pixel>(fn_getcolor(colour));
}

// The renditions an entry draws with: its label's font and the default
// (accelerator texts). Every entry copies the table it is given, so the
// entries get this small one instead of the program's whole table.
class EntryFonts {
 public:
  explicit EntryFonts(const char* tag) {
    XmRenderTable program = qmVw_RenderTable();
    if (program == nullptr) return;
    XmStringTag tags[] = {const_cast<char*>(tag), qm_GetRDefaultFont()};
    // The copy holds just the renditions of the two tags. The object owns it and is therefore not
    // copyable, as two owners would free it twice.
    table_ = XmRenderTableCopy(program, tags, 2);
  }
  ~EntryFonts() {
    if (table_ != nullptr) XmRenderTableFree(table_);
  }
  EntryFonts(const EntryFonts&) = delete;
  EntryFonts& operator=(const EntryFonts&) = delete;
  XmRenderTable table() const { return table_; }

 private:
  XmRenderTable table_ = nullptr;
};

Widget makeOptionButton(Widget pane, ViewField* field, char** entry, const char* tag,
                        const EntryFonts& fonts) {
  WidgetArgs args;
  XmString label = entryLabel(entry[0], tag);
  args.set(XmNlabelString, label);
  if (fonts.table() != nullptr) args.set(XmNrenderTable, fonts.table());
  // A blank colour leaves the button's colours unset; otherwise the foreground is chosen to go
  // with the background.
  const std::string colour = qm_field::trimmedBlanksAndTabs(entry[2]);
  if (!colour.empty()) {
    const Pixel background = pixelOf(colour.c_str());
    std::uint8_t white = 0;
    args.set(XmNbackground, background);
    args.set(XmNforeground, static_cast<Pixel>(fn_getforegroundcolor(
                                static_cast<std::uint32_t>(background), &white)));
  }
  XmString acceleratorText = nullptr;
  if (field->mnemonic != 0) args.set(XmNmnemonic, static_cast<KeySym>(field->mnemonic));
  if (field->accelerator != nullptr) args.set(XmNaccelerator, field->accelerator);
  if (field->acceleratorText != nullptr) {
    acceleratorText = XmStringCreateLocalized(const_cast<char*>(field->acceleratorText));
    args.set(XmNacceleratorText, acceleratorText);
  }
  // The button carries the pointer to the list's value block, not a copy, so its value depends on
  // that block staying in place.
  args.set(XmNuserData, entry[1]);
  Widget button =
      XtCreateWidget("option_button", xmPushButtonWidgetClass, pane, args.list(), args.count());
  XmStringFree(label);
  if (acceleratorText != nullptr) XmStringFree(acceleratorText);
  // Xt calls these in the order added: the value is assigned first, the colours follow.
  XtAddCallback(button, XmNactivateCallback, _AssignVariableValues_CB, field);
  XtAddCallback(button, XmNactivateCallback, copyChoiceColours_CB, field);
  return button;
}

Widget continuationPane(Widget parent, Widget pane) {
  Widget next = XmCreatePulldownMenu(parent, const_cast<char*>("option_menu"), nullptr, 0);
  XmString dots =
      XmStringGenerate(const_cast<char*>("..."), qm_GetNormalFont(), XmCHARSET_TEXT, nullptr);
  // The cascade button is created after the pane's other entries, so it is the last child;
  // destroyPanes finds the next pane through exactly that position.
  XtVaCreateManagedWidget("option_button", xmCascadeButtonWidgetClass, pane, XmNlabelString, dots,
                          XmNsubMenuId, next, nullptr);
  XmStringFree(dots);
  return next;
}

Dimension itemHeight(Widget widget) {
  Dimension height = 0;
  XtVaGetValues(widget, XmNheight, &height, nullptr);
  return height;
}

// The label ends 2 pixels left of the field's layout position; it is
// placed before it is managed (a form lays a managed child out anew).
void placeLabelBefore(ViewField* field, Widget parent, const char* text) {
  XmString label =
      XmStringCreateLtoR(const_cast<char*>(qm_field::orEmpty(text)), qm_GetLabelFont());
  field->label = XtVaCreateWidget("qum_label", xmLabelWidgetClass, parent, XmNrenderTable,
                                  qmVw_RenderTable(), XmNlabelString, label, nullptr);
  XmStringFree(label);
  XtWidgetGeometry size{};
  // The preferred size is asked for because the label is not managed yet. labelWidth holds the
  // column given as x, not a width: at position 200 a label 60 wide gets x 138 and ends at 198.
  XtQueryGeometry(field->label, nullptr, &size);
  XtVaSetValues(field->label, XmNx, qm_AdjHorpos(field->labelWidth) - size.width - 2, XmNy,
                qm_AdjVerpos(field->row), nullptr);
  XtManageChild(field->label);
}

Widget buildOptionMenu(ViewField* field, Widget parent, const char* labelText) {
  placeLabelBefore(field, parent, labelText);
  WidgetArgs menuArgs;
  Widget menu = XmCreateOptionMenu(parent, const_cast<char*>("option_optionmenu"), menuArgs.list(),
                                   menuArgs.count());
  field->widget = menu;
  if (field->helpText != nullptr && field->helpText[0] != '\0')
    AddTip2Widget(menu, field->helpText, 5000, 3);
  if (field->background != 0) XtVaSetValues(menu, XmNbackground, field->background, nullptr);
  if (field->foreground != 0) XtVaSetValues(menu, XmNforeground, field->foreground, nullptr);

  Widget firstPane = XmCreatePulldownMenu(parent, const_cast<char*>("option_menu"), nullptr, 0);
  Dimension spacing = 0;
  XtVaGetValues(firstPane, XmNspacing, &spacing, nullptr);
  const int screenHeight = HeightOfScreen(XtScreen(parent));
  const char* tag = field->fixedFontOptions != 0 ? qm_GetFixedFont() : qm_GetNormalFont();
  const EntryFonts fonts(tag);
  Widget pane = firstPane;
  Widget firstButton = nullptr, matched = nullptr;
  int sum = 0;
  const int count = entryCount(field);
  // A pane's entries are managed together: one layout instead of one per entry.
  std::vector<Widget> entries;
  const auto manageEntries = [&entries] {
    if (!entries.empty()) XtManageChildren(entries.data(), static_cast<Cardinal>(entries.size()));
    entries.clear();
  };
  for (int index = 0; index < count; ++index) {
    char** entry = field->optionList + index * kWordsPerEntry;
    Widget item = nullptr;
    if (isSeparator(entry)) {
      item = XtCreateWidget("sep", xmSeparatorWidgetClass, pane, nullptr, 0);
    } else {
      item = makeOptionButton(pane, field, entry, tag, fonts);
      field->itemWidgets[index] = item;
      if (firstButton == nullptr) firstButton = item;
      if (matched == nullptr && _match_variable_values(item, entry[1], field->variableType, field))
        matched = item;
    }
    entries.push_back(item);
    // This test comes before the height check, so a pane that is full with the last entry gets no
    // empty continuation.
    if (index + 1 >= count) break;
    // With a height of 24, spacing 0 and a screen of 1080, an entry counts 28: 38 entries make
    // 1064, the 39th makes 1092, and the one after it goes into a new pane.
    sum += itemHeight(item) + spacing + 4;
    if (sum >= screenHeight) {
      // The finished pane's entries are managed before the continuation button is added to it; the
      // collection is then empty for the new pane.
      manageEntries();
      pane = continuationPane(parent, pane);
      sum = 0;
    }
  }
  manageEntries();
  XtVaSetValues(menu, XmNsubMenuId, firstPane, XmNx, qm_AdjHorpos(field->labelWidth) - 11, XmNy,
                qm_AdjVerpos(field->row), XmNmarginHeight, 2, nullptr);
  XtManageChild(menu);
  // Display and variable are brought together either way: a match is shown with its colours, and
  // without one the first entry is assigned as if it had been chosen, which changes the variable.
  // A list without a choice does neither.
  if (matched != nullptr) {
    XtVaSetValues(menu, XmNmenuHistory, matched, nullptr);
    copyChoiceColours_CB(matched, field, nullptr);
  } else if (firstButton != nullptr) {
    _AssignVariableValues_CB(firstButton, field, nullptr);
  }
  LastWidget = menu;
  return menu;
}

void storeMenuField(ViewField* field, Widget parent, char editable, short x, short y,
                    const char* help) {
  // buildoptiontable and buildoptionmenu_NEU replace this kind with their own, so they must set it
  // after this call.
  field->wtyp = WTYP_OPTIONMENU;
  field->editable = static_cast<unsigned char>(editable);
  // The layout column goes into labelWidth; the label and the menu are later placed from it.
  field->labelWidth = x;
  field->row = y;
  (void)parent;
  if (help != nullptr && help[0] != '\0' && field->helpText == nullptr)
    field->helpText = strdup(help);
}

// --- Option tables ------------------------------------------------------------------

constexpr int kTableColumns = 24;
constexpr short kTableColumnWidth = 35;
constexpr short kTableRowHeight = 22;
constexpr int kTipDistance = 32;

void setEntryColours(Widget widget, const char* colour) {
  const Pixel background = pixelOf(colour);
  std::uint8_t white = 0;
  XtVaSetValues(
      widget, XmNbackground, background, XmNforeground,
      static_cast<Pixel>(fn_getforegroundcolor(static_cast<std::uint32_t>(background), &white)),
      nullptr);
}

// The table's button shows the entry of the bound variable.
void showChosenEntry(ViewField* field) {
  // Without a matching entry the button shows nothing, not its widget name.
  XmString empty = XmStringCreateLocalized(const_cast<char*>(""));
  XtVaSetValues(field->widget, XmNlabelString, empty, nullptr);
  XmStringFree(empty);
  // Shows the first match and stops. The button's user data then points to the entry's value, as
  // on the buttons of an option menu.
  for (int index = 0; index < entryCount(field); ++index) {
    char** entry = field->optionList + index * kWordsPerEntry;
    if (isSeparator(entry) ||
        !_match_variable_values(field->widget, entry[1], field->variableType, field))
      continue;
    XmString label = XmStringGenerate(entry[0], qm_GetNormalFont(), XmCHARSET_TEXT, nullptr);
    XtVaSetValues(field->widget, XmNlabelString, label, XmNuserData, entry[1], nullptr);
    XmStringFree(label);
    if (entry[2] != nullptr && entry[2][0] != '\0') setEntryColours(field->widget, entry[2]);
    return;
  }
}

void _OptionTableNoEdit_CB(Widget, XtPointer, XtPointer callData) {
  if (auto* call = static_cast<XbaeMatrixEnterCellCallbackStruct*>(callData)) call->doit = False;
}

void optionTableSelect_CB(Widget matrix, XtPointer client, XtPointer callData) {
  auto* field = static_cast<ViewField*>(client);
  const auto* call = static_cast<const XbaeMatrixSelectCellCallbackStruct*>(callData);
  if (field == nullptr || call == nullptr || call->row < 0 || call->column < 0) return;
  auto* value = static_cast<char*>(XbaeMatrixGetCellUserData(matrix, call->row, call->column));
  // Blank cells past the last entry and cells of separators carry no user data, so clicking them
  // changes nothing and leaves the grid open.
  if (value == nullptr) return;
  // The chosen value is put on the field's button first, since that button is handed to
  // _AssignVariableValues_CB in place of an option button. showChosenEntry then matches the list
  // against the variable again and draws label and colours.
  XtVaSetValues(field->widget, XmNuserData, value, nullptr);
  _AssignVariableValues_CB(field->widget, field, nullptr);
  showChosenEntry(field);
  if (ViewRecord* grid = field->optionTableView; grid != nullptr && grid->shell != nullptr)
    XtUnmapWidget(grid->shell);
}

// The flying tip names the colour under the pointer, 32 pixels beside it.
void optionTableTip(Widget matrix, XtPointer client, XEvent* event, Boolean*) {
  auto* field = static_cast<ViewField*>(client);
  int row = -1, column = -1;
  const char* value = nullptr;
  if (XbaeMatrixGetEventRowColumn(matrix, event, &row, &column) && row >= 0 && column >= 0)
    value = static_cast<const char*>(XbaeMatrixGetCellUserData(matrix, row, column));
  Widget parent = XtParent(matrix);
  if (value == nullptr) {
    qmVw_FlyingTip(field, parent, "", "", 0);
    return;
  }
  Widget tip = qmVw_FlyingTip(field, parent, qm_LangTrans("Farbe"), value, 1);
  if (tip == nullptr) return;
  setEntryColours(tip, value);
  Dimension width = 0, height = 0, tipWidth = 0, tipHeight = 0;
  XtVaGetValues(matrix, XmNwidth, &width, XmNheight, &height, nullptr);
  XtVaGetValues(tip, XmNwidth, &tipWidth, XmNheight, &tipHeight, nullptr);
  const int x = event->xmotion.x, y = event->xmotion.y;
  // The tip goes to the side with more room: in a matrix 840 wide, x 600 and a tip 80 wide give
  // 600 - 32 - 80 = 488, while x 100 gives 132. The vertical placement follows the same rule.
  const int left = x > width / 2 ? x - kTipDistance - tipWidth : x + kTipDistance;
  const int top = y > height / 2 ? y - kTipDistance - tipHeight : y + kTipDistance;
  XtVaSetValues(tip, XmNx, left, XmNy, top, nullptr);
}

void buildSelectionGrid(ViewField* field) {
  ViewRecord* grid = field->optionTableView;
  const int count = entryCount(field);
  // 50 entries give 3 rows, the one with index 49 sitting in row 2, column 1. The + 1 also gives
  // an empty list one row.
  const int rows = count / kTableColumns + 1;
  field->width = kTableColumnWidth;
  field->lineHeight = kTableRowHeight;
  Widget form =
      qmVw_ContainerInit(qmWidget_TopLevel, qm_LangTrans("Farbauswahl"), grid, kContainerDialog);
  Widget matrix = CreateMainListTable(form, grid, kTableColumns);
  std::vector<short> widths(kTableColumns, kTableColumnWidth);
  XtVaSetValues(matrix, XmNrows, rows, XmNcolumnWidths, widths.data(), XmNuserData, field, nullptr);
  qmTbl_SetVisibleRows(matrix, rows);
  qmTbl_SetVisibleColumns(matrix, kTableColumns);
  for (int row = 0; row < rows; ++row) XbaeMatrixSetRowHeight(matrix, row, kTableRowHeight);
  for (int index = 0; index < count; ++index) {
    char** entry = field->optionList + index * kWordsPerEntry;
    // The cell stays blank but keeps its place, so list index and cell position still correspond.
    if (isSeparator(entry)) continue;
    const int row = index / kTableColumns, column = index % kTableColumns;
    const std::string colour = qm_field::trimmedBlanksAndTabs(entry[2]);
    const bool named = colour == "opaque" || colour == "background";
    XbaeMatrixSetCell(matrix, row, column, named ? const_cast<char*>(colour.c_str()) : entry[0]);
    XbaeMatrixSetCellUserData(matrix, row, column, entry[1]);
    if (colour.empty()) continue;
    const Pixel background = pixelOf(colour.c_str());
    std::uint8_t white = 0;
    XbaeMatrixSetCellBackground(matrix, row, column, background);
    XbaeMatrixSetCellColor(
        matrix, row, column,
        static_cast<Pixel>(fn_getforegroundcolor(static_cast<std::uint32_t>(background), &white)));
  }
  XtAddCallback(matrix, XmNenterCellCallback, _OptionTableNoEdit_CB, field);
  XtAddCallback(matrix, XmNselectCellCallback, optionTableSelect_CB, field);
  XtAddEventHandler(matrix, PointerMotionMask, False, optionTableTip, field);
  qmVw_Align2Form(matrix);
  qmVw_ContainerFinish(nullptr, form, grid);
}

void OT_DisplaySelectionTable_CB(Widget, XtPointer client, XtPointer) {
  auto* field = static_cast<ViewField*>(client);
  if (field == nullptr) return;
  // The view record is allocated at the first press, and the grid is built while its shell is
  // missing; later presses just raise it.
  if (field->optionTableView == nullptr &&
      !qm_AllocCBMemory(&field->optionTableView, nullptr, "OT_DisplaySelectionTable_CB"))
    return;
  if (field->optionTableView->shell == nullptr) buildSelectionGrid(field);
  qmVw_RaiseView(nullptr, field->optionTableView, nullptr);
  qmVw_placeShell(field->optionTableView->shell, 1);
}

// Reads the source into the field's list (the waiting cursor on the parent
// meanwhile) and builds the widget when a choice was read.
template <typename Build>
Widget buildFromSource(ViewRecord* view, Widget parent, const char* source, Build build) {
  ViewField* field = currentField(view);
  if (field == nullptr || parent == nullptr) return nullptr;
  const WaitingCursorScope waiting(parent);
  setSource(field, source);
  // The source has to be set before the reading. The callers' lambdas capture by reference, which
  // holds because build runs before this function returns.
  return getOptions4OptionMenu(view, parent) ? build() : nullptr;
}

// The pull-down panes of an option menu live in menu shells of the menu's
// parent: they go with the menu.
void destroyPanes(Widget menu) {
  Widget pane = nullptr;
  XtVaGetValues(menu, XmNsubMenuId, &pane, nullptr);
  std::vector<Widget> shells;
  while (pane != nullptr) {
    // The shells are collected first and destroyed after the walk, because each step still reads a
    // pane's resources to find the next one.
    shells.push_back(XtParent(pane));
    Widget next = nullptr;
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(pane, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    if (count > 0 && XmIsCascadeButton(children[count - 1]))
      XtVaGetValues(children[count - 1], XmNsubMenuId, &next, nullptr);
    pane = next;
  }
  for (Widget shell : shells) XtDestroyWidget(shell);
}

}  // namespace

void qm_UseLanguageTranslation4OptionMenuItems(bool on) { translateLabels = on; }

void qmVw_AddOptionItem(ViewRecord* view, const char* label, const char* value,
                        const char* colour) {
  ViewField* field = currentField(view);
  if (field == nullptr) return;
  if (label != nullptr && std::strcmp(label, "LINE") == 0) {
    addEntry(field, nullptr, nullptr, nullptr);
    return;
  }
  // A null label becomes an empty one here, since addEntry would take null for a separator. An
  // entry beyond the capacity is not added.
  addEntry(field, qm_field::orEmpty(label), value, colour);
}

// Reads an option file and touches no database. It appends to the list as it stands;
// getOptions4OptionMenu empties the list beforehand.
bool getCBOptionsfromDatabase(ViewRecord* view) {
  ViewField* field = currentField(view);
  if (field == nullptr || field->optionSource == nullptr) return false;
  const std::string path =
      std::string(talvosys.directory[SYSDIR_USE]) + "/dlg/" + field->optionSource;
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    ctrace(1, _gtprintf(qm_LangTrans(kUnreadableFile), path.c_str()));
    return false;
  }
  bool added = false;
  std::string line;
  int number = 0;
  while (std::getline(file, line)) {
    ++number;
    // The length is cut before the line is split, so an overlong line may lose parts and then be
    // reported as faulty. Binary mode leaves carriage returns in, hence the trimming that follows.
    if (line.size() > kLineLimit) line.resize(kLineLimit);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (!readOptionLine(field, line, number, path, &added)) break;
  }
  // A file without a usable choice, such as one holding comments and LINE alone, counts as a
  // failure.
  return added && hasChoice(field);
}

bool getOptions4OptionMenu(ViewRecord* view, Widget) {
  ViewField* field = currentField(view);
  if (field == nullptr) return false;
  emptyList(field);
  const char* source = qm_field::orEmpty(field->optionSource);
  for (const BuiltInList& list : kBuiltInLists) {
    if (std::strcmp(list.key, source) != 0) continue;
    list.fill(field);
    return hasChoice(field);
  }
  return getCBOptionsfromDatabase(view);
}

Widget buildoptionmenu(ViewRecord* view, Widget parent, const char* label, char editable, short x,
                       short y, char fixedFont, const char* help) {
  ViewField* field = currentField(view);
  if (field == nullptr || parent == nullptr) return nullptr;
  storeMenuField(field, parent, editable, x, y, help);
  field->fixedFontOptions = static_cast<unsigned char>(fixedFont != 0);
  qm_field::fillTerminated(field->labelText, sizeof field->labelText, label);
  // Entries added before by qmVw_AddOptionItem or a reader stay; this just makes sure the arrays
  // exist for the build.
  makeListIfMissing(field);
  return buildOptionMenu(field, parent, label);
}

Widget qmVw_CreateOptionMenuFromFile(ViewRecord* view, Widget parent, char editable,
                                     const char* label, const char* source, short x, short y,
                                     const char* help) {
  return buildFromSource(view, parent, source, [&] {
    return buildoptionmenu(view, parent, label, editable, x, y, 0, help);
  });
}

Widget qmVw_CreateOptionMenuFromArray(ViewRecord* view, Widget parent, char editable,
                                      const char* label, short x, short y, const char* help) {
  // Nothing is read here, so the caller has to fill the list beforehand; an empty one gives a menu
  // without choices.
  return buildoptionmenu(view, parent, label, editable, x, y, 0, help);
}

bool qmVw_UpdateOptionMenu(Widget, ViewRecord* view, short number) {
  if (view == nullptr || number < 0 || number >= kMaxViewFields) return false;
  ViewField* field = view->fields[number];
  if (field == nullptr || field->wtyp != WTYP_OPTIONMENU || field->widget == nullptr) return false;
  const short current = view->lastFieldIndex;
  // The readers work on the current field, so the index points to this one for the duration and is
  // put back below whether or not the reading succeeds.
  view->lastFieldIndex = number;
  bool read = getOptions4OptionMenu(view, XtParent(field->widget));
  if (read) {
    Widget parent = XtParent(field->widget);
    if (field->label != nullptr) XtDestroyWidget(field->label);
    // The panes are found through the menu's resources, so they have to go before it; the parent
    // was fetched earlier for the same reason.
    destroyPanes(field->widget);
    XtDestroyWidget(field->widget);
    field->label = nullptr;
    field->widget = nullptr;
    buildOptionMenu(field, parent, field->labelText);
  }
  view->lastFieldIndex = current;
  return read;
}

char* getlinientypenbezeichnung(int, int number, const char* text) {
  std::string picture;
  // A missing table or a number outside 0 to 127 gives an empty picture. The text is repeated per
  // set bit, so a long one can exceed the limit, and the result is cut below.
  if (xltype != nullptr && number >= 0 && number <= 127)
    picture = dashPicture(xltype[number].mask32, qm_field::orEmpty(text));
  picture.resize(utf8CutLength(picture.c_str(), picture.size(), kLineLimit));
  return qm_StrAlloc("getlinientypenbezeichnung", picture.c_str());
}

Widget buildoptiontable(ViewRecord* view, Widget parent, const char* label, char editable, short x,
                        short y, int, const char* help) {
  ViewField* field = currentField(view);
  if (field == nullptr || parent == nullptr) return nullptr;
  storeMenuField(field, parent, editable, x, y, help);
  field->wtyp = WTYP_OPTIONTABLE;
  qm_field::fillTerminated(field->labelText, sizeof field->labelText, label);
  makeListIfMissing(field);
  // SET2LABEL is a request and not a text: no label is made, and the button itself takes the place
  // where a label would end.
  const bool besideLabel = label != nullptr && std::strcmp(label, "SET2LABEL") == 0;
  if (label != nullptr && label[0] != '\0' && !besideLabel) placeLabelBefore(field, parent, label);
  WidgetArgs args;
  args.renderTable().set(XmNmarginHeight, 2);
  Widget button =
      XtCreateWidget("pushbutton", xmPushButtonWidgetClass, parent, args.list(), args.count());
  field->widget = button;
  if (field->helpText != nullptr && field->helpText[0] != '\0')
    AddTip2Widget(button, field->helpText, 5000, 3);
  if (field->background != 0) XtVaSetValues(button, XmNbackground, field->background, nullptr);
  if (field->foreground != 0) XtVaSetValues(button, XmNforeground, field->foreground, nullptr);
  // Needs field->widget, and runs before the size is queried, so that the shown label counts
  // towards the preferred width.
  showChosenEntry(field);
  XtAddCallback(button, XmNactivateCallback, OT_DisplaySelectionTable_CB, field);
  if (field->width > 0)
    XtVaSetValues(button, XmNwidth, static_cast<Dimension>(field->width), nullptr);
  if (field->lineHeight > 0)
    XtVaSetValues(button, XmNheight, static_cast<Dimension>(field->lineHeight), nullptr);
  int left = qm_AdjHorpos(x);
  if (besideLabel) {
    XtWidgetGeometry size{};
    XtQueryGeometry(button, nullptr, &size);
    // At position 300 a button 35 wide gets x 263 and ends at 298, 2 pixels short like a label.
    // Without a fixed width the preferred one is used.
    left -= (field->width > 0 ? field->width : size.width) + 2;
  }
  XtVaSetValues(button, XmNx, left, XmNy, qm_AdjVerpos(y), nullptr);
  XtManageChild(button);
  LastWidget = button;
  return button;
}

Widget qmVw_CreateOptionTableFromFile(ViewRecord* view, Widget parent, char editable,
                                      const char* label, const char* source, short x, short y,
                                      const char* help) {
  return buildFromSource(view, parent, source, [&] {
    return buildoptiontable(view, parent, label, editable, x, y, 0, help);
  });
}

Widget qmVw_CreateOptionMenuFromSQL(ViewRecord* view, Widget parent, char editable,
                                    const char* label, const char* tableName, int column, short x,
                                    short y, const char* help) {
  ViewField* field = currentField(view);
  if (field == nullptr || parent == nullptr || tableName == nullptr) return nullptr;
  const int table = dbnr(tableName);
  // The order of the tests matters: the table number must be valid before db is indexed, and the
  // table must exist before its column count is read.
  if (table < 0 || db[table] == nullptr || column < 0 || column >= db[table]->columnCount ||
      db[table]->columns[column] == nullptr)
    return nullptr;
  // Names from the metadata; the statement layer adds the client rule.
  const std::string name = qmSql_Name(db[table]->columns[column]->columnName);
  const std::string statement =
      "select " + name + " from " + qmSql_Name(db[table]->sqlName) + " order by " + name + ";";
  if (!qmSql_RunCommand(mysql, statement.c_str())) return nullptr;
  MYSQL_RES* result = mysql_store_result(mysql);
  if (result == nullptr) return nullptr;
  // The old list is emptied after the query has succeeded, so a failing query leaves it untouched.
  emptyList(field);
  while (MYSQL_ROW row = mysql_fetch_row(result)) {
    // One slot stays free. The result was stored on the client as a whole, so surplus rows are
    // skipped without further traffic to the server.
    if (entryCount(field) >= kOptionEntries - 1) continue;  // read and dropped
    // A null column becomes an empty label, as a null one would be stored as a separator. The
    // entry holds copies, so it outlasts the result freed below.
    addEntry(field, qm_field::orEmpty(row[0]), qm_field::orEmpty(row[0]), "");
  }
  mysql_free_result(result);
  if (!hasChoice(field)) return nullptr;
  return buildoptionmenu(view, parent, label, editable, x, y, 0, help);
}

Widget buildoptionmenu_NEU(ViewRecord* view, Widget parent, const char* label, char editable,
                           short x, short y, int, const char* help) {
  // Writes the progress to standard output: 1 comes before the arguments are checked, 2 when the
  // list exists, 3 when the button is set up but not yet managed.
  const auto step = [](int number) {
    std::printf("%s %s %d\n", "vrn4view-optionmenu", "buildoptionmenu_NEU", number);
  };
  step(1);
  ViewField* field = currentField(view);
  if (field == nullptr || parent == nullptr) return nullptr;
  storeMenuField(field, parent, editable, x, y, help);
  qm_field::fillTerminated(field->labelText, sizeof field->labelText, label);
  makeListIfMissing(field);
  step(2);
  if (label != nullptr && label[0] != '\0') placeLabelBefore(field, parent, label);
  field->widget = XtVaCreateWidget("pushbutton", xmPushButtonWidgetClass, parent, XmNrenderTable,
                                   qmVw_RenderTable(), XmNmarginHeight, 2, XmNx, qm_AdjHorpos(x),
                                   XmNy, qm_AdjVerpos(y), nullptr);
  showChosenEntry(field);
  field->wtyp = kFieldKindOptionButton;
  step(3);
  XtManageChild(field->widget);
  LastWidget = field->widget;
  return field->widget;
}
