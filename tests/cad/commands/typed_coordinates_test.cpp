// Typed coordinates read against a last taken point of (1, 2, 0) in a plan
// view of four windows: absolute, relative, polar and vector entries,
// formulas, bare distances, wrong counts and the coordinate limit. Messages
// go to the trace (no top-level window); the last taken point never moves.
#include "drawing_test.h"
#include "talvo_test.h"

#include "command_handlers.h"
#include "view_geometry.h"
#include "qm_drawing.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_window_layout.h"
#include "qm_window_records.h"

#include <cstdint>
#include <string>

namespace {

constexpr const char* kWrongCount = "Sie haben eine falsche Anzahl Parameter eingegeben.";

struct Typed {
  short result;
  float x, y, z;
};

class TypedCoordinates : public talvo_test::WindowDrawingTest {
 protected:
  void SetUp() override {
    WindowDrawingTest::SetUp();
    talvosys.singleWindow = 0;
    talvosys.matrixLevel = 0;
    talvosys.nestingLevel = 0;
    for (short w = 1; w <= 4; ++w) {
      zeichnung.currentWindow = w;
      fenster[w].viewNumber = kViewPlan;
      // 20 pixels to the metre, the model origin in the window's centre.
      fenster[w].scale = 20;
      fenster[w].offsetX = fenster[w].centerX;
      fenster[w].offsetY = fenster[w].centerY;
      objektmatrix(0, 0, 0);
    }
    zeichnung.currentWindow = 1;
    setLast(1, 2, 0);
  }

  static void setLast(float x, float y, float z) {
    talvosys.currentPoint[0] = x;
    talvosys.currentPoint[1] = y;
    talvosys.currentPoint[2] = z;
  }
  // The entry read; outputs start at -99 so that untouched ones show.
  static Typed type(const std::string& text) {
    std::string buffer = text;
    buffer.resize(1280, '\0');
    Typed t{0, -99, -99, -99};
    t.result = functiongetkeyboardkoordinaten(nullptr, buffer.data(), &t.x, &t.y, &t.z);
    return t;
  }
  static void expectLastUnchanged(const std::string& text) {
    EXPECT_FLOAT_EQ(talvosys.currentPoint[0], 1) << text;
    EXPECT_FLOAT_EQ(talvosys.currentPoint[1], 2) << text;
    EXPECT_FLOAT_EQ(talvosys.currentPoint[2], 0) << text;
  }
};

TEST_F(TypedCoordinates, PointsFromEveryKindOfEntry) {
  struct Case {
    const char* text;
    float x, y, z;
    const char* shows;
  };
  const Case cases[] = {
      {"5 6 7", 5, 6, 7, "absolute triple"},
      {"dx 3", 4, 2, 0, "relative to the last point"},
      {"dx3 dy-1", 4, 1, 0, "keywords typed together with their values"},
      {"ax 0", 0, 2, 0, "one absolute coordinate"},
      {"pol 2 90 0", 1, 4, 0, "polar: length, angle, elevation"},
      {"POL2 0 90", 1, 2, 2, "polar elevation lifts z"},
      {"dv 1 1 1", 2, 3, 1, "vector"},
      {"1,5 2 0", 1.5f, 2, 0, "comma as decimal mark"},
      {"1\\0445 2 0", 1.5f, 2, 0, "escaped decimal mark"},
      {"AX 5 AY 3", 5, 3, 0, "the second of two points is the result"},
      {"", 1, 2, 0, "empty repeats the last point"},
      {"   ", 1, 2, 0, "blanks only repeat the last point"},
      {"  2*PI   0 0 ", 6.2831853f, 0, 0, "formula and surplus blanks"},
      {"AX 10000", 10000, 2, 0, "the limit itself is accepted"},
      {"az -10000", 1, 2, -10000, "the negative limit too"},
  };
  for (const Case& c : cases) {
    const Typed t = type(c.text);
    EXPECT_EQ(t.result, 1) << c.shows;
    EXPECT_NEAR(t.x, c.x, 1e-4) << c.shows;
    EXPECT_NEAR(t.y, c.y, 1e-4) << c.shows;
    EXPECT_NEAR(t.z, c.z, 1e-4) << c.shows;
    expectLastUnchanged(c.text);
  }
  EXPECT_EQ(traced().find(kWrongCount), std::string::npos);
}

TEST_F(TypedCoordinates, BareDistancesFillOnlyX) {
  Typed t = type("++ 2,5");
  EXPECT_EQ(t.result, 2);
  EXPECT_FLOAT_EQ(t.x, 2.5f);
  EXPECT_FLOAT_EQ(t.y, -99);
  EXPECT_FLOAT_EQ(t.z, -99);
  t = type("++1 3");
  EXPECT_EQ(t.result, 2);
  EXPECT_FLOAT_EQ(t.x, 3);
  expectLastUnchanged("++");
}

TEST_F(TypedCoordinates, WrongEntriesAreRefusedWithTheirErrorNumber) {
  struct Case {
    const char* text;
    int error;
  };
  const Case cases[] = {
      {"abc", 2},       {"5 6", 2},          {"2 * PI 0 0", 2}, {"dx", 1},
      {"POL 5 30", 1},  {"dv 1 2", 1},       {"1 2 3 4", 2},
      {"1 2 3 4 5 6 7 8 9", 2},  // more tokens than the list holds
  };
  for (const Case& c : cases) {
    const std::size_t mark = talvo_test::traceMark();
    const Typed t = type(c.text);
    EXPECT_EQ(t.result, 0) << c.text;
    EXPECT_FLOAT_EQ(t.x, -99) << c.text;
    const std::string expected = std::to_string(c.error) + ": " + kWrongCount;
    EXPECT_NE(talvo_test::traceSince(mark).find(expected), std::string::npos) << c.text;
    expectLastUnchanged(c.text);
  }
}

TEST_F(TypedCoordinates, CoordinatesBeyondTheLimitAreRefused) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"AX 10001", "Die Koordinate in X-Richtung ist zu groß. (>10000)"},
      {"1 -10001 0", "Die Koordinate in Y-Richtung ist zu groß. (>10000)"},
      {"dz 20000", "Die Koordinate in Z-Richtung ist zu groß. (>10000)"},
      {"20000 0 20000", "Die Koordinate in X-Richtung ist zu groß. (>10000)"},
  };
  talvosys.cursorScreenX = 17;
  talvosys.cursorScreenY = 19;
  for (const Case& c : cases) {
    const std::size_t mark = talvo_test::traceMark();
    EXPECT_EQ(type(c.text).result, 0) << c.text;
    EXPECT_NE(talvo_test::traceSince(mark).find(c.message), std::string::npos) << c.text;
    expectLastUnchanged(c.text);
  }
  EXPECT_EQ(talvosys.cursorScreenX, 17);
  EXPECT_EQ(talvosys.cursorScreenY, 19);
}

