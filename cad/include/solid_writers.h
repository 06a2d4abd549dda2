// The writers of solids (simple, complex and open), elements and replaced
// attribute texts. Like the other entity writers they append to the target
// drawing and work in the current records (cadindex, ksolid, solidkoerper,
// element, attribut).
#pragma once

#include <cstdint>

struct ArrayDescriptor;
struct PlacementMatrix;

// Appends a complex solid over faces[1..count] (record numbers of surfaces
// of the target drawing) with the first character of `sign`, and chains the
// faces through their ">>s=" items (application type 3). Returns the new
// record number, or 0 when a face cannot be read; then nothing is written.
std::int32_t functionaddnewksolid_lng(void* passed, const ArrayDescriptor* faces_ad,
                                      const std::int32_t* faces, short count,
                                      const char* sign, short applicationType,
                                      const char* attribute);

// Appends a simple solid over the surfaces *surface1 and *surface2, which
// take its application type; *newRecord gets the record number. When a
// surface cannot be read nothing is changed and *newRecord gets 0.
void addnewsolid(long* surface1, long* surface2, const char* sign,
                 short applicationType, const char* attribute, long* newRecord);

// Builds the side faces between two surfaces (line k of surface 1 joined to
// line k of surface 2) and a complex solid over them; the surfaces stay.
// Returns the complex solid's record number, 0 when nothing was built.
std::int32_t addnewkomplexsolidfrom2planes(void* passed, long surface1, long surface2,
                                           const char* sign, const char* attribute,
                                           int unused);

// The same with sign "p"; both surfaces are erased once the solid is written.
void addnewopensolid(void* passed, long* surface1, long* surface2, const char* attribute);

// Appends an element placing <directory>/<name> with `placement`, the
// attribute text "pfad=<directory>; file=<name>; " followed by `items`.
// *newRecord gets the record number. A directory or name holding ";" or "=",
// or a text over 1278 bytes, is refused with a message: nothing is written
// and *newRecord gets 0.
void addnewelement(const char* directory, const char* name,
                   const PlacementMatrix* placement, const char* items,
                   long* newRecord);
// False, with addnewelement's refusal, when the directory or name (blanks
// trimmed) holds ";" or "=".
bool elementNameIsPlain(const char* directory, const char* name);

// Replaces the attribute text of target record *n by `text` (blanks
// trimmed), appended to the data file. An empty text only clears the
// attribute fields of cadindex. -1 on success, 0 on failure.
short addnewattribut(void* unused, long* n, const char* text);
