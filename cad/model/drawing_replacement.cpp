// A drawing's files replaced as one set through an intent file, and the
// completion of a replacement cut short (see drawing_replacement.h). The
// intent is the only new file on disk; the drawing's own files keep their
// formats byte for byte.
#include "drawing_replacement.h"

#include "drawing_lock.h"
#include "qm_error.h"
#include "qm_errortexts.h"
#include "qm_files.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <csignal>
#include <set>
#include <sstream>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace drawing_replacement {

using replacing_files::Descriptor;

// One line of an intent: 'R' renames the folder's file `name` (while it is
// `inode`) over <base><extension>; 'D' removes <base><extension>.
struct Step {
  char kind = 'R';
  std::string extension;
  ino_t inode = 0;
  std::string name;
};

namespace {

constexpr char kSource[] = "tlv4file";
constexpr char kIntentExtension[] = ".ers";
constexpr char kHeading[] = "Talvo-Ersetzung 1";
constexpr std::string_view kCopyPrefix = ".talvo-copy-";
constexpr std::size_t kCopySuffixLength = 6;
constexpr std::string_view kFormerPartials[] = {".iii.neu", ".ddd.neu"};
constexpr char kFolderList[] = "/ersetzen.lst";
constexpr long kLongestIntent = 64 * 1024;
const char* const kExtensions[] = {".iii", ".ddd", ".sss", ".xpm"};

constexpr char kDrawingTitle[] = "Zeichnung";
constexpr char kCompleted[] =
    "Das Ersetzen der Dateien der Zeichnung %s wurde unterbrochen. Es ist jetzt abgeschlossen, "
    "die Zeichnung hat den neuen Stand.";
constexpr char kRemovalCompleted[] =
    "Das Löschen der Zeichnung %s wurde unterbrochen. Es ist jetzt abgeschlossen, die Zeichnung "
    "ist gelöscht.";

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

std::string intentText(const std::vector<Step>& steps) {
  std::string text = std::string(kHeading) + "\n";
  for (const Step& step : steps) {
    if (step.kind == 'D')
      text += "D " + step.extension + "\n";
    else
      text += "R " + step.extension + " " + std::to_string(step.inode) + " " + step.name + "\n";
  }
  return text;
}

// The steps of an intent's text; false for a text this system did not
// write whole (another heading, an unknown line).
bool parseIntent(const std::string& text, std::vector<Step>& steps) {
  std::istringstream lines(text);
  std::string line;
  if (!std::getline(lines, line) || line != kHeading) return false;
  while (std::getline(lines, line)) {
    // "R <extension> <inode> <name>": the name is the rest of the line.
    std::istringstream fields(line);
    Step step;
    std::string kind;
    if (!(fields >> kind >> step.extension) || kind.size() != 1 || !knownExtension(step.extension))
      return false;
    step.kind = kind[0];
    if (step.kind == 'R') {
      unsigned long long inode = 0;
      if (!(fields >> inode) || fields.get() != ' ') return false;
      std::getline(fields, step.name);
      step.inode = static_cast<ino_t>(inode);
      if (!plainName(step.name)) return false;
    } else if (step.kind != 'D') {
      return false;
    }
    steps.push_back(step);
  }
  return true;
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

// True unless something lies at `path` that the user may not write or
// that is no plain file (a folder, say, which no rename replaces).
bool writable(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return true;
  return (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) &&
         ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

bool lockNow(int fd) {
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// Renames and removals in the folder reach the disk.
void syncFolder(const std::string& folder) {
  const Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.open()) ::fsync(directory.get());
}

void reportWrite(const std::string& path, const char* function, int line) {
  qm_Error(QM_ERR_WRITE, path.c_str(), kSource, function, line);
}

// Carries out an intent's lines, leaving the intent itself: each rename
// whose source is still its file (one renamed already is gone), each
// removal. False, reported, at the first that fails.
bool carryOut(const std::string& base, const std::vector<Step>& steps) {
  const std::string folder = folderOf(base);
  for (const Step& step : steps) {
    const std::string target = base + step.extension;
    if (step.kind == 'D') {
      if (::unlink(target.c_str()) != 0 && errno != ENOENT) {
        reportWrite(target, "carryOut", __LINE__);
        return false;
      }
      continue;
    }
    const std::string source = folder + "/" + step.name;
    struct stat info {};
    if (::lstat(source.c_str(), &info) != 0 || info.st_ino != step.inode) continue;
    if (::rename(source.c_str(), target.c_str()) != 0) {
      reportWrite(target, "carryOut", __LINE__);
      return false;
    }
  }
  syncFolder(folder);
  return true;
}

// Locks the file a rename step brings to <base>.iii, so that the drawing
// stays held from its rename on; an invalid descriptor where there is none.
Descriptor lockNewIndex(const std::string& base, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    if (step.kind != 'R' || step.extension != ".iii") continue;
    Descriptor fd(::open((folderOf(base) + "/" + step.name).c_str(),
                         O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (fd.open() && lockNow(fd.get())) return fd;
  }
  return Descriptor();
}

// A set of removals only: the drawing's removal.
bool removalOnly(const std::vector<Step>& steps) {
  return !steps.empty() &&
         std::all_of(steps.begin(), steps.end(), [](const Step& step) { return step.kind == 'D'; });
}

void tellCompleted(const std::string& base, bool removal) {
  const std::string text =
      _gtprintf(qm_LangTrans(removal ? kRemovalCompleted : kCompleted), base.c_str());
  ctrace(1, text.c_str());
  qm_DisplayInformation(nullptr, kDrawingTitle, text.c_str(), 1);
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
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  struct stat info {};
  if (!fd.open() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  if (!lockNow(fd.get()) || !drawing_lock::lies(fd.get(), path)) return;
  if (::unlink(path.c_str()) == 0)
    ctrace(1, _gtprintf("Übrig gebliebene Kopie %s entfernt", path.c_str()));
}

// The names an intent at `path` still needs; none for a foreign file.
void addNamesOfIntent(const std::string& path, std::set<std::string>& names) {
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  std::string text;
  std::vector<Step> steps;
  if (!fd.open() || !readAll(fd.get(), kLongestIntent, text) || !parseIntent(text, steps)) return;
  for (const Step& step : steps)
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
  ReplacingCopies copies;
  std::vector<Step> steps;
  std::vector<Descriptor> held;  // locks of the temporaries
  std::vector<std::unique_ptr<drawing_lock::PathLock>> sourceLocks;  // of renamed drawings
  Descriptor newIndex;           // the temporary of the index, locked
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
  // The temporary of the copy just added as a step, locked; the index's
  // descriptor is opened for writing, as the open it is handed to.
  void takeCopy(const char* extension) {
    const std::string temporary = copies.lastTemporary();
    Descriptor fd(::open(temporary.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    struct stat info {};
    if (fd.open()) {
      lockNow(fd.get());
      ::fstat(fd.get(), &info);
    }
    steps.push_back({'R', extension, info.st_ino, nameOf(temporary)});
    if (std::string_view(extension) == ".iii")
      newIndex = std::move(fd);
    else
      held.push_back(std::move(fd));
  }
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

ReplacingCopies::Result Replacement::copy(const std::string& source, const char* extension,
                                          bool withMessage, long length) {
  const Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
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
  const std::string folder = folderOf(s.base);
  const std::string intent = s.base + kIntentExtension;
  // The intent is written and flushed under a temporary name: it is whole
  // on disk before it gets its own.
  std::string temporary = folder + "/" + std::string(kCopyPrefix) + "XXXXXX";
  const Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!fd.open()) {
    reportWrite(intent, "commit", __LINE__);
    return false;
  }
  lockNow(fd.get());
  ::fchmod(fd.get(), static_cast<mode_t>(qm_NewFileMode(s.base + ".iii")));
  const bool written = writeAll(fd.get(), intentText(s.steps)) && ::fsync(fd.get()) == 0;
  bool linked = written && ::link(temporary.c_str(), intent.c_str()) == 0;
  if (written && !linked && errno == EEXIST) {
    // One cut short before is completed first; a live one refuses this.
    const Pending before = settle(s.base);
    if (before == Pending::failed) return false;
    if (before == Pending::live || !s.relock()) refusal_ = Refusal::held;
    linked = refusal_ == Refusal::none && ::link(temporary.c_str(), intent.c_str()) == 0;
  }
  ::unlink(temporary.c_str());
  if (!linked) {
    if (refusal_ == Refusal::none) reportWrite(intent, "commit", __LINE__);
    return false;
  }
  syncFolder(folder);
  // Where no drawing lay at the name, one made there meanwhile and held
  // by its maker stays: the replacement ends.
  if (!s.indexExisted) {
    if (!s.relock()) {
      ::unlink(intent.c_str());
      refusal_ = Refusal::held;
      return false;
    }
  }
  // The renames and removals; what is not carried out now stays in the
  // intent for the next open or start to complete.
  s.copies.release();
  if (!carryOut(s.base, s.steps)) return false;
  ::unlink(intent.c_str());
  syncFolder(folder);
  s.committed = true;
  return true;
}

bool Replacement::handOver(std::FILE* indexStream) {
  return state_->committed && drawing_lock::handOver(state_->newIndex.get(), indexStream);
}

// --- Completion -------------------------------------------------------------

Pending settle(const std::string& base) {
  const std::string intent = base + kIntentExtension;
  const Descriptor fd(::open(intent.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (!fd.open()) return Pending::none;
  if (!lockNow(fd.get())) return Pending::live;
  std::string text;
  std::vector<Step> steps;
  // A file of that name this system did not write is left alone.
  if (!readAll(fd.get(), kLongestIntent, text) || !parseIntent(text, steps)) {
    ctrace(1, _gtprintf("%s ist keine Absicht dieses Programms, sie bleibt liegen", intent.c_str()));
    return Pending::none;
  }
  const Descriptor newIndex = lockNewIndex(base, steps);
  if (!carryOut(base, steps)) return Pending::failed;
  ::unlink(intent.c_str());
  syncFolder(folderOf(base));
  if (!programsOwn(base))
    tellCompleted(base, removalOnly(steps));
  else
    ctrace(1, _gtprintf("Unterbrochene Änderung von %s abgeschlossen", base.c_str()));
  return Pending::completed;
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
  lockNow(fd);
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

bool underWay(const std::string& base) {
  const Descriptor fd(
      ::open((base + kIntentExtension).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  return fd.open() && !lockNow(fd.get());
}

void tidyFolder(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* directory = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(directory)) names.emplace_back(entry->d_name);
    ::closedir(directory);
  }
  std::sort(names.begin(), names.end());
  // Intents first: what they still need stays.
  std::set<std::string> needed;
  for (const std::string& name : names) {
    if (name.size() <= std::strlen(kIntentExtension) || !endsWith(name, kIntentExtension)) continue;
    const std::string base = folder + "/" + name.substr(0, name.size() - std::strlen(kIntentExtension));
    const drawing_lock::PathLock lock(base + ".iii");
    if (lock.free()) settle(base);
    addNamesOfIntent(folder + "/" + name, needed);
  }
  for (const std::string& name : names)
    if ((ourTemporary(name) || formerPartial(name)) && needed.count(name) == 0)
      removeAbandoned(folder + "/" + name);
  tidyScratchPairs(folder, names);
}

void tidyFolders(const std::vector<std::string>& others) {
  if (talvosys.directory[SYSDIR_TMP][0] != '\0') tidyConversions(talvosys.directory[SYSDIR_TMP]);
  std::vector<std::string> folders = notedFolders();
  for (const std::string& folder : others)
    if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(folder);
  for (const std::string& folder : folders) tidyFolder(folder);
  ::unlink(folderListPath().c_str());
}

}  // namespace drawing_replacement
