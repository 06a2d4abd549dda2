// The program's menu bar as built by qmPm_CreatePulldown on the test
// display: the whole description against its golden file, the command-label
// look-up, the help records, the widgets and their look-ups, and the bar
// without icons or without its documentation folder.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "talvo_test_toolkit.h"

#include "menu_support.h"

#include "qm_menu.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "talvo_program.h"

#include <X11/Intrinsic.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using talvo_test::contains;

namespace {

class MenuBar : public ::testing::Test {
 protected:
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    (void)dpy;
    ctrace_init("Talvo Test", talvo_test::workDir().c_str(), "talvo", 0);
    ctrace(0, "menu bar test");
    mark_ = talvo_test::traceMark();
    menu_test::useTestDirectories();
  }

  MenuDescription* build() {
    MenuDescription* d = menu_test::buildProgramMenuBar(&form_);
    EXPECT_NE(d, nullptr);
    return d;
  }

  std::string traced() const { return talvo_test::traceSince(mark_); }

  std::size_t mark_ = 0;
  Widget form_ = nullptr;
};

std::vector<std::string> goldenLines() {
  std::ifstream in(std::string(TALVO_SOURCE_DIR) + "/tests/program/menus/menu_bar.golden");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The tool tip's text with its wrapping undone.
std::string tipOf(Widget widget) {
  XmString tip = nullptr;
  XtVaGetValues(widget, XmNtoolTipString, &tip, nullptr);
  std::string text = tip != nullptr ? talvo_test::compoundText(tip) : "";
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

}  // namespace

TEST_F(MenuBar, DescriptionEqualsItsGoldenFile) {
  MenuDescription* d = build();
  ASSERT_NE(d, nullptr);
  const std::vector<std::string> lines = menu_test::dump(*d);
  if (const char* out = std::getenv("MENU_DUMP")) {
    std::ofstream file(out);
    for (const std::string& line : lines) file << line << '\n';
  }
  const std::vector<std::string> golden = goldenLines();
  ASSERT_EQ(lines.size(), 252u);
  ASSERT_EQ(golden.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], golden[i]) << "entry " << i;
  EXPECT_EQ(d->kind[0], kMenuRoot);
  EXPECT_EQ(d->kind[251], kMenuFinish);

  // Spot rows.
  const struct {
    const char* label;
    const char* container;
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
  };
  for (const auto& row : rows) {
    const int entry = menu_test::entryOf(*d, row.label, row.container);
    ASSERT_GT(entry, 0) << row.label;
    EXPECT_EQ(lines[entry], row.line);
  }
  const int optimise = menu_test::entryOf(*d, "Optimieren", "Bild");
  ASSERT_GT(optimise, 0);
  EXPECT_EQ(talvo_test::occurrences(d->helpText[optimise], "\n"), 3u) << d->helpText[optimise];
}

