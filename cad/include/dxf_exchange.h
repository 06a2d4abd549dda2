// The DXF exchange as the menus call it: the import's dialog for a chosen
// file and the export of the displayed drawing. The import's passes and
// records are in dxf_import.h, the export's writers in dxf_export.h.
#pragma once

typedef struct _WidgetRec* Widget;

// Keeps <directory>/<name> (DXF) for the import and opens its dialog
// "Import Verhältnis" (an import factor of 0 becomes 1); 1 when it opened.
int dxfimport(Widget widget, const char* directory, const char* name);
// Writes the drawing as the DXF file `path`; 1 when written.
int dxfexport(Widget widget, const char* path);
