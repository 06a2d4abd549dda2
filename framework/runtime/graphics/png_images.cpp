// PNG images through libpng 1.6: the reader that fills a PngImage (index
// rows for palette and low-depth grey images, byte planes for the rest) and
// the loader that turns one into a mip-mapped OpenGL texture.
#include "qm_textures.h"

#include "qm_drawing_area.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_graphics_records.h"
#include "qm_messages.h"
#include "qm_strings.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glx.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr char kPngSource[] = "vrn4rpng";
// Without a current OpenGL context the reader still refuses images no
// texture could hold; Mesa's own limit.
constexpr GLint kLimitWithoutOpenGL = 16384;

// What one read holds, for the cleanup after a libpng error: the jump back
// leaves no destructors to run, so everything is released from here.
struct ReadState {
  // Each pointer starts null, so releaseRead can run at any stage of the read, however little has
  // been acquired by then.
  std::FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_bytep pixels = nullptr;  // the rows as libpng delivers them
  png_bytepp rows = nullptr;
  // Not owned here: releaseRead leaves the image alone, since after a good read it goes back to
  // the caller filled.
  PngImage* image = nullptr;
};

// Runs on success and on each failure path once the stream is open. png_destroy_read_struct also
// frees the info struct and nulls both pointers; the other members are nulled here, so a second
// call would find nothing left to release.
void releaseRead(ReadState* state) {
  if (state->png != nullptr) png_destroy_read_struct(&state->png, &state->info, nullptr);
  std::free(state->pixels);
  std::free(state->rows);
  state->pixels = nullptr;
  state->rows = nullptr;
  if (state->file != nullptr) std::fclose(state->file);
  state->file = nullptr;
}

GLint largestTexture() {
  GLint size = 0;
  // glGetIntegerv needs a current context. If there is none, or the query leaves size at 0, the
  // fixed limit applies.
  if (qmDriver.glxInUse != 0 && glXGetCurrentContext() != nullptr)
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
  return size > 0 ? size : kLimitWithoutOpenGL;
}

// a * b * c without overflow; false when it would not fit.
bool product(std::size_t a, std::size_t b, std::size_t c, std::size_t* result) {
  // The result counts only when true is returned; after an overflow it may be untouched or hold a
  // wrapped value.
  std::size_t ab = 0;
  return !__builtin_mul_overflow(a, b, &ab) && !__builtin_mul_overflow(ab, c, result);
}

// How the rows delivered by libpng become the record's rows.
enum class Layout { Index, Grey16, GreyAlpha, Colour, Unknown };

// Sets the transformations for the colour type and fills the palette.
// False when memory for the palette runs out.
bool prepare(ReadState* state, int colourType, int depth, const char* path, Layout* layout) {
  png_structp png = state->png;
  png_infop info = state->info;
  PngImage* image = state->image;
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
      if (depth == 16) {
        *layout = Layout::Grey16;
        return true;
      }
      *layout = Layout::Index;
      // Packed samples of 1, 2 or 4 bits are spread to one byte each, so convertRows can address a
      // pixel by its byte position.
      png_set_packing(png);
      // One entry for each possible sample value: depth 2 gives 4 entries, depth 8 gives 256,
      // which is why the size needs more than 8 bits.
      image->paletteSize = static_cast<std::uint16_t>(1u << depth);
      image->palette = static_cast<PngPaletteEntry*>(
          std::calloc(image->paletteSize, sizeof(PngPaletteEntry)));
      if (image->palette == nullptr) return false;
      for (int i = 0; i < image->paletteSize; ++i) {
        const auto level = static_cast<std::int16_t>(i);
        image->palette[i] = {level, level, level, 0, 0};
      }
      return true;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      *layout = Layout::GreyAlpha;
      return true;
    case PNG_COLOR_TYPE_RGB:
    case PNG_COLOR_TYPE_RGB_ALPHA:
      *layout = Layout::Colour;
      // With 16-bit samples reduced to 8, a colour pixel is 3 bytes without alpha and 4 with it;
      // convertRows tells the two apart by that size.
      if (depth == 16) png_set_strip_16(png);
      return true;
    case PNG_COLOR_TYPE_PALETTE: {
      *layout = Layout::Index;
      png_set_packing(png);
      png_colorp entries = nullptr;
      int entryCount = 0;
      if (png_get_PLTE(png, info, &entries, &entryCount) == 0) entryCount = 0;
      png_bytep alphas = nullptr;
      int alphaCount = 0;
      // A tRNS chunk may be shorter than the palette, and entries beyond its end are opaque. With
      // 16 colours and a single alpha of 0, entry 0 gets transparency 255 and entries 1 to 15 get
      // 0.
      if (png_get_tRNS(png, info, &alphas, &alphaCount, nullptr) == 0) alphaCount = 0;
      image->paletteSize = static_cast<std::uint16_t>(entryCount);
      // At least one entry is requested because calloc may return null for a size of zero, which
      // the check below would take for lack of memory.
      image->palette = static_cast<PngPaletteEntry*>(
          std::calloc(entryCount > 0 ? entryCount : 1, sizeof(PngPaletteEntry)));
      if (image->palette == nullptr) return false;
      for (int i = 0; i < entryCount; ++i) {
        const std::int16_t transparency =
            i < alphaCount ? static_cast<std::int16_t>(255 - alphas[i]) : 0;
        image->palette[i] = {entries[i].red, entries[i].green, entries[i].blue, 0,
                             transparency};
      }
      return true;
    }
    default:
      *layout = Layout::Unknown;
      ctrace(1, _gtprintf(qm_LangTrans("Das Format %d in dem Bild %s ist nicht bekannt."),
                          colourType, path));
      return true;
  }
}

