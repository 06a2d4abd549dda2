// Services shared by every opening of an element or symbol drawing and by
// every walk along the faces of a complex solid.
#pragma once

#include <cstdint>
#include <functional>

struct DrawingStackEntry;
typedef struct _WidgetRec* Widget;

// Walks the ">>s=" chain of a complex solid from face record `firstFace`.
// `visit` gets each face's record number and returns false to stop, or true
// with `nextFace` set from the face's ">>s=" item (0 or less ends the
// chain). The walk also stops after `storedFaceCount` faces, at a face
// already visited, or after as many steps as the current drawing's index
// has records. Returns the number of faces visited.
int walkFaceChain(std::int32_t firstFace, int storedFaceCount,
                  const std::function<bool(std::int32_t face, std::int32_t& nextFace)>& visit);

#include <string>

// What the element-path function answers.
enum class ElementPathAnswer {
  Resolved,     // indexPath names the drawing (whether or not it exists)
  AlreadyOpen,  // the current drawing or one on the drawing stack
  Refused,      // name or folder not allowed, or too long
};

struct ElementPath {
  ElementPathAnswer answer = ElementPathAnswer::Refused;
  std::string directory;  // canonical folder
  std::string name;       // the name as given
  std::string indexPath;  // "<directory>/<name>.iii"
};

// Every opening of an element or symbol drawing goes through here. `name`
// must be a plain name (not blank, no "/", no ".."); `folder` (from
// "pfad=" or "sp=") must lie, once every link is resolved, in QM_PRO,
// QM_LIB, QM_MAU, the current drawing's folder or ~/.Talvo/tmp, for
// symbols also in the hatch library folder. Existing ".iii" and ".ddd"
// files must resolve inside the same folder root. The directory must fit
// a drawing directory (1024 bytes), the name a drawing name (255).
ElementPath resolveElementPath(const char* folder, const char* name, bool symbol);

// An element drawing as the element converter finds it.
struct LocatedElement {
  bool found = false;       // an existing drawing of the current version
  bool exists = false;      // its index file exists (found or not)
  bool alreadyOpen = false; // the drawing is the current one or on the stack
  std::string directory;    // where it was found, else the folder as given
  std::string name;
};

// Tries the folder with the name as given and in lower case, then the
// drawings folder (QM_PRO) the same two ways, each through
// resolveElementPath; a refused folder counts as not found, an open
// drawing ends the search unfound. `caller` names the trace's source.
LocatedElement locateElementDrawing(const std::string& folder, const std::string& name,
                                    const char* caller);
// Opens a found element drawing as the current drawing and makes it the
// write target; false (traced) when it cannot be opened. Never creates or
// converts a drawing.
bool openElementDrawing(Widget widget, const LocatedElement& located, const char* caller);
// Runs `visit` one nesting level deeper with the found element drawing as
// the current drawing and the write target: the drawing left is kept in
// that level's slot of `stapelbuffer` (with the element entry `record`)
// and restored afterwards, the target too. False when the drawing cannot
// be opened (`visit` does not run).
bool visitElementDrawing(Widget widget, const LocatedElement& located, std::int32_t record,
                         const char* caller, const std::function<void()>& visit);

// The current drawing (directory, name, both file handles and logical
// lengths) into a drawing-stack entry, and back; the record number of the
// entry is left alone. Restoring does not change the write target.
void saveCurrentDrawing(DrawingStackEntry& entry);
void restoreCurrentDrawing(const DrawingStackEntry& entry);
