// Tests of the DXF import on real files: the group reader (line ends, point
// groups, value classes, special codes), the reports of pass 2 in the
// information log, the layer and line-type tables, block registration, the
// two passes with their limits, the points, lines, arcs and texts read back
// from the drawing's files, what the display list shows of them and its DXF
// export, an import onto a full disk and undo over imports.
#include "display_list_fixture.h"
#include "drawing_fixture.h"
#include "drawing_work_test.h"
#include "frame_drawing.h"
#include "dxf_samples.h"
#include "dxf_writer.h"
#include "german_strings.h"
#include "small_disk.h"
#include "talvo_test.h"
#include "talvo_test_toolkit.h"
#include "text_settings.h"

#include "dimensions.h"
#include "display_list.h"
#include "drawing_management.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "dxf_exchange.h"
#include "dxf_export.h"
#include "dxf_import.h"
#include "entity_writers.h"
#include "qm_work_records.h"
#include "qm_fields.h"
#include "entity_readers.h"
#include "qm_colour_functions.h"
#include "qm_dim.h"
#include "qm_kernel_arrays.h"
#include "qm_linetypes.h"
#include "qm_answers.h"
#include "qm_parameters.h"
#include "qm_process.h"
#include "qm_settings.h"
#include "qm_startup.h"
#include "qm_system.h"
#include "qm_text.h"
#include "qm_trace.h"
#include "qm_vdisk.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numbers>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using talvo_test::DxfGroups;
using talvo_test::DxfLineEnd;
using talvo_test::DxfWriter;
using talvo_test::dxfEntities;

namespace {

// One entity of the imported drawing, read from its files.
struct Imported {
  talvo_test::FixtureIndexRecord record;
  talvo_test::FixtureLine line;
  talvo_test::FixtureArc arc;
  std::string attribute;
};

const DxfGroups kLongLine = {{8, "0"}, {10, "1000"}, {20, "2000"}, {11, "21000"}, {21, "2000"}};
const DxfGroups kUnitLine = {{8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}};

// Line types (one twice, one with 73 = 300, one of dots) and two layers
// whose names differ in case only.
DxfWriter tablesFile() {
  DxfWriter w;
  w.beginSection("TABLES");
  w.beginTable("LTYPE");
  w.item("LTYPE", {{2, "dashed"}, {3, "Dashed __ __"}, {72, "65"}, {73, "2"}, {40, "0.75"},
                   {49, "0.5"}, {49, "-0.25"}});
  w.item("LTYPE", {{2, "DASHED"}, {73, "2"}, {49, "0.1"}, {49, "-0.1"}});
  w.item("LTYPE", {{2, "HUGE"}, {73, "300"}, {49, "0.001"}, {49, "-0.001"}});
  w.item("LTYPE", {{2, "DOTS"}, {73, "4"}, {49, "0"}, {49, "-1"}, {49, "0"}, {49, "-1"}});
  w.endTable();
  w.beginTable("LAYER");
  w.item("LAYER", {{2, "Wall"}, {70, "0"}, {62, "3"}, {6, "DASHED"}});
  w.item("LAYER", {{2, "WALL"}, {70, "0"}, {6, "CONTINUOUS"}});
  w.endTable();
  w.endSection();
  return w;
}

// The 17 line types the settings file's defaults give the program, as a
// start loads them; the test's other settings stay as they are.
void useSettingsLineTypes() {
  const DrawingParameters drawing = zeichnung;
  const SystemRecord system = talvosys;
  const TextParameters text = *zeichnung.textParameters;
  const HatchParameters hatch = *zeichnung.hatchParameters;
  qmCAD_ResetSystemIniParameter();
  LTypesPattern2Bits();
  zeichnung = drawing;
  talvosys = system;
  *zeichnung.textParameters = text;
  *zeichnung.hatchParameters = hatch;
}

class DxfImport : public DisplayListTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DisplayListTest::SetUp());
    open();
    openDisplayList();
    setProgrammName("talvo");
    talvosys.VirtuellerSpeicher_Klein = 32000;
    const char* colours[8] = {"black", "red", "lightyellow", "green",
                              "cyan",  "blue", "magenta",    "black"};
    const short pens[8] = {1, 5, 4, 3, 2, 7, 6, 1};
    for (int i = 0; i < 8; ++i) {
      zeichnung.dxfPen[i].number = pens[i];
      std::snprintf(zeichnung.dxfPen[i].color, sizeof zeichnung.dxfPen[i].color, "%s", colours[i]);
    }
    zeichnung.dxfImportFactor = 1;
    zeichnung.DXF_IMPORT_LAYERFLAG = 0;
    zeichnung.Circle_Steps = 36;
    qmDXF_ResetColorMemory();
  }

  // A new empty drawing of its own as the import's target.
  void fresh() {
    closescreenfile();
    closecadfile();
    name_ = "plan" + std::to_string(++drawings_);
    open(name_);
    openDisplayList(name_);
    talvosys.displayEntryCount = 0;  // its display list is empty
    std::snprintf(talvosys.drawingName, sizeof talvosys.drawingName, "%s", name_.c_str());
  }

  std::string dxfPath() const { return talvo_test::workPath("in.dxf"); }

  // Writes the file and runs both passes as the "Import" button does.
  void import(const DxfWriter& writer, DxfLineEnd end = DxfLineEnd::LF, float factor = 1) {
    ASSERT_TRUE(writer.write(dxfPath(), end));
    importFile(factor);
  }
  void importFile(float factor = 1) {
    zeichnung.dxfImportFactor = factor;
    qmDXF_SetImportFile(talvo_test::workDir().c_str(), "in.dxf");
    DXF_StarteImport_CB(nullptr, nullptr, nullptr);
  }

  // The entities of the drawing, read from its closed files; it is opened
  // again afterwards.
  std::vector<Imported> entities() {
    closescreenfile();
    closecadfile();
    const talvo_test::Bytes index = talvo_test::readBytes(dir_ + "/" + name_ + ".iii");
    const talvo_test::Bytes data = talvo_test::readBytes(dir_ + "/" + name_ + ".ddd");
    const long count = (talvo_test::parseHeader(index).indexLength - 32) / 23 - 1;
    std::vector<Imported> out;
    for (long n = 1; n <= count; ++n) {
      Imported e;
      e.record = talvo_test::parseIndexRecord(index, n);
      if (e.record.geometryKind == GEOMETRY_LINE)
        e.line = talvo_test::parseLine(data, static_cast<std::size_t>(e.record.dataOffset));
      if (e.record.geometryKind == GEOMETRY_ARC)
        e.arc = talvo_test::parseArc(data, static_cast<std::size_t>(e.record.dataOffset));
      e.attribute.assign(reinterpret_cast<const char*>(data.data()) + e.record.attributeOffset,
                         static_cast<std::size_t>(e.record.attributeLength));
      out.push_back(e);
    }
    open(name_);
    openDisplayList(name_);
    return out;
  }

  // The information log "tmp.log" of the program's temporary folder.
  static std::string logPath() {
    std::string folder = talvosys.directory[SYSDIR_TMP];
    folder.erase(0, folder.find_first_not_of(' '));
    folder.erase(folder.find_last_not_of(' ') + 1);
    return folder + "/tmp.log";
  }
  std::string log() const { return talvo_test::readFile(logPath()); }

  std::string name_ = "plan";
  int drawings_ = 0;
};

// `count` numbers of the attribute text after `key`.
std::vector<double> numbersAfter(const std::string& text, const std::string& key, int count) {
  std::vector<double> numbers(static_cast<std::size_t>(count), NAN);
  const std::size_t at = text.find(key);
  if (at == std::string::npos) return numbers;
  const char* p = text.c_str() + at + key.size();
  for (double& n : numbers) {
    char* end = nullptr;
    n = std::strtod(p, &end);
    p = end;
  }
  return numbers;
}

// Reads every group of a file written with `end` through the reader alone.
std::vector<std::string> groupsOf(const DxfWriter& writer, DxfLineEnd end, const std::string& path) {
  EXPECT_TRUE(writer.write(path, end));
  EXPECT_TRUE(qmDXF_OpenReader(path.c_str()));
  dxfpara = DxfGroupState{};
  std::vector<std::string> seen;
  while (qmDXF_readGroup(nullptr)) {
    char value[1000];
    std::snprintf(value, sizeof value, "%d|%s|%g|%d|%g %g %g|%s", dxfpara.code, dxfpara.text,
                  dxfpara.real, dxfpara.integer, dxfpara.x, dxfpara.y, dxfpara.z, dxfpara.comment);
    seen.emplace_back(value);
  }
  qmDXF_CloseReader();
  return seen;
}

// --- Group reader ---------------------------------------------------------------

TEST_F(DxfImport, LineEndsGiveTheSameGroupsAndPointGroupsStopAtTheNextCode) {
  DxfWriter w;
  w.groups({{0, "SECTION"}, {2, "  ENTITIES "}, {10, "1.5"}, {40, "2.0"}, {62, "300"},
            {11, "4"}, {21, "5"}, {31, "6"}, {999, "note"}, {1001, "APP"}, {1, "kept"},
            {0, "EOF"}});
  const std::vector<std::string> lf = groupsOf(w, DxfLineEnd::LF, talvo_test::workPath("lf.dxf"));
  ASSERT_EQ(lf.size(), 10u);
  EXPECT_EQ(lf[1], "2|ENTITIES|0|0|0 0 0|") << "value lines are trimmed";
  EXPECT_EQ(lf[2], "10|ENTITIES|0|0|1.5 0 0|") << "10 then 40: y and z are 0";
  EXPECT_EQ(lf[3], "40|ENTITIES|2|0|1.5 0 0|") << "group 40 is read after the point";
  EXPECT_EQ(lf[4], "62|ENTITIES|2|300|1.5 0 0|");
  EXPECT_EQ(lf[5], "11|ENTITIES|2|300|4 5 6|");
  EXPECT_EQ(lf[7], "1001|ENTITIES|2|300|4 5 6|APP") << "999 and 1001 leave the text field";
  EXPECT_EQ(lf[8], "1|kept|2|300|4 5 6|APP");
  for (DxfLineEnd end : {DxfLineEnd::CRLF, DxfLineEnd::CR}) {
    EXPECT_EQ(groupsOf(w, end, talvo_test::workPath("other.dxf")), lf)
        << "line end " << static_cast<int>(end);
  }
}

TEST_F(DxfImport, LongLinesKeep1023CharactersAndStayInStep) {
  const std::string longName(5000, 'A');
  DxfWriter w;
  w.groups({{0, longName}, {10, "7"}, {0, "EOF"}});
  ASSERT_TRUE(w.write(dxfPath()));
  ASSERT_TRUE(qmDXF_OpenReader(dxfPath().c_str()));
  ASSERT_TRUE(qmDXF_readGroup(nullptr));
  EXPECT_EQ(std::string(dxfpara.text), longName.substr(0, 255));
  ASSERT_TRUE(qmDXF_readGroup(nullptr));
  EXPECT_EQ(dxfpara.code, 10) << "the rest of the long line is no group";
  EXPECT_EQ(dxfpara.x, 7);
  EXPECT_EQ(ActualLine, 4);
  qmDXF_CloseReader();
}

// The reader keeps only a window of the file: whatever its size, the groups,
// their line numbers, the step back after a point group and a seek back to
// a handed-out position give what the whole file in memory gives.
TEST_F(DxfImport, TheReadersWindowSizeChangesNoGroup) {
  const std::string longValue(3000, 'B');
  DxfWriter w;
  w.groups({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {10, "1.5"}, {20, "2.5"},
            {11, "4"}, {40, "2.0"}, {1, longValue}, {12, "7"}, {22, "8"}, {32, "9"},
            {999, "   padded   "}, {62, "3"}, {0, "EOF"}});
  const auto read = [](const std::string& path, std::size_t window) {
    EXPECT_TRUE(qmDXF_OpenReader(path.c_str(), window));
    dxfpara = DxfGroupState{};
    std::vector<std::string> seen;
    long mark = -1;
    long markLine = 0;
    bool returned = false;
    while (qmDXF_readGroup(nullptr)) {
      char value[1500];
      std::snprintf(value, sizeof value, "%d|%.40s|%g|%d|%g %g %g|%s|%ld", dxfpara.code,
                    dxfpara.text, dxfpara.real, dxfpara.integer, dxfpara.x, dxfpara.y,
                    dxfpara.z, dxfpara.comment, ActualLine);
      seen.emplace_back(value);
      if (dxfpara.code == 11 && mark < 0) {
        mark = qmDXF_ReaderPosition();
        markLine = ActualLine;
      }
      // Once at the end of the entity: back to the handed-out position.
      if (dxfpara.code == 62 && mark >= 0 && !returned) {
        returned = true;
        qmDXF_SeekReader(mark);
        seen.push_back("seek|" + std::to_string(ActualLine == markLine));
      }
    }
    qmDXF_CloseReader();
    return seen;
  };
  for (DxfLineEnd end : {DxfLineEnd::LF, DxfLineEnd::CRLF, DxfLineEnd::CR}) {
    const std::string path = talvo_test::workPath("window.dxf");
    ASSERT_TRUE(w.write(path, end));
    const std::vector<std::string> whole = read(path, kDxfReaderWindow);
    ASSERT_EQ(whole.size(), 17u);
    EXPECT_EQ(whole[3], "10|LINE|0|0|1.5 2.5 0||10") << "the point stops at group 11";
    for (std::size_t window : {1, 2, 3, 5, 7, 16, 64, 1000, 4096}) {
      EXPECT_EQ(read(path, window), whole)
          << "line end " << static_cast<int>(end) << ", window " << window;
    }
  }
}

TEST_F(DxfImport, FilesCutAtAnyByteImportWhatTheyHold) {
  DxfWriter w;
  w.section("TABLES", {{"LTYPE", {{2, "DASHED"}, {73, "2"}, {49, "0.5"}, {49, "-0.25"}}},
                       {"LAYER", {{2, "Wall"}, {62, "3"}}}});
  w.beginSection("BLOCKS");
  w.item("BLOCK", {{8, "0"}, {2, "B"}, {10, "1"}, {20, "2"}});
  w.item("ENDBLK", {});
  w.endSection();
  w.section("ENTITIES", {{"LINE", {{8, "Wall"}, {10, "0"}, {20, "0"}, {11, "2"}, {21, "0"}}},
                         {"ARC", {{8, "0"}, {10, "1"}, {40, "2"}, {50, "0"}, {51, "90"}}}});
  const std::string all = w.text(DxfLineEnd::CRLF);
  // Every third byte: inside codes, values and both bytes of the line ends.
  for (std::size_t cut = 0; cut <= all.size(); cut += 3) {
    ASSERT_TRUE(w.write(dxfPath(), DxfLineEnd::CRLF, cut));
    importFile(0.001f);
    EXPECT_LE(modul_MaxLType, 18) << cut;
  }
  // Without EOF the pass ends at the end of the file with every entity.
  ASSERT_TRUE(w.write(dxfPath(), DxfLineEnd::CRLF));
  importFile();
  const std::vector<Imported> e = entities();
  ASSERT_GE(e.size(), 2u);
  EXPECT_EQ(e[e.size() - 2].record.geometryKind, GEOMETRY_LINE);
  EXPECT_EQ(e.back().record.geometryKind, GEOMETRY_ARC);
}

TEST_F(DxfImport, SpecialCodesOfTexts) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"%%c25", "d25"},
      {"\\U+2205" "12", "d12"},
      {"%%d", "\xC2\xB0"},
      {"a\\Pb", "a\nb"},
      {"x%%65y", "xAy"},
      {"%%176", "\xC2\xB0"},
      {"%%p%%65", "%%p%%65"},
      {"%%65%%p%%66", "A%%p%%66"},
      {"%%", "%%"},
      {"%%9", "%%9"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(qmDXF_ConvertSonderzeichen(c.text), c.expected) << c.text;
}

// --- Reports of pass 2 -------------------------------------------------------------

TEST_F(DxfImport, UnknownGroupsAndEntitiesAreReportedUpTo127) {
  DxfWriter w;
  w.beginSection("ENTITIES");
  const long firstSpline = w.item("SPLINE", {{8, "0"}}) - 2;
  for (int i = 1; i < 130; ++i) w.item("SPLINE", {{8, "0"}});
  w.item("ELLIPSE", {{8, "0"}});
  w.item("LINE", {{8, "0"}, {10, "0"}, {11, "1"}});
  w.group(20, "7");
  w.endSection();
  w.end();
  ASSERT_EQ(firstSpline, 6);
  import(w);
  const std::string text = log();
  EXPECT_TRUE(talvo_test::contains(
      text, "(_doEntities)(1)(line 6)->section [ENTITIES], cmd [SPLINE]\n"));
  EXPECT_TRUE(talvo_test::contains(text, "(_doEntities)(127)("));
  EXPECT_TRUE(talvo_test::contains(text, "Es folgen noch weitere Kommandos.\n"));
  EXPECT_FALSE(talvo_test::contains(text, "(128)"));
  EXPECT_FALSE(talvo_test::contains(text, "cmd [ELLIPSE]")) << "an ELLIPSE is read";
  EXPECT_TRUE(talvo_test::contains(
      text, "Nicht übernommene DXF-Einträge:\nSPLINE: 130\nELLIPSE: 1\n"))
      << "counted, the ELLIPSE without axes too\n" << text;
  EXPECT_FALSE(talvo_test::contains(text, "Unbekannte Gruppe")) << "after the limit nothing";
  EXPECT_EQ(entities().size(), 1u) << "the LINE after the reports";
}

TEST_F(DxfImport, AStrayGroup20IsReportedWithItsLine) {
  DxfWriter w;
  w.beginSection("ENTITIES");
  w.item("LINE", {{8, "0"}, {10, "0"}, {11, "1"}});
  const long line = w.group(20, "7");
  w.endSection();
  w.end();
  import(w);
  EXPECT_TRUE(talvo_test::contains(
      log(), "(qmDXF_readGroup)(1)(line " + std::to_string(line) +
                 ")->section [ENTITIES], cmd [Unbekannte Gruppe 20, Value:7, Command:]\n"));
}

TEST_F(DxfImport, DefectiveAndUnknownSectionsEndThePassButKeepWhatWasRead) {
  struct Case {
    const char* name;
    DxfGroups tail;
    const char* logged;
  };
  const Case cases[] = {
      {"SECTION without 2", {{0, "SECTION"}, {3, "X"}}, "Die DXF-Datei ist defekt.\n\n\n"},
      {"unknown section", {{0, "SECTION"}, {2, "THUMBNAILIMAGE"}, {0, "LINE"}},
       "Unbekannte Sektion:THUMBNAILIMAGE\n\n"},
  };
  for (const Case& c : cases) {
    DxfWriter w;
    w.section("ENTITIES", {{"LINE", {{8, "0"}, {10, "0"}, {11, "1"}}}});
    w.groups(c.tail);
    w.section("ENTITIES", {{"LINE", {{8, "0"}, {10, "5"}, {11, "9"}}}});
    w.end();
    fresh();
    import(w);
    EXPECT_TRUE(talvo_test::contains(log(), c.logged)) << c.name << "\n" << log();
    EXPECT_EQ(entities().size(), 1u) << c.name;
  }
}

// --- Tables and blocks --------------------------------------------------------------

TEST_F(DxfImport, LineTypesAreAppendedOnceWithTheirPatterns) {
  DxfWriter w = tablesFile();
  w.end();
  import(w);
  ASSERT_EQ(modul_MaxLType, 20) << "DASHED, HUGE and DOTS; the second DASHED adds nothing";
  const LineType& dashed = xltype[18];
  EXPECT_STREQ(dashed.name, "DASHED");
  EXPECT_STREQ(dashed.displayName, "DASHED __ __");
  EXPECT_EQ(std::string(dashed.pattern32), std::string(21, '*') + std::string(11, ' '));
  EXPECT_EQ(std::string(dashed.pattern16), std::string(16, '*'));
  EXPECT_EQ(static_cast<std::uint32_t>(dashed.mask32), 0xFFFFF800u);
  EXPECT_EQ(dashed.mask16High, 0xFFC0);
  EXPECT_EQ(dashed.mask16Low, 0x03FF);
  EXPECT_EQ(dashed.width, 10);
  EXPECT_EQ(std::string(xltype[19].pattern32), std::string(16, '*') + std::string(16, ' '))
      << "73 = 300 with two elements read uses two";
  EXPECT_EQ(std::string(xltype[20].pattern32), "*" + std::string(16, ' ') + "*" + std::string(14, ' '))
      << "a dot is one character besides its gap";
  EXPECT_EQ(qmDXF_GetLTypeNumber("DASHED"), 18);
  EXPECT_EQ(qmDXF_GetLTypeNumber("dashed"), 18) << "in any case";
}

