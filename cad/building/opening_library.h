// The wall-opening library inside the building code: openings are read and
// generated only inside the folder tree of QM_MAU.
#pragma once

#include <string>

namespace opening_library {

// The real path of the library's root: QM_MAU, else the program folder's
// "mau"; "" when it does not exist.
std::string root();

// True when `folder` (existing, every link resolved) lies in the library
// tree and `name` is a plain name (not blank, no "/", no ".."). Otherwise
// the user is told which folder or name was refused, and false.
bool accepted(const std::string& folder, const std::string& name);

// The same for a folder that may not exist yet: its text may not hold a
// ".." part, and the deepest part of it that exists must lie in the tree.
bool acceptedTarget(const std::string& folder);

}  // namespace opening_library
