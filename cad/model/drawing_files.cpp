// The current drawing's index and data files: opening with the header and
// the logical lengths, in-place record changes, clipping for undo, and the
// record I/O that the target drawing shares. Every byte goes through the
// page-buffered file layer; appends never read back.
#include "drawing_files.h"

#include "drawing_conversion.h"
#include "drawing_file_io.h"
#include "drawing_lock.h"
#include "drawing_records.h"
#include "drawing_replacement.h"
#include "drawing_room.h"
#include "drawing_services.h"
#include "qm_error.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_startup.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_vdisk.h"
#include "record_io.h"
#include "replacing_copies.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <cstdio>
#include <span>
#include <string_view>
#include <utility>
#include <vector>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

std::uint8_t OldElementName = 0;

namespace drawing_io {

FileSide currentSide() {
  return {talvosys.indexHandle,        talvosys.dataHandle,
          talvosys.indexLength,        talvosys.dataLength,
          talvosys.targetIndexHandle,  talvosys.targetDataHandle,
          talvosys.targetIndexLength,  talvosys.targetDataLength};
}

FileSide targetSide() {
  return {talvosys.targetIndexHandle,  talvosys.targetDataHandle,
          talvosys.targetIndexLength,  talvosys.targetDataLength,
          talvosys.indexHandle,        talvosys.dataHandle,
          talvosys.indexLength,        talvosys.dataLength};
}

std::string basePath(const char* directory, const char* name) {
  std::string path = qm_field::trimmedBlanksAndTabs(directory);
  path += '/';
  path += qm_field::trimmedBlanksAndTabs(name);
  return path;
}

static std::int32_t pageLength(std::int64_t recordSize) {
  const std::int64_t length = recordSize * talvosys.VirtuellerLinienSpeicher;
  return static_cast<std::int32_t>(std::min<std::int64_t>(length, INT32_MAX));
}

std::int32_t indexPageLength() { return pageLength(kIndexRecordSize); }
std::int32_t dataPageLength() { return pageLength(256); }

void raiseLength(std::FILE* file, std::int32_t& length, std::FILE* otherFile,
                 std::int32_t& otherLength) {
  raiseLengthTo(vdisk_ftell(file), file, length, otherFile, otherLength);
}

void raiseLengthTo(long position, std::FILE* file, std::int32_t& length, std::FILE* otherFile,
                   std::int32_t& otherLength) {
  if (position < 0) return;
  const auto p = static_cast<std::int32_t>(std::min<long>(position, INT32_MAX));
  if (length < p) length = p;
  if (file == otherFile && otherLength < p) otherLength = p;
}

// Writes and closes `handle` (clearing the other side's copy of it), cut
// to `length` when it is longer. The cut goes through the open descriptor:
// a file renamed over the path meanwhile is never touched.
static void closeAndCut(std::FILE*& handle, std::FILE*& otherHandle, std::int32_t length) {
  if (handle == nullptr) return;
  if (length >= 0) {
    vdisk_fflush(handle);
    const int fd = ::fileno(handle);
    struct stat file {};
    if (::fstat(fd, &file) == 0 && file.st_size > length && ::ftruncate(fd, length) != 0) {
      const int slot = vdisk_fhandle_finden(handle);
      qm_Error(QM_ERR_WRITE, slot >= 0 ? vdisk_fhandles[slot].path : "", kSource, "closeAndCut",
               __LINE__);
    }
  }
  vdisk_fclose(handle);
  if (otherHandle == handle) otherHandle = nullptr;
  handle = nullptr;
}

// Closes both files of `side` without touching their contents.
static void closeUntouched(const FileSide& side) {
  for (std::FILE** handle : {&side.index, &side.data}) {
    if (*handle == nullptr) continue;
    vdisk_fclose(*handle);
    if (side.otherIndex == *handle) side.otherIndex = nullptr;
    if (side.otherData == *handle) side.otherData = nullptr;
    *handle = nullptr;
  }
}

// Stores the logical lengths of `side` in its index header where they
// differ from it.
static void storeLengths(const FileSide& side, const char* function) {
  if (side.index == nullptr) return;
  if (!record_io::readAt<kIndexHeaderSize>(side.index, 0, ih))
    servus_err(QM_ERR_READ, "", kSource, function, __LINE__);
  if (ih.indexLength == side.indexLength && ih.dataLength == side.dataLength) return;
  std::memcpy(ih.version, kIndexVersion, kIndexVersionSize);
  ih.indexLength = side.indexLength;
  ih.dataLength = side.dataLength;
  record_io::writeAt<kIndexHeaderSize>(side.index, 0, ih,
                                       record_io::Stop{kSource, function, __LINE__});
}

void closeSide(const FileSide& side, const char* function, bool keepHeader) {
  // A pair opened only to read is closed untouched: no header, no cut.
  if (cadfileReadOnly(side.index)) {
    closeUntouched(side);
    return;
  }
  const std::int32_t indexLength = side.indexLength;
  const std::int32_t dataLength = side.dataLength;
  if (!keepHeader) storeLengths(side, function);
  closeAndCut(side.index, side.otherIndex, indexLength);
  closeAndCut(side.data, side.otherData, dataLength);
}

std::FILE* openDrawingFile(const std::string& path, std::int32_t pageLength, bool forWriting,
                           FileOpen& how) {
  const int flags = forWriting ? O_RDWR | O_CREAT | O_NOFOLLOW : O_RDONLY;
  const replacing_files::Descriptor fd(::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666));
  struct stat seen {};
  how = FileOpen::failed;
  if (!fd.open()) {
    if (errno == ELOOP && forWriting) how = FileOpen::link;
    return nullptr;
  }
  if (::fstat(fd.get(), &seen) != 0 || !S_ISREG(seen.st_mode)) {
    how = FileOpen::notPlain;
    return nullptr;
  }
  // The stream opens the path anew (it exists now, so "r+b" creates
  // nothing); what it got must be the file looked at.
  std::FILE* stream = forWriting ? openbinary(path.c_str(), pageLength)
                                 : vdisk_fopen_readonly(path.c_str(), pageLength);
  if (stream == nullptr) return nullptr;
  if (!drawing_lock::lies(::fileno(stream), "/proc/self/fd/" + std::to_string(fd.get()))) {
    vdisk_fclose(stream);
    return nullptr;
  }
  how = FileOpen::opened;
  return stream;
}

