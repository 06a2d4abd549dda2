// The GIF reader: structure, palettes and LZW decoding of GIF files into a
// caller's RGBA float array. Files come from outside: every code is checked
// against the table before use, prefix chains are followed a bounded number
// of steps, and no pixel goes outside the image or the array.
#include "qm_gif.h"

#include "qm_files.h"
#include "qm_strings.h"
#include "qm_translate.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

// Walks a GIF block by block and writes its pixels bottom row first, so the top image row lands in
// the last array row. gif2array checks the first image's size with getGifSize; gifLeseGiffile then
// opens the file again and hands image blocks to decodeGifBlock, which sets up palette, table and
// bit buffer, runs decodeCodes and spreads interlaced rows with togrey. The steps share their
// state through the variables of namespace gif, so one file is decoded at a time and set-up order
// matters. A palette builder independent of the reader closes the code.
char gif_version[4] = {};
char gif_kommentar[1280] = {};

namespace {
namespace gif {

// One slot more than the 4096 codes that 12 bits can express; the stack of tran_out shares this
// size.
constexpr int kTableSize = 4097;
constexpr int kMaxCode = 4095;
constexpr int kMaxCodeWidth = 12;
// An interlaced image above this many pixels is left out (its buffer).
constexpr long kMaxBufferPixels = 64L * 1024 * 1024;

// One string of the LZW table, stored as its last byte plus the index of the entry holding
// everything before it. "ABC" is the byte C with the index of "AB" as prefix, so a walk along the
// prefixes yields the bytes from back to front.
struct Entry {
  std::uint8_t byte;
  std::int16_t prefix;  // -1 for a root
};

PlainStream file;
// Global and local colour tables are both read into this one array, and decodeGifBlock derives
// paletteFloats from it for each image.
unsigned char palette[256][3] = {};
float paletteFloats[256][4] = {};  // the palette as the array takes it
int screenWidth = 0, screenHeight = 0, screenPacked = 0, background = 0;
Entry tabelle[kTableSize] = {};
// Per entry: the length of its string and its first byte.
std::uint16_t stringLength[kTableSize] = {};
// Lets decodeCodes extend the previous string without walking a prefix chain; addEntry copies it
// from the prefix, as the first byte stays the same when a string grows.
std::uint8_t firstOf[kTableSize] = {};

// The image being decoded.
int imageWidth = 0, imageHeight = 0;
bool interlaced = false;
std::unique_ptr<std::uint8_t[]> interlaceBuffer;  // palette indices by image row
int row = 0, column = 0, pass = 0;
// Pixels counted off against width times height of the image. Those clipped by the array count
// too, otherwise the position in the image would drift.
long delivered = 0, total = 0;
float* rowStart = nullptr;  // the array row of `row` without interlace; null outside

// The caller's array.
float* pixels = nullptr;
// Measured in pixels; offsets into the array multiply by 4 for the components.
int arrayWidth = 0, arrayHeight = 0;

// LZW state.
int minimumCodeSize = 0, clearCode = 0, endCode = 0, nextFree = 0, codeWidth = 0, codeMask = 0;
// The code before the current one, or -1 right after a clear code, when there is no string to
// extend yet.
int previous = -1;
// Bits not yet consumed, the next code in the lowest ones; bitCount tells how many are valid.
unsigned long bitBuffer = 0;
int bitCount = 0;
// The current data sub-block, read whole; blockShort when the file ended inside it.
std::uint8_t blockData[256];
int blockPos = 0, blockEnd = 0;
bool blockShort = false;
bool dataEnded = false;
std::uint8_t stack[kTableSize];

// First row and row distance of the four interlace passes: 0, 8, 16..., then 4, 12..., then 2,
// 6..., then 1, 3...
constexpr int kPassStart[4] = {0, 4, 2, 1};
constexpr int kPassStep[4] = {8, 8, 4, 2};

// Low byte first: the bytes 0x40 0x01 give 320. Both bytes are consumed before the test, and -1
// stands for the end of the file, which no real word can equal.
int readWord() {
  const int low = hole_aus_datei();
  const int high = hole_aus_datei();
  if (low < 0 || high < 0) return -1;
  return low | (high << 8);
}

void closeFile() { file.reset(); }

bool openFile(const char* path) {
  closeFile();
  file = qm_OpenStream(path, "rb");
  return file != nullptr;
}

// Skips the data sub-blocks up to the terminator or the end of the file.
void skipSubBlocks() {
  // Expects the file to stand on a length byte. A length of 0 is the terminator and -1 the end of
  // the file; both end the loop.
  for (int length = hole_aus_datei(); length > 0; length = hole_aus_datei())
    for (int i = 0; i < length; ++i)
      if (hole_aus_datei() < 0) return;
}

// Signature, version, screen descriptor and global colour table; 0 or the
// code of getGifSize.
int readHead() {
  if (!gifLeseVersionskennung_ok()) return 4;
  if (gifscd() != 0) return 5;
  // The low three bits hold the table size as an exponent: 7 gives 1 << 8 = 256 colours, 0 gives
  // 2.
  if ((screenPacked & 0x80) != 0) leseGifColormap(1 << ((screenPacked & 7) + 1));
  return 0;
}

// Reads the next data sub-block; false at the end of the data.
bool nextBlock() {
  // After a block cut short by the end of the file its bytes are still decoded, and the next
  // request ends the data here.
  if (dataEnded || blockShort) {
    dataEnded = true;
    return false;
  }
  const int length = hole_aus_datei();
  const std::size_t got =
      length > 0 ? std::fread(blockData, 1, static_cast<std::size_t>(length), file.get()) : 0;
  blockPos = 0;
  blockEnd = static_cast<int>(got);
  // At the end of the file length is -1, which becomes the largest size_t, so the block counts as
  // short; for a terminator 0 < 0 leaves it false.
  blockShort = got < static_cast<std::size_t>(length);
  if (got == 0) {
    dataEnded = true;
    return false;
  }
  return true;
}

void pointAtRow() {
  // The array runs from the bottom row up: with arrayHeight 100, image row 0 starts at array row
  // 99. Rows below the array give null, and the writers then skip the pixels but keep counting.
  rowStart = pixels != nullptr && row < arrayHeight
                 ? pixels + 4 * static_cast<long>(arrayWidth) * (arrayHeight - row - 1)
                 : nullptr;
}

void advanceRow() {
  column = 0;
  if (!interlaced) {
    ++row;
    pointAtRow();
    return;
  }
  row += kPassStep[pass];
  // A small image can have empty passes, so several may be skipped at once. With 5 rows the order
  // is 0, 4, 2, 1, 3; after row 0 comes 8, which is too large, so pass 1 begins at 4. Past the
  // last pass row stays at or above imageHeight, and the writers drop anything further.
  while (row >= imageHeight && pass < 3) {
    ++pass;
    row = kPassStart[pass];
  }
}

}  // namespace gif
}  // namespace

