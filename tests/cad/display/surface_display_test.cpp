// Tests of surfaces on screen, read back from the drawing area on OpenGL
// and on Xlib: fills and edges, concave outlines and holes, no fill for an
// opacity of 0, the grey outline of a hidden fill, hatches drawn with their
// surface, four windows; on OpenGL also blending by the fill code, the
// white fills of the unshaded modes and the selection fill.
#include "screen_fixture.h"
#include "drawing_files.h"
#include "drawing_fixture.h"
#include "png_files.h"

#include "drawing_records.h"
#include "drawing_services.h"
#include "qm_vdisk.h"
#include "surface_display.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <cstring>
#include <vector>

namespace surface_display_test {

using Point = std::array<float, 2>;

// A surface record of its own on z = 0 with black edges.
class Surface {
 public:
  // The record comes from the kernel's own allocator and belongs to this object; the destructor
  // frees it, and copying is deleted so that it is not freed twice. Edge i runs from point i to
  // the next, the last one back to the first.
  Surface(const std::vector<Point>& points, const char* fill, std::uint8_t fillCode = 100)
      : record_(qmCAD_CreatePicsurfStruct()) {
    DisplaySurfaceRecord& r = *record_;
    qm_field::fillTerminated(r.fillColorName, fill);
    r.fillColorPixel = fn_getcolor(fill);
    r.opacity = fillCode;
    r.c = 1;
    r.edgeCount = static_cast<std::uint32_t>(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      DisplaySurfaceEdge& e = r.edges[i];
      edgeColour(e, "black");
      e.pen = e.width = e.lineType = 1;
      e.x = points[i][0], e.y = points[i][1], e.z = 0;
    }
    *r.parameters = HatchParameters{};
  }
  ~Surface() { qmCAD_FreePicsurfStruct(record_); }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // Sets the name and the pixel together, so a recoloured edge does not keep the pixel of its old
  // colour.
  static void edgeColour(DisplaySurfaceEdge& e, const char* name) {
    qm_field::fillTerminated(e.colorName, name);
    e.colorPixel = fn_getcolor(name);
  }
  DisplaySurfaceRecord* operator->() { return record_; }
  DisplaySurfaceRecord* get() { return record_; }

 private:
  DisplaySurfaceRecord* record_;
};

const std::vector<Point> kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
constexpr unsigned long kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlack = 0x000000;

class SurfaceScreen : public talvo_test::ScreenTest {
 protected:
  void SetUp() override { startScreen("surfaces"); }
  // Draws with edges; the tests that need the fill alone call qmCAD_DrawSurf themselves with 0 as
  // the last argument.
  std::uint8_t draw(Surface& s, short mode = kDrawNormal) {
    return qmCAD_DrawSurf(area_, s.get(), mode, 1, 1, 1);
  }
};

TEST_P(SurfaceScreen, FilledSquareWithEdges) {
  Surface s(kSquare, "red");
  EXPECT_EQ(draw(s), 1);
  EXPECT_EQ(modelPixel(5, 5), kRed);
  EXPECT_EQ(modelPixel(5, 0), kBlack) << "bottom edge";
  EXPECT_EQ(modelPixel(5, 12), kWhite);

  // "opaque" fill: only the edges.
  clear();
  Surface open(kSquare, "opaque");
  draw(open);
  EXPECT_EQ(modelPixel(5, 5), kWhite);
  EXPECT_EQ(modelPixel(0, 5), kBlack);
}

TEST_P(SurfaceScreen, ConcaveOutlinesAndHoles) {
  Surface pentagon({{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}}, "red");
  draw(pentagon);
  // The notch runs from the two upper corners down to (5, 5). At x = 1.5 its edge is at y = 8.5,
  // so y = 7.5 is still filled, while (5, 8.5) lies in the open part.
  EXPECT_EQ(modelPixel(1.5f, 7.5f), kRed);
  EXPECT_EQ(modelPixel(8.5f, 7.5f), kRed);
  EXPECT_EQ(modelPixel(5, 2), kRed);
  EXPECT_EQ(modelPixel(5, 8.5f), kWhite) << "the notch";

  // One contour with jump edges around a square hole.
  clear();
  Surface ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {3, 3}, {3, 7}, {7, 7}, {7, 3}, {3, 3}},
               "red");
  // Edge 4 goes from (0, 0) to (3, 3) and edge 9 comes back the same way. Both join the hole to
  // the outline and must not show as a line across the ring.
  ring->edges[4].notDrawn = 1;
  ring->edges[9].notDrawn = 1;
  draw(ring);
  EXPECT_EQ(modelPixel(5, 5), kWhite) << "the hole";
  EXPECT_EQ(modelPixel(1.5f, 5), kRed);
  EXPECT_EQ(modelPixel(5, 8.5f), kRed);
}