// Every number typed at the point prompt is held to one rule: a point with
// a coordinate that is NaN, infinite or beyond the limit is refused with the
// limit's message for that axis, whichever entry gave it (absolute,
// relative, polar, vector, a bare number, or an earlier point of the entry);
// exponent notation gives the value it names, or the entry is refused when
// it names none. "an 0 0" is what reaches the prompt when "nan 0 0" is
// typed: "n" opens no entry.
TEST_F(TypedCoordinates, EveryTypedNumberIsHeldToTheLimitAsOneRule) {
  enum class Read { Point, Number, TooLarge, WrongCount };
  struct Case {
    const char* text;
    Read read;
    float x, y, z;  // the point or number; for TooLarge the axis of the message in x
  };
  constexpr int X = 0, Y = 1, Z = 2;
  const Case cases[] = {
      {"nan 0 0", Read::TooLarge, X, 0, 0},       {"NaN 0 0", Read::TooLarge, X, 0, 0},
      {"0 inf 0", Read::TooLarge, Y, 0, 0},       {"0 0 -inf", Read::TooLarge, Z, 0, 0},
      {"0 INFINITY 0", Read::TooLarge, Y, 0, 0},  {"1e4 0 0", Read::Point, 10000, 0, 0},
      {"1e3 0 0", Read::Point, 1000, 0, 0},       {"1E2 0 0", Read::Point, 100, 0, 0},
      {"0 2.5e-3 0", Read::Point, 0, 0.0025f, 0}, {"0 0 -1E+2", Read::Point, 0, 0, -100},
      {"-1e38 0 0", Read::TooLarge, X, 0, 0},     {"0 1e400 0", Read::TooLarge, Y, 0, 0},
      {"99999 0 0", Read::TooLarge, X, 0, 0},     {"9999.99 0 0", Read::Point, 9999.99f, 0, 0},
      {"9^999 0 0", Read::TooLarge, X, 0, 0},     {"1e 0 0", Read::WrongCount, 0, 0, 0},
      {"1e+ 0 0", Read::WrongCount, 0, 0, 0},     {"0 2E 0", Read::WrongCount, 0, 0, 0},
      {".5 0 0", Read::Point, 0.5f, 0, 0},        {"5. 0 0", Read::Point, 5, 0, 0},
      {"1,5 0 0", Read::Point, 1.5f, 0, 0},       {"an 0 0", Read::WrongCount, 0, 0, 0},
      {"0x10 0 0", Read::WrongCount, 0, 0, 0},    {"5* 0 0", Read::WrongCount, 0, 0, 0},
      {"dx nan", Read::TooLarge, X, 0, 0},        {"ay 1e5", Read::TooLarge, Y, 0, 0},
      {"dz -inf", Read::TooLarge, Z, 0, 0},       {"pol 1e4 0 0", Read::TooLarge, X, 0, 0},
      {"pol 5 nan 0", Read::TooLarge, X, 0, 0},   {"pol 1e3 90 0", Read::Point, 1, 1002, 0},
      {"dv 0 0 inf", Read::TooLarge, Z, 0, 0},    {"dv 1e3 0 0", Read::Point, 1001, 2, 0},
      {"++ 1e3", Read::Number, 1000, 0, 0},       {"++ 99999", Read::TooLarge, X, 0, 0},
      {"++ nan", Read::TooLarge, X, 0, 0},        {"++ 5 -inf", Read::TooLarge, X, 0, 0},
      {"ax 99999 ax 0", Read::TooLarge, X, 0, 0},
  };
  const char* const axisMessages[] = {"Die Koordinate in X-Richtung ist zu groß. (>10000)",
                                      "Die Koordinate in Y-Richtung ist zu groß. (>10000)",
                                      "Die Koordinate in Z-Richtung ist zu groß. (>10000)"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::size_t mark = talvo_test::traceMark();
    const Typed t = type(c.text);
    const std::string said = talvo_test::traceSince(mark);
    switch (c.read) {
      case Read::Point:
        EXPECT_EQ(t.result, 1) << said;
        EXPECT_NEAR(t.x, c.x, 1e-3);
        EXPECT_NEAR(t.y, c.y, 1e-3);
        EXPECT_NEAR(t.z, c.z, 1e-3);
        break;
      case Read::Number:
        EXPECT_EQ(t.result, 2) << said;
        EXPECT_FLOAT_EQ(t.x, c.x);
        break;
      case Read::TooLarge:
        EXPECT_EQ(t.result, 0);
        EXPECT_FLOAT_EQ(t.x, -99);
        EXPECT_NE(said.find(axisMessages[static_cast<int>(c.x)]), std::string::npos) << said;
        EXPECT_EQ(said.find(kWrongCount), std::string::npos) << said;
        break;
      case Read::WrongCount:
        EXPECT_EQ(t.result, 0);
        EXPECT_FLOAT_EQ(t.x, -99);
        EXPECT_NE(said.find(std::string("2: ") + kWrongCount), std::string::npos) << said;
        break;
    }
    expectLastUnchanged(c.text);
  }
}

