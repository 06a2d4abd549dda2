// The tutorial hook as its calls are recorded: the chapters, headings and
// levels, index terms, references, dialog pictures with their labels, the
// blocks ending with a line feed, the formatted and untranslated pieces, and
// the commands each section names against the built menu bar.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)

#include "manual_record.h"
#include "manual_catalogue.h"
#include "doc_texts_support.h"
#include "manual_commands.h"

#include "manual_chapters.h"
#include "qm_documents.h"
#include "qm_fields.h"
#include "qm_mail.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "talvo_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

// Checks the writer behind the tutorial chapters by recording the documentation calls it makes and
// comparing them, in order, with the tables below. Each test takes its own recording; callsOf,
// firstArguments and sectionOf cut it down to one operation or one section. A second group looks
// up the commands named in the text in the menu bar, and a third records the writer again under a
// marked catalogue to see which pieces are translated. The last group writes real HTML pages,
// where the order is init, writer, finish and then read, and runs tidy on them. environ is
// declared here because tidyOf passes it on to its child process.
extern char** environ;

namespace tutorial_test {

using manual_test::Call;
using talvo_test::contains;

// Runs the writer afresh on each use and returns the calls by value. Entry 0 of a call is the
// operation name and the arguments follow as strings, so numbers such as a heading level arrive as
// text.
std::vector<Call> tutorialCalls() {
  return manual_test::recordWriter(qmUser_DocDokumentationTutorial);
}

// The calls of one operation, in order.
std::vector<Call> callsOf(const std::vector<Call>& calls, const std::string& operation) {
  // The calls are copied out, so the result stays valid after the recording is gone. An operation
  // that was not recorded gives an empty vector, not an error.
  std::vector<Call> found;
  for (const Call& call : calls)
    if (call[0] == operation) found.push_back(call);
  return found;
}

// Narrows the recording through callsOf and keeps only entry 1 of each call. at(1) is
// bounds-checked, so asking for an operation recorded without arguments, such as
// qmDoc_BeginTextInfoBlock, throws instead of reading past the call.
std::vector<std::string> firstArguments(const std::vector<Call>& calls,
                                        const std::string& operation) {
  std::vector<std::string> found;
  for (const Call& call : callsOf(calls, operation)) found.push_back(call.at(1));
  return found;
}

// The text is a borrowed pointer. In kHeadings it refers to a literal, but in the first test it
// points into a local vector of strings that has to outlive the headings.
struct Heading {
  int level;  // 0: chapter title
  const char* text;
};

// Titles and headings in document order.
const Heading kHeadings[] = {
    {0, "Tutorial/ ein kleines Beispiel"},
    {1, "Bildschirmaufbau"},
    {1, "Pulldown Menü"},
    {2, "Datei"},
    {2, "Edit"},
    {2, "Bild"},
    {2, "Folie"},
    {2, "Manipulation"},
    {2, "Lineal"},
    {2, "Gruppe"},
    {2, "Attribut"},
    {2, "Fenster"},
    {2, "Zeiger"},
    {2, "Parameter"},
    {2, "Elemente"},
    {2, "Vergabe"},
    {2, "Tutorial/ Hilfe"},
    {1, "Zeichnung"},
    {2, "Wände zeichnen."},
    {2, "Innenwände zeichnen."},
    {3, "Nacharbeiten"},
    {4, "Wand verschieben."},
    {4, "Wandstärke verändern."},
    {1, "Öffnungen in der Wand"},
    {2, "Garagentor"},
    {2, "Tür"},
    {2, "Fenster"},
    {2, "Weitere Verbesserungen"},
    {1, "Einfügen verschiedener Elemente"},
    {2, "Auto einfügen."},
    {2, "Möbel einfügen."},
    {2, "Löschen der Elemente"},
    {1, "Dachkonstruktion"},
    {2, "Decke"},
    {1, "Satteldach"},
    {2, "Funktion der Gruppe"},
    {2, "Dachflächen zeichnen."},
    {2, "Dachfläche aufstellen."},
    {2, "Dachfläche abschneiden."},
    {2, "Dachfläche aufdicken."},
    {2, "Dachüberstand"},
    {1, "Sparren"},
    {2, "Sparren spiegeln."},
    {0, "Zeichnungsauswertung"},
    {1, "Ansichten errechnen."},
    {1, "Grundriss Ausgabe"},
    {2, "Grundriss betexten und vermessen."},
    {1, "Tutorial/ Zeichnung ausplotten."},
};

// Compared as a whole and in order, so a new term belongs at the place where the writer emits it.
// Terms may differ from the heading they belong to: the heading "Zeiger" is indexed as "Cursor"
// and "Tutorial/ Hilfe" as "Hilfe". No term may appear twice, because the first test also compares
// the number of distinct terms with the total.
const char* const kIndexTerms[] = {
    "Bildschirmaufbau",
    "Pulldown Menüs",
    "Datei",
    "Edit",
    "Bild",
    "Folie",
    "Manipulation",
    "Lineal",
    "Gruppe",
    "Attribut",
    "Fenster",
    "Cursor",
    "Parameter",
    "Elemente",
    "Vergabe",
    "Hilfe",
    "Wände zeichnen.",
    "Innenwände zeichnen.",
    "Verbesserungen",
    "Öffnung in Wand",
    "Verbesserungen II",
    "Einfügen von Elementen",
    "Dachkonstruktion",
    "Lupe",
    "Konstruktion eines Satteldaches",
    "Dachflächen zeichnen.",
    "Dachflächen aufstellen.",
    "Dachfläche abschneiden.",
    "Dachfläche aufdicken.",
    "Dachüberstand",
    "Sparren",
    "Zeichnungsauswertung",
    "Errechnung von Ansichten",
    "Grundriss Ausgabe",
    "Ausplotten",
};

// Targets in the order they are emitted, repeats included. Of the 41 entries, "k-kreuz",
// "nullpunkt", "entscheidung", "rechnen" and "plotten" stand twice, which leaves the 36 distinct
// ones the first test counts. Adding a reference therefore changes this table, and that number too
// if its target is new.
const char* const kReferences[] = {
    "k-kreuz",       "nullpunkt",   "pulldown",
    "dateimenu",     "editmenu",    "bildmenu",
    "foliemenu",     "manipmenu",   "linealmenu",
    "gruppemenu",    "attribmenu",  "fensmenu",
    "cursmenu",      "paramenu",    "elemmenu",
    "vergmenu",      "hilfemenu",   "mauerausrichtung",
    "nullpunkt",     "die-maus",    "entscheidung",
    "raster",        "k-eingabe",   "3dkoor",
    "entscheidung",  "hilfslinien", "maueroeffnungen",
    "element",       "rechnen",     "elemente",
    "Bibliothek",    "3punkte",     "Gruppe",
    "linie",         "rechnen",     "k-kreuz",
    "plotten",       "2d",          "plotten",
    "techn-plotter", "techn-druck",
};

// One expected picture. The file name is bare and gets its location from _AddPICURL when compared;
// the caption is the German source text, which the catalogue test expects to be translated, while
// the label stays as written.
struct Picture {
  const char* file;
  const char* caption;
  const char* label;
};

// Matched by position, so the rows must follow the order in which the writer shows the pictures.
// The labels must differ from each other and from "fu-der-gruppe", which the picture test counts
// along with them.
const Picture kPictures[] = {
    {"pddatei.jpg", "Das Dateimenü", "datei-menu"},
    {"pdedit.jpg", "Das Editmenü", "edit-menu"},
    {"pdbild.jpg", "Das Bildmenü", "bild-menu"},
    {"pdfolie.jpg", "Das Foliemenü", "folie-menu"},
    {"pdmanip.jpg", "Das Manipulationsmenü", "manip-menu"},
    {"pdlineal.jpg", "Das Linealmenü", "lineal-menu"},
    {"pdgruppe.jpg", "Das Gruppenmenü", "gruppe-menu"},
    {"pdattrib.jpg", "Das Attributmenü", "attr-menu"},
    {"pdfens.jpg", "Das Fenstermenü", "fens-menu"},
    {"pdcurs.jpg", "Das Zeigermenü", "curs-menu"},
    {"pdpara.jpg", "Das Parametermenü", "para-menu"},
    {"pdelem.jpg", "Das Elementmenü", "elem-menu"},
    {"pdvergabe.jpg", "Das Vergabemenü", "verg-menu"},
    {"pdhilfe.jpg", "Das Hilfemenü", "hilfe-menu"},
    {"1axo.jpg", "Axonometrie der Wände", "axonometrie-waende"},
    {"waende.jpg", "Hilfslinie mit gezeichneter Wand", "hl-innen"},
    {"2axo.jpg", "Axonometrie der hochgezogenen Wände", "axo-hoch"},
    {"eckver.jpg", "Die Wand wurde verschoben.", "verschiebe-wand"},
    {"wands.jpg", "Die Wandstärke wurde verändert.", "vergroessere-wand"},
    {"oeffn1.jpg", "Das Garagentor", "garator"},
    {"oeffn2.jpg", "Die Türen", "tueren"},
    {"garator.jpg", "Alle Öffnungen der Garage", "oeffnungen"},
    {"fversch.jpg", "Elemente werden verschoben.", "fens-verschiebe"},
    {"auto.jpg", "Ein Auto wurde in die Zeichnung geholt.", "auto"},
    {"moebel.jpg", "Einfügen der verschiedenen Elemente", "elemente-einfuegen"},
    {"eloesch.jpg", "Ein Element wird gelöscht.", "elemente-loeschen"},
    {"lupe.jpg", "Vergrößerung der unüberschaubaren Ecke", "lupe"},
    {"drauf.jpg", "Decke der Garage", "decke"},
    {"grupkop.jpg", "Verschiebung der gruppierten Wände", "grup-waende"},
    {"grupbild.jpg", "Fertigstellung der 2.Etage", "2-etage"},
    {"selbst.jpg", "Selbstreparatur der Wände", "reparatur-waende"},
    {"2pget.jpg", "Hilfslinien für die Firstlinie", "hl-first"},
    {"dachbode.jpg", "Erstellung der zwei Flächen", "2-flaechen"},
    {"dachauf.jpg", "Aufstellen einer Dachfläche", "dach-auf"},
    {"dachvor.jpg", "Vorderansicht der aufgestellten Dachflächen", "vorder-dach"},
    {"dachaxo.jpg", "Zur Hälfte abgeschnittenes Dach", "abgeschnitten-halb"},
    {"garaaxo.jpg", "Vollständige Garage", "garage-voll"},
    {"hlueber.jpg", "Hilfslinien zum Konstruieren des Überhangs.", "kontrukt-ueber"},
    {"ueberhan.jpg", "Fertiger Überhang", "fertig-ueber"},
    {"spar.jpg", "Ein fertiger Sparren", "ein-sparren"},
    {"7hlget.jpg", "Hilfslinien für das Erstellen der Sparren", "hl-sparren"},
    {"sparren.jpg", "Erstellte Sparren", "sparren"},
    {"grundris.jpg", "Grundriss der Garage", "grundriss-gara"},
    {"hlinien.jpg", "Hilfslinien für Bemaßung", "hl-masse"},
    {"vertikal.jpg", "Horizontale und vertikale Bemaßung", "horiz-vertikus"},
    {"autobema.jpg", "Automatische Bemaßung", "autobemassung"},
    {"text.jpg", "Eingefügter Text", "text"},
    {"plotplan.jpg", "'Plotplan' für Plotterausgabe", "plotplan"},
};

// The calls from a heading (its nth occurrence) up to the next heading or
// chapter title; empty when the heading is missing.
std::vector<Call> sectionOf(const std::vector<Call>& calls, const std::string& heading,
                            int nth = 0) {
  // Collects only what lies between two headings; the heading call itself is left out. A section
  // ends at a heading of any level, so "Öffnungen in der Wand" does not contain the texts of its
  // subsections "Garagentor" or "Tür". The result is also empty when another heading follows at
  // once.
  std::vector<Call> section;
  bool inside = false;
  int seen = 0;
  for (const Call& call : calls) {
    const bool isHeading = call[0] == "qmDoc_Header" || call[0] == "qmDoc_Chapter";
    // The end is tested before anything is collected and before the start is tested, so the
    // closing heading never lands in the section and the starting heading is skipped by the push
    // that comes ahead of it.
    if (inside && isHeading) break;
    if (inside) section.push_back(call);
    // seen advances only when the heading text matches, because the && stops earlier otherwise.
    // "Fenster" occurs twice: with nth 1 the first match compares 0 with 1 and is passed over, the
    // second compares 1 with 1 and opens the section. Chapter titles can end a section but not
    // start one.
    if (call[0] == "qmDoc_Header" && call.at(2) == heading && seen++ == nth) inside = true;
  }
  return section;
}

// Rebuilds the outline from the recording and compares it with kHeadings, then checks how the info
// blocks enclose the chapters, then the index terms and the references. The ASSERT lines guard
// accesses that follow them, so they should stay ahead of the indexing.
TEST(Tutorial, ChaptersHeadingsIndexTermsAndReferencesStandAsTheDocumentOrdersThem) {
  const std::vector<Call> calls = tutorialCalls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0], (Call{"qmDoc_Chapter", "Tutorial/ ein kleines Beispiel"}));
  EXPECT_EQ(calls[1], (Call{"qmDoc_BeginTextInfoBlock"}));
  EXPECT_EQ(calls.back(), (Call{"qmDoc_EndTextInfoBlock"}));

  std::vector<Heading> headings;
  std::vector<std::string> texts;  // kept alive for the Heading pointers
  // At most one text is added per call, so this capacity is enough for the whole loop. Without it
  // a growing vector could move its strings, and the c_str() pointers already stored in headings
  // would dangle, short strings included.
  texts.reserve(calls.size());
  for (const Call& call : calls) {
    if (call[0] == "qmDoc_Chapter") {
      texts.push_back(call[1]);
      headings.push_back({0, texts.back().c_str()});
    } else if (call[0] == "qmDoc_Header") {
      texts.push_back(call[2]);
      // A header call carries its level in entry 1 and its text in entry 2, unlike a chapter call
      // with its title in entry 1. Chapters are given level 0 so that both fit into one list.
      headings.push_back({std::stoi(call[1]), texts.back().c_str()});
    }
  }
  // Has to stop the test on a mismatch, since the loop below indexes both lists with the same i.
  ASSERT_EQ(headings.size(), std::size(kHeadings));
  for (std::size_t i = 0; i < headings.size(); ++i) {
    EXPECT_EQ(headings[i].level, kHeadings[i].level) << kHeadings[i].text;
    EXPECT_STREQ(headings[i].text, kHeadings[i].text) << "heading " << i;
  }

  // Each chapter opens its info block at once and closes it before the next.
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i][0] != "qmDoc_Chapter") continue;
    ASSERT_LT(i + 1, calls.size());
    EXPECT_EQ(calls[i + 1][0], "qmDoc_BeginTextInfoBlock");
    // The first chapter opens the recording and has no call before it; for a later one, i - 1 must
    // be the end of the previous block.
    if (i > 0) {
      EXPECT_EQ(calls[i - 1][0], "qmDoc_EndTextInfoBlock");
    }
  }
  // One block for each of the two chapters. Together with the neighbour checks above this rules
  // out a further block opened in the middle of a chapter.
  EXPECT_EQ(callsOf(calls, "qmDoc_BeginTextInfoBlock").size(), 2u);
  EXPECT_EQ(callsOf(calls, "qmDoc_EndTextInfoBlock").size(), 2u);

  const std::vector<std::string> index = firstArguments(calls, "qmDoc_SetIndex");
  EXPECT_EQ(index, std::vector<std::string>(std::begin(kIndexTerms), std::end(kIndexTerms)));
  EXPECT_EQ(std::set<std::string>(index.begin(), index.end()).size(), index.size());
  // The index shows terms, not the headings they stand for.
  for (const char* heading :
       {"Zeiger", "Tutorial/ Hilfe", "Nacharbeiten", "Dachfläche aufstellen."})
    EXPECT_EQ(std::count(index.begin(), index.end(), heading), 0) << heading;
  // The chapter's own index term follows its info block.
  const auto chapter2 =
      std::find(calls.begin(), calls.end(), Call{"qmDoc_Chapter", "Zeichnungsauswertung"});
  ASSERT_LT(chapter2 + 2, calls.end());
  // The chapter call is at offset 0 and its qmDoc_BeginTextInfoBlock at offset 1, so the index
  // term is expected at offset 2.
  EXPECT_EQ(*(chapter2 + 2), (Call{"qmDoc_SetIndex", "Zeichnungsauswertung"}));

  const std::vector<std::string> references = firstArguments(calls, "qmDoc_SetReferenz");
  EXPECT_EQ(references, std::vector<std::string>(std::begin(kReferences), std::end(kReferences)));
  EXPECT_EQ(std::set<std::string>(references.begin(), references.end()).size(), 36u);
}