TEST_P(SurfaceScreen, NoFillWithoutOpacityAndAGreyOutlineForAHiddenFill) {
  for (const bool global : {true, false}) {
    SCOPED_TRACE(global);
    clear();
    // Either value at 0 is enough to stop the fill: first the global factor is 0 with a fill code
    // of 100, then the factor is 1 with a code of 0.
    zeichnung.OPENGL_Surf_Opaque = global ? 0.0f : 1.0f;
    Surface s(kSquare, "red", global ? 100 : 0);
    draw(s);
    EXPECT_EQ(modelPixel(5, 5), kWhite);
    EXPECT_EQ(modelPixel(5, 0), kBlack) << "edges are drawn";
  }
  zeichnung.OPENGL_Surf_Opaque = 1;

  clear();
  zeichnung.DISPLAY_SURF_FILLED = 0;
  Surface hidden(kSquare, "red");
  // Without a fill and with all four edges invisible the surface would leave no trace, so an
  // outline in the layer foreground colour is expected.
  for (std::uint32_t i = 0; i < 4; ++i) Surface::edgeColour(hidden->edges[i], "OPAQUE");
  draw(hidden);
  EXPECT_EQ(modelPixel(5, 5), kWhite);
  EXPECT_EQ(modelPixel(5, 0), zeichnung.layerForegroundPixel & 0xFFFFFF);
  EXPECT_EQ(modelPixel(0, 5), zeichnung.layerForegroundPixel & 0xFFFFFF);
}

TEST_P(SurfaceScreen, LineHatchIsDrawnWithItsSurfaceUnderItsSwitch) {
  Surface s(kSquare, "opaque");
  s->parameters->Hatch_AutoMode = 1;
  s->parameters->Hatch_Size = 2.5f;
  s->parameters->offsetFactor = 1.25f;
  s->parameters->Hatch_Pen = s->parameters->Hatch_Width = s->parameters->Hatch_Linetype = 1;
  qm_field::fillTerminated(s->parameters->Hatch_OutlineColor, "blue");
  zeichnung.hatchParameters->showLineHatch = 1;
  draw(s);
  EXPECT_EQ(modelPixel(5, 1.25f), 0x0000FFu);
  EXPECT_EQ(modelPixel(5, 3.75f), 0x0000FFu);
  EXPECT_EQ(modelPixel(5, 2.5f), kWhite);

  clear();
  zeichnung.hatchParameters->showLineHatch = 0;
  draw(s);
  EXPECT_EQ(modelPixel(5, 1.25f), kWhite) << "line hatches switched off";
}

TEST_P(SurfaceScreen, EveryWindowOfFourShowsTheSurfaceAndTheRecordStays) {
  useLayout(4);
  clear();
  Surface s(kSquare, "red");
  // Kept to compare byte for byte after the draw, since one record serves all four windows.
  const DisplaySurfaceEdge before = s->edges[2];
  draw(s);
  for (short w = 1; w <= 4; ++w) {
    SCOPED_TRACE(w);
    EXPECT_EQ(modelPixel(5, 5, w), kRed);
  }
  EXPECT_EQ(zeichnung.currentWindow, 1);
  EXPECT_EQ(std::memcmp(&before, &s->edges[2], sizeof before), 0);
  EXPECT_EQ(s->edgeCount, 4u);
}

