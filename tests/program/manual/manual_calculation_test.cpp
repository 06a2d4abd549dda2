// The manual's chapters on the input calculator and on the quantity output:
// the calculator terms they list are what the formula evaluator reads, the
// chapters keep their headings, markers and fixed lists, and the commands
// they name are entries of the built menu bar.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)

#include "manual_catalogue.h"
#include "manual_chapters.h"
#include "manual_commands.h"
#include "manual_outline.h"
#include "manual_record.h"

#include "qm_formula.h"
#include "qm_parameters.h"
#include "qm_system.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace manual_calculation_test {

using manual_test::Call;

// One item of the calculator chapter: its heading, the term as shown, the
// explanation, an input made with the term and the evaluator's value of it
// (the wall width is 0.24, the wall height 2.5).
struct CalculatorTerm {
  const char* heading;
  const char* term;
  const char* explanation;
  const char* sample;
  // Checked within 1e-6, relative once the value exceeds 1. The logical words combine bits, so
  // 1AND3 is 1, 1OR2 is 3 and NOT0 is -1 (all bits set), whereas a true comparison such as 5>3
  // gives a plain 1.
  double value;
};

// Only the first line of this heading goes through translation; the second is appended as it
// stands, which the catalogue test checks.
constexpr const char* kComparison = "Vergleichsoperatoren\n $<$";

// ARCSEC and ARCCSC follow the evaluator's formula atan(x / sqrt(x² - 1)),
// which is not the textbook inverse; ARCCOT is atan(x) + π/2, checked at 0
// where it meets the textbook value.
const CalculatorTerm kTerms[] = {
    {"Funktionen", "ABS", "Absoluter Wert", "ABS(-2)", 2},
    {"Funktionen", "ARCCOS", "Arkus Kosinus", "ARCCOS(0,5)", 1.0471976},
    {"Funktionen", "ARCCOSH", "Arkus hyperbolischer Kosinus", "ARCCOSH(2)", 1.3169579},
    {"Funktionen", "ARCCOT", "Arkus Kotangens", "ARCCOT(0)", 1.5707963},
    {"Funktionen", "ARCCOTH", "Arkus hyperbolischer Kotangens", "ARCCOTH(2)", 0.54930614},
    {"Funktionen", "ARCCSC", "Arkus Kosekans", "ARCCSC(2)", 0.85707195},
    {"Funktionen", "ARCCSCH", "Arkus hyperbolischer Kosekans", "ARCCSCH(2)", 0.48121183},
    {"Funktionen", "ARCTANH", "Arkus hyperbolischer Tangens", "ARCTANH(0,5)", 0.54930614},
    {"Funktionen", "ARCSEC", "Arkus Sekans", "ARCSEC(2)", 0.85707195},
    {"Funktionen", "ARCSECH", "Arkus hyperbolischer Sekans", "ARCSECH(0,5)", 1.3169579},
    {"Funktionen", "ARCSIN", "Arkus Sinus", "ARCSIN(0,5)", 0.52359878},
    {"Funktionen", "ARCSINH", "Arkus hyperbolischer Sinus", "ARCSINH(2)", 1.4436355},
    {"Funktionen", "ATN", "Arkus Tangens", "ATN(1)", 0.78539816},
    {"Funktionen", "CLG", "Allgemeiner Logarithmus (Basis 10)", "CLG(100)", 2},
    {"Funktionen", "COS", "Kosinus", "COS(1)", 0.54030231},
    {"Funktionen", "COT", "Kotangens", "COT(1)", 0.64209262},
    {"Funktionen", "COTH", "Hyperbolischer Kotangens", "COTH(1)", 1.3130353},
    {"Funktionen", "CSC", "Kosekans", "CSC(1)", 1.1883951},
    {"Funktionen", "CSCH", "Hyperbolischer Kosekans", "CSCH(1)", 0.85091813},
    {"Funktionen", "LOG", "Natürlicher Logarithmus (Basis e)", "LOG(2)", 0.69314718},
    {"Funktionen", "EXP", "Exponentialfunktion (Basis e)", "EXP(1)", 2.7182818},
    {"Funktionen", "SINH", "Hyperbolischer Sinus", "SINH(1)", 1.1752012},
    {"Funktionen", "SECH", "Hyperbolischer Sekans", "SECH(1)", 0.64805427},
    {"Funktionen", "SIN", "Sinus", "SIN(1)", 0.84147098},
    {"Funktionen", "SQR", "Quadratwurzel", "SQR(2)", 1.4142136},
    {"Funktionen", "TAN", "Tangens", "TAN(1)", 1.5574077},
    {"Funktionen", "TANH", "Hyperbolischer Tangens", "TANH(1)", 0.76159416},
    {"Operatoren", "+", "Addition", "2+3", 5},
    {"Operatoren", "-", "Subtraktion", "2-3", -1},
    {"Operatoren", "*", "Multiplikation", "2*3", 6},
    {"Operatoren", "/", "Division", "7/2", 3.5},
    {"Operatoren", "\\", "Integer Division", "7\\2", 3},
    {"Operatoren", "^", "Exponent", "2^3", 8},
    {kComparison, ">", "Größer als", "5>3", 1},
    {kComparison, "=", "Gleich", "3=3", 1},
    {kComparison, "<", "Kleiner als", "3<5", 1},
    {kComparison, "AND", "Logisches UND", "1AND3", 1},
    {kComparison, "NOT", "Logisches NICHT", "NOT0", -1},
    {kComparison, "OR", "Logisches ODER", "1OR2", 3},
    {"Systemvariablen", "PI", "PI-Konstante", "PI", 3.1415927},
    {"Systemvariablen", "e", "e-Konstante", "e", 2.7182818},
    {"Systemvariablen", "MB", "Aktuell eingestellte Wandbreite", "MB", 0.24},
    {"Systemvariablen", "MH", "Aktuell eingestellte Wandhöhe", "MH", 2.5},
};

