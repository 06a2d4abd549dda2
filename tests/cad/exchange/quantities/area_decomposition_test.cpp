// The area decomposition on outlines put into the work lists: the pieces
// written as area-calculation surfaces (attribute text, look), the summary
// and formula texts, plaster deduction with the net summary, L shapes and
// triangles, and the outlines it refuses with their messages.
#include "../../building/text_drawing.h"

#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "entity_readers.h"
#include "work_ranges.h"
#include "command_numbers.h"
#include "quantity_exchange.h"
#include "selection.h"
#include "work_shapes.h"

#include "qm_answers.h"
#include "qm_display_records.h"
#include "qm_fields.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_work_records.h"

#include <array>
#include <cctype>
#include <fstream>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Corners = std::vector<std::pair<float, float>>;

// Runs the area decomposition on outlines and compares what it stores in the drawing. takeoff()
// puts the settings into the global zeichnung, decompose() fills the global work lists with a
// closed outline and starts the run, and written() then scans the drawing's records and gathers
// pieces and texts for the checks. The order matters, because settings are read during the run and
// written() reuses the work lists, so an outline is gone afterwards. Tests with several cases open
// a new drawing for each, which keeps the counts of one case free of the records of another.
class AreaDecomposition : public talvo_test::TextDrawing {
 protected:
  void SetUp() override {
    // Stops here if the base fixture could not be set up; the settings below are shared globals,
    // so they are put back for each test.
    ASSERT_NO_FATAL_FAILURE(TextDrawing::SetUp());
    takeoff("W1", "EG", "Bad", "1", "");
    zeichnung.Area_DetailMode = 0;
    zeichnung.Area_NettoSum = 0;
  }

  // The values stay in zeichnung until the next call, so a test that needs other settings calls
  // this again before decompose().
  static void takeoff(const char* flat, const char* floor, const char* room, const char* factor,
                      const char* comment) {
    qm_field::fillFixed(zeichnung.areaFlat, flat);
    qm_field::fillFixed(zeichnung.areaFloor, floor);
    qm_field::fillFixed(zeichnung.areaRoom, room);
    qm_field::fillFixed(zeichnung.areaFactor, factor);
    qm_field::fillFixed(zeichnung.areaComment, comment);
  }

  // The closed outline through `corners` in the work lists, then the run.
  static void decompose(const Corners& corners) {
    const int n = static_cast<int>(corners.size());
    // The work lists count from 1 while the vector counts from 0, hence corners[i - 1].
    for (int i = 1; i <= n; ++i) {
      workPoint(i) = ModelPoint{corners[i - 1].first, corners[i - 1].second, 0};
      WorkLine line{};
      line.startPoint = static_cast<std::int16_t>(i);
      // The last line runs back to point 1, which closes the outline: with four corners the lines
      // are 1-2, 2-3, 3-4 and 4-1. A corner list that repeats its first corner therefore ends with
      // a line of zero length.
      line.endPoint = static_cast<std::int16_t>(i < n ? i + 1 : 1);
      qm_field::fillFixed(line.color, "black");
      qm_field::fillFixed(line.secondColor, "opaque");
      line.pen = line.width = line.lineType = 1;
      workLine(i) = line;
    }
    // Points and lines share one range because a closed outline has as many lines as corners; the
    // run finds its input through these bounds.
    talvosys.pointRangeStart = talvosys.lineRangeStart = 1;
    talvosys.pointRangeEnd = talvosys.lineRangeEnd = static_cast<std::int16_t>(n);
    _dozerlegeflaeche(nullptr);
  }

  // The vectors texts, textAt, alignments and heights grow together, so one index describes one
  // text; pieces is counted separately.
  struct Written {
    std::vector<std::string> pieces;  // attribute texts of the area surfaces
    std::vector<std::string> texts;
    std::vector<std::pair<float, float>> textAt;  // insertion points
    std::vector<short> alignments;
    std::vector<float> heights;
  };

