// "Flächenberechnung" on the CAD frame against the office database with
// client 1 and its default rows: the floor and room menus come from the
// client's rows, and "Zuweisen" starts the area take-off only with all four
// names.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "talvo_test_database.h"
#include "talvo_test_toolkit.h"

#include "qm_answers.h"
#include "qm_client.h"
#include "qm_frame.h"
#include "qm_parameters.h"
#include "qm_schema.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_view.h"
#include "value_dialogs.h"

#include <mysql.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace talvo_test {
namespace {

namespace fs = std::filesystem;

class AreaTakeOffDialog : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (IsSkipped()) return;
    TALVO_REQUIRE_DISPLAY(dpy);
    (void)dpy;
    ASSERT_TRUE(startCadFrame("areadlg"));
    installOptionFiles();
    qm_ClearAnswers();
    qm_CreateTableDefinitions(nullptr, 0, 0);
    ASSERT_TRUE(InitializeMySql(mysql, db));
    qm_QueueAnswer(-1);  // the chart of accounts of the new client
    qm_ChooseMandant(nullptr, nullptr, 0);
    qm_ClearAnswers();
  }
  void TearDown() override {
    global_KommandoModus = 0;
    DatabaseTest::TearDown();
  }

  static ViewField* field(ViewRecord* view, const char* label) {
    for (short i = 0; i < view->lastFieldIndex; ++i) {
      ViewField* f = view->fields[i];
      if (f != nullptr && f->widget != nullptr && std::strcmp(f->labelText, label) == 0) return f;
    }
    return nullptr;
  }
  static std::vector<std::string> labels(ViewField* menu) {
    std::vector<std::string> shown;
    for (Widget entry : optionEntries(menu->widget)) shown.push_back(labelText(entry));
    return shown;
  }
};

TEST_F(AreaTakeOffDialog, FloorsComeFromTheClientAndAllFourNamesStartTheTakeOff) {
  std::memset(zeichnung.areaFloor, 0, sizeof zeichnung.areaFloor);
  std::memset(zeichnung.areaRoom, 0, sizeof zeichnung.areaRoom);
  std::memset(zeichnung.areaFactor, 0, sizeof zeichnung.areaFactor);
  Widget shell = dialog_setaufmass_Create(qmWidget_DrawingArea);
  ASSERT_NE(shell, nullptr);
  ViewRecord* view = nullptr;
  for (ViewRecord* v : CBP)
    if (v != nullptr && v->shell == shell) view = v;
  ASSERT_NE(view, nullptr);
  ViewField* floor = field(view, "Etage");
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(labels(floor),
            (std::vector<std::string>{"DG", "EG", "KG", "OG", "OG2", "OG3", "SB"}));
  ViewField* room = field(view, "Raum");
  ASSERT_NE(room, nullptr);
  ASSERT_FALSE(labels(room).empty());

  ViewField* flat = field(view, "Wohnung");
  ASSERT_NE(flat, nullptr);
  EXPECT_NE(flat->valueListButton, nullptr) << "the flat names are offered";
  std::vector<std::string> offered;
  for (int i = 0; flat->valueList != nullptr && flat->valueList[i] != nullptr; ++i)
    offered.emplace_back(flat->valueList[i]);
  EXPECT_EQ(offered, (std::vector<std::string>{"we1", "we2", "we3"}));

  ASSERT_TRUE(chooseOption(floor->widget, "EG"));
  EXPECT_STREQ(zeichnung.areaFloor, "EG");
  ASSERT_TRUE(chooseOption(room->widget, labels(room).front()));
  std::snprintf(zeichnung.areaFlat, sizeof zeichnung.areaFlat, "%s", "we1");

  // Without a factor: the notice, and the requested command stays.
  global_KommandoModus = 7;
  qm_QueueAnswer(0);  // the notice's key press
  view->buttons[1].routine(shell, view, nullptr);
  EXPECT_EQ(global_KommandoModus, 7);
  int left = 0;
  EXPECT_FALSE(qm_TakeQueuedAnswer(&left)) << "the notice was shown";

  ASSERT_TRUE(chooseOption(field(view, "Faktor")->widget, "1"));
  view->buttons[1].routine(shell, view, nullptr);
  EXPECT_EQ(global_KommandoModus, 40);
  EXPECT_EQ(view->buttons[0].routine, view->buttons[1].routine) << "\"OK\" checks alike";
}

}  // namespace
}  // namespace talvo_test
