// Checks that the menu entries and keys a manual names exist in the
// program's built menu bar (the description dump of menu_support.cpp).
// A path names an entry by the labels of its menu, cascades and entry
// joined by " › ", e.g. "Datei › Import › DXF"; a key is the accelerator
// text the bar shows, e.g. "Alt o".
#pragma once

#include <span>
#include <string>
#include <vector>

namespace manual_commands {

inline constexpr const char* kPathSeparator = " › ";

struct NamedCommand {
  const char* path;            // nullptr: the key alone must be shown by some entry
  const char* key = nullptr;   // nullptr: the entry's key is not checked
};

struct BarEntry {
  std::string path;
  std::string key;  // the shown accelerator text, "" when none
};

// The entries (menus, cascades, commands) of the administrator's menu bar
// built on the test display, in bar order; built once per process. Needs
// the test display (a test failure otherwise).
const std::vector<BarEntry>& barEntries();

// One line per named command that is not in the bar ("no entry …") or
// whose entry shows another key ("… shows …"); empty when all are there.
std::vector<std::string> notInBar(const std::vector<NamedCommand>& commands);

// A menu entry a chapter's prose names: the entry (with the key the bar
// shows), the key as the prose writes it (nullptr: not checked).
struct NamedInProse {
  NamedCommand command;
  const char* keyInProse;
};

// Expects the prose `texts` to quote each entry's path and to write its key,
// each entry to be in the bar, and every menu path the prose quotes to be an
// entry of the bar.
void expectNamedInProseAndBar(const std::string& texts, std::span<const NamedInProse> commands);

}  // namespace manual_commands
