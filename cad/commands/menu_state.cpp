// Menu state that follows the drawing: the toggle entries mirror settings,
// the recent-drawings cascade shows the slots of "fhistory.dat", and the
// element and group menus are highlighted while they are worked on.
#include "command_handlers.h"
#include "display_list.h"
#include "drawing_management.h"

#include "qm_fields.h"
#include "qm_fonts.h"
#include "qm_menu.h"
#include "qm_parameters.h"
#include "qm_system.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

std::uint8_t global_onlineHilfe = 0;

namespace {

struct ToggleRow {
  const char* name;
  bool (*state)();
};

// In the order they are set.
constexpr ToggleRow kToggles[] = {
    {"layer_disp_toggle", [] { return zeichnung.Layer_DetailMode != 0; }},
    {"layer_para_toggle", [] { return talvosys.ParameterProFolie != 0; }},
    {"ortho_disp_toggle", [] { return zeichnung.Flag_UseOrtho != 0; }},
    {"gruppe_hinzufuegen_toggle", [] { return zeichnung.groupAddMode != 0; }},
    {"fillcolor_disp_toggle", [] { return zeichnung.DISPLAY_SURF_FILLED != 0; }},
    {"elem_disp_toggle", [] { return zeichnung.Flag_UseFullElements != 0; }},
    {"kcursor_disp_toggle", [] { return zeichnung.Cursor_Form == 2; }},
    {"online_hilfe_toggle", [] { return global_onlineHilfe != 0; }},
    {"online_query_toggle", [] { return talvosys.onlineQuery != 0; }},
};

constexpr int kHistoryItems = 6;

// Slot `index` of the history file, trimmed; empty when the file or the
// slot cannot be read, or the slot begins with a zero byte or holds only
// blanks.
std::string historySlot(std::ifstream& file, int index) {
  if (!file.is_open()) return {};
  file.clear();
  std::string slot(kHistorySlotSize, '\0');
  if (!file.seekg(static_cast<std::streamoff>(index) * kHistorySlotSize)) return {};
  if (!file.read(slot.data(), kHistorySlotSize)) return {};
  slot.resize(slot.find('\0') == std::string::npos ? slot.size() : slot.find('\0'));
  return qm_field::trimmedWhiteSpace(slot);
}

}  // namespace

void initpulldownparameter(Widget) {
  for (const ToggleRow& row : kToggles) qmPm_ItemSelect(row.name, row.state() ? 1 : 0);
  if (qmPm_IsItemVisible("history") == 0) return;

  std::ifstream file(std::string(talvosys.directory[SYSDIR_TMP]) + "/fhistory.dat", std::ios::binary);
  for (int i = 1; i <= kHistoryItems; ++i) {
    const std::string text = historySlot(file, i - 1);
    const std::string item = "history_" + std::to_string(i);
    if (!text.empty()) {
      qmPm_ItemVisible(item.c_str(), 1);
      qmPm_ItemLabel(item.c_str(), text.c_str(), qm_GetNormalFont());
    } else if (i == 1) {
      qmPm_ItemVisible("history", 0);
      return;
    } else {
      qmPm_ItemVisible(item.c_str(), 0);
    }
  }
}

void fn_setpd_elem_aktiv(short active) {
  qmPm_ItemHighlight("elem_menu", active);
  qmPm_ItemHighlight("elem_zurueckstufen", active);
}

void fn_setpd_gruppe_aktiv(short active) {
  qmPm_ItemHighlight("gruppe_menu", active);
  qmPm_ItemHighlight("gruppe_zurueckstufen", active);
}

void enablecriticalbottomitems(Widget) {}