Settled settleLockedIndex(std::FILE* index, const std::string& base) {
  if (!drawing_lock::lies(::fileno(index), base + ".iii")) return Settled::reopen;
  switch (drawing_replacement::settle(base)) {
    case drawing_replacement::Pending::none:
      return Settled::valid;
    case drawing_replacement::Pending::completed:
      return Settled::reopen;
    case drawing_replacement::Pending::live:
      return Settled::wait;
    case drawing_replacement::Pending::failed:
      break;
  }
  return Settled::refused;
}

void waitForReplacement() {
  const timespec step{0, 20L * 1000 * 1000};
  ::nanosleep(&step, nullptr);
}

}  // namespace drawing_io

using namespace drawing_io;
using record_io::Stop;

namespace {

constexpr std::int32_t kEmptyIndexLength = static_cast<std::int32_t>(kIndexHeaderSize);
// An index file holding at least one record.
constexpr std::int32_t kIndexLengthWithEntries = 57;

// Number of records an index file of `length` bytes holds.
long recordCount(std::int32_t length) {
  if (length < kEmptyIndexLength) return 0;
  return (length - 54) / static_cast<long>(kIndexRecordSize);
}

// The header's version as text (up to its first NUL).
std::string versionText(const IndexHeader& header) {
  return qm_field::text(header.version, kIndexVersionSize);
}

// The messages of a drawing that is not opened as it stands.
constexpr char kDrawingTitle[] = "Zeichnung";
constexpr char kUnknownVersion[] =
    "Die Zeichnung %s hat die unbekannte Version \"%s\". Die Datei ist beschädigt oder "
    "stammt nicht von diesem Programm; sie wird nicht geöffnet und nicht verändert.";
constexpr char kIndexShorterThanHeader[] =
    "Die Indexdatei %s ist beschädigt: sie ist kürzer als ihr Kopf. Die Zeichnung wird nicht "
    "geöffnet und nicht verändert.";
constexpr char kIndexEmptyBesideData[] =
    "Die Indexdatei %s ist leer, die Datendatei daneben aber nicht. Die Zeichnung wird nicht "
    "geöffnet und nicht verändert.";
constexpr char kIndexRecordCut[] =
    "Die Indexdatei %s ist beschädigt: ihr letzter Eintrag ist abgeschnitten. Es werden die %ld "
    "vollständigen Einträge geöffnet, der Rest bleibt unberücksichtigt.";
constexpr char kConvertedUnreadable[] =
    "Die konvertierte Zeichnung %s ist nicht lesbar. Die Zeichnung bleibt unverändert.";

enum class VersionKind { current, older, unknown };

// The known layouts: the current version, "80000004", "80000002", the
// oldest layout ("800F/R08" or another eight-digit number below the
// current one); anything else (other text, a higher number) is unknown.
VersionKind versionKind(const IndexHeader& header) {
  const std::string_view version(header.version, kIndexVersionSize);
  if (version == "800F/R08") return VersionKind::older;
  long value = 0;
  for (const char c : version) {
    if (c < '0' || c > '9') return VersionKind::unknown;
    value = value * 10 + (c - '0');
  }
  if (value == 80000005L) return VersionKind::current;
  return value < 80000005L ? VersionKind::older : VersionKind::unknown;
}

// The version as it can be shown: bytes outside printable ASCII as "?".
std::string printableVersion(const IndexHeader& header) {
  std::string version(header.version, kIndexVersionSize);
  for (char& c : version)
    if (c < ' ' || c > '~') c = '?';
  return version;
}

// Tells the user why a drawing is not opened as it stands.
void explain(const std::string& text) {
  ctrace(4, text.c_str());
  qm_DisplayInformation(nullptr, kDrawingTitle, text.c_str(), 1);
}

// Closes both current files without touching their contents.
void closeCurrentUntouched() { closeUntouched(currentSide()); }

// The logical lengths each open current pair had when it was opened: a
// pair closed with the same lengths keeps its header as it stands (a
// damaged header is left for the repair commands).
struct OpenedLengths {
  std::FILE* index;
  std::int32_t indexLength;
  std::int32_t dataLength;
};
std::vector<OpenedLengths> openedLengths;

void rememberLengths() {
  std::erase_if(openedLengths, [](const OpenedLengths& e) { return e.index == talvosys.indexHandle; });
  openedLengths.push_back({talvosys.indexHandle, talvosys.indexLength, talvosys.dataLength});
}

// True when the current pair has the lengths it was opened with; with
// `forget` (at its close) they are forgotten.
bool lengthsUnchangedSinceOpen(bool forget) {
  const auto entry = std::find_if(openedLengths.begin(), openedLengths.end(),
                                  [](const OpenedLengths& e) { return e.index == talvosys.indexHandle; });
  if (entry == openedLengths.end()) return false;
  const bool unchanged =
      entry->indexLength == talvosys.indexLength && entry->dataLength == talvosys.dataLength;
  if (forget) openedLengths.erase(entry);
  return unchanged;
}

constexpr char kDrawingHeldQuestion[] =
    "Die Zeichnung %s wird von %s bearbeitet. Wollen Sie sie nur zum Lesen öffnen?";
constexpr char kDrawingHeldText[] =
    "Solange sie dort geöffnet ist, werden Änderungen in dieser Zeichnung nicht gespeichert.";
constexpr char kDrawingHeld[] = "Die Zeichnung %s wird von %s bearbeitet.";
constexpr char kAnotherUser[] = "einem anderen Benutzer";
constexpr char kNotWritable[] =
    "Sie dürfen die Dateien der Zeichnung %s nicht ändern. Wollen Sie sie nur zum Lesen öffnen?";
constexpr char kFolderNotWritable[] =
    "Sie dürfen im Verzeichnis %s nicht schreiben. Wollen Sie die Zeichnung %s nur zum Lesen "
    "öffnen?";
constexpr char kNotWritableText[] =
    "Änderungen in dieser Zeichnung werden nicht gespeichert. Unter einem anderen Namen in einem "
    "Verzeichnis, in dem Sie schreiben dürfen, können Sie sie speichern.";
constexpr char kNoNewDrawing[] =
    "Sie dürfen im Verzeichnis %s nicht schreiben. Die Zeichnung %s wird nicht angelegt.";
constexpr char kNoFolderForNewDrawing[] =
    "Das Verzeichnis %s existiert nicht und lässt sich nicht anlegen. Die Zeichnung %s wird "
    "nicht angelegt.";
constexpr char kNotReadable[] =
    "Sie dürfen die Dateien der Zeichnung %s weder ändern noch lesen. Sie wird nicht geöffnet.";
constexpr char kOlderOnlyToRead[] =
    "Die Zeichnung %s hat die ältere Version \"%s\" und müsste konvertiert werden; nur zum "
    "Lesen geöffnet wird sie nicht konvertiert. Sie wird nicht geöffnet und nicht verändert.";
constexpr char kFilesNotRemoved[] = "Ihre Dateien werden nicht gelöscht.";
constexpr char kLinkedFiles[] =
    "Die Index- oder Datendatei der Zeichnung %s ist ein symbolischer Verweis. Über einen "
    "Verweis wird eine Zeichnung nicht geändert. Wollen Sie sie nur zum Lesen öffnen?";
constexpr char kNoPlainFile[] =
    "Die Datei %s ist keine gewöhnliche Datei oder ein symbolischer Verweis. Die Zeichnung wird "
    "über sie nicht geöffnet und nicht verändert.";
// A replacement cut short that an open only to read cannot complete (the
// drawing, then its intent).
constexpr char kCutShortReadOld[] =
    "Das Ersetzen der Dateien der Zeichnung %s wurde unterbrochen; abschließen kann es nur, wer "
    "sie ändern darf. Sie wird im Stand vor dem Ersetzen nur zum Lesen geöffnet.";
constexpr char kCutShortReadNew[] =
    "Das Ersetzen der Dateien der Zeichnung %s wurde unterbrochen; abschließen kann es nur, wer "
    "sie ändern darf. Sie wird im neuen Stand nur zum Lesen geöffnet.";
constexpr char kCutShortRefused[] =
    "Das Ersetzen der Dateien der Zeichnung %s wurde unterbrochen; abschließen kann es nur, wer "
    "sie ändern darf. Bis dahin gehören ihre Dateien nicht zu einem Stand, sie wird nicht "
    "geöffnet.";
constexpr char kIntentNotWhole[] =
    "Das Ersetzen der Dateien der Zeichnung %s wurde unterbrochen, und seine Absicht %s ist nicht "
    "vollständig. Die Zeichnung wird nicht geöffnet; bitte lassen Sie sie von jemandem prüfen, "
    "der sie ändern darf.";

// Who holds the lock of the drawing at `base`: a login name, or "einem
// anderen Benutzer" when none is found.
std::string holderOf(const std::string& base) {
  std::string who = drawing_lock::holder(base + ".iii");
  return who.empty() ? qm_LangTrans(kAnotherUser) : who;
}

// The drawing at `base` is held for writing by another process: at the top
// level the user is told by whom and chooses to open it only to read
// (true); an element read below it is read-only unasked.
bool agreeToReadOnly(Widget widget, const std::string& base) {
  if (talvosys.nestingLevel > 0) return true;
  const std::string question =
      _gtprintf(qm_LangTrans(kDrawingHeldQuestion), base.c_str(), holderOf(base).c_str());
  ctrace(1, question.c_str());
  return qm_Query(widget, question.c_str(), qm_LangTrans(kDrawingHeldText), 1) == -1;
}

enum class Access { write, read, refused };

// True when this user may read both files of the drawing at `base`.
bool filesReadable(const std::string& base) {
  for (const char* extension : {".iii", ".ddd"})
    if (::faccessat(AT_FDCWD, (base + extension).c_str(), R_OK, AT_EACCESS) != 0) return false;
  return true;
}

// False, and the user told why (an element below the top level quietly),
// when the drawing at `base` that he may not write does not exist, or he
// may not read its files either.
bool readableOrTold(const std::string& base) {
  const std::string folder = base.substr(0, base.rfind('/'));
  std::string text;
  if (::access((base + ".iii").c_str(), F_OK) != 0)
    text = _gtprintf(qm_LangTrans(kNoNewDrawing), folder.c_str(), base.c_str());
  else if (!filesReadable(base))
    text = _gtprintf(qm_LangTrans(kNotReadable), base.c_str());
  if (text.empty()) return true;
  if (talvosys.nestingLevel > 0)
    ctrace(1, text.c_str());
  else
    explain(text);
  return false;
}

// True when nothing lies at `folder`, nor can (a file stands in its path).
bool folderMissing(const std::string& folder) {
  struct stat info {};
  return ::stat(folder.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

// The folder of the drawing at `base`: at the top level a missing one is
// made for the new drawing; an element below it is never made. False, the
// user told that it is missing (below the top level quietly), when it is.
bool folderThereOrTold(const std::string& folder, const std::string& base) {
  if (talvosys.nestingLevel == 0 ? makeFolderIfMissing(folder) : !folderMissing(folder))
    return true;
  const std::string text =
      _gtprintf(qm_LangTrans(kNoFolderForNewDrawing), folder.c_str(), base.c_str());
  if (talvosys.nestingLevel > 0)
    ctrace(1, text.c_str());
  else
    explain(text);
  return false;
}

// True when the open index holds no header yet or a header of the current
// version: a drawing the open takes as it stands. Any other is refused by
// the open with its own reason, so the question is not asked for it.
bool opensAsItStands(std::FILE* index) {
  if (vdisk_lof(index) == 0) return true;
  IndexHeader header{};
  return record_io::readAt<kIndexHeaderSize>(index, 0, header) &&
         versionKind(header) == VersionKind::current;
}

// The drawing at `base` this user may not write (its files, or the folder
// they lie in), or whose index or data file is a symbolic link (through
// which no drawing is written): at the top level he is told why and chooses
// to open it only to read (true); an element read below it is read-only
// unasked.
bool agreeToReadOnlyUnwritable(Widget widget, const std::string& base, bool linked) {
  const std::string folder = base.substr(0, base.rfind('/'));
  const std::string question =
      linked ? _gtprintf(qm_LangTrans(kLinkedFiles), base.c_str())
      : drawing_replacement::pairWritable(base)
          ? _gtprintf(qm_LangTrans(kFolderNotWritable), folder.c_str(), base.c_str())
          : _gtprintf(qm_LangTrans(kNotWritable), base.c_str());
  ctrace(1, question.c_str());
  if (talvosys.nestingLevel > 0) return true;
  return qm_Query(widget, question.c_str(), qm_LangTrans(kNotWritableText), 1) == -1;
}

constexpr char kNotOpened[] = "Sie wird nicht geöffnet.";

// Tells why the drawing is not opened as it stands: the user at the top
// level, the trace below it (an element).
void tellOpen(const std::string& text) {
  if (talvosys.nestingLevel > 0)
    ctrace(1, text.c_str());
  else
    explain(text);
}

// The size of the plain file at `path` (looked at without opening it: a
// FIFO there holds nothing up); 0 for none or one of another kind.
long plainFileSize(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? static_cast<long>(info.st_size)
                                                                   : 0;
}

// True when the index or the data file at `base` is a symbolic link.
bool pairLinked(const std::string& base) {
  for (const char* extension : {".iii", ".ddd"}) {
    struct stat info {};
    if (::lstat((base + extension).c_str(), &info) == 0 && S_ISLNK(info.st_mode)) return true;
  }
  return false;
}

// Opens the drawing file `path` into `handle` (see openDrawingFile); false,
// the user told where it is no plain file, when it is not opened.
bool openFileOf(std::FILE*& handle, const std::string& path, std::int32_t pageLength,
                bool forWriting) {
  FileOpen how = FileOpen::opened;
  handle = openDrawingFile(path, pageLength, forWriting, how);
  if (how == FileOpen::notPlain || how == FileOpen::link)
    tellOpen(_gtprintf(qm_LangTrans(kNoPlainFile), path.c_str()));
  return handle != nullptr;
}

// Opens the index file at `base` only to read, where the user may not
// write the drawing (`linked`: its files are links) and agrees.
Access openIndexToRead(Widget widget, const std::string& base, bool linked) {
  if (!readableOrTold(base) ||
      !openFileOf(talvosys.indexHandle, base + ".iii", indexPageLength(), false))
    return Access::refused;
  if (!opensAsItStands(talvosys.indexHandle) || agreeToReadOnlyUnwritable(widget, base, linked))
    return Access::read;
  closeCurrentUntouched();
  return Access::refused;
}

// The index at `base` is held by another process: the user may open it
// only to read. It is opened anew once he agreed: the holder may have
// replaced the drawing's files meanwhile (converted them, saved over them),
// and only the file that lies at the path then is read.
Access openHeldIndex(Widget widget, const std::string& base) {
  const bool agreed = agreeToReadOnly(widget, base);
  closeCurrentUntouched();
  if (!agreed) return Access::refused;
  return openFileOf(talvosys.indexHandle, base + ".iii", indexPageLength(), false) ? Access::read
                                                                                    : Access::refused;
}

// Opens the index file at `base` as the current one: for writing with its
// lock, or only to read, when the user agrees, where another process holds
// the lock or the user may not write the drawing's files or folder, or they
// are links. The lock is taken on the file that lies at the path, after a
// replacement of the drawing cut short was completed or one under way was
// waited for.
Access openCurrentIndex(Widget widget, const std::string& base) {
  const std::string indexPath = base + ".iii";
  const std::string folder = base.substr(0, base.rfind('/'));
  if (!folderThereOrTold(folder, base)) return Access::refused;
  const bool linked = pairLinked(base);
  if (linked || !drawing_replacement::pairWritable(base) || !qm_FolderUsable(folder.c_str(), true))
    return openIndexToRead(widget, base, linked);
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    if (!openFileOf(talvosys.indexHandle, indexPath, indexPageLength(), true)) return Access::refused;
    // A second open in this process (which holds the lock) writes as before.
    if (!drawing_lock::takeHere(talvosys.indexHandle, indexPath)) return openHeldIndex(widget, base);
    const Settled settled = settleLockedIndex(talvosys.indexHandle, base);
    if (settled == Settled::valid) return Access::write;
    closeCurrentUntouched();
    if (settled == Settled::refused) return Access::refused;
    if (settled == Settled::wait) waitForReplacement();
  }
  tellDrawingHeld(widget, base, kNotOpened);
  return Access::refused;
}

// What an open only to read tells of a replacement cut short that it
// cannot complete; null where it reads the pair untold.
const char* cutShortText(drawing_replacement::Seen seen) {
  switch (seen) {
    case drawing_replacement::Seen::oldPair:
      return kCutShortReadOld;
    case drawing_replacement::Seen::newPair:
      return kCutShortReadNew;
    case drawing_replacement::Seen::mixed:
      return kCutShortRefused;
    case drawing_replacement::Seen::notWhole:
      return kIntentNotWhole;
    case drawing_replacement::Seen::none:
    case drawing_replacement::Seen::underWay:
      break;
  }
  return nullptr;
}

// Beside the index opened only to read, the data file the same way; while
// a replacement changes the pair, both are opened again (bounded). A
// replacement cut short that this open cannot complete is told: the pair is
// read where it is one whole state (the old one, or the new one), refused
// where it is not. False, both closed and the user told, when the pair is
// not opened.
bool openSteadyReadOnlyPair(Widget widget, const std::string& base) {
  using drawing_replacement::Seen;
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    if ((attempt > 0 && !openFileOf(talvosys.indexHandle, base + ".iii", indexPageLength(), false)) ||
        !openFileOf(talvosys.dataHandle, base + ".ddd", dataPageLength(), false)) {
      closeCurrentUntouched();
      return false;
    }
    // Looked at before the pair is checked: a change after the look shows
    // as a file that no longer lies at its path.
    const Seen seen = drawing_replacement::look(base);
    if (seen != Seen::underWay && drawing_lock::lies(::fileno(talvosys.indexHandle), base + ".iii") &&
        drawing_lock::lies(::fileno(talvosys.dataHandle), base + ".ddd")) {
      if (const char* text = cutShortText(seen))
        tellOpen(_gtprintf(qm_LangTrans(text), base.c_str(), (base + ".ers").c_str()));
      if (seen == Seen::mixed || seen == Seen::notWhole) break;
      return true;
    }
    closeCurrentUntouched();
    waitForReplacement();
    if (attempt + 1 == kOpenAttempts) tellDrawingHeld(widget, base, kNotOpened);
  }
  closeCurrentUntouched();
  return false;
}

// The longest wait of a read-only open for another process's conversion
// of the drawing: 1500 times 20 ms.
constexpr int kConversionWaits = 1500;
constexpr char kAwaitingConversion[] =
    "Die Zeichnung %s wird von %s konvertiert; sie wird danach zum Lesen geöffnet.";

// True when the pair open only to read holds an older version and another
// process holds the drawing's lock: that process converts it, as every
// open for writing of an older drawing does at once.
bool olderHeldElsewhere(const std::string& base) {
  IndexHeader header{};
  if (vdisk_lof(talvosys.indexHandle) < kEmptyIndexLength ||
      !record_io::readAt<kIndexHeaderSize>(talvosys.indexHandle, 0, header) ||
      versionKind(header) != VersionKind::older)
    return false;
  const long holder = drawing_lock::holderProcess(base + ".iii");
  return holder != 0 && holder != ::getpid();
}

// The pair of an older drawing opened only to read while another process
// converts it: the converted pair is opened in its place once it lies at
// the paths (waited for, bounded). False, both closed, when it cannot be
// opened; a drawing still older after the wait is refused by the open.
bool readConvertedPair(Widget widget, const std::string& base) {
  for (int wait = 0; wait < kConversionWaits && olderHeldElsewhere(base); ++wait) {
    if (wait == 0)
      ctrace(1, _gtprintf(kAwaitingConversion, base.c_str(), holderOf(base).c_str()));
    waitForReplacement();
    if (drawing_lock::lies(::fileno(talvosys.indexHandle), base + ".iii")) continue;
    closeCurrentUntouched();
    if (!openFileOf(talvosys.indexHandle, base + ".iii", indexPageLength(), false)) return false;
    if (!openSteadyReadOnlyPair(widget, base)) return false;
  }
  return true;
}

constexpr char kNotConvertible[] =
    "Die Datei ist nicht konvertierbar. Wollen Sie diese Datei löschen?";
constexpr char kConvertingDrawing[] = "Zeichnung %s:%s wird auf aktuelle Version:%s konvertiert";
constexpr char kConversionFailed[] = "Die Datei %s kann nicht konvertiert werden";
constexpr char kConversionRefused[] =
    "Die Zeichnung %s hat die ältere Version \"%s\" und wird nicht konvertiert: ihre "
    "konvertierte Fassung lässt sich im Arbeitsverzeichnis nicht anlegen. Sie wird nicht "
    "geöffnet und nicht verändert.";
constexpr char kOldVersionNotKept[] =
    "Die ältere Fassung der Zeichnung %s lässt sich im Arbeitsverzeichnis nicht als %s "
    "ablegen. Die Zeichnung wird nicht konvertiert, nicht geöffnet und nicht verändert.";

// True when the drawings at `first` and `second` are one (their index file).
bool sameIndexFile(const std::string& first, const std::string& second) {
  return qm_SameFile((first + ".iii").c_str(), (second + ".iii").c_str());
}

// Keeps the old pair of the drawing at `base` as the drawing `keep` in the
// work folder, replaced as one set under its lock (a namesake another
// process keeps there meanwhile is waited for); nothing to do where `keep`
// is the drawing itself. False, the user told, when it cannot be kept.
bool keepOriginals(const std::string& base, const std::string& keep) {
  if (sameIndexFile(base, keep)) return true;
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    drawing_replacement::Replacement replacement(keep);
    if (replacement.refusal() == drawing_replacement::Refusal::held) {
      waitForReplacement();
      continue;
    }
    if (replacement.copyPair(base, true) && replacement.commit()) return true;
    break;
  }
  explain(_gtprintf(kOldVersionNotKept, base.c_str(), keep.c_str()));
  return false;
}

