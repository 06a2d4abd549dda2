// The walk-through window of command 112: the triangles of the last
// rendering as display list 1 in a freeglut window of its own, the ground,
// sky box, tree ring and particle fountain around them, and the keys, mouse
// and menu that steer the walk. The callbacks change `walk`; the display
// callback applies it each frame. freeglut returns from its main loop when
// the window is left, so the drawing work goes on afterwards.
#include "walkthrough.h"

#include "derived_views.h"
#include "render_frame.h"

#include "qm_drawing_area.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_graphics_records.h"
#include "qm_identity.h"
#include "qm_messages.h"
#include "qm_system.h"
#include "qm_textures.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_window_layout.h"

#include <GL/freeglut.h>
#include <GL/glu.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

// Shared state of the walk. The callbacks only change fields here, and start_animation resets the
// whole struct to its defaults on each start, so nothing carries over from an earlier window.
WalkState walk;

namespace {
namespace walkthrough {

// The one display list name. makeModell compiles into it again after a change of the limit, which
// replaces the old contents, and display calls it each frame.
constexpr int kModelList = 1;
constexpr int kImageMaps = 1024;
constexpr int kParticles = 800;
constexpr int kTrees = 50;
constexpr float kPi = 3.14159265358979F;
constexpr const char* kTitle = "talvo animation V.1.22";

// One loose triangle of the fountain. The three corners share one velocity, so it moves without
// turning, while each corner has its own colour. The age counts steps, not seconds.
struct Particle {
  int age = 0;
  float corner[3][3] = {};
  float velocity[3] = {};
  float colour[3][4] = {};
};

struct Colour {
  float r, g, b;
};
// Indexed by walk.hintergrund, 0 to 4, in the order of the "Himmel" menu. kFogColours uses the
// same index, so both tables must keep the same order for distant objects to fade into a matching
// background.
constexpr Colour kClearColours[] = {
    {0, 0, 0}, {0.01F, 0.05F, 0.2F}, {0.75F, 0.85F, 0.9F}, {0.5F, 0.5F, 0.55F}, {0.9F, 0.9F, 0.9F}};
constexpr Colour kFogColours[] = {
    {0, 0, 0}, {0.01F, 0.02F, 0.2F}, {0.75F, 0.85F, 0.9F}, {0.5F, 0.5F, 0.55F}, {0.9F, 0.9F, 0.9F}};
// The fourth component 1 makes these lights positional, one near each corner of the scene, so the
// attenuation set in setUpContext takes effect.
constexpr float kLightPositions[4][4] = {
    {-10, 9, -10, 1}, {10, 9, -10, 1}, {10, 9, 10, 1}, {-10, 9, 10, 1}};
constexpr float kLightColour[4] = {0.9F, 0.9F, 0.9F, 0};

// The position in this list is the value of walk.groundcounter, and so the order in which
// stepLayer walks through the grounds.
constexpr const char* kGroundFiles[kGroundTextures] = {
    "flora/flora_blumenwiese.png", "stein/stein_asphalt.png",    "wasser/wasser_wasser.png",
    "metall/metall_gold.png",      "bumps/bumps_corrugat.png",   "bumps/bumps_collages.png",
    "boden/boden_bodenkachel2.png"};
constexpr const char* kSkyFiles[kSkyTextures] = {
    "szene/szene_abend.png", "szene/szene_gebirge.png", "szene/szene_gebirge2.png",
    "szene/szene_meer.png", "szene/szene_hi_wolken.png"};

std::vector<Particle> particles;
std::vector<std::array<float, 2>> trees;
GLuint treeid = 0;
GLuint groundid[kGroundTextures] = {};
GLuint skyid[kSkyTextures] = {};
// Image maps of the model: file to texture name, at most kImageMaps.
std::map<std::string, GLuint> imageMaps;
GLUtesselator* tessellator = nullptr;
int frames = 0;
std::clock_t lastRateClock = 0;
std::string rateText;

// Halving alone would never reach a standstill, so a small rest is cut to 0 in either direction.
// From 0.05 one call gives 0.025, and the next gives 0.0125, which is below 0.02 and becomes 0.
void halveSpeed() {
  walk.speed *= 0.5F;
  if (std::fabs(walk.speed) < 0.02F) walk.speed = 0;
}

// Gives a particle a new start near the centre, also when it is reused. The x and z offsets take
// separate random radii along one random angle, each at most walk.spread in size.
void startParticle(Particle& p) {
  p.age = 0;
  const float a = 2 * kPi * vrnd();
  const float ox = vrnd() * std::sin(a) * walk.spread;
  const float oz = vrnd() * std::cos(a) * walk.spread;
  for (auto& corner : p.corner) {
    corner[0] = ox + walk.jitter * vrnd();
    // The start height of 0.15 lies above the 0.1 at which stepParticle restarts a particle. With
    // a jitter of 0 or more, a new particle is therefore not restarted at once.
    corner[1] = 0.15F + walk.jitter * vrnd();
    corner[2] = oz + walk.jitter * vrnd();
  }
  // Outward speed grows with the distance from the centre: an offset of half the spread gives
  // exactly outwardFactor, the full spread twice that. The rise is drawn between 0.5 and 1.5 times
  // riseSpeed.
  p.velocity[0] = ox * walk.outwardFactor / (walk.spread / 2);
  p.velocity[1] = walk.riseSpeed * vrnd() + walk.riseSpeed / 2;
  p.velocity[2] = oz * walk.outwardFactor / (walk.spread / 2);
  // No red, a little green and full blue, each scaled by its own random factor from 0.6 to 1. Blue
  // thus starts between 0.6 and 1, green between 0.12 and 0.2.
  constexpr float kBase[3] = {0, 0.2F, 1};
  for (auto& colour : p.colour) {
    for (int k = 0; k < 3; ++k) colour[k] = (0.6F + 0.4F * vrnd()) * kBase[k];
    colour[3] = 1;
  }
}

void stepParticle(Particle& p) {
  // Only the first corner decides about the restart. The three corners move in step, so the others
  // are never further away than the jitter they started with.
  if (p.corner[0][1] < 0.1F) {
    startParticle(p);
    return;
  }
  ++p.age;
  // Gravity changes the velocity before the corners move, so each step already uses the new
  // velocity.
  p.velocity[1] -= 9.8F * walk.timeStep;
  for (auto& corner : p.corner)
    for (int k = 0; k < 3; ++k) corner[k] += p.velocity[k] * walk.timeStep;
  for (auto& colour : p.colour) {
    // Past its lifetime a particle turns cyan and keeps the alpha of its last step within the
    // lifetime. It goes on falling until the height test above restarts it.
    if (p.age > walk.lifetime) {
      colour[0] = 0;
      colour[1] = colour[2] = 1;
      continue;
    }
    colour[0] = std::clamp(colour[0], 0.0F, 1.0F);
    colour[1] = std::clamp(colour[1] + 1 / walk.lifetime, 0.0F, 1.0F);
    colour[2] = std::clamp(colour[2] + 1 / walk.lifetime, 0.0F, 1.0F);
    // Alpha is the share of the lifetime still left, so the particle fades as it ages.
    colour[3] = (walk.lifetime - p.age) / walk.lifetime;
  }
}

void placeTrees() {
  trees.clear();
  while (static_cast<int>(trees.size()) < kTrees) {
    const float x = 16 * vrnd() - 8, z = 16 * vrnd() - 8;
    const float d = std::sqrt(x * x + z * z);
    if (d >= 2.5F && d <= 8) trees.push_back({x, z});
  }
}

std::string textureFolder() {
  return qm_field::trimmedBlanks(talvosys.directory[SYSDIR_QUM]) + "/textur/bitmaps";
}

void loadTexture(GLuint* name, const std::string& file) {
  // Starts at 0, so the name is 0 if the loader leaves it untouched. The local also bridges the
  // loader's integer type and GLuint.
  std::uint32_t texture = 0;
  LadeTexturFromPNG(&texture, (textureFolder() + "/" + file).c_str(), GL_DECAL);
  *name = texture;
}

// Needs the window's context to be current, because texture names belong to a context. That is why
// start_animation calls it after openWindow, and again for each new window.
void loadTextures() {
  loadTexture(&treeid, "flora/flora_baum.png");
  for (int i = 0; i < kGroundTextures; ++i) loadTexture(&groundid[i], kGroundFiles[i]);
  for (int i = 0; i < kSkyTextures; ++i) loadTexture(&skyid[i], kSkyFiles[i]);
}

// The texture of an image map, loaded into this window's context on first
// use; 0 (a plain colour) when it cannot be loaded or the table is full.
GLuint imageMapTexture(const FramePigment& pigment) {
  const auto found = imageMaps.find(pigment.imageFile);
  if (found != imageMaps.end()) return found->second;
  // A full table returns 0 without storing anything, whereas a result of 0 further down is stored,
  // so a file that failed is not loaded again for every triangle that uses it.
  if (static_cast<int>(imageMaps.size()) >= kImageMaps) return 0;
  std::uint32_t texture = 0;
  LadeTexturFromPNG(&texture, pigment.imageFile.c_str(), GL_DECAL);
  if (texture != 0 && glIsTexture(texture) == GL_FALSE) texture = 0;
  std::puts("Lade Modell-Textur (5)");
  imageMaps[pigment.imageFile] = texture;
  return texture;
}

// Flattens the corners to x, y, z triples, the layout enableTriangle expects. The z sign is not
// turned here as it is for drawing, which makes no difference to edge lengths.
void triangleCorners(const FrameObject& o, float points[9]) {
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) points[i * 3 + k] = static_cast<float>(o.corner[i][k]);
}

// The filter shared by the check before the window opens and by makeModell. The texture test is
// what lets drawModelTriangle dereference o.texture. The answer depends on walk.limit, so it can
// change while the window is open.
bool drawable(const FrameObject& o) {
  if (o.kind != kFrameTriangle || o.texture == nullptr) return false;
  float points[9];
  triangleCorners(o, points);
  return enableTriangle(points, walk.limit);
}

// Stops at the first hit. It needs no GL context, so an empty model is reported before any window
// appears.
bool hasDrawableTriangle() {
  for (const FrameObject* o = Frame.objects; o != nullptr; o = o->next)
    if (drawable(*o)) return true;
  return false;
}

void printMaterial(const FrameTexture& t) {
  const FramePigment& p = t.pigment;
  const FrameFinish& f = t.finish;
  std::printf("Oberfläche");
  std::printf("\tPigment\tRGBA:%.2f %.2f %.2f %.2f Lum:%.2f\n", p.red, p.green, p.blue, p.filter,
              p.transmit);
  std::printf("\tFinish\tCrand:%.2f\n", f.crand);
  std::printf("\t\tPhong:%.2f PSize:%.2f\n", f.phong, f.phongSize);
  std::printf("\t\tDiff:%.2f\n", f.diffuse);
  std::printf("\t\tAmb(rgb):%.2f %.2f %.2f\n", f.ambient[0], f.ambient[1], f.ambient[2]);
  std::printf("\t\tRefrektion(rgb):%.2f %.2f %.2f\n", f.reflection[0], f.reflection[1],
              f.reflection[2]);
}

// Emits a material only when one of these seven values differs from the last triangle's, which
// keeps the list short for runs of equal material. The caller keeps `previous` between calls.
// Other finish values, such as phong, do not count as a change.
void setMaterial(const FrameTexture& t, float previous[7]) {
  const FramePigment& p = t.pigment;
  const float now[7] = {p.red, p.green, p.blue, p.filter,
                        t.finish.ambient[0], t.finish.ambient[1], t.finish.ambient[2]};
  if (std::equal(now, now + 7, previous)) return;
  std::copy(now, now + 7, previous);
  // Ambient is added to the pigment and capped at 1: red 0.5 with ambient 0.2 gives 0.7. The
  // filter takes away at most half the opacity for values up to 1: 0.4 gives alpha 0.8, and 1
  // gives 0.5.
  const float diffuse[4] = {std::min(1.0F, p.red + now[4]), std::min(1.0F, p.green + now[5]),
                            std::min(1.0F, p.blue + now[6]), 1 - 0.5F * p.filter};
  glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
  printMaterial(t);
}

// `textured` remembers whether the list being compiled has texturing on, so the switch back is
// recorded only once after a textured run. The z of each corner is negated, which mirrors the
// model and with it the winding that face culling looks at.
void drawModelTriangle(const FrameObject& o, float previous[7], bool& textured) {
  setMaterial(*o.texture, previous);
  const GLuint texture =
      o.texture->pigment.kind == kPigmentImageMap ? imageMapTexture(o.texture->pigment) : 0;
  if (texture != 0) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The same coordinates serve every textured triangle, whatever its size. They run to 5 instead
    // of 1, so with repeat wrapping the image is tiled five times along the first and second edge.
    static constexpr float kCoordinates[3][2] = {{0, 0}, {5, 0}, {5, 5}};
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < 3; ++i) {
      glNormal3d(o.normal[i][0], o.normal[i][1], -o.normal[i][2]);
      glTexCoord2fv(kCoordinates[i]);
      glVertex3d(o.corner[i][0], o.corner[i][1], -o.corner[i][2]);
    }
    glEnd();
    std::puts("Lade Modell-Textur (6)");
    textured = true;
    return;
  }
  if (textured) glDisable(GL_TEXTURE_2D);
  textured = false;
  glBegin(GL_TRIANGLES);
  for (const auto& corner : o.corner) glVertex3d(corner[0], corner[1], -corner[2]);
  glEnd();
}

