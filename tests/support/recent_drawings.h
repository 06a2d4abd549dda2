// The recent-drawings pieces of the menu tests: the cascade "history" with
// its six entries, and the list file "fhistory.dat" written slot by slot.
#pragma once

#include "talvo_test.h"

#include "drawing_management.h"

#include "qm_menu.h"

#include <X11/Intrinsic.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>

namespace talvo_test {

// Adds the cascade "history" with the entries `history_1` to `history_6`
// (each calling `callback`) to the menu being described.
inline void addRecentDrawingsCascade(MenuDescription* d, XtCallbackProc callback) {
  qmPm_OpenCascade(nullptr, "1111", "Zuletzt benutzt", 0, "history", d, nullptr, nullptr);
  for (int i = 1; i <= 6; ++i) {
    const std::string name = "history_" + std::to_string(i);
    qmPm_AddItem(nullptr, "1111", name.c_str(), 0, nullptr, nullptr, callback, nullptr,
                 name.c_str(), d, nullptr, nullptr);
  }
  qmPm_CloseCascade(d);
}

// "<folder>/fhistory.dat" with the given slots (the rest zero bytes).
inline void writeRecentDrawings(const std::string& folder,
                                std::initializer_list<std::pair<int, std::string>> slots) {
  std::string content(static_cast<std::size_t>(kHistorySlots) * kHistorySlotSize, '\0');
  for (const auto& [index, text] : slots)
    content.replace(static_cast<std::size_t>(index) * kHistorySlotSize, text.size(), text);
  writeFile(folder + "/fhistory.dat", content);
}

}  // namespace talvo_test
