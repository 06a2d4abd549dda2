// A drawing's files replaced as one set through an intent file, and the
// completion of a replacement cut short (see drawing_replacement.h). The
// intent is the only new file on disk; the drawing's own files keep their
// formats byte for byte.
#include "drawing_replacement.h"

#include "drawing_files.h"
#include "drawing_lock.h"
#include "replacement_intent.h"
#include "qm_error.h"
#include "qm_errortexts.h"
#include "qm_files.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <csignal>
#include <cstdio>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace drawing_replacement {

using replacement_intent::Step;
using replacing_files::Descriptor;

namespace {

constexpr char kSource[] = "tlv4file";
constexpr char kIntentExtension[] = ".ers";
// Where an intent that cannot be carried out whole is moved aside.
constexpr char kSetAsideExtension[] = ".ers.defekt";
constexpr int kSetAsideNames = 100;
constexpr std::string_view kCopyPrefix = ".talvo-copy-";
constexpr std::size_t kCopySuffixLength = 6;
constexpr std::string_view kFormerPartials[] = {".iii.neu", ".ddd.neu"};
constexpr char kFolderList[] = "/ersetzen.lst";
constexpr long kLongestIntent = 64 * 1024;
using replacement_intent::kExtensions;

constexpr char kDrawingTitle[] = "Zeichnung";
constexpr char kCompleted[] =
    "Das Ersetzen der Dateien der Zeichnung %s wurde unterbrochen. Es ist jetzt abgeschlossen, "
    "die Zeichnung hat den neuen Stand.";
constexpr char kRemovalCompleted[] =
    "Das Löschen der Zeichnung %s wurde unterbrochen. Es ist jetzt abgeschlossen, die Zeichnung "
    "ist gelöscht.";
constexpr char kSetAside[] =
    "Das Ersetzen der Dateien der Zeichnung %s wurde unterbrochen, und seine Absicht %s lässt "
    "sich nicht vollständig ausführen. Nichts davon wurde ausgeführt; sie liegt jetzt als %s "
    "daneben. Bitte prüfen Sie die Zeichnung.";
constexpr char kNotWritable[] = "Sie dürfen die Dateien der Zeichnung %s nicht ändern.";
constexpr char kCopyMissing[] =
    "Eine Kopie für die Zeichnung %s ist verschwunden, bevor sie an ihre Stelle kam. Die "
    "Zeichnung bleibt, wie sie war.";

// A conversion's work drawing: "neu_<process>-<number>_<name>".
constexpr std::string_view kConversionPrefix = "neu_";
constexpr std::size_t kLongestConversionName = 251;  // with ".iii" or ".m4" a file name
// An automatic backup in the work folder: "autoback<number>".
constexpr std::string_view kBackupPrefix = "autoback";
// A refused result's scratch pair: ".ziel-" and the six letters of mkstemps.
constexpr std::string_view kScratchPrefix = ".ziel-";

using replacing_files::folderOf;

std::string nameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool knownExtension(std::string_view extension) {
  return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                     [extension](const char* known) { return extension == known; });
}

// A name inside the folder: no path, no line break.
bool plainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\n") == std::string_view::npos;
}

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool allDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// `prefix` and the six letters or digits mkstemp puts there.
bool madeByMkstemp(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + kCopySuffixLength || name.substr(0, prefix.size()) != prefix)
    return false;
  return std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// ".talvo-copy-XXXXXX".
bool ourTemporary(std::string_view name) { return madeByMkstemp(name, kCopyPrefix); }

bool formerPartial(std::string_view name) {
  return std::any_of(std::begin(kFormerPartials), std::end(kFormerPartials),
                     [name](std::string_view end) { return name.size() > end.size() && endsWith(name, end); });
}

// The process a conversion's work drawing named `name` (without its
// extension) belongs to; 0 for a name of another kind.
pid_t conversionProcess(std::string_view name) {
  if (name.substr(0, kConversionPrefix.size()) != kConversionPrefix) return 0;
  name.remove_prefix(kConversionPrefix.size());
  const std::size_t dash = name.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 9) return 0;
  const std::string_view process = name.substr(0, dash);
  const std::string_view rest = name.substr(dash + 1);
  const std::size_t underscore = rest.find('_');
  if (underscore == 0 || underscore == std::string_view::npos) return 0;
  if (!allDigits(process) || !allDigits(rest.substr(0, underscore))) return 0;
  return static_cast<pid_t>(std::stol(std::string(process)));
}