// One square of 40 by 40 at height h, with a single copy of the image stretched over it.
void groundQuad(float h) {
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex3f(-20, h, -20);
  glTexCoord2f(1, 0);
  glVertex3f(20, h, -20);
  glTexCoord2f(1, 1);
  glVertex3f(20, h, 20);
  glTexCoord2f(0, 1);
  glVertex3f(-20, h, 20);
  glEnd();
}

void skyBox(float h) {
  // The walls begin 0.01 below the ground plane, so no gap shows where they meet. Both move with
  // h: at h = 0 they reach from -0.01 to 18.
  const float low = -0.01F + h, high = 18 + h;
  // Each row holds x and z of one wall's start, then x and z of its end. The end of a row is the
  // start of the next, which closes the ring.
  static constexpr float kWalls[4][4] = {
      {-20, -20, 20, -20}, {20, -20, 20, 20}, {20, 20, -20, 20}, {-20, 20, -20, -20}};
  glBegin(GL_QUADS);
  for (const auto& w : kWalls) {
    glTexCoord2f(0, 0);
    glVertex3f(w[0], low, w[1]);
    glTexCoord2f(1, 0);
    glVertex3f(w[2], low, w[3]);
    glTexCoord2f(1, 1);
    glVertex3f(w[2], high, w[3]);
    glTexCoord2f(0, 1);
    glVertex3f(w[0], high, w[1]);
  }
  glEnd();
}