// --- Files and structure ------------------------------------------------------------------

int hole_aus_datei() {
  if (gif::file == nullptr) return -1;
  // Takes the stream without locking it, since this is called for single bytes; the stream must
  // not be used by another thread meanwhile.
  const int c = getc_unlocked(gif::file.get());
  return c == EOF ? -1 : c;
}

// Consumes six bytes whatever they are, so the screen descriptor follows. The version is kept but
// not tested; a failed read leaves a byte that cannot match "GIF".
bool gifLeseVersionskennung_ok() {
  char signature[3];
  for (char& c : signature) c = static_cast<char>(hole_aus_datei());
  std::memset(gif_version, 0, sizeof gif_version);
  for (int i = 0; i < 3; ++i) {
    const int c = hole_aus_datei();
    if (c < 0) break;
    gif_version[i] = static_cast<char>(c);
  }
  return std::memcmp(signature, "GIF", 3) == 0;
}

int gifscd() {
  const int width = gif::readWord(), height = gif::readWord();
  const int packed = hole_aus_datei(), backgroundIndex = hole_aus_datei();
  const int aspect = hole_aus_datei();
  // An aspect byte other than 0 is refused, which also covers -1 from a file that ends here. The
  // screen fields are stored only once the whole descriptor has passed.
  if (width < 0 || height < 0 || packed < 0 || backgroundIndex < 0 || aspect != 0) return 5;
  gif::screenWidth = width;
  gif::screenHeight = height;
  gif::screenPacked = packed;
  gif::background = backgroundIndex;
  return 0;
}

