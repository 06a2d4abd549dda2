// The building commands: the handlers of walls, openings, dimensions and
// texts that the family's rows of the command table name, and those the
// menus start at once: walls from lines, 3D walls, the automatic dimension
// chains, the wall-opening generator and the font sample sheet.
#pragma once

#include <X11/Intrinsic.h>

#include <cstdint>

// Walls along the grouped lines (command 200 or 201).
void lines2wall(Widget widget, short command);
// The side surfaces and solids of every wall.
void wall3dall(Widget widget);
// Automatic dimension chains from the walls; with values when `withValues` is 1.
void drawmasshelplines(Widget widget, short withValues);
// Appends the two side lines (">we=") of wall axis `record` to the current
// work range; false as soon as one cannot be read (a first one stays).
bool _holewandseitenlinien(std::int32_t record);
// The wall-opening generator.
void erzeugemaueroeffnungen(Widget widget, XtPointer unused, XtPointer unusedToo);
// A sheet of every drawing font into the current drawing.
void drawallfonts(Widget widget);

// --- The building commands the command table runs -----------------------------

short new_dimedit(Widget widget, short command, short phase, float x, float y, float z,
                  short pointFlag);
short new_textedit(Widget widget, short command, short phase, float x, float y, float z,
                   short pointFlag);
short new_dimneuzuweisen(Widget widget, short command, short phase, float x, float y, float z,
                         short pointFlag);
short new_wallplaceopenings(Widget widget, short command, short phase, float x, float y, float z,
                            short pointFlag);
short new_textneuzuweisen(Widget widget, short command, short phase, float x, float y, float z,
                          short pointFlag);
short new_autodimupdate(Widget widget, short command, short phase, float x, float y, float z,
                        short pointFlag);
short new_dimtextparachange(Widget widget, short command, short phase, float x, float y, float z,
                            short pointFlag);
short new_textholenundueberarbeiten(Widget widget, short command, short phase, float x, float y, float z,
                                    short pointFlag);
short new_updatewall(Widget widget, short command, short phase, float x, float y, float z,
                     short pointFlag);
short new_walladjustwopen(Widget widget, short command, short phase, float x, float y, float z,
                          short pointFlag);
short new_wallclose(Widget widget, short command, short phase, float x, float y, float z,
                    short pointFlag);
short new_wallconnect(Widget widget, short command, short phase, float x, float y, float z,
                      short pointFlag);
short new_drawwall(Widget widget, short phase, float x, float y, float z, short command,
                   short pointFlag);