  // A stored text with its "\NNN" escapes (line feeds, "=", ";") read.
  static std::string unescaped(std::string_view stored) {
    std::string text;
    for (std::size_t i = 0; i < stored.size(); ++i) {
      // An escape needs the backslash and three more characters, so a backslash near the end is
      // copied as it is. The digits are read as a decimal number: "\010" becomes character 10, the
      // line feed, and "\061" becomes "=".
      if (stored[i] == '\\' && stored.size() - i > 3 &&
          std::isdigit(static_cast<unsigned char>(stored[i + 1]))) {
        text += static_cast<char>(std::stoi(std::string(stored.substr(i + 1, 3))));
        // Skips the three digits; the loop's own step passes the backslash.
        i += 3;
      } else {
        text += stored[i];
      }
    }
    return text;
  }
  static Written written() {
    Written w;
    for (long n = 1; n <= functiongetmaxrecords_lng(); ++n) {
      // The index read takes an address, so it gets a copy and the loop counter cannot be changed
      // by it.
      long r = n;
      // A zero result leaves the record out, so the lists hold only records whose index can be
      // read; the test with the hidden group relies on this.
      if (functionreadindex_short(&r) == 0) continue;
      readattribut();
      if (cadindex.applicationType == APPLICATION_AREA_SURFACE) {
        w.pieces.emplace_back(attribut);
      } else if (cadindex.applicationType == APPLICATION_TEXT && holetext(nullptr) != 0) {
        // Reading is limited to the size of the fixed field, so it does not depend on a terminator
        // inside it.
        w.texts.push_back(unescaped(qm_field::within(pictext.text1, sizeof pictext.text1)));
        w.alignments.push_back(pictext.alignment);
        w.heights.push_back(pictext.height);
        // Both counters go back before the text's line is read, so that the line range and its
        // start point belong to this text and not to the record read before.
        resetlinep();
        resetkoorzaehler();
        EXPECT_NE(functionreadlinie_short(), 0);
        const ModelPoint& at = workPoint(workLine(talvosys.lineRangeStart).startPoint);
        w.textAt.emplace_back(at.x, at.y);
      }
    }
    return w;
  }

  // Reads the number behind "*p=", where atof stops at the semicolon: "*p=12.000;*t=R;" gives 12.
  // A piece without the field counts as 0 and so shows up as a wrong sum.
  static double pieceArea(const std::string& attribute) {
    const std::size_t at = attribute.find("*p=");
    return at == std::string::npos ? 0 : std::atof(attribute.c_str() + at + 3);
  }
};

TEST_F(AreaDecomposition, ARectangleRoomIsOnePieceWithItsSummary) {
  decompose({{0, 0}, {4, 0}, {4, 3}, {0, 3}});
  const Written w = written();
  ASSERT_EQ(w.pieces.size(), 1u);
  EXPECT_EQ(w.pieces[0],
            "wo=W1;et=EG;ra=Bad;f%=1;te=;*a=3.000;*b=4.000;*h=0.000;*p=12.000;*t=R;");
  ASSERT_EQ(w.texts.size(), 1u);
  EXPECT_EQ(w.texts[0], "BAD\n\na= 12.00 qm\nu= 14.00 m");
  // The summary sits in the middle of the 4 x 3 room, at (2, 1.5).
  EXPECT_FLOAT_EQ(w.textAt[0].first, 2);
  EXPECT_FLOAT_EQ(w.textAt[0].second, 1.5f);
  EXPECT_EQ(w.alignments[0], 133);

  // The piece's look.
  long n = 1;
  // Leaves n on the first area surface; the index is then read again through n itself, so that the
  // surface read works on that record.
  while (n <= functiongetmaxrecords_lng()) {
    long r = n;
    if (functionreadindex_short(&r) != 0 && cadindex.applicationType == APPLICATION_AREA_SURFACE)
      break;
    ++n;
  }
  ASSERT_NE(functionreadindex_short(&n), 0);
  short arcs = 0;
  ASSERT_NE(functionreadsurf_short(nullptr, 1, &arcs, nullptr), 0);
  const WorkLine& edge = workLine(talvosys.lineRangeStart);
  EXPECT_STREQ(edge.color, "LightYellow3");
  EXPECT_STREQ(edge.secondColor, "opaque");
  EXPECT_EQ(edge.pen, 1);
  EXPECT_EQ(edge.lineType, 4);
  // The range includes both ends, hence the + 1 for four edges.
  EXPECT_EQ(talvosys.lineRangeEnd - talvosys.lineRangeStart + 1, 4);
}

