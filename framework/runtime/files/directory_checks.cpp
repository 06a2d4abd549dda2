// Directory checks run before a file is opened: the directory is created
// when missing and probed for reading or writing; on failure the user is
// told why in German, may have it created, and an alternative may be used.
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_messages.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Decides whether a directory can be used, trying to create it on the way. isFileReachable cuts
// the directory out of a file path and hands it to isDirReachable, which lets checkDirectory
// create and probe it and, on failure, calls itself for the alternative. A usable alternative is
// copied into the caller's path buffer, so the caller must read that buffer again after a true
// result. qm_FolderUsable stands apart: it only tests, creating and reporting nothing.
const char kCheckSource[] = "vrn4shto";
constexpr short kCreateAnswer = -1;

// Messages of a directory that cannot be entered, by error number.
struct ChangeError {
  int error;
  const char* message;
};
// Numbers not listed here, such as ENOENT, make changeErrorMessage return null, and checkDirectory
// then offers to create the directory.
const ChangeError kChangeErrors[] = {
    {EBADF, "Der Händler 'fd' ist kein gültiger Datei Beschreiber."},
    {ENOMEM, "Es steht nicht genug Speicher zur Verfügung."},
    {EACCES, "Der Zugriff auf eine Komponente des Verzeichnisnamens ist nicht gestattet."},
    {EFAULT, "Das Verzeichnis zeigt aus dem erreichbaren Bereich heraus."},
    {ENOTDIR, "Eine Komponente des Verzeichnisnamens existiert nicht."},
    {ENAMETOOLONG, "Der Verzeichnisname ist zu lang."},
    {ELOOP, "Es sind zu viele symbolische Links im Verzeichnis vorhanden."},
};
const char kOtherError[] = "Es wird ein Eingabe- oder Ausgabefehler gemeldet.";
const char kNoDirectory[] = "Das Verzeichnis existiert nicht.";
const char kCreateDirectoryQuestion[] = "Wollen Sie das Verzeichnis anlegen?";
const char kSwitchedDirectory[] =
    "Das Verzeichnis %s ist nicht lesbar oder beschreibbar.\n"
    "Es wird auf das Verzeichnis %s umgeschaltet.";
const char kPathTooLong[] =
    "isDirReachable; das Verzeichnis %s passt nicht in den Puffer des "
    "Aufrufers";
const char kNotWritable[] = "Es kann nicht geschrieben werden.";
const char kNotReadable[] = "Es kann nicht gelesen werden.";

const char* changeErrorMessage(int error) {
  for (const ChangeError& entry : kChangeErrors) {
    if (entry.error == error) return entry.message;
  }
  return nullptr;
}

// The error number of changing into the directory (0 when it would work),
// found without changing the process's working directory.
int changeError(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return errno;
  // stat also succeeds on a plain file, so the error that entering it would give is supplied by
  // hand.
  if (!S_ISDIR(info.st_mode)) return ENOTDIR;
  if (::access(path.c_str(), X_OK) != 0) return errno;
  return 0;
}

// The probe of a directory that can be entered.
bool usable(const std::string& path, bool writable) {
  if (writable) return exist_dir(path.c_str()) == 1;
  DIR* directory = ::opendir(path.c_str());
  if (directory == nullptr) return false;
  ::closedir(directory);
  return true;
}

// The translated text with its first "%s" replaced by `value`.
std::string fillIn(const char* text, const std::string& value) {
  std::string result = qm_LangTrans(text);
  const std::size_t at = result.find("%s");
  // The value goes in as plain text, so a percent sign in a path is not read as a format here; a
  // translation without the mark comes back without the value.
  if (at != std::string::npos) result.replace(at, 2, value);
  return result;
}

bool askToCreate(const std::string& identification, const std::string& path) {
  const std::string id = fillIn("Id %s", identification);
  const std::string directory = fillIn("Verzeichnis %s", path);
  const char* question = _gtprintf("%s\n%s\n%s\n%s", id.c_str(), directory.c_str(),
                                   qm_LangTrans(kNoDirectory),
                                   qm_LangTrans(kCreateDirectoryQuestion));
  return qm_Query2Choices(nullptr, question, qm_LangTrans("Ja"),
                          qm_LangTrans("Nein"), "", -1) == kCreateAnswer;
}

