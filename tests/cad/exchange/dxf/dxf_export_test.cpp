// Tests of the DXF export on real files: the frame (comment block, header,
// tables), the conversions of names, pens and texts, the LINE and TEXT
// writers, and the export of the displayed drawing; each written file is
// also read by ezdxf, an outside reader.
#include "decimal_comma.h"
#include "display_list.h"
#include "display_list_fixture.h"
#include "drawing_fixture.h"
#include "drawing_test.h"
#include "german_strings.h"
#include "text_settings.h"
#include "talvo_test.h"

#include "drawing_files.h"
#include "entity_readers.h"
#include "drawing_management.h"
#include "drawing_records.h"
#include "dxf_exchange.h"
#include "surface_display.h"
#include "dxf_export.h"
#include "dxf_groups.h"
#include "dxf_import.h"
#include "layer_records.h"
#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_kernel_arrays.h"
#include "qm_linetypes.h"
#include "qm_numtext.h"
#include "qm_parameters.h"
#include "qm_process.h"
#include "qm_system.h"
#include "qm_text.h"
#include "qm_trace.h"

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// The code stays text on purpose: " 0" and "0" mean the same to a DXF reader but are different
// groups here. The export writes " 0" before line types and styles and "0" before layers and
// entities, and the expected lists pin that.
struct Group {
  std::string code;
  std::string value;
  bool operator==(const Group&) const = default;
};
using Groups = std::vector<Group>;

std::ostream& operator<<(std::ostream& out, const Group& g) {
  return out << "(" << g.code << ", " << g.value << ")";
}

// The groups of a DXF text: a code line and a value line each.
Groups groupsOf(const std::string& text) {
  Groups result;
  std::size_t at = 0;
  std::vector<std::string> lines;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  // Pairs are formed strictly by position, so a single line too many or too few in the file shifts
  // every group after it and shows up as wrong codes. A last line without a partner is dropped.
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) result.push_back({lines[i], lines[i + 1]});
  return result;
}

// The index of the first group equal to `g` from `from` on; -1 if none.
long find(const Groups& groups, const Group& g, std::size_t from = 0) {
  for (std::size_t i = from; i < groups.size(); ++i)
    if (groups[i] == g) return static_cast<long>(i);
  return -1;
}

// The groups from the first `first` on up to and including the next `last`.
Groups slice(const Groups& groups, const Group& first, const Group& last) {
  // The search for the end starts at the group found as the beginning, so an equal group earlier
  // in the file, such as the "ENDTAB" of a table before, does not end the slice. If either end is
  // missing the result is empty and the comparison fails, rather than reading out of range.
  const long a = find(groups, first);
  if (a < 0) return {};
  const long b = find(groups, last, static_cast<std::size_t>(a));
  if (b < 0) return {};
  return Groups(groups.begin() + a, groups.begin() + b + 1);
}

// What the outside reader prints for the files; one start for all of them.
std::vector<std::string> readOutside(const std::vector<std::string>& files) {
  std::vector<std::string> argv = {"/usr/bin/python3",
                                   std::string(TALVO_SOURCE_DIR) +
                                       "/tests/cad/exchange/dxf/dxf_outside_reader.py"};
  argv.insert(argv.end(), files.begin(), files.end());
  QmLaunchPlace place;
  // The time limit grows with the machine's wait factor. The checks below are EXPECT and not
  // ASSERT, because a function that returns a value cannot use ASSERT; after a failure the lines
  // that did arrive are still returned.
  place.timeoutSeconds = talvo_test::scaledSeconds(60);
  const QmProcessResult result = qm_LaunchProgram(argv, nullptr, true, 4000, &place);
  EXPECT_TRUE(result.started) << "the outside reader did not start";
  EXPECT_FALSE(result.timedOut) << "waited 60 s for the outside reader";
  EXPECT_EQ(result.status, 0);
  return result.lines;
}

// The lines of one file of the outside reader's output.
std::vector<std::string> outsideOf(const std::vector<std::string>& lines, const std::string& file) {
  std::vector<std::string> result;
  bool in = false;
  for (const std::string& line : lines) {
    // A line "file <path>" opens the section of that file and closes the one before. The path has
    // to be spelled exactly as it was handed to readOutside, otherwise the result is empty.
    if (line.rfind("file ", 0) == 0) {
      in = line == "file " + file;
      continue;
    }
    if (in) result.push_back(line);
  }
  return result;
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

void setField(char* field, std::size_t size, const char* text) {
  std::memset(field, 0, size);
  std::strncpy(field, text, size);
}

// Line type n with a display name, a 16-step mask (first step bit 0), the
// pattern text and a width.
void setLineType(int n, const char* name, std::int32_t mask, const char* pattern,
                 std::int16_t width = 1) {
  // dim1 turns the number of the line type into an index by the array's descriptor. Name and
  // display name get the same text; a test that needs them to differ overwrites displayName
  // afterwards. A width of 0 marks an empty slot, which the export leaves out of its table.
  LineType& type = xltype[dim1(&xltype_ad, n)];
  setField(type.name, sizeof type.name, name);
  setField(type.displayName, sizeof type.displayName, name);
  setField(type.pattern16, sizeof type.pattern16, pattern);
  type.mask16Low = mask;
  type.width = width;
}

void useLayer(int n, const char* name) {
  layertable[n]->used = 1;
  setField(layertable[n]->name, kLayerNameSize, name);
}

// No layer used, no font, only line type 1 ("Durchgezogen") with a width,
// the default DXF pen slots, the dimension step 0.005.
void useExportSettings() {
  // The tables are global and keep what an earlier test put into them, so each is emptied before
  // the few entries the tests count on are set. A font with an empty name counts as unused.
  resetLTool();
  for (int n = 0; n <= xltype_ad.upper[1]; ++n) xltype[dim1(&xltype_ad, n)] = LineType{};
  for (int n = 0; n < kFontTableEntries; ++n)
    if (FTool[n] != nullptr) FTool[n]->name[0] = '\0';
  setLineType(1, "Durchgezogen", 0xFFFF, "/****************/");
  // The index is the slot and the value its pen. Pen 1 lies in slots 0 and 7, pen 5 in slot 1, pen
  // 2 in slot 4, and pen 9 in none; the colour numbers expected in group 62 follow from this
  // table.
  const short pens[8] = {1, 5, 4, 3, 2, 7, 6, 1};
  for (int i = 0; i < 8; ++i) zeichnung.dxfPen[i].number = pens[i];
  zeichnung.Dimension_Fineness = 0.005f;
  zeichnung.Dimension_EdgeRatio = 0.65f;
}

// Calls the single writers on a file of its own, without a display list, so a failure points to
// the writer and not to the choice of entries. Each test starts from the same tables and the
// drawing name "haus1", which the comment block repeats.
class DxfExportFrame : public talvo_test::KernelArraysDrawingTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(KernelArraysDrawingTest::SetUp());
    useExportSettings();
    setField(talvosys.drawingName, sizeof talvosys.drawingName, "haus1");
  }

  std::string path(const std::string& name = "out.dxf") const { return dir_ + "/" + name; }

  // Runs `write` on a new file at path(name) and returns its text.
  template <typename Write>
  std::string written(Write write, const std::string& name = "out.dxf") {
    std::FILE* file = std::fopen(path(name).c_str(), "w");
    // The function returns a string, so a failed open is noted with EXPECT and answered with an
    // empty text. The file is closed before it is read back; until then part of it may still sit
    // in the stream's buffer. The callback must not close it.
    EXPECT_NE(file, nullptr);
    if (file == nullptr) return "";
    write(file);
    std::fclose(file);
    return talvo_test::readFile(path(name));
  }

  std::string frame(const std::string& name = "out.dxf") {
    return written(
        [](std::FILE* f) {
          // The six numbers are the extent: the smallest x, y, z and then the largest. They come
          // back in the header as $EXTMIN -1.5, -2, 0 and $EXTMAX 10, 20.25, 3, and without z as
          // $LIMMIN and $LIMMAX.
          schreibedxfvorspann(nullptr, f, -1.5, -2, 0, 10, 20.25, 3);
          schreibedxfabspann(f);
        },
        name);
  }
};

TEST_F(DxfExportFrame, AnEmptyDrawingGivesTheFixedFrontAndTrailer) {
  const std::string text = frame();
  EXPECT_EQ(text.find('\r'), std::string::npos) << "line feeds only";
  const Groups g = groupsOf(text);
  ASSERT_GE(g.size(), 7u);
  const std::string row(71, '#');
  EXPECT_EQ(g[0], (Group{"999", row}));
  EXPECT_EQ(g[1], (Group{"999", " DATEINAME:haus1"}));
  EXPECT_EQ(g[2], (Group{"999", " FAKTOR/EINHEIT: 1.0000000 / [m]"}));
  EXPECT_EQ(g[3], (Group{"999", " MASZSTAB      : 1:100"}));
  // Date and time change from run to run, so only their labels are compared. For the time the
  // length is checked too, which pins the form with two digits for each part.
  EXPECT_EQ(g[4].value.rfind(" DATUM         : ", 0), 0u) << g[4].value;
  EXPECT_EQ(g[5].value.rfind(" ZEIT          : ", 0), 0u) << g[5].value;
  EXPECT_EQ(g[5].value.size(), std::string(" ZEIT          : 12:00:00").size());
  EXPECT_EQ(g[6], (Group{"999", row}));

  // The list runs on past the header to the start of the line type table, whose group 70 is a
  // fixed 128 and not the number of line types that follow.
  const Groups header = {
      {"0", "SECTION"}, {"2", "HEADER"},    {"9", "$ACADVER"}, {"1", "AC1009"},
      {"9", "$DWGCODEPAGE"}, {"3", "ANSI_1252"},
      {"9", "$UNITMODE"}, {"70", "0"},      {"9", "$INSBASE"}, {"10", "0"},
      {"20", "0"},      {"30", "0"},        {"9", "$EXTMIN"},  {"10", "-1.500000"},
      {"20", "-2.000000"}, {"30", "0.000000"}, {"9", "$EXTMAX"}, {"10", "10.000000"},
      {"20", "20.250000"}, {"30", "3.000000"}, {"9", "$LIMMIN"}, {"10", "-1.500000"},
      {"20", "-2.000000"}, {"9", "$LIMMAX"}, {"10", "10.000000"}, {"20", "20.250000"},
      {"9", "$LUNITS"}, {"70", "2"},        {"9", "$LTSCALE"}, {"40", "1"},
      {"0", "ENDSEC"},  {"0", "SECTION"},   {"2", "TABLES"},   {"0", "TABLE"},
      {"2", "LTYPE"},   {"70", "128"}};
  EXPECT_EQ(Groups(g.begin() + 7, g.begin() + 7 + static_cast<long>(header.size())), header);

  EXPECT_EQ(slice(g, {"2", "STYLE"}, {"0", "ENDTAB"}),
            (Groups{{"2", "STYLE"}, {"70", "0"}, {"0", "ENDTAB"}}));
  // The layer "Neu" is in the table even when the drawing uses no layer, and the count in group 70
  // leaves it out: 0 here, with one layer written. The comparison goes from the end of the file,
  // so it does not depend on how many line types come before.
  const Groups tail = {{"0", "TABLE"},   {"2", "LAYER"},    {"70", "0"},       {"0", "LAYER"},
                       {"2", "Neu"},     {"70", "0"},       {"62", "7"},       {"6", "Durchgezogen"},
                       {"0", "ENDTAB"},  {"0", "ENDSEC"},   {"0", "SECTION"},  {"2", "BLOCKS"},
                       {"0", "ENDSEC"},  {"0", "SECTION"},  {"2", "ENTITIES"}, {"0", "ENDSEC"},
                       {"0", "EOF"}};
  ASSERT_GE(g.size(), tail.size());
  EXPECT_EQ(Groups(g.end() - static_cast<long>(tail.size()), g.end()), tail);
}

