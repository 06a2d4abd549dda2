// Attribute and texture assignment: quantity keys and free texts written
// into entries (replacing an item of the same key, refusing separators and
// full texts), the group answer with its exceptions, and the texture codes
// of the procedural and the bitmap texture with their frames.
#include "construction_drawing.h"
#include "work_shapes.h"

#include "command_dispatch.h"
#include "command_handlers.h"
#include "construction_commands.h"
#include "entity_writers.h"
#include "entry_assignments.h"
#include "qm_answers.h"
#include "qm_work_records.h"

#include <cstdio>
#include <string>

namespace attribute_assignment_test {

// Drives the attribute and texture commands against a real drawing and reads the stored text of
// the entries back. The tests draw lines, put some into the group, queue the answer to the coming
// question and then call the handler, so the answer has to be queued before the call. A handler
// returns 0 when the command has ended and -1 when it waits for more input; the step it waits at
// is read from global_times. That step, the texture settings and the kept frame are global state,
// so the order of calls within a test matters.
class AttributeAssignment : public talvo_test::ConstructionDrawing {
 protected:
  void SetUp() override {
    ConstructionDrawing::SetUp();
    // Directory and name come back as the first two fields of the expected codes:
    // "txt=ziegel,/tex,...".
    std::snprintf(modulglobal.textureDirectory, sizeof modulglobal.textureDirectory, "%s",
                  "/tex");
    std::snprintf(modulglobal.textureName, sizeof modulglobal.textureName, "%s", "ziegel");
  }
  static long line(float y, std::uint8_t applicationType = APPLICATION_NORMAL,
                   std::uint8_t layer = 1) {
    // The writer has no parameter for the application type, so it must stand in cadindex before
    // the call.
    cadindex.applicationType = applicationType;
    return functionaddnewline_lng(0, y, 0, 1, y, 0, layer, "black", "black", 1, 1, 1, "");
  }
  static void massItem(const char* text) {
    std::snprintf(Global_MassCalcItem, sizeof Global_MassCalcItem, "%s", text);
  }
};

TEST_F(AttributeAssignment, QuantityKeyOnAnEmptyTextAndTheSameKeyReplaced) {
  const long n = line(0);
  EXPECT_EQ(qm_GiveeingabekennungAttribut(nullptr, "lae=", "4711", n), 1);
  EXPECT_EQ(attributeOf(n), "lae=4711;");
  // The length counts the closing semicolon but no terminator: "lae=" 4, "4711" 4, ";" 1.
  EXPECT_EQ(record(n).attributeLength, 9);

  EXPECT_EQ(qm_GiveeingabekennungAttribut(nullptr, "te=", "erst", n), 1);
  EXPECT_EQ(qm_GiveeingabekennungAttribut(nullptr, "te=", "zweit", n), 1);
  EXPECT_EQ(attributeOf(n), "lae=4711;te=zweit;");
}

TEST_F(AttributeAssignment, RefusalsLeaveTheTextUnchanged) {
  const long n = line(0);
  ASSERT_EQ(qm_GiveeingabekennungAttribut(nullptr, "te=", "a", n), 1);
  const std::size_t before = traced().size();
  // A semicolon closes an item, so this value would smuggle in a second item, ">we=5", behind
  // "te=a".
  EXPECT_EQ(qm_GiveeingabekennungAttribut(nullptr, "te=", "a;>we=5", n), 0);
  EXPECT_EQ(attributeOf(n), "te=a;");

  // One character too many: "te=a;" takes 5, "lae=" 4, the value 1270 and the semicolon 1, which
  // makes 1280 against the limit of 1279.
  const std::string longValue(1270, 'x');
  EXPECT_EQ(qm_GiveeingabekennungAttribut(nullptr, "lae=", longValue.c_str(), n), 0);
  EXPECT_EQ(attributeOf(n), "te=a;");
  EXPECT_NE(traced().find("[Das Attribut ist voll (1279 Zeichen)]: Der Eintrag lae= kann nicht "
                          "mehr angenommen werden.",
                          before),
            std::string::npos);

  // Faces of simple solids (surfaces of application type 1) are refused.
  cadindex.applicationType = APPLICATION_NORMAL;
  // The outline becomes entry 2 because the line above is entry 1; the calls below rely on that
  // number.
  ASSERT_EQ(talvo_test::writeOutline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, APPLICATION_NORMAL), 2);
  EXPECT_EQ(qm_GiveeingabekennungAttribut(nullptr, "te=", "b", 2), 0);
  EXPECT_EQ(attributeOf(2), "");
}