TEST_F(AreaDecomposition, PlasterDeductionAndTheNetSummary) {
  struct Case {
    const char* factor;
    bool netto;
    const char* piece;
    const char* text;
  };
  // PA150 takes 1.5 cm off at each wall: 3.97 x 2.97 = 11.791 and 2 x (3.97 + 2.97) = 13.88. PH125
  // takes 1.25 cm, giving 3.975 x 2.975 = 11.826 in the piece, while the summary shows half, 5.91
  // and 6.95. With -0.5 the piece stays at 12.000 and the summary shows 6.00 without a sign, the
  // subtraction being named in words. Without the net summary, 0.97 changes no figure.
  const Case cases[] = {
      {"PA150", true, "*a=2.970;*b=3.970;*h=0.000;*p=11.791;*t=R;",
       "BAD\n\na= 11.79 qm\nu= 13.88 m\n1.50 cmPutzabzug"},
      {"PH125", true, "*p=11.826;", "BAD\n\na= 5.91 qm\nu= 6.95 m\n1.25 cmPutzabzug & 50 Prozent"},
      {"-0.5", true, "*p=12.000;", "BAD\n\na= 6.00 qm\nu= 7.00 m\n50 ProzentSubtraktion"},
      {"0.97", false, "*p=12.000;", "BAD\n\na= 12.00 qm\nu= 14.00 m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    closecadfile();
    ASSERT_NO_FATAL_FAILURE(open(c.factor));
    takeoff("W1", "EG", "Bad", c.factor, "");
    zeichnung.Area_NettoSum = c.netto ? 1 : 0;
    decompose({{0, 0}, {4, 0}, {4, 3}, {0, 3}});
    const Written w = written();
    ASSERT_EQ(w.pieces.size(), 1u);
    EXPECT_NE(w.pieces[0].find(c.piece), std::string::npos) << w.pieces[0];
    ASSERT_EQ(w.texts.size(), 1u);
    EXPECT_EQ(w.texts[0], c.text);
  }
}

// The summary heads with the room's name in the German capitals, letters
// beyond Latin-1 too; the piece keeps the name as typed.
TEST_F(AreaDecomposition, TheSummaryNamesTheRoomInGermanCapitals) {
  // The heading can be longer than the name, since "ß" turns into "SS"; the dotless "ı" turns into
  // a plain "I".
  const struct {
    const char* room;
    const char* heading;
  } kCases[] = {
      {"Küche", "KÜCHE"},
      {"Große Diele", "GROSSE DIELE"},
      {"Pokój Łukasza", "POKÓJ ŁUKASZA"},
      {"Çalışma odası", "ÇALIŞMA ODASI"},
  };
  int drawing = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.room);
    closecadfile();
    ASSERT_NO_FATAL_FAILURE(open("raum" + std::to_string(++drawing)));
    takeoff("W1", "EG", c.room, "1", "");
    decompose({{0, 0}, {4, 0}, {4, 3}, {0, 3}});
    const Written w = written();
    ASSERT_EQ(w.pieces.size(), 1u);
    EXPECT_NE(w.pieces[0].find(std::string("ra=") + c.room + ";"), std::string::npos)
        << w.pieces[0];
    ASSERT_EQ(w.texts.size(), 1u);
    EXPECT_EQ(w.texts[0], std::string(c.heading) + "\n\na= 12.00 qm\nu= 14.00 m");
  }
}

