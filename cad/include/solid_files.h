// Writers of the temporary solid files of the 3D evaluation (planes and
// edges), and the evaluation hooks the cut routines call per entry.
#pragma once

#include <cstdint>
#include <vector>

#include "hidden_records.h"

// Mode 0 opens a temporary solid, 1 closes it.
void synctempsolidpointer(short mode);
// Writes `kante` as the next temporary edge.
void writekante();
// Writes the edge of work line `line` ending at point `endPoint`, number
// `number` of the plane; `last` set for the plane's last edge.
void setkanten(short line, short endPoint, short number, short last);
// Writes `plane` for the work line `line` with the solid sign ("p", "n").
void writeplane(short line, const char* sign);
// Reverses the work range under a mirrored element placement.
void correctspiegelung();
// Loads the "txt=" texture of the current entry.
void holetexturinformationen();
// May exchange the element drawing path/file for its render replacement.
void __qmCad_ProofOnChangingElement(char* path, char* file);

// Until the files are written: the planes and edges handed to the writers,
// in order, and their reset.
const std::vector<PlaneRecord>& writtenTempPlanes();
const std::vector<EdgeRecord>& writtenTempEdges();
void clearWrittenTempSolids();

// --- The temporary solid set by directory and name ---------------------------------
// Opens (creating) the three files of the set into `hidden`.
void opensolidtempfile(const char* directory, const char* name);
// Closes the three files of the set.
void closesolidtempfile();
// Removes the three files of the set; a missing file is no error.
int killsolidtempfile(const char* directory, const char* name);
// End marks: the last plane's chain closed and the end-mark plane appended;
// the last solid's link set to 0.
void schreibetempplaneabschluss();
void schreibetempsolidabschluss();
// Readers: solid n into `solid` (-1); plane n into `plane` (1 when not
// deleted); edge n into `kante` (1 when not deleted).
short functionreadsolid4planes_short(const std::int32_t* n);
short functionreadplane_short(std::int32_t n);
short functionreadkante_short(const std::int32_t* n);
