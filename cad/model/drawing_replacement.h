// Replacing a drawing's files as one set. Index (.iii) and data (.ddd) are
// a pair, and a rename of two files is not atomic: a replacement therefore
// announces itself in an intent file <base>.ers before it renames
// anything, and one cut short by a kill or a power loss is completed by
// the next open of the drawing or the next start. The old drawing or the
// new one is whole, never a mix; the file formats stay as they are.
// Internal to the drawing's file set.
//
// A replacement of <base>, in order:
//  - The lock of <base>.iii is taken; a drawing another process holds,
//     or one whose files the user may not write, is refused.
//  - Each new file is copied into a temporary ".talvo-copy-XXXXXX" beside
//     <base>, made, written, flushed and locked (flock) through one
//     descriptor held until the set ends; the folder is noted in the
//     user's list of folders with replacements. A file of another drawing
//     of the folder (a rename) stays in place, that drawing locked.
//  - The intent (its record: replacement_intent.h, with its count and a
//     checksum) is written into a temporary, flushed, locked and linked as
//     <base>.ers (the link fails where one lies: one replacement at a
//     time), and the folder flushed. Each step renames a file of the
//     folder, while it is the inode the intent names, over
//     <base><extension>, or removes <base><extension>.
//  - Where no file lay at <base>.iii when its lock was first taken, the
//     lock is taken again: a drawing made there meanwhile ends the
//     replacement.
//  - The renames and removals, whole or not at all: a step whose file is
//     gone ends the replacement before anything is renamed, and the old
//     drawing stays. Then the folder flushed, the intent removed, the
//     folder flushed.
// From the rename of the index on, <base>.iii is locked through the new
// file's own descriptor, which the caller hands to its open of it.
//
// Completion: an intent whose lock is free (its process is gone) is
// completed by whoever holds the lock of <base>.iii, holding also the lock
// of every copy and every other drawing whose files it renames (one a live
// process holds leaves the intent for later). A step counts as done only
// where <base><extension> already is the step's inode (or is gone, for a
// removal). An intent that is not whole (cut, changed, of a foreign
// format, no plain file), or one with a step that can never be carried out
// (its file gone, another inode there), is carried out not at all: it is
// moved aside as <base>.ers.defekt and the user told to check the drawing,
// naming the file; no later replacement waits for it. An open only to read
// completes nothing: it reads the old pair while nothing of it is renamed
// (its copies still there), the new pair once both are, and refuses a
// pair between (telling the user either way).
//
// A drawing's removal is such a set of removals only ("D" lines, the index
// first): cut short, it is completed the same way, and the drawing is gone.
#pragma once

#include "replacing_copies.h"

#include <cstdio>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

typedef struct _WidgetRec* Widget;

namespace drawing_replacement {

enum class Refusal { none, held, notWritable };

class Replacement {
 public:
  // A replacement writes the drawing's files and is refused where the user
  // may not write them; a removal only removes them, which the folder
  // decides (a failure there is reported as a write error).
  enum class Kind { replacement, removal };
  // Takes the lock of <base>.iii, before anything else.
  explicit Replacement(const std::string& base, Kind kind = Kind::replacement);
  // Removes the temporaries of a set not committed; ends the locks.
  ~Replacement();
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  // Why the replacement cannot be made: held when another process holds
  // the drawing (or replaces it), notWritable when the user may not write
  // its index or data file, or (found by the commit) another file the set
  // replaces, or one of them is no plain file. Nothing is changed then.
  Refusal refusal() const { return refusal_; }
  // Where the replacement is refused, tells the user why ("Die Zeichnung
  // %s wird von %s bearbeitet." or "Sie dürfen die Dateien der Zeichnung %s
  // nicht ändern.") with `consequence` after it, and true; false otherwise.
  bool tellRefused(Widget widget, const char* consequence) const;

