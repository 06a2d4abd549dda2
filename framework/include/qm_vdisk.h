// Page-buffered files: a file opened "r+b" or "w+b" (or through
// vdisk_fopen_readonly) keeps one page of its contents in memory and has a
// logical length that only grows; any other stream passes straight through
// to the C library with the same calls.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int VDISK_SLOT_COUNT = 255;
constexpr int VDISK_PATH_LENGTH = 1280;

// One buffered open file. A slot is free when its stream is null.
struct VdiskSlot {
  FILE* stream;
  char path[VDISK_PATH_LENGTH];  // as given at open; for trace lines only
  char* page;                    // page length + 32 bytes: the held page,
                                 // read in by the blocks used; only the
                                 // bytes written go back to the file
  int32_t position;              // current absolute byte position
  int32_t length;                // logical length; includes unwritten bytes
  int32_t pageLength;
  int32_t pageNumber;            // the page in the buffer
  int16_t dirty;                 // -1 after a write into the page, else 0
  int32_t pageChanges;           // since open
  int32_t seekMin;               // smallest page-change target; -1 until one
  int32_t seekMax;               // largest page-change target
};

// The slot table. Read it; only the vdisk_ functions change it.
extern VdiskSlot vdisk_fhandles[VDISK_SLOT_COUNT];

// Opens `path` with the C library, close-on-exec. "r+b" and "w+b" exactly give a buffered
// file with pages of `pageLength` bytes; other modes, and every mode when
// no slot or no page memory is left (level-3 trace), a plain stream. A page
// length of 0 or less is reported (code 5) and nothing is opened. Null
// when the file cannot be opened (no message).
FILE* vdisk_fopen(const char* path, const char* mode, int pageLength);

// Opens `path` only to read, close-on-exec, as a buffered file with pages
// of `pageLength` bytes (a plain stream when no slot or no page memory is
// left): a file this user may read but not write, read as the buffered
// files are. Nothing is ever written back to it. Null when it cannot be
// opened or the page length is 0 or less (reported as vdisk_fopen does).
FILE* vdisk_fopen_readonly(const char* path, int pageLength);

// Moves to `offset` from the start (origin 0), the position (1) or, for a
// buffered file, back from the logical length (2). 0 on success, -1 on
// failure: a negative offset (code 5, any stream), an unknown origin, a
// target before the start, or no memory to keep the changes of a page
// whose write-back the disk refuses (told as vdisk_fflush tells it); the
// position is then unchanged. Plain streams: fseek's result.
int vdisk_fseek(FILE* stream, long offset, int origin);

// Number of whole items transferred; 0 when size x count is 0 or less.
// Reads stop at the logical length.
long vdisk_fread(void* buffer, long size, long count, FILE* stream);
long vdisk_fwrite(const void* data, long size, long count, FILE* stream);
// The bytes from `position` on as the held page of a buffered stream has
// them (read in first): *available of them, at most `wanted`, up to the
// page's end and the logical length. Null (and 0) when the position lies
// outside the held page or the length, or the stream is plain. Neither the
// position nor the page changes; the bytes stay valid until the next call
// on the stream.
const char* vdisk_peek(FILE* stream, long position, long wanted, long* available);
// A read of `count` bytes at `position` without a copy: the bytes as the
// held page of a buffered stream has them (read in first), the position
// then behind them, as vdisk_fseek and vdisk_fread leave it. Null, with
// nothing changed, when the bytes do not end inside the held page, short of
// its end, and within the logical length, or the stream is plain. The
// bytes stay valid until the next call on the stream.
const char* vdisk_take(FILE* stream, long position, long count);

// The C library's line read on the buffered data: at most size - 1
// characters, up to and including a newline or a NUL byte. Null for a size
// below 1 or at the logical length.
char* vdisk_fgets(char* buffer, int size, FILE* stream);

long vdisk_ftell(FILE* stream);
// Buffered: -1 at or past the logical length, else 0. Plain: feof.
int vdisk_feof(FILE* stream);
// The logical length; plain streams are measured (code 3 and 0 on failure).
long vdisk_lof(FILE* stream);

// Writes a dirty page back, and the changes of pages left while their
// write-back was refused. A refusal is reported with code 1 and the path
// once until every file was written again (later ones go to the trace);
// what was refused stays in memory. Plain streams: fflush.
void vdisk_fflush(FILE* stream);
// True when changes of a buffered stream wait in memory because the disk
// refused their last write-back (until one succeeds); false for plain streams.
bool vdisk_refused(FILE* stream);
// Flushes, gives back the room held beyond the file's end (vdisk_reserve:
// zeros past the logical length are cut), frees the slot and closes the
// stream. Changes the disk still refuses are lost then: reported with code
// 1, also where a refusal was told before.
void vdisk_fclose(FILE* stream);

// The slot holding `stream`, or -1.
int vdisk_fhandle_finden(FILE* stream);
// The lowest free slot, or -1 when all are in use.
int vdisk_fhandle_frei();

// Writes back the dirty page of every buffered file.
void vdisk_fflushall();
// The same from a signal handler on the way out: only pwrite, fstat and
// ftruncate over the slot table (data files before index files; zeros held
// as room past a file's logical length cut); no messages, no allocation,
// the pages stay marked dirty.
void vdisk_writeback_in_signal();

// Buffered: makes sure the disk holds room for the file's bytes up to
// `end` without changing its logical length, so that a later write-back of
// them cannot fail for want of space. The room is the file's own: where
// the file system reserves room (fallocate) it holds blocks beyond the
// file's end; where it cannot, zeros are written past the file's bytes, so
// that the file system allocates their blocks (and those it needs around
// them) then; such a file is longer on disk than its logical length until
// its close cuts the zeros. Room is taken ahead in steps that grow with the
// file, while all this program holds ahead on the file system stays within
// an eighth of the space free there without it (the other files give back
// theirs where it passed a quarter); where the disk refuses the room, the
// other files on it give back what they hold ahead and it is asked once
// more. False when the disk has no room (a refusal vdisk_room_refusals
// counts) or the file is not writable; true for plain streams. A write
// that extends a buffered file asks for the room itself; refused, the write
// still goes into the page.
bool vdisk_reserve(FILE* stream, long end);
// Gives back the room the buffered files on the file system of `path` (a
// file there, which need not exist) hold ahead of their bytes, so that a
// file written there by other means finds it: zeros past the bytes cut off,
// and files whose room fallocate took written back first (told as
// vdisk_fflush tells it) and cut to their length. The room their bytes
// need stays taken.
void vdisk_give_back_room(const char* path);
// Refusals of room for want of space since the start, and the path of the
// file last refused.
long vdisk_room_refusals();
const char* vdisk_room_refused_path();

// The journal of one step (a command's phase): from vdisk_journal_begin on,
// the bytes that writes change below a buffered file's length at the begin
// (or at its open, for a file opened during the step) are kept as they
// were. vdisk_journal_end(false) forgets them; vdisk_journal_end(true) puts
// them back and cuts each file to that length, on disk too, so that every
// file still open is as it was before the step (a file closed meanwhile
// keeps its changes). Nested pairs count as the outermost one.
void vdisk_journal_begin();
void vdisk_journal_end(bool undo);
// True inside a journal when room was refused since its begin: the step
// cannot be kept whole.
bool vdisk_journal_doomed();

// Binds a drawing's index file to its data file (both buffered, else
// nothing happens): from then on every write-back of the index file's page
// first writes back the data file's, so that an index record on disk never
// points past the data on disk. Closing either file ends the bond.
void vdisk_pair(FILE* indexStream, FILE* dataStream);
