// Tests of the attribute-text editing: keys found at the start or right
// after ";" in any case, items set, replaced and erased with the length in
// cadindex, the refusals that keep the text (defective item, ";" or "=" in
// a value, a full text), and the surface hatch items.
#include "work_lists.h"
#include "talvo_test.h"

#include "drawing_records.h"
#include "geometry.h"
#include "qm_attrib.h"
#include "qm_parameters.h"
#include "qm_settings.h"

#include <cstring>
#include <string>

namespace {

class AttributeItems : public talvo_test::WorkLists {
 protected:
  void SetUp() override {
    WorkLists::SetUp();
    cadindex = IndexRecord{};
    mark_ = talvo_test::traceMark();
  }

  // The current text with its length, as a command finds it.
  static void setText(const std::string& text) {
    std::memset(attribut, 'X', sizeof attribut);  // nothing past the length counts
    std::memcpy(attribut, text.data(), text.size());
    cadindex.attributeLength = static_cast<std::int32_t>(text.size());
  }

  // The text as cadindex says; a changed text is also NUL-terminated.
  static std::string storedText() {
    const std::int32_t length = cadindex.attributeLength;
    EXPECT_TRUE(length >= 0 && length < static_cast<std::int32_t>(sizeof attribut));
    if (length < 0 || length >= static_cast<std::int32_t>(sizeof attribut)) return {};
    return std::string(attribut, static_cast<std::size_t>(length));
  }

  std::string traced() const { return talvo_test::traceSince(mark_); }