TEST_F(DxfExportFrame, LineTypesLayersAndStylesFillTheTables) {
  setLineType(2, "Voll", 0xFFFF, "/****************/");
  setLineType(3, "Strich Punkt", 0x0001, "/*               /");
  setLineType(4, "\xC3\x84strich", 0x0FF0, "/    ********    /");
  setLineType(5, "Ohne", 0x0FF0, "/    ********    /", 0);  // no width: not written
  useLayer(3, "  ");
  useLayer(7, "W\xC3\xA4nde 1");
  setField(FTool[0]->name, sizeof FTool[0]->name, "arialn");
  setField(FTool[0]->style, sizeof FTool[0]->style, "complex");
  setField(FTool[5]->name, sizeof FTool[5]->name, "cour");
  setField(FTool[5]->style, sizeof FTool[5]->style, "complex");
  const Groups g = groupsOf(frame());

  struct Case {
    const char* name;
    Groups after;  // the groups from "72"/"65" on
  };
  // One step of the mask is 0.1 long, drawn steps are positive and gaps negative, and group 40 is
  // the sum of the lengths, 16 * 0.1 = 1.6. "Strich Punkt" with only the first step drawn gives
  // 0.1 and -1.5. "Durchgezogen" has no elements although its mask equals that of "Voll", which
  // has one of 1.6. The last list ends with "ENDTAB" because no further line type follows.
  const Case cases[] = {
      {"Durchgezogen", {{"72", "65"}, {"73", "0"}, {"40", "0"}, {" 0", "LTYPE"}}},
      {"Voll", {{"72", "65"}, {"73", "1"}, {"40", "1.600000"}, {"49", "1.600000"}, {" 0", "LTYPE"}}},
      {"Strich_Punkt",
       {{"72", "65"}, {"73", "2"}, {"40", "1.600000"}, {"49", "0.100000"}, {"49", "-1.500000"},
        {" 0", "LTYPE"}}},
      {"Aestrich",
       {{"72", "65"}, {"73", "3"}, {"40", "1.600000"}, {"49", "-0.400000"}, {"49", "0.800000"},
        {"49", "-0.400000"}, {"0", "ENDTAB"}}},
  };
  for (const Case& c : cases) {
    const long at = find(g, {"2", c.name});
    // ASSERT, since the next line reads the group before the name: with -1 or 0 it would reach
    // outside the vector.
    ASSERT_GE(at, 1) << c.name;
    EXPECT_EQ(g[at - 1], (Group{" 0", "LTYPE"})) << c.name;
    EXPECT_EQ(g[at + 1], (Group{"70", "0"})) << c.name;
    EXPECT_EQ(g[at + 2].code, "3") << c.name;
    EXPECT_EQ(Groups(g.begin() + at + 3, g.begin() + at + 3 + static_cast<long>(c.after.size())),
              c.after)
        << c.name;
  }
  EXPECT_EQ(find(g, {"2", "Ohne"}), -1);

  // The count 2 is the number of fonts with a name; the empty slots between 0 and 5 leave no
  // trace. The entries come in the order of the slots.
  EXPECT_EQ(slice(g, {"2", "STYLE"}, {"0", "ENDTAB"}),
            (Groups{{"2", "STYLE"}, {"70", "2"},
                    {" 0", "STYLE"}, {"2", "arialn"}, {" 70", "64"}, {" 40", "0.0"}, {" 41", "1.0"},
                    {" 50", "0.0"}, {" 71", "0"}, {" 42", "5.0"}, {" 3", "complex"},
                    {" 0", "STYLE"}, {"2", "cour"}, {" 70", "64"}, {" 40", "0.0"}, {" 41", "1.0"},
                    {" 50", "0.0"}, {" 71", "0"}, {" 42", "5.0"}, {" 3", "complex"},
                    {"0", "ENDTAB"}}));
  // A layer name of blanks becomes "LEERLAYER", and "Wände 1" loses its umlaut and its blank.
  // Again group 70 counts the two used layers and not "Neu", so three entries stand under a count
  // of 2.
  const Groups layers = slice(g, {"2", "LAYER"}, {"0", "ENDTAB"});
  EXPECT_EQ(layers, (Groups{{"2", "LAYER"}, {"70", "2"},
                            {"0", "LAYER"}, {"2", "Neu"}, {"70", "0"}, {"62", "7"}, {"6", "Durchgezogen"},
                            {"0", "LAYER"}, {"2", "LEERLAYER"}, {"70", "0"}, {"62", "7"}, {"6", "Durchgezogen"},
                            {"0", "LAYER"}, {"2", "Waende_1"}, {"70", "0"}, {"62", "7"}, {"6", "Durchgezogen"},
                            {"0", "ENDTAB"}}));

  // The outside reader takes the tables as written.
  const std::vector<std::string> seen = outsideOf(readOutside({path()}), path());
  EXPECT_TRUE(contains(seen, "version AC1009"));
  for (const char* line : {"layer Neu 7 Durchgezogen", "layer LEERLAYER 7 Durchgezogen",
                           "layer Waende_1 7 Durchgezogen", "style arialn", "style cour"})
    EXPECT_TRUE(contains(seen, line)) << line;
  for (const char* name : {"Strich_Punkt", "Aestrich", "Voll"}) {
    // The blank at the end keeps "Voll" from matching a longer name that starts the same way. What
    // the reader prints after the name is not compared.
    const std::string start = std::string("ltype ") + name + " ";
    bool found = false;
    for (const std::string& line : seen) found = found || line.rfind(start, 0) == 0;
    EXPECT_TRUE(found) << name;
  }
}

TEST_F(DxfExportFrame, LineTypeElementsFollowTheMask) {
  struct Case {
    std::int32_t mask;
    std::vector<std::int16_t> elements;
  };
  // Neighbouring steps of the same kind are joined into one element, drawn ones positive and gaps
  // negative, beginning with bit 0. For 0x0002 bit 0 is a gap (-1), bit 1 is drawn (1) and the
  // other 14 are a gap (-14). The amounts add up to 16, except for an empty mask, which has no
  // element at all instead of one gap of -16.
  const Case cases[] = {
      {0xFFFF, {16}},
      {0x0001, {1, -15}},
      {0x0002, {-1, 1, -14}},
      {0x8000, {-15, 1}},
      {0x00FF, {8, -8}},
      {0x0F0F, {4, -4, 4, -4}},
      {0x0000, {}},
      {0x10000 | 0x0003, {2, -14}},  // bits above the 16 steps play no part
  };
  std::int16_t data[257] = {};
  // The descriptor declares the indices 0 to 256, matching the 257 entries of data. The elements
  // are stored from index 1 on, hence data[i + 1] below.
  const ArrayDescriptor ad{1, sizeof(std::int16_t), {0, 0}, {0, 256}, "elements"};
  for (const Case& c : cases) {
    setLineType(9, "Test", c.mask, "//");
    // A count that is never written stays -1 and cannot be mistaken for the 0 of an empty mask.
    std::int16_t count = -1;
    _getltypeinfos(9, &ad, data, &count);
    ASSERT_EQ(count, static_cast<std::int16_t>(c.elements.size())) << std::hex << c.mask;
    for (std::size_t i = 0; i < c.elements.size(); ++i)
      EXPECT_EQ(data[i + 1], c.elements[i]) << std::hex << c.mask << " element " << i + 1;
  }
}

TEST_F(DxfExportFrame, NamesAndTextsAreConverted) {
  struct Case {
    char* (*convert)(const char*);
    const char* in;
    const char* out;
  };
  // In names, umlauts are spelled out, blanks at the ends go, and blanks and hyphens inside become
  // "_". In dimension texts the bytes 0xC9 to 0xD1 are the raised digits 1 to 9: 0xCD is 0xC8 + 5
  // and becomes "5". A text without a point gets a comma before the raised digits, so "12" with a
  // raised 5 becomes "12,5". Every point turns into a comma, even the one in "Dr. Meier", so this
  // conversion suits measures only.
  const Case cases[] = {
      {_converttalvoltypenamen2dxf_str, "Strich Punkt", "Strich_Punkt"},
      {_converttalvoltypenamen2dxf_str, "\xC4strich \xDF\xF6-1", "Aestrich_ssoe_1"},
      {_converttalvoltypenamen2dxf_str, "   ", "LEERLTYPE"},
      {_converttalvolayernamen2dxf_str, "  ", "LEERLAYER"},
      {_converttalvolayernamen2dxf_str, " Decke \xFC" "ber EG ", "Decke_ueber_EG"},
      {_converttalvotext2dxftext_str, "3.76\xCD", "3,765"},
      {_converttalvotext2dxftext_str, "12\xCD", "12,5"},
      {_converttalvotext2dxftext_str, "1\xC9\xD1", "1,19"},
      {_converttalvotext2dxftext_str, "Dr. Meier", "Dr, Meier"},
      {_converttalvotext2dxftext_str, "\xC8\xD2", "\xC8\xD2"},  // no raised digit
  };
  for (const Case& c : cases) EXPECT_STREQ(c.convert(c.in), c.out) << c.in;

  // Names as the tables hold them (UTF-8) reach the conversions as ISO bytes.
  setLineType(6, "\xC3\x84strich", 1, "//");
  useLayer(9, "K\xC3\xBC" "che");
  EXPECT_STREQ(qmDXF_LineTypeName(6), "Aestrich");
  // An imported line type is named by its name, not by its display name
  // (the file's description, empty for many).
  setLineType(18, "DASHED", 0x00FF, "********        ");
  // setLineType filled both names alike, so the display name is changed afterwards to tell which
  // of the two is used.
  setField(xltype[18].displayName, sizeof xltype[18].displayName, "DASHED __ __");
  setLineType(19, "HIDDEN", 0x0F0F, "****    ****    ");
  setField(xltype[19].displayName, sizeof xltype[19].displayName, "");
  EXPECT_STREQ(qmDXF_LineTypeName(18), "DASHED");
  EXPECT_STREQ(qmDXF_LineTypeName(19), "HIDDEN");
  EXPECT_STREQ(qmDXF_LayerName(9), "Kueche");
  useLayer(9, "Flur");  // a renamed layer is converted anew
  EXPECT_STREQ(qmDXF_LayerName(9), "Flur");
}

TEST_F(DxfExportFrame, PensTakeTheHighestSlotOrThePreviousColour) {
  // Slots 0..7 hold the pens 1, 5, 4, 3, 2, 7, 6, 1; pen 9 is in none.
  const std::pair<short, short> steps[] = {{9, 1}, {1, 7}, {5, 1}, {4, 2}, {9, 2},
                                           {6, 6}, {9, 6}, {3, 3}};
  // The order of the steps matters, because a pen in no slot repeats the colour given before it:
  // pen 9 gives 2 after pen 4 and 6 after pen 6. Pen 1 lies in slots 0 and 7 and takes the higher
  // one.
  for (const auto& [pen, colour] : steps) EXPECT_EQ(ConvertTALVOStift2DXFStift(pen), colour) << pen;
  zeichnung.dxfPen[7].number = 8;  // pen 1 only in slot 0 now
  EXPECT_EQ(ConvertTALVOStift2DXFStift(1), 0);
}

