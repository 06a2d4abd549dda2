// Windows and doors placed into walls drawn with the wall commands, through
// the dispatch's phase functions with points picked at their pixels in
// window 1: the opening's text and placement read back from the files,
// the offsets along the wall, refused input, and the refits to the opening
// parameters (353) and to the wall (354).
#include "drawn_windows.h"
#include "talvo_test.h"
#include "wall_fixture.h"

#include "command_numbers.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "element_commands.h"
#include "surface_writers.h"
#include "wall_openings.h"
#include "walls.h"
#include "display_list.h"
#include "picking.h"
#include "qm_display_records.h"
#include "entity_writers.h"

#include "qm_answers.h"
#include "qm_parameters.h"
#include "qm_system.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct ModelAt {
  float x, y, z;
};

using talvo_test::writeUnitOpening;

class WallOpenings : public talvo_test::PickedCommandTest {
 protected:
  // A failed ASSERT in the base SetUp only returns from that SetUp, so the HasFatalFailure check
  // is needed to keep the rest from running on a half-built fixture.
  void SetUp() override {
    PickedCommandTest::SetUp();
    if (HasFatalFailure()) return;
    talvo_test::useTestWallSettings();
    // These values come back in the expectations: 1.01 as scx, 1.385 as scz and 0.885 as ofz or as
    // the z of the origin. Offset mode 1 starts the opening at the insertion point itself.
    zeichnung.Wall_WindowWidth = 1.01F;
    zeichnung.Wall_WindowHeight = 1.385F;
    zeichnung.Wall_WindowVerticalOffset = 0.885F;
    zeichnung.Wall_WindowOffset = 1;
    library_ = talvo_test::qmDir("QM_MAU") + "/openings";
    std::filesystem::create_directories(library_);
    // "1010_2135_" gets a file too, although its name is incomplete, so a complaint about it
    // concerns the name and not an absent file.
    for (const char* name : {"unit", "1010_2135_1_l_tuer_hz_1f", "1010_2135_2_l_tuer_hz_1f",
                             "1010_2135_"})
      writeUnitOpening(library_, name);
    choose(library_, "unit");
  }

  // The placing commands take the opening from these two settings, so call this before place(). A
  // text longer than its field is cut off but stays terminated.
  static void choose(const std::string& folder, const char* name) {
    std::snprintf(zeichnung.workDirectory[WORKDIR_OPENINGS],
                  sizeof zeichnung.workDirectory[WORKDIR_OPENINGS], "%s", folder.c_str());
    std::snprintf(zeichnung.openingName, sizeof zeichnung.openingName, "%s", name);
  }

  // In an empty drawing the first wall becomes record 1 and the second record 4, because a wall is
  // followed by its two side lines. The wl= items in the tests rely on this numbering.
  static void wall(float x1, float y1, float x2, float y2) {
    start(cmd::Wall1Create);
    point(cmd::Wall1Create, x1, y1, 0);
    point(cmd::Wall1Create, x2, y2, 0);
    end(cmd::Wall1Create);
  }

  // Command 105 or 106 with the insertion point and the direction points.
  static void place(short command, const std::vector<ModelAt>& points) {
    // Nothing is checked here. Callers learn whether an opening was written by comparing
    // lastOpening() or openingCount() afterwards, and they set the name, folder and offset mode
    // beforehand.
    start(command);
    for (const ModelAt& p : points) point(command, p.x, p.y, p.z);
    end(command);
  }

  // Selects model record n and its display entries.
  static void select(long n) {
    // The flag has to be set twice, in the record's index and in its display entries. The calls
    // take a pointer, so they get the copy m, while n stays as the number the entries are compared
    // with.
    long m = n;
    functionreadindex_short(&m);
    cadindex.flags |= INDEX_SELECTED;
    writeindex(&m);
    // The loop goes on after a match, so that further entries of the same record are flagged too.
    // Entries that cannot be read are skipped.
    for (std::int32_t e = 1; e <= talvosys.displayEntryCount; ++e) {
      if (getpicindex(e) == 0 || picindex.modelIndex != n) continue;
      picindex.flags |= INDEX_SELECTED;
      putpicindex(e);
    }
  }