// An LTYPE whose name the table has (built in, or read before from the
// file), compared as the import stores names, takes that entry: no twin,
// the entry's dashes stay. An entity or layer finds a line type by its
// name in the same way, exactly spelt first.
TEST_F(DxfImport, ALineTypeTheTableHasTakesItsEntryInAnyCase) {
  struct Lookup {
    const char* name;
    int lineType;
  };
  struct Case {
    const char* name;
    std::vector<const char*> ltypes;  // the file's LTYPE entries, in order
    int last;                         // modul_MaxLType after the import
    std::vector<Lookup> lookups;
  };
  const Case cases[] = {
      {"built-in names in capitals", {"DURCHGEZOGEN", "LANG_LANG", "WALL_AXIAL"}, 17,
       {{"Durchgezogen", 1}, {"LANG_LANG", 2}, {"lang_lang", 2}, {"Wall_Axial", 16}}},
      {"built-in names as the export writes them", {"NULL", "Durchgezogen", "Lang_Lang"}, 17,
       {{"Lang_Lang", 2}, {"NULL", 1}}},
      {"a built-in name beside the file's own", {"Kurz_Kurz", "CENTER", "kurz_kurz"}, 18,
       {{"CENTER", 18}, {"Center", 18}, {"KURZ_KURZ", 4}}},
      {"the file's own in any case, once", {"dashed", "DASHED", "Dashed", " DASHED "}, 18,
       {{"DASHED", 18}, {"dashed", 18}, {" Dashed", 18}}},
      {"German letters", {"Fu\xC3\x9Fweg", "FUSSWEG", "\xC3\xA4u\xC3\x9F" "erst"}, 19,
       {{"fu\xC3\x9Fweg", 18}, {"Fussweg", 18}, {"\xC3\x84USSERST", 19}, {"AEUSSERST", 1}}},
      {"names no line type has", {"DOT"}, 18, {{"HIDDEN", 1}, {"", 1}, {"DOT2", 1}}},
  };
  useSettingsLineTypes();
  const LineType langLang = xltype[2];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DxfWriter w;
    w.beginSection("TABLES");
    w.beginTable("LTYPE");
    for (const char* name : c.ltypes)
      w.item("LTYPE", {{2, name}, {70, "0"}, {3, ""}, {72, "65"}, {73, "2"}, {40, "0.4"},
                       {49, "0.3"}, {49, "-0.1"}});
    w.endTable();
    w.beginTable("LAYER");
    w.item("LAYER", {{2, "Wall"}, {70, "0"}, {62, "3"}, {6, c.lookups.front().name}});
    w.endTable();
    w.endSection();
    w.section("ENTITIES", {{"LINE", {{8, "Wall"}, {6, c.lookups.front().name}, {10, "0"}, {11, "1"}}}});
    w.end();
    fresh();
    import(w);
    EXPECT_EQ(modul_MaxLType, c.last);
    for (const Lookup& l : c.lookups) EXPECT_EQ(qmDXF_GetLTypeNumber(l.name), l.lineType) << l.name;
    EXPECT_EQ(qmCAD_LayerLinetype(1), c.lookups.front().lineType) << "the layer's";
    const std::vector<Imported> e = entities();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].line.lineType, c.lookups.front().lineType) << "the line's";
    EXPECT_EQ(0, std::memcmp(&xltype[2], &langLang, sizeof langLang)) << "a built-in line type changed";
  }
}

TEST_F(DxfImport, LayersKeepTheirCaseAndTakeTheColourBefore) {
  DxfWriter w = tablesFile();
  w.section("ENTITIES", {{"LINE", {{8, "wall"}, {10, "0"}, {11, "1"}}}});
  w.end();
  import(w);
  EXPECT_STREQ(qmCAD_LayerName(1), "Wall");
  EXPECT_STREQ(qmCAD_LayerName(2), "WALL");
  EXPECT_EQ(qmCAD_LayerStift(1), 3);
  EXPECT_EQ(qmCAD_LayerStift(2), 3) << "no 62: the colour of the entry before";
  EXPECT_EQ(qmCAD_LayerLinetype(1), 18);
  const std::vector<Imported> e = entities();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].record.layer, 1);
}

TEST_F(DxfImport, EntityLayersFollowLayersAddedLater) {
  DxfWriter w;
  w.section("TABLES", {{"LAYER", {{2, "A"}, {62, "2"}}}});
  w.section("ENTITIES", {{"LINE", {{8, "late"}, {10, "0"}, {11, "1"}}}});
  w.section("TABLES", {{"LAYER", {{2, "Late"}, {62, "4"}}}});
  w.section("ENTITIES", {{"LINE", {{8, "late"}, {10, "0"}, {11, "2"}}}});
  w.end();
  import(w);
  const std::vector<Imported> e = entities();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].record.layer, 1) << "no such layer yet: layer 0, written on 1";
  EXPECT_EQ(e[1].record.layer, 2) << "the layer added in between";
}

TEST_F(DxfImport, BlocksAreRegisteredWithTheirBaseInMetres) {
  DxfWriter w;
  w.beginSection("BLOCKS");
  w.item("BLOCK", {{8, "0"}, {2, "DOOR"}, {70, "0"}, {10, "10"}, {20, "20"}, {30, "0"}, {3, "DOOR"}});
  w.item("LINE", {{8, "0"}, {10, "0"}, {11, "1"}});
  w.item("ENDBLK", {{8, "0"}});
  w.endSection();
  w.end();
  ASSERT_TRUE(w.write(dxfPath()));
  block = new DxfBlockEntry[kDxfMaxBlocks + 1];
  zeichnung.dxfImportFactor = 0.001f;
  qmDXF_SetImportFile(talvo_test::workDir().c_str(), "in.dxf");
  modul_ImportMode = 1;
  ASSERT_EQ(dodxfimport(nullptr), 0);
  ASSERT_EQ(modul_maxblock, 1);
  EXPECT_STREQ(block[0].name, "DOOR");
  EXPECT_NEAR(block[0].base[0], 0.01, 1e-9);
  EXPECT_NEAR(block[0].base[1], 0.02, 1e-9);
  EXPECT_EQ(block[0].base[2], 0);
  ASSERT_TRUE(qmDXF_OpenReader(dxfPath().c_str()));
  qmDXF_SeekReader(block[0].position);
  ASSERT_TRUE(qmDXF_readGroup(nullptr));
  EXPECT_EQ(dxfpara.code, 0);
  EXPECT_STREQ(dxfpara.text, "LINE") << "the position is the block's first entity";
  qmDXF_CloseReader();
  delete[] block;
  block = nullptr;
  EXPECT_TRUE(entities().empty()) << "block entities are written only when inserted";
}

// --- Passes ------------------------------------------------------------------------------

TEST_F(DxfImport, AMillimetreDrawingMovesToTheOriginAndNamesItsSource) {
  DxfWriter w;
  w.beginSection("ENTITIES");
  const long last = w.item("LINE", kLongLine);
  w.endSection();
  w.end();
  for (DxfLineEnd end : {DxfLineEnd::LF, DxfLineEnd::CRLF, DxfLineEnd::CR}) {
    fresh();
    import(w, end, 0.001f);
    const std::vector<Imported> e = entities();
    ASSERT_EQ(e.size(), 1u) << static_cast<int>(end);
    EXPECT_FLOAT_EQ(e[0].line.start[0], 0);
    EXPECT_FLOAT_EQ(e[0].line.start[1], 0);
    EXPECT_FLOAT_EQ(e[0].line.start[2], 0);
    EXPECT_FLOAT_EQ(e[0].line.end[0], 20);
    EXPECT_FLOAT_EQ(e[0].line.end[1], 0);
    EXPECT_EQ(e[0].attribute, "src=" + std::to_string(last) + "->->LINE;");
  }
  const std::string crOnly = w.text(DxfLineEnd::CR);
  EXPECT_EQ(talvo_test::readFile(dxfPath()), crOnly) << "the file stays unchanged";
}

TEST_F(DxfImport, NothingIsWrittenWhenTheDrawingIsTooLargeOrEmpty) {
  struct Case {
    const char* name;
    DxfWriter file;
    float factor;
    std::vector<const char*> traced;
  };
  DxfWriter empty;
  empty.end();
  const DxfWriter small = dxfEntities({{"LINE", {{8, "0"}, {10, "0.1"}, {11, "0.5"}}}});
  const Case cases[] = {
      {"factor 1", dxfEntities({{"LINE", kLongLine}}), 1,
       {"Die Daten werden zu groß.", "xyz-min:\t1000.000 2000.000 0.000",
        "xyz-max:\t21000.000 2000.000 0.000"}},
      {"only EOF", empty, 1, {"Die Daten werden nicht gefunden."}},
      {"only a zero-length line", dxfEntities({{"LINE", {{8, "0"}, {10, "3"}, {11, "3"}}}}), 1,
       {"Die Daten werden nicht gefunden."}},
  };
  for (const Case& c : cases) {
    const std::size_t mark = talvo_test::traceMark();
    import(c.file, DxfLineEnd::LF, c.factor);
    const std::string traced = talvo_test::traceSince(mark);
    for (const char* text : c.traced)
      EXPECT_TRUE(talvo_test::contains(traced, text)) << c.name << ": " << text << "\n" << traced;
    EXPECT_TRUE(entities().empty()) << c.name;
  }
  import(small);
  EXPECT_EQ(entities().size(), 1u) << "a drawing inside 0..1 is not too large";
  fresh();
  import(dxfEntities({{"LINE", {{8, "0"}, {10, "-20000"}, {20, "-20000"}, {11, "-19999.5"},
                                {21, "-20000"}}}}));
  const std::vector<Imported> negative = entities();
  ASSERT_EQ(negative.size(), 1u) << "a small drawing far below 1 is not too large";
  EXPECT_FLOAT_EQ(negative[0].line.end[0], 0.5f);
}

TEST_F(DxfImport, TheBlockTableHolds10240Blocks) {
  DxfWriter w;
  w.beginSection("BLOCKS");
  for (int i = 0; i <= kDxfMaxBlocks; ++i) {
    w.item("BLOCK", {{2, "B" + std::to_string(i)}, {10, "0"}});
    w.item("ENDBLK", {});
  }
  w.endSection();
  w.section("ENTITIES", {{"LINE", {{8, "0"}, {10, "0"}, {11, "1"}}}});
  w.end();
  const std::size_t mark = talvo_test::traceMark();
  import(w);
  EXPECT_EQ(modul_maxblock, kDxfMaxBlocks);
  EXPECT_EQ(talvo_test::occurrences(talvo_test::traceSince(mark),
                                    "Es können nicht mehr als 10240 Blöcke gelesen werden."),
            2u)
      << "once in each pass";
  EXPECT_EQ(entities().size(), 1u);
}

TEST_F(DxfImport, SavedPensReachTheSettingsFile) {
  fs::create_directories(talvo_test::homeDir() + "/.Talvo");
  std::snprintf(zeichnung.dxfPen[1].color, sizeof zeichnung.dxfPen[1].color, "%s", "green");
  zeichnung.dxfPen[1].pixel = 12345;
  DXF_StiftFarbe_CB(nullptr, nullptr, nullptr);
  EXPECT_EQ(zeichnung.dxfPen[1].pixel, fn_getcolor("green"));
  DXF_Sichern_CB(nullptr, nullptr, nullptr);
  const std::string ini = talvo_test::readFile(talvo_test::homeDir() + "/.Talvo/system.ini");
  const std::size_t at = ini.find("DFX_PEN__COLOR1");
  ASSERT_NE(at, std::string::npos) << ini;
  const std::string line = ini.substr(at, ini.find('\n', at) - at);
  EXPECT_TRUE(talvo_test::contains(line, "green")) << line;
}

TEST_F(DxfImport, AFileWithoutLineEndsIsRefused) {
  talvo_test::writeFile(dxfPath(), std::string(1279, 'x') + "\n0\nEOF\n");
  const std::size_t mark = talvo_test::traceMark();
  importFile();
  EXPECT_TRUE(talvo_test::contains(talvo_test::traceSince(mark),
                                   "Die DXF-Datei " + dxfPath() + " hat keinen Zeilenabschluss."));
  EXPECT_FALSE(talvo_test::fileExists(logPath()))
      << "no pass read the file";
}

// Files written by another program (ezdxf, see fixtures/make_dxf_fixtures.py):
// the same plan in millimetres as R12 and as R2000 with CLASSES and OBJECTS.
TEST_F(DxfImport, PlansOfAnotherProgramArriveInMetresAtTheOrigin) {
  for (const char* name : {"plan_r12.dxf", "plan_r2000.dxf"}) {
    fresh();
    fs::copy_file(std::string(TALVO_SOURCE_DIR) + "/tests/cad/exchange/dxf/fixtures/" + name,
                  dxfPath(), fs::copy_options::overwrite_existing);
    importFile(0.001f);
    EXPECT_STREQ(qmCAD_LayerName(qmDXF_GetLayerNumber("Wand")), "Wand") << name;
    EXPECT_EQ(qmCAD_LayerStift(qmDXF_GetLayerNumber("Wand")), 3) << name;
    EXPECT_EQ(qmCAD_LayerLinetype(qmDXF_GetLayerNumber("Achse")), qmDXF_GetLTypeNumber("DASHED"))
        << name;
    EXPECT_GT(qmDXF_GetLTypeNumber("DASHED"), kDxfFirstLineType) << name;
    const std::vector<Imported> e = entities();
    ASSERT_EQ(e.size(), 9u) << name << ": three lines, an arc, a circle, a point of four\n"
                            << log();
    EXPECT_EQ(e[0].record.layer, qmDXF_GetLayerNumber("Wand")) << name;
    EXPECT_FLOAT_EQ(e[0].line.start[0], 0) << name;
    EXPECT_FLOAT_EQ(e[0].line.start[1], 0) << name;
    EXPECT_FLOAT_EQ(e[0].line.end[0], 5) << name;
    EXPECT_EQ(e[3].record.geometryKind, GEOMETRY_ARC) << name;
    EXPECT_FLOAT_EQ(e[3].arc.radius, 0.5f) << name;
    EXPECT_FLOAT_EQ(e[3].arc.sweep, 180) << name;
    EXPECT_FLOAT_EQ(e[4].arc.sweep, 360) << name;
    EXPECT_EQ(e[4].arc.color, "blue") << name << ": colour 5 of its own";
    EXPECT_FALSE(talvo_test::contains(log(), "Unbekannte Gruppe")) << name << "\n" << log();
  }
}

// Inputs the fuzz target found (and the faults mended on purpose): each is
// imported by both passes without a fault; the sanitizer build checks
// every array access.
TEST_F(DxfImport, FoundInputsImportWithoutFault) {
  const fs::path folder = fs::path(TALVO_SOURCE_DIR) / "tests/cad/fuzz/dxf_regressions";
  int replayed = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    fresh();
    fs::copy_file(entry.path(), dxfPath(), fs::copy_options::overwrite_existing);
    importFile();
    EXPECT_LE(modul_MaxLType, 127) << entry.path();
    ++replayed;
  }
  EXPECT_GE(replayed, 7);
  // The arcs with far angles are written with a sweep in (0, 360].
  fresh();
  fs::copy_file(folder / "arc_angles_far_and_nan.dxf", dxfPath(),
                fs::copy_options::overwrite_existing);
  importFile();
  const std::vector<Imported> e = entities();
  ASSERT_EQ(e.size(), 1u) << "the far angles; the arcs without a number are left out";
  EXPECT_GT(e[0].arc.sweep, 0);
  EXPECT_LE(e[0].arc.sweep, 360);
}

// --- Entities -------------------------------------------------------------------------------

TEST_F(DxfImport, ArcsSweepCounterClockwiseFromTheirStart) {
  struct Case {
    const char* name;
    DxfGroups groups;
    float sweep;
  };
  const Case cases[] = {
      {"350 to 10", {{8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "350"}, {51, "10"}}, 20},
      {"0 to 270", {{8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "270"}}, 270},
      {"circle", {{8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}}, 360},
  };
  for (const Case& c : cases) {
    fresh();
    import(dxfEntities({{"ARC", c.groups}}));
    const std::vector<Imported> e = entities();
    ASSERT_EQ(e.size(), 1u) << c.name;
    EXPECT_EQ(e[0].record.geometryKind, GEOMETRY_ARC);
    EXPECT_FLOAT_EQ(e[0].arc.sweep, c.sweep) << c.name;
    EXPECT_FLOAT_EQ(e[0].arc.radius, 1) << c.name;
    const std::vector<double> normal = numbersAfter(e[0].attribute, "ABC:", 3);
    EXPECT_NEAR(normal[0], 0, 1e-9) << e[0].attribute;
    EXPECT_NEAR(normal[1], 0, 1e-9) << e[0].attribute;
    EXPECT_EQ(normal[2], -1) << e[0].attribute;
    EXPECT_EQ(e[0].arc.segments, 72) << "radius 1: 72 chords a turn";
  }
  EXPECT_EQ(zeichnung.Circle_Steps, 36);
}

TEST_F(DxfImport, ArcStartDirectionAndTheUsersCircleResolution) {
  zeichnung.Circle_Steps = 12;
  import(dxfEntities({{"ARC", {{8, "0"}, {10, "0"}, {20, "0"}, {40, "0.3"}, {50, "0"},
                               {51, "270"}}}}));
  const std::vector<Imported> e = entities();
  ASSERT_EQ(e.size(), 1u);
  const std::vector<double> start = numbersAfter(e[0].attribute, "Vec:", 3);
  EXPECT_NEAR(start[0], 1, 1e-9) << e[0].attribute;
  EXPECT_NEAR(start[1], 0, 1e-9) << e[0].attribute;
  EXPECT_EQ(start[2], 0) << e[0].attribute;
  EXPECT_TRUE(talvo_test::contains(e[0].attribute, "SA:90 EA360 A:270 Ra:0.3")) << e[0].attribute;
  EXPECT_EQ(e[0].arc.segments, 72) << "radius 0.3: 72 chords a turn";
  EXPECT_EQ(zeichnung.Circle_Steps, 12) << "the user's value after the import";
}

TEST_F(DxfImport, ZeroLengthLinesAndPointsAsSquares) {
  import(dxfEntities({{"LINE", {{8, "0"}, {10, "5"}, {20, "5"}, {11, "5"}, {21, "5"}}},
                      {"POINT", {{8, "0"}, {10, "1"}, {20, "1"}}},
                      {"POINT", {{8, "0"}, {10, "3"}, {20, "2"}, {39, "0"}}}}));
  const std::vector<Imported> e = entities();
  ASSERT_EQ(e.size(), 8u) << "the zero line is not written; two squares of four lines";
  const float expected[4][4] = {
      {-0.05f, -0.05f, 0.05f, -0.05f},
      {0.05f, -0.05f, 0.05f, 0.05f},
      {0.05f, 0.05f, -0.05f, 0.05f},
      {-0.05f, 0.05f, -0.05f, -0.05f},
  };
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(e[i].line.start[0], expected[i][0], 1e-6) << i;
    EXPECT_NEAR(e[i].line.start[1], expected[i][1], 1e-6) << i;
    EXPECT_NEAR(e[i].line.end[0], expected[i][2], 1e-6) << i;
    EXPECT_NEAR(e[i].line.end[1], expected[i][3], 1e-6) << i;
    EXPECT_EQ(e[i].attribute.substr(e[i].attribute.size() - 8), "->POINT;");
  }
  EXPECT_EQ(e[4].line.start[0], e[4].line.end[0]) << "39 = 0: lines of length 0, written";
  EXPECT_FLOAT_EQ(e[4].line.start[0], 2) << "the minimum (1, 1) lies at the origin";
}

