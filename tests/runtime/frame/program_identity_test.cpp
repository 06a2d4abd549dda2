// Tests of the program identity: kept call parameters and "-display", the
// traced command line and its cut, the identity with and without a client
// table, and the display, OpenGL and overlay diagnostics on the test display.
#include "talvo_test.h"

#include "qm_frame.h"
#include "qm_identity.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_trace.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The returned pointers point into the strings of `words`, so that vector must outlive the result
// and must not grow or be edited meanwhile. The closing null adds one element, which is why
// callers pass `words.size()` as the count and not `argv.size()`.
std::vector<char*> argvOf(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return argv;
}

std::string logOf(const char* program) {
  return talvo_test::readFile(std::string(program) + ".log");
}

TEST(ProgramIdentity, CallParametersKeepTheDisplayValueAfterDashDisplay) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
    const char* display;  // null: none
  };
  const Case cases[] = {
      {"right after the program", {"talvo", "-display", ":5"}, ":5"},
      {"later", {"talvo", "-x", "-display", ":7", "y"}, ":7"},
      {"as last argument", {"talvo", "a", "-display"}, nullptr},
      {"as program name only", {"-display", "talvo"}, nullptr},
      {"none", {"talvo", "display", ":5"}, nullptr},
  };
  // The program name set here does not decide where the display notice is sought: the check below
  // reads Quilmer.log, not identity1.log.
  setProgrammName("identity1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases are const, while argvOf needs strings it can hand out as `char*`, so each round
    // works on its own copy.
    std::vector<std::string> words = c.words;
    std::vector<char*> argv = argvOf(words);
    copyCallparameter2QuilmerGlobal(static_cast<int>(words.size()), argv.data());
    EXPECT_EQ(global_argc, static_cast<int>(words.size()));
    // This compares addresses, not text: the globals must hold the caller's own pointers, not
    // copies of the arguments.
    for (std::size_t i = 0; i < words.size(); ++i) EXPECT_EQ(global_argv[i], argv[i]);
    // The end mark has to be written by each call. After the five-word case, the three-word case
    // would otherwise still show an old pointer in slot 3.
    EXPECT_EQ(global_argv[words.size()], nullptr);
    if (c.display == nullptr) {
      // The two cases before this one left ":5" and ":7" in the global, so a null here also shows
      // that each call resets it.
      EXPECT_EQ(global_argv_display, nullptr);
    } else {
      ASSERT_NE(global_argv_display, nullptr);
      EXPECT_STREQ(global_argv_display, c.display);
      EXPECT_NE(talvo_test::readFile("Quilmer.log").find(std::string("Info:[Display: ") + c.display + "]"),
                std::string::npos);
    }
  }
}

TEST(ProgramIdentity, MoreThanThirtyTwoArgumentsKeepTheCountAndTheFirstPointers) {
  std::vector<std::string> words;
  for (int i = 0; i < 40; ++i) words.push_back(std::string(1, 'a').append(std::to_string(i)));
  // Index 34 lies beyond the 32 pointers that are kept, so the value can be found only if the
  // search runs over the caller's whole argument list.
  words[34] = "-display";
  words[35] = ":9";
  std::vector<char*> argv = argvOf(words);
  copyCallparameter2QuilmerGlobal(40, argv.data());
  EXPECT_EQ(global_argc, 40);
  // Index 31 is the last of the kept pointers. Nothing is checked about `global_argv` beyond it,
  // although `global_argc` still says 40.
  EXPECT_EQ(global_argv[31], argv[31]);
  ASSERT_NE(global_argv_display, nullptr);
  EXPECT_STREQ(global_argv_display, ":9");
}

TEST(ProgramIdentity, CommandLineStartsTheLogAndIsCutBetweenArguments) {
  setProgrammName("identity2");
  const std::string big(600, 'x');
  std::vector<std::string> words = {"identity2", "-v", big, big, "tail"};
  std::vector<char*> argv = argvOf(words);
  showMainCallParameter(static_cast<int>(words.size()), argv.data());
  const std::string log = logOf("identity2");
  // With a start position of 0, `rfind` can match only at the very beginning, so this is a "starts
  // with" test: the log must open with an empty line and the program name.
  EXPECT_EQ(log.rfind("\nidentity2\n", 0), 0u) << log.substr(0, 40);
  const std::string whole = "identity2 -v " + big + " " + big + " tail]";  // 1,219 bytes fit
  EXPECT_NE(log.find("Info:[" + whole), std::string::npos);

  // Two long words give 10 + 600 + 1 + 600 = 1,211 bytes; the third would bring the line to 1,812.
  // It must vanish as a whole, with the closing bracket directly after the second. Together with
  // the 1,219 bytes above, this places the limit from 1,219 up to 1,811 bytes.
  std::vector<std::string> longer = {"identity2", big, big, big};
  std::vector<char*> argv2 = argvOf(longer);
  showMainCallParameter(4, argv2.data());
  const std::string cut = "identity2 " + big + " " + big + "]";
  EXPECT_NE(logOf("identity2").find("Info:[" + cut), std::string::npos);
}

