// The drawing's file pair (index .iii and data .ddd): opening, closing and
// clipping the current drawing, the target drawing every entity writer
// appends to, in-place record changes, and the saved working state.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

typedef struct _WidgetRec* Widget;

// --- Current drawing -------------------------------------------------------

// Opens (or creates) <directory>/<name>.iii and .ddd as the current
// drawing, converts an older version and sets the logical lengths from the
// file sizes; only a new index gets its header written. The open takes the
// write lock of the index file (held until the close); when another process
// holds it, the user is told who and may open the drawing only to read
// (an element read below the top level is read-only unasked); so also,
// told why, when the user may not write the drawing's files or the folder
// they lie in, or whose index or data file is a symbolic link (no drawing
// is written through a link). The user gets the pair of one state: a
// replacement of the drawing's files cut short is completed first (the
// user told; opened only to read, it is not completed, and the pair is read
// only where it is the old or the new one whole, the user told either way),
// one under way waited for; the old pair stays locked through a conversion until the
// converted pair is in place and locked. False when the user may not read
// the files either, or the drawing does not exist in a folder he may not
// write, or in one that is missing and cannot be made (told so; an element
// below the top level quietly), a file cannot be opened or is no plain file
// (a FIFO: told), the header is cut short, the conversion fails (a drawing that
// cannot be converted is deleted when the user answers the question with
// "Ja"; one whose converted drawing cannot be made in the work folder, or
// whose old version cannot be kept there, is refused with its reason and
// stays as it is; one open only to read is not converted) or the user does
// not take the read-only drawing. A conversion writes a work drawing of its
// own, "neu_<process>-<number>_<name>" in the work folder. A new drawing at
// the top level gets its folder made where it is missing; a read-only open
// reads the files that lie at the path once the user agreed to it.
bool opencadfile(Widget widget, const char* directory, const char* name);
// True when the drawing whose index file is open as `indexHandle` was
// opened only to read: nothing of this process is written to it.
bool cadfileReadOnly(std::FILE* indexHandle);
// Set once the notice about elements of the old syntax was shown (by the
// element converter); cleared when a drawing is opened at the top level.
extern std::uint8_t OldElementName;
// Writes the header of a newly opened pair and sets that side's logical
// lengths (side 0 current, 1 target).
void _generierevorspann(std::FILE* indexHandle, std::FILE* dataHandle, int side);
// Stores the logical lengths in the header when they changed since the
// open, closes both current files, cuts them to their logical lengths and
// clears the handles (the target's too when it shares them). A read-only
// drawing is closed untouched.
void closecadfile();
// Stores the logical lengths in the header when they changed since the
// open and writes every page of the current pair, which stays open (and
// locked); a read-only pair is only written back as it is.
void flushcadfile();
// Deletes <directory>/<name> .iii, .ddd, .sss and .xpm where they exist,
// as one set under the drawing's lock (a removal cut short is completed by
// the next open of the drawing or the next start): when another process
// holds the drawing, its files stay and the user is told.
void killcadfile(const char* directory, const char* name);
// The same for a joined base path.
void dokillcadfile(const char* basePath);
// A message about a drawing: traced, then shown in the information window
// "Zeichnung".
void tellDrawing(Widget widget, const std::string& text);
// Tells the user "Die Zeichnung <base> wird von <user> bearbeitet." and
// `consequence` (translated) after it; the user is the owner of the process
// that holds the drawing's lock.
void tellDrawingHeld(Widget widget, const std::string& base, const char* consequence);
// The folder of a drawing to be made or stored there: where it does not
// exist, it is made with its missing parents, as the file layer makes the
// folder of every file it creates. False only when it does not exist
// afterwards (it could not be made, or a file stands in its path); a folder
// that exists is left to the caller's checks of its rights.
bool makeFolderIfMissing(const std::string& folder);

// Number of records of the current drawing.
long functiongetmaxrecords_lng();
// Number of the next free record of the target drawing.
long functiongetnextfreezindexrecord_lng();
// -1 when the current drawing has entries, else 0.
short functionhatzeichnungeintraege_short();
// 1 when the file holds no index record (logical length below 57), else 0.
int qm_ModelDataEmpty(Widget widget, std::FILE* file);

// After a write: raise the logical length of that file to its position,
// mirrored to the other side when both sides share the file.
void syncihandle();
void syncdhandle();
void synczihandle();
void synczdhandle();

// Writes cadindex as record *n of the current index file; raises the
// lengths and marks the drawing modified.
void writeindex(long* n);
// Erases record *n (negates its data offset) when it is valid.
void eraseindex(long* n);
// Reads the attribute text of cadindex into attribut ("" when it has none).
void readattribut();
// Overwrites the attribute text of cadindex in place; never more than the
// record's attribute length.
void writeattribut(const char* text);
// Rewrites the two end points of line entity *n in place.
void updatelinekoordinates(long* n, float* x1, float* y1, float* z1, float* x2,
                           float* y2, float* z2);
// Undo: set the logical data / index length back to *position and store it
// in the header.
void clipdatafile(std::int32_t* position);
void clipindexfile(std::int32_t* position);
// Writes ih with the version and the target lengths to the target index.
void putindexheader();
// Recomputes the model extent of the displayed entries and writes the header.
void qmCAD_WriteModelSize();
// Appends cadindex as a new target record pointing behind the target data,
// with the current layer and detail view.
void searchlastentry();
// At program end: deletes the restore marker and closes the drawing and its
// display-list files.
void CloseTalvoFileSystem(Widget widget);

// --- Target drawing --------------------------------------------------------

// True when a result may be written as the drawing <directory>/<name>
// (killzieldatei, then openzieldatei): the folder takes new files (one
// that is missing is made), it is not the current drawing, no other
// process holds it and its files are this user's to write. Otherwise the
// user is told why and false; nothing else is touched. Every road that
// writes a result under a chosen name asks this before it computes it.
bool targetUsable(Widget widget, const char* directory, const char* name);
// Opens (or creates, in a folder made where missing) <directory>/<name> as
// the target pair and takes its lock until closezieldatei; true. The target is settled first as the open
// of a drawing settles it: a replacement or removal of its files cut short
// is completed (the user told), one under way waited for. A drawing another process holds, or
// whose files cannot be opened, is not written: the user is told, the
// target is a scratch pair in the work folder that closezieldatei removes,
// and false (the caller then finishes nothing in that drawing).
bool openzieldatei(Widget widget, const char* directory, const char* name);
// True from an openzieldatei that gave false until closezieldatei.
bool targetRefused();
// Makes the current drawing the target (shared handles and lengths).
void cadfile2z();
// Stores the target lengths in its header, closes and cuts the target files.
void closezieldatei();
// Deletes <directory>/<name> .iii, .ddd, .sss and .xpm where they exist,
// as one set under the drawing's lock; the files of a drawing another
// process holds stay (the open of the target that follows tells the user).
void killzieldatei(const char* directory, const char* name);
// Reads target record n into cadindex: -1 when valid and not hidden, else 0.
short functionreadzindex_short(long n);
// Writes cadindex as target record n.
void writezindex(long n);
// Mode 0 saves the working state (one level), any other mode restores it.
void pushpoptalvosystem(int mode);

// --- Entity reader used here (built with the entity readers) ---------------

// Reads index record *n into cadindex; -1 only for a usable entry, else 0.
short functionreadindex_short(long* n);
