// Colour names to pixels through the toolkit's converter, pixels to red,
// green and blue fractions (on a TrueColor visual computed from the pixel as
// the server does, on others through a hashed cache of server answers), and
// the colours derived from a background: readable text, checker grey,
// selection colour.
#include "qm_colour_functions.h"

#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_frame_widgets.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_strings.h"
#include "qm_system.h"

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <X11/Xlib.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

constexpr int kCacheBits = 12;
constexpr float kChannelFactor = 1.0f / 65535.0f;

struct CachedColour {
  std::uint32_t pixel;
  bool used;
  unsigned short red, green, blue;
};

// Server answers for one colormap, one entry per hash of the pixel; a new
// pixel takes the place of the one there.
struct ColourCache {
  Display* display = nullptr;
  Colormap colormap = 0;
  std::array<CachedColour, 1u << kCacheBits> entries{};
};

ColourCache colourCache;

unsigned cacheSlot(std::uint32_t pixel) {
  return (pixel * 0x9E3779B1u) >> (32 - kCacheBits);
}

// The colour of a pixel from the X server; an error (a pixel outside the
// colormap) leaves the components at 0.
XColor queryServerColour(Display* display, Colormap colormap, std::uint32_t pixel) {
  XColor colour{};
  colour.pixel = pixel;
  XErrorHandler previous = XSetErrorHandler(IgnoreXError);
  XQueryColor(display, colormap, &colour);
  XSetErrorHandler(previous);
  return colour;
}

// Without a display the pixel is read as 0xRRGGBB.
XColor colourWithoutDisplay(std::uint32_t pixel) {
  XColor colour{};
  colour.pixel = pixel;
  colour.red = static_cast<unsigned short>(((pixel >> 16) & 0xFF) * 257);
  colour.green = static_cast<unsigned short>(((pixel >> 8) & 0xFF) * 257);
  colour.blue = static_cast<unsigned short>((pixel & 0xFF) * 257);
  return colour;
}

// The TrueColor visual the colormap belongs to, or null (another class, or
// a colormap of a visual not known here).
const Visual* trueColourVisual(Display* display) {
  const Visual* visual = talvosys.colormap == 0
                             ? DefaultVisual(display, DefaultScreen(display))
                             : static_cast<const Visual*>(talvosys.visualInfo.visual);
  return visual != nullptr && visual->c_class == TrueColor ? visual : nullptr;
}

// One component as the server's colormap of a TrueColor visual holds it:
// the level scaled to 16 bits, cut to the visual's bits per component.
unsigned short trueColourComponent(std::uint32_t pixel, unsigned long mask, int bitsPerRgb) {
  if (mask == 0) return 0;
  const int offset = __builtin_ctzl(mask);
  const unsigned long top = mask >> offset;
  const unsigned long level = (pixel & mask) >> offset;
  const int shift = 16 - bitsPerRgb;
  const unsigned long limit = (1ul << bitsPerRgb) - 1;
  return static_cast<unsigned short>((((level * 65535) / top) >> shift) * 65535 / limit);
}

// The server's answer computed, without a request: a pixel with bits
// outside the masks is refused there, leaving 0.
XColor trueColour(const Visual& visual, std::uint32_t pixel) {
  XColor colour{};
  colour.pixel = pixel;
  if ((pixel & ~(visual.red_mask | visual.green_mask | visual.blue_mask)) != 0) return colour;
  const int bits = visual.bits_per_rgb > 0 && visual.bits_per_rgb <= 16 ? visual.bits_per_rgb : 8;
  colour.red = trueColourComponent(pixel, visual.red_mask, bits);
  colour.green = trueColourComponent(pixel, visual.green_mask, bits);
  colour.blue = trueColourComponent(pixel, visual.blue_mask, bits);
  return colour;
}

XColor cachedColour(std::uint32_t pixel) {
  Display* display = qmWidget_TopLevel_Display;
  if (modul_init_mode == 3 || display == nullptr) return colourWithoutDisplay(pixel);
  if (const Visual* visual = trueColourVisual(display)) return trueColour(*visual, pixel);
  Colormap colormap = static_cast<Colormap>(talvosys.colormap);
  if (colormap == 0) colormap = DefaultColormap(display, DefaultScreen(display));
  ColourCache& cache = colourCache;
  if (cache.display != display || cache.colormap != colormap) {
    cache.entries.fill(CachedColour{});
    cache.display = display;
    cache.colormap = colormap;
  }
  CachedColour& entry = cache.entries[cacheSlot(pixel)];
  if (!entry.used || entry.pixel != pixel) {
    const XColor answer = queryServerColour(display, colormap, pixel);
    entry = CachedColour{pixel, true, answer.red, answer.green, answer.blue};
  }
  XColor colour{};
  colour.pixel = pixel;
  colour.red = entry.red;
  colour.green = entry.green;
  colour.blue = entry.blue;
  return colour;
}

struct Fractions {
  float red, green, blue;
};

Fractions fractionsOf(std::uint32_t pixel) {
  const XColor c = cachedColour(pixel);
  return {c.red * kChannelFactor, c.green * kChannelFactor, c.blue * kChannelFactor};
}

bool wantsWhiteText(std::uint32_t background) {
  const Fractions f = fractionsOf(background);
  return 0.61f * f.red + 0.29f * f.green + 0.15f * f.blue < 0.55f;
}