TEST_F(DxfImport, ColoursFromEntitiesLayersAndPenSlots) {
  struct Case {
    const char* name;
    bool layerRule;
    DxfGroups groups;
    std::uint8_t pen;
    const char* colour;
  };
  const Case cases[] = {
      {"62 = 1", false, {{8, "Wall"}, {62, "1"}, {10, "0"}, {11, "1"}}, 5, "red"},
      {"rule, 8 then 62", true, {{8, "Wall"}, {62, "1"}, {10, "0"}, {11, "1"}}, 5, "red"},
      {"rule, 62 then 8", true, {{62, "1"}, {8, "Wall"}, {10, "0"}, {11, "1"}}, 3, "green"},
      {"no rule, 62 then 8", false, {{62, "1"}, {8, "Wall"}, {10, "0"}, {11, "1"}}, 5, "red"},
      {"colour 8: the last pen", false, {{8, "Wall"}, {62, "8"}, {10, "0"}, {11, "1"}}, 1,
       "white"},
  };
  for (const Case& c : cases) {
    DxfWriter w;
    w.beginSection("TABLES");
    w.item("LAYER", {{2, "Wall"}, {62, "3"}});
    w.endSection();
    w.section("ENTITIES", {{"LINE", c.groups}});
    w.end();
    fresh();
    zeichnung.DXF_IMPORT_LAYERFLAG = c.layerRule ? 1 : 0;
    qmDXF_ResetColorMemory();
    import(w);
    const std::vector<Imported> e = entities();
    ASSERT_EQ(e.size(), 1u) << c.name;
    EXPECT_EQ(e[0].line.pen, c.pen) << c.name;
    EXPECT_EQ(e[0].line.color, c.colour) << c.name;
  }
  EXPECT_STREQ(ConvertColorNumber2ColorName(256), "white") << "256 keeps the last name";
  EXPECT_STREQ(ConvertColorNumber2ColorName(1), "red");
  EXPECT_STREQ(ConvertColorNumber2ColorName(256), "red");
  EXPECT_STREQ(ConvertColorNumber2ColorName(-3), "red");
}

TEST_F(DxfImport, BlockNamesInAttributeTextsCannotAddItems) {
  std::snprintf(in.name, sizeof in.name, "%s", "DO;OR=x\x01");
  talvosys.matrixLevel = 3;
  ActualLine = 120;
  const std::string text = qmDXF_genAttribDescription("LINE");
  talvosys.matrixLevel = 0;
  EXPECT_EQ(text, "src=120->->LINE(DO_OR_x_ S3);");
  EXPECT_STREQ(qmDXF_genAttribDescription("LINE"), "src=120->->LINE;");
}

// --- Texts and dimensions -------------------------------------------------------------

// The texts and dimension texts of the open drawing, in record order.
std::vector<TextRecord> importedTexts(std::uint8_t applicationType) {
  std::vector<TextRecord> out;
  const long count = functiongetmaxrecords_lng();
  for (long n = 1; n <= count; ++n) {
    long m = n;
    if (functionreadindex_short(&m) == 0 || cadindex.applicationType != applicationType) continue;
    readattribut();
    EXPECT_NE(holetext(nullptr), 0) << n;
    out.push_back(pictext);
  }
  return out;
}

std::string text1(const TextRecord& r) { return std::string(r.text1, strnlen(r.text1, sizeof r.text1)); }
std::string fontOf(const TextRecord& r) {
  return std::string(r.fontName, strnlen(r.fontName, sizeof r.fontName));
}

class DxfTextImport : public DxfImport {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DxfImport::SetUp());
    use_ = talvo_test::qmDir("QM_USE");
    TALVO_REQUIRE(talvo_test::installSubstituteFont(use_), "fonts-liberation (Liberation Sans Narrow)");
    std::snprintf(talvosys.directory[SYSDIR_USE], sizeof talvosys.directory[SYSDIR_USE], "%s",
                  use_.c_str());
    talvo_test::fillTextSettings(*zeichnung.textParameters);
    zeichnung.textParameters->Flag_UseText = 1;
    zeichnung.Dimension_Fineness = 0;
    zeichnung.Use_Masskettendarstellung = 0;
    zeichnung.Dimension_3D = 0;
    zeichnung.dimensionTextAbove[0] = zeichnung.dimensionTextBelow[0] = '\0';
  }
  std::string use_;
};

TEST_F(DxfTextImport, AlignmentsFromTextGroupsAndMtextAttachment) {
  struct Case {
    const char* entity;
    DxfGroups groups;
    std::int16_t alignment;
  };
  const Case cases[] = {
      {"TEXT", {{72, "1"}, {73, "0"}}, 129},  {"TEXT", {{72, "2"}, {73, "3"}}, 138},
      {"TEXT", {{72, "0"}, {73, "2"}}, 132},  {"TEXT", {{72, "3"}, {73, "1"}}, 128},
      {"TEXT", {{72, "1"}, {73, "4"}}, 128},  {"MTEXT", {{71, "5"}}, 133},
      {"MTEXT", {{71, "1"}}, 136},            {"MTEXT", {{71, "9"}}, 130},
      {"MTEXT", {{71, "12"}}, 128},
  };
  std::vector<std::pair<std::string, DxfGroups>> items;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    DxfGroups g = {{8, "0"}, {10, std::to_string(i)}, {20, "0"}, {40, "2.5"}, {1, "T" + std::to_string(i)}};
    g.insert(g.end(), cases[i].groups.begin(), cases[i].groups.end());
    items.push_back({cases[i].entity, g});
  }
  import(dxfEntities(items));
  const std::vector<TextRecord> texts = importedTexts(APPLICATION_TEXT);
  ASSERT_EQ(texts.size(), std::size(cases));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(text1(texts[i]), "T" + std::to_string(i));
    EXPECT_EQ(texts[i].alignment, cases[i].alignment) << i;
    EXPECT_FLOAT_EQ(texts[i].height * static_cast<float>(texts[i].scaleFactor), 2.5f * 0.95f) << i;
  }
}

// The texts of files of each kind reach the drawing in UTF-8: the code
// page $DWGCODEPAGE declares, UTF-8 from AC1021 on, without a header UTF-8
// where the bytes are UTF-8 and else code page 1252, and "\\U+XXXX".
TEST_F(DxfTextImport, TextsArriveInUtf8WhateverTheFileDeclares) {
  const std::vector<std::string>& strings = talvo_test::germanStrings();
  struct Case {
    const char* name;
    const char* version;   // nullptr: no header
    const char* codePage;  // nullptr: none declared
    const char* bytes;     // how the texts are written
  } cases[] = {
      {"R12 in code page 1252", "AC1009", "ANSI_1252", "CP1252"},
      {"R12 in ISO-8859-15", "AC1009", "ISO8859-15", "ISO-8859-15"},
      {"R12 in DOS 850", "AC1009", "DOS850", "CP850"},
      {"2007 in UTF-8 beside a code page", "AC1021", "ANSI_1252", "UTF-8"},
      {"2018 in UTF-8", "AC1032", nullptr, "UTF-8"},
      {"no header, UTF-8", nullptr, nullptr, "UTF-8"},
      {"no header, code page 1252", nullptr, nullptr, "CP1252"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    DxfWriter w;
    if (c.version != nullptr) {
      w.beginSection("HEADER");
      w.item("$ACADVER", {{1, c.version}}, 9);
      if (c.codePage != nullptr) w.item("$DWGCODEPAGE", {{3, c.codePage}}, 9);
      w.endSection();
    }
    std::vector<std::string> expected;
    w.beginSection("ENTITIES");
    for (std::size_t i = 0; i < strings.size(); ++i) {
      const std::string bytes = talvo_test::encodedAs(strings[i], c.bytes);
      if (bytes.empty()) continue;  // the encoding lacks a character of it
      expected.push_back(strings[i]);
      w.item("TEXT", {{8, "0"}, {10, std::to_string(i)}, {20, "0"}, {40, "2.5"}, {1, bytes}});
    }
    w.item("TEXT", {{8, "0"}, {10, "9"}, {20, "0"}, {40, "2.5"}, {1, "Pfeil \\U+2192 \\U+00C4"}});
    expected.push_back("Pfeil \xE2\x86\x92 \xC3\x84");
    w.endSection();
    w.end();
    import(w);
    const std::vector<TextRecord> texts = importedTexts(APPLICATION_TEXT);
    ASSERT_EQ(texts.size(), expected.size());
    // The record keeps "," and ";" as its escapes; read back they are whole.
    for (std::size_t i = 0; i < texts.size(); ++i) {
      std::string stored = text1(texts[i]);
      convertfromascii(stored.data());
      EXPECT_EQ(std::string(stored.c_str()), expected[i]);
    }
  }
}

TEST_F(DxfTextImport, TextPartsFormattingCutAndAttributes) {
  std::vector<std::pair<std::string, DxfGroups>> items = {
      {"MTEXT", {{8, "0"}, {10, "0"}, {3, "eins"}, {3, "zwei"}, {1, "drei"}}},
      {"MTEXT", {{8, "0"}, {10, "0"}, {1, "{\\fArial|b0;Text}"}}},
      {"TEXT", {{8, "0"}, {10, "0"}, {1, "%%c 12"}}},
      {"ATTRIB", {{8, "0"}, {10, "-50"}, {20, "-50"}, {1, "weg"}}},
  };
  DxfGroups lengthy = {{8, "0"}, {10, "0"}};
  for (int i = 0; i < 8; ++i) lengthy.push_back({3, std::string(250, 'x')});
  items.push_back({"MTEXT", lengthy});
  items.push_back({"LINE", {{8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}}});
  import(dxfEntities(items));
  const std::vector<TextRecord> texts = importedTexts(APPLICATION_TEXT);
  ASSERT_EQ(texts.size(), 4u) << "the ATTRIB is dropped";
  const std::string parts = text1(texts[0]);
  const std::size_t one = parts.find("eins"), two = parts.find("zwei"), three = parts.find("drei");
  ASSERT_NE(one, std::string::npos) << parts;
  EXPECT_LT(one, two) << parts;
  EXPECT_LT(two, three) << parts;
  EXPECT_EQ(text1(texts[1]), "Text");
  EXPECT_EQ(text1(texts[2]), "d 12");
  // 8 parts of 250 characters, each behind an escaped line feed, cut to at
  // most 1,278 characters and to what fits the entity's attribute text.
  std::string full;
  for (int i = 0; i < 8; ++i) full += "\\010" + std::string(250, 'x');
  const std::string cut = text1(texts[3]);
  EXPECT_GT(cut.size(), 1000u);
  EXPECT_LE(cut.size(), 1278u);
  EXPECT_EQ(full.rfind(cut, 0), 0u) << "the text's start, whole escapes only";
  EXPECT_EQ(cut.back(), 'x');
  // The ATTRIB did not widen the limits: the line stays at the origin.
  const std::vector<Imported> e = entities();
  bool lineAtOrigin = false;
  for (const Imported& i : e)
    if (i.record.geometryKind == GEOMETRY_LINE && i.record.applicationType == APPLICATION_NORMAL)
      lineAtOrigin = lineAtOrigin || (i.line.start[0] == 0 && i.line.start[1] == 0);
  EXPECT_TRUE(lineAtOrigin);
}

TEST_F(DxfTextImport, StylesChooseAFontOnlyFromTheFontFolder) {
  fs::copy_file(use_ + "/fnt/arialn.ttf", use_ + "/fnt/Romans.ttf",
                fs::copy_options::overwrite_existing);
  fs::create_directories(dir_ + "/fnt");
  fs::copy_file(use_ + "/fnt/arialn.ttf", dir_ + "/fnt/Fremd.ttf", fs::copy_options::overwrite_existing);
  const std::string outside = "../" + fs::relative(dir_, use_).string() + "/fnt/Fremd";
  struct Case {
    std::string style;
    const char* font;
  };
  const Case cases[] = {{"Romans", "Romans"}, {"Gibtsnicht", "arialn"}, {outside, "arialn"},
                        {"/" + dir_ + "/fnt/Fremd", "arialn"}};
  std::vector<std::pair<std::string, DxfGroups>> items;
  for (const Case& c : cases)
    items.push_back({"TEXT", {{8, "0"}, {10, "0"}, {7, c.style}, {1, "Abc"}}});
  import(dxfEntities(items));
  const std::vector<TextRecord> texts = importedTexts(APPLICATION_TEXT);
  ASSERT_EQ(texts.size(), std::size(cases));
  for (std::size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(fontOf(texts[i]), cases[i].font) << cases[i].style;
}

TEST_F(DxfTextImport, DimensionTextsAreMeasuredReadOrGiven) {
  struct Case {
    const char* text;
    std::string upper, lower;
  };
  // The measured points 13 and 14 lie 3 apart.
  const std::string measured = functiongetdimtext_str(3.0f);
  const Case cases[] = {
      {"<>", measured, ""},
      {"\xC2\xB1<>", measured, ""},
      {"2.50", functiongetdimtext_str(2.5f), ""},
      {"{<>\\X1.5}", measured, functiongetdimtext_str(1.5f)},
  };
  std::vector<std::pair<std::string, DxfGroups>> items;
  for (const Case& c : cases)
    items.push_back({"DIMENSION", {{8, "0"}, {10, "0"}, {20, "1"}, {13, "0"}, {23, "0"},
                                   {14, "3"}, {24, "0"}, {40, "2.5"}, {1, c.text}, {3, "STANDARD"},
                                   {7, "Gibtsnicht"}}});
  import(dxfEntities(items));
  const std::vector<TextRecord> dims = importedTexts(APPLICATION_DIMENSION);
  ASSERT_EQ(dims.size(), std::size(cases));
  for (std::size_t i = 0; i < dims.size(); ++i) {
    EXPECT_EQ(text1(dims[i]), cases[i].upper) << cases[i].text;
    EXPECT_EQ(std::string(dims[i].text2, strnlen(dims[i].text2, sizeof dims[i].text2)), cases[i].lower)
        << cases[i].text;
    EXPECT_EQ(fontOf(dims[i]), "cour") << cases[i].text;
  }
}

// The fuzz target's sample: texts with bad style names, separators and
// formatting, an ATTRIB and each dimension text form import whole.
TEST_F(DxfTextImport, TheSampleOfEveryKindImportsItsTextsAndDimensions) {
  import(talvo_test::dxfSampleOfEveryKind());
  const std::vector<TextRecord> texts = importedTexts(APPLICATION_TEXT);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(text1(texts[1]), "a\\059b\\061c") << "the writer takes ; and = as escapes";
  EXPECT_EQ(fontOf(texts[1]), "arialn");
  EXPECT_EQ(texts[2].alignment, 133);
  EXPECT_NE(text1(texts[2]).find("yz"), std::string::npos) << text1(texts[2]);
  EXPECT_EQ(importedTexts(APPLICATION_DIMENSION).size(), 2u)
      << "a dimension of two equal measured points is refused";
}

// --- Block inserts ---------------------------------------------------------------------

// A BLOCKS section of the given blocks (name, base x, base y, entities;
// `ended` false leaves a block without its ENDBLK).
struct DxfBlock {
  std::string name;
  std::string baseX, baseY;
  std::vector<std::pair<std::string, DxfGroups>> entities;
  bool ended = true;
};

DxfWriter withBlocks(const std::vector<DxfBlock>& blocks,
                     const std::vector<std::pair<std::string, DxfGroups>>& entities) {
  DxfWriter w;
  w.beginSection("TABLES");
  w.beginTable("LAYER");
  w.item("LAYER", {{2, "Wall"}, {62, "3"}});
  w.item("LAYER", {{2, "Other"}, {62, "4"}});
  w.endTable();
  w.endSection();
  w.beginSection("BLOCKS");
  for (const DxfBlock& b : blocks) {
    w.item("BLOCK", {{8, "0"}, {2, b.name}, {70, "0"}, {10, b.baseX}, {20, b.baseY}, {30, "0"}});
    for (const auto& [name, groups] : b.entities) w.item(name, groups);
    if (b.ended) w.item("ENDBLK", {{8, "0"}});
  }
  w.endSection();
  w.section("ENTITIES", entities);
  w.end();
  return w;
}

DxfGroups lineGroups(const char* layer, const char* x1, const char* y1, const char* x2,
                     const char* y2) {
  return {{8, layer}, {10, x1}, {20, y1}, {11, x2}, {21, y2}};
}

// An LWPOLYLINE from (x1, y1) to (x2, y2), its one segment bent by `bulge`.
std::pair<std::string, DxfGroups> bentLwpolylineOf(const char* x1, const char* y1,
                                                   const char* bulge, const char* x2,
                                                   const char* y2) {
  return {"LWPOLYLINE",
          {{8, "0"}, {90, "2"}, {70, "0"}, {10, x1}, {20, y1}, {42, bulge}, {10, x2}, {20, y2}}};
}

DxfGroups insertOf(const char* name, const char* layer, const char* x, const char* y,
                   DxfGroups more = {}) {
  DxfGroups g = {{8, layer}, {2, name}, {10, x}, {20, y}};
  g.insert(g.end(), more.begin(), more.end());
  return g;
}

// The lines of an import whose attribute text names `entity`, as
// "x1 y1 x2 y2 @layer".
std::vector<std::string> placedLines(const std::vector<Imported>& all, const std::string& mark) {
  std::vector<std::string> out;
  for (const Imported& e : all) {
    if (e.record.geometryKind != GEOMETRY_LINE || e.attribute.find(mark) == std::string::npos)
      continue;
    char text[160];
    std::snprintf(text, sizeof text, "%g %g %g %g @%d", e.line.start[0], e.line.start[1],
                  e.line.end[0], e.line.end[1], e.record.layer);
    out.emplace_back(text);
  }
  return out;
}

TEST_F(DxfImport, AnInsertPlacesItsBlockMovedTurnedScaledOnItsLayer) {
  const DxfWriter w = withBlocks(
      {{"DOOR", "1", "1", {{"LINE", lineGroups("Other", "1", "1", "2", "1")}}}},
      {{"LINE", lineGroups("0", "0", "0", "1", "0")},
       {"INSERT", insertOf("DOOR", "Wall", "10", "0",
                           {{41, "2"}, {42, "2"}, {43, "2"}, {50, "90"}})},
       {"INSERT", insertOf("DOOR", "Wall", "20", "0")},
       {"INSERT", insertOf("NOSUCH", "Wall", "30", "0")}});
  import(w);
  const std::int16_t wall = qmDXF_GetLayerNumber("Wall");
  const std::vector<Imported> all = entities();
  const std::vector<std::string> placed = placedLines(all, "(DOOR S3)");
  ASSERT_EQ(placed.size(), 2u) << "each insert writes the block again; an unknown one nothing";
  EXPECT_EQ(placed[0], "10 0 10 2 @" + std::to_string(wall));
  EXPECT_EQ(placed[1], "20 0 21 0 @" + std::to_string(wall));
  // The attribute names the INSERT's last line, the block and its level.
  std::vector<std::string> lines;
  std::istringstream stream(w.text());
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  std::size_t at = 0;
  while (at < lines.size() && lines[at] != "INSERT") ++at;
  while (at + 1 < lines.size() && lines[at + 1] != "0") at += 2;
  const std::string first = "src=" + std::to_string(at + 1) + "->->LINE(DOOR S3);";
  EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const Imported& e) {
    return e.attribute == first;
  })) << first;
  EXPECT_EQ(log().find("NOSUCH"), std::string::npos) << "an unknown block is not reported";
  EXPECT_EQ(talvosys.matrixLevel, 0);
}

// A run without a window (the fuzz target's) places inserts through the
// first window's matrix stack and leaves the window as it was.
TEST_F(DxfImport, AnInsertWithoutAWindowIsPlaced) {
  const auto windows = zeichnung.windowCount;
  zeichnung.windowCount = 0;
  zeichnung.currentWindow = 0;
  import(withBlocks({{"DOOR", "0", "0", {{"LINE", lineGroups("0", "0", "0", "1", "0")}}}},
                    {{"LINE", lineGroups("0", "0", "0", "1", "0")},
                     {"INSERT", insertOf("DOOR", "0", "10", "0")}}));
  EXPECT_EQ(zeichnung.currentWindow, 0);
  zeichnung.currentWindow = 1;
  zeichnung.windowCount = windows;
  EXPECT_EQ(placedLines(entities(), "(DOOR S3)"), std::vector<std::string>{"10 0 11 0 @1"});
}

