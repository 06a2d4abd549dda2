// Tests of a drawing's settings file on real files: the byte layout of its
// blocks, the dates and the modified flag, a reload that restores every
// record, and damaged files that are regenerated from the defaults.
#include "drawing_fixture.h"
#include "drawing_test.h"
#include "talvo_test.h"

#include "drawing_management.h"
#include "qm_dates.h"
#include "qm_kernel_arrays.h"
#include "qm_settings.h"
#include "qm_system.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using talvo_test::Bytes;
using talvo_test::getI16;
using talvo_test::putI16;

// One block is a two-byte line type number followed by the record. The list closes with a two-byte
// -1, so ten blocks take 10 * kLineTypeBlock + 2 bytes.
constexpr std::size_t kLineTypeBlock = 2 + kLineTypeSize;

// Every work array; the fixture then goes on in mode 3.
class DrawingSettings : public talvo_test::KernelArraysDrawingTest {
 protected:
  // The base set-up has to run first, since the steps after it write into the work arrays and use
  // dir_. The share directory is then pointed at the test's folder before the ini file is loaded.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(KernelArraysDrawingTest::SetUp());
    std::snprintf(talvosys.directory[SYSDIR_SHARE], sizeof talvosys.directory[0], "%s",
                  dir_.c_str());
    std::filesystem::create_directories(talvo_test::homeDir() + "/.Talvo");
    functionloadtalvoini_short();
    zeichnung.windowCount = 1;
    zeichnung.currentWindow = 1;
    zeichnung.Layer = 1;
    resetLTool();
    // A width of zero marks a line type as unused, and the save leaves it out. Only numbers 0 to 9
    // get a width, here 1 to 10, so a saved file holds exactly ten line type blocks.
    for (int n = 0; n < 128; ++n) xltype[n].width = n < 10 ? static_cast<std::int16_t>(n + 1) : 0;
    path_ = dir_ + "/plan.sss";
  }
  Bytes file() const {
    const std::string text = talvo_test::readFile(path_);
    return Bytes(text.begin(), text.end());
  }
  // Encodes parameters into their file form, so that two states can be compared byte by byte over
  // everything the record stores.
  static Bytes image(const DrawingParameters& parameters) {
    Bytes bytes(kDrawingParametersSize);
    encodeRecord(parameters, bytes);
    return bytes;
  }
  std::string path_;
};

TEST_F(DrawingSettings, BlocksStandAtTheirOffsetsWithTheUsedLayersAndLineTypes) {
  // Layer 0 gets a name but must not reach the file: the first layer block checked below is number
  // 4.
  qmCAD_LayerSetName(0, "nie in der Steuerdatei");
  qmCAD_LayerSetName(4, "Vier");
  qmCAD_LayerSetName(200, "Zweihundert");
  zeichnung.drawingModified = -1;
  fenster[2].scale = 12.5f;
  savecadparameter(path_.c_str());

  const Bytes bytes = file();
  // Two named layers, 4 and 200, each with a two-byte number before its record, then the two-byte
  // -1 that ends the list.
  const std::size_t layers = 2 * (2 + kLayerRecordSize) + 2;
  ASSERT_EQ(bytes.size(), kSettingsLayersOffset + layers + 10 * kLineTypeBlock + 2);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "0.94/R05");
  for (std::size_t i = 8; i < 16; ++i) EXPECT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(std::string(talvosys.version), "0.94/R05");

  DrawingParameters saved{};
  ASSERT_TRUE(decodeRecord(std::span(bytes).subspan(kSettingsParametersOffset), saved));
  // The flag was -1 before the save. It has to be 0 both in the file and in memory, or a freshly
  // saved drawing would still count as modified.
  EXPECT_EQ(saved.drawingModified, 0);
  EXPECT_EQ(zeichnung.drawingModified, 0);
  WindowRecord window{};
  ASSERT_TRUE(decodeRecord(std::span(bytes).subspan(kSettingsWindowsOffset + 2 * kWindowRecordSize),
                           window));
  EXPECT_EQ(window.scale, 12.5f);

  EXPECT_EQ(getI16(bytes, kSettingsLayersOffset), 4);
  // The name starts 4 bytes into the block: 2 for the layer number and 2 more into the record.
  EXPECT_EQ(talvo_test::getText(bytes, kSettingsLayersOffset + 4, 128), "Vier");
  EXPECT_EQ(getI16(bytes, kSettingsLayersOffset + 2 + kLayerRecordSize), 200);
  EXPECT_EQ(getI16(bytes, kSettingsLayersOffset + layers - 2), -1);
  const std::size_t lineTypes = kSettingsLayersOffset + layers;
  for (int n = 0; n < 10; ++n) {
    EXPECT_EQ(getI16(bytes, lineTypes + n * kLineTypeBlock), n);
    // Skips the two-byte number, then reads the width at byte 268 of the record. For block 3 that
    // is 4, as set by the fixture.
    EXPECT_EQ(getI16(bytes, lineTypes + n * kLineTypeBlock + 2 + 268), n + 1);
  }
  EXPECT_EQ(getI16(bytes, bytes.size() - 2), -1);
  // No temporary file is left beside it.
  int files = 0;
  // Matches by substring, so a leftover such as plan.sss with a suffix would be counted too.
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) files += entry.path().string().find("plan.sss") != std::string::npos;
  EXPECT_EQ(files, 1);
}

