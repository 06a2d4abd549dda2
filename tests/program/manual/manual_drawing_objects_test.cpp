// The chapter on drawing objects: its calls against the outline of the
// chapter (everything but the prose), its texts under a marked catalogue,
// and the menu entries and keys its prose names against the built menu bar.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)

#include "manual_catalogue.h"
#include "manual_chapters.h"
#include "manual_commands.h"
#include "manual_outline.h"
#include "manual_record.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace manual_drawing_objects_test {

using manual_test::Call;

// The chapter's calls without its prose, in order.
const std::vector<std::string> kDrawingObjectsOutline = {
      "C Zeichnungsobjekte in TALVO",
      "{",
      "H1 Hilfslinien",
      "I Konstruktion Hilfslinien",
      "I Fangmodus",
      "T",
      "H1 Linien",
      "L linien",
      "T",
      "Pic Stiftwerte können mit dieser Box verändert werden.|linienparameter.jpg|=|0|200|",
      "L linienparameter",
      "H2 Stiftdicke",
      "I Plotausgabe Stiftdicke",
      "T",
      "H2 Linientyp",
      "T",
      "H2 Linienweite",
      "T",
      "L folie",
      "H2 Folien",
      "I Folien",
      "I Layer",
      "R folien",
      "T",
      "H2 Details",
      "I 1:50, 1:100",
      "T",
      "H1 Kreise und Bögen",
      "I Kreis Segmente",
      "T",
      "Pic Die Kreiswerte können mit dieser Box verändert werden.|kreisparameter.jpg|=|0|200|",
      "L kreisparameter",
      "T",
      "T",
      "R zirkel",
      "H1 Flächen",
      "T",
      "Pic Flächenparameter|flaechenparameter.jpg|=|0|200|",
      "L flaechenparameter",
      "H1 Linienschraffuren",
      "I Schraffur",
      "T",
      "Pic Schraffurparameter|schraffurparameter.jpg|=|0|200|",
      "L linienschraffur",
      "T",
      "H1 Musterschraffuren (Symbol)",
      "L symbolschraffur",
      "R Linienschraffur",
      "T",
      "R Symbolspeichern",
      "T",
      "L text",
      "H1 Automatische Schraffur",
      "I Schraffur",
      "T",
      "R Linienschraffur",
      "R Symbolschraffur",
      "T",
      "T Automatischer Körper",
      "T",
      "R Koerper",
      "H1 Körper",
      "I Volumen",
      "I Loch",
      "L koerper",
      "T",
      "H1 Komplexer Körper",
      "L komplexkoerper",
      "T",
      "R mauern",
      "R maueroeffnungen",
      "H1 Wände",
      "I Wand",
      "L mauern",
      "T",
      "Pic Wandwerte können mit dieser Box verändert werden.|mauerparameter.jpg|=|0|200|",
      "L mauerparameter",
      "L mauerausrichtung",
      "H2 Wandausrichtung",
      "T",
      "H2 Wanddicke",
      "T",
      "H2 Luftschichtdicke",
      "T",
      "H2 Verblenderdicke",
      "T",
      "H2 Wandhöhe",
      "T",
      "H2 Verblenderhöhe",
      "T",
      "H2 Reststücklänge",
      "T",
      "H2 Brüstungshöhe",
      "T",
      "H2 Öffnungsbreite",
      "T",
      "H2 Öffnungshöhe",
      "T",
      "H2 Öffnungsoffset",
      "T",
      "H1 Verblender",
      "I Verblender",
      "I Klinker",
      "T",
      "H2 Wandöffnungen",
      "I Wandöffnung",
      "L maueroeffnungen",
      "T",
      "R maueroeffnungen-anlegen",
      "H1 Bibliotheken",
      "I Elemente",
      "I Bibliothek",
      "L bibliothek",
      "T",
      "H2 Elemente",
      "I Nullpunkt",
      "L elemente",
      "T",
      "H1 Text",
      "I Text",
      "T",
      "Pic Textparameter können mit dieser Box verändert werden.|textparameter.jpg|=|0|200|",
      "L textparameter",
      "H2 Textgröße",
      "T",
      "H2 Textfont",
      "T",
      "H2 Textdicke",
      "T",
      "H2 Ausrichtung",
      "T",
      "H2 Textmaßstab",
      "L textmassstab",
      "T",
      "H1 Bemaßung",
      "I Maßketten",
      "T",
      "Pic Bemaßungsparameter können mit dieser Box verändert werden.|massparameter.jpg|=|0|200|",
      "L massparameter",
      "H2 Bemaßungsgröße",
      "T",
      "H2 Font",
      "T",
      "H2 Bemaßung Stiftdicke",
      "T",
      "H2 Basislinie-Stiftdicke",
      "T",
      "H2 Maßstab",
      "T",
      "H2 Bemaßungsausrichtung",
      "T",
      "H2 Maßkettendarstellung",
      "T",
      "H2 Automatisches Addieren",
      "T",
      "H2 Automatisches Update",
      "T",
      "L hilfslinien",
      "H1 Folien",
      "I Folien",
      "I Layer",
      "L folien",
      "T",
      "H1 Gruppen",
      "I Gruppen",
      "I Markierungen",
      "I Unterscheidungen",
      "L gruppe",
      "T",
      "H2 Geometrische Auswahl",
      "L auswahl-geom",
      "T",
      "T",
      "H2 Auswahl nach Applikation",
      "L auswahl-applikation",
      "T",
      "T",
      "H2 Auswahl nach Attributen",
      "L auswahl-attribut",
      "T",
      "T Ein Beispiel:",
      "T",
      "T",
      "R gruppe-attribut-suche",
      "}",
};

