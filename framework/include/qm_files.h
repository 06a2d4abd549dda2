// Files, directories and paths of libqum: probes, copies, directory creation,
// listings and the tree walk; the directory checks in front of every open of
// the page-buffered layer; and the information log "tmp.log".
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

typedef struct _WidgetRec* Widget;

// --- Plain streams -----------------------------------------------------------

// A stream of the C library that is closed when its holder goes out of
// scope; release() hands it to code that closes it itself (and sees the
// result of fclose).
struct StreamCloser {
  void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using PlainStream = std::unique_ptr<std::FILE, StreamCloser>;

// The file opened by the C library with fopen's `mode`, always
// close-on-exec, not page-buffered; empty, with errno set and
// nothing reported, when the path is null or the file cannot be opened.
PlainStream qm_OpenStream(const char* path, const char* mode);
// Writes `text` as the whole file (created or truncated); false when it
// could not be written.
bool qm_WriteWholeFile(const std::string& path, const std::string& text);

// --- Files ------------------------------------------------------------------

// True when both paths reach one existing file (the same device and inode).
bool qm_SameFile(const char* first, const char* second);
// -1 when the file can be opened for reading, else 0; a path ending in "/"
// gives 0.
short exist_short(const char* path);
// 1 when a unique probe file can be created in the directory (it is removed
// at once), else 0.
int exist_dir(const char* directory);
// The file's length in bytes; 0 when it cannot be opened or measured.
long getfilesize(const char* path);
// As getfilesize; a path ending in "/" gives 0.
long qm_lof(const char* path);
// Copies source to target; true when every byte was written. With
// `withMessage` a file that cannot be opened or written is reported
// through qm_Error. A target that is the source itself is left as it is.
bool fcopy(Widget unused, int withMessage, const char* source, const char* target);
// Creates a new empty file "qmXXXXXX" (unique, mode 0600) in the program's
// private temporary folder (qm_privateTmpDevice, made 0700 when missing);
// its full path as a ring copy, or null.
char* CreateFileWithRandomName();
// Reads the definition file line by line: the text after "+i" of each such
// line goes into `buffer` (at least 1280 bytes), cut at ".lum" when it holds
// one; 1 when a ".lum" name was found, else 0. Prints "%s nicht gefunden\n"
// when the file cannot be opened.
int loaddeffile(const char* path, char* buffer);
// Reads "%d %d" from the values line text[0] of an XPM picture; the number
// of values read.
int SHParseXPM(char** text, int* width, int* height);
// "msql" as a ring copy.
char* qm_getMySqlDefinitionPath();

// --- Replacing a file -------------------------------------------------------

// The mode a file newly written at `path` gets: the mode of the file it
// replaces there, else 0666 less the umask (as open(..., 0666) would give).
int qm_NewFileMode(const std::string& path);

// A file written beside its target and put in its place only when complete:
// the stream writes "<target>.XXXXXX" (made by mkstemp in the target's
// folder, so no link is followed and the rename stays on one file system);
// commit flushes, syncs and closes it and renames it over the target. A
// replacement that is dropped, destroyed uncommitted or fails in commit
// removes its temporary file; the target is then as it was. The new file
// gets `mode` when it is 0 or more, else the mode of the target it
// replaces, else 0666 less the umask.
class ReplacementFile {
 public:
  explicit ReplacementFile(const std::string& target, int mode = -1);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // The open stream; null when the temporary file could not be made.
  std::FILE* stream() const { return stream_; }
  const std::string& target() const { return target_; }
  // True when every write, the flush, the sync, the close and the rename
  // succeeded; afterwards the stream is gone either way.
  bool commit();
  // Closes and removes the temporary file; the target stays untouched.
  void drop();