void leseGifColormap(int entries) {
  for (int i = 0; i < entries && i < 256; ++i)
    for (unsigned char& component : gif::palette[i]) {
      // Components missing at the end of the file become 0, and table entries from the count
      // upward keep their former colours.
      const int c = hole_aus_datei();
      component = static_cast<unsigned char>(c < 0 ? 0 : c);
    }
}

// Called for any extension block, not just comments. Each sub-block overwrites the one before, so
// the text of the last one remains. A sub-block has at most 255 bytes, which leaves room for the
// final zero.
void gifLeseKommentar() {
  hole_aus_datei();  // the label
  for (int length = hole_aus_datei(); length > 0; length = hole_aus_datei()) {
    int stored = 0;
    for (int i = 0; i < length; ++i) {
      const int c = hole_aus_datei();
      if (c < 0) {
        gif_kommentar[stored] = '\0';
        return;
      }
      gif_kommentar[stored++] = static_cast<char>(c);
    }
    gif_kommentar[stored] = '\0';
  }
}

// Returns 0 with the size of the first image, 1 if the trailer comes before an image, 2 for an
// unknown block or a file that ends early, 3 if it cannot be opened, 4 or 5 for a bad head. Either
// output pointer may be null, and both stay untouched on failure.
int getGifSize(const char* path, int* width, int* height) {
  if (!gif::openFile(path)) return 3;
  int result = gif::readHead();
  while (result == 0) {
    const int block = hole_aus_datei();
    // Stray zero bytes between blocks are passed over.
    if (block == 0) continue;
    if (block == '!') {
      gifLeseKommentar();
    } else if (block == ',') {
      // Left and top offset are read just to reach the size.
      gif::readWord();
      gif::readWord();
      const int w = gif::readWord(), h = gif::readWord();
      if (w < 0 || h < 0) {
        result = 2;
        break;
      }
      if (width != nullptr) *width = w;
      if (height != nullptr) *height = h;
      break;
    } else {
      result = block == ';' ? 1 : 2;
    }
  }
  gif::closeFile();
  return result;
}

// Returns 0 in every case, so problems have to be found beforehand through getGifSize. Image
// blocks are decoded one after another into the same array until the trailer, an unknown byte or
// the end of the file.
int gifLeseGiffile(int width, int height, const char* path) {
  gif::arrayWidth = width;
  gif::arrayHeight = height;
  if (!gif::openFile(path)) return 0;
  if (gif::readHead() == 0) {
    for (;;) {
      const int block = hole_aus_datei();
      if (block == 0) continue;
      if (block == '!') {
        gifLeseKommentar();
      } else if (block == ',') {
        decodeGifBlock();
      } else {
        break;
      }
    }
  }
  gif::closeFile();
  return 0;
}

int gif2array(const char* path, int width, int height, float* pixels) {
  int imageWidth = 0, imageHeight = 0;
  const int code = getGifSize(path, &imageWidth, &imageHeight);
  if (code != 0) return code;
  // Only the first image is measured here; larger ones later in the file are clipped by the row
  // and column tests of the writers.
  if (imageWidth > width || imageHeight > height) return 10;
  gif::pixels = pixels;
  gifLeseGiffile(width, height, path);
  // Without an array the writers do nothing, so the caller's memory is not touched after this
  // call.
  gif::pixels = nullptr;
  return 0;
}

char* getgiferror(int code) {
  switch (code) {
    case 3: return qm_StrAlloc("getgiferror", qm_LangTrans("Die GIF-Datei kann nicht geladen werden."));
    case 4: return qm_StrAlloc("getgiferror", qm_LangTrans("Die GIF-Versionskennung ist defekt."));
    case 5: return qm_StrAlloc("getgiferror", "The 'gif-scd'-flag is wrong");
    case 10: return qm_StrAlloc("getgiferror", qm_LangTrans("Falsche Größenangabe"));
    // Codes 1 and 2 of getGifSize have no text of their own and appear by number.
    default: return qm_StrAlloc("getgiferror", _gtprintf(qm_LangTrans("Fehlernummer %d"), code));
  }
}

// --- Decoding ------------------------------------------------------------------------------