// Copies the delivered rows into index rows or byte planes.
bool convertRows(ReadState* state, Layout layout, std::size_t bytesPerPixel) {
  PngImage* image = state->image;
  const auto width = static_cast<std::size_t>(image->pixelWidth);
  const auto height = static_cast<std::size_t>(image->pixelHeight);
  if (layout == Layout::Index || layout == Layout::Unknown) {
    // calloc leaves row 0 null until the block is attached. If the block cannot be had,
    // qm_FreePngImage can still free the row table later, as free accepts the null row 0.
    image->indexRows = static_cast<std::uint8_t**>(std::calloc(height, sizeof(std::uint8_t*)));
    auto* block = static_cast<std::uint8_t*>(std::malloc(width * height));
    if (image->indexRows == nullptr || block == nullptr) {
      std::free(block);
      return false;
    }
    for (std::size_t i = 0; i < height; ++i) {
      // All rows lie in one block that starts at row 0; qm_FreePngImage relies on this and frees
      // the block through that row.
      image->indexRows[i] = block + i * width;
      for (std::size_t j = 0; j < width; ++j)
        image->indexRows[i][j] = state->rows[i][j * bytesPerPixel];
    }
    return true;
  }

  // Grey with alpha is named explicitly because its pixel size is 2 bytes at depth 8. Grey16 also
  // has 2 bytes but no alpha, so size alone would not decide it.
  const bool withAlpha = layout == Layout::GreyAlpha || bytesPerPixel == 4;
  const std::size_t planeCount = withAlpha ? 4 : 3;
  image->planeRows = static_cast<PngRowPlanes*>(std::calloc(height, sizeof(PngRowPlanes)));
  auto* block = static_cast<std::uint8_t*>(std::malloc(width * height * planeCount));
  if (image->planeRows == nullptr || block == nullptr) {
    std::free(block);
    return false;
  }
  for (std::size_t i = 0; i < height; ++i) {
    std::uint8_t* at = block + i * width * planeCount;
    PngRowPlanes& planes = image->planeRows[i];
    // The planes of one row lie one after another. With width 100 and alpha, row 2 starts at byte
    // 800: red at 800, green at 900, blue at 1000, inverse alpha at 1100. Red of row 0 is
    // therefore the start of the whole block.
    planes = {at, at + width, at + 2 * width, withAlpha ? at + 3 * width : nullptr};
    const png_bytep row = state->rows[i];
    for (std::size_t j = 0; j < width; ++j) {
      const png_bytep pixel = row + j * bytesPerPixel;
      switch (layout) {
        case Layout::Grey16:  // high byte of the sample
          planes.red[j] = planes.green[j] = planes.blue[j] = pixel[0];
          break;
        case Layout::GreyAlpha:  // 8 bits: grey, alpha; 16 bits: their high bytes
          planes.red[j] = planes.green[j] = planes.blue[j] = pixel[0];
          // Half the pixel size is the offset of the alpha sample: 2 / 2 = 1 at depth 8, 4 / 2 = 2
          // at depth 16, where PNG stores the high byte first.
          planes.inverseAlpha[j] = static_cast<std::uint8_t>(255 - pixel[bytesPerPixel / 2]);
          break;
        default:
          planes.red[j] = pixel[0];
          planes.green[j] = pixel[1];
          planes.blue[j] = pixel[2];
          if (withAlpha) planes.inverseAlpha[j] = static_cast<std::uint8_t>(255 - pixel[3]);
          break;
      }
    }
  }
  return true;
}

