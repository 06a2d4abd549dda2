// Tests of the settings records' byte images: drawing parameters, hatch and
// text defaults and line types. Golden bytes pin the offsets for good; the
// layout tables must cover exactly the bytes the codecs write.
#include "parameter_layouts.h"
#include "record_codec_test.h"
#include "talvo_test.h"

#include "qm_linetypes.h"
#include "qm_parameters.h"
#include "qm_system.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

using talvo_test::Bytes;
using talvo_test::encoded;
using talvo_test::fill;
using talvo_test::firstDifference;
using talvo_test::Golden;

// The field table of a line type, packed.
constexpr ImageField kLineTypeLayout[] = {
    {"name", 0, 64},       {"displayName", 64, 64}, {"pattern32", 128, 64},
    {"mask32", 192, 4},    {"pattern16", 196, 64},  {"mask16High", 260, 4},
    {"mask16Low", 264, 4}, {"width", 268, 2},
};

// Slots are known by their field names, compared as text. A further pointer in a record has to be
// added here, or its bytes count as data and the checks expect them in the image.
bool isPointerSlot(const ImageField& field) {
  const std::string name = field.name;
  return name == "hatchParameters" || name == "textParameters";
}

// For each byte of the image: 0 outside every field, 1 in a data field,
// 2 in a pointer slot.
std::vector<int> fieldMap(std::span<const ImageField> layout, std::size_t size) {
  // Bytes that no field claims stay 0. A table entry reaching past the image makes at() throw, and
  // an array field marks `count` elements that lie `stride` bytes apart.
  std::vector<int> map(size, 0);
  for (const ImageField& field : layout)
    for (std::size_t i = 0; i < field.count; ++i)
      for (std::size_t b = 0; b < field.size; ++b)
        map.at(field.offset + i * field.stride + b) = isPointerSlot(field) ? 2 : 1;
  return map;
}

// A non-zero byte that depends on its position, so no two neighbouring
// fields look alike and no text field holds a NUL.
std::uint8_t patternByte(std::size_t offset) {
  // Offset 0 gives 18, offset 1 gives 49. The values lie between 1 and 251 and repeat after 251
  // bytes, because 31 and the prime 251 share no factor.
  return static_cast<std::uint8_t>((offset * 31 + 17) % 251 + 1);
}

// A record type with its image size and layout table.
template <typename Record>
struct Family {
  const char* name;
  std::size_t size;
  std::span<const ImageField> layout;
};

// Preferred over the template below for DrawingParameters, the record with pointer slots; for the
// other records the template does nothing.
void setPointers(DrawingParameters& record, HatchParameters* hatch, TextParameters* text) {
  record.hatchParameters = hatch;
  record.textParameters = text;
}
template <typename Record>
void setPointers(Record&, HatchParameters*, TextParameters*) {}

template <typename Record>
void checkFamily(const Family<Record>& family) {
  SCOPED_TRACE(family.name);
  const std::vector<int> map = fieldMap(family.layout, family.size);
  // Never filled with values of interest; they just give the pointers valid addresses.
  HatchParameters hatch{};
  TextParameters text{};

  // Every field byte is written from memory, every other byte is zero, and
  // nothing is written past the image.
  {
    auto record = std::make_unique<Record>();
    // The pointers are set after this, since the fill overwrites them too. With 0x5A everywhere
    // the text fields hold no NUL and must be written at full width.
    std::memset(record.get(), 0x5A, sizeof(Record));
    setPointers(*record, &hatch, &text);
    // Eight bytes more than the image: they have to keep their 0xEE, which shows that the encoder
    // stops at the image size even when the buffer is longer.
    Bytes out(family.size + 8, 0xEE);
    ASSERT_TRUE(encodeRecord(*record, std::span(out)));
    Bytes expected(family.size + 8, 0xEE);
    // Pointer slots count as zero here, like the gaps: an address in memory must not reach the
    // image.
    for (std::size_t i = 0; i < family.size; ++i) expected[i] = map[i] == 1 ? 0x5A : 0;
    EXPECT_EQ(firstDifference(out, expected), "");
  }

  // decode(encode(r)) == r for distinct field values; full-width texts
  // come back unchanged; pointer slots (0xFF here) are never read, so the
  // pointers keep their memory values.
  {
    Bytes image(family.size, 0);
    for (std::size_t i = 0; i < family.size; ++i)
      image[i] = map[i] == 1 ? patternByte(i) : map[i] == 2 ? 0xFF : 0;
    auto first = std::make_unique<Record>();
    setPointers(*first, &hatch, &text);
    ASSERT_TRUE(decodeRecord(std::span<const std::uint8_t>(image), *first));
    Bytes again(family.size, 0xEE);
    ASSERT_TRUE(encodeRecord(*first, std::span(again)));
    // The encoder writes zeros into pointer slots, so the 0xFF put there for the decoder has to go
    // before the images are compared.
    for (std::size_t i = 0; i < family.size; ++i)
      if (map[i] == 2) image[i] = 0;
    EXPECT_EQ(firstDifference(again, image), "");

    // Starts from the encoder's output, whose slots hold zeros instead of 0xFF. Equal records
    // therefore also show that the slot content has no influence.
    auto second = std::make_unique<Record>();
    setPointers(*second, &hatch, &text);
    ASSERT_TRUE(decodeRecord(std::span<const std::uint8_t>(again), *second));
    // Compares the pointers as well, which is why both records were given the same two addresses
    // before decoding.
    EXPECT_EQ(std::memcmp(first.get(), second.get(), sizeof(Record)), 0);
  }

  talvo_test::expectRefusesShortBuffers(*std::make_unique<Record>(), family.size);
}

