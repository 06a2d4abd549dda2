// What every entity writer (lines, arcs, texts, surfaces, solids, elements)
// shares: the one append step (data, attribute text and index record of the
// target drawing, in the order the file set's lengths require), the check of
// the attribute text, the placement matrix and the fixed text fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

// Source name of the writers' reports.
inline constexpr char kWriterSource[] = "tlv4write";

// Appends the geometry (behind a zero gap byte at the logical data length)
// and the attribute text to the target data file and cadindex as the next
// record; sets layer, flags and kind of cadindex (the caller has set the
// application type). Returns the record number.
std::int32_t appendEntity(std::span<const std::uint8_t> geometry, const char* attribute,
                          std::size_t attributeLength, std::uint8_t layer, std::uint8_t flags,
                          std::uint8_t kind, const char* source, const char* function);

// The attribute text's length, 0 for none; SIZE_MAX when it is longer than
// an attribute may be (reported through qm_Error naming `source`, nothing
// is to be written).
std::size_t checkedAttributeLength(const char* attribute, const char* function,
                                   const char* source = kWriterSource);

// Sets matrix for a circle about (cx, cy, cz) in the plane with normal n
// from the start direction u: rows u, u x n, -n and the centre with 1.
void fillPlacement(float cx, float cy, float cz, double nx, double ny, double nz, float ux,
                   float uy, float uz);

