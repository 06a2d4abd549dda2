// The program's menu bar: the hook through which the frame asks for it, and
// the one builder that walks the menu tables (menu_tables.h) into the menu
// description, translating labels, shown accelerators and status texts
// through the message catalogue and attaching each entry's help records.
#include "menu_tables.h"

#include "command_dispatch.h"
#include "qm_client.h"
#include "qm_mail.h"
#include "qm_menu.h"
#include "qm_trace.h"
#include "talvo_program.h"

#include <libintl.h>

#include <cassert>
#include <clocale>
#include <cstdint>
#include <string>

namespace talvo_menus {
namespace {

// The program's one description, built once and kept for the whole run.
MenuDescription* programMenu = nullptr;

// The menu builders in bar order.
constexpr MenuBuilderFunction kBar[] = {
    pulldown_Datei,  pulldown_Edit,    pulldown_Bild,     pulldown_Folie, pulldown_Manipulation,
    pulldown_Lineal, pulldown_Gruppe,  pulldown_Attribut, pulldown_Fens,  pulldown_Zeiger,
    pulldown_Elem,   pulldown_Vergabe, pulldown_System,   pulldown_Stammdaten,
    pulldown_Hilfe,
};

constexpr const char* kFlags = "1111";
constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 200;
constexpr short kHeaderLevel = 3;

// Entries without a widget name get none: a look-up of the empty name must
// find nothing.
const char* widgetName(const char* name) {
  return name != nullptr && *name != '\0' ? name : nullptr;
}

// The catalogue's text; the empty text stays empty (gettext would answer
// it with the catalogue's header).
std::string translated(const char* text) {
  if (text == nullptr || *text == '\0') return "";
  return dcgettext(nullptr, text, LC_MESSAGES);
}

std::string labelText(const Label& label) {
  return std::string(label.prefix) + (label.translated ? translated(label.text) : label.text);
}

std::string statusText(const StatusPieces& pieces) {
  std::string text;
  for (const char* piece : pieces) {
    if (!text.empty()) text += '\n';
    text += translated(piece);
  }
  return text;
}

// How a command bound to an entry runs, for its help paragraph.
const char* runSentence(const MenuRow& row) {
  if (row.kind == MenuRow::Kind::toggle) return "Jede Betätigung schaltet die Einstellung um.";
  switch (row.target.kind) {
    case Target::Kind::command:
      return "Ein laufender Befehl wird beendet, bevor dieser Befehl beginnt.";
    case Target::Kind::transparent:
      return "Der Befehl kann während eines anderen Befehls aufgerufen werden; dieser läuft "
             "danach weiter.";
    default:
      return nullptr;
  }
}

// The status pieces as one sentence run, then the sentence on the command.
std::string explanation(const MenuRow& row) {
  std::string text;
  for (const char* piece : row.status) {
    if (*piece == '\0') continue;
    if (!text.empty()) text += ' ';
    text += piece;
  }
  if (const char* sentence = runSentence(row)) text += std::string("\n") + sentence;
  return text;
}

// Attaches the records to the entry appended last; `row` is the entry's
// row when it is an item or toggle.
void attachHelp(MenuDescription* description, const HelpRecords& records,
                const MenuRow* row = nullptr) {
  for (const HelpRecord& record : records) {
    switch (record.kind) {
      case HelpRecord::Kind::index:
        qmPmDoc_SetIndex(&description, record.text);
        break;
      case HelpRecord::Kind::label:
        qmPmDoc_SetLabel(&description, record.text);
        break;
      case HelpRecord::Kind::reference:
        qmPmDoc_SetReferenz(&description, record.text);
        break;
      case HelpRecord::Kind::text:
        qmPmDoc_Text(&description, record.text);
        break;
      case HelpRecord::Kind::header:
        qmPmDoc_Header(&description, kHeaderLevel, record.text);
        break;
      case HelpRecord::Kind::picture:
        qmPmDoc_DisplayImage(&description, record.caption, _AddPICURL(record.text), kPictureWidth,
                             kPictureHeight, "");
        break;
      case HelpRecord::Kind::explained:
        assert(row != nullptr);
        qmPmDoc_Text(&description, explanation(*row).c_str());
        break;
    }
  }
}

XtCallbackProc callbackOf(const Target& target) {
  switch (target.kind) {
    case Target::Kind::command:
      return pd_callcommand;
    case Target::Kind::transparent:
      return pd_callstackcommand;
    case Target::Kind::chooseClient:
      return ChooseMandant_CB;
    case Target::Kind::editClient:
      return ViewMandant_CB;
    case Target::Kind::tool:
    case Target::Kind::manual:
      return target.callback;
  }
  return nullptr;
}

XtPointer clientDataOf(const Target& target, MenuDescription* description) {
  if (target.kind == Target::Kind::manual) return description;
  return reinterpret_cast<XtPointer>(static_cast<std::intptr_t>(target.command));
}

void appendButton(MenuDescription* description, const MenuRow& row) {
  const std::string label = labelText(row.label);
  const std::string shown = translated(row.shown);
  const std::string status = statusText(row.status);
  auto append = row.kind == MenuRow::Kind::toggle ? qmPm_AddTogl : qmPm_AddItem;
  append(row.icon, kFlags, label.c_str(), row.mnemonic, row.accelerator, shown.c_str(),
         callbackOf(row.target), clientDataOf(row.target, description), widgetName(row.widget),
         description, nullptr, status.c_str());
  attachHelp(description, row.help, &row);
}

// A menu or cascade: its title with its help records, its rows, its close.
void buildPane(Widget parent, MenuDescription* description, const MenuTable& table, bool cascade) {
  const Heading& title = table.heading;
  const std::string label = title.translated ? translated(title.label) : title.label;
  const std::string status = statusText(title.status);
  if (cascade) {
    qmPm_OpenCascade(title.icon, kFlags, label.c_str(), title.mnemonic, widgetName(title.widget),
                     description, nullptr, status.c_str());
  } else {
    auto open = title.helpMenu ? qmPm_OpenMainH : qmPm_OpenMain;
    open(title.icon, kFlags, label.c_str(), title.mnemonic, widgetName(title.widget), description,
         nullptr, status.c_str());
  }
  attachHelp(description, title.help);
  appendRows(parent, description, table.rows);
  if (cascade) {
    qmPm_CloseCascade(description);
  } else {
    qmPm_CloseMain(description);
  }
}

}  // namespace

void appendRows(Widget parent, MenuDescription* description, const std::vector<MenuRow>& rows) {
  for (const MenuRow& row : rows) {
    switch (row.kind) {
      case MenuRow::Kind::item:
      case MenuRow::Kind::toggle:
        appendButton(description, row);
        break;
      case MenuRow::Kind::separator:
        qmPm_AddSep(description);
        break;
      case MenuRow::Kind::cascade:
        if (row.builder != nullptr) {
          row.builder(parent, description);
        } else {
          buildCascade(parent, description, *row.cascade);
        }
        break;
      case MenuRow::Kind::part:
        row.builder(parent, description);
        break;
    }
  }
}

void buildMenu(Widget parent, MenuDescription* description, const MenuTable& table) {
  buildPane(parent, description, table, false);
}

void buildCascade(Widget parent, MenuDescription* description, const MenuTable& table) {
  buildPane(parent, description, table, true);
}

}  // namespace talvo_menus

MenuDescription* qmPm_CreatePulldown(Widget mainForm) {
  using talvo_menus::programMenu;
  if (!qmPm_AllocMem(&programMenu, "qmPm_CreatePulldown")) return programMenu;
  if (!qmPm_Init(mainForm, programMenu)) return programMenu;
  ctrace(0, "pulldown init ok");
  for (talvo_menus::MenuBuilderFunction builder : talvo_menus::kBar) builder(mainForm, programMenu);
  qmPm_FinishPulldown(mainForm, programMenu);
  ctrace(0, "pulldown initialisation done");
  return programMenu;
}

void ChooseMandant_CB(Widget widget, XtPointer, XtPointer) { qm_ChooseMandant(widget, nullptr, 0); }

void ViewMandant_CB(Widget widget, XtPointer, XtPointer callData) {
  View_Mandant(widget, nullptr, callData);
}
