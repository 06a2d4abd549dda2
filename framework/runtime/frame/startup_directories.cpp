// Start-up reading of the system for one user: the private program folder
// and its tmp, the 18 QM_* directories with their checks and fallbacks, then
// the settings file and the font table. The same table gives the user's own
// work directory of each kind later, when a drawing brings folders of
// another user.
#include "qm_drawing_folders.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_parameters.h"
#include "qm_probes.h"
#include "qm_services.h"
#include "qm_settings.h"
#include "qm_startup.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

// Fills the directory fields of talvosys and zeichnung at start-up and answers later which work
// directory of a kind belongs to the user. ReadAndInitSystem first makes the private folder and
// its tmp, because the fallbacks of the table lie below that folder, then runs each table row
// through resolveDirectory, and loads settings and fonts last. The first step that fails ends the
// start through missingEnvironment. qm_OwnWorkDirectory walks the same table but reads the
// environment afresh, so its answer does not depend on what zeichnung.workDirectory holds by then.
const char kStartSource[] = "vrn4init";
const char kCheckCaller[] = "_loadsystemini";
const char kCheckId[] = "init";
const char kMissingEnvironment[] =
    "Es fehlen die Umgebungsvariablen. Diese werden von diesem Programm benötigt.";
const char kTmpNotExported[] = "Die Umgebungsvariable TALVOTMP kann nicht geschrieben werden.";
const char kSettingsFileName[] = "system.ini";
const char kDefaultProgramName[] = "Talvo";
// Size in bytes of a directory field, closing NUL included, so the longest path that fits has 1023
// characters.
constexpr std::size_t kDirectoryField = 1024;

enum class DirectoryRecord { System, Drawing };

// One directory variable. `programDefault`: unset, it takes the directory of
// the running program; otherwise its fallback below the program folder.
struct DirectoryVariable {
  const char* name;
  DirectoryRecord record;
  // Index into the array that `record` selects; the same number in the other array is a different
  // directory.
  int slot;
  bool programDefault;
  bool writable;
  const char* fallback;  // below the program folder; null: none
};

constexpr DirectoryRecord kSys = DirectoryRecord::System;
constexpr DirectoryRecord kDrw = DirectoryRecord::Drawing;

// Each Drawing row needs a fallback: qm_OwnWorkDirectory appends it without a null test. Several
// rows may share one folder, as QM_IOU, QM_LIB and QM_MAS share "tmp".
const DirectoryVariable kDirectoryVariables[] = {
    {"QM_QUM", kSys, SYSDIR_QUM, true, false, nullptr},
    {"QM_SHARE", kSys, SYSDIR_SHARE, true, false, nullptr},
    {"QM_USE", kSys, SYSDIR_USE, true, false, nullptr},
    {"QM_EXE", kSys, SYSDIR_EXE, true, false, nullptr},
    {"QM_DOC", kSys, SYSDIR_DOC, true, true, "doc"},
    {"QM_IMG", kSys, SYSDIR_IMG, true, false, "doc"},
    {"QM_DAT", kDrw, WORKDIR_DATA_EXCHANGE, false, true, "dat"},
    {"QM_PRO", kDrw, WORKDIR_PROJECTS, false, true, "pro"},
    {"QM_IOU", kDrw, WORKDIR_IMPORT_OUTPUT, false, true, "tmp"},
    {"QM_WOH", kDrw, WORKDIR_AREA_TAKEOFF, false, true, "woh"},
    {"QM_KUB", kDrw, WORKDIR_CUBATURE, false, true, "kub"},
    {"QM_RBU", kDrw, WORKDIR_RBU, false, true, "rbu"},
    {"QM_LIB", kDrw, WORKDIR_LIBRARY, false, true, "tmp"},
    {"QM_MAU", kDrw, WORKDIR_OPENINGS, false, true, "mau"},
    {"QM_FAX", kDrw, WORKDIR_FAX, false, true, "fax"},
    {"QM_PIC", kDrw, WORKDIR_PICTURES, false, true, "pic"},
    {"QM_MAS", kDrw, WORKDIR_MAS, false, true, "tmp"},
    {"QM_BAC", kSys, SYSDIR_BAC, false, true, "sic"},
};

