// The chapter on operation: its calls against the outline of the chapter
// (everything but the prose), its texts under a marked catalogue, and the
// menu entries and keys its prose names against the built menu bar.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)

#include "manual_catalogue.h"
#include "manual_chapters.h"
#include "manual_commands.h"
#include "manual_outline.h"
#include "manual_record.h"
#include "qm_mail.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace manual_operation_test {

using manual_test::Call;

// The chapter's calls without its prose, in order.
const std::vector<std::string> kOperationOutline = {
      "C Bedienung von TALVO",
      "{",
      "T",
      "Pic Die Oberfläche der TALVO CAD|talvobildschirm.jpg|=|0|200|",
      "H1 Hilfe",
      "I Hilfe",
      "L Hilfe",
      "T",
      "H1 Pulldownmenüs",
      "I Pulldownmenu",
      "L pulldown",
      "T",
      "H1 Das mittlere Zeichenfeld",
      "I Zeichnungsbereich",
      "I Raster",
      "L zeichenbereich",
      "L raster",
      "T",
      "I Koordinatenkreuz",
      "L k-kreuz",
      "T",
      "H1 Das Eingabe- und Informationsfeld",
      "T",
      "H1 Tastatur Bedienung",
      "T",
      "T",
      "T",
      "T",
      "T",
      "T CAD Tastaturbelegung",
      "Pic Enter Taste|Tastaturbedienung_enter.jpg||160|100|",
      "H2 ENTER",
      "NL",
      "T",
      "Pic Strg Taste|Tastaturbedienung_strg.jpg||160|100|",
      "H2 STRG",
      "NL",
      "T",
      "T",
      "T",
      "Pic Shift Taste|Tastaturbedienung_shift.jpg||160|100|",
      "H2 SHIFT",
      "NL",
      "T",
      "T",
      "Pic Alt Taste|Tastaturbedienung_alt.jpg||160|100|",
      "H2 ALT",
      "NL",
      "T",
      "Pic 'Windows' Taste|Tastaturbedienung_win.jpg||160|100|",
      "H2 WIN",
      "NL",
      "T",
      "Pic Tab Taste|Tastaturbedienung_tab.jpg||160|100|",
      "H2 TAB",
      "NL",
      "T",
      "Pic ESC Taste|Tastaturbedienung_esc.jpg||160|100|",
      "H2 ESC",
      "NL",
      "T",
      "T Richtungstasten, Pfeiltasten",
      "NL",
      "T",
      "Pic AltGr Taste|Tastaturbedienung_altgr.jpg||160|100|",
      "H2 AltGr",
      "NL",
      "T",
      "Pic Backspace Taste|Tastaturbedienung_backspace.jpg||160|100|",
      "H2 Backspace, Pfeil links",
      "NL",
      "T",
      "Pic Funktions Tasten|Tastaturbedienung_F.jpg||160|100|",
      "H2 Funktionstasten F1-F12",
      "NL",
      "T",
      "T Hinweis:",
      "T",
      "T",
      "Pic Pos1 Taste|Tastaturbedienung_pos1.jpg||160|100|",
      "H2 POS1",
      "NL",
      "T",
      "Pic PgUp Taste|Tastaturbedienung_pgup.jpg||160|100|",
      "H2 Bild oben",
      "NL",
      "T",
      "Pic PgDown Taste|Tastaturbedienung_pgdown.jpg||160|100|",
      "H2 Bild unten",
      "NL",
      "T",
      "Pic Insert Taste|Tastaturbedienung_insert.jpg||160|100|",
      "H2 Einfügen",
      "NL",
      "T",
      "Pic End Taste|Tastaturbedienung_end.jpg||160|100|",
      "H2 Ende",
      "NL",
      "T",
      "Pic Delete Taste|Tastaturbedienung_delete.jpg||160|100|",
      "H2 Entfernen",
      "NL",
      "T",
      "Pic NUM Taste|Tastaturbedienung_num.jpg||160|100|",
      "H2 NUM",
      "NL",
      "T",
      "H2 Zeigermodus",
      "T",
      "H2 Ziffernmodus",
      "T",
      "H1 Mausbedienung",
      "T",
      "T",
      "T",
      "T",
      "H2 Bedienen der Maustasten",
      "H3 Zeigen",
      "T",
      "H3 Bewegen",
      "T",
      "H3 Drücken und halten.",
      "T",
      "H3 Klicken",
      "T",
      "H3 Doppelklicken",
      "T",
      "H2 Die linke Maustaste",
      "T",
      "T",
      "T",
      "H2 Die mittlere Maustaste",
      "T",
      "T Taste + <Shift>-Taste",
      "T",
      "T",
      "T",
      "T",
      "H2 Die rechte Maustaste",
      "T",
      "T Maus-Tasten-Kurzbelegung",
      "H2 Linke Maustaste",
      "T",
      "Item Ohne Zusatztaste",
      "Item Shift-Taste",
      "Item Shift- und Strg-Taste",
      "H2 Mittlere Maustaste",
      "T",
      "Item Ohne Zusatztaste",
      "Item Shift-Taste",
      "Item Shift- und Strg-Taste",
      "H2 Rechte Maustaste",
      "T",
      "Item Ohne Zusatztaste",
      "Item Shift-Taste",
      "Item Shift- und Strg-Taste",
      "H3 Alle Fangmodi ausschalten.",
      "T Halten Sie die linke Shift-Taste gedrückt.",
      "T",
      "H1 Koordinateneingabe in TALVO",
      "I Koordinateneingabe",
      "L k-eingabe",
      "T",
      "H1 Mausbedienung",
      "I Maus",
      "L die maus",
      "T",
      "L entscheidung",
      "T",
      "I Fangmodus",
      "T",
      "R Dynamischer Mode",
      "T",
      "T",
      "R Dynamischer Mode",
      "T",
      "R Dynamischer Mode",
      "T",
      "T Objekt orientierte Kommandos:",
      "I Hitliste",
      "I Objekt orientiertes Menü per Maus",
      "L objektmenupermaus",
      "Pic Per Mausklick erhalten Sie eine schnelle Auswahl.|quickmenu.jpg|=|0|200|",
      "L quickmenu",
      "T",
      "I Menü aus der Zeichnung",
      "T",
      "I Fangeigenschaften",
      "L fangeigenschaften",
      "T",
      "Pic Fangeigenschaften|dialogfangeigenschaften.jpg|=|0|200|",
      "I Dialog 'Zeichnung laden'",
      "T Datei Laden Box",
      "Pic Die oft verwendete Dateiauswahlbox von TALVO|dateiauswahlbox.jpg|=|0|200|",
      "L dateiauswahlbox",
      "T",
      "Pic Der Filter|dateiauswahlboxfilter.jpg|=|0|200|",
      "L dateiauswahlbox-filter",
      "T",
      "Pic Die Verzeichnisauswahl|dateiauswahlboxverzeichnisse.jpg|=|0|200|",
      "I Ordner",
      "I Unterordner",
      "L dateiauswahlbox-verzeichnisse",
      "T",
      "Pic Die Dateiauswahl|dateiauswahlboxdateien.jpg|=|0|200|",
      "I Datei",
      "L dateiauswahlbox-dateien",
      "T",
      "Pic Die Dateinamenseingabe|dateiauswahlboxauswahl.jpg|=|0|200|",
      "L dateiauswahlbox-auswahl",
      "T",
      "I Ikon Dateiauswahl",
      "T",
      "T Erstellen eines neuen Verzeichnisses",
      "I Verzeichnis",
      "L neues-verzeichnis",
      "T",
      "T Dialog aufziehen, Auswahlbox",
      "L auswahlfenster",
      "T",
      "T Diskettenzugriff unter LINUX",
      "I Diskettenlaufwerk",
      "I Diskettenlaufwerk",
      "L disk-linux",
      "T",
      "R installation",
      "T",
      "H1 TALVO Fonts",
      "I Fonts",
      "I Zeichensätze",
      "I Beschriftung",
      "I Bemaßung",
      "T",
      "R talvoini",
      "}",
};

