// Views derived from the drawing and the 3D exports the menus start: hidden
// lines, facade development, solids to surfaces, extracts of groups, the
// triangulated solid file with its DXF and STL writers, scene files, the
// animation and the visualisation dialog.
#pragma once

#include <X11/Intrinsic.h>

// Writes the triangulated solids of the drawing as <directory>/<name>;
// true on success.
bool qmCAD_CreateTriangulateSolidFile(Widget widget, const char* directory, const char* name);
// The triangulated solid file <directory>/<name> as DXF or STL file
// <targetDirectory>/<targetName>; true on success.
bool solid2dxf(Widget widget, const char* directory, const char* name,
               const char* targetDirectory, const char* targetName);
bool solid2stl(Widget widget, const char* directory, const char* name,
               const char* targetDirectory, const char* targetName);
// The scene file <directory>/<name><extension> of the drawing (kind 0 the
// renderer's scene, 1 MGF, 3 VRML); 1 when written with triangles, 0
// otherwise.
int _qmCad_GenerateRenderFile(Widget widget, const char* directory, const char* name,
                              const char* extension, short kind);
void qmCad_CallAnimation();
void qmVw_VisualDialog(Widget widget, XtPointer unused, XtPointer unusedToo);
void fassadenabwicklung(Widget widget);
// Solids to surfaces (command 124) or triangles (125).
void solid2newsurfaces(Widget widget, short command);
void verdecktekanten(Widget widget);
void batchverdecktekanten(Widget widget);
// Writes the selected group as the drawing <directory>/<name>; *count the
// entries written.
void extractgruppe(Widget widget, const char* directory, const char* name, long* count);