char* directoryField(const DirectoryVariable& variable) {
  return variable.record == DirectoryRecord::System
             ? talvosys.directory[variable.slot]
             : zeichnung.workDirectory[variable.slot];
}

// Stores the text NUL-padded into a directory field; false (field left as it
// was) when it does not fit.
bool storeDirectory(char* field, const std::string& text) {
  // Equal length is refused too: 1024 characters would leave no room for the NUL, 1023 just fit.
  if (text.size() >= kDirectoryField) return false;
  std::memset(field, 0, kDirectoryField);
  std::memcpy(field, text.data(), text.size());
  return true;
}

template <std::size_t N, std::size_t M>
void storeText(char (&field)[N], const char (&text)[M]) {
  // M counts the literal's NUL, so "de_DE" needs a field of at least 6 bytes; a field too small
  // stops the build.
  static_assert(M <= N);
  std::memset(field, 0, N);
  std::memcpy(field, text, M);
}

// Copies the whole field, not just the text, so both sides must have at least kDirectoryField
// bytes.
void copyDirectory(char* target, const char* source) {
  std::memcpy(target, source, kDirectoryField);
}

bool directoryExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Creates the directory (its parents as usual) for the owner alone; an
// existing one is narrowed to the owner. True when it is a directory.
bool makePrivateDirectory(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // A slash at position 0 means the parent is the root, which needs no creating.
  if (slash != std::string::npos && slash > 0) {
    const std::string parent = path.substr(0, slash);
    if (!directoryExists(parent)) qm_mkdir(parent.c_str());
  }
  // EEXIST is also reported when a plain file has the name; the directory test that follows sorts
  // that case out.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  if (!directoryExists(path)) return false;
  ::chmod(path.c_str(), 0700);
  return true;
}

std::string programName() {
  std::string name = getProgrammName();
  if (name.empty()) name = kDefaultProgramName;
  return name;
}

bool checkDirectory(char* field, const std::string& fallback, bool writable) {
  return isDirReachable(kCheckCaller, kCheckId, field, fallback.c_str(), writable,
                        kDirectoryField);
}

// Takes one variable from the environment into its field and checks it.
bool resolveDirectory(const DirectoryVariable& variable, const std::string& programFolder,
                      const std::string& programDirectory) {
  // Stays empty for a row without a fallback, which the overlong case below takes as nothing left
  // to try.
  std::string fallback;
  if (variable.fallback != nullptr) {
    fallback = programFolder;
    fallback += '/';
    fallback += variable.fallback;
  }
  // QM_DOC and QM_IMG have both: unset they take the program's directory, while "doc" serves only
  // as the fallback.
  const std::string& preset = variable.programDefault ? programDirectory : fallback;
  const std::string value = CheckAndGetEnvironment(variable.name, preset.c_str(), 1);
  char* field = directoryField(variable);
  if (!storeDirectory(field, value)) {
    std::string note = "environment ";
    note += variable.name;
    note += " too long for its field";
    ctrace(1, note.c_str());
    // An overlong QM_DAT ends up as "dat" below the program folder; an overlong QM_QUM has no
    // fallback and ends the start.
    if (fallback.empty() || !storeDirectory(field, fallback)) return false;
  }
  return checkDirectory(field, fallback, variable.writable);
}

// Returns 0, the failure result of ReadAndInitSystem, so a caller can report and leave in one
// statement; `line` tells which step failed.
int missingEnvironment(int line) {
  qm_Error(QM_ERR_PROGRAM, qm_LangTrans(kMissingEnvironment), kStartSource,
           "ReadAndInitSystem", line);
  return 0;
}

}  // namespace