// The line comes from the caller because __LINE__ in here would name this helper in every report.
void report(const std::string& text, int line) {
  qm_Error(QM_ERR_PROGRAM, text.c_str(), kCheckSource, "isDirReachable", line);
}

// Creates and probes the directory, telling the user what is wrong. True
// when usable; `text` collects the report.
bool checkDirectory(const std::string& identification, const std::string& path,
                    bool writable, std::string& text) {
  // The result is not needed: changeError judges what is there afterwards, whether just made or
  // older.
  qm_mkdir(path.c_str());
  const int error = changeError(path);
  // A directory that can be entered but fails the probe gives false with an empty text and no
  // report yet; isDirReachable reports it.
  if (error == 0) return usable(path, writable);
  if (const char* message = changeErrorMessage(error)) {
    text = qm_ErrMsgTrans(message);
  } else {
    text = qm_ErrMsgTrans(kOtherError);
    // Reached with ENOENT, for example, when the attempt above made nothing. A refusal skips the
    // second attempt.
    if (askToCreate(identification, path) && qm_mkdir(path.c_str()) == 1) {
      return usable(path, writable);
    }
  }
  text = _gtprintf("%s\n%s%s\n%s%s", text.c_str(), qm_ErrMsgTrans("Id:"), identification.c_str(),
                   qm_ErrMsgTrans("Verzeichnis:"), path.c_str());
  report(text, __LINE__);
  return false;
}

// Keeps the slash: "/data/plan.dat" gives "/data/", and "plan.dat" gives an empty text.
std::string directoryPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

bool isDirReachable(const char* /*callerName*/, const char* identification,
                    char* path, const char* alternative, bool writable,
                    std::size_t pathSize) {
  if (path == nullptr) return false;
  const std::string id = qm_field::orEmpty(identification);
  const std::string directory = path;
  std::string text;
  if (checkDirectory(id, directory, writable, text)) return true;

  const std::string other = qm_field::orEmpty(alternative);
  if (!other.empty()) {
    std::vector<char> buffer(other.begin(), other.end());
    buffer.push_back('\0');
    // The empty alternative ends the recursion after one level.
    if (isDirReachable("isDirReachable", id.c_str(), buffer.data(), "", writable,
                       buffer.size())) {
      // Strictly less, because the terminating null needs a place: "/tmp/" has 5 characters and
      // needs a buffer of 6. When it does not fit, the path stays as it was and the call fails.
      if (other.size() < pathSize) {
        ctrace(0, _gtprintf(kSwitchedDirectory, directory.c_str(), other.c_str()));
        std::memcpy(path, other.c_str(), other.size() + 1);
        return true;
      }
      ctrace(1, _gtprintf(kPathTooLong, other.c_str()));
    }
  }

  text = _gtprintf("%s\n%s\n%s:%s", text.c_str(),
                   qm_ErrMsgTrans(writable ? kNotWritable : kNotReadable),
                   qm_ErrMsgTrans("Verzeichnis"), directory.c_str());
  report(text, __LINE__);
  return false;
}

bool qm_FolderUsable(const char* path, bool writable) {
  struct stat info {};
  if (path == nullptr || ::stat(path, &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  const int wanted = R_OK | X_OK | (writable ? W_OK : 0);
  // Tests with the effective user and group ids, whereas access in changeError uses the real ones.
  return ::faccessat(AT_FDCWD, path, wanted, AT_EACCESS) == 0;
}

bool isFileReachable(const char* path, bool writable) {
  const std::string file = qm_field::orEmpty(path);
  std::string directory = directoryPart(file);
  // A path without a slash is refused without a report.
  if (directory.empty()) return false;
  std::vector<char> buffer(directory.begin(), directory.end());
  buffer.push_back('\0');
  if (isDirReachable("isFileReachable", file.c_str(), buffer.data(), "", writable,
                     buffer.size())) {
    return true;
  }
  // isDirReachable has already reported the directory; this adds the file.
  qm_Error(QM_ERR_OPEN, file.c_str(), kCheckSource, "isFileReachable", __LINE__);
  return false;
}