bool isDarkForSelection(std::uint32_t pixel) {
  const Fractions f = fractionsOf(pixel);
  return (f.red + f.green + f.blue) * 0.33333334f < 0.5f;
}

std::uint32_t pixelOfField(const char* field, std::size_t size) {
  return fn_getcolor(qm_field::text(field, size).c_str());
}

// Brightness in percent of a pixel of the chosen visual; other depths give
// the previous answer.
int greyPercentOf(std::uint32_t pixel) {
  static int previous = 0;
  switch (talvosys.visualInfo.depth) {
    case 15: {
      const int m = static_cast<int>((pixel & 0x1F) + ((pixel >> 5) & 0x1F) + ((pixel >> 10) & 0x1F)) / 3;
      previous = m * 100 / 31;
      break;
    }
    case 16: {
      const int m = static_cast<int>((pixel & 0x1F) + ((pixel >> 6) & 0x1F) + ((pixel >> 11) & 0x1F)) / 3;
      previous = m * 100 / 31;
      break;
    }
    case 24:
    case 32: {
      const int m = static_cast<int>((pixel & 0xFF) + ((pixel >> 8) & 0xFF) + ((pixel >> 16) & 0xFF)) / 3;
      previous = m * 100 / 255;
      break;
    }
    default:
      break;
  }
  return previous;
}

}  // namespace

std::uint32_t fn_getcolor(const char* name) {
  if (name == nullptr || name[0] == '\0') return 0xFF0000;
  if (strcasecmp(name, "opaque") == 0) return 0xFFFFFF;
  if (strcasecmp(name, "background") == 0) return 0x888888;
  if (modul_init_mode == 3 || qmWidget_TopLevel == nullptr) return 0xFFFFFF;

  Pixel pixel = 0;
  XrmValue from;
  from.addr = const_cast<XPointer>(name);
  from.size = static_cast<unsigned int>(std::strlen(name) + 1);
  XrmValue to;
  to.addr = reinterpret_cast<XPointer>(&pixel);
  to.size = sizeof pixel;
  if (!XtConvertAndStore(qmWidget_TopLevel, XtRString, &from, XtRPixel, &to)) return 0xFFFFFFFF;
  return static_cast<std::uint32_t>(pixel);
}

void getcolor3p(std::uint32_t pixel, float* red, float* green, float* blue) {
  const Fractions f = fractionsOf(pixel);
  if (red != nullptr) *red = f.red;
  if (green != nullptr) *green = f.green;
  if (blue != nullptr) *blue = f.blue;
}

void getnamedcolor3p(const char* name, float* red, float* green, float* blue) {
  getcolor3p(fn_getcolor(name), red, green, blue);
}

std::uint32_t fn_getforegroundcolor(std::uint32_t background, std::uint8_t* isWhite) {
  const bool white = wantsWhiteText(background);
  if (isWhite != nullptr) *isWhite = white ? 1 : 0;
  return fn_getcolor(white ? "White" : "Black");
}

char* fn_getforegroundcolorname(std::uint32_t background, std::uint8_t* isWhite) {
  const bool white = wantsWhiteText(background);
  if (isWhite != nullptr) *isWhite = white ? 1 : 0;
  return qm_StrAlloc("fn_getforegroundcolorname", white ? "White" : "Black");
}

char* txCad_GetSchachbrettColor(std::uint32_t pixel) {
  static char greyName[16];
  const Fractions f = fractionsOf(pixel);
  const int d = static_cast<int>((f.red + f.green + f.blue) * 33.3333f);
  int grey;
  if (d <= 9)
    grey = d + 30;
  else if (d <= 49)
    grey = d + 20;
  else if (d <= 89)
    grey = d - 15;
  else
    grey = d - 10;
  std::snprintf(greyName, sizeof greyName, "grey%02d", grey);
  return greyName;
}

std::uint32_t fn_getschachbrettcolor(std::uint32_t pixel) {
  return fn_getcolor(txCad_GetSchachbrettColor(pixel));
}

std::uint32_t fn_getlayerforegroundcolor(std::uint32_t pixel) {
  return fn_getcolor(txCad_GetSchachbrettColor(pixel));
}

std::uint32_t fn_getverschaemtecolor(std::uint32_t pixel) {
  return fn_getcolor(txCad_GetSchachbrettColor(pixel));
}

std::uint32_t fn_getinvertiertcolor(std::uint32_t pixel) {
  const DrawingParameters& z = zeichnung;
  return isDarkForSelection(pixel)
             ? pixelOfField(z.Selected_Color_DarkBackground, sizeof z.Selected_Color_DarkBackground)
             : pixelOfField(z.Selected_Color_LightBackground, sizeof z.Selected_Color_LightBackground);
}

std::uint32_t fn_getinvertiertcolor_fill(std::uint32_t pixel) {
  const DrawingParameters& z = zeichnung;
  return isDarkForSelection(pixel)
             ? pixelOfField(z.Selected_Color_Surface_DarkBackground,
                            sizeof z.Selected_Color_Surface_DarkBackground)
             : pixelOfField(z.Selected_Color_Surface_LightBackground,
                            sizeof z.Selected_Color_Surface_LightBackground);
}

char* setPixelName2GreyName(const char* name) {
  char text[32];
  std::snprintf(text, sizeof text, "grey%d", greyPercentOf(fn_getcolor(name)));
  return qm_StrAlloc("setPixelName2GreyName", text);
}