// Puts the converted drawing `fresh` in place of the open drawing at
// `base`, whose lock the open pair holds: both files are replaced as one
// set, and the new pair is opened with the lock handed over from the
// replacement, so that the drawing is held throughout. The old pair is
// closed; false when the replacement failed (reported; the drawing stays
// as it was, or the next open completes it).
bool replaceConverted(const std::string& fresh, const std::string& base) {
  drawing_replacement::Replacement replacement(base);
  const bool replaced = replacement.copyPair(fresh, true) && replacement.commit();
  closeCurrentUntouched();
  if (!replaced) return false;
  talvosys.indexHandle = openbinary((base + ".iii").c_str(), indexPageLength());
  talvosys.dataHandle = openbinary((base + ".ddd").c_str(), dataPageLength());
  if (talvosys.indexHandle == nullptr || talvosys.dataHandle == nullptr)
    servus_err(QM_ERR_OPEN, "", kSource, "opencadfile", __LINE__);
  if (!replacement.handOver(talvosys.indexHandle)) {
    closeCurrentUntouched();
    tellDrawingHeld(nullptr, base, kNotOpened);
    return false;
  }
  vdisk_pair(talvosys.indexHandle, talvosys.dataHandle);
  return true;
}

// True when the converted pair at `fresh` is whole: a current header, an
// index of whole records, and every valid record's data inside the data
// file.
bool convertedPairReadable(const std::string& fresh) {
  const long indexSize = getfilesize((fresh + ".iii").c_str());
  const long dataSize = getfilesize((fresh + ".ddd").c_str());
  if (indexSize < kEmptyIndexLength || dataSize < 0 ||
      (indexSize - kEmptyIndexLength) % static_cast<long>(kIndexRecordSize) != 0)
    return false;
  const PlainStream index = qm_OpenStream((fresh + ".iii").c_str(), "rb");
  if (!index) return false;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(indexSize));
  const bool read = std::fread(bytes.data(), 1, bytes.size(), index.get()) == bytes.size();
  IndexHeader header{};
  if (!read || !decodeRecord(std::span(bytes).first(kIndexHeaderSize), header) ||
      versionKind(header) != VersionKind::current)
    return false;
  for (long n = 1; indexRecordPosition(n) + static_cast<long>(kIndexRecordSize) <= indexSize;
       ++n) {
    IndexRecord record{};
    if (!decodeRecord(std::span(bytes).subspan(static_cast<std::size_t>(indexRecordPosition(n)),
                                               kIndexRecordSize),
                      record))
      return false;
    if (record.dataOffset > 0 &&
        static_cast<long>(record.dataOffset) - 1 + static_cast<long>(record.dataLength) > dataSize)
      return false;
  }
  return true;
}