TEST_F(DxfImport, NestedInsertsCarryBothPlacementsAndTheOuterLayer) {
  const DxfWriter w = withBlocks(
      {{"INNER", "0", "0", {{"LINE", lineGroups("0", "0", "0", "1", "0")}}},
       {"OUTER", "0", "0",
        {{"LINE", lineGroups("Other", "0", "1", "1", "1")},
         {"INSERT", insertOf("INNER", "Other", "5", "0", {{50, "90"}})},
         {"LINE", lineGroups("Other", "0", "2", "1", "2")}}}},
      {{"LINE", lineGroups("0", "0", "0", "1", "0")},
       {"INSERT", insertOf("OUTER", "Wall", "100", "0")}});
  import(w);
  const std::string wall = "@" + std::to_string(qmDXF_GetLayerNumber("Wall"));
  const std::vector<Imported> all = entities();
  EXPECT_EQ(placedLines(all, "(INNER S6)"), std::vector<std::string>{"105 0 105 1 " + wall});
  EXPECT_EQ(placedLines(all, "(OUTER S3)"),
            (std::vector<std::string>{"100 1 101 1 " + wall, "100 2 101 2 " + wall}))
      << "the line after the inner insert keeps the outer insert's layer";
}

TEST_F(DxfImport, SelfInsertingTooDeepAndUnendedBlocksAreBounded) {
  struct Case {
    const char* name;
    std::vector<DxfBlock> blocks;
    const char* inserted;
    std::size_t lines;     // lines placed through inserts
    const char* refused;   // the block named in the log line, or null
  };
  const Case cases[] = {
      {"itself", {{"SELF", "0", "0", {{"LINE", lineGroups("0", "0", "0", "1", "0")},
                                      {"INSERT", insertOf("SELF", "0", "1", "0")}}}},
       "SELF", 1, "SELF"},
      {"through another",
       {{"A", "0", "0", {{"LINE", lineGroups("0", "0", "0", "1", "0")}, {"INSERT", insertOf("B", "0", "0", "1")}}},
        {"B", "0", "0", {{"LINE", lineGroups("0", "0", "0", "1", "0")}, {"INSERT", insertOf("A", "0", "0", "1")}}}},
       "A", 2, "A"},
      {"third level",
       {{"L1", "0", "0", {{"INSERT", insertOf("L2", "0", "0", "0")}}},
        {"L2", "0", "0", {{"INSERT", insertOf("L3", "0", "0", "0")}}},
        {"L3", "0", "0", {{"LINE", lineGroups("0", "0", "0", "1", "0")}}}},
       "L1", 0, "L3"},
      {"without ENDBLK",
       {{"OPEN", "0", "0", {{"LINE", lineGroups("0", "0", "0", "1", "0")}}, false}},
       "OPEN", 1, nullptr},
  };
  for (const Case& c : cases) {
    fresh();
    import(withBlocks(c.blocks, {{"LINE", lineGroups("0", "0", "0", "3", "0")},
                                 {"INSERT", insertOf(c.inserted, "0", "10", "0")},
                                 {"LINE", lineGroups("0", "0", "5", "3", "5")}}));
    const std::vector<Imported> all = entities();
    EXPECT_EQ(placedLines(all, " S").size(), c.lines) << c.name;
    EXPECT_EQ(placedLines(all, "->->LINE;").size(), 2u) << c.name << ": the file goes on";
    const std::string refusal = std::string("DXF-Import[INSERT]: Der Block ") +
                                (c.refused != nullptr ? c.refused : "") +
                                " ist zu tief verschachtelt oder fügt sich selbst ein; wird ignoriert";
    EXPECT_EQ(log().find(refusal) != std::string::npos, c.refused != nullptr) << c.name << log();
    EXPECT_EQ(talvosys.matrixLevel, 0) << c.name;
  }
}

TEST_F(DxfImport, PlacedEntitiesAreBoundedPerPass) {
  qmDXF_SetInsertEntityLimit(3);
  qm_QueueAnswer(-1);  // past the bound: asked, and the answer is to import
  const DxfWriter w = withBlocks(
      {{"TWO", "0", "0", {{"LINE", lineGroups("0", "0", "0", "1", "0")},
                          {"LINE", lineGroups("0", "0", "1", "1", "1")}}}},
      {{"INSERT", insertOf("TWO", "0", "0", "0")},
       {"INSERT", insertOf("TWO", "0", "10", "0")},
       {"INSERT", insertOf("TWO", "0", "20", "0")},
       {"INSERT", insertOf("TWO", "0", "30", "0")}});
  import(w);
  qmDXF_SetInsertEntityLimit(20000000);
  int left = 0;
  EXPECT_FALSE(qm_TakeQueuedAnswer(&left)) << "the question was asked";
  EXPECT_EQ(placedLines(entities(), "(TWO S3)").size(), 3u);
  const std::string text = log();
  const std::string refusal = "DXF-Import[INSERT]: Zu viele Einträge[4]; weitere Blöcke werden ignoriert";
  const std::size_t at = text.find(refusal);
  EXPECT_NE(at, std::string::npos) << text;
  EXPECT_EQ(text.find(refusal, at + 1), std::string::npos) << "reported once";
}

// Imports in a row whose block tables differ only in order and in names:
// each INSERT places the block its own file defines under that name. The
// table is held at one place for every import, as a new table often comes
// back where the last one was freed.
TEST_F(DxfImport, EachImportFindsTheBlocksOfItsOwnFile) {
  const std::pair<std::string, DxfGroups> line{"LINE", lineGroups("0", "0", "0", "4", "0")};
  const std::pair<std::string, DxfGroups> circle{"CIRCLE",
                                                 {{8, "0"}, {10, "0"}, {20, "0"}, {40, "1.5"}}};
  const DxfBlock k{"K", "0", "0", {line}}, l{"L", "0", "0", {circle}};
  struct File {
    std::vector<DxfBlock> blocks;
    const char* inserted;
    std::uint8_t placed;  // the kind the inserted block gives
  };
  struct Case {
    const char* name;
    File first, second;
  };
  const Case cases[] = {
      {"the same names in the other order", {{k, l}, "K", GEOMETRY_LINE},
       {{l, k}, "K", GEOMETRY_LINE}},
      {"the other order, the other block", {{k, l}, "K", GEOMETRY_LINE},
       {{l, k}, "L", GEOMETRY_ARC}},
      {"a name only the second file has", {{k}, "K", GEOMETRY_LINE}, {{l}, "L", GEOMETRY_ARC}},
  };
  const std::unique_ptr<DxfBlockEntry[]> table(new DxfBlockEntry[kDxfMaxBlocks + 1]);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const File* file : {&c.first, &c.second}) {
      fresh();
      ASSERT_TRUE(withBlocks(file->blocks, {{"INSERT", insertOf(file->inserted, "0", "10", "0")}})
                      .write(dxfPath()));
      qmDXF_SetImportFile(talvo_test::workDir().c_str(), "in.dxf");
      block = table.get();
      for (const std::int16_t pass : {0, 1}) {
        modul_ImportMode = pass;
        EXPECT_EQ(dodxfimport(nullptr), 0) << "pass " << pass;
      }
      block = nullptr;
      const std::vector<Imported> all = entities();
      ASSERT_EQ(all.size(), 1u) << file->inserted << " places its one entity";
      EXPECT_EQ(all[0].record.geometryKind, file->placed) << "block " << file->inserted;
      if (file->placed == GEOMETRY_LINE)
        EXPECT_FLOAT_EQ(all[0].line.end[0] - all[0].line.start[0], 4) << "K's line";
      else
        EXPECT_FLOAT_EQ(all[0].arc.radius, 1.5f) << "L's circle";
    }
  }
}

// A block of two bent polylines, a line and a text "B", inserted plain,
// mirrored in x, mirrored in y and turned, scaled and turned: each insert
// gives every entity once, and its text stands where the block puts it, as
// high as the insert makes it. A mirrored text keeps its box: its anchor
// stays, it runs the other way, aligned at its other end, and stays
// readable (a text record holds no mirrored glyphs).
TEST_F(DxfTextImport, TextsOfMirroredTurnedAndScaledInsertsKeepTheirBox) {
  const DxfBlock mark{"MARK", "0", "0",
                      {bentLwpolylineOf("0", "0", "0.5", "2", "1"),
                       bentLwpolylineOf("0", "1", "-0.4", "2", "0"),
                       {"LINE", lineGroups("0", "0", "0", "2", "0")},
                       {"TEXT", {{8, "0"}, {10, "0.5"}, {20, "0.25"}, {40, "0.5"}, {1, "B"}}}}};
  struct Case {
    const char* name;
    double x;                    // the insert point (x, 0)
    double sx, sy, degrees;      // its scales and turn
    DxfGroups groups;
  };
  const Case cases[] = {
      {"plain", 0, 1, 1, 0, {}},
      {"mirrored in x", 10, -1, 1, 0, {{41, "-1"}}},
      {"mirrored in y, turned 30 degrees", 20, 1, -1, 30, {{42, "-1"}, {50, "30"}}},
      {"twice as large, turned 90 degrees", 30, 2, 2, 90,
       {{41, "2"}, {42, "2"}, {43, "2"}, {50, "90"}}},
  };
  std::vector<std::pair<std::string, DxfGroups>> inserts;
  for (const Case& c : cases)
    inserts.push_back({"INSERT", insertOf("MARK", "0", std::to_string(c.x).c_str(), "0", c.groups)});
  import(withBlocks({mark}, inserts));
  const double shift[2] = {dxfpara.limits[0], dxfpara.limits[1]};
  const std::vector<TextRecord> texts = importedTexts(APPLICATION_TEXT);
  ASSERT_EQ(texts.size(), std::size(cases)) << log();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const Case& c = cases[i];
    const TextRecord& t = texts[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text1(t), "B");
    const double a = c.degrees * std::numbers::pi / 180;
    const double bx = 0.5 * c.sx, by = 0.25 * c.sy;
    EXPECT_NEAR(t.reference1[0], c.x + bx * std::cos(a) - by * std::sin(a) - shift[0], 1e-4);
    EXPECT_NEAR(t.reference1[1], bx * std::sin(a) + by * std::cos(a) - shift[1], 1e-4);
    EXPECT_NEAR(t.height * t.scaleFactor, 0.5 * std::fabs(c.sy) * 0.95, 1e-5);
    // The block's base line as placed; the other way when mirrored. The
    // end point lies a short text's width away, in floats.
    const bool mirrored = c.sx * c.sy < 0;
    const double sense = (c.sx < 0 ? -1 : 1) * (mirrored ? -1 : 1);
    const double ex = t.reference2[0] - t.reference1[0], ey = t.reference2[1] - t.reference1[1];
    const double length = std::hypot(ex, ey);
    ASSERT_GT(length, 0);
    EXPECT_NEAR(ex / length, sense * std::cos(a), 0.01);
    EXPECT_NEAR(ey / length, sense * std::sin(a), 0.01);
    EXPECT_EQ(t.alignment, mirrored ? 130 : 128) << "aligned at its right end when mirrored";
  }
  const std::vector<Imported> all = entities();
  EXPECT_EQ(placedLines(all, "->LINE(MARK S3);").size(), std::size(cases));
  const auto polylines = std::count_if(all.begin(), all.end(), [](const Imported& e) {
    return e.attribute.find("->LWPOLYLINE(MARK S3);") != std::string::npos;
  });
  EXPECT_EQ(polylines, static_cast<long>(2 * std::size(cases)));
}

TEST_F(DxfImport, AnExtrudedInsertIsPlacedUnmirroredWithAHelpCross) {
  const DxfWriter w = withBlocks(
      {{"DOOR", "0", "0", {{"LINE", lineGroups("0", "0", "0", "1", "0")}}}},
      {{"LINE", lineGroups("0", "0", "0", "1", "0")},
       {"INSERT", insertOf("DOOR", "0", "10", "0", {{210, "0"}, {220, "0"}, {230, "-1"}})}});
  import(w);
  const std::vector<Imported> all = entities();
  EXPECT_EQ(placedLines(all, "(DOOR S3)"), std::vector<std::string>{"10 0 11 0 @1"});
  const std::vector<std::string> cross = placedLines(all, "[DOOR] > Pos:10 0 0 ABC: 0 0 -1;");
  EXPECT_EQ(cross.size(), 2u);
}

TEST(DxfObjectCoordinates, ArbitraryAxes) {
  struct Case {
    DxfVector point, normal, world;
  };
  const Case cases[] = {
      {{1, 2, 3}, {0, 0, 1}, {1, 2, 3}},
      {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{1, 0, 0}, {0, 0, -1}, {-1, 0, 0}},
      {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    const DxfVector w = OcsToWcs(c.point.x, c.point.y, c.point.z, c.normal.x, c.normal.y, c.normal.z);
    EXPECT_NEAR(w.x, c.world.x, 1e-12);
    EXPECT_NEAR(w.y, c.world.y, 1e-12);
    EXPECT_NEAR(w.z, c.world.z, 1e-12);
  }
  const DxfVector zero = VecNormalize(0, 0.000001, 0);
  EXPECT_EQ(zero.y, 0);
  EXPECT_EQ(XXmain(), 1);
}

// --- Polylines, faces and solids ------------------------------------------------------

// A surface of the open drawing with its edges.
struct ImportedSurface {
  std::uint8_t applicationType;
  std::vector<std::array<float, 3>> corners;
  std::vector<std::string> colors, fills;
};

std::vector<ImportedSurface> importedSurfaces() {
  std::vector<ImportedSurface> out;
  const long count = functiongetmaxrecords_lng();
  for (long n = 1; n <= count; ++n) {
    long m = n;
    if (functionreadindex_short(&m) == 0 || cadindex.geometryKind != GEOMETRY_SURFACE) continue;
    ImportedSurface s{cadindex.applicationType, {}, {}, {}};
    talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
    talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
    short arcs = 0;
    EXPECT_NE(functionreadsurf_short(nullptr, -1, &arcs, nullptr), 0) << n;
    for (short i = talvosys.lineRangeStart; i <= talvosys.lineRangeEnd; ++i) {
      const WorkLine& l = linep[i];
      const ModelPoint& p = koor[l.startPoint];
      s.corners.push_back({p.x, p.y, p.z});
      s.colors.push_back(qm_field::trimmedBlanks(qm_field::text(l.color)));
      s.fills.push_back(qm_field::trimmedBlanks(qm_field::text(l.secondColor)));
    }
    out.push_back(s);
  }
  talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
  talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
  return out;
}

long recordsOfKind(std::uint8_t kind) {
  long found = 0;
  const long count = functiongetmaxrecords_lng();
  for (long n = 1; n <= count; ++n) {
    long m = n;
    if (functionreadindex_short(&m) != 0 && cadindex.geometryKind == kind) ++found;
  }
  return found;
}

DxfWriter polylineFile(const std::vector<std::pair<DxfGroups, std::vector<DxfGroups>>>& polylines,
                       const std::vector<std::pair<std::string, DxfGroups>>& more = {}) {
  DxfWriter w;
  w.beginSection("ENTITIES");
  for (const auto& [header, vertices] : polylines) {
    w.item("POLYLINE", header);
    for (const DxfGroups& v : vertices) w.item("VERTEX", v);
    w.item("SEQEND", {{8, "0"}});
  }
  for (const auto& [name, groups] : more) w.item(name, groups);
  w.endSection();
  w.end();
  return w;
}

DxfGroups vertexAt(const char* x, const char* y, DxfGroups more = {}) {
  DxfGroups g = {{8, "0"}, {10, x}, {20, y}, {30, "0"}};
  g.insert(g.end(), more.begin(), more.end());
  return g;
}

std::vector<DxfGroups> squareVertices() {
  return {vertexAt("0", "0"), vertexAt("2", "0"), vertexAt("2", "2"), vertexAt("0", "2")};
}

TEST_F(DxfImport, PolylinesBecomeSurfacesOrALine) {
  struct Case {
    const char* name;
    std::pair<std::string, DxfGroups> entity;  // or a POLYLINE when the name is empty
    std::pair<DxfGroups, std::vector<DxfGroups>> polyline;
    std::uint8_t applicationType;  // 0: a line
    std::size_t edges;
    bool bulged = false;  // its arcs are chords (72 a turn)
  };
  const Case cases[] = {
      {"closed POLYLINE", {}, {{{8, "0"}, {66, "1"}, {70, "1"}}, squareVertices()}, 10, 4},
      {"open POLYLINE", {}, {{{8, "0"}, {66, "1"}, {70, "0"}}, squareVertices()}, 8, 3},
      {"bulged POLYLINE",
       {},
       {{{8, "0"}, {66, "1"}, {70, "1"}},
        {vertexAt("0", "0", {{42, "1"}}), vertexAt("2", "0", {{42, "1"}}), vertexAt("2", "2")}},
       10,
       3 + 35 + 35,
       true},
      {"closed LWPOLYLINE",
       {"LWPOLYLINE",
        {{8, "0"}, {90, "4"}, {70, "1"}, {38, "5"}, {10, "0"}, {20, "0"}, {10, "2"}, {20, "0"},
         {42, "0.5"}, {10, "2"}, {20, "2"}, {10, "0"}, {20, "2"}}},
       {},
       10,
       4 + 23,
       true},
      {"open LWPOLYLINE",
       {"LWPOLYLINE",
        {{8, "0"}, {70, "0"}, {10, "0"}, {20, "0"}, {10, "2"}, {20, "0"}, {10, "2"}, {20, "2"}}},
       {},
       8,
       2},
  };
  for (const Case& c : cases) {
    fresh();
    if (c.entity.first.empty())
      import(polylineFile({c.polyline}));
    else
      import(dxfEntities({c.entity}));
    const std::vector<ImportedSurface> s = importedSurfaces();
    ASSERT_EQ(s.size(), 1u) << c.name;
    EXPECT_EQ(s[0].applicationType, c.applicationType) << c.name;
    EXPECT_EQ(s[0].corners.size(), c.edges) << c.name;
    for (const auto& p : s[0].corners) {
      EXPECT_EQ(p[2], 0) << c.name << ": elevations are not applied";
      if (!c.bulged) {
        EXPECT_TRUE(p[0] == 0 || p[0] == 2) << c.name << ": straight segments only";
      }
    }
  }
  fresh();
  import(polylineFile({{{{8, "0"}, {62, "5"}},
                        {vertexAt("0", "0", {{62, "3"}}), vertexAt("4", "0", {{62, "1"}})}}}));
  const std::vector<Imported> e = entities();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].record.geometryKind, GEOMETRY_LINE);
  EXPECT_EQ(e[0].line.color, ConvertColorNumber2ColorName(3)) << "the first vertex's colour";
}

TEST_F(DxfImport, MeshesFacesAndSolidsAreFilled) {
  std::vector<DxfGroups> grid;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      grid.push_back(vertexAt(std::to_string(c).c_str(), std::to_string(r).c_str(), {{70, "64"}}));
  import(polylineFile({{{{8, "0"}, {66, "1"}, {70, "16"}, {71, "3"}, {72, "3"}}, grid}}));
  std::vector<ImportedSurface> s = importedSurfaces();
  ASSERT_EQ(s.size(), 4u) << "a 3 x 3 mesh: 4 quads";
  for (const ImportedSurface& q : s) {
    EXPECT_EQ(q.corners.size(), 4u);
    EXPECT_NE(q.fills[0], "opaque") << "filled";
  }

  fresh();
  std::vector<DxfGroups> face = squareVertices();
  for (DxfGroups& v : face) v.push_back({70, "192"});
  face.push_back(vertexAt("0", "0", {{70, "128"}, {71, "1"}, {72, "2"}, {73, "-3"}}));
  face.push_back(vertexAt("0", "0", {{70, "128"}, {71, "1"}, {72, "3"}, {73, "4"}}));
  import(polylineFile({{{{8, "0"}, {66, "1"}, {70, "64"}, {71, "4"}, {72, "2"}}, face}}));
  s = importedSurfaces();
  ASSERT_EQ(s.size(), 2u) << "a polyface of 4 vertices and 2 faces";
  for (const ImportedSurface& t : s) EXPECT_EQ(t.corners.size(), 3u);

  fresh();
  import(dxfEntities({{"3DFACE", {{8, "0"}, {62, "1"}, {10, "0"}, {20, "0"}, {11, "2"}, {21, "0"},
                                  {12, "2"}, {22, "2"}, {13, "0"}, {23, "2"}, {70, "1"}}}}));
  s = importedSurfaces();
  ASSERT_EQ(s.size(), 1u);
  ASSERT_EQ(s[0].colors.size(), 4u);
  std::size_t opaque = 0;
  for (const std::string& c : s[0].colors) opaque += c == "opaque" ? 1 : 0;
  EXPECT_EQ(opaque, 1u) << "the first edge is invisible";

  for (const float factor : {1.0f, 0.001f}) {
    fresh();
    const std::string side = factor == 1 ? "2" : "2000";
    // The line and the SOLID share the minimum.
    import(dxfEntities({{"LINE", {{8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}}},
                        {"SOLID", {{8, "0"}, {10, "0"}, {20, "0"}, {11, side}, {21, "0"},
                                   {12, "0"}, {22, side}, {13, side}, {23, side}}}}),
           DxfLineEnd::LF, factor);
    EXPECT_EQ(recordsOfKind(GEOMETRY_SOLID), 2) << factor;
    float top = -1;
    for (const ImportedSurface& t : importedSurfaces())
      for (const auto& p : t.corners) top = std::max(top, p[2]);
    EXPECT_FLOAT_EQ(top, 1.0f) << "1 m high at factor " << factor;
  }
}

