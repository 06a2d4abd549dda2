// The menu entries a manual names, looked up in the built bar
// (manual_commands.h).
#include "manual_commands.h"

#include "talvo_test.h"  // before the X headers (their macros clash with gtest)

#include "manual_outline.h"
#include "menu_support.h"

#include "qm_menu.h"
#include "qm_trace.h"

#include <sstream>

namespace manual_commands {

namespace commands_detail {

// The fields of a dump line ("kind | label | mnemonic | accelerator |
// shown key | …").
std::vector<std::string> fieldsOf(const std::string& line) {
  // An empty stretch between two separators stays an empty field, so the later fields keep their
  // positions; a line without a separator is one field.
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = line.find(" | ", start);
    // At the last field `end` is npos, and substr with npos as its count takes the rest of the
    // line.
    fields.push_back(line.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) break;
    start = end + 3;
  }
  return fields;
}

// Kinds of dump lines: menus and cascades open a level, their ends close it.
bool opensLevel(int kind) { return kind == kMenuMain || kind == kMenuHelpMain || kind == kMenuCascade; }
bool closesLevel(int kind) { return kind == kMenuCloseCascade || kind == kMenuCloseMain; }
bool isCommand(int kind) { return kind == kMenuPushItem || kind == kMenuToggleItem; }

// `open` holds the labels of the levels not yet closed. After the opening lines of "Datei" and
// "Import", a command "DXF" gets the path "Datei › Import › DXF"; the close of the cascade drops
// "Import" again.
std::vector<BarEntry> entriesOf(const std::vector<std::string>& dumpLines) {
  std::vector<BarEntry> entries;
  std::vector<std::string> open;
  for (const std::string& line : dumpLines) {
    const std::vector<std::string> fields = fieldsOf(line);
    // The shown key is field 4, so a shorter line cannot be an entry and is skipped before its
    // kind is read.
    if (fields.size() < 5) continue;
    const int kind = std::stoi(fields[0]);
    std::string path;
    for (const std::string& level : open) path += level + kPathSeparator;
    path += fields[1];
    if (opensLevel(kind)) {
      entries.push_back({path, fields[4]});
      // Pushed only after the path is made, otherwise the level's own label would stand in its
      // path twice.
      open.push_back(fields[1]);
    } else if (closesLevel(kind)) {
      // pop_back on an empty vector is undefined, so a surplus closing line is ignored.
      if (!open.empty()) open.pop_back();
    } else if (isCommand(kind) && !fields[1].empty()) {
      entries.push_back({path, fields[4]});
    }
  }
  return entries;
}

std::vector<BarEntry> builtEntries() {
  std::string why;
  if (talvo_test::display(&why) == nullptr) {
    ADD_FAILURE() << "building the menu bar: no test display (" << why << ")";
    return {};
  }
  ctrace_init("Talvo Test", talvo_test::workDir().c_str(), "talvo", 0);
  menu_test::useSettingsWithAdministrator(true);
  menu_test::useTestDirectories();
  MenuDescription* bar = menu_test::buildProgramMenuBar();
  if (bar == nullptr) {
    ADD_FAILURE() << "building the menu bar: the hook gave no description";
    return {};
  }
  return entriesOf(menu_test::dump(*bar));
}

}  // namespace commands_detail

const std::vector<BarEntry>& barEntries() {
  // A failed build is kept as well: the list then stays empty for the process, and every later
  // lookup reports its command as missing.
  static const std::vector<BarEntry> entries = commands_detail::builtEntries();
  return entries;
}

std::vector<std::string> notInBar(const std::vector<NamedCommand>& commands) {
  const std::vector<BarEntry>& entries = barEntries();
  std::vector<std::string> problems;
  for (const NamedCommand& command : commands) {
    // Without a path the key must be set, since it is compared with each entry's text.
    if (command.path == nullptr) {
      bool shown = false;
      for (const BarEntry& entry : entries) shown = shown || entry.key == command.key;
      if (!shown) problems.push_back(std::string("no entry shows the key \"") + command.key + "\"");
      continue;
    }
    const BarEntry* found = nullptr;
    // The loop runs to the end, so among entries with the same path the last one supplies the key
    // to compare.
    for (const BarEntry& entry : entries)
      if (entry.path == command.path) found = &entry;
    if (found == nullptr) {
      problems.push_back(std::string("no entry \"") + command.path + "\"");
    } else if (command.key != nullptr && found->key != command.key) {
      problems.push_back(std::string("\"") + command.path + "\" shows \"" + found->key +
                         "\", not \"" + command.key + "\"");
    }
  }
  return problems;
}

void expectNamedInProseAndBar(const std::string& texts, std::span<const NamedInProse> commands) {
  std::vector<NamedCommand> named;
  for (const NamedInProse& entry : commands) {
    named.push_back(entry.command);
    // The quotation marks belong to the search text, so a longer path that merely contains this
    // one does not count.
    EXPECT_NE(texts.find(std::string("\"") + entry.command.path + "\""), std::string::npos)
        << entry.command.path;
    if (entry.keyInProse != nullptr) {
      EXPECT_NE(texts.find(entry.keyInProse), std::string::npos) << entry.keyInProse;
    }
  }
  EXPECT_EQ(notInBar(named), std::vector<std::string>{});

  // Every menu path the prose quotes is an entry of the bar.
  std::vector<NamedCommand> quoted;
  // `quoted` keeps only pointers into these strings, so `paths` has to live unchanged until
  // notInBar has returned.
  const std::vector<std::string> paths = manual_outline::quotedMenuPaths(texts);
  for (const std::string& path : paths) quoted.push_back({path.c_str()});
  EXPECT_EQ(notInBar(quoted), std::vector<std::string>{});
}

}  // namespace manual_commands