  // The index record gives offset and length of the text in the data file. Both are read anew on
  // each call, so a text appended by a refit is found without further steps.
  std::string textOf(long n) const {
    const auto r = talvo_test::drawingRecord(dir_, n);
    const talvo_test::Bytes d = talvo_test::drawingData(dir_);
    return std::string(d.begin() + r.attributeOffset,
                       d.begin() + r.attributeOffset + r.attributeLength);
  }
  // The 16 floats of the placement stored after element record n.
  std::array<float, 16> placementOf(long n) const {
    // Valid only for a record that isOpening() accepts, since the matrix is looked for directly
    // behind the fixed-size element record. Floats 0, 5 and 10 hold the signed scales for a wall
    // along x, floats 12 to 14 the origin.
    const auto r = talvo_test::drawingRecord(dir_, n);
    const talvo_test::Bytes d = talvo_test::drawingData(dir_);
    std::array<float, 16> m{};
    std::memcpy(m.data(), d.data() + r.dataOffset + kElementRecordSize, sizeof m);
    return m;
  }
  // An erased opening must fail this test: the direction test below erases its opening after a
  // case and expects a count of 0 in the next.
  bool isOpening(long n) const {
    const auto r = talvo_test::drawingRecord(dir_, n);
    return r.geometryKind == GEOMETRY_ELEMENT && r.dataOffset > 0;
  }
  // The newest element entry, 0 when there is none.
  long lastOpening() const {
    // Record numbers start at 1 and new records go to the end, so searching backwards meets the
    // newest opening first.
    for (long n = functiongetmaxrecords_lng(); n >= 1; --n)
      if (isOpening(n)) return n;
    return 0;
  }
  long openingCount() const {
    long count = 0;
    for (long n = 1; n <= functiongetmaxrecords_lng(); ++n)
      count += isOpening(n) ? 1 : 0;
    return count;
  }
  static bool endsWith(const std::string& text, const std::string& tail) {
    // The size comparison must come first, because the unsigned subtraction would wrap around for
    // a text shorter than the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
  }

  std::string library_;
};

TEST_F(WallOpenings, AScalableOpeningTakesTheParametersAndTheWallThickness) {
  wall(0, 0, 6, 0);
  // The picks lie 0.05 off the axis but inside the wall, which reaches 0.12 to either side. The
  // expected origin has y 0, so the pick is moved onto the axis.
  place(cmd::DoPlaceWallopening_Scale, {{2, 0.05F, 0}, {4, 0.05F, 0}});
  const long n = lastOpening();
  ASSERT_NE(n, 0) << traced();
  // Only the end of the text is compared, since it begins with a pfad= item that depends on where
  // the test directory lies.
  EXPECT_TRUE(endsWith(textOf(n), "wl=1;ofz=0.8850;scx=1.0100;scy=0.2400;scz=1.3850;how=106;"))
      << textOf(n);
  EXPECT_EQ(textOf(n).rfind("pfad=", 0), 0u) << textOf(n);
  const auto m = placementOf(n);
  // Rows of four: the scaled x direction, the wall thickness 0.24 across, the height 1.385, then
  // the origin at x 2, raised by 0.885.
  const std::array<float, 16> expected{1.01F, 0, 0, 0, 0, 0.24F, 0, 0, 0, 0, 1.385F, 0,
                                       2,     0, 0.885F, 1};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected[i], 1e-5) << "float " << i;
}

// Where the opening starts against the insertion point at x 2, with the
// direction towards larger x or back towards smaller x.
TEST_F(WallOpenings, TheOffsetModeMovesTheOriginAlongTheChosenDirection) {
  struct Case {
    const char* what;
    short command;
    const char* name;
    std::uint8_t mode;
    float directionX;
    float originX;
    float firstRowX;
  };
  // Centring takes off half the width and ending the whole: 2 - 0.505 = 1.495 and 2 - 1.01 = 0.99.
  // The two-shell names count with 0.89 instead of 1.01, so centring gives 2 - 0.445 = 1.555.
  // Backwards the shift changes sign, giving 2.505, and so does the first row. Fixed openings keep
  // a scale of 1.
  const Case cases[] = {
      {"scalable, mode 1", cmd::DoPlaceWallopening_Scale, "unit", 1, 4, 2, 1.01F},
      {"scalable, centred", cmd::DoPlaceWallopening_Scale, "unit", 2, 4, 2 - 0.505F, 1.01F},
      {"scalable, ending", cmd::DoPlaceWallopening_Scale, "unit", 3, 4, 2 - 1.01F, 1.01F},
      {"fixed, one shell, centred", cmd::DoPlaceWallopening_Fix, "1010_2135_1_l_tuer_hz_1f", 2, 4,
       2 - 0.505F, 1},
      {"fixed, two shells, centred", cmd::DoPlaceWallopening_Fix, "1010_2135_2_l_tuer_hz_1f", 2,
       4, 2 - 0.445F, 1},
      {"fixed, two shells, ending", cmd::DoPlaceWallopening_Fix, "1010_2135_2_l_tuer_hz_1f", 3, 4,
       2 - 0.89F, 1},
      {"fixed, centred, backwards", cmd::DoPlaceWallopening_Fix, "1010_2135_1_l_tuer_hz_1f", 2, 0,
       2 + 0.505F, -1},
  };
  wall(0, 0, 6, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    choose(library_, c.name);
    zeichnung.Wall_WindowOffset = c.mode;
    // The openings of earlier cases stay in the wall, so a new one shows only as a changed newest
    // record.
    const long before = lastOpening();
    place(c.command, {{2, 0.05F, 0}, {c.directionX, -0.05F, 0}});
    const long n = lastOpening();
    ASSERT_NE(n, before) << traced();
    const auto m = placementOf(n);
    EXPECT_NEAR(m[12], c.originX, 1e-5);
    EXPECT_NEAR(m[13], 0, 1e-5);
    EXPECT_NEAR(m[14], 0.885F, 1e-5);
    EXPECT_NEAR(m[0], c.firstRowX, 1e-5);
    if (c.command == cmd::DoPlaceWallopening_Fix) {
      EXPECT_TRUE(endsWith(textOf(n), "scx=1.0000;scy=1.0000;scz=1.0000;how=105;")) << textOf(n);
    }
  }
}