TEST_F(DxfImport, AThickSolidWithoutAWindowIsRaised) {
  const auto windows = zeichnung.windowCount;
  zeichnung.windowCount = 0;
  zeichnung.currentWindow = 0;
  import(dxfEntities({{"SOLID", {{8, "0"}, {10, "0"}, {20, "0"}, {11, "2"}, {21, "0"}, {12, "0"},
                                 {22, "2"}, {13, "2"}, {23, "2"}, {39, "3"}}}}));
  EXPECT_EQ(zeichnung.currentWindow, 0);
  zeichnung.currentWindow = 1;
  zeichnung.windowCount = windows;
  EXPECT_EQ(recordsOfKind(GEOMETRY_SOLID), 2);
  float top = -1;
  for (const ImportedSurface& t : importedSurfaces())
    for (const auto& p : t.corners) top = std::max(top, p[2]);
  EXPECT_FLOAT_EQ(top, 3.0f) << "raised by its thickness";
}

TEST_F(DxfImport, BadMeshesAndPolyfacesAreSkipped) {
  struct Case {
    const char* name;
    DxfGroups header;
    std::vector<DxfGroups> vertices;
    const char* logged;
  };
  std::vector<DxfGroups> faceBeyond = squareVertices(), faceWithZero = squareVertices();
  faceBeyond.push_back(vertexAt("0", "0", {{70, "128"}, {71, "1"}, {72, "2"}, {73, "9"}}));
  faceWithZero.push_back(vertexAt("0", "0", {{70, "128"}, {71, "1"}, {72, "0"}, {73, "3"}}));
  const Case cases[] = {
      {"index beyond", {{8, "0"}, {70, "64"}, {71, "4"}}, faceBeyond, "Eckpunkt[9][max:4]"},
      {"index 0", {{8, "0"}, {70, "64"}, {71, "4"}}, faceWithZero, "Eckpunkt[0][max:4]"},
      {"M 0", {{8, "0"}, {70, "64"}, {71, "0"}}, faceBeyond, "Eckpunkt[0][max:5]"},
      {"M x N too big", {{8, "0"}, {70, "16"}, {71, "3"}, {72, "3"}}, squareVertices(),
       "Eckpunkt[9][max:4]"},
      {"mesh M 0", {{8, "0"}, {70, "16"}, {71, "0"}, {72, "3"}}, squareVertices(),
       "Eckpunkt[0][max:4]"},
  };
  for (const Case& c : cases) {
    fresh();
    import(polylineFile({{c.header, c.vertices}}, {{"LINE", kUnitLine}}));
    EXPECT_TRUE(importedSurfaces().empty()) << c.name;
    EXPECT_NE(log().find(std::string("DXF-Import[POLYLINE]: Ungültiger ") + c.logged +
                         "; wird ignoriert"),
              std::string::npos)
        << c.name << log();
  }
}

TEST_F(DxfImport, PolylinesAtTheVertexLimits) {
  const auto many = [](long n) {
    std::vector<DxfGroups> v;
    v.reserve(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i)
      v.push_back({{10, std::to_string(i % 100)}, {20, std::to_string(i / 100)}});
    return v;
  };
  const long limit = std::min<long>(koor_ad.upper[1], MaximalPoints4Surface);
  import(polylineFile({{{{8, "0"}, {70, "1"}}, many(limit)}, {{{8, "0"}, {70, "1"}}, many(64001)}},
                      {{"LINE", kUnitLine}}));
  EXPECT_TRUE(importedSurfaces().empty());
  const std::string text = log();
  for (long n : {limit, 64000L}) {
    const std::string line = "DXF-Import[POLYLINE]: Eine Import-Fläche hat zu viele Eckkanten[" +
                             std::to_string(n) + "][max:" + std::to_string(limit) +
                             "]; wird ignoriert";
    EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_NE(traced().find(line), std::string::npos) << "in the trace too";
  }
}


// --- Curves against an outside reader -------------------------------------------

// A point of the file's world.
struct WorldPoint {
  double x, y, z;
};

double distanceToSegment(const WorldPoint& p, const WorldPoint& a, const WorldPoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  const double length2 = dx * dx + dy * dy + dz * dz;
  double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy + (p.z - a.z) * dz) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y, a.z + t * dz - p.z);
}

// The farthest any point lies from the nearest segment.
double farthestFrom(const std::vector<WorldPoint>& points,
                    const std::vector<std::pair<WorldPoint, WorldPoint>>& segments) {
  double farthest = 0;
  for (const WorldPoint& p : points) {
    double nearest = INFINITY;
    for (const auto& [a, b] : segments) nearest = std::min(nearest, distanceToSegment(p, a, b));
    farthest = std::max(farthest, nearest);
  }
  return farthest;
}

// What the import drew: the segments of every record as the kernel's
// readers give them, moved back by the import's shift into the file's
// world; with the chords per turn of each arc record.
struct DrawnImport {
  std::vector<std::pair<WorldPoint, WorldPoint>> segments;
  std::vector<float> arcChords;
  long records = 0;
};

DrawnImport drawnImport() {
  DrawnImport drawn;
  const double* shift = dxfpara.limits;
  const long count = functiongetmaxrecords_lng();
  for (long n = 1; n <= count; ++n) {
    long m = n;
    if (functionreadindex_short(&m) == 0) continue;
    ++drawn.records;
    talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
    talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
    short arcs = 0;
    bool read = false;
    switch (cadindex.geometryKind) {
      case GEOMETRY_LINE: read = functionreadlinie_short() != 0; break;
      case GEOMETRY_ARC:
        read = readarc() != 0 && buildarc() != 0;
        drawn.arcChords.push_back(arc.segments);
        break;
      case GEOMETRY_SURFACE: read = functionreadsurf_short(nullptr, 0, &arcs, nullptr) != 0; break;
      default: break;
    }
    EXPECT_TRUE(read) << "record " << n << " of kind " << int(cadindex.geometryKind);
    for (int k = talvosys.lineRangeStart; read && k <= talvosys.lineRangeEnd; ++k) {
      const ModelPoint& a = koor[linep[k].startPoint];
      const ModelPoint& b = koor[linep[k].endPoint];
      drawn.segments.push_back({{a.x + shift[0], a.y + shift[1], a.z + shift[2]},
                                {b.x + shift[0], b.y + shift[1], b.z + shift[2]}});
    }
  }
  talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
  talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
  return drawn;
}

// What ezdxf's curve reader prints for the file.
std::vector<std::string> curveReaderLines(const std::string& path) {
  QmLaunchPlace place;
  place.timeoutSeconds = talvo_test::scaledSeconds(60);
  const QmProcessResult result = qm_LaunchProgram(
      {"/usr/bin/python3", std::string(TALVO_SOURCE_DIR) + "/tests/cad/exchange/dxf/dxf_curve_reader.py",
       path},
      nullptr, true, 4000, &place);
  EXPECT_TRUE(result.started) << "ezdxf's reader did not start";
  EXPECT_FALSE(result.timedOut) << "waited " << place.timeoutSeconds << " s for ezdxf's reader";
  EXPECT_EQ(result.status, 0) << path;
  return result.lines;
}

// The entities ezdxf reads from the file, each as its kind and line type.
std::vector<std::pair<std::string, std::string>> outsideLineTypes(const std::string& path) {
  std::vector<std::pair<std::string, std::string>> entities;
  for (const std::string& line : curveReaderLines(path)) {
    char kind[64] = "", lineType[256] = "";
    long n = 0;
    if (std::sscanf(line.c_str(), "entity %63s %ld %255s", kind, &n, lineType) == 3)
      entities.push_back({kind, lineType});
  }
  return entities;
}

// The entities ezdxf reads from the file, each as its points.
std::vector<std::pair<std::string, std::vector<WorldPoint>>> outsideCurves(const std::string& path) {
  std::vector<std::pair<std::string, std::vector<WorldPoint>>> entities;
  for (const std::string& line : curveReaderLines(path)) {
    char kind[64] = "";
    long n = 0;
    WorldPoint p{};
    if (std::sscanf(line.c_str(), "entity %63s %ld", kind, &n) == 2)
      entities.push_back({kind, {}});
    else if (!entities.empty() && std::sscanf(line.c_str(), "%lf %lf %lf", &p.x, &p.y, &p.z) == 3)
      entities.back().second.push_back(p);
  }
  return entities;
}

// The groups of an entity of the R2000 form ezdxf reads: its subclass
// markers around the layer.
DxfGroups marked(const char* subclass, DxfGroups groups) {
  DxfGroups g = {{100, "AcDbEntity"}, {8, "0"}, {100, subclass}};
  g.insert(g.end(), groups.begin(), groups.end());
  return g;
}

DxfWriter r2000File(const std::vector<std::pair<std::string, DxfGroups>>& entities,
                    const std::vector<DxfBlock>& blocks = {}) {
  DxfWriter w;
  w.beginSection("HEADER");
  w.item("$ACADVER", {{1, "AC1015"}}, 9);
  w.endSection();
  if (!blocks.empty()) {
    w.beginSection("BLOCKS");
    for (const DxfBlock& b : blocks) {
      w.item("BLOCK", {{8, "0"}, {2, b.name}, {70, "0"}, {10, b.baseX}, {20, b.baseY}, {30, "0"}});
      for (const auto& [name, groups] : b.entities) w.item(name, groups);
      w.item("ENDBLK", {{8, "0"}});
    }
    w.endSection();
  }
  w.section("ENTITIES", entities);
  w.end();
  return w;
}

DxfGroups arcGroups(const char* x, const char* y, const char* r, const char* from,
                    const char* to, DxfGroups extrusion = {}) {
  DxfGroups g = {{10, x}, {20, y}, {30, "0"}, {40, r}};
  g.insert(g.end(), extrusion.begin(), extrusion.end());
  g.push_back({100, "AcDbArc"});
  g.push_back({50, from});
  g.push_back({51, to});
  return marked("AcDbCircle", g);
}

const DxfGroups kDownwards = {{210, "0"}, {220, "0"}, {230, "-1"}};
// A plane tilted about x: its normal leans towards -y.
const DxfGroups kTilted = {{210, "0"}, {220, "-0.6"}, {230, "0.8"}};

// A polyline of two corners, (0, 0) to (2, 1), bent by `bulge`, with the
// groups `more` (an extrusion), as an LWPOLYLINE.
std::pair<std::string, DxfGroups> bentLwpolyline(const char* bulge, DxfGroups more = {}) {
  DxfGroups g = {{90, "2"}, {70, "0"}, {10, "0"}, {20, "0"}, {42, bulge}, {10, "2"}, {20, "1"}};
  g.insert(g.end(), more.begin(), more.end());
  return {"LWPOLYLINE", marked("AcDbPolyline", g)};
}
// The same as a POLYLINE with its VERTEX entities and SEQEND.
std::vector<std::pair<std::string, DxfGroups>> bentPolyline(const char* bulge, DxfGroups more = {}) {
  DxfGroups header = {{66, "1"}, {10, "0"}, {20, "0"}, {30, "0"}, {70, "0"}};
  header.insert(header.end(), more.begin(), more.end());
  const auto vertex = [](const char* x, const char* y, DxfGroups bend) {
    DxfGroups g = {{100, "AcDb2dVertex"}, {10, x}, {20, y}, {30, "0"}};
    g.insert(g.end(), bend.begin(), bend.end());
    return std::pair<std::string, DxfGroups>{"VERTEX", marked("AcDbVertex", g)};
  };
  return {{"POLYLINE", marked("AcDb2dPolyline", header)},
          vertex("0", "0", {{42, bulge}}),
          vertex("2", "1", {}),
          {"SEQEND", {{100, "AcDbEntity"}, {8, "0"}}}};
}

// An INSERT of the block "BENT" at (0, 10) with the groups `more` (scales,
// a rotation).
std::pair<std::string, DxfGroups> insertOfBent(DxfGroups more) {
  DxfGroups g = {{2, "BENT"}, {10, "0"}, {20, "10"}, {30, "0"}};
  g.insert(g.end(), more.begin(), more.end());
  return {"INSERT", marked("AcDbBlockReference", g)};
}

