// Stand-in for the HTML writer's set-up until the documents subsystem is
// built: the directories are kept (the picture directory serves picture
// paths), a missing work directory is reported, and no channel is set.
#include "qm_mail.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <libintl.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "../runtime/text/plain_helpers.h"

namespace {

using qm_plain::textOf;

// The directories of the last set-up.
struct HtmlDirectories {
  std::string site;
  std::string work;
  std::string url;
  std::string linkHost;
  std::string pictures;
  std::string linkPort;
};
HtmlDirectories htmlDirectories;

bool isHtmlDirectory(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

FILE* qmHtm_SetStdOut2HTM(int, const char* site, const char* localDirectory,
                          const char* urlDirectory, const char* linkHost,
                          const char* pictureDirectory, const char* linkPort) {
  ctrace(1, "qmHtm_SetStdOut2HTM: HTML-Ausgabe noch nicht verfügbar");
  htmlDirectories = {textOf(site),     textOf(localDirectory),   textOf(urlDirectory),
                 textOf(linkHost), textOf(pictureDirectory), textOf(linkPort)};
  if (!isHtmlDirectory(htmlDirectories.work)) {
    const char* message =
        _gtprintf(dcgettext("quilmer", "Das Verzeichnis %s wird nicht gefunden.", LC_MESSAGES),
                  htmlDirectories.work.c_str());
    std::fprintf(stderr, "%s\n", message);
    std::fflush(stderr);
    ctrace(0, message);
    return nullptr;
  }
  char* tmp = talvosys.directory[SYSDIR_TMP];
  std::snprintf(tmp, sizeof talvosys.directory[SYSDIR_TMP], "%s", htmlDirectories.work.c_str());
  return nullptr;
}

char* _AddPICURL(const char* fileName) {
  const std::string name = textOf(fileName);
  const std::string path =
      htmlDirectories.pictures.empty() ? name : htmlDirectories.pictures + "/" + name;
  return qm_StrAlloc("_AddPICURL", path.c_str());
}