TEST_F(WallOpenings, ABadNameOrOffsetModeIsReportedAndPlacingGoesOn) {
  wall(0, 0, 6, 0);
  // A first run fixes the offset a wrong mode keeps.
  zeichnung.Wall_WindowOffset = 2;
  // Mode 2 has to be used once successfully, because the wrong mode below is expected to centre
  // the opening as this run does.
  place(cmd::DoPlaceWallopening_Scale, {{2, 0.05F, 0}, {4, 0.05F, 0}});
  ASSERT_EQ(openingCount(), 1);

  // Mode 5 is reported, yet the opening is still written with the earlier centring: 3 - 0.505 =
  // 2.495.
  zeichnung.Wall_WindowOffset = 5;
  place(cmd::DoPlaceWallopening_Scale, {{3, 0.05F, 0}, {4, 0.05F, 0}});
  EXPECT_NE(traced().find("Es ist ein falscher Wandoffsetwert."), std::string::npos) << traced();
  ASSERT_EQ(openingCount(), 2);
  EXPECT_NEAR(placementOf(lastOpening())[12], 3 - 0.505F, 1e-5) << "the offset stays";

  zeichnung.Wall_WindowOffset = 1;
  choose(library_, "1010_2135_");
  // The incomplete name draws three messages but does not stop the placing: a third opening
  // appears, marked as fixed by how=105 and with its scales at 1.
  place(cmd::DoPlaceWallopening_Fix, {{4, 0.05F, 0}, {5, 0.05F, 0}});
  const std::string trace = traced();
  for (const char* line : {"Der Dateiname entspricht nicht der Syntax.",
                           "Es ist keine feste Wandöffnung.", "Lesen Sie das Handbuch."})
    EXPECT_NE(trace.find(line), std::string::npos) << line << "\n" << trace;
  ASSERT_EQ(openingCount(), 3);
  EXPECT_TRUE(endsWith(textOf(lastOpening()), "scx=1.0000;scy=1.0000;scz=1.0000;how=105;"))
      << textOf(lastOpening());
}

