// Removal of attributes from many entries at once on a real drawing with
// its display list: key families, single keys with a value, the group,
// hidden layers, cancelled questions, and entries without the key.
#include "display_list_fixture.h"
#include "drawing_fixture.h"
#include "drawing_test.h"
#include "talvo_test.h"

#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "qm_answers.h"
#include "qm_parameters.h"
#include "qm_windows.h"
#include "value_dialogs.h"

#include <string>
#include <vector>

namespace {
namespace attribute_removal_test {

struct Entry {
  std::uint8_t layer;
  std::uint8_t flags;
  std::string attribute;
};

// Layer 2 is hidden; records 1-7 in this order.
const std::vector<Entry> kEntries = {
    {1, INDEX_SELECTED, "fla=12.5;vol=3;et=EG;wo=we1;"},
    {1, 0, "fla=12.5;vol=3;et=EG;wo=we1;"},
    {1, INDEX_SELECTED, "abc= AB1 ;"},
    {1, 0, "abc=xy;"},
    {2, 0, "fla=1;"},
    {1, 0, ""},
    {1, 0, "fra=5;ra=Bad;"},
};

class AttributeRemoval : public DisplayListTest {
 protected:
  void SetUp() override {
    DisplayListTest::SetUp();
    talvo_test::FixtureDrawing drawing;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      talvo_test::FixtureIndexRecord record;
      record.layer = entries_[i].layer;
      record.flags = entries_[i].flags;
      talvo_test::FixtureLine line;
      line.start[1] = line.end[1] = static_cast<float>(i);
      line.end[0] = 10;
      drawing.add(talvo_test::lineImage(line), record, entries_[i].attribute);
    }
    zeichnung.layerVisible[2] = 0;
    show(drawing);
    cadfile2z();
    qm_ClearAnswers();
  }

  // The attribute texts of the records as read back.
  std::vector<std::string> texts() const {
    std::vector<std::string> read;
    for (long n = 1; n <= static_cast<long>(entries_.size()); ++n) {
      long record = n;
      functionreadindex_short(&record);
      readattribut();
      read.emplace_back(cadindex.attributeOffset > 0 ? attribut : "");
    }
    return read;
  }

  // Chooses `key` and answers the question: -1 "Gruppe", 0 "Alles"; then
  // types `value` into the value input, when given.
  static void remove(const char* key, int scope, const char* value = nullptr) {
    std::snprintf(removeattributKey, sizeof removeattributKey, "%s", key);
    qm_QueueAnswer(scope);
    if (value != nullptr) {
      qm_QueueAnswer(-1);
      qm_QueueTextAnswer(value);
    }
    _removeattribut(nullptr, nullptr, nullptr);
  }

  std::vector<Entry> entries_ = kEntries;
};

constexpr int kGroup = -1;
constexpr int kAll = 0;

TEST_F(AttributeRemoval, FamiliesGoFromEveryShownEntryAndHiddenLayersKeepTheirs) {
  remove("mas=", kAll);
  EXPECT_EQ(texts(), (std::vector<std::string>{"et=EG;wo=we1;", "et=EG;wo=we1;", "abc= AB1 ;",
                                                "abc=xy;", "fla=1;", "", "fra=5;ra=Bad;"}));
  remove("woh=", kAll);
  const std::vector<std::string> read = texts();
  EXPECT_EQ(read[0], "");
  EXPECT_EQ(read[1], "");
  EXPECT_EQ(read[4], "fla=1;") << "the hidden layer's entry";
  EXPECT_EQ(read[6], "fra=5;") << "keys match only at an item's start";
}

TEST_F(AttributeRemoval, TheGroupAloneAndCancelledQuestionsChangeNothingElse) {
  remove("mas=", kGroup);
  std::vector<std::string> read = texts();
  EXPECT_EQ(read[0], "et=EG;wo=we1;");
  EXPECT_EQ(read[1], "fla=12.5;vol=3;et=EG;wo=we1;") << "not grouped";

  const std::vector<std::string> before = texts();
  remove("woh=", 27);  // the question cancelled
  EXPECT_EQ(texts(), before);
  qm_QueueAnswer(kAll);
  qm_QueueAnswer(0);  // the value input cancelled
  std::snprintf(removeattributKey, sizeof removeattributKey, "%s", "abc=");
  _removeattribut(nullptr, nullptr, nullptr);
  EXPECT_EQ(texts(), before);
}

TEST_F(AttributeRemoval, AKeyGoesWhereItsValueBeginsWithTheTypedOne) {
  remove("abc=", kAll, "ab");
  std::vector<std::string> read = texts();
  EXPECT_EQ(read[2], "");
  EXPECT_EQ(read[3], "abc=xy;") << "xy does not begin with AB";
  EXPECT_EQ(read[0], kEntries[0].attribute);

  remove("abc=", kAll, "");
  EXPECT_EQ(texts()[3], "") << "an empty value takes every value";
}

// Values compared in the German capitals: a room typed in small letters
// finds its name with letters beyond Latin-1 (ł, ř, ş), ß as "SS".
class AttributeRemovalOfRooms : public AttributeRemoval {
 protected:
  AttributeRemovalOfRooms() {
    entries_ = {
        {1, 0, "ra=Łazienka;"},     {1, 0, "ra=Dvořákův pokoj;"}, {1, 0, "ra=Große Diele;"},
        {1, 0, "ra=Çalışma odası;"}, {1, 0, "ra=Küche;"},          {1, 0, "ra=Lazy;"},
    };
  }
};

TEST_F(AttributeRemovalOfRooms, AValueGoesWhereItBeginsWithTheTypedOneInCapitals) {
  const struct {
    const char* typed;
    std::size_t removed;
  } kCases[] = {
      {"łaz", 0}, {"DVOŘÁK", 1}, {"grosse", 2}, {"çalış", 3}, {"kü", 4},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.typed);
    const std::vector<std::string> before = texts();
    remove("ra=", kAll, c.typed);
    std::vector<std::string> expected = before;
    expected[c.removed] = "";
    EXPECT_EQ(texts(), expected);
  }
}

}  // namespace attribute_removal_test
}  // namespace
