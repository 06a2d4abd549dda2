// The scene writer families and the mesh optimiser on real files: renderer
// scenes that povray 3.7 renders, MGF files, VRML 1.0 files that Coin
// reads, names from drawings that never reach the scene text as code, and
// the optimiser's vertices, normals and groups.
#include "png_files.h"
#include "scene_folders.h"
#include "talvo_test.h"
#include "talvo_test_toolkit.h"

#include "render_scene.h"
#include "render_textures.h"
#include "scene_writers.h"

#include "qm_frame.h"
#include "qm_images.h"
#include "qm_parameters.h"
#include "qm_process.h"
#include "qm_system.h"
#include "qm_vdisk.h"

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace scene_writers_test {

namespace fs = std::filesystem;

using talvo_test::linesOf;
using talvo_test::onePixel;

// One triangle in the renderer's order (x, z, y).
using Triangle = std::array<float, 9>;

// What goes through the optimiser in one pass: the triangles of one material. The list may be
// empty.
struct Group {
  std::string material;
  std::vector<Triangle> triangles;
};

// The twelve triangles of the box (x0, y0, z0)-(x1, y1, z1), in the
// renderer's order.
std::vector<Triangle> boxTriangles(float x0, float y0, float z0, float x1, float y1, float z1) {
  // The bits of i choose the corner: bit 0 is x, bit 1 is y, bit 2 is z. For example i = 5 (binary
  // 101) is x1, y0, z1 and is returned as (x1, z1, y0).
  const auto p = [&](int i) {
    return std::array<float, 3>{(i & 1) ? x1 : x0, (i & 4) ? z1 : z0, (i & 2) ? y1 : y0};
  };
  // The corners of each face in ring order: bottom, top, then the sides at y0, y1, x0 and x1. All
  // rings run the same way round, so the right-hand normals point out of the box in the renderer's
  // order. Tests that split the list by position, such as the first six triangles, depend on this
  // order.
  const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                           {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  std::vector<Triangle> out;
  for (const auto& f : faces)
    for (const auto& t : {std::array<int, 3>{f[0], f[1], f[2]}, std::array<int, 3>{f[0], f[2], f[3]}}) {
      Triangle tri;
      for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k) tri[3 * c + k] = p(t[c])[k];
      out.push_back(tri);
    }
  return out;
}

// Drives the writers and the optimiser without a drawing: SetUp fills the shared modell with what
// the scene generation would have stored, write runs one file through head, groups and footer, and
// render passes it to povray. Since modell is shared between tests, its defaults are restored both
// before and after each one.
class SceneFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    shell_ = talvo_test::openColourShell(dpy);
    root_ = talvo_test::workPath("scene");
    tmp_ = root_ + "/tmp";
    qum_ = root_ + "/qum";
    bitmaps_ = qum_ + "/textur/bitmaps/holz";
    fs::create_directories(bitmaps_);
    // The folders must be in place before the texture parameters are read below; the include files
    // named here are those the rendered scenes draw on.
    talvo_test::useSceneFolders(tmp_, qum_, {"talvotxt.inc", "talvo_materialien.inc",
                                             "cameraspline.inc", "lookatspline.inc"});
    std::snprintf(talvosys.drawingName, sizeof talvosys.drawingName, "%s", "haus");
    talvo_test::PngFile checker;
    // Two rows of two pixels as RGB triples: red and blue, then green and white. Two image files
    // are needed because one test uses one as sky and the other as ground.
    checker.width = checker.height = 2;
    checker.rows = {{255, 0, 0, 0, 0, 255}, {0, 255, 0, 255, 255, 255}};
    talvo_test::writePng(bitmaps_ + "/eiche.png", checker);
    talvo_test::writePng(bitmaps_ + "/wood.png", checker);
    _qmCad_GetTextureParameter();
    // The defaults come first, since the extent and camera set below would otherwise be
    // overwritten.
    __qmCad_SetParms2Default();
    // The unit box's extent, as the scene generation stores it.
    modell.centreX = modell.centreY = modell.centreZ = 0.5F;
    modell.sizeX = modell.sizeY = modell.sizeZ = modell.largestExtent = 1;
    // Given in model order (x, y, height); the scene text shows the same point as
    // <-0.500,1.000,-0.500>.
    qmCad_PlaceCameraPosition(-0.5F, -0.5F, 1.0F);
    qmCad_PlaceLookToPosition(0.5F, 0.5F, 0.5F);
  }
  void TearDown() override {
    _qmCad_CloseTextureParameter();
    __qmCad_SetParms2Default();
    // The global is cleared before the shell goes, so that it does not point to a destroyed
    // widget. The shell is still null when SetUp stopped for want of a display.
    qmWidget_TopLevel = nullptr;
    if (shell_ != nullptr) XtDestroyWidget(shell_);
  }

  // Writes a scene file of `mode` with the groups in order, as the scene
  // generation drives the writers; the file's text.
  std::string write(short mode, const std::string& path, const std::vector<Group>& groups,
                    float smoothing = 30) {
    const SceneWriterFamily* family = sceneWriterFamily(mode);
    EXPECT_NE(family, nullptr);
    std::FILE* out = vdisk_fopen(path.c_str(), "w", 4096);
    EXPECT_NE(out, nullptr) << path;
    // The EXPECT checks above do not stop the function, and ASSERT cannot be used in one that
    // returns a value, hence the explicit way out.
    if (family == nullptr || out == nullptr) return "";
    // Group numbers run per file and end up in its names (group0, p0_5), so each file starts from
    // 0.
    sceneGroupNumber = 0;
    // The head also receives the file's folder, because the VRML files get their image textures
    // copied into a folder beside them.
    sceneWriteHead(*family, out, fs::path(path).parent_path().c_str());
    // One initialisation serves all groups of the file; smoothing is the largest fold, in degrees,
    // whose shared corners get a common normal.
    opt_init(128, smoothing);
    for (const Group& g : groups) {
      for (const Triangle& t : g.triangles)
        opt_add_tri2(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], "", g.material.c_str());
      // The order is fixed: opt_write_dkb forms the groups from the triangles added so far, then
      // write_dkb writes them and empties the optimiser. Without the second call the next material
      // would still find these triangles.
      opt_write_dkb();
      write_dkb(out, mode);
    }
    family->footer(out);
    opt_free_memory();
    // Closed before the file is read back, since text still in the buffer would be missing from
    // the result.
    vdisk_fclose(out);
    return talvo_test::readFile(path);
  }

  // Renders the scene at 80 x 60 (with frames first..last when last > 0);
  // the renderer's exit status. Each picture must be an 80 x 60 PNG.
  int render(const std::string& scene, const std::string& picture, int first = 0, int last = 0) {
    std::vector<std::string> arguments = {"+I" + scene, "+O" + picture, "+W80", "+H60", "-D",
                                          "+FN", "-GA", "+L" + qum_ + "/textur/include",
                                          "+L" + bitmaps_, "+L" + tmp_};
    // +KFI and +KFF give the first and last frame. Povray then puts the frame number into the
    // picture's name, so frame.png becomes frame1.png and so on.
    if (last > 0) {
      arguments.push_back("+KFI" + std::to_string(first));
      arguments.push_back("+KFF" + std::to_string(last));
    }
    return qm_RunPovray(arguments, {qum_, tmp_}, tmp_);
  }

  // A PNG starts with an 8-byte signature, then the length and type of its header chunk (4 bytes
  // each), so the width lies at byte 16 and the height at byte 20. A missing or shorter file gives
  // {0, 0} and fails the comparison instead of being read past its end.
  static std::pair<int, int> pngSize(const std::string& path) {
    const std::string bytes = talvo_test::readFile(path);
    if (bytes.size() < 24) return {0, 0};
    const auto be = [&](std::size_t at) {
      // The bytes are big-endian and go through unsigned char, because a plain char above 127 may
      // be negative and would spoil the higher bits.
      return (static_cast<unsigned char>(bytes[at]) << 24) |
             (static_cast<unsigned char>(bytes[at + 1]) << 16) |
             (static_cast<unsigned char>(bytes[at + 2]) << 8) |
             static_cast<unsigned char>(bytes[at + 3]);
    };
    return {be(16), be(20)};
  }

  std::string root_, tmp_, qum_, bitmaps_;
  Widget shell_ = nullptr;
};

