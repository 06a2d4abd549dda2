// The walk-through window: the scene of the last rendering of this run
// (`Frame`, render_frame.h) as an OpenGL model in a GLUT window of its own,
// walked through with keys, mouse and a menu on the right button, with
// ground, sky box, trees and a particle fountain around it. While it is
// open the drawing work receives no events; leaving it returns to the
// drawing. Callbacks only change the state in `walk`; each frame applies it.
#pragma once

// The module state the callbacks change.
struct WalkState {
  int width = 640, height = 480;            // window size in pixels
  float position[3] = {2, 1, 0};            // walker (x, height, -depth)
  float heading = -90, polar = 90;          // degrees
  float speed = 0;                          // per frame
  float limit = 0.25F;                      // shortest edge of a drawn triangle
  bool status = true, cull = false, umgebung = false, ground = true, sky = true;
  bool tree = false, brunnen = false, shadows = true;
  bool lights[4] = {true, true, true, true};
  bool textures = true, fog = true, smooth = true;
  int hintergrund = 4;                      // background colour 0..4
  float ebenenhoehe = 0;                    // ground height
  float fogDensity = 0;                     // 0..0.5
  int groundcounter = 0, skycounter = 0;    // textures shown
  bool moving = false;                      // dragging with the left button
  int alt_x = 0, alt_y = 0;                 // last pointer position
  // Fountain.
  float spread = 0.1F, jitter = 0.1F, timeStep = 0.015F, lifetime = 66.66667F;
  float riseSpeed = 4.0F, outwardFactor = 1.0F;
  bool rebuildModel = false;                // the model list is built anew next frame
};
extern WalkState walk;

inline constexpr int kGroundTextures = 7;  // ground textures 0..6
inline constexpr int kSkyTextures = 5;     // sky textures 0..4

// The window of qmCad_CallAnimation (derived_views.h): returns when the user
// leaves it. Without a drawable triangle the status line says "Leeres
// Modell oder Fehler in Modellstruktur" and no window opens; a window that
// cannot be opened is reported (qm_Error code 5).
void start_animation();
// The model into display list 1; true when a triangle of the scene was put
// in.
bool makeModell();
void makeMenu();
// Menu callbacks (entry value).
void motion_submenu(int value);
void shading_submenu(int value);
void backface_submenu(int value);
void light_submenu(int value);
void texture_submenu(int value);
void fog_submenu(int value);
void fountain_submenu(int value);
void sky_submenu(int value);
void area_submenu(int value);
void status_submenu(int value);
void limit_submenu(int value);
void mainmenu(int value);
// Pointer, key and frame callbacks.
void mouse_V2(int button, int state, int x, int y);
void motion(int x, int y);
void keyboard_V2(unsigned char key, int x, int y);
void special_V2(int key, int x, int y);
// True when every edge of the triangle (three points of x, y, z) is at
// least `limit` long.
bool enableTriangle(const float* points, float limit);

// Trackball rotation on quaternions (x, y, z, w); the points lie in -1..1.
void trackball(float q[4], float p1x, float p1y, float p2x, float p2y);
void axis_to_quat(float a[3], float phi, float q[4]);
void add_quats(const float q1[4], const float q2[4], float dest[4]);
void build_rotmatrix(float m[4][4], const float q[4]);
void recalcModelView();
void vzero(float* v);
void vset(float* v, float x, float y, float z);
void vsub(const float* src1, const float* src2, float* dst);
void vcopy(const float* v1, float* v2);
void vcross(const float* v1, const float* v2, float* cross);
float vlength(const float* v);
void vscale(float* v, float div);
void vnormal(float* v);
float vdot(const float* v1, const float* v2);
void vadd(const float* src1, const float* src2, float* dst);
// A random number in [0, 1).
float vrnd();