void rooter() {
  // Every entry becomes a root, so a prefix chain left over from before the clear code cannot
  // survive.
  for (int i = 0; i < gif::kTableSize; ++i)
    gif::tabelle[i] = {static_cast<std::uint8_t>(i & 0xFF), -1};
  // With a minimum code size of 8, the roots are 0 to 255, the clear code 256, the end code 257
  // and the first free entry 258.
  gif::clearCode = 1 << gif::minimumCodeSize;
  for (int i = 0; i < gif::clearCode; ++i) {
    gif::stringLength[i] = 1;
    gif::firstOf[i] = static_cast<std::uint8_t>(i & 0xFF);
  }
  gif::endCode = gif::clearCode + 1;
  gif::nextFree = gif::clearCode + 2;
  gif::previous = -1;
}

void set_mask() {
  // Codes start one bit wider than the roots to make room for the clear and end codes: 8 gives 9
  // bits and mask 511.
  gif::codeWidth = gif::minimumCodeSize + 1;
  gif::codeMask = (1 << gif::codeWidth) - 1;
}

int gnxcic() {
  if (gif::dataEnded) return -1;
  if (gif::blockPos == gif::blockEnd && !gif::nextBlock()) return -1;
  return gif::blockData[gif::blockPos++];
}

int uncode() {
  // Codes are packed from the lowest bit up and may straddle bytes and sub-blocks. With 4 bits
  // left and a width of 9, one byte brings 12; the code takes 9 and 3 remain.
  while (gif::bitCount < gif::codeWidth) {
    const int c = gnxcic();
    if (c < 0) return -1;
    gif::bitBuffer |= static_cast<unsigned long>(c) << gif::bitCount;
    gif::bitCount += 8;
  }
  const int code = static_cast<int>(gif::bitBuffer & static_cast<unsigned long>(gif::codeMask));
  gif::bitBuffer >>= gif::codeWidth;
  gif::bitCount -= gif::codeWidth;
  return code;
}

void pixel_in_array(int imageRow, int imageColumn, int index) {
  if (gif::pixels == nullptr || imageRow < 0 || imageColumn < 0 ||
      imageRow >= gif::arrayHeight || imageColumn >= gif::arrayWidth)
    return;
  // In a 10 by 5 array, row 0, column 3 starts at float 4 * (3 + 10 * 4) = 172.
  float* element = gif::pixels + 4 * (static_cast<long>(imageColumn) +
                                      static_cast<long>(gif::arrayWidth) *
                                          (gif::arrayHeight - imageRow - 1));
  std::memcpy(element, gif::paletteFloats[index & 0xFF], sizeof gif::paletteFloats[0]);
}

void sc_out(int index) {
  if (gif::row < gif::imageHeight && gif::column < gif::imageWidth)
    gif::interlaceBuffer[static_cast<std::size_t>(gif::row) * gif::imageWidth + gif::column] =
        static_cast<std::uint8_t>(index);
}

// Sends one palette index to the interlace buffer or straight into the array. Clipped pixels still
// advance delivered and column, which keeps the following ones in place.
void code_out(int index) {
  if (gif::delivered >= gif::total) return;
  if (gif::interlaced)
    sc_out(index);
  else if (gif::rowStart != nullptr && gif::column < gif::arrayWidth)
    std::memcpy(gif::rowStart + 4 * gif::column, gif::paletteFloats[index & 0xFF],
                sizeof gif::paletteFloats[0]);
  ++gif::delivered;
  if (++gif::column >= gif::imageWidth) gif::advanceRow();
}

// Stacks the bytes from last to first, then pops them in reading order. Returns the first byte,
// which becomes the end of the next table entry, or -1 with no pixel written if the chain leaves
// the table. The code must not be negative.
int tran_out(int code) {
  int depth = 0;
  for (int at = code; at >= 0; at = gif::tabelle[at].prefix) {
    if (depth >= gif::kMaxCode + 1 || at >= gif::nextFree) return -1;
    gif::stack[depth++] = gif::tabelle[at].byte;
  }
  const int first = gif::stack[depth - 1];
  while (depth > 0) code_out(gif::stack[--depth]);
  return first;
}