// --- Renderer scene ------------------------------------------------------------------

TEST_F(SceneFiles, RendererScenesRenderWithTheirLightsSkyFogAndMaterials) {
  // The colour material finds its pigment by name in the base textures; the image material finds
  // eiche.png by name among the bitmaps.
  _qmCad_AddPigmentToBaseTextures("White_F2", "White");
  sceneAddMaterial("White_F2", MATERIAL_COLOUR);
  sceneAddMaterial("eiche", MATERIAL_IMAGE);
  qmCad_SetRenderAmbient(0.6F);
  qmCad_SetRenderSunLight(1);
  const std::vector<Triangle> box = boxTriangles(0, 0, 0, 1, 1, 1);
  // By the order of boxTriangles the first six triangles are the bottom, the top and the side at
  // y0; the other six are the remaining sides.
  const std::vector<Triangle> lower(box.begin(), box.begin() + 6), upper(box.begin() + 6, box.end());

  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas cannot capture the fixture; the bitmap folder
    // reaches them as an argument.
    void (*setUp)(const std::string& folder);
    std::vector<std::string> lines;  // each must be a line of the scene
  };
  const Case cases[] = {
      {"sunny, with fog, a visible spot lamp and an image material",
       [](const std::string&) {
         // A density of 0.25 and a range of 40 are expected as distance 30, which fits 40 * (1 -
         // 0.25).
         qmCad_SetRenderFog(0.25F, 40, "White");
         // The colour is given in 0 to 255 and written as a fraction: 100 / 255 is 0.39. The
         // target (0.5, 0.5, 0) appears as <0.500,0.000,0.500>.
         qmCad_SetRenderLight("LICHT_FLUR__60W_SPOT", 0, 1, 100, 100, 100, 0.5F, 0.5F, 2, 0.5F,
                              0.5F, 0);
       },
       {"global_settings {ambient_light rgb<0.60, 0.60, 0.60>}",
        "\tlocation <-0.500,1.000,-0.500>", "\tlook_at <0.500,0.500,0.500>",
        "fog {fog_type 1 color White filter 0.05 distance 30.000 turbulence 0.5}",
        "\tcolor rgb<0.39, 0.39, 0.39>", "\tlooks_like{Light002}",
        "\tspotlight point_at <0.500,0.000,0.500>", "background {color White}",
        "#declare LUM_eiche=material{texture{", "\t\tpigment {image_map{png \"eiche.png\"}}"}},
      {"orthographic at night in the rain, with sky and ground",
       [](const std::string& folder) {
         qmCad_SetViewOrtho(1);
         qmCad_SetNight(1);
         qmCad_SetRenderRainyDay(1);
         // The sky is a sphere of radius 100 about the camera, and the ground a disc below the
         // camera at height -0.1, so both expected lines repeat the camera's x and y.
         qmCad_SetRenderBackground(folder.c_str(), "eiche", 100);
         qmCad_SetRenderGround(folder.c_str(), "wood", -0.1F);
       },
       {"camera {", "\torthographic", "area_light <50,0,0>, <0,50,0>, 3, 3",
        "fog {fog_type 2 color White filter 0.05 distance 1000.000}",
        "object {sphere {<-0.500,1.000,-0.500>, 100.000 texture{Sky}} no_shadow hollow}",
        "object {disc {<-0.500, -0.100, -0.500>, <0, 1, 0>, 1000} texture{Ground}}"}},
      {"night without sky", [](const std::string&) { qmCad_SetNight(1); },
       {"background {color Black}"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Kept so that a light added by the case can be dropped afterwards by restoring the count.
    const std::int16_t lights = modell.lightCount;
    c.setUp(bitmaps_);
    const std::string scene = tmp_ + "/s" + std::to_string(++n) + ".lum";
    const std::string text =
        write(SCENE_RENDERER, scene, {{"White_F2", lower}, {"eiche", upper}, {"White_F2", {}}});
    const std::vector<std::string> lines = linesOf(text);
    for (const std::string& line : c.lines)
      EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << text;
    EXPECT_EQ(talvo_test::occurrences(text, "\tsmooth_triangle{"), 12U);
    EXPECT_EQ(talvo_test::occurrences(text, " material{LUM_White_F2}}"), 6U);
    EXPECT_EQ(talvo_test::occurrences(text, " material{LUM_eiche }}"), 6U);
    EXPECT_EQ(sceneWrittenTriangles().size(), 12U) << "kept for the walk-through";
    const std::string picture = tmp_ + "/p" + std::to_string(n) + ".png";
    EXPECT_EQ(render(scene, picture), 0) << text;
    EXPECT_EQ(pngSize(picture), (std::pair<int, int>{80, 60}));
    // The next case starts from the sunny scene.
    modell.lightCount = lights;
    modell.orthographic = modell.night = modell.rainyDay = 0;
    qmCad_SetRenderFog(0, 1000, "White");
    modell.skyName[0] = modell.groundName[0] = '\0';
  }
}

TEST_F(SceneFiles, ATwoPointCameraPathRendersItsFrames) {
  _qmCad_AddPigmentToBaseTextures("White_F2", "White");
  sceneAddMaterial("White_F2", MATERIAL_COLOUR);
  qmCad_SetRenderSunLight(1);
  qmCad_SetCameraLight(1);
  // Path points are already in the renderer's order, unlike the camera set in SetUp: the height
  // 1.5 is the second number.
  modell.path[0] = {{-1, 1.5F, -1}, {0.5F, 0.5F, 0.5F}};
  modell.path[1] = {{2, 1.5F, -1}, {0.5F, 0.5F, 0.5F}};
  modell.pathPointCount = 2;
  const std::string scene = tmp_ + "/path.lum";
  const std::string text = write(SCENE_RENDERER, scene, {{"White_F2", boxTriangles(0, 0, 0, 1, 1, 1)}});
  EXPECT_NE(text.find("\tlocation cam_spline_pos\n\tdirection <0,0,1.2>\n\tlook_at spline_pos\n"),
            std::string::npos);
  // The camera light moves with the path by using the spline's position, so it needs no entry in
  // the list of lights.
  EXPECT_NE(text.find("light_source {cam_spline_pos color Gray90}"), std::string::npos);
  EXPECT_EQ(modell.lightCount, 1) << "no camera light appended with a path";
  // Two path points make one segment, which is described by four control points. The two real
  // points stand in the middle as cam_point1 and cam_point2; the outer ones both repeat the first
  // point.
  EXPECT_EQ(talvo_test::readFile(tmp_ + "/camera_0.spl"),
            "// camera path\n#declare cam_spline_segments = 1;\n"
            "#declare cam_point0 = <-1.000,1.500,-1.000>;\n"
            "#declare cam_point1 = <-1.000,1.500,-1.000>;\n"
            "#declare cam_point2 = <2.000,1.500,-1.000>;\n"
            "#declare cam_point3 = <-1.000,1.500,-1.000>;\n"
            "#include \"" + tmp_ + "/camera_spl_0.inc\"\n");
  EXPECT_EQ(talvo_test::readFile(tmp_ + "/camera_spl_0.inc"), sceneSplineMacro(false));
  EXPECT_EQ(talvo_test::readFile(tmp_ + "/lookat_spl_0.inc"), sceneSplineMacro(true));
  // The shipped macros are the numbered ones under their fixed names.
  const std::string shipped = std::string(TALVO_SOURCE_DIR) + "/share/textur/include/";
  EXPECT_EQ(talvo_test::readFile(shipped + "cameraspline.inc"), sceneSplineMacro(false));
  EXPECT_EQ(talvo_test::readFile(shipped + "lookatspline.inc"), sceneSplineMacro(true));
  EXPECT_EQ(linesOf(sceneSplineMacro(true)).size(), 38U);
  // Both macros are used by the same scene, where declared names are global; a name shared with
  // the camera's macro would be overwritten.
  EXPECT_EQ(sceneSplineMacro(true).find("cam"), std::string::npos);

  EXPECT_EQ(render(scene, tmp_ + "/frame.png", 1, 3), 0) << text;
  for (int frame = 1; frame <= 3; ++frame)
    EXPECT_EQ(pngSize(tmp_ + "/frame" + std::to_string(frame) + ".png"),
              (std::pair<int, int>{80, 60}))
        << frame;

  // Without a path the camera light is one more light of the scene.
  modell.pathPointCount = 0;
  // No groups are needed here, as the head alone adds the light. Writing therefore changes modell:
  // the count is 2 afterwards.
  write(SCENE_RENDERER, tmp_ + "/still.lum", {});
  ASSERT_EQ(modell.lightCount, 2);
  EXPECT_STREQ(modell.lights[2].name, "camera_light");
  EXPECT_EQ(modell.lights[2].kind, 0);
  // The light hangs 0.25 above the camera, which SetUp placed at height 1.
  EXPECT_EQ(modell.lights[2].position.z, 1.25F);
}

// Names from drawings and files reach the scene only as safe identifiers,
// comments and strings: the scene still renders and declares nothing else.
TEST_F(SceneFiles, NamesFromDrawingsInjectNothing) {
  // The names cover closing braces and a quote, a word povray itself reserves, a line break
  // followed by a directive, and a plain name with a hyphen and a space.
  const char* hostile[] = {"Rot }{ \"x", "wood", "a\n#declare Boom = 1;", "Holz-eiche 1"};
  for (const char* name : hostile) {
    _qmCad_AddPigmentToBaseTextures(name, "Red");
    sceneAddMaterial(name, MATERIAL_COLOUR);
  }
  sceneAddMaterial("wood", MATERIAL_IMAGE);  // the image of that name
  // The line break would end a // comment, and what follows it would then be read as a directive.
  qmCad_SetRenderLight("x\n#declare Boom = 2; // }", 1, 1, 255, 255, 255, 0.5F, 3, 0.5F, 0, 0, 0);
  qmCad_SetRenderFog(0.5F, 100, "White} sphere{0,1");
  talvo_test::writePng(bitmaps_ + "/s\"ky.png", onePixel());
  // The result 1 shows that the image was found in spite of the quote in its name, so the name
  // does reach the scene.
  ASSERT_EQ(qmCad_SetRenderBackground(bitmaps_.c_str(), "s\"ky", 100), 1);
  std::snprintf(talvosys.drawingName, sizeof talvosys.drawingName, "%s", "haus\n#declare Boom=3;");
  const std::vector<Triangle> box = boxTriangles(0, 0, 0, 1, 1, 1);
  std::vector<Group> groups;
  // Every name gets two triangles, which are one whole face of the box.
  for (std::size_t i = 0; i < std::size(hostile); ++i)
    groups.push_back({hostile[i], {box[2 * i], box[2 * i + 1]}});
  const std::string scene = tmp_ + "/hostile.lum";
  const std::string text = write(SCENE_RENDERER, scene, groups);
  // Indentation is skipped before the check, and a blank line is compared as it is; rfind with
  // position 0 tests only the line's beginning.
  for (const std::string& line : linesOf(text))
    EXPECT_NE(line.substr(line.find_first_not_of(" \t") == std::string::npos
                              ? 0
                              : line.find_first_not_of(" \t"))
                  .rfind("#declare Boom", 0),
              0U)
        << line;
  EXPECT_EQ(talvo_test::occurrences(text, "#declare Boom"), 2U) << "inside the two comments";
  EXPECT_NE(text.find("fog {fog_type 1 color White filter"), std::string::npos);
  EXPECT_NE(text.find("#declare LUM_wood=material{"), std::string::npos);
  // An unprefixed wood would clash with povray's own keyword; the LUM_ prefix keeps the names of
  // materials apart from the language's words.
  EXPECT_EQ(text.find("#declare wood"), std::string::npos);
  EXPECT_NE(text.find("LUM_Holz_eiche_1_"), std::string::npos);
  EXPECT_NE(text.find("png \"s\\\"ky.png\""), std::string::npos);
  EXPECT_EQ(render(scene, tmp_ + "/hostile.png"), 0) << text;
  EXPECT_EQ(pngSize(tmp_ + "/hostile.png"), (std::pair<int, int>{80, 60}));

  struct Case {
    const char* name;
    const char* identifier;
  };
  const Case cases[] = {{"White_F2", "LUM_White_F2"},
                        {"wood", "LUM_wood"},
                        {"a b", "LUM_a_b_"},
                        {"a_b", "LUM_a_b"}};
  // Only the beginning is compared, because a name that had to be altered carries a suffix after
  // it.
  for (const Case& c : cases)
    EXPECT_EQ(sceneMaterialIdentifier(c.name).rfind(c.identifier, 0), 0U) << c.name;
  // Both names become a_b once the forbidden character is replaced; the suffix of eight characters
  // tells them apart.
  EXPECT_NE(sceneMaterialIdentifier("a b"), sceneMaterialIdentifier("a-b"))
      << "names made alike keep apart";
  EXPECT_EQ(sceneMaterialIdentifier("a b").size(), std::string("LUM_a_b_12345678").size());
}

// --- MGF -----------------------------------------------------------------------------

TEST_F(SceneFiles, MgfLightsMaterialsAndVertexNames) {
  _qmCad_AddPigmentToBaseTextures("Schwarz", "Black");
  sceneAddMaterial("Schwarz", MATERIAL_COLOUR);
  sceneAddMaterial("ohne Eintrag", MATERIAL_COLOUR);
  const std::vector<Triangle> box = boxTriangles(0, 0, 0, 1, 1, 1);
  const std::vector<Triangle> lower(box.begin(), box.begin() + 6), upper(box.begin() + 6, box.end());
  const std::string path = tmp_ + "/solid2renderpark.mgf";
  const std::string text = write(SCENE_MGF, path, {{"Schwarz", lower}, {"ohne Eintrag", upper}});
  const std::vector<std::string> lines = linesOf(text);
  // Gives the index of the first line equal to the text, or the number of lines when there is
  // none; so a result is compared with lines.size() before it is used as an index.
  const auto at = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) - lines.begin();
  };
  // Without a light of its own the scene gets four standard ones. The line break in the pattern
  // keeps light1 from matching a longer number.
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(talvo_test::occurrences(text, "o light" + std::to_string(i) + "\n"), 1U);
  EXPECT_EQ(talvo_test::occurrences(text, "o light5"), 0U);
  // Each light is a small patch reaching 0.1 to either side of its centre, at the height of the
  // box's top: around the corner (0, 0) it starts at -0.1, around (1, 1) at 0.9.
  EXPECT_EQ(lines[at("o light1") + 6], "\t\tp -0.1 -0.1 1");
  EXPECT_EQ(lines[at("o light3") + 6], "\t\tp 0.9 0.9 1");
  const auto black = at("m Schwarz = ");
  ASSERT_LT(black, static_cast<long>(lines.size()));
  // Black has no chromaticity of its own, so the neutral point 1/3, 1/3 is written and the
  // reflectance of 0 makes it black.
  EXPECT_EQ(lines[black + 4], "\tcxy 0.333333 0.333333");
  EXPECT_EQ(lines[black + 6], "\trd 0");
  EXPECT_EQ(lines[black + 14], "\tts 0 1") << "opaque colour";
  // The replaced name with its underscore, ohne_Eintrag_, is 13 characters long; what follows is
  // the suffix, taken from the function itself.
  const auto none = at("m ohne_Eintrag_" + sceneSafeName("ohne Eintrag").substr(13) + " = ");
  ASSERT_LT(none, static_cast<long>(lines.size())) << text;
  EXPECT_EQ(lines[none + 10], "\t# ed 0");
  EXPECT_EQ(lines[none + 12], "\t# rs 0 1");
  EXPECT_EQ(lines[none + 14], "\tts 0 1");
  EXPECT_EQ(lines[none + 16], "\tir 1 0");
  EXPECT_NE(at("\tv p0_5 = "), static_cast<long>(lines.size()));
  EXPECT_NE(at("\tv p1_5 = "), static_cast<long>(lines.size()));
  EXPECT_NE(text.find("o group1\n\tm " + sceneSafeName("ohne Eintrag") + "\n"), std::string::npos);
  // Vertices in model order: the box's top corner (1, 1, 1).
  EXPECT_NE(text.find("\t\tp 1 1 1\n"), std::string::npos);

  // A second file starts its lights again at light1, none twice.
  const std::string again = write(SCENE_MGF, tmp_ + "/again.mgf", {{"Schwarz", lower}});
  EXPECT_EQ(talvo_test::occurrences(again, "o light1\n"), 1U);
  EXPECT_EQ(talvo_test::occurrences(again, "o light5"), 0U);

  // A light of the scene's own takes the place of the four standard ones. Its patch is centred on
  // (2, 3, 4), so one corner lies at 2.1, 3.1, 4.
  qmCad_SetRenderLight("lamp", 0, 0, 1, 1, 1, 2, 3, 4, 0, 0, 0);
  const std::string lit = write(SCENE_MGF, tmp_ + "/lit.mgf", {{"Schwarz", lower}});
  EXPECT_EQ(talvo_test::occurrences(lit, "o light"), 1U);
  EXPECT_NE(lit.find("# lamp\n# -------------------------------------\no light1\n"),
            std::string::npos);
  EXPECT_NE(lit.find("\tv l3 = \n\t\tp 2.1 3.1 4\n"), std::string::npos);
}