std::string qm_OwnWorkDirectory(int slot) {
  if (slot == WORKDIR_LAYERS)
    return qm_field::trimmedBlanks(qm_field::text(talvosys.directory[SYSDIR_SHARE])) + "/lay";
  if (slot == WORKDIR_PRINTERS)
    return qm_field::trimmedBlanks(qm_field::within(qm_progDevice(), kDirectoryField)) + "/printer";
  // The root slot has no table row of its own; start-up fills it with a copy of the openings
  // directory, so both get the same answer here.
  if (slot == WORKDIR_OPENINGS_ROOT) slot = WORKDIR_OPENINGS;
  for (const DirectoryVariable& variable : kDirectoryVariables) {
    if (variable.record != kDrw || variable.slot != slot) continue;
    const char* value = std::getenv(variable.name);
    // Unset, empty, overlong and unusable values all lead to the fallback below the home device.
    if (value != nullptr && *value != '\0' && std::strlen(value) < kDirectoryField &&
        qm_FolderUsable(value, variable.writable))
      return value;
    const std::string fallback =
        std::string(qm_field::orEmpty(qm_homeDevice())) + '/' + variable.fallback;
    if (!directoryExists(fallback)) qm_mkdir(fallback.c_str());
    return fallback;
  }
  // Reached for a slot without a Drawing row; callers get an empty text, not an error.
  return "";
}

// Returns -1 on success and 0 on failure, so the result must not be read as an error code.
int ReadAndInitSystem(Widget widget) {
  std::string note = "compiliert am ";
  note += __DATE__;
  ctrace(0, note.c_str());
  ctrace(0, "load_system_ini...");

  storeText(talvosys.FONTCODEPAGE, "*-*");
  storeText(talvosys.USED_LANGUAGE, "de_DE");

  // With the home directory "/home/u" and no program name set, this gives "/home/u/.Talvo".
  std::string programFolder = sh_GetHomeDir();
  programFolder += "/.";
  programFolder += programName();
  if (!makePrivateDirectory(programFolder) ||
      !storeDirectory(talvosys.directory[SYSDIR_PROGRAM], programFolder)) {
    return missingEnvironment(__LINE__);
  }
  storeDirectory(talvosys.directory[SYSDIR_SETTINGS_FILE], kSettingsFileName);

  std::string tmpFolder = programFolder;
  tmpFolder += "/tmp";
  if (!makePrivateDirectory(tmpFolder) ||
      !storeDirectory(talvosys.directory[SYSDIR_TMP], tmpFolder)) {
    return missingEnvironment(__LINE__);
  }
  // A failure here is only traced: the tmp path is already in its field, and the start goes on.
  if (::setenv("TALVOTMP", tmpFolder.c_str(), 1) != 0) {
    ctrace(1, qm_LangTrans(kTmpNotExported));
  }
  if (!checkDirectory(talvosys.directory[SYSDIR_PROGRAM], "", true) ||
      !checkDirectory(talvosys.directory[SYSDIR_TMP], "", true)) {
    return missingEnvironment(__LINE__);
  }

  const std::string programDirectory = qm_getExecuteDirectory();
  for (const DirectoryVariable& variable : kDirectoryVariables) {
    if (!resolveDirectory(variable, programFolder, programDirectory)) {
      return missingEnvironment(__LINE__);
    }
    if (variable.record != DirectoryRecord::Drawing) continue;
    // The copies follow resolveDirectory so that they take the field as it stands after its check.
    // Hatch parameters may not exist yet, hence the null test.
    if (variable.slot == WORKDIR_LIBRARY && zeichnung.hatchParameters != nullptr) {
      copyDirectory(zeichnung.hatchParameters->libraryDir, directoryField(variable));
    } else if (variable.slot == WORKDIR_OPENINGS) {
      copyDirectory(zeichnung.workDirectory[WORKDIR_OPENINGS_ROOT], directoryField(variable));
    }
  }
  ctrace(0, "Environment checked: OK");
  ctrace(0, "load_system_ini ok!");

  functionloadtalvoini_short();
  ctrace(0, "load_layer_ini OK => load_fonts...");
  functionloadfonts_short(widget);
  ctrace(0, "load_colors...");
  return -1;
}