// A number with a letter in it is read whole or the entry is refused with
// the wrong-count message, never read up to the letter: "1D4*2 3 0" gives no
// point at all (and not (2, 3, 0)), as "1D4 3 0" gives none; numbers in
// exponent notation with "E" are read whole in every kind of entry.
TEST_F(TypedCoordinates, ANumberWithALetterIsReadWholeOrRefused) {
  struct Case {
    const char* text;
    bool refused;
    float x, y, z;  // the point when read
  };
  const Case cases[] = {
      {"1D4*2 3 0", true, 0, 0, 0},    {"1D4 3 0", true, 0, 0, 0},
      {"1d4*2 3 0", true, 0, 0, 0},    {"2*1D4 3 0", true, 0, 0, 0},
      {"0 1D4+1 0", true, 0, 0, 0},    {"0 0 SQR1D4", true, 0, 0, 0},
      {"1.2.3*2 3 0", true, 0, 0, 0},  {"dx 1D4*2", true, 0, 0, 0},
      {"dx1D4*2", true, 0, 0, 0},      {"pol 1D4*2 0 0", true, 0, 0, 0},
      {"dv 1 1D4/2 0", true, 0, 0, 0}, {"ax 1D-4*2", true, 0, 0, 0},
      {"1E3*2 3 0", false, 2000, 3, 0}, {"1e1*2 3 0", false, 20, 3, 0},
      {"dx 1E1*2", false, 21, 2, 0},   {"2*1e2 1E-1*5 0", false, 200, 0.5f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::size_t mark = talvo_test::traceMark();
    const Typed t = type(c.text);
    const std::string said = talvo_test::traceSince(mark);
    if (c.refused) {
      EXPECT_EQ(t.result, 0) << "read as " << t.x << " " << t.y << " " << t.z;
      EXPECT_FLOAT_EQ(t.x, -99);
      EXPECT_FLOAT_EQ(t.y, -99);
      EXPECT_NE(said.find(std::string("2: ") + kWrongCount), std::string::npos) << said;
    } else {
      EXPECT_EQ(t.result, 1) << said;
      EXPECT_NEAR(t.x, c.x, 1e-4);
      EXPECT_NEAR(t.y, c.y, 1e-4);
      EXPECT_NEAR(t.z, c.z, 1e-4);
      EXPECT_EQ(said.find(kWrongCount), std::string::npos) << said;
    }
    expectLastUnchanged(c.text);
  }
}

// A run of signs in a typed value is one sign, the product of its signs:
// "4*--(-2) 3 0" is the point (-8, 3, 0), never (-2, 3, 0). A "++" inside a
// value belongs to its formula; one that starts a value is the list of
// bare numbers.
TEST_F(TypedCoordinates, ARunOfSignsInATypedValueIsOneSign) {
  struct Case {
    const char* text;
    short result;
    float x, y, z;  // the point, or the bare number in x
  };
  const Case cases[] = {
      {"4*--(-2) 3 0", 1, -8, 3, 0},  {"5*---5 0 0", 1, -25, 0, 0},
      {"4*+++2 3 0", 1, 8, 3, 0},     {"---5 1 0", 1, -5, 1, 0},
      {"0 --(-5) 0", 1, 0, -5, 0},    {"1+++2 0 -+-1", 1, 3, 0, 1},
      {"dx --(-2)*3", 1, -5, 2, 0},   {"dy4*++2", 1, 1, 10, 0},
      {"pol 2 --90 0", 1, 1, 4, 0},   {"dv 1 ---1 +-1", 1, 2, 1, -1},
      {"++ --2", 2, 2, 0, 0},         {"++-+-3", 2, 3, 0, 0},
      {"++ 4*+++2", 2, 8, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::size_t mark = talvo_test::traceMark();
    const Typed t = type(c.text);
    const std::string said = talvo_test::traceSince(mark);
    ASSERT_EQ(t.result, c.result) << said;
    EXPECT_NEAR(t.x, c.x, 1e-4);
    if (c.result == 1) {
      EXPECT_NEAR(t.y, c.y, 1e-4);
      EXPECT_NEAR(t.z, c.z, 1e-4);
    }
    EXPECT_EQ(said.find(kWrongCount), std::string::npos) << said;
    expectLastUnchanged(c.text);
  }
}

TEST_F(TypedCoordinates, CursorPixelFollowsAPointInsideTheWindowOnly) {
  const auto pixelOf = [](float x, float y, float z, std::int32_t* px, std::int32_t* py) {
    transform2bildebene(&x, &y, &z);
    functionmodel2screen_short(&x, &y, px, py);
    return functiongetclipquadrant_short(*px, *py);
  };
  std::int32_t px = 0, py = 0;
  ASSERT_EQ(pixelOf(1, 2, 0, &px, &py), 0) << "the last point lies inside the window";
  EXPECT_EQ(px, fenster[1].centerX + 20);
  EXPECT_EQ(py, fenster[1].centerY + 40);
  talvosys.cursorScreenX = talvosys.cursorScreenY = -1;
  ASSERT_EQ(type("").result, 1);
  EXPECT_EQ(talvosys.cursorScreenX, px);
  EXPECT_EQ(talvosys.cursorScreenY, py);

  ASSERT_NE(pixelOf(9000, 9000, 0, &px, &py), 0) << "far outside the window";
  talvosys.cursorScreenX = talvosys.cursorScreenY = -1;
  ASSERT_EQ(type("9000 9000 0").result, 1);
  EXPECT_EQ(talvosys.cursorScreenX, -1);
  EXPECT_EQ(talvosys.cursorScreenY, -1);
}

}  // namespace