// Each curve is drawn within 1.2 mm (a small one within a fiftieth of its
// extent) of the curve ezdxf reads from the same file, its chords' middles
// too (no coarse polygon), an arc with at least 72 chords a turn.
TEST_F(DxfImport, CurvesLieOnWhatAnotherReaderReads) {
  struct Case {
    const char* name;
    std::pair<std::string, DxfGroups> entity;
    long records;
    std::vector<std::pair<std::string, DxfGroups>> following = {};  // VERTEX, SEQEND
    std::vector<std::pair<std::string, DxfGroups>> bent = {};  // the block "BENT"
  };
  const auto polyline = [](const char* bulge, DxfGroups more = {}) {
    std::vector<std::pair<std::string, DxfGroups>> all = bentPolyline(bulge, more);
    return std::pair{all.front(), std::vector(all.begin() + 1, all.end())};
  };
  const auto tiltedPolyline = polyline("0.7", kTilted);
  const Case cases[] = {
      {"circle r 25 mm", {"CIRCLE", marked("AcDbCircle", {{10, "3"}, {20, "2"}, {30, "0"}, {40, "0.025"}})}, 1},
      {"circle r 4", {"CIRCLE", marked("AcDbCircle", {{10, "3"}, {20, "2"}, {30, "0"}, {40, "4"}})}, 1},
      {"arc 0 to 90", {"ARC", arcGroups("1", "1", "2.5", "0", "90")}, 1},
      {"arc 90 to 180", {"ARC", arcGroups("1", "1", "2.5", "90", "180")}, 1},
      {"arc 180 to 270", {"ARC", arcGroups("1", "1", "2.5", "180", "270")}, 1},
      {"arc 270 to 360", {"ARC", arcGroups("1", "1", "2.5", "270", "360")}, 1},
      {"arc across 0", {"ARC", arcGroups("1", "1", "2.5", "315", "45")}, 1},
      {"tiny arc", {"ARC", arcGroups("-16.54", "29.375", "0.00125", "0", "150")}, 1},
      {"circle downwards",
       {"CIRCLE", marked("AcDbCircle", {{10, "1"}, {20, "1"}, {30, "0"}, {40, "0.5"}, {210, "0"},
                                        {220, "0"}, {230, "-1"}})},
       1},
      {"arc downwards", {"ARC", arcGroups("1", "2", "0.5", "10", "100", kDownwards)}, 1},
      {"ellipse", {"ELLIPSE", marked("AcDbEllipse", {{10, "2"}, {20, "3"}, {30, "0"}, {11, "1.5"},
                                                    {21, "1.5"}, {31, "0"}, {40, "0.4"}})},
       1},
      {"elliptic arc", {"ELLIPSE", marked("AcDbEllipse", {{10, "2"}, {20, "3"}, {30, "0"}, {11, "0"},
                                                         {21, "2"}, {31, "0"}, {40, "0.5"},
                                                         {41, "5.5"}, {42, "1.2"}})},
       1},
      {"polyline with bulges",
       {"LWPOLYLINE", marked("AcDbPolyline", {{90, "4"}, {70, "0"}, {10, "0"}, {20, "0"}, {42, "1"},
                                              {10, "2"}, {20, "0"}, {42, "-0.4"}, {10, "4"},
                                              {20, "1"}, {10, "5"}, {20, "3"}})},
       1},
      {"closed polyline with bulges",
       {"LWPOLYLINE", marked("AcDbPolyline", {{90, "3"}, {70, "1"}, {10, "0"}, {20, "0"}, {42, "0.3"},
                                              {10, "3"}, {20, "0"}, {10, "3"}, {20, "2"},
                                              {42, "-1"}})},
       1},
      {"polyline downwards",
       {"LWPOLYLINE", marked("AcDbPolyline", {{90, "2"}, {70, "0"}, {10, "1"}, {20, "1"}, {42, "0.5"},
                                              {10, "3"}, {20, "1"}, {210, "0"}, {220, "0"},
                                              {230, "-1"}})},
       1},
      {"polyline on a tilted plane", bentLwpolyline("0.7", kTilted), 1},
      {"old polyline on a tilted plane", tiltedPolyline.first, 1, tiltedPolyline.second},
      {"half circle in a block mirrored in x",
       insertOfBent({{41, "-1"}}), 1, {}, {bentLwpolyline("1")}},
      {"polyline in a block mirrored in y and turned",
       insertOfBent({{42, "-1"}, {50, "30"}}), 1, {}, {bentLwpolyline("-0.4")}},
      {"polyline downwards in a mirrored block",
       insertOfBent({{41, "-1"}}), 1, {}, {bentLwpolyline("0.5", kDownwards)}},
      {"old polyline in a mirrored block", insertOfBent({{41, "-1"}}), 1, {}, bentPolyline("1")},
      {"old polyline on a tilted plane in a mirrored block",
       insertOfBent({{41, "-1"}}), 1, {}, bentPolyline("0.7", kTilted)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    std::vector<std::pair<std::string, DxfGroups>> entities = {c.entity};
    entities.insert(entities.end(), c.following.begin(), c.following.end());
    const DxfWriter w = r2000File(entities, c.bent.empty() ? std::vector<DxfBlock>{}
                                                           : std::vector<DxfBlock>{{"BENT", "0", "0", c.bent}});
    import(w);
    const auto outside = outsideCurves(dxfPath());
    ASSERT_EQ(outside.size(), 1u);
    const std::vector<WorldPoint>& curve = outside[0].second;
    ASSERT_GE(curve.size(), 2u);
    std::vector<std::pair<WorldPoint, WorldPoint>> theirs;
    for (std::size_t i = 1; i < curve.size(); ++i) theirs.push_back({curve[i - 1], curve[i]});
    const DrawnImport drawn = drawnImport();
    EXPECT_EQ(drawn.records, c.records) << log();
    ASSERT_FALSE(drawn.segments.empty());
    std::vector<WorldPoint> ours;
    for (const auto& [a, b] : drawn.segments) {
      ours.push_back(a);
      ours.push_back(b);
      ours.push_back({(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2});
    }
    // 1.2 mm, and a fiftieth of the extent for a small curve.
    double low[3] = {INFINITY, INFINITY, INFINITY}, high[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (const WorldPoint& p : curve) {
      const double xyz[3] = {p.x, p.y, p.z};
      for (int i = 0; i < 3; ++i) low[i] = std::min(low[i], xyz[i]), high[i] = std::max(high[i], xyz[i]);
    }
    const double extent = std::hypot(high[0] - low[0], high[1] - low[1], high[2] - low[2]);
    const double tolerance = std::min(0.0012, extent / 50);
    EXPECT_LT(farthestFrom(ours, theirs), tolerance) << "a point drawn off the curve";
    EXPECT_LT(farthestFrom(curve, drawn.segments), tolerance) << "a part of the curve not drawn";
    for (float chords : drawn.arcChords) EXPECT_GE(chords, 72) << "chords per turn";
  }
}

// The segments of every line entry of the display list, moved back by the
// import's shift into the file's world.
std::vector<std::pair<WorldPoint, WorldPoint>> displayedSegments() {
  const double* shift = dxfpara.limits;
  std::vector<std::pair<WorldPoint, WorldPoint>> segments;
  for (std::int32_t n = 1; n <= talvosys.displayEntryCount; ++n) {
    if (getpicindex(n) == 0 || picindex.displayKind == DISPLAY_KIND_SURFACE) continue;
    getpicline(&picindex.record);
    segments.push_back({{picline.x1 + shift[0], picline.y1 + shift[1], picline.z1 + shift[2]},
                        {picline.x2 + shift[0], picline.y2 + shift[1], picline.z2 + shift[2]}});
  }
  return segments;
}

// Chords of the curves ezdxf reads, and the points of the curves.
struct OutsideDrawing {
  std::vector<std::pair<WorldPoint, WorldPoint>> segments;
  std::vector<WorldPoint> points;
};

OutsideDrawing outsideDrawing(const std::string& path, const WorldPoint& shift = {0, 0, 0}) {
  OutsideDrawing drawing;
  for (const auto& [kind, curve] : outsideCurves(path)) {
    for (std::size_t i = 0; i < curve.size(); ++i) {
      const WorldPoint p{curve[i].x + shift.x, curve[i].y + shift.y, curve[i].z + shift.z};
      if (i > 0) drawing.segments.push_back({drawing.points.back(), p});
      drawing.points.push_back(p);
    }
  }
  return drawing;
}

// Both ways within 1.2 mm: every point and chord middle of `drawn` lies on
// the file's curves, every point of the file's curves on a drawn segment.
void expectSameCurves(const std::vector<std::pair<WorldPoint, WorldPoint>>& drawn,
                      const OutsideDrawing& file, const char* what) {
  ASSERT_FALSE(drawn.empty()) << what << ": nothing";
  std::vector<WorldPoint> ours;
  for (const auto& [a, b] : drawn) {
    ours.push_back(a);
    ours.push_back(b);
    ours.push_back({(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2});
  }
  EXPECT_LT(farthestFrom(ours, file.segments), 0.0012) << what << ": a point off the file's curves";
  EXPECT_LT(farthestFrom(file.points, drawn), 0.0012) << what << ": a part of the file not there";
}

// What an import shows is what the file holds, and a DXF export of the
// shown drawing gives it back: circles and arcs beside a line, across 0,
// turned about the negated normal, in a block, on the layer "0" that the
// file does not list.
TEST_F(DxfImport, ImportedCirclesAndArcsAreShownAndExportedOnTheirCurves) {
  const std::pair<std::string, DxfGroups> line{
      "LINE", marked("AcDbLine", {{10, "0"}, {20, "0"}, {30, "0"}, {11, "10"}, {21, "0"}, {31, "0"}})};
  const auto circle = [](const char* x, const char* y, const char* r, DxfGroups more = {}) {
    DxfGroups g = {{10, x}, {20, y}, {30, "0"}, {40, r}};
    g.insert(g.end(), more.begin(), more.end());
    return std::pair<std::string, DxfGroups>{"CIRCLE", marked("AcDbCircle", g)};
  };
  const std::pair<std::string, DxfGroups> ring{
      "INSERT", marked("AcDbBlockReference", {{2, "RING"}, {10, "3"}, {20, "9"}, {30, "0"}})};
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, DxfGroups>> entities;
    std::vector<DxfBlock> blocks = {};
  };
  const Case cases[] = {
      {"a circle beside a line", {line, circle("3", "4", "2")}},
      {"an arc from 300 to 60", {line, {"ARC", arcGroups("8", "4", "1.5", "300", "60")}}},
      {"an arc downwards", {line, {"ARC", arcGroups("8", "8", "1", "0", "90", kDownwards)}}},
      {"a circle downwards", {line, circle("1", "1", "0.5", kDownwards)}},
      {"a circle in a block", {line, ring}, {{"RING", "0", "0", {circle("0", "0", "1")}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    import(r2000File(c.entities, c.blocks));
    const OutsideDrawing file = outsideDrawing(dxfPath());
    expectSameCurves(displayedSegments(), file, "shown");
    const std::string exported = talvo_test::workPath("out.dxf");
    ASSERT_EQ(dxfexport(nullptr, exported.c_str()), 1);
    const double* shift = dxfpara.limits;
    const OutsideDrawing back = outsideDrawing(exported, {shift[0], shift[1], shift[2]});
    expectSameCurves(back.segments, file, "exported");
  }
}

// Every segment the display list shows, moved back by the import's shift
// into the file's world: each line entry, and each surface edge that is
// drawn, to the next edge point (the last to the first), as the screen
// draws them.
std::vector<std::pair<WorldPoint, WorldPoint>> displayedOutlines() {
  const double* shift = dxfpara.limits;
  const auto world = [&](float x, float y, float z) {
    return WorldPoint{x + shift[0], y + shift[1], z + shift[2]};
  };
  std::vector<std::pair<WorldPoint, WorldPoint>> segments = displayedSegments();
  for (std::int32_t n = 1; n <= talvosys.displayEntryCount; ++n) {
    if (getpicindex(n) == 0 || picindex.displayKind != DISPLAY_KIND_SURFACE) continue;
    std::int32_t record = picindex.record;
    getpicsurf(&record);
    const auto count = static_cast<int>(picsurf.edgeCount);
    for (int i = 0; i < count; ++i) {
      const DisplaySurfaceEdge& a = picsurf.edges[dim1(&picsurf.edges_ad, i)];
      const DisplaySurfaceEdge& b = picsurf.edges[dim1(&picsurf.edges_ad, (i + 1) % count)];
      if (a.notDrawn == 0) segments.push_back({world(a.x, a.y, a.z), world(b.x, b.y, b.z)});
    }
  }
  return segments;
}

// The line types of everything the display list shows: each line entry's
// and each drawn surface edge's.
std::vector<int> displayedLineTypes() {
  std::vector<int> types;
  for (std::int32_t n = 1; n <= talvosys.displayEntryCount; ++n) {
    if (getpicindex(n) == 0) continue;
    std::int32_t record = picindex.record;
    if (picindex.displayKind != DISPLAY_KIND_SURFACE) {
      getpicline(&record);
      types.push_back(picline.lineType);
      continue;
    }
    getpicsurf(&record);
    for (int i = 0; i < static_cast<int>(picsurf.edgeCount); ++i) {
      const DisplaySurfaceEdge& edge = picsurf.edges[dim1(&picsurf.edges_ad, i)];
      if (edge.notDrawn == 0) types.push_back(edge.lineType);
    }
  }
  return types;
}

// The line types of what the import stored: each line's as the drawing's
// index and data files hold it, each surface edge's as the kernel reads it.
std::vector<int> storedLineTypes(const std::vector<Imported>& all) {
  std::vector<int> types;
  for (const Imported& e : all)
    if (e.record.geometryKind == GEOMETRY_LINE) types.push_back(e.line.lineType);
  const long count = functiongetmaxrecords_lng();
  for (long n = 1; n <= count; ++n) {
    long m = n;
    if (functionreadindex_short(&m) == 0 || cadindex.geometryKind != GEOMETRY_SURFACE) continue;
    talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
    talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
    short arcs = 0;
    EXPECT_NE(functionreadsurf_short(nullptr, -1, &arcs, nullptr), 0) << n;
    for (short i = talvosys.lineRangeStart; i <= talvosys.lineRangeEnd; ++i)
      types.push_back(linep[i].lineType);
  }
  talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
  talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
  return types;
}

// Line types 0 and 1 as the settings file's defaults give them to the
// program, so that every line type an export names is in its LTYPE table.
void useProgramLineTypes() {
  const auto set = [](int n, const char* name, const char* pattern) {
    LineType& type = xltype[dim1(&xltype_ad, n)];
    type = LineType{};
    std::snprintf(type.name, sizeof type.name, "%s", name);
    std::snprintf(type.displayName, sizeof type.displayName, "%s", name);
    std::snprintf(type.pattern16, sizeof type.pattern16, "%s", pattern);
    type.mask16Low = 0xFFFF;
    type.width = 10;
  };
  set(0, "NULL", "//");
  set(1, "Durchgezogen", "/****************/");
}

// Segments of `segments` that run back along an earlier one.
int retracedSegments(const std::vector<std::pair<WorldPoint, WorldPoint>>& segments) {
  const auto same = [](const WorldPoint& a, const WorldPoint& b) {
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z) < 1e-6;
  };
  int retraced = 0;
  for (std::size_t j = 0; j < segments.size(); ++j) {
    for (std::size_t i = 0; i < j; ++i) {
      if (same(segments[i].first, segments[j].second) &&
          same(segments[i].second, segments[j].first)) {
        ++retraced;
        break;
      }
    }
  }
  return retraced;
}

// The line types "DASHED" and "DOTS", the layer "Wall" drawn "DASHED", and
// the entities.
DxfWriter lineTypedFile(const std::vector<std::pair<std::string, DxfGroups>>& entities) {
  DxfWriter w;
  w.beginSection("TABLES");
  w.beginTable("LTYPE");
  w.item("LTYPE", {{2, "DASHED"}, {70, "0"}, {3, "__ __"}, {72, "65"}, {73, "2"}, {40, "0.2"},
                   {49, "0.1"}, {49, "-0.1"}});
  w.item("LTYPE", {{2, "DOTS"}, {70, "0"}, {3, ". ."}, {72, "65"}, {73, "2"}, {40, "0.1"},
                   {49, "0"}, {49, "-0.1"}});
  w.endTable();
  w.beginTable("LAYER");
  w.item("LAYER", {{2, "Wall"}, {70, "0"}, {62, "3"}, {6, "DASHED"}});
  w.endTable();
  w.endSection();
  w.section("ENTITIES", entities);
  w.end();
  return w;
}

// A POLYLINE with its VERTEX entities and SEQEND, as most writers give
// them: every VERTEX names its layer and no line type.
std::vector<std::pair<std::string, DxfGroups>> polylineEntities(
    DxfGroups header, const std::vector<std::pair<const char*, const char*>>& corners,
    DxfGroups firstVertex = {}) {
  const std::string layer = header.front().value;
  header.push_back({66, "1"});
  std::vector<std::pair<std::string, DxfGroups>> all = {{"POLYLINE", header}};
  for (const auto& [x, y] : corners) {
    DxfGroups v = {{8, layer}, {10, x}, {20, y}, {30, "0"}};
    if (all.size() == 1) v.insert(v.end(), firstVertex.begin(), firstVertex.end());
    all.push_back({"VERTEX", v});
  }
  all.push_back({"SEQEND", {{8, layer}}});
  return all;
}

// A POLYLINE whose VERTEX entities carry no line type is drawn as every
// entity is: with its own group 6, else (under the layer rule) its layer's,
// else "Durchgezogen"; a VERTEX's own group 6 goes first. So is a piece of
// one segment of a polyline longer than a surface holds. What the drawing
// stores, what its display list shows and what its DXF export holds as
// ezdxf reads it all carry that line type, on the file's curves.
TEST_F(DxfImport, PolylineVerticesTakeTheLineTypeOfTheirPolyline) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, DxfGroups>> entities;
    const char* lineType;  // its name in the file; "" for "Durchgezogen"
    bool layerRule = false;
    bool compareCurves = true;
  };
  const std::vector<std::pair<const char*, const char*>> segment = {{"0", "0"}, {"4", "1"}};
  const std::vector<std::pair<const char*, const char*>> square = {
      {"0", "0"}, {"2", "0"}, {"2", "2"}, {"0", "2"}};
  // One corner more than a surface holds: a piece of them all but the last,
  // then a piece of one segment.
  const long corners = std::min<long>(koor_ad.upper[1], MaximalPoints4Surface);
  DxfGroups longOne = {{8, "0"}, {6, "DOTS"}, {90, std::to_string(corners)}, {70, "0"}};
  for (long i = 0; i < corners; ++i) {
    longOne.push_back({10, std::to_string(i % 100) + ".5"});
    longOne.push_back({20, std::to_string(i / 100)});
  }
  const Case cases[] = {
      {"two vertices, the POLYLINE dotted", polylineEntities({{8, "0"}, {6, "DOTS"}}, segment), "DOTS"},
      {"two vertices, no line type anywhere", polylineEntities({{8, "0"}}, segment), ""},
      {"the first vertex's own line type",
       polylineEntities({{8, "0"}, {6, "DOTS"}}, segment, {{6, "DASHED"}}), "DASHED"},
      {"the layer's under the layer rule", polylineEntities({{8, "Wall"}}, segment), "DASHED",
       true},
      {"a closed POLYLINE's edges", polylineEntities({{8, "0"}, {6, "DOTS"}, {70, "1"}}, square),
       "DOTS"},
      {"an open POLYLINE's edges", polylineEntities({{8, "0"}, {6, "DOTS"}}, square), "DOTS"},
      {"pieces of a long LWPOLYLINE", {{"LWPOLYLINE", longOne}}, "DOTS", false, false},
  };
  useProgramLineTypes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    zeichnung.DXF_IMPORT_LAYERFLAG = c.layerRule ? 1 : 0;
    import(lineTypedFile(c.entities));
    zeichnung.DXF_IMPORT_LAYERFLAG = 0;
    const bool named = *c.lineType != '\0';
    const int expected = named ? qmDXF_GetLTypeNumber(c.lineType) : 1;
    if (named) {
      ASSERT_GT(expected, 1) << "the table names the line type";
    }
    const std::string exportedName = qmDXF_LineTypeName(static_cast<short>(expected));

    const std::vector<int> stored = storedLineTypes(entities());
    ASSERT_FALSE(stored.empty());
    for (int t : stored) EXPECT_EQ(t, expected) << "stored";
    const std::vector<int> shown = displayedLineTypes();
    EXPECT_EQ(shown.size(), stored.size()) << "every stored stroke is shown";
    for (int t : shown) EXPECT_EQ(t, expected) << "shown";

    const std::string exported = talvo_test::workPath("out.dxf");
    ASSERT_EQ(dxfexport(nullptr, exported.c_str()), 1);
    const auto written = outsideLineTypes(exported);
    EXPECT_FALSE(written.empty()) << "nothing exported";
    for (const auto& [kind, name] : written) EXPECT_EQ(name, exportedName) << kind;
    if (!c.compareCurves) continue;
    const OutsideDrawing file = outsideDrawing(dxfPath());
    expectSameCurves(displayedOutlines(), file, "shown");
    const double* shift = dxfpara.limits;
    expectSameCurves(outsideDrawing(exported, {shift[0], shift[1], shift[2]}).segments, file,
                     "exported");
  }
}

// The look of each stroke the import stored: its line type and colour name,
// each line's as the drawing's files hold it, each surface edge's as the
// kernel reads it.
std::vector<std::pair<int, std::string>> storedLooks(const std::vector<Imported>& all) {
  std::vector<std::pair<int, std::string>> looks;
  for (const Imported& e : all)
    if (e.record.geometryKind == GEOMETRY_LINE) looks.push_back({e.line.lineType, e.line.color});
  const long count = functiongetmaxrecords_lng();
  for (long n = 1; n <= count; ++n) {
    long m = n;
    if (functionreadindex_short(&m) == 0 || cadindex.geometryKind != GEOMETRY_SURFACE) continue;
    talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
    talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
    short arcs = 0;
    EXPECT_NE(functionreadsurf_short(nullptr, -1, &arcs, nullptr), 0) << n;
    for (short i = talvosys.lineRangeStart; i <= talvosys.lineRangeEnd; ++i)
      looks.push_back({linep[i].lineType, std::string(linep[i].color, strnlen(linep[i].color, sizeof linep[i].color))});
  }
  talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
  talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
  return looks;
}

// The look ezdxf gives each entity of the file's model space: "KIND
// LINETYPE COLOUR", its own or, where it has none or names BYLAYER, its
// layer's.
std::vector<std::string> outsideLooks(const std::string& path) {
  QmLaunchPlace place;
  place.timeoutSeconds = talvo_test::scaledSeconds(60);
  const QmProcessResult result = qm_LaunchProgram(
      {"/usr/bin/python3", std::string(TALVO_SOURCE_DIR) + "/tests/cad/exchange/dxf/dxf_look_reader.py",
       path},
      nullptr, true, 4000, &place);
  EXPECT_TRUE(result.started) << "ezdxf's look reader did not start";
  EXPECT_FALSE(result.timedOut) << "waited " << place.timeoutSeconds << " s for ezdxf's look reader";
  EXPECT_EQ(result.status, 0) << path;
  std::vector<std::string> looks;
  for (const std::string& line : result.lines) {
    char kind[64] = "", layer[256] = "", lineType[256] = "";
    int colour = 0;
    if (std::sscanf(line.c_str(), "entity %63s %255s %255s %d", kind, layer, lineType, &colour) == 4)
      looks.push_back(std::string(kind) + " " + lineType + " " + std::to_string(colour));
  }
  return looks;
}

// The line types "DASHED" and "DOTS" and those LibreCAD writes in every
// file ("ByBlock", "ByLayer", "CONTINUOUS"); the layers "Wall" (green,
// dashed) and "Dots" (cyan, dotted); a block "DOOR" of one line that
// names `doorLineType`; and the entities.
DxfWriter lookFile(const std::vector<std::pair<std::string, DxfGroups>>& entities,
                   const char* doorLineType = "ByBlock") {
  DxfWriter w;
  w.beginSection("TABLES");
  w.beginTable("LTYPE");
  for (const char* name : {"ByBlock", "ByLayer", "CONTINUOUS"})
    w.item("LTYPE", {{2, name}, {70, "0"}, {3, ""}, {72, "65"}, {73, "0"}, {40, "0"}});
  w.item("LTYPE", {{2, "DASHED"}, {70, "0"}, {3, "__ __"}, {72, "65"}, {73, "2"}, {40, "0.2"},
                   {49, "0.1"}, {49, "-0.1"}});
  w.item("LTYPE", {{2, "DOTS"}, {70, "0"}, {3, ". ."}, {72, "65"}, {73, "2"}, {40, "0.1"},
                   {49, "0"}, {49, "-0.1"}});
  w.endTable();
  w.beginTable("LAYER");
  w.item("LAYER", {{2, "0"}, {70, "0"}, {62, "7"}, {6, "CONTINUOUS"}});
  w.item("LAYER", {{2, "Wall"}, {70, "0"}, {62, "3"}, {6, "DASHED"}});
  w.item("LAYER", {{2, "Dots"}, {70, "0"}, {62, "4"}, {6, "DOTS"}});
  w.endTable();
  w.endSection();
  w.beginSection("BLOCKS");
  w.item("BLOCK", {{8, "0"}, {2, "DOOR"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}});
  w.item("LINE", {{8, "0"}, {6, doorLineType}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}});
  w.item("ENDBLK", {{8, "0"}});
  w.endSection();
  w.section("ENTITIES", entities);
  w.end();
  return w;
}

// A POLYLINE of `corners` as most writers give it: every VERTEX and the
// SEQEND name the POLYLINE's layer; `vertex` adds groups to each VERTEX.
std::vector<std::pair<std::string, DxfGroups>> polylineOnLayer(
    const char* layer, const DxfGroups& look, const std::vector<std::pair<const char*, const char*>>& corners,
    const char* flags = "0", const DxfGroups& vertex = {}) {
  DxfGroups header = {{8, layer}};
  header.insert(header.end(), look.begin(), look.end());
  header.insert(header.end(), {{66, "1"}, {70, flags}});
  std::vector<std::pair<std::string, DxfGroups>> all = {{"POLYLINE", header}};
  for (const auto& [x, y] : corners) {
    DxfGroups v = {{8, layer}, {10, x}, {20, y}, {30, "0"}};
    v.insert(v.end(), vertex.begin(), vertex.end());
    all.push_back({"VERTEX", v});
  }
  all.push_back({"SEQEND", {{8, layer}}});
  return all;
}

// An entity is drawn in its own line type and colour where it names them,
// else, under the layer rule, in its layer's (and "62 then 8" in its
// layer's, as the rule reads groups in order), else in line type 1 and
// colour 1. A POLYLINE is such an entity: its VERTEX entities, which name
// their layer as most writers write them, take its look unless they name
// one of their own. Colour 256 and BYLAYER in any case, as LibreCAD writes
// them on every entity, leave the look to the layer; BYBLOCK gives the
// inserting block's line type. Each stored and shown stroke carries that
// look, a dotted one visible; where the groups follow group 8, it is the
// look ezdxf gives the entity.
TEST_F(DxfImport, EntitiesAreDrawnInTheirOwnLookOrTheirLayers) {
  struct Case {
    const char* name;
    bool layerRule;
    std::vector<std::pair<std::string, DxfGroups>> entities;
    const char* lineType;  // in the file's LTYPE table, upper case
    int colour;
    bool asEzdxf = true;  // the look ezdxf gives the file's entities
    const char* doorLineType = "ByBlock";
  };
  const std::vector<std::pair<const char*, const char*>> three = {{"0", "0"}, {"4", "0"}, {"4", "3"}};
  const std::vector<std::pair<const char*, const char*>> square = {
      {"0", "0"}, {"2", "0"}, {"2", "2"}, {"0", "2"}};
  const std::vector<std::pair<const char*, const char*>> two = {{"0", "0"}, {"4", "1"}};
  const DxfGroups ownLook = {{6, "CONTINUOUS"}, {62, "5"}};
  const DxfGroups byLayer = {{6, "ByLayer"}, {62, "256"}};
  const Case cases[] = {
      {"rule: a POLYLINE's own look on a dashed layer", true,
       polylineOnLayer("Wall", ownLook, three), "CONTINUOUS", 5},
      {"rule: a closed POLYLINE's own look on a dotted layer", true,
       polylineOnLayer("Dots", {{6, "DASHED"}, {62, "1"}}, square, "1"), "DASHED", 1},
      {"rule: a POLYLINE without a look: its layer's", true, polylineOnLayer("Wall", {}, three),
       "DASHED", 3},
      {"rule: a POLYLINE without a look on a dotted layer", true,
       polylineOnLayer("Dots", {}, three), "DOTS", 4},
      {"rule: a POLYLINE's 62 and 6 before 8: its layer's", true,
       {{"POLYLINE", {{62, "5"}, {6, "CONTINUOUS"}, {8, "Wall"}, {66, "1"}, {70, "0"}}},
        {"VERTEX", {{8, "Wall"}, {10, "0"}, {20, "0"}}},
        {"VERTEX", {{8, "Wall"}, {10, "4"}, {20, "0"}}},
        {"VERTEX", {{8, "Wall"}, {10, "4"}, {20, "3"}}},
        {"SEQEND", {{8, "Wall"}}}},
       "DASHED", 3, false},
      {"rule: VERTEX entities that say ByLayer and 256", true,
       polylineOnLayer("Wall", ownLook, three, "0", byLayer), "CONTINUOUS", 5},
      {"rule: a VERTEX's own look", true,
       polylineOnLayer("Wall", ownLook, two, "0", {{6, "DOTS"}, {62, "1"}}), "DOTS", 1, false},
      {"rule: a LINE's own look", true,
       {{"LINE", {{8, "Wall"}, {6, "CONTINUOUS"}, {62, "5"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}}}},
       "CONTINUOUS", 5},
      {"no rule: a POLYLINE's own look", false, polylineOnLayer("Dots", ownLook, three),
       "CONTINUOUS", 5, false},
      {"no rule: a POLYLINE without a look", false, polylineOnLayer("Wall", {}, three), "", 1,
       false},
      {"rule: LINE ByLayer", true,
       {{"LINE", {{8, "Wall"}, {6, "ByLayer"}, {62, "256"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}}}}, "DASHED", 3},
      {"rule: LWPOLYLINE bylayer", true,
       {{"LWPOLYLINE", {{8, "Dots"}, {6, "bylayer"}, {62, "256"}, {90, "3"}, {70, "0"},
                        {10, "0"}, {20, "0"}, {10, "4"}, {20, "0"}, {10, "4"}, {20, "3"}}}},
       "DOTS", 4, false},  // ezdxf takes an LWPOLYLINE from R2000 files only
      {"rule: POLYLINE ByLayer", true, polylineOnLayer("Wall", byLayer, three), "DASHED", 3},
      {"no rule: LINE ByLayer", false,
       {{"LINE", {{8, "Wall"}, {6, "ByLayer"}, {62, "256"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}}}}, "", 1, false},
      {"ByBlock: the insert's line type", false,
       {{"INSERT", {{8, "0"}, {6, "DOTS"}, {2, "DOOR"}, {10, "0"}, {20, "0"}}}}, "DOTS", 1,
       false},
      {"byblock: the insert's line type", false,
       {{"INSERT", {{8, "0"}, {6, "DOTS"}, {2, "DOOR"}, {10, "0"}, {20, "0"}}}}, "DOTS", 1,
       false, "byblock"},
  };
  useProgramLineTypes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    zeichnung.DXF_IMPORT_LAYERFLAG = c.layerRule ? 1 : 0;
    qmDXF_ResetColorMemory();
    import(lookFile(c.entities, c.doorLineType));
    zeichnung.DXF_IMPORT_LAYERFLAG = 0;
    const bool named = *c.lineType != '\0';
    const int lineType = named ? qmDXF_GetLTypeNumber(c.lineType) : 1;
    if (named) {
      ASSERT_GT(lineType, 1) << "the table names the line type";
    }
    // A line of dots alone draws its dots on the screen's 16 steps.
    EXPECT_NE(xltype[dim1(&xltype_ad, lineType)].mask16Low & 0xFFFF, 0) << "drawn as nothing";
    const std::string colour = zeichnung.dxfPen[c.colour].color;
    const std::vector<std::pair<int, std::string>> stored = storedLooks(entities());
    ASSERT_FALSE(stored.empty());
    for (const auto& [type, name] : stored) {
      EXPECT_EQ(type, lineType) << "stored line type";
      EXPECT_EQ(name, colour) << "stored colour";
    }
    for (int t : displayedLineTypes()) EXPECT_EQ(t, lineType) << "shown";
    if (!c.asEzdxf) continue;
    for (const std::string& look : outsideLooks(dxfPath()))
      EXPECT_EQ(look.substr(look.find(' ') + 1), std::string(c.lineType) + " " + std::to_string(c.colour))
          << look;
  }
}

