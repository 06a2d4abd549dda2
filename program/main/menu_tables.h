// The CAD menus as data: one table per menu and per cascade, each row one
// entry of the bar with its texts, its command and its help records. One
// builder (menu_builder.cpp) walks the tables into a menu description.
#pragma once

#include "command_numbers.h"
#include "talvo_menus.h"

#include <X11/Intrinsic.h>

#include <utility>
#include <vector>

struct MenuDescription;

namespace talvo_menus {

// One help record of an entry, attached in table order.
struct HelpRecord {
  enum class Kind { index, label, reference, text, header, picture, explained } kind;
  const char* text;          // term, anchor, paragraph, header or picture file
  const char* caption = "";  // pictures only
};

inline HelpRecord index(const char* term) { return {HelpRecord::Kind::index, term}; }
inline HelpRecord label(const char* anchor) { return {HelpRecord::Kind::label, anchor}; }
inline HelpRecord reference(const char* anchor) { return {HelpRecord::Kind::reference, anchor}; }
inline HelpRecord text(const char* paragraph) { return {HelpRecord::Kind::text, paragraph}; }
// Headers of the menus' help stand at level 3.
inline HelpRecord header(const char* title) { return {HelpRecord::Kind::header, title}; }
inline HelpRecord picture(const char* file, const char* caption = "") {
  return {HelpRecord::Kind::picture, file, caption};
}
// A paragraph of the entry's status text followed by a sentence on how its
// command runs (ends the running one, runs beside it, or flips a setting).
inline HelpRecord explained() { return {HelpRecord::Kind::explained, ""}; }
// A paragraph holding only a line feed.
inline HelpRecord blankText() { return text("\n"); }

using HelpRecords = std::vector<HelpRecord>;
// A status text made of pieces, each translated on its own and joined by
// line feeds; none gives the empty text.
using StatusPieces = std::vector<const char*>;

// What an item or toggle runs.
struct Target {
  enum class Kind { command, transparent, chooseClient, editClient, tool, manual } kind;
  int command = 0;                    // client data of the command callbacks
  XtCallbackProc callback = nullptr;  // tools and manuals
};

inline Target command(int number) { return {Target::Kind::command, number}; }
inline Target stack(int number) { return {Target::Kind::transparent, number}; }
inline Target chooseClient() { return {Target::Kind::chooseClient}; }
inline Target editClient() { return {Target::Kind::editClient}; }
// A callback of its own with client data 0 (no owner view).
inline Target tool(XtCallbackProc callback) { return {Target::Kind::tool, 0, callback}; }
// A callback whose client data is the description being built.
inline Target manual(XtCallbackProc callback) { return {Target::Kind::manual, 0, callback}; }

// The label of an entry: translated as a whole, kept as it stands, or an
// untranslated prefix before a translated text.
struct Label {
  const char* prefix;  // untranslated part; "" for none
  const char* text;
  bool translated;
  Label(const char* translatedText) : prefix(""), text(translatedText), translated(true) {}
  Label(const char* kept, const char* translatedText, bool translate)
      : prefix(kept), text(translatedText), translated(translate) {}
};

inline Label untranslated(const char* text) { return {"", text, false}; }
inline Label prefixed(const char* prefix, const char* text) { return {prefix, text, true}; }

struct MenuTable;
using MenuBuilderFunction = void (*)(Widget parent, MenuDescription* description);

struct MenuRow {
  enum class Kind { item, toggle, separator, cascade, part } kind = Kind::separator;
  Label label = Label("");
  char mnemonic = 0;
  const char* accelerator = "";
  const char* shown = "";
  Target target = {};
  const char* widget = "";
  StatusPieces status;
  HelpRecords help;
  const char* icon = nullptr;
  const MenuTable* cascade = nullptr;     // cascade rows without a builder of their own
  MenuBuilderFunction builder = nullptr;  // cascade rows with one, part rows
};

// The title entry of a menu or cascade.
struct Heading {
  const char* label;
  char mnemonic;
  const char* widget;
  const char* icon;
  StatusPieces status;
  HelpRecords help;
  bool translated = true;  // the label passes the message catalogue
  bool helpMenu = false;   // opened as the bar's help menu, at its right end
};

inline Heading heading(const char* label, char mnemonic, const char* widget, const char* icon,
                       StatusPieces status, HelpRecords help) {
  return {label, mnemonic, widget, icon, std::move(status), std::move(help)};
}
inline Heading untranslatedHeading(const char* label, char mnemonic, const char* widget,
                                   const char* icon, StatusPieces status, HelpRecords help) {
  return {label, mnemonic, widget, icon, std::move(status), std::move(help), false};
}
inline Heading helpHeading(const char* label, char mnemonic, const char* widget, const char* icon,
                           StatusPieces status, HelpRecords help) {
  return {label, mnemonic, widget, icon, std::move(status), std::move(help), true, true};
}

// A menu or cascade: its title entry, then its rows.
struct MenuTable {
  Heading heading;
  std::vector<MenuRow> rows;
};

inline MenuRow item(Label label, char mnemonic, const char* accelerator, const char* shown,
                    Target target, const char* widget, StatusPieces status, HelpRecords help,
                    const char* icon = nullptr) {
  return {MenuRow::Kind::item, label,           mnemonic, accelerator, shown, target, widget,
          std::move(status),   std::move(help), icon};
}
inline MenuRow toggle(Label label, char mnemonic, const char* accelerator, const char* shown,
                      Target target, const char* widget, StatusPieces status, HelpRecords help) {
  return {MenuRow::Kind::toggle, label,          mnemonic, accelerator, shown, target, widget,
          std::move(status),     std::move(help)};
}
inline MenuRow separator() { return MenuRow(); }
inline MenuRow cascade(const MenuTable* table) {
  MenuRow row;
  row.kind = MenuRow::Kind::cascade;
  row.cascade = table;
  return row;
}
// A cascade opened by a builder of its own, which the bar's users may call.
inline MenuRow cascade(MenuBuilderFunction builder) {
  MenuRow row;
  row.kind = MenuRow::Kind::cascade;
  row.builder = builder;
  return row;
}
// Rows that a builder appends straight into the open menu.
inline MenuRow part(MenuBuilderFunction builder) {
  MenuRow row;
  row.kind = MenuRow::Kind::part;
  row.builder = builder;
  return row;
}

// Appends the table as a top-level menu, with its rows and help records.
void buildMenu(Widget parent, MenuDescription* description, const MenuTable& table);
// Appends the table as a cascade of the open menu or cascade.
void buildCascade(Widget parent, MenuDescription* description, const MenuTable& table);
// Appends the rows into the open menu or cascade.
void appendRows(Widget parent, MenuDescription* description, const std::vector<MenuRow>& rows);

}  // namespace talvo_menus
