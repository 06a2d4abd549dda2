// The two popup menus of the drawing area: the quick menu of frequent view
// and selection commands (built once and kept) and the history menu of the
// recent commands (rebuilt each time it opens). Each button starts its
// command as a menu selection would.
#include "command_dispatch.h"
#include "command_handlers.h"

#include "qm_containers.h"
#include "qm_main_window.h"
#include "qm_menu.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_fields.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace {

struct MenuButton {
  short y;
  const char* label;
  short command;
  const char* tooltip;
};

constexpr MenuButton kQuickButtons[] = {
    {0, "Gruppe zurücksetzen.", 309, "Hebt die Gruppierung auf."},
    {16, "Gruppe durch Fenster (Eckpunkte)", 300,
     "Dieses Programm gruppiert Einträge durch Aufziehen eines Ausschnittes."},
    {32, "Gruppe durch Fenster (Linien)", 290,
     "Dieses Programm gruppiert Einträge durch Aufziehen eines Ausschnittes."},
    {48, "Bild regenerieren.", 133, "Baut das aktuelle Fenster neu auf."},
    {64, "Ausschnitt vergrößern.", 109, "Vergrößert das Bild durch Auswahl mit einem Ausschnitt."},
    {80, "Vergrößerung zurücknehmen.", 396, "Nimmt die aktuelle Vergrößerung wieder zurück."},
    {96, "Umfeld vergrößern.", 384, "Verkleinert die Zeichnung und schafft Platz in der Umgebung."},
    {112, "Versetzen", 208,
     "Dieses Programm verschiebt Zeichnungseinträge durch Auswahl mit einem Fenster."},
};

constexpr int kHistoryButtons = 8;  // of the nine recent commands
constexpr short kRowHeight = 16;

ViewRecord* quickView = nullptr;
ViewRecord* historyView = nullptr;

XtPointer commandData(short command) {
  return reinterpret_cast<XtPointer>(static_cast<std::intptr_t>(command));
}

// Builds the view's popup once: a button per entry with a command, one
// field per entry; labels and tooltips are translated.
void buildMenu(Widget widget, ViewRecord*& view, const char* title, const char* tag,
               std::span<const MenuButton> buttons) {
  if (view->shell != nullptr) return;
  Widget form = qmVw_ContainerInit(widget, qm_LangTrans(title), view, kContainerDialog);
  Widget group = qmVw_Group(form);
  for (const MenuButton& button : buttons) {
    if (button.command != 0)
      qmVw_CreateButton(view, group, 1, qm_LangTrans(button.label), 0, nullptr, nullptr, nullptr,
                        pd_callcommand, commandData(button.command), 0, button.y, nullptr,
                        qm_LangTrans(button.tooltip));
    qmVw_AddItem(&view, tag);
  }
  XtManageChild(group);
  XtManageChild(form);
  qmVw_ContainerFinish(nullptr, form, view);
}

// Raises the view near the pointer and keeps its shell in `shell`.
void showMenu(Widget widget, ViewRecord* view, Widget& shell) {
  qmVw_RaiseView(widget, view, nullptr);
  shell = view->shell;
  qmVw_placeShell(shell, 0);
}

}  // namespace

void QuickWindowMenu(Widget widget) {
  if (!qm_AllocCBMemory(&quickView, nullptr, "QuickWindowMenu")) return;
  buildMenu(widget, quickView, "Menü", "QuickWindowMenu", kQuickButtons);
  showMenu(widget, quickView, Modul_QuickMenuShell1);
}

void HistoryWindowMenu(Widget widget, short* recent) {
  if (recent == nullptr || recent[0] == 0) return;
  // The shell of the last opening was destroyed when the pointer moved on;
  // the record is made anew with the current list.
  if (historyView != nullptr && Modul_HistoryMenuShell1 == nullptr) qm_FreeCBMemory(&historyView);
  if (!qm_AllocCBMemory(&historyView, nullptr, "HistoryWindowMenu")) return;
  // Entries without a command keep their field but no row.
  std::vector<std::string> labels;
  labels.reserve(kHistoryButtons);
  std::vector<MenuButton> buttons;
  short y = 0;
  for (int i = 0; i < kHistoryButtons; ++i) {
    labels.emplace_back(recent[i] != 0 ? GetCmdLabelFromPulldownItems(widget, recent[i], 0) : "");
    buttons.push_back({y, labels.back().c_str(), recent[i], ""});
    if (recent[i] != 0) y = static_cast<short>(y + kRowHeight);
  }
  buildMenu(widget, historyView, "History", "HistoryWindowMenu", buttons);
  showMenu(widget, historyView, Modul_HistoryMenuShell1);
}
