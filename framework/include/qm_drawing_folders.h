// The folders the drawing parameters carry (the QM_* work directories, the
// element, hatch-symbol and texture folders) and this user's own folder of
// each kind. A drawing's settings file brings its author's folders along;
// those this user cannot use give way to his own, in memory only.
#pragma once

#include <string>
#include <vector>

struct DrawingParameters;

// This user's own folder of work-directory slot `slot` (WorkDirectory), as
// the start takes it: the slot's QM_* variable where it names a folder he
// can use as the slot is used, else its folder below his program folder
// (made when missing, as the start makes it); the layer and printer slots
// give the program's folders below QM_SHARE and QM_QUM. "" for a slot out
// of range.
std::string qm_OwnWorkDirectory(int slot);

// The program's texture folder below QM_QUM: the procedural textures', or
// the bitmaps' (sky, floor, bitmap and bump textures).
std::string qm_ProgramTextureFolder(bool procedural);

// A folder field of the drawing parameters that was given this user's own.
struct ReplacedFolder {
  char* field;         // in the parameters or their hatch block, 1024 bytes
  std::string stored;  // what it held before
  std::string own;     // what it holds now
};

// Every folder field of `parameters` (and of the hatch block it points to)
// that names a folder this user cannot use (qm_FolderUsable: a directory he may enter and
// list, and write where the program makes files in it) gets his own folder
// of that kind. Nothing is created at the old folders; each replacement is
// traced at level 1. The fields replaced, in the order of the fields.
std::vector<ReplacedFolder> qm_KeepUsableFolders(DrawingParameters& parameters);