TEST_F(DrawingSettings, EmptyCreationDateBecomesTodayAndLaterSavesChangeOnlyTheChangeDate) {
  std::memset(zeichnung.creationDate, 0, sizeof zeichnung.creationDate);
  savecadparameter(path_.c_str());
  std::string today(qm_GetRawDate());
  today.resize(8, '\0');  // the rest of the field is cleared
  EXPECT_EQ(std::string(zeichnung.creationDate, 8), today);
  EXPECT_EQ(std::string(zeichnung.changeDate, 8), today);

  // Exactly eight characters fill the field with no terminator, which is why the dates are read
  // back with an explicit length of 8.
  std::memcpy(zeichnung.creationDate, "19990101", 8);
  std::memcpy(zeichnung.changeDate, "20000101", 8);
  savecadparameter(path_.c_str());
  DrawingParameters saved{};
  const Bytes bytes = file();
  ASSERT_TRUE(decodeRecord(std::span(bytes).subspan(kSettingsParametersOffset), saved));
  EXPECT_EQ(std::string(saved.creationDate, 8), "19990101");
  EXPECT_EQ(std::string(saved.changeDate, 8), today);
}

TEST_F(DrawingSettings, ReloadRestoresEveryRecord) {
  zeichnung.Line_Pen = 7;
  std::snprintf(zeichnung.Current_Font, sizeof zeichnung.Current_Font, "%s", "arialn");
  zeichnung.hatchParameters->Hatch_Size = 0.5f;
  zeichnung.textParameters->Text_Size = 0.35f;
  fenster[1].tilt = 0.25f;
  fenster[1].turn = -0.5f;
  qmCAD_LayerSetName(9, "Neun");
  qmCAD_LayerSetStiftdicke(9, 5);
  std::snprintf(xltype[3].name, sizeof xltype[3].name, "%s", "Strich");
  savecadparameter(path_.c_str());
  // Taken after the save, because the save itself sets the change date and clears the modified
  // flag; an earlier image could differ from what the reload brings back.
  const Bytes saved = image(zeichnung);
  zeichnung.drawingModified = -1;

  zeichnung.Line_Pen = 1;
  zeichnung.hatchParameters->Hatch_Size = 9;
  zeichnung.textParameters->Text_Size = 9;
  fenster[1].tilt = 0;
  resetLTool();
  std::memset(xltype[3].name, 0, sizeof xltype[3].name);
  // The reload must fill the existing hatch block in place; the pointer is compared afterwards.
  HatchParameters* const hatch = zeichnung.hatchParameters;

  // A result of 1 means the file was accepted as it stands, 0 that it was regenerated.
  EXPECT_EQ(loadcadparameter(nullptr, path_.c_str()), 1);
  EXPECT_EQ(traced().find("wird neu angelegt"), std::string::npos) << traced();
  EXPECT_EQ(zeichnung.hatchParameters, hatch);
  EXPECT_EQ(zeichnung.drawingModified, 0);
  EXPECT_EQ(image(zeichnung), saved);
  EXPECT_EQ(zeichnung.hatchParameters->Hatch_Size, 0.5f);
  EXPECT_EQ(zeichnung.textParameters->Text_Size, 0.35f);
  EXPECT_EQ(fenster[1].tilt, 0.25f);
  EXPECT_EQ(fenster[1].turn, -0.5f);
  EXPECT_EQ(std::string(qmCAD_LayerName(9)), "Neun");
  EXPECT_EQ(qmCAD_LayerStift(9), 5);
  EXPECT_EQ(std::string(xltype[3].name), "Strich");
}