// The libpng part of the reader. A libpng error comes back through the
// setjmp below; all that was allocated is reachable from `state`.
int readWithLibpng(ReadState* state, const char* path) {
  state->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state, _pngError, _pngWarning);
  if (state->png != nullptr) state->info = png_create_info_struct(state->png);
  if (state->png == nullptr || state->info == nullptr) {
    std::printf("Error allocating PNG data structures\n");
    std::fflush(stdout);
    releaseRead(state);
    return 0;
  }
  // Control returns here with a nonzero value when _pngError jumps, also for the png_error calls
  // below. Locals changed after setjmp are not dependable at that point, so the cleanup goes
  // through state, whose record lives in the caller's frame.
  if (setjmp(png_jmpbuf(state->png)) != 0) {
    std::printf("Error reading PNG image.\n");
    std::fflush(stdout);
    releaseRead(state);
    qm_FreePngImage(state->image);
    return 0;
  }
  png_init_io(state->png, state->file);
  png_read_info(state->png, state->info);

  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int depth = 0;
  int colourType = 0;
  png_get_IHDR(state->png, state->info, &width, &height, &depth, &colourType, nullptr, nullptr,
               nullptr);
  const GLint limit = largestTexture();
  // Checked before the image is touched, so a refusal leaves nothing in it to free. Rejecting zero
  // sizes also protects the later division by width.
  if (width == 0 || height == 0 || width > static_cast<png_uint_32>(limit) ||
      height > static_cast<png_uint_32>(limit)) {
    qm_Error(QM_ERR_PROGRAM,
             _gtprintf("Das Bild %s ist mit %u x %u Pixeln zu groß für eine Textur (höchstens %d).",
                       path, static_cast<unsigned>(width), static_cast<unsigned>(height),
                       static_cast<int>(limit)),
             kPngSource, "qm_Read_Png_Image", __LINE__);
    releaseRead(state);
    return 0;
  }
  // The size must be stored before any rows are attached, because qm_FreePngImage frees the pixel
  // block only when pixelHeight is above 0.
  PngImage* image = state->image;
  image->pixelWidth = static_cast<std::int32_t>(width);
  image->pixelHeight = static_cast<std::int32_t>(height);
  image->width = static_cast<float>(width);
  image->height = static_cast<float>(height);

  Layout layout = Layout::Unknown;
  // png_error does not return; it ends in the setjmp branch above, which frees whatever the image
  // already holds.
  if (!prepare(state, colourType, depth, path, &layout)) png_error(state->png, "out of memory");
  // Interlace handling and the transformations chosen in prepare must be set before
  // png_read_update_info, which works them into the row size queried next.
  png_set_interlace_handling(state->png);
  png_read_update_info(state->png, state->info);

  const std::size_t rowBytes = png_get_rowbytes(state->png, state->info);
  std::size_t total = 0;
  if (!product(rowBytes, height, 1, &total)) png_error(state->png, "image too large");
  state->pixels = static_cast<png_bytep>(std::malloc(total));
  state->rows = static_cast<png_bytepp>(std::calloc(height, sizeof(png_bytep)));
  if (state->pixels == nullptr || state->rows == nullptr) png_error(state->png, "out of memory");
  // png_read_image writes through these pointers, so each must address its own rowBytes within the
  // block.
  for (png_uint_32 i = 0; i < height; ++i) state->rows[i] = state->pixels + i * rowBytes;
  png_read_image(state->png, state->rows);
  png_read_end(state->png, nullptr);

  // Exact because every known layout now has whole bytes per pixel: an RGB row of 100 pixels has
  // 300 bytes, giving 3. A packed 4-bit row would have 50 and give 0, hence the unpacking in
  // prepare.
  const std::size_t bytesPerPixel = rowBytes / width;
  if (!convertRows(state, layout, bytesPerPixel)) png_error(state->png, "out of memory");
  releaseRead(state);
  return 1;
}

// Fills `rgba` (width × height × 4 bytes) from the image turned by 180
// degrees: row i, column j goes to pixel (height-1-i) · width + (width-1-j).
void fillTurned(const PngImage& image, std::uint8_t* rgba) {
  const auto width = static_cast<std::size_t>(image.pixelWidth);
  const auto height = static_cast<std::size_t>(image.pixelHeight);
  for (std::size_t i = 0; i < height; ++i) {
    for (std::size_t j = 0; j < width; ++j) {
      // In an image 3 wide and 2 high, row 0, column 0 goes to pixel 1 * 3 + 2 = 5, byte 20, and
      // row 1, column 2 goes to pixel 0.
      std::uint8_t* out = rgba + 4 * ((height - 1 - i) * width + (width - 1 - j));
      if (image.indexRows != nullptr) {
        const std::uint8_t index = image.indexRows[i][j];
        if (index < image.paletteSize) {
          const PngPaletteEntry& entry = image.palette[index];
          out[0] = static_cast<std::uint8_t>(entry.red);
          out[1] = static_cast<std::uint8_t>(entry.green);
          out[2] = static_cast<std::uint8_t>(entry.blue);
        } else {  // an index the palette lacks reads as black
          out[0] = out[1] = out[2] = 0;
        }
        out[3] = 255;
      } else {
        const PngRowPlanes& planes = image.planeRows[i];
        out[0] = planes.red[j];
        out[1] = planes.green[j];
        out[2] = planes.blue[j];
        // The planes store 255 minus alpha, so the subtraction restores it: a stored 55 becomes
        // 200. Without the plane the pixel is opaque.
        out[3] = planes.inverseAlpha != nullptr
                     ? static_cast<std::uint8_t>(255 - planes.inverseAlpha[j])
                     : 255;
      }
    }
  }
}