// Puts the converted drawing `fresh` in place of the open drawing at
// `base` once it reads whole and the old pair is kept as `keep`; false,
// the old pair closed, where that is not done.
bool placeConverted(const std::string& base, const std::string& fresh, const std::string& keep) {
  const bool readable = convertedPairReadable(fresh);
  if (!readable) explain(_gtprintf(kConvertedUnreadable, base.c_str()));
  const bool replaced = readable && keepOriginals(base, keep) && replaceConverted(fresh, base);
  if (!replaced) closeCurrentUntouched();
  return replaced;
}

// The open drawing at `base` cannot be converted: it is closed, and
// deleted at the user's word, but a copy stays in the work directory as
// `keep`.
void offerRemoval(Widget widget, const std::string& base, const std::string& name,
                  const std::string& keep) {
  const drawing_lock::KeptLock kept(talvosys.indexHandle);
  closeCurrentUntouched();
  ctrace(1, _gtprintf(kConversionFailed, base.c_str()));
  if (qm_Query(widget, kNotConvertible, "", 0) == -1 && keepOriginals(base, keep)) {
    dokillcadfile(base.c_str());
    killscreenfile(name.c_str());
  }
}

// Converts the open older drawing at `base` and puts the result in its
// place; the old version is kept in the work directory. The current files
// are closed afterwards; true when the converted files replaced them. A
// drawing that cannot be converted may be deleted at the user's word; one
// whose converted drawing cannot be made is refused with its reason.
bool convertDrawing(Widget widget, const std::string& base, const std::string& name) {
  const std::string oldVersion = versionText(ih);
  const std::string shownVersion = printableVersion(ih);
  ctrace(1, _gtprintf(kConvertingDrawing, name.c_str(), oldVersion.c_str(), kIndexVersion));
  talvosys.indexLength = ih.indexLength;
  talvosys.dataLength = ih.dataLength;
  const std::string work = qm_tmpDevice();
  // A work drawing of this conversion's own: a namesake converted by
  // another process at the same time keeps to its own.
  const std::string newName = drawing_replacement::conversionName(name);
  const std::string fresh = work + "/" + newName;
  const std::string keep = work + "/" + name;
  // The old pair stays open, and the drawing locked, until the converted
  // pair is in place and locked.
  bool replaced = false;
  switch (convertOldDrawing(widget, work.c_str(), newName.c_str(), oldVersion.c_str())) {
    case OldDrawingConversion::converted:
      replaced = placeConverted(base, fresh, keep);
      break;
    case OldDrawingConversion::notConvertible:
      offerRemoval(widget, base, name, keep);
      break;
    case OldDrawingConversion::otherLayout:
      // A version field damaged into an older one: refused as unknown.
      closeCurrentUntouched();
      explain(_gtprintf(kUnknownVersion, (base + ".iii").c_str(), shownVersion.c_str()));
      break;
    case OldDrawingConversion::targetRefused:
      closeCurrentUntouched();
      explain(_gtprintf(kConversionRefused, base.c_str(), shownVersion.c_str()));
      break;
  }
  // The work drawing, unless another process holds it.
  removeUnlessHeld(fresh);
  killscreenfile(newName.c_str());
  return replaced;
}

