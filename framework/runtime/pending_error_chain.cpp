// Minimal error chain until the full one (error window, syslog, report,
// crash handling) is built: both calls trace; servus_err ends with 9.
#include "qm_error.h"
#include "qm_files.h"
#include "qm_strings.h"
#include "qm_trace.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

std::string detailText(const char* message, const char* sourceFile,
                       const char* function, int line) {
  char buffer[1280];
  std::snprintf(buffer, sizeof buffer, "%s\n\nprog:%s\nfunc:%s\nline:%d",
                message ? message : "", sourceFile ? sourceFile : "",
                function ? function : "", line);
  return buffer;
}

// Texts of the error codes 0 to 7.
const char* errorCodeText(int code) {
  static const char* const texts[] = {
      "Die Datei kann nicht geöffnet werden. (Lese-Schreibrechte, prüfen Sie den Platz auf der Festplatte.)",
      "Auf die Datei kann nicht geschrieben werden. (Schreibrechte, prüfen Sie den Platz auf der Festplatte.)",
      "Von der Datei kann nicht gelesen werden. (Leserechte überprüfen)",
      "Die Datei kann nicht positioniert werden.",
      "Es ist kein Speicherplatz mehr verfügbar.",
      "Programmfehler oder Anwenderfehler",
      "Fontfehler",
      "Der Anwender beendet das Programm.",
  };
  if (code < 0 || code > 7) return "Unbekannter Fehler";
  return texts[code];
}

}  // namespace

void qm_Error(int code, const char* message, const char* sourceFile,
              const char* function, int line) {
  ctrace(2, detailText(message, sourceFile, function, line).c_str());
  char codeText[64];
  std::snprintf(codeText, sizeof codeText, "Fehlercode %d", code);
  ctrace(2, codeText);
  ctrace(2, errorCodeText(code));
}

void servus_err(int code, const char* message, const char* sourceFile,
                const char* function, int line) {
  qm_Error(code, message, sourceFile, function, line);
  std::fflush(nullptr);
  std::exit(9);
}

void sh_free(const char* sourceName, int line, void* pointer) {
  if (pointer == nullptr) {
    char text[1280];
    std::snprintf(text, sizeof text, "free [%s][%d] => Speicherzuweisung: NULL",
                  sourceName ? sourceName : "", line);
    ctrace(2, text);
    return;
  }
  std::free(pointer);
}

int qm_mkdir(const char* path) {
  if (path == nullptr || *path == '\0') return 0;
  std::string sofar;
  int result = 1;
  const std::string full = path;
  std::size_t pos = 0;
  while (pos < full.size()) {
    std::size_t next = full.find('/', pos);
    if (next == std::string::npos) next = full.size();
    const std::string part = full.substr(pos, next - pos);
    pos = next + 1;
    if (part.empty()) continue;
    sofar += "/" + part;
    if (::mkdir(sofar.c_str(), 0770) != 0 && errno != EEXIST) {
      char text[1280];
      std::snprintf(text, sizeof text, "%s\nDirectory: %s\n%s", "qm_mkdir",
                    sofar.c_str(), std::strerror(errno));
      ctrace(2, text);
      result = 0;
    }
  }
  return result;
}