// Pieces the chapter passes as they stand: input examples, commands, a
// status line and the project folder.
const std::set<std::string> kOperationLiterals = {
    "'1 0 0'", "'DX 1'", "'DV 1 2 3'", "'AX 1'", "'POL 1 30 60'", "'++ 5'",
    "[Löschen]Richtig?  JA|NEIN|Esc", "cd ~/.Talvo/pro", "hans@pc1:~/.Talvo/pro>",
};

// Finds the first recorded call equal to `call`. Calls are compared element by element, so the
// operation and every argument have to match, the empty ones included. When nothing matches the
// result is calls.size(), which is no valid index: callers compare it with the size before they
// use it.
std::size_t indexOf(const std::vector<Call>& calls, const Call& call) {
  return static_cast<std::size_t>(std::find(calls.begin(), calls.end(), call) - calls.begin());
}

// Works from the coarse to the fine: first the order of all calls with prose reduced to "T", then
// a few calls with their full arguments, which the outline shows only in shortened form, and last
// a repeat of the whole recording.
TEST(ManualOperation, CallsOtherThanProseFollowTheChapterOutline) {
  const std::vector<Call> calls = manual_test::recordWriter(doc_Bedienung);
  // The golden rows also decide which texts are shown in full. A row such as "T Hinweis:" makes
  // "Hinweis:" a fixed text, so the recorded call has to give exactly that row; if its wording
  // changes, the call shrinks to a plain "T" and the row differs. Prose behind a plain "T" can be
  // reworded freely. An added or dropped call shifts every later row, so the first reported
  // difference is the one to look at.
  manual_outline::expectOutline(calls, kOperationOutline);

  // A key picture: its path, no enlargement, 160 x 100; its heading follows.
  const std::size_t enter =
      indexOf(calls, {"qmDoc_DisplayImage", "Enter Taste", _AddPICURL("Tastaturbedienung_enter.jpg"),
                      "", "160", "100", ""});
  // One check covers two cases, because indexOf returns the size when the picture is absent. With
  // 300 calls a missing picture gives 301 < 300 and a picture in last place gives 300 < 300; both
  // fail. It has to be an ASSERT, since the next statement reads calls[enter + 1].
  ASSERT_LT(enter + 1, calls.size()) << "no key picture of the Enter key";
  // The whole call is compared, so the heading has to follow the picture directly, with level 2
  // and exactly this text. A line break or text in between would fail here.
  EXPECT_EQ(calls[enter + 1], (Call{"qmDoc_Header", "2", "ENTER"}));
  // A dialog picture: the same file as picture and enlargement, 0 x 200.
  const std::string snapping = _AddPICURL("dialogfangeigenschaften.jpg");
  // The arguments are caption, picture, enlargement, width, height and subtitle. Passing the same
  // path twice is what the outline shortens to "=". Only the presence of the call matters and
  // nothing is read at the index, so an EXPECT is enough.
  EXPECT_LT(indexOf(calls, {"qmDoc_DisplayImage", "Fangeigenschaften", snapping, snapping, "0",
                            "200", ""}),
            calls.size());
  // The floppy drive is indexed twice in a row.
  const std::size_t floppy = indexOf(calls, {"qmDoc_SetIndex", "Diskettenlaufwerk"});
  // indexOf stops at the first of the two equal calls, so the second one is expected right behind
  // it. The guard again covers both a missing entry and one in last place.
  ASSERT_LT(floppy + 1, calls.size());
  // The repeat is intended and must not be tidied away in the chapter: the outline has the row
  // twice, and the print test expects the index line of this term to show the same page number two
  // times.
  EXPECT_EQ(calls[floppy + 1], (Call{"qmDoc_SetIndex", "Diskettenlaufwerk"}));

  // Compares complete calls, prose included, which the outline leaves out. A writer that kept
  // something from its first run, such as a counter or a changed static buffer, would show up
  // here.
  EXPECT_EQ(manual_test::recordWriter(doc_Bedienung), calls) << "a second run differs";
}