TEST_F(AttributeAssignment, GroupYesSkipsWallPartsAndHiddenLayers) {
  const long plain = line(0), wallPart = line(1, APPLICATION_WALL_LINE),
             hiddenLayer = line(2, APPLICATION_NORMAL, 7), loose = line(3);
  zeichnung.layerVisible[7] = 0;
  // The fourth line stays out of the group and shows that only selected entries are written.
  for (long n : {plain, wallPart, hiddenLayer}) select(n);
  massItem("4711");
  qm_QueueAnswer(-1);  // the whole group
  global_KommandoModus = 414;
  EXPECT_EQ(new_attributzuweisung(nullptr, 414, 1, 0, 0, 0, 0), 0) << "the command ends";
  EXPECT_EQ(attributeOf(plain), "lae=4711;");
  EXPECT_EQ(attributeOf(wallPart), "");
  EXPECT_EQ(attributeOf(hiddenLayer), "");
  EXPECT_EQ(attributeOf(loose), "");

  // No goes on with picking at step 1; Escape ends without writing.
  qm_QueueAnswer(0);
  EXPECT_EQ(new_attributzuweisung(nullptr, 415, 1, 0, 0, 0, 0), -1);
  EXPECT_EQ(global_times, 1);
  qm_QueueAnswer(27);
  EXPECT_EQ(new_attributzuweisung(nullptr, 416, 1, 0, 0, 0, 0), 0);
  // Still the value from command 414: neither the refused nor the escaped question wrote anything.
  EXPECT_EQ(attributeOf(plain), "lae=4711;");
  // A command outside the table is not defined.
  EXPECT_EQ(new_attributzuweisung(nullptr, 433, 1, 0, 0, 0, 0), 0);
}

TEST_F(AttributeAssignment, ProceduralTextureGetsTheUnitFrame) {
  const long n = line(0);
  select(n);
  qm_QueueAnswer(-1);
  EXPECT_EQ(new_texturzuweisung(nullptr, 91, 1, 0, 0, 0, 0), 0);
  EXPECT_EQ(attributeOf(n),
            "txt=ziegel,/tex,0,1,1.0,1.00,1.00,0.0,0.0,0.000,0.000,0.000,1.000,0.000,0.000,1.000,"
            "1.000,0.000;");
}

TEST_F(AttributeAssignment, BitmapFrameStepsAndTheirCode) {
  zeichnung.Texture_IsTiled = 1;
  zeichnung.Texture_Scale = 1.0f;
  zeichnung.Bump_Ambient = 0.5f;
  zeichnung.Texture_Depth = 0;
  global_KommandoModus = 92;
  EXPECT_EQ(new_bitmaptexturzuweisung(nullptr, 92, 1, 0, 0, 0, 0), -1);
  EXPECT_EQ(global_times, 1);
  new_bitmaptexturzuweisung(nullptr, 92, 3, 0, 0, 0, 1);
  EXPECT_EQ(global_times, 2);
  new_bitmaptexturzuweisung(nullptr, 92, 3, 0, 0, 0, 1);
  EXPECT_EQ(global_times, 2) << "two equal points keep step 2";
  // The second corner lies 2 from the first, the third 1 from the second; these become the edge
  // lengths 2.00 and 1.00 in the code below.
  new_bitmaptexturzuweisung(nullptr, 92, 3, 2, 0, 0, 1);
  EXPECT_EQ(global_times, 3);
  new_bitmaptexturzuweisung(nullptr, 92, 3, 2, 1, 0, 1);
  EXPECT_EQ(global_times, 4);

  // With a group, the next start writes the group code with the kept edges.
  const long n = line(0);
  select(n);
  qm_QueueAnswer(-1);
  EXPECT_EQ(new_bitmaptexturzuweisung(nullptr, 92, 1, 0, 0, 0, 0), 0);
  // The picked size appears only in the edge fields; the nine closing numbers equal those of the
  // unit frame. The 0.5 is Bump_Ambient.
  EXPECT_EQ(attributeOf(n),
            "txt=ziegel,/tex,-1,2,1.0,2.00,1.00,0.5,0.0,0.000,0.000,0.000,1.000,0.000,0.000,1.000,"
            "1.000,0.000;");

  // Tiling 2 starts at step 4 with the frame of the previous use.
  zeichnung.Texture_IsTiled = 2;
  // The line is still selected, so the group question comes again; No keeps the command open for
  // picking.
  qm_QueueAnswer(0);
  EXPECT_EQ(new_bitmaptexturzuweisung(nullptr, 92, 1, 0, 0, 0, 0), -1);
  EXPECT_EQ(global_times, 4);
}

TEST_F(AttributeAssignment, BumpTextureIsNotOffered) {
  const std::size_t before = traced().size();
  EXPECT_EQ(new_bumptexturzuweisung(nullptr, 93, 1, 0, 0, 0, 0), 0);
  EXPECT_NE(traced().find("Diese Funktion ist in dieser Version noch nicht verfügbar.", before),
            std::string::npos);
}

}  // namespace attribute_assignment_test
