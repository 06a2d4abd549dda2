// Stand-ins for the system probes until they are built: user and host name
// come straight from the system, the version text is fixed and the disk
// space is not measured.
#include "qm_probes.h"
#include "qm_strings.h"
#include "qm_trace.h"

#include <climits>
#include <pwd.h>
#include <string>
#include <unistd.h>

char* qm_Hostname(Widget) {
  char name[HOST_NAME_MAX + 1] = "";
  if (gethostname(name, sizeof name) != 0) name[0] = '\0';
  name[HOST_NAME_MAX] = '\0';
  return qm_StrAlloc("qm_Hostname", name);
}

char* qm_Username(Widget) {
  static std::string cached;
  if (cached.empty()) {
    if (const passwd* entry = getpwuid(geteuid())) cached = entry->pw_name;
  }
  return qm_StrAlloc("qm_Username", cached.c_str());
}

char* getprogrammversion(const char*) {
  static bool traced = false;
  if (!traced) {
    traced = true;
    ctrace(1, "getprogrammversion: Versionstext noch nicht verfügbar");
  }
  return qm_StrAlloc("getprogrammversion", "0.1");
}

int getdiskspace(Widget, const char* path, char* device, char* size,
                 char* available) {
  for (char* buffer : {device, size, available}) {
    if (buffer != nullptr) buffer[0] = '\0';
  }
  std::string text = "getdiskspace: Plattenplatz noch nicht prüfbar: ";
  text += path != nullptr ? path : "";
  ctrace(1, text.c_str());
  return 0;
}