namespace {
namespace gif {

// The first byte of an entry's string; -1 when its chain is corrupt.
int firstByte(int code) {
  int at = code;
  for (int steps = 0; tabelle[at].prefix >= 0; ++steps) {
    if (steps > kMaxCode) return -1;
    at = tabelle[at].prefix;
  }
  return tabelle[at].byte;
}

void addEntry(int prefix, int byte) {
  // A full table stays as it is; codes go on at 12 bits until a clear code.
  if (nextFree > kMaxCode) return;
  tabelle[nextFree] = {static_cast<std::uint8_t>(byte), static_cast<std::int16_t>(prefix)};
  stringLength[nextFree] = static_cast<std::uint16_t>(stringLength[prefix] + 1);
  firstOf[nextFree] = firstOf[prefix];
  ++nextFree;
  // The width grows as soon as the next free index needs another bit: storing entry 511 makes
  // nextFree 512, so the next code is read with 10 bits. At 12 bits it stops growing.
  if (nextFree == (1 << codeWidth) && codeWidth < kMaxCodeWidth) {
    ++codeWidth;
    codeMask = (1 << codeWidth) - 1;
  }
}

bool allDelivered() { return delivered >= total; }

// The string of `code` (below nextFree) out. A string that fits the rest of
// the current row is written from its last pixel back along the prefix
// chain; others go pixel by pixel through tran_out.
void emitString(int code) {
  const int length = stringLength[code];
  // A string that crosses the row end or the last pixel needs the row change and the limit tests
  // of code_out for each pixel.
  if (delivered + length > total || column + length > imageWidth) {
    tran_out(code);
    return;
  }
  if (interlaced) {
    if (row < imageHeight) {
      std::uint8_t* out =
          interlaceBuffer.get() + static_cast<std::size_t>(row) * imageWidth + column;
      // The chain gives the last byte first, so i counts down: for "ABC", C goes to out[2], B to
      // out[1] and A to out[0].
      for (int at = code, i = length - 1; i >= 0; --i, at = tabelle[at].prefix)
        out[i] = tabelle[at].byte;
    }
  } else if (rowStart != nullptr) {
    float* out = rowStart + 4 * static_cast<long>(column);
    // Testing the array edge once for the whole string spares the test per pixel in the usual
    // case.
    if (column + length <= arrayWidth) {
      for (int at = code, i = length - 1; i >= 0; --i, at = tabelle[at].prefix)
        std::memcpy(out + 4 * i, paletteFloats[tabelle[at].byte], sizeof paletteFloats[0]);
    } else {
      for (int at = code, i = length - 1; i >= 0; --i, at = tabelle[at].prefix)
        if (column + i < arrayWidth)
          std::memcpy(out + 4 * i, paletteFloats[tabelle[at].byte], sizeof paletteFloats[0]);
    }
  }
  column += length;
  delivered += length;
  if (column >= imageWidth) advanceRow();
}

// The codes of the image data up to its end, as uncode and procode take
// them, with the bit buffer kept in registers.
void decodeCodes() {
  std::uint64_t bits = bitBuffer;
  int count = bitCount;
  for (;;) {
    if (count < codeWidth) {
      // Whole bytes of the current sub-block first, then the next sub-blocks.
      while (count <= 56 && blockPos < blockEnd) {
        // At most 56 bits are held before this shift, so a further byte still fits the 64.
        bits |= static_cast<std::uint64_t>(blockData[blockPos++]) << count;
        count += 8;
      }
      while (count < codeWidth) {
        if (dataEnded || (blockPos == blockEnd && !nextBlock())) {
          bitBuffer = static_cast<unsigned long>(bits);
          bitCount = count;
          return;
        }
        bits |= static_cast<std::uint64_t>(blockData[blockPos++]) << count;
        count += 8;
      }
    }
    const int code = static_cast<int>(bits & static_cast<std::uint64_t>(codeMask));
    bits >>= codeWidth;
    count -= codeWidth;
    if (code == clearCode) {
      rooter();
      set_mask();
      continue;
    }
    // Codes above nextFree have no meaning yet. The limit of 4095 also matters once nextFree is
    // 4096: from here on a code equal to nextFree has a free slot.
    if (code == endCode || code > nextFree || code > kMaxCode) break;
    if (previous < 0) {
      if (code >= clearCode) break;  // the first code must be a root
      emitString(code);
    } else if (code < nextFree) {
      // The new entry is the previous string plus the first byte of the current one: "AB" followed
      // by "CD" defines "ABC".
      addEntry(previous, firstOf[code]);
      emitString(code);
    } else {
      // The code being defined: the previous string and its own first byte.
      addEntry(previous, firstOf[previous]);
      // Comes after addEntry, as the entry must exist before its chain is followed. If the
      // previous string is "AB", the code stands for "ABA".
      emitString(code);
    }
    previous = code;
    if (allDelivered()) break;
  }
  bitBuffer = static_cast<unsigned long>(bits);
  bitCount = count;
}

}  // namespace gif
}  // namespace