TEST(MgfColours, ConversionsBetweenRgbAndCie) {
  float rgb[3];
  // Equal shares x = y = 1/3 stand for white, so all three channels come out as 1.
  CIExyToColor(1.0F / 3, 1.0F / 3, rgb);
  for (const float c : rgb) EXPECT_NEAR(c, 1.0F, 1e-5);
  // Values below zero are cut to 0 instead of being carried into the colour.
  const float negative[3] = {-1, -1, -1};
  cie2rgb(negative, rgb);
  EXPECT_EQ((std::vector<float>{rgb[0], rgb[1], rgb[2]}), (std::vector<float>{0, 0, 0}));
  const float white[3] = {1, 1, 1};
  float xyz[3], back[3];
  rgb_cie(white, xyz);
  cie_rgb(xyz, back);
  for (const float c : back) EXPECT_NEAR(c, 1.0F, 1e-4);
  float x = 0, y = 0, luminance = 0;
  RGBtoMGF(white, &x, &y, &luminance);
  EXPECT_NEAR(x, 1.0 / 3, 1e-4);
  EXPECT_NEAR(y, 1.0 / 3, 1e-4);
  EXPECT_NEAR(luminance, 1.0, 1e-4);
  // For black the sum X + Y + Z is 0 and cannot be divided by; the neutral point is expected in
  // its place, with luminance 0.
  const float black[3] = {0, 0, 0};
  RGBtoMGF(black, &x, &y, &luminance);
  EXPECT_FLOAT_EQ(x, 1.0F / 3);
  EXPECT_EQ(luminance, 0);
}