// The lengths of the opened pair as its files hold them, without the
// zeros of room held ahead that a killed program left (drawing_room.h);
// the data file's beside an index of `indexLength` bytes whose stored
// header is in `ih`.
long storedIndexLength() {
  return drawing_room::indexLength(::fileno(talvosys.indexHandle), vdisk_lof(talvosys.indexHandle));
}

long storedDataLength(long indexLength) {
  return drawing_room::dataLength(::fileno(talvosys.dataHandle), vdisk_lof(talvosys.dataHandle),
                                  ::fileno(talvosys.indexHandle), indexLength, ih);
}

constexpr char kNoRoomForNewDrawing[] =
    "Auf der Festplatte der Zeichnung %s ist kein Platz mehr. Die Zeichnung wird nicht "
    "angelegt.";

// A new drawing's header (in `ih`) stored before the drawing is taken: the
// room for it taken first, so that a full disk refuses it here and nothing
// else tells of it, then written back. False when the disk refused either.
bool storeNewHeader() {
  if (!vdisk_reserve(talvosys.indexHandle, static_cast<long>(kIndexHeaderSize))) return false;
  record_io::writeAt<kIndexHeaderSize>(talvosys.indexHandle, 0, ih,
                                       Stop{kSource, "opencadfile", __LINE__});
  vdisk_fflush(talvosys.indexHandle);
  return !vdisk_refused(talvosys.indexHandle);
}