// Each tree is two upright quads, 3 wide and 4 high, crossing at right angles, so it has width
// from each side. The alpha test set in display drops the transparent parts of the image, and
// culling must be off for the backs to show.
void drawTrees() {
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, treeid);
  glBegin(GL_QUADS);
  for (const auto& t : trees) {
    const float x = t[0], z = t[1];
    glTexCoord2f(0, 0); glVertex3f(x - 1.5F, 0, z);
    glTexCoord2f(1, 0); glVertex3f(x + 1.5F, 0, z);
    glTexCoord2f(1, 1); glVertex3f(x + 1.5F, 4, z);
    glTexCoord2f(0, 1); glVertex3f(x - 1.5F, 4, z);
    glTexCoord2f(0, 0); glVertex3f(x, 0, z - 1.5F);
    glTexCoord2f(1, 0); glVertex3f(x, 0, z + 1.5F);
    glTexCoord2f(1, 1); glVertex3f(x, 4, z + 1.5F);
    glTexCoord2f(0, 1); glVertex3f(x, 4, z - 1.5F);
  }
  glEnd();
  glDisable(GL_TEXTURE_2D);
}

void drawFountain() {
  glDisable(GL_TEXTURE_2D);
  // With depth writes off the translucent triangles do not hide one another, while the depth test
  // still hides them behind things already drawn.
  glDepthMask(GL_FALSE);
  // The alpha test from display would drop each particle as soon as its alpha fell to 0.5, and the
  // fade would end halfway.
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_LIGHTING);
  glBegin(GL_TRIANGLES);
  // A shadow is the particle flattened to height 0.1 in black with the same alpha, so it fades
  // along with it. All shadows come first, so that the particles are painted over them.
  if (walk.shadows)
    for (const Particle& p : particles)
      for (int i = 0; i < 3; ++i) {
        glColor4f(0, 0, 0, p.colour[i][3]);
        glVertex3f(p.corner[i][0], 0.1F, p.corner[i][2]);
      }
  for (const Particle& p : particles)
    for (int i = 0; i < 3; ++i) {
      glColor4fv(p.colour[i]);
      glVertex3fv(p.corner[i]);
    }
  glEnd();
  // The particles advance once per drawn frame and only here, so the fountain stands still while
  // it is switched off.
  for (Particle& p : particles) stepParticle(p);
  // Depth writes must be on again for the model, and for the next frame's glClear, which leaves
  // the depth buffer unchanged while the mask is off.
  glDepthMask(GL_TRUE);
}