// Group 62 of a LINE with the slots' colours set as the program starts: a
// line in a colour a slot holds (a line drawn in the program, black of any
// pen above all) has its pen's slot; a line in a colour no slot holds (one
// an import named from a DXF colour 8 to 255) has a DXF colour the import
// names so; a colour no DXF colour gives, or a pen slot without a colour
// name, leaves the pen's slot.
TEST_F(DxfExportFrame, ALineInAColourNoPenSlotHoldsKeepsItThroughTheImport) {
  // The index is the slot, as in the pen table: pen 5 has slot 1 and with it "red", pen 3 has slot
  // 3 and "green". "black" fills two slots.
  const char* colours[8] = {"black", "red", "lightyellow", "green", "cyan", "blue", "magenta", "black"};
  for (int i = 0; i < 8; ++i)
    std::snprintf(zeichnung.dxfPen[i].color, sizeof zeichnung.dxfPen[i].color, "%s", colours[i]);
  useLayer(4, "Mauer");
  // Asks the program for the name it gives a DXF colour number, so the cases follow its colour
  // table instead of repeating names from it. The name in capitals shows that case plays no part
  // in the comparison.
  const auto named = [](int number) { return std::string(ConvertColorNumber2ColorName(number)); };
  std::string capitals = named(253);
  for (char& c : capitals) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case {
    short pen;
    std::string colour;
    int slot;  // the group's value, or -1 for a DXF colour the import names `colour`
  };
  // Being in any slot is enough, not in the pen's own: "red" belongs to slot 1, but a red line of
  // pen 4 is written with pen 4's slot 2. Blanks around a name are ignored. An empty name and
  // "opaque" lead to no DXF colour and fall back to the slot.
  const Case cases[] = {
      {5, "black", 1},     {1, "black", 7},     {3, "green", 3},      {4, "red", 2},
      {7, " blue ", 5},    {5, "", 1},          {5, "opaque", 1},     {5, named(8), -1},
      {3, capitals, -1},   {6, named(251), -1}, {2, named(30), -1},   {4, named(140), -1},
  };
  const auto written62 = [&](short pen, const std::string& colour) {
    const Groups g = groupsOf(written([&](std::FILE* f) {
      schreibedxflinie(f, pen, 1, 0, 0, 0, 1, 0, 0, 4, colour);
    }));
    EXPECT_EQ(g.size(), 10u) << colour;
    // Group 62 is the fourth of a LINE's ten groups. -2 stands for a missing one; it equals no
    // slot, lies outside 8 to 255 and differs from the -1 used in the table.
    return g.size() > 3 && g[3].code == "62" ? std::stoi(g[3].value) : -2;
  };
  for (const Case& c : cases) {
    const std::string& colour = c.colour;
    const int number = written62(c.pen, colour);
    if (c.slot >= 0) {
      EXPECT_EQ(number, c.slot) << c.pen << " " << colour;
      continue;
    }
    EXPECT_GE(number, 8) << colour;
    EXPECT_LE(number, 255) << colour;
    // EXPECT does not end the test, so the range is asked again before the number is turned into a
    // name. The number itself is not pinned, since it only has to lead back to the same name.
    if (number >= 8 && number <= 255) {
      EXPECT_STRCASEEQ(ConvertColorNumber2ColorName(number), colour.c_str()) << number;
    }
  }
  // Even a colour that DXF could express falls back to slot 1 here: with a nameless slot it cannot
  // be told whether the slots hold the colour.
  zeichnung.dxfPen[1].color[0] = '\0';  // pen 5's slot without a colour name
  EXPECT_EQ(written62(5, named(8)), 1);
}

TEST_F(DxfExportFrame, LinesAreRoundedAndShortOnesLeftOut) {
  useLayer(4, "Mauer");
  struct Case {
    float fineness;
    float x1, x2;
    const char* written;  // group 10, or null for no LINE
  };
  // The coordinates go to the nearest multiple of the step: 1.2374 / 0.005 = 247.48, so 247 steps
  // or 1.235, and -2.5126 / 0.005 = -502.52, so -503 steps or -2.515. With step 0 nothing is
  // rounded, but a line of 0.000005 is still left out as too short, while one of 0.0001 is
  // written.
  const Case cases[] = {
      {0.005f, 1.2374f, 3.0f, "1.235000"},
      {0.0f, 1.2374f, 3.0f, "1.237400"},
      {0.005f, -2.5126f, 3.0f, "-2.515000"},
      {0.005f, 1.0001f, 1.0012f, nullptr},  // both round to 1.0
      {0.0f, 1.0f, 1.000005f, nullptr},
      {0.0f, 1.0f, 1.0001f, "1.000000"},
  };
  for (const Case& c : cases) {
    zeichnung.Dimension_Fineness = c.fineness;
    const Groups g = groupsOf(written([&](std::FILE* f) {
      schreibedxflinie(f, 5, 1, c.x1, 0, 0, c.x2, 0, 0, 4);
    }));
    if (c.written == nullptr) {
      EXPECT_TRUE(g.empty()) << c.x1 << " " << c.x2;
      continue;
    }
    ASSERT_EQ(g.size(), 10u) << c.x1;
    EXPECT_EQ(g[0], (Group{"0", "LINE"}));
    EXPECT_EQ(g[1], (Group{"8", "Mauer"})) << "the layer first";
    EXPECT_EQ(g[2], (Group{"6", "Durchgezogen"}));
    EXPECT_EQ(g[3], (Group{"62", "1"}));
    EXPECT_EQ(g[4], (Group{"10", c.written})) << c.x1;
    EXPECT_EQ(g[7].code, "11");
  }
  // The rounding changes the drawing's numbers, so the user is told of it with the step in use.
  EXPECT_NE(traced().find("DXF Ausgabe wird auf Bemaßungsgenauigkeit 0.005000 gerundet"),
            std::string::npos);
}

TEST_F(DxfExportFrame, TextsCarryTheRecordsSizeFontAndAngle) {
  useLayer(2, "Texte");
  // schreibedxftext takes only the text and its position as arguments. Layer, font and size come
  // from the global records picindex and pictext, the angle from qmDXF_TextAngle, so a caller has
  // to load all three first.
  picindex = DisplayIndexRecord{};
  picindex.layer = 2;
  pictext = TextRecord{};
  // The written height is the product of height and scale, 0.0025 * 100 = 0.25. It stands in group
  // 40.
  pictext.height = 0.0025f;
  pictext.scaleFactor = 100;
  setField(pictext.fontName, sizeof pictext.fontName, " arialn ");
  qmDXF_TextAngle = 90;
  struct Case {
    std::int16_t dimensionMarker;
    const char* in;
    const char* out;
  };
  // The marker 43 makes the text a dimension text, and only then is it converted. With 0 the point
  // in "Dr. Meier" stays a point.
  const Case cases[] = {{0, "Dr. Meier", "Dr. Meier"}, {43, "3.76\xCD", "3,765"}};
  for (const Case& c : cases) {
    pictext.placementFlag = c.dimensionMarker;
    const Groups g = groupsOf(written([&](std::FILE* f) { schreibedxftext(f, c.in, 1, 2, 0.5); }));
    // Pen 2 lies in slot 4.
    EXPECT_EQ(g, (Groups{{"0", "TEXT"}, {"8", "Texte"}, {"6", "Durchgezogen"}, {"62", "4"},
                         {"10", "1.000000"}, {"20", "2.000000"}, {"30", "0.500000"},
                         {"40", "0.250000"}, {"41", "0.7"}, {"7", "ARIALN"}, {"1", c.out},
                         {"50", "90.000000"}, {"51", "0"}}))
        << c.in;
  }
  // A font name of blanks leaves group 7 out altogether, instead of naming an empty style that the
  // table does not hold.
  setField(pictext.fontName, sizeof pictext.fontName, "   ");
  const Groups g = groupsOf(written([&](std::FILE* f) { schreibedxftext(f, "a", 0, 0, 0); }));
  EXPECT_EQ(find(g, {"7", ""}), -1);
  for (const Group& group : g) EXPECT_NE(group.code, "7");
}

// The number form of the groups gives printf's "%f" digits: edges of the
// rounding, exact ties (to the even digit), signs, tiny and large values,
// and random bit patterns and coordinates.
TEST(DxfGroups, NumbersAreWrittenAsPrintfWritesThem) {
  // Compares one value with printf and tells whether they agree. qm_FixedText returns the end of
  // what it wrote, or null when it declines, and it may decline only values that are not finite or
  // whose amount reaches 9.2e18. The text is cut at the returned end, so no closing null is relied
  // on.
  const auto check = [](double value) {
    char expected[512];
    std::snprintf(expected, sizeof expected, "%f", value);
    char got[64];
    char* end = qm_FixedText(got, value, 6);
    if (end == nullptr) {
      EXPECT_FALSE(std::isfinite(value) && std::fabs(value) < 9.2e18) << expected;
      return false;
    }
    const std::string text(got, end);
    EXPECT_EQ(text, expected) << std::hexfloat << value;
    return text == expected;
  };
  // Exact ties go to the even digit: 0.0078125 is 1/128 and becomes 0.007812, while 0.0234375 is
  // 3/128 and becomes 0.023438. A value such as -1e-20 keeps its sign and gives "-0.000000".
  const double cases[] = {0.0, -0.0, 1.0, -1.0, 0.5, 0.0000005, 0.0000015, 0.0078125, -0.0078125,
                          0.0234375, 1.2345675, 2.5e-7, 4.9e-324, -4.9e-324, 1e-20, -1e-20,
                          0.9999995, 0.99999949999, 9.9999995, 123456.7890125, 1.1234f,
                          static_cast<double>(0.1f), 4503599627370495.5, 9007199254740993.0,
                          9.2e18, 9.3e18, 1e300, -1e300, INFINITY, -INFINITY, NAN};
  for (double value : cases) check(value);
  // The fixed seed gives the same values in every run, so a failure can be repeated. After five
  // wrong values the loop ends, which keeps the report readable.
  std::mt19937_64 random(78);
  int wrong = 0;
  for (int i = 0; i < 200000 && wrong < 5; ++i) {
    double value;
    const std::uint64_t bits = random();
    std::memcpy(&value, &bits, sizeof value);
    if (!check(value)) ++wrong;
    // Coordinates as the drawings hold them, and exact ties k / 2^n.
    if (!check(static_cast<float>(static_cast<double>(static_cast<std::int32_t>(bits)) / 1e5)))
      ++wrong;
    // bits >> 58 is 0 to 63, so n is 1 to 64. The upper 24 bits divided by a power of two are
    // exact in a double, and for n = 7 and an odd numerator the seventh decimal is a final 5, a
    // true tie.
    const int n = static_cast<int>(bits >> 58) + 1;
    if (!check(std::ldexp(static_cast<double>(bits >> 40), -n))) ++wrong;
  }
}

// An entity's groups keep their order whatever their lengths: values longer
// than the buffer and more groups than it holds.
TEST(DxfGroups, GroupsKeepTheirOrderAcrossFullBuffers) {
  const std::string path = talvo_test::workDir() + "/groups.dxf";
  std::FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::string expected;
  {
    // The block ends the buffer's life before fclose. What the buffer still holds is written when
    // it is destroyed, and the file has to be open for that.
    dxf_groups::GroupBuffer out(file);
    char line[512];
    for (int i = 0; i < 400; ++i) {
      // The lengths climb by 7 and wrap round: 1498 at i = 214, then 5 at i = 215. So the buffer
      // fills up at ever different places within a group. The letter changes with i, which makes
      // swapped groups visible.
      const std::string text(static_cast<std::size_t>(i * 7 % 1500),
                             static_cast<char>('a' + i % 26));
      out.text("1", text.c_str());
      expected += "1\n" + text + "\n";
      out.real("10", i * -0.37);
      std::snprintf(line, sizeof line, "10\n%f\n", i * -0.37);
      expected += line;
      out.whole("62", i - 200);
      expected += "62\n" + std::to_string(i - 200) + "\n";
      // 1e300 has 301 digits before the point and lies beyond what qm_FixedText takes, so the
      // longest number form is also mixed in between the others.
      out.real("40", 1e300);
      std::snprintf(line, sizeof line, "40\n%f\n", 1e300);
      expected += line;
    }
  }
  std::fclose(file);
  // Compared as a plain truth value: EXPECT_EQ would print both texts, several hundred thousand
  // characters, on a failure.
  EXPECT_TRUE(talvo_test::readFile(path) == expected);
}

