// What the files of the report engine share: formatted lines into the
// view's spool. Every writer goes through it, so that nothing is written
// while no spool is open.
#pragma once

#include "qm_view.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace qm_report {

// A column of the report's column codes, in inches.
inline constexpr double kColumnUnitInch = 0.040515;

// Writes the formatted text into the view's spool; nothing when none is
// open. The format carries its own line end.
void spoolf(ViewRecord* view, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Writes the text and a line end.
void spoolLine(ViewRecord* view, const char* text);
// Writes `size` bytes as they are.
void spoolBytes(ViewRecord* view, const char* bytes, std::size_t size);
// The width in points of the UTF-8 text printed in Helvetica of `points`
// size; characters outside ASCII count as the widest letter.
float helveticaWidth(std::string_view text, float points);
// The current locale's decimal point when it is one byte, else '\0':
// formatted lines may be kept and reused only while it stays the same.
char decimalPointChar();
// While one lives, the three writers above collect their bytes and write
// them at once when the last one ends (or their buffer is full). Only for
// a stretch in which nothing else writes to the spool or closes it.
class SpoolHold {
 public:
  SpoolHold();
  ~SpoolHold();
  SpoolHold(const SpoolHold&) = delete;
  SpoolHold& operator=(const SpoolHold&) = delete;
};
// While a SpoolHold lives and the view's spool is open: room for `size`
// bytes (at most 8 KB) behind the held bytes, to be written into directly
// and taken by heldCommit with the end of what was written; nullptr
// otherwise (the caller then writes through spoolBytes).
char* heldRoom(ViewRecord* view, std::size_t size);
void heldCommit(const char* end);
// Opens the view's spool file for writing (closing one still open), written
// through in blocks of 4 KB; null when the file cannot be opened (the
// opener has reported it).
std::FILE* openSpool(ReportState& report);
// Closes the view's spool (everything written reaches the file) and frees
// its buffer for the next spool. False when a write into it or its close
// failed (a full disk): the spool was cut; that is reported with code 1 and
// its path, and the cut spool is removed. True when none was open.
[[nodiscard]] bool closeSpool(ReportState& report);
// The advance of a printed line: 1.25 lines with line spacing 2, else 1.
inline float lineStep(const ReportState& report) {
  return report.lineSpacing == 2 ? 1.25f : 1.0f;
}

// A report text in the spool's font encoding (code page 1252 punctuation,
// ISO-8859-15 letters) into `out` (`size` bytes with the NUL); characters
// the encoding lacks become "?" and are noted for the report's end.
std::size_t spoolEncoded(const char* text, char* out, std::size_t size);
// The characters replaced since the last call, reported once (trace and
// status line); nothing when none was.
void reportUnshownCharacters();

// The byte count of the longest start of the text within `limit` bytes
// that does not split a UTF-8 sequence.
std::size_t characterCut(const char* text, std::size_t length, std::size_t limit);
// True when the bound key `key` of `level` differs from its stored value
// (first kBreakKeySize bytes); an unbound key never differs.
inline bool breakKeyDiffers(const ReportState& report, int level, int key) {
  const char* source = report.breakKeySources[level][key];
  return source != nullptr &&
         std::strncmp(source, report.storedBreakKeys[level][key], kBreakKeySize) != 0;
}
// Stores the key's source as its stored value.
void storeBreakKey(ReportState& report, int level, int key);
// True when the level has a header or a footer slot.
inline bool levelHasSlots(const ReportState& report, int level) {
  return report.slots[level][0] != nullptr || report.slots[level][1] != nullptr;
}

}  // namespace qm_report
