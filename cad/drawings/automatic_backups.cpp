// Automatic backups: at the start of every command the current drawing's
// index and data files are copied, up to their logical lengths, to
// <work>/autoback<n>; Undo and Redo load them back over the drawing they
// were taken of, and "RestoreJob" offers the last one after a run that did
// not end cleanly. A drawing open only to read, or held by another
// process, is never replaced by a backup. A backup is written and removed
// as one set (drawing_replacement.h): a kill leaves the earlier backup or
// the new one whole, or none, and the next start completes what it cut
// short; a restore loads only a whole set.
#include "drawing_management.h"

#include "command_phases.h"
#include "drawing_files.h"
#include "../model/drawing_lock.h"
#include "../model/drawing_replacement.h"

#include "qm_error.h"
#include "qm_errortexts.h"
#include "qm_messages.h"
#include "qm_startup.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_vdisk.h"

#include "drawing_records.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kKeptSpan = 132;  // oldest + 132 < highest: the oldest goes

constexpr char kBackupsTitle[] = "Zeichnung";
constexpr char kReadOnlyNotRestored[] =
    "Die Zeichnung %s ist nur zum Lesen geöffnet. Ein Sicherungsstand wird nicht geladen, "
    "die Zeichnung bleibt unverändert geöffnet.";
constexpr char kBackupNotLoaded[] = "Ein Sicherungsstand wird nicht geladen.";
constexpr char kBackupNotWhole[] =
    "Der Sicherungsstand %d ist nicht vollständig. Er wird nicht geladen, die Zeichnung bleibt "
    "unverändert.";

// Counters of the backups of one drawing.
struct BackupCounters {
  std::int16_t current = 0;  // number of the next backup; undo/redo position
  std::int16_t oldest = 0;
  std::int16_t highest = 0;
  std::string drawing;  // the drawing they were taken of
};
BackupCounters backupCounters;

std::string currentDrawing() {
  return std::string(talvosys.drawingDir) + "/" + talvosys.drawingName;
}

// The backups start anew, for the current drawing.
void startBackups() {
  backupCounters = BackupCounters{};
  backupCounters.drawing = currentDrawing();
}

// True when the backups were taken of the current drawing.
bool ownBackups() { return backupCounters.drawing == currentDrawing(); }

std::string backupBase(int n) {
  return std::string(talvosys.directory[SYSDIR_TMP]) + "/" + drawing_replacement::backupName(n);
}

// Copies the open drawing file through `add` (into a set of copies, the
// file `path`, its first `length` bytes); a short read is shown in the
// message line.
bool exportInto(std::FILE* handle, long length, const std::string& path,
                const std::function<ReplacingCopies::Result(int)>& add) {
  if (handle == nullptr) return false;
  vdisk_fflush(handle);
  std::fflush(handle);
  switch (add(fileno(handle))) {
    case ReplacingCopies::Result::Copied:
      return true;
    case ReplacingCopies::Result::ShortRead:
      qm_Info(1, "",
              _gtprintf(qm_LangTrans("Autobackup: Die Datengrenze %ld, %s ist erreicht. (Service erfragen)"),
                        length, path.c_str()));
      return false;
    default:
      return false;
  }
}

// Removes backup `n`, its index, data and whatever else lies of it, as one set.
void removeBackup(int n) {
  const std::string base = backupBase(n);
  if (drawing_replacement::removeDrawing(base) == drawing_replacement::Removed::held)
    ctrace(1, _gtprintf("doautobackup: %s wird anderswo bearbeitet und bleibt", base.c_str()));
}

void writeBackup() {
  // Nothing open (before the first drawing, or at the end): nothing to keep.
  if (talvosys.indexHandle == nullptr || talvosys.dataHandle == nullptr ||
      talvosys.targetIndexHandle == nullptr)
    return;
  // A drawing made current by any road starts backups of its own.
  if (!ownBackups()) startBackups();
  if (backupCounters.current == std::numeric_limits<std::int16_t>::max()) {
    ctrace(1, "doautobackup: Sicherungsnummer am Ende, die Sicherungen beginnen neu");
    startBackups();
  }
  const int n = backupCounters.current;
  const std::string base = backupBase(n);
  putindexheader();
  // Index and data replace the backup's as one set.
  drawing_replacement::Replacement backup(base);
  const auto refused = [&] {
    if (backup.refusal() == drawing_replacement::Refusal::none) return false;
    qm_Error(QM_ERR_WRITE, base.c_str(), "tlv4file-autobackup", "doautobackup", __LINE__);
    return true;
  };
  const auto exported = [&](std::FILE* handle, long length, const char* extension) {
    return exportInto(handle, length, base + extension,
                      [&](int fd) { return backup.copyFrom(fd, extension, true, length); });
  };
  if (refused() || !exported(talvosys.indexHandle, talvosys.indexLength, ".iii") ||
      !exported(talvosys.dataHandle, talvosys.dataLength, ".ddd"))
    return;
  // The commit reports its failures, not the refusals it finds.
  if (!backup.commit()) {
    refused();
    return;
  }
  setnewcheckfile(n);
  if (backupCounters.highest < n) backupCounters.highest = static_cast<std::int16_t>(n);
  if (backupCounters.oldest + kKeptSpan < backupCounters.highest) {
    removeBackup(backupCounters.oldest);
    ++backupCounters.oldest;
  }
  ++backupCounters.current;
}

