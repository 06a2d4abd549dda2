// Conversion of drawings of older versions (index version below "80000005")
// into the current record layouts: the driver that walks the old index and
// the converters of the single entity records. The old drawing is the
// current drawing (read side), the converted one the target drawing.
#pragma once

#include <cstdint>

typedef struct _WidgetRec* Widget;

// Converts the open older drawing of version `oldVersion` into
// <directory>/<name> (deleted and created anew). True when the old index
// held at least one usable entry and no defective geometry kind ended the
// walk; either way the target is closed and the current drawing is the
// write target again afterwards.
bool convertoldfile2newfile(Widget widget, const char* directory, const char* name,
                            const char* oldVersion);
// The same, telling apart a drawing whose files do not have the layout
// its version names (an index of other record sizes, an entity whose
// records do not fill its recorded data length): the walk stops there, and
// the target must not replace anything; and a target that openzieldatei
// refused (another process holds it, or its files cannot be opened; the
// user was told): nothing is converted, and nothing must be replaced.
enum class OldDrawingConversion { converted, notConvertible, otherLayout, targetRefused };
OldDrawingConversion convertOldDrawing(Widget widget, const char* directory, const char* name,
                                       const char* oldVersion);
// Reads record *n of an index of the oldest layout (18 bytes at 18 n + 37)
// into cadindex; -1 when it could be read and its data offset is positive.
// A detail view above 2 becomes 0 in cadindex; the file is not changed.
short functionreadindexv4_short(long* n);
// Converts the oldest-layout entry in cadindex into the target drawing as
// its next record; -1 when it was converted or skipped by its kind, 0 when
// its records could not be read (its record is then left erased).
short entityconvert_v604f(void* passed);

// Colour name of a converted pen: "LightYellow3", "RoyalBlue3",
// "DarkSeaGreen3", "IndianRed3", "DarkSlateGray3", "DarkGoldenrod3" for
// pens 1 to 6, "Black" for any other; a scratch-ring copy.
char* getcolornamefromstiftdicke(int pen);

// Record converters. Each reads the entity at the old data offset of the
// current drawing and writes it in the current layout at the data offset in
// cadindex of the target, raising the target's data length. Solids and walls
// also convert the entries they own as the records behind `record` (their
// own new record number) and rewrite the references to them. True when the
// entity was written completely; false (reported) when a record of the old
// file could not be read, and false when the records of an owned entry
// or of a surface do not have the length their old index record gives.
// Fields of the pen folding take the pen count set by the last
// convertoldfile2newfile (5 unless set otherwise).
bool extract_linie(const std::int32_t* oldOffset);
bool extract_linie_v80000004(const std::int32_t* oldOffset);
bool convert_v604f_linie(const std::int32_t* oldOffset);
bool extract_bogen(const std::int32_t* oldOffset);
bool convert_v604f_bogen(const std::int32_t* oldOffset);
bool extract_element(const std::int32_t* oldOffset);
bool convert_v604f_element(const std::int32_t* oldOffset);
bool extract_flaeche(const std::int32_t* oldOffset);
bool convert_v80000002_flaeche(const std::int32_t* oldOffset);
bool convert_v604f_flaeche(const std::int32_t* oldOffset);
bool extract_symbolhatch(std::int32_t oldOffset);
bool convert_v604f_symbolhatch(std::int32_t oldOffset);
bool extract_koerper_v80000004(void* passed, const std::int32_t* oldOffset, long record);
bool extract_koerper(void* passed, const std::int32_t* oldOffset, long record);
bool convert_v604f_koerper(void* passed, const std::int32_t* oldOffset, long record);
bool extract_komplexsolid_v80000004(void* passed, const std::int32_t* oldOffset, long record);
bool extract_komplexsolid(void* passed, const std::int32_t* oldOffset, long record);
bool convert_v604f_komplexsolid(void* passed, const std::int32_t* oldOffset, long record);
// Walls take the axis's attribute text (trimmed, in UTF-8) and carry it
// themselves with the rewritten ">we=", ">wso=" and ">ws=" items.
bool extract_wall(void* passed, const std::int32_t* oldOffset, long record,
                  const char* attribute);
bool convert_v604f_wall(void* passed, const std::int32_t* oldOffset, long record,
                        const char* attribute);