  std::size_t mark_ = 0;
};

TEST_F(AttributeItems, SetReplacesTheAnchoredKeyOrAppends) {
  const struct {
    const char* before;
    const char* key;
    const char* value;
    const char* after;
  } cases[] = {
      {"hm=0;hd=0.15;", "HM=", "1", "HM=1;hd=0.15;"},
      {"hm=5;", "m=", "7", "hm=5;m=7;"},
      {"ha=1;a=2;", "a=", "9", "ha=1;a=9;"},
      {"", "hm=", "  2", "hm=2;"},
      {"a=1;b=2;c=3;", "b=", "20", "a=1;b=20;c=3;"},
      {"a=1;   ", "b=", "2", "a=1;b=2;"},
      {"a=1;  b=2;", "b=", "3", "a=1;b=3;"},  // blanks after ";" open the item
      {"x=1; ha=2;", "a=", "3", "x=1; ha=2;a=3;"},  // a key only at an item's start
      {"a=1;b=;", "b=", "", "a=1;b=;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " " + c.key);
    setText(c.before);
    EXPECT_EQ(functionsetattribut_short(c.key, c.value), -1);
    EXPECT_EQ(storedText(), c.after);
    EXPECT_EQ(attribut[cadindex.attributeLength], '\0');
  }

  // Only the first attributeLength bytes are the text.
  std::strcpy(attribut, "a=1;b=2;");
  cadindex.attributeLength = 4;
  EXPECT_EQ(functionsetattribut_short("b=", "5"), -1);
  EXPECT_EQ(storedText(), "a=1;b=5;");
}

TEST_F(AttributeItems, SetOfThreeValues) {
  const struct {
    const char* before;
    const char* key;
    short result;
    const char* after;
  } cases[] = {
      {"", ">>s=", -1, ">>s=1 2  3;"},
      {"ab=7;   ", ">>s=", -1, "ab=7;>>s=1 2  3;"},
      {"x=1;>>s=0 0 0;y=2;", ">>s=", -1, "x=1;>>s=1 2  3;y=2;"},
      {"x=1; >>s=0 0 0;", ">>s=", -1, "x=1;>>s=1 2  3;"},
      {"ha=5;", "a=", -1, "ha=5;a=1 2  3;"},
      {"a=5", "a=", 0, "a=5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    setText(c.before);
    // Leading blanks go, trailing ones stay.
    EXPECT_EQ(functionsetattribut3_short(c.key, " 1", "2 ", "3"), c.result);
    EXPECT_EQ(storedText(), c.after);
  }
  EXPECT_NE(traced().find("Das Attribut A=5 ist defekt."), std::string::npos);
}

TEST_F(AttributeItems, ReplaceAndEraseNeedTheKeyAndItsSemicolon) {
  setText("x=1;ww=0 0;y=2;");
  EXPECT_EQ(functionaktualisierungattribut2_short("WW=", " 0.1", "0.2"), -1);
  EXPECT_EQ(storedText(), "x=1;WW=0.1 0.2;y=2;");
  EXPECT_EQ(functionaktualisierungattribut1_short("x=", "5"), -1);
  EXPECT_EQ(storedText(), "x=5;WW=0.1 0.2;y=2;");
  EXPECT_EQ(functionaktualisierungattribut3_short("y=", "a", "b", "c"), -1);
  EXPECT_EQ(storedText(), "x=5;WW=0.1 0.2;y=a b c;");

  setText("a=1;b=2;c=3;");
  EXPECT_EQ(functioneraseattribut_short("b="), -1);
  EXPECT_EQ(storedText(), "a=1;c=3;");
  EXPECT_EQ(functioneraseattribut_short("A="), -1);
  EXPECT_EQ(storedText(), "c=3;");
  EXPECT_EQ(functioneraseattribut_short("c="), -1);
  EXPECT_EQ(storedText(), "");

  // Missing key or ";": nothing changes.
  const struct {
    const char* text;
    const char* key;
  } missing[] = {{"a=1;b=2", "b="}, {"a=1;b=2", "c="}, {"ha=1;", "a="}, {"x=1; ha=2;", "a="}};
  for (const auto& c : missing) {
    SCOPED_TRACE(std::string(c.text) + " " + c.key);
    setText(c.text);
    EXPECT_EQ(functionaktualisierungattribut1_short(c.key, "9"), 0);
    EXPECT_EQ(functionaktualisierungattribut3_short(c.key, "9", "8", "7"), 0);
    EXPECT_EQ(functioneraseattribut_short(c.key), 0);
    EXPECT_EQ(storedText(), c.text);
  }
}

// Element texts are written "pfad=<dir>; file=<name>; ": each editor finds
// the item that blanks open, as the readers do, and never adds a second one.
TEST_F(AttributeItems, EditorsFindKeysAfterBlanksAsTheReadersDo) {
  const std::string element = "pfad=/lib; file=tuer;  how=97; ";
  const struct {
    const char* what;
    short (*edit)();
    const char* after;
    const char* file;  // what the reader gives afterwards
  } cases[] = {
      {"set", [] { return functionsetattribut_short("file=", "fenster"); },
       "pfad=/lib;file=fenster;  how=97; ", "fenster"},
      {"set3", [] { return functionsetattribut3_short("file=", "a", "b", "c"); },
       "pfad=/lib;file=a b c;  how=97; ", "a b c"},
      {"replace1", [] { return functionaktualisierungattribut1_short("file=", "tor"); },
       "pfad=/lib;file=tor;  how=97; ", "tor"},
      {"replace2", [] { return functionaktualisierungattribut2_short("file=", "a", "b"); },
       "pfad=/lib;file=a b;  how=97; ", "a b"},
      {"replace3", [] { return functionaktualisierungattribut3_short("file=", "a", "b", "c"); },
       "pfad=/lib;file=a b c;  how=97; ", "a b c"},
      {"erase", [] { return functioneraseattribut_short("file="); }, "pfad=/lib;  how=97; ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setText(element);
    EXPECT_EQ(c.edit(), -1);
    const std::string after = storedText();
    EXPECT_EQ(after, c.after);
    AttributeText value;
    EXPECT_EQ(qmCAD_GetAtrib1V(after.c_str(), "file=", value), *c.file != '\0' ? 1 : 0);
    EXPECT_STREQ(value, c.file);
    EXPECT_EQ(qmCAD_GetAtrib1V(after.c_str(), "how=", value), 1);
    EXPECT_STREQ(value, "97");
  }
  // A text that opens with blanks.
  setText("  how=1;");
  EXPECT_EQ(functionsetattribut_short("how=", "2"), -1);
  EXPECT_EQ(storedText(), "how=2;");
}

TEST_F(AttributeItems, RefusalsKeepTextAndLength) {
  const std::string base = "a=1;b=2;";
  // A value with ";" or "=".
  for (const char* value : {"x;2", "x=2"}) {
    setText(base);
    EXPECT_EQ(functionsetattribut_short("b=", value), 0);
    EXPECT_EQ(functionaktualisierungattribut2_short("b=", "1", value), 0);
    EXPECT_EQ(storedText(), base);
    EXPECT_NE(traced().find(std::string("Der Wert ") + value +
                            " für b= darf weder \";\" noch \"=\" enthalten."),
              std::string::npos);
  }

  // A text that would pass 1278 characters; exactly 1278 still fits.
  const std::string nearlyFull = "t=" + std::string(1271, 'x') + ";";  // 1274
  setText(nearlyFull);
  testing::internal::CaptureStdout();
  EXPECT_EQ(functionsetattribut_short("b=", "12"), 0);  // 1279
  const std::string shown = testing::internal::GetCapturedStdout();
  EXPECT_EQ(storedText(), nearlyFull);
  const std::string notice =
      "[Das Attribut ist voll (1279 Zeichen)]: Der Eintrag b= kann nicht mehr angenommen werden.";
  EXPECT_NE(shown.find(notice), std::string::npos);  // the status line of start mode 3
  EXPECT_NE(traced().find(notice), std::string::npos);
  EXPECT_EQ(functionaktualisierungattribut1_short("t=", std::string(1276, 'y').c_str()), 0);

  EXPECT_EQ(functionsetattribut_short("b=", "1"), -1);
  EXPECT_EQ(storedText().size(), 1278u);

  // A defective item: traced in capitals, text kept.
  setText("a=1;b=2");
  EXPECT_EQ(functionsetattribut_short("B=", "3"), 0);
  EXPECT_EQ(storedText(), "a=1;b=2");
  EXPECT_NE(traced().find("Das Attribut A=1;B=2 ist defekt."), std::string::npos);

  // No key, no item.
  setText(base);
  EXPECT_EQ(functionsetattribut_short("", "1"), 0);
  EXPECT_EQ(functionsetattribut_short(nullptr, "1"), 0);
  EXPECT_EQ(storedText(), base);
}

TEST_F(AttributeItems, SurfaceHatchItems) {
  qmCAD_ResetSystemIniParameter();
  setText("");
  EXPECT_EQ(ChangeAdditionalSurfAtribs(nullptr), -1);
  EXPECT_EQ(storedText(),
            "hm=0;hom=0;ho=0;hd=0.15000001;ha=0.78539819;hg=0;ht=1;hc=1;hw=1;hh=black;sf=1;sp=;"
            "sn=;");
  EXPECT_STREQ(GenAdditionalSurfAtribs(nullptr),
               "nclw=0;hm=0;hom=0;ho=0;hd=0.15;ha=0.785398;hg=0;ht=1;hc=1;hw=1;hh=black;sf=1;sp=;"
               "sn=;");

  // A symbol hatch names its symbol; a name that would break the text stays
  // empty. Existing items are replaced in place.
  HatchParameters& hatch = *zeichnung.hatchParameters;
  hatch.Hatch_AutoMode = 2;
  hatch.Hatch_Pen = 7;
  std::strcpy(hatch.libraryDir, "/bib/symbole");
  std::strcpy(hatch.symbolName, "kies;x=1");
  zeichnung.surfaceAttributeFlag = 1;
  setText("te=Kies;hm=0;hc=1;sp=;");
  EXPECT_EQ(ChangeAdditionalSurfAtribs(nullptr), -1);
  EXPECT_EQ(storedText(),
            "te=Kies;hm=2;hc=7;sp=/bib/symbole;hom=0;ho=0;hd=0.15000001;ha=0.78539819;hg=0;ht=1;"
            "hw=1;hh=black;sf=1;sn=;");
  EXPECT_STREQ(GenAdditionalSurfAtribs(nullptr),
               "nclw=1;hm=2;hom=0;ho=0;hd=0.15;ha=0.785398;hg=0;ht=1;hc=7;hw=1;hh=black;sf=1;"
               "sp=/bib/symbole;sn=;");
}

TEST(AttributeParse, TwoNumbersSeparatedByABlank) {
  float first = -1, second = -1;
  parseattribut("  0.25 3.5 ", &first, &second);
  EXPECT_FLOAT_EQ(first, 0.25f);
  EXPECT_FLOAT_EQ(second, 3.5f);
  parseattribut(" 7 ", &first, &second);
  EXPECT_FLOAT_EQ(first, 0.25f);  // without a blank the outputs stay
}

}  // namespace