// The image record shared by all loads; emptied after each.
PngImage sharedImage{};

}  // namespace

void _pngWarning(png_struct_def* /*png*/, const char* message) {
  std::printf("libpng: %s\n", message);
  std::fflush(stdout);
}

void _pngError(png_struct_def* png, const char* message) {
  std::printf("libpng: %s\n", message);
  std::fflush(stdout);
  // libpng requires its error handler not to return. The jump lands in readWithLibpng, whose frame
  // is still active during every libpng call made after its setjmp.
  png_longjmp(png, 1);
}

// Returns 1 with the image filled, to be freed by the caller with qm_FreePngImage, or 0. The image
// should come in empty, since its pointers are overwritten without being freed.
int qm_Read_Png_Image(PngImage* image, const char* path) {
  ReadState state;
  // The state closes the stream itself: a libpng error jumps past destructors.
  state.file = qm_OpenStream(path, "rb").release();
  if (state.file == nullptr) {
    qm_Error(QM_ERR_OPEN, "", kPngSource, "qm_Read_Png_Image", 322);
    return 0;
  }
  state.image = image;
  return readWithLibpng(&state, path);
}

// Accepts null and partly filled images. The final reset clears the pointers, so freeing the same
// record twice does no harm.
void qm_FreePngImage(PngImage* image) {
  if (image == nullptr) return;
  std::free(image->palette);
  if (image->indexRows != nullptr) {
    if (image->pixelHeight > 0) std::free(image->indexRows[0]);
    std::free(image->indexRows);
  }
  if (image->planeRows != nullptr) {
    if (image->pixelHeight > 0) std::free(image->planeRows[0].red);
    std::free(image->planeRows);
  }
  *image = PngImage{};
}

int LadeTexturFromPNG(std::uint32_t* texture, const char* path, int mode) {
  if (texture == nullptr || !qmGL_BringUp()) return 0;
  glGenTextures(1, texture);
  glBindTexture(GL_TEXTURE_2D, *texture);
  // Rows of 4-byte pixels meet this alignment at any width, so the buffer from fillTurned needs no
  // padding.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

  const std::string shown = _gtprintf("loading texture %s", qm_field::orEmpty(path));
  qm_Info(4, "", shown.c_str());
  ctrace(0, shown.c_str());

  PngImage* image = &sharedImage;
  // The context is up by now, so the reader can check the size against the driver's real limit. A
  // failed read leaves no allocations in the shared record.
  if (qm_Read_Png_Image(image, path) == 0) return 0;

  // Taken with malloc, which the out-of-memory handler does not cover: a
  // picture too large for memory is refused, not fatal.
  struct FreeBytes {
    void operator()(std::uint8_t* bytes) const { std::free(bytes); }
  };
  std::size_t bytes = 0;
  std::unique_ptr<std::uint8_t, FreeBytes> rgba;
  if (product(static_cast<std::size_t>(image->pixelWidth),
              static_cast<std::size_t>(image->pixelHeight), 4, &bytes))
    rgba.reset(static_cast<std::uint8_t*>(std::malloc(bytes)));
  // Covers both an overflowing size, where malloc was not tried, and a failed malloc.
  if (!rgba) {
    ctrace(1, _gtprintf("%s %s %d; cant read %s", kPngSource, "LadeTexturFromPNG", 427, path));
    qm_FreePngImage(image);
    return 0;
  }
  fillTurned(*image, rgba.get());
  // GLU builds every mipmap level, which the minifying filter set below depends on, and rescales
  // sizes that are not powers of two.
  const GLint result = gluBuild2DMipmaps(GL_TEXTURE_2D, 4, image->pixelWidth, image->pixelHeight,
                                         GL_RGBA, GL_UNSIGNED_BYTE, rgba.get());
  // The pixels were already copied to rgba, so the shared record can be emptied before the result
  // is examined; rgba frees itself on return.
  qm_FreePngImage(image);
  if (result != 0) {
    const char* reason = reinterpret_cast<const char*>(gluErrorString(static_cast<GLenum>(result)));
    std::fprintf(stderr, "GLULib%s\n", qm_field::orEmpty(reason));
    qm_Error(QM_ERR_PROGRAM, _gtprintf("GLULib%s", qm_field::orEmpty(reason)), kPngSource,
             "LadeTexturFromPNG", __LINE__);
    return 0;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
  return 0;
}