// The new drawing at `base` whose header the disk refused: its files
// (those this open holds) are removed under its lock and both are closed,
// then the user is told. Always false.
bool refuseNewDrawing(const std::string& base) {
  const std::pair<std::FILE*, const char*> files[] = {{talvosys.indexHandle, ".iii"},
                                                       {talvosys.dataHandle, ".ddd"}};
  for (const auto& [handle, extension] : files) {
    const std::string path = base + extension;
    if (handle != nullptr && drawing_lock::lies(::fileno(handle), path)) ::unlink(path.c_str());
  }
  closeCurrentUntouched();
  explain(_gtprintf(qm_LangTrans(kNoRoomForNewDrawing), base.c_str()));
  return false;
}

// The header of the opened pair with the files' lengths as the logical
// ones (the zeros of room held ahead not counted). Only a new (empty)
// index file gets its header written, and only by the holder of the write
// lock: opening never rewrites a drawing. False, the new drawing at `base`
// refused and gone, when the disk cannot store its header.
bool takeFileLengths(const std::string& base, bool readOnly) {
  const long indexSize = storedIndexLength();
  if (indexSize == 0) {
    ih = IndexHeader{};
    ih.indexLength = kEmptyIndexLength;
    ih.dataLength = 0;
  } else {
    if (!record_io::readAt<kIndexHeaderSize>(talvosys.indexHandle, 0, ih))
      servus_err(QM_ERR_READ, "", kSource, "opencadfile", __LINE__);
    ih.dataLength = static_cast<std::int32_t>(storedDataLength(indexSize));
    ih.indexLength = static_cast<std::int32_t>(indexSize);
  }
  std::memcpy(ih.version, kIndexVersion, kIndexVersionSize);
  if (indexSize == 0 && !readOnly && !storeNewHeader()) return refuseNewDrawing(base);
  talvosys.indexLength = ih.indexLength;
  talvosys.dataLength = ih.dataLength;
  return true;
}

// The header of the opened pair at `base`. An index whose last record is
// cut is left unwritten by the open, and the user is told.
bool openWholeRecords(const std::string& base, bool readOnly) {
  const long indexSize = storedIndexLength();
  const long tail = indexSize < kEmptyIndexLength
                        ? 0
                        : (indexSize - kEmptyIndexLength) % static_cast<long>(kIndexRecordSize);
  if (tail == 0) {
    if (!takeFileLengths(base, readOnly)) return false;
    rememberLengths();
    return true;
  }
  const long whole = (indexSize - kEmptyIndexLength) / static_cast<long>(kIndexRecordSize);
  explain(_gtprintf(kIndexRecordCut, (base + ".iii").c_str(), whole));
  // The lengths stay the files' own: the repair of the index (command 268)
  // completes the cut record from there.
  std::memcpy(ih.version, kIndexVersion, kIndexVersionSize);
  ih.dataLength = static_cast<std::int32_t>(storedDataLength(indexSize));
  ih.indexLength = static_cast<std::int32_t>(indexSize);
  talvosys.indexLength = ih.indexLength;
  talvosys.dataLength = ih.dataLength;
  rememberLengths();
  return true;
}

}  // namespace

