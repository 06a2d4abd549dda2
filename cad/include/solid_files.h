// The temporary solid set of the 3D evaluation (object, planes and edges
// files): opening and removing it, its writers and readers, and the
// evaluation hooks the cut routines call per entry.
#pragma once

#include <cstdint>
#include <string>

#include "hidden_records.h"

// Opens or creates "<directory>/<name>.tempsol_object", "….tempsol_planes"
// and "….tempsol_edges" into `hidden` (a link at their place is refused);
// failure is fatal.
void opensolidtempfile(const char* directory, const char* name);
// Closes the three files and clears their handles.
void closesolidtempfile();
// Removes the three files; a missing file is no error. The last result.
int killsolidtempfile(const char* directory, const char* name);

// Mode 0 before the first plane of a solid: remembers and returns the
// number the next plane will get. Any other mode: ends the solid's plane
// chain and appends `solid` (its operand byte as the caller set it) with
// that first plane, or 0 when no plane was written since mode 0.
std::int32_t synctempsolidpointer(short mode);
// Sets the last solid's link to 0.
void schreibetempsolidabschluss();
// Ends the last plane's chain and appends the end mark (flags 255).
void schreibetempplaneabschluss();
// Keys and canonical orientation of `plane`.
void adjustplaneparameter();
// Writes `kante` as the next temporary edge.
void writekante();
// Writes the edge of work line `line` ending at point `endPoint`, number
// `number` of the plane; `last` set for the plane's last edge.
void setkanten(short line, short endPoint, short number, short last);
// Completes `plane` from its normal sums (nothing is written when they are
// all 0) with the work line `line` and the solid sign ("p", "n"), and
// appends it with the texture in `textur`.
void writeplane(short line, const char* sign);

// Readers of one record into `solid`, `plane` or `kante` (fatal past the
// end). Planes and edges: 1 when not deleted (flag 0x40), else 0.
short functionreadsolid4planes_short(const std::int32_t* n);
short functionreadplane_short(std::int32_t n);
short functionreadkante_short(const std::int32_t* n);
// Reverses the work range under a mirrored element placement.
void correctspiegelung();
// Loads the "txt=" texture of the current entry.
void holetexturinformationen();
// May exchange the element drawing path/file for its render replacement.
void __qmCad_ProofOnChangingElement(char* path, char* file);

// Name of the Boolean command's temporary solid set.
inline constexpr const char* kBooleanSetName = "$BOOL";

// The temporary solid set "$BOOL" of one Boolean run, in a fresh folder
// made by mkdtemp in qm_privateTmpDevice(), with the temporary counters at
// 0. When no folder or file can be made, qm_Error names the path and
// isOpen() is false. The files and the folder go when the object does.
class BooleanSolidSet {
 public:
  BooleanSolidSet();
  ~BooleanSolidSet();
  BooleanSolidSet(const BooleanSolidSet&) = delete;
  BooleanSolidSet& operator=(const BooleanSolidSet&) = delete;
  bool isOpen() const { return open_; }
  const std::string& folder() const { return folder_; }
  // Writes the end marks of the planes and object files.
  void finish();

 private:
  void remove();
  std::string folder_;
  bool open_ = false;
};
