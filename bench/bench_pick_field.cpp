// The drawing of the benchmarks that search pick records: 10^5 short lines
// over a field, drawn into window 1 with their display list and pick file.
#include "bench_pick_field.h"

#include "bench_scratch.h"
#include "drawing_fixture.h"

#include "display_list.h"
#include "drawing_files.h"
#include "drawing_services.h"
#include "view_geometry.h"

#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_vdisk.h"
#include "qm_window_layout.h"
#include "qm_window_records.h"

#include <cstdio>
#include <string>

namespace talvo_bench {

namespace {
// Builds one dense drawing with a sparse patch under the cursor and returns the path of its pick
// file. All the work happens in the initializer of a static: arrays, settings, fixture, opening,
// layout, window position, display and flush, in that order. It therefore runs once, and an empty
// path from a failure is also what later calls get. The settings are kernel globals and stay
// changed afterwards.
constexpr int kCatchLines = 100000;
// The model position of the cursor pixel.
constexpr float kClearingX = 20.0f;
constexpr float kClearingY = 15.04f;

}  // namespace

const std::string& pickFieldDrawing() {
  static const std::string mouseFile = [] {
    modul_init_mode = 0;
    // Arrays that an earlier set-up already provided are used as they are; program_malloc runs
    // only when koor is still null.
    if (koor == nullptr && program_malloc(nullptr) != 0) return std::string();
    modul_init_mode = 3;
    const std::string dir = scratchFolder("pick-field");
    std::snprintf(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[SYSDIR_TMP], "%s",
                  dir.c_str());
    talvosys.VirtuellerLinienSpeicher = 200000;  // the setting's default
    talvosys.LINES_PER_EVENT = 30000;
    talvosys.pickRecordSwitch = 1;
    talvosys.screenWidth = 1280;
    zeichnung.Cursor_Focus = 0.015f;
    zeichnung.CURSOR_CATCH_PARTS = 1;
    zeichnung.CURSOR_CATCH_SEGMENT_LENGTH = 0;
    zeichnung.LineLength_DisplayLimit = 0;
    zeichnung.OPENGL_Line_Opaque = 1.0f;
    zeichnung.Flag_UseOrtho = 0;
    getclip2boxparameters();
    talvosys.drawingWidth = 1024;
    talvosys.drawingHeight = 768;
    talvo_test::FixtureDrawing drawing;
    // Four lines meet near the cursor, in a clearing of 3 m; the others
    // fill the field around it.
    const float near[4][4] = {{19, 15.2f, 21.4f, 15.2f},
                              {20.2f, 14, 20.2f, 16.4f},
                              {19, 14, 21, 16},
                              {20.3f, 15, 21.5f, 14.8f}};
    for (const auto& l : near) {
      talvo_test::FixtureLine line;
      line.start[0] = l[0], line.start[1] = l[1];
      line.end[0] = l[2], line.end[1] = l[3];
      drawing.addLine(line);
    }
    // The loop is bounded by the records in the drawing and not by i, so positions skipped for the
    // clearing are made up by further ones.
    for (int i = 0; drawing.recordCount() < kCatchLines; ++i) {
      talvo_test::FixtureLine line;
      // Starts cover 0 to 39.9 m by 0 to 29.9 m in steps of 0.1 m. The pair repeats after 1200
      // values of i, so many lines share a start point.
      const float x = static_cast<float>((i * 37) % 400) / 10.0f;
      const float y = static_cast<float>((i * 53) % 300) / 10.0f;
      // Compares squared distances, 9 being 3 m squared. Only the start point is tested, so a line
      // that starts just left of the circle can reach less than a metre into it.
      if ((x - kClearingX) * (x - kClearingX) + (y - kClearingY) * (y - kClearingY) < 9) continue;
      line.start[0] = x, line.start[1] = y;
      line.end[0] = x + 0.8f, line.end[1] = y + static_cast<float>(i % 7) * 0.1f - 0.3f;
      drawing.addLine(line);
    }
    drawing.write(dir, "field");
    if (!opencadfile(nullptr, dir.c_str(), "field")) return std::string();
    cadfile2z();
    std::snprintf(talvosys.drawingName, sizeof talvosys.drawingName, "%s", "field");
    short layout = 1;
    setzediefenstergroessen(&layout, 0);
    openscreenfile("field");
    layersetall(1);
    zeichnung.currentWindow = 1;
    WindowRecord& window = fenster[1];
    window.viewNumber = kViewPlan;
    window.perspective = 0;
    objektmatrix(0, 0, 0);
    // Scale and offsets put the clearing's centre on the cursor pixel: 20 * 25 + 12 = 512 and
    // 15.04 * 25 + 8 = 384. Row 384 is half of 768, so it is the same counted from the top or the
    // bottom. A change here must be matched in kClearingX, kClearingY and the cursor constants of
    // the header.
    window.scale = 25;
    window.offsetX = 12;
    window.offsetY = 8;
    qmCAD_DisplayDrawing(nullptr, 0);
    // The caller gets a path while the file stays open here, so buffered records have to be
    // written out before anyone reads it by name.
    vdisk_fflushall();
    return dir + "/field.m1";
  }();
  return mouseFile;
}


}  // namespace talvo_bench