// 57,3 is roughly the number of degrees in a radian, so SIN(90/57,3) is about 1 and the first
// input comes to 3,75 + 0,12 - 2,755, about 1,115, at a wall width of 0,24. Both keep the DX
// prefix because the chapter shows them so; the evaluation test cuts it off.
constexpr const char* kExamples[] = {"DX3,75+MB/2-SIN(90/57,3)*2,755", "DX3,75+SQR(2)"};

// The evaluator's value of a text; *ok as it left it (0 before).
double evaluate(const std::string& text, short* ok) {
  // The evaluator gets a separate character buffer, so the caller's string stays as it was
  // whatever happens to the buffer. The iterator range leaves out the terminator, so it is added
  // by hand.
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  *ok = 0;
  // An accepted formula leaves -1 in *ok; the 0 set just before makes an untouched flag count as
  // refused.
  return functionevaluate_dbl(nullptr, buffer.data(), ok);
}

// The wall sizes are globals that the evaluator reads for MB and MH, so they are set again before
// each test. Without that, the MB and MH rows and the first worked example would depend on
// whatever ran earlier.
class CalculatorChapter : public ::testing::Test {
 protected:
  void SetUp() override {
    modul_init_mode = 3;  // a refused formula traces its message
    // 0.24f differs from 0.24 by about 5e-9, far inside the 1e-6 tolerance of the value checks;
    // 2.5 is exact as a float.
    zeichnung.Wall_Width = 0.24f;
    zeichnung.Wall_Height = 2.5f;
  }
  short ok_ = 0;
};

// The expected outline is generated from kTerms and kExamples, so the table's row order is also
// the order the chapter must keep. Moving an item in the manual means moving its row here.
TEST_F(CalculatorChapter, ListsItsTermsUnderTheirHeadingsAfterTheLeadIn) {
  std::vector<std::string> expected = {"Chapter|Rechenfunktionen",
                                       "BeginTextInfoBlock",
                                       "SetIndex|Taschenrechner",
                                       "SetIndex|Rechenfunktionen",
                                       "SetLabel|rechnen",
                                       "Text",
                                       "Text",
                                       "Text",
                                       "Text"};
  std::string heading;
  for (const CalculatorTerm& row : kTerms) {
    // A heading is due when it differs from that of the row before: the six operator rows from +
    // to ^ give one Header entry and six Items. Rows of one group must therefore stay together, or
    // their heading would be expected twice.
    if (row.heading != heading) expected.push_back(std::string("Header|1|") + row.heading);
    heading = row.heading;
    expected.push_back(std::string("Item|") + row.term);
  }
  expected.push_back("Header|1|Rechenbeispiele");
  for (const char* example : kExamples) expected.push_back(std::string("Item|") + example);
  expected.push_back("EndTextInfoBlock");

  const std::vector<Call> calls = manual_test::recordWriter(doc_Rechenfunktionen);
  const std::vector<std::string> outline = manual_outline::outline(calls);
  // Running to the longer of the two lists reports a missing or surplus call as (none) and avoids
  // reading past an end. As EXPECT goes on after a mismatch, one inserted call shows up as a run
  // of shifted pairs.
  for (std::size_t i = 0; i < std::max(outline.size(), expected.size()); ++i)
    EXPECT_EQ(i < outline.size() ? outline[i] : "(none)", i < expected.size() ? expected[i] : "(none)")
        << "call " << i;

  // Stops the test before calls[8] could be read out of bounds. Index 8 is the ninth call, the
  // last of the four opening texts, right before the first heading.
  ASSERT_GE(calls.size(), 9u);
  EXPECT_EQ(calls[8], (Call{"qmDoc_Text",
                            "Folgende Rechenfunktionen stehen Ihnen bei einer Texteingabe zur "
                            "Verfügung:"}));
  std::vector<std::string> explanations;
  for (const Call& call : calls)
    if (call[0] == "qmDoc_Item") explanations.push_back(call[1] + " " + call[2]);
  // The worked examples are Items too and come after the terms, so the list may be longer than
  // kTerms and just its first part is compared.
  ASSERT_GE(explanations.size(), std::size(kTerms));
  for (std::size_t i = 0; i < std::size(kTerms); ++i)
    EXPECT_EQ(explanations[i], std::string(kTerms[i].term) + " " + kTerms[i].explanation);
}

