// The one road of the report engine's writers into the view's spool.
#include "report_spool.h"

#include "qm_encodings.h"
#include "qm_error.h"
#include "qm_format.h"
#include "qm_files.h"
#include "qm_messages.h"
#include "qm_trace.h"
#include "qm_numtext.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_vdisk.h"

#include <cassert>
#include <cstdint>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <langinfo.h>

namespace qm_report {

namespace {

// Bytes held while a SpoolHold lives: one write for the pieces of a line.
struct HeldBytes {
  std::FILE* file = nullptr;
  int depth = 0;
  std::size_t length = 0;
  char data[16384];
};
HeldBytes held;

void writeHeld() {
  if (held.length > 0 && held.file != nullptr) fwrite_unlocked(held.data, 1, held.length, held.file);
  held.length = 0;
}

// The held bytes from here on belong to `spool`: those of another go out.
void holdFor(std::FILE* spool) {
  if (spool == held.file) return;
  writeHeld();
  held.file = spool;
}

// Every byte of the spool goes through here (or past a writeHeld first).
void putBytes(std::FILE* spool, const char* bytes, std::size_t size) {
  if (held.depth == 0) {
    fwrite_unlocked(bytes, 1, size, spool);
    return;
  }
  holdFor(spool);
  if (size > sizeof held.data - held.length) {
    writeHeld();
    if (size > sizeof held.data) {
      fwrite_unlocked(bytes, 1, size, spool);
      return;
    }
  }
  std::memcpy(held.data + held.length, bytes, size);
  held.length += size;
}

// The spool is written through block by block, as the drawing files are:
// each full 4 KB block goes to the file at once, so a crash loses at most
// the last one. One stdio buffer of a block, lent to one open spool at a
// time (the others get the C library's own, of the file system's block).
// The stream it is lent to is remembered; a spool closed elsewhere keeps
// it lent, so that it never serves two open streams. Static, never freed:
// a spool still open at exit is flushed from it after the destructors ran.
constexpr std::size_t kSpoolBufferSize = 4096;
char spoolBuffer[kSpoolBufferSize];
std::FILE* spoolBufferBorrower = nullptr;

}  // namespace

std::FILE* openSpool(ReportState& report) {
  static_cast<void>(closeSpool(report));  // one left open is given up
  report.spool = openoutput(report.spoolName, talvosys.VirtuellerSpeicher_Klein);
  if (report.spool != nullptr && spoolBufferBorrower == nullptr &&
      std::setvbuf(report.spool, spoolBuffer, _IOFBF, kSpoolBufferSize) == 0)
    spoolBufferBorrower = report.spool;
  return report.spool;
}

bool closeSpool(ReportState& report) {
  if (report.spool == nullptr) return true;
  std::FILE* const closed = report.spool;
  if (held.file == closed) {
    writeHeld();
    held.file = nullptr;
  }
  // The spool is a plain stream ("w"): a refused write leaves its error
  // mark, and what the buffer still holds is written by the flush. Its own
  // close is checked too (a network file system reports there).
  assert(vdisk_fhandle_finden(closed) < 0);
  bool whole = std::fflush(closed) == 0 && std::ferror(closed) == 0;
  report.spool = nullptr;
  whole = std::fclose(closed) == 0 && whole;
  if (closed == spoolBufferBorrower) spoolBufferBorrower = nullptr;
  if (whole) return true;
  qm_Error(QM_ERR_WRITE, report.spoolName, "vrn4report", "closeSpool", __LINE__);
  // Nothing can use the cut spool; the disk gets its room back.
  std::remove(report.spoolName);
  return false;
}

SpoolHold::SpoolHold() { ++held.depth; }

SpoolHold::~SpoolHold() {
  if (--held.depth > 0) return;
  writeHeld();
  held.file = nullptr;
}

void spoolf(ViewRecord* view, const char* format, ...) {
  std::FILE* spool = view != nullptr ? view->report.spool : nullptr;
  if (spool == nullptr) return;
  va_list arguments, again;
  va_start(arguments, format);
  va_copy(again, arguments);
  char line[2048];
  const int length = qm_text::vformat(line, sizeof line, format, arguments);
  if (length >= 0 && static_cast<std::size_t>(length) < sizeof line) {
    putBytes(spool, line, static_cast<std::size_t>(length));
  } else {
    // A longer line is written by stdio, the held bytes first.
    if (held.file == spool) writeHeld();
    std::vfprintf(spool, format, again);
  }
  va_end(again);
  va_end(arguments);
}

void spoolLine(ViewRecord* view, const char* text) {
  std::FILE* spool = view != nullptr ? view->report.spool : nullptr;
  if (spool == nullptr) return;
  putBytes(spool, text, std::strlen(text));
  putBytes(spool, "\n", 1);
}

char decimalPointChar() {
  const char* point = nl_langinfo(RADIXCHAR);
  return point != nullptr && point[0] != '\0' && point[1] == '\0' ? point[0] : '\0';
}

char* heldRoom(ViewRecord* view, std::size_t size) {
  std::FILE* spool = view != nullptr ? view->report.spool : nullptr;
  if (spool == nullptr || held.depth == 0 || size > sizeof held.data / 2) return nullptr;
  holdFor(spool);
  if (size > sizeof held.data - held.length) writeHeld();
  return held.data + held.length;
}

void heldCommit(const char* end) { held.length = static_cast<std::size_t>(end - held.data); }

void spoolBytes(ViewRecord* view, const char* bytes, std::size_t size) {
  std::FILE* spool = view != nullptr ? view->report.spool : nullptr;
  if (spool != nullptr && size > 0) putBytes(spool, bytes, size);
}

// The byte count of the longest start of the text within `limit` bytes
// that does not split a UTF-8 sequence the conversion left.
std::size_t characterCut(const char* text, std::size_t length, std::size_t limit) {
  if (length <= limit) return length;
  std::size_t at = 0;
  while (at < limit) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t size = 1;
    if (lead >= 0xC2 && lead <= 0xDF) size = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) size = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) size = 4;
    for (std::size_t k = 1; k < size; ++k)
      if (at + k >= length || (static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) size = 1;
    if (at + size > limit) break;
    at += size;
  }
  return at;
}

namespace {
QmUnshown& printUnshown() {
  static QmUnshown unshown;
  return unshown;
}
}  // namespace

std::size_t spoolEncoded(const char* text, char* out, std::size_t size) {
  return qm_EncodeUtf8Into(text, QmEncoding::kSpool, out, size, &printUnshown());
}

void reportUnshownCharacters() {
  QmUnshown& unshown = printUnshown();
  if (!unshown.any()) return;
  const std::string message = qm_UnshownMessage(unshown, "Druck");
  ctrace(1, message.c_str());
  qm_Info(1, "", message.c_str());
  unshown.clear();
}

}  // namespace qm_report

