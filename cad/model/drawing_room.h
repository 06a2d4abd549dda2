// A drawing's files and the room held ahead in them. Where the file system
// cannot reserve room, the page-buffered files take it as zeros written
// past the drawing's bytes, and cut them at the close; a program ended by
// a kill leaves them behind. These zeros are never part of the drawing: an
// index record is never all zero (its data offset is never 0), and data
// bytes past the last one that is not zero and past every entity the
// records point to belong to no entity. An open takes the lengths without
// them; the close cuts the files to the lengths. Internal to the drawing's
// file set.
#pragma once

#include <cstdint>

struct IndexHeader;

namespace drawing_room {

// The length of the index file open at `fd` (`size` bytes on disk) without
// zeros at its end: up to its last record holding a byte that is not zero
// (whole records after the header; the header whole where only it has
// one), 0 when every byte is zero (a drawing whose header was never
// stored), `size` when it is shorter than a header.
long indexLength(int fd, long size);

// The length of the data file open at `fd` (`size` bytes on disk) beside
// an index of `indexLength` bytes (open at `indexFd`) whose stored header
// is `stored`: `size` where the header tells that length or more; else
// without the zeros at its end, but reaching every byte a record of the
// index points to (geometry and attribute text, erased entities too) and
// the stored length.
long dataLength(int fd, long size, int indexFd, long indexLength, const IndexHeader& stored);

}  // namespace drawing_room