// Checks the chapter's structure, not its wording: a changed sentence passes, while a moved
// heading, label, picture or reference has to be changed in kDrawingObjectsOutline too.
TEST(ManualDrawingObjects, CallsOtherThanProseFollowTheChapterOutline) {
  const std::vector<Call> calls = manual_test::recordWriter(doc_Zeichnungsobjekte);
  manual_outline::expectOutline(calls, kDrawingObjectsOutline);
  // Layers, layer and hatch are indexed twice each, in different sections.
  for (const char* term : {"Folien", "Layer", "Schraffur"})
    EXPECT_EQ(std::count(calls.begin(), calls.end(), Call{"qmDoc_SetIndex", term}), 2) << term;
  // Recording again must give the same calls, which shows that the writer carries nothing over
  // from one run to the next that alters its output.
  EXPECT_EQ(manual_test::recordWriter(doc_Zeichnungsobjekte), calls) << "a second run differs";
}

// Compares two recordings of the same writer call by call, one with the texts as written and one
// under the marked catalogue. Equal positions therefore mean the same call, and a difference can
// only come from the translation.
TEST(ManualDrawingObjects, UnderTheCatalogueTheTitleStaysWhileEveryOtherTextIsTranslated) {
  // Has to be recorded without a catalogue, as it is the reference; recordUnderCatalogue leaves
  // the domain in that state, so the order of the tests does not matter.
  const std::vector<Call> german = manual_test::recordWriter(doc_Zeichnungsobjekte);
  const std::vector<Call> marked = manual_catalogue::recordUnderCatalogue(doc_Zeichnungsobjekte);
  // An assertion that ends the test, because the loop below uses one index for both lists and
  // would read past the end of a shorter `marked`.
  ASSERT_EQ(marked.size(), german.size());
  for (std::size_t i = 0; i < german.size(); ++i) {
    // Part 0 is the name of the facade function. A translation may change the arguments but must
    // not change which function is called.
    EXPECT_EQ(marked[i][0], german[i][0]) << "call " << i;
    // A reference finds its label by the text of both, so these calls are compared with all their
    // parts. If "folien" became "«folien»" in only one of them, the link would lead nowhere.
    if (german[i][0] == "qmDoc_SetLabel" || german[i][0] == "qmDoc_SetReferenz") {
      EXPECT_EQ(marked[i], german[i]) << "labels and references pass no catalogue";
    }
  }
  // The title has to arrive without the marks, although the headings below it carry them.
  EXPECT_EQ(marked.front(), (Call{"qmDoc_Chapter", "Zeichnungsobjekte in TALVO"}));
  // The texts that may appear unmarked: the title and two pieces of literal data. A new text that
  // bypasses the catalogue makes the check below fail unless it is added here.
  const std::set<std::string> literals = {"Zeichnungsobjekte in TALVO", "'0885-2010-1r'",
                                          "txt=Holz;"};
  // Comparing with an empty list, rather than asking for emptiness, makes a failure print the
  // offending lines.
  EXPECT_EQ(manual_outline::unmarkedLines(marked, literals), std::vector<std::string>{});
}