// Walks the recording once with two positions: i for the calls and picture for the next row of
// kPictures. Labels are gathered from the whole recording, not just behind pictures, so that the
// total and the uniqueness can be checked at the end.
TEST(Tutorial, EveryPictureIsADialogPictureFollowedByItsLabel) {
  const std::vector<Call> calls = tutorialCalls();
  std::size_t picture = 0;
  std::vector<std::string> labels;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i][0] == "qmDoc_SetLabel") labels.push_back(calls[i][1]);
    if (calls[i][0] != "qmDoc_DisplayImage") continue;
    // Checked before picture is used as an index, because a surplus picture would otherwise read
    // past the end of kPictures. Too few pictures are caught by the comparison after the loop.
    ASSERT_LT(picture, std::size(kPictures)) << "more pictures than the tutorial shows";
    const Picture& expected = kPictures[picture++];
    const std::string path = _AddPICURL(expected.file);
    // The whole call is compared at once, so the number of arguments counts too. The path is
    // expected twice in a row, and the caption comes before it.
    EXPECT_EQ(calls[i], (Call{"qmDoc_DisplayImage", expected.caption, path, path, "0", "200", ""}));
    ASSERT_LT(i + 1, calls.size());
    EXPECT_EQ(calls[i + 1], (Call{"qmDoc_SetLabel", expected.label})) << expected.caption;
  }
  EXPECT_EQ(picture, std::size(kPictures));
  // 48 picture labels and the one of the section on groups, all distinct.
  EXPECT_EQ(labels.size(), std::size(kPictures) + 1);
  EXPECT_EQ(std::set<std::string>(labels.begin(), labels.end()).size(), labels.size());
  const std::vector<Call> groups = sectionOf(calls, "Funktion der Gruppe");
  ASSERT_FALSE(groups.empty());
  EXPECT_EQ(groups[0], (Call{"qmDoc_SetLabel", "fu-der-gruppe"}));
  EXPECT_EQ(groups[1], (Call{"qmDoc_SetReferenz", "Gruppe"}));
}