TEST_F(CalculatorChapter, EveryListedTermIsReadByTheFormulaEvaluatorAsExplained) {
  for (const CalculatorTerm& row : kTerms) {
    // Guards the table itself: a row whose sample lacks its term would check something else and
    // still pass.
    ASSERT_NE(std::string(row.sample).find(row.term), std::string::npos) << row.sample;
    short ok = 0;
    const double value = evaluate(row.sample, &ok);
    EXPECT_EQ(ok, -1) << row.sample << " (" << row.term << ") refused";
    // The tolerance is 1e-6 up to a magnitude of 1 and grows with the value beyond that: 3.5e-6
    // for 7/2, but still 1e-6 for MB at 0.24.
    EXPECT_NEAR(value, row.value, 1e-6 * std::max(1.0, std::fabs(row.value))) << row.sample;
  }
  EXPECT_NEAR(evaluate("3>5", &ok_), 0, 1e-9);
  EXPECT_NEAR(evaluate("LOG(e)", &ok_), 1, 1e-6);
  // The worked inputs are point inputs: what follows "DX" is the distance.
  EXPECT_NEAR(evaluate(std::string(kExamples[0]).substr(2), &ok_),
              3.75 + 0.24 / 2 - std::sin(90 / 57.3) * 2.755, 1e-6);
  // Has to stand before the next evaluate(), which overwrites ok_.
  EXPECT_EQ(ok_, -1) << kExamples[0];
  EXPECT_NEAR(evaluate(std::string(kExamples[1]).substr(2), &ok_), 3.75 + std::sqrt(2.0), 1e-6);
  EXPECT_EQ(ok_, -1) << kExamples[1];
}

// The marked catalogue puts « and » round a text that goes through translation. A bare term next
// to a marked explanation therefore shows that the term bypasses the catalogue, so the reader sees
// the word the evaluator accepts.
TEST_F(CalculatorChapter, UnderACatalogueTermsStayAndExplanationsAndHeadingsAreTranslated) {
  const std::vector<Call> calls = manual_catalogue::recordUnderCatalogue(doc_Rechenfunktionen);
  std::vector<Call> items;
  bool comparisonHeading = false;
  for (const Call& call : calls) {
    if (call[0] == "qmDoc_Item") items.push_back(call);
    if (call[0] == "qmDoc_Header" && call[2] == manual_catalogue::marked("Vergleichsoperatoren") + "\n $<$")
      comparisonHeading = true;
  }
  EXPECT_TRUE(comparisonHeading) << "the comparison heading keeps its literal second line";
  // Must hold before the indexing below, which takes the first part of the items as terms and the
  // rest as examples.
  ASSERT_EQ(items.size(), std::size(kTerms) + std::size(kExamples));
  for (std::size_t i = 0; i < std::size(kTerms); ++i) {
    EXPECT_EQ(items[i][1], kTerms[i].term);
    EXPECT_EQ(items[i][2], manual_catalogue::marked(kTerms[i].explanation));
  }
  for (std::size_t i = 0; i < std::size(kExamples); ++i)
    EXPECT_EQ(items[std::size(kTerms) + i][1], kExamples[i]);
}

// --- Quantity output ----------------------------------------------------------------