// --- VRML 1.0 ----------------------------------------------------------------------------

TEST_F(SceneFiles, VrmlFilesThatCoinReads) {
  struct Reading {
    int status;
    std::vector<std::string> lines;
  };
  const auto read = [](const std::string& path) {
    const QmProcessResult r = qm_LaunchProgram({TALVO_VRML_READER, path});
    return Reading{r.status, r.lines};
  };
  _qmCad_AddPigmentToBaseTextures("White_F2", "White");
  sceneAddMaterial("White_F2", MATERIAL_COLOUR);
  const std::string folder = tmp_ + "/plain";
  // A folder of its own, so that the check for a textures folder sees nothing left by another
  // file.
  fs::create_directories(folder);
  const std::string plain = write(SCENE_VRML, folder + "/haus.wrl",
                                  {{"White_F2", boxTriangles(0, 0, 0, 1, 1, 1)}});
  EXPECT_EQ(plain.rfind("#VRML V1.0 ascii\n\n# ", 0), 0U);
  EXPECT_EQ(plain.substr(plain.size() - 2), "}\n");
  EXPECT_EQ(talvo_test::occurrences(plain, "Coordinate3 {"), 1U);
  EXPECT_EQ(talvo_test::occurrences(plain, "IndexedFaceSet{"), 1U);
  EXPECT_NE(plain.find("\t\t\t\t0, "), std::string::npos) << "indices from 0";
  // The corner at the origin belongs to three faces but may be listed only once.
  EXPECT_EQ(talvo_test::occurrences(plain, "\t\t\t0 0 0,\n"), 1U) << "a vertex once";
  EXPECT_FALSE(fs::exists(folder + "/textures"));
  const Reading box = read(folder + "/haus.wrl");
  ASSERT_EQ(box.status, 0) << plain;
  EXPECT_EQ(box.lines, (std::vector<std::string>{"vrml1 1", "coordinates 1", "facesets 1",
                                                 "box 0 0 0 1 1 1"}));

  // Lights, an image texture and a box (2, 2, 0)-(4, 6, 3).
  sceneAddMaterial("eiche", MATERIAL_IMAGE);
  // A line break and braces in the name would end the comment and the node if written as they are;
  // the reader's status below shows that the file stays well formed.
  qmCad_SetRenderLight("spot\n}Separator{", 0, 0, 1, 1, 1, 1, 2, 3, 1, 2, 0);
  // Position and target are the same, so the direction has no length and stays 0 0 0. The light
  // before it points from height 3 down to 0, which is scaled to 0 0 -1.
  qmCad_SetRenderLight("still", 0, 0, 1, 1, 1, 1, 2, 3, 1, 2, 3);
  const std::string lit = tmp_ + "/lit";
  fs::create_directories(lit);
  const std::string text = write(SCENE_VRML, lit + "/haus.wrl",
                                 {{"White_F2", boxTriangles(0, 0, 0, 1, 1, 1)},
                                  {"eiche", boxTriangles(2, 2, 0, 4, 6, 3)}});
  EXPECT_EQ(talvo_test::occurrences(text, "DEF LIGHT PointLight {"), 2U);
  EXPECT_NE(text.find("\tlocation 1 2 3\n"), std::string::npos);
  EXPECT_NE(text.find("\t# direction 0 0 -1\n"), std::string::npos);
  EXPECT_NE(text.find("\t# direction 0 0 0\n"), std::string::npos);
  EXPECT_NE(text.find("filename \"textures/eiche.png\""), std::string::npos);
  EXPECT_EQ(talvo_test::readFile(lit + "/textures/eiche.png"),
            talvo_test::readFile(bitmaps_ + "/eiche.png"));
  const Reading both = read(lit + "/haus.wrl");
  ASSERT_EQ(both.status, 0) << text;
  ASSERT_EQ(both.lines.size(), 4U);
  EXPECT_EQ(both.lines[1], "coordinates 2");
  EXPECT_EQ(both.lines[2], "facesets 2");
  // The extent of both boxes together: the lower corner comes from the unit box, the upper one
  // from the second.
  EXPECT_EQ(both.lines[3], "box 0 0 0 4 6 3");
}

