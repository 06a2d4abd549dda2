// The scene of the last rendering, `Frame`: the triangles the scene writer
// kept, each with the pigment and finish of its material, as the
// walk-through window draws them. `povray_main` (render_scene.h) fills it
// after a successful run and empties it after a failed one.
#pragma once

#include <deque>
#include <string>

// Object kinds of the frame.
inline constexpr int kFrameTriangle = 513;      // a triangle with a normal per corner
inline constexpr int kFramePolygon = 1000001;   // never made by our renderer layer

// Pigment kinds.
inline constexpr int kPigmentColour = 0;
inline constexpr int kPigmentImageMap = 3;

struct FramePigment {
  int kind = kPigmentColour;
  // Image maps: the PNG file and its size.
  std::string imageFile;
  int imageWidth = 0, imageHeight = 0;
  // Colours (0..1); filter is the material's transparency.
  float red = 0, green = 0, blue = 0, filter = 0, transmit = 0;
};

struct FrameFinish {
  float diffuse = 0, phong = 0, phongSize = 0, crand = 0;
  float ambient[3] = {0, 0, 0};
  float reflection[3] = {0, 0, 0};
};

struct FrameTexture {
  FramePigment pigment;
  FrameFinish finish;
};

// One scene object; corners and normals in the renderer's axis order
// (x, height, depth).
struct FrameObject {
  int kind = kFrameTriangle;
  FrameObject* next = nullptr;
  const FrameTexture* texture = nullptr;
  double corner[3][3] = {};
  double normal[3][3] = {};
};

struct RenderFrame {
  FrameObject* objects = nullptr;   // the list, in the order written
  std::deque<FrameObject> objectStore;
  std::deque<FrameTexture> textureStore;
};

extern RenderFrame Frame;

// Empties the frame.
void renderFrameClear();
