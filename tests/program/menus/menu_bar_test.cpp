// The program's menu bar as built by qmPm_CreatePulldown on the test
// display: the whole description against its golden file (an administrator's
// bar; without the flag it lacks "System"), the command-label look-up, the
// help records, the widgets and their look-ups, the bar without icons or
// without its documentation folder, and the "Stammdaten" menu alone.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "talvo_test_toolkit.h"

#include "menu_support.h"

#include "qm_menu.h"
#include "qm_startup.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "talvo_menus.h"
#include "talvo_program.h"

#include <X11/Intrinsic.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using talvo_test::contains;
using Records = std::vector<std::string>;

namespace {

// Checks the menu bar from several sides: the description's arrays, its text dump, the Motif
// resources of the widgets and the look-ups by name. SetUp opens the trace, marks its place and
// puts the administrator settings and test directories in force; a test then calls build() and
// examines the result. The look-ups take no description, so a bar has to be built before they are
// used. A test that wants other settings or another folder changes them after SetUp, which would
// overwrite them, and before build(), which reads them.
class MenuBar : public ::testing::Test {
 protected:
  void SetUp() override {
    // The macro declares dpy itself; the cast below merely keeps the compiler from reporting it as
    // unused.
    TALVO_REQUIRE_DISPLAY(dpy);
    (void)dpy;
    ctrace_init("Talvo Test", talvo_test::workDir().c_str(), "talvo", 0);
    ctrace(0, "menu bar test");
    // Taken after the opening trace line, so traced() returns what is written from here on and not
    // the set-up message.
    mark_ = talvo_test::traceMark();
    useAdministrator(true);
  }

  // "system.ini" with the administrator value on or off, read as at start.
  void useAdministrator(bool administrator) {
    // The settings come first because the assertion below checks that the program has taken them
    // over. A failed ASSERT leaves this function only: called from SetUp it makes gtest skip the
    // test body, called from a test body the body goes on.
    menu_test::useSettingsWithAdministrator(administrator);
    ASSERT_EQ(qm_isUserAdministrator(), administrator);
    menu_test::useTestDirectories();
  }

  // Uses EXPECT because the ASSERT macros return without a value and do not compile in a function
  // that returns a pointer. The test therefore goes on after a failure, and callers repeat the
  // null check with ASSERT_NE before they use the result.
  MenuDescription* build() {
    MenuDescription* d = menu_test::buildProgramMenuBar(&form_);
    EXPECT_NE(d, nullptr);
    return d;
  }

  // Reads the trace anew on each call, so a test can call it before and after an action and
  // compare the two.
  std::string traced() const { return talvo_test::traceSince(mark_); }

  std::size_t mark_ = 0;
  Widget form_ = nullptr;
};

// One line per entry, so the index of a line is the number of the entry. The path starts at the
// source directory fixed at compile time and does not depend on the working directory. A file that
// cannot be opened gives an empty vector, which the size checks of the callers report.
std::vector<std::string> goldenLines() {
  std::ifstream in(std::string(TALVO_SOURCE_DIR) + "/tests/program/menus/menu_bar.golden");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The tool tip's text with its wrapping undone.
std::string tipOf(Widget widget) {
  // Stays null if the widget has no tip; the result is then "" and compoundText is not called.
  XmString tip = nullptr;
  XtVaGetValues(widget, XmNtoolTipString, &tip, nullptr);
  std::string text = tip != nullptr ? talvo_test::compoundText(tip) : "";
  // Each line break becomes one blank, so a wrapped tip compares equal to the sentence as it
  // stands in the menu table, wherever the wrapping fell.
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

}  // namespace

TEST_F(MenuBar, DescriptionEqualsItsGoldenFile) {
  MenuDescription* d = build();
  ASSERT_NE(d, nullptr);
  const std::vector<std::string> lines = menu_test::dump(*d);
  // With MENU_DUMP set to a file name the dump is written there. This happens before the
  // comparisons, so the file is there even when they fail, for instance after an intended change
  // of the menus.
  if (const char* out = std::getenv("MENU_DUMP")) {
    std::ofstream file(out);
    for (const std::string& line : lines) file << line << '\n';
  }
  const std::vector<std::string> golden = goldenLines();
  // Both sizes are asserted before the loop, which indexes the two vectors with the same i and
  // would otherwise run past the shorter one.
  ASSERT_EQ(lines.size(), 530u);
  ASSERT_EQ(golden.size(), lines.size());
  // EXPECT instead of ASSERT, so a single run names all differing entries.
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], golden[i]) << "entry " << i;
  // The root opens the description as entry 0 and the finish mark closes it as entry 529, which
  // leaves 528 entries between them.
  EXPECT_EQ(d->kind[0], kMenuRoot);
  EXPECT_EQ(d->kind[529], kMenuFinish);