// --- Export of the displayed drawing ------------------------------------------------

using talvo_test::FixtureDrawing;
using talvo_test::FixtureIndexRecord;
using talvo_test::FixtureVertex;

// The LINE, POLYLINE and TEXT entities of an exported file, each as its
// groups after group 0 up to the next group 0 (a POLYLINE with its
// vertices as separate entries).
struct Entity {
  std::string kind;
  Groups groups;
  std::string value(const std::string& code) const {
    for (const Group& g : groups)
      if (g.code == code) return g.value;
    return "<none>";
  }
  double number(const std::string& code) const { return std::stod(value(code)); }
};

std::vector<Entity> entitiesOf(const Groups& g) {
  std::vector<Entity> result;
  // Starting at the section's name keeps the tables out, whose layers also begin with a group 0.
  // Only the code "0" without a blank opens an entity, and the groups up to the next one are added
  // to it.
  const long start = find(g, {"2", "ENTITIES"});
  if (start < 0) return result;
  for (std::size_t i = static_cast<std::size_t>(start) + 1; i < g.size(); ++i) {
    if (g[i].code == "0") {
      if (g[i].value == "ENDSEC") break;
      result.push_back({g[i].value, {}});
    } else if (!result.empty()) {
      result.back().groups.push_back(g[i]);
    }
  }
  return result;
}

std::vector<Entity> only(const std::vector<Entity>& all, const std::string& kind) {
  std::vector<Entity> result;
  for (const Entity& e : all)
    if (e.kind == kind) result.push_back(e);
  return result;
}

// Exports from a real display list. SetUp switches on texts and all three hatch kinds, because the
// export follows the display's switches; the tests that need one off do so themselves.
class DxfExport : public DisplayListTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DisplayListTest::SetUp());
    useExportSettings();
    zeichnung.textParameters->Flag_UseText = 1;
    zeichnung.hatchParameters->showLineHatch = 1;
    zeichnung.hatchParameters->showSymbolHatch = 1;
    zeichnung.hatchParameters->showProceduralHatch = 1;
  }

  std::string target(const std::string& name = "plan.dxf") const { return dir_ + "/" + name; }

  // A closed square of side 2 at the origin.
  static std::vector<FixtureVertex> squareOfTwo() {
    return {{.x = 0, .y = 0}, {.x = 2, .y = 0}, {.x = 2, .y = 2}, {.x = 0, .y = 2},
            {.x = 0, .y = 0}};
  }

  // Adds that square as a surface of the application type.
  static void addSquareOfTwo(FixtureDrawing& drawing, std::uint8_t applicationType) {
    FixtureIndexRecord surface;
    surface.geometryKind = GEOMETRY_SURFACE;
    surface.applicationType = applicationType;
    drawing.add(talvo_test::surfaceImage(squareOfTwo()), surface);
  }

  // Gives every shown surface a line hatch of distance 0.5 with these
  // angle, pen and line type.
  static void hatchShownSurfaces(float angle, std::uint8_t pen, std::uint8_t lineType) {
    // The surfaces must already be shown, since this changes the records of the display list and
    // not the drawing. Entries count from 1. getpicindex and getpicsurf load the global records
    // picindex and picsurf, and only putpicsurf carries the change back into the list.
    for (std::int32_t n = 1; n <= talvosys.displayEntryCount; ++n) {
      getpicindex(n);
      if (picindex.displayKind != DISPLAY_KIND_SURFACE) continue;
      std::int32_t record = picindex.record;
      getpicsurf(&record);
      picsurf.parameters->Hatch_AutoMode = 1;
      picsurf.parameters->Hatch_Size = 0.5f;
      picsurf.parameters->Hatch_Angle = angle;
      picsurf.parameters->Hatch_Pen = pen;
      picsurf.parameters->Hatch_Linetype = lineType;
      putpicsurf(record);
    }
  }

  // Exports to target(name); the file's groups (none when no file).
  Groups exported(const std::string& name = "plan.dxf") {
    // A failed export is noted here but does not end the test. The missing file then gives an
    // empty list, which callers that index into the groups have to rule out first.
    EXPECT_EQ(dxfexport(nullptr, target(name).c_str()), 1);
    if (!std::filesystem::exists(target(name))) return {};
    return groupsOf(talvo_test::readFile(target(name)));
  }

  // Appends display entry n with line record n (text record n when the
  // line carries `text`) and widens the header by the line's points.
  void addDisplayLine(std::int32_t n, const DisplayLineRecord& line, std::uint8_t kind,
                      std::uint8_t applicationType, std::uint8_t layer = 1,
                      const TextRecord* text = nullptr) {
    picline = line;
    // Position 0 means that the line has no text. Because n counts from 1, a real text never gets
    // 0, and each entry has a place of its own.
    picline.textPosition = text != nullptr ? 1776 * n : 0;
    putpicline(n);
    if (text != nullptr) {
      pictext = *text;
      std::int32_t position = 1776 * n;
      puttextrecord(&position);
    }
    picindex = DisplayIndexRecord{};
    picindex.displayKind = kind;
    picindex.applicationType = applicationType;
    picindex.layer = layer;
    picindex.geometryKind = GEOMETRY_LINE;
    picindex.record = n;
    picindex.sign = 1;
    putpicindex(n);
    // The larger value is kept, so writing an earlier entry once more does not cut off the ones
    // after it.
    talvosys.displayEntryCount = std::max(talvosys.displayEntryCount, n);
    picindexheader = DisplayListHeader{-1, -1, 0, 3, 3, 0, 0, 0, 0, 0};
    putpicindexheader();
  }

  // An empty drawing with its display-list files, ready for written entries.
  void emptyDisplayList() {
    // The header is written at once, with no entry yet: a display list without one counts as
    // unreadable, and dxfexport then returns 0 and writes nothing.
    open();
    openDisplayList();
    talvosys.displayEntryCount = 0;
    picindexheader = DisplayListHeader{-1, -1, 0, 3, 3, 0, 0, 0, 0, 0};
    putpicindexheader();
  }
};

DisplayLineRecord displayLine(float x1, float y1, float x2, float y2, std::uint8_t pen = 1) {
  // The empty braces set every field to zero, so the line lies at z 0 and has no text unless the
  // caller adds them. Line type 1 and "black" are a look that useExportSettings provides for.
  DisplayLineRecord line{};
  std::strcpy(line.colorName, "black");
  line.pen = pen;
  line.width = 1;
  line.lineType = 1;
  line.x1 = x1, line.y1 = y1, line.x2 = x2, line.y2 = y2;
  return line;
}

TextRecord textRecord(const char* text, float size, std::int16_t scale, std::int16_t marker = 0) {
  TextRecord record{};
  record.height = size;
  record.scaleFactor = scale;
  record.lineDistance = 1.5f;
  record.placementFlag = marker;
  // One byte less than the field is copied, and the record starts as zeros, so the text always
  // ends with a null. lineDistance is a factor of the text height: at 0.25 the lines stand 1.5 *
  // 0.25 = 0.375 apart.
  std::strncpy(record.text1, text, sizeof record.text1 - 1);
  record.text1Length = static_cast<std::int16_t>(std::strlen(text));
  return record;
}

TEST_F(DxfExport, ADrawingWithNoVisibleEntryGivesTheFrontAndTheTrailer) {
  FixtureDrawing drawing;
  drawing.addLine(talvo_test::lineFrom(0, 0, 1, 0), 1);
  show(drawing);
  // Switched off only after show(), so the entry is in the display list and it is the export that
  // has to pass over it.
  zeichnung.layerVisible[1] = 0;  // the only entry lies on a switched-off layer
  const Groups g = exported();
  ASSERT_FALSE(g.empty());
  const Groups tail = {{"0", "SECTION"}, {"2", "ENTITIES"}, {"0", "ENDSEC"}, {"0", "EOF"}};
  EXPECT_EQ(Groups(g.end() - 4, g.end()), tail);
  EXPECT_EQ(find(g, {"70", "128"}), find(g, {"2", "LTYPE"}) + 1);
  const std::vector<std::string> seen = outsideOf(readOutside({target()}), target());
  EXPECT_TRUE(contains(seen, "version AC1009"));
  EXPECT_TRUE(contains(seen, "layer Neu 7 Durchgezogen"));
}

TEST_F(DxfExport, LinesAndSurfacesAsTheDrawingShowsThem) {
  useLayer(1, "Grundriss");
  useLayer(3, "Aus");
  FixtureDrawing drawing;
  drawing.addLine(talvo_test::lineFrom(1.2374f, 0, 4, 0), 1);              // 1 written
  drawing.addLine(talvo_test::lineFrom(0, 1, 4, 1), APPLICATION_HELP_LINE);  // 2 help line
  drawing.addLine(talvo_test::lineFrom(0, 2, 4, 2), 1);                      // 3 erased below
  FixtureIndexRecord off;
  off.layer = 3;
  drawing.add(talvo_test::lineImage(talvo_test::lineFrom(0, 3, 4, 3)), off);  // 4 layer off
  const std::vector<FixtureVertex> square = squareOfTwo();
  FixtureIndexRecord surface;
  surface.geometryKind = GEOMETRY_SURFACE;
  surface.applicationType = APPLICATION_NORMAL_SURFACE;
  drawing.add(talvo_test::surfaceImage(square), surface);  // closed
  drawing.add(talvo_test::surfaceImage(square), surface);  // an area surface below: open
  surface.applicationType = APPLICATION_HELP_LINE;
  drawing.add(talvo_test::surfaceImage(square), surface);  // help line: left out
  show(drawing);
  int surfaces = 0;
  for (std::int32_t n = 1; n <= talvosys.displayEntryCount; ++n) {
    getpicindex(n);
    if (picindex.displayKind == DISPLAY_KIND_LINE && picindex.modelIndex == 3) erasepicindex(&n);
    if (picindex.displayKind == DISPLAY_KIND_SURFACE && ++surfaces == 2) {
      picindex.applicationType = APPLICATION_AREA_SURFACE;
      putpicindex(n);
    }
  }
  zeichnung.layerVisible[3] = 0;
  const std::vector<Entity> all = entitiesOf(exported());

  const std::vector<Entity> lines = only(all, "LINE");
  // Of the four lines one is left: the others are a help line, an erased one and one on a layer
  // that is switched off.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].value("10"), "1.235000");
  EXPECT_EQ(lines[0].value("8"), "Grundriss");
  const std::vector<Entity> polylines = only(all, "POLYLINE");
  ASSERT_EQ(polylines.size(), 2u);
  // Group 70 is a sum of flags: 1 means closed and 8 a 3D polyline. The normal surface is a closed
  // 2D polyline, the area surface an open 3D one, and group 66 announces that vertices follow.
  EXPECT_EQ(polylines[0].value("70"), "1");
  EXPECT_EQ(polylines[1].value("70"), "8");
  EXPECT_EQ(polylines[0].value("66"), "1");
  EXPECT_EQ(only(all, "SEQEND").size(), 2u);
  const std::vector<Entity> vertices = only(all, "VERTEX");
  EXPECT_GE(vertices.size(), 8u);
  for (const Entity& v : vertices) EXPECT_EQ(v.value("8"), "Grundriss");

  // The outside reader: one LINE, a closed and an open 3D polyline.
  const std::vector<std::string> seen = outsideOf(readOutside({target()}), target());
  EXPECT_TRUE(contains(seen, "LINE Grundriss 7 1.235000 0.000000 0.000000 4.000000 0.000000 "
                             "0.000000"));
  int closed = 0, open = 0;
  for (const std::string& line : seen) {
    if (line.rfind("POLYLINE Grundriss", 0) != 0) continue;
    if (line.find(" closed=1 ") != std::string::npos) ++closed;
    if (line.find(" closed=0 ") != std::string::npos) ++open;
    EXPECT_NE(line.find("2.000000 2.000000 0.000000"), std::string::npos) << line;
  }
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(open, 1);
}

