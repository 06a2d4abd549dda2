// The shared support of the manual tests: the marked catalogue built from
// the extracted messages, and the look-up of named menu entries in the
// built bar.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)

#include "manual_catalogue.h"
#include "manual_commands.h"
#include "manual_steps.h"

#include <algorithm>
#include <string>
#include <vector>

namespace manual_support_test {

TEST(ManualCatalogue, MarksEveryExtractedMessageAndUsesReplacedOnes) {
  const std::vector<std::string>& messages = manual_catalogue::extractedMessages();
  ASSERT_FALSE(messages.empty());
  const std::string replacedOne = messages.front();
  // Entries given here win over the marking, so the first message becomes "Ersetzt" while the
  // others are wrapped in « and ». The rest of the test depends on the binding, hence the
  // assertion.
  ASSERT_TRUE(manual_catalogue::useMarkedCatalogue({{replacedOne, "Ersetzt"}}));
  for (const std::string& message : messages) {
    const std::string expected = message == replacedOne ? "Ersetzt" : "«" + message + "»";
    EXPECT_EQ(talvo_manual::translated(message.c_str()), expected);
  }
  // A text the catalogue does not hold comes back unchanged, without marks.
  EXPECT_STREQ(talvo_manual::translated("Kein Satz des Handbuchs."), "Kein Satz des Handbuchs.");
  // Unbinding brings the German messages back and keeps the marks out of later tests in this
  // process.
  manual_catalogue::useNoCatalogue();
  for (const std::string& message : messages)
    EXPECT_EQ(talvo_manual::translated(message.c_str()), message) << "without catalogue";
}

TEST(ManualCatalogue, RecordsAWriterUnderTheCatalogueAndLeavesItUnbound) {
  const std::vector<std::string>& messages = manual_catalogue::extractedMessages();
  ASSERT_FALSE(messages.empty());
  // Static so that the lambda can use it without a capture; with one it would not convert to the
  // function pointer a writer has to be.
  static std::string message;
  message = messages.back();
  const auto writer = [](Widget, XtPointer, XtPointer) {
    // A text wrapped in Msg is looked up in the catalogue, a bare literal goes through as written,
    // so only the first of the two calls is marked.
    const talvo_manual::Step steps[] = {talvo_manual::text(talvo_manual::Msg{message.c_str()}),
                                        talvo_manual::text("wie geschrieben")};
    talvo_manual::walkManual(steps);
    return 0;
  };
  const std::vector<manual_test::Call> calls = manual_catalogue::recordUnderCatalogue(writer);
  const std::vector<manual_test::Call> expected = {{"qmDoc_Text", "«" + message + "»"},
                                                   {"qmDoc_Text", "wie geschrieben"}};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(talvo_manual::translated(message.c_str()), message) << "catalogue left bound";
}

// An entry is named by its path from the top-level menu, with the key it shows as an optional
// second value; a null path asks whether some entry shows that key. An empty result means all were
// found.
TEST(ManualCommands, FindsEntriesAndKeysOfTheBuiltBarAndNamesWhatIsMissing) {
  using manual_commands::NamedCommand;
  const std::vector<NamedCommand> present = {
      {"Datei"},
      {"Datei › Import › DXF"},
      {"Datei › Export › STL"},
      {"Datei › Druck", "Alt o"},
      {"Edit › Zurück", "Strg z"},
      {nullptr, "Shift-F2"},
  };
  EXPECT_EQ(manual_commands::notInBar(present), std::vector<std::string>{});
  // "Import › DXF" counts as absent although "Datei › Import › DXF" exists, because a path has to
  // start at the bar itself. A found entry with another key is reported with the key it really
  // shows.
  const std::vector<NamedCommand> absent = {
      {"Datei › Import › STL"},
      {"Import › DXF"},
      {"Datei › Druck", "Alt p"},
      {nullptr, "Strg+Q"},
  };
  const std::vector<std::string> expected = {
      "no entry \"Datei › Import › STL\"",
      "no entry \"Import › DXF\"",
      "\"Datei › Druck\" shows \"Alt o\", not \"Alt p\"",
      "no entry shows the key \"Strg+Q\"",
  };
  EXPECT_EQ(manual_commands::notInBar(absent), expected);
}

}  // namespace manual_support_test
