// Tests of the attribute-string readers: keys anchored at the start of an
// item, one to three values, searches that run on past the item, and
// outputs that are emptied first and never written past their 1280 bytes.
#include "qm_attrib.h"
#include "talvo_test.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Output buffers of exactly QM_ATTRIBUTE_SIZE heap bytes, pre-filled with
// junk so that emptying on a miss shows.
struct Outputs {
  std::unique_ptr<char[]> v[3];
  Outputs() {
    for (auto& buffer : v) {
      buffer.reset(new char[QM_ATTRIBUTE_SIZE]);
      std::strcpy(buffer.get(), "alt");
    }
  }
};

int readValues(int count, const char* text, const char* key, Outputs& out) {
  switch (count) {
    case 1: return qmCAD_GetAtrib1V(text, key, out.v[0].get());
    case 2: return qmCAD_GetAtrib2V(text, key, out.v[0].get(), out.v[1].get());
    default:
      return qmCAD_GetAtrib3V(text, key, out.v[0].get(), out.v[1].get(), out.v[2].get());
  }
}

TEST(Attributes, ReadersFindItemsAndSplitTheirValues) {
  struct Case {
    const char* text;
    const char* key;
    int count;
    int result;
    const char* values[3];
  } cases[] = {
      {"ww=0.12 0.12;wz=0 2.5;", "wz=", 2, 1, {"0", "2.5"}},
      {"ww=0.12 0.12;wz=0 2.5;", "wz=", 1, 1, {"0 2.5"}},
      {"ww=0.12 0.12;wz=0 2.5;", "ww=", 2, 1, {"0.12", "0.12"}},
      {">>s=1 22 333;", ">>s=", 3, 1, {"1", "22", "333"}},
      // Keys match only at the start of the text or right after ";".
      {"ha=1;a=2;", "a=", 1, 1, {"2"}},
      {"tb4=1;fnt=arial;t=x;", "t=", 1, 1, {"x"}},
      {">we=1 2;we=3 4;", "we=", 2, 1, {"3", "4"}},
      {">we=1 2;", "we=", 2, 0, {}},
      {"nclw=x;hm=1;", "m=", 1, 0, {}},
      // Blanks may open an item, as in the texts of elements.
      {"pfad=/lib; file=tuer; how=97;", "file=", 1, 1, {"tuer"}},
      {" pfad=/lib;file=tuer; ", "pfad=", 1, 1, {"/lib"}},
      {"x=1; ha=2;", "a=", 1, 0, {}},
      // The first of two items wins.
      {"a=1;a=2;", "a=", 1, 1, {"1"}},
      // Empty and blank-holding values are copied as they stand.
      {"t1=;t2=x;", "t1=", 1, 1, {""}},
      {"tb4=1 2 3 4;", "tb4=", 1, 1, {"1 2 3 4"}},
      // More values than asked: the last output takes the rest of the item.
      {"ww=1 2 3;", "ww=", 2, 1, {"1", "2 3"}},
      // Fewer values than asked: the blank is looked for in later items.
      {"a=1;b=2 3;", "a=", 2, 1, {"1;b=2", "3"}},
      {"a=1;b=2 3 4;", "a=", 3, 1, {"1;b=2", "3", "4"}},
      {"a=1;b=2;", "a=", 2, 0, {}},
      {"a=1 2", "a=", 2, 0, {}},
      {"a=1 2 3", "a=", 3, 0, {}},
      // Missing key, missing ";", empty key or text.
      {"ww=1 2;", "wz=", 1, 0, {}},
      {"ww=1", "ww=", 1, 0, {}},
      {"ww=1;", "", 1, 0, {}},
      {"", "ww=", 1, 0, {}},
      {"f%=12.5;*a=x y z;", "*a=", 3, 1, {"x", "y", "z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " key " + c.key + " count " + std::to_string(c.count));
    Outputs out;
    EXPECT_EQ(readValues(c.count, c.text, c.key, out), c.result);
    for (int i = 0; i < c.count; ++i) {
      EXPECT_STREQ(out.v[i].get(), c.values[i] ? c.values[i] : "") << "value " << i + 1;
    }
  }
}

TEST(Attributes, OverlongValuesStopAtTheOutputAndNothingIsReadPastTheText) {
  // Exact-size heap copies: the sanitizer reports any read past the text.
  const std::string value(3000, 'x');
  const std::string items[] = {"k=" + value + ";", "k=" + value + " " + value + ";"};
  for (int count = 1; count <= 2; ++count) {
    SCOPED_TRACE(count);
    const std::string& item = items[count - 1];
    std::unique_ptr<char[]> text(new char[item.size() + 1]);
    std::memcpy(text.get(), item.c_str(), item.size() + 1);
    Outputs out;
    EXPECT_EQ(readValues(count, text.get(), "k=", out), 1);
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(std::string(out.v[i].get()), std::string(QM_ATTRIBUTE_SIZE - 1, 'x'));
    }
  }
}

TEST(Attributes, KeySearchAnchoredWithOrWithoutCase) {
  constexpr std::size_t kNone = std::string_view::npos;
  const struct {
    const char* text;
    const char* key;
    bool ignoreCase;
    std::size_t at;
  } cases[] = {
      {"hm=0;HD=1;", "hd=", false, kNone},
      {"hm=0;HD=1;", "hd=", true, 5},
      {"ha=1;a=2;", "A=", true, 5},
      {"ha=1;", "A=", true, kNone},
      {"x=1; a=2;", "a=", true, kNone},
      {"a=1", "a=", false, 0},
      {"a=1;", "", true, kNone},
      {"a=1;;", "a=1;;b", false, kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " key " + c.key);
    EXPECT_EQ(qm_FindAttributeKey(c.text, c.key, c.ignoreCase), c.at);
  }
  // Only the given length counts.
  EXPECT_EQ(qm_FindAttributeKey(std::string_view("a=1;b=2;", 4), "b=", false), kNone);
}

}  // namespace