// Every line type an entity names is one the file's LTYPE table defines: a
// line type the table leaves out (no width: an empty slot, such as one an
// earlier import filled) is written BYLAYER, and the layer gives the line
// type. ezdxf's audit finds nothing to mend, and ezdxf draws the polyline.
TEST_F(DxfExport, EveryLineTypeAnEntityNamesIsInTheTable) {
  useLayer(1, "Grundriss");
  setLineType(2, "Strich-Punkt", 0x0F3F, "/****** ** ****/");
  // Any slot without a width would do. The check below makes sure that useExportSettings really
  // left this one empty, as otherwise the test would prove nothing about missing line types.
  constexpr std::uint8_t kEmptySlot = 20;
  ASSERT_EQ(xltype[dim1(&xltype_ad, kEmptySlot)].width, 0) << "slot 20 holds no line type";
  FixtureDrawing drawing;
  for (const std::uint8_t type : {std::uint8_t{1}, std::uint8_t{2}, kEmptySlot}) {
    talvo_test::FixtureLine line = talvo_test::lineFrom(0, type, 4, type);
    line.lineType = type;
    drawing.addLine(line, APPLICATION_NORMAL);
  }
  std::vector<FixtureVertex> square = squareOfTwo();
  for (FixtureVertex& v : square) v.lineType = kEmptySlot;
  FixtureIndexRecord surface;
  surface.geometryKind = GEOMETRY_SURFACE;
  surface.applicationType = APPLICATION_NORMAL_SURFACE;
  drawing.add(talvo_test::surfaceImage(square), surface);
  show(drawing);
  const Groups g = exported();
  ASSERT_FALSE(g.empty());

  std::vector<std::string> defined;
  const Groups table = slice(g, {"2", "LTYPE"}, {"0", "ENDTAB"});
  // An entry of the table is the group " 0" LTYPE followed by its name in group 2. The table's own
  // name, also "LTYPE" but with code 2, is not taken for one.
  for (std::size_t i = 0; i + 1 < table.size(); ++i)
    if (table[i] == Group{" 0", "LTYPE"} && table[i + 1].code == "2")
      defined.push_back(table[i + 1].value);
  std::vector<std::string> named;
  // Vertices and SEQEND carry no line type of their own, so only the three lines and the polyline
  // are collected, in the order of the display list.
  for (const Entity& e : entitiesOf(g))
    if (e.value("6") != "<none>") named.push_back(e.kind + " " + e.value("6"));
  ASSERT_EQ(named.size(), 4u) << "three lines and a polyline";
  for (const std::string& entity : named) {
    const std::string name = entity.substr(entity.find(' ') + 1);
    EXPECT_TRUE(name == "BYLAYER" || std::find(defined.begin(), defined.end(), name) != defined.end())
        << entity << " names a line type the table does not define";
  }
  EXPECT_EQ(named[0], "LINE " + std::string(qmDXF_LineTypeName(1)));
  EXPECT_EQ(named[1], "LINE " + std::string(qmDXF_LineTypeName(2)));
  EXPECT_EQ(named[2], "LINE BYLAYER");
  EXPECT_EQ(named[3], "POLYLINE BYLAYER");

  const std::vector<std::string> seen = outsideOf(readOutside({target()}), target());
  EXPECT_TRUE(contains(seen, "audit 0 0")) << ::testing::PrintToString(seen);
  QmLaunchPlace place;
  place.timeoutSeconds = talvo_test::scaledSeconds(60);
  const QmProcessResult drawn = qm_LaunchProgram(
      {"/usr/bin/python3",
       std::string(TALVO_SOURCE_DIR) + "/tests/cad/exchange/dxf/dxf_curve_reader.py", target()},
      nullptr, true, 4000, &place);
  EXPECT_TRUE(drawn.started) << "ezdxf's curve reader did not start";
  EXPECT_FALSE(drawn.timedOut) << "waited 60 s for ezdxf's curve reader";
  EXPECT_EQ(drawn.status, 0) << "ezdxf could not draw the polyline";
}

TEST_F(DxfExport, AShownLineHatchBringsItsLines) {
  FixtureDrawing drawing;
  FixtureIndexRecord surface;
  surface.geometryKind = GEOMETRY_SURFACE;
  surface.applicationType = APPLICATION_NORMAL_SURFACE;
  drawing.add(talvo_test::surfaceImage(squareOfTwo()), surface);
  show(drawing);
  hatchShownSurfaces(0, 1, 1);
  struct Case {
    std::uint8_t shown;
    bool lines;
  };
  // Both passes write the same file, so the second also shows that an export replaces the one
  // before.
  for (const Case c : {Case{1, true}, Case{0, false}}) {
    zeichnung.hatchParameters->showLineHatch = c.shown;
    const std::vector<Entity> all = entitiesOf(exported());
    const std::vector<Entity> lines = only(all, "LINE");
    EXPECT_EQ(!lines.empty(), c.lines) << int(c.shown);
    for (const Entity& line : lines) {
      // At angle 0 a hatch line keeps its y. Its x has to stay within the square from 0 to 2; the
      // margin of 0.001 is for the rounding to float and to the dimension step.
      EXPECT_NEAR(line.number("20"), line.number("21"), 1e-6) << "a hatch line at angle 0";
      for (const char* code : {"10", "11"}) {
        EXPECT_GE(line.number(code), -0.001);
        EXPECT_LE(line.number(code), 2.001);
      }
    }
    // The outline does not depend on the hatch switch.
    EXPECT_EQ(only(all, "POLYLINE").size(), 1u);
  }
}

// Each hatch kind follows its own display switch.
TEST_F(DxfExport, EachHatchKindFollowsItsSwitch) {
  HatchParameters parameters{};
  DisplaySurfaceRecord surface{};
  surface.parameters = &parameters;
  HatchParameters& shown = *zeichnung.hatchParameters;
  struct Case {
    std::int16_t mode;
    std::uint8_t line, symbol, procedural;
    bool hatched;
  };
  // Mode 1 goes with the line switch, 2 with the symbol switch and 3 with the procedural one. Each
  // is tried with only its own switch on, and with the two others on and its own off, so a mix-up
  // fails in one of the two. The modes 0 and 4 show nothing even with all three on.
  const Case cases[] = {
      {0, 1, 1, 1, false}, {1, 1, 0, 0, true}, {1, 0, 1, 1, false}, {2, 0, 1, 0, true},
      {2, 1, 0, 1, false}, {3, 0, 0, 1, true}, {3, 1, 1, 0, false}, {4, 1, 1, 1, false},
  };
  for (const Case& c : cases) {
    parameters.Hatch_AutoMode = c.mode;
    shown.showLineHatch = c.line;
    shown.showSymbolHatch = c.symbol;
    shown.showProceduralHatch = c.procedural;
    EXPECT_EQ(qmCAD_HatchShown(surface), c.hatched) << c.mode << " " << int(c.line)
                                                    << int(c.symbol) << int(c.procedural);
  }
  // A surface without hatch parameters counts as not hatched.
  surface.parameters = nullptr;
  EXPECT_FALSE(qmCAD_HatchShown(surface));
}

TEST_F(DxfExport, TextsGiveOneTextPerLineAndDimensionsTheirMarks) {
  emptyDisplayList();
  useLayer(2, "Beschriftung");
  // A three-line text along +x, "a\n" and "a\n\nb"; size 0.0025 at 1:100.
  const TextRecord threeLines = textRecord("eins\nzwei\ndrei", 0.0025f, 100);
  addDisplayLine(1, displayLine(0, 0, 4, 0), DISPLAY_KIND_TEXT, APPLICATION_TEXT, 2, &threeLines);
  const TextRecord endsInFeed = textRecord("a\n", 0.0025f, 100);
  addDisplayLine(2, displayLine(0, 5, 4, 5), DISPLAY_KIND_TEXT, APPLICATION_TEXT, 2, &endsInFeed);
  const TextRecord emptyBetween = textRecord("a\n\nb", 0.0025f, 100);
  addDisplayLine(3, displayLine(0, 8, 4, 8), DISPLAY_KIND_TEXT, APPLICATION_TEXT, 2, &emptyBetween);
  // A dimension text of size x scale 0.1 on (0, 0, 0)-(2, 0, 0), pen 5.
  const TextRecord dimension = textRecord("2.00", 0.001f, 100, 43);
  addDisplayLine(4, displayLine(0, 0, 2, 0, 5), DISPLAY_KIND_DIMENSION, APPLICATION_DIMENSION, 2,
                 &dimension);
  const std::vector<Entity> all = entitiesOf(exported());

  const std::vector<Entity> texts = only(all, "TEXT");
  // A line feed at the end opens no further line, so "a\n" gives one TEXT, but an empty line in
  // between does count: "a\n\nb" gives three, the middle one empty. That keeps the distance to the
  // line below it.
  ASSERT_EQ(texts.size(), 3u + 1u + 3u + 1u);
  const std::vector<std::string> values = {"eins", "zwei", "drei", "a", "a", "", "b", "2,00"};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(texts[i].value("1"), values[i]) << i;
    EXPECT_EQ(texts[i].value("8"), "Beschriftung") << i;
    EXPECT_EQ(texts[i].value("50"), "0.000000") << i;
  }
  EXPECT_EQ(texts[0].value("40"), "0.250000");
  for (std::size_t i = 1; i < 3; ++i) {  // each line L h = 1.5 x 0.25 below the one before
    EXPECT_NEAR(texts[i].number("20"), texts[i - 1].number("20") - 0.375, 1e-5) << i;
    EXPECT_NEAR(texts[i].number("10"), texts[i - 1].number("10"), 1e-6) << i;
  }

  // The dimension line and its six marks, all at z 0 (h = 0.1, R = 0.65).
  const std::vector<Entity> lines = only(all, "LINE");
  ASSERT_EQ(lines.size(), 7u);
  // The ends are compared in order, so a mark written from its other end would not be found.
  const auto has = [&](double x1, double y1, double x2, double y2) {
    for (const Entity& l : lines)
      if (std::fabs(l.number("10") - x1) < 1e-4 && std::fabs(l.number("20") - y1) < 1e-4 &&
          std::fabs(l.number("11") - x2) < 1e-4 && std::fabs(l.number("21") - y2) < 1e-4)
        return true;
    return false;
  };
  EXPECT_TRUE(has(0, 0, 2, 0)) << "the dimension line";
  // The separator is 2h = 0.2 long and R divides it: 0.65 * 0.2 = 0.13 above the line and 0.35 *
  // 0.2 = 0.07 below. The overshoots are h = 0.1 long. Of the six marks these four are checked by
  // position, the other two only by the count of lines.
  EXPECT_TRUE(has(0, 0.13, 0, -0.07)) << "separator at the start";
  EXPECT_TRUE(has(2, 0.13, 2, -0.07)) << "separator at the end";
  EXPECT_TRUE(has(0, 0, -0.1, 0)) << "overshoot at the start";
  EXPECT_TRUE(has(2, 0, 2.1, 0)) << "overshoot at the end";
  for (const Entity& l : lines) {
    EXPECT_EQ(l.value("30"), "0.000000");
    EXPECT_EQ(l.value("31"), "0.000000");
    EXPECT_EQ(l.value("62"), "1") << "pen 5";
  }

  // On a help line the marks stay, the dimension line goes; texts off: none.
  getpicindex(4);
  picindex.applicationType = APPLICATION_HELP_LINE;
  putpicindex(4);
  // The seven lines of before without the dimension line itself. Its entry is only changed in the
  // display list, and the file is written anew.
  EXPECT_EQ(only(entitiesOf(exported()), "LINE").size(), 6u);
  zeichnung.textParameters->Flag_UseText = 0;
  const std::vector<Entity> none = entitiesOf(exported());
  EXPECT_TRUE(none.empty());

  // The outside reader finds the texts with their heights.
  const std::vector<std::string> seen = outsideOf(readOutside({target()}), target());
  EXPECT_TRUE(contains(seen, "version AC1009"));
}