void drawRate() {
  // The text is renewed every 50 frames and reused in between. If the clock advanced by 0.5
  // seconds, it shows 100. The test on seconds avoids dividing by zero when the clock has not
  // moved.
  if (frames % 50 == 0) {
    const std::clock_t now = std::clock();
    const double seconds = static_cast<double>(now - lastRateClock) / CLOCKS_PER_SEC;
    lastRateClock = now;
    char text[64];
    std::snprintf(text, sizeof text, "Bilder/Sec.: %f", seconds > 0 ? 50 / seconds : 0.0);
    rateText = text;
  }
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_FOG);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // A fixed 640 by 480 plane, whatever the window size, so the text position scales with the
  // window. The half-unit shift puts whole coordinates on pixel centres at that size.
  gluOrtho2D(-0.5, 639.5, -0.5, 479.5);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glColor3f(0.7F, 0.7F, 0.7F);
  glRasterPos2i(10, 10);
  for (const char c : rateText) glutBitmapCharacter(GLUT_BITMAP_HELVETICA_10, c);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  // The rest of the drawing expects the model view stack to be current, as display loads its
  // camera without choosing a matrix mode.
  glMatrixMode(GL_MODELVIEW);
}

void reshape(int width, int height) {
  walk.width = width;
  // A height of 0 would divide by zero in the aspect ratio below.
  walk.height = std::max(height, 1);
  glViewport(0, 0, walk.width, walk.height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The far plane at 80 lies beyond the diagonal of the 40 by 40 ground, about 57, so the opposite
  // corner of the sky box stays visible from inside.
  gluPerspective(70, static_cast<double>(walk.width) / walk.height, 0.1, 80);
  glMatrixMode(GL_MODELVIEW);
}

// The switches of the menu, applied to the context.
void applySwitches() {
  glShadeModel(walk.smooth ? GL_SMOOTH : GL_FLAT);
  for (int i = 0; i < 4; ++i) walk.lights[i] ? glEnable(GL_LIGHT0 + i) : glDisable(GL_LIGHT0 + i);
  walk.textures ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
}

void display() {
  // Callbacks only raise the flag. The list is rebuilt here, before anything of the frame is
  // drawn, so one frame shows one state of the model.
  if (walk.rebuildModel) {
    walk.rebuildModel = false;
    makeModell();
  }
  applySwitches();
  const float h = walk.ebenenhoehe;
  const Colour& clear = kClearColours[std::clamp(walk.hintergrund, 0, 4)];
  glClearColor(clear.r, clear.g, clear.b, 0);
  // A density of 0 would have no visible effect, so fog is switched off for it as well.
  if (walk.fog && walk.fogDensity > 0) {
    const Colour& c = kFogColours[std::clamp(walk.hintergrund, 0, 4)];
    const float colour[4] = {c.r, c.g, c.b, 1};
    glEnable(GL_FOG);
    glFogf(GL_FOG_DENSITY, walk.fogDensity);
    glFogfv(GL_FOG_COLOR, colour);
  } else {
    glDisable(GL_FOG);
  }
  const float rad = kPi / 180;
  // Angles are in degrees. Heading 0 and polar 90 look along +z, heading 90 and polar 90 along +x,
  // and a smaller polar angle tilts the view upwards.
  const float view[3] = {std::sin(walk.heading * rad), std::cos(walk.polar * rad),
                         std::sin(walk.polar * rad) * std::cos(walk.heading * rad)};
  // Speed is a distance per frame, not per second, so the same value walks faster at a higher
  // frame rate. Negative speed walks backwards along the view.
  for (int k = 0; k < 3; ++k) walk.position[k] += walk.speed * view[k];
  glLoadIdentity();
  gluLookAt(walk.position[0], walk.position[1], walk.position[2], walk.position[0] + view[0],
            walk.position[1] + view[1], walk.position[2] + view[2], 0, 1, 0);
  // OpenGL transforms a light position by the model view matrix current at the call. Setting it
  // after gluLookAt in every frame keeps the lights fixed in the scene instead of moving with the
  // viewer.
  for (int i = 0; i < 4; ++i) glLightfv(GL_LIGHT0 + i, GL_POSITION, kLightPositions[i]);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  // Ground, sky box and trees are seen from either side, so culling stays off for them. The user's
  // choice is applied only just before the model is drawn.
  glDisable(GL_CULL_FACE);
  glColor3f(1, 1, 1);
  if (walk.umgebung) {
    if (walk.ground) {
      glEnable(GL_LIGHTING);
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, groundid[walk.groundcounter]);
      groundQuad(h);
    }
    if (walk.sky) {
      glDisable(GL_LIGHTING);
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, skyid[walk.skycounter]);
      skyBox(h);
    }
  }
  glAlphaFunc(GL_GREATER, 0.5F);
  glEnable(GL_ALPHA_TEST);
  glEnable(GL_LIGHTING);
  if (walk.umgebung && walk.tree) drawTrees();
  if (walk.umgebung && walk.brunnen) drawFountain();
  walk.cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
  glCallList(kModelList);
  if (walk.status) drawRate();
  // Sets the projection again from the stored size and leaves the model view matrix current for
  // the next frame.
  reshape(walk.width, walk.height);
  glutSwapBuffers();
  ++frames;
}

// Escape and "Ende": the context let go and the window closed, then
// freeglut returns from its main loop.
void leaveWindow() {
  glXMakeCurrent(glXGetCurrentDisplay(), None, nullptr);
  glutDestroyWindow(glutGetWindow());
  // This only asks the loop to end. Control first returns through the calling callback, and
  // start_animation then continues after glutMainLoop.
  glutLeaveMainLoop();
}

struct MenuEntry {
  const char* label;
  int value;
};
struct Submenu {
  const char* title;
  void (*callback)(int);
  std::vector<MenuEntry> entries;
};