 private:
  std::string target_;
  std::string temporary_;
  std::FILE* stream_ = nullptr;
};

// --- Directories ------------------------------------------------------------

// Creates every directory along the path (mode 0770); existing ones are
// fine. An absolute path is built from the root, a relative one from the
// working directory. 1 when all exist afterwards, 0 when a mkdir failed
// (traced at level 2; the remaining parts are still tried).
int qm_mkdir(const char* path);

// The typed file chooser: `kind` fixes title, start directory, pattern and
// extension; `save` non-zero when the file is to be written. directory and
// name are 1280-byte buffers (name: the proposal on entry, the chosen file
// on return). 1 when a file was chosen, else 0.
int qm_SelectFile(Widget widget, short kind, unsigned char save, char* directory, char* name);

// Bytes each caller buffer of the flat listings must hold (a name of up to
// 255 bytes and its NUL), and of the recursive listing (a path of up to
// 1279 bytes and its NUL).
inline constexpr std::size_t QM_LIST_NAME_SIZE = 256;
inline constexpr std::size_t QM_LIST_PATH_SIZE = 1280;

// The directory reader, without a fixed limit: the subdirectories (".."
// included, "." left out) and the files of the directory (blanks trimmed),
// each list sorted by byte value. A non-empty filter keeps only files whose
// upper-cased name contains "." and the upper-cased filter. 1 on success,
// 0 when the directory cannot be opened.
int holealleeintraege(const char* directory, const char* filter,
                      std::vector<std::string>& files,
                      std::vector<std::string>& directories);

// The flat listings fill names[0 .. capacity-1] (each a buffer of at least
// QM_LIST_NAME_SIZE bytes) and set *count. When more names exist than fit,
// the array is filled to its capacity and the rest is left out with a
// level-1 trace. Result: the number of names left out (0 when all fit or
// the directory cannot be read).

// The files whose text after the first "." equals `extension` exactly.
int holealledateien(Widget unused, const char* directory, const char* extension,
                    char** names, int capacity, short* count);
// The subdirectories, ".." included and "." left out.
int holealleverzeichnisse(Widget unused, const char* directory, char** names,
                          int capacity, short* count);
// The paths "%s/%s" of all subdirectories below the directory, depth first,
// "." and ".." left out, at most maximum - 1 of them; names holds at least
// maximum - 1 buffers of QM_LIST_PATH_SIZE bytes. A directory already on
// the current path (a link leading back up) is neither listed nor entered.
// When the array is full the rest is left out with a level-1 trace.
void holealleverzeichnisse_rekursiv(Widget unused, const char* directory,
                                    char** names, int maximum, short* count);

// Called for every file the tree walk finds: the directory it lies in and
// its bare name.
typedef void (*qmListFileRoutine)(Widget widget, const char* directory,
                                  const char* fileName);
// Walks the directory and every directory below it, depth first: in each
// the files whose text after the first "." equals `extension` exactly (in
// name order), then the subdirectories in name order. `routine` may be
// null. A directory already on the current path is not entered again; a
// directory with more than 1280 files or subdirectories ends the walk
// after its listed files.
void qm_ListAllSubDirs(Widget widget, const char* directory, const char* extension,
                       qmListFileRoutine routine);

// --- Paths ------------------------------------------------------------------

// The real path of `path` (every link and ".." resolved) when it exists and
// lies in the real path of the library folder or below it; "" otherwise.
// Files found in a library are taken only through this check, so that a
// link placed there cannot lead outside.
std::string qm_ResolveInLibrary(const std::string& path, const std::string& library);

// The text after the last "/" that stands after the first character (the
// whole path when there is none); ring copy.
char* extractName(const char* path);
// The text after the last "/"; ring copy.
char* functionextractfilename_str(const char* path);
// Cuts the path at its last "." in place; 1 when cut, 0 when it has none.
int TruncFileExtension(char* path);
// The text after the last "." ("" when none); the next call overwrites it.
char* qm_ExtractFileExtension(const char* path);
// A copy cut at the last "."; the next call overwrites it.
char* qm_TruncFileExtension(const char* path);
// The bare name: the text after the first ":", then after every "/", then
// before the first "."; `path` is changed to it as well; ring copy.
char* functionfilterfilename_str(char* path);

// --- Directory checks and the open functions --------------------------------

// Makes sure the directory exists (created with its parents) and can be
// written (a probe file) or read. On failure the user is told why and may
// have it created; then `alternative` (empty: none) is checked the same way
// and, when usable, copied into `path` (a buffer of `pathSize` bytes).
// Failures are reported through qm_Error code 5. `callerName` plays no part.
bool isDirReachable(const char* callerName, const char* identification, char* path,
                    const char* alternative, bool writable,
                    std::size_t pathSize = 1024);
// True when `path` is a directory this user may enter and list, and also
// make files in when `writable`; nothing is created and nothing is told.
bool qm_FolderUsable(const char* path, bool writable);
// Checks the directory part of the path (up to its last "/"); false without
// a report when the path has none, false after qm_Error code 0 with the
// path when the check fails.
bool isFileReachable(const char* path, bool writable);

// The open functions of the page-buffered layer: the directory is checked
// first (reading for openinput and openbinaryinput, writing for the
// others), then the file is opened through vdisk_fopen with the page
// length. Null when the path has no "/", the check fails or the open fails.
// openrandom, openbinary: "r+b", else "w+b" (created); openbinaryoutput "wb";
// openoutput "w"; openinput "r"; openbinaryinput "rb"; openappend "a".
std::FILE* openrandom(const char* path, std::int32_t pageLength);
std::FILE* openbinary(const char* path, std::int32_t pageLength);
std::FILE* openbinaryoutput(const char* path, std::int32_t pageLength);
std::FILE* openoutput(const char* path, std::int32_t pageLength);
std::FILE* openinput(const char* path, std::int32_t pageLength);
std::FILE* openbinaryinput(const char* path, std::int32_t pageLength);
std::FILE* openappend(const char* path, std::int32_t pageLength);

// --- Information log --------------------------------------------------------

// The information log "tmp.log" in the program's temporary directory.
// Mode 1 starts it anew with a header, 2 adds a line, 3 adds a counted
// line (with `onlyNew` a line already in the log is not added again), 5
// shows it when a counted line exists; any other mode changes nothing.
// Result: whether the log is on afterwards.
bool qm_LogInformationSystem(Widget widget, const char* text, int mode, int onlyNew);

// The file-display window (forms): shows a text file read-only; returns
// the window's shell. The first argument is not used.
Widget qmVw_DisplayFileContents(Widget unused, const char* path);
// The shared status window: mode 1 shows it with the title, 3 shows the
// text, 5 hides it. False when it could not be made.
bool qmVw_DispProcess(Widget unused, short mode, const char* title, const char* text);
// The progress display of the main window: mode 1 starts it with `text`
// for `total` units, 3 advances it to `done` (one frame of the animation a
// tenth of the total), 5 hides it. Nothing without a top-level window.
bool qmVw_DisplayProcedure(Widget unused, const char* text, std::uint32_t total,
                           std::uint32_t done, short mode);