TEST(QuantityChapter, KeepsItsHeadingsMarkersAndBlocksInOrder) {
  // Paragraphs appear as a bare Text, without wording, so rewriting one passes while adding,
  // removing or splitting one fails. Index entries, labels and headings are compared with their
  // contents, headings also with their level from 1 to 3.
  const std::vector<std::string> expected = {
      "Chapter|Massenberechnung",
      "BeginTextInfoBlock",
      "SetIndex|Massenberechnung",
      "SetIndex|Flächenberechnung",
      "Text", "Text", "Text",
      "SetIndex|Massen von dem CAD-Programm in die AVA",
      "SetIndex|Flächenberechnung von dem CAD-Programm in die AVA",
      "Text",
      "Header|1|Flächenberechnung",
      "SetIndex|Wohnflächenberechnung",
      "SetIndex|Flächenberechnung",
      "SetIndex|Nachvollziehbarkeit",
      "SetLabel|aufmassberechnung",
      "Text", "Text",
      "SetReferenz|flaechenaufteilung",
      "Text", "Text",
      "SetIndex|Etage", "SetIndex|Wohnung", "SetIndex|Raum", "SetIndex|Putzabzug",
      "Header|2|Etagenname", "Text",
      "Header|2|Wohnungsname", "Text",
      "Header|2|Raumname", "Text", "Text", "Text",
      "Header|2|Verrechnungsfaktor", "Text", "SetIndex|Balkonfläche", "Text", "Text",
      "Header|1|Massenberechnung",
      "SetLabel|massenberechnung",
      "Text", "Text",
      "Header|2|Regelwerk zur Massenübernahme",
      "Header|3|Geometrische Einheiten, die berechnet werden können.",
      "Text", "Text", "Text", "Text", "Text", "Text",
      "Header|3|Applikationen, die berechnet werden können.",
      "Text", "Text", "Text", "Text", "Text",
      "Header|3|Applikationen, die NICHT übernommen werden können.",
      "Text", "Text", "Text", "Text", "Text", "Text",
      "Header|2|Zeichnungstypen und Zuweisung",
      "Text", "Text", "Text", "Text", "Text",
      "Header|2|Vorzeichen",
      "SetIndex|Massenberechnung Vorzeichen",
      "Text",
      "SetIndex|Massenberechnung Fenster/Türen",
      "Text", "Text", "Text", "Text",
      "Header|2|Eingabe",
      "SetIndex|VOB Abzug",
      "Text", "Text",
      "Header|2|Freier Textzusatz", "Text",
      "Header|1|Kubaturberechnung", "Text",
      "EndTextInfoBlock",
  };
  const std::vector<std::string> outline =
      manual_outline::outline(manual_test::recordWriter(doc_Massenberechnung));
  for (std::size_t i = 0; i < std::max(outline.size(), expected.size()); ++i)
    EXPECT_EQ(i < outline.size() ? outline[i] : "(none)", i < expected.size() ? expected[i] : "(none)")
        << "call " << i;
}

// The texts of the chapter's calls (the text argument of qmDoc_Text).
std::vector<std::string> textsOf(const std::vector<Call>& calls) {
  std::vector<std::string> texts;
  for (const Call& call : calls)
    if (call[0] == "qmDoc_Text") texts.push_back(call[1]);
  return texts;
}

// Asks for a whole text equal to the wanted one; a text that merely contains it does not count.
// Beginnings of longer texts are searched separately below.
bool holds(const std::vector<std::string>& texts, const std::string& wanted) {
  return std::find(texts.begin(), texts.end(), wanted) != texts.end();
}

