// Attribute strings: the items "key=value;" that give a drawing entry its
// building meaning, and the three readers that take single items back out.
// A key matches only at the start of the text or right after a ";".
#pragma once

#include <cstddef>
#include <string_view>

// An entry's attribute text: at most 1279 bytes and the closing NUL.
constexpr int QM_ATTRIBUTE_SIZE = 1280;
using AttributeText = char[QM_ATTRIBUTE_SIZE];

// Each reader first empties its outputs, then looks for the key's item and
// copies its value(s) byte for byte; 1 when the item was found and
// complete, else 0 with every output empty. Outputs hold QM_ATTRIBUTE_SIZE
// bytes; a value never takes more than QM_ATTRIBUTE_SIZE - 1 of them. The
// key counts at the start of the text or right after a ";", blanks in front
// of it passed over (element texts are written "pfad=<dir>; file=<name>; ").

// The whole value text: from after the key up to the next ";".
int qmCAD_GetAtrib1V(const char* text, const char* key, char* value);
// Two values: up to the first blank after the key, then up to the next ";".
int qmCAD_GetAtrib2V(const char* text, const char* key, char* value1, char* value2);
// Three values: split at the first two blanks after the key, the third
// ending at the next ";".
int qmCAD_GetAtrib3V(const char* text, const char* key, char* value1,
                     char* value2, char* value3);

// Offset of the key's first item in `text`: the key at the start of the
// text or right after a ";". With `ignoreCase` ASCII letters match in either
// case. npos when there is no such item or the key is empty.
std::size_t qm_FindAttributeKey(std::string_view text, std::string_view key,
                                bool ignoreCase = false);
// Offset of the key's first item as the readers find it: as
// qm_FindAttributeKey, blanks in front of the key passed over.
std::size_t qm_FindAttributeItem(std::string_view text, std::string_view key,
                                 bool ignoreCase = false);