bool cadfileReadOnly(std::FILE* indexHandle) {
  if (indexHandle == nullptr) return false;
  const int flags = ::fcntl(::fileno(indexHandle), F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) == O_RDONLY;
}

bool opencadfile(Widget widget, const char* directory, const char* name) {
  // The old-syntax notice of elements shows once per drawing opened.
  if (talvosys.nestingLevel == 0) OldElementName = 0;
  const std::string base = basePath(directory, name);
  const std::string indexPath = base + ".iii";
  const std::string dataPath = base + ".ddd";
  // Handles left in the slots belong to a drawing the caller keeps to
  // restore (an element's parent, the optimiser's): a refusal below closes
  // only what this open made.
  talvosys.indexHandle = nullptr;
  talvosys.dataHandle = nullptr;
  const Access access = openCurrentIndex(widget, base);
  if (access == Access::refused) return false;
  const bool readOnly = access == Access::read;
  // Only to read, both files are opened at once: the pair of one state.
  if (readOnly && (!openSteadyReadOnlyPair(widget, base) || !readConvertedPair(widget, base)))
    return false;
  // A data file with content beside an index without a header is a damaged
  // drawing, not a new one.
  const long dataSize = readOnly ? vdisk_lof(talvosys.dataHandle) : plainFileSize(dataPath);
  const long indexSize = storedIndexLength();
  const char* refusal = nullptr;
  if (indexSize == 0 && dataSize > 0)
    refusal = kIndexEmptyBesideData;
  else if (indexSize > 0 && (indexSize < kEmptyIndexLength || !record_io::readAt<kIndexHeaderSize>(talvosys.indexHandle, 0, ih)))
    refusal = kIndexShorterThanHeader;
  if (refusal != nullptr) {
    explain(_gtprintf(refusal, indexPath.c_str()));
    closeCurrentUntouched();
    return false;
  }
  if (indexSize > 0 && versionKind(ih) == VersionKind::unknown) {
    explain(_gtprintf(kUnknownVersion, indexPath.c_str(), printableVersion(ih).c_str()));
    closeCurrentUntouched();
    return false;
  }
  if (!readOnly) openFileOf(talvosys.dataHandle, dataPath, dataPageLength(), true);
  if (talvosys.dataHandle == nullptr) {
    closeCurrentUntouched();
    return false;
  }
  vdisk_pair(talvosys.indexHandle, talvosys.dataHandle);
  if (indexSize > 0 && versionKind(ih) == VersionKind::older) {
    // Converted only by the holder of the lock.
    if (readOnly) {
      explain(_gtprintf(kOlderOnlyToRead, base.c_str(), printableVersion(ih).c_str()));
      closeCurrentUntouched();
      return false;
    }
    if (!convertDrawing(widget, base, qm_field::trimmedBlanksAndTabs(name))) return false;
  }
  return openWholeRecords(base, readOnly);
}

void _generierevorspann(std::FILE* indexHandle, std::FILE* dataHandle, int side) {
  // The files' lengths without the zeros of room held ahead (drawing_room.h).
  const long indexSize = drawing_room::indexLength(::fileno(indexHandle), vdisk_lof(indexHandle));
  if (indexSize == 0) {
    ih = IndexHeader{};
    std::memcpy(ih.version, kIndexVersion, kIndexVersionSize);
    ih.indexLength = kEmptyIndexLength;
    ih.dataLength = 0;
  } else {
    if (!record_io::readAt<kIndexHeaderSize>(indexHandle, 0, ih))
      servus_err(QM_ERR_READ, "", kSource, __func__, __LINE__);
    std::memcpy(ih.version, kIndexVersion, kIndexVersionSize);
    ih.dataLength = static_cast<std::int32_t>(drawing_room::dataLength(
        ::fileno(dataHandle), vdisk_lof(dataHandle), ::fileno(indexHandle), indexSize, ih));
    ih.indexLength = static_cast<std::int32_t>(indexSize);
  }
  record_io::writeAt<kIndexHeaderSize>(indexHandle, 0, ih, Stop{kSource, __func__, __LINE__});
  const FileSide chosen = side == 0 ? currentSide() : targetSide();
  chosen.indexLength = ih.indexLength;
  chosen.dataLength = ih.dataLength;
}

void closecadfile() {
  // A pair only read is left untouched; one closed with the lengths it was
  // opened with keeps its header as it stands.
  const bool unchanged = lengthsUnchangedSinceOpen(true);
  closeSide(currentSide(), __func__, unchanged);
}

void flushcadfile() {
  if (talvosys.indexHandle == nullptr) return;
  if (!cadfileReadOnly(talvosys.indexHandle) && !lengthsUnchangedSinceOpen(false))
    storeLengths(currentSide(), __func__);
  vdisk_fflush(talvosys.indexHandle);
  if (talvosys.dataHandle != nullptr) vdisk_fflush(talvosys.dataHandle);
}

void tellDrawing(Widget widget, const std::string& text) {
  ctrace(1, text.c_str());
  qm_DisplayInformation(widget, kDrawingTitle, text.c_str(), 1);
}

void tellDrawingHeld(Widget widget, const std::string& base, const char* consequence) {
  tellDrawing(widget, std::string(_gtprintf(qm_LangTrans(kDrawingHeld), base.c_str(),
                                            holderOf(base).c_str())) +
                          " " + qm_LangTrans(consequence));
}

void killcadfile(const char* directory, const char* name) {
  dokillcadfile(basePath(directory, name).c_str());
}

bool makeFolderIfMissing(const std::string& folder) {
  if (!folderMissing(folder)) return true;
  qm_mkdir(folder.c_str());
  return !folderMissing(folder);
}

bool drawing_io::removeUnlessHeld(const std::string& base) {
  return drawing_replacement::removeDrawing(base) != drawing_replacement::Removed::held;
}

void dokillcadfile(const char* basePath) {
  const std::string base = basePath;
  if (!removeUnlessHeld(base)) tellDrawingHeld(nullptr, base, kFilesNotRemoved);
}