// A link planted at a texture's name in the chosen folder is replaced by
// the copy; the file it points to stays as it was.
TEST_F(SceneFiles, VrmlTextureCopyReplacesAPlantedLink) {
  sceneAddMaterial("eiche", MATERIAL_IMAGE);
  const std::string folder = tmp_ + "/geteilt";
  fs::create_directories(folder + "/textures");
  const std::string victim = tmp_ + "/opfer.png";
  // A known content, so that any writing through the link would show in this file.
  talvo_test::writeFile(victim, "fremde Datei");
  fs::create_symlink(victim, folder + "/textures/eiche.png");
  write(SCENE_VRML, folder + "/haus.wrl", {{"eiche", boxTriangles(0, 0, 0, 1, 1, 1)}});
  EXPECT_EQ(talvo_test::readFile(victim), "fremde Datei");
  EXPECT_FALSE(fs::is_symlink(folder + "/textures/eiche.png"));
  EXPECT_EQ(talvo_test::readFile(folder + "/textures/eiche.png"),
            talvo_test::readFile(bitmaps_ + "/eiche.png"));
  // The copy is the folder's one entry: no temporary file may stay beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder + "/textures"), fs::directory_iterator{}),
            1);
}

// --- Mesh optimiser --------------------------------------------------------------------