  // Spot rows.
  const struct {
    // Label and container together form the key, since a label alone can occur more than once:
    // "Fläche" is both a menu and an item inside it. A title of the bar itself has the container
    // "".
    const char* label;
    const char* container;
    // The expected dump line: number of the kind, label, a single character, accelerator in Xt
    // syntax, accelerator as displayed, callback with its client data, widget name, help text and
    // the kinds of the help records. A field without a value stays blank between its bars.
    const char* line;
  } rows[] = {
      {"Fläche", "Fläche",
       "4 | Fläche | F | <Key>F2 | F2 | pd_callcommand 255 |  | Diese Funktion zeichnet eine "
       "Fläche über Einzelpunkte. | label,reference,text"},
      {"Abfrage online", "Attribut",
       "5 | Abfrage online | A | Shift<Key>F1 | Shift F1 | pd_callstackcommand 389 | "
       "online_query_toggle | In einem mitlaufenden Dialogfenster werden Informationen zu den "
       "Einträgen dargestellt.  | index,picture,label,label,reference,text"},
      {"Mandanten bearbeiten.", "Einstellung",
       "4 | Mandanten bearbeiten. |  | Ctrl<Key>0 | Strg-0 | View_Mandant 0 |  |  | text"},
      {"Mandanten auswählen.", "Einstellung",
       "4 | Mandanten auswählen. | M |  |  | qm_ChooseMandant 0 |  | Wählen Sie den Mandanten "
       "aus, für den Sie Ihre Arbeiten durchführen. | text"},
      {"Körper aus 1 Fläche in Z", "Körper",
       "4 | Körper aus 1 Fläche in Z | Z | Ctrl<Key>odiaeresis | Strg ö | pd_callcommand 327 |  "
       "| Extrudiert eine Fläche in entlang der Z-Achse zu Körper. | reference,text"},
      {"Maßtext überarbeiten.", "Maß",
       "4 | Maßtext überarbeiten. | M | Ctrl<Key>F8 | Strg F8 | pd_callcommand 88 |  | Editieren "
       "eines bestehenden Maßtextes.\\nDazu gehört auch die Eingabe der unter der Maßlinie "
       "befindlichen Höhenbemaßung der Öffnung. | text"},
      {"Element auf Ursprung", "Elem",
       "4 | Element auf Ursprung | U | Ctrl<Key>2 | Strg 2 | pd_callcommand 248 | el_1 | "
       "Platziert ein Element am Ursprung der aktuellen Zeichnung. | text"},
      {"Einlesen in Volldarstellung", "Elem",
       "5 | Einlesen in Volldarstellung | V |  |  | pd_callstackcommand 191 | elem_disp_toggle | "
       "Diese Funktion stellt die Elemente beim Einfügen komplett dar. | picture,text"},
      {"Hinzufügen", "Gruppe",
       "5 | Hinzufügen | H | Ctrl<Key>g | Strg g | pd_callcommand 304 | "
       "gruppe_hinzufuegen_toggle | Schaltet das Hinzufügen von Einträgen zur Gruppe ein oder "
       "aus. | text"},
      {"Nach hinten", "Ordnung",
       "4 | Nach hinten | 1 | Ctrl<Key>osfPageUp | Strg Bild oben | pd_callstackcommand 234 | "
       "or_1 | Ordnet eine gefüllte Fläche ganz nach hinten. | text"},
      {"Aufsicht", "Fens",
       "4 | Aufsicht | A | Shift<Key>F4 | Shift F4 | pd_callstackcommand 392 | fe_1 | Zeigt die "
       "Aufsicht.\\nXY Ausrichtung | picture,text"},
      {"Zeichnung wiederherstellen.", "System",
       "4 | Zeichnung wiederherstellen. |  |  |  | pd_callcommand 453 |  | Diese Funktion stellt "
       "alle gelöschten Einträge der aktuellen Zeichnung wieder her. | text"},
      {"Handbuch Referenz", "Hilfe",
       "4 | Handbuch Referenz | R |  |  | qm_PrintDocReference description | hi_4 | Diese "
       "Funktion zeigt die Programmkommandos an. | text"},
      {"Handbuch Tutor", "Hilfe",
       "4 | Handbuch Tutor | R |  |  | qm_PrintDocTutorial description | hi_4 | Druckt ein "
       "Handbuch aus. Dieses ist ein Tutor zu diesem Produkt. | text"},
  };
  for (const auto& row : rows) {
    // entryOf yields -1 for an unknown pair, and 0 is the root, so the index has to be above 0
    // before lines is read with it.
    const int entry = menu_test::entryOf(*d, row.label, row.container);
    ASSERT_GT(entry, 0) << row.label;
    EXPECT_EQ(lines[entry], row.line);
  }
  const int optimise = menu_test::entryOf(*d, "Optimieren", "Bild");
  ASSERT_GT(optimise, 0);
  // Counted in the raw help text, because the dump writes a line break as a backslash and an "n".
  EXPECT_EQ(talvo_test::occurrences(d->helpText[optimise], "\n"), 3u) << d->helpText[optimise];
  const int fixpoint = menu_test::entryOf(*d, "Skalierung Fixpunkt", "Manipulation");
  ASSERT_GT(fixpoint, 0);
  EXPECT_EQ(talvo_test::occurrences(d->helpText[fixpoint], "\n"), 3u);
  // rfind with position 0 is a prefix test: the fields up to the help text must match, the text
  // after them is left open here.
  EXPECT_EQ(lines[fixpoint].rfind("4 | Skalierung Fixpunkt | S |  |  | pd_callcommand 434 |  | ",
                                  0),
            0u);
  // "Hilfe" is the help menu, at the right end; "Stammdaten" stands right
  // before it, "System" before that.
  const int hilfe = menu_test::entryOf(*d, "Hilfe", "");
  ASSERT_GT(hilfe, 0);
  EXPECT_EQ(d->kind[hilfe], kMenuHelpMain);
  const int stammdaten = menu_test::entryOf(*d, "Stammdaten", "");
  ASSERT_GT(stammdaten, 0);
  EXPECT_EQ(d->kind[stammdaten], kMenuMain);
  // The entry just before "Hilfe" closes the menu before it, so nothing stands between the two
  // menus.
  EXPECT_EQ(d->kind[hilfe - 1], kMenuCloseMain);
  // "Stammdaten" takes 50 entries, its title and closing entry included. Built alone, with root
  // and finish mark added, it gives the 52 entries that the test of that menu expects.
  EXPECT_EQ(hilfe - stammdaten, 50);
  // "System" consists of three entries: its title, a single item and the closing entry. Its title
  // therefore stands at stammdaten - 3.
  EXPECT_EQ(lines[stammdaten - 3], "1 | System | i |  |  |  | system_menu |  | text");
  const int adressen = menu_test::entryOf(*d, "Adressen", "Adressen");
  ASSERT_GT(adressen, stammdaten);
  EXPECT_EQ(lines[adressen],
            "4 | Adressen |  | Ctrl<Key>5 | Strg-5 | View_Adressen 0 |  | Hier werden "
            "Personenkonten, Debitoren, Kreditoren und allgemeine Adressen angelegt und "
            "bearbeitet. | text");
  // Motif sets the cascade named by XmNmenuHelpWidget at the far end of the bar, so the resource
  // has to hold the widget of "Hilfe" itself.
  Widget helpWidget = nullptr;
  XtVaGetValues(d->menuBar, XmNmenuHelpWidget, &helpWidget, nullptr);
  EXPECT_EQ(helpWidget, d->widget[hilfe]);
}