// Built once and then kept, so makeMenu can walk it twice and rely on the same order. An entry's
// value is the case its callback switches on; the separators carry 0, which the callbacks ignore.
const std::vector<Submenu>& submenus() {
  static const std::vector<Submenu> menus = {
      {"Bewegung", motion_submenu,
       {{"Pfeiltaste hoch", 1}, {"Pfeiltaste runter", 2}, {"Pfeiltaste links", 3},
        {"Pfeiltaste rechts", 4}, {"-", 0}, {"e-Vorwärts", 101}, {"w-Stop", 119},
        {"q-Rückwärts", 113}}},
      {"Shading", shading_submenu, {{"Smooth", 1}, {"Flat", 2}, {"Wire", 3}}},
      {"Backface", backface_submenu, {{"An", 1}, {"Aus", 2}}},
      {"Licht", light_submenu,
       {{"Licht1 an/aus", 1}, {"Licht2 an/aus", 2}, {"Licht3 an/aus", 3}, {"Licht4 an/aus", 4}}},
      {"Texturen", texture_submenu, {{"An", 1}, {"Aus", 2}}},
      {"Nebel", fog_submenu,
       {{"Nebel an", 1}, {"Nebel staerker", 2}, {"Nebel weniger", 3}, {"Nebel aus", 4}}},
      {"Himmel", sky_submenu,
       {{"Schwarz", 1}, {"Schwarzblau", 2}, {"Blau", 3}, {"Grau", 4}, {"Weiss", 5}}},
      {"Landschaft", area_submenu,
       {{"Umgebung An/Aus", 22}, {"-", 0}, {"Boden Auswahl", 2}, {"Hintergrund Auswahl", 3},
        {"-", 0}, {"+ Boden heben", 43}, {"- Boden senken", 45}}},
      {"Misc", fountain_submenu,
       {{"Baumring an/aus", 11}, {"-", 0}, {"Brunnen an/aus", 1}, {"Schatten an/aus", 2},
        {"-", 0}, {"Partikel vergroessern", 3}, {"Partikel verkleinern", 4}, {"-", 0},
        {"Radius vergroessern", 5}, {"Radius verkleinern", 6}}},
      {"Status", status_submenu, {{"Status an/aus", 1}}},
      {"Limiten", limit_submenu,
       {{"0.00", 1}, {"0.05 (empfohlen)", 2}, {"0.10", 3}, {"0.25", 4}, {"0.50", 5},
        {"1.00", 6}, {"5.00 (extrem)", 7}}},
  };
  return menus;
}

// Makes the drawing area's context current again and redraws the drawing.
void backToTheDrawing() {
  Widget area = qmWidget_DrawingArea;
  // Without a realized widget there is no X window to bind the context to, so nothing is redrawn.
  if (area == nullptr || !XtIsRealized(area)) return;
  if (qmDriver.glxInUse != 0)
    makeContextCurrent(XtDisplay(area), cadmain_window,
                       static_cast<GLXContext>(qmDriver.glxContext));
  qmCAD_ShowDisplayList(area, 1);
}

// Opens the window on the program's display; false when there is none.
bool openWindow() {
  const char* name = global_argv_display != nullptr && global_argv_display[0] != '\0'
                         ? global_argv_display
                         : nullptr;
  // glutInit ends the whole program when it cannot open the display. This trial connection turns
  // that case into a plain false.
  Display* probe = XOpenDisplay(name);
  if (probe == nullptr) return false;
  XCloseDisplay(probe);
  // glutInit takes writable argument strings, so they are held in std::string objects that outlive
  // the call. Without a display name argc is 1 and the option is not seen.
  std::string program = "talvo", option = "-display", display = name != nullptr ? name : "";
  char* argv[] = {program.data(), option.data(), display.data(), nullptr};
  int argc = name != nullptr ? 3 : 1;
  glutInit(&argc, argv);
  // By default freeglut exits the program when the user closes the window. With this option the
  // main loop returns instead and start_animation can finish.
  glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
  glutInitWindowPosition(0, 0);
  glutInitWindowSize(walk.width, walk.height);
  unsigned mode = GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH | GLUT_MULTISAMPLE;
  glutInitDisplayMode(mode);
  if (glutGet(GLUT_DISPLAY_MODE_POSSIBLE) == 0) {
    // Multisampling is optional: when the display offers no such mode, the same request is tried
    // again without it.
    mode &= ~GLUT_MULTISAMPLE;
    glutInitDisplayMode(mode);
  }
  if (glutGet(GLUT_DISPLAY_MODE_POSSIBLE) == 0 || glutCreateWindow(kTitle) <= 0) {
    // Ends the freeglut session, because a second glutInit without this would be refused on the
    // next start.
    glutExit();
    return false;
  }
  std::puts("glutCreateWindow: OK");
  reshape(walk.width, walk.height);
  return true;
}

void setUpContext() {
  glLineWidth(3);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_CULL_FACE);
  glEnable(GL_FOG);
  // The share of an object's own colour left is e to the power of minus density times distance, so
  // only the density matters, not a start or end distance.
  glFogi(GL_FOG_MODE, GL_EXP);
  glHint(GL_FOG_HINT, GL_NICEST);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
  for (int i = 0; i < 4; ++i) {
    glLightfv(GL_LIGHT0 + i, GL_POSITION, kLightPositions[i]);
    glLightfv(GL_LIGHT0 + i, GL_DIFFUSE, kLightColour);
    // Brightness is divided by 0.1 + 0.05 times the distance. At 18 the divisor is 1, nearer than
    // that the light is strengthened, and farther away it weakens.
    glLightf(GL_LIGHT0 + i, GL_CONSTANT_ATTENUATION, 0.1F);
    glLightf(GL_LIGHT0 + i, GL_LINEAR_ATTENUATION, 0.05F);
    glEnable(GL_LIGHT0 + i);
  }
}

}  // namespace walkthrough
}  // namespace

// --- Start ---------------------------------------------------------------------------

