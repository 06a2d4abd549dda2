// Sample DXF files of every kind the import meets, written by the test
// writer: a header, classes, tables (line types, layers, styles, dimension
// styles, viewports), blocks, entities handled and not handled, objects.
// The fuzz target's seed corpus and the benchmarks start from them.
#pragma once

#include "dxf_writer.h"

#include <string>
#include <utility>
#include <vector>

namespace talvo_test {

// Builds DXF files in memory as DxfWriter values, one broad sample and one polyline of a chosen
// length; nothing reaches the disk until the caller asks the returned writer for its text or a
// file. The writer only appends groups and checks no nesting, so the begin and end calls here must
// pair up by hand and the order of calls is the order in the file. Later sections lean on earlier
// ones by name: entities use the layer and insert the blocks defined before them. Well-formed
// items stand beside cyclic, truncated and out-of-range ones, so a reader has to bound its
// recursion and check its indices.
inline DxfWriter dxfSampleOfEveryKind() {
  DxfWriter w;
  w.beginSection("HEADER");
  w.item("$ACADVER", {{1, "AC1015"}}, 9);
  // The last argument writes the name under group 9; with the default 0 it would read as an item,
  // not a header variable.
  w.item("$EXTMIN", {{10, "0"}, {20, "0"}, {30, "0"}}, 9);
  w.item("$MADEUP", {{70, "1"}}, 9);
  w.endSection();
  w.section("CLASSES", {{"CLASS", {{1, "X"}, {2, "Y"}, {90, "0"}}}});
  w.beginSection("TABLES");
  w.beginTable("VPORT");
  w.item("VPORT", {{2, "*ACTIVE"}, {10, "0"}, {20, "0"}});
  w.endTable();
  w.beginTable("LTYPE");
  // The counts agree: 73 announces two dashes, and 0.5 drawn plus 0.25 of gap gives the pattern
  // length 0.75 in group 40.
  w.item("LTYPE", {{2, "DASHED"}, {3, "__ __"}, {73, "2"}, {40, "0.75"}, {49, "0.5"},
                   {49, "-0.25"}});
  w.endTable();
  w.beginTable("LAYER");
  w.item("LAYER", {{2, "Wall"}, {70, "0"}, {62, "3"}, {6, "DASHED"}});
  w.endTable();
  w.beginTable("STYLE");
  w.item("STYLE", {{2, "STANDARD"}, {3, "txt"}, {40, "0"}, {41, "1"}, {70, "0"}});
  w.endTable();
  w.beginTable("DIMSTYLE");
  w.item("DIMSTYLE", {{100, "AcDbDimStyleTableRecord"}, {2, "STANDARD"}, {41, "2.5"},
                      {173, "0"}, {271, "2"}, {340, "11"}});
  w.endTable();
  w.endSection();
  w.beginSection("BLOCKS");
  // The base point is not the origin, so inserts must subtract it: the insert at (4, 4) below puts
  // this block's line start (0, 0) at (4 - 10, 4 - 20) = (-6, -16).
  w.item("BLOCK", {{8, "0"}, {2, "DOOR"}, {70, "0"}, {10, "10"}, {20, "20"}, {30, "0"}});
  w.item("LINE", {{8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}});
  w.item("ENDBLK", {{8, "0"}});
  // A block inserting itself, one through another, a chain three deep and
  // a block without ENDBLK.
  w.item("BLOCK", {{8, "0"}, {2, "SELF"}, {10, "0"}, {20, "0"}});
  w.item("LINE", {{8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}});
  // Each level shifts by 1 in x and never ends by itself; only a limit in the reader stops it.
  w.item("INSERT", {{8, "0"}, {2, "SELF"}, {10, "1"}, {20, "0"}});
  w.item("ENDBLK", {{8, "0"}});
  w.item("BLOCK", {{8, "0"}, {2, "PING"}, {10, "0"}, {20, "0"}});
  // PONG is not defined yet at this point, so the name resolves only once the later blocks are
  // known. Each turn of the cycle also doubles x and rotates by 45 degrees, so coordinates grow
  // with depth.
  w.item("INSERT", {{8, "0"}, {2, "PONG"}, {10, "0"}, {20, "1"}, {50, "45"}, {41, "2"}});
  w.item("ENDBLK", {{8, "0"}});
  w.item("BLOCK", {{8, "0"}, {2, "PONG"}, {10, "0"}, {20, "0"}});
  w.item("INSERT", {{8, "0"}, {2, "PING"}, {10, "0"}, {20, "1"}});
  w.item("3DFACE", {{8, "0"}, {10, "0"}, {11, "1"}, {12, "1"}, {22, "1"}, {13, "1"}, {23, "1"}});
  w.item("ENDBLK", {{8, "0"}});
  w.item("BLOCK", {{8, "0"}, {2, "DEEP"}, {10, "0"}, {20, "0"}});
  // The extrusion direction (0, 0, -1) mirrors x, here on top of the PING and PONG cycle.
  w.item("INSERT", {{8, "0"}, {2, "PING"}, {10, "0"}, {20, "0"}, {210, "0"}, {230, "-1"}});
  w.item("ENDBLK", {{8, "0"}});
  // Must stay the last block: the section's end then arrives while it is still open.
  w.item("BLOCK", {{8, "0"}, {2, "UNENDED"}, {10, "0"}, {20, "0"}});
  w.item("SOLID", {{8, "0"}, {10, "0"}, {11, "1"}, {12, "0"}, {22, "1"}, {13, "0"}, {23, "1"}});
  w.endSection();
  // Polylines span several items, so POLYLINE, its VERTEX items and SEQEND must stay adjacent. The
  // arc from 350 to 10 degrees crosses zero and spans 20. The 3 by 3 mesh (flag 16) needs nine
  // vertices but has two. In the polyface (flag 64), vertices with 192 are corners and those with
  // 128 are faces, whose indices count from 1: -2 means corner 2 with a hidden edge, while 30000
  // and -32768 lie far outside the three corners.
  w.section("ENTITIES",
            {{"LINE", {{8, "Wall"}, {62, "1"}, {10, "1000"}, {20, "2000"}, {11, "3000"}, {21, "2000"}}},
             {"3DLINE", {{8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "0"}, {21, "5"}, {31, "1"}}},
             {"ARC", {{8, "0"}, {10, "5"}, {20, "5"}, {40, "2"}, {50, "350"}, {51, "10"}}},
             {"CIRCLE", {{8, "Wall"}, {10, "7"}, {20, "7"}, {40, "1"}}},
             {"POINT", {{8, "0"}, {10, "3"}, {20, "3"}, {39, "0.5"}}},
             {"TEXT", {{8, "0"}, {10, "1"}, {20, "1"}, {40, "0.3"}, {1, "%%c25 %%d \\P"}}},
             {"TEXT", {{8, "0"}, {10, "2"}, {7, "../x"}, {72, "2"}, {73, "9"}, {1, "a;b=c"}}},
             {"MTEXT", {{8, "0"}, {10, "1"}, {71, "5"}, {3, std::string(250, 'x')},
                        {3, "{\\fArial|b0;y"}, {1, "{\\H2;z}\\P"}}},
             {"ATTRIB", {{8, "0"}, {10, "-9"}, {1, "dropped"}}},
             {"DIMENSION", {{8, "0"}, {10, "0"}, {13, "0"}, {14, "3"}, {1, "<>"}}},
             {"DIMENSION", {{8, "0"}, {10, "0"}, {13, "0"}, {14, "3"}, {1, "{<>\\X1.5}"}}},
             {"DIMENSION", {{8, "0"}, {10, "0"}, {13, "0"}, {14, "0"}, {1, "2.50"}, {50, "90"}}},
             {"INSERT", {{8, "0"}, {2, "DOOR"}, {10, "4"}, {20, "4"}}},
             {"POLYLINE", {{8, "0"}, {66, "1"}}},
             {"VERTEX", {{8, "0"}, {10, "0"}, {20, "0"}}},
             {"SEQEND", {{8, "0"}}},
             {"INSERT", {{8, "0"}, {2, "SELF"}, {10, "2"}, {20, "2"}}},
             {"INSERT", {{8, "Wall"}, {2, "DEEP"}, {10, "3"}, {20, "2"}}},
             {"INSERT", {{8, "0"}, {2, "UNENDED"}, {10, "4"}, {20, "2"}}},
             {"POLYLINE", {{8, "0"}, {66, "1"}, {70, "16"}, {71, "3"}, {72, "3"}}},
             {"VERTEX", {{8, "0"}, {10, "0"}, {20, "0"}}},
             {"VERTEX", {{8, "0"}, {10, "1"}, {20, "0"}}},
             {"SEQEND", {{8, "0"}}},
             {"POLYLINE", {{8, "0"}, {66, "1"}, {70, "64"}, {71, "3"}, {72, "1"}}},
             {"VERTEX", {{8, "0"}, {10, "0"}, {20, "0"}, {70, "192"}}},
             {"VERTEX", {{8, "0"}, {10, "1"}, {20, "0"}, {70, "192"}}},
             {"VERTEX", {{8, "0"}, {10, "1"}, {20, "1"}, {70, "192"}}},
             {"VERTEX", {{70, "128"}, {71, "1"}, {72, "-2"}, {73, "30000"}}},
             {"VERTEX", {{70, "128"}, {71, "0"}, {72, "2"}, {73, "3"}, {74, "-32768"}}},
             {"SEQEND", {{8, "0"}}},
             {"LWPOLYLINE", {{8, "0"}, {70, "1"}, {10, "0"}, {20, "0"}, {42, "1"}, {10, "1"},
                             {20, "0"}, {10, "1"}, {20, "1"}}},
             {"3DFACE", {{8, "0"}, {10, "0"}, {11, "1"}, {12, "1"}, {22, "1"}, {70, "15"}}},
             {"SOLID", {{8, "0"}, {10, "0"}, {11, "1"}, {12, "0"}, {22, "1"}, {13, "1"}, {23, "1"},
                        {39, "0.5"}, {230, "-1"}}},
             {"SPLINE", {{8, "0"}, {71, "3"}, {10, "0"}, {20, "0"}}},
             {"HATCH", {{8, "0"}, {2, "SOLID"}, {91, "1"}, {1001, "APP"}, {999, "note"}}},
             {"ELLIPSE", {{8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}}}});
  w.section("OBJECTS", {{"DICTIONARY", {{5, "C"}, {3, "ACAD_GROUP"}}}});
  w.end();
  return w;
}

// One POLYLINE of `vertices` corners in a file of its own (the fuzz
// target's seed at the vertex limits).
inline DxfWriter dxfPolylineOf(long vertices) {
  DxfWriter w;
  w.beginSection("ENTITIES");
  w.item("LINE", {{8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}});
  w.item("POLYLINE", {{8, "0"}, {66, "1"}, {70, "1"}});
  // Corners fill rows of 100, so none coincide: 250 vertices end at (49, 2). A count of 0 leaves
  // POLYLINE directly followed by SEQEND.
  for (long i = 0; i < vertices; ++i)
    w.item("VERTEX", {{10, std::to_string(i % 100)}, {20, std::to_string(i / 100)}});
  w.item("SEQEND", {{8, "0"}});
  w.endSection();
  w.end();
  return w;
}

}  // namespace talvo_test