// Without the administrator value the bar lacks "System": "Vergabe" is
// followed by "Hilfe", command 453 has no label; all else is as golden.
TEST_F(MenuBar, WithoutTheAdministratorValueThereIsNoSystemMenu) {
  // Replaces the administrator value that SetUp switched on. It has to come before build(), since
  // the menus are chosen while the bar is built.
  useAdministrator(false);
  MenuDescription* d = build();
  ASSERT_NE(d, nullptr);
  const std::vector<std::string> lines = menu_test::dump(*d);
  std::vector<std::string> golden = goldenLines();
  ASSERT_EQ(golden.size(), 530u);
  const auto system = std::find(golden.begin(), golden.end(),
                                "1 | System | i |  |  |  | system_menu |  | text");
  ASSERT_NE(system, golden.end());
  // The end of the range is exclusive: title, item and closing entry go, 530 - 3 = 527. What
  // remains must equal the dump line by line, which also shows that the later menus moved up
  // unchanged.
  golden.erase(system, system + 3);
  ASSERT_EQ(lines.size(), 527u);
  EXPECT_EQ(lines, golden);
  EXPECT_EQ(menu_test::entryOf(*d, "System", ""), -1);
  // The item with command 453 belongs to "System". A command without an entry gives an empty
  // string, not a null pointer.
  EXPECT_STREQ(GetCmdLabelFromPulldownItems(nullptr, 453, 0), "");
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(d->menuBar, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  // Children that are not managed are not shown and do not count. The administrator's bar has 15
  // titles, so 14 remain without "System".
  int titles = 0;
  for (Cardinal i = 0; i < count; ++i) titles += XtIsManaged(children[i]) ? 1 : 0;
  EXPECT_EQ(titles, 14);
}

// A command may stand in several menus; the look-up then returns the label of the entry with the
// lowest index. Commands without a labelled entry, among them 0, -1 and 9999, give "".
TEST_F(MenuBar, CommandLabelsComeFromTheFirstEntryInBarOrder) {
  ASSERT_NE(build(), nullptr);
  const struct {
    short command;
    const char* label;
  } cases[] = {
      {260, "Zusammenziehen/ ausdehnen."},  // "Fläche" before "Körper"
      {87, "Bemaßungsraster"},  // the Edit cascade "Maß" before "Lineal"
      {445, "Verschmelzen"},
      {335, "Zurück"},
      {191, "Einlesen in Volldarstellung"},
      {307, "Zurückstufen"},
      {433, "Winkelhalbierende 2L"},
      {453, "Zeichnung wiederherstellen."},
      {226, ""},  // the recent-drawing items have no label yet
      {0, ""},
      {-1, ""},
      {9999, ""},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(GetCmdLabelFromPulldownItems(nullptr, c.command, 0), c.label) << c.command;
  // Reads the description through LastPM, as the pointer returned by build() was not kept.
  const MenuDescription& d = *LastPM;
  const int mass = menu_test::entryOf(d, "Bemaßungsraster", "Maß");
  ASSERT_GT(mass, 0);
  // The same label stands in two containers. The lower index belongs to "Maß", which is why
  // command 87 is expected to find that entry first.
  EXPECT_LT(mass, menu_test::entryOf(d, "Bemaßungsraster", "Lineal"));

  // Shared widget names: the accessors find the first; each entry keeps its
  // own label, command and help records.
  EXPECT_STREQ(qmPm_GetItemLabel("g_5", "FontButton"), "Farbe");
  EXPECT_STREQ(qmPm_GetItemLabel("qu_3", "FontButton"), "Winkel");
  EXPECT_STREQ(qmPm_GetItemLabel("hl_122", "FontButton"), "Winkel an Linie durch 1P");
  EXPECT_STREQ(qmPm_GetItemLabel("ma_49", "FontButton"), "Mittig oben");
  EXPECT_STREQ(qmPm_GetItemLabel("ma_50", "FontButton"), "Links Mittig");
  EXPECT_STREQ(qmPm_GetItemLabel("hi_4", "FontButton"), "Handbuch Referenz");
  // This entry shares the name "ma_49" with "Mittig oben", which the look-up by name returned
  // above. Its own command can thus be checked only through its index.
  const int middle = menu_test::entryOf(d, "Mittig", "Auf Nullpunkt justieren.");
  ASSERT_GT(middle, 0);
  // The command number is stored in the client data pointer as an integer, not as an address; the
  // cast to intptr_t gets the number back.
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(d.clientData[middle]), 220);
  EXPECT_STREQ(d.widgetName[middle], "ma_49");
  const int slope = menu_test::entryOf(d, "Steigung", "Abfragen");
  ASSERT_GT(slope, 0);
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(d.clientData[slope]), 438);
  // A paragraph without words still leaves a record that holds a line break. That differs from an
  // entry without help, whose list is empty.
  EXPECT_EQ(menu_test::helpOf(d, slope), std::vector<std::string>{"text:\n"});
}