bool sameFolder(const std::string& one, const std::string& other) {
  return qm_SameFile(one.c_str(), other.c_str());
}

// The program's own drawings, whose completed changes are only traced: the
// work drawings of conversions, scratch pairs of refused results, and the
// automatic backups of the work folder.
bool programsOwn(const std::string& base) {
  const std::string name = nameOf(base);
  if (conversionProcess(name) != 0 || madeByMkstemp(name, kScratchPrefix)) return true;
  const std::string_view number = std::string_view(name).substr(std::min(name.size(), kBackupPrefix.size()));
  return name.rfind(kBackupPrefix, 0) == 0 && !number.empty() && allDigits(number) &&
         sameFolder(folderOf(base), talvosys.directory[SYSDIR_TMP]);
}

bool writeAll(int fd, const std::string& text) {
  return replacing_files::writeAll(fd, text.data(), text.size());
}

// Up to `limit` bytes of the open file; false when it is longer or unreadable.
bool readAll(int fd, long limit, std::string& text) {
  char block[4096];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    text.append(block, static_cast<std::size_t>(got));
    if (static_cast<long>(text.size()) > limit) return false;
  }
}

// The steps of the whole intent open as `fd`; none for one that is not.
std::optional<std::vector<Step>> stepsIn(int fd) {
  std::string text;
  if (!readAll(fd, kLongestIntent, text)) return std::nullopt;
  return replacement_intent::decode(text);
}

// The intent at `path` opened to be read: without waiting, without
// following a link; none where nothing lies there. `plain` tells whether it
// is a plain file (only such a file can be an intent).
Descriptor openIntent(const std::string& path, bool& plain, bool& lying) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  lying = fd.open() || errno != ENOENT;
  struct stat info {};
  plain = fd.open() && ::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode);
  return fd;
}

// True unless something lies at `path` that the user may not write or
// that is no plain file (a folder, say, which no rename replaces).
bool writable(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return true;
  return (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) &&
         ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// Renames and removals in the folder reach the disk.
void syncFolder(const std::string& folder) {
  const Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.open()) ::fsync(directory.get());
}

void reportWrite(const std::string& path, const char* function, int line) {
  qm_Error(QM_ERR_WRITE, path.c_str(), kSource, function, line);
}

// Tells the user `text` about <base>; of the program's own drawings
// (which the user does not know by name) only the trace of `what` was done.
void tell(const std::string& base, const std::string& text, const char* what) {
  if (programsOwn(base)) {
    ctrace(1, _gtprintf("%s: %s", what, base.c_str()));
    return;
  }
  ctrace(1, text.c_str());
  qm_DisplayInformation(nullptr, kDrawingTitle, text.c_str(), 1);
}

// What lies on disk for a step of <base>'s intent: done where it was
// carried out (<base><extension> is the step's file already, or gone for a
// removal), ready where it can be (the step's file lies in the folder as
// the intent's inode; a file to remove lies there), missing otherwise.
enum class Found { done, ready, missing };
Found found(const std::string& base, const Step& step) {
  struct stat target {};
  const bool targetLies = ::lstat((base + step.extension).c_str(), &target) == 0;
  if (step.kind == 'D') return targetLies ? Found::ready : Found::done;
  if (targetLies && target.st_ino == step.inode) return Found::done;
  struct stat source {};
  if (::lstat((folderOf(base) + "/" + step.name).c_str(), &source) == 0 &&
      S_ISREG(source.st_mode) && source.st_ino == step.inode)
    return Found::ready;
  return Found::missing;
}

// Carries out an intent's steps that are not done, leaving the intent
// itself: all of them (whole), or none where one can never be (cannot: a
// file it renames is gone, or is another file now), or failed (reported)
// at the first rename or removal that fails.
enum class Carried { whole, cannot, failed };
Carried carryOut(const std::string& base, const std::vector<Step>& steps) {
  if (std::any_of(steps.begin(), steps.end(),
                  [&](const Step& step) { return found(base, step) == Found::missing; }))
    return Carried::cannot;
  const std::string folder = folderOf(base);
  for (const Step& step : steps) {
    if (found(base, step) != Found::ready) continue;
    const std::string target = base + step.extension;
    const bool carried = step.kind == 'D'
                             ? ::unlink(target.c_str()) == 0 || errno == ENOENT
                             : ::rename((folder + "/" + step.name).c_str(), target.c_str()) == 0;
    if (!carried) {
      reportWrite(target, "carryOut", __LINE__);
      return Carried::failed;
    }
  }
  syncFolder(folder);
  return Carried::whole;
}

