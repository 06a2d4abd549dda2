// The strict HPGL/2 reader: it takes the commands of the report engine's
// jobs with their allowed argument counts, labels up to their terminator,
// PJL lines and escape sequences, follows pen, line type and pen-down
// segments, and refuses any job with a command, argument or label it does
// not know.
#include "hpgl2_parser.h"

#include <gtest/gtest.h>

#include <string>

namespace talvo_test {
namespace {

TEST(Hpgl2Parser, ReadsTheEnginesCommandsAndFollowsThePen) {
  const std::string job =
      "\33%-1B;BP;IN;\n%\n@PJL COMMENT ####\n@PJL ENTER LANGUAGE=HPGL2\nDT#,1;\nPS;\nRO 90;\n"
      "NP8;\nCR;\nWU0;\nTR0;\nFT11,1,1;\nSP1;\n"
      "RF1,2,2\n,0,1,1,1;\nSV2,1,1;\nPC1,255,0,0;\nUL8,4,4,4,4;\nLT8,0.50,0;\nLA1,4,2,4;\n"
      "PW0.130,1;\nPUPA 0,0;PD 101,0;\nSD6,7;SI0.100,0.100;\nLBText#\nSP2;LT;\n"
      "PUPA 10,10;PM0;\nPD 20,10;\nPM1;PU 30,30;\nPD 40,30;PM2;\nFP;\n"
      "SP0;\nPU0,0;\nEC;\nPG;\n\33%0A\n";
  const HpglJob read = parseHpgl2(job);
  ASSERT_TRUE(read.accepted) << read.error;
  ASSERT_EQ(read.strokes.size(), 3u);
  const HpglStroke& first = read.strokes[0];
  EXPECT_EQ(first.pen, 1);
  EXPECT_EQ(first.lineType, "8,0.50,0");
  EXPECT_EQ(first.x1, 0);
  EXPECT_EQ(first.x2, 101);
  EXPECT_EQ(first.y2, 0);
  EXPECT_EQ(read.strokes[1].pen, 2);
  EXPECT_EQ(read.strokes[1].lineType, "");
  EXPECT_EQ(read.strokes[1].x1, 10);
  EXPECT_EQ(read.strokes[1].x2, 20);
  // The new contour begins at its own first point.
  EXPECT_EQ(read.strokes[2].x1, 30);
  EXPECT_EQ(read.strokes[2].x2, 40);
  EXPECT_EQ(read.commands.front(), "ESC%-1B");
  EXPECT_EQ(read.commands.back(), "ESC%0A");
}

struct Refused {
  const char* what;
  const char* job;
};

TEST(Hpgl2Parser, RefusesWhatTheEngineNeverWrites) {
  const Refused cases[] = {
      {"unknown mnemonic", "IN;XX 1,2;"},
      {"lower case", "IN;pd 1,2;"},
      {"odd coordinate count", "PD 1,2,3;"},
      {"too many arguments", "SP1,2;"},
      {"pen colour of three values", "PC1,2,3;"},
      {"raster of the wrong size", "RF1,8,8,0,1;"},
      {"not a number", "PW0.1a,1;"},
      {"empty argument", "PD 1,,2;"},
      {"label without terminator", "DT#,1;LBohne Ende"},
      {"label with the default terminator missing", "LBText#"},
      {"unknown escape", "\33%5X"},
      {"text that is no PJL", "@FOO\n"},
      {"stray percent", "%x\n"},
      {"bad label mode", "DT#,7;"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.what);
    const HpglJob read = parseHpgl2(c.job);
    EXPECT_FALSE(read.accepted);
    EXPECT_FALSE(read.error.empty());
  }
}

TEST(Hpgl2Parser, TheJobOfASpoolIsItsShadowLines) {
  EXPECT_EQ(hpglJobOfSpool("%!PS\n%HPGL2>IN;\nn 1 2 M\n%HPGL2>PD 1,2;\n%%EOF\n"), "IN;\nPD 1,2;\n");
}

}  // namespace
}  // namespace talvo_test