// A stroke as the kernel's readers give it: its line type (number and the
// 16 steps the screen's stipple and the export carry: "*" drawn, "." not),
// colour name and pen.
struct ReadStroke {
  int lineType;
  std::string steps;
  std::string colour;
  int pen;
  bool operator==(const ReadStroke&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ReadStroke& s) {
  return out << s.lineType << " [" << s.steps << "] " << s.colour << " pen " << s.pen;
}

// Every stroke of the open drawing in record order: each line as
// functionreadlinie_short reads it, each surface edge as
// functionreadsurf_short does.
std::vector<ReadStroke> readStrokes() {
  std::vector<ReadStroke> strokes;
  const auto take = [&](const WorkLine& l) {
    const auto mask = static_cast<std::uint32_t>(xltype[dim1(&xltype_ad, l.lineType)].mask16Low);
    std::string steps;
    for (int i = 0; i < 16; ++i) steps += (mask >> i & 1u) != 0 ? '*' : '.';
    strokes.push_back({l.lineType, steps, std::string(l.color, strnlen(l.color, sizeof l.color)), l.pen});
  };
  const long count = functiongetmaxrecords_lng();
  for (long n = 1; n <= count; ++n) {
    long m = n;
    if (functionreadindex_short(&m) == 0) continue;
    talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
    talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
    if (cadindex.geometryKind == GEOMETRY_LINE) {
      EXPECT_NE(functionreadlinie_short(), 0) << n;
    } else if (cadindex.geometryKind == GEOMETRY_SURFACE) {
      short arcs = 0;
      EXPECT_NE(functionreadsurf_short(nullptr, -1, &arcs, nullptr), 0) << n;
    } else {
      continue;
    }
    for (short i = talvosys.lineRangeStart; i <= talvosys.lineRangeEnd; ++i) take(linep[i]);
  }
  talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
  talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
  return strokes;
}

// The 32-step patterns of the line types an import appended.
std::vector<std::string> appendedPatterns() {
  std::vector<std::string> patterns;
  for (int n = kDxfFirstLineType + 1; n <= modul_MaxLType; ++n)
    patterns.emplace_back(xltype[n].pattern32, strnlen(xltype[n].pattern32, sizeof xltype[n].pattern32));
  return patterns;
}

// DXF colours the pen slots do not give: greys and whites, an orange, a
// light blue.
constexpr int kColoursBeyondThePens[] = {8, 9, 250, 251, 252, 253, 254, 255, 30, 140};

// "KIND LINETYPE COLOUR" with each colour from 8 on given as the colour name
// the import makes of it: several DXF colours are one colour here.
std::vector<std::string> namedLooks(std::vector<std::string> looks) {
  for (std::string& look : looks) {
    const std::size_t blank = look.rfind(' ');
    const int colour = std::stoi(look.substr(blank + 1));
    if (colour >= 8) look = look.substr(0, blank + 1) + ConvertColorNumber2ColorName(colour);
  }
  return looks;
}

// Seven line types of the file's own (two without a description, one
// whose description the export cannot spell), the layer "Wall" drawn
// "DASHED" in colour 3, and lines and polylines in each of them, in two
// of the program's built-in ones (named, not in the table) and in the
// layer's look; colours 1 to 7 and those beyond the pens.
DxfWriter ownLineTypesFile() {
  DxfWriter w;
  w.beginSection("TABLES");
  w.beginTable("LTYPE");
  const auto lineType = [&](const char* name, const char* description, DxfGroups dashes) {
    DxfGroups g = {{2, name}, {70, "0"}, {3, description}, {72, "65"},
                   {73, std::to_string(dashes.size())}, {40, "1"}};
    g.insert(g.end(), dashes.begin(), dashes.end());
    w.item("LTYPE", g);
  };
  lineType("CONTINUOUS", "Solid line", {});
  lineType("DASHED", "Dashed __ __ __", {{49, "0.5"}, {49, "-0.25"}});
  lineType("DOTS", "", {{49, "0"}, {49, "-0.25"}});
  lineType("CENTER", "Center ____ _ ____", {{49, "1.25"}, {49, "-0.25"}, {49, "0.25"}, {49, "-0.25"}});
  lineType("HIDDEN", "", {{49, "0.25"}, {49, "-0.125"}});
  lineType("PHANTOM", "Phantom ____ _ _ ____", {{49, "1.25"}, {49, "-0.25"}, {49, "0.25"},
                                                 {49, "-0.25"}, {49, "0.25"}, {49, "-0.25"}});
  lineType("Border", "Rand \xE2\x80\x9E\xC3\xA4u\xC3\x9F" "erst\xE2\x80\x9C __ __ .",
           {{49, "0.5"}, {49, "-0.25"}, {49, "0.5"}, {49, "-0.25"}, {49, "0"}, {49, "-0.25"}});
  w.endTable();
  w.beginTable("LAYER");
  w.item("LAYER", {{2, "Wall"}, {70, "0"}, {62, "3"}, {6, "DASHED"}});
  w.endTable();
  w.endSection();
  std::vector<std::pair<std::string, DxfGroups>> entities;
  const auto line = [&](const char* layer, DxfGroups look) {
    const std::string y = std::to_string(entities.size());
    DxfGroups g = {{8, layer}};
    g.insert(g.end(), look.begin(), look.end());
    g.insert(g.end(), {{10, "0"}, {20, y}, {30, "0"}, {11, "4"}, {21, y}, {31, "0"}});
    entities.push_back({"LINE", g});
  };
  line("Wall", {{6, "DASHED"}, {62, "1"}});
  line("Wall", {{6, "DOTS"}, {62, "2"}});
  line("0", {{6, "CENTER"}, {62, "3"}});
  line("0", {{6, "HIDDEN"}, {62, "4"}});
  line("0", {{6, "Lang_Lang"}, {62, "5"}});
  line("0", {{6, "Strichpunkt"}, {62, "6"}});
  line("Wall", {});
  line("0", {{6, "CONTINUOUS"}, {62, "7"}});
  line("0", {{6, "BORDER"}, {62, "1"}});
  line("0", {{6, "PHANTOM"}, {62, "2"}});
  for (int colour : kColoursBeyondThePens) line("0", {{6, "CONTINUOUS"}, {62, std::to_string(colour)}});
  for (auto& e : polylineOnLayer("0", {{6, "DOTS"}, {62, "3"}},
                                 {{"0", "20"}, {"2", "20"}, {"2", "22"}, {"0", "22"}}, "1"))
    entities.push_back(e);
  for (auto& e : polylineOnLayer("Wall", {{6, "PHANTOM"}, {62, "5"}},
                                 {{"0", "30"}, {"4", "30"}, {"4", "33"}}))
    entities.push_back(e);
  w.section("ENTITIES", entities);
  w.end();
  return w;
}

// A drawing whose line types came from a DXF file, beside two of the
// program's built-in ones, exported and imported again with the default
// settings (the layer rule on), and that once more: each line and each
// surface edge comes back in the line type it had, its number and each of
// its 32 steps (dots the 16 steps leave out included), and in its colour,
// greys and other colours no pen slot holds included (their pen is the
// previous line's, as the import gives it); the file's line types take the
// numbers they had, none twice, so that none is pushed past the 32 a line
// may carry. ezdxf reads each export with the looks of the first file, every
// line type under its own name, each colour one the import names alike.
TEST_F(DxfImport, TheProgramsOwnExportImportedAgainKeepsEveryLook) {
  useSettingsLineTypes();
  ASSERT_STREQ(xltype[2].name, "Lang_Lang");
  zeichnung.DXF_IMPORT_LAYERFLAG = 1;
  import(ownLineTypesFile());
  const std::vector<ReadStroke> first = readStrokes();
  ASSERT_EQ(first.size(), 10u + std::size(kColoursBeyondThePens) + 4u + 2u);
  for (std::size_t i = 0; i < std::size(kColoursBeyondThePens); ++i) {
    EXPECT_EQ(first[10 + i].colour, ConvertColorNumber2ColorName(kColoursBeyondThePens[i]))
        << kColoursBeyondThePens[i];
    EXPECT_EQ(first[10 + i].pen, 4) << "the pen of the colour 2 before";
  }
  const int lastOfFile = modul_MaxLType;
  ASSERT_EQ(lastOfFile, 17 + 7);
  // The looks ezdxf gives the entities: the file's own line types under
  // their names, the built-in ones under theirs, the layer's for the line
  // without a look; an open polyline is taken as its lines.
  std::vector<std::string> looks = {
      "LINE DASHED 1", "LINE DOTS 2",       "LINE CENTER 3",    "LINE HIDDEN 4",
      "LINE LANG_LANG 5", "LINE STRICHPUNKT 6", "LINE DASHED 3", "LINE CONTINUOUS 7",
      "LINE BORDER 1", "LINE PHANTOM 2"};
  for (int colour : kColoursBeyondThePens) looks.push_back("LINE CONTINUOUS " + std::to_string(colour));
  looks.insert(looks.end(), {"POLYLINE DOTS 3", "POLYLINE PHANTOM 5"});
  EXPECT_EQ(outsideLooks(dxfPath()), looks) << "ezdxf's reading of the first file";
  looks.back() = "LINE PHANTOM 5";
  looks.push_back("LINE PHANTOM 5");

  const std::vector<std::string> patterns = appendedPatterns();
  for (const char* round : {"back1.dxf", "back2.dxf"}) {
    SCOPED_TRACE(round);
    const std::string exported = talvo_test::workPath(round);
    ASSERT_EQ(dxfexport(nullptr, exported.c_str()), 1);
    EXPECT_EQ(namedLooks(outsideLooks(exported)), namedLooks(looks)) << "ezdxf's reading of the export";
    fresh();
    qmDXF_SetImportFile(talvo_test::workDir().c_str(), round);
    DXF_StarteImport_CB(nullptr, nullptr, nullptr);
    EXPECT_EQ(modul_MaxLType, lastOfFile) << "a line type came back twice";
    EXPECT_EQ(readStrokes(), first);
    for (const Imported& e : entities()) {
      if (e.record.geometryKind == GEOMETRY_LINE) {
        EXPECT_LE(e.line.lineType, 32) << "stored";
      }
    }
    // The file's line types come back with each of their 32 steps.
    EXPECT_EQ(appendedPatterns(), patterns) << "the dashes changed";
  }
  zeichnung.DXF_IMPORT_LAYERFLAG = 0;
}

// Writes with ezdxf a file of its default line types, whose LTYPE table
// begins with "ByBlock" and "ByLayer", and a LINE 20 long at y = i in the
// i-th of the others; their names in that order.
std::vector<std::string> ezdxfDefaultLineTypesFile(const std::string& path) {
  const char* script =
      "import sys, ezdxf\n"
      "doc = ezdxf.new('R2000', setup=['linetypes'])\n"
      "msp = doc.modelspace()\n"
      "names = [t.dxf.name for t in doc.linetypes]\n"
      "assert [n.upper() for n in names[:2]] == ['BYBLOCK', 'BYLAYER'], names\n"
      "for i, name in enumerate(names[2:]):\n"
      "    msp.add_line((0, i), (20, i), dxfattribs={'linetype': name, 'color': 7})\n"
      "    print(name)\n"
      "doc.saveas(sys.argv[1])\n";
  QmLaunchPlace place;
  place.timeoutSeconds = talvo_test::scaledSeconds(60);
  const QmProcessResult made =
      qm_LaunchProgram({"/usr/bin/python3", "-c", script, path}, nullptr, true, 4000, &place);
  EXPECT_FALSE(made.timedOut) << "waited " << place.timeoutSeconds << " s for ezdxf to write " << path;
  EXPECT_EQ(made.status, 0) << "ezdxf writing " << path;
  return made.lines;
}

// ezdxf's default line types after the program's 17: "ByBlock" and
// "ByLayer" head the file's table but are no line types, so they take no
// number; the others take the numbers from 18 on in the file's order, and
// each line in one of them up to the 32 a line may carry ("DOT" among them)
// is stored in it, with its own steps; the lines in those beyond are solid.
TEST_F(DxfImport, ByBlockAndByLayerInTheLineTypeTableTakeNoNumber) {
  useSettingsLineTypes();
  ASSERT_EQ(modul_MaxLType, 17);
  const std::vector<std::string> names = ezdxfDefaultLineTypesFile(dxfPath());
  ASSERT_GE(names.size(), 16u);
  importFile();
  const std::vector<ReadStroke> strokes = readStrokes();
  ASSERT_EQ(strokes.size(), names.size());
  bool dotSeen = false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const int number = 18 + static_cast<int>(i);
    if (number > 32) {
      EXPECT_EQ(strokes[i].lineType, 1) << "beyond the limit";
      continue;
    }
    ASSERT_LE(number, modul_MaxLType);
    std::string upper = names[i];
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(qm_field::trimmedBlanks(qm_field::text(xltype[number].name)), upper);
    EXPECT_EQ(strokes[i].lineType, number);
    const std::string pattern(xltype[number].pattern32, strnlen(xltype[number].pattern32, sizeof xltype[number].pattern32));
    if (upper == "CONTINUOUS") {
      EXPECT_EQ(strokes[i].steps, std::string(16, '*'));
    } else {
      EXPECT_NE(pattern.find(' '), std::string::npos) << pattern << ": a pattern with gaps";
    }
    dotSeen = dotSeen || upper == "DOT";
    if (upper == "DOT") {
      EXPECT_LE(std::count(pattern.begin(), pattern.end(), '*'), 8) << pattern << ": dotted";
    }
  }
  EXPECT_TRUE(dotSeen) << "DOT within the limit";
}

// --- On screen ------------------------------------------------------------------------