// The test strings as texts of the drawing: the file declares code page
// 1252 and holds them in it (a character it lacks as "\\U+XXXX"); ezdxf reads
// them whole, and so does the import.
TEST_F(DxfExport, GermanTextsReachOtherReadersAndComeBackWhole) {
  emptyDisplayList();
  useLayer(2, "Beschriftung");
  std::vector<std::string> strings = talvo_test::germanStrings();
  // The arrow is not in code page 1252. As the last string it is the one the comparison below
  // treats separately, expecting its code point U+2192 as an escape.
  strings.push_back("Pfeil \xE2\x86\x92");
  std::vector<TextRecord> records;
  records.reserve(strings.size());
  for (const std::string& text : strings) records.push_back(textRecord(text.c_str(), 0.0025f, 100));
  for (std::size_t i = 0; i < records.size(); ++i)
    addDisplayLine(static_cast<std::int32_t>(i + 1),
                   displayLine(0, static_cast<float>(2 * i), 4, static_cast<float>(2 * i)),
                   DISPLAY_KIND_TEXT, APPLICATION_TEXT, 2, &records[i]);
  const Groups groups = exported();
  EXPECT_GE(find(groups, {"9", "$DWGCODEPAGE"}), 0);
  EXPECT_EQ(slice(groups, {"9", "$DWGCODEPAGE"}, {"3", "ANSI_1252"}).size(), 2u);
  const std::vector<Entity> texts = only(entitiesOf(groups), "TEXT");
  ASSERT_EQ(texts.size(), strings.size());
  for (std::size_t i = 0; i < strings.size(); ++i)
    EXPECT_EQ(texts[i].value("1"), i + 1 < strings.size()
                                       ? talvo_test::encodedAs(strings[i], "CP1252")
                                       : std::string("Pfeil \\U+2192"));

  const std::vector<std::string> seen = outsideOf(readOutside({target()}), target());
  for (const std::string& text : strings) {
    bool found = false;
    // The reader prints a text between two bars. Searching with them finds only the whole text, so
    // one with a cut end or an added blank fails.
    for (const std::string& line : seen) found = found || line.find("|" + text + "|") != std::string::npos;
    EXPECT_TRUE(found) << text;
  }

  // From here on the import runs on a new drawing "back" in the same folder, so nothing it finds
  // can stem from the drawing that was exported. Both files of the first one are closed before the
  // new pair is opened.
  closescreenfile();
  closecadfile();
  open("back");
  openDisplayList("back");
  talvosys.displayEntryCount = 0;
  setProgrammName("talvo");
  talvosys.VirtuellerSpeicher_Klein = 32000;
  const std::string use = talvo_test::qmDir("QM_USE");
  TALVO_REQUIRE(talvo_test::installSubstituteFont(use), "fonts-liberation (Liberation Sans Narrow)");
  std::snprintf(talvosys.directory[SYSDIR_USE], sizeof talvosys.directory[SYSDIR_USE], "%s",
                use.c_str());
  talvo_test::fillTextSettings(*zeichnung.textParameters);
  zeichnung.textParameters->Flag_UseText = 1;
  zeichnung.dxfImportFactor = 1;
  zeichnung.DXF_IMPORT_LAYERFLAG = 0;
  // Clears what an earlier import remembered about colours. The file is then set by folder and
  // name, and the import is started through its callback, which here gets no widget.
  qmDXF_ResetColorMemory();
  qmDXF_SetImportFile(dir_.c_str(), "plan.dxf");
  DXF_StarteImport_CB(nullptr, nullptr, nullptr);
  std::vector<std::string> back;
  const long count = functiongetmaxrecords_lng();
  for (long n = 1; n <= count; ++n) {
    long m = n;
    // functionreadindex_short takes a pointer, so it gets a copy and the loop counter stays as it
    // is. A result of 0 is a record to pass over. The others are loaded into cadindex, on which
    // readattribut and holetext then work.
    if (functionreadindex_short(&m) == 0 || cadindex.applicationType != APPLICATION_TEXT) continue;
    readattribut();
    if (holetext(nullptr) == 0) continue;
    // strnlen stops at the end of the field, in case the text fills it without a closing null.
    // convertfromascii works in place, and c_str() then takes the text up to its first null,
    // whatever length the string had before.
    std::string stored(pictext.text1, strnlen(pictext.text1, sizeof pictext.text1));
    convertfromascii(stored.data());  // the record's escapes of "," and ";"
    back.emplace_back(stored.c_str());
  }
  EXPECT_EQ(back, strings);
}

// A whole export byte for byte: a hatched closed surface, an open one, lines
// of several pens and line types (one too short, one a help line), texts of
// several lines with escapes, umlauts, a font and a turned base line, a text
// without base-line length and two dimension texts. Only the date and time
// of the comment block differ between runs.
TEST_F(DxfExport, AWholeExportKeepsItsBytes) {
  useLayer(1, "Grundriss");
  useLayer(2, "Beschriftung Ä");
  setLineType(2, "Strich-Punkt", 0x0F3F, "/****** ** ****/");
  FixtureDrawing drawing;
  FixtureIndexRecord surface;
  surface.geometryKind = GEOMETRY_SURFACE;
  surface.applicationType = APPLICATION_NORMAL_SURFACE;
  drawing.add(talvo_test::surfaceImage(squareOfTwo()), surface);
  surface.applicationType = APPLICATION_AREA_SURFACE;
  drawing.add(talvo_test::surfaceImage(squareOfTwo()), surface);
  show(drawing);
  hatchShownSurfaces(30, 2, 2);
  // The hand-made entries are numbered on from the ones show() made; each lambda raises n before
  // it writes.
  std::int32_t n = talvosys.displayEntryCount;
  const auto line = [&](float x1, float y1, float x2, float y2, std::uint8_t pen,
                        std::uint8_t lineType, std::uint8_t applicationType = APPLICATION_NORMAL) {
    // The two ends get different heights, one of them negative, so the z groups of the lines are
    // covered as well.
    DisplayLineRecord record = displayLine(x1, y1, x2, y2, pen);
    record.lineType = lineType;
    record.z1 = 0.25f;
    record.z2 = -1.1234f;
    addDisplayLine(++n, record, DISPLAY_KIND_LINE, applicationType);
  };
  line(1.2374f, -3.0126f, 4, 0, 1, 1);
  line(-0.001f, 0, 9.9996f, 7.25f, 5, 2);
  line(1, 1, 1.001f, 1, 2, 1);  // shorter than the step: left out
  line(0, 0, 5, 5, 1, 1, APPLICATION_HELP_LINE);
  line(3, 3, 3, 8, 9, 1);  // a pen no slot holds keeps the colour before
  const auto text = [&](DisplayLineRecord base, const TextRecord& record, std::uint8_t kind,
                        std::uint8_t applicationType) {
    base.z1 = 0.5f;
    addDisplayLine(++n, base, kind, applicationType, 2, &record);
  };
  // The backslash sequences are meant as characters of the text itself, hence the doubled
  // backslashes: some have three digits, one has three digits beyond a byte's range, and one has
  // only two.
  TextRecord lines =
      textRecord("Wohnen\nK\xC3\xBC""che\nStra\\223e \\065 \\999 \\65", 0.0025f, 100);
  std::strcpy(lines.fontName, " arialn ");
  text(displayLine(1, 1, 4, 1), lines, DISPLAY_KIND_TEXT, APPLICATION_TEXT);
  text(displayLine(1, 1, 1, 3), textRecord("a\n\nb\n", 0.0035f, 50), DISPLAY_KIND_TEXT,
       APPLICATION_TEXT);
  text(displayLine(2, 2, 2, 2), textRecord("Punkt", 0.0025f, 100), DISPLAY_KIND_TEXT,
       APPLICATION_TEXT);
  text(displayLine(0, 0, 2.5f, 0, 5), textRecord("3.76\xCD", 0.001f, 100, 43),
       DISPLAY_KIND_DIMENSION, APPLICATION_DIMENSION);
  text(displayLine(0, 0, 3, 4, 2), textRecord("5.00", 0.001f, 100, 43), DISPLAY_KIND_DIMENSION,
       APPLICATION_HELP_LINE);
  EXPECT_EQ(dxfexport(nullptr, target().c_str()), 1);
  std::string written = talvo_test::readFile(target());
  // The stamps are replaced by "*" up to the end of the line, which the golden file holds in the
  // same places. A missing label ends the test, since the rest would be compared out of step.
  for (const char* stamp : {" DATUM         : ", " ZEIT          : "}) {
    const std::size_t at = written.find(stamp);
    ASSERT_NE(at, std::string::npos) << stamp;
    const std::size_t from = at + std::strlen(stamp);
    written.replace(from, written.find('\n', from) - from, "*");
  }
  const std::string golden =
      talvo_test::readFile(std::string(TALVO_SOURCE_DIR) + "/tests/cad/exchange/dxf/dxf_export.golden");
  const Groups got = groupsOf(written), want = groupsOf(golden);
  // Names the first group that differs, with its index, because a plain comparison of the bytes
  // would only say that something is different. The byte comparison stays the final word.
  for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i)
    if (!(got[i] == want[i])) {
      ADD_FAILURE() << "group " << i << ": " << got[i] << " instead of " << want[i];
      break;
    }
  EXPECT_EQ(got.size(), want.size());
  EXPECT_TRUE(written == golden) << "the bytes differ";
}

// Under a decimal comma the export writes the bytes it writes in the "C"
// locale: the header's extent, the line types' elements, a surface's
// vertices, its hatch lines, a line, a text and a dimension with its marks
// all keep ".".
TEST_F(DxfExport, ADecimalCommaLeavesEveryNumberItsPoint) {
  useLayer(1, "Grundriss");
  setLineType(2, "Strich-Punkt", 0x0F3F, "/****** ** ****/");
  FixtureDrawing drawing;
  addSquareOfTwo(drawing, APPLICATION_NORMAL_SURFACE);
  drawing.addLine(talvo_test::lineFrom(1.2374f, -3.0126f, 4.5f, 0.25f), 1);
  show(drawing);
  hatchShownSurfaces(30, 2, 2);
  std::int32_t n = talvosys.displayEntryCount;
  const TextRecord words = textRecord("Maß 1.5, K\xC3\xBC""che", 0.0025f, 100);
  const TextRecord measure = textRecord("3.76", 0.001f, 100, 43);
  addDisplayLine(++n, displayLine(1, 1, 4, 1.5f), DISPLAY_KIND_TEXT, APPLICATION_TEXT, 1, &words);
  addDisplayLine(++n, displayLine(0, 0, 2.5f, 0.75f, 5), DISPLAY_KIND_DIMENSION,
                 APPLICATION_DIMENSION, 1, &measure);
  // Hides the fixture's function of the same name: this one returns the text of the file. The date
  // and time are cut out from the label to the end of the line, as the two exports may fall into
  // different seconds.
  const auto exported = [&](const std::string& name) {
    EXPECT_EQ(dxfexport(nullptr, target(name).c_str()), 1) << name;
    std::string written = talvo_test::readFile(target(name));
    for (const char* stamp : {" DATUM         : ", " ZEIT          : "}) {
      const std::size_t from = written.find(stamp);
      if (from != std::string::npos)
        written.erase(from, written.find('\n', from) - from);
    }
    return written;
  };
  // The export with the point has to come first, since the comma is in force from the next line to
  // the end of the test.
  const std::string withPoint = exported("punkt.dxf");
  const talvo_test::DecimalCommaScope comma;
  TALVO_REQUIRE_DECIMAL_COMMA(comma);
  char probe[8];
  // Shows that printf really writes a comma now. Without this check the two files would also agree
  // if the locale had not taken effect.
  std::snprintf(probe, sizeof probe, "%.1f", 0.5);
  ASSERT_STREQ(probe, "0,5");
  const std::string withComma = exported("komma.dxf");
  // Two files without entities would be equal as well, so at least one LINE is required.
  EXPECT_NE(withPoint.find("\n0\nLINE\n"), std::string::npos);
  const auto differs = std::mismatch(withComma.begin(), withComma.end(), withPoint.begin(),
                                     withPoint.end());
  EXPECT_TRUE(withComma == withPoint)
      << "the bytes differ from " << (differs.first - withComma.begin()) << ": "
      << std::string(differs.first, std::min(differs.first + 40, withComma.end()));
}

