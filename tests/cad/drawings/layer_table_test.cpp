// Tests of the layer table on real files: the accessors, the layer defaults
// file "layer.ini" (current, outdated, empty, damaged lines) and the layer
// blocks of a settings file.
#include "drawing_fixture.h"
#include "drawing_test.h"
#include "talvo_test.h"

#include "drawing_management.h"
#include "qm_system.h"
#include "qm_vdisk.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using talvo_test::Bytes;
using talvo_test::fileExists;
using talvo_test::readFile;
using talvo_test::writeFile;

// Fragment of the report on an unusable layer file. One test requires its absence after loading a
// current file, another builds the whole expected sentence around it.
constexpr char kVersionMessage[] = "entspricht nicht der aktuellen Version";

// Gives each test an allocated, reset layer table on top of the drawing fixture, with the share
// directory pointing into the test's own folder, so saving and loading the defaults never leaves
// that folder.
class LayerTable : public talvo_test::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    talvosys.VirtuellerSpeicher_Klein = 512;
    std::snprintf(talvosys.directory[SYSDIR_SHARE], sizeof talvosys.directory[0], "%s",
                  dir_.c_str());
    // Layers are reached through pointers in layertable, so the allocation has to come before the
    // reset and before any accessor. TearDown releases them before the base fixture goes.
    mallocLayerStruct();
    resetLTool();
  }
  void TearDown() override {
    freeLayerStruct();
    DrawingTest::TearDown();
  }
  std::string defaultIni() const { return dir_ + "/lay/layer.ini"; }
  // Builds a layer file with a descriptive head, the \START mark and the version line, followed by
  // the given lines. Each of those lines must bring its own newline.
  std::string iniWith(const std::string& version, const std::string& lines) const {
    return "\\INFO\nFolie = Nummer, Aktiv, Name.\n\n\\START\nVers = " + version + "\n" + lines;
  }
  static std::string name(int n) { return qmCAD_LayerName(static_cast<std::int16_t>(n)); }
  // Counts the non-empty names in 0 to 255. Entry 256 is allocated too but stays out of the count.
  static int namedLayers() {
    int count = 0;
    for (int n = 0; n <= 255; ++n) count += name(n).empty() ? 0 : 1;
    return count;
  }
};

TEST_F(LayerTable, LayerIniRoundTripKeepsNamesAndMakesEveryLayerActive) {
  qmCAD_LayerSetName(0, "Null");
  qmCAD_LayerSetName(7, "Decke, alt");
  qmCAD_LayerSetName(255, "Letzte");
  // Switched off on purpose: the saved line still reads "Layer=7,-1,...", which shows that the
  // file does not carry the inactive state.
  qmCAD_LayerSetActive(7, 0);
  // An empty path selects lay/layer.ini below the share directory, as the null path does for the
  // load further down. -1 is the success value here.
  ASSERT_EQ(functionsavelayerini_short(nullptr, ""), -1);

  const std::string text = readFile(defaultIni());
  EXPECT_EQ(text.rfind("\\INFO\n", 0), 0u) << text;
  EXPECT_NE(text.find("\t\tAktiv 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\t\tName der Folie\n\n\\START\nVers = 0.84/R01\n"
                      "Layer=0,-1,Null\nLayer=7,-1,Decke, alt\nLayer=255,-1,Letzte\n"),
            std::string::npos)
      << text;
  // The distance from the last layer line to the end of the text equals that line's length, so
  // nothing may follow layer 255.
  EXPECT_EQ(text.size() - text.find("Layer=255,-1,Letzte\n"), std::string("Layer=255,-1,Letzte\n").size());

  resetLTool();
  // Layer 9 is not in the saved file, so its name must be gone after the load. This tells
  // replacing the table from merging into it.
  qmCAD_LayerSetName(9, "weg");
  EXPECT_EQ(functionloadlayerini_short(nullptr, nullptr), -1);
  EXPECT_EQ(name(0), "Null");
  EXPECT_EQ(name(7), "Decke, alt");
  EXPECT_EQ(name(255), "Letzte");
  EXPECT_EQ(name(9), "") << "a current file replaces the table";
  EXPECT_EQ(namedLayers(), 3);
  // The file's -1 comes back as 1 in the active field, and loading also marks the layers as used.
  for (int n : {0, 7, 255}) {
    EXPECT_EQ(layertable[n]->active, 1) << n;
    EXPECT_EQ(qmCAD_LayerIsused(static_cast<std::int16_t>(n)), 1) << n;
  }
  EXPECT_EQ(traced().find(kVersionMessage), std::string::npos);
}