long functiongetmaxrecords_lng() { return recordCount(talvosys.indexLength); }

long functiongetnextfreezindexrecord_lng() { return recordCount(talvosys.targetIndexLength) + 1; }

short functionhatzeichnungeintraege_short() {
  return talvosys.indexLength >= kIndexLengthWithEntries ? -1 : 0;
}

int qm_ModelDataEmpty(Widget, std::FILE* file) {
  return vdisk_lof(file) < kIndexLengthWithEntries ? 1 : 0;
}

void syncihandle() {
  raiseLength(talvosys.indexHandle, talvosys.indexLength, talvosys.targetIndexHandle,
              talvosys.targetIndexLength);
}

void syncdhandle() {
  raiseLength(talvosys.dataHandle, talvosys.dataLength, talvosys.targetDataHandle,
              talvosys.targetDataLength);
}

void synczihandle() {
  raiseLength(talvosys.targetIndexHandle, talvosys.targetIndexLength, talvosys.indexHandle,
              talvosys.indexLength);
}

void synczdhandle() {
  raiseLength(talvosys.targetDataHandle, talvosys.targetDataLength, talvosys.dataHandle,
              talvosys.dataLength);
}

void writeindex(long* n) {
  if (cadfileReadOnly(talvosys.indexHandle)) return;
  // Record 0 and below would land on the header.
  if (*n < 1) {
    qm_Error(QM_ERR_PROGRAM, "writeindex: Satznummer < 1", kSource, __func__, __LINE__);
    return;
  }
  record_io::writeAt<kIndexRecordSize>(talvosys.indexHandle, indexRecordPosition(*n), cadindex,
                                       Stop{kSource, __func__, __LINE__});
  syncihandle();
  zeichnung.drawingModified = -1;
}

void eraseindex(long* n) {
  if (*n < 1 || *n > functiongetmaxrecords_lng()) return;
  if (functionreadindex_short(n) == 0) return;
  cadindex.dataOffset = -cadindex.dataOffset;
  writeindex(n);
}

void readattribut() {
  const std::int32_t length = cadindex.attributeLength;
  if (cadindex.attributeOffset > 0 && length >= 1 && length <= kMaxAttributeLength) {
    record_io::seek(talvosys.dataHandle, cadindex.attributeOffset,
                    Stop{kSource, __func__, __LINE__});
    // A text cut off by the end of the data reads as none.
    if (record_io::readBytes(talvosys.dataHandle, attribut, length)) {
      attribut[length] = '\0';
      return;
    }
  }
  attribut[0] = '\0';
  cadindex.attributeOffset = 0;
  cadindex.attributeLength = 0;
}

void writeattribut(const char* text) {
  const std::int32_t length = cadindex.attributeLength;
  if (text == nullptr || cadfileReadOnly(talvosys.indexHandle) || cadindex.attributeOffset <= 0 || length < 1 ||
      length > kMaxAttributeLength)
    return;
  const long size = static_cast<long>(strnlen(text, static_cast<std::size_t>(length)));
  if (size == 0) return;
  record_io::writeBytesAt(talvosys.dataHandle, cadindex.attributeOffset, text, size,
                          Stop{kSource, __func__, __LINE__});
  syncdhandle();
}

void updatelinekoordinates(long* n, float* x1, float* y1, float* z1, float* x2, float* y2,
                           float* z2) {
  if (*n < 1 || *n > functiongetmaxrecords_lng() || cadfileReadOnly(talvosys.indexHandle)) return;
  if (functionreadindex_short(n) == 0 || cadindex.geometryKind != GEOMETRY_LINE) return;
  const Stop stop{kSource, __func__, __LINE__};
  liniedata = {*x1, *y1, *z1};
  record_io::writeAt<kLinePointSize>(
      talvosys.dataHandle, cadindex.dataOffset + static_cast<long>(kLineHeaderSize), liniedata,
      stop);
  syncdhandle();
  liniedata = {*x2, *y2, *z2};
  record_io::write<kLinePointSize>(talvosys.dataHandle, liniedata, stop);
  syncdhandle();
}

void clipdatafile(std::int32_t* position) {
  if (cadfileReadOnly(talvosys.indexHandle)) return;
  const std::int32_t length = std::max<std::int32_t>(*position, 0);
  talvosys.dataLength = length;
  if (talvosys.dataHandle == talvosys.targetDataHandle) talvosys.targetDataLength = length;
  ih.dataLength = length;
  record_io::writeAt<kIndexHeaderSize>(talvosys.indexHandle, 0, ih,
                                       Stop{kSource, __func__, __LINE__});
}

void clipindexfile(std::int32_t* position) {
  if (cadfileReadOnly(talvosys.indexHandle)) return;
  const std::int32_t length = std::max(*position, kEmptyIndexLength);
  talvosys.indexLength = length;
  if (talvosys.indexHandle == talvosys.targetIndexHandle) talvosys.targetIndexLength = length;
  ih.indexLength = length;
  record_io::writeAt<kIndexHeaderSize>(talvosys.indexHandle, 0, ih,
                                       Stop{kSource, __func__, __LINE__});
}

void putindexheader() {
  if (cadfileReadOnly(talvosys.targetIndexHandle)) return;
  std::memcpy(ih.version, kIndexVersion, kIndexVersionSize);
  ih.indexLength = talvosys.targetIndexLength;
  ih.dataLength = talvosys.targetDataLength;
  record_io::writeAt<kIndexHeaderSize>(talvosys.targetIndexHandle, 0, ih,
                                       Stop{kSource, __func__, __LINE__});
  synczihandle();
}

void qmCAD_WriteModelSize() {
  holepiclinemargins(&ih.minimum[0], &ih.minimum[1], &ih.minimum[2], &ih.maximum[0],
                     &ih.maximum[1], &ih.maximum[2], 0);
  putindexheader();
}

void searchlastentry() {
  const long n = functiongetnextfreezindexrecord_lng();
  cadindex.dataOffset = talvosys.targetDataLength + 1;
  cadindex.layer = zeichnung.Layer;
  cadindex.detailView = static_cast<std::uint8_t>(zeichnung.Use_Detail_ViewMode);
  writezindex(n);
}

void CloseTalvoFileSystem(Widget) {
  killcheckfile();
  closecadfile();
  closescreenfile();
  killscreenfile(talvosys.drawingName);
  SaveIconPosition();
}
