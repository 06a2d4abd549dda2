// The fixture of the construction tests that write into a new drawing with
// its display list: the kernel's arrays of start mode 0, the drawing
// settings those commands read, the hatch settings reset, no dialogs,
// window 1 current, and readers of what was written (index records,
// surface vertices, selection flags set as a user's group would).
#pragma once

#include "drawing_fixture.h"
#include "drawing_test.h"

#include "command_dispatch.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "qm_display_records.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_vdisk.h"
#include "qm_work_records.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace talvo_test {

class ConstructionDrawing : public KernelArraysDrawingTest {
 protected:
  using Vertex = std::array<float, 3>;

  void SetUp() override {
    KernelArraysDrawingTest::SetUp();
    if (HasFatalFailure()) return;
    open();
    openDisplayList();
    std::snprintf(zeichnung.OutlineColor, sizeof zeichnung.OutlineColor, "%s", "black");
    std::snprintf(zeichnung.Surface_FillColor, sizeof zeichnung.Surface_FillColor, "%s",
                  "grey90");
    zeichnung.Line_Pen = zeichnung.Line_Width = zeichnung.LineType = 1;
    zeichnung.Solid_AutoMode = 0;
    zeichnung.layerVisible[1] = 1;
    talvosys.Use_QueryBox = 1;
    talvosys.displayEntryCount = 0;
    Modul_DialogFlag = 0;
    global_KommandoModus = 0;
    zeichnung.currentWindow = 1;
    zeichnung.surfaceAttributeFlag = 0;
    ASSERT_NE(zeichnung.hatchParameters, nullptr);
    *zeichnung.hatchParameters = HatchParameters{};
    modulglobal.newRecord = 0;
  }
  // Whether SetUp got through, for the SetUp of a derived fixture.
  bool setUpDone() const { return !HasFatalFailure() && !IsSkipped(); }

  FixtureIndexRecord record(long n) {
    vdisk_fflushall();
    return parseIndexRecord(readBytes(dir_ + "/plan.iii"), n);
  }
  Bytes dataFile() {
    vdisk_fflushall();
    return readBytes(dir_ + "/plan.ddd");
  }
  // The attribute text of record n as stored ("" without one).
  std::string attributeOf(long n) {
    const auto r = record(n);
    if (r.attributeOffset <= 0 || r.attributeLength <= 0) return "";
    const Bytes file = dataFile();
    return std::string(file.begin() + r.attributeOffset,
                       file.begin() + r.attributeOffset + r.attributeLength);
  }
  // Every vertex record of surface n (the start vertex first); an erased
  // surface keeps its data where it was.
  std::vector<Vertex> vertices(long n) {
    const auto r = record(n);
    const Bytes file = dataFile();
    const std::size_t at = static_cast<std::size_t>(std::abs(r.dataOffset));
    std::vector<Vertex> result;
    for (int v = 0; v < getI16(file, at + 44); ++v) {
      const std::size_t o = at + 47 + 36 * static_cast<std::size_t>(v);
      result.push_back({getF32(file, o + 24), getF32(file, o + 28), getF32(file, o + 32)});
    }
    return result;
  }
  // The same without the last vertex (the closing one of a closed outline).
  std::vector<Vertex> openVertices(long n) {
    auto result = vertices(n);
    if (!result.empty()) result.pop_back();
    return result;
  }
  static void select(long n) {
    ASSERT_NE(functionreadindex_short(&n), 0);
    cadindex.flags |= INDEX_SELECTED;
    writeindex(&n);
  }
  // Selects every readable record and every display entry.
  static void selectAll() {
    for (long n = 1; n <= functiongetmaxrecords_lng(); ++n) {
      long m = n;
      if (functionreadindex_short(&m) == 0) continue;
      cadindex.flags |= INDEX_SELECTED;
      writeindex(&m);
    }
    for (std::int32_t e = 1; e <= talvosys.displayEntryCount; ++e) {
      if (getpicindex(e) == 0) continue;
      picindex.flags |= INDEX_SELECTED;
      putpicindex(e);
    }
  }
};

}  // namespace talvo_test
