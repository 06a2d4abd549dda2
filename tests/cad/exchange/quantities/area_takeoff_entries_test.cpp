// The checks before the area take-off output: which entries count as
// area-calculation surfaces, and which gap of flat, floor, room or factor
// the information window names.
#include "../exchange_drawing.h"
#include "talvo_test.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "qm_parameters.h"
#include "quantity_exchange.h"

#include <string>
#include <vector>

namespace {

// Builds area surfaces in the open drawing and puts them before the two checks that come ahead of
// the area take-off. check4aufmasseintraege has to give -1 once a countable surface exists and 0
// until then; proofaufmasseintraege gives -1 when nothing is missing, or 0 together with a window
// naming the gap. Tests and checks share the global zeichnung for the layer switches, which SetUp
// sets before a surface is judged.
class AreaTakeOffEntries : public talvo_test::ExchangeDrawing {
 protected:
  // Has to differ from kLayer, since SetUp switches one on and the other off.
  static constexpr std::uint8_t kOffLayer = 5;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ExchangeDrawing::SetUp());
    zeichnung.layerVisible[talvo_test::kLayer] = 1;
    zeichnung.layerVisible[kOffLayer] = 0;
  }

  // A 1 x 1 area surface (or of `applicationType`) on `layer`.
  static long addArea(const char* attribute, std::uint8_t layer = talvo_test::kLayer,
                      short applicationType = APPLICATION_AREA_SURFACE) {
    const std::uint8_t callerLayer = zeichnung.Layer;
    // addFace takes no layer, so it is handed over in zeichnung.Layer and the caller's layer is
    // put back afterwards.
    zeichnung.Layer = layer;
    const long n = addFace({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, attribute, applicationType);
    zeichnung.Layer = callerLayer;
    return n;
  }
  static void setFlag(long n, std::uint8_t flag) {
    ASSERT_NE(functionreadindex_short(&n), 0);
    // The flag is or-ed into the loaded record, which keeps the flags already set; writeindex then
    // stores it under the same number.
    cadindex.flags |= flag;
    writeindex(&n);
  }
};

// The surfaces pile up in one drawing, so each 0 also covers those added before it, and the last
// surface alone turns the answer to -1.
TEST_F(AreaTakeOffEntries, OnlyVisibleAreaSurfacesOnSwitchedOnLayersCount) {
  EXPECT_EQ(check4aufmasseintraege(), 0) << "empty drawing";
  addArea("wo=W1;", talvo_test::kLayer, APPLICATION_NORMAL);
  EXPECT_EQ(check4aufmasseintraege(), 0) << "plain surface";
  addArea("wo=W1;", kOffLayer);
  EXPECT_EQ(check4aufmasseintraege(), 0) << "layer switched off";
  ASSERT_NO_FATAL_FAILURE(setFlag(addArea("wo=W1;"), INDEX_HIDDEN));
  EXPECT_EQ(check4aufmasseintraege(), 0) << "hidden";
  long erased = addArea("wo=W1;");
  eraseindex(&erased);
  EXPECT_EQ(check4aufmasseintraege(), 0) << "erased";
  addArea("wo=W1;");
  EXPECT_EQ(check4aufmasseintraege(), -1) << "one that counts";
}

// Across surfaces the first incomplete one is reported, but within a surface a later gap wins:
// "wo=W1;f%=1;" lacks floor and room and is named for "Raum".
TEST_F(AreaTakeOffEntries, TheFirstIncompleteSurfaceIsNamed) {
  struct Surface {
    const char* attribute;
    std::uint8_t layer = talvo_test::kLayer;
    short applicationType = APPLICATION_AREA_SURFACE;
  };
  struct Case {
    const char* what;
    std::vector<Surface> surfaces;
    const char* missing;  // null: complete
  };
  const Case cases[] = {
      {"complete", {{"wo=W1;et=EG;ra=Bad;f%=1;te=;"}}, nullptr},
      {"no factor", {{"wo=W1;et=EG;ra=Bad;"}}, "Flächenberechnungsfaktor"},
      {"no floor and no room: the last one", {{"wo=W1;f%=1;"}}, "Raum"},
      {"no flat", {{"et=EG;ra=Bad;f%=1;"}}, "Wohnung"},
      {"no floor", {{"ra=Bad;wo=W1;f%=0.5;"}}, "Etagen"},
      {"floor key inside a value only", {{"te=xet=1;wo=W1;ra=Bad;f%=1;"}}, "Etagen"},
      {"the first of two", {{"wo=W1;et=EG;f%=1;"}, {"wo=W1;et=EG;ra=Bad;"}}, "Raum"},
      {"after a complete one", {{"wo=W1;et=EG;ra=Bad;f%=1;"}, {"et=EG;ra=Bad;f%=1;"}}, "Wohnung"},
      {"incomplete on a switched-off layer", {{"wo=W1;", kOffLayer}}, nullptr},
      {"incomplete plain surface", {{"wo=W1;", talvo_test::kLayer, APPLICATION_NORMAL}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<long> added;
    for (const Surface& s : c.surfaces) added.push_back(addArea(s.attribute, s.layer, s.applicationType));
    // Marked after the surfaces are written, so that the trace holds what the check itself
    // reports.
    const std::size_t mark = talvo_test::traceMark();
    EXPECT_EQ(proofaufmasseintraege(nullptr), c.missing == nullptr ? -1 : 0);
    const std::string trace = talvo_test::traceSince(mark);
    if (c.missing == nullptr) {
      EXPECT_EQ(trace.find("qmVw_DisplayXmStringInformation"), std::string::npos) << trace;
    } else {
      const std::string window = std::string("qmVw_DisplayXmStringInformation: System: "
                                             "Die Flächenberechnung ist noch nicht fertig.: "
                                             "Diese Flächenberechnungsfläche hat keinen ") +
                                 c.missing + "-Eintrag.";
      EXPECT_NE(trace.find(window), std::string::npos) << trace;
    }
    // Without this, an incomplete surface of one case would still be the first one found in the
    // next.
    for (long n : added) eraseindex(&n);
  }
}

}  // namespace