// The sections share one German sentence and thus one message, so replacing its single translation
// must show in each of them and nowhere else.
TEST(ManualDrawingObjects, OneTranslationChangesTheFiveDimensionSectionsExplainedUnderText) {
  // This must match the message in the source character for character, since the catalogue is
  // looked up by the whole text; an edited sentence in the chapter has to be edited here too.
  const std::string message = "Dieses wird in Abschnitt Text erklärt.";
  // The replacement carries no marks, so it can be told from the other texts, which remain in
  // "«…»".
  const std::vector<Call> calls =
      manual_catalogue::recordUnderCatalogue(doc_Zeichnungsobjekte, {{message, "Siehe Text."}});
  std::vector<std::string> changed;
  // The heading most recently passed, which names the section a text belongs to; it is empty until
  // the first header call.
  std::string heading;
  for (const Call& call : calls) {
    // Part 2 of a header call is its title, already translated at this point.
    if (call[0] == "qmDoc_Header") heading = call[2];
    // The text must be equal to the replacement, not just contain it. Each hit adds its heading,
    // so a sentence used twice in one section would be listed twice.
    if (call[0] == "qmDoc_Text" && call[1] == "Siehe Text.") changed.push_back(heading);
    // Looks into every call, not only texts, and searches for a substring, so the old sentence is
    // also found inside marks or within a longer text.
    EXPECT_EQ(manual_test::allTexts({call}).find(message), std::string::npos);
  }
  // In chapter order and with marks, as the headings went through the catalogue.
  // "Basislinie-Stiftdicke" lies between the third and the fourth of these in the outline, but has
  // its own explanation and must not turn up.
  const std::vector<std::string> expected = {"«Bemaßungsgröße»", "«Font»",
                                             "«Bemaßung Stiftdicke»", "«Maßstab»",
                                             "«Bemaßungsausrichtung»"};
  EXPECT_EQ(changed, expected);
}

// The menu entries and keys the prose names.
using manual_commands::NamedInProse;

// The inner pair is the path and the key as the bar shows it, the last value the key as the prose
// writes it: "Alt 9" in the bar, "(Alt 9)" in the text. A row with a path alone leaves the bar's
// key unchecked. Labels are compared exactly, so a closing full stop as in "Hilfslinien löschen."
// belongs to the path, and so does the spelling of a key, "Shift-F2" against "Shift F3".
const NamedInProse kDrawingObjectsCommands[] = {
    {{"Lineal › 1P axial", "F9"}, "F9"},
    {{"Lineal › Hilfslinien löschen.", "Alt 9"}, "(Alt 9)"},
    {{"Edit › Linie › Linie", "Shift-F2"}, "(Shift-F2)"},
    {{"Edit › Kreis, Bogen › Kreisauflösung"}, nullptr},
    {{"Edit › Fläche › Fläche", "F2"}, "(F2)"},
    {{"Edit › Körper › Körper aus 1 Fläche in Z", "Strg ö"}, "(Strg ö)"},
    {{"Edit › Körper › Boole › Subtrahieren"}, nullptr},
    {{"Edit › Schneiden › Abschneiden"}, nullptr},
    {{"Edit › Wand › Wand", "F3"}, "(F3)"},
    {{"Edit › Wand › Verblender", "Shift F3"}, "(Shift F3)"},
    {{"Edit › Wand › Wand und Verblender", "Strg 3"}, "(Strg 3)"},
    {{"Edit › Wand › Verbinden", "Alt 3"}, "(Alt 3)"},
    {{"Edit › Wand › Fenster/Tür › Verwende bestehende Wandöffnung", "F12"}, "(F12)"},
    {{"Edit › Wand › Fenster/Tür › Erzeuge und verwende Wandöffnungen."}, nullptr},
    {{"Elem › Element 1P"}, nullptr},
    {{"Elem › Element auf Ursprung", "Strg 2"}, "(Strg 2)"},
    {{"Edit › Text › Schreiben", "F7"}, "(F7)"},
    {{"Edit › Text › Textinhalt überarbeiten.", "Alt 7"}, "(Alt 7)"},
    {{"Edit › Maß › Zeichnung horizontal", "F8"}, "(F8)"},
    {{"Folie › Folien ein oder aus"}, nullptr},
    {{"Folie › Eintrag auf Folie setzen."}, nullptr},
    {{"Gruppe › Eintrag", "F10"}, "(F10)"},
    {{"Gruppe › Zurücksetzen", "Alt 0"}, "(Alt 0)"},
    {{"Gruppe › Dialog"}, nullptr},
};

TEST(ManualDrawingObjects, NamesEntriesAndKeysOfTheBuiltMenuBar) {
  // Recorded without a catalogue, because the paths in the table are the German labels that the
  // prose quotes.
  const std::string texts = manual_test::allTexts(manual_test::recordWriter(doc_Zeichnungsobjekte));
  // Works in both directions: a row missing from the prose or the bar fails, and so does a path
  // that the prose quotes and the bar lacks, even when no row names it.
  manual_commands::expectNamedInProseAndBar(texts, kDrawingObjectsCommands);
}

}  // namespace manual_drawing_objects_test