// A surface of a drawing file whose attribute text names a line hatch shows
// the hatch after the display list is built.
TEST_P(SurfaceScreen, HatchOfADrawingsSurfaceShows) {
  const std::string dir = talvo_test::workDir() + "/hatched";
  std::filesystem::create_directories(dir);
  qm_field::fillTerminated(talvosys.directory[SYSDIR_TMP], dir);
  qm_field::fillTerminated(talvosys.drawingName, "plan");
  talvo_test::FixtureDrawing drawing;
  // The contour's points from start to end, the first repeated to close it.
  std::vector<talvo_test::FixtureVertex> corners(5);
  const float xs[] = {0, 10, 10, 0, 0}, ys[] = {0, 0, 10, 10, 0};
  for (int i = 0; i < 5; ++i) corners[i].x = xs[i], corners[i].y = ys[i];
  talvo_test::FixtureIndexRecord record;
  record.geometryKind = GEOMETRY_SURFACE;
  record.applicationType = APPLICATION_NORMAL_SURFACE;
  drawing.add(talvo_test::surfaceImage(corners), record,
              "nclw=0;hm=1;hom=0;ho=1.25;hd=2.5;ha=0;hg=0;ht=1;hc=1;hw=1;hh=blue;sf=1;sp=;sn=;");
  // The files have to be on disk before they are opened, and the display file is opened before the
  // list is built.
  drawing.write(dir, "plan");
  ASSERT_TRUE(opencadfile(area_, dir.c_str(), "plan"));
  cadfile2z();
  zeichnung.hatchParameters->showLineHatch = 1;
  layersetall(1);
  openscreenfile("plan");
  qmCAD_DisplayDrawing(area_, 1);
  // picsurf still holds the drawing's only surface after the build, with the values of its
  // attribute text, such as 2.5 for the hatch size.
  EXPECT_EQ(picsurf.parameters->Hatch_AutoMode, 1);
  EXPECT_FLOAT_EQ(picsurf.parameters->Hatch_Size, 2.5f);
  // Redrawn at 10 pixels per metre, the square 50 pixels inside the window.
  WindowRecord& w = fenster[1];
  w.scale = 10, w.offsetX = w.left + 50.0f, w.offsetY = w.bottom + 50.0f;
  qmCAD_ShowDisplayList(area_, 0);
  int blue = 0;
  // The column of x = 5 in the model. One-pixel lines at 1.25, 3.75, 6.25 and 8.75 cross it, each
  // adding one blue pixel over the square's height of 100 pixels.
  const int x = static_cast<int>(w.offsetX + 50);
  for (const unsigned long p : region(x, static_cast<int>(w.offsetY), x, static_cast<int>(w.offsetY + 100)))
    blue += p == 0x0000FF ? 1 : 0;
  EXPECT_EQ(blue, 4) << "four hatch lines across the middle";
  closescreenfile();
  closecadfile();
}

INSTANTIATE_TEST_SUITE_P(Paths, SurfaceScreen, ::testing::Values(false, true), talvo_test::pathName);

// Blending, shading modes and selection exist on the OpenGL path only.
class SurfaceScreenGl : public SurfaceScreen {};

TEST_P(SurfaceScreenGl, FillCodeAndSurfaceOpacityBlendOverTheBackground) {
  zeichnung.OPENGL_Surf_Opaque = 0.7f;
  // Red over white leaves green and blue at 255 * (1 - alpha). Code 50 gives 0x80, an alpha of
  // 0.5, and code 100 with the factor 0.7 gives 76.5, or 0x4D. The two are not multiplied: for
  // code 50 that would be 0.35 and 0xA6.
  Surface half(kSquare, "red", 50);
  draw(half);
  EXPECT_TRUE(close(modelPixel(5, 5), 0xFF8080)) << std::hex << modelPixel(5, 5);
  clear();
  Surface full(kSquare, "red", 100);
  draw(full);
  EXPECT_TRUE(close(modelPixel(5, 5), 0xFF4D4D)) << std::hex << modelPixel(5, 5);
}

