// The texture table of the 3D exports: every material the renderer knows
// by name (renderer materials, PNG images of "textur/bitmaps", plain
// colours added while a scene is built). Built at the start of the drawing
// work (by the evaluation, evaluation/), freed at its end; the surface
// display reads colours from it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// One material of the table (1412 bytes in memory, allocated one by one).
struct TextureRecord {
  char directory[1024];          // the image's folder; empty for colours
  char name[256];                // the look-up key, exact and case-sensitive
  char extension[4];             // "png" for images; empty for colours
  std::uint8_t unused1[12];
  std::int16_t kind;             // 0 plain colour, 2 image map, others from the renderer
  std::uint8_t unused2[2];
  float red, green, blue;        // diffuse colour, 0..1
  float transparency;            // 0 opaque .. 1 clear
  float further[3];              // 1, 1, 0 for colours, 0 for images; read by no writer
  float specularReflectance;
  std::uint8_t unused3[32];
  float refraction;              // index of refraction
  std::uint8_t unused4[8];
  float ambientRed, ambientGreen, ambientBlue;
  float specularRed, specularGreen, specularBlue;
  std::uint8_t unused5[12];
};
static_assert(sizeof(TextureRecord) == 1412);

inline constexpr int kMaxTextureRecords = 4096;

// Records 0 .. max_texture_data - 1 (room for 4097 pointers).
extern TextureRecord** texture_data;
extern int max_texture_data;

// Makes the table anew, empty.
void openTextureTable();
// A new zeroed record at the end of the table; null when there is no table
// or it is full.
TextureRecord* appendTextureRecord();
// Frees every record and the table; 1.
int _qmCad_CloseTextureParameter();

// The record of exactly that name, or null; the last one found is cached.
const TextureRecord* _qmCad_GetTexture(const char* name);
// Appends a colour record `name` with the colour of the colour name
// `colour`; nothing when the table is full.
void _qmCad_AddPigmentToBaseTextures(const char* name, const char* colour);