// The fixed lines are looked for in two recordings, one with the German source texts and one under
// the marked catalogue. The second shows where translated and literal pieces meet, which the plain
// text alone cannot: Längen must carry the marks while the number in front of it stays outside
// them.
TEST(QuantityChapter, FixedListsJoinUntranslatedNumbersToTranslatedWords) {
  using manual_catalogue::marked;
  // A fixed line: its German pieces, each marked under the catalogue; the
  // untranslated pieces stay.
  struct FixedLine {
    std::vector<std::pair<const char*, bool>> pieces;  // text, passes the catalogue
  };
  // The pieces "1) " and "Längen" give "1) Längen" without the catalogue and "1) «Längen»" with
  // it, so one table serves both passes.
  const auto join = [](const FixedLine& line, bool underCatalogue) {
    std::string text;
    for (const auto& [piece, translated] : line.pieces)
      text += translated && underCatalogue ? marked(piece) : std::string(piece);
    return text;
  };
  const std::vector<FixedLine> wholeTexts = {
      {{{"1) ", false}, {"Längen", true}}},
      {{{"9) ", false}, {"Komplexe Körper", true}}},
      {{{"16) ", false}, {"Flächenberechnungsflächen", true}}},
      {{{"11) ", false}, {"Schnittlinien", true}}},
      {{{"Linien und Bögen", true}}},
      {{{"Verwenden Sie dafür die Attribute MFI, MFA und MVO.", true}}},
      {{{"Die VOB wird bei den Abzügen berücksichtigt.", true}}},
      {{{"Die Kürzel zur Wohnflächenberechnung sind:", true}, {"\nA1 ", false}, {"Wohnen", true},
        {"\nA2 ", false}, {"Küchen", true}, {"\nA3 ", false}, {"Nebenräume", true}, {".", false}}},
      {{{"Länge", true}, {"\n", false}, {"Stück", true}, {"\n", false}, {"Axialwandlinien", true}}},
  };
  // Only the beginning of this text is fixed here; whatever follows the last piece is not
  // compared.
  const std::vector<FixedLine> textStarts = {
      {{{"Die Kürzel zur Nutzflächenberechnung sind:", true}, {"\nB1 ", false},
        {"Hauptnutzflächen", true}, {"\nB2 ", false}, {"Nebennutzflächen", true}, {"\nB3 ", false},
        {"Verkehrsflächen", true}, {".\n", false}}},
  };
  for (const bool underCatalogue : {false, true}) {
    SCOPED_TRACE(underCatalogue ? "under the marked catalogue" : "without catalogue");
    const std::vector<std::string> texts =
        textsOf(underCatalogue ? manual_catalogue::recordUnderCatalogue(doc_Massenberechnung)
                               : manual_test::recordWriter(doc_Massenberechnung));
    for (const FixedLine& line : wholeTexts)
      EXPECT_TRUE(holds(texts, join(line, underCatalogue))) << join(line, underCatalogue);
    for (const FixedLine& line : textStarts) {
      const std::string start = join(line, underCatalogue);
      // Searching backwards from position 0 can match at index 0 alone, which makes rfind a prefix
      // test.
      EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                              [&](const std::string& t) { return t.rfind(start, 0) == 0; }))
          << start;
    }
    // The cubature steps are numbered by untranslated pieces.
    const std::string cubature = texts.back();
    for (const char* number : {"\n1. ", "\n2. ", "\n3. "})
      EXPECT_NE(cubature.find(number), std::string::npos) << number << " in\n" << cubature;
    // Line breaks on both sides require the storey name to fill a line of its own, with the marks
    // inside the breaks.
    for (const char* storey : {"Etage 1", "Etage 2", "Etage 3 usw."})
      EXPECT_NE(cubature.find("\n" + (underCatalogue ? marked(storey) : std::string(storey)) + "\n"),
                std::string::npos)
          << storey;
  }
}

// Works in two directions: the menu paths listed here must exist in the bar and in the prose, and
// the bar must have no entry for the output that the chapter says is in no menu.
TEST(QuantityChapter, NamesTheAssignmentMenusOfTheBarAndSaysTheCubatureOutputHasNone) {
  const std::vector<manual_commands::NamedCommand> named = {
      {"Vergabe › Flächenberechnung › Flächenberechnung"},
      {"Vergabe › Flächenberechnung › Flächenberechnung Ausgabe"},
      {"Vergabe › Massen"},
      {"Vergabe › Massen › Massen Ausgabe"},
  };
  // Comparing with an empty list, rather than testing for emptiness, prints the offending paths on
  // failure.
  EXPECT_EQ(manual_commands::notInBar(named), std::vector<std::string>{});
  // Recorded without the marked catalogue, so the German paths can be found as plain substrings.
  const std::string prose = manual_test::allTexts(manual_test::recordWriter(doc_Massenberechnung));
  for (const auto& command : named)
    EXPECT_NE(prose.find(command.path), std::string::npos) << command.path;
  // Adding a Kubatur entry to the bar makes this fail, a sign that the sentence checked below no
  // longer holds.
  for (const manual_commands::BarEntry& entry : manual_commands::barEntries())
    EXPECT_EQ(entry.path.find("Kubatur"), std::string::npos) << entry.path;
  EXPECT_NE(prose.find("In dieser Version liegt die Kubatur Ausgabe in keinem Menü."),
            std::string::npos);
}

}  // namespace manual_calculation_test
