// The command table as the families and the command layer add it: every
// command number stands in exactly one row, the row the dispatch finds for
// it, and each row's fields fit its kind.
#include <gtest/gtest.h>

#include "command_dispatch.h"
#include "command_numbers.h"
#include "qm_command_names.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// The command numbers: the entries of the command-name table and the
// numbers that table leaves out.
std::vector<short> commandNumbers() {
  // The name table ends with an entry whose name is null, so its length is never stated. The
  // numbers appended after the loop are commands as well and have to be counted with the others.
  std::vector<short> numbers;
  for (const CmdItem* item = qmTalvoCmdItems; item->name != nullptr; ++item)
    numbers.push_back(static_cast<short>(item->number));
  for (short left : {cmd::BoolSurfacesCommon, cmd::BoolSurfacesCut, cmd::BoolSurfacesMerge,
                     cmd::BoolSurfacesSub, cmd::BoolSurfacesSubDelete, cmd::BoolSurfacesNeg,
                     cmd::DrawingUnerase})
    numbers.push_back(left);
  return numbers;
}

// How often each number stands in a row of the whole table.
std::map<short, int> appearances() {
  // A missing key starts at 0 when it is incremented, so a number listed twice, in one row or in
  // two families, ends at 2.
  std::map<short, int> seen;
  for (std::span<CommandRow> family : commandTable())
    for (const CommandRow& row : family)
      for (short n : row.commands) ++seen[n];
  return seen;
}

std::string nameOf(short number) { return qmCAD_FunktionNumber2String(nullptr, number); }

// Shows that the row returned by the lookup really lists the number asked for.
bool rowNames(const CommandRow& row, short number) {
  return std::find(row.commands.begin(), row.commands.end(), number) != row.commands.end();
}

TEST(CommandTable, EveryCommandNumberStandsInExactlyOneRow) {
  const std::vector<short> numbers = commandNumbers();
  // An empty name table would let the loop below pass without checking anything, so the count is
  // required first.
  ASSERT_GT(numbers.size(), 400u) << "the command-name table was not read";
  const std::map<short, int> seen = appearances();
  for (short n : numbers) {
    const auto found = seen.find(n);
    // A count of 0 means that no row has the command, 2 or more that several rows claim it; both
    // fail here.
    EXPECT_EQ(found == seen.end() ? 0 : found->second, 1) << n << " " << nameOf(n);
    const CommandRow* row = commandRowOf(n);
    ASSERT_NE(row, nullptr) << n << " " << nameOf(n);
    EXPECT_TRUE(rowNames(*row, n)) << n;
  }
  // The opposite direction: a number in a row that is no known command, such as a mistyped one, is
  // reported as well.
  for (const auto& [n, count] : seen)
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), n), numbers.end())
        << "a row names " << n << ", which is no command";
}

TEST(CommandTable, EachRowHasTheFieldsOfItsKind) {
  for (std::span<CommandRow> family : commandTable()) {
    for (const CommandRow& row : family) {
      const short first = *row.commands.begin();
      SCOPED_TRACE(std::to_string(first) + " " + nameOf(first));
      ASSERT_NE(row.commands.begin(), row.commands.end());
      // Each comparison adds 0 or 1, so the sum is the number of handler pointers that are set
      // among the three argument orders.
      const int handlers =
          (row.handler != nullptr) + (row.collect != nullptr) + (row.wall != nullptr);
      // True as soon as one entry of the start or end list is something other than kNone.
      const bool steps = std::any_of(row.start.begin(), row.start.end(),
                                     [](const CommandStep& s) { return s.kind != s.kNone; }) ||
                         std::any_of(row.end.begin(), row.end.end(),
                                     [](const CommandStep& s) { return s.kind != s.kNone; });
      switch (row.kind) {
        case CommandRow::kSteps:
          // At most one handler, because a row can follow only one argument order; a row with none
          // is allowed and then has only its start and end steps.
          EXPECT_LE(handlers, 1);
          EXPECT_EQ(row.action, nullptr);
          EXPECT_FALSE(row.needsSaved);
          EXPECT_FALSE(row.endsFirst);
          if (row.store != nullptr) {
            EXPECT_NE(row.collect, nullptr);  // a point chain's store
          }
          break;
        case CommandRow::kOneStep:
        case CommandRow::kInert:
          // A row of one of these two kinds is never stepped through phases, so nothing that
          // belongs to phases may be set in it.
          EXPECT_EQ(handlers, 0);
          EXPECT_FALSE(steps);
          EXPECT_EQ(row.store, nullptr);
          EXPECT_EQ(row.secondStep, nullptr);
          EXPECT_FALSE(row.helpLine || row.startResultIgnored);
          // An inert row goes further: it has no action either, and therefore no condition for
          // running one.
          if (row.kind == CommandRow::kInert) {
            EXPECT_EQ(row.action, nullptr);
            EXPECT_FALSE(row.needsEntries || row.needsSaved || row.endsFirst);
          }
          break;
      }
    }
  }
}

TEST(CommandTable, KindsAndPropertiesOfSomeCommands) {
  struct Case {
    short command;
    CommandRow::Kind kind;
    bool givesWay, needsEntries, needsSaved;
    const char* shows;
  };
  // Kind and giving way are independent of each other: DimAutoCreate has steps and yet gives way,
  // while Attrib_Calc_Area is one-step and does not.
  const Case cases[] = {
      {cmd::LineCreate, CommandRow::kSteps, false, false, false, "a point chain"},
      {cmd::DimAutoCreate, CommandRow::kSteps, true, false, false,
       "gives way, unlike the other dimension commands of its handler"},
      {cmd::DimAdd, CommandRow::kSteps, false, false, false, "a dimension command"},
      {cmd::SaveByWindow, CommandRow::kSteps, false, true, false, "refused on an empty drawing"},
      {cmd::Attrib_Calc_Area, CommandRow::kOneStep, false, true, true, "the article list"},
      {cmd::Drawing2DXF, CommandRow::kOneStep, true, true, false, "the DXF export"},
      {cmd::DrawingNew, CommandRow::kOneStep, true, false, true, "a new drawing"},
      {cmd::ViewOpenGL, CommandRow::kOneStep, true, false, false, "starts and ends only"},
      {cmd::ShowHelp, CommandRow::kInert, false, false, false, "does nothing"},
      {cmd::NoCommand, CommandRow::kInert, true, false, false, "no command gives way"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    const CommandRow* row = commandRowOf(c.command);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->kind, c.kind);
    EXPECT_EQ(row->givesWay, c.givesWay);
    EXPECT_EQ(row->needsEntries, c.needsEntries);
    EXPECT_EQ(row->needsSaved, c.needsSaved);
    // The one-step test follows givesWay and not the kind, so DimAutoCreate answers 1 and
    // Attrib_Calc_Area answers 0.
    EXPECT_EQ(isCommandEinzelgaenger(c.command), c.givesWay ? 1 : 0);
    EXPECT_EQ(isInertCommand(c.command), c.kind == CommandRow::kInert);
  }
}

}  // namespace
