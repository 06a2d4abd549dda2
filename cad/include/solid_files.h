// The hidden-line work files of the 3D evaluation: the temporary solid set
// (object, planes and edges files) the cut routines write, the solid set
// pass 2 makes of it, and the cut set of the tiling and the cut box;
// opening and removing them, their writers and readers, and the evaluation
// hooks the cut routines call per entry. Every failed seek, read or write
// ends the program (servus_err, source "tlv4hidd").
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
// At a placement level above 0: reverses the polygon of the work range
// once for each negative diagonal element (1,1), (2,2), (3,3) of that
// level's view matrix, so that one or three mirrored axes reverse it.
void correctspiegelung();
// Clears `textur`, then copies the value of "txt=" of the current index
// record's attribute text into it (at most 255 characters).
void holetexturinformationen();
// The first element exchange of the render scene whose old folder and name
// equal path and file replaces both (1); 0 and nothing changed without one.
// path and file hold the 1280 bytes of the attribute values.
int __qmCad_ProofOnChangingElement(char* path, char* file);

// --- The solid set and the cut set -------------------------------------------

// Opens or creates "<directory>/<name>.sol_object", "….sol_planes" and
// "….sol_edges" into `hidden`; failure is fatal. Close and kill as for the
// temporary set.
void opensolidfile(const char* directory, const char* name);
void closesolidfile();
int killsolidfile(const char* directory, const char* name);
// The cut set "<directory>/<name>.parse_p", ".parse_k" and ".parse_b".
void openparsefiles(const char* directory, const char* name);
void closeparsefiles();
int killparsefiles(const char* directory, const char* name);
// True when the three files of the set can be created or opened there as
// plain files; nothing is left open or made.
bool solidfilesetusable(const char* directory, const char* name);
bool parsefilesetusable(const char* directory, const char* name);

// Readers of one record into `plane` or `kante`; result 0.
short readplanesolid(const std::int32_t* n);
short readsolkante(std::int32_t n);
short readcutplane(const std::int32_t* n);
short readcutkante(const std::int32_t* n);
// The texture record of the current `plane` from the solid edges file into
// `textur`; the text without leading and trailing blanks (scratch ring),
// "" and `textur` cleared when the plane has no texture.
const char* holetexturfromsolid();
// The header of the solid planes file into `planeheader`: its extent, and
// its plane count.
void getrenderminmax(float* minX, float* minY, float* minZ, float* maxX, float* maxY,
                     float* maxZ);
std::int32_t getmaxsolidplanes();
// Extent of the end points of all edges of the solid set's planes up to
// the end mark or the end of the file; every output starts at 0.
void getsolidminmax(float* minX, float* minY, float* minZ, float* maxX, float* maxY,
                    float* maxZ);
// The edge chain of the current `plane` into `kantearray` row `row` (rows 1
// and 3 for the last), columns 1 upwards; *count and the result are the
// number copied. A chain longer than the row stops at its last column with
// "Die Anzahl der Flächenkanten ist zu groß." in the status line. From the
// solid set (…solkante…) or the temporary set.
short readsolkantenarrayx(short row, short* count);
short readkantenarrayx(short row, short* count);
short readkantenarray1u3(short* count);
// The four keys of temporary plane *n and n as " %.6ld %.6ld %.6ld %.6ld %ld"
// (one static buffer).
const char* functiongetebenensortdata_str(const std::int32_t* n);
// One trace line (level 0) per temporary plane: its keys and reversed flag.
void printtempsolid();

// Mode 0: remembers and returns the solid plane count + 1; otherwise
// appends `solid` with that first plane and the link count + 2.
std::int32_t syncsolidpointer(short mode);
// Sets the origin of `plane` and appends it to the solid planes file.
void writeplanesolid(std::int16_t origin);
// Rewrites temporary plane n from `plane`.
void writeplane2(std::int32_t n);
// Appends kantearray[row][column] to the solid edges file.
void writekantesolid(short row, short column);
// Copies the texture record of the current `plane` from the temporary to
// the solid edges file (8 slots) and points the plane at the new place.
void holeundschreibetexturneu();
// Appends `plane` to ".parse_p" with first edge = the cut edges written
// before it + 1; appends `kante` to ".parse_k".
void writecutplane();
void writecutkante();
// Culls a plane transformed into the picture plane (flag 0x80) or appends
// it to the solid planes file at the temporary plane counter, widening the
// picture box of `hidden`.
void writeplanebacksolid(const short* cull);
// Exchanges temporary planes *a and *b, or solid planes *a and *b.
void tauscheebenen(const std::int32_t* a, const std::int32_t* b);
void sortxminplanetauscheebene(const std::int32_t* a, const std::int32_t* b);

// The edge work array kantearray [1..4][1..columns] for the life of the
// object; freed and its descriptor cleared afterwards.
class EdgeWorkArray {
 public:
  static constexpr int kColumns = 500;
  explicit EdgeWorkArray(int columns = kColumns);
  ~EdgeWorkArray();
  EdgeWorkArray(const EdgeWorkArray&) = delete;
  EdgeWorkArray& operator=(const EdgeWorkArray&) = delete;
};
// kantearray[row][column], bounds checked.
EdgeRecord& workEdge(int row, int column);

// Name of the Boolean command's temporary solid set.
inline constexpr const char* kBooleanSetName = "$BOOL";
// Name of pass 1's temporary solid set.
inline constexpr const char* kPassOneSetName = "tempsolidfile";

// A temporary solid set `name` of one run, in a fresh folder made by
// mkdtemp in qm_privateTmpDevice() (named `prefix` and six random
// characters), with the temporary counters at 0. When no folder or file can
// be made, qm_Error names the path and isOpen() is false. The files and the
// folder go when the object does.
class PrivateSolidSet {
 public:
  PrivateSolidSet(const char* name, const char* prefix);
  ~PrivateSolidSet();
  PrivateSolidSet(const PrivateSolidSet&) = delete;
  PrivateSolidSet& operator=(const PrivateSolidSet&) = delete;
  bool isOpen() const { return open_; }
  const std::string& folder() const { return folder_; }
  const char* name() const { return name_; }
  // Writes the end marks of the planes and object files.
  void finish();

 private:
  void remove();
  const char* name_;
  std::string folder_;
  bool open_ = false;
};

// The temporary solid set "$BOOL" of one Boolean run.
class BooleanSolidSet : public PrivateSolidSet {
 public:
  BooleanSolidSet() : PrivateSolidSet(kBooleanSetName, "bool") {}
};
