// The directory tree walk: hands every file with a given extension in a
// directory and all directories below it to a routine of the caller, the
// files of a directory before those of its subdirectories.
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_trace.h"

#include <algorithm>
#include <array>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

// Room of each level's two lists.
constexpr int kListRoom = 1280;

using WalkedId = std::pair<dev_t, ino_t>;

// A list of kListRoom name buffers, allocated for one visit.
class NameList {
 public:
  NameList() : buffers_(kListRoom) {
    pointers_.reserve(kListRoom);
    // Each pointer leads into buffers_, which gets its full size above and is not resized later;
    // growing it would leave the pointers dangling.
    for (auto& buffer : buffers_) pointers_.push_back(buffer.data());
  }
  char** slots() { return pointers_.data(); }
  const char* operator[](int i) const { return buffers_[i].data(); }

 private:
  std::vector<std::array<char, QM_LIST_NAME_SIZE>> buffers_;
  std::vector<char*> pointers_;
};

struct Walk {
  Widget widget;
  std::string extension;
  qmListFileRoutine routine;
  // Device and inode of the directories from the root down to the one being visited, not of all
  // those seen so far.
  std::vector<WalkedId> onPath;
  // Set once a listing reports more than zero; it stops the loops of all levels above as well.
  bool ended = false;
};

bool walkedId(const std::string& path, WalkedId& id) {
  struct stat info {};
  // stat follows links, so a link to a directory yields the identity of its target.
  if (::stat(path.c_str(), &info) != 0) return false;
  id = {info.st_dev, info.st_ino};
  return true;
}

void reportFiles(Walk& walk, const std::string& directory) {
  NameList files;
  short count = 0;
  if (holealledateien(walk.widget, directory.c_str(), walk.extension.c_str(),
                      files.slots(), kListRoom, &count) > 0) {
    walk.ended = true;
  }
  if (walk.routine == nullptr) return;
  // Also runs when the listing has just ended the walk: the names counted so far are still handed
  // out.
  for (int i = 0; i < count; ++i) walk.routine(walk.widget, directory.c_str(), files[i]);
}

void visit(Walk& walk, const std::string& directory) {
  reportFiles(walk, directory);
  if (walk.ended) {
    ctrace(1, ("qm_ListAllSubDirs; zu viele Dateien in [" + directory +
               "], der Baum wird nicht weiter durchlaufen").c_str());
    return;
  }
  NameList subdirectories;
  short count = 0;
  if (holealleverzeichnisse(walk.widget, directory.c_str(), subdirectories.slots(),
                            kListRoom, &count) > 0) {
    walk.ended = true;
    ctrace(1, ("qm_ListAllSubDirs; zu viele Verzeichnisse in [" + directory +
               "], der Baum wird nicht weiter durchlaufen").c_str());
    return;
  }
  for (int i = 0; i < count && !walk.ended; ++i) {
    const std::string name = subdirectories[i];
    if (name == "." || name == "..") continue;
    const std::string path = directory + "/" + name;
    WalkedId id;
    if (!walkedId(path, id)) continue;
    // Only a directory above this one counts as a loop: with a/b linking to a, a/b is skipped,
    // while two sibling links to one outside directory are both walked.
    if (std::find(walk.onPath.begin(), walk.onPath.end(), id) != walk.onPath.end()) {
      ctrace(1, ("qm_ListAllSubDirs; [" + path +
                 "] führt zurück in den Baum und wird übergangen").c_str());
      continue;
    }
    walk.onPath.push_back(id);
    visit(walk, path);
    // Taken off again so that a later sibling may lead to the same directory.
    walk.onPath.pop_back();
  }
}

}  // namespace

void qm_ListAllSubDirs(Widget widget, const char* directory, const char* extension,
                       qmListFileRoutine routine) {
  if (directory == nullptr) return;
  Walk walk{widget, qm_field::orEmpty(extension), routine, {}};
  WalkedId id;
  // The root goes on the path first, so that a link back to it is caught; if its stat fails, the
  // walk still starts.
  if (walkedId(directory, id)) walk.onPath.push_back(id);
  visit(walk, directory);
}