TEST_F(AreaDecomposition, ShapesCutIntoPiecesThatAddUpToTheRoom) {
  struct Case {
    const char* what;
    Corners corners;
    std::vector<std::string> shapes;
    double area;
  };
  // The expected areas follow from the corners: the first L is 2 x 1 + 1 x 1 = 3, the trapezoid (6
  // + 3) / 2 x 2 = 9, and the U 3 x 1 plus two legs of 1 x 2, so 7.
  const Case cases[] = {
      {"L of six corners", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, {"R", "R"}, 3},
      {"L turned", {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {0, 1}}, {"R", "R"}, 5},
      {"triangle", {{0, 0}, {4, 0}, {0, 3}}, {"D"}, 6},
      {"trapezoid", {{0, 0}, {6, 0}, {4, 2}, {1, 2}}, {"T"}, 9},
      {"last corner repeating the first", {{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}}, {"R"}, 12},
      {"U of eight corners",
       {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}},
       {"R", "R", "R"},
       7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    closecadfile();
    // The case's position in the array makes the drawing name unique; this works only because c is
    // a reference into cases.
    ASSERT_NO_FATAL_FAILURE(open(std::string("form") + std::to_string(&c - cases)));
    decompose(c.corners);
    const Written w = written();
    std::vector<std::string> shapes;
    double sum = 0;
    for (const std::string& piece : w.pieces) {
      const std::size_t at = piece.find("*t=");
      shapes.push_back(at == std::string::npos ? "" : piece.substr(at + 3, 1));
      sum += pieceArea(piece);
    }
    // Compares the letters in the order in which the pieces were stored, so a changed cutting
    // order fails too.
    EXPECT_EQ(shapes, c.shapes);
    // Areas are stored with three decimals, so three pieces can be off by 0.0015 together through
    // rounding.
    EXPECT_NEAR(sum, c.area, 0.002);
    EXPECT_EQ(w.texts.size(), 1u);
  }
}