TEST_F(MenuBar, HelpRecordsStandInTableOrder) {
  MenuDescription* d = build();
  ASSERT_NE(d, nullptr);
  // The picture records hold full paths, so the expected values are put together with the image
  // folder that applies at run time.
  const std::string img = talvo_test::qmDir("QM_IMG");

  EXPECT_EQ(menu_test::helpOf(*d, 1),
            Records{"picture:" + img + "/ref_NEW01.jpg caption= 320x200"});

  const Records batch = menu_test::helpOf(*d, menu_test::entryOf(*d, "7 Ansichten", "Bild"));
  ASSERT_EQ(batch.size(), 3u);
  EXPECT_EQ(batch[0], "picture:" + img + "/ref_BATCHORG.jpg caption=Modell 320x200");
  EXPECT_EQ(batch[1],
            "picture:" + img + "/ref_BATCH00.jpg caption=Ergebnis nach Verdeckte Kanten 320x200");
  EXPECT_EQ(batch[2].rfind("text:", 0), 0u);

  // Text records are shortened to "text" while the others stay whole. The comparison thus fixes
  // the order of all records and the full content of pictures, labels and headers, without
  // repeating the long paragraphs.
  Records kinds;
  for (const std::string& record :
       menu_test::helpOf(*d, menu_test::entryOf(*d, "Parameter", "Zeiger"))) {
    if (record.rfind("text:", 0) == 0) {
      kinds.push_back("text");
    } else {
      kinds.push_back(record);
    }
  }
  EXPECT_EQ(kinds, (Records{"picture:" + img +
                                "/dialogfangeigenschaften.jpg caption=Die Einstellung des "
                                "Zeigers 320x200",
                            "label:cursor-parameter", "text", "header:Größe level=3", "text",
                            "header:Fangteilung level=3", "header:Fangstrecke level=3",
                            "header:Ortho-Winkel level=3"}));

  const Records walls = menu_test::helpOf(
      *d, menu_test::entryOf(*d, "Wand und Verblender aus Linie", "Wand"));
  EXPECT_EQ(walls,
            (Records{"picture:" + img +
                         "/wallfromlines2.jpg caption=Dann ensteht daraus der Wandverlauf 320x200",
                     "picture:" + img +
                         "/wallfromlines3.jpg caption=Auch mehrschichtige Wandaufbauten können "
                         "erstellt werden 320x200",
                     "label:linien2wand2", "label:linien2wand02", "label:linien2wand03"}));

  // Entries of the menus Manipulation, Vergabe, Flächenberechnung, Rendern and Hilfe.
  const auto texts = [](const Records& records) {
    // Counts the records that begin with "text:"; a paragraph that merely contains the word
    // further on does not count.
    return std::count_if(records.begin(), records.end(),
                         [](const std::string& r) { return r.rfind("text:", 0) == 0; });
  };
  const Records turn = menu_test::helpOf(*d, menu_test::entryOf(*d, "Drehen", "Manipulation"));
  // One index record, two pictures and two texts: 1 + 2 + 2 = 5.
  ASSERT_EQ(turn.size(), 5u);
  EXPECT_EQ(turn[0], "index:Rechte Hand Regel");
  EXPECT_EQ(turn[1], "picture:" + img + "/ref_DREHEN00.jpg caption= 320x200");
  EXPECT_EQ(turn[2], "picture:" + img + "/RechteHandRegel.jpg caption=Rechte Handregel 320x200");
  EXPECT_EQ(texts(turn), 2);
  // "Flächenberechnung" is looked up twice: here as the entry within "Vergabe", which has one
  // picture, and below as the item inside the menu of the same name, which carries the long help.
  EXPECT_EQ(menu_test::helpOf(*d, menu_test::entryOf(*d, "Flächenberechnung", "Vergabe")),
            Records{"picture:" + img + "/ref_FLAA00.jpg caption=Flächenberechnung 320x200"});
  const Records area =
      menu_test::helpOf(*d, menu_test::entryOf(*d, "Flächenberechnung", "Flächenberechnung"));
  // The colon is part of the prefix, so a kind is matched by its whole name and not by the
  // beginning of a longer one.
  const auto count = [&area](const char* kind) {
    return std::count_if(area.begin(), area.end(), [kind](const std::string& r) {
      return r.rfind(std::string(kind) + ":", 0) == 0;
    });
  };
  EXPECT_EQ(count("label"), 10);
  EXPECT_EQ(count("reference"), 4);
  EXPECT_EQ(count("picture"), 9);
  EXPECT_EQ(count("text"), 11);
  EXPECT_EQ(menu_test::helpOf(*d, menu_test::entryOf(*d, "Visualisierung", "Rendern")),
            (Records{"picture:" + img + "/big_visu1.jpg caption= 320x200",
                     "label:animation-bild"}));
  EXPECT_EQ(menu_test::helpOf(*d, menu_test::entryOf(*d, "Hilfe", "")), Records{"text:\n"});

  // The paragraph of "Zuletzt benutzt" is given after its six items.
  int history6 = -1;
  // The loop has no break, so the last entry of this name counts. Entries without a widget name
  // hold null there, which strcmp must not be given.
  for (int e = 0; e < d->entryCount; ++e)
    if (d->widgetName[e] != nullptr && std::strcmp(d->widgetName[e], "history_6") == 0)
      history6 = e;
  ASSERT_GT(history6, 0);
  const Records recent = menu_test::helpOf(*d, history6);
  ASSERT_EQ(recent.size(), 1u);
  EXPECT_TRUE(contains(recent[0], "Zuletzt benutzt")) << recent[0];
  // Help goes to the entry made last before it. The paragraph follows the sixth item, so it hangs
  // on that one, and the fifth has no record.
  EXPECT_EQ(menu_test::helpOf(*d, history6 - 1), Records{});
}

