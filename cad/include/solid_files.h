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
