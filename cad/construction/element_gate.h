// Internal to the element commands: the drawing an element names, the
// check every drawing passes before an element entry may name it, and the
// pick of an element.
#pragma once

#include <cstdint>
#include <string>

typedef struct _WidgetRec* Widget;

namespace element_gate {

// A drawing by folder and name.
struct NamedDrawing {
  std::string directory;
  std::string name;
};

// The drawing an element's attribute text names with "pfad=" and "file="
// (values trimmed); a field stays empty when its item is missing.
NamedDrawing namedDrawingOf(const char* text);

// Phase 3 of the element commands: the point becomes the current point and
// an element of any application type is picked there; its record, or 0.
std::int32_t pickedElement(Widget widget, float x, float y, float z);

// The canonical folder of the drawing folder/name (both trimmed) as an
// element entry stores it, or "" after telling the user why not: a folder or
// name with ";" or "=", the current drawing or one that holds it ("Platziere
// Element." with the recursion lines), a folder outside the element folders
// or too long ("Undefiniertes Verzeichnis %s").
std::string acceptedFolder(Widget widget, const std::string& folder, const std::string& name);

// The notice "Undefiniertes Verzeichnis %s" with `path`, also traced.
void noticeUndefinedFolder(const std::string& path);

}  // namespace element_gate
