// Entity information: the German information text of one entry (what it
// is, how it looks, what it measures, which attributes it carries), the
// corner listing of a surface, the on-line query label, the measurement
// displays and the drawing's content lists. The information builders and
// the measurement displays share one text buffer of 4096 bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

typedef struct _WidgetRec* Widget;

// --- The shared text buffer ----------------------------------------------------

inline constexpr std::size_t kInfoTextSize = 4096;

// Empties the text buffer.
void infoTextClear();
// Appends to the text buffer; the text is cut at 4095 bytes, never inside
// a UTF-8 sequence.
void infoTextAppend(std::string_view text);
// Appends "<label>:\t\t<value>\n"; the label passes the message catalogue.
void infoTextLine(const char* label, std::string_view value);
// The text so far (valid until the next change).
const char* infoText();

// --- Entry data ------------------------------------------------------------------

// The attribute text of the current index record, bounded by its length.
std::string entryAttributes();

// A texture definition ("txt=", "bmp=") as gettexturoptions returns it.
struct TextureDefinition {
  char name[1280];
  char directory[1280];
  std::uint8_t bitmap = 0;
  std::int16_t mode = 1;
  float values[14] = {};
};
// Positions in TextureDefinition::values.
inline constexpr int kTextureScale = 0, kTextureDepth = 3, kTextureSelfIllumination = 4,
                     kTextureOrigin = 5, kTextureFirstDirection = 8,
                     kTextureSecondDirection = 11;
void parseTextureDefinition(const char* definition, TextureDefinition& texture);

// --- Information lines ---------------------------------------------------------

// "<label>:\t\t<value>" without a line feed (scratch ring); the label is
// translated.
char* _tabbit(const char* label, const char* value);
char* _tabbit_int(const char* label, long value);
// The value with two decimals.
char* _tabbit_float(const char* label, double value);
// Display names of the two classification bytes (scratch ring): the names
// of the tables, any other value as its number after one blank.
char* _GeomName(int geometryKind);
char* _ApplicationName(int applicationType);

// --- Builders --------------------------------------------------------------------

// The information text of index record `entry` (scratch ring); with
// `withAttribute` set the raw attribute text closes it. Leaves the entry's
// index record and attribute text loaded.
char* queryentity_str(Widget widget, std::int32_t entry, std::uint8_t withAttribute);
// The same text without side effects: no picture viewer is started and the
// messages of damaged walls go to the status line without waiting.
char* queryentityquiet_str(Widget widget, std::int32_t entry);
// Corner points, edges and winding of a surface entry ("" when its index
// record cannot be read).
char* querysurf_str(Widget widget, std::int32_t entry);
// Appends the hatch lines of the current attribute text; `lineBuffer` is
// not used (the lines are formatted in place).
void _CheckHatch(char* lineBuffer);
// Appends "<label>\t<article number>" and the article's description from
// the table "artikel" for the item `key` of the current attribute text.
void _CheckArticle(Widget widget, const char* label, const char* key, char* textBuffer);
// Opens every copy of the picture `fileName` found in the sub-folders of
// "<QM_QUM>/textur/bitmaps" in the bitmap viewer; a name that is not a
// plain name is refused.
void _ShowTexture(Widget widget, const char* fileName);

// --- On-line query ---------------------------------------------------------------

// Shows the entry under the cursor pixel of talvosys in the label next to
// the cursor; hides the label when there is none.
void entityonlinequery(Widget widget, float x, float y, float z);
// Title of the label for the entry in cadindex (scratch ring).
char* _ObjectName();
// Hides the label and forgets the last shown entry.
void hideonlinequery();

// --- Measurement displays ----------------------------------------------------------

Widget qm_InfoDisplayDistance(Widget widget, float x1, float y1, float z1, float x2, float y2,
                              float z2);
Widget qm_InfoDisplayIncrease(Widget widget, float x1, float y1, float z1, float x2, float y2,
                              float z2);
Widget qm_InfoDisplayAngle(Widget widget, const char* label, float degrees);
Widget qm_InfoDisplayAngle2Planes(Widget widget, float x1, float y1, float z1, float x2,
                                  float y2, float z2);
Widget qm_InfoDisplayPoint(Widget widget, float x, float y, float z);

// --- Content lists -------------------------------------------------------------------

// Adds the line (type 0 trimmed, types 1 and 2 indented by the nesting
// level) to the list unless the list already holds it.
void _AddListLine(std::FILE* file, short type, const char* text);

// --- Values of a complex solid ---------------------------------------------------

// Values of the complex solid of the current index record; `sign` (room for
// 2 characters) gets its sign. The walk over its faces stops after the
// stored face count; volume and area keep the sign of the orientation.
void komplexvolumen(Widget widget, short* readResult, char* sign, float* volume, float* surface,
                    float* extent);