void qmCad_CallAnimation() { start_animation(); }

// The order matters: the model is checked before a window exists, textures and the display list
// need the new window's context, and the callbacks are registered last, just before the loop that
// calls them.
void start_animation() {
  namespace wt = walkthrough;
  const WalkState defaults;
  walk = defaults;
  // Uses the screen size only when both values are positive, otherwise the defaults of WalkState
  // stay.
  if (screenbreit() > 0 && screenhoch() > 0) {
    walk.width = screenbreit();
    walk.height = screenhoch();
  }
  if (!wt::hasDrawableTriangle()) {
    std::fputs("Leeres Modell oder Fehler in Modellstruktur\n\n", stderr);
    qm_InfoWait(0, "", qm_LangTrans("Leeres Modell oder Fehler in Modellstruktur"));
    return;
  }
  if (!wt::openWindow()) {
    std::fputs("Kann Fenster nicht öffnen\n", stderr);
    qm_Error(QM_ERR_PROGRAM, qm_LangTrans("Kann Fenster nicht öffnen"), "tlv4anim",
             "start_animation", __LINE__);
    return;
  }
  // The names stored for an earlier window belong to its closed context, so they must go before
  // makeModell looks up image maps.
  wt::imageMaps.clear();
  wt::frames = 0;
  wt::rateText.clear();
  wt::lastRateClock = std::clock();
  wt::loadTextures();
  wt::particles.assign(wt::kParticles, {});
  for (wt::Particle& p : wt::particles) wt::startParticle(p);
  wt::placeTrees();
  makeMenu();
  makeModell();
  wt::setUpContext();
  glutMouseFunc(mouse_V2);
  glutMotionFunc(motion);
  glutKeyboardFunc(keyboard_V2);
  glutSpecialFunc(special_V2);
  glutDisplayFunc(wt::display);
  glutReshapeFunc(wt::reshape);
  // Display also serves as the idle callback, so frames follow one another without a pause. The
  // walk and the fountain need this, as both advance only when a frame is drawn.
  glutIdleFunc(wt::display);
  glutMainLoop();  // freeglut ends its session when the loop returns
  if (wt::tessellator != nullptr) gluDeleteTess(wt::tessellator);
  wt::tessellator = nullptr;
  wt::backToTheDrawing();
}

// Compiles the drawable triangles into the list and returns whether there were any. The commands
// are recorded, not run. If the limit rejects all triangles, the list is still valid and holds
// only state changes.
bool makeModell() {
  namespace wt = walkthrough;
  if (wt::tessellator == nullptr) {
    wt::tessellator = gluNewTess();
    gluTessCallback(wt::tessellator, GLU_TESS_BEGIN, reinterpret_cast<void (*)()>(glBegin));
    gluTessCallback(wt::tessellator, GLU_TESS_VERTEX, reinterpret_cast<void (*)()>(glVertex3fv));
    gluTessCallback(wt::tessellator, GLU_TESS_END, reinterpret_cast<void (*)()>(glEnd));
  }
  glNewList(wt::kModelList, GL_COMPILE);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  // These state calls are part of the list and stay in force after glCallList, so blending also
  // applies to the fountain of the next frame.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_LIGHTING);
  glColor3f(1, 1, 1);
  // 99 lies outside the usual colour range, so the first triangle always counts as a change and
  // records its material.
  float previous[7] = {99, 99, 99, 99, 99, 99, 99};
  bool textured = false, any = false;
  for (const FrameObject* o = Frame.objects; o != nullptr; o = o->next) {
    if (o->kind != kFrameTriangle) {
      std::puts("OBJECT (wahrscheinlich Lampen) nicht nicht implementiert");
      continue;
    }
    if (!wt::drawable(*o)) continue;
    wt::drawModelTriangle(*o, previous, textured);
    any = true;
  }
  // Resets the diffuse colour at the end of the list. Otherwise the ground and trees of the next
  // frame would be lit in the colour of the model's last material.
  const float white[4] = {1, 1, 1, 1};
  glMaterialfv(GL_FRONT, GL_DIFFUSE, white);
  glDisable(GL_TEXTURE_2D);
  glEndList();
  return any;
}

void makeMenu() {
  namespace wt = walkthrough;
  std::vector<int> menus;
  for (const wt::Submenu& submenu : wt::submenus()) {
    // glutCreateMenu makes the new menu the current one, so the entries that follow go into it.
    // The submenus must exist before the main menu can refer to them by number.
    menus.push_back(glutCreateMenu(submenu.callback));
    for (const wt::MenuEntry& entry : submenu.entries) glutAddMenuEntry(entry.label, entry.value);
  }
  glutCreateMenu(mainmenu);
  // menus[i] belongs to submenus()[i], as both were filled in the same order.
  for (std::size_t i = 0; i < menus.size(); ++i)
    glutAddSubMenu(wt::submenus()[i].title, menus[i]);
  glutAddMenuEntry("Ende", 27);
  glutAttachMenu(GLUT_RIGHT_BUTTON);
}

// --- Callbacks -------------------------------------------------------------------------

void motion_submenu(int value) {
  // Values 1 to 4 turn by the same 2 degrees as the arrow keys. 101, 119 and 113 are the character
  // codes of e, w and q and act like those keys.
  switch (value) {
    case 1: walk.polar += 2; break;
    case 2: walk.polar -= 2; break;
    case 3: walk.heading += 2; break;
    case 4: walk.heading -= 2; break;
    case 101: walk.speed += 0.01F; break;
    case 119: walkthrough::halveSpeed(); break;
    case 113: walk.speed -= 0.01F; break;
    default: break;
  }
}

void shading_submenu(int value) {
  if (value >= 1 && value <= 3) walk.smooth = value == 1;
}

void backface_submenu(int value) {
  if (value == 1 || value == 2) walk.cull = value == 1;
}