TEST(SettingsRecords, CodecsWriteExactlyTheirFieldsAndReadThemBack) {
  // Written as plain numbers because checkFamily takes its sizes from the same constants: a
  // constant that changed together with its codec and table would pass there unnoticed.
  EXPECT_EQ(kDrawingParametersSize, 39300u);
  EXPECT_EQ(kHatchParametersSize, 1380u);
  EXPECT_EQ(kTextParametersSize, 1696u);
  EXPECT_EQ(kLineTypeSize, 272u);
  checkFamily(Family<DrawingParameters>{"DrawingParameters", kDrawingParametersSize,
                                        kDrawingParametersLayout});
  checkFamily(Family<HatchParameters>{"HatchParameters", kHatchParametersSize,
                                      kHatchParametersLayout});
  checkFamily(Family<TextParameters>{"TextParameters", kTextParametersSize,
                                     kTextParametersLayout});
  // The line type is checked against the table at the top of this file.
  checkFamily(Family<LineType>{"LineType", kLineTypeSize, kLineTypeLayout});
}

TEST(SettingsRecords, DrawingParametersGoldenImage) {
  auto r = std::make_unique<DrawingParameters>();
  fill(r->PassivFGC, "grey30");
  // An element other than the first also pins the distance between the elements, not just the
  // start of the array.
  fill(r->PassivPrintColor[5], "saddlebrown");
  r->Line_Pen = 1;
  r->Layer = 3;
  r->LineType = 4;
  r->Line_Width = 2;
  r->HelpLine_Length = 50.0f;
  fill(r->Current_Font, "normal");
  r->Dimension_Alignment = 129;
  fill(r->Wall_Alignment, "MI");
  fill(r->workDirectory[WORKDIR_PRINTERS], "/p");
  r->Use_Detail_ViewMode = 2;
  r->Detail_ViewMode = 1;
  r->CAD_DrawingArea_Num = 22;
  r->OPENGL_ShadingMode = 3;
  fill(r->Plot_Papersize, "A0x2");
  fill(r->PEN_COLOR[1].name, "black");
  // Four different bytes, so that a swapped byte order shows up.
  r->PEN_COLOR[1].pixel = 0x11223344;
  r->PEN_COLOR_FLAG = 0xFF;
  r->dxfPen[7].number = 1;
  fill(r->dxfPen[7].color, "black");
  r->dxfPen[7].pixel = 0x00ABCDEF;
  r->Solid_AutoMode = -1;
  // The last layer, one byte at 17819. Going back 255 bytes gives 17564 for the first one,
  // directly behind the two bytes of Solid_AutoMode at 17562.
  r->layerVisible[255] = 1;
  r->DimsWhich = 2;
  // Does not fit into 16 bits, so a field written too narrow would lose its upper part.
  r->manipCopies = 70000;
  r->evalGroupUse = 3;
  r->dxfImportFactor = 1.0f;

  // Lists just the fields set above; a value written at a wrong offset shows twice, as missing
  // here and as extra there. The order of the calls does not matter, as each names its own offset.
  const Bytes expected = Golden(kDrawingParametersSize)
                             .text(0, "grey30")
                             .text(700, "saddlebrown")
                             .u8(916, 1).u8(917, 3).u8(918, 4).u8(919, 2)
                             .f32(1064, 50.0f)
                             .text(1068, "normal")
                             .i16(1332, 129)
                             .text(1595, "MI")
                             .text(14968, "/p")
                             .i16(16012, 2).i16(16014, 1)
                             .i16(16028, 22)
                             .i16(16078, 3)
                             .text(16290, "A0x2")
                             .text(16388, "black")
                             .u32(16452, 0x11223344)
                             .u8(16372, 0xFF)
                             .i16(17484, 1)
                             .text(17486, "black")
                             .u32(17552, 0x00ABCDEF)
                             .i16(17562, -1)
                             .u8(17819, 1)
                             .i16(18142, 2)
                             .i32(20768, 70000)
                             .i32(35016, 3)
                             .f32(35024, 1.0f)
                             .bytes;
  Bytes image(kDrawingParametersSize);
  ASSERT_TRUE(encodeRecord(*r, std::span(image)));
  EXPECT_EQ(firstDifference(image, expected), "");
}