// Records the chapter twice, once plain and once under a catalogue that puts « and » around what
// it translates. A text that comes back without the marks did not pass the catalogue, so it must
// be one of the literal pieces.
TEST(ManualOperation, UnderTheCatalogueEveryTextIsTranslatedWhileLiteralPiecesStay) {
  const std::vector<Call> german = manual_test::recordWriter(doc_Bedienung);
  const std::vector<Call> marked = manual_catalogue::recordUnderCatalogue(doc_Bedienung);
  // The loop reads both recordings at the same index, so a different length has to end the test
  // here. It also means that a translation may change texts but never add or drop a call.
  ASSERT_EQ(marked.size(), german.size());
  for (std::size_t i = 0; i < german.size(); ++i) {
    // Element 0 is the operation, which has to be the same at each position. The arguments cannot
    // be compared in general, as the marks make translated ones differ.
    EXPECT_EQ(marked[i][0], german[i][0]) << "call " << i;
    // These two operations are compared with their arguments, so a label such as "k-eingabe" keeps
    // its name in any language. unmarkedLines skips both, which makes this the place where a
    // translated label would be noticed.
    if (german[i][0] == "qmDoc_SetLabel" || german[i][0] == "qmDoc_SetReferenz") {
      EXPECT_EQ(marked[i], german[i]) << "labels and references pass no catalogue";
    }
  }
  // Pins the form of the marks on one known text: the chapter call comes first and its title
  // carries one pair of marks around the whole.
  EXPECT_EQ(marked.front(), (Call{"qmDoc_Chapter", "«Bedienung von TALVO»"}));
  // Texts are split at line breaks and each line is judged alone. "'DX 1'" passes because it
  // equals a literal as a whole line; "'DX 1' eingeben" without marks would be returned. A single
  // translated text with a break inside would be returned too, since its first line lacks » and
  // its last lacks «. Comparing with an empty list, instead of testing empty(), makes a failure
  // print the lines concerned.
  EXPECT_EQ(manual_outline::unmarkedLines(marked, kOperationLiterals), std::vector<std::string>{});

  // Commands fill translated sentences and stay as they are.
  const std::string texts = manual_test::allTexts(marked);
  // The marks enclose the finished sentence while the commands inside have none of their own: the
  // sentence is translated first and filled afterwards. If 'mcopy a:test.dxf' went through the
  // catalogue as well, it would bring a second pair of marks and the search would fail.
  for (const char* line :
       {"«Statt 'COPY A:TEST.DXF' geben Sie unter LINUX 'mcopy a:test.dxf' ein.»",
        "«Statt 'COPY TEST.DXF A:' geben Sie unter LINUX 'mcopy test.dxf a:' ein.»",
        "«Das Gleiche gilt für die Kommandos 'mdir a:', 'mformat a:' und 'mcd a:/ordner1'.»",
        "«Wenn Sie sich mit dem Namen hans angemeldet haben und Ihr Rechner pc1 heißen würde, "
        "würden Sie sich jetzt in dem Verzeichnis hans@pc1:~> befinden.»"})
    EXPECT_NE(texts.find(line), std::string::npos) << line;
  const std::string plain = manual_test::allTexts(german);
  // The closing line break belongs to the search, so the sentence has to end its line with the
  // full stop and nothing may follow it.
  EXPECT_NE(plain.find("Statt 'COPY A:TEST.DXF' geben Sie unter LINUX 'mcopy a:test.dxf' ein.\n"),
            std::string::npos)
      << "without catalogue the German sentence";
}

