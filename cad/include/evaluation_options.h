// The option dialogs of the 3D evaluation: which entries take part, how
// grouped entries are used and whether a facade shows its openings. Each
// keeps its choice in a field of the drawing parameters (`zeichnung`).
#pragma once

#include <X11/Intrinsic.h>

#include <cstdint>

// Each shows its modal dialog "Verwendete Einträge" (evalEntitySelection,
// 1 to 4), "Gruppenverwendung" (evalGroupUse, 1 to 3) or "Öffnungen in
// Außenfläche" (evalFacadeOpenings, 1 to 2) with the stored choice, and
// returns -1 for "Aktivieren", 0 for "Abbrechen" or a closed window; the
// choice stays in the field. Without a display a queued answer stands for
// the user, else 0.
std::int16_t dialog_HiddenEntity_Create(Widget widget, Widget parent, int unused = 0);
std::int16_t dialog_HiddenGroup_Create(Widget widget, Widget parent, int unused = 0);
std::int16_t dialog_HiddenFassade_Create(Widget widget, Widget parent, int unused = 0);

// Asks the entity selection and sets the families of pass 1 (-1 taking
// part, 0 not): 1 lines, surfaces and solids; 2 surfaces and solids;
// 3 solids; 4 surfaces. -1 when set; 0, the families untouched, when the
// dialog was cancelled or the field holds another value. `spare` is not
// written.
std::int16_t functionhiddenoption_short(Widget widget, std::int16_t* lines,
                                        std::int16_t* surfaces, std::int16_t* solids,
                                        std::int16_t* spare);
// Asks the facade openings and sets the families of pass 1 the same way:
// 1 lines, surfaces and solids; 2 solids. -1 when set; 0, the families
// untouched, when the dialog was cancelled or the field holds another value.
std::int16_t functionfassadenoption_short(Widget widget, std::int16_t* lines,
                                         std::int16_t* surfaces, std::int16_t* solids);