TEST_F(DrawingSettings, DamagedFilesAreRegeneratedFromTheDefaults) {
  savecadparameter(path_.c_str());
  const Bytes good = file();
  // Counted back from the end: ten blocks and the closing -1.
  const std::size_t lineTypes = good.size() - 10 * kLineTypeBlock - 2;
  // Changes one parameter in a copy of the good file and leaves the other blocks alone, so a
  // rejection can only come from that value.
  auto withState = [&](auto change) {
    DrawingParameters parameters{};
    decodeRecord(std::span(good).subspan(kSettingsParametersOffset), parameters);
    change(parameters);
    Bytes bytes = good;
    encodeRecord(parameters, std::span(bytes).subspan(kSettingsParametersOffset));
    return bytes;
  };
  Bytes r04 = good;
  // Byte 7 is the last character of the version text, turning 0.94/R05 into 0.94/R04.
  r04[7] = '4';
  Bytes lineType200 = good;
  // Overwrites the number of the fourth block, 3, with 200, beyond the line types 0 to 127 that
  // the fixture sets up.
  putI16(lineType200, lineTypes + 3 * kLineTypeBlock, 200);
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {
      {"version R04", r04},
      {"cut inside the line types", Bytes(good.begin(), good.begin() + lineTypes + 400)},
      {"cut inside the parameters", Bytes(good.begin(), good.begin() + 1000)},
      {"line type 200", lineType200},
      {"window count 9", withState([](DrawingParameters& p) { p.windowCount = 9; })},
      {"active window 5", withState([](DrawingParameters& p) { p.currentWindow = 5; })},
      {"current layer 0", withState([](DrawingParameters& p) { p.Layer = 0; })},
      {"empty", Bytes{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    talvo_test::writeFile(path_, std::string(c.bytes.begin(), c.bytes.end()));
    // Marked anew for each case, otherwise the message of an earlier case would satisfy the
    // search.
    const std::size_t mark = talvo_test::traceMark();
    EXPECT_EQ(loadcadparameter(nullptr, path_.c_str()), 0);
    const std::string log = talvo_test::traceSince(mark);
    EXPECT_NE(log.find("Die Steuerdatei " + path_ + " wird neu angelegt..."), std::string::npos)
        << log;
    EXPECT_GE(zeichnung.windowCount, 1);
    EXPECT_LE(zeichnung.windowCount, 4);
    // The good file never named layer 10, so this name proves that the layers came from the
    // defaults.
    EXPECT_EQ(std::string(qmCAD_LayerName(10)), "KG Mauerwerk") << "layers of layer.ini";
    EXPECT_NE(zeichnung.layerVisible[255], 0);
    // The regenerated file loads as it is.
    EXPECT_EQ(loadcadparameter(nullptr, path_.c_str()), 1);
  }
  // A missing file takes the same path as a damaged one: the load reports 0, logs the message and
  // leaves a new file behind.
  const std::size_t mark = talvo_test::traceMark();
  std::filesystem::remove(path_);
  EXPECT_EQ(loadcadparameter(nullptr, path_.c_str()), 0);
  EXPECT_NE(talvo_test::traceSince(mark).find("wird neu angelegt"), std::string::npos);
  EXPECT_TRUE(talvo_test::fileExists(path_));
}

TEST_F(DrawingSettings, SkyPictureNameIsKeptOnlyAsAPlainName) {
  // Only the last path component survives a save and reload, so ../../etc/passwd comes back as
  // passwd.
  std::snprintf(zeichnung.skyTextureName, sizeof zeichnung.skyTextureName, "%s", "../../etc/passwd");
  savecadparameter(path_.c_str());
  EXPECT_EQ(loadcadparameter(nullptr, path_.c_str()), 1);
  EXPECT_EQ(std::string(zeichnung.skyTextureName), "passwd");
}

}  // namespace