// The second point gives the direction only when it lies on the picked
// wall and along it; otherwise the command keeps asking for it and the next
// good point places the opening.
TEST_F(WallOpenings, ADirectionWithoutLengthOrOnAnotherWallPlacesNothing) {
  struct Case {
    const char* what;
    ModelAt direction;
    bool notice;
  };
  // The first two directions have no length along the axis, since both points fall on x 2 there,
  // and this is reported. The point on the second wall is refused without that message.
  const Case cases[] = {
      {"the insertion point again", {2, 0.05F, 0}, true},
      {"straight across the wall", {2, -0.1F, 0}, true},
      {"on another wall's axis", {4, 3, 0}, false},
  };
  wall(0, 0, 6, 0);
  wall(0, 3, 6, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The mark limits the search to this case's messages. Without it the notice of the first case
    // would still be found in the third, which expects none.
    const std::size_t mark = talvo_test::traceMark();
    start(cmd::DoPlaceWallopening_Scale);
    point(cmd::DoPlaceWallopening_Scale, 2, 0.05F, 0);
    point(cmd::DoPlaceWallopening_Scale, c.direction.x, c.direction.y, c.direction.z);
    EXPECT_EQ(openingCount(), 0);
    // A count of 2 shows that the command still waits for its second point, so the next good point
    // completes the same placement.
    EXPECT_EQ(global_times, 2);
    EXPECT_EQ(talvo_test::traceSince(mark).find("Sie haben keine definierte Richtung bestimmt.") !=
                  std::string::npos,
              c.notice)
        << talvo_test::traceSince(mark);
    // This point lies at smaller x than the insertion point, so the opening runs backwards: the
    // origin stays at 2 and the first row becomes -1.01.
    point(cmd::DoPlaceWallopening_Scale, 1, 0.05F, 0);
    end(cmd::DoPlaceWallopening_Scale);
    ASSERT_EQ(openingCount(), 1);
    const auto m = placementOf(lastOpening());
    EXPECT_NEAR(m[12], 2, 1e-5);
    EXPECT_NEAR(m[13], 0, 1e-5);
    EXPECT_NEAR(m[0], -1.01F, 1e-5);
    // The next case expects to begin without openings, so this one is taken out of the display
    // list and then erased from the drawing.
    long n = lastOpening();
    qmCAD_RemoveFromDisplayList(nullptr, n);
    eraseindex(&n);
  }
}

TEST_F(WallOpenings, OpeningsComeOnlyFromTheLibraryTree) {
  wall(0, 0, 6, 0);
  // The file does exist outside the library, so the refusal below is due to its folder.
  writeUnitOpening(dir_, "outside");
  struct Case {
    std::string folder;
    const char* name;
    const char* notice;
  };
  // The second case leads back to the existing unit file in the library and is still refused,
  // because the name itself contains a folder. The third climbs out of the library through the
  // name.
  for (const Case& c : {Case{dir_, "outside", "Undefiniertes Verzeichnis"},
                        Case{library_ + "/..", "openings/unit", "Der Dateiname entspricht nicht"},
                        Case{library_, "../unit", "Der Dateiname entspricht nicht"}}) {
    SCOPED_TRACE(c.folder + " " + c.name);
    choose(c.folder, c.name);
    const std::size_t mark = talvo_test::traceMark();
    place(cmd::DoPlaceWallopening_Scale, {{2, 0.05F, 0}, {4, 0.05F, 0}});
    EXPECT_EQ(openingCount(), 0);
    EXPECT_NE(talvo_test::traceSince(mark).find(c.notice), std::string::npos)
        << talvo_test::traceSince(mark);
  }
}

// 353 on each opening, 354 on the selected openings through the dispatch.
TEST_F(WallOpenings, RefitsFollowTheParametersAndTheWall) {
  wall(0, 0, 6, 0);
  place(cmd::DoPlaceWallopening_Scale, {{2, 0.05F, 0}, {4, 0.05F, 0}});
  const long scalable = lastOpening();
  choose(library_, "1010_2135_1_l_tuer_hz_1f");
  place(cmd::DoPlaceWallopening_Fix, {{4.5F, 0.05F, 0}, {3, 0.05F, 0}});  // against the axis
  const long fixed = lastOpening();
  ASSERT_NE(scalable, fixed) << traced();

  // The scalable opening reaches from 2 to 3.01, centre 2.505. With the new width of 1.26 it must
  // start at 2.505 - 0.63 = 1.875, which is 2 - 0.125.
  zeichnung.Wall_WindowWidth = 1.26F;
  zeichnung.Wall_WindowVerticalOffset = 0.5F;
  doupdatewallwopen(nullptr, scalable);
  doupdatewallwopen(nullptr, fixed);
  // A refit keeps the record: its text is appended, its placement rewritten.
  const long refitScalable = scalable, refitFixed = fixed;
  auto m = placementOf(refitScalable);
  EXPECT_NEAR(m[12], 2 - 0.125F, 1e-5) << "the centre stays";
  EXPECT_NEAR(m[0], 1.26F, 1e-5);
  EXPECT_NEAR(m[14], 0.5F, 1e-5);
  // A refit writes its numbers without trailing zeros, unlike the four decimals written on
  // placing.
  EXPECT_NE(textOf(refitScalable).find("scx=1.26;"), std::string::npos) << textOf(refitScalable);
  m = placementOf(refitFixed);
  EXPECT_NEAR(m[0], -1, 1e-5) << "a fixed opening keeps its size and its direction";
  EXPECT_NEAR(m[12], 4.5F, 1e-5);
  EXPECT_NEAR(m[14], 0.5F, 1e-5);
  EXPECT_NE(textOf(refitFixed).find("scx=1;"), std::string::npos) << textOf(refitFixed);
  EXPECT_NE(textOf(refitFixed).find("ofz=0.5;"), std::string::npos) << textOf(refitFixed);

  zeichnung.Wall_Width = 0.5F;
  start(cmd::UpdateWallwidth);
  // The wall is picked at x 1, clear of both openings, of which the nearer now starts at 1.875.
  point(cmd::UpdateWallwidth, 1, 0.05F, 0);
  end(cmd::UpdateWallwidth);
  select(scalable);
  select(fixed);
  // The answer must be queued before the command starts, as the command asks for it while it runs.
  qm_QueueAnswer(0);  // the group
  start(cmd::UpdateWallopeningParameter);
  end(cmd::UpdateWallopeningParameter);
  // The two flags make sure that both kinds were met. If the scalable opening lost its how=106, it
  // would otherwise be judged by the rules for fixed ones.
  bool scalableSeen = false, fixedSeen = false;
  for (const long n : {scalable, fixed}) {
    const std::string text = textOf(n);
    if (text.find("how=106") != std::string::npos) {
      scalableSeen = true;
      EXPECT_NE(text.find("scy=0.5;"), std::string::npos) << text;
      EXPECT_NEAR(placementOf(n)[5], 0.5F, 1e-5);
    } else {
      fixedSeen = true;
      EXPECT_NE(text.find("scy=1;"), std::string::npos) << text;
      // The fixed opening was placed against the axis, a half turn about z, so its second row is
      // negative as well. Its size across the wall stays 1 although the wall is now 0.5 thick.
      EXPECT_NEAR(placementOf(n)[5], -1, 1e-5);
    }
  }
  EXPECT_TRUE(scalableSeen && fixedSeen);
}

