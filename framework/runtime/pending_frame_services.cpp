// Stand-ins for the frame services that are not built yet: the directory
// copies come straight from the environment and the home directory, and the
// contact block holds only its heading until the supplier settings exist.
#include "qm_services.h"
#include "qm_strings.h"
#include "qm_trace.h"

#include <cstdlib>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace {

std::string environmentValue(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr ? value : "";
}

std::string homeDirectory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  if (const passwd* entry = getpwuid(getuid())) return entry->pw_dir;
  return "";
}

}  // namespace

char* qm_progDevice() {
  return qm_StrAlloc("qm_progDevice", environmentValue("QM_QUM").c_str());
}

char* qm_userDevice() {
  return qm_StrAlloc("qm_userDevice", environmentValue("QM_USE").c_str());
}

char* qm_homeDevice() {
  return qm_StrAlloc("qm_homeDevice", (homeDirectory() + "/.Talvo").c_str());
}

char* qm_tmpDevice() {
  return qm_StrAlloc("qm_tmpDevice", (homeDirectory() + "/.Talvo/tmp").c_str());
}

char* qm_getAuthorHeadline(Widget) {
  static bool traced = false;
  if (!traced) {
    traced = true;
    ctrace(1, "qm_getAuthorHeadline: Anbieterdaten noch nicht verfügbar");
  }
  return qm_StrAlloc("qm_getAuthorHeadline", "\nIhr Ansprechpartner:\n");
}
