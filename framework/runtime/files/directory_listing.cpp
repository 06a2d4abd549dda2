// Directory listings: the reader that collects the files and subdirectories
// of one directory without a fixed limit, and the flat and recursive
// listings that copy names into the caller's array, never past its capacity.
#include "qm_files.h"
#include "qm_fields.h"
#include "qm_strings.h"
#include "qm_trace.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

// Reads a directory into two sorted name lists, one of files and one of subdirectories, and copies
// names into slots the caller owns. holealleeintraege does the reading; the flat listings pass one
// of its lists to copyNames, which cuts it to the room and traces how many were left out. The
// recursive listing runs through listBelow, which calls the same reader at each level and shares
// one RecursiveListing for the slots, the count and the chain of directories it is inside.
const char kListingSource[] = "vrn4blib";

struct DirCloser {
  void operator()(DIR* directory) const { ::closedir(directory); }
};

std::string upperCase(std::string text) {
  // toupper is undefined for negative values, which bytes of umlauts are where char is signed;
  // hence the cast.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool isDirectory(const std::string& path) {
  struct stat info {};
  // stat follows links, so a link to a directory counts as one, while a dangling link gives false
  // and ends up among the files.
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void traceMissing(short level, const char* function, const std::string& directory) {
  std::string text = kListingSource;
  text += '-';
  text += function;
  text += "; Pfad [";
  text += directory;
  text += "] nicht vorhanden";
  ctrace(level, text.c_str());
}

void traceLeftOut(const char* function, const std::string& directory, int capacity,
                  std::size_t leftOut) {
  char text[1400];
  std::snprintf(text, sizeof text,
                "%s-%s; Pfad [%.1024s]: kein Platz für %zu weitere Einträge (Platz für %d)",
                kListingSource, function, directory.c_str(), leftOut, capacity);
  ctrace(1, text);
}

// Room in the caller's array: its capacity, bounded by the 16-bit count.
std::size_t roomFor(int capacity) {
  // A capacity of 40000 gives 32767, the largest short; zero or less gives no room.
  return capacity <= 0 ? 0 : static_cast<std::size_t>(std::min(capacity, 32767));
}

// Copies as many names as fit; the number left out.
int copyNames(const std::vector<std::string>& names, char** slots, int capacity,
              short* count, const char* function, const std::string& directory) {
  const std::size_t room = roomFor(capacity);
  const std::size_t taken = std::min(room, names.size());
  for (std::size_t i = 0; i < taken; ++i) {
    // Each slot must hold QM_LIST_NAME_SIZE bytes; a longer name is cut.
    std::snprintf(slots[i], QM_LIST_NAME_SIZE, "%s", names[i].c_str());
  }
  if (count != nullptr) *count = static_cast<short>(taken);
  const std::size_t leftOut = names.size() - taken;
  if (leftOut > 0) traceLeftOut(function, directory, capacity, leftOut);
  // 0 means that nothing was left out; the flat listings also return 0, with a count of 0, when
  // the directory cannot be opened.
  return static_cast<int>(std::min<std::size_t>(leftOut, 0x7fffffff));
}

// The text after the first ".", or "" when there is none.
std::string extensionOf(const std::string& name) {
  // "plan.dat.bak" gives "dat.bak", not "bak".
  const std::size_t dot = name.find('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

using DirectoryId = std::pair<dev_t, ino_t>;

// Inode numbers repeat across file systems, so only the pair with the device identifies a
// directory.
bool directoryId(const std::string& path, DirectoryId& id) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  id = {info.st_dev, info.st_ino};
  return true;
}

// State of one recursive listing.
struct RecursiveListing {
  char** slots = nullptr;
  std::size_t room = 0;
  std::size_t count = 0;
  bool full = false;
  // Holds the directories from the top down to the current one, not all those visited. A link back
  // to one of them is skipped, but a directory reached by two separate links is listed twice.
  std::vector<DirectoryId> onPath;
};

void listBelow(RecursiveListing& listing, const std::string& directory) {
  std::vector<std::string> files, directories;
  if (holealleeintraege(directory.c_str(), "", files, directories) == 0) {
    traceMissing(2, "holealleverzeichnisse_rekursiv", directory);
    return;
  }
  for (const std::string& name : directories) {
    // The reader drops "." but keeps "..", which would lead out of the tree.
    if (name == "." || name == "..") continue;
    std::string path = directory;
    path += '/';
    path += name;
    DirectoryId id;
    if (!directoryId(path, id)) continue;
    if (std::find(listing.onPath.begin(), listing.onPath.end(), id) !=
        listing.onPath.end()) {
      ctrace(1, ("vrn4blib-holealleverzeichnisse_rekursiv; [" + path +
                 "] führt zurück in den Baum und wird übergangen").c_str());
      continue;
    }
    // A skipped path also leaves out everything below it.
    if (path.size() >= QM_LIST_PATH_SIZE) {
      ctrace(1, ("vrn4blib-holealleverzeichnisse_rekursiv; Pfad zu lang, übergangen: [" +
                 path + "]").c_str());
      continue;
    }
    // Tested only when another directory turns up: with room for 3, three directories fit without
    // a trace, and the fourth sets `full`, which ends the callers' loops too.
    if (listing.count >= listing.room) {
      listing.full = true;
      ctrace(1, ("vrn4blib-holealleverzeichnisse_rekursiv; Liste voll (" +
                 std::to_string(listing.room) + "), der Rest fehlt ab [" + path + "]")
                    .c_str());
      return;
    }
    std::memcpy(listing.slots[listing.count], path.c_str(), path.size() + 1);
    ++listing.count;
    listing.onPath.push_back(id);
    listBelow(listing, path);
    listing.onPath.pop_back();
    if (listing.full) return;
  }
}

}  // namespace

int holealleeintraege(const char* directory, const char* filter,
                      std::vector<std::string>& files,
                      std::vector<std::string>& directories) {
  files.clear();
  directories.clear();
  const std::string base = qm_field::trimmedBlanks(directory);
  std::unique_ptr<DIR, DirCloser> handle(::opendir(base.c_str()));
  if (!handle) return 0;
  // Only a coarse filter: "dat" becomes ".DAT" and is searched anywhere in the name, so
  // "a.dat.bak" passes as well.
  std::string wanted(1, '.');
  wanted += upperCase(qm_field::orEmpty(filter));
  const bool filtered = filter != nullptr && *filter != '\0';
  while (const dirent* entry = ::readdir(handle.get())) {
    const std::string name = entry->d_name;
    // The entry's type when the file system gives it; links and unknown
    // types are followed.
    const bool directory = entry->d_type == DT_DIR   ? true
                           : entry->d_type == DT_REG ? false
                                                     : isDirectory(base + "/" + name);
    if (directory) {
      if (name != ".") directories.push_back(name);
    } else if (!filtered || upperCase(name).find(wanted) != std::string::npos) {
      files.push_back(name);
    }
  }
  // readdir promises no order; sorting makes it repeatable which names are cut when the room runs
  // out.
  std::sort(files.begin(), files.end());
  std::sort(directories.begin(), directories.end());
  return 1;
}

int holealledateien(Widget /*unused*/, const char* directory, const char* extension,
                    char** names, int capacity, short* count) {
  if (count != nullptr) *count = 0;
  const std::string wanted = qm_field::orEmpty(extension);
  std::vector<std::string> files, directories;
  if (holealleeintraege(directory, wanted.c_str(), files, directories) == 0) {
    traceMissing(1, "holealledateien", qm_field::trimmedBlanks(directory));
    return 0;
  }
  // Narrows the coarse match to the exact extension, case included: for "dat", "plan.dat" stays
  // while "plan.DAT" and "a.dat.bak" go. An empty extension keeps names without a dot.
  std::erase_if(files, [&wanted](const std::string& name) {
    return extensionOf(name) != wanted;
  });
  return copyNames(files, names, capacity, count, "holealledateien",
                   qm_field::trimmedBlanks(directory));
}

int holealleverzeichnisse(Widget /*unused*/, const char* directory, char** names,
                          int capacity, short* count) {
  if (count != nullptr) *count = 0;
  std::vector<std::string> files, directories;
  if (holealleeintraege(directory, "", files, directories) == 0) {
    traceMissing(2, "holealleverzeichnisse", qm_field::trimmedBlanks(directory));
    return 0;
  }
  return copyNames(directories, names, capacity, count, "holealleverzeichnisse",
                   qm_field::trimmedBlanks(directory));
}

void holealleverzeichnisse_rekursiv(Widget /*unused*/, const char* directory,
                                    char** names, int maximum, short* count) {
  RecursiveListing listing;
  listing.slots = names;
  // One slot of the array stays unused: a maximum of 10 lists at most 9 paths.
  listing.room = maximum > 1 ? roomFor(maximum - 1) : 0;
  const std::string top = qm_field::trimmedBlanks(directory);
  DirectoryId id;
  // The top is not listed itself, but must be on the chain so that a link back to it is
  // recognised.
  if (directoryId(top, id)) listing.onPath.push_back(id);
  listBelow(listing, top);
  if (count != nullptr) *count = static_cast<short>(listing.count);
}