TEST_F(LayerTable, LayerLinesWithoutTwoCommasOrOutsideTheTableAreSkipped) {
  const std::string path = dir_ + "/eigene.ini";
  writeFile(path, iniWith("0.84/R01",
                          "# Kommentar\n"
                          "Layer=7,0\n"              // no second comma
                          "Layer=8\n"                // no comma at all
                          "Layer=7,0,Decke, alt\n"   // name is the rest of the line
                          "Layer=300,1,zu gross\n"
                          "Layer=-1,1,negativ\n"
                          "Layer=x,1,keine Zahl\n"
                          "\n"
                          "Layer=12,1," + std::string(140, 'L') + "\n"));
  EXPECT_EQ(functionloadlayerini_short(nullptr, path.c_str()), -1);
  // Only the first two commas separate fields: "7,0,Decke, alt" gives number 7, active 0 and the
  // name "Decke, alt". The shorter line for 7 before it contributes nothing.
  EXPECT_EQ(name(7), "Decke, alt");
  EXPECT_EQ(layertable[7]->active, 0);
  EXPECT_EQ(name(12), std::string(128, 'L')) << "cut to the field, returned terminated";
  EXPECT_EQ(layertable[12]->active, 1);
  EXPECT_EQ(namedLayers(), 2);
  // The result is a number of used layers, not the highest one: with 7 and 12 in use it is 2, not
  // 12.
  EXPECT_EQ(qmCAD_LayerMaxused(), 2);
}