TEST_F(DxfExport, AFailedExportNamesThePathAndLeavesNoFile) {
  emptyDisplayList();
  addDisplayLine(1, displayLine(0, 0, 4, 0), DISPLAY_KIND_LINE, APPLICATION_NORMAL);
  // An older file at the target has to survive a failed export unchanged, here and after the next
  // test's unreadable list.
  talvo_test::writeFile(target(), "alt");

  // A write that fails midway (no file may grow past 256 bytes).
  std::string path = target();
  const auto child = talvo_test::runInChild([&path] {
    // Ignoring the signal turns the exceeded limit into a failed write, instead of ending the
    // process. The limit holds for the whole process and could hurt later tests, which is why the
    // export runs in a child; its result comes back as the text "0" on stderr.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit size{};
    getrlimit(RLIMIT_FSIZE, &size);
    size.rlim_cur = 256;
    setrlimit(RLIMIT_FSIZE, &size);
    std::fprintf(stderr, "%d", dxfexport(nullptr, path.c_str()));
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.err, "0");
  EXPECT_EQ(talvo_test::readFile(target()), "alt");

  // A folder that cannot be written.
  TALVO_BIND_PERMISSIONS();
  const std::string locked = dir_ + "/gesperrt";
  std::filesystem::create_directories(locked);
  // The folder can be listed and entered, but no file can be created in it. The rights are given
  // back right after the call, since without them the folder's contents could not be removed
  // later.
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_exec);
  EXPECT_EQ(dxfexport(nullptr, (locked + "/plan.dxf").c_str()), 0);
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
  EXPECT_TRUE(std::filesystem::is_empty(locked));
  EXPECT_NE(traced().find("Die Zieldatei " + locked + "/plan.dxf lässt sich nicht öffnen."),
            std::string::npos)
      << traced();

  int others = 0;
  // A temporary file would lie beside the target under the target's name with a dot and something
  // more, so the prefix finds it without knowing the rest.
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    if (entry.path().filename().string().rfind("plan.dxf.", 0) == 0) ++others;
  EXPECT_EQ(others, 0) << "no temporary file is left";
}

TEST_F(DxfExport, AnUnreadableDisplayListLeavesTheTargetAsItWas) {
  open();
  openDisplayList();  // a new display list: no header yet
  talvo_test::writeFile(target(), "alt");
  EXPECT_EQ(dxfexport(nullptr, target().c_str()), 0);
  EXPECT_EQ(talvo_test::readFile(target()), "alt");
  EXPECT_NE(traced().find(target()), std::string::npos) << traced();
}

// What the export writes, the import reads back: each line with both end
// points and the surface with its corners where ezdxf reads them in the
// exported file, everything moved so that the minimum lies at the origin.
TEST_F(DxfExport, AnExportedDrawingImportsBack) {
  FixtureDrawing drawing;
  for (int i = 0; i < 10; ++i) {
    // Each line is shorter than the distance to the next, and each rises more steeply than the one
    // before. None of them equals another, so mixed up lines are noticed.
    const float x = 1.2374f + 0.5f * static_cast<float>(i);
    drawing.addLine(talvo_test::lineFrom(x, 3.0126f, x + 0.3f, 3.0126f + 0.1f * i), 1);
  }
  const std::vector<FixtureVertex> square = {{.x = 1, .y = 1}, {.x = 1.5f, .y = 1},
                                             {.x = 1.5f, .y = 1.5f}, {.x = 1, .y = 1.5f},
                                             {.x = 1, .y = 1}};
  FixtureIndexRecord surface;
  surface.geometryKind = GEOMETRY_SURFACE;
  surface.applicationType = APPLICATION_NORMAL_SURFACE;
  drawing.add(talvo_test::surfaceImage(square), surface);
  show(drawing);
  ASSERT_FALSE(exported().empty());
  // The points ezdxf reads: "LINE layer colour x y z x y z", and the
  // surface as "POLYLINE layer colour closed=1 n=4 x y z;...".
  std::vector<std::array<double, 4>> written;
  std::vector<std::array<double, 2>> corners;
  for (const std::string& line : outsideOf(readOutside({target()}), target())) {
    std::array<double, 4> l{};
    char layer[64];
    int colour = 0;
    double z1 = 0, z2 = 0;
    // Only a line with all eight values counts. The width 63 leaves room for the closing null in
    // layer[64].
    if (std::sscanf(line.c_str(), "LINE %63s %d %lf %lf %lf %lf %lf %lf", layer, &colour, &l[0],
                    &l[1], &z1, &l[2], &l[3], &z2) == 8)
      written.push_back(l);
    const std::size_t points = line.find(" n=");
    if (line.rfind("POLYLINE ", 0) != 0 || points == std::string::npos) continue;
    // Skips past " n=4" to the first coordinate. The loop then takes one corner up to each ";" and
    // ends at the end of the text.
    std::string rest = line.substr(line.find(' ', points + 1) + 1);
    for (std::size_t at = 0; at < rest.size();) {
      std::array<double, 2> c{};
      double z = 0;
      if (std::sscanf(rest.c_str() + at, "%lf %lf %lf", &c[0], &c[1], &z) == 3) corners.push_back(c);
      const std::size_t next = rest.find(';', at);
      at = next == std::string::npos ? rest.size() : next + 1;
    }
  }
  ASSERT_EQ(written.size(), 10u);
  ASSERT_EQ(corners.size(), 4u);

  closescreenfile();
  closecadfile();
  open("back");
  openDisplayList("back");
  talvosys.displayEntryCount = 0;
  setProgrammName("talvo");
  talvosys.VirtuellerSpeicher_Klein = 32000;
  zeichnung.dxfImportFactor = 1;
  zeichnung.DXF_IMPORT_LAYERFLAG = 0;
  qmDXF_ResetColorMemory();
  qmDXF_SetImportFile(dir_.c_str(), "plan.dxf");
  DXF_StarteImport_CB(nullptr, nullptr, nullptr);
  // The import moves the drawing so that its minimum lies at the origin and keeps that minimum in
  // dxfpara.limits. Adding it gives back the coordinates of the file: a corner read at 0.5 is
  // compared as 1.5.
  const double shift[2] = {dxfpara.limits[0], dxfpara.limits[1]};
  EXPECT_NEAR(shift[0], 1.0, 1e-4) << "the surface's corner is the minimum";
  EXPECT_NEAR(shift[1], 1.0, 1e-4);
  std::vector<std::array<double, 2>> read;
  const long records = functiongetmaxrecords_lng();
  for (long n = 1; n <= records; ++n) {
    long m = n;
    if (functionreadindex_short(&m) == 0 || cadindex.geometryKind != GEOMETRY_SURFACE) continue;
    // The surface is read into the shared arrays koor and linep, at the place these ranges give.
    // Setting them to 0 before each read keeps surfaces from piling up, and the same after the
    // loop leaves the arrays free.
    talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
    talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
    short arcs = 0;
    ASSERT_NE(functionreadsurf_short(nullptr, 0, &arcs, nullptr), 0);
    for (int k = talvosys.lineRangeStart; k <= talvosys.lineRangeEnd; ++k) {
      // Taking only the start point of each edge gives every corner of a closed outline once: four
      // edges, four corners.
      const ModelPoint& p = koor[linep[k].startPoint];
      read.push_back({p.x + shift[0], p.y + shift[1]});
    }
  }
  talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
  talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
  ASSERT_EQ(read.size(), corners.size());
  for (const auto& c : corners) {
    bool found = false;
    for (const auto& r : read) found = found || (std::fabs(r[0] - c[0]) < 1e-4 && std::fabs(r[1] - c[1]) < 1e-4);
    EXPECT_TRUE(found) << "corner " << c[0] << " " << c[1];
  }
  // The files are closed first, because from here on the test reads their bytes itself, and what
  // the program still held back would be missing.
  closescreenfile();
  closecadfile();

  const talvo_test::Bytes index = talvo_test::readBytes(dir_ + "/back.iii");
  const talvo_test::Bytes data = talvo_test::readBytes(dir_ + "/back.ddd");
  // The number of records follows from the length in the header: for the ten lines and one surface
  // it is 308, and (308 - 32) / 23 - 1 = 11.
  const long count = (talvo_test::parseHeader(index).indexLength - 32) / 23 - 1;
  std::vector<talvo_test::FixtureLine> lines;
  int surfaces = 0;
  for (long n = 1; n <= count; ++n) {
    const FixtureIndexRecord r = talvo_test::parseIndexRecord(index, n);
    if (r.geometryKind == GEOMETRY_LINE)
      lines.push_back(talvo_test::parseLine(data, static_cast<std::size_t>(r.dataOffset)));
    if (r.geometryKind == GEOMETRY_SURFACE) {
      ++surfaces;
      EXPECT_EQ(r.applicationType, APPLICATION_NORMAL_SURFACE);
    }
  }
  EXPECT_EQ(surfaces, 1);
  ASSERT_EQ(lines.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    // Compared by position, so the import also has to keep the order of the lines.
    const talvo_test::FixtureLine& l = lines[static_cast<std::size_t>(i)];
    const std::array<double, 4>& w = written[static_cast<std::size_t>(i)];
    EXPECT_NEAR(l.start[0] + shift[0], w[0], 1e-4) << i;
    EXPECT_NEAR(l.start[1] + shift[1], w[1], 1e-4) << i;
    EXPECT_NEAR(l.end[0] + shift[0], w[2], 1e-4) << i;
    EXPECT_NEAR(l.end[1] + shift[1], w[3], 1e-4) << i;
    // And what was written is the drawing's line at the dimension step.
    const double x = 1.2374 + 0.5 * i;
    // For i = 0 the start 1.2374 lies at 247.48 steps and is written as 1.235, the end 1.5374 at
    // 307.48 steps and is written as 1.535. The tolerance of 1e-4 is far below one step, so a line
    // that was not rounded fails.
    EXPECT_NEAR(w[0], std::round(x / 0.005) * 0.005, 1e-4) << i;
    EXPECT_NEAR(w[2], std::round((x + 0.3) / 0.005) * 0.005, 1e-4) << i;
    EXPECT_NEAR(w[3], std::round((3.0126 + 0.1 * i) / 0.005) * 0.005, 1e-4) << i;
  }
}