// A translation is a format that gets filled with the arguments of the German one, so its
// conversions have to agree with them. Here the first %s has become %d, which would read a string
// pointer as a number; the German format has to be used instead.
TEST(ManualOperation, ATranslatedFormatWithOtherConversionsFallsBackToTheGermanOne) {
  const std::vector<Call> calls = manual_catalogue::recordUnderCatalogue(
      doc_Bedienung, {{"Statt %s geben Sie unter LINUX %s ein.", "Anstelle von %d tippen Sie %s."}});
  const std::string texts = manual_test::allTexts(calls);
  // The line break in front matters: it shows that the sentence begins its line and so has no «
  // before it. The fallback is the plain German text, not a marked one.
  EXPECT_NE(texts.find("\nStatt 'COPY TEST.DXF A:' geben Sie unter LINUX 'mcopy test.dxf a:' ein.\n"),
            std::string::npos);
  // Looks for the first word of the refused translation in all texts, so another sentence built
  // from the same format cannot have used it either.
  EXPECT_EQ(texts.find("Anstelle"), std::string::npos);
}

// The menu entries and keys the prose names.
using manual_commands::NamedInProse;

// The inner braces hold a menu path and, where there is one, its key; the value after them is the
// key once more, as the prose spells it, or nullptr where none is named. The two spellings differ
// in one row only, "Strg a" and "<Strg+A>". A full stop at the end of a path, as in "Folie › Werte
// merken.", is part of the string, so keep it when editing a row.
const NamedInProse kOperationCommands[] = {
    {{"Hilfe › Handbuch Referenz"}, nullptr},
    {{"Hilfe › Handbuch Tutor"}, nullptr},
    {{"Datei › Import › DXF"}, nullptr},
    {{"Datei › Neu", "Alt n"}, "Alt n"},
    {{"Datei › Laden"}, nullptr},
    {{"Edit › Zurück", "Strg z"}, "Strg z"},
    {{"Edit › Linie › Linie", "Shift-F2"}, "Shift-F2"},
    {{"Edit › Fläche › Fläche", "F2"}, "F2"},
    {{"Edit › Wand › Wand", "F3"}, "F3"},
    {{"Edit › Text › Schreiben", "F7"}, "F7"},
    {{"Edit › Text › Attribute anpassen."}, nullptr},
    {{"Manipulation › Verschieben", "F6"}, "F6"},
    {{"Gruppe › Eintrag", "F10"}, "F10"},
    {{"Gruppe › Ausschnitt Eckpunkte"}, nullptr},
    {{"Gruppe › Ausschnitt Linien"}, nullptr},
    {{"Fens › Fenster › Fenster maximal", "Strg a"}, "<Strg+A>"},
    {{"Fens › Ordnung › 1 Stufe nach hinten", "Bild oben"}, "Bild oben"},
    {{"Fens › Ordnung › 1 Stufe nach vorne", "Bild unten"}, "Bild unten"},
    {{"Fens › Aufsicht"}, nullptr},
    {{"Folie › Werte merken."}, nullptr},
    {{"Zeiger › Orthogonal"}, nullptr},
    {{"Zeiger › Parameter"}, nullptr},
};

TEST(ManualOperation, NamesEntriesAndKeysOfTheBuiltMenuBar) {
  // Recorded without a catalogue, because the table holds the German menu names.
  const std::string texts = manual_test::allTexts(manual_test::recordWriter(doc_Bedienung));
  manual_commands::expectNamedInProseAndBar(texts, kOperationCommands);
}

}  // namespace manual_operation_test