// A missing file falls back to the built-in layers silently, while a file that exists but lacks
// the current version after \START is also reported. The load returns -1 in all four cases.
TEST_F(LayerTable, MissingOutdatedOrEmptyLayerIniGivesTheBuiltInLayers) {
  struct Case {
    const char* what;
    const char* content;  // null: no file
    bool reported;
  };
  const Case cases[] = {
      {"missing", nullptr, false},
      {"version R02", "\\START\nVers = 0.84/R02\nLayer=7,1,Sieben\n", true},
      {"empty", "", true},
      {"without START", "Vers = 0.84/R01\nLayer=7,1,Sieben\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetLTool();
    qmCAD_LayerSetName(200, "bleibt");
    const std::string path = dir_ + "/" + std::string(c.what) + ".ini";
    if (c.content != nullptr) writeFile(path, c.content);
    // Limits the log to this pass, so a report from an earlier case cannot satisfy the check.
    const std::size_t mark = talvo_test::traceMark();
    EXPECT_EQ(functionloadlayerini_short(nullptr, path.c_str()), -1);
    const std::string log = talvo_test::traceSince(mark);
    EXPECT_EQ(log.find(std::string("Die Datei ") + path + " " + kVersionMessage +
                       ", die Datei wird neu erzeugt.") != std::string::npos,
              c.reported)
        << log;
    EXPECT_EQ(name(200), "bleibt") << "built-ins go on top of the table";
    // 38 built-in names plus the "bleibt" set on layer 200. Layer 7 stays unnamed, so the "Sieben"
    // line of a rejected file is not taken over.
    EXPECT_EQ(namedLayers(), 39);
    EXPECT_EQ(name(7), "");
    EXPECT_EQ(name(1), "Neutral1");
    EXPECT_EQ(name(73), "DG Decke/Balkenlage");
    EXPECT_EQ(name(100), "Flächenberechnungs-Flächen");
    EXPECT_EQ(layertable[84]->active, 1);
    // The lookup by name ignores case and gives 0 for a name that no layer has.
    EXPECT_EQ(qmDXF_GetLayerNumber("kg mauerwerk"), 10);
    EXPECT_EQ(qmDXF_GetLayerNumber("Keller"), 0);
  }
}

TEST_F(LayerTable, UnwritableLayerIniIsReportedAndChangesNothing) {
  TALVO_BIND_PERMISSIONS();
  qmCAD_LayerSetName(3, "Drei");
  const std::string folder = dir_ + "/gesperrt";
  std::filesystem::create_directories(folder);
  // Without the write permission the folder can be entered and listed, but no file can be created
  // in it, so the save has to return 0.
  std::filesystem::permissions(folder, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_exec);
  EXPECT_EQ(functionsavelayerini_short(nullptr, (folder + "/layer.ini").c_str()), 0);
  EXPECT_FALSE(fileExists(folder + "/layer.ini"));
  EXPECT_EQ(name(3), "Drei");
}

TEST_F(LayerTable, AccessorsKeepTheirFieldsAndMarkTheLayerUsed) {
  qmCAD_LayerSetStiftdicke(4, 7);
  EXPECT_EQ(qmCAD_LayerStift(4), 7);
  EXPECT_EQ(qmCAD_LayerIsused(4), 1);
  qmCAD_LayerSetLinetype(5, 3);
  EXPECT_EQ(qmCAD_LayerLinetype(5), 3);
  qmCAD_LayerSetLineWidth(6, 2);
  EXPECT_EQ(layertable[6]->parameters.Line_Width, 2);
  qmCAD_LayerSetModelLast(8, 1.5f, -2, 3);
  float x = 0, y = 0, z = 0;
  qmCAD_LayerGetModelLast(8, &x, &y, &z);
  EXPECT_EQ(x, 1.5f);
  EXPECT_EQ(y, -2.0f);
  EXPECT_EQ(z, 3.0f);
  for (int n : {5, 6, 8}) EXPECT_EQ(qmCAD_LayerIsused(static_cast<std::int16_t>(n)), 1) << n;

  // Flags and the layer-number byte leave the used mark alone.
  qmCAD_LayerSetActive(9, 1);
  qmCAD_LayerSetActualLayer(9, 42);
  EXPECT_EQ(qmCAD_LayerIsused(9), 0);
  EXPECT_EQ(layertable[9]->parameters.Layer, 42);

  // Parameter copies travel without the destination's block pointers.
  zeichnung.Line_Pen = 11;
  // Copies the current drawing parameters into the layers: 256 then count as used, and layer 30
  // has pen 11 but keeps its own number in the Layer byte.
  qmCAD_LayerResetZeichnung();
  EXPECT_EQ(qmCAD_LayerMaxused(), 256);
  EXPECT_EQ(layertable[30]->parameters.Layer, 30);
  EXPECT_EQ(qmCAD_LayerStift(30), 11);
  DrawingParameters out{};
  // The address of x serves merely as a recognizable non-null value and is never dereferenced. The
  // source pointer is set to null below, so copying it would show up in out.
  auto* const hatch = reinterpret_cast<HatchParameters*>(&x);
  out.hatchParameters = hatch;
  layertable[30]->parameters.hatchParameters = nullptr;
  qmCAD_LayerGetZeichnung(30, &out);
  EXPECT_EQ(out.hatchParameters, hatch);
  EXPECT_EQ(out.Line_Pen, 11);
  EXPECT_EQ(out.Layer, 30);
}

TEST_F(LayerTable, FreeLayersNamesAndBounds) {
  // The search starts at 1, so layer 0 is not offered even in an empty table.
  EXPECT_EQ(qmCAD_LayerNextFree(), 1);
  EXPECT_EQ(qmCAD_LayerExistname(""), 1) << "unnamed layers have the empty name";
  qmCAD_LayerSetName(1, "Wand");
  EXPECT_EQ(qmCAD_LayerNextFree(), 2);
  EXPECT_EQ(qmCAD_LayerExistname("Wand"), 1);
  EXPECT_EQ(qmCAD_LayerExistname("wand"), 0) << "case-sensitive";
  EXPECT_EQ(qmDXF_GetLayerNumber("WAND"), 1);

  for (int n = 1; n <= 255; ++n) qmCAD_LayerSetUsed(static_cast<std::int16_t>(n), 1);
  // Layer 0 is still unmarked here, as the count of 255 shows, yet the search reports -1 for a
  // full table.
  EXPECT_EQ(qmCAD_LayerNextFree(), -1);
  EXPECT_EQ(qmCAD_LayerMaxused(), 255);

  // A full-width name has no NUL in the field; the accessor returns it
  // terminated.
  qmCAD_LayerSetName(2, std::string(130, 'N').c_str());
  EXPECT_EQ(name(2), std::string(128, 'N'));

  // The nearest numbers outside the accepted 0 to 256. The accessor ends the process with status
  // 9, so each call runs in a child to keep the test program alive.
  for (int n : {-1, 257}) {
    const talvo_test::ChildResult result =
        talvo_test::runInChild([n] { qmCAD_LayerSetName(static_cast<std::int16_t>(n), "x"); });
    EXPECT_TRUE(result.exited) << n;
    EXPECT_EQ(result.status, 9) << n;
  }
  qmCAD_LayerSetName(256, "unbenutzt");  // allocated, inside the bounds
}

TEST_F(LayerTable, SettingsBlocksHoldNamedLayersOneToTwoFiftyFiveAndReadBack) {
  qmCAD_LayerSetName(0, "nie in der Steuerdatei");
  qmCAD_LayerSetName(3, "Drei");
  qmCAD_LayerSetStiftdicke(3, 9);
  qmCAD_LayerSetModelLast(3, 1, 2, 3);
  qmCAD_LayerSetName(255, "Letzte");
  qmCAD_LayerSetUsed(100, 1);  // used but unnamed: not written

  const std::string path = dir_ + "/blocks.bin";
  std::FILE* out = vdisk_fopen(path.c_str(), "w+b", 512);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(_writeLayer(out), 0);
  vdisk_fclose(out);

  const std::string text = readFile(path);
  const Bytes image(text.begin(), text.end());
  // Two records, each led by a 2-byte layer number, then a 2-byte end mark of -1. Layer 0 and the
  // unnamed layer 100 add nothing to the size.
  ASSERT_EQ(image.size(), 2 * (2 + kLayerRecordSize) + 2);
  EXPECT_EQ(talvo_test::getI16(image, 0), 3);
  // The first 2 skips the layer number, the second the bytes that precede the 128-byte name inside
  // the record.
  EXPECT_EQ(talvo_test::getText(image, 2 + 2, 128), "Drei");
  EXPECT_EQ(talvo_test::getI16(image, 2 + kLayerRecordSize), 255);
  EXPECT_EQ(talvo_test::getI16(image, image.size() - 2), -1);

  resetLTool();
  qmCAD_LayerSetName(50, "vorher");
  std::FILE* in = vdisk_fopen(path.c_str(), "r+b", 512);
  ASSERT_NE(in, nullptr);
  // Success is 1 for the reader but 0 for the writer above, so the two results must not be tested
  // alike.
  EXPECT_EQ(_readLayer(in), 1);
  vdisk_fclose(in);
  EXPECT_EQ(name(3), "Drei");
  EXPECT_EQ(qmCAD_LayerStift(3), 9);
  EXPECT_EQ(layertable[3]->lastZ, 3.0f);
  EXPECT_EQ(name(255), "Letzte");
  EXPECT_EQ(name(50), "") << "the table is reset first";
  EXPECT_EQ(name(0), "");

  // Damaged blocks: cut inside a record, a number outside 1..255, no end.
  struct Case {
    const char* what;
    Bytes bytes;
  };
  Bytes outside;
  talvo_test::putI16(outside, 0, 256);
  Bytes zero;
  talvo_test::putI16(zero, 0, 0);
  const Case cases[] = {
      {"cut", Bytes(image.begin(), image.begin() + 100)},
      {"number 256", outside},
      {"number 0", zero},
      {"no end mark", Bytes(image.begin(), image.begin() + 2 + kLayerRecordSize)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(path, std::string(c.bytes.begin(), c.bytes.end()));
    std::FILE* damaged = vdisk_fopen(path.c_str(), "r+b", 512);
    ASSERT_NE(damaged, nullptr);
    // A damaged file yields 0, even when a whole valid record precedes the missing end mark. The
    // caller still has to close the file.
    EXPECT_EQ(_readLayer(damaged), 0);
    vdisk_fclose(damaged);
  }
}

}  // namespace
