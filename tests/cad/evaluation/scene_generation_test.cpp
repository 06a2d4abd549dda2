// The scene generation on drawings written by the entity writers: a unit
// box that povray renders from the default camera, lamps, camera and focal
// point taken from textured faces, the camera path of the support lines,
// MGF and VRML files of the same drawing, and the drawings and folders
// that give no scene.
#include "scene_drawing.h"
#include "talvo_test.h"
#include "talvo_test_toolkit.h"
#include "work_shapes.h"

#include "derived_views.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_writers.h"
#include "render_scene.h"
#include "render_textures.h"
#include "scene_writers.h"
#include "solid_writers.h"

#include "qm_frame.h"
#include "qm_images.h"
#include "qm_parameters.h"
#include "qm_process.h"
#include "qm_system.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace scene_generation_test {

namespace fs = std::filesystem;

// A texture definition of 15 fields around a name.
std::string texture(const std::string& name) { return name + ",0,1,1,0,0,0,0,0,0,0,0,0,0,0"; }

// The tests build a drawing with box, face and supportLine, turn it into <out_>/szene<extension>
// with generate and read that file back with scene. Settings and results live in the shared
// modell, so a value set before generate also holds for later runs in the same test.
class SceneGeneration : public talvo_test::SceneDrawingTest {
 protected:
  // A triangular face at (x, y, z), its first edge along x.
  void face(float x, float y, float z, const std::string& attribute) {
    // The order of the corners matters: a lamp or camera face gives its position by its first
    // corner and its target by the second, so a lamp face at (10, 0, 5) shines towards (11, 0, 5).
    long n = talvo_test::writeOutline({{x, y, z}, {x + 1, y, z}, {x, y + 1, z}},
                                      APPLICATION_NORMAL_SURFACE);
    ASSERT_NE(addnewattribut(nullptr, &n, attribute.c_str()), 0);
  }
  void supportLine(const std::array<float, 3>& a, const std::array<float, 3>& b,
                   const std::string& attribute) {
    // The call below has no argument for the application type; it travels in the shared cadindex,
    // which must therefore be set first.
    cadindex.applicationType = APPLICATION_CAMERA_POINT;
    ASSERT_NE(functionaddnewline_lng(a[0], a[1], a[2], b[0], b[1], b[2], kLayer, "black", "", 1,
                                     1, 1, attribute.c_str()),
              0);
    // Back to the ordinary type, so that entities written later do not count as camera points.
    cadindex.applicationType = APPLICATION_NORMAL;
  }
  // The result is 1 when a scene was written and 0 when there is none; the extension is passed
  // with its dot.
  int generate(short mode, const std::string& folder, const char* extension) {
    return _qmCad_GenerateRenderFile(nullptr, folder.c_str(), "szene", extension, mode);
  }
  std::string scene(const char* extension) const {
    return talvo_test::readFile(out_ + "/szene" + extension);
  }
  // Compares whole lines, leading tabs included, so a longer line that merely contains the text
  // does not pass.
  static bool hasLine(const std::string& text, const std::string& line) {
    const auto lines = talvo_test::linesOf(text);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

TEST_F(SceneGeneration, AUnitBoxRendersFromTheDefaultCamera) {
  box(0, 0, 0, 1, 1, 1);
  qmCad_SetRenderAmbient(0.6F);
  qmCad_SetRenderSunLight(1);
  ASSERT_EQ(generate(SCENE_RENDERER, out_, ".lum"), 1) << traced();
  // Positions are expected in the renderer's order (x, z, y): the camera stands at (-0.5, -0.5, 1)
  // of the model and looks at the centre of the box.
  const std::string text = scene(".lum");
  // A box without a fill colour takes the plain material, white.
  for (const char* line : {"global_settings {ambient_light rgb<0.60, 0.60, 0.60>}",
                           "\tlocation <-0.500,1.000,-0.500>", "\tlook_at <0.500,0.500,0.500>",
                           "#declare LUM_White_F2=material{texture{",
                           "\t\tpigment {color rgb<1 1 1> filter 0}"})
    EXPECT_TRUE(hasLine(text, line)) << line << "\n" << text;
  // Six faces of two triangles make 12, and every one of them must name its material.
  EXPECT_EQ(talvo_test::occurrences(text, "\tsmooth_triangle{"), 12U) << text;
  EXPECT_EQ(talvo_test::occurrences(text, " material{LUM_White_F2}}"), 12U) << text;
  // Materials are numbered from 1, so the single one is entry 1.
  EXPECT_EQ(modell.materialCount, 1);
  EXPECT_STREQ(modell.materials[1].name, "White_F2");
  EXPECT_EQ(sceneGroupNumber, 1);
  EXPECT_EQ(modell.largestExtent, 1);

  // A small PNG (+FN) without preview window (-D) or console text (-GA); +L names a folder in
  // which the scene's include files are looked up.
  const int status = qm_RunPovray({"+I" + out_ + "/szene.lum", "+O" + out_ + "/szene.png", "+W80",
                                   "+H60", "-D", "+FN", "-GA", "+L" + qum_ + "/textur/include"},
                                  {qum_, out_}, out_);
  EXPECT_EQ(status, 0) << text;
  EXPECT_GT(talvo_test::readFile(out_ + "/szene.png").size(), 0U);
}

TEST_F(SceneGeneration, TexturedFacesGiveLampsCameraAndFocusOncePerGeneration) {
  box(2, 2, 0, 4, 6, 3);
  face(10, 0, 5, "txt=" + texture("Licht_Flur__60W_SPOT") + ";");
  face(20, 0, 6, "txt=" + texture("KAMERA_1") + ";");
  face(30, 0, 7, "txt=" + texture("Kamera_2") + ";");
  face(40, 0, 8, "txt=" + texture("FOKUS_1") + ";");
  supportLine({0, 0, 1}, {1, 1, 1}, "cam=0;");
  supportLine({5, 0, 1}, {1, 1, 1}, "cam=7;");
  supportLine({9, 0, 1}, {1, 1, 1}, "cam=1024;");
  // The support lines become a camera path only while film is set; the end of the test clears it
  // and expects no path points.
  modell.film = 1;
  qmCad_SetRenderSunLight(0);
  qmCad_SetRenderLight("eigene", 1, 0, 255, 255, 255, 1, 1, 9, 0, 0, 0);

  // The shared modell outlives a run. The second run shows that the lamp taken from the drawing is
  // not added again: two lights, not three, with the own light kept.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    ASSERT_EQ(generate(SCENE_RENDERER, out_, ".lum"), 1) << traced();
    ASSERT_EQ(modell.lightCount, 2) << "the own light and the lamp, the lamp once";
    // Lights count from 1 as well: the own light is entry 1, the lamp from the drawing entry 2.
    const RenderLight& lamp = modell.lights[2];
    EXPECT_STREQ(lamp.name, "LICHT_FLUR__60W_SPOT,0,1,1,0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(lamp.kind, 0);
    EXPECT_STREQ(lamp.colour, "rgb<0.39, 0.39, 0.39>");
    EXPECT_EQ((std::vector<float>{lamp.position.x, lamp.position.y, lamp.position.z}),
              (std::vector<float>{10, 0, 5}));
    EXPECT_EQ((std::vector<float>{lamp.target.x, lamp.target.y, lamp.target.z}),
              (std::vector<float>{11, 0, 5}));
    EXPECT_EQ((std::vector<float>{modell.camera.x, modell.camera.y, modell.camera.z}),
              (std::vector<float>{30, 0, 7}))
        << "the second camera face replaces the first";
    EXPECT_EQ(modell.lookAt.x, 31);
    EXPECT_EQ(modell.focalBlur, 1);
    EXPECT_EQ(modell.focalPoint.x, 40);
    EXPECT_EQ(modell.pathPointCount, 2) << "slots 0 and 7, packed; 1024 left out";
    // Path points are stored in the renderer's order, while modell.camera above keeps the model's:
    // the line's start (5, 0, 1) becomes (5, 1, 0).
    EXPECT_EQ((std::vector<float>{modell.path[1].camera.x, modell.path[1].camera.y,
                                  modell.path[1].camera.z}),
              (std::vector<float>{5, 1, 0}))
        << "renderer order";
    const std::string text = scene(".lum");
    // Only the box's triangles remain; the four marked faces would bring the count to 16.
    EXPECT_EQ(talvo_test::occurrences(text, "\tsmooth_triangle{"), 12U)
        << "lamp, camera and focus faces are not drawn";
    EXPECT_EQ(talvo_test::occurrences(text, "light_source {"), 2U);
    EXPECT_TRUE(hasLine(text, "\tfocal_point <40.000,8.000,0.000>"));
    EXPECT_TRUE(hasLine(text, "\tlocation cam_spline_pos"));
  }
  modell.film = 0;
  ASSERT_EQ(generate(SCENE_RENDERER, out_, ".lum"), 1);
  EXPECT_EQ(modell.pathPointCount, 0) << "no film, no path";
}

TEST_F(SceneGeneration, MgfAndVrmlOfTheSameDrawing) {
  box(0, 0, 0, 1, 1, 1, "txt=" + texture("Holz-eiche 1") + ";");
  // Written twice because light numbers must start again for each file: the second must also have
  // four lights beginning with light1.
  for (int run = 1; run <= 2; ++run) {
    ASSERT_EQ(generate(SCENE_MGF, out_, ".mgf"), 1) << traced();
    const std::string mgf = scene(".mgf");
    EXPECT_EQ(talvo_test::occurrences(mgf, "\no light"), 4U) << mgf;
    EXPECT_TRUE(hasLine(mgf, "o light1"));
    EXPECT_TRUE(hasLine(mgf, "o group0"));
    EXPECT_TRUE(hasLine(mgf, "\tm White_F2")) << "MGF takes the fill colour";
    EXPECT_EQ(talvo_test::occurrences(mgf, "\tf p0_"), 12U);
  }
  ASSERT_EQ(generate(SCENE_VRML, out_, ".wrl"), 1);
  // The reader is a program of its own that prints what it found, the last line being the extent
  // of the geometry in model order.
  const QmProcessResult read = qm_LaunchProgram({TALVO_VRML_READER, out_ + "/szene.wrl"});
  EXPECT_EQ(read.status, 0) << scene(".wrl");
  EXPECT_EQ(read.lines, (std::vector<std::string>{"vrml1 1", "coordinates 1", "facesets 1",
                                                  "box 0 0 0 1 1 1"}));
  // The comment carries the texture's name unchanged, with its hyphen and space.
  EXPECT_NE(scene(".wrl").find("\t\t\t# Textur: Holz-eiche 1\n"), std::string::npos);
}

TEST_F(SceneGeneration, NoSceneFromAnEmptyDrawingOrIntoAMissingFolder) {
  EXPECT_EQ(generate(SCENE_RENDERER, out_, ".lum"), 0);
  EXPECT_FALSE(fs::exists(out_ + "/szene.lum"));
  // With a box in the drawing, the 0 expected below can come only from the folder, not from an
  // empty drawing.
  box(0, 0, 0, 1, 1, 1);
  modul_init_mode = 3;  // the refused folder is reported to the trace
  // Without the write bit no file can be made in the folder, though it can still be listed and
  // entered.
  fs::permissions(out_, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(generate(SCENE_MGF, out_, ".mgf"), 0);
  // Restored before the checks, so that the folder can be searched and cleared again whatever they
  // find.
  fs::permissions(out_, fs::perms::owner_all);
  EXPECT_FALSE(fs::exists(out_ + "/szene.mgf"));
  EXPECT_NE(traced().find("Verzeichnis:" + out_), std::string::npos) << traced();
}

}  // namespace scene_generation_test