TEST_F(SceneFiles, TheOptimiserMergesVerticesSmoothsAndSplits) {
  opt_init(128, 30);
  // The second and third corners are the same point. Such a triangle is refused with -1, while one
  // taken gives 0.
  EXPECT_EQ(opt_add_tri2(0, 0, 0, 1, 0, 0, 1, 0, 0, "", "m"), -1) << "no area";
  EXPECT_EQ(opt_add_tri2(0, 0, 0, 1, 0, 0, 0, 0, 1, "", "m"), 0);
  EXPECT_EQ(opt_add_tri2(1, 0, 0, 1, 0, 1, 0, 0, 1, "", "m"), 0);
  // Two triangles have six corners, of which two pairs coincide along the common edge: 6 - 2 = 4.
  EXPECT_EQ(opt_vertex_count(), 4) << "shared corners once";
  opt_write_dkb();
  EXPECT_EQ(opt_group_count(), 1);
  opt_free_memory();

  // A fold of 20 degrees is smoothed, one of 40 is not.
  struct Case {
    float degrees;
    bool smoothed;
  };
  for (const Case c : {Case{20, true}, Case{40, false}}) {
    SCOPED_TRACE(c.degrees);
    // With the limit of 30 degrees used by write, the two cases lie on either side of it.
    const float rad = c.degrees * 3.14159265F / 180;
    _qmCad_AddPigmentToBaseTextures("m", "White");
    const std::string path = tmp_ + "/fold.lum";
    // Two triangles on the shared edge x = 0 (z from 0 to 1), the second
    // turned up about it.
    write(SCENE_RENDERER, path,
          {{"m", {{0, 0, 0, 0, 0, 1, -1, 0, 0}, {0, 0, 0, std::cos(rad), std::sin(rad), 0, 0, 0, 1}}}});
    const auto& written = sceneWrittenTriangles();
    ASSERT_EQ(written.size(), 2U);
    // The normal at the shared corner (0, 0, 0) of the first triangle.
    const float* n = written[0].normal[0];
    // The first triangle lies flat, so its own normal is (0, -1, 0) by its winding; the sign is
    // ignored. At 20 degrees the second face's normal is about (0.34, -0.94, 0), and smoothing
    // tilts the shared one towards it, so x is no longer 0.
    const bool flat = std::fabs(n[0]) < 1e-6 && std::fabs(std::fabs(n[1]) - 1) < 1e-6;
    EXPECT_EQ(!flat, c.smoothed);
    EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1, 1e-5);
    // The far corner keeps its face's normal.
    const float* far = written[0].normal[2];
    EXPECT_NEAR(std::fabs(far[1]), 1, 1e-6);
  }

  // Two clusters far apart: split into groups, the cost falls, every
  // triangle is written once.
  opt_init(128, 30);
  // Counts the triangles that were accepted; the expected cost is built from it.
  int taken = 0;
  for (const auto& cluster : {boxTriangles(0, 0, 0, 1, 1, 1), boxTriangles(50, 0, 0, 51, 1, 1)})
    for (const Triangle& t : cluster)
      taken += opt_add_tri2(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], "", "m") == 0;
  opt_write_dkb();
  EXPECT_GE(opt_group_count(), 2);
  EXPECT_LT(opt_final_cost(), opt_original_cost());
  // Before splitting, the cost is one for the single group plus one per triangle: 24 + 1 = 25.
  EXPECT_EQ(opt_original_cost(), taken + 1.0F);
  std::FILE* out = vdisk_fopen((tmp_ + "/split.lum").c_str(), "w", 4096);
  ASSERT_NE(out, nullptr);
  // Written without head or footer: the file is no complete scene, but enough to count its
  // triangles.
  write_dkb(out, SCENE_RENDERER);
  vdisk_fclose(out);
  EXPECT_EQ(talvo_test::occurrences(talvo_test::readFile(tmp_ + "/split.lum"), "smooth_triangle"),
            24U);
  EXPECT_EQ(opt_triangle_count(), 0) << "emptied after writing";
  opt_free_memory();

  // One triangle stays one group.
  opt_init(128, 30);
  opt_add_tri2(0, 0, 0, 1, 0, 0, 0, 0, 1, "", "m");
  opt_write_dkb();
  EXPECT_EQ(opt_group_count(), 1);
  // A single triangle offers nothing to split, so the cost must stay as it was.
  EXPECT_EQ(opt_final_cost(), opt_original_cost());
  opt_free_memory();
}

}  // namespace scene_writers_test