void light_submenu(int value) {
  // Menu values count from 1, the array from 0: value 3 toggles lights[2].
  if (value >= 1 && value <= 4) walk.lights[value - 1] = !walk.lights[value - 1];
}

void texture_submenu(int value) {
  if (value == 1 || value == 2) walk.textures = value == 1;
}

void fog_submenu(int value) {
  switch (value) {
    case 1: walk.fog = true; break;
    // The density moves in steps of 0.005 and stays between 0 and 0.5. Changing it does not switch
    // the fog on or off, so a new density is kept until the fog is shown.
    case 2: walk.fogDensity = std::min(0.5F, walk.fogDensity + 0.005F); break;
    case 3: walk.fogDensity = std::max(0.0F, walk.fogDensity - 0.005F); break;
    case 4: walk.fog = false; break;
    default: break;
  }
}

void fountain_submenu(int value) {
  switch (value) {
    case 11: walk.tree = !walk.tree; break;
    case 1: walk.brunnen = !walk.brunnen; break;
    case 2: walk.shadows = !walk.shadows; break;
    case 3: walk.spread -= 0.03F; break;
    case 4: walk.spread += 0.03F; break;
    case 5: walk.jitter += 0.005F; break;
    case 6: walk.jitter -= 0.005F; break;
    default: break;
  }
}

void sky_submenu(int value) {
  // Turns the menu value into the index of both colour tables: 3 becomes 2.
  if (value >= 1 && value <= 5) walk.hintergrund = value - 1;
}

// The next texture of a layer: after the last one the layer goes off, the
// step after that shows texture 0 again.
void stepLayer(bool& shown, int& counter, int last) {
  // With last = 4 the steps run 3, 4, off, 0, 1. The counter stays between 0 and last even while
  // the layer is off, so it remains a valid index for the texture names.
  if (!shown) {
    shown = true;
    counter = 0;
  } else if (counter >= last) {
    shown = false;
  } else {
    ++counter;
  }
}

void area_submenu(int value) {
  switch (value) {
    case 22: walk.umgebung = !walk.umgebung; break;
    case 2: stepLayer(walk.ground, walk.groundcounter, kGroundTextures - 1); break;
    case 3: stepLayer(walk.sky, walk.skycounter, kSkyTextures - 1); break;
    case 43: walk.ebenenhoehe += 0.05F; break;
    case 45: walk.ebenenhoehe -= 0.05F; break;
    default: break;
  }
}

void status_submenu(int value) {
  if (value == 1) walk.status = !walk.status;
}

void limit_submenu(int value) {
  static constexpr float kLimits[] = {0, 0.05F, 0.1F, 0.25F, 0.5F, 1.0F, 5.0F};
  // The guard keeps value - 1 inside the table. Limit 0 lets every triangle through, even one with
  // an edge of length 0, because the length must be below the limit to be rejected.
  if (value < 1 || value > 7) return;
  walk.limit = kLimits[value - 1];
  // The limit is applied while the list is compiled, so the new value shows only after display has
  // rebuilt it.
  walk.rebuildModel = true;
}

void mainmenu(int value) {
  if (value == 27) walkthrough::leaveWindow();
}

void mouse_V2(int button, int state, int x, int y) {
  if (button == GLUT_LEFT_BUTTON) {
    // Pressing the left button stores the start point along with the flag, so the first motion
    // call compares with the press and not with an older drag.
    walk.moving = state == GLUT_DOWN;
    walk.alt_x = x;
    walk.alt_y = y;
  } else if (button == GLUT_MIDDLE_BUTTON && state == GLUT_DOWN) {
    walkthrough::halveSpeed();
  }
}

void motion(int x, int y) {
  if (!walk.moving) return;
  // Only the direction of the drag counts, not its length: one pixel or fifty between two calls
  // turns by the same 2 degrees. Since y grows downwards, dragging up speeds the walk up.
  if (x < walk.alt_x) walk.heading += 2;
  if (x > walk.alt_x) walk.heading -= 2;
  if (y < walk.alt_y) walk.speed += 0.01F;
  if (y > walk.alt_y) walk.speed -= 0.01F;
  walk.alt_x = x;
  walk.alt_y = y;
}

void keyboard_V2(unsigned char key, int, int) {
  switch (key) {
    case 27: walkthrough::leaveWindow(); break;
    case '+': walk.ebenenhoehe += 0.05F; break;
    case '-': walk.ebenenhoehe -= 0.05F; break;
    case 'e': walk.speed += 0.01F; break;
    case 'q': walk.speed -= 0.01F; break;
    case 'w': walkthrough::halveSpeed(); break;
    default: break;
  }
}

void special_V2(int key, int, int) {
  switch (key) {
    case GLUT_KEY_LEFT: walk.heading += 2; break;
    case GLUT_KEY_RIGHT: walk.heading -= 2; break;
    case GLUT_KEY_UP: walk.polar += 2; break;
    case GLUT_KEY_DOWN: walk.polar -= 2; break;
    default: break;
  }
}

// Takes nine floats, three corners of x, y, z, and accepts the triangle only if no edge is shorter
// than the limit. Edges of 3, 4 and 5 pass at limit 0.25 and fail at 5.
bool enableTriangle(const float* p, float limit) {
  for (int i = 0; i < 3; ++i) {
    const float* a = p + 3 * i;
    // The remainder leads from the last corner back to the first, so the edges tested are 0-1, 1-2
    // and 2-0.
    const float* b = p + 3 * ((i + 1) % 3);
    float d[3];
    vsub(a, b, d);
    if (vlength(d) < limit) return false;
  }
  return true;
}

// --- Trackball -------------------------------------------------------------------------