TEST(ProgramIdentity, IdentityIsTheProgramNameWithoutClientTable) {
  setProgrammName("identity3");
  EXPECT_STREQ(GetSoftwareIdentity(), "identity3");
  // Without the table the client part is an empty string, not null, so it can be compared and
  // joined as text.
  EXPECT_STREQ(GetMandantIdentity(), "");
}

TEST(ProgramIdentity, IdentityNamesConnectionAndClientWithClientTable) {
  setProgrammName("identity4");
  std::string number = "7", name = "Muster GmbH";
  // Six columns are needed because the client number is read from index 4 and the client name from
  // index 5.
  std::vector<ColumnRecord> columns(6);
  TableRecord table{};
  std::snprintf(table.tableName, sizeof table.tableName, "mandant");
  std::snprintf(table.lookupName, sizeof table.lookupName, "mandant");
  table.columnCount = 6;
  for (int i = 0; i < 6; ++i) table.columns[i] = &columns[static_cast<std::size_t>(i)];
  columns[4].currentValue = number.data();
  columns[5].currentValue = name.data();
  // A different table in the lower slot makes sure that the client table is found by its name and
  // not by its position.
  TableRecord other{};
  std::snprintf(other.lookupName, sizeof other.lookupName, "adressen");
  other.columnCount = 4;
  db[1] = &other;
  db[2] = &table;
  std::snprintf(talvosys.QMSQL_USER, 256, "planer");
  std::snprintf(talvosys.ownHostName, 256, "buero");
  std::snprintf(talvosys.QMSQL_DATABASE, 256, "talvodb");
  std::snprintf(talvosys.QMSQL_DATABASE_HOST, 256, "server");

  EXPECT_STREQ(GetMandantIdentity(), "Mandant7: Muster GmbH");
  // The parts are the program name, user@host-database@database host, and the client text,
  // separated by three blanks each.
  EXPECT_STREQ(GetSoftwareIdentity(), "identity4   planer@buero-talvodb@server   Mandant7: Muster GmbH");
  // `db` holds pointers to records on this test's stack; they must be taken out before the
  // function returns, or later lookups would follow dangling pointers.
  db[1] = db[2] = nullptr;
}

// Sets the recorded visual to the default one of the display.
void recordDefaultVisual(Display* display) {
  Visual* visual = DefaultVisual(display, DefaultScreen(display));
  talvosys.visualInfo.visualId = XVisualIDFromVisual(visual);
  talvosys.visualInfo.depth = DefaultDepth(display, DefaultScreen(display));
  // The class is a constant and is not read from the visual, so the record is right only on a
  // display whose default visual is TrueColor.
  talvosys.visualInfo.visualClass = TrueColor;
}

TEST(ProgramIdentity, VisualTraceReportsServerNoOverlayAndTheChosenVisual) {
  TALVO_REQUIRE_DISPLAY(dpy);
  recordDefaultVisual(dpy);
  // The call below is passed null, so the display is put into this global first.
  qmWidget_TopLevel_Display = dpy;
  ShowVisualInformation(nullptr);
  const std::string log = talvo_test::readFile("Quilmer.log");
  char visualLine[64];
  std::snprintf(visualLine, sizeof visualLine, "Info:[0x%x %2d tc]",
                static_cast<unsigned>(talvosys.visualInfo.visualId), talvosys.visualInfo.depth);
  const char* expected[] = {"Info:[XServer:", "Info:[XDisplay:", "Info:[XServer_Overlays: NO]",
                            "Info:[ visual___]", "Info:[ id dep cl]", "Info:[----------]", visualLine};
  std::size_t at = 0;
  for (const char* line : expected) {
    SCOPED_TRACE(line);
    // Each search starts where the last match began, so the lines must appear in this order.
    // Starting on the match itself does no harm, because no two neighbouring texts can match at
    // the same place.
    at = log.find(line, at);
    ASSERT_NE(at, std::string::npos) << log;
  }
  EXPECT_EQ(overlayVisual, nullptr);
}