  // Copies `source` (its first `length` bytes when length >= 0) into a
  // temporary that will replace <base><extension>; the results and the
  // messages of ReplacingCopies::add.
  ReplacingCopies::Result copy(const std::string& source, const char* extension,
                               bool withMessage, long length = -1);
  // The same from an open file (read from byte 0).
  ReplacingCopies::Result copyFrom(int sourceFd, const char* extension, bool withMessage,
                                   long length);
  // Copies index and data of the drawing at `source` to replace
  // <base>.iii and .ddd; false when the replacement is refused or either
  // cannot be copied (reported with `withMessage`).
  bool copyPair(const std::string& source, bool withMessage);
  // Renames the file `source` of the same folder to <base><extension> with
  // the set (a drawing's rename); false, and not taken, when it is missing
  // or another process holds the drawing it belongs to.
  bool move(const std::string& source, const char* extension);
  // Removes <base><extension> with the set, where it exists.
  void remove(const char* extension);

  // Steps 3 to 5. True when the set replaced the files (a set without a
  // step changes nothing). False when it was refused (refusal() then tells
  // why; nothing changed) or failed: before the intent nothing changed,
  // after it the next open completes it; a failure is reported (qm_Error,
  // write error of the path).
  bool commit();
  // After a commit: hands the lock of the new <base>.iii to `indexStream`,
  // an open of that file; false when it is not that file.
  bool handOver(std::FILE* indexStream);

 private:
  struct State;
  std::unique_ptr<State> state_;
  Refusal refusal_ = Refusal::none;
};

// Removes the files of the drawing at <base> (.iii, .ddd, .sss, .xpm; the
// plain files and links among them) as one set under its lock: removed
// (also when none lay there), held when another process holds the drawing
// (nothing removed), failed when the removal could not be made (reported;
// after its intent the next open or start completes it).
enum class Removed { removed, held, failed };
Removed removeDrawing(const std::string& base);

// The name of a conversion's work drawing beside the drawing `name` in the
// work folder: "neu_<process>-<number>_<name>", the number counting this
// process's conversions, so that no two conversions share one; <name> is
// cut (at a character's start) so that the whole takes at most 251 bytes,
// and the drawing's and its display-list files' names stay file names.
std::string conversionName(const std::string& name);

// The name of automatic backup `number` in the work folder:
// "autoback<number>". A backup is written and removed as such a set.
std::string backupName(int number);

// A scratch pair that stands in for a refused result's target: its index
// "<folder>/.ziel-XXXXXX.iii" (the letters of mkstemps) made empty, 0600,
// and locked through the returned descriptor (to be handed to the open of
// the index), so that a start beside it leaves the pair; its base path in
// `base`. -1 when it cannot be made.
int makeScratchIndex(const std::string& folder, std::string& base);

// The outcome of a look at <base>'s intent by the holder of <base>.iii's
// lock: none lies there (or one that cannot be carried out whole was moved
// aside, the user told); one of a process that is gone was completed (the
// drawing's files are new, or gone after a removal: open them again; the
// user is told, of the program's own drawings only the trace: conversions'
// work drawings, backups and scratch pairs); one is being carried out by a
// live process, or a drawing it renames is held by one; or completing one
// failed (reported as a write error; it stays for a later try).
enum class Pending { none, completed, live, failed };
Pending settle(const std::string& base);
// What an open only to read, which completes nothing, finds of <base>'s
// intent: none; one under way (locked by its live process); one cut short
// whose pair is still the old one (its copies still there) or already the
// new one, each a whole state to read; one cut short between the two, or
// an intent that is not whole, neither to be read.
enum class Seen { none, underWay, oldPair, newPair, mixed, notWhole };
Seen look(const std::string& base);
// True when this user may write every existing file of the pair at
// `base` (index and data; a missing one is made by whoever opens it).
bool pairWritable(const std::string& base);

// Completes the intents in `folder` whose process is gone and whose
// drawing nobody holds, and removes the temporaries of this system's
// naming (".talvo-copy-XXXXXX", the former "<name>.iii.neu", ".ddd.neu")
// that no live process holds and no intent names, and the scratch pairs
// of refused results (".ziel-XXXXXX") that no live process holds.
void tidyFolder(const std::string& folder);
// The folders noted in the user's list of folders with replacements and
// `others`: each tidied, then the list emptied; in the work folder the
// work drawings of conversions whose process is gone are removed. At the
// program's start.
void tidyFolders(const std::vector<std::string>& others);

}  // namespace drawing_replacement