TEST_P(SurfaceScreenGl, UnshadedModesFillWhiteAndSelectionTakesItsColour) {
  for (const short mode : {0, 1}) {
    SCOPED_TRACE(mode);
    zeichnung.OPENGL_ShadingMode = mode;
    clear();
    Surface s(kSquare, "red");
    qmCAD_DrawSurf(area_, s.get(), kDrawNormal, 1, 1, 0);  // no edges after the fill
    GLfloat colour[4] = {};
    // With no edges drawn after the fill, the current OpenGL colour is still the one the fill set,
    // so it can be checked in mode 0 too, where no pixel is compared.
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[0], 1);
    EXPECT_FLOAT_EQ(colour[1], 1);
    EXPECT_FLOAT_EQ(colour[2], 1);
    if (mode == 1) {
      EXPECT_EQ(modelPixel(5, 5), kWhite);
    }
  }
  for (const std::uint8_t monochrome : {0, 1}) {
    SCOPED_TRACE(monochrome);
    zeichnung.OPENGL_ShadingMode = 1;
    zeichnung.DISPLAY_SURF_GREYSCALED = monochrome;
    clear();
    // The draw takes the selection from the global picindex, not from the surface record, so the
    // flag is set there. The highlight colour must win with the greyscale switch off and on.
    picindex.flags = INDEX_SELECTED;
    Surface s(kSquare, "red");
    draw(s);
    EXPECT_EQ(modelPixel(5, 5), zeichnung.surfaceHighlightPixel & 0xFFFFFF);
  }
}

// An 8 x 8 PNG, red in its left half and blue in its right half.
void writeTwoColourPng(const std::string& path) {
  talvo_test::PngFile image;
  image.width = image.height = 8;
  std::vector<std::uint8_t> row(8 * 3, 0);
  // Three bytes per pixel: x = 3 sets byte 9, its red, and x = 5 sets byte 17, its blue.
  for (int x = 0; x < 8; ++x) row[static_cast<std::size_t>(3 * x + (x < 4 ? 0 : 2))] = 255;
  image.rows.assign(8, row);
  talvo_test::writePng(path, image);
}

TEST_P(SurfaceScreenGl, BitmapTextureFromTheEntrysAttributeText) {
  const std::string library = talvo_test::qmDir("QM_QUM") + "/textur/bitmaps/test";
  std::filesystem::create_directories(library);
  writeTwoColourPng(library + "/halves.png");
  const std::string work = talvo_test::workDir() + "/texture";
  std::filesystem::create_directories(work);
  qm_field::fillTerminated(talvosys.directory[SYSDIR_TMP], work);
  qm_field::fillTerminated(talvosys.drawingName, "plan");
  openscreenfile("plan");
  zeichnung.OPENGL_Bitmaps = 1;
  // The texture frame: origin at the square's corner, axes along its edges.
  const auto show = [&](const std::string& attribute) {
    // Puts the text at the start of the attribute file and points picindex at it, because the draw
    // finds a texture through the entry's offset and length. An assertion that fails here leaves
    // only the lambda, not the test.
    ASSERT_EQ(vdisk_fseek(talvosys.satHandle, 0, 0), 0);
    ASSERT_EQ(vdisk_fwrite(attribute.data(), static_cast<long>(attribute.size()), 1,
                           talvosys.satHandle), 1);
    picindex.attributeOffset = 0;
    picindex.attributeLength = static_cast<std::int16_t>(attribute.size());
    clear();
    Surface s(kSquare, "red");
    qmCAD_DrawSurf(area_, s.get(), kDrawNormal, 1, 1, 0);
  };
  // The last nine numbers are the frame: the origin (0, 0, 0), then (10, 0, 0) and (0, 10, 0)
  // along the edges.
  show("txt=halves,1,1,1,0,0,0,0,0,10,0,0,0,10,0;");
  const unsigned long left = modelPixel(2.5f, 5), right = modelPixel(7.5f, 5);
  // Either order is accepted, so the test shows that both halves reach the screen without fixing
  // which way the picture is turned.
  EXPECT_TRUE((left == 0xFF0000 && right == 0x0000FF) || (left == 0x0000FF && right == 0xFF0000))
      << std::hex << left << " " << right;
  EXPECT_EQ(talvosys.matrixLevel, 0) << "the placement level is given back";
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "edges after the fill are not textured";

  // A texture name that leaves the library: the fill without a texture.
  show("txt=../x,1,1,1,0,0,0,0,0,10,0,0,0,10,0;");
  EXPECT_EQ(modelPixel(2.5f, 5), kWhite);
  EXPECT_EQ(modelPixel(7.5f, 5), kWhite);
  closescreenfile();
}

// false is the OpenGL path; Xlib is left out because these tests check blending, textures and
// OpenGL state.
INSTANTIATE_TEST_SUITE_P(Paths, SurfaceScreenGl, ::testing::Values(false), talvo_test::pathName);

}  // namespace surface_display_test