TEST(ProgramIdentity, GLTraceHasVersionHeaderAndOneVisualRow) {
  TALVO_REQUIRE_DISPLAY(dpy);
  recordDefaultVisual(dpy);
  ShowGLInformation(dpy);
  const std::string log = talvo_test::readFile("Quilmer.log");
  // The rule has 48 dashes, the width of 16 fields of three places, and frames the visual row from
  // above and below.
  const std::string rule = "Info:[" + std::string(48, '-') + "]\n";
  const std::size_t first = log.find(rule);
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_NE(log.find("Info:[GLX_Version: 1."), std::string::npos);
  EXPECT_NE(log.find("Info:[ bf lv rg do st  R  G  B  A ax dp st  accumbuffs]"), std::string::npos);
  const std::size_t rowStart = first + rule.size();
  const std::size_t second = log.find(rule, rowStart);
  ASSERT_NE(second, std::string::npos);
  const std::string row = log.substr(rowStart, second - rowStart);
  // " bf lv  r  y  ." and so on: 16 fields of two places with a blank each.
  EXPECT_EQ(row.size(), std::string("Info:[]\n").size() + 16 * 3) << row;
  EXPECT_NE(row.find(" r"), std::string::npos) << row;
}

TEST(ProgramIdentity, OverlayVisualListFiltersByLayerTypeAndValue) {
  TALVO_REQUIRE_DISPLAY(dpy);
  XVisualInfo plain{};
  plain.screen = DefaultScreen(dpy);
  int all = 0;
  // Just the count in `all` is wanted; the list itself goes straight back to Xlib. It is the
  // expected number for the cases that filter nothing out.
  XFree(XGetVisualInfo(dpy, VisualScreenMask, &plain, &all));
  ASSERT_GT(all, 0);

  struct Case {
    const char* name;
    long mask;
    int layer, type, value;
    int count;  // -1: every visual of the screen
  };
  // On a display without overlay records, visuals count as layer 0 and type 0, so those filters
  // let all of them through. The value filter differs: even the value 0 matches nothing.
  const Case cases[] = {
      {"layer 0", VisualScreenMask | VisualLayerMask, 0, 0, 0, -1},
      {"layer 1", VisualScreenMask | VisualLayerMask, 1, 0, 0, 0},
      {"type 0", VisualScreenMask | VisualTransparentType, 0, 0, 0, -1},
      {"type 1", VisualScreenMask | VisualTransparentType, 0, 1, 0, 0},
      {"any value needs a record", VisualScreenMask | VisualTransparentValue, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sovVisualInfo templ{};
    templ.vinfo.screen = DefaultScreen(dpy);
    templ.layer = c.layer;
    templ.type = c.type;
    templ.value = c.value;
    // The odd start value shows that the call writes the count even when it finds nothing.
    int count = -5;
    sovVisualInfo* list = sovGetVisualInfo(dpy, c.mask, &templ, &count);
    const int expected = c.count < 0 ? all : c.count;
    EXPECT_EQ(count, expected);
    EXPECT_EQ(list == nullptr, expected == 0);
    for (int i = 0; i < count; ++i) EXPECT_EQ(list[i].layer, 0);
    // The list is released with `free`, not `XFree`; for an empty result it is null, which `free`
    // accepts.
    std::free(list);
  }

  sovVisualInfo found{};
  const int depth = DefaultDepth(dpy, DefaultScreen(dpy));
  EXPECT_EQ(sovMatchVisualInfo(dpy, DefaultScreen(dpy), depth, TrueColor, 0, &found), 1);
  EXPECT_EQ(found.vinfo.depth, depth);
  EXPECT_EQ(found.vinfo.c_class, TrueColor);
  // The same depth and class fail on layer 2, so the layer takes part in the match.
  EXPECT_EQ(sovMatchVisualInfo(dpy, DefaultScreen(dpy), depth, TrueColor, 2, &found), 0);
  EXPECT_EQ(detectOverlaySupport(dpy), 0);
  EXPECT_EQ(overlayVisual, nullptr);
}

}  // namespace