TEST_F(MenuBar, CommandLabelsComeFromTheFirstEntryInBarOrder) {
  ASSERT_NE(build(), nullptr);
  const struct {
    short command;
    const char* label;
  } cases[] = {
      {260, "Zusammenziehen/ ausdehnen."},  // "Fläche" before "Körper"
      {87, "Bemaßungsraster"},
      {445, "Verschmelzen"},
      {335, "Zurück"},
      {226, ""},  // the recent-drawing items have no label yet
      {0, ""},
      {-1, ""},
      {453, ""},  // the System menu is not built
      {9999, ""},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(GetCmdLabelFromPulldownItems(nullptr, c.command, 0), c.label) << c.command;
}

TEST_F(MenuBar, HelpRecordsStandInTableOrder) {
  MenuDescription* d = build();
  ASSERT_NE(d, nullptr);
  const std::string img = talvo_test::qmDir("QM_IMG");
  using Records = std::vector<std::string>;

  EXPECT_EQ(menu_test::helpOf(*d, 1),
            Records{"picture:" + img + "/ref_NEW01.jpg caption= 320x200"});

  const Records batch = menu_test::helpOf(*d, menu_test::entryOf(*d, "7 Ansichten", "Bild"));
  ASSERT_EQ(batch.size(), 3u);
  EXPECT_EQ(batch[0], "picture:" + img + "/ref_BATCHORG.jpg caption=Modell 320x200");
  EXPECT_EQ(batch[1],
            "picture:" + img + "/ref_BATCH00.jpg caption=Ergebnis nach Verdeckte Kanten 320x200");
  EXPECT_EQ(batch[2].rfind("text:", 0), 0u);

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

  // The paragraph of "Zuletzt benutzt" is given after its six items.
  int history6 = -1;
  for (int e = 0; e < d->entryCount; ++e)
    if (d->widgetName[e] != nullptr && std::strcmp(d->widgetName[e], "history_6") == 0)
      history6 = e;
  ASSERT_GT(history6, 0);
  const Records recent = menu_test::helpOf(*d, history6);
  ASSERT_EQ(recent.size(), 1u);
  EXPECT_TRUE(contains(recent[0], "Zuletzt benutzt")) << recent[0];
  EXPECT_EQ(menu_test::helpOf(*d, history6 - 1), Records{});
}

TEST_F(MenuBar, WidgetsStandInBarOrderAndAreFoundByName) {
  MenuDescription* d = build();
  ASSERT_NE(d, nullptr);
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(d->menuBar, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  std::vector<std::string> titles;
  for (Cardinal i = 0; i < count; ++i)
    if (XtIsManaged(children[i])) titles.push_back(talvo_test::labelText(children[i]));
  EXPECT_EQ(titles, (std::vector<std::string>{"Datei", "Edit", "Bild", "Folie", "Attribut",
                                              "Zeiger"}));

  EXPECT_FALSE(qmPm_GetItemSelection("kcursor_disp_toggle"));
  qmPm_ItemSelect("kcursor_disp_toggle", 1);
  EXPECT_TRUE(qmPm_GetItemSelection("kcursor_disp_toggle"));
  EXPECT_EQ(tipOf(_GetMenuItemWidget("d_neu")), "Diese Funktion erstellt eine neue Zeichnung.");

  // Names this bar does not hold read as false or "" and change nothing.
  for (const char* name : {"modellfang_toggle", "raster_disp_toggle", "elem_menu", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(_GetMenuItemWidget(name), nullptr);
    qmPm_ItemSelect(name, 1);
    EXPECT_FALSE(qmPm_GetItemSelection(name));
    EXPECT_STREQ(qmPm_GetItemLabel(name, "FontButton"), "");
    qmPm_ItemLabel(name, "neu", "FontButton");
    qmPm_ItemHighlight(name, 1);
  }
  EXPECT_EQ(menu_test::dump(*d).size(), 252u);
}

// Without icons every entry is built with blank images, the labels still
// line up, and each missing icon is traced.
TEST_F(MenuBar, AnEmptyIconFolderGivesBlankImagesAndTraces) {
  const std::string empty = talvo_test::workPath("leer");
  fs::create_directories(empty + "/ico/xpm_16");
  std::snprintf(talvosys.directory[SYSDIR_USE], sizeof talvosys.directory[SYSDIR_USE], "%s",
                empty.c_str());
  MenuDescription* d = build();
  ASSERT_NE(d, nullptr);
  int buttons = 0;
  for (int e = 1; e < d->entryCount; ++e) {
    const int kind = d->kind[e];
    if (kind == kMenuSeparator || kind >= kMenuCloseCascade) continue;
    ++buttons;
    ASSERT_NE(d->widget[e], nullptr) << e;
  }
  const std::string log = traced();
  EXPECT_EQ(talvo_test::occurrences(log, "PM_Icon not found"),
            talvo_test::occurrences(log, "PM_Icon not found:[" + empty + "/ico/xpm_16/"));
  EXPECT_TRUE(contains(log, "/ico/xpm_16/quilmer_file.xpm]")) << log;
  EXPECT_TRUE(contains(log, "/ico/xpm_16/DrawingNew.xpm]")) << log;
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
  Window root;
  int x, y;
  unsigned widthA = 0, heightA = 0, widthB = 0, heightB = 0, border, depth;
  ASSERT_TRUE(XGetGeometry(XtDisplay(d->widget[first]), imageA, &root, &x, &y, &widthA, &heightA,
                           &border, &depth));
  ASSERT_TRUE(XGetGeometry(XtDisplay(d->widget[second]), imageB, &root, &x, &y, &widthB,
                           &heightB, &border, &depth));
  EXPECT_EQ(widthA, widthB);
  EXPECT_EQ(widthA, 20u);
  EXPECT_EQ(leftA, leftB);
}

// A documentation folder that does not exist is reported; the bar is built.
TEST_F(MenuBar, AMissingDocumentationFolderIsReportedAndTheBarBuilt) {
  const std::string missing = talvo_test::workPath("kein_doc");
  std::snprintf(talvosys.directory[SYSDIR_DOC], sizeof talvosys.directory[SYSDIR_DOC], "%s",
                missing.c_str());
  MenuDescription* built = nullptr;
  const auto result = talvo_test::runInChild([&] {
    built = build();
    std::printf("entries %d\n", built != nullptr ? built->entryCount : 0);
    std::fflush(stdout);
  });
  ASSERT_TRUE(result.exited) << result.out << result.err;
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(contains(result.out, "entries 252")) << result.out;
  const std::string message = "Das Verzeichnis " + missing + " wird nicht gefunden.";
  EXPECT_TRUE(contains(result.err, message)) << result.err;
  EXPECT_TRUE(contains(traced(), message)) << traced();
}