// The locks a completion holds while it carries out an intent: of each
// copy it renames, through a descriptor of its own (so that the new index
// stays held from its rename on), and of each other drawing whose files it
// renames (a drawing's rename).
struct Sources {
  std::vector<Descriptor> copies;
  std::vector<std::unique_ptr<drawing_lock::PathLock>> drawings;
};

// The index of the drawing the folder's file `name` belongs to.
std::string drawingIndexOf(const std::string& folder, const std::string& name) {
  return folder + "/" + name.substr(0, name.rfind('.')) + ".iii";
}

// Takes the locks of the sources of the steps not done: all taken; busy
// where a live process holds one; missing where a step's file is gone.
enum class Taken { all, busy, missing };
Taken takeSources(const std::string& base, const std::vector<Step>& steps, Sources& held) {
  const std::string folder = folderOf(base);
  for (const Step& step : steps) {
    if (step.kind != 'R') continue;
    const Found state = found(base, step);
    if (state == Found::missing) return Taken::missing;
    if (state == Found::done) continue;
    if (!ourTemporary(step.name)) {
      auto lock = std::make_unique<drawing_lock::PathLock>(drawingIndexOf(folder, step.name));
      if (!lock->free()) return Taken::busy;
      held.drawings.push_back(std::move(lock));
      continue;
    }
    Descriptor copy = replacing_files::openPlain(folder + "/" + step.name, O_RDONLY | O_NOFOLLOW);
    struct stat info {};
    if (!copy.open() || ::fstat(copy.get(), &info) != 0 || info.st_ino != step.inode)
      return Taken::missing;
    if (!drawing_lock::takeDescriptor(copy.get())) return Taken::busy;
    held.copies.push_back(std::move(copy));
  }
  return Taken::all;
}

// Moves `from` to `to` unless something lies there.
bool moveNotReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without that rename: a second name, then the first removed.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

// The intent of <base>, which cannot be carried out whole (not whole, or a
// file it renames is gone), moved aside to <base>.ers.defekt (a number after
// it where that is taken), so that no later replacement is held up by it;
// the user told to check the drawing, naming the file. Nothing else is
// changed. none, or failed (reported) where it cannot be moved.
Pending setAside(const std::string& base) {
  const std::string intent = base + kIntentExtension;
  for (int n = 1; n <= kSetAsideNames; ++n) {
    const std::string aside = base + kSetAsideExtension + (n > 1 ? std::to_string(n) : "");
    if (moveNotReplacing(intent, aside)) {
      syncFolder(folderOf(base));
      tell(base, _gtprintf(qm_LangTrans(kSetAside), base.c_str(), intent.c_str(), aside.c_str()),
           "Unvollständige Absicht beiseitegelegt");
      return Pending::none;
    }
    if (errno != EEXIST) break;
  }
  reportWrite(intent, "settle", __LINE__);
  return Pending::failed;
}

// A set of removals only: the drawing's removal.
bool removalOnly(const std::vector<Step>& steps) {
  return !steps.empty() &&
         std::all_of(steps.begin(), steps.end(), [](const Step& step) { return step.kind == 'D'; });
}

std::string folderListPath() { return std::string(talvosys.directory[SYSDIR_TMP]) + kFolderList; }

