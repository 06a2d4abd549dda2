// The office data exchange: the address import from '|'-separated text
// files, the vCard export of a mailing's addresses, the article catalogue
// import (MDI) with its article saves and the unit normalisation. The menu
// actions adressen_misc_import, adressen_vcf_export and artikel_import_mdi
// are declared with the program's hooks (talvo_program.h).
#pragma once

#include <X11/Intrinsic.h>

#include <cstdio>

#include "talvo_program.h"

struct ViewRecord;

// --- Articles of the catalogue import -------------------------------------------------

// Saves db's shared artikel record: an update of the stored row with its
// ARTIKELNUMMER (its sale prices 4 to 6 and supplier stay), else an insert
// of every column; nothing without an ARTIKELNUMMER. The update and the
// insert alone: true when the server took the statement (a refusal is
// shown: "Position" for the update, "MySql" for the insert).
void aktualisiereoderlegeneuan_artikel();
bool aktualisiere_artikel();
bool legeneuan_artikel();
// The same for db's shared artikdtl record by OBERARTIKEL and ARTIKEL
// (nothing when either is empty); the update writes OBERARTIKEL, ARTIKEL,
// POSTYP and MENGE. Results: 0, 0, and true when the insert was taken.
int aktualisiereoderlegeneuan_artikdtl();
int aktualisiere_artikdtl();
bool legeneuan_artikdtl();
// The system's spelling of a catalogue's unit (scratch ring, tag
// "NormiereME_str") and the decimals of its quantities in *decimals; a
// unit not in the table stays as it is with 3 decimals.
char* NormiereME_str(const char* unit, int* decimals);

// The catalogue import artikel_import_mdi is a menu action declared with the
// program's hooks (talvo_program.h).
// One step of a catalogue file: type 1 starts a file (its supplier and tax
// code made sure of), 3 takes one line (UTF-8), 5 ends the file. 1.
int _ImportOneMDILine(const char* line, ViewRecord* view, int type);

// --- Address import --------------------------------------------------------------

// The import into the view's main table (adressentyp stands for adressen):
// asks for the file (chooser kind 18) and adds or updates one row per data
// line. The on-choice routine of the working view's adressentyp copy.
int ImportWizard_CB(Widget widget, ViewRecord* view, XtPointer callData);

// --- vCard export --------------------------------------------------------------------

// The directory chooser's routine: the mailing list with Run_Proc as the
// routine of the view's mailerhdr copy.
int adressen_vcf_export_dir(Widget widget, ViewRecord* view, XtPointer callData);
// The export run of the mailing in the view's mailerhdr copy into the
// directory chosen in the view (its answer text).
int Run_Proc(Widget widget, ViewRecord* view, XtPointer callData);
// One vCard 3.0 entry of the view's adressen copy; false when a write failed.
bool adressen_vcf_write(std::FILE* file, ViewRecord* view);