// True when both files of the backup at `base` lie and the header of its
// index names their lengths, as every backup written whole does.
bool lengthsAgree(const std::string& base) {
  const int fd = ::open((base + ".iii").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::array<std::uint8_t, kIndexHeaderSize> bytes{};
  struct stat index {}, data {};
  const bool read = ::pread(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) &&
                    ::fstat(fd, &index) == 0;
  ::close(fd);
  IndexHeader header{};
  return read && decodeRecord(bytes, header) && ::stat((base + ".ddd").c_str(), &data) == 0 &&
         header.indexLength == index.st_size && header.dataLength == data.st_size;
}

// The lock of the backup at `base`, held while it is loaded, once a write
// or removal of it that was cut short is completed; none when one is under
// way, completing it failed, or the set is not whole.
std::unique_ptr<drawing_lock::PathLock> wholeBackup(const std::string& base) {
  auto lock = std::make_unique<drawing_lock::PathLock>(base + ".iii");
  if (!lock->free()) return nullptr;
  switch (drawing_replacement::settle(base)) {
    case drawing_replacement::Pending::none:
      break;
    case drawing_replacement::Pending::completed:
      // Its files are new: the lock of the new index.
      lock = std::make_unique<drawing_lock::PathLock>(base + ".iii");
      if (!lock->free()) return nullptr;
      break;
    case drawing_replacement::Pending::live:
    case drawing_replacement::Pending::failed:
      return nullptr;
  }
  return lengthsAgree(base) ? std::move(lock) : nullptr;
}

void tellNotWhole(Widget widget, int n) {
  const std::string text = _gtprintf(qm_LangTrans(kBackupNotWhole), n);
  ctrace(1, text.c_str());
  qm_DisplayInformation(widget, kBackupsTitle, text.c_str(), 1);
}

// Loads backup `n` over the current drawing and opens it again; false
// (the user told why) when the drawing is open only to read or another
// process holds it, when the backup is not a whole set, or when it could
// not be copied. The drawing stays held throughout: the open pair holds
// its lock until the backup's pair is in place, which hands its own to the
// new open.
bool restoreBackup(Widget widget, int n) {
  const std::string drawing = currentDrawing();
  if (cadfileReadOnly(talvosys.indexHandle)) {
    const std::string text = _gtprintf(qm_LangTrans(kReadOnlyNotRestored), drawing.c_str());
    ctrace(1, text.c_str());
    qm_DisplayInformation(widget, kBackupsTitle, text.c_str(), 1);
    return false;
  }
  qm_Info(0, "", _gtprintf(qm_LangTrans("Backup %d wird geladen..."), n));
  const std::string base = backupBase(n);
  drawing_replacement::Replacement replacement(drawing);
  bool restored = false;
  if (replacement.refusal() == drawing_replacement::Refusal::held)
    tellDrawingHeld(widget, drawing, kBackupNotLoaded);
  else if (const auto backupLock = wholeBackup(base); backupLock == nullptr)
    tellNotWhole(widget, n);
  else
    restored = replacement.copyPair(base, true) && replacement.commit();
  const drawing_lock::KeptLock kept(talvosys.indexHandle);
  const std::string directory = talvosys.drawingDir;
  const std::string name = talvosys.drawingName;
  qmCad_LoadFile(widget, directory.c_str(), name.c_str(), -1, 0, 0);
  if (!replacement.handOver(talvosys.indexHandle)) kept.handTo(talvosys.indexHandle);
  return restored;
}

}  // namespace

void doautobackup(Widget widget, int mode) {
  ctrace(4, _gtprintf("doautobackup: Modus %d", mode));
  if (zeichnung.Flag_AutoBackup == 0) return;
  switch (mode) {
    case 0:
      writeBackup();
      break;
    case 1:
      startBackups();
      break;
    case -1:
      // Only the current drawing's own backups are loaded into it.
      if (ownBackups() && backupCounters.oldest < backupCounters.current) {
        if (restoreBackup(widget, backupCounters.current - 1)) --backupCounters.current;
      } else {
        qm_Info(1, "", qm_LangTrans("Der erste Sicherungsstand ist erreicht."));
      }
      break;
    case 2:
      if (ownBackups() && backupCounters.current < backupCounters.highest) {
        if (restoreBackup(widget, backupCounters.current + 1)) ++backupCounters.current;
      } else {
        qm_Info(1, "", qm_LangTrans("Der letzte Sicherungsstand ist erreicht."));
      }
      break;
    default:
      break;
  }
}

void _exportfromtalvofile(std::FILE* handle, long length, const char* path) {
  ReplacingCopies copies;
  if (exportInto(handle, length, path,
                 [&](int fd) { return copies.addFrom(fd, path, true, length); }))
    copies.commit();
}

short new_restoreformerwork(Widget widget, short, short phase, float, float, float, short) {
  if (phase == kPhaseEnd) {
    qm_Info(0, "", "");
    return 0;
  }
  if (phase != kPhaseStart) return 0;
  const int n = getlastcheckfile();
  if (n < 0) return 0;
  const short restore = qm_Query(
      widget, qm_LangTrans("Wollen Sie den letzten Sicherungsstand wiederherstellen?"),
      _gtconcat(qm_LangTrans("Das Programm hat entdeckt, dass der letzte Zeichnungsstand vor dem "
                             "Ausschalten des Programmes nicht gespeichert wurde."),
                qm_LangTrans("Jetzt können Sie diesen Zeichnungsstand wieder herstellen."), nullptr),
      1);
  bool load = restore == -1;
  if (!load) {
    const short discard = qm_Query(widget, qm_LangTrans("Wollen Sie den letzten Zeichnungsstand verwerfen?"),
                                   qm_LangTrans("Wenn Sie dieses jetzt bestätigen, beginnen Sie mit "
                                                "einer neuen Zeichnung."),
                                   0);
    load = discard != -1;
  }
  if (load) restoreBackup(widget, n);
  killcheckfile();
  return 0;
}