std::vector<std::string> notedFolders() {
  std::vector<std::string> folders;
  const Descriptor list(::open(folderListPath().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  std::string text;
  if (!list.open() || !readAll(list.get(), kLongestIntent, text)) return folders;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && std::find(folders.begin(), folders.end(), line) == folders.end())
      folders.push_back(line);
  return folders;
}

// Notes the folder in the user's list of folders with replacements, on
// disk before any copy is made there, so that the next start looks in it.
void noteFolder(const std::string& given) {
  char* resolved = ::realpath(given.c_str(), nullptr);
  const std::string folder = resolved != nullptr ? resolved : given;
  std::free(resolved);
  if (folder.find('\n') != std::string::npos) return;
  const std::vector<std::string> noted = notedFolders();
  if (std::find(noted.begin(), noted.end(), folder) != noted.end()) return;
  qm_mkdir(talvosys.directory[SYSDIR_TMP]);
  const Descriptor list(::open(folderListPath().c_str(),
                               O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (list.open() && writeAll(list.get(), folder + "\n")) ::fsync(list.get());
}

// Removes the temporary at `path` unless a live process holds it (its
// lock) or it is no plain file.
void removeAbandoned(const std::string& path) {
  const Descriptor fd = replacing_files::openPlain(path, O_RDONLY | O_NOFOLLOW);
  if (!fd.open() || !drawing_lock::takeDescriptor(fd.get()) || !drawing_lock::lies(fd.get(), path))
    return;
  if (::unlink(path.c_str()) == 0)
    ctrace(1, _gtprintf("Übrig gebliebene Kopie %s entfernt", path.c_str()));
}

// The names an intent at `path` still needs; none for a file that is no
// whole intent.
void addNamesOfIntent(const std::string& path, std::set<std::string>& names) {
  const Descriptor fd = replacing_files::openPlain(path, O_RDONLY | O_NOFOLLOW);
  const std::optional<std::vector<Step>> steps = fd.open() ? stepsIn(fd.get()) : std::nullopt;
  if (!steps) return;
  for (const Step& step : *steps)
    if (step.kind == 'R') names.insert(step.name);
}

}  // namespace

// --- The replacement ----------------------------------------------------------

struct Replacement::State {
  State(const std::string& path, Kind setKind)
      : base(path), kind(setKind), lock(std::make_unique<drawing_lock::PathLock>(path + ".iii")) {}
  std::string base;
  Kind kind;
  std::unique_ptr<drawing_lock::PathLock> lock;
  bool indexExisted = false;
  bool folderNoted = false;
  // Each copy locked through its own descriptor from its creation until
  // the set ends; the index's is handed to the open of the new drawing.
  ReplacingCopies copies;
  std::vector<Step> steps;
  std::vector<std::unique_ptr<drawing_lock::PathLock>> sourceLocks;  // of renamed drawings
  int newIndex = -1;  // the descriptor of the index's copy
  bool committed = false;

  // The lock of <base>.iii taken anew (its file changed, or one was made).
  bool relock() {
    lock.reset();
    lock = std::make_unique<drawing_lock::PathLock>(base + ".iii");
    return lock->free();
  }
  void noteOnce() {
    if (folderNoted) return;
    folderNoted = true;
    noteFolder(folderOf(base));
  }
  // The copy just added, a step of the set.
  void takeCopy(const char* extension) {
    const ReplacingCopies::Copy* copy = copies.last();
    assert(copy != nullptr && copy->fd.open());
    steps.push_back({'R', extension, copy->inode, nameOf(copy->temporary)});
    if (std::string_view(extension) == ".iii") newIndex = copy->fd.get();
  }
  // Writes the intent, flushed, under a temporary name, locked through
  // `fd`, and links it as <base>.ers; false (reported unless refused) when
  // that fails or another intent lies there that is not completed now.
  bool announce(Descriptor& fd, Refusal& refusal);
};

Replacement::Replacement(const std::string& base, Kind kind)
    : state_(std::make_unique<State>(base, kind)) {
  state_->indexExisted = ::access((base + ".iii").c_str(), F_OK) == 0;
  if (!state_->lock->free()) {
    refusal_ = Refusal::held;
    return;
  }
  if (kind == Kind::removal) return;
  for (const char* extension : {".iii", ".ddd"})
    if (!writable(base + extension)) refusal_ = Refusal::notWritable;
}

Replacement::~Replacement() = default;

bool Replacement::tellRefused(Widget widget, const char* consequence) const {
  switch (refusal_) {
    case Refusal::none:
      return false;
    case Refusal::held:
      tellDrawingHeld(widget, state_->base, consequence);
      return true;
    case Refusal::notWritable:
      tellDrawing(widget, std::string(_gtprintf(qm_LangTrans(kNotWritable), state_->base.c_str())) +
                              " " + qm_LangTrans(consequence));
      return true;
  }
  return true;
}

ReplacingCopies::Result Replacement::copy(const std::string& source, const char* extension,
                                          bool withMessage, long length) {
  const Descriptor in = replacing_files::openPlain(source, O_RDONLY);
  if (!in.open()) return state_->copies.add(source, state_->base + extension, withMessage, length);
  return copyFrom(in.get(), extension, withMessage, length);
}

ReplacingCopies::Result Replacement::copyFrom(int sourceFd, const char* extension,
                                              bool withMessage, long length) {
  state_->noteOnce();
  const ReplacingCopies::Result result =
      state_->copies.addFrom(sourceFd, state_->base + extension, withMessage, length);
  if (result == ReplacingCopies::Result::Copied) state_->takeCopy(extension);
  return result;
}

bool Replacement::copyPair(const std::string& source, bool withMessage) {
  return refusal_ == Refusal::none &&
         copy(source + ".iii", ".iii", withMessage) == ReplacingCopies::Result::Copied &&
         copy(source + ".ddd", ".ddd", withMessage) == ReplacingCopies::Result::Copied;
}

bool Replacement::move(const std::string& source, const char* extension) {
  struct stat info {};
  if (folderOf(source) != folderOf(state_->base) || !plainName(nameOf(source)) ||
      ::lstat(source.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return false;
  // The drawing the file belongs to: its lock, taken once.
  const std::string sourceIndex = source.substr(0, source.rfind('.')) + ".iii";
  auto lock = std::make_unique<drawing_lock::PathLock>(sourceIndex);
  if (!lock->free()) return false;
  state_->sourceLocks.push_back(std::move(lock));
  state_->noteOnce();
  state_->steps.push_back({'R', extension, info.st_ino, nameOf(source)});
  return true;
}

void Replacement::remove(const char* extension) {
  struct stat info {};
  if (::lstat((state_->base + extension).c_str(), &info) != 0) return;
  state_->noteOnce();
  state_->steps.push_back({'D', extension, 0, ""});
}

bool Replacement::State::announce(Descriptor& fd, Refusal& refusal) {
  const std::string folder = folderOf(base);
  const std::string intent = base + kIntentExtension;
  // Whole on disk before it gets its own name.
  std::string temporary = folder + "/" + std::string(kCopyPrefix) + "XXXXXX";
  fd = Descriptor(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!fd.open()) {
    reportWrite(intent, "commit", __LINE__);
    return false;
  }
  drawing_lock::takeDescriptor(fd.get());
  ::fchmod(fd.get(), static_cast<mode_t>(qm_NewFileMode(base + ".iii")));
  const bool written = writeAll(fd.get(), replacement_intent::encode(steps)) && ::fsync(fd.get()) == 0;
  bool linked = written && ::link(temporary.c_str(), intent.c_str()) == 0;
  if (written && !linked && errno == EEXIST) {
    // One cut short before is completed (or set aside) first; a live one
    // refuses this.
    const Pending before = settle(base);
    if (before == Pending::failed) {
      ::unlink(temporary.c_str());
      return false;
    }
    if (before == Pending::live || !relock()) refusal = Refusal::held;
    linked = refusal == Refusal::none && ::link(temporary.c_str(), intent.c_str()) == 0;
  }
  const bool failedHere = !linked && refusal == Refusal::none;
  ::unlink(temporary.c_str());
  if (failedHere) reportWrite(intent, "commit", __LINE__);
  if (linked) syncFolder(folder);
  return linked;
}

bool Replacement::commit() {
  State& s = *state_;
  if (refusal_ != Refusal::none || s.committed) return false;
  if (s.steps.empty()) {
    s.committed = true;
    return true;
  }
  if (s.kind == Kind::replacement)
    for (const Step& step : s.steps)
      if (!writable(s.base + step.extension)) refusal_ = Refusal::notWritable;
  if (refusal_ != Refusal::none) return false;
  const std::string intent = s.base + kIntentExtension;
  Descriptor announced;
  if (!s.announce(announced, refusal_)) return false;
  // Where no drawing lay at the name, one made there meanwhile and held
  // by its maker stays: the replacement ends.
  if (!s.indexExisted && !s.relock()) {
    ::unlink(intent.c_str());
    refusal_ = Refusal::held;
    return false;
  }
  switch (carryOut(s.base, s.steps)) {
    case Carried::whole:
      break;
    case Carried::cannot:
      // Nothing renamed: the old drawing stays, the copies go.
      ::unlink(intent.c_str());
      syncFolder(folderOf(s.base));
      tell(s.base, _gtprintf(qm_LangTrans(kCopyMissing), s.base.c_str()), "Kopie verschwunden");
      return false;
    case Carried::failed:
      // The next open or start completes it.
      s.copies.keep();
      return false;
  }
  ::unlink(intent.c_str());
  syncFolder(folderOf(s.base));
  s.committed = true;
  return true;
}

bool Replacement::handOver(std::FILE* indexStream) {
  return state_->committed && drawing_lock::handOver(state_->newIndex, indexStream);
}

// --- Completion -------------------------------------------------------------

Pending settle(const std::string& base) {
  const std::string intent = base + kIntentExtension;
  bool plain = false, lying = false;
  const Descriptor fd = openIntent(intent, plain, lying);
  if (!lying) return Pending::none;
  // Held by its live process; or removed or replaced since it was opened.
  if (plain && (!drawing_lock::takeDescriptor(fd.get()) || !drawing_lock::lies(fd.get(), intent)))
    return Pending::live;
  const std::optional<std::vector<Step>> steps = plain ? stepsIn(fd.get()) : std::nullopt;
  if (!steps) return setAside(base);
  Sources held;
  switch (takeSources(base, *steps, held)) {
    case Taken::all:
      break;
    case Taken::busy:
      return Pending::live;
    case Taken::missing:
      return setAside(base);
  }
  switch (carryOut(base, *steps)) {
    case Carried::whole:
      break;
    case Carried::cannot:
      return setAside(base);
    case Carried::failed:
      return Pending::failed;
  }
  ::unlink(intent.c_str());
  syncFolder(folderOf(base));
  tell(base, _gtprintf(qm_LangTrans(removalOnly(*steps) ? kRemovalCompleted : kCompleted), base.c_str()),
       "Unterbrochene Änderung abgeschlossen");
  return Pending::completed;
}

Seen look(const std::string& base) {
  bool plain = false, lying = false;
  const Descriptor fd = openIntent(base + kIntentExtension, plain, lying);
  if (!lying) return Seen::none;
  if (plain && !drawing_lock::takeDescriptor(fd.get())) return Seen::underWay;
  const std::optional<std::vector<Step>> steps = plain ? stepsIn(fd.get()) : std::nullopt;
  if (!steps) return Seen::notWhole;
  std::size_t pair = 0, done = 0, ready = 0;
  for (const Step& step : *steps) {
    if (step.extension != ".iii" && step.extension != ".ddd") continue;
    ++pair;
    const Found state = found(base, step);
    done += state == Found::done ? 1 : 0;
    ready += state == Found::ready ? 1 : 0;
  }
  if (ready == pair) return Seen::oldPair;
  return done == pair ? Seen::newPair : Seen::mixed;
}

// --- Removal ------------------------------------------------------------------

Removed removeDrawing(const std::string& base) {
  Replacement removal(base, Replacement::Kind::removal);
  if (removal.refusal() == Refusal::held) return Removed::held;
  // The index first: cut short after it, the drawing reads as gone even
  // to an open that does not complete the removal (one only to read).
  for (const char* extension : kExtensions) {
    struct stat info {};
    if (::lstat((base + extension).c_str(), &info) == 0 &&
        (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)))
      removal.remove(extension);
  }
  if (removal.commit()) return Removed::removed;
  return removal.refusal() == Refusal::held ? Removed::held : Removed::failed;
}

// --- The work drawings of conversions -------------------------------------------

std::string conversionName(const std::string& name) {
  static unsigned long conversions = 0;
  const std::string prefix = std::string(kConversionPrefix) + std::to_string(::getpid()) + "-" +
                             std::to_string(++conversions) + "_";
  std::size_t room = kLongestConversionName > prefix.size() ? kLongestConversionName - prefix.size() : 0;
  if (name.size() > room) {
    // Cut at the start of a character, never inside one of UTF-8.
    while (room > 0 && (static_cast<unsigned char>(name[room]) & 0xC0) == 0x80) --room;
  }
  return prefix + name.substr(0, std::min(room, name.size()));
}

std::string backupName(int number) { return std::string(kBackupPrefix) + std::to_string(number); }

int makeScratchIndex(const std::string& folder, std::string& base) {
  std::string path = folder + "/" + std::string(kScratchPrefix) + "XXXXXX.iii";
  const int fd = ::mkostemps(path.data(), 4, O_CLOEXEC);
  if (fd < 0) return -1;
  drawing_lock::takeDescriptor(fd);
  base = path.substr(0, path.size() - 4);
  return fd;
}

namespace {

bool processGone(pid_t process) {
  return process != ::getpid() && ::kill(process, 0) != 0 && errno == ESRCH;
}

// Removes the work drawings of conversions in `folder` whose process is
// gone and which nobody holds (a conversion killed leaves one).
void tidyConversions(const std::string& folder) {
  std::set<std::string> bases;
  if (DIR* directory = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(directory)) {
      const std::string_view name(entry->d_name);
      if (name.size() > 4 && (endsWith(name, ".iii") || endsWith(name, ".ddd")))
        bases.insert(std::string(name.substr(0, name.size() - 4)));
    }
    ::closedir(directory);
  }
  for (const std::string& name : bases) {
    const pid_t process = conversionProcess(name);
    if (process <= 0 || !processGone(process)) continue;
    if (removeDrawing(folder + "/" + name) == Removed::removed)
      ctrace(1, _gtprintf("Arbeitszeichnung einer Konvertierung %s/%s entfernt", folder.c_str(),
                          name.c_str()));
  }
}

// Removes the scratch pairs of refused results among `names` of `folder`
// that no live process holds (a result killed before its close leaves one).
void tidyScratchPairs(const std::string& folder, const std::vector<std::string>& names) {
  std::set<std::string> bases;
  for (const std::string& name : names) {
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && knownExtension(std::string_view(name).substr(dot)) &&
        madeByMkstemp(std::string_view(name).substr(0, dot), kScratchPrefix))
      bases.insert(name.substr(0, dot));
  }
  for (const std::string& name : bases) {
    const std::string base = folder + "/" + name;
    // One whose removal was cut short was completed through its intent above.
    const bool lying = std::any_of(std::begin(kExtensions), std::end(kExtensions), [&](const char* extension) {
      return ::access((base + extension).c_str(), F_OK) == 0;
    });
    if (lying && removeDrawing(base) == Removed::removed)
      ctrace(1, _gtprintf("Übrig gebliebenes Ergebnis %s entfernt", base.c_str()));
  }
}

}  // namespace

bool pairWritable(const std::string& base) {
  for (const char* extension : {".iii", ".ddd"}) {
    const std::string path = base + extension;
    if (::faccessat(AT_FDCWD, path.c_str(), F_OK, AT_EACCESS) == 0 &&
        ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
      return false;
  }
  return true;
}

namespace {

// Tidies `folder` (see tidyFolder); true when an intent still lies there
// that could not be completed now.
bool tidyFolderLeaving(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* directory = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(directory)) names.emplace_back(entry->d_name);
    ::closedir(directory);
  }
  std::sort(names.begin(), names.end());
  // Intents first: what they still need stays.
  std::set<std::string> needed;
  bool left = false;
  for (const std::string& name : names) {
    if (name.size() <= std::strlen(kIntentExtension) || !endsWith(name, kIntentExtension)) continue;
    const std::string base = folder + "/" + name.substr(0, name.size() - std::strlen(kIntentExtension));
    const drawing_lock::PathLock lock(base + ".iii");
    if (lock.free()) settle(base);
    addNamesOfIntent(folder + "/" + name, needed);
    left = left || ::access((folder + "/" + name).c_str(), F_OK) == 0;
  }
  for (const std::string& name : names)
    if ((ourTemporary(name) || formerPartial(name)) && needed.count(name) == 0)
      removeAbandoned(folder + "/" + name);
  tidyScratchPairs(folder, names);
  return left;
}

}  // namespace

void tidyFolder(const std::string& folder) { tidyFolderLeaving(folder); }

void tidyFolders(const std::vector<std::string>& others) {
  if (talvosys.directory[SYSDIR_TMP][0] != '\0') tidyConversions(talvosys.directory[SYSDIR_TMP]);
  std::vector<std::string> folders = notedFolders();
  for (const std::string& folder : others)
    if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(folder);
  std::vector<std::string> left;
  for (const std::string& folder : folders)
    if (tidyFolderLeaving(folder)) left.push_back(folder);
  ::unlink(folderListPath().c_str());
  // An intent left for later (its drawing held) keeps its folder noted.
  for (const std::string& folder : left) noteFolder(folder);
}

}  // namespace drawing_replacement
