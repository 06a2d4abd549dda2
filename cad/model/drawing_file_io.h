// Internal to the drawing's file set: the two sides (current and target) of
// the open file pairs and the way a side is opened and closed. Shared by the
// current- and target-drawing code and the writers; their records go
// through record_io.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace drawing_io {

// Source name of the fatal messages of the drawing files.
inline constexpr char kSource[] = "tlv4file";

// One side of the open file pairs, with the other side's handles and
// lengths for mirroring when both sides share a file.
struct FileSide {
  std::FILE*& index;
  std::FILE*& data;
  std::int32_t& indexLength;
  std::int32_t& dataLength;
  std::FILE*& otherIndex;
  std::FILE*& otherData;
  std::int32_t& otherIndexLength;
  std::int32_t& otherDataLength;
};
FileSide currentSide();
FileSide targetSide();

// "<directory>/<name>", both trimmed of blanks.
std::string basePath(const char* directory, const char* name);
// Page lengths of the index (23 N) and data (256 N) files.
std::int32_t indexPageLength();
std::int32_t dataPageLength();

// Raises the side's length of `file` to the file position, mirrored to the
// other side when it holds the same file.
void raiseLength(std::FILE* file, std::int32_t& length, std::FILE* otherFile,
                 std::int32_t& otherLength);
// The same with the position known: the end of a write that just succeeded.
void raiseLengthTo(long position, std::FILE* file, std::int32_t& length, std::FILE* otherFile,
                   std::int32_t& otherLength);

// Stores the side's lengths in its header when either differs (unless
// `keepHeader`), closes both files, cuts them to the logical lengths
// through their own descriptors and clears the handles (the other side's
// too where it shares them). A pair opened only to read is closed untouched.
void closeSide(const FileSide& side, const char* function, bool keepHeader = false);

// How openDrawingFile found the file: opened; a symbolic link at the path
// (refused for writing); no plain file there (a FIFO, a folder); or not
// opened for another reason (no message).
enum class FileOpen { opened, link, notPlain, failed };
// Opens a drawing's file at `path` for the page layer, with pages of
// `pageLength`: for writing ("r+b"; created empty where nothing lies) only
// a plain file at the path itself, never through a link; only to read a
// plain file, at the path or at the end of a link. The file is looked at
// through an open that never waits (a FIFO another user placed holds
// nothing up) and the stream must be open on that very file. Null, and
// `how` says why, when it is not opened.
std::FILE* openDrawingFile(const std::string& path, std::int32_t pageLength, bool forWriting,
                           FileOpen& how);

// Deletes <base> .iii, .ddd, .sss and .xpm where they exist, as one set
// under the drawing's lock (a removal cut short is completed by the next
// open or start); false, and nothing deleted, when another process holds
// the drawing. A removal that fails is reported.
bool removeUnlessHeld(const std::string& base);

// What the lock just taken of the open index `index` of the drawing at
// `base` is worth: the file must be the one that lies at the path, and a
// replacement (or removal) of the drawing cut short is completed first
// (reopen: the files are new, the user was told); one under way is waited
// for (wait, then open again); refused when completing one failed
// (reported). Every road that opens a drawing to write it asks this.
enum class Settled { valid, reopen, wait, refused };
Settled settleLockedIndex(std::FILE* index, const std::string& base);
// Opens of a drawing being replaced try this many times, waiting
// (waitForReplacement, 20 ms) between the tries.
inline constexpr int kOpenAttempts = 100;
void waitForReplacement();

}  // namespace drawing_io