TEST(SettingsRecords, HatchTextAndLineTypeGoldenImages) {
  HatchParameters hatch{};
  hatch.Hatch_AutoMode = 1;
  hatch.Hatch_Offset = 3;
  // The image stores the number at 2 and its factor at 4, so both are set by hand.
  hatch.offsetFactor = 0.5f;
  hatch.Hatch_Pen = 7;
  fill(hatch.Hatch_OutlineColor, "black");
  fill(hatch.libraryDir, "/lib");
  hatch.showProceduralHatch = 1;
  fill(hatch.symbolName, "ziegel");

  TextParameters textParameters{};
  fill(textParameters.Text_FillColor, "grey40");
  textParameters.Text_Alignment = 132;
  fill(textParameters.Text_Font, "normal");
  textParameters.Flag_UseText = 0xFF;
  textParameters.Text_Size = 0.5f;
  textParameters.TextSize_DisplayLimit = 6;
  textParameters.alignmentDirection = 436;

  LineType lineType{};
  fill(lineType.name, "Lang_Lang");
  fill(lineType.displayName, "Lang_Lang");
  fill(lineType.pattern32, "/************************        /");
  // 24 stars and 8 blanks in the pattern stand for 24 one bits and 8 zero bits. The value is too
  // large for a signed literal of 32 bits, hence the cast, which gives -256 with the same bits.
  lineType.mask32 = static_cast<std::int32_t>(0xFFFFFF00u);
  fill(lineType.pattern16, "/************    /");
  // Twelve stars and four blanks give 0xFFF0, and 0x0FFF holds the same bits in reverse order.
  // Both fields are four bytes wide, so 0xFFF0 stays the positive 65520 and its upper two bytes
  // are zero in the image.
  lineType.mask16High = 0xFFF0;
  lineType.mask16Low = 0x0FFF;
  lineType.width = 10;

  struct Case {
    const char* name;
    Bytes expected;
    Bytes encoded;
  };
  // The offsets on the left are literals on purpose: taken from the layout tables, they would move
  // along with a mistake there.
  const Case cases[] = {
      {"HatchParameters",
       Golden(kHatchParametersSize)
           .i16(0, 1).u8(2, 3)
           .f32(4, 0.5f)
           .u8(17, 7)
           .text(19, "black")
           .text(44, "/lib")
           .u8(1071, 1)
           .text(1072, "ziegel")
           .bytes,
       encoded(hatch, kHatchParametersSize)},
      {"TextParameters",
       Golden(kTextParametersSize)
           .text(0, "grey40")
           .i16(64, 132)
           .text(66, "normal")
           .u8(321, 0xFF)
           .f32(332, 0.5f)
           .i16(344, 6)
           .i32(1632, 436)
           .bytes,
       encoded(textParameters, kTextParametersSize)},
      {"LineType 2",
       Golden(kLineTypeSize)
           .text(0, "Lang_Lang")
           .text(64, "Lang_Lang")
           .text(128, "/************************        /")
           .u32(192, 0xFFFFFF00)
           .text(196, "/************    /")
           .i32(260, 0x0000FFF0)
           .i32(264, 0x00000FFF)
           .i16(268, 10)
           .bytes,
       encoded(lineType, kLineTypeSize)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(firstDifference(c.encoded, c.expected), "");
  }
}

// The language is German before any settings are read; the attached
// defaults do not exist before the work arrays are allocated.
TEST(SettingsRecords, StartState) {
  // Needs a process in which neither a load nor program_malloc has run before. The other tests in
  // this file keep to records of their own and leave these globals alone.
  EXPECT_STREQ(talvosys.USED_LANGUAGE, "de_DE");
  EXPECT_EQ(zeichnung.hatchParameters, nullptr);
  EXPECT_EQ(zeichnung.textParameters, nullptr);
}

}  // namespace