// Handles a single code by the same table rules as decodeCodes, so a change to one belongs in the
// other too. False means that decoding is over, whether finished or broken; a -1 from uncode has
// to be caught before the call.
bool procode(int code) {
  namespace g = gif;
  if (code == g::clearCode) {
    rooter();
    set_mask();
    return true;
  }
  if (code == g::endCode || code > g::nextFree || code > g::kMaxCode) return false;
  if (g::previous < 0) {
    if (code >= g::clearCode) return false;  // the first code must be a root
    tran_out(code);
    g::previous = code;
    return !g::allDelivered();
  }
  if (code < g::nextFree) {
    const int first = tran_out(code);
    if (first < 0) return false;
    g::addEntry(g::previous, first);
  } else {
    // The entry is not defined yet, so its string is written in two parts, the previous string and
    // then its first byte, before being added.
    const int first = g::firstByte(g::previous);
    if (first < 0 || tran_out(g::previous) < 0) return false;
    code_out(first);
    g::addEntry(g::previous, first);
  }
  g::previous = code;
  return !g::allDelivered();
}

bool speicher_holen() {
  // Without interlace the pixels go straight into the array and no buffer is needed.
  if (!gif::interlaced) return true;
  const long count = static_cast<long>(gif::imageWidth) * gif::imageHeight;
  if (count > gif::kMaxBufferPixels) return false;
  // Only delivered pixels are read back: no need to clear it.
  gif::interlaceBuffer.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(count)]);
  return gif::interlaceBuffer != nullptr;
}

void speicher_wech() { gif::interlaceBuffer.reset(); }

// Turns the buffered indices into palette colours; nothing is made grey. Where data ended early,
// the count of delivered pixels marks how far the buffer is filled: width 10, height 16 and 25
// pixels give rows 0 and 8 in full and five pixels of row 4.
void togrey() {
  // The rows in the order of the passes, as far as pixels were delivered.
  namespace g = gif;
  long left = g::delivered;
  for (int pass = 0; pass < 4; ++pass)
    for (int r = g::kPassStart[pass]; r < g::imageHeight; r += g::kPassStep[pass]) {
      if (left <= 0) return;
      const long columns = left < g::imageWidth ? left : g::imageWidth;
      left -= columns;
      if (g::pixels == nullptr || r >= g::arrayHeight) continue;
      const std::uint8_t* in =
          g::interlaceBuffer.get() + static_cast<std::size_t>(r) * g::imageWidth;
      float* out = g::pixels + 4 * static_cast<long>(g::arrayWidth) * (g::arrayHeight - r - 1);
      const long shown = columns < g::arrayWidth ? columns : g::arrayWidth;
      for (long c = 0; c < shown; ++c)
        std::memcpy(out + 4 * c, g::paletteFloats[in[c]], sizeof g::paletteFloats[0]);
    }
}

