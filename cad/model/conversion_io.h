// Internal to the conversion of older drawings: the layout of the drawing
// being converted, the reading of its index and data records, the writing
// of the target's records, and the record converters by layout. Shared by
// the conversion driver and the record converters.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace old_drawings {

// Source name of the conversion's reports.
inline constexpr char kSource[] = "tlv4conv";

enum class Layout { v80000004, v80000002, oldest };

// The drawing being converted: its layout, the pen count that folds old
// pens (5 or 4) and the number of its index records.
struct Settings {
  Layout layout = Layout::oldest;
  int penCount = 5;
  long oldRecords = 0;  // records of the old index
};
extern Settings settings;

// A record of the old data file could not be read: the entry that needs it
// is left out (its record erased) and the walk goes on.
struct EntryUnreadable {};
// The old files do not have the layout their version names: an entity's
// records do not end where its index record's data length says, or the
// index holds no whole number of the layout's records. Ends the whole
// conversion; nothing converted may replace the drawing.
struct OtherLayout {};

// Reads old index record n with the reader of the layout into cadindex;
// true when it could be read and points to data (a detail view above 2
// becomes 0).
bool readOldIndex(long n);
// The raw attribute text of an old index record: empty when its offset or
// length (1..1278) is unusable or the text cannot be read; cut at a NUL.
// Valid until the next call.
const std::string& oldAttribute(std::int32_t offset, std::int32_t length);

// Positions the old data file; reads from it. Failures are reported
// (code 2, naming `function`) and throw EntryUnreadable.
void seekOld(long position, const char* function);
void readOld(std::span<std::uint8_t> bytes, const char* function);
// A read that may fail: false, nothing reported.
bool tryReadOld(std::span<std::uint8_t> bytes);
// Positions the target data file; writes to it and raises its length.
// Failures end the program (codes 3 and 1).
void seekTarget(long position, const char* function);
void writeTarget(std::span<const std::uint8_t> bytes, const char* function);

// Writes cadindex as target record `record` with the selection flag
// cleared, a data offset behind the target's data and no attribute text.
void placeRecord(long record);
// Writes empty records up to `record` where the target has none yet, so
// that references to the records of an owned entry stay in place when the
// entry is missing.
void reserveRecords(long record);
// Replaces the attribute text of target record `record` (hidden records
// keep their flag); -1 on success, 0 on failure.
short replaceAttribute(void* passed, long record, const char* text);

// Throws OtherLayout when `length`, the data length of an old index
// record of geometry `kind`, is not what the layout's records of that kind
// take (surfaces and unknown kinds pass: a surface is measured as it is
// read).
void expectRecordedLength(Layout layout, int kind, std::uint32_t length);

// The record converters by layout; they throw EntryUnreadable, and a
// surface whose records do not end at the data length of its old index
// record (in cadindex when it starts) throws OtherLayout.
void convertLine(Layout layout, std::int32_t oldOffset);
void convertArc(Layout layout, std::int32_t oldOffset);
void convertElement(Layout layout, std::int32_t oldOffset);
void convertSurface(Layout layout, std::int32_t oldOffset);
void convertHatch(Layout layout, std::int32_t oldOffset);
void convertSimpleSolid(Layout layout, void* passed, std::int32_t oldOffset, long record);
void convertComplexSolid(Layout layout, void* passed, std::int32_t oldOffset, long record);
void convertWall(Layout layout, void* passed, std::int32_t oldOffset, long record,
                 const std::string& attribute);

}  // namespace old_drawings