TEST_F(AreaDecomposition, FormulasInsteadOfTheSummary) {
  zeichnung.Area_DetailMode = 1;
  decompose({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
  const Written w = written();
  ASSERT_EQ(w.pieces.size(), 2u);
  ASSERT_EQ(w.texts.size(), 2u) << "one formula per piece, no summary";
  for (const std::string& text : w.texts) EXPECT_NE(text.find("qm"), std::string::npos);
  EXPECT_EQ(w.texts[0].find("BAD"), std::string::npos);
  EXPECT_NE(w.texts[0].find('*'), std::string::npos) << w.texts[0];
}

TEST_F(AreaDecomposition, OutlinesThatCannotBeTakenOff) {
  struct Case {
    const char* what;
    Corners corners;
    const char* message;
  };
  // The third outline dips to (2, -1) and crosses the bottom edge at x = 2.5 and x = 1.75. Its
  // signed area is still positive, +6, so the sense of rotation alone would not give it away.
  const Case cases[] = {
      {"clockwise", {{0, 0}, {0, 3}, {4, 3}, {4, 0}}, "Die Fläche hat den falschen Drehsinn."},
      {"two corners", {{0, 0}, {4, 0}}, "Die Fläche hat nur zwei Eckpunkte."},
      {"crossing edges",
       {{0, 0}, {4, 0}, {4, 3}, {2, -1}, {1, 3}, {0, 3}},
       "Die Kanten der Fläche überschneiden sich nach dem Putzabzug selber."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    closecadfile();
    ASSERT_NO_FATAL_FAILURE(open(std::string("bad") + std::to_string(&c - cases)));
    // Marked before the run, so that a message from an earlier case cannot satisfy the check.
    const std::size_t mark = talvo_test::traceMark();
    decompose(c.corners);
    EXPECT_NE(talvo_test::traceSince(mark).find(c.message), std::string::npos)
        << talvo_test::traceSince(mark);
    EXPECT_TRUE(written().pieces.empty());
    EXPECT_TRUE(written().texts.empty());
  }
}

TEST_F(AreaDecomposition, ASettingWithSeparatorsWritesNothing) {
  // The semicolon ends a field in the attribute text ("wo=W1;et=EG;"), so a value containing one
  // would split into two fields.
  takeoff("W1;x", "EG", "Bad", "1", "");
  const std::size_t mark = talvo_test::traceMark();
  decompose({{0, 0}, {4, 0}, {4, 3}, {0, 3}});
  EXPECT_NE(talvo_test::traceSince(mark).find("Der Wert W1;x darf weder"), std::string::npos);
  EXPECT_TRUE(written().pieces.empty());
}

}  // namespace

namespace {

// The factor choices of the take-off dialog offer every factor the summary
// names, each as one "label|value|colour" line.
TEST(AreaFactorChoices, OfferEveryNamedFactor) {
  std::ifstream file(std::string(TALVO_SOURCE_DIR) + "/share/dlg/aufmass_faktor.grp");
  ASSERT_TRUE(file.good());
  std::vector<std::string> values;
  for (std::string line; std::getline(file, line);) {
    // Comment lines and the bare words LINE and FREE carry no value; what remains must have two
    // bars, or the test stops at that line.
    if (line.rfind("//", 0) == 0 || line == "LINE" || line == "FREE") continue;
    const std::size_t bar = line.find('|');
    ASSERT_NE(bar, std::string::npos) << line;
    const std::size_t second = line.find('|', bar + 1);
    ASSERT_NE(second, std::string::npos) << line;
    // Takes what lies between the two bars: in "a|0.5|b" they are at 1 and 5, so three characters
    // from position 2 give "0.5".
    values.push_back(line.substr(bar + 1, second - bar - 1));
  }
  const std::vector<std::string> named = {"1",     "0.5",   "0.25",  "-1",    "-0.5",
                                          "-0.25", "0.97",  "PA100", "PA125", "PA150",
                                          "0.485", "PH100", "PH125", "PH150"};
  // Compares whole lists, so an additional choice or a different order fails as well as a missing
  // one.
  EXPECT_EQ(values, named);
}

}  // namespace

namespace {

// Command 40 driven through the dispatch on rooms drawn in window 1.
class AreaTakeOffCommand : public AreaDecomposition {
 protected:
  // Takes the number of a record already written, enters it in the model and then shows it; the
  // commands can then find it by position.
  static void shown(long n) {
    auto record = static_cast<std::int32_t>(n);
    PutEntity2Model(nullptr, &record);
    showentity(record, 2);
  }
  // The 4 x 3 room as four lines.
  static void roomOfLines() {
    // The fifth corner repeats the first, so line i can run from corner i to corner i + 1 without
    // a special case for the last.
    const float corners[5][2] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
      cadindex.applicationType = APPLICATION_NORMAL;
      shown(functionaddnewline_lng(corners[i][0], corners[i][1], 0, corners[i + 1][0],
                                   corners[i + 1][1], 0, 1, "black", "opaque", 1, 1, 1, ""));
    }
  }
  // One full pass of the command: start, a single point, end. The hidden-group test spells out the
  // same steps because it must queue an answer before the end.
  static void takeOffAt(float x, float y) {
    start(cmd::Attrib_Room);
    point(cmd::Attrib_Room, x, y, 0);
    end(cmd::Attrib_Room);
  }
};

TEST_F(AreaTakeOffCommand, RoomsFoundByPointingOrPicking) {
  settings().Text_Size = 0.0025f;
  struct Case {
    const char* what;
    bool surroundings;
    bool surface;
    std::array<float, 2> at;
    std::size_t pieces;
  };
  // The surface is picked at (4, 1.5), the middle of its right edge, whereas the boundary search
  // starts from a point inside the room.
  const Case cases[] = {
      {"pointing into the boundary", true, false, {2, 1.5f}, 1},
      {"pointing outside any boundary", true, false, {9, 9}, 0},
      {"picking the room's surface", false, true, {4, 1.5f}, 1},
      {"picking where no surface is", false, true, {9, 9}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Display list and drawing are both closed and opened anew, and the entry count is cleared, so
    // a room from the previous case cannot be found.
    closescreenfile();
    closecadfile();
    ASSERT_NO_FATAL_FAILURE(open(std::string("raum") + std::to_string(&c - cases)));
    openDisplayList(std::string("raum") + std::to_string(&c - cases));
    talvosys.displayEntryCount = 0;
    zeichnung.Area_UmfeldAuto = c.surroundings ? 1 : 0;
    if (c.surface) {
      const std::int32_t n = talvo_test::writeOutline({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}},
                                                      APPLICATION_NORMAL_SURFACE);
      shown(n);
    } else {
      roomOfLines();
    }
    const std::size_t mark = talvo_test::traceMark();
    takeOffAt(c.at[0], c.at[1]);
    const Written w = written();
    EXPECT_EQ(w.pieces.size(), c.pieces);
    EXPECT_EQ(w.texts.size(), c.pieces);
    if (c.pieces == 1 && w.texts.size() == 1) {
      // The heading shows that the room name given in SetUp still applies after the drawing was
      // changed.
      EXPECT_EQ(w.texts[0], "BAD\n\na= 12.00 qm\nu= 14.00 m");
      EXPECT_FLOAT_EQ(w.heights[0], 0.001f) << "area texts are written small";
    }
    // Only the boundary search is checked for this message; for a pick that misses, the test just
    // expects nothing to be written.
    if (c.surroundings && c.pieces == 0) {
      EXPECT_NE(talvo_test::traceSince(mark).find("Es wird keine zusammenhängende Fläche erkannt."),
                std::string::npos);
    }
    // Checked in the cases without a room too, so the setting must also return when the command
    // finds nothing.
    EXPECT_FLOAT_EQ(settings().Text_Size, 0.0025f) << "the text size is back";
  }
}

}  // namespace

namespace {

TEST_F(AreaTakeOffCommand, TheGroupIsHiddenWhenTheUserSaysNo) {
  zeichnung.Area_UmfeldAuto = 1;
  struct Case {
    short answer;
    bool hidden;
  };
  // -1 answers yes and keeps the group shown, 0 answers no and hides it.
  for (const Case c : {Case{-1, false}, Case{0, true}}) {
    SCOPED_TRACE(c.answer);
    closescreenfile();
    closecadfile();
    const std::string name = c.hidden ? "nein" : "ja";
    ASSERT_NO_FATAL_FAILURE(open(name));
    openDisplayList(name);
    talvosys.displayEntryCount = 0;
    roomOfLines();
    doselectarea(nullptr, 2, 1.5f, 0);  // the room's four lines become the group
    start(cmd::Attrib_Room);
    point(cmd::Attrib_Room, 2, 1.5f, 0);
    // Queued before the end of the command, which is where the question takes it.
    qm_QueueAnswer(c.answer);  // "Wollen Sie die aktuelle Gruppe weiterhin anzeigen?"
    end(cmd::Attrib_Room);
    int left = 0;
    // An answer still in the queue would mean that the question never came up.
    EXPECT_FALSE(qm_TakeQueuedAnswer(&left)) << "the question was asked";
    // The drawing is new, so the four room lines are records 1 to 4; a hidden one makes the index
    // read return 0.
    for (long line = 1; line <= 4; ++line) {
      long n = line;
      EXPECT_EQ(functionreadindex_short(&n) == 0, c.hidden) << "grouped line " << line;
    }
    const Written w = written();
    // written() passes over records whose index read fails, so a count of 1 proves that the new
    // piece was not hidden along with the group.
    EXPECT_EQ(w.pieces.size(), 1u) << "the piece stays shown";
    EXPECT_EQ(w.texts.size(), 1u);
  }
}

}  // namespace