// Openings a refit must leave as they are, each written by the element
// writer with the items given.
TEST_F(WallOpenings, OpeningsWithoutTheirItemsOrWallStayUnchanged) {
  struct Case {
    const char* what;
    const char* items;
    bool notice;
  };
  // Four texts lack one item and are reported as not adaptable. The last is complete but names the
  // erased second wall, record 4, and is left alone without that message.
  const Case cases[] = {
      {"no wl=", "ofz=0.8850;scx=1.0100;scy=0.2400;scz=1.3850;how=106;", true},
      {"no scx=", "wl=1;ofz=0.8850;scy=0.2400;scz=1.3850;how=106;", true},
      {"no scz=", "wl=1;ofz=0.8850;scx=1.0100;scy=0.2400;how=106;", true},
      {"no how=", "wl=1;ofz=0.8850;scx=1.0100;scy=0.2400;scz=1.3850;", true},
      {"an erased wall", "wl=4;ofz=0.8850;scx=1.0100;scy=0.2400;scz=1.3850;how=106;", false},
  };
  wall(0, 0, 6, 0);
  wall(0, 3, 6, 3);
  long erased = 4;
  qmCAD_RemoveFromDisplayList(nullptr, erased);
  deletewallindices(&erased);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    long n = 0;
    // The element writer is called directly because the placing commands write the complete set of
    // items, and these texts must lack some.
    ASSERT_EQ(elementdispwrite(nullptr, library_.c_str(), "unit", c.items, 1.01F, 0.24F, 1.385F, 2,
                               0, 0.885F, 1, 0, 0, 0, 0, -1, &n),
              1);
    for (const bool toWall : {false, true}) {
      const auto before = talvo_test::drawingRecord(dir_, n);
      const auto matrixBefore = placementOf(n);
      const std::size_t mark = talvo_test::traceMark();
      // The width must differ from the 1.01 stored in the opening. Otherwise a parameter refit
      // that wrongly went ahead could leave the same matrix and pass unnoticed.
      zeichnung.Wall_WindowWidth = 2;
      if (toWall)
        _doadjustwallwopen(nullptr, n);
      else
        doupdatewallwopen(nullptr, n);
      const auto after = talvo_test::drawingRecord(dir_, n);
      // A refit appends a new text, which would move the offset, so an equal offset shows that no
      // text was written.
      EXPECT_EQ(after.attributeOffset, before.attributeOffset);
      EXPECT_EQ(placementOf(n), matrixBefore);
      const std::string trace = talvo_test::traceSince(mark);
      EXPECT_EQ(trace.find("Die Öffnung kann nicht angepasst werden.") != std::string::npos,
                c.notice)
          << trace;
    }
  }
}

}  // namespace
