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
  // snprintf cuts longer text to 1279 characters. The message comes first, so a very long one
  // pushes out the source, function and line details at the end.
  char buffer[1280];
  std::snprintf(buffer, sizeof buffer, "%s\n\nprog:%s\nfunc:%s\nline:%d",
                message ? message : "", sourceFile ? sourceFile : "",
                function ? function : "", line);
  return buffer;
}

// Texts of the error codes 0 to 7.
const char* errorCodeText(int code) {
  // The position in the table is the error code, so the order must stay, and a new text also needs
  // the upper limit in the check below raised.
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

// Writes three level-2 traces, the details, the code number and its text, and then returns to the
// caller; only servus_err ends the program.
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
  // Flushes all open output streams before exit starts running the exit handlers.
  std::fflush(nullptr);
  std::exit(9);
}
