// Tests of the command-name table: its shape, entries at its edges and gaps,
// and the four look-ups between command numbers and names.
#include "talvo_test.h"

#include "qm_command_names.h"

#include <set>
#include <string>

namespace {

// Numbers run from 0 to 452 but there are only 435 entries, so 18 numbers are unused and an index
// into the table is not a command number.
TEST(CommandNames, TableHas435UniqueEntriesInAscendingOrder) {
  std::set<int> numbers;
  std::set<std::string> names;
  int count = 0;
  // Starts below 0, so the first entry, whose number is 0, passes the check for rising numbers.
  int previous = -1;
  // The table is walked up to the entry with a null name. That end mark is not counted.
  for (const CmdItem* item = qmTalvoCmdItems; item->name != nullptr; ++item, ++count) {
    SCOPED_TRACE(item->name);
    EXPECT_GT(item->number, previous);
    previous = item->number;
    numbers.insert(item->number);
    names.insert(item->name);
  }
  EXPECT_EQ(count, 435);
  EXPECT_EQ(numbers.size(), 435u);
  EXPECT_EQ(names.size(), 435u);
  EXPECT_EQ(qmTalvoCmdItems[0].number, 0);
  EXPECT_STREQ(qmTalvoCmdItems[0].name, "NULL");
  EXPECT_EQ(qmTalvoCmdItems[434].number, 452);
}

TEST(CommandNames, NumbersAndNamesTranslateBothWays) {
  const struct {
    int number;
    const char* name;
  } known[] = {
      {10, "AttachGLBackgroundBitmap"}, {115, "Drawing2Tessarin"}, {116, "Drawing2Cubatur"},
      {177, "Hiddenlines"},             {196, "LibraryReplace"},   {198, "LineCreate"},
      {266, "ProgramClose"},            {268, "ProofAttribParameter"},
      {315, "ShowKalender"},            {317, "ShowPictures"},     {331, "TextCreate"},
      {409, "WallsCreate"},             {410, "SelectByLibrary"},  {442, "BoolNeg"},
      {449, "SaveParameter"},           {452, "EllipseUsingCenterCreate"},
  };
  for (const auto& c : known) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(qmCAD_KnownFunktionNumber(nullptr, c.number), 1);
    EXPECT_STREQ(qmCAD_FunktionNumber2String(nullptr, c.number), c.name);
    EXPECT_EQ(qmCAD_KnownFunktionString(nullptr, c.name), 1);
    EXPECT_EQ(qmCAD_FunktionString2Number(nullptr, c.name), c.number);
  }
  // Every entry after "NULL" finds its own number back through its name.
  for (const CmdItem* item = qmTalvoCmdItems + 1; item->name != nullptr; ++item)
    EXPECT_EQ(qmCAD_FunktionString2Number(nullptr, qmCAD_FunktionNumber2String(nullptr,
                                                                                 item->number)),
              item->number)
        << item->name;
}

// The numbers sit next to known ones: 197 lies between 196 and 198, 443 and 448 are the ends of
// the gap between 442 and 449, and 453 follows the last entry.
TEST(CommandNames, UnknownNumbersAndNamesGiveEmptyOrZero) {
  for (int number : {1, 9, 197, 267, 316, 443, 448, 453, -1}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(qmCAD_KnownFunktionNumber(nullptr, number), 0);
    EXPECT_STREQ(qmCAD_FunktionNumber2String(nullptr, number), "");
  }
  // Names must match whole and with case: a lower-case form, a trailing blank and a mere beginning
  // are all unknown.
  for (const char* name : {"wallscreate", "WallsCreate ", "", "Walls"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(qmCAD_KnownFunktionString(nullptr, name), 0);
    EXPECT_EQ(qmCAD_FunktionString2Number(nullptr, name), 0);
  }
  EXPECT_EQ(qmCAD_KnownFunktionString(nullptr, nullptr), 0);
  EXPECT_EQ(qmCAD_FunktionString2Number(nullptr, nullptr), 0);
}

// The result 0 of the look-up by name can mean this entry or an unknown name. Only
// qmCAD_KnownFunktionString tells the two apart.
TEST(CommandNames, TheNullEntryIsKnownByNumberButMapsToZero) {
  EXPECT_EQ(qmCAD_KnownFunktionNumber(nullptr, 0), 1);
  EXPECT_STREQ(qmCAD_FunktionNumber2String(nullptr, 0), "NULL");
  EXPECT_EQ(qmCAD_KnownFunktionString(nullptr, "NULL"), 1);
  EXPECT_EQ(qmCAD_FunktionString2Number(nullptr, "NULL"), 0);
}

TEST(CommandNames, NameIsAWritableCopyNotTheTable) {
  char* name = qmCAD_FunktionNumber2String(nullptr, 331);
  ASSERT_STREQ(name, "TextCreate");
  // Overwriting the result must not reach the table, so the next look-ups in both directions still
  // have to find the proper name.
  name[0] = 'X';
  EXPECT_STREQ(qmCAD_FunktionNumber2String(nullptr, 331), "TextCreate");
  EXPECT_EQ(qmCAD_FunktionString2Number(nullptr, "TextCreate"), 331);
}

}  // namespace