// A DXF import into a plan of its own on a real frame (OpenGL, or Xlib with
// the parameter), with the program's 17 built-in line types and the layer
// rule on, as the program starts; pixels read back from the drawing area's
// window.
class DxfImportOnScreen : public talvo_test::CadFrameTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startFrame(GetParam() ? "dxf_screen_x" : "dxf_screen_gl", "dxfscreen", GetParam()));
    ASSERT_NE(cadmain_window, 0u);
    talvo_test::keepDrawingPixels();
    setProgrammName("talvo");
    talvosys.pickRecordSwitch = 1;
    talvosys.VirtuellerSpeicher_Klein = 32000;
    zeichnung.LineLength_DisplayLimit = 0;
    zeichnung.OPENGL_Line_Opaque = 1.0f;
    zeichnung.OPENGL_DepthtestLines = 0;
    zeichnung.DISPLAY_PEN_WIDTH = 0;
    zeichnung.DISPLAY_LINE_MONOCHROM = 0;
    zeichnung.DISPLAY_SURF_FILLED = 0;  // a surface's edges alone
    zeichnung.Flag_Grid = 0;
    zeichnung.dxfImportFactor = 1;
    zeichnung.DXF_IMPORT_LAYERFLAG = 1;
    useSettingsLineTypes();
    qmDXF_ResetColorMemory();
  }

  // Imports `file` of the folder into a new empty plan in the folder below
  // it named `plan`, which the import fits into window 1.
  void importInto(const std::string& file, const std::string& plan) {
    closescreenfile();
    closecadfile();
    const std::string folder = dir_ + "/" + plan;
    std::filesystem::create_directories(folder);
    ASSERT_NO_FATAL_FAILURE(talvo_test::openPlanInWindowOne(area_, folder, talvo_test::FixtureDrawing{}));
    qmDXF_SetImportFile(dir_.c_str(), file.c_str());
    DXF_StarteImport_CB(area_, nullptr, nullptr);
    if (!GetParam()) glFinish();
    XSync(cadmain_display, False);
  }

  // The pixels of the row through model y from model x0 to x1 in window 1:
  // true where another colour than the window's background lies.
  std::vector<bool> row(float x0, float x1, float y) const {
    const WindowRecord& w = fenster[1];
    const int left = static_cast<int>(w.offsetX + w.scale * x0);
    const int right = static_cast<int>(w.offsetX + w.scale * x1);
    const int line = talvosys.drawingHeight - static_cast<int>(w.offsetY + w.scale * y);
    XImage* image = XGetImage(cadmain_display, cadmain_window, left, line - 8,
                              static_cast<unsigned>(right - left + 1), 17, AllPlanes, ZPixmap);
    if (image == nullptr) {
      ADD_FAILURE() << "the row at y " << y << " cannot be read";
      return {};
    }
    const unsigned long background = XGetPixel(image, 0, 0) & 0xFFFFFF;
    std::vector<bool> drawn;
    for (int x = 0; x <= right - left; ++x) {
      // The line lands on its row or one beside it.
      bool lit = false;
      for (int dy = 7; dy <= 9; ++dy) lit = lit || (XGetPixel(image, x, dy) & 0xFFFFFF) != background;
      drawn.push_back(lit);
    }
    XDestroyImage(image);
    return drawn;
  }

  static int lit(const std::vector<bool>& pixels) {
    return static_cast<int>(std::count(pixels.begin(), pixels.end(), true));
  }
};

// A LINE and a closed POLYLINE of the dotted line type "DOTS": both are drawn
// dotted on screen, from the file and after the program's own export of it
// was imported again, on OpenGL and on Xlib alike: the line's pixels as
// few as the polyline edge's beside it, and not a solid line.
TEST_P(DxfImportOnScreen, ADottedLineStaysDottedThroughTheProgramsOwnExport) {
  DxfWriter w;
  w.beginSection("TABLES");
  w.beginTable("LTYPE");
  w.item("LTYPE", {{2, "DOTS"}, {70, "0"}, {3, ". . ."}, {72, "65"}, {73, "2"}, {40, "0.25"},
                   {49, "0"}, {49, "-0.25"}});
  w.endTable();
  w.endSection();
  std::vector<std::pair<std::string, DxfGroups>> entities = {
      {"LINE", {{8, "0"}, {6, "DOTS"}, {62, "7"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "20"},
                {21, "0"}, {31, "0"}}}};
  for (auto& e : polylineOnLayer("0", {{6, "DOTS"}, {62, "7"}},
                                 {{"0", "4"}, {"20", "4"}, {"20", "10"}, {"0", "10"}}, "1"))
    entities.push_back(e);
  w.section("ENTITIES", entities);
  w.end();
  ASSERT_TRUE(w.write(dir_ + "/dots.dxf"));

  for (const char* file : {"dots.dxf", "back.dxf"}) {
    SCOPED_TRACE(file);
    ASSERT_NO_FATAL_FAILURE(importInto(file, std::string("plan_") + file));
    ASSERT_GE(fenster[1].scale, 10.0f) << "the import fits the drawing into the window";
    const std::vector<bool> line = row(1, 19, 0);
    const std::vector<bool> edge = row(1, 19, 4);
    ASSERT_GE(line.size(), 180u);
    EXPECT_GE(lit(edge), 4) << "the polyline's edge is drawn";
    EXPECT_LE(lit(edge), static_cast<int>(edge.size()) / 4) << "the polyline's edge is dotted";
    EXPECT_GE(lit(line), 4) << "the line is drawn";
    EXPECT_LE(lit(line), static_cast<int>(line.size()) / 4) << "the line is dotted";
    EXPECT_NEAR(lit(line), lit(edge), 4) << "as the edge";
    if (std::string(file) == "dots.dxf") {
      ASSERT_EQ(dxfexport(area_, (dir_ + "/back.dxf").c_str()), 1);
    }
  }
  closescreenfile();
  closecadfile();
}

// A file ezdxf writes with its default line types ("ByBlock" and "ByLayer"
// at the head of its table): the line in "DOT" is drawn dotted and the one
// in "Continuous" solid, from the file and after the program's own export
// of it was imported again.
TEST_P(DxfImportOnScreen, EzdxfsDottedLineIsDrawnDotted) {
  const std::vector<std::string> names = ezdxfDefaultLineTypesFile(dir_ + "/types.dxf");
  const auto dot = std::find(names.begin(), names.end(), "DOT");
  ASSERT_NE(dot, names.end()) << "ezdxf's line types hold DOT";
  ASSERT_EQ(names.front(), "Continuous");
  const auto y = static_cast<float>(dot - names.begin());
  for (const char* file : {"types.dxf", "types_back.dxf"}) {
    SCOPED_TRACE(file);
    ASSERT_NO_FATAL_FAILURE(importInto(file, std::string("plan_") + file));
    ASSERT_GE(fenster[1].scale, 10.0f) << "the import fits the drawing into the window";
    const std::vector<bool> dotted = row(1, 19, y);
    const std::vector<bool> solid = row(1, 19, 0);
    ASSERT_GE(dotted.size(), 180u);
    EXPECT_GE(lit(dotted), 4) << "the DOT line is drawn";
    EXPECT_LE(lit(dotted), static_cast<int>(dotted.size()) / 4) << "the DOT line is dotted";
    EXPECT_GE(lit(solid), static_cast<int>(solid.size()) * 9 / 10) << "the Continuous line is solid";
    if (std::string(file) == "types.dxf") {
      ASSERT_EQ(dxfexport(area_, (dir_ + "/types_back.dxf").c_str()), 1);
    }
  }
  closescreenfile();
  closecadfile();
}

INSTANTIATE_TEST_SUITE_P(Paths, DxfImportOnScreen, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Xlib" : "Glx";
                         });

// A closed polyline of two corners whose bulges are opposite runs along one
// arc there and back: it encloses nothing, and it is stored, drawn and
// exported as that arc once, as ezdxf reads the file, in both forms of
// polyline; a full circle of two half arcs stays a closed surface.
TEST_F(DxfImport, ClosedPolylinesOfTwoBulgedCornersAreDrawnAndExported) {
  const auto closedLwpolyline = [](const char* x2, const char* y2, const char* b1,
                                   const char* b2) {
    return std::vector<std::pair<std::string, DxfGroups>>{
        {"LWPOLYLINE", marked("AcDbPolyline", {{90, "2"}, {70, "1"}, {10, "0"}, {20, "0"},
                                               {42, b1}, {10, x2}, {20, y2}, {42, b2}})}};
  };
  const auto closedPolyline = [](const char* b1, const char* b2) {
    const auto vertex = [](const char* x, const char* y, const char* bulge) {
      return std::pair<std::string, DxfGroups>{
          "VERTEX", marked("AcDbVertex", {{100, "AcDb2dVertex"}, {10, x}, {20, y}, {30, "0"},
                                          {42, bulge}})};
    };
    return std::vector<std::pair<std::string, DxfGroups>>{
        {"POLYLINE", marked("AcDb2dPolyline", {{66, "1"}, {10, "0"}, {20, "0"}, {30, "0"},
                                               {70, "1"}})},
        vertex("0", "0", b1),
        vertex("2", "0", b2),
        {"SEQEND", {{100, "AcDbEntity"}, {8, "0"}}}};
  };
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, DxfGroups>> entities;
    std::uint8_t applicationType;  // of the one surface stored
  };
  const Case cases[] = {
      {"LWPOLYLINE there and back, -1 and +1", closedLwpolyline("2", "0", "-1", "1"),
       APPLICATION_OPEN_SURFACE},
      {"LWPOLYLINE there and back, +1 and -1", closedLwpolyline("2", "0", "1", "-1"),
       APPLICATION_OPEN_SURFACE},
      {"LWPOLYLINE there and back on a flat arc", closedLwpolyline("3", "1", "0.3", "-0.3"),
       APPLICATION_OPEN_SURFACE},
      {"LWPOLYLINE there and back on a wide arc", closedLwpolyline("3", "1", "-2.5", "2.5"),
       APPLICATION_OPEN_SURFACE},
      {"POLYLINE there and back", closedPolyline("-1", "1"), APPLICATION_OPEN_SURFACE},
      {"LWPOLYLINE full circle", closedLwpolyline("2", "0", "1", "1"),
       APPLICATION_NORMAL_SURFACE},
      {"POLYLINE full circle", closedPolyline("-1", "-1"), APPLICATION_NORMAL_SURFACE},
  };
  useProgramLineTypes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    import(r2000File(c.entities));
    const DrawnImport stored = drawnImport();
    EXPECT_EQ(stored.records, 1) << log();
    EXPECT_EQ(retracedSegments(stored.segments), 0) << "stored there and back";
    const std::vector<ImportedSurface> surfaces = importedSurfaces();
    ASSERT_EQ(surfaces.size(), 1u);
    EXPECT_EQ(surfaces[0].applicationType, c.applicationType);

    const OutsideDrawing file = outsideDrawing(dxfPath());
    const auto shown = displayedOutlines();
    expectSameCurves(shown, file, "shown");
    EXPECT_EQ(retracedSegments(shown), 0) << "shown there and back";
    const std::string exported = talvo_test::workPath("out.dxf");
    ASSERT_EQ(dxfexport(nullptr, exported.c_str()), 1);
    const double* shift = dxfpara.limits;
    const OutsideDrawing back = outsideDrawing(exported, {shift[0], shift[1], shift[2]});
    expectSameCurves(back.segments, file, "exported");
    EXPECT_EQ(retracedSegments(back.segments), 0) << "exported there and back";
  }
}

// An LWPOLYLINE longer than a surface holds comes in consecutive pieces
// with every vertex; a file of SOLIDs alone is imported; what is not taken
// is counted in the log.
TEST_F(DxfImport, LongPolylinesSolidsAndWhatIsNotTaken) {
  constexpr long kVertices = 100000;
  DxfGroups many = {{90, std::to_string(kVertices)}, {70, "0"}};
  for (long i = 0; i < kVertices; ++i) {
    many.push_back({10, std::to_string(i % 1000) + "." + std::to_string(i % 7)});
    many.push_back({20, std::to_string(i / 1000)});
  }
  import(r2000File({{"LWPOLYLINE", marked("AcDbPolyline", many)}}));
  {
    const auto outside = outsideCurves(dxfPath());
    ASSERT_EQ(outside.size(), 1u);
    const std::vector<WorldPoint>& vertices = outside[0].second;
    ASSERT_EQ(vertices.size(), static_cast<std::size_t>(kVertices));
    const DrawnImport drawn = drawnImport();
    ASSERT_EQ(drawn.segments.size(), static_cast<std::size_t>(kVertices - 1)) << log();
    EXPECT_GT(drawn.records, 1) << "in pieces";
    for (std::size_t i = 0; i < drawn.segments.size(); ++i) {
      const auto& [a, b] = drawn.segments[i];
      ASSERT_NEAR(a.x, vertices[i].x, 1e-3) << i;
      ASSERT_NEAR(a.y, vertices[i].y, 1e-3) << i;
      ASSERT_NEAR(b.x, vertices[i + 1].x, 1e-3) << i;
      ASSERT_NEAR(b.y, vertices[i + 1].y, 1e-3) << i;
    }
    EXPECT_TRUE(talvo_test::contains(log(), "DXF-Import[LWPOLYLINE]: 100000 Eckpunkte in ")) << log();
  }

  fresh();
  const DxfGroups solid = marked("AcDbTrace", {{10, "5"}, {20, "5"}, {11, "7"}, {21, "5"},
                                               {12, "5"}, {22, "6"}, {13, "7"}, {23, "6"}});
  import(r2000File({{"SOLID", solid}}));
  EXPECT_EQ(recordsOfKind(GEOMETRY_SOLID), 2) << "a file of a SOLID alone is no empty file";
  const auto outside = outsideCurves(dxfPath());
  ASSERT_EQ(outside.size(), 1u);
  std::vector<WorldPoint> corners;
  for (const ImportedSurface& s : importedSurfaces())
    for (const auto& p : s.corners)
      if (p[2] == 0) corners.push_back({p[0] + dxfpara.limits[0], p[1] + dxfpara.limits[1], 0});
  for (const WorldPoint& theirs : outside[0].second) {
    bool found = false;
    for (const WorldPoint& ours : corners)
      found = found || std::hypot(ours.x - theirs.x, ours.y - theirs.y) < 1e-5;
    EXPECT_TRUE(found) << theirs.x << " " << theirs.y;
  }

  fresh();
  import(r2000File({{"SPLINE", marked("AcDbSpline", {})},
                    {"SPLINE", marked("AcDbSpline", {})},
                    {"HATCH", marked("AcDbHatch", {{2, "SOLID"}})},
                    {"VIEWPORT", marked("AcDbViewport", {})},
                    {"LINE", marked("AcDbLine", {{10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}})}}));
  const std::string text = log();
  const std::size_t at = text.find("Nicht übernommene DXF-Einträge:\n");
  ASSERT_NE(at, std::string::npos) << text;
  for (const char* line : {"SPLINE: 2\n", "HATCH: 1\n", "VIEWPORT: 1\n"})
    EXPECT_NE(text.find(line, at), std::string::npos) << line << text;
  EXPECT_EQ(text.find("\nLINE: ", at), std::string::npos) << text;
}


// --- Expanding files -----------------------------------------------------------------

TEST(DxfExpansion, TheBoundFollowsTheFileAndTheDisk) {
  struct Case {
    const char* name;
    long fileBytes;
    double freeBytes;
    long bound;
  };
  const Case cases[] = {
      {"a small file: the floor", 1000, 1e12, 100000},
      {"two a byte", 3000000, 1e12, 6000000},
      {"at most 20 million", 500000000, 1e15, 20000000},
      {"half the free disk, 256 bytes each", 3000000, 512e6, 1000000},
      {"a full disk", 3000000, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qmDXF_ExpansionBound(c.fileBytes, c.freeBytes), c.bound) << c.name;
}

// A block of 100 LINEs inserted 400 times by a second block, that one
// inserted 10 times: 400,000 lines from about 20 KB. Pass 1 stops placing at
// the file's bound and the user is asked before anything is written;
// "Nein" leaves the drawing empty.
TEST_F(DxfImport, AnExpandingFileIsAskedForAndBounded) {
  std::vector<std::pair<std::string, DxfGroups>> lines, inserts, outer;
  for (int i = 0; i < 100; ++i)
    lines.push_back({"LINE", lineGroups("0", "0", std::to_string(i).c_str(), "1",
                                        std::to_string(i).c_str())});
  for (int i = 0; i < 400; ++i)
    inserts.push_back({"INSERT", insertOf("LINES", "0", std::to_string(2 * i).c_str(), "0")});
  for (int i = 0; i < 10; ++i)
    outer.push_back({"INSERT", insertOf("MANY", "0", "0", std::to_string(200 * i).c_str())});
  const DxfWriter w = withBlocks({{"LINES", "0", "0", lines}, {"MANY", "0", "0", inserts}}, outer);
  ASSERT_TRUE(w.write(dxfPath()));
  const long bytes = static_cast<long>(w.text().size());
  ASSERT_LT(bytes, 50000) << "the bound is the floor";
  qm_QueueAnswer(0);
  const std::size_t mark = talvo_test::traceMark();
  {
    // Only a guard against a pass that expands without end.
    const talvo_test::Watchdog guard("the measuring pass of the expanding file", 120);
    importFile();
  }
  int left = 0;
  EXPECT_FALSE(qm_TakeQueuedAnswer(&left)) << "the question was asked";
  EXPECT_TRUE(talvo_test::contains(talvo_test::traceSince(mark),
                                   "Die DXF-Datei ergibt über ihre Blöcke mehr als 100000 "
                                   "Einträge; nur so viele werden übernommen."))
      << talvo_test::traceSince(mark);
  EXPECT_LE(qmDXF_EntityCount(), 100000 + 600) << "pass 1 placed no more than the bound";
  EXPECT_TRUE(entities().empty()) << "declined: nothing written";
  EXPECT_LT(talvo_test::readBytes(dir_ + "/" + name_ + ".ddd").size(), 1000u);
}

// --- A full disk and undo ------------------------------------------------------------

// 4,000 lines into a drawing on a 64 KiB disk: the import, run from its
// dialog's button and not from a command, ends saying how many lines were
// not saved, once; the drawing holds the others, counted from outside.
TEST_F(DxfImport, AnImportOntoAFullDiskSaysWhatWasNotSavedWhenItEnds) {
  talvo_test::SmallDisk disk(64 * 1024);
  TALVO_REQUIRE_SMALL_DISK(disk);
  closecadfile();
  ASSERT_TRUE(opencadfile(nullptr, disk.path().c_str(), "Grundriß"));
  cadfile2z();
  constexpr long kLines = 4000;
  std::vector<std::pair<std::string, DxfGroups>> lines;
  for (long i = 0; i < kLines; ++i) {
    const std::string y = std::to_string(i % 100) + "." + std::to_string(i / 100);
    lines.push_back({"LINE", {{8, "0"}, {10, "0"}, {20, y}, {11, "1"}, {21, y}}});
  }
  const std::size_t mark = talvo_test::traceMark();
  import(dxfEntities(lines));
  const std::string said = talvo_test::traceSince(mark);
  EXPECT_EQ(refusedEntityCount(), 0) << "told when the import ended";
  putindexheader();
  closecadfile();
  const long stored = (static_cast<long>(talvo_test::readBytes(disk.path() + "/Grundriß.iii").size()) - 55) / 23;
  ASSERT_GT(stored, 0);
  ASSERT_LT(stored, kLines) << "the disk never filled";
  const std::string message = "Auf der Festplatte der Zeichnung " + disk.path() +
                              "/Grundriß ist kein Platz mehr. Nicht gespeichert: " +
                              std::to_string(kLines - stored) + " Linien.";
  EXPECT_EQ(talvo_test::occurrences(said, message), 1u) << said;
  open(name_);
}

// "Datei › Neu", imports from the dialog, the next command's start (F4),
// then undo: each import is one step back, as a command is.
class DxfImportUndo : public talvo_test::DrawingWorkTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DrawingWorkTest::SetUp());
    setProgrammName("talvo");
    filenew(nullptr);
    zeichnung.Flag_AutoBackup = 1;
    zeichnung.dxfImportFactor = 1;
  }
};

TEST_F(DxfImportUndo, UndoStepsBackOverEachImport) {
  ASSERT_TRUE(dxfEntities({{"LINE", kUnitLine}, {"LINE", {{8, "0"}, {10, "0"}, {20, "1"}, {11, "1"}, {21, "1"}}}})
                  .write(talvo_test::workPath("in.dxf")));
  qmDXF_SetImportFile(talvo_test::workDir().c_str(), "in.dxf");
  for (int press = 0; press < 2; ++press) DXF_StarteImport_CB(nullptr, nullptr, nullptr);
  ASSERT_EQ(functiongetmaxrecords_lng(), 4);
  doautobackup(nullptr, 0);  // the start of the next command
  for (const long left : {4L, 2L, 0L}) {
    doautobackup(nullptr, -1);
    EXPECT_EQ(functiongetmaxrecords_lng(), left);
  }
  EXPECT_EQ(std::string(talvosys.drawingName), "neu");
}

}  // namespace