// Starts right behind the ',' and leaves the file behind the image data, so the caller can read
// the next block. A descriptor cut short by the end of the file returns before any image state
// changes.
void decodeGifBlock() {
  namespace g = gif;
  g::readWord();
  g::readWord();
  const int width = g::readWord(), height = g::readWord(), packed = hole_aus_datei();
  if (width < 0 || height < 0 || packed < 0) return;
  g::imageWidth = width;
  g::imageHeight = height;
  g::interlaced = (packed & 0x40) != 0;
  // Has to come before paletteFloats is computed, as a local table replaces entries of the same
  // palette.
  if ((packed & 0x80) != 0) leseGifColormap(1 << ((packed & 7) + 1));
  for (int i = 0; i < 256; ++i) {
    for (int k = 0; k < 3; ++k) g::paletteFloats[i][k] = g::palette[i][k] / 255.0F;
    g::paletteFloats[i][3] = 1.0F;
  }
  const int minimum = hole_aus_datei();
  if (minimum < 0) return;
  // A code size beyond 11 bits leaves no room for the table's own codes.
  const bool usable = minimum >= 1 && minimum <= 11;
  // The 8 merely keeps the field in range; an unusable size has its data skipped below without
  // decoding.
  g::minimumCodeSize = usable ? minimum : 8;
  g::row = g::column = g::pass = 0;
  g::delivered = 0;
  g::total = static_cast<long>(width) * height;
  g::pointAtRow();
  g::bitBuffer = 0;
  g::bitCount = 0;
  g::blockPos = g::blockEnd = 0;
  g::blockShort = false;
  g::dataEnded = false;
  if (!usable || !speicher_holen()) {
    g::skipSubBlocks();
    return;
  }
  rooter();
  set_mask();
  g::decodeCodes();
  // Reads the interlace buffer, so it must run before speicher_wech frees it.
  if (g::interlaced) togrey();
  speicher_wech();
  // The rest of the image data up to its terminator (the current sub-block
  // is read whole already).
  if (!g::dataEnded) g::skipSubBlocks();
}

void printGifColormap() {
  for (int i = 0; i < 256; ++i)
    std::printf("Nummer:%d Rot:%d Grün:%d Blau:%d\n", i, gif::palette[i][0], gif::palette[i][1],
                gif::palette[i][2]);
}

// --- Palettes -----------------------------------------------------------------------------

void hsv_to_rgb(float hue, float saturation, float value, int* red, int* green, int* blue) {
  if (hue >= 360) hue = 0;
  const float sector = hue / 60;
  const int i = static_cast<int>(std::floor(sector));
  const float f = sector - i;
  const float p = value * (1 - saturation), q = value * (1 - saturation * f),
              t = value * (1 - saturation * (1 - f));
  // These are the values for sector 0; the switch changes them for sectors 1 to 5.
  float r = value, g = t, b = p;
  switch (i) {
    case 1: r = q; g = value; b = p; break;
    case 2: r = p; g = value; b = t; break;
    case 3: r = p; g = q; b = value; break;
    case 4: r = t; g = p; b = value; break;
    case 5: r = value; g = p; b = q; break;
    default: break;
  }
  *red = static_cast<int>(r * 255);
  *green = static_cast<int>(g * 255);
  *blue = static_cast<int>(b * 255);
}

void setze_paletten_register(unsigned char (*target)[3], int index, int red, int green,
                             int blue) {
  // Indices outside 0 to 255 and a null target are ignored, so callers can count on without
  // testing.
  if (target == nullptr || index < 0 || index > 255) return;
  target[index][0] = static_cast<unsigned char>(red);
  target[index][1] = static_cast<unsigned char>(green);
  target[index][2] = static_cast<unsigned char>(blue);
}

// Fills entries 0 to 251: black, 4 * 55 = 220 hues and 31 greys. The last four entries are left as
// they were.
void palette_init(unsigned char (*target)[3]) {
  int index = 0;
  setze_paletten_register(target, index++, 0, 0, 0);
  constexpr float kVariants[4][2] = {{1, 1}, {0.5F, 1}, {1, 0.5F}, {0.5F, 0.5F}};
  for (const auto& variant : kVariants)
    for (int h = 0; h < 55; ++h) {
      int r = 0, g = 0, b = 0;
      // Steps of 360 / 56 degrees, about 6.4, end near 347, short of a second red. Each variant
      // gives saturation and value for one round of hues.
      hsv_to_rgb(h * 360.0F / 56, variant[0], variant[1], &r, &g, &b);
      setze_paletten_register(target, index++, r, g, b);
    }
  for (int i = 1; i <= 31; ++i) {
    // Integer division makes the greys run from 2 at i = 1 to 63 at i = 31.
    const int grey = i * 131 / 64;
    setze_paletten_register(target, index++, grey, grey, grey);
  }
}