TEST_F(MenuBar, WidgetsStandInBarOrderAndAreFoundByName) {
  MenuDescription* d = build();
  ASSERT_NE(d, nullptr);
  // Xt hands out the widget's own child list, not a copy: it must not be freed, and it holds only
  // as long as no child is added or removed.
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(d->menuBar, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  std::vector<std::string> titles;
  for (Cardinal i = 0; i < count; ++i)
    if (XtIsManaged(children[i])) titles.push_back(talvo_test::labelText(children[i]));
  EXPECT_EQ(titles, (std::vector<std::string>{"Datei", "Edit", "Bild", "Folie", "Manipulation",
                                              "Lineal", "Gruppe", "Attribut", "Fens", "Zeiger",
                                              "Elem", "Vergabe", "System", "Stammdaten",
                                              "Hilfe"}));

  // The state is read before and after the call, so the test fails if the toggle was already on or
  // if ItemSelect has no effect.
  EXPECT_FALSE(qmPm_GetItemSelection("kcursor_disp_toggle"));
  qmPm_ItemSelect("kcursor_disp_toggle", 1);
  EXPECT_TRUE(qmPm_GetItemSelection("kcursor_disp_toggle"));
  EXPECT_EQ(tipOf(_GetMenuItemWidget("d_neu")), "Diese Funktion erstellt eine neue Zeichnung.");

  // Names this bar does not hold read as false or "" and change nothing.
  for (const char* name : {"modellfang_toggle", "raster_disp_toggle", "digitizer_init", ""}) {
    SCOPED_TRACE(name);
    // The look-up gives null for such a name. The calls below have to cope with that themselves,
    // as they receive the name and not the widget.
    EXPECT_EQ(_GetMenuItemWidget(name), nullptr);
    qmPm_ItemSelect(name, 1);
    EXPECT_FALSE(qmPm_GetItemSelection(name));
    EXPECT_STREQ(qmPm_GetItemLabel(name, "FontButton"), "");
    qmPm_ItemLabel(name, "neu", "FontButton");
    qmPm_ItemHighlight(name, 1);
  }
  // None of the calls with unknown names may have added or removed an entry.
  EXPECT_EQ(menu_test::dump(*d).size(), 530u);

  // The keys of the kernel on the new menus.
  EXPECT_FALSE(qmPm_GetItemSelection("elem_disp_toggle"));
  qmPm_ItemSelect("gruppe_hinzufuegen_toggle", 1);
  EXPECT_TRUE(qmPm_GetItemSelection("gruppe_hinzufuegen_toggle"));
  EXPECT_STREQ(qmPm_GetItemLabel("elem_zurueckstufen", "FontButton"), "Zurückstufen");
  EXPECT_STREQ(qmPm_GetItemLabel("gruppe_menu", "FontButton"), "Gruppe");
}

// Without icons every entry is built with blank images, the labels still
// line up, and each missing icon is traced.
TEST_F(MenuBar, AnEmptyIconFolderGivesBlankImagesAndTraces) {
  // The icon folder is created but left empty, so the folder is found and the single files are
  // what is missing.
  const std::string empty = talvo_test::workPath("leer");
  fs::create_directories(empty + "/ico/xpm_16");
  // Has to stand between SetUp and build(): the bar looks for its icons below this directory while
  // it is being built. snprintf cuts a path that is too long and still ends it with a zero.
  std::snprintf(talvosys.directory[SYSDIR_USE], sizeof talvosys.directory[SYSDIR_USE], "%s",
                empty.c_str());
  MenuDescription* d = build();
  ASSERT_NE(d, nullptr);
  int buttons = 0;
  for (int e = 1; e < d->entryCount; ++e) {
    const int kind = d->kind[e];
    // Separators and closing entries are left out, and the root by starting at 1; all other
    // entries must have a widget. The comparison relies on the closing kinds having the numbers
    // from kMenuCloseCascade upwards.
    if (kind == kMenuSeparator || kind >= kMenuCloseCascade) continue;
    ++buttons;
    ASSERT_NE(d->widget[e], nullptr) << e;
  }
  const std::string log = traced();
  // The second count takes in only messages that name the empty folder. Equal counts mean that no
  // icon was looked for, and missed, anywhere else.
  EXPECT_EQ(talvo_test::occurrences(log, "PM_Icon not found"),
            talvo_test::occurrences(log, "PM_Icon not found:[" + empty + "/ico/xpm_16/"));
  EXPECT_TRUE(contains(log, "/ico/xpm_16/quilmer_file.xpm]")) << log;
  EXPECT_TRUE(contains(log, "/ico/xpm_16/DrawingNew.xpm]")) << log;
  // A lower bound rather than an exact number, so single icons can be added to or dropped from the
  // menus without a change here.
  EXPECT_GE(talvo_test::occurrences(log, "PM_Icon not found"), 100u);
  (void)buttons;

  // The items of a pane share one left edge of their labels.
  const int first = menu_test::entryOf(*d, "Linie", "Linie");
  const int second = menu_test::entryOf(*d, "Spirale", "Linie");
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  Dimension leftA = 0, leftB = 0;
  XtVaGetValues(d->widget[first], XmNmarginLeft, &leftA, nullptr);
  XtVaGetValues(d->widget[second], XmNmarginLeft, &leftB, nullptr);
  Pixmap imageA = 0, imageB = 0;
  XtVaGetValues(d->widget[first], XmNlabelPixmap, &imageA, nullptr);
  XtVaGetValues(d->widget[second], XmNlabelPixmap, &imageB, nullptr);
  // XGetGeometry insists on a place for each of its results; only width and height of the two
  // pixmaps are of interest here.
  Window root;
  int x, y;
  unsigned widthA = 0, heightA = 0, widthB = 0, heightB = 0, border, depth;
  ASSERT_TRUE(XGetGeometry(XtDisplay(d->widget[first]), imageA, &root, &x, &y, &widthA, &heightA,
                           &border, &depth));
  ASSERT_TRUE(XGetGeometry(XtDisplay(d->widget[second]), imageB, &root, &x, &y, &widthB,
                           &heightB, &border, &depth));
  EXPECT_EQ(widthA, widthB);
  // A blank image is still 20 pixels wide. It keeps the space of an icon, so the labels do not
  // move to the left.
  EXPECT_EQ(widthA, 20u);
  EXPECT_EQ(leftA, leftB);
}

// A documentation folder that does not exist is reported; the bar is built.
TEST_F(MenuBar, AMissingDocumentationFolderIsReportedAndTheBarBuilt) {
  // This path is only put together, never created.
  const std::string missing = talvo_test::workPath("kein_doc");
  std::snprintf(talvosys.directory[SYSDIR_DOC], sizeof talvosys.directory[SYSDIR_DOC], "%s",
                missing.c_str());
  MenuDescription* built = nullptr;
  // The bar is built in a child process so that its standard output and error can be examined. The
  // pointer set there does not reach this process; the number of entries therefore comes back as
  // printed text.
  const auto result = talvo_test::runInChild([&] {
    built = build();
    std::printf("entries %d\n", built != nullptr ? built->entryCount : 0);
    // Output to a pipe is buffered and would be lost if the child ended without the normal
    // clean-up of stdio.
    std::fflush(stdout);
  });
  // The exit status has a meaning only if the child ended by itself, hence this check first.
  ASSERT_TRUE(result.exited) << result.out << result.err;
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(contains(result.out, "entries 530")) << result.out;
  const std::string message = "Das Verzeichnis " + missing + " wird nicht gefunden.";
  EXPECT_TRUE(contains(result.err, message)) << result.err;
  EXPECT_TRUE(contains(traced(), message)) << traced();
}

// "Stammdaten" alone in a description: the cascade "Adressen" with its
// eight items and four cascades, the cascades of the tender structure and
// of the articles, the order list and the account statement; every tool is
// called with no owner view, and the two PDA items show the notice on a
// callback of their own.
TEST_F(MenuBar, TheStammdatenMenuAloneHoldsTheOfficeTools) {
  MenuDescription* d = menu_test::buildMenuBarOf({pulldown_Stammdaten});
  ASSERT_NE(d, nullptr);
  const std::vector<std::string> lines = menu_test::dump(*d);
  // Root, the 50 entries of the menu and the finish mark.
  ASSERT_EQ(lines.size(), 52u);
  EXPECT_EQ(lines[1], "1 | Stammdaten | s |  |  |  |  | In diesem Menü können Sie Stammdaten "
                      "anlegen und bearbeiten. | ");
  EXPECT_EQ(lines[2], "3 | Adressen |  |  |  |  |  |  | text");
  EXPECT_EQ(lines[3], "4 | Adressen |  | Ctrl<Key>5 | Strg-5 | View_Adressen 0 |  | Hier werden "
                      "Personenkonten, Debitoren, Kreditoren und allgemeine Adressen angelegt und "
                      "bearbeitet. | text");
  // Items and cascades per pane, in order.
  std::vector<std::string> shape;
  // A stack of item counts, one for each pane still open. Kinds 1 and 3 open a pane and push 0,
  // kind 4 adds to the innermost, kinds 7 and 8 close it and move its count to shape. An inner
  // pane is thus listed before the one around it, and the last number belongs to "Stammdaten"
  // itself. A cascade does not count as an item of its parent.
  std::vector<int> counts;
  for (const std::string& line : lines) {
    const char kind = line[0];
    if (kind == '1' || kind == '3') {
      counts.push_back(0);
    } else if (kind == '4' && !counts.empty()) {
      ++counts.back();
    } else if ((kind == '7' || kind == '8') && !counts.empty()) {
      shape.push_back(std::to_string(counts.back()));
      counts.pop_back();
    }
  }
  // Nine panes with 32 items in all. With nine opening and nine closing entries that makes 50, the
  // length of the menu.
  EXPECT_EQ(shape, (std::vector<std::string>{"3", "2", "2", "6", "1", "8", "6", "2", "2"}));
  const Records import = menu_test::helpOf(*d, menu_test::entryOf(*d, "Import", "Adressen"));
  EXPECT_EQ(import, (Records{"text:\n", "text:\n"}));
  const int obergruppen = menu_test::entryOf(*d, "Obergruppen", "Adressen");
  ASSERT_GT(obergruppen, 0);
  EXPECT_EQ(std::string(d->helpText[obergruppen]).back(), '\n');
  EXPECT_EQ(talvo_test::occurrences(d->helpText[obergruppen], "\n"), 5u);
  const int ascii = menu_test::entryOf(*d, "Import Ascii -> Adressen", "Import");
  ASSERT_GT(ascii, 0);
  EXPECT_EQ(lines[ascii], "4 | Import Ascii -> Adressen |  |  |  | adressen_misc_import 0 |  | "
                          "Adressen werden aus einer ASCII-Datei importiert. | text");

  // Every tool item calls its tool with no owner view.
  menu_test::toolCalls().clear();
  int tools = 0;
  for (int e = 0; e < d->entryCount; ++e) {
    // The two PDA items have a callback that does not enter itself in the list of tool calls; they
    // are tested on their own further down.
    if (d->kind[e] != kMenuPushItem || d->callback[e] == PalmPilot_CB) continue;
    // Calls the function straight from the description, without going through the widget, with the
    // stored client data and no call data.
    d->callback[e](d->widget[e], d->clientData[e], nullptr);
    ++tools;
  }
  // 32 items less the two PDA items. The list having the same length shows that no call was lost
  // or recorded twice.
  EXPECT_EQ(tools, 30);
  ASSERT_EQ(menu_test::toolCalls().size(), 30u);
  for (const menu_test::ToolCall& call : menu_test::toolCalls()) {
    SCOPED_TRACE(call.name);
    EXPECT_EQ(call.clientData, nullptr);
  }
  EXPECT_EQ(menu_test::toolCalls().front().name, "View_Adressen");

  // The PDA items: their own records, the notice, no device opened.
  for (const char* label : {"Import Palm Pilot -> Adressen", "Export Adressen -> Palm Pilot"}) {
    SCOPED_TRACE(label);
    // One of the labels stands under "Import", the other under "Export". The first look-up gives
    // -1 for the latter, and the second container is tried.
    int entry = menu_test::entryOf(*d, label, "Import");
    if (entry < 0) entry = menu_test::entryOf(*d, label, "Export");
    ASSERT_GT(entry, 0);
    EXPECT_EQ(d->callback[entry], PalmPilot_CB);
    EXPECT_EQ(menu_test::helpOf(*d, entry).size(), 1u);
    // The trace may already hold the name, so the count before the call is kept and an increase of
    // exactly one is expected.
    const std::size_t before = talvo_test::occurrences(traced(), "PalmPilot_CB");
    // Goes through the widget this time, which also proves that the callback is attached to it and
    // not merely noted in the description.
    XtCallCallbacks(d->widget[entry], XmNactivateCallback, nullptr);
    EXPECT_EQ(talvo_test::occurrences(traced(), "PalmPilot_CB"), before + 1) << traced();
  }
  // Still 30: the PDA items have called none of the office tools.
  EXPECT_EQ(menu_test::toolCalls().size(), 30u);
}

// The manuals of "Hilfe" get the description being built as client data.
TEST_F(MenuBar, TheManualsGetTheirDescription) {
  MenuDescription* d = build();
  ASSERT_NE(d, nullptr);
  menu_test::toolCalls().clear();
  for (const char* label : {"Handbuch Referenz", "Handbuch Tutor"}) {
    const int entry = menu_test::entryOf(*d, label, "Hilfe");
    ASSERT_GT(entry, 0);
    XtCallCallbacks(d->widget[entry], XmNactivateCallback, nullptr);
  }
  ASSERT_EQ(menu_test::toolCalls().size(), 2u);
  EXPECT_EQ(menu_test::toolCalls()[0].name, "qm_PrintDocReference");
  EXPECT_EQ(menu_test::toolCalls()[1].name, "qm_PrintDocTutorial");
  // Compares addresses: both manuals must receive the very description that build() returned. The
  // dump shows this pointer as the word "description".
  for (const menu_test::ToolCall& call : menu_test::toolCalls()) EXPECT_EQ(call.clientData, d);
}