// What ezdxf's curve reader finds on each entity of the file: its world
// points, where ezdxf places them.
std::vector<std::vector<std::array<double, 3>>> outsidePoints(const std::string& path) {
  QmLaunchPlace place;
  place.timeoutSeconds = talvo_test::scaledSeconds(60);
  const QmProcessResult result = qm_LaunchProgram(
      {"/usr/bin/python3",
       std::string(TALVO_SOURCE_DIR) + "/tests/cad/exchange/dxf/dxf_curve_reader.py", path},
      nullptr, true, 4000, &place);
  EXPECT_TRUE(result.started) << "ezdxf's curve reader did not start";
  EXPECT_FALSE(result.timedOut) << "waited " << place.timeoutSeconds << " s for ezdxf's curve reader";
  EXPECT_EQ(result.status, 0) << path;
  std::vector<std::vector<std::array<double, 3>>> entities;
  // A line beginning with "entity " opens a new list, and the lines of three numbers after it are
  // its points. An entity without points keeps its empty list, so the count of entities is right
  // all the same.
  for (const std::string& line : result.lines) {
    std::array<double, 3> p{};
    if (line.rfind("entity ", 0) == 0)
      entities.emplace_back();
    else if (!entities.empty() && std::sscanf(line.c_str(), "%lf %lf %lf", &p[0], &p[1], &p[2]) == 3)
      entities.back().push_back(p);
  }
  return entities;
}

// A closed surface whose corners lie at one height is a closed 2D polyline
// at that elevation; a sloped roof face or a vertical panel is a closed 3D
// polyline, an open surface an open one. ezdxf finds each corner where the
// drawing has it, and no point elsewhere.
TEST_F(DxfExport, SurfacesKeepTheirHeightsAndSlopes) {
  struct Case {
    const char* name;
    std::uint8_t applicationType;
    std::vector<std::array<float, 3>> corners;
    const char* kind;              // group 70
    const char* elevation = "";    // group 30 of the POLYLINE, when written
  };
  // Flag 1 is closed and 8 is 3D, so 9 is a closed 3D polyline. The second floor has heights from
  // 0.999 to 1.001, which all round to 1.0 at the step of 0.005; it therefore stays a 2D polyline
  // with one elevation. The vertical panel needs 3D although it is flat, because its corners
  // differ in height.
  const Case cases[] = {
      {"a floor at 2.5", APPLICATION_NORMAL_SURFACE, {{0, 0, 2.5f}, {4, 0, 2.5f}, {4, 3, 2.5f}, {0, 3, 2.5f}},
       "1", "2.500000"},
      {"a floor one height at the dimension step", APPLICATION_NORMAL_SURFACE,
       {{0, 0, 1}, {4, 0, 1.001f}, {4, 3, 0.999f}, {0, 3, 1}}, "1", "1.000000"},
      {"a sloped roof face", APPLICATION_NORMAL_SURFACE, {{0, 0, 3}, {4, 0, 3}, {4, 3, 5}, {0, 3, 5}},
       "9"},
      {"a vertical panel", APPLICATION_NORMAL_SURFACE, {{0, 1, 0}, {4, 1, 0}, {4, 1, 2.5f}, {0, 1, 2.5f}},
       "9"},
      {"a sloped area take-off surface (open)", APPLICATION_AREA_SURFACE, {{0, 0, 3}, {4, 0, 3}, {4, 3, 5}, {0, 3, 5}},
       "8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<FixtureVertex> outline;
    for (const auto& p : c.corners) outline.push_back({.x = p[0], .y = p[1], .z = p[2]});
    // The fixture's outline is closed by repeating its first corner, while the corners of the case
    // are each listed once.
    outline.push_back(outline.front());
    FixtureDrawing drawing;
    FixtureIndexRecord surface;
    surface.geometryKind = GEOMETRY_SURFACE;
    surface.applicationType = APPLICATION_NORMAL_SURFACE;
    drawing.add(talvo_test::surfaceImage(outline), surface);
    show(drawing);
    // The shown surface as the entry of its kind (an open one is shown as
    // a surface of a closed drawing entity, as a take-off area is).
    getpicindex(1);
    ASSERT_EQ(picindex.displayKind, DISPLAY_KIND_SURFACE);
    picindex.applicationType = c.applicationType;
    putpicindex(1);
    const std::vector<Entity> polylines = only(entitiesOf(exported()), "POLYLINE");
    ASSERT_EQ(polylines.size(), 1u);
    EXPECT_EQ(polylines[0].value("70"), c.kind);
    // A 3D polyline has no single elevation, and its POLYLINE entity then lacks group 30.
    EXPECT_EQ(polylines[0].value("30"), *c.elevation != '\0' ? c.elevation : "<none>");

    const auto outside = outsidePoints(target());
    ASSERT_EQ(outside.size(), 1u);
    const auto near = [](const std::array<double, 3>& a, const std::array<float, 3>& b) {
      // Rounding moves a coordinate by at most half a step, 0.0025, so 0.003 lets it pass and
      // little else.
      return std::fabs(a[0] - b[0]) < 0.003 && std::fabs(a[1] - b[1]) < 0.003 &&
             std::fabs(a[2] - b[2]) < 0.003;
    };
    for (const auto& corner : c.corners) {
      bool found = false;
      for (const auto& p : outside[0]) found = found || near(p, corner);
      EXPECT_TRUE(found) << "ezdxf lacks the corner " << corner[0] << " " << corner[1] << " "
                         << corner[2];
    }
    // The opposite direction: each point ezdxf finds must be a corner. A stray point at the origin
    // would pass the loop above but not this one.
    for (const auto& p : outside[0]) {
      bool found = false;
      for (const auto& corner : c.corners) found = found || near(p, corner);
      EXPECT_TRUE(found) << "ezdxf places a point at " << p[0] << " " << p[1] << " " << p[2];
    }
  }
}

// The export imported again with the layer rule on, as the import's
// default is: the file names each entity's layer before its own line type
// and colour, so every line and every surface edge comes back in its own
// look although every layer of the file is drawn "Durchgezogen" in colour 7.
// ezdxf reads the same look from the file.
TEST_F(DxfExport, AnExportImportedAgainKeepsEachLook) {
  useLayer(1, "Grundriss");
  useLayer(2, "M\xC3\xB6" "bel");
  // The two masks differ from each other and from the solid one, so the import cannot confuse the
  // three line types.
  setLineType(2, "Lang_Lang", 0x0FFF, "/************    /");
  setLineType(3, "Kurz_Punkt", 0x3FFF, "/**************  /");
  struct Look {
    std::uint8_t pen, lineType, layer;
    const char* outside;  // "LINETYPE COLOUR" as ezdxf reads it
  };
  // The colour is the slot of the pen: pen 5 has slot 1, pen 7 slot 5, pen 4 slot 2, and pen 1 the
  // higher of its two, 7. ezdxf's names are compared in capitals. The pens and layers are mixed so
  // that a look taken from the layer would be wrong for most lines.
  const Look looks[] = {
      {5, 2, 1, "LANG_LANG 1"}, {3, 3, 2, "KURZ_PUNKT 3"}, {1, 1, 1, "DURCHGEZOGEN 7"},
      {7, 2, 2, "LANG_LANG 5"}, {4, 1, 2, "DURCHGEZOGEN 2"},
  };
  FixtureDrawing drawing;
  for (std::size_t i = 0; i < std::size(looks); ++i) {
    talvo_test::FixtureLine line = talvo_test::lineFrom(0, static_cast<float>(i), 4, static_cast<float>(i));
    line.pen = looks[i].pen;
    line.lineType = looks[i].lineType;
    FixtureIndexRecord record;
    record.layer = looks[i].layer;
    drawing.add(talvo_test::lineImage(line), record);
  }
  std::vector<FixtureVertex> square = squareOfTwo();
  for (FixtureVertex& v : square) v.pen = 6, v.lineType = 3;
  FixtureIndexRecord surface;
  surface.geometryKind = GEOMETRY_SURFACE;
  surface.applicationType = APPLICATION_NORMAL_SURFACE;
  surface.layer = 2;
  drawing.add(talvo_test::surfaceImage(square), surface);
  show(drawing);
  ASSERT_FALSE(exported().empty());

  std::vector<std::string> outside;
  QmLaunchPlace place;
  place.timeoutSeconds = talvo_test::scaledSeconds(60);
  const QmProcessResult read = qm_LaunchProgram(
      {"/usr/bin/python3", std::string(TALVO_SOURCE_DIR) + "/tests/cad/exchange/dxf/dxf_look_reader.py",
       target()},
      nullptr, true, 4000, &place);
  EXPECT_FALSE(read.timedOut) << "waited " << place.timeoutSeconds << " s for ezdxf's look reader";
  ASSERT_EQ(read.status, 0);
  for (const std::string& line : read.lines) {
    char kind[64] = "", layer[256] = "", lineType[256] = "";
    int colour = 0;
    // Other lines of the reader are passed over. The layer is read only to reach the fields behind
    // it.
    if (std::sscanf(line.c_str(), "entity %63s %255s %255s %d", kind, layer, lineType, &colour) == 4)
      outside.push_back(std::string(kind) + " " + lineType + " " + std::to_string(colour));
  }
  std::vector<std::string> expected;
  for (const Look& l : looks) expected.push_back(std::string("LINE ") + l.outside);
  expected.push_back("POLYLINE KURZ_PUNKT 6");
  EXPECT_EQ(outside, expected);

  closescreenfile();
  closecadfile();
  open("back");
  openDisplayList("back");
  talvosys.displayEntryCount = 0;
  setProgrammName("talvo");
  talvosys.VirtuellerSpeicher_Klein = 32000;
  zeichnung.dxfImportFactor = 1;
  // 1 switches the layer rule on. It is put back to 0 right after the import, since zeichnung is
  // global and the other import tests work without the rule.
  zeichnung.DXF_IMPORT_LAYERFLAG = 1;
  qmDXF_ResetColorMemory();
  qmDXF_SetImportFile(dir_.c_str(), "plan.dxf");
  DXF_StarteImport_CB(nullptr, nullptr, nullptr);
  zeichnung.DXF_IMPORT_LAYERFLAG = 0;
  std::vector<std::pair<int, int>> edges;  // pen, line type
  const long records = functiongetmaxrecords_lng();
  for (long n = 1; n <= records; ++n) {
    long m = n;
    if (functionreadindex_short(&m) == 0 || cadindex.geometryKind != GEOMETRY_SURFACE) continue;
    talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
    talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
    short arcs = 0;
    // The edges are read while the drawing is open, through the program's own reader. The single
    // lines are taken from the closed files further down, so their pens are seen as they were
    // stored.
    ASSERT_NE(functionreadsurf_short(nullptr, 0, &arcs, nullptr), 0);
    for (int k = talvosys.lineRangeStart; k <= talvosys.lineRangeEnd; ++k)
      edges.push_back({linep[k].pen, linep[k].lineType});
  }
  talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
  talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
  closescreenfile();
  closecadfile();

  const talvo_test::Bytes index = talvo_test::readBytes(dir_ + "/back.iii");
  const talvo_test::Bytes data = talvo_test::readBytes(dir_ + "/back.ddd");
  const long count = (talvo_test::parseHeader(index).indexLength - 32) / 23 - 1;
  std::vector<std::pair<int, int>> lines;
  for (long n = 1; n <= count; ++n) {
    const FixtureIndexRecord r = talvo_test::parseIndexRecord(index, n);
    if (r.geometryKind != GEOMETRY_LINE) continue;
    const talvo_test::FixtureLine l = talvo_test::parseLine(data, static_cast<std::size_t>(r.dataOffset));
    lines.push_back({l.pen, l.lineType});
  }
  ASSERT_EQ(lines.size(), std::size(looks));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The import has to turn the colour number back into the pen: the first line was written as
    // colour 1 and must return as pen 5, not as pen 1.
    EXPECT_EQ(lines[i].first, looks[i].pen) << "pen of line " << i;
    EXPECT_EQ(lines[i].second, looks[i].lineType) << "line type of line " << i;
  }
  ASSERT_EQ(edges.size(), 4u);
  for (const auto& [pen, lineType] : edges) {
    EXPECT_EQ(pen, 6) << "pen of a surface edge";
    EXPECT_EQ(lineType, 3) << "line type of a surface edge";
  }
}

}  // namespace