// Guards against a new kind of call slipping in unnoticed: an operation missing from the allowed
// set fails with its name. The second recording would expose state that the writer carries over
// from one run to the next.
TEST(Tutorial, UsesOnlyItsCallKindsAndTwoRunsAreIdentical) {
  const std::vector<Call> first = tutorialCalls();
  const std::set<std::string> allowed = {
      "qmDoc_Chapter",     "qmDoc_BeginTextInfoBlock", "qmDoc_EndTextInfoBlock", "qmDoc_Header",
      "qmDoc_SetIndex",    "qmDoc_SetReferenz",        "qmDoc_SetLabel",         "qmDoc_Text",
      "qmDoc_DisplayImage"};
  for (const Call& call : first) EXPECT_TRUE(allowed.count(call[0])) << call[0];
  EXPECT_EQ(tutorialCalls(), first) << "the counting pass and the output pass must match";
  // tutorialCalls hands back only the calls and not the writer's return value, so the 0 is checked
  // in a direct run.
  EXPECT_EQ(qmUser_DocDokumentationTutorial(nullptr, nullptr, nullptr), 0);
}

// Works from the coarse to the fine: first totals over all text blocks, then the ending of
// selected blocks, then the exact wording of a few pieces. Adding, splitting or joining a text
// block shifts the totals and possibly the block numbers in the table below.
TEST(Tutorial, BlocksEndWithALineFeedWhereMarkedAndKeepTheirLiteralPieces) {
  const std::vector<Call> calls = tutorialCalls();
  const std::vector<std::string> texts = firstArguments(calls, "qmDoc_Text");
  EXPECT_EQ(texts.size(), 79u);
  std::size_t endingInLineFeed = 0;
  for (const std::string& text : texts) {
    EXPECT_FALSE(text.empty());
    // Two line feeds in a row make one empty line; a third would make two.
    EXPECT_FALSE(contains(text, "\n\n\n")) << "at most one empty line in a row:\n" << text;
    // The emptiness test is repeated because EXPECT_FALSE above records a failure but lets the
    // loop go on, and back() must not be called on an empty string.
    if (!text.empty() && text.back() == '\n') ++endingInLineFeed;
  }
  // With 79 blocks in all, this leaves 22 that end without a line feed.
  EXPECT_EQ(endingInLineFeed, 57u);
  // The blocks by their section: which end with a line feed, and how many
  // messages stand alone.
  struct Block {
    const char* heading;
    int nth;
    // Counts from 0 and covers only the qmDoc_Text calls of the section, so pictures, labels or
    // references in between do not shift it. {"Sparren", 0, 1, true} is the second text block
    // under that heading.
    std::size_t block;
    bool lineFeed;
  };
  const Block blocks[] = {
      {"Bildschirmaufbau", 0, 0, false},
      {"Bildschirmaufbau", 0, 1, true},
      {"Bildschirmaufbau", 0, 2, false},
      {"Folie", 0, 0, true},
      {"Manipulation", 0, 0, false},
      {"Möbel einfügen.", 0, 0, false},
      {"Möbel einfügen.", 0, 1, false},
      {"Dachüberstand", 0, 2, false},
      {"Sparren", 0, 0, false},
      {"Sparren", 0, 1, true},
      {"Grundriss Ausgabe", 0, 0, false},
      {"Grundriss betexten und vermessen.", 0, 3, false},
      {"Fenster", 1, 0, true},
  };
  for (const Block& b : blocks) {
    const std::vector<std::string> sectionTexts =
        firstArguments(sectionOf(calls, b.heading, b.nth), "qmDoc_Text");
    ASSERT_LT(b.block, sectionTexts.size()) << b.heading;
    const std::string& text = sectionTexts[b.block];
    EXPECT_EQ(!text.empty() && text.back() == '\n', b.lineFeed) << b.heading << " " << b.block;
  }

  // The fifth line of the furniture block is the filled format.
  const std::vector<std::string> furniture =
      firstArguments(sectionOf(calls, "Möbel einfügen."), "qmDoc_Text");
  ASSERT_FALSE(furniture.empty());
  std::vector<std::string> lines;
  // Splits at each line feed without keeping it. "a\nb" gives "a" from start 0 and end 1, then "b"
  // from start 2, where find returns npos; npos - start is then larger than the rest, and substr
  // stops at the end of the text. A text that ends with a line feed yields a last empty piece.
  for (std::size_t start = 0;;) {
    const std::size_t end = furniture[0].find('\n', start);
    lines.push_back(furniture[0].substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  ASSERT_GE(lines.size(), 5u);
  // Index 4 is the fifth line, with the element name already put into its placeholder. The
  // catalogue tests reach the same line through chairLine.
  EXPECT_EQ(lines[4], "Wir nehmen den Bürostuhl '3bbs1'.");

  // The dimension block: its numbering and the two kinds each on a line.
  const std::vector<std::string> dimensions =
      firstArguments(sectionOf(calls, "Grundriss betexten und vermessen."), "qmDoc_Text");
  ASSERT_GE(dimensions.size(), 2u);
  // The line feeds are part of the pattern: each number and each kind must fill a line of its own,
  // and an empty line must follow the second kind.
  EXPECT_TRUE(contains(dimensions[1], "\n1.\nHorizontalbemaßung\n2.\nVertikalbemaßung\n\n"))
      << dimensions[1];

  // The screen block names the new drawing and its title as the program shows them.
  const std::vector<std::string> screen =
      firstArguments(sectionOf(calls, "Bildschirmaufbau"), "qmDoc_Text");
  ASSERT_FALSE(screen.empty());
  // The recorded text holds the plain angle brackets. Escaping them belongs to the HTML output,
  // where the page test looks for &lt; and &gt; instead.
  EXPECT_TRUE(contains(screen[0], "\"<Neu>\"")) << screen[0];
  EXPECT_TRUE(contains(screen[0], "\"<Neutral>\"")) << screen[0];
}

// --- The commands the sections name, against the built bar -------------------------

struct Section {
  const char* heading;
  int nth;
  std::vector<manual_commands::NamedCommand> commands;  // each named as „path“, its key too
};

// The built entries each section must name: the menu sections their bar
// titles, the steps the commands they walk through.
const Section kSections[] = {
    {"Datei",
     0,
     {{"Datei"},
      {"Datei › Laden", "Alt-l"},
      {"Datei › Speichern", "Alt s"},
      {"Datei › Import"},
      {"Datei › Export"},
      {"Datei › Druck", "Alt o"}}},
    {"Edit", 0, {{"Edit"}, {"Edit › Wand › Wand", "F3"}}},
    {"Bild",
     0,
     {{"Bild"},
      {"Bild › Verdeckte Kanten", "Shift Strg v"},
      {"Bild › 7 Ansichten"},
      {"Bild › Grundriss", "Shift Strg g"}}},
    {"Folie",
     0,
     {{"Folie"}, {"Folie › Folien ein oder aus"}, {"Folie › Eintrag auf Folie setzen.", "Alt-5"}}},
    {"Manipulation", 0, {{"Manipulation"}, {"Manipulation › Kopieren & Verschieben", "Strg c"}}},
    {"Lineal", 0, {{"Lineal"}}},
    {"Gruppe", 0, {{"Gruppe"}}},
    {"Attribut",
     0,
     {{"Attribut"}, {"Attribut › Abfrage Eintrag"}, {"Attribut › Verwendete Textur"}}},
    {"Fenster",
     0,
     {{"Fens"},
      {"Fens › Vorderansicht", "Strg v"},
      {"Fens › Axonometrie", "Alt a"},
      {"Fens › Zeichnung einpassen.", "F4"},
      {"Fens › Darstellung", "Strg p"},
      {"Fens › Fenster"}}},
    {"Zeiger",
     0,
     {{"Zeiger"},
      {"Zeiger › Parameter"},
      {"Zeiger › Orthogonal"},
      {"Zeiger › Winkel"},
      {"Zeiger › Winkel von Linie"},
      {"Zeiger › Kreuzzeiger"}}},
    {"Parameter",
     0,
     {{"Zeiger › Parameter"},
      {"Fens › Darstellung", "Strg p"},
      {"Datei › Einstellung › Bildschirm"},
      {"Datei › Einstellung › Einstellung speichern."}}},
    {"Elemente", 0, {{"Elem"}, {"Elem › Element 3P"}}},
    {"Vergabe",
     0,
     {{"Vergabe"},
      {"Vergabe › Textur"},
      {"Vergabe › Flächenberechnung"},
      {"Vergabe › Massen"},
      {"Vergabe › Massen › Massen Ausgabe"}}},
    {"Tutorial/ Hilfe", 0, {{"Hilfe"}, {"Hilfe › Handbuch Tutor"}, {"Hilfe › Handbuch Referenz"}}},
    {"Wände zeichnen.",
     0,
     {{"Edit › Wand › Wand", "F3"},
      {"Edit › Wand › Aktualisieren der Höhe."},
      {"Edit › Wand › Verbinden", "Alt 3"},
      {"Fens › Axonometrie", "Alt a"},
      {"Fens › Zeichnung einpassen.", "F4"}}},
    {"Innenwände zeichnen.",
     0,
     {{"Edit › Wand › Wand", "F3"},
      {"Edit › Aktueller Punkt", "Strg 1"},
      {"Zeiger › Orthogonal"},
      {"Lineal › 1P parallel & Distanz", "Shift F9"},
      {"Lineal › Hilfslinien löschen.", "Alt 9"},
      {"Datei › Speichern", "Alt s"}}},
    {"Wand verschieben.",
     0,
     {{"Manipulation › Eckpunkte verschieben.", "Strg F12"},
      {"Edit › Wand › Auffrischen", "Strg Alt 3"}}},
    {"Wandstärke verändern.", 0, {{"Edit › Wand › Aktualisiert die Breite."}}},
    {"Öffnungen in der Wand",
     0,
     {{"Edit › Wand › Fenster/Tür › Verwende bestehende Wandöffnung", "F12"},
      {"Edit › Wand › Fenster/Tür › Erzeuge und verwende Wandöffnungen."},
      {"Edit › Wand › Fenster/Tür › Skalierbare Wandöffnungen › Einfügen Wandöffnung, skalierbar",
       "Shift F12"}}},
    {"Garagentor",
     0,
     {{"Edit › Wand › Fenster/Tür › Skalierbare Wandöffnungen › Einfügen Wandöffnung, skalierbar",
       "Shift F12"}}},
    {"Weitere Verbesserungen", 0, {{"Manipulation › Verschieben", "F6"}}},
    {"Auto einfügen.",
     0,
     {{"Elem › Element 1P"},
      {"Elem › Element 3P"},
      {"Manipulation › Verschieben", "F6"},
      {"Elem › Volldarstellung komplett", "Strg n"}}},
    {"Möbel einfügen.", 0, {{"Elem › Element 3P"}}},
    {"Löschen der Elemente", 0, {{"Edit › Löschen", "Alt 2"}, {"Edit › Zurück", "Strg z"}}},
    {"Decke",
     0,
     {{"Edit › Fläche › Fläche", "F2"},
      {"Fens › Fenster › Ausschnitt", "Strg l"},
      {"Fens › Fenster › Ausschnitt zurück", "Strg w"},
      {"Edit › Körper › Körper aus 1 Fläche in Z", "Strg ö"}}},
    {"Funktion der Gruppe",
     0,
     {{"Gruppe › Außenwand"},
      {"Gruppe › Eintrag", "F10"},
      {"Gruppe › Zurücksetzen", "Alt 0"},
      {"Manipulation › Kopieren & Verschieben", "Strg c"},
      {"Gruppe › Ausschnitt Eckpunkte", "Shift F10"},
      {"Manipulation › Eckpunkte verschieben.", "Strg F12"},
      {"Fens › Vorderansicht", "Strg v"}}},
    {"Dachflächen zeichnen.",
     0,
     {{"Fens › Aufsicht", "Shift F4"},
      {"Lineal › 2P geteilt Teilungsanzahl"},
      {"Edit › Linie › Linie", "Shift-F2"},
      {"Edit › Fläche › Fläche", "F2"}}},
    {"Dachfläche aufstellen.",
     0,
     {{"Edit › Dach › Aufstellen"}, {"Fens › Vorderansicht", "Strg v"}}},
    {"Dachfläche abschneiden.",
     0,
     {{"Edit › Schneiden › Abschneiden"}, {"Gruppe › Eintrag", "F10"}}},
    {"Dachfläche aufdicken.", 0, {{"Edit › Dach › Aufdicken"}, {"Gruppe › Zurücksetzen", "Alt 0"}}},
    {"Dachüberstand",
     0,
     {{"Lineal › 1P parallel & Distanz", "Shift F9"},
      {"Gruppe › Eintrag", "F10"},
      {"Manipulation › Eckpunkte verschieben.", "Strg F12"},
      {"Fens › Axonometrie", "Alt a"},
      {"Fens › Darstellung", "Strg p"}}},
    {"Sparren",
     0,
     {{"Fens › Seitenansicht links", "Strg 4"},
      {"Edit › Fläche › Fläche", "F2"},
      {"Edit › Körper › Körper aus 1 Fläche frei"},
      {"Manipulation › Verschieben", "F6"},
      {"Lineal › Abfragen › Abstand", "Shift Strg 9"},
      {"Manipulation › Kopieren & Verschieben", "Strg c"}}},
    {"Sparren spiegeln.",
     0,
     {{"Gruppe › Eintrag", "F10"}, {"Manipulation › Kopieren & Spiegeln", "Alt 6"}}},
    {"Ansichten errechnen.",
     0,
     {{"Bild › Verdeckte Kanten", "Shift Strg v"},
      {"Fens › Axonometrie", "Alt a"},
      {"Datei › Laden", "Alt-l"},
      {"Fens › Vorderansicht", "Strg v"},
      {"Bild › 7 Ansichten"}}},
    {"Grundriss Ausgabe", 0, {{"Bild › Grundriss", "Shift Strg g"}}},
    {"Grundriss betexten und vermessen.",
     0,
     {{"Lineal › 1P axial", "F9"},
      {"Edit › Maß › Zeichnung horizontal", "F8"},
      {"Edit › Maß › Zeichnung vertikal", "Shift F8"},
      {"Edit › Maß › Attribute anpassen."},
      {"Edit › Maß › Maßtext verschieben.", "Shift Strg 8"},
      {"Edit › Maß › Maßtext überarbeiten.", "Strg F8"},
      {"Edit › Maß › Automatisch"},
      {"Edit › Maß › Aktualisiere Referenzbemaßung."}}},
    {"Tutorial/ Zeichnung ausplotten.",
     0,
     {{"Edit › Text › Schreiben", "F7"},
      {"Edit › Text › Attribute anpassen.", "Shift F7"},
      {"Edit › Text › Textinhalt überarbeiten.", "Alt 7"},
      {"Datei › Neu", "Alt n"},
      {"Elem › Element 1P"},
      {"Elem › Element gesamt skalieren."},
      {"Datei › Druck", "Alt o"}}},
};

// Holds the table against two sides. The first check finds entries the built menu bar does not
// have, the second finds entries the tutorial text does not name, so menu and manual cannot drift
// apart in a listed command without a failure.
TEST(TutorialCommands, EachSectionNamesItsBuiltEntries) {
  const std::vector<Call> calls = tutorialCalls();
  for (const Section& section : kSections) {
    SCOPED_TRACE(section.heading);
    // Comparing with an empty list, instead of asking whether the result is empty, makes a failure
    // print the returned entries.
    EXPECT_EQ(manual_commands::notInBar(section.commands), std::vector<std::string>{});
    const std::string text = manual_test::allTexts(sectionOf(calls, section.heading, section.nth));
    ASSERT_FALSE(text.empty());
    for (const manual_commands::NamedCommand& command : section.commands) {
      // The quotation marks belong to the search text and bound the path on both sides. „Datei“ is
      // therefore not satisfied by „Datei › Laden“; the menu title has to be named by itself.
      EXPECT_TRUE(contains(text, std::string("„") + command.path + "“"))
          << command.path << " not named in\n"
          << text;
      // A null key marks a command listed without a shortcut. A given key is searched for in the
      // text of the whole section, not just beside its path.
      if (command.key != nullptr) {
        EXPECT_TRUE(contains(text, command.key)) << command.key << " not named in\n" << text;
      }
    }
  }
}

}  // namespace tutorial_test

// --- Under the marked test catalogue ----------------------------------------------------

namespace tutorial_test {

using doc_texts_test::piecesBetweenLineFeeds;

// The line of the furniture block that holds the filled format.
std::string chairLine(const std::vector<Call>& calls) {
  // Under the catalogue the headings are translated too, so the section is found only by its
  // marked heading. It therefore fits recordings made with recordUnderCatalogue and not the plain
  // ones. On a missing block or line it returns a message that cannot equal an expected line and
  // so shows up in the caller's failure.
  const std::vector<std::string> texts =
      firstArguments(sectionOf(calls, manual_catalogue::marked("Möbel einfügen.")), "qmDoc_Text");
  if (texts.empty()) return "no furniture block";
  const std::vector<std::string> lines = piecesBetweenLineFeeds(texts[0]);
  return lines.size() >= 5 ? lines[4] : "no fifth line";
}

// Pairs the plain recording with the translated one call by call and expects the marks exactly
// where a message was looked up. An unmarked piece in the second recording means its text did not
// pass through the catalogue.
TEST(TutorialCatalogue, EveryMessagePassesTheCatalogueAndLiteralsStayAsWritten) {
  const std::vector<Call> plain = tutorialCalls();
  const std::vector<Call> translated =
      manual_catalogue::recordUnderCatalogue(qmUser_DocDokumentationTutorial);
  // The loop uses one index for both recordings, so equal length is a precondition; the catalogue
  // may change texts but not the number or order of calls.
  ASSERT_EQ(translated.size(), plain.size());
  using manual_catalogue::marked;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    const Call& german = plain[i];
    const Call& shown = translated[i];
    SCOPED_TRACE(german.back());
    ASSERT_EQ(shown[0], german[0]);
    if (german[0] == "qmDoc_Chapter" || german[0] == "qmDoc_SetIndex") {
      EXPECT_EQ(shown[1], marked(german[1]));
    } else if (german[0] == "qmDoc_Header") {
      EXPECT_EQ(shown, (Call{german[0], german[1], marked(german[2])}));
    } else if (german[0] == "qmDoc_DisplayImage") {
      // Starts from the German call and replaces just the caption, so that the paths, the numbers
      // and the last argument must come through unchanged.
      Call expected = german;
      expected[1] = marked(german[1]);
      EXPECT_EQ(shown, expected) << "the caption alone is translated";
    } else if (german[0] == "qmDoc_Text") {
      const std::vector<std::string> germanLines = piecesBetweenLineFeeds(german[1]);
      const std::vector<std::string> shownLines = piecesBetweenLineFeeds(shown[1]);
      // Each line is a message of its own, so translation must not add or remove line feeds. The
      // lines are then compared in pairs.
      ASSERT_EQ(shownLines.size(), germanLines.size());
      for (std::size_t l = 0; l < germanLines.size(); ++l) {
        const std::string& line = germanLines[l];
        // Empty lines and the two list numbers are written directly and must stay without marks. A
        // further literal piece in the tutorial would have to be added to this condition.
        const bool literal = line.empty() || line == "1." || line == "2.";
        EXPECT_EQ(shownLines[l], literal ? line : marked(line));
      }
    } else {
      EXPECT_EQ(shown, german) << "labels and references stay as written";
    }
  }
  // The marks enclose the filled line, name included, which shows that the format was translated
  // first and the name inserted afterwards.
  EXPECT_EQ(chairLine(translated), "«Wir nehmen den Bürostuhl '3bbs1'.»");
}

// A translation is used only if its placeholders agree with those of the German format; otherwise
// the German format is filled. This keeps a faulty catalogue entry from reading arguments that
// were not passed.
TEST(TutorialCatalogue, ATranslatedFormatWithOtherPlaceholdersFallsBackToGerman) {
  // Serves as the catalogue key, so it has to match the format in the tutorial character for
  // character.
  const char* const format = "Wir nehmen den Bürostuhl %s.";
  struct Case {
    const char* translation;
    const char* line;
  };
  // The first translation has the one %s of the original and is used, giving "Wir nehmen '3bbs1'."
  // The others have none, two, or a %d in its place, and each must give the German line. None of
  // the expected lines carries marks, since the extra entry replaces the marked translation of
  // this message.
  const Case cases[] = {
      {"Wir nehmen %s.", "Wir nehmen '3bbs1'."},
      {"Wir nehmen den Stuhl.", "Wir nehmen den Bürostuhl '3bbs1'."},
      {"Wir nehmen %s und %s.", "Wir nehmen den Bürostuhl '3bbs1'."},
      {"Wir nehmen %d.", "Wir nehmen den Bürostuhl '3bbs1'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.translation);
    const std::vector<Call> calls = manual_catalogue::recordUnderCatalogue(
        qmUser_DocDokumentationTutorial, {{format, c.translation}});
    EXPECT_EQ(chairLine(calls), c.line);
  }
}

}  // namespace tutorial_test

// --- Written as HTML pages through the facade -------------------------------------------

namespace tutorial_test {

// The exit status and output of tidy on a page, bounded in time.
struct TidyRun {
  bool ended = false;
  int status = -1;
  std::string output;
};

// Runs tidy as a child process with its output going to a file, waits for a limited time and reads
// the file after the child has ended. Failures are reported in the result, so the calling test
// decides and can print the text.
TidyRun tidyOf(const std::string& page) {
  TidyRun run;
  const std::string out = talvo_test::workPath("tutor-tidy.txt");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 1 is opened on the file first and then duplicated onto 2. The order matters,
  // because tidy writes its diagnostics to standard error and they have to land in the same file.
  // O_TRUNC removes what an earlier page left there.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  const char* argv[] = {"tidy", "-errors", "-q", page.c_str(), nullptr};
  pid_t pid = -1;
  // posix_spawnp searches PATH and returns an error number directly, 0 meaning success. The
  // const_cast only satisfies its signature; the strings are not modified.
  const int started =
      ::posix_spawnp(&pid, "tidy", &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) {
    // ended is still false here, so a machine without tidy makes the page test fail with this text
    // and not pass silently.
    run.output = "tidy could not be started";
    return run;
  }
  run.ended = talvo_test::waitForChild(pid, &run.status, 60000);
  if (!run.ended) {
    ::kill(pid, SIGKILL);
    // The second wait collects the killed child so that it does not stay behind as a zombie
    // process.
    talvo_test::waitForChild(pid, &run.status, 10000);
    run.output = "tidy did not end within 60 s";
    return run;
  }
  run.output = talvo_test::readFile(out);
  return run;
}

// Points the global program state at a directory of the test's own while a page is written, and
// puts it back afterwards. The tests share these globals with the rest of the program, so a
// setting changed in SetUp needs its counterpart in TearDown.
class TutorHtml : public ::testing::Test {
 protected:
  void SetUp() override {
    ctrace_init("Talvo Test", talvo_test::workDir().c_str(), "talvo", 0);
    tmp_ = talvo_test::workPath("tutor-html");
    ::mkdir(tmp_.c_str(), 0700);
    // The whole slot is saved byte by byte before fillTerminated overwrites it, which restores it
    // exactly whatever its length. savedTmp_ is declared with the size of one slot for this
    // reason.
    std::memcpy(savedTmp_, talvosys.directory[SYSDIR_TMP], sizeof savedTmp_);
    qm_field::fillTerminated(talvosys.directory[SYSDIR_TMP], tmp_);
    savedPageLength_ = talvosys.VirtuellerSpeicher_Klein;
    talvosys.VirtuellerSpeicher_Klein = 32000;  // the settings file's value
    qmDoc_document.doc_outp = 1;
  }
  void TearDown() override {
    // Sets a fixed 2; unlike the directory and the page length, the value from before SetUp is not
    // kept.
    qmDoc_document.doc_outp = 2;
    talvosys.VirtuellerSpeicher_Klein = savedPageLength_;
    std::memcpy(talvosys.directory[SYSDIR_TMP], savedTmp_, sizeof savedTmp_);
  }
  std::string tmp_;
  char savedTmp_[sizeof talvosys.directory[0]] = {};
  std::int32_t savedPageLength_ = 0;
};

// Writes each page through init, writer and finish, then checks the file itself: that it was
// ended, that the angle brackets appear as visible text and not as tags, and that tidy finds no
// errors.
TEST_F(TutorHtml, BothWritersGiveAPageTidyAcceptsWithTheAngleBracketsVisible) {
  struct Page {
    const char* name;
    manual_test::Writer writer;
    const char* chapter;
  };
  const Page pages[] = {{"Talvo_tutor", qmUser_DocDokumentationTutorial, "Zeichnungsauswertung"},
                        {"Talvo_grundlagen", doc_GrundlagenTutor, "Grundlagen Tutor"}};
  for (const Page& page : pages) {
    SCOPED_TRACE(page.name);
    ASSERT_TRUE(qmDoc_InitDocumentPage(nullptr, page.name, "Talvo", "Tutor", ""));
    EXPECT_EQ(page.writer(nullptr, nullptr, nullptr), 0);
    // Must come before the file is read, as the closing </html> is expected in it.
    qmDoc_FinishDocumentPage(nullptr);
    const std::string path = tmp_ + "/" + page.name + ".html";
    const std::string html = talvo_test::readFile(path);
    EXPECT_TRUE(contains(html, "</html>")) << "the page was not ended";
    EXPECT_TRUE(contains(html, "&lt;Neu&gt;")) << html.substr(0, 4000);
    EXPECT_TRUE(contains(html, "&lt;Neutral&gt;")) << html.substr(0, 4000);
    EXPECT_TRUE(contains(html, page.chapter));
    const TidyRun tidy = tidyOf(path);
    // WEXITSTATUS means something only after a normal exit, hence the order of the conditions.
    // tidy exits with 0 for no complaints, 1 for warnings and 2 for errors, so warnings are
    // accepted.
    ASSERT_TRUE(tidy.ended && WIFEXITED(tidy.status) && WEXITSTATUS(tidy.status) < 2)
        << "tidy status " << tidy.status << "\n"
        << tidy.output;
    EXPECT_FALSE(contains(tidy.output, "Error:")) << tidy.output;
  }
}

// Follows one trailing line feed from the recorded text into the page: it must become a visible
// break before the next sentence, since a bare line feed in HTML is just white space.
TEST_F(TutorHtml, ABlockEndingWithALineFeedEndsWithALineBreak) {
  ASSERT_TRUE(qmDoc_InitDocumentPage(nullptr, "Talvo_tutor", "Talvo", "Tutor", ""));
  qmUser_DocDokumentationTutorial(nullptr, nullptr, nullptr);
  qmDoc_FinishDocumentPage(nullptr);
  const std::string html = talvo_test::readFile(tmp_ + "/Talvo_tutor.html");
  // The origin block ends with a line feed, the grid sentence after it has none.
  const std::size_t origin = html.find("Von ihm aus werden alle absoluten Koordinaten gemessen.");
  ASSERT_NE(origin, std::string::npos) << html.substr(0, 4000);
  // The search starts at the origin sentence, so an earlier mention of the grid cannot be picked
  // up and the difference below cannot go negative.
  const std::size_t grid = html.find("Das aktuelle Raster", origin);
  ASSERT_NE(grid, std::string::npos);
  const std::string between = html.substr(origin, grid - origin);
  // Both spellings of the tag are accepted, as HTML tag names are not case-sensitive but the
  // search is.
  EXPECT_TRUE(contains(between, "<br>") || contains(between, "<BR>")) << between;
}

}  // namespace tutorial_test
