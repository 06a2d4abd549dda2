// Internal to the element commands: the check every drawing passes before
// an element entry may name it.
#pragma once

#include <string>

typedef struct _WidgetRec* Widget;

namespace element_gate {

// The canonical folder of the drawing folder/name (both trimmed) as an
// element entry stores it, or "" after telling the user why not: a folder or
// name with ";" or "=", the current drawing or one that holds it ("Platziere
// Element." with the recursion lines), a folder outside the element folders
// or too long ("Undefiniertes Verzeichnis %s").
std::string acceptedFolder(Widget widget, const std::string& folder, const std::string& name);

// The notice "Undefiniertes Verzeichnis %s" with `path`, also traced.
void noticeUndefinedFolder(const std::string& path);

}  // namespace element_gate