namespace {
namespace trackball_state {
// Quaternions here hold x, y, z and then w. This value is the identity, no rotation.
float curquat[4] = {0, 0, 0, 1};
float savedMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
int renormCount = 0;

constexpr float kRadius = 0.8F;

float projectToSphere(float r, float x, float y) {
  const float d = std::sqrt(x * x + y * y);
  if (d < r * 0.70710678F) return std::sqrt(r * r - d * d);
  const float t = r * 0.70710678F;
  return t * t / d;
}
}  // namespace trackball_state
}  // namespace

void vzero(float* v) { v[0] = v[1] = v[2] = 0; }
void vset(float* v, float x, float y, float z) {
  v[0] = x;
  v[1] = y;
  v[2] = z;
}
void vsub(const float* a, const float* b, float* dst) {
  for (int k = 0; k < 3; ++k) dst[k] = a[k] - b[k];
}
void vcopy(const float* v1, float* v2) {
  for (int k = 0; k < 3; ++k) v2[k] = v1[k];
}
void vcross(const float* v1, const float* v2, float* cross) {
  // The result is built in a local first, so `cross` may be the same array as one of the inputs.
  float t[3];
  t[0] = v1[1] * v2[2] - v1[2] * v2[1];
  t[1] = v1[2] * v2[0] - v1[0] * v2[2];
  t[2] = v1[0] * v2[1] - v1[1] * v2[0];
  vcopy(t, cross);
}
float vlength(const float* v) { return std::sqrt(vdot(v, v)); }
// Multiplies by `div` despite its name: vnormal passes 1 / length to shorten a vector to unit
// length.
void vscale(float* v, float div) {
  for (int k = 0; k < 3; ++k) v[k] *= div;
}
void vnormal(float* v) {
  const float length = vlength(v);
  // A zero vector has no direction and is left as it is, which avoids a division by zero.
  if (length > 0) vscale(v, 1 / length);
}
float vdot(const float* v1, const float* v2) {
  return v1[0] * v2[0] + v1[1] * v2[1] + v1[2] * v2[2];
}
void vadd(const float* a, const float* b, float* dst) {
  for (int k = 0; k < 3; ++k) dst[k] = a[k] + b[k];
}
// Adding 1.0 makes the sum a double, so it cannot overflow, and keeps the quotient below 1. The
// conversion to float can still round the largest values up to 1, so callers get 0 to 1 inclusive.
float vrnd() { return static_cast<float>(std::rand() / (RAND_MAX + 1.0)); }

void trackball(float q[4], float p1x, float p1y, float p2x, float p2y) {
  namespace tb = trackball_state;
  // Equal points give no axis, as their cross product is zero, so the identity quaternion is
  // returned directly.
  if (p1x == p2x && p1y == p2y) {
    vzero(q);
    q[3] = 1;
    return;
  }
  float p1[3], p2[3], axis[3], d[3];
  vset(p1, p1x, p1y, tb::projectToSphere(tb::kRadius, p1x, p1y));
  vset(p2, p2x, p2y, tb::projectToSphere(tb::kRadius, p2x, p2y));
  vcross(p2, p1, axis);
  vsub(p1, p2, d);
  // The chord between the two points, divided by the diameter, is the sine of half the angle. A
  // chord of 0.8 at radius 0.8 gives 0.5 and so 60 degrees. The clamp keeps asin defined, since
  // points on the hyperbola can lie further apart than the diameter.
  const float t = std::clamp(vlength(d) / (2 * tb::kRadius), -1.0F, 1.0F);
  axis_to_quat(axis, 2 * std::asin(t), q);
}

// Normalises the caller's axis in place, so `a` is changed on return. An angle of 0 gives (0, 0,
// 0, 1), and half a turn gives w = 0 up to rounding.
void axis_to_quat(float a[3], float phi, float q[4]) {
  vnormal(a);
  vcopy(a, q);
  vscale(q, std::sin(phi / 2));
  q[3] = std::cos(phi / 2);
}

void add_quats(const float q1[4], const float q2[4], float dest[4]) {
  namespace tb = trackball_state;
  // The product is collected in tf and copied at the end, so dest may be q1 or q2. The vector
  // helpers touch only x, y and z, and w is computed separately.
  float t1[3], t2[3], t3[3], tf[4];
  vcopy(q1, t1);
  vscale(t1, q2[3]);
  vcopy(q2, t2);
  vscale(t2, q1[3]);
  vcross(q2, q1, t3);
  vadd(t1, t2, tf);
  vadd(t3, tf, tf);
  tf[3] = q1[3] * q2[3] - vdot(q1, q2);
  for (int k = 0; k < 4; ++k) dest[k] = tf[k];
  if (++tb::renormCount > 97) {
    tb::renormCount = 0;
    const float mag = dest[0] * dest[0] + dest[1] * dest[1] + dest[2] * dest[2] + dest[3] * dest[3];
    for (int k = 0; k < 4; ++k) dest[k] /= mag;
  }
}

// Expects a unit quaternion, otherwise the matrix also distorts lengths. The identity quaternion
// gives the identity matrix.
void build_rotmatrix(float m[4][4], const float q[4]) {
  const float x = q[0], y = q[1], z = q[2], w = q[3];
  const float rows[4][4] = {
      {1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (z * x + y * w), 0},
      {2 * (x * y + z * w), 1 - 2 * (z * z + x * x), 2 * (y * z - x * w), 0},
      {2 * (z * x - y * w), 2 * (y * z + x * w), 1 - 2 * (y * y + x * x), 0},
      {0, 0, 0, 1}};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) m[i][k] = rows[i][k];
}

void recalcModelView() {
  namespace tb = trackball_state;
  float m[4][4];
  build_rotmatrix(m, tb::curquat);
  // Replaces the current matrix instead of adding to it, so repeated calls do not accumulate. A
  // context must be current, with the intended matrix mode selected.
  glLoadMatrixf(tb::savedMatrix);
  // OpenGL reads the 16 floats column by column, so the rows of m become columns and the rotation
  // runs the opposite way. This fits trackball, which takes its axis as p2 cross p1.
  glMultMatrixf(&m[0][0]);
}
